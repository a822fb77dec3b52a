// Table answers the server sends of itself, in the running program against the demo market: rows
// merged into a table by key, and an answer without rows clearing a table.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "common/TempDir.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

TEST(TableAnswersRun, AnswersMergeRowsIntoTheirTableAndAnEmptyOneClearsIt) {
    testing_support::TempDir folder;
    std::string session = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    session = session.substr(0, session.find("# ---- the notices"));
    // The demo's three limit types: 1 changes its first parameter, 9 is new; the markets' reference
    // table is emptied.
    session += "frame |220^LIMIT_TYPES`0^~0`1~1`2~2`TQBR~4`120^~0`9~1`3~2`PSFU~4`7|\n";
    session += "frame |220^EDIT_MARKETS`0|\n";
    std::ofstream(folder.file("session.txt")) << session;
    std::vector<std::string> args = program_test::DemoMarket();
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--scenario") args[i + 1] = folder.file("session.txt");
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        QvDb2::CDataSource* data = program.GetBinding(0)->GetController().GetDataSource();
        QvDb2::CTable* limits = data->FindTable("LIMIT_TYPES");
        QvDb2::CTable* markets = data->FindTable("EDIT_MARKETS");
        ASSERT_TRUE(limits && markets);
        ASSERT_TRUE(
            program.PumpUntil([&] { return limits->GetRowCount() == 4 && markets->GetRowCount() == 0; }, 30s))
            << limits->GetRowCount() << " " << markets->GetRowCount();
        EXPECT_EQ(limits->GetField(1, "I_PARAM1").GetLong(), 120);
        EXPECT_EQ(limits->GetField(1, "I_PARAM2").GetLong(), 119)
            << "a merge keeps what the answer leaves out";
        EXPECT_EQ(limits->GetField(9, "I_PARAM1").GetLong(), 7);
        EXPECT_EQ(limits->GetField(2, "I_PARAM1").GetLong(), 119);
    });
}

}  // namespace
