#include "terminal/foundation/Restart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/TempDir.h"
#include "platform/kernel/Module.h"

namespace {

constexpr char kMarkerVariable[] = "TESSAMAR_RESTART_MARKER";

// The restarted instance of this test program: before any test runs it writes what it was started
// with (arguments, folder) to the marker file and ends.
const bool g_restarted = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const size_t first = line.find('\0');
    const char* marker = std::getenv(kMarkerVariable);
    if (first == std::string::npos || line.substr(first + 1) != std::string("-restart\0", 9) || !marker)
        return false;
    std::ofstream out(std::string(marker) + ".tmp");
    out << line.substr(0, first) << "|" << std::filesystem::current_path().string();
    out.close();
    std::filesystem::rename(std::string(marker) + ".tmp", marker);
    std::_Exit(0);
}();

}  // namespace

TEST(RestartApplication, StartsThisProgramWithTheRestartArgumentHere) {
    testing_support::TempDir dir;
    const std::string marker = dir.file("marker");
    ::setenv(kMarkerVariable, marker.c_str(), 1);
    const auto folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const BOOL started = RestartApplication();
    std::filesystem::current_path(folder);
    ::unsetenv(kMarkerVariable);
    ASSERT_TRUE(started);
    for (int i = 0; i < 600 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(testing_support::ReadAll(marker), platform::ModulePath(nullptr) + "|" + dir.path().string());
    EXPECT_FALSE(g_restarted);
}
