#include "terminal/program/ProgramTalking.h"

#include <memory>
#include <string>

#include "terminal/app/ui/ViewConfig.h"
#include "terminal/mainframe/ui/ChildFrame.h"

namespace program {

CProgramTalking::CProgramTalking(CServerControllerParts& parts, mainframe::CMainFrame& frame)
    : m_parts(parts), m_frame(frame) {
    m_frame.SetWindowRestorer(CTalkingSystemWindow::kViewKind, [this](const CViewConfig& record, bool) {
        const HWND window = Open(0);
        if (CTalkingSystemWindow* view = FindWindow(0)) view->LoadState(record.privateNode.get());
        return window;
    });
}

CTalkingSystemWindow* CProgramTalking::FindWindow(int serverIndex) const {
    CServerControllerBinding* binding = m_parts.GetBinding(serverIndex);
    if (!binding) return nullptr;
    for (IChildWindowConfiguration* child : m_frame.GetChildWindows())
        if (const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* view = dynamic_cast<CTalkingSystemWindow*>(frame->GetView());
                view && view->IsOpen() && &view->GetServer() == &binding->GetController())
                return view;
    return nullptr;
}

HWND CProgramTalking::Open(int serverIndex) {
    CServerControllerBinding* binding = m_parts.GetBinding(serverIndex);
    if (!binding) return nullptr;
    if (CTalkingSystemWindow* open = FindWindow(serverIndex)) {
        const HWND frame = GetParent(open->m_hWnd);
        ::SendMessage(m_frame.GetMdiClient(), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame), 0);
        return frame;
    }
    auto view = std::make_unique<CTalkingSystemWindow>(binding->GetController(),
                                                       [](int code) { return std::to_string(code); });
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    return mainframe::CChildFrame::Open(std::move(frame), m_frame.GetMdiClient());
}

}  // namespace program
