// Deleting old logs by age over files aged with touch: what is old enough goes, the rest stays.
#include "terminal/app/LogManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Creates a one-byte file and sets its modification time back with touch, which understands ages
// such as "6 days ago". The path goes to the shell in single quotes and so must not contain one. A
// failed ASSERT here leaves only this helper, not the test that called it.
void Make(const std::string& path, const char* age) {
    testing_support::WriteAll(path, "x");
    const std::string command = "touch -d '" + std::string(age) + "' '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(LogManager, DeletesRegularFilesOlderThanTheirDaysAndLeavesTheRest) {
    testing_support::TempDir logs, secLogs;
    Make(logs.file("old.log"), "6 days ago");
    Make(logs.file("recent.log"), "4 days ago");
    Make(logs.file("old.txt"), "30 days ago");
    fs::create_directory(logs.file("dir.log"));
    // Aged after it was created, so that its age and its name would both match and only its being
    // a folder keeps it.
    ASSERT_EQ(std::system(("touch -d '30 days ago' '" + logs.file("dir.log") + "'").c_str()), 0);
    Make(secLogs.file("Tessamar.20240101.slg"), "3 days ago");
    Make(secLogs.file("Quvalon.20240101.slg"), "3 days ago");
    Make(secLogs.file("Tessamar.today.slg"), "1 hour ago");
    // A link to an old file: neither the link nor its target goes.
    Make(secLogs.file("target.bin"), "30 days ago");
    // The link's name matches *.log while its target's does not match a log pattern, so following
    // the link is the only way the target could be lost.
    fs::create_symlink(secLogs.file("target.bin"), logs.file("link.log"));

    CLogManager manager;
    manager.SetFolders(logs.path().string() + "/", secLogs.path().string() + "/");
    // The first count is for the *.log files: at 5 days the one of 6 days goes and the one of 4
    // stays. The third is for the secLogs folder: at 1 day the file of 3 days goes and the one of
    // an hour stays.
    manager.SetRetention(5, 100, 1);
    manager.DeleteOldLogFiles();
    EXPECT_FALSE(fs::exists(logs.file("old.log")));
    EXPECT_TRUE(fs::exists(logs.file("recent.log")));
    EXPECT_TRUE(fs::exists(logs.file("old.txt"))) << "not a log";
    EXPECT_TRUE(fs::exists(logs.file("dir.log"))) << "a folder is no file";
    EXPECT_TRUE(fs::is_symlink(logs.file("link.log")));
    EXPECT_TRUE(fs::exists(secLogs.file("target.bin")));
    EXPECT_FALSE(fs::exists(secLogs.file("Tessamar.20240101.slg")));
    EXPECT_TRUE(fs::exists(secLogs.file("Quvalon.20240101.slg")))
        << "the second connection's logs match no pattern";
    EXPECT_TRUE(fs::exists(secLogs.file("Tessamar.today.slg")));
}

TEST(LogManager, ZeroDaysKeepsEveryFile) {
    testing_support::TempDir logs, secLogs;
    Make(logs.file("old.log"), "100 days ago");
    Make(secLogs.file("Tessamar.1.slg"), "100 days ago");
    CLogManager manager;
    manager.SetFolders(logs.path().string() + "/", secLogs.path().string() + "/");
    // Zero means no limit of age, not "older than now", which would take the files of 100 days.
    manager.SetRetention(0, 100, 0);
    manager.DeleteOldLogFiles();
    EXPECT_TRUE(fs::exists(logs.file("old.log")));
    EXPECT_TRUE(fs::exists(secLogs.file("Tessamar.1.slg")));
}

// A hand-edited negative count keeps everything, the logs being written now too.
TEST(LogManager, NegativeDaysKeepEveryFileTheOpenOnesToo) {
    // Taken as plain arithmetic, a negative age puts the limit in the future and makes even a file
    // written now too old. INT_MIN is among the values because it has no positive counterpart in
    // an int.
    for (const int days : {-1, -30, INT_MIN}) {
        testing_support::TempDir logs, secLogs;
        Make(logs.file("old.log"), "100 days ago");
        Make(logs.file("open.log"), "1 minute ago");
        Make(secLogs.file("Tessamar.today.slg"), "1 minute ago");
        CLogManager manager;
        manager.SetFolders(logs.path().string() + "/", secLogs.path().string() + "/");
        manager.SetRetention(days, 100, days);
        manager.DeleteOldLogFiles();
        // Called directly as well, since the static method must hold to the rule without the
        // manager's settings before it.
        CLogManager::DeleteFilesOlderThan(logs.path().string() + "/", "*.log", days);
        EXPECT_TRUE(fs::exists(logs.file("old.log"))) << days;
        EXPECT_TRUE(fs::exists(logs.file("open.log"))) << days;
        EXPECT_TRUE(fs::exists(secLogs.file("Tessamar.today.slg"))) << days;
    }
}

}  // namespace
