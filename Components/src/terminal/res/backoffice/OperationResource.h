/*
 * Gives the numbers by which dialog templates and the code that reads their controls refer to the
 * same window and field. An IDD_ value selects a dialog, and the IDC_ values grouped under it
 * address controls inside that dialog. Control numbers have to differ only within one dialog, so
 * the same number may serve two of them. A number changed here must reach both the template and
 * the code that looks the control up, which holds as long as both use the constant and not the
 * bare number.
 */
#pragma once
// Identifiers of the back office's operation editors: the money demand, the REPO deal refusal report,
// the deal entry, the broker's REPO deal and the group report.

namespace res::backoffice {

// The operations' I_DIRECTION of a buy and of a sell.
inline constexpr int kDirectionBuy = 3, kDirectionSell = 4;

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
// The button numbers are not direction codes: a ticked 1059 has to be turned into kDirectionBuy,
// 3, before it can stand as an I_DIRECTION.
inline constexpr int IDC_DEAL_BUY = 1059;
inline constexpr int IDC_DEAL_SELL = 1028;
inline constexpr int IDC_DEAL_PRICE_LABEL = 1084;
inline constexpr int IDC_DEAL_PRICE = 1005;
inline constexpr int IDC_DEAL_QUANTITY_LABEL = 1095;
inline constexpr int IDC_DEAL_QUANTITY = 1278;
inline constexpr int IDC_DEAL_PORTFOLIO = 1206;

// "Новая сделка": a REPO deal of the broker
inline constexpr int IDD_BROKER_REPO_DEAL = 322;
// Market, account, name and price repeat the numbers of the deal entry (1390, 1003, 1012, 1005),
// but the quantity and the buy and sell buttons do not: 1018 here against 1278 there. Code shared
// by the two dialogs can't assume that all the fields match.
inline constexpr int IDC_REPO_MARKET = 1390;
inline constexpr int IDC_REPO_ACCOUNT = 1003;
inline constexpr int IDC_REPO_NAME = 1012;
inline constexpr int IDC_REPO_BUY = 1021;
inline constexpr int IDC_REPO_SELL = 1075;
inline constexpr int IDC_REPO_DEAL_GROUP = 2138;
inline constexpr int IDC_REPO_PRICE = 1005;
inline constexpr int IDC_REPO_QUANTITY = 1018;
inline constexpr int IDC_REPO_ACCRUED = 1006;
inline constexpr int IDC_REPO_MONEY_DATE = 1341;
inline constexpr int IDC_REPO_SHARES_DATE = 1129;
inline constexpr int IDC_REPO_REVERSE_GROUP = 2139;
inline constexpr int IDC_REPO_RATE = 1171;
// The fields ending in 2 have numbers of their own beside their first counterparts, as 1006 and
// 1008 for the accrued fields, because both sets stand in one dialog.
inline constexpr int IDC_REPO_ACCRUED2 = 1008;
inline constexpr int IDC_REPO_MONEY_DATE2 = 1342;
inline constexpr int IDC_REPO_SHARES_DATE2 = 1130;
inline constexpr int IDC_REPO_PRICE_CURRENCY = 1343;
inline constexpr int IDC_REPO_PAY_CURRENCY = 1344;
inline constexpr int IDC_REPO_TRADER = 1029;
inline constexpr int IDC_REPO_TRADER_ACCOUNT = 1011;
inline constexpr int IDC_REPO_PREPAY = 1009;
inline constexpr int IDC_REPO_TICKET = 1010;
inline constexpr int IDC_REPO_PAY_CONDITION = 1349;
inline constexpr int IDC_REPO_AGREEMENT_DATE = 1350;
inline constexpr int IDC_REPO_EXEC_DATE = 1131;
inline constexpr int IDC_REPO_EXEC_TIME = 1132;
inline constexpr int IDC_REPO_AGENT_GROUP = 2159;
inline constexpr int IDC_REPO_AGENT_ON = 1351;
inline constexpr int IDC_REPO_AGENT = 1352;
inline constexpr int IDC_REPO_AGENT_COMMISSION = 1017;
inline constexpr int IDC_REPO_AGENT_CURRENCY = 1353;
inline constexpr int IDC_REPO_PARTNER_GROUP = 2152;
inline constexpr int IDC_REPO_INTERNAL = 1345;
inline constexpr int IDC_REPO_OUTSIDE = 1346;
inline constexpr int IDC_REPO_PARTNER = 1347;
inline constexpr int IDC_REPO_PARTNER_ACCOUNT = 1004;
inline constexpr int IDC_REPO_BANK = 1348;
inline constexpr int IDC_REPO_COMMENT = 1305;

// "Групповой отчёт"
inline constexpr int IDD_GROUP_REPORT = 372;
inline constexpr int IDC_GROUP_REPORT_DEALS = 1405;

// Takes nothing and returns nothing, so a caller gets no result to test.
void RegisterOperationEditors();

}  // namespace res::backoffice
