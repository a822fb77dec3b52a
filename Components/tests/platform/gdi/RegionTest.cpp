/*
 * Paints into small off-screen bitmaps through the GDI calls and reads pixels back to see what was
 * drawn. The tests that draw build their own SPlate, so clips, brushes and colours set on one DC
 * cannot reach another test. Expected values follow from the plate's starting colour and the
 * coordinates passed in. Edges are probed on both sides, because right and bottom bounds are
 * exclusive: a rectangle from 5 to 10 covers pixels 5 to 9.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "platform/gdi/Draw.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/QtBridge.h"

namespace {

// A memory DC over a bitmap painted in one colour.
struct SPlate {
    // Members are initialised in declaration order, so dc has to stay declared before bitmap,
    // whose initialiser uses it.
    SPlate(int w, int h, COLORREF colour)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, w, h)) {
        // The object that was selected before is kept so that the destructor can put it back.
        old = SelectObject(dc, bitmap);
        const HBRUSH brush = CreateSolidBrush(colour);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~SPlate() {
        // The bitmap must leave the DC before it is deleted, since GDI does not delete a bitmap
        // that is still selected; the DC goes last.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // copy() detaches the result from the bitmap's pixels, so an image taken before a drawing call
    // still shows the old state afterwards.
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
    // A null region removes the clip, so the same fill now reaches (0, 0), which it missed before.
    SelectClipRgn(plate.dc, nullptr);
    FillRect(plate.dc, &all, red);
    EXPECT_EQ(plate.At(0, 0), RGB(255, 0, 0));
    DeleteObject(red);
    // Left equals right, so the rectangle has height but no width and the region made from it is
    // empty.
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
    // DSTINVERT takes no account of the brush, so the whole block of columns 4 to 7 and rows 2 to
    // 5 inverts, and (3, 2) lies just outside it.
    ASSERT_TRUE(PatBlt(plate.dc, 4, 2, 4, 4, DSTINVERT));
    EXPECT_EQ(plate.At(4, 2), RGB(245, 155, 55));
    EXPECT_EQ(plate.At(3, 2), RGB(10, 100, 200));
    ASSERT_TRUE(PatBlt(plate.dc, 4, 2, 4, 4, DSTINVERT));
    EXPECT_EQ(plate.Image(), before);
    EXPECT_TRUE(DeleteObject(GetHalftoneBrush()));  // a stock object stays
    // SRCCOPY needs a source bitmap, which PatBlt has no parameter for, so the call is expected to
    // fail.
    EXPECT_FALSE(PatBlt(plate.dc, 0, 0, 1, 1, SRCCOPY));
}

TEST(PatBlt, PaintsThePatternAndKeepsToTheClip) {
    SPlate plate(8, 8, RGB(255, 255, 255));
    const HBITMAP pattern = CreateCompatibleBitmap(nullptr, 2, 1);  // black
    const HBRUSH brush = CreatePatternBrush(pattern);
    // The pattern bitmap goes before the brush is first used, so the brush must not depend on that
    // handle.
    DeleteObject(pattern);
    SelectObject(plate.dc, brush);
    const HRGN left = CreateRectRgn(0, 0, 4, 8);
    SelectClipRgn(plate.dc, left);
    DeleteObject(left);
    // The call covers all 8 columns, but the clip lets through columns 0 to 3.
    ASSERT_TRUE(PatBlt(plate.dc, 0, 0, 8, 8, PATCOPY));
    EXPECT_EQ(plate.At(1, 1), RGB(0, 0, 0));
    EXPECT_EQ(plate.At(5, 1), RGB(255, 255, 255));
    // Selecting a stock brush releases the pattern brush from the DC so that it can be deleted.
    SelectObject(plate.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    BITMAP info{};
    ASSERT_EQ(GetObject(plate.bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 8);
    EXPECT_EQ(info.bmHeight, 8);
    EXPECT_EQ(info.bmBitsPixel, 32);
}

TEST(Regions, ExclusiveOrOfTwoShapesKeepsWhatOnlyOneCovers) {
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const HRGN a = CreatePolygonRgn(square, 4, ALTERNATE);
    // The ellipse is centred near (10, 10) with radius 5. The square ends at row 9, so (12, 10)
    // belongs to the ellipse alone.
    const HRGN b = CreateEllipticRgn(5, 5, 15, 15);
    // CombineRgn needs an existing region as its destination and replaces the contents, so an
    // empty one will do.
    const HRGN both = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(both, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_TRUE(PtInRegion(both, 1, 1));    // the square alone
    EXPECT_FALSE(PtInRegion(both, 8, 8));   // both
    EXPECT_TRUE(PtInRegion(both, 12, 10));  // the ellipse alone
    EXPECT_FALSE(PtInRegion(both, 14, 1));  // neither
    for (HRGN r : {a, b, both}) DeleteObject(r);
}

TEST(Regions, FrameRgnPaintsTheBorderAsWideAsTheBrushAndFillRgnTheInside) {
    SPlate plate(20, 20, RGB(255, 255, 255));
    const HRGN region = CreateRectRgn(2, 2, 12, 12);
    const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The region covers pixels 2 to 11, so a frame two pixels wide takes columns 2 and 3 on the
    // left and 10 and 11 on the right.
    EXPECT_TRUE(FrameRgn(plate.dc, region, red, 2, 2));
    EXPECT_EQ(plate.At(2, 6), RGB(255, 0, 0));
    EXPECT_EQ(plate.At(3, 6), RGB(255, 0, 0));
    EXPECT_EQ(plate.At(4, 6), RGB(255, 255, 255));
    EXPECT_EQ(plate.At(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(plate.At(12, 11), RGB(255, 255, 255));
    const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const HRGN round = CreateRoundRectRgn(0, 14, 10, 20, 4, 4);
    EXPECT_TRUE(FillRgn(plate.dc, round, blue));
    EXPECT_EQ(plate.At(5, 17), RGB(0, 0, 255));
    EXPECT_EQ(plate.At(0, 14), RGB(255, 255, 255));  // the rounded corner
    for (HGDIOBJ o : {region, round, red, blue}) DeleteObject(o);
}

namespace {
// LineDDA hands the LPARAM through unchanged; it carries the address of the caller's vector, which
// must outlive the walk.
void Collect(int x, int y, LPARAM data) { reinterpret_cast<std::vector<POINT>*>(data)->push_back({x, y}); }
}  // namespace

TEST(Lines, LineDdaWalksThePixelsLineToPaintsWithoutTheEndPoint) {
    SPlate plate(20, 20, RGB(255, 255, 255));
    std::vector<POINT> walked;
    EXPECT_TRUE(LineDDA(1, 2, 15, 9, Collect, reinterpret_cast<LPARAM>(&walked)));
    // The longer axis sets the count: 15-1 = 14 steps in x against 9-2 = 7 in y, with the end
    // point left out.
    ASSERT_EQ(walked.size(), 14u);
    EXPECT_EQ(walked.front().x, 1);
    EXPECT_EQ(walked.front().y, 2);
    MoveToEx(plate.dc, 1, 2, nullptr);
    LineTo(plate.dc, 15, 9);
    // Counting black over the whole plate rules out stray pixels; with the loop below it shows
    // that both calls chose the same 14.
    int painted = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) painted += plate.At(x, y) == RGB(0, 0, 0);
    EXPECT_EQ(painted, 14);
    for (const POINT& p : walked) EXPECT_EQ(plate.At(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
}

TEST(Blending, AlphaBlendMixesAConstantAlphaAndStretchesTheSource) {
    SPlate plate(20, 20, RGB(255, 255, 255));
    SPlate source(2, 2, RGB(0, 0, 200));
    EXPECT_TRUE(
        AlphaBlend(plate.dc, 4, 4, 10, 10, source.dc, 0, 0, 2, 2, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}));
    // Alpha 128 of 255 is about 0.502. Red gives 255 * 0.498 = 127 and blue 200 * 0.502 + 255 *
    // 0.498 = 227; the tolerance allows for rounding.
    const COLORREF mixed = plate.At(9, 9);
    EXPECT_NEAR(GetRValue(mixed), 127, 2);
    EXPECT_NEAR(GetBValue(mixed), 227, 2);
    // Ten pixels from 4 end at 13, so (13, 13) is the last one the stretched 2 by 2 source
    // reaches.
    EXPECT_EQ(plate.At(13, 13), mixed);
    EXPECT_EQ(plate.At(14, 14), RGB(255, 255, 255));
}

TEST(Text, ExtTextOutOpaqueFillsTheRectangleWithTheBackgroundColour) {
    SPlate plate(20, 20, RGB(255, 255, 255));
    SetBkColor(plate.dc, RGB(0, 128, 0));
    const RECT r{3, 4, 9, 7};
    // The string has length 0, so whatever is painted comes from ETO_OPAQUE and the background
    // colour.
    EXPECT_TRUE(ExtTextOut(plate.dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr));
    EXPECT_EQ(plate.At(3, 4), RGB(0, 128, 0));
    EXPECT_EQ(plate.At(8, 6), RGB(0, 128, 0));
    EXPECT_EQ(plate.At(9, 6), RGB(255, 255, 255));
    EXPECT_EQ(plate.At(8, 7), RGB(255, 255, 255));
}

TEST(Shapes, ArcWithEqualEndsIsTheWholeOutline) {
    SPlate plate(30, 30, RGB(255, 255, 255));
    EXPECT_TRUE(Arc(plate.dc, 5, 5, 25, 25, 25, 15, 25, 15));
    // Arc draws an outline without filling it, so the centre keeps the plate's colour.
    EXPECT_EQ(plate.At(15, 15), RGB(255, 255, 255));
    int dark = 0;
    for (int x = 0; x < 30; ++x) dark += plate.At(x, 15) != RGB(255, 255, 255);
    EXPECT_GE(dark, 2);  // the left and the right side
    // Half an arc, from the right end counter-clockwise to the left end: the upper half only.
    SPlate half(30, 30, RGB(255, 255, 255));
    Arc(half.dc, 5, 5, 25, 25, 25, 15, 5, 15);
    // Row 6 lies just inside the top of the circle and row 23 just inside the bottom, so swapping
    // the direction would swap the two counts.
    int top = 0, bottom = 0;
    for (int x = 0; x < 30; ++x) {
        top += half.At(x, 6) != RGB(255, 255, 255);
        bottom += half.At(x, 23) != RGB(255, 255, 255);
    }
    EXPECT_GT(top, 0);
    EXPECT_EQ(bottom, 0);
}
