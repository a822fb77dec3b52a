/*
 * Picks cell colours, price highlights, grid lines and column widths for a table view from plain
 * values. The colour functions compare weighted brightness or select among the view's settings,
 * and touch no window. CDrawGridSupport is the one part with state: it gathers cell edges while a
 * row is painted, then strokes them as lines and starts empty again.
 */
#include "terminal/tableview/CellColors.h"

#include <algorithm>

#include "terminal/controls/Colors.h"

int ColorLuminance(COLORREF colour) {
    return (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
}

bool AreColorsClose(COLORREF a, COLORREF b) {
    const int difference = ColorLuminance(a) - ColorLuminance(b);
    return difference < 64 && difference > -64;
}

SCellColors ShadeColors(COLORREF background, COLORREF text, COLORREF shade) {
    // The text is tested against the corrected background, so this step must come first. Shade
    // RGB(255,255,200) has brightness 248, too close to white's 255, so the background becomes
    // grey at 128; text of brightness 100 then becomes white.
    SCellColors colors{AreColorsClose(shade, background) ? kShadeGrey : shade, text};
    if (AreColorsClose(colors.background, colors.text)) colors.text = kShadeWhite;
    return colors;
}

SRowColors RowColorsFor(const STableViewRowSettings& rows, int item, bool focused) {
    SRowColors colors{rows.row.color, rows.row.fontColor, ERowFont::Row, true};
    if ((item & 1) && rows.useEvenMark)
        colors = {rows.even.color, rows.even.fontColor, ERowFont::Even, false};
    if (focused) {
        colors.background = rows.focus.color;
        colors.text = rows.focus.fontColor;
        colors.font = ERowFont::Focus;
    }
    return colors;
}

EPriceHighlight PriceHighlightFor(const STableViewHighlights& highlights, bool hasValue, double change,
                                  bool fresh) {
    // Changes of at most 1e-8 either way count as no change, which absorbs floating-point residue.
    constexpr double kEpsilon = 1e-8;
    if (!hasValue || (change <= kEpsilon && change >= -kEpsilon)) return EPriceHighlight::None;
    const bool rise = change > kEpsilon;
    if (fresh) return rise ? EPriceHighlight::Rise : EPriceHighlight::Fall;
    // The static group replaces the lightened colours only; a fresh change has already returned
    // its direction above.
    if (highlights.stat.use) return EPriceHighlight::Static;
    return rise ? EPriceHighlight::RiseLightened : EPriceHighlight::FallLightened;
}

bool HighlightColorsFor(const STableViewHighlight& group, bool lightened, SHighlightColors& colors) {
    // On false, colors is left untouched.
    if (!group.use) return false;
    colors.background = lightened ? ShiftColorBrightness(group.color, 150) : group.color;
    colors.text = group.fontColor;
    return true;
}

void CDrawGridSupport::AddCellRect(const RECT& rect) {
    if (rect.left == 0 && rect.top == 0 && rect.right == 0 && rect.bottom == 0) return;
    // Sets merge the edge that neighbouring cells share, so it is drawn once, and keep the
    // extremes at begin and rbegin.
    m_xs.insert(rect.left);
    m_xs.insert(rect.right);
    m_ys.insert(rect.top);
    m_ys.insert(rect.bottom);
}

void CDrawGridSupport::DrawGridLines(HDC dc, HPEN horizontal, HPEN vertical) {
    if (IsEmpty()) return;
    const HGDIOBJ old = SelectObject(dc, vertical);
    for (int x : m_xs) {
        MoveToEx(dc, x, *m_ys.begin(), nullptr);
        LineTo(dc, x, *m_ys.rbegin());
    }
    SelectObject(dc, horizontal);
    for (int y : m_ys) {
        MoveToEx(dc, *m_xs.begin(), y, nullptr);
        LineTo(dc, *m_xs.rbegin(), y);
    }
    m_xs.clear();
    m_ys.clear();
    // Puts the earlier pen back, since a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, old);
}

DWORD RowInsertFlags(int top, int perPage, int index) {
    const auto i = static_cast<unsigned>(index);
    // Both ends are inclusive: with top 10 and perPage 20, index 30 is still on the page and 31 is
    // not.
    const bool onPage = top != -1 && static_cast<unsigned>(top) <= i &&
                        i <= static_cast<unsigned>(top) + static_cast<unsigned>(perPage);
    return onPage ? kCountNoScroll : kCountNoScroll | kCountNoInvalidateAll;
}

int CaptionColumnWidth(int n, int t, int averageCharWidth) {
    const int a = (n + 1) * averageCharWidth;
    // With an average of 6, 4 characters 30 wide give max(30, 36) = 36, and 10 characters 70 wide
    // give min(66, 65) = 65.
    return n > 6 ? std::min(a, t - n / 2) : std::max(a, t + 3 * n / 2);
}

// The header draws 4 pixels in from the left edge and keeps 6 from the right; its mark takes one and a
// half of its width. A cell keeps 4 pixels on either side and 1 for the grid line.
int WholeCaptionWidth(int t, int markWidth) { return t + 4 + 6 + markWidth * 3 / 2; }

int WholeCellWidth(int t, int averageCharWidth) { return t + 4 + 4 + 1 + averageCharWidth; }
