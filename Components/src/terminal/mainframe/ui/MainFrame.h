#pragma once
// The terminal's one top-level window: a frame with a tabbed MDI client and a status bar, which routes
// window messages, private messages and commands to their handlers, keeps the command states of its
// menus and tool bars, connects and disconnects the server controllers and shows the connection
// state, and shows the progress of long loads in a small window while it is disabled.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/StatusBar.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/TableViewServer.h"

namespace app {
class IServerController;
}
namespace QvDb2 {
class CTable;
class CTableFilter;
}  // namespace QvDb2
namespace Win32 {
class CConfigNode;
}

namespace mainframe {

// Private messages of the frame.
constexpr UINT kConnectionChangedMessage = WM_USER + 34;
// (WM_USER+37, wParam, lParam) as a frame message to every child window of the current desk.
constexpr UINT kRelayToDeskMessage = WM_USER + 36;
// (WM_USER+37, wParam, lParam) as a frame message to every child window.
constexpr UINT kRelayToChildrenMessage = WM_USER + 37;
constexpr UINT kDeletePostedMessage = WM_USER + 50;
// The initial load of a server: wParam 0 begun, 1 the percentage in lParam, 2 ended.
constexpr UINT kLoadProgressMessage = WM_USER + 54;
constexpr UINT kProgressWindowMessage = WM_USER + 409;

constexpr UINT ID_FILE_CONNECT = 33048;

// The frame's timer that lets the server controllers handle what their connections received.
constexpr UINT_PTR kDrainTimer = 4;

// Status bar panes.
constexpr int ID_PANE_INFO = 123;
constexpr int ID_PANE_CONNECTION = 130;

// An object posted to the frame with kDeletePostedMessage: the frame owns and deletes it.
class CPostedObject {
public:
    virtual ~CPostedObject() = default;
};

// What a child frame asks of the main frame it belongs to.
class IChildFrameHost {
public:
    virtual ~IChildFrameHost() = default;

    // The main frame's list of child windows, in the order they registered.
    virtual void RegisterChildWindow(IChildWindowConfiguration* window) = 0;
    virtual void UnregisterChildWindow(IChildWindowConfiguration* window) = 0;
    // FALSE when there is no main window.
    virtual BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Posts kDeletePostedMessage with the object, which the main frame deletes when it handles it.
    virtual void PostForDeletion(CPostedObject* object) = 0;
};

// What the frame takes of the program: the server controllers in index order and the message box.
struct SFrameServices {
    std::vector<app::IServerController*> servers;
    // (text, caption, MB_ flags) -> the button chosen.
    std::function<int(const std::string&, const std::string&, UINT)> messageBox;
    // How many connection settings records the program holds; null: one for every controller.
    std::function<size_t()> connectionSettingsCount;
    // Whether the first connection settings record connects at start-up ("AutoConnection"); null: no.
    std::function<bool()> autoConnect;
    // The table-view side of the server controller of that index; null: no such server.
    std::function<ITableViewServer*(int serverIndex)> tableViewServer;
    // Restricts a new table view's filter to the current client; null: the application controller's
    // restriction, which acts in single-window mode only.
    std::function<void(const std::string& table, QvDb2::CTableFilter& filter)> clientFilter;
    // Whether the single-window mode is on; null: the application controller's mode (off without one).
    std::function<bool()> singleWindowMode;
    // The server controller of that index recalculates the common limits with the active orders
    // (before a view of COMMON_LIMITS_WITH_ORDERS opens); null: nothing to recalculate.
    std::function<void(int serverIndex)> recalcCommonLimitsWithOrders;
    // The table of that catalog kind which the server names for the market; empty when none.
    std::function<std::string(int serverIndex, const std::string& market, int kind)> marketTableName;
    // The id of the client the server identified as the logged-in user; null: none (-1).
    std::function<int(int serverIndex)> ownClientId;
    std::string title = "Tessamar";
};

class CDlg_Progress;

class CMainFrame : public platform::ui::WindowImpl,
                   public platform::ui::UpdateUI,
                   public IChildFrameHost,
                   private platform::ui::MessageFilter,
                   private platform::ui::IdleHandler {
public:
    explicit CMainFrame(SFrameServices services);
    ~CMainFrame() override;

    HWND Create(const RECT& rect);
    HWND GetMdiClient() const { return m_mdiClient; }
    platform::ui::MultiPaneStatusBar& GetStatusBar() { return m_statusBar; }
    // The accelerators the frame translates before its children see a key (copied).
    void SetAccelerators(const ACCEL* entries, int count);
    // A command's handler; a command without one goes on to the active child.
    void SetCommandHandler(UINT id, std::function<void()> handler);
    // The active MDI child, null when none.
    HWND GetActiveChild() const;
    bool HasProgressWindow() const { return m_progress != nullptr; }
    HWND GetProgressWindow() const;
    // The initial load's bar in the first status pane, null when no load runs.
    HWND GetLoadProgressBar() const { return m_loadBar; }

    // Opens a view of the options' table in a new child frame (the options are copied) and lets it
    // restore itself from the element (null for a fresh view); the child frame, or null when nothing
    // opens (no table, no such server, a failure written to the server's log) or when an open view of
    // that server's table was activated instead (ActivateOpenTableView).
    HWND OpenTableView(const TableViewOptions& options, bool visible,
                       const Win32::CConfigNode* element = nullptr);

    // Every child window of the MDI client, in the order they registered.
    void AddChildWindow(IChildWindowConfiguration* window);
    void RemoveChildWindow(IChildWindowConfiguration* window);
    const std::vector<IChildWindowConfiguration*>& GetChildWindows() const { return m_childWindows; }

    // IChildFrameHost: the child frames opened here register with the frame itself.
    void RegisterChildWindow(IChildWindowConfiguration* window) override { AddChildWindow(window); }
    void UnregisterChildWindow(IChildWindowConfiguration* window) override { RemoveChildWindow(window); }
    BOOL PostToMainWindow(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostForDeletion(CPostedObject* object) override;

    void Connect(bool ask);
    void Disconnect(bool ask);
    bool HasConnection() const;
    void UpdateConnectCommand();

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnIdle() override;

    // ---- the openers built on OpenTableView ----
    // A visible view of the table with that filter (the caller's) and sort, no saved state.
    HWND OpenTableViewByName(const std::string& table, QvDb2::CTableFilter* filter, int sortColumn,
                             int sortDirection);
    // The trading server's strategies table of the current market, for one strategy (-1: all).
    void OpenStrategyTable(int strategyId);
    // The trading server's table filtered by the current client, when the current server has it.
    void OpenTableForCurrentClient(const std::string& table);
    // I_CLIENT_NAME of the current server's current client (0 for broker status 4), unless that is
    // no client or the logged-in user's own.
    void BuildCurrentClientFilter(QvDb2::CTableFilter& filter, const QvDb2::CTable& table);
    // The child frame's icon by the catalog kind of the table on the first server (or by its name).
    void SetChildIcon(HWND window, const std::string& table);

private:
    // With the reuse flag or in single-window mode, and no workspace: activates the open view of the
    // options' table (true), or closes a traders list so that it is rebuilt (false).
    bool ActivateOpenTableView(const TableViewOptions& options);
    bool IsSingleWindowMode() const;
    // The application controller's current and trading servers; 0 without a controller, -1 when the
    // trading server is not in the frame's list.
    int CurrentServerIndex() const;
    int TradingServerIndex() const;
    // Every started server controller has its initial data.
    bool AllServersLoaded() const;

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    using Handler = LRESULT (CMainFrame::*)(WPARAM, LPARAM, BOOL& handled);
    struct SRoute {
        UINT message;
        Handler handler;
    };
    static const SRoute kRoutes[];

    LRESULT OnCreate(WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(WPARAM, LPARAM, BOOL&);
    LRESULT OnSize(WPARAM, LPARAM, BOOL&);
    LRESULT OnTimer(WPARAM, LPARAM, BOOL&);
    LRESULT OnCommand(WPARAM, LPARAM, BOOL&);
    LRESULT OnInitMenuPopup(WPARAM, LPARAM, BOOL&);
    LRESULT OnMdiSetMenu(WPARAM, LPARAM, BOOL&);
    LRESULT OnConnectionChanged(WPARAM, LPARAM, BOOL&);
    LRESULT OnRelayToDesk(WPARAM, LPARAM, BOOL&);
    LRESULT OnRelayToChildren(WPARAM, LPARAM, BOOL&);
    LRESULT OnDeletePosted(WPARAM, LPARAM, BOOL&);
    LRESULT OnProgress(WPARAM, LPARAM, BOOL&);
    LRESULT OnLoadProgress(WPARAM, LPARAM, BOOL&);
    LRESULT OnCallbackQueue(WPARAM, LPARAM, BOOL&);
    LRESULT OnOpenTableView(WPARAM, LPARAM, BOOL&);

    void OnConnectToggle();
    void UpdateLayout();
    void PlaceLoadProgressBar();
    int Ask(const std::string& text, const std::string& caption, UINT flags) const;
    app::IServerController* Server(size_t index) const;
    // Sends the frame message to each child window (of the current desk) still registered when its
    // turn comes.
    void RelayToChildren(bool currentDeskOnly, UINT message, WPARAM wParam, LPARAM lParam);

    SFrameServices m_services;
    HWND m_mdiClient = nullptr;
    platform::ui::MultiPaneStatusBar m_statusBar;
    HACCEL m_accelerators = nullptr;
    std::map<UINT, std::function<void()>> m_commands;
    std::unique_ptr<CDlg_Progress> m_progress;
    std::vector<IChildWindowConfiguration*> m_childWindows;
    // Posted for deletion and not yet handled: what is left when the frame goes (its window went
    // first and the messages with it) goes with the frame.
    std::vector<std::unique_ptr<CPostedObject>> m_postedForDeletion;
    HWND m_loadBar = nullptr;
    // A tick that opens a message box must not start another.
    bool m_inTimer = false;
};

// The frame's command-state map.
const platform::ui::UpdateUIEntry* MainFrameUpdateMap();

}  // namespace mainframe
