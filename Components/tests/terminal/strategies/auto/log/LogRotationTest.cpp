// The automatic-trading log "ZUZoraz" on the system's own clock: this test program runs again under
// libfaketime, its clock stopped two seconds before midnight, and writes through the manager; it moves its
// clock past midnight through libfaketime's time file, so the day's entries move to the day's archive,
// and a full log to the next archive of the new day.

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "../AutoTradingFake.h"
#include "common/ChildProcess.h"
#include "common/ScopedVariable.h"

namespace {

constexpr char kChildFolder[] = "AUTOTRADING_LOG_FOLDER";
constexpr int kLimit = 4096;

constexpr char kLibFaketime[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

// The child's part: a line before midnight, one after it, then lines past the size limit.
void WriteAcrossMidnight(const char* folder) {
    autotrading_test::CFakeHost host;
    host.logFolder = folder;
    host.logLimit = kLimit;
    CExtSystemsManager manager(host);
    manager.Init();
    manager.Log("\n\nExtSystemsManager. ", "before midnight");
    testing_support::WriteAll(std::getenv("FAKETIME_TIMESTAMP_FILE"), "2026-01-15 00:00:05\n");
    manager.Log("\n\nExtSystemsManager. ", "after midnight");
    const std::string line(100, 'x');
    for (int i = 0; i < 50; ++i) manager.Log("\n\nExtSystemsManager. ", "%d %s", i, line.c_str());
}

TEST(StrategyLogRotation, TheLogMovesToTheDaysArchiveAtMidnightAndToTheNextArchiveAtItsSizeLimit) {
    if (const char* folder = std::getenv(kChildFolder)) return WriteAcrossMidnight(folder);
    ASSERT_TRUE(std::filesystem::exists(kLibFaketime))
        << "libfaketime is missing (scripts/packages.txt: faketime)";
    testing_support::TempDir dir;
    testing_support::WriteAll(dir.file("faketime.txt"), "2026-01-14 23:59:58\n");
    int code = -1;
    {
        const testing_support::ScopedVariable child(kChildFolder, dir.folder());
        const testing_support::ScopedVariable preload("LD_PRELOAD", std::string(kLibFaketime));
        const testing_support::ScopedVariable clock("FAKETIME_TIMESTAMP_FILE", dir.file("faketime.txt"));
        const testing_support::ScopedVariable reread("FAKETIME_NO_CACHE", std::string("1"));
        // A clock this run itself goes by (scripts/test --at) would stand before the file's.
        const testing_support::ScopedVariable own("FAKETIME", std::nullopt);
        // libfaketime comes before the sanitizer's runtime in the child.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const testing_support::ScopedVariable order(
            "ASAN_OPTIONS",
            std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        testing_support::CChildProcess run({self, "--gtest_filter=StrategyLogRotation.*"});
        ASSERT_TRUE(run.Error().empty()) << run.Error();
        code = run.Wait(120000);
    }
    ASSERT_EQ(code, 0);
    const std::string day = testing_support::ReadAll(dir.file("ZUZoraz.20260114.1.log"));
    EXPECT_NE(day.find("14.01.2026 23:59:58 ExtSystemsManager.  before midnight"), std::string::npos) << day;
    EXPECT_EQ(day.find("after midnight"), std::string::npos);
    const std::string full = testing_support::ReadAll(dir.file("ZUZoraz.20260115.1.log"));
    EXPECT_NE(full.find("Login - trader"), std::string::npos) << full;
    EXPECT_NE(full.find("15.01.2026 00:00:"), std::string::npos);
    EXPECT_NE(full.find("after midnight"), std::string::npos);
    EXPECT_GE(full.size(), static_cast<std::size_t>(kLimit));
    EXPECT_LT(full.size(), static_cast<std::size_t>(kLimit) + 200);
    const std::string current = testing_support::ReadAll(dir.file("ZUZoraz.log"));
    EXPECT_NE(current.find("Login - trader"), std::string::npos);
    EXPECT_NE(current.find("ExtSystemsManager.  49 xxx"), std::string::npos);
    EXPECT_LT(current.size(), static_cast<std::size_t>(kLimit));
}

}  // namespace
