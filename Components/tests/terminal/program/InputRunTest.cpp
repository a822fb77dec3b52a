// Input as a user gives it, in the running program: the program's hot keys win over the toolkit's own
// shortcuts (Ctrl+W, which the MDI windows took, opens the option manager); a right click on a desk's
// tab, on the clients pane's tree and on a table view's row opens the menu of each, and the menu key
// opens the row menu from the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/TreeView.h"
#include "terminal/clients/ui/ClientsView.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

bool Has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Ctrl+W is the option manager's hot key. With the focus in a chart of an MDI child it opens the
// manager's issuer choice, and the child stays open: the MDI sub-window's own Ctrl+W (close) no
// longer takes the key first.
TEST(InputRun, CtrlWInAChildWindowOpensTheOptionManagerAndClosesNothing) {
    CDemoRun run(OptionsMarket());
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenNewChart(program);
        ASSERT_NE(chart, nullptr);
        const HWND child = GetParent(chart->m_hWnd);
        ASSERT_TRUE(ClickToFocus(program, *chart));
        ui_input::CWhenShown manager("Менеджер опционов", [](HWND dialog) {
            const HWND cancel = GetDlgItem(dialog, IDCANCEL);
            ui_input::Click(cancel, ui_input::CentreOf(cancel));
        });
        ui_input::Key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(program.PumpUntil([&] { return manager.Seen(); }, 10s));
        program.Pump(200ms);
        EXPECT_TRUE(IsWindow(child)) << "the chart's window stays open";
    });
}

// A right click on a desk's tab opens the desks' menu, which makes a new desk.
TEST(InputRun, ARightClickOnADesksTabOpensTheDesksMenu) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(AddDesk(program, "Второй"));
        const HWND strip = frame.GetDeskStrip();
        ASSERT_TRUE(program.PumpUntil([&] { return IsWindowVisible(strip); }, 5s));
        RECT tab{};
        SendMessage(strip, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
        const std::vector<std::string> items =
            MenuAt(strip, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
        EXPECT_FALSE(items.empty());
        EXPECT_EQ(frame.GetDesks().GetCurrent(), 0) << "the tab clicked becomes the current desk";
    });
}

// A right click on a node of the clients pane's tree selects it and opens the pane's menu.
TEST(InputRun, ARightClickOnAClientOpensTheClientsMenu) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                clients::CClientsView* view = program.GetClientsView();
                return CDemoRun::LoggedInAndLoaded(program) && view && !view->IsRebuildPending() &&
                       SendMessage(view->GetTree(), TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0;
            },
            30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        if (!frame.IsPaneVisible(mainframe::kClientsPane)) program_test::ChooseCommand(program, 201);
        const HWND tree = program.GetClientsView()->GetTree();
        ASSERT_TRUE(program.PumpUntil([&] { return IsWindowVisible(tree); }, 5s));
        // The menu is the tree's while it has the focus, which a notice would take.
        ASSERT_TRUE(DismissNotices(program));
        RECT node{};
        *reinterpret_cast<HTREEITEM*>(&node) =
            reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        ASSERT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&node)));
        const std::vector<std::string> items =
            MenuAt(tree, POINT{(node.left + node.right) / 2, (node.top + node.bottom) / 2});
        EXPECT_FALSE(items.empty()) << "the client's menu";
    });
}

// A right click on a quotes row opens the row menu; the menu key opens it from the keys for the row
// the list has.
TEST(InputRun, ARightClickOrTheMenuKeyOnAQuotesRowOpensTheRowMenu) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        const HWND list = quotes->GetList();
        const std::vector<std::string> items = MenuAt(list, ListCellPoint(list, 0, 1));
        EXPECT_TRUE(Has(items, "Купить...")) << "a row's trading items";
        EXPECT_TRUE(Has(items, "Обновить таблицу"));

        ASSERT_TRUE(DismissNotices(program));
        ui_input::Click(list, ListCellPoint(list, 1, 1));
        ASSERT_EQ(GetFocus(), list);
        ui_input::CMenuChoice keys({});
        ui_input::Key(Qt::Key_Menu);
        EXPECT_TRUE(program.PumpUntil([&] { return keys.Opened(); }, 5s));
        EXPECT_TRUE(keys.Showed("Купить..."));
    });
}

}  // namespace
