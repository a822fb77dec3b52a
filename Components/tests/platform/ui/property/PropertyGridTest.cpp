/*
 * Drives a property grid of three rows and two columns with mouse clicks, keys and list-view
 * messages, and checks its cells, editors, drawing and notifications. The host window stands as
 * the parent: its handler records the notifications in seen and refuses a change while veto is
 * set. Tests aim their clicks through Cell, and PickInEditor works only after a click has opened
 * an editor. A test compares the whole list of codes since the last clear, so an extra
 * notification fails it as a missing one does.
 */
#include "platform/ui/property/PropertyGrid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "PropertyTestItems.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/property/PropertyEditors.h"

namespace {

using testing_support::Centre;
using testing_support::ClientOf;
using testing_support::Host;
using testing_support::Shown;
using testing_support::WaitUntil;

// The null pointer ends the choices. They count from 0, so index 2 is "Синий" and index 3 is
// "Зелёный".
const char* const kColours[] = {"", "Красный", "Синий", "Зелёный", nullptr};

class PropertyGrid : public testing::Test {
protected:
    void SetUp() override {
        // Only the three property codes are recorded, so other notifications of the list view
        // cannot upset the comparisons. A nonzero answer to PNM_ITEMCHANGING refuses the change;
        // the other codes get 0.
        host.onNotify = [this](NMHDR& h) -> LRESULT {
            if (h.code == PNM_ITEMCHANGING || h.code == PNM_ITEMCHANGED || h.code == PNM_SELCHANGED)
                seen.push_back({h.code, reinterpret_cast<NMPROPERTY&>(h).prop});
            return h.code == PNM_ITEMCHANGING && veto;
        };
        ASSERT_TRUE(grid.Create(host.m_hWnd, RECT{0, 0, 300, 200}, WS_CHILD | WS_VISIBLE, 0, 1000));
        grid.InitGrid();
        grid.InsertColumn(0, "Поле", 120);
        grid.InsertColumn(1, "Назначение", 150);
        for (const char* name : {"<номер записи>", "Цена", "Объём"}) {
            // A row is made by its first cell, and the second can be set only once the row exists.
            const int row = grid.InsertItem(grid.GetItemCount(), CreateReadOnlyProperty("", name));
            grid.SetSubItem(row, 1, CreateListProperty("list", kColours, 0));
        }
    }
    QPoint Cell(int row, int column) const {
        // The message reads its request from the rectangle: left says which part is wanted and top
        // gives the column. For column 0 LVIR_BOUNDS would mean the whole row, whose centre may
        // lie in another column, so the label is asked for instead.
        RECT r{column == 0 ? LVIR_LABEL : LVIR_BOUNDS, column, 0, 0};
        SendMessage(grid.m_hWnd, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
        return Centre(r);
    }
    void Click(int row, int column) {
        QTest::mouseClick(ClientOf(grid.m_hWnd), Qt::LeftButton, {}, Cell(row, column));
    }
    // The drop-down editor that is open, picking the choice of that index in its list.
    void PickInEditor(int index) {
        const HWND editor = grid.GetInplaceControl();
        ASSERT_TRUE(editor);
        HWND list = nullptr;
        // The dropped list is a child of the host and not of the grid, so it is looked for among
        // the host's children by its class name.
        for (HWND w = GetWindow(host.m_hWnd, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[16] = {};
            GetClassName(w, name, sizeof name);
            if (std::string(name) == "ListBox") list = w;
        }
        ASSERT_TRUE(list);
        ASSERT_TRUE(IsWindowVisible(list)) << "the choices dropped down";
        RECT item{};
        SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
        QTest::mouseClick(ClientOf(list), Qt::LeftButton, {}, Centre(item));
        // The editor may close after the click has returned, so the helper waits until it is gone
        // before the test reads the cell.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(editor); }));
    }
    struct Seen {
        UINT code;
        IProperty* prop;
    };
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Seen& s : seen) codes.push_back(s.code);
        return codes;
    }

    // The host is declared before the grid, so it is destroyed after it and the grid's parent
    // outlives it.
    Host host{350, 250};
    CPropertyGridCtrl grid;
    std::vector<Seen> seen;
    bool veto = false;
};

TEST_F(PropertyGrid, RowsHoldAnItemInEveryCellAndTheRowForNewItemsIsNoneOfThem) {
    EXPECT_EQ(grid.GetItemCount(), 3);
    EXPECT_EQ(grid.GetColumnCount(), 2);
    EXPECT_EQ(Shown(grid.GetProperty(1, 0)), "Цена");
    EXPECT_EQ(grid.GetProperty(1, 1)->GetKind(), PKIND_LIST);
    EXPECT_EQ(grid.GetProperty(3, 0), nullptr);
    EXPECT_EQ(grid.GetProperty(0, 2), nullptr);
    IProperty* extra = CreateReadOnlyProperty("", "x");
    EXPECT_FALSE(grid.SetSubItem(0, 2, extra)) << "the grid has two columns";
    // The grid refused this item, so it still belongs to the test. Items the grid accepts are not
    // deleted here.
    delete extra;
    // There are three rows, so an index of 99 is brought down to 3, the new row's place.
    EXPECT_EQ(grid.InsertItem(99, CreateReadOnlyProperty("", "последняя")), 3)
        << "appended when out of range";
    EXPECT_EQ(grid.InsertItem(0, nullptr), -1);

    grid.SetExtendedGridStyle(PGEX_ADDROW | PGEX_CLICKEDIT);
    // The list view counts the row for new items, which makes 5, while GetItemCount leaves it out
    // and answers 4. Code that mixes the two counts is off by one under PGEX_ADDROW.
    EXPECT_EQ(SendMessage(grid.m_hWnd, LVM_GETITEMCOUNT, 0, 0), 5);
    EXPECT_EQ(grid.GetItemCount(), 4);
    grid.SetExtendedGridStyle(PGEX_CLICKEDIT);
    EXPECT_EQ(SendMessage(grid.m_hWnd, LVM_GETITEMCOUNT, 0, 0), 4) << "leaving the style deletes the row";
    grid.DeleteAllItems();
    EXPECT_EQ(grid.GetItemCount(), 0);
    EXPECT_EQ(SendMessage(grid.m_hWnd, LVM_GETITEMCOUNT, 0, 0), 0);
}

// One cell goes through four steps: it is made current, changed, refused a change, and stepped on
// by a double click. Each step starts from the state the last one left.
TEST_F(PropertyGrid, AListCellIsEditedThroughItsDropDownWithTheParentAskedAndTold) {
    Click(1, 1);
    EXPECT_EQ(grid.GetSelectedIndex(), 1);
    EXPECT_EQ(grid.GetSelectedColumn(), 1);
    EXPECT_EQ(Codes(), std::vector<UINT>{PNM_SELCHANGED});
    EXPECT_EQ(grid.GetInplaceControl(), nullptr) << "the first click only makes the cell current";
    EXPECT_EQ(SendMessage(grid.m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);

    // The cell is current by now, so this click opens the editor.
    Click(1, 1);
    PickInEditor(2);
    IProperty* cell = grid.GetProperty(1, 1);
    EXPECT_EQ(Shown(cell), "Синий");
    EXPECT_EQ(Codes(), (std::vector<UINT>{PNM_SELCHANGED, PNM_ITEMCHANGING, PNM_ITEMCHANGED}));
    EXPECT_EQ(seen.back().prop, cell);

    veto = true;
    Click(1, 1);
    PickInEditor(3);
    EXPECT_EQ(Shown(cell), "Синий") << "the parent refused the change";
    // With the change refused, the question is the last code and no PNM_ITEMCHANGED follows it.
    EXPECT_EQ(Codes().back(), PNM_ITEMCHANGING);

    // The refusal left the cell on index 2, so the next choice is index 3.
    veto = false;
    QTest::mouseDClick(ClientOf(grid.m_hWnd), Qt::LeftButton, {}, Cell(1, 1));
    QTest::mouseRelease(ClientOf(grid.m_hWnd), Qt::LeftButton, {}, Cell(1, 1));
    EXPECT_EQ(Shown(cell), "Зелёный") << "a double click moves on to the next choice";
}

TEST_F(PropertyGrid, WithClickEditingTheFirstClickOpensTheEditorAndKeysMoveTheCell) {
    grid.SetExtendedGridStyle(PGEX_CLICKEDIT);
    Click(2, 1);
    const HWND editor = grid.GetInplaceControl();
    ASSERT_TRUE(editor);
    // Escape closes the dropped list first, then the editor.
    for (int i = 0; i < 2; ++i) QTest::keyClick(platform::ui::WidgetOf(editor), Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(editor); }));
    // The opening click was recorded as well, and only the moves by key are to be compared.
    seen.clear();
    // The keys have to go to the grid again after its editor has had them.
    SetFocus(grid.m_hWnd);
    QTest::keyClick(ClientOf(grid.m_hWnd), Qt::Key_Up);
    EXPECT_EQ(grid.GetSelectedIndex(), 1);
    QTest::keyClick(ClientOf(grid.m_hWnd), Qt::Key_Left);
    EXPECT_EQ(grid.GetSelectedColumn(), 0);
    // One notification comes for the step from row 2 to row 1 and one for the step from column 1
    // to column 0.
    EXPECT_EQ(Codes(), (std::vector<UINT>{PNM_SELCHANGED, PNM_SELCHANGED}));
    EXPECT_EQ(seen.back().prop, grid.GetProperty(1, 0));
}

TEST_F(PropertyGrid, AValueAnItemHandsTheGridIsOfferedToItAndRefusalsAreStillReported) {
    VARIANT good{};
    good.vt = VT_I4;
    good.lVal = 5;
    VARIANT bad{};
    bad.vt = VT_R8;
    bad.dblVal = 1.5;
    // Each item hands its VARIANT to the grid when clicked, and the grid offers it back to the
    // item. The VT_I4 value 5 is taken; the VT_R8 value 1.5 is refused and the value stays 0.
    auto* takes = new testing_support::ClickedItem(good);
    auto* refuses = new testing_support::ClickedItem(bad);
    grid.SetSubItem(0, 1, takes);
    grid.SetSubItem(2, 1, refuses);
    Click(0, 1);
    EXPECT_EQ(takes->Value(), 5);
    seen.clear();
    Click(2, 1);
    EXPECT_EQ(refuses->Value(), 0);
    // PNM_ITEMCHANGED comes even though the item refused the value, so a parent cannot take it as
    // proof that the value is different.
    EXPECT_EQ(Codes(), (std::vector<UINT>{PNM_SELCHANGED, PNM_ITEMCHANGING, PNM_ITEMCHANGED}));

    seen.clear();
    // The lParam names the item, and this one matches no cell. It has to be compared with the
    // grid's items before anything is read through it.
    SendMessage(grid.m_hWnd, WM_PROPERTY_CHANGED, reinterpret_cast<WPARAM>(&good), 0x1234);
    EXPECT_TRUE(seen.empty()) << "an item that is not the grid's is ignored";
}

TEST_F(PropertyGrid, EveryCellIsDrawnByItsItem) {
    grid.SetSubItem(1, 1, new testing_support::PaintedItem(RGB(0, 150, 0)));
    const QImage image = ClientOf(grid.m_hWnd)->grab().toImage();
    EXPECT_EQ(image.pixelColor(Cell(1, 1)), QColor(0, 150, 0));
    EXPECT_NE(image.pixelColor(Cell(0, 1)), QColor(0, 150, 0));
    // Column 0 is 120 wide, so 50 pixels right of its centre is still inside it, close to the
    // painted cell. Paint spilling over to the left would show here.
    EXPECT_NE(image.pixelColor(Cell(1, 0) + QPoint(50, 0)), QColor(0, 150, 0));
}

}  // namespace
