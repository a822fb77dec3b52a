#pragma once
// The menus of the reduced mode (terminal/app/ReducedMenus.h): the main window passes its main menu,
// and the chart window its context menu, when the first server has sent "QV_BEST" = "1".

#include "platform/ui/frame/Menu.h"

namespace app::ui {

// Trims the menu in place, sub-menus first: deletes every command of the reduced mode, every
// sub-menu left empty, then every separator that follows a separator, and a separator left first
// or last.
void RemoveRedundantMenuSeparators(HMENU menu);
inline void RemoveRestrictedMenuItems(HMENU menu) { RemoveRedundantMenuSeparators(menu); }

}  // namespace app::ui
