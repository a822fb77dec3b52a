#pragma once
// Identifiers of the option desk's texts.

#include "platform/kernel/Types.h"

// An expiry header: the futures, the days to expiry and the settlement.
constexpr UINT IDS_OPTION_EXPIRY_HEADER = 40382;
constexpr UINT IDS_OPTION_SETTLE_MARGINED = 40383;
constexpr UINT IDS_OPTION_SETTLE_PREMIUM = 40384;

// The option model page of the settings, in the normal and the compact page sets.
constexpr int IDD_SETTINGS_OPTMODEL = 510;
constexpr int IDD_SETTINGS_OPTMODEL_COMPACT = 668;
constexpr int IDC_OPTMODEL_UNDERLYING = 1375;
constexpr int IDC_OPTMODEL_MODEL = 1664;
constexpr int IDC_OPTMODEL_RATE = 1665;
constexpr int IDC_OPTMODEL_VOLATILITY = 1871;
constexpr int IDC_OPTMODEL_DIALOG_SHOW = 1759;

// "Менеджер опционов": the issuer whose desk opens.
constexpr int IDD_EMITENT_SELECTION = 505;
constexpr int IDC_EMITENT_LIST = 1233;
