#pragma once
// The demo market's motion: the last price of an instrument moves by a few of its price steps up or
// down (a random walk that never goes below one step), the best bid and offer follow it with random
// depths, and about every other move is a trade of a few lots in the board's all-trades table.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Tables.h"

namespace market_sim {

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

private:
    struct SBoard {
        std::string quotes;
        std::string trades;
    };

    CServerTables& m_tables;
    std::vector<SBoard> m_boards;
    std::mt19937 m_random;
};

}  // namespace market_sim
