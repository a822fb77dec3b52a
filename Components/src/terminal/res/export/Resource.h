/*
 * Names the numbers by which dialog templates and dialog code refer to the same dialogs, controls
 * and texts. A control id has to be unique just within its own dialog, and many numbers repeat
 * between dialogs: 1364 is the workbook field in one and the exported tree in another. Code must
 * therefore look a control up in the right dialog, and a number alone does not identify it. Some
 * controls are deliberately common to two dialogs, so a new id has to be checked against each
 * template that uses the group.
 */
#pragma once
// Identifiers of the live exports' settings dialogs.

// "Параметры экспорта в Excel"
constexpr int IDD_EXCEL_EXPORT_SETTINGS = 343;
// The switch of the Excel dialog alone; the workbook, sheet, row, column and browse ids below also
// appear in the KVP template.
constexpr int IDC_EXPORT_ON = 1363;
constexpr int IDC_EXPORT_WORKBOOK = 1364;
constexpr int IDC_EXPORT_SHEET = 1365;
constexpr int IDC_EXPORT_ROW = 1366;
constexpr int IDC_EXPORT_COLUMN = 1367;
constexpr int IDC_EXPORT_TITLES = 1368;
constexpr int IDC_EXPORT_BROWSE = 1369;
constexpr int IDC_EXPORT_WORKBOOK_LABEL = 2140;
constexpr int IDC_EXPORT_SHEET_LABEL = 2141;
constexpr int IDC_EXPORT_ROW_LABEL = 2142;
constexpr int IDC_EXPORT_COLUMN_LABEL = 2143;

// "Экспорт КВП в Excel"
constexpr int IDD_KVP_EXPORT_SETTINGS = 601;
constexpr int IDC_KVP_EXPORT_ON = 1851;
constexpr int IDC_KVP_SPACING = 1850;
constexpr int IDC_KVP_AVAILABLE = 1450;
constexpr int IDC_KVP_EXPORTED = 1634;
constexpr int IDC_KVP_ADD = 1848;
constexpr int IDC_KVP_REMOVE = 1849;
// The KVP labels start at 2144 because that dialog also contains the shared labels 2140 to 2143.
constexpr int IDC_KVP_GROUP = 2144;
constexpr int IDC_KVP_SPACING_LABEL = 2145;
constexpr int IDC_KVP_AVAILABLE_LABEL = 2146;
constexpr int IDC_KVP_EXPORTED_LABEL = 2147;

// "Импорт заявок"
constexpr int IDD_IMPORT_ORDERS = 307;
// This id and the next are used by the order import and by the export entry dialog, so neither
// number may be given to another control in either of them.
constexpr int IDC_DB_CONNECTION = 1231;
constexpr int IDC_DB_CHOOSE = 1228;
constexpr int IDC_IMPORT_TABLE = 1225;
constexpr int IDC_IMPORT_INTERVAL = 1302;
constexpr int IDC_IMPORT_ENABLE = 1303;
constexpr int IDC_IMPORT_ONCE = 1304;
constexpr int IDC_IMPORT_CONNECTION_LABEL = 2138;
constexpr int IDC_IMPORT_INTERVAL_LABEL = 2139;
constexpr int IDC_IMPORT_TABLE_LABEL = 2140;
constexpr int IDC_IMPORT_ALLOWED_LABEL = 2141;
// An edit field despite its place among the label numbers; 2142 to 2144 are not used in this
// dialog.
constexpr int IDC_IMPORT_ALLOWED = 2145;

// "Экспорт во внешнюю базу данных": the list of entries
constexpr int IDD_EXPORT_DB_LIST = 300;
constexpr int IDC_EXPORT_DB_LIST = 1233;
constexpr int IDC_EXPORT_DB_ADD = 1216;
constexpr int IDC_EXPORT_DB_REMOVE = 1217;
// Small numbers are also the standard button ids: 4 equals IDRETRY, so this dialog cannot have a
// standard Retry button too.
constexpr int IDC_EXPORT_DB_EDIT = 4;
constexpr int IDC_EXPORT_DB_START = 1218;
constexpr int IDC_EXPORT_DB_STOP = 1219;
constexpr int IDC_EXPORT_DB_START_ALL = 1220;
constexpr int IDC_EXPORT_DB_STOP_ALL = 1221;

// "Экспорт во внешнюю базу данных": one entry
constexpr int IDD_EXPORT_DB = 299;
constexpr int IDC_EXPORT_DB_GRID = 1000;
constexpr int IDC_EXPORT_DB_NAME = 1202;
constexpr int IDC_EXPORT_DB_SINGLE = 1224;
constexpr int IDC_EXPORT_DB_TYPE = 1230;
constexpr int IDC_EXPORT_DB_TABLE = 1225;
constexpr int IDC_EXPORT_DB_COMPOSITE = 1226;
constexpr int IDC_EXPORT_DB_CHOOSE_COMPOSITE = 1227;
constexpr int IDC_EXPORT_DB_COMPOSITE_NAME = 1232;
constexpr int IDC_EXPORT_DB_OUTPUT = 1229;
constexpr int IDC_EXPORT_DB_SOURCE_GROUP = 2142;
constexpr int IDC_EXPORT_DB_TARGET_GROUP = 2143;
constexpr int IDC_EXPORT_DB_NAME_LABEL = 2144;
constexpr int IDC_EXPORT_DB_TYPE_LABEL = 2138;
constexpr int IDC_EXPORT_DB_TABLE_LABEL = 2139;
constexpr int IDC_EXPORT_DB_CONNECTION_LABEL = 2140;
constexpr int IDC_EXPORT_DB_OUTPUT_LABEL = 2141;

// "Подключение к базе данных": the outside database of an export or of the order import
constexpr int IDD_DB_CONNECTION = 297;
constexpr int IDC_DB_DRIVER = 2150;
constexpr int IDC_DB_DATABASE = 2151;
constexpr int IDC_DB_HOST = 2152;
constexpr int IDC_DB_PORT = 2153;
constexpr int IDC_DB_USER = 2154;
constexpr int IDC_DB_PASSWORD = 2155;
constexpr int IDC_DB_TEST = 2156;
constexpr int IDC_DB_BROWSE = 2157;
constexpr int IDC_DB_DRIVER_LABEL = 2160;
constexpr int IDC_DB_DATABASE_LABEL = 2161;
constexpr int IDC_DB_HOST_LABEL = 2162;
constexpr int IDC_DB_PORT_LABEL = 2163;
constexpr int IDC_DB_USER_LABEL = 2164;
constexpr int IDC_DB_PASSWORD_LABEL = 2165;

// "Экспорт в программу ТА"
constexpr int IDD_EXPORT_TA = 351;
constexpr int IDC_TA_EXPORTED = 1364;
constexpr int IDC_TA_AVAILABLE = 1365;
// Equals IDABORT, as 4 below equals IDRETRY; IDOK and IDCANCEL, which this dialog does contain,
// are 1 and 2.
constexpr int IDC_TA_ADD = 3;
constexpr int IDC_TA_REMOVE = 4;
constexpr int IDC_TA_BID_ASK = 1366;
constexpr int IDC_TA_HISTORY = 1368;
constexpr int IDC_TA_SEND_AGAIN = 1624;
constexpr int IDC_TA_FAST = 1870;
constexpr int IDC_TA_EXPORTED_LABEL = 2138;
constexpr int IDC_TA_AVAILABLE_LABEL = 2139;
constexpr int IDC_TA_HELP_FIRST = 2140;
constexpr int IDC_TA_HELP_SECOND = 2141;
// The main window's answers to the export command while the export cannot run.
constexpr unsigned IDS_EXPORT_TA_CAPTION = 233;
constexpr unsigned IDS_EXPORT_TA_NO_LIBRARY = 234;
constexpr unsigned IDS_EXPORT_TA_NO_STUB = 235;
