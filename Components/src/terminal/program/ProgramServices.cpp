/*
 * Points the service slots of each program area at one application controller, which serves as
 * messages, window, openers and servers alike. Every area has its own static set, and the function
 * overwrites them all in one pass, so code in an area reaches the controller through its set. The
 * sets hold the plain pointer and take no ownership, so the function has to be called again with
 * another value before the controller goes.
 */
#include "terminal/program/ProgramServices.h"

#include "terminal/app/AdminController.h"
#include "terminal/app/AppServices.h"
#include "terminal/backoffice/ui/BackOfficeServices.h"
#include "terminal/charts/ui/ChartServices.h"
#include "terminal/chartwindow/ChartWindowServices.h"
#include "terminal/connectors/ConnectorServices.h"
#include "terminal/dialogs/DialogServices.h"
#include "terminal/dynamicorders/DynamicOrderServices.h"
#include "terminal/export/ExportServices.h"
#include "terminal/mainframe/ui/MainFrameServices.h"
#include "terminal/messaging/MessagingServices.h"
#include "terminal/orderbook/OrderBookServices.h"
#include "terminal/orders/OrderServices.h"
#include "terminal/server/ServerAreaServices.h"
#include "terminal/strategies/StrategyServices.h"
#include "terminal/strategies/auto/AutoStrategyServices.h"
#include "terminal/tableview/menus/TableMenuServices.h"

namespace program {

// Each area's line names the services it uses: what a reader looks for before changing one.
void SetAreaServices(CQvAdminController* c) {
    // Each assignment replaces the whole set, so a slot not named on the line returns to its
    // default instead of keeping an earlier value. Passing null clears the named slots too.
    app::AreaServices<AppArea>::set = {.messages = c, .window = c};
    app::AreaServices<AutoStrategiesArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<BackOfficeArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<ChartWindowArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<ChartsArea>::set = {.messages = c};
    app::AreaServices<ConnectorsArea>::set = {.messages = c, .window = c, .openers = c};
    app::AreaServices<DialogsArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    // This area gets no messages slot; code there that starts to need one must have it added here
    // first.
    app::AreaServices<DynamicOrdersArea>::set = {.window = c, .servers = c};
    app::AreaServices<ExportArea>::set = {.messages = c};
    app::AreaServices<MainFrameArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<MessagingArea>::set = {.messages = c, .window = c};
    app::AreaServices<OrderBookArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<OrdersArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    // Designators must follow the order in which the members are declared, so a slot may be left
    // out, as openers is here, but not moved.
    app::AreaServices<ServerArea>::set = {.messages = c, .window = c, .servers = c};
    app::AreaServices<StrategiesArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
    app::AreaServices<TableMenusArea>::set = {.messages = c, .window = c, .openers = c, .servers = c};
}

}  // namespace program
