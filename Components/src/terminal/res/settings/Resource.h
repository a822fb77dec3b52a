#pragma once
// Identifiers of the settings sheet "Настройки": its pages in the normal (tall) and compact (wide and
// low) sets, the extension ports dialog and their texts. The pages are separate dialogs, so one number
// may name different controls on two pages.

#include "platform/kernel/Types.h"

// The pages, normal set / compact set.
constexpr int IDD_SETTINGS_SERVERS = 312;
constexpr int IDD_SETTINGS_SERVERS_COMPACT = 664;
constexpr int IDD_SETTINGS_ALARM = 302;
constexpr int IDD_SETTINGS_ALARM_COMPACT = 667;
constexpr int IDD_SETTINGS_GENERAL = 228;
constexpr int IDD_SETTINGS_GENERAL_COMPACT = 665;
constexpr int IDD_SETTINGS_WARNING = 303;
constexpr int IDD_SETTINGS_WARNING_COMPACT = 666;
constexpr int IDD_SETTINGS_PLUGINS = 748;
constexpr int IDD_SETTINGS_TRADE = 561;
constexpr int IDD_SETTINGS_TRADE_COMPACT = 669;

// "Торговля": the defaults of new orders, the order window, the portfolio valuation, the connector.
constexpr int IDC_TRADE_USE_MARKET = 1774;
constexpr int IDC_TRADE_MARKET = 10000;
constexpr int IDC_TRADE_USE_CLIENT = 1531;
constexpr int IDC_TRADE_CLIENT = 1465;
constexpr int IDC_TRADE_USE_ACCOUNT = 1775;
constexpr int IDC_TRADE_ACCOUNT = 1003;
constexpr int IDC_TRADE_CURSOR_ORDER = 1233;
constexpr int IDC_TRADE_UP = 1021;
constexpr int IDC_TRADE_DOWN = 1022;
constexpr int IDC_TRADE_BUY_ON_TOP = 187;
constexpr int IDC_TRADE_SELL_ON_TOP = 1427;
constexpr int IDC_TRADE_USE_PORTFOLIO = 1071;
constexpr int IDC_TRADE_PERIOD = 1412;
constexpr int IDC_TRADE_CONNECTOR_ON = 1203;
constexpr int IDC_TRADE_CONNECTOR = 1994;
constexpr int IDC_TRADE_CONNECTOR_SETTINGS = 1398;
constexpr int IDC_TRADE_CONNECTOR_GROUP = 1430;
constexpr int IDC_TRADE_CONNECTOR_LABEL = 1951;

// "Соединение": the server, the proxy and the security groups.
constexpr int IDC_SRV_ADDRESS_LABEL = 1387;
constexpr int IDC_SRV_ADDRESSES = 1361;
constexpr int IDC_SRV_ADD = 1216;
constexpr int IDC_SRV_EDIT = 4;
constexpr int IDC_SRV_DELETE = 1217;
constexpr int IDC_SRV_AUTO_CONNECT = 1001;
constexpr int IDC_SRV_PERIOD = 1321;
constexpr int IDC_SRV_GO_THROUGH = 1002;
constexpr int IDC_SRV_USER_LABEL = 1182;
constexpr int IDC_SRV_USER = 1323;
constexpr int IDC_SRV_PASSWORD_LABEL = 1386;
constexpr int IDC_SRV_PASSWORD = 1005;
constexpr int IDC_SRV_SAVE_PASSWORD = 1008;
constexpr int IDC_SRV_SYSTEM_LABEL = 2140;
constexpr int IDC_SRV_SYSTEM = 1135;
constexpr int IDC_SRV_ACTIVE = 1303;
constexpr int IDC_PROXY_TYPE_LABEL = 1369;
constexpr int IDC_PROXY_TYPE = 1025;
constexpr int IDC_PROXY_ADDRESS_LABEL = 1370;
constexpr int IDC_PROXY_ADDRESS = 1006;
constexpr int IDC_PROXY_PORT_LABEL = 1371;
constexpr int IDC_PROXY_PORT = 1007;
constexpr int IDC_PROXY_AUTH = 1024;
constexpr int IDC_PROXY_USER_LABEL = 1056;
constexpr int IDC_PROXY_USER = 1035;
constexpr int IDC_PROXY_PASSWORD_LABEL = 1372;
constexpr int IDC_PROXY_PASSWORD = 1009;
constexpr int IDC_SEC_TYPE_LABEL = 1304;
constexpr int IDC_SEC_TYPE = 1034;
constexpr int IDC_SEC_BASE_LABEL = 1066;
constexpr int IDC_SEC_BASE = 1067;
constexpr int IDC_SEC_PRIVATE_LABEL = 1064;
constexpr int IDC_SEC_PRIVATE = 1062;
constexpr int IDC_SEC_PUBLIC_LABEL = 1065;
constexpr int IDC_SEC_PUBLIC = 1063;
constexpr int IDC_SEC_BROWSE_BASE = 1338;
constexpr int IDC_SEC_CHOOSE_PRIVATE = 1339;
constexpr int IDC_SEC_CHOOSE_PUBLIC = 1061;
constexpr int IDC_SEC_CONFIGURE = 1340;
constexpr int IDC_SEC_USE_SSL = 1026;

// "Звук": a mode list and a "..." button per event (the tables of the page give the numbers).
constexpr int IDC_ALARM_HEADING = 1911;

// "Общие"
constexpr int IDC_GEN_CONFIG_AUTO_OPEN = 1068;
constexpr int IDC_GEN_CONFIG_AUTO_SAVE = 1069;
constexpr int IDC_GEN_NEWS_SINGLE = 1070;
constexpr int IDC_GEN_ERROR_NOT_SHOW = 1073;
constexpr int IDC_GEN_ADMIN_VIEW = 1556;
constexpr int IDC_GEN_FLIP_TO_TRAY = 1557;
constexpr int IDC_GEN_DISABLE_TRADE_MENU = 1558;
constexpr int IDC_GEN_STRATEGY_MENU = 1559;
constexpr int IDC_GEN_DISABLE_PREVIEW = 1560;
constexpr int IDC_GEN_JOURNAL = 1561;
constexpr int IDC_GEN_SEND_DUMPS = 2219;
constexpr int IDC_GEN_CACHING = 1986;
constexpr int IDC_GEN_HIDE_SCROLLBAR = 1997;
constexpr int IDC_GEN_UPDATER_SETTINGS = 1448;
constexpr int IDC_GEN_PLUGINS_SETTINGS = 2185;

// "Выбрать звуковой сигнал": the PC speaker or a wave file for one event.
constexpr int IDD_SOUND_SETTINGS = 632;
constexpr int IDC_SOUND_EVENT = 1907;
constexpr int IDC_SOUND_SPEAKER = 1392;
constexpr int IDC_SOUND_FROM_FILE = 1393;
constexpr int IDC_SOUND_FILE = 1431;
constexpr int IDC_SOUND_BROWSE = 1401;

// "Настройки расширений"
constexpr int IDC_PLUGINS_FIRST = 2183;
constexpr int IDC_PLUGINS_LAST = 2184;

// Texts
constexpr UINT IDS_SETTINGS_SHEET = 40544;  // "Настройки"
constexpr UINT IDS_SETTINGS_ERROR = 40001;  // "Ошибка", the formula area's text of the same number
constexpr UINT IDS_SETTINGS_ATTENTION = 40015;
constexpr UINT IDS_ALARM_MODE_NONE = 40257;
constexpr UINT IDS_ALARM_MODE_ONCE = 40258;
constexpr UINT IDS_ALARM_MODE_ALWAYS = 40259;
constexpr UINT IDS_SERVERS_NONE_ACTIVE = 48160;
constexpr UINT IDS_TRADE_PERIOD_TOO_SHORT = 40032;
constexpr UINT IDS_TRADE_RECONNECT = 40039;
constexpr UINT IDS_SERVERS_DUPLICATE = 48161;
constexpr UINT IDS_SERVERS_BAD_KEY = 48162;
constexpr UINT IDS_SERVERS_SECURITY = 48163;
constexpr UINT IDS_SERVERS_SECURITY_INIT = 48164;
