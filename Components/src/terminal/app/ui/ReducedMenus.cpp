#include "terminal/app/ui/ReducedMenus.h"

#include "terminal/app/ReducedMenus.h"

namespace app::ui {
namespace {

// GetMenuItemID gives -1 for a sub-menu's item and 0 for a separator.
constexpr UINT kSubMenuItem = static_cast<UINT>(-1);

}  // namespace

// Positions are counted again after each deletion: the item that moves into a deleted position is
// examined next.
void RemoveRedundantMenuSeparators(HMENU menu) {
    for (int position = 0; position < GetMenuItemCount(menu);) {
        const UINT id = GetMenuItemID(menu, position);
        if (id == kSubMenuItem) {
            if (HMENU sub = GetSubMenu(menu, position)) {
                RemoveRedundantMenuSeparators(sub);
                if (GetMenuItemCount(sub) == 0) {
                    DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
                    continue;
                }
            }
        } else if (id != 0 && IsReducedModeCommand(id)) {
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
            continue;
        }
        ++position;
    }
    for (int position = 1; position < GetMenuItemCount(menu);) {
        if (GetMenuItemID(menu, position) == 0 && GetMenuItemID(menu, position - 1) == 0)
            DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
        else
            ++position;
    }
    if (GetMenuItemCount(menu) > 0 && GetMenuItemID(menu, 0) == 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    const int count = GetMenuItemCount(menu);
    if (count > 0 && GetMenuItemID(menu, count - 1) == 0)
        DeleteMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
}

}  // namespace app::ui
