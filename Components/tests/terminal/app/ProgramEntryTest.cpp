/*
 * Runs the real program as a child process in temporary user homes and checks its greeting, its
 * exit code and the folders it leaves.
 */
#include "terminal/app/ProgramEntry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "UserHomes.h"
#include "common/ChildProcess.h"

namespace fs = std::filesystem;

TEST(ProgramEntry, TessamarMakesTheUsersFoldersAndStartsThroughTheEntry) {
    app_testing::CUserHomes homes;
    testing_support::CChildProcess program({TESSAMAR_PROGRAM});
    const std::string line = program.ReadLine();
    EXPECT_EQ(line.rfind("Tessamar ", 0), 0u) << line << program.Error();
    // The folders are looked at only after the program has ended.
    EXPECT_EQ(program.Wait(60000), 0);
    EXPECT_TRUE(fs::is_directory(homes.Config() + "Config/tessamar_config/templates"));
    EXPECT_TRUE(fs::is_directory(homes.State() + "Log"));
}
