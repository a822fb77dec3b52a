/*
 * Fills and moves simulated order books, one for each board that pairs a book table with a quotes
 * table. The constructor, Step and FollowOrders all end in Centre, which alone writes book rows
 * and reports them as changes; Resting supplies it with the lots of active orders. A level's
 * volume is its own random lots plus those resting lots, and m_rested remembers the second part so
 * that it can be taken out again later. Step and FollowOrders hold m_lock for their whole run,
 * while Centre and Resting take no lock and rely on the caller.
 */
#include "Books.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>

namespace market_sim {
namespace {

constexpr int kOrdersType = 11;

// A missing field reads as empty text. That covers a negative field number too, which stands for a
// column the table lacks.
std::string FieldText(const SFields& row, int field) {
    const auto found = row.find(field);
    return found == row.end() ? std::string() : found->second;
}

// The states of an order that still offers lots: listed, active and partly filled.
bool OffersLots(const std::string& condition) {
    // The comparison is on text, so an empty or missing condition offers nothing.
    return condition == "12" || condition == "13" || condition == "15";
}

}  // namespace

CBookMarket::CBookMarket(CServerTables& tables, int depth, std::uint32_t seed)
    : m_tables(tables), m_depth(depth), m_random(seed) {
    // With no depth there are no boards: Empty() is true, Step returns false and FollowOrders
    // finds nothing to do.
    if (depth <= 0) return;
    const std::vector<std::string> quotes = tables.TablesOfType(1);
    for (const std::string& book : tables.TablesOfType(3)) {
        const STableInfo* info = tables.Info(book);
        if (!info || info->market.empty()) continue;
        // The first quotes table of the same market is taken. A book without such a table gets no
        // board and is left alone.
        for (const std::string& candidate : quotes)
            if (tables.Info(candidate)->market == info->market) {
                // The list is complete once the constructor ends, which lets Step and FollowOrders
                // keep pointers to its elements.
                m_boards.push_back({book, candidate, info->market});
                break;
            }
    }
    // The first fill passes no change list, so these rows are not reported.
    for (const SBoard& board : m_boards)
        for (const SFields& quote : m_tables.Rows(board.quotes)) Centre(board, quote, EMove::kNone, nullptr);
}

std::vector<std::string> CBookMarket::Tables() const {
    std::vector<std::string> names;
    for (const SBoard& board : m_boards) names.push_back(board.book);
    return names;
}

// Works in three passes: lay out the wanted levels, go through the rows there are (delete, keep or
// update), then add levels still without a row. Changes are appended with code 1 for a deleted
// row, 2 for a new one and 3 for an updated one.
void CBookMarket::Centre(const SBoard& board, const SFields& quote, EMove move,
                         std::vector<SMarketChange>* changes) {
    const bool moveVolumes = move == EMove::kVolumes;
    const STableInfo& quoteInfo = *m_tables.Info(board.quotes);
    const STableInfo& info = *m_tables.Info(board.book);
    const std::string code = FieldText(quote, quoteInfo.Number({"I_NAME", "I_SECCODE"}));
    if (code.empty()) return;
    const double step = FieldNumber(quote, quoteInfo.Number({"I_MINSTEP"}), 0.01);
    const double last = FieldNumber(quote, quoteInfo.Number({"I_LAST"}), 100);
    const int name = info.Number({"I_NAME", "I_SECCODE"});
    const int price = info.Number({"I_PRICE"});
    const int volume = info.Number({"I_VOLUME"});
    const int side = info.Number({"I_BUYSELL"});
    const int maker = info.Number({"I_MARKETMAKERID"});

    // The window: side and price text to the level's key (0 until the level exists).
    std::map<std::pair<int, std::string>, std::int64_t> wanted;
    // Levels are counted in whole steps, so no rounding error builds up. A last price of 100 with
    // step 0.01 gives centre 10000; depth 2 then wants buys at 99.99 and 99.98 and sells at 100.01
    // and 100.02, and none at 100 itself.
    const long centre = std::lround(last / step);
    for (int k = 1; k <= m_depth; ++k) {
        // Buy prices must stay above zero. With centre 3 and depth 5 only steps 2 and 1 remain on
        // the buy side, against five sells.
        if (centre - k > 0)
            wanted[{0, CMarketWalk::PriceText(static_cast<double>(centre - k) * step, step)}] = 0;
        wanted[{1, CMarketWalk::PriceText(static_cast<double>(centre + k) * step, step)}] = 0;
    }
    std::uniform_int_distribution<int> lots(1, 500);
    const std::map<std::pair<int, long>, long long> resting = Resting(board, code, step);
    const auto restingAt = [&](int levelSide, const std::string& levelPrice) {
        // Rounding is needed because a quotient such as 99.99 / 0.01 may land just below 9999, and
        // cutting it off would miss the orders there. Resting rounds the same way, so the keys
        // meet.
        const auto found = resting.find({levelSide, std::lround(std::atof(levelPrice.c_str()) / step)});
        return found == resting.end() ? 0LL : found->second;
    };
    const std::string time = NowText("%H:%M:%S");
    const std::string date = NowText("%d.%m.%Y");
    for (const SFields& row : m_tables.RowsWhere(board.book, name, code)) {
        // Field 0 holds the row's key as text.
        const std::int64_t key = std::atoll(FieldText(row, 0).c_str());
        const int levelSide = std::atoi(FieldText(row, side).c_str());
        // Prices are matched as text, so a row is kept only if it was written exactly as PriceText
        // writes that level now.
        const auto level = wanted.find({levelSide, FieldText(row, price)});
        const auto shown = m_rested.find({board.book, key});
        const long long before = shown == m_rested.end() ? 0 : shown->second;
        const bool kept = move == EMove::kRestingOnly || level != wanted.end();
        if (!kept) {
            // The record goes with its row; otherwise it would be subtracted from another row that
            // came to use this key.
            if (shown != m_rested.end()) m_rested.erase(shown);
            m_tables.Remove(board.book, key);
            if (changes) changes->push_back({1, board.book, key, {}});
            continue;
        }
        // With kRestingOnly the window stays where the last move left it.
        if (level != wanted.end()) level->second = key;
        const long long rest = restingAt(levelSide, FieldText(row, price));
        // One level in three gets new lots, on average. Without kVolumes the test stops early and
        // draws no random number.
        const bool moved = moveVolumes && std::uniform_int_distribution<int>(0, 2)(m_random) == 0;
        if (!moved && rest == before) continue;
        // Taking out the resting lots shown before leaves the level's own. A volume of 320 with 20
        // resting has 300 of its own, so when 50 rest it becomes 350, and 300 once none do.
        const long long own = moved ? lots(m_random) : std::atoll(FieldText(row, volume).c_str()) - before;
        SFields fields{{name, code}, {volume, std::to_string(own + rest)}};
        if (info.Number({"I_TIME"}) >= 0) fields[info.Number({"I_TIME"})] = time;
        m_tables.Set(board.book, key, fields);
        // Only amounts other than zero are kept, so a missing entry means that nothing rests
        // there.
        if (rest != 0)
            m_rested[{board.book, key}] = rest;
        else if (shown != m_rested.end())
            m_rested.erase(shown);
        if (changes) changes->push_back({3, board.book, key, fields});
    }
    for (const auto& [level, key] : wanted) {
        // Key 0 marks a level that no row matched. Under kRestingOnly none is added, so an order
        // priced where the book has no level stays unseen until a later move brings that level in.
        if (key != 0 || move == EMove::kRestingOnly) continue;
        const long long rest = restingAt(level.first, level.second);
        SFields fields{{name, code},
                       {price, level.second},
                       {volume, std::to_string(lots(m_random) + rest)},
                       {side, std::to_string(level.first)}};
        if (info.Number({"TRADEBOARD"}) >= 0) fields[info.Number({"TRADEBOARD"})] = board.market;
        if (info.Number({"I_TIME"}) >= 0) fields[info.Number({"I_TIME"})] = time;
        if (info.Number({"I_DATE"}) >= 0) fields[info.Number({"I_DATE"})] = date;
        // Every third level of a board that names market makers carries one.
        if (maker >= 0 && std::uniform_int_distribution<int>(0, 2)(m_random) == 0)
            fields[maker] = std::uniform_int_distribution<int>(0, 1)(m_random) ? "MM1" : "MM2";
        const std::int64_t newKey = m_tables.NextKey(board.book);
        m_tables.Set(board.book, newKey, fields);
        if (rest != 0) m_rested[{board.book, newKey}] = rest;
        // A new level is reported as the whole stored row, while an update carries just name,
        // volume and time.
        if (changes) changes->push_back({2, board.book, newKey, m_tables.Row(board.book, newKey)});
    }
}

std::map<std::pair<int, long>, long long> CBookMarket::Resting(const SBoard& board, const std::string& code,
                                                               double step) const {
    std::map<std::pair<int, long>, long long> resting;
    for (const std::string& table : m_tables.TablesOfType(kOrdersType)) {
        const STableInfo& info = *m_tables.Info(table);
        if (info.market != board.market) continue;
        const int name = info.Number({"I_SECCODE", "I_NAME"});
        const int condition = info.Number({"I_ORDER_CONDITION"});
        const int rest = info.Number({"I_REMAINDER_SIZE", "I_PRICESIZE", "I_QUANTITY"});
        const int price = info.Number({"I_PRICE"});
        const int direction = info.Number({"I_DIRECTION"});
        // A table lacking any of these columns is passed over, as its orders could not be placed
        // on a level.
        if (name < 0 || condition < 0 || rest < 0 || price < 0 || direction < 0) continue;
        for (const SFields& order : m_tables.RowsWhere(table, name, code)) {
            const long long lots = std::atoll(FieldText(order, rest).c_str());
            if (!OffersLots(FieldText(order, condition)) || lots <= 0) continue;
            // Any direction other than "3", an empty one included, counts as a sell.
            const int orderSide = FieldText(order, direction) == "3" ? 0 : 1;
            resting[{orderSide, std::lround(FieldNumber(order, price, 0) / step)}] += lots;
        }
    }
    return resting;
}

// Gathers the touched instruments first and appends afterwards, because growing the change list
// while looping over it would invalidate the loop.
void CBookMarket::FollowOrders(const std::function<bool(const std::string&, const std::string&)>& wanted,
                               std::vector<SMarketChange>& changes) {
    std::lock_guard<std::mutex> lock(m_lock);
    // A set, so several changed orders of one instrument lead to a single pass over its book.
    std::set<std::pair<const SBoard*, std::string>> touched;
    for (const SMarketChange& change : changes) {
        const STableInfo* info = m_tables.Info(change.table);
        if (!info || info->type != kOrdersType) continue;
        const std::string code =
            FieldText(m_tables.Row(change.table, change.key), info->Number({"I_SECCODE", "I_NAME"}));
        for (const SBoard& board : m_boards)
            if (board.market == info->market && !code.empty()) touched.insert({&board, code});
    }
    for (const auto& [board, code] : touched) {
        const int quoteName = m_tables.Info(board->quotes)->Number({"I_NAME", "I_SECCODE"});
        const std::vector<SFields> quotes = m_tables.RowsWhere(board->quotes, quoteName, code);
        if (quotes.empty()) continue;
        std::vector<SMarketChange> levels;
        Centre(*board, quotes.front(), EMove::kRestingOnly, &levels);
        // The filter decides only what is reported; the book table has been updated either way.
        if (wanted(board->book, code)) changes.insert(changes.end(), levels.begin(), levels.end());
    }
}

bool CBookMarket::Step(const std::function<bool(const std::string&, const std::string&)>& wanted,
                       std::vector<SMarketChange>& changes) {
    // The callback runs under this lock, which is not recursive, so it must not call Step or
    // FollowOrders on this object.
    std::lock_guard<std::mutex> lock(m_lock);
    struct SCandidate {
        const SBoard* board;
        std::int64_t key;
    };
    std::vector<SCandidate> candidates;
    for (const SBoard& board : m_boards) {
        const int name = m_tables.Info(board.quotes)->Number({"I_NAME", "I_SECCODE"});
        for (const std::int64_t key : m_tables.KeysWhere(board.quotes, [&](const SFields& quote) {
                 return wanted(board.book, FieldText(quote, name));
             }))
            candidates.push_back({&board, key});
    }
    // Needed before the draw below, where size() - 1 of an empty list would wrap round to a huge
    // index.
    if (candidates.empty()) return false;
    const SCandidate& chosen =
        candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(m_random)];
    const SFields quote = m_tables.Row(chosen.board->quotes, chosen.key);
    if (quote.empty()) return false;
    Centre(*chosen.board, quote, EMove::kVolumes, &changes);
    // True means that a book was chosen, even if its levels stayed as they were and no change was
    // added.
    return true;
}

}  // namespace market_sim
