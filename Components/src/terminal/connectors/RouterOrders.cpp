#include "terminal/connectors/RouterOrders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "terminal/connectors/ConnectorServices.h"
#include "terminal/app/EventLog.h"
#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/RouteServices.h"
#include "terminal/connectors/Router.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"

namespace {

using connectors::GetRouteServices;
using connectors::IRouteServices;

std::vector<std::shared_ptr<COrder>>& LiveOrders() {
    static std::vector<std::shared_ptr<COrder>> orders;
    return orders;
}

template <class Order>
COrder* MakeLive(const SOrderDescription& description) {
    auto order = std::make_shared<Order>(description);
    LiveOrders().push_back(order);
    return order.get();
}

CRouter* ActiveRouter() {
    IRouteServices* services = GetRouteServices();
    return services ? services->GetActiveRouter() : nullptr;
}

void StrategyLog(Win32::CLogFile* log, const char* prefix, const std::string& text) {
    if (log) log->Write(prefix, text.c_str());
}

long SignedLots(const SOrderDescription& d) {
    const long lots = std::labs(static_cast<long>(static_cast<std::int32_t>(d.quantity)));
    return d.direction == 1 ? lots : -lots;
}

bool IsMarketOrder(const SOrderDescription& d) {
    return d.orderType == 1 || d.marketMarker == 1 || d.marketMarker == 2;
}

// The strategy's time limit for its order: limit orders, and any order on the options board.
void SetTimers(IRouteServices& services, SOrderDescription& d, long strategy, bool onlyWithTimeOut) {
    if (d.orderType != 2) {
        if (!d.boardKnown) connectors::ResolveOrderInstrument(services, d);
        if (d.board != "PSOP") return;
    }
    CSettings* settings = services.GetSettings();
    if (!settings) return;
    const SStrategyTradeParams& trade = settings->GetStrategyTradeSettings(static_cast<UINT>(strategy));
    if (onlyWithTimeOut && !trade.TimeOut) return;
    services.GetStrategies().SetLimitedOrderTimer(d, strategy);
    services.GetStrategies().SetStrategyTimeout(strategy, trade.SendAfter);
}

}  // namespace

COrder::COrder(const SOrderDescription& description) : m_description(description) {
    if (IRouteServices* services = GetRouteServices())
        m_needsConfirmation = m_description.NeedsConfirmation(*services);
    else
        m_needsConfirmation = m_description.mayConfirm;
}

bool COrder::BeginSend() {
    IRouteServices* services = GetRouteServices();
    CRouter* router = services ? services->GetActiveRouter() : nullptr;
    if (!router) return false;
    if (m_sent) {
        services->ShowError("", "Заявка уже отправлена: повторная отправка отклонена.", 0, true, false);
        return false;
    }
    // Refused before the user is asked, as every road refuses.
    return router->order_prepare(this);
}

bool COrder::Route() {
    CRouter* router = ActiveRouter();
    if (!router || m_sent) return false;
    m_sent = router->order_send(this);
    return m_sent;
}

bool COrder::SendConfirmed() {
    m_awaitingAnswer = false;
    if (!BeginSend()) return false;
    if (Route()) {
        on_sent();
        return true;
    }
    on_send_failed();
    return false;
}

bool COrder::send() {
    if (!BeginSend()) return false;
    if (m_needsConfirmation && !GetRouteServices()->ConfirmOrder(*this)) return false;
    return Route();
}

std::shared_ptr<app::IOrderConfirmDialog> COrder::make_confirm_dialog() {
    IRouteServices* services = GetRouteServices();
    return services ? services->MakeConfirmDialog(*this, false) : nullptr;
}

CTmStrategyOrder::CTmStrategyOrder(const SOrderDescription& description) : COrder(description) {
    IRouteServices* services = GetRouteServices();
    if (!services) return;
    m_strategyLog = services->GetStrategies().GetLogFile();
    std::string strategy = m_description.source;
    for (std::size_t at; (at = strategy.find("Str")) != std::string::npos;) strategy.erase(at, 3);
    m_description.GetClientId(*services);
    if (!(m_description.known & SOrderInstrument::kShortNameKnown))
        connectors::ResolveOrderInstrument(*services, m_description);
    char reference[160];
    std::snprintf(reference, sizeof reference, "%s_%s_%d", strategy.c_str(), m_description.shortName.c_str(),
                  static_cast<int>(static_cast<std::int32_t>(m_description.clientId)));
    m_reference = reference;
    m_needsConfirmation = m_description.NeedsConfirmation(*services);
}

long CTmStrategyOrder::GetStrategy() const {
    long strategy = 0;
    if (std::sscanf(m_description.source.c_str(), "Str%ld", &strategy) != 1) return 0;
    return strategy;
}

std::shared_ptr<app::IOrderConfirmDialog> CTmStrategyOrder::make_confirm_dialog() {
    IRouteServices* services = GetRouteServices();
    return services ? services->MakeConfirmDialog(*this, true) : nullptr;
}

bool CTmSignalOrder::send() {
    if (!BeginSend()) return false;
    // The strategy's dialog sends the order itself once the user accepts it.
    if (m_needsConfirmation) return m_awaitingAnswer = GetRouteServices()->ConfirmOrder(*this);
    if (Route()) {
        on_sent();
        return true;
    }
    on_send_failed();
    return false;
}

void CTmSignalOrder::on_sent() {
    IRouteServices& services = *GetRouteServices();
    connectors::IStrategyOrders& strategies = services.GetStrategies();
    strategies.SetOrder(m_reference, SignedLots(m_description));
    char text[200];
    std::snprintf(text, sizeof text, "Order %s was sent: Volume in lots = %ld; type = %s",
                  m_description.source.c_str(),
                  static_cast<long>(static_cast<std::int32_t>(m_description.quantity)),
                  IsMarketOrder(m_description) ? "By market" : "Limited");
    StrategyLog(m_strategyLog, "\n\nTmOrder. ", text);
    const long strategy = GetStrategy();
    if (strategy == 0) return;
    if (!(m_description.known & SOrderInstrument::kShortNameKnown))
        connectors::ResolveOrderInstrument(services, m_description);
    strategies.RegisterExtOrder(m_description.source, m_description.shortName);
    SetTimers(services, m_description, strategy, true);
}

void CTmSignalOrder::on_send_failed() {
    GetRouteServices()->GetStrategies().Unlock(m_reference);
    StrategyLog(m_strategyLog, "\n\nTmOrder. ",
                "Order " + m_description.source + " wasn't sent. Connector error.");
}

bool CTmSynchOrder::send() {
    if (!BeginSend()) return false;
    if (m_needsConfirmation) {
        const bool accepted = GetRouteServices()->ConfirmOrder(*this);
        if (accepted) GetRouteServices()->GetStrategies().Lock(m_reference);
        return m_awaitingAnswer = accepted;
    }
    if (Route()) {
        on_sent();
        return true;
    }
    on_send_failed();
    return false;
}

void CTmSynchOrder::on_sent() {
    IRouteServices& services = *GetRouteServices();
    connectors::IStrategyOrders& strategies = services.GetStrategies();
    strategies.Unlock(m_reference);
    strategies.ResetSignalTime(m_reference);
    if (!(m_description.known & SOrderInstrument::kShortNameKnown))
        connectors::ResolveOrderInstrument(services, m_description);
    strategies.RegisterExtOrder(m_description.source, m_description.shortName);
    char text[240];
    const bool futures = QvModel::CModel::IsDerivativesMarket(m_description.board);
    std::snprintf(text, sizeof text,
                  "Strategy %s was synched; order size in lots = %lld, %s, Price = %.2f, Type = By Market",
                  m_description.source.c_str(), static_cast<long long>(m_description.quantity),
                  m_description.direction == 1 ? "Buy" : "Sell", futures ? m_description.price : 0.0);
    StrategyLog(m_strategyLog, "TmSynchOrder", text);
    if (m_description.orderType != 2) {
        if (!m_description.boardKnown) connectors::ResolveOrderInstrument(services, m_description);
        if (m_description.board != "PSOP") return;
    }
    strategies.Lock(m_reference);
    strategies.SetOrder(m_reference, SignedLots(m_description));
    SetTimers(services, m_description, GetStrategy(), false);
}

void CTmSynchOrder::on_send_failed() {
    GetRouteServices()->GetStrategies().Unlock(m_reference);
    StrategyLog(m_strategyLog, "TmSynchOrder", "Strategy " + m_description.source + " synch failed.");
}

bool CTmSimpleOrder::send() {
    if (!BeginSend()) return false;
    if (m_needsConfirmation) {
        const bool accepted = GetRouteServices()->ConfirmOrder(*this);
        StrategyLog(
            m_strategyLog, "TmSimpleOrder.",
            "Order " + m_reference + (accepted ? " was confirmed by user." : " was canceled by user."));
        if (!accepted) return false;
    }
    return Route();
}

std::shared_ptr<app::IOrderConfirmDialog> CTmSimpleOrder::make_confirm_dialog() {
    StrategyLog(m_strategyLog, "TmSimpleOrder.", "Showing order " + m_reference + " confirmation dialog.");
    return COrder::make_confirm_dialog();
}

COrder* CreateTmSignalOrder(const SOrderDescription& d) { return MakeLive<CTmSignalOrder>(d); }
COrder* CreateTmSynchOrder(const SOrderDescription& d) { return MakeLive<CTmSynchOrder>(d); }
COrder* CreateTmSimpleOrder(const SOrderDescription& d) { return MakeLive<CTmSimpleOrder>(d); }
COrder* CreatePanelPosOrder(const SOrderDescription& d) { return MakeLive<CPanelPosOrder>(d); }

bool ReleaseOrder(const COrder* order) {
    auto& orders = LiveOrders();
    const auto found = std::find_if(orders.begin(), orders.end(),
                                    [&](const std::shared_ptr<COrder>& o) { return o.get() == order; });
    if (found == orders.end()) return false;
    orders.erase(found);
    return true;
}

bool SendLiveOrder(COrder* order) {
    if (!order) return false;
    const bool sent = order->send();
    if (!order->IsAwaitingAnswer()) ReleaseOrder(order);
    return sent;
}

std::size_t GetLiveOrderCount() { return LiveOrders().size(); }

std::unique_ptr<COrder> CreateOrder(const SOrderDescription& description) {
    return std::make_unique<COrder>(description);
}

std::unique_ptr<QvOrder::SOrderAction> MakeOutsideRouteAction(CServerController& server,
                                                              const SOrderDescription& d, bool cancel,
                                                              std::string caption, OutsideDelivery deliver) {
    auto action = std::make_unique<QvOrder::SOrderAction>();
    action->server = &server;
    action->caption = std::move(caption);
    action->warning.clear();
    QvOrder::SGateOrder& g = action->orders.emplace_back();
    g.board = d.board;
    g.secCode = d.secCode;
    g.client = d.clientId;
    g.cancel = cancel;
    using QvOrder::EFigure;
    if (!cancel) {
        const EFigure kind = QvOrder::PriceKindOf(d.board);
        if (d.orderType != 1)
            g.figures.push_back(d.priceText.empty()
                                    ? QvOrder::NumberFigure("PRICE", kind, "Цена", d.price)
                                    : QvOrder::TypedFigure("PRICE", kind, "Цена", d.priceText));
        g.figures.push_back(QvOrder::NumberFigure("QUANTITY", EFigure::kQuantity, "Количество",
                                                  static_cast<double>(d.quantity)));
    }
    g.deliver = [d, cancel, deliver = std::move(deliver)](QvOrder::SGateOrder& order, std::string& failure) {
        std::string price;
        for (const QvOrder::SFigure& figure : order.figures)
            if (figure.field == "PRICE") price = figure.written;
        return deliver(d, cancel, price, failure);
    };
    return action;
}

bool SendPreparedOrder(CRouter& router, COrder* order, const char* routerName) {
    try {
        if (!order || !router.order_prepare(order)) return false;
        return QvOrder::SendReadyOrders(*order->GetReadyAction());
    } catch (const Win32::CException& e) {
        if (app::IMessages* messages = ConnectorServices().messages)
            messages->GetEventLog().AddEvent(kEventError, e.GetMessage(),
                                             std::string("Exception in ") + routerName + "::order_send.");
    }
    return false;
}

namespace connectors {

void LogRefusedStrategyOrder(const char* prefix, const SOrderDescription& d, const std::string& text) {
    IRouteServices* services = GetRouteServices();
    Win32::CLogFile* log = services ? services->GetStrategies().GetLogFile() : nullptr;
    if (log && d.source.compare(0, 3, "Str") == 0)
        log->Write(prefix, (d.source + "_" + d.shortName + ". Order failed: " + text).c_str());
}

}  // namespace connectors

bool SendOutsideCancel(COrder* order, const OutsideAction& make) {
    IRouteServices* services = GetRouteServices();
    CServerController* server = services ? services->GetServerController(0) : nullptr;
    if (!order || !server) return false;
    SOrderDescription& d = order->GetDescription();
    if (d.board.empty()) connectors::ResolveOrderInstrument(*services, d);
    const auto action = make(*server, d, true);
    return QvOrder::SendOrders(*action);
}

namespace ConnectionManager {

bool CancelOrder(COrder* order) {
    CRouter* router = ActiveRouter();
    if (!router) throw Win32::CException("ConnectionManager::GetActiveRouter", "Нет активного подключения.");
    return router->order_cancel(order);
}

}  // namespace ConnectionManager
