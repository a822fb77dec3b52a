#pragma once
// The items of a built menu as the tests of the table menus read them.

#include <string>
#include <vector>

#include "platform/ui/frame/Menu.h"

namespace menu_test {

// A separator's command.
constexpr UINT kSep = 0;

inline std::vector<UINT> Commands(HMENU menu) {
    std::vector<UINT> commands;
    for (int k = 0; k < GetMenuItemCount(menu); ++k) commands.push_back(GetMenuItemID(menu, k));
    return commands;
}

inline std::string Text(HMENU menu, UINT command) {
    char text[128] = {};
    GetMenuString(menu, command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

inline bool Greyed(HMENU menu, UINT command) {
    return (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) != 0;
}

}  // namespace menu_test
