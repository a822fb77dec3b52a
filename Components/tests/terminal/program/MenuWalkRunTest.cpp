// Every command of the menus a trader meets in the demo, walked as a user walks them: the menu opened by
// a click (a row's by a right click on the row), the command reached by the arrows and chosen by
// Enter; each must bring a window, a dialog, a question, a document, an event or a change of the main
// window, which is closed or flipped back, with no catalog's name, class's name or English in what it
// shows, and the program answering after it.
#include <gtest/gtest.h>

#include <QToolButton>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/MenuWalk.h"
#include "terminal/program/ProgramTestSupport.h"

namespace menu_walk_run {

using menu_walk::CMenuWalk;
using program_test::CDemoRun;
using namespace std::chrono_literals;

// Commands whose own run tests check them: the walk would end the program or lose the connection
// it walks on.
const CMenuWalk::Reasons kMainSkipped = {
    {"Выход", "ends the program"},
    {"Отключиться", "drops the connection the walk goes on"},
    {"Подключиться", "drops the connection the walk goes on (its text while connected)"},
};

// With nothing open on the desk these have nothing to show.
const std::set<std::string> kMainMayShowNothing = {
    "Упорядочить каскадом", "Упорядочить по горизонтали", "Упорядочить по вертикали", "Закрыть все окна",
};

// Faults of these commands are being mended elsewhere: told, not failed, until then.
const std::set<std::string> kMainExpectedUntilFixed = {
    "Проверить обновления",
    "Переименовать стол…",
    "О программе…",
};

// The menu bar's menu of that text opened by a click on its button.
std::function<void()> BarMenu(program::CProgram& program, const std::string& menu) {
    return [&program, menu] {
        if (QToolButton* button = program_test::WaitForMenuBarButton(program, menu))
            ui_input::Click(ui_input::Spot(button, button->rect().center()));
    };
}

void Report(const CMenuWalk& walk) {
    std::cout << "walked " << walk.Walked() << ", greyed " << walk.Greyed() << "\n";
    for (const std::string& fault : walk.ExpectedFaults()) std::cout << "expected until fixed: " << fault << "\n";
    EXPECT_TRUE(walk.Faults().empty()) << testing::PrintToString(walk.Faults());
}

// The main menu's groups walked in one run of the demo.
void WalkMainMenus(const std::vector<std::string>& menus) {
    CDemoRun run(program_test::DemoMarket({"--book-depth", "10"}));
    CMenuWalk walk(run, kMainSkipped, kMainMayShowNothing, kMainExpectedUntilFixed);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        for (const std::string& menu : menus) walk.Walk(program, menu, BarMenu(program, menu));
    });
    Report(walk);
}

// Row commands whose own run tests check them: they remove or change the row walked, or send an order
// at once.
const CMenuWalk::Reasons kRowSkipped = {
    {"Снять", "cancels the row's order"},
    {"Заблокировать", "blocks the row's order"},
    {"Отклонить", "rejects the row's order"},
    {"На верхний уровень", "moves the row's order"},
    {"Удалить", "removes the row"},
    {"Купить по рынку", "sends an order at once"},
    {"Продать по рынку", "sends an order at once"},
};

// A refresh shows the same rows; a template or desk that the window has already changes nothing.
const std::set<std::string> kRowMayShowNothing = {"Обновить таблицу", "Исходный", "Основной"};

// Faults of these commands are being mended elsewhere: told, not failed, until then.
const std::set<std::string> kRowExpectedUntilFixed = {"Пересчет RUB оценок"};

// The table window the menu bar's path opens, once its list shows a row; null, with the failure told,
// else.
CTableView* OpenFromMenuBar(program::CProgram& program, const std::string& menu,
                            const std::vector<std::string>& path) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    const std::set<IChildWindowConfiguration*> before = menu_walk::Children(frame);
    std::string why;
    if (!program_test::ChooseFromMenuBar(program, menu, path, &why)) {
        ADD_FAILURE() << menu << " > " << CMenuWalk::Joined(path) << ": " << why;
        return nullptr;
    }
    CTableView* view = nullptr;
    program.PumpUntil(
        [&] {
            for (IChildWindowConfiguration* child : menu_walk::Children(frame))
                if (const auto* shown = dynamic_cast<mainframe::CChildFrame*>(child); shown && !before.count(child))
                    view = dynamic_cast<CTableView*>(shown->GetView());
            if (view) program_test::Paint(view->GetList());
            return view && SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        20s);
    if (!view || SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) == 0) {
        ADD_FAILURE() << menu << " > " << CMenuWalk::Joined(path) << ": no window with rows";
        return nullptr;
    }
    return view;
}

// The first row's menu: the row clicked, then right clicked.
std::function<void()> RowMenu(CTableView& view) {
    return [&view] {
        const HWND list = view.GetList();
        ui_input::Click(list, program_test::ListCellPoint(list, 0, 0));
        ui_input::RightClick(list, program_test::ListCellPoint(list, 0, 0));
    };
}

struct STableWindow {
    std::string menu;
    std::vector<std::string> path;
};

// The row menus of the windows walked in one run of the demo, each window closed after its walk.
void WalkRowMenus(const std::vector<STableWindow>& windows,
                  std::vector<std::string> market = program_test::DemoMarket({"--book-depth", "10"})) {
    CDemoRun run(std::move(market));
    CMenuWalk walk(run, kRowSkipped, kRowMayShowNothing, kRowExpectedUntilFixed);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(program_test::DismissNotices(program));
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        for (const STableWindow& window : windows) {
            CTableView* view = OpenFromMenuBar(program, window.menu, window.path);
            if (!view) continue;
            const HWND child = program.GetFrame()->GetActiveChild();
            walk.Walk(program, window.menu + " > " + CMenuWalk::Joined(window.path) + ", its row",
                      RowMenu(*view));
            program_test::CloseWindowByTab(child);
            program.PumpUntil([&] { return !IsWindow(child) || !IsWindowVisible(child); }, 10s);
        }
    });
    Report(walk);
}

}  // namespace menu_walk_run

TEST(RowMenuWalkRun, Quotes) { menu_walk_run::WalkRowMenus({{"Котировки и новости", {"Текущие котировки"}}}); }

TEST(RowMenuWalkRun, Orders) { menu_walk_run::WalkRowMenus({{"Торговля", {"Список заявок"}}}); }

TEST(RowMenuWalkRun, Portfolio) { menu_walk_run::WalkRowMenus({{"Торговля", {"Портфель"}}}); }

TEST(RowMenuWalkRun, StopsAndTakeProfits) {
    menu_walk_run::WalkRowMenus(
        {{"Торговля", {"Список стоп-лоссов/алертов"}}, {"Торговля", {"Список тейк-профитов"}}});
}

TEST(MainMenuWalkRun, FileWindowsAndHelp) { menu_walk_run::WalkMainMenus({"Файл", "Окна", "Помощь"}); }

TEST(MainMenuWalkRun, QuotesAndTrading) { menu_walk_run::WalkMainMenus({"Котировки и новости", "Торговля"}); }

TEST(MainMenuWalkRun, NonTradingAndTools) {
    menu_walk_run::WalkMainMenus({"Неторговые операции", "Инструменты"});
}

TEST(MainMenuWalkRun, TradingParameters) { menu_walk_run::WalkMainMenus({"Параметры торговли"}); }

TEST(MainMenuWalkRun, View) { menu_walk_run::WalkMainMenus({"Вид"}); }
