/*
 * Turns portfolio rows of one strategy and client into orders that bring its positions to their
 * model shares. Three paths end in SendExplorerOrder: a new managed sum, the closing of one row,
 * and Synchronize, which can also hand a large order over for slicing. Synchronize reads positions
 * and the strategy's row once, computes a signed lot count per row, cuts it to the strategy's cap
 * and, while trading is paused, to what closes. It keeps the strategy's row and the portfolio
 * totals in members for the run, so the helpers it calls depend on the resets at its start.
 */
#include "terminal/strategies/auto/StrategyExplorer.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/ExtSystemsManager.h"
#include "terminal/strategies/auto/Signal.h"
#include "terminal/strategies/auto/SignalCalculators.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

using autotrading::IsNear;
using autotrading::RowField;

const char kPrefix[] = "\n\nStrategyExplorer. ";
const char kShortPrefix[] = "StrategyExplorer. ";
const char kRecalcPrefix[] = "\n\nStrategyExplorer ";

using autotrading::IsPositive;
using autotrading::IsZero;

// A count of lots toward zero; 0 for what is not a finite 32-bit count.
std::int32_t WholeLots(double value) {
    // NaN and infinity fail here, because converting them to an integer is undefined behaviour.
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    // The comparison is made in double, where both 32-bit limits are exact, so the cast below is
    // always in range. For example 14.9 gives 14, -14.9 gives -14 and 3e9 gives 0.
    if (whole > std::numeric_limits<std::int32_t>::max() || whole < std::numeric_limits<std::int32_t>::min())
        return 0;
    return static_cast<std::int32_t>(whole);
}

}  // namespace

// The table lookups at the end may leave pointers null; construction still succeeds, and
// Synchronize runs InitTables again before it reads positions.
CStrategyExplorer::CStrategyExplorer(CExtSystemsManager& manager, std::int32_t strategy, std::int64_t client,
                                     std::string portfolioTable, std::string code, std::string shortName)
    : m_manager(manager),
      m_strategy(strategy),
      m_client(client),
      m_portfolioTableName(std::move(portfolioTable)),
      m_code(std::move(code)),
      m_shortName(std::move(shortName)) {
    InitTables();
}

// The format is printf style with no type checking here, so callers cast integers to exactly what
// the specifier expects, such as long for %ld.
void CStrategyExplorer::Log(const char* prefix, const char* format, ...) {
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(m_manager.GetLogFile(), prefix, format, args);
    va_end(args);
}

// Looks up only the tables still missing, so it can be called repeatedly and picks up a table that
// appears later. It returns true only when all three are present, which is what lets Synchronize
// dereference m_portfolio. With an empty portfolio table name that never happens.
bool CStrategyExplorer::InitTables() {
    IAutoTradingHost& host = m_manager.GetHost();
    if (!m_strategies) m_strategies = host.FindTable(IAutoTradingHost::kTradingServer, "S_STRATEGIES");
    if (!m_portfolio && !m_portfolioTableName.empty())
        m_portfolio = host.FindTable(IAutoTradingHost::kTradingServer, m_portfolioTableName.c_str());
    if (!m_orders) m_orders = host.FindTable(IAutoTradingHost::kOrderServer, "LOCAL_EXT_ORDERS");
    return m_strategies && m_portfolio && m_orders;
}

// Finds the row matching both strategy and client, and leaves `found` untouched when the table has
// no match. During a Synchronize run it answers from the copy taken at the start, including a
// remembered "not found", so all rows are sized from the same limits.
bool CStrategyExplorer::FindStrategyRow(QvDb2::CRow& found) {
    if (!m_strategies) return false;
    if (m_strategyKnown) {
        found = m_strategyRow;
        return m_strategyFound;
    }
    bool any = false;
    m_strategies->ForEachRow([&](const QvDb2::CRow& row) {
        // The walk has no early exit, so the flag makes the first match win and skips the field
        // reads for the rows after it.
        if (any || RowField(*m_strategies, row, "I_STRATEGYID").GetInt64() != m_strategy ||
            RowField(*m_strategies, row, "I_CLIENT_NAME").GetInt64() != m_client)
            return;
        found = row;
        any = true;
    });
    return any;
}

// Returns 0 when the strategy has no row, which a caller cannot tell from a real sum of zero; the
// arithmetic must therefore cope with zero.
double CStrategyExplorer::GetLimitCur() {
    QvDb2::CRow row;
    return FindStrategyRow(row) ? RowField(*m_strategies, row, "I_LIMITCURR").GetDouble() : 0;
}

double CStrategyExplorer::GetLimitFree() {
    QvDb2::CRow row;
    return FindStrategyRow(row) ? RowField(*m_strategies, row, "I_LIMITFREE").GetDouble() : 0;
}

// The value is a percentage: CalcStockLots and LimitToCap both divide it by 100.
double CStrategyExplorer::GetSlippageQuota() {
    QvDb2::CRow row;
    return FindStrategyRow(row) ? RowField(*m_strategies, row, "I_SLIPAGE_QUOTA").GetDouble() : 0;
}

// A strategy without a row counts as paused, so Synchronize then lets through only orders that
// close positions.
bool CStrategyExplorer::IsTradingActive() {
    QvDb2::CRow row;
    if (!FindStrategyRow(row)) {
        Log("\n\nFortsSignal. ", "Strategy %lld for client %lld not found.",
            static_cast<long long>(m_strategy), static_cast<long long>(m_client));
        return false;
    }
    return RowField(*m_strategies, row, "I_TRADINGFLAG").GetLong() == autotrading::kYes;
}

// Copies the matching rows out of the table, so callers loop over a fixed snapshot while they send
// orders, and the row walk is finished before any order goes out.
std::vector<SPortfolioPosition> CStrategyExplorer::ReadPositions(const QvDb2::CTable& table) {
    std::vector<SPortfolioPosition> rows;
    table.ForEachRow([&](const QvDb2::CRow& row) {
        if (RowField(table, row, "I_CLIENT_NAME").GetInt64() != m_client ||
            RowField(table, row, "I_STRATEGYID").GetInt64() != m_strategy)
            return;
        SPortfolioPosition p;
        p.shortName = RowField(table, row, "I_SHORTNAME").GetString();
        // The position is signed, negative for a short. It counts contracts on derivatives and
        // single securities elsewhere, which is why the non-derivative paths divide it by the lot
        // size.
        p.cp = static_cast<std::int32_t>(RowField(table, row, "I_CURRENT_PORTFOLIO").GetInt64());
        p.cpValue = RowField(table, row, "I_CURRENT_PORTFOLIO_RUB").GetDouble();
        p.mq = RowField(table, row, "I_MODELQUOTA").GetDouble();
        p.pq = RowField(table, row, "I_POSITIONQUOTA").GetDouble();
        p.blocked = RowField(table, row, "I_BLOCKED").GetDouble();
        rows.push_back(std::move(p));
    });
    return rows;
}

// ---- reports ----

void CStrategyExplorer::ReportMissingInstrument(std::int32_t position, const std::string& code) {
    // An instrument that cannot be resolved matters only if something is held in it; a flat row
    // stays silent.
    if (position == 0) return;
    char caption[200];
    std::snprintf(caption, sizeof caption, "Ошибка синхронизации стратегии %d по инструменту %s",
                  static_cast<int>(m_strategy), code.c_str());
    const char* text = "Информация об инструменте отсутствует";
    m_manager.GetHost().ShowMessage(caption, text, 0);
    Log(kPrefix, "%s %s", caption, text);
}

// Returns true whenever the short name is empty, whether or not anything was reported, and
// Synchronize then stops for a single-instrument run.
bool CStrategyExplorer::CheckUnknownInstrument() {
    if (!m_shortName.empty()) return false;
    if (m_portfolio) {
        int matches = 0;
        std::int32_t position = 0;
        for (const SPortfolioPosition& row : ReadPositions(*m_portfolio))
            if (row.shortName == m_code) {
                ++matches;
                position = row.cp;
            }
        // The message needs exactly one row with this code. With none there is no position to
        // speak of, and with several `position` would only hold that of the last.
        if (matches == 1) ReportMissingInstrument(position, m_code);
    }
    return true;
}

// The two outputs have separate conditions: `show` decides the user's message, while the log line
// depends on a non-zero position.
void CStrategyExplorer::ReportMissingQuotes(const std::string& code, std::int32_t position, bool show) {
    if (show) ShowMissingQuotes(m_manager, code);
    if (position != 0)
        Log(kPrefix,
            "Внимание! Котировки по инструменту %s отсутствуют. Проверьте список транслируемых инструментов "
            "(меню \"Файл\" -> \"Регулировать трафик\").",
            code.c_str());
}

// ---- orders ----

SOrderDescription CStrategyExplorer::MakeOrder(const std::string& board, const std::string& code,
                                               const SSecurityInfo& info, bool buy, std::int64_t lots) {
    SOrderDescription d;
    d.requestKind = 1;
    d.clientId = m_client;
    d.board = board;
    d.boardKnown = 1;
    // The strategy keys name the instrument by the code the strategy tables give.
    d.shortName = code;
    // Without a resolved instrument or with an empty name, the strategy's own code stands in as
    // the security code.
    d.secCode = info.rowId != -1 && !info.name.empty() ? info.name : code;
    d.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
    // A missing lot size leaves the default of the description in place rather than storing zero
    // or less.
    if (info.lotSize > 0) d.lotSize = info.lotSize;
    d.direction = buy ? 1 : 2;
    d.orderType = 1;
    d.quantity = lots;
    d.quantityFlags = STradeFigures::kLotsGiven;
    d.source = MakeStrategyKey(m_strategy);
    d.useMargin = 1;
    return d;
}

// Looks for an active order with this strategy's key, board and code, and does nothing if there is
// none. The signals handler forgets the order before the cancel request is made. The request
// itself goes through the free function of the same name, hence the leading :: in that call.
void CStrategyExplorer::CancelActiveOrder(const std::string& board, const std::string& code,
                                          const char* caption) {
    SActiveOrder active;
    const std::string reference = MakeStrategyKey(m_strategy);
    if (!m_manager.CheckForActiveOrders(reference, board, code, active)) return;
    m_manager.GetSignalsHandler().ForgetOrder(active.code);
    SSignalRow row;
    row.strategy = m_strategy;
    row.board = board;
    row.shortName = code;
    row.client = m_client;
    ::CancelActiveOrder(m_manager, active, row, reference, caption);
}

// ---- a new managed sum ----

bool CStrategyExplorer::ChangeLimitCur(double sum, const std::string& board, const QvDb2::CRow& strategyRow) {
    try {
        IAutoTradingHost& host = m_manager.GetHost();
        // An all-markets strategy is spread over two portfolio tables, and both have to be
        // recalculated with the same sum.
        const std::vector<std::string> tables =
            QvModel::IsAllMarketsCode(board) ? std::vector<std::string>{"S_PORTFOLIO", "S_PORTFOLIO_PSFU"}
                                             : std::vector<std::string>{m_portfolioTableName};
        // All tables are checked before anything is sent, so a missing second table cannot leave
        // the sum changed with only the first one rebalanced.
        for (const std::string& name : tables)
            if (!host.FindTable(IAutoTradingHost::kTradingServer, name.c_str())) {
                host.ShowMessage(
                    "Ошибка изменения суммы под управлением",
                    "Синхронизировать портфель не удалось. Проверьте подключение к сети. Попробуйте "
                    "изменить сумму под управлением позднее.",
                    0);
                return false;
            }
        if (!m_strategies) return false;
        // Must be read before the update: RecalcPortfolio compares the old sum with the new one to
        // choose between the buy and the sell deposit.
        const double before = GetLimitCur();
        // The sum goes before its orders: a sum the server never got sends none.
        QvDb2::CRow change(*m_strategies);
        // The identifying fields are copied from the given row so that the update names it; the
        // only other field set is the limit.
        for (const char* key : {"I_RID", "I_STRATEGYID", "I_CLIENT_NAME"})
            change.TrySetField(*m_strategies, key, RowField(*m_strategies, strategyRow, key));
        change.TrySetField(*m_strategies, "I_LIMITCURR", CVarType(sum));
        if (!m_strategies->UpdateRow(change)) {
            Log(kPrefix, "Strategy %ld LimitCurr change was not sent.", static_cast<long>(m_strategy));
            host.ShowMessage("Ошибка изменения суммы под управлением",
                             "Новая сумма под управлением не отправлена на сервер: нет связи или запрос не "
                             "принят. Заявки пересчета портфеля не выставлены.",
                             0);
            return false;
        }
        Log(kPrefix, "Strategy %ld LimitCurr changed.", static_cast<long>(m_strategy));
        for (const std::string& name : tables) RecalcPortfolio(name, sum, before);
        return true;
    } catch (const Win32::CException& e) {
        Log(kPrefix, "StrategyExplorer exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kPrefix, "StrategyExplorer unknown exception.");
    }
    return false;
}

// Sends, for each row, the order that moves the current position to its share of the new sum. A
// row lacking an instrument, quote, price or lot size is skipped and the others go on; false means
// only that the table was not found.
bool CStrategyExplorer::RecalcPortfolio(const std::string& tableName, double sum, double before) {
    Log(kPrefix, "Starting LimitCur change in strategy %ld", static_cast<long>(m_strategy));
    IAutoTradingHost& host = m_manager.GetHost();
    QvDb2::CTable* table = host.FindTable(IAutoTradingHost::kTradingServer, tableName.c_str());
    if (!table) return false;
    // An unchanged sum counts as raising, so derivatives are then valued by the buy deposit.
    const bool raising = sum - before >= 0;
    for (const SPortfolioPosition& row : ReadPositions(*table)) {
        std::string board;
        SSecurityInfo info;
        SQuoteInfo quote;
        if (!host.GetInstrumentOfTable(tableName, row.shortName, board, info)) continue;
        const std::string code = info.name.empty() ? row.shortName : info.name;
        if (!host.GetQuote(board, code, quote)) continue;
        const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
        // Derivative positions are already in contracts, so their lot is 1, and a contract costs
        // its deposit rather than its quoted price.
        const std::int32_t lotSize = derivatives ? 1 : info.lotSize;
        const double price = derivatives ? (raising ? quote.buyDeposit : quote.sellDeposit) : quote.last;
        // No price or lot divides nothing: the row sends no order.
        if (!IsPositive(price) || lotSize <= 0) {
            Log(kRecalcPrefix, "LimitCur change: no price or lot size for %s; no order.",
                row.shortName.c_str());
            continue;
        }
        // The target is in the same unit as cp, not in lots. With mq 0.2, a sum of 100000 and a
        // price of 150 it is 133; from cp 95 and lots of 10 the gap of 38 gives a buy of 3 lots,
        // and the remaining 8 are left alone.
        const std::int32_t target = WholeLots(row.mq * sum / price);
        // Widened to 64 bits because a large target minus an opposite position may not fit in 32.
        // An exact match yields a buy of zero lots, which is dropped below.
        const bool buy = target - static_cast<std::int64_t>(row.cp) >= 0;
        const std::int64_t lots = std::llabs(static_cast<std::int64_t>(target) - row.cp) / lotSize;
        if (lots == 0) continue;
        SOrderDescription d = MakeOrder(board, row.shortName, info, buy, lots);
        if (derivatives) {
            double lower = 0, upper = 0;
            // The upper limit is passed before the lower one. Both start at zero, and an upper
            // limit of zero is treated as no limit.
            host.GetPriceLimits(board, row.shortName, upper, lower);
            const double step = info.minStep;
            // Without a step the price cannot be rounded to the exchange's grid, so the row gets a
            // message instead of an order.
            if (IsNear(step, 0) || info.rowId == -1) {
                Log(kRecalcPrefix, "Min step for %s is null", row.shortName.c_str());
                host.ShowMessage("Ошибка изменения суммы под управлением.",
                                 "Шаг цены нулевой или не определен. Обратитесь в службу поддержки.", 0);
                continue;
            }
            d.orderType = 2;
            if (buy) {
                // The limit price is set 1% past the last price, so that the order can fill
                // despite a small move. With a last price of 100 and a step of 0.5 a buy goes at
                // 101 and a sell at 99, unless the day's limits are tighter: an upper limit of
                // 100.5 makes the buy 100.5.
                d.price = autotrading::TruncateToStep(quote.last * 1.01, step);
                if (upper > 0 && d.price > upper) d.price = upper;
            } else {
                d.price = autotrading::TruncateToStep(quote.last * 0.99, step);
                if (d.price < lower) d.price = lower;
            }
            // A zero or missing last price ends here unless the lower limit raised it above zero.
            if (!IsPositive(d.price)) continue;
        }
        // The clean-up waits until the order is fully priced, so a row skipped above keeps its
        // timer, lock and active order. It comes before sending so that the old order and the new
        // one do not both work towards the target.
        m_manager.GetExtOrdersHandler().CancelLimitedOrderTimer(m_strategy, row.shortName);
        m_manager.GetSignalsHandler().Unlock(MakeSignalKey(m_strategy, row.shortName, m_client));
        CancelActiveOrder(board, row.shortName, "Exception in CStrategyExplorer::RecalcPortfolio.");
        if (m_manager.SendExplorerOrder(d, IAutoTradingHost::kSimpleOrder))
            Log(kRecalcPrefix, "LimitCur change: order sent %s, volume in lots = %ld", row.shortName.c_str(),
                static_cast<long>(lots));
    }
    return true;
}

// ---- closing a position ----

bool CStrategyExplorer::ClosePortfolioPos(const QvDb2::CRow& row) {
    try {
        if (!m_portfolio) return false;
        const auto cp =
            static_cast<std::int32_t>(RowField(*m_portfolio, row, "I_CURRENT_PORTFOLIO").GetInt64());
        if (cp == 0) return false;
        IAutoTradingHost& host = m_manager.GetHost();
        const std::string code = RowField(*m_portfolio, row, "I_SHORTNAME").GetString();
        std::string board;
        SSecurityInfo info;
        if (!host.GetInstrumentOfTable(m_portfolioTableName, code, board, info)) return false;
        // The strategy comes from the row rather than from m_strategy, and both the order's source
        // key and the derivative price below use it.
        const auto strategy = static_cast<long>(RowField(*m_portfolio, row, "I_STRATEGYID").GetInt64());
        const bool buy = cp < 0;
        const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
        std::int64_t lots = std::llabs(cp);
        if (!derivatives) {
            if (info.lotSize <= 0) {
                Log(kPrefix, "ClosePortfolioPos: no lot size for %s; no order.", code.c_str());
                return false;
            }
            // Integer division drops an odd remainder, so 35 securities in lots of 10 close as 3
            // lots and 5 stay.
            lots /= info.lotSize;
        }
        if (lots == 0) return false;
        SOrderDescription d = MakeOrder(board, code, info, buy, lots);
        // Replaces the key MakeOrder built from m_strategy.
        d.source = MakeStrategyKey(strategy);
        if (derivatives) {
            d.orderType = 2;
            d.price = m_manager.GetDerivativeOrderPrice(board, code, buy, strategy);
            if (!IsPositive(d.price)) {
                Log(kPrefix, "ClosePortfolioPos: no price for %s; no order.", code.c_str());
                return false;
            }
        }
        if (!m_manager.SendExplorerOrder(d, IAutoTradingHost::kSimpleOrder)) return false;
        Log(kPrefix, "Position closed: %s, %s, cur portf = %ld", code.c_str(), d.source.c_str(),
            static_cast<long>(cp));
    } catch (const Win32::CException& e) {
        Log(kPrefix, "ClosePortfolioPos exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kPrefix, "ClosePortfolioPos unknown exception.");
    }
    return true;
}

// ---- the arithmetic ----

std::int32_t CStrategyExplorer::CalcDerivativesDelta(double sum, double pq, double y, double z,
                                                     const SQuoteInfo& quote, double divisor, bool byDeposit,
                                                     const SSecurityInfo& info, bool stepPriceKnown) {
    const double target = pq + y;
    if (IsNear(target, z)) return 0;
    const double diff = target - z;
    double quantity = 0;
    if (byDeposit) {
        // The options board has a single deposit for both sides; elsewhere the side follows the
        // sign of the change.
        const double deposit = info.board == "PSOP" ? quote.depositNP
                               : y > 0              ? quote.buyDeposit
                                                    : quote.sellDeposit;
        if (IsZero(deposit) || !stepPriceKnown) return 0;
        quantity = diff * sum / deposit;
    } else {
        // The previous close fills in before the first trade of the day; with neither price there
        // is nothing to divide by.
        const double price = IsZero(quote.last) ? quote.prevClose : quote.last;
        if (IsZero(price)) return 0;
        // Allows for a 1% worse price: a reduction is valued at 0.99 of the price and an increase
        // at 1.01.
        const double factor = z > target ? 0.99 : 1.01;
        quantity = diff * sum / (factor * price);
    }
    if (IsZero(divisor)) return 0;
    // The magnitude is floored and the sign put back afterwards, so both directions round towards
    // zero. Flooring the signed value would turn -4.28 into -5 and sell one contract too many.
    const std::int32_t lots = WholeLots(std::floor(std::fabs(quantity) / divisor));
    return quantity < 0 ? -lots : lots;
}

// Tells whether the position share is close enough to the model share to leave the row alone. With
// a sum of 1000000, lots of 10 and an average price of 100, 0.15% of the sum is 1.5 lots, cut to
// 1, so the threshold is 1 * 100 * 10 / 1000000 = 0.001. A gap of 0.0005 is synchronised, one of
// 0.002 is not. The output pointers may be null.
bool CStrategyExplorer::IsStockSynchronized(double sum, std::int32_t lotSize, double cpValue, std::int32_t cp,
                                            double pq, double mq, double* portfolioPrice, double* deltaLots,
                                            double* threshold) {
    // The average price of the held position, taken from its recorded value and not from the
    // current quote.
    const double pp = cp != 0 ? cpValue / cp : 0;
    const double unit = lotSize * pp;
    // Without a portfolio price or a sum the tolerance is nothing: the row is not synchronised.
    const double dl = IsZero(unit) ? std::numeric_limits<double>::infinity() : sum * 0.0015 / unit;
    // The tolerance is never below one lot, as a smaller gap could not be traded anyway. An
    // infinite value also falls back to 1, and the zero price then makes the threshold zero.
    const double lots = std::isfinite(dl) && dl > 1 && !IsNear(dl, 1) ? std::trunc(dl) : 1;
    const double limit = IsZero(sum) ? 0 : lots * pp * lotSize / sum;
    if (portfolioPrice) *portfolioPrice = pp;
    if (deltaLots) *deltaLots = dl;
    if (threshold) *threshold = limit;
    const double d = std::fabs(pq - mq);
    // A gap practically equal to the threshold counts as not synchronised, which keeps rounding
    // noise from deciding the case.
    return !IsNear(d, limit) && d < limit;
}

// Converts the gap between model share and actual share into signed lots. With mq 0.5, cp 100,
// price 200, value 100000, slippage 1 and lots of 10, x is 0.5 - 0.2 = 0.3, the slippage factor is
// 0.997, and 0.997 * 0.3 * 100000 / 2000 = 14.955 gives 14 lots.
std::int32_t CStrategyExplorer::CalcStockLots(double mq, std::int32_t cp, double price, double value,
                                              double slippage, std::int32_t lotSize) {
    // Guards every divisor used below; zero means no order.
    if (IsZero(value) || IsZero(price) || lotSize <= 0) return 0;
    const double x = mq - cp * price / value;
    return WholeLots((1 - slippage / 100 * std::fabs(x)) * x * value / (lotSize * price));
}

// Adds free money and all open positions at current prices; shorts have a negative cp and so
// reduce the total. One missing price fails the whole sum, since a partial total would distort
// every share computed from it. On false `value` is incomplete and must not be used. The cp
// argument serves only the missing-quote report.
bool CStrategyExplorer::CalcPortfolioValue(const std::vector<SPortfolioPosition>& rows,
                                           const std::string& board, std::int32_t cp, double& value) {
    IAutoTradingHost& host = m_manager.GetHost();
    value = GetLimitFree();
    for (const SPortfolioPosition& row : rows) {
        if (row.cp == 0) continue;
        SQuoteInfo quote;
        SSecurityInfo info;
        const std::string code =
            host.GetInstrument(board, row.shortName, info) && !info.name.empty() ? info.name : row.shortName;
        const bool quoted = host.GetQuote(board, code, quote);
        const double price = QvModel::CModel::IsBexMarket(board) ? quote.marketPriceToday : quote.last;
        if (!quoted || IsZero(price)) {
            ReportMissingQuotes(row.shortName, cp, true);
            return false;
        }
        Log(kShortPrefix, "%s: cp = %ld, last = %.2f", row.shortName.c_str(), static_cast<long>(row.cp),
            quote.last);
        value += row.cp * price;
    }
    return true;
}

// A result of 0 means nothing to trade, unless `failed` is set, in which case the size could not
// be worked out.
std::int32_t CStrategyExplorer::CalcStockDelta(const SPortfolioPosition& row,
                                               const std::vector<SPortfolioPosition>& rows, double sum,
                                               std::int32_t lotSize, const std::string& board, double price,
                                               bool& failed) {
    // The tolerance needs an average price, which a flat row lacks, so a new position goes
    // straight to sizing.
    if (row.cp != 0) {
        double pp = 0, dl = 0, threshold = 0;
        const bool synchronised =
            IsStockSynchronized(sum, lotSize, row.cpValue, row.cp, row.pq, row.mq, &pp, &dl, &threshold);
        Log(kShortPrefix, "PorftolioPrice = %.2f, DeltaLots = %.2f", pp, dl);
        Log(kShortPrefix, "Synchronized = %s; %.4f %s %.4f", synchronised ? "true" : "false",
            std::fabs(row.pq - row.mq), synchronised ? "<" : ">", threshold);
        if (synchronised) return 0;
    }
    // One value for the whole run: the portfolio does not change while it runs.
    if (!m_valueKnown) {
        // Marked as known before the calculation, so a failure is remembered too: later rows
        // neither walk the portfolio again nor repeat the message.
        m_valueKnown = true;
        m_valueFailed = !CalcPortfolioValue(rows, board, row.cp, m_value);
        if (!m_valueFailed) {
            Log(kShortPrefix, "LimCurNew = %.2f", m_value);
            // Every share is divided by this total, so a zero total cancels the sizing for the
            // whole run.
            if (IsZero(m_value)) {
                m_valueFailed = true;
                m_manager.GetHost().ShowMessage("Внимание, пользователь", "Сумма под управлением равна нулю.",
                                                0);
                Log(kShortPrefix, "LimitCurNew = 0. Synchronization canceled.");
            }
        }
    }
    // Reached on the first failure and for each later row that needs the total.
    if (m_valueFailed) {
        failed = true;
        return 0;
    }
    return CalcStockLots(row.mq, row.cp, price, m_value, GetSlippageQuota(), lotSize);
}

// ---- synchronisation ----

std::int32_t CStrategyExplorer::LimitToCap(std::int32_t lots, bool buy, const SPortfolioPosition& row,
                                           const std::vector<SPortfolioPosition>& rows, double sum,
                                           const SQuoteInfo& quote, const SSecurityInfo& info,
                                           const std::string& board, double price) {
    QvDb2::CRow strategy;
    if (!FindStrategyRow(strategy)) return lots;
    const double freeMoney = RowField(*m_strategies, strategy, "I_LIMITFREE").GetDouble();
    const bool useMargin = RowField(*m_strategies, strategy, "I_USE_MARGIN").GetLong() == autotrading::kYes;
    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    // The calculator of a signal that moves the quota from pq to mq: its order and its cap.
    SSignalCalcInput input;
    input.modelPositionPart = row.pq;
    input.modelChangePart = row.mq - row.pq;
    input.positionQuota = row.pq;
    input.currentPosition = row.cp;
    input.currentPositionValue = row.cpValue;
    input.blocked = row.blocked;
    input.freeMoney = freeMoney;
    input.price = price;
    input.dealPrice = quote.last;
    input.lotSize = info.lotSize;
    input.minimumStep = info.minStep;
    input.stepPrice = quote.stepPrice;
    input.useMargin = useMargin;
    std::unique_ptr<ICalculateSignal> calculator;
    // The position in the order's unit: contracts for derivatives, replaced by whole lots for
    // other boards, so that it can be compared with `lots`.
    std::int32_t held = row.cp;
    if (derivatives) {
        const bool futures = board != "PSOP";
        input.managedSum = sum;
        input.contractFee = RowField(*m_strategies, strategy, "I_CONTRACT_FEE").GetDouble();
        // Options take the same deposit for both sides, futures a separate one for each.
        input.valuationFlag = futures;
        input.buyMargin = futures ? quote.buyDeposit : quote.depositNP;
        input.sellMargin = futures ? quote.sellDeposit : quote.depositNP;
        calculator = std::make_unique<CCalculateForts>();
    } else {
        // The portfolio's values, once a synchronisation: a walk per row would make it quadratic.
        if (!m_valuesKnown) {
            m_valuesKnown = true;
            m_total = m_longValue = m_shortValue = 0;
            // A position without a quote counts as zero here, whereas CalcPortfolioValue fails on
            // it.
            for (const SPortfolioPosition& other : rows) {
                SQuoteInfo otherQuote;
                const double value =
                    other.cp == 0 || !m_manager.GetHost().GetQuote(board, other.shortName, otherQuote)
                        ? 0
                        : other.cp * otherQuote.last;
                m_total += value;
                // Longs are subtracted and shorts, already negative, are added, so with positive
                // prices both totals are zero or below. The signed total for the managed sum is
                // kept apart in m_total.
                if (other.cp > 0)
                    m_longValue -= value;
                else
                    m_shortValue += value;
            }
        }
        input.longValue = m_longValue;
        input.shortValue = m_shortValue;
        input.managedSum = m_total + freeMoney;
        input.slippage = RowField(*m_strategies, strategy, "I_SLIPAGE_QUOTA").GetDouble() / 100;
        if (info.lotSize > 0) held = row.cp / info.lotSize;
        calculator = std::make_unique<CCalculateMicex>();
    }
    // Inputs the calculator cannot use leave the cap to the arithmetic above; an order the other way
    // has no cap of this order.
    if (!calculator->Calculate(input) || calculator->GetOrderSize() == 0 ||
        (calculator->GetOrderSize() > 0) != buy)
        return lots;
    // A fractional cap is rounded down and a negative one becomes zero, so the comparisons below
    // work with a non-negative count.
    const double floored = std::floor(calculator->GetMaximumSize());
    const std::int32_t maximum = floored > 0 ? WholeLots(floored) : 0;
    // As a signal's cap: what only closes the position is always allowed.
    std::int32_t allowed = lots;
    switch (calculator->GetCapKind()) {
        case kCapMarginBuyNeg:
            // Covering a short is allowed beyond the cap, going long is not. Holding -5 with an
            // order of 12 and a maximum of 3, the order is cut to 5; with a maximum of 8 it is cut
            // to 8.
            if (held + lots > 0 && lots > maximum) allowed = std::max(maximum, held < 0 ? -held : 0);
            break;
        case kCapMarginSellPos:
            // The mirror case for selling a long: holding 4, with an order of 10 and a maximum of
            // 2, 4 lots go out, enough to close but not to open a short.
            if (lots > held && lots > maximum) allowed = std::max(maximum, held);
            break;
        default:
            if (lots > maximum) allowed = maximum;
            break;
    }
    if (allowed < lots)
        Log(kPrefix, "Strategy %ld %s: order of %ld lots cut to %ld by %s.", static_cast<long>(m_strategy),
            row.shortName.c_str(), static_cast<long>(lots), static_cast<long>(allowed),
            CapKindName(calculator->GetCapKind()));
    return allowed;
}

// Completes the order with account, type and price for the strategy's trade settings. Type 0 means
// that no price has been decided; Synchronize sends nothing for an order left that way, nor for
// type 2 without a positive price.
void CStrategyExplorer::FillSynchOrder(SOrderDescription& d, std::int32_t lots, bool buy,
                                       const SSecurityInfo& info, const SStrategyTradeParams& params,
                                       const std::string& board, const std::string& code) {
    IAutoTradingHost& host = m_manager.GetHost();
    d = MakeOrder(board, code, info, buy, lots);
    // The client has to be settled before the account lookup on the next line, which depends on
    // it.
    if (host.IsQvConnectorActive()) d.clientId = host.GetCurrentClientId();
    d.account = host.GetOrderAccount(d.clientId, board);
    d.accountGiven = d.account.empty() ? 0 : 1;
    // Clears the type 1 set by MakeOrder, so a branch that finds no price cannot go out as an
    // unpriced order.
    d.orderType = 0;
    d.price = 0;
    if (!QvModel::CModel::IsDerivativesMarket(board)) {
        if (params.UseLast)
            SetLimitPriceFromLast(m_manager, d, board, code, params.UseLastIndent);
        else
            d.orderType = 1;
        d.useMargin = 1;
        return;
    }
    d.useMargin = 0;
    if (board == "PSOP") {
        const double step = info.minStep;
        const double theoretical = m_manager.GetTheoreticalPrice(board, code);
        // One step past the theoretical price in the order's favour: at 1000 with a step of 10, a
        // buy goes at 1010 and a sell at 990.
        if (params.OptionOrderType == 0) {
            d.price = buy ? theoretical + step : theoretical - step;
        } else if (params.OptionOrderType == 1) {
            // The percentage moves the price away from the market side. With 5%, a theoretical
            // price of 1000 and a step of 10, a buy goes at 950 + 10 = 960 and a sell at 1050 - 10
            // = 1040.
            const double p = params.OptionPerc / 100;
            d.price = buy ? (1 - p) * theoretical + step : (1 + p) * theoretical - step;
            if (IsPositive(step)) d.price = autotrading::TruncateToStep(d.price, step);
        } else {
            // No price of that mode: nothing goes.
            return;
        }
        d.orderType = 2;
        return;
    }
    if (params.UseLast && params.OrderType == 2) {
        SetLimitPriceFromLast(m_manager, d, board, code, params.UseLastIndent);
        return;
    }
    d.orderType = 2;
    d.price = m_manager.GetDerivativeOrderPrice(board, code, buy, m_strategy);
    d.comment = "Рыночная";
}

// Runs over the whole strategy when m_code is empty, otherwise over one instrument. True means
// that at least one order was sent or queued for slicing. `automatic` changes only the log wording
// and suppresses the closing messages to the user.
bool CStrategyExplorer::Synchronize(bool automatic) {
    IAutoTradingHost& host = m_manager.GetHost();
    const SStrategyTradeParams params = host.GetTradeParams(m_strategy);
    // The manager may refuse the run; that has to come first, before any table is read or message
    // shown.
    if (!m_manager.BeginSynchronization(m_strategy, params.BlockSynch)) return false;
    if (!InitTables() || (!m_code.empty() && CheckUnknownInstrument())) return false;
    const std::vector<SPortfolioPosition> rows = ReadPositions(*m_portfolio);
    const bool trading = IsTradingActive();
    bool placed = false, failed = false, refusedForPause = false;
    // These totals belong to one run. Left over from the last one, they would size orders by old
    // prices and positions.
    m_valueKnown = m_valueFailed = m_valuesKnown = false;
    // The strategy's row, once a run: every row's sum, slippage and cap read it.
    m_strategyFound = FindStrategyRow(m_strategyRow);
    m_strategyKnown = true;
    // The destructor drops the cached row on every way out, exceptions included, so that later
    // calls to GetLimitCur or IsTradingActive read the table again.
    struct SForget {
        bool& known;
        ~SForget() { known = false; }
    } forget{m_strategyKnown};
    for (const SPortfolioPosition& row : rows) {
        const std::string& code = row.shortName;
        // The row may name the instrument by either its short name or its code.
        if (!m_code.empty() && code != m_shortName && code != m_code) continue;
        std::string board;
        SSecurityInfo info;
        if (!host.GetInstrumentOfTable(m_portfolioTableName, code, board, info) || info.rowId == -1) {
            ReportMissingInstrument(row.cp, code);
            continue;
        }
        // A whole-strategy run passes over rows with neither a model share nor a position share; a
        // run for one instrument still handles them and closes what is held.
        if (m_code.empty() && IsZero(row.mq) && IsZero(row.pq)) continue;
        const double sum = GetLimitCur();
        SQuoteInfo quote;
        const std::string quoteCode = info.name.empty() ? code : info.name;
        const bool quoted = host.GetQuote(board, quoteCode, quote);
        const double price = QvModel::CModel::IsBexMarket(board) ? quote.marketPriceToday : quote.last;
        // A missing price marks the run as failed, which also holds back the "already
        // synchronised" message at the end.
        if (!quoted || IsZero(price)) {
            failed = true;
            ReportMissingQuotes(code, row.cp, true);
            continue;
        }
        const std::int32_t lotSize = info.lotSize;
        Log(kPrefix,
            "%s %ld %s synchronization: mq = %.4f, pq = %.4f, cp = %ld, lotsize = %ld, Last = %.2f, "
            "deposit(buy) = %.2f, LimCur = %.2f.",
            automatic ? "Automatic strategy" : "Strategy", static_cast<long>(m_strategy), code.c_str(),
            row.mq, row.pq, static_cast<long>(row.cp), static_cast<long>(lotSize), quote.last,
            quote.buyDeposit, sum);
        const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
        std::int32_t delta = 0;
        // A zero model share closes the position outright, without a tolerance or a portfolio
        // total. With cp 25 and lots of 10 the result is -2 lots, and 5 securities remain.
        if (IsZero(row.mq)) {
            delta = derivatives || lotSize == 0 ? -row.cp : -(row.cp / lotSize);
        } else if (derivatives) {
            delta = CalcDerivativesDelta(sum, row.pq, row.mq - row.pq, row.pq, quote, 1, true, info,
                                         host.HasStepPrice(board, quoteCode));
        } else if (QvModel::IsAllMarketsCode(board)) {
            delta = 0;
        } else {
            if (IsZero(price) || lotSize == 0) {
                failed = true;
                Log(kShortPrefix, "Division by zero!");
                continue;
            }
            delta = CalcStockDelta(row, rows, sum, lotSize, board, price, failed);
            if (failed) continue;
        }
        const bool buy = delta > 0;
        std::int32_t lots = delta < 0 ? -delta : delta;
        // An order for a zero model share only closes, so it is not put through the cap.
        if (lots != 0 && !IsZero(row.mq))
            lots = LimitToCap(lots, buy, row, rows, sum, quote, info, board, price);
        if (lots == 0) {
            Log(kPrefix, "Strategy %ld %s is synched; order size in lots = %ld",
                static_cast<long>(m_strategy), code.c_str(), 0L);
            continue;
        }
        if (!trading) {
            // A paused strategy only closes; the position counts in the order's unit.
            const std::int32_t held = derivatives || lotSize <= 0 ? row.cp : row.cp / lotSize;
            // A row refused here is remembered only in a manual run, where the user gets an
            // explanation at the end.
            if (!LimitToClosingOrder(lots, buy, held)) {
                if (!automatic) refusedForPause = true;
                continue;
            }
        }
        SOrderDescription d;
        FillSynchOrder(d, lots, buy, info, params, board, code);
        // Checked before the clean-up below, so a row without a usable price keeps its existing
        // order, timer and lock.
        if (d.orderType == 0 || (d.orderType == 2 && !IsPositive(d.price))) {
            Log(kPrefix, "Strategy %ld %s: no price for the synchronisation order; nothing sent.",
                static_cast<long>(m_strategy), code.c_str());
            continue;
        }
        // What earlier orders left for this instrument is removed first, so that an old order
        // cannot add to the volume computed here.
        m_manager.GetExtOrdersHandler().CancelLimitedOrderTimer(m_strategy, code);
        m_manager.GetSignalsHandler().Unlock(MakeSignalKey(m_strategy, code, m_client));
        CancelActiveOrder(board, code, "Exception in CStrategyExplorer::Synchronize.");
        // Built after FillSynchOrder because that may replace the client; the key has to carry the
        // client the order is sent for, while the signal key above keeps m_client.
        const SOrderSliceKey key{m_strategy, code, d.clientId};
        // Only a volume above the maximum is sliced: with a maximum of 50, an order of 50 goes out
        // whole and one of 51 is queued.
        if (params.SeparateOrders && lots > params.SeparateMaxVol) {
            m_manager.AddSlicedOrder(key, d, lots, params.SeparateCurVol, params.SeparateTime,
                                     SOrderSlice::kSynchOrder);
            placed = true;
            continue;
        }
        // A single order replaces any slices still queued under the same key; left in place, they
        // would trade on top of it.
        m_manager.GetSlicer().Remove(key);
        if (m_manager.SendExplorerOrder(d, IAutoTradingHost::kSynchOrder)) {
            // The key is released only after a successful send; a sliced order does not release it
            // here.
            m_manager.ReleaseSynchKey(m_strategy, code, m_client);
            placed = true;
        }
    }
    // Claims that everything is in place only if the user asked, no row failed and trading is
    // active; otherwise the lack of orders has another cause.
    if (!placed && !automatic && !failed && trading) {
        // The pause message can also appear when some rows did send closing orders, since it
        // depends only on a refused row.
        host.ShowMessage("Синхронизация позиций", "Позиции уже синхронизированы с точностью до лота", 2);
    } else if (refusedForPause) {
        char text[160];
        std::snprintf(text, sizeof text, "Стратегия %d приостановлена. Возможно только закрытие позиций",
                      static_cast<int>(m_strategy));
        host.ShowMessage("Синхронизация позиций", text, 2);
    }
    return placed;
}
