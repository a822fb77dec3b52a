// The 2-D option graph window: opened by the option desk's modulator with the chosen positions, and
// by a desktop with its saved "optgraph" element.
#include "terminal/controls/ChildFrameView.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace mainframe {
namespace {

constexpr int kOptionGraphIcon = 508;

}  // namespace

HWND CMainFrame::OpenOptionGraphWindow(const Win32::CConfigNode* node, const SChildPlacement& placement) {
    if (!m_mdiClient || !m_services.makeOptionGraph) return nullptr;
    std::unique_ptr<IChildFrameView> view = m_services.makeOptionGraph();
    if (!view) return nullptr;
    IChildFrameView& graph = *view;
    CChildFrame* childFrame = OpenViewFrame(std::move(view), placement, kOptionGraphIcon);
    if (!childFrame) return nullptr;
    const HWND window = childFrame->m_hWnd;
    // A frame that opened maximised sized itself before its view existed: the view takes the
    // frame's client area now, so that the positions are laid out over the width they get.
    RECT client{};
    if (const HWND area = childFrame->GetClientWindow(); area && GetClientRect(window, &client))
        SetWindowPos(area, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    // The positions come after the frame made the view: the panels need their windows.
    graph.LoadState(node);
    return window;
}

}  // namespace mainframe
