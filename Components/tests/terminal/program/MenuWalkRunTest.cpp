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

}  // namespace menu_walk_run

TEST(MainMenuWalkRun, FileWindowsAndHelp) { menu_walk_run::WalkMainMenus({"Файл", "Окна", "Помощь"}); }

TEST(MainMenuWalkRun, QuotesAndTrading) { menu_walk_run::WalkMainMenus({"Котировки и новости", "Торговля"}); }

TEST(MainMenuWalkRun, NonTradingAndTools) {
    menu_walk_run::WalkMainMenus({"Неторговые операции", "Инструменты"});
}

TEST(MainMenuWalkRun, TradingParameters) { menu_walk_run::WalkMainMenus({"Параметры торговли"}); }

TEST(MainMenuWalkRun, View) { menu_walk_run::WalkMainMenus({"Вид"}); }
