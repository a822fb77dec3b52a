#pragma once
// The grid of the order books' lists (classic and extended), drawn after a paint over the cells it
// painted: a vertical line along the right edge of every cell (and the left edge of those at x = 0), a
// horizontal one along the top of the first cell and the bottom of every cell. And the header images
// of the extended book's lists, and the width of the settings dialogs' one-column lists.

#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Icons.h"
#include "platform/kernel/Types.h"

void DrawOrderBookExGrid(HDC dc, const std::vector<RECT>& cells, HPEN horizontal, HPEN vertical);

// The price column's header image in the bottom list and in the book list.
constexpr int kOrderBookExBottomPriceImage = 9;
constexpr int kOrderBookExPriceImage = 10;
// The header images of the table views' bitmap, made at the first call, shared and never freed; null
// when the bitmap is missing.
HIMAGELIST GetOrderBookExHeaderImages();

// The list's first column as wide as its client area less a vertical scroll bar. A list not yet shown
// and laid out has no size of its own: false then, to be called again once it is.
bool FitOnlyListColumn(HWND list);
// Fits the list once its dialog shows it: `message` (posted to `dialog` now and again while the list
// is hidden, its wParam counting the tries) is the dialog's to pass here.
void FitOnlyListColumnWhenShown(HWND dialog, HWND list, UINT message, WPARAM tries = 0);
