/*
 * Checks colour arithmetic that clamps each channel separately, and a menu colour table that is
 * searched by text alone but pruned by text and command together.
 */
#include "terminal/controls/Colors.h"

#include <gtest/gtest.h>

#include "terminal/controls/MenuItemColorBinds.h"

namespace {

TEST(Colors, BrightnessShiftHoldsEachChannelInRange) {
    EXPECT_EQ(ShiftColorBrightness(RGB(250, 10, 128), 10), RGB(255, 20, 138));
    // Green would be 10 - 20 = -10 and stops at 0, while red and blue still drop by the full 20.
    EXPECT_EQ(ShiftColorBrightness(RGB(250, 10, 128), -20), RGB(230, 0, 108));
    EXPECT_EQ(ShiftColorBrightness(0xFF000000 | RGB(1, 2, 3), 0), RGB(1, 2, 3)) << "the top byte is 0";
    // Red gives 200 * 1.3 = 260 and is held at 255.
    EXPECT_EQ(ScaleColor(RGB(200, 100, 0), 1.3), RGB(255, 130, 0));
    EXPECT_EQ(ScaleColor(RGB(200, 100, 10), 0.7), RGB(140, 70, 7));
}

TEST(MenuItemColorBinds, LooksUpByTextAndRemovesByTextAndCommand) {
    CMenuItemColorBinds binds;
    // Lookups that match no entry return this colour.
    binds.m_defaultColor = RGB(0, 0, 0);
    binds.Add("Купить...", 40001, RGB(0, 180, 0));
    binds.Add("Купить...", 40002, RGB(1, 1, 1));
    binds.Add("Продать...", 40003, RGB(180, 0, 0));
    EXPECT_EQ(binds.GetColor("Купить..."), RGB(0, 180, 0)) << "the first of equal texts wins";
    EXPECT_EQ(binds.GetColor("купить..."), RGB(0, 0, 0)) << "texts compare with their case";
    // Command 40003 belongs to the other text, so nothing is removed.
    EXPECT_FALSE(binds.Remove("Купить...", 40003));
    EXPECT_TRUE(binds.Remove("Купить...", 40001));
    EXPECT_EQ(binds.GetColor("Купить..."), RGB(1, 1, 1));
    const std::string longText(70, 'x');
    binds.Add(longText.c_str(), 1, RGB(9, 9, 9));
    // The lookup text is not cut, so 70 characters never equal the stored 63.
    EXPECT_EQ(binds.GetColor(longText.c_str()), RGB(0, 0, 0)) << "a text past 63 characters is kept cut";
    EXPECT_EQ(binds.GetColor(longText.substr(0, 63).c_str()), RGB(9, 9, 9));
}

}  // namespace
