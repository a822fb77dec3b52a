/*
 * Draws grid lines over list cells, supplies the header's images and fits a list's single column
 * to its width. The image list is built once and shared by later callers. The column fit repeats
 * through posted messages, because a list measured before layout can report a size that will
 * change.
 */
#include "terminal/orderbook/ui/OrderBookExGrid.h"

#include <algorithm>

#include "platform/gdi/Bitmaps.h"
#include "platform/kernel/Resource.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/res/tableview/Resource.h"

void DrawOrderBookExGrid(HDC dc, const std::vector<RECT>& cells, HPEN horizontal, HPEN vertical) {
    if (cells.empty()) return;
    const HGDIOBJ old = SelectObject(dc, vertical);
    for (const RECT& cell : cells) {
        // A right edge is exclusive, so a cell from 0 to 90 gets its line at x 89. That line also
        // parts it from the next cell, so only a cell at 0 needs a left one.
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

HIMAGELIST GetOrderBookExHeaderImages() {
    static const HIMAGELIST images = [] {
        const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(static_cast<WORD>(IDB_TABLEVIEW_HEADER)));
        if (!bitmap) return HIMAGELIST{};
        const HIMAGELIST list = ImageList_Create(kTableViewHeaderImageSize, kTableViewHeaderImageSize,
                                                 ILC_COLOR32 | ILC_MASK, 0, 11);
        // The bitmap's background colour is its mask.
        ImageList_AddMasked(list, bitmap, RGB(255, 0, 255));
        DeleteObject(bitmap);
        return list;
    }();
    return images;
}

bool FitOnlyListColumn(HWND list) {
    RECT client{}, window{};
    if (!list || !GetClientRect(list, &client) || !GetWindowRect(list, &window)) return false;
    const int scrollBar = GetSystemMetrics(SM_CXVSCROLL);
    SendMessage(list, LVM_SETCOLUMNWIDTH, 0, std::max(0, static_cast<int>(client.right - scrollBar)));
    // Laid out, the client fills the window but for its frame and perhaps a scroll bar.
    const int frame = 2 * GetSystemMetrics(SM_CXEDGE) + 2;
    // With a 204-wide window, 2-pixel edges and a 17-pixel scroll bar, the client must reach 204 -
    // 6 - 17 = 181.
    return IsWindowVisible(list) && client.right >= window.right - window.left - frame - scrollBar;
}

void FitOnlyListColumnWhenShown(HWND dialog, HWND list, UINT message, WPARAM tries) {
    constexpr WPARAM kMostTries = 100;
    // The dialog's handler for message must pass wParam back as tries, or the count that ends the
    // reposting at 100 is lost.
    if (!FitOnlyListColumn(list) && tries < kMostTries) PostMessage(dialog, message, tries + 1, 0);
}
