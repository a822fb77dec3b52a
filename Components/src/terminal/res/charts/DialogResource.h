#pragma once
// Identifiers of the chart dialogs: the series colour dialogs, the drawing look window, the
// market-profile and point-and-figure parameter dialogs and the text label dialog.

// "Цвет": the colours and width of a series of any style but market profile.
constexpr unsigned IDD_GRAPH_COLOR = 398;
constexpr int IDC_GC_GROUP = 1503;
constexpr int IDC_GC_COLOR1 = 1470;
constexpr int IDC_GC_COLOR2 = 1471;
constexpr int IDC_GC_COLOR3 = 1472;
constexpr int IDC_GC_LABEL1 = 1415;
constexpr int IDC_GC_LABEL2 = 1414;
constexpr int IDC_GC_LABEL3 = 1416;
constexpr int IDC_GC_WIDTH_LABEL = 1417;
constexpr int IDC_GC_WIDTH = 1965;

// "Цвет" of a market-profile series.
constexpr unsigned IDD_GRAPH_COLOR_MP = 673;
constexpr int IDC_GCMP_OPEN = 1473;
constexpr int IDC_GCMP_CLOSE = 1999;
constexpr int IDC_GCMP_DRAW_BORDER = 2000;
constexpr int IDC_GCMP_BORDER = 1474;
constexpr int IDC_GCMP_DRAW_AREA = 2003;
constexpr int IDC_GCMP_AREA = 1475;

// "Настройки": the look of one drawing or series draw.
constexpr unsigned IDD_GRAPH_MODEL_SETTINGS = 409;
constexpr int IDC_GMS_LINE_LABEL = 2138;
constexpr int IDC_GMS_LINE_COLOR = 1543;
constexpr int IDC_GMS_WIDTH_LABEL = 2139;
constexpr int IDC_GMS_WIDTH = 1544;
constexpr int IDC_GMS_STYLE_LABEL = 1416;
constexpr int IDC_GMS_STYLE = 1545;
constexpr int IDC_GMS_FILL_LABEL = 2176;
constexpr int IDC_GMS_FILL_COLOR = 2177;
constexpr int IDC_GMS_TRANSPARENCY_LABEL = 2178;
constexpr int IDC_GMS_TRANSPARENCY = 1809;
constexpr int IDC_GMS_LEVELS = 1002;

// "Параметры" of a market-profile series.
constexpr unsigned IDD_GRAPH_MP_PARAMS = 671;
constexpr int IDC_MPP_GROUP = 1992;
constexpr int IDC_MPP_SYMBOL = 1993;

// "Параметры" of a point-and-figure series.
constexpr unsigned IDD_GRAPH_XO_PARAMS = 597;
constexpr int IDC_XOP_FRAME = 1503;
constexpr int IDC_XOP_BOX = 1844;
constexpr int IDC_XOP_BOX_UNIT = 1417;
constexpr int IDC_XOP_REVERSAL = 1006;
constexpr int IDC_XOP_PRICE = 1976;

// "Настройки текста": the text of a label, and in one form its font and colour.
constexpr unsigned IDD_GRAPH_TEXT = 412;
constexpr int IDC_GT_TEXT = 1546;
constexpr int IDC_GT_FONT = 1547;

// Texts of the chart dialogs.
constexpr unsigned IDS_CHART_ERROR = 40001;
constexpr unsigned IDS_CHART_RISE = 40266;
constexpr unsigned IDS_CHART_FALL = 40267;
constexpr unsigned IDS_CHART_LEVEL = 150;
constexpr unsigned IDS_MP_SYMBOL_NOT_POSITIVE = 40081;
constexpr unsigned IDS_MP_GROUP_NOT_POSITIVE = 40082;
constexpr unsigned IDS_XO_BOX_NOT_POSITIVE = 40085;
constexpr unsigned IDS_XO_REVERSAL_NOT_POSITIVE = 40086;

// The series grid of the chart dialog: column headers and the title suffixes of series that are not
// standard for the interval.
constexpr unsigned IDS_COL_FIELD = 40479;
constexpr unsigned IDS_COL_COLOR = 40480;
constexpr unsigned IDS_COL_STYLE = 40481;
constexpr unsigned IDS_COL_AXIS = 40482;
constexpr unsigned IDS_COL_XO = 40483;
constexpr unsigned IDS_COL_MP = 40484;
constexpr unsigned IDS_SUFFIX_QUOTES = 40487;
constexpr unsigned IDS_SUFFIX_TRADES = 40488;
constexpr unsigned IDS_SUFFIX_EQUITY = 40489;

// "Индикаторы", the chart template's indicator page.
constexpr unsigned IDD_GRAPH_SETTINGS_INDICATORS = 499;
constexpr int IDC_GSI_NAME_LABEL = 2138;
constexpr int IDC_GSI_NAME = 1642;
constexpr int IDC_GSI_FRAME = 2139;
constexpr int IDC_GSI_AVAILABLE = 1450;
constexpr int IDC_GSI_USED = 1364;
constexpr int IDC_GSI_ADD = 1638;
constexpr int IDC_GSI_REMOVE = 1639;
constexpr int IDC_GSI_UP = 1640;
constexpr int IDC_GSI_DOWN = 1641;
constexpr int IDC_GSI_PARAMETERS = 1637;
constexpr int IDC_GSI_BY_GROUPS = 1635;

// "Добавление графиков" / "Редактирование графиков": what a chart shows of an instrument.
constexpr unsigned IDD_GRAPH_DIALOG = 346;
constexpr int IDC_GD_AREA = 1043;
constexpr int IDC_GD_MARKET = 10000;
constexpr int IDC_GD_INSTRUMENT = 1053;
constexpr int IDC_GD_INTERVAL = 1045;
constexpr int IDC_GD_MULTIPLIER = 1052;
constexpr int IDC_GD_DEPTH_MODE = 1869;
constexpr int IDC_GD_DATE = 1080;
constexpr int IDC_GD_DEPTH = 1060;
constexpr int IDC_GD_RANGE_MODE = 1427;
constexpr int IDC_GD_DATE_FROM = 1078;
constexpr int IDC_GD_DATE_TO = 1079;
constexpr int IDC_GD_OPEN_DATE = 1409;
constexpr int IDC_GD_USE_TIME = 1410;
constexpr int IDC_GD_TIME_FROM = 1081;
constexpr int IDC_GD_TIME_TO = 1082;
constexpr int IDC_GD_GRID = 1002;
constexpr int IDC_GD_ALL_FIELDS = 1434;
constexpr int IDC_GD_SPLIT = 1435;
constexpr int IDC_GD_NEW_WINDOW = 1436;
// Posted to itself: the run ends once the grid's handler that chose point and figure is over.
constexpr int IDC_GD_END_POINT_FIGURE = 0x7F01;

constexpr unsigned IDS_GD_ADD_CAPTION = 40445;
constexpr unsigned IDS_GD_EDIT_CAPTION = 40446;
constexpr unsigned IDS_GD_NO_SERIES = 40033;
constexpr unsigned IDS_GD_NO_INSTRUMENT = 40078;
constexpr unsigned IDS_GD_BAD_MULTIPLIER = 47446;
constexpr unsigned IDS_GD_TICKS = 40476;
constexpr unsigned IDS_GD_MINUTES = 40477;
constexpr unsigned IDS_GD_DAYS = 40478;
constexpr unsigned IDS_GD_WEEKS = 40621;
constexpr unsigned IDS_GD_MONTHS = 40620;
