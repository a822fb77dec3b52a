/*
 * Carries the controller from construction through Init, Run and Exit to deletion, and holds the
 * error reporting that all of these use. Reports go through ShowError into the event log and
 * m_lastError, then to the main window as a command, or into m_pendingReports until Run has a
 * window and replays them. Program-wide pointers set in the constructor are taken back in the
 * destructor, which also finishes what an early end left open. The rest forwards calls from the
 * settings to the server controllers, with server 0 taking those that name no server.
 */
#include "terminal/app/AdminController.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"
#include "platform/ui/Messages.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/Strings.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/Areas.h"
#include "terminal/res/app/Resource.h"

std::atomic<UINT> EventLogUpdateMessage{0};

namespace {

// The main window: caption, system menu, thick frame, minimise and maximise boxes, both scroll bars,
// clipping of children and siblings, not visible yet; an application window with a window edge.
constexpr DWORD kMainWindowStyle = 0x6FF0000;
constexpr DWORD kMainWindowExStyle = 0x40100;

// Registered on server 0 at construction, in this order: the categories decide the views and
// editors a table gets.
constexpr std::pair<const char*, int> kTableCategories[] = {
    {"TRADERS", 13},
    {"MARGIN_STRUCT", 0},
    {"COMMON_LIMITS", 13},
    {"COMMON_PARAMETERS", 4},
    {"ACTIVITY", 0},
    {"DICTIONARY", 0},
    {"FIRMS", 0},
    {"TRANSACTIONS", 4},
    {"MONEY_DEMAND", 4},
    {"RUR_TRANSACTIONS", 4},
    {"BLACKLIST", 9},
    {"EDIT_MARKETS", 0},
    {"EDIT_INFO_MARKETS", 0},
    {"QV_CHANGEPORTFOLIO", 0},
    {"SETTLECODES", 0},
    {"RS8", 0},
    {"SECURITIES_BROK", 15},
    {"SECURITIES_FEV", 15},
    {"ORDERS_FEV", 39},
    {"DEALS_FEV", 1},
    {"TAKEPROFIT_FEV", 37},
    {"STOPLOSS_FEV", 37},
    {"EXT_SECURITY_TRANSACTIONS", 7},
    {"PROFILE_PARAMETERS", 4},
    {"RISK_CONTROL", 0},
    {"RISK_CONTROL_PARAMS", 13},
};

}  // namespace

CQvAdminController* GetAdminController() {
    return dynamic_cast<CQvAdminController*>(app::GetProgramController());
}

app::TableViewOptions::TableViewOptions() {
    // Without a controller of this kind serverIndex keeps the value it was initialised with.
    if (const CQvAdminController* controller = GetAdminController())
        serverIndex = controller->GetCurrentServerIndex();
}

CQvAdminController::CQvAdminController(app::IControllerParts& parts, app::IWindowSystem& windows)
    : m_parts(parts), m_windows(windows), m_indicatorLibrary(parts.CreateIndicatorLibrary()) {
    // The source captures nothing and looks the controller up at each call, so it gives 0 while
    // there is none. The destructor clears it.
    SEditRowRequest::s_serverSource = [] {
        const CQvAdminController* controller = GetAdminController();
        return controller ? controller->GetCurrentServerIndex() : 0;
    };
    app::RegisterProgramStrings();
    res::app::Register();
    m_settings.SetHost(this);
    m_formulas = std::make_unique<CFormulaSettings>(GetFormulasFilePath(), this);
    // These two set program-wide pointers to objects this controller owns, so the destructor has
    // to reset them before those objects go.
    SetFormulaSettings(m_formulas.get());
    SetGDIManager(&m_gdi);
    for (std::unique_ptr<app::IProgramStore>& store : m_parts.CreateStores())
        m_stores.push_back({std::move(store), false});

    // The position in m_servers is the server index used throughout, and it is also the index into
    // the settings' server records, so the order of these two lines matters.
    m_servers.push_back(m_parts.CreateServerController(0));
    m_servers.push_back(m_parts.CreateServerController(1));
    // Needs server 0 in the list: called earlier it would return without registering anything.
    RegisterTableCategories();
    m_parts.AcquireSharedExportManager();
    // The flag lets the manager be released once: Exit clears it, and the destructor releases the
    // manager when Exit did not run.
    m_exportManagerHeld = true;
}

CQvAdminController::~CQvAdminController() {
    SEditRowRequest::s_serverSource = nullptr;
    // The timer is left alone when it already posts for another target.
    if (CPostMessageTimer* timer = GetPostMessageTimer(); timer && timer->GetTarget() == this)
        timer->SetTarget(nullptr);
    if (m_mainFrame && m_openEditor) {
        // Both pointers are copied first, because an editor clears its slot here as it goes. Both
        // message filters are removed before either dialog closes.
        app::IRowEditor* open = m_openEditor;
        app::IRowEditor* second = m_secondEditor;
        open->RemoveMessageFilter();
        if (second) second->RemoveMessageFilter();
        open->CloseDialog();
        if (second) second->CloseDialog();
    }
    // A normal return from Run has already deleted the frame, so this branch serves a controller
    // deleted while its frame still exists.
    if (m_mainFrame) {
        m_mainFrame->ReleaseUpdater();
        m_windows.PostQuitMessage(0);
        // Its views use the formula store and the GDI cache below: the frame goes first.
        m_mainWindow = nullptr;
        m_mainFrame.reset();
    }
    // Emptying the slots one by one keeps the list's size while the servers go: reset nulls the
    // pointer before deleting, so a lookup made meanwhile by index gets null and not a
    // half-deleted server.
    for (std::unique_ptr<app::IServerController>& server : m_servers) server.reset();
    m_servers.clear();
    // After the servers, which play their alarms on it.
    m_soundPlayer.reset();
    if (m_exportManagerHeld) m_parts.ReleaseSharedExportManager();
    // The working copy of the transfer form never outlives the run.
    ::DeleteFile(app::GetTransEditWorkingCopyPath().c_str());
    m_stores.clear();
    // The global pointer is cleared if it still points to this controller's store; one set by
    // somebody else stays.
    if (::GetFormulaSettings() == m_formulas.get()) SetFormulaSettings(nullptr);
    SetGDIManager(nullptr);
    m_settings.SetHost(nullptr);
}

void CQvAdminController::RegisterTableCategories() {
    if (m_servers.empty() || !m_servers[0]) return;
    for (const auto& [table, category] : kTableCategories) m_servers[0]->SetTableCategory(table, category);
}

void CQvAdminController::SetOwnResourceInstance(HMODULE module) { m_resources.SetOwnInstance(module); }

void CQvAdminController::SetSecondLanguageInstance(HMODULE module) {
    m_resources.SetSecondLanguageInstance(module);
}

// ---- Init, Run, Exit ----

void CQvAdminController::Init() {
    if (app::IConnectorServices* connectors = m_parts.GetConnectorServices()) {
        connectors->RegisterConnectors();
        // FindQvConnectorSettings answers null until this is set, so registration comes before the
        // settings load.
        m_connectorsRegistered = true;
    }
    // The log retention, the event log size and the choice of servers to start below all read
    // these settings, so the load has to come before them.
    m_settings.Load();
    if (IMarginLibraryClient* library = m_parts.GetMarginLibraryClient()) library->Create();
    m_logManager.SetRetention(m_settings.m_general.logsdays, m_settings.m_general.logssize,
                              m_settings.m_general.seclogsdays);
    m_eventLog.SetUp(GetLogFolder(), "events", m_settings.m_general.logssize);
    // Made before the servers start, since they play their alarms on it. Its errors are logged in
    // every case, and the player itself decides whether they are shown.
    m_soundPlayer = std::make_unique<CContinuousSoundController>(
        m_settings, m_eventLog, [this](const std::string& caption, const std::string& text, bool show) {
            ShowError(caption, text, kEventError, 0, show, true);
        });
    StartActiveServers();
    LoadStores();
}

void CQvAdminController::StartActiveServers() {
    for (size_t i = 0; i < m_servers.size(); ++i) {
        // A server starts when its slot is filled, the settings have a record at the same index
        // and that record is active. With one record, server 1 stays stopped.
        if (!m_servers[i] || i >= m_settings.m_servers.size() || !m_settings.m_servers[i].Connection.Active)
            continue;
        // One server that cannot start does not keep the other, or the program, from starting.
        try {
            m_servers[i]->Start();
        } catch (const Win32::CException& e) {
            // During Init there is no main window yet, so the report is logged now and shown when
            // Run replays the waiting ones.
            ShowError(e.GetWhere(), e.GetMessage(), kEventError, 0, true, true);
        }
    }
}

void CQvAdminController::ReportException(const std::string& where, const std::string& message) {
    // Logged but not shown, so a store that fails opens no window; the last-error record still
    // takes the report.
    ShowError(where, message, kEventError, 0, false, true);
}

// The formula file first; then each store on its own, so that one which fails leaves the others to
// load. A store whose Load threw is not saved at Exit: its empty state must not replace the user's file.
void CQvAdminController::LoadStores() {
    m_formulas->Load();
    for (SStore& entry : m_stores) {
        try {
            entry.store->Load();
            entry.loaded = true;
        } catch (const Win32::CException& e) {
            ReportException(e.GetWhere(), e.GetMessage());
        } catch (const std::exception& e) {
            ReportException(entry.store->GetName(), e.what());
        }
    }
}

void CQvAdminController::SaveStores() {
    // A store that fails to save is reported and the loop goes on, so the others still get
    // written.
    for (SStore& entry : m_stores) {
        if (!entry.loaded) continue;
        try {
            entry.store->Save();
        } catch (const Win32::CException& e) {
            ReportException(e.GetWhere(), e.GetMessage());
        } catch (const std::exception& e) {
            ReportException(entry.store->GetName(), e.what());
        }
    }
}

int CQvAdminController::EnterRun(int) {
    m_runEntered.Set();
    Run();
    return 0;
}

int CQvAdminController::Run() {
    EventLogUpdateMessage = m_windows.RegisterWindowMessage("QvAdmin_EventLogUpdate_Message");
    // Comes before the frame is made, so the window is built with texts in the chosen language. A
    // missing second-language library is reported here with no window yet, so the message waits
    // for ShowPendingReports.
    SetLanguage(m_settings.m_general.Language);
    if (!m_servers.empty() && m_servers[0]) m_servers[0]->RebuildDataOnDemandTableKinds();
    m_parts.OnLanguageSet(m_settings.m_general.Language);

    m_mainFrame = m_parts.CreateMainFrame();
    // No frame and a frame without a window end the same way: Run returns 0 and the main-window
    // event is never set.
    const HWND window = m_mainFrame ? m_mainFrame->Create(kMainWindowStyle, kMainWindowExStyle) : nullptr;
    if (!window) {
        m_mainFrame.reset();
        return 0;
    }
    // From here GetMainWindow returns the window and ShowError sends to it instead of queuing.
    // ShowPendingReports below depends on that, or its reports would go back into the queue.
    m_mainWindow = window;
    m_windows.ShowWindow(window, m_mainFrame->GetShowCommand());
    m_windows.BringToFront(window);
    m_mainWindowUp.Set();
    ShowPendingReports();

    const int result = m_windows.RunMessageLoop();

    m_windows.DestroyWindow(window);
    // Cleared once the window is destroyed, so that later reports are queued and not sent to a
    // dead handle. The frame object outlives its window because it still has to hear of the
    // destruction.
    m_mainWindow = nullptr;
    m_mainFrame->OnWindowDestroyed();
    m_mainFrame.reset();
    return result;
}

// The servers stop before the shared export manager goes: their feeds still reach it until then.
void CQvAdminController::Exit() {
    for (std::unique_ptr<app::IServerController>& server : m_servers)
        if (server) server->Stop();
    if (m_exportManagerHeld) {
        // Cleared before the release, so the destructor does not release the manager a second
        // time.
        m_exportManagerHeld = false;
        m_parts.ReleaseSharedExportManager();
    }
    SaveStores();
    // Uses the retention limits given to the log manager in Init.
    m_logManager.DeleteOldLogFiles();
}

// ---- languages ----

void CQvAdminController::SetLanguage(int language) {
    if (!m_resources.Select(language))
        ShowError(LoadString(app::IDS_ATTENTION), LoadString(IDS_SECOND_LANGUAGE_MISSING), kEventWarning, 0,
                  true, true);
    // Asks which language is really in use, not which was requested: with language 1 and no
    // library this is false, and the servers keep the first language's names.
    const bool english = m_resources.IsSecondLanguage();
    for (std::unique_ptr<app::IServerController>& server : m_servers) {
        if (!server) continue;
        // The language flag is set before the reload, so that the category names are read again
        // with the new choice in place.
        server->SetEnglishNames(english);
        server->ReloadTableCategoryNames();
    }
}

// ---- errors ----

LRESULT CQvAdminController::ShowError(const std::string& caption, const std::string& text, int kind,
                                      DWORD reporterValue, bool show, bool log) {
    // -1 tells the reader of the record that the report has no entry in the event log. The whole
    // record is filled before the window is told, because the command carries no data and the main
    // frame reads the record.
    const int index = log ? m_eventLog.AddEvent(kind, text, caption) : -1;
    m_lastError.eventIndex = index;
    m_lastError.reporterValue = reporterValue;
    m_lastError.kind = kind;
    m_lastError.caption = caption;
    m_lastError.text = text;
    ::GetLocalTime(&m_lastError.time);
    if (!show) return 0;
    if (const HWND window = GetMainWindow())
        return m_windows.SendMessage(window, WM_COMMAND, kShowErrorCommand, 0);
    // Queued with log off, since the event was added above if it was wanted; otherwise the replay
    // would log it twice. On replay the record gets event index -1 and the time of the replay.
    m_pendingReports.push_back({caption, text, kind, reporterValue, show, false});
    return 0;
}

// Only the reports waiting when the replay begins: without a main window each would come back.
void CQvAdminController::ShowPendingReports() {
    // The count is taken at the start: with three reports and no window, three passes put all
    // three back and the loop ends. The test for an empty queue covers a nested replay that
    // drained it while a report was being shown.
    for (size_t count = m_pendingReports.size(); count > 0 && !m_pendingReports.empty(); --count) {
        // Taken off the queue before it is shown, so a replay that starts while the error window
        // is up cannot show the same report again.
        SPendingReport report = std::move(m_pendingReports.front());
        m_pendingReports.pop_front();
        ShowError(report.caption, report.text, report.kind, report.reporterValue, report.show, report.log);
    }
}

// Differs from ShowError in that nothing is logged and the record takes the event's own index and
// time, so an old event is shown with the moment it happened.
void CQvAdminController::ShowEvent(const SLogEvent& event, int eventIndex) {
    m_lastError.eventIndex = eventIndex;
    m_lastError.reporterValue = 0;
    m_lastError.kind = event.kind;
    m_lastError.caption = event.caption;
    m_lastError.text = event.text;
    m_lastError.time = event.time;
    if (const HWND window = GetMainWindow()) {
        m_windows.SendMessage(window, WM_COMMAND, kShowErrorCommand, 0);
        return;
    }
    m_pendingReports.push_back({event.caption, event.text, 0, 0, true, false});
}

// ---- the main window ----

HWND CQvAdminController::GetMainWindow() const { return m_servers.empty() ? nullptr : m_mainWindow.load(); }

std::string CQvAdminController::GetConnectionHost() const {
    const app::IServerController* server = GetCurrentServerController();
    return server ? server->GetConnectionHost() : std::string();
}

std::string CQvAdminController::GetConnectionUser() const {
    const app::IServerController* server = GetCurrentServerController();
    return server ? server->GetConnectionUser() : std::string();
}

app::IServerController* CQvAdminController::GetServerController(int index) const {
    // The sign is tested before the cast, as -1 would turn into a huge size_t. Null can also mean
    // that the slot itself is empty.
    return index >= 0 && static_cast<size_t>(index) < m_servers.size()
               ? m_servers[static_cast<size_t>(index)].get()
               : nullptr;
}

// ---- the settings' host and the formula store's reports ----

void CQvAdminController::ShowError(const std::string& caption, const std::string& text) {
    ShowError(caption, text, kEventError, 0, true, true);
}

// Logs with an empty caption and leaves the last-error record untouched; nothing is shown.
void CQvAdminController::AddEvent(int kind, const std::string& text) { m_eventLog.AddEvent(kind, text, {}); }

void CQvAdminController::AddEvent(int kind, const std::string& text, const std::string& caption) {
    m_eventLog.AddEvent(kind, text, caption);
}

void CQvAdminController::StartServer(size_t index) {
    // An index outside the list does nothing. Unlike StartActiveServers this catches no exception,
    // so a failed start reaches the caller.
    if (index < m_servers.size() && m_servers[index]) m_servers[index]->Start();
}

void CQvAdminController::StopServer(size_t index) {
    if (index < m_servers.size() && m_servers[index]) m_servers[index]->Stop();
}

const ConnectorsSettings::ConnectorSettings_QV* CQvAdminController::FindQvConnectorSettings() {
    app::IConnectorServices* connectors = m_parts.GetConnectorServices();
    return connectors && m_connectorsRegistered ? connectors->FindQvConnectorSettings() : nullptr;
}

void CQvAdminController::SelectDefaultMarket(const std::string& marketText) {
    app::IServerController* server = GetServerController(0);
    if (!server) return;
    const std::string code = server->GetMarketCodeByText(marketText);
    // The setting holds the market's text while the current market is kept by code. A text that
    // server 0 does not know gives an empty code and leaves the current market as it is.
    if (!code.empty()) SetCurrentMarket(0, code.c_str());
}

void CQvAdminController::SelectDefaultClient(const std::string& fullName) {
    app::IServerController* server = GetServerController(0);
    if (!server) return;
    const int id = server->FindClientByFullName(fullName);
    // -1 is the answer for a name that was not found, and the current client then stays.
    if (id != -1) SetCurrentClient(id);
}

void CQvAdminController::SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items,
                                            bool recalculate) {
    if (app::IServerController* server = GetServerController(0))
        server->SetUnderlyingItems(items, recalculate);
}

bool CQvAdminController::ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                                   const SDataOnDemandSettings& after) {
    app::IServerController* server = GetServerController(0);
    // False can mean that there is no server 0 as well as that the server itself answered false.
    return server && server->ApplyDataOnDemandRequests(before, after);
}

IMarginLibraryClient* CQvAdminController::GetMarginLibraryClient() {
    return m_parts.GetMarginLibraryClient();
}
