/*
 * Owns the trading connectors' descriptions and settings, and ties them to the process-wide
 * connector manager. RegisterConnectors hands over pointers to the members, OnServerLoaded then
 * replaces the router when server 0 is ready, and the log and connection queries read that
 * router's state. The destructor detaches the settings section and resets the manager while the
 * members still exist. Construction and destruction belong on the same thread, because they open
 * and close its COM apartment.
 */
#include "terminal/program/ProgramConnectors.h"

#include "terminal/app/AdminController.h"
#include "platform/com/Com.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/ui/BrevantSettingsDialog.h"
#include "terminal/connectors/ui/QuikSettingsDialog.h"
#include "terminal/connectors/ui/QvSettingsDialog.h"
#include "terminal/connectors/ui/TxmlSettingsDialog.h"
#include "terminal/connectors/ui/ZeredISettingsDialog.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/server/ServerController.h"

namespace program {

// Each description gets a callback that opens its settings dialog. A settings member is declared
// after its description, so it does not exist yet when the callback is stored; the callback must
// not run before construction is finished.
CProgramConnectors::CProgramConnectors(const CControllerSlot& controller)
    : m_controller(controller),
      m_qvInfo([this] {
          CQvAdminController* admin = m_controller.Get();
          connectors_ui::RunQvSettingsDialog(m_qvSettings, admin ? admin->GetMainWindow() : nullptr);
      }),
      m_txmlInfo([this] {
          CQvAdminController* admin = m_controller.Get();
          connectors_ui::RunTxmlSettingsDialog(m_txmlSettings, admin ? admin->GetMainWindow() : nullptr);
      }),
      m_brevantInfo([this] {
          CQvAdminController* admin = m_controller.Get();
          connectors_ui::RunBrevantSettingsDialog(m_brevantSettings,
                                                  admin ? admin->GetMainWindow() : nullptr);
      }),
      m_zerediInfo([this] {
          CQvAdminController* admin = m_controller.Get();
          connectors_ui::RunZeredISettingsDialog(m_zerediSettings, admin ? admin->GetMainWindow() : nullptr);
      }),
      m_quikInfo([this] {
          CQvAdminController* admin = m_controller.Get();
          connectors_ui::RunQuikSettingsDialog(m_quikSettings, admin ? admin->GetMainWindow() : nullptr);
      }) {
    ConnectorsManager::Reset();
    // The broker's terminal fires its events from a thread of its own: they reach its sinks through
    // the callback queue.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Work that arrives while no route services are available is dropped, not kept for later.
    platform::com::SetApartmentDispatcher([](std::function<void()> work) {
        if (connectors::IRouteServices* services = connectors::GetRouteServices())
            services->PostToGui(std::move(work));
    });
}

// The router goes with its connector's description.
CProgramConnectors::~CProgramConnectors() {
    // The settings hold a pointer to m_section, a member about to be destroyed, so it is cleared
    // first.
    if (CQvAdminController* admin = m_controller.Get())
        if (CSettings* settings = admin->GetSettings()) settings->SetConnectorsSection(nullptr);
    ConnectorsManager::Reset();
    // Comes after the reset, so that COM objects let go there are released while the apartment is
    // still open.
    CoUninitialize();
}

// The manager and the settings receive addresses of members, so this object must stay alive as
// long as they are registered. The section is attached last, when all five settings records are
// known.
void CProgramConnectors::RegisterConnectors() {
    ConnectorsManager::Reset();
    ConnectorsManager::RegisterConnector(&m_qvInfo);
    ConnectorsManager::RegisterConnector(&m_txmlInfo);
    ConnectorsManager::RegisterConnector(&m_brevantInfo);
    ConnectorsManager::RegisterConnector(&m_zerediInfo);
    ConnectorsManager::RegisterConnector(&m_quikInfo);
    ConnectorsSettings::RegisterSettings(&m_qvSettings);
    ConnectorsSettings::RegisterSettings(&m_txmlSettings);
    ConnectorsSettings::RegisterSettings(&m_brevantSettings);
    ConnectorsSettings::RegisterSettings(&m_zerediSettings);
    ConnectorsSettings::RegisterSettings(&m_quikSettings);
    if (CQvAdminController* admin = m_controller.Get())
        if (CSettings* settings = admin->GetSettings()) settings->SetConnectorsSection(&m_section);
}

// Returns false, with nothing written, when there are no route services, no router or no connector
// log.
bool CProgramConnectors::WriteConnectorLog(const std::string& head, const std::string& body) {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    Win32::CLogFile* log =
        services && ConnectorsManager::IsRouterCreated() ? services->GetConnectorLog() : nullptr;
    if (!log) return false;
    log->Write(head.c_str(), body.c_str());
    return true;
}

// False without a router. The QV connector is judged by the manager's trading readiness, any other
// by its router reporting status 2.
bool CProgramConnectors::IsRouterConnected() {
    CRouter* router = ConnectorsManager::GetActiveRouter();
    return router && (ConnectorsManager::IsQvConnectorActive() ? ConnectorsManager::IsTradingReady()
                                                               : router->get_status() == 2);
}

void CProgramConnectors::OnServerLoaded(int index) {
    if (index != 0) return;
    // The old router is released before a new one is made, so the two never stand side by side.
    ConnectorsManager::ReleaseRouter();
    if (ConnectorsSettings::ConnectorsEnabled())
        ConnectorsManager::CreateRouter();
    else
        ConnectorsManager::CreateFirstRouter();
    connectors::IRouteServices* services = connectors::GetRouteServices();
    // The user's type is read from the server that does the trading: index 1 with the QV
    // connector, otherwise 0. If QV is active but server 1 has no controller, server 0 is asked
    // instead.
    CServerController* trading =
        services ? services->GetServerController(ConnectorsManager::IsQvConnectorActive() ? 1 : 0) : nullptr;
    if (!trading) trading = services ? services->GetServerController(0) : nullptr;
    if (!trading) return;
    // A user whose type cannot be read does not send all deals either.
    if (ConnectorsSettings::GetTMUserType(trading->GetCurrentClientId()) != 2) {
        ConnectorsSettings::SetSendAllDeals(0, "");
        ConnectorsSettings::SetLoadDealsOnConnect(0);
    } else {
        ConnectorsSettings::CheckSendAllDealsStrategies();
    }
}

}  // namespace program
