#pragma once
// The list view's widgets over a table view of Qt: the header of the report view and the list, which
// paints its rows itself (cells through NM_CUSTOMDRAW and the parent's colours) and takes the mouse
// and the keys as a report list view does.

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
#include "platform/ui/controls/ListViewModel.h"

namespace platform::ui::listview {

inline COLORREF Resolve(COLORREF colour, COLORREF fallback) {
    return colour == CLR_DEFAULT || colour == CLR_NONE ? fallback : colour;
}

inline RECT ToRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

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
// The header's window, made on the first asking (in ListView.cpp, with the header's messages).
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
            change.hdr = {listview::Header(*w, *this), 0, code};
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
        // Rows just added reach the bar's range only with the layout Qt defers to the event loop.
        executeDelayedItemsLayout();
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

}  // namespace platform::ui::listview
