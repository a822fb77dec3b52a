#pragma once
// The application controller, the program's one root object: it owns the settings, the event log,
// the two server controllers and the program-wide stores; Init loads them, Run makes the main frame
// and runs the GUI thread's loop, Exit stops the servers and saves the stores. It implements the
// program's services (Services.h: texts, error reports and message boxes; the main window and its
// desks; the windows and editors it opens; the servers, the current market and client, the client
// filter and the values order forms share), which the composition hands each area.
//
// Everything that needs the window layer goes through IWindowSystem; the parts above this area
// (server controllers, main frame, stores, connectors) come from IControllerParts. GUI thread only,
// except GetMainWindow, LoadString and PostToMainWindow.

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/app/ControllerParts.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/LogManager.h"
#include "terminal/app/MainFrame.h"
#include "terminal/app/MainFrameTimers.h"
#include "terminal/app/OpenDialogs.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ResourceInstances.h"
#include "terminal/app/Services.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/app/SoundPlayer.h"
#include "terminal/app/TransactionForms.h"
#include "terminal/app/WindowSystem.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/formulas/store/FormulaSettings.h"
#include "terminal/foundation/Sync.h"

namespace QvDb2 {
class CTableFilter;
}

// The command the main frame answers by showing the error message window with the last-error record.
constexpr UINT kShowErrorCommand = 50000;
// Messages to the main window.
constexpr UINT kCurrentMarketChangedMessage = 0x0400 + 34;  // 1058
constexpr UINT kSingleWindowModeMessage = 0x0400 + 37;      // 1061
constexpr UINT kProgressMessage = 0x0400 + 409;             // 1433: 0 open, 1 percent, 2 close
// The main frame re-activates its active child window (the focus goes back to the workspace).
constexpr UINT kReactivateChildMessage = 0x0400 + 69;  // 1093
// The number of the registered message "QvAdmin_EventLogUpdate_Message", 0 until Run registers it;
// the events pane and the news window are told of new entries with it.
extern std::atomic<UINT> EventLogUpdateMessage;

// A report that asked to be shown before the main window existed: ShowError's six arguments.
struct SPendingReport {
    std::string caption;
    std::string text;
    int kind = 0;
    DWORD reporterValue = 0;
    bool show = false;
    bool log = false;
};

// The base that lends its buffer to the chosen-markets warning.
class CShowErrorHelper {
protected:
    char m_buffer[512] = {};
};

class CQvAdminController : public app::IProgramController,
                           public app::IMessages,
                           public app::IMainWindowServices,
                           public app::IWindowOpeners,
                           public app::IServerAccess,
                           public ISettingsHost,
                           public IFormulaReports,
                           protected CShowErrorHelper {
public:
    CQvAdminController(app::IControllerParts& parts, app::IWindowSystem& windows);
    ~CQvAdminController() override;
    CQvAdminController(const CQvAdminController&) = delete;
    CQvAdminController& operator=(const CQvAdminController&) = delete;

    // ---- the three phases ----
    void SetOwnResourceInstance(HMODULE module) override;
    void SetSecondLanguageInstance(HMODULE module) override;
    void Init() override;
    // Sets the run-entered event, runs Run; 0.
    int EnterRun(int unused) override;
    // The GUI thread's loop around the main window; the loop's result, 0 when the window could not
    // be made.
    virtual int Run();
    void Exit() override;

    // ---- texts and languages ----
    // 1 the second language, 0 the program's own texts; other values change nothing. Every server
    // controller then learns whether the second language is on. A missing second-language library
    // leaves the first language, with a message.
    void SetLanguage(int language);
    bool IsSecondLanguage() const override { return m_resources.IsSecondLanguage(); }
    // Any thread: resource text `id` in the language in use (at most 1023 characters); empty when
    // there is none.
    using app::IMessages::LoadString;
    std::string LoadString(UINT id) const override { return m_resources.LoadString(id); }
    std::string LoadResourceText(UINT id) const override { return LoadString(id); }

    // ---- errors and messages ----
    // With `log`, an event of the kind; the last-error record in any case; with `show`, the main
    // window shows the error window, or the report waits for the main window. The main window's
    // answer, or 0.
    LRESULT ShowError(const std::string& caption, const std::string& text, int kind, DWORD reporterValue,
                      bool show, bool log);
    // The same with resource texts.
    LRESULT ShowErrorById(UINT captionId, UINT textId, int kind, DWORD reporterValue, bool show, bool log) override;
    // Kind 9 puts "Системное сообщение " and kind 10 "Сообщение коннектора " before the caption; shown
    // and logged.
    LRESULT ShowPrefixedMessage(const std::string& text, const std::string& caption, int kind) override;
    // Kind 2, shown and logged; then a line in the active connector's log when there is one.
    void ShowConnectorMessage(const std::string& caption, const std::string& text) override;
    // The chosen-markets warning of resource texts 121 and 122.
    void WarnMarketNotChosen() override;
    // An event of the log shown again: the last-error record takes the event (and its time).
    void ShowEvent(const SLogEvent& event, int eventIndex);
    void ShowLoggedEvent(const SLogEvent& event, int eventIndex) { ShowEvent(event, eventIndex); }
    // The reports that waited for the main window, in the order they were made.
    void ShowPendingReports();
    const SLastError& GetLastErrorRecord() const override { return m_lastError; }
    const std::deque<SPendingReport>& GetPendingReports() const { return m_pendingReports; }
    CEventLogController& GetEventLog() override { return m_eventLog; }
    // The text a main-window command shows; nothing in the controller sets it.
    std::string GetLastMessageText() const { return m_noticeText; }
    void SetLastMessageText(const std::string& text) { m_noticeText = text; }

    // Message boxes from resource texts (each cut to 255 characters); the button pressed.
    int MessageBoxByIdEx(HWND owner, UINT type, UINT textId, UINT captionId) override;
    app::IWindowSystem& GetWindowSystem() override { return m_windows; }
    int MessageBoxById(UINT type, UINT textId, UINT captionId) override {
        return MessageBoxByIdEx(nullptr, type, textId, captionId);
    }
    // A message box of given texts through the window system; the button pressed.
    int MessageBoxText(HWND owner, const std::string& text, const std::string& caption, UINT type) override;
    // The text of the main menu's item (menu 489) with that command, at most 254 characters.
    std::string GetMenuItemText(UINT command) override;

    // ---- the main window ----
    // Null while there is no main frame or no server controller. Any thread.
    HWND GetMainWindow() const override;
    app::IMainFrame* GetMainFrame() const override { return m_mainFrame.get(); }
    BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Queues the message for the delayed-post timer (id 17), which posts it to the main window ten
    // seconds later. 1 when it was queued; 0 without a main window or while the timer does not run.
    int PostDelayedMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) override;
    int PostDelayedToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) {
        return PostDelayedMessage(message, wParam, lParam);
    }
    static CPostMessageTimer* GetPostMessageTimer();
    void RefreshMarketsView();
    void RegisterChildWindow(IChildWindowConfiguration* window) override;
    void UnregisterChildWindow(IChildWindowConfiguration* window) override;
    int GetWorkspaceWindows(std::map<int, std::string>& windows) override;
    int GetActiveWorkspace() override;
    // The status bar shows the command's prompt, or its idle text once the menu closed.
    void ShowMenuPrompt(UINT command, bool menuClosed) override;
    // The main window's progress window: opened, at done × 100 / total percent (truncated), closed.
    void BeginProgress();
    void ReportProgress(int total, int done);
    void SetProgress(int total, int done) { ReportProgress(total, done); }
    void EndProgress();
    Win32::CEvent& GetMainWindowUpEvent() { return m_mainWindowUp; }
    Win32::CEvent& GetRunEnteredEvent() { return m_runEntered; }

    // ---- opening windows ----
    // A chart, or the extended order book, of the instrument; the chosen-markets warning instead when
    // server 0's model says the market is not chosen.
    void OpenChart(const std::string& market, const std::string& instrument, int serverIndex) override;
    HWND OpenChartWithOptions(const app::TableViewOptions& options, Win32::CConfigNode* node, bool first,
                              bool second);
    void OpenOrderBookEx(const std::string& market, const std::string& instrument, int serverIndex) override;
    void OpenOrderBook(const std::string& market, const std::string& instrument, int serverIndex) {
        OpenOrderBookEx(market, instrument, serverIndex);
    }
    // The chart of a saved data request; nothing for a number the settings do not hold.
    void OpenRequestDataChart(int request);
    void OpenDataRequestChart(int request) { OpenRequestDataChart(request); }
    HWND OpenTableView(const app::TableViewOptions& options, Win32::CConfigNode* node) override;
    // The client's FEV portfolio (every client's for a client of broker status 4) in the server's
    // table of it, of FEV's own board alone when FEV is traded through the broker.
    void OpenFevPortfolio(int server, const QvDb2::CTable& table, const QvModel::CModel& model, LONG client) override;
    void OpenManual(int topic, bool showManual) override;

    // ---- servers, current market and client ----
    size_t GetServerControllerCount() const override { return m_servers.size(); }
    // Null for an index outside the list.
    app::IServerController* GetServerController(int index) const override;
    int GetCurrentServerIndex() const override { return m_currentServer; }
    // Server 1 while the own-server trading connector is active, else server 0.
    app::IServerController* GetTradingServerController() const override;
    const std::string& GetCurrentMarketCode() const override { return m_currentMarket; }
    // True when something changed. A null code for the current server is a caller's error.
    bool SetCurrentMarket(int serverIndex, const char* code) override;
    // True when the id differed from the current client's.
    bool SetCurrentClient(int clientId) override;
    // The account text account lists start from (the first item beginning with it); null while none
    // is remembered.
    const std::string* GetRememberedAccount() const override {
        return m_hasRememberedAccount ? &m_rememberedAccount : nullptr;
    }
    // The first market of the external systems manager's list whose instrument of that security code
    // the current model knows; empty when none.
    std::string& FindMarketForSecCode(std::string& market, const std::string& secCode) override;
    // On a derivatives market: bid and ask on "PSOP", the price limits elsewhere, read through server
    // 0; false, the values untouched, on other markets.
    bool GetDerivativeQuoteValues(const std::string& market, const std::string& secCode, double& first,
                                  double& second, int serverIndex);
    bool AreAllServersReady() const;
    // The connector manager's flag that allows the trading connectors.
    bool& AllowConnectors() override;
    // A connection the user asked for once without the login dialog (the one-time flag of a server's
    // connection record, kept here and not stored): taking it clears it.
    void SetConnectWithoutLoginDialog(int serverIndex, bool skip);
    bool TakeConnectWithoutLoginDialog(int serverIndex);
    // Whether the dialog that chooses the markets is open.
    void SetMarketsDialogOpen(bool open) { m_marketsDialogOpen = open; }
    bool IsMarketsDialogOpen() const { return m_marketsDialogOpen; }
    void SetRiskControl(bool on) { m_riskControl = on; }
    bool IsRiskControl() const override { return m_riskControl; }
    int GetLanguage() const override { return m_settings.m_general.Language; }

    // ---- the view mode and the client filter ----
    bool IsSingleWindowMode() const override { return m_singleWindowMode; }
    bool ToggleSingleWindowMode() override;
    bool ApplySingleWindowFilter(const std::string& table, QvDb2::CTableFilter& filter) override;
    // Filters a client table on the current client's column; false (the filter untouched) when there
    // is no current client, the table has no client column or is not a client table.
    bool ApplyCurrentClientFilter(const std::string& table, QvDb2::CTableFilter& filter,
                                  int* field = nullptr);

    // ---- values the order forms share ----
    void SetStickyOrderValue(int value) override {
        m_stickyValue = value;
        m_hasStickyValue = true;
    }
    void ClearStickyOrderValue() override {
        m_hasStickyValue = false;
        m_stickyValue = 0;
    }
    bool HasStickyOrderValue() const override { return m_hasStickyValue; }
    int GetStickyOrderValue() const override { return m_stickyValue; }
    void SetOrderFormCheck(bool checked) override { m_orderFormCheck = checked; }
    bool GetOrderFormCheck() const override { return m_orderFormCheck; }

    // ---- open dialogs ----
    // The row editor factory. Delete asks and deletes the row; any other operation opens the editor
    // of the table (a creator registered for the class ChooseRowEditor names) in the primary slot,
    // or, with `secondary`, beside an open primary one. A request for the open primary editor's
    // table and class re-targets it; any other closes it and opens the new one in its place. True
    // when the delete was sent or answered No, or when the slot asked for holds an editor it opened.
    bool ShowRowEditor(const SEditRowRequest& request, bool secondary = false) override;
    // The cancel of an order (kind 1) by its row editor, which asks and tells as it does from a menu:
    // true only when the cancel went; declined, refused or not made, false.
    bool SendCancelRow(const SEditRowRequest& request) override;
    // The HTML form of a TRANSACTIONS or RUR_TRANSACTIONS request: operation 5 shows the row's filled
    // form, any other opens the table's editor (for RUR_TRANSACTIONS operation 1 a copy of the row).
    // False when the transfer editor's template or working copy could not be read (the user is told);
    // true otherwise, also for other tables (nothing opens) and after an error (logged).
    bool ShowTransactionForm(const SEditRowRequest& request) override;
    // The windows of the forms; null: none, and the user is told so.
    void SetTransactionFormDialogs(app::ITransactionFormDialogs* dialogs);
    // Stop-loss and take-profit functions are not there while an external connector is in use: shown
    // and logged, with "Внимание, пользователь!" as caption.
    void ShowExternalConnectorStopsWarning() override;
    // The program's editors, by class; a second creator of a class replaces the first.
    void RegisterRowEditor(const std::string& editorClass, app::RowEditorCreator creator) override;
    bool HasRowEditor(const std::string& editorClass) const override {
        return m_editorCreators.count(editorClass) != 0;
    }
    // The row editor factory keeps the editors it opened here.
    void SetOpenEditor(app::IRowEditor* editor) { m_openEditor = editor; }
    void SetSecondEditor(app::IRowEditor* editor) { m_secondEditor = editor; }
    app::IRowEditor* GetOpenEditor() const { return m_openEditor; }
    app::IRowEditor* GetSecondEditor() const { return m_secondEditor; }
    // Called by every editor as it goes: its slot is cleared.
    void OnRowEditorDestroyed(app::IRowEditor* editor) override;
    void CloseRowEditors();
    void PassToOpenEditor(const std::string& table, DWORD keyLow, DWORD keyHigh, const QvDb2::CRow* row);
    void PassRowAnswer(int server, const std::string& table, std::int64_t key, const QvDb2::CRow* row,
                       const std::string& refusal) {
        if (m_openEditor) m_openEditor->OnRowAnswer(server, table, key, row, refusal);
        // The listener may end its wait, and itself, as it hears.
        if (const RowAnswerListener listener = m_rowAnswerListener)
            listener(server, table, key, row, refusal);
    }
    // A modal window that sent a row (a transaction form) hears the server's answers as the open editor
    // does, while it waits; an empty listener: none.
    void SetRowAnswerListener(RowAnswerListener listener) override { m_rowAnswerListener = std::move(listener); }
    // Closes the dialog open for the same order and shows the new one; false when the request made
    // none, else what showing returned.
    int ShowOrderConfirmDialog(app::IOrderConfirmRequest& request) override;
    // Closes the first open dialog of that order as cancelled; false for an empty key.
    bool CloseOrderConfirmDialog(const std::string& key);
    bool CloseConfirmationWithKey(const std::string& key) { return CloseOrderConfirmDialog(key); }
    void OnOrderConfirmDialogClosed(const app::IOrderConfirmDialog* dialog) override;
    const std::vector<std::shared_ptr<app::IOrderConfirmDialog>>& GetOrderConfirmDialogs() const {
        return m_confirmDialogs;
    }
    size_t GetOrderConfirmDialogCount() const { return m_confirmDialogs.size(); }

    // ---- owned objects ----
    CSettings* GetSettings() override { return &m_settings; }
    // The log clean-up with the General settings' retention days.
    CLogManager& GetLogManager() { return m_logManager; }
    CFormulaSettings& GetFormulaSettings() { return *m_formulas; }
    CGDIManager& GetGDIManager() override { return m_gdi; }
    // The one indicator library every chart and indicator configuration of the program uses.
    CIndicatorLibrary* GetIndicatorLibrary() const override { return m_indicatorLibrary.get(); }
    // The sound player, from Init to the controller's deletion; null outside.
    CContinuousSoundController* GetSoundPlayer() const override { return m_soundPlayer.get(); }
    std::string GetConnectionHost() const override;
    std::string GetConnectionUser() const override;

    // ---- the settings' host ----
    void ShowError(const std::string& caption, const std::string& text) override;
    void AddEvent(int kind, const std::string& text) override;
    void StartServer(size_t index) override;
    void StopServer(size_t index) override;
    const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() override;
    void SelectDefaultMarket(const std::string& marketText) override;
    void SelectDefaultClient(const std::string& fullName) override;
    void SetUnderlyingItems(const std::map<std::string, SOptionsCalcItem>& items, bool recalculate) override;
    bool ApplyDataOnDemandRequests(const SDataOnDemandSettings& before,
                                   const SDataOnDemandSettings& after);
    IMarginLibraryClient* GetMarginLibraryClient() override;

    // ---- the formula store's reports ----
    void AddEvent(int kind, const std::string& text, const std::string& caption) override;

private:
    struct SStore {
        std::unique_ptr<app::IProgramStore> store;
        bool loaded = false;
    };

    void RegisterTableCategories();
    bool EditTransferForm(const SEditRowRequest& request);
    void ShowFilledForm(const SEditRowRequest& request, const std::string& path,
                        const app::FormFields& fields, bool derivatives);
    bool HasTransactionFormDialogs(const SEditRowRequest& request);
    bool DeleteRequestedRow(const SEditRowRequest& request);
    // The cancel editor made and run; its result as ShowRowEditor gives it, `sent` whether it went.
    bool RunCancelEditor(const SEditRowRequest& request, const std::string& editorClass, bool& sent);
    void ReportMissingEditor(const std::string& editorClass, const std::string& table);
    void FocusEditor(app::IRowEditor* editor);
    void StartActiveServers();
    void LoadStores();
    void SaveStores();
    void ReportException(const std::string& where, const std::string& message);
    bool PrepareMarketWindow(const std::string& market, const std::string& instrument, int serverIndex,
                             app::TableViewOptions& options);
    void SendProgress(WPARAM stage, LPARAM value);
    std::string OnlineManualAddress() const;

    app::IControllerParts& m_parts;
    app::IWindowSystem& m_windows;
    // Outlives everything the controller holds that draws charts.
    app::IndicatorLibraryPtr m_indicatorLibrary;

    std::vector<std::unique_ptr<app::IServerController>> m_servers;
    std::vector<std::shared_ptr<app::IOrderConfirmDialog>> m_confirmDialogs;
    CEventLogController m_eventLog;
    SLastError m_lastError;
    std::string m_noticeText;
    std::unique_ptr<app::IMainFrame> m_mainFrame;
    std::atomic<HWND> m_mainWindow{nullptr};
    Win32::CManualResetEvent m_mainWindowUp{false};
    Win32::CManualResetEvent m_runEntered{false};
    app::IRowEditor* m_openEditor = nullptr;
    RowAnswerListener m_rowAnswerListener;
    app::IRowEditor* m_secondEditor = nullptr;
    std::map<std::string, app::RowEditorCreator> m_editorCreators;
    // The editors asked for that the program has not got: each is told of once.
    std::set<std::string> m_missingEditorsReported;
    bool m_singleWindowMode = false;
    CSettings m_settings;
    CLogManager m_logManager;
    int m_currentServer = 0;
    std::string m_currentMarket;
    bool m_orderFormCheck = false;
    bool m_hasStickyValue = false;
    bool m_hasRememberedAccount = false;
    std::string m_rememberedAccount;
    int m_stickyValue = 0;
    std::unique_ptr<CFormulaSettings> m_formulas;
    std::vector<SStore> m_stores;  // after the formula file, in the order Init loads them
    CGDIManager m_gdi;
    app::CResourceInstances m_resources;
    bool m_riskControl = false;
    std::vector<bool> m_skipLoginDialog;  // by server index
    bool m_marketsDialogOpen = false;
    bool m_connectorsRegistered = false;
    bool m_exportManagerHeld = false;
    bool m_connectorsAllowed = false;  // while there is no connector manager
    std::deque<SPendingReport> m_pendingReports;
    std::unique_ptr<CContinuousSoundController> m_soundPlayer;
    app::ITransactionFormDialogs* m_transactionForms = nullptr;
    // A transfer form was started from its template in this run, on that market for that client: the
    // next one on the same goes on from the working copy.
    bool m_transferFormStarted = false;
    std::string m_transferFormMarket;
    LONG m_transferFormClient = -1;
};

// The controller from the end of its construction to the start of its deletion; null outside, and
// while the program's controller is another kind.
CQvAdminController* GetAdminController();
