/*
 * Turns a strategy's signal into an order for one client. Each family's Process wraps its Run in
 * Guarded; Run calls Begin for the tables, the instrument and the strategy row, reads the
 * portfolio and gives a calculator its input. Decide holds the calculated size against the cap and
 * goes on to SendOrder or, above the cap, to AskSynchronization, which may still send a smaller
 * order. SendOrder sets type and price from the strategy's settings and sends the order whole or
 * hands it over for slicing. Init must succeed before anything touches the table pointers, which
 * the later steps use without a test.
 */
#include "terminal/strategies/auto/Signal.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/SignalCalculators.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/values/Row.h"

namespace {

using autotrading::IsNear;
using autotrading::RowField;

const char kSignalPrefix[] = "\n\nSignal. ";
const char kAllmPrefix[] = "\n\nAllmSignal. ";
const char kFortsPrefix[] = "\n\nFortsSignal. ";
const char kMicexPrefix[] = "\n\nMicexSignal. ";
using autotrading::kYes;

// IsNear keeps rounding noise around zero from passing as a price or a step. NaN is not positive
// either.
bool Positive(double value) { return !IsNear(value, 0) && value > 0; }

double Field(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetDouble();
}

bool IsYes(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetLong() == kYes;
}

// The rows of `table` whose fields hold the values, in key order.
void ForEachMatching(const QvDb2::CTable& table,
                     std::initializer_list<std::pair<const char*, std::int64_t>> numbers,
                     const std::string* shortName, const std::function<void(const QvDb2::CRow&)>& visit) {
    // The return statements inside only skip a row; the walk itself goes on to the end of the
    // table. A caller that wants the first match has to keep its own flag, as FindStrategyRow
    // does.
    table.ForEachRow([&](const QvDb2::CRow& row) {
        for (const auto& [acronym, value] : numbers)
            if (RowField(table, row, acronym).GetInt64() != value) return;
        // A null shortName lets the rows of every instrument through, which is how the portfolio
        // sums are made.
        if (shortName && RowField(table, row, "I_SHORTNAME").GetString() != *shortName) return;
        visit(row);
    });
}

}  // namespace

// ---- the row and its keys ----

SSignalRow ReadSignalRow(const QvDb2::CTable& table, const QvDb2::CRow& row) {
    SSignalRow s;
    s.rid = RowField(table, row, "I_RID").GetInt64();
    s.strategy = static_cast<std::int32_t>(RowField(table, row, "I_STRATEGYID").GetInt64());
    s.shortName = RowField(table, row, "I_SHORTNAME").GetString();
    s.client = RowField(table, row, "I_CLIENT_NAME").GetInt64();
    s.board = RowField(table, row, "TRADEBOARD").GetString();
    s.expiration = RowField(table, row, "I_EXPIRATION").GetString();
    s.positionSize = Field(table, row, "I_POSITIONSIZE");
    s.changeSize = Field(table, row, "I_CHANGESIZE");
    s.price = Field(table, row, "I_PRICE");
    return s;
}

std::string MakeSignalKey(long strategy, const std::string& shortName, long long client) {
    char key[200];
    // Strategy 12, instrument ABC and client 345 give "12_ABC_345". A longer result is cut to 199
    // characters, not overrun.
    std::snprintf(key, sizeof key, "%ld_%s_%lld", strategy, shortName.c_str(), client);
    return key;
}

std::string MakeStrategyKey(long strategy) { return "Str" + std::to_string(strategy); }

// Reverses MakeStrategyKey: "Str12" gives 12. Spaces are removed first, so "Str 12" reads the
// same, and text after the digits is ignored. A reference of another form gives 0, which therefore
// cannot be told from strategy 0.
long ReadStrategyId(const std::string& reference) {
    std::string text;
    for (char c : reference)
        if (c != ' ') text += c;
    long id = 0;
    return std::sscanf(text.c_str(), "Str%ld", &id) == 1 ? id : 0;
}

// ---- the plain signal ----

CSignal::CSignal(SSignalRow row, ISignalContext* context)
    : m_context(context),
      m_row(std::move(row)),
      m_key(MakeSignalKey(m_row.strategy, m_row.shortName, m_row.client)),
      m_strategyKey(MakeStrategyKey(m_row.strategy)) {}

// The plain signal sends nothing; the families below have their own Process.
bool CSignal::Process() { return false; }

// The arguments go through printf-style formatting unchecked, so each must match its format:
// strings are passed with c_str() and 64-bit values are cast to long long for %lld.
void CSignal::Log(const char* prefix, const char* format, ...) {
    if (!m_context) return;
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(m_context->GetLogFile(), prefix, format, args);
    va_end(args);
}

// Keeps exceptions from leaving Process: one from the work is logged and turned into false, the
// same answer as when no order was sent. It also tests m_context once for all the work inside.
bool CSignal::Guarded(const char* prefix, const std::function<bool()>& work) {
    if (!m_context) return false;
    try {
        return work();
    } catch (const Win32::CException& e) {
        Log(prefix, "Process exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(prefix, "Process unknown exception.");
    }
    return false;
}

// A comparison of texts, which follows time only while both sides have the same fixed-width layout
// with the largest unit first: "09:59" sorts before "10:00", but "9:59" would not. Equal texts are
// not expired, and neither is a signal without a context.
bool CSignal::IsExpired() { return m_context && m_row.expiration < m_context->FormatServerTime(); }

bool CSignal::Init() {
    if (!m_context) return false;
    m_portfolioTableName = m_context->GetPortfolioTableName(m_row.board);
    // A board without a portfolio table gives an empty name; the lookup is then skipped and the
    // signal stops at the test below.
    m_portfolio =
        m_portfolioTableName.empty() ? nullptr : m_context->FindTradingTable(m_portfolioTableName.c_str());
    if (!m_portfolio) return false;
    m_strategies = m_context->FindTradingTable("S_STRATEGIES");
    return m_strategies != nullptr;
}

bool CSignal::Begin(const char* prefix, SSecurityInfo& info, QvDb2::CRow& strategy) {
    // Init comes first because FindStrategyRow dereferences the strategies table that it finds.
    if (!Init()) return false;
    // The result is not tested here, so a caller must allow for an undescribed instrument, as the
    // later checks of info.rowId and info.lotSize do.
    m_context->GetInstrument(m_row.board, m_row.shortName, info);
    return FindStrategyRow(prefix, strategy);
}

bool CSignal::FindStrategyRow(const char* prefix, QvDb2::CRow& row) {
    bool found = false;
    ForEachMatching(*m_strategies, {{"I_STRATEGYID", m_row.strategy}, {"I_CLIENT_NAME", m_row.client}},
                    nullptr, [&](const QvDb2::CRow& r) {
                        // The first matching row wins; later duplicates are passed over, since the
                        // walk cannot be stopped.
                        if (found) return;
                        row = r;
                        found = true;
                    });
    if (!found)
        Log(prefix, "Strategy %lld for client %lld not found.", static_cast<long long>(m_row.strategy),
            static_cast<long long>(m_row.client));
    return found;
}

bool CSignal::Decide(ICalculateSignal& calculator, const char* family, bool pausedRule, bool trading,
                     std::int32_t held, double modelQuota, bool useMargin, const SQuoteInfo& quote) {
    const std::string prefix = std::string("\n\n") + family + ". ";
    // The sign carries the side and the magnitude the lots: -5 is a sale of 5. From here on lots
    // is not negative, and m_buy keeps the side for AskSynchronization as well.
    const std::int32_t size = calculator.GetOrderSize();
    std::int32_t lots = size < 0 ? -size : size;
    m_buy = size > 0;
    // Applies only to families that pass pausedRule. While the strategy's trading flag is off,
    // LimitToClosingOrder is given the side and the holding and can stop the signal here.
    if (pausedRule && !trading && !LimitToClosingOrder(lots, m_buy, held)) return false;
    if (lots == 0) {
        // Nothing to trade and a model quota of zero: an order of this strategy still active in
        // the instrument has lost its purpose, so it is cancelled.
        if (IsNear(modelQuota, 0)) CheckMQZero();
        Log(prefix.c_str(), "Order size = 0");
        return false;
    }
    // A cap that is not a finite count allows nothing.
    const double floored = std::floor(calculator.GetMaximumSize());
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined in C++. A cap of 7.9 becomes 7 lots, and an infinite one becomes 0.
    const std::int32_t maximum = std::isfinite(floored) && floored < 2147483647.0 && floored > -2147483648.0
                                     ? static_cast<std::int32_t>(floored)
                                     : 0;
    const std::int32_t kind = calculator.GetCapKind();
    const std::string cap = CapKindName(kind);
    // Captures by reference, so it sends lots as they stand when it is called, after the paused
    // rule.
    const auto send = [&] {
        return SendOrder(lots, m_buy, useMargin, m_row.strategy, m_row.shortName, m_row.board, quote,
                         m_row.price);
    };
    switch (kind) {
        case kCapMarginBuyNeg:
            // A purchase that only covers a short position is not capped. With -3 held, buying 3
            // goes straight out; buying 5 ends at +2, so the cap applies, and the 3 covering lots
            // are passed on as allowed in any case.
            if (held + lots > 0 && lots > maximum)
                return AskSynchronization(lots, held < 0 ? -held : held, maximum, useMargin, quote, family,
                                          cap);
            return send();
        case kCapMarginSellPos:
            // The mirror case for a sale from a long position: with 4 held, selling 4 only closes
            // it and is sent, while selling 6 would open a short of 2 and is held against the cap,
            // with 4 lots allowed in any case.
            if (lots > held && lots > maximum)
                return AskSynchronization(lots, held, maximum, useMargin, quote, family, cap);
            return send();
        default:
            // No closing part is set apart here, so the allowed lots are 0 and everything depends
            // on the cap.
            if (lots > maximum) return AskSynchronization(lots, 0, maximum, useMargin, quote, family, cap);
            return send();
    }
}

bool CSignal::AskSynchronization(std::int32_t lots, std::int32_t allowedLots, std::int32_t maximum,
                                 bool useMargin, const SQuoteInfo& quote, const std::string& family,
                                 const std::string& capName) {
    (void)lots;
    if (!m_context) return false;
    const std::string prefix = "\n\n" + family + ". ";
    const auto send = [&](std::int32_t quantity) {
        return SendOrder(quantity, m_buy, useMargin, m_row.strategy, m_row.shortName, m_row.board, quote,
                         m_row.price);
    };
    // A reference into the context's own store: the assignment further down is what records the
    // answer for the strategy's next signals.
    std::int32_t& remembered = m_context->RememberedAnswer(m_row.strategy);
    // With a remembered answer the user is not asked, and the larger of the two amounts goes out:
    // a maximum of 7 with 3 allowed sends 7, a maximum of 2 with 3 allowed sends 3. When nothing
    // is allowed and the maximum is not above 0, no order is sent.
    if (remembered != 0) {
        if (maximum > allowedLots) return send(maximum);
        if (allowedLots != 0) {
            Log(prefix.c_str(), "%s", capName.c_str());
            return send(allowedLots);
        }
        Log(prefix.c_str(), "%s <= 0.", capName.c_str());
        return false;
    }
    const char* side = m_buy ? "покупку" : "продажу";
    std::string question = "Ваш портфель не синхронизирован с портфелем управляющего, по этой причине Вы ";
    // The wording follows the cap: when it gives no more than the closing part, the user is told
    // that orders on this side are not possible, otherwise how many contracts are.
    if (maximum <= allowedLots) {
        question += std::string("не можете выставлять заявки на ") + side + " по инструменту " +
                    m_row.shortName + ". Вы желаете синхронизировать портфели?";
    } else {
        question += std::string("можете выставить заявку на ") + side + " по инструменту " + m_row.shortName +
                    " не более чем на " + std::to_string(maximum) +
                    " контрактов. Вы желаете синхронизировать портфели?";
    }
    bool dontAskAgain = false;
    const bool yes = m_context->AskSynchronization(question, dontAskAgain);
    // Only a yes with the box ticked is kept. A no stores 0, so the next signal over its cap asks
    // again.
    remembered = yes && dontAskAgain ? 1 : 0;
    // Agreeing starts the synchronisation instead of this order, so the signal ends with false and
    // nothing sent.
    if (yes) {
        m_context->SynchronizePortfolio(m_row.strategy, m_row.client, m_portfolioTableName);
        Log(prefix.c_str(), "Synchronization started");
        return false;
    }
    // After a no, the lots that merely close a position may still go; with none of them the signal
    // ends here.
    if (maximum <= allowedLots) {
        Log(prefix.c_str(), "Synchronization canceled");
        return allowedLots != 0 && send(allowedLots);
    }
    // The question can stand open for a long time, so the signal's expiry is tested after the
    // answer and before the capped order goes out.
    if (IsExpired()) {
        Log(prefix.c_str(), "Signal %lld is expired.", static_cast<long long>(m_row.rid));
        return false;
    }
    return send(maximum);
}

bool CancelActiveOrder(ISignalContext& context, const SActiveOrder& active, const SSignalRow& row,
                       const std::string& strategyKey, const char* caption) {
    SOrderDescription cancel;
    cancel.requestKind = 0;
    // The order is named by its rid; the code of the same SActiveOrder serves only the log line in
    // CheckMQZero.
    cancel.orderNumber = active.rid;
    cancel.board = row.board;
    cancel.boardKnown = 1;
    cancel.shortName = row.shortName;
    cancel.known |= SOrderInstrument::kShortNameKnown;
    cancel.source = strategyKey;
    cancel.clientId = row.client;
    cancel.mayConfirm = false;
    // A failed cancellation is shown to the user and returned as false, so the caller does not log
    // the order as dropped. Only Win32::CException is handled here; any other goes up to the
    // caller.
    try {
        context.CancelOrder(cancel);
        return true;
    } catch (const Win32::CException& e) {
        char text[400];
        std::snprintf(text, sizeof text, "Order %lld, %s - %s, ExceptionText: %s",
                      static_cast<long long>(active.rid), strategyKey.c_str(), row.shortName.c_str(),
                      e.GetMessage());
        context.ShowMessage(caption, text, -1);
        return false;
    }
}

// Uses m_context without a test: it is reached through Decide, inside Guarded, which has already
// turned away a signal without a context.
void CSignal::CheckMQZero() {
    SActiveOrder active;
    if (!m_context->CheckForActiveOrders(m_strategyKey, m_row.board, m_row.shortName, active)) return;
    if (CancelActiveOrder(*m_context, active, m_row, m_strategyKey, "Exception in CSignal::CheckMQZero."))
        Log(kSignalPrefix, "Order %lld was dropped since I_MODEL_QUOTA = 0 & Order size = 0.",
            static_cast<long long>(active.code));
}

// ---- the order ----

void ShowMissingQuotes(ISignalContext& context, const std::string& code) {
    context.ShowMessage("Внимание! Котировки по инструменту " + code + " отсутствуют.",
                        "Проверьте список транслируемых инструментов (меню \"Файл\" -> \"Регулировать "
                        "трафик\").",
                        0);
}

bool SetLimitPriceFromLast(ISignalContext& context, SOrderDescription& request, const std::string& board,
                           const std::string& code, double percent) {
    SQuoteInfo quote;
    // Without a quote the request is left untouched, with the type and price the caller gave it.
    if (!context.GetQuote(board, code, quote)) return false;
    double price = QvModel::CModel::IsBexMarket(board) ? quote.marketPriceToday : quote.last;
    // The percentage is in whole percent: a price of 200 with 1.5 gives an offset of 3, so a
    // purchase is set at 203 and a sale at 197. The order is thus placed on the side of the market
    // where it fills more readily.
    const double offset = percent * price / 100;
    price = request.direction == 1 ? price + offset : price - offset;
    SSecurityInfo info;
    // Without a known step the price stays as calculated.
    if (context.GetInstrument(board, code, info) && Positive(info.minStep))
        price = autotrading::TruncateToStep(price, info.minStep);
    request.orderType = 2;
    request.price = price;
    return true;
}

bool CSignal::SendOrder(std::int32_t lots, bool buy, bool useMargin, std::int32_t strategy,
                        const std::string& code, const std::string& board, const SQuoteInfo& quote,
                        double signalPrice) {
    // A count of zero or less never becomes an order, whichever branch of AskSynchronization or
    // Decide it came from.
    if (!m_context || lots <= 0) return false;
    const SStrategyTradeParams settings = m_context->GetTradeParams(strategy);
    SOrderDescription d;
    d.requestKind = 1;
    // The signal's own client: the order of a client the user manages goes on that client's account.
    d.clientId = m_row.client;
    d.board = board;
    d.boardKnown = 1;
    // The strategy keys (signal, lock, limit timer, own orders) name the instrument by the code the
    // strategy tables give, so the order carries that code as its short name too.
    d.secCode = code;
    d.shortName = code;
    d.known = SOrderInstrument::kShortNameKnown | SOrderInstrument::kSecCodeKnown;
    SSecurityInfo info;
    const bool described = m_context->GetInstrument(board, code, info);
    if (described && info.lotSize > 0) d.lotSize = info.lotSize;
    // A step of 0 makes toStep below return the price unchanged.
    const double step = described ? info.minStep : 0;
    d.direction = buy ? 1 : 2;
    // The starting point is a limit order at the signal's price. The modes below change it, and a
    // mode they do not know leaves it so.
    d.orderType = 2;
    d.price = signalPrice;

    const bool derivatives = QvModel::CModel::IsDerivativesMarket(board);
    const bool option = board == "PSOP";
    // For an option the theoretical price replaces the signal's price in every mode, before the
    // mode is looked at.
    if (option) d.price = m_context->GetTheoreticalPrice(board, code);
    const auto toStep = [&](double price) {
        return Positive(step) ? autotrading::TruncateToStep(price, step) : price;
    };
    const int mode = settings.GetOrderType(board);
    switch (mode) {
        case 0:
            // With a price of its own the signal stays a limit order. Without one it becomes type
            // 1, which needs no price in the check below; on a derivatives board it carries a
            // calculated price all the same.
            if (Positive(d.price)) {
                if (derivatives) d.price = toStep(d.price);
            } else if (derivatives) {
                d.price = m_context->GetDerivativeOrderPrice(board, code, buy, strategy);
                d.orderType = 1;
            } else {
                d.orderType = 1;
            }
            break;
        case 1: {
            // The base is the theoretical price for an option, otherwise the signal's price or,
            // when there is none, the last trade. An option without a theoretical price does not
            // fall back on the last trade.
            const double base = option ? d.price : Positive(d.price) ? d.price : quote.last;
            const double percent = settings.GetPricePercent(board) / 100;
            // With a base of 100 and 2 percent, a purchase is priced at 102 and a sale at 98.
            // Options go the other way: they are bought at 98 and sold at 102.
            const double factor =
                option ? (buy ? 1 - percent : 1 + percent) : (buy ? 1 + percent : 1 - percent);
            // On the instrument's step on every board: the order gate refuses a price off it.
            d.price = toStep(factor * base);
            if (derivatives) {
                // The derivative price for a sale is the lower bound and the one for a purchase
                // the upper bound, whichever side this order is on. A price within rounding of a
                // bound is left alone, so noise does not move it off its step.
                const double lowest = m_context->GetDerivativeOrderPrice(board, code, false, strategy);
                const double highest = m_context->GetDerivativeOrderPrice(board, code, true, strategy);
                if (!IsNear(d.price, lowest) && d.price < lowest) d.price = lowest;
                if (!IsNear(d.price, highest) && d.price > highest) d.price = highest;
            }
            d.orderType = 2;
            break;
        }
        case 2:
            if (settings.UseLast) {
                // The result is not needed: without a quote the request keeps its earlier limit
                // price, and the check before sending drops it when that is not positive.
                SetLimitPriceFromLast(*m_context, d, board, code, settings.UseLastIndent);
            } else if (derivatives) {
                // On a derivatives board this mode sends a limit order at the calculated price and
                // marks it in the comment, where other boards get an order of type 1.
                d.price = m_context->GetDerivativeOrderPrice(board, code, buy, strategy);
                d.orderType = 2;
                d.comment = "Рыночная";
            } else {
                d.orderType = 1;
            }
            break;
        default:
            break;
    }
    d.quantity = lots;
    d.quantityFlags = STradeFigures::kLotsGiven;
    d.useMargin = useMargin ? 1 : 0;
    d.source = MakeStrategyKey(strategy);
    // Must come before the slicing key is built, because the key takes d.clientId.
    if (d.clientId == -1) m_context->ResolveRequest(d);
    // A limit order needs a price: none (no quote, no theoretical price) sends nothing.
    if (d.orderType != 1 && !Positive(d.price)) {
        Log(kSignalPrefix, "Order %s - %s was not sent: no price for a limit order.", d.source.c_str(),
            code.c_str());
        return false;
    }
    const SOrderSliceKey key{strategy, code, d.clientId};
    // Only an order above the threshold is sliced: with a limit of 100 lots, 100 go whole and 101
    // in parts.
    if (settings.SeparateOrders && lots > settings.SeparateMaxVol) {
        m_context->AddSlicedOrder(key, d, lots, settings.SeparateCurVol, settings.SeparateTime,
                                  SOrderSlice::kSignalOrder);
        // True means the order was handed over for slicing; how its slices fare is not known here.
        return true;
    }
    // The new order takes the place of an earlier slicing under the same key; otherwise the rest
    // of the old one would go out on top of it.
    m_context->RemoveSlicedOrder(key);
    if (m_context->SendSignalOrder(d)) return true;
    Log(kSignalPrefix, "Order %s - %s was not sent.", d.source.c_str(), code.c_str());
    return false;
}

// ---- the all-markets family ----

bool CAllmSignal::Init() {
    if (!m_context) return false;
    // Client and board of the row are replaced by the trading client and the board found for the
    // instrument, so the portfolio lookup below and all later steps use these. The keys made in
    // the constructor are not rebuilt.
    m_row.client = m_context->GetTradingClientId();
    m_row.board = m_context->FindBoard(m_row.shortName);
    if (m_row.board.empty()) {
        Log(kAllmPrefix, "Signal %lld canceled: unknown instrument %s.", static_cast<long long>(m_row.rid),
            m_row.shortName.c_str());
        return false;
    }
    m_portfolioTableName = m_context->GetPortfolioTableName(m_row.board);
    m_portfolio =
        m_portfolioTableName.empty() ? nullptr : m_context->FindTradingTable(m_portfolioTableName.c_str());
    // Both portfolios are needed whatever board the signal is on, because Run values the client's
    // stocks and futures together.
    m_stockPortfolio = m_context->FindTradingTable("S_PORTFOLIO");
    m_futuresPortfolio = m_context->FindTradingTable("S_PORTFOLIO_PSFU");
    m_strategies = m_context->FindTradingTable("S_STRATEGIES");
    return m_portfolio && m_stockPortfolio && m_futuresPortfolio && m_strategies;
}

bool CAllmSignal::Process() {
    return Guarded(kAllmPrefix, [this] { return Run(); });
}

bool CAllmSignal::Run() {
    SSecurityInfo info;
    QvDb2::CRow strategy;
    if (!Begin(kAllmPrefix, info, strategy)) return false;
    const double freeMoney = Field(*m_strategies, strategy, "I_LIMITFREE");
    const double slippageQuota = Field(*m_strategies, strategy, "I_SLIPAGE_QUOTA");
    const bool useMargin = IsYes(*m_strategies, strategy, "I_USE_MARGIN");
    Log(kAllmPrefix, "Limit free = %.2f, Slipage quota = %.2f %%", freeMoney, slippageQuota);

    double total = 0, longValue = 0, shortValue = 0;
    SQuoteInfo quote;
    std::int32_t cur = 0;
    double pq = 0, currentValue = 0, modelQuota = 0;
    // One routine for both tables: it adds each row to the sums and, on the way, picks out the
    // figures of the signal's own instrument.
    const auto walk = [&](QvDb2::CTable& table, bool futures) {
        ForEachMatching(
            table, {{"I_CLIENT_NAME", m_row.client}, {"I_STRATEGYID", m_row.strategy}}, nullptr,
            [&](const QvDb2::CRow& row) {
                const auto rowCur =
                    static_cast<std::int32_t>(RowField(table, row, "I_CURRENT_PORTFOLIO").GetInt64());
                const double rowPq = Field(table, row, "I_POSITIONQUOTA");
                const std::string name = RowField(table, row, "I_SHORTNAME").GetString();
                std::string market;
                SSecurityInfo descriptor;
                SQuoteInfo rowQuote;
                const bool known = m_context->GetInstrumentOfTable(table.GetName(), name, market, descriptor);
                // A futures row with no position is worth 0 without a quote, so it is let through.
                // Any other row without a quote is logged and left out of the sums, and it then
                // gives no figures for the signal's instrument either.
                if (!(futures && rowCur == 0)) {
                    // A futures position is valued by the step price over the step: a step of 0 gives no
                    // value.
                    if (!known || !m_context->GetQuote(market, name, rowQuote) ||
                        (futures && !Positive(descriptor.minStep))) {
                        Log(kAllmPrefix, "Quotes for %s %s not found.", market.c_str(), name.c_str());
                        return;
                    }
                }
                const double rowValue = Field(table, row, "I_CURRENT_PORTFOLIO_RUB");
                const double rowModel = Field(table, row, "I_MODELQUOTA");
                Log(kAllmPrefix,
                    "Portfolio for %s: cur = %ld, pq = %.4f, mq = %.4f, currub = %.2f, last = %.2f",
                    name.c_str(), static_cast<long>(rowCur), rowPq, rowModel, rowValue, rowQuote.last);
                // Two futures at 1000, with a step price of 5 and a step of 10, are worth 2 * 1000
                // * 5 / 10 = 1000. The zero position is handled apart because its step may be 0
                // and its quote empty.
                const double value =
                    futures
                        ? (rowCur == 0 ? 0 : rowCur * rowQuote.last * rowQuote.stepPrice / descriptor.minStep)
                        : rowCur * rowQuote.last;
                total += value;
                // Both sums run downwards at positive prices: a long worth 500 takes longValue to
                // -500, and a short, whose value is already negative, takes shortValue down as
                // well. The calculator gets them with these signs.
                if (rowCur > 0)
                    longValue -= value;
                else
                    shortValue += value;
                if (name == m_row.shortName) {
                    quote = rowQuote;
                    cur = rowCur;
                    pq = rowPq;
                    currentValue = rowValue;
                    modelQuota = rowModel;
                }
            });
    };
    walk(*m_stockPortfolio, false);
    walk(*m_futuresPortfolio, true);

    SSignalCalcInput input;
    input.modelPositionPart = m_row.positionSize;
    input.modelChangePart = m_row.changeSize;
    input.positionQuota = pq;
    input.currentPosition = cur;
    input.currentPositionValue = currentValue;
    // The managed sum is worked out afresh from the positions at last prices plus the free money,
    // not read from the strategy row.
    input.managedSum = total + freeMoney;
    input.freeMoney = freeMoney;
    // The table holds percent and the calculator takes a fraction: 1.5 becomes 0.015.
    input.slippage = slippageQuota / 100;
    input.price = quote.last;
    input.lotSize = info.lotSize;
    input.minimumStep = info.minStep;
    input.stepPrice = quote.stepPrice;
    input.valuationFlag = QvModel::CModel::IsDerivativesMarket(m_row.board);
    input.useMargin = useMargin;
    input.longValue = longValue;
    input.shortValue = shortValue;
    CCalculateAllm calculator(m_context->GetLogFile());
    if (!calculator.Calculate(input)) {
        Log(kAllmPrefix, "Error during signal calculation. Signal %lld canceled.",
            static_cast<long long>(m_row.rid));
        return false;
    }
    // Derivative positions already count contracts. Others count pieces and are turned into lots,
    // dropping the remainder: 250 pieces in lots of 100 give 2. An unknown lot size leaves the
    // count as it is and avoids a division by zero.
    const std::int32_t held = input.valuationFlag || info.lotSize <= 0 ? cur : cur / info.lotSize;
    // The false switches the paused rule off for this family, so the true after it has no effect.
    return Decide(calculator, "AllmSignal", false, true, held, modelQuota, useMargin, quote);
}

// ---- the derivatives family ----

bool CFortsSignal::Process() {
    return Guarded(kFortsPrefix, [this] { return Run(); });
}

bool CFortsSignal::Run() {
    SSecurityInfo info;
    QvDb2::CRow strategy;
    if (!Begin(kFortsPrefix, info, strategy)) return false;
    // The instrument's own name, when it was found, is used for quotes and messages. Portfolio
    // rows below are still matched by the signal's short name.
    const std::string code = info.rowId != -1 && !info.name.empty() ? info.name : m_row.shortName;
    const bool trading = IsYes(*m_strategies, strategy, "I_TRADINGFLAG");
    const double limitCurrent = Field(*m_strategies, strategy, "I_LIMITCURR");
    const double freeMoney = Field(*m_strategies, strategy, "I_LIMITFREE");
    const double fee = Field(*m_strategies, strategy, "I_CONTRACT_FEE");
    const bool useMargin = IsYes(*m_strategies, strategy, "I_USE_MARGIN");
    Log(kFortsPrefix, "LimCur = %.2f, LimFree = %.2f, ContractFee = %.2f.", limitCurrent, freeMoney, fee);

    SQuoteInfo quote;
    if (!m_context->GetQuote(m_row.board, code, quote)) {
        ShowMissingQuotes(*m_context, code);
        Log(kFortsPrefix, "Last quote for %s %s not found.", m_row.board.c_str(), code.c_str());
        return false;
    }
    // Order type 2 does not start from the signal's price, and a price near 0 means there is none.
    // In both cases the last trade stands in, so the size is worked out from a price close to the
    // market.
    const double dealPrice =
        m_context->GetTradeParams(m_row.strategy).GetOrderType(m_row.board) == 2 || IsNear(m_row.price, 0)
            ? quote.last
            : m_row.price;

    // These stay at 0 when the portfolio has no row for the instrument, which makes the signal
    // open a new position; a missing row is no error in this family.
    std::int32_t cur = 0;
    double currentValue = 0, pq = 0, blocked = 0, modelQuota = 0;
    ForEachMatching(
        *m_portfolio, {{"I_CLIENT_NAME", m_row.client}, {"I_STRATEGYID", m_row.strategy}}, nullptr,
        [&](const QvDb2::CRow& row) {
            const std::string name = RowField(*m_portfolio, row, "I_SHORTNAME").GetString();
            const double rowCur = Field(*m_portfolio, row, "I_CURRENT_PORTFOLIO");
            const double rowPq = Field(*m_portfolio, row, "I_POSITIONQUOTA");
            const double rowModel = Field(*m_portfolio, row, "I_MODELQUOTA");
            const double rowValue = Field(*m_portfolio, row, "I_CURRENT_PORTFOLIO_RUB");
            const double rowBlocked = Field(*m_portfolio, row, "I_BLOCKED");
            // Logged before the name test, so the log shows the strategy's whole portfolio and not
            // just the traded instrument.
            Log(kFortsPrefix,
                "Portfolio for %s: cur = %.2f, pq = %.4f, mq = %.4f, currub = %.2f, blocked = %.2f",
                name.c_str(), rowCur, rowPq, rowModel, rowValue, rowBlocked);
            if (name != m_row.shortName) return;
            cur = static_cast<std::int32_t>(RowField(*m_portfolio, row, "I_CURRENT_PORTFOLIO").GetInt64());
            currentValue = rowValue;
            pq = rowPq;
            blocked = rowBlocked;
            modelQuota = rowModel;
        });
    const double model = m_row.positionSize + m_row.changeSize;
    // The target is the position part plus the change part: 10 and 5 make 15, and with a quota
    // already at 15 there is nothing to trade.
    if (IsNear(model, pq)) {
        Log(kFortsPrefix, "Canceling signal #%lld, position quota = model quota = %.2f.",
            static_cast<long long>(m_row.rid), model);
        return false;
    }
    const bool futures = m_row.board != "PSOP";
    SSignalCalcInput input;
    input.modelPositionPart = m_row.positionSize;
    input.modelChangePart = m_row.changeSize;
    input.dealPrice = dealPrice;
    input.positionQuota = pq;
    input.currentPosition = cur;
    input.currentPositionValue = currentValue;
    input.blocked = blocked;
    // Taken straight from the strategy's I_LIMITCURR, where the other two families add up their
    // positions.
    input.managedSum = limitCurrent;
    input.freeMoney = freeMoney;
    input.contractFee = fee;
    input.lotSize = info.lotSize;
    input.stepPrice = quote.stepPrice;
    input.minimumStep = info.minStep;
    input.valuationFlag = futures;
    input.useMargin = useMargin;
    // Futures have separate deposits for buying and selling; for an option the one depositNP
    // serves both sides.
    input.buyMargin = futures ? quote.buyDeposit : quote.depositNP;
    input.sellMargin = futures ? quote.sellDeposit : quote.depositNP;
    CCalculateForts calculator(m_context->GetLogFile());
    if (!calculator.Calculate(input)) {
        ShowMissingQuotes(*m_context, code);
        Log(kFortsPrefix, "Error during signal calculation. Signal %lld canceled.",
            static_cast<long long>(m_row.rid));
        return false;
    }
    // The first true turns the paused rule on, so the strategy's trading flag counts here. The
    // position goes in undivided, as it already counts contracts.
    return Decide(calculator, "FortsSignal", true, trading, cur, modelQuota, useMargin, quote);
}

// ---- the stock family ----

bool CMicexSignal::Process() {
    return Guarded(kMicexPrefix, [this] { return Run(); });
}

// Adds to what the arguments already hold, so the caller has to start them at 0.
void CMicexSignal::SumPortfolio(double& total, double& longValue, double& shortValue) {
    ForEachMatching(
        *m_portfolio, {{"I_CLIENT_NAME", m_row.client}, {"I_STRATEGYID", m_row.strategy}}, nullptr,
        [&](const QvDb2::CRow& row) {
            const auto cur =
                static_cast<std::int32_t>(RowField(*m_portfolio, row, "I_CURRENT_PORTFOLIO").GetInt64());
            const double pq = Field(*m_portfolio, row, "I_POSITIONQUOTA");
            const std::string name = RowField(*m_portfolio, row, "I_SHORTNAME").GetString();
            std::string market;
            SSecurityInfo descriptor;
            SQuoteInfo quote;
            const bool known =
                m_context->GetInstrumentOfTable(m_portfolio->GetName(), name, market, descriptor);
            // A row without a position needs no quote and counts as 0. A held instrument without
            // one is reported to the user and left out, so the sums then cover only the quoted
            // positions.
            if (cur != 0 && (!known || !m_context->GetQuote(market, name, quote))) {
                ShowMissingQuotes(*m_context, name);
                Log(kMicexPrefix, "Quotes for %s %s not found.", market.c_str(), name.c_str());
                return;
            }
            const double value = cur == 0 ? 0 : cur * quote.last;
            Log(kMicexPrefix, "Portfolio for %s: cur = %ld, pq = %.4f, mq = %.4f, currub = %.2f, last = %.2f",
                name.c_str(), static_cast<long>(cur), pq, Field(*m_portfolio, row, "I_MODELQUOTA"),
                Field(*m_portfolio, row, "I_CURRENT_PORTFOLIO_RUB"), quote.last);
            total += value;
            // Same signs as in the all-markets walk: a long lowers longValue and a short lowers
            // shortValue. A zero position takes the second branch and adds nothing.
            if (cur > 0)
                longValue -= value;
            else
                shortValue += value;
        });
}

bool CMicexSignal::Run() {
    SSecurityInfo info;
    QvDb2::CRow strategy;
    if (!Begin(kMicexPrefix, info, strategy)) return false;
    const double freeMoney = Field(*m_strategies, strategy, "I_LIMITFREE");
    const double slippageQuota = Field(*m_strategies, strategy, "I_SLIPAGE_QUOTA");
    const bool trading = IsYes(*m_strategies, strategy, "I_TRADINGFLAG");
    Log(kMicexPrefix, "Limit free = %.2f, Slipage quota = %.2f %%", freeMoney, slippageQuota);

    double total = 0, longValue = 0, shortValue = 0;
    SumPortfolio(total, longValue, shortValue);
    // Has to follow SumPortfolio, which fills total; the managed sum is positions at last prices
    // plus free money.
    const double managedSum = total + freeMoney;
    Log(kMicexPrefix, "Limit Cur New  = %.2f", managedSum);

    SQuoteInfo quote;
    if (!m_context->GetQuote(m_row.board, m_row.shortName, quote)) {
        Log(kMicexPrefix, "Last quote for %s %s not found.", m_row.board.c_str(), m_row.shortName.c_str());
        return false;
    }
    QvDb2::CRow own;
    bool found = false;
    ForEachMatching(*m_portfolio, {{"I_CLIENT_NAME", m_row.client}, {"I_STRATEGYID", m_row.strategy}},
                    &m_row.shortName, [&](const QvDb2::CRow& row) {
                        if (found) return;
                        // The row is copied because its fields are read after the walk has ended.
                        own = row;
                        found = true;
                    });
    // Unlike the derivatives family, this one needs a portfolio row for the instrument; without
    // one the signal ends.
    if (!found) {
        Log(kMicexPrefix, "Instrument %s was not found in %s.", m_row.shortName.c_str(),
            m_portfolioTableName.c_str());
        return false;
    }
    const auto cur = static_cast<std::int32_t>(RowField(*m_portfolio, own, "I_CURRENT_PORTFOLIO").GetInt64());
    // A strategies table without the margin column ends the signal, instead of having a margin
    // setting assumed for it.
    if (m_strategies->GetColumnIndex("I_USE_MARGIN", -1) < 0) return false;
    const bool useMargin = IsYes(*m_strategies, strategy, "I_USE_MARGIN");

    SSignalCalcInput input;
    input.modelPositionPart = m_row.positionSize;
    input.modelChangePart = m_row.changeSize;
    input.positionQuota = Field(*m_portfolio, own, "I_POSITIONQUOTA");
    input.currentPosition = cur;
    input.currentPositionValue = Field(*m_portfolio, own, "I_CURRENT_PORTFOLIO_RUB");
    input.managedSum = managedSum;
    input.freeMoney = freeMoney;
    input.slippage = slippageQuota / 100;
    // Boards of the Bex market are priced by today's market price and the others by the last
    // trade, the same choice SetLimitPriceFromLast makes.
    input.price = QvModel::CModel::IsBexMarket(m_row.board) ? quote.marketPriceToday : quote.last;
    input.lotSize = info.lotSize;
    input.useMargin = useMargin;
    input.longValue = longValue;
    input.shortValue = shortValue;
    CCalculateMicex calculator(m_context->GetLogFile());
    if (!calculator.Calculate(input)) {
        Log(kMicexPrefix, "Error during signal calculation. Signal %lld canceled.",
            static_cast<long long>(m_row.rid));
        return false;
    }
    // The position counts pieces; the order and its cap count lots of the quote.
    const std::int32_t lot = quote.lotSize > 0 ? quote.lotSize : info.lotSize;
    // 1000 pieces in lots of 10 are 100 lots. The division cuts towards zero, so -15 pieces count
    // as -1 lot, and with no lot size known the pieces are used as they are.
    const std::int32_t held = lot > 0 ? cur / lot : cur;
    return Decide(calculator, "MicexSignal", true, trading, held, Field(*m_portfolio, own, "I_MODELQUOTA"),
                  useMargin, quote);
}
