#pragma once
// A table of a server's kind made from its acronyms alone, the key first, and its rows from texts:
// for the rules that read and write rows by acronym.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/tables/Table.h"

namespace tables_test {

class CAcronymTable {
public:
    CAcronymTable(const char* name, const std::vector<std::pair<const char*, VARTYPE>>& acronyms)
        : table(nullptr, name, "", -1, true, false) {
        std::vector<QvDb2::CColumn> columns;
        for (const auto& [acronym, type] : acronyms) {
            const auto index = static_cast<std::uint32_t>(columns.size());
            columns.emplace_back(index, std::to_string(index).c_str(), type, acronym, 60, "", 0, 0, true, 10,
                                 false, false);
            names.push_back(acronym);
        }
        table.SetColumns(columns.data(), static_cast<int>(columns.size()));
    }
    // A row with these fields as texts, the others empty.
    QvDb2::CRow Row(const std::map<std::string, std::string>& fields) const {
        QvDb2::CRow row(table);
        for (const auto& [acronym, text] : fields)
            row.TrySetField(table, acronym.c_str(), CVarType(text.c_str()));
        return row;
    }
    std::string Text(const QvDb2::CRow& row, const char* acronym) const {
        const int index = table.GetColumnIndex(acronym, -1);
        return index < 0 ? "(no column)" : row.GetField(static_cast<unsigned>(index)).GetString();
    }

    QvDb2::CTable table;
    // The acronyms in column order.
    std::vector<std::string> names;
};

}  // namespace tables_test
