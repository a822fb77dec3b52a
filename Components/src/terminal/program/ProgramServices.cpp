#include "terminal/program/ProgramServices.h"

#include "terminal/app/AdminController.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/export/ExportServices.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orders/OrderServices.h"

namespace program {

void SetAreaServices(CQvAdminController* controller) {
    app::ServiceSet messages;
    messages.messages = controller;
    app::AreaServices<ChartsArea>::set = messages;
    app::AreaServices<ExportArea>::set = messages;

    app::ServiceSet dynamicOrders;
    dynamicOrders.window = controller;
    dynamicOrders.servers = controller;
    app::AreaServices<DynamicOrdersArea>::set = dynamicOrders;

    // The back office's editors, the order tickets and the order books use every service.
    app::ServiceSet every;
    every.messages = controller;
    every.window = controller;
    every.openers = controller;
    every.servers = controller;
    app::AreaServices<BackOfficeArea>::set = every;
    app::AreaServices<OrdersArea>::set = every;
    app::AreaServices<OrderBookArea>::set = every;
}

}  // namespace program
