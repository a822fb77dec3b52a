#pragma once
// Where the table header's caption cells go. A caption holds lines separated by '\n'; neighbouring
// columns whose captions begin with the same first lines share one cell for those lines (a grouped
// header). The header is cut into one band a line; a group's cell fills the band of its shared line,
// a column's own cell runs from the band of its first unshared line to the bottom.

#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

struct SHeaderColumn {
    int width = 0;
    int image = 0;
    int format = 0;
    std::string caption;
};

struct SHeaderCell {
    RECT rect;
    std::string text;
    int image;   // 0: none
    int format;  // a group's cell is centred (HDF_CENTER)
    bool group;
};

// 1 plus the '\n' characters after the first character; 1 for an empty caption.
int CountCaptionLines(const std::string& caption);

// The cells of the columns (in display order) in a header `height` high with `lines` bands, children
// of a group before the group's own cell; then the empty face from the last column to the header's
// right edge `right` (empty when the columns reach past it).
std::vector<SHeaderCell> LayOutHeaderCells(const std::vector<SHeaderColumn>& columns, int height, int lines,
                                           int right);
