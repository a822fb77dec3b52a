#include "Books.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>

namespace market_sim {
namespace {

std::string FieldText(const SFields& row, int field) {
    const auto found = row.find(field);
    return found == row.end() ? std::string() : found->second;
}

}  // namespace

CBookMarket::CBookMarket(CServerTables& tables, int depth, std::uint32_t seed)
    : m_tables(tables), m_depth(depth), m_random(seed) {
    if (depth <= 0) return;
    const std::vector<std::string> quotes = tables.TablesOfType(1);
    for (const std::string& book : tables.TablesOfType(3)) {
        const STableInfo* info = tables.Info(book);
        if (!info || info->market.empty()) continue;
        for (const std::string& candidate : quotes)
            if (tables.Info(candidate)->market == info->market) {
                m_boards.push_back({book, candidate, info->market});
                break;
            }
    }
    for (const SBoard& board : m_boards)
        for (const SFields& quote : m_tables.Rows(board.quotes)) Centre(board, quote, false, nullptr);
}

std::vector<std::string> CBookMarket::Tables() const {
    std::vector<std::string> names;
    for (const SBoard& board : m_boards) names.push_back(board.book);
    return names;
}

void CBookMarket::Centre(const SBoard& board, const SFields& quote, bool moveVolumes,
                         std::vector<SMarketChange>* changes) {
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
    const long centre = std::lround(last / step);
    for (int k = 1; k <= m_depth; ++k) {
        if (centre - k > 0)
            wanted[{0, CMarketWalk::PriceText(static_cast<double>(centre - k) * step, step)}] = 0;
        wanted[{1, CMarketWalk::PriceText(static_cast<double>(centre + k) * step, step)}] = 0;
    }
    std::uniform_int_distribution<int> lots(1, 500);
    const std::string time = NowText("%H:%M:%S");
    const std::string date = NowText("%d.%m.%Y");
    for (const SFields& row : m_tables.RowsWhere(board.book, name, code)) {
        const std::int64_t key = std::atoll(FieldText(row, 0).c_str());
        const auto level = wanted.find({std::atoi(FieldText(row, side).c_str()), FieldText(row, price)});
        if (level == wanted.end()) {
            m_tables.Remove(board.book, key);
            if (changes) changes->push_back({1, board.book, key, {}});
            continue;
        }
        level->second = key;
        if (!moveVolumes || std::uniform_int_distribution<int>(0, 2)(m_random) != 0) continue;
        SFields fields{{name, code}, {volume, std::to_string(lots(m_random))}};
        if (info.Number({"I_TIME"}) >= 0) fields[info.Number({"I_TIME"})] = time;
        m_tables.Set(board.book, key, fields);
        if (changes) changes->push_back({3, board.book, key, fields});
    }
    for (const auto& [level, key] : wanted) {
        if (key != 0) continue;
        SFields fields{{name, code},
                       {price, level.second},
                       {volume, std::to_string(lots(m_random))},
                       {side, std::to_string(level.first)}};
        if (info.Number({"TRADEBOARD"}) >= 0) fields[info.Number({"TRADEBOARD"})] = board.market;
        if (info.Number({"I_TIME"}) >= 0) fields[info.Number({"I_TIME"})] = time;
        if (info.Number({"I_DATE"}) >= 0) fields[info.Number({"I_DATE"})] = date;
        // Every third level of a board that names market makers carries one.
        if (maker >= 0 && std::uniform_int_distribution<int>(0, 2)(m_random) == 0)
            fields[maker] = std::uniform_int_distribution<int>(0, 1)(m_random) ? "MM1" : "MM2";
        const std::int64_t newKey = m_tables.NextKey(board.book);
        m_tables.Set(board.book, newKey, fields);
        if (changes) changes->push_back({2, board.book, newKey, m_tables.Row(board.book, newKey)});
    }
}

bool CBookMarket::Step(const std::function<bool(const std::string&, const std::string&)>& wanted,
                       std::vector<SMarketChange>& changes) {
    std::lock_guard<std::mutex> lock(m_lock);
    struct SCandidate {
        const SBoard* board;
        SFields quote;
    };
    std::vector<SCandidate> candidates;
    for (const SBoard& board : m_boards) {
        const int name = m_tables.Info(board.quotes)->Number({"I_NAME", "I_SECCODE"});
        for (SFields& quote : m_tables.Rows(board.quotes))
            if (wanted(board.book, FieldText(quote, name))) candidates.push_back({&board, std::move(quote)});
    }
    if (candidates.empty()) return false;
    const SCandidate& chosen =
        candidates[std::uniform_int_distribution<std::size_t>(0, candidates.size() - 1)(m_random)];
    Centre(*chosen.board, chosen.quote, true, &changes);
    return true;
}

}  // namespace market_sim
