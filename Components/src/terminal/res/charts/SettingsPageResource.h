#pragma once
// The chart settings sheet's pages: the trade information, the look and the series.

constexpr unsigned IDD_GRAPH_SETTINGS_TRADEINFO = 560;
constexpr int IDC_GSTI_NAME_LABEL = 1464;
constexpr int IDC_GSTI_NAME = 1537;
// The eight switches, in the order of the chart's trade-info flags: the previous close, the
// weighted average price, orders, take-profits, stop-losses, alerts, own deals, trading.
constexpr int IDC_GSTI_FIRST_FLAG = 1768;
constexpr int kTradeInfoFlagCount = 8;

namespace res::charts {
void RegisterSettingsPages();
}  // namespace res::charts

// The chart look page, "Настройки окна".
constexpr unsigned IDD_GRAPH_SETTINGS_WINDOW = 382;
constexpr int IDC_GSW_NAME_LABEL = 1538;
constexpr int IDC_GSW_NAME = 1537;
constexpr int IDC_GSW_PREVIEW_GROUP = 2151;
constexpr int IDC_GSW_PREVIEW = 1540;
constexpr int IDC_GSW_HEADERS = 1879;
constexpr int IDC_GSW_HEADER_FONT = 1450;
constexpr int IDC_GSW_LEGENDS = 1878;
constexpr int IDC_GSW_LEGEND_FONT = 1449;
constexpr int IDC_GSW_TEXT_FONT = 1447;
constexpr int IDC_GSW_BACKGROUND = 1437;
constexpr int IDC_GSW_GRADIENT_ON = 1817;
constexpr int IDC_GSW_GRADIENT = 1439;
constexpr int IDC_GSW_SURROUND = 1438;
constexpr int IDC_GSW_HGRID_STYLE = 1442;
constexpr int IDC_GSW_HGRID = 1441;
constexpr int IDC_GSW_VGRID_STYLE = 1445;
constexpr int IDC_GSW_VGRID = 1440;
constexpr int IDC_GSW_HAXIS = 1443;
constexpr int IDC_GSW_VAXIS = 1444;
constexpr int IDC_GSW_LAST_ON_AXES = 1446;
constexpr int IDC_GSW_LAST_IN_HEADER = 1427;
constexpr int IDC_GSW_TOOLS = 1448;

// The chart settings sheet's series page, "Графики": the template's default period and depth and the
// look of each series field.
constexpr unsigned IDD_GRAPH_SETTINGS_GRAPH = 402;
constexpr int IDC_GSG_NAME_LABEL = 1538;
constexpr int IDC_GSG_NAME = 1537;
constexpr int IDC_GSG_PREVIEW = 1540;
constexpr int IDC_GSG_GRID = 1002;
constexpr int IDC_GSG_DEPTH_GROUP = 2139;
constexpr int IDC_GSG_INTERVAL_LABEL = 2138;
constexpr int IDC_GSG_INTERVAL = 1045;
constexpr int IDC_GSG_PERIOD = 1052;
constexpr int IDC_GSG_DEPTH_LABEL = 2140;
constexpr int IDC_GSG_DEPTH = 1060;
constexpr int IDC_GSG_ALL_FIELDS = 1434;
