#pragma once
// Identifiers of the extended order book's trading: its context menu, the rows dump and the name
// filter.

#include "platform/kernel/Types.h"

// The rows dump and its list.
constexpr UINT IDD_TABLE_CUSTOM = 757;
constexpr int IDC_TABLE_CUSTOM_LIST = 1000;

// The name filter of the "ECN" column: the list of names, the mode, "Сегодня" (hidden), "Сбросить".
constexpr UINT IDD_FILTER_POPUP = 254;
constexpr int IDC_NAME_FILTER_LIST = 1000;
constexpr int IDC_NAME_FILTER_MODE = 1212;
constexpr int IDC_NAME_FILTER_TODAY = 1022;
constexpr int IDC_NAME_FILTER_RESET = 1021;

// The menu's texts.
constexpr UINT IDS_OB_CANCEL_ORDER = 40340;
constexpr UINT IDS_OB_BUY = 40227;
constexpr UINT IDS_OB_SELL = 40228;
constexpr UINT IDS_OB_STOPLOSS = 40229;
constexpr UINT IDS_OB_TAKEPROFIT = 40230;
constexpr UINT IDS_OB_ALERT = 40231;
constexpr UINT IDS_OB_GROUP_ORDER = 40239;
constexpr UINT IDS_OB_GROUP_STOPLOSS = 40240;
constexpr UINT IDS_OB_GROUP_TAKEPROFIT = 40241;
constexpr UINT IDS_OB_TRUST_OPERATIONS = 40242;
constexpr UINT IDS_OB_CANCEL_BY_CONDITION = 40337;
constexpr UINT IDS_OB_CHART = 40233;
constexpr UINT IDS_OB_SETTINGS = 40338;
constexpr UINT IDS_OB_APPLY_TEMPLATE = 40180;
constexpr UINT IDS_OB_MANAGE_TEMPLATES = 40181;
constexpr UINT IDS_OB_SAVE_TEMPLATE = 40182;
constexpr UINT IDS_OB_MOVE_TO_DESKTOP = 40183;
constexpr UINT IDS_OB_WINDOW_SETTINGS = 40237;
