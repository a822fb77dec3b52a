/*
 * Checks the GDI calls by the pixels and measurements they leave, against hand-written pixel sets,
 * bounding boxes, Qt's own stroke or a slower way to the same answer. Most tests draw through the
 * DC of a Canvas, which starts out white, so any other colour on it came from the test. Pens,
 * brushes and fonts that a test selects follow one order: create, select, draw, select something
 * else in their place, delete. Canvas does the same for its bitmap, which stays selected for the
 * canvas's whole life.
 */
#include "platform/gdi/Gdi.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>
#include <QtGlobal>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gdi/QtBridge.h"

namespace {

// These are compared exactly, so a pixel blended or smoothed towards another colour counts as
// neither of the two.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A memory DC over a white bitmap.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(dc, width, height);
        // The object that was selected before is kept, for the destructor has to put it back.
        m_old = SelectObject(dc, bitmap);
        const HBRUSH white = CreateSolidBrush(kWhite);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, white);
        // The brush was handed to FillRect directly and not selected, so it can be deleted at
        // once.
        DeleteObject(white);
    }
    ~Canvas() {
        // DeleteObject refuses a bitmap that is still selected, so without this step the next line
        // would fail and the bitmap would leak.
        SelectObject(dc, m_old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }

    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

    // Every pixel of a colour.
    std::set<std::pair<int, int>> PixelsOf(COLORREF color) const {
        // The pairs are (x, y). A set compares equal whatever order the pixels were drawn or
        // scanned in.
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) == color) out.insert({x, y});
        return out;
    }
    // The bounding box of every pixel that is not white.
    RECT Inked() const {
        // The box starts inside out, so the first inked pixel sets all four sides. Right and
        // bottom are exclusive: a single pixel at (3, 4) gives {3, 4, 4, 5}. A blank 10x10 canvas
        // returns {10, 10, -1, -1}, with left greater than right.
        RECT box{m_width, m_height, -1, -1};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (At(x, y) != kWhite) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    HDC dc;
    HBITMAP bitmap;

private:
    int m_width;
    int m_height;
    HGDIOBJ m_old;
};

// A window's DC asked for while another is open, as a header measures its height while its list
// lays itself out: each gets a painter of its own (Qt refuses a second painter on one image, and
// says so).
TEST(DeviceContext, MemoryDCsOpenAtOnceEachMeasureWithAPainterOfTheirOwn) {
    // Qt takes the handler as a plain function pointer, so the lambda cannot capture and needs a
    // static list. The list outlives the test, hence the clear before use when tests are repeated.
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            warnings.push_back(text.toStdString());
        });
    const HDC outer = CreateCompatibleDC(nullptr);
    const HDC inner = CreateCompatibleDC(nullptr);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32(inner, "Wide", 4, &size));
    EXPECT_GT(size.cx, 0);
    DeleteDC(inner);
    DeleteDC(outer);
    // The handler goes back after both DCs are deleted, so warnings raised while closing them are
    // caught too, and before the test ends, so later tests do not write into this list.
    qInstallMessageHandler(previous);
    // The streamed part is evaluated when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST(DeviceContext, ColorrefIsBlueGreenRedInMemoryAndRedLandsInTheRedChannel) {
    // Red, 0x12, is the lowest byte, then green, 0x34, then blue, 0x56.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x00563412u);
    Canvas canvas(4, 4);
    SetPixel(canvas.dc, 1, 1, kRed);
    // Reading the Qt image bypasses GetPixel: if SetPixel and GetPixel both swapped red and blue,
    // the swap would cancel out and the last check alone would pass.
    const QImage* image = platform::gdi::BitmapImage(canvas.bitmap);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(QColor(image->pixel(1, 1)), QColor(255, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), kRed);
}

TEST(DeviceContext, LinesLeaveOutTheirEndPoint) {
    struct Case {
        POINT from, to;
        std::vector<std::pair<int, int>> pixels;
    };
    // Direction matters, since the start is drawn and the end is not: (2, 3) to (7, 3) sets x 2 to
    // 6, while the way back sets x 7 to 3. A line that ends where it starts sets nothing.
    const Case cases[] = {
        {{2, 3}, {7, 3}, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {{5, 1}, {5, 4}, {{5, 1}, {5, 2}, {5, 3}}},
        {{7, 3}, {2, 3}, {{7, 3}, {6, 3}, {5, 3}, {4, 3}, {3, 3}}},
        {{1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {{3, 3}, {3, 3}, {}},
    };
    for (const Case& c : cases) {
        Canvas canvas(10, 10);
        const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        const HGDIOBJ old = SelectObject(canvas.dc, pen);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        LineTo(canvas.dc, c.to.x, c.to.y);
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
        const std::set<std::pair<int, int>> expected(c.pixels.begin(), c.pixels.end());
        EXPECT_EQ(canvas.PixelsOf(kRed), expected)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

// Dotted and dashed upright and level lines, drawn again and again as a grid is, leave the pixels
// Qt's own stroke of the same pen leaves, in either direction, at any place, and near the edges.
TEST(DeviceContext, PatternedLinesLeaveThePixelsOfQtsStroke) {
    struct Case {
        int style;
        Qt::PenStyle qt;
        POINT from, to;
    };
    // Besides plain lines in both directions, the cases run from off the 100x60 canvas to beyond
    // its other side, stop just past an edge (x 100, y 60), advance by a single pixel (x 5 to 6),
    // and slant, which is neither upright nor level.
    const Case cases[] = {
        {PS_DOT, Qt::DotLine, {3, 5}, {90, 5}},
        {PS_DOT, Qt::DotLine, {90, 6}, {3, 6}},
        {PS_DOT, Qt::DotLine, {7, 2}, {7, 57}},
        {PS_DOT, Qt::DotLine, {8, 57}, {8, 2}},
        {PS_DASH, Qt::DashLine, {4, 9}, {77, 9}},
        {PS_DASHDOT, Qt::DashDotLine, {11, 58}, {11, 1}},
        {PS_DASHDOTDOT, Qt::DashDotDotLine, {0, 0}, {99, 0}},
        {PS_DOT, Qt::DotLine, {-5, 59}, {120, 59}},
        {PS_DOT, Qt::DotLine, {5, 30}, {6, 30}},
        {PS_DASH, Qt::DashLine, {12, 12}, {40, 35}},
        {PS_DOT, Qt::DotLine, {100, 20}, {0, 20}},
        {PS_DOT, Qt::DotLine, {0, 21}, {100, 21}},
        {PS_DASH, Qt::DashLine, {50, 60}, {50, 0}},
        {PS_DOT, Qt::DotLine, {51, 0}, {51, 60}},
    };
    for (const Case& c : cases) {
        Canvas canvas(100, 60);
        const HPEN pen = CreatePen(c.style, 1, kBlue);
        const HGDIOBJ old = SelectObject(canvas.dc, pen);
        // MoveToEx starts the pattern afresh, so the second stroke must land on the first one's
        // pixels. A pattern carried on from the first stroke would fill some of its gaps.
        for (int twice = 0; twice < 2; ++twice) {
            MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
            LineTo(canvas.dc, c.to.x, c.to.y);
        }
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
        QImage expected(100, 60, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            // The block ends the painter before the image's pixels are read.
            QPainter p(&expected);
            QPen q(QColor(0, 0, 255));
            q.setWidth(1);
            // A QPen has a square cap unless told otherwise, which reaches past the end of what is
            // stroked and would change the reference pixels.
            q.setCapStyle(Qt::FlatCap);
            q.setJoinStyle(Qt::MiterJoin);
            q.setStyle(c.qt);
            p.setPen(q);
            p.drawLine(QPoint(c.from.x, c.from.y), QPoint(c.to.x, c.to.y));
        }
        std::set<std::pair<int, int>> stroked;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x)
                if (QColor(expected.pixel(x, y)) == QColor(0, 0, 255)) stroked.insert({x, y});
        // Two empty sets would also be equal, so the reference must have drawn something.
        EXPECT_GT(stroked.size(), 0u);
        EXPECT_EQ(canvas.PixelsOf(kBlue), stroked)
            << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
    }
}

TEST(DeviceContext, PolylineJoinsSegmentsAndMovesNothingElse) {
    Canvas canvas(10, 10);
    const HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
    SelectObject(canvas.dc, pen);
    const POINT points[] = {{1, 1}, {4, 1}, {4, 4}};
    Polyline(canvas.dc, points, 3);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
    // The corner (4, 1) is left out by the first segment but set as the start of the second. The
    // end of the whole polyline, (4, 4), stays white.
    const std::set<std::pair<int, int>> expected{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}};
    EXPECT_EQ(canvas.PixelsOf(kBlue), expected);
}

// A long solid polyline sets its pixels at once: the same pixels as its segments drawn one by one.
TEST(DeviceContext, PolylineSetsThePixelsOfItsSegmentsDrawnOneByOne) {
    std::vector<POINT> points;
    // A fixed seed makes the same points at every run, and unsigned arithmetic may overflow, since
    // it wraps by definition.
    unsigned seed = 7;
    for (int i = 0; i < 400; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Dividing by 3 puts successive points on the same column, which gives upright segments. x
        // runs from 0 to 133 and y from 0 to 59, so all points lie on the 140x60 canvas.
        const int x = i / 3, y = static_cast<int>((seed >> 16) % 60);
        // Every seventh point takes the y of the one before it; the first has none before it and
        // keeps its own. At i = 21 x steps from 6 to 7, so the segment is level. At i = 7 x stays
        // 2, so the point repeats and the segment is empty.
        points.push_back({x, i % 7 == 0 ? points.empty() ? y : points.back().y : y});  // some level runs
    }
    Canvas joined(140, 60), apart(140, 60);
    for (Canvas* c : {&joined, &apart}) {
        const HPEN pen = CreatePen(PS_SOLID, 1, kBlue);
        SelectObject(c->dc, pen);
        if (c == &joined) {
            Polyline(c->dc, points.data(), static_cast<int>(points.size()));
        } else {
            for (size_t i = 1; i < points.size(); ++i) {
                MoveToEx(c->dc, points[i - 1].x, points[i - 1].y, nullptr);
                LineTo(c->dc, points[i].x, points[i].y);
            }
        }
        SelectObject(c->dc, GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
    // The floor on the count keeps two nearly blank canvases from passing as equal.
    EXPECT_GT(joined.PixelsOf(kBlue).size(), 1000u);
    EXPECT_EQ(joined.PixelsOf(kBlue), apart.PixelsOf(kBlue));
}

TEST(DeviceContext, RectangleOutlinesWithThePenAndFillsWithTheBrushInsideExclusiveEdges) {
    Canvas canvas(12, 12);
    const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    const HBRUSH brush = CreateSolidBrush(kBlue);
    SelectObject(canvas.dc, pen);
    SelectObject(canvas.dc, brush);
    Rectangle(canvas.dc, 2, 3, 8, 7);  // pixels x 2..7, y 3..6
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(brush);

    std::set<std::pair<int, int>> border, inside;
    // Of the 6x4 pixels, the 16 on the rim belong to the pen and the 4x2 within to the brush, so
    // neither may spill into the other's.
    for (int y = 3; y <= 6; ++y)
        for (int x = 2; x <= 7; ++x) (x == 2 || x == 7 || y == 3 || y == 6 ? border : inside).insert({x, y});
    EXPECT_EQ(canvas.PixelsOf(kRed), border);
    EXPECT_EQ(canvas.PixelsOf(kBlue), inside);
}

TEST(DeviceContext, PolygonAndEllipseStayInsideTheirBoundsAndFillTheirInside) {
    Canvas canvas(20, 20);
    const HBRUSH brush = CreateSolidBrush(kGreen);
    const HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(canvas.dc, brush);
    SelectObject(canvas.dc, pen);
    // The right angle is at (2, 2) and the long side runs along x + y = 14. (4, 4) is therefore
    // inside, while (11, 11) is in the bounding box but beyond that side.
    const POINT triangle[] = {{2, 2}, {12, 2}, {2, 12}};
    Polygon(canvas.dc, triangle, 3);
    EXPECT_EQ(canvas.At(4, 4), kGreen);
    EXPECT_EQ(canvas.At(2, 2), kRed);
    EXPECT_EQ(canvas.At(11, 11), kWhite);
    RECT inked = canvas.Inked();
    EXPECT_EQ(inked.left, 2);
    // The corner at x 12 may itself be outlined, and the box's right edge is exclusive, hence 13.
    EXPECT_LE(inked.right, 13);

    Canvas round(20, 20);
    SelectObject(round.dc, brush);
    SelectObject(round.dc, pen);
    Ellipse(round.dc, 4, 4, 16, 12);
    EXPECT_EQ(round.At(10, 8), kGreen);
    EXPECT_EQ(round.At(4, 4), kWhite) << "the corners of the box are not the ellipse";
    inked = round.Inked();
    EXPECT_GE(inked.left, 4);
    EXPECT_GE(inked.top, 4);
    EXPECT_LE(inked.right, 16);
    EXPECT_LE(inked.bottom, 12);
    // Both DCs hold the same pen and brush, so both have to let go of them before the deletion
    // below.
    for (HDC dc : {canvas.dc, round.dc}) {
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
    }
    DeleteObject(pen);
    DeleteObject(brush);
}

TEST(DeviceContext, FillRectAndFrameRectCoverLeftTopButNotRightBottom) {
    Canvas canvas(10, 10);
    const HBRUSH green = CreateSolidBrush(kGreen);
    // This covers x 1 to 3 and y 2 to 4, nine pixels. Inked uses exclusive edges as well, so its
    // box must equal this rectangle.
    RECT r{1, 2, 4, 5};
    FillRect(canvas.dc, &r, green);
    EXPECT_EQ(canvas.Inked().left, 1);
    EXPECT_EQ(canvas.Inked().top, 2);
    EXPECT_EQ(canvas.Inked().right, 4);
    EXPECT_EQ(canvas.Inked().bottom, 5);
    EXPECT_EQ(canvas.PixelsOf(kGreen).size(), 9u);

    Canvas framed(10, 10);
    RECT f{1, 1, 5, 5};
    FrameRect(framed.dc, &f, green);
    EXPECT_EQ(framed.PixelsOf(kGreen).size(), 12u);  // the 4x4 ring
    EXPECT_EQ(framed.At(2, 2), kWhite);
    DeleteObject(green);
}

TEST(DeviceContext, ClippingKeepsDrawingInsideTheClipRectangle) {
    Canvas canvas(10, 10);
    // Columns and rows 2 to 4 remain, so a fill of the whole canvas may set 3x3 pixels.
    IntersectClipRect(canvas.dc, 2, 2, 5, 5);
    const HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 10, 10};
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(kRed).size(), 9u);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.right, 5);
    // A null rectangle lifts the clip, after which the same fill reaches all 100 pixels.
    SelectClipRect(canvas.dc, nullptr);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(canvas.PixelsOf(kRed).size(), 100u);
    DeleteObject(red);
}

TEST(DeviceContext, SaveAndRestoreBringBackColoursAndClipping) {
    Canvas canvas(10, 10);
    SetTextColor(canvas.dc, kRed);
    const int saved = SaveDC(canvas.dc);
    SetTextColor(canvas.dc, kBlue);
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    EXPECT_TRUE(RestoreDC(canvas.dc, saved));
    EXPECT_EQ(GetTextColor(canvas.dc), kRed);
    RECT box{};
    GetClipBox(canvas.dc, &box);
    // The clip was cut to one pixel after the save, so a right edge of 10 shows that the restore
    // undid it.
    EXPECT_EQ(box.right, 10);
    // Restoring a saved state uses it up, so the same number is refused the second time.
    EXPECT_FALSE(RestoreDC(canvas.dc, saved));
}

// The negative lfHeight asks for the height of the characters rather than of the whole cell, so
// the tmHeight of such a font can be larger than pixels.
LOGFONT Font(int pixels, LONG weight = FW_NORMAL) {
    LOGFONT lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    return lf;
}

TEST(DeviceContext, TextOutDrawsInTheTextColourInsideItsExtentOnAnOpaqueBackground) {
    Canvas canvas(120, 40);
    const LOGFONT lf = Font(14);
    const HFONT font = CreateFontIndirect(&lf);
    SelectObject(canvas.dc, font);
    SetTextColor(canvas.dc, kRed);
    SetBkColor(canvas.dc, kBlue);
    SetBkMode(canvas.dc, OPAQUE);
    const char* text = "Заявка";
    SIZE extent{};
    // The count takes each Cyrillic letter as one char; the lengths given for the other Cyrillic
    // texts here do the same.
    ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, text, 6, &extent));
    EXPECT_GT(extent.cx, 20);
    TextOut(canvas.dc, 10, 5, text, 6);

    // The background is exactly the text's cell; the text's own pixels lie inside it.
    const RECT inked = canvas.Inked();
    EXPECT_EQ(inked.left, 10);
    EXPECT_EQ(inked.top, 5);
    EXPECT_EQ(inked.right, 10 + extent.cx);
    EXPECT_EQ(inked.bottom, 5 + extent.cy);
    // Glyph edges are smoothed into the background; the strokes themselves are the text colour.
    EXPECT_FALSE(canvas.PixelsOf(kRed).empty());
    // Whatever is not plain blue within the cell belongs to the glyphs, their smoothed edges
    // included. Counting exact red alone would miss those edges.
    const size_t textPixels = static_cast<size_t>(extent.cx * extent.cy) - canvas.PixelsOf(kBlue).size();
    EXPECT_GT(textPixels, 40u);
    EXPECT_EQ(canvas.At(10, 5), kBlue);

    Canvas clear(120, 40);
    SelectObject(clear.dc, font);
    SetTextColor(clear.dc, kRed);
    SetBkMode(clear.dc, TRANSPARENT);
    TextOut(clear.dc, 10, 5, text, 6);
    EXPECT_TRUE(clear.PixelsOf(kBlue).empty());
    const RECT ink = clear.Inked();
    EXPECT_GE(ink.left, 10);
    // The extent is added up from the glyphs' advances rather than their outlines, so the ink may
    // pass it by a pixel.
    EXPECT_LE(ink.right, 10 + extent.cx + 1);
    EXPECT_GT(ink.bottom, ink.top);
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    SelectObject(clear.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
}

TEST(DeviceContext, DrawTextAlignsAndMeasures) {
    const LOGFONT lf = Font(12);
    const HFONT font = CreateFontIndirect(&lf);
    struct Case {
        UINT format;
        // The lambdas below capture nothing and so convert to this plain function pointer. Each
        // gets the bounding box of the ink and the box that was given to DrawText.
        bool (*check)(const RECT& ink, const RECT& box);
    };
    const Case cases[] = {
        {DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
         [](const RECT& ink, const RECT& box) { return ink.left - box.left <= 2; }},
        {DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,
         [](const RECT& ink, const RECT& box) { return box.right - ink.right <= 2; }},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX,
         [](const RECT& ink, const RECT& box) {
             // Centred text has equal margins on opposite sides, within a tolerance. Ink from x 90
             // to 111 in the box from 10 to 190 leaves 80 and 79, which differ by 1 and pass.
             return std::abs((ink.left - box.left) - (box.right - ink.right)) <= 2 &&
                    std::abs((ink.top - box.top) - (box.bottom - ink.bottom)) <= 3;
         }},
    };
    for (const Case& c : cases) {
        Canvas canvas(200, 40);
        SelectObject(canvas.dc, font);
        SetBkMode(canvas.dc, TRANSPARENT);
        RECT box{10, 5, 190, 35};
        DrawText(canvas.dc, "Цена", -1, &box, c.format);
        EXPECT_TRUE(c.check(canvas.Inked(), box)) << c.format;
        SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    }

    Canvas canvas(10, 10);
    SelectObject(canvas.dc, font);
    SIZE extent{};
    GetTextExtentPoint32(canvas.dc, "Цена", 4, &extent);
    // The rectangle starts empty and away from the origin, so the results have to be read as
    // differences: a width taken from right alone would be 3 too large.
    RECT calc{3, 4, 3, 4};
    const int height = DrawText(canvas.dc, "Цена", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(calc.right - calc.left, extent.cx);
    EXPECT_EQ(height, calc.bottom - calc.top);
    EXPECT_EQ(canvas.PixelsOf(kWhite).size(), 100u) << "DT_CALCRECT draws nothing";
    // Two pixels more than one word is too narrow for two words, so each of the three has to take
    // a line of its own.
    RECT wrapped{0, 0, extent.cx + 2, 0};
    DrawText(canvas.dc, "Цена Цена Цена", -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    EXPECT_GE(wrapped.bottom, 3 * height - 1) << "three words, one per line";
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
}

// The longest front under a height as found by dropping characters from the end until one fits.
int FittingByDropping(HDC dc, const std::string& text, int width, UINT format, int height) {
    for (int n = static_cast<int>(text.size()); n > 0; --n) {
        RECT rect{0, 0, width, 0};
        if (DrawText(dc, text.c_str(), n, &rect, DT_CALCRECT | DT_WORDBREAK | format) < height) return n;
    }
    return 0;
}

TEST(DeviceContext, FittingLengthFromOneLayoutIsTheFrontDroppingCharactersFinds) {
    const LOGFONT lf = Font(12);
    const HFONT font = CreateFontIndirect(&lf);
    Canvas canvas(10, 10);
    SelectObject(canvas.dc, font);
    SIZE front{};
    GetTextExtentPoint32(canvas.dc, "ааа бббб", 8, &front);
    const int narrow = front.cx + 1;  // "ааа бббб" fills a line, the whole second word does not fit
    std::string words;
    while (words.size() < 300) words += "Цена заявки&& сделки\tобъём ";
    std::string lines;
    // Even lines end in a line feed and odd ones in a carriage return and line feed, so the
    // lengths tried include some that fall between the two characters of one break.
    for (int i = 0; i < 8; ++i) lines += "строка " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    struct SCase {
        const char* name;
        std::string text;
        int width;
        UINT format;
    };
    // The first case is used again by its index after the loop, so it has to stay first.
    const SCase cases[] = {
        {"a cut word's front on the line before", "ааа бббббббб вв гггггггггг д", narrow, DT_NOPREFIX},
        {"words, marks and tabs as text", words, 150, DT_NOPREFIX},
        {"words with mnemonics and expanded tabs", words, 150, DT_EXPANDTABS},
        {"a mark at a line's end", "ааа &бббббббб &&вв&", narrow, DT_EXPANDTABS},
        {"line feeds", lines + "конец", 200, DT_EXPANDTABS},
        {"ending in a line feed", lines, 200, DT_EXPANDTABS},
        {"a line feed after a tab to the line's end", "а\t\nаа\t\nааа\t\nаааа\t\nааааа\t\nаааааа\t\nб",
         narrow, DT_EXPANDTABS},
        {"a word longer than the line", "а " + std::string(60, 'x') + " б " + std::string(60, 'y'), narrow,
         DT_NOPREFIX},
        {"one line", "Цена", 200, DT_NOPREFIX},
        {"empty", "", 200, DT_NOPREFIX},
    };
    RECT one{0, 0, 200, 0};
    const int lineHeight = DrawText(canvas.dc, "Ц", 1, &one, DT_CALCRECT | DT_WORDBREAK);
    for (const SCase& c : cases) {
        RECT whole{0, 0, c.width, 0};
        const int wholeHeight = DrawText(canvas.dc, c.text.c_str(), static_cast<int>(c.text.size()), &whole,
                                         DT_CALCRECT | DT_WORDBREAK | c.format);
        // Because the limit is exclusive, a line of lineHeight does not fit under lineHeight but
        // does under lineHeight + 1. The larger limits cut further into the long texts and let a
        // short one such as "Цена" through whole.
        for (const int height : {lineHeight, lineHeight + 1, 2 * lineHeight + 1,
                                 3 * lineHeight + lineHeight / 2, 6 * lineHeight + 2, 40 * lineHeight}) {
            SCOPED_TRACE(std::string(c.name) + ", under " + std::to_string(height));
            const auto measured = [&](const std::string& text) {
                RECT rect{0, 0, c.width, 0};
                return DrawText(canvas.dc, text.c_str(), static_cast<int>(text.size()), &rect,
                                DT_CALCRECT | DT_WORDBREAK | c.format);
            };
            // A prefix ending in a mark takes the text's first character as its mnemonic.
            for (const std::string prefix : {"", "12:00:00 Оператор: ", "Оп&"}) {
                SCOPED_TRACE("after \"" + prefix + "\"");
                // One call gives four results, and each is checked against a separate measurement.
                // The prefix does not count towards the limit: the expected length is found
                // without it, and it shows in prefixedHeight alone.
                const SFittingFront fit =
                    DrawTextFittingFront(canvas.dc, c.text, RECT{0, 0, c.width, 0}, c.format, height, prefix);
                EXPECT_EQ(fit.length, FittingByDropping(canvas.dc, c.text, c.width, c.format, height));
                EXPECT_EQ(fit.textHeight, wholeHeight);
                // When the whole text fits, length equals its size. substr accepts that position
                // and returns an empty string, so the rest is then measured as empty text.
                const int restDrawn = measured(c.text.substr(static_cast<size_t>(fit.length)));
                EXPECT_GE(fit.restHeight, restDrawn) << "the rest's height is never under what it measures";
                EXPECT_LE(fit.restHeight, restDrawn + 2 * (lineHeight + 1)) << "nor more than two lines over";
                EXPECT_EQ(fit.prefixedHeight,
                          measured(prefix + c.text.substr(0, static_cast<size_t>(fit.length))));
            }
        }
    }
    // Cut to 8 characters the text reads "ааа бббб", which is one pixel narrower than the line.
    // One letter more and the second word would wrap, making two lines, which is too high for a
    // limit of lineHeight + 1.
    const SFittingFront cut =
        DrawTextFittingFront(canvas.dc, cases[0].text, RECT{0, 0, narrow, 0}, DT_NOPREFIX, lineHeight + 1);
    EXPECT_EQ(cut.length, 8) << "the front of the second word stays on the first line";
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(font);
}

TEST(DeviceContext, FontsFollowLogfontHeightAndWeight) {
    const LOGFONT normal = Font(20);
    const LOGFONT bold = Font(20, FW_BOLD);
    const HFONT a = CreateFontIndirect(&normal);
    const HFONT b = CreateFontIndirect(&bold);
    Canvas canvas(10, 10);
    TEXTMETRIC tm{};
    SelectObject(canvas.dc, a);
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_GE(tm.tmHeight, 20);
    SIZE thin{}, thick{};
    // Ten wide letters add up the small difference that weight makes to each one.
    GetTextExtentPoint32(canvas.dc, "WWWWWWWWWW", 10, &thin);
    SelectObject(canvas.dc, b);
    GetTextExtentPoint32(canvas.dc, "WWWWWWWWWW", 10, &thick);
    EXPECT_GT(thick.cx, thin.cx);
    LOGFONT back{};
    // GetObject returns the number of bytes it wrote. The font reports the values it was created
    // from, so the height comes back with its minus sign.
    EXPECT_EQ(GetObject(b, sizeof back, &back), static_cast<int>(sizeof back));
    EXPECT_EQ(back.lfWeight, FW_BOLD);
    EXPECT_EQ(back.lfHeight, -20);
    SelectObject(canvas.dc, GetStockObject(DEFAULT_GUI_FONT));
    DeleteObject(a);
    DeleteObject(b);
}

TEST(DeviceContext, BitBltCopiesPixelsBetweenMemoryDcs) {
    Canvas source(10, 10);
    const HBRUSH red = CreateSolidBrush(kRed);
    RECT r{2, 2, 4, 4};
    FillRect(source.dc, &r, red);
    DeleteObject(red);
    Canvas target(10, 10);
    // The 3x3 block at (1, 1) moves by (4, 5), so red (2, 2) lands on (6, 7). All four red pixels
    // lie inside the block, and its white ones leave no red.
    EXPECT_TRUE(BitBlt(target.dc, 5, 6, 3, 3, source.dc, 1, 1, SRCCOPY));
    const std::set<std::pair<int, int>> expected{{6, 7}, {7, 7}, {6, 8}, {7, 8}};
    EXPECT_EQ(target.PixelsOf(kRed), expected);
}

TEST(DeviceContext, SelectedBitmapCannotBeDeletedAndStockObjectsSurviveDeletion) {
    Canvas canvas(2, 2);
    // The refusal leaves the bitmap intact, and the canvas's destructor deletes it later, once it
    // is deselected.
    EXPECT_FALSE(DeleteObject(canvas.bitmap));
    // Deleting a stock object reports success without destroying it, so the pen can still be
    // selected on the next line.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_NE(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), nullptr);
}

TEST(DeviceContext, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int n, num, den, expected;
    };
    // 3 * 7 / 4 is 5.25 and gives 5; 5 / 2 is 2.5 and gives 3, and its negative gives -3; 8 * 96 /
    // 72 is about 10.67 and gives 11. A zero divisor gives -1 instead of a division fault.
    for (const Case& c : std::initializer_list<Case>{
             {3, 7, 4, 5}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {8, 96, 72, 11}, {1, 1, 0, -1}})
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << "*" << c.num << "/" << c.den;
}

}  // namespace
