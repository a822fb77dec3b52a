// The outside connectors' own tables in the running program against the demo market: their commands
// open them on the first server, whichever server is current.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "platform/ui/core/WindowObject.h"
#include "terminal/program/ProgramTestSupport.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

// Each command is tried in one session, after the login and the loading are complete. A row gives
// the command, the table it must open and the drawing kind that view must have.
TEST(AdapterTablesRun, TheOwnOrdersDealsAndPortfolioOpenOnTheFirstServer) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        const struct {
            UINT command;
            const char* table;
            int draw;
        } expected[] = {
            {33578, "LOCAL_EXT_ORDERS", 3}, {33579, "LOCAL_EXT_DEALS", 3}, {33642, "LOCAL_EXT_PORTFOLIO", 5}};
        for (const auto& want : expected) {
            SCOPED_TRACE(want.table);
            // The command is posted, so it is handled only while the program pumps messages in the
            // wait below.
            PostMessage(frame.m_hWnd, WM_COMMAND, want.command, 0);
            CTableView* view = nullptr;
            // The search assigns the view inside the condition, so it stays null if ten seconds
            // pass without one.
            EXPECT_TRUE(program.PumpUntil(
                [&] { return (view = program_test::FindTableView(frame, want.table)); }, 10s));
            // A missing table skips only its own checks, and the remaining commands are still
            // tried.
            if (!view) continue;
            EXPECT_EQ(view->GetOptions().serverIndex, 0);
            EXPECT_EQ(view->GetOptions().draw, want.draw);
            EXPECT_TRUE(view->GetOptions().order);
        }
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "adapter-tables");
    });
}
