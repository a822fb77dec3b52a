/*
 * Ties each trading menu class to its menu kind by handing the table views a factory for it.
 * RegisterTradingTableMenus has to run before a view asks for one of these kinds.
 */
#include "terminal/tableview/menus/TradingMenus.h"

#include <memory>

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/DealMenus.h"
#include "terminal/tableview/menus/MarketMenus.h"
#include "terminal/tableview/menus/OrderMenus.h"
#include "terminal/tableview/menus/PortfolioMenu.h"

namespace tablemenus {

namespace {

// The lambda captures nothing and makes a new menu object at each call, which the caller then
// owns. A class registered here must therefore be default constructible.
template <class Menu>
void Register(int kind) {
    RegisterTableViewContextMenu(kind, [] { return std::make_unique<Menu>(); });
}

}  // namespace

// Each kind is paired with one class. A new trading menu needs its own line here, or its kind has
// no factory from this function.
void RegisterTradingTableMenus() {
    Register<CTableViewContextMenuPortfolio>(kMenuPortfolio);
    Register<CTableViewContextMenuOrders>(kMenuOrders);
    Register<CTableViewContextMenuStopTake>(kMenuStopTake);
    Register<CTableViewContextMenuInOrders>(kMenuInOrders);
    Register<CTableViewContextMenuExtOrders>(kMenuExtOrders);
    Register<CTableViewContextMenuOrdersMonitor>(kMenuOrdersMonitor);
    Register<CTableViewContextMenuDeals>(kMenuDeals);
    Register<CTableViewContextMenuTransactions>(kMenuTransactions);
    Register<CTableViewContextMenuTransactionsRur>(kMenuTransactionsRur);
    Register<CTableViewContextMenuSecurities>(kMenuSecurities);
    Register<CTableViewContextMenuQuotes>(kMenuQuotes);
    Register<CTableViewContextMenuTrades>(kMenuTrades);
    Register<CTableViewContextMenuUsersList>(kMenuUsersList);
    Register<CTableViewContextMenuCommonLimits>(kMenuCommonLimits);
    Register<CTableViewContextMenuMainMargin>(kMenuMainMargin);
}

}  // namespace tablemenus
