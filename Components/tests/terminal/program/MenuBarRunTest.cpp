// The menu bar and the row menus from the user's first input on: the first click on a fresh program's
// menu bar opens its menu, and a right click on a row right after a dialog closed opens the row's
// menu; F10 or Alt alone take the keyboard to the menu bar, whose arrows walk it and whose Down opens
// the menu; Shift+F10 and the menu key open a row's menu at the selected row, wherever the pointer is.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "platform/ui/frame/ToolBar.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;
using namespace std::chrono_literals;

// The button of the menu bar that has the keyboard, null for none.
QToolButton* FocusedMenuBarButton(program::CProgram& program) {
    auto* bar = qobject_cast<QToolBar*>(platform::ui::WidgetOf(program.GetFrame()->GetCommandBar()));
    auto* focused = qobject_cast<QToolButton*>(QApplication::focusWidget());
    return bar && focused && focused->parentWidget() == bar ? focused : nullptr;
}

std::string ButtonText(const QToolButton* button) {
    return button && button->defaultAction() ? ui_input::MenuItemText(button->defaultAction()) : "";
}

// The stops' list of the demo, its rows in.
CTableView* OpenStopsList(program::CProgram& program) {
    std::string why;
    EXPECT_TRUE(ChooseFromMenuBar(program, "Торговля", {"Список стоп-лоссов/алертов"}, &why)) << why;
    CTableView* view = nullptr;
    program.PumpUntil(
        [&] {
            view = FindTableView(*program.GetFrame(), "STOPLOSS_TQ");
            return view && RowOfKey(*view, 401) >= 0;
        },
        20s);
    return view && RowOfKey(*view, 401) >= 0 ? view : nullptr;
}

// The items of the menu that `act` opens, the menu closed again; empty when none opened.
std::vector<std::string> MenuOpenedBy(program::CProgram& program, const std::function<void()>& act) {
    ui_input::CMenuChoice look({});
    act();
    program.PumpUntil([&] { return look.Opened(); }, 5s);
    return look.Shown().empty() ? std::vector<std::string>{} : look.Shown().front();
}

bool ShowsItem(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// The list of the share board's quotes, opened once the program has loaded and its notices are
// dismissed; null when it did not come.
HWND LoadedQuotesList(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s) ||
        !DismissNotices(program))
        return nullptr;
    CTableView* quotes = OpenBoardQuotes(program, "TQBR");
    return quotes ? quotes->GetList() : nullptr;
}

// What the user meets on a greyed item of the menu that has just opened: whether the pointer over it
// highlights it, whether Up and then Down come back onto it (the arrows skip no greyed item), and
// whether a click on it leaves the menu open; `told` is read as the pointer rests on it.
struct SGreyedItem {
    bool found = false;
    bool greyed = false;
    bool pointed = false;
    bool walked = false;
    bool stayedOpen = false;
};

SGreyedItem TryGreyedItem(QMenu& menu, const std::string& text, const std::function<void()>& told) {
    SGreyedItem tried;
    QAction* item = nullptr;
    for (QAction* action : menu.actions())
        if (!action->isSeparator() && ui_input::MenuItemText(action) == text) item = action;
    if (!item) return tried;
    tried.found = true;
    tried.greyed = !item->isEnabled();
    QWindow* popup = menu.windowHandle();
    const QPoint at = menu.actionGeometry(item).center();
    ui_input::input_detail::PointerTo(popup->mapToGlobal(at));
    QTest::mouseMove(popup, at);
    tried.pointed = menu.activeAction() == item;
    told();
    QTest::keyClick(popup, Qt::Key_Up);
    QTest::keyClick(popup, Qt::Key_Down);
    tried.walked = menu.activeAction() == item;
    QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    tried.stayedOpen = menu.isVisible();
    return tried;
}

}  // namespace

// A greyed command of the main menu is highlighted by the pointer and by the arrows as the others
// are, and the status bar shows its prompt followed by why it is greyed; a click on it does nothing.
TEST(MenuBarRun, AGreyedCommandIsHighlightedAndTheStatusBarSaysWhyItIsGreyed) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(DismissNotices(program));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const struct {
            UINT command;
            const char* why;
        } cases[] = {
            {57607, "нет окна, к которому она относится"},       // printing, no window open
            {32986, "на текущем рынке нет такой операции"},      // the currency order, off FEV
            {33082, "сервер не дал для нее таблицы или права"},  // the operations report
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.command);
            const std::vector<std::string> path = MenuPathOf(frame.GetWorkingMenu(), c.command);
            ASSERT_EQ(path.size(), 2u) << testing::PrintToString(path);
            QToolButton* button = WaitForMenuBarButton(program, path[0]);
            ASSERT_NE(button, nullptr);
            SGreyedItem tried;
            std::string status;
            ui_input::CMenuChoice look({}, [&](QMenu& menu) {
                tried = TryGreyedItem(menu, path[1], [&] {
                    status = frame.GetStatusBar().GetPaneText(platform::ui::ID_DEFAULT_PANE);
                });
            });
            ui_input::Click(ui_input::Spot(button, button->rect().center()));
            ASSERT_TRUE(program.PumpUntil([&] { return look.Opened(); }, 5s));
            ASSERT_TRUE(tried.found);
            EXPECT_TRUE(tried.greyed);
            EXPECT_TRUE(tried.pointed) << "the pointer highlights it";
            EXPECT_TRUE(tried.walked) << "the arrows stop on it";
            EXPECT_TRUE(tried.stayedOpen) << "a click on it chooses nothing";
            const std::string told = std::string("Команда недоступна: ") + c.why + ".";
            ASSERT_GE(status.size(), told.size()) << status;
            EXPECT_EQ(status.substr(status.size() - told.size()), told) << status;
            std::string prompt = platform::ui::LoadStringText(c.command);
            prompt = prompt.substr(0, prompt.find('\n'));
            EXPECT_EQ(status.compare(0, prompt.size(), prompt), 0) << "the prompt first: " << status;
            program.PumpUntil([] { return !QApplication::activePopupWidget(); }, 2s);
        }
        EXPECT_EQ(frame.GetActiveChild(), nullptr) << "no greyed command ran";
    });
}

// A view's row menu highlights its greyed items too, and a click on one chooses nothing: the money
// row of the portfolio has no book.
TEST(MenuBarRun, ARowMenusGreyedItemIsHighlightedAndAClickOnItChoosesNothing) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(DismissNotices(program));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(ChooseFromMenuBar(program, "Торговля", "Портфель"));
        CTableView* view = FindTableView(*program.GetFrame(), "PORTFOLIO_TQ");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return RowOfKey(*view, 300) >= 0; }, 20s));
        const HWND list = view->GetList();
        ui_input::Click(list, ListCellPoint(list, RowOfKey(*view, 300), 0));
        SGreyedItem tried;
        ui_input::CMenuChoice look({}, [&](QMenu& menu) { tried = TryGreyedItem(menu, "Стакан", [] {}); });
        ui_input::RightClick(list, ListCellPoint(list, RowOfKey(*view, 300), 0));
        ASSERT_TRUE(program.PumpUntil([&] { return look.Opened(); }, 5s));
        ASSERT_TRUE(tried.found);
        EXPECT_TRUE(tried.greyed);
        EXPECT_TRUE(tried.pointed);
        EXPECT_TRUE(tried.walked);
        EXPECT_TRUE(tried.stayedOpen);
        program.Pump(1s);
        EXPECT_EQ(book_test::FindBook(*program.GetFrame()), nullptr) << "no book opened";
    });
}

// A newcomer's first click on «Вид» opens the menu: one click, no key pressed before, as the program
// comes up with its notices.
TEST(MenuBarRun, TheFirstClickOnAFreshProgramsMenuBarOpensItsMenu) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program.PumpUntil([] { return !QApplication::activeModalWidget(); }, 20s));
        QToolButton* view = WaitForMenuBarButton(program, "Вид");
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> look =
            MenuOpenedBy(program, [&] { ui_input::Click(ui_input::Spot(view, view->rect().center())); });
        EXPECT_TRUE(ShowsItem(look, "Журнал событий"))
            << "the first click opens the menu" << testing::PrintToString(look);
    });
}

// A dialog of the row menu closed with its button, the next right click on a row opens the row menu at
// once, twice over.
TEST(MenuBarRun, ARightClickOnAStopsRowRightAfterADialogClosedOpensTheRowMenu) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(DismissNotices(program));
        CTableView* view = OpenStopsList(program);
        ASSERT_NE(view, nullptr);
        const HWND list = view->GetList();
        for (int time = 0; time < 2; ++time) {
            SCOPED_TRACE(time);
            ui_input::CWhenShown columns("Столбцы", [&](HWND dialog) { ClickButton(dialog, IDOK); });
            ASSERT_TRUE(ui_input::RightClickAndChoose(list, ListCellPoint(list, RowOfKey(*view, 401), 0),
                                                      {"Настройки столбцов", "Настроить..."}));
            ASSERT_TRUE(
                program.PumpUntil([&] { return columns.Seen() && !QApplication::activeModalWidget(); }, 10s));
            const std::vector<std::string> items = MenuOpenedBy(
                program, [&] { ui_input::RightClick(list, ListCellPoint(list, RowOfKey(*view, 401), 0)); });
            EXPECT_TRUE(ShowsItem(items, "Настройки столбцов"))
                << "the row menu opens: " << testing::PrintToString(items);
        }
    });
}

// Alt pressed and let go alone, and F10 once the user has taken it off «Подключиться» (whose key it is
// by default), highlight the menu bar's first menu; the arrows walk the bar round its ends, Down opens
// the menu highlighted, Escape gives the keys back to where they were, and a letter opens the menu that
// begins with it.
TEST(MenuBarRun, F10OrAltAloneTakeTheKeysToTheMenuBarWhoseArrowsWalkIt) {
    CDemoRun run;
    platform::CreateDirectories(GetConfigFolder(), 0700);
    testing_support::WriteAll(
        GetHotKeysFilePath(),
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<hotkeys><groop name=\"ID_FILE\">"
        "<action name=\"ID_FILE_CONNECT\"><key key_value=\"0\" mod_value=\"1\"/></action>"
        "</groop></hotkeys>\n");
    run.Run([&](program::CProgram& program) {
        const HWND list = LoadedQuotesList(program);
        ASSERT_TRUE(list);
        ui_input::Click(list, ListCellPoint(list, 0, 1));
        ASSERT_EQ(GetFocus(), list);
        const HWND bar = program.GetFrame()->GetCommandBar();
        for (const Qt::Key key : {Qt::Key_Alt, Qt::Key_F10}) {
            SCOPED_TRACE(key == Qt::Key_F10 ? "F10" : "Alt");
            ui_input::Key(key);
            ASSERT_TRUE(program.PumpUntil([&] { return FocusedMenuBarButton(program) != nullptr; }, 5s));
            EXPECT_EQ(ButtonText(FocusedMenuBarButton(program)), "Файл");
            EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), 0);
            ui_input::Key(Qt::Key_Left);
            EXPECT_EQ(ButtonText(FocusedMenuBarButton(program)), "Помощь") << "round the start";
            ui_input::Key(Qt::Key_Right);
            ui_input::Key(Qt::Key_Right);
            EXPECT_EQ(ButtonText(FocusedMenuBarButton(program)), "Котировки и новости");
            ui_input::Key(Qt::Key_Escape);
            EXPECT_EQ(SendMessage(bar, TB_GETHOTITEM, 0, 0), -1);
            EXPECT_EQ(GetFocus(), list) << "the keys go back to the list";
        }
        ui_input::Key(Qt::Key_F10);
        ASSERT_TRUE(program.PumpUntil([&] { return FocusedMenuBarButton(program) != nullptr; }, 5s));
        ui_input::Key(Qt::Key_Right);
        const std::vector<std::string> quotesMenu =
            MenuOpenedBy(program, [&] { ui_input::Key(Qt::Key_Down); });
        EXPECT_TRUE(ShowsItem(quotesMenu, "Текущие котировки")) << testing::PrintToString(quotesMenu);

        // A menu that marks no letter opens by its first one, with Alt as from the bar.
        ui_input::Click(list, ListCellPoint(list, 0, 1));
        const std::vector<std::string> view =
            MenuOpenedBy(program, [&] { ui_input::Key(Qt::Key_D, Qt::AltModifier); });
        EXPECT_TRUE(ShowsItem(view, "Журнал событий"))
            << "Alt+В with the Latin layout" << testing::PrintToString(view);
        ui_input::Click(list, ListCellPoint(list, 0, 1));
        ui_input::Key(Qt::Key_Alt);
        ASSERT_TRUE(program.PumpUntil([&] { return FocusedMenuBarButton(program) != nullptr; }, 5s));
        const std::vector<std::string> trading = MenuOpenedBy(program, [&] { ui_input::Type("т"); });
        EXPECT_TRUE(ShowsItem(trading, "Список стоп-лоссов/алертов")) << testing::PrintToString(trading);
    });
}

// Shift+F10 and the menu key open the row menu under the selected row, not at the pointer, which is
// away over the tool bar.
TEST(MenuBarRun, ShiftF10AndTheMenuKeyOpenTheRowMenuAtTheSelectedRow) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        const HWND list = LoadedQuotesList(program);
        ASSERT_TRUE(list);
        const struct {
            const char* what;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{"Shift+F10", Qt::Key_F10, Qt::ShiftModifier}, {"the menu key", Qt::Key_Menu, {}}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.what);
            ui_input::Click(list, ListCellPoint(list, 2, 1));
            ASSERT_EQ(GetFocus(), list);
            ui_input::MouseMove(program.GetFrame()->GetCommandBar(), POINT{4, 4});
            QPoint shownAt(-1, -1);
            ui_input::CMenuChoice look({}, [&](QMenu& menu) { shownAt = menu.pos(); });
            ui_input::Key(k.key, k.modifiers);
            ASSERT_TRUE(program.PumpUntil([&] { return look.Opened(); }, 5s));
            EXPECT_TRUE(look.Showed("Купить..."));
            RECT row{LVIR_BOUNDS, 0, 0, 0};
            SendMessage(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
            const QPoint rowTop = ui_input::ScreenPointOf(list, POINT{row.left, row.top});
            const QPoint rowBottom = ui_input::ScreenPointOf(list, POINT{row.right, row.bottom});
            EXPECT_GE(shownAt.y(), rowTop.y()) << "under the selected row";
            EXPECT_LE(shownAt.y(), rowBottom.y() + 2);
            EXPECT_GE(shownAt.x(), rowTop.x());
            EXPECT_LT(shownAt.x(), rowBottom.x());
        }
    });
}
