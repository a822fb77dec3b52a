#pragma once
// The charts open in the running program, and where on a quotes row a double click opens one.

#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Axis.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/MathModelDraw.h"
#include "terminal/charts/TradeInfoDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/charts/DialogResource.h"

namespace program_test {

// Every chart open in the program.
inline std::vector<CGraphWindow*> Charts(program::CProgram& program) {
    std::vector<CGraphWindow*> charts;
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView())) charts.push_back(chart);
    return charts;
}

// The last column of the quotes view names no instrument: a double click there opens the chart.
inline int LastColumn(CTableView& view) {
    const HWND header = reinterpret_cast<HWND>(SendMessage(view.GetList(), LVM_GETHEADER, 0, 0));
    return static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) - 1;
}

// An empty chart of the current server once the server's data is in, as "Графики…" opens it but
// without asking for its first series (as a chart whose series were all removed): the new chart once
// its frame shows it.
inline CGraphWindow* OpenNewChart(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    program.GetFrame()->OpenChartWindow(program.GetController()->GetCurrentServerIndex(), nullptr, {}, false);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            chart = FindView<CGraphWindow>(program);
            return chart && chart->m_hWnd && IsWindowVisible(chart->m_hWnd);
        },
        10s);
    return chart;
}

// A double click on the board's first quotes row: the chart it opens once its configuration is in.
inline CGraphWindow* OpenRowChart(program::CProgram& program, const std::string& board = "TQBR") {
    CTableView* quotes = OpenBoardQuotes(program, board);
    if (!quotes) return nullptr;
    ui_input::DoubleClick(quotes->GetList(), ListCellPoint(quotes->GetList(), 0, LastColumn(*quotes)));
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            const auto charts = Charts(program);
            chart = charts.empty() ? nullptr : charts.back();
            return chart && chart->GetGraph() && !chart->GetGraphConfig().empty();
        },
        10s);
    return chart && !chart->GetGraphConfig().empty() ? chart : nullptr;
}

// Runs `act` once the active window is a window of that caption (a modal dialog the next command
// opens); false from `Seen` while it has not shown.
class COnWindow {
public:
    COnWindow(std::string caption, std::function<void(HWND)> act)
        : m_caption(std::move(caption)), m_act(std::move(act)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The modal dialog, also while another window holds the activation.
            QWidget* modal = QApplication::activeModalWidget();
            HWND window = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
            if (!window) window = GetActiveWindow();
            char text[256] = {};
            if (window) GetWindowText(window, text, sizeof text);
            if (m_caption != text) return;
            m_timer.stop();
            m_seen = true;
            static int grabs = 0;
            if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
                platform::ui::GrabWindowToPng(
                    window, (std::string(folder) + "/dialog-" + std::to_string(++grabs) + ".png").c_str());
            m_act(window);
        });
        m_timer.start(20);
    }
    bool Seen() const { return m_seen; }

private:
    std::string m_caption;
    std::function<void(HWND)> m_act;
    QTimer m_timer;
    bool m_seen = false;
};

// A run of the program with a new, empty chart.
inline void WithChart(const std::function<void(program::CProgram&, CGraphWindow&)>& body) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        body(program, *chart);
    });
}

// The run of the program with the chart a double click on the first TQBR quotes row opens.
inline void WithRowChart(CDemoRun& run, const std::function<void(program::CProgram&, CGraphWindow&)>& body) {
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        body(program, *chart);
    });
}

// The chart's time axis view: the point count, the visible width and the right position.
struct SView {
    std::int64_t total = 0, width = 0, right = 0;
};
inline SView ViewOf(const CGraphWindow& window) {
    SView view;
    window.GetGraph()->GetTimeAxisView(view.total, view.width, view.right);
    return view;
}

// A point of the pane on no series, from its top down in the middle.
inline POINT EmptyPoint(CGraphWindow& window, size_t zone = 0) {
    const RECT plot = window.GetGraph()->GetZones()[zone]->GetPlotRect();
    for (int y = plot.top + 2; y < plot.bottom; ++y) {
        const POINT p{(plot.left + plot.right) / 2, y};
        window.GetGraph()->SetMousePoint(p);
        if (!window.GetGraph()->GetSeriesDrawUnderCursor()) return p;
    }
    return POINT{plot.left + 2, plot.top + 2};
}

// The user clicks an empty place of the chart's first pane to type into the chart, unless it has the
// focus already (a click fits the price axis anew), once the server's notices are dismissed. False
// when the click gave the chart no focus.
inline bool ClickToFocus(program::CProgram& program, CGraphWindow& chart) {
    DismissNotices(program);
    if (program.PumpUntil([&] { return GetFocus() == chart.m_hWnd; }, 100ms)) return true;
    ui_input::Click(chart.m_hWnd, chart.GetGraph()->GetZones().empty() ? ui_input::CentreOf(chart.m_hWnd)
                                                                       : EmptyPoint(chart));
    // A loaded machine may hand the activation on a moment later.
    return program.PumpUntil([&] { return GetFocus() == chart.m_hWnd; }, 2s);
}

// A click on that part of the chart's scroll bar as it shows once painted (an arrow, or the track beside
// the thumb); false when it shows no bar or no such part.
inline bool ClickChartScrollBar(CGraphWindow& chart, QStyle::SubControl part) {
    Paint(chart.m_hWnd);
    auto* bar = qobject_cast<QScrollBar*>(platform::ui::WidgetOf(chart.GetScrollBar()));
    return bar && ui_input::ClickScrollBar(*bar, part);
}

// A point on the pane's series, from the middle of the pane to the right; (-1, -1) when none was
// found. Every column is tried: candles a fraction of a pixel apart leave gaps in a pattern that columns
// taken a few apart can miss every time.
inline POINT SeriesPoint(CGraphWindow& window, size_t zone = 0) {
    const RECT plot = window.GetGraph()->GetZones()[zone]->GetPlotRect();
    for (int x = (plot.left + plot.right) / 2; x < plot.right; ++x)
        for (int y = plot.top; y < plot.bottom; ++y) {
            window.GetGraph()->SetMousePoint(POINT{x, y});
            if (window.GetGraph()->GetSeriesDrawUnderCursor()) return POINT{x, y};
        }
    return POINT{-1, -1};
}

// Every history request of the chart answered, none waiting to go.
inline bool HistoryAnswered(const CGraphWindow& chart) {
    return chart.GetPendingHistoryCount() == 0 && chart.GetDeferredRequestCount() == 0;
}

// The chart's history made two days deep in the editing dialog a double click on its series opens, as
// the user deepens it: true once the series reaches into the day before with nothing more asked for.
// Just after midnight a day's history is a few bars on a price axis a few steps high, too few to
// point at an order's line or an indicator's apart from the rest.
inline bool ShowTwoDays(program::CProgram& program, CGraphWindow& chart) {
    const auto loaded = [&] { return HistoryAnswered(chart); };
    // On a loaded machine the chart may stand with nothing asked yet, and so nothing pending, before
    // its history is asked for: the series is pointed at once it is drawn.
    const auto drawnBy = std::chrono::steady_clock::now() + 20s;
    POINT point{-1, -1};
    while (point.x < 0) {
        if (std::chrono::steady_clock::now() >= drawnBy || !program.PumpUntil(loaded, 20s)) {
            // What the chart held, for the failure's report.
            std::vector<QvGraph::CGraphModel*> models;
            chart.GetGraph()->CollectModels(models);
            for (const QvGraph::CGraphModel* each : models)
                std::fprintf(stderr, "chart series %s: %s, %lld to %lld; history %s\n", each->GetName().c_str(),
                             each->IsEmpty() ? "empty" : "with points",
                             static_cast<long long>(each->IsEmpty() ? 0 : each->GetCommonFirstTime()),
                             static_cast<long long>(each->IsEmpty() ? 0 : each->GetCommonLastTime()),
                             loaded() ? "answered" : "pending");
            return false;
        }
        Paint(chart.m_hWnd);
        point = SeriesPoint(chart);
        if (point.x < 0) program.Pump(200ms);
    }
    COnWindow onEdit("Редактирование графиков", [](HWND dialog) {
        CheckMark(dialog, IDC_GD_DEPTH_MODE);
        Retype(GetDlgItem(dialog, IDC_GD_DEPTH), "2");
        ClickButton(dialog, IDOK);
    });
    ui_input::DoubleClick(chart.m_hWnd, point);
    if (!program.PumpUntil([&] { return onEdit.Seen(); }, 10s)) return false;
    const std::string model = chart.GetGraphConfig().at(0).instruments.at(0).ModelName();
    const TimeValue today = GetDayStart(static_cast<TimeValue>(std::time(nullptr)));
    return program.PumpUntil(
        [&] {
            const QvGraph::CGraphModel* series = chart.GetGraph()->FindGraphModel(model);
            return series && !series->IsEmpty() && series->GetCommonFirstTime() < today && loaded();
        },
        30s);
}

// Whether a buy waits longer than a sell: the pane shows more prices under the last price than over it.
// The demo's walk moves a few steps at a time, so an order on the other side may fill before it is seen.
inline bool BuyWaitsLonger(const QvGraph::CAxis& axis, double last) {
    return last - axis.GetMin() >= axis.GetMax() - last;
}

// A price on the step at `part` of the prices the pane shows from its edge on the order's side (the
// bottom for a buy, the top for a sell) and `steps` from the last price, so that the order waits; when
// the pane shows fewer steps on that side of the last price (the price lies near an edge of what it
// shows), at `part` of the way from that edge to the last price. Never the price at which the demo's
// desk refuses a new order of WRYI: a step further from the last price instead.
inline double WaitingPrice(const QvGraph::CAxis& axis, bool buy, double last, double step, double part,
                           int steps) {
    constexpr double kRefused = 3707;
    const double edge = buy ? axis.GetMin() : axis.GetMax(), side = buy ? 1 : -1;
    double price = edge + (axis.GetMax() - axis.GetMin()) * part * side;
    price = buy ? std::min(price, last - steps * step) : std::max(price, last + steps * step);
    if ((price - edge) * side <= 0) price = edge + (last - edge) * part;
    price = (buy ? std::floor(price / step) : std::ceil(price / step)) * step;
    return std::abs(price - kRefused) < step / 2 ? price - side * step : price;
}

// A point of the indicator's line (the pane's first indicator unless told) off the series and off the
// pane's other indicators, as a press tests the line; (-1, -1) when none was found.
inline POINT IndicatorPoint(CGraphWindow& window, size_t zone,
                            const QvGraph::CMathModelDraw* which = nullptr) {
    QvGraph::CZone& pane = *window.GetGraph()->GetZones()[zone];
    if (pane.GetMathModelDraws().empty()) return POINT{-1, -1};
    QvGraph::CMathModelDraw* indicator = const_cast<QvGraph::CMathModelDraw*>(which);
    if (!indicator) indicator = pane.GetMathModelDraws().begin()->second;
    const auto hits = [&](QvGraph::CMathModelDraw& draw) {
        const bool hit = draw.OnLButtonDown();
        draw.SetSelected(false);
        return hit;
    };
    const RECT plot = pane.GetPlotRect();
    for (int x = (plot.left + plot.right) / 2; x < plot.right; x += 5)
        for (int y = plot.top; y < plot.bottom; ++y) {
            window.GetGraph()->SetMousePoint(POINT{x, y});
            if (!hits(*indicator) || window.GetGraph()->GetSeriesDrawUnderCursor()) continue;
            bool alone = true;
            for (const auto& [key, other] : pane.GetMathModelDraws())
                if (other != indicator && hits(*other)) alone = false;
            if (alone) return POINT{x, y};
        }
    return POINT{-1, -1};
}

// ---- the chart's menus as the user sees them ----

// An item of a popup menu as it shows: its text ("" for a separator), its check mark, whether it is
// greyed, and the items of its sub-menu.
struct SShownItem {
    std::string text;
    bool checked = false;
    bool greyed = false;
    std::vector<SShownItem> sub;
};
using ShownMenu = std::vector<SShownItem>;

inline ShownMenu ShownItems(const QMenu& menu) {
    ShownMenu items;
    for (const QAction* action : menu.actions()) {
        if (!action->isVisible()) continue;
        SShownItem item;
        if (!action->isSeparator()) {
            item.text = ui_input::MenuItemText(action);
            item.checked = action->isChecked();
            item.greyed = !action->isEnabled();
            if (action->menu()) item.sub = ShownItems(*action->menu());
        }
        items.push_back(std::move(item));
    }
    return items;
}

// The item down that path of texts; null when the menu has none.
inline const SShownItem* FindShown(const ShownMenu& menu, const std::vector<std::string>& path) {
    const ShownMenu* level = &menu;
    const SShownItem* found = nullptr;
    for (const std::string& text : path) {
        if (!level) return nullptr;
        const auto at = std::find_if(level->begin(), level->end(),
                                     [&](const SShownItem& item) { return item.text == text; });
        if (at == level->end()) return nullptr;
        found = &*at;
        level = &found->sub;
    }
    return found;
}

inline std::vector<std::string> ShownTexts(const ShownMenu& menu) {
    std::vector<std::string> texts;
    for (const SShownItem& item : menu) texts.push_back(item.text);
    return texts;
}

// The popup menu that `open` (a click) brings up, with its sub-menus as they would show, closed again
// with Esc; empty when none opened.
inline ShownMenu MenuShownBy(const std::function<void()>& open) {
    ShownMenu shown;
    ui_input::CMenuChoice look({}, [&](QMenu& menu) { shown = ShownItems(menu); });
    open();
    testing_support::WaitUntil([&] { return look.Opened(); }, 2000);
    return shown;
}

// The menu a right click at that point of the chart opens.
inline ShownMenu ChartMenuAt(CGraphWindow& chart, POINT at) {
    return MenuShownBy([&] { ui_input::RightClick(chart.m_hWnd, at); });
}

// A click on the button of the main window's chart tool bar with that tip; false when it shows none.
inline bool ClickChartTool(program::CProgram& program, const std::string& tip) {
    return ui_input::ClickToolButton(program.GetFrame()->GetToolBar(mainframe::kChartsToolBar), tip);
}

// ---- the templates' dialogs ----

// A click on the dialog's button and `act` run on the modal window of that caption it opens; false
// when none showed.
inline bool OnModalOfButton(program::CProgram& program, HWND dialog, int button, const std::string& caption,
                            const std::function<void(HWND window)>& act) {
    return ActOnModal(
        program, caption, [&] { ClickButton(dialog, button); }, act);
}

// "Управление шаблонами..." of the chart's pane menu and `act` run on the manager once it shows; false
// when it did not show.
inline bool OnTemplateManager(program::CProgram& program, CGraphWindow& chart,
                              const std::function<void(HWND manager)>& act) {
    return ActOnModal(
        program, "Управление шаблонами",
        [&] {
            EXPECT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart),
                                                      {"Применить шаблон", "Управление шаблонами..."}));
        },
        act);
}

// A point of the mark's line on the price pane as the chart shows it now, where it crosses the series
// when it does (the line takes a click there, not the candles under it); (-1, -1) without the mark.
inline POINT MarkPoint(CGraphWindow& chart, std::int64_t key) {
    Paint(chart.m_hWnd);
    QvGraph::CGraph& graph = *chart.GetGraph();
    const QvGraph::CZone& zone = *graph.GetZones().at(0);
    for (const QvGraph::CTradeInfoDraw* draw : zone.GetTradeInfoDraws()) {
        if (draw->GetIdentifier() != key) continue;
        const RECT plot = zone.GetPlotRect();
        const int y = draw->GetPosition().y;
        if (y < plot.top || y >= plot.bottom) return POINT{-1, -1};
        for (int x = (plot.left + plot.right) / 2; x > plot.left; x -= 3) {
            graph.SetMousePoint(POINT{x, y});
            if (graph.GetSeriesDrawUnderCursor()) return POINT{x, y};
        }
        return POINT{(plot.left + plot.right) / 2, y};
    }
    return POINT{-1, -1};
}

}  // namespace program_test
