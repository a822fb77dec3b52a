/*
 * Builds the definition of a composite view in two steps. AddMonitorColumns must run first, as it
 * replaces the column list; each AddCompositeSource call then maps one table's columns onto that
 * list.
 */
#include "terminal/tableview/OrdersMonitorView.h"

#include <vector>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

namespace tableview {

std::map<std::string, int> AddMonitorColumns(const QvDb2::CTable& monitor, TableViewOptions& options) {
    std::vector<STableViewCompositeColumn>& columns = options.compositeDefinition.columns;
    columns = {{"SOURCE_RECID", "Код записи", VT_UI4, 0, 0, false, {}},
               {"TABLE_INDEX", "Код таблицы", VT_BSTR, 128, 0, false, {}}};
    std::map<std::string, int> placed;
    const std::vector<QvDb2::CColumn>& fields = monitor.GetColumns();
    for (size_t k = 0; k < fields.size(); ++k) {
        const std::string& acronym = fields[k].acronym;
        if (acronym.empty() || acronym == "I_NONE") continue;
        // Two places are taken by the key and table columns. If fields 0 and 2 are named and field
        // 1 is not, they land at 2 and 4, and 3 becomes a hidden gap that keeps the numbering.
        const int number = static_cast<int>(k) + 2;
        if (static_cast<int>(columns.size()) <= number) {
            STableViewCompositeColumn gap;
            gap.visible = false;
            columns.resize(static_cast<size_t>(number) + 1, gap);
        }
        columns[static_cast<size_t>(number)] = CompositeColumnOf(fields[k]);
        // emplace keeps the first place when an acronym occurs twice.
        placed.emplace(acronym, number);
    }
    return placed;
}

void AddCompositeSource(const QvDb2::CDataSource& data, const std::string& table, TableViewOptions& options) {
    if (table.empty()) return;
    const QvDb2::CTable* source = data.FindTable(table.c_str());
    if (!source) return;
    STableViewComposite& composite = options.compositeDefinition;
    STableViewCompositeTable member;
    // The member's number is its index in composite.tables, so it must be taken before the
    // push_back below.
    member.num = static_cast<int>(composite.tables.size());
    member.name = table;
    const std::vector<QvDb2::CColumn>& columns = source->GetColumns();
    for (size_t from = 0; from < columns.size(); ++from)
        for (size_t to = 2; to < composite.columns.size(); ++to) {
            const STableViewCompositeColumn& field = composite.columns[to];
            // The gaps have no acronym and so must not match a source column that has none either.
            if (!field.acronym.empty() && field.acronym == columns[from].acronym &&
                field.dictionary == columns[from].linked) {
                member.columns[static_cast<int>(from)] = static_cast<int>(to);
                break;
            }
        }
    composite.tables.push_back(std::move(member));
}

}  // namespace tableview
