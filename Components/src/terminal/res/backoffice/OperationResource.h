#pragma once
// Identifiers of the back office's operation editors: the money demand and the REPO deal refusal
// report.

namespace res::backoffice {

// "Список требований о довнесении средств"
inline constexpr int IDD_MONEY_DEMAND = 288;
inline constexpr int IDC_DEMAND_NOTICE = 1192;
inline constexpr int IDC_DEMAND_MARGIN = 1190;
inline constexpr int IDC_DEMAND_DEADLINE = 1193;
inline constexpr int IDC_DEMAND_WITHDRAW = 1209;

// "Ввод отчёта на отказ от исполнения сделки"
inline constexpr int IDD_REPO_CANCEL = 697;
inline constexpr int IDC_CANCEL_DEAL_NUMBER = 2077;
inline constexpr int IDC_CANCEL_FIRM = 2079;
inline constexpr int IDC_CANCEL_PARTNER = 2080;
inline constexpr int IDC_CANCEL_MARKET = 2052;
inline constexpr int IDC_CANCEL_INSTRUMENT = 2083;
inline constexpr int IDC_CANCEL_QUANTITY = 2085;
inline constexpr int IDC_CANCEL_VOLUME = 2092;
inline constexpr int IDC_CANCEL_PAY = 2088;
inline constexpr int IDC_CANCEL_RECEIVE = 2089;
inline constexpr int IDC_CANCEL_COMPENSATION = 2091;

void RegisterOperationEditors();

}  // namespace res::backoffice
