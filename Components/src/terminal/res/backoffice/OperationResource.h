#pragma once
// Identifiers of the back office's operation editors: the money demand, the REPO deal refusal report
// and the deal entry.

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

// "Ввод сделки"
inline constexpr int IDD_DEAL = 279;
inline constexpr int IDC_DEAL_MARKET_LABEL = 1234;
inline constexpr int IDC_DEAL_MARKET = 1390;
inline constexpr int IDC_DEAL_CLIENT_LABEL = 1182;
inline constexpr int IDC_DEAL_ACCOUNT_LABEL = 1001;
inline constexpr int IDC_DEAL_ACCOUNT = 1003;
inline constexpr int IDC_DEAL_INSTRUMENT_LABEL = 1064;
inline constexpr int IDC_DEAL_NAME_LABEL = 1235;
inline constexpr int IDC_DEAL_NAME = 1012;
inline constexpr int IDC_DEAL_LOT_LABEL = 1236;
inline constexpr int IDC_DEAL_LOT = 1013;
inline constexpr int IDC_DEAL_DIRECTION = 1242;
inline constexpr int IDC_DEAL_BUY = 1059;
inline constexpr int IDC_DEAL_SELL = 1028;
inline constexpr int IDC_DEAL_PRICE_LABEL = 1084;
inline constexpr int IDC_DEAL_PRICE = 1005;
inline constexpr int IDC_DEAL_QUANTITY_LABEL = 1095;
inline constexpr int IDC_DEAL_QUANTITY = 1278;
inline constexpr int IDC_DEAL_PORTFOLIO = 1206;

void RegisterOperationEditors();

}  // namespace res::backoffice
