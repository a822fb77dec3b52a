/*
 * Checks module handling on top of the dynamic loader: the program's own path and version record,
 * the mapping of library names to files, export lookup and the system version. zlib is the sample
 * library. Tests that need its location open it with dlopen first and turn the handle into a full
 * path with ModulePath, because LoadLibrary does not look for a bare name along the loader's
 * search path.
 */
#include "platform/kernel/Module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/Error.h"

TEST(KernelModules, ProgramPathAndVersionRecord) {
    char path[1024];
    const DWORD n = GetModuleFileName(nullptr, path, sizeof path);
    ASSERT_GT(n, 0u);
    EXPECT_NE(std::string(path).find("platform_kernel_tests"), std::string::npos);
    // The path is this test program's own, so the program must be built with a version record for
    // the test to pass.
    const auto version = platform::ReadVersionRecord(path);
    ASSERT_TRUE(version.has_value());

    char tiny[4];
    // When the path does not fit, the result is the buffer size and not the length needed: 4 here,
    // for three characters and the terminator.
    EXPECT_EQ(GetModuleFileName(nullptr, tiny, sizeof tiny), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(tiny[3], '\0');
}

TEST(KernelModules, FilesWithoutARecordHaveNoVersion) {
    // A program without a record, a file that is no program and a missing path all give an empty
    // result, so the result does not tell them apart.
    EXPECT_FALSE(platform::ReadVersionRecord("/bin/sh").has_value());
    EXPECT_FALSE(platform::ReadVersionRecord("/etc/hostname").has_value());
    EXPECT_FALSE(platform::ReadVersionRecord("/nonexistent").has_value());
}

TEST(KernelModules, LoadsALibraryByItsFullPathAndFindsItsExports) {
    void* system = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(system, nullptr);
    const std::string path = platform::ModulePath(system);
    HMODULE z = LoadLibrary(path.c_str());
    ASSERT_NE(z, nullptr);
    EXPECT_NE(GetProcAddress(z, "zlibVersion"), nullptr);
    EXPECT_EQ(GetProcAddress(z, "NoSuchFunction"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // A decorated stdcall name finds the plain export; anything else after "@" is no decoration.
    EXPECT_EQ(GetProcAddress(z, "_zlibVersion@0"), GetProcAddress(z, "zlibVersion"));
    // In turn: no leading underscore, no digits after "@", a letter after the digits, and a
    // well-formed name whose plain form is not exported.
    for (const char* name : {"zlibVersion@0", "_zlibVersion@", "_zlibVersion@4x", "_NoSuchFunction@4"})
        EXPECT_EQ(GetProcAddress(z, name), nullptr) << name;
    EXPECT_EQ(platform::ModulePath(z), path);
    FreeLibrary(z);
    dlclose(system);
    EXPECT_EQ(LoadLibrary("NoSuchLibrary.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

// A name without a folder is the program folder's file: a library only the loader's search path has
// (as one on LD_LIBRARY_PATH would be) is not taken in its place.
TEST(KernelModules, ABareNameLoadsFromTheProgramsFolderOnly) {
    EXPECT_EQ(LoadLibrary("libz.so.1"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);

    void* system = dlopen("libz.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(system, nullptr);
    const std::filesystem::path zlib = platform::ModulePath(system);
    dlclose(system);
    const std::string program = platform::ModulePath(nullptr);
    const std::filesystem::path beside =
        std::filesystem::path(program).parent_path() / "KernelModuleProbe.so";
    std::filesystem::copy_file(zlib, beside, std::filesystem::copy_options::overwrite_existing);
    // The file on disk ends in ".so" but is asked for as ".dll", so the ending has to be mapped
    // before the program's folder is searched.
    HMODULE probe = LoadLibrary("KernelModuleProbe.dll");
    // A loaded library stays usable on Linux after its file is removed. Removing it before the
    // assert leaves no probe behind even when loading failed.
    std::filesystem::remove(beside);
    ASSERT_NE(probe, nullptr);
    EXPECT_NE(GetProcAddress(probe, "zlibVersion"), nullptr);
    FreeLibrary(probe);
    // The file whose version a caller checks is the one the name loads.
    EXPECT_EQ(platform::LibraryFilePath("KernelModuleProbe.dll"), beside.string());
    // Only the ending changes; a path that has a folder keeps it, letters outside ASCII included.
    EXPECT_EQ(platform::LibraryFilePath("/opt/Лib/x.dll"), "/opt/Лib/x.so");
}

TEST(KernelModules, OsVersionComesFromTheKernelRelease) {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_LINUX);
    EXPECT_GT(info.dwMajorVersion, 2u);
    EXPECT_FALSE(platform::OsPrettyName().empty());
}
