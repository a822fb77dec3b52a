// The tree view class over a tree view of Qt that paints its items itself, as the Windows tree
// does: the caret item is the native selection, asked of the parent first (TVN_SELCHANGING) and
// reported after (TVN_SELCHANGED); items are drawn through NM_CUSTOMDRAW; a click right of an item's
// text, in its indent or below the items moves nothing, and dragging with the button down does not
// move the caret.
#include "platform/ui/controls/TreeView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <QTreeView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi/QtBridge.h"
#include "platform/ui/controls/ItemViews.h"
#include "platform/text/Text.h"
#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

using gdi::ToQString;

// Keeps the items as Node objects in a TreeModel and lets TreeWidget show them, while TreeViewProc
// translates each tree message into calls on the two. Caret changes pass through two steps:
// AskCaretChange before the move, then Qt's currentChanged signal, which ends in CaretChanged.
// Between them pendingAction carries the cause, set just before the move and cleared after it.
// byMessage is raised around expanding and collapsing by message so that Expanded stays silent.
// Notifications run the parent's code, which may delete items or the window, so several paths look
// up the handle again afterwards.
constexpr int kTextPadding = 2;  // pixels either side of an item's text inside its text rectangle
constexpr int kIndent = 19;

// One item, owned by the model's map; parent and kids are plain pointers into it. row must equal
// the node's place in parent->kids, since the model builds its indexes from it.
struct Node {
    HTREEITEM handle = nullptr;
    std::string text;
    LPARAM data = 0;
    UINT state = 0;  // the stored bits: bold, cut, drop highlight
    int image = 0;
    int selectedImage = 0;
    int children = 0;  // cChildren: 1 shows a button before any child exists
    Node* parent = nullptr;
    int row = 0;  // the place among its parent's children
    std::vector<Node*> kids;
};

// Every index carries its Node in the internal pointer and uses column 0. The root node stands for
// the invalid index: it holds the top items but is not in the map, so it is neither counted nor
// found by handle.
class TreeModel : public QAbstractItemModel {
public:
    TreeModel() { m_root.handle = TVI_ROOT; }

    // Null for TVI_ROOT as well as for an unknown handle, so callers that accept the root must
    // test for it themselves. A handle of a deleted item simply finds nothing.
    Node* Find(HTREEITEM h) {
        if (!h || h == TVI_ROOT) return nullptr;
        auto it = m_nodes.find(h);
        return it == m_nodes.end() ? nullptr : it->second.get();
    }
    Node& Root() { return m_root; }
    size_t Count() const { return m_nodes.size(); }

    Node* NodeOf(const QModelIndex& index) const {
        return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
    }
    // Needs an up-to-date row, so it must not be called between a change of kids and Renumber. The
    // root gives the invalid index, which is how Qt names the top level.
    QModelIndex IndexOf(const Node* node) const {
        return node && node != &m_root ? createIndex(node->row, 0, const_cast<Node*>(node)) : QModelIndex();
    }

    QModelIndex index(int row, int column, const QModelIndex& parent) const override {
        const Node* p = parent.isValid() ? NodeOf(parent) : &m_root;
        if (column != 0 || row < 0 || static_cast<size_t>(row) >= p->kids.size()) return {};
        return createIndex(row, 0, p->kids[static_cast<size_t>(row)]);
    }
    QModelIndex parent(const QModelIndex& index) const override {
        const Node* node = NodeOf(index);
        return node ? IndexOf(node->parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override {
        const Node* p = parent.isValid() ? NodeOf(parent) : &m_root;
        return static_cast<int>(p->kids.size());
    }
    int columnCount(const QModelIndex&) const override { return 1; }
    // A node that only claims children counts too, so a button can be offered before the parent
    // has inserted anything.
    bool hasChildren(const QModelIndex& parent) const override {
        const Node* p = parent.isValid() ? NodeOf(parent) : &m_root;
        return !p->kids.empty() || p->children > 0;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const Node* node = NodeOf(index);
        if (!node || role != Qt::DisplayRole) return {};
        return ToQString(node->text);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    // A null parent means the top level. Only the fields named in the mask are taken; the others
    // keep the defaults of Node.
    Node* Insert(Node* parent, HTREEITEM after, const TVITEM& item) {
        Node* p = parent ? parent : &m_root;
        auto node = std::make_unique<Node>();
        // Handles are numbers, not addresses: the first is 0x1010, the next 0x1020. They are not
        // given out again after a deletion, so an old handle cannot come to mean a new item.
        node->handle = reinterpret_cast<HTREEITEM>(m_next += 16);
        if ((item.mask & TVIF_TEXT) && item.pszText) node->text = item.pszText;
        if (item.mask & TVIF_PARAM) node->data = item.lParam;
        if (item.mask & TVIF_IMAGE) node->image = item.iImage;
        if (item.mask & TVIF_SELECTEDIMAGE) node->selectedImage = item.iSelectedImage;
        if (item.mask & TVIF_CHILDREN) node->children = item.cChildren;
        // Of the state bits only bold and cut are stored. Selected, expanded and drop highlight
        // are worked out in State when asked for.
        if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & (TVIS_BOLD | TVIS_CUT);
        node->parent = p;
        // The end is the default. It also serves a sibling that is unknown or belongs to another
        // parent.
        size_t at = p->kids.size();
        if (after == TVI_FIRST) {
            at = 0;
        } else if (after == TVI_SORT) {
            // Goes behind every leading sibling that is not greater, ignoring case: "b" among "A",
            // "B", "c" lands at place 2, after its equal. The siblings are taken to be in order
            // already; the search stops at the first greater one.
            const std::string key = platform::text::ToLowerCp1251(node->text);
            at = 0;
            while (at < p->kids.size() && platform::text::ToLowerCp1251(p->kids[at]->text) <= key) ++at;
        } else if (Node* sibling = Find(after); sibling && sibling->parent == p) {
            at = static_cast<size_t>(sibling->row) + 1;
        }
        Node* raw = node.get();
        // Qt must be told the place before the list changes, and endInsertRows may come only when
        // kids, rows and map agree again, as views read the model at that point.
        beginInsertRows(IndexOf(p), static_cast<int>(at), static_cast<int>(at));
        p->kids.insert(p->kids.begin() + static_cast<std::ptrdiff_t>(at), raw);
        // The siblings from the new place on have moved by one; the earlier ones keep their rows.
        Renumber(*p, at);
        m_nodes.emplace(raw->handle, std::move(node));
        endInsertRows();
        return raw;
    }

    // The node must not be the root, which has no parent. Views and the selection let go of the
    // rows in beginRemoveRows, while the node still exists.
    void Remove(Node& node) {
        Node& p = *node.parent;
        beginRemoveRows(IndexOf(&p), node.row, node.row);
        p.kids.erase(p.kids.begin() + node.row);
        // Must come before Forget, which destroys the node whose row is read here.
        Renumber(p, static_cast<size_t>(node.row));
        Forget(node);
        endRemoveRows();
    }

    void RemoveAll() {
        // A reset drops all indexes at once, so nothing needs renumbering and the nodes go
        // together with the map.
        beginResetModel();
        m_root.kids.clear();
        m_nodes.clear();
        endResetModel();
    }

    void Changed(Node& node) {
        const QModelIndex i = IndexOf(&node);
        emit dataChanged(i, i);
    }

    void SortChildren(Node& parent, bool recurse) {
        // One pair of signals encloses the whole sort, however deep it recurses. Indexes that Qt
        // keeps, such as the caret's, are moved in SortOne between them.
        emit layoutAboutToBeChanged();
        SortOne(parent, recurse);
        emit layoutChanged();
    }

private:
    static void Renumber(Node& parent, size_t from) {
        for (size_t i = from; i < parent.kids.size(); ++i) parent.kids[i]->row = static_cast<int>(i);
    }
    void Forget(Node& node) {
        // The children go first, because erasing the node destroys the list that leads to them.
        for (Node* kid : node.kids) Forget(*kid);
        m_nodes.erase(node.handle);
    }
    void SortOne(Node& parent, bool recurse) {
        // The indexes as they were before sorting, each with its old row and its node.
        std::vector<QModelIndex> before;
        for (Node* kid : parent.kids) before.push_back(IndexOf(kid));
        // Stable, so texts that differ only in case keep their order.
        std::stable_sort(parent.kids.begin(), parent.kids.end(), [](const Node* a, const Node* b) {
            return platform::text::ToLowerCp1251(a->text) < platform::text::ToLowerCp1251(b->text);
        });
        // The rows must be right before IndexOf builds the new indexes below. With "b" at 0 and
        // "a" at 1, the old index (0, b) is replaced by (1, b), so a caret on "b" stays on it.
        Renumber(parent, 0);
        for (size_t i = 0; i < before.size(); ++i)
            changePersistentIndex(before[i], IndexOf(static_cast<Node*>(before[i].internalPointer())));
        if (recurse)
            for (Node* kid : parent.kids) SortOne(*kid, true);
    }

    Node m_root;
    // Owns the nodes. They are allocated one by one, so the raw pointers in kids and in indexes
    // stay valid when the map grows.
    std::unordered_map<HTREEITEM, std::unique_ptr<Node>> m_nodes;
    std::uintptr_t m_next = 0x1000;
};

// CLR_NONE and CLR_DEFAULT both mean that no colour was set, and the system colour is looked up at
// each paint.
COLORREF Resolve(COLORREF colour, int fallback) {
    return colour == CLR_NONE || colour == CLR_DEFAULT ? GetSysColor(fallback) : colour;
}

// The view and the caret logic. It stores the tree window's handle rather than its object, so that
// code running after a notification can ask whether the window still exists.
class TreeWidget : public QTreeView {
public:
    TreeWidget(HWND handle, const CreateParams& p) : QTreeView(p.parentWidget), m_handle(handle) {
        setModel(&m_model);
        setHeaderHidden(true);
        header()->setStretchLastSection(true);
        // All rows share one height, which lets TVM_GETITEMHEIGHT answer for the tree from the
        // first item.
        setUniformRowHeights(true);
        setSelectionMode(SingleSelection);
        setSelectionBehavior(SelectRows);
        setEditTriggers(NoEditTriggers);
        setIndentation(kIndent);
        // Read once at creation. HasButton consults the result, so without TVS_LINESATROOT top
        // items have no button.
        setRootIsDecorated(p.style & TVS_LINESATROOT);
        setExpandsOnDoubleClick(true);
        setAutoScroll(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // Reports a caret change whatever caused it, a message, the mouse or a key; the cause
        // comes from pendingAction.
        QObject::connect(selectionModel(), &QItemSelectionModel::currentChanged,
                         [this](const QModelIndex& current, const QModelIndex& previous) {
                             CaretChanged(m_model.NodeOf(previous), m_model.NodeOf(current));
                         });
        QObject::connect(this, &QTreeView::expanded,
                         [this](const QModelIndex& i) { Expanded(i, TVE_EXPAND); });
        QObject::connect(this, &QTreeView::collapsed,
                         [this](const QModelIndex& i) { Expanded(i, TVE_COLLAPSE); });
    }

    TreeModel& Model() { return m_model; }
    COLORREF background = CLR_NONE;
    COLORREF textColour = CLR_NONE;
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    // Set while the tree changes for a message: expanding by message tells the parent nothing.
    bool byMessage = false;
    // What the next caret change comes from, for TVN_SELCHANGED.
    UINT pendingAction = TVC_UNKNOWN;
    // A handle rather than a node, so a deleted item leaves nothing dangling: the lookup for
    // TVGN_DROPHILITE then finds none.
    HTREEITEM dropHighlight = nullptr;

    Node* Caret() { return m_model.NodeOf(currentIndex()); }

    // False when the parent keeps the caret where it is.
    bool AskCaretChange(Node* to, UINT action) {
        Node* from = Caret();
        // Staying on the same item is no change, so the parent is not asked.
        if (from == to) return true;
        NMTREEVIEW change = Change(from, to, action);
        // Any answer other than 0 refuses the change.
        return NotifyParent(m_handle, change.hdr, TVN_SELCHANGING) == 0;
    }

    // Does not ask the parent; callers do that first. A null node clears both selection and caret.
    void SetCaret(Node* to, UINT action) {
        pendingAction = action;
        if (to)
            selectionModel()->setCurrentIndex(m_model.IndexOf(to), QItemSelectionModel::ClearAndSelect);
        else
            selectionModel()->clear();
        // CaretChanged normally clears this already, but it does not run when the caret stays put,
        // and the cause must not stick to a later change.
        pendingAction = TVC_UNKNOWN;
    }

    // A top item has depth 0 and its child depth 1; the root itself is not counted.
    int Depth(const Node* node) const {
        int depth = 0;
        for (const Node* p = node->parent; p && p->parent; p = p->parent) ++depth;
        return depth;
    }

    // The whole row, and the rectangle of the item's text in it.
    QRect RowRect(const Node* node) {
        // Qt's cell begins after the indent, so only its top and height are used. It is invalid
        // for an item inside a collapsed parent, and the callers then get an invalid rectangle.
        const QRect cell = visualRect(m_model.IndexOf(node));
        return cell.isValid() ? QRect(0, cell.top(), viewport()->width(), cell.height()) : QRect();
    }
    // The cell starts behind the indent, and the image, if there is one, takes its room before the
    // text.
    QRect TextRect(const Node* node) {
        const QRect cell = visualRect(m_model.IndexOf(node));
        if (!cell.isValid()) return {};
        const int left = cell.left() + ImageWidth();
        // With full row selection the text rectangle runs to the right edge, so the highlight and
        // the label's hit area fill the rest of the row.
        if (GetWindowLong(m_handle, GWL_STYLE) & TVS_FULLROWSELECT)
            return QRect(left, cell.top(), viewport()->width() - left, cell.height());
        const int width =
            QFontMetrics(FontOf(*node)).horizontalAdvance(ToQString(node->text)) + 2 * kTextPadding;
        return QRect(left, cell.top(), width, cell.height());
    }
    // The room an item's image takes left of its text, with a gap; 0 without a normal image list.
    int ImageWidth() const {
        int width = 0, height = 0;
        // Images 16 pixels wide take 18 with the gap.
        return images && ImageList_GetIconSize(images, &width, &height) ? width + kTextPadding : 0;
    }
    QFont FontOf(const Node& node) const {
        QFont f = font();
        if (node.state & TVIS_BOLD) f.setBold(true);
        return f;
    }
    // A child count promised by the parent is enough for a button. Top items need a decorated root
    // besides.
    bool HasButton(const Node* node) const {
        return (GetWindowLong(m_handle, GWL_STYLE) & TVS_HASBUTTONS) &&
               (!node->kids.empty() || node->children > 0) &&
               (node->parent->parent != nullptr || rootIsDecorated());
    }

    NMTREEVIEW Change(Node* from, Node* to, UINT action) {
        NMTREEVIEW change{};
        change.action = action;
        // Either side may be null, for no caret; its record then stays zero.
        Describe(from, change.itemOld);
        Describe(to, change.itemNew);
        return change;
    }
    void Describe(Node* node, TVITEM& item) {
        if (!node) return;
        item.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        // The text is not filled in; the parent finds the item by its handle or its lParam.
        item.hItem = node->handle;
        item.lParam = node->data;
        item.state = State(*node);
        item.stateMask = 0xFFFF;
    }
    // Adds what the view knows to the stored bits, so selection and expansion have one source and
    // cannot disagree with what is shown.
    UINT State(Node& node) {
        UINT state = node.state;
        if (Caret() == &node) state |= TVIS_SELECTED;
        if (dropHighlight == node.handle) state |= TVIS_DROPHILITED;
        if (isExpanded(m_model.IndexOf(&node))) state |= TVIS_EXPANDED;
        return state;
    }

protected:
    void paintEvent(QPaintEvent* e) override {
        WindowObject* w = FindWindow(m_handle);
        // The tree draws only when PaintThroughMessages returns true and the window still exists
        // after it.
        if (!w || !PaintThroughMessages(*w, *viewport(), e->rect()) || !FindWindow(m_handle)) return;
        // Carries out a layout Qt has put off, as indexAt and visualRect below rely on current
        // positions.
        executeDelayedItemsLayout();
        QPainter painter(viewport());
        painter.fillRect(e->rect(), gdi::ToQColor(Resolve(background, COLOR_WINDOW)));
        NMTVCUSTOMDRAW draw{};
        HFONT font = nullptr;
        const LRESULT answer = BeginCustomDraw(*w, painter, draw.nmcd, font);
        const HDC dc = draw.nmcd.hdc;
        if (!(answer & CDRF_SKIPDEFAULT))
            for (QModelIndex i = indexAt(QPoint(0, e->rect().top())); i.isValid() && FindWindow(m_handle);
                 i = indexBelow(i)) {
                if (visualRect(i).top() > e->rect().bottom()) break;
                // The parent is told of single items only if it asked for that in its answer to
                // the first stage.
                DrawItem(painter, dc, font, *m_model.NodeOf(i), (answer & CDRF_NOTIFYITEMDRAW) != 0);
            }
        EndCustomDraw(m_handle, draw.nmcd, answer);
    }

    void mousePressEvent(QMouseEvent* e) override {
        QTreeView::mousePressEvent(e);
        // WM_LBUTTONDOWN set the cause before this press. A press that did not move the caret
        // leaves it set, and a later change would be reported as made by the mouse.
        pendingAction = TVC_UNKNOWN;
    }

    void mouseDoubleClickEvent(QMouseEvent* e) override {
        QTreeView::mouseDoubleClickEvent(e);
        pendingAction = TVC_UNKNOWN;
    }

    // The keys move the caret only where the parent lets them.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
        // Qt only proposes a target here and moves to whatever is returned, so the parent can be
        // asked in between.
        const QModelIndex target = QTreeView::moveCursor(action, modifiers);
        Node* to = m_model.NodeOf(target);
        if (!to || to == Caret()) return target;
        // Returning the current index makes the key leave the caret in place.
        if (!AskCaretChange(to, TVC_BYKEYBOARD)) return currentIndex();
        // Read by CaretChanged once Qt makes the move; keyPressEvent clears it in case none
        // follows.
        pendingAction = TVC_BYKEYBOARD;
        return target;
    }

    void keyPressEvent(QKeyEvent* e) override {
        QTreeView::keyPressEvent(e);
        pendingAction = TVC_UNKNOWN;
    }

    void focusInEvent(QFocusEvent* e) override {
        QTreeView::focusInEvent(e);
        // DrawItem picks the selection's colours and the focus frame by focus, so both focus
        // events repaint the viewport.
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTreeView::focusOutEvent(e);
        viewport()->update();
    }

private:
    // Computes default colours, lets the parent change them, then draws button, image, background,
    // text and focus frame in that order.
    void DrawItem(QPainter& painter, HDC dc, HFONT controlFont, Node& node, bool itemDraw) {
        const QRect row = RowRect(&node);
        const QRect text = TextRect(&node);
        const bool caret = Caret() == &node;
        const bool focused = hasFocus();
        // Without the focus the caret is marked only under TVS_SHOWSELALWAYS; a drop highlight
        // shows in either case.
        const bool showSelection = focused || (GetWindowLong(m_handle, GWL_STYLE) & TVS_SHOWSELALWAYS);
        const bool selected = (caret && showSelection) || dropHighlight == node.handle;
        const COLORREF normalText = Resolve(textColour, COLOR_WINDOWTEXT);
        const COLORREF normalBack = Resolve(background, COLOR_WINDOW);
        NMTVCUSTOMDRAW draw{};
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.hdc = dc;
        // Qt's right and bottom are inclusive while a RECT's are exclusive, hence the added one.
        draw.nmcd.rc = {row.left(), row.top(), row.right() + 1, row.bottom() + 1};
        draw.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(node.handle);
        draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (caret && focused ? CDIS_FOCUS : 0);
        draw.nmcd.lItemlParam = node.data;
        // A selected item is drawn in highlight colours while the tree has the focus and in button
        // colours otherwise.
        draw.clrText = selected ? GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT) : normalText;
        draw.clrTextBk = selected ? GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE) : normalBack;
        draw.iLevel = Depth(&node);
        const COLORREF initialText = draw.clrText;
        const COLORREF initialBack = draw.clrTextBk;
        // The DC starts with the same colours as the record, so that a change in either can be
        // told from the default afterwards.
        SetTextColor(dc, initialText);
        SetBkColor(dc, initialBack);
        LRESULT answer = CDRF_DODEFAULT;
        if (itemDraw) {
            answer = NotifyParent(m_handle, draw.nmcd.hdr, NM_CUSTOMDRAW);
            // The parent may have drawn the item itself, or closed the window in its handler; both
            // end the drawing here.
            if ((answer & CDRF_SKIPDEFAULT) || !FindWindow(m_handle)) return;
        }
        COLORREF fore = draw.clrText;
        COLORREF back = draw.clrTextBk;
        // The parent can change a colour in the record or on the DC. The record wins: only if it
        // still holds the initial value is the DC's colour taken.
        if (fore == initialText) fore = GetTextColor(dc);
        if (back == initialBack) back = GetBkColor(dc);
        QFont itemFont = FontOf(node);
        // SelectObject returns the font the parent selected and puts the control's font back, so
        // the next item starts from the usual one.
        if (answer & CDRF_NEWFONT) itemFont = gdi::ToQFont(SelectObject(dc, controlFont));

        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Drawing by the parent may have left a clip or another mode on the painter; the restore
        // below gives back what was there.
        painter.setClipping(false);
        if (HasButton(&node)) {
            QStyleOption option;
            option.initFrom(this);
            // The button fills the indent step directly left of the image, or of the text when
            // there are no images.
            option.rect =
                QRect(text.left() - ImageWidth() - indentation(), row.top(), indentation(), row.height());
            option.state = QStyle::State_Children | QStyle::State_Item;
            if (isExpanded(m_model.IndexOf(&node))) option.state |= QStyle::State_Open;
            style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, this);
        }
        if (images) {
            // The caret item shows its selected image even when the tree has no focus; a drop
            // highlight alone does not switch the image.
            if (HICON icon = ImageList_GetIcon(images, caret ? node.selectedImage : node.image, ILD_NORMAL)) {
                const QImage image = gdi::IconImage(icon);
                // Centred in the row, so images higher or lower than the text fit alike.
                painter.drawImage(text.left() - ImageWidth(), row.top() + (row.height() - image.height()) / 2,
                                  image);
                // ImageList_GetIcon makes a new icon at each call, which the caller must destroy.
                DestroyIcon(icon);
            }
        }
        painter.fillRect(text, gdi::ToQColor(back));
        painter.setFont(itemFont);
        painter.setPen(gdi::ToQColor(fore));
        painter.drawText(text.adjusted(kTextPadding, 0, -kTextPadding, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(node.text));
        if (caret && focused) {
            QPen pen(gdi::ToQColor(fore));
            pen.setStyle(Qt::DotLine);
            painter.setPen(pen);
            // One pixel smaller, as the outline would otherwise fall outside the filled text
            // rectangle.
            painter.drawRect(text.adjusted(0, 0, -1, -1));
        }
        painter.restore();
        if (answer & CDRF_NOTIFYPOSTPAINT) {
            draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
            NotifyParent(m_handle, draw.nmcd.hdr, NM_CUSTOMDRAW);
        }
    }

    void CaretChanged(Node* from, Node* to) {
        NMTREEVIEW change = Change(from, to, pendingAction);
        // Cleared before the parent hears of the change, because its handler may move the caret
        // again and that move has its own cause.
        pendingAction = TVC_UNKNOWN;
        NotifyParent(m_handle, change.hdr, TVN_SELCHANGED);
    }

    void Expanded(const QModelIndex& index, UINT action) {
        Node* node = m_model.NodeOf(index);
        // Only what the user opens or closes is reported; message handlers raise byMessage around
        // their own calls.
        if (byMessage || !node) return;
        NMTREEVIEW change{};
        change.action = action;
        Describe(node, change.itemNew);
        NotifyParent(m_handle, change.hdr, TVN_ITEMEXPANDED);
    }

    HWND m_handle;
    TreeModel m_model;
};

// Null once the widget is gone; TreeViewProc then leaves every message to the default handling.
TreeWidget* TreeOf(WindowObject& w) { return dynamic_cast<TreeWidget*>(w.widget.data()); }

QWidget* CreateTreeView(WindowObject& w, const CreateParams& p) {
    auto* tree = new TreeWidget(w.handle, p);
    // The viewport is the client area, so item rectangles and hit tests use coordinates without
    // frame and scroll bars.
    w.client = tree->viewport();
    return tree;
}

// --- messages ------------------------------------------------------------------------------------

struct Hit {
    Node* node = nullptr;
    UINT flags = TVHT_NOWHERE;
};

// Takes viewport coordinates. Outside the client area the sides are combined and no item is looked
// for: (-5, -3) gives TVHT_ABOVE and TVHT_TOLEFT together.
Hit HitTest(TreeWidget& t, QPoint p) {
    const QRect client = t.viewport()->rect();
    Hit hit;
    UINT outside = 0;
    if (p.y() < 0) outside |= TVHT_ABOVE;
    if (p.y() >= client.height()) outside |= TVHT_BELOW;
    if (p.x() < 0) outside |= TVHT_TOLEFT;
    if (p.x() >= client.width()) outside |= TVHT_TORIGHT;
    if (outside) {
        hit.flags = outside;
        return hit;
    }
    const QModelIndex index = t.indexAt(QPoint(std::max(p.x(), 0), p.y()));
    Node* node = t.Model().NodeOf(index);
    // Below the last item: no node, and the flags stay TVHT_NOWHERE.
    if (!node) return hit;
    hit.node = node;
    const QRect text = t.TextRect(node);
    // Qt's right() is the last pixel inside, so the place right of the text begins one further on.
    if (p.x() >= text.right() + 1)
        hit.flags = TVHT_ONITEMRIGHT;
    else if (p.x() >= text.left())
        hit.flags = TVHT_ONITEMLABEL;
    else if (p.x() >= text.left() - t.indentation() && t.HasButton(node))
        hit.flags = TVHT_ONITEMBUTTON;
    else
        hit.flags = TVHT_ONITEMINDENT;
    return hit;
}

LRESULT InsertItem(TreeWidget& t, const TVINSERTSTRUCT* insert) {
    if (!insert) return 0;
    TreeModel& m = t.Model();
    Node* parent = m.Find(insert->hParent);
    // A parent handle that names no item fails the insertion; only 0 and TVI_ROOT mean the top
    // level.
    if (insert->hParent && insert->hParent != TVI_ROOT && !parent) return 0;
    Node* node = m.Insert(parent, insert->hInsertAfter, insert->item);
    if ((insert->item.mask & TVIF_STATE) && (insert->item.stateMask & insert->item.state & TVIS_EXPANDED)) {
        t.byMessage = true;
        // The parent asked for the expanded state itself, so it is not notified of it.
        t.expand(m.IndexOf(node));
        t.byMessage = false;
    }
    return reinterpret_cast<LRESULT>(node->handle);
}

// Each item going is told to the parent, the children before their parent.
void TellDeleted(HWND tree, TreeWidget& t, Node& node) {
    // Runs over a copy of the list, because the parent's handler may change the original.
    for (Node* kid : std::vector<Node*>(node.kids)) TellDeleted(tree, t, *kid);
    NMTREEVIEW gone{};
    t.Describe(&node, gone.itemOld);
    NotifyParent(tree, gone.hdr, TVN_DELETEITEM);
}

LRESULT DeleteItem(WindowObject& w, TreeWidget& t, HTREEITEM item) {
    TreeModel& m = t.Model();
    const HWND h = w.handle;
    // A null handle, like TVI_ROOT, empties the whole tree.
    if (!item || item == TVI_ROOT) {
        for (Node* top : std::vector<Node*>(m.Root().kids)) TellDeleted(h, t, *top);
        if (!FindWindow(h)) return FALSE;
        m.RemoveAll();
        return TRUE;
    }
    Node* node = m.Find(item);
    if (!node) return FALSE;
    TellDeleted(h, t, *node);
    // The parent's handler may have closed the tree or deleted this very item, so both are looked
    // up again before anything is removed.
    if (!FindWindow(h) || !(node = m.Find(item))) return FALSE;
    m.Remove(*node);
    return TRUE;
}

LRESULT Expand(TreeWidget& t, WPARAM code, HTREEITEM item) {
    Node* node = t.Model().Find(item);
    if (!node) return FALSE;
    const QModelIndex index = t.Model().IndexOf(node);
    const bool open = t.isExpanded(index);
    // The low two bits hold the action; further flags are ignored. An action of 0 changes nothing
    // and still answers TRUE.
    const WPARAM action = code & 0x3;
    // Toggling an open item falls to the collapse branch below.
    const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !open);
    t.byMessage = true;
    if (expand)
        t.expand(index);
    else if (action != 0)
        t.collapse(index);
    t.byMessage = false;
    return TRUE;
}

// Follows the last child down through expanded items to the last row of the tree, wherever the
// view is scrolled. Null for an empty tree.
Node* LastVisible(TreeWidget& t) {
    Node* last = nullptr;
    Node* level = &t.Model().Root();
    while (!level->kids.empty()) {
        last = level->kids.back();
        if (!t.isExpanded(t.Model().IndexOf(last))) break;
        level = last;
    }
    return last;
}

LRESULT GetNextItem(TreeWidget& t, WPARAM relation, HTREEITEM item) {
    TreeModel& m = t.Model();
    Node* node = m.Find(item);
    Node* result = nullptr;
    // One step among the children of the same parent, null at either end. The root's kids are
    // reached the same way, so top items need no special case.
    auto sibling = [](Node* n, int step) -> Node* {
        if (!n) return nullptr;
        const int at = n->row + step;
        return at >= 0 && static_cast<size_t>(at) < n->parent->kids.size()
                   ? n->parent->kids[static_cast<size_t>(at)]
                   : nullptr;
    };
    switch (relation) {
        case TVGN_ROOT:
            result = m.Root().kids.empty() ? nullptr : m.Root().kids.front();
            break;
        case TVGN_NEXT:
            result = sibling(node, 1);
            break;
        case TVGN_PREVIOUS:
            result = sibling(node, -1);
            break;
        case TVGN_PARENT:
            // A top item answers 0, not TVI_ROOT.
            result = node && node->parent != &m.Root() ? node->parent : nullptr;
            break;
        case TVGN_CHILD:
            // Without an item this gives the first top item; an unknown handle gives 0 and does
            // not fall back to the root.
            node = item && item != TVI_ROOT ? node : &m.Root();
            result = node && !node->kids.empty() ? node->kids.front() : nullptr;
            break;
        case TVGN_FIRSTVISIBLE:
            result = m.NodeOf(t.indexAt(QPoint(0, 0)));
            break;
        case TVGN_NEXTVISIBLE:
            result = node ? m.NodeOf(t.indexBelow(m.IndexOf(node))) : nullptr;
            break;
        case TVGN_PREVIOUSVISIBLE:
            result = node ? m.NodeOf(t.indexAbove(m.IndexOf(node))) : nullptr;
            break;
        case TVGN_CARET:
            result = t.Caret();
            break;
        case TVGN_DROPHILITE:
            // Looked up again because the highlighted item may have been deleted since.
            result = m.Find(t.dropHighlight);
            break;
        case TVGN_LASTVISIBLE:
            result = LastVisible(t);
            break;
        default:
            break;
    }
    return reinterpret_cast<LRESULT>(result ? result->handle : nullptr);
}

LRESULT SelectItem(TreeWidget& t, WPARAM relation, HTREEITEM item) {
    TreeModel& m = t.Model();
    Node* node = m.Find(item);
    // Item 0 passes and clears the caret or the highlight. TVI_ROOT is no item, so it is refused.
    if (item && !node) return FALSE;
    switch (relation) {
        case TVGN_CARET:
            // Already the caret: success without any notification.
            if (node == t.Caret()) return TRUE;
            if (!t.AskCaretChange(node, TVC_UNKNOWN)) return FALSE;
            if (node) {
                t.byMessage = true;
                // The item must be visible to be scrolled to, so its ancestors are opened,
                // silently as this comes from a message.
                for (Node* p = node->parent; p && p != &m.Root(); p = p->parent) t.expand(m.IndexOf(p));
                t.byMessage = false;
            }
            t.SetCaret(node, TVC_UNKNOWN);
            if (node) t.scrollTo(m.IndexOf(node));
            return TRUE;
        case TVGN_DROPHILITE:
            t.dropHighlight = node ? node->handle : nullptr;
            t.viewport()->update();
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (node) t.scrollTo(m.IndexOf(node), QAbstractItemView::PositionAtTop);
            return TRUE;
        default:
            return FALSE;
    }
}

LRESULT GetItem(TreeWidget& t, TVITEM* item) {
    Node* node = item ? t.Model().Find(item->hItem) : nullptr;
    if (!node) return FALSE;
    if (item->mask & TVIF_TEXT)
        CopyText(node->text, static_cast<WPARAM>(std::max(item->cchTextMax, 0)),
                 reinterpret_cast<LPARAM>(item->pszText));
    if (item->mask & TVIF_PARAM) item->lParam = node->data;
    // Only the bits the caller asked for in stateMask come back.
    if (item->mask & TVIF_STATE) item->state = t.State(*node) & item->stateMask;
    if (item->mask & TVIF_IMAGE) item->iImage = node->image;
    if (item->mask & TVIF_SELECTEDIMAGE) item->iSelectedImage = node->selectedImage;
    // Real children count first; without them the parent's own claim decides. The answer is 1 or
    // 0, not the number of children.
    if (item->mask & TVIF_CHILDREN) item->cChildren = node->kids.empty() ? (node->children > 0 ? 1 : 0) : 1;
    return TRUE;
}

LRESULT SetItem(TreeWidget& t, const TVITEM* item) {
    TreeModel& m = t.Model();
    Node* node = item ? m.Find(item->hItem) : nullptr;
    if (!node) return FALSE;
    if ((item->mask & TVIF_TEXT) && item->pszText) node->text = item->pszText;
    if (item->mask & TVIF_PARAM) node->data = item->lParam;
    if (item->mask & TVIF_IMAGE) node->image = item->iImage;
    if (item->mask & TVIF_SELECTEDIMAGE) node->selectedImage = item->iSelectedImage;
    if (item->mask & TVIF_CHILDREN) node->children = item->cChildren;
    if (item->mask & TVIF_STATE) {
        const UINT kept = TVIS_BOLD | TVIS_CUT;
        // Bits outside the mask keep their value: a bold item with stateMask and state both
        // TVIS_CUT ends up bold and cut.
        node->state = (node->state & ~(item->stateMask & kept)) | (item->state & item->stateMask & kept);
        // Expansion is not stored in the node but passed to the view, without a notification.
        if (item->stateMask & TVIS_EXPANDED)
            Expand(t, (item->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, node->handle);
    }
    m.Changed(*node);
    t.viewport()->update();
    return TRUE;
}

LRESULT GetItemRect(TreeWidget& t, bool textOnly, RECT* rect) {
    if (!rect) return FALSE;
    HTREEITEM item = nullptr;
    // The caller puts the item's handle into the rectangle's first bytes. It is copied out because
    // the same memory receives the answer below.
    std::memcpy(&item, rect, sizeof item);
    Node* node = t.Model().Find(item);
    if (!node) return FALSE;
    const QRect r = textOnly ? t.TextRect(node) : t.RowRect(node);
    // An item in a collapsed branch has no place on screen, which is reported as failure with the
    // rectangle untouched.
    if (!r.isValid()) return FALSE;
    *rect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

LRESULT TreeViewProc(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeWidget* tree = TreeOf(w);
    if (!tree) return DefaultWindowProc(w, message, wParam, lParam);
    TreeWidget& t = *tree;
    TreeModel& m = t.Model();
    const auto item = reinterpret_cast<HTREEITEM>(lParam);
    LRESULT common = 0;
    // Messages that the item views have in common are tried first; the switch sees only what that
    // function left.
    if (CommonControlMessage(w, t, message, wParam, TVN_KEYDOWN, common)) return common;
    switch (message) {
        case TVM_INSERTITEM:
            return InsertItem(t, reinterpret_cast<const TVINSERTSTRUCT*>(lParam));
        case TVM_DELETEITEM:
            return DeleteItem(w, t, item);
        case TVM_EXPAND:
            return Expand(t, wParam, item);
        case TVM_GETITEMRECT:
            return GetItemRect(t, wParam != 0, reinterpret_cast<RECT*>(lParam));
        case TVM_GETCOUNT:
            return static_cast<LRESULT>(m.Count());
        case TVM_GETINDENT:
            return t.indentation();
        case TVM_GETNEXTITEM:
            return GetNextItem(t, wParam, item);
        case TVM_SELECTITEM:
            return SelectItem(t, wParam, item);
        case TVM_GETITEM:
            return GetItem(t, reinterpret_cast<TVITEM*>(lParam));
        case TVM_SETITEM:
            return SetItem(t, reinterpret_cast<const TVITEM*>(lParam));
        case TVM_GETITEMSTATE: {
            Node* node = m.Find(reinterpret_cast<HTREEITEM>(wParam));
            return node ? t.State(*node) & static_cast<UINT>(lParam) : 0;
        }
        case TVM_HITTEST: {
            auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
            if (!info) return 0;
            const Hit hit = HitTest(t, QPoint(info->pt.x, info->pt.y));
            info->flags = hit.flags;
            info->hItem = hit.node ? hit.node->handle : nullptr;
            return reinterpret_cast<LRESULT>(info->hItem);
        }
        case TVM_ENSUREVISIBLE: {
            Node* node = m.Find(item);
            if (!node) return FALSE;
            t.byMessage = true;
            for (Node* p = node->parent; p && p != &m.Root(); p = p->parent) t.expand(m.IndexOf(p));
            t.byMessage = false;
            t.scrollTo(m.IndexOf(node));
            return TRUE;
        }
        case TVM_SORTCHILDREN: {
            Node* node = item && item != TVI_ROOT ? m.Find(item) : &m.Root();
            if (!node) return FALSE;
            // Sorts below one item, or the top level for 0 and TVI_ROOT; a nonzero wParam includes
            // all deeper levels.
            m.SortChildren(*node, wParam != 0);
            return TRUE;
        }
        case TVM_GETITEMHEIGHT:
            // An empty tree has no row to measure, so the font's height plus 2 stands in.
            return m.Root().kids.empty() ? QFontMetrics(t.font()).height() + 2
                                         : t.visualRect(m.IndexOf(m.Root().kids.front())).height();
        case TVM_GETVISIBLECOUNT: {
            const LRESULT height = TreeViewProc(w, TVM_GETITEMHEIGHT, 0, 0);
            // Whole rows only: 200 pixels at a height of 18 give 11. The test keeps a height of 0
            // out of the division.
            return height > 0 ? t.viewport()->height() / height : 0;
        }
        case TVM_SETBKCOLOR:
            // update() only schedules the repaint, so it may come before the new colour is stored.
            // The answer is the colour as it was set, which may be CLR_NONE.
            t.viewport()->update();
            return std::exchange(t.background, static_cast<COLORREF>(lParam));
        case TVM_SETTEXTCOLOR:
            t.viewport()->update();
            return std::exchange(t.textColour, static_cast<COLORREF>(lParam));
        case TVM_GETBKCOLOR:
            return t.background;
        case TVM_SETIMAGELIST: {
            HIMAGELIST& slot = wParam == TVSIL_STATE ? t.stateImages : t.images;
            // The list belongs to the caller; the previous one is handed back rather than
            // destroyed.
            const HIMAGELIST previous = std::exchange(slot, reinterpret_cast<HIMAGELIST>(lParam));
            t.viewport()->update();
            return reinterpret_cast<LRESULT>(previous);
        }
        case TVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? t.stateImages : t.images);
        case TVM_GETTEXTCOLOR:
            return t.textColour;
        case WM_LBUTTONDOWN: {
            const Hit hit = HitTest(t, QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
            if (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON)) {
                // Only a click on the label asks the parent. A click on the button opens or closes
                // the item without moving the caret, so there is nothing to ask.
                if ((hit.flags & TVHT_ONITEMLABEL) && !t.AskCaretChange(hit.node, TVC_BYMOUSE)) {
                    t.setFocus(Qt::MouseFocusReason);
                    return 0;
                }
                // From here the default handling makes the actual move, and CaretChanged reports
                // it with this cause.
                t.pendingAction = TVC_BYMOUSE;
                break;
            }
            // Nothing there to select: the tree only takes the focus.
            t.setFocus(Qt::MouseFocusReason);
            return 0;
        }
        case WM_MOUSEMOVE:
            // Dropped before Qt sees it, because its view would let the selection follow a pressed
            // button.
            if (wParam & MK_LBUTTON) return 0;
            break;
        case WM_LBUTTONUP: {
            NMHDR header{};
            NotifyParent(w.handle, header, NM_CLICK);
            break;
        }
        case WM_LBUTTONDBLCLK: {
            NMHDR header{};
            // A nonzero answer means the parent dealt with the double click, and the item is not
            // expanded or collapsed.
            if (NotifyParent(w.handle, header, NM_DBLCLK)) return 0;
            t.pendingAction = TVC_BYMOUSE;
            break;
        }
        case WM_RBUTTONDOWN:
            // A right press leaves the caret alone, so the parent finds the clicked item with
            // TVM_HITTEST.
            t.setFocus(Qt::MouseFocusReason);
            return 0;
        case WM_RBUTTONUP: {
            NMHDR header{};
            // Copied because the window object may be gone after the notification. The context
            // menu follows only if the parent answered 0 and the window still exists.
            const HWND handle = w.handle;
            if (!NotifyParent(handle, header, NM_RCLICK))
                if (WindowObject* still = FindWindow(handle)) SendContextMenu(*still, lParam);
            return 0;
        }
        default:
            break;
    }
    return DefaultWindowProc(w, message, wParam, lParam);
}

}  // namespace

// Has to run before the first tree window of this class is created.
void RegisterTreeViewClass() { RegisterControlClass({WC_TREEVIEW, CreateTreeView, TreeViewProc}); }

}  // namespace platform::ui
