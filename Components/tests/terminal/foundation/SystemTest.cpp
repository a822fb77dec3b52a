#include "terminal/foundation/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/TempDir.h"
#include "platform/kernel/Module.h"

TEST(SystemTexts, ModuleDirectoryEndsWithTheSeparator) {
    const std::string dir = Win32::GetModuleDirectory(nullptr);
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.back(), '/');
    std::ifstream program(dir + "terminal_foundation_tests");
    EXPECT_TRUE(program.good());
}

TEST(SystemTexts, ProgramVersionIsTheProjectVersion) {
    const std::string version = Win32::GetFileVersionString(nullptr);
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 3) << version;
    EXPECT_EQ(version.rfind("0.1.", 0), 0u) << version;
}

TEST(SystemTexts, EditionTable) {
    struct Case {
        DWORD platform, major, minor, build;
        const char* name;
    } cases[] = {
        {1, 4, 0, 950, "Windows 95"},        {1, 4, 0, 951, "Windows 95 SP1"},
        {1, 4, 0, 1080, "Windows 95 SP1"},   {1, 4, 0, 1081, "Windows 95 OSR2"},
        {1, 4, 0, 949, "Unknown Windows Version"},
        {1, 4, 10, 1998, "Windows 98"},      {1, 4, 10, 2182, "Windows 98 SP1"},
        {1, 4, 10, 2183, "Windows 98 SE"},   {1, 4, 10, 1997, "Unknown Windows Version"},
        {1, 4, 90, 0, "Windows ME"},         {2, 3, 51, 0, "Windows NT 3.51"},
        {2, 4, 0, 1381, "Windows NT 4"},     {2, 5, 0, 2195, "Windows 2000"},
        {2, 5, 1, 2600, "Windows XP"},       {2, 5, 2, 3790, "Windows Server 2003"},
        {2, 6, 0, 6000, "Windows Vista"},    {2, 6, 1, 7601, "Windows 7"},
        {2, 6, 2, 9200, "Unknown Windows Version"},
        {3, 7, 0, 0, "Windows CE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Win32::GetWindowsEditionName(c.platform, c.major, c.minor, c.build), c.name)
            << c.platform << " " << c.major << "." << c.minor << " " << c.build;
}

TEST(SystemTexts, LinuxReportsTheDistributionAndKernelRelease) {
    EXPECT_EQ(Win32::GetOSName(), platform::OsPrettyName());
    const std::string number = Win32::GetOSVersionNumber();
    EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << number;
}

TEST(SystemTexts, ToUpperConvertsAsciiOnly) { EXPECT_EQ(Win32::ToUpper("i_price ёж"), "I_PRICE ёж"); }

TEST(SystemTexts, TheModuleVersionIsTheVersionRecordsFourParts) {
    WORD parts[4] = {};
    ASSERT_TRUE(Win32::GetModuleVersion(nullptr, parts[0], parts[1], parts[2], parts[3]));
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", parts[0], parts[1], parts[2], parts[3]);
    EXPECT_EQ(text, Win32::GetFileVersionString(nullptr));
    Win32::VS_FIXEDFILEINFO info{};
    ASSERT_TRUE(Win32::GetModuleFixedFileInfo(nullptr, info));
    EXPECT_EQ(info.dwFileVersionMS, (DWORD(parts[0]) << 16) | parts[1]);
    EXPECT_EQ(info.dwFileVersionLS, (DWORD(parts[2]) << 16) | parts[3]);
}

TEST(SystemTexts, FindFilesListsSubfoldersFirstAndPassesOverDotFolders) {
    testing_support::TempDir dir;
    for (const char* folder : {"a", "a/b", ".cache"})
        std::filesystem::create_directories(dir.path() / folder);
    for (const char* file : {"top.log", "top.txt", "a/one.log", "a/b/two.log", ".cache/hidden.log"})
        testing_support::WriteAll(dir.file(file), "x");
    std::vector<std::string> files;
    ASSERT_TRUE(Win32::FindFiles(dir.folder() + "*.log", true, files));
    EXPECT_EQ(files, (std::vector<std::string>{dir.folder() + "a/b/two.log", dir.folder() + "a/one.log",
                                               dir.folder() + "top.log"}));
    files.clear();
    ASSERT_TRUE(Win32::FindFiles(dir.folder() + "*.log", false, files));
    EXPECT_EQ(files, (std::vector<std::string>{dir.folder() + "top.log"}));
    files.clear();
    EXPECT_TRUE(Win32::FindFiles(dir.folder() + "*.none", true, files));
    EXPECT_TRUE(files.empty());
}
