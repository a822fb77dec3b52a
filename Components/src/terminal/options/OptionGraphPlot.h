#pragma once
// What the 2-D option graph window plots and how it builds its seven charts: the curve groups loaded
// from the modelled positions (DIDEDEZ_CALCOPTION), the window's selection and smile switches, the
// look template, and the builders of the P/L, Greek, volatility smile and initial margin charts with
// their working arrays. Each build reads the option calculator's tables anew, computes, and replaces
// its chart as a whole; the window only shows the charts and feeds the selection. Free of Qt; runs on
// the GUI thread. Table-engine exceptions (a column the table lacks) leave a build to the caller.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/options/OptionGraphRecords.h"
#include "terminal/options/OptionGraphTemplate.h"

namespace QvDb2 {
class CTable;
}

namespace QvOptionGraph {
class CGraph;
class ILegendEvents;
}  // namespace QvOptionGraph

// The charts by index, as the window's tabs show them.
enum EOptionGraphChart {
    kChartPL = 0,
    kChartDelta = 1,
    kChartGamma = 2,
    kChartTheta = 3,
    kChartVega = 4,
    kChartSmile = 5,
    kChartMargin = 6,
    kOptionGraphChartCount = 7,
};

// Points of a P/L or Greek curve; the margin curve has five.
inline constexpr int kOptionCurvePoints = 200;
inline constexpr int kMarginCurvePoints = 5;

// The smile's eight value arrays, in this order.
enum ESmileCurve {
    kSmileCallLast,
    kSmilePutLast,
    kSmileCallBid,
    kSmilePutBid,
    kSmileCallAsk,
    kSmilePutAsk,
    kSmileCallForts,
    kSmilePutForts,
    kSmileCurveCount,
};

// The client under which the margin curve registers its own part in the margin library.
inline constexpr const char* kMarginCurveClient = "OPTGRAPH";

class COptionGraphPlot {
public:
    // The window handle is the charts' host (null headless); the legend events are every zone's.
    COptionGraphPlot(IOptionGraphSources& sources, HWND window, QvOptionGraph::ILegendEvents* legendEvents);
    ~COptionGraphPlot();
    COptionGraphPlot(const COptionGraphPlot&) = delete;
    COptionGraphPlot& operator=(const COptionGraphPlot&) = delete;

    // ---- curve groups and chart assembly ----
    // Rebuilds the groups from the position rows of the selected names; a missing table keeps them.
    void LoadCurveGroups();
    static std::string GetGroupSeriesName(const SOptionCurveGroup& group);
    static std::string GetGroupLabel(const SOptionCurveGroup& group);
    // The underlying of the first group's first instrument row; empty without one.
    std::string GetPositionEmitent() const;
    void SetCurrentPriceMarks(QvOptionGraph::CGraph& chart);
    // What the last load could not read (a date that is no date), one text each.
    const std::vector<std::string>& GetLoadProblems() const { return m_loadProblems; }

    // ---- builders ----
    void BuildPLGraph();
    void CalcPLByPrice();
    void CalcPLByVolatility();
    void CalcPLByTime();
    void BuildGreekGraphs();
    void CalcGreeksByPrice();
    void CalcGreeksByVolatility();
    void CalcGreeksByTime();
    void CalcSmile();
    void BuildSmileGraph();
    void UpdateSmilePriceCurves();
    void CalcMarginByPrice();
    void BuildMarginGraph();
    // P/L, Greeks and smile, then the margin when asked (the 40-second timer leaves it).
    void BuildAll(bool withMargin);

    // ---- state ----
    QvOptionGraph::CGraph* GetChart(int index) const;
    std::vector<SOptionCurveGroup>& GetCurveGroups() { return m_groups; }
    SOptionGraphPositions& GetPositions() { return m_positions; }
    SVolatilityPanelFlags& GetSmileFlags() { return m_smileFlags; }
    COptionGraphTemplateData& GetTemplate() { return m_template; }
    const std::string& GetUnderlying() const { return m_underlying; }
    void SetUnderlying(const std::string& code) { m_underlying = code; }
    const std::string& GetSmileFuturesShortName() const { return m_smileShortName; }
    const std::string& GetSmileFuturesFullName() const { return m_smileFullName; }

    // The working arrays: X values per chart, and per chart one value array per group and curve (P/L
    // on the price axis: current then expiry of each group; the smile: its eight curves).
    const std::vector<float>& GetX(int chart) const { return m_x[chart]; }
    const std::vector<std::vector<float>>& GetValues(int chart) const { return m_values[chart]; }

private:
    struct SInstrument;
    struct SRange {
        std::vector<float> strikes;  // ascending, distinct
        double lo = 0, hi = 0;
    };
    enum class EGreekAxis { Price, Volatility, Days };

    QvDb2::CTable* Table(const char* name) const;
    std::vector<SInstrument> ReadInstruments(const std::string& positionName, const SOptionCurveGroup& group,
                                             bool withPrices) const;
    SRange PriceRange(const std::string& emitent) const;
    // The price grid: lo in steps of (hi - lo) / 200, each strike of the set inside the range taking
    // the place of the first grid point at or after it. Empty unless lo < hi.
    static std::vector<float> PriceGrid(const SRange& range);
    double LargestDays() const;
    bool HasInstrumentColumns() const;
    bool HasQuotes() const;
    std::string PriceFormat(const std::string& emitent) const;
    std::string AxisFormat(const std::string& emitent) const;
    void ResetArrays(int chart, std::size_t arrays, std::size_t points);
    // The P/L at each row's futures quote, over volatilities or days (x = i * step).
    void CalcPLAtQuotes(double step, bool days);
    void CalcGreeks(EGreekAxis axis);

    // Deletes the chart of the index and makes a new one with the template's look.
    QvOptionGraph::CGraph& NewChart(int index, bool days);
    // The zone of a chart; P/L and Greek charts carry the legend's axis switch and markers.
    void AddZone(QvOptionGraph::CGraph& chart, const std::string& name, bool axisSwitch);
    struct SCurveSpec {
        const char* key;
        const char* title;
        bool firstPair;
        int axisValue;
        int forcedWidth;  // 0: the group's width
    };
    // One series per group with the curves given; the value arrays of group g are
    // values[g * curves.size() + c]. A group whose series name is taken is erased.
    void AddGroupSeries(QvOptionGraph::CGraph& chart, int index, const std::vector<SCurveSpec>& curves);

    IOptionGraphSources& m_sources;
    HWND m_window;
    QvOptionGraph::ILegendEvents* m_legendEvents;
    std::array<std::unique_ptr<QvOptionGraph::CGraph>, kOptionGraphChartCount> m_charts;
    std::vector<SOptionCurveGroup> m_groups;
    SOptionGraphPositions m_positions;
    SVolatilityPanelFlags m_smileFlags;
    COptionGraphTemplateData m_template;
    std::string m_underlying;
    std::string m_smileShortName;
    std::string m_smileFullName;
    std::array<std::vector<float>, kOptionGraphChartCount> m_x;
    std::array<std::vector<std::vector<float>>, kOptionGraphChartCount> m_values;
    std::vector<std::string> m_loadProblems;
};

// Dates of the modelled positions, "d.m.y": three numbers that make a real date, as a count of
// calendar days; none for any other text.
std::optional<long> ParsePositionDate(const std::string& text);
// "dd.mm.yyyy" of a day count.
std::string FormatPositionDate(long days);
