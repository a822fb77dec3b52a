/*
 * Looks a menu command up in the fixed reduced-mode list by linear search.
 */
#include "terminal/app/ReducedMenus.h"

#include <algorithm>

namespace app {

bool IsReducedModeCommand(UINT command) {
    return std::find(kReducedModeCommands.begin(), kReducedModeCommands.end(), command) !=
           kReducedModeCommands.end();
}

}  // namespace app
