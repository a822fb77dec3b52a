// The main frame offscreen: made and destroyed, its tabbed child frames opened, activated and closed,
// its messages routed, its command states on menus and tool bars, a greyed command's hot key
// swallowed, the progress window, the initial load's bar, the drain timer, and connect (also at
// start-up) and disconnect with the state display.
#include "terminal/mainframe/ui/MainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Progress.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/ProgressDlg.h"

namespace {

using namespace mainframe;

// A server controller whose connection the test sets.
class CFakeServer : public app_testing::CTestServerController {
public:
    CFakeServer() : CTestServerController(0, journal) {}

    app_testing::Journal journal;
    // The tests use 0 for disconnected, 1 for connecting and 2 for logged in. Writing the field
    // tells the frame nothing; it learns of it from a message or when it asks.
    int state = 0;
    bool started = true;
    bool encrypted = false;
    int connects = 0;
    int disconnects = 0;
    int saved = 0;
    std::string host = "127.0.0.1";

    bool IsStarted() const override { return started; }
    int GetConnectionState() const override { return state; }
    bool IsConnectionEncrypted() const override { return encrypted; }
    // Stops at 1, as a login still under way would. A test that needs the logged-in state sets 2
    // itself and sends kConnectionChangedMessage.
    bool Connect() override {
        ++connects;
        state = 1;
        return true;
    }
    // The three flags are ignored; the state drops to 0 at once, so the frame can show the
    // disconnected state in the same command.
    void Disconnect(bool, bool, bool) override {
        ++disconnects;
        state = 0;
    }
    void SaveModelledPortfolio() override { ++saved; }
    // Handles nothing: it counts the calls and keeps the last time limit, which the drain tests
    // compare with kDrainBudget.
    void ProcessMessages(DWORD milliseconds) override {
        ++drained;
        budget = milliseconds;
    }
    int drained = 0;
    DWORD budget = 0;
    std::string GetConnectionHost() const override { return host; }
    // User and port are the same for both servers, so in the window title only the host tells them
    // apart.
    std::string GetConnectionUser() const override { return "trader"; }
    int GetConnectionPort() const override { return 7001; }
};

// A child frame's view: it records the messages it gets.
class CRecordingChild : public platform::ui::WindowImpl {
public:
    // Each message is recorded before it is handled, so those left to the default handling are
    // here too.
    std::vector<UINT> messages;
    std::vector<WORD> commands;

    HWND Create(HWND client, const char* title) {
        // WS_EX_MDICHILD with the MDI client as parent makes this a child frame with a tab. The
        // left edge is left to the system, while the rectangle still spans 300 by 200.
        return WindowImpl::Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 300, 200}, title,
                                  WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD);
    }

protected:
    // Only WM_COMMAND is answered here. FALSE for the rest leaves them to the default handling,
    // which is what lets WM_CLOSE destroy the window.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        messages.push_back(message);
        if (message == WM_COMMAND) {
            commands.push_back(LOWORD(wParam));
            result = 0;
            return TRUE;
        }
        return FALSE;
    }
};

// Windows destroyed free their widgets when the loop gets back.
void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Reports its own deletion through a flag, which must outlive it. The virtual destructor makes
// this work when it is deleted as a CPostedObject.
class CProbe : public CPostedObject {
public:
    explicit CProbe(bool& deleted) : m_deleted(deleted) {}
    ~CProbe() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// A visible frame with two fake servers and a message box that answers by itself. Members are
// destroyed in reverse order, so the frame, declared last, goes before the servers it points to.
class MainFrameTest : public testing::Test {
protected:
    void SetUp() override {
        // Only the servers and the message box are set; the other services keep their defaults,
        // and the frame has to work with those.
        SFrameServices services;
        services.servers = {&first, &second};
        // answer is read when the box is shown, so a test can change it between two commands. Each
        // question's text is kept for checking.
        services.messageBox = [this](const std::string& text, const std::string&, UINT) {
            asked.push_back(text);
            return answer;
        };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 900, 600}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }
    // Harmless after a test that has already destroyed the frame, as resetting an empty pointer
    // does nothing.
    void TearDown() override { frame.reset(); }

    std::string PaneText(int pane) { return frame->GetStatusBar().GetPaneText(pane); }

    CFakeServer first;
    CFakeServer second;
    std::vector<std::string> asked;
    int answer = IDYES;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, OpensTabbedChildFramesActivatesAndClosesThem) {
    const HWND client = frame->GetMdiClient();
    ASSERT_TRUE(IsWindow(client));
    // The cast gives null if the handle's widget is of another class, so the check after it proves
    // that the client is a QMdiArea.
    auto* area = qobject_cast<QMdiArea*>(platform::ui::WidgetOf(client));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);

    // The views live on the stack while their windows belong to the MDI area, so both windows are
    // closed before the test ends.
    CRecordingChild quotes;
    CRecordingChild orders;
    ASSERT_TRUE(quotes.Create(client, "Котировки"));
    ASSERT_TRUE(orders.Create(client, "Заявки"));
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->subWindowList()[0]->windowTitle(), platform::gdi::ToQString("Котировки"));

    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(quotes.m_hWnd), 0);
    EXPECT_EQ(frame->GetActiveChild(), quotes.m_hWnd);
    // The order matters: quotes has to be active first to lose the activation here, and orders has
    // to stay active to receive the command below.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(orders.m_hWnd), 0);
    EXPECT_EQ(frame->GetActiveChild(), orders.m_hWnd);
    EXPECT_NE(std::count(quotes.messages.begin(), quotes.messages.end(), WM_MDIACTIVATE), 0)
        << "the child losing the activation hears of it";

    // A command that is not the frame's goes to the active child.
    SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(40000, 0), 0);
    // Comparing the whole list also shows that the command arrived once and not twice.
    EXPECT_EQ(orders.commands, std::vector<WORD>{40000});

    // The tab's close box closes the child through WM_CLOSE.
    area->subWindowList()[1]->close();
    // The destroyed window's widget is deleted later, from the event queue, so the area's list is
    // counted after that has run.
    Flush();
    EXPECT_FALSE(IsWindow(orders.m_hWnd));
    EXPECT_EQ(area->subWindowList().size(), 1);
    // The second way to close a child, by a message to the client. With no child left, the active
    // one must be null and not the old handle.
    SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(quotes.m_hWnd), 0);
    Flush();
    EXPECT_FALSE(IsWindow(quotes.m_hWnd));
    EXPECT_EQ(frame->GetActiveChild(), nullptr);

    // The handle is copied because the frame object that holds it is gone after the reset.
    const HWND h = frame->m_hWnd;
    frame.reset();
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(client));
}

TEST_F(MainFrameTest, RoutesPrivateMessagesToTheirHandlers) {
    const HWND h = frame->m_hWnd;
    bool deleted = false;
    // The message hands over ownership: its handler deletes the object, so the test must not.
    // SendMessage returns after that, so the flag can be read at once.
    SendMessage(h, kDeletePostedMessage, reinterpret_cast<WPARAM>(new CProbe(deleted)), 0);
    EXPECT_TRUE(deleted);
    // A message without an object must pass without effect.
    SendMessage(h, kDeletePostedMessage, 0, 0);

    const std::string title = platform::ui::WindowText(h);
    // The result is 0 and the title keeps its text, so the message passes through without touching
    // the frame.
    EXPECT_EQ(SendMessage(h, WM_MDISETMENU, 0, 0), 0);
    EXPECT_EQ(platform::ui::WindowText(h), title);

    // A handler set for a command runs; the routing table reaches it through WM_COMMAND.
    int ran = 0;
    frame->SetCommandHandler(33111, [&] { ++ran; });
    SendMessage(h, WM_COMMAND, MAKEWPARAM(33111, 0), 0);
    EXPECT_EQ(ran, 1);
}

TEST_F(MainFrameTest, ProgressWindowLivesFromOpenToCloseWithTheFrameDisabled) {
    const HWND h = frame->m_hWnd;
    // Position and close without a window do nothing.
    SendMessage(h, kProgressWindowMessage, 1, 50);
    SendMessage(h, kProgressWindowMessage, 2, 0);
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_FALSE(frame->HasProgressWindow());

    // wParam picks the step: 0 opens the window, 1 sets the position from lParam and 2 closes it.
    SendMessage(h, kProgressWindowMessage, 0, 0);
    // Kept so that the same handle can be compared after the second open and tested after the
    // close.
    const HWND progress = frame->GetProgressWindow();
    ASSERT_TRUE(IsWindow(progress));
    // The owner takes no input while the window is open. The close must undo this, or the frame
    // would stay unusable.
    EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_EQ(GetWindow(progress, GW_OWNER), h);
    SendMessage(h, kProgressWindowMessage, 0, 0);
    EXPECT_EQ(frame->GetProgressWindow(), progress) << "a second open makes no second window";

    const HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
    SendMessage(h, kProgressWindowMessage, 1, 66);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 66);

    SendMessage(h, kProgressWindowMessage, 2, 0);
    EXPECT_FALSE(IsWindow(progress));
    EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(MainFrameTest, CommandStatesReachMenusAndToolBarsByKind) {
    const HWND bar = CreateWindowEx(0, TOOLBARCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 24,
                                    frame->m_hWnd, nullptr, nullptr, nullptr);
    TBBUTTON buttons[3] = {};
    // One id for each kind: on tool bars only, on menus only, and unknown to the map. Each gets
    // both a button and a menu item, so an update that reaches the wrong kind shows up.
    const int ids[] = {33273, 33079, 40000};
    for (int k = 0; k < 3; ++k) {
        buttons[k].idCommand = ids[k];
        buttons[k].fsState = TBSTATE_ENABLED;
        // -1 gives the button no text.
        buttons[k].iString = -1;
    }
    SendMessage(bar, TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(buttons));
    // The bar has to be registered, or the idle update would not know of it.
    frame->UIAddToolBar(bar);
    const HMENU menu = CreatePopupMenu();
    for (int id : ids) AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(id), "item");

    bool enabled = false;
    int check = 1;
    ASSERT_TRUE(frame->UIGetState(33048, enabled, check));
    EXPECT_TRUE(enabled && check == 0) << "every command starts enabled and unchecked";

    // Tool-bar-only 33273 and menu-only 33079 greyed; 40000 is not in the map.
    frame->UIEnable(33273, FALSE);
    frame->UIEnable(33079, FALSE);
    // An id outside the map is refused with FALSE, and its button and item keep the state they
    // were made with.
    EXPECT_FALSE(frame->UIEnable(40000, FALSE));
    EXPECT_FALSE(frame->UISetCheck(40000, 1));
    // Setting a state only notes it. Tool bars take it over on idle and a menu when it is about to
    // open, so both are triggered before anything is read.
    frame->OnIdle();
    SendMessage(frame->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);

    const struct {
        int id;
        bool buttonEnabled;
        bool itemEnabled;
    } cases[] = {{33273, false, true}, {33079, true, false}, {40000, true, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(SendMessage(bar, TB_ISBUTTONENABLED, c.id, 0) != 0, c.buttonEnabled) << c.id;
        EXPECT_EQ((GetMenuState(menu, c.id, MF_BYCOMMAND) & MF_GRAYED) == 0, c.itemEnabled) << c.id;
    }
    // The menu was never attached to a window, so nothing else would free it. The tool bar goes
    // with the frame, its parent.
    DestroyMenu(menu);
}

TEST_F(MainFrameTest, AGreyedCommandsHotKeyIsSwallowed) {
    int ran = 0;
    frame->SetCommandHandler(32958, [&] { ++ran; });
    // FVIRTKEY alone matches the virtual key without Shift, Ctrl or Alt.
    const ACCEL keys[] = {{FVIRTKEY, 0x74 /* F5 */, 32958}};
    frame->SetAccelerators(keys, 1);
    MSG key{frame->m_hWnd, WM_KEYDOWN, 0x74, 0, 0, {}};

    // TRUE means that the message is used up and must not be dispatched further. The handler has
    // already run by then, as the count shows.
    EXPECT_TRUE(frame->PreTranslateMessage(&key));
    EXPECT_EQ(ran, 1);
    frame->UIEnable(32958, FALSE);
    EXPECT_TRUE(frame->PreTranslateMessage(&key)) << "the key is taken either way";
    EXPECT_EQ(ran, 1) << "a greyed command does not run from its hot key";
    // A command from a menu or a button is not filtered by the map.
    SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(32958, 0), 0);
    EXPECT_EQ(ran, 2);
}

TEST_F(MainFrameTest, ConnectsDisconnectsAndShowsTheState) {
    const HWND h = frame->m_hWnd;
    EXPECT_EQ(PaneText(ID_PANE_CONNECTION), "Отключен");
    EXPECT_EQ(PaneText(ID_PANE_INFO), "");
    EXPECT_EQ(frame->GetInfoPaneState().status, "Off-Line");

    second.started = false;
    // One command serves both ways: with no connection it connects, and later in this test, while
    // logged in, it asks whether to disconnect.
    SendMessage(h, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(first.connects, 1);
    EXPECT_EQ(second.connects, 0) << "a controller not started is not connected";
    bool enabled = false;
    int check = 0;
    // This is the tool bar's state. The menu item is greyed separately, so the two can differ
    // while connecting.
    frame->UIGetState(ID_FILE_CONNECT, enabled, check);
    EXPECT_FALSE(frame->GetConnectDisplay().menuItemEnabled) << "the menu item greyed while connecting";
    EXPECT_TRUE(enabled) << "the bar's button stays, to stop it";

    // Logged in over a plain connection, then over an encrypted one, the second one too.
    first.state = 2;
    // The fake changes silently, so the frame has to be told to read the states again.
    SendMessage(h, kConnectionChangedMessage, 0, 0);
    EXPECT_EQ(PaneText(ID_PANE_CONNECTION), "Подключен, без шифрования");
    EXPECT_EQ(frame->GetStatusBar().GetPaneTipText(ID_PANE_CONNECTION),
              "Вы подключены к серверу без шифрования");
    first.encrypted = true;
    // The second server stays unencrypted, yet the text below has no warning, so the pane goes by
    // the first server.
    second.state = 2;
    second.host = "10.0.0.2";
    SendMessage(h, kConnectionChangedMessage, 0, 0);
    EXPECT_EQ(PaneText(ID_PANE_CONNECTION), "Подключен");
    // Each logged-in server adds its user and host:port to the title; the second follows with its
    // label.
    EXPECT_EQ(platform::ui::WindowText(h),
              SFrameServices::FrameTitle() +
                  "     \"trader\" @ \"127.0.0.1:7001\"     Tessamar: \"trader\" @ "
                  "\"10.0.0.2:7001\"");

    // No keeps every connection and saves nothing; Yes saves and disconnects all.
    answer = IDNO;
    SendMessage(h, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"Вы уверены, что хотите отключиться?"});
    // The counters cannot be negative, so a sum of 0 proves that each one is 0.
    EXPECT_EQ(first.disconnects + second.disconnects + first.saved, 0);
    answer = IDYES;
    SendMessage(h, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(first.saved, 1);
    EXPECT_EQ(first.disconnects, 1);
    EXPECT_EQ(second.disconnects, 1);
    // No message is sent by the test here: the command itself must refresh the pane and the title
    // after disconnecting.
    EXPECT_EQ(PaneText(ID_PANE_CONNECTION), "Отключен");
    EXPECT_EQ(platform::ui::WindowText(h), SFrameServices::FrameTitle());
}

TEST(MainFrameSettings, ConnectWithoutSettingsForEveryControllerConnectsNothing) {
    CFakeServer first;
    CFakeServer second;
    std::vector<std::string> asked;
    SFrameServices services;
    services.servers = {&first, &second};
    // One record of settings for two controllers is too few, so the connect stops at the message.
    services.connectionSettingsCount = [] { return size_t{1}; };
    services.messageBox = [&](const std::string& text, const std::string&, UINT) {
        asked.push_back(text);
        return IDOK;
    };
    // Declared after the servers and the list that the callbacks refer to, so it is destroyed
    // before them.
    CMainFrame frame(std::move(services));
    ASSERT_TRUE(frame.Create(RECT{0, 0, 600, 400}));
    SendMessage(frame.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(asked, std::vector<std::string>{"Необходимо произвести настройку соединений."});
    // Not even the first server connects, although one record exists: it is all or none.
    EXPECT_EQ(first.connects + second.connects, 0);
}

// The first record's "AutoConnection" connects at start-up, once, a started controller 0 that has no
// connection yet.
TEST(MainFrameSettings, ConnectsAtStartUpOnlyWithAutoConnectionAndAStartedIdleFirstController) {
    struct SCase {
        const char* name;
        bool autoConnection;
        bool started;
        int state;
        int connects;
    };
    // The first row meets every condition, and each other row breaks exactly one, so a failure
    // names the condition that was lost.
    const SCase cases[] = {
        {"auto connection", true, true, 0, 1},
        {"no auto connection", false, true, 0, 0},
        {"controller not started", true, false, 0, 0},
        {"already connecting", true, true, 1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Server and frame are new in each round, so no count or pending message carries over to
        // the next case.
        CFakeServer first;
        first.started = c.started;
        first.state = c.state;
        SFrameServices services;
        services.servers = {&first};
        services.autoConnect = [&c] { return c.autoConnection; };
        CMainFrame frame(std::move(services));
        ASSERT_TRUE(frame.Create(RECT{0, 0, 600, 400}));
        // The start-up connect waits for the event loop, so creating the frame must not connect
        // yet.
        EXPECT_EQ(first.connects, 0) << "not before the loop runs";
        // Several rounds also give a wrongly repeated connect the chance to happen; the count must
        // still be 1.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        EXPECT_EQ(first.connects, c.connects);
    }
}

TEST_F(MainFrameTest, TheInitialLoadsBarSitsInTheFirstStatusPaneFromBeginToEnd) {
    const HWND h = frame->m_hWnd;
    EXPECT_EQ(frame->GetLoadProgressBar(), nullptr);
    SendMessage(h, kLoadProgressMessage, 1, 30);
    EXPECT_EQ(frame->GetLoadProgressBar(), nullptr) << "no bar before the load begins";
    // The same codes as for the progress window: 0 begins, 1 sets the position from lParam, 2
    // ends.
    SendMessage(h, kLoadProgressMessage, 0, 0);
    const HWND bar = frame->GetLoadProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetParent(bar), frame->GetStatusBar().m_hWnd);
    RECT pane{};
    RECT placed{};
    ASSERT_TRUE(frame->GetStatusBar().GetPaneRect(platform::ui::ID_DEFAULT_PANE, &pane));
    GetWindowRect(bar, &placed);
    POINT corner{placed.left, placed.top};
    // The pane's rectangle is relative to the status bar and the bar's is in screen coordinates,
    // so the corner is converted first.
    ScreenToClient(frame->GetStatusBar().m_hWnd, &corner);
    EXPECT_EQ(corner.x, pane.left + 2);
    EXPECT_EQ(corner.y, pane.top + 4);
    // Starting 2 from the left and 10 narrower than the pane, it leaves 8 free on the right. In
    // height it leaves 4 above and 4 below.
    EXPECT_EQ(placed.right - placed.left, pane.right - pane.left - 10);
    EXPECT_EQ(placed.bottom - placed.top, pane.bottom - pane.top - 8);
    SendMessage(h, kLoadProgressMessage, 1, 40);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 40);
    // Begins again while the position is 40: the handle must stay the same and the position return
    // to 0.
    SendMessage(h, kLoadProgressMessage, 0, 0);
    EXPECT_EQ(frame->GetLoadProgressBar(), bar) << "a second begin keeps the bar and starts it again";
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);
    SendMessage(h, kLoadProgressMessage, 2, 0);
    EXPECT_EQ(frame->GetLoadProgressBar(), nullptr);
    EXPECT_FALSE(IsWindow(bar));
}

TEST_F(MainFrameTest, ItsTimerLetsEveryServerHandleWhatItReceived) {
    // The deadline turns a timer that never fires into a failed check instead of an endless loop.
    // Each round waits 20 ms at most.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while ((first.drained == 0 || second.drained == 0) && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    // The timer repeats, so one server may be drained several times before the other is seen; an
    // exact count would not hold.
    EXPECT_GT(first.drained, 0);
    EXPECT_GT(second.drained, 0);
    EXPECT_EQ(first.budget, kDrainBudget);
}

TEST_F(MainFrameTest, APostedDrainLetsThatServerHandleWhatItReceived) {
    // Without the timer, the posted message is the one source of drains, which makes the exact
    // counts below possible.
    KillTimer(frame->m_hWnd, kDrainTimer);
    // The timer may have fired before it was stopped, so earlier counts are dropped.
    first.drained = second.drained = 0;
    // wParam is the server's index, so 1 must reach second and leave first at 0.
    PostMessage(frame->m_hWnd, kDrainQueueMessage, 1, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (second.drained == 0 && std::chrono::steady_clock::now() < end)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(second.drained, 1);
    EXPECT_EQ(first.drained, 0);
    EXPECT_EQ(second.budget, kDrainBudget);
}

TEST_F(MainFrameTest, GrabShowsTheStatusTexts) {
    first.state = 2;
    SendMessage(frame->m_hWnd, kConnectionChangedMessage, 0, 0);
    // Lets the pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    // The name is fixed, so each run writes to the same file in the temporary directory.
    const std::string path = (std::filesystem::temp_directory_path() / "tessamar-mainframe.png").string();
    ASSERT_TRUE(platform::ui::GrabWindowToPng(frame->m_hWnd, path.c_str()));
    // This proves that a picture was written, not what it shows; the texts are compared in the
    // other tests.
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

}  // namespace
