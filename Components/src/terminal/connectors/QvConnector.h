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

namespace QvDb2 {
class CRow;
class CTable;
}  // namespace QvDb2

class CRouter_QV : public CRouter {
public:
    CRouter_QV() { m_connected = true; }

    void drop_connection() override {}
    void detach() override {}
    // 2 while the connection of server controller 1 runs, else 0.
    int get_status() override;
    // False when the order did not go to the server (the reason shown or logged).
    bool order_send(COrder* order) override;
    void order_cancel(COrder* order) override;
    // The program's version as server controller 1 reports it; empty while it is down.
    std::string get_login() override;
    std::string GetConnectorId() const { return "QV"; }
};

// The transaction a QV order goes as; filled by BuildQvOrderRow.
struct SQvOrderRow {
    std::string transaction;
    std::string error;  // why no row was made
};

namespace connectors {
class IRouteServices;
}

// The row of the order's transaction on server controller 0, every field the transaction has set;
// false with the reason when none can be made.
bool BuildQvOrderRow(connectors::IRouteServices& services, SOrderDescription& order, QvDb2::CRow& row,
                     SQvOrderRow& result);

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
