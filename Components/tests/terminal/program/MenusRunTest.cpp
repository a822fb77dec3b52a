// The menus and hot keys in the running program: the menu bar the demo server's parameters give, the
// settings sheet by F9 and by its menu item, the hot-key dialog from the File menu writing
// hotkeys.xml, and the reduced program of a server that asks for it; Alt with a menu's key letter
// opens that menu; the hot-key dialog grows its tree and stops at its first size.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSizeGrip>
#include <QToolBar>
#include <QToolButton>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/PropertySheet.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/MainFrameMenus.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

std::vector<std::string> MenuBarTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[64] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

// The texts of every item of the menu and its pop-ups that a blank begins or ends, or that has two
// blanks in a row, before its accelerator text.
void CollectLooseTexts(HMENU menu, std::vector<std::string>& loose) {
    for (int k = 0; k < GetMenuItemCount(menu); ++k) {
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(k), text, sizeof text, MF_BYPOSITION);
        std::string label = text;
        label = label.substr(0, label.find('\t'));
        if (!label.empty() &&
            (label.front() == ' ' || label.back() == ' ' || label.find("  ") != std::string::npos))
            loose.push_back("\"" + label + "\"");
        if (const HMENU sub = GetSubMenu(menu, k)) CollectLooseTexts(sub, loose);
    }
}

// The command of the item with that text in the top-level menu of that text.
UINT FileMenuCommand(HMENU menu, const std::string& top, const std::string& item) {
    const int position = mainframe::FindMenuItemByText(menu, top);
    const HMENU sub = position >= 0 ? GetSubMenu(menu, position) : nullptr;
    const int at = sub ? mainframe::FindMenuItemByText(sub, item) : -1;
    return at >= 0 ? GetMenuItemID(sub, at) : 0;
}

// Closes the first window of that caption that becomes active (with `act` run on it first).
struct SModalCloser {
    SModalCloser(std::string windowCaption, std::function<void(HWND)> onActive)
        : caption(std::move(windowCaption)), act(std::move(onActive)) {}
    std::string caption;
    std::function<void(HWND)> act;
    bool seen = false;
    QTimer timer;
    void Start() {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            const HWND window = GetActiveWindow();
            if (seen || !window || Caption(window) != caption) return;
            seen = true;
            timer.stop();
            act(window);
        });
        timer.start(20);
    }
};

}  // namespace

TEST(MenusRun, TheMenuBarF9AndTheFileMenuReachTheFrame) {
    CDemoRun run;
    std::vector<std::string> menus;
    LRESULT buttons = 0;
    bool f9Opened = false, itemOpened = false;
    UINT settingsItem = 0, hotKeysItem = 0;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.Pump(300ms);
        mainframe::CMainFrame& frame = *program.GetFrame();
        menus = MenuBarTexts(frame.GetWorkingMenu());
        buttons = SendMessage(frame.GetCommandBar(), TB_BUTTONCOUNT, 0, 0);
        std::vector<std::string> loose;
        CollectLooseTexts(frame.GetWorkingMenu(), loose);
        EXPECT_TRUE(loose.empty()) << testing::PrintToString(loose);
        settingsItem = FileMenuCommand(frame.GetWorkingMenu(), "&Файл", "Настройки…");
        hotKeysItem = FileMenuCommand(frame.GetWorkingMenu(), "&Файл", "Настроить клавиши...");
        // F9 as the keyboard gives it, through the loop's filters.
        {
            SModalCloser sheet{"Настройки",
                               [](HWND window) { SendMessage(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }};
            sheet.Start();
            PostMessage(frame.m_hWnd, WM_KEYDOWN, 0x78, 1);
            program.PumpUntil([&] { return sheet.seen; }, 20s);
            f9Opened = sheet.seen;
        }
        {
            SModalCloser sheet{"Настройки",
                               [](HWND window) { SendMessage(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }};
            sheet.Start();
            program_test::ChooseCommandLater(program, settingsItem);
            program.PumpUntil([&] { return sheet.seen; }, 20s);
            itemOpened = sheet.seen;
        }
        program.Pump(200ms);
        // "Настроить клавиши...": F9 taken off the settings, OK writes the file.
        remove(GetHotKeysFilePath().c_str());
        SModalCloser dialog{"Настройки клавиш", [](HWND window) { program_test::ClickButton(window, IDOK); }};
        dialog.Start();
        program_test::ChooseCommandLater(program, hotKeysItem);
        program.PumpUntil([&] { return dialog.seen; }, 20s);
        program.Pump(200ms);
        EXPECT_TRUE(dialog.seen);
    });
    const std::vector<std::string> expected = {
        "&Файл",       "Котировки и новости", "Торговля", "Неторговые операции",
        "Инструменты", "Параметры торговли",  "Вид",      "&Окна",
        "&Помощь"};
    EXPECT_EQ(menus, expected);
    EXPECT_EQ(buttons, static_cast<LRESULT>(expected.size()));
    EXPECT_EQ(settingsItem, 33018u);
    EXPECT_EQ(hotKeysItem, 33440u);
    EXPECT_TRUE(f9Opened);
    EXPECT_TRUE(itemOpened);
    const std::string file = testing_support::ReadAll(GetHotKeysFilePath());
    EXPECT_NE(file.find("<action name=\"ID_FILE_PARAMS\" >\n   <key key_value=\"120\" mod_value=\"1\" />"),
              std::string::npos)
        << file.substr(0, 400);
}

TEST(MenusRun, AServerThatAsksForTheReducedProgramGetsIt) {
    CDemoRun run({"--catalog", program_test::Scenario("demo-catalog.xml"), "--data",
                  program_test::Scenario("demo-market.txt"), "--scenario",
                  program_test::Scenario("restricted-session.txt"), "--rate", "20"});
    std::vector<std::string> menus;
    bool portfolio = true, quotes = true, ordersBar = true, mainBar = false, connectKey = false;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        program.Pump(300ms);
        mainframe::CMainFrame& frame = *program.GetFrame();
        frame.OnIdle();
        menus = MenuBarTexts(frame.GetWorkingMenu());
        portfolio = GetMenuState(frame.GetWorkingMenu(), 32903, MF_BYCOMMAND) != static_cast<UINT>(-1);
        quotes = frame.UIIsEnabled(32993);
        ordersBar = frame.IsBandVisible(mainframe::kOrdersToolBar);
        mainBar = frame.IsBandVisible(mainframe::kMainToolBar);
        // F10 is a File key and stays; F2 (a new order) is gone.
        MSG f10{frame.m_hWnd, WM_KEYDOWN, 0x79, 1, 0, {}};
        MSG f2{frame.m_hWnd, WM_KEYDOWN, 0x71, 1, 0, {}};
        connectKey = frame.PreTranslateMessage(&f10) && !frame.PreTranslateMessage(&f2);
    });
    EXPECT_EQ(std::find(menus.begin(), menus.end(), "Котировки и новости"), menus.end());
    EXPECT_FALSE(portfolio);
    EXPECT_FALSE(quotes);
    EXPECT_FALSE(ordersBar);
    EXPECT_TRUE(mainBar);
    EXPECT_TRUE(connectKey);
}

namespace {

// The texts of the first pop-up that opens after `press`, which it closes (kept as a picture when named).
std::vector<std::string> PopupAfter(const std::function<void()>& press, const std::string& grab = {}) {
    std::vector<std::string> items;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) return;
        timer.stop();
        for (QAction* action : popup->actions())
            if (!action->isSeparator()) items.push_back(platform::gdi::FromQString(action->text()));
        if (!grab.empty()) program_test::Grab(popup, grab);
        popup->close();
    });
    timer.start(20);
    press();
    // Waits for events (the timer's at least), so a pop-up opened late on a busy machine is still seen.
    const QDeadlineTimer deadline(5000);
    while (timer.isActive() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return items;
}

// Alt with a letter, as the keyboard gives it to a window's widget: the letter's text with Alt down.
void AltLetter(QWidget* widget, const char* letter) {
    const QString text = platform::gdi::ToQString(letter);
    QKeyEvent press(QEvent::KeyPress, text.at(0).toUpper().unicode(), Qt::AltModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, text.at(0).toUpper().unicode(), Qt::AltModifier, text);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

TEST(MenusRun, AltWithAMenusKeyLetterOpensThatMenuFromAView) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 1), nullptr);
        QWidget* view = platform::ui::WidgetOf(frame.GetActiveChild());
        ASSERT_NE(view, nullptr);

        // "&Окна" opens on Alt+о and on Alt+О; "&Файл" on Alt+ф.
        const std::vector<std::string> windows =
            PopupAfter([&] { AltLetter(view, "о"); }, "alt-windows-menu");
        ASSERT_FALSE(windows.empty());
        const HMENU menu = frame.GetWorkingMenu();
        const HMENU windowsMenu = GetSubMenu(menu, mainframe::FindMenuItemByText(menu, "&Окна"));
        char first[64] = {};
        GetMenuString(windowsMenu, 0, first, sizeof first, MF_BYPOSITION);
        EXPECT_EQ(windows.front(), first);
        EXPECT_EQ(PopupAfter([&] { AltLetter(view, "О"); }), windows);
        const std::vector<std::string> file = PopupAfter([&] { AltLetter(view, "ф"); });
        ASSERT_FALSE(file.empty());
        EXPECT_NE(std::find(file.begin(), file.end(), "Настройки…"), file.end());
        // A letter no menu has opens nothing.
        EXPECT_TRUE(PopupAfter([&] { AltLetter(view, "ж"); }).empty());
        // With the Latin layout on, the same keys: "a" is the key of "ф", "j" of "о", "g" of "п".
        EXPECT_EQ(PopupAfter([&] { AltLetter(view, "a"); }), file);
        EXPECT_EQ(PopupAfter([&] { AltLetter(view, "J"); }), windows);
        const HMENU help = GetSubMenu(menu, mainframe::FindMenuItemByText(menu, "&Помощь"));
        const std::vector<std::string> helpItems = PopupAfter([&] { AltLetter(view, "g"); });
        ASSERT_FALSE(helpItems.empty());
        char about[64] = {};
        GetMenuString(help, static_cast<UINT>(GetMenuItemCount(help) - 1), about, sizeof about,
                      MF_BYPOSITION);
        EXPECT_EQ(helpItems.back(), about);
        EXPECT_TRUE(PopupAfter([&] { AltLetter(view, ";"); }).empty()) << "the key of \"ж\" opens nothing";
        // The menu bar shows the key letters underlined.
        auto* bar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(frame.GetCommandBar()));
        ASSERT_NE(bar, nullptr);
        std::vector<std::string> shown;
        for (QAction* action : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                shown.push_back(platform::gdi::FromQString(button->text()));
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.front(), "&Файл");
        EXPECT_EQ(shown.back(), "&Помощь");
        program_test::Grab(bar, "menu-bar");
    });
}

TEST(MenusRun, TheHotKeyDialogGrowsItsTreeAndStopsAtItsFirstSize) {
    CDemoRun run;
    SIZE first{}, shrunk{}, grown{}, grownTree{};
    RECT tree{};
    bool grip = false;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const UINT item = FileMenuCommand(frame.GetWorkingMenu(), "&Файл", "Настроить клавиши...");
        SModalCloser dialog{"Настройки клавиш", [&](HWND window) {
                                const auto client = [window] {
                                    RECT r{};
                                    GetClientRect(window, &r);
                                    return SIZE{r.right, r.bottom};
                                };
                                const HWND list = GetDlgItem(window, 1450);
                                first = client();
                                GetWindowRect(list, &tree);
                                RECT outer{};
                                GetWindowRect(window, &outer);
                                MoveWindow(window, outer.left, outer.top, 100, 80, TRUE);
                                shrunk = client();
                                MoveWindow(window, outer.left, outer.top, outer.right - outer.left + 120,
                                           outer.bottom - outer.top + 60, TRUE);
                                grown = client();
                                program_test::Grab(platform::ui::WidgetOf(window), "hotkeys-dialog-grown");
                                RECT after{};
                                GetWindowRect(list, &after);
                                grownTree = {(after.right - after.left) - (tree.right - tree.left),
                                             (after.bottom - after.top) - (tree.bottom - tree.top)};
                                grip = platform::ui::WidgetOf(window)->findChild<QSizeGrip*>() != nullptr;
                                program_test::ClickButton(window, IDCANCEL);
                            }};
        dialog.Start();
        program_test::ChooseCommandLater(program, item);
        program.PumpUntil([&] { return dialog.seen; }, 20s);
        program.Pump(200ms);
        ASSERT_TRUE(dialog.seen);
    });
    EXPECT_EQ(shrunk.cx, first.cx);
    EXPECT_EQ(shrunk.cy, first.cy);
    EXPECT_EQ(grownTree.cx, grown.cx - first.cx) << "the tree takes all the width the dialog gains";
    EXPECT_EQ(grownTree.cy, grown.cy - first.cy);
    EXPECT_GT(grownTree.cx, 100);
    EXPECT_TRUE(grip);
}

// F1, as the keyboard gives it, opens the user manual: the one beside the program when it is there.
TEST(MenusRun, F1OpensTheUserManual) {
    CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const std::string manual = GetManualPdfPath();
        testing_support::WriteAll(manual, "%PDF-1.4\n");
        ui_input::Key(Qt::Key_F1);
        program.Pump(300ms);
        remove(manual.c_str());
    });
    EXPECT_EQ(opened, std::vector<std::string>{GetManualPdfPath()});
}

// The demo's server has no deviation limits and no outside markets' instruments or counterparties:
// their commands are greyed; the currency rates it has open with their columns.
TEST(MenusRun, CommandsOfTablesTheServerLacksAreGreyedAndTheRatesShowTheirColumns) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const std::string deviations = "Задание отклонения выставляемых заявок от текущих цен";
        std::string why;
        EXPECT_FALSE(program_test::ChooseFromMenuBar(program, "Параметры торговли", {deviations}, &why));
        EXPECT_EQ(why, "greyed: " + deviations);
        for (const char* item : {"Торгуемые инструменты", "Контрагенты"}) {
            EXPECT_FALSE(program_test::ChooseFromMenuBar(program, "Параметры торговли",
                                                         {"Настройки внебиржевых рынков", item}, &why));
            EXPECT_EQ(why, std::string("greyed: ") + item);
        }
        ASSERT_TRUE(program_test::ChooseFromMenuBar(program, "Параметры торговли",
                                                    {"Настройки внебиржевых рынков", "Курсы валют"}, &why))
            << why;
        CTableView* rates = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                rates = program_test::FindTableView(*program.GetFrame(), "CURRENCY_RATE_TO_RUR");
                if (rates) program_test::Paint(rates->GetList());
                return rates && SendMessage(rates->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
            },
            20s));
        const HWND header = reinterpret_cast<HWND>(SendMessage(rates->GetList(), LVM_GETHEADER, 0, 0));
        EXPECT_GE(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3) << "№, the currency and its rate";
    });
}
