#pragma once
// Identifiers of the table views' resources.

// The header images of every table view: six 12-pixel images on magenta (none, sorted one way,
// sorted the other way, filtered, filtered and sorted either way).
constexpr int IDB_TABLEVIEW_HEADER = 253;
constexpr int kTableViewHeaderImageSize = 12;

// The cursors of a row dragged within its view: the drop row above the dragged one, no drop, below.
constexpr int IDC_TABLEVIEW_DROP_ABOVE = 580;
constexpr int IDC_TABLEVIEW_DROP_NONE = 581;
constexpr int IDC_TABLEVIEW_DROP_BELOW = 582;

// The look window "Вид окна"
constexpr int IDD_TABLE_SETTINGS = 485;
constexpr int IDC_TS_RISE_CHECK = 1569;
constexpr int IDC_TS_FALL_CHECK = 1205;
constexpr int IDC_TS_STATIC_CHECK = 1570;
constexpr int IDC_TS_ALERT_CHECK = 1576;
constexpr int IDC_TS_RISE_COLOR = 1438;
constexpr int IDC_TS_FALL_COLOR = 1443;
constexpr int IDC_TS_STATIC_COLOR = 1442;
constexpr int IDC_TS_ALERT_COLOR = 1444;
constexpr int IDC_TS_RISE_FONT = 1452;
constexpr int IDC_TS_FALL_FONT = 1453;
constexpr int IDC_TS_STATIC_FONT = 1454;
constexpr int IDC_TS_ALERT_FONT = 1455;
constexpr int IDC_TS_BACKGROUND_COLOR = 1437;
constexpr int IDC_TS_GRID_CHECK = 1574;
constexpr int IDC_TS_HGRID_COLOR = 1441;
constexpr int IDC_TS_VGRID_COLOR = 1440;
constexpr int IDC_TS_HEADER_CHECK = 1575;
constexpr int IDC_TS_HEADER_COLOR = 1448;
constexpr int IDC_TS_HEADER_FONT = 1571;
constexpr int IDC_TS_ROW_COLOR = 1572;
constexpr int IDC_TS_ROW_FONT = 1449;
constexpr int IDC_TS_EVEN_CHECK = 1573;
constexpr int IDC_TS_EVEN_COLOR = 1450;
constexpr int IDC_TS_EVEN_FONT = 1451;
constexpr int IDC_TS_FOCUS_COLOR = 1903;
constexpr int IDC_TS_FOCUS_FONT = 1902;
constexpr int IDC_TS_HIGHLIGHT_GROUP = 2138;
constexpr int IDC_TS_NAME_LABEL = 1538;
constexpr int IDC_TS_NAME = 1537;
constexpr int IDC_TS_PREVIEW = 1613;
constexpr int IDC_TS_SAVE_TEMPLATE = 5;

// Its texts
constexpr unsigned IDS_TS_NAME_EMPTY = 193;
constexpr unsigned IDS_TS_NAME_CAPTION = 192;
constexpr unsigned IDS_TS_RISE = 40266;  // quotes and trades
constexpr unsigned IDS_TS_FALL = 40267;
constexpr unsigned IDS_TS_UNCHANGED = 40268;
constexpr unsigned IDS_TS_UNUSED = 40269;
constexpr unsigned IDS_TS_FILLED = 40270;  // orders
constexpr unsigned IDS_TS_WAITING = 40271;
constexpr unsigned IDS_TS_REJECTED = 40272;
constexpr unsigned IDS_TS_PARTLY_FILLED = 40273;
constexpr unsigned IDS_TS_SENT = 40274;  // stop and take-profit orders
constexpr unsigned IDS_TS_ATTENTION = 40275;
constexpr unsigned IDS_TS_TICKER = 40286;  // the preview's columns
constexpr unsigned IDS_TS_BUY = 40261;
constexpr unsigned IDS_TS_DATE = 40193;
constexpr unsigned IDS_TS_SELL = 40262;
constexpr unsigned IDS_TS_INSTRUMENT = 40145;
constexpr unsigned IDS_TS_STATE = 40287;
constexpr unsigned IDS_TS_DIRECTION = 40288;
constexpr unsigned IDS_TS_SAMPLE_FIRST = 40313;  // five sample instruments, 40313 to 40317
constexpr unsigned IDS_TS_DONE = 40318;
constexpr unsigned IDS_TS_PURCHASE = 40319;
constexpr unsigned IDS_TS_DECLINED = 40320;
constexpr unsigned IDS_TS_WITHDRAWN = 40321;
constexpr unsigned IDS_TS_EXECUTING = 40322;

namespace res::tableview {
// The look window and its texts.
void RegisterTableSettings();
}  // namespace res::tableview
// The column filter pop-up and its controls.
constexpr int IDD_FILTER_EX_POPUP = 663;
constexpr int IDC_FILTER_AVAILABLE = 1000;
constexpr int IDC_FILTER_CHOSEN = 1001;
constexpr int IDC_FILTER_TODAY = 1022;
constexpr int IDC_FILTER_ADD_SELECTED = 1977;
constexpr int IDC_FILTER_KIND = 1978;
constexpr int IDC_FILTER_VALUE = 1979;
constexpr int IDC_FILTER_ADD_CONDITION = 1980;
constexpr int IDC_FILTER_REMOVE_SELECTED = 1981;
constexpr int IDC_FILTER_ADD_ALL = 1982;
constexpr int IDC_FILTER_REMOVE_ALL = 1983;
constexpr int IDC_FILTER_OR = 1984;
constexpr int IDC_FILTER_AND = 1985;
constexpr int IDC_FILTER_RESET = 1987;
constexpr int IDC_FILTER_CONDITIONS_GROUP = 2138;
constexpr int IDC_FILTER_LINK_GROUP = 2139;

// The row menu "tabedit" and the header menu "top" of every table view
constexpr int IDR_TABLEVIEW_ROW_MENU = 250;
constexpr int IDR_TABLEVIEW_HEADER_MENU = 265;

// The texts of the row menu's own items
constexpr unsigned IDS_TV_BUY = 40227;
constexpr unsigned IDS_TV_SELL = 40228;
constexpr unsigned IDS_TV_CLOSE_POSITIONS = 40425;
constexpr unsigned IDS_TV_GROUP_ORDER = 40239;
constexpr unsigned IDS_TV_GROUP_STOPLOSS = 40240;
constexpr unsigned IDS_TV_GROUP_TAKEPROFIT = 40241;
constexpr unsigned IDS_TV_TRUST_OPERATIONS = 40242;
constexpr unsigned IDS_TV_TICKERS = 40235;
constexpr unsigned IDS_TV_HISTORY = 40236;
constexpr unsigned IDS_TV_LOOK_SETTINGS = 187;
constexpr unsigned IDS_TV_COLUMN_SETTINGS = 188;
constexpr unsigned IDS_TV_MOVE_TO_WORKSPACE = 40183;
constexpr unsigned IDS_TV_REFRESH_TABLE = 40238;

// The column chooser "Столбцы"
constexpr int IDD_COLUMNS = 106;
constexpr int IDC_COLUMNS_TEMPLATE_LABEL = 2172;
constexpr int IDC_COLUMNS_TEMPLATE_NAME = 2173;
constexpr int IDC_COLUMNS_LIST = 1000;
constexpr int IDC_COLUMNS_UP = 1021;
constexpr int IDC_COLUMNS_DOWN = 1022;
constexpr int IDC_COLUMNS_NUMBERING = 1203;
constexpr int IDC_COLUMNS_TO_TEMPLATE = 5;

// The template manager "Управление шаблонами" and the saver "Сохранение шаблона"
constexpr int IDD_TEMPLATE_MANAGER = 384;
constexpr int IDD_TEMPLATE_SAVER = 385;
constexpr int IDC_TM_DEFAULT_GROUP = 2140;
constexpr int IDC_TM_DEFAULT_NAME = 1457;
constexpr int IDC_TM_LIST_GROUP = 2138;
constexpr int IDC_TM_LIST = 1458;
constexpr int IDC_TM_ACTIONS_GROUP = 2139;
constexpr int IDC_TM_NEW = 1459;
constexpr int IDC_TM_CONFIGURE = 1460;
constexpr int IDC_TM_DELETE = 1461;
constexpr int IDC_TM_APPLY_TO_ALL = 1401;
constexpr int IDC_TM_SET_DEFAULT = 1402;
constexpr int IDC_TS_SAVER_GROUP = 2138;
constexpr int IDC_TS_SAVER_LIST = 1458;
constexpr int IDC_TS_SAVER_LABEL = 2139;
constexpr int IDC_TS_SAVER_NAME = 1457;

// Their texts
constexpr unsigned IDS_TM_ERROR_CAPTION = 190;
constexpr unsigned IDS_TM_NAME_TAKEN = 191;
constexpr unsigned IDS_TM_COLUMN_TEMPLATES = 198;
constexpr unsigned IDS_TM_VIEW_TEMPLATES = 199;
constexpr unsigned IDS_TM_FOR_TABLES = 200;
constexpr unsigned IDS_TM_NEW_TEMPLATE = 205;
constexpr unsigned IDS_TM_ERROR = 40001;
constexpr unsigned IDS_TM_ATTENTION = 40015;
constexpr unsigned IDS_TM_ENTER_NAME = 40016;
constexpr unsigned IDS_TM_REPLACE = 40165;
constexpr unsigned IDS_TM_NAME_NOT_ALLOWED = 40166;

// The composite-table dialog "Новая сводная таблица"
constexpr int IDD_COMPOSITE_TABLE = 298;
constexpr int IDC_CT_TYPE_LABEL = 2138;
constexpr int IDC_CT_TYPE = 1212;
constexpr int IDC_CT_NAME_LABEL = 2139;
constexpr int IDC_CT_NAME = 1202;
constexpr int IDC_CT_AVAILABLE_LABEL = 1221;
constexpr int IDC_CT_AVAILABLE = 1000;
constexpr int IDC_CT_CHOSEN_LABEL = 1125;
constexpr int IDC_CT_CHOSEN = 1001;
constexpr int IDC_CT_ADD_ALL = 1215;
constexpr int IDC_CT_ADD = 1216;
constexpr int IDC_CT_SEPARATOR = 1220;
constexpr int IDC_CT_REMOVE = 1217;
constexpr int IDC_CT_REMOVE_ALL = 1218;
constexpr int IDC_CT_COLUMNS = 1219;

// The totals strips under the views: orders, deals (each also with "(KZT)" captions), margin,
// portfolio and FEV portfolio; the controls keep their numbers across the strips.
constexpr int IDD_TOTALS_ORDERS = 113;
constexpr int IDD_TOTALS_ORDERS_KZT = 716;
constexpr int IDD_TOTALS_DEALS = 114;
constexpr int IDD_TOTALS_DEALS_KZT = 717;
constexpr int IDD_TOTALS_MARGIN = 115;
constexpr int IDD_TOTALS_PORTFOLIO = 306;
constexpr int IDD_TOTALS_FEV = 310;
// orders
constexpr int IDC_TOTALS_BUY = 1244;
constexpr int IDC_TOTALS_SELL = 1245;
constexpr int IDC_TOTALS_BUY_CAPTION = 1246;
constexpr int IDC_TOTALS_SELL_CAPTION = 1247;
// deals
constexpr int IDC_TOTALS_VOLRUB_CAPTION = 1248;
constexpr int IDC_TOTALS_VOLRUB = 1249;
constexpr int IDC_TOTALS_BOUGHT_CAPTION = 1250;
constexpr int IDC_TOTALS_BOUGHT = 1251;
constexpr int IDC_TOTALS_SOLD_CAPTION = 1252;
constexpr int IDC_TOTALS_SOLD = 1253;
constexpr int IDC_TOTALS_BROKER_FEE_CAPTION = 1254;
constexpr int IDC_TOTALS_BROKER_FEE = 1255;
constexpr int IDC_TOTALS_EXCHANGE_FEE_CAPTION = 1256;
constexpr int IDC_TOTALS_EXCHANGE_FEE = 1257;
constexpr int IDC_TOTALS_FEE_CAPTION = 1258;
constexpr int IDC_TOTALS_FEE = 1259;
// margin: captions and values 1260-1277
constexpr int IDC_TOTALS_MARGIN_FIRST = 1260;
// portfolio
constexpr int IDC_TOTALS_CURRENT_CAPTION = 1278;
constexpr int IDC_TOTALS_CURRENT = 1279;
constexpr int IDC_TOTALS_ENTRY_CAPTION = 1280;
constexpr int IDC_TOTALS_ENTRY = 1281;
constexpr int IDC_TOTALS_YIELD_CAPTION = 1284;
constexpr int IDC_TOTALS_YIELD = 1285;
constexpr int IDC_TOTALS_FOURTH_CAPTION = 1288;
constexpr int IDC_TOTALS_FOURTH = 1289;
// FEV portfolio: captions 1308-1311; values 1312-1314 and 1284
constexpr int IDC_TOTALS_FEV_RESULT = 1312;
constexpr int IDC_TOTALS_FEV_MARGIN = 1313;
constexpr int IDC_TOTALS_FEV_POSITION = 1314;
constexpr int IDC_TOTALS_FEV_LIMIT = 1284;
// The portfolio strip's captions by market
constexpr unsigned IDS_TOTALS_TQ_CURRENT = 40630;
constexpr unsigned IDS_TOTALS_CETS_ENTRY = 147;
constexpr unsigned IDS_TOTALS_CETS_CURRENT = 148;
constexpr unsigned IDS_TOTALS_CETS_FREE = 149;
constexpr unsigned IDS_TOTALS_KASE_ENTRY = 730;
constexpr unsigned IDS_TOTALS_KASE_CURRENT = 731;

namespace res::tableview {
void RegisterTemplateDialogs();
void RegisterTotalsDialogs();
}  // namespace res::tableview
