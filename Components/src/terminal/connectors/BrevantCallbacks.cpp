/*
 * Replays queued terminal events on the active router. The base Run picks between RunFor and
 * RunWithoutRouter by generation, and the overrides mostly pass their stored copies on. Losing a
 * slot does more: it cleans the kept login, tells the strategies, then lets the router show the
 * text and decide whether the whole route is over.
 */
#include "terminal/connectors/BrevantCallbacks.h"

#include <cstdio>

#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/RouteServices.h"

namespace {

connectors::IStrategyOrders* BrevantStrategies() {
    connectors::IRouteServices* services = connectors::GetRouteServices();
    return services ? &services->GetStrategies() : nullptr;
}

// Every `mark` taken off the active connector's kept login.
void UnmarkBrevantLogin(const std::string& mark) {
    ConnectorsManager::ConnectorInfo* info = ConnectorsManager::GetActiveConnectorInfo();
    if (!info) return;
    std::string login = info->GetLogin();
    // The search starts again from the front after each erase, so a mark formed by the joined
    // halves is taken off too.
    for (auto at = login.find(mark); at != std::string::npos; at = login.find(mark))
        login.erase(at, mark.size());
    info->SetLogin(login);
}

}  // namespace

void CBrevantCallback::Run() {
    if (CRouter_Brevant* router = ActiveBrevantRouter(m_generation))
        RunFor(*router);
    else
        RunWithoutRouter();
    // The object must come from new, and nothing may touch its members after this.
    delete this;
}

void CBrevantCallback_Synchronyzed::RunFor(CRouter_Brevant& router) {
    try {
        router.OnSlotSynchronized(m_slotNumber);
    } catch (const _com_error& e) {
        router.Log("BrevantCallback_Synchronyzed ", std::string("_com_error: ") + e.ErrorMessage());
    }
}

void CBrevantCallback_Disconnected::RunWithoutRouter() {
    if (connectors::IStrategyOrders* strategies = BrevantStrategies()) strategies->OnConnectionLost(0, "");
}

void CBrevantCallback_Disconnected::RunFor(CRouter_Brevant& router) {
    const ConnectorsSettings::ConnectorSettings_Brevant& settings = BrevantSettings();
    std::string text = "Коннектор Brevant";
    // With equal slot numbers in the settings the stock market wins. A number matching neither
    // keeps the general text and leaves the login alone.
    if (m_slotNumber == settings.main_slot) {
        text = "Коннектор Brevant(фондовый рынок)";
        UnmarkBrevantLogin(" ФР");
    } else if (m_slotNumber == settings.main_slot_f) {
        text = "Коннектор Brevant(срочный рынок)";
        UnmarkBrevantLogin(" СР");
    }
    text += " отключен. " + m_reason;
    if (connectors::IStrategyOrders* strategies = BrevantStrategies()) strategies->OnConnectionLost(0, text);
    router.OnSlotDisconnected(text);
    // Comes last, because it ends the route once no market is left connected.
    router.process_disconnected();
}

void CBrevantCallback_Сonnected::RunFor(CRouter_Brevant& router) { router.ShowConnectorText(m_text); }

void CBrevantCallback_Error::RunFor(CRouter_Brevant& router) {
    router.ShowConnectorText(m_text + " Slot(" + std::to_string(m_slotNumber) + ")");
}

void CBrevantCallback_Order_UpdateRow::RunFor(CRouter_Brevant& router) {
    if (m_added)
        router.OnOrderRowAdded(m_order, m_rowText);
    else
        router.OnOrderRowUpdated(m_order, m_rowText);
}
