// A table view's refresh: the table thrown away with what the terminal derived from it, and the
// table asked for again whole. Orders and portfolios depend on each other, so reloading one resets or
// rebuilds the other.

#include <map>
#include <vector>

#include "terminal/app/Model.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/DataOnDemand.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/ServerMessages.h"
#include "terminal/server/orders/ServerOrders.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/server/valuation/ValuationSupport.h"

namespace {

// These values are compared with what the catalog's GetType returns. A table the catalog does not
// know gets type -1 in ReloadTableData, so neither the orders nor the portfolio branch runs for
// it.
constexpr int kReloadQuotesType = 1;
constexpr int kReloadTradesType = 2;
constexpr int kReloadPortfolioType = 10;
constexpr int kReloadOrdersType = 11;

// The excluded conditions are a closed list: any other value, a new one included, is counted again
// into the planned portfolio by ReplayOrdersInto.
bool IsReplayedOrderCondition(ULONG condition) {
    for (const ULONG excluded : {14u, 16u, 19u, 23u, 128u, 129u})
        if (condition == excluded) return false;
    return true;
}

}  // namespace

// The flag changes at once, while the main window learns of it through a posted message and so
// updates its commands later. Each path that switches it off for a reload must either have a
// request on its way or switch it on again.
void CServerController::SetDataReady(bool ready) {
    m_dataReady = ready;
    m_host->PostToMainWindow(server_messages::kRefreshCommandState, ready ? 1 : 0, 0);
}

void CServerController::ReloadTable(const std::string& name) { m_orders->ReloadTable(name); }

// The derived money row keys are dropped once, before either table is reloaded. ORDERS and
// ORDERS_TQ pull each other in here, and ReloadTableData does not call back, so the pair cannot
// loop.
void CServerOrders::ReloadTable(const std::string& name) {
    m_owner.GetValuation().ClearMoneyRowKeys();
    ReloadTableData(name);
    // The T+ orders and the broker's orders go together, where the server has both.
    const char* sibling = name == "ORDERS" ? "ORDERS_TQ" : name == "ORDERS_TQ" ? "ORDERS" : nullptr;
    QvDb2::CDataSource* source = m_owner.GetDataSource();
    if (sibling && source && source->GetTable(sibling)) ReloadTableData(sibling);
}

// The planned figures of the portfolio's rows back to the position alone; the rows the calculators
// made (placeholders) go.
void CServerOrders::ResetOrdersPortfolio(const std::string& portfolioName, bool fromTotal) {
    // Without a data source or the portfolio table there is nothing to reset, and the row keys and
    // the row cache stay as they are.
    QvDb2::CDataSource* base = m_owner.GetDataSource();
    CServerDataSource* dataSource = m_owner.GetServerDataSource();
    QvDb2::CTable* portfolio = base ? base->GetTable(portfolioName.c_str()) : nullptr;
    if (!portfolio || !dataSource) return;
    const int sell = valuation::Column(*portfolio, "I_IN_SELL_ORDERS");
    const int buy = valuation::Column(*portfolio, "I_IN_BUY_ORDERS");
    const int planned = valuation::Column(*portfolio, "I_PLANNED_PORTFOLIO");
    const int total = valuation::Column(*portfolio, "I_TOTAL");
    // The position that planned falls back to is I_TOTAL when the caller asks for it and the
    // column exists, otherwise I_CURRENT_PORTFOLIO. With a total of 120 and a current portfolio of
    // 100, planned becomes 120 for PORTFOLIO_TQ and 100 for a portfolio reset without fromTotal.
    const int base0 = fromTotal && total >= 0 ? total : valuation::Column(*portfolio, "I_CURRENT_PORTFOLIO");
    // The keys of the placeholder rows are collected before ClearRowKeys below drops this
    // portfolio's index; afterwards they could not be told from the server's own rows.
    std::set<std::int64_t> placeholders;
    for (const auto& [key, rowKey] : m_owner.GetPlannedPortfolioRows())
        if (key.first == portfolioName) placeholders.insert(rowKey);

    // The loop runs over a copy of the rows, so deleting placeholders from the table does not
    // disturb it.
    std::vector<QvDb2::CRow> rows;
    portfolio->GetAllRows(rows);
    for (QvDb2::CRow& row : rows) {
        if (placeholders.count(row.GetField(0).GetInt64())) {
            dataSource->DeleteRowAndExport(portfolio, &row, true);
            continue;
        }
        // The order amounts become unknown rather than 0, and a portfolio that lacks one of these
        // columns skips just that column.
        if (sell >= 0) valuation::SetAt(row, sell, valuation::Unknown());
        if (buy >= 0) valuation::SetAt(row, buy, valuation::Unknown());
        if (planned >= 0 && base0 >= 0) valuation::SetAt(row, planned, valuation::FieldAt(row, base0));
        dataSource->StoreRowAndExport(portfolio, &row, true, false);
    }
    ClearRowKeys(portfolioName);
    ClearCachedRows(portfolioName);
    // The views are refreshed once, after the last row and after keys and cache are gone, not for
    // every stored row.
    if (!rows.empty()) dataSource->RefreshTable(portfolio);
}

void CServerOrders::ForgetCountedOrders(const std::string& ordersName) {
    // When this lookup already gives PORTFOLIO_TQ for ORDERS, the table is reset twice; the second
    // pass starts from the same position column and sets the same figures again.
    const std::string& portfolio = m_owner.GetOrdersPortfolioTable(ordersName);
    if (!portfolio.empty())
        ResetOrdersPortfolio(portfolio, portfolio == "PORTFOLIO_TQ" || portfolio == "PORTFOLIO_CETS");
    // The stock market's orders count into the T+ portfolio too, for the marked clients.
    if (ordersName == "ORDERS") ResetOrdersPortfolio("PORTFOLIO_TQ", true);
}

// The orders in memory counted again into the portfolio, as if each had just arrived.
void CServerOrders::ReplayOrdersInto(const std::string&, const std::string& ordersName) {
    QvDb2::CDataSource* base = m_owner.GetDataSource();
    const QvDb2::CTable* orders = base ? base->GetTable(ordersName.c_str()) : nullptr;
    if (!orders) return;
    // If the orders table has no condition column, no order can be excluded and all of them are
    // counted.
    const int condition = orders->GetColumnIndex("I_ORDER_CONDITION", -1);
    std::vector<QvDb2::CRow> rows;
    orders->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        if (condition >= 0 && !IsReplayedOrderCondition(valuation::FieldAt(row, condition).GetULong()))
            continue;
        // The same row serves as new and old with operation 0, an insert, so the whole order is
        // counted and not a difference. The portfolio name is not passed on: calcPlannedPortfolio
        // has only the orders table and the row to go by.
        calcPlannedPortfolio(*orders, row, row, 0);
    }
}

// The order of steps matters: the awaited name is set first because SendReloadRequests reads it
// back, then the derived figures are reset, then the table is cleared, and only then is the server
// asked. The result is 0 on every path.
int CServerOrders::ReloadTableData(const std::string& name) {
    std::string awaited = name;
    // A name such as "ORDERS*" is awaited as "ORDERS", while the comparisons and lookups in this
    // method keep using the name as given.
    if (!awaited.empty() && awaited.back() == '*') awaited.pop_back();
    m_owner.SetAwaitedTable(awaited);
    // These rows are computed from tables already in memory, so no request is sent and the
    // data-ready flag is not touched.
    if (name == "COMMON_LIMITS_WITH_ORDERS") {
        m_owner.GetValuation().RecalcCommonLimitsWithOrders();
        return 0;
    }
    if (name == "LOCAL_EXT_DEALS" || name == "LOCAL_EXT_ORDERS") return 0;

    m_owner.SetDataReady(false);
    // This turns false when a branch has its own moment for clearing: the portfolio branch clears
    // before its replay, the orders branch leaves it to the loop over reloadList.
    bool clearAtEnd = true;
    std::vector<std::string> reloadList;
    QvDb2::CDataSource* dataSource = m_owner.GetDataSource();
    QvDb2::CTable* table = dataSource ? dataSource->FindTable(name.c_str()) : nullptr;
    const std::map<std::string, std::string>& ordersToPortfolio = m_owner.GetOrdersToPortfolio();
    try {
        const QvMeta::CTable* catalogTable = m_owner.FindCatalogTable(name);
        const int type = catalogTable ? catalogTable->GetType() : -1;
        // The own client id is void until the user's own row arrives again and OnOwnClientRow sets
        // it.
        if (name == "CLIENTS") {
            if (m_model) m_model->ClearClients();
            m_owner.SetOwnClientId(-1);
        }
        if (type == kReloadOrdersType) {
            // The model's sums of this table's orders go back to nothing, because the same orders
            // will arrive again and would otherwise be added on top. Entries of other orders
            // tables are left alone.
            if (m_model) {
                for (const auto& [key, volumes] : m_model->GetClientOrderVolumes())
                    if (key.table == name) m_model->SetClientOrderVolumes(key, {});
                if (m_model->GetTableOrderVolumes().count(name)) m_model->SetTableOrderVolumes(name, {});
                for (const auto& [key, amount] : m_model->GetOrderReserves())
                    if (key.table == name) m_model->SetOrderReserve(key, 0);
            }
            ForgetCountedOrders(name);
            const auto mapped = ordersToPortfolio.find(name);
            if (mapped != ordersToPortfolio.end()) {
                clearAtEnd = false;
                // The reset above wiped the planned figures of the whole portfolio, not just this
                // table's share. If two orders tables map to one portfolio, reloading either must
                // therefore request both, or the other's orders would be missing from the figures.
                for (const auto& [orders, target] : ordersToPortfolio)
                    if (target == mapped->second) reloadList.push_back(orders);
            }
        } else if (type == kReloadPortfolioType) {
            if (name == "PORTFOLIO_PSFU") m_owner.ClearVariationMarginSums();
            if (!ordersToPortfolio.empty()) {
                // Keys, cache and rows must go before the replay: old keys would point at rows
                // that no longer exist, and a clear afterwards would wipe what the replay has just
                // counted.
                ClearRowKeys(name);
                ClearCachedRows(name);
                if (table) table->Clear();
                clearAtEnd = false;
                for (const auto& [orders, target] : ordersToPortfolio)
                    if (target == name) ReplayOrdersInto(name, orders);
                // ORDERS counts into PORTFOLIO_TQ too, but once when the map already sends it there.
                const auto orders = ordersToPortfolio.find("ORDERS");
                if (name == "PORTFOLIO_TQ" && (orders == ordersToPortfolio.end() || orders->second != name))
                    ReplayOrdersInto(name, "ORDERS");
            }
        }
    } catch (...) {
        // An exception ends only the resetting of derived data; the clearing and the requests
        // below still run.
        m_owner.SetDataReady(true);
    }
    if (clearAtEnd && table) table->Clear();

    if (!reloadList.empty()) {
        bool sent = false;
        for (const std::string& orders : reloadList) {
            QvDb2::CTable* ordersTable = dataSource ? dataSource->FindTable(orders.c_str()) : nullptr;
            const QvMeta::CTable* catalogTable = m_owner.FindCatalogTable(orders);
            if (!ordersTable) continue;
            ordersTable->Clear();
            CRequestText request(64);
            request.Fs(std::to_string(m_owner.GetRequestCode(catalogTable ? catalogTable->GetType() : 0)))
                .Gs(orders)
                .Fs(nullptr);
            // SendRequest stands before the "||" so that it is called for every table; the other
            // way round, the first success would skip the remaining requests.
            sent = m_owner.SendRequest(orders, request.GetText(), false) || sent;
        }
        if (!sent) {
            m_owner.SetAwaitedTable({});
            m_owner.SetDataReady(true);
        }
        return 0;
    }
    SendReloadRequests(name);
    return 0;
}

// Two flags steer this method: send means that the plain request for the whole table is still due,
// resubscribed that some request went out. A special case that sends its own text, or decides
// against asking, turns send off.
void CServerOrders::SendReloadRequests(const std::string& name) {
    const std::string awaited = m_owner.GetAwaitedTable();
    const QvMeta::CTable* catalogTable = m_owner.FindCatalogTable(awaited);
    const int type = catalogTable ? catalogTable->GetType() : 0;
    const std::string catalogName = catalogTable ? catalogTable->GetName() : awaited;
    const bool addressed = catalogTable && catalogTable->IsAddressed();
    const CSettings* settings = m_owner.GetHost().GetSettings();
    const bool onDemand = settings && settings->m_dataOnDemand.enabled;
    const bool quotesOrTrades = type == kReloadQuotesType || type == kReloadTradesType;
    bool send = catalogTable != nullptr;
    bool resubscribed = false;

    if (quotesOrTrades && onDemand) {
        auto* manager = m_owner.FindService<CDataOnDemandManager>(EServerService::DataOnDemand);
        const auto& blocks = settings->m_dataOnDemand.blocks;
        const auto block = manager ? blocks.find(manager->FindTableName(catalogName)) : blocks.end();
        // With data on demand, a table without a block is not requested at all. A block that is
        // disabled or has no tickers falls through with send unchanged, so the plain request for
        // the whole table is used.
        if (block == blocks.end()) {
            send = false;
        } else if (block->second.enabled && !block->second.tickers.empty()) {
            std::vector<std::string> codes;
            manager->ConvertCodes(block->second.tickers, codes);
            CRequestText text(128);
            for (const std::string& code : codes) {
                // The number is read before NextRequestNumber moves the counter on, so the
                // remembered number and the one written into the request are the same. Each code
                // adds three records to one common text: two codes make six records, sent by a
                // single SendText.
                const ULONG number = manager->GetRequestCounter();
                manager->RememberInstrumentRequest(catalogName, code, number);
                manager->NextRequestNumber();
                text.Fs("122").Gs(catalogName).Us("0").UsNumber(static_cast<std::int32_t>(number), false);
                text.Us("OR").Gs("=").Rs("1").Us(code).Fs(nullptr);
                text.Fs("130").Gs(catalogName).Us("27417621").Gs(nullptr).Rs("1").Us("=" + code).Fs(nullptr);
                text.Fs("106").Gs(catalogName).Fs(nullptr);
            }
            resubscribed = m_owner.SendText(text.GetText(), addressed) == 0;
            send = false;
        }
    } else if (quotesOrTrades && m_owner.GetModel().IsMarketFilterOn()) {
        std::vector<std::string> markets;
        m_owner.GetTableMarkets(catalogName, markets);
        // Under the market filter one chosen market is enough to request the table; a table with
        // no markets, or none chosen, is not requested.
        send = false;
        for (const std::string& market : markets)
            if (m_owner.GetModel().IsMarketChosen(market)) send = true;
    }

    // S_TRADES is asked for by its own request with a lower bound on I_ENTRYDT, which replaces the
    // plain one.
    if (name == "S_TRADES") {
        QvDb2::CDataSource* dataSource = m_owner.GetDataSource();
        const QvDb2::CTable* trades = dataSource ? dataSource->FindTable("S_TRADES") : nullptr;
        const int column = trades ? trades->GetColumnIndex("I_ENTRYDT", -1) : -1;
        CRequestText request(64);
        request.Fs("120").Gs("S_TRADES").Us("Request120").Gs(nullptr);
        request.Rs(std::to_string(static_cast<ULONG>(column))).Us(">1970.01.01 00:00:00").Fs(nullptr);
        resubscribed = m_owner.SendText(request.GetText(), true) == 0;
        send = false;
    }
    if (send) {
        CRequestText request(64);
        request.Fs(std::to_string(m_owner.GetRequestCode(type))).Gs(awaited).Fs(nullptr);
        resubscribed = m_owner.SendRequest(awaited, request.GetText(), false);
    }
    // Nothing asked again answers nothing: the table's view is not left waiting, cleared and disabled.
    if (!resubscribed) {
        m_owner.SetAwaitedTable({});
        m_owner.SetDataReady(true);
    }
}
