/*
 * Exercises a file wrapper on real files: exact and partial reads, a second open on a busy object,
 * calls on a closed one, and long paths. Failures are reported by return values, and one test also
 * reads GetLastError.
 */
#include "terminal/foundation/FileHandle.h"

#include <climits>

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"

using testing_support::TempDir;

TEST(FileHandle, ExactReadFallingShortRestoresThePosition) {
    TempDir dir;
    CFileHandle file;
    ASSERT_TRUE(file.Create(dir.file("f.bin").c_str()));
    ASSERT_TRUE(file.WriteExact("abcdef", 6));
    // Two of the six bytes remain from here, so an exact read of four must fail. A plain read then
    // succeeds with the two bytes "ef", which requires the position to be back at 4.
    EXPECT_EQ(file.Seek(4, FILE_BEGIN), 4u);
    char buffer[4] = {};
    EXPECT_FALSE(file.ReadExact(buffer, 4));
    EXPECT_EQ(file.Seek(0, FILE_CURRENT), 4u);
    DWORD n = 0;
    EXPECT_TRUE(file.Read(buffer, 4, &n));
    EXPECT_EQ(std::string(buffer, n), "ef");
    EXPECT_TRUE(file.Read(buffer, 0, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(file.GetSize(), 6u);
}

TEST(FileHandle, SecondOpenFailsAndLeavesTheFirstOpen) {
    TempDir dir;
    CFileHandle file;
    ASSERT_TRUE(file.Create(dir.file("a").c_str()));
    // The refused call must not disturb the object: it keeps its first path and can still write.
    EXPECT_FALSE(file.Open(dir.file("b").c_str(), GENERIC_READ, OPEN_ALWAYS, 0));
    EXPECT_EQ(std::string(file.GetPath()), dir.file("a"));
    EXPECT_TRUE(file.WriteExact("x", 1));
}

TEST(FileHandle, ClosedObjectAndOverlongPathFailWithoutTouchingTheSystem) {
    CFileHandle file;
    char buffer[4];
    // Starts at a value other than zero, so the check proves that the failed read cleared it.
    DWORD n = 99;
    EXPECT_FALSE(file.Read(buffer, 4, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(file.Write(buffer, 4));
    EXPECT_FALSE(file.ReadExact(buffer, 4));
    EXPECT_EQ(file.Seek(0, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(file.Close());
    // A path of PATH_MAX characters leaves no room for the terminating zero, so it is one too
    // long.
    EXPECT_FALSE(file.Open(std::string(PATH_MAX, 'a').c_str(), GENERIC_READ, OPEN_ALWAYS, 0));
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

// Paths go as long as the system takes them: a deep folder's 200-byte name.
TEST(FileHandle, APathLongerThanTheOldWindowsLimitOpens) {
    TempDir dir;
    // Two names of 200 bytes pass the 260-character limit together, while each stays within the
    // usual 255 bytes for one name.
    std::string folder = dir.file(std::string(200, 'd'));
    ASSERT_TRUE(CreateDirectory(folder.c_str(), nullptr));
    const std::string path = folder + "/" + std::string(200, 'f');
    ASSERT_GT(path.size(), 400u);
    CFileHandle file;
    ASSERT_TRUE(file.Create(path.c_str()));
    EXPECT_EQ(std::string(file.GetPath()), path);
    EXPECT_TRUE(file.WriteExact("x", 1));
}
