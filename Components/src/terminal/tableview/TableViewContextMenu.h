#pragma once
// The table kind's own part of a view's context menu (commands 40000-40999) and the fixed row orders
// a view can take, both made once by the view from its options' menu and sorter kinds. One set of
// operations; the older names are aliases of the same slots.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/tables/RowEditRequest.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tables/values/VarType.h"

class TableViewOptions;
class CTableView;
struct HMENU__;
using HMENU = HMENU__*;

class ITableViewContextMenu {
public:
    virtual ~ITableViewContextMenu() = default;

    // Adds the kind's items to the view's popup menu (the view's row context has a table name).
    virtual void BuildMenu(SEditRowRequest& row, HMENU menu) = 0;
    // The "Закрытие позиций" submenu of the portfolio views.
    virtual void BuildSubmenu(SEditRowRequest& row, HMENU submenu) { (void)row, (void)submenu; }
    // A command 40000-40999; handled may be cleared so that the view's own handling goes on. May throw
    // the program's exceptions; the view logs them.
    virtual LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                              HWND list, bool& handled, CTableView* view) = 0;
    // Before the row editor opens for the row; false cancels.
    virtual bool PrepareRowAction(TableViewOptions& options, SEditRowRequest& row) {
        (void)options, (void)row;
        return true;
    }
    // The command bound to a typed character: '-' adds, '.' deletes.
    virtual UINT GetKeyCommand(char character) {
        return character == '-' ? 32776u : character == '.' ? 32775u : 0u;
    }

    // The older names of the same operations.
    void AddItems(SEditRowRequest& row, HMENU menu) { BuildMenu(row, menu); }
    void AddClosePositionsItems(SEditRowRequest& row, HMENU submenu) { BuildSubmenu(row, submenu); }
    LRESULT ExecuteCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                           HWND list, bool& handled, CTableView* view) {
        return OnCommand(options, row, notifyCode, command, list, handled, view);
    }
    bool BeforeInsertAs(TableViewOptions& options, SEditRowRequest& row) {
        return PrepareRowAction(options, row);
    }
};

// Menu kinds of the view options. A kind makes its menu once a maker is registered for it; every
// other kind makes none.
enum ETableMenuKind {
    kMenuNone = 0,
    kMenuPortfolio = 1,
    kMenuSecurities = 2,
    kMenuDeals = 3,
    kMenuOrders = 4,
    kMenuStopTake = 5,
    kMenuInOrders = 6,
    kMenuTransactions = 7,
    kMenuOrdersMonitor = 8,
    kMenuQuotes = 9,
    kMenuTrades = 10,
    kMenuUsersList = 11,
    kMenuCommonLimits = 13,
    kMenuMainMargin = 14,
    kMenuCalculationDidedez = 15,
    kMenuCalculationOptions = 16,
    kMenuCalculationQuotes = 17,
    kMenuCalculationFutures = 18,
    kMenuCalculationPortfolio = 19,
    kMenuOperatingStrategies = 21,
    kMenuStrategyPortfolio = 22,
    kMenuExtOrders = 23,
    kMenuTransactionsRur = 24,
    kMenuAccountBalance = 25,
    kMenuDynamicOrders = 26,
    kMenuStrategyTrades = 27,
};

std::unique_ptr<ITableViewContextMenu> CreateTableViewContextMenu(int kind);
// The program's menus, by kind; a second maker of a kind replaces the first. GUI thread only.
using TableViewContextMenuMaker = std::function<std::unique_ptr<ITableViewContextMenu>()>;
void RegisterTableViewContextMenu(int kind, TableViewContextMenuMaker maker);

// Sorter kinds of the view options.
enum ECustomSortKind {
    kSortNone = 0,
    kSortMonitorOrderBook = 1,
    kSortTransactions = 2,
    kSortCalculationOptions = 3,
    kSortCalculationPortfolio = 4,
    kSortCalculationModule = 5,
    kSortRowsOrder = 6,
};

// Each predicate reads the two rows by key from the representation's table (of the entry's table
// index) and compares fields; nothing is copied per comparison. A row that cannot be read sorts
// after every row that can; two such rows are equivalent.
class CCustomSortLessMonitorOrderBook : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessMonitorOrderBook() : CCustomSortLess(kSortMonitorOrderBook) {}
    // Direction, then price.
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
};

class CCustomSortLessTransactions : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessTransactions() : CCustomSortLess(kSortTransactions) {}
    // The state, then the newest (largest key) first.
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
};

// The user's saved row order: listed rows first in their order, the others after them by key.
class CCustomSortLessRowsOrder : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessRowsOrder() : CCustomSortLess(kSortRowsOrder) {}
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
    // Rows outside the order follow it by key.
    bool IsTotal() const override { return true; }
    void SetRowsOrder(const std::map<std::int64_t, int>& order) {
        m_order = order;
        m_positions = std::unordered_map<std::int64_t, int>(order.begin(), order.end());
    }
    const std::map<std::int64_t, int>& GetRowsOrder() const { return m_order; }

private:
    std::map<std::int64_t, int> m_order;
    // The same positions by hash: a sort asks for them at every comparison.
    std::unordered_map<std::int64_t, int> m_positions;
};

// The option desk's series: by expiry date, then settlement type, then strike, so that each series'
// header (strike 0) heads its options.
class CCustomSortLessCalculationOptions : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessCalculationOptions() : CCustomSortLess(kSortCalculationOptions) {}
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
};

// The calculator portfolio's positions: by position name, each position's row before its members.
class CCustomSortLessCalculationPortfolio : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessCalculationPortfolio() : CCustomSortLess(kSortCalculationPortfolio) {}
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
};

// The modulator's positions, ordered as the portfolio's.
class CCustomSortLessCalculationModule : public QvDb2::CCustomSortLess {
public:
    CCustomSortLessCalculationModule() : CCustomSortLess(kSortCalculationModule) {}
    bool operator()(const QvDb2::SRepresentationEntry& a,
                    const QvDb2::SRepresentationEntry& b) const override;
};

std::unique_ptr<QvDb2::CCustomSortLess> CreateCustomSortLess(int kind);
