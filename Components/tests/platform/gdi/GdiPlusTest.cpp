/*
 * Paints GDI+ fills and text into a 100x100 bitmap selected into a memory DC, then reads pixels
 * back through the bitmap's Qt image. Each test declares its canvas before the Graphics drawing on
 * it, so the Graphics is destroyed first, while the DC still exists. Failures show as returned
 * statuses, which the tests check beside the pixels.
 */
#include "platform/gdi/GdiPlus.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/QtBridge.h"

namespace {

struct SCanvas {
    SCanvas() : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, 100, 100)) {
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, 100, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~SCanvas() {
        // The old object goes back first, because a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const {
        return platform::gdi::FromQColor(platform::gdi::BitmapImage(bitmap)->pixelColor(x, y));
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

TEST(GdiPlus, AFillBlendsByItsAlphaAndAnOverlappingPolygonLeavesItsOddPartsEmpty) {
    SCanvas canvas;
    Gdiplus::Graphics graphics(canvas.dc);
    const Gdiplus::SolidBrush blue(Gdiplus::Color(25, 0, 0, 255));
    EXPECT_EQ(graphics.FillRectangle(&blue, 0, 0, 20, 20), Gdiplus::Ok);
    // Blue at alpha 25 over white leaves 255 * (255 - 25) / 255 = 230 of red, give or take
    // rounding.
    EXPECT_NEAR(GetRValue(canvas.At(10, 10)), 230, 1);
    EXPECT_EQ(GetBValue(canvas.At(10, 10)), 255);
    // A star of five points drawn in one stroke: with the alternate rule its middle is not filled.
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    const Gdiplus::Point star[5] = {{60, 30}, {90, 90}, {30, 50}, {90, 50}, {30, 90}};
    EXPECT_EQ(graphics.FillPolygon(&black, star, 5, Gdiplus::FillModeAlternate), Gdiplus::Ok);
    // The star's outline winds twice around its middle, an even count, so that stays white. (60,
    // 45) lies in the top arm, wound once.
    EXPECT_EQ(canvas.At(60, 62), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(60, 45), RGB(0, 0, 0));
    EXPECT_EQ(graphics.FillPolygon(&black, star, 2), Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics.GetLastStatus(), Gdiplus::InvalidParameter);
}

TEST(GdiPlus, AFontOfAnUnknownFamilyFailsAndTheGenericSansSerifWrites) {
    const Gdiplus::FontFamily missing(L"No Such Family 12345");
    EXPECT_EQ(missing.GetLastStatus(), Gdiplus::FontFamilyNotFound);
    const Gdiplus::Font none(&missing, 10);
    EXPECT_NE(none.GetLastStatus(), Gdiplus::Ok);
    const Gdiplus::Font sans(Gdiplus::FontFamily::GenericSansSerif(), 10);
    ASSERT_EQ(sans.GetLastStatus(), Gdiplus::Ok);

    SCanvas canvas;
    Gdiplus::Graphics graphics(canvas.dc);
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    const Gdiplus::StringFormat format(0, 0);
    EXPECT_EQ(graphics.DrawString(L"X", 1, &none, Gdiplus::RectF{10, 10, 20, 15}, &format, &black),
              Gdiplus::InvalidParameter);
    EXPECT_EQ(graphics.DrawString(L"X", 1, &sans, Gdiplus::RectF{10, 10, 20, 15}, &format, &black),
              Gdiplus::Ok);
    int inked = 0;
    for (int y = 10; y < 25; ++y)
        for (int x = 10; x < 30; ++x) inked += canvas.At(x, y) != RGB(255, 255, 255);
    EXPECT_GT(inked, 5);
    // The layout box ends at x 30, so text reaching x 40 would have escaped it.
    for (int x = 40; x < 100; ++x) EXPECT_EQ(canvas.At(x, 15), RGB(255, 255, 255));
}

}  // namespace
