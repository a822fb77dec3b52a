// The chart window's commands: the drawing tools, the view of the time axis, the cancel of a mouse
// operation, and the commands it passes on to the main window.
#include <string>

#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/templates/ui/TemplateDialogs.h"

namespace {

constexpr UINT kPointerTool = 33164;
constexpr UINT kZoomIn = 33097;
constexpr UINT kZoomOut = 33099;
constexpr UINT kWholePeriod = 33100;
constexpr UINT kScrollLeft = 33104;
constexpr UINT kScrollRight = 33105;
constexpr UINT kCancelOperation = 32943;
constexpr UINT kIgnored = 33648;
constexpr UINT kPrint = 57607;
constexpr UINT kManageTemplates = 43201;
// A desk command carries its desk as the distance from this base: 41000 is desk 0, 41003 is desk
// 3, and 41100 is the last one taken.
constexpr UINT kFirstDesk = 41000;
constexpr UINT kFirstStrategy = 46000;
constexpr UINT kRangeEnd = 100;

// The engine's tool of a drawing-tool command; -1 for any other command.
int ToolOfCommand(UINT id) {
    struct STool {
        UINT command;
        int tool;
    };
    static constexpr STool kTools[] = {
        {33164, 0},  {33165, 1},  {33166, 2}, {33169, 3}, {33170, 4},  {33171, 5},
        {33168, 6},  {33167, 7},  {33172, 8}, {33174, 9}, {33173, 10}, {33175, 11},
        {33176, 12}, {33585, 13}, {204, 14},  {226, 15},  {227, 16},   {33583, 17},
    };
    // The scan goes by the command number, so the rows may stand in whatever order; 33168 gives
    // tool 6 and 33167 tool 7.
    for (const STool& t : kTools)
        if (t.command == id) return t.tool;
    return -1;
}

}  // namespace

// Returning true ends the command here; false leaves it to the default processing. Trade commands
// are asked first, so one that OnTradeCommand takes never reaches the tool table or the switch.
bool CGraphWindow::OnCommand(UINT id, LRESULT& result) {
    result = 0;
    if (OnTradeCommand(id)) return true;
    // Tool 0 is a real tool (command 33164), hence the test against zero and not for a non-zero
    // value. A tool command counts as handled even while there is no chart.
    if (const int tool = ToolOfCommand(id); tool >= 0) {
        if (m_graph) m_graph->SetCursorMode(tool);
        return true;
    }
    if (id >= kFirstDesk && id <= kFirstDesk + kRangeEnd) {
        MoveToDesk(static_cast<int>(id - kFirstDesk));
        return true;
    }
    // The items of the attached strategies remove the first of them.
    if (id >= kFirstStrategy && id <= kFirstStrategy + kRangeEnd) return OnStrategyCommand(id) || true;
    switch (id) {
        case kZoomIn:
            ZoomIn();
            return true;
        case kZoomOut:
            ZoomOut();
            return true;
        case kWholePeriod:
            ShowWholePeriod();
            return true;
        case kScrollLeft:
        case kScrollRight:
            if (m_graph) {
                if (id == kScrollLeft)
                    m_graph->ScrollLeft();
                else
                    m_graph->ScrollRight();
                // A scroll, unlike the zoom commands, marks the whole chart invalid itself before
                // it asks for the redraw.
                m_graph->InvalidateAll();
                m_needRedraw = true;
                Redraw(false);
            }
            return true;
        case kCancelOperation:
            CancelMouseOperation();
            return true;
        // Taken without effect, so that it does not fall through to the default processing.
        case kIgnored:
            return true;
        case kManageTemplates:
            ManageTemplates();
            return true;
        case kPrint:
            // The main window prints; the command still goes on to the default processing.
            if (app::IMainWindowServices* window = ChartWindowServices().window)
                window->PostToMainWindow(WM_COMMAND, MAKEWPARAM(kPrint, 0), 0);
            return false;
        default:
            return false;
    }
}

void CGraphWindow::ZoomIn() {
    if (!m_graph) return;
    // These values stand if GetInterval leaves them alone: one minute. Only the period goes on to
    // the scale state; zooming out needs none.
    int period = 1, type = kIntervalMinutes;
    GetInterval(m_graphConfig, period, type);
    m_scaleState.ZoomIn(m_graph.get(), period);
    m_needRedraw = true;
    Redraw(false);
}

void CGraphWindow::ZoomOut() {
    if (!m_graph) return;
    m_scaleState.ZoomOut(m_graph.get());
    m_needRedraw = true;
    Redraw(false);
}

void CGraphWindow::ShowWholePeriod() {
    if (!m_graph) return;
    m_graph->ResetScroll();
    if (m_graph->GetAxisKind() == QvGraph::kTimeAxis) {
        std::int64_t total = 0, width = 0, right = 0;
        m_graph->GetTimeAxisView(total, width, right);
        // The visible width becomes the whole length and the right offset zero, so the view ends
        // at the axis's end.
        m_graph->SetVisibleRange(total, total, 0);
    } else if (m_graph->GetAxisKind() == QvGraph::kNonLinearAxis) {
        const std::int64_t count = m_graph->GetNonLinearAxis()->GetCount();
        // The second argument is the index of the last column: with 50 columns the call is (50,
        // 49).
        m_graph->SetNonLinearVisibleRange(count, count - 1);
    }
    m_graph->RecalcAll();
    m_needRedraw = true;
    Redraw(false);
}

// Once per press: the release that follows ends nothing more.
void CGraphWindow::CancelMouseOperation() {
    if (!m_graph || !m_buttonDown || m_cancelled) return;
    // Set before the call into the chart, so a second cancel that arrives during it, or later in
    // the same press, returns at the check above.
    m_cancelled = true;
    m_graph->CancelMouseOperation();
}

// The chart templates' manager; the main window tells the charts about what it saved.
void CGraphWindow::ManageTemplates() {
    // The services may have no main window; the manager then gets a null handle for it.
    app::IMainWindowServices* window = ChartWindowServices().window;
    std::string name;
    RunTemplateManager(kTemplateGraph, ActiveWindowOr(m_hWnd), window ? window->GetMainWindow() : nullptr,
                       name);
}

// Posted, so the command returns before the main window acts on it. The window named is the
// chart's parent, the frame, and not the chart itself.
void CGraphWindow::MoveToDesk(int desk) {
    if (app::IMainWindowServices* window = ChartWindowServices().window)
        window->PostToMainWindow(kViewMoveToDeskMessage, reinterpret_cast<WPARAM>(GetParent(m_hWnd)),
                                 static_cast<LPARAM>(desk));
}
