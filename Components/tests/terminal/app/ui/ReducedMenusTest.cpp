#include "terminal/app/ui/ReducedMenus.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "terminal/app/ReducedMenus.h"

namespace {

// Menus written as text: a number is a command, "-" a separator, "[ ... ]" a sub-menu.
HMENU Build(std::istringstream& in) {
    HMENU menu = CreatePopupMenu();
    std::string token;
    while (in >> token && token != "]") {
        if (token == "-")
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        else if (token == "[")
            AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(Build(in)), "sub");
        else
            AppendMenu(menu, MF_STRING, std::stoul(token), token.c_str());
    }
    return menu;
}

HMENU Build(const std::string& text) {
    std::istringstream in(text);
    return Build(in);
}

std::string Describe(HMENU menu) {
    std::string text;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (!text.empty()) text += ' ';
        const UINT id = GetMenuItemID(menu, i);
        if (id == static_cast<UINT>(-1))
            text += "[ " + Describe(GetSubMenu(menu, i)) + " ]";
        else
            text += id == 0 ? "-" : std::to_string(id);
    }
    return text;
}

TEST(ReducedMenus, TrimCommandsEmptySubMenusAndSeparators) {
    const struct {
        const char* menu;
        const char* trimmed;
    } cases[] = {
        // A sub-menu of reduced commands only goes with its item.
        {"100 [ 32952 32953 ] 101", "100 101"},
        {"100 [ 32952 102 ] 101", "100 [ 102 ] 101"},
        // The separator between two deleted commands ends up doubled; those at the edges go too.
        {"100 - 32960 - 32961 - 101", "100 - 101"},
        {"- 32960 100 32961 -", "100"},
        {"100 - - - 101", "100 - 101"},
        {"100 - 101 - 102", "100 - 101 - 102"},
        // Sub-menus are trimmed the same way, first.
        {"100 [ - 103 - - 32984 ] -", "100 [ 103 ]"},
        {"32952 - 32953", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        HMENU menu = Build(c.menu);
        app::ui::RemoveRedundantMenuSeparators(menu);
        EXPECT_EQ(Describe(menu), c.trimmed);
        DestroyMenu(menu);
    }
}

TEST(ReducedMenus, TheCommandSetAndTheServersSwitch) {
    EXPECT_TRUE(app::IsReducedModeCommand(219));
    EXPECT_TRUE(app::IsReducedModeCommand(33642));
    EXPECT_FALSE(app::IsReducedModeCommand(32971));
    EXPECT_TRUE(app::IsReducedMenuMode(true, "1"));
    EXPECT_FALSE(app::IsReducedMenuMode(true, "0"));
    EXPECT_FALSE(app::IsReducedMenuMode(false, "1"));
}

}  // namespace
