/*
 * Colours the rows and cells of a table view during the list's custom-draw passes and supplies the
 * page of rows that the highlights read. ApplySettings turns the view's settings into pens, a
 * brush and fonts. OnCustomDraw then calls PaintGrid at each stage and sets row colours at the
 * item stage. The highlight helpers work on the same draw record, so their order matters: shading
 * starts from the background that an earlier step left there. STableViewPage::Fill must have read
 * the rows before ApplyPriceChangeHighlight or FieldOf can find a table for them.
 */
#include "terminal/tableview/ui/CustomDrawer.h"

#include <algorithm>

#include "terminal/controls/Colors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableView.h"

CCustomDrawerBase::CCustomDrawerBase(CTableView& view)
    : m_view(view),
      m_settings(view.GetOptions().viewSettings),
      m_rowSettings(&m_settings.rows),
      m_highlights(&m_settings.highlights) {
    if (view.GetList()) m_listFont = reinterpret_cast<HFONT>(SendMessage(view.GetList(), WM_GETFONT, 0, 0));
    // The qualified call names this class's version: during construction an override in a derived
    // drawer could not run anyway, so a derived class has to prepare its own resources.
    CCustomDrawerBase::ApplySettings();
}

CCustomDrawerBase::~CCustomDrawerBase() {
    // Only the pens and the brush are deleted here. The fonts belong to the GDI manager or to the
    // list, so deleting them would break their other users.
    DeleteObject(m_hGridPen);
    DeleteObject(m_vGridPen);
    DeleteObject(m_background);
}

// Falls back to the list's own font when the manager makes none. The result can still be null if
// there is no list, which is why ApplyRowColors tests the font before it selects it.
HFONT CCustomDrawerBase::FontOf(const LOGFONT& font) const {
    const HFONT made = GetGDIManager().CreateFont(font);
    return made ? made : m_listFont;
}

// Rebuilds the drawing objects from m_settings, which is a reference to the view's options, so
// changed options take effect in them only after this call. On the first call the pens and the
// brush are still null, and DeleteObject merely fails on null.
void CCustomDrawerBase::ApplySettings() {
    if (m_view.GetList())
        m_listFont = reinterpret_cast<HFONT>(SendMessage(m_view.GetList(), WM_GETFONT, 0, 0));
    DeleteObject(m_hGridPen);
    DeleteObject(m_vGridPen);
    m_hGridPen = CreatePen(PS_SOLID, 1, m_settings.hGridColor);
    m_vGridPen = CreatePen(PS_SOLID, 1, m_settings.vGridColor);
    m_focusFont = FontOf(m_settings.rows.focus.font);
    m_rowFont = FontOf(m_settings.rows.row.font);
    m_evenFont = FontOf(m_settings.rows.even.font);
    m_riseFont = FontOf(m_settings.highlights.rise.font);
    m_fallFont = FontOf(m_settings.highlights.fall.font);
    m_staticFont = FontOf(m_settings.highlights.stat.font);
    m_alertFont = FontOf(m_settings.highlights.alert.font);
    DeleteObject(m_background);
    m_background = CreateSolidBrush(m_settings.bgColor);
}

// Answers the list stage by stage: the answer to one stage decides which later stages arrive.
// PaintGrid goes first because it also needs the sub-item and post-paint stages, for which the
// switch has no case.
LRESULT CCustomDrawerBase::OnCustomDraw(const STableViewPage&, NMLVCUSTOMDRAW& record, HWND list) {
    PaintGrid(record, list);
    switch (record.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT: {
            const auto count = static_cast<DWORD_PTR>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
            // An item number at or past the row count has no row behind it, so the list paints it
            // by default. With 10 rows, item 10 stops here.
            if (record.nmcd.dwItemSpec >= count) return CDRF_DODEFAULT;
            ApplyRowColors(record, true);
            // Must follow ApplyRowColors, since the shade is computed from the background just
            // written: the selected row gets its own colour shifted by -100.
            ShadeSelectedRow(record, -100);
            // Sub-item notifications let PaintGrid collect the cell rectangles, and the post-paint
            // one lets it draw the lines. CDRF_NEWFONT tells the list that a font was selected
            // into the device context.
            return m_settings.useGrid ? CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT
                                      : CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// With withText false the text colour in the record stays as it was, except for the focus font,
// whose colour is written regardless. The answer is the plain flag from RowColorsFor, not whether
// the record changed.
bool CCustomDrawerBase::ApplyRowColors(NMLVCUSTOMDRAW& record, bool withText) {
    const SRowColors colors = RowColorsFor(*m_rowSettings, static_cast<int>(record.nmcd.dwItemSpec),
                                           (record.nmcd.uItemState & CDIS_FOCUS) != 0);
    record.clrTextBk = colors.background;
    if (withText || colors.font == ERowFont::Focus) record.clrText = colors.text;
    const HFONT font = colors.font == ERowFont::Focus  ? m_focusFont
                       : colors.font == ERowFont::Even ? m_evenFont
                                                       : m_rowFont;
    if (font) SelectObject(record.nmcd.hdc, font);
    return colors.plain;
}

bool CCustomDrawerBase::ApplyHighlight(NMLVCUSTOMDRAW& record, const STableViewHighlight& group, HFONT font,
                                       bool shift) {
    SHighlightColors colors{};
    // When the group yields no colours the record stays untouched and the caller gets false, so it
    // can try another highlight.
    if (!HighlightColorsFor(group, shift, colors)) return false;
    HighlightCell(record, colors.background, colors.text, font);
    return true;
}

bool CCustomDrawerBase::ApplyRiseHighlight(NMLVCUSTOMDRAW& record, bool shift) {
    return ApplyHighlight(record, m_highlights->rise, m_riseFont, shift);
}

bool CCustomDrawerBase::ApplyFallHighlight(NMLVCUSTOMDRAW& record, bool shift) {
    return ApplyHighlight(record, m_highlights->fall, m_fallFont, shift);
}

bool CCustomDrawerBase::ApplyStaticHighlight(NMLVCUSTOMDRAW& record) {
    return ApplyHighlight(record, m_highlights->stat, m_staticFont, false);
}

bool CCustomDrawerBase::ApplyPriceHighlight(NMLVCUSTOMDRAW& record, bool hasValue, double change,
                                            bool fresh) {
    // PriceHighlightFor makes the choice and this switch only maps it: the two lightened results
    // use the same colour group as the full ones, with shift set to true.
    switch (PriceHighlightFor(*m_highlights, hasValue, change, fresh)) {
        case EPriceHighlight::Rise:
            return ApplyRiseHighlight(record, false);
        case EPriceHighlight::RiseLightened:
            return ApplyRiseHighlight(record, true);
        case EPriceHighlight::Fall:
            return ApplyFallHighlight(record, false);
        case EPriceHighlight::FallLightened:
            return ApplyFallHighlight(record, true);
        case EPriceHighlight::Static:
            return ApplyStaticHighlight(record);
        case EPriceHighlight::None:
            break;
    }
    return false;
}

// Works with state kept between calls: a formula cell stores its formula's name, and a later cell
// in an ordinary column looks that name up again with its own row's key.
bool CCustomDrawerBase::ApplyFormulaHighlight(NMLVCUSTOMDRAW& record) {
    constexpr unsigned kFormulaCaption = 1002;
    QvDb2::CTableRepresentationBase* representation = m_view.GetRepresentation();
    const int column = m_view.MapColumnIndex(record.iSubItem, true);
    if (!representation || column < 0) return false;
    try {
        const bool formula = representation->IsDynamicColumn(static_cast<unsigned>(column));
        // An ordinary column goes on only if the last highlight found for a formula cell was
        // marked as colouring the whole row.
        if (!formula && !m_formulaWholeRow) return false;
        const auto row = static_cast<unsigned>(record.nmcd.dwItemSpec);
        // Rows beyond the cached count are left alone, before GetRowKey is asked for them.
        if (row >= representation->GetCachedRowCount()) return false;
        if (formula) {
            const int base = representation->GetBaseColumnIndex(static_cast<unsigned>(column));
            const std::vector<QvDb2::CColumn>& columns = representation->GetBaseColumn();
            if (base < 0 || static_cast<std::size_t>(base) >= columns.size()) return false;
            m_formulaName = columns[static_cast<std::size_t>(base)].GetProperty(kFormulaCaption).GetString();
        }
        SFormulaCellHighlight found;
        if (!m_view.GetServer().GetFormulaHighlight(m_formulaName, representation->GetRowKey(row), found))
            return false;
        // Only a formula cell may change the flag. Ordinary cells use it, so the rest of the row
        // keeps following the same formula.
        if (formula) m_formulaWholeRow = found.wholeRow;
        record.clrTextBk = found.background;
        record.clrText = found.text;
        return true;
    } catch (const Win32::CException&) {
        return false;  // a row that cannot be read keeps its row colours
    }
}

bool CCustomDrawerBase::ShadeSelectedRow(NMLVCUSTOMDRAW& record, int delta) {
    const bool selected = IsRowSelected(static_cast<int>(record.nmcd.dwItemSpec));
    ShadeCell(record, ShiftColorBrightness(record.clrTextBk, delta), selected);
    // Clearing the selected state keeps the list from painting its own selection colour over the
    // one in the record.
    record.nmcd.uItemState &= ~CDIS_SELECTED;
    return selected;
}

bool CCustomDrawerBase::ShadeSelectedCell(NMLVCUSTOMDRAW& record, int delta) {
    const int row = static_cast<int>(record.nmcd.dwItemSpec);
    // The anchor cell counts as inside even when the selected block does not report it.
    const bool inside = IsCellSelected(row, record.iSubItem) || IsAnchorCell(row, record.iSubItem);
    ShadeCell(record, ShiftColorBrightness(record.clrTextBk, delta), inside);
    record.nmcd.uItemState &= ~CDIS_SELECTED;
    return inside;
}

int CCustomDrawerBase::DisplayColumnOf(const NMLVCUSTOMDRAW& record) const {
    return m_view.MapColumnIndex(record.iSubItem, true);
}

// Goes from the sub-item to the display column, then to the base column, and finds the field in
// the row's own table by acronym, because a composite's rows can come from different tables.
bool CCustomDrawerBase::ApplyPriceChangeHighlight(const STableViewPage& page, NMLVCUSTOMDRAW& record) {
    constexpr unsigned kAcronym = 1003;
    const int item = static_cast<int>(record.nmcd.dwItemSpec);
    const int column = DisplayColumnOf(record);
    QvDb2::CTableRepresentationBase* representation = page.representation;
    QvDb2::CTable* table = page.TableOf(item);
    if (!representation || !table || column < 0) return false;
    try {
        const int base = representation->GetBaseColumnIndex(static_cast<unsigned>(column));
        if (!m_view.IsPriceColumn(base)) return false;
        const std::vector<QvDb2::CColumn>& columns = representation->GetBaseColumn();
        if (static_cast<size_t>(base) >= columns.size()) return false;
        const std::string acronym = columns[static_cast<size_t>(base)].GetProperty(kAcronym).GetString();
        CVarType mark;
        // The index is valid because TableOf returned a table, which it does only for items the
        // page holds. With first 40, item 43 uses keys[3].
        const CVarType change = table->GetAuxValue(page.keys[static_cast<size_t>(item - page.first)],
                                                   table->GetColumnIndex(acronym.c_str(), -1), &mark);
        // An auxiliary mark of exactly 1 is passed on as a fresh change; other marks count as not
        // fresh.
        return ApplyPriceHighlight(record, change.HasValue(), change.GetDouble(), mark.GetLong() == 1);
    } catch (const Win32::CException&) {
        return false;
    }
}

bool CCustomDrawerBase::IsFocusedSelection(HWND list, int item) {
    return list && GetFocus() == list &&
           (SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED) & LVIS_SELECTED);
}

void CCustomDrawerBase::DarkenFocusedSelection(NMLVCUSTOMDRAW& record, HWND list) {
    if (IsFocusedSelection(list, static_cast<int>(record.nmcd.dwItemSpec)))
        record.clrTextBk = ShiftColorBrightness(record.clrTextBk, -50);
}

// Collects at the sub-item stage and draws at the item's post-paint stage, so that the marker and
// the grid lines lie on top of the painted cells.
void CCustomDrawerBase::PaintGrid(NMLVCUSTOMDRAW& record, HWND list) {
    if (record.nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT)) {
        // LVM_GETSUBITEMRECT takes its input in the rectangle itself: left holds the LVIR code and
        // top the sub-item number.
        RECT bounds{LVIR_BOUNDS, record.iSubItem, 0, 0};
        const WPARAM item = static_cast<WPARAM>(record.nmcd.dwItemSpec);
        if (m_markerRow != -1 &&
            SendMessage(list, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&bounds)))
            m_markerRect = bounds;
        // The previous message may have overwritten the rectangle with coordinates, so the request
        // has to be written again.
        bounds = RECT{LVIR_BOUNDS, record.iSubItem, 0, 0};
        // Sub-item 0 with LVIR_BOUNDS is the whole row; its own cell is its label.
        if (record.iSubItem == 0) bounds.left = LVIR_LABEL;
        if (m_settings.useGrid &&
            SendMessage(list, LVM_GETSUBITEMRECT, item, reinterpret_cast<LPARAM>(&bounds)))
            AddCellRect(bounds);
        return;
    }
    if (record.nmcd.dwDrawStage != CDDS_ITEMPOSTPAINT) return;
    if (m_markerRow != -1 && static_cast<int>(record.nmcd.dwItemSpec) == m_markerRow) {
        const HPEN pen = CreatePen(PS_DOT, 2, RGB(0, 0, 0));
        const HGDIOBJ old = SelectObject(record.nmcd.hdc, pen);
        const int y = m_markerAbove ? m_markerRect.top : m_markerRect.bottom;
        MoveToEx(record.nmcd.hdc, m_markerRect.left, y, nullptr);
        LineTo(record.nmcd.hdc, m_markerRect.right, y);
        // The old pen goes back first, because a pen must not be deleted while it is selected into
        // a device context.
        SelectObject(record.nmcd.hdc, old);
        DeleteObject(pen);
    }
    if (m_settings.useGrid) DrawGridLines(record.nmcd.hdc, m_hGridPen, m_vGridPen);
}

// ---- the page ----

const CVarType* STableViewPage::FieldOf(int item, const char* acronym) const {
    // The table is checked first because BaseRowOf does no range check of its own. The returned
    // pointer refers to a row held by the page, so don't keep it past the next Fill or Clear.
    QvDb2::CTable* table = TableOf(item);
    if (!table) return nullptr;
    const int column = table->GetColumnIndex(acronym, -1);
    const QvDb2::CRow& row = BaseRowOf(item);
    if (column < 0 || static_cast<unsigned>(column) >= row.GetFieldCount()) return nullptr;
    return &row.GetField(static_cast<unsigned>(column));
}

// Reads count rows from top on: with top 10 and count 3, entry 2 is row 12. A negative count gives
// an empty page. The page keeps a pointer to the representation, so Clear must be called before
// that goes away.
void STableViewPage::Fill(QvDb2::CTableRepresentationBase& from, int top, int count) {
    representation = &from;
    first = top;
    const auto n = static_cast<size_t>(std::max(count, 0));
    rows.resize(n);
    baseRows.resize(n);
    // Assigning, unlike resizing, resets old entries too, so a row that fails below keeps a null
    // table and the unread key.
    tables.assign(n, nullptr);
    keys.assign(n, kUnreadKey);
    for (size_t i = 0; i < n; ++i) {
        const auto index = static_cast<unsigned>(top) + static_cast<unsigned>(i);
        // Each row has its own try, so one unreadable row doesn't cost the rest of the page.
        try {
            rows[i] = from.GetRow(index);
            std::int64_t key = kUnreadKey;
            tables[i] = &from.GetTableAndRow(index, &baseRows[i], &key);
            keys[i] = key;
        } catch (const Win32::CException&) {
            // The resized vectors may still hold rows of the previous page, so a failed entry is
            // emptied explicitly.
            rows[i] = QvDb2::CRow();
            baseRows[i] = QvDb2::CRow();
        }
    }
}
