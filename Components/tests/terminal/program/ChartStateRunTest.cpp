// What a chart keeps as the trader changes it: an indicator's parameters in its caption through a
// period round trip, and a drawing brought back by Ctrl+Z that Delete takes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "terminal/chartwindow/GraphConfig.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace chart_state_run {

using namespace program_test;
using namespace std::chrono_literals;

// The caption of the price pane's first indicator; empty without one.
std::string FirstIndicatorTitle(CGraphWindow& chart) {
    const auto& draws = chart.GetGraph()->GetZones()[0]->GetMathModelDraws();
    return draws.empty() ? std::string() : draws.begin()->second->GetTitle();
}

// An indicator read from a configuration (as a desktop or a period switch gives it back) names its
// parameters, and keeps them through "5 мин" and back to "1 мин".
TEST(ChartStateRun, AnIndicatorsCaptionKeepsItsParametersThroughAPeriodRoundTrip) {
    CDemoRun run;
    WithRowChart(run, [](program::CProgram& program, CGraphWindow& chart) {
        GraphConfig& config = chart.GetGraphConfig();
        ASSERT_FALSE(config.empty());
        ASSERT_FALSE(config[0].instruments.empty());
        SGraphConfigMathModel sma;
        sma.key = "00112233445566778899AABBCCDDEEFF";
        sma.groupkey = config[0].instruments[0].ModelName();
        sma.curvekey = "tabTradesMin.I_LAST";
        sma.config.functionName = "SMA";
        sma.config.axis = 2;
        sma.config.parameters = {CVarType(30)};
        config[0].mathmodels.push_back(sma);
        chart.RestoreConfiguration();
        ASSERT_TRUE(program.PumpUntil([&] { return !FirstIndicatorTitle(chart).empty(); }, 5s));
        EXPECT_EQ(FirstIndicatorTitle(chart).rfind("SMA(30)", 0), 0u) << FirstIndicatorTitle(chart);
        for (const char* period : {"5 мин", "1 мин"}) {
            ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Период", period}))
                << period;
            ASSERT_TRUE(program.PumpUntil([&] { return !FirstIndicatorTitle(chart).empty(); }, 10s)) << period;
            EXPECT_EQ(FirstIndicatorTitle(chart).rfind("SMA(30)", 0), 0u)
                << period << ": " << FirstIndicatorTitle(chart);
        }
    });
}

// A trend line across the price series is what a click and a right click where it crosses the candles
// take: Delete and the menu's "Удалить" remove the line alone, not the series under it. Brought back
// by Ctrl+Z, it is the chart's selection: Delete at once removes it.
TEST(ChartStateRun, ALineAcrossTheSeriesTakesTheClickAndTheMenuAndCtrlZBringsItBackSelected) {
    CDemoRun run;
    WithRowChart(run, [](program::CProgram& program, CGraphWindow& chart) {
        const HWND window = chart.m_hWnd;
        ASSERT_TRUE(program.PumpUntil([&] { return HistoryAnswered(chart); }, 20s));
        Paint(window);
        const POINT on = SeriesPoint(chart);
        ASSERT_GE(on.x, 0) << "no series to draw across";
        const RECT plot = chart.GetGraph()->GetZones()[0]->GetPlotRect();
        const LONG dx = std::min({LONG{80}, plot.right - 5 - on.x, on.x - plot.left - 5});
        const LONG dy = std::min({LONG{40}, on.y - plot.top - 5, plot.bottom - 5 - on.y});
        const POINT from{on.x - dx, on.y + dy}, to{on.x + dx, on.y - dy};
        ASSERT_TRUE(ClickToFocus(program, chart));
        ASSERT_TRUE(ClickChartTool(program, "Тренд"));
        ui_input::Click(window, from);
        ui_input::MouseMove(window, POINT{(from.x + to.x) / 2, (from.y + to.y) / 2});
        ui_input::Click(window, to);
        const auto& drawings = chart.GetGraph()->GetZones()[0]->GetModelDraws();
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s));
        const std::vector<POINT> ends = drawings[0]->GetPoints();
        ASSERT_EQ(ends.size(), 2u);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        // The point of the line nearest its middle that lies on the series too.
        QvGraph::CGraph& graph = *chart.GetGraph();
        POINT press{-1, -1};
        for (int k = 0; k <= 32 && press.x < 0; ++k)
            for (const int side : {1, -1}) {
                const double t = 0.5 + side * k / 64.0;
                const POINT q{static_cast<LONG>(std::lround(ends[0].x + t * (ends[1].x - ends[0].x))),
                              static_cast<LONG>(std::lround(ends[0].y + t * (ends[1].y - ends[0].y)))};
                graph.SetMousePoint(q);
                if (graph.GetSeriesDrawUnderCursor()) {
                    press = q;
                    break;
                }
            }
        ASSERT_GE(press.x, 0) << "the line crosses no candle";
        const auto& panes = graph.GetZones();
        const size_t paneCount = panes.size(), series = panes[0]->GetGraphDraws().size();
        ui_input::Click(window, press);
        ui_input::Key(Qt::Key_Delete);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return panes.size() != paneCount || panes[0]->GetModelDraws().empty(); }, 5s));
        ASSERT_EQ(panes.size(), paneCount) << "the price pane went with the line";
        EXPECT_EQ(panes[0]->GetGraphDraws().size(), series) << "the series went with the line";
        // What the key met, should it not bring the drawing back: the window it went to, and whether
        // the frame's command states (its hot keys fire only what they enable) had the undo on.
        QWindow* keysTo = ui_input::input_detail::AwaitKeyTarget();
        const bool undoEnabled = program.GetFrame()->UIIsEnabled(32942);
        ui_input::Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s))
            << "Ctrl+Z to " << (keysTo ? keysTo->title().toStdString() : "no window") << ", undo "
            << (undoEnabled ? "enabled" : "greyed") << " then "
            << (program.GetFrame()->UIIsEnabled(32942) ? "enabled" : "greyed") << ", "
            << (chart.GetGraph()->GetUndoStack().IsEmpty() ? "nothing" : "something") << " to undo";
        ui_input::Key(Qt::Key_Delete);
        EXPECT_TRUE(program.PumpUntil([&] { return drawings.empty(); }, 5s)) << "Delete after Ctrl+Z";

        // The menu of a right click there is the line's, whose "Удалить" takes the line alone.
        ui_input::Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s)) << "the second Ctrl+Z";
        Paint(window);
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(window, press, {"Удалить"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return panes.size() != paneCount || panes[0]->GetModelDraws().empty(); }, 5s));
        ASSERT_EQ(panes.size(), paneCount);
        EXPECT_EQ(panes[0]->GetGraphDraws().size(), series);
    });
}

}  // namespace chart_state_run
