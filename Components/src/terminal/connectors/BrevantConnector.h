#pragma once
// The Brevant connector: its router trades through the broker's own terminal program over the
// terminal's Korvex component objects (KorvexTerminal.h). It opens and connects a stock-market and a
// derivatives-market slot of the "Brevant" settings, sends the terminal's orders and cancels through
// the one order gate as AddOrder and DeleteOrder, pings the terminal, and takes what the slots report
// (BrevantEvents.h, BrevantCallbacks.h) into LOCAL_EXT_DEALS, LOCAL_EXT_ORDERS and
// LOCAL_EXT_PORTFOLIO and the two slots' trading accounts. Its connector log "TMBrevantLog" lives
// with it. GUI thread only: the terminal's objects live in the GUI thread's apartment.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "terminal/app/ConnectorSettings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/KorvexTerminal.h"
#include "terminal/connectors/Router.h"

namespace Win32 {
class CConfigNode;
class CLogFile;
}  // namespace Win32

class CSlotEvents;

// The trading account of one slot, as the terminal's TRDACC table gives it.
struct SBrevantAccount {
    std::string account;
    std::int32_t slotNumber = 0;
};

// The Brevant settings record, found by its id; one with its defaults when none is registered.
ConnectorsSettings::ConnectorSettings_Brevant& BrevantSettings();

class CRouter_Brevant : public CRouter {
public:
    // Throws ConnectorsManager::NoLoginInfo when no market has both its host and login (no object is
    // made then), a _com_error when the terminal's classes cannot be had, and
    // ConnectorsManager::WrongBrevantVersion when the terminal is of a version it does not take.
    CRouter_Brevant();
    ~CRouter_Brevant() override;

    // ---- CRouter ----
    // Both slots disconnected and closed, their sinks detached.
    void drop_connection() override;
    // The synchronised flags follow the sinks; with both slots down the connection ends.
    void process_disconnected() override;
    // 2 while a slot's sink is connected, else 0.
    int get_status() override;
    // The order's market must have a connected slot.
    bool order_prepare(COrder* order) override;
    bool order_send(COrder* order) override;
    bool order_cancel(COrder* order) override;
    // The terminal's version text while there is a stock slot; the connector manager keeps it, and
    // the slots' sinks mark it with the markets connected.
    std::string get_login() override;
    // A terminal that does not answer loses this route (told); the servers stay connected.
    void ping() override;
    using CRouter::position_update;
    // A HOLDING row: the instrument of TQBR (stock) or PSFU by its code, the amount in pieces.
    void position_update(SExtPosition& position, bool derivatives, const std::string& rowText);

    // True when the terminal may be used; the reason told when not.
    bool CheckTerminalVersion();
    // True when the slot connected; throws ConnectorsManager::BrevantInitError when the terminal is
    // not initialised (it is stopped first), a _com_error when a call of the terminal fails.
    bool ConnectStockSlot();
    bool ConnectDerivativesSlot();
    // With the derivatives slot's sink there but not connected, the terminal is stopped.
    void StopTerminal();

    // ---- what the callbacks hand over ----
    void ShowConnectorText(const std::string& text);
    // Told as "Disconnected: <text>"; the route is no longer ready.
    void OnSlotDisconnected(const std::string& text);
    void OnTradeRow(SExtDeal& deal, const std::string& rowText);
    void OnOrderRowAdded(SExtOrder& order, const std::string& rowText);
    void OnOrderRowUpdated(SExtOrder& order, const std::string& rowText);
    void OnTradingAccountRow(const SBrevantAccount& account, const std::string& rowText);
    // A slot synchronised: when every connected slot has, and no other, the route is ready.
    void OnSlotSynchronized(std::int32_t slotNumber);

    // The gate's last step: AddOrder with the price as the gate wrote it, or DeleteOrder; false when
    // it did not go (told).
    bool Deliver(const SOrderDescription& d, bool cancel, const std::string& price);

    // What posted callbacks check: only the router that posted one runs it.
    unsigned GetGeneration() const { return m_generation; }
    CSlotEvents* GetStockSink() const { return m_stockSink.get(); }
    CSlotEvents* GetDerivativesSink() const { return m_derivativesSink.get(); }
    const SBrevantAccount& GetAccount(bool derivatives) const {
        return derivatives ? m_derivativesAccount : m_stockAccount;
    }
    bool IsStockSynchronised() const { return m_stockSynchronised; }
    bool IsDerivativesSynchronised() const { return m_derivativesSynchronised; }
    Win32::CLogFile* GetLog() const { return m_log.get(); }
    void Log(const char* prefix, const std::string& text);
    // The first time the S_DEALS check finds no table: true once, for the report.
    bool FirstMissingDealsTable();

private:
    // The slot object of one market, made and told its parameter.
    platform::com::ComPtr<ISlotFace> MakeSlot();
    bool ConnectSlot(bool derivatives);
    // The row's board and instrument made known from the model; false (logged) when it is lost.
    bool ResolveRowBoard(SOrderInstrument& block);
    bool DeliverOrder(const SOrderDescription& d, const std::string& price);
    bool DeliverCancel(const SOrderDescription& d);
    // The slot and sink of the order's market when its sink is connected; else told, false.
    bool MarketSlot(const SOrderDescription& d, bool cancel, ISlotFace*& slot);
    void ExplainComError(const _com_error& error);

    bool m_stockSynchronised = false;
    bool m_derivativesSynchronised = false;
    platform::com::ComPtr<IKorvexTerminal> m_terminal;
    platform::com::ComPtr<ISlotFace> m_stockSlot;
    std::unique_ptr<CSlotEvents> m_stockSink;
    SBrevantAccount m_stockAccount;
    platform::com::ComPtr<ISlotFace> m_derivativesSlot;
    std::unique_ptr<CSlotEvents> m_derivativesSink;
    SBrevantAccount m_derivativesAccount;
    std::unique_ptr<Win32::CLogFile> m_log;
    unsigned m_generation;
    // The terminal no longer answers: nothing more is asked of it.
    bool m_terminalLost = false;
    bool m_missingDealsTold = false;
};

// The router of the active connector when it is the Brevant one of that generation; null otherwise.
CRouter_Brevant* ActiveBrevantRouter(unsigned generation);
// Any Brevant router that is the active one; null otherwise.
CRouter_Brevant* ActiveBrevantRouter();

// The main window's message 1124, ten seconds after the derivatives slot connected: a derivatives
// slot that has not connected by then stops the terminal, while connectors are on.
void OnBrevantConnectCheck();

// The trading page's check before the connector is chosen: the terminal's server is registered and
// of the x86 build (told when it is x64), or the Brevant router runs already. Creates the terminal
// object and reads its version, nothing more; never throws.
bool CheckBrevantComServer();

// The "Brevant" element of "Connectors".
class CBrevantConnectorSettings : public ConnectorsSettings::ConnectorSettings_Brevant {
public:
    // The element's defaults, until a settings file is read.
    CBrevantConnectorSettings();
    void Load(const Win32::CConfigNode& node) override;
    // Changed when a market's host, port, login or password differs from what the settings file holds.
    bool Save(Win32::CConfigNode& node) override;
};

class Brevant_connector_info : public ConnectorsManager::ConnectorInfo {
public:
    // `showDialog` runs the settings dialog (the window layer's part); null: none.
    explicit Brevant_connector_info(std::function<void()> showDialog = {})
        : ConnectorInfo("Brevant", "Brevant"), m_showDialog(std::move(showDialog)) {}
    void ShowSettingsDialog() override {
        if (m_showDialog) m_showDialog();
    }
    bool IsAvailable() override { return true; }
    // The router with its slots connected; ConnectorsManager::BrevantInitError when neither did.
    std::unique_ptr<CRouter> CreateRouter() override;

private:
    std::function<void()> m_showDialog;
};
