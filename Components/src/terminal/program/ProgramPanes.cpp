#include "terminal/program/ProgramPanes.h"

#include "terminal/app/AdminController.h"

namespace program {

CProgramPanes::CProgramPanes(CServerControllerParts& parts, mainframe::CMainFrame& frame)
    : m_parts(parts), m_frame(frame) {}

CProgramPanes::~CProgramPanes() { DetachPanes(); }

CServerController* CProgramPanes::CurrentServer() const {
    CQvAdminController* admin = GetAdminController();
    CServerControllerBinding* binding = m_parts.GetBinding(admin ? admin->GetCurrentServerIndex() : 0);
    return binding ? &binding->GetController() : nullptr;
}

void CProgramPanes::AttachPanes() {
    const HWND files = m_frame.GetDockingPane(mainframe::kFilesPane);
    if (files && !m_files) {
        SFilesPaneServices services;
        services.server = [this] { return CurrentServer(); };
        m_files = std::make_unique<CFilesDockingWindow>(std::move(services));
        m_files->Create(files);
    }
    platform::ui::AddIdleHandler(this);
}

void CProgramPanes::DetachPanes() {
    platform::ui::RemoveIdleHandler(this);
    m_files.reset();
}

BOOL CProgramPanes::OnIdle() {
    const bool filesShown = m_frame.IsPaneVisible(mainframe::kFilesPane);
    if (filesShown && !m_filesShown && m_files) m_files->RefreshList();
    m_filesShown = filesShown;
    return FALSE;
}

}  // namespace program
