#pragma once
// The program's services as the areas take them. The application controller implements every one;
// the composition (program/) hands each area the ones it uses, through its constructors or the
// area's own services record, so that an area names what it depends on and a test can give it
// stand-ins instead of a whole controller.

#include <functional>
#include <map>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/app/OpenDialogs.h"

namespace QvDb2 {
class CRow;
class CTable;
class CTableFilter;
}  // namespace QvDb2
namespace QvModel {
class CModel;
}  // namespace QvModel
namespace Win32 {
class CConfigNode;
}  // namespace Win32

class CSettings;
class CEventLogController;
class CGDIManager;
class CContinuousSoundController;
class CIndicatorLibrary;
class IChildWindowConfiguration;
struct SLastError;
struct SEditRowRequest;

namespace app {

class IMainFrame;
class IServerController;
class IWindowSystem;
struct TableViewOptions;

// Texts in the language in use, error reports, message boxes and the event log.
class IMessages {
public:
    virtual ~IMessages() = default;
    // Any thread: resource text `id`; empty when there is none.
    virtual std::string LoadString(UINT id) const = 0;
    std::string& LoadString(std::string& text, UINT id) const { return text = LoadString(id); }
    virtual bool IsSecondLanguage() const = 0;
    virtual int GetLanguage() const = 0;
    // With `log`, an event of the kind; the last-error record in any case; with `show`, the error
    // window, or the report waits for the main window. The main window's answer, or 0.
    virtual LRESULT ShowError(const std::string& caption, const std::string& text, int kind,
                              DWORD reporterValue, bool show, bool log) = 0;
    virtual LRESULT ShowErrorById(UINT captionId, UINT textId, int kind, DWORD reporterValue, bool show,
                                  bool log) = 0;
    virtual LRESULT ShowPrefixedMessage(const std::string& text, const std::string& caption, int kind) = 0;
    virtual void ShowConnectorMessage(const std::string& caption, const std::string& text) = 0;
    virtual void WarnMarketNotChosen() = 0;
    virtual void ShowExternalConnectorStopsWarning() = 0;
    void ShowStopOrdersUnavailable() { ShowExternalConnectorStopsWarning(); }
    virtual const SLastError& GetLastErrorRecord() const = 0;
    // Message boxes of resource texts (each cut to 255 characters) or of given texts; the button.
    virtual int MessageBoxByIdEx(HWND owner, UINT type, UINT textId, UINT captionId) = 0;
    virtual int MessageBoxById(UINT type, UINT textId, UINT captionId) = 0;
    virtual int MessageBoxText(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;
    virtual std::string GetMenuItemText(UINT command) = 0;
    virtual void AddEvent(int kind, const std::string& text) = 0;
    virtual CEventLogController& GetEventLog() = 0;
};

// The main window, its desks and what the whole program shares with every window.
class IMainWindowServices {
public:
    virtual ~IMainWindowServices() = default;
    // Null while there is no main frame. Any thread.
    virtual HWND GetMainWindow() const = 0;
    virtual IMainFrame* GetMainFrame() const = 0;
    virtual BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Posted to the main window ten seconds later; 0 when it could not be queued.
    virtual int PostDelayedMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    int PostToMainWindowLater(UINT message) { return PostDelayedMessage(message, 0, 0); }
    virtual IWindowSystem& GetWindowSystem() = 0;
    virtual void RegisterChildWindow(IChildWindowConfiguration* window) = 0;
    virtual void UnregisterChildWindow(IChildWindowConfiguration* window) = 0;
    virtual int GetWorkspaceWindows(std::map<int, std::string>& windows) = 0;
    virtual int GetActiveWorkspace() = 0;
    int GetCurrentWorkspace() { return GetActiveWorkspace(); }
    // The status bar shows the command's prompt, or its idle text once the menu closed.
    virtual void ShowMenuPrompt(UINT command, bool menuClosed) = 0;
    void ShowCommandPrompt(UINT command, bool menuClosed) { ShowMenuPrompt(command, menuClosed); }
    virtual bool IsSingleWindowMode() const = 0;
    virtual bool ToggleSingleWindowMode() = 0;
    virtual CSettings* GetSettings() = 0;
    virtual CGDIManager& GetGDIManager() = 0;
    // Null outside Init to the controller's deletion.
    virtual CContinuousSoundController* GetSoundPlayer() const = 0;
    virtual CIndicatorLibrary* GetIndicatorLibrary() const = 0;
};

// Windows and editors the program opens for an area.
class IWindowOpeners {
public:
    virtual ~IWindowOpeners() = default;
    virtual void OpenChart(const std::string& market, const std::string& instrument, int serverIndex) = 0;
    virtual HWND OpenChartWithOptions(const TableViewOptions& options, Win32::CConfigNode* node, bool first,
                                      bool second) = 0;
    virtual void OpenOrderBookEx(const std::string& market, const std::string& instrument,
                                 int serverIndex) = 0;
    virtual HWND OpenTableView(const TableViewOptions& options, Win32::CConfigNode* node) = 0;
    virtual void OpenFevPortfolio(int server, const QvDb2::CTable& table, const QvModel::CModel& model,
                                  LONG client) = 0;
    virtual void OpenManual(int topic, bool showManual) = 0;
    virtual bool ShowRowEditor(const SEditRowRequest& request, bool secondary = false) = 0;
    virtual bool SendCancelRow(const SEditRowRequest& request) = 0;
    virtual bool ShowTransactionForm(const SEditRowRequest& request) = 0;
    virtual void RegisterRowEditor(const std::string& editorClass, RowEditorCreator creator) = 0;
    virtual bool HasRowEditor(const std::string& editorClass) const = 0;
    virtual void OnRowEditorDestroyed(IRowEditor* editor) = 0;
    using RowAnswerListener = std::function<void(int server, const std::string& table, std::int64_t key,
                                                 const QvDb2::CRow* row, const std::string& refusal)>;
    virtual void SetRowAnswerListener(RowAnswerListener listener) = 0;
    virtual int ShowOrderConfirmDialog(IOrderConfirmRequest& request) = 0;
    int ConfirmOrder(IOrderConfirmRequest& request) { return ShowOrderConfirmDialog(request); }
    virtual void OnOrderConfirmDialogClosed(const IOrderConfirmDialog* dialog) = 0;
};

// The servers, the current market and client, the client filter and the values order forms share.
class IServerAccess {
public:
    virtual ~IServerAccess() = default;
    virtual size_t GetServerControllerCount() const = 0;
    // Null for an index outside the list.
    virtual IServerController* GetServerController(int index) const = 0;
    virtual int GetCurrentServerIndex() const = 0;
    IServerController* GetCurrentServerController() const { return GetServerController(GetCurrentServerIndex()); }
    // Server 1 while the own-server trading connector is active, else server 0.
    virtual IServerController* GetTradingServerController() const = 0;
    virtual const std::string& GetCurrentMarketCode() const = 0;
    virtual bool SetCurrentMarket(int serverIndex, const char* code) = 0;
    virtual bool SetCurrentClient(int clientId) = 0;
    virtual const std::string* GetRememberedAccount() const = 0;
    virtual std::string& FindMarketForSecCode(std::string& market, const std::string& secCode) = 0;
    std::string& FindBoardOfSecurity(std::string& market, const std::string& secCode) {
        return FindMarketForSecCode(market, secCode);
    }
    virtual bool GetDerivativeQuoteValues(const std::string& market, const std::string& secCode, double& first,
                                          double& second, int serverIndex) = 0;
    virtual bool& AllowConnectors() = 0;
    virtual bool IsRiskControl() const = 0;
    virtual std::string GetConnectionUser() const = 0;
    virtual bool ApplySingleWindowFilter(const std::string& table, QvDb2::CTableFilter& filter) = 0;
    bool ApplySingleWindowClientFilter(const std::string& table, QvDb2::CTableFilter& filter) {
        return ApplySingleWindowFilter(table, filter);
    }
    virtual bool ApplyCurrentClientFilter(const std::string& table, QvDb2::CTableFilter& filter,
                                          int* field = nullptr) = 0;
    bool ApplyClientFilter(const std::string& table, QvDb2::CTableFilter& filter, int* field = nullptr) {
        return ApplyCurrentClientFilter(table, filter, field);
    }
    virtual void SetStickyOrderValue(int value) = 0;
    virtual void ClearStickyOrderValue() = 0;
    virtual bool HasStickyOrderValue() const = 0;
    virtual int GetStickyOrderValue() const = 0;
    virtual void SetOrderFormCheck(bool checked) = 0;
    virtual bool GetOrderFormCheck() const = 0;
};

// The services one area takes, as the composition gave them; a null member is one not given (the
// area does not use it, or a test runs the area without the program).
struct ServiceSet {
    IMessages* messages = nullptr;
    IMainWindowServices* window = nullptr;
    IWindowOpeners* openers = nullptr;
    IServerAccess* servers = nullptr;
};

// Resource text `id` through an area's services; `fallback` where there is none or no program.
inline std::string LoadServiceText(const ServiceSet& services, UINT id, const char* fallback = "") {
    if (const IMessages* messages = services.messages) {
        std::string text = messages->LoadString(id);
        if (!text.empty()) return text;
    }
    return fallback;
}

// An area's services, by the area's own tag type: set by the composition as the controller comes,
// cleared before it goes. Areas read it through their own accessor (OrderBookServices() and the like).
template <class Area>
struct AreaServices {
    static inline ServiceSet set;
};

}  // namespace app
