/*
 * Checks the colour, layout and line-drawing helpers behind a table view, with each expectation
 * worked out by hand. Most tests run a local table of cases through a helper that depends only on
 * its arguments, so a new boundary can be covered by adding a row. The grid test differs: it feeds
 * cells to an object that accumulates them, draws into an off-screen bitmap and reads pixels back.
 * No state passes between tests, so they can run in any order.
 */
#include "terminal/tableview/CellColors.h"

#include <gtest/gtest.h>

#include "terminal/controls/Colors.h"

namespace {

TEST(CellColors, ShadingKeepsTheCellAndItsTextReadable) {
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    struct Case {
        // The shade is the proposed new background, already shifted by the caller. It becomes the
        // result unless it lies too close to the old background, and the text is then judged
        // against the background that was chosen.
        COLORREF background, text, shade, expectBackground, expectText;
    } cases[] = {
        // White shaded by -100: far enough from white, black text stays.
        {white, black, ShiftColorBrightness(white, -100), RGB(155, 155, 155), black},
        // Black shaded by -100 is black again: grey; white (127 off) and black (128 off) text stay.
        {black, white, ShiftColorBrightness(black, -100), kShadeGrey, white},
        {black, black, ShiftColorBrightness(black, -100), kShadeGrey, black},
        // A new background of brightness 100 under text of brightness 140: white text.
        {white, RGB(140, 140, 140), RGB(100, 100, 100), RGB(100, 100, 100), kShadeWhite},
        // A difference of exactly 64 is not close.
        {RGB(164, 164, 164), black, RGB(100, 100, 100), RGB(100, 100, 100), black},
    };
    for (const Case& c : cases) {
        const SCellColors colors = ShadeColors(c.background, c.text, c.shade);
        EXPECT_EQ(colors.background, c.expectBackground);
        EXPECT_EQ(colors.text, c.expectText);
    }
}

TEST(CellColors, RowColorsMarkEvenRowsAndTheFocusedRowWhateverItsParity) {
    STableViewRowSettings rows;
    // The middle member stays value-initialised in all three styles, since only the background and
    // font colours are compared here.
    rows.row = {RGB(250, 250, 250), {}, RGB(1, 1, 1)};
    rows.even = {RGB(200, 220, 240), {}, RGB(2, 2, 2)};
    rows.focus = {RGB(0, 0, 128), {}, RGB(255, 255, 0)};
    rows.useEvenMark = true;

    // Items count from zero, so item 0 is the first row and stays plain, while item 1 is the
    // second row and takes the even mark.
    const SRowColors first = RowColorsFor(rows, 0, false);
    EXPECT_EQ(first.background, rows.row.color);
    EXPECT_TRUE(first.plain);
    const SRowColors second = RowColorsFor(rows, 1, false);
    EXPECT_EQ(second.background, rows.even.color);
    EXPECT_EQ(second.font, ERowFont::Even);
    EXPECT_FALSE(second.plain);
    // Item 1 would also qualify for the even mark, so this loop proves that focus takes precedence
    // over it.
    for (int item : {0, 1}) {
        const SRowColors focused = RowColorsFor(rows, item, true);
        EXPECT_EQ(focused.background, rows.focus.color);
        EXPECT_EQ(focused.text, rows.focus.fontColor);
        EXPECT_EQ(focused.font, ERowFont::Focus);
    }
    rows.useEvenMark = false;
    EXPECT_EQ(RowColorsFor(rows, 1, false).background, rows.row.color);
}

TEST(CellColors, APriceCellIsHighlightedByTheDirectionAndFreshnessOfItsLastChange) {
    STableViewHighlights highlights;
    // A change of 5e-9 in either direction counts as none, and a missing value wins over any
    // change. The static style replaces only the lightened colours: with it on, a fresh 0.5 still
    // gives Rise, but a stale one gives Static.
    struct Case {
        bool staticOn, hasValue;
        double change;
        bool fresh;
        EPriceHighlight expected;
    } cases[] = {
        {false, false, 1.0, true, EPriceHighlight::None},
        {false, true, 5e-9, true, EPriceHighlight::None},
        {false, true, -5e-9, false, EPriceHighlight::None},
        {false, true, 0.5, true, EPriceHighlight::Rise},
        {false, true, -0.5, true, EPriceHighlight::Fall},
        {false, true, 0.5, false, EPriceHighlight::RiseLightened},
        {false, true, -0.5, false, EPriceHighlight::FallLightened},
        {true, true, 0.5, false, EPriceHighlight::Static},
        {true, true, -0.5, false, EPriceHighlight::Static},
        {true, true, 0.5, true, EPriceHighlight::Rise},
    };
    for (const Case& c : cases) {
        // The settings object is shared by all cases, so the switch is set on every pass.
        highlights.stat.use = c.staticOn;
        EXPECT_EQ(PriceHighlightFor(highlights, c.hasValue, c.change, c.fresh), c.expected)
            << c.change << " fresh " << c.fresh << " static " << c.staticOn;
    }

    STableViewHighlight rise{false, RGB(0, 160, 120), {}, RGB(255, 255, 255)};
    SHighlightColors colors{};
    EXPECT_FALSE(HighlightColorsFor(rise, false, colors)) << "a group that is off changes nothing";
    rise.use = true;
    // The second argument asks for lightening: 0 + 150 = 150, while 160 + 150 = 310 and 120 + 150
    // = 270 both stop at 255. A failed call must end the test, because the colours read next would
    // not be its result.
    ASSERT_TRUE(HighlightColorsFor(rise, true, colors));
    EXPECT_EQ(colors.background, RGB(150, 255, 255)) << "lightened by 150, held at 255";
    ASSERT_TRUE(HighlightColorsFor(rise, false, colors));
    EXPECT_EQ(colors.background, rise.color);
}

TEST(CellColors, AnInsertedRowKeepsTheScrollPositionAndRepaintsOnlyWithinThePage) {
    struct Case {
        // With top 10 and 20 rows per page, indexes 10 to 30 inclusive need the full repaint; 31
        // and 3 fall outside. A negative top or index counts as outside too, even though 3 would
        // lie between -1 and 19.
        int top, perPage, index;
        DWORD flags;
    } cases[] = {
        {10, 20, 15, kCountNoScroll},
        {10, 20, 10, kCountNoScroll},
        {10, 20, 30, kCountNoScroll},
        {10, 20, 31, kCountNoScroll | kCountNoInvalidateAll},
        {10, 20, 3, kCountNoScroll | kCountNoInvalidateAll},
        {-1, 20, 3, kCountNoScroll | kCountNoInvalidateAll},
        {0, 20, -1, kCountNoScroll | kCountNoInvalidateAll},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowInsertFlags(c.top, c.perPage, c.index), c.flags) << c.top << " " << c.index;
}

TEST(CellColors, ACaptionOfSevenCharactersTakesTheSmallerWidthEstimateAndOfSixTheLarger) {
    struct Case {
        // The first case is a tie, so it fixes the arithmetic but not the choice. The drawn widths
        // 60 and 20 show that either estimate can win at six characters, and the last three cases
        // do the same for the smaller one from seven up.
        int n, t, average, width;
    } cases[] = {
        {6, 40, 7, 49},                   // (6 + 1) × 7 = 49 against 40 + 9 = 49
        {6, 60, 7, 69},                   // the drawn width and a half character each
        {6, 20, 7, 49}, {7, 60, 7, 56},   // (7 + 1) × 7 = 56 against 60 - 3 = 57
        {7, 50, 7, 47}, {12, 90, 6, 78},  // (12 + 1) × 6 = 78 against 90 - 6 = 84
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionColumnWidth(c.n, c.t, c.average), c.width) << c.n << " " << c.t;
}

TEST(CellColors, GridLinesSpanTheCellsOfOneRowAndThenStartAgain) {
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, 40, 20);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 20};
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &all, white);
    const HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    const HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));

    CDrawGridSupport grid;
    // An empty rectangle must leave the grid empty, so it cannot stretch the row's extent to the
    // origin.
    grid.AddCellRect(RECT{0, 0, 0, 0});
    EXPECT_TRUE(grid.IsEmpty());
    grid.AddCellRect(RECT{2, 2, 12, 10});
    // This cell starts at x = 12, where the previous one ends, and has the same top and bottom, so
    // the two form one row with a shared edge.
    grid.AddCellRect(RECT{12, 2, 30, 10});
    grid.DrawGridLines(dc, red, blue);
    // Drawing also clears the collected cells, so the same object can gather the next row.
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(GetPixel(dc, 12, 6), RGB(0, 0, 255)) << "the vertical edge between the cells";
    EXPECT_EQ(GetPixel(dc, 20, 2), RGB(255, 0, 0)) << "the top edge";
    EXPECT_EQ(GetPixel(dc, 20, 6), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 35, 2), RGB(255, 255, 255)) << "nothing past the last cell";

    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, oldBitmap);
    for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmap), static_cast<HGDIOBJ>(white), red, blue})
        DeleteObject(object);
    DeleteDC(dc);
}

}  // namespace
