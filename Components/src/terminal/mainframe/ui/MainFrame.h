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

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/StatusBar.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/app/settings/ServerSettings.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/TableViewServer.h"

namespace app {
class IServerController;
}
namespace QvDb2 {
class CTableFilter;
}
namespace Win32 {
class CConfigNode;
class CLogFile;
}  // namespace Win32

namespace mainframe {

// Private messages of the frame.
constexpr UINT kConnectionChangedMessage = WM_USER + 34;
// (WM_USER+37, wParam, lParam) as a frame message to every child window of the current desk.
constexpr UINT kRelayToDeskMessage = WM_USER + 36;
// (WM_USER+37, wParam, lParam) as a frame message to every child window.
constexpr UINT kRelayToChildrenMessage = WM_USER + 37;
constexpr UINT kDeletePostedMessage = WM_USER + 50;
// To every table view's frame after a login: the view takes its server's tables again.
constexpr UINT kTableViewsLoggedInMessage = WM_USER + 80;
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

// What the connection shows on the tool bars, which take it from here: the connect button's image
// (1 disconnected, 2 connected), the command bar's image list (437 disconnected, 467 connected) and
// the connect command's text.
struct SConnectDisplay {
    int connectButtonImage = 1;
    int commandBarImages = 437;
    std::string commandText;
};

// What the information pane shows: the current server's connection with the status "OK", or the
// status "Off-Line" (the connection fields then keep their last values).
struct SInfoPaneState {
    std::string status = "Off-Line";
    std::string user;
    std::string host;
    int port = 0;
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
    // The current server controller's index; null: 0. Without a controller there the frame is in its
    // reduced form.
    std::function<int()> currentServerIndex;
    // A server's settings entry (connection record, security part); null, or none for that server:
    // it connects without the login dialog and counts as active.
    std::function<const SServerSettings*(int serverIndex)> serverSettings;
    // Takes the one-time flag that lets the next connect of the server skip the login dialog: the
    // flag is cleared. Null: never set.
    std::function<bool(int serverIndex)> takeConnectWithoutLoginDialog;
    // The login dialog for one server, modal over the owner: IDOK once the answers are stored. Null:
    // the program's login dialog.
    std::function<INT_PTR(int serverIndex, HWND owner)> loginDialog;
    // Whether the own-server trading connector ("QV") is active; the second controller connects only
    // then. Null: not active.
    std::function<bool()> isQvConnectorActive;
    // The automatic-strategy log; null (or a null hook) while it does not exist.
    std::function<Win32::CLogFile*()> strategyLog;
    // The menus and the user layout, rebuilt after a login; null: nothing to rebuild.
    std::function<void(int what)> buildMenus;
    std::function<void(bool atLogin)> applyUserLayout;
    // The information pane takes each new state.
    std::function<void(const SInfoPaneState&)> showConnectionInfo;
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
    // opens (no table, no such server, a failure written to the server's log) or when, with the reuse
    // flag and no workspace, an open view of that server's table was activated.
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
    const SConnectDisplay& GetConnectDisplay() const { return m_connectDisplay; }
    const SInfoPaneState& GetInfoPaneState() const { return m_infoPane; }
    // The menus (what: which of them) and the user layout, rebuilt through the program's hooks.
    void BuildMenus(int what);
    void ApplyUserLayout(bool atLogin);

    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnIdle() override;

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
    // Sends the frame message to each child window (of the current desk; of that view type unless -1)
    // still registered when its turn comes.
    void RelayToChildren(bool currentDeskOnly, int viewType, UINT message, WPARAM wParam, LPARAM lParam);
    int CurrentServerIndex() const;
    const SServerSettings* ServerSettings(size_t index) const;
    // False when the user cancelled the login dialog.
    bool AskLoginIfNeeded(int serverIndex);
    void SetConnectImages(int buttonImage, int commandBarImages);
    void ShowConnectionInfo(const SInfoPaneState& state);
    HICON PaneIcon(int id);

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
    SConnectDisplay m_connectDisplay;
    SInfoPaneState m_infoPane;
    // The connection pane's icons, loaded when first shown; the status bar only borrows them.
    struct SOwnedIcon {
        HICON icon = nullptr;
        bool loaded = false;
        ~SOwnedIcon() {
            if (icon) DestroyIcon(icon);
        }
    };
    std::map<int, SOwnedIcon> m_paneIcons;
};

// The frame's command-state map.
const platform::ui::UpdateUIEntry* MainFrameUpdateMap();

}  // namespace mainframe
