/*
 * Turns the differences between a strategy's booked positions and those held in the trading
 * terminal into deal rows. Synchronize asks the user, collects the strategy's rows, compares the
 * local positions with them, and then looks for booked instruments the terminal does not list. The
 * deals gather in two lists that are joined before sending, so their order is settled before the
 * first row goes out, and CDealCodes gives each row its own code. CanSynchronize is a separate
 * test on the strategy table that Synchronize does not repeat.
 */
#include "terminal/strategies/auto/StrategyPortfolioSynchronizer.h"

#include <cstdio>
#include <vector>

#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

using autotrading::RowField;
using autotrading::RowText;

std::int64_t Long(const QvDb2::CTable& table, const QvDb2::CRow& row, const char* acronym) {
    return RowField(table, row, acronym).GetInt64();
}

// One deal of the synchronisation before it is sent.
struct SSynchDeal {
    // The closing deals fill this struct by position, so the order of the members matters.
    std::string code;
    std::string name;
    // In lots and not negative; the direction is carried by buy alone.
    std::int64_t quantity = 0;
    bool buy = true;
};

// Hands out order codes that differ from those found in S_DEALS at construction and from each
// other. With the clock at 1000 and codes 1000 and 1001 taken, Next returns 1002, and a further
// call in the same second returns 1003.
class CDealCodes {
public:
    CDealCodes(const CStrategyPortfolioSynchronizer::SContext& context) : m_context(context) {
        // Without the table or its code column the set starts empty, and codes are then kept
        // distinct within this run only.
        if (QvDb2::CTable* deals = context.deals; deals && deals->GetColumnIndex("I_ORDER_CODE", -1) >= 0)
            deals->ForEachRow(
                [&](const QvDb2::CRow& row) { m_used.insert(Long(*deals, row, "I_ORDER_CODE")); });
    }
    // The time in seconds, moved on past every code S_DEALS or this run already holds.
    std::int64_t Next() {
        std::int64_t code = m_context.now ? m_context.now() : 0;
        const std::int64_t first = code;
        while (m_used.count(code)) ++code;
        if (code != first && m_context.log)
            m_context.log("Order code " + std::to_string(first) + " is taken; " + std::to_string(code) +
                          " is used.");
        // Recorded at once, because the table is read just once and several deals can fall within
        // the same second.
        m_used.insert(code);
        return code;
    }

private:
    // Held by reference, so the context must outlive this object.
    const CStrategyPortfolioSynchronizer::SContext& m_context;
    std::set<std::int64_t> m_used;
};

}  // namespace

// Counts the active rows with the same client and board, the strategy's own row included. Exactly
// one match is required, and its I_RID must be the strategy's, so a row that is no longer in the
// table fails even when another active one stands alone.
bool CStrategyPortfolioSynchronizer::CanSynchronize(const QvDb2::CTable& strategies,
                                                    const QvDb2::CRow& strategy) {
    if (strategy.GetFieldCount() == 0 || Long(strategies, strategy, "I_ACTIVEFLAG") != autotrading::kYes)
        return false;
    const std::string client = RowText(strategies, strategy, "I_CLIENT_NAME");
    const std::string board = RowText(strategies, strategy, "TRADEBOARD");
    int matches = 0;
    bool same = false;
    strategies.ForEachRow([&](const QvDb2::CRow& row) {
        if (Long(strategies, row, "I_ACTIVEFLAG") != autotrading::kYes ||
            RowText(strategies, row, "I_CLIENT_NAME") != client ||
            RowText(strategies, row, "TRADEBOARD") != board)
            return;
        ++matches;
        // Overwritten on each match; the value counts only when there was a single one.
        same = RowText(strategies, row, "I_RID") == RowText(strategies, strategy, "I_RID");
    });
    return matches == 1 && same;
}

// Two lookups: the first row with the client's name gives the number of its liquidity list, then a
// row with that number, the code and the board must exist. A missing table or an unknown client
// gives false.
bool CStrategyPortfolioSynchronizer::IsInLiquidityList(const SContext& context, const std::string& client,
                                                       const std::string& board, const std::string& code) {
    const QvDb2::CTable* clients = context.clients;
    const QvDb2::CTable* liquidity = context.liquidity;
    if (!clients || !liquidity) return false;
    bool found = false;
    std::int64_t list = 0;
    clients->ForEachRow([&](const QvDb2::CRow& row) {
        if (found || RowText(*clients, row, "I_CLIENT_NAME") != client) return;
        // Kept apart from the list number, so that an unknown client is not taken for one whose
        // list is 0.
        found = true;
        list = Long(*clients, row, "I_LIQUIDITY_LIST");
    });
    if (!found) return false;
    bool listed = false;
    liquidity->ForEachRow([&](const QvDb2::CRow& row) {
        listed = listed || (Long(*liquidity, row, "I_LIQUIDITY_LIST") == list &&
                            RowText(*liquidity, row, "I_SHORTNAME") == code &&
                            RowText(*liquidity, row, "TRADEBOARD") == board);
    });
    return listed;
}

// The counters stay at zero when the user declines, no confirm callback is set or a portfolio
// table is absent. Past that point a position without a lot size or a refused row is counted and
// the rest go on.
CStrategyPortfolioSynchronizer::SResult CStrategyPortfolioSynchronizer::Synchronize(
    const SContext& context, const std::string& client, std::int32_t strategy, const std::string& board) {
    SResult result;
    if (!context.confirm ||
        !context.confirm("Позиции в портфеле стратегии будут синхронизированы с открытыми "
                         "позициями в торговом терминале по текущим рыночным ценам."))
        return result;
    QvDb2::CTable* portfolio = context.strategyPortfolio;
    QvDb2::CTable* local = context.localPortfolio;
    if (!portfolio || !local) return result;
    const bool futures = board == "PSFU";
    // Positions are divided by this to get lots. PSFU positions are already in contracts, hence 1.
    // An unknown lot size returns 0 or less, which the callers must test before dividing.
    const auto lotOf = [&](const std::string& code) -> std::int32_t {
        if (futures) return 1;
        const std::int32_t lot = context.lotSize ? context.lotSize(board, code) : 0;
        if (lot <= 0) {
            ++result.skipped;
            if (context.tell)
                context.tell("Инструмент " + code + ": размер лота неизвестен, позиция не синхронизирована.");
        }
        return lot;
    };
    // The strategy's rows of this client, by instrument.
    std::vector<QvDb2::CRow> held;
    portfolio->ForEachRow([&](const QvDb2::CRow& row) {
        if (Long(*portfolio, row, "I_STRATEGYID") == strategy &&
            RowText(*portfolio, row, "I_CLIENT_NAME") == client)
            held.push_back(row);
    });
    const auto heldRow = [&](const std::string& code) -> const QvDb2::CRow* {
        for (const QvDb2::CRow& row : held)
            if (RowText(*portfolio, row, "I_SHORTNAME") == code) return &row;
        return nullptr;
    };
    std::vector<SSynchDeal> first, then;  // reductions and closings go first
    std::set<std::string> localCodes;
    std::vector<QvDb2::CRow> localRows;
    local->ForEachRow([&](const QvDb2::CRow& row) { localRows.push_back(row); });
    for (const QvDb2::CRow& row : localRows) {
        const std::string code = RowText(*local, row, "I_SHORTNAME");
        // Held locally: the strategy's position in it is never closed below, counted or not.
        localCodes.insert(code);
        // Without boardOf no local position is compared, and only the closings further down can
        // produce deals.
        if (!context.boardOf || context.boardOf(code) != board ||
            !IsInLiquidityList(context, client, board, code))
            continue;
        const std::int64_t position = Long(*local, row, "I_CURRENT_PORTFOLIO");
        const QvDb2::CRow* mine = heldRow(code);
        // Equal positions are passed over before the lot size is asked for, so an instrument that
        // already matches is not reported as skipped.
        if (mine && RowField(*portfolio, *mine, "I_CURRENT_PORTFOLIO").GetDouble() ==
                        RowField(*local, row, "I_CURRENT_PORTFOLIO").GetDouble())
            continue;
        const std::int32_t lot = lotOf(code);
        if (lot <= 0) continue;
        SSynchDeal deal;
        deal.code = code;
        if (mine) {
            const std::int64_t ours = Long(*portfolio, *mine, "I_CURRENT_PORTFOLIO");
            const std::int64_t diff = position - ours;
            deal.buy = diff >= 0;
            // Whole lots only: 125 held against 100 booked with a lot of 10 gives 25 / 10 = 2 lots
            // to buy, and 5 pieces remain. A difference below one lot gives 0 and no deal.
            deal.quantity = (diff < 0 ? -diff : diff) / lot;
            deal.name = RowText(*portfolio, *mine, "I_NAME");
            // Compares sizes without sign, on PSFU only. Booked 5 and held 2 sells 3 and goes
            // first; booked 5 and held -2 sells 7 and also goes first, as 2 is less than 5. Booked
            // 2 and held 5 buys 3 and waits in the second list.
            const bool reduces = futures && (position < 0 ? -position : position) < (ours < 0 ? -ours : ours);
            if (deal.quantity != 0) (reduces ? first : then).push_back(deal);
        } else {
            // Nothing is booked yet, so the whole position is opened: -3 contracts become a sale
            // of 3.
            deal.buy = position >= 0;
            deal.quantity = (position < 0 ? -position : position) / lot;
            deal.name = RowText(*local, row, "I_NAME");
            if (deal.quantity != 0) then.push_back(deal);
        }
    }
    // What the strategy holds and the account does not: closed.
    for (const QvDb2::CRow& row : held) {
        const std::string code = RowText(*portfolio, row, "I_SHORTNAME");
        if (localCodes.count(code)) continue;
        const std::int64_t position = Long(*portfolio, row, "I_CURRENT_PORTFOLIO");
        if (position == 0) continue;
        const std::int32_t lot = lotOf(code);
        if (lot <= 0) continue;
        // The deal runs against the position: a booked -4 on PSFU is closed by buying 4.
        SSynchDeal deal{code, RowText(*portfolio, row, "I_NAME"), (position < 0 ? -position : position) / lot,
                        position < 0};
        if (deal.quantity != 0) first.push_back(deal);
    }
    if (first.empty() && then.empty()) {
        // Agreement is announced only if no instrument was skipped, since a skipped one is known
        // to differ or to need closing.
        if (context.tell && result.skipped == 0)
            context.tell("Портфель в Tessamar совпадает с портфелем в торговой системе.");
        return result;
    }
    first.insert(first.end(), then.begin(), then.end());
    QvDb2::CTable* deals = context.deals;
    CDealCodes codes(context);
    for (const SSynchDeal& deal : first) {
        // Without S_DEALS each prepared deal counts as refused, so the user still gets the closing
        // message with the numbers.
        if (!deals) {
            ++result.refused;
            continue;
        }
        QvDb2::CRow row(*deals);
        row.TrySetField(*deals, "I_CLIENT_NAME", CVarType(client.c_str()));
        row.TrySetField(*deals, "I_ORDER_CODE", CVarType(static_cast<long long>(codes.Next())));
        row.TrySetField(*deals, "I_SHORTNAME", CVarType(deal.code.c_str()));
        row.TrySetField(*deals, "TRADEBOARD", CVarType(board.c_str()));
        row.TrySetField(*deals, "I_STRATEGYID", CVarType(static_cast<LONG>(strategy)));
        row.TrySetField(*deals, "I_NAME", CVarType(deal.name.c_str()));
        row.TrySetField(*deals, "I_PRICESIZE", CVarType(static_cast<LONG>(deal.quantity)));
        row.TrySetField(*deals, "I_DIRECTION", CVarType(static_cast<LONG>(deal.buy ? 3 : 4)));
        // The price is asked for when the row is built; without the callback it is 0.
        row.TrySetField(*deals, "I_PRICE",
                        CVarType(context.lastPrice ? context.lastPrice(board, deal.code) : 0.0));
        row.TrySetField(*deals, "I_SOURCE", CVarType(context.source.c_str()));
        // A refusal does not stop the loop, so later deals may be booked although an earlier one
        // was not.
        const bool taken = deals->AddRow(row);
        ++(taken ? result.sent : result.refused);
        if (context.log)
            context.log("S_DEALS " + std::string(deal.buy ? "buy " : "sell ") +
                        std::to_string(deal.quantity) + " " + deal.code + " of strategy " +
                        std::to_string(strategy) + (taken ? " sent." : " refused."));
    }
    if (result.refused && context.tell) {
        char text[160];
        std::snprintf(text, sizeof text, "Сделок синхронизации отправлено: %d, не принято: %d.", result.sent,
                      result.refused);
        context.tell(text);
    }
    return result;
}
