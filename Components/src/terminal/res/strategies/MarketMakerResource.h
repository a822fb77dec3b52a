#pragma once
// Identifiers of the market-maker robot's windows: its view, the configurations dialog and the
// journal.

// The robot's view, a child of its frame. The buttons "Заявки" and "Портфель" and the two up-downs
// stay hidden.
constexpr unsigned IDD_MARKET_MAKER = 625;
constexpr int IDC_MMR_CLIENT = 1903;
constexpr int IDC_MMR_ACCOUNT = 1904;
constexpr int IDC_MMR_SRC_MARKET = 1900;
constexpr int IDC_MMR_SRC_INSTRUMENT = 1887;
constexpr int IDC_MMR_THRESHOLD = 1896;
constexpr int IDC_MMR_MULTIPLIER = 1897;
constexpr int IDC_MMR_COMPUTE = 1404;
constexpr int IDC_MMR_TIME_FROM = 1519;
constexpr int IDC_MMR_TIME_TO = 1520;
constexpr int IDC_MMR_SRC_BID = 1915;
constexpr int IDC_MMR_SRC_ASK = 1914;
constexpr int IDC_MMR_DEST_MARKET = 1901;
constexpr int IDC_MMR_DEST_INSTRUMENT = 1902;
constexpr int IDC_MMR_SPREAD = 1895;
constexpr int IDC_MMR_BUY_SHARE = 1514;
constexpr int IDC_MMR_SELL_SHARE = 1894;
constexpr int IDC_MMR_SHARE_BAR = 1905;
constexpr int IDC_MMR_BID = 1211;
constexpr int IDC_MMR_ASK = 1916;
constexpr int IDC_MMR_DO_BID = 1906;
constexpr int IDC_MMR_BID_SIZE = 1515;
constexpr int IDC_MMR_BUY_CAP = 1518;
constexpr int IDC_MMR_DO_ASK = 1907;
constexpr int IDC_MMR_ASK_SIZE = 1517;
constexpr int IDC_MMR_SELL_CAP = 1521;
constexpr int IDC_MMR_POSITION = 1204;
constexpr int IDC_MMR_TOTAL = 1209;
constexpr int IDC_MMR_BUY_TOTAL = 1208;
constexpr int IDC_MMR_SELL_TOTAL = 1210;
constexpr int IDC_MMR_BUY_LABEL = 1177;
constexpr int IDC_MMR_SELL_LABEL = 1178;
constexpr int IDC_MMR_BUY_TOTAL_LABEL = 1919;
constexpr int IDC_MMR_SELL_TOTAL_LABEL = 1918;
constexpr int IDC_MMR_CANCEL_ALL = 1398;
constexpr int IDC_MMR_CANCEL_ASK = 1402;
constexpr int IDC_MMR_CANCEL_BID = 1403;
constexpr int IDC_MMR_CONFIGURATIONS = 1408;
constexpr int IDC_MMR_JOURNAL = 1405;
constexpr int IDC_MMR_START = 1399;
constexpr int IDC_MMR_ORDERS = 1400;
constexpr int IDC_MMR_PORTFOLIO = 1917;
constexpr int IDC_MMR_SPIN_1 = 1911;
constexpr int IDC_MMR_SPIN_2 = 1912;
// Commands without a control: apply the controls to the robot, and one that does nothing.
constexpr int IDC_MMR_APPLY = 1456;
constexpr int IDC_MMR_IGNORED = 1899;

// "Сохранение конфигурации".
constexpr unsigned IDD_MMR_CONFIGURATIONS = 626;
constexpr int IDC_MMS_LIST = 1000;
constexpr int IDC_MMS_REFRESH = 1399;
constexpr int IDC_MMS_NAME = 1202;
constexpr int IDC_MMS_LOAD = 3;
constexpr int IDC_MMS_DELETE = 4;

// "Журнал".
constexpr unsigned IDD_MMR_JOURNAL = 627;
constexpr int IDC_MMJ_TEXT = 1913;
constexpr int IDC_MMJ_CLEAR = 1398;
constexpr int IDC_MMJ_HIDDEN = 1912;

// "Робот маркет-мейкера".
constexpr unsigned IDS_MMR_TITLE = 40367;
