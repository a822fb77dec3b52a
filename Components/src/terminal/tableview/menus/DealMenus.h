#pragma once
// The row menus of the orders monitor and the order queue (kind 8), the deal tables (3) and the
// transfer requests (7 TRANSACTIONS, 24 RUR_TRANSACTIONS).

#include <string>

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/MenuSupport.h"
#include "terminal/tableview/menus/OrderMenus.h"

namespace tablemenus {

enum : UINT {
    kCmdOrderQueue = 40317,
    kCmdCreateReport = 40201,
    kCmdWithdrawReport = 40202,
    kCmdGroupReport = 40203,
    kCmdReportWithoutConfirmation = 40204,
    kCmdDealTickerTape = 40207,
    kCmdCancelFevDeal = 40208,
    kCmdCancelRepoDeal = 40318,
    kCmdAddTransaction = 40501,
    kCmdCopyTransaction = 40502,
    kCmdViewTransaction = 40503,
    kCmdCopyRurTransaction = 40821,
};

struct SDealRowFacts {
    bool row = false;
    std::string market;
    bool groupReports = false;                // the server has REPORT_4
    bool reportsWithoutConfirmation = false;  // COMPLEX_REPORT serves the market
    bool tickerTape = false;
    long type = 0;  // I_TYPE
    long condition = 0;
};

void BuildDealsItems(const SDealRowFacts& facts, HMENU menu);

class CTableViewContextMenuOrdersMonitor : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;

private:
    // The menu of the row's own table: the orders menu for an orders table, else the stop-orders one;
    // null when the catalog does not know the table.
    ITableViewContextMenu* Inner(const SEditRowRequest& row);
    static void OpenOrderQueue(const SEditRowRequest& row);

    CTableViewContextMenuStopTake m_stopTake;
    CTableViewContextMenuOrders m_orders;
};

class CTableViewContextMenuDeals : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

class CTableViewContextMenuTransactions : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

class CTableViewContextMenuTransactionsRur : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

}  // namespace tablemenus
