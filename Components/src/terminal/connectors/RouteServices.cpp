/*
 * Keeps the pointer to the program's installed services and builds from their settings the limits
 * and texts of the routers' logs.
 */
#include "terminal/connectors/RouteServices.h"

#include <cstdarg>
#include <cstdio>

#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"

namespace connectors {

namespace {
IRouteServices* g_services = nullptr;
}

Win32::CLogFile*& ActiveConnectorLog() {
    // Handed out by reference, so a router opens or clears the shared log by assigning through the
    // call.
    static Win32::CLogFile* log = nullptr;
    return log;
}

std::string ConnectorLogFolder() {
    std::string folder = GetLogFolder();
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

int ConnectorLogSizeLimit() {
    IRouteServices* services = GetRouteServices();
    CSettings* settings = services ? services->GetSettings() : nullptr;
    // The product is an int, so it holds settings up to 2047 MB; the default 100 gives 104857600
    // bytes.
    const int megabytes = settings ? settings->m_general.logssize : 100;
    return megabytes * 1048576;
}

std::string FormatConnectorText(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Text that was cut is still returned; only a formatting error gives an empty string.
    return length < 0 ? std::string() : std::string(text);
}

Win32::CLogFile* IRouteServices::GetConnectorLog() { return ActiveConnectorLog(); }

IRouteServices* GetRouteServices() { return g_services; }
void SetRouteServices(IRouteServices* services) { g_services = services; }

}  // namespace connectors
