#pragma once
// Identifiers of the option desk's texts.

#include "platform/kernel/Types.h"

// An expiry header: the futures, the days to expiry and the settlement.
constexpr UINT IDS_OPTION_EXPIRY_HEADER = 40382;
constexpr UINT IDS_OPTION_SETTLE_MARGINED = 40383;
constexpr UINT IDS_OPTION_SETTLE_PREMIUM = 40384;
// A portfolio group's header: the futures, the nearest maturity and the days to it.
constexpr UINT IDS_PORTFOLIO_GROUP_HEADER = 40385;

// The option model page of the settings, in the normal and the compact page sets.
constexpr int IDD_SETTINGS_OPTMODEL = 510;
constexpr int IDD_SETTINGS_OPTMODEL_COMPACT = 668;
constexpr int IDC_OPTMODEL_UNDERLYING = 1375;
constexpr int IDC_OPTMODEL_MODEL = 1664;
constexpr int IDC_OPTMODEL_RATE = 1665;
constexpr int IDC_OPTMODEL_VOLATILITY = 1871;
constexpr int IDC_OPTMODEL_DIALOG_SHOW = 1759;

// "Расчет ГО" of the settings: the margin library's switch and account, in both page sets.
constexpr int IDD_SETTINGS_GOLIBRARY = 563;
constexpr int IDD_SETTINGS_GOLIBRARY_COMPACT = 670;
constexpr int IDC_GOLIBRARY_LOGIN = 1018;
constexpr int IDC_GOLIBRARY_PASSWORD = 1020;
constexpr int IDC_GOLIBRARY_CLIENT = 1536;
constexpr int IDC_GOLIBRARY_FIRM = 1801;
constexpr int IDC_GOLIBRARY_USE = 1802;
constexpr int IDC_GOLIBRARY_FILE = 1803;
constexpr int IDC_GOLIBRARY_FILE_BROWSE = 1804;

// "Менеджер опционов": the issuer whose desk opens.
constexpr int IDD_EMITENT_SELECTION = 505;
constexpr int IDC_EMITENT_LIST = 1233;
