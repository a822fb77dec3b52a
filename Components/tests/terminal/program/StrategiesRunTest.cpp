// The strategies folder through the running program: its files load when the first server starts
// its services and are written back at exit with their indicators' parameters; a file that cannot be
// read is named in the event log and left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST(StrategiesRun, StrategyFilesLoadAtStartAndAreWrittenBackAtExit) {
    program_test::CDemoRun run;
    const std::string folder = platform::text::Cp1251ToUtf8(GetStrategiesFolder());
    std::filesystem::create_directories(folder);
    // An old file: the indicator by its picker name, with its own period.
    std::ofstream(folder + "Trend.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<strategy name=\"Trend\">"
           "<indicator funName=\"Relative Strength Index RSI\"><OptParam int=\"21\"/>"
           "<condition action=\"1\" subjectType=\"5\" subjectValue=\"70.00000\" isSignal=\"1\"/></indicator>"
           "<settings isStrategyTrading=\"1\" clientName=\"C1\"/></strategy>\n";
    const std::string broken = "<?xml version=\"1.0\"?>\n<strategy name=\"Broken\"><indicator";
    std::ofstream(folder + "Broken.xml", std::ios::binary) << broken;
    run.Run([&](program::CProgram& program) {
        program.Pump(300ms);
        const std::vector<std::string> said = program_test::Events(program);
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& text) {
            return text.find("Broken.xml") != std::string::npos;
        })) << ::testing::PrintToString(said);
    });
    const std::string saved = testing_support::ReadAll(folder + "Trend.xml");
    EXPECT_NE(saved.find("funName=\"RSI\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<OptParam int=\"21\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("subjectValue=\"70\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("isStrategyTrading=\"1\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("clientName=\"C1\""), std::string::npos) << saved;
    EXPECT_EQ(testing_support::ReadAll(folder + "Broken.xml"), broken);
}

}  // namespace
