#pragma once
// The demo market's order books: one table of catalog type 3 per board, one row per price level
// (name, board, price, volume, side 0 buy or 1 sell, time and date), `depth` levels a side on the price
// step's grid around the last price of the instrument's quote row. A move re-centres one instrument's
// book on its quote: levels that leave the window are deleted, those that enter are new rows, and a
// few of the others change their volume. A level also shows the lots of the active orders resting at
// its price on its side.

#include <cstdint>
#include <functional>
#include <map>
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
    // The books of the instruments whose orders the changes touched take their orders' resting lots
    // again; the levels' changes that `wanted` lets through join the changes.
    void FollowOrders(const std::function<bool(const std::string&, const std::string&)>& wanted,
                      std::vector<SMarketChange>& changes);

private:
    struct SBoard {
        std::string book;
        std::string quotes;
        std::string market;
    };
    enum class EMove { kNone, kVolumes, kRestingOnly };
    // Brings one instrument's levels to the window around its quote's last price, moving a few
    // volumes with kVolumes; kRestingOnly keeps the levels there are and gives them their resting lots.
    void Centre(const SBoard& board, const SFields& quote, EMove move, std::vector<SMarketChange>* changes);
    // The remaining lots of the instrument's active orders on the board, by side (0 buy, 1 sell) and
    // price in steps.
    std::map<std::pair<int, long>, long long> Resting(const SBoard& board, const std::string& code,
                                                      double step) const;

    CServerTables& m_tables;
    int m_depth;
    std::vector<SBoard> m_boards;
    // The resting lots each level's volume now includes, by book table and level key (none: 0).
    std::map<std::pair<std::string, std::int64_t>, long long> m_rested;
    std::mutex m_lock;
    std::mt19937 m_random;
};

}  // namespace market_sim
