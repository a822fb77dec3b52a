#pragma once
// The own-server connector "QV" ("Tessamar"): its router sends the orders of the active route as
// transactions of the broker's server on server controller 0, and cancels by opening the order
// editor on the order's row; its status and login come from server controller 1, the connector's own
// connection, whose address and login are this connector's settings. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/Router.h"

class CRouter_QV : public CRouter {
public:
    CRouter_QV() { m_connected = true; }

    void drop_connection() override {}
    void detach() override {}
    // 2 while the connection of server controller 1 runs, else 0.
    int get_status() override;
    // Builds the order's transaction and readies it in the order gate: checked, the server
    // connected, signed where it must be; false, the reason told, when it cannot go.
    bool order_prepare(COrder* order) override;
    // False when the order did not go to the server (the reason shown or logged).
    bool order_send(COrder* order) override;
    bool order_cancel(COrder* order) override;
    // The program's version as server controller 1 reports it; empty while it is down.
    std::string get_login() override;
    std::string GetConnectorId() const { return "QV"; }
};

namespace connectors {
class IRouteServices;
}
namespace QvOrder {
struct SGateOrder;
}

// The order of the description as the gate sends it on server controller 0: its transaction, the
// row with every field the transaction has, and the price and quantities as figures; false with the
// reason when none can be made.
bool BuildQvOrder(connectors::IRouteServices& services, SOrderDescription& order, QvOrder::SGateOrder& built,
                  std::string& error);

class QV_connector_info : public ConnectorsManager::ConnectorInfo {
public:
    // `showDialog` runs the connector's settings dialog (the window layer's part); null: none.
    explicit QV_connector_info(std::function<void()> showDialog = {})
        : ConnectorInfo("QV", "Tessamar"), m_showDialog(std::move(showDialog)) {}
    void ShowSettingsDialog() override {
        if (m_showDialog) m_showDialog();
    }
    std::unique_ptr<CRouter> CreateRouter() override { return std::make_unique<CRouter_QV>(); }

private:
    std::function<void()> m_showDialog;
};

// The "QV" element of "Connectors": host, port, login, the stock market's send-all-deals entries and
// the password, which is stored only protected (an older reversible form is read, never written).
class CQvConnectorSettings : public ConnectorsSettings::ConnectorSettings_QV {
public:
    void Load(const Win32::CConfigNode& node) override;
    // Changed when the host, port, login or password differs from the settings file's.
    bool Save(Win32::CConfigNode& node) override;
};
