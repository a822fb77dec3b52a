// Editing a chart in the running program: the period commands and Ctrl+Alt+wheel switch the
// interval of a row's chart, which draws candles of the new period from fresh history; the wheel
// and the arrows scroll, Ctrl+wheel zooms; Delete and the context menu remove series, drawings and
// indicators and tidy the panes they empty; a drawing deleted comes back with the undo; the small
// messages add a pane, apply a template and follow the client; a double click asks for the editor
// of what it hit.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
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
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/templates/TemplateApply.h"
#include "terminal/templates/TemplateStore.h"

namespace chart_edit_run {

using namespace program_test;

constexpr TimeValue kStart = 1700000000;
constexpr const char* kMinuteLast = "tabTradesMin.I_LAST";
constexpr const char* kMinuteLots = "tabTradesMin.I_LASTVOLLOT";
constexpr UINT kUndo = 32942;

// A pane of one instrument of TQBR: `shown` series drawn over two hours of minutes, `hidden` ones
// only described.
void AddPane(CGraphWindow& window, const char* code, const std::vector<const char*>& shown,
             const std::vector<const char*>& hidden = {}) {
    QvGraph::CGraph& chart = *window.GetGraph();
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    GraphConfig& config = window.GetGraphConfig();
    const std::string name = window.MakeZoneName();
    config.emplace_back();
    config.back().name = name;
    chart.GetZones().back()->SetTitle(config.back().name);
    const std::string model = std::string("TQBR") + code;
    chart.AddGraphModel(model, code);
    QvGraph::CGraphModel* graphModel = chart.FindGraphModel(model);
    SGraphConfigInstrument entry;
    entry.market = "TQBR";
    entry.seccode = entry.name = code;
    for (const char* key : shown) {
        if (!graphModel->FindCalcFunData(key))
            graphModel->AddCalcFunData(
                std::make_unique<QvGraph::CCalcFunData>(&chart, graphModel, key, key, true));
        QvGraph::SGraphDrawParams look;
        look.axis = 2;
        look.interval = 60;
        look.style = 2;
        look.title = code;
        chart.AddGraphDraw(model, static_cast<int>(config.size() - 1), key, look);
        for (int i = 0; i < 120; ++i) chart.AddModelValue(model, kStart + 60 * i, {{key, 250.0 + (i % 17)}});
    }
    for (const auto* list : {&shown, &hidden})
        for (const char* key : *list) {
            SGraphConfigParam param;
            param.key = param.name = key;
            param.style = 2;
            param.check = list == &shown;
            entry.params.push_back(param);
        }
    config.back().instruments.push_back(entry);
    SendMessage(window.m_hWnd, WM_COMMAND, 33100, 0);
    Paint(window.m_hWnd);
}

// A point on the first pane's series; (-1, -1) when none was found.
POINT SeriesPoint(CGraphWindow& window, size_t zone = 0) {
    const RECT plot = window.GetGraph()->GetZones()[zone]->GetPlotRect();
    for (int x = (plot.left + plot.right) / 2; x < plot.right; x += 7)
        for (int y = plot.top; y < plot.bottom; ++y) {
            window.GetGraph()->SetMousePoint(POINT{x, y});
            if (window.GetGraph()->GetSeriesDrawUnderCursor()) return POINT{x, y};
        }
    return POINT{-1, -1};
}

// A trend line across the pane, on its series or, with a key, on that indicator's line.
QvGraph::CGraphModelDraw* AddTrendLine(CGraphWindow& window, size_t zone,
                                       const std::string& indicatorKey = {}) {
    QvGraph::CZone& pane = *window.GetGraph()->GetZones()[zone];
    const RECT plot = pane.GetPlotRect();
    const std::vector<POINT> points{POINT{plot.left + 10, plot.top + 10},
                                    POINT{plot.right - 10, plot.bottom - 10}};
    if (indicatorKey.empty()) return pane.AddModelDraw(QvGraph::kFigureTrend, points, {}, false);
    auto* line =
        new QvGraph::CGraphModelDraw(&pane, window.GetGraph(), window.GetGraph()->FindGraphModel("TQBRSBER"),
                                     "", indicatorKey, points, QvGraph::kFigureTrend, 0, {}, false);
    pane.AttachModelDraw(line);
    return line;
}

std::string LastError(program::CProgram& program) {
    return program.GetController()->GetLastErrorRecord().text;
}

// ---- the period and the wheel ----

TEST(ChartEditRun, CtrlAltWheelSwitchesARowsChartToFiveMinuteCandlesFromFreshHistory) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const std::string code = chart->GetGraphConfig()[0].instruments.at(0).seccode;
        const auto historyDone = [&] {
            return chart->GetDeferredRequestCount() == 0 && chart->GetPendingHistoryCount() == 0;
        };
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 1 мин ");

        // One notch forward from 1 minute is 5 minutes.
        chart->OnMouseWheel(120, true, true);
        for (const SGraphConfigZone& zone : chart->GetGraphConfig())
            for (const SGraphConfigInstrument& instrument : zone.instruments) {
                EXPECT_EQ(instrument.intervalType, kIntervalMinutes);
                EXPECT_EQ(instrument.intervalPeriod, 5);
            }
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 5 мин ");
        EXPECT_TRUE(chart->HasNoTemplate());
        EXPECT_GT(chart->GetPendingHistoryCount(), 0u) << "5 minutes lie on another time grid";
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        program.Pump(300ms);
        Paint(chart->m_hWnd);

        const QvGraph::CZone& prices = *chart->GetGraph()->GetZones().at(0);
        const QvGraph::CGraphDraw* candles = nullptr;
        for (const auto& [order, draw] : prices.GetGraphDraws())
            if (draw->GetName() == kMinuteLast) candles = draw.get();
        ASSERT_NE(candles, nullptr);
        EXPECT_EQ(candles->GetInterval(), 300);
        const QvGraph::CCalcFunData* data =
            chart->GetGraph()->FindGraphModel("TQBR" + code)->FindCalcFunData(kMinuteLast);
        ASSERT_NE(data, nullptr);
        const void* items = nullptr;
        const int count = data->GetItems(candles, items);
        // The demo market trades from 10:00: before, the day has no bars yet.
        const auto* bars = static_cast<const QvGraph::SCandle*>(items);
        for (int i = 0; i < count; ++i) EXPECT_EQ(bars[i].time % 300, 0) << i;

        // Days and weeks share their grid: no new history.
        SendMessage(chart->m_hWnd, WM_COMMAND, 33230, 0);
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        SendMessage(chart->m_hWnd, WM_COMMAND, 33231, 0);
        EXPECT_EQ(chart->GetPendingHistoryCount(), 0u);
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments[0].intervalType, kIntervalWeeks);
        // On weeks the wheel goes on to 1 minute; then back to 5.
        chart->OnMouseWheel(120, true, true);
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 1 мин ");
        chart->OnMouseWheel(120, true, true);
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));

        // Back one notch and once more: 1 minute, then ticks, whose series are those of all trades.
        chart->OnMouseWheel(-120, true, true);
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 1 мин ");
        chart->OnMouseWheel(-60, true, true);
        chart->OnMouseWheel(-60, true, true);
        const SGraphConfigInstrument& ticks = chart->GetGraphConfig()[0].instruments.at(0);
        EXPECT_EQ(ticks.intervalType, kIntervalTicks);
        for (const SGraphConfigParam& param : ticks.params)
            if (param.key.rfind("tabTradesMin.", 0) == 0) {
                EXPECT_FALSE(param.check) << param.key;
            }
        EXPECT_NE(chart->GetFrameTitle().find("Тики"), std::string::npos);
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
    });
}

TEST(ChartEditRun, APeriodCommandOnAStrategyChartOnlyTellsWhy) {
    CDemoRun run;
    std::string told;
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT) {
        told = caption + ": " + text;
        return IDOK;
    };
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        AddPane(*chart, "SBER", {kMinuteLast});
        chart->GetGraph()->SetStrategyChart(true, "test");
        SendMessage(chart->m_hWnd, WM_COMMAND, 33224, 0);
        EXPECT_EQ(told, "Изменение периода: На графике работает стратегия, изменение периода невозможно.");
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments[0].intervalPeriod, 1);
    });
}

TEST(ChartEditRun, TheWheelAndTheArrowsScrollByAStepAndCtrlWheelZooms) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        const SView whole = ViewOf(chart);
        ASSERT_GT(whole.width, 0);
        // Half of everything in view, at the end.
        chart.GetGraph()->SetVisibleRange(whole.width / 2, whole.total, 0);
        const SView start = ViewOf(chart);
        const std::int64_t step = std::max<std::int64_t>(start.width / 20, 1);
        // Deltas add up to whole notches of 120, each a step back in time; a notch the other way
        // goes forward.
        const struct {
            int delta;
            std::int64_t moved;
        } wheels[] = {{120, step}, {240, 2 * step}, {60, 0}, {60, step}, {30, 0}, {90, step}, {-120, -step}};
        chart.GetGraph()->SetVisibleRange(start.width, start.total - 8 * step, 0);
        for (const auto& c : wheels) {
            const SView before = ViewOf(chart);
            chart.OnMouseWheel(c.delta, false, false);
            EXPECT_EQ(before.right - ViewOf(chart).right, c.moved) << c.delta;
        }

        chart.GetGraph()->SetVisibleRange(start.width, start.total - 4 * step, 0);
        const SView keys = ViewOf(chart);
        SendMessage(chart.m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
        EXPECT_EQ(ViewOf(chart).right, keys.right - step);
        SendMessage(chart.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(ViewOf(chart).right, keys.right);
        chart.GetGraph()->SetVisibleRange(start.width, start.total, 0);
        SendMessage(chart.m_hWnd, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(ViewOf(chart).right, start.total) << "at the end the arrow stops";

        const std::int64_t width = ViewOf(chart).width;
        // Ctrl comes with the message's key state.
        SendMessage(chart.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, 120), 0);
        EXPECT_LT(ViewOf(chart).width, width);
        chart.OnMouseWheel(-120, true, false);
        chart.OnMouseWheel(-120, true, false);
        EXPECT_GT(ViewOf(chart).width, width);
    });
}

// ---- removals ----

TEST(ChartEditRun, DeleteRemovesTheSelectedSeriesAndThePaneItEmpties) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        AddPane(chart, "GAZP", {kMinuteLast});
        SendMessage(chart.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
        EXPECT_FALSE(chart.DeleteSelected()) << "nothing selected";
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 2u);

        const POINT point = SeriesPoint(chart);
        ASSERT_GE(point.x, 0);
        SendMessage(chart.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        SendMessage(chart.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
        ASSERT_NE(chart.GetGraph()->GetSelectedSeriesDraw(), nullptr);
        SendMessage(chart.m_hWnd, WM_KEYDOWN, VK_DELETE, 0);
        ASSERT_EQ(chart.GetGraph()->GetZones().size(), 1u);
        ASSERT_EQ(chart.GetGraphConfig().size(), 1u);
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments[0].seccode, "GAZP") << "the pane behind moved up";
        EXPECT_EQ(chart.GetGraph()->GetZones()[0]->GetGraphDraws().size(), 1u);
    });
}

TEST(ChartEditRun, AnInstrumentLeavingAPaneKeepsItsMinuteVolumeMadeWhereItStays) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast}, {kMinuteLots});
        AddPane(chart, "SBER", {kMinuteLots});
        GraphConfig& config = chart.GetGraphConfig();
        config[1].instruments[0].params[0].check = false;
        chart.DeleteEmptyInZone(1);
        ASSERT_EQ(config.size(), 1u);
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 1u);
        const SGraphConfigParam& lots = config[0].instruments[0].params.at(1);
        EXPECT_EQ(lots.key, kMinuteLots);
        EXPECT_TRUE(lots.onlycreate);
        // A pane still showing a series stays as it is.
        chart.DeleteEmptyInZone(0);
        EXPECT_EQ(config.size(), 1u);
        EXPECT_THROW(chart.DeleteEmptyInZone(1), Win32::CException);
    });
}

TEST(ChartEditRun, ADeletedDrawingComesBackWithTheUndo) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        QvGraph::CZone& pane = *chart.GetGraph()->GetZones()[0];
        QvGraph::CGraphModelDraw* line = AddTrendLine(chart, 0);
        ASSERT_NE(line, nullptr);
        chart.GetGraph()->SetSelectedModelDraw(line);
        EXPECT_TRUE(chart.DeleteSelected());
        EXPECT_TRUE(pane.GetGlyphs().empty());
        SendMessage(chart.m_hWnd, WM_COMMAND, kUndo, 0);
        ASSERT_EQ(pane.GetGlyphs().size(), 1u);
        EXPECT_EQ(pane.GetGlyphs()[0], line);
        EXPECT_TRUE(chart.GetGraph()->GetUndoStack().IsEmpty());
        Paint(chart.m_hWnd);
    });
}

TEST(ChartEditRun, DeletingAnIndicatorTakesTheDrawingsOnItsLine) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        QvGraph::CZone& pane = *chart.GetGraph()->GetZones()[0];
        QvGraph::CMathModelConfig sma(GetAdminController()->GetIndicatorLibrary());
        sma.functionName = "SMA";
        sma.axis = 2;
        sma.parameters = {CVarType(9)};
        SGraphConfigMathModel entry(sma);
        entry.key = "0123456789ABCDEF0123456789ABCDEF";
        entry.groupkey = "TQBRSBER";
        entry.curvekey = kMinuteLast;
        chart.GetGraphConfig()[0].mathmodels.push_back(entry);
        QvGraph::CMathModelDraw* draw =
            pane.AddMathModelDraw(entry.key, chart.GetGraph()->FindGraphModel("TQBRSBER"), kMinuteLast, sma);
        ASSERT_NE(draw, nullptr);
        ASSERT_NE(AddTrendLine(chart, 0, entry.key), nullptr);
        SGraphConfigGraphModel saved;
        saved.calcfundatakey = entry.key;
        chart.GetGraphConfig()[0].graphmodels.push_back(saved);

        chart.GetGraph()->SetSelectedMathModelDraw(draw);
        EXPECT_TRUE(chart.DeleteSelected());
        EXPECT_TRUE(pane.GetMathModelDraws().empty());
        EXPECT_TRUE(chart.GetGraphConfig()[0].mathmodels.empty());
        EXPECT_TRUE(pane.GetGlyphs().empty());
        EXPECT_TRUE(chart.GetGraphConfig()[0].graphmodels.empty());
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), 1u) << "the pane still shows its price";
    });
}

// ---- indicators and legends ----

QvGraph::CMathModelConfig Indicator(const char* function, std::vector<CVarType> parameters) {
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
        const std::vector<QvGraph::CMathModelConfig> indicators{
            Indicator("SMA", {CVarType(9)}), Indicator("SMA", {CVarType(9)}),
            Indicator("SMA", {CVarType(9), CVarType(2)}), Indicator("RSI", {CVarType(14)})};
        for (int round = 0; round < 2; ++round) {
            chart.ApplyTemplateIndicators(indicators);
            const GraphConfig& config = chart.GetGraphConfig();
            ASSERT_EQ(config.size(), 3u) << "the volume pane, the price pane, one of RSI; round " << round;
            ASSERT_EQ(chart.GetGraph()->GetZones().size(), 3u);
            ASSERT_EQ(config[1].mathmodels.size(), 1u) << "the duplicate and the misfit stay out";
            EXPECT_EQ(config[1].mathmodels[0].config.functionName, "SMA");
            EXPECT_EQ(config[1].mathmodels[0].groupkey, "TQBRGAZP") << "over the first price series";
            EXPECT_EQ(config[1].mathmodels[0].curvekey, kMinuteLast);
            EXPECT_EQ(config[1].mathmodels[0].config.axis, 2) << "the price series' axis";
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
        EXPECT_EQ(series->GetLegendShow(), !shown);
        EXPECT_EQ(chart.GetGraphConfig()[1].instruments[0].params[0].legendvisible, !shown);
        ASSERT_FALSE(prices.GetMathModelDraws().empty());
        QvGraph::CMathModelDraw* sma = prices.GetMathModelDraws().begin()->second;
        const bool listed = sma->GetLegendShow();
        chart.SetMathModelDrawLegendShow(sma);
        EXPECT_EQ(sma->GetLegendShow(), !listed);
        EXPECT_EQ(chart.GetGraphConfig()[1].mathmodels[0].legendshown, !listed);
        chart.SetContextMenuZone(-1);
        EXPECT_THROW(chart.SetMathModelDrawLegendShow(sma), Win32::CException);
    });
}

TEST(ChartEditRun, ATickChartTakesNoTemplateIndicators) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {"tabAllTrades.I_LAST"});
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
        ASSERT_TRUE(data.SaveTemplate(kTemplateGraph, data.GetName()));
        // The manager's "Применить ко всем окнам": the main window hands the record to every chart.
        auto record = std::make_unique<STemplateApply>();
        record->name = "С индикатором";
        PostMessage(program.GetFrame()->m_hWnd, mainframe::kNotifyViewsByKindMessage,
                    reinterpret_cast<WPARAM>(record.release()), kTemplateGraph);
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetTemplateName() == "С индикатором"; }, 5s));
        EXPECT_FALSE(chart.HasNoTemplate());
        ASSERT_EQ(chart.GetGraphConfig()[0].mathmodels.size(), 1u);
        EXPECT_EQ(chart.GetGraph()->GetZones()[0]->GetMathModelDraws().size(), 1u);

        // The templates were saved without it: the chart keeps its look and follows no template.
        GetTemplateStore()->Remove(kTemplateGraph, "С индикатором");
        PostMessage(program.GetFrame()->m_hWnd, mainframe::kNotifyViewsByKindMessage, 0, kTemplateGraph);
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetTemplate().GetName().empty(); }, 5s));
        EXPECT_EQ(chart.GetGraphConfig()[0].mathmodels.size(), 1u);
    });
}

// ---- the double click and the small messages ----

TEST(ChartEditRun, ADoubleClickAsksForTheEditorOfWhatItHit) {
    WithChart([](program::CProgram&, CGraphWindow& chart) {
        AddPane(chart, "SBER", {kMinuteLast});
        const POINT point = SeriesPoint(chart);
        ASSERT_GE(point.x, 0);
        COnWindow onEdit("Редактирование графиков",
                         [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); });
        SendMessage(chart.m_hWnd, WM_LBUTTONDBLCLK, 0, MAKELPARAM(point.x, point.y));
        EXPECT_TRUE(onEdit.Seen());
        EXPECT_EQ(chart.GetContextMenuZone(), 0);
    });
}

// A pane of GAZP's minute closes as the creation dialog describes one.
SGraphConfigZone GazpZone() {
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
        SendMessage(GetParent(chart.m_hWnd), mainframe::kAddChartZoneMessage, reinterpret_cast<WPARAM>(&zone),
                    0);
        ASSERT_EQ(chart.GetGraphConfig().size(), 2u);
        ASSERT_EQ(chart.GetGraph()->GetZones().size(), 2u);
        EXPECT_EQ(chart.GetGraph()->GetZones()[1]->GetTitle(), "[1] Область");
        EXPECT_TRUE(chart.GetGraph()->GetZones()[1]->HasGraphDraw(kMinuteLast, "TQBRGAZP"));
        EXPECT_EQ(chart.GetPendingZoneCount(), 0u);
        SendMessage(GetParent(chart.m_hWnd), mainframe::kAddChartZoneMessage, 0, 0);
        EXPECT_EQ(chart.GetGraphConfig().size(), 2u);
    });
}

TEST(ChartEditRun, AZoneSentWhileTheServerIsAwayJoinsAfterTheNextLoad) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const size_t zones = chart->GetGraphConfig().size();
        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 5;
        run.StopSimulator();
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 30s));
        SGraphConfigZone zone = GazpZone();
        SendMessage(GetParent(chart->m_hWnd), mainframe::kAddChartZoneMessage,
                    reinterpret_cast<WPARAM>(&zone), 0);
        EXPECT_EQ(chart->GetPendingZoneCount(), 1u);
        EXPECT_EQ(chart->GetGraphConfig().size(), zones);

        run.StartSimulatorAgain();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([&] { return chart->GetGraphConfig().size() == zones + 1; }, 20s));
        EXPECT_EQ(chart->GetPendingZoneCount(), 0u);
        EXPECT_EQ(chart->GetGraphConfig().back().instruments.at(0).seccode, "GAZP");
        EXPECT_EQ(chart->GetGraph()->GetZones().size(), zones + 1);
    });
}

}  // namespace chart_edit_run
