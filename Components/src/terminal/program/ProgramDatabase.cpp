/*
 * Runs the database exports and the import of orders for the program. Exports are a service found
 * on a server controller, while the single import object is owned here and works with server 0.
 * AddTo gives the frame callbacks to save, load and retry them, and Attach adds the two dialog
 * commands. Changed import settings end in UpdateImportOrdersTimer, which needs the frame from
 * Attach before it can act.
 */
#include "terminal/program/ProgramDatabase.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/EventLog.h"
#include "terminal/export/ExportDB.h"
#include "terminal/export/ui/ExportDBDialogs.h"
#include "terminal/foundation/ui/DialogOwner.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/server/ServerController.h"
#include "terminal/tableview/ui/CompositeTableDlg.h"

namespace program {

CProgramDatabase::CProgramDatabase(CServerControllerParts& parts, const CControllerSlot& controller,
                                   ViewServer viewServer)
    : m_parts(parts), m_controller(controller), m_viewServer(std::move(viewServer)) {
    SImportOrdersHost host;
    // The server is looked up at each use, so the import object can be made before server 0 has a
    // binding.
    host.server = [this] { return Server(0); };
    host.log = [this](int kind, const std::string& text) {
        if (CQvAdminController* admin = m_controller.Get()) admin->GetEventLog().AddEvent(kind, text, "");
    };
    m_import = std::make_unique<CImportOrders>(std::move(host));
}

CProgramDatabase::~CProgramDatabase() = default;

CServerController* CProgramDatabase::Server(int index) const {
    CServerControllerBinding* binding = m_parts.GetBinding(index);
    return binding ? &binding->GetController() : nullptr;
}

// Null until Attach has been called; the timer update relies on this to know that there is no
// window yet.
HWND CProgramDatabase::MainWindow() const { return m_frame ? m_frame->m_hWnd : nullptr; }

// The fallback covers a missing controller, not a missing service. If current server 1 has no
// binding, server 0 is used; if server 1 exists without an export service, the result is null.
CExportDB* CProgramDatabase::GetExport() const {
    CQvAdminController* admin = m_controller.Get();
    CServerController* server = Server(admin ? admin->GetCurrentServerIndex() : 0);
    if (!server) server = Server(0);
    return server ? server->FindService<CExportDB>(EServerService::DatabaseExport) : nullptr;
}

void CProgramDatabase::AddTo(mainframe::SFrameServices& services) {
    services.saveDesktopExports = [this](std::vector<std::unique_ptr<Win32::CConfigNode>>& exports,
                                         std::unique_ptr<Win32::CConfigNode>& import) {
        // Cleared first, so the caller's list comes back empty, not stale, when no export service
        // is found. The import node is made in either case.
        exports.clear();
        if (CExportDB* exportDB = GetExport()) {
            std::vector<SExportDBSettings> entries;
            exportDB->GetSettings(entries);
            for (const SExportDBSettings& entry : entries) {
                auto element = Win32::CConfigNode::Create("export");
                entry.Save(*element);
                exports.push_back(std::move(element));
            }
        }
        import = Win32::CConfigNode::Create("import");
        m_import->GetSettings(*import);
    };
    services.loadDesktopExports = [this](const std::vector<std::unique_ptr<Win32::CConfigNode>>& exports,
                                         const Win32::CConfigNode* import) {
        if (CExportDB* exportDB = GetExport()) {
            std::vector<SExportDBSettings> entries;
            // One entry is made per element, in the saved order. An empty list is still passed on
            // to LoadSettings.
            for (const auto& element : exports) entries.emplace_back().Load(element.get());
            exportDB->LoadSettings(entries);
        }
        m_import->SetSettings(import);
        UpdateImportOrdersTimer();
    };
    services.retryDatabaseExports = [this] {
        // The walk stops at the first index without a binding, so server indexes must have no
        // gaps: with 0 and 2 bound, 2 would not be reached.
        for (int index = 0; CServerControllerBinding* binding = m_parts.GetBinding(index); ++index)
            if (auto* exportDB = binding->GetController().FindService<CExportDB>(EServerService::DatabaseExport))
                exportDB->RetryConnections();
    };
    services.timerJobs.importOrders = [this] { m_import->ProcessNewOrders(); };
}

void CProgramDatabase::Attach(mainframe::CMainFrame& frame) {
    m_frame = &frame;
    frame.SetCommandHandler(kExportCommand, [this] { OpenExportList(); });
    frame.SetCommandHandler(kImportCommand, [this] { OpenImportSettings(); });
}

void CProgramDatabase::OpenExportList() {
    CExportDB* exportDB = GetExport();
    if (!exportDB) return;
    SExportDBDialogServices services;
    services.server = Server(0);
    // The incoming name is the dialog's starting value. A missing view server or a cancel returns
    // false before `name` or `tables` is changed; on OK the old tables are replaced by the
    // composite's members.
    services.chooseComposite = [this](HWND owner, std::string& name, std::vector<SExportDBTable>& tables) {
        ITableViewServer* server = m_viewServer ? m_viewServer(0) : nullptr;
        if (!server) return false;
        CCompositeTableDlg dialog(*server, 0, false);
        dialog.GetResult().name = name;
        if (dialog.DoModal(owner) != IDOK) return false;
        name = dialog.GetResult().name;
        tables.clear();
        for (const QvDb2::SCompositeMember& member : dialog.GetResult().info.members)
            tables.push_back({member.tableName, {}});
        return true;
    };
    CExportDBListDlg dialog(*exportDB, std::move(services));
    dialog.DoModal(ActiveWindowOr(MainWindow()));
}

void CProgramDatabase::OpenImportSettings() {
    CImportOrderDlg dialog;
    dialog.SetSettings(m_import->GetImportSettings());
    if (CServerController* first = Server(0)) {
        std::string best;
        // GetServerParameter fills `best`, so it has to stand left of the comparison. A parameter
        // that is not found counts as not set.
        dialog.SetImportOnceOnly(first->GetServerParameter("QV_BEST", best) && best == "1");
    }
    if (dialog.DoModal(ActiveWindowOr(MainWindow())) != IDOK) return;
    // The import is stopped before its settings change and started again only afterwards, so it
    // does not run across the switch. A cancelled dialog returns above and leaves it running as it
    // was.
    m_import->Stop();
    m_import->AssignSettings(dialog.GetSettings());
    // A one-time import starts even when Active is off. The timer update below looks at Active
    // alone, so such an import gets no repeating timer.
    if (dialog.GetSettings().Active || dialog.IsImportOnce()) m_import->Start();
    UpdateImportOrdersTimer();
}

// Brings the timer in line with the current settings and can be called after any change. An
// Interval of 5 starts it with 5000; with Active off it is stopped.
void CProgramDatabase::UpdateImportOrdersTimer() {
    const HWND window = MainWindow();
    if (!window) return;
    const SImportOrdersSettings& settings = m_import->GetImportSettings();
    if (settings.Active)
        mainframe::StartMainFrameTimer(window, kImportTimer, settings.Interval * 1000);
    else
        mainframe::StopMainFrameTimer(window, kImportTimer);
}

}  // namespace program
