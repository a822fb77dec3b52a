#pragma once
// Identifiers of the live export's settings dialog.

// "Параметры экспорта в Excel"
constexpr int IDD_EXCEL_EXPORT_SETTINGS = 343;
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
