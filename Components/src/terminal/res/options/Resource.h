#pragma once
// Identifiers of the option desk's texts.

#include "platform/kernel/Types.h"

// An expiry header: the futures, the days to expiry and the settlement.
constexpr UINT IDS_OPTION_EXPIRY_HEADER = 40382;
constexpr UINT IDS_OPTION_SETTLE_MARGINED = 40383;
constexpr UINT IDS_OPTION_SETTLE_PREMIUM = 40384;
// A portfolio group's header: the futures, the nearest maturity and the days to it.
constexpr UINT IDS_PORTFOLIO_GROUP_HEADER = 40385;

// The option desk window: its title before the issuer, the empty modulator's hint, and the failure to
// apply a template.
constexpr UINT IDS_OPTION_DESK_TITLE = 40376;
constexpr UINT IDS_MODULATOR_HINT = 40393;
constexpr UINT IDS_TEMPLATE_FAILURE = 40216;
// The option desk window's icon.
constexpr int IDI_OPTION_DESK = 535;

// "Добавление позиции" and "Добавление в позицию".
constexpr int IDD_ADD_OPTION_POSITION = 502;
constexpr int IDC_POSITION_GROUP = 2138;
constexpr int IDC_POSITION_NAME_LABEL = 2139;
constexpr int IDC_POSITION_NAME = 1657;
constexpr int IDD_ADD_POSITION_RECORD = 551;
constexpr int IDC_POSITION_BUY = 1059;
constexpr int IDC_POSITION_SELL = 1028;
constexpr int IDC_POSITION_QUANTITY_LABEL = 2138;
constexpr int IDC_POSITION_QUANTITY = 1018;
constexpr int IDC_POSITION_PRICE_LABEL = 2139;
constexpr int IDC_POSITION_PRICE = 1005;
constexpr int IDC_POSITION_HIDE_DIALOG = 1758;

// The modulator's positions: an existing name, and the questions before a deletion.
constexpr UINT IDS_POSITION_NAME_TAKEN = 40027;
constexpr UINT IDS_DESK_USER_ATTENTION = 40028;
constexpr UINT IDS_DELETE_POSITION = 40171;
constexpr UINT IDS_DELETE_POSITION_FROM = 40172;
constexpr UINT IDS_DELETE_INSTRUMENT_CAPTION = 40173;
constexpr UINT IDS_DELETE_INSTRUMENT = 40174;
constexpr UINT IDS_DELETE_INSTRUMENT_FROM = 40175;
// The desk views' menus.
constexpr UINT IDS_DESK_APPLY_TEMPLATE = 40180;
constexpr UINT IDS_DESK_MANAGE_TEMPLATES = 40181;
constexpr UINT IDS_DESK_SAVE_TEMPLATE = 40182;
constexpr UINT IDS_DESK_MOVE_TO_DESKTOP = 40183;
constexpr UINT IDS_DESK_WINDOW_SETTINGS = 40237;

// The option model page of the settings, in the normal and the compact page sets.
constexpr int IDD_SETTINGS_OPTMODEL = 510;
constexpr int IDD_SETTINGS_OPTMODEL_COMPACT = 668;
constexpr int IDC_OPTMODEL_UNDERLYING = 1375;
constexpr int IDC_OPTMODEL_MODEL = 1664;
constexpr int IDC_OPTMODEL_RATE = 1665;
constexpr int IDC_OPTMODEL_VOLATILITY = 1871;
constexpr int IDC_OPTMODEL_DIALOG_SHOW = 1759;

// "Расчет ГО" of the settings: the margin library's switch and account, in both page sets.
constexpr int IDD_SETTINGS_GOLIBRARY = 563;
constexpr int IDD_SETTINGS_GOLIBRARY_COMPACT = 670;
constexpr int IDC_GOLIBRARY_LOGIN = 1018;
constexpr int IDC_GOLIBRARY_PASSWORD = 1020;
constexpr int IDC_GOLIBRARY_CLIENT = 1536;
constexpr int IDC_GOLIBRARY_FIRM = 1801;
constexpr int IDC_GOLIBRARY_USE = 1802;
constexpr int IDC_GOLIBRARY_FILE = 1803;
constexpr int IDC_GOLIBRARY_FILE_BROWSE = 1804;

// "Менеджер опционов": the issuer whose desk opens.
constexpr int IDD_EMITENT_SELECTION = 505;
constexpr int IDC_EMITENT_LIST = 1233;
constexpr int IDC_EMITENT_MORE_QUOTES = 1810;
constexpr int IDC_EMITENT_AVAILABLE_LABEL = 1811;
constexpr int IDC_EMITENT_CHOSEN_LABEL = 1812;
constexpr int IDC_EMITENT_AVAILABLE = 1450;
constexpr int IDC_EMITENT_ADD = 1560;
constexpr int IDC_EMITENT_REMOVE = 1561;
constexpr int IDC_EMITENT_CHOSEN = 1559;

// "Выбор инструментов": the quotes the desk's quotes pane shows.
constexpr int IDD_CHOOSE_QUOTES = 598;
constexpr int IDC_CHOOSE_QUOTES_AVAILABLE = 1450;
constexpr int IDC_CHOOSE_QUOTES_CHOSEN = 1634;
constexpr int IDC_CHOOSE_QUOTES_ADD = 1216;
constexpr int IDC_CHOOSE_QUOTES_REMOVE = 1217;

// The 2-D option graph window: its positions panel, its smile switches and its tab strip.
constexpr UINT IDS_OPTGRAPH_TITLE = 40233;
constexpr int IDD_OPTGRAPH_POSITIONS = 513;
constexpr int IDC_OPTGRAPH_POSITIONS_GROUP = 2138;
constexpr int IDC_OPTGRAPH_POSITION = 1679;
constexpr int IDC_OPTGRAPH_COLOUR = 1001;
constexpr int IDC_OPTGRAPH_DATE = 1128;
constexpr int IDC_OPTGRAPH_IV = 1711;
constexpr int IDC_OPTGRAPH_ADD = 1216;
constexpr int IDC_OPTGRAPH_REFRESH = 1411;
constexpr int IDD_OPTGRAPH_SMILE = 514;
constexpr int IDC_OPTGRAPH_LAST = 1674;
constexpr int IDC_OPTGRAPH_BID = 1007;
constexpr int IDC_OPTGRAPH_ASK = 1008;
constexpr int IDC_OPTGRAPH_CALL = 1676;
constexpr int IDC_OPTGRAPH_PUT = 1677;
constexpr int IDC_OPTGRAPH_FORTS = 1678;
constexpr int IDD_OPTGRAPH_TABS = 516;
constexpr int IDC_OPTGRAPH_TAB = 1504;

// The option graph's settings sheet: the positions page and the look page with its preview.
constexpr UINT IDS_OPTGRAPH_SETTINGS = 40544;
constexpr UINT IDS_OPTGRAPH_AXIS_PRICE = 40147;
constexpr int IDD_OPTGRAPH_SETTINGS_MAIN = 511;
constexpr int IDC_OPTGRAPH_SET_POSITIONS = 1233;
constexpr int IDC_OPTGRAPH_SET_XAXIS = 1668;
constexpr int IDC_OPTGRAPH_SET_SHOWPOS = 1367;
constexpr int IDD_OPTGRAPH_SETTINGS_WINDOW = 512;
constexpr int IDC_OPTGRAPH_SET_NAME_LABEL = 1538;
constexpr int IDC_OPTGRAPH_SET_NAME = 1537;
constexpr int IDC_OPTGRAPH_SET_BACKGROUND = 1437;
constexpr int IDC_OPTGRAPH_SET_GRADIENT = 1817;
constexpr int IDC_OPTGRAPH_SET_GRADIENT_COLOUR = 1439;
constexpr int IDC_OPTGRAPH_SET_SURROUND = 1438;
constexpr int IDC_OPTGRAPH_SET_HAXIS = 1443;
constexpr int IDC_OPTGRAPH_SET_VAXIS = 1444;
constexpr int IDC_OPTGRAPH_SET_HGRID = 1441;
constexpr int IDC_OPTGRAPH_SET_HGRID_STYLE = 1442;
constexpr int IDC_OPTGRAPH_SET_VGRID = 1440;
constexpr int IDC_OPTGRAPH_SET_VGRID_STYLE = 1445;
constexpr int IDC_OPTGRAPH_SET_FONT_SAMPLE = 1686;
constexpr int IDC_OPTGRAPH_SET_FONT = 1447;
constexpr int IDC_OPTGRAPH_SET_PREVIEW = 1540;

// The option desk's settings sheet: "Вид окна" (the five areas' look with a preview) and "Столбцы"
// (the calculator tables' column sets).
constexpr int IDD_OPTCALC_SETTINGS_WINDOW = 500;
constexpr int IDD_OPTCALC_SETTINGS_COLUMNS = 501;
constexpr int IDC_OPTCALC_NAME = 1537;
constexpr int IDC_OPTCALC_NAME_LABEL = 2150;
constexpr int IDC_OPTCALC_AREA = 1654;
constexpr int IDC_OPTCALC_TABS = 1418;
constexpr int IDC_OPTCALC_PREVIEW = 1667;
constexpr int IDC_OPTCALC_HIDE = 1661;
constexpr int IDC_OPTCALC_GRID = 1660;
constexpr int IDC_OPTCALC_BACKGROUND = 1437;
constexpr int IDC_OPTCALC_HGRID = 1441;
constexpr int IDC_OPTCALC_VGRID = 1440;
constexpr int IDC_OPTCALC_RISE = 1671;
constexpr int IDC_OPTCALC_RISE_COLOR = 1438;
constexpr int IDC_OPTCALC_RISE_FONT = 1651;
constexpr int IDC_OPTCALC_FALL = 1672;
constexpr int IDC_OPTCALC_FALL_COLOR = 1443;
constexpr int IDC_OPTCALC_FALL_FONT = 1652;
constexpr int IDC_OPTCALC_UNCHANGED = 1673;
constexpr int IDC_OPTCALC_UNCHANGED_COLOR = 1442;
constexpr int IDC_OPTCALC_UNCHANGED_FONT = 1653;
constexpr int IDC_OPTCALC_HEADER_COLOR = 1643;
constexpr int IDC_OPTCALC_SUBHEADER_COLOR = 1644;
constexpr int IDC_OPTCALC_HEADER_FONT = 1645;
constexpr int IDC_OPTCALC_GROUP_COLOR = 1646;
constexpr int IDC_OPTCALC_ROW_COLOR = 1543;
constexpr int IDC_OPTCALC_ROW_FONT = 1648;
constexpr int IDC_OPTCALC_EVEN = 1659;
constexpr int IDC_OPTCALC_EVEN_COLOR = 1649;
constexpr int IDC_OPTCALC_EVEN_FONT = 1451;
constexpr int IDC_OPTCALC_TABLE = 1612;
constexpr int IDC_OPTCALC_COLUMNS = 1002;
constexpr int IDC_OPTCALC_UP = 1021;
constexpr int IDC_OPTCALC_DOWN = 1022;

// "Новая динамическая заявка" and its two pages, by volatility and by position.
constexpr int IDD_DYNAMIC_ORDER = 699;
constexpr int IDD_DYNAMIC_ORDER_VOLTY = 700;
constexpr int IDD_DYNAMIC_ORDER_BYPOS = 701;
constexpr int IDC_DYNAMIC_ACCOUNT = 1003;
constexpr int IDC_DYNAMIC_TABS = 1418;
constexpr int IDC_DYNAMIC_VOLATILITY = 2112;
constexpr int IDC_DYNAMIC_QUANTITY = 1018;
constexpr int IDC_DYNAMIC_TOLERANCE = 1019;
constexpr int IDC_DYNAMIC_BUY = 1021;
constexpr int IDC_DYNAMIC_SELL = 1075;
constexpr int IDC_DYNAMIC_INSTRUMENT_BOX = 1468;
constexpr int IDC_DYNAMIC_POSITION = 1679;
constexpr int IDC_DYNAMIC_TARGET = 1055;
constexpr int IDC_DYNAMIC_GREEK = 2108;
constexpr int IDC_DYNAMIC_DRIFT_TYPE = 2109;
constexpr int IDC_DYNAMIC_DRIFT = 2110;

// The 3-D option graph: its menu (the settings and a refresh the window leaves out; the desk popup's
// title is the desk's) and its look page "Вид окна" with the library's preview surface.
constexpr int IDR_OPTGRAPH3D_MENU = 515;
constexpr UINT ID_OPTGRAPH3D_SETTINGS = 33102;
constexpr UINT ID_OPTGRAPH3D_REFRESH = 33101;
constexpr int IDD_GRAPH3D_SETTINGS = 539;
constexpr int IDC_G3D_NAME = 1537;
constexpr int IDC_G3D_PREVIEW = 1540;
constexpr int IDC_G3D_BACKGROUND = 1721;
constexpr int IDC_G3D_GRADIENT = 1695;
constexpr int IDC_G3D_GRADIENT_COLOR = 1722;
constexpr int IDC_G3D_AXES = 1723;
constexpr int IDC_G3D_SECTIONS = 1724;
constexpr int IDC_G3D_GRID = 1725;
constexpr int IDC_G3D_FONT_SAMPLE = 1727;
constexpr int IDC_G3D_FONT = 1547;
