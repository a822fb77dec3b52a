#pragma once
// The Transaq XML connector: its router connects through the connector library (TransaqDll) with the
// "TXML" settings, sends the terminal's orders and cancels through the one order gate as the library's
// commands, and turns the library's documents (TXML::Parser) into rows of LOCAL_EXT_ORDERS,
// LOCAL_EXT_DEALS and LOCAL_EXT_PORTFOLIO, messages and the connection state; its connector log
// "TMTransaqLog" lives with it. The settings record keeps the "TXML" element, its password protected,
// and the account lists that the settings dialog asks the library for. GUI thread only.

#include <functional>
#include <memory>
#include <string>

#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/TxmlAnswers.h"

namespace Win32 {
class CConfigNode;
class CLogFile;
}  // namespace Win32

// A message under the caption "Transaq": kind 10 a connector's message, 9 a system message.
void TellTxml(const std::string& text, int kind);

class CRouter_TXML : public CRouter, public TXML::Parser {
public:
    // Throws ConnectorsManager::NoLoginInfo without a login or host, and Win32::CException when the
    // library cannot be bound; the connect is posted.
    CRouter_TXML();
    ~CRouter_TXML() override;

    // ---- CRouter ----
    // From the connected or connecting state: the connector is told to disconnect.
    void drop_connection() override;
    // 2 connected, 3 connecting, 0 otherwise.
    int get_status() override;
    // The instrument must be one the connector lists.
    bool order_prepare(COrder* order) override;
    bool order_send(COrder* order) override;
    // The description's order number is the connector's transaction id.
    bool order_cancel(COrder* order) override;
    void process_position(const SExtPosition& position) override;
    // The connector's version.
    std::string get_login() override { return connectorVersion; }

    // Sends "connect" with the settings; a refusal is told and the route given up.
    void connect();
    // The text, and the answer's message after ": " when it has one.
    void show_command_error(const Win32::CConfigNode* answer, const std::string& text);
    // The gate's last step: the order's "neworder" with the price as the gate wrote it, or the
    // cancel's "cancelorder"; false when it did not go (told).
    bool Deliver(const SOrderDescription& d, bool cancel, const std::string& price);

    Win32::CLogFile* GetLog() { return m_log.get(); }

    // ---- TXML::Parser ----
    bool IsRouterConnected() const override { return m_connected; }
    void SetRouterConnected(bool connected) override { m_connected = connected; }
    void Tell(const std::string& text, int kind) override { TellTxml(text, kind); }
    void OnTxmlConnected() override;
    void OnTxmlDisconnected() override;
    void OnTxmlError() override;
    void WriteOrder(SExtOrder& order) override { process_order(order); }
    void WriteDeal(SExtDeal& deal) override { process_deal(deal); }
    void WritePosition(SExtPosition& position) override;

private:
    // The first security of the short name the connector lists; null when none.
    const TXML::SSecurity* FindSecurity(const std::string& shortName) const;

    std::unique_ptr<Win32::CLogFile> m_log;
    unsigned m_generation = 0;
};

// What shows the account lists while the settings dialog is open.
class ITxmlAccountLists {
public:
    virtual ~ITxmlAccountLists() = default;
    virtual void RefillAccounts() = 0;
};

// The "TXML" element of "Connectors".
class CTxmlConnectorSettings : public ConnectorsSettings::ConnectorSettings_TXML {
public:
    void Load(const Win32::CConfigNode& node) override;
    // Changed when the host, port, login or password differs from what the settings file holds.
    bool Save(Win32::CConfigNode& node) override;

    // The settings dialog while it is open; not owned.
    ITxmlAccountLists* openDialog = nullptr;
};

// The settings dialog's account request, as its answers come on the GUI thread: a client added or
// removed; the request ended (the connector is told to disconnect, the user told, the lists filled).
void TxmlClientReported(bool remove, const std::string& id, const std::string& market);
void TxmlAccountsReceived();
void TxmlAccountsFailed(const std::string& text);

// The TXML router is the active route and connected or connecting.
bool IsTxmlRouterLive();

class TXML_connector_info : public ConnectorsManager::ConnectorInfo {
public:
    // `showDialog` runs the settings dialog (the window layer's part); null: none.
    explicit TXML_connector_info(std::function<void()> showDialog = {})
        : ConnectorInfo("TXML", "Transaq XML"), m_showDialog(std::move(showDialog)) {}
    void ShowSettingsDialog() override {
        if (m_showDialog) m_showDialog();
    }
    // The library can be loaded.
    bool IsAvailable() override;
    std::unique_ptr<CRouter> CreateRouter() override { return std::make_unique<CRouter_TXML>(); }

private:
    std::function<void()> m_showDialog;
};
