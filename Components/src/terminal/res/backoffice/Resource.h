/*
 * Numbers the dialogs, their controls and some shared captions' controls as plain compile-time
 * constants, with no state and no order of use. A template and the code that drives it meet
 * through these values, so both sides must use the same constant. An IDD value names a whole
 * template and has to differ from every other template's, while an IDC value counts only inside
 * its own dialog. That is why control numbers repeat freely between groups, and why a new control
 * needs checking only against the rest of its own dialog.
 */
#pragma once
// Identifiers of the back office's row editor templates, the all-trades history dialog, the markets
// and incoming traffic choices and the about box.

// The eight name-list editors: one edit beside one label (2138).
constexpr int IDD_DEL_ORDER_REASONS = 308;
constexpr int IDD_EXPIRE_TARIFF_LISTS = 354;
constexpr int IDD_INTEREST_RATE_LISTS = 278;
constexpr int IDD_MARGIN_LISTS = 244;
constexpr int IDD_MARGIN_VALUES_LISTS = 326;
constexpr int IDD_REJECT_LISTS = 247;
constexpr int IDD_REJECT_PARTNERS_LISTS = 317;
constexpr int IDD_TARIFF_PLANS = 242;
constexpr int IDC_NAME_LABEL = 2138;
constexpr int IDC_LIST_NAME = 1035;
// Each name-list editor has a single edit, which goes by either this id or IDC_LIST_NAME, so code
// shared by the eight has to be told which one to look up.
constexpr int IDC_REASON = 1305;

// The black list ("Доступ к таблицам").
constexpr int IDD_BLACKLIST = 266;
constexpr int IDC_BLACKLIST_BOARDS = 1000;

// The limit types ("Типы лимитов").
constexpr int IDD_LIMIT_TYPES = 687;
constexpr int IDC_LIMIT_T0_POSITION = 2034;
constexpr int IDC_LIMIT_REPO = 2035;
constexpr int IDC_LIMIT_CHECK_T0 = 2036;
constexpr int IDC_LIMIT_DISCOUNT = 2075;
constexpr int IDC_LIMIT_NO_T0_UNCOVERED = 2113;
constexpr int IDC_LIMIT_NO_UNCOVERED = 2118;
constexpr int IDC_LIMIT_TYPE_200 = 1426;
constexpr int IDC_LIMIT_TYPE_201 = 1428;

// The portfolio change ("Изменение портфеля"): the account, the action and its amount, the kind of
// position, the settlement type, the values to set, the reason and the average price and volume.
constexpr int IDD_CHANGE_PORTFOLIO = 252;
constexpr int IDC_PORTFOLIO_ACCOUNT_LABEL = 1001;
constexpr int IDC_PORTFOLIO_ACCOUNT = 1003;
constexpr int IDC_PORTFOLIO_ACTION_GROUP = 1625;
constexpr int IDC_PORTFOLIO_INCREASE = 1066;
constexpr int IDC_PORTFOLIO_DECREASE = 1067;
constexpr int IDC_PORTFOLIO_BY_LABEL = 1073;
constexpr int IDC_PORTFOLIO_AMOUNT = 1065;
constexpr int IDC_PORTFOLIO_TYPE_GROUP = 1626;
// The three position kinds are not numbered in a row. A range from 1061 to 1070 would also take in
// the short name (1064), the amount (1065) and both actions (1066 and 1067), so address the kinds
// one by one.
constexpr int IDC_PORTFOLIO_MONEY = 1061;
constexpr int IDC_PORTFOLIO_SECURITY = 1062;
constexpr int IDC_PORTFOLIO_PLEDGE = 1070;
constexpr int IDC_PORTFOLIO_SHORT_NAME = 1064;
constexpr int IDC_PORTFOLIO_SPOT_VALUE = 1765;
constexpr int IDC_PORTFOLIO_SPOT = 1764;
constexpr int IDC_PORTFOLIO_CURRENCY_CODE = 1075;
constexpr int IDC_PORTFOLIO_CURRENCY = 1054;
constexpr int IDC_PORTFOLIO_SETTLE_GROUP = 2041;
constexpr int IDC_PORTFOLIO_SETTLE = 2040;
constexpr int IDC_PORTFOLIO_SET_GROUP = 1183;
constexpr int IDC_PORTFOLIO_CREDIT_LABEL = 1040;
constexpr int IDC_PORTFOLIO_CREDIT = 1039;
constexpr int IDC_PORTFOLIO_LIQUIDITY_LABEL = 1068;
constexpr int IDC_PORTFOLIO_LIQUIDITY = 1057;
constexpr int IDC_PORTFOLIO_GUARANTEE_LABEL = 1069;
constexpr int IDC_PORTFOLIO_GUARANTEE = 1014;
constexpr int IDC_PORTFOLIO_LOP_LABEL = 1071;
constexpr int IDC_PORTFOLIO_LOP = 1072;
constexpr int IDC_PORTFOLIO_SPOT_MONEY_LABEL = 1762;
constexpr int IDC_PORTFOLIO_SPOT_MONEY = 1760;
constexpr int IDC_PORTFOLIO_SPOT_LIMIT_LABEL = 1763;
constexpr int IDC_PORTFOLIO_SPOT_LIMIT = 1761;
constexpr int IDC_PORTFOLIO_DEBIT_LABEL = 1074;
constexpr int IDC_PORTFOLIO_DEBIT = 1016;
constexpr int IDC_PORTFOLIO_CREDIT_DUE_LABEL = 1766;
constexpr int IDC_PORTFOLIO_CREDIT_DUE = 1015;
constexpr int IDC_PORTFOLIO_REASON_LABEL = 1002;
constexpr int IDC_PORTFOLIO_REASON = 1004;
constexpr int IDC_PORTFOLIO_AVERAGE = 1717;
// The label is the field's number plus two here, 1717 with 1719 and 1718 with 1720, because the
// two fields take the adjacent numbers.
constexpr int IDC_PORTFOLIO_AVERAGE_LABEL = 1719;
constexpr int IDC_PORTFOLIO_VOLUME = 1718;
constexpr int IDC_PORTFOLIO_VOLUME_LABEL = 1720;

// "История сделок"
constexpr int IDD_ALL_TRADES_HISTORY = 517;
constexpr int IDC_HISTORY_INSTRUMENT = 1706;
constexpr int IDC_HISTORY_RANGE = 1708;
constexpr int IDC_HISTORY_FROM = 1519;
constexpr int IDC_HISTORY_TO = 1520;
constexpr int IDC_HISTORY_SHOW_NEW = 1709;
constexpr int IDC_HISTORY_HOURS_MODE = 1428;
constexpr int IDC_HISTORY_HOURS = 1710;
constexpr int IDC_HISTORY_HOURS_WORD = 1705;
constexpr int IDC_HISTORY_SESSION = 1707;

// "Настройка рынков"
constexpr int IDD_VIEW_MARKETS = 578;
constexpr int IDC_MARKETS_ALL = 1813;
// The number 1428 also serves the limit types, the trades history, the traffic and the tickers
// dialogs, so a handler must know its dialog before it acts on it.
constexpr int IDC_MARKETS_CHOSEN_ONLY = 1428;
constexpr int IDC_MARKETS_AVAILABLE = 1450;
constexpr int IDC_MARKETS_ADD = 1216;
constexpr int IDC_MARKETS_REMOVE = 1217;
constexpr int IDC_MARKETS_CHOSEN = 1634;

// "Настройка входящего трафика"
constexpr int IDD_TRAFFIC_CONTROL = 478;
constexpr int IDC_TRAFFIC_ALL = 1558;
constexpr int IDC_TRAFFIC_CHOSEN_ONLY = 1428;
constexpr int IDC_TRAFFIC_AVAILABLE_LABEL = 1562;
constexpr int IDC_TRAFFIC_AVAILABLE = 1450;
constexpr int IDC_TRAFFIC_ADD = 1560;
constexpr int IDC_TRAFFIC_REMOVE = 1561;
constexpr int IDC_TRAFFIC_CHOSEN_LABEL = 1563;
constexpr int IDC_TRAFFIC_CHOSEN = 1559;

// The about box
constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_PROGRAM = 1188;
// The same number as IDC_NAME_LABEL, which is harmless because the two never share a template.
constexpr int IDC_ABOUT_TEXT = 2138;

// "Тикеры" and "Добавить инструменты"
constexpr int IDD_TICKERS = 479;
constexpr int IDD_ADD_TICKERS = 480;
constexpr int IDC_TICKERS_BLOCK = 1565;
constexpr int IDC_TICKERS_ALL = 1558;
constexpr int IDC_TICKERS_CHOSEN_ONLY = 1428;
constexpr int IDC_TICKERS_LIST = 1564;
// Add and remove have the traffic dialog's numbers, 1560 and 1561, but the lists they work on are
// numbered differently there.
constexpr int IDC_TICKERS_ADD = 1560;
constexpr int IDC_TICKERS_REMOVE = 1561;
constexpr int IDC_TICKERS_MESSAGE = 1566;
constexpr int IDC_ADD_TICKERS_LIST = 1568;
