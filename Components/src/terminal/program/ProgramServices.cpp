#include "terminal/program/ProgramServices.h"

#include "terminal/app/AdminController.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/export/ExportServices.h"
#include "terminal/strategies/StrategyServices.h"
#include "terminal/strategies/auto/AutoStrategyServices.h"
#include "terminal/tableview/menus/TableMenuServices.h"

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

    app::ServiceSet all;
    all.messages = controller;
    all.window = controller;
    all.openers = controller;
    all.servers = controller;
    app::AreaServices<StrategiesArea>::set = all;
    app::AreaServices<AutoStrategiesArea>::set = all;
    app::AreaServices<TableMenusArea>::set = all;
    app::AreaServices<DialogsArea>::set = all;
}

}  // namespace program
