/*
 * Paints into bitmaps in memory and reads single pixels back with GetPixel. MemoryDc gives each
 * test a white canvas of known size, so a white pixel proves where a shape ends just as a coloured
 * one proves where it lies. Gradients, edges and frames are drawn straight onto it, icons go from
 * a PNG resource through an image list, and a bitmap file is loaded and copied over. Rectangles
 * leave out their right and bottom coordinates, which most of the expected positions depend on.
 */
#include "platform/gdi/Draw.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <string>

#include "platform/gdi/Bitmaps.h"
#include "platform/gdi/Icons.h"
#include "platform/gdi/QtBridge.h"
#include "platform/kernel/Resource.h"

namespace {

struct MemoryDc {
    MemoryDc(int width, int height)
        : dc(CreateCompatibleDC(nullptr)), bitmap(CreateCompatibleBitmap(dc, width, height)) {
        // The object selected before is kept, because the destructor has to put it back.
        old = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryDc() {
        // GDI does not delete a bitmap that is still selected into a device context, so the old
        // one is selected first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The declaration order matters: members are initialised in this order, and bitmap is made
    // from dc.
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

// TRIVERTEX has 16 bits a channel, so the 8-bit value goes into the high byte: 216 becomes 0xD800.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF c) {
    return {x,
            y,
            static_cast<USHORT>(GetRValue(c) << 8),
            static_cast<USHORT>(GetGValue(c) << 8),
            static_cast<USHORT>(GetBValue(c) << 8),
            0};
}

TEST(Draw, GradientsRunFromCornerToCorner) {
    MemoryDc m(20, 11);
    // Eleven rows put row 5 exactly halfway: red (216 + 184) / 2 = 200, green 100 throughout, blue
    // 125. Row 10, the last one, reaches the end colour.
    const TRIVERTEX down[2] = {Vertex(0, 0, RGB(216, 100, 0)), Vertex(10, 11, RGB(184, 100, 250))};
    const GRADIENT_RECT rect{0, 1};
    ASSERT_TRUE(GradientFill(m.dc, down, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(GetPixel(m.dc, 5, 0), RGB(216, 100, 0));
    EXPECT_EQ(GetPixel(m.dc, 5, 10), RGB(184, 100, 250));
    EXPECT_EQ(GetPixel(m.dc, 5, 5), RGB(200, 100, 125));
    EXPECT_EQ(GetPixel(m.dc, 10, 5), RGB(255, 255, 255)) << "the right edge is outside";
    // The first vertex is the right one here, so colours must follow the positions and not the
    // order of the vertices.
    const TRIVERTEX across[2] = {Vertex(20, 0, RGB(0, 0, 0)), Vertex(10, 11, RGB(90, 90, 90))};
    ASSERT_TRUE(GradientFill(m.dc, across, 2, &rect, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetPixel(m.dc, 10, 3), RGB(90, 90, 90)) << "the left end takes the left vertex's colour";
    EXPECT_EQ(GetPixel(m.dc, 19, 3), RGB(0, 0, 0));
    // Index 2 is past the two vertices passed in, so the call has to refuse it.
    const GRADIENT_RECT bad{0, 2};
    EXPECT_FALSE(GradientFill(m.dc, down, 2, &bad, 1, GRADIENT_FILL_RECT_V));
}

TEST(Draw, EdgesAreBevelsInTheSystemColours) {
    MemoryDc m(10, 10);
    RECT r{0, 0, 10, 10};
    // A raised edge is two pixels deep, an outer and an inner line on each side. BF_ADJUST shrinks
    // r by both: left goes from 0 to 2, bottom from 10 to 8.
    ASSERT_TRUE(DrawEdge(m.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST));
    EXPECT_EQ(GetPixel(m.dc, 0, 5), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(GetPixel(m.dc, 9, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(GetPixel(m.dc, 1, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(GetPixel(m.dc, 8, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 8);
    RECT s{0, 0, 10, 10};
    // Only the outer line, one pixel deep and drawn over the first edge, with shadow now at the
    // top and highlight at the bottom.
    DrawEdge(m.dc, &s, BDR_SUNKENOUTER, BF_RECT);
    EXPECT_EQ(GetPixel(m.dc, 5, 0), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(GetPixel(m.dc, 5, 9), GetSysColor(COLOR_BTNHIGHLIGHT));
}

TEST(Draw, IconsComeFromResourcesAtTheSizeAskedAndDrawFromImageLists) {
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Static because RegisterResource is handed a bare pointer to these bytes, which then remain
    // valid after the test has ended.
    static QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    platform::RegisterResource(RT_ICON, 7001, png.constData(), static_cast<DWORD>(png.size()));
    // The picture is 4 × 4 but 8 × 8 is asked for, so it has to be scaled.
    auto* icon =
        static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(7001), IMAGE_ICON, 8, 8, LR_DEFAULTCOLOR));
    ASSERT_TRUE(icon);
    SIZE size{};
    ASSERT_TRUE(GetIconSize(icon, &size));
    EXPECT_EQ(size.cx, 8);
    EXPECT_EQ(LoadImage(nullptr, MAKEINTRESOURCE(7002), IMAGE_ICON, 8, 8, 0), nullptr);

    const HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    // Destroyed before the list is drawn: the list must have its own copy of the image.
    DestroyIcon(icon);
    MemoryDc m(20, 20);
    ASSERT_TRUE(ImageList_Draw(list, 0, m.dc, 4, 4, ILD_TRANSPARENT));
    EXPECT_EQ(GetPixel(m.dc, 4, 4), RGB(255, 0, 0));
    // Drawn at 4 with a size of 8, the icon covers 4 to 11, so 11 is red and 12 still white.
    EXPECT_EQ(GetPixel(m.dc, 11, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(m.dc, 12, 12), RGB(255, 255, 255));
    const HICON copy = ImageList_GetIcon(list, 0, 0);
    // At x = 12 the disabled icon lies beside the red one, and its pixel comes from this call
    // alone.
    ASSERT_TRUE(DrawState(m.dc, nullptr, nullptr, reinterpret_cast<LPARAM>(copy), 0, 12, 0, 0, 0,
                          DST_ICON | DSS_DISABLED));
    const COLORREF grey = GetPixel(m.dc, 12, 0);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey)) << "a disabled icon is grey";
    DestroyIcon(copy);
    // Empties the list but keeps the handle usable, which is why the count can still be asked for.
    EXPECT_TRUE(ImageList_RemoveAll(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    ImageList_Destroy(list);
}

TEST(Draw, ThreeDimensionalFramesGiveTheCornersToTheRightAndBottomEdges) {
    MemoryDc m(12, 10);
    const COLORREF light = RGB(10, 200, 30), dark = RGB(90, 20, 160);
    // Right and bottom are outside, so the frame's last column is 7 and its last row 6.
    const RECT r{2, 3, 8, 7};
    ASSERT_TRUE(Draw3dRect(m.dc, &r, light, dark));
    auto at = [&](int x, int y) { return GetPixel(m.dc, x, y); };
    struct Case {
        int x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        {2, 3, light},
        {6, 3, light},
        {2, 5, light},  // top and left
        {7, 3, dark},
        {7, 6, dark},
        {2, 6, dark},                // the two far corners and the bottom-left one
        {4, 5, RGB(255, 255, 255)},  // inside
        {1, 3, RGB(255, 255, 255)},
        {8, 6, RGB(255, 255, 255)},
        {4, 7, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
    // A rectangle with no width is accepted and leaves the canvas untouched.
    const RECT empty{10, 1, 10, 9};
    EXPECT_TRUE(Draw3dRect(m.dc, &empty, light, dark));
    EXPECT_EQ(at(10, 1), RGB(255, 255, 255));
}

// A 2 x 1 picture of 24 bits a pixel: rows bottom-up, pixels blue-green-red, rows padded to 4 bytes.
TEST(Draw, BitmapFilesLoadAtTheirOwnSizeAndAMissingFileGivesNone) {
    const unsigned char bmp[] = {
        'B',  'M',  62,   0,    0,    0,    0, 0, 0,    0,    54, 0, 0, 0,  // file header
        40,   0,    0,    0,    2,    0,    0, 0, 1,    0,    0,  0, 1, 0, 24, 0, 0, 0, 0, 0,
        8,    0,    0,    0,    0x13, 0x0B, 0, 0, 0x13, 0x0B, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  // info header
        0x30, 0x20, 0x10, 0x60, 0x50, 0x40, 0, 0,  // the row: two pixels and padding
    };
    const std::string path = testing::TempDir() + "gdi_two_pixels.bmp";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bmp, 1, sizeof bmp, f), sizeof bmp);
    std::fclose(f);
    // Zero for width and height, without LR_DEFAULTSIZE, means the picture's own size, which the
    // next checks read back.
    const auto bitmap =
        static_cast<HBITMAP>(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    MemoryDc m(4, 4);
    const HDC source = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(m.dc, 1, 1, 2, 1, source, 0, 0, SRCCOPY);
    // Deselected first, so that the bitmap can be deleted.
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(bitmap);
    // The three channels differ, so red and blue swapped on the way would show here.
    EXPECT_EQ(GetPixel(m.dc, 1, 1), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(m.dc, 2, 1), RGB(0x40, 0x50, 0x60));
    // Once the file is removed, the path that loaded a moment ago serves as the missing one.
    std::remove(path.c_str());
    EXPECT_EQ(LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr);
}

}  // namespace
