#pragma once
// The program's trading connectors: the connector descriptions and settings records it owns (the
// own-server connector "QV", the Transaq XML connector's "TXML", the broker's terminal's "Brevant",
// the ZeredI gateway's "ZeredI" and the QUIK terminal's "Quik"), registered at Init with the connector
// manager and the settings' "Connectors" block; the route the server's order rows ask about; the
// router made when the first server has loaded; and the GUI thread's apartment, in which the broker's
// terminal hands over its events.

#include <memory>

#include "terminal/app/ControllerParts.h"
#include "terminal/connectors/BrevantConnector.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QuikConnector.h"
#include "terminal/connectors/QvConnector.h"
#include "terminal/connectors/TxmlConnector.h"
#include "terminal/connectors/ZeredIConnector.h"
#include "terminal/program/ControllerSlot.h"
#include "terminal/server/orders/ServerOrders.h"

namespace program {

class CProgramConnectors : public app::IConnectorServices, public IOrderRouting {
public:
    explicit CProgramConnectors(const CControllerSlot& controller);
    ~CProgramConnectors() override;
    CProgramConnectors(const CProgramConnectors&) = delete;
    CProgramConnectors& operator=(const CProgramConnectors&) = delete;

    // ---- app::IConnectorServices ----
    void RegisterConnectors() override;
    const ConnectorsSettings::ConnectorSettings_QV* FindQvConnectorSettings() override {
        return &m_qvSettings;
    }
    bool IsQvConnectorActive() override { return ConnectorsManager::IsQvConnectorActive(); }
    bool& AllowConnectors() override { return ConnectorsManager::ConnectorsAvailableFlag(); }
    int GetTMUserType(int clientId) override { return ConnectorsSettings::GetTMUserType(clientId); }
    bool WriteConnectorLog(const std::string& head, const std::string& body) override;

    // ---- IOrderRouting ----
    bool IsRouterConnected() override;

    // Server 0 has loaded: the selected connector's router (the first one while connectors are off)
    // takes the place of the one there was, and the send-all-deals mode is checked for the user.
    void OnServerLoaded(int index);

    CQvConnectorSettings& GetQvSettings() { return m_qvSettings; }
    CQuikConnectorSettings& GetQuikSettings() { return m_quikSettings; }
    CTxmlConnectorSettings& GetTxmlSettings() { return m_txmlSettings; }
    CBrevantConnectorSettings& GetBrevantSettings() { return m_brevantSettings; }
    CZeredIConnectorSettings& GetZeredISettings() { return m_zerediSettings; }
    // The ZeredI gateway's port on the loopback for the routers made from now on.
    void SetZeredIGatewayPort(int port) { m_zerediInfo.SetPort(port); }

private:
    const CControllerSlot& m_controller;
    QV_connector_info m_qvInfo;
    CQvConnectorSettings m_qvSettings;
    TXML_connector_info m_txmlInfo;
    CTxmlConnectorSettings m_txmlSettings;
    Brevant_connector_info m_brevantInfo;
    CBrevantConnectorSettings m_brevantSettings;
    ZeredI_connector_info m_zerediInfo;
    CZeredIConnectorSettings m_zerediSettings;
    Quik_connector_info m_quikInfo;
    CQuikConnectorSettings m_quikSettings;
    ConnectorsSettings::CConnectorsSection m_section;
};

}  // namespace program
