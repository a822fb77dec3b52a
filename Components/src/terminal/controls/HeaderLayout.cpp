/*
 * Cuts the header into cells by walking the columns from left to right and recursing into each run
 * of neighbours that share their first lines. Layout carries the inputs and collects the cells,
 * while x is handed down and returned, so a group learns its right edge from its children. The
 * caption helpers slice lines by counting '\n'.
 */
#include "terminal/controls/HeaderLayout.h"

#include <algorithm>

namespace {

constexpr int kHdfCenter = 2;

// The first `count` lines: the text up to, not including, the count-th '\n'.
std::string FirstLines(const std::string& caption, int count) {
    size_t at = 0;
    for (int k = 0; k < count; ++k) {
        at = caption.find('\n', at);
        if (at == std::string::npos) return caption;
        if (k + 1 < count) ++at;
    }
    return caption.substr(0, at);
}

// The text from line `from` on, lines counted from 0.
std::string LinesFrom(const std::string& caption, int from) {
    size_t at = 0;
    for (int k = 0; k < from; ++k) {
        at = caption.find('\n', at);
        if (at == std::string::npos) return {};
        ++at;
    }
    return caption.substr(at);
}

std::string Line(const std::string& caption, int index) {
    const std::string rest = LinesFrom(caption, index);
    return rest.substr(0, rest.find('\n'));
}

struct Layout {
    const std::vector<SHeaderColumn>& columns;
    int height;
    int lines;
    std::vector<SHeaderCell> cells;

    // Multiplies before dividing, so the last band ends exactly at the height: 41 pixels in 2
    // bands give 0, 20 and 41.
    int BandTop(int band) const { return height * band / lines; }

    // Lays out columns [begin, end), which already share `level` lines, and returns the x after
    // the last. With height 40, 2 lines and "Price\nBid" (50 wide) beside "Price\nAsk" (60 wide),
    // it adds Bid {0,20,50,40}, Ask {50,20,110,40}, then Price {0,0,110,20}.
    int Walk(size_t begin, size_t end, int level, int x) {
        size_t i = begin;
        while (i < end) {
            const SHeaderColumn& column = columns[i];
            if (CountCaptionLines(column.caption) > level + 1) {
                const std::string prefix = FirstLines(column.caption, level + 1);
                size_t j = i + 1;
                while (j < end && columns[j].caption.compare(0, prefix.size(), prefix) == 0) ++j;
                // A run of one column is no group: it falls through to a cell of its own with all
                // its remaining lines.
                if (j > i + 1) {
                    const int right = Walk(i, j, level + 1, x);
                    cells.push_back({{x, BandTop(level), right, BandTop(level + 1)},
                                     Line(column.caption, level),
                                     0,
                                     kHdfCenter,
                                     true});
                    x = right;
                    i = j;
                    continue;
                }
            }
            cells.push_back({{x, BandTop(level), x + column.width, height},
                             LinesFrom(column.caption, level),
                             column.image,
                             column.format,
                             false});
            x += column.width;
            ++i;
        }
        return x;
    }
};

}  // namespace

int CountCaptionLines(const std::string& caption) {
    if (caption.empty()) return 1;
    // begin() + 1 needs the empty caption to have returned already.
    return 1 + static_cast<int>(std::count(caption.begin() + 1, caption.end(), '\n'));
}

std::vector<SHeaderCell> LayOutHeaderCells(const std::vector<SHeaderColumn>& columns, int height, int lines,
                                           int right) {
    // At least one line, since BandTop divides by it.
    Layout layout{columns, height, std::max(lines, 1), {}};
    const int end = layout.Walk(0, columns.size(), 0, 0);
    layout.cells.push_back({{end, 0, std::max(end, right), height}, {}, 0, 0, false});
    return layout.cells;
}
