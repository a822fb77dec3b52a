/*
 * Declares the menus for the market, user and limit tables, each a pair of calls: BuildMenu fills
 * the popup, and OnCommand acts on the command picked from it. The command numbers tie the two
 * together. The classes declare no fields, and the two free builders take plain values instead of
 * a server, so their item rules depend only on their arguments.
 */
#pragma once
// The row menus of the market, user and limit tables: securities (kind 2), quotes (9), all trades
// (10), USERS_LIST (11), COMMON_LIMITS (13) and the margin tables (14).

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/MenuSupport.h"

namespace tablemenus {

// A number identifies its item both in OnCommand and in the by-command menu helpers, so no two
// items of one menu may share a number.
enum : UINT {
    kCmdSecurityPortfolio = 40101,
    kCmdSecurityTickerTape = 40103,
    // Stop loss, take profit, alert and chart are commands the view carries out itself; OnCommand
    // here passes over them.
    kCmdStopLoss = 32952,
    kCmdTakeProfit = 32953,
    kCmdAlert = 32984,
    kCmdChart = 33464,
    kCmdQuoteTickerTape = 40603,
    kCmdAssign = 40701,
    kCmdLimitsWithOrders = 40702,
    kCmdSendDemand = 40703,
};

// The quotes' and trades' instrument items; the trades put the ticker tape first.
void BuildInstrumentItems(bool row, bool tickerTape, bool tapeFirst, HMENU menu);
// USERS_LIST: the logged-in user's type decides what the standard items and "Назначить..." allow.
void BuildUsersListItems(bool row, const SUserRecord& user, HMENU menu);

// The only menu here that also overrides PrepareRowAction, which accepts just tables of one server
// category.
class CTableViewContextMenuSecurities : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
    bool PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) override;
};

class CTableViewContextMenuQuotes : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

// Differs from the quotes only in item order. It inherits OnCommand, so both menus must keep using
// the same tape command number.
class CTableViewContextMenuTrades : public CTableViewContextMenuQuotes {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
};

class CTableViewContextMenuUsersList : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

class CTableViewContextMenuCommonLimits : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

// Its command works across two tables: the client comes from the margin row, the row to edit from
// MONEY_DEMAND.
class CTableViewContextMenuMainMargin : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

}  // namespace tablemenus
