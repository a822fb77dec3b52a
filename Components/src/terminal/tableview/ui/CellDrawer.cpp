/*
 * Writes shading or highlight colours into the list's custom-draw record, and does nothing until a
 * list is attached.
 */
#include "terminal/tableview/ui/CellDrawer.h"

void CCellDrawer::ShadeCell(NMLVCUSTOMDRAW& record, COLORREF colour, bool apply) const {
    if (!m_list || !apply) return;
    // Starts from the colours already in the record, so row colours must be set before shading.
    const SCellColors colors = ShadeColors(record.clrTextBk, record.clrText, colour);
    record.clrTextBk = colors.background;
    record.clrText = colors.text;
}

void CCellDrawer::HighlightCell(NMLVCUSTOMDRAW& record, COLORREF background, COLORREF text,
                                HFONT font) const {
    if (!m_list) return;
    record.clrTextBk = background;
    record.clrText = text;
    if (!(record.nmcd.uItemState & CDIS_FOCUS) && font) SelectObject(record.nmcd.hdc, font);
}
