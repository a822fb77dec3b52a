/*
 * Fills the frame's files, events and info panes and keeps them up to date. AttachPanes puts the
 * contents into panes that already exist and joins the idle handlers; DetachPanes undoes both.
 * Connection watches and each idle pass lead to FollowConnection, which compares the current
 * server's state with the one last shown and touches the info pane only on a difference. The
 * current server is looked up at each use, so a switch between servers is picked up on the next
 * pass.
 */
#include "terminal/program/ProgramPanes.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"

namespace program {

// A server's end of its load and loss of its connection, told to the panes.
class CProgramPanes::CConnectionWatch : public QvController::CDataConsumer {
public:
    CConnectionWatch(CServerController& server, CProgramPanes& panes)
        : CDataConsumer(&server), m_panes(panes) {}
    // Either server's event leads to the same check, which looks at the current server only.
    void OnDataLoadComplete() override { m_panes.FollowConnection(); }
    void OnDisconnected() override { m_panes.FollowConnection(); }

private:
    CProgramPanes& m_panes;
};

// A watch may fire before AttachPanes: FollowConnection then finds no info pane and returns
// without recording the state, so the first call after attaching still fills the pane.
CProgramPanes::CProgramPanes(CServerControllerParts& parts, const CControllerSlot& controller,
                             mainframe::CMainFrame& frame)
    : m_parts(parts), m_controller(controller), m_frame(frame) {
    for (int index = 0; index < 2; ++index)
        if (CServerControllerBinding* binding = m_parts.GetBinding(index))
            m_watches.push_back(std::make_unique<CConnectionWatch>(binding->GetController(), *this));
}

CProgramPanes::~CProgramPanes() { DetachPanes(); }

// Without a controller the first server counts as current; without a binding the result is null.
CServerController* CProgramPanes::CurrentServer() const {
    CQvAdminController* admin = m_controller.Get();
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
    // The events pane needs the controller's event log, so without a controller it is not created
    // in this call.
    CQvAdminController* admin = m_controller.Get();
    if (const HWND events = m_frame.GetDockingPane(mainframe::kEventsPane); events && admin && !m_events) {
        m_events = std::make_unique<CEventsDockingWindow>(
            admin->GetEventLog(), [this](const SLogEvent& event, int index) {
                if (CQvAdminController* controller = m_controller.Get())
                    controller->ShowLoggedEvent(event, index);
            });
        m_events->Create(events);
    }
    if (const HWND info = m_frame.GetDockingPane(mainframe::kInfoPane); info && !m_info) {
        m_info = std::make_unique<CInfoPropsView>();
        m_info->Create(info);
    }
    platform::ui::AddIdleHandler(this);
}

void CProgramPanes::DetachPanes() {
    // Leaves the idle handlers first, so that no idle pass comes while the panes are being
    // destroyed.
    platform::ui::RemoveIdleHandler(this);
    m_files.reset();
    m_events.reset();
    m_info.reset();
}

void CProgramPanes::FollowConnection() {
    CServerController* server = CurrentServer();
    const bool loggedIn = server && server->GetConnectionState() == CServerController::kLoggedIn;
    // The own client's row, which carries the last entry, may come after the login.
    const std::string lastEntry = loggedIn ? server->GetCurrentConnInfo().lastEntry : std::string();
    // The last entry is compared too: a login seen with an empty entry fills the pane once, and
    // when the client's row arrives the changed text fills it again.
    if (!m_info || (server == m_infoServer && loggedIn == m_infoLoggedIn && lastEntry == m_infoLastEntry))
        return;
    m_infoServer = server;
    m_infoLoggedIn = loggedIn;
    m_infoLastEntry = lastEntry;
    if (!loggedIn) {
        m_info->SetOffline();
        return;
    }
    CQvAdminController* admin = m_controller.Get();
    const CSettings* settings = admin ? admin->GetSettings() : nullptr;
    // Without a controller there are no settings either, so index 0 is not used then. The size
    // check below keeps a server with no settings record from being read.
    const size_t index = static_cast<size_t>(admin ? admin->GetCurrentServerIndex() : 0);
    // An entry that is empty or only spaces leaves the previous session unset.
    SInfoConnection info;
    // The own client's last entry, "time date", as the server keeps it from the session before.
    if (lastEntry.find_first_not_of(' ') != std::string::npos) info.previousSession = lastEntry;
    if (settings && index < settings->m_servers.size()) {
        const SServerSettings& record = settings->m_servers[index];
        info.client = record.Connection.User;
        info.certificate = record.Security.Private;
        // Without a last host the client and certificate are still shown, and the server, address
        // and port keep their defaults.
        if (const SHostAddress* host = record.Connection.GetLastHost()) {
            info.server = host->Desc;
            info.address = host->Addr;
            info.port = static_cast<ULONG>(host->Port);
        }
    }
    m_info->SetConnected(info);
}

BOOL CProgramPanes::OnIdle() {
    // Refreshes on the change from hidden to shown, not on every pass: hidden, shown, shown,
    // hidden, shown gives two refreshes. The flag is therefore stored on each pass, also when the
    // pane is hidden.
    const bool filesShown = m_frame.IsPaneVisible(mainframe::kFilesPane);
    if (filesShown && !m_filesShown && m_files) m_files->RefreshList();
    m_filesShown = filesShown;
    const bool eventsShown = m_frame.IsPaneVisible(mainframe::kEventsPane);
    if (eventsShown && !m_eventsShown && m_events) m_events->Refresh();
    m_eventsShown = eventsShown;
    // Polled here as well, because a switch of the current server or a late client row need not
    // come with a watch's event.
    FollowConnection();
    return FALSE;
}

}  // namespace program
