// What the terminal recomputes of every portfolio row the server sends: the clients' variation margin of
// the derivatives portfolio, the planned position with the active orders, the lot-denominated twins of
// the position columns; and the currency rates of the CURRENCY table. Every write is stored without a
// row event, so that neither this handler nor the table's consumers run again for it.

#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/server/valuation/ValuationSupport.h"

using valuation::Column;
using valuation::FieldAt;
using valuation::NumberAt;
using valuation::SetAt;

namespace {

// Values of I_INSTRUMENT_TYPE that the handler tells apart. A money row carries a client's cash, a
// position row one instrument of the client.
constexpr LONG kMoneyRow = 1;
constexpr LONG kPositionRow = 2;
// The resource text that names a client's money among the planned-portfolio placeholders.
constexpr UINT kRublesTextId = 280;

bool AllColumns(const QvDb2::CTable& table, std::initializer_list<const char*> acronyms) {
    for (const char* acronym : acronyms)
        if (Column(table, acronym) < 0) return false;
    return true;
}

}  // namespace

CServerDataSource* CServerValuation::GetDataSource() const { return m_owner.GetServerDataSource(); }

// Keeps the latest rate per currency code: whatever the change was, the row's rate overwrites the
// one held. A table lacking either column is refused before the map is touched.
bool CServerValuation::OnCurrencyRow(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow&,
                                     int) {
    const int code = Column(table, "I_CURRCODE");
    const int rate = Column(table, "I_RATE");
    if (code < 0 || rate < 0) return false;
    m_currencyRates[FieldAt(newRow, code).GetString()] = NumberAt(newRow, rate);
    return true;
}

// Works in a fixed order on a copy of the row: variation margin, placeholder orders, planned
// position, lot twins, then one store of the whole copy. Each later step reads what the earlier
// ones wrote into the copy, while newRow keeps the server's figures.
bool CServerValuation::OnPortfolioRow(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                      const QvDb2::CRow& oldRow, int change) {
    const std::string& name = table.GetName();
    QvDb2::CRow work = newRow;
    VariationMargin(table, newRow, oldRow, change, work);

    const int type = Column(table, "I_INSTRUMENT_TYPE");
    const int sell = Column(table, "I_IN_SELL_ORDERS");
    const int buy = Column(table, "I_IN_BUY_ORDERS");
    const int planned = Column(table, "I_PLANNED_PORTFOLIO");
    // Without these columns nothing can be planned, and the row also gets no lot twins and no
    // final store. I_CREATE_OR_OPEN is only tested for presence.
    if (type < 0 || sell < 0 || buy < 0 || planned < 0 || Column(table, "I_CREATE_OR_OPEN") < 0) return true;
    const LONG kind = FieldAt(newRow, type).GetLong();

    // Rows of other kinds skip the planning but still get their lot columns and the store below.
    if (kind == 0 || kind == kMoneyRow || kind == kPositionRow) {
        const LONG client = newRow.GetField(table, "I_CLIENT_NAME").GetLong();
        const std::string instrument = newRow.GetField(table, "I_NAME").GetString();
        const double current = newRow.GetField(table, "I_CURRENT_PORTFOLIO").GetDouble();
        const double buys = NumberAt(newRow, buy);
        const double sells = NumberAt(newRow, sell);
        double placeholderBuys = 0;
        double placeholderSells = 0;
        bool merged = false;

        // Orders counted on a placeholder row before the server sent this position move onto it.
        std::string key = instrument;
        // Placeholders of money rows are filed under the resource text, or under the model's
        // constant where that text is empty; other rows use their own I_NAME.
        if (kind == kMoneyRow) {
            key = m_owner.GetHost().LoadString(kRublesTextId);
            if (key.empty()) key = QvModel::kRublesReserve;
        }
        std::int64_t placeholder = 0;
        if (FindPlaceholder(name, key, client, placeholder)) {
            // A copy, because the placeholder row is deleted a few lines below while its figures
            // are still needed.
            const QvDb2::CRow row = table.GetRow(CVarType(static_cast<long long>(placeholder)));
            placeholderBuys = NumberAt(row, buy);
            placeholderSells = NumberAt(row, sell);
            SetAt(work, buy, CVarType(buys + placeholderBuys));
            SetAt(work, sell, CVarType(sells + placeholderSells));
            // Forgotten as soon as its orders are taken over, so that the next event of this
            // position does not add them a second time.
            ForgetPlaceholder(name, key, client, placeholder);
            if (CServerDataSource* dataSource = GetDataSource())
                dataSource->DeleteRowAndExport(&table, &row, false);
            merged = true;
        }

        // The plan starts from the current position, except in the two tables below, where I_TOTAL
        // takes its place if the table has that column.
        double base = current;
        const int total = Column(table, "I_TOTAL");
        if ((name == "PORTFOLIO_TQ" || name == "PORTFOLIO_CETS") && total >= 0)
            base = NumberAt(newRow, total);
        double rate = 0;
        // A currency of the T+ portfolio is planned as money: sell orders bring it, buy orders spend it.
        const bool currencyLike = name == "PORTFOLIO_TQ" && FindCurrencyRate(instrument, rate);
        // With a base of 100, buys of 20 plus 5 from the placeholder and sells of 10, an ordinary
        // position is planned at 100 + 25 - 10 = 115, a money row at 100 + 10 - 25 = 85. The buys
        // and sells here come from newRow, since the copy already includes the placeholder's part
        // and would count it twice.
        const double plannedPosition = kind == kMoneyRow || currencyLike
                                           ? base + (sells + placeholderSells) - (buys + placeholderBuys)
                                           : base + (buys + placeholderBuys) - (sells + placeholderSells);
        const bool changed = !IsDoubleEqual(plannedPosition, NumberAt(work, planned));
        if (changed) SetAt(work, planned, CVarType(plannedPosition));
        // A merge alone is reason enough: the order columns of the copy changed even if the
        // planned figure came out equal.
        if (changed || merged) {
            MergeCachedRow(name, work);
            if (kind == kPositionRow) Mirror(table, work);
        }
    }

    // Must follow the planning, because the twins are derived from the planned and order columns
    // as they now stand in the copy.
    LotColumns(table, work);

    if (CServerDataSource* dataSource = GetDataSource())
        dataSource->StoreRowAndExport(&table, &work, false, false);
    if (kind == kPositionRow) Mirror(table, work);
    return true;
}

// The clients' variation margin of PORTFOLIO_PSFU: the sum over their positions, written into their
// money row.
void CServerValuation::VariationMargin(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                       const QvDb2::CRow& oldRow, int change, QvDb2::CRow& work) {
    const int vm = Column(table, "I_VM");
    const int clientColumn = Column(table, "I_CLIENT_NAME");
    const int type = Column(table, "I_INSTRUMENT_TYPE");
    if (vm < 0 || clientColumn < 0 || type < 0 || table.GetName() != "PORTFOLIO_PSFU") return;
    // Sums are kept per client number together with the broker reference, so one number under two
    // references has two separate sums.
    SPositionKey client;
    client.number = FieldAt(newRow, clientColumn).GetInt64();
    client.text = newRow.GetFieldOrDefault(table, "I_BROKERREF", CVarType("")).GetString();
    auto& sums = m_owner.GetVariationMarginSums();
    CServerDataSource* dataSource = GetDataSource();
    const double margin = NumberAt(newRow, vm);

    switch (FieldAt(newRow, type).GetLong()) {
        case kPositionRow: {
            Mirror(table, newRow);
            const bool changed = change == CServerController::kRowChanged;
            // An unchanged margin leaves the sum as it is, so the money row needs no store.
            if (changed && IsDoubleEqual(margin, NumberAt(oldRow, vm))) return;
            // The first margin seen for a client becomes the sum. After that a changed row adds
            // only its difference: with a sum of 500, a margin going from 120 to 150 gives 530.
            // Adding the full 150 would count the old 120 twice.
            const auto [sum, inserted] = sums.emplace(client, margin);
            if (!inserted) sum->second += changed ? margin - NumberAt(oldRow, vm) : margin;
            const auto money = m_moneyRowKeys.find(client);
            // Positions may arrive before their money row. The sum is then only kept, and the
            // money row picks it up in its own case below.
            if (money == m_moneyRowKeys.end() || !dataSource) return;
            QvDb2::CRow update = valuation::KeyRow(table, money->second);
            SetAt(update, vm, CVarType(sum->second));
            dataSource->StoreRowAndExport(&table, &update, false, false);
            return;
        }
        case kMoneyRow: {
            // The key in field 0 is remembered so that later position rows can reach this money
            // row without searching the table.
            if (change == CServerController::kRowAdded)
                m_moneyRowKeys.emplace(client, newRow.GetField(0).GetInt64());
            const auto sum = sums.find(client);
            // With no position counted yet, the server's own figure stays.
            if (sum == sums.end()) return;
            // The server's own figure of the money row gives way to the sum of the positions, also in
            // the row the handler stores at its end.
            SetAt(work, vm, CVarType(sum->second));
            QvDb2::CRow update = newRow;
            SetAt(update, vm, CVarType(sum->second));
            if (dataSource) dataSource->StoreRowAndExport(&table, &update, false, false);
            return;
        }
        default:
            return;
    }
}

// The lot twins of the position columns: the plain value for odd types, the value in lots of the
// instrument's board otherwise. An unknown lot size of 0 leaves them empty.
void CServerValuation::LotColumns(QvDb2::CTable& table, QvDb2::CRow& work) {
    // All or nothing: if one of these columns is missing, no twin is written. A missing plain
    // column, in contrast, only skips its own pair.
    if (!AllColumns(table, {"I_CURRENT_PORTFOLIO_LOT", "I_PLANNED_PORTFOLIO_LOT", "I_IN_BUY_ORDERS_LOT",
                            "I_IN_SELL_ORDERS_LOT", "I_NAME", "I_OPEN_PORTFOLIO_LOT"}))
        return;
    static const std::pair<const char*, const char*> kLotColumns[] = {
        {"I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_LOT"},
        {"I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_LOT"},
        {"I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_LOT"},
        {"I_IN_BUY_ORDERS", "I_IN_BUY_ORDERS_LOT"},
        {"I_IN_SELL_ORDERS", "I_IN_SELL_ORDERS_LOT"},
    };
    const int typeColumn = Column(table, "I_INSTRUMENT_TYPE");
    // A table without the type column is treated as type 0, which is even and so goes the way of
    // the lots.
    const ULONG type = typeColumn >= 0 ? FieldAt(work, typeColumn).GetULong() : 0;
    // Walks the pairs once for all three outcomes below; the caller decides what goes into the lot
    // column, given the plain value.
    const auto each = [&](auto&& assign) {
        for (const auto& [plain, lots] : kLotColumns) {
            const int from = Column(table, plain);
            if (from >= 0) assign(Column(table, lots), FieldAt(work, from));
        }
    };
    // The lowest bit decides: a money row (1) copies its plain values, a position row (2) goes on
    // to the division.
    if (type & 1) {
        each([&](int to, const CVarType& value) { SetAt(work, to, value); });
        return;
    }

    const QvMeta::CTable* catalogTable = m_owner.FindCatalogTable(table.GetName());
    // Leaves the twins as they were, unlike a lot size of 0, which empties them.
    if (!catalogTable || catalogTable->GetParents().GetCount() == 0) return;
    // Stays 1 if the market does not count in lots, the instrument is not found or the quote gives
    // no lot size; the twins then equal the plain values.
    double lot = 1;
    constexpr LONG kQuantitiesInLots = 134;
    const QvModel::CModel& model = GetModel();
    std::string marketCode;
    SSecurityInfo instrument;
    if (model.GetMarket(catalogTable->GetParents().GetAt(0)).orderLot == kQuantitiesInLots &&
        model.IsInstrumentOfTable(table.GetName(), work.GetField(table, "I_NAME").GetString(), marketCode,
                                  instrument)) {
        SQuoteInfo quote;
        if (GetQuoteFieldsByMarketCode(marketCode, instrument.name, quote, kQuoteLotSize))
            lot = quote.lotSize;
    }
    // Has to come before the division, which would otherwise store infinities or NaN.
    if (valuation::IsZero(lot)) {
        each([&](int to, const CVarType&) { SetAt(work, to, valuation::Unknown()); });
        return;
    }
    // Not rounded: 250 with a lot of 10 gives 25, and 255 gives 25.5.
    each([&](int to, const CVarType& value) { SetAt(work, to, CVarType(value.GetDouble() / lot)); });
}

// Recalculates the twins of the rows already stored in every portfolio table, for when the lot
// sizes they were divided by may have changed.
void CServerValuation::RecomputeLotColumns() {
    QvDb2::CDataSource* base = m_owner.GetDataSource();
    CServerDataSource* dataSource = GetDataSource();
    if (!base || !dataSource) return;
    for (const auto& [name, table] : base->GetSchema()) {
        if (CServerController::ChooseTableHandler(name) != ETableHandler::Portfolio) continue;
        // The rows are collected first, so storing into the table does not disturb the loop over
        // them.
        std::vector<QvDb2::CRow> rows;
        table->GetAllRows(rows);
        bool changed = false;
        for (const QvDb2::CRow& row : rows) {
            QvDb2::CRow work = row;
            LotColumns(*table, work);
            bool same = true;
            // Stops at the first differing field; a row that comes out identical is not stored.
            for (unsigned i = 0; i < row.GetFieldCount() && same; ++i)
                same = work.GetField(i) == row.GetField(i);
            if (same) continue;
            dataSource->StoreRowAndExport(table.get(), &work, true, false);
            changed = true;
        }
        // One refresh per table after all its rows, and none where nothing changed.
        if (changed) dataSource->RefreshTable(table.get());
    }
}

// ---- the planned-portfolio placeholders ----

bool CServerValuation::FindPlaceholder(const std::string& tableName, const std::string& instrument,
                                       LONG client, std::int64_t& key) const {
    // On a miss the caller's key is left untouched, so only the result tells whether it is valid.
    const auto& keys = m_owner.GetPlannedPortfolioRows();
    const auto found = keys.find(SPlannedPortfolioKey{static_cast<ULONG>(client), tableName, instrument});
    if (found == keys.end()) return false;
    key = found->second;
    return true;
}

void CServerValuation::ForgetPlaceholder(const std::string& tableName, const std::string& instrument,
                                         LONG client, std::int64_t key) {
    // The same cast of the client as in FindPlaceholder, as both must build an equal key.
    m_owner.GetPlannedPortfolioRows().erase(
        SPlannedPortfolioKey{static_cast<ULONG>(client), tableName, instrument});
    auto& cached = m_owner.GetLocalRows();
    const auto rows = cached.find(tableName);
    // The cached copy goes together with the index entry; otherwise it would outlive the
    // placeholder it stands for.
    if (rows != cached.end()) rows->second.erase(key);
}

// Updates a cached row only if one is already held under the same key; it never adds one.
void CServerValuation::MergeCachedRow(const std::string& tableName, const QvDb2::CRow& row) {
    auto& cached = m_owner.GetLocalRows();
    const auto rows = cached.find(tableName);
    if (rows == cached.end() || row.GetFieldCount() == 0) return;
    const auto target = rows->second.find(row.GetField(0).GetInt64());
    if (target == rows->second.end()) return;
    // Starts at 1 because field 0 is the key both rows share. An empty field keeps the cached
    // value, and the shorter row sets the end.
    for (unsigned i = 1; i < row.GetFieldCount() && i < target->second.GetFieldCount(); ++i)
        if (row.GetField(i).HasValue()) target->second.GetField(i) = row.GetField(i);
}
