/*
 * Compares the disk and memory figures of the platform layer with what the system reports by other
 * ways: df for the file system that holds a temporary folder, and sysconf for the physical memory.
 * It then checks that the figures of one call agree among themselves.
 */
#include "platform/kernel/SystemInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "common/TempDir.h"
#include "platform/kernel/Error.h"

TEST(SystemInfo, DiskFiguresAgreeWithDf) {
    testing_support::TempDir dir;
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx(dir.folder().c_str(), &available, &total, &free));
    // The deleter is pclose, so the pipe is closed even when the ASSERT below leaves the test
    // early.
    std::unique_ptr<FILE, int (*)(FILE*)> df(
        popen(("df -B1 --output=size '" + dir.path().string() + "' | tail -1").c_str(), "r"), pclose);
    unsigned long long dfTotal = 0;
    ASSERT_EQ(fscanf(df.get(), "%llu", &dfTotal), 1);
    EXPECT_EQ(total.QuadPart, dfTotal);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    // The folder's name already ends in a slash, so the child's name is simply appended.
    EXPECT_FALSE(GetDiskFreeSpaceEx((dir.folder() + "missing/").c_str(), &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

TEST(SystemInfo, MemoryStatusMatchesTheKernelAndChecksTheRecordSize) {
    MEMORYSTATUSEX status{};
    // dwLength is still 0 here, and the call must refuse the record until it holds the size.
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    status.dwLength = sizeof status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    const unsigned long long physical = static_cast<unsigned long long>(sysconf(_SC_PHYS_PAGES)) *
                                        static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    // /proc/meminfo counts in whole kilobytes.
    EXPECT_NEAR(static_cast<double>(status.ullTotalPhys), static_cast<double>(physical), 4096.0);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_GE(status.ullTotalPageFile, status.ullTotalPhys);
    EXPECT_LT(status.ullAvailVirtual, status.ullTotalVirtual);
}
