/*
 * Decides whether a frame command, or a table on a board, can be used, by asking the servers and
 * the catalog through the lookups given at construction. Fill stores one answer per command in
 * m_commands, which IsCommandAvailable reads only for commands of kind zero that have no rule of
 * their own. The two per-board caches fill on the first question and keep a "no" as firmly as a
 * "yes", so ClearCaches has to run once the catalog has changed. Fill adds only commands that are
 * missing, so a full refresh of the map needs Clear first.
 */
#include "terminal/mainframe/ui/CommandTables.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "terminal/protocol/catalog/Catalog.h"

namespace mainframe {
namespace {

// The command is the key in the map; one table may serve several commands, as CLIENTS does.
struct SCommandTable {
    UINT command;
    const char* table;
    bool trading;  // looked up on the trading server
};

// The first row of a command counts: 33615 and 33617 name a second table, which their own rule uses.
constexpr SCommandTable kCommandTables[] = {
    {32787, "CLIENTS", false},
    {32786, "CLIENTS", false},
    {32783, "CLIENTS", false},
    {32785, "CLIENTS", false},
    {229, "CLIENTS", false},
    {218, "CLIENTS", false},
    {231, "ACTIVITY", false},
    {32922, "MAIN_MARGIN", false},
    {33607, "MAIN_MARGIN_TQ", false},
    {32860, "MARGIN_STRUCT", false},
    {33064, "RECOMMENDS", false},
    {32978, "DEL_ORDERS", false},
    {33082, "REPORTS", false},
    {33615, "POSITIONS", false},
    {33615, "POSITIONS_BEX", false},
    {33616, "FIRM_HOLDING_TOTAL", false},
    {33610, "POSITIONS_HOLD_CCP", false},
    {33617, "ACCOUNT_BALANCE", false},
    {33617, "ACCOUNT_BALANCE_BEX", false},
    {33612, "POSITIONS_CCP", false},
    {33045, "QV_CHANGEPORTFOLIO", false},
    {32881, "USERS", false},
    {225, "USERS", false},
    {32793, "TRADERS", false},
    {219, "TRADERS", false},
    {32921, "TRADERS", false},
    {32965, "RUR_TRANSACTIONS", false},
    {33437, "TRANSACTIONS", false},
    {32931, "TRANSACTIONS", false},
    {33244, "REMITTANCEVB", false},
    {32999, "RUR_TRANSACTIONS", false},
    {33248, "EXT_SECURITY_TRANSACTIONS", false},
    {32996, "MONEY_DEMAND", false},
    {32880, "INTEREST_RATE", false},
    {32975, "INTEREST_RATE_LISTS", false},
    {32913, "TARIFFS", false},
    {32872, "TARIFF_PLANS", false},
    {32906, "COMMISSIONS", false},
    {32907, "EXCHANGE_COMMISSIONS_EQ", false},
    {33119, "EXPIRE_TARIFFS", false},
    {33117, "EXPIRE_TARIFF_LISTS", false},
    {32869, "LIQUIDITY", false},
    {33002, "LIQUIDITY_LISTS", false},
    {32866, "PRICE_LIMIT", false},
    {32876, "USERS_LIST", false},
    {32865, "COMMON_PARAMETERS", false},
    {32861, "COMMON_LIMITS", false},
    {33162, "COMMON_LIMITS_LIST", false},
    {33489, "STRUCT_LIMITS_REPO", false},
    {32914, "MARGIN_LIST_CONTENT", false},
    {32915, "MARGIN_LISTS", false},
    {32908, "MARGIN_WHITE_LIST", false},
    {32917, "REJECT_LIST_CONTENT", false},
    {32916, "REJECT_LISTS", false},
    {32910, "REJECT_BLACK_LIST", false},
    {33147, "ACCEPT_PARTNERS", false},
    {33146, "ACCEPT_PARTNERS_LISTS", false},
    {33060, "REJECT_PARTNERS", false},
    {33059, "REJECT_PARTNERS_LISTS", false},
    {33041, "USERS_LIST", false},
    {33073, "MARGIN_VALUES_LISTS", false},
    {33075, "MARGIN_VALUES_CONTENT", false},
    {32939, "BLACKLIST", false},
    {33039, "DEL_ORDER_REASONS", false},
    {33077, "CHANGE_PORTF_REASONS", false},
    {33493, "PROFILE_PARAMETERS", false},
    {33598, "LIMIT_TYPES", false},
    {33601, "DISCOUNT_LISTS", false},
    {33604, "DISCOUNT", false},
    {33606, "RISK_CCP", false},
    {33640, "RISK_RATES", false},
    {33613, "DISCOUNT_PLAN", false},
    {33614, "DISCOUNT_PLAN_LISTS", false},
    {33620, "TRADING_CALENDAR", false},
    {33619, "SECTRANSFERS", false},
    {33651, "RISK_PARAMS_BEX", false},
    {33588, "POSITIONS_CETS", false},
    {33589, "POSITIONS_CETS", false},
    {33593, "POSITIONS_CETS", false},
    {33590, "POSITIONS_CETS", false},
    {33591, "POSITIONS_CETS", false},
    {33595, "POSITIONS_CETS", false},
    {33594, "POSITIONS_HOLD_CETS", false},
    {33596, "ASSETS_CETS", false},
    {33560, "S_STRATEGIES", true},
    {33564, "S_TRADES", true},
    {33566, "S_SIGNALS", true},
    {33671, "S_PORTFOLIO", true},
    {33672, "S_PORTFOLIO_PSFU", true},
};

// IsCommandAvailable tests this list before it reaches the map, so the rows these commands have in
// kCommandTables do not decide their answer. A new command of this group has to be added here to
// get the CETS rule.
constexpr UINT kCetsPositionCommands[] = {33588, 33589, 33590, 33591, 33593, 33595};

}  // namespace

// Without a hasTable lookup the map stays empty, and commands that depend on it then read as
// unavailable.
void CCommandTables::Fill(int tradingServer) {
    if (!m_lookups.hasTable) return;
    for (const SCommandTable& row : kCommandTables) {
        // A command that has an answer is not asked about again, whether the answer came from an
        // earlier row or an earlier Fill. For 33615 the POSITIONS row is stored and the
        // POSITIONS_BEX row is then skipped.
        if (m_commands.count(row.command)) continue;
        // Index 0 is the main server. With a trading server of -1 the rows marked true are passed
        // over without storing false, so a later Fill with a valid index can still add them.
        const int server = row.trading ? tradingServer : 0;
        if (server < 0) continue;
        // A server that cannot answer for one table leaves that command out.
        try {
            // If the lookup throws, nothing has been inserted yet: the command reads as
            // unavailable, and the next Fill tries it again.
            m_commands.emplace(row.command, m_lookups.hasTable(server, row.table));
        } catch (...) {
        }
    }
}

// Leaves m_commands alone; that map has its own Clear.
void CCommandTables::ClearCaches() {
    m_marketTables.clear();
    m_tablesOnBoards.clear();
}

// The checks run from the narrowest case to the widest: no board, then a catalog kind, then the
// rules tied to a market, and last the map. A non-zero kind settles the answer without looking at
// the command number.
bool CCommandTables::IsCommandAvailable(UINT command, const SCommandMarket& market, int kind, bool link) {
    // No board means no market, so even a command whose table is in the map is refused.
    if (market.code.empty()) return false;
    if (kind != 0) {
        // A market reached through the broker is judged by what the main server names for "BROK",
        // not by its own board. This path ignores `link` and stores nothing; the board "BROK"
        // itself goes on to the catalog below.
        if (market.viaBroker && market.code != "BROK")
            return m_lookups.mainMarketTable && !m_lookups.mainMarketTable("BROK", kind).empty();
        // Tables and transactions of one kind are different things: each has its own answer.
        const int key = link ? kind : -kind;
        // Kind 7 is stored under 7 as a table and under -7 as a transaction; since kind is not
        // zero here, the two keys differ.
        auto& answers = m_marketTables[market.code];
        if (const auto found = answers.find(key); found != answers.end()) return found->second;
        const QvMeta::CCatalog* catalog = m_lookups.catalog ? m_lookups.catalog() : nullptr;
        // A missing catalog is not cached as "no", so the question is asked afresh once there is
        // one.
        if (!catalog) return false;
        std::vector<QvMeta::CCatalogObject*> linked;
        catalog->GetLinkedObjects(link ? QvMeta::kTable : QvMeta::kTransaction, kind, market.code.c_str(),
                                  linked);
        // Only the first linked object counts: if its name is empty the answer is false, even when
        // others follow it.
        const bool available = !linked.empty() && !linked.front()->GetName().empty();
        answers.emplace(key, available);
        return available;
    }
    // These commands need both the CETS board and the table on the main server; on another board
    // the lookup is not made at all.
    if (std::find(std::begin(kCetsPositionCommands), std::end(kCetsPositionCommands), command) !=
        std::end(kCetsPositionCommands))
        return market.code == "CETS" && MainHas("POSITIONS_CETS");
    // The rules here query the main server on each call instead of reading the map, because the
    // table can depend on the board: 33615 asks for POSITIONS_BEX on BEX and for POSITIONS
    // elsewhere.
    switch (command) {
        case 33594:
            return market.code == "CETS" && MainHas("POSITIONS_HOLD_CETS");
        case 33615:
            return MainHas(market.code == "BEX" ? "POSITIONS_BEX" : "POSITIONS");
        case 33617:
            return MainHas(market.code == "BEX" ? "ACCOUNT_BALANCE_BEX" : "ACCOUNT_BALANCE");
        default: {
            // A command that was never stored gives the same false as one whose table is absent.
            const auto found = m_commands.find(command);
            return found != m_commands.end() && found->second;
        }
    }
}

// Answers are cached by table first and board second, the reverse of m_marketTables.
bool CCommandTables::IsTableOnBoard(const SCommandMarket& market, const std::string& table) {
    if (market.code.empty()) return false;
    auto& boards = m_tablesOnBoards[table];
    if (const auto found = boards.find(market.code); found != boards.end()) return found->second;
    const QvMeta::CCatalog* catalog = m_lookups.catalog ? m_lookups.catalog() : nullptr;
    // As with the kinds, nothing is cached while there is no catalog.
    if (!catalog) return false;
    const QvMeta::CCatalogObject* object = catalog->FindObject(table, QvMeta::kTable);
    // A table the catalog does not know gives false too, and that answer is cached like the
    // others.
    const bool onBoard = object && object->GetParents().Contains(market.code);
    boards.emplace(market.code, onBoard);
    return onBoard;
}

// Nothing is cached here, so the answer follows whichever catalog is current at the call.
bool CCommandTables::IsTableInCatalog(const std::string& table) const {
    const QvMeta::CCatalog* catalog = m_lookups.catalog ? m_lookups.catalog() : nullptr;
    return catalog && catalog->FindObject(table, QvMeta::kTable);
}

}  // namespace mainframe
