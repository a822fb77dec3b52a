/*
 * Moves the simulated market one random step at a time. The constructor sorts the quotes tables
 * into boards, each with the trades table of the same market if there is one, and option tables,
 * which have no walk of their own. Each successful step moves one quote row, reprices the options
 * that name it as their underlying and may add a trade. New values are written to the tables and
 * appended to the caller's list of changes, so both carry the same fields. The generator is shared
 * by all steps, so adding, dropping or reordering a draw changes everything that follows for a
 * given seed.
 */
#include "Market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace market_sim {
namespace {

// A negative field number stands for a column the table lacks and is skipped, so callers can put
// optional columns without checking each one.
void Put(SFields& fields, int field, const std::string& value) {
    if (field >= 0) fields[field] = value;
}


std::string TimeText() { return NowText("%H:%M:%S"); }

// A quotes table of options: its rows name their strike, side, expiry and underlying.
bool IsOptionQuotes(const STableInfo& info) {
    // All four columns must be there. A table lacking one is walked as an ordinary quotes table.
    for (const char* acronym : {"I_STRIKE", "I_CALLPUT", "I_PDATE", "I_EMITENT"})
        if (info.Number({acronym}) < 0) return false;
    return true;
}

// Days from today to a "dd.mm.yyyy" date, by the local calendar; 0 for a text that is no date.
double DaysTo(const std::string& date) {
    int day = 0, month = 0, year = 0;
    // Only the shape of the text is checked: mktime carries an out-of-range day over, so 32.01
    // counts as 1 February.
    if (std::sscanf(date.c_str(), "%2d.%2d.%4d", &day, &month, &year) != 3) return 0;
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    // Both dates are taken at noon and the quotient is rounded, so an hour gained or lost to a
    // clock change does not matter: 23 hours / 24 = 0.96 still gives 1 day. A past date gives a
    // negative number.
    today.tm_hour = 12;
    today.tm_min = today.tm_sec = 0;
    std::tm then = today;
    then.tm_mday = day;
    then.tm_mon = month - 1;
    then.tm_year = year - 1900;
    return std::round(std::difftime(std::mktime(&then), std::mktime(&today)) / 86400.0);
}

// The standard normal distribution. Using erfc keeps precision far out in the negative tail, where
// 1 + erf would cancel to nothing.
double NormalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

// A side of an option: 121 a call, 122 a put.
constexpr const char* kCallSide = "121";

}  // namespace

// Black's formula for an option on a future, without discounting. With futures and strike at 100,
// volatility 0.25 and one year, spread is 0.25, d1 0.125 and d2 -0.125, which gives about 9.95 for
// the call and the put alike.
double CMarketWalk::OptionPrice(bool call, double futures, double strike, double volatility, double years) {
    const double intrinsic = std::max(0.0, call ? futures - strike : strike - futures);
    // The comparisons are negated so that NaN is caught too. Past this line neither the logarithm
    // nor the division by spread can meet a zero; an expired option is worth just its intrinsic
    // value.
    if (!(years > 0) || !(volatility > 0) || !(futures > 0) || !(strike > 0)) return intrinsic;
    const double spread = volatility * std::sqrt(years);
    const double d1 = (std::log(futures / strike) + 0.5 * spread * spread) / spread;
    const double d2 = d1 - spread;
    return call ? futures * NormalCdf(d1) - strike * NormalCdf(d2)
                : strike * NormalCdf(-d2) - futures * NormalCdf(-d1);
}

// Volatilities here are fractions, not per cent. The rise depends on the log distance from the
// futures price, the same both ways: at a distance of 0.1, 0.25 becomes 0.25 + 0.03 + 0.1 = 0.38.
double CMarketWalk::SmileVolatility(double atTheMoney, double futures, double strike) {
    if (!(futures > 0) || !(strike > 0)) return atTheMoney;
    const double moneyness = std::log(strike / futures);
    return atTheMoney + 0.3 * std::fabs(moneyness) + 10 * moneyness * moneyness;
}

CMarketWalk::CMarketWalk(CServerTables& tables, std::uint32_t seed) : m_tables(tables), m_random(seed) {
    const std::vector<std::string> trades = tables.TablesOfType(2);
    for (const std::string& quotes : tables.TablesOfType(1)) {
        const STableInfo* info = tables.Info(quotes);
        if (info && IsOptionQuotes(*info)) {
            m_optionQuotes.push_back(quotes);
            continue;
        }
        SBoard board{quotes, {}};
        // When several trades tables share the market, the last one wins. With none, the name
        // stays empty and the board's quotes move without trades.
        for (const std::string& candidate : trades)
            if (info && !info->market.empty() && tables.Info(candidate)->market == info->market)
                board.trades = candidate;
        m_boards.push_back(board);
    }
}

// Rounds to the nearest multiple of the step, which must be above zero, and prints as many
// decimals as the step needs: 10.13 with step 0.25 becomes 10.25.
std::string CMarketWalk::PriceText(double price, double step) {
    int decimals = 0;
    // Counts how often the step must be multiplied by ten to become whole: 0.25, 2.5, 25 gives two
    // decimals. The tolerance absorbs binary rounding errors, and the cap of eight ends the loop
    // for any step.
    for (double s = step; decimals < 8 && std::fabs(s - std::round(s)) > 1e-9; s *= 10) ++decimals;
    price = std::round(price / step) * step;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, price);
    return text;
}

// Adds a previous close and an open to quotes that lack them and leaves existing values alone. A
// number is drawn only for a missing close, so the same tables and seed give the same prices.
void CMarketWalk::FillDayPrices(CServerTables& tables, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> away(-0.02, 0.02);
    for (const std::string& quotes : tables.TablesOfType(1)) {
        const STableInfo& info = *tables.Info(quotes);
        const int lastField = info.Number({"I_LAST"});
        const int closeField = info.Number({"I_PREVCLOSE"});
        const int openField = info.Number({"I_OPEN"});
        if (lastField < 0 || (closeField < 0 && openField < 0)) continue;
        for (const std::int64_t key : tables.KeysWhere(quotes, [](const SFields&) { return true; })) {
            const SFields row = tables.Row(quotes, key);
            if (!row.count(lastField)) continue;
            const double last = FieldNumber(row, lastField, 0);
            const double step = FieldNumber(row, info.Number({"I_MINSTEP"}), 0.01);
            if (last <= 0 || step <= 0) continue;
            SFields prices;
            // The close lies within 2 per cent of the last price, for 200 between 196 and 204, and
            // never below one step.
            if (closeField >= 0 && !row.count(closeField))
                prices[closeField] = PriceText(std::max(step, last * (1 + away(random))), step);
            if (openField >= 0 && !row.count(openField)) prices[openField] = PriceText(last, step);
            if (!prices.empty()) tables.Set(quotes, key, prices);
        }
    }
}

// Returns false, with nothing written or appended, when no row is wanted or the picked one is
// gone. Otherwise it appends the quote, then the repriced options, then the trade if there is one.
bool CMarketWalk::Step(const std::function<bool(const std::string&, const SFields&)>& wanted,
                       std::vector<SMarketChange>& changes) {
    struct SCandidate {
        const SBoard* board;
        std::int64_t key;
    };
    // One flat list over all boards gives each wanted row the same chance, however many rows its
    // board has. The pointers hold because m_boards does not change during a step.
    std::vector<SCandidate> candidates;
    for (const SBoard& board : m_boards)
        for (const std::int64_t key :
             m_tables.KeysWhere(board.quotes, [&](const SFields& row) { return wanted(board.quotes, row); }))
            candidates.push_back({&board, key});
    if (candidates.empty()) return false;
    const SCandidate& chosen =
        candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(m_random)];
    const std::int64_t key = chosen.key;
    // Gone since it was picked: the next step picks again.
    SFields row = m_tables.Row(chosen.board->quotes, key);
    if (row.empty()) return false;
    const STableInfo& info = *m_tables.Info(chosen.board->quotes);

    const double step = FieldNumber(row, info.Number({"I_MINSTEP"}), 0.01);
    const int lastField = info.Number({"I_LAST"});
    double last = FieldNumber(row, lastField, 100);
    // Moves by up to three steps either way, zero included, and never falls below one step.
    last = std::max(step, last + step * std::uniform_int_distribution<int>(-3, 3)(m_random));
    const double spread = step * std::uniform_int_distribution<int>(1, 2)(m_random);
    std::uniform_int_distribution<int> depth(1, 500);

    // The terminal keeps a quotes table's rows by instrument name and board only: a move is a partial
    // row naming both, whose other fields the terminal takes from the row it holds.
    const int nameField = info.Number({"I_NAME", "I_SECCODE"});
    const auto found = row.find(nameField);
    const std::string name = found == row.end() ? std::string() : found->second;
    const int boardField = info.Number({"TRADEBOARD"});
    const auto board = row.find(boardField);

    SMarketChange quote;
    quote.code = 5;
    quote.table = chosen.board->quotes;
    quote.key = key;
    Put(quote.fields, nameField, name);
    if (board != row.end()) Put(quote.fields, boardField, board->second);
    Put(quote.fields, lastField, PriceText(last, step));
    // The move itself, which the terminal's dynamic orders follow.
    Put(quote.fields, info.Number({"I_PRIVPRICE"}),
        PriceText(last - FieldNumber(row, lastField, last), step));
    // The floor of one step means that the bid can equal the last price when that is at its
    // lowest.
    Put(quote.fields, info.Number({"I_BID"}), PriceText(std::max(step, last - spread), step));
    Put(quote.fields, info.Number({"I_OFFER"}), PriceText(last + spread, step));
    Put(quote.fields, info.Number({"I_ASK"}), PriceText(last + spread, step));
    Put(quote.fields, info.Number({"I_BIDDEPTH"}), std::to_string(depth(m_random)));
    Put(quote.fields, info.Number({"I_OFFERDEPTH"}), std::to_string(depth(m_random)));
    Put(quote.fields, info.Number({"I_TIME"}), TimeText());
    // The day's open is the first price the walk moves from; its low and high follow the walk.
    const double before = FieldNumber(row, lastField, last);
    const int openField = info.Number({"I_OPEN"});
    if (openField >= 0 && row.count(openField) == 0)
        Put(quote.fields, openField, PriceText(before, step));
    const int lowField = info.Number({"I_MIN"});
    const int highField = info.Number({"I_MAX"});
    // A row without a low or high yet starts from both prices of this move: from 100 to 99.98
    // gives a low of 99.98 and a high of 100.
    Put(quote.fields, lowField,
        PriceText(std::min(last, FieldNumber(row, lowField, std::min(before, last))), step));
    Put(quote.fields, highField,
        PriceText(std::max(last, FieldNumber(row, highField, std::max(before, last))), step));
    std::uniform_int_distribution<int> totals(2000, 20000);
    Put(quote.fields, info.Number({"I_BIDTOTALSIZE"}), std::to_string(totals(m_random)));
    Put(quote.fields, info.Number({"I_ASKTOTALSIZE"}), std::to_string(totals(m_random)));
    const bool traded =
        !chosen.board->trades.empty() && std::uniform_int_distribution<int>(0, 1)(m_random) != 0;
    // Drawn once, so that the quote's last volume and the trade below show the same lots.
    const int lots = std::uniform_int_distribution<int>(1, 20)(m_random);
    if (traded) Put(quote.fields, info.Number({"I_LASTVOLLOT"}), std::to_string(lots));
    m_tables.Set(quote.table, key, quote.fields);
    changes.push_back(quote);
    // The price is rounded to the step as in the quote's text, so options are priced from the
    // number the quote shows.
    PriceOptions(name, std::round(last / step) * step, wanted, changes);

    if (!traded) return true;
    const STableInfo& tradeInfo = *m_tables.Info(chosen.board->trades);
    SMarketChange trade;
    trade.code = 2;
    trade.table = chosen.board->trades;
    // Keys of the walk's trades start no lower than kLiveTradeKeys, even in an empty table.
    trade.key = std::max(m_tables.NextKey(trade.table), kLiveTradeKeys);
    Put(trade.fields, tradeInfo.Number({"I_NAME", "I_SECCODE"}), name);
    // A trade carries its price and lots also as the last price and volume that charts draw.
    Put(trade.fields, tradeInfo.Number({"I_PRICE"}), PriceText(last, step));
    Put(trade.fields, tradeInfo.Number({"I_LAST"}), PriceText(last, step));
    Put(trade.fields, tradeInfo.Number({"I_QUANTITY"}), std::to_string(lots));
    Put(trade.fields, tradeInfo.Number({"I_LASTVOLLOT"}), std::to_string(lots));
    // The side is drawn on its own and does not follow the direction of the move.
    Put(trade.fields, tradeInfo.Number({"I_BUYSELL"}),
        std::uniform_int_distribution<int>(0, 1)(m_random) ? "B" : "S");
    Put(trade.fields, tradeInfo.Number({"I_TIME"}), TimeText());
    Put(trade.fields, tradeInfo.Number({"I_DATE"}), NowText("%d.%m.%Y"));
    Put(trade.fields, tradeInfo.Number({"TRADEBOARD"}), info.market);
    m_tables.Set(trade.table, trade.key, trade.fields);
    changes.push_back(trade);
    return true;
}

// Reprices the wanted options whose I_EMITENT equals the name of the moved quote. Prices are
// computed afresh from the row's strike, expiry and volatility, not from the option's previous
// price.
void CMarketWalk::PriceOptions(const std::string& underlying, double futures,
                               const std::function<bool(const std::string&, const SFields&)>& wanted,
                               std::vector<SMarketChange>& changes) {
    for (const std::string& table : m_optionQuotes) {
        const STableInfo& info = *m_tables.Info(table);
        const int underlyingField = info.Number({"I_EMITENT"});
        const int nameField = info.Number({"I_NAME", "I_SECCODE"});
        const int boardField = info.Number({"TRADEBOARD"});
        const int volumeField = info.Number({"I_VOLSHT"});
        const std::vector<std::int64_t> keys = m_tables.KeysWhere(table, [&](const SFields& row) {
            const auto named = row.find(underlyingField);
            return named != row.end() && named->second == underlying && wanted(table, row);
        });
        for (const std::int64_t key : keys) {
            SFields row = m_tables.Row(table, key);
            if (row.empty()) continue;
            const double step = FieldNumber(row, info.Number({"I_MINSTEP"}), 1);
            const double strike = FieldNumber(row, info.Number({"I_STRIKE"}), 0);
            // Any other text, or none, is priced as a put.
            const bool call = row[info.Number({"I_CALLPUT"})] == kCallSide;
            // The table holds per cent, so 25 becomes 0.25. The smile's result is not written
            // back, otherwise it would add up with every move.
            const double volatility =
                SmileVolatility(FieldNumber(row, info.Number({"I_VOLATILITY"}), 25) / 100, futures, strike);
            // On the expiry day, after it, or with an unreadable date, this is zero or less, and
            // OptionPrice returns the intrinsic value.
            const double years = DaysTo(row[info.Number({"I_PDATE"})]) / 365;
            const double price = std::max(step, OptionPrice(call, futures, strike, volatility, years));
            const double spread = step * std::uniform_int_distribution<int>(1, 3)(m_random);

            SMarketChange quote;
            quote.code = 5;
            quote.table = table;
            quote.key = key;
            Put(quote.fields, nameField, row[nameField]);
            // The check keeps an empty board out of the change when the row has none.
            if (row.count(boardField)) Put(quote.fields, boardField, row[boardField]);
            Put(quote.fields, info.Number({"I_TEORPRICE"}), PriceText(price, step));
            Put(quote.fields, info.Number({"I_BID"}), PriceText(std::max(step, price - spread), step));
            Put(quote.fields, info.Number({"I_OFFER"}), PriceText(price + spread, step));
            Put(quote.fields, info.Number({"I_ASK"}), PriceText(price + spread, step));
            Put(quote.fields, info.Number({"I_TIME"}), TimeText());
            // About one option in three trades at its price.
            if (std::uniform_int_distribution<int>(0, 2)(m_random) == 0) {
                Put(quote.fields, info.Number({"I_LAST"}), PriceText(price, step));
                const int lots = std::uniform_int_distribution<int>(1, 20)(m_random);
                // The volume accumulates: 120 before and 7 lots now give 127.
                Put(quote.fields, volumeField,
                    std::to_string(static_cast<long long>(FieldNumber(row, volumeField, 0)) + lots));
            }
            m_tables.Set(table, quote.key, quote.fields);
            // Moved only after Set has used the fields.
            changes.push_back(std::move(quote));
        }
    }
}

}  // namespace market_sim
