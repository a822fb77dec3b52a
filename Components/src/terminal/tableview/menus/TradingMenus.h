#pragma once
// The row menus of the trading tables, made by the table views by their menu kind once registered.

namespace tablemenus {

// Registers the trading tables' menus (kinds 1 to 11, 13, 14, 23 and 24) with the table views.
void RegisterTradingTableMenus();

}  // namespace tablemenus
