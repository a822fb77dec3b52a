/*
 * Extends a one-table representation with computed formula columns that are numbered directly
 * after the table's own columns. A number below the table's column count names a table field, and
 * a higher one, less that count, is a position in m_dynamicColumns. The descriptors, the displayed
 * columns, the sort column and the filter share this numbering, so dropping a formula has to
 * renumber them together. Formula values are computed from a table row when a filter test, a sort
 * value or a cell needs them, and are not written to the table. Columns handed over before a
 * connection wait in m_pendingColumns until ConnectColumns binds them.
 */
#include "terminal/tables/representations/FormulaTableRepresentation.h"

#include <algorithm>
#include <cstring>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

constexpr const char* kAddDynamicColumn = "QvDb2::CFormulaTableRepresentation::AddDynamicColumn";
constexpr const char* kFormulaControlError = "Formula control error.";
constexpr const char* kGetBaseField = "QvDb2::CTableRepresentation::GetBaseField";

}  // namespace

CFormulaTableRepresentation::CFormulaTableRepresentation(CDataSource& dataSource, const char* tableName,
                                                         IRepresentationEvents* events,
                                                         ITranslate* translator)
    : CTableRepresentation(dataSource, tableName, events, translator) {}

// The observer is dropped first, so detaching from the table reports nothing to it. Both column
// lists hold clones owned by this object, and they are destroyed only after the table has been
// told to let go of the representation.
CFormulaTableRepresentation::~CFormulaTableRepresentation() {
    m_events = nullptr;
    if (m_table) m_table->RemoveRepresentation(this);
    m_table = nullptr;
    for (IColumn* column : m_dynamicColumns) Destroy(column);
    for (IColumn* column : m_pendingColumns) Destroy(column);
}

// Also the number of the first formula column: with 12 table columns, formula 0 is column 12. It
// is 0 without a table, so code that must tell the two kinds apart checks m_table as well.
int CFormulaTableRepresentation::TableColumnCount() const { return m_table ? m_table->GetColumnCount() : 0; }

void CFormulaTableRepresentation::Destroy(IColumn* column) {
    if (!column) return;
    column->Release();
    delete column;
}

// The formula's name fills each text of the descriptor, which lets later lookups match a
// descriptor to its formula by name. The index must be the position the descriptor takes in
// m_columns.
CColumn CFormulaTableRepresentation::DescriptorOf(const IColumn& column, unsigned index) const {
    return CColumn(index, column.GetName(), column.GetType(), column.GetName(), 0, column.GetName(), 0, 0,
                   column.IsShown(), 0, false, false);
}

// ---- formula values ----

CRow CFormulaTableRepresentation::WithFormulaValues(const CRow& row) {
    // With 5 table columns and 2 formulas the result has 7 fields, and formula 1 fills field 6.
    // Fields that a shorter input row lacks keep their default value.
    const unsigned count = static_cast<unsigned>(TableColumnCount());
    CRow extended(static_cast<int>(count + m_dynamicColumns.size()));
    for (unsigned i = 0; i < count && i < row.GetFieldCount(); ++i) extended.GetField(i) = row.GetField(i);
    // Compute reads the original row, not the extended one, so one formula cannot see the value of
    // another through it.
    for (unsigned j = 0; j < m_dynamicColumns.size(); ++j)
        m_dynamicColumns[j]->Compute(extended.GetField(count + j), row);
    return extended;
}

// The filter is a parameter so that GetColumnValues can test rows against a reduced copy, while
// Passes uses the representation's own filter.
bool CFormulaTableRepresentation::PassesWith(CTableFilter& filter, const CRow& row) {
    if (filter.IsEmpty()) return true;
    // Without formula columns the row is tested as it is, without a copy.
    if (m_dynamicColumns.empty()) return filter.IsMatch(row, this);
    return filter.IsMatch(WithFormulaValues(row), this);
}

bool CFormulaTableRepresentation::Passes(const CRow& row) { return PassesWith(m_filter, row); }

// Table columns are left to the base class. A sort number beyond the last formula yields the same
// default value for each row.
CVarType CFormulaTableRepresentation::SortValueOf(const CRow& row) {
    const int count = TableColumnCount();
    if (m_sortColumn < count) return CTableRepresentation::SortValueOf(row);
    const auto j = static_cast<std::size_t>(m_sortColumn - count);
    CVarType value;
    if (j < m_dynamicColumns.size()) m_dynamicColumns[j]->Compute(value, row);
    return value;
}

// Spreads the cached values over a row of full table width, so that filter and formulas can use
// ordinary column numbers. With cached columns 3 and 7, the first value goes to field 3 and the
// second to field 7. Field 0 is the key, and columns that are not cached keep their default value,
// so a formula reading one works with that default.
CRow CFormulaTableRepresentation::CachedRow(std::int64_t key, const std::vector<CVarType>& values) const {
    const int count = TableColumnCount();
    CRow row(count);
    if (count > 0) row.GetField(0) = CVarType(static_cast<long long>(key));
    const std::vector<std::int32_t>& cached = m_table->GetCachedColumns();
    for (std::size_t i = 0; i < cached.size() && i < values.size(); ++i)
        if (cached[i] >= 0 && cached[i] < count) row.GetField(static_cast<unsigned>(cached[i])) = values[i];
    return row;
}

// ---- lifecycle ----

const std::vector<CColumn>& CFormulaTableRepresentation::ConnectColumns(CTable& table) {
    // The table's columns, then the formula columns: those kept over a disconnection and the ones
    // added while not connected, all bound to this table.
    m_columns = table.GetColumns();
    m_dynamicColumns.insert(m_dynamicColumns.end(), m_pendingColumns.begin(), m_pendingColumns.end());
    m_pendingColumns.clear();
    // Descriptors are appended in the order of m_dynamicColumns. The subtraction of the table's
    // column count, used throughout to find a formula, relies on the two lists running in step.
    for (IColumn* column : m_dynamicColumns) {
        column->Bind(table);
        m_columns.push_back(DescriptorOf(*column, static_cast<unsigned>(m_columns.size())));
    }
    return m_columns;
}

// Only the descriptors go. The formula columns stay in m_dynamicColumns, and the next
// ConnectColumns binds them to the new table.
void CFormulaTableRepresentation::Disconnect() {
    CTableRepresentation::Disconnect();
    m_columns.clear();
}

// The formula columns are told before the base class handles the deletion, because that handling
// may lead to formula values being computed again.
void CFormulaTableRepresentation::OnTableRowDeleted(const CRow& row, CTable& table) {
    for (IColumn* column : m_dynamicColumns) column->OnRowRemoved(row);
    CTableRepresentation::OnTableRowDeleted(row, table);
}

void CFormulaTableRepresentation::OnTableCleared(CTable& table) {
    for (IColumn* column : m_dynamicColumns) column->OnRowsRemoved();
    CTableRepresentation::OnTableCleared(table);
}

void CFormulaTableRepresentation::OnTableReloaded(CTable& table) {
    for (IColumn* column : m_dynamicColumns) column->OnRowsRemoved();
    CTableRepresentation::OnTableReloaded(table);
}

void CFormulaTableRepresentation::OnTableFieldsWritten(CTable& table, const std::vector<bool>& written) {
    // OnTableReloaded already tells the formula columns to forget their rows, hence the early
    // return. Otherwise the order stays, but the columns are still told, since a formula may read
    // one of the written fields.
    if (OrderReads(written)) {
        OnTableReloaded(table);
        return;
    }
    for (IColumn* column : m_dynamicColumns) column->OnRowsRemoved();
    CTableRepresentation::OnTableFieldsWritten(table, written);
}

// ---- the order ----

bool CFormulaTableRepresentation::OrderReads(const std::vector<bool>& written) const {
    if (CTableRepresentation::OrderReads(written)) return true;
    if (m_dynamicColumns.empty()) return false;
    const int count = TableColumnCount();
    // A sort or filter on a formula counts as touched by whatever was written, without asking
    // which fields the formula reads. With 10 table columns, sorting by column 11 gives true even
    // if only column 2 was written. The price is at most an unneeded rebuild.
    return m_sortColumn >= count || m_filter.HasFilterOn([count](int column) { return column >= count; });
}

void CFormulaTableRepresentation::Refresh() {
    if (m_table) RebuildOrder(m_table->IsDiskBased());
}

void CFormulaTableRepresentation::AddIfPasses(std::int64_t key, const CRow& row) {
    if (!Passes(row)) return;
    // Sorting by column 0 takes the key itself and needs no field. The trailing 0 agrees with the
    // 0 that FindIndexedRow passes along with a key.
    CVarType value = m_sortColumn == 0 ? CVarType(static_cast<long long>(key)) : SortValueOf(row);
    m_order.Append(SRepresentationEntry{key, std::move(value), 0});
}

void CFormulaTableRepresentation::RebuildOrder(bool fromCache) {
    // The row buffer belongs to a position in the old order, which may stand for another row after
    // the rebuild, so it is invalidated first.
    m_bufferedIndex = -1;
    m_order.Clear();
    try {
        if (fromCache) {
            // Entries are appended unsorted in both branches and sorted once at the end. A table
            // without a row set leaves the order empty.
            m_table->ForEachCachedRow(
                [this](std::int64_t key, std::uint32_t, const std::vector<CVarType>& values) {
                    AddIfPasses(key, CachedRow(key, values));
                });
        } else if (const CRowSet* rows = m_table->GetRowSet()) {
            // The table's rows are read as they are; formula values live in the test's own row.
            rows->ForEachKeyedRow([this](std::int64_t key, const CRow& row) { AddIfPasses(key, row); });
        }
    } catch (...) {
        // A formula or filter that fails shows no rows rather than some of them.
        m_order.Clear();
        // The caller still gets the exception, and the order is left empty.
        throw;
    }
    SortOrder();
}

// ---- formula columns ----

bool CFormulaTableRepresentation::DropColumn(unsigned column, unsigned formula) {
    // The two arguments name the same column: its number in m_columns and its position in
    // m_dynamicColumns. The result says whether a filter criterion went with it, in which case the
    // caller must rebuild the order, not just sort it.
    if (column >= m_columns.size()) throw Win32::CException(kAddDynamicColumn, kFormulaControlError);
    m_columns.erase(m_columns.begin() + column);
    const auto shown =
        std::find(m_displayedColumns.begin(), m_displayedColumns.end(), static_cast<int>(column));
    if (shown != m_displayedColumns.end()) m_displayedColumns.erase(shown);
    if (formula >= m_dynamicColumns.size()) throw Win32::CException(kAddDynamicColumn, kFormulaControlError);
    Destroy(m_dynamicColumns[formula]);
    m_dynamicColumns.erase(m_dynamicColumns.begin() + formula);
    // Numbers above the gap move down by one. Dropping column 12 from a display of 3, 12, 13 first
    // leaves 3, 13 and then gives 3, 12.
    for (int& c : m_displayedColumns)
        if (c > static_cast<int>(column)) --c;
    // A descriptor's index has to equal its position, as AddDynamicColumn compares it with the
    // sort column.
    for (std::size_t i = column; i < m_columns.size(); ++i)
        m_columns[i].index = static_cast<std::uint32_t>(i);
    // The sort column follows its column, and falls back to the key when its column goes.
    if (m_sortColumn == static_cast<int>(column)) {
        m_sortColumn = 0;
        m_ascending = true;
    } else if (m_sortColumn > static_cast<int>(column)) {
        --m_sortColumn;
    }
    // So does the filter: a criterion on a column that the rows no longer have would fail every
    // filter test.
    return m_filter.RemoveColumn(static_cast<int>(column));
}

// While connected, the argument is the full set of wanted formulas: attached ones without a match
// in it are removed, so passing an empty list removes them all. While not connected, the list is
// only added to what is pending. The caller keeps its own objects, since only clones are stored.
void CFormulaTableRepresentation::AddDynamicColumn(const std::vector<IColumn*>& columns) {
    if (!m_table) {
        // Connect binds them and gives them their column numbers.
        for (const IColumn* column : columns)
            if (column)
                if (IColumn* clone = column->Clone()) m_pendingColumns.push_back(clone);
        return;
    }
    const int count = TableColumnCount();
    const int sortBefore = m_sortColumn;
    bool resort = false;
    bool refilter = false;
    // 1. Attached columns without a counterpart go, from the last so that numbers stay valid.
    for (std::size_t i = m_dynamicColumns.size(); i-- > 0;) {
        const IColumn* attached = m_dynamicColumns[i];
        const bool wanted = std::any_of(columns.begin(), columns.end(),
                                        [attached](const IColumn* c) { return c && c->IsSame(attached); });
        if (!wanted &&
            DropColumn(static_cast<unsigned>(count) + static_cast<unsigned>(i), static_cast<unsigned>(i)))
            refilter = true;
    }
    // DropColumn alters the number both when the sorted column goes and when a lower one goes, so
    // a mere shift also leads to a resort.
    if (m_sortColumn != sortBefore) resort = true;
    // 2. New names are added, changed formulas replace theirs.
    for (const IColumn* column : columns) {
        if (!column) continue;
        const auto same = std::find_if(
            m_dynamicColumns.begin(), m_dynamicColumns.end(),
            [column](const IColumn* c) { return std::strcmp(c->GetName(), column->GetName()) == 0; });
        // Status 0 adds a column unless its name is already attached, and status 1 replaces an
        // attached column of that name. Other combinations change nothing.
        if (column->GetStatus() == 0) {
            if (same != m_dynamicColumns.end()) continue;
            IColumn* clone = column->Clone();
            if (!clone) continue;
            clone->Bind(*m_table);
            // The new number is the end of m_columns, and the formula goes to the end of
            // m_dynamicColumns too, which keeps both lists in step. The column is displayed at
            // once, in the last place.
            const auto index = static_cast<unsigned>(m_columns.size());
            m_columns.push_back(DescriptorOf(*clone, index));
            m_displayedColumns.push_back(static_cast<int>(index));
            m_dynamicColumns.push_back(clone);
        } else if (column->GetStatus() == 1 && same != m_dynamicColumns.end()) {
            IColumn* clone = column->Clone();
            if (!clone) continue;
            // The clone is bound before the old column is destroyed, so a Bind that throws leaves
            // the attached one in place. It then takes over the same slot, and no column number
            // changes.
            clone->Bind(*m_table);
            Destroy(*same);
            *same = clone;
            for (CColumn& descriptor : m_columns) {
                if (descriptor.name != column->GetName()) continue;
                descriptor.type = column->GetType();
                // The order was sorted by values of the old formula, so sorting falls back to the
                // ascending key.
                if (static_cast<int>(descriptor.index) == m_sortColumn) {
                    m_sortColumn = 0;
                    m_ascending = true;
                    resort = true;
                }
            }
        }
    }
    // SetColumns gets a copy, so it may rewrite m_displayedColumns without changing the list it is
    // reading.
    const std::vector<int> displayed = m_displayedColumns;
    SetColumns(displayed);
    // Rows that only a dropped criterion kept out are shown now.
    if (refilter)
        Refresh();
    else if (resort)
        Resort();
}

// Hands out the attached columns themselves, not clones. They remain owned here, and a pointer
// dangles once AddDynamicColumn drops or replaces its column. Pending columns are not included.
std::vector<IColumn*>& CFormulaTableRepresentation::GetDynamicColumns(std::vector<IColumn*>& columns) {
    columns = m_dynamicColumns;
    return columns;
}

// Searches by name through the table's columns first and then the formulas. The result is a column
// number, not a position in m_dynamicColumns. While not connected, m_columns is empty and the
// result is -1.
int CFormulaTableRepresentation::FindDynamicColumn(const IColumn* column) {
    if (!column) return -1;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name == column->GetName()) return static_cast<int>(i);
    return -1;
}

bool CFormulaTableRepresentation::IsDynamicColumn(unsigned displayColumn) {
    if (displayColumn >= m_displayedColumns.size()) return false;
    const int column = m_displayedColumns[displayColumn] - TableColumnCount();
    return column >= 0 && static_cast<std::size_t>(column) < m_dynamicColumns.size();
}

bool CFormulaTableRepresentation::ChangeReachesColumn(unsigned displayColumn, const CTable& table) const {
    const CRow* change = table.GetChangeInProgress();
    const int count = m_table ? m_table->GetColumnCount() : 0;
    // Table columns, and changes that are not in progress on this table, are left to the base
    // class. From here on the display column is a formula.
    if (&table != m_table || !change || displayColumn >= m_displayedColumns.size() ||
        m_displayedColumns[displayColumn] < count)
        return CTableRepresentation::ChangeReachesColumn(displayColumn, table);
    const auto formula = static_cast<std::size_t>(m_displayedColumns[displayColumn] - count);
    // A formula number without a column counts as reached, which errs towards reporting a change.
    if (formula >= m_dynamicColumns.size()) return true;
    const IColumn& column = *m_dynamicColumns[formula];
    // Field 0 holds the key and is skipped. An empty field is taken as not part of the change, so
    // the formula is reached only if it reads one of the filled fields.
    for (unsigned c = 1; c < change->GetFieldCount(); ++c)
        if (!change->GetField(c).IsEmpty() && column.ReadsColumn(static_cast<int>(c))) return true;
    return false;
}

// ---- rows and columns ----

int CFormulaTableRepresentation::FindIndexedRow(const std::pair<std::string, std::string>& nameAndBoard) {
    if (!m_table) return -1;
    const std::int32_t key = m_table->FindIndexedKey(nameAndBoard.first.c_str(), nameAndBoard.second.c_str());
    // The table may know a row that the filter keeps out of the order. Such a row has no display
    // position and gives -1, like an unknown name.
    if (key == -1 || !m_order.Find(key, 0)) return -1;
    return static_cast<int>(Display(m_order.PositionOf(key, 0), m_order.GetCount()));
}

void CFormulaTableRepresentation::FillRowFields(const CRow& row) {
    // Formula values are computed on every fetch of a new position; the row buffer is their cache.
    const int count = TableColumnCount();
    // Buffer fields follow the display positions, while the row's fields follow the table's column
    // numbers. With 10 table columns and a display of 4, 11, buffer field 0 takes row field 4 and
    // field 1 takes the value of formula 1.
    for (unsigned j = 0; j < m_displayedColumns.size(); ++j) {
        const int column = m_displayedColumns[j];
        if (column < count)
            m_rowBuffer.SetField(j, row.GetField(static_cast<unsigned>(column)));
        else if (static_cast<std::size_t>(column - count) < m_dynamicColumns.size())
            m_dynamicColumns[static_cast<std::size_t>(column - count)]->Compute(m_rowBuffer.GetField(j), row);
    }
}

const std::vector<CColumn>& CFormulaTableRepresentation::GetBaseColumn() {
    if (!m_table)
        throw Win32::CException("QvDb2::CTableRepresentation::GetBaseColumn",
                                "Representation is not connected");
    return m_columns;
}

const CVarType& CFormulaTableRepresentation::GetBaseField(unsigned displayIndex, int column) {
    const int count = TableColumnCount();
    if (!m_table || column < count) return CTableRepresentation::GetBaseField(displayIndex, column);
    const CRow row = m_table->GetRow(CVarType(static_cast<long long>(KeyAt(displayIndex, kGetBaseField))));
    // The returned reference points to this one member, so the next call for a formula column
    // overwrites it and a caller that needs two values must copy the first. The reset keeps an
    // earlier result from showing through when no formula has the number.
    m_fieldValue = CVarType();
    if (static_cast<std::size_t>(column - count) < m_dynamicColumns.size())
        m_dynamicColumns[static_cast<std::size_t>(column - count)]->Compute(m_fieldValue, row);
    return m_fieldValue;
}

void CFormulaTableRepresentation::GetQuoteColumns(std::vector<int>& columns) {
    columns.clear();
    if (!m_table) return;
    // The results are table column numbers in the order bid, ask, last, and an acronym the table
    // lacks is simply left out.
    for (const char* acronym : {"I_BID", "I_ASK", "I_LAST"})
        if (const int column = m_table->GetColumnIndex(acronym, -1); column != -1) columns.push_back(column);
}

bool CFormulaTableRepresentation::GetColumnValues(unsigned displayColumn,
                                                  std::unordered_set<std::string>& values) {
    if (!m_table || displayColumn >= m_displayedColumns.size()) return false;
    const int column = m_displayedColumns[displayColumn];
    const int count = TableColumnCount();
    // The rows the filter would show if this column had no filter of its own.
    CTableFilter filter(m_filter);
    // With filters on columns 2 and 5, the values offered for column 2 come from the rows that
    // pass the filter on 5 alone. The change is made on a copy, so the shown rows are unaffected.
    filter.ClearFilterAt(column);
    auto take = [&](const CRow& row) {
        if (!PassesWith(filter, row)) return;
        if (column < count) {
            // A row too short to have the column contributes an empty text, and the set merges
            // equal texts.
            values.insert(column < static_cast<int>(row.GetFieldCount())
                              ? row.GetField(static_cast<unsigned>(column)).GetString()
                              : "");
        } else if (static_cast<std::size_t>(column - count) < m_dynamicColumns.size()) {
            CVarType value;
            values.insert(
                m_dynamicColumns[static_cast<std::size_t>(column - count)]->Compute(value, row).GetString());
        }
    };
    if (m_table->IsDiskBased()) {
        std::vector<std::int64_t> keys;
        // Keys are collected first and the rows fetched afterwards, so no row is requested while
        // the cache is being walked. Full rows are needed because the cache holds only some
        // columns, and the one asked for may not be among them.
        m_table->ForEachCachedRow(
            [&](std::int64_t key, std::uint32_t, const std::vector<CVarType>&) { keys.push_back(key); });
        for (const std::int64_t key : keys) {
            try {
                take(m_table->getConstRowRef(CVarType(static_cast<long long>(key))));
            } catch (const CQvDb2Exception&) {
                // A row the table no longer has.
            }
        }
    } else if (const CRowSet* rows = m_table->GetRowSet()) {
        rows->ForEachRow(take);
    }
    return true;
}

}  // namespace QvDb2
