#pragma once
// Identifiers of the trading connectors' windows: the own-server connector's settings (672,
// "Tessamar"), the order confirmation (689, "Подтверждение"), and the texts of the order
// confirmations and of the trade settings page's cursor order.

#include "platform/kernel/Types.h"

constexpr int IDD_QV_CONNECTOR_SETTINGS = 672;
constexpr int IDC_QV_LOGIN = 1205;
constexpr int IDC_QV_PASSWORD = 1206;
constexpr int IDC_QV_HOST = 1207;
constexpr int IDC_QV_PORT = 1208;
constexpr int IDC_QV_STRATEGY = 1995;
constexpr int IDC_QV_SEND_ALL_DEALS = 1996;
constexpr int IDC_QV_LOAD_DEALS = 2182;

constexpr int IDD_ORDER_CONFIRM = 689;
constexpr int IDC_ORDER_CONFIRM_TEXT = 1192;

constexpr UINT IDS_CONFIRM_USE_MARGIN = 153;  // "Использовать маржинальный кредит"
constexpr UINT IDS_CONFIRM_YES = 154;         // "Да"
constexpr UINT IDS_CONFIRM_CONDITION = 156;    // "Условие исполнения"
constexpr UINT IDS_CONFIRM_NO_CROSS = 157;     // "Запрет по разным"
constexpr UINT IDS_CONFIRM_HIDDEN = 158;       // "Спрятано лотов"
constexpr UINT IDS_CONFIRM_VALID_UNTIL = 159;  // "Действительно до"
constexpr UINT IDS_CONFIRM_CODE = 160;         // "Код"
constexpr UINT IDS_CONFIRM_STRATEGY_ORDER = 172;
constexpr UINT IDS_CONFIRM_SEND_QUESTION = 173;
constexpr UINT IDS_QV_LOAD_DEALS_TIP = 232;
constexpr UINT IDS_CONFIRM_WARNING = 265;  // "Предупреждение о заявке"
constexpr UINT IDS_CONFIRM_LOT = 266;
constexpr UINT IDS_CONFIRM_QUESTION = 40141;
constexpr UINT IDS_CONFIRM_MARKET = 40142;
constexpr UINT IDS_CONFIRM_CLIENT = 40143;
constexpr UINT IDS_CONFIRM_ACCOUNT = 40144;
constexpr UINT IDS_CONFIRM_INSTRUMENT = 40145;
constexpr UINT IDS_CONFIRM_QUANTITY = 40146;
constexpr UINT IDS_PRICE_CAPTION = 40147;
constexpr UINT IDS_CONFIRM_COUNTER = 40149;
constexpr UINT IDS_CONFIRM_AT_MARKET = 40152;
constexpr UINT IDS_CONFIRM_COMMENT = 40155;
constexpr UINT IDS_CONFIRM_TO_SYSTEM = 40158;
constexpr UINT IDS_CONFIRM_TO_TRADER = 40159;
constexpr UINT IDS_CONFIRM_NO = 40257;
constexpr UINT IDS_CONFIRM_BUY = 40261;
constexpr UINT IDS_CONFIRM_SELL = 40262;
constexpr UINT IDS_CONFIRM_DIRECTION = 40288;
constexpr UINT IDS_CONFIRM_QUEUE = 40323;
constexpr UINT IDS_CONFIRM_IMMEDIATE = 40324;
constexpr UINT IDS_CONFIRM_CANCEL_REST = 40325;
constexpr UINT IDS_CONFIRM_DESTINATION = 40618;
constexpr UINT IDS_NO_ACCOUNT_ON_BOARD = 40310;

// The cursor order of the order ticket.
constexpr UINT IDS_CURSOR_QUANTITY = 40260;
constexpr UINT IDS_CURSOR_USER = 40263;
constexpr UINT IDS_CURSOR_ORDER_TYPE = 40264;
constexpr UINT IDS_CURSOR_MARGIN = 40265;

// The QUIK connector's settings (649, "Настройки коннектора QUIK").
constexpr int IDD_QUIK_CONNECTOR_SETTINGS = 649;
constexpr int IDC_QUIK_DIR = 2042;
constexpr int IDC_QUIK_BROWSE = 1988;
constexpr int IDC_QUIK_CODE = 2043;
constexpr int IDC_QUIK_CODE_LIST = 2095;
constexpr int IDC_QUIK_ACCOUNT = 2045;
constexpr int IDC_QUIK_SEND_ALL = 2046;
constexpr int IDC_QUIK_STRATEGY = 2047;
constexpr int IDC_QUIK_LOAD_DEALS = 2182;
constexpr int IDC_QUIK_ACC_F = 1989;
constexpr int IDC_QUIK_ACC_F_LIST = 2097;
constexpr int IDC_QUIK_SEND_ALL_F = 2048;
constexpr int IDC_QUIK_STRATEGY_F = 2049;
constexpr int IDC_QUIK_LOAD_DEALS_F = 2183;
constexpr int IDC_QUIK_SHORTNAME_F = 2050;
constexpr int IDC_QUIK_CODE_BEX = 1991;
constexpr int IDC_QUIK_CODE_BEX_LIST = 2098;
constexpr int IDC_QUIK_ACC_BEX = 1990;
constexpr int IDC_QUIK_SEND_ALL_BEX = 2051;
constexpr int IDC_QUIK_STRATEGY_BEX = 2052;
constexpr int IDC_QUIK_LOAD_DEALS_BEX = 2184;
constexpr int IDC_QUIK_DEMO_CLASS = 2044;

// The ZeredI connector's settings (682, "Настройки коннектора ZeredI").
constexpr int IDD_ZEREDI_CONNECTOR_SETTINGS = 682;
constexpr int IDC_ZEREDI_STOCK_GROUP = 2002;
constexpr int IDC_ZEREDI_STRATEGY = 2014;
constexpr int IDC_ZEREDI_SEND_ALL = 2016;
constexpr int IDC_ZEREDI_LOAD_DEALS = 2182;
constexpr int IDC_ZEREDI_FUTURES_GROUP = 2001;
constexpr int IDC_ZEREDI_STRATEGY_F = 2015;
constexpr int IDC_ZEREDI_SEND_ALL_F = 2017;
constexpr int IDC_ZEREDI_LOAD_DEALS_F = 2183;

// The Brevant connector's settings (660, "Brevant"): a stock-market block above a futures-market one.
constexpr int IDD_BREVANT_CONNECTOR_SETTINGS = 660;
constexpr int IDC_BREVANT_STOCK_GROUP = 2002;
constexpr int IDC_BREVANT_LOGIN = 1205;
constexpr int IDC_BREVANT_PASSWORD = 1206;
constexpr int IDC_BREVANT_HOST = 1207;
constexpr int IDC_BREVANT_PORT = 1208;
constexpr int IDC_BREVANT_SEND_ALL = 1209;
constexpr int IDC_BREVANT_STRATEGY = 1210;
constexpr int IDC_BREVANT_LOAD_DEALS = 2182;
constexpr int IDC_BREVANT_FUTURES_GROUP = 2001;
constexpr int IDC_BREVANT_LOGIN_F = 1211;
constexpr int IDC_BREVANT_PASSWORD_F = 1212;
constexpr int IDC_BREVANT_HOST_F = 1213;
constexpr int IDC_BREVANT_PORT_F = 1214;
constexpr int IDC_BREVANT_SEND_ALL_F = 1215;
constexpr int IDC_BREVANT_STRATEGY_F = 1216;
constexpr int IDC_BREVANT_LOAD_DEALS_F = 2183;
// Hidden and disabled; never read.
constexpr int IDC_BREVANT_UNUSED = 1217;

// The Transaq XML connector's settings (635, "Transaq TXML") and password change (686).
constexpr int IDD_TXML_CONNECTOR_SETTINGS = 635;
constexpr int IDC_TXML_LOGIN = 1944;
constexpr int IDC_TXML_PASSWORD = 1945;
constexpr int IDC_TXML_HOST = 1946;
constexpr int IDC_TXML_PORT = 1947;
constexpr int IDC_TXML_ACCOUNTS_LINK = 2014;
constexpr int IDC_TXML_CHANGE_PASSWORD = 2023;
constexpr int IDC_TXML_STOCK_GROUP = 2019;
constexpr int IDC_TXML_ACCOUNT = 2017;
constexpr int IDC_TXML_SEND_ALL = 1209;
constexpr int IDC_TXML_STRATEGY = 1210;
constexpr int IDC_TXML_STRATEGY_LABEL = 1418;
constexpr int IDC_TXML_LOAD_DEALS = 2182;
constexpr int IDC_TXML_FUTURES_GROUP = 2020;
constexpr int IDC_TXML_ACCOUNT_F = 2018;
constexpr int IDC_TXML_SEND_ALL_F = 2021;
constexpr int IDC_TXML_STRATEGY_F = 2022;
constexpr int IDC_TXML_STRATEGY_F_LABEL = 1430;
constexpr int IDC_TXML_LOAD_DEALS_F = 2183;
constexpr int IDC_TXML_BEX_GROUP = 2025;
constexpr int IDC_TXML_ACCOUNT_BEX = 2121;
constexpr int IDC_TXML_SEND_ALL_BEX = 2026;
constexpr int IDC_TXML_STRATEGY_BEX = 2027;
constexpr int IDC_TXML_STRATEGY_BEX_LABEL = 1431;
constexpr int IDC_TXML_LOAD_DEALS_BEX = 2184;

constexpr int IDD_TXML_PASSWORD = 686;
constexpr int IDC_TXML_OLD_PASSWORD = 1202;
constexpr int IDC_TXML_NEW_PASSWORD = 1203;
constexpr int IDC_TXML_REPEAT_PASSWORD = 1204;

constexpr UINT IDS_TXML_WRONG_DATA = 169;
constexpr UINT IDS_TXML_OLDER_LIBRARY = 170;
constexpr UINT IDS_TXML_MISSING_LIBRARY = 264;
