// The chart window in the running program: "Графики…" opens an empty chart in a child frame; its
// paints copy the kept picture until something changed; its scroll bar follows the view, the setting
// that hides it on inactive charts and the user's thumb; its commands reach the chart's tools and
// view; the chart hot keys reach it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"

namespace {

using namespace program_test;

constexpr const char* kModel = "TQBRSBER";
constexpr const char* kKey = "tabAllTrades.I_LAST";
constexpr TimeValue kStart = 1700000000;

// The main window's chart tool bar, whose buttons pick the drawing tools.
HWND ChartsBar(program::CProgram& program) {
    return program.GetFrame()->GetToolBar(mainframe::kChartsToolBar);
}

// A pane of one instrument's minutes, `bars` of them, all shown by the tool bar's button.
void FillChart(program::CProgram& program, CGraphWindow& window, int bars) {
    QvGraph::CGraph& chart = *window.GetGraph();
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    chart.AddGraphModel(kModel, "SBER");
    QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
    model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, kKey, "SBER", true));
    QvGraph::SGraphDrawParams line;
    line.axis = 2;
    line.interval = 60;
    line.title = "SBER";
    chart.AddGraphDraw(kModel, 0, kKey, line);
    for (int i = 0; i < bars; ++i) chart.AddModelValue(kModel, kStart + 60 * i, {{kKey, 250.0 + (i % 17)}});
    EXPECT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Показать все"));
}

// The filled pane as the configuration describes it: one instrument of TQBR with the given series.
SGraphConfigInstrument& DescribePane(CGraphWindow& window, std::vector<SGraphConfigParam> params = {}) {
    GraphConfig& config = window.GetGraphConfig();
    config.assign(1, SGraphConfigZone());
    SGraphConfigInstrument instrument;
    instrument.market = "TQBR";
    instrument.seccode = "SBER";
    instrument.params = std::move(params);
    config[0].instruments.push_back(instrument);
    return config[0].instruments.back();
}

void Paint(HWND window) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// A run of the program with a new chart of two hours of minutes, painted once.
void WithFilledChart(const std::function<void(program::CProgram&, CGraphWindow*)>& body) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        FillChart(program, *chart, 120);
        Paint(chart->m_hWnd);
        body(program, chart);
    });
}

SCROLLINFO ScrollInfo(HWND bar) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &info);
    return info;
}

TEST(ChartWindowRun, NewChartOpensAnEmptyChartTheChartHotKeysZoom) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->GetViewType(), 2);
        EXPECT_EQ(chart->GetTitle(), "График");
        const HWND frame = GetParent(chart->m_hWnd);
        EXPECT_EQ(platform::ui::WindowText(frame), "График");
        EXPECT_EQ(program.GetFrame()->GetActiveChild(), frame);
        ASSERT_NE(chart->GetGraph(), nullptr);
        EXPECT_TRUE(chart->GetGraph()->GetZones().empty());
        EXPECT_TRUE(IsWindowVisible(chart->GetScrollBar())) << "shown whatever the chart shows";
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::GrabWindowToPng(frame, (std::string(folder) + "/empty-chart.png").c_str());

        // What the desktop keeps of it: a chart of the server with its view's scale.
        CViewConfig record;
        ASSERT_TRUE(chart->GetWindowDescription(record, 0));
        EXPECT_EQ(record.atype, 3);
        EXPECT_EQ(record.srvtype, 0u);
        ASSERT_NE(record.privateNode, nullptr);
        EXPECT_STREQ(record.privateNode->GetName(), "graph");
        EXPECT_NE(record.privateNode->FindChild("scalestate"), nullptr);

        FillChart(program, *chart, 600);
        const SView all = ViewOf(*chart);
        ASSERT_GT(all.total, 0);
        ASSERT_EQ(all.width, all.total);
        // The numeric pad's plus and star, typed into the chart, which a click gave the focus.
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ui_input::Key(Qt::Key_Plus, Qt::KeypadModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return ViewOf(*chart).width < all.width; }, 10s));
        EXPECT_EQ(ViewOf(*chart).width, static_cast<std::int64_t>(all.width / 1.4));
        ui_input::Key(Qt::Key_Asterisk, Qt::KeypadModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return ViewOf(*chart).width == all.total; }, 10s));
        // The chart tool bar's buttons reach the active chart through the main window.
        const HWND bar = ChartsBar(program);
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Увеличить масштаб"));
        EXPECT_EQ(ViewOf(*chart).width, static_cast<std::int64_t>(all.width / 1.4)) << "\"+\"";
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Уменьшить масштаб"));
        EXPECT_GT(ViewOf(*chart).width, static_cast<std::int64_t>(all.width / 1.4)) << "\"-\"";
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Правее"));
        const std::int64_t margin = chart->GetGraph()->GetTimeAxis()->GetRightMargin();
        EXPECT_GT(margin, 0) << "\">>\" makes room right of the data";
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Левее"));
        EXPECT_LT(chart->GetGraph()->GetTimeAxis()->GetRightMargin(), margin) << "\"<<\"";
        ASSERT_TRUE(ui_input::ClickToolButton(bar, "Показать все"));
        EXPECT_EQ(ViewOf(*chart).width, all.total) << "\"Все\"";
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR")) {
            Paint(chart->m_hWnd);
            platform::ui::GrabWindowToPng(frame, (std::string(folder) + "/chart.png").c_str());
        }
    });
}

TEST(ChartWindowRun, PaintsCopyTheKeptPictureUntilTheChartOrTheSizeChanges) {
    WithFilledChart([&](program::CProgram&, CGraphWindow* chart) {
        const int drawn = chart->GetDrawCount();
        Paint(chart->m_hWnd);
        EXPECT_EQ(chart->GetDrawCount(), drawn) << "nothing changed: the kept picture";

        RECT client{};
        GetClientRect(chart->m_hWnd, &client);
        const struct {
            const char* what;
            int width, height;
        } sizes[] = {{"taller", client.right, client.bottom + 30},
                     {"shorter", client.right, client.bottom - 20},
                     {"wider", client.right + 40, client.bottom - 20}};
        int expected = drawn;
        for (const auto& size : sizes) {
            MoveWindow(chart->m_hWnd, 0, 0, size.width, size.height, TRUE);
            Paint(chart->m_hWnd);
            EXPECT_EQ(chart->GetDrawCount(), ++expected) << size.what;
            Paint(chart->m_hWnd);
            EXPECT_EQ(chart->GetDrawCount(), expected) << size.what << ", then nothing";
        }
        chart->GetGraph()->SetDirty(true);
        Paint(chart->m_hWnd);
        EXPECT_EQ(chart->GetDrawCount(), ++expected) << "the chart asked for a paint";
    });
}

TEST(ChartWindowRun, TheScrollBarFollowsTheViewTheSettingAndTheThumb) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CSettings& settings = *program.GetController()->GetSettings();
        settings.m_general.HideGraphScrollbar = true;
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        FillChart(program, *chart, 600);
        chart->Activate(true);
        Paint(chart->m_hWnd);
        RECT client{}, area{};
        GetClientRect(chart->m_hWnd, &client);
        chart->GetChartRect(area);
        EXPECT_FALSE(chart->IsScrollBarShown()) << "all the data is shown";
        EXPECT_FALSE(IsWindowVisible(chart->GetScrollBar()));
        EXPECT_EQ(area.bottom, client.bottom);

        ASSERT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Увеличить масштаб"));
        Paint(chart->m_hWnd);
        ASSERT_TRUE(chart->IsScrollBarShown()) << "zoomed in on the active chart";
        EXPECT_TRUE(IsWindowVisible(chart->GetScrollBar()));
        chart->GetChartRect(area);
        EXPECT_EQ(area.bottom, client.bottom - GetSystemMetrics(SM_CYVSCROLL));
        const SView view = ViewOf(*chart);
        SCROLLINFO info = ScrollInfo(chart->GetScrollBar());
        EXPECT_EQ(info.nMin, 0);
        EXPECT_EQ(info.nMax, view.total);
        EXPECT_EQ(info.nPage, static_cast<UINT>(view.width));
        EXPECT_EQ(info.nPos, view.right - view.width + 1);

        chart->Activate(false);
        EXPECT_FALSE(chart->IsScrollBarShown()) << "inactive";
        settings.m_general.HideGraphScrollbar = false;
        chart->Activate(false);
        EXPECT_TRUE(chart->IsScrollBarShown()) << "always, with the setting off";

        // The user drags the thumb by the mouse toward position 60: the chart follows while it is held,
        // and the bar does not jump back on repaint.
        auto* bar = qobject_cast<QScrollBar*>(platform::ui::WidgetOf(chart->GetScrollBar()));
        ASSERT_NE(bar, nullptr);
        Paint(chart->m_hWnd);
        const QRect thumb = ui_input::ScrollBarPart(*bar, QStyle::SC_ScrollBarSlider);
        const QRect track = ui_input::ScrollBarPart(*bar, QStyle::SC_ScrollBarGroove);
        ASSERT_FALSE(thumb.isEmpty());
        const int span = track.width() - thumb.width();
        ASSERT_GT(span, 0);
        const int shift = track.left() +
                          QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), 60, span) -
                          thumb.left();
        const QPoint grip = thumb.center();
        ui_input::MousePress(ui_input::Spot(bar, grip));
        for (int k = 1; k <= 4; ++k)
            ui_input::MouseMove(ui_input::Spot(bar, grip + QPoint(shift * k / 4, 0)));
        EXPECT_TRUE(chart->IsThumbTracking());
        // Within a pixel's worth of positions.
        const int dragged = bar->sliderPosition();
        EXPECT_NEAR(dragged, 60, (bar->maximum() - bar->minimum()) / span + 1);
        EXPECT_EQ(ViewOf(*chart).right, view.width - 1 + dragged);
        Paint(chart->m_hWnd);
        EXPECT_EQ(bar->sliderPosition(), dragged);
        EXPECT_EQ(ScrollInfo(chart->GetScrollBar()).nTrackPos, dragged);
        ui_input::MouseRelease(ui_input::Spot(bar, grip + QPoint(shift, 0)));
        EXPECT_FALSE(chart->IsThumbTracking());
        Paint(chart->m_hWnd);
        EXPECT_EQ(ScrollInfo(chart->GetScrollBar()).nPos, dragged);
        EXPECT_EQ(bar->value(), dragged);

        // The right arrow steps a twentieth of the width to the right; clicks on the track right of the
        // thumb page on to the end of the data, where nothing moves on.
        ASSERT_TRUE(ClickChartScrollBar(*chart, QStyle::SC_ScrollBarAddLine));
        EXPECT_EQ(ViewOf(*chart).right, view.width - 1 + dragged + view.width / 20);
        for (int page = 0; page < 100 && ClickChartScrollBar(*chart, QStyle::SC_ScrollBarAddPage); ++page) {
        }
        const std::int64_t end = ViewOf(*chart).right;
        EXPECT_GE(end, view.total);
        Paint(chart->m_hWnd);
        const int drawn = chart->GetDrawCount();
        ASSERT_TRUE(ClickChartScrollBar(*chart, QStyle::SC_ScrollBarAddLine));
        Paint(chart->m_hWnd);
        EXPECT_EQ(ViewOf(*chart).right, end);
        EXPECT_EQ(chart->GetDrawCount(), drawn) << "nothing to draw anew";
        // What no user gives: a page from no scroll bar.
        SendMessage(chart->m_hWnd, WM_HSCROLL, SB_PAGEDOWN, 0);
        EXPECT_EQ(ViewOf(*chart).right, end) << "not from a scroll bar";
    });
}

TEST(ChartWindowRun, CommandsReachTheChartsToolsAndTheMainWindow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        const HWND window = chart->m_hWnd;
        // The tool bar's buttons, found by their tips.
        const std::pair<const char*, int> tools[] = {
            {"Стандартный курсор", 0},
            {"Вертикальный курсор", 1},
            {"Курсор перекрестие", 2},
            {"Тренд", 3},
            {"Канал", 4},
            {"Угловой тренд", 5},
            {"Вертикальная линия", 6},
            {"Горизонтальная линия", 7},
            {"Коррекция Фибоначчи", 8},
            {"Арки Фибоначчи", 9},
            {"Зоны Фибоначчи", 10},
            {"Веер Фибоначчи", 11},
            {"Добавить текст", 12},
            {"Процентная линейка", 13},
            {"Прямоугольник", 14},
            {"Эллипс", 15},
            {"Треугольник", 16},
            {"XABCD Pattern", 17},
        };
        for (const auto& [tip, tool] : tools) {
            EXPECT_TRUE(ui_input::ClickToolButton(ChartsBar(program), tip)) << tip;
            EXPECT_EQ(chart->GetGraph()->GetCursorMode(), tool) << tip;
        }
        EXPECT_TRUE(chart->IsChartCommand(33164));
        EXPECT_FALSE(chart->IsChartCommand(33176));
        EXPECT_FALSE(chart->IsChartCommand(33103));
        EXPECT_EQ(SendMessage(window, WM_COMMAND, 33648, 0), 0);
        EXPECT_EQ(SendMessage(window, WM_COMMAND, 46003, 0), 0);

        // The value tip the chart asks for: its text, cut to 15 characters, where the chart says.
        const char* value = "Цена 250.00, объём 10";
        EXPECT_EQ(SendMessage(window, QvGraph::WM_CHART_TOOLTIP_TEXT, reinterpret_cast<WPARAM>(value),
                              MAKELPARAM(50, 60)),
                  0);
        EXPECT_EQ(SendMessage(window, QvGraph::WM_CHART_TOOLTIP_SHOW, 1, 0), 0);
        const HWND tip = chart->GetToolTip();
        ASSERT_NE(tip, nullptr);
        EXPECT_TRUE(IsWindowVisible(tip));
        char shown[80] = {};
        TOOLINFO tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = GetParent(window);
        tool.uId = reinterpret_cast<UINT_PTR>(window);
        tool.lpszText = shown;
        SendMessage(tip, TTM_GETTEXT, sizeof shown, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::string(shown), std::string(value, 15));
        POINT screen{50, 60};
        ClientToScreen(window, &screen);
        RECT placed{};
        GetWindowRect(tip, &placed);
        EXPECT_EQ(placed.left, screen.x);
        EXPECT_EQ(placed.top, screen.y);
        SendMessage(window, QvGraph::WM_CHART_TOOLTIP_SHOW, 0, 0);
        EXPECT_FALSE(IsWindowVisible(tip));

        // A new zone's name counts on from the numbers the zones' names carry.
        GraphConfig& config = chart->GetGraphConfig();
        config.resize(2);
        config[0].name = "[3] Цены";
        config[1].name = "Объём";
        EXPECT_EQ(chart->MakeZoneName(), "[4] Область");
        config[0].name = "[";
        EXPECT_EQ(chart->MakeZoneName(), "[2] Область");
        config.clear();

        // A press, the cancel key and the release leave the tool unfinished: the chart keeps it.
        FillChart(program, *chart, 120);
        Paint(window);
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        const POINT first{plot.left + 40, plot.top + 30}, second{plot.left + 160, plot.bottom - 30};
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ASSERT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Прямоугольник"));
        ui_input::MousePress(window, first);
        ui_input::Key(Qt::Key_Escape);
        ui_input::MouseRelease(window, first);
        program.Pump(300ms);
        EXPECT_EQ(chart->GetGraph()->GetCursorMode(), 14);
        EXPECT_TRUE(chart->GetGraph()->GetZones()[0]->GetModelDraws().empty());

        // The rectangle of two clicks: once it is placed every chart is back on the pointer.
        for (const POINT& at : {first, second}) ui_input::Click(window, at);
        ASSERT_TRUE(program.PumpUntil([&] { return chart->GetGraph()->GetCursorMode() == 0; }, 10s));
        EXPECT_EQ(chart->GetGraph()->GetZones()[0]->GetModelDraws().size(), 1u);

        // A desk item of the chart's menu: the main window moves the chart's frame to that desk.
        mainframe::CMainFrame& main = *program.GetFrame();
        const HWND frame = GetParent(window);
        ASSERT_TRUE(AddDesk(program, "Второй"));
        // The new desk is the current one: the user goes back to the first desk's tab, where the chart is.
        if (main.GetDesks().GetCurrent() != 0) {
            RECT tab{};
            SendMessage(main.GetDeskStrip(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
            ui_input::Click(main.GetDeskStrip(),
                            POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
            ASSERT_TRUE(program.PumpUntil([&] { return main.GetDesks().GetCurrent() == 0; }, 5s));
        }
        std::string why;
        EXPECT_TRUE(ui_input::RightClickAndChoose(window, POINT{plot.left + 100, plot.top + 5},
                                                  {"Перенести на рабочий стол", "Второй"}, &why))
            << why;
        const auto onSecond = [&] {
            const std::vector<HWND> windows = main.GetDesks().GetWindows(1);
            return std::find(windows.begin(), windows.end(), frame) != windows.end();
        };
        EXPECT_TRUE(program.PumpUntil(onSecond, 10s));
    });
}

// The cancel key pressed twice in one press cancels it once; pressed again after the release it
// cancels nothing, so the next drawing is placed by its two clicks as ever.
TEST(ChartWindowRun, TheCancelKeyTwiceInOnePressCancelsItOnceAndLaterOnesLeaveTheNextDrawingAlone) {
    WithFilledChart([](program::CProgram& program, CGraphWindow* chart) {
        const HWND window = chart->m_hWnd;
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        const POINT first{plot.left + 40, plot.top + 30}, second{plot.left + 160, plot.bottom - 30};
        const auto& drawings = chart->GetGraph()->GetZones()[0]->GetModelDraws();
        // The cancel key goes to the chart while it has the focus.
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ASSERT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Прямоугольник"));
        ui_input::MousePress(window, first);
        ui_input::MouseMove(window, second);
        ui_input::Key(Qt::Key_Escape);
        ui_input::Key(Qt::Key_Escape);
        ui_input::MouseRelease(window, second);
        program.Pump(300ms);
        EXPECT_TRUE(drawings.empty());
        EXPECT_EQ(chart->GetGraph()->GetCursorMode(), 14) << "the tool stays chosen";

        ui_input::Key(Qt::Key_Escape);
        for (const POINT& at : {first, second}) ui_input::Click(window, at);
        ASSERT_TRUE(program.PumpUntil([&] { return chart->GetGraph()->GetCursorMode() == 0; }, 10s));
        EXPECT_EQ(drawings.size(), 1u);
    });
}

TEST(ChartWindowRun, TheMenusPricesComeFromThePanesSeriesOrTheIndicatorsInstrument) {
    WithFilledChart([&](program::CProgram& program, CGraphWindow* chart) {
        SGraphConfigParam volume, last;
        volume.key = "tabAllTrades.I_LASTVOLLOT";
        volume.check = true;
        last.key = kKey;
        last.check = true;
        DescribePane(*chart, {volume, last});
        GraphConfig& config = chart->GetGraphConfig();
        chart->SetContextMenuZone(0);
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        ASSERT_TRUE(chart->RecordClickPrices(POINT{plot.left + 20, plot.top + 10}));
        const double high = chart->GetClickPrices()[0];
        ASSERT_TRUE(chart->RecordClickPrices(POINT{plot.left + 20, plot.bottom - 10}));
        const double low = chart->GetClickPrices()[0];
        EXPECT_GT(high, low);
        EXPECT_GT(high, 258.0) << "near the top of 250 to 266";
        EXPECT_LT(low, 258.0);

        // A pane of indicators only: the ask and bid of the instrument its group key names.
        config[0].instruments.clear();
        config[0].mathmodels.resize(1);
        config[0].mathmodels[0].groupkey = "TQBRWRYI";
        std::vector<double> quote;
        ASSERT_TRUE(
            program.GetBinding(0)->GetController().GetQuoteFields("TQBR", "WRYI", {"I_ASK", "I_BID"}, quote));
        ASSERT_TRUE(chart->RecordClickPrices(POINT{plot.left + 20, plot.top + 10}));
        EXPECT_EQ(chart->GetClickPrices()[0], low) << "the point's price stays";
        EXPECT_DOUBLE_EQ(chart->GetClickPrices()[1], quote[0]);
        EXPECT_DOUBLE_EQ(chart->GetClickPrices()[2], quote[1]);
    });
}

TEST(ChartWindowRun, ARightClickOnAPaneOfAMarketNotChosenOnlyWarns) {
    WithFilledChart([&](program::CProgram& program, CGraphWindow* chart) {
        DescribePane(*chart);
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        const POINT inside{plot.left + 20, plot.top + 20};
        const auto warnings = [&] {
            const std::vector<std::string> events = Events(program);
            return std::count_if(events.begin(), events.end(), [](const std::string& e) {
                return e.find("Внимание, пользователь!") != std::string::npos;
            });
        };
        const auto before = warnings();
        {
            ui_input::CMenuChoice look({});
            ui_input::RightClick(chart->m_hWnd, inside);
            EXPECT_TRUE(look.Opened()) << "the filter is off: the pane's menu";
            EXPECT_EQ(warnings(), before);
        }

        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_TRUE(server.SetChosenMarkets({"PSFU"}, true));
        ui_input::CMenuChoice look({});
        ui_input::RightClick(chart->m_hWnd, inside);
        EXPECT_EQ(warnings(), before + 2) << "the press and the release warn";
        EXPECT_FALSE(look.Opened()) << "and no menu opens";
    });
}

}  // namespace

namespace {

// Runs `act` on the next dialog of the window layer that shows modally.
void OnNextModal(const std::function<void(HWND)>& act) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        const HWND dialog = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
        if (!dialog) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start(10);
}

TEST(ChartWindowRun, TheTextToolAsksForTheTextAndPlacesTheLabelAtTheClick) {
    WithFilledChart([](program::CProgram& program, CGraphWindow* chart) {
        const HWND window = chart->m_hWnd;
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        const POINT at{plot.left + 60, plot.top + 40};
        const auto& labels = chart->GetGraph()->GetZones()[0]->GetModelDraws();
        // Cancel places nothing; OK places the typed text where the click was.
        for (const bool accept : {false, true}) {
            ASSERT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Добавить текст"));
            OnNextModal([accept](HWND dialog) {
                char caption[64] = {};
                GetWindowText(dialog, caption, sizeof caption);
                EXPECT_STREQ(caption, "Настройки текста");
                EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, 1547))) << "the font button";
                program_test::Retype(dialog, 1546, "Поддержка");
                const HWND button = GetDlgItem(dialog, accept ? IDOK : IDCANCEL);
                ui_input::Click(button, ui_input::CentreOf(button));
            });
            ui_input::Click(window, at);
            ASSERT_TRUE(program.PumpUntil([&] { return chart->GetGraph()->GetCursorMode() == 0; }, 10s));
            EXPECT_EQ(labels.size(), accept ? 1u : 0u);
        }
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->GetGraphModelType(), QvGraph::kFigureText);
        EXPECT_EQ(labels[0]->GetFont().styletext, "Поддержка");
        EXPECT_EQ(labels[0]->GetPoints().at(0).x, at.x);
        EXPECT_EQ(labels[0]->GetPoints().at(0).y, at.y);

        // The label is kept with the desktop: the chart's record opens a chart with the same label.
        SGraphConfigParam line;
        line.key = kKey;
        line.style = 2;
        line.axis = 2;
        line.check = true;
        DescribePane(*chart, {line});
        const QvGraph::SFontInfo& placed = labels[0]->GetFont();
        const std::vector<QvGraph::Anchor> anchors = labels[0]->GetValues();
        ASSERT_EQ(anchors.size(), 1u);
        CViewConfig record;
        ASSERT_TRUE(chart->GetWindowDescription(record, 0));
        const Win32::CConfigNode* graph = record.privateNode.get();
        ASSERT_NE(graph, nullptr);
        mainframe::SChildPlacement placement;
        placement.visible = true;
        ASSERT_NE(program.GetFrame()->OpenChartWindow(0, graph, placement, false), nullptr);
        CGraphWindow* restored = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
                    if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
                        if (auto* view = dynamic_cast<CGraphWindow*>(frame->GetView()); view && view != chart)
                            restored = view;
                return restored && restored->GetGraph() && !restored->GetGraph()->GetZones().empty();
            },
            10s));
        const auto& kept = restored->GetGraph()->GetZones()[0]->GetModelDraws();
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0]->GetGraphModelType(), QvGraph::kFigureText);
        const QvGraph::SFontInfo& style = kept[0]->GetFont();
        EXPECT_EQ(style.styletext, "Поддержка");
        EXPECT_EQ(style.textcolor, placed.textcolor);
        LOGFONT before{}, after{};
        GetObject(placed.GetHFont(), sizeof before, &before);
        GetObject(style.GetHFont(), sizeof after, &after);
        EXPECT_STREQ(after.lfFaceName, before.lfFaceName);
        EXPECT_EQ(after.lfHeight, before.lfHeight);
        EXPECT_EQ(after.lfWeight, before.lfWeight);
        // The value is written with six decimals.
        ASSERT_EQ(kept[0]->GetValues().size(), 1u);
        EXPECT_EQ(kept[0]->GetValues()[0].first, anchors[0].first);
        EXPECT_NEAR(kept[0]->GetValues()[0].second, anchors[0].second, 1e-6);
    });
}

// A right click on a pane opens the pane's menu at the click, and its items act on the pane; Shift+F10
// opens the menu from the keys.
TEST(ChartWindowRun, ARightClickOrShiftF10OpensThePanesMenuWhoseItemsAct) {
    WithFilledChart([](program::CProgram& program, CGraphWindow* chart) {
        DescribePane(*chart);
        const HWND window = chart->m_hWnd;
        QvGraph::CZone& zone = *chart->GetGraph()->GetZones()[0];
        const bool titled = zone.GetTitleShow();
        ui_input::CMenuChoice choice({"Область", "Заголовок"});
        ui_input::RightClick(window, EmptyPoint(*chart));
        ASSERT_TRUE(choice.Chosen()) << choice.Failure();
        EXPECT_TRUE(choice.Showed("Купить...")) << "the pane's menu";
        EXPECT_TRUE(program.PumpUntil([&] { return zone.GetTitleShow() != titled; }, 5s));

        ASSERT_TRUE(ClickToFocus(program, *chart));
        QPoint shownAt(-1, -1);
        ui_input::CMenuChoice keys({}, [&](QMenu& menu) { shownAt = menu.pos(); });
        ui_input::Key(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_TRUE(program.PumpUntil([&] { return keys.Opened(); }, 5s));
        EXPECT_TRUE(keys.Showed("Показать весь период"));
        RECT onScreen{};
        GetWindowRect(window, &onScreen);
        EXPECT_TRUE(PtInRect(&onScreen, POINT{shownAt.x(), shownAt.y()}))
            << "the keys' menu shows over the chart, not in the screen's corner: " << shownAt.x() << ","
            << shownAt.y();
    });
}

// The trend tool takes a click at each end, the pointer moving between them: the line's ends are
// where the clicks were. A click on the line picks it, Delete removes it and the undo brings it back.
TEST(ChartWindowRun, ATrendLineDrawnWithTheMouseHasTwoEndsDeleteRemovesItAndUndoBringsItBack) {
    WithFilledChart([](program::CProgram& program, CGraphWindow* chart) {
        const HWND window = chart->m_hWnd;
        const RECT plot = chart->GetGraph()->GetZones()[0]->GetPlotRect();
        const POINT from{plot.left + 30, plot.bottom - 40}, to{plot.right - 60, plot.top + 40};
        // The drawing follows the mouse, and Delete goes to the chart, while the chart has the focus.
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ASSERT_TRUE(ui_input::ClickToolButton(ChartsBar(program), "Тренд"));
        ui_input::Click(window, from);
        for (int k = 1; k <= 6; ++k)
            ui_input::MouseMove(window,
                                POINT{from.x + (to.x - from.x) * k / 6, from.y + (to.y - from.y) * k / 6});
        ui_input::Click(window, to);
        const auto& drawings = chart->GetGraph()->GetZones()[0]->GetModelDraws();
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s));
        const std::vector<POINT> ends = drawings[0]->GetPoints();
        ASSERT_EQ(ends.size(), 2u);
        // The ends go to the bars' places: within a bar of the clicks.
        const int bar = (plot.right - plot.left) / 120 + 2;
        EXPECT_NEAR(ends[0].x, from.x, bar);
        EXPECT_NEAR(ends[1].x, to.x, bar);
        EXPECT_GT(ends[1].x - ends[0].x, (to.x - from.x) / 2) << "a line, not a stub";
        EXPECT_EQ(chart->GetGraph()->GetCursorMode(), 0) << "back on the pointer";

        Paint(window);
        ui_input::Click(window, POINT{(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2});
        ui_input::Key(Qt::Key_Delete);
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.empty(); }, 5s));

        // Ctrl+Z, and the pane menu's undo, bring it back where it was.
        ui_input::Key(Qt::Key_Z, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s)) << "Ctrl+Z";
        EXPECT_EQ(drawings[0]->GetPoints().size(), 2u);
        EXPECT_NEAR(drawings[0]->GetPoints()[0].x, ends[0].x, 1);
        Paint(window);
        ui_input::Click(window, POINT{(ends[0].x + ends[1].x) / 2, (ends[0].y + ends[1].y) / 2});
        ui_input::Key(Qt::Key_Delete);
        ASSERT_TRUE(program.PumpUntil([&] { return drawings.empty(); }, 5s));
        DescribePane(*chart);  // an empty chart's menu offers only to add a series
        ASSERT_TRUE(
            ui_input::RightClickAndChoose(window, EmptyPoint(*chart), {"Отменить последнее действие"}));
        EXPECT_TRUE(program.PumpUntil([&] { return drawings.size() == 1; }, 5s)) << "the menu's undo";
    });
}

// The wheel with Ctrl zooms the chart under the pointer; the arrows scroll the chart with the focus.
TEST(ChartWindowRun, CtrlAndTheWheelZoomTheArrowsScroll) {
    WithFilledChart([](program::CProgram& program, CGraphWindow* chart) {
        const HWND window = chart->m_hWnd;
        const SView all = ViewOf(*chart);
        ui_input::Wheel(window, EmptyPoint(*chart), 1, Qt::ControlModifier);
        ASSERT_TRUE(program.PumpUntil([&] { return ViewOf(*chart).width < all.width; }, 5s));
        const SView zoomed = ViewOf(*chart);
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ui_input::Key(Qt::Key_Left);
        EXPECT_TRUE(program.PumpUntil([&] { return ViewOf(*chart).right < zoomed.right; }, 5s));
    });
}

}  // namespace
