// Editing a chart in the running program: the period commands and Ctrl+Alt+wheel switch the
// interval of a row's chart, which draws candles of the new period from fresh history; the wheel
// and the arrows scroll, Ctrl+wheel zooms; Delete and the context menu remove series, drawings and
// indicators and tidy the panes they empty; a drawing deleted comes back with the undo; the small
// messages add a pane, apply a template and follow the client; a double click asks for the editor
// of what it hit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Calc.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/chartwindow/ui/GraphDlg.h"
#include "terminal/chartwindow/ui/GraphModelSettingsWindow.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/chartwindow/ui/SeriesGrid.h"
#include "platform/ui/property/PropertyGrid.h"
#include "common/TempDir.h"
#include <fstream>
#include <regex>
#include <sstream>
#include "platform/ui/Cursor.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/core/WindowObject.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace chart_edit_run {

using namespace program_test;

// A fixed start makes the bars added by AddPane the same in every run, whatever the hour. It is in
// seconds, and the bars follow it at steps of 60.
constexpr TimeValue kStart = 1700000000;
// The keys of the two minute series used throughout. The same text names a series in the
// configuration, in the model and among the draws, so one constant serves for all three lookups.
constexpr const char* kMinuteLast = "tabTradesMin.I_LAST";
constexpr const char* kMinuteLots = "tabTradesMin.I_LASTVOLLOT";

// A pane of one instrument of TQBR: `shown` series drawn over two hours of minutes, `hidden` ones
// only described.
void AddPane(CGraphWindow& window, const char* code, const std::vector<const char*>& shown,
             const std::vector<const char*>& hidden = {}) {
    // Builds the graph and the configuration by hand and side by side, without the dialog or a
    // history request. The zone and the entry must both be appended, as code that edits the chart
    // finds one by the index of the other.
    QvGraph::CGraph& chart = *window.GetGraph();
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    GraphConfig& config = window.GetGraphConfig();
    const std::string name = window.MakeZoneName();
    config.emplace_back();
    config.back().name = name;
    chart.GetZones().back()->SetTitle(config.back().name);
    // The model's name is market plus code, for example "TQBRSBER". A second pane of the same
    // instrument finds the same model by it.
    const std::string model = std::string("TQBR") + code;
    chart.AddGraphModel(model, code);
    QvGraph::CGraphModel* graphModel = chart.FindGraphModel(model);
    SGraphConfigInstrument entry;
    entry.market = "TQBR";
    entry.seccode = entry.name = code;
    for (const char* key : shown) {
        // Another pane may have added this series to the model already, so it is created only when
        // it is missing.
        if (!graphModel->FindCalcFunData(key))
            graphModel->AddCalcFunData(
                std::make_unique<QvGraph::CCalcFunData>(&chart, graphModel, key, key, true));
        QvGraph::SGraphDrawParams look;
        look.axis = 2;
        look.interval = 60;
        look.style = 2;
        look.title = code;
        // The new pane's index is the configuration's size less one, which is right only because
        // the entry was appended above.
        chart.AddGraphDraw(model, static_cast<int>(config.size() - 1), key, look);
        // 120 bars a minute apart, with values that rise from 250 to 266 and start over: bar 16 is
        // 266 and bar 17 is 250 again. The line thus has a slope and free space around it, which
        // the searches for a series point and for an empty point need.
        for (int i = 0; i < 120; ++i) chart.AddModelValue(model, kStart + 60 * i, {{key, 250.0 + (i % 17)}});
    }
    for (const auto* list : {&shown, &hidden})
        for (const char* key : *list) {
            SGraphConfigParam param;
            param.key = param.name = key;
            param.style = 2;
            // The comparison is of addresses: a parameter is checked when the list being walked is
            // the shown one. The shown ones come first, so with one shown and one hidden series
            // the hidden one is at index 1.
            param.check = list == &shown;
            entry.params.push_back(param);
        }
    config.back().instruments.push_back(entry);
    // The pane is painted before a point in it is looked for, and again once the menu command has
    // brought all bars into view, so that the tests take their points from what is on the screen.
    Paint(window.m_hWnd);
    EXPECT_TRUE(ui_input::RightClickAndChoose(window.m_hWnd, EmptyPoint(window, chart.GetZones().size() - 1),
                                              {"Показать весь период"}));
    Paint(window.m_hWnd);
}

// A trend line across the pane, on its series or, with a key, on that indicator's line.
QvGraph::CGraphModelDraw* AddTrendLine(CGraphWindow& window, size_t zone,
                                       const std::string& indicatorKey = {}) {
    // The line runs from near the top left corner to near the bottom right one, 10 pixels inside
    // the plot, so the plot must already have its size. Only the drawing is made: the
    // configuration gets no entry for it.
    QvGraph::CZone& pane = *window.GetGraph()->GetZones()[zone];
    const RECT plot = pane.GetPlotRect();
    const std::vector<POINT> points{POINT{plot.left + 10, plot.top + 10},
                                    POINT{plot.right - 10, plot.bottom - 10}};
    if (indicatorKey.empty()) return pane.AddModelDraw(QvGraph::kFigureTrend, points, {}, false);
    // The line on an indicator is tied to the SBER model, so with a key the pane must be one of
    // SBER. The indicator's key stands where a series key would, and it is by that key that the
    // line goes when its indicator is deleted.
    auto* line =
        new QvGraph::CGraphModelDraw(&pane, window.GetGraph(), window.GetGraph()->FindGraphModel("TQBRSBER"),
                                     "", indicatorKey, points, QvGraph::kFigureTrend, 0, {}, false);
    pane.AttachModelDraw(line);
    return line;
}

// A click on the drawing where no series lies under the point, tried along the segment from `a` to
// `b` (a series takes a click before a drawing): the point whose click selected it, (-1, -1) when none.
POINT ClickDrawing(CGraphWindow& chart, const QvGraph::CGraphModelDraw* drawing, POINT a, POINT b) {
    // The points tried are the fortieths of the segment from 1 to 39, so neither end is clicked.
    // From x 0 to x 400 they are 10, 20 and so on up to 390.
    constexpr int kTries = 40;
    for (int k = 1; k < kTries; ++k) {
        const POINT p{a.x + (b.x - a.x) * k / kTries, a.y + (b.y - a.y) * k / kTries};
        // The graph answers what lies under the cursor for the point it was last told, so the
        // point has to be set before the question. Points on a series are passed over without a
        // click.
        chart.GetGraph()->SetMousePoint(p);
        if (chart.GetGraph()->GetSeriesDrawUnderCursor()) continue;
        ui_input::Click(chart.m_hWnd, p);
        // The selection is compared after each click, so a click that missed the drawing just
        // leads to the next point. On success the drawing stays selected, ready for a key press.
        if (chart.GetGraph()->GetSelectedGraphModelDraw() == drawing) return p;
    }
    return POINT{-1, -1};
}

// An SMA of the period over the pane's SBER minute closes, in the entry and drawn.
QvGraph::CMathModelDraw* AddSma(CGraphWindow& chart, size_t zone, int period = 5) {
    // The indicator is put into the entry and into the pane separately, with the same key, model
    // and curve. The shared key is what lets a deletion or a drag find both. The key is fixed, so
    // a chart can take just one indicator from this helper.
    QvGraph::CMathModelConfig sma(GetAdminController()->GetIndicatorLibrary());
    sma.functionName = "SMA";
    sma.axis = 2;
    sma.parameters = {CVarType(period)};
    SGraphConfigMathModel entry(sma);
    entry.key = "0123456789ABCDEF0123456789ABCDEF";
    entry.groupkey = "TQBRSBER";
    entry.curvekey = kMinuteLast;
    chart.GetGraphConfig()[zone].mathmodels.push_back(entry);
    QvGraph::CMathModelDraw* draw = chart.GetGraph()->GetZones()[zone]->AddMathModelDraw(
        entry.key, chart.GetGraph()->FindGraphModel("TQBRSBER"), kMinuteLast, sma);
    // The chart is refreshed and painted after the draw is added, so that the line is there when a
    // test looks for a point on it.
    chart.RefreshChart();
    Paint(chart.m_hWnd);
    return draw;
}

std::string LastError(program::CProgram& program) {
    return program.GetController()->GetLastErrorRecord().text;
}

// ---- the period and the wheel ----

// The wheel turned over an empty place of the chart by that angle (eighths of a degree, 120 a notch),
// the keys of `held` (Ctrl, Alt) held down on the keyboard meanwhile: the chart asks the keyboard for Alt.
void TurnWheel(CGraphWindow& chart, int eighths, Qt::KeyboardModifiers held = {}) {
    QWindow* top = platform::ui::WidgetOf(chart.m_hWnd)->window()->windowHandle();
    const std::pair<Qt::KeyboardModifier, Qt::Key> keys[] = {{Qt::ControlModifier, Qt::Key_Control},
                                                             {Qt::AltModifier, Qt::Key_Alt}};
    // Holds the modifiers as they stand after each key event. For Ctrl and Alt the presses carry
    // Ctrl and then both, and the releases, in reverse order, carry Ctrl and then nothing, as on a
    // real keyboard.
    Qt::KeyboardModifiers down;
    for (const auto& [modifier, key] : keys)
        if (held & modifier) QTest::keyPress(top, key, down |= modifier);
    // The modifiers go with the wheel event as well as with the keys, so both ways of asking for
    // them agree. The keys are released afterwards, or the next turn would still count as one with
    // Ctrl or Alt.
    ui_input::Wheel(chart.m_hWnd, EmptyPoint(chart), ui_input::WheelAngle{eighths}, held);
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k)
        if (held & k->first) QTest::keyRelease(top, k->second, down &= ~k->first);
}

// Walks through the periods with the wheel and the menu on a chart opened from a row, with the
// simulator answering. The frame's title, the configuration and the drawn bars are checked after
// the switches, because each could keep the old period by itself.
TEST(ChartEditRun, CtrlAltWheelSwitchesARowsChartToFiveMinuteCandlesFromFreshHistory) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        const std::string code = chart.GetGraphConfig()[0].instruments.at(0).seccode;
        const auto historyDone = [&] { return HistoryAnswered(chart); };
        // The first history must be in before the period changes, so that the later wait for an
        // answer is about the new request.
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        EXPECT_EQ(chart.GetFrameTitle(), code + " TQBR, 1 мин ");

        // One notch forward from 1 minute is 5 minutes.
        ASSERT_TRUE(ClickToFocus(program, chart));
        TurnWheel(chart, 120, Qt::ControlModifier | Qt::AltModifier);
        for (const SGraphConfigZone& zone : chart.GetGraphConfig())
            for (const SGraphConfigInstrument& instrument : zone.instruments) {
                // Every instrument of every pane has to follow, not only the one in the title, as
                // all panes share one time axis.
                EXPECT_EQ(instrument.intervalType, kIntervalMinutes);
                EXPECT_EQ(instrument.intervalPeriod, 5);
            }
        EXPECT_EQ(chart.GetFrameTitle(), code + " TQBR, 5 мин ");
        EXPECT_TRUE(chart.HasNoTemplate());
        // 5 minutes lie on another time grid: the history is asked for anew (its bars, below).
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        program.Pump(300ms);
        Paint(chart.m_hWnd);

        const QvGraph::CZone& prices = *chart.GetGraph()->GetZones().at(0);
        const QvGraph::CGraphDraw* candles = nullptr;
        for (const auto& [order, draw] : prices.GetGraphDraws())
            if (draw->GetName() == kMinuteLast) candles = draw.get();
        ASSERT_NE(candles, nullptr);
        // The draw keeps its interval in seconds: 5 minutes are 300.
        EXPECT_EQ(candles->GetInterval(), 300);
        const QvGraph::CCalcFunData* data =
            chart.GetGraph()->FindGraphModel("TQBR" + code)->FindCalcFunData(kMinuteLast);
        ASSERT_NE(data, nullptr);
        const void* items = nullptr;
        const int count = data->GetItems(candles, items);
        // A switch that lost the history would leave only the forming bar.
        ASSERT_GT(count, 1) << "the five-minute history";
        const auto* bars = static_cast<const QvGraph::SCandle*>(items);
        // Each bar starts on a multiple of 300 seconds. Minute bars left from before the switch
        // would show here, as four of five of them start in between.
        for (int i = 0; i < count; ++i) EXPECT_EQ(bars[i].time % 300, 0) << i;

        // Days and weeks share their grid: no new history.
        const auto interval = [&] { return chart.GetGraphConfig()[0].instruments[0].intervalType; };
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Период", "Дневки"}));
        // Waits for the new interval as well as the history. Before the command has worked, the
        // old history still counts as answered and would end the wait too early.
        ASSERT_TRUE(program.PumpUntil([&] { return interval() == kIntervalDays && historyDone(); }, 20s));
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Период", "Недели"}));
        EXPECT_TRUE(program.PumpUntil([&] { return interval() == kIntervalWeeks; }, 5s));
        // Read right after the switch to weeks: no request is waiting, so the week bars are made
        // from the days already loaded.
        EXPECT_EQ(chart.GetPendingHistoryCount(), 0u);
        // On weeks the wheel goes on to 1 minute; then back to 5.
        TurnWheel(chart, 120, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(chart.GetFrameTitle(), code + " TQBR, 1 мин ");
        TurnWheel(chart, 120, Qt::ControlModifier | Qt::AltModifier);
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));

        // Back one notch and once more: 1 minute, then ticks, whose series are those of all trades.
        TurnWheel(chart, -120, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(chart.GetFrameTitle(), code + " TQBR, 1 мин ");
        // Two half notches of 60 make one full notch of 120, so the period changes once, from 1
        // minute to ticks. The wheel's remainder is carried from one event to the next.
        TurnWheel(chart, -60, Qt::ControlModifier | Qt::AltModifier);
        TurnWheel(chart, -60, Qt::ControlModifier | Qt::AltModifier);
        const SGraphConfigInstrument& ticks = chart.GetGraphConfig()[0].instruments.at(0);
        EXPECT_EQ(ticks.intervalType, kIntervalTicks);
        for (const SGraphConfigParam& param : ticks.params)
            if (param.key.rfind("tabTradesMin.", 0) == 0) {
                EXPECT_FALSE(param.check) << param.key;
            }
        EXPECT_NE(chart.GetFrameTitle().find("Тики"), std::string::npos);
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
    });
}

TEST(ChartEditRun, APeriodCommandOnAStrategyChartOnlyTellsWhy) {
    CDemoRun run;
    std::string told;
    // The message box is replaced by a recorder that answers OK at once, so no window waits for a
    // user. Caption and text are joined, so one comparison covers both.
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT) {
        told = caption + ": " + text;
        return IDOK;
    };
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        AddPane(*chart, "SBER", {kMinuteLast});
        chart->GetGraph()->SetStrategyChart(true, "test");
        // The tool bar's period pop-up: a strategy's pane menu offers no periods.
        ui_input::CMenuChoice five({"5 мин"});
        ASSERT_TRUE(ClickChartTool(program, "Установить период"));
        ASSERT_TRUE(program.PumpUntil([&] { return five.Done(); }, 5s));
        ASSERT_TRUE(five.Chosen()) << five.Failure();
        EXPECT_TRUE(program.PumpUntil([&] { return !told.empty(); }, 5s));
        EXPECT_EQ(told, "Изменение периода: На графике работает стратегия, изменение периода невозможно.");
        // The period stays at its starting value of 1: the command was refused and not carried out
        // beside the message.
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments[0].intervalPeriod, 1);
    });
}

TEST(ChartEditRun, TheWheelAndTheArrowsScrollByAStepAndCtrlWheelZooms) {
    // The steps are worked out from the view as it is and not written as fixed numbers, because
    // the window's size and the number of points decide them.
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        const SView whole = ViewOf(chart);
        ASSERT_GT(whole.width, 0);
        // Half of everything in view, at the end.
        chart.GetGraph()->SetVisibleRange(whole.width / 2, whole.total, 0);
        const SView start = ViewOf(chart);
        // A step is a twentieth of the visible width in whole points, and at least one. A width of
        // 60 gives 3, and a width of 15 gives 1 and not 0.
        const std::int64_t step = std::max<std::int64_t>(start.width / 20, 1);
        // Deltas add up to whole notches of 120, each a step back in time; a notch the other way
        // goes forward.
        const struct {
            int delta;
            std::int64_t moved;
        } wheels[] = {{120, step}, {240, 2 * step}, {60, 0}, {60, step}, {30, 0}, {90, step}, {-120, -step}};
        // Starts 8 steps before the end, so that the turn forward at the end of the list is not
        // cut short by the edge.
        chart.GetGraph()->SetVisibleRange(start.width, start.total - 8 * step, 0);
        for (const auto& c : wheels) {
            const SView before = ViewOf(chart);
            TurnWheel(chart, c.delta);
            // Moving back in time lowers the right edge, so the distance is the old edge less the
            // new one. A notch of -120 gives a negative distance.
            EXPECT_EQ(before.right - ViewOf(chart).right, c.moved) << c.delta;
        }

        // The arrow keys go to the window with the focus, so the chart is clicked first. The range
        // is set after that click, so the click has no part in the positions compared.
        ASSERT_TRUE(ClickToFocus(program, chart));
        chart.GetGraph()->SetVisibleRange(start.width, start.total - 4 * step, 0);
        const SView keys = ViewOf(chart);
        ui_input::Key(Qt::Key_Left);
        EXPECT_EQ(ViewOf(chart).right, keys.right - step);
        ui_input::Key(Qt::Key_Right);
        EXPECT_EQ(ViewOf(chart).right, keys.right);
        chart.GetGraph()->SetVisibleRange(start.width, start.total, 0);
        ui_input::Key(Qt::Key_Right);
        EXPECT_EQ(ViewOf(chart).right, start.total) << "at the end the arrow stops";

        // A click on the scroll bar's left arrow steps back a line, a twentieth of the visible width
        // and at least a point; at the start it leaves the view there.
        ASSERT_GT(whole.total, 120);
        // The pairs are the visible width and the expected line: 39 divided by 20 gives 1, 40
        // gives 2, 100 gives 5, and 10 would give 0 and is raised to 1.
        const std::pair<std::int64_t, std::int64_t> lines[] = {{39, 1}, {40, 2}, {100, 5}, {10, 1}};
        for (const auto& [visible, line] : lines) {
            chart.GetGraph()->SetVisibleRange(visible, whole.total - 10, 0);
            const SView before = ViewOf(chart);
            // Makes sure that the graph took the width as asked. If it had been adjusted, the
            // expected line would belong to another width.
            ASSERT_EQ(before.width, visible);
            ASSERT_TRUE(ClickChartScrollBar(chart, QStyle::SC_ScrollBarSubLine)) << visible;
            EXPECT_EQ(ViewOf(chart).right, before.right - line) << visible;
        }
        // 40 points with the right edge at 39 is the view at the very start, so there is nothing
        // earlier to scroll to.
        chart.GetGraph()->SetVisibleRange(40, 39, 0);
        const SView first = ViewOf(chart);
        ASSERT_TRUE(ClickChartScrollBar(chart, QStyle::SC_ScrollBarSubLine));
        EXPECT_EQ(ViewOf(chart).right, first.right);
        EXPECT_EQ(ViewOf(chart).width, first.width);
        // No track shows left of a thumb at the start: a user has no page back to click there, and the
        // arrow's click above left the view where it was.
        EXPECT_FALSE(ClickChartScrollBar(chart, QStyle::SC_ScrollBarSubPage));
        EXPECT_EQ(ViewOf(chart).right, first.right);
        EXPECT_EQ(ViewOf(chart).width, first.width);

        chart.GetGraph()->SetVisibleRange(start.width, start.total, 0);
        const std::int64_t width = ViewOf(chart).width;
        TurnWheel(chart, 120, Qt::ControlModifier);
        EXPECT_LT(ViewOf(chart).width, width);
        TurnWheel(chart, -120, Qt::ControlModifier);
        // Two notches out against one in: the second is needed to get past the width that the view
        // had before the zoom.
        TurnWheel(chart, -120, Qt::ControlModifier);
        EXPECT_GT(ViewOf(chart).width, width);
    });
}

// ---- removals ----

TEST(ChartEditRun, DeleteRemovesTheSelectedSeriesAndThePaneItEmpties) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        // Two panes are made and the series of the first is deleted, so the test also shows that
        // the second pane and its entry move down to index 0 together.
        AddPane(chart, "SBER", {kMinuteLast});
        AddPane(chart, "GAZP", {kMinuteLast});
        ASSERT_TRUE(ClickToFocus(program, chart));
        // With nothing selected the key must leave both panes alone. This comes before the click
        // on the series, which would select it.
        ui_input::Key(Qt::Key_Delete);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 2u) << "nothing selected";

        const POINT point = SeriesPoint(chart);
        ASSERT_GE(point.x, 0);
        ui_input::Click(chart.m_hWnd, point);
        ASSERT_NE(chart.GetGraph()->GetSelectedSeriesDraw(), nullptr);
        ui_input::Key(Qt::Key_Delete);
        // The wait allows for a removal that is finished after the key press has returned.
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetGraph()->GetZones().size() == 1u; }, 5s));
        ASSERT_EQ(chart.GetGraphConfig().size(), 1u);
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].seccode, "GAZP") << "the pane behind moved up";
        EXPECT_EQ(chart.GetGraph()->GetZones()[0]->GetGraphDraws().size(), 1u);
    });
}

// SBER is in two panes: the first shows the closes and only describes the volume, the second shows
// the volume. When the second goes, the volume is still wanted, so the remaining entry must take
// over creating it.
TEST(ChartEditRun, AnInstrumentLeavingAPaneKeepsItsMinuteVolumeMadeWhereItStays) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast}, {kMinuteLots});
        AddPane(chart, "SBER", {kMinuteLots});
        GraphConfig& config = chart.GetGraphConfig();
        // The series is switched off in the configuration only. DeleteEmptyInZone goes by the
        // check marks there and removes the pane together with its entry.
        config[1].instruments[0].params[0].check = false;
        chart.DeleteEmptyInZone(1);
        ASSERT_EQ(config.size(), 1u);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 1u);
        // AddPane put the shown closes at index 0 and the hidden volume at index 1. The flag
        // onlycreate means that the series is made without being drawn.
        const SGraphConfigParam& lots = config[0].instruments[0].params.at(1);
        EXPECT_EQ(lots.key, kMinuteLots);
        EXPECT_TRUE(lots.onlycreate);
        // A pane still showing a series stays as it is.
        chart.DeleteEmptyInZone(0);
        EXPECT_EQ(config.size(), 1u);
        // One pane is left, with index 0, so index 1 is out of range and is answered with an
        // exception.
        EXPECT_THROW(chart.DeleteEmptyInZone(1), Win32::CException);
    });
}

TEST(ChartEditRun, ADeletedDrawingComesBackWithTheUndo) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        QvGraph::CZone& pane = *chart.GetGraph()->GetZones()[0];
        // The pointer is kept to recognise the drawing later: after the undo the pane must hold
        // this very object and not an equal one.
        QvGraph::CGraphModelDraw* line = AddTrendLine(chart, 0);
        ASSERT_NE(line, nullptr);
        Paint(chart.m_hWnd);
        const RECT plot = pane.GetPlotRect();
        // A line just drawn is selected: the user clicks elsewhere first, and on it later.
        ui_input::Click(chart.m_hWnd, EmptyPoint(chart));
        ASSERT_FALSE(line->IsSelected());
        ASSERT_GE(ClickDrawing(chart, line, POINT{plot.left + 10, plot.top + 10},
                               POINT{plot.right - 10, plot.bottom - 10})
                      .x,
                  0);
        // Counted after the drawing was made and selected but before the deletion. The undo has to
        // bring the stack back to this number, so it takes away the deletion's entry and does not
        // add one of its own.
        const size_t undoable = chart.GetGraph()->GetUndoStack().GetEntries().size();
        ui_input::Key(Qt::Key_Delete);
        EXPECT_TRUE(pane.GetGlyphs().empty());
        ASSERT_TRUE(
            ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Отменить последнее действие"}));
        ASSERT_EQ(pane.GetGlyphs().size(), 1u);
        EXPECT_EQ(pane.GetGlyphs()[0], line);
        EXPECT_EQ(chart.GetGraph()->GetUndoStack().GetEntries().size(), undoable) << "the deletion undone";
        Paint(chart.m_hWnd);
    });
}

// An indicator has its traces in four places: the pane's draws, the pane's drawings, and the lists
// of indicators and of drawings in the configuration. One press of Delete must clear all of them,
// while the price keeps the pane alive.
TEST(ChartEditRun, DeletingAnIndicatorTakesTheDrawingsOnItsLine) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        QvGraph::CZone& pane = *chart.GetGraph()->GetZones()[0];
        QvGraph::CMathModelDraw* draw = AddSma(chart, 0, 9);
        ASSERT_NE(draw, nullptr);
        ASSERT_NE(AddTrendLine(chart, 0, draw->GetKey()), nullptr);
        // AddTrendLine makes the drawing only, so its saved description is added here by hand. It
        // is tied to the indicator by the key in calcfundatakey, as the drawing itself is.
        SGraphConfigGraphModel saved;
        saved.calcfundatakey = draw->GetKey();
        chart.GetGraphConfig()[0].graphmodels.push_back(saved);

        Paint(chart.m_hWnd);
        const POINT onLine = IndicatorPoint(chart, 0);
        ASSERT_GE(onLine.x, 0);
        ui_input::Click(chart.m_hWnd, onLine);
        // Confirms that the click took the indicator. Had the price been selected instead, Delete
        // would have removed the price and the checks below would fail for another reason.
        ASSERT_EQ(chart.GetGraph()->GetSelectedMathModelDraw(), draw);
        ui_input::Key(Qt::Key_Delete);
        EXPECT_TRUE(pane.GetMathModelDraws().empty());
        EXPECT_TRUE(chart.GetGraphConfig()[0].mathmodels.empty());
        EXPECT_TRUE(pane.GetGlyphs().empty());
        EXPECT_TRUE(chart.GetGraphConfig()[0].graphmodels.empty());
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 1u) << "the pane still shows its price";
    });
}

// ---- indicators and legends ----

QvGraph::CMathModelConfig Indicator(const char* function, std::vector<CVarType> parameters) {
    // Gives a configuration of just a function and its parameters, with no series and no axis set,
    // as a template stores it. Where it goes and on which axis is decided when the template is
    // applied.
    QvGraph::CMathModelConfig config(GetAdminController()->GetIndicatorLibrary());
    config.functionName = function;
    config.parameters = std::move(parameters);
    return config;
}

TEST(ChartEditRun, ATemplatesIndicatorsGoOverThePriceOrIntoPanesOfTheirOwn) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLots});
        AddPane(chart, "GAZP", {kMinuteLast});
        chart.GetGraphConfig()[1].instruments[0].params[0].style = 4;
        // Four indicators, of which two may stay: the second equals the first, and the third gives
        // SMA two parameters where it takes one.
        const std::vector<QvGraph::CMathModelConfig> indicators{
            Indicator("SMA", {CVarType(9)}), Indicator("SMA", {CVarType(9)}),
            Indicator("SMA", {CVarType(9), CVarType(2)}), Indicator("RSI", {CVarType(14)})};
        // Applied twice with the same expectations. The second round has to replace what the first
        // one put in; if it added, there would be a fourth pane or a second SMA over the price.
        for (int round = 0; round < 2; ++round) {
            chart.ApplyTemplateIndicators(indicators);
            const GraphConfig& config = chart.GetGraphConfig();
            ASSERT_EQ(config.size(), 3u) << "the volume pane, the price pane, one of RSI; round " << round;
            ASSERT_EQ(chart.GetGraph()->GetZones().size(), 3u);
            ASSERT_EQ(config[1].mathmodels.size(), 1u) << "the duplicate and the misfit stay out";
            EXPECT_EQ(config[1].mathmodels[0].config.functionName, "SMA");
            // The first pane shows only volume, so it is passed over, and the indicator goes to
            // the GAZP closes in the second.
            EXPECT_EQ(config[1].mathmodels[0].groupkey, "TQBRGAZP") << "over the first price series";
            EXPECT_EQ(config[1].mathmodels[0].curvekey, kMinuteLast);
            EXPECT_EQ(config[1].mathmodels[0].config.axis, 2) << "the price series' axis";
            // The entries get new keys of 32 characters when they are applied, as the template's
            // configurations bring none.
            EXPECT_EQ(config[1].mathmodels[0].key.size(), 32u);
            EXPECT_EQ(chart.GetGraph()->GetZones()[1]->GetMathModelDraws().size(), 1u);
            ASSERT_EQ(config[2].mathmodels.size(), 1u);
            EXPECT_EQ(config[2].mathmodels[0].config.functionName, "RSI");
            EXPECT_TRUE(config[2].instruments.empty());
            EXPECT_EQ(config[2].name, "[2] Область");
            EXPECT_EQ(chart.GetGraph()->GetZones()[2]->GetMathModelDraws().size(), 1u);
        }

        // The legend of the price series and of its indicator, in the draw and in the entry.
        chart.SetContextMenuZone(1);
        QvGraph::CZone& prices = *chart.GetGraph()->GetZones()[1];
        QvGraph::CGraphDraw* series = prices.GetGraphDraws().begin()->second.get();
        const bool shown = series->GetLegendShow();
        chart.SetGraphDrawLegendShow(series);
        // The draw and the entry each hold the flag. If only the draw changed, the legend would be
        // back to its old state when the chart is built from its configuration again.
        EXPECT_EQ(series->GetLegendShow(), !shown);
        EXPECT_EQ(chart.GetGraphConfig()[1].instruments[0].params[0].legendvisible, !shown);
        ASSERT_FALSE(prices.GetMathModelDraws().empty());
        QvGraph::CMathModelDraw* sma = prices.GetMathModelDraws().begin()->second;
        const bool listed = sma->GetLegendShow();
        chart.SetMathModelDrawLegendShow(sma);
        EXPECT_EQ(sma->GetLegendShow(), !listed);
        EXPECT_EQ(chart.GetGraphConfig()[1].mathmodels[0].legendshown, !listed);
        // With -1 there is no pane to search, and the indicator's legend switch throws and does
        // not choose a pane itself.
        chart.SetContextMenuZone(-1);
        EXPECT_THROW(chart.SetMathModelDrawLegendShow(sma), Win32::CException);
    });
}

TEST(ChartEditRun, ATickChartTakesNoTemplateIndicators) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {"tabAllTrades.I_LAST"});
        // AddPane leaves the entry at its default interval, so the chart is turned into one of
        // ticks here. Both kinds of indicator are then tried, the one that would go over the price
        // and the one that would get a pane.
        chart.GetGraphConfig()[0].instruments[0].intervalType = kIntervalTicks;
        chart.ApplyTemplateIndicators({Indicator("SMA", {CVarType(9)}), Indicator("RSI", {CVarType(14)})});
        EXPECT_EQ(chart.GetGraphConfig().size(), 1u);
        EXPECT_TRUE(chart.GetGraphConfig()[0].mathmodels.empty());
        EXPECT_TRUE(chart.GetGraph()->GetZones()[0]->GetMathModelDraws().empty());
    });
}

TEST(ChartEditRun, ATemplateFromTheManagerIsAppliedAndOneGoneLeavesTheChartAsItIs) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "GAZP", {kMinuteLast});
        chart.GetGraphConfig()[0].instruments[0].params[0].style = 4;
        CGraphTemplateData data(GetAdminController()->GetIndicatorLibrary());
        data.SetName("С индикатором");
        data.GetIndicators().push_back(Indicator("SMA", {CVarType(9)}));
        // Saved first, because the manager offers the templates that are stored. The name has to
        // be the same as the text clicked in its list.
        ASSERT_TRUE(data.SaveTemplate(kTemplateGraph, data.GetName()));
        // The manager's "Применить ко всем окнам": the main window hands the template to every chart.
        const auto inManager = [&](int button) {
            return OnTemplateManager(program, chart, [&](HWND manager) {
                EXPECT_TRUE(ClickListBoxItem(GetDlgItem(manager, IDC_TM_LIST), "С индикатором"));
                ClickButton(manager, button);
                // A deletion is confirmed with the manager's OK. After applying to all charts the
                // work is already done, so there the manager is simply closed with Cancel.
                ClickButton(manager, button == IDC_TM_DELETE ? IDOK : IDCANCEL);
            });
        };
        ASSERT_TRUE(inManager(IDC_TM_APPLY_TO_ALL));
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetTemplateName() == "С индикатором"; }, 5s));
        EXPECT_FALSE(chart.HasNoTemplate());
        ASSERT_EQ(chart.GetGraphConfig()[0].mathmodels.size(), 1u);
        EXPECT_EQ(chart.GetGraph()->GetZones()[0]->GetMathModelDraws().size(), 1u);

        // Deleted in the manager and its OK: the chart keeps its look and follows no template.
        ASSERT_TRUE(inManager(IDC_TM_DELETE));
        // The chart loses its link to the template but not what the template put in, so the one
        // indicator is still in the entry.
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetTemplate().GetName().empty(); }, 5s));
        EXPECT_EQ(chart.GetGraphConfig()[0].mathmodels.size(), 1u);
    });
}

// ---- the double click and the small messages ----

TEST(ChartEditRun, ADoubleClickAsksForTheEditorOfWhatItHit) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        const POINT point = SeriesPoint(chart);
        ASSERT_GE(point.x, 0);
        COnWindow onEdit("Редактирование графиков",
                         [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
        ui_input::DoubleClick(chart.m_hWnd, point);
        EXPECT_TRUE(program.PumpUntil([&] { return onEdit.Seen(); }, 10s));
        // The double click also notes the pane it hit, here the first, and the editor is opened
        // for that pane.
        EXPECT_EQ(chart.GetContextMenuZone(), 0);
    });
}

// A pane of GAZP's minute closes as the creation dialog describes one.
SGraphConfigZone GazpZone() {
    // Only the description is filled in. No zone, model or draw is made here, so the receiving
    // chart has to build them from it.
    SGraphConfigZone zone;
    zone.name = "[1] Область";
    SGraphConfigInstrument instrument;
    instrument.market = "TQBR";
    instrument.seccode = instrument.name = "GAZP";
    SGraphConfigParam param;
    param.key = param.name = kMinuteLast;
    param.check = true;
    param.style = 4;
    instrument.params.push_back(param);
    zone.instruments.push_back(instrument);
    return zone;
}

TEST(ChartEditRun, AZoneSentToTheFrameJoinsTheChart) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        SGraphConfigZone zone = GazpZone();
        // The message carries the address of a local object. SendMessage returns only after the
        // frame has handled it, so the object is alive for as long as it is read there.
        SendMessage(GetParent(chart.m_hWnd), mainframe::kAddChartZoneMessage, reinterpret_cast<WPARAM>(&zone),
                    0);
        ASSERT_EQ(chart.GetGraphConfig().size(), 2u);
        ASSERT_EQ(chart.GetGraph()->GetZones().size(), 2u);
        EXPECT_EQ(chart.GetGraph()->GetZones()[1]->GetTitle(), "[1] Область");
        EXPECT_TRUE(chart.GetGraph()->GetZones()[1]->HasGraphDraw(kMinuteLast, "TQBRGAZP"));
        // With the server present the zone is built at once and nothing is left in the queue. The
        // next test covers the other way.
        EXPECT_EQ(chart.GetPendingZoneCount(), 0u);
        // A message without a zone has to be ignored and must not add an empty pane.
        SendMessage(GetParent(chart.m_hWnd), mainframe::kAddChartZoneMessage, 0, 0);
        EXPECT_EQ(chart.GetGraphConfig().size(), 2u);
    });
}

TEST(ChartEditRun, AZoneSentWhileTheServerIsAwayJoinsAfterTheNextLoad) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        const size_t zones = chart.GetGraphConfig().size();
        // Reconnecting is switched on before the simulator stops, since the test does not log in
        // again by itself: the program must find its way back once the simulator runs.
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 5;
        run.StopSimulator();
        // The zone may be sent only after the program has noticed the loss. Sent earlier, it would
        // join at once and the queue would not be used.
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 30s));
        SGraphConfigZone zone = GazpZone();
        SendMessage(GetParent(chart.m_hWnd), mainframe::kAddChartZoneMessage, reinterpret_cast<WPARAM>(&zone),
                    0);
        // The zone waits apart from the configuration, so the chart still describes exactly the
        // panes it shows.
        EXPECT_EQ(chart.GetPendingZoneCount(), 1u);
        EXPECT_EQ(chart.GetGraphConfig().size(), zones);

        run.StartSimulatorAgain();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // A separate wait, because being logged in and loaded comes first and the waiting zones
        // are added after it.
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetGraphConfig().size() == zones + 1; }, 20s));
        EXPECT_EQ(chart.GetPendingZoneCount(), 0u);
        EXPECT_EQ(chart.GetGraphConfig().back().instruments.at(0).seccode, "GAZP");
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), zones + 1);
    });
}

// ---- drag and drop ----

// The screen point of a chart's client point.
POINT OnScreen(const CGraphWindow& chart, POINT client) {
    // The point is passed by value, so the conversion changes only the copy and the caller's
    // client point stays usable.
    ClientToScreen(chart.m_hWnd, &client);
    return client;
}

// A point of the pane a fifth in from its left, clear of the notices the main window shows in its
// middle.
POINT PanePoint(const CGraphWindow& chart, size_t zone) {
    // With a plot from 100 to 600 the point is at 200, and halfway down. An index without a pane
    // throws through at() and does not give a false point.
    const RECT plot = chart.GetGraph()->GetZones().at(zone)->GetPlotRect();
    return OnScreen(chart, POINT{plot.left + (plot.right - plot.left) / 5, (plot.top + plot.bottom) / 2});
}

// A point of the chart beside its panes: on the time axis under the last one.
POINT BesidePanes(const CGraphWindow& chart) {
    // Four pixels under the last pane's bottom edge the point is still in the chart but in none of
    // its panes. A drop there asks for a new pane.
    const RECT last = chart.GetGraph()->GetZones().back()->GetRect();
    return OnScreen(chart, POINT{last.left + (last.right - last.left) / 5, last.bottom + 4});
}

// With a second chart open over the first: the point of its first pane where it shows, then the first
// chart in front again. Nothing without a second chart.
POINT OtherPaneThenFront(CGraphWindow& chart, CGraphWindow* other) {
    if (!other) return POINT{};
    // The point has to be taken now, while the second chart is the one in front. After the click
    // on the first chart's tab it is covered, and the drag needs the point only when that chart
    // has been brought forward again.
    const POINT pane = PanePoint(*other, 0);
    ClickWindowTab(chart.m_hWnd);
    Paint(chart.m_hWnd);
    return pane;
}

// The screen point of the chart's tab in the main window's tabs of windows.
POINT TabOf(const CGraphWindow& chart) {
    // The middle of the tab as a screen point. A drag held there brings the tab's chart to the
    // front, which is how a drop reaches a chart that is covered.
    const QPoint centre = WindowTabSpot(chart.m_hWnd).Global();
    return POINT{centre.x(), centre.y()};
}

// Screen points as the hand's spots.
std::vector<ui_input::Spot> ScreenSpots(const std::vector<POINT>& points) {
    std::vector<ui_input::Spot> spots;
    for (const POINT point : points)
        spots.emplace_back(static_cast<QWidget*>(nullptr), QPoint(point.x, point.y));
    return spots;
}

// The press on the chart's client point and the pull off it that starts a drag of what it took; the
// drag goes over the screen points and ends at the last. True when a drag ran; otherwise the button
// is let go where the pull went.
bool PressAndPull(program::CProgram& program, CGraphWindow& chart, POINT client,
                  const std::vector<POINT>& points) {
    // The focus comes first, because the click that gives it must not be mistaken for the press
    // that starts the drag. Without focus the result is false as well, but the added failure tells
    // this apart from a drag that did not start.
    if (!ClickToFocus(program, chart)) {
        ADD_FAILURE() << "the chart took no focus";
        return false;
    }
    ui_input::MousePress(chart.m_hWnd, client);
    // The pull is 16 pixels to the right, far enough to count as a drag and not as a click. The
    // points after it are the drag's own way.
    return PullAndDrop({{chart.m_hWnd, POINT{client.x + 16, client.y}}}, ScreenSpots(points));
}

// A record of the first row of a view's table, as the view's Ctrl+drag makes it.
SDragDropData RowRecord(CTableView& view, int row) {
    SDragDropData data;
    // The record is of the given row and, in each call, of the cell in column 1. A row that gives
    // no record fails the test but still returns an empty one.
    EXPECT_TRUE(view.GetRowDragData(row, 1, data));
    return data;
}

// Covers the whole way of a quotes row: which records a chart accepts, the drag over the window
// tabs, the dialog it opens, the question about scales, and the second drop that must do nothing.
TEST(ChartEditRun, AQuotesRowDroppedOnAChartAddsItsInstrumentThroughTheChartDialog) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        const std::string code = chart.GetGraphConfig()[0].instruments.at(0).seccode;
        // The chart's price pane where it shows, before the quotes' tab covers it.
        Paint(chart.m_hWnd);
        const POINT pane = PanePoint(chart, 0);
        // The quotes the chart was opened from, brought forward by their tab.
        CTableView* quotes = FindView<CTableView>(program);
        ASSERT_NE(quotes, nullptr);
        DismissNotices(program);
        ASSERT_TRUE(ClickWindowTab(quotes->m_hWnd));
        const HWND list = quotes->GetList();
        // More than one row is needed, as the row with index 1 is dragged: its instrument must
        // differ from the chart's own.
        ASSERT_GT(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 1);

        // The rows a chart takes: quotes and all trades of its server.
        SDragDropData row = RowRecord(*quotes, 1);
        const struct {
            const char* table;
            int server;
            bool taken;
        } rows[] = {{"QUOTES_TQ", 0, true},  {"ALL_TRADES_TQ", 0, true},  {"*ALL_TRADES_TQ", 0, true},
                    {"ORDERS_TQ", 0, false}, {"NO_SUCH_TABLE", 0, false}, {"QUOTES_TQ", 1, false}};
        for (const auto& c : rows) {
            // Only the table's name and the server change between the cases and the row's values
            // stay, so the answers depend on those two fields alone.
            SDragDropData record = row;
            record.name = c.table;
            record.serverIndex = c.server;
            EXPECT_EQ(chart.CanDrop(record, pane), c.taken) << c.table << " of server " << c.server;
        }

        // The second row's instrument dropped on the price pane: the dialog, with the split off, puts
        // it there; sharing the price axis, the pane is asked to normalise.
        const QvDb2::CTable* table =
            program.GetBinding(0)->GetController().GetDataSource()->GetTable(row.name.c_str());
        ASSERT_NE(table, nullptr);
        // The instrument's name is read from the record through its table's description, so the
        // expectation follows the row and no fixed name is needed.
        const std::string added = row.values.GetField(*table, "I_NAME").GetString();
        ASSERT_NE(added, code);
        std::string refused;
        COnWindow onDialog("Добавление графиков", [&](HWND dialog) {
            CheckMark(dialog, IDC_GD_SPLIT, false);
            // The price pane chosen again for the instrument, as the split had made it a new one.
            ChooseInCombo(GetDlgItem(dialog, IDC_GD_AREA), 0);
            program_test::ClickButton(dialog, IDOK);
            // After a successful OK the dialog is gone and there is nothing more to do. If it is
            // still open the OK was refused, so the messages are kept for the report and the
            // dialog is cancelled, or the drag would not come to an end.
            if (!IsWindow(dialog) || !IsWindowVisible(dialog)) return;
            for (const std::string& box : run.boxes) refused += box + "\n";
            program_test::ClickButton(dialog, IDCANCEL);
        });
        // Messages from the opening of the chart are dropped, so that the later count of questions
        // covers this drop alone.
        run.boxes.clear();
        // By the row's bid cell, over the chart's tab, which comes to the front, then onto its price pane.
        ASSERT_TRUE(PullRow(list, 1, 1, ScreenSpots({TabOf(chart), pane, pane})))
            << "Ctrl and the pull started a drag";
        EXPECT_TRUE(onDialog.Seen());
        ASSERT_EQ(refused, "") << "the dialog's OK was refused";
        ASSERT_TRUE(
            program.PumpUntil([&] { return chart.GetGraph() && !chart.GetGraphConfig().empty(); }, 5s));
        const auto& instruments = chart.GetGraphConfig()[0].instruments;
        ASSERT_EQ(instruments.size(), 2u);
        EXPECT_EQ(instruments[0].seccode, code);
        EXPECT_EQ(instruments[1].name, added);
        EXPECT_EQ(std::count_if(
                      run.boxes.begin(), run.boxes.end(),
                      [](const std::string& box) { return box.find("нормирование") != std::string::npos; }),
                  1)
            << "the question asked once";
        EXPECT_TRUE(chart.GetGraph()->GetZones()[0]->GetNorm());
        // The row's instrument shows the bid it was pulled by, drawn in the price pane.
        const auto bid = std::find_if(instruments[1].params.begin(), instruments[1].params.end(),
                                      [](const SGraphConfigParam& p) { return p.check; });
        ASSERT_NE(bid, instruments[1].params.end());
        EXPECT_EQ(bid->key, "tabQuotes.I_BID");
        EXPECT_TRUE(chart.GetGraph()->GetZones()[0]->HasGraphDraw(bid->key, "TQBR" + added));
        EXPECT_NE(chart.GetFrameTitle().find(added), std::string::npos) << chart.GetFrameTitle();
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            Paint(chart.m_hWnd);
            platform::ui::GrabWindowToPng(GetParent(chart.m_hWnd),
                                          (std::string(folder) + "/chart-dropped-row.png").c_str());
        }

        // Dropped again, the instrument is there already: no dialog, nothing changes.
        COnWindow again("Добавление графиков",
                        [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
        ASSERT_TRUE(ClickWindowTab(quotes->m_hWnd));
        ASSERT_TRUE(PullRow(list, 1, 1, ScreenSpots({TabOf(chart), pane, pane})));
        // Had the dialog opened, the watcher would have cancelled it and noted it. The unchanged
        // count of instruments alone could not show that a dialog was asked for and cancelled.
        EXPECT_FALSE(again.Seen());
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments.size(), 2u);
    });
}

// A new empty chart beside those already open.
CGraphWindow* OpenAnotherChart(program::CProgram& program) {
    // The charts that are open are remembered so that the new one can be told from them by its
    // address. Its place in the list is then of no importance.
    const std::vector<CGraphWindow*> before = Charts(program);
    program.GetFrame()->OpenChartWindow(program.GetController()->GetCurrentServerIndex(), nullptr, {}, false);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            for (CGraphWindow* open : Charts(program))
                if (std::find(before.begin(), before.end(), open) == before.end()) chart = open;
            // Being listed is not enough, as the tests need points on the screen. The wait goes on
            // until the window exists and is visible.
            return chart && chart->m_hWnd && IsWindowVisible(chart->m_hWnd);
        },
        10s);
    return chart;
}

// The chart closed by its tab's close button.
void CloseChart(program::CProgram& program, CGraphWindow* chart) {
    // Null is accepted, so the drag tests can pass their second chart without asking whether there
    // was one.
    if (!chart) return;
    const size_t open = Charts(program).size();
    CloseWindowByTab(chart->m_hWnd);
    EXPECT_TRUE(program.PumpUntil([&] { return Charts(program).size() < open; }, 5s)) << "the chart closed";
}

bool Shows(const SGraphConfigZone& zone, const std::string& code, const char* key) {
    // The same code may be in a pane's list more than once, so each entry is looked at. The key
    // must be present and checked in one entry of that code; a series that is only described does
    // not count.
    return std::any_of(
        zone.instruments.begin(), zone.instruments.end(), [&](const SGraphConfigInstrument& i) {
            return i.seccode == code &&
                   std::any_of(i.params.begin(), i.params.end(),
                               [&](const SGraphConfigParam& p) { return p.key == key && p.check; });
        });
}

// One drag is repeated with four ends. SBER's closes start in the first of two panes, and with
// them gone that pane must go too, except over its own pane, where the drop is refused.
TEST(ChartEditRun, ASeriesDraggedOutOfItsPaneGoesWhereItIsLetGoAndLeavesItsPane) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        enum EWhere { kOwnPane, kOtherPane, kBesidePanes, kOtherChart };
        for (const EWhere where : {kOwnPane, kOtherPane, kBesidePanes, kOtherChart}) {
            SCOPED_TRACE(where);
            CGraphWindow* chart = OpenNewChart(program);
            ASSERT_NE(chart, nullptr);
            // The volume is described but not shown, so that the case beside the panes can check
            // what becomes of it when the closes move.
            AddPane(*chart, "SBER", {kMinuteLast}, {kMinuteLots});
            AddPane(*chart, "GAZP", {kMinuteLast});
            CGraphWindow* other = nullptr;
            if (where == kOtherChart) {
                other = OpenAnotherChart(program);
                ASSERT_NE(other, nullptr);
                AddPane(*other, "LKOH", {kMinuteLast});
            }
            // Does nothing when there is no second chart. Otherwise it also puts the first chart
            // back in front, so the search for a series point below works on a chart that shows.
            const POINT otherPane = OtherPaneThenFront(*chart, other);
            const POINT from = SeriesPoint(*chart, 0);
            ASSERT_GE(from.x, 0);
            std::vector<POINT> drag;
            switch (where) {
                case kOwnPane:
                    drag = {PanePoint(*chart, 0)};
                    break;
                case kOtherPane:
                    drag = {PanePoint(*chart, 1)};
                    break;
                case kBesidePanes:
                    drag = {BesidePanes(*chart)};
                    break;
                case kOtherChart:
                    // Held over the other chart's tab, which comes to the front, then into its pane.
                    drag = {TabOf(*other), otherPane};
                    break;
            }
            // The last point is repeated for every case, so the drag passes over the target before
            // it is let go there.
            drag.push_back(drag.back());
            // True also for the chart's own pane: the drag runs there as well, and it is only the
            // drop that is refused.
            ASSERT_TRUE(PressAndPull(program, *chart, from, drag))
                << "the press on the series and the pull started a drag";

            const GraphConfig& config = chart->GetGraphConfig();
            ASSERT_EQ(chart->GetGraph()->GetZones().size(), config.size());
            switch (where) {
                case kOwnPane:
                    ASSERT_EQ(config.size(), 2u) << "refused over its own pane";
                    EXPECT_TRUE(Shows(config[0], "SBER", kMinuteLast));
                    break;
                case kOtherPane:
                    // The first pane was removed after the move, so GAZP's pane, the target, is
                    // now at index 0 and holds both instruments.
                    ASSERT_EQ(config.size(), 1u) << "the emptied pane went";
                    EXPECT_TRUE(Shows(config[0], "GAZP", kMinuteLast));
                    EXPECT_TRUE(Shows(config[0], "SBER", kMinuteLast));
                    EXPECT_TRUE(chart->GetGraph()->GetZones()[0]->HasGraphDraw(kMinuteLast, "TQBRSBER"));
                    break;
                case kBesidePanes: {
                    ASSERT_EQ(config.size(), 2u);
                    EXPECT_TRUE(Shows(config[0], "GAZP", kMinuteLast));
                    EXPECT_TRUE(Shows(config[1], "SBER", kMinuteLast));
                    // Two panes stood when the series was dropped, hence the 2. The emptied first
                    // pane went afterwards, so the number in the name is not its index, which is
                    // 1.
                    EXPECT_EQ(config[1].name, "[2] Область")
                        << "named by the count of panes as it was dropped";
                    EXPECT_TRUE(chart->GetGraph()->GetZones()[1]->HasGraphDraw(kMinuteLast, "TQBRSBER"));
                    // The minute close came without its volume: the volume is made, not shown.
                    const auto& params = config[1].instruments.at(0).params;
                    const auto lots =
                        std::find_if(params.begin(), params.end(),
                                     [](const SGraphConfigParam& p) { return p.key == kMinuteLots; });
                    ASSERT_NE(lots, params.end());
                    // The pair of flags is the point: not checked keeps the volume off the screen,
                    // and onlycreate has it computed for the minute closes.
                    EXPECT_FALSE(lots->check);
                    EXPECT_TRUE(lots->onlycreate);
                    break;
                }
                case kOtherChart:
                    ASSERT_EQ(config.size(), 1u);
                    EXPECT_TRUE(Shows(config[0], "GAZP", kMinuteLast));
                    ASSERT_EQ(other->GetGraphConfig().size(), 1u);
                    EXPECT_TRUE(Shows(other->GetGraphConfig()[0], "LKOH", kMinuteLast));
                    EXPECT_TRUE(Shows(other->GetGraphConfig()[0], "SBER", kMinuteLast));
                    EXPECT_TRUE(other->GetGraph()->GetZones()[0]->HasGraphDraw(kMinuteLast, "TQBRSBER"));
                    break;
            }
            // The configuration still describes the chart.
            EXPECT_NO_THROW(chart->GetConfiguration(false));
            // Both charts are closed so that the next case starts with none of these left.
            // Otherwise their tabs and panes would stay in the way of its drag.
            CloseChart(program, other);
            CloseChart(program, chart);
        }

        // The equity of a strategy chart is never dragged.
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        AddPane(*chart, "SBER", {"tabEquity.I_PROFIT"});
        const POINT equity = SeriesPoint(*chart, 0);
        ASSERT_GE(equity.x, 0);
        // The press and the pull are the same as for other series, but no drag begins, so the
        // result is false and the button was let go where the pull went.
        EXPECT_FALSE(PressAndPull(program, *chart, equity, {BesidePanes(*chart)})) << "no drag ran";
        program.Pump(50ms);
        EXPECT_EQ(chart->GetGraphConfig().size(), 1u);
    });
}

// Three ends for the same SMA: beside the panes, in a chart that has its instrument, and in one
// that has not. An indicator needs its series to be computed, so the last drop must leave both
// charts unchanged.
TEST(ChartEditRun, AnIndicatorDraggedGoesToANewPaneOrAChartOfItsInstrumentOnly) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        constexpr const char* kSmaKey = "0123456789ABCDEF0123456789ABCDEF";
        enum EWhere { kBesidePanes, kChartOfItsInstrument, kChartWithoutIt };
        for (const EWhere where : {kBesidePanes, kChartOfItsInstrument, kChartWithoutIt}) {
            SCOPED_TRACE(where);
            CGraphWindow* chart = OpenNewChart(program);
            ASSERT_NE(chart, nullptr);
            AddPane(*chart, "SBER", {kMinuteLast});
            AddSma(*chart, 0);
            CGraphWindow* other = nullptr;
            if (where != kBesidePanes) {
                other = OpenAnotherChart(program);
                ASSERT_NE(other, nullptr);
                AddPane(*other, where == kChartOfItsInstrument ? "SBER" : "LKOH", {kMinuteLast});
            }
            const POINT otherPane = OtherPaneThenFront(*chart, other);
            const POINT from = IndicatorPoint(*chart, 0);
            ASSERT_GE(from.x, 0);
            // With a second chart the way leads over its tab into its pane; without one it goes to
            // the time axis. Both lists end with the same point twice, so that the target is
            // passed over before the drop.
            std::vector<POINT> drag = other ? std::vector<POINT>{TabOf(*other), otherPane, otherPane}
                                            : std::vector<POINT>{BesidePanes(*chart), BesidePanes(*chart)};
            ASSERT_TRUE(PressAndPull(program, *chart, from, drag));

            const GraphConfig& config = chart->GetGraphConfig();
            ASSERT_EQ(chart->GetGraph()->GetZones().size(), config.size());
            // A single flag drives the checks on both sides. Where the drop is refused, the
            // indicator must still be in the source and must not be in the other chart, so it can
            // be neither lost nor doubled.
            const bool moved = where != kChartWithoutIt;
            EXPECT_EQ(config[0].mathmodels.empty(), moved);
            EXPECT_EQ(chart->GetGraph()->GetZones()[0]->GetMathModelDraws().empty(), moved);
            EXPECT_TRUE(Shows(config[0], "SBER", kMinuteLast)) << "the price stays";
            if (where == kBesidePanes) {
                ASSERT_EQ(config.size(), 2u);
                // One pane stood at the moment of the drop, so the new one gets the number 1. The
                // source pane stays this time, because the price is still in it.
                EXPECT_EQ(config[1].name, "[1] Область");
                EXPECT_TRUE(config[1].instruments.empty());
                ASSERT_EQ(config[1].mathmodels.size(), 1u);
                EXPECT_EQ(config[1].mathmodels[0].key, kSmaKey) << "the entry comes as it was";
                EXPECT_EQ(chart->GetGraph()->GetZones()[1]->GetMathModelDraws().size(), 1u);
            } else {
                ASSERT_EQ(config.size(), 1u);
                const SGraphConfigZone& there = other->GetGraphConfig().at(0);
                EXPECT_EQ(there.mathmodels.size(), moved ? 1u : 0u);
                EXPECT_EQ(other->GetGraph()->GetZones()[0]->GetMathModelDraws().size(), moved ? 1u : 0u);
                if (moved) {
                    EXPECT_EQ(there.mathmodels[0].groupkey, "TQBRSBER");
                    EXPECT_EQ(there.mathmodels[0].config.axis, 2) << "over its series, on the series' axis";
                }
            }
            CloseChart(program, other);
            CloseChart(program, chart);
        }
    });
}

// Records are read by value; the zone they came from means something only in their own chart.
TEST(ChartEditRun, ADroppedRecordIsTakenByValueAndItsPaneIndexOnlyWhereItCameFrom) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast}, {kMinuteLots});
        AddPane(chart, "GAZP", {kMinuteLast});
        AddSma(chart, 0);
        QvGraph::CZone& prices = *chart.GetGraph()->GetZones()[0];
        SDragDropData series;
        // The record is filled as a drag would fill it, with the draw and the index of its pane,
        // and then used directly. This allows records that no hand could produce.
        ASSERT_TRUE(chart.FillSeriesDragData(series, prices.GetGraphDraws().begin()->second.get(), 0));
        const auto* entry = std::any_cast<SGraphConfigInstrument>(&series.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->seccode, "SBER");
        // The record describes the instrument with all its parameters, but only the dragged series
        // is checked. The hidden volume is carried along unchecked.
        for (const SGraphConfigParam& p : entry->params) EXPECT_EQ(p.check, p.key == kMinuteLast) << p.key;

        const POINT own = PanePoint(chart, 0), next = PanePoint(chart, 1), beside = BesidePanes(chart);
        const auto cursor = [](int id) { return LoadCursor(nullptr, MAKEINTRESOURCE(id)); };
        EXPECT_FALSE(chart.CanDrop(series, own)) << "its own pane";
        // CanDrop also sets the cursor, so after each answer the shape is compared: one for a
        // refusal, one for an existing pane and one for a new pane.
        EXPECT_EQ(GetCursor(), cursor(386));
        EXPECT_TRUE(chart.CanDrop(series, next));
        EXPECT_EQ(GetCursor(), cursor(389));
        EXPECT_TRUE(chart.CanDrop(series, beside));
        EXPECT_EQ(GetCursor(), cursor(388)) << "a new pane";
        chart.DragLeave();
        EXPECT_EQ(GetCursor(), cursor(581));
        // The arrow is set again because the cursor is shared by the program and would keep the
        // last drag's shape.
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        // From another chart the same index is a pane of that chart, not of this one.
        SDragDropData foreign = series;
        // A different source window makes the record foreign although it was filled by this chart.
        // Its index 9, which has no pane here, must then not be looked up.
        foreign.sourceWindow = GetParent(chart.m_hWnd);
        foreign.index = 9;
        EXPECT_TRUE(chart.CanDrop(foreign, own));
        DWORD effect = 0;
        foreign.index = 0;
        // Index 0 would name this chart's SBER pane. Since the record counts as foreign, the
        // series is added to the second pane and nothing is taken out of the first.
        EXPECT_TRUE(chart.Drop(0, foreign, next, effect));
        EXPECT_EQ(effect, CGraphWindow::kDropAccepted);
        EXPECT_TRUE(Shows(chart.GetGraphConfig()[1], "SBER", kMinuteLast));
        EXPECT_TRUE(Shows(chart.GetGraphConfig()[0], "SBER", kMinuteLast))
            << "this chart's pane 0 is not the source's";
        EXPECT_EQ(chart.GetGraphConfig().size(), 2u);

        // Records this chart cannot use are refused and change nothing.
        SDragDropData hidden = series;
        // The cast to a reference changes the entry inside the copied record. The original record
        // keeps its check marks, as the copy has an entry of its own.
        auto& params = std::any_cast<SGraphConfigInstrument&>(hidden.entry).params;
        for (SGraphConfigParam& p : params) p.check = false;
        SDragDropData empty = series;
        empty.entry.reset();
        SDragDropData wrong = series;
        wrong.kind = SDragDropData::kChartIndicator;
        // Three ways to have nothing to drop: no series checked, no entry at all, and a kind that
        // does not fit the entry's type. The last must be found out from the type held, not
        // believed from the kind.
        for (const SDragDropData* record : {&hidden, &empty, &wrong}) {
            effect = 0;
            EXPECT_FALSE(chart.Drop(0, *record, beside, effect));
        }
        EXPECT_FALSE(chart.CanDrop(empty, beside));
        EXPECT_FALSE(chart.CanDrop(wrong, beside));
        EXPECT_EQ(chart.GetGraphConfig().size(), 2u);

        // An indicator of an instrument the chart lacks has nothing to be computed on.
        SDragDropData sma;
        QvGraph::CMathModelDraw* draw = prices.GetMathModelDraws().begin()->second;
        ASSERT_TRUE(chart.getQvDataObject(sma, draw, 0));
        // The record is first made from a real indicator and then pointed at LKOH, which this
        // chart does not have, so the missing instrument is the only reason to refuse it.
        std::any_cast<SGraphConfigMathModel&>(sma.entry).groupkey = "TQBRLKOH";
        EXPECT_FALSE(chart.Drop(0, sma, beside, effect));
        EXPECT_EQ(chart.GetGraphConfig().size(), 2u);
        // Turns the exception into its text so that each case is one comparison. An empty result
        // would mean that nothing was thrown.
        const auto failure = [&](QvGraph::CMathModelDraw* d, int zone) {
            try {
                SDragDropData data;
                chart.getQvDataObject(data, d, zone);
            } catch (const Win32::CException& e) {
                return std::string(e.GetMessage());
            }
            return std::string();
        };
        EXPECT_EQ(failure(nullptr, 0), "Invalid parameters");
        EXPECT_EQ(failure(draw, 5), "Invalid parameters");
        // Pane 1 exists, so the parameters are valid, but its entry holds no indicator with this
        // draw's key. That is a different failure from a null draw or from pane 5, which does not
        // exist.
        EXPECT_EQ(failure(draw, 1), "Cannod find math model draw in config");
        (void)program;
    });
}

// ---- the settings of indicators and drawings ----

template <class Dialog>
Dialog* DialogOf(HWND window) {
    // A window can have several implementations in its chain, so each is tried with dynamic_cast
    // until one is of the wanted type. Null means that the window is not known or is another kind
    // of dialog, which lets a handler ignore windows that merely share a caption.
    platform::ui::WindowObject* object = platform::ui::FindWindow(window);
    if (!object) return nullptr;
    for (platform::ui::WindowImpl* impl : object->chain)
        if (auto* dialog = dynamic_cast<Dialog*>(impl)) return dialog;
    return nullptr;
}

TEST(ChartEditRun, AnIndicatorsSettingsOpenedFromTheChartGoIntoItsEntryAndItsLine) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        // Uses the helper's period of 5, which the sheet has to show before it is changed to 20.
        AddSma(chart, 0);
        const POINT point = IndicatorPoint(chart, 0);
        ASSERT_GE(point.x, 0);
        std::string shown;
        COnWindow onSheet(kMathModelSheetCaption, [&](HWND sheet) {
            // The edit belongs to the sheet's current page and not to the sheet, so the page's
            // window is asked for first. OK, in contrast, is a button of the sheet.
            const HWND parameters = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            shown =
                platform::ui::WindowText(GetDlgItem(parameters, CMathModelSettingsParameters2::kFirstEdit));
            Retype(parameters, CMathModelSettingsParameters2::kFirstEdit, "20");
            ClickButton(sheet, IDOK);
        });
        ui_input::DoubleClick(chart.m_hWnd, point);
        // Checked without pumping: the double click returns when the sheet has been answered and
        // closed.
        ASSERT_TRUE(onSheet.Seen()) << "the double click on the line opened its settings";
        EXPECT_EQ(shown, "5") << "on its parameters page, with its period";
        const SGraphConfigMathModel& entry = chart.GetGraphConfig()[0].mathmodels.at(0);
        ASSERT_EQ(entry.config.parameters.size(), 1u);
        EXPECT_EQ(entry.config.parameters[0].GetDouble(), 20.0);
        const QvGraph::CMathModelDraw& line =
            *chart.GetGraph()->GetZones()[0]->GetMathModelDraws().begin()->second;
        // The line has parameters of its own beside the entry's. If only the entry had taken the
        // 20, the chart would still draw the old period until it was built anew.
        ASSERT_EQ(line.GetParameters().size(), 1u);
        EXPECT_EQ(line.GetParameters()[0].GetDouble(), 20.0);
        EXPECT_NE(line.GetTitle().find("20"), std::string::npos) << line.GetTitle();
        EXPECT_TRUE(chart.HasNoTemplate());
        (void)program;
    });
}

TEST(ChartEditRun, ADrawingsSettingsOpenedFromTheChartTakeItsLookInRange) {
    WithChart([](program::CProgram& program, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        QvGraph::CZone& pane = *chart.GetGraph()->GetZones()[0];
        const RECT plot = pane.GetPlotRect();
        // The figures are placed around the middle of the plot, reaching 60 pixels to each side
        // and 40 up and down, so the plot has to be larger than that.
        const int midX = (plot.left + plot.right) / 2, midY = (plot.top + plot.bottom) / 2;
        // A filled rectangle takes a colour and a transparency, a retracement its levels.
        const struct {
            int kind;
            const char* width;
            const char* transparency;
            int lineWidth, fill, levels;
        } drawings[] = {{QvGraph::kFigureRectangle, "9", "150", 9, 100, -1},
                        {QvGraph::kFigureFibRetracement, "3", nullptr, 3, -1, 1935 - 1}};
        for (const auto& d : drawings) {
            SCOPED_TRACE(d.kind);
            QvGraph::CGraphModelDraw* drawing = pane.AddModelDraw(
                d.kind, {POINT{midX - 60, midY - 40}, POINT{midX + 60, midY + 40}}, {}, false);
            ASSERT_NE(drawing, nullptr);
            Paint(chart.m_hWnd);
            // A point of its top edge clear of the series, which a double click would edit first.
            const POINT edge =
                ClickDrawing(chart, drawing, POINT{midX - 55, midY - 40}, POINT{midX + 55, midY - 40});
            ASSERT_GE(edge.x, 0);
            // Should the double click take the series after all, this closes the series' editor so
            // that the program does not wait in it, and the check below reports it.
            COnWindow notTheSeries("Редактирование графиков",
                                   [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); });
            bool seen = false;
            COnWindow onSettings("Настройки", [&](HWND dialog) {
                auto* window = DialogOf<CGraphModelSettingsWindow>(dialog);
                // Other windows may have the same caption. They are left alone and do not count as
                // seen, which is why this test keeps a flag of its own.
                if (!window) return;
                seen = true;
                program_test::Retype(dialog, IDC_GMS_WIDTH, d.width);
                if (d.transparency) program_test::Retype(dialog, IDC_GMS_TRANSPARENCY, d.transparency);
                // Level -100% off.
                if (d.levels >= 0) {
                    const HWND levels = window->GetLevelList().m_hWnd;
                    // A click on the first row's first cell clears that level, so the expected
                    // number is the full one less 1.
                    ui_input::Click(levels, program_test::ListCellPoint(levels, 0, 0));
                }
                program_test::ClickButton(dialog, IDOK);
            });
            ui_input::DoubleClick(chart.m_hWnd, edge);
            EXPECT_FALSE(notTheSeries.Seen());
            ASSERT_TRUE(seen) << "the double click on the drawing opened its settings";
            EXPECT_EQ(drawing->GetFont().linewidth, d.lineWidth);
            if (d.fill >= 0) {
                EXPECT_EQ(drawing->GetFont().transparency, d.fill) << "150 is kept as 100";
            }
            if (d.levels >= 0) {
                EXPECT_EQ(drawing->GetFibLevels(), d.levels);
            }
            // The figure is selected again and deleted, so the next one, drawn at the same place,
            // is the only figure under the clicks.
            ui_input::Click(chart.m_hWnd, edge);
            ASSERT_EQ(chart.GetGraph()->GetSelectedGraphModelDraw(), drawing);
            ui_input::Key(Qt::Key_Delete);
            // Only the address is compared. The drawing is not read any more, since it has left
            // the pane.
            EXPECT_TRUE(std::find(pane.GetGlyphs().begin(), pane.GetGlyphs().end(), drawing) ==
                        pane.GetGlyphs().end());
        }
        (void)program;
    });
}

// ---- the point-and-figure switch while editing ----

std::string ReadFile(const std::string& path) {
    // Opened as binary, so the text is exactly what was written to the disk. A file that cannot be
    // opened gives an empty string, which then fails the searches in it.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "graph" elements of a saved desktop.
size_t ChartElements(const std::string& text) {
    // The character after the name must be a space, ">" or "/", so "<graph " counts while an
    // element whose name merely begins with "graph" does not.
    const std::regex element("<graph[ >/]");
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), element), std::sregex_iterator()));
}

TEST(ChartEditRun, PointAndFigureChosenWhileEditingOpensItsChartAndLeavesThisOneAsItWasSaved) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        // A copy and not a reference, since it must still hold the old state after the dialog has
        // worked on the chart.
        const GraphConfig before = chart.GetGraphConfig();
        const size_t charts = Charts(program).size();
        // Both watchers are set before the double click, because the choice made in the editing
        // dialog leads straight on to the adding dialog, within the same call.
        COnWindow onAdding("Добавление графиков",
                           [](HWND dialog) { program_test::ClickButton(dialog, IDOK); });
        COnWindow onEditing("Редактирование графиков", [](HWND dialog) {
            CGraphDlg* graphDlg = DialogOf<CGraphDlg>(dialog);
            if (!graphDlg) return;
            CPropertyGridCtrl& grid = graphDlg->GetSeriesGrid().Grid();
            for (int r = 0; r < grid.GetItemCount(); ++r) {
                // The check cell's item data is the address of the series' parameter, so the row
                // is found by its key and not by the text or the order of rows, which may change.
                auto* series = reinterpret_cast<SGraphConfigParam*>(
                    grid.GetProperty(r, CSeriesGrid::kColCheck)->GetItemData());
                if (series->key != kMinuteLast) continue;
                // The choice of the style is all that is done here. No button of the editing
                // dialog is pressed, because the choice itself takes the program to the new chart.
                EXPECT_TRUE(ChooseInListCell(grid, r, CSeriesGrid::kColStyle, "XO")) << "point-and-figure";
                return;
            }
        });
        // The editing dialog as a double click on the series opens it.
        POINT series{-1, -1};
        // A chart opened from a row gets its bars from the server, so there may be no point on a
        // series at first. It is painted and searched again until the point has a valid x.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(chart.m_hWnd);
                return (series = SeriesPoint(chart)).x >= 0;
            },
            20s));
        ui_input::DoubleClick(chart.m_hWnd, series);
        EXPECT_TRUE(program.PumpUntil([&] { return onEditing.Seen(); }, 10s));
        EXPECT_TRUE(onAdding.Seen()) << "the adding run for the point-and-figure chart";
        std::string told;
        // The messages shown so far are gathered for the failure text, as a refusal by a dialog
        // would explain why the second chart did not come.
        for (const std::string& box : run.boxes) told += box + "\n";
        ASSERT_TRUE(program.PumpUntil([&] { return Charts(program).size() == charts + 1; }, 10s)) << told;
        CGraphWindow* figures = Charts(program).back();
        ASSERT_TRUE(program.PumpUntil([&] { return !figures->GetGraphConfig().empty(); }, 10s));
        EXPECT_EQ(figures->GetGraph()->GetAxisKind(), QvGraph::kNonLinearAxis);

        // This chart shows what it showed, and says so when it is saved.
        const GraphConfig& after = chart.GetGraphConfig();
        ASSERT_EQ(after.size(), before.size());
        // The panes are compared with the entries as well, since a dialog that was left halfway
        // could have changed one and not the other.
        ASSERT_EQ(after.size(), chart.GetGraph()->GetZones().size());
        for (size_t z = 0; z < after.size(); ++z)
            for (size_t i = 0; i < after[z].instruments.size(); ++i)
                for (size_t k = 0; k < after[z].instruments[i].params.size(); ++k)
                    EXPECT_EQ(after[z].instruments[i].params[k].check,
                              before[z].instruments[i].params[k].check)
                        << after[z].instruments[i].params[k].key;
        // The desktop goes into a temporary folder, so the test does not touch a saved one.
        testing_support::TempDir folder;
        const std::string desktop = folder.file("desktop.xml");
        ASSERT_TRUE(program.GetFrame()->SaveDesktopToFile(desktop));
        const std::string saved = ReadFile(desktop);
        // Only the new chart has the other kind of axis, and the count of two shows that the
        // edited chart was written beside it and not replaced.
        EXPECT_NE(saved.find("xaxistype=\"1\""), std::string::npos) << "the point-and-figure chart";
        EXPECT_EQ(ChartElements(saved), 2u) << "both charts are saved";
    });
}

}  // namespace chart_edit_run
