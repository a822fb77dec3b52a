// The list view class over a table view of Qt that paints its rows itself, as a report list view
// does: cells through NM_CUSTOMDRAW and the parent's colours, owner-data texts through
// LVN_GETDISPINFO, the selection by its rows with LVN_ITEMCHANGED for every change, whoever made it.
// Its scroll bars show only while the window keeps WS_HSCROLL and WS_VSCROLL through WM_NCCALCSIZE,
// and moving them sends WM_HSCROLL and WM_VSCROLL through the window first. The header of the report
// view is a window of its own ("SysListViewHeader").
#include "platform/ui/controls/ListView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/GlyphText.h"
#include "platform/ui/controls/ItemViews.h"
#include "platform/ui/controls/Header.h"
#include "platform/ui/controls/ScrollBar.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::ToQString;

constexpr const char* kHeaderClass = "SysListViewHeader";
constexpr int kCellPadding = 4;   // pixels between a cell's edges and its text
constexpr int kRowPadding = 4;    // a row is as high as the font's line and this
constexpr int kTextBuffer = 260;  // the text buffer of LVN_GETDISPINFO

struct Column {
    std::string text;
    int format = LVCFMT_LEFT;  // with HDF_IMAGE the header shows the image
    int image = 0;             // in the header's image list
};

struct Row {
    std::vector<std::string> texts;
    LPARAM data = 0;
    int image = -1;
    UINT stateImage = 0;  // 1 unchecked, 2 checked, with LVS_EX_CHECKBOXES
};

constexpr int kCheckBoxSize = 13;

// The rows and columns of one list: stored items, or only a count with the texts asked of the parent.
class ListModel : public QAbstractTableModel {
public:
    ListModel(HWND list, bool ownerData) : m_list(list), m_ownerData(ownerData) {}

    bool OwnerData() const { return m_ownerData; }
    int Count() const { return m_ownerData ? m_count : static_cast<int>(m_rows.size()); }
    bool Has(int row) const { return row >= 0 && row < Count(); }
    int Columns() const { return static_cast<int>(m_columns.size()); }
    Column& ColumnAt(int column) { return m_columns[static_cast<size_t>(column)]; }
    Row* RowAt(int row) { return m_ownerData || !Has(row) ? nullptr : &m_rows[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : Count(); }
    // A list without columns still has its rows, which can be selected: one column stands in, hidden.
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : std::max(1, Columns());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return ToQString(Text(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section >= Columns()) return {};
        const Column& column = m_columns[static_cast<size_t>(section)];
        if (role == Qt::DecorationRole) return HeaderImage(column);
        if (role != Qt::DisplayRole) return {};
        return ToQString(column.text);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                               : Qt::NoItemFlags;
    }

    std::string Text(int row, int column) const {
        if (!Has(row) || column < 0) return {};
        if (!m_ownerData) {
            const Row& r = m_rows[static_cast<size_t>(row)];
            return static_cast<size_t>(column) < r.texts.size() ? r.texts[static_cast<size_t>(column)] : "";
        }
        char buffer[kTextBuffer] = {};
        NMLVDISPINFO info{};
        info.item.mask = LVIF_TEXT;
        info.item.iItem = row;
        info.item.iSubItem = column;
        info.item.pszText = buffer;
        info.item.cchTextMax = kTextBuffer;
        NotifyParent(m_list, info.hdr, LVN_GETDISPINFO);
        // The parent may point the record at a text of its own.
        return info.item.pszText ? std::string(info.item.pszText) : std::string();
    }

    // The index of the row's small image: a stored row's, or the parent's answer; -1 for none.
    int Image(int row) const {
        if (!Has(row)) return -1;
        if (!m_ownerData) return m_rows[static_cast<size_t>(row)].image;
        NMLVDISPINFO info{};
        info.item.mask = LVIF_IMAGE;
        info.item.iItem = row;
        info.item.iImage = -1;
        NotifyParent(m_list, info.hdr, LVN_GETDISPINFO);
        return info.item.iImage;
    }

    void SetCount(int count) {
        count = std::max(count, 0);
        if (!m_ownerData || count == m_count) return;
        if (count > m_count) {
            beginInsertRows(QModelIndex(), m_count, count - 1);
            m_count = count;
            endInsertRows();
        } else {
            beginRemoveRows(QModelIndex(), count, m_count - 1);
            m_count = count;
            endRemoveRows();
        }
    }

    int InsertRow(int at, Row row) {
        at = std::clamp(at, 0, Count());
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(m_rows.begin() + at, std::move(row));
        endInsertRows();
        return at;
    }

    void RemoveRow(int row) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }

    void RemoveAll() {
        beginResetModel();
        m_rows.clear();
        m_count = 0;
        endResetModel();
    }

    void SetText(int row, int column, std::string text) {
        Row* r = RowAt(row);
        if (!r || column < 0) return;
        if (r->texts.size() <= static_cast<size_t>(column)) r->texts.resize(static_cast<size_t>(column) + 1);
        r->texts[static_cast<size_t>(column)] = std::move(text);
        emit dataChanged(index(row, column), index(row, column));
    }

    // False when a column stood in for none: the first real column takes its place.
    bool InsertColumn(int at, Column column) {
        at = std::clamp(at, 0, Columns());
        const bool added = !m_columns.empty();
        if (added) beginInsertColumns(QModelIndex(), at, at);
        m_columns.insert(m_columns.begin() + at, std::move(column));
        for (Row& r : m_rows)
            if (static_cast<size_t>(at) < r.texts.size()) r.texts.insert(r.texts.begin() + at, std::string());
        if (added)
            endInsertColumns();
        else
            emit headerDataChanged(Qt::Horizontal, 0, 0);
        return added;
    }

    void RemoveColumn(int at) {
        const bool removed = m_columns.size() > 1;
        if (removed) beginRemoveColumns(QModelIndex(), at, at);
        m_columns.erase(m_columns.begin() + at);
        for (Row& r : m_rows)
            if (static_cast<size_t>(at) < r.texts.size()) r.texts.erase(r.texts.begin() + at);
        if (removed)
            endRemoveColumns();
        else
            emit headerDataChanged(Qt::Horizontal, 0, 0);
    }

    void HeaderChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    HIMAGELIST HeaderImages() const { return m_headerImages; }
    HIMAGELIST SetHeaderImages(HIMAGELIST images) {
        const HIMAGELIST previous = std::exchange(m_headerImages, images);
        if (Columns() > 0) emit headerDataChanged(Qt::Horizontal, 0, Columns() - 1);
        return previous;
    }

private:
    QVariant HeaderImage(const Column& column) const {
        if (!(column.format & HDF_IMAGE) || !m_headerImages) return {};
        const HICON icon = ImageList_GetIcon(m_headerImages, column.image, ILD_NORMAL);
        if (!icon) return {};
        const QImage image = gdi::IconImage(icon);
        DestroyIcon(icon);
        return QPixmap::fromImage(image);
    }

    HWND m_list;
    bool m_ownerData;
    int m_count = 0;
    std::vector<Row> m_rows;
    std::vector<Column> m_columns;
    HIMAGELIST m_headerImages = nullptr;  // not owned
};

COLORREF Resolve(COLORREF colour, COLORREF fallback) {
    return colour == CLR_DEFAULT || colour == CLR_NONE ? fallback : colour;
}

RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The header of the report view. Once an implementation stands in front of its window it paints through
// WM_PAINT and is as tall as HDM_LAYOUT answers, as a subclassed header control is; its client
// coordinates then start at the first column, wherever the list is scrolled to.
class ListHeader : public QHeaderView {
public:
    explicit ListHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    HWND window = nullptr;  // made on the first LVM_GETHEADER
    bool redraw = true;     // WM_SETREDRAW

    // Reports a divider tracked with the mouse as the header control does (to the list's parent);
    // the answer of HDN_BEGINTRACK, HDN_TRACK or HDN_ITEMCHANGING, non-zero, refuses the change.
    std::function<LRESULT(UINT code, int item, HDITEM& info)> notify;

    int DefaultHeight() const { return QHeaderView::sizeHint().height(); }

    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        WindowObject* w = Subclassed();
        if (!w || !parentWidget()) return size;
        RECT area{0, 0, parentWidget()->width(), parentWidget()->height()};
        WINDOWPOS place{};
        HDLAYOUT layout{&area, &place};
        if (Dispatch(*w, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) size.setHeight(place.cy);
        return size;
    }

    // The class's own painting, in client coordinates, with the painter of the WM_PAINT being handled.
    void PaintDefault(QPainter& painter, const QRect& area) {
        if (!redraw) return;
        painter.save();
        painter.setFont(font());
        const int bottom = viewport()->height();
        int right = 0;
        for (int visual = 0; visual < count(); ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical)) continue;
            const QRect section(sectionPosition(logical), 0, sectionSize(logical), bottom);
            right = std::max(right, section.left() + section.width());
            if (!section.intersects(area)) continue;
            painter.save();
            paintSection(&painter, section, logical);
            painter.restore();
        }
        if (right <= area.right()) {
            QStyleOption empty;
            empty.initFrom(this);
            empty.state |= QStyle::State_Horizontal;
            empty.rect = QRect(right, 0, area.right() + 1 - right, bottom);
            style()->drawControl(QStyle::CE_HeaderEmptyArea, &empty, &painter, this);
        }
        painter.restore();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        const int x = e->position().toPoint().x();
        const int item = e->button() == Qt::LeftButton ? DividerAt(x) : -1;
        if (item >= 0) {
            HDITEM info = WidthItem(sectionSize(item));
            if (Notify(HDN_BEGINTRACK, item, info)) return;  // Qt never starts the resize
            m_tracking = item;
            m_trackFrom = x;
            m_trackWidth = sectionSize(item);
        }
        QHeaderView::mousePressEvent(e);
    }

    void mouseMoveEvent(QMouseEvent* e) override {
        if (m_tracking < 0 || !(e->buttons() & Qt::LeftButton)) {
            QHeaderView::mouseMoveEvent(e);
            return;
        }
        const int item = m_tracking;
        const int before = sectionSize(item);
        if (!MayTrack(HDN_TRACK, e->position().toPoint().x())) return;
        QHeaderView::mouseMoveEvent(e);
        if (sectionSize(item) != before) {
            HDITEM info = WidthItem(sectionSize(item));
            Notify(HDN_ITEMCHANGED, item, info);
        }
    }

    // The release ends the track and changes the width once more, as the header control does, so a
    // parent that copies widths while they change ends with the last one.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (m_tracking >= 0 && e->button() == Qt::LeftButton) {
            const int item = m_tracking;
            const bool changes = MayTrack(HDN_ENDTRACK, e->position().toPoint().x());
            m_tracking = -1;
            HDITEM info = WidthItem(sectionSize(item));
            if (changes) Notify(HDN_ITEMCHANGED, item, info);
        }
        QHeaderView::mouseReleaseEvent(e);
    }

    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = Subclassed();
        if (!w) {
            if (redraw) QHeaderView::paintEvent(e);
            return;
        }
        const HWND handle = window;
        PaintThroughMessages(*w, *viewport(), e->rect(), QPoint(-offset(), 0));
        // Captions or the font of the implementation may have changed the height it asks for.
        if (FindWindow(handle) && height() != sizeHint().height())
            QMetaObject::invokeMethod(
                this, [this] { emit geometriesChanged(); }, Qt::QueuedConnection);
    }

private:
    WindowObject* Subclassed() const {
        WindowObject* w = window ? FindWindow(window) : nullptr;
        return w && !w->chain.empty() ? w : nullptr;
    }

    static HDITEM WidthItem(int width) {
        HDITEM info{};
        info.mask = HDI_WIDTH;
        info.cxy = width;
        return info;
    }

    LRESULT Notify(UINT code, int item, HDITEM& info) { return notify ? notify(code, item, info) : 0; }

    // The section whose right divider is under x, by Qt's own grip: the left edge of a section is the
    // divider of the shown section before it.
    int DividerAt(int x) const {
        const int visual = visualIndexAt(x);
        if (visual < 0) return -1;
        const int logical = logicalIndex(visual);
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
        const int left = sectionViewportPosition(logical);
        int found = -1;
        if (x < left + grip) {
            for (int before = visual - 1; before >= 0 && found < 0; --before)
                if (!isSectionHidden(logicalIndex(before))) found = logicalIndex(before);
        } else if (x > left + sectionSize(logical) - grip) {
            found = logical;
        }
        return found >= 0 && sectionResizeMode(found) == Interactive ? found : -1;
    }

    // HDN_TRACK (or HDN_ENDTRACK) and HDN_ITEMCHANGING for the width the mouse at x gives, Qt's rule.
    bool MayTrack(UINT code, int x) {
        const int item = m_tracking;
        HDITEM info = WidthItem(std::max(minimumSectionSize(), m_trackWidth + x - m_trackFrom));
        if (code == HDN_ENDTRACK)
            Notify(HDN_ENDTRACK, item, info);
        else if (Notify(code, item, info))
            return false;
        return Notify(HDN_ITEMCHANGING, item, info) == 0;
    }

    int m_tracking = -1;  // the section whose divider the mouse drags
    int m_trackFrom = 0;
    int m_trackWidth = 0;
};

class ListWidget;
HWND Header(WindowObject& w, ListWidget& l);

class ListWidget : public QTableView {
public:
    ListWidget(HWND handle, const CreateParams& p)
        : QTableView(p.parentWidget),
          m_handle(handle),
          m_model(new ListModel(handle, p.style & LVS_OWNERDATA)) {
        setHorizontalHeader(new ListHeader(this));
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        // A view does not own its model: the widget frees it with itself.
        m_model->setParent(this);
        setModel(m_model);
        setSelectionBehavior(SelectRows);
        setSelectionMode((p.style & LVS_SINGLESEL) ? SingleSelection : ExtendedSelection);
        setShowGrid(false);
        setWordWrap(false);
        setCornerButtonEnabled(false);
        setDragDropMode(DragOnly);
        setDragEnabled(true);
        setAutoScroll(false);
        setEditTriggers(NoEditTriggers);
        setVerticalScrollMode(ScrollPerItem);
        setHorizontalScrollMode(ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        horizontalHeader()->setSectionsClickable(!(p.style & LVS_NOSORTHEADER));
        horizontalHeader()->setSectionHidden(0, true);
        if (p.style & LVS_NOCOLUMNHEADER) horizontalHeader()->hide();
        UpdateRowHeight();

        Header().notify = [this](UINT code, int item, HDITEM& info) -> LRESULT {
            WindowObject* w = FindWindow(m_handle);
            if (!w || !w->parent || w->creating) return 0;
            NMHEADER change{};
            change.hdr = {platform::ui::Header(*w, *this), 0, code};
            change.iItem = item;
            change.pitem = &info;
            return SendMessage(w->parent, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
        };
        QObject::connect(horizontalHeader(), &QHeaderView::sectionClicked, [this](int column) {
            NMLISTVIEW change{};
            change.iItem = -1;
            change.iSubItem = column;
            NotifyParent(m_handle, change.hdr, LVN_COLUMNCLICK);
        });
        QObject::connect(horizontalHeader(), &QHeaderView::sectionMoved,
                         [this](int logical, int oldVisual, int newVisual) {
                             if (m_syncingHeader) return;
                             m_syncingHeader = true;
                             horizontalHeader()->moveSection(newVisual, oldVisual);
                             m_syncingHeader = false;
                             HDITEM item{};
                             item.mask = HDI_ORDER;
                             item.iOrder = newVisual;
                             NMHEADER drag{};
                             drag.iItem = logical;
                             drag.pitem = &item;
                             drag.hdr.hwndFrom = header;
                             if (NotifyParent(m_handle, drag.hdr, HDN_ENDDRAG)) return;
                             m_syncingHeader = true;
                             horizontalHeader()->moveSection(oldVisual, newVisual);
                             m_syncingHeader = false;
                         });
        QObject::connect(selectionModel(), &QItemSelectionModel::selectionChanged,
                         [this](const QItemSelection& selected, const QItemSelection& deselected) {
                             SelectionChanged(deselected, LVIS_SELECTED, 0);
                             SelectionChanged(selected, 0, LVIS_SELECTED);
                         });
        QObject::connect(selectionModel(), &QItemSelectionModel::currentRowChanged,
                         [this](const QModelIndex& current, const QModelIndex& previous) {
                             if (previous.isValid()) StateChanged(previous.row(), LVIS_FOCUSED, 0);
                             if (current.isValid()) StateChanged(current.row(), 0, LVIS_FOCUSED);
                         });
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
            const UINT message = bar == verticalScrollBar() ? WM_VSCROLL : WM_HSCROLL;
            QObject::connect(bar, &QScrollBar::actionTriggered,
                             [this, bar, message](int action) { ScrollBarAction(bar, message, action); });
            QObject::connect(bar, &QScrollBar::rangeChanged, [this] { SyncScrollBars(); });
        }
    }

    ListModel& Model() { return *m_model; }
    ListHeader& Header() const { return *static_cast<ListHeader*>(horizontalHeader()); }
    int RowHeight() const { return verticalHeader()->defaultSectionSize(); }

    HIMAGELIST smallImages = nullptr;  // not owned
    COLORREF background = GetSysColor(COLOR_WINDOW);
    COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF textBackground = CLR_DEFAULT;
    DWORD extendedStyle = 0;
    HWND header = nullptr;
    // Set while the list scrolls for a message of its own, which its scroll bars do not report again.
    bool scrolling = false;
    // Set while a scroll bar reports the user's scroll through the window, and by the class's own
    // processing of that report when no implementation in front of it took it.
    bool reporting = false;
    bool scrollReachedClass = false;

    // The whole row in client coordinates, across all columns.
    QRect RowRect(int row) const {
        const int left = -horizontalOffset();
        return QRect(left, rowViewportPosition(row), std::max(horizontalHeader()->length(), 0), RowHeight());
    }
    QRect CellRect(int row, int column) const {
        return QRect(columnViewportPosition(column), rowViewportPosition(row), columnWidth(column),
                     RowHeight());
    }
    int TopRow() const {
        const int row = rowAt(0);
        return row < 0 ? 0 : row;
    }
    int RowsPerPage() const { return RowHeight() > 0 ? viewport()->height() / RowHeight() : 0; }

    // The check box of a row, at the start of its first column.
    QRect CheckBoxRect(int row) const {
        const QRect cell = CellRect(row, 0);
        return QRect(cell.left() + kCellPadding, cell.top() + (cell.height() - kCheckBoxSize) / 2,
                     kCheckBoxSize, kCheckBoxSize);
    }
    // Sets a row's check box and reports the change.
    void SetCheck(int row, UINT image) {
        Row* stored = m_model->RowAt(row);
        if (!stored || stored->stateImage == image) return;
        const UINT old = INDEXTOSTATEIMAGEMASK(stored->stateImage);
        stored->stateImage = image;
        viewport()->update(RowRect(row));
        StateChanged(row, old, INDEXTOSTATEIMAGEMASK(image));
    }
    void ToggleCheck(int row) {
        if (const Row* stored = m_model->RowAt(row)) SetCheck(row, stored->stateImage == 2 ? 1 : 2);
    }

    // The small images' size, 0 x 0 without a list.
    QSize ImageSize() const {
        int width = 0, height = 0;
        if (!smallImages || !ImageList_GetIconSize(smallImages, &width, &height)) return {};
        return {width, height};
    }
    // Where a row's small image goes in its first column, after the check box; empty without a list.
    QRect ImageRect(int row) const {
        const QSize size = ImageSize();
        if (size.isEmpty()) return {};
        const QRect cell = CellRect(row, 0);
        const int left = cell.left() + kCellPadding +
                         ((extendedStyle & LVS_EX_CHECKBOXES) ? kCheckBoxSize + kCellPadding : 0);
        return QRect(left, cell.top() + (cell.height() - size.height()) / 2, size.width(), size.height());
    }

    // A row is as high as its text, and never lower than the small images.
    void UpdateRowHeight() {
        verticalHeader()->setMinimumSectionSize(1);
        verticalHeader()->setDefaultSectionSize(
            std::max(QFontMetrics(font()).height() + kRowPadding, ImageSize().height() + 2));
    }

    void EnsureVisible(int row, bool partialOk) {
        QScrollBar* bar = verticalScrollBar();
        const int top = TopRow();
        const int page = std::max(RowsPerPage(), 1);
        const bool partial = rowViewportPosition(row) + RowHeight() > viewport()->height();
        if (row < top)
            bar->setValue(row);
        else if (row >= top + page && !(partialOk && row == top + page && partial))
            bar->setValue(row - page + 1);
    }

    // What WM_NCCALCSIZE leaves of the scroll bars the rows need decides which ones show.
    void SyncScrollBars() {
        if (m_syncing) return;
        m_syncing = true;
        for (int pass = 0; pass < 3; ++pass) {
            WindowObject* w = FindWindow(m_handle);
            if (!w) break;
            DWORD bars = 0;
            if (!(w->style & LVS_NOSCROLL)) {
                if (verticalScrollBar()->maximum() > verticalScrollBar()->minimum()) bars |= WS_VSCROLL;
                if (horizontalScrollBar()->maximum() > horizontalScrollBar()->minimum()) bars |= WS_HSCROLL;
            }
            w->style = (w->style & ~(WS_HSCROLL | WS_VSCROLL)) | bars;
            RECT rect{0, 0, width(), height()};
            Dispatch(*w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
            w = FindWindow(m_handle);
            if (!w) break;
            const auto vertical = (w->style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
            const auto horizontal = (w->style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
            if (vertical == verticalScrollBarPolicy() && horizontal == horizontalScrollBarPolicy()) break;
            setVerticalScrollBarPolicy(vertical);
            setHorizontalScrollBarPolicy(horizontal);
        }
        m_syncing = false;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        if (!w || !PaintThroughMessages(*w, *viewport(), e->rect())) return;
        w = FindWindow(m_handle);
        if (!w) return;
        executeDelayedItemsLayout();
        QPainter painter(viewport());
        painter.fillRect(e->rect(), gdi::ToQColor(background));
        m_gridColour = gdi::ToQColor(GetSysColor(COLOR_BTNFACE));
        NMLVCUSTOMDRAW draw{};
        HFONT font = nullptr;
        const LRESULT answer = BeginCustomDraw(*w, painter, draw.nmcd, font);
        const HDC dc = draw.nmcd.hdc;
        const int first = rowAt(e->rect().top());
        if (!(answer & CDRF_SKIPDEFAULT) && first >= 0) {
            int last = rowAt(e->rect().bottom());
            if (last < 0) last = m_model->Count() - 1;
            if (m_model->OwnerData()) CacheHint(first, last);
            // Live updates invalidate cells here and there: only the rows and cells the paint asks
            // for are drawn, not everything within the area's bounds.
            const QRegion& region = e->region();
            for (int row = first; row <= last && FindWindow(m_handle); ++row)
                if (region.intersects(RowRect(row)))
                    DrawRow(painter, dc, font, row, (answer & CDRF_NOTIFYITEMDRAW) != 0, region);
        }
        EndCustomDraw(m_handle, draw.nmcd, answer);
    }

    void mousePressEvent(QMouseEvent* e) override {
        m_pressed = e->button();
        if ((extendedStyle & LVS_EX_CHECKBOXES) && e->button() == Qt::LeftButton) {
            const QPoint at = e->position().toPoint();
            const int row = rowAt(at.y());
            if (row >= 0 && CheckBoxRect(row).contains(at)) {
                ToggleCheck(row);
                if (!FindWindow(m_handle)) return;
            }
        }
        QTableView::mousePressEvent(e);
        const QPoint p = e->position().toPoint();
        if (e->button() == Qt::LeftButton && selectionMode() == ExtendedSelection && !indexAt(p).isValid())
            m_bandStart = p;
    }

    // A drag that starts outside the rows selects the rows that its band crosses.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!m_bandStart || !(e->buttons() & Qt::LeftButton)) {
            QTableView::mouseMoveEvent(e);
            return;
        }
        const QRect band = QRect(*m_bandStart, e->position().toPoint()).normalized();
        ShowBand(band);
        QItemSelection rows;
        const int last = m_model->Count() - 1;
        const bool acrossColumns = band.right() >= -horizontalOffset() &&
                                   band.left() < horizontalHeader()->length() - horizontalOffset();
        const int first = rowAt(std::max(band.top(), 0));
        int end = rowAt(band.bottom());
        if (end < 0) end = last;
        if (first >= 0 && end >= first && acrossColumns)
            rows.select(m_model->index(first, 0), m_model->index(end, m_model->columnCount({}) - 1));
        selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    // Shift without Ctrl selects from the anchor and nothing else, as on Windows.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override {
        QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
        if (selectionMode() != ExtendedSelection || !event || !(flags & QItemSelectionModel::Current))
            return flags;
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress) return flags;
        const Qt::KeyboardModifiers keys = static_cast<const QInputEvent*>(event)->modifiers();
        if ((keys & Qt::ShiftModifier) && !(keys & Qt::ControlModifier)) flags |= QItemSelectionModel::Clear;
        return flags;
    }

    void mouseReleaseEvent(QMouseEvent* e) override {
        const Qt::MouseButton pressed = std::exchange(m_pressed, Qt::NoButton);
        if (e->button() == Qt::LeftButton && m_bandStart) {
            ShowBand(QRect());
            m_bandStart.reset();
        }
        QTableView::mouseReleaseEvent(e);
        if (pressed != e->button()) return;
        const QPoint at = e->position().toPoint();
        if (e->button() == Qt::LeftButton) Activate(NM_CLICK, at);
        // The context menu follows a right click the parent did not take.
        if (e->button() == Qt::RightButton && !Activate(NM_RCLICK, at))
            if (WindowObject* w = FindWindow(m_handle)) SendContextMenu(*w, MAKELPARAM(at.x(), at.y()));
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTableView::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton) Activate(NM_DBLCLK, e->position().toPoint());
        if (e->button() == Qt::RightButton) Activate(NM_RDBLCLK, e->position().toPoint());
    }

    void startDrag(Qt::DropActions) override {
        const QModelIndex pressed = currentIndex();
        if (!pressed.isValid()) return;
        NMLISTVIEW drag{};
        drag.iItem = pressed.row();
        drag.iSubItem = pressed.column();
        drag.ptAction = Point(viewport()->mapFromGlobal(QCursor::pos()));
        NotifyParent(m_handle, drag.hdr, LVN_BEGINDRAG);
    }

    // Left and Right scroll the report instead of moving between cells.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        if (action == MoveLeft || action == MoveRight) {
            horizontalScrollBar()->triggerAction(action == MoveLeft ? QAbstractSlider::SliderSingleStepSub
                                                                    : QAbstractSlider::SliderSingleStepAdd);
            return currentIndex();
        }
        return QTableView::moveCursor(action, modifiers);
    }

    void keyPressEvent(QKeyEvent* e) override {
        if ((extendedStyle & LVS_EX_CHECKBOXES) && e->key() == Qt::Key_Space && currentIndex().isValid()) {
            ToggleCheck(currentIndex().row());
            return;
        }
        QTableView::keyPressEvent(e);
    }

    // With LVS_EX_INFOTIP the parent gives the tip of the item under the resting mouse.
    bool viewportEvent(QEvent* e) override {
        if (e->type() != QEvent::ToolTip || !(extendedStyle & LVS_EX_INFOTIP))
            return QTableView::viewportEvent(e);
        auto* help = static_cast<QHelpEvent*>(e);
        const int row = rowAt(help->pos().y());
        const QString tip = row >= 0 ? InfoTip(row) : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport(), RowRect(row));
        return true;
    }

    void focusInEvent(QFocusEvent* e) override {
        QTableView::focusInEvent(e);
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTableView::focusOutEvent(e);
        viewport()->update();
    }

    void changeEvent(QEvent* e) override {
        QTableView::changeEvent(e);
        if (e->type() == QEvent::FontChange) UpdateRowHeight();
    }

private:
    static POINT Point(QPoint p) { return {p.x(), p.y()}; }

    // The item's text goes in the question when its first cell cuts it.
    QString InfoTip(int row) {
        std::string buffer(INFOTIPSIZE, '\0');
        NMLVGETINFOTIP ask{};
        ask.pszText = buffer.data();
        ask.cchTextMax = INFOTIPSIZE;
        ask.iItem = row;
        if (const Row* stored = m_model->RowAt(row)) ask.lParam = stored->data;
        const std::string text = m_model->Text(row, 0);
        const int room = m_model->Columns() > 0 ? CellRect(row, 0).width() - 2 * kCellPadding : 0;
        if (QFontMetrics(font()).horizontalAdvance(ToQString(text)) > room)
            CopyText(text, static_cast<WPARAM>(INFOTIPSIZE), reinterpret_cast<LPARAM>(buffer.data()));
        else
            ask.dwFlags = LVGIT_UNFOLDED;
        NotifyParent(m_handle, ask.hdr, LVN_GETINFOTIP);
        if (!ask.pszText) return {};
        buffer.back() = '\0';
        return gdi::ToPlainTip(ask.pszText);
    }

    void DrawRow(QPainter& painter, HDC dc, HFONT controlFont, int row, bool itemDraw,
                 const QRegion& region) {
        const bool focused = hasFocus();
        const bool showSelection = focused || (GetWindowLong(m_handle, GWL_STYLE) & LVS_SHOWSELALWAYS);
        const Row* stored = m_model->RowAt(row);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdc = dc;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        draw.nmcd.lItemlParam = stored ? stored->data : 0;
        draw.nmcd.uItemState = (selectionModel()->isRowSelected(row, QModelIndex()) ? CDIS_SELECTED : 0) |
                               (focused && currentIndex().row() == row ? CDIS_FOCUS : 0);
        const QRect rowRect = RowRect(row);
        draw.nmcd.rc = {rowRect.left(), rowRect.top(), rowRect.right() + 1, rowRect.bottom() + 1};
        draw.clrText = CLR_DEFAULT;
        draw.clrTextBk = CLR_DEFAULT;
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (itemDraw) {
            draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
            itemAnswer = NotifyParent(m_handle, draw.nmcd.hdr, NM_CUSTOMDRAW);
            if (itemAnswer & CDRF_SKIPDEFAULT) return;
        }
        const int columns = m_model->Columns();
        for (int visual = 0; visual < columns; ++visual) {
            const int column = horizontalHeader()->logicalIndex(visual);
            if (column < 0 || isColumnHidden(column) || columnWidth(column) <= 0) continue;
            const QRect cell = CellRect(row, column);
            if (!region.intersects(cell)) {
                // The font the item stage chose goes to the first cell drawn or not.
                if (!(itemAnswer & CDRF_NOTIFYSUBITEMDRAW) && (itemAnswer & CDRF_NEWFONT))
                    SelectObject(dc, controlFont);
                continue;
            }
            NMLVCUSTOMDRAW cellDraw = draw;
            LRESULT answer = itemAnswer;
            if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                cellDraw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
                cellDraw.iSubItem = column;
                cellDraw.nmcd.rc = {cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
                answer = NotifyParent(m_handle, cellDraw.nmcd.hdr, NM_CUSTOMDRAW);
                if (!FindWindow(m_handle)) return;
                if (answer & CDRF_SKIPDEFAULT) continue;
            }
            QFont chosenFont;
            if (answer & CDRF_NEWFONT) chosenFont = gdi::ToQFont(SelectObject(dc, controlFont));
            const QFont& cellFont = (answer & CDRF_NEWFONT) ? chosenFont : font();
            const bool fullRow = extendedStyle & LVS_EX_FULLROWSELECT;
            const bool highlighted =
                (cellDraw.nmcd.uItemState & CDIS_SELECTED) && showSelection && (fullRow || column == 0);
            const bool checkBox = (extendedStyle & LVS_EX_CHECKBOXES) && column == 0 && stored;
            const QRect image = column == 0 ? ImageRect(row) : QRect();
            int indent = checkBox ? kCheckBoxSize + kCellPadding : 0;
            if (!image.isEmpty()) indent = image.right() + 1 - cell.left();
            DrawCell(painter, cell, m_model->Text(row, column), m_model->ColumnAt(column).format, cellFont,
                     highlighted, focused, cellDraw, indent);
            if (checkBox) DrawCheckBox(painter, CheckBoxRect(row), stored->stateImage == 2);
            if (!image.isEmpty())
                ImageList_Draw(smallImages, m_model->Image(row), dc, image.left(), image.top(),
                               ILD_TRANSPARENT);
        }
        if ((draw.nmcd.uItemState & CDIS_FOCUS)) {
            painter.save();
            QPen pen(gdi::ToQColor(textColour));
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            const QRect r =
                (extendedStyle & LVS_EX_FULLROWSELECT) || columns == 0 ? rowRect : CellRect(row, 0);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.restore();
        }
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
            draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            NotifyParent(m_handle, draw.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }

    void DrawCell(QPainter& painter, const QRect& cell, const std::string& text, int format,
                  const QFont& cellFont, bool highlighted, bool focused, const NMLVCUSTOMDRAW& draw,
                  int indent = 0) {
        // Nothing here draws outside the cell (drawText clips to its own rectangle), so no clip is
        // set; the mode, font and pen are set for each cell, and whatever draws next sets its own
        // (the device contexts set the painter's for each call), so none is saved and restored.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        COLORREF back = Resolve(draw.clrTextBk, Resolve(textBackground, background));
        COLORREF fore = Resolve(draw.clrText, textColour);
        if (highlighted) {
            back = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            fore = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        }
        painter.fillRect(cell, gdi::ToQColor(back));
        if (extendedStyle & LVS_EX_GRIDLINES) {
            // The right and bottom edges, filled: a line of the pen would cost a stroke each.
            painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), m_gridColour);
            painter.fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), m_gridColour);
        }
        painter.setFont(cellFont);
        painter.setPen(gdi::ToQColor(fore));
        const QRect area = cell.adjusted(kCellPadding + indent, 0, -kCellPadding, 0);
        const int justify = format & LVCFMT_JUSTIFYMASK;
        const Qt::Alignment align = justify == LVCFMT_RIGHT    ? Qt::AlignRight
                                    : justify == LVCFMT_CENTER ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
        if (!m_glyphs.Draw(painter, area, align, text)) {
            QString shown = ToQString(text);
            // Eliding lays the text out once more than drawing does: only a text that may not fit pays it.
            if (!SurelyFits(shown, cellFont, area.width()))
                shown = QFontMetrics(cellFont).elidedText(shown, Qt::ElideRight, area.width());
            painter.drawText(area, static_cast<int>(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
        }
    }

    // Whether the laid-out text is no wider than `width`: the advances of its characters one by one,
    // each with a pixel of room for what kerning may add, are no wider. Characters outside the
    // Latin and Cyrillic letters, digits and signs (controls, marks, anything shaped with its
    // neighbours) leave the answer to the layout.
    bool SurelyFits(const QString& text, const QFont& cellFont, int width) {
        constexpr qreal kKerningRoom = 1.0;
        if (cellFont.letterSpacing() != 0 || cellFont.wordSpacing() != 0 ||
            cellFont.capitalization() != QFont::MixedCase)
            return false;
        if (!m_advanceFont || !(*m_advanceFont == cellFont)) {
            m_advanceFont = cellFont;
            m_advances.fill(-1);
        }
        qreal total = 0;
        std::optional<QFontMetricsF> metrics;
        for (const QChar c : text) {
            const char16_t code = c.unicode();
            if (code < 0x20 || (code >= 0x7F && code < 0xA0) || code >= kAdvanceChars ||
                (code >= 0x300 && code < 0x370) || (code >= 0x483 && code < 0x48A))
                return false;
            qreal& advance = m_advances[code];
            if (advance < 0) {
                if (!metrics) metrics.emplace(cellFont);
                advance = metrics->horizontalAdvance(c);
            }
            total += advance + kKerningRoom;
            if (total > width) return false;
        }
        return true;
    }

    void DrawCheckBox(QPainter& painter, const QRect& box, bool checked) {
        painter.save();
        painter.setPen(gdi::ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
        painter.setBrush(gdi::ToQColor(GetSysColor(COLOR_WINDOW)));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        if (checked) {
            QPen tick(gdi::ToQColor(GetSysColor(COLOR_WINDOWTEXT)));
            tick.setWidth(2);
            painter.setPen(tick);
            const QPoint a(box.left() + 3, box.top() + box.height() / 2);
            const QPoint b(box.left() + 5, box.bottom() - 3);
            const QPoint c(box.right() - 3, box.top() + 3);
            painter.drawLine(a, b);
            painter.drawLine(b, c);
        }
        painter.restore();
    }

    // The band's frame as drag feedback over the rows, in place of the one shown before.
    void ShowBand(const QRect& band) {
        if (!m_band.isEmpty()) InvertOverlayFrame(m_handle, ToRect(m_band), false);
        m_band = band;
        if (!m_band.isEmpty()) InvertOverlayFrame(m_handle, ToRect(m_band), false);
    }

    void CacheHint(int first, int last) {
        if (first == m_hintFirst && last == m_hintLast) return;
        m_hintFirst = first;
        m_hintLast = last;
        NMLVCACHEHINT hint{};
        hint.iFrom = first;
        hint.iTo = last;
        NotifyParent(m_handle, hint.hdr, LVN_ODCACHEHINT);
    }

    LRESULT Activate(UINT code, QPoint p) {
        NMITEMACTIVATE click{};
        click.iItem = rowAt(p.y());
        click.iSubItem = columnAt(p.x());
        click.ptAction = Point(p);
        if (const Row* r = m_model->RowAt(click.iItem)) click.lParam = r->data;
        return NotifyParent(m_handle, click.hdr, code);
    }

    void StateChanged(int row, UINT oldState, UINT newState) {
        NMLISTVIEW change{};
        change.iItem = row;
        change.uChanged = LVIF_STATE;
        change.uOldState = oldState;
        change.uNewState = newState;
        if (const Row* r = m_model->RowAt(row)) change.lParam = r->data;
        NotifyParent(m_handle, change.hdr, LVN_ITEMCHANGED);
    }

    // One notification per row; an owner-data list says "every item" (-1) for a change of several.
    void SelectionChanged(const QItemSelection& rows, UINT oldState, UINT newState) {
        std::vector<int> changed;
        for (const QItemSelectionRange& range : rows)
            for (int row = range.top(); row <= range.bottom(); ++row)
                if (std::find(changed.begin(), changed.end(), row) == changed.end()) changed.push_back(row);
        if (m_model->OwnerData() && changed.size() > 1) {
            StateChanged(-1, oldState, newState);
            return;
        }
        std::sort(changed.begin(), changed.end());
        for (int row : changed) StateChanged(row, oldState, newState);
    }

    void ScrollBarAction(QScrollBar* bar, UINT message, int action) {
        if (scrolling) return;
        WORD request = SB_ENDSCROLL;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                request = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                request = SB_LINEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                request = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                request = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderToMinimum:
                request = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                request = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                request = SB_THUMBTRACK;
                break;
            default:
                return;
        }
        WindowObject* w = FindWindow(m_handle);
        if (!w) return;
        scrollReachedClass = false;
        reporting = true;
        Dispatch(*w, message, MAKEWPARAM(request, static_cast<WORD>(bar->sliderPosition())), 0);
        reporting = false;
        // An implementation in front of the class took the scroll: the bar stays where it was.
        if (FindWindow(m_handle) && !scrollReachedClass) bar->setSliderPosition(bar->value());
    }

    // An owner-data list asks its parent for the row the typed text names.
    void keyboardSearch(const QString& search) override {
        if (!m_model->OwnerData()) {
            QTableView::keyboardSearch(search);
            return;
        }
        if (search.isEmpty()) return;
        const bool goOn =
            m_searchTime.isValid() && m_searchTime.elapsed() < QApplication::keyboardInputInterval();
        m_searchTime.start();
        const int current = currentIndex().isValid() ? currentIndex().row() : -1;
        if (!goOn) m_search.clear();
        m_search += platform::gdi::FromQString(search);
        NMLVFINDITEM find{};
        find.iStart = goOn ? std::max(current, 0) : current + 1;
        find.lvfi.flags = LVFI_STRING | LVFI_PARTIAL | LVFI_WRAP;
        find.lvfi.psz = m_search.c_str();
        const auto row = static_cast<int>(NotifyParent(m_handle, find.hdr, LVN_ODFINDITEM));
        if (!m_model->Has(row)) return;
        const QModelIndex index = m_model->index(row, std::max(currentIndex().column(), 0));
        selectionModel()->setCurrentIndex(index,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }

    HWND m_handle;
    ListModel* m_model;
    bool m_syncing = false;
    bool m_syncingHeader = false;
    std::string m_search;
    QElapsedTimer m_searchTime;
    Qt::MouseButton m_pressed = Qt::NoButton;
    std::optional<QPoint> m_bandStart;
    QRect m_band;
    int m_hintFirst = -1;
    int m_hintLast = -1;
    // The advances of the characters below kAdvanceChars in m_advanceFont, -1 until measured.
    static constexpr char16_t kAdvanceChars = 0x500;
    std::optional<QFont> m_advanceFont;
    std::array<qreal, kAdvanceChars> m_advances{};
    GlyphText m_glyphs;
    QColor m_gridColour;  // of the paint under way
};

ListWidget* ListOf(WindowObject& w) { return dynamic_cast<ListWidget*>(w.widget.data()); }

QWidget* CreateListView(WindowObject& w, const CreateParams& p) {
    auto* list = new ListWidget(w.handle, p);
    w.client = list->viewport();
    return list;
}

// --- messages ------------------------------------------------------------------------------------

LRESULT CopyOut(const std::string& text, char* buffer, int size) {
    return CopyText(text, static_cast<WPARAM>(std::max(size, 0)), reinterpret_cast<LPARAM>(buffer));
}

bool IsSelected(ListWidget& l, int row) { return l.selectionModel()->isRowSelected(row, QModelIndex()); }

UINT ItemState(ListWidget& l, int row, UINT mask) {
    UINT state = 0;
    if (IsSelected(l, row)) state |= LVIS_SELECTED;
    if (l.currentIndex().isValid() && l.currentIndex().row() == row) state |= LVIS_FOCUSED;
    if (const Row* stored = l.Model().RowAt(row)) state |= INDEXTOSTATEIMAGEMASK(stored->stateImage);
    return state & mask;
}

void SetRowState(ListWidget& l, int row, UINT state, UINT mask) {
    ListModel& m = l.Model();
    QItemSelectionModel* selection = l.selectionModel();
    if (mask & LVIS_SELECTED) {
        const bool select = state & LVIS_SELECTED;
        if (row < 0) {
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
        const UINT image = (state & LVIS_STATEIMAGEMASK) >> 12;
        if (row >= 0)
            l.SetCheck(row, image);
        else
            for (int r = 0; r < m.Count(); ++r) l.SetCheck(r, image);
    }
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
    if (!item || (row >= 0 && !l.Model().Has(row))) return FALSE;
    SetRowState(l, row, item->state, item->stateMask);
    return TRUE;
}

LRESULT GetNextItem(ListWidget& l, int start, UINT flags) {
    ListModel& m = l.Model();
    if (flags & LVNI_FOCUSED) {
        const int row = l.currentIndex().isValid() ? l.currentIndex().row() : -1;
        const bool ok = row > start && (!(flags & LVNI_SELECTED) || IsSelected(l, row));
        return ok ? row : -1;
    }
    if (flags & LVNI_SELECTED) {
        int next = -1;
        for (const QModelIndex& i : l.selectionModel()->selectedRows())
            if (i.row() > start && (next < 0 || i.row() < next)) next = i.row();
        return next;
    }
    return start + 1 < m.Count() ? start + 1 : -1;
}

LRESULT InsertItem(ListWidget& l, const LVITEM* item) {
    ListModel& m = l.Model();
    if (!item || m.OwnerData()) return -1;
    Row row;
    row.texts.resize(static_cast<size_t>(std::max(m.Columns(), 1)));
    if ((item->mask & LVIF_TEXT) && item->pszText) row.texts[0] = item->pszText;
    if (item->mask & LVIF_PARAM) row.data = item->lParam;
    if (item->mask & LVIF_IMAGE) row.image = item->iImage;
    if (l.extendedStyle & LVS_EX_CHECKBOXES) row.stateImage = 1;
    const int at = m.InsertRow(item->iItem, std::move(row));
    if (item->mask & LVIF_STATE) SetRowState(l, at, item->state, item->stateMask);
    return at;
}

LRESULT DeleteItem(WindowObject& w, ListWidget& l, int row) {
    ListModel& m = l.Model();
    if (!m.Has(row)) return FALSE;
    NMLISTVIEW gone{};
    gone.iItem = row;
    if (const Row* r = m.RowAt(row)) gone.lParam = r->data;
    const HWND h = w.handle;
    NotifyParent(h, gone.hdr, LVN_DELETEITEM);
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
    all.iItem = -1;
    // A parent that answers TRUE wants no LVN_DELETEITEM for each item.
    if (!NotifyParent(h, all.hdr, LVN_DELETEALLITEMS) && !m.OwnerData())
        for (int row = 0; row < m.Count() && FindWindow(h); ++row) {
            NMLISTVIEW gone{};
            gone.iItem = row;
            gone.lParam = m.RowAt(row)->data;
            NotifyParent(h, gone.hdr, LVN_DELETEITEM);
        }
    if (!FindWindow(h)) return FALSE;
    m.RemoveAll();
    return TRUE;
}

LRESULT GetItem(ListWidget& l, LVITEM* item) {
    ListModel& m = l.Model();
    if (!item || !m.Has(item->iItem)) return FALSE;
    if (item->mask & LVIF_TEXT) CopyOut(m.Text(item->iItem, item->iSubItem), item->pszText, item->cchTextMax);
    const Row* r = m.RowAt(item->iItem);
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
    if (Row* r = m.RowAt(item->iItem)) {
        if (item->mask & LVIF_PARAM) r->data = item->lParam;
        if (item->mask & LVIF_IMAGE) r->image = item->iImage;
    }
    if (item->mask & LVIF_STATE) SetRowState(l, item->iItem, item->state, item->stateMask);
    l.viewport()->update(l.RowRect(item->iItem));
    return TRUE;
}

LRESULT InsertColumn(ListWidget& l, int at, const LVCOLUMN* column) {
    if (!column) return -1;
    ListModel& m = l.Model();
    Column c;
    if ((column->mask & LVCF_TEXT) && column->pszText) c.text = column->pszText;
    if (column->mask & LVCF_FMT) c.format = column->fmt;
    at = std::clamp(at, 0, m.Columns());
    m.InsertColumn(at, std::move(c));
    QHeaderView* header = l.horizontalHeader();
    header->setSectionHidden(at, false);
    header->resizeSection(at, (column->mask & LVCF_WIDTH) ? std::max(column->cx, 0) : 50);
    return at;
}

LRESULT DeleteColumn(ListWidget& l, int at) {
    ListModel& m = l.Model();
    if (at < 0 || at >= m.Columns()) return FALSE;
    m.RemoveColumn(at);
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
    if (column->mask & LVCF_ORDER)
        l.horizontalHeader()->moveSection(l.horizontalHeader()->visualIndex(at),
                                          std::clamp(column->iOrder, 0, m.Columns() - 1));
    m.HeaderChanged(at);
    l.viewport()->update();
    return TRUE;
}

LRESULT SetColumnWidth(ListWidget& l, int at, int width) {
    ListModel& m = l.Model();
    if (at < 0 || at >= m.Columns()) return FALSE;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        const QFontMetrics metrics(l.font());
        int widest = 0;
        if (!m.OwnerData())
            for (int row = 0; row < m.Count(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(ToQString(m.Text(row, at))));
        if (width == LVSCW_AUTOSIZE_USEHEADER)
            widest =
                std::max(widest, metrics.horizontalAdvance(ToQString(m.ColumnAt(at).text)) + kCellPadding);
        width = widest + 2 * kCellPadding;
    }
    l.horizontalHeader()->resizeSection(at, std::max(width, 0));
    return TRUE;
}

LRESULT HitTest(ListWidget& l, LVHITTESTINFO* info, bool subItem) {
    if (!info) return -1;
    const QPoint p(info->pt.x, info->pt.y);
    const QRect client = l.viewport()->rect();
    info->iItem = -1;
    info->iSubItem = -1;
    info->flags = 0;
    if (p.y() < 0) info->flags |= LVHT_ABOVE;
    if (p.y() >= client.height()) info->flags |= LVHT_BELOW;
    if (p.x() < 0) info->flags |= LVHT_TOLEFT;
    if (p.x() >= client.width()) info->flags |= LVHT_TORIGHT;
    if (info->flags) return -1;
    const int row = l.rowAt(p.y());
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
    const int code = rect->left;
    QRect r = l.RowRect(row);
    if (code == LVIR_LABEL || code == LVIR_ICON) r = l.CellRect(row, 0);
    if (code == LVIR_ICON)
        r = l.ImageRect(row).isEmpty() ? QRect(r.topLeft(), QSize(0, r.height())) : l.ImageRect(row);
    *rect = ToRect(r);
    return TRUE;
}

LRESULT GetSubItemRect(ListWidget& l, int row, RECT* rect) {
    if (!rect || !l.Model().Has(row)) return FALSE;
    const int column = rect->top;
    const int code = rect->left;
    if (column < 0 || column >= std::max(l.Model().Columns(), 1)) return FALSE;
    QRect r = column == 0 && code == LVIR_BOUNDS ? l.RowRect(row) : l.CellRect(row, column);
    if (code == LVIR_ICON) r.setWidth(0);
    *rect = ToRect(r);
    return TRUE;
}

LRESULT SetExtendedStyle(ListWidget& l, DWORD mask, DWORD bits) {
    const DWORD previous = l.extendedStyle;
    l.extendedStyle = mask ? (previous & ~mask) | (bits & mask) : bits;
    l.horizontalHeader()->setSectionsMovable(l.extendedStyle & LVS_EX_HEADERDRAGDROP);
    if ((l.extendedStyle & LVS_EX_CHECKBOXES) && !(previous & LVS_EX_CHECKBOXES))
        for (int row = 0; row < l.Model().Count(); ++row)
            if (Row* stored = l.Model().RowAt(row); stored && stored->stateImage == 0) stored->stateImage = 1;
    l.viewport()->update();
    return previous;
}

// A scroll asked for by message: the scroll bar moves, and does not report it again.
LRESULT Scroll(ListWidget& l, QScrollBar* bar, WPARAM request) {
    if (l.reporting) {
        // Reported by the bar itself: it applies its own action when this returns.
        l.scrollReachedClass = true;
        return 0;
    }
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
            bar->setValue(HIWORD(request));
            break;
        default:
            break;
    }
    l.scrolling = false;
    return 0;
}

LRESULT ScrollBy(ListWidget& l, int dx, int dy) {
    l.horizontalScrollBar()->setValue(l.horizontalScrollBar()->value() + dx);
    const int height = std::max(l.RowHeight(), 1);
    l.verticalScrollBar()->setValue(l.verticalScrollBar()->value() +
                                    (dy + (dy > 0 ? height - 1 : 0)) / height);
    return TRUE;
}

HWND Header(WindowObject& w, ListWidget& l) {
    if (!IsWindow(l.header)) {
        l.header = AttachWidget(l.horizontalHeader(), l.horizontalHeader()->viewport(), kHeaderClass,
                                w.handle, WS_CHILD | WS_VISIBLE);
        l.Header().window = l.header;
    }
    return l.header;
}

void UpdateRows(ListWidget& l, int first, int last) {
    if (first > last || !l.Model().Has(first)) return;
    last = std::min(last, l.Model().Count() - 1);
    l.viewport()->update(l.RowRect(first).united(l.RowRect(last)));
}

// As a report list view keeps its bars: the vertical one in rows, the horizontal one in pixels.
BOOL GetOwnScrollInfo(ListWidget& l, int bar, SCROLLINFO* info) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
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
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    LRESULT common = 0;
    if (CommonControlMessage(w, l, message, wParam, LVN_KEYDOWN, common)) return common;
    switch (message) {
        case WM_RBUTTONUP:
            // The list's own release tells the parent of the click first (NM_RCLICK).
            w.passToQt = true;
            return 0;
        case LVM_GETIMAGELIST:
            return wParam == LVSIL_SMALL ? reinterpret_cast<LRESULT>(l.smallImages) : 0;
        case LVM_SETIMAGELIST: {
            if (wParam != LVSIL_SMALL) return 0;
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
    int right = -header.offset();
    for (int visual = 0; visual < l.Model().Columns(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (header.isSectionHidden(column)) continue;
        const int left = header.sectionViewportPosition(column);
        right = left + header.sectionSize(column);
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
    if (hit.iItem < 0 && p.x >= right) hit.flags = HHT_TORIGHT;
    return hit;
}

LRESULT HeaderLayout(WindowObject& w, ListWidget& l, HDLAYOUT* layout) {
    if (!layout || !layout->prc || !layout->pwpos) return FALSE;
    RECT& r = *layout->prc;
    const int height = l.Header().isHidden() ? 0 : l.Header().DefaultHeight();
    *layout->pwpos = {w.handle, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOZORDER};
    r.top += height;
    return TRUE;
}

// The header of a report view: it answers for the list's columns.
LRESULT ListHeaderProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowObject* owner = FindWindow(w.parent);
    ListWidget* list = owner ? ListOf(*owner) : nullptr;
    if (!list) return DefaultWindowProc(w, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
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
            if (!out || wParam < static_cast<WPARAM>(columns)) return FALSE;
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

}  // namespace

void RegisterListViewClasses() {
    RegisterControlClass({WC_LISTVIEW, CreateListView, ListViewProc});
    // Made only by a list view, over its own header (AttachWidget).
    RegisterControlClass({kHeaderClass, nullptr, ListHeaderProc});
}

}  // namespace platform::ui
