// The main frame: its routing table and the command states; the connection and the progress window
// are in MainFrameConnect.cpp.
#include "terminal/mainframe/ui/MainFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kernel/MessageBox.h"
#include "platform/ui/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Progress.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/ServerControllers.h"
#include "terminal/dialogs/ui/MarketsTreeCombo.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"
#include "terminal/mainframe/ui/ActiveOrders.h"
#include "terminal/mainframe/ui/FramePrinting.h"
#include "terminal/mainframe/ui/FrameTimers.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/NotifyWindow.h"
#include "terminal/mainframe/ui/ProgressDlg.h"
#include "terminal/res/Resource.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/res/mainframe/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/filters/TableFilter.h"

namespace mainframe {
namespace {

using platform::ui::UpdateUIEntry;
using platform::ui::UPDUI_MENUPOPUP;
using platform::ui::UPDUI_TOOLBAR;

// Where each command's state is shown; every other command is left to its handler.
constexpr WORD kBoth = UPDUI_MENUPOPUP | UPDUI_TOOLBAR;
// The end marker must stay last: MainFrameUpdateMap hands the table out as a bare pointer, so a
// reader has no length to stop at.
constexpr UpdateUIEntry kUpdateMap[] = {
    // On pop-up menus and tool bars.
    {33048, kBoth},
    {32787, kBoth},
    {32993, kBoth},
    {33014, kBoth},
    {33111, kBoth},
    {32951, kBoth},
    {32958, kBoth},
    {32959, kBoth},
    {32952, kBoth},
    {32953, kBoth},
    {32984, kBoth},
    {32960, kBoth},
    {32961, kBoth},
    {32903, kBoth},
    {32922, kBoth},
    {32791, kBoth},
    {32881, kBoth},
    {33098, kBoth},
    {32971, kBoth},
    {201, kBoth},
    {202, kBoth},
    {203, kBoth},
    {33083, kBoth},
    {33103, kBoth},
    {33624, kBoth},
    {33623, kBoth},
    {32969, kBoth},
    {32940, kBoth},
    {33107, kBoth},
    {33016, kBoth},
    {33100, kBoth},
    {33101, kBoth},
    {33102, kBoth},
    {119, kBoth},
    {33471, kBoth},
    {33097, kBoth},
    {33099, kBoth},
    {33104, kBoth},
    {33105, kBoth},
    {33164, kBoth},
    {33165, kBoth},
    {33166, kBoth},
    {33167, kBoth},
    {33168, kBoth},
    {33169, kBoth},
    {33170, kBoth},
    {33171, kBoth},
    {33172, kBoth},
    {33173, kBoth},
    {33174, kBoth},
    {33175, kBoth},
    {204, kBoth},
    {227, kBoth},
    {226, kBoth},
    {33176, kBoth},
    {33585, kBoth},
    {33583, kBoth},
    // On tool bars only.
    {33273, UPDUI_TOOLBAR},
    {33432, UPDUI_TOOLBAR},
    // On pop-up menus only.
    {33079, UPDUI_MENUPOPUP},
    {33373, UPDUI_MENUPOPUP},
    {57609, UPDUI_MENUPOPUP},
    {57607, UPDUI_MENUPOPUP},
    {32786, UPDUI_MENUPOPUP},
    {32783, UPDUI_MENUPOPUP},
    {32785, UPDUI_MENUPOPUP},
    {218, UPDUI_MENUPOPUP},
    {231, UPDUI_MENUPOPUP},
    {32926, UPDUI_MENUPOPUP},
    {229, UPDUI_MENUPOPUP},
    {33662, UPDUI_MENUPOPUP},
    {33159, UPDUI_MENUPOPUP},
    {33089, UPDUI_MENUPOPUP},
    {32978, UPDUI_MENUPOPUP},
    {33441, UPDUI_MENUPOPUP},
    {33548, UPDUI_MENUPOPUP},
    {33607, UPDUI_MENUPOPUP},
    {33559, UPDUI_MENUPOPUP},
    {32860, UPDUI_MENUPOPUP},
    {33082, UPDUI_MENUPOPUP},
    {33161, UPDUI_MENUPOPUP},
    {33610, UPDUI_MENUPOPUP},
    {33612, UPDUI_MENUPOPUP},
    {33615, UPDUI_MENUPOPUP},
    {33616, UPDUI_MENUPOPUP},
    {33617, UPDUI_MENUPOPUP},
    {33619, UPDUI_MENUPOPUP},
    {33651, UPDUI_MENUPOPUP},
    {33021, UPDUI_MENUPOPUP},
    {33022, UPDUI_MENUPOPUP},
    {32963, UPDUI_MENUPOPUP},
    {32981, UPDUI_MENUPOPUP},
    {33680, UPDUI_MENUPOPUP},
    {33681, UPDUI_MENUPOPUP},
    {33064, UPDUI_MENUPOPUP},
    {32986, UPDUI_MENUPOPUP},
    {33406, UPDUI_MENUPOPUP},
    {33578, UPDUI_MENUPOPUP},
    {33579, UPDUI_MENUPOPUP},
    {33642, UPDUI_MENUPOPUP},
    {33588, UPDUI_MENUPOPUP},
    {33589, UPDUI_MENUPOPUP},
    {33593, UPDUI_MENUPOPUP},
    {33590, UPDUI_MENUPOPUP},
    {33591, UPDUI_MENUPOPUP},
    {33595, UPDUI_MENUPOPUP},
    {33594, UPDUI_MENUPOPUP},
    {33596, UPDUI_MENUPOPUP},
    {33045, UPDUI_MENUPOPUP},
    {225, UPDUI_MENUPOPUP},
    {32793, UPDUI_MENUPOPUP},
    {219, UPDUI_MENUPOPUP},
    {32921, UPDUI_MENUPOPUP},
    {32965, UPDUI_MENUPOPUP},
    {33437, UPDUI_MENUPOPUP},
    {33586, UPDUI_MENUPOPUP},
    {32931, UPDUI_MENUPOPUP},
    {32999, UPDUI_MENUPOPUP},
    {33244, UPDUI_MENUPOPUP},
    {33248, UPDUI_MENUPOPUP},
    {32996, UPDUI_MENUPOPUP},
    {33150, UPDUI_MENUPOPUP},
    {33483, UPDUI_MENUPOPUP},
    {33109, UPDUI_MENUPOPUP},
    {33017, UPDUI_MENUPOPUP},
    {33036, UPDUI_MENUPOPUP},
    {33434, UPDUI_MENUPOPUP},
    {32880, UPDUI_MENUPOPUP},
    {32975, UPDUI_MENUPOPUP},
    {32913, UPDUI_MENUPOPUP},
    {32872, UPDUI_MENUPOPUP},
    {32906, UPDUI_MENUPOPUP},
    {32907, UPDUI_MENUPOPUP},
    {33119, UPDUI_MENUPOPUP},
    {33117, UPDUI_MENUPOPUP},
    {32869, UPDUI_MENUPOPUP},
    {33002, UPDUI_MENUPOPUP},
    {32866, UPDUI_MENUPOPUP},
    {33008, UPDUI_MENUPOPUP},
    {32876, UPDUI_MENUPOPUP},
    {32865, UPDUI_MENUPOPUP},
    {32861, UPDUI_MENUPOPUP},
    {33162, UPDUI_MENUPOPUP},
    {33489, UPDUI_MENUPOPUP},
    {32914, UPDUI_MENUPOPUP},
    {32915, UPDUI_MENUPOPUP},
    {32908, UPDUI_MENUPOPUP},
    {32917, UPDUI_MENUPOPUP},
    {32916, UPDUI_MENUPOPUP},
    {32910, UPDUI_MENUPOPUP},
    {33147, UPDUI_MENUPOPUP},
    {33146, UPDUI_MENUPOPUP},
    {33060, UPDUI_MENUPOPUP},
    {33059, UPDUI_MENUPOPUP},
    {33041, UPDUI_MENUPOPUP},
    {33073, UPDUI_MENUPOPUP},
    {33075, UPDUI_MENUPOPUP},
    {32939, UPDUI_MENUPOPUP},
    {33039, UPDUI_MENUPOPUP},
    {33077, UPDUI_MENUPOPUP},
    {32911, UPDUI_MENUPOPUP},
    {33628, UPDUI_MENUPOPUP},
    {32877, UPDUI_MENUPOPUP},
    {32924, UPDUI_MENUPOPUP},
    {32878, UPDUI_MENUPOPUP},
    {32923, UPDUI_MENUPOPUP},
    {33493, UPDUI_MENUPOPUP},
    {33598, UPDUI_MENUPOPUP},
    {33601, UPDUI_MENUPOPUP},
    {33604, UPDUI_MENUPOPUP},
    {33606, UPDUI_MENUPOPUP},
    {33640, UPDUI_MENUPOPUP},
    {33613, UPDUI_MENUPOPUP},
    {33614, UPDUI_MENUPOPUP},
    {33620, UPDUI_MENUPOPUP},
    {33621, UPDUI_MENUPOPUP},
    {33622, UPDUI_MENUPOPUP},
    {33677, UPDUI_MENUPOPUP},
    {33560, UPDUI_MENUPOPUP},
    {33671, UPDUI_MENUPOPUP},
    {33672, UPDUI_MENUPOPUP},
    {33564, UPDUI_MENUPOPUP},
    {33566, UPDUI_MENUPOPUP},
    {59392, UPDUI_MENUPOPUP},
    {33269, UPDUI_MENUPOPUP},
    {33404, UPDUI_MENUPOPUP},
    {33267, UPDUI_MENUPOPUP},
    {33271, UPDUI_MENUPOPUP},
    {33265, UPDUI_MENUPOPUP},
    {59393, UPDUI_MENUPOPUP},
    {33635, UPDUI_MENUPOPUP},
    {33636, UPDUI_MENUPOPUP},
    {33637, UPDUI_MENUPOPUP},
    {33597, UPDUI_MENUPOPUP},
    {33478, UPDUI_MENUPOPUP},
    {33430, UPDUI_MENUPOPUP},
    {33355, UPDUI_MENUPOPUP},
    {33473, UPDUI_MENUPOPUP},
    {33666, UPDUI_MENUPOPUP},
    platform::ui::kUpdateUIEnd,
};

}  // namespace

const UpdateUIEntry* MainFrameUpdateMap() { return kUpdateMap; }

// The first table ProcessWindowMessage searches. A message listed both here and in a later table
// reaches the later handler only if the one here sets handled to FALSE.
const CMainFrame::SRoute CMainFrame::kRoutes[] = {
    {WM_CREATE, &CMainFrame::OnCreate},
    {WM_DESTROY, &CMainFrame::OnDestroy},
    {WM_CLOSE, &CMainFrame::OnClose},
    {WM_SIZE, &CMainFrame::OnSize},
    {WM_TIMER, &CMainFrame::OnTimer},
    {WM_COMMAND, &CMainFrame::OnCommand},
    {WM_INITMENUPOPUP, &CMainFrame::OnInitMenuPopup},
    {WM_SYSCOMMAND, &CMainFrame::OnSysCommand},
    {WM_MDISETMENU, &CMainFrame::OnMdiSetMenu},
    {kConnectionChangedMessage, &CMainFrame::OnConnectionChanged},
    {kRelayToDeskMessage, &CMainFrame::OnRelayToDesk},
    {kRelayToChildrenMessage, &CMainFrame::OnRelayToChildren},
    {kDeletePostedMessage, &CMainFrame::OnDeletePosted},
    {kProgressWindowMessage, &CMainFrame::OnProgress},
    {kLoadProgressMessage, &CMainFrame::OnLoadProgress},
    {kCallbackQueueMessage, &CMainFrame::OnCallbackQueue},
    {kDrainQueueMessage, &CMainFrame::OnDrainQueue},
    {WM_OPEN_TABLE_VIEW, &CMainFrame::OnOpenTableView},
};

std::string SFrameServices::FrameTitle() {
    return "Бревант Tessamar v" + Win32::GetFileVersionString(nullptr);
}

CMainFrame::CMainFrame(SFrameServices services)
    : UpdateUI(WithMenuCommands(kUpdateMap)),
      m_services(std::move(services)),
      m_commandTables(CommandTableLookups()) {
    res::RegisterAll();
}

// The window is destroyed here, while the members still exist and messages still reach this class,
// because DestroyWindow runs OnDestroy before it returns. OnDestroy also leaves the hot-key
// manager; the call here covers a frame that registered but has no window any more. The frame owns
// m_accelerators, unlike the hot-key table, which belongs to the manager.
CMainFrame::~CMainFrame() {
    StopConsumingMainServer();
    if (m_hWnd) DestroyWindow();
    if (m_services.menus.hotKeys) m_services.menus.hotKeys->RemoveHandler(this);
    DestroyAcceleratorTable(m_accelerators);
}

HWND CMainFrame::Create(const RECT& rect) {
    return WindowImpl::Create(kFrameWindowClass, nullptr, rect, m_services.title.c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW);
}

// Replaces the frame's fixed accelerators. The entries are copied into a new table, so the
// caller's array may go after the call. If no table can be made, for instance from zero entries,
// the handle is null and PreTranslateMessage skips that step.
void CMainFrame::SetAccelerators(const ACCEL* entries, int count) {
    DestroyAcceleratorTable(m_accelerators);
    m_accelerators = CreateAcceleratorTable(entries, count);
}

// A second handler for the same id replaces the first. OnCommand looks in this map after the
// connect, ticker tape, command bar and printing commands, so a handler installed for an id one of
// those takes is not reached; it does come before the frame's view, desk, tool and window
// commands.
void CMainFrame::SetCommandHandler(UINT id, std::function<void()> handler) {
    m_commands[id] = std::move(handler);
}

HWND CMainFrame::GetActiveChild() const {
    return m_mdiClient ? reinterpret_cast<HWND>(::SendMessage(m_mdiClient, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

HWND CMainFrame::GetProgressWindow() const { return m_progress ? m_progress->m_hWnd : nullptr; }

HWND CMainFrame::GetErrorWindow() const {
    return m_services.errorWindow ? m_services.errorWindow() : nullptr;
}

// Walks the six tables in order and calls the handler of a matching route. handled starts as TRUE
// for each call; a handler that sets it to FALSE lets the search go on, and when nothing else
// takes the message FALSE is returned for default processing. WM_SIZE works this way: OnSize lays
// the frame out and then passes the message on. A later handler's result overwrites the earlier
// one.
BOOL CMainFrame::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    for (const std::span<const SRoute> routes : {std::span<const SRoute>(kRoutes), MessageRoutes(),
                                                 StatusRoutes(), TrayRoutes(), DeskRoutes(), PrintRoutes()})
        for (const SRoute& route : routes)
            if (route.message == message) {
                BOOL handled = TRUE;
                result = (this->*route.handler)(wParam, lParam, handled);
                if (handled) return TRUE;
            }
    return FALSE;
}

// ---- life ----

LRESULT CMainFrame::OnCreate(WPARAM, LPARAM, BOOL&) {
    // Stays false until CreateFullForm has finished, and for good in the reduced form, so it tells
    // a complete frame from one still being built.
    m_created = false;
    SetWindowText(m_hWnd, m_services.title.c_str());
    // The program's palm stands on the frame's caption, and its children have icons of their own.
    const HICON palm = PaneIcon(IDI_PALM);
    SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(palm));
    SendMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(palm));
    // A negative server index means that no trading system can be used. Without the callback the
    // full form is made.
    m_reduced = m_services.currentServerIndex && m_services.currentServerIndex() < 0;
    if (m_reduced)
        CreateReducedForm();
    else
        CreateFullForm();
    CreatePrinting();
    return 0;
}

namespace {

// For a child window the menu argument is its control id, here 0xE900. The size of 100 by 100 is a
// placeholder: UpdateLayout gives the client its real place.
HWND CreateMdiClient(HWND frame) {
    return CreateWindowEx(WS_EX_CLIENTEDGE, kMdiClientClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0,
                          0, 100, 100, frame, reinterpret_cast<HMENU>(0xE900), nullptr, nullptr);
}

// The main window's periodic jobs, in the order they start, with their periods in milliseconds.
constexpr struct {
    UINT id;
    int period;
} kMainFrameTimers[] = {{3, 1000},     {7, 500},  {8, 30000}, {9, 500},   {18, 50},   {10, 3600000},
                        {14, 3600000}, {11, 500}, {15, 1000}, {16, 1000}, {17, 1000}, {13, 5000}};

}  // namespace

// Nothing can trade: the user is told why and gets the settings alone, without status bar, panes,
// timers or desktop.
void CMainFrame::CreateReducedForm() {
    Ask(platform::ui::LoadStringText(IDS_NO_TRADING_SYSTEM), platform::ui::LoadStringText(IDS_ERROR_CAPTION),
        MB_ICONERROR | MB_OK);
    m_reBar = CreateWindowEx(0, REBARCLASSNAME, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, 30,
                             m_hWnd, nullptr, nullptr, nullptr);
    const HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, "",
                                    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS, 0,
                                    0, 100, 24, m_reBar, nullptr, nullptr, nullptr);
    TBBUTTON settings{};
    settings.idCommand = static_cast<int>(ID_FILE_PARAMS);
    settings.fsState = TBSTATE_ENABLED;
    settings.fsStyle = BTNS_BUTTON;
    settings.iString = reinterpret_cast<INT_PTR>("Настройки…");
    SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&settings));
    REBARBANDINFO band{};
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID;
    band.fStyle = RBBS_CHILDEDGE | RBBS_USECHEVRON | RBBS_BREAK;
    band.hwndChild = bar;
    // The one button bar takes the band id and the slot of the main tool bar, so lookups by
    // kMainToolBar find it in the reduced form as well.
    band.wID = BandId(kMainToolBar);
    // An index of -1 appends the band.
    SendMessage(m_reBar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band));
    m_toolBars[kMainToolBar] = bar;
    m_mdiClient = CreateMdiClient(m_hWnd);
    UpdateLayout();
}

// Builds the parts first and starts the activity afterwards: bars, menus, status bar, MDI client,
// desktop strip and panes exist before the message filter, the timers and the first connection
// update can touch them. The user's layout is applied over the initial checks, so it has to come
// after SetInitialChecks.
void CMainFrame::CreateFullForm() {
    CheckDrawingTool(ID_GRAPHTOOL_CURSOR);
    CreateBars();
    m_workingMenu = ::CreateMenu();
    BuildMenus(15);
    CreateStatusBar();
    m_mdiClient = CreateMdiClient(m_hWnd);
    SetMdiWindowMenu();
    CreateDeskStrip();
    CreateDockingPanes();
    SetInitialChecks();
    platform::ui::AddMessageFilter(this);
    platform::ui::AddIdleHandler(this);
    StartTimers();
    BOOL handled = TRUE;
    // The handler is called directly, not through a posted message, so the connection display is
    // up to date before the first layout.
    OnConnectionChanged(0, 0, handled);
    UpdateLayout();
    ApplyUserLayout(false);
    RegisterHotKeys();
    // Set before the main server is consumed, so whatever that brings in already finds a complete
    // frame.
    m_created = true;
    ConsumeMainServer();
    // Connecting at start-up goes through the connect command, once the loop runs.
    app::IServerController* first = Server(0);
    // The autoConnect callback is asked last, when server 0 exists, is started and is in
    // connection state 0. The command is posted, so it waits until the message loop takes it. Its
    // high word is 0 and its lParam is 1, so OnCommand does not treat it as a hot key and the
    // check for greyed commands does not apply.
    if (m_services.autoConnect && first && first->IsStarted() && first->GetConnectionState() == 0 &&
        m_services.autoConnect())
        PostMessage(m_hWnd, WM_COMMAND, ID_FILE_CONNECT, 1);
    // Runs the callbacks that were queued while the form was being built.
    CCustomCallbackQueue::Instance().Process();
    ::SetFocus(m_hWnd);
}

// Docked together on one side, then hidden until their commands show them. The panes share the
// bottom bar, which the clients pane makes 150 pixels high: each pane takes that height, so that one
// shown alone shows its rows too.
void CMainFrame::CreateDockingPanes() {
    constexpr int kDockedPaneHeight = 150;
    // Captions are indexed by pane number and must follow the order of EDockingPane. The docking
    // order below is separate: clients, info, files, events.
    constexpr UINT kCaptions[kDockingPaneCount] = {IDS_PANE_CLIENTS, IDS_PANE_INFO, IDS_PANE_EVENTS,
                                                   IDS_PANE_FILES};
    constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
    for (int pane = 0; pane < kDockingPaneCount; ++pane)
        m_panes[pane] = CreateWindowEx(WS_EX_TOOLWINDOW, kDockingPaneClass,
                                       platform::ui::LoadStringText(kCaptions[pane]).c_str(), kStyle, 0, 0,
                                       200, 300, m_hWnd, nullptr, nullptr, nullptr);
    for (EDockingPane pane : {kClientsPane, kInfoPane, kFilesPane, kEventsPane})
        if (m_panes[pane]) DockPaneToSide(m_panes[pane], DOCK_BOTTOM, kDockedPaneHeight);
    // A second pass, so that the panes are hidden after the docking is complete. A pane that could
    // not be created is null and is skipped in both passes.
    for (EDockingPane pane : {kClientsPane, kInfoPane, kFilesPane, kEventsPane})
        if (m_panes[pane]) ShowWindow(m_panes[pane], SW_HIDE);
}

void CMainFrame::SetInitialChecks() {
    // Every bar shows until the user's layout says which of them the user works with.
    for (UINT id : {33103u, 33265u, 33267u, 33269u, 33271u, 33355u, 33430u, 59392u, 59393u, 33635u})
        UISetCheck(id, 1);
    for (UINT id : {33404u, 33597u, 33636u, 33637u, 33478u}) UISetCheck(id, 0);
    UISetCheck(ID_TABLES_EXPORT_EXCEL, m_excelExport);
    UISetCheck(32971, IsSingleWindowMode());
}

void CMainFrame::StartTimers() {
    SetTimer(m_hWnd, kStatusTimer, 1000, nullptr);
    SetTimer(m_hWnd, kDrainTimer, 50, nullptr);
    // The frame keeps its own copy because the timer code gets its address: the copy must live as
    // long as the timers run, and OnDestroy stops them before it withdraws the pointer. The server
    // list comes from the frame's services, whatever timerJobs held.
    m_timerServices = m_services.timerJobs;
    m_timerServices.servers = m_services.servers;
    // A period supplied with timerJobs is kept. Otherwise it is read from the server's settings at
    // each call, so a changed setting takes effect without a restart of the timers; a server
    // without settings gets 10.
    if (!m_timerServices.reconnectPeriod)
        m_timerServices.reconnectPeriod = [this](int index) {
            const SServerSettings* server =
                m_services.serverSettings ? m_services.serverSettings(index) : nullptr;
            return server ? server->Connection.Period : 10;
        };
    // The handle is captured by value, so posting does not go through the frame object.
    const HWND window = m_hWnd;
    m_timerServices.postToMainWindow = [window](UINT message, WPARAM wParam, LPARAM lParam) {
        PostMessage(window, message, wParam, lParam);
    };
    // The services must be in place before the first timer starts, since its job may use them.
    SetMainFrameTimerServices(&m_timerServices);
    for (const auto& timer : kMainFrameTimers) StartMainFrameTimer(m_hWnd, timer.id, timer.period);
    ApplyPortfolioTimer();
    // The clean-up's timer first cleans within the first hour after midnight: once at start too.
    if (m_timerServices.deleteOldLogFiles) m_timerServices.deleteOldLogFiles();
}

// Stops what could call back into the frame first: timers, message filter and idle handler. The
// printing, menus, progress window and desks go after that. The bars and the MDI client are
// destroyed by Windows along with the frame, so their handles are just cleared, which keeps later
// calls such as UpdateLayout and GetActiveChild from using dead windows.
LRESULT CMainFrame::OnDestroy(WPARAM, LPARAM, BOOL& handled) {
    KillTimer(m_hWnd, kStatusTimer);
    KillTimer(m_hWnd, kDrainTimer);
    platform::ui::RemoveMessageFilter(this);
    platform::ui::RemoveIdleHandler(this);
    StopAllMainFrameTimers(m_hWnd);
    SetMainFrameTimerServices(nullptr);
    m_printing.reset();
    for (HWND& pane : m_panes) pane = nullptr;
    m_marketsCombo.reset();
    for (HWND& bar : m_toolBars) bar = nullptr;
    m_commandBar = nullptr;
    m_reBar = nullptr;
    m_destroyed = true;
    // Leaving the manager keeps a later rebuild from handing a table to a frame without a window.
    // The table is the manager's, so it is forgotten here and not destroyed.
    if (m_services.menus.hotKeys) m_services.menus.hotKeys->RemoveHandler(this);
    m_hotKeyTable = nullptr;
    // DestroyMenu also destroys the submenus, while RemoveMenu merely detaches them. Emptying the
    // working menu first leaves the submenus to the template, which then destroys them once.
    // IsMenu is false for null and for a menu that is already gone.
    if (::IsMenu(m_workingMenu)) {
        // The submenus are the template's.
        while (::GetMenuItemCount(m_workingMenu) > 0) ::RemoveMenu(m_workingMenu, 0, MF_BYPOSITION);
        ::DestroyMenu(m_workingMenu);
    }
    if (::IsMenu(m_templateMenu)) ::DestroyMenu(m_templateMenu);
    m_workingMenu = m_templateMenu = nullptr;
    if (m_progress) {
        m_progress->DestroyWindow();
        m_progress.reset();
    }
    if (HWND errors = GetErrorWindow()) ::DestroyWindow(errors);
    DestroyTray();
    m_deskStrip = nullptr;
    m_desks.Clear();
    m_mdiClient = nullptr;
    m_loadBar = nullptr;
    // Lets the remaining route tables and the default procedure see WM_DESTROY too.
    handled = FALSE;
    return 0;
}

LRESULT CMainFrame::OnCallbackQueue(WPARAM, LPARAM, BOOL&) {
    CCustomCallbackQueue::Instance().Process();
    return 0;
}

// The window goes when the loop has ended, with the application controller's Run.
LRESULT CMainFrame::OnClose(WPARAM, LPARAM, BOOL&) {
    // The question is asked only when active orders are found, and any answer but OK leaves the
    // program running with nothing changed.
    if (!HasNoActiveOrders() && Ask(platform::ui::LoadStringText(IDS_ACTIVE_ORDERS_REMAIN),
                                    platform::ui::LoadStringText(IDS_WARNING_CAPTION), MB_OKCANCEL) != IDOK)
        return 0;
    // The order matters: waiting callbacks run and the preview closes while the frame is still
    // whole, then the desktop is saved, and the exiting callback comes last before the quit
    // message. Returning 0 with the message handled keeps the default procedure from destroying
    // the window at once.
    CCustomCallbackQueue::Instance().Process();
    if (m_printing) m_printing->ClosePreview();
    SaveExitDesktop();
    if (m_services.exiting) m_services.exiting();
    Quit();
    return 0;
}

void CMainFrame::Quit() {
    m_updater.Release();
    PostQuitMessage(0);
}

bool CMainFrame::HasNoActiveOrders() const {
    // Wherever nothing can be looked up, the answer is that no orders are active: in the reduced
    // form, without the catalog or server callbacks, or without a current server. Closing then
    // goes ahead without a question.
    if (m_reduced || !m_services.catalogTables || !m_services.tableViewServer) return true;
    const int current = m_services.currentServerIndex ? m_services.currentServerIndex() : 0;
    ITableViewServer* server = m_services.tableViewServer(current);
    if (!server) return true;
    try {
        QvDb2::CDataSource& source = server->GetDataSource();
        // Each entry pairs a catalog type with the states that count as active there. The first
        // table with a matching row settles the answer, so the remaining ones are not read.
        for (const SActiveOrderStates& states : ActiveOrderStates())
            if (HasRowsInState(source, m_services.catalogTables(0, states.catalogType), states)) return false;
    } catch (const Win32::CException&) {
        // A server without a data source has nothing active.
    }
    return true;
}

LRESULT CMainFrame::OnSize(WPARAM wParam, LPARAM, BOOL& handled) {
    // A minimised frame has no useful client area, so the layout of the last visible size is kept.
    // With the tray option on, the same message turns the tray icon on when minimising and off for
    // any other size change.
    if (wParam != SIZE_MINIMIZED) UpdateLayout();
    if (!m_reduced && m_services.flipToTray && m_services.flipToTray()) ShowInTray(wParam == SIZE_MINIMIZED);
    handled = FALSE;
    return 0;
}

// One tick at a time for both timers: a message box or a modal loop inside a tick lets the next ticks
// through, and they are dropped.
LRESULT CMainFrame::OnTimer(WPARAM id, LPARAM, BOOL&) {
    // A tick that arrives during another is dropped, not queued. Nothing is lost by that, since
    // the timers keep firing and the next tick takes up what is waiting.
    if ((id != kStatusTimer && id != kDrainTimer) || m_inTimer) return 0;
    m_inTimer = true;
    // A destructor clears the flag, so an exception from a tick cannot leave it set and silence
    // both timers for good.
    struct SClearOnExit {
        bool& flag;
        ~SClearOnExit() { flag = false; }
    } clear{m_inTimer};
    if (id == kStatusTimer) {
        OnStatusTick();
        if (m_services.retryDatabaseExports) m_services.retryDatabaseExports();
    }
    if (id == kDrainTimer)
        for (app::IServerController* server : m_services.servers)
            if (server) server->ProcessMessages(kDrainBudget);
    return 0;
}

LRESULT CMainFrame::OnDrainQueue(WPARAM index, LPARAM, BOOL&) {
    // WPARAM is unsigned, so a negative index arrives as a huge number and fails the range check.
    // An empty slot in the server list is skipped.
    if (index < m_services.servers.size() && m_services.servers[index])
        m_services.servers[index]->ProcessRequestedMessages(kDrainBudget);
    return 0;
}

// Cuts the client area from the outside in: the re-bar at the top, the status bar at the bottom,
// the desktop strip above it, and the rest for the MDI client or the preview. With a client height
// of 600, a re-bar of 60, a status bar of 20 and a strip of 24, the status bar starts at 580, the
// strip at 556, and the middle runs from 60 for 496 pixels. Parts that do not exist take no room.
void CMainFrame::UpdateLayout() {
    RECT client{};
    if (!m_hWnd || !GetClientRect(m_hWnd, &client)) return;
    int top = 0;
    if (m_reBar) {
        // The rows depend on the width: the re-bar takes it before it says its height.
        RECT bar{};
        GetWindowRect(m_reBar, &bar);
        MoveWindow(m_reBar, 0, 0, client.right, bar.bottom - bar.top, TRUE);
        const int height = static_cast<int>(SendMessage(m_reBar, RB_GETBARHEIGHT, 0, 0));
        MoveWindow(m_reBar, 0, 0, client.right, height, TRUE);
        top = height;
    }
    int bottom = client.bottom;
    if (m_statusBar.m_hWnd && m_statusBarShown) {
        RECT bar{};
        GetWindowRect(m_statusBar.m_hWnd, &bar);
        const int height = bar.bottom - bar.top;
        bottom -= height;
        MoveWindow(m_statusBar.m_hWnd, 0, bottom, client.right, height, TRUE);
    }
    if (m_deskStrip) {
        bottom -= m_deskStripHeight;
        MoveWindow(m_deskStrip, 0, bottom, client.right, m_deskStripHeight, TRUE);
    }
    // The print preview takes the MDI client's place while it shows.
    const HWND preview = m_printing ? m_printing->GetPreviewWindow() : nullptr;
    if (const HWND place = preview ? preview : m_mdiClient)
        MoveWindow(place, 0, top, client.right, bottom - top, TRUE);
    // Comes last because the load bar is placed by the status bar's first pane, whose rectangle
    // follows the new width.
    PlaceLoadProgressBar();
}

// ---- routing ----

BOOL CMainFrame::PreTranslateMessage(MSG* message) {
    if (!m_hWnd) return FALSE;
    const HWND top = message->hwnd;
    // Messages for windows outside the frame, such as separate top-level dialogs, are left alone,
    // so the frame's hot keys do not fire there.
    if (top != m_hWnd && !::IsChild(m_hWnd, top)) return FALSE;
    if (message->message == WM_LBUTTONDBLCLK && OnStatusBarDoubleClick(*message)) return TRUE;
    // Ctrl+A in a field being typed in is the field's own: it selects the text, not the window's rows.
    if (message->message == WM_KEYDOWN && message->wParam == 'A' && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_SHIFT) >= 0) {
        // The buffer is long enough for the comparison: a longer class name is cut to 15
        // characters and cannot equal "Edit". Returning FALSE here skips both accelerator tables
        // and the active child, and the key goes to the field by normal dispatch.
        char name[16] = {};
        const HWND focus = ::GetFocus();
        if (focus && ::GetClassName(focus, name, sizeof name) > 0 && std::string(name) == "Edit") return FALSE;
    }
    // The user's hot keys come before the fixed accelerators, so an assigned combination wins when
    // both tables hold it. A key found in a table is used up here, even if OnCommand then drops
    // its command as greyed.
    if (m_hotKeyTable && TranslateAccelerator(m_hWnd, m_hotKeyTable, message)) return TRUE;
    if (m_accelerators && TranslateAccelerator(m_hWnd, m_accelerators, message)) return TRUE;
    if (m_mdiClient && TranslateMDISysAccel(m_mdiClient, message)) return TRUE;
    // What nothing above took is offered to the active child, which can translate its own keys;
    // its answer decides whether the message is still dispatched.
    if (HWND child = GetActiveChild())
        return static_cast<BOOL>(::SendMessage(child, WM_FORWARDMSG, 0, reinterpret_cast<LPARAM>(message)));
    return FALSE;
}

bool CMainFrame::IsPaneVisible(EDockingPane pane) const {
    return m_panes[pane] && IsDockingPaneVisible(m_panes[pane]);
}

// The pane's command shows it unless it counts as shown; the checks follow at the idle update.
bool CMainFrame::OnViewPaneCommand(UINT id) {
    for (int pane = 0; pane < kDockingPaneCount; ++pane) {
        if (kPaneCommands[pane] != id) continue;
        // A pane that could not be created still uses up its command, so the command does not
        // travel on to the active child.
        if (!m_panes[pane]) return true;
        ShowWindow(m_panes[pane], IsPaneVisible(static_cast<EDockingPane>(pane)) ? SW_HIDE : SW_SHOW);
        // Called directly so that the checks and tool bars change with the click, without waiting
        // for the loop to become idle.
        OnIdle();
        return true;
    }
    return false;
}

// Gathers the states first and pushes them to the tool bars once at the end; a state set after
// UIUpdateToolBar would wait for the next round. FALSE says that no further idle work is wanted.
BOOL CMainFrame::OnIdle() {
    for (int pane = 0; pane < kDockingPaneCount; ++pane)
        UISetCheck(kPaneCommands[pane], IsPaneVisible(static_cast<EDockingPane>(pane)));
    UpdateConnectCommand();
    UpdateCommandStates();
    UIUpdateToolBar();
    return FALSE;
}

// An installed handler, the frame's own commands, then its commands that have no handler here yet
// (dropped); the rest goes to the active child.
LRESULT CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam, BOOL& handled) {
    // The low word is the command id. The high word is 1 with a zero lParam for an accelerator, 0
    // for a menu item, and a notification code when a control sends the message, so the test below
    // catches hot keys alone.
    const UINT id = LOWORD(wParam);
    // A hot key cannot fire what the menus and tool bars show greyed.
    if (HIWORD(wParam) == 1 && !lParam && !UIIsEnabled(id)) return 0;
    if (id == ID_FILE_CONNECT) {
        OnConnectToggle();
        return 0;
    }
    if (id == kTickerTapeCommand) {
        OnTickerTapeCommand(HIWORD(wParam));
        return 0;
    }
    if (OnCommandBarButton(id)) return 0;
    if (m_printing && m_printing->OnCommand(id)) return 0;
    // Installed handlers come before the frame's own groups below, so SetCommandHandler can take
    // over a command that one of those would otherwise handle.
    if (auto it = m_commands.find(id); it != m_commands.end()) {
        it->second();
        return 0;
    }
    // Each of these answers true when the id was its own, and the first true ends the chain. An id
    // accepted by two of them therefore goes to the one named first.
    if (OnViewBarCommand(id) || OnStatusCommand(id) || OnViewPaneCommand(id) || OnTrayCommand(id) ||
        OnDeskCommand(id) || OnDesktopCommand(id) || OnLanguageCommand(id) || OnToolCommand(id) ||
        OnViewCommand(id) || OnWindowCommand(id))
        return 0;
    if (id == kMarketsComboId && HIWORD(wParam) == CBN_SELCHANGE) {
        OnMarketSelected();
        return 0;
    }
    LRESULT result = 0;
    if (RouteFrameCommand(wParam, lParam, result)) return result;
    // Such commands belong to the frame, so they stop here and a child does not receive an id it
    // was not meant to see.
    if (IsFrameCommandWithoutHandler(id, HIWORD(wParam))) return 0;
    // The markets combo's other notifications are not the frame's.
    if (id == 10000) {
        handled = FALSE;
        return 0;
    }
    // The child gets the message unchanged, with the notification code and control handle, and its
    // result is returned as the frame's.
    if (HWND child = GetActiveChild()) return ::SendMessage(child, WM_COMMAND, wParam, lParam);
    return 0;
}

LRESULT CMainFrame::OnInitMenuPopup(WPARAM wParam, LPARAM, BOOL& handled) {
    // The window menu lists the children with their titles as they are now.
    if (m_mdiClient) ::SendMessage(m_mdiClient, WM_MDIREFRESHMENU, 0, 0);
    const HMENU menu = reinterpret_cast<HMENU>(wParam);
    // The general states are applied first and the connect item is greyed after them, so the
    // connection display has the last word. MF_BYCOMMAND finds the item by id, and a menu without
    // it is not affected.
    UIUpdateMenuPopup(menu);
    if (!m_connectDisplay.menuItemEnabled) ::EnableMenuItem(menu, ID_FILE_CONNECT, MF_BYCOMMAND | MF_GRAYED);
    handled = FALSE;
    return 0;
}

// MDI children never replace the frame's menu.
LRESULT CMainFrame::OnMdiSetMenu(WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT CMainFrame::OnDeletePosted(WPARAM wParam, LPARAM, BOOL&) {
    // The pointer may belong to m_postedForDeletion or to nobody. In the first case erasing the
    // entry frees the object through its smart pointer, and a plain delete as well would free it
    // twice; in the second case it is deleted directly. An exception is swallowed so that it does
    // not leave the window procedure.
    auto* object = reinterpret_cast<CPostedObject*>(wParam);
    const auto pending = std::find_if(m_postedForDeletion.begin(), m_postedForDeletion.end(),
                                      [object](const auto& posted) { return posted.get() == object; });
    try {
        if (pending != m_postedForDeletion.end())
            m_postedForDeletion.erase(pending);
        else
            delete object;
    } catch (...) {
    }
    return 0;
}

// ---- table views ----

// The record and its filter are the message's: freed here whatever the opening did.
LRESULT CMainFrame::OnOpenTableView(WPARAM wParam, LPARAM, BOOL&) {
    // Ownership is taken before anything else can return or throw. The filter gets an owner of its
    // own, so both live exactly as long as this call and OpenTableView works on them in place.
    std::unique_ptr<TableViewOptions> options(reinterpret_cast<TableViewOptions*>(wParam));
    if (!options) return 0;
    std::unique_ptr<QvDb2::CTableFilter> filter(options->filter);
    // A minimised frame is restored first, so that the new table opens where the user can see it.
    if (IsIconic(m_hWnd)) ShowWindow(m_hWnd, SW_RESTORE);
    OpenTableView(*options, true);
    return 0;
}

// ---- the initial load's bar ----

LRESULT CMainFrame::OnLoadProgress(WPARAM wParam, LPARAM lParam, BOOL&) {
    // wParam is the phase: 0 starts the load, 1 moves the bar to the position in lParam on a scale
    // of 0 to 100, and 2 ends it. Other values are ignored.
    switch (wParam) {
        case 0:
            // A second start reuses the existing bar and sets it back to 0. Without a status bar
            // there is nowhere to put one, and the later phases then pass over it.
            if (!m_loadBar && m_statusBar.m_hWnd) {
                m_loadBar = CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                           m_statusBar.m_hWnd, nullptr, nullptr, nullptr);
                SendMessage(m_loadBar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
                SendMessage(m_loadBar, PBM_SETSTEP, 1, 0);
                PlaceLoadProgressBar();
            }
            if (m_loadBar) SendMessage(m_loadBar, PBM_SETPOS, 0, 0);
            break;
        case 1:
            if (m_loadBar) SendMessage(m_loadBar, PBM_SETPOS, static_cast<WPARAM>(lParam), 0);
            break;
        case 2:
            if (m_loadBar) {
                ::DestroyWindow(m_loadBar);
                // Cleared at once, so that PlaceLoadProgressBar does not move a destroyed window
                // and the next load makes a new bar.
                m_loadBar = nullptr;
            }
            // Posted after the load's consumers ran: the windows waiting for them come back now.
            RestoreWaitingWindows();
            break;
        default:
            break;
    }
    return 0;
}

// Inside the first pane by 2 on the left, 4 at the top and bottom and 8 on the right.
void CMainFrame::PlaceLoadProgressBar() {
    // The width loses 10, which is 2 on the left and 8 on the right, and the height loses 8. A
    // pane from 0 to 200 across and 0 to 22 down gives a bar at (2, 4), 190 wide and 14 high,
    // ending at 192 and 18. Nothing happens without a bar or when the pane has no rectangle.
    RECT pane{};
    if (m_loadBar && m_statusBar.GetPaneRect(platform::ui::ID_DEFAULT_PANE, &pane))
        MoveWindow(m_loadBar, pane.left + 2, pane.top + 4, pane.right - pane.left - 10,
                   pane.bottom - pane.top - 8, TRUE);
}

}  // namespace mainframe
