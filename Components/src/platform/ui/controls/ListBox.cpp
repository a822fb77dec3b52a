// The "ListBox" class over a list widget, and the "ComboLBox" class over the drop-down list of a
// combo box, which Qt owns: both take the list box messages. Selections made by messages notify
// nobody, as on Windows.
#include "platform/ui/controls/ListBox.h"

#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/gdi/QtBridge.h"

#include "platform/ui/controls/ItemList.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

// Kept for one list window and reached through StateOf. `quiet` is a count rather than a flag, so
// nested silent changes stay silent until the outermost one ends.
struct ListState : ClassState {
    int quiet = 0;  // selection changes made by messages, which notify nobody
    // The width the owner says its widest line needs; the view scrolls by its lines' own widths.
    int horizontalExtent = 0;
};

// Silences LBN_SELCHANGE for its scope: built before a message touches the selection, it undoes
// itself on early returns too. It holds a reference to the window's state, so the window must
// outlive it.
struct Quiet {
    explicit Quiet(WindowObject& w) : state(StateOf<ListState>(w)) { ++state.quiet; }
    ~Quiet() { --state.quiet; }
    ListState& state;
};

// Takes a handle, not the object, because it runs from Qt signals and after Qt's mouse handling,
// when the window may already be gone. Nothing is sent then, nor without LBS_NOTIFY, nor inside a
// Quiet.
void NotifySelectionChange(HWND handle) {
    WindowObject* o = FindWindow(handle);
    if (o && (o->style & LBS_NOTIFY) && StateOf<ListState>(*o).quiet == 0) NotifyParent(*o, LBN_SELCHANGE);
}

// A list whose implementations in front of its class may paint it themselves (WM_PAINT).
class ListBoxWidget : public QListWidget {
public:
    ListBoxWidget(HWND handle, QWidget* parent) : QListWidget(parent), m_handle(handle) {}

protected:
    // A click on the item already selected in a single-selection list is reported as a change too,
    // as the system's list box does; Qt reports nothing since the selection stays.
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex at = indexAt(e->position().toPoint());
        // Must be read before the base class handles the press, which may change the selection. A
        // click on another row gives false here and is reported by itemSelectionChanged alone, so
        // one click does not notify twice.
        const bool same = selectionMode() == SingleSelection && e->button() == Qt::LeftButton &&
                          at.isValid() && selectionModel()->isSelected(at);
        QListWidget::mousePressEvent(e);
        // Asked again because a press with Ctrl can deselect the row, and the signal has then
        // reported the change already.
        if (same && selectionModel()->isSelected(at)) NotifySelectionChange(m_handle);
    }

    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        // A false answer means the painting is done and Qt's own must not follow. While the window
        // is still being created the messages are left out and Qt paints.
        if (w && !w->creating && !PaintThroughMessages(*w, *viewport(), e->rect())) return;
        QListWidget::paintEvent(e);
    }

private:
    HWND m_handle;
};

bool IsOwnerDrawVariable(const WindowObject& w) { return (w.style & LBS_OWNERDRAWVARIABLE) != 0; }

// The rows of an owner-drawn list: each as tall as it was measured, painted by the parent.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    OwnerDrawDelegate(HWND handle, QObject* parent) : QStyledItemDelegate(parent), m_handle(handle) {}

    // Reads back the height that SetRowHeight stored under SizeHintRole; the text has no say in
    // it.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        return QSize(1, index.data(Qt::SizeHintRole).toSize().height());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        // The parent draws through a DC laid over this same painter, so the painter's state is
        // saved first and restored after the DC is deleted, or a row's settings would leak into
        // the next one.
        painter->save();
        const HDC dc = gdi::CreatePainterDC(*painter);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = static_cast<UINT>(w->id);
        item.itemID = static_cast<UINT>(index.row());
        item.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected) item.itemState |= ODS_SELECTED;
        item.hwndItem = m_handle;
        item.hDC = dc;
        // RECT edges are exclusive, while QRect::right() and bottom() lie one pixel inside: a row
        // at left 0 with width 100 must give right 100, where right() says 99.
        item.rcItem = {option.rect.left(), option.rect.top(), option.rect.left() + option.rect.width(),
                       option.rect.top() + option.rect.height()};
        // The cast just satisfies ItemData's signature; the model is read, not changed.
        item.itemData = static_cast<ULONG_PTR>(
            ItemData(index.model() ? const_cast<QAbstractItemModel*>(index.model()) : nullptr, index.row()));
        // SendMessage returns after the parent has drawn, so the structure on the stack and the DC
        // live long enough. The parent must keep neither.
        SendMessage(w->parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
        DeleteDC(dc);
        painter->restore();
    }

private:
    HWND m_handle;
};

QWidget* CreateListBox(WindowObject& w, const CreateParams& p) {
    auto* list = new ListBoxWidget(w.handle, p.parentWidget);
    // When both styles are set, LBS_MULTIPLESEL wins.
    list->setSelectionMode((p.style & LBS_MULTIPLESEL)   ? QAbstractItemView::MultiSelection
                           : (p.style & LBS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                                                         : QAbstractItemView::SingleSelection);
    if (p.style & LBS_OWNERDRAWVARIABLE) {
        // The list is the delegate's QObject parent and frees it; setItemDelegate itself takes no
        // ownership.
        list->setItemDelegate(new OwnerDrawDelegate(w.handle, list));
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    } else {
        // Lets Qt measure one row and use its height for the rest, which the owner-drawn branch
        // cannot do because its rows may differ.
        list->setUniformItemSizes(true);
    }
    // Texts too long for the row are cut, as in a Windows list box, not elided or scrolled to.
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy((p.style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                              : Qt::ScrollBarAlwaysOff);
    w.client = list->viewport();
    // The lambdas keep the handle and look the window up afresh, since a captured reference would
    // dangle once the window is destroyed.
    const HWND h = w.handle;
    // Qt raises this for changes by the user and by messages alike; the quiet count tells them
    // apart.
    QObject::connect(list, &QListWidget::itemSelectionChanged, [h] { NotifySelectionChange(h); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [h] {
        WindowObject* o = FindWindow(h);
        if (o && (o->style & LBS_NOTIFY)) NotifyParent(*o, LBN_DBLCLK);
    });
    return list;
}

// The list as a message finds it: its view, its rows and their selection.
struct List {
    // Built by ListProc for one message. `count` is a snapshot that does not follow the model, so
    // code that goes on using the List after adding or removing rows must adjust it, as
    // InsertString does. `selection` may be null and is checked before use.
    WindowObject& w;
    QAbstractItemView* view;
    QAbstractItemModel* model;
    QItemSelectionModel* selection;
    int column;
    int count;

    bool Has(int row) const { return row >= 0 && row < count; }
    QModelIndex Index(int row) const { return model->index(row, column); }
};

LRESULT DeleteString(List& l, int row) {
    if (!l.Has(row)) return LB_ERR;
    l.model->removeRow(row);
    // The count was taken before the removal, so this is the number of rows left: 3 rows less one
    // gives 2.
    return l.count - 1;
}

LRESULT ResetContent(List& l) {
    // Removing a selected row changes the selection, which would otherwise send LBN_SELCHANGE.
    Quiet quiet(l.w);
    l.model->removeRows(0, l.count);
    return 0;
}

LRESULT GetText(List& l, int row, LPARAM buffer) {
    if (!l.Has(row)) return LB_ERR;
    // LB_GETTEXT carries no buffer size, so the limit is the largest positive signed value. The
    // caller must have made room for the length LB_GETTEXTLEN gives plus the terminating zero.
    return CopyText(ItemText(l.model, row, l.column), static_cast<WPARAM>(-1) >> 1, buffer);
}

LRESULT GetTextLength(List& l, int row) {
    if (!l.Has(row)) return LB_ERR;
    return static_cast<LRESULT>(ItemText(l.model, row, l.column).size());
}

LRESULT GetCurSel(List& l) {
    const QModelIndex current = l.view->currentIndex();
    // The current row is not enough by itself: in a multiple-selection list the focus can rest on
    // an unselected row, which gives LB_ERR.
    return current.isValid() && (!l.selection || l.selection->isSelected(current)) ? current.row() : LB_ERR;
}

// -1 clears the selection.
LRESULT SetCurSel(List& l, int row) {
    Quiet quiet(l.w);
    // A row out of range clears the selection as -1 does, but is answered with LB_ERR. The current
    // index is reset as well, since GetCurSel starts from it.
    if (!l.Has(row)) {
        l.view->clearSelection();
        l.view->setCurrentIndex(QModelIndex());
        return row == -1 ? 0 : LB_ERR;
    }
    l.view->setCurrentIndex(l.Index(row));
    l.view->scrollTo(l.Index(row));
    return row;
}

LRESULT GetSel(List& l, int row) {
    if (!l.Has(row)) return LB_ERR;
    return l.selection && l.selection->isSelected(l.Index(row)) ? 1 : 0;
}

// Row -1 is every row.
LRESULT SetSel(List& l, bool select, int row) {
    if (!l.selection) return LB_ERR;
    Quiet quiet(l.w);
    const auto command = select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
    if (row == -1) {
        // Rows are changed one by one and may raise the signal many times; the Quiet above holds
        // all of that back.
        for (int i = 0; i < l.count; ++i) l.selection->select(l.Index(i), command);
    } else {
        if (!l.Has(row)) return LB_ERR;
        l.selection->select(l.Index(row), command);
    }
    return 0;
}

LRESULT GetSelItems(List& l, size_t size, LPARAM rowsOut) {
    if (!l.selection || !rowsOut) return LB_ERR;
    std::vector<int> rows;
    // selectedRows promises no order, so the rows are sorted before the list is cut to the buffer:
    // 7, 2, 5 with room for two gives 2, 5 and the result 2.
    for (const QModelIndex& i : l.selection->selectedRows(l.column)) rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    const size_t n = std::min(rows.size(), size);
    std::copy_n(rows.begin(), n, reinterpret_cast<int*>(rowsOut));
    return static_cast<LRESULT>(n);
}

LRESULT GetItemRect(List& l, int row, LPARAM rectOut) {
    if (!l.Has(row) || !rectOut) return LB_ERR;
    // A row is as wide as the client area, however long its text.
    const QRect r = l.view->visualRect(l.Index(row));
    *reinterpret_cast<RECT*>(rectOut) = {r.left(), r.top(), l.view->viewport()->width(),
                                         r.top() + r.height()};
    return 1;
}

void SetRowHeight(List& l, int row, int height) {
    // A height of 0 or less is raised to 1, so a row cannot vanish from the view.
    l.model->setData(l.Index(row), QSize(1, std::max(height, 1)), Qt::SizeHintRole);
}

// The parent tells how tall a new row is; a fresh measure starts at the font's height.
void MeasureItem(List& l, int row) {
    // InsertString measures right after the insertion, when the item data is still 0, so the
    // parent has to recognise the row by itemID, not by itemData.
    MEASUREITEMSTRUCT measure{ODT_LISTBOX,
                              static_cast<UINT>(l.w.id),
                              static_cast<UINT>(row),
                              0,
                              static_cast<UINT>(l.view->fontMetrics().height()),
                              static_cast<ULONG_PTR>(ItemData(l.model, row))};
    SendMessage(l.w.parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // A parent that leaves the structure untouched thereby chooses the font's height.
    SetRowHeight(l, row, static_cast<int>(measure.itemHeight));
}

LRESULT InsertString(List& l, int row, LPARAM text, bool sorted) {
    const int r = InsertItem(l.model, row, TextArg(text), sorted);
    if (r < 0) return LB_ERR;
    if (IsOwnerDrawVariable(l.w)) {
        // Keeps the snapshot in step with the model, which has just grown by one row.
        ++l.count;
        MeasureItem(l, r);
    }
    return r;
}

LRESULT SetItemHeight(List& l, int row, LPARAM height) {
    if (!IsOwnerDrawVariable(l.w)) return 0;
    // Heights from 1 to 255 are taken; 0 and 256 both give LB_ERR.
    if (!l.Has(row) || height <= 0 || height > 255) return LB_ERR;
    SetRowHeight(l, row, static_cast<int>(height));
    return 0;
}

LRESULT GetItemHeight(List& l, int row) {
    if (IsOwnerDrawVariable(l.w))
        return l.Has(row) ? l.Index(row).data(Qt::SizeHintRole).toSize().height() : LB_ERR;
    // Rows of such a list share one height, so the first stands for all. An empty list has no row
    // to measure and sizeHintForRow gives -1; the font's height answers then.
    const int height = l.view->sizeHintForRow(0);
    return height > 0 ? height : l.view->fontMetrics().height();
}

LRESULT TopIndex(List& l) {
    // Probes one pixel inside the top left corner; an empty list has nothing there and answers 0.
    const QModelIndex top = l.view->indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

LRESULT ItemFromPoint(List& l, QPoint p) {
    // The low word is the row and the high word says the point is outside, so an empty list gives
    // 0x10000.
    if (l.count == 0) return MAKELONG(0, 1);
    const QModelIndex at = l.view->indexAt(p);
    const bool inside = l.view->viewport()->rect().contains(p);
    if (at.isValid()) return MAKELONG(at.row(), inside ? 0 : 1);
    // Nearest item: the last one below the items, the top one above them.
    const QModelIndex top = l.view->indexAt(QPoint(1, 1));
    // With 3 rows, a point below them gives MAKELONG(2, 1), which is 0x10002. Above the view the
    // top visible row is nearest, which need not be row 0 once the list is scrolled.
    int nearest = l.count - 1;
    if (p.y() < 0 && top.isValid()) nearest = top.row();
    return MAKELONG(nearest, 1);
}

LRESULT SetTopIndex(List& l, int row) {
    if (!l.Has(row)) return LB_ERR;
    l.view->scrollTo(l.Index(row), QAbstractItemView::PositionAtTop);
    return 0;
}

LRESULT ListProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* view = WidgetAs<QAbstractItemView>(w);
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model) return DefaultWindowProc(w, message, wParam, lParam);
    // The list of a combo box may show a model column other than 0, so texts and selection go by
    // the view's own column.
    auto* listView = qobject_cast<QListView*>(view);
    List l{w, view, model, view->selectionModel(), listView ? listView->modelColumn() : 0, ItemCount(model)};
    // The row arrives unsigned; the casts turn a value with all bits set back into -1.
    const int row = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
        case LB_ADDSTRING:
            return InsertString(l, -1, lParam, w.style & LBS_SORT);
        case LB_INSERTSTRING:
            // The caller names the place, so LBS_SORT has no effect here.
            return InsertString(l, row, lParam, false);
        case LB_DELETESTRING:
            return DeleteString(l, row);
        case LB_RESETCONTENT:
            return ResetContent(l);
        case LB_GETCOUNT:
            return l.count;
        case LB_GETTEXT:
            return GetText(l, row, lParam);
        case LB_GETTEXTLEN:
            return GetTextLength(l, row);
        case LB_GETCURSEL:
            return GetCurSel(l);
        case LB_SETCURSEL:
            return SetCurSel(l, row);
        case LB_GETSEL:
            return GetSel(l, row);
        case LB_SETSEL:
            // This message has its arguments the other way round: wParam is the choice and lParam
            // the row.
            return SetSel(l, wParam != 0, static_cast<int>(lParam));
        case LB_GETSELCOUNT:
            return l.selection ? static_cast<LRESULT>(l.selection->selectedRows(l.column).size()) : LB_ERR;
        case LB_GETSELITEMS:
            return GetSelItems(l, static_cast<size_t>(wParam), lParam);
        case LB_GETITEMDATA:
            return l.Has(row) ? ItemData(model, row) : LB_ERR;
        case LB_SETITEMDATA:
            return l.Has(row) ? SetItemData(model, row, lParam) : LB_ERR;
        case LB_GETITEMRECT:
            return GetItemRect(l, row, lParam);
        case LB_GETITEMHEIGHT:
            return GetItemHeight(l, row);
        case LB_SETITEMHEIGHT:
            return SetItemHeight(l, row, lParam);
        case LB_ITEMFROMPOINT:
            return ItemFromPoint(l, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        case LB_GETTOPINDEX:
            return TopIndex(l);
        case LB_SETTOPINDEX:
            return SetTopIndex(l, row);
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT: {
            // wParam is the row to start after, -1 for a search from the top.
            const int r = FindItem(model, row, TextArg(lParam), message == LB_FINDSTRINGEXACT);
            return r < 0 ? LB_ERR : r;
        }
        case LB_SETHORIZONTALEXTENT:
            // Remembered for LB_GETHORIZONTALEXTENT; the view itself is not told.
            StateOf<ListState>(w).horizontalExtent = static_cast<int>(wParam);
            return 0;
        case LB_GETHORIZONTALEXTENT:
            return StateOf<ListState>(w).horizontalExtent;
        case WM_GETFONT:
            // The drop-down list of a combo box shows the combo's font.
            if (!w.ownsWidget && !w.font) return SendMessage(w.parent, WM_GETFONT, 0, 0);
            break;
        case WM_SETFOCUS:
            // Sent whether or not LBS_NOTIFY is set, and followed by the default processing, which
            // still has to see the focus change.
            NotifyParent(w, LBN_SETFOCUS);
            break;
        case WM_KILLFOCUS:
            NotifyParent(w, LBN_KILLFOCUS);
            break;
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

void RegisterListBoxClasses() {
    RegisterControlClass({"ListBox", CreateListBox, ListProc});
    // Made only by a combo box, over its own list (AttachWidget).
    RegisterControlClass({"ComboLBox", nullptr, ListProc});
}

}  // namespace platform::ui
