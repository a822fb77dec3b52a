#pragma once
// The demo market's motion: the last price of an instrument moves by a few of its price steps up or
// down (a random walk that never goes below one step), the best bid and offer follow it with random
// depths, and about every other move is a trade of a few lots in the board's all-trades table.
// Options (a quotes table with strikes, sides, expiries and underlyings) do not walk: each move of an
// underlying prices its options again by the closed form on the futures with a smile of their own,
// their bid and offer around it, and some of them trade.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Tables.h"

namespace market_sim {

// The walk's trades are keyed from here on, above the made-up trades of the day a history answer
// holds and the data's own.
inline constexpr std::int64_t kLiveTradeKeys = 1000000;

// One change for the clients: the row message code (2 new, 3 changed), the table, the key and the
// fields that changed.
struct SMarketChange {
    int code = 3;
    std::string table;
    std::int64_t key = 0;
    SFields fields;
};

class CMarketWalk {
public:
    // The quotes tables (catalog type 1) of the catalog walk; each pairs with the all-trades table
    // (type 2) of its market.
    CMarketWalk(CServerTables& tables, std::uint32_t seed);

    // One move of a quote row that `wanted` lets through (table, row as stored); the changes are stored
    // in the tables and appended to `changes`. False when no row was wanted.
    bool Step(const std::function<bool(const std::string&, const SFields&)>& wanted,
              std::vector<SMarketChange>& changes);

    // The price rounded to the step, with as many decimals as the step has.
    static std::string PriceText(double price, double step);

    // Every quote row with a last price and no previous close or day's open gets them: the open is
    // the last price, the previous close up to 2% away from it, so that the day's change shows from
    // the start. Rows that name their own are kept.
    static void FillDayPrices(CServerTables& tables, std::uint32_t seed);

    // The closed-form price of a European option on a futures (no rate), with the volatility a year
    // and the time in years; the intrinsic value once the time is out or the volatility is none.
    static double OptionPrice(bool call, double futures, double strike, double volatility, double years);

    // The smile: the volatility at a strike, from the one at the money.
    static double SmileVolatility(double atTheMoney, double futures, double strike);

private:
    struct SBoard {
        std::string quotes;
        std::string trades;
    };

    void PriceOptions(const std::string& underlying, double futures,
                      const std::function<bool(const std::string&, const SFields&)>& wanted,
                      std::vector<SMarketChange>& changes);

    CServerTables& m_tables;
    std::vector<SBoard> m_boards;
    std::vector<std::string> m_optionQuotes;
    std::mt19937 m_random;
};

}  // namespace market_sim
