#include "terminal/orderbook/ui/OrderBookExGrid.h"

void DrawOrderBookExGrid(HDC dc, const std::vector<RECT>& cells, HPEN horizontal, HPEN vertical) {
    if (cells.empty()) return;
    const HGDIOBJ old = SelectObject(dc, vertical);
    for (const RECT& cell : cells) {
        if (cell.left == 0) {
            MoveToEx(dc, 0, cell.top, nullptr);
            LineTo(dc, 0, cell.bottom);
        }
        MoveToEx(dc, cell.right - 1, cell.top, nullptr);
        LineTo(dc, cell.right - 1, cell.bottom);
    }
    SelectObject(dc, horizontal);
    const RECT& first = cells.front();
    MoveToEx(dc, first.left, first.top, nullptr);
    LineTo(dc, first.right, first.top);
    for (const RECT& cell : cells) {
        MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
        LineTo(dc, cell.right, cell.bottom - 1);
    }
    SelectObject(dc, old);
}
