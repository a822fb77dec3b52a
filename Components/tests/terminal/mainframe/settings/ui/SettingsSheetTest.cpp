/*
 * Drives the settings sheet and the extension ports dialog through window messages and checks what
 * reaches the settings object, the settings file and the sheet's callbacks. The fixture lends the
 * sheet its own settings and callbacks that append to vectors, and it replaces the message box
 * handler so that a box is recorded and answered at once instead of waiting for a user. A test
 * fills the settings, builds a sheet and gives Run a script that works inside the modal loop. The
 * script edits the controls and must end the sheet by a button. Results are checked after Run
 * returns, or within the script once Apply has stored them.
 */
#include "terminal/mainframe/settings/ui/SettingsSheet.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "terminal/app/SettingsSupport.h"
#include "common/UiDialog.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/controls/ui/PageControls.h"
#include "terminal/mainframe/settings/ui/SettingsGeneralPage.h"
#include "terminal/res/Resource.h"
#include "terminal/res/settings/Resource.h"

using testing_support::WindowText;

namespace {

// The handler is a plain function pointer and cannot carry a fixture, so the texts go to a global,
// which the fixture's constructor empties for each test.
std::vector<std::string> g_boxes;

// Returning IDOK at once answers the box as if OK had been pressed, so the code that shows it goes
// on without a nested modal loop.
int RecordBox(HWND, const char* text, const char*, UINT) {
    g_boxes.push_back(text);
    return IDOK;
}

// The values are page positions handed to SetActivePage and GetPage, so their order has to stay
// the order in which the sheet adds its own pages.
enum EPage { kServers, kAlarm, kGeneral, kWarning };

class SettingsSheetTest : public app_testing::SettingsTest {
protected:
    // Setting a handler returns the one before it, which the destructor puts back; otherwise boxes
    // of later tests would still end up in g_boxes.
    SettingsSheetTest() : m_previous(platform::SetMessageBoxHandler(&RecordBox)) {
        // The initialiser of a function-level static runs once per process, so the resources are
        // registered by the first test only. The comma operator gives the void-like call a value
        // to store.
        static const bool registered = (res::RegisterAll(), true);
        (void)registered;
        g_boxes.clear();
        // Two entries, so that tests can edit the first by index and the check for an active
        // trading system has more than one to look at.
        settings.m_servers.resize(2);
    }
    ~SettingsSheetTest() override { platform::SetMessageBoxHandler(m_previous); }

    // The defaults, 1024 pixels at 96 dpi, lie above the compact limit, so a test gets the normal
    // pages unless it asks otherwise. The struct points into the fixture and its callbacks capture
    // it, so a sheet must not outlive the test.
    SSettingsSheetServices Services(int dpi = 96, int height = 1024) {
        SSettingsSheetServices services;
        services.settings = &settings;
        services.screen = [dpi, height] { return std::pair<int, int>{dpi, height}; };
        services.stopRepeatingSound = [this](int kind) { stopped.push_back(kind); };
        services.buildMenus = [this](int mode) { menus.push_back(mode); };
        return services;
    }

    // Runs the sheet; `act` gets the sheet and must end it.
    INT_PTR Run(CSettingsSheet& sheet, const std::function<void(CSettingsSheet&)>& act) {
        // A zero timer fires only once an event loop runs, which is the one inside DoModal, so the
        // script starts with the sheet already up. The captures by reference hold because Run
        // cannot return before DoModal does. A script that leaves the sheet open blocks the test
        // here.
        QTimer::singleShot(0, [&] { act(sheet); });
        return sheet.DoModal(nullptr);
    }

    // The page's window, shown (and so made) first.
    static HWND Page(CSettingsSheet& sheet, EPage page) {
        sheet.SetActivePage(page);
        return sheet.GetPage(page)->m_hWnd;
    }

    // A selection made from code raises no CBN_SELCHANGE in Win32, so the notification is sent by
    // hand, with the control's id in the low word and the code in the high word. Without it the
    // page would not react, for instance by showing the fields of another crypto system.
    static void Select(HWND page, int combo, int index) {
        settings_ui::ComboSelect(page, combo, index);
        SendMessage(page, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(GetDlgItem(page, combo)));
    }
    // BM_CLICK acts like a user's press: the box toggles and the page gets BN_CLICKED.
    // CheckDlgButton only sets the mark. Because a click toggles, its outcome depends on the state
    // before it.
    static void Click(HWND page, int id) { SendMessage(GetDlgItem(page, id), BM_CLICK, 0, 0); }
    static std::vector<std::string> Items(HWND page, int combo) {
        std::vector<std::string> items;
        for (int i = 0; i < settings_ui::ComboCount(page, combo); ++i)
            items.push_back(settings_ui::ComboItem(page, combo, i));
        return items;
    }

    // The settings file as Python's XML library reads it: one line per element and its attributes.
    std::string Dump() {
        const auto result = Python({"dump", ConfigPath()});
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. The output is streamed so that a failed script shows its own message.
        EXPECT_EQ(result.status, 0) << result.output;
        return result.output;
    }

    // Arguments of the sheet's callbacks in the order of the calls. Tests compare the whole
    // vector, so one call too many fails as well as a missing one.
    std::vector<int> stopped;
    std::vector<int> menus;

private:
    platform::MessageBoxHandler m_previous;
};

}  // namespace

TEST_F(SettingsSheetTest, ChoosesThePageSetByTheScreensHeight) {
    // The rows put the limit at 750 pixels after scaling to 96 dpi. At 120 dpi a height of 937
    // scales to 749.6 and is compact, while 938 scales to 750.4 and is not.
    const struct {
        int dpi;
        int height;
        bool compact;
    } cases[] = {{96, 768, false}, {96, 751, false}, {96, 750, true},
                 {96, 720, true},  {120, 937, true}, {120, 938, false}};
    for (const auto& c : cases) {
        CSettingsSheet sheet(Services(c.dpi, c.height));
        EXPECT_EQ(sheet.IsCompact(), c.compact) << c.dpi << " " << c.height;
        // Fatal, because the loop below asks for four pages by index.
        ASSERT_EQ(sheet.GetPageCount(), 4);
        const UINT normal[] = {IDD_SETTINGS_SERVERS, IDD_SETTINGS_ALARM, IDD_SETTINGS_GENERAL,
                               IDD_SETTINGS_WARNING};
        const UINT compact[] = {IDD_SETTINGS_SERVERS_COMPACT, IDD_SETTINGS_ALARM_COMPACT,
                                IDD_SETTINGS_GENERAL_COMPACT, IDD_SETTINGS_WARNING_COMPACT};
        const char* titles[] = {"Соединение", "Звук", "Общие", "Предупреждения"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sheet.GetPage(i)->GetTemplateId(), c.compact ? compact[i] : normal[i]);
            EXPECT_EQ(sheet.GetPage(i)->GetTitle(), titles[i]);
        }
    }
}

TEST_F(SettingsSheetTest, AddsThePagesOfOtherPartsAfterItsOwn) {
    SSettingsSheetServices services = Services();
    // Starts as true, so that false afterwards proves both that the maker was called and that it
    // was told of the normal pages.
    bool askedCompact = true;
    services.pageMakers.push_back([&](bool compact) {
        askedCompact = compact;
        return std::make_unique<platform::ui::PropertyPage>(IDD_SETTINGS_WARNING);
    });
    // A maker may return null, which adds no page: four own pages, one from the first maker and
    // none from this one make 5.
    services.pageMakers.push_back([](bool) { return std::unique_ptr<platform::ui::PropertyPage>(); });
    // The count is checked without running the sheet, so the makers have to be called during
    // construction.
    CSettingsSheet sheet(std::move(services));
    EXPECT_EQ(sheet.GetPageCount(), 5);
    EXPECT_FALSE(askedCompact);
}

// Every page's controls to the keys of the settings and of the file, through OK.
TEST_F(SettingsSheetTest, OkStoresEveryPageIntoTheSettingsAndTheFile) {
    settings.m_servers[0].Connection.hosts = {{"main.example.net", 2900, "Основной"}};
    settings.m_servers[0].Connection.Passwd = "old";
    // On beforehand, so that the click on 1210 switches "talking" off while the click on 1203
    // switches "order" on. One pass through OK thus covers both directions.
    settings.SetWarning("talking", true);
    CSettingsSheet sheet(Services());
    const INT_PTR result = Run(sheet, [&](CSettingsSheet& s) {
        HWND servers = Page(s, kServers);
        EXPECT_EQ(Items(servers, IDC_SRV_ADDRESSES),
                  std::vector<std::string>{"main.example.net:2900 (Основной)"});
        SetDlgItemText(servers, IDC_SRV_USER, "Иванов");
        SetDlgItemText(servers, IDC_SRV_PASSWORD, "секрет-1");
        CheckDlgButton(servers, IDC_SRV_SAVE_PASSWORD, BST_CHECKED);
        Click(servers, IDC_SRV_AUTO_CONNECT);
        SetDlgItemText(servers, IDC_SRV_PERIOD, "25");
        CheckDlgButton(servers, IDC_SRV_GO_THROUGH, BST_CHECKED);
        Select(servers, IDC_PROXY_TYPE, 2);
        SetDlgItemText(servers, IDC_PROXY_ADDRESS, "proxy.local");
        SetDlgItemText(servers, IDC_PROXY_PORT, "1080");
        Click(servers, IDC_PROXY_AUTH);
        SetDlgItemText(servers, IDC_PROXY_USER, "прокси");
        SetDlgItemText(servers, IDC_PROXY_PASSWORD, "тайна-2");
        Select(servers, IDC_SEC_TYPE, 2);
        SetDlgItemText(servers, IDC_SEC_BASE, "My");
        CheckDlgButton(servers, IDC_SEC_USE_SSL, BST_CHECKED);  // not for this crypto system

        HWND alarm = Page(s, kAlarm);
        Select(alarm, 1216, 2);  // "order_execution" all the time
        Select(alarm, 1214, 1);  // "MONEY_DEMAND" once

        HWND general = Page(s, kGeneral);
        Click(general, IDC_GEN_FLIP_TO_TRAY);
        CheckDlgButton(general, IDC_GEN_JOURNAL, BST_CHECKED);
        CheckDlgButton(general, IDC_GEN_CACHING, BST_CHECKED);

        HWND warning = Page(s, kWarning);
        EXPECT_TRUE(settings_ui::IsChecked(warning, 1210));
        Click(warning, 1203);
        Click(warning, 1210);
        s.PressButton(PSBTN_OK);
    });
    ASSERT_EQ(result, IDOK);

    const SServerSettings& server = settings.m_servers[0];
    EXPECT_EQ(server.Connection.User, "Иванов");
    EXPECT_EQ(server.Connection.Passwd, "секрет-1");
    EXPECT_EQ(server.Connection.AutoConnection, 1);
    EXPECT_EQ(server.Connection.Period, 25);
    EXPECT_EQ(server.Connection.GoThroughList, 1);
    EXPECT_EQ(server.Proxy.type, 2);
    EXPECT_EQ(server.Proxy.host, "proxy.local");
    EXPECT_EQ(server.Proxy.port, 1080);
    EXPECT_EQ(server.Proxy.authenticate, 1);
    EXPECT_EQ(server.Security.Type, 2);
    EXPECT_EQ(server.Security.Base, "My");
    // The box was checked on the page, yet 0 is stored: with crypto system 2 the mark does not
    // count.
    EXPECT_EQ(server.Security.UseSSL, 0);
    EXPECT_EQ(settings.GetAlarm("order_execution").Value, 2);
    EXPECT_EQ(settings.GetAlarm("MONEY_DEMAND").Value, 1);
    EXPECT_EQ(settings.m_general.FlipToTray, 1);
    EXPECT_EQ(settings.m_general.Journal, 1);
    EXPECT_TRUE(settings.m_general.CachingEnabled);
    EXPECT_TRUE(settings.IsWarningOn("order"));
    EXPECT_FALSE(settings.IsWarningOn("talking"));
    // Exactly one rebuild of the menus for one OK.
    EXPECT_EQ(menus, std::vector<int>{6});

    // What OK wrote: well-formed, and the values under their keys, no password in clear.
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + ConfigPath() + "' 2>&1").status, 0);
    // The raw text is searched for the passwords, not the parsed dump, so a clear copy fails the
    // test under whatever key or element it stands.
    const std::string file = ReadConfig();
    for (const char* secret : {"секрет-1", "тайна-2"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;
    const std::string dump = Dump();
    // A path stands for an element that must exist, a key=value pair for an attribute. Finding
    // them as substrings leaves the order and the other contents of the file open.
    for (const char* expected : {"/QvAdmin/Warnings/order", "/QvAdmin/Alarms/order_execution", "FlipToTray=1",
                                 "User=Иванов", "Addr0=main.example.net", "Period=25", "GoThroughList=1",
                                 "Addr=proxy.local", "Port=1080", "Base=My", "CachingEnabled=1"})
        EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump;
    // A warning that is off has no element at all, rather than one with a zero value.
    EXPECT_EQ(dump.find("/QvAdmin/Warnings/talking"), std::string::npos) << dump;
}

TEST_F(SettingsSheetTest, TheAddressListIsSortedAndStoredInItsOrder) {
    settings.m_servers[0].Connection.hosts = {{"b.example", 2900, "b"}, {"a.example", 2901, "a (x)"}};
    settings.m_servers[0].Connection.LastHost = 1;
    CSettingsSheet sheet(Services());
    Run(sheet, [&](CSettingsSheet& s) {
        HWND servers = Page(s, kServers);
        EXPECT_EQ(Items(servers, IDC_SRV_ADDRESSES),
                  (std::vector<std::string>{"a.example:2901 (a (x))", "b.example:2900 (b)"}));
        EXPECT_EQ(settings_ui::ComboSelection(servers, IDC_SRV_ADDRESSES), 1);
        // Apply stores into the settings and leaves the sheet open, so the script can read the
        // result here and then go on editing the same page.
        s.PressButton(PSBTN_APPLYNOW);
        const auto& hosts = settings.m_servers[0].Connection.hosts;
        ASSERT_EQ(hosts.size(), 2u);
        EXPECT_EQ(hosts[0].Addr, "a.example");
        EXPECT_EQ(hosts[0].Desc, "a (x");  // the description ends at its first ")"
        EXPECT_EQ(hosts[1].Addr, "b.example");
        EXPECT_EQ(settings.m_servers[0].Connection.LastHost, 1);

        // Deleting every address stores an empty list.
        Click(servers, IDC_SRV_DELETE);
        Click(servers, IDC_SRV_DELETE);
        s.PressButton(PSBTN_APPLYNOW);
        EXPECT_TRUE(settings.m_servers[0].Connection.hosts.empty());
        // With no address left the stored position is 0, not the -1 that a combo without a
        // selection reports.
        EXPECT_EQ(settings.m_servers[0].Connection.LastHost, 0);
        s.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(SettingsSheetTest, AddingAnAddressAndPortAlreadyListedIsRefused) {
    settings.m_servers[0].Connection.hosts = {{"10.0.0.1", 2900, "main"}};
    CSettingsSheet sheet(Services());
    Run(sheet, [&](CSettingsSheet& s) {
        HWND servers = Page(s, kServers);
        // The address dialog takes only digits for the port; blanks around the address go.
        for (const char* port : {"2900", "2901"}) {
            // The address dialog is modal over the sheet: the timer waits for it.
            QTimer timer;
            // The click below returns only after the dialog has closed, so whatever fills the
            // dialog must be armed before it. The timer fires every 10 ms and does nothing until
            // the active window has the dialog's title. It stops before pressing OK, so that a
            // tick in a later loop cannot fill the fields again.
            QObject::connect(&timer, &QTimer::timeout, [&timer, port] {
                HWND dialog = GetActiveWindow();
                if (WindowText(dialog) != "Сервер") return;
                timer.stop();
                SetDlgItemText(dialog, 1362, " 10.0.0.1 ");
                SetDlgItemText(dialog, 1007, port);
                SetDlgItemText(dialog, 1364, "second");
                SendMessage(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            });
            timer.start(10);
            Click(servers, IDC_SRV_ADD);
        }
        EXPECT_EQ(g_boxes,
                  std::vector<std::string>{"Запись с таким же адресом и портом сервера уже существует"});
        EXPECT_EQ(Items(servers, IDC_SRV_ADDRESSES),
                  (std::vector<std::string>{"10.0.0.1:2900 (main)", "10.0.0.1:2901 (second)"}));
        s.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(SettingsSheetTest, ABadValueKeepsTheSheetOpenWithTheFocusOnItAndStoresNothing) {
    // The table below keeps the pointer from c_str(), so the string has to live as long as the
    // table.
    const std::string longName(33, 'u');
    const struct {
        int proxyType;  // -1: 0 without the automatic connection
        int control;
        const char* text;
        bool refused;
    } cases[] = {
        {0, IDC_SRV_PERIOD, "0", true},
        {0, IDC_SRV_PERIOD, "100000", true},
        {0, IDC_SRV_PERIOD, "abc", true},
        {0, IDC_SRV_PERIOD, "99999", false},
        {1, IDC_PROXY_PORT, "0", true},
        {1, IDC_PROXY_PORT, "65536", true},
        {1, IDC_PROXY_PORT, "port", true},
        {1, IDC_PROXY_PORT, "65535", false},
        // The port of a proxy that is not used is not asked for.
        {0, IDC_PROXY_PORT, "0", false},
        // Nor the period while there is no automatic connection.
        {-1, IDC_SRV_PERIOD, "0", false},
        {1, IDC_PROXY_USER, longName.c_str(), true},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh entry. An accepted row stores its automatic connection, and
        // since Click toggles, the next row's click would switch that off and its period would no
        // longer be checked.
        settings.m_servers[0] = SServerSettings{};
        settings.m_servers[0].Connection.User = "before";
        CSettingsSheet sheet(Services());
        Run(sheet, [&](CSettingsSheet& s) {
            HWND servers = Page(s, kServers);
            SetDlgItemText(servers, IDC_SRV_USER, "after");
            if (c.proxyType >= 0) Click(servers, IDC_SRV_AUTO_CONNECT);
            Select(servers, IDC_PROXY_TYPE, std::max(0, c.proxyType));
            if (c.proxyType > 0) Click(servers, IDC_PROXY_AUTH);
            SetDlgItemText(servers, c.control, c.text);
            s.PressButton(PSBTN_OK);
            // An accepted value has already ended the sheet, so there is no focus to look at and
            // nothing to cancel.
            if (!c.refused) return;
            // The focus may move only when later events are handled, so the check keeps waiting
            // instead of asking once.
            EXPECT_TRUE(testing_support::WaitUntil([&] {
                return GetFocus() == GetDlgItem(servers, c.control);
            })) << c.text;
            s.PressButton(PSBTN_CANCEL);
        });
        // The name typed before the bad value is itself valid, so "before" shows that a refusal
        // anywhere on the page stores none of its fields.
        EXPECT_EQ(settings.m_servers[0].Connection.User, c.refused ? "before" : "after")
            << c.control << " " << c.text;
    }
}

TEST_F(SettingsSheetTest, NoActiveTradingSystemIsRefusedAndLeavesTheSettingsAlone) {
    // Every entry has to be inactive, since a single active one satisfies the check.
    for (SServerSettings& server : settings.m_servers) server.Connection.Active = 0;
    settings.m_servers[0].Connection.User = "before";
    CSettingsSheet sheet(Services());
    Run(sheet, [&](CSettingsSheet& s) {
        SetDlgItemText(Page(s, kServers), IDC_SRV_USER, "after");
        // The refused OK leaves the sheet open, which is why Cancel follows to end the modal loop.
        s.PressButton(PSBTN_OK);
        s.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Хотя бы одна торговая система должна быть активна."});
    EXPECT_EQ(settings.m_servers[0].Connection.User, "before");
}

TEST_F(SettingsSheetTest, TheSecurityGroupFollowsTheCryptoSystem) {
    CSettingsSheet sheet(Services());
    Run(sheet, [&](CSettingsSheet& s) {
        HWND servers = Page(s, kServers);
        // IsWindowVisible is also false when a parent is hidden, so these checks rely on the
        // servers page being the active one, as Page left it.
        auto visible = [servers](int id) { return IsWindowVisible(GetDlgItem(servers, id)) != FALSE; };
        Select(servers, IDC_SEC_TYPE, 0);
        for (int id : {IDC_SEC_BASE, IDC_SEC_PRIVATE, IDC_SEC_PUBLIC, IDC_SEC_BROWSE_BASE, IDC_SEC_CONFIGURE})
            EXPECT_FALSE(visible(id)) << id;
        Select(servers, IDC_SEC_TYPE, 2);
        EXPECT_EQ(WindowText(GetDlgItem(servers, IDC_SEC_BASE_LABEL)), "Хранилище");
        EXPECT_EQ(WindowText(GetDlgItem(servers, IDC_SEC_PRIVATE_LABEL)), "ID cертификата пользователя");
        EXPECT_TRUE(visible(IDC_SEC_CHOOSE_PRIVATE));
        EXPECT_FALSE(visible(IDC_SEC_BROWSE_BASE));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(servers, IDC_SEC_CHOOSE_PUBLIC)));
        // Setting an edit's text from code does notify the parent with EN_CHANGE, so unlike a
        // combo it needs no message sent by hand. The field is no longer empty, and the button for
        // the public certificate becomes available.
        SetDlgItemText(servers, IDC_SEC_PRIVATE, "cert");
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(servers, IDC_SEC_CHOOSE_PUBLIC)));
        Select(servers, IDC_SEC_TYPE, 3);
        EXPECT_TRUE(visible(IDC_SEC_USE_SSL));
        // The proxy's controls show only while a proxy is used.
        Select(servers, IDC_PROXY_TYPE, 0);
        EXPECT_FALSE(visible(IDC_PROXY_ADDRESS));
        Select(servers, IDC_PROXY_TYPE, 3);
        EXPECT_TRUE(visible(IDC_PROXY_ADDRESS));
        s.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(SettingsSheetTest, LeavingAllTheTimeStopsTheEventsRepeatingSoundAtOnce) {
    settings.SetAlarm("alert_deployment", 2, "");
    settings.SetAlarm("TRANSACTIONS", 2, "");
    CSettingsSheet sheet(Services());
    Run(sheet, [&](CSettingsSheet& s) {
        HWND alarm = Page(s, kAlarm);
        EXPECT_EQ(settings_ui::ComboCount(alarm, 1214), 2);
        EXPECT_EQ(settings_ui::ComboCount(alarm, 1216), 3);
        // A mode the list does not offer shows no selection.
        EXPECT_EQ(settings_ui::ComboSelection(alarm, 1213), -1);
        // The stored mode is 2 already, so choosing 2 again leaves nothing to stop. Only the step
        // from 2 to 1 calls the callback, and it does so before OK or Apply.
        Select(alarm, 1222, 2);
        EXPECT_TRUE(stopped.empty());
        Select(alarm, 1222, 1);
        EXPECT_EQ(stopped, std::vector<int>{11});
        s.PressButton(PSBTN_CANCEL);
    });
    // Cancel drops the new mode: the sound has been stopped, but the stored value is still 2.
    EXPECT_EQ(settings.GetAlarm("alert_deployment").Value, 2);
}

TEST_F(SettingsSheetTest, TheCompactGeneralPageKeepsTheStoredReportsChoice) {
    // Both values are tried, because a page that wrote a fixed one would still pass with that one.
    for (bool stored : {true, false}) {
        settings.m_general.SendDumps = stored;
        // 700 pixels at 96 dpi lie below the limit of 750, which selects the compact pages.
        CSettingsSheet sheet(Services(96, 700));
        Run(sheet, [&](CSettingsSheet& s) {
            Page(s, kGeneral);
            s.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(settings.m_general.SendDumps, stored);
    }
}

TEST_F(SettingsSheetTest, TheExtensionPortsMustBeARangeOfPorts) {
    // Each bound must lie in 1 to 65535, and equal bounds are a range of one port. When both are
    // legal but reversed, as 9100 and 9099, the last one gets the focus.
    const struct {
        const char* first;
        const char* last;
        int focus;  // 0: taken
    } cases[] = {{"1", "65535", 0},
                 {"9000", "9000", 0},
                 {"0", "9099", IDC_PLUGINS_FIRST},
                 {"65536", "9099", IDC_PLUGINS_FIRST},
                 {"", "9099", IDC_PLUGINS_FIRST},
                 {"9090", "65536", IDC_PLUGINS_LAST},
                 {"9100", "9099", IDC_PLUGINS_LAST}};
    for (const auto& c : cases) {
        // An accepted row changes the settings, so each case starts again from 9090 to 9099, which
        // the dialog must show and a refusal must leave.
        settings.m_beginPort = 9090;
        settings.m_endPort = 9099;
        CSettingsPluginsDlg dialog(settings);
        QTimer::singleShot(0, [&] {
            // The window exists only while DoModal runs, so its handle is read in the timer's
            // function and not before.
            HWND h = dialog.m_hWnd;
            EXPECT_EQ(WindowText(GetDlgItem(h, IDC_PLUGINS_FIRST)), "9090");
            SetDlgItemText(h, IDC_PLUGINS_FIRST, c.first);
            SetDlgItemText(h, IDC_PLUGINS_LAST, c.last);
            SendMessage(GetDlgItem(h, IDOK), BM_CLICK, 0, 0);
            if (!c.focus) return;
            EXPECT_TRUE(testing_support::WaitUntil([&] { return GetFocus() == GetDlgItem(h, c.focus); }))
                << c.first << "-" << c.last;
            SendMessage(GetDlgItem(h, IDCANCEL), BM_CLICK, 0, 0);
        });
        dialog.DoModal(nullptr);
        // Only the chosen branch of the conditional is evaluated, so std::stoi never sees the
        // empty text, on which it would throw.
        EXPECT_EQ(settings.m_beginPort, c.focus ? 9090u : static_cast<UINT>(std::stoi(c.first)));
        EXPECT_EQ(settings.m_endPort, c.focus ? 9099u : static_cast<UINT>(std::stoi(c.last)));
    }
}
