/*
 * Drives a multiple-selection tree with simulated mouse and key input and compares the items it
 * reports as selected with the expected set. The fixture builds six items, opens the one branch,
 * and lets the host window hear the tree's notifications, where it notes a dragged item and can
 * refuse a change. Clicks are aimed through an item's text rectangle, so they follow the layout.
 * The selection is the control's own and separate from the caret and the native selected state.
 */
#include "terminal/controls/ui/MultiSelectTreeCtrl.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <cstring>
#include <vector>

#include "platform/ui/controls/Host.h"

namespace {

using testing_support::ClientOf;
using testing_support::Host;

class MultiSelectTree : public testing::Test {
protected:
    void SetUp() override {
        host.reflect = true;
        // A nonzero result refuses the change, and that happens only for kSelChanging while veto
        // is set. The handler is in place before the tree exists, so it hears the tree from its
        // creation on.
        host.onNotify = [this](NMHDR& h) -> LRESULT {
            if (h.code == TVN_BEGINDRAG) dragged = reinterpret_cast<NMTREEVIEW&>(h).itemNew.hItem;
            return h.code == CMultiSelectTreeCtrl::kSelChanging && veto;
        };
        ASSERT_TRUE(tree.Create(host.m_hWnd, RECT{0, 0, 250, 250},
                                WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                0, 700));
        // Items are inserted in the order they are shown, so the expected lists read from top to
        // bottom.
        a = Insert(TVI_ROOT, "alpha");
        a1 = Insert(a, "alpha one");
        a2 = Insert(a, "alpha two");
        b = Insert(TVI_ROOT, "beta");
        c = Insert(TVI_ROOT, "gamma");
        d = Insert(TVI_ROOT, "delta");
        // The children of a closed branch have no rectangle on screen, so a1 and a2 could not be
        // clicked without this.
        SendMessage(tree.m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
        client = ClientOf(tree.m_hWnd);
    }

    HTREEITEM Insert(HTREEITEM parent, const char* text) {
        TVINSERTSTRUCT insert{};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT;
        insert.item.pszText = const_cast<char*>(text);
        return reinterpret_cast<HTREEITEM>(
            SendMessage(tree.m_hWnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    RECT Text(HTREEITEM item) const {
        RECT r{};
        // TVM_GETITEMRECT takes the item's handle from the start of the RECT that it then
        // overwrites. TRUE asks for the text's rectangle instead of the whole row.
        std::memcpy(&r, &item, sizeof item);
        SendMessage(tree.m_hWnd, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    QPoint On(HTREEITEM item) const {
        const RECT r = Text(item);
        // Just inside the left edge of the text at mid-height, clear of the expand button to its
        // left.
        return QPoint(r.left + 3, (r.top + r.bottom) / 2);
    }
    void Click(HTREEITEM item, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(client, Qt::LeftButton, keys, On(item));
    }
    std::vector<HTREEITEM> Selected() const {
        std::vector<HTREEITEM> items;
        for (HTREEITEM i = tree.GetFirstSelectedItem(); i; i = tree.GetNextSelectedItem(i))
            items.push_back(i);
        return items;
    }
    using Items = std::vector<HTREEITEM>;

    Host host{300, 300};
    CMultiSelectTreeCtrl tree;
    HTREEITEM a, a1, a2, b, c, d;
    QWidget* client = nullptr;
    bool veto = false;
    HTREEITEM dragged = nullptr;
};

TEST_F(MultiSelectTree, ClicksCtrlClicksAndSpaceMakeTheSelection) {
    Click(b);
    EXPECT_EQ(Selected(), Items{b});
    Click(d, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (Items{b, d}));
    Click(b, Qt::ControlModifier);
    EXPECT_EQ(Selected(), Items{d});
    EXPECT_EQ(reinterpret_cast<HTREEITEM>(SendMessage(tree.m_hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0)), b);
    EXPECT_EQ(tree.GetItemState(b, TVIS_SELECTED), 0u) << "the caret item is not selected for the control";
    // Space toggles the caret item b, which the second Ctrl+click left unselected: {d} becomes {b,
    // d}, and the next press brings back {d}.
    QTest::keyClick(client, Qt::Key_Space);
    EXPECT_EQ(Selected(), (Items{b, d}));
    QTest::keyClick(client, Qt::Key_Space);
    EXPECT_EQ(Selected(), Items{d});
    QTest::keyClick(client, Qt::Key_Down);
    EXPECT_EQ(Selected(), Items{c}) << "an arrow without Shift selects the new caret item alone";
    EXPECT_EQ(tree.GetSelectedCount(), 1);
}

TEST_F(MultiSelectTree, ShiftSelectsFromTheAnchorThroughExpandedBranchesAndKeepsTheRest) {
    Click(a);
    // Pressing Shift by itself sets the anchor at the caret item a. The Ctrl+click on d leaves
    // that anchor alone, so the Shift+click on c takes a to c with both children, and d stays from
    // before.
    QTest::keyPress(client, Qt::Key_Shift);
    QTest::keyRelease(client, Qt::Key_Shift);
    EXPECT_EQ(tree.GetAnchorItem(), a);
    Click(d, Qt::ControlModifier);
    Click(c, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (Items{a, a1, a2, b, c, d}));

    Click(b);
    QTest::keyPress(client, Qt::Key_Shift);
    // Shift stays down: the arrows come without a new press of Shift (which would move the anchor).
    for (int i = 0; i < 2; ++i) {
        QTest::simulateEvent(client, true, Qt::Key_Down, Qt::ShiftModifier, QString(), false);
        QTest::simulateEvent(client, false, Qt::Key_Down, Qt::ShiftModifier, QString(), false);
    }
    QTest::keyRelease(client, Qt::Key_Shift);
    EXPECT_EQ(Selected(), (Items{b, c, d})) << "Shift and arrows select from the anchor to the caret";
}

TEST_F(MultiSelectTree, ABandDraggedInTheEmptyAreaSelectsTheItemsItMeetsAndLeavesNoTrace) {
    Click(a1);
    const RECT last = Text(d);
    // Thirty pixels below the last row, so the press meets no item and can start a band.
    const QPoint start(40, last.bottom + 30);
    const QImage before = client->grab().toImage();
    QTest::mousePress(client, Qt::LeftButton, {}, start);
    QTest::mouseMove(client, start + QPoint(5, -5));
    // The band now reaches from below delta up to the middle of beta, so it meets b, c and d, and
    // they replace a1.
    QTest::mouseMove(client, QPoint(50, On(b).y()));
    EXPECT_TRUE(tree.IsRubberBandActive());
    EXPECT_EQ(Selected(), (Items{b, c, d}));
    const QImage during = client->grab().toImage();
    int inverted = 0;
    // Columns 41 to 48 lie between the band's vertical sides at 40 and 50. These eight pixels,
    // with every other one inverted, give 4.
    for (int x = 41; x < 49; ++x)
        inverted += during.pixelColor(x, start.y()) != before.pixelColor(x, start.y());
    EXPECT_EQ(inverted, 4) << "the frame's bottom row inverts every other pixel";
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(50, On(b).y()));
    EXPECT_FALSE(tree.IsRubberBandActive());
    const QImage after = client->grab().toImage();
    // Both corner columns are included here, since the sides of the frame must vanish as well.
    for (int x = 40; x <= 50; ++x)
        EXPECT_EQ(after.pixelColor(x, start.y()), before.pixelColor(x, start.y())) << x;
    EXPECT_EQ(Selected(), (Items{b, c, d}));
}

TEST_F(MultiSelectTree, AParentThatRefusesTheChangeKeepsEverySelection) {
    Click(b);
    // From here on a plain click, a Ctrl+click and Space are each refused, so {b} has to survive
    // all three.
    veto = true;
    Click(c);
    Click(d, Qt::ControlModifier);
    QTest::keyClick(client, Qt::Key_Space);
    EXPECT_EQ(Selected(), Items{b});
    const size_t before = host.Count(CMultiSelectTreeCtrl::kSelChanged);
    Click(a);
    EXPECT_EQ(host.Count(CMultiSelectTreeCtrl::kSelChanged), before)
        << "no change is reported after a refusal";
}

TEST_F(MultiSelectTree, SelectedItemsFollowInsertionOrderAndLeaveWithTheirItems) {
    TVINSERTSTRUCT insert{};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_FIRST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>("first shown, last inserted");
    const auto e = reinterpret_cast<HTREEITEM>(
        SendMessage(tree.m_hWnd, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&insert)));
    Click(e);
    Click(c, Qt::ControlModifier);
    Click(b, Qt::ControlModifier);
    // Clicked as e, c, b and shown with e on top, yet listed as b, c, e: the walk follows neither
    // the clicks nor the position, but the order of insertion.
    EXPECT_EQ(Selected(), (Items{b, c, e}));
    SendMessage(tree.m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b));
    EXPECT_EQ(Selected(), (Items{c, e}));
    // Continuing from a deleted item ends the walk, so a caller that deletes while walking must
    // fetch the next item first.
    EXPECT_EQ(tree.GetNextSelectedItem(b), nullptr);
    SendMessage(tree.m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    EXPECT_EQ(tree.GetFirstSelectedItem(), nullptr);
}

TEST_F(MultiSelectTree, DraggingASelectedItemStartsADragAndKeepsTheSelection) {
    Click(b);
    Click(c, Qt::ControlModifier);
    // A press on an item that is already selected cannot settle the selection yet. With a move it
    // becomes a drag and {b, c} stays; released in place, as in the click on c below, it leaves
    // that item alone selected.
    QTest::mousePress(client, Qt::LeftButton, {}, On(b));
    QTest::mouseMove(client, On(b) + QPoint(12, 6));
    QTest::mouseRelease(client, Qt::LeftButton, {}, On(b) + QPoint(12, 6));
    EXPECT_EQ(dragged, b);
    EXPECT_EQ(Selected(), (Items{b, c}));
    Click(c);
    EXPECT_EQ(Selected(), Items{c}) << "a click without a drag still selects the item alone";
}

TEST_F(MultiSelectTree, TheControlDrawsItsSelectionAndHidesTheNativeOne) {
    Click(b);
    Click(c, Qt::ControlModifier);
    Click(c, Qt::ControlModifier);  // the caret stays on c, now not selected
    // With the focus, the native control would paint its caret item c as selected, so a white c
    // shows that this drawing is suppressed.
    SetFocus(tree.m_hWnd);
    const QImage image = client->grab().toImage();
    const QColor highlight(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                           GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
    const RECT rb = Text(b), rc = Text(c);
    // Sampled near the corner of the text's rectangle, to read the background and not a letter.
    EXPECT_EQ(image.pixelColor(rb.left + 1, rb.top + 2), highlight);
    EXPECT_EQ(image.pixelColor(rc.left + 1, rc.top + 2), QColor(255, 255, 255));
}

}  // namespace
