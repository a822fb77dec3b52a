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
    // Authors by their "clients_list" names; a code the dictionary lacks shows as itself.
    CServerController& server = binding->GetController();
    auto view = std::make_unique<CTalkingSystemWindow>(server, [&server](int code) {
        const std::string name = server.GetDictionaryText("clients_list", CVarType(code)).GetString();
        return name.empty() ? std::to_string(code) : name;
    });
    auto frame = std::make_unique<mainframe::CChildFrame>(std::move(view), nullptr, -1, &m_frame);
    return mainframe::CChildFrame::Open(std::move(frame), m_frame.GetMdiClient());
}

}  // namespace program
