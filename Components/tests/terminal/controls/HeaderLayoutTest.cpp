/*
 * Checks how captions of several lines are laid out as header cells, with neighbours that begin
 * alike sharing a group cell above them. A case goes from Columns() through LayOutHeaderCells() to
 * Describe(), which flattens the result to one string, so the order, text, rectangles and group
 * flags of the cells are compared together.
 */
#include "terminal/controls/HeaderLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A line break inside a cell prints as '|', so "Two\nlines" reads "Two|lines", and a trailing " g"
// marks a group cell.
std::string Describe(const std::vector<SHeaderCell>& cells) {
    std::string out;
    for (const SHeaderCell& c : cells) {
        std::string text = c.text;
        for (char& ch : text)
            if (ch == '\n') ch = '|';
        out += "[" + text + " " + std::to_string(c.rect.left) + "-" + std::to_string(c.rect.right) + " " +
               std::to_string(c.rect.top) + "-" + std::to_string(c.rect.bottom) + (c.group ? " g" : "") + "]";
    }
    return out;
}

// Columns are 50 wide, so the third one spans 100-150. The captions come by value so that they can
// be moved out.
std::vector<SHeaderColumn> Columns(std::vector<std::string> captions) {
    std::vector<SHeaderColumn> columns;
    for (std::string& c : captions) columns.push_back({50, 0, 0, std::move(c)});
    return columns;
}

TEST(HeaderLayout, CountsCaptionLines) {
    EXPECT_EQ(CountCaptionLines(""), 1);
    EXPECT_EQ(CountCaptionLines("Bid"), 1);
    EXPECT_EQ(CountCaptionLines("Bid\nPrice"), 2);
    EXPECT_EQ(CountCaptionLines("\nPrice"), 1) << "a '\\n' in front does not count";
}

TEST(HeaderLayout, GroupsNeighboursByTheirCommonFirstLines) {
    // In the expected strings a group follows the cells beneath it. The last cell has no text and
    // fills the space from the last column to `right`; when the columns already go further, as 150
    // against 120, it has no width.
    struct Case {
        std::vector<std::string> captions;
        int lines;
        const char* cells;
        int right = 2000;
    } cases[] = {
        {{"Bid\nPrice", "Bid\nVolume", "Last"},
         2,
         "[Price 0-50 20-40][Volume 50-100 20-40][Bid 0-100 0-20 g][Last 100-150 0-40][ 150-2000 0-40]"},
        {{"Bid\nPrice", "Bids\nVolume"},
         2,
         "[Price 0-50 20-40][Volume 50-100 20-40][Bid 0-100 0-20 g][ 100-2000 0-40]"},
        {{"One", "Two\nlines", "Three"},
         2,
         "[One 0-50 0-40][Two|lines 50-100 0-40][Three 100-150 0-40][ 150-2000 0-40]"},
        {{"A\nB\nx", "A\nB\ny", "A\nC"},
         3,
         "[x 0-50 26-39][y 50-100 26-39][B 0-100 13-26 g][C 100-150 13-39][A 0-150 0-13 g][ 150-2000 0-39]"},
        // The face reaches the header's right edge however wide, and is empty past it.
        {{"One", "Two"}, 1, "[One 0-50 0-40][Two 50-100 0-40][ 100-3840 0-40]", 3840},
        {{"One", "Two", "Three"},
         1,
         "[One 0-50 0-40][Two 50-100 0-40][Three 100-150 0-40][ 150-150 0-40]",
         120},
    };
    for (const Case& c : cases) {
        // 39 splits evenly into three lines of 13, and 40 into two of 20, so the expected edges
        // need no rounding.
        const int height = c.lines == 3 ? 39 : 40;
        EXPECT_EQ(Describe(LayOutHeaderCells(Columns(c.captions), height, c.lines, c.right)), c.cells);
    }
}

}  // namespace
