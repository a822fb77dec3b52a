// The main frame offscreen: one status tick while alerts wait on two servers (10^4 each), beside a
// plain QStatusBar given the same texts, tips and blinking icon; and a switch between two desks of
// 50 windows, beside 50 QMdiSubWindows of a tabbed QMdiArea hidden and shown.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QStatusBar>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace {

using namespace mainframe;

// Both lists and both sides of a comparison take their size from these two constants, so a change
// here keeps the frame and the plain Qt widgets under the same load.
constexpr int kAlerts = 10000;
constexpr int kWindows = 50;

// The alert lists of two servers: the frame asks whether each holds any, as the program's wiring asks
// its server controllers' lists.
struct SAlerts {
    // The entries stay zero and are never read: only whether a list is empty matters.
    std::vector<std::vector<int>> lists = {std::vector<int>(kAlerts), std::vector<int>(kAlerts)};
};

// The returned services hold `alerts` by reference, so it must outlive the frame; the callers
// declare it before the frame for that reason.
SFrameServices Services(SAlerts& alerts) {
    SFrameServices services;
    // Two entries without a controller, one for each list, so the index given to alertsPending
    // must be 0 or 1.
    services.servers = {nullptr, nullptr};
    // Answers at once, as a modal box would stop the run until someone pressed a button.
    services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
    services.alertsPending = [&alerts](int index) {
        return !alerts.lists[static_cast<size_t>(index)].empty();
    };
    // Gives the desk its name without a dialog, so that ID_DESK_NEW can finish unattended.
    services.askDeskName = [](std::string& name) {
        name = "Второй";
        return true;
    };
    return services;
}

void StatusTick_Ours(benchmark::State& state) {
    SAlerts alerts;
    CMainFrame frame(Services(alerts));
    frame.Create(RECT{0, 0, 1000, 700});
    ShowWindow(frame.m_hWnd, SW_SHOW);
    // The timer's message is sent by hand, so an iteration lasts as long as the handler and
    // doesn't wait for the timer's period.
    for (auto _ : state) SendMessage(frame.m_hWnd, WM_TIMER, kStatusTimer, 0);
    state.SetItemsProcessed(state.iterations());
}

void StatusTick_Peer(benchmark::State& state) {
    SAlerts alerts;
    QStatusBar bar;
    // Declared after the bar, which becomes their parent: the labels are destroyed first and leave
    // it, otherwise the bar would delete objects that live on the stack.
    QLabel panes[6];
    for (QLabel& pane : panes) bar.addPermanentWidget(&pane);
    bar.resize(1000, 22);
    bar.show();
    QImage on(16, 16, QImage::Format_ARGB32), off(16, 16, QImage::Format_ARGB32);
    on.fill(Qt::red);
    off.fill(Qt::yellow);
    const QPixmap blink[2] = {QPixmap::fromImage(on), QPixmap::fromImage(off)};
    bool shown = false;
    for (auto _ : state) {
        bool pending = false;
        for (const std::vector<int>& list : alerts.lists) pending = pending || !list.empty();
        panes[1].setText(QString());
        if (pending) {
            // The icon changes on each tick: the first shows blink[0], red, the second blink[1],
            // yellow. The other panes get the same texts every time.
            shown = !shown;
            panes[3].setPixmap(blink[shown ? 0 : 1]);
            panes[3].setToolTip(QStringLiteral("Сформированы маржинальные требования"));
        }
        panes[4].setToolTip(QStringLiteral("Используется открытое соединение"));
        panes[5].setText(QStringLiteral("12:00:00 "));
    }
    state.SetItemsProcessed(state.iterations());
}

// A real window with an inert configuration interface: its answers are constants, except for the
// handle.
class CBenchChild : public IChildWindowConfiguration, public platform::ui::WindowImpl {
public:
    explicit CBenchChild(HWND client) {
        // The right edge is the default marker plus 200, so right minus left still gives a width
        // of 200 while the position is left to the default.
        Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 200, 150}, "окно",
               WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD);
    }
    bool GetConfiguration(CViewConfig&, DWORD) override { return false; }
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    LRESULT SendFrameMessage(UINT, WPARAM, LPARAM) override { return 0; }
    HWND GetWindowHandle() const override { return m_hWnd; }
    int GetWorkspaceId() const override { return -1; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return 0; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

// Each iteration goes to the empty second desk and back to the first one's 50 windows.
void DeskSwitch_Ours(benchmark::State& state) {
    SAlerts alerts;
    auto frame = std::make_unique<CMainFrame>(Services(alerts));
    frame->Create(RECT{0, 0, 1000, 700});
    ShowWindow(frame->m_hWnd, SW_SHOW);
    std::vector<std::unique_ptr<CBenchChild>> children;
    for (int k = 0; k < kWindows; ++k) {
        // Each child has its own heap allocation, so the raw pointer given to the frame stays
        // valid when the vector grows.
        children.push_back(std::make_unique<CBenchChild>(frame->GetMdiClient()));
        frame->AddChildWindow(children.back().get());
    }
    // Sent after all the windows are added, so that they belong to the first desk and the new one
    // stays empty.
    SendMessage(frame->m_hWnd, WM_COMMAND, ID_DESK_NEW, 0);
    for (auto _ : state) {
        SendMessage(frame->m_hWnd, WM_COMMAND, ID_DESK_PREVIOUS, 0);
        SendMessage(frame->m_hWnd, WM_COMMAND, ID_DESK_NEXT, 0);
        QApplication::processEvents();
    }
    // Two switches an iteration: 10 iterations count as 20 items.
    state.SetItemsProcessed(state.iterations() * 2);
    // The children go while the frame, whose MDI client they were created in, still exists.
    children.clear();
    frame.reset();
}

void DeskSwitch_Peer(benchmark::State& state) {
    QMdiArea area;
    area.setViewMode(QMdiArea::TabbedView);
    area.resize(1000, 650);
    area.show();
    std::vector<QMdiSubWindow*> subs;
    for (int k = 0; k < kWindows; ++k) {
        // The area owns the subwindows and their widgets; `subs` only points to them.
        auto* sub = area.addSubWindow(new QWidget);
        sub->setWindowTitle(QStringLiteral("окно"));
        sub->show();
        subs.push_back(sub);
    }
    // Hidden before timing, so that the first iteration starts from the same state as the later
    // ones.
    for (QMdiSubWindow* sub : subs) sub->hide();
    for (auto _ : state) {
        for (QMdiSubWindow* sub : subs) sub->show();
        area.setActiveSubWindow(subs.front());
        for (QMdiSubWindow* sub : subs) sub->hide();
        // Handles the events posted by both switches inside the timed part, as the frame's loop
        // does.
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

BENCHMARK(StatusTick_Ours);
BENCHMARK(StatusTick_Peer);
BENCHMARK(DeskSwitch_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(DeskSwitch_Peer)->Unit(benchmark::kMillisecond);

}  // namespace
