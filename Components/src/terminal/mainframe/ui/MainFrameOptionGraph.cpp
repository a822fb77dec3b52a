// The 2-D option graph window: opened by the option desk's modulator with the chosen positions, and
// by a desktop with its saved "optgraph" element.
#include "terminal/controls/ChildFrameView.h"
#include "terminal/controls/GDIManager.h"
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
    const WINDOWPLACEMENT* saved = placement.window.length != 0 ? &placement.window : nullptr;
    auto frame = std::make_unique<CChildFrame>(std::move(view), saved, placement.workspace, this);
    CChildFrame& childFrame = *frame;
    DWORD style = CChildFrame::kFrameStyle & ~WS_VISIBLE;
    if (placement.visible) style |= WS_VISIBLE;
    const HWND window = CChildFrame::Open(std::move(frame), m_mdiClient, style);
    if (!window) return nullptr;
    // A frame that opened maximised sized itself before its view existed: the view takes the
    // frame's client area now, so that the positions are laid out over the width they get.
    RECT client{};
    if (const HWND view = childFrame.GetClientWindow(); view && GetClientRect(window, &client))
        SetWindowPos(view, nullptr, 0, 0, client.right, client.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    if (const HICON icon = GetGDIManager().GetIcon(kOptionGraphIcon, 16, 16))
        SendMessage(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    // The positions come after the frame made the view: the panels need their windows.
    graph.LoadState(node);
    return window;
}

}  // namespace mainframe
