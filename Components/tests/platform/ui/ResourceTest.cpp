#include "platform/ui/Resource.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, LoadStringCopiesAndCutsToTheBuffer) {
    static const platform::ui::StringEntry kStrings[] = {{101, "Соединение установлено"}, {102, ""}};
    platform::ui::RegisterStringTable(kStrings);
    char buffer[64] = {};
    EXPECT_EQ(LoadString(nullptr, 101, buffer, sizeof buffer), 22);
    EXPECT_STREQ(buffer, "Соединение установлено");
    EXPECT_EQ(LoadString(nullptr, 101, buffer, 5), 4);
    EXPECT_STREQ(buffer, "Соед");
    EXPECT_EQ(LoadString(nullptr, 999, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(platform::ui::LoadStringText(101), "Соединение установлено");
}

}  // namespace
