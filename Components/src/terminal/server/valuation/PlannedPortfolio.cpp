/*
 * Turns an order row's change into signed differences and adds them to rows of the client
 * portfolio tables. Create picks the variant for a table, and its Process calls Begin, which loads
 * the column indexes, drops orders that do not count and fills an SOrder with quantity, ruble and
 * currency differences. The variants differ in which of these they book, in which table and with
 * which sign. ApplyDelta then repeats each booking up the broker chain, and UpdatePortfolioRow
 * finds or makes the row, refreshes its lot columns and hands it to the updater. The key counter
 * for made rows is the one state that outlives a calculator.
 */
#include "terminal/server/valuation/PlannedPortfolio.h"

#include <map>

#include "terminal/app/Model.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/DataSourceUpdater.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerHost.h"
#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/server/valuation/ValuationSupport.h"

using valuation::Column;
using valuation::FieldAt;
using valuation::IsZero;
using valuation::SetAt;

namespace {

// An order in one of these conditions holds nothing: its insertion is skipped, and on a change its
// new remainder counts as 0.
constexpr ULONG kExcludedConditions[] = {16, 19, 23, 128, 129};
constexpr ULONG kExecutedCondition = 14;
// Compared with a market's orderLot. On a match, order quantities are multiplied by the lot size
// here, and the portfolio's lot columns are divided by it.
constexpr LONG kQuantitiesInLots = 134;
constexpr LONG kBuyDirection = 3;
constexpr UINT kPlannedRublesTextId = 280;
// All 32 bits set, kept as a positive 64-bit value. ApplyDelta does not start its walk for this
// client, so no row is written for it.
constexpr std::int64_t kNoBrokerClient = 4294967295LL;

// Counted down from -1 before each use and read as unsigned: the first made row has 4294967294.
std::uint32_t g_plannedRowKey = 0xFFFFFFFFu;

// Takes the key for good, so call it only for a row that is really going to be inserted. The
// counter is a plain variable without a lock.
std::uint32_t NextPlannedRowKey() { return --g_plannedRowKey; }

// The search filter, the code written to a made row and the code read back for the lot size all go
// through this choice, so that they agree on one column.
const char* PlannedCodeColumn(const QvDb2::CTable& table) {
    return Column(table, "I_SECCODE") >= 0 ? "I_SECCODE" : "I_NAME";
}

}  // namespace

// Gives the value the next NextPlannedRowKey call will return, without using it up.
std::uint32_t CPlannedPortfolioCalculator::PeekNextRowKey() { return g_plannedRowKey - 1; }

// The name is compared exactly. The marked clients matter to the PORTFOLIO variant alone, which
// books their orders in a second table as well.
std::unique_ptr<CPlannedPortfolioCalculator> CPlannedPortfolioCalculator::Create(
    CServerController& controller, IDataSourceUpdater& updater, const std::string& portfolioTable,
    const std::set<std::int64_t>& markedClients) {
    if (portfolioTable == "PORTFOLIO")
        return std::make_unique<CPlannedPortfolioCalculatorEQ>(controller, updater, markedClients);
    if (portfolioTable == "PORTFOLIO_TQ")
        return std::make_unique<CPlannedPortfolioCalculatorTQ>(controller, updater);
    if (portfolioTable == "PORTFOLIO_CETS")
        return std::make_unique<CPlannedPortfolioCalculatorCETS>(controller, updater);
    return nullptr;
}

// The controller and the updater are held by reference, so both must outlive the calculator.
CPlannedPortfolioCalculator::CPlannedPortfolioCalculator(CServerController& controller,
                                                         IDataSourceUpdater& updater,
                                                         std::string portfolioTable)
    : m_updater(updater), m_controller(controller), m_portfolioTable(std::move(portfolioTable)) {}

CPlannedPortfolioCalculatorEQ::CPlannedPortfolioCalculatorEQ(CServerController& controller,
                                                             IDataSourceUpdater& updater,
                                                             std::set<std::int64_t> markedClients)
    : CPlannedPortfolioCalculator(controller, updater, "PORTFOLIO"),
      m_markedClients(std::move(markedClients)) {}

CPlannedPortfolioCalculatorTQ::CPlannedPortfolioCalculatorTQ(CServerController& controller,
                                                             IDataSourceUpdater& updater)
    : CPlannedPortfolioCalculator(controller, updater, "PORTFOLIO_TQ") {}

CPlannedPortfolioCalculatorCETS::CPlannedPortfolioCalculatorCETS(CServerController& controller,
                                                                 IDataSourceUpdater& updater)
    : CPlannedPortfolioCalculator(controller, updater, "PORTFOLIO_CETS") {}

// ---- the order's figures ----

double CPlannedPortfolioCalculator::Number(const QvDb2::CRow& row, int column) const {
    // A missing column counts as 0, so an orders table without it simply contributes nothing to
    // the difference.
    return column < 0 ? 0 : FieldAt(row, column).GetDouble();
}

bool CPlannedPortfolioCalculator::IsExcluded(const QvDb2::CRow& row) const {
    // Without a condition column no order can be recognised as excluded, so all of them count.
    if (orderCondition < 0) return false;
    const ULONG condition = FieldAt(row, orderCondition).GetULong();
    for (const ULONG excluded : kExcludedConditions)
        if (condition == excluded) return true;
    return false;
}

// The text serves as code and short name of the ruble rows, so it is also the key by which they
// are found again. A different text would miss the existing row and make a second one.
std::string CPlannedPortfolioCalculator::Rubles() const {
    const std::string text = m_controller.GetHost().LoadString(kPlannedRublesTextId);
    return text.empty() ? std::string(QvModel::kRublesReserve) : text;
}

bool CPlannedPortfolioCalculator::IsOrderCounted(const QvDb2::CTable&, const QvDb2::CRow& newRow,
                                                 const QvDb2::CRow&, int operation) {
    // A change is let through even when the order is now excluded, because what its previous row
    // held must still be taken back. An excluded order that is inserted has booked nothing, so it
    // can be skipped.
    return operation == kOrderChanged || !IsExcluded(newRow);
}

// Must run before the other figures are read, since they all use these members. The indexes belong
// to the given orders table and are -1 where it has no such column.
bool CPlannedPortfolioCalculator::LoadIndexes(const QvDb2::CTable& orders) {
    secCode = Column(orders, "I_SECCODE");
    if (secCode < 0) secCode = Column(orders, "I_NAME");
    shortName = Column(orders, "I_SHORTNAME");
    client = Column(orders, "I_CLIENT_NAME");
    remainderSize = Column(orders, "I_REMAINDER_SIZE");
    remainderRubVolume = Column(orders, "I_REMAINDER_RUB_VOLUME");
    remainderCurVolume = Column(orders, "I_REMAINDER_CUR_VOLUME");
    accruedIncome = Column(orders, "I_DOHPRO");
    accruedIncomeCur = Column(orders, "I_DOHPRO_CUR");
    direction = Column(orders, "I_DIRECTION");
    system = Column(orders, "I_SYSTEM");
    orderCode = Column(orders, "I_ORDER_CODE");
    orderCondition = Column(orders, "I_ORDER_CONDITION");
    board = Column(orders, "TRADEBOARD");
    return true;
}

// An insertion yields the whole remainder, a change the new remainder less the previous one. A
// remainder going from 10 to 4 gives -6, or -600 pieces where the market counts in lots of 100. If
// the new row is excluded, the result is 0 - 10 = -10, which takes the order out completely.
double CPlannedPortfolioCalculator::GetQuantityDelta(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                                     const QvDb2::CRow& previousRow, int operation) {
    double x = Number(newRow, remainderSize);
    if (operation == kOrderChanged) {
        if (IsExcluded(newRow)) x = 0;
        x -= Number(previousRow, remainderSize);
    }
    const std::string boardCode = board >= 0 ? FieldAt(newRow, board).GetString() : std::string();
    const std::string name = shortName >= 0 ? FieldAt(newRow, shortName).GetString() : std::string();
    CServerValuation& valuation = m_controller.GetValuation();
    // Quantities of other markets are used as they stand, without asking for a quote.
    if (valuation.GetModel().GetMarket(boardCode).orderLot != kQuantitiesInLots) return x;
    SQuoteInfo quote;
    if (valuation.GetQuoteFieldsByMarketCode(boardCode, name, quote, kQuoteLotSize)) return x * quote.lotSize;
    // Without the lot size the order is counted in its own units rather than as nothing.
    valuation.ReportTableFault(
        orders.GetName(),
        "Плановая позиция по " + name +
            " учитывает заявки в лотах, а не в штуках: нет котировки с размером лота.",
        "no quote row of " + name + " on " + boardCode + " for the lot size of the planned portfolio");
    return x;
}

// What the order still holds in money: its remaining volume with its accrued income (an order inserted
// executed without it), less what its previous row held.
double CPlannedPortfolioCalculator::VolumeDelta(int volume, int income, const QvDb2::CRow& newRow,
                                                const QvDb2::CRow& previousRow, int operation) const {
    double x = Number(newRow, volume);
    if (income >= 0) {
        // Only an insertion leaves the income out. With volume 1000 and income 20 it gives 1000 in
        // this condition and 1020 in others.
        if (operation == kOrderInserted && orderCondition >= 0 &&
            FieldAt(newRow, orderCondition).GetULong() == kExecutedCondition)
            return x;
        x += Number(newRow, income);
    }
    if (operation == kOrderChanged) {
        // Zeroing comes after the new income was added, so it clears volume and income together.
        // From 1000 + 20 to 400 + 8 the result is 408 - 1020 = -612; if the new row is excluded it
        // is -1020.
        if (IsExcluded(newRow)) x = 0;
        x -= Number(previousRow, volume);
        if (income >= 0) x -= Number(previousRow, income);
    }
    return x;
}

double CPlannedPortfolioCalculator::GetRubVolumeDelta(const QvDb2::CTable&, const QvDb2::CRow& newRow,
                                                      const QvDb2::CRow& previousRow, int operation) {
    return VolumeDelta(remainderRubVolume, accruedIncome, newRow, previousRow, operation);
}

double CPlannedPortfolioCalculator::GetCurVolumeDelta(const QvDb2::CTable&, const QvDb2::CRow& newRow,
                                                      const QvDb2::CRow& previousRow, int operation) {
    // Without this test a table that has the income column but no currency volume would book the
    // income alone.
    if (remainderCurVolume < 0) return 0;
    return VolumeDelta(remainderCurVolume, accruedIncomeCur, newRow, previousRow, operation);
}

// On false the order is left as it was and must not be booked. The three differences may be
// negative, as the changes of an order's remainder usually are.
bool CPlannedPortfolioCalculator::Begin(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                        const QvDb2::CRow& previousRow, int operation, SOrder& order) {
    LoadIndexes(orders);
    if (!IsOrderCounted(orders, newRow, previousRow, operation)) return false;
    order.quantity = GetQuantityDelta(orders, newRow, previousRow, operation);
    order.rubles = GetRubVolumeDelta(orders, newRow, previousRow, operation);
    order.currency = GetCurVolumeDelta(orders, newRow, previousRow, operation);
    if (secCode >= 0) order.code = FieldAt(newRow, secCode).GetString();
    if (shortName >= 0) order.shortName = FieldAt(newRow, shortName).GetString();
    if (board >= 0) order.board = FieldAt(newRow, board).GetString();
    order.client = client >= 0 ? FieldAt(newRow, client).GetInt64() : 0;
    // A missing client column and a negative client both end up as client 0, so the walk in
    // ApplyDelta starts from a non-negative number.
    if (order.client < 0) order.client = 0;
    // The side comes from the previous row, so a difference is booked on the side where the order
    // was booked before. For an insertion both rows are the same.
    order.buy = direction >= 0 && FieldAt(previousRow, direction).GetLong() == kBuyDirection;
    return true;
}

void CPlannedPortfolioCalculator::ReadCurrencies(const SOrder& order, std::string& currency,
                                                 std::string& payCurrency) {
    SQuoteInfo quote;
    // The quote is looked up by board and short name, not by code. On failure it is reset, so that
    // both currencies come out as a new SQuoteInfo has them.
    if (!m_controller.GetValuation().GetQuoteFieldsByMarketCode(
            order.board, order.shortName, quote, kQuoteLotSize | kQuoteCurrency | kQuotePayCurrency))
        quote = SQuoteInfo();
    currency = quote.currency;
    payCurrency = quote.payCurrency;
}

void CPlannedPortfolioCalculator::ApplyQuantity(const std::string& table, const SOrder& order) {
    // A zero difference must stop here, because UpdatePortfolioRow would otherwise make a row for
    // a missing instrument or send an update that changes nothing.
    if (IsZero(order.quantity)) return;
    ApplyDelta(table, order.quantity, order.client, order.code, order.shortName, kInstrumentRow,
               kInstrumentSigns, order.buy);
}

void CPlannedPortfolioCalculator::ApplyRubles(const std::string& table, const SOrder& order) {
    if (IsZero(order.rubles)) return;
    const std::string rubles = Rubles();
    // Rubles take the money row type and the money signs: a buy adds to the buy orders but lowers
    // the planned amount.
    ApplyDelta(table, order.rubles, order.client, rubles, rubles, kMoneyRow, kMoneySigns, order.buy);
}

// ---- the variants ----

bool CPlannedPortfolioCalculator::Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                          const QvDb2::CRow& previousRow, int operation) {
    SOrder order;
    if (!Begin(orders, newRow, previousRow, operation, order)) return false;
    ApplyQuantity(m_portfolioTable, order);
    ApplyRubles(m_portfolioTable, order);
    return true;
}

bool CPlannedPortfolioCalculatorTQ::Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                            const QvDb2::CRow& previousRow, int operation) {
    SOrder order;
    if (!Begin(orders, newRow, previousRow, operation, order)) return false;
    ApplyQuantity(m_portfolioTable, order);
    std::string currency, payCurrency;
    ReadCurrencies(order, currency, payCurrency);
    // An unknown payment currency is treated as rubles. Any other currency gets a row of the
    // instrument type with its code as instrument code, but keeps the money signs: buying for 500
    // adds 500 to the buy orders and takes 500 from the planned position.
    if (!payCurrency.empty() && payCurrency != "SUR") {
        if (!IsZero(order.currency))
            ApplyDelta(m_portfolioTable, order.currency, order.client, payCurrency, payCurrency,
                       kInstrumentRow, kMoneySigns, order.buy);
    } else {
        ApplyRubles(m_portfolioTable, order);
    }
    return true;
}

bool CPlannedPortfolioCalculatorEQ::Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                            const QvDb2::CRow& previousRow, int operation) {
    SOrder order;
    if (!Begin(orders, newRow, previousRow, operation, order)) return false;
    // The mark is tested on the order's own client. The brokers above it follow that result,
    // whether or not they are marked themselves.
    const bool marked = m_markedClients.count(order.client) != 0;
    ApplyQuantity(m_portfolioTable, order);
    if (marked) ApplyQuantity("PORTFOLIO_TQ", order);
    std::string currency, payCurrency;
    ReadCurrencies(order, currency, payCurrency);
    // For a payment currency other than rubles only the pieces are booked, and no money row is
    // touched in either table.
    if (payCurrency.empty() || payCurrency == "SUR") {
        ApplyRubles(m_portfolioTable, order);
        if (marked) ApplyRubles("PORTFOLIO_TQ", order);
    }
    return true;
}

// A currency trade is booked as two instrument rows, one for each currency, and not as a row of
// the traded instrument. The result stays true when a later test leaves the order unbooked, since
// false is kept for changes that are not counted.
bool CPlannedPortfolioCalculatorCETS::Process(const QvDb2::CTable& orders, const QvDb2::CRow& newRow,
                                              const QvDb2::CRow& previousRow, int operation) {
    SOrder order;
    if (!Begin(orders, newRow, previousRow, operation, order)) return false;
    if (order.board != "CETS" || IsZero(order.currency)) return true;
    std::map<std::string, SSecurityInfo> instruments;
    m_controller.GetValuation().GetModel().GetInstrumentMap(order.board, instruments);
    // An instrument the board's list lacks is not valued: its kind (swap, forward) is unknown.
    const auto instrument = instruments.find(order.code);
    if (instrument == instruments.end()) return true;
    const std::string& root = instrument->second.root;
    // Both tests match the start of the root only, so a root with these letters further on is
    // still booked.
    if (root.rfind("SW", 0) == 0 || root.rfind("FW", 0) == 0) return true;
    std::string currency, payCurrency;
    ReadCurrencies(order, currency, payCurrency);
    // Both legs need their currency, so with either one missing neither is booked.
    if (currency.empty() || payCurrency.empty()) return true;
    ApplyDelta(m_portfolioTable, order.quantity, order.client, currency, currency, kInstrumentRow,
               kInstrumentSigns, order.buy);
    // The side is turned round for the payment leg. Buying 1000 for 90000 adds 1000 to the first
    // currency's buy orders and planned position, and adds 90000 to the second one's sell orders
    // while lowering its planned position by 90000.
    ApplyDelta(m_portfolioTable, order.currency, order.client, payCurrency, payCurrency, kInstrumentRow,
               kInstrumentSigns, !order.buy);
    return true;
}

// ---- the portfolio rows ----

void CPlannedPortfolioCalculator::ApplyDelta(const std::string& table, double delta, std::int64_t client,
                                             const std::string& code, const std::string& shortName,
                                             int instrumentType, int signRule, bool buy) {
    const QvModel::CModel& model = m_controller.GetValuation().GetModel();
    std::set<std::int64_t> visited;
    // The same difference goes to the client and then to each broker above it. The visited set
    // keeps a loop in the broker codes from running for ever or booking a client twice.
    for (std::int64_t c = client; c != kNoBrokerClient && visited.insert(c).second;) {
        const LONG parent = model.GetClientBrokerCode(static_cast<LONG>(static_cast<ULONG>(c)));
        // The lookup comes before the write, so a client for which -1 comes back gets no row and
        // ends the walk.
        if (parent == -1) return;
        UpdatePortfolioRow(table, delta, c, code, shortName, instrumentType, signRule, buy);
        c = parent;
    }
}

void CPlannedPortfolioCalculator::UpdatePortfolioRow(const std::string& tableName, double delta,
                                                     std::int64_t client, const std::string& code,
                                                     const std::string& shortName, int instrumentType,
                                                     int signRule, bool buy) {
    QvDb2::CDataSource* dataSource = m_controller.GetDataSource();
    QvDb2::CTable* table = dataSource ? dataSource->FindTable(tableName.c_str()) : nullptr;
    // A made row is flagged through this column, so a table without it is left untouched.
    if (!table || Column(*table, "I_CREATE_OR_OPEN") < 0) return;
    const int clientColumn = Column(*table, "I_CLIENT_NAME");
    const int typeColumn = Column(*table, "I_INSTRUMENT_TYPE");
    const char* codeAcronym = PlannedCodeColumn(*table);
    const int codeColumn = Column(*table, codeAcronym);
    if (clientColumn < 0 || typeColumn < 0 || codeColumn < 0) return;

    QvDb2::CTableFilter filter;
    filter.SetFilterValue(*table, "I_CLIENT_NAME", CVarType(static_cast<long long>(client)));
    filter.SetFilterValue(*table, "I_INSTRUMENT_TYPE", CVarType(instrumentType));
    // With an empty code the search goes by client and row type alone.
    if (!code.empty()) filter.SetFilterValue(*table, codeAcronym, CVarType(code.c_str()));
    QvDb2::CRow row(*table);
    const bool found = table->FindRow(row, filter);

    const int inBuy = Column(*table, "I_IN_BUY_ORDERS");
    const int inSell = Column(*table, "I_IN_SELL_ORDERS");
    const int planned = Column(*table, "I_PLANNED_PORTFOLIO");
    // Adds to what the row already holds, and skips a column the table lacks.
    const auto add = [&row](int column, double d) {
        if (column >= 0) SetAt(row, column, CVarType(FieldAt(row, column).GetDouble() + d));
    };
    // A buy raises an instrument's planned position and lowers money's; a sell the reverse.
    const double plannedDelta = (buy == (signRule == kInstrumentSigns)) ? delta : -delta;
    if (found) {
        // The order columns take the difference with its own sign, so a shrinking order lowers
        // them. Only the planned column follows the sign rule.
        add(buy ? inBuy : inSell, delta);
        add(planned, plannedDelta);
    } else {
        // A made row starts afresh, so the amounts below are set rather than added. Field 0
        // receives the generated key.
        row = QvDb2::CRow(*table);
        row.SetField(0, CVarType(static_cast<unsigned>(NextPlannedRowKey())));
        SetAt(row, clientColumn, CVarType(static_cast<long long>(client)));
        const int shortColumn = Column(*table, "I_SHORTNAME");
        // Without a code the row becomes a money row in rubles, whatever row type was passed in.
        if (code.empty()) {
            const std::string rubles = Rubles();
            SetAt(row, typeColumn, CVarType(kMoneyRow));
            SetAt(row, codeColumn, CVarType(rubles.c_str()));
            if (shortColumn >= 0) SetAt(row, shortColumn, CVarType(rubles.c_str()));
        } else {
            SetAt(row, typeColumn, CVarType(instrumentType));
            SetAt(row, codeColumn, CVarType(code.c_str()));
            if (shortColumn >= 0) SetAt(row, shortColumn, CVarType(shortName.c_str()));
        }
        SetAt(row, Column(*table, "I_CREATE_OR_OPEN"), CVarType(1));
        if (const int side = buy ? inBuy : inSell; side >= 0) SetAt(row, side, CVarType(delta));
        if (planned >= 0) SetAt(row, planned, CVarType(plannedDelta));
    }
    // Must follow the changes above, since it reads the row's type, code and plain amounts, and
    // must precede the updater call so that the lot columns go out with them.
    LotColumns(*table, row);
    if (found)
        m_updater.Update(*table, row, 0, 0);
    else
        m_updater.Insert(*table, row, 0, 0);
}

void CPlannedPortfolioCalculator::LotColumns(QvDb2::CTable& table, QvDb2::CRow& row) {
    // Each plain column is paired with its lot column. A pair is skipped when the table lacks
    // either one.
    static const std::pair<const char*, const char*> kPlannedLotColumns[] = {
        {"I_OPEN_PORTFOLIO", "I_OPEN_PORTFOLIO_LOT"},
        {"I_CURRENT_PORTFOLIO", "I_CURRENT_PORTFOLIO_LOT"},
        {"I_PLANNED_PORTFOLIO", "I_PLANNED_PORTFOLIO_LOT"},
        {"I_IN_BUY_ORDERS", "I_IN_BUY_ORDERS_LOT"},
        {"I_IN_SELL_ORDERS", "I_IN_SELL_ORDERS_LOT"},
    };
    const auto each = [&](auto&& assign) {
        for (const auto& [plain, lots] : kPlannedLotColumns) {
            const int from = Column(table, plain);
            const int to = Column(table, lots);
            if (from >= 0 && to >= 0) assign(to, FieldAt(row, from));
        }
    };
    // Money has no lots, so its amounts are copied over unchanged.
    if (row.GetField(table, "I_INSTRUMENT_TYPE").GetLong() != kInstrumentRow) {
        each([&](int to, const CVarType& value) { SetAt(row, to, value); });
        return;
    }
    const QvMeta::CTable* catalogTable = m_controller.FindCatalogTableByName(table.GetName().c_str());
    // The market is taken from the first parent of the catalog table. Without a parent there is
    // none to ask, and the lot columns keep their values.
    if (!catalogTable || catalogTable->GetParents().GetCount() == 0) return;
    // Stays 1 unless the market counts in lots, the instrument is found and its quote has a usable
    // lot size; the lot columns then equal the plain ones.
    double lot = 1;
    const QvModel::CModel& model = m_controller.GetValuation().GetModel();
    std::string marketCode;
    SSecurityInfo instrument;
    const std::string code = row.GetField(table, PlannedCodeColumn(table)).GetString();
    if (model.GetMarket(catalogTable->GetParents().GetAt(0)).orderLot == kQuantitiesInLots &&
        model.IsInstrumentOfTable(table.GetName(), code, marketCode, instrument)) {
        SQuoteInfo quote;
        // A lot size of 0 would make the lot columns infinite.
        if (m_controller.GetValuation().GetQuoteFieldsByMarketCode(marketCode, instrument.name, quote,
                                                                   kQuoteLotSize) &&
            quote.lotSize > 0)
            lot = quote.lotSize;
    }
    // All pairs are computed anew from the plain columns, not just the changed ones: 600 pieces at
    // a lot size of 100 give 6 lots.
    each([&](int to, const CVarType& value) { SetAt(row, to, CVarType(value.GetDouble() / lot)); });
}
