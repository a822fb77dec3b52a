/*
 * Shows CIconedMenu popups and checks their colours, their icons and the way a choice is reported.
 * TrackPopup does not return while the popup is up, so a test first registers with OnPopup what to
 * do in it and then calls TrackPopup. That action has to close the popup, by choosing or by
 * Escape. Build fills the menu first and binds icons and colours to item ids afterwards.
 */
#include "terminal/controls/ui/IconedMenu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>
#include <functional>

#include "ControlsDialog.h"
#include "platform/gdi/QtBridge.h"

namespace {

constexpr COLORREF kBuy = RGB(0, 180, 0);
constexpr COLORREF kSell = RGB(180, 0, 0);

// Runs `act` on the popup once it is up.
void OnPopup(std::function<void(QMenu&)> act) {
    WhenShown<QMenu>([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, std::move(act));
}

// Wants an exact match, so softened edges of letters do not count; one pixel of the pure colour is
// enough. Points outside the image are skipped, as a row may reach past it.
bool HasColour(const QImage& image, QRect part, QColor colour) {
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (part.intersects(image.rect()) && image.rect().contains(x, y) &&
                QColor(image.pixel(x, y)) == colour)
                return true;
    return false;
}

// The caller owns the icon and has to destroy it.
HICON Square(QColor colour) {
    QImage square(16, 16, QImage::Format_ARGB32);
    square.fill(colour);
    return platform::gdi::IconFromImage(square);
}

class IconedMenuTest : public ControlsTest {
protected:
    void Build() {
        ASSERT_TRUE(menu.CreatePopup(dialog));
        HMENU h = menu.GetMenu();
        ASSERT_TRUE(InsertMenuString(h, 0, "Купить...\tF2", 40001));
        ASSERT_TRUE(InsertMenuString(h, 1, "Продать...", 40002));
        ASSERT_TRUE(InsertMenuString(h, 2, "Снять", 40003));
        const HICON icon = Square(Qt::blue);
        menu.AddIcon(icon, 40003);
        // Destroyed before the menu is ever shown, yet its blue must appear in the popup, so the
        // menu cannot depend on this handle.
        DestroyIcon(icon);
        menu.AddItemText(kBuy, 40001);
        menu.AddItemText(kSell, 40002);
        // No item has this id, which the count of bindings in the first test relies on.
        menu.AddItemText(kSell, 49999);
    }
    CIconedMenu menu;
};

TEST_F(IconedMenuTest, ShowsIconsAndBoundColoursAndReturnsTheChoice) {
    Build();
    EXPECT_EQ(menu.GetBinds().GetCount(), 2u) << "an id not in the menu binds nothing";
    QImage shown;
    std::vector<QRect> rows;
    OnPopup([&](QMenu& popup) {
        shown = popup.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The geometry is taken while the popup is up; rows and image are examined after it has
        // closed.
        for (QAction* a : popup.actions()) rows.push_back(popup.actionGeometry(a));
        QTest::keyClick(&popup, Qt::Key_Down);
        // The first Down highlights the first row and the second the next one, so Return chooses
        // 40002.
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Return);
    });
    EXPECT_EQ(menu.TrackPopup(TPM_RIGHTBUTTON | TPM_RETURNCMD, 300, 300), 40002u);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(HasColour(shown, rows[0], QColor(0, 180, 0)));
    EXPECT_FALSE(HasColour(shown, rows[1], QColor(0, 180, 0)));
    EXPECT_TRUE(HasColour(shown, rows[1], QColor(180, 0, 0)));
    EXPECT_FALSE(HasColour(shown, rows[2], QColor(180, 0, 0)));
    EXPECT_TRUE(HasColour(shown, rows[2], QColor(Qt::blue))) << "the icon in the check column";
    EXPECT_FALSE(HasColour(shown, rows[0], QColor(Qt::blue)));

    EXPECT_EQ(menu.GetBinds().GetCount(), 0u) << "bindings hold for one show";
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfo(menu.GetMenu(), 0, TRUE, &info));
    EXPECT_EQ(info.fType, MFT_STRING) << "the items are themselves again";
}

TEST_F(IconedMenuTest, ChoiceWithoutReturnReachesTheFirstOwner) {
    EXPECT_EQ(menu.TrackPopup(TPM_RETURNCMD, 0, 0), 0u) << "nothing to show yet";
    Build();
    const HWND other = Item(kOtherEdit);
    // A second CreatePopup starts an empty menu but keeps the first owner. With the items of Build
    // still in it, a single Down would pick 40001 instead of 40003.
    ASSERT_TRUE(menu.CreatePopup(other));
    EXPECT_EQ(menu.GetOwner(), dialog);
    HMENU fresh = menu.GetMenu();
    ASSERT_TRUE(InsertMenuString(fresh, 0, "Снять", 40003));
    OnPopup([](QMenu& popup) {
        QTest::keyClick(&popup, Qt::Key_Down);
        QTest::keyClick(&popup, Qt::Key_Return);
    });
    // Without TPM_RETURNCMD the result just tells success, and the choice travels to the owner as
    // a command. It may arrive after the call returns, hence the wait.
    EXPECT_NE(menu.TrackPopup(TPM_RIGHTBUTTON, 300, 300), 0u);
    ASSERT_TRUE(testing_support::WaitUntil([&] {
        for (const auto& c : impl.commands)
            if (c.id == 40003) return true;
        return false;
    }));
}

TEST_F(IconedMenuTest, CopiesCutTextsAndLiveForOneShow) {
    Build();
    const HMENU source = CreatePopupMenu();
    const std::string longText(70, 'x');
    AppendMenu(source, MF_STRING, 41000, longText.c_str());
    const HMENU inner = CreatePopupMenu();
    AppendMenu(inner, MF_STRING, 41001, "Внутри");
    AppendMenu(source, MF_POPUP, reinterpret_cast<UINT_PTR>(inner), "Ещё");
    // The last argument asks for a copy. Build filled positions 0 to 2, so the copy stands at 3.
    ASSERT_TRUE(menu.InsertSubMenu(3, MF_BYPOSITION, source, "Копия", true));
    const HMENU copy = GetSubMenu(menu.GetMenu(), 3);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, source);
    char text[128] = {};
    GetMenuString(copy, 0, text, sizeof text, MF_BYPOSITION);
    // Of the 70 characters the copy keeps 63.
    EXPECT_EQ(std::string(text), longText.substr(0, 63));
    EXPECT_EQ(GetMenuItemID(GetSubMenu(copy, 1), 0), 41001u) << "sub-menus are copied too";
    OnPopup([](QMenu& popup) { QTest::keyClick(&popup, Qt::Key_Escape); });
    EXPECT_EQ(menu.TrackPopup(TPM_RETURNCMD, 300, 300), 0u);
    // Tested after the show: the copy is gone while the source is still a menu. The source remains
    // the test's own, and destroying it takes its sub-menu along.
    EXPECT_FALSE(IsMenu(copy));
    EXPECT_EQ(GetMenuItemCount(menu.GetMenu()), 3) << "the menu lets go of the copy";
    EXPECT_TRUE(IsMenu(source));
    DestroyMenu(source);
}

}  // namespace
