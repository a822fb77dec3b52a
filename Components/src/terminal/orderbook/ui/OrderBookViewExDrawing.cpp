// The extended order book's cells: their texts, styles and hints, the headers' totals, the custom
// drawing of the levels with their price overlays and grid, and the timer that counts a hidden view's
// changes.
#include "terminal/orderbook/ui/OrderBookViewEx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/gdi/Icons.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/Model.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/GDIManager.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/ui/CommandPanels.h"
#include "terminal/orderbook/ui/OrderBookExGrid.h"
#include "terminal/orderbook/ui/PanelMove.h"
#include "terminal/orderbook/ui/SecurityPanel.h"
#include "terminal/orderbook/ui/PanelBase.h"
#include "terminal/orderbook/ui/OrderBookViewExSupport.h"
#include "terminal/protocol/catalog/Table.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/templates/ui/TemplateDialogs.h"

using bookex::AlertImages;
using bookex::Column;
using bookex::TodayText;

namespace {

// Shared by every extended book of the run: the cells of the paint in progress (one list paints at a
// time on the GUI thread).
std::vector<RECT>* g_paintGrid = nullptr;

}  // namespace

// Maps a list cell to its book row. kind is written even when the result is null, so callers may
// read it but must test the pointer first. A null result means that no level falls on this row or
// that the column shows nothing. The pointer leads into m_rows and is good only until that vector
// changes.
const SOrderBookRow* COrderBookViewEx::LevelAt(int row, int column, int& kind) const {
    const SOrderBookExView& view = m_template.GetView();
    const int level =
        OrderBookExListRowToBookRow(row, column, view.layout, view.horizontal, view.increasingPrices,
                                    static_cast<int>(m_rows.size()), m_firstSide);
    kind = OrderBookExShownKind(view, column);
    return level < 0 || kind < 0 ? nullptr : &m_rows[static_cast<size_t>(level)];
}

// A cell without a level gives an empty text. For the others the column's kind is turned into a
// content by the layout, and the context adds the instrument's price format and today's date text.
std::string COrderBookViewEx::CellText(int row, int column) {
    int kind = -1;
    const SOrderBookRow* level = LevelAt(row, column, kind);
    if (!level) return {};
    SOrderBookExCellContext context;
    context.priceFormat = GetPriceFormat();
    context.today = TodayText();
    return OrderBookExCellText(*level, OrderBookExColumnContent(m_template.GetView().layout, kind), context);
}

bool COrderBookViewEx::IsRepo() const {
    return QvModel::CModel::IsEqRepoMarket(GetBoard()) || QvModel::CModel::IsPsRepoMarket(GetBoard());
}

// Reads the marks from the held quote row. found stays false when there is no row or no quote
// table, and callers test it before using the prices.
SOrderBookExQuoteMarks COrderBookViewEx::QuoteMarks() const {
    SOrderBookExQuoteMarks marks;
    if (!m_hasQuoteRow || !quoteTable) return marks;
    const auto value = [&](const char* acronym) {
        // A column the table lacks, or one beyond the fields of this row, reads as 0.0 instead of
        // indexing out of range.
        const int at = Column(*quoteTable, acronym);
        return at < 0 || static_cast<unsigned>(at) >= m_quoteRow.GetFieldCount()
                   ? 0.0
                   : m_quoteRow.GetField(static_cast<unsigned>(at)).GetDouble();
    };
    marks.found = true;
    marks.last = value("I_LAST");
    marks.low = value("I_MIN");
    marks.high = value("I_MAX");
    return marks;
}

// Returns false when there is no quote table, and OnCustomDraw then leaves the cell to the list's
// own colours. A non-null g_paintGrid is the sign that a paint is running, so the marks stored at
// CDDS_PREPAINT serve each of its cells; outside a paint they are read anew.
bool COrderBookViewEx::CellStyle(int row, int column, SOrderBookExCellStyle& style) {
    if (!quoteTable) return false;
    // Inside a paint the quote was read once at its start.
    return OrderBookExCellStyle(m_template, m_rows, m_firstSide, row, column, IsRepo(),
                                g_paintGrid ? m_paintMarks : QuoteMarks(), style);
}

std::string COrderBookViewEx::CellHint(int row, int column) {
    const SOrderBookExView& view = m_template.GetView();
    int kind = -1;
    const SOrderBookRow* level = LevelAt(row, column, kind);
    if (!level) return {};
    const SOrderBookRow& book = *level;
    char price[64];
    std::snprintf(price, sizeof price, GetPriceFormat(), book.price);
    // The quantity is the command panel's, while the book shows it.
    const CPanelCommand& command = m_panels->Command();
    // A hidden or missing command panel gives an empty quantity, so the hint is built without a
    // number the user cannot see.
    const std::string quantity = command.GetHwnd() && IsWindowVisible(command.GetHwnd())
                                     ? std::to_string(command.GetQuantity())
                                     : std::string();
    return OrderBookExCellHint(view.layout, kind, book.side, view.oppositePrice, quantity, price);
}

// Reads the caption back from the control itself. A missing list and a failed message both give an
// empty string.
std::string COrderBookViewEx::HeaderText(HWND list, int column) {
    char text[256] = {};
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    if (!list ||
        !SendMessage(list, LVM_GETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)))
        return {};
    return text;
}

void COrderBookViewEx::SetHeaderText(HWND list, int column, const std::string& text) {
    if (!list) return;
    // The cut at 253 characters keeps the caption within the 256-byte buffer of HeaderText. A text
    // of 300 characters is stored as 253 and read back whole; uncut, it would come back shorter
    // than the new text, never compare equal and be set again at each call.
    std::string caption = text.substr(0, 253);
    // UpdateHeaders runs at each WM_PAINT, and setting a column repaints its header, so an
    // unchanged caption must not be sent again.
    if (HeaderText(list, column) == caption) return;
    LVCOLUMN info{};
    info.mask = LVCF_TEXT;
    info.pszText = caption.data();
    SendMessage(list, LVM_SETCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
}

// Called from WM_PAINT before the list draws. Refresh comes first because the totals and the item
// count used below are taken after it.
void COrderBookViewEx::UpdateHeaders() {
    Refresh();
    const SOrderBookExView& view = m_template.GetView();
    const HWND header = m_bookList.m_hWnd
                            ? reinterpret_cast<HWND>(SendMessage(m_bookList.m_hWnd, LVM_GETHEADER, 0, 0))
                            : nullptr;
    const int columns = header ? static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    // Column 0 is passed over, as in DrawPriceOverlays; the shown columns start at 1.
    for (int i = 1; i < columns; ++i) {
        const SOrderBookExTotalPlace place =
            OrderBookExTotalPlace(view.layout, OrderBookExShownKind(view, i));
        if (place.firstInBottom) SetHeaderText(m_bottomList.m_hWnd, i, m_totals.firstText);
        // The first total has two possible homes at the top: the top strip while it is visible,
        // otherwise the book's own header.
        if (place.firstInTop)
            SetHeaderText(m_topVisible ? m_topList.m_hWnd : m_bookList.m_hWnd, i, m_totals.firstText);
        if (place.secondInBottom) SetHeaderText(m_bottomList.m_hWnd, i, m_totals.secondText);
    }
    // The count is sent only when it differs, and LVSICF_NOSCROLL keeps the list where the user
    // left it when levels come or go.
    if (m_bookList.m_hWnd &&
        SendMessage(m_bookList.m_hWnd, LVM_GETITEMCOUNT, 0, 0) != static_cast<LRESULT>(ItemCount()))
        SendMessage(m_bookList.m_hWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(ItemCount()), LVSICF_NOSCROLL);
    if (m_centreAlways || m_centreOnce) GoToLast();
}

// Scrolls the list so that row m_firstSide, where the second side begins, stands near the middle.
// With nothing before that row, or with an empty list, there is no boundary to centre on and the
// list is only redrawn.
void COrderBookViewEx::GoToLast() {
    const HWND list = m_bookList.m_hWnd;
    if (!list) return;
    const int items = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0));
    // LVM_GETITEMRECT takes the wanted part of the item in the left field and then overwrites the
    // whole rectangle, hence the odd initial value.
    RECT item{LVIR_BOUNDS, 0, 0, 0};
    if (m_firstSide > 0 && items > 0 &&
        SendMessage(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item))) {
        const int height = std::max(1, static_cast<int>(item.bottom - item.top));
        RECT client{};
        GetClientRect(list, &client);
        // One row is taken off the count that fits. A client area 400 pixels high with rows of 20
        // gives 20 - 1 = 19.
        const int visible = static_cast<int>(client.bottom - client.top) / height - 1;
        if (visible < static_cast<int>(m_rows.size())) {
            const int top = static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0));
            // With m_firstSide 30, 19 visible rows and the list at its top, this is 30 - 9 - 0 =
            // 21 rows. LVM_SCROLL counts pixels in a report list, so 21 rows of 20 go out as 420;
            // a negative number scrolls up.
            const int rows = m_firstSide - visible / 2 - top;
            if (rows != 0) SendMessage(list, LVM_SCROLL, 0, static_cast<LPARAM>(rows * height));
            // The single request is spent only when the book is taller than the window. While all
            // rows fit there is nothing to scroll, and the request waits for a later refresh.
            m_centreOnce = false;
        }
    }
    InvalidateRect(list, nullptr, FALSE);
}

// Answers the list's drawing stages. Each return value asks for the next stages: without the item
// and subitem flags no cell would be styled, and without the post-paint flag of the first stage
// the grid would not be drawn and g_paintGrid would stay set after the paint.
LRESULT COrderBookViewEx::OnCustomDraw(NMLVCUSTOMDRAW& draw) {
    const SOrderBookExColors& colors = m_template.GetColors();
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            m_gridCells.clear();
            g_paintGrid = &m_gridCells;
            m_paintMarks = QuoteMarks();
            return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT:
            return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            // The cells are only collected here; DrawGrid draws the lines after the last row, so
            // later cells cannot paint over them.
            if (colors.useGrid && g_paintGrid) g_paintGrid->push_back(draw.nmcd.rc);
            SOrderBookExCellStyle style;
            if (!CellStyle(static_cast<int>(draw.nmcd.dwItemSpec), draw.iSubItem, style))
                return CDRF_NOTIFYPOSTPAINT;
            draw.clrTextBk = style.darken ? ShiftColorBrightness(style.background, -50) : style.background;
            draw.clrText = style.text;
            // m_fonts holds nine fonts, so the index is held to 0..8. CDRF_NEWFONT below tells the
            // list that the device context has a new font; a null entry leaves the current one
            // selected.
            if (HFONT font = m_fonts[std::clamp(style.font, 0, 8)]) SelectObject(draw.nmcd.hdc, font);
            return CDRF_NEWFONT;
        }
        case CDDS_ITEMPOSTPAINT:
            DrawPriceOverlays(draw);
            return CDRF_DODEFAULT;
        case CDDS_POSTPAINT:
            if (colors.useGrid) DrawGrid(draw.nmcd.hdc);
            m_gridCells.clear();
            g_paintGrid = nullptr;
            return CDRF_DODEFAULT;
        default:
            return CDRF_DODEFAULT;
    }
}

// Runs after the list has drawn a row, so that the icon, lines and text lie on top of it. It walks
// the columns from 1 until one has no kind or no level, and works on price columns only.
void COrderBookViewEx::DrawPriceOverlays(const NMLVCUSTOMDRAW& draw) {
    const SOrderBookExColors& colors = m_template.GetColors();
    const SOrderBookExView& view = m_template.GetView();
    const int row = static_cast<int>(draw.nmcd.dwItemSpec);
    const HDC dc = draw.nmcd.hdc;
    const int count = static_cast<int>(m_rows.size());
    const SOrderBookExQuoteMarks& quote = m_paintMarks;
    bool spreadDrawn = false;
    for (int column = 1;; ++column) {
        const int kind = OrderBookExShownKind(view, column);
        const int level = OrderBookExListRowToBookRow(row, column, view.layout, view.horizontal,
                                                      view.increasingPrices, count, m_firstSide);
        if (kind < 0 || level < 0) break;
        if (OrderBookExColumnContent(view.layout, kind).content != EOrderBookExContent::kPrice) continue;
        const SOrderBookRow& book = m_rows[static_cast<size_t>(level)];
        RECT cell{};
        // For LVM_GETSUBITEMRECT, top carries the column index and left the wanted part on the way
        // in; the call replaces both with coordinates.
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        if (!SendMessage(m_bookList.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(&cell)))
            continue;
        // An alertId of all ones means that the level has no alert.
        if (book.alertId != static_cast<std::uint32_t>(-1))
            ImageList_Draw(AlertImages(), 0, dc, cell.left, cell.top, ILD_TRANSPARENT);
        // The boundary between the sides: a line under the last row of the first one.
        if (!spreadDrawn && row + 1 < ItemCount()) {
            // The next list row is mapped in the same column, so both rows are compared as this
            // column shows them. The line spans the whole row, and spreadDrawn keeps a second
            // price column from drawing it again.
            const int next = OrderBookExListRowToBookRow(row + 1, column, view.layout, view.horizontal,
                                                         view.increasingPrices, count, m_firstSide);
            if (next >= 0 && m_rows[static_cast<size_t>(next)].side != book.side) {
                const HGDIOBJ old =
                    SelectObject(dc, GetGDIManager().GetPen(PS_SOLID, 2, colors.buyPriceText));
                MoveToEx(dc, draw.nmcd.rc.left, draw.nmcd.rc.bottom - 1, nullptr);
                LineTo(dc, draw.nmcd.rc.right, draw.nmcd.rc.bottom - 1);
                SelectObject(dc, old);
                spreadDrawn = true;
            }
        }
        // The day's low and high: a thick line along the cell's top or bottom edge.
        for (int mark = 0; mark < 2; ++mark) {
            if (!book.marks[mark]) continue;
            // Mark 0 is the low and mark 1 the high. With prices increasing down the list the low
            // goes to the top edge and the high to the bottom; with decreasing prices they change
            // places.
            const bool top = (mark == 0) == view.increasingPrices;
            // The offsets keep a pen of width 3 inside the cell. For a cell from 100 to 120 the
            // line is centred on 101 or on 118 and covers 100 to 102 or 117 to 119.
            const int y = top ? cell.top + 1 : cell.bottom - 2;
            const HGDIOBJ old = SelectObject(dc, GetGDIManager().GetPen(PS_SOLID, 3, colors.lastPrice));
            MoveToEx(dc, cell.left, y, nullptr);
            LineTo(dc, cell.right, y);
            SelectObject(dc, old);
        }
        std::int64_t volume = 0;
        if (quote.found && IsSameLevelPrice(book.price, lastPrice)) {
            // The lot column is preferred, and the other one serves when the table has no lot
            // column. With neither, the volume stays 0.
            const int at = quoteLastVolLot >= 0 ? quoteLastVolLot : quoteLastVolSht;
            if (at >= 0 && static_cast<unsigned>(at) < m_quoteRow.GetFieldCount())
                volume = m_quoteRow.GetField(static_cast<unsigned>(at)).GetInt64();
        }
        const std::string text = OrderBookExPriceOverlay(
            book, colors.showLast, quote.found && IsSameLevelPrice(book.price, lastPrice), volume);
        SOrderBookExCellStyle style;
        if (text.empty() || !CellStyle(row, column, style)) continue;
        // SaveDC and RestoreDC undo the font, text colour and background mode in one step, so the
        // next column and the list's own drawing start from an unchanged device context.
        const int saved = SaveDC(dc);
        if (HFONT font = m_fonts[std::clamp(style.font, 0, 8)]) SelectObject(dc, font);
        SetTextColor(dc, style.text);
        SetBkMode(dc, TRANSPARENT);
        RECT area = cell;
        OffsetRect(&area, 2, 0);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &area,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        RestoreDC(dc, saved);
    }
}

// The collection is empty when the grid is switched off or no cell was drawn in this paint, and
// nothing is drawn then.
void COrderBookViewEx::DrawGrid(HDC dc) {
    if (m_gridCells.empty()) return;
    const SOrderBookExColors& colors = m_template.GetColors();
    DrawOrderBookExGrid(dc, m_gridCells, GetGDIManager().GetPen(PS_SOLID, 1, colors.hGridColor),
                        GetGDIManager().GetPen(PS_SOLID, 1, colors.vGridColor));
}

void COrderBookViewEx::OnTimer() {
    const HWND frame = Frame();
    app::IMainWindowServices* window = OrderBookServices().window;
    const HWND main = window ? window->GetMainWindow() : nullptr;
    // Any one of three states hides the view: its frame is minimized, the main window is
    // minimized, or another workspace is active. Without the window service only the first can be
    // tested.
    const bool hidden = (frame && IsIconic(frame)) || (main && IsIconic(main)) ||
                        (window && window->GetActiveWorkspace() != m_workspace);
    // A view that cannot paint is still counted as changed; the export it would feed is not kept yet.
    if (hidden) m_changes.Bump();
}
