#include "terminal/tableview/menus/TradingMenus.h"

#include <memory>

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/OrderMenus.h"
#include "terminal/tableview/menus/PortfolioMenu.h"

namespace tablemenus {

namespace {

template <class Menu>
void Register(int kind) {
    RegisterTableViewContextMenu(kind, [] { return std::make_unique<Menu>(); });
}

}  // namespace

void RegisterTradingTableMenus() {
    Register<CTableViewContextMenuPortfolio>(kMenuPortfolio);
    Register<CTableViewContextMenuOrders>(kMenuOrders);
    Register<CTableViewContextMenuStopTake>(kMenuStopTake);
    Register<CTableViewContextMenuInOrders>(kMenuInOrders);
    Register<CTableViewContextMenuExtOrders>(kMenuExtOrders);
}

}  // namespace tablemenus
