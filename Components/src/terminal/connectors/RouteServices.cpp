#include "terminal/connectors/RouteServices.h"

namespace connectors {

namespace {
IRouteServices* g_services = nullptr;
}

IRouteServices* GetRouteServices() { return g_services; }
void SetRouteServices(IRouteServices* services) { g_services = services; }

}  // namespace connectors
