#include "terminal/program/ProgramServices.h"

#include "terminal/app/AdminController.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/export/ExportServices.h"
#include "terminal/server/ServerAreaServices.h"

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

    app::ServiceSet connectorServices;
    connectorServices.messages = controller;
    connectorServices.window = controller;
    connectorServices.openers = controller;
    app::AreaServices<ConnectorsArea>::set = connectorServices;

    app::ServiceSet serverServices;
    serverServices.messages = controller;
    serverServices.window = controller;
    serverServices.servers = controller;
    app::AreaServices<ServerArea>::set = serverServices;
}

}  // namespace program
