#pragma once
// CCellDrawer: the part of every table-view drawer that writes a cell's final colours into the
// list's custom-draw record at a pre-paint stage; the list then paints the cell with them.

#include "platform/ui/controls/ListView.h"
#include "terminal/tableview/CellColors.h"

class CCellDrawer {
public:
    virtual ~CCellDrawer() = default;

    // Until attached, no cell changes.
    void Attach(HWND list) { m_list = list; }
    HWND GetAttachedList() const { return m_list; }

    // With apply: the shading background, kept readable (ShadeColors).
    void ShadeCell(NMLVCUSTOMDRAW& record, COLORREF colour, bool apply) const;
    // The focused row keeps the font its row colours gave it.
    void HighlightCell(NMLVCUSTOMDRAW& record, COLORREF background, COLORREF text, HFONT font) const;

private:
    HWND m_list = nullptr;
};
