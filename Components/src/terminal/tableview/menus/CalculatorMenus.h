#pragma once
// The option desk's row menus: the modulator's (kind 15) with its positions, their orders, graphs and
// the dynamic orders; the options' and futures' (kinds 16, 18) and the calculator portfolio's (19),
// which put the clicked instrument into a modelled position and close the portfolio's positions; and
// the quotes' (17), which chooses the quotes shown. What needs the desk's dialogs (a new position, a
// deletion, an instrument added, the quotes chooser) is left to the view: those commands come back
// unhandled.

#include <functional>
#include <string>
#include <vector>

#include "terminal/tableview/OptionDesk.h"
#include "terminal/tableview/TableViewContextMenu.h"

namespace tablemenus {

class CTableViewContextCalculationDidedez : public ITableViewContextMenu {
public:
    struct SOpeners {
        // The 2-D graph of the positions (none: the chart's own choice).
        std::function<void(const std::vector<std::string>& positions)> graph;
        // The 3-D graph of a position, offered while the surface library can draw one.
        std::function<void(const std::string& position)> graph3D;
        std::function<bool()> canGraph3D;
        // Stores the named position's point file; false, told, when it could not be written.
        std::function<bool(const std::string& position)> save;
    };
    explicit CTableViewContextCalculationDidedez(SOpeners openers) : m_openers(std::move(openers)) {}

    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;

    // The orders of the clicked position, one per instrument, at the members' prices or at the market.
    // Every instrument's board must hold an account of the client, or nothing goes; the basket is asked
    // once while the "order" warning is on; what went and what did not is told.
    static void SendPositionOrders(const SEditRowRequest& row, bool atMarket, HWND owner);

private:
    SOpeners m_openers;
};

// "Добавить в моделятор": the positions, then "В новую позицию...".
void AppendPositionSubmenu(const SEditRowRequest& row, HMENU menu);

class CTableViewContextCalculationOptions : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

// The futures board's menu is the options' own.
class CTableViewContextCalculationFutures : public CTableViewContextCalculationOptions {};

class CTableViewContextCalculationPortfolio : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

class CTableViewContextCalculationQuotes : public ITableViewContextMenu {
public:
    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;
};

}  // namespace tablemenus
