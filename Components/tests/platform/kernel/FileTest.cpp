/*
 * Checks the Windows-style file calls against real files: opening, seeking, moving, searching,
 * timestamps, links and merging copies. Each test works in a TempDir of its own, so the tests
 * share no files and need no order among themselves. Outcomes are judged by the return value
 * together with GetLastError, and where the disk matters by reading it back through
 * std::filesystem or ReadAll. GetLastError is read straight after the call it belongs to, because
 * a later call may overwrite it.
 */
#include "platform/kernel/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/TempDir.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/Time.h"

using testing_support::TempDir;

TEST(KernelFiles, DispositionsReportWhetherTheFileExisted) {
    TempDir dir;
    const std::string path = dir.file("a.txt");
    HANDLE h = CreateFile(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // OPEN_ALWAYS creates the missing file and has to set the last error to ERROR_SUCCESS,
    // replacing the ERROR_FILE_NOT_FOUND left by the open above. The handle is valid whether or
    // not the file existed, so this code is what tells a caller the two apart.
    h = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    DWORD n;
    EXPECT_TRUE(WriteFile(h, "hello", 5, &n, nullptr));
    CloseHandle(h);

    h = CreateFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(GetFileSize(h, nullptr), 5u);
    // Two bytes back from the end of five is offset 5 - 2 = 3, so the read below starts at the
    // second "l" and gets "lo".
    EXPECT_EQ(SetFilePointer(h, -2, nullptr, FILE_END), 3u);
    char buf[8] = {};
    // Asking for 8 bytes with 2 left succeeds with n = 2. A short read at the end is no error,
    // which is why the string is built from n.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "lo");
    // Ten bytes before the start is no position at all. The error code is checked too, because
    // INVALID_SET_FILE_POINTER can also be the low half of a valid large offset.
    EXPECT_EQ(SetFilePointer(h, -10, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), ERROR_NEGATIVE_SEEK);
    CloseHandle(h);

    EXPECT_EQ(CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
}

// Without following links, a link at the path is refused, leading somewhere or nowhere, and what it
// leads to stays untouched; a link to a folder is told apart from the folders tightened.
TEST(KernelFiles, ALinkIsNotFollowedWhenAskedAndIsToldApartAmongFolders) {
    TempDir dir;
    const std::string target = dir.file("elsewhere");
    // The target is never made, so this link leads nowhere. Creating a file through it would bring
    // "elsewhere" into being, which the exists check after the loop would catch.
    std::filesystem::create_symlink(target, dir.file("dangling"));
    testing_support::WriteAll(dir.file("kept"), "K");
    std::filesystem::create_symlink(dir.file("kept"), dir.file("leading"));
    // CREATE_ALWAYS on the link "leading" is the case that could destroy data: following it would
    // empty "kept", so that file is read back below.
    for (const DWORD disposition : {CREATE_NEW, CREATE_ALWAYS, OPEN_ALWAYS, OPEN_EXISTING})
        for (const char* link : {"dangling", "leading"}) {
            EXPECT_EQ(CreateFile(dir.file(link).c_str(), GENERIC_WRITE, 0, nullptr, disposition,
                                 FILE_FLAG_OPEN_REPARSE_POINT, nullptr),
                      INVALID_HANDLE_VALUE)
                << link << " " << disposition;
        }
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(testing_support::ReadAll(dir.file("kept")), "K");

    const std::string open = dir.file("open");
    std::filesystem::create_directory(open);
    // The group's read right gives the first call something to take away; without it the folder
    // would count as tight already.
    std::filesystem::permissions(open, std::filesystem::perms::group_read | std::filesystem::perms::owner_all);
    std::filesystem::create_directory_symlink(open, dir.file("linked"));
    // The slash at the end matters: POSIX path lookup follows a link whose name ends in one, so
    // the function must examine the link itself in spite of it.
    EXPECT_EQ(platform::TightenOwnFolder(dir.file("linked") + "/"), platform::EOwnFolder::Link);
    EXPECT_EQ(platform::TightenOwnFolder(open + "/"), platform::EOwnFolder::Tightened);
    // Nothing is left to tighten the second time. A missing folder gives the same answer below, so
    // Left does not mean that the folder exists.
    EXPECT_EQ(platform::TightenOwnFolder(open + "/"), platform::EOwnFolder::Left);
    EXPECT_EQ(platform::TightenOwnFolder(dir.file("none")), platform::EOwnFolder::Left);
}

TEST(KernelFiles, MoveRefusesToReplaceUnlessAsked) {
    TempDir dir;
    testing_support::WriteAll(dir.file("a"), "A");
    testing_support::WriteAll(dir.file("b"), "B");
    // A plain POSIX rename would replace "b" without asking. The refused move must also leave "a"
    // in place, since the next call moves the same file.
    EXPECT_FALSE(MoveFile(dir.file("a").c_str(), dir.file("b").c_str()));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(MoveFileEx(dir.file("a").c_str(), dir.file("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(testing_support::ReadAll(dir.file("b")), "A");
    EXPECT_EQ(GetFileAttributes(dir.file("a").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(KernelFiles, FindMatchesTheMaskAndGivesCp1251Names) {
    TempDir dir;
    // Two names fit the first mask; the third differs in its middle part and the last in its
    // beginning, so comparing the ".log" ending alone would find too many.
    for (const char* name : {"log.20261215.1.log", "log.20261215.7.log", "log.20261214.2.log", "other.log"})
        testing_support::WriteAll(dir.file(name), "x");
    const std::string russian = "журнал.log";  // CP1251 in the program
    HANDLE created = CreateFile((dir.folder() + russian).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(created, INVALID_HANDLE_VALUE);
    CloseHandle(created);

    // A folder is listed in no fixed order, so the names are gathered in a set and compared as a
    // whole.
    std::set<std::string> found;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((dir.folder() + "log.20261215.*.log").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    // FindFirstFile has already put the first match into data, so the name is taken before
    // FindNextFile overwrites it. The loop ends on any false result; ERROR_NO_MORE_FILES shows
    // that it was the normal end.
    do found.insert(data.cFileName);
    while (FindNextFile(find, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(find);
    EXPECT_EQ(found, (std::set<std::string>{"log.20261215.1.log", "log.20261215.7.log"}));

    // Here the mask itself holds a CP1251 letter, so the pattern has to match in that encoding as
    // well as the name coming back in it.
    find = FindFirstFile((dir.folder() + "ж*").c_str(), &data);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::string(data.cFileName), russian);
    FindClose(find);
    EXPECT_EQ(FindFirstFile((dir.folder() + "none*").c_str(), &data), INVALID_HANDLE_VALUE);
}

TEST(KernelFiles, LastWriteTimeCanBeSetAndRead) {
    TempDir dir;
    HANDLE h = CreateFile(dir.file("t").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    // FILETIME counts 100 ns steps from 1601, so this moment is (1,700,000,000 + 11,644,473,600) *
    // 10,000,000, far beyond 32 bits. Both halves are therefore compared below.
    const FILETIME when = platform::FileTimeFromUnix(1'700'000'000, 0);
    EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &when));
    FILETIME back{};
    EXPECT_TRUE(GetFileTime(h, nullptr, nullptr, &back));
    EXPECT_EQ(back.dwLowDateTime, when.dwLowDateTime);
    EXPECT_EQ(back.dwHighDateTime, when.dwHighDateTime);
    CloseHandle(h);
}

// The source tree has one entry for each rule: a file present on both sides, one with narrow
// rights and an old time, a nested folder, a name outside CP1251, a name to skip and a symbolic
// link. A single call copies the tree, and the checks then go through the results.
TEST(KernelFiles, CopyMissingMergesTreesAndKeepsWhatIsThere) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path from = dir.path() / "old", to = dir.path() / "new";
    fs::create_directories(from / "templates" / "deep");
    testing_support::WriteAll((from / "config.xml").string(), "old config");
    testing_support::WriteAll((from / "hotkeys.xml").string(), "old keys");
    testing_support::WriteAll((from / "templates" / "deep" / "view.xml").string(), "view");
    testing_support::WriteAll((from / "\xE6\x97\xA5\xE6\x9C\xAC.xml").string(), "not in cp1251");
    testing_support::WriteAll((from / "skipped.xml").string(), "skip");
    fs::create_symlink("/etc/passwd", from / "link.xml");
    fs::permissions(from / "hotkeys.xml", fs::perms::owner_read | fs::perms::owner_write);
    // A time far in the past lets the later comparison tell a preserved timestamp from the moment
    // of copying.
    FILETIME old = platform::FileTimeFromUnix(1'000'000'000, 0);
    HANDLE h =
        CreateFile((from / "hotkeys.xml").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &old));
    CloseHandle(h);
    fs::create_directories(to);
    testing_support::WriteAll((to / "config.xml").string(), "new config");

    // The target ends in a slash and the source does not; both forms must name the folder.
    EXPECT_TRUE(platform::CopyMissing(from.string(), to.string() + "/", {"skipped.xml"}));
    EXPECT_EQ(testing_support::ReadAll((to / "config.xml").string()), "new config");
    EXPECT_EQ(testing_support::ReadAll((to / "hotkeys.xml").string()), "old keys");
    EXPECT_EQ(fs::status(to / "hotkeys.xml").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::last_write_time(to / "hotkeys.xml"), fs::last_write_time(from / "hotkeys.xml"));
    EXPECT_EQ(testing_support::ReadAll((to / "templates" / "deep" / "view.xml").string()), "view");
    EXPECT_EQ(testing_support::ReadAll((to / "\xE6\x97\xA5\xE6\x9C\xAC.xml").string()), "not in cp1251");
    EXPECT_FALSE(fs::exists(to / "skipped.xml"));
    // symlink_status looks at the link itself, so a copied link would be noticed even if its
    // target were missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(to / "link.xml")));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(to)) names.insert(entry.path().filename().string());
    // The four are config.xml, hotkeys.xml, templates and the file whose name is outside CP1251.
    EXPECT_EQ(names.size(), 4u) << "no temporary copies are left";

    // A single file, and a source that is not there.
    EXPECT_TRUE(platform::CopyMissing((from / "skipped.xml").string(), (to / "one.xml").string()));
    EXPECT_EQ(testing_support::ReadAll((to / "one.xml").string()), "skip");
    EXPECT_FALSE(platform::CopyMissing((from / "none").string(), (to / "none").string()));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
