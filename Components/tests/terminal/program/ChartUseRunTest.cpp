// The chart as a trader uses it in the running program, by the mouse and the keys only: the marks'
// commands act on the mark pointed at, and a period chosen in the menu keeps the history.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/UiInput.h"
#include "platform/ui/controls/Edit.h"
#include "terminal/app/AdminController.h"
#include "platform/ui/property/PropertyGrid.h"
#include "terminal/chartwindow/ui/GraphDlg.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/SeriesGrid.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Calc.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Glyph.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/ui/GraphSettingsIndicators.h"
#include "terminal/charts/ui/MathModelSettings.h"
#include "terminal/controls/ui/TreeItems.h"
#include "terminal/chartwindow/GraphTemplate.h"
#include "terminal/res/charts/DialogResource.h"
#include "terminal/res/charts/IndicatorResource.h"
#include "terminal/res/charts/SettingsPageResource.h"
#include "terminal/templates/TemplateStore.h"
#include "terminal/charts/TradeInfoDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/StopResource.h"
#include "terminal/res/tableview/Resource.h"

namespace chart_use_run {

using namespace program_test;

// The demo trader's instrument, with a working order 101 of the current client.
constexpr const char* kCode = "WRYI";
constexpr std::int64_t kOrder = 101;

// A demo run whose requests are recorded, every question answered yes.
void RecordedRun(const std::function<void(CDemoRun&, program::CProgram&, const std::string&)>& body) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Peers().messageBox = [&run](const std::string& text, const std::string& caption, UINT type) {
        run.boxes.push_back(caption + ": " + text);
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    };
    run.Run([&](program::CProgram& program) { body(run, program, recording); });
}

bool AnyRequest(const std::string& recording, const std::string& prefix, const std::string& field) {
    const std::vector<std::string> requests = RowRequests(recording);
    return std::any_of(requests.begin(), requests.end(), [&](const std::string& line) {
        return line.rfind(prefix, 0) == 0 && (field.empty() || Holds(line, field));
    });
}

// The chart of the trader's instrument, its history in, with its orders and stop-losses drawn as marks.
CGraphWindow* OpenChartWithMarks(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    program.GetController()->OpenChart("TQBR", kCode, 0);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            for (CGraphWindow* each : Charts(program))
                if (each->GetGraph() && !each->GetGraph()->GetZones().empty() && each->GetTradeInfo() &&
                    !each->GetTradeInfo()->GetTables().empty() && HistoryAnswered(*each))
                    chart = each;
            return chart != nullptr;
        },
        30s);
    if (!chart || !ShowTwoDays(program, *chart)) return nullptr;
    QvGraph::STradeInfoSettings flags = chart->GetGraph()->GetTradeInfoSettings();
    flags.order = flags.sl = flags.trade_edit = true;
    chart->GetGraph()->SetTradeInfoSettings(flags);
    chart->RefreshChart();
    return chart;
}

// One lot of the current client at a price the pane shows, on the side of the last price where it waits
// the longest; its row key once its mark came, 0 when none did.
std::int64_t PlaceVisibleOrder(program::CProgram& program, CGraphWindow& chart) {
    Paint(chart.m_hWnd);
    const QvGraph::CAxis* axis = chart.GetGraph()->GetZones().at(0)->FindAxis(2);
    const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
    std::vector<double> last;
    if (!axis || step <= 0 ||
        !program.GetBinding(0)->GetController().GetQuoteFields("TQBR", kCode, {"I_LAST"}, last))
        return 0;
    const bool buy = BuyWaitsLonger(*axis, last.at(0));
    const double price = WaitingPrice(*axis, buy, last.at(0), step, 0.3, 10);
    if (!orderbook::PlaceOrder(program.GetBinding(0)->GetCurrentClient().id, "TQBR", kCode, buy, price,
                               "%.2lf", 1, false, "", -1, 0, true, nullptr))
        return 0;
    QvGraph::CGraphModel* model = chart.GetGraph()->FindGraphModel(std::string("TQBR") + kCode);
    std::int64_t placed = 0;
    program.PumpUntil(
        [&] {
            for (const QvGraph::STradeMark& mark : model->GetTradeMarks())
                if (mark.kind == QvGraph::kMarkOrder && mark.rowKey != kOrder &&
                    std::abs(mark.price - price) < step / 2)
                    placed = static_cast<std::int64_t>(mark.rowKey);
            return placed != 0;
        },
        30s);
    return placed;
}

// A menu opened by a right click on one order's mark and dismissed leaves nothing behind: the
// other order then clicked and deleted is the one cancelled.
TEST(ChartUseRun, TheMarksCommandsActOnTheMarkTheUserPointedAt) {
    RecordedRun([](CDemoRun&, program::CProgram& program, const std::string& recording) {
        CGraphWindow* chart = OpenChartWithMarks(program);
        ASSERT_NE(chart, nullptr);
        const HWND window = chart->m_hWnd;
        const std::int64_t other = PlaceVisibleOrder(program, *chart);
        ASSERT_NE(other, 0);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return MarkPoint(*chart, kOrder).y >= 0 && MarkPoint(*chart, other).y >= 0; }, 20s));
        ASSERT_GT(std::abs(MarkPoint(*chart, kOrder).y - MarkPoint(*chart, other).y), 8) << "the lines apart";

        ui_input::CMenuChoice look({});
        ui_input::RightClick(window, MarkPoint(*chart, kOrder));
        ASSERT_TRUE(look.Opened());

        ui_input::Click(window, MarkPoint(*chart, other));
        ASSERT_EQ(GetFocus(), window) << "the click gives the chart the keys";
        ui_input::Key(Qt::Key_Delete);
        EXPECT_TRUE(program.PumpUntil(
            [&] { return AnyRequest(recording, "2 CANCEL_ORDER ", "1=" + std::to_string(other)); }, 20s))
            << "the order selected is cancelled";
        EXPECT_FALSE(AnyRequest(recording, "2 CANCEL_ORDER ", "1=" + std::to_string(kOrder)))
            << "not the order of the earlier menu";
    });
}

// A right click on an order's line, with trading from the chart on, opens the order's own menu, not
// the pane's, and its "Удалить заявку" cancels that order.
TEST(ChartUseRun, ARightClickOnAnOrdersLineOpensTheOrdersMenu) {
    RecordedRun([](CDemoRun&, program::CProgram& program, const std::string& recording) {
        CGraphWindow* chart = OpenChartWithMarks(program);
        ASSERT_NE(chart, nullptr);
        const std::int64_t order = PlaceVisibleOrder(program, *chart);
        ASSERT_NE(order, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return MarkPoint(*chart, order).y > 0; }, 20s));
        ui_input::CMenuChoice choice({"Удалить заявку"});
        ui_input::RightClick(chart->m_hWnd, MarkPoint(*chart, order));
        ASSERT_TRUE(choice.Chosen()) << (choice.Opened() ? choice.Failure() : "no menu opened");
        EXPECT_TRUE(choice.Showed("Редактировать заявку"));
        EXPECT_FALSE(choice.Showed("Купить...")) << "not the pane's menu";
        EXPECT_TRUE(program.PumpUntil(
            [&] { return AnyRequest(recording, "2 CANCEL_ORDER ", "1=" + std::to_string(order)); }, 20s));
    });
}

// An order whose price lies above what the price pane shows: its line is drawn on the pane's top
// edge, and a right click there opens the order's menu.
TEST(ChartUseRun, AnOrderAboveThePanesPricesIsDrawnAtItsTopEdgeAndTakesItsRightClick) {
    RecordedRun([](CDemoRun&, program::CProgram& program, const std::string& recording) {
        CGraphWindow* chart = OpenChartWithMarks(program);
        ASSERT_NE(chart, nullptr);
        Paint(chart->m_hWnd);
        const QvGraph::CAxis* axis = chart->GetGraph()->GetZones().at(0)->FindAxis(2);
        ASSERT_NE(axis, nullptr);
        const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
        const double price = std::floor((axis->GetMax() + (axis->GetMax() - axis->GetMin())) / step) * step;
        ASSERT_TRUE(orderbook::PlaceOrder(program.GetBinding(0)->GetCurrentClient().id, "TQBR", kCode, false,
                                          price, "%.2lf", 1, false, "", -1, 0, true, nullptr));
        QvGraph::CGraphModel* model = chart->GetGraph()->FindGraphModel(std::string("TQBR") + kCode);
        std::int64_t order = 0;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (const QvGraph::STradeMark& mark : model->GetTradeMarks())
                    if (mark.kind == QvGraph::kMarkOrder && std::abs(mark.price - price) < step / 2)
                        order = static_cast<std::int64_t>(mark.rowKey);
                return order != 0;
            },
            30s));
        const POINT line = MarkPoint(*chart, order);
        EXPECT_EQ(line.y, chart->GetGraph()->GetZones().at(0)->GetPlotRect().top) << "on the top edge";
        Grab(platform::ui::WidgetOf(chart->m_hWnd), "chart-order-above");
        ui_input::CMenuChoice choice({"Удалить заявку"});
        ui_input::RightClick(chart->m_hWnd, line);
        ASSERT_TRUE(choice.Chosen()) << (choice.Opened() ? choice.Failure() : "no menu opened");
        EXPECT_FALSE(choice.Showed("Купить...")) << "not the pane's menu";
        EXPECT_TRUE(program.PumpUntil(
            [&] { return AnyRequest(recording, "2 CANCEL_ORDER ", "1=" + std::to_string(order)); }, 20s));
    });
}

// The volume pane double-clicked, its volume's style cell clicked, the next style ("Линия") taken with
// the arrow key and Enter, and OK: the pane draws a line, also after its desktop is saved and read.
TEST(ChartUseRun, AVolumeRestyledInTheChartDialogKeepsItsStyle) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetPendingHistoryCount() == 0; }, 20s));
        ASSERT_GE(chart.GetGraphConfig().size(), 2u);
        const std::string volume = "tabTradesMin.I_LASTVOLLOT";
        const auto styleOnPane = [&](CGraphWindow& of) {
            for (const SGraphConfigInstrument& instrument : of.GetGraphConfig().at(1).instruments)
                for (const SGraphConfigParam& param : instrument.params)
                    if (param.key == volume && param.check) return param.style;
            return 0;
        };
        ASSERT_EQ(styleOnPane(chart), 5) << "columns";
        bool restyled = false;
        ui_input::CWhenShown editing("Редактирование графиков", [&](HWND dialog) {
            platform::ui::WindowObject* object = platform::ui::FindWindow(dialog);
            CGraphDlg* graphDlg = nullptr;
            for (platform::ui::WindowImpl* impl : object ? object->chain : decltype(object->chain){})
                if (auto* found = dynamic_cast<CGraphDlg*>(impl)) graphDlg = found;
            if (!graphDlg) return;
            CPropertyGridCtrl& grid = graphDlg->GetSeriesGrid().Grid();
            for (int r = 0; r < grid.GetItemCount(); ++r) {
                const auto* series = reinterpret_cast<const SGraphConfigParam*>(
                    grid.GetProperty(r, CSeriesGrid::kColCheck)->GetItemData());
                if (series->key != volume) continue;
                RECT cell{};
                cell.top = CSeriesGrid::kColStyle;
                cell.left = LVIR_BOUNDS;
                SendMessage(grid.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(r),
                            reinterpret_cast<LPARAM>(&cell));
                // The first click picks the row, the second opens the cell's list.
                const POINT middle{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
                ui_input::Click(grid.m_hWnd, middle);
                program.Pump(100ms);
                ui_input::Click(grid.m_hWnd, middle);
                program.Pump(100ms);
                ui_input::Key(Qt::Key_Down);
                ui_input::Key(Qt::Key_Return);
                program.Pump(100ms);
                restyled = series->style == 2;
            }
            ui_input::Click(ui_input::ControlOf(dialog, IDOK), POINT{4, 4});
        });
        ui_input::DoubleClick(chart.m_hWnd, EmptyPoint(chart, 1));
        ASSERT_TRUE(program.PumpUntil([&] { return editing.Seen(); }, 5s)) << "the dialog opened";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return ui_input::ShownWindow("Редактирование графиков") == nullptr; }, 5s));
        EXPECT_TRUE(restyled) << "the grid took the line";
        EXPECT_EQ(styleOnPane(chart), 2) << "the pane draws a line";

        testing_support::TempDir folder;
        const std::string desktop = folder.file("desktop.xml");
        ASSERT_TRUE(program.GetFrame()->SaveDesktopToFile(desktop));
        std::ifstream file(desktop);
        const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The pane's volume is the last of the chart's entries of that key, and the one shown.
        const size_t at = saved.rfind("key=\"" + volume + "\"");
        ASSERT_NE(at, std::string::npos);
        const size_t start = saved.rfind("<param", at);
        const std::string element = saved.substr(start, saved.find('>', at) - start);
        EXPECT_NE(element.find(" style=\"2\""), std::string::npos) << element;
    });
}

// A point of the first pane on no series.
POINT EmptyPointOf(CGraphWindow& chart) {
    const RECT plot = chart.GetGraph()->GetZones()[0]->GetPlotRect();
    for (int y = plot.top + 2; y < plot.bottom; ++y) {
        const POINT p{(plot.left + plot.right) / 2, y};
        chart.GetGraph()->SetMousePoint(p);
        if (!chart.GetGraph()->GetSeriesDrawUnderCursor()) return p;
    }
    return POINT{plot.left + 2, plot.top + 2};
}

// A period chosen in the pane's menu: the title says it, and the candles are the history of that
// period, not only the bar that is forming.
TEST(ChartUseRun, APeriodChosenInTheMenuKeepsTheHistory) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        const auto historyDone = [&] { return HistoryAnswered(chart); };
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        const std::string code = chart.GetGraphConfig()[0].instruments.at(0).seccode;
        const auto bars = [&] {
            const QvGraph::CZone& prices = *chart.GetGraph()->GetZones().at(0);
            for (const auto& [order, draw] : prices.GetGraphDraws())
                if (const QvGraph::CCalcFunData* data =
                        chart.GetGraph()->FindGraphModel("TQBR" + code)->FindCalcFunData(draw->GetName())) {
                    const void* items = nullptr;
                    return data->GetItems(draw.get(), items);
                }
            return 0;
        };
        const int minutes = bars();
        // The demo market's history is today's minutes: after midnight there are only as many.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        ASSERT_GT(minutes, std::min(10, local.tm_hour * 60 + local.tm_min - 1)) << "the minute history";
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPointOf(chart), {"Период", "5 мин"}));
        EXPECT_EQ(chart.GetFrameTitle(), code + " TQBR, 5 мин ");
        ASSERT_TRUE(program.PumpUntil(historyDone, 20s));
        program.Pump(300ms);
        Paint(chart.m_hWnd);
        EXPECT_GE(bars(), minutes / 5 - 1) << "the five-minute history, not the forming bar alone";
    });
}

// The chart's history came: nothing it asked for is awaited.
bool HistoryIn(program::CProgram& program, CGraphWindow& chart) {
    return program.PumpUntil([&] { return HistoryAnswered(chart); }, 20s);
}

// The local clock time of a moment as the axis writes it.
std::string ClockTime(TimeValue t) {
    const std::time_t moment = t;
    std::tm local{};
    localtime_r(&moment, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// The price of a candle as the legend writes it.
std::string LegendPrice(double value, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", precision, value);
    return QvGraph::TrimNumberText(text, precision);
}

// The mouse on a candle the time axis labels, on its left half too (which lies in the time of the bar
// before): the price pane's legend names that candle at the label's time, and so does the crosshair's
// time label on the axis.
TEST(ChartUseRun, TheLegendsTimeAndPricesAreThoseOfTheCandleTheAxisLabelsUnderTheMouse) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(HistoryIn(program, chart));
        const HWND bar = program.GetFrame()->GetToolBar(mainframe::kChartsToolBar);
        QvGraph::CGraph& graph = *chart.GetGraph();
        QvGraph::CZone& prices = *graph.GetZones().at(0);
        const QvGraph::CGraphDraw* candles = nullptr;
        for (const auto& [axis, draw] : prices.GetGraphDraws())
            if (draw->GetGraphType() == QvGraph::kGraphCandles) candles = draw.get();
        ASSERT_NE(candles, nullptr);
        const int interval = candles->GetInterval();
        ASSERT_GT(interval, 0);
        const QvGraph::CTimeAxis& axis = *graph.GetTimeAxis();
        ASSERT_TRUE(ClickToFocus(program, chart));
        // Wide candles, and the crosshair that shows the time on the axis.
        for (int i = 0; i < 12 && axis.GetBarHalfWidth(interval) < 4; ++i)
            ASSERT_TRUE(ui_input::ClickToolButton(bar, "Увеличить масштаб"));
        const int half = axis.GetBarHalfWidth(interval);
        ASSERT_GE(half, 4) << "zoomed in";
        // Scrolled back off the newest bars, the view stays where it is as the next minute's bar comes.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(ClickChartScrollBar(chart, QStyle::SC_ScrollBarSubLine));
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Курсор перекрестие"));
        ASSERT_TRUE(ClickToFocus(program, chart));
        Paint(chart.m_hWnd);
        // A labelled time whose candle and the one before both stand in the pane.
        const RECT plot = prices.GetPlotRect();
        const QvGraph::SCandle* candle = nullptr;
        int x = 0;
        for (const auto& [at, label] : axis.GetTimeLabels())
            if (!label.text.empty() && at - 2 * half > plot.left && at + half < plot.right &&
                candles->FindItemNear(label.time - interval)) {
                candle = static_cast<const QvGraph::SCandle*>(candles->FindItemNear(label.time));
                x = at;
                if (candle && candle->time == label.time) break;
                candle = nullptr;
            }
        ASSERT_NE(candle, nullptr) << "a labelled candle";
        const std::string time = ClockTime(candle->time);
        const int p = candles->GetPrecision();
        const std::string values =
            " time: " + time + " H: " + LegendPrice(candle->high, p) + " L: " + LegendPrice(candle->low, p) +
            " O: " + LegendPrice(candle->open, p) + " C: " + LegendPrice(candle->close, p);
        for (const int dx : {-(half - 1), 0, half - 1}) {
            ui_input::MouseMove(chart.m_hWnd, POINT{x + dx, (plot.top + plot.bottom) / 2});
            ASSERT_EQ(graph.GetMousePoint().x, x + dx) << "the chart follows the mouse";
            Paint(chart.m_hWnd);
            std::string legend = "(no line)";
            for (const auto& [colour, texts] : prices.GetSeriesLegend().GetLines())
                if (texts.second.find(candles->GetDisplayName()) != std::string::npos) legend = texts.second;
            EXPECT_NE(legend.find(values), std::string::npos) << dx << ": " << legend << " for" << values;
            const auto& label = prices.GetTimeLabel().GetLines();
            ASSERT_FALSE(label.empty());
            EXPECT_EQ(label.begin()->second.first, time) << dx;
        }
    });
}

// A point of the pane where a press takes that series; (-1, -1) when none does. Every column, as
// SeriesPoint tries them: bars a fraction of a pixel apart leave gaps in a pattern.
POINT PointOnSeries(CGraphWindow& chart, size_t zone, const std::string& key) {
    Paint(chart.m_hWnd);
    const RECT plot = chart.GetGraph()->GetZones().at(zone)->GetPlotRect();
    for (int x = (plot.left + plot.right) / 2; x > plot.left + 20; --x)
        for (int y = plot.top; y < plot.bottom; ++y) {
            chart.GetGraph()->SetMousePoint(POINT{x, y});
            const QvGraph::CGraphDraw* draw = chart.GetGraph()->GetSeriesDrawUnderCursor();
            if (draw && draw->GetName() == key) return POINT{x, y};
        }
    return POINT{-1, -1};
}

// The keys of the series the saved configuration shows in each pane.
std::vector<std::vector<std::string>> SavedPanes(const CGraphWindow& chart) {
    std::vector<std::vector<std::string>> panes;
    const std::unique_ptr<Win32::CConfigNode> saved = chart.GetConfiguration(false);
    const Win32::CConfigNode* zones = saved ? saved->FindChild("graphconfig") : nullptr;
    for (int z = 0; zones && z < zones->GetChildCount(); ++z) {
        std::vector<std::string>& keys = panes.emplace_back();
        const Win32::CConfigNode* zone = zones->GetChild(z);
        for (int i = 0; i < zone->GetChildCount(); ++i) {
            const Win32::CConfigNode* instrument = zone->GetChild(i);
            for (int k = 0; k < instrument->GetChildCount(); ++k) {
                const Win32::CConfigNode* param = instrument->GetChild(k);
                if (std::string(param->GetName()) == "param" && param->GetAttributeInt("check", 0))
                    keys.push_back(param->GetAttribute("key", ""));
            }
        }
    }
    return panes;
}

// The volumes pressed on and pulled by the mouse: let go over the prices they join that pane and
// their emptied pane goes; let go beside the panes, on the time axis, they get a pane of their own.
// Nothing is lost, and the configuration the desktop saves has each series where it went.
TEST(ChartUseRun, ASeriesPulledOutOfItsPaneByTheMouseGoesWhereItIsLetGo) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(HistoryIn(program, chart));
        const auto& zones = chart.GetGraph()->GetZones();
        ASSERT_EQ(zones.size(), 2u) << "prices and volumes";
        const std::string model = chart.GetGraphConfig()[0].instruments.at(0).ModelName();
        const std::string prices = zones[0]->GetGraphDraws().begin()->second->GetName();
        const std::string volumes = zones[1]->GetGraphDraws().begin()->second->GetName();
        ASSERT_TRUE(ClickToFocus(program, chart));
        const HWND window = chart.m_hWnd;
        const auto pull = [&](size_t zone, POINT to) {
            const POINT from = PointOnSeries(chart, zone, volumes);
            if (from.x < 0) return false;
            ui_input::MousePress(window, from);
            return PullAndDrop({{window, POINT{from.x + 16, from.y}}}, {{window, to}, {window, to}});
        };

        const RECT top = zones[0]->GetPlotRect();
        ASSERT_TRUE(pull(1, POINT{(top.left + top.right) / 3, (top.top + top.bottom) / 2})) << "a drag ran";
        ASSERT_TRUE(program.PumpUntil([&] { return zones.size() == 1; }, 5s)) << "the emptied pane went";
        EXPECT_TRUE(zones[0]->HasGraphDraw(prices, model));
        EXPECT_TRUE(zones[0]->HasGraphDraw(volumes, model));
        EXPECT_EQ(SavedPanes(chart), (std::vector<std::vector<std::string>>{{prices, volumes}}));

        const RECT pane = zones[0]->GetRect();
        ASSERT_TRUE(pull(0, POINT{(pane.left + pane.right) / 3, pane.bottom + 4})) << "a drag ran";
        ASSERT_TRUE(program.PumpUntil([&] { return zones.size() == 2; }, 5s)) << "a pane of their own";
        EXPECT_TRUE(zones[0]->HasGraphDraw(prices, model));
        EXPECT_FALSE(zones[0]->HasGraphDraw(volumes, model));
        EXPECT_TRUE(zones[1]->HasGraphDraw(volumes, model));
        EXPECT_EQ(SavedPanes(chart), (std::vector<std::vector<std::string>>{{prices}, {volumes}}));
    });
}

// A quotes row pulled with Ctrl held, over the chart's tab, which brings the chart forward, and let go
// on its price pane: the chart dialog offers the row's instrument, and its OK adds it to the chart.
TEST(ChartUseRun, AQuotesRowPulledOntoTheChartAddsItsInstrumentThroughTheChartDialog) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(HistoryIn(program, chart));
        const size_t panes = chart.GetGraph()->GetZones().size();
        const RECT plot = chart.GetGraph()->GetZones().at(0)->GetPlotRect();
        const ui_input::Spot pane(
            chart.m_hWnd, POINT{plot.left + (plot.right - plot.left) / 5, (plot.top + plot.bottom) / 2});
        // The quotes the chart was opened from, brought forward by their tab.
        CTableView* quotes = FindView<CTableView>(program);
        ASSERT_NE(quotes, nullptr);
        const ui_input::Spot tab = WindowTabSpot(chart.m_hWnd), quotesTab = WindowTabSpot(quotes->m_hWnd);
        ASSERT_NE(tab.widget, nullptr);
        ASSERT_NE(quotesTab.widget, nullptr);
        DismissNotices(program);
        ui_input::Click(quotesTab);
        ASSERT_TRUE(program.PumpUntil([&] { return IsWindowVisible(quotes->m_hWnd) != FALSE; }, 5s));
        const HWND list = quotes->GetList();
        const std::string code = ListCellText(list, 2, ListColumnOf(*quotes, "I_NAME"));
        ASSERT_FALSE(code.empty());
        ASSERT_EQ(chart.GetFrameTitle().find(code), std::string::npos);

        ui_input::CWhenShown dialog("Добавление графиков", [](HWND window) {
            const HWND ok = GetDlgItem(window, IDOK);
            ui_input::Click(ok, ui_input::CentreOf(ok));
        });
        ASSERT_TRUE(PullRow(list, 2, LastColumn(*quotes), {tab, tab, pane, pane}))
            << "Ctrl and the pull started a drag";
        EXPECT_TRUE(dialog.Seen());
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetGraph()->GetZones().size() > panes; }, 10s));
        EXPECT_NE(chart.GetFrameTitle().find(code), std::string::npos)
            << code << " in " << chart.GetFrameTitle();
        const GraphConfig& config = chart.GetGraphConfig();
        EXPECT_TRUE(std::any_of(config.begin(), config.end(), [&](const SGraphConfigZone& zone) {
            return std::any_of(zone.instruments.begin(), zone.instruments.end(),
                               [&](const SGraphConfigInstrument& i) { return i.seccode == code; });
        }));
    });
}

// The saver's keys go to its name field, the proposed name selected, once it shows.
bool TypedIntoName(HWND saver) {
    const HWND name = GetDlgItem(saver, IDC_TS_SAVER_NAME);
    if (!testing_support::WaitUntil([&] { return GetFocus() == name; }, 2000)) return false;
    DWORD from = 1, to = 0;
    SendMessage(name, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return from == 0 && to == platform::ui::WindowText(name).size();
}

// "Сохранить как шаблон..." of the pane's menu, the name typed as soon as "Сохранение шаблона" shows;
// false when it did not show.
bool SaveAsTemplate(program::CProgram& program, CGraphWindow& chart, const std::string& name) {
    ui_input::CWhenShown saver("Сохранение шаблона", [&](HWND dialog) {
        EXPECT_TRUE(TypedIntoName(dialog));
        ui_input::Type(name);
        ui_input::Key(Qt::Key_Return);
    });
    return ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart),
                                         {"Применить шаблон", "Сохранить как шаблон..."}) &&
           program.PumpUntil([&] { return saver.Seen(); }, 5s);
}

// "Сохранить как шаблон..." of the pane's menu asks the name in "Сохранение шаблона", and the template
// saved under it is then offered in "Применить шаблон".
TEST(ChartUseRun, AChartSavedAsATemplateIsOfferedInTheMenu) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetPendingHistoryCount() == 0; }, 20s));
        Paint(chart.m_hWnd);
        ASSERT_TRUE(SaveAsTemplate(program, chart, "Утро")) << "the name is asked";
        program.Pump(200ms);
        ui_input::CMenuChoice look({"Применить шаблон"});
        ui_input::RightClick(chart.m_hWnd, EmptyPointOf(chart));
        ASSERT_EQ(look.Shown().size(), 2u);
        const std::vector<std::string>& names = look.Shown()[1];
        EXPECT_NE(std::find(names.begin(), names.end(), "Утро"), names.end());
        EXPECT_EQ(std::find(names.begin(), names.end(), "Новый шаблон"), names.end())
            << "nothing typed in front";
    });
}

// ---- indicators, templates, drawings and panes by the mouse and the keys ----

// The function's item of an indicator tree clicked, its group opened; false without it.
bool ClickFunction(HWND tree, const std::string& function) {
    for (HTREEITEM group = TreeRelative(tree, nullptr, TVGN_ROOT); group;
         group = TreeRelative(tree, group, TVGN_NEXT))
        for (HTREEITEM item = TreeRelative(tree, group, TVGN_CHILD); item;
             item = TreeRelative(tree, item, TVGN_NEXT)) {
            if (FunctionOfItem(tree, item) == function) return ClickTreeItem(tree, item);
        }
    return false;
}

// The pane's menu adds the function through the picker, clicked in its tree; the indicator's draw.
QvGraph::CMathModelDraw* AddIndicatorFromTheMenu(program::CProgram& program, CGraphWindow& chart,
                                                 const std::string& function) {
    const auto& draws = chart.GetGraph()->GetZones().at(0)->GetMathModelDraws();
    const size_t before = draws.size();
    bool clicked = false;
    ui_input::CWhenShown picker("Добавление индикатора", [&](HWND dialog) {
        clicked = ClickFunction(GetDlgItem(dialog, IDC_GMM_TREE), function);
        ClickButton(dialog, IDOK);
    });
    if (!ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart),
                                       {"Индикаторы", "Добавить индикатор..."}))
        return nullptr;
    if (!program.PumpUntil([&] { return draws.size() == before + 1; }, 5s) || !clicked) return nullptr;
    for (const SGraphConfigMathModel& entry : chart.GetGraphConfig()[0].mathmodels)
        if (entry.config.functionName == function)
            for (const auto& [key, draw] : draws)
                if (draw->GetKey() == entry.key) return draw;
    return nullptr;
}

const SGraphConfigMathModel* EntryOf(CGraphWindow& chart, const std::string& function) {
    for (const SGraphConfigMathModel& entry : chart.GetGraphConfig()[0].mathmodels)
        if (entry.config.functionName == function) return &entry;
    return nullptr;
}

// Two indicators put on the price from the pane's menu: a double click on one line opens the settings
// of that indicator, whose new period goes into it alone; a click picks the other line and Delete
// removes it.
TEST(ChartUseRun, AnIndicatorFromTheMenuIsEditedByADoubleClickAndRemovedByDelete) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(ShowTwoDays(program, chart));
        Paint(chart.m_hWnd);
        QvGraph::CMathModelDraw* sma = AddIndicatorFromTheMenu(program, chart, "SMA");
        ASSERT_NE(sma, nullptr);
        QvGraph::CMathModelDraw* ema = AddIndicatorFromTheMenu(program, chart, "EMA");
        ASSERT_NE(ema, nullptr);
        ASSERT_EQ(chart.GetGraphConfig()[0].mathmodels.size(), 2u) << "both over the price";
        const double smaPeriod = EntryOf(chart, "SMA")->config.parameters.at(0).GetDouble();
        Paint(chart.m_hWnd);

        std::string period;
        ui_input::CWhenShown sheet(kMathModelSheetCaption, [&](HWND window) {
            const HWND page = reinterpret_cast<HWND>(SendMessage(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            const HWND field = GetDlgItem(page, CMathModelSettingsParameters2::kFirstEdit);
            period = platform::ui::WindowText(field);
            Retype(field, "7");
            ClickButton(window, IDOK);
        });
        const POINT onEma = IndicatorPoint(chart, 0, ema);
        ASSERT_GE(onEma.x, 0);
        ui_input::DoubleClick(chart.m_hWnd, onEma);
        ASSERT_TRUE(program.PumpUntil([&] { return sheet.Seen(); }, 5s)) << "the line's settings open";
        ASSERT_TRUE(program.PumpUntil(
            [&] { return EntryOf(chart, "EMA")->config.parameters.at(0).GetDouble() == 7.0; }, 5s))
            << "the period shown was " << period;
        EXPECT_EQ(ema->GetParameters().at(0).GetDouble(), 7.0);
        EXPECT_EQ(EntryOf(chart, "SMA")->config.parameters.at(0).GetDouble(), smaPeriod)
            << "the other one as it was";

        Paint(chart.m_hWnd);
        const POINT onSma = IndicatorPoint(chart, 0, sma);
        ASSERT_GE(onSma.x, 0);
        ui_input::Click(chart.m_hWnd, onSma);
        ASSERT_EQ(GetFocus(), chart.m_hWnd);
        ui_input::Key(Qt::Key_Delete);
        ASSERT_TRUE(program.PumpUntil([&] { return EntryOf(chart, "SMA") == nullptr; }, 5s));
        EXPECT_NE(EntryOf(chart, "EMA"), nullptr);
        EXPECT_EQ(chart.GetGraph()->GetZones()[0]->GetMathModelDraws().size(), 1u);
    });
}

// A chart with an indicator saved as a template from its menu: the template keeps the indicator and
// becomes the default, so a new chart takes it whole, its indicator over its price; chosen again from
// that chart's menu it gives the indicator once.
TEST(ChartUseRun, AChartsIndicatorGoesWithItsTemplateToTheChartThatChoosesIt) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetPendingHistoryCount() == 0; }, 20s));
        Paint(chart.m_hWnd);
        ASSERT_NE(AddIndicatorFromTheMenu(program, chart, "SMA"), nullptr);
        ASSERT_TRUE(SaveAsTemplate(program, chart, "Средняя"));
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, "Средняя"));
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].functionName, "SMA");

        CGraphWindow* other = OpenRowChart(program, "TQBR");
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other, &chart);
        ASSERT_TRUE(program.PumpUntil([&] { return other->GetPendingHistoryCount() == 0; }, 20s));
        Paint(other->m_hWnd);
        ASSERT_TRUE(program.PumpUntil([&] { return other->GetGraphConfig()[0].mathmodels.size() == 1; }, 5s))
            << "the default template taken whole";
        EXPECT_EQ(other->GetTemplateName(), "Средняя");
        ASSERT_TRUE(ui_input::RightClickAndChoose(other->m_hWnd, EmptyPoint(*other),
                                                  {"Применить шаблон", "Средняя"}));
        program.Pump(500ms);
        ASSERT_EQ(other->GetGraphConfig()[0].mathmodels.size(), 1u);
        EXPECT_EQ(other->GetGraphConfig()[0].mathmodels[0].config.functionName, "SMA");
        EXPECT_EQ(other->GetGraph()->GetZones()[0]->GetMathModelDraws().size(), 1u);
        EXPECT_EQ(other->GetTemplateName(), "Средняя");
    });
}

// "Добавить график..." of a chart that has panes adds the instrument the dialog proposes in panes of
// its own; a double click on a pane opens "Редактирование графиков" on that pane, whose instrument it
// shows.
TEST(ChartUseRun, TheMenuAddsAnInstrumentToAChartWithPanesAndADoubleClickEditsThePane) {
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetPendingHistoryCount() == 0; }, 20s));
        Paint(chart.m_hWnd);
        const GraphConfig& config = chart.GetGraphConfig();
        const size_t panes = config.size();
        ASSERT_GE(panes, 2u);
        std::string proposed;
        ui_input::CWhenShown adder("Добавление графиков", [&](HWND dialog) {
            proposed = platform::ui::WindowText(GetDlgItem(dialog, IDC_GD_INSTRUMENT));
            ClickButton(dialog, IDOK);
        });
        ASSERT_TRUE(
            ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"График", "Добавить график..."}));
        ASSERT_TRUE(program.PumpUntil([&] { return adder.Seen() && config.size() > panes; }, 10s));
        ASSERT_FALSE(config.back().instruments.empty());
        EXPECT_EQ(chart.GetGraph()->GetZones().size(), config.size());
        EXPECT_FALSE(proposed.empty());
        Paint(chart.m_hWnd);

        std::string shown;
        ui_input::CWhenShown editor("Редактирование графиков", [&](HWND dialog) {
            shown = platform::ui::WindowText(GetDlgItem(dialog, IDC_GD_INSTRUMENT));
            ClickButton(dialog, IDCANCEL);
        });
        const size_t pane = config.size() - 1;
        ui_input::DoubleClick(chart.m_hWnd, EmptyPoint(chart, pane));
        ASSERT_TRUE(program.PumpUntil([&] { return editor.Seen(); }, 5s));
        EXPECT_EQ(chart.GetContextMenuZone(), static_cast<int>(pane));
        EXPECT_EQ(shown, config.back().instruments[0].seccode) << "the pane's own instrument";
        EXPECT_EQ(config.size(), chart.GetGraph()->GetZones().size());
    });
}

// The pane's menu opens the template manager, whose "Создать новый…" makes a template on the sheet's
// series page (a 5-minute period) and indicator page (its name, an SMA); the template kept is offered
// in the menu, and choosing it gives the chart the period and the indicator.
TEST(ChartUseRun, TheTemplateManagerOfTheMenuMakesATemplateOnItsSeriesAndIndicatorPages) {
    constexpr int kSeriesPage = 1, kIndicatorsPage = 2;
    CDemoRun run;
    WithRowChart(run, [&](program::CProgram& program, CGraphWindow& chart) {
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetPendingHistoryCount() == 0; }, 20s));
        Paint(chart.m_hWnd);
        bool added = false, sheetShown = false;
        ui_input::CWhenShown sheet("Новый шаблон", [&](HWND window) {
            sheetShown = true;
            EXPECT_TRUE(program_test::ClickSheetTab(window, kSeriesPage));
            const auto page = [&] {
                return reinterpret_cast<HWND>(SendMessage(window, PSM_GETCURRENTPAGEHWND, 0, 0));
            };
            // The period's list dropped down by a click, the next period taken with the keys.
            const HWND period = GetDlgItem(page(), IDC_GSG_PERIOD);
            ui_input::Click(period, ui_input::CentreOf(period));
            ui_input::Key(Qt::Key_Down);
            ui_input::Key(Qt::Key_Return);
            EXPECT_TRUE(program_test::ClickSheetTab(window, kIndicatorsPage));
            const HWND indicators = page();
            Retype(GetDlgItem(indicators, IDC_GSI_NAME), "Manual");
            added = ClickFunction(GetDlgItem(indicators, IDC_GSI_AVAILABLE), "SMA");
            ClickButton(indicators, IDC_GSI_ADD);
            ClickButton(window, IDOK);
        });
        ui_input::CWhenShown manager("Управление шаблонами", [&](HWND window) {
            ClickButton(window, IDC_TM_NEW);
            ClickButton(window, IDOK);
        });
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart),
                                                  {"Применить шаблон", "Управление шаблонами..."}));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return manager.Seen() && !ui_input::ShownWindow("Управление шаблонами"); }, 10s));
        ASSERT_TRUE(sheetShown);
        EXPECT_TRUE(added);
        CGraphTemplateData stored;
        ASSERT_TRUE(stored.LoadTemplate(kTemplateGraph, "Manual"));
        EXPECT_EQ(stored.GetFieldSettings().intervalPeriod, 5);
        ASSERT_EQ(stored.GetIndicators().size(), 1u);
        EXPECT_EQ(stored.GetIndicators()[0].functionName, "SMA");

        ASSERT_TRUE(
            ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Применить шаблон", "Manual"}));
        ASSERT_TRUE(program.PumpUntil([&] { return chart.GetGraphConfig()[0].mathmodels.size() == 1; }, 10s));
        EXPECT_EQ(chart.GetGraphConfig()[0].mathmodels[0].config.functionName, "SMA");
        EXPECT_EQ(chart.GetGraphConfig()[0].instruments.at(0).intervalPeriod, 5);
        EXPECT_EQ(chart.GetTemplateName(), "Manual");
    });
}

// With a chart active, F2 and the orders bar's "Выставить стоп-лосс…" open the chart's instrument at
// its last price, not the first instrument of the market (AAAT).
TEST(ChartUseRun, F2AndTheOrdersBarOnAnActiveChartOpenItsInstrumentAtItsPrice) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenChartWithMarks(program);
        ASSERT_NE(chart, nullptr);
        std::vector<double> last;
        ASSERT_TRUE(program.GetBinding(0)->GetController().GetQuoteFields("TQBR", kCode, {"I_LAST"}, last));
        const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
        ASSERT_GT(step, 0);
        // The market trades meanwhile: the price is the instrument's, near its last one (AAAT's is 1239).
        const double near = last.at(0) * 0.01;

        ASSERT_TRUE(ClickToFocus(program, *chart));
        ui_input::Key(Qt::Key_F2);
        CTabEdit_Order2* ticket = nullptr;
        ASSERT_TRUE(
            program.PumpUntil([&] { return (ticket = ticket_test::OpenTicket(program)) != nullptr; }, 5s));
        const HWND form = ticket->GetEditorWindow();
        EXPECT_EQ(ticket_test::TicketText(form, IDC_EDITOR_INSTRUMENT), kCode);
        EXPECT_NEAR(std::stod(ticket_test::TicketText(form, IDC_TICKET_PRICE)), last.at(0), near);
        program_test::ClickButton(form, IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return ticket_test::OpenTicket(program) == nullptr; }, 5s));

        // The chart stays the active window under the bar.
        ASSERT_TRUE(ui_input::ClickToolButton(program.GetFrame()->GetToolBar(mainframe::kOrdersToolBar),
                                              "Выставить стоп-лосс…"));
        app::IRowEditor* editor = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (editor = program.GetController()->GetOpenEditor()) != nullptr; }, 5s));
        const SEditRowRequest& request = editor->GetEditContext();
        EXPECT_EQ(request.m_strTable, "STOPLOSS_TQ");
        ASSERT_GE(request.m_values.size(), 3u);
        EXPECT_EQ(std::string(request.m_values[0].GetString()), kCode);
        EXPECT_NEAR(request.m_values[2].GetDouble(), last.at(0), near);
        const std::string level = ticket_test::TicketText(editor->GetEditorWindow(), IDC_STOP_LEVEL);
        EXPECT_NEAR(std::stod(level), last.at(0), near) << level;
        program_test::ClickButton(editor->GetEditorWindow(), IDCANCEL);
    });
}

}  // namespace chart_use_run
