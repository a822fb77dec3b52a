/*
 * Checks that a block given to RegisterResource is found by type and number, and that an unknown
 * type and an unknown number have different error codes.
 */
#include "platform/kernel/Resource.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/Error.h"

TEST(Resource, FindsARegisteredBlockByTypeAndNumber) {
    static const char kData[] = "payload";
    // The length 7 covers the letters of "payload" and leaves out the array's terminating zero, so
    // the size reported below is 7 and not 8.
    platform::RegisterResource("TESTDATA", 7, kData, 7);
    HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(7), "TESTDATA");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, found), 7u);
    const void* data = LockResource(LoadResource(nullptr, found));
    EXPECT_EQ(std::memcmp(data, "payload", 7), 0);
}

TEST(Resource, ReportsAnUnknownTypeOrNumber) {
    static const char kData[] = "x";
    platform::RegisterResource("TESTKNOWN", 1, kData, 1);
    const struct {
        const char* name;
        const char* type;
        DWORD error;
    } cases[] = {
        {MAKEINTRESOURCE(2), "TESTKNOWN", ERROR_RESOURCE_NAME_NOT_FOUND},
        {MAKEINTRESOURCE(1), "TESTUNKNOWN", ERROR_RESOURCE_TYPE_NOT_FOUND},
        // Types are compared exactly, and named resources are not carried.
        {MAKEINTRESOURCE(1), "testknown", ERROR_RESOURCE_TYPE_NOT_FOUND},
        {"NAMED", "TESTKNOWN", ERROR_RESOURCE_NAME_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a code left by the row before cannot pass for this one's.
        SetLastError(0);
        EXPECT_EQ(FindResource(nullptr, c.name, c.type), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A failed FindResource gives null, and these calls accept it: the size is 0 and nothing is
    // loaded.
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}
