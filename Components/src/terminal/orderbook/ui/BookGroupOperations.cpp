/*
 * Tells whether the current server offers group operations and hands a book's operation to the
 * main window, testing each service pointer first because it may be null.
 */
#include "terminal/orderbook/ui/BookGroupOperations.h"

#include <memory>

#include "terminal/app/ui/TrustGroupPost.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/server/ServerController.h"

bool CurrentServerOffersGroupOperations() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    app::IServerAccess* servers = OrderBookServices().servers;
    // Without server access, index 0 is asked for; without route services or a controller the
    // answer is false.
    const CServerController* current =
        services ? services->GetServerController(servers ? servers->GetCurrentServerIndex() : 0) : nullptr;
    return current && current->OffersGroupOperations();
}

void PostBookGroupOperation(const COrderBookViewBase& book, int kind, char side, double price) {
    auto operation = std::make_unique<STrustGroupOperation>();
    operation->first = book.GetBoard();
    operation->second = book.GetCode();
    operation->side = side;
    operation->price = price;
    app::IMainWindowServices* window = OrderBookServices().window;
    // The operation is moved into the call even when the window handle is null.
    PostTrustGroupOperation(window ? window->GetMainWindow() : nullptr, std::move(operation), kind);
}
