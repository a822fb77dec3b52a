#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace {

// A memory DC over a bitmap painted in one colour.
struct SPlate {
    SPlate(int w, int h, COLORREF colour)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        old = SelectObject(dc, bitmap);
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~SPlate() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    QImage Image() const { return platform::gdi::BitmapImage(bitmap)->copy(); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

}  // namespace

TEST(Regions, ClipToACopyOfTheRegionUntilTheClipIsRemoved) {
    SPlate plate(20, 20, RGB(255, 255, 255));
    const HRGN region = CreateRectRgn(5, 5, 10, 10);
    EXPECT_EQ(SelectClipRgn(plate.dc, region), SIMPLEREGION);
    DeleteObject(region);  // the DC keeps its own copy
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT all{0, 0, 20, 20};
    FillRect(plate.dc, &all, red);
    EXPECT_EQ(plate.At(5, 5), RGB(255, 0, 0));
    EXPECT_EQ(plate.At(9, 9), RGB(255, 0, 0));
    EXPECT_EQ(plate.At(10, 10), RGB(255, 255, 255));
    EXPECT_EQ(plate.At(4, 7), RGB(255, 255, 255));
    SelectClipRgn(plate.dc, nullptr);
    FillRect(plate.dc, &all, red);
    EXPECT_EQ(plate.At(0, 0), RGB(255, 0, 0));
    DeleteObject(red);
    const RECT empty{3, 3, 3, 8};
    const HRGN none = CreateRectRgnIndirect(&empty);
    EXPECT_EQ(SelectClipRgn(plate.dc, none), NULLREGION);
    DeleteObject(none);
}

TEST(PatBlt, InvertingTwiceThroughTheHalftoneBrushOrTheDestinationGivesThePixelsBack) {
    SPlate plate(16, 8, RGB(10, 100, 200));
    const QImage before = plate.Image();
    SelectObject(plate.dc, GetHalftoneBrush());
    ASSERT_TRUE(PatBlt(plate.dc, 0, 0, 16, 8, PATINVERT));
    // Every other pixel inverted, the others untouched.
    EXPECT_EQ(plate.At(0, 0), RGB(245, 155, 55));
    EXPECT_EQ(plate.At(1, 0), RGB(10, 100, 200));
    EXPECT_EQ(plate.At(1, 1), RGB(245, 155, 55));
    ASSERT_TRUE(PatBlt(plate.dc, 0, 0, 16, 8, PATINVERT));
    EXPECT_EQ(plate.Image(), before);
    ASSERT_TRUE(PatBlt(plate.dc, 4, 2, 4, 4, DSTINVERT));
    EXPECT_EQ(plate.At(4, 2), RGB(245, 155, 55));
    EXPECT_EQ(plate.At(3, 2), RGB(10, 100, 200));
    ASSERT_TRUE(PatBlt(plate.dc, 4, 2, 4, 4, DSTINVERT));
    EXPECT_EQ(plate.Image(), before);
    EXPECT_TRUE(DeleteObject(GetHalftoneBrush()));  // a stock object stays
    EXPECT_FALSE(PatBlt(plate.dc, 0, 0, 1, 1, SRCCOPY));
}

TEST(PatBlt, PaintsThePatternAndKeepsToTheClip) {
    SPlate plate(8, 8, RGB(255, 255, 255));
    const HBITMAP pattern = CreateCompatibleBitmap(nullptr, 2, 1);  // black
    const HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    SelectObject(plate.dc, brush);
    const HRGN left = CreateRectRgn(0, 0, 4, 8);
    SelectClipRgn(plate.dc, left);
    DeleteObject(left);
    ASSERT_TRUE(PatBlt(plate.dc, 0, 0, 8, 8, PATCOPY));
    EXPECT_EQ(plate.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(plate.At(5, 1), RGB(255, 255, 255));
    SelectObject(plate.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    BITMAP info{};
    ASSERT_EQ(GetObject(plate.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    EXPECT_EQ(info.bmBitsPixel, 32);
}
