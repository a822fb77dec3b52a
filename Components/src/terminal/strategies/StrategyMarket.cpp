#include "terminal/strategies/StrategyMarket.h"

#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerHost.h"
#include "terminal/strategies/StrategyServices.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/strategies/StrategyController.h"

namespace {

IStrategyBoxes* g_boxes = nullptr;

// Table kinds of the catalog: a board's orders and its portfolio.
constexpr int kOrdersTable = 11, kPortfolioTable = 10;
// Order states that still stand in the market or wait for it.
bool IsActiveState(unsigned long state) {
    return state == 0 || state == 12 || state == 13 || state == 15 || state == 20 || state == 30;
}

QvDb2::CTable* BoardTable(CServerController& server, const std::string& market, int kind) {
    CServerDataSource* source = server.GetServerDataSource();
    const std::string name = source ? server.GetMarketTableName(market, kind) : std::string();
    return name.empty() ? nullptr : source->GetTable(name.c_str());
}

}  // namespace

IStrategyBoxes* GetStrategyBoxes() { return g_boxes; }
void SetStrategyBoxes(IStrategyBoxes* boxes) { g_boxes = boxes; }

bool CServerStrategyMarket::IsReady() const { return m_server.IsLoggedIn() && m_server.IsReady(); }

bool CServerStrategyMarket::IsOrderWarningOn() const {
    const CSettings* settings = m_server.GetHost().GetSettings();
    return !settings || settings->IsWarningOn("order");
}

std::int32_t FindStrategyClient(const QvModel::CModel& model, const std::string& login) {
    if (login.empty()) return -1;
    QvModel::CClientMap clients;
    model.GetClients(clients);
    for (const auto& [id, client] : clients)
        if (client.login == login) return static_cast<std::int32_t>(id);
    for (const auto& [id, client] : clients)
        if (client.login.empty() && client.fullName == login) return static_cast<std::int32_t>(id);
    return -1;
}

std::int32_t CServerStrategyMarket::FindClient(const std::string& login) const {
    return FindStrategyClient(m_server.GetValuation().GetModel(), login);
}

bool CServerStrategyMarket::GetPositions(const std::string& market, const std::string& security,
                                         std::int32_t clientId, std::vector<long long>& values) const {
    values.clear();
    QvDb2::CTable* table = BoardTable(m_server, market, kPortfolioTable);
    if (!table) return false;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(market);
    const int type = table->GetColumnIndex("I_INSTRUMENT_TYPE", -1);
    const int client = table->GetColumnIndex("I_CLIENT_NAME", -1);
    const int name = table->GetColumnIndex("I_SHORTNAME", -1);
    const int field = table->GetColumnIndex(derivatives ? "I_PLANNED" : "I_CURRENT_PORTFOLIO", -1);
    if (type < 0 || client < 0 || name < 0 || field < 0) return false;
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        if (row.GetFieldCount() <= static_cast<unsigned>(std::max({type, client, name, field}))) continue;
        if (row.GetField(static_cast<unsigned>(type)).GetLong() != 2) continue;
        if (row.GetField(static_cast<unsigned>(client)).GetULong() != static_cast<std::uint32_t>(clientId))
            continue;
        if (row.GetField(static_cast<unsigned>(name)).GetString() != security) continue;
        values.push_back(static_cast<long long>(row.GetField(static_cast<unsigned>(field)).GetDouble()));
    }
    return true;
}

bool CServerStrategyMarket::GetInstrument(const std::string& market, const std::string& security,
                                          long& lotSize, double& step, std::string& name) const {
    const SSecurityInfo info = m_server.GetValuation().GetModel().GetInstrumentBySecCode(market, security);
    if (info.rowId == -1) return false;
    lotSize = info.lotSize;
    step = info.minStep;
    name = info.name;
    return true;
}

double CServerStrategyMarket::GetQuote(const std::string& market, const std::string& security,
                                       const std::string& field) const {
    std::vector<double> values;
    if (!m_server.GetQuoteFields(market, security, {field}, values) || values.size() != 1) return 0.0;
    return values.front();
}

bool CServerStrategyMarket::GetDerivativeLimits(const std::string& market, const std::string& security,
                                                double& low, double& high) const {
    app::IServerAccess* servers = StrategyServices().servers;
    return servers && servers->GetDerivativeQuoteValues(market, security, low, high, m_server.GetIndex());
}

bool CServerStrategyMarket::HasActiveOrder(const std::string& market, const std::string& security,
                                           const std::string& reference) const {
    QvDb2::CTable* table = BoardTable(m_server, market, kOrdersTable);
    if (!table) return false;
    const int ref = table->GetColumnIndex("I_ORDERREF", -1);
    const int code = table->GetColumnIndex("I_SECCODE", -1);
    const int state = table->GetColumnIndex("I_ORDER_CONDITION", -1);
    if (ref < 0 || code < 0 || state < 0) return false;
    std::vector<QvDb2::CRow> rows;
    table->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        if (row.GetFieldCount() <= static_cast<unsigned>(std::max({ref, code, state}))) continue;
        if (row.GetField(static_cast<unsigned>(ref)).GetString() == reference &&
            row.GetField(static_cast<unsigned>(code)).GetString() == security &&
            IsActiveState(row.GetField(static_cast<unsigned>(state)).GetULong()))
            return true;
    }
    return false;
}

bool CServerStrategyMarket::Send(const SStrategyOrder& order) {
    if (!IsReady()) return false;
    const QvOrder::CUnattendedOrders strategy;
    return orderbook::PlaceOrder(order.clientId, order.marketCode, order.securityCode, order.isBuy,
                                 order.price, order.priceFormat, order.quantity, order.useMarginCredit,
                                 order.account, 0, m_server.GetIndex(), !m_gateAsks, order.reference.c_str());
}

void CServerStrategyMarket::Confirm(const void* owner, const std::string& text, std::function<bool()> send) {
    if (IStrategyBoxes* boxes = GetStrategyBoxes()) {
        boxes->Confirm(owner, text, std::move(send));
        return;
    }
    m_gateAsks = true;
    send();
    m_gateAsks = false;
}

bool CServerStrategyMarket::HasOpenConfirmation(const void* owner) const {
    // The gate's own question is modal: rows that come meanwhile must not send a second order.
    if (m_gateAsks) return true;
    IStrategyBoxes* boxes = GetStrategyBoxes();
    return boxes && boxes->HasOpenConfirmation(owner);
}

void CServerStrategyMarket::Notify(const void* owner, const std::string& strategyName,
                                   const std::string& caption, const std::string& text) {
    IStrategyBoxes* boxes = GetStrategyBoxes();
    if (!boxes) return;
    CServerController* server = &m_server;
    boxes->Notify(owner, caption, text, [server, strategyName](bool all) {
        CStrategyController* controller = server->GetStrategyController();
        if (!controller) return;
        if (all)
            controller->DisableAllPopups();
        else if (CStrategy* strategy = controller->FindStrategy(strategyName))
            strategy->DisablePopup();
    });
}

void CServerStrategyMarket::CloseBoxes(const void* owner) {
    if (IStrategyBoxes* boxes = GetStrategyBoxes()) boxes->CloseBoxes(owner);
}
