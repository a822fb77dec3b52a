#pragma once
// Identifiers of the data request dialogs, the instrument code dialog and the operations archive
// dialog.

#include "platform/kernel/Types.h"

// "Данные по запросу": the saved data requests.
constexpr int IDD_REQUEST_DATA = 373;
constexpr int IDC_REQUEST_LIST = 1407;
constexpr int IDC_REQUEST_LIST_LABEL = 2138;
constexpr int IDC_REQUEST_NEW = 1406;
constexpr int IDC_REQUEST_DELETE = 1217;
constexpr int IDC_REQUEST_CHANGE = 4;
constexpr int IDC_REQUEST_EXPORT = 1409;
constexpr int IDC_REQUEST_CHART = 1410;
constexpr int IDC_REQUEST_CLOSE = 1412;
// The export menu's one item.
constexpr int IDC_REQUEST_EXPORT_FILE = 1225;

// "Получить историю по тикеру": one data request.
constexpr int IDD_REQUEST_DATA_ADD = 374;
constexpr int IDC_REQUEST_MARKET = 10000;
constexpr int IDC_REQUEST_INSTRUMENT = 1053;
constexpr int IDC_REQUEST_KIND = 1411;
constexpr int IDC_REQUEST_DATE_FROM = 1078;
constexpr int IDC_REQUEST_DATE_TO = 1079;
constexpr int IDC_REQUEST_TIME_FROM = 1080;
constexpr int IDC_REQUEST_TIME_TO = 1081;
constexpr int IDC_REQUEST_OPEN_DATE = 1409;
constexpr int IDC_REQUEST_SPECIFY_TIME = 1410;
constexpr int IDC_REQUEST_TIME_GROUP = 2144;

// "Инструмент": an instrument's export code.
constexpr int IDD_RENAME = 352;
constexpr int IDC_RENAME_LABEL = 2138;
constexpr int IDC_RENAME_CODE = 1035;
constexpr int IDC_RENAME_PIECES = 1367;

// "Запрос архива операций".
constexpr int IDD_OWN_OPERATIONS = 375;
constexpr int IDC_OWN_MARKET = 10000;
constexpr int IDC_OWN_KIND = 1411;
constexpr int IDC_OWN_DATE_FROM = 1078;
constexpr int IDC_OWN_DATE_TO = 1079;
constexpr int IDC_OWN_INSTRUMENT = 1053;
constexpr int IDC_OWN_CLIENT = 2129;
constexpr int IDC_OWN_NUMBER = 2125;
constexpr int IDC_OWN_IDENTIFIER = 1307;
constexpr int IDC_OWN_ACCOUNT = 1003;
constexpr int IDC_OWN_GROUP = 2142;

// Texts of the dialogs that no other table holds.
constexpr UINT IDS_REQUEST_KIND_COLUMN = 40375;
constexpr UINT IDS_OWN_PORTFOLIOS = 40490;
constexpr UINT IDS_OWN_ORDER_JOURNAL = 243;
