#pragma once
// The option desk modulator's row menu (menu kind 15), as far as the desk's graph windows go: the 2-D
// option graph of the clicked position and, where the surface library is there, its 3-D graph.

#include <functional>
#include <string>
#include <vector>

#include "terminal/tableview/TableViewContextMenu.h"

namespace tablemenus {

constexpr UINT kCmdModulatorGraph = 40006;
constexpr UINT kCmdDynamicOrders = 40008;
constexpr UINT kCmdModulatorGraph3D = 40007;

class CTableViewContextCalculationDidedez : public ITableViewContextMenu {
public:
    struct SOpeners {
        // The 2-D graph of the positions (none: the chart's own choice).
        std::function<void(const std::vector<std::string>& positions)> graph;
        // The 3-D graph of a position, offered while the surface library can draw one.
        std::function<void(const std::string& position)> graph3D;
        std::function<bool()> canGraph3D;
        // The view of the dynamic orders.
        std::function<void()> dynamicOrders;
    };
    explicit CTableViewContextCalculationDidedez(SOpeners openers) : m_openers(std::move(openers)) {}

    void BuildMenu(SEditRowRequest& row, HMENU menu) override;
    LRESULT OnCommand(TableViewOptions& options, SEditRowRequest& row, UINT notifyCode, UINT command,
                      HWND list, bool& handled, CTableView* view) override;

private:
    SOpeners m_openers;
};

}  // namespace tablemenus
