/*
 * Runs the areas' registration functions one after another on the first call and skips the list on
 * later calls, so the window layer gets each area's dialogs and texts once.
 */
#include "terminal/res/Resource.h"

#include "terminal/res/Areas.h"
#include "terminal/res/tableview/Resource.h"

namespace res {

// The list is the initialiser of a local static: a second thread arriving meanwhile waits until it
// ends. If a registration throws, the static stays unset and the next call runs the list again
// from the top, so the earlier areas register twice.
void RegisterAll() {
    static const bool done = [] {
        foundation::Register();
        dialogs::Register();
        formulas::Register();
        app::Register();
        server::Register();
        mainframe::Register();
        mainframe::RegisterMainMenu();
        settings::Register();
        tableview::RegisterTableSettings();
        tableview::Register();
        exports::Register();
        extproto::Register();
        tableview::RegisterMenus();
        tableview::RegisterTemplateDialogs();
        tableview::RegisterTotalsDialogs();
        backoffice::Register();
        messaging::Register();
        orderbook::Register();
        orderbook::RegisterSettings();
        orderbook::RegisterClassicSettings();
        orderbook::RegisterTrading();
        options::Register();
        options::RegisterDialogs();
        clients::Register();
        connectors::Register();
        orders::Register();
        stops::Register();
        orders::RegisterBex();
        orders::RegisterPacks();
        charts::Register();
        charts::RegisterDialogs();
        charts::RegisterIndicatorDialogs();
        charts::RegisterLevelDialog();
        autostrategies::Register();
        strategies::Register();
        strategies::RegisterMarketMaker();
        return true;
    }();
    (void)done;
}

}  // namespace res
