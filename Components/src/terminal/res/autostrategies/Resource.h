/*
 * Gives names to the numbers that tie the automatic strategies' windows, menus and texts together.
 * AutoStrategyDialogs.cpp builds its templates and string table from them, and code working with a
 * window must use the same names to reach its controls. Control numbers repeat between dialogs and
 * pages, so one has a meaning only together with its window. Text ids are looked up by number
 * alone and must stay unique across the program's areas.
 */
#pragma once
// Identifiers of the automatic strategies' windows: the synchronisation question (675,
// "Предупреждение"), the operating strategy's trade window (634, "Торговое окно") and the strategy
// settings sheet's pages "Предупреждения" (679), "Заявки" (680) and "Таймеры" (681), and their texts.

#include "platform/kernel/Types.h"

constexpr int IDD_SYNCH_QUESTION = 675;
constexpr int IDC_SYNCH_QUESTION = 1192;
constexpr int IDC_SYNCH_DONT_ASK = 1367;

constexpr int IDD_STRATEGY_TRADE_WINDOW = 634;
constexpr int IDC_STW_ACCOUNT = 1003;
constexpr int IDC_STW_STRATEGY_NAME = 1936;
constexpr int IDC_STW_STRATEGY_CODE = 1937;
constexpr int IDC_STW_INSTRUMENT = 1053;
constexpr int IDC_STW_LOT_GROUP = 1468;
constexpr int IDC_STW_BUY = 1021;
constexpr int IDC_STW_SELL = 1075;
constexpr int IDC_STW_NO_DIRECTION = 1412;
constexpr int IDC_STW_PRICE = 1005;
constexpr int IDC_STW_QUANTITY = 1018;
// The same number as IDC_CAPITAL_SUM: a read-only position in the trade window, the editable sum
// in the capital dialog.
constexpr int IDC_STW_POSITION = 1940;
constexpr int IDC_STW_BID = 1941;
constexpr int IDC_STW_LAST = 1942;
constexpr int IDC_STW_ASK = 1943;

constexpr int IDD_STRATEGY_WARNINGS_PAGE = 679;
constexpr int IDD_STRATEGY_ORDERS_PAGE = 680;
constexpr int IDD_STRATEGY_TIMERS_PAGE = 681;
// "Предупреждения"
constexpr int IDC_SSS_MODE_NONE = 2004;
// The four modes are not consecutive (2004, 1426, 1428, 1429), so a mode cannot be computed as
// first id plus index; map each id by name.
constexpr int IDC_SSS_MODE_BUY = 1426;
constexpr int IDC_SSS_MODE_SELL = 1428;
constexpr int IDC_SSS_MODE_ALL = 1429;
constexpr int IDC_SSS_SYNCH_ON_CONNECT = 2024;
constexpr int IDC_SSS_SOUND = 2025;
constexpr int IDC_SSS_MAIL = 2026;
constexpr int IDC_SSS_DRAWDOWN = 2187;
constexpr int IDC_SSS_DRAWDOWN_UNIT = 2188;
// "Заявки"
constexpr int IDC_SSO_OFFERED = 2004;
// 1426 and 1428 enclose 1427, which is IDC_SSO_OPTION_OFFSET, a button of the other set on this
// page. Checking a radio button by the range 1426 to 1428 would therefore also clear the options'
// choice.
constexpr int IDC_SSO_OFFSET = 1426;
constexpr int IDC_SSO_MARKET = 1428;
constexpr int IDC_SSO_OFFSET_EDIT = 2008;
constexpr int IDC_SSO_SLIPPAGE_LABEL = 2009;
constexpr int IDC_SSO_SLIPPAGE_EDIT = 2010;
constexpr int IDC_SSO_SLIPPAGE_NOTE = 1400;
constexpr int IDC_SSO_STRATEGY_GROUP = 2011;
constexpr int IDC_SSO_OPTION_GROUP = 2012;
constexpr int IDC_SSO_OPTION_THEORETICAL = 2005;
constexpr int IDC_SSO_OPTION_OFFSET = 1427;
constexpr int IDC_SSO_OPTION_LABEL = 2013;
// The same number as the label 2014 on the timers page and a frame on the warnings page, so look
// it up in the orders page's own window and not in another page of the sheet.
constexpr int IDC_SSO_OPTION_EDIT = 2014;
constexpr int IDC_SSO_USE_LAST = 2171;
constexpr int IDC_SSO_USE_LAST_INDENT = 1202;
constexpr int IDC_SSO_SPLIT = 2215;
constexpr int IDC_SSO_SPLIT_ABOVE = 2216;
constexpr int IDC_SSO_SPLIT_LOTS = 2217;
constexpr int IDC_SSO_SPLIT_EVERY = 2218;
// "Таймеры"
constexpr int IDC_SST_TIMEOUT = 2005;
constexpr int IDC_SST_SEND_AFTER = 2006;
constexpr int IDC_SST_CHECK_SYNCH = 2007;
// Equal to IDC_SSO_OFFSET_EDIT (2008): seconds on this page, per cent on the orders page. Asking
// the wrong page returns a valid control with the wrong value.
constexpr int IDC_SST_WAIT_FOR_DROP = 2008;
constexpr int IDC_SST_BLOCK_SYNCH = 2009;

// These ids share one numbering with the other areas' texts, such as 121 and 122 of the
// application controller. Check the other areas before taking a free-looking number.
constexpr UINT IDS_SSO_USE_LAST_STOCKS = 196;
constexpr UINT IDS_SSO_USE_LAST_FUTURES = 197;
constexpr UINT IDS_SSO_USE_LAST_BEX = 242;
constexpr UINT IDS_STRATEGY_ATTENTION = 40015;  // "Внимание"
constexpr UINT IDS_STRATEGY_SUM_RECALCULATION = 40040;
constexpr UINT IDS_STRATEGY_POSITIONS = 40307;  // "Синхронизация позиций"
constexpr UINT IDS_STRATEGY_SYNCHRONISED = 40308;

constexpr int IDD_STRATEGY_CAPITAL = 636;
constexpr int IDC_CAPITAL_NAME = 1939;
constexpr int IDC_CAPITAL_SUM = 1940;
constexpr int IDC_CAPITAL_NO_REINVEST = 1203;

constexpr int IDD_PAUSE_STRATEGY = 715;
constexpr int IDC_PAUSE_TEXT = 2138;
constexpr int IDC_PAUSE_CLOSE = 2174;
// Refuses closing the positions, while IDC_PAUSE_DONT_STOP refuses the pause.
constexpr int IDC_PAUSE_KEEP = 1614;
constexpr int IDC_PAUSE_DONT_STOP = 2175;

// "Создать управляющую стратегию".
constexpr int IDD_OPERATING_STRATEGY = 633;
constexpr int IDC_OS_NAME = 1035;
constexpr int IDC_OS_CODE = 1923;
constexpr int IDC_OS_BOARD = 1924;
constexpr int IDC_OS_TIMEFRAME = 1925;
constexpr int IDC_OS_SLIPPAGE = 1205;
constexpr int IDC_OS_CONTRACT_FEE = 1206;
constexpr int IDC_OS_START_LIMIT = 1926;
constexpr int IDC_OS_COMMENT = 1885;
// The numbers do not follow the order on the screen: the check boxes run 1303, 1928, 1927, 1929,
// 1008 from top to bottom.
constexpr int IDC_OS_ACTIVE = 1303;
constexpr int IDC_OS_TRADING = 1928;
constexpr int IDC_OS_PUBLIC = 1927;
constexpr int IDC_OS_SIGNALS = 1929;
constexpr int IDC_OS_USE_MARGIN = 1008;

// The strategy tables' menu items.
constexpr UINT ID_STRATEGY_TRADE_WINDOW = 40801;
// Command ids (ID_) and text ids (IDS_) are separate numbers for the same menu item: this command
// is 40802 and its text 40290. There is no fixed distance between the two, so a command's text has
// to be chosen by name.
constexpr UINT ID_STRATEGY_YIELD_CHART = 40802;
constexpr UINT ID_STRATEGY_OPERATIONS = 40803;
constexpr UINT ID_STRATEGY_CREATE = 40804;
constexpr UINT ID_STRATEGY_EDIT = 40805;
constexpr UINT ID_STRATEGY_PUBLISH = 40806;
constexpr UINT ID_STRATEGY_CLOSE = 40807;
constexpr UINT ID_STRATEGY_INVESTOR_SUM = 40808;
constexpr UINT ID_STRATEGY_START_PAUSE = 40809;
constexpr UINT ID_STRATEGY_LOAD_DEALS = 40811;
constexpr UINT ID_STRATEGY_SHOW = 40812;
constexpr UINT ID_STRATEGY_SETTINGS = 40813;
constexpr UINT ID_STRATEGY_MANAGER_SUM = 40814;
constexpr UINT ID_STRATEGY_SYNCHRONIZE = 40815;
constexpr UINT ID_STRATEGY_PORTFOLIO = 40816;
constexpr UINT ID_STRATEGY_SYNCH_POSITION = 40817;
constexpr UINT ID_STRATEGY_SYNCH_ALL = 40818;
constexpr UINT ID_STRATEGY_CLOSE_POSITION = 40819;

constexpr UINT IDS_STRATEGY_SYNCHRONIZE = 178;
constexpr UINT IDS_STRATEGY_PORTFOLIO = 230;
constexpr UINT IDS_STRATEGY_TRADE_WINDOW = 40289;
constexpr UINT IDS_STRATEGY_YIELD_CHART = 40290;
constexpr UINT IDS_STRATEGY_OPERATIONS = 40291;
constexpr UINT IDS_STRATEGY_CREATE = 40292;
constexpr UINT IDS_STRATEGY_EDIT = 40293;
constexpr UINT IDS_STRATEGY_SHOW = 40294;
constexpr UINT IDS_STRATEGY_PUBLISH = 40295;
constexpr UINT IDS_STRATEGY_CLOSE = 40296;
constexpr UINT IDS_STRATEGY_SUM = 40297;
constexpr UINT IDS_STRATEGY_LOAD_DEALS = 40298;
constexpr UINT IDS_STRATEGY_SETTINGS = 40299;
// Three texts serve the start and pause command: this neutral one, and the next two for when it is
// known which of the actions applies.
constexpr UINT IDS_STRATEGY_START_OR_PAUSE = 40300;
constexpr UINT IDS_STRATEGY_PAUSE = 40301;
constexpr UINT IDS_STRATEGY_START = 40302;
constexpr UINT IDS_STRATEGY_SECONDS_LEFT = 40303;
constexpr UINT IDS_STRATEGY_SYNCH_POSITION = 40304;
constexpr UINT IDS_STRATEGY_SYNCH_ALL = 40305;
// The account balance and dynamic orders views' items.
constexpr UINT ID_ACCOUNT_TRANSFER = 40705;
constexpr UINT IDS_ACCOUNT_TRANSFER = 40626;
// Equal to IDS_STRATEGY_PAUSE (40301). The two do not clash because one is a menu command and the
// other a text, but passing one where the other is expected compiles without a warning, as both
// are UINT.
constexpr UINT ID_DYNAMIC_ORDER_WITHDRAW = 40301;
constexpr UINT IDS_STRATEGY_CLOSE_POSITION = 40306;
constexpr UINT IDS_STRATEGY_CLOSE_TEXT = 40042;
constexpr UINT IDS_STRATEGY_CLOSE_CAPTION = 40041;
constexpr UINT IDS_STRATEGY_PUBLISH_TEXT = 40043;
constexpr UINT IDS_STRATEGY_PUBLISH_CAPTION = 40044;
constexpr UINT IDS_STRATEGY_START_TEXT = 40167;
constexpr UINT IDS_STRATEGY_PAUSE_TEXT = 40168;
constexpr UINT IDS_STRATEGY_START_CAPTION = 40169;
constexpr UINT IDS_STRATEGY_PAUSE_CAPTION = 40170;
constexpr UINT IDS_STRATEGY_CLOSE_POSITIONS_FIRST = 177;
constexpr UINT IDS_STRATEGY_WARNING = 40275;  // "Внимание!"
constexpr UINT IDS_CAPITAL_ERROR = 194;
constexpr UINT IDS_CAPITAL_ZERO = 195;
constexpr UINT IDS_CAPITAL_UNCHANGED = 237;
