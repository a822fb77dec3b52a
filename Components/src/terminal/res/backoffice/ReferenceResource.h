#pragma once
// Identifiers of the templates of the reference-table editors: discount plans and the like.

// "Дисконты по диапазонам"
constexpr int IDD_DISCOUNT_PLAN = 690;
constexpr int IDC_PLAN_LIST = 1016;
constexpr int IDC_PLAN_DISCOUNT_BUY = 2068;
constexpr int IDC_PLAN_DISCOUNT_SELL = 2069;
constexpr int IDC_PLAN_MIN_BUY = 2131;
constexpr int IDC_PLAN_MIN_SELL = 2132;
constexpr int IDC_PLAN_VALUE_FROM = 2029;
constexpr int IDC_PLAN_VALUE_TO = 2031;

// The simple lists: one or two fields each (1305 and 1035 as the name lists have them).
constexpr int IDD_ACCEPT_PARTNERS_LISTS = 319;
constexpr int IDD_CHANGE_PORTF_REASONS = 328;
constexpr int IDD_COMMON_LIMITS_LIST = 234;
constexpr int IDD_COMMON_PARAMETERS = 239;
constexpr int IDC_COMMON_PARAMETER = 1056;
constexpr int IDC_COMMON_VALUE = 1055;
constexpr int IDD_CURRENCY_RATE_TO_RUR = 257;
constexpr int IDC_CURRENCY_CODE = 1080;
constexpr int IDC_CURRENCY_RATE = 1081;

// "Системные параметры"
constexpr int IDD_SYSTEM_PARAMETERS = 606;
constexpr int IDC_PARAMETER_VALUE = 1682;

// "Запрос отчета по операциям" (10001 the client selector)
constexpr int IDD_REPORTS = 331;
constexpr int IDC_REPORT_NAME = 10002;
constexpr int IDC_REPORT_FROM = 1078;
constexpr int IDC_REPORT_TO = 1079;

// "Внебиржевые рынки"
constexpr int IDD_QVMARKETS = 259;
constexpr int IDC_QVMARKET_CODE = 1011;
constexpr int IDC_QVMARKET_NAME = 1012;
constexpr int IDC_QVMARKET_CURRENCY = 1006;

// "Неторговые интервалы"
constexpr int IDD_NON_TRADING_TIME = 256;
constexpr int IDC_NTT_FROM = 1078;
constexpr int IDC_NTT_TO = 1079;
// The market line of the editors of one market's rows.
constexpr int IDC_ROW_MARKET = 1090;

// "Торговый календарь"
constexpr int IDD_TRADING_CALENDAR = 693;
constexpr int IDC_CALENDAR_DATE = 1519;
constexpr int IDC_CALENDAR_STATUS = 2060;
constexpr int IDC_CALENDAR_COMMENT = 2061;

namespace res::backoffice {
// Part of Register.
void RegisterReferenceEditors();
}  // namespace res::backoffice
