/*
 * Checks a tree view by messages and by simulated mouse and keyboard input: item order and
 * relations, hit tests, the caret, custom drawing and image lists. Each test puts a tree into its
 * own host, which counts the notices it gets and passes them to a handler the test may install.
 * The handler's result goes back to the tree, so it can refuse a caret move or ask for item
 * drawing. Points for clicks and pixels are taken from the items' text rectangles, not fixed, so
 * they follow the layout.
 */
#include "platform/ui/controls/TreeView.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cstring>
#include <string>
#include <vector>

#include "Host.h"

namespace {

using testing_support::ClientOf;
using testing_support::Host;

// The default styles give root items the room for a button left of their text, which the hit tests
// rely on.
HWND MakeTree(Host& host, DWORD style = TVS_HASBUTTONS | TVS_LINESATROOT) {
    return CreateWindowEx(0, WC_TREEVIEW, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 250, 200, host.m_hWnd,
                          reinterpret_cast<HMENU>(700), nullptr, nullptr);
}

// The data value comes back as lParam in notices, so a test can tell items apart by number.
HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST, LPARAM data = 0) {
    TVINSERTSTRUCT insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
}

// The item may be left out for relations that start from the tree itself, such as TVGN_ROOT and
// TVGN_CARET.
HTREEITEM Next(HWND tree, WPARAM relation, HTREEITEM item = nullptr) {
    return reinterpret_cast<HTREEITEM>(
        SendMessage(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

std::string Text(HWND tree, HTREEITEM item) {
    char buffer[64] = {};
    TVITEM get{};
    get.mask = TVIF_TEXT;
    get.hItem = item;
    get.pszText = buffer;
    get.cchTextMax = sizeof buffer;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&get));
    return buffer;
}

RECT TextRect(HWND tree, HTREEITEM item) {
    RECT r{};
    // TVM_GETITEMRECT takes its input and gives its output in the same RECT: the handle goes into
    // the first bytes and is overwritten by the rectangle. Copying bytes avoids writing a handle
    // through a RECT pointer. TRUE asks for the text alone, not the whole row.
    std::memcpy(&r, &item, sizeof item);
    SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST(TreeView, ItemsKeepTheirOrderRelationsAndVisibility) {
    Host host;
    const HWND tree = MakeTree(host);
    const HTREEITEM b = Insert(tree, TVI_ROOT, "b");
    const HTREEITEM a = Insert(tree, TVI_ROOT, "a", TVI_FIRST);
    // A null parent means the root, like TVI_ROOT. The root order becomes a, b, C; comparing by
    // character code would have put the capital first.
    const HTREEITEM c = Insert(tree, nullptr, "C", TVI_SORT);
    const HTREEITEM a2 = Insert(tree, a, "a2");
    // Inserted after a2 but sorted in front of it, so the order of insertion can't pass for
    // sorting.
    const HTREEITEM a1 = Insert(tree, a, "a1", TVI_SORT);
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(Next(tree, TVGN_ROOT), a);
    EXPECT_EQ(Next(tree, TVGN_NEXT, a), b);
    EXPECT_EQ(Next(tree, TVGN_NEXT, b), c) << "sorted without regard to case";
    EXPECT_EQ(Next(tree, TVGN_PREVIOUS, b), a);
    EXPECT_EQ(Next(tree, TVGN_CHILD, a), a1);
    EXPECT_EQ(Next(tree, TVGN_NEXT, a1), a2);
    EXPECT_EQ(Next(tree, TVGN_PARENT, a2), a);
    EXPECT_EQ(Next(tree, TVGN_PARENT, a), nullptr);
    EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, a), b) << "the children of a collapsed item are not visible";
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, a), a1);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(host.Count(TVN_ITEMEXPANDED), 0u) << "expanding by message tells nothing";
    EXPECT_EQ(Text(tree, a1), "a1");

    std::vector<std::string> deleted;
    // The text is read while the notice is handled, which works only because the item still exists
    // at that moment. Children are reported before their parent, hence a1, a2, a.
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code == TVN_DELETEITEM)
            deleted.push_back(Text(tree, reinterpret_cast<NMTREEVIEW&>(h).itemOld.hItem));
        return 0;
    };
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a));
    EXPECT_EQ(deleted, (std::vector<std::string>{"a1", "a2", "a"}));
    // Five items less a and its two children leave 2.
    EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(Next(tree, TVGN_ROOT), b);
    EXPECT_EQ(Next(tree, TVGN_CHILD, a), nullptr) << "a deleted handle names nothing";
}

TEST(TreeView, HitTestsTellTheButtonTheTextAndTheRoomRightOfIt) {
    Host host;
    const HWND tree = MakeTree(host);
    const HTREEITEM a = Insert(tree, TVI_ROOT, "a parent");
    Insert(tree, a, "child");
    const HTREEITEM b = Insert(tree, TVI_ROOT, "b");
    const RECT text = TextRect(tree, a);
    const RECT last = TextRect(tree, b);
    // The points 8 pixels left of the text differ only in the item: a has a child and shows a
    // button there, b has none, so the same spot counts as indent. The last two points miss all
    // rows, one 30 pixels below the last item and one above the client area.
    const struct {
        POINT point;
        HTREEITEM item;
        UINT flags;
    } cases[] = {
        {{text.left + 3, text.top + 3}, a, TVHT_ONITEMLABEL},
        {{text.right + 20, text.top + 3}, a, TVHT_ONITEMRIGHT},
        {{text.left - 8, text.top + 3}, a, TVHT_ONITEMBUTTON},
        {{last.left - 8, last.top + 3}, b, TVHT_ONITEMINDENT},
        {{text.left + 3, last.bottom + 30}, nullptr, TVHT_NOWHERE},
        {{text.left + 3, -4}, nullptr, TVHT_ABOVE},
    };
    for (const auto& c : cases) {
        TVHITTESTINFO hit{c.point, 0, nullptr};
        EXPECT_EQ(
            reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))),
            c.item)
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(hit.flags, c.flags) << c.point.x << "," << c.point.y;
    }
    // Unlike expanding by message, a click on the button notifies the parent.
    QTest::mouseClick(ClientOf(tree), Qt::LeftButton, {}, QPoint(text.left - 8, text.top + 3));
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_EQ(host.Count(TVN_ITEMEXPANDED), 1u);
}

TEST(TreeView, TheCaretMovesByMouseKeysAndMessageUnlessTheParentVetoes) {
    Host host;
    bool veto = false;
    // Holds copies, because a notice's structure is only good while the message is being handled.
    std::vector<NMTREEVIEW> changed;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code == TVN_SELCHANGED) changed.push_back(reinterpret_cast<NMTREEVIEW&>(h));
        // A nonzero answer to TVN_SELCHANGING refuses the move. The flag is captured by reference,
        // so the test can switch it between actions.
        return h.code == TVN_SELCHANGING && veto;
    };
    const HWND tree = MakeTree(host);
    const HTREEITEM a = Insert(tree, TVI_ROOT, "a", TVI_LAST, 10);
    const HTREEITEM b = Insert(tree, TVI_ROOT, "b", TVI_LAST, 20);
    const HTREEITEM c = Insert(tree, TVI_ROOT, "c", TVI_LAST, 30);
    QWidget* client = ClientOf(tree);
    const RECT textB = TextRect(tree, b);
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(textB.left + 2, textB.top + 3));
    EXPECT_EQ(Next(tree, TVGN_CARET), b);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].action, TVC_BYMOUSE);
    // 20 is the data given to b, so the notice names the item that was clicked.
    EXPECT_EQ(changed[0].itemNew.lParam, 20);

    // The row is a's, so a click that selected whole rows would have moved the caret there.
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(textB.right + 30, TextRect(tree, a).top + 3));
    EXPECT_EQ(Next(tree, TVGN_CARET), b) << "a click right of the text moves nothing";

    QTest::keyClick(client, Qt::Key_Down);
    EXPECT_EQ(Next(tree, TVGN_CARET), c);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[1].action, TVC_BYKEYBOARD);
    EXPECT_EQ(changed[1].itemOld.hItem, b);

    veto = true;
    QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(textB.left + 2, TextRect(tree, a).top + 3));
    QTest::keyClick(client, Qt::Key_Up);
    EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(Next(tree, TVGN_CARET), c);
    EXPECT_EQ(changed.size(), 2u);
    // Two moves went through and three were refused, by mouse, key and message. Each asked first,
    // so at least 2 + 3 = 5 requests were made.
    EXPECT_GE(host.Count(TVN_SELCHANGING), 5u);

    veto = false;
    EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
    EXPECT_EQ(Next(tree, TVGN_CARET), a);
    EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_SELECTED), TVIS_SELECTED);
    // A move by message is reported as well, with neither mouse nor keyboard as its cause.
    EXPECT_EQ(changed.back().action, TVC_UNKNOWN);
}

TEST(TreeView, CustomDrawGivesAnItemItsColours) {
    Host host;
    // Captured by reference and filled in after the handler is installed. Until then it is null
    // and matches no item.
    HTREEITEM marked = nullptr;
    host.onNotify = [&](NMHDR& h) -> LRESULT {
        if (h.code != NM_CUSTOMDRAW) return 0;
        auto& draw = reinterpret_cast<NMTVCUSTOMDRAW&>(h);
        // Item notices come only if the paint cycle's first notice is answered this way; without
        // it the branch below would not be reached.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
            draw.nmcd.dwItemSpec == reinterpret_cast<DWORD_PTR>(marked)) {
            SetBkColor(draw.nmcd.hdc, RGB(0, 0, 200));
            // Tells the control that the device context was changed, so it draws the item with the
            // new background colour.
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    };
    const HWND tree = MakeTree(host);
    Insert(tree, TVI_ROOT, "plain item");
    marked = Insert(tree, TVI_ROOT, "marked item");
    // Grabbing renders the widget, so the handler has to be in place and marked has to be set
    // before this line.
    const QImage image = ClientOf(tree)->grab().toImage();
    const RECT r = TextRect(tree, marked);
    // One pixel inside the corner of the text rectangle shows background and not a letter. Three
    // pixels above it lies the plain item's row, which has to stay white.
    EXPECT_EQ(image.pixelColor(r.left + 1, r.top + 1), QColor(0, 0, 200));
    EXPECT_EQ(image.pixelColor(r.left + 1, r.top - 3), QColor(255, 255, 255));
}

}  // namespace

namespace {

// A normal image list puts each item's image left of its text; a state list alone draws none.
TEST(TreeView, ANormalImageListMakesRoomForTheImageLeftOfTheText) {
    Host host;
    const HWND tree = MakeTree(host);
    const HTREEITEM item = Insert(tree, TVI_ROOT, "item");
    const RECT before = TextRect(tree, item);
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
    // Returns the list set before, and 0 means there was none. The same images serve as state list
    // and as normal list, so a shift of the text can only come from the kind of list.
    EXPECT_EQ(SendMessage(tree, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(images)), 0);
    EXPECT_EQ(TextRect(tree, item).left, before.left);
    EXPECT_EQ(SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images)), 0);
    EXPECT_EQ(SendMessage(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(images));
    // The text moves right by at least the image width of 16; the exact gap is left open.
    EXPECT_GE(TextRect(tree, item).left, before.left + 16);
    // Setting null takes the normal list away and hands the old one back. The test made the list
    // and destroys it itself below.
    EXPECT_EQ(SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(images));
    EXPECT_EQ(TextRect(tree, item).left, before.left);
    ImageList_Destroy(images);
}

}  // namespace
