#pragma once
// The program's side of the trading routes: the active router, the server controllers and their
// models, the settings, confirmation and errors of the application controller, and its GUI queue,
// as the router orders and the order placement reach them. Installed for the program's life.

#include <memory>

#include "terminal/connectors/RouteServices.h"
#include "terminal/program/ControllerSlot.h"

class CServerControllerBinding;

namespace program {

class CProgramRoutes : public connectors::IRouteServices {
public:
    // The bindings of the server controllers by index; null without one.
    using BindingLookup = std::function<CServerControllerBinding*(int index)>;
    CProgramRoutes(BindingLookup bindings, const CControllerSlot& controller);
    ~CProgramRoutes() override;
    CProgramRoutes(const CProgramRoutes&) = delete;
    CProgramRoutes& operator=(const CProgramRoutes&) = delete;

    // The active router; null releases the one there is.
    void SetRouter(std::unique_ptr<CRouter> router);

    // A router set here stands in for the connector manager's.
    CRouter* GetActiveRouter() override;
    bool IsExternalConnectorActive() override;
    std::string GetActiveConnectorId() override;
    // The QUIK record's codes and accounts, the TXML record's login and accounts, and the Brevant
    // record's logins, by their attribute names.
    std::string GetConnectorSetting(const std::string& connector, const std::string& name) override;
    // The Brevant router's account of the slot.
    std::string GetBrevantAccount(bool futures) override;
    void ReleaseRouter() override;
    CServerController* GetServerController(int index) override;
    CServerController* GetCurrentServerController() override;
    QvModel::CModel* GetModel(int index) override;
    QvModel::CModel* GetCurrentModel() override;
    std::map<std::int64_t, std::string> GetClientCodes() override;
    void DisconnectAll() override;
    CSettings* GetSettings() override;
    bool ConfirmOrder(COrder& order) override;
    // The strategies' modeless dialog, or the plain order's modal one.
    std::shared_ptr<app::IOrderConfirmDialog> MakeConfirmDialog(COrder& order, bool strategyDialog) override;
    void ShowError(const std::string& caption, const std::string& text, int kind, bool log,
                   bool show) override;
    void PostToGui(std::function<void()> work) override;
    // The automatic strategies; null: the stand-in that does nothing.
    connectors::IStrategyOrders& GetStrategies() override;
    void SetStrategies(connectors::IStrategyOrders* strategies) { m_strategies = strategies; }

private:
    BindingLookup m_bindings;
    const CControllerSlot& m_controller;
    std::unique_ptr<CRouter> m_router;
    connectors::IStrategyOrders* m_strategies = nullptr;
    // Ends with the routes; work posted to the GUI runs only while it lives.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace program
