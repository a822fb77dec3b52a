#pragma once
// The row menus of the trading tables, made by the table views by their menu kind once registered.

namespace tablemenus {

// Registers the portfolio and order tables' menus (kinds 1, 4, 5, 6 and 23) with the table views.
void RegisterTradingTableMenus();

}  // namespace tablemenus
