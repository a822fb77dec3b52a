#pragma once
// The row menu of the portfolio tables (kind 1): the instrument's book and chart, the portfolio of
// the instrument, the revaluation of the view's rows, and the closing of positions: one through the
// order ticket, the client's long or short ones as one order each, or all through the server.

#include <string>
#include <vector>

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/MenuSupport.h"

namespace tablemenus {

enum : UINT {
    kCmdPortfolioOrderBook = 33465,
    kCmdPortfolioOrderBookT0 = 33466,
    kCmdPortfolioChart = 33464,
    kCmdInstrumentPortfolio = 40000,
    kCmdRevalue = 40001,
    kCmdClosePosition = 40002,
    kCmdCloseAll = 40003,
    kCmdCloseShort = 40004,
    kCmdCloseLong = 40005,
};

struct SPortfolioRowFacts {
    bool row = false;
    bool moneyRow = false;  // the instrument is "Рубли"
    std::string table;
    std::string market;
    int serverIndex = 0;
};

void BuildPortfolioItems(const SPortfolioRowFacts& facts, HMENU menu);

// What the close-position submenu decides by.
struct SCloseRowFacts {
    bool table = false;     // the view's table exists
    bool readable = false;  // the row was read
    std::string name;       // the table's
    long instrumentType = 0;
    bool hasTotal = false;
    double total = 0;
    bool hasPosition = false;  // I_CURRENT_PORTFOLIO, I_CURRENT or I_PLANNED
    double position = 0;
};

void BuildClosePositionItems(const SCloseRowFacts& facts, HMENU submenu);

// The order that closes a position of that size (a negative one is short) on the market, in lots on
// a board that counts in lots; false when nothing is left to close.
bool ClosingQuantity(double position, long orderLot, long lotSize, long long& quantity);

// Opens the order ticket prefilled to close `size` (negative: short) of the row's instrument, looked
// up within the portfolio table `portfolio`. False when there is no server.
bool OpenClosingTicket(const SEditRowRequest& row, const QvDb2::CTable& table, const QvDb2::CRow& read,
                       const std::string& portfolio, double size);
// Asks, then sends the server's request to close every position of the client on the board; true
// when it went.
bool SendCloseAllRequest(const SEditRowRequest& row, const std::string& client, const std::string& board,
                         HWND owner);

class CTableViewContextMenuPortfolio : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    void BuildSubmenu(SEditRowRequest& row, HMENU submenu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;

private:
    static void OpenInstrumentPortfolio(const SEditRowRequest& row);
    static void Revalue(const SEditRowRequest& row, HWND list);
    static void ClosePosition(const SEditRowRequest& row);
    static void CloseAll(const SEditRowRequest& row, HWND owner);
    static void CloseSide(const SEditRowRequest& row, bool longs, HWND owner);
};

}  // namespace tablemenus
