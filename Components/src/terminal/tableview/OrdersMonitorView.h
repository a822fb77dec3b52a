#pragma once
// A market's orders, stop-losses and take-profits in one composite view, under the columns of the
// market's order-monitor table: the orders monitor and an instrument's order queue are both made so.

#include <map>
#include <string>

#include "terminal/tableview/TableViewOptions.h"

namespace QvDb2 {
class CDataSource;
class CTable;
}  // namespace QvDb2

namespace tableview {

// The composite's columns: the source row's key and its table first, then each column of the
// monitor table with a field name, two places on. Returns where each acronym landed, for filters.
std::map<std::string, int> AddMonitorColumns(const QvDb2::CTable& monitor, TableViewOptions& options);

// A member table of the composite: each of its columns shows in the composite's first column, from
// the third on, of the same acronym and dictionary. A table the source does not have adds nothing.
void AddCompositeSource(const QvDb2::CDataSource& source, const std::string& table,
                        TableViewOptions& options);

}  // namespace tableview
