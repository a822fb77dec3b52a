#pragma once
// What a chart window shows, zone by zone: the instruments each zone draws, their series and their
// candle interval, and the zone's indicators. Entry i describes zone i of the window's chart. The
// records are plain values; the change flags say what an edit touched and are never saved.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "terminal/charts/Glyph.h"
#include "terminal/charts/MathModelConfig.h"
#include "terminal/charts/ModelDraw.h"

// One series: a chart source key and how it is drawn.
struct SGraphConfigParam {
    std::string key;
    std::string name;
    int style = 0;
    int startstyle = 0;
    COLORREF color1 = 0, color2 = 0, color3 = 0;
    int linewidth = 1;
    int axis = 2;
    int precision = 0;
    bool check = false;
    bool onlycreate = false;
    bool changed = false;
    bool legendvisible = false;
    double boxsize = 0.0;
    int reversal = 0;
    int pricetype = 0;
    COLORREF opencolor = 0, closecolor = 0, bordercolor = 0, valueareacolor = 0;
    bool drawborder = false, drawvaluearea = false;
    int groupsize = 0;
    double symbolsize = 0.0;
};

// Interval kinds of an instrument's candles.
enum EChartInterval {
    kIntervalTicks = 1,
    kIntervalMinutes = 2,
    kIntervalDays = 3,
    kIntervalWeeks = 4,
    kIntervalMonths = 5
};

struct SGraphConfigInstrument {
    std::string seccode;
    std::string name;
    std::string market;
    int intervalType = kIntervalMinutes;
    int intervalPeriod = 1;
    int startIntervalType = kIntervalMinutes;
    int historyDays = 0;
    int from = -1, to = -1;
    int timefrom = 0, timeto = 0, usetime = 0, opendate = 0;
    std::vector<SGraphConfigParam> params;
    bool seriesChanged = false;
    bool intervalChanged = false;

    // The name of the instrument's graph model: market followed directly by the code.
    std::string ModelName() const { return market + seccode; }
};

// An indicator of a zone: its key (32 hexadecimal digits), the instrument and series it is computed on.
struct SGraphConfigMathModel {
    SGraphConfigMathModel() = default;
    explicit SGraphConfigMathModel(const QvGraph::CMathModelConfig& model) : config(model) {}

    std::string key;
    std::string groupkey;
    std::string curvekey;
    bool legendshown = true;
    QvGraph::CMathModelConfig config;
};

// A drawing of a zone as the saved configuration keeps it until the zone's series are there to bind
// it to: the series (or indicator) it was drawn on, its type, look, Fibonacci levels and anchors.
struct SGraphConfigGraphModel {
    std::string curvekey;
    std::string calcfundatakey;
    int graphmodeltype = 0;
    int fiblevels = 0;
    QvGraph::SFontInfo style;
    std::vector<QvGraph::Anchor> values;
};

struct SGraphConfigZone {
    std::string name;
    int servertype = 0;
    std::vector<SGraphConfigInstrument> instruments;
    std::vector<SGraphConfigMathModel> mathmodels;
    std::vector<SGraphConfigGraphModel> graphmodels;
    bool changed = false;
};

using GraphConfig = std::vector<SGraphConfigZone>;

// A new zone of one instrument from one source table (a server table or "S_EQUITY").
struct SNewZoneRequest {
    std::string market;
    std::string name;
    std::string table;
    int field = 0;  // column index in the source table; 0 none
    int server = 0;
    int opendate = 0, usetime = 0, from = -1, to = -1;
    bool pointAndFigure = false;
};

// Equal indicators: function, both shifts, compatibility and the integer after it, input price, value
// axis, parameter values and precision; the look of the lines does not count.
bool IsSameIndicator(const QvGraph::CMathModelConfig& a, const QvGraph::CMathModelConfig& b);

// The first instrument of the first zone that has one. Throws Win32::CException
// ("CGraphWindow::GetGraphPeriod") for a configuration without zones or without instruments.
const SGraphConfigInstrument& GetGraphPeriod(const GraphConfig& config);
// That instrument's period and interval kind; one minute when there is none.
void GetInterval(const GraphConfig& config, int& period, int& type);
