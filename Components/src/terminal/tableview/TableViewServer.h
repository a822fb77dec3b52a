#pragma once
// What a table view asks of the server controller whose tables it shows: its data source, the
// catalog entry of a table, its parameters, releasing a table the view alone loaded, and the event
// log for the errors of the view's handlers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/tableview/Totals.h"
#include "terminal/tableview/TableViewExcelExport.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/values/VarType.h"

namespace QvMeta {
class CCatalog;
}

namespace QvDb2 {
class CDataSource;
class CRow;
class CTable;
class CTableFilter;
class IColumn;
}  // namespace QvDb2

struct STableCatalogInfo {
    int type = 0;              // the catalog "type"; 0 when the table is not in the catalog
    bool diskCapable = false;  // the catalog marks it as a disk table
    std::string displayName;   // in the catalog's language; the table's name when it gives none
};

// The colours a formula left its cell of one row in when it last computed it.
struct SFormulaCellHighlight {
    COLORREF text = 0;
    COLORREF background = 0;
    bool wholeRow = false;  // the formula colours the whole row
};

// The table's place in the data-on-demand choice: a quotes or all-trades table of the main server
// whose block is chosen without tickers (or not chosen at all) asks the user for its tickers.
struct SOnDemandTickers {
    int mainCatalogType = 0;  // in the main server's catalog; 0 when it is not there
    bool choiceOn = false;    // the application sends instruments on demand
    bool hasEntry = false;    // the choice has a block for the table's board
    bool marked = false;      // that block is chosen
    bool hasTickers = false;  // and lists tickers
};

// Remaining ruble volumes of active orders.
struct SOrderTotals {
    double buy = 0;
    double sell = 0;
};

class ITableViewServer {
public:
    virtual QvDb2::CDataSource& GetDataSource() = 0;
    // The server's catalog; null without one.
    virtual const QvMeta::CCatalog* GetCatalog() { return nullptr; }
    // False when the catalog has no such table (a trailing "*" of a family is dropped first).
    virtual bool FindCatalogTable(const std::string& name, STableCatalogInfo& info) = 0;
    virtual bool GetServerParameter(const std::string& name, std::string& value) = 0;
    // Closes the table in the table engine, forgets it in this controller and drops it from its data
    // source (a table of catalog type 41, which only its view loaded).
    virtual void ReleaseTable(const std::string& name) = 0;
    // Written to the event log, not shown.
    virtual void LogError(const std::string& caption, const std::string& text) = 0;
    // The value of a dictionary (1-based) in place of a stored value, or back with `back`; false
    // leaves the value as it was.
    virtual bool TranslateValue(unsigned dictionary, CVarType& value, bool back) {
        (void)dictionary, (void)value, (void)back;
        return false;
    }

    // The highlight of the formula of that caption for the row, from the formula store; false when the
    // cell is not highlighted (or was never computed).
    virtual bool GetFormulaHighlight(const std::string& formula, std::int64_t rowKey,
                                     SFormulaCellHighlight& highlight) {
        (void)formula, (void)rowKey, (void)highlight;
        return false;
    }

    // The live formulas of the table in the application's formula store, appended; the store keeps
    // them (the view's representation takes copies). Throws when the store cannot give them.
    virtual void FindFormulaColumns(const std::string& table, std::vector<QvDb2::IColumn*>& columns) {
        (void)table, (void)columns;
    }
    // The main server knows the record of its current client (the margin totals need one).
    virtual bool IsCurrentClientKnown() { return false; }
    // A strip of the server's own making for that kind and market, a child of `parent` whose window is
    // not made yet; null leaves it to the view's standard strips.
    virtual std::unique_ptr<ITotals> CreateTotals(int kind, const std::string& market, HWND parent) {
        (void)kind, (void)market, (void)parent;
        return nullptr;
    }
    // What the main server's data-on-demand manager and the application's ticker choice say of the
    // table; false when there is nothing to ask (no such manager, or the table is no on-demand one).
    virtual bool GetOnDemandTickers(const std::string& table, SOnDemandTickers& state) {
        (void)table, (void)state;
        return false;
    }
    // The live spreadsheet export of a new view; none without the export.
    virtual std::unique_ptr<ITableViewExcelExport> CreateExcelExport() { return nullptr; }
    // Written to the event log and shown to the user.
    virtual void ShowWarning(const std::string& caption, const std::string& text) { LogError(caption, text); }
    // Written to the event log as an error and shown to the user.
    virtual void ShowError(const std::string& caption, const std::string& text) { LogError(caption, text); }
    // Whether the main server has finished its initial load, is connected and is not handing a batch of
    // rows to its consumers: only then are the totals under a view worth recomputing on a row event.
    virtual bool IsMainServerSteady() { return true; }
    // Drops the queued continuous sound of that event kind and name (empty for the kinds named by
    // none), which a click in the table's view acknowledges.
    virtual void StopContinuousSound(int eventKind, const std::string& name) { (void)eventKind, (void)name; }

    // ---- what the drawers, the frame messages and the column filters read of the server ----
    // The values of those fields of the instrument's quote on the board, in order; false without one.
    virtual bool GetQuoteFields(const std::string& market, const std::string& code,
                                const std::vector<std::string>& acronyms, std::vector<CVarType>& values) {
        (void)market, (void)code, (void)acronyms, (void)values;
        return false;
    }
    // A field of the account model's instrument record; false when the model has no such instrument.
    virtual bool GetInstrumentField(const std::string& market, const std::string& code, const char* acronym,
                                    CVarType& value) {
        (void)market, (void)code, (void)acronym, (void)value;
        return false;
    }
    // The board's table of that catalog type; empty when there is none.
    virtual std::string GetMarketTableName(const std::string& market, int catalogType) {
        (void)market, (void)catalogType;
        return {};
    }
    // The trading-connector user type of a client (1 a strategy's client); 0 when unknown.
    virtual int GetConnectorUserType(std::int64_t client) {
        (void)client;
        return 0;
    }
    // The data source of the trading server's controller (its strategies); null when there is none.
    virtual QvDb2::CDataSource* GetTradingDataSource() { return nullptr; }
    // Restricts the filter to the current client; false (the filter untouched) when the table does not
    // follow the client or there is none.
    virtual bool ApplyClientFilter(const std::string& table, QvDb2::CTableFilter& filter) {
        (void)table, (void)filter;
        return false;
    }
    // The server's table category bits of the table (bit 8: its rows may be deleted).
    virtual long GetTableCategory(const std::string& table) {
        (void)table;
        return 0;
    }
    // The instrument names of the model's current market, and every client id of the model.
    virtual void GetCurrentMarketInstrumentNames(std::vector<std::string>& names) { (void)names; }
    virtual void GetClientIds(std::vector<std::string>& ids) { (void)ids; }
    // The value through the server's dictionary of that name ("clients_list", "markets"); false leaves it.
    virtual bool TranslateByName(const std::string& dictionary, CVarType& value) {
        (void)dictionary, (void)value;
        return false;
    }
    // The index of the server's dictionary of that name, as a column's dictionary holds it; 0 for none.
    virtual int FindDictionary(const std::string& name) {
        (void)name;
        return 0;
    }
    // Lets the server recompute the portfolio rows of those keys for the market (a ruble portfolio, or
    // the FEV rows with their totals).
    virtual void RecalcPortfolioRows(const std::string& table, const std::string& market,
                                     const std::vector<std::int64_t>& keys) {
        (void)table, (void)market, (void)keys;
    }

    // Why the cell of the instrument `code` in the table's column `acronym` holds no value, for the
    // cell's tip; empty when there is nothing to say.
    virtual std::string GetCellHint(const std::string& table, const std::string& code,
                                    const std::string& acronym) {
        (void)table, (void)code, (void)acronym;
        return {};
    }

    // ---- what the row menu and the row commands ask ----
    // The application's row editor for the request; false when none opened.
    virtual bool ShowRowEditor(const SEditRowRequest& request) {
        (void)request;
        return false;
    }
    // The main server model's current market code ("ALLM" for every market).
    virtual std::string GetCurrentMarket() { return {}; }
    // The user works with chosen markets only and that market is not among them.
    virtual bool IsMarketNotChosen(const std::string& market) {
        (void)market;
        return false;
    }
    // The warning about a market outside the chosen list.
    virtual void WarnMarketNotChosen() {}
    // The main server's connection is up.
    virtual bool IsMainServerConnected() { return false; }
    // The demo session's "QV_TESSAMAR" of the main server is "1" and no own-server connector trades.
    virtual bool IsTradingBlocked() { return false; }
    // The current server is connected and has the trust-manager bridge: rows offer group operations.
    virtual bool OffersTrustOperations() { return false; }
    // This server's instrument map of the market has instruments.
    virtual bool HasInstruments(const std::string& market) {
        (void)market;
        return false;
    }
    // A server sent RISK_CONTROL_PARAM = "1".
    virtual bool IsRiskControlOn() { return false; }
    // This server's version number (0 unknown).
    virtual long GetServerVersion() { return 0; }
    // The main window's workspaces by id, and the current one's id.
    virtual int GetWorkspaces(std::map<int, std::string>& workspaces) {
        workspaces.clear();
        return 0;
    }
    // Requests the table from the server again.
    virtual void RefreshTable(const std::string& table) { (void)table; }
    // The markets (boards) of the table that hold the instrument; the first one found, empty when none.
    virtual std::string FindInstrumentMarket(const std::string& table, const std::string& instrument) {
        (void)table, (void)instrument;
        return {};
    }
    // Whether the table is in the main server's data source.
    virtual bool IsInMainDataSource(const std::string& table) {
        (void)table;
        return true;
    }
    // The market (board) of a table's row as the server knows it: its TRADEBOARD, else the market of
    // the table that holds its instrument; empty when none.
    virtual std::string GetRowMarket(const QvDb2::CTable& table, const QvDb2::CRow& row);
    // The main server's current client id (-1 none).
    virtual std::int64_t GetCurrentClientId() { return -1; }
    // The extended order book of the instrument (its code) on the board, of that server.
    virtual void OpenOrderBook(int serverIndex, const std::string& board, const std::string& code) {
        (void)serverIndex, (void)board, (void)code;
    }
    // A chart of the instrument on the board with its default configuration.
    virtual void OpenChart(int serverIndex, const std::string& board, const std::string& code) {
        (void)serverIndex, (void)board, (void)code;
    }

    // ---- what the totals strips read of the main server ----
    // The main server model's running sums of the remaining ruble volume of active orders of the
    // orders table: over the table (false when the model has none for it) and per client.
    virtual bool GetOrderTotals(const std::string& table, SOrderTotals& totals) {
        (void)table, (void)totals;
        return false;
    }
    virtual void GetClientOrderTotals(const std::string& table,
                                      std::map<std::int64_t, SOrderTotals>& totals) {
        (void)table, (void)totals;
    }
    // The client's broker code in the main server's model; -1 ends a chain.
    virtual std::int64_t GetClientBrokerCode(std::int64_t client) {
        (void)client;
        return -1;
    }
    // The second flag of the client's limit types on the board (an empty board is TQBR) in the main
    // server's model: its positions are valued with REPO.
    virtual bool HasRepoLimits(std::int64_t client, const std::string& board) {
        (void)client, (void)board;
        return false;
    }
    // The first catalog market among the table's parents; empty when none.
    virtual std::string GetTableMarketCode(const std::string& table) {
        (void)table;
        return {};
    }
    // The main server's data source; null without one.
    virtual QvDb2::CDataSource* GetMainDataSource() { return nullptr; }
    // Recomputes the FEV portfolio rows of those keys and gives their four totals: the financial
    // result, the variation margin, the open position and its limit; false when the server cannot.
    virtual bool RecalcFevPortfolio(const std::string& table, const std::vector<std::int64_t>& keys,
                                    double totals[4]) {
        (void)table, (void)keys, (void)totals;
        return false;
    }

protected:
    ~ITableViewServer() = default;
};
