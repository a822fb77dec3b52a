#include "terminal/foundation/FileHandle.h"

#include <gtest/gtest.h>

#include "common/TempDir.h"
#include "platform/kernel/File.h"

using testing_support::TempDir;

TEST(FileHandle, ExactReadFallingShortRestoresThePosition) {
    TempDir dir;
    CFileHandle file;
    ASSERT_TRUE(file.Create(dir.file("f.bin").c_str()));
    ASSERT_TRUE(file.WriteExact("abcdef", 6));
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
    EXPECT_FALSE(file.Open(dir.file("b").c_str(), GENERIC_READ, OPEN_ALWAYS, 0));
    EXPECT_EQ(std::string(file.GetPath()), dir.file("a"));
    EXPECT_TRUE(file.WriteExact("x", 1));
}

TEST(FileHandle, ClosedObjectAndOverlongPathFailWithoutTouchingTheSystem) {
    CFileHandle file;
    char buffer[4];
    DWORD n = 99;
    EXPECT_FALSE(file.Read(buffer, 4, &n));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(file.Write(buffer, 4));
    EXPECT_FALSE(file.ReadExact(buffer, 4));
    EXPECT_EQ(file.Seek(0, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Open(std::string(260, 'a').c_str(), GENERIC_READ, OPEN_ALWAYS, 0));
}
