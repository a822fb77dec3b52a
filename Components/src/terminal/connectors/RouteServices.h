#pragma once
// What the routers, their orders and the order placement need of the program around them: the active
// route, the server controllers with their models and tables, the settings, the confirmation of an
// order, the error service and the GUI queue, and the automatic strategies. The program installs one
// (SetRouteServices); the connector manager that owns the routes and the strategies fill the parts
// they own. GUI thread only, but for PostToGui.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class CRouter;
class CServerController;
class CSettings;
class COrder;
struct SOrderDescription;
namespace QvModel {
class CModel;
}
namespace Win32 {
class CLogFile;
}
namespace app {
class IOrderConfirmDialog;
}

namespace connectors {

// The automatic strategies as the router orders call them; the defaults do nothing.
class IStrategyOrders {
public:
    virtual ~IStrategyOrders() = default;
    virtual Win32::CLogFile* GetLogFile() { return nullptr; }
    virtual bool IsOwnExtOrder(const std::string& extRef, const std::string& shortName) {
        (void)extRef, (void)shortName;
        return false;
    }
    virtual void RegisterExtOrder(const std::string& source, const std::string& shortName) {
        (void)source, (void)shortName;
    }
    virtual void SetStrategyTimeout(long strategy, int seconds) { (void)strategy, (void)seconds; }
    virtual void SetLimitedOrderTimer(const SOrderDescription& order, long strategy) {
        (void)order, (void)strategy;
    }
    virtual void SetOrder(const std::string& reference, long signedLots) {
        (void)reference, (void)signedLots;
    }
    virtual void Lock(const std::string& reference) { (void)reference; }
    virtual void Unlock(const std::string& reference) { (void)reference; }
    virtual void ResetSignalTime(const std::string& reference) { (void)reference; }
    // An outside connection went: `text` says why.
    virtual void OnConnectionLost(int code, const std::string& text) { (void)code, (void)text; }
    // An outside connection is up: the strategies catch up with it.
    virtual void SynchronizeOnConnect() {}
    // An outside system refused something: the signals waiting for their orders are let go.
    virtual void ClearSignals() {}
    // False while the strategy key waits for its order (locked).
    virtual bool IsPortfolioReady(const std::string& key, std::int64_t order) {
        (void)key, (void)order;
        return true;
    }
    virtual void CancelLimitedOrderTimerByKey(const std::string& key) { (void)key; }
    // A tick of the main frame's timers 7 (signals), 8 (portfolio checks), 9 (limited orders) and 18
    // (sliced orders).
    virtual void OnFrameTimer(unsigned id) { (void)id; }
};

class IRouteServices {
public:
    virtual ~IRouteServices() = default;

    // ---- the route ----
    // Null while no router has been made.
    virtual CRouter* GetActiveRouter() = 0;
    // Connectors enabled and the selected one not the own server's ("QV").
    virtual bool IsExternalConnectorActive() { return false; }
    // The selected connector's id ("QV", "Quik", "Brevant", "TXML", ...); empty when none.
    virtual std::string GetActiveConnectorId() { return {}; }
    // A setting of a connector's record ("code" of "Quik", "login" of "Brevant"); empty when none.
    virtual std::string GetConnectorSetting(const std::string& connector, const std::string& name) {
        (void)connector, (void)name;
        return {};
    }
    // The trading account the Brevant route learnt for its main or futures slot; empty when none.
    virtual std::string GetBrevantAccount(bool futures) {
        (void)futures;
        return {};
    }
    // The active router goes (drop_connection, detach, deletion).
    virtual void ReleaseRouter() {}

    // ---- the servers ----
    // Null without one.
    virtual CServerController* GetServerController(int index) = 0;
    virtual CServerController* GetCurrentServerController() = 0;
    virtual QvModel::CModel* GetModel(int index) = 0;
    virtual QvModel::CModel* GetCurrentModel() = 0;
    // I_CLIENTCODE by client id of server 0's CLIENTS table.
    virtual std::map<std::int64_t, std::string> GetClientCodes() { return {}; }
    // Every server controller, without reconnecting.
    virtual void DisconnectAll() {}

    // ---- the user ----
    // Null while there are none.
    virtual CSettings* GetSettings() = 0;
    // The confirmation dialog of the order: true when the user accepted it.
    virtual bool ConfirmOrder(COrder& order) = 0;
    // The dialog that asks: the strategies' one, or the plain order's. Null: none can ask, and the
    // order is not confirmed.
    virtual std::shared_ptr<app::IOrderConfirmDialog> MakeConfirmDialog(COrder& order, bool strategyDialog) {
        (void)order, (void)strategyDialog;
        return nullptr;
    }
    // The error service: logged when `log`, in a message box when `show`.
    virtual void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                           bool show) = 0;
    // Any thread: runs `work` on the GUI thread.
    virtual void PostToGui(std::function<void()> work) = 0;
    // The connector log; null when none is open.
    virtual Win32::CLogFile* GetConnectorLog();
    virtual IStrategyOrders& GetStrategies() { return m_noStrategies; }

private:
    IStrategyOrders m_noStrategies;
};

// The log the active outside router keeps for itself and the row writers, set and cleared by that
// router on the GUI thread; null while none does.
Win32::CLogFile*& ActiveConnectorLog();
// Where an outside router's log goes: the program's log folder without its closing separator, at most
// the settings' log size (100 MB without settings).
std::string ConnectorLogFolder();
int ConnectorLogSizeLimit();
// The text of a printf format, cut at 1023 characters: the routers' log entries and messages.
std::string FormatConnectorText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The program's services; null outside a run.
IRouteServices* GetRouteServices();
void SetRouteServices(IRouteServices* services);

}  // namespace connectors
