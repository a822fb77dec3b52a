/*
 * Builds menus through the Win32 menu calls and checks how items are found: by position, by
 * command through the sub-menus, and by key letter. The first test works on one menu with a
 * sub-menu and changes it step by step, so its later checks depend on the earlier inserts and
 * removals. The second looks letters up in a fixed bar.
 */
#include "platform/ui/frame/Menu.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Menu, ItemsAreFoundByCommandInSubMenusAndByPosition) {
    const HMENU menu = CreatePopupMenu();
    const HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(menu, MF_STRING, 10, "&Открыть\tCtrl+O"));
    ASSERT_TRUE(AppendMenu(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Ещё"));
    ASSERT_TRUE(AppendMenu(sub, MF_STRING | MF_GRAYED, 20, "Удалить"));
    // The number 10 is a command here and not a position. The new item lands in front of it, which
    // gives the order 5, 10, separator, sub-menu.
    ASSERT_TRUE(InsertMenu(menu, 10, MF_BYCOMMAND | MF_STRING, 5, "Новый"));
    EXPECT_EQ(GetMenuItemCount(menu), 4);
    EXPECT_EQ(GetMenuItemID(menu, 0), 5u) << "inserted before the command's item";
    EXPECT_EQ(GetMenuItemID(menu, 3), static_cast<UINT>(-1)) << "a sub-menu item has no command";
    EXPECT_EQ(GetSubMenu(menu, 3), sub);

    char text[8] = {};
    // The seven letters take one byte each, so with the closing zero they just fill the eight
    // bytes.
    EXPECT_EQ(GetMenuString(menu, 20, text, sizeof text, MF_BYCOMMAND), 7);
    EXPECT_EQ(std::string(text), "Удалить");
    EXPECT_EQ(GetMenuString(menu, 10, text, 4, MF_BYCOMMAND), 3) << "cut to the buffer";
    EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // EnableMenuItem answers the state before the change, so grayed is expected although the item
    // is now enabled.
    EXPECT_EQ(EnableMenuItem(menu, 20, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 20, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(menu, 99, MF_BYCOMMAND), static_cast<UINT>(-1));

    EXPECT_TRUE(RemoveMenu(menu, 3, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub)) << "RemoveMenu keeps the sub-menu";
    // The sub-menu has to be attached again, because DestroyMenu reaches only the menus still
    // hanging in the one it is given.
    ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "Ещё"));
    EXPECT_TRUE(DestroyMenu(menu));
    EXPECT_FALSE(IsMenu(menu));
    EXPECT_FALSE(IsMenu(sub)) << "a menu goes with its sub-menus";
}

}  // namespace

// An item that marks no letter answers to its first one; a marked letter wins over a first one.
TEST(Menu, TheKeyLetterAfterTheAmpersandOrAnUnmarkedItemsFirstLetterFindsItsItemInEitherCase) {
    const HMENU bar = CreateMenu();
    for (const char* text :
         {"&Файл", "Торговля", "Save && &Quit", "&Окна", "&&Ф", "Окно", "Вид", "Помощь", "&Правка"})
        AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), text);
    // The positions count from 0. 'о' finds 3 and 'п' finds 8 because a letter is marked there,
    // though 5 and 7 begin with the same ones. Latin 'n' and 'd' find 1 and 6, whose first letters
    // share those keys on a Russian keyboard. 's' finds nothing, as item 2 marks its Q, and the
    // doubled ampersand of item 4 marks nothing.
    const struct {
        char key;
        int position;
    } cases[] = {{'ф', 0}, {'Ф', 0}, {'о', 3}, {'О', 3},  {'q', 2},  {'Т', 1},  {'n', 1},
                 {'в', 6}, {'d', 6}, {'п', 8}, {'s', -1}, {'&', -1}, {'ж', -1}, {0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.key)));
        EXPECT_EQ(platform::ui::FindMenuMnemonic(bar, c.key), c.position);
    }
    DestroyMenu(bar);
}
