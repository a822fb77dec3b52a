// The automatic-trading log "ZUZoraz" on the system's own clock: this test program runs again under
// libfaketime, its clock two seconds before midnight and going ten times as fast, and writes through
// the manager; the day's entries move to the day's archive at midnight, and a full log to the next
// archive of the new day.

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "../AutoTradingFake.h"
#include "common/ChildProcess.h"
#include "common/ScopedVariable.h"

namespace {

constexpr char kChildFolder[] = "AUTOTRADING_LOG_FOLDER";
constexpr int kLimit = 4096;

int LocalDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

// The child's part: a line before midnight, one after it, then lines past the size limit.
void WriteAcrossMidnight(const char* folder) {
    autotrading_test::CFakeHost host;
    host.logFolder = folder;
    host.logLimit = kLimit;
    CExtSystemsManager manager(host);
    manager.Init();
    const int day = LocalDay();
    manager.Log("\n\nExtSystemsManager. ", "before midnight");
    for (int i = 0; i < 300 && LocalDay() == day; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(LocalDay(), day) << "the clock did not pass midnight";
    manager.Log("\n\nExtSystemsManager. ", "after midnight");
    const std::string line(100, 'x');
    for (int i = 0; i < 50; ++i) manager.Log("\n\nExtSystemsManager. ", "%d %s", i, line.c_str());
}

TEST(StrategyLogRotation, TheLogMovesToTheDaysArchiveAtMidnightAndToTheNextArchiveAtItsSizeLimit) {
    if (const char* folder = std::getenv(kChildFolder)) return WriteAcrossMidnight(folder);
    testing_support::TempDir dir;
    int code = -1;
    {
        const testing_support::ScopedVariable child(kChildFolder, dir.folder());
        // libfaketime comes before the sanitizer's runtime in the child.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const testing_support::ScopedVariable order(
            "ASAN_OPTIONS",
            std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0");
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        testing_support::CChildProcess run(
            {"faketime", "-f", "@2026-01-14 23:59:58 x10", self, "--gtest_filter=StrategyLogRotation.*"});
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
