#include "platform/kernel/Module.h"

#include <gtest/gtest.h>

#include "platform/kernel/Error.h"

TEST(KernelModules, ProgramPathAndVersionRecord) {
    char path[1024];
    const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::string(path).find("platform_kernel_tests"), std::string::npos);
    const auto version = platform::ReadVersionRecord(path);
    ASSERT_TRUE(version.has_value());

    char tiny[4];
    EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny[3], '\0');
}

TEST(KernelModules, FilesWithoutARecordHaveNoVersion) {
    EXPECT_FALSE(platform::ReadVersionRecord("/bin/sh").has_value());
    EXPECT_FALSE(platform::ReadVersionRecord("/etc/hostname").has_value());
    EXPECT_FALSE(platform::ReadVersionRecord("/nonexistent").has_value());
}

TEST(KernelModules, LoadsALibraryByItsWindowsNameAndFindsItsExports) {
    HMODULE z = LoadLibrary("libz.so.1");
    ASSERT_NE(z, nullptr);
    EXPECT_NE(GetProcAddress(z, "zlibVersion"), nullptr);
    EXPECT_EQ(GetProcAddress(z, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(platform::ModulePath(z).find("libz"), std::string::npos);
    FreeLibrary(z);
    EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

TEST(KernelModules, OsVersionComesFromTheKernelRelease) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_GT(info.dwMajorVersion, 2u);
    EXPECT_FALSE(platform::OsPrettyName().empty());
}
