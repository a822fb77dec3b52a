#pragma once
// What a table view's drawer decides for a cell while the list paints it: its background, text
// colour and font in the list's custom-draw record. CCellDrawer keeps shaded text readable; the
// functions below choose row colours, highlights and grid lines from the view's look, so that the
// window part only hands the record over.

#include <set>

#include "platform/gdi/Gdi.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/tableview/TableViewOptions.h"

// (R × 30 + G × 59 + B × 11) / 100, 0 to 255.
int ColorLuminance(COLORREF colour);

// Brightness differing by less than 64.
bool AreColorsClose(COLORREF a, COLORREF b);

class CCellDrawer {
public:
    virtual ~CCellDrawer() = default;

    // Until attached, no cell changes.
    void Attach(HWND list) { m_list = list; }
    HWND GetAttachedList() const { return m_list; }

    // A colour too close to the present background becomes grey, then text too close to the new
    // background becomes white.
    void ShadeCell(NMLVCUSTOMDRAW& record, COLORREF colour, bool apply) const;
    // The focused row keeps the font its row colours gave it.
    void HighlightCell(NMLVCUSTOMDRAW& record, COLORREF background, COLORREF text, HFONT font) const;

    static constexpr COLORREF kGrey = RGB(128, 128, 128);
    static constexpr COLORREF kWhite = RGB(255, 255, 255);

private:
    HWND m_list = nullptr;
};

// Which of the view's row fonts a row takes.
enum class ERowFont { Row, Even, Focus };

struct SRowColors {
    COLORREF background;
    COLORREF text;
    ERowFont font;
    bool plain;  // the row's own colours, neither even nor focused
};

// Odd items (the second, fourth ... row) take the even style when marked; the focused row its own.
SRowColors RowColorsFor(const STableViewRowSettings& rows, int item, UINT itemState);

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

// LVM_SETITEMCOUNT flags of a row inserted at display index i: keep the scroll position, and
// repaint only what changed when the row lies outside the visible page.
DWORD RowInsertFlags(int top, int perPage, int index);
