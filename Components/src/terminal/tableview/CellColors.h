#pragma once
// What a table view's drawer decides for a cell while the list paints it: its background and text
// colour, from the view's look; the window part writes them into the list's custom-draw record.

#include <set>

#include "platform/gdi/Gdi.h"
#include "terminal/tableview/TableViewOptions.h"

// (R × 30 + G × 59 + B × 11) / 100, 0 to 255.
int ColorLuminance(COLORREF colour);

// Brightness differing by less than 64.
bool AreColorsClose(COLORREF a, COLORREF b);

constexpr COLORREF kShadeGrey = RGB(128, 128, 128);
constexpr COLORREF kShadeWhite = RGB(255, 255, 255);

struct SCellColors {
    COLORREF background;
    COLORREF text;
};

// The colours of a cell shaded with a colour: a colour too close to the present background becomes
// grey, then text too close to the new background becomes white.
SCellColors ShadeColors(COLORREF background, COLORREF text, COLORREF shade);

// Which of the view's row fonts a row takes.
enum class ERowFont { Row, Even, Focus };

struct SRowColors {
    COLORREF background;
    COLORREF text;
    ERowFont font;
    bool plain;  // the row's own colours, neither even nor focused
};

// Odd items (the second, fourth ... row) take the even style when marked; the focused row its own.
SRowColors RowColorsFor(const STableViewRowSettings& rows, int item, bool focused);

// The highlight a price cell takes from its last change.
enum class EPriceHighlight { None, Rise, RiseLightened, Fall, FallLightened, Static };

// change: the signed change of the field at its last update; fresh: that update changed it.
EPriceHighlight PriceHighlightFor(const STableViewHighlights& highlights, bool hasValue, double change,
                                  bool fresh);

// The colours of a highlight group, or false when it is off. The lightened ones pass the group's
// colour through ShiftColorBrightness by +150.
struct SHighlightColors {
    COLORREF background;
    COLORREF text;
};
bool HighlightColorsFor(const STableViewHighlight& group, bool lightened, SHighlightColors& colors);

// The edges of the cells painted since the last grid lines: one row's cells, then its lines.
class CDrawGridSupport {
public:
    // A rectangle of four zeros adds nothing.
    void AddCellRect(const RECT& rect);
    // Vertical lines at every x from the smallest to the largest y, then horizontal ones; both sets
    // are emptied. Nothing is drawn, and the sets are kept, while either is empty.
    void DrawGridLines(HDC dc, HPEN horizontal, HPEN vertical);
    bool IsEmpty() const { return m_xs.empty() || m_ys.empty(); }

private:
    std::set<int> m_xs;
    std::set<int> m_ys;
};

// LVM_SETITEMCOUNT's LVSICF_NOINVALIDATEALL and LVSICF_NOSCROLL.
constexpr DWORD kCountNoInvalidateAll = 0x1;
constexpr DWORD kCountNoScroll = 0x2;

// LVM_SETITEMCOUNT flags of a row inserted at display index i: keep the scroll position, and
// repaint only what changed when the row lies outside the visible page.
DWORD RowInsertFlags(int top, int perPage, int index);

// The width of a column without a saved one, from its caption: n characters drawn t pixels wide
// and the font's average character width. Captions over 6 characters take the smaller of
// (n + 1) × average and t - n/2, shorter ones the larger of (n + 1) × average and t + 3n/2.
int CaptionColumnWidth(int n, int t, int averageCharWidth);
// The width that shows a caption drawn t pixels wide whole: the header's margins around it, and the
// room of the header's sort or filter mark (markWidth, 0 for none) before it.
int WholeCaptionWidth(int t, int markWidth);
// The width that shows a cell's text drawn t pixels wide whole, with the list's margins, and room for
// a value that grows by a character later.
int WholeCellWidth(int t, int averageCharWidth);
