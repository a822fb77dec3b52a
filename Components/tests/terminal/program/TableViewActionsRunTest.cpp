// A table view's menus and row actions in the running program against the demo market: the quotes'
// menu with its trading items as the session allows them, and a double click on a reference row
// opening that row's editor.
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/program/BookTestSupport.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

void WaitForRows(program::CProgram& program, CTableView& view) {
    CTableView* const shown = &view;
    // The list takes its row count at its next paint.
    program.PumpUntil(
        [&] {
            platform::ui::FindWindow(shown->GetList())->Client()->grab();
            return SendMessage(shown->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        20s);
}

CTableView* OpenView(program::CProgram& program, const char* table) {
    TableViewOptions options;
    options.table = table;
    program.GetFrame()->OpenTableView(options, true);
    CTableView* view = FindTableView(*program.GetFrame(), table);
    if (view) WaitForRows(program, *view);
    return view;
}

bool Has(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The demo's session frame with the trading block of the demo set to `blocked`.
std::string SessionWithBlock(const testing_support::TempDir& folder, bool blocked) {
    std::ifstream in(Scenario("demo-session.txt"));
    std::stringstream text;
    text << in.rdbuf();
    std::string session = text.str();
    const std::string from = "QV_TESSAMAR=0";
    if (const auto at = session.find(from); at != std::string::npos)
        session.replace(at, from.size(), blocked ? "QV_TESSAMAR=1" : "QV_TESSAMAR=0");
    const std::string path = folder.file("session.txt");
    std::ofstream(path) << session;
    return path;
}

std::vector<std::string> DemoWithSession(const std::string& session) {
    std::vector<std::string> args = DemoMarket();
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--scenario") args[i + 1] = session;
    return args;
}

// The demo sends quotes on demand only, which the markets window asks for; the view's menu without a
// row still follows the session's trading block.
TEST(TableViewActionsRun, AQuotesViewOffersHistoryUnlessTheDemoBlocksTrading) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "QV_TESSAMAR=1" : "QV_TESSAMAR=0");
        testing_support::TempDir folder;
        CDemoRun run(DemoWithSession(SessionWithBlock(folder, blocked)));
        run.Run([&](program::CProgram& program) {
            ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
            TableViewOptions options;
            options.table = "QUOTES_TQ";
            program.GetFrame()->OpenTableView(options, true);
            CTableView* view = FindTableView(*program.GetFrame(), "QUOTES_TQ");
            ASSERT_NE(view, nullptr);
            // A right click in the list, which shows no row yet.
            RECT empty{};
            GetClientRect(view->GetList(), &empty);
            const std::vector<std::string> items = MenuAt(view->GetList(), POINT{20, empty.bottom - 5});
            EXPECT_EQ(Has(items, "История"), !blocked);
            EXPECT_FALSE(Has(items, "Купить...")) << "no row";
            for (const char* always :
                 {"Настройки вида", "Настройки столбцов", "Перенести на рабочий стол", "Обновить таблицу"})
                EXPECT_TRUE(Has(items, always)) << always;
        });
    }
}

TEST(TableViewActionsRun, ADoubleClickOnAReferenceRowOpensItsEditor) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* view = OpenView(program, "TARIFF_PLANS");
        ASSERT_NE(view, nullptr);
        ui_input::DoubleClick(view->GetList(), ListCellPoint(view->GetList(), 0, 1));
        ASSERT_TRUE(
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() != nullptr; }, 5s));
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_NE(editor->GetEditorWindow(), nullptr);
        program.GetController()->CloseRowEditors();
    });
}

// The portfolio's row menu: a position's chart and T0 book open on its instrument (the demo has no T0
// books' table: the instrument's own board), and the money row has them greyed.
TEST(TableViewActionsRun, APositionsChartAndT0BookOpenAndTheMoneyRowHasThemGreyed) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        ASSERT_TRUE(ChooseFromMenuBar(program, "Торговля", "Портфель"));
        CTableView* view = FindTableView(*program.GetFrame(), "PORTFOLIO_TQ");
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(
            program.PumpUntil([&] { return RowOfKey(*view, 301) >= 0 && RowOfKey(*view, 300) >= 0; }, 20s));
        const auto click = [&](std::int64_t key) {
            ui_input::Click(view->GetList(), ListCellPoint(view->GetList(), RowOfKey(*view, key), 0));
        };

        click(300);
        const std::vector<std::string> money = RowMenuOf(*view, 300, true);
        for (const char* greyed : {"Стакан (серый)", "Стакан Т0 (серый)", "График (серый)"})
            EXPECT_TRUE(Has(money, greyed)) << greyed << ": " << testing::PrintToString(money);

        click(301);
        std::string why;
        ASSERT_TRUE(ChooseOnRow(*view, 301, {"Стакан Т0"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil(
            [&] { return book_test::FindBook(*program.GetFrame(), "WRYI") != nullptr; }, 10s))
            << "the T0 book of the position's instrument";
        const size_t charts = Charts(program).size();
        click(301);
        ASSERT_TRUE(ChooseOnRow(*view, 301, {"График"}, &why)) << why;
        EXPECT_TRUE(program.PumpUntil([&] { return Charts(program).size() > charts; }, 10s)) << "a chart";
    });
}

}  // namespace
