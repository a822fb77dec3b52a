#include "terminal/program/ProgramServices.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/AppServices.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/export/ExportServices.h"

namespace program {

void SetAreaServices(CQvAdminController* controller) {
    app::ServiceSet messages;
    messages.messages = controller;
    app::AreaServices<ChartsArea>::set = messages;
    app::AreaServices<ExportArea>::set = messages;

    app::ServiceSet application;
    application.messages = controller;
    application.window = controller;
    app::AreaServices<AppArea>::set = application;

    app::ServiceSet dynamicOrders;
    dynamicOrders.window = controller;
    dynamicOrders.servers = controller;
    app::AreaServices<DynamicOrdersArea>::set = dynamicOrders;
}

}  // namespace program
