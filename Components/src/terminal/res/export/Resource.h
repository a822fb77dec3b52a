#pragma once
// Identifiers of the live exports' settings dialogs.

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

// "Экспорт КВП в Excel"
constexpr int IDD_KVP_EXPORT_SETTINGS = 601;
constexpr int IDC_KVP_EXPORT_ON = 1851;
constexpr int IDC_KVP_SPACING = 1850;
constexpr int IDC_KVP_AVAILABLE = 1450;
constexpr int IDC_KVP_EXPORTED = 1634;
constexpr int IDC_KVP_ADD = 1848;
constexpr int IDC_KVP_REMOVE = 1849;
constexpr int IDC_KVP_GROUP = 2144;
constexpr int IDC_KVP_SPACING_LABEL = 2145;
constexpr int IDC_KVP_AVAILABLE_LABEL = 2146;
constexpr int IDC_KVP_EXPORTED_LABEL = 2147;
