/*
 * Paints the option desk's lists by answering the list view's custom-draw notifications with the
 * colours, fonts and grid of the window's template. Each notification first passes through
 * BeginStage, which finds the settings, lets PaintGrid do its share and answers the two pre-paint
 * stages; the drawer of the particular view then colours the cells and, once a row is drawn,
 * paints over its icon cell. Row colours are read from the settings at each draw, while pens, the
 * background brush and fonts are members that ApplySettings has to prepare beforehand and renew
 * after a settings change.
 */
#include "terminal/tableview/ui/OptionCalculatorDrawers.h"

#include <algorithm>
#include <string>

#include "platform/ui/Resource.h"
#include "terminal/controls/Colors.h"
#include "terminal/foundation/Exception.h"
#include "terminal/res/options/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/OptionCalculatorView.h"
#include "terminal/templates/OptCalcTemplate.h"

namespace option_desk_drawing {

// The answer to the list's pre-paint: without the item flag no row stages would arrive, and
// without the post-paint flag there would be no final stage for the grid, the empty background and
// the modulator's hint.
constexpr LRESULT kNotifyBoth = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
constexpr LRESULT kNotifySubItems = CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
constexpr COLORREF kHintColour = RGB(255, 0, 0);

int DrawnItem(const NMLVCUSTOMDRAW& record) { return static_cast<int>(record.nmcd.dwItemSpec); }

bool IsCellStage(const NMLVCUSTOMDRAW& record) {
    // The whole value is compared because the stage is a combination of bits: a row's pre-paint,
    // 0x10001, shares bits with a cell's, 0x30001, and a plain bit test could confuse the two.
    return record.nmcd.dwDrawStage == (CDDS_SUBITEM | CDDS_ITEMPREPAINT);
}

int ListItemCount(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }

RECT ListClientRect(HWND list) {
    RECT client{};
    GetClientRect(list, &client);
    return client;
}

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
    const HBRUSH brush = CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    DeleteObject(brush);
}

}  // namespace option_desk_drawing

using namespace option_desk_drawing;

CCustomDrawerOCBase::CCustomDrawerOCBase(CTableView& view) : CCustomDrawerBase(view) {}

CTableView_OptionCalculator* CCustomDrawerOCBase::DeskView() const {
    // Gives null when the drawer is attached to a view that is not an option desk. The helpers
    // below pass that on as "no kind" or "no settings", and painting then falls back to the
    // control's default.
    return dynamic_cast<CTableView_OptionCalculator*>(&m_view);
}

int CCustomDrawerOCBase::ViewKind() const {
    const CTableView_OptionCalculator* view = DeskView();
    return view ? view->GetViewKind() : kOptionViewNone;
}

const SOptCalcViewSettings* CCustomDrawerOCBase::TableSettings() const {
    const CTableView_OptionCalculator* view = DeskView();
    return view ? view->FindTableSettings() : nullptr;
}

const SOptCalcSubSettings* CCustomDrawerOCBase::RowSettings() const {
    const CTableView_OptionCalculator* view = DeskView();
    return view ? view->FindSubSettings() : nullptr;
}

void CCustomDrawerOCBase::ApplySettings() {
    const SOptCalcViewSettings* settings = TableSettings();
    const SOptCalcSubSettings* row = RowSettings();
    // Without settings the earlier pens, brush and fonts are kept, so painting goes on with the
    // last complete set.
    if (!settings || !row) return;
    if (m_view.GetList())
        m_listFont = reinterpret_cast<HFONT>(SendMessage(m_view.GetList(), WM_GETFONT, 0, 0));
    // The drawer owns the pens and the brush, so the old ones are released before they are
    // replaced. On the first call the handles may still be null, in which case DeleteObject merely
    // fails.
    DeleteObject(m_hGridPen);
    DeleteObject(m_vGridPen);
    m_hGridPen = CreatePen(PS_SOLID, 1, settings->hGridColor);
    m_vGridPen = CreatePen(PS_SOLID, 1, settings->vGridColor);
    m_rowFont = FontOf(row->rows.row.font);
    m_evenFont = FontOf(row->rows.even.font);
    m_riseFont = FontOf(settings->highlights.rise.font);
    m_fallFont = FontOf(settings->highlights.fall.font);
    m_staticFont = FontOf(settings->highlights.stat.font);
    DeleteObject(m_background);
    m_background = CreateSolidBrush(settings->bgColor);
}

bool CCustomDrawerOCBase::IsGroupRow(const STableViewPage& page, int item) const {
    const CVarType* type = page.FieldOf(item, "I_COLUMN_TYPE_CALCOPTION");
    // A row is a group when its type field holds the value 0. A missing or empty field makes it an
    // ordinary row, which is why the value's presence is tested before the number.
    return type && type->HasValue() && type->GetLong() == 0;
}

int CCustomDrawerOCBase::ItemImage(HWND list, int item) {
    LVITEM query{};
    query.mask = LVIF_IMAGE;
    query.iItem = item;
    // The preset -1 means "no image" and is also what a failed query returns; PaintIconCell draws
    // nothing for a negative index.
    query.iImage = -1;
    return SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)) ? query.iImage : -1;
}

int CCustomDrawerOCBase::SelectedItem(HWND list) {
    // Starting from -1 searches from the top, so this is the first selected row, or -1 if there is
    // none. With several rows selected, the painting code treats just this one as selected.
    return static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The icon rectangle from the row's left edge, a pixel wider, one pixel off the grid line.
void CCustomDrawerOCBase::PaintIconCell(NMLVCUSTOMDRAW& record, HWND list, COLORREF fill, bool withImage) {
    const SOptCalcViewSettings* settings = TableSettings();
    const int item = DrawnItem(record);
    const int image = ItemImage(list, item);
    // The message expects the wanted part of the item in `left` and overwrites the rectangle with
    // the answer. An icon area of (2, 40, 18, 57) becomes (1, 41, 19, 57) with the grid and (0,
    // 40, 19, 56) without it.
    RECT icon{LVIR_ICON, 0, 0, 0};
    if (!SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&icon)))
        return;
    icon.right += 1;
    icon.left = 0;
    if (settings && settings->useGrid) {
        icon.top += 1;
        icon.left = 1;
    } else {
        icon.bottom -= 1;
    }
    FillColour(record.nmcd.hdc, icon, fill);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0));
    // The fill above has already happened, so a cell without an image is still covered in the
    // right colour. Images belong to group rows; other rows leave at this point.
    if (!withImage || image < 0 || !images || !IsGroupRow(m_view.GetPage(), item)) return;
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    // The image is centred vertically: between 41 and 57 the middle is 49, and an image 16 high
    // starts at 41.
    ImageList_Draw(images, image, record.nmcd.hdc, icon.left, (icon.top + icon.bottom) / 2 - height / 2,
                   ILD_TRANSPARENT);
    // An unfolded group's image runs into its members below it.
    if (image == 1)
        FillColour(record.nmcd.hdc, RECT{icon.left, icon.bottom - 2, icon.right, icon.bottom}, fill);
}

void CCustomDrawerOCBase::PaintSelectedIconCell(NMLVCUSTOMDRAW& record, HWND list, bool withImage) {
    // The colour follows the usual look of a list selection: highlighted while the list has the
    // focus, button grey while it does not.
    PaintIconCell(record, list, GetSysColor(GetFocus() == list ? COLOR_HIGHLIGHT : COLOR_BTNFACE), withImage);
}

void CCustomDrawerOCBase::PaintGroupIconCell(NMLVCUSTOMDRAW& record, HWND list) {
    if (const SOptCalcSubSettings* row = RowSettings()) PaintIconCell(record, list, row->groupColor, true);
}

void CCustomDrawerOCBase::DrawModulatorHint(NMLVCUSTOMDRAW& record, HWND list) {
    const SOptCalcViewSettings* settings = TableSettings();
    const HDC dc = record.nmcd.hdc;
    LOGFONT logFont{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    // The negative height asks for characters 11 pixels high, not for a cell height, and 700 is
    // the bold weight. The face is taken over from the stock GUI font.
    logFont.lfHeight = -11;
    logFont.lfWeight = 700;
    const HFONT font = CreateFontIndirect(&logFont);
    const HGDIOBJ oldFont = SelectObject(dc, font);
    const COLORREF oldText = SetTextColor(dc, kHintColour);
    const COLORREF oldBack =
        SetBkColor(dc, ContrastTextColor(settings ? settings->bgColor : RGB(255, 255, 255)));
    RECT client = ListClientRect(list);
    const std::string hint = platform::ui::LoadStringText(IDS_MODULATOR_HINT);
    DrawText(dc, hint.c_str(), static_cast<int>(hint.size()), &client,
             DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    // The earlier font must be back in the device context before the new one is deleted, because a
    // font still selected there must not be deleted.
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

void CCustomDrawerOCBase::FillBelowAndBeside(NMLVCUSTOMDRAW& record, HWND list, const RECT& cell) {
    const RECT client = ListClientRect(list);
    const HDC dc = record.nmcd.hdc;
    // Each cell fills just the empty space next to it: the last row's cells below, the last
    // column's cells to the right, and the cell that is both also the corner. In a client area of
    // 300 by 200, the last cell (100, 40, 180, 58) fills (100, 58, 180, 200), (180, 40, 300, 58)
    // and (180, 58, 300, 200).
    const bool lastItem = DrawnItem(record) == ListItemCount(list) - 1;
    const HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
    // Without a header the count is 0 and the comparison below is made with -1, so no cell counts
    // as the last column.
    const int columns = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    const bool lastColumn = record.iSubItem == columns - 1;
    if (lastItem) {
        const RECT below{std::max<LONG>(cell.left, 0), cell.bottom, std::min(cell.right, client.right),
                         client.bottom};
        ::FillRect(dc, &below, m_background);
    }
    if (lastColumn) {
        const RECT beside{cell.right, std::max<LONG>(cell.top, 0), client.right,
                          std::min(cell.bottom, client.bottom)};
        ::FillRect(dc, &beside, m_background);
    }
    if (lastItem && lastColumn) {
        const RECT corner{cell.right, cell.bottom, client.right, client.bottom};
        ::FillRect(dc, &corner, m_background);
    }
}

void CCustomDrawerOCBase::PaintGrid(NMLVCUSTOMDRAW& record, HWND list) {
    const SOptCalcViewSettings* settings = TableSettings();
    // The work is spread over the stages: a cell's pre-paint collects its rectangle, and the
    // post-paint of the row and of the list draws the lines. Drawn earlier, the lines would be
    // covered by the cells' own painting.
    if (!settings) return;
    switch (record.nmcd.dwDrawStage) {
        case CDDS_POSTPAINT:
            // An empty list has no cell stages, so FillBelowAndBeside does not run and the whole
            // client area is filled here.
            if (ListItemCount(list) == 0) {
                const RECT client = ListClientRect(list);
                ::FillRect(record.nmcd.hdc, &client, m_background);
            }
            if (settings->useGrid) DrawGridLines(record.nmcd.hdc, m_hGridPen, m_vGridPen);
            return;
        case CDDS_ITEMPOSTPAINT:
            if (settings->useGrid) DrawGridLines(record.nmcd.hdc, m_hGridPen, m_vGridPen);
            return;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
            if (!settings->useGrid) return;
            // The message takes the wanted part in `left` and the column in `top`. For column 0
            // the bounds would be those of the entire row, so the label part is asked for instead;
            // it leaves out the icon, which PaintIconCell covers.
            RECT bounds{record.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, record.iSubItem, 0, 0};
            if (!SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(DrawnItem(record)),
                             reinterpret_cast<LPARAM>(&bounds)))
                return;
            AddCellRect(bounds);
            FillBelowAndBeside(record, list, bounds);
            return;
        }
        default:
            return;
    }
}

LRESULT CCustomDrawerOCBase::PaintGroupTableCell(const STableViewPage& page, NMLVCUSTOMDRAW& record,
                                                 HWND list) {
    const SOptCalcSubSettings* row = RowSettings();
    if (!row) return CDRF_DODEFAULT;
    m_rowSettings = &row->rows;
    const int item = DrawnItem(record);
    // A selected row keeps the control's selection colours, so no colours are set for it; its icon
    // cell is painted when the row is finished.
    if (item == SelectedItem(list)) return CDRF_NOTIFYPOSTPAINT;
    if (IsGroupRow(page, item)) {
        record.clrTextBk = row->groupColor;
        record.clrText = row->rows.row.fontColor;
        if (m_rowFont) SelectObject(record.nmcd.hdc, m_rowFont);
        // After another font has been selected into the device context, the list view must be told
        // by this answer, or it would not take the new font into account.
        return CDRF_NEWFONT;
    }
    ApplyRowColors(record, true);
    return CDRF_NEWFONT;
}

bool CCustomDrawerOCBase::BeginStage(NMLVCUSTOMDRAW& record, HWND list, LRESULT& answer) {
    // Returns true when the caller should hand `answer` back at once: no settings, or one of the
    // two pre-paint stages. False means that the grid part is done and the drawer goes on with the
    // stage itself, so what it paints after a row lies over the grid lines.
    const SOptCalcViewSettings* settings = ViewKind() != kOptionViewNone ? TableSettings() : nullptr;
    answer = CDRF_DODEFAULT;
    if (!settings) return true;
    m_highlights = &settings->highlights;
    PaintGrid(record, list);
    if (record.nmcd.dwDrawStage == CDDS_PREPAINT) answer = kNotifyBoth;
    if (record.nmcd.dwDrawStage == CDDS_ITEMPREPAINT) answer = kNotifySubItems;
    return answer != CDRF_DODEFAULT;
}

bool CCustomDrawerOCBase::ApplyDeskPriceHighlight(const STableViewPage& page, NMLVCUSTOMDRAW& record) {
    try {
        // False tells the caller to use the ordinary row colours. An exception while the price
        // change is evaluated counts as no highlight, so that one bad value does not break the
        // painting of the list.
        if (!ApplyPriceChangeHighlight(page, record)) return false;
    } catch (const Win32::CException&) {
        return false;
    }
    ShadeSelectedRow(record, -100);
    ShadeSelectedCell(record, -100);
    return true;
}

LRESULT CCustomDrawerOCBase::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    if (LRESULT answer = CDRF_DODEFAULT; BeginStage(record, list, answer)) return answer;
    switch (record.nmcd.dwDrawStage) {
        case CDDS_ITEMPOSTPAINT:
            // The selection is tested before the group, so a selected group row gets the selection
            // colour behind its image and not the group colour.
            if (DrawnItem(record) == SelectedItem(list))
                PaintSelectedIconCell(record, list, true);
            else if (IsGroupRow(page, DrawnItem(record)))
                PaintGroupIconCell(record, list);
            return CDRF_DODEFAULT;
        case CDDS_POSTPAINT:
            // The hint comes after BeginStage has filled the empty list with the background; in
            // the reverse order the fill would cover the text.
            if (ViewKind() == kOptionViewModulator && ListItemCount(list) == 0)
                DrawModulatorHint(record, list);
            return CDRF_DODEFAULT;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT:
            return PaintGroupTableCell(page, record, list);
        default:
            return CDRF_DODEFAULT;
    }
}

// ---- futures ----

LRESULT CCustomDrawerOCFutures::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    if (LRESULT answer = CDRF_DODEFAULT; BeginStage(record, list, answer)) return answer;
    switch (record.nmcd.dwDrawStage) {
        case CDDS_ITEMPOSTPAINT:
            // The futures list has no groups, so just the selected row's icon cell is repainted,
            // and without an image.
            if (DrawnItem(record) == SelectedItem(list)) PaintSelectedIconCell(record, list, false);
            return CDRF_DODEFAULT;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
            if (DrawnItem(record) == SelectedItem(list)) return CDRF_NOTIFYPOSTPAINT;
            // A highlighted cell is finished here with the highlight's own colours. The row
            // colours below are for cells without one and would otherwise overwrite it.
            if (ApplyDeskPriceHighlight(page, record)) return CDRF_NEWFONT;
            if (const SOptCalcSubSettings* row = RowSettings()) m_rowSettings = &row->rows;
            ApplyRowColors(record, true);
            ShadeSelectedRow(record, -100);
            ShadeSelectedCell(record, -100);
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// ---- calls, strikes, puts ----

void CCustomDrawerOCOption::DrawPositionName(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    const CVarType* name = page.FieldOf(DrawnItem(record), "I_POSITION_NAME_CALCOPTION");
    const std::string text = name ? name->GetString() : "";
    if (text.empty()) return;
    RECT label{LVIR_LABEL, 0, 0, 0};
    if (!SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(DrawnItem(record)),
                     reinterpret_cast<LPARAM>(&label)))
        return;
    // The name runs across the columns: the label's left edge moves in by one pixel and its right
    // edge goes out to the end of the client area. A label (18, 40, 98, 57) in a list 300 wide
    // becomes (19, 40, 300, 57), and longer text ends in an ellipsis.
    label.left += 1;
    label.right = ListClientRect(list).right;
    const HDC dc = record.nmcd.hdc;
    // White text goes with the highlight colour that a selected row has while the list is focused.
    // Without the focus the selection is grey, and the row's own font colour is used.
    const bool white = DrawnItem(record) == SelectedItem(list) && GetFocus() == list;
    const SOptCalcSubSettings* row = RowSettings();
    const COLORREF oldText = SetTextColor(dc, white ? RGB(255, 255, 255)
                                              : row ? row->rows.row.fontColor
                                                    : RGB(0, 0, 0));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const HGDIOBJ oldFont = m_rowFont ? SelectObject(dc, m_rowFont) : nullptr;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    if (oldFont) SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldText);
}

LRESULT CCustomDrawerOCOption::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    if (LRESULT answer = CDRF_DODEFAULT; BeginStage(record, list, answer)) return answer;
    const int kind = ViewKind();
    switch (record.nmcd.dwDrawStage) {
        case CDDS_ITEMPOSTPAINT:
            if (DrawnItem(record) == SelectedItem(list))
                PaintSelectedIconCell(record, list, true);
            else if (IsGroupRow(page, DrawnItem(record)))
                PaintGroupIconCell(record, list);
            // The name is drawn last, over the finished cells and the icon cell, either of which
            // would cover it if painted later. The strikes list leaves it out.
            if (kind == kOptionViewCalls || kind == kOptionViewPuts) DrawPositionName(page, record, list);
            return CDRF_DODEFAULT;
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
            const SOptCalcSubSettings* row = RowSettings();
            if (!row) return CDRF_DODEFAULT;
            if (DrawnItem(record) == SelectedItem(list)) return CDRF_NOTIFYPOSTPAINT;
            if (ApplyDeskPriceHighlight(page, record)) return CDRF_NEWFONT;
            // A series row takes the group colour and the plain row font, while its members get
            // the colours from ApplyRowColors. The price highlight has been tried before for both
            // kinds of row.
            if (IsGroupRow(page, DrawnItem(record))) {
                record.clrTextBk = row->groupColor;
                record.clrText = row->rows.row.fontColor;
                if (m_rowFont) SelectObject(record.nmcd.hdc, m_rowFont);
            } else {
                m_rowSettings = &row->rows;
                ApplyRowColors(record, true);
            }
            ShadeSelectedRow(record, -100);
            ShadeSelectedCell(record, -100);
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

// A series' row is a band without grid lines; a line closes the members above it.
void CCustomDrawerOCOption::PaintGrid(NMLVCUSTOMDRAW& record, HWND list) {
    const SOptCalcViewSettings* settings = TableSettings();
    if (!settings) return;
    const STableViewPage& page = m_view.GetPage();
    const int item = DrawnItem(record);
    if (IsCellStage(record)) {
        if (!settings->useGrid) return;
        RECT bounds{record.iSubItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, record.iSubItem, 0, 0};
        if (!SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(&bounds)))
            return;
        // A series row adds no rectangle and so gets no lines, but the empty space around it is
        // still filled, which matters when it is the last row.
        if (!IsGroupRow(page, item)) AddCellRect(bounds);
        FillBelowAndBeside(record, list, bounds);
        return;
    }
    // Drawn for a row that collected no cells and whose predecessor is a member. With a series in
    // row 0, members in 1 and 2 and series in 3 and 4, row 3 gets the line and row 4 does not,
    // since row 3 is itself a series. The page is asked whether it holds the previous row before
    // its type is read.
    if (record.nmcd.dwDrawStage == CDDS_ITEMPOSTPAINT && settings->useGrid && IsEmpty() && item > 0 &&
        page.Holds(item - 1) && !IsGroupRow(page, item - 1)) {
        // Here the bounds of column 0 are wanted just because they cover the entire row: the
        // closing line runs along its top edge through all columns.
        RECT bounds{LVIR_BOUNDS, 0, 0, 0};
        if (SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(item),
                        reinterpret_cast<LPARAM>(&bounds))) {
            const HGDIOBJ old = SelectObject(record.nmcd.hdc, m_hGridPen);
            MoveToEx(record.nmcd.hdc, bounds.left, bounds.top, nullptr);
            LineTo(record.nmcd.hdc, bounds.right, bounds.top);
            SelectObject(record.nmcd.hdc, old);
        }
        return;
    }
    CCustomDrawerOCBase::PaintGrid(record, list);
}

// ---- quotes ----

LRESULT CCustomDrawerOCQuotes::OnCustomDraw(const STableViewPage& page, NMLVCUSTOMDRAW& record, HWND list) {
    if (LRESULT answer = CDRF_DODEFAULT; BeginStage(record, list, answer)) return answer;
    switch (record.nmcd.dwDrawStage) {
        case CDDS_SUBITEM | CDDS_ITEMPREPAINT: {
            const SOptCalcSubSettings* row = RowSettings();
            if (!row) return CDRF_DODEFAULT;
            m_rowSettings = &row->rows;
            // The row colours are set before the selection is tested, so here a selected row has
            // them in the record as well, unlike in the other drawers.
            ApplyRowColors(record, true);
            if (DrawnItem(record) == SelectedItem(list)) return CDRF_NOTIFYPOSTPAINT;
            // The result is not needed: a highlight replaces the colours set above, and without
            // one they simply stay. The answer is the same in both cases.
            ApplyDeskPriceHighlight(page, record);
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}
