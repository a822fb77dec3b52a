/*
 * Checks that CCellDrawer changes a custom-draw record only once Attach has given it a window, and
 * then shades or highlights it on request. The steps share one record, so each expects the colours
 * left by the step before.
 */
#include "terminal/tableview/ui/CellDrawer.h"

#include <gtest/gtest.h>

namespace {

TEST(CellDrawer, WritesNoCellBeforeItIsAttachedAndKeepsShadedTextReadable) {
    NMLVCUSTOMDRAW record{};
    record.clrTextBk = RGB(0, 0, 0);
    record.clrText = RGB(0, 0, 0);
    CCellDrawer drawer;
    drawer.ShadeCell(record, RGB(0, 0, 0), true);
    drawer.HighlightCell(record, RGB(1, 2, 3), RGB(4, 5, 6), nullptr);
    EXPECT_EQ(record.clrTextBk, RGB(0, 0, 0));

    // Attaching is the switch: the same calls that did nothing above take effect from here on.
    drawer.Attach(reinterpret_cast<HWND>(0x830));
    drawer.ShadeCell(record, RGB(0, 0, 0), false);
    EXPECT_EQ(record.clrTextBk, RGB(0, 0, 0)) << "not asked";
    drawer.ShadeCell(record, RGB(0, 0, 0), true);
    EXPECT_EQ(record.clrTextBk, kShadeGrey);
    EXPECT_EQ(record.clrText, RGB(0, 0, 0)) << "black is 128 off grey";
    drawer.HighlightCell(record, RGB(1, 2, 3), RGB(4, 5, 6), nullptr);
    EXPECT_EQ(record.clrTextBk, RGB(1, 2, 3));
    EXPECT_EQ(record.clrText, RGB(4, 5, 6));
}

}  // namespace
