// The working menu by the settings and the server's parameters, the user layouts, the command states
// by their predicates, the reduced mode, the main window's hot keys and the menu lookup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/HotKeysManager.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using namespace mainframe;

class CServer : public app_testing::CTestServerController {
public:
    CServer() : CTestServerController(0, journal) {}
    app_testing::Journal journal;
    // The tests use 0 for offline and 2 for logged in.
    int state = 0;
    bool IsStarted() const override { return true; }
    int GetConnectionState() const override { return state; }
};

// Allows what the test lists, on any table category.
class CRights : public ICommandAvailability {
public:
    std::set<UINT> allowed;
    std::set<std::string> tables;
    // The answer depends on the command id alone; the other two arguments are ignored.
    bool IsCommandAllowed(UINT command, int, bool) override { return allowed.count(command) > 0; }
    // No test here fills the set, so the frame is told that the market has none of the tables it
    // asks about.
    bool MarketHasTable(const std::string& table) override { return tables.count(table) > 0; }
};

class MainFrameMenusTest : public testing::Test {
protected:
    // Tests set server, rights, settings and hotKeys first and then call this. The callbacks
    // capture the fixture and read its members when they are called, so later changes to settings
    // or adapters reach a frame that already exists.
    void Make() {
        SFrameServices services;
        services.servers = {&server};
        // Answers OK at once, so no modal dialog can hold up a test.
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.currentServerIndex = [] { return 0; };
        // A setting is on when its name is in the set; there is no stored value.
        services.menus.setting = [this](const char* name) { return settings.count(name) > 0; };
        services.menus.availability = &rights;
        // A plain pointer taken at this moment: a manager created after Make would not reach the
        // frame.
        services.menus.hotKeys = hotKeys.get();
        services.menus.outsideConnectors = [this] { return adapters; };
        frame = std::make_unique<CMainFrame>(std::move(services));
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(frame->Create(RECT{0, 0, 1000, 600}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }
    // Reads the texts by position from the working menu, so the result also shows the order of the
    // items. The buffer holds 63 bytes and the closing null, and a longer text would be cut.
    std::vector<std::string> TopLevel() const {
        std::vector<std::string> texts;
        const HMENU menu = frame->GetWorkingMenu();
        for (int k = 0; k < GetMenuItemCount(menu); ++k) {
            char text[64] = {};
            GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
            texts.push_back(text);
        }
        return texts;
    }
    bool Enabled(UINT id) const { return frame->UIIsEnabled(id); }

    CServer server;
    CRights rights;
    std::set<std::string> settings;
    // Stands for outside connectors being present; the reduced-mode test turns it on so that
    // command 33642 can be enabled at first.
    bool adapters = false;
    std::unique_ptr<CHotKeysManager> hotKeys;
    // Declared last and so destroyed first, while the server, the rights and the hot keys it
    // points to still exist.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameMenusTest, TheSubmenusFollowTheSettingsAndTheServersParameters) {
    // What is left when the trade menus are disabled; the other cases add their menus between
    // these six, whose order does not change.
    const std::vector<std::string> always = {"&Файл", "Инструменты", "Параметры торговли",
                                             "Вид",   "&Окна",       "&Помощь"};
    // The quotes menu needs QV_TESSAMAR to be present and not "1": it is missing with no
    // parameter, there with "0" and gone again with "1".
    const struct {
        const char* name;
        std::set<std::string> settings;
        std::map<std::string, std::string> parameters;
        std::vector<std::string> expected;
    } cases[] = {
        {"plain",
         {},
         {},
         {"&Файл", "Торговля", "Неторговые операции", "Инструменты", "Параметры торговли", "Вид", "&Окна",
          "&Помощь"}},
        {"quotes",
         {},
         {{"QV_TESSAMAR", "0"}},
         {"&Файл", "Котировки и новости", "Торговля", "Неторговые операции", "Инструменты",
          "Параметры торговли", "Вид", "&Окна", "&Помощь"}},
        {"reduced program",
         {},
         {{"QV_TESSAMAR", "1"}},
         {"&Файл", "Торговля", "Неторговые операции", "Инструменты", "Параметры торговли", "Вид", "&Окна",
          "&Помощь"}},
        {"administrator and strategies",
         {"AdminView", "EnableOperatingStrategyMenu"},
         {},
         {"&Файл", "Стратегии управления", "Пользователи", "Торговля", "Неторговые операции", "Инструменты",
          "Параметры торговли", "Вид", "&Окна", "&Помощь"}},
        {"no trade menus", {"DisableTradeMenu"}, {}, always},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings = c.settings;
        server.parameters = c.parameters;
        Make();
        EXPECT_EQ(TopLevel(), c.expected);
        // The command bar carries one button a top-level item.
        EXPECT_EQ(SendMessage(frame->GetCommandBar(), TB_BUTTONCOUNT, 0, 0),
                  static_cast<LRESULT>(c.expected.size()));
        // The old frame goes before the next case changes the settings and the parameters it
        // reads.
        frame.reset();
    }
}

TEST_F(MainFrameMenusTest, TheReducedModeStripsItsCommandsAndKeepsThemDisabled) {
    server.state = 2;
    server.ready = true;
    server.currentMarket = "EQBR";
    // All three are allowed throughout, so a command that turns disabled below does so because of
    // the mode and not because of the rights.
    rights.allowed = {32903, 32951, 33642};
    adapters = true;
    Make();
    frame->OnIdle();
    // The starting point: without it the disabled states below could have had another cause.
    EXPECT_TRUE(Enabled(32903));
    EXPECT_TRUE(Enabled(33642));
    server.parameters["QV_BEST"] = "1";
    // Tells the frame that the parameters have changed; the idle pass after it brings the command
    // states up to date.
    SendMessage(frame->m_hWnd, kServerParametersMessage, 0, 0);
    frame->OnIdle();
    const int trading = FindMenuItemByText(frame->GetWorkingMenu(), "Торговля");
    ASSERT_GE(trading, 0);
    // GetMenuState gives -1 for an item that is not in the menu, so 32903 has been removed and not
    // merely greyed. 32958 is still there.
    EXPECT_EQ(GetMenuState(frame->GetWorkingMenu(), 32903, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(GetMenuState(frame->GetWorkingMenu(), 32958, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_FALSE(Enabled(32903));
    EXPECT_TRUE(Enabled(32951));
    // Disabled although the connectors are still present and the command is still allowed.
    EXPECT_FALSE(Enabled(33642));
    // Only the exact "1" switches it on.
    for (const char* value : {"0", "01", "1 ", "true"}) {
        // No message is sent here: the idle pass reads the parameter again and enables the command
        // by itself.
        server.parameters["QV_BEST"] = value;
        frame->OnIdle();
        EXPECT_TRUE(Enabled(32903)) << value;
    }
}

TEST_F(MainFrameMenusTest, CommandStatesFollowTheirPredicates) {
    // The same rights serve all cases, so the differences come from the connection, the market and
    // the parameters. For example, 32993 is allowed but disabled offline, and 32953 is allowed but
    // disabled when QV_BEST is "1".
    rights.allowed = {32993, 32958, 32953, 32903};
    // Each case lists just the commands it is about. 32903 shows the part the market plays: it is
    // enabled on EQBR and disabled on CETS, with the same state and rights.
    const struct {
        const char* name;
        int state;
        bool ready;
        std::string market;
        std::map<std::string, std::string> parameters;
        std::map<UINT, bool> expected;
    } cases[] = {
        {"offline: restricted, nothing allowed",
         0,
         false,
         "",
         {},
         {{32993, false}, {33107, false}, {33079, false}, {33373, false}, {33441, true}, {32969, false}}},
        {"logged in and loaded",
         2,
         true,
         "EQBR",
         {{"QV_TESSAMAR", "0"}},
         {{32993, true},
          {33014, true},
          {33107, true},
          {33079, true},
          {33373, true},
          {32958, true},
          {32952, true},
          {32959, false},
          {32903, true},
          {32969, false},
          {33098, false}}},
        {"the reduced program",
         2,
         true,
         "EQBR",
         {{"QV_TESSAMAR", "1"}},
         {{32993, false}, {33107, false}, {33016, false}, {33109, false}, {32958, true}}},
        {"best: no stop orders",
         2,
         true,
         "EQBR",
         {{"QV_BEST", "1"}},
         {{32952, false}, {32953, false}, {32958, true}}},
        {"CETS portfolio on an old server", 2, true, "CETS", {}, {{32903, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.state = c.state;
        server.ready = c.ready;
        server.currentMarket = c.market;
        server.parameters = c.parameters;
        Make();
        // The states are worked out in the idle pass, so they are read after it.
        frame->OnIdle();
        for (const auto& [id, enabled] : c.expected) EXPECT_EQ(Enabled(id), enabled) << id;
        frame.reset();
    }
}

TEST_F(MainFrameMenusTest, TheLayoutsShowTheBarsOfTheUser) {
    server.state = 2;
    Make();
    EXPECT_FALSE(frame->IsBandVisible(kAdminToolBar));
    EXPECT_TRUE(frame->IsBandVisible(kOrdersToolBar));
    // The trader's layout keeps the panes shown and hides them; the administrator's gives them back.
    ShowWindow(frame->GetDockingPane(kEventsPane), SW_SHOW);
    // The administrator setting is not yet there, so this call applies the trader's layout.
    frame->ApplyUserLayout(true);
    EXPECT_FALSE(frame->IsPaneVisible(kEventsPane));
    settings = {"AdminView"};
    frame->ApplyUserLayout(true);
    for (EToolBar bar : {kMainToolBar, kOrdersToolBar, kOwnTablesToolBar, kAdminToolBar, kClientsToolBar,
                         kDeleteCancelToolBar, kChartsToolBar})
        EXPECT_TRUE(frame->IsBandVisible(bar)) << bar;
    EXPECT_TRUE(frame->IsPaneVisible(kEventsPane));
    // This pane was not on show when the trader's layout hid the panes, so there is nothing to
    // give back.
    EXPECT_FALSE(frame->IsPaneVisible(kFilesPane));
    // The reduced program keeps the main bar only, and its bar commands off.
    server.parameters["QV_TESSAMAR"] = "1";
    // AdminView is still set here, yet the administrator's bar goes too: the reduced program
    // outweighs the setting.
    frame->ApplyUserLayout(false);
    EXPECT_TRUE(frame->IsBandVisible(kMainToolBar));
    for (EToolBar bar : {kOrdersToolBar, kOwnTablesToolBar, kAdminToolBar, kChartsToolBar})
        EXPECT_FALSE(frame->IsBandVisible(bar)) << bar;
    EXPECT_FALSE(Enabled(33271));
    EXPECT_FALSE(Enabled(33103));
}

// F9 reaches the frame from the main window's table; Ctrl+C is a table view's key and goes on.
TEST_F(MainFrameMenusTest, AMainWindowKeyIsTheFramesAndAViewsKeyGoesOn) {
    testing_support::TempDir dir;
    // Has to exist before Make, which hands the frame a plain pointer to it. The path names a file
    // that does not exist yet, so the default keys are used and written out.
    hotKeys =
        std::make_unique<CHotKeysManager>(nullptr, CHotKeys::SReports{}, nullptr, dir.file("hotkeys.xml"));
    Make();
    int settingsOpened = 0;
    frame->SetCommandHandler(33018, [&] { ++settingsOpened; });
    EXPECT_EQ(hotKeys->GetTable(1) != nullptr, true);
    // 0x78 is the virtual key code of F9.
    MSG f9{frame->m_hWnd, WM_KEYDOWN, 0x78, 1, 0, {}};
    EXPECT_TRUE(frame->PreTranslateMessage(&f9));
    EXPECT_EQ(settingsOpened, 1);
    MSG copy{frame->m_hWnd, WM_KEYDOWN, 'C', 1, 0, {}};
    EXPECT_FALSE(frame->PreTranslateMessage(&copy));
    // The file came with the first start.
    EXPECT_FALSE(testing_support::ReadAll(dir.file("hotkeys.xml")).empty());
    // A table view's own handler gets the table of its kind.
    struct CView : IKeyHookHandler {
        HACCEL table = nullptr;
        void SetHotKeyTable(HACCEL t) override { table = t; }
        // The group number picks the table: AddHandler hands this view the table of group 7 at
        // once.
        int GetHotKeyGroup() const override { return 7; }
    } view;
    hotKeys->AddHandler(&view);
    EXPECT_EQ(view.table, hotKeys->GetTable(7));
    HotKeyAssignments none;
    // Fetches the complete set of groups and actions, so that the loop can clear the key of each
    // one and SetHotKeys gets no partial set.
    hotKeys->GetHotKeys(none);
    for (auto& [group, actions] : none)
        for (auto& [action, key] : actions) key.key = 0;
    hotKeys->SetHotKeys(none);
    // A group without keys has no table; the registered view is told so with null, and the frame
    // lets F9 pass.
    EXPECT_EQ(view.table, nullptr);
    EXPECT_FALSE(frame->PreTranslateMessage(&f9));
    // The view is local while the manager belongs to the fixture, so it is taken off the list
    // before it goes out of scope.
    hotKeys->RemoveHandler(&view);
}

// A click on the command bar's button opens that menu's pop-up with the frame's states on its items.
TEST_F(MainFrameMenusTest, TheCommandBarOpensThePopupWithTheStates) {
    Make();
    std::vector<std::pair<std::string, bool>> items;
    QTimer timer;
    // The click below does not return while the pop-up is open, so the timer reads the items from
    // inside that wait and then closes the pop-up.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        // Not open yet: the timer tries again after 20 milliseconds.
        if (!popup) return;
        timer.stop();
        for (QAction* action : popup->actions())
            if (!action->isSeparator()) items.emplace_back(platform::gdi::FromQString(action->text()), action->isEnabled());
        // Closing the pop-up is what lets the SendMessage below return.
        popup->close();
    });
    timer.start(20);
    SendMessage(frame->m_hWnd, WM_COMMAND, kCommandBarFirstButton, 0);
    // Guards the indexing below and shows that the timer did find a pop-up.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[0], (std::pair<std::string, bool>{"Подключиться", true}));
    // Offline: no password to change.
    EXPECT_EQ(items[1], (std::pair<std::string, bool>{"Изменить пароль…", false}));
}

TEST(FindMenuItemByText, ComparesWholeTextsUpTo49Characters) {
    const HMENU menu = CreatePopupMenu();
    const std::string longText(60, 'x');
    AppendMenu(menu, MF_STRING, 1, "Торговля");
    // The separator takes up position 1, which puts the long text at position 3.
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, 2, "Торговля");
    AppendMenu(menu, MF_STRING, 3, longText.c_str());
    // Of two equal texts the first position wins, 0 and not 2.
    EXPECT_EQ(FindMenuItemByText(menu, "Торговля"), 0);
    EXPECT_EQ(FindMenuItemByText(menu, "Торг"), -1);
    // Only the first 49 characters of an item are compared, so the full text of 60 finds nothing
    // while its first 49 characters find the item.
    EXPECT_EQ(FindMenuItemByText(menu, longText), -1);
    EXPECT_EQ(FindMenuItemByText(menu, std::string(49, 'x')), 3);
    EXPECT_EQ(FindMenuItemByText(nullptr, "Торговля"), -1);
    DestroyMenu(menu);
}

}  // namespace
