#pragma once
// Small helpers of the chart window: the key of a new indicator, the series key of a table column,
// and the column lists of the window's table subscriptions.

#include <string>
#include <vector>

namespace QvDb2 {
class CTable;
}

// 32 upper-case hexadecimal digits: the bytes of a fresh UUID in memory order.
std::string NewGuidText();
// prefix + the acronym of the column at the index; empty without a table or past its columns.
std::string MakeSourceKey(const std::string& prefix, const QvDb2::CTable* table, int column);
// Appends the column's index when the table has it and the list does not hold it yet.
void AddColumnIndexByName(std::vector<int>& columns, const QvDb2::CTable* table, const char* name);
