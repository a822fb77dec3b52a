/*
 * Turns a composite view's saved columns into table descriptors and back, and builds the table
 * info from its definition. With columns given, each goes through CompositeColumnDescriptor and
 * each member table gets a map from its own column index to the composite's. Without columns, the
 * representation class derives everything from the member names.
 */
#include "terminal/tableview/TableViewOptions.h"

#include <algorithm>

#include "platform/text/Text.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/values/Row.h"

TableViewOptions::TableViewOptions() = default;

TableViewOptions::~TableViewOptions() = default;

QvDb2::CColumn CompositeColumnDescriptor(const STableViewCompositeColumn& column, unsigned index) {
    // CompositeColumnOf leaves the field empty when the name merely repeats the acronym or
    // caption, so the acronym has to stand in here.
    const std::string& field = column.field.empty() ? column.acronym : column.field;
    return QvDb2::CColumn(index, field.c_str(), static_cast<std::uint32_t>(column.type),
                          column.acronym.c_str(), static_cast<std::uint32_t>(std::max(column.length, 0)),
                          column.caption.c_str(), 0, column.dictionary, column.visible, 0, false, false);
}

// A descriptor written before the field name was kept carries the caption in its name as well.
STableViewCompositeColumn CompositeColumnOf(const QvDb2::CColumn& descriptor) {
    STableViewCompositeColumn column;
    column.acronym = descriptor.acronym;
    column.caption = descriptor.displ.empty() ? descriptor.name : descriptor.displ;
    column.type = static_cast<int>(descriptor.type);
    column.length = static_cast<int>(descriptor.size);
    column.dictionary = descriptor.linked;
    column.visible = descriptor.visible != 0;
    // With an empty display text the caption is the name itself, so the field stays empty and
    // converting back names the column by its acronym.
    if (descriptor.name != column.caption && descriptor.name != descriptor.acronym)
        column.field = descriptor.name;
    return column;
}

QvDb2::SCompositeTableInfo CompositeTableInfo(QvDb2::CDataSource& source,
                                              const STableViewComposite& composite) {
    QvDb2::SCompositeTableInfo info;
    info.name = composite.name;
    // The members' own column maps are not read on this path.
    if (composite.columns.empty()) {
        std::vector<std::string> names;
        for (const STableViewCompositeTable& member : composite.tables) names.push_back(member.name);
        std::vector<int> visible;
        QvDb2::CCompositeTableRepresentation::BuildColumns(source, names, info, visible);
        return info;
    }
    for (std::size_t u = 0; u < composite.columns.size(); ++u)
        info.columns.push_back(CompositeColumnDescriptor(composite.columns[u], static_cast<unsigned>(u)));
    for (const STableViewCompositeTable& table : composite.tables) {
        QvDb2::SCompositeMember member;
        member.tableName = platform::text::ToUpperCp1251(table.name);
        const QvDb2::CTable* shown = source.GetTable(member.tableName.c_str());
        // A table absent from the source counts 0 columns, so its map alone sets the size. With 5
        // columns and a map {7 -> 2}, count becomes 8: slot 7 holds 2 and the others stay -1,
        // unmapped.
        int count = shown ? shown->GetColumnCount() : 0;
        for (const auto& [from, to] : table.columns) count = std::max(count, from + 1);
        member.columnMap.assign(static_cast<std::size_t>(std::max(count, 0)), -1);
        // A map onto a column the composite does not have shows nothing.
        for (const auto& [from, to] : table.columns)
            if (from >= 0 && to >= 0 && static_cast<std::size_t>(to) < info.columns.size())
                member.columnMap[static_cast<std::size_t>(from)] = to;
        info.members.push_back(std::move(member));
    }
    return info;
}
