/*
 * Drives a two-column property list with the mouse and keys and compares its state, its
 * notifications and its pixels. The fixture makes a plain list box, subclasses it and fills it
 * with four rows: a category, two items the tests keep pointers to, and a port. The host's handler
 * records the codes and can refuse changes. Row and Value turn a row index into coordinates, while
 * Grab and Changed compare the picture before and after a step.
 */
#include "platform/ui/property/PropertyList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <string>
#include <vector>

#include "PropertyTestItems.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/Host.h"
#include "platform/ui/controls/ListBox.h"

namespace {

using testing_support::ClientOf;
using testing_support::Host;
using testing_support::Shown;
using testing_support::WaitUntil;

// The null pointer ends the choices; index 0 is the one the row starts with.
const char* const kModes[] = {"Нет", "Один раз", "Все время", nullptr};

class PropertyList : public testing::Test {
protected:
    void SetUp() override {
        // Every code is recorded without a filter, so comparing the whole vector also shows that
        // nothing else was sent.
        host.onNotify = [this](NMHDR& h) -> LRESULT {
            codes.push_back(h.code);
            return h.code == PNM_ITEMCHANGING && veto;
        };
        box = CreateWindowEx(0, "ListBox", "", WS_CHILD | WS_VISIBLE | LBS_NOTIFY, 0, 0, 240, 160,
                             host.m_hWnd, reinterpret_cast<HMENU>(1000), nullptr, nullptr);
        // The list works on the box made just above, so it has to be attached before the first
        // AddItem. From here box and list stand for the same window.
        ASSERT_TRUE(list.SubclassWindow(box));
        list.AddItem(CreateCategoryProperty("Сервер"));
        name = CreateReadOnlyProperty("Название", "");
        list.AddItem(name);
        mode = CreateListProperty("Режим", kModes, 0);
        list.AddItem(mode);
        list.AddItem(CreateReadOnlyProperty("Порт", "443"));
    }
    RECT Row(int index) const {
        RECT r{};
        SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    QPoint Value(int index) const {
        // The point is taken from the divider's present position, so it stays in the value column
        // after the divider has moved.
        return QPoint(list.GetDividerPosition() + 20, (Row(index).top + Row(index).bottom) / 2);
    }
    QImage Grab() const { return ClientOf(box)->grab().toImage(); }
    // How many pixels of a column differ between two images.
    static int Changed(const QImage& a, const QImage& b, int x) {
        // The height comes from the first image, so both must be of the same size.
        int n = 0;
        for (int y = 0; y < a.height(); ++y) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    Host host{300, 220};
    HWND box = nullptr;
    CPropertyListCtrl list;
    IProperty* name = nullptr;
    IProperty* mode = nullptr;
    std::vector<UINT> codes;
    bool veto = false;
};

// The drag is followed from press to release, with a picture taken at each stage. The ghost moves
// with the mouse, while the divider itself waits for the release.
TEST_F(PropertyList, DraggingTheDividerShowsAHalftoneGhostAndMovesTheDividerOnRelease) {
    QWidget* client = ClientOf(box);
    const int divider = list.GetDividerPosition();
    RECT area{};
    GetClientRect(box, &area);
    ASSERT_EQ(divider, area.right / 2);
    const QImage before = Grab();
    const int y = (Row(1).top + Row(1).bottom) / 2;
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(divider, y));
    EXPECT_EQ(list.GetDragStart(), divider);
    QTest::mouseMove(client, QPoint(divider + 30, y));
    EXPECT_EQ(list.GetGhostPosition(), divider + 30);
    const QImage during = Grab();
    const int height = during.height();
    // The ghost is two pixels wide, so columns +30 and +31 change and +32 does not. Only half the
    // pixels of a column are inverted, hence height / 2.
    for (int x : {divider + 30, divider + 31})
        EXPECT_EQ(Changed(before, during, x), height / 2)
            << "every other pixel of the ghost inverted at " << x;
    EXPECT_EQ(Changed(before, during, divider + 32), 0);
    EXPECT_EQ(Changed(before, during, divider), 0) << "the ghost left its old place";
    EXPECT_EQ(list.GetDividerPosition(), divider) << "the divider moves only on release";

    // Drawing the ghost twice at one place leaves the list as it was.
    list.DrawDividerGhost(40);
    // The ghost is drawn by inverting, so a second drawing turns the same pixels back. The picture
    // is compared with the one taken during the drag, because the real ghost is still on show.
    list.DrawDividerGhost(40);
    EXPECT_EQ(Changed(during, Grab(), 40), 0);

    // The mouse is 50 pixels past the right edge, but the ghost is held at area.right - 10.
    QTest::mouseMove(client, QPoint(area.right + 50, y));
    EXPECT_EQ(list.GetGhostPosition(), area.right - 10) << "the ghost stays 10 pixels inside the list";
    // The place of the release counts and not the last place of the ghost, which was still near
    // the right edge.
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(divider + 30, y));
    EXPECT_EQ(list.GetDividerPosition(), divider + 30);
    // A drag start of 0 means that no drag is going on, and DrawDividerGhost then draws nothing,
    // as the last check shows.
    EXPECT_EQ(list.GetDragStart(), 0);
    EXPECT_EQ(list.GetGhostPosition(), 0);
    const QImage after = Grab();
    // Column +31 is looked at and not +30, because the divider itself now stands there.
    EXPECT_EQ(Changed(before, after, divider + 31), 0) << "no ghost is left after the release";
    EXPECT_EQ(Changed(before, after, area.right - 10), 0);

    list.DrawDividerGhost(60);
    EXPECT_EQ(Changed(after, Grab(), 60), 0) << "without a drag nothing is drawn";
}

TEST_F(PropertyList, RowsShowTheirValuesAndAListItemIsChosenInPlace) {
    VARIANT text{};
    text.vt = VT_BSTR;
    text.bstrVal = platform::AllocBstrFromCp1251("Главный");
    EXPECT_TRUE(list.SetItemValue(name, &text));
    // The test frees its string before the value is read, so the item has to keep a copy of its
    // own.
    VariantClear(&text);
    EXPECT_EQ(Shown(name), "Главный");

    QWidget* client = ClientOf(box);
    QTest::mouseClick(client, Qt::LeftButton, {}, Value(2));
    EXPECT_EQ(list.GetCurSel(), 2);
    // Only the click is in the list: SetItemValue, called from code, told the parent nothing.
    EXPECT_EQ(codes, std::vector<UINT>{PNM_SELCHANGED});
    EXPECT_EQ(list.GetInplaceControl(), nullptr);
    QTest::mouseClick(client, Qt::LeftButton, {}, Value(2));
    const HWND editor = list.GetInplaceControl();
    ASSERT_TRUE(editor) << "a click on the value of the current row opens its editor";
    QTest::keyClick(platform::ui::WidgetOf(editor), Qt::Key_Escape);  // closes the dropped list
    // With the list closed, Down takes the next choice, index 1, and the editor closes with it.
    QTest::keyClick(platform::ui::WidgetOf(editor), Qt::Key_Down);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(editor); }));
    EXPECT_EQ(Shown(mode), "Один раз");
    EXPECT_EQ(codes, (std::vector<UINT>{PNM_SELCHANGED, PNM_ITEMCHANGING, PNM_ITEMCHANGED}));

    veto = true;
    QTest::mouseDClick(client, Qt::LeftButton, {}, Value(2));
    QTest::mouseRelease(client, Qt::LeftButton, {}, Value(2));
    EXPECT_EQ(Shown(mode), "Один раз") << "the parent refused the next choice";
    // The refused double click left the choice at index 1, so the same double click now reaches
    // index 2.
    veto = false;
    QTest::mouseDClick(client, Qt::LeftButton, {}, Value(2));
    QTest::mouseRelease(client, Qt::LeftButton, {}, Value(2));
    EXPECT_EQ(Shown(mode), "Все время");

    QTest::keyClick(client, Qt::Key_Down);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(codes.back(), PNM_SELCHANGED);
    // The message goes straight to the window and past the list's own methods, yet GetCount has to
    // agree: four rows less one is 3.
    SendMessage(box, LB_DELETESTRING, 3, 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 3);
}

TEST_F(PropertyList, ACategoryRowIsOneBoldRowAcrossBothColumns) {
    const QImage image = Grab();
    const RECT category = Row(0);
    // Red, green and blue are taken out of the system colour one by one, as QColor wants them in
    // that order.
    const QColor face(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                      GetBValue(GetSysColor(COLOR_BTNFACE)));
    // The points lie one pixel below the top of the row, above its text. One is near the right
    // edge and one is just past the divider, where an ordinary row shows its white value column.
    EXPECT_EQ(image.pixelColor(category.right - 3, category.top + 1), face);
    EXPECT_EQ(image.pixelColor(list.GetDividerPosition() + 5, category.top + 1), face);
    const RECT item = Row(1);
    EXPECT_EQ(image.pixelColor(item.right - 3, item.top + 1), QColor(255, 255, 255));
    EXPECT_EQ(list.GetProperty(0)->GetKind(), PKIND_CATEGORY);
}

TEST_F(PropertyList, SizingPutsAFreeDividerInTheMiddleAndLeavesAFixedOne) {
    MoveWindow(box, 0, 0, 280, 160, TRUE);
    RECT client{};
    // The middle is taken from the client area, which a border would make narrower than the 280
    // given.
    GetClientRect(box, &client);
    EXPECT_EQ(list.GetDividerPosition(), client.right / 2);
    list.SetDividerFixed(true);
    // Fixing the divider stops dragging and centring, but it can still be placed from code.
    list.SetDividerPosition(70);
    MoveWindow(box, 0, 0, 200, 160, TRUE);
    // The middle of a box 200 wide would be near 100, so 70 shows that the sizing left it alone.
    EXPECT_EQ(list.GetDividerPosition(), 70);
    // The press falls exactly on the divider, where a free one would begin a drag.
    QTest::mousePress(ClientOf(box), Qt::LeftButton, {}, QPoint(70, 5));
    EXPECT_EQ(list.GetDragStart(), 0) << "a fixed divider is not dragged";
    QTest::mouseRelease(ClientOf(box), Qt::LeftButton, {}, QPoint(70, 5));
}

}  // namespace
