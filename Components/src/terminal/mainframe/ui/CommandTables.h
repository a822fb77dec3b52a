#pragma once
// Which of the frame's commands the server offers: a command that opens (or edits) a server table is
// available only while the table exists. The map of commands to tables is filled after the initial
// load; the per-board answers are cached until the next end of a load.

#include <functional>
#include <map>
#include <string>

#include "platform/kernel/Types.h"

namespace QvMeta {
class CCatalog;
}

namespace mainframe {

// The market a command is asked for: its board and whether it is reached through the broker board
// "BROK"; no board: no market.
struct SCommandMarket {
    std::string code;
    bool viaBroker = false;
};

// What the availability reads of the servers.
struct SCommandTableLookups {
    // Whether the table is in the data source of that server.
    std::function<bool(int serverIndex, const char* table)> hasTable;
    // The table of that catalog kind which the main server names for the board; empty when none.
    std::function<std::string(const std::string& board, int kind)> mainMarketTable;
    // The current server's catalog; null without one.
    std::function<const QvMeta::CCatalog*()> catalog;
};

class CCommandTables {
public:
    explicit CCommandTables(SCommandTableLookups lookups) : m_lookups(std::move(lookups)) {}

    // The map from the list of commands and their tables; `tradingServer` the index of the trading
    // server (the strategy tables' commands are looked up there), -1 when there is none.
    void Fill(int tradingServer);
    void Clear() { m_commands.clear(); }
    bool IsEmpty() const { return m_commands.empty(); }
    // The per-board answers are asked again.
    void ClearCaches();

    // `kind` non-zero: whether the board has a table (`link`) or transaction of that catalog kind;
    // zero: the command's own rule or its entry in the map.
    bool IsCommandAvailable(UINT command, const SCommandMarket& market, int kind, bool link);
    bool IsTableOnBoard(const SCommandMarket& market, const std::string& table);
    // Whether the current server's catalog has the table, on whatever board.
    bool IsTableInCatalog(const std::string& table) const;

private:
    bool MainHas(const char* table) const { return m_lookups.hasTable && m_lookups.hasTable(0, table); }

    SCommandTableLookups m_lookups;
    std::map<UINT, bool> m_commands;
    std::map<std::string, std::map<int, bool>> m_marketTables;
    std::map<std::string, std::map<std::string, bool>> m_tablesOnBoards;
};

}  // namespace mainframe
