// The user's stores as a crafted home holds them: files nested far deeper than any the program
// writes are refused at the start, each named where the user reads of it, and the program runs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/Text.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST(StoresRun, StoresNestedFarTooDeepAreRefusedByNameAndTheProgramRunsOn) {
    program_test::CDemoRun run;
    // config.xml is read before the event log is set up: the settings keep its copy beside it.
    const std::vector<std::string> paths = {GetHotKeysFilePath(), GetOrderPacksFilePath(),
                                            GetScannersFilePath()};
    std::string deep = "<?xml version=\"1.0\" encoding=\"windows-1251\"?><a>";
    for (int i = 0; i < 400000; ++i) deep += "<a>";
    for (const std::string& path :
         {GetConfigFilePath(), GetHotKeysFilePath(), GetOrderPacksFilePath(), GetScannersFilePath()}) {
        const std::string onDisk = platform::text::Cp1251ToUtf8(path);
        std::filesystem::create_directories(std::filesystem::path(onDisk).parent_path());
        std::ofstream(onDisk, std::ios::binary) << deep;
    }
    run.Run([&](program::CProgram& program) {
        program.Pump(500ms);
        std::vector<std::string> said = program_test::Events(program);
        said.insert(said.end(), run.boxes.begin(), run.boxes.end());
        for (const std::string& path : paths)
            EXPECT_TRUE(
                std::any_of(said.begin(), said.end(),
                            [&](const std::string& text) { return text.find(path) != std::string::npos; }))
                << path << ::testing::PrintToString(said);
        EXPECT_NE(program.GetFrame(), nullptr);
    });
    EXPECT_TRUE(std::filesystem::exists(platform::text::Cp1251ToUtf8(GetConfigFilePath() + ".bad")));
}

}  // namespace
