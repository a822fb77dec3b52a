#include "terminal/connectors/RouteServices.h"

namespace connectors {

namespace {
IRouteServices* g_services = nullptr;
}

Win32::CLogFile*& ActiveConnectorLog() {
    static Win32::CLogFile* log = nullptr;
    return log;
}

Win32::CLogFile* IRouteServices::GetConnectorLog() { return ActiveConnectorLog(); }

IRouteServices* GetRouteServices() { return g_services; }
void SetRouteServices(IRouteServices* services) { g_services = services; }

}  // namespace connectors
