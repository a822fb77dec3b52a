// The connect command offscreen: when it asks for the login and what a cancelled login stops, the
// one-time skip, the second connection's connector choice, what the state display shows and what a
// login rebuilds; and the progress window as the application controller drives it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/MessageBox.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Progress.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/app/TestParts.h"
#include "terminal/controls/ChildFrameView.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/mainframe/ui/HostedFrame.h"
#include "terminal/mainframe/ui/IconResources.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/mainframe/ui/ProgressDlg.h"

namespace {

using namespace mainframe;

// A server controller whose connection the test sets; Connect starts connecting.
class CConnectingServer : public app_testing::CTestServerController {
public:
    explicit CConnectingServer(int index) : CTestServerController(index, journal), m_index(index) {}

    app_testing::Journal journal;
    // The tests use 0 for disconnected, 1 for connecting, 2 for connected and 3 for reconnecting.
    // Setting it tells the frame nothing; a connection message has to follow before the display
    // changes.
    int state = 0;
    bool started = true;
    bool connectSucceeds = true;
    // Counts attempts, not successes: it goes up before connectSucceeds is looked at.
    int connects = 0;

    bool IsStarted() const override { return started; }
    int GetConnectionState() const override { return state; }
    bool IsConnectionEncrypted() const override { return true; }
    // Success stops at 1, connecting. A test that needs an established connection sets state to 2
    // itself. On failure the state stays as it was.
    bool Connect() override {
        ++connects;
        if (connectSucceeds) state = 1;
        return connectSucceeds;
    }
    // Drops to 0 at once whatever the flags say, so a test can check the state right after the
    // command.
    void Disconnect(bool, bool, bool) override { state = 0; }
    // Host, user and port are derived from the index so that the servers can be told apart in the
    // title and the information pane: index 0 gives a host ending in 1, user0 and port 7000, index
    // 1 a host ending in 2, user1 and port 7001.
    std::string GetConnectionHost() const override { return "10.0.0." + std::to_string(m_index + 1); }
    std::string GetConnectionUser() const override { return "user" + std::to_string(m_index); }
    int GetConnectionPort() const override { return 7000 + m_index; }

private:
    int m_index;
};

using mainframe_testing::IconColour;
using mainframe_testing::RegisterIconResource;

// Tests set the fields below first and then call MakeFrame, because the hooks read them through
// this whenever the frame asks. Fields can also be changed while the frame is alive, and the next
// command or message sees the new value.
class ConnectTest : public testing::Test {
protected:
    void SetUp() override {
        // The display test reads these colours back from the connection pane: green for connected,
        // red for disconnected.
        RegisterIconResource(267, qRgb(0, 200, 0));
        RegisterIconResource(268, qRgb(200, 0, 0));
        settings.resize(2);
        for (SServerSettings& entry : settings) {
            // By default the login is silent, so a test that is not about the login gets no
            // dialog. Those that want one clear SavePasswd.
            entry.Connection.SavePasswd = 1;
            entry.Connection.AutoConnection = 1;
        }
        // Both connector settings are shared by the whole program and a connect may change them,
        // so they are put back before and after a test.
        ConnectorsSettings::DefaultConnector() = "QV";
        ConnectorsSettings::NextConnector().clear();
    }
    void TearDown() override {
        // The frame goes first, since it was given pointers to the servers and hooks into this
        // fixture.
        frame.reset();
        ConnectorsSettings::DefaultConnector() = "QV";
        ConnectorsSettings::NextConnector().clear();
    }

    void MakeFrame() {
        SFrameServices services;
        // The position in this list is the index the hooks receive: 0 for first, 1 for second.
        services.servers = {&first, &second};
        // Records the text but not the caption, and gives the same answer to whatever is asked;
        // IDYES unless the test changes it.
        services.messageBox = [this](const std::string& text, const std::string&, UINT) {
            asked.push_back(text);
            return answer;
        };
        // The frame gets a pointer to the live entry, so a field changed later is seen without a
        // new frame. The vector must not be resized while a frame exists, and an index past the
        // two entries throws.
        services.serverSettings = [this](int index) -> const SServerSettings* {
            return &settings.at(static_cast<size_t>(index));
        };
        // Reads and clears in one step, so a second call for the same index returns false. An
        // index that was not set counts as false too.
        services.takeConnectWithoutLoginDialog = [this](int index) {
            const bool skip = skipLogin[index];
            skipLogin[index] = false;
            return skip;
        };
        // Stands in for the login dialog: notes which server asked and which window would own the
        // dialog, then returns loginAnswer at once, so nothing modal runs.
        services.loginDialog = [this](int index, HWND owner) -> INT_PTR {
            logins.push_back(index);
            owners.push_back(owner);
            return loginAnswer;
        };
        // While this is false the second server is not connected by the command.
        services.isQvConnectorActive = [this] { return qvActive; };
        services.currentServerIndex = [this] { return current; };
        // Turns on nothing but "AdminView", and that one when the test asks for it; other settings
        // read as off.
        services.menus.setting = [this](const char* name) {
            return adminView && std::string(name) == "AdminView";
        };
        services.showConnectionInfo = [this](const SInfoPaneState& state) {
            infoStates.push_back(state.status);
        };
        // The hooks are moved into the frame, so they must be complete by now; afterwards a test
        // steers them through the fixture's fields.
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 900, 600}));
    }
    // The same command connects or disconnects, depending on the connection's state. SendMessage
    // returns when the frame has handled it, so results can be checked on the next line.
    void Toggle() { SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0); }
    // Tells the frame that a connection changed. With both parameters 0 it just refreshes the
    // display; a nonzero lParam announces a completed login to the table views, and the menus are
    // rebuilt when both are 1.
    void Changed(WPARAM wParam = 0, LPARAM lParam = 0) {
        SendMessage(frame->m_hWnd, kConnectionChangedMessage, wParam, lParam);
    }
    int ConnectCheck() {
        bool enabled = false;
        // Starts at -1, which is neither checked nor unchecked, so a state the frame did not fill
        // in is not taken for 0.
        int check = -1;
        frame->UIGetState(ID_FILE_CONNECT, enabled, check);
        return check;
    }
    std::string Pane(int id) { return frame->GetStatusBar().GetPaneText(id); }
    std::string Tip() { return frame->GetStatusBar().GetPaneTipText(ID_PANE_CONNECTION); }

    // The servers and settings are declared before the frame, so they are destroyed after it.
    CConnectingServer first{0};
    CConnectingServer second{1};
    std::vector<SServerSettings> settings;
    std::map<int, bool> skipLogin;
    std::vector<int> logins;
    std::vector<HWND> owners;
    INT_PTR loginAnswer = IDOK;
    bool qvActive = true;
    int current = 0;
    bool adminView = false;
    std::vector<std::string> infoStates;
    std::vector<std::string> asked;
    int answer = IDYES;
    std::unique_ptr<CMainFrame> frame;
};

// The login is asked for the first server unless the password is remembered with automatic
// connection, or the login is by certificate, or the one-time flag is set; a remembered password that
// could not be opened is asked for with its warning all the same. The second connection never asks
// (its connector logs in).
TEST_F(ConnectTest, AsksForTheLoginOnlyWhereTheSettingsDoNotAllowASilentOne) {
    const std::string lostWarning = "Сохранённый пароль (Server0/Host) не может быть прочитан";
    // Here lost says whether the settings carry a warning about an unreadable password, and asked
    // is the expected outcome. Each of the three ways to a silent login has its own row, and the
    // last two rows show that the warning overrides the automatic connection and the certificate.
    const struct {
        const char* name;
        int savePasswd;
        int autoConnection;
        int useSsl;
        bool skipOnce;
        bool lost;
        bool asked;
    } cases[] = {
        {"password remembered, automatic connection", 1, 1, 0, false, false, false},
        {"password not remembered", 0, 1, 0, false, false, true},
        {"no automatic connection", 1, 0, 0, false, false, true},
        {"neither", 0, 0, 0, false, false, true},
        {"certificate login", 0, 0, 1, false, false, false},
        {"skipped once", 0, 0, 0, true, false, false},
        {"remembered password lost, automatic connection", 1, 1, 0, false, true, true},
        {"remembered password lost, certificate login", 1, 1, 1, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings[0].Connection.SavePasswd = c.savePasswd;
        settings[0].Connection.AutoConnection = c.autoConnection;
        settings[0].Security.UseSSL = c.useSsl;
        // With 1, 1 and no certificate the first row logs in silently; the same numbers with this
        // warning must give one message box and one login for server 0.
        settings[0].LostPasswordWarning = c.lost ? lostWarning : "";
        asked.clear();
        settings[1].Connection.SavePasswd = 0;  // the second connection asks for nothing anyway
        skipLogin = {{0, c.skipOnce}, {1, true}};
        logins.clear();
        // The case before left both servers connecting. Without the reset this Toggle would
        // disconnect instead of connect.
        first.state = second.state = 0;
        first.connects = second.connects = 0;
        MakeFrame();
        Toggle();
        // The list holds server indexes, so {0} proves two things: the login was asked for once,
        // and not for the second server, which would have added a 1.
        EXPECT_EQ(logins, c.asked ? std::vector<int>{0} : std::vector<int>{});
        EXPECT_EQ(asked, c.lost ? std::vector<std::string>{lostWarning} : std::vector<std::string>{});
        // The login is confirmed in these cases, so both servers connect once whether or not it
        // was asked for.
        EXPECT_EQ(first.connects, 1);
        EXPECT_EQ(second.connects, 1);
        // The button and the pictures change as soon as the connect starts: the servers are still
        // at 1 and no change message was sent.
        EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 2);
        EXPECT_EQ(frame->GetConnectDisplay().commandBarImages, 467);
        EXPECT_FALSE(skipLogin[0]) << "the one-time flag is taken at the connect";
        frame.reset();
    }
}

TEST_F(ConnectTest, ACancelledLoginUnchecksTheCommandAndConnectsNothingMore) {
    settings[0].Connection.SavePasswd = 0;
    MakeFrame();
    // Checked by hand first, so that the 0 read below shows the cancelled login cleared it.
    frame->UISetCheck(ID_FILE_CONNECT, 1);
    loginAnswer = IDCANCEL;
    Toggle();
    EXPECT_EQ(logins, std::vector<int>{0});
    EXPECT_EQ(first.connects + second.connects, 0) << "the second connection waits for the first";
    EXPECT_EQ(ConnectCheck(), 0);
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 1);
    // The dialog's owner is the active window, or the frame if there is none; offscreen either may
    // be the case, so the expectation works it out the same way.
    EXPECT_EQ(owners, std::vector<HWND>{GetActiveWindow() ? GetActiveWindow() : frame->m_hWnd});

    // Confirmed the next time, and asked again: the settings still say so.
    loginAnswer = IDOK;
    // The cancelled login left the state at 0, so this Toggle connects again instead of
    // disconnecting. The second 0 in logins shows that the earlier cancel is not remembered.
    Toggle();
    EXPECT_EQ(logins, (std::vector<int>{0, 0}));
    EXPECT_EQ(first.connects, 1);
}

// Without a dialog of the test's the program's login dialog runs; with no settings to fill it ends
// at once as cancelled.
TEST_F(ConnectTest, WithoutADialogHookTheProgramsLoginDialogRuns) {
    settings[0].Connection.SavePasswd = 0;
    // The login, message box and one-time skip hooks stay empty here, so the frame has to do
    // without them.
    SFrameServices services;
    services.servers = {&first};
    services.serverSettings = [this](int index) -> const SServerSettings* {
        return &settings.at(static_cast<size_t>(index));
    };
    CMainFrame plain(std::move(services));
    ASSERT_TRUE(plain.Create(RECT{0, 0, 600, 400}));
    // Set beforehand so that the 0 at the end shows the command was unchecked again, as after a
    // cancelled login.
    plain.UISetCheck(ID_FILE_CONNECT, 1);
    SendMessage(plain.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(first.connects, 0);
    bool enabled = false;
    int check = -1;
    plain.UIGetState(ID_FILE_CONNECT, enabled, check);
    EXPECT_EQ(check, 0);
}

TEST_F(ConnectTest, TheOneTimeSkipHoldsForOneConnectOnly) {
    settings[0].Connection.SavePasswd = 0;
    skipLogin[0] = true;
    MakeFrame();
    Toggle();
    EXPECT_TRUE(logins.empty());
    EXPECT_EQ(first.connects, 1);
    EXPECT_FALSE(skipLogin[0]);
    // The connect left the state at 1, which is enough for the command to disconnect. The next
    // Toggle then starts from 0, finds the flag used up and asks.
    Toggle();  // disconnect
    Toggle();
    EXPECT_EQ(logins, std::vector<int>{0});
}

TEST_F(ConnectTest, TheSecondConnectionTakesTheChosenConnectorAndConnectsOnlyForTheOwnServer) {
    // The choice made for the next connect is moved, not copied: it becomes the default connector
    // and is then cleared.
    ConnectorsSettings::NextConnector() = "Quik";
    qvActive = false;
    MakeFrame();
    Toggle();
    EXPECT_EQ(ConnectorsSettings::DefaultConnector(), "Quik");
    EXPECT_TRUE(ConnectorsSettings::NextConnector().empty());
    EXPECT_EQ(first.connects, 1);
    EXPECT_EQ(second.connects, 0) << "another connector logs in itself";

    // Controllers that were not started are passed over, whatever the settings say.
    Toggle();
    // The first server's count stays at 1 from the connect above, while the second goes from 0 to
    // 1 now that qvActive is true. One server being passed over does not hold up the other.
    first.started = false;
    qvActive = true;
    Toggle();
    EXPECT_EQ(first.connects, 1);
    EXPECT_EQ(second.connects, 1);
    EXPECT_EQ(ConnectorsSettings::DefaultConnector(), "Quik") << "an empty choice changes nothing";
}

// A connect that fails leaves the images; the controller reports why.
TEST_F(ConnectTest, AFailedConnectLeavesTheButtonAsItWas) {
    first.connectSucceeds = false;
    // Keeps the second connection out, so the images depend on the first server's failure alone.
    qvActive = false;
    MakeFrame();
    Toggle();
    EXPECT_EQ(first.connects, 1);
    // 1 and 437 are the values of a disconnected frame; a successful connect would have given 2
    // and 467.
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 1);
    EXPECT_EQ(frame->GetConnectDisplay().commandBarImages, 437);
}

// The picture the main bar's connect button shows, as an image of its list.
int ShownConnectImage(HWND bar) {
    // Finds the picture by comparing pixels: what the bar's first button draws is matched against
    // the images of the bar's list. The result is the index of the first equal image, or -1 when
    // none matches or there is no bar, list or button to look at.
    auto* widget = qobject_cast<QToolBar*>(platform::ui::WidgetOf(bar));
    // The list still belongs to the bar, so it is not destroyed here.
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(bar, TB_GETIMAGELIST, 0, 0));
    if (!widget || !images || widget->actions().empty()) return -1;
    // Both sides are brought to the same pixel format, otherwise equal pictures could compare as
    // different.
    const QImage shown =
        widget->actions()[0]->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int k = 0; k < ImageList_GetImageCount(images); ++k) {
        // ImageList_GetIcon makes a new icon on each call. It is turned into an image first and
        // then destroyed, so the loop leaves no handles behind.
        HICON icon = ImageList_GetIcon(images, k, 0);
        const QImage image = platform::gdi::IconImage(icon).convertToFormat(QImage::Format_ARGB32);
        DestroyIcon(icon);
        if (image == shown) return k;
    }
    return -1;
}

TEST_F(ConnectTest, TheConnectButtonsPictureFollowsTheConnection) {
    MakeFrame();
    const HWND bar = frame->GetToolBar(kMainToolBar);
    EXPECT_EQ(ShownConnectImage(bar), kConnectImage);
    first.state = second.state = 2;
    Changed();
    EXPECT_EQ(ShownConnectImage(bar), kDisconnectImage);
    // Asks for the image number the bar stores, while the helper looks at the picture really
    // drawn. Both have to agree.
    EXPECT_EQ(SendMessage(bar, TB_GETBITMAP, ID_FILE_CONNECT, 0), kDisconnectImage);
    first.state = second.state = 0;
    Changed();
    EXPECT_EQ(ShownConnectImage(bar), kConnectImage);
}

// The pictures of the File menu's items as the command bar shows them, by item text (a null image
// for an item without one).
std::map<std::string, QImage> FileMenuPictures(CMainFrame& frame) {
    // Opening the menu blocks until it closes, so the reading is done from a timer that fires
    // while the menu is open. The timer is started first, then the command opens the menu, the
    // timer's handler collects the pictures and closes it, and SendMessage returns.
    std::map<std::string, QImage> pictures;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no menu is up yet the timer keeps running and tries again 20 ms later.
        if (!menu) return;
        // Stopped before the reading so that the handler does not run again for the same menu.
        timer.stop();
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                pictures[platform::gdi::FromQString(action->text())] =
                    action->icon().isNull()
                        ? QImage()
                        : action->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        // Without this the SendMessage below would not come back.
        menu->close();
    });
    timer.start(20);
    SendMessage(frame.m_hWnd, WM_COMMAND, mainframe::kCommandBarFirstButton, 0);
    return pictures;
}

// An image of a list as the menus show it.
QImage ListImage(WORD list, int index) {
    // Cuts the bitmap into 16-pixel images, so index 1 starts at pixel 16. Magenta becomes
    // transparent, as the mask colour.
    const HBITMAP strip = LoadBitmap(nullptr, MAKEINTRESOURCE(list));
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 8);
    ImageList_AddMasked(images, strip, RGB(255, 0, 255));
    // The list has its own copy of the pixels, so the bitmap can go before the icon is taken.
    DeleteObject(strip);
    const HICON icon = ImageList_GetIcon(images, index, 0);
    const QImage image = platform::gdi::IconImage(icon).convertToFormat(QImage::Format_ARGB32);
    DestroyIcon(icon);
    ImageList_Destroy(images);
    return image;
}

TEST_F(ConnectTest, TheMenusItemsShowTheCommandBarsPicturesAndTheConnectItemFollowsTheConnection) {
    MakeFrame();
    std::map<std::string, QImage> shown = FileMenuPictures(*frame);
    ASSERT_FALSE(shown.empty());
    // Matches the beginning of the text, so anything that follows the word in the menu item does
    // not matter.
    const auto connect = std::find_if(shown.begin(), shown.end(), [](const auto& item) {
        return item.first.rfind("Подключиться", 0) == 0;
    });
    ASSERT_NE(connect, shown.end());
    // The images stand in the order settings, connect, open configuration, which is why connect is
    // compared with number 1.
    EXPECT_EQ(connect->second, ListImage(437, 1));
    EXPECT_EQ(shown["Настройки…"], ListImage(437, 0));
    EXPECT_EQ(shown["Открыть конфигурацию…"], ListImage(437, 2));
    EXPECT_TRUE(shown["Выход"].isNull()) << "a command the bar has no picture for";

    first.state = second.state = 2;
    Changed();
    shown = FileMenuPictures(*frame);
    const auto disconnect = std::find_if(
        shown.begin(), shown.end(), [](const auto& item) { return item.first.rfind("Отключиться", 0) == 0; });
    ASSERT_NE(disconnect, shown.end());
    EXPECT_EQ(disconnect->second, ListImage(467, 1));
    // Makes sure the two lists really differ at the connect image; if they were equal, the check
    // above would pass even with no change.
    EXPECT_NE(ListImage(467, 1), ListImage(437, 1));
    // The whole list is exchanged, 437 for 467, so the other items take their pictures from the
    // new one as well.
    EXPECT_EQ(shown["Настройки…"], ListImage(467, 0));
}

TEST_F(ConnectTest, TheStateDisplayFollowsTheFirstAndTheCurrentServer) {
    MakeFrame();
    const auto icon = [this](int pane) { return frame->GetStatusBar().GetPaneIcon(pane); };
    // These values must be there right after the frame is created, with no change message sent.
    EXPECT_EQ(Pane(ID_PANE_CONNECTION), "Отключен");
    EXPECT_EQ(IconColour(icon(ID_PANE_CONNECTION)), qRgb(200, 0, 0));
    EXPECT_EQ(Tip(), "Вы отключены от сервера");
    EXPECT_EQ(frame->GetInfoPaneState().status, "Off-Line");
    EXPECT_EQ(frame->GetConnectDisplay().commandText, "Подключиться");

    first.state = 2;
    second.state = 2;
    // Needed because the server does not report its new state itself.
    Changed();
    EXPECT_EQ(Pane(ID_PANE_CONNECTION), "Подключен");
    EXPECT_EQ(IconColour(icon(ID_PANE_CONNECTION)), qRgb(0, 200, 0));
    EXPECT_EQ(Tip(), "Вы подключены к серверу");
    // The first server's user, host and port come first and the second's follow after their own
    // label, so a mix-up of the two indexes would show in the text.
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd),
              SFrameServices::FrameTitle() +
                  "     \"user0\" @ \"10.0.0.1:7000\"     Tessamar: \"user1\" @ \"10.0.0.2:7001\"");
    const SInfoPaneState& info = frame->GetInfoPaneState();
    EXPECT_EQ(info.status, "OK");
    EXPECT_EQ(info.user + " " + info.host + ":" + std::to_string(info.port), "user0 10.0.0.1:7000");
    EXPECT_EQ(infoStates.back(), "OK") << "the information pane was told";
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 2);
    EXPECT_EQ(frame->GetConnectDisplay().commandBarImages, 467);
    EXPECT_EQ(frame->GetConnectDisplay().commandText, "Отключиться");

    // An inactive first server is not called connected in the tip.
    settings[0].Connection.Active = 0;
    // The first server is still at 2; the cleared Active flag alone changes the tip. The frame
    // sees it through the pointer the settings hook returns.
    Changed();
    EXPECT_EQ(Tip(), "Вы отключены от сервера");

    // The current server is the second one: its connection is shown, the first one's state in the pane.
    current = 1;
    // The second server stays connected at 2. The title therefore loses the first server's part
    // and keeps the second's, while the connection pane reports the first as disconnected.
    first.state = 3;
    Changed();
    EXPECT_EQ(Pane(ID_PANE_CONNECTION), "Отключен");
    EXPECT_EQ(Pane(ID_PANE_INFO), "") << "the outside connector's pane is emptied";
    EXPECT_EQ(icon(ID_PANE_INFO), nullptr);
    EXPECT_EQ(frame->GetInfoPaneState().host, "10.0.0.2");
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd),
              SFrameServices::FrameTitle() + "     Tessamar: \"user1\" @ \"10.0.0.2:7001\"");
    bool enabled = false;
    int check = 0;
    frame->UIGetState(ID_FILE_CONNECT, enabled, check);
    // The menu item and the command's own state are kept separately: the first is off here and the
    // second on.
    EXPECT_FALSE(frame->GetConnectDisplay().menuItemEnabled)
        << "the menu item greyed while the first server reconnects";
    EXPECT_TRUE(enabled) << "the bar's button stays, to stop the reconnecting";

    second.state = 0;
    Changed();
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd), SFrameServices::FrameTitle());
    EXPECT_EQ(frame->GetInfoPaneState().status, "Off-Line");
    EXPECT_EQ(frame->GetInfoPaneState().host, "10.0.0.2") << "the last connection stays listed";
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 1);
    EXPECT_EQ(frame->GetConnectDisplay().commandBarImages, 437);

    // With no server to trade with the frame only shows the first server's state.
    current = 5;
    // Index 5 is past both servers. The first one is connected, so its pane says so, but the title
    // gets no connection text and the button keeps its disconnected image 1.
    first.state = 2;
    Changed();
    EXPECT_EQ(Pane(ID_PANE_CONNECTION), "Подключен");
    EXPECT_EQ(platform::ui::WindowText(frame->m_hWnd), SFrameServices::FrameTitle());
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 1);
}

// The administrator's view, switched on meanwhile, shows its menu and its bar after the next login.
TEST_F(ConnectTest, OnlyTheLoginMessageRebuildsTheMenusAndTheLayout) {
    MakeFrame();
    // Fetches the working menu anew on each call, since a rebuild may replace it. The result is
    // the item's position, or -1 if it is not there.
    const auto usersMenu = [this] {
        return mainframe::FindMenuItemByText(frame->GetWorkingMenu(), "Пользователи");
    };
    EXPECT_EQ(usersMenu(), -1);
    // The frame learns of the switch through the settings hook, and that has no visible effect
    // until the menus are built again.
    adminView = true;
    first.state = 2;
    // Neither parameter alone is enough for the rebuild, and neither are two zeros. The first
    // server is already connected here, so the messages are what is missing.
    for (const auto& [wParam, lParam] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{0, 0}})
        Changed(wParam, lParam);
    EXPECT_EQ(usersMenu(), -1);
    EXPECT_FALSE(frame->IsBandVisible(mainframe::kAdminToolBar));
    Changed(1, 1);
    // Positions count from 0, so the new menu is the second one in the bar.
    EXPECT_EQ(usersMenu(), 1);
    EXPECT_TRUE(frame->IsBandVisible(mainframe::kAdminToolBar));
    // Both the setting and the connection are gone now. A rebuild would drop the menu, so its
    // staying at 1 proves that the message did nothing to it.
    adminView = false;
    first.state = 0;
    Changed(1, 1);
    EXPECT_EQ(usersMenu(), 1) << "not without a login";
}

// A child window that records the frame messages it is sent.
class CFrameMessageChild : public IChildWindowConfiguration {
public:
    // The view type is what the frame chooses by; the child has no window, menu or desk of its
    // own.
    explicit CFrameMessageChild(int viewType) : m_viewType(viewType) {}
    bool GetConfiguration(CViewConfig&, DWORD) override { return false; }
    int Close() override { return 0; }
    int Hide() override { return 0; }
    int Show() override { return 0; }
    // Notes the message number only, which is enough to see who was told and how often.
    LRESULT SendFrameMessage(UINT message, WPARAM, LPARAM) override {
        messages.push_back(message);
        return 0;
    }
    HWND GetWindowHandle() const override { return nullptr; }
    int GetWorkspaceId() const override { return -1; }
    HMENU GetMenu() const override { return nullptr; }
    int GetViewType() const override { return m_viewType; }
    bool SetDragData(const SDragDropData&) override { return false; }
    bool Drop(DWORD, const SDragDropData&, POINT, DWORD&) override { return false; }

    std::vector<UINT> messages;

private:
    int m_viewType;
};

TEST_F(ConnectTest, AfterALoginOnlyTheTableViewsAreToldToTakeTheirTablesAgain) {
    MakeFrame();
    CFrameMessageChild table(kViewTable), book(kViewOrderBook);
    // The frame receives pointers to these two locals, so they are removed again before the test
    // returns; the frame itself lives until TearDown.
    frame->AddChildWindow(&table);
    frame->AddChildWindow(&book);
    first.state = 2;
    Changed(1, 0);
    EXPECT_TRUE(table.messages.empty()) << "only a completed login";
    // For the table views lParam alone makes the login complete, unlike the menus, which need both
    // parameters.
    Changed(0, 1);
    EXPECT_EQ(table.messages, std::vector<UINT>{kTableViewsLoggedInMessage});
    EXPECT_TRUE(book.messages.empty());
    first.state = 0;
    Changed(0, 1);
    // The count is still 1 from the login above: with the first server at 0 the same message is
    // not passed on.
    EXPECT_EQ(table.messages.size(), 1u) << "not without a login";
    frame->RemoveChildWindow(&table);
    frame->RemoveChildWindow(&book);
}

TEST_F(ConnectTest, DisconnectingThroughTheCommandIsWrittenToTheStrategyLog) {
    testing_support::TempDir folder;
    // Declared before the second frame, so the log outlives the frame that writes to it; the
    // folder in turn outlives the log.
    Win32::CLogFile log("ZUZoraz", true, folder.folder().c_str(), 0, nullptr);
    MakeFrame();
    // Set without a change message, so the command sees a connection the display does not show.
    // That is why the button image is still 1 below.
    first.state = 2;
    answer = IDNO;
    Toggle();
    EXPECT_EQ(first.state, 2) << "No keeps the connection";
    EXPECT_EQ(frame->GetConnectDisplay().connectButtonImage, 1) << "nothing was shown connected yet";
    // The strategy log can only be handed over when a frame is made, so a second frame takes over
    // the still connected server.
    frame.reset();

    SFrameServices services;
    services.servers = {&first};
    services.messageBox = [](const std::string&, const std::string&, UINT) { return IDYES; };
    services.strategyLog = [&log] { return &log; };
    CMainFrame withLog(std::move(services));
    ASSERT_TRUE(withLog.Create(RECT{0, 0, 600, 400}));
    SendMessage(withLog.m_hWnd, WM_COMMAND, MAKEWPARAM(ID_FILE_CONNECT, 0), 0);
    EXPECT_EQ(first.state, 0);
    // The entry is looked up in the file itself, under the path the log reports, and must name the
    // interface as the cause.
    EXPECT_NE(testing_support::ReadAll(log.GetPath()).find("Отключение: через интерфейс"), std::string::npos);
}

// ---- the progress window ----

using mainframe_testing::CForwardingWindows;
using mainframe_testing::CFrameParts;

TEST(ProgressWindow, FollowsTheApplicationControllersStepsWithTheFrameDisabled) {
    platform::CreateDirectories(GetConfigFolder());
    platform::CreateDirectories(GetLogFolder());
    CFrameParts parts;
    CForwardingWindows windows(parts.journal);
    CQvAdminController controller(parts, windows);
    // The program-wide pointers lead to a local controller. They are cleared after Run and before
    // the checks, so nothing is left pointing to it once the test ends.
    app::SetProgramController(&controller);
    app::AreaServices<MainFrameArea>::set = {&controller, &controller, &controller, &controller};
    std::vector<int> positions;
    bool disabledMeanwhile = false;
    bool enabledAfter = false;
    // Runs while controller.Run() is under way, when the main frame exists. It just collects
    // values, and the checks follow after the loop; had it never run, positions would be empty and
    // the test would fail.
    windows.duringLoop = [&] {
        CMainFrame& frame = *parts.mainFrame;
        controller.BeginProgress();
        controller.BeginProgress();  // a second open changes nothing
        for (int step = 1; step <= 3; ++step) {
            // The total comes first, then the step. The position is a percentage rounded down: 1
            // of 3 gives 33, 2 of 3 gives 66 and 3 of 3 gives 100.
            controller.SetProgress(3, step);
            positions.push_back(static_cast<int>(
                SendMessage(GetDlgItem(frame.GetProgressWindow(), IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0)));
        }
        // Has to be read before EndProgress, which enables the frame again.
        disabledMeanwhile = !IsWindowEnabled(frame.m_hWnd);
        controller.EndProgress();
        enabledAfter = IsWindowEnabled(frame.m_hWnd) && !frame.HasProgressWindow();
    };
    controller.Run();
    app::AreaServices<MainFrameArea>::set = {};
    app::SetProgramController(nullptr);
    EXPECT_EQ(positions, (std::vector<int>{33, 66, 100}));
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(enabledAfter);
}

// Dialog 604: a small caption with no text and no close box, 316 x 25 dialog units of "MS Shell Dlg"
// 8, the bar at 7,7 (302 x 11) with a border, centred on the frame.
TEST(ProgressWindow, IsTheSmallToolWindowOfItsTemplateCentredOnTheFrame) {
    CMainFrame frame{SFrameServices{}};
    // The frame is placed away from the screen's corner, so a window centred without regard to the
    // frame's position would miss the expected centre.
    ASSERT_TRUE(frame.Create(RECT{40, 60, 940, 660}));
    ShowWindow(frame.m_hWnd, SW_SHOW);
    // wParam 0 opens the window; wParam 1, used further down, sets the position given in lParam.
    SendMessage(frame.m_hWnd, kProgressWindowMessage, 0, 0);
    const HWND progress = frame.GetProgressWindow();
    ASSERT_TRUE(IsWindow(progress));
    EXPECT_TRUE(IsWindowVisible(progress));
    EXPECT_EQ(platform::ui::WindowText(progress), "");
    const DWORD style = static_cast<DWORD>(GetWindowLong(progress, GWL_STYLE));
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_SYSMENU) << "the user cannot close it";
    EXPECT_TRUE(GetWindowLong(progress, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    const HFONT font = platform::ui::CreateDialogFont("MS Shell Dlg", 8);
    // The units are held by value, so the font is no longer needed after this line.
    const platform::ui::BaseUnits units = platform::ui::FontBaseUnits(font);
    DeleteObject(font);
    // Dialog units depend on the font: four make one base width and eight one base height,
    // rounded. With base units of 6 by 13, for example, 316 across would be 474 pixels and 25 down
    // would be 41.
    const auto x = [&](int dlu) { return MulDiv(dlu, units.cx, 4); };
    const auto y = [&](int dlu) { return MulDiv(dlu, units.cy, 8); };

    // Gives Qt a chance to lay out and paint the window before it is grabbed.
    QApplication::processEvents();
    const std::string path = (std::filesystem::temp_directory_path() / "tessamar-progress.png").string();
    ASSERT_TRUE(platform::ui::GrabWindowToPng(progress, path.c_str()));
    const QImage grab(QString::fromStdString(path));
    EXPECT_EQ(grab.width(), x(316));
    EXPECT_EQ(grab.height(), y(25));

    const HWND bar = GetDlgItem(progress, IDC_PROGRESS_BAR);
    ASSERT_TRUE(IsWindow(bar));
    EXPECT_TRUE(GetWindowLong(bar, GWL_STYLE) & WS_BORDER);
    RECT placed{};
    GetWindowRect(bar, &placed);
    // Treats the rectangle as two points and moves both from screen to client coordinates, so the
    // bar's place is measured from the inside of the window, below its caption.
    MapWindowPoints(nullptr, progress, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, x(7));
    EXPECT_EQ(placed.top, y(7));
    EXPECT_EQ(placed.right - placed.left, x(302));
    EXPECT_EQ(placed.bottom - placed.top, y(11));
    // 250 is past the end of the range and must be held at 100.
    SendMessage(frame.m_hWnd, kProgressWindowMessage, 1, 250);
    EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 100) << "the range is 0 to 100";

    RECT owner{};
    RECT window{};
    GetWindowRect(frame.m_hWnd, &owner);
    GetWindowRect(progress, &window);
    // Compares the middles in screen coordinates; for the frame these are 490 and 360. Two pixels
    // of tolerance cover the halving of odd sizes.
    EXPECT_NEAR((window.left + window.right) / 2, (owner.left + owner.right) / 2, 2);
    EXPECT_NEAR((window.top + window.bottom) / 2, (owner.top + owner.bottom) / 2, 2);
}

}  // namespace
