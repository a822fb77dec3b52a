/*
 * Checks that the manager hands back the handle it already holds when a font, icon or pen is asked
 * for again by the same key, and a different one when part of the key changes. The tests build
 * their own CGDIManager, so the counts they compare start from nothing. Font() and Png() make the
 * inputs. Icons come from resources registered with the platform, which are not tied to one
 * manager.
 */
#include "terminal/controls/GDIManager.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstring>

#include "platform/kernel/Resource.h"

namespace {

// Zeroing the structure first makes two fonts built here differ in nothing but face and height.
// The face, with its terminator, must fit in lfFaceName, as the copy does not check its length.
LOGFONT Font(const char* face, LONG height) {
    LOGFONT f{};
    f.lfHeight = height;
    f.lfWeight = FW_NORMAL;
    std::strcpy(f.lfFaceName, face);
    return f;
}

TEST(GDIManager, MakesEachDistinctFontOnce) {
    CGDIManager cache;
    LOGFONT a = Font("Arial", -12);
    const HFONT first = cache.CreateFont(a);
    ASSERT_TRUE(first);
    // Bytes after the face name's end are not part of the key.
    LOGFONT same = a;
    // "Arial" ends with its terminator at index 5, so a byte at index 20 changes the structure but
    // not the name.
    same.lfFaceName[20] = 'z';
    EXPECT_EQ(cache.CreateFont(same), first);
    EXPECT_EQ(cache.GetFont(&a), first);
    EXPECT_NE(cache.CreateFont(Font("Tahoma", -12)), first);
    LOGFONT bold = a;
    bold.lfWeight = FW_BOLD;
    EXPECT_NE(cache.CreateFont(bold), first);
    LOGFONT italic = a;
    italic.lfItalic = 1;
    EXPECT_NE(cache.CreateFont(italic), first);
    // Four keys were made: plain Arial, Tahoma, bold Arial and italic Arial. The copy with the
    // changed tail and the lookup through GetFont() added none.
    EXPECT_EQ(cache.GetFontCount(), 4u);
    EXPECT_EQ(cache.GetFont(nullptr), GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_EQ(cache.GetFont(nullptr), cache.GetDefaultFont());
}

TEST(GDIManager, OrdersFontsByTheirFieldsThenFace) {
    EXPECT_TRUE(LessLogFont(Font("B", -12), Font("A", -11))) << "height before face";
    EXPECT_TRUE(LessLogFont(Font("A", -12), Font("B", -12)));
    // Equal fonts must compare as not less, in either order, or the comparison is no strict
    // ordering and cannot serve as a sort key.
    EXPECT_FALSE(LessLogFont(Font("A", -12), Font("A", -12)));
    LOGFONT a = Font("A", -12), b = a;
    b.lfCharSet = 204;
    EXPECT_TRUE(LessLogFont(a, b));
}

QByteArray Png(QColor colour, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(GDIManager, KeepsIconsByIdAndSize) {
    // The registration gets a bare pointer, and static storage keeps the bytes in place after the
    // test returns.
    static const QByteArray icon = Png(Qt::red, 32);
    platform::RegisterResource(RT_ICON, 129, icon.constData(), static_cast<DWORD>(icon.size()));
    CGDIManager cache;
    const HICON small = cache.GetIcon(129, 16, 16);
    ASSERT_TRUE(small);
    EXPECT_EQ(cache.GetIcon(129, 16, 16), small);
    const HICON large = cache.GetIcon(129, 32, 32);
    ASSERT_TRUE(large);
    EXPECT_NE(large, small) << "each size is its own icon";
    SIZE size{};
    ASSERT_TRUE(GetIconSize(large, &size));
    EXPECT_EQ(size.cx, 32);
    ASSERT_TRUE(GetIconSize(small, &size));
    EXPECT_EQ(size.cx, 16);
    EXPECT_EQ(cache.GetIcon(130, 16, 16), nullptr) << "not one of the program's icons";
    EXPECT_EQ(cache.GetIcon(408, 16, 16), nullptr) << "not among the resources";
    static const QByteArray later = Png(Qt::blue, 16);
    platform::RegisterResource(RT_ICON, 408, later.constData(), static_cast<DWORD>(later.size()));
    // The same id and size gave null before the resource was registered, so an icon here shows
    // that the miss was not remembered.
    EXPECT_NE(cache.GetIcon(408, 16, 16), nullptr) << "a failed load is tried again";
}

}  // namespace

// A pen is made once for its style, width and colour: the book's 2- and 3-pixel lines do not come
// back as the grid's one-pixel pen of the same colour.
TEST(GDIManager, KeepsPensByStyleWidthAndColour) {
    CGDIManager manager;
    const HPEN grid = manager.GetPen(PS_SOLID, 1, RGB(10, 20, 30));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(manager.GetPen(PS_SOLID, 1, RGB(10, 20, 30)), grid);
    EXPECT_EQ(manager.GetPenCount(), 1u);
    const HPEN thick = manager.GetPen(PS_SOLID, 3, RGB(10, 20, 30));
    EXPECT_NE(thick, grid);
    EXPECT_NE(manager.GetPen(PS_SOLID, 1, RGB(10, 20, 31)), grid);
    // The repeated request added nothing: the three pens are width 1, width 3, and width 1 with
    // blue 31 in place of 30.
    EXPECT_EQ(manager.GetPenCount(), 3u);
}
