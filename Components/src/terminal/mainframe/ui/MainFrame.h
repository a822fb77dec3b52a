#pragma once
// The terminal's one top-level window: a frame with a tabbed MDI client and a status bar, which routes
// window messages, private messages and commands to their handlers, keeps the command states of its
// menus and tool bars, connects and disconnects the server controllers and shows the connection
// state, and shows the progress of long loads in a small window while it is disabled.

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gdi/Icons.h"
#include "platform/ui/Window.h"
#include "platform/ui/frame/Frame.h"
#include "platform/ui/frame/StatusBar.h"
#include "terminal/app/ChildWindowConfiguration.h"
#include "terminal/app/ui/DesktopConfig.h"
#include "terminal/app/settings/ServerSettings.h"
#include "terminal/mainframe/ui/CommandTables.h"
#include "terminal/mainframe/ui/Desks.h"
#include "terminal/protocol/controller/DataConsumer.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/app/RowEditRequest.h"
#include "terminal/app/TrustGroupOperation.h"
#include "terminal/app/UpdaterDll.h"
#include "terminal/backoffice/AllTradesHistory.h"
#include "terminal/mainframe/ui/MainFrameMenus.h"
#include "terminal/mainframe/ui/ViewCommands.h"
#include "terminal/tableview/TableViewOptions.h"
#include "terminal/tableview/TableViewServer.h"
#include "terminal/tableview/ui/HotKeys.h"

class IChildFrameView;
class CTableView;
class IOptionDesk;
class CEventLogController;
namespace app {
class IServerController;
}
namespace QvDb2 {
class CTable;
class CTableFilter;
}  // namespace QvDb2
namespace Win32 {
class CConfigNode;
class CException;
class CLogFile;
}  // namespace Win32

namespace mainframe {

// Private messages of the frame.
constexpr UINT kConnectionChangedMessage = WM_USER + 34;
// (WM_USER+37, wParam, lParam) as a frame message to every child window of the current desk.
constexpr UINT kRelayToDeskMessage = WM_USER + 36;
// (WM_USER+37, wParam, lParam) as a frame message to every child window.
constexpr UINT kRelayToChildrenMessage = WM_USER + 37;
// The table-refresh command follows the servers' initial loads and the active child.
constexpr UINT kServersReadyMessage = WM_USER + 38;
constexpr UINT kDeletePostedMessage = WM_USER + 50;
constexpr UINT kCloseRowEditorsMessage = WM_USER + 51;
// wParam the kind of the server's message: 14 and 16 show the last message text.
constexpr UINT kServerMessageMessage = WM_USER + 52;
// The server's parameters have arrived.
constexpr UINT kServerParametersMessage = WM_USER + 53;
// wParam 0 off, 1 on, 2 off while no child is active, 3 off: the Excel export's command.
constexpr UINT kExcelExportStateMessage = WM_USER + 63;
// wParam a heap std::string (owned by the message), lParam the news message's id.
constexpr UINT kMessageTextMessage = WM_USER + 65;
// wParam 122: the clients pane takes the focus.
constexpr UINT kFocusRequestMessage = WM_USER + 68;
constexpr UINT kDeactivateChildMessage = WM_USER + 69;
// wParam the child frame, lParam the workspace.
constexpr UINT kMoveToWorkspaceMessage = WM_USER + 70;
// A strategy (wParam its I_STRATEGYID) got a signal.
constexpr UINT kStrategySignalMessage = WM_USER + 92;
// An MDI tab was dragged to another place: lParam the MDI client.
constexpr UINT kMdiTabMovedMessage = WM_USER + 96;
// wParam a value; lParam the views: 1 order books, 2 market scanners, 3 the second kind of chart,
// 5 and 6 table views, order packs and packs.
constexpr UINT kNotifyViewsByKindMessage = WM_USER + 76;
constexpr UINT kNewCompositeTableCommand = 33016;
constexpr UINT kCommandTablesMessage = WM_USER + 77;
// To every table view, sent.
constexpr UINT kTableViewsNotifyMessage = WM_USER + 88;
// (wParam, lParam) to every option graph.
constexpr UINT kOptionGraphsNotifyMessage = WM_USER + 89;
// To the portfolio views: each takes its totals again (WM_USER+71).
constexpr UINT kPortfolioViewsNotifyMessage = WM_USER + 102;
constexpr UINT kPortfolioViewRefreshMessage = WM_USER + 71;
// (wParam, lParam) to every table view.
constexpr UINT kTableViewsPostMessage = WM_USER + 402;
constexpr UINT kStopOrderBookExportMessage = WM_USER + 408;
// To every table view's frame after a login: the view takes its server's tables again.
constexpr UINT kTableViewsLoggedInMessage = WM_USER + 80;
constexpr UINT kNewsViewClosedMessage = WM_USER + 83;
constexpr UINT kCurrentClientChangedMessage = WM_USER + 82;
// wParam a heap std::string (owned by the message), shown in a box of its own.
constexpr UINT kShowNoticeMessage = WM_USER + 500;
// lParam non-zero: the delete-record command applies.
constexpr UINT kDeleteRecordAllowedMessage = WM_USER + 503;
// The initial load of a server: wParam 0 begun, 1 the percentage in lParam, 2 ended.
constexpr UINT kLoadProgressMessage = WM_USER + 54;
constexpr UINT kProgressWindowMessage = WM_USER + 409;
// A server controller's connection received what waits in its queue (posted once until drained).
constexpr UINT kDrainQueueMessage = WM_USER + 601;
// The tray icon's clicks: wParam the icon, lParam the mouse message.
constexpr UINT kTrayNotifyMessage = WM_USER + 700;

constexpr UINT ID_FILE_CONNECT = 33048;
constexpr UINT kTickerTapeCommand = 33478;
constexpr UINT ID_VIEW_LOCK_TOOLBARS = 33404;
// PORTFOLIO_PSFU under this title is the risk-parameters view, which shows every client.
constexpr char kRiskParametersTitle[] = "Риск-параметры FORTS";
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_TABLES_REFRESH = 32940;
constexpr UINT ID_TABLES_EXPORT_EXCEL = 33098;
// "Стакан": the extended order book of the selected instrument.
constexpr UINT kOrderBookExCommand = 40498;
constexpr UINT ID_DELETE_RECORD = 33432;
// The "Пользователи" menu's commands on the current client's CLIENTS row.
constexpr UINT ID_CLIENT_ADD = 32787;
constexpr UINT ID_CLIENT_COPY = 32786;
constexpr UINT ID_CLIENT_EDIT = 32783;
constexpr UINT ID_CLIENT_DEL = 32785;
constexpr UINT ID_FILE_PARAMS = 33018;
// The first drawing tool, checked from the start.
constexpr UINT ID_GRAPHTOOL_CURSOR = 33164;

// The frame's own timers: the status refresh every second and the drain, which lets the server
// controllers handle what their connections received.
constexpr UINT_PTR kStatusTimer = 2;
// The main-frame timer of the ruble portfolio's valuation (the trade settings' period).
constexpr UINT kPortfolioTimer = 5;
constexpr UINT_PTR kDrainTimer = 4;
// The time one drain of a server controller may take: input and painting come between drains, and
// a drain that leaves messages behind asks for the next.
constexpr DWORD kDrainBudget = 5;

// The tool bars, in the order they are made; each sits in its own re-bar band.
enum EToolBar {
    kMainToolBar,
    kOrdersToolBar,
    kPrintPreviewToolBar,
    kOwnTablesToolBar,
    kAdminToolBar,
    kClientsToolBar,
    kDeleteCancelToolBar,
    kChartsToolBar,
    kToolBarCount
};
// Band 60160 holds the command bar, the bars follow by band id; nine bands in all.
constexpr UINT kFirstBandId = 60160;
constexpr int kBandCount = 9;
// The standard view-tool-bar command: the main bar's band alone, without a band notice.
constexpr UINT kViewMainBandCommand = 0xE800;
constexpr UINT kMarketsComboId = 10000;
constexpr int kMarketsComboWidth = 150;
// The main bar's item that keeps the markets combo's room.
constexpr WPARAM kMarketsComboButton = 2;
// A tool bar button's tip by its command; null for a command on no bar.
const char* ToolBarTip(UINT command);

// The docking panes, in the order they are made.
enum EDockingPane { kClientsPane, kInfoPane, kEventsPane, kFilesPane, kDockingPaneCount };
// The View commands of the panes, by pane.
constexpr UINT kPaneCommands[kDockingPaneCount] = {201, 202, 203, 33083};

// Status bar panes: the outside connector, the connection with its traffic, the alerts' blink, the
// connection's security and the clocks.
constexpr int ID_PANE_INFO = 123;
constexpr int ID_PANE_CONNECTION = 130;
constexpr int ID_PANE_ALERT = 131;
constexpr int ID_PANE_SECURITY = 132;
constexpr int ID_PANE_CLOCK = 133;
constexpr UINT ID_VIEW_LOCAL_TIME = 33635;
constexpr UINT ID_VIEW_EXCHANGE_TIME = 33636;
constexpr UINT ID_VIEW_FORTS_TIME = 33637;
constexpr UINT ID_VIEW_STATUS_BAR = 59393;
// A server controller's connection state once its login has completed.
constexpr int kServerLoggedIn = 2;
// The server's table of its boards' times, which feeds the exchange clocks.
inline constexpr const char* kServerTimeTable = "TESYSTIME";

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
constexpr int kConnectImage = 1;
constexpr int kDisconnectImage = 2;
struct SConnectDisplay {
    int connectButtonImage = kConnectImage;
    int commandBarImages = 437;
    std::string commandText;
    bool menuItemEnabled = true;
};

// What the information pane shows: the current server's connection with the status "OK", or the
// status "Off-Line" (the connection fields then keep their last values).
struct SInfoPaneState {
    std::string status = "Off-Line";
    std::string user;
    std::string host;
    int port = 0;
};

// What the end of the main server's load applies of the trade settings.
struct SDefaultMarketAndClient {
    bool useDefaultMarket = false;
    std::string market;  // the market's code
    bool useDefaultClient = false;
    std::string client;  // the client's login
};

// A strategy's trade settings as the end of a load reports them: mode 1 warns of buy orders, 2 of
// sell orders, 3 of all; and whether it synchronises at start.
struct SStrategyWarning {
    int mode = 0;
    bool synchronise = false;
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
    // Whether alerts wait on the server controller of that index.
    std::function<bool(int serverIndex)> alertsPending;
    // Each second: the last server with pending alerts, -1 when none; its repeating alarm sounds again.
    std::function<void(int serverIndex)> remindAlarm;
    // The trading connector whose router runs: its router's state (2 connected, 1 connecting) and its
    // display name; false while no router exists. Null: none ever runs.
    std::function<bool(int& routerState, std::string& connectorName)> activeConnector;
    // The event log the "Журнал" pane shows; null: the pane stays empty.
    std::function<CEventLogController*()> eventLog;
    // The connection's byte counters (received, sent).
    std::function<void(int serverIndex, unsigned& received, unsigned& sent)> trafficCounters;
    // A request text for that table, sent to the server of that index.
    std::function<void(int serverIndex, const std::string& table, const std::string& text)> sendServerRequest;
    // A View command showed or hid a bar's band (its index, shown).
    std::function<void(int bandIndex, bool shown)> bandVisibilityChanged;
    // The information pane takes each new state.
    std::function<void(const SInfoPaneState&)> showConnectionInfo;
    // The title's text before the connections.
    std::string title = FrameTitle();

    // The application controller's current server index, -1 while no trading system is active (the
    // frame then runs in its reduced form); null: 0.
    std::function<int()> currentServerIndex;
    // The catalog's tables of a catalog type on the server controller of that index; null: none.
    std::function<std::vector<std::string>(int serverIndex, int catalogType)> catalogTables;
    // The server controller of that index asks the server for its time again.
    std::function<void(int serverIndex)> requestServerTime;
    // The application's single-window mode; null: the application controller's (off without one).
    std::function<bool()> singleWindowMode;
    // The application controller's manual (topic, show).
    std::function<void(int topic, bool show)> openManual;
    // The application controller closes its open row editors.
    std::function<void()> closeRowEditors;
    // The application controller's row editor factory (request, secondary); null: the controller's.
    std::function<bool(const SEditRowRequest&, bool)> showRowEditor;
    // The application controller's last server message text.
    std::function<std::string()> lastMessageText;

    // "Бревант Tessamar v" and the program's file version.
    static std::string FrameTitle();
    // The server controller of that index recalculates the common limits with the active orders
    // (before a view of COMMON_LIMITS_WITH_ORDERS opens); null: nothing to recalculate.
    std::function<void(int serverIndex)> recalcCommonLimitsWithOrders;
    // The table of that catalog kind which the server names for the market; empty when none.
    std::function<std::string(int serverIndex, const std::string& market, int kind)> marketTableName;
    // The order books' export to Excel of that server stops; null: there is none.
    std::function<void(int serverIndex)> stopOrderBookExport;
    // The id of the client the server identified as the logged-in user; null: none (-1).
    std::function<int(int serverIndex)> ownClientId;
    // The menus, the user layouts and the command states (MainFrameMenus.cpp).
    SMenuServices menus;
    // Whether the minimised frame goes to the tray ("FlipToTray"); null: it does not.
    std::function<bool()> flipToTray;
    // The alert messages' window, opened from the alert pane while alerts wait; null: there is none.
    std::function<void()> showAlertWindow;
    // The error window shows the application controller's current message; null: nothing is shown.
    std::function<void()> showErrorWindow;
    // The error window while it is open; null or a null answer: none.
    std::function<HWND()> errorWindow;
    // A client-protocol request text sent on the server of that index; null: nothing is sent.
    std::function<void(int serverIndex, const std::string& text)> sendClientText;
    // The port of the first server's running external-protocol service; null or -1: none runs.
    std::function<int()> externalProtocolPort;
    // The server of that index forgets its messages before the talking system opens; null: none.
    std::function<void(int serverIndex)> clearMessageLog;
    // Starts a program of the program folder (absolute path, parameters); null: a process of its own.
    std::function<void(const std::string& path, const std::string& parameters)> startProgram;
    // A desk's name, asked of the user (true on OK); null: the desk name dialog.
    std::function<bool(std::string& name)> askDeskName;
    // The first server's ticker tape; null members: there is none.
    struct STickerTape {
        // Its library is loaded.
        std::function<bool()> available;
        std::function<bool()> shown;
        std::function<void(bool show)> show;
        // Its setting "MinimazeShow": it stays up while the frame is minimised.
        std::function<bool()> minimizeShow;
        std::function<void(bool top)> showTop;
    } tickerTape;
    // The first server's trust-management library can be started; null: it cannot.
    std::function<bool()> trustManagerAvailable;
    // A group operation of that kind for the trust-management library (the frame's record handed over).
    std::function<void(std::unique_ptr<STrustGroupOperation> operation, int kind)> trustGroupOperation;

    // Flips the application's single-window mode: the new mode. Null: the application controller's.
    std::function<bool()> toggleSingleWindowMode;
    // At the end of the main server's load: the settings are written; the defaults applied.
    std::function<void()> saveSettings;
    std::function<SDefaultMarketAndClient()> defaultMarketAndClient;
    std::function<void(const std::string& code)> setCurrentMarket;
    std::function<void(const std::string& login)> setCurrentClientByLogin;
    // Whether the server of that index received a new catalog during this connection; null: never.
    std::function<bool(int serverIndex)> catalogReceived;
    // The strategies' trade settings by strategy id, in id order; null: none.
    std::function<std::map<int, SStrategyWarning>()> strategyWarnings;
    // The server's name of a table category in the current language; null or empty: none.
    std::function<std::string(int serverIndex, int category)> tableCategoryName;
    // The folder of that server's stored tables; null or empty: none.
    std::function<std::string(int serverIndex)> dataFolder;
    // After the main server's connection went: the outside connectors' router goes.
    std::function<void()> releaseRouter;
    // WM_USER+100, which the broker's terminal connector has posted to itself: its router checks the
    // connection it started; null: the message is taken and nothing happens.
    std::function<void()> connectRouter;
    // A new extended order book of the instrument on the server of that index, without a window yet;
    // null: the frame opens none.
    std::function<std::unique_ptr<IChildFrameView>(int serverIndex, const std::string& board,
                                                   const std::string& code)>
        makeOrderBookEx;
    // A new chart window on the server of that index, without a window yet; null: the frame opens none.
    std::function<std::unique_ptr<IChildFrameView>(int serverIndex, bool askForSeries)> makeChart;
    // The open chart becomes the equity chart of the server strategy of that name, client and id.
    std::function<void(IChildFrameView& chart, const std::string& name, const std::string& client,
                       std::int64_t id)>
        showStrategyChart;
    // "Мастер стратегий": the strategies list, to create, edit and delete rule-based strategies.
    std::function<void(HWND owner)> strategyWizard;
    // A new 2-D option graph over the first server's modelled positions, without a window yet; null:
    // the frame opens none.
    std::function<std::unique_ptr<IChildFrameView>()> makeOptionGraph;
    // The option calculator of the first server, which keeps the option desk's tables; null or none
    // answered: no desk opens.
    std::function<IOptionDesk*()> optionDesk;
    // "Менеджер опционов": the issuer whose desk opens, and the instruments whose quotes it shows;
    // false when the user chose none.
    std::function<bool(std::string& issuer, std::vector<std::string>& instruments)> chooseOptionIssuer;
    // A new classic order book of the instrument, with the column widths of a saved desktop (null for
    // a new one); null: the frame opens none.
    std::function<std::unique_ptr<IChildFrameView>(int serverIndex, const std::string& board,
                                                   const std::string& code, const std::map<int, int>* widths)>
        makeOrderBook;
    // "История сделок" for an instrument of a board (the current server's): true on OK, with the answer.
    // Null: nothing opens.
    std::function<bool(const std::string& board, const std::string& instrument,
                       backoffice::SAllTradesHistoryRequest& answer)>
        askTradesHistory;
    // The all-trades history view of the query over that server's tables; null: none can be made.
    std::function<std::unique_ptr<CTableView>(const TableViewOptions& options,
                                              const backoffice::STradesHistoryQuery& query,
                                              ITableViewServer& server, HWND mainWindow)>
        makeTradesHistoryView;
    // The local clock the history query reads; null: the system's.
    std::function<std::time_t()> clock;
    // What the main window's periodic jobs act on beside the servers, the servers' periods and the
    // frame itself, which the frame fills in (FrameTimers.h).
    SMainFrameTimerServices timerJobs;

    // The desktop: the file the user picks for "Открыть конфигурацию…" (save false) or "Сохранить
    // конфигурацию как…" (save true), starting with `path`; false when cancelled. Null: the file dialogs.
    std::function<bool(bool save, std::string& path)> chooseConfigFile;
    // The clients pane's own state in the desktop, and taking it back; null: the pane keeps none.
    std::function<std::unique_ptr<Win32::CConfigNode>()> saveClientsPane;
    std::function<void(const Win32::CConfigNode& node)> loadClientsPane;
    // The database exports ("export" elements) and the order import ("import", may be null) of the
    // desktop, taken from their services before a save and handed to them after a load; null: the
    // elements are kept as the last restored file had them.
    std::function<void(std::vector<std::unique_ptr<Win32::CConfigNode>>& exports,
                       std::unique_ptr<Win32::CConfigNode>& import)>
        saveDesktopExports;
    std::function<void(const std::vector<std::unique_ptr<Win32::CConfigNode>>& exports,
                       const Win32::CConfigNode* import)>
        loadDesktopExports;
    // Each second on window timer 2: the database exports try their unconnected active entries.
    std::function<void()> retryDatabaseExports;
    // Starts the program again ("-restart") after a language switch; null: RestartApplication.
    std::function<bool()> restartProgram;
    // Whether the market filter lets a market's windows show; null: every market does.
    std::function<bool(const std::string& market)> isMarketShown;
    // The user's exit is going ahead: every window still works, the message loop ends next.
    std::function<void()> exiting;
};

// To a child whose table is a copy the catalog made (an archive): the server loaded its tables anew.
constexpr UINT kCopyTableReloadedMessage = WM_USER + 97;

// The desk strip's height under the MDI client.
constexpr int kDeskStripHeight = 25;

class CChildFrame;
class CDlg_Progress;
class CFramePrinting;
class CNotifyWindow;
}  // namespace mainframe
class CMarketsTreeCombo;
namespace mainframe {

// Posted on the heap by an order window with WM_USER+79: the frame owns it from then on.
using ::kTrustGroupOperationMessage;
using ::STrustGroupOperation;

// Where a child frame opens: its saved placement (length 0: none), its desk (-1: the current one)
// and whether it shows at once.
struct SChildPlacement {
    WINDOWPLACEMENT window{};
    int workspace = -1;
    bool visible = true;
};

// The options a saved table view opens with; the filter and the placement they point at are the
// caller's.
TableViewOptions TableViewOptionsOf(const CViewConfig& record, QvDb2::CTableFilter& filter,
                                    WINDOWPLACEMENT& placement);

class CMainFrame : public platform::ui::WindowImpl,
                   public platform::ui::UpdateUI,
                   public IChildFrameHost,
                   public IKeyHookHandler,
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
    // WM_USER+85, an order or a selection of orders handed to the order packs; without a handler the
    // frame drops it.
    void SetOrderToPackHandler(std::function<void(WPARAM, LPARAM)> handler) {
        m_orderToPack = std::move(handler);
    }
    // WM_USER+64, a news item to open in its window, and WM_USER+65, a news item's full text: the
    // handlers take over what the messages carry; without them the frame drops it.
    void SetNewsHandlers(std::function<void(WPARAM, LPARAM)> open, std::function<void(WPARAM, LPARAM)> text) {
        m_newsOpen = std::move(open);
        m_newsText = std::move(text);
    }
    // The news view's command shows its check while the view is open.
    void SetNewsViewOpen(bool open) { m_newsViewOpen = open; }
    // The active MDI child, null when none.
    HWND GetActiveChild() const;
    bool HasProgressWindow() const { return m_progress != nullptr; }
    // The printer, the last print request's pages and the preview (MainFramePrint.cpp).
    CFramePrinting* GetPrinting() const { return m_printing.get(); }
    // The desktop as it was when the print preview opened.
    const SDesktopConfig& GetPreviewDesktop() const { return m_previewDesktop; }
    HWND GetProgressWindow() const;
    // The error message window while it is open, else null.
    HWND GetErrorWindow() const;
    // The initial load's bar in the first status pane, null when no load runs.
    HWND GetLoadProgressBar() const { return m_loadBar; }

    // A row of the server's time table of server 0 (its TRADEBOARD and I_DATETIME texts).
    void OnServerTimeRow(const std::string& board, const std::string& dateTime);
    // The exchange and derivatives clocks' requests, by the clocks shown; nothing unless logged in.
    void RequestServerTime();
    const std::string& GetExchangeTime() const { return m_exchangeTime; }
    const std::string& GetFortsTime() const { return m_fortsTime; }

    // MainFrameTray.cpp: the frame in the notification area, its icon standing for the hidden window;
    // the run's first stay there shows the balloon.
    void ShowInTray(bool show);
    bool IsInTray() const { return m_inTray; }
    // A popup with the text over the tray's corner, in the lowest free slot; its window.
    HWND ShowTrayNotification(const std::string& text);
    const std::map<int, std::unique_ptr<CNotifyWindow>>& GetNotifyWindows() const { return m_notifyWindows; }

    // MainFrameDesks.cpp: the desks and the strip of their tabs.
    const CDesks& GetDesks() const { return m_desks; }
    HWND GetDeskStrip() const { return m_deskStrip; }
    // Every desk's name by index; the current desk.
    int GetDeskNames(std::map<int, std::string>& names) const;

    // Opens a view of the options' table in a new child frame (the options are copied) and lets it
    // restore itself from the element (null for a fresh view); the child frame, or null when nothing
    // opens (no table, no such server, a failure written to the server's log) or when an open view of
    // that server's table was activated instead (ActivateOpenTableView).
    HWND OpenTableView(const TableViewOptions& options, bool visible,
                       const Win32::CConfigNode* element = nullptr);
    // The same for the all-trades history view of the query; an open one is reused only with the reuse
    // flag or in single-window mode, whatever its desk.
    HWND OpenAllTradesHistoryView(const TableViewOptions& options,
                                  const backoffice::STradesHistoryQuery& query, bool visible);

    // ---- the desktop (MainFrameDesktop.cpp) ----
    // The live desktop into the record: frame, bars, clocks, desks, the four panes, then every child
    // window that describes itself, with its desk. A window that fails is logged and left out.
    bool CaptureDesktop(SDesktopConfig& record);
    // Every child window closes and the record's desktop is built in its place; a window that fails
    // to open is logged and skipped.
    void RestoreDesktop(const SDesktopConfig& record);
    // The four panes' records in the order clients, information, events, files.
    void CapturePanes(std::vector<CViewConfig>& records) const;
    void RestorePanes(const CViewConfig* first);
    bool AnyViewConvertedOldTemplate() const;
    void CloseAllChildWindows();
    int GetCurrentWorkspace() const { return m_desks.GetCurrent(); }
    // False when the file could not be written (the earlier file stays); the failure was shown.
    bool SaveDesktopToFile(const std::string& path);
    // At close: the exit file, when "ConfigAutoSave" is on.
    void SaveExitDesktop();
    // At start, once the frame's parts are there: the exit file, when "ConfigAutoOpen" is on. A file
    // that cannot be restored is kept beside as "{file}.bak", the frame falls back to its first
    // desktop and writes that to the file.
    void OpenStartDesktop();
    // "last.xml" with the English interface, else "сохраненная при выходе.xml", in the desktop folder.
    static std::string GetExitDesktopPath();
    // The opener of a kind of window that another part of the program owns (charts, order books,
    // news...), for the desktop restore: the record, whether to show it; the child frame or null.
    using WindowRestorer = std::function<HWND(const CViewConfig& record, bool visible)>;
    void SetWindowRestorer(int kind, WindowRestorer restorer) {
        m_restorers[kind] = {std::move(restorer), {}, {}};
    }
    // A kind whose owner is ready only after the server's load (the option windows and the option
    // calculator): its records wait until `ready` holds and come back then; the log names a window
    // still waiting when every server has loaded by `name`. The waiting records are saved with the desktop.
    void SetWindowRestorer(int kind, WindowRestorer restorer, std::function<bool()> ready, std::string name) {
        m_restorers[kind] = {std::move(restorer), std::move(ready), std::move(name)};
    }
    // The records of windows waiting for their owner.
    const std::vector<CViewConfig>& GetWaitingWindows() const { return m_waitingWindows; }

    // MainFrameOrderBook.cpp: the extended order book of the instrument in a new child frame, restored
    // from the element (null for a new one); without a desk, an open visible book of the same
    // instrument is activated instead. The child frame, or null.
    HWND OpenOrderBookEx(int serverIndex, const std::string& board, const std::string& code,
                         const Win32::CConfigNode* element = nullptr, const SChildPlacement& placement = {});
    // The same for the classic order book, with the column widths of a saved desktop.
    HWND OpenOrderBook(int serverIndex, const std::string& board, const std::string& code,
                       const std::map<int, int>* widths = nullptr,
                       const Win32::CConfigNode* element = nullptr, const SChildPlacement& placement = {});

    // MainFrameOrderBook.cpp: a chart window on the server of that index in a new child frame, built
    // from its "graph" element (null: an empty chart); `askForSeries`: an element without zones asks
    // for a series. The frame's current drawing tool goes to the new chart. The child frame, or null.
    HWND OpenChartWindow(int serverIndex, const Win32::CConfigNode* element, const SChildPlacement& placement,
                         bool askForSeries);
    // MainFrameOptionGraph.cpp: the 2-D option graph in a new child frame, given the positions, axis
    // and look of the node ("graph_template_data" from the modulator, "optgraph" from a desktop;
    // null: none). The child frame, or null.
    HWND OpenOptionGraphWindow(const Win32::CConfigNode* node, const SChildPlacement& placement = {});
    // MainFrameOptionDesk.cpp: "Менеджер опционов" (33406): the option desk of the issuer the user
    // chooses, one split window of seven views.
    void OnOptionManager();
    // The desk of a saved desktop (window kind 7) in its saved layout; null when none could open.
    HWND CreateOptionCalculatorViewer(const CViewConfig& record, bool visible);

    // The current client changed: the views that show one client's data (kinds 3 and 11) follow it.
    void NotifyCurrentClientChanged();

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
    // MainFrameMenus.cpp: the working menu from menu 489 by the settings and the server's parameters
    // (flags 15 at creation and after the settings, 3 when the parameters arrive, 1 after a login),
    // the administrator's, trader's or restricted bars and panes, and the command states at idle.
    void BuildMenus(int flags);
    void ApplyUserLayout(bool restorePanes);
    // Timer 5 runs while the trade settings value the portfolio ("UsePortfolio" with a period), at
    // creation and after the settings changed (MainFrameEditors.cpp).
    void ApplyPortfolioTimer();
    void UpdateCommandStates();
    HMENU GetWorkingMenu() const { return m_workingMenu; }
    // Opens the command bar's pop-up of that top-level item, as a click on its button does.
    void TrackCommandBarMenu(int position);
    // IKeyHookHandler: the main window's table, which the manager owns.
    void SetHotKeyTable(HACCEL table) override { m_hotKeyTable = table; }
    int GetHotKeyGroup() const override { return 1; }

    // Without a current server controller the frame has only the settings command.
    bool IsReducedForm() const { return m_reduced; }
    bool IsCreated() const { return m_created; }
    HWND GetDockingPane(EDockingPane pane) const { return m_panes[pane]; }
    // Shown, or docked behind another pane's tab in a group that is shown.
    bool IsPaneVisible(EDockingPane pane) const;
    HWND GetReBar() const { return m_reBar; }
    bool AreBarsLocked() const { return m_barsLocked; }
    HWND GetCommandBar() const { return m_commandBar; }
    HWND GetToolBar(EToolBar bar) const { return m_toolBars[bar]; }
    CMarketsTreeCombo* GetMarketsCombo() const { return m_marketsCombo.get(); }
    bool IsBandVisible(EToolBar bar) const;
    static UINT BandId(EToolBar bar);
    // The re-bar's bands by id: width, row start, hidden, place.
    void SaveBandState(std::map<DWORD, SRebarBandConfig>& bands) const;
    void RestoreBandState(const std::map<DWORD, SRebarBandConfig>& bands);
    // True unless an order, stop-loss, take-profit or alert is still active.
    bool HasNoActiveOrders() const;
    // Releases the updater (a pending installation starts) and ends the message loop.
    void Quit();
    void ReleaseUpdater() { m_updater.Release(); }
    // Binds the updater library to the version the current server asks for: kNoVersion when it names
    // none, kClosing when the updater has the program close for an installation.
    enum class EUpdaterBinding { kNoVersion, kGoOn, kClosing };
    EUpdaterBinding BindUpdater();
    const CQvUpdaterDll& GetUpdater() const { return m_updater; }
    CQvUpdaterDll& GetUpdater() { return m_updater; }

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

    // MainFrameViews.cpp: which commands the server's tables offer, for the current market.
    void FillCommandTables();
    bool IsCommandAvailable(UINT command, int kind, bool link);
    bool IsTableOnBoard(const std::string& table);
    // The portfolio table for the market and the current client; the market code may change to the
    // T+ board's.
    std::string GetPortfolioTable(std::string& market) const;
    // The main server finished its initial load, or lost its connection.
    void OnDataLoadComplete();
    void OnConnectionLost();
    // The market the last desktop restored as chosen; applied at the end of a load.
    void SetChosenMarket(const std::string& code) { m_chosenMarket = code; }
    // Every child window closes.
    void CloseAllWindows();
    // The markets combo takes the first server's markets again.
    void RefreshMarketsCombo();
    // The current market changed: the markets combo follows it.
    void OnCurrentMarketChanged();

private:
    // The main server's end of load and loss of connection, told to the frame.
    class CServerConsumer : public QvController::CDataConsumer {
    public:
        CServerConsumer(QvController::CDataConsumerSupport* support, CMainFrame& frame)
            : CDataConsumer(support), m_frame(frame) {}
        void OnDataLoadComplete() override { m_frame.OnDataLoadComplete(); }
        void OnDisconnected() override { m_frame.OnConnectionLost(); }

    private:
        CMainFrame& m_frame;
    };
    // "Стакан": the book of the instrument selected in the active child.
    void OpenOrderBookOfActiveChild();
    // A book window of the kind (1 classic, 11 extended) that `make` creates, as the two openers open it.
    HWND OpenBookFrame(int kind, const std::function<std::unique_ptr<IChildFrameView>()>& make,
                       int serverIndex, const std::string& board, const std::string& code,
                       const Win32::CConfigNode* element, const SChildPlacement& placement);
    // A view in a new child frame with the placement, the icon (when the frame's resources have it) as
    // the frame's; the frame, or null.
    CChildFrame* OpenViewFrame(std::unique_ptr<IChildFrameView> view, const SChildPlacement& placement,
                               int icon);
    // MainFrameViews.cpp
    bool OnViewCommand(UINT id);
    bool OnWindowCommand(UINT id);
    // The market chosen in the combo becomes the first server's current market.
    void OnMarketSelected();
    void OpenCommandView(const SViewCommand& command);
    void OpenTraders(bool linked);
    void OpenPortfolio();
    void OpenOrdersOrDeals(bool deals);
    void OpenRepoDeals(bool reports);
    void OpenFortsRiskParameters();
    void OpenOrdersMonitor();
    void OpenPositions(UINT id);
    void OpenCetsPositions(const char* field, const std::string& value, const std::string& title);
    ITableViewServer* ViewServer(int index) const;
    // The table in that server's data source (a family's "*" dropped); null when it is not there.
    QvDb2::CTable* ServerTable(int index, const std::string& table) const;
    SCommandMarket CurrentCommandMarket() const;
    std::string MarketTable(int server, const std::string& market, int kind) const;
    void AddClientCondition(QvDb2::CTableFilter& filter, const QvDb2::CTable* table,
                            EClientCondition condition);
    SCommandTableLookups CommandTableLookups();
    void ConsumeMainServer();
    void StopConsumingMainServer();
    bool IsTableKnown(int serverIndex, const std::string& table) const;
    bool IsCopyTable(int serverIndex, const std::string& table) const;
    void CloseVanishedViews();
    void DeleteStoredTableFiles(int serverIndex, const std::string& table);
    void ApplyDefaultMarketAndClient();
    void WriteStrategyWarnings();
    void SetMdiWindowMenu();

    // With the reuse flag or in single-window mode, and no workspace: activates the open view of the
    // options' table (true), or closes a traders list so that it is rebuilt (false).
    // The history views' search keeps to the reuse rule alone (`plain`).
    bool ActivateOpenTableView(const TableViewOptions& options, bool plain = false);
    using ViewMaker = std::function<std::unique_ptr<CTableView>(const TableViewOptions&, ITableViewServer&)>;
    HWND OpenView(const TableViewOptions& options, bool visible, const Win32::CConfigNode* element,
                  bool plain, const ViewMaker& make);
    bool IsSingleWindowMode() const;
    // The application controller's trading server; -1 when it is not in the frame's list.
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
    // The routes of MainFrameMessages.cpp, tried after these, then those of the status bar, the tray
    // and the desks.
    static std::span<const SRoute> MessageRoutes();
    static std::span<const SRoute> StatusRoutes();
    static std::span<const SRoute> TrayRoutes();
    static std::span<const SRoute> DeskRoutes();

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
    LRESULT OnDrainQueue(WPARAM, LPARAM, BOOL&);
    LRESULT OnOpenTableView(WPARAM, LPARAM, BOOL&);

    // MainFrameMessages.cpp
    LRESULT OnTimeChange(WPARAM, LPARAM, BOOL&);
    LRESULT OnHelp(WPARAM, LPARAM, BOOL&);
    LRESULT OnNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnFocusChange(WPARAM, LPARAM, BOOL&);
    LRESULT OnActivateApp(WPARAM, LPARAM, BOOL&);
    LRESULT OnPassOn(WPARAM, LPARAM, BOOL&);
    LRESULT OnIgnored(WPARAM, LPARAM, BOOL&);
    LRESULT OnConnectRouter(WPARAM, LPARAM, BOOL&);
    LRESULT OnOrderToPack(WPARAM, LPARAM, BOOL&);
    // WM_USER+60: the password change, as its menu command.
    LRESULT OnChangePasswordRequest(WPARAM, LPARAM, BOOL&);
    LRESULT OnServersReady(WPARAM, LPARAM, BOOL&);
    LRESULT OnCloseRowEditors(WPARAM, LPARAM, BOOL&);
    LRESULT OnServerMessage(WPARAM, LPARAM, BOOL&);
    LRESULT OnServerParameters(WPARAM, LPARAM, BOOL&);
    // WM_USER+81 (board text, security code text, both the sender's): "История сделок", then the view.
    LRESULT OnOpenTradesHistory(WPARAM, LPARAM, BOOL&);
    // MainFrameChildren.cpp: what the rest of the program tells the child windows through the frame.
    LRESULT OnNotifyViewsByKind(WPARAM, LPARAM, BOOL&);
    LRESULT OnTableViewsNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnOptionGraphsNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnPortfolioViewsNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnTableViewsPost(WPARAM, LPARAM, BOOL&);
    LRESULT OnStopOrderBookExport(WPARAM, LPARAM, BOOL&);
    LRESULT OnExcelExportState(WPARAM, LPARAM, BOOL&);
    LRESULT OnMessageText(WPARAM, LPARAM, BOOL&);
    LRESULT OnFocusRequest(WPARAM, LPARAM, BOOL&);
    LRESULT OnDeactivateChild(WPARAM, LPARAM, BOOL&);
    LRESULT OnCommandTables(WPARAM, LPARAM, BOOL&);
    LRESULT OnNewsViewClosed(WPARAM, LPARAM, BOOL&);
    LRESULT OnNewsMessage(WPARAM, LPARAM, BOOL&);
    LRESULT OnShowNotice(WPARAM, LPARAM, BOOL&);
    LRESULT OnDeleteRecordAllowed(WPARAM, LPARAM, BOOL&);
    // The commands of the frame itself; false for a command it does not claim here.
    bool RouteFrameCommand(WPARAM wParam, LPARAM lParam, LRESULT& result);
    LRESULT ForwardToActiveChild(UINT id);
    // Command 50000: the application controller's last error, in the error message window.
    void ShowErrorWindow();
    // Add, copy, edit or delete of the current client's row of the current server; a delete needs a
    // current client.
    void OnClientCommand(UINT id);
    // A new order of the current market in the order ticket.
    void OnNewOrderCommand();
    // MainFrameEditors.cpp: the row editors' commands, the strategies' and the outside connectors'
    // tables, the companion programs.
    bool OnEditorCommand(UINT id);
    void ShowRowEditor(const SEditRowRequest& request);
    bool ActiveChildTakesNewOrder();
    // The view type of the active child; -1 without one.
    int ActiveChildViewType() const;
    bool ActiveChildIsChart() const;
    void OnDisconnectClient();
    bool OnStrategyCommand(UINT id);
    QvDb2::CTable* TradingServerTable(const char* table);
    void OpenStrategies();
    void OpenStrategyPortfolio(bool equities);
    void OpenStrategyList(const char* table, int ctxMenu);
    void OpenOperatingInstruments();
    void ReportSignalError(const Win32::CException& e);
    void OpenMessenger();
    void OpenScreenCapture();
    void StartProgram(const std::string& path, const std::string& parameters);
    // WM_USER+101 (strategy id, -1: all), WM_USER+59, WM_USER+39.
    LRESULT OnShowOperatingStrategy(WPARAM, LPARAM, BOOL&);
    // WM_USER+90: the equity chart of the strategy whose S_STRATEGIES row has the key in wParam.
    LRESULT OnOpenStrategyChart(WPARAM, LPARAM, BOOL&);
    LRESULT OnOpenMessenger(WPARAM, LPARAM, BOOL&);
    LRESULT OnEditCurrentClient(WPARAM, LPARAM, BOOL&);
    void OnDrawingToolCommand(UINT id);
    // "Графики…": an empty chart of the current server that asks for its first series.
    void OnNewChart();
    // A chart on the trading server showing the equity of the server strategy of the S_STRATEGIES row
    // with the key; without the table the chart stays empty and the result is null.
    HWND OpenStrategyChart(std::int64_t strategyKey);
    // Checks that drawing tool and unchecks the other 17 (all 18 for any other id).
    void CheckDrawingTool(UINT id);
    // The frame's commands whose handlers are not here yet: taken and dropped, never passed to a child.
    static bool IsFrameCommandWithoutHandler(UINT id, WORD code);
    // WM_LBUTTONDBLCLK: whether the status bar took the double click.
    BOOL OnStatusBarDoubleClick(const MSG& message);

    // MainFrame.cpp: the two forms of the creation sequence.
    void CreateReducedForm();
    void CreateFullForm();
    void CreateDockingPanes();
    // MainFramePrint.cpp
    static std::span<const SRoute> PrintRoutes();
    void CreatePrinting();
    LRESULT OnPrintRequest(WPARAM, LPARAM, BOOL&);
    LRESULT OnPrintMessage(WPARAM, LPARAM, BOOL&);
    // The preview bar's band alone and no panes, or the bands and panes as they were before.
    void ShowPreviewBars(bool preview);
    // MainFrameBars.cpp
    void CreateBars();
    void CreateMarketsCombo();
    void CreatePageCounter();
    WPARAM BandIndex(EToolBar bar) const;
    // The seven bar commands and the main band's; false for any other command.
    bool OnViewBarCommand(UINT id);
    // The band of that index leaves or rejoins the re-bar: the bands after a row's first band stay a
    // row of their own while it is hidden (a hidden band's break goes with it).
    void KeepBandRows(WPARAM index, bool hide);
    REBARBANDINFO BandInfo(WPARAM index) const;
    void SetBandBreak(WPARAM index, bool breaks);
    // The panes' View commands; false for any other command.
    bool OnViewPaneCommand(UINT id);
    // MainFrameStatus.cpp
    void CreateStatusBar();
    void OnStatusTick();
    void UpdateSecurityPane();
    void UpdateConnectorPane();
    void UpdateClockPaneWidth();
    void UpdateClockText();
    // The clock and status bar commands; false for any other command.
    bool OnStatusCommand(UINT id);
    void SetInitialChecks();
    void StartTimers();
    // NM_CLICK on the alert pane opens the alert window while alerts wait.
    LRESULT OnStatusBarNotify(WPARAM, LPARAM, BOOL&);
    // MainFrameTray.cpp
    LRESULT OnTrayNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnNotifyWindowClosed(WPARAM, LPARAM, BOOL&);
    LRESULT OnStrategySignal(WPARAM, LPARAM, BOOL&);
    // The restore command; false for any other command.
    bool OnTrayCommand(UINT id);
    void RestoreFromTray();
    void DestroyTray();
    // MainFrameDesktop.cpp: the "Конфигурация" commands; false for any other command.
    bool OnDesktopCommand(UINT id);
    // MainFrameTools.cpp
    LRESULT OnMenuSelect(WPARAM, LPARAM, BOOL&);
    bool OnLanguageCommand(UINT id);
    void SwitchLanguage(int language);
    LRESULT OnContextMenu(WPARAM, LPARAM, BOOL&);
    // Without a trust-management library the program has no bridge to it: the record goes.
    LRESULT OnTrustGroupOperation(WPARAM, LPARAM, BOOL&);
    // The update check and the margin change.
    bool OnToolCommand(UINT id);
    // "Проверить обновления": the updater bound first where it is not yet; without a version from the
    // server there is nothing to check against, and the module stays unloaded.
    void CheckUpdates();
    // 33478: the menu's and keys' toggle of the ticker tape, or the tape telling it was shown or hidden.
    void OnTickerTapeCommand(WORD code);
    void ChangeMargin();
    void OnConfigNew();
    void OnConfigOpen();
    void OnConfigSave();
    void OnConfigSaveAs();
    bool ChooseConfigFile(bool save, std::string& path);
    // The toggle of that command when the live state differs from the wanted one.
    void ToggleTo(UINT command, bool live, bool wanted);
    void RestoreWindows(const SDesktopConfig& record);
    void RestoreWindow(const CViewConfig& record, bool& marketWarning);
    // The waiting windows whose owners are ready now, each shown when its desk is the current one.
    void RestoreWaitingWindows();
    // A restored window on the current desk shows in its saved placement.
    void ShowRestoredWindow(HWND window, const WINDOWPLACEMENT& saved);
    // The server's copy of a catalog table, with the rows its file keeps; false when the name is no
    // such copy or there is no file of it.
    bool LoadStoredTable(int serverIndex, const std::string& table);
    // No windows, one desk "Основной".
    void ResetDesks();
    // MainFrameDesks.cpp
    void CreateDeskStrip();
    void AddDesk(const std::string& name);
    void SelectDesk(int desk);
    void ApplyDeskSwitch(const SDeskSwitch& change);
    void RememberActiveTab();
    void AddWindowToDesk(IChildWindowConfiguration& window);
    bool IsOnCurrentDesk(const IChildWindowConfiguration& window) const;
    // `caption` replaces the dialog's own, which names a new desk.
    bool AskDeskName(std::string& name, const std::string& caption = {});
    // The desk commands; false for any other command.
    bool OnDeskCommand(UINT id);
    void DeleteCurrentDesk();
    void ShowDeskMenu();
    LRESULT OnDeskStripNotify(WPARAM, LPARAM, BOOL&);
    LRESULT OnMoveToWorkspace(WPARAM, LPARAM, BOOL&);
    LRESULT OnMdiTabMoved(WPARAM, LPARAM, BOOL&);

    void OnConnectToggle();
    void UpdateLayout();
    void PlaceLoadProgressBar();
    int Ask(const std::string& text, const std::string& caption, UINT flags) const;
    app::IServerController* Server(size_t index) const;
    // Sends the frame message to each child window (of the current desk; of that view type unless -1)
    // still registered when its turn comes.
    void RelayToChildren(bool currentDeskOnly, int viewType, UINT message, WPARAM wParam, LPARAM lParam);
    // "Сводная таблица…": the composite-table dialog, then a view of the composite.
    void OpenNewCompositeTable();
    int CurrentServerIndex() const;
    const SServerSettings* ServerSettings(size_t index) const;
    // False when the user cancelled the login dialog.
    bool AskLoginIfNeeded(int serverIndex);
    void SetConnectImages(int buttonImage, int commandBarImages);
    // The main bar's connect button shows the display's image, the menu items the command bar's.
    void ShowConnectImage();
    void ShowCommandBarImages();
    void ShowConnectionInfo(const SInfoPaneState& state);
    HICON PaneIcon(int id);

    // MainFrameMenus.cpp
    void PutMenuOnCommandBar();
    bool OnCommandBarButton(UINT id);
    // Alt with a key letter opens that menu of the command bar; other system commands go on.
    LRESULT OnSysCommand(WPARAM, LPARAM, BOOL&);
    void RegisterHotKeys();
    void ApplyRestrictedLayout();
    bool IsRestricted() const;
    bool IsTessamarRestricted() const;
    std::string ServerParameter(size_t server, const char* name) const;
    bool HasServerParameter(size_t server, const char* name, std::string& value) const;

    SFrameServices m_services;
    // The jobs' services while the timers run.
    SMainFrameTimerServices m_timerServices;
    HWND m_mdiClient = nullptr;
    HMENU m_workingMenu = nullptr;
    HMENU m_templateMenu = nullptr;
    HACCEL m_hotKeyTable = nullptr;
    std::string m_workingConnectText;
    // Why UpdateCommandStates greyed each command it greyed, as the command's prompt tells it.
    std::map<UINT, const char*> m_greyedWhy;
    int m_screenCaptureFound = -1;
    // Bit 1 the transaction form's template, bit 2 the money transfer's.
    int m_transferFormsFound = 0;
    // "Перечислить денежные средства" has been put into the menus.
    bool m_transferMoneyOffered = false;
    // The panes' visibility kept by the trader's layout, given back by the administrator's.
    std::vector<bool> m_savedPaneStates;
    bool m_hasSavedPaneStates = false;
    platform::ui::MultiPaneStatusBar m_statusBar;
    HACCEL m_accelerators = nullptr;
    std::map<UINT, std::function<void()>> m_commands;
    std::function<void(WPARAM, LPARAM)> m_orderToPack;
    std::unique_ptr<CDlg_Progress> m_progress;
    std::unique_ptr<CFramePrinting> m_printing;
    SDesktopConfig m_previewDesktop;
    // While the preview shows: which bands (by index) and panes showed before.
    std::vector<bool> m_bandsBeforePreview;
    std::vector<bool> m_panesBeforePreview;
    // Made on the first error; its window is made again after the user closed it.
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

    CQvUpdaterDll m_updater;
    HWND m_reBar = nullptr;
    HWND m_commandBar = nullptr;
    HWND m_toolBars[kToolBarCount] = {};
    std::unique_ptr<CMarketsTreeCombo> m_marketsCombo;
    bool m_barShown[kToolBarCount] = {true, true, false, true, true, true, true, true};
    // The bars the user layout in force offers: those keep the user's choice when it is applied again.
    bool m_barOffered[kToolBarCount] = {};
    bool m_mainBandShown = true;
    // The bands that hold the row start of a hidden band before them: band id to that band's id.
    std::map<UINT, UINT> m_keptBandRows;
    bool m_alertBlinkOn = false;
    bool m_statusBarShown = true;
    bool m_showLocalTime = true;
    bool m_showExchangeTime = false;
    bool m_showFortsTime = false;
    std::string m_exchangeTime = "--:--:--";
    std::string m_fortsTime = "--:--:--";
    bool m_serverTimeStarted = false;
    HWND m_panes[kDockingPaneCount] = {};
    bool m_inTray = false;
    bool m_trayBalloonShown = false;
    HICON m_trayIcon = nullptr;
    std::map<int, std::unique_ptr<CNotifyWindow>> m_notifyWindows;
    CDesks m_desks;
    HWND m_deskStrip = nullptr;
    // Set while a desk's tab is dragged: the strip's selection changes meanwhile switch nothing.
    bool m_deskDragging = false;
    // The strip's height: kDeskStripHeight, or 0 while its tabs are hidden.
    int m_deskStripHeight = kDeskStripHeight;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_reduced = false;
    bool m_excelExport = false;
    bool m_newsViewOpen = false;
    std::function<void(WPARAM, LPARAM)> m_newsOpen;
    std::function<void(WPARAM, LPARAM)> m_newsText;
    bool m_deleteRecordAllowed = true;
    UINT m_drawingTool = ID_GRAPHTOOL_CURSOR;
    CCommandTables m_commandTables;
    std::unique_ptr<CServerConsumer> m_serverConsumer;
    std::string m_chosenMarket;
    bool m_applyDefaultMarket = true;
    struct SWindowRestorer {
        WindowRestorer open;
        std::function<bool()> ready;
        std::string name;
    };
    std::map<int, SWindowRestorer> m_restorers;
    std::vector<CViewConfig> m_waitingWindows;
    bool m_waitingTold = false;
    // The restored windows' saved placements, taken when their desk shows at the end of the restore.
    std::map<HWND, WINDOWPLACEMENT> m_restoredPlacements;
    bool m_barsLocked = false;
    bool m_tickerTape = false;
    // What the desktop keeps for the export area, as the last restored file had it.
    std::vector<std::unique_ptr<Win32::CConfigNode>> m_desktopExports;
    std::unique_ptr<Win32::CConfigNode> m_desktopImport;
};

// The frame's command-state map.
const platform::ui::UpdateUIEntry* MainFrameUpdateMap();
// The map with every command of the main menu added for its pop-ups (MainFrameMenus.cpp).
const platform::ui::UpdateUIEntry* WithMenuCommands(const platform::ui::UpdateUIEntry* map);

}  // namespace mainframe
