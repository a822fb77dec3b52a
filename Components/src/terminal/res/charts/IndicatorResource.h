#pragma once
// Identifiers of the indicator dialogs: the picker that puts an indicator on a chart and the pages of
// the indicator settings sheet (line look, parameters, shifts).

// "Добавление индикатора".
constexpr unsigned IDD_GRAPH_MATH_MODEL = 413;
constexpr int IDC_GMM_TREE = 1450;
constexpr int IDC_GMM_SERIES = 1548;
constexpr int IDC_GMM_NEW_AREA = 1549;
constexpr int IDC_GMM_BY_GROUPS = 1550;
constexpr int IDC_GMM_PARAMETERS = 1551;

// "Параметры": the function's optional inputs, built by the page itself.
constexpr unsigned IDD_MATH_MODEL_PARAMETERS = 414;
// "Настройки": colour, style, width and line type of each of the three lines.
constexpr unsigned IDD_MATH_MODEL_COLOR = 415;
constexpr int IDC_MMC_HEADER1 = 1631;
constexpr int IDC_MMC_HEADER2 = 1632;
constexpr int IDC_MMC_HEADER3 = 1633;
// "Смещение": the shifts along the time and the value axis.
constexpr unsigned IDD_MATH_MODEL_DISPLACEMENT = 416;
constexpr int IDC_MMD_OX = 1553;
constexpr int IDC_MMD_OY = 1554;

constexpr unsigned IDS_MM_BAD_NUMBERS = 40018;
constexpr unsigned IDS_MM_NO_FUNCTION = 40079;
constexpr unsigned IDS_MM_NO_SERIES = 40080;
constexpr unsigned IDS_MM_STYLE_LINE = 40408;
constexpr unsigned IDS_MM_STYLE_POINTS = 40409;
constexpr unsigned IDS_MM_STYLE_HISTOGRAM = 40410;
constexpr unsigned IDS_MM_INPUT_PRICE = 184;

// "Шаг 1. Редактирование стратегии: Индикаторы.": the strategy editor's page of indicators.
constexpr unsigned IDD_STRATEGY_INDICATORS = 603;
constexpr int IDC_SIS_NAME = 1035;
constexpr int IDC_SIS_CATALOGUE = 1450;
constexpr int IDC_SIS_ADD = 1862;
constexpr int IDC_SIS_REMOVE = 1863;
constexpr int IDC_SIS_SELECTED = 1634;
constexpr int IDC_SIS_GROUPS = 1550;
constexpr int IDC_SIS_PARAMETERS = 1861;

constexpr unsigned IDS_SIS_TITLE = 40405;
constexpr unsigned IDS_SIS_SHEET_CAPTION = 40407;
constexpr unsigned IDS_SIS_DUPLICATE = 40094;
constexpr unsigned IDS_SIS_ATTENTION = 40015;
constexpr unsigned IDS_SIS_NO_NAME = 40067;
constexpr unsigned IDS_SIS_EDITING = 40068;
constexpr unsigned IDS_SIS_NO_INDICATORS = 40069;
