#include "terminal/tableview/DdeCSVManager.h"

#include <algorithm>
#include <cstdio>

#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"

CDdeCSVManager* CDdeCSVManager::s_manager = nullptr;
int CDdeCSVManager::s_useCount = 0;
bool CDdeCSVManager::s_registered = false;

CDdeCSVManager::CDdeCSVManager() {
    char name[32];
    std::snprintf(name, sizeof name, "TESSAMAR_%u", static_cast<unsigned>(GetTickCount()));
    m_instanceName = name;
}

CDdeCSVManager::~CDdeCSVManager() { StopDdeServer(); }

void CDdeCSVManager::StopDdeServer() {
    m_topics.clear();
    m_advises.clear();
    s_registered = false;
}

CDdeCSVManager* CDdeCSVManager::Acquire() {
    if (!s_manager) s_manager = new CDdeCSVManager();
    ++s_useCount;
    return s_manager;
}

void CDdeCSVManager::Release() {
    if (s_useCount <= 0) return;
    if (--s_useCount == 0) {
        delete s_manager;
        s_manager = nullptr;
    }
}

std::string CDdeCSVManager::RowName(QvDb2::CTableRepresentationBase& representation, int row) {
    QvDb2::CRow values;
    std::int64_t key = 0;
    QvDb2::CTable& table = representation.GetTableAndRow(static_cast<unsigned>(row), &values, &key);
    const int board = table.GetColumnIndex("TRADEBOARD", -1);
    const int name = table.GetColumnIndex("I_NAME", -1);
    if (board >= 0 && name >= 0 && static_cast<unsigned>(std::max(board, name)) < values.GetFieldCount())
        return std::string(values.GetField(static_cast<unsigned>(board)).GetString()) + "." +
               values.GetField(static_cast<unsigned>(name)).GetString();
    return std::to_string(key);
}

std::string CDdeCSVManager::BuildLinkText(QvDb2::CTableRepresentationBase& representation,
                                          const std::string& table,
                                          const std::vector<std::pair<int, int>>& cells) const {
    std::string text;
    int previous = -1;
    bool first = true;
    for (const auto& [row, column] : cells) {
        if (!first) text += row != previous ? "\n" : ";";
        first = false;
        previous = row;
        std::string item;
        if (column == -1) {
            item = "###" + std::to_string(row + 1);
        } else {
            try {
                const int base = representation.GetBaseColumnIndex(static_cast<unsigned>(column));
                const std::vector<QvDb2::CColumn>& columns = representation.GetBaseColumn();
                item = base >= 0 && static_cast<size_t>(base) < columns.size()
                           ? columns[static_cast<size_t>(base)].acronym
                           : std::string();
            } catch (const Win32::CException&) {
                // A column that cannot be named links nothing.
            }
        }
        try {
            item += "." + RowName(representation, row);
        } catch (const Win32::CException&) {
        }
        text += "= " + m_instanceName + "|" + table + "!'" + item + "'";
    }
    return text;
}
