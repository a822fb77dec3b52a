// The frame's status bar: its panes, the one-second refresh (alerts' blink, security, traffic) and
// the exchange clocks with the time requests they send.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/IconResources.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/mainframe/Resource.h"

namespace {

using namespace mainframe;

// A controller whose connection is two plain fields. A test writes state or encrypted, and the
// frame sees the change when it next asks through the overrides, usually on the next Tick.
class CStateServer : public app_testing::CTestServerController {
public:
    CStateServer() : CTestServerController(0, journal) {}
    app_testing::Journal journal;
    int state = 0;
    bool encrypted = false;
    int GetConnectionState() const override { return state; }
    bool IsConnectionEncrypted() const override { return encrypted; }
};

// The requests' texts with the separators written as | (FS), / (GS), ; (RS) and , (US).
std::string Readable(std::string text) {
    // The text is a by-value copy changed in place, one character for one, so its length stays:
    // \x1C 123 \x1D TESYSTIME \x1F 0 \x1C reads as "|123/TESYSTIME,0|".
    for (char& c : text)
        c = c == '\x1C' ? '|' : c == '\x1D' ? '/' : c == '\x1E' ? ';' : c == '\x1F' ? ',' : c;
    return text;
}

// The frame runs against callbacks that read and write this fixture's fields. A test sets a field,
// sends a timer tick or a command, and reads the status bar or the recorded calls.
class MainFrameStatusTest : public testing::Test {
protected:
    void SetUp() override {
        // Each icon id gets a colour of its own, so a test can tell from a pane's icon which
        // resource was loaded. They are registered before the frame exists, so it finds them
        // whenever it loads them.
        const struct {
            int id;
            QRgb colour;
        } icons[] = {{267, qRgb(0, 200, 0)},   {268, qRgb(200, 0, 200)}, {271, qRgb(250, 0, 0)},
                     {272, qRgb(250, 200, 0)}, {273, qRgb(0, 150, 0)},   {274, qRgb(150, 80, 0)}};
        for (const auto& icon : icons) mainframe_testing::RegisterIconResource(icon.id, icon.colour);
        SFrameServices services;
        // The order gives the indices used by the callbacks: 0 is server, 1 is second. pending has
        // one entry for each, so a further server needs a longer array.
        services.servers = {&server, &second};
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.alertsPending = [this](int index) { return pending[index]; };
        // Every call is recorded, including those with -1 for no server, so the order and number
        // of calls can be compared.
        services.remindAlarm = [this](int index) { reminders.push_back(index); };
        services.showAlertWindow = [this] { ++alertWindows; };
        // The state and name are written even when the result is false. The pane must therefore go
        // by the result, not by the name it got.
        services.activeConnector = [this](int& state, std::string& name) {
            state = routerState;
            name = "Свой сервер";
            return routerExists;
        };
        services.eventLog = [this] { return &log; };
        // The server index is ignored: both servers would report the same totals.
        services.trafficCounters = [this](int, unsigned& in, unsigned& out) {
            in = received;
            out = sent;
        };
        // The checks run inside the callback, so a request to the second server or for another
        // table fails whichever test caused it.
        services.sendServerRequest = [this](int index, const std::string& table, const std::string& text) {
            EXPECT_EQ(index, 0);
            EXPECT_EQ(table, "TESYSTIME");
            requests.push_back(Readable(text));
        };
        // The callbacks hold this fixture's address, so the frame must be gone before the
        // fixture's fields are.
        frame = std::make_unique<CMainFrame>(std::move(services));
        // A fatal failure here makes the test framework skip the test's body, so no test runs on a
        // frame without a window.
        ASSERT_TRUE(frame->Create(RECT{0, 0, 1000, 600}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }
    void TearDown() override {
        // The frame goes first, then the deferred deletes are run, so its widgets are freed before
        // the next test makes its own.
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sent straight to the window, not waited for: the refresh has finished when this returns, and
    // a test decides how many ticks happen.
    void Tick() { SendMessage(frame->m_hWnd, WM_TIMER, kStatusTimer, 0); }
    void Command(UINT id) { SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }
    // The rectangle starts zeroed, and a pane that takes no room gives 0, which the clock test
    // expects with every clock off.
    int PaneWidth(int id) {
        RECT r{};
        frame->GetStatusBar().GetPaneRect(id, &r);
        return r.right - r.left;
    }
    std::string Clock() { return frame->GetStatusBar().GetPaneText(ID_PANE_CLOCK); }

    CStateServer server;
    CStateServer second;
    bool pending[2] = {false, false};
    std::vector<int> reminders;
    int alertWindows = 0;
    unsigned received = 0;
    unsigned sent = 0;
    std::vector<std::string> requests;
    bool routerExists = false;
    int routerState = 0;
    CEventLogController log;
    // Declared last, so it would be destroyed before the servers and the log it points to even
    // without TearDown.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameStatusTest, SixPanesWithTheirWidthsTipsAndTheSecurityIcon) {
    platform::ui::MultiPaneStatusBar& bar = frame->GetStatusBar();
    const int ids[] = {0, ID_PANE_INFO, ID_PANE_CONNECTION, ID_PANE_ALERT, ID_PANE_SECURITY, ID_PANE_CLOCK};
    // The position in ids is the expected pane index, so this pins the order as well as the
    // presence of the panes.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(bar.GetPaneIndexById(ids[k]), k);
    EXPECT_EQ(PaneWidth(ID_PANE_INFO), 108);
    EXPECT_EQ(PaneWidth(ID_PANE_CONNECTION), 150);
    EXPECT_EQ(PaneWidth(ID_PANE_ALERT), 26);
    EXPECT_EQ(PaneWidth(ID_PANE_SECURITY), 26);
    EXPECT_EQ(PaneWidth(ID_PANE_CLOCK), 59) << "local time alone";
    EXPECT_EQ(bar.GetPaneText(ID_PANE_INFO), "");
    EXPECT_EQ(bar.GetPaneText(ID_PANE_CONNECTION), "Отключен");
    EXPECT_EQ(bar.GetPaneTipText(ID_PANE_ALERT), "Маржинальные требования отсутствуют");
    EXPECT_EQ(bar.GetPaneIcon(ID_PANE_ALERT), nullptr);

    // The secure case comes last on purpose: the colour check after the loop relies on the bar
    // still showing it.
    for (const bool secure : {false, true}) {
        server.encrypted = secure;
        Tick();
        EXPECT_EQ(bar.GetPaneTipText(ID_PANE_SECURITY),
                  secure ? "Используется защищенное соединение" : "Используется открытое соединение");
        EXPECT_NE(bar.GetPaneIcon(ID_PANE_SECURITY), nullptr);
    }
    EXPECT_EQ(mainframe_testing::IconColour(bar.GetPaneIcon(ID_PANE_SECURITY)), qRgb(0, 150, 0));
    // Going back to an open connection shows that the icon follows each refresh and does not stick
    // once secure.
    server.encrypted = false;
    Tick();
    EXPECT_EQ(mainframe_testing::IconColour(bar.GetPaneIcon(ID_PANE_SECURITY)), qRgb(150, 80, 0));
}

TEST_F(MainFrameStatusTest, TheAlertPaneBlinksWhileAlertsWaitAndLosesItsIconOnTheFirstTickWithout) {
    platform::ui::MultiPaneStatusBar& bar = frame->GetStatusBar();
    // A tick before any alert: the pane stays empty, and the reminder gets its first -1.
    Tick();
    EXPECT_EQ(bar.GetPaneIcon(ID_PANE_ALERT), nullptr);
    // Both servers wait, so the reminder must choose; it gets 1, the higher index.
    pending[0] = pending[1] = true;
    std::vector<HICON> icons;
    // Four ticks make two full blink periods. Ticks 0 and 2 must give the same icon handle, and so
    // must 1 and 3, so the two icons are reused and not loaded anew.
    for (int k = 0; k < 4; ++k) {
        Tick();
        icons.push_back(bar.GetPaneIcon(ID_PANE_ALERT));
        ASSERT_NE(icons.back(), nullptr);
    }
    EXPECT_EQ(mainframe_testing::IconColour(icons[0]), qRgb(250, 0, 0));
    EXPECT_EQ(mainframe_testing::IconColour(icons[1]), qRgb(250, 200, 0));
    EXPECT_EQ(icons[0], icons[2]);
    EXPECT_EQ(icons[1], icons[3]);
    EXPECT_EQ(bar.GetPaneTipText(ID_PANE_ALERT), "Сформированы маржинальные требования");
    pending[0] = pending[1] = false;
    // The sixth tick in all: one without alerts, four with them and this one, which gives the six
    // reminders expected below.
    Tick();
    EXPECT_EQ(bar.GetPaneIcon(ID_PANE_ALERT), nullptr);
    EXPECT_EQ(bar.GetPaneTipText(ID_PANE_ALERT), "Маржинальные требования отсутствуют");
    // The reminder hears of the last server with alerts, and of none.
    EXPECT_EQ(reminders, (std::vector<int>{-1, 1, 1, 1, 1, -1}));
}

TEST_F(MainFrameStatusTest,
       AClickOnTheAlertPaneOpensTheAlertWindowWhileAlertsWaitAndOnTheConnectionsItsSettings) {
    // Imitates the status bar's own click notice. dwItemSpec carries the pane's index and not its
    // id, hence the lookup.
    const auto click = [this](int pane) {
        NMMOUSE notice{};
        notice.hdr.hwndFrom = frame->GetStatusBar().m_hWnd;
        notice.hdr.idFrom = 0xE801;
        notice.hdr.code = NM_CLICK;
        notice.dwItemSpec = static_cast<DWORD_PTR>(frame->GetStatusBar().GetPaneIndexById(pane));
        SendMessage(frame->m_hWnd, WM_NOTIFY, notice.hdr.idFrom, reinterpret_cast<LPARAM>(&notice));
    };
    click(ID_PANE_ALERT);
    EXPECT_EQ(alertWindows, 0) << "no alert waits";
    // No Tick follows, so the click itself has to find out that an alert waits; the pane's last
    // drawn state would be out of date.
    pending[1] = true;
    click(ID_PANE_SECURITY);
    EXPECT_EQ(alertWindows, 0) << "another pane";
    click(ID_PANE_ALERT);
    EXPECT_EQ(alertWindows, 1);

    // The connection's two panes open its settings.
    QCoreApplication::processEvents();
    int settings = 0;
    // The counting handler stands in for the command's usual action, so a click adds to the count
    // and opens no dialog.
    frame->SetCommandHandler(ID_FILE_PARAMS, [&settings] { ++settings; });
    // Four clicks, of which the connection and security panes count, giving 2. An alert still
    // waits, so alertWindows staying at 1 shows that no other pane is taken for the alert pane.
    for (int pane : {ID_PANE_CONNECTION, ID_PANE_SECURITY, ID_PANE_CLOCK, ID_PANE_INFO}) click(pane);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings, 2);
    EXPECT_EQ(alertWindows, 1);
}

TEST_F(MainFrameStatusTest, TheConnectionPaneShowsTheTrafficWhileLoggedIn) {
    // 2548 / 1024 is 2.488 and 1126 / 1024 is 1.099. Rounding would give 2.5 and 1.1; the expected
    // 2.4 and 1.0 show that the tenths are cut off.
    received = 2 * 1024 + 500;
    sent = 1024 + 102;
    // Counters are already there but the server is not logged in, so the state text must win.
    Tick();
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(ID_PANE_CONNECTION), "Отключен");
    server.state = kServerLoggedIn;
    Tick();
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(ID_PANE_CONNECTION), "In: 2.4 Out:1.0");
}

TEST_F(MainFrameStatusTest, ExchangeClocksAskTheServerOnlyWhenLoggedInAndStartItOnce) {
    Command(ID_VIEW_EXCHANGE_TIME);
    EXPECT_TRUE(requests.empty()) << "nothing before the login";
    EXPECT_NE(Clock().find("МБ: --:--:-- "), std::string::npos);
    // The command toggles, so this switches the clock off again and the logged-in part starts with
    // both exchange clocks off.
    Command(ID_VIEW_EXCHANGE_TIME);

    server.state = kServerLoggedIn;
    Command(ID_VIEW_EXCHANGE_TIME);
    Command(ID_VIEW_FORTS_TIME);
    // The first command sends 123, 122 for TQBR and then 106. The second repeats 123 and asks for
    // every clock now shown, TQBR and PSFU, but sends no second 106.
    const std::vector<std::string> expected = {
        "|123/TESYSTIME,0|", "|122/TESYSTIME,0,1,OR/=;1,TQBR|", "|106/TESYSTIME|",
        "|123/TESYSTIME,0|", "|122/TESYSTIME,0,1,OR/=;1,TQBR|", "|122/TESYSTIME,0,2,OR/=;1,PSFU|",
    };
    EXPECT_EQ(requests, expected);
    requests.clear();
    // With the first clock off the other still needs the times; the stop may come only after the
    // second command, so the last request is the one checked.
    Command(ID_VIEW_EXCHANGE_TIME);
    Command(ID_VIEW_FORTS_TIME);
    EXPECT_EQ(requests.back(), "|103/TESYSTIME|") << "both off stops the server's times";
    requests.clear();
    Command(ID_VIEW_FORTS_TIME);
    EXPECT_EQ(requests.back(), "|106/TESYSTIME|") << "switched on again, it is started again";
}

TEST_F(MainFrameStatusTest, TheClockPaneWidthAndTextFollowTheClocksShown) {
    // The widths add up: local takes 59, exchange 75 and FORTS 95, so all three give 229 and the
    // two without local 170.
    const struct {
        bool local, exchange, forts;
        int width;
    } cases[] = {{true, false, false, 59}, {true, true, false, 134}, {true, true, true, 229},
                 {false, true, true, 170}, {false, false, true, 95}, {false, false, false, 0}};
    // These mirror what the frame shows at the start, local time alone. They must match it, since
    // the commands toggle and cannot set a state.
    bool local = true, exchange = false, forts = false;
    // The date comes with and without dashes; both forms must yield just the time.
    frame->OnServerTimeRow("TQBR", "20261216 10:00:01");
    frame->OnServerTimeRow("PSFU", "2026-12-16 10:00:02");
    // This row comes after the PSFU one with another time. FORTS must still read 10:00:02, so this
    // code must not feed that clock.
    frame->OnServerTimeRow("SPBFUT", "2026-12-16 11:11:11");
    EXPECT_EQ(frame->GetExchangeTime(), "10:00:01");
    EXPECT_EQ(frame->GetFortsTime(), "10:00:02");
    for (const auto& c : cases) {
        // A command is sent only where the wanted state differs, and the comma updates the mirror
        // with it. From the third case to the fourth only local is toggled.
        if (c.local != local) Command(ID_VIEW_LOCAL_TIME), local = c.local;
        if (c.exchange != exchange) Command(ID_VIEW_EXCHANGE_TIME), exchange = c.exchange;
        if (c.forts != forts) Command(ID_VIEW_FORTS_TIME), forts = c.forts;
        EXPECT_EQ(PaneWidth(ID_PANE_CLOCK), c.width) << c.local << c.exchange << c.forts;
        const std::string text = Clock();
        EXPECT_EQ(text.find("МБ: 10:00:01 ") != std::string::npos, c.exchange);
        EXPECT_EQ(text.find("FORTS: 10:00:02") != std::string::npos, c.forts);
        // Local time stands first, so its colons are at 2 and 5; the other clocks' labels do not
        // fit that pattern. The length test comes first so that an empty text is not indexed.
        EXPECT_EQ(text.size() >= 9 && text[2] == ':' && text[5] == ':', c.local) << text;
    }
}

TEST_F(MainFrameStatusTest, TheStatusBarCommandHidesAndShowsIt) {
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(IsWindowVisible(frame->GetStatusBar().m_hWnd));
    RECT client{}, mdi{};
    GetClientRect(frame->m_hWnd, &client);
    // The window rectangle is in screen coordinates, so its bottom is converted before it is
    // compared with the frame's client area.
    GetWindowRect(frame->GetMdiClient(), &mdi);
    POINT bottom{0, mdi.bottom};
    ScreenToClient(frame->m_hWnd, &bottom);
    EXPECT_EQ(bottom.y, client.bottom - kDeskStripHeight)
        << "the MDI client takes the bar's room above the desks";
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(IsWindowVisible(frame->GetStatusBar().m_hWnd));
}

TEST_F(MainFrameStatusTest, TheConnectorPaneShowsTheRunningConnectorWhileTheFirstServerIsConnected) {
    platform::ui::MultiPaneStatusBar& bar = frame->GetStatusBar();
    // Rows one and two tell the icons apart by connector state, row three keeps the name without
    // an icon. The last two have no connector or no server connection; as they follow rows with
    // text, they also prove that the pane is cleared.
    const struct {
        int serverState;
        bool router;
        int routerState;
        const char* text;
        QRgb icon;  // 0: none
    } cases[] = {
        {2, true, 2, "Свой сервер", qRgb(0, 200, 0)},
        {1, true, 1, "Свой сервер", qRgb(200, 0, 200)},
        {2, true, 0, "Свой сервер", 0},
        {2, false, 2, "", 0},
        {0, true, 2, "", 0},
    };
    for (const auto& c : cases) {
        // The second server stays at 0 throughout, so only the first one decides whether the
        // connector is shown.
        server.state = c.serverState;
        routerExists = c.router;
        routerState = c.routerState;
        Tick();
        EXPECT_EQ(bar.GetPaneText(ID_PANE_INFO), c.text) << c.serverState << c.router << c.routerState;
        const HICON icon = bar.GetPaneIcon(ID_PANE_INFO);
        // 0 can mean no icon because qRgb sets full alpha, so no colour in the table is 0. A
        // missing icon also reads as 0 and fails the comparison instead of being looked into.
        if (c.icon)
            EXPECT_EQ(icon ? mainframe_testing::IconColour(icon) : 0, c.icon) << c.routerState;
        else
            EXPECT_EQ(icon, nullptr) << c.serverState << c.router << c.routerState;
    }
}

}  // namespace
