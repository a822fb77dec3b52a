#pragma once
// Which quote fields a chart series may draw in which style, and which data source suits which
// style. All tests are case-sensitive substring tests on the series' keys.

// Chart styles as the chart code numbers them.
enum EChartStyle : int {
    kChartPoints = 1,
    kChartLine = 2,
    kChartBars = 3,
    kChartCandles = 4,
    kChartColumn = 5
};

// One value per interval (volumes, sizes, trend): points, line and column only.
bool IsLineOnlyField(const char* key);
// Open interest: points and line only.
bool IsOpenInterestField(const char* key);
bool IsChartTypeAllowedForSource(const char* source, int style);
