#pragma once
// The grid of the order books' lists (classic and extended), drawn after a paint over the cells it
// painted: a vertical line along the right edge of every cell (and the left edge of those at x = 0), a
// horizontal one along the top of the first cell and the bottom of every cell.

#include <vector>

#include "platform/gdi/Gdi.h"

void DrawOrderBookExGrid(HDC dc, const std::vector<RECT>& cells, HPEN horizontal, HPEN vertical);
