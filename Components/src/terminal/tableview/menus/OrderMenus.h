#pragma once
// The row menus of the order tables: the markets' orders (kind 4), the outside connector's orders
// (23), the stop-loss and take-profit tables (5) and the incoming orders (6). Which items a row gets
// is decided from what is read of the row into a record, so that the rules hold apart from any
// server; the commands open the editors and send the request rows through the order gate.

#include <string>

#include "terminal/tableview/TableViewContextMenu.h"
#include "terminal/tableview/menus/MenuSupport.h"

namespace tablemenus {

// Commands of the order menus.
enum : UINT {
    kCmdAdd = 32776,
    kCmdCopy = 32773,
    kCmdEdit = 32774,
    kCmdDelete = 32775,
    kCmdView = 33037,
    kCmdOrderBook = 33465,
    kCmdCancelOrder = 40301,
    kCmdCancelByCondition = 40302,
    kCmdBlock = 40303,
    kCmdExecute = 40304,
    kCmdReject = 40305,
    kCmdConfirmCancel = 40306,
    kCmdSendToSystem = 40307,
    kCmdToUpperLevel = 40308,
    kCmdEditOrder = 40309,
    kCmdTwoWayQuotes = 40310,
    kCmdTickerTape = 40311,
    kCmdMarketMakerOrder = 40312,
    kCmdSendToSystemToo = 40313,
    kCmdForwardAccepted = 40314,
    kCmdCancelAllActive = 40315,
    kCmdMoveOrder = 40316,
    kCmdAddAlert = 40401,
    kCmdEditStop = 40402,
    kCmdCancelStop = 40403,
    kCmdCancelLinked = 40404,
    kCmdViewStop = 40405,
    kCmdExecuteStop = 40406,
};

// What the orders menu reads of its row and of the logged-in user.
struct SOrderRowFacts {
    bool row = false;      // the table exists and a row is selected
    bool readable = true;  // the row could be read; otherwise only the book and tape items come
    int serverIndex = 0;
    std::string market;
    bool tableHasRows = false;
    bool activeOrder = false;  // a disk table, or an order of the table with condition 13
    long condition = 0;
    bool orderRef = false;  // I_ORDERREF is not empty
    long system = 24;       // I_SYSTEM: 25 a client order waiting in the broker's system
    long long client = -1;  // the order's client
    SUserRecord user;
    bool tickerTape = false;
};

void BuildOrdersItems(const SOrderRowFacts& facts, HMENU menu);

// The stop-loss and take-profit menu's record.
struct SStopRowFacts {
    std::string table;
    bool row = false;
    std::string market;
    long condition = 0;
    bool orderRef = false;
};

void BuildStopTakeItems(const SStopRowFacts& facts, HMENU menu);

// The outside connector's orders.
struct SExtOrderRowFacts {
    bool row = false;
    bool readable = true;
    long condition = 0;
    bool tickerTape = false;
};

void BuildExtOrdersItems(const SExtOrderRowFacts& facts, HMENU menu);

// The display name of an orders table ("ORDERS_PSFU": "FORTS Фьючерсы"); empty for any other.
std::string GetMarketCaption(const std::string& table);

// The kind an editor of a stop row opens in: 6 an alert (no quantity, a plain stop kind), 7 a linked
// order, else the request's.
int StopEditKind(bool quantityEmpty, long stopKind, bool orderRef, int kind);

class CTableViewContextMenuOrders : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
    bool PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) override;
    UINT GetKeyCommand(char character) override;

    // Reads what BuildMenu decides by.
    static SOrderRowFacts ReadFacts(const SEditRowRequest& row);
    // A QVORDER row with the order's new condition, through the gate; told.
    static bool SetOrderCondition(const SEditRowRequest& row, long condition, HWND owner);
    // The accepted orders of the table go on to the exchange, one transaction row each; told.
    static int ForwardAcceptedOrders(const SEditRowRequest& row, HWND owner);
    static void SetEditKindByQuote(SEditRowRequest& request, const QvDb2::CTable& table,
                                   const QvDb2::CRow& read);

private:
    static void CancelByCondition(const SEditRowRequest& row);
    static void CancelAllActive(const SEditRowRequest& row, HWND owner);
};

class CTableViewContextMenuExtOrders : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
    bool PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) override;
    UINT GetKeyCommand(char character) override;
};

class CTableViewContextMenuStopTake : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
    bool PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) override;
    UINT GetKeyCommand(char character) override;
};

class CTableViewContextMenuInOrders : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

}  // namespace tablemenus
