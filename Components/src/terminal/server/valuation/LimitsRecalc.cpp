// The columns of the FEV portfolio and of the common limits that the terminal computes from the table's
// own rows, the quotes and the model: financial results and stop-out prices with their totals, and
// the planned margin and free amount with the clients' active orders counted in.

#include <algorithm>
#include <cmath>

#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/server/valuation/ValuationSupport.h"

using valuation::Column;
using valuation::FieldAt;
using valuation::NumberAt;
using valuation::SetAt;

namespace {

// These are values of I_INSTRUMENT_TYPE: a money row adds its position to the equity, and a
// position row has its orders multiplied by the lot size.
constexpr LONG kLimitsMoneyRow = 1;
constexpr LONG kLimitsPositionRow = 2;
constexpr int kOrdersTableType = 11;
constexpr int kPortfolioTableType = 10;

}  // namespace

// ---- the FEV portfolio ----

void CServerValuation::RecalcPortfolioRows(const std::string&, QvDb2::CTable& table,
                                           const std::vector<std::int64_t>& keys, SFevTotals& totals) {
    // The totals are reset before the first exit, so the caller never keeps figures of an earlier
    // run.
    totals = SFevTotals();
    CServerDataSource* dataSource = GetDataSource();
    if (!dataSource) return;
    const QvModel::CModel& model = GetModel();
    const int finres = Column(table, "I_FINRES");
    const int current = Column(table, "I_CURRENT_PORTFOLIO");
    const int average = Column(table, "I_AVER");
    const int name = Column(table, "I_NAME");
    const int secCode = Column(table, "I_SHORTNAME");
    const int clientColumn = Column(table, "I_CLIENT_NAME");
    const int type = Column(table, "I_INSTRUMENT_TYPE");
    const int stopOut = Column(table, "I_STOPOUT");

    // The price a position would close at: the bid for a long one, the ask otherwise.
    const auto closingPrice = [&](const std::string& code, double position) {
        // A zero position takes the ask as well, which does no harm to the result because it is
        // multiplied by that position.
        SQuoteInfo quote;
        GetQuoteFieldsByMarketCode("FEV", code, quote, kQuoteBid | kQuoteAsk);
        return position > 0 ? quote.bid : quote.ask;
    };

    // The first pass collects each client's result and the totals of all rows; the second needs
    // them complete for its stop-out prices, so the two loops cannot be merged.
    std::map<LONG, double> clientResults;
    double money = 0;
    if (finres >= 0 && current >= 0 && average >= 0 && name >= 0 && secCode >= 0 && clientColumn >= 0 &&
        type >= 0) {
        for (const std::int64_t key : keys) {
            const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(key)));
            const double position = NumberAt(row, current);
            const std::string instrument = FieldAt(row, name).GetString();
            // The sign of the position carries the direction. With an average of 100 and a rate of
            // 1, a long 10 at a bid of 105 gives 5 * 10 = 50, and a short -10 at an ask of 105
            // gives 5 * -10 = -50.
            const double result =
                (closingPrice(FieldAt(row, secCode).GetString(), position) - NumberAt(row, average)) *
                position * model.GetCurrencyRate(instrument);
            QvDb2::CRow update = valuation::KeyRow(table, key);
            SetAt(update, finres, CVarType(result));
            dataSource->StoreRowAndExport(&table, &update, true, false);
            totals.financialResult += result;
            clientResults[FieldAt(row, clientColumn).GetLong()] += result;
            if (FieldAt(row, type).GetLong() == kLimitsMoneyRow) money += position;
            // Volumes add up without sign, so positions of 10 and -4 at a rate of 1 make 14, not
            // 6.
            totals.positionVolume += std::fabs(position) * model.GetBaseCurrencyRate(instrument);
        }
    }
    totals.equity = money + totals.financialResult;

    double free = 0;
    // I_FINRES and I_AVER are not needed here. If one of them is missing, the first pass was
    // skipped, the volume is 0, and rows with a position show an unknown stop-out price.
    if (stopOut >= 0 && current >= 0 && name >= 0 && secCode >= 0 && clientColumn >= 0 && type >= 0) {
        for (const std::int64_t key : keys) {
            const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(key)));
            const LONG client = FieldAt(row, clientColumn).GetLong();
            const QvModel::SMainMargin margin = model.GetMainMargin(client);
            const double position = NumberAt(row, current);
            const auto result = clientResults.find(client);
            const double clientResult = result == clientResults.end() ? 0 : result->second;
            if (FieldAt(row, type).GetLong() == kLimitsMoneyRow)
                free += (clientResult + position) * margin.value;
            QvDb2::CRow update = valuation::KeyRow(table, key);
            // The zero position is tested first because the price formula divides by the position,
            // and the volume next because it divides by that too.
            if (valuation::IsZero(position)) {
                SetAt(update, stopOut, CVarType(0));
            } else if (valuation::IsZero(totals.positionVolume)) {
                // Without a position volume the price has no meaning: shown empty.
                SetAt(update, stopOut, valuation::Unknown());
            } else {
                const double price = closingPrice(FieldAt(row, secCode).GetString(), position);
                // The equity above the required share of the volume is turned into a price
                // distance, below the price for a long position and above it for a short one. With
                // price 100, equity 300, limit 10 and volume 1000, the spare equity is 300 - 100 =
                // 200 and the distance 200 * 100 / 1000 = 20: a long 10 stops out at 80, a short
                // -10 at 120.
                SetAt(update, stopOut,
                      CVarType(price - std::fabs(position) *
                                           (totals.equity - margin.limit * totals.positionVolume / 100) *
                                           price / totals.positionVolume / position));
            }
            dataSource->StoreRowAndExport(&table, &update, true, false);
        }
    }
    // The money rows' margin amounts are summed over all clients first, and the volume of all
    // positions is taken off once at the end.
    totals.freeVolume = free - totals.positionVolume;
    dataSource->RefreshTable(&table);
}

// ---- the common limits with orders ----

std::map<LONG, LONG> CServerValuation::ReadLimitLists() {
    // Clients whose list column has no value are left out of the map, so they match no particular
    // list and are counted only when the limit list is -1. A missing table or column gives an
    // empty map.
    std::map<LONG, LONG> lists;
    CServerDataSource* dataSource = GetDataSource();
    QvDb2::CTable* clients = dataSource ? dataSource->GetTable("CLIENTS") : nullptr;
    const int list = clients ? Column(*clients, "I_COMMON_LIMITS_LIST") : -1;
    if (list < 0) return lists;
    std::vector<QvDb2::CRow> rows;
    clients->GetAllRows(rows);
    for (const QvDb2::CRow& row : rows)
        if (FieldAt(row, list).HasValue()) lists[row.GetField(0).GetLong()] = FieldAt(row, list).GetLong();
    return lists;
}

namespace {

bool InLimitList(const std::map<LONG, LONG>& lists, LONG client, LONG limitList) {
    // -1 stands for no restriction by list and is tested first, which is why callers may pass an
    // empty map with it.
    if (limitList == -1) return true;
    const auto found = lists.find(client);
    return found != lists.end() && found->second == limitList;
}

}  // namespace

// Adds a client's reserve to those of its sub-clients, level by level. The list filter applies to
// each client on its own, so a broker outside the list still passes on sub-clients inside it: with
// reserves of 100 for the broker and 50 and 30 for two sub-clients the sum is 180, but 30 if only
// the last is in the list.
double CServerValuation::SumOrders(const QvModel::CClientMap& clients, const QvModel::SClientInfo& client,
                                   const std::string& ordersTable, const std::string& secName, LONG limitList,
                                   const std::map<LONG, LONG>& limitLists, bool returnedLimits,
                                   std::set<ULONG>& visited) {
    // A client already visited adds 0. This ends the recursion when broker codes form a circle and
    // keeps a client from being counted twice; the set must be new for each starting client.
    if (!visited.insert(static_cast<ULONG>(client.id)).second) return 0;
    double amount = 0;
    if (InLimitList(limitLists, client.id, limitList))
        amount = GetModel().GetOrderReserve(client.id, ordersTable, secName);
    if (client.brokerStatus == 1 && !returnedLimits)
        for (const auto& [id, subClient] : clients)
            if (subClient.brokerCode == client.id)
                amount += SumOrders(clients, subClient, ordersTable, secName, limitList, limitLists,
                                    returnedLimits, visited);
    return amount;
}

double CServerValuation::SumClientOrders(const QvModel::CClientMap& clients,
                                         const QvModel::SClientInfo& client, const std::string& ordersTable,
                                         const std::string& secName, LONG, LONG limitList) {
    // The unnamed instrument type has no influence on the sum, and no lot size is applied here.
    // The CLIENTS table is read only when a particular list is asked for, and the server parameter
    // counts by its presence, whatever its value.
    std::set<ULONG> visited;
    return SumOrders(clients, client, ordersTable, secName, limitList,
                     limitList == -1 ? std::map<LONG, LONG>() : ReadLimitLists(),
                     m_owner.GetServerParameter("QV_RETURNED_LIMITS") != nullptr, visited);
}

// Gives the part of the clients' active orders that their own positions do not cover, summed over
// the clients.
double CServerValuation::CalcOrdersOverPositions(const std::string& boardCode, const std::string& secName,
                                                 LONG instrumentType, LONG limitList) {
    const bool returnedLimits = m_owner.GetServerParameter("QV_RETURNED_LIMITS") != nullptr;
    const QvModel::CModel& model = GetModel();
    QvModel::CClientMap clients;
    model.GetClients(clients);
    const std::map<LONG, LONG> limitLists = limitList == -1 ? std::map<LONG, LONG>() : ReadLimitLists();
    const std::string ordersTable = m_owner.GetMarketTableName(boardCode, kOrdersTableType);
    const std::string portfolioTable = m_owner.GetMarketTableName(boardCode, kPortfolioTableType);
    // Order amounts of a position row are multiplied by the lot size to compare with the position;
    // other rows keep a factor of 1. An order sum of 3 with a lot of 10 counts as 30.
    double lot = 1;
    if (instrumentType == kLimitsPositionRow) {
        SQuoteInfo quote;
        GetQuoteFieldsByMarketCode(boardCode, model.GetInstrument(boardCode, secName).name, quote,
                                   kQuoteLotSize);
        lot = quote.lotSize;
    }
    double sum = 0;
    for (const auto& [id, client] : clients) {
        // Without returned limits a sub-client is already inside its broker's sum, and counting it
        // here again would double it. With returned limits SumOrders does not descend, so every
        // client is taken by itself.
        if (!returnedLimits && client.brokerCode != 0) continue;
        std::set<ULONG> visited;
        const double orders =
            SumOrders(clients, client, ordersTable, secName, limitList, limitLists, returnedLimits, visited) *
            lot;
        // With returned limits a broker's position is looked up under a type 2 higher: 1 becomes 3
        // and 2 becomes 4.
        const LONG type = returnedLimits && client.brokerStatus == 1 ? instrumentType + 2 : instrumentType;
        double position = 0;
        // The position is that of the starting client alone, even when the order sum includes
        // sub-clients. Outside the limit list it stays 0, so the orders found count in full.
        if (InLimitList(limitLists, client.id, limitList))
            position = model.GetPortfolioPosition(
                QvModel::SPositionKey{static_cast<ULONG>(client.id), portfolioTable, secName, type});
        // The cut at zero is made per client, so one client's surplus does not cover another's
        // orders. Orders of 500 against a position of 300 add 200, orders of 200 against 300 add
        // 0, and a negative position counts as 0, so 500 against -50 adds 500.
        sum += std::max(0.0, orders - std::max(0.0, position));
    }
    return sum;
}

void CServerValuation::RecalcCommonLimitsWithOrders() {
    CServerDataSource* dataSource = GetDataSource();
    QvDb2::CTable* limits = dataSource ? dataSource->GetTable("COMMON_LIMITS") : nullptr;
    QvDb2::CTable* target = dataSource ? dataSource->GetTable("COMMON_LIMITS_WITH_ORDERS") : nullptr;
    if (!target) return;
    // The target is emptied before the source is checked, so missing limits or columns leave an
    // empty table and not outdated rows.
    dataSource->ClearTable(*target);
    if (!limits) return;
    const int board = Column(*limits, "TRADEBOARD");
    const int name = Column(*limits, "I_NAME");
    const int type = Column(*limits, "I_INSTRUMENT_TYPE");
    const int planned = Column(*limits, "I_PLANNED_MARGIN");
    const int free = Column(*limits, "I_FREE");
    const int maxCredit = Column(*limits, "I_MAX_CREDIT");
    const int list = Column(*limits, "I_COMMON_LIMITS_LIST");
    if (board < 0 || name < 0 || type < 0 || planned < 0 || free < 0 || maxCredit < 0) return;

    // The copy takes each column of the limits that the target has, by acronym.
    std::vector<std::pair<int, int>> copied;
    for (int i = 0; i < target->GetColumnCount(); ++i) {
        // Column 0 is paired with column 0 without comparing acronyms. A target column that the
        // limits lack is not in the list and is not filled.
        const int from =
            i == 0 ? 0 : Column(*limits, target->GetColumnRef(static_cast<unsigned>(i)).acronym.c_str());
        if (from >= 0) copied.emplace_back(i, from);
    }
    std::vector<QvDb2::CRow> rows;
    limits->GetAllRows(rows);
    for (QvDb2::CRow& row : rows) {
        const double plannedMargin =
            NumberAt(row, planned) + CalcOrdersOverPositions(FieldAt(row, board).GetString(),
                                                             FieldAt(row, name).GetString(),
                                                             FieldAt(row, type).GetLong(),
                                                             list >= 0 ? FieldAt(row, list).GetLong() : -1);
        // The new figures are written into the local row before it is copied, so the target
        // receives them while COMMON_LIMITS itself is not stored again. With a planned margin of
        // 400, uncovered orders of 200 and a maximum credit of 1000, the copy shows 600 planned
        // and 400 free.
        SetAt(row, planned, CVarType(plannedMargin));
        SetAt(row, free, CVarType(NumberAt(row, maxCredit) - plannedMargin));
        QvDb2::CRow copy(*target);
        for (const auto& [to, from] : copied) SetAt(copy, to, FieldAt(row, from));
        dataSource->StoreNewRowAndExport(target, &copy, true, false);
    }
    dataSource->RefreshTable(target);
}
