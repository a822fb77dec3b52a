#pragma once
// The row menus of the automatic strategies' tables: the operating strategies (S_STRATEGIES, kind 21)
// with the manager's and the investor's commands, the strategy portfolio (kind 22) with its
// synchronisations and the closing of a position, and the strategy trades (kind 27), which adds
// nothing. Every change is sent as a row of S_STRATEGIES; the server answers by publishing the row.
// The tables are the trading server's. GUI thread only.

#include <cstdint>
#include <string>

#include "terminal/tableview/TableViewContextMenu.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

// The user's type with the automatic strategies: 1 investor, 2 manager, 0 not known.
int StrategyUserType();

class CTableViewContextMenuOperatingStrategies : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;

protected:
    void BuildManagerMenu(SEditRowRequest& row, HMENU menu);
    void BuildInvestorMenu(SEditRowRequest& row, HMENU menu);

private:
    void OpenTradeWindow(const SEditRowRequest& row, QvDb2::CTable& table, const QvDb2::CRow& strategy);
    void OpenOperations(const SEditRowRequest& row);
    void ChangeFlags(QvDb2::CTable& table, const QvDb2::CRow& strategy, bool publish);
    void ChangeInvestorSum(QvDb2::CTable& table, const QvDb2::CRow& strategy);
    void StartOrPause(QvDb2::CTable& table, const QvDb2::CRow& strategy);
    void OpenSettings(QvDb2::CTable& table, const QvDb2::CRow& strategy);
    void ChangeManagerSum(QvDb2::CTable& table, const QvDb2::CRow& strategy);
    // "Создать управляющую стратегию": a new S_STRATEGIES row of the current client, active and trading.
    void CreateStrategy();
    // The row changed in the strategy's dialog, or shown read-only.
    void EditStrategy(QvDb2::CTable& table, const QvDb2::CRow& strategy, bool readOnly);
    // A text file of the strategy's deals sent to S_DEALS line by line.
    void LoadDeals(QvDb2::CTable& table, const QvDb2::CRow& strategy);
};

class CTableViewContextMenuSPortfolio : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

class CTableViewContextMenuSTrades : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest&, HMENU) override {}
    LRESULT OnCommand(TableViewOptions&, SEditRowRequest&, UINT, UINT, HWND, bool&, CTableView*) override {
        return 0;
    }
};

// The account balance: a transfer of money, except on BEX.
class CTableViewContextMenuAccountBalance : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

// The dynamic orders: an active one is withdrawn (condition 16).
class CTableViewContextMenuDynamicOrders : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

// Kinds 21, 22, 25, 26 and 27.
void RegisterStrategyTableMenus();
