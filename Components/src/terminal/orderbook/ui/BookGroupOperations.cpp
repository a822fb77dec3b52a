#include "terminal/orderbook/ui/BookGroupOperations.h"

#include <memory>

#include "terminal/app/AdminController.h"
#include "terminal/app/ui/TrustGroupPost.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/orderbook/OrderBookViewBase.h"
#include "terminal/server/ServerController.h"

bool CurrentServerOffersGroupOperations() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    CQvAdminController* admin = GetAdminController();
    const CServerController* current =
        services ? services->GetServerController(admin ? admin->GetCurrentServerIndex() : 0) : nullptr;
    return current && current->OffersGroupOperations();
}

void PostBookGroupOperation(const COrderBookViewBase& book, int kind, char side, double price) {
    auto operation = std::make_unique<STrustGroupOperation>();
    operation->first = book.GetBoard();
    operation->second = book.GetCode();
    operation->side = side;
    operation->price = price;
    CQvAdminController* admin = GetAdminController();
    PostTrustGroupOperation(admin ? admin->GetMainWindow() : nullptr, std::move(operation), kind);
}
