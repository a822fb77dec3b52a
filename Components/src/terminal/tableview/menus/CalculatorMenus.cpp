#include "terminal/tableview/menus/CalculatorMenus.h"

#include "terminal/tables/Table.h"
#include "terminal/tableview/menus/MenuSupport.h"

namespace tablemenus {
namespace calculator_menus {

constexpr char kGraphText[] = "Построение графиков";
constexpr char kGraph3DText[] = "Построение 3D графиков";
constexpr char kDynamicOrdersText[] = "Динамические заявки";
constexpr long kPositionRow = 0;

}  // namespace calculator_menus

using namespace calculator_menus;

void CTableViewContextCalculationDidedez::BuildMenu(SEditRowRequest& row, HMENU menu) {
    if (m_openers.graph) Append(menu, kCmdModulatorGraph, kGraphText);
    if (row.m_nRowKey != SEditRowRequest::kNoRow && m_openers.graph3D && m_openers.canGraph3D &&
        m_openers.canGraph3D())
        Append(menu, kCmdModulatorGraph3D, kGraph3DText);
    if (m_openers.dynamicOrders) Append(menu, kCmdDynamicOrders, kDynamicOrdersText);
}

LRESULT CTableViewContextCalculationDidedez::OnCommand(TableViewOptions&, SEditRowRequest& row, UINT,
                                                       UINT command, HWND, bool& handled, CTableView*) {
    if (command == kCmdDynamicOrders && m_openers.dynamicOrders) {
        m_openers.dynamicOrders();
        return 0;
    }
    if (command != kCmdModulatorGraph && command != kCmdModulatorGraph3D) {
        handled = false;
        return 0;
    }
    QvDb2::CTable* table = nullptr;
    QvDb2::CRow clicked;
    const bool read = ReadSelectedRow(row, table, clicked);
    const std::string position =
        read ? FieldText(*table, clicked, "I_POSITION_NAME_CALCOPTION") : std::string();
    if (command == kCmdModulatorGraph3D) {
        if (m_openers.graph3D) m_openers.graph3D(position);
        return 0;
    }
    // The curves need an expiry: a row without one has nothing to draw.
    if (!read || FieldText(*table, clicked, "I_PDATE_CALCOPTION").empty() || !m_openers.graph) return 0;
    std::vector<std::string> positions;
    if (FieldNumber(*table, clicked, "I_COLUMN_TYPE_CALCOPTION", -1) == kPositionRow)
        positions.push_back(position);
    m_openers.graph(positions);
    return 0;
}

}  // namespace tablemenus
