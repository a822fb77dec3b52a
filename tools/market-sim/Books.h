#pragma once
// The demo market's order books: one table of catalog type 3 per board, one row per price level
// (name, board, price, volume, side 0 buy or 1 sell, time and date), `depth` levels a side on the price
// step's grid around the last price of the instrument's quote row. A move re-centres one instrument's
// book on its quote: levels that leave the window are deleted, those that enter are new rows, and a
// few of the others change their volume.

#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Market.h"
#include "Tables.h"

namespace market_sim {

class CBookMarket {
public:
    // Fills every book table paired (by market) with a quotes table (type 1) from that table's rows.
    CBookMarket(CServerTables& tables, int depth, std::uint32_t seed);

    bool Empty() const { return m_boards.empty(); }
    // One move of a book that `wanted` (book table, instrument code) lets through; false when none was.
    bool Step(const std::function<bool(const std::string&, const std::string&)>& wanted,
              std::vector<SMarketChange>& changes);
    // The book tables, in name order.
    std::vector<std::string> Tables() const;

private:
    struct SBoard {
        std::string book;
        std::string quotes;
        std::string market;
    };
    // Brings one instrument's levels to the window around its quote's last price.
    void Centre(const SBoard& board, const SFields& quote, bool moveVolumes,
                std::vector<SMarketChange>* changes);

    CServerTables& m_tables;
    int m_depth;
    std::vector<SBoard> m_boards;
    std::mutex m_lock;
    std::mt19937 m_random;
};

}  // namespace market_sim
