#pragma once
// Identifiers of the order books' trading panels: their dialogs, controls, texts and images.

#include "platform/kernel/Types.h"

// The dialogs of the panels.
constexpr UINT IDD_FAST_ORDER_PANEL = 411;
constexpr UINT IDD_PANEL_COMMAND = 533;
constexpr UINT IDD_PANEL_ORDER_CANCEL = 534;
constexpr UINT IDD_PANEL_BY_MARKET = 535;
constexpr UINT IDD_SECURITY_PANEL = 508;
constexpr UINT IDD_PANEL_POSITION = 532;
constexpr UINT IDD_PANEL_BID_ASK = 536;
constexpr UINT IDD_PANEL_STAIRS = 579;
constexpr UINT IDD_PANEL_MOVE = 580;
constexpr UINT IDD_PANEL_USERS = 628;

// Controls; one number may serve several panels.
constexpr int IDC_PANEL_GROUP = 1543;
constexpr int IDC_PANEL_PRICE = 1005;
constexpr int IDC_PANEL_PRICE_LABEL = 1084;
constexpr int IDC_PANEL_QUANTITY = 1018;
constexpr int IDC_PANEL_QUANTITY_LABEL = 1095;
constexpr int IDC_PANEL_STICKY = 1472;
constexpr int IDC_PANEL_BUY = 1021;
constexpr int IDC_PANEL_SELL = 1075;
constexpr int IDC_PANEL_ROLLBACK = 1728;  // the command panel's take-profit rollback
constexpr int IDC_PANEL_ALL = 1728;       // the cancel panel's "all" button
constexpr int IDC_PANEL_MARGIN = 1008;
constexpr int IDC_PANEL_BUY_MARKET = 1729;
constexpr int IDC_PANEL_TO_LAST = 1730;
constexpr int IDC_PANEL_SELL_MARKET = 1731;
constexpr int IDC_PANEL_POSITION = 1726;
constexpr int IDC_PANEL_CLOSE = 1412;
constexpr int IDC_PANEL_REVERSE = 1727;  // also the move panel's direction button
constexpr int IDC_PANEL_BUY_BID = 1732;
constexpr int IDC_PANEL_SELL_ASK = 1733;
constexpr int IDC_PANEL_BID_OFFSET = 1828;
constexpr int IDC_PANEL_ASK_OFFSET = 1829;
constexpr int IDC_PANEL_OFFSETS = 1830;
constexpr int IDC_PANEL_BUY_STAIRS = 1831;
constexpr int IDC_PANEL_SELL_STAIRS = 1832;
constexpr int IDC_PANEL_STAIR_COUNT = 1833;
constexpr int IDC_PANEL_STAIR_STEP = 1834;
constexpr int IDC_PANEL_MOVE_BUY_AMOUNT = 1835;
constexpr int IDC_PANEL_MOVE_SELL_AMOUNT = 1836;
constexpr int IDC_PANEL_MOVE_SELL = 1837;
constexpr int IDC_PANEL_MOVE_BUY = 1838;
constexpr int IDC_PANEL_MINUS_MARK = 1839;
constexpr int IDC_PANEL_PLUS_MARK = 1840;
constexpr int IDC_PANEL_CROSS_MARK = 1841;
constexpr int IDC_PANEL_MOVE_BUY_MARK = 1846;
constexpr int IDC_PANEL_MOVE_SELL_MARK = 1847;
constexpr int IDC_PANEL_ACCOUNTS = 1003;
constexpr int IDC_PANEL_CLIENTS = 10001;

// The cancel buttons' image; the sticky quantity's are the order ticket's.
constexpr UINT IDB_ORDER_CANCEL = 556;
// The move panel's four 16-pixel images: down and up for the sides, the direction's two states.
constexpr UINT IDB_PANEL_MOVE = 600;
// The extended book's mark of a level with an alert, 16 pixels.
constexpr UINT IDB_ORDERBOOK_ALERT = 61215;

// Texts.
constexpr UINT IDS_PANEL_ERROR = 40001;  // "Ошибка"
constexpr UINT IDS_NO_INSTRUMENT = 40002;
constexpr UINT IDS_NO_PRICE = 40004;
constexpr UINT IDS_NO_QUANTITY = 40007;
constexpr UINT IDS_NO_ACCOUNTS = 40023;
constexpr UINT IDS_PANEL_CONFIRMATION = 40036;  // "Подтверждение"
constexpr UINT IDS_CONFIRM_EXECUTE = 40140;
constexpr UINT IDS_CONFIRM_PLACE = 40141;
constexpr UINT IDS_QUANTITY_TIP = 40146;
constexpr UINT IDS_PRICE_TIP = 40147;
constexpr UINT IDS_LIMIT_ORDER = 40153;
constexpr UINT IDS_ORDER_TYPE = 40154;
constexpr UINT IDS_TO_TRADING_SYSTEM = 40158;
constexpr UINT IDS_CONFIRM_PRICE = 40341;
constexpr UINT IDS_CANCEL_BUY = 40319;
constexpr UINT IDS_CANCEL_BUY_COUNT = 40545;
constexpr UINT IDS_CANCEL_SELL = 40262;
constexpr UINT IDS_CANCEL_SELL_COUNT = 40546;
constexpr UINT IDS_CANCEL_ALL_COUNT = 40547;
constexpr UINT IDS_CANCEL_ALL = 40548;
constexpr UINT IDS_CLIENT_NO_ACCOUNT = 40160;  // the order forms' table holds these two
constexpr UINT IDS_NO_LOT_SIZE = 40161;
constexpr UINT IDS_BOOK_WARNING = 123;  // "Предупреждение"
constexpr UINT IDS_NO_MOVE_PANEL = 125;

// The classic book's settings dialog "Настройки котировочного окна".
constexpr UINT IDD_ORDERBOOK_SETTINGS = 383;
constexpr int IDC_OBS_NAME_LABEL = 1464;
constexpr int IDC_OBS_NAME = 1467;
constexpr int IDC_OBS_DIAGONAL = 1452;
constexpr int IDC_OBS_VERTICAL = 1427;
constexpr int IDC_OBS_HORIZONTAL = 1428;
constexpr int IDC_OBS_BUY_ON_TOP = 1453;
constexpr int IDC_OBS_WITH_ORDER = 1204;
constexpr int IDC_OBS_USE_COLORS = 1205;
constexpr int IDC_OBS_GRID_H = 1454;
constexpr int IDC_OBS_GRID_V = 1438;
constexpr int IDC_OBS_BUY_BG = 1440;
constexpr int IDC_OBS_BUY_TEXT = 1441;
constexpr int IDC_OBS_SELL_BG = 1442;
constexpr int IDC_OBS_SELL_TEXT = 1443;
constexpr int IDC_OBS_VOLUME_BG = 1783;
constexpr int IDC_OBS_VOLUME_TEXT = 1784;
constexpr int IDC_OBS_LINE_BG = 1786;
constexpr int IDC_OBS_LINE_TEXT = 1785;
constexpr int IDC_OBS_GRADIENT = 1817;
constexpr int IDC_OBS_GRADIENT_COLOR = 1439;
constexpr int IDC_OBS_COLUMNS = 1000;
constexpr int IDC_OBS_UP = 1021;
constexpr int IDC_OBS_DOWN = 1022;
constexpr int IDC_OBS_BY_BOOK = 1787;
constexpr int IDC_OBS_OPPOSITE = 1541;
constexpr int IDC_OBS_SAVE_AS = 1458;
constexpr int IDC_OBS_SAVE_HIDDEN = 1456;
// The layouts' pictures beside "Диаг", "Верт" and "Гориз".
constexpr int IDC_OBS_DIAGONAL_ICON = 1455;
constexpr int IDC_OBS_VERTICAL_ICON = 1457;
constexpr int IDC_OBS_HORIZONTAL_ICON = 1459;
constexpr UINT IDI_OBS_DIAGONAL = 394;
constexpr UINT IDI_OBS_VERTICAL = 395;
constexpr UINT IDI_OBS_HORIZONTAL = 396;
constexpr UINT IDS_OBS_NO_NAME = 40016;
constexpr UINT IDS_OBS_NAME_TAKEN = 40017;
constexpr UINT IDS_OBS_NEW_TEMPLATE = 205;
