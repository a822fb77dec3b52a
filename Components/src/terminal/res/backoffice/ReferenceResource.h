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
constexpr int IDD_CHANGE_PORTF_REASONS = 328;
constexpr int IDD_COMMON_LIMITS_LIST = 234;
constexpr int IDD_COMMON_PARAMETERS = 239;
constexpr int IDC_COMMON_PARAMETER = 1056;
constexpr int IDC_COMMON_VALUE = 1055;
constexpr int IDD_CURRENCY_RATE_TO_RUR = 257;
constexpr int IDC_CURRENCY_CODE = 1080;
constexpr int IDC_CURRENCY_RATE = 1081;

namespace res::backoffice {
// Part of Register.
void RegisterReferenceEditors();
}  // namespace res::backoffice
