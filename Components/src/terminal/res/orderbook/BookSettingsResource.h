#pragma once
// Identifiers of the extended order book's settings sheet: its four pages, their controls and texts.

#include "platform/kernel/Types.h"

constexpr UINT IDD_OBEX_COLORS = 529;
constexpr UINT IDD_OBEX_VIEW = 530;
constexpr UINT IDD_OBEX_PANELS = 531;
constexpr UINT IDD_OBEX_TRADE = 618;

// Every page: the template name.
constexpr int IDC_OBEX_NAME = 1537;
constexpr int IDC_OBEX_NAME_LABEL = 2105;

// The colour page.
constexpr int IDC_OBEX_BG = 1437;
constexpr int IDC_OBEX_GRID = 1574;
constexpr int IDC_OBEX_HGRID = 1441;
constexpr int IDC_OBEX_VGRID = 1440;
constexpr int IDC_OBEX_HDR = 1448;
constexpr int IDC_OBEX_HDR_FONT = 1571;
constexpr int IDC_OBEX_ROW = 1572;
constexpr int IDC_OBEX_ROW_FONT = 1449;
constexpr int IDC_OBEX_PBUY = 1579;
constexpr int IDC_OBEX_PBUY_FONT = 1573;
constexpr int IDC_OBEX_PSELL = 1589;
constexpr int IDC_OBEX_PSELL_FONT = 1588;
constexpr int IDC_OBEX_OUTSIDE = 1580;
constexpr int IDC_OBEX_OUTSIDE_FONT = 1577;
constexpr int IDC_OBEX_SHOWLAST = 1674;
constexpr int IDC_OBEX_LAST = 1581;
constexpr int IDC_OBEX_LAST_FONT = 1578;
constexpr int IDC_OBEX_GRADIENT = 1818;
constexpr int IDC_OBEX_GRADIENT_COLOR = 1439;
constexpr int IDC_OBEX_BUYVOL = 1585;
constexpr int IDC_OBEX_BUYVOL_FONT = 1584;
constexpr int IDC_OBEX_SELLVOL = 1587;
constexpr int IDC_OBEX_SELLVOL_FONT = 1586;
constexpr int IDC_OBEX_OWN = 1819;
constexpr int IDC_OBEX_OWN_COLOR = 1583;
constexpr int IDC_OBEX_OWN_FONT = 1823;
constexpr int IDC_OBEX_SAMPLE = 1613;
// The side labels of the price and volume groups.
constexpr int IDC_OBEX_PBUY_LABEL = 1177;
constexpr int IDC_OBEX_PSELL_LABEL = 1178;
constexpr int IDC_OBEX_BUYVOL_LABEL = 2103;
constexpr int IDC_OBEX_SELLVOL_LABEL = 2104;

// The view and columns page.
constexpr int IDC_OBEX_DIAGONAL = 1717;
constexpr int IDC_OBEX_VERTICAL = 1718;
constexpr int IDC_OBEX_HORIZONTAL = 1719;
constexpr int IDC_OBEX_COLUMNS = 1720;
constexpr int IDC_OBEX_HIDEROWS = 1721;
constexpr int IDC_OBEX_INCREASING = 1723;
constexpr int IDC_OBEX_DECREASING = 1724;
constexpr int IDC_OBEX_OPPOSITE = 1725;
constexpr int IDC_OBEX_BYBOOK = 1726;
constexpr int IDC_OBEX_ONECLICK = 1727;
constexpr int IDC_OBEX_CENTER = 1728;
constexpr int IDC_OBEX_ROWS = 1920;
constexpr int IDC_OBEX_UP = 1021;
constexpr int IDC_OBEX_DOWN = 1022;

// The panels page.
constexpr int IDC_OBEX_P_LASTPRICE = 1722;
constexpr int IDC_OBEX_P_POSITION = 1723;
constexpr int IDC_OBEX_P_COMMAND = 1205;
constexpr int IDC_OBEX_P_USERS = 1921;
constexpr int IDC_OBEX_P_BYMARKET = 1724;
constexpr int IDC_OBEX_P_CANCEL = 1725;
constexpr int IDC_OBEX_P_BIDASK = 1208;
constexpr int IDC_OBEX_P_STAIRS = 1209;
constexpr int IDC_OBEX_P_MOVE = 1210;
constexpr int IDC_OBEX_P_FAST = 1965;
constexpr int IDC_OBEX_P_FONT = 1547;

// The trade parameters page.
constexpr int IDC_OBEX_LO_ACTIVE = 1876;
constexpr int IDC_OBEX_PO_ACTIVE = 1877;
constexpr int IDC_OBEX_SOURCE = 1015;
constexpr int IDC_OBEX_LO_PERCENT = 1878;
constexpr int IDC_OBEX_LO_POINTS = 1428;
constexpr int IDC_OBEX_LO_VALUE = 1879;
constexpr int IDC_OBEX_LO_SPIN = 1552;
constexpr int IDC_OBEX_PO_PERCENT = 1880;
constexpr int IDC_OBEX_PO_POINTS = 1881;
constexpr int IDC_OBEX_PO_VALUE = 1882;
constexpr int IDC_OBEX_PO_SPIN = 1883;
constexpr int IDC_OBEX_PO_DAYS = 1884;

// Texts.
constexpr UINT IDS_OBEX_NEW_TEMPLATE = 205;
constexpr UINT IDS_OBEX_NUMBER = 229;
constexpr UINT IDS_OBEX_SELL = 236;
constexpr UINT IDS_OBEX_BUY = 238;
constexpr UINT IDS_OBEX_SPAN_TOO_WIDE = 251;
constexpr UINT IDS_OBEX_ERROR = 40001;
constexpr UINT IDS_OBEX_ATTENTION = 40015;  // "Внимание"
constexpr UINT IDS_OBEX_ENTER_NAME = 40016;
constexpr UINT IDS_OBEX_NAME_TAKEN = 40017;
constexpr UINT IDS_OBEX_SETTINGS = 40237;  // "Настройки окна"
constexpr UINT IDS_OBEX_WARNING = 40275;   // "Внимание!"
constexpr UINT IDS_OBEX_OUT_OF_RANGE = 40977;
constexpr UINT IDS_OBEX_EDIT_TEMPLATE = 40978;
constexpr UINT IDS_OBEX_ROWS_TIP = 40979;
