// The list view class over a table view of Qt that paints its rows itself, as a report list view
// does: cells through NM_CUSTOMDRAW and the parent's colours, owner-data texts through
// LVN_GETDISPINFO, the selection by its rows with LVN_ITEMCHANGED for every change, whoever made it.
// Its scroll bars show only while the window keeps WS_HSCROLL and WS_VSCROLL through WM_NCCALCSIZE,
// and moving them sends WM_HSCROLL and WM_VSCROLL through the window first. The header of the report
// view is a window of its own ("SysListViewHeader").
#include "platform/ui/controls/ListView.h"

#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <string>

#include "platform/ui/controls/ListViewWidget.h"

namespace platform::ui {
namespace listview {

// Null when the window has no widget or one of another kind; both window procedures then fall back
// to the default processing.
ListWidget* ListOf(WindowObject& w) { return dynamic_cast<ListWidget*>(w.widget.data()); }

QWidget* CreateListView(WindowObject& w, const CreateParams& p) {
    auto* list = new ListWidget(w.handle, p);
    // Client coordinates are those of the viewport, so the hit tests and rectangles below need no
    // allowance for the frame or the header.
    w.client = list->viewport();
    return list;
}

// --- messages ------------------------------------------------------------------------------------

LRESULT CopyOut(const std::string& text, char* buffer, int size) {
    // A negative size from the caller becomes 0 here; converted to the unsigned WPARAM as it is,
    // it would turn into a huge one.
    return CopyText(text, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer));
}

bool IsSelected(ListWidget& l, int row) { return l.selectionModel()->isRowSelected(row, QModelIndex()); }

// Gathers the state from three places: the selection model, the current index and the stored row's
// check image. A selected, focused row with image 2 has 0x2 | 0x1 | 0x2000 = 0x2003, and a mask of
// 0xF000 leaves 0x2000.
UINT ItemState(ListWidget& l, int row, UINT mask) {
    UINT state = 0;
    if (IsSelected(l, row)) state |= LVIS_SELECTED;
    if (l.currentIndex().isValid() && l.currentIndex().row() == row) state |= LVIS_FOCUSED;
    // A row without a stored record has no state image to add.
    if (const Row* stored = l.Model().RowAt(row)) state |= INDEXTOSTATEIMAGEMASK(stored->stateImage);
    return state & mask;
}

// Changes just the kinds of state named in `mask`, taking their new values from `state`; a
// negative row means all rows. Callers must check that a row of 0 or more exists, as its model
// index is used unchecked.
void SetRowState(ListWidget& l, int row, UINT state, UINT mask) {
    ListModel& m = l.Model();
    QItemSelectionModel* selection = l.selectionModel();
    if (mask & LVIS_SELECTED) {
        const bool select = state & LVIS_SELECTED;
        if (row < 0) {
            // Selecting all rows is one range from first to last, so the selection changes in one
            // step. A single-selection list ignores the request, and an empty list has no range to
            // build.
            if (select && l.selectionMode() != QAbstractItemView::SingleSelection && m.Count() > 0)
                selection->select(QItemSelection(m.index(0, 0), m.index(m.Count() - 1, 0)),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
            else if (!select)
                selection->clearSelection();
        } else if (select) {
            // A single-selection list keeps one selected item, however it is selected.
            const auto how = l.selectionMode() == QAbstractItemView::SingleSelection
                                 ? QItemSelectionModel::ClearAndSelect
                                 : QItemSelectionModel::Select;
            selection->select(m.index(row, 0), how | QItemSelectionModel::Rows);
        } else {
            selection->select(m.index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    }
    if (mask & LVIS_STATEIMAGEMASK) {
        // The image number sits in bits 12 to 15, so a state of 0x2000 gives image 2.
        const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (row >= 0)
            l.SetCheck(row, image);
        else
            for (int r = 0; r < m.Count(); ++r) l.SetCheck(r, image);
    }
    // NoUpdate moves the focus without touching the selection, which has its own mask bit. The
    // current column is kept where there is one. Setting the focus needs a real row, while
    // removing it from one row does nothing if the focus is elsewhere.
    if (mask & LVIS_FOCUSED) {
        const bool focus = state & LVIS_FOCUSED;
        if (focus && row >= 0)
            selection->setCurrentIndex(
                m.index(row, l.currentIndex().isValid() ? l.currentIndex().column() : 0),
                QItemSelectionModel::NoUpdate);
        else if (!focus && (row < 0 || l.currentIndex().row() == row))
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

LRESULT SetItemState(ListWidget& l, int row, const LVITEM* item) {
    // A negative row passes on purpose, as it stands for all rows in SetRowState.
    if (!item || (row >= 0 && !l.Model().Has(row))) return FALSE;
    SetRowState(l, row, item->state, item->stateMask);
    return TRUE;
}

// Searches strictly after `start`, so a caller begins with -1 and passes each result back in until
// it gets -1. LVNI_FOCUSED is looked at first, and together with LVNI_SELECTED the focused row
// must be selected too.
LRESULT GetNextItem(ListWidget& l, int start, UINT flags) {
    ListModel& m = l.Model();
    if (flags & LVNI_FOCUSED) {
        const int row = l.currentIndex().isValid() ? l.currentIndex().row() : -1;
        const bool ok = row > start && (!(flags & LVNI_SELECTED) || IsSelected(l, row));
        return ok ? row : -1;
    }
    if (flags & LVNI_SELECTED) {
        // selectedRows promises no order, so the smallest row beyond `start` is picked: with 7, 2,
        // 5 selected and start 2, 7 is taken first and then replaced by 5.
        int next = -1;
        for (const QModelIndex& i : l.selectionModel()->selectedRows())
            if (i.row() > start && (next < 0 || i.row() < next)) next = i.row();
        return next;
    }
    return start + 1 < m.Count() ? start + 1 : -1;
}

// An owner-data list stores no rows and refuses insertion. Elsewhere the record is filled before
// it enters the model, except for the selection and focus, which need a row that already exists.
LRESULT InsertItem(ListWidget& l, const LVITEM* item) {
    ListModel& m = l.Model();
    if (!item || m.OwnerData()) return -1;
    Row row;
    // One text for each column, and at least one, so that an item inserted before any column still
    // has a place for its own text.
    row.texts.resize(static_cast<size_t>(std::max(m.Columns(), 1)));
    if ((item->mask & LVIF_TEXT) && item->pszText) row.texts[0] = item->pszText;
    if (item->mask & LVIF_PARAM) row.data = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    // Image 1 is the unchecked box; a state given with the item can still replace it below.
    if (l.extendedStyle & LVS_EX_CHECKBOXES) row.stateImage = 1;
    // The row used from here on is the one the model reports, since it may differ from the iItem
    // asked for.
    const int at = m.InsertRow(item->iItem, std::move(row));
    if (item->mask & LVIF_STATE) SetRowState(l, at, item->state, item->stateMask);
    return at;
}

// Tells the parent before the row goes, while its data can still be read, and passes that data in
// lParam so the parent can free what it points to.
LRESULT DeleteItem(WindowObject& w, ListWidget& l, int row) {
    ListModel& m = l.Model();
    if (!m.Has(row)) return FALSE;
    NMLISTVIEW gone{};
    gone.iItem = row;
    if (const Row* r = m.RowAt(row)) gone.lParam = r->data;
    const HWND h = w.handle;
    NotifyParent(h, gone.hdr, LVN_DELETEITEM);
    // The parent may have destroyed the window or removed rows while it was told. The window is
    // checked first, because the model must not be touched once the window is gone.
    if (!FindWindow(h) || !m.Has(row)) return FALSE;
    if (m.OwnerData())
        m.SetCount(m.Count() - 1);
    else
        m.RemoveRow(row);
    return TRUE;
}

LRESULT DeleteAllItems(WindowObject& w, ListWidget& l) {
    ListModel& m = l.Model();
    const HWND h = w.handle;
    NMLISTVIEW all{};
    // -1 says that the notification is about the whole list, not a row.
    all.iItem = -1;
    // A parent that answers TRUE wants no LVN_DELETEITEM for each item.
    if (!NotifyParent(h, all.hdr, LVN_DELETEALLITEMS) && !m.OwnerData())
        for (int row = 0; row < m.Count() && FindWindow(h); ++row) {
            NMLISTVIEW gone{};
            gone.iItem = row;
            gone.lParam = m.RowAt(row)->data;
            NotifyParent(h, gone.hdr, LVN_DELETEITEM);
        }
    // If a notification destroyed the window there is nothing left to clear, and the caller gets
    // FALSE.
    if (!FindWindow(h)) return FALSE;
    m.RemoveAll();
    return TRUE;
}

// Fills just the fields named in the mask, and the row and column asked for are read from the same
// structure. For text the caller supplies the buffer and its size.
LRESULT GetItem(ListWidget& l, LVITEM* item) {
    ListModel& m = l.Model();
    if (!item || !m.Has(item->iItem)) return FALSE;
    if (item->mask & LVIF_TEXT) CopyOut(m.Text(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    const Row* r = m.RowAt(item->iItem);
    // An owner-data row has no stored record and so no data of its own.
    if (item->mask & LVIF_PARAM) item->lParam = r ? r->data : 0;
    // An owner-data row's image is the parent's to say.
    if (item->mask & LVIF_IMAGE) item->iImage = r ? r->image : m.Image(item->iItem);
    if (item->mask & LVIF_STATE) item->state = ItemState(l, item->iItem, item->stateMask);
    return TRUE;
}

LRESULT SetItem(ListWidget& l, const LVITEM* item) {
    ListModel& m = l.Model();
    if (!item || !m.Has(item->iItem)) return FALSE;
    if ((item->mask & LVIF_TEXT) && item->pszText) m.SetText(item->iItem, item->iSubItem, item->pszText);
    // Data and image live in the stored record, so they are dropped for a row without one.
    if (Row* r = m.RowAt(item->iItem)) {
        if (item->mask & LVIF_PARAM) r->data = item->lParam;
        if (item->mask & LVIF_IMAGE) r->image = item->iImage;
    }
    if (item->mask & LVIF_STATE) SetRowState(l, item->iItem, item->state, item->stateMask);
    // The record is written directly, past the model's own notices, so the row has to be repainted
    // here.
    l.viewport()->update(l.RowRect(item->iItem));
    return TRUE;
}

LRESULT InsertColumn(ListWidget& l, int at, const LVCOLUMN* column) {
    if (!column) return -1;
    ListModel& m = l.Model();
    Column c;
    if ((column->mask & LVCF_TEXT) && column->pszText) c.text = column->pszText;
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    // A place out of range is moved to the nearest end: with 3 columns, 99 inserts at 3 and -1 at
    // 0. The corrected place is the result.
    at = std::clamp(at, 0, m.Columns());
    m.InsertColumn(at, std::move(c));
    QHeaderView* header = l.horizontalHeader();
    // Shows the section again in case DeleteColumn hid it when the last column went.
    header->setSectionHidden(at, false);
    // Without LVCF_WIDTH the column starts 50 pixels wide; the section must already exist, hence
    // after the model's insertion.
    header->resizeSection(at, (column->mask & LVCF_WIDTH) ? std::max(column->cx, 0) : 50);
    return at;
}

LRESULT DeleteColumn(ListWidget& l, int at) {
    ListModel& m = l.Model();
    if (at < 0 || at >= m.Columns()) return FALSE;
    m.RemoveColumn(at);
    // Qt's header still has a section when the list has no columns left, so it is hidden to leave
    // the header empty.
    if (m.Columns() == 0) l.horizontalHeader()->setSectionHidden(0, true);
    return TRUE;
}

LRESULT GetColumn(ListWidget& l, int at, LVCOLUMN* column) {
    ListModel& m = l.Model();
    if (!column || at < 0 || at >= m.Columns()) return FALSE;
    const Column& c = m.ColumnAt(at);
    if (column->mask & LVCF_FMT) column->fmt = c.format;
    if (column->mask & LVCF_WIDTH) column->cx = l.columnWidth(at);
    if (column->mask & LVCF_TEXT) CopyOut(c.text, column->pszText, column->cchTextMax);
    if (column->mask & LVCF_SUBITEM) column->iSubItem = at;
    // The order is the place on the screen, which differs from `at` once the user has dragged
    // columns.
    if (column->mask & LVCF_ORDER) column->iOrder = l.horizontalHeader()->visualIndex(at);
    return TRUE;
}

LRESULT SetColumn(ListWidget& l, int at, const LVCOLUMN* column) {
    ListModel& m = l.Model();
    if (!column || at < 0 || at >= m.Columns()) return FALSE;
    Column& c = m.ColumnAt(at);
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    if ((column->mask & LVCF_TEXT) && column->pszText) c.text = column->pszText;
    if (column->mask & LVCF_WIDTH) l.horizontalHeader()->resizeSection(at, std::max(column->cx, 0));
    // moveSection takes places on the screen at both ends, so the column is first looked up by its
    // index. The wanted order is clamped to the last column: with 4 columns, 9 becomes 3.
    if (column->mask & LVCF_ORDER)
        l.horizontalHeader()->moveSection(l.horizontalHeader()->visualIndex(at),
                                          std::clamp(column->iOrder, 0, m.Columns() - 1));
    // The text and format were changed in the model's own record, so the header has to be told to
    // show them.
    m.HeaderChanged(at);
    l.viewport()->update();
    return TRUE;
}

LRESULT SetColumnWidth(ListWidget& l, int at, int width) {
    ListModel& m = l.Model();
    if (at < 0 || at >= m.Columns()) return FALSE;
    // Both special widths are negative numbers and must be dealt with before the clamp to 0 below,
    // which would turn them into a hidden-looking column.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        const QFontMetrics metrics(l.font());
        // An owner-data list is not asked for its texts, as that would send the parent a request
        // for each row; its widest text counts as 0.
        int widest = 0;
        if (!m.OwnerData())
            for (int row = 0; row < m.Count(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(ToQString(m.Text(row, at))));
        if (width == LVSCW_AUTOSIZE_USEHEADER)
            widest =
                std::max(widest, metrics.horizontalAdvance(ToQString(m.ColumnAt(at).text)) + kCellPadding);
        // Room on both sides of the widest text. If that text takes 40 pixels, the column becomes
        // 40 plus twice kCellPadding.
        width = widest + 2 * kCellPadding;
    }
    l.horizontalHeader()->resizeSection(at, std::max(width, 0));
    return TRUE;
}

// Fills the structure and returns the row, or -1 for no item. iSubItem is set for
// LVM_SUBITEMHITTEST and otherwise stays -1.
LRESULT HitTest(ListWidget& l, LVHITTESTINFO* info, bool subItem) {
    if (!info) return -1;
    const QPoint p(info->pt.x, info->pt.y);
    const QRect client = l.viewport()->rect();
    info->iItem = -1;
    info->iSubItem = -1;
    info->flags = 0;
    // Two flags can be set together, as at a corner: a point at -1, -1 is both above and to the
    // left. Such a point has no row and the search ends here.
    if (p.y() < 0) info->flags |= LVHT_ABOVE;
    if (p.y() >= client.height()) info->flags |= LVHT_BELOW;
    if (p.x() < 0) info->flags |= LVHT_TOLEFT;
    if (p.x() >= client.width()) info->flags |= LVHT_TORIGHT;
    if (info->flags) return -1;
    const int row = l.rowAt(p.y());
    // Without columns Qt's header may still answer with a section, so the column is not asked for
    // and the hit becomes LVHT_NOWHERE.
    const int column = l.Model().Columns() > 0 ? l.columnAt(p.x()) : -1;
    if (subItem) info->iSubItem = column;
    if (row < 0 || column < 0) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    info->iItem = row;
    info->flags = LVHT_ONITEMLABEL;
    return row;
}

LRESULT GetItemRect(ListWidget& l, int row, RECT* rect) {
    if (!rect || !l.Model().Has(row)) return FALSE;
    // The caller puts the wanted part in `left`, so it must be read before the rectangle is
    // overwritten with the answer.
    const int code = rect->left;
    QRect r = l.RowRect(row);
    if (code == LVIR_LABEL || code == LVIR_ICON) r = l.CellRect(row, 0);
    // A row without an image gives a rectangle of width 0 at the cell's left edge, with the row's
    // height.
    if (code == LVIR_ICON)
        r = l.ImageRect(row).isEmpty() ? QRect(r.topLeft(), QSize(0, r.height())) : l.ImageRect(row);
    *rect = ToRect(r);
    return TRUE;
}

LRESULT GetSubItemRect(ListWidget& l, int row, RECT* rect) {
    if (!rect || !l.Model().Has(row)) return FALSE;
    // As input, `top` holds the column and `left` the wanted part; both are read before the answer
    // replaces them.
    const int column = rect->top;
    const int code = rect->left;
    if (column < 0 || column >= std::max(l.Model().Columns(), 1)) return FALSE;
    // The bounds of column 0 are those of the whole row, as in the Windows list view, so its own
    // cell has to be asked for with LVIR_LABEL.
    QRect r = column == 0 && code == LVIR_BOUNDS ? l.RowRect(row) : l.CellRect(row, column);
    if (code == LVIR_ICON) r.setWidth(0);
    *rect = ToRect(r);
    return TRUE;
}

LRESULT SetExtendedStyle(ListWidget& l, DWORD mask, DWORD bits) {
    const DWORD previous = l.extendedStyle;
    // A mask of 0 replaces all styles. Otherwise bits outside the mask stay: 0x21 with mask 0x20
    // and bits 0 gives 0x1.
    l.extendedStyle = mask ? (previous & ~mask) | (bits & mask) : bits;
    l.horizontalHeader()->setSectionsMovable(l.extendedStyle & LVS_EX_HEADERDRAGDROP);
    // Rows inserted before the style was set have image 0, which shows no box; they become
    // unchecked. Rows that already have an image keep it.
    if ((l.extendedStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
        for (int row = 0; row < l.Model().Count(); ++row)
            if (Row* stored = l.Model().RowAt(row); stored && stored->stateImage == 0) stored->stateImage = 1;
    l.viewport()->update();
    return previous;
}

// A scroll asked for by message: the scroll bar moves, and does not report it again.
LRESULT Scroll(ListWidget& l, QScrollBar* bar, WPARAM request) {
    // The same message arrives in two ways: sent by a caller, or by the bar while the user moves
    // it. Moving the bar in the second case would apply the step twice.
    if (l.reporting) {
        // Reported by the bar itself: it applies its own action when this returns.
        l.scrollReachedClass = true;
        return 0;
    }
    // Tells the bar's own handling that this move came from a message, so it does not send another
    // one. It must be cleared on the way out, so no case may return early.
    l.scrolling = true;
    switch (LOWORD(request)) {
        case SB_LINEUP:
            bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
            break;
        case SB_LINEDOWN:
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            break;
        case SB_PAGEUP:
            bar->triggerAction(QAbstractSlider::SliderPageStepSub);
            break;
        case SB_PAGEDOWN:
            bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            break;
        case SB_TOP:
            bar->setValue(bar->minimum());
            break;
        case SB_BOTTOM:
            bar->setValue(bar->maximum());
            break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // The position comes in the high word, so a message can reach positions up to 65535.
            bar->setValue(HIWORD(request));
            break;
        default:
            break;
    }
    l.scrolling = false;
    return 0;
}

// `dx` is in pixels and goes straight to the bar, but the vertical bar counts rows, so `dy` is
// divided by the row height.
LRESULT ScrollBy(ListWidget& l, int dx, int dy) {
    l.horizontalScrollBar()->setValue(l.horizontalScrollBar()->value() + dx);
    const int height = std::max(l.RowHeight(), 1);
    // A started row counts as a whole one when scrolling down: with rows of 16 pixels, dy 17 gives
    // (17 + 15) / 16 = 2. Upwards the division drops the remainder, so -17 gives -1.
    l.verticalScrollBar()->setValue(l.verticalScrollBar()->value() +
                                    (dy + (dy > 0 ? height - 1 : 0)) / height);
    return TRUE;
}

HWND Header(WindowObject& w, ListWidget& l) {
    // The header's window is made on first request and made again if it has been destroyed. Both
    // the list and the header widget keep the handle, and the two must stay the same.
    if (!IsWindow(l.header)) {
        l.header = AttachWidget(l.horizontalHeader(), l.horizontalHeader()->viewport(), kHeaderClass,
                                w.handle, WS_CHILD | WS_VISIBLE);
        l.Header().window = l.header;
    }
    return l.header;
}

void UpdateRows(ListWidget& l, int first, int last) {
    // A range that starts past the end is ignored, while one that ends past it is cut: with 10
    // rows, 8 to 99 repaints 8 and 9.
    if (first > last || !l.Model().Has(first)) return;
    last = std::min(last, l.Model().Count() - 1);
    l.viewport()->update(l.RowRect(first).united(l.RowRect(last)));
}

// As a report list view keeps its bars: the vertical one in rows, the horizontal one in pixels.
BOOL GetOwnScrollInfo(ListWidget& l, int bar, SCROLLINFO* info) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
    // The range ends at the last row, not the last top row, as Windows defines it. 100 rows with
    // 20 to a page give nMax 99 and nPage 20, so the highest position is 99 - 20 + 1 = 80.
    const bool vertical = bar == SB_VERT;
    const int pos = vertical ? (l.Model().Count() > 0 ? l.TopRow() : 0) : l.horizontalScrollBar()->value();
    if (info->fMask & SIF_RANGE) {
        info->nMin = 0;
        info->nMax =
            vertical ? std::max(0, l.Model().Count() - 1) : std::max(0, l.horizontalHeader()->length() - 1);
    }
    if (info->fMask & SIF_PAGE)
        info->nPage = static_cast<UINT>(std::max(0, vertical ? l.RowsPerPage() : l.viewport()->width()));
    if (info->fMask & SIF_POS) info->nPos = pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = pos;
    return TRUE;
}

LRESULT ListViewProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    ListWidget* list = ListOf(w);
    if (!list) return DefaultWindowProc(w, message, wParam, lParam);
    ListWidget& l = *list;
    ListModel& m = l.Model();
    // The casts keep -1, which several messages use for "all rows" or "before the first".
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // Cast for all messages but meaningful just for those that pass an LVITEM; the others read
    // lParam in their own way.
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    LRESULT common = 0;
    // Comes before the switch, so key and focus notifications go out first and those messages then
    // continue to the default processing.
    if (CommonControlMessage(w, l, message, wParam, LVN_KEYDOWN, common)) return common;
    switch (message) {
        case WM_RBUTTONUP:
            // The list's own release tells the parent of the click first (NM_RCLICK).
            w.passToQt = true;
            return 0;
        case LVM_GETIMAGELIST:
            // Just the small images are kept, as a report view shows no others; other kinds answer
            // 0 here and are ignored when set.
            return wParam == LVSIL_SMALL ? reinterpret_cast<LRESULT>(l.smallImages) : 0;
        case LVM_SETIMAGELIST: {
            if (wParam != LVSIL_SMALL) return 0;
            // The old list goes back to the caller, who may need to free it. The row height is
            // worked out again because it can depend on the images.
            const HIMAGELIST previous = std::exchange(l.smallImages, reinterpret_cast<HIMAGELIST>(lParam));
            l.UpdateRowHeight();
            l.viewport()->update();
            return reinterpret_cast<LRESULT>(previous);
        }
        case LVM_GETITEMCOUNT:
            return m.Count();
        case LVM_SETITEMCOUNT:
            m.SetCount(index);
            return TRUE;
        case LVM_INSERTITEM:
            return InsertItem(l, item);
        case LVM_DELETEITEM:
            return DeleteItem(w, l, index);
        case LVM_DELETEALLITEMS:
            return DeleteAllItems(w, l);
        case LVM_GETITEM:
            return GetItem(l, item);
        case LVM_SETITEM:
            return SetItem(l, item);
        case LVM_GETITEMTEXT:
            if (!item || !m.Has(index)) return 0;
            return CopyOut(m.Text(index, item->iSubItem), item->pszText, item->cchTextMax);
        case LVM_SETITEMTEXT:
            // The texts of an owner-data list belong to the parent, so there is nothing to store.
            if (!item || !m.Has(index) || m.OwnerData()) return FALSE;
            m.SetText(index, item->iSubItem, item->pszText ? item->pszText : "");
            return TRUE;
        case LVM_SETITEMSTATE:
            return SetItemState(l, index, item);
        case LVM_GETITEMSTATE:
            return m.Has(index) ? ItemState(l, index, static_cast<UINT>(lParam)) : 0;
        case LVM_GETNEXTITEM:
            return GetNextItem(l, index, static_cast<UINT>(lParam));
        case LVM_GETSELECTEDCOUNT:
            return static_cast<LRESULT>(l.selectionModel()->selectedRows().size());
        case LVM_ENSUREVISIBLE:
            if (!m.Has(index)) return FALSE;
            l.EnsureVisible(index, lParam != 0);
            return TRUE;
        case LVM_GETTOPINDEX:
            return m.Count() > 0 ? l.TopRow() : 0;
        case LVM_GETCOUNTPERPAGE:
            return l.RowsPerPage();
        case LVM_SCROLL:
            return ScrollBy(l, index, static_cast<int>(lParam));
        case LVM_REDRAWITEMS:
            UpdateRows(l, index, static_cast<int>(lParam));
            return TRUE;
        case LVM_UPDATE:
            UpdateRows(l, index, index);
            return TRUE;
        case LVM_HITTEST:
            return HitTest(l, reinterpret_cast<LVHITTESTINFO*>(lParam), false);
        case LVM_SUBITEMHITTEST:
            return HitTest(l, reinterpret_cast<LVHITTESTINFO*>(lParam), true);
        case LVM_GETITEMRECT:
            return GetItemRect(l, index, reinterpret_cast<RECT*>(lParam));
        case LVM_GETSUBITEMRECT:
            return GetSubItemRect(l, index, reinterpret_cast<RECT*>(lParam));
        case LVM_INSERTCOLUMN:
            return InsertColumn(l, index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN:
            return DeleteColumn(l, index);
        case LVM_GETCOLUMN:
            return GetColumn(l, index, reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMN:
            return SetColumn(l, index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return index >= 0 && index < m.Columns() ? l.columnWidth(index) : 0;
        case LVM_SETCOLUMNWIDTH:
            // The width is the low word read as a signed number, so 0xFFFF becomes -1, the
            // automatic width, rather than 65535.
            return SetColumnWidth(l, index, static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam))));
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(Header(w, l));
        case LVM_SETEXTENDEDLISTVIEWSTYLE:
            return SetExtendedStyle(l, static_cast<DWORD>(wParam), static_cast<DWORD>(lParam));
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return l.extendedStyle;
        case LVM_GETBKCOLOR:
            return l.background;
        case LVM_SETBKCOLOR:
            // The background is stored after Resolve, so LVM_GETBKCOLOR returns the resolved
            // colour; the two text colours are kept as passed.
            l.background = Resolve(static_cast<COLORREF>(lParam), GetSysColor(COLOR_WINDOW));
            l.viewport()->update();
            return TRUE;
        case LVM_GETTEXTCOLOR:
            return l.textColour;
        case LVM_SETTEXTCOLOR:
            l.textColour = static_cast<COLORREF>(lParam);
            l.viewport()->update();
            return TRUE;
        case LVM_GETTEXTBKCOLOR:
            return l.textBackground;
        case LVM_SETTEXTBKCOLOR:
            l.textBackground = static_cast<COLORREF>(lParam);
            l.viewport()->update();
            return TRUE;
        case kGetWindowScrollInfoMessage:
            return GetOwnScrollInfo(l, static_cast<int>(wParam), reinterpret_cast<SCROLLINFO*>(lParam));
        case WM_COMMAND:
            // A control its owner lays over a cell tells the owner, as it would from the owner's window.
            return w.parent ? SendMessage(w.parent, WM_COMMAND, wParam, lParam) : 0;
        case WM_VSCROLL:
            return Scroll(l, l.verticalScrollBar(), wParam);
        case WM_HSCROLL:
            return Scroll(l, l.horizontalScrollBar(), wParam);
        case WM_NCCALCSIZE:
            // The class itself claims no border and leaves the styles alone; a handler in front of
            // it may have changed them by now.
            return 0;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

// The header items of a report view are its list's columns.
LRESULT GetHeaderItem(ListWidget& l, int at, HDITEM* info) {
    ListModel& m = l.Model();
    if (!info || at < 0 || at >= m.Columns()) return FALSE;
    // The same record that LVM_GETCOLUMN reads, so a change through either window shows in both.
    const Column& c = m.ColumnAt(at);
    if (info->mask & HDI_FORMAT) info->fmt = c.format;
    if (info->mask & HDI_IMAGE) info->iImage = c.image;
    if (info->mask & HDI_WIDTH) info->cxy = l.columnWidth(at);
    if (info->mask & HDI_TEXT) CopyOut(c.text, info->pszText, info->cchTextMax);
    return TRUE;
}

LRESULT SetHeaderItem(ListWidget& l, int at, const HDITEM* info) {
    ListModel& m = l.Model();
    if (!info || at < 0 || at >= m.Columns()) return FALSE;
    Column& c = m.ColumnAt(at);
    if (info->mask & HDI_FORMAT) c.format = info->fmt;
    if (info->mask & HDI_IMAGE) c.image = info->iImage;
    if ((info->mask & HDI_TEXT) && info->pszText) c.text = info->pszText;
    // The width is not part of the record: the header widget holds it, and GetHeaderItem reads it
    // back from there.
    if (info->mask & HDI_WIDTH) l.horizontalHeader()->resizeSection(at, std::max(info->cxy, 0));
    m.HeaderChanged(at);
    return TRUE;
}

// In client coordinates of the header's viewport, as its mouse messages come; the divider belongs to
// the column on its left and reaches as far as Qt's own grip for resizing.
HDHITTESTINFO HeaderHitTest(ListWidget& l, POINT p) {
    HDHITTESTINFO hit{p, HHT_NOWHERE, -1};
    const QHeaderView& header = l.Header();
    if (p.y < 0 || p.y >= header.height()) return hit;
    const int grip = header.style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, &header);
    // The starting edge when no column is visible, so that a point right of it still counts as
    // beyond the columns.
    int right = -header.offset();
    for (int visual = 0; visual < l.Model().Columns(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (header.isSectionHidden(column)) continue;
        const int left = header.sectionViewportPosition(column);
        right = left + header.sectionSize(column);
        // The divider is tested before the inside of the column and ends the search. With an edge
        // at 100 and a grip of 4, x = 97 and x = 102 both hit the divider of the left column,
        // although 102 lies in the next one.
        if (std::abs(p.x - right) <= grip) {
            hit.flags = HHT_ONDIVIDER;
            hit.iItem = column;
            return hit;
        }
        if (p.x >= left && p.x < right) {
            hit.flags = HHT_ONHEADER;
            hit.iItem = column;
        }
    }
    // `right` is now the right edge of the last visible column. A point left of the first one
    // stays HHT_NOWHERE.
    if (hit.iItem < 0 && p.x >= right) hit.flags = HHT_TORIGHT;
    return hit;
}

LRESULT HeaderLayout(WindowObject& w, ListWidget& l, HDLAYOUT* layout) {
    if (!layout || !layout->prc || !layout->pwpos) return FALSE;
    RECT& r = *layout->prc;
    // Gives the header the top strip of the rectangle and leaves the rest to the rows. A hidden
    // header takes no height, so the caller's rectangle stays whole.
    const int height = l.Header().isHidden() ? 0 : l.Header().DefaultHeight();
    *layout->pwpos = {w.handle, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER};
    r.top += height;
    return TRUE;
}

// The header of a report view: it answers for the list's columns.
LRESULT ListHeaderProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The list is found through the parent for each message, so no pointer to it is kept that
    // could outlive it.
    WindowObject* owner = FindWindow(w.parent);
    ListWidget* list = owner ? ListOf(*owner) : nullptr;
    if (!list) return DefaultWindowProc(w, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // QRect takes its corners as inclusive and RECT has exclusive edges, hence the - 1: an
            // area from 0 to 100 becomes 0 to 99. EndPaint follows even when no DC was given.
            if (const HDC dc = BeginPaint(w.handle, &paint))
                list->Header().PaintDefault(*gdi::PainterOf(dc),
                                            QRect(QPoint(paint.rcPaint.left, paint.rcPaint.top),
                                                  QPoint(paint.rcPaint.right - 1, paint.rcPaint.bottom - 1)));
            EndPaint(w.handle, &paint);
            return 0;
        }
        case WM_SETREDRAW:
            list->Header().redraw = wParam != 0;
            return 0;
        case HDM_LAYOUT:
            return HeaderLayout(w, *list, reinterpret_cast<HDLAYOUT*>(lParam));
        case HDM_HITTEST: {
            auto* hit = reinterpret_cast<HDHITTESTINFO*>(lParam);
            if (!hit) return -1;
            *hit = HeaderHitTest(*list, hit->pt);
            return hit->iItem;
        }
        case HDM_GETORDERARRAY: {
            const int columns = list->Model().Columns();
            auto* out = reinterpret_cast<int*>(lParam);
            // wParam is the number of ints the caller has room for; too small a buffer is refused
            // before anything is written.
            if (!out || wParam < static_cast<WPARAM>(columns)) return FALSE;
            // Goes by place on the screen: if column 2 was dragged to the front of three, the
            // array is 2, 0, 1.
            for (int visual = 0; visual < columns; ++visual)
                out[visual] = list->horizontalHeader()->logicalIndex(visual);
            return TRUE;
        }
        case HDM_GETITEMCOUNT:
            return list->Model().Columns();
        case HDM_GETITEM:
            return GetHeaderItem(*list, static_cast<int>(wParam), reinterpret_cast<HDITEM*>(lParam));
        case HDM_SETITEM:
            return SetHeaderItem(*list, static_cast<int>(wParam), reinterpret_cast<const HDITEM*>(lParam));
        case HDM_SETIMAGELIST:
            return reinterpret_cast<LRESULT>(
                list->Model().SetHeaderImages(reinterpret_cast<HIMAGELIST>(lParam)));
        case HDM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(list->Model().HeaderImages());
        case HDM_GETITEMRECT: {
            const int column = static_cast<int>(wParam);
            auto* rect = reinterpret_cast<RECT*>(lParam);
            if (!rect || column < 0 || column >= list->Model().Columns()) return FALSE;
            QHeaderView* header = list->horizontalHeader();
            *rect = ToRect(QRect(header->sectionViewportPosition(column), 0, header->sectionSize(column),
                                 header->height()));
            return TRUE;
        }
        default:
            return DefaultWindowProc(w, message, wParam, lParam);
    }
}

}  // namespace listview

void RegisterListViewClasses() {
    using namespace listview;
    // The header class has no create function because its widget is made by the list; Header
    // attaches a window to it later.
    RegisterControlClass({WC_LISTVIEW, CreateListView, ListViewProc});
    // Made only by a list view, over its own header (AttachWidget).
    RegisterControlClass({kHeaderClass, nullptr, ListHeaderProc});
}

}  // namespace platform::ui
