/*
 * Shows the rows of several tables as one filtered and sorted list. BuildColumns merges the
 * columns of the tables into union columns and records how each member's columns map to them;
 * BuildColumnMaps inverts those maps for reading. Connect attaches to the open tables and waits
 * for the others, and m_order then holds one entry per shown row, with its key, member index and
 * sort value, but not the row. Reports from the tables update the entries and pass display
 * positions on to m_events, while the read methods go from a display index through the entry to
 * the member's row. m_bufferedIndex tells which row m_rowBuffer holds and has to be reset when
 * entries or rows change.
 */
#include "terminal/tables/representations/CompositeTableRepresentation.h"

#include <algorithm>

#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

constexpr const char* kNone = "I_NONE";
constexpr const char* kGetRow = "QvDb2::CCompositeTableRepresentation::GetRow";
constexpr const char* kGetTableAndRow = "QvDb2::CCompositeTableRepresentation::GetTableAndRow";
constexpr const char* kCompositeGetBaseField = "QvDb2::CCompositeTableRepresentation::GetBaseField";
constexpr const char* kGetTableByTableIndex = "QvDb2::CCompositeTableRepresentation::GetTableByTableIndex";

// A static object, so functions that return references can hand it out without dangling.
const CVarType& EmptyValue() {
    static const CVarType empty;
    return empty;
}

// Covers both a column the member lacks, given as -1, and a row with fewer fields than its table's
// column list.
const CVarType& FieldOrEmpty(const CRow& row, int column) {
    return column >= 0 && static_cast<unsigned>(column) < row.GetFieldCount()
               ? row.GetField(static_cast<unsigned>(column))
               : EmptyValue();
}

// Column 0 holds the key of a member's row. It is unique just within its table, so entries are
// identified by key and member index together.
std::int64_t MemberKeyOf(const CRow& row) { return FieldOrEmpty(row, 0).GetInt64(); }

// A column under consideration for the union: one of the two fixed ones or a copy of a member's
// column properties.
struct SCandidate {
    std::string acronym;
    std::string displ;
    std::uint32_t type = 0;
    std::int32_t dictionary = 0;
    bool visible = false;
    std::uint32_t size = 0;

    bool IsNamed() const { return acronym != kNone; }
    // The rule of the merge: acronym against acronym, or display text when the candidate has none.
    bool Matches(const SCandidate& unionColumn) const {
        // The candidate's own acronym decides which texts are compared, so the test is not
        // symmetric: call it on the candidate, with the union column as argument.
        return IsNamed() ? acronym == unionColumn.acronym : displ == unionColumn.displ;
    }
};

}  // namespace

// ---- descriptions ----

void CCompositeTableRepresentation::BuildColumns(CDataSource& dataSource,
                                                 const std::vector<std::string>& tableNames,
                                                 SCompositeTableInfo& info,
                                                 std::vector<int>& visibleColumns) {
    // These two lead the union: column 0 takes the key of the source row and column 1 the name of
    // its table. Other methods rely on these positions.
    std::vector<SCandidate> candidates{{"SOURCE_RECID", "SOURCE_RECID", VT_UI4, 0, false, 0},
                                       {"TABLE_INDEX", "TABLE_INDEX", VT_BSTR, 0, false, 128}};
    std::vector<SCompositeMember> members;
    std::vector<std::vector<SCandidate>> memberColumns;
    for (const std::string& name : tableNames) {
        SCompositeMember member;
        // The upper-case name is what OnTableOpened and GetTableIndex later compare exactly.
        member.tableName = platform::text::ToUpperCp1251(name);
        std::vector<SCandidate> columns;
        // A table that is not there contributes no columns, but it stays a member with a map of
        // just the key.
        if (CTable* table = dataSource.GetTable(member.tableName.c_str())) {
            for (const CColumn& c : table->GetColumns())
                columns.push_back(
                    {c.GetProperty(COLUMN_ACRONYM).GetString(), c.GetProperty(COLUMN_DISPL).GetString(),
                     c.GetProperty(COLUMN_TYPE).GetULong(), c.GetProperty(COLUMN_LINKED).GetLong(),
                     c.GetProperty(COLUMN_VISIBLE).GetLong() != 0, c.GetProperty(COLUMN_SIZE).GetULong()});
            // Column 0 of a member is left out, as its key already goes to SOURCE_RECID. The check
            // for an empty list keeps the iterator from passing the end.
            candidates.insert(candidates.end(), columns.begin() + (columns.empty() ? 0 : 1), columns.end());
        }
        members.push_back(std::move(member));
        memberColumns.push_back(std::move(columns));
    }

    std::vector<SCandidate> merged(candidates.begin(), candidates.begin() + 2);
    for (std::size_t i = 2; i < candidates.size(); ++i) {
        const SCandidate& candidate = candidates[i];
        // A candidate that matches a union column was already merged when that column was made, so
        // it is skipped. This includes the two fixed columns.
        if (std::any_of(merged.begin(), merged.end(),
                        [&](const SCandidate& u) { return candidate.Matches(u); }))
            continue;
        // The first occurrence supplies the names; later ones can just widen it.
        SCandidate u = candidate;
        bool typesDiffer = false, dictionariesDiffer = false;
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            const SCandidate& later = candidates[j];
            if (!later.Matches(u)) continue;
            // Columns of different types meet as text. The flag stops further checks, so once a
            // difference is found the type stays VT_BSTR even if a later column is of text type
            // too.
            if (!typesDiffer && later.type != u.type) {
                u.type = VT_BSTR;
                typesDiffer = true;
            }
            // Codes from different dictionaries cannot share one translation, so the union column
            // gets dictionary 0, which means none.
            if (!dictionariesDiffer && later.dictionary != u.dictionary) {
                u.dictionary = 0;
                dictionariesDiffer = true;
            }
            // The largest size wins and one visible source is enough: sizes 8 and 128 with the
            // first one hidden and the second visible give a visible column of size 128.
            u.size = std::max(u.size, later.size);
            u.visible = u.visible || later.visible;
        }
        merged.push_back(std::move(u));
    }

    // Fills columnMap, from member column to union column. A member with three columns whose last
    // two became union columns 4 and 2 gets {0, 4, 2}.
    for (std::size_t m = 0; m < members.size(); ++m) {
        std::vector<int>& map = members[m].columnMap;
        map.push_back(0);
        const std::vector<SCandidate>& columns = memberColumns[m];
        for (std::size_t c = 1; c < columns.size(); ++c) {
            int found = -1;
            // The search starts at 2, so a member column that matches one of the fixed columns
            // finds no target and gets -1.
            for (std::size_t u = 2; u < merged.size() && found < 0; ++u)
                if (columns[c].Matches(merged[u])) found = static_cast<int>(u);
            map.push_back(found);
        }
    }

    // The outputs are replaced at the end, after the members were read through the data source.
    info.columns.clear();
    info.members = std::move(members);
    visibleColumns.clear();
    for (std::size_t u = 0; u < merged.size(); ++u) {
        const SCandidate& c = merged[u];
        info.columns.emplace_back(static_cast<std::uint32_t>(u), c.displ.c_str(), c.type, c.acronym.c_str(),
                                  c.size, c.displ.c_str(), 0, c.dictionary, c.visible, 0, false, false);
        if (c.visible) visibleColumns.push_back(static_cast<int>(u));
    }
}

// ---- construction ----

CCompositeTableRepresentation::CCompositeTableRepresentation(CDataSource& dataSource,
                                                             const SCompositeTableInfo& info,
                                                             IRepresentationEvents* events,
                                                             ITranslate* translator)
    : CTableRepresentationBase(dataSource, events, translator),
      m_info(info),
      m_order(*this),
      m_members(info.members.size(), nullptr) {
    for (std::size_t u = 0; u < m_info.columns.size(); ++u) {
        // emplace keeps the first column of an acronym, so a repeated one such as "I_NONE" leads
        // to its lowest index.
        m_acronymIndex.emplace(m_info.columns[u].GetProperty(COLUMN_ACRONYM).GetString(),
                               static_cast<int>(u));
        m_dictionaries.push_back(m_info.columns[u].GetProperty(COLUMN_LINKED).GetLong());
    }
}

CCompositeTableRepresentation::~CCompositeTableRepresentation() {
    // Clearing the pointer keeps Disconnect from calling OnDisconnected on the listener during
    // destruction. Disconnect itself is needed, since tables and data source would otherwise keep
    // a pointer to this object.
    m_events = nullptr;
    Disconnect();
}

unsigned CCompositeTableRepresentation::GetTableIndex(const std::string& tableName) const {
    for (std::size_t t = 0; t < m_info.members.size(); ++t)
        if (m_info.members[t].tableName == tableName) return static_cast<unsigned>(t);
    throw Win32::CException("QvDb2::CCompositeTableRepresentation::GetTableIndex", "Unknown table name");
}

void CCompositeTableRepresentation::CompleteVisibleColumns() {
    CompleteDisplayedColumns(ColumnCount(), [this](int u) {
        return m_info.columns[static_cast<std::size_t>(u)].GetProperty(COLUMN_VISIBLE).GetLong() != 0;
    });
}

// Needs m_displayedColumns and m_info.columns to be settled, and must run again after the
// displayed columns change.
void CCompositeTableRepresentation::BuildColumnMaps() {
    // Union column 1 is the table name; its display position is remembered because no member
    // column supplies it.
    const auto it = std::find(m_displayedColumns.begin(), m_displayedColumns.end(), 1);
    m_tableNamePosition =
        it == m_displayedColumns.end() ? -1 : static_cast<int>(it - m_displayedColumns.begin());
    // Union columns a member lacks stay at -1. The map {0, 4, 2} gives reverse[4] = 1 and
    // reverse[2] = 2.
    m_reverseMaps.assign(m_info.members.size(), std::vector<int>(m_info.columns.size(), -1));
    for (std::size_t t = 0; t < m_info.members.size(); ++t) {
        std::vector<int>& reverse = m_reverseMaps[t];
        const std::vector<int>& map = m_info.members[t].columnMap;
        for (std::size_t c = 0; c < map.size(); ++c)
            if (map[c] >= 0 && map[c] < ColumnCount())
                reverse[static_cast<std::size_t>(map[c])] = static_cast<int>(c);
        // The key maps to column 0 of the member whatever its columnMap holds.
        if (!reverse.empty()) reverse[0] = 0;
    }
}

// ---- rows of the members ----

CVarType CCompositeTableRepresentation::TableNameValue(unsigned tableIndex) const {
    const std::string& name = m_info.members[tableIndex].tableName;
    return CVarType(name.c_str(), static_cast<int>(name.size()), true);
}

// Builds a row in union column order, because the filter's column indexes are union columns.
// Columns 0 and 1 are set apart from the loop; columns the member lacks stay as the new row made
// them.
CRow CCompositeTableRepresentation::MakeCompositeRow(const CRow& row, unsigned tableIndex) const {
    CRow composite(ColumnCount());
    const std::vector<int>& reverse = m_reverseMaps[tableIndex];
    for (int u = 2; u < ColumnCount(); ++u)
        if (reverse[static_cast<std::size_t>(u)] >= 0)
            composite.GetField(static_cast<unsigned>(u)) =
                FieldOrEmpty(row, reverse[static_cast<std::size_t>(u)]);
    if (ColumnCount() > 0) composite.GetField(0) = FieldOrEmpty(row, 0);
    if (ColumnCount() > 1) composite.GetField(1) = TableNameValue(tableIndex);
    return composite;
}

bool CCompositeTableRepresentation::Passes(const CRow& row, unsigned tableIndex) {
    // Saves building a composite row when there is nothing to test.
    if (m_filter.IsEmpty()) return true;
    return m_filter.IsMatch(MakeCompositeRow(row, tableIndex), this);
}

// Gives the value an entry is sorted by. With sort column 0 it is empty, since IsBefore then goes
// by the key alone.
CVarType CCompositeTableRepresentation::SortValueOf(const CRow& row, unsigned tableIndex) {
    if (m_sortColumn <= 0 || m_sortColumn >= ColumnCount()) return CVarType();
    CVarType value =
        m_sortColumn == 1
            ? TableNameValue(tableIndex)
            : FieldOrEmpty(row, m_reverseMaps[tableIndex][static_cast<std::size_t>(m_sortColumn)]);
    // A column of dictionary codes sorts by its translated values, not by the codes.
    TranslateValue(m_sortColumn, value);
    return value;
}

// A custom order takes the place of the sort column. Key and then member index break ties, so two
// entries are never equal: key 7 of member 0 comes before key 7 of member 1.
bool CCompositeTableRepresentation::IsBefore(const SRepresentationEntry& a,
                                             const SRepresentationEntry& b) const {
    if (m_customOrder) {
        if ((*m_customOrder)(a, b)) return true;
        if ((*m_customOrder)(b, a)) return false;
    } else if (m_sortColumn != 0) {
        if (a.sortValue < b.sortValue) return true;
        if (b.sortValue < a.sortValue) return false;
    }
    if (a.key != b.key) return a.key < b.key;
    return a.tableIndex < b.tableIndex;
}

// Appends the passing rows without sorting them, so the caller must call SortOrder before
// positions are used. The reverse maps must be built, as the filter and the sort value read them.
void CCompositeTableRepresentation::AddTableRows(unsigned tableIndex) {
    if (!m_connected || !m_members[tableIndex]) return;
    m_bufferedIndex = -1;
    const CRowSet* rows = m_members[tableIndex]->GetRowSet();
    if (!rows) return;
    rows->ForEachKeyedRow([&](std::int64_t key, const CRow& row) {
        if (Passes(row, tableIndex))
            m_order.Append(SRepresentationEntry{key, SortValueOf(row, tableIndex), tableIndex});
    });
}

void CCompositeTableRepresentation::RemoveTableRows(unsigned tableIndex) {
    if (m_order.IsEmpty()) return;
    m_bufferedIndex = -1;
    // Entries of the other members keep their order, so no sort is needed afterwards.
    m_order.EraseIf([tableIndex](const SRepresentationEntry& e) { return e.tableIndex == tableIndex; });
}

// ---- lifecycle ----

bool CCompositeTableRepresentation::Connect() {
    // A second Connect changes nothing, which keeps rows and registrations from being doubled.
    if (m_connected) return false;
    m_connected = true;
    m_bufferedIndex = -1;
    m_rowBuffer.Clear();
    m_order.Clear();
    CompleteVisibleColumns();
    // A sort column that these columns do not have falls back to the key.
    if (m_sortColumn < 0 || m_sortColumn >= ColumnCount()) m_sortColumn = 0;
    m_rowBuffer.Resize(static_cast<int>(m_displayedColumns.size()));
    // Must come before the loop: AddTableRows reads the reverse maps.
    BuildColumnMaps();
    for (unsigned t = 0; t < m_members.size(); ++t) {
        const char* name = m_info.members[t].tableName.c_str();
        if (CTable* table = m_dataSource->GetTable(name)) {
            m_members[t] = table;
            AddTableRows(t);
            table->AddRepresentation(this);
        } else {
            // The table is not open yet; OnTableOpened fills its member when it is.
            m_dataSource->AddPendingRepresentation(this, name);
        }
    }
    // Sorting once after all members were appended replaces one sort per table.
    SortOrder();
    if (m_events) m_events->OnConnected();
    return true;
}

// Runs without checking m_connected, so it also works on an object that was never connected. A
// member without a table may still wait in the data source, and that registration is taken back
// instead.
void CCompositeTableRepresentation::Disconnect() {
    m_connected = false;
    for (unsigned t = 0; t < m_members.size(); ++t) {
        if (m_members[t]) {
            m_members[t]->RemoveRepresentation(this);
            m_members[t] = nullptr;
        } else {
            m_dataSource->RemovePendingRepresentation(this, m_info.members[t].tableName.c_str());
        }
    }
    // Nothing of the tables stays behind: reads fail as not connected and the count is 0.
    m_order.Clear();
    m_bufferedIndex = -1;
    m_rowBuffer.Clear();
    if (m_events) m_events->OnDisconnected();
}

void CCompositeTableRepresentation::OnTableOpened(CTable& table) {
    // A report that arrives after Disconnect must not attach the member again.
    if (!m_connected) {
        table.RemoveRepresentation(this);
        return;
    }
    bool attached = false;
    for (unsigned t = 0; t < m_members.size(); ++t) {
        // The loop does not stop at a match, so a table named twice fills both members.
        if (m_info.members[t].tableName != table.GetName()) continue;
        m_members[t] = &table;
        // Drops entries left from before, so that a member opened again does not show its rows
        // twice.
        RemoveTableRows(t);
        AddTableRows(t);
        attached = true;
    }
    if (!attached) {
        table.RemoveRepresentation(this);
        return;
    }
    SortOrder();
    if (m_events) m_events->OnRowsReloaded(table);
}

void CCompositeTableRepresentation::OnTableClosed(CTable& table) {
    // Leaves the table before anything else, as it also has to happen when no member belongs to
    // it.
    table.RemoveRepresentation(this);
    bool was = false;
    ForEachMemberOf(table, [&](unsigned t) {
        // Clears the pointer first, so that no read reaches a table that is going away.
        m_members[t] = nullptr;
        RemoveTableRows(t);
        was = true;
    });
    if (!was || !m_connected) return;
    // A reconnect closes and makes every table anew: the member comes back with its table.
    m_dataSource->AddPendingRepresentation(this, table.GetName().c_str());
    if (m_events) m_events->OnRowsCleared(table);
}

// ---- full builds ----

void CCompositeTableRepresentation::Refresh() {
    if (!m_connected) return;
    m_bufferedIndex = -1;
    m_order.Clear();
    for (unsigned t = 0; t < m_members.size(); ++t) AddTableRows(t);
    SortOrder();
}

// Computes the sort values anew for the entries already there, then sorts. It suits a changed sort
// column, not a changed filter.
void CCompositeTableRepresentation::Resort() {
    if (!m_connected) return;
    m_bufferedIndex = -1;
    m_order.ForEach([this](SRepresentationEntry& entry) {
        const unsigned t = entry.tableIndex;
        if (m_sortColumn <= 0) {
            entry.sortValue = CVarType();
        } else if (m_sortColumn == 1) {
            // The table name comes from the member description, so no row has to be read.
            entry.sortValue = TableNameValue(t);
        } else if (m_reverseMaps[t][static_cast<std::size_t>(m_sortColumn)] < 0) {
            entry.sortValue = CVarType();
        } else if (m_members[t]) {
            try {
                const CRow& row = m_members[t]->getConstRowRef(CVarType(static_cast<long long>(entry.key)));
                entry.sortValue = SortValueOf(row, t);
            } catch (const CQvDb2Exception&) {
                // The member no longer has the row: the entry keeps its sort value.
            }
        }
    });
    SortOrder();
}

// ---- reports of the members ----

void CCompositeTableRepresentation::Insert(const CRow& row, CTable& table, unsigned t) {
    if (!Passes(row, t)) return;
    const std::int64_t key = MemberKeyOf(row);
    // A key already listed is handled as a change. Change calls Insert just when the key is not
    // listed, so the two cannot call each other endlessly.
    if (m_order.Find(key, t)) {
        Change(row, table, t);
        return;
    }
    const unsigned position = m_order.Insert(SRepresentationEntry{key, SortValueOf(row, t), t});
    // Entries are kept in ascending order; the listener gets the index as displayed, computed with
    // the count after the insertion.
    const unsigned d = Display(position, m_order.GetCount());
    NoteInsertedAt(d);
    if (m_events) m_events->OnRowInserted(static_cast<int>(d), row, table);
}

// Covers four cases: a row that starts to pass is inserted, one that stops passing is removed, one
// that passes is updated and perhaps moved, and one that neither was nor is shown is ignored.
void CCompositeTableRepresentation::Change(const CRow& row, CTable& table, unsigned t) {
    // The buffered row may be the changed one, so it is dropped even if its position stays.
    m_bufferedIndex = -1;
    const std::int64_t key = MemberKeyOf(row);
    const bool passes = Passes(row, t);
    if (!m_order.Find(key, t)) {
        if (passes) Insert(row, table, t);
        return;
    }
    if (!passes) {
        m_order.Erase(key, t);
        // -2 tells the listener that there is no single index to redraw, because the row left the
        // list or moved.
        if (m_events) m_events->OnRowChanged(-2, row, table);
        return;
    }
    bool moved = false;
    // Ordered by key alone the position cannot change, so no update is needed.
    if (m_sortColumn != 0 || m_customOrder) {
        CVarType value = SortValueOf(row, t);
        // The new value is passed just when a sort column is in use; the last argument tells the
        // update that a custom order applies.
        moved = m_order.Update(key, t, m_sortColumn != 0 ? &value : nullptr, m_customOrder != nullptr);
    }
    const int d = moved ? -2 : static_cast<int>(Display(m_order.PositionOf(key, t), m_order.GetCount()));
    if (m_events) m_events->OnRowChanged(d, row, table);
}

void CCompositeTableRepresentation::OnTableRowInserted(const CRow& row, CTable& table) {
    ForEachMemberOf(table, [&](unsigned t) { Insert(row, table, t); });
}

void CCompositeTableRepresentation::OnTableRowChanged(const CRow& newRow, CTable& table, const CRow*) {
    ForEachMemberOf(table, [&](unsigned t) { Change(newRow, table, t); });
}

void CCompositeTableRepresentation::PrepareRowChange(std::int64_t key, CTable& table) {
    ForEachMemberOf(table, [&](unsigned t) { m_order.Prefetch(key, t); });
}

void CCompositeTableRepresentation::OnTableRowDeleted(const CRow& row, CTable& table) {
    ForEachMemberOf(table, [&](unsigned t) {
        const std::int64_t key = MemberKeyOf(row);
        // A row the filter kept out has no entry, and its deletion is not reported.
        if (!m_order.Find(key, t)) return;
        // The position must be read before the entry is erased, and the count must still include
        // it.
        const unsigned d = Display(m_order.PositionOf(key, t), m_order.GetCount());
        m_order.Erase(key, t);
        NoteDeletedAt(d);
        if (m_events) m_events->OnRowDeleted(static_cast<int>(d), row, table);
    });
}

void CCompositeTableRepresentation::OnTableCleared(CTable& table) {
    // Removing a member's rows leaves the remaining entries in order, unlike a reload, which
    // appends and then has to sort.
    ForEachMemberOf(table, [&](unsigned t) { RemoveTableRows(t); });
    m_bufferedIndex = -1;
    if (m_events) m_events->OnRowsCleared(table);
}

void CCompositeTableRepresentation::OnTableReloaded(CTable& table) {
    ForEachMemberOf(table, [&](unsigned t) {
        RemoveTableRows(t);
        AddTableRows(t);
    });
    SortOrder();
    if (m_events) m_events->OnRowsReloaded(table);
}

// ---- rows and columns ----

std::int64_t CCompositeTableRepresentation::GetRowKeyAt(unsigned displayIndex) {
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    return entry ? entry->key : -1;
}

// Returns a reference to the one row buffer, so the content changes when another row is read; copy
// the row to keep it.
const CRow& CCompositeTableRepresentation::GetRow(unsigned displayIndex) {
    if (!m_connected) throw Win32::CException(kGetRow, "Not connected");
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    if (!entry) throw Win32::CException(kGetRow, "Row index is too large.");
    // Comes after the entry check, so an index past the end throws even if it was buffered.
    if (static_cast<int>(displayIndex) == m_bufferedIndex) return m_rowBuffer;
    const unsigned t = entry->tableIndex;
    return FillRowBuffer(displayIndex, kGetRow, [&] {
        CTable* table = m_members[t];
        if (!table) throw Win32::CException(kGetRow, "Table is not connected");
        const CRow& row = table->getConstRowRef(CVarType(static_cast<long long>(entry->key)));
        const std::vector<int>& reverse = m_reverseMaps[t];
        for (unsigned i = 0; i < m_displayedColumns.size(); ++i) {
            const int u = m_displayedColumns[i];
            // The display position leads to a union column and that to the member's column; -1 at
            // either step gives an empty field.
            const int m = u >= 0 && u < ColumnCount() ? reverse[static_cast<std::size_t>(u)] : -1;
            m_rowBuffer.GetField(i) = FieldOrEmpty(row, m);
        }
        // The reverse maps hold -1 for the table name, so the loop left this field empty and it is
        // filled in here.
        if (m_tableNamePosition >= 0)
            m_rowBuffer.GetField(static_cast<unsigned>(m_tableNamePosition)) = TableNameValue(t);
    });
}

// Takes a union column index, not a display position, and reads the member's stored field
// untranslated. A column that the union or the member lacks gives an empty value, while a bad row
// index throws.
const CVarType& CCompositeTableRepresentation::GetBaseField(unsigned displayIndex, int column) {
    if (!m_connected) throw Win32::CException(kCompositeGetBaseField, "Not Connected");
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    if (!entry) throw Win32::CException(kCompositeGetBaseField, "Incorrect row index");
    CTable* table = m_members[entry->tableIndex];
    if (!table) throw Win32::CException(kCompositeGetBaseField, "Table is not connected");
    if (column < 0 || column >= ColumnCount()) return EmptyValue();
    const int m = m_reverseMaps[entry->tableIndex][static_cast<std::size_t>(column)];
    if (m < 0) return EmptyValue();
    return table->GetField(entry->key, static_cast<unsigned>(m));
}

const CVarType& CCompositeTableRepresentation::GetBaseField(unsigned displayIndex, const char* acronym) {
    if (!m_connected) throw Win32::CException(kCompositeGetBaseField, "Not Connected");
    // An unknown acronym becomes -1, which the other overload answers with an empty value.
    return GetBaseField(displayIndex, GetBaseAcronymIndex(acronym));
}

int CCompositeTableRepresentation::GetBaseAcronymIndex(const char* acronym) {
    if (!m_connected)
        throw Win32::CException("QvDb2::CCompositeTableRepresentation::GetBaseAcronymIndex", "Not Connected");
    const auto it = m_acronymIndex.find(std::string_view(acronym ? acronym : ""));
    return it == m_acronymIndex.end() ? -1 : it->second;
}

// Both outputs are optional. The key is written before the row is read, so it is set even when
// reading the row throws.
CTable& CCompositeTableRepresentation::GetTableAndRow(unsigned displayIndex, CRow* row, std::int64_t* key) {
    if (!m_connected) throw Win32::CException(kGetTableAndRow, "Not Connected");
    const SRepresentationEntry* entry = m_order.AtDisplay(displayIndex, m_ascending);
    if (!entry) throw Win32::CException(kGetTableAndRow, "Invalid row index");
    CTable* table = m_members[entry->tableIndex];
    if (!table) throw Win32::CException(kGetTableAndRow, "Table not Connected");
    if (key) *key = entry->key;
    if (row) {
        try {
            *row = table->getConstRowRef(CVarType(static_cast<long long>(entry->key)));
        } catch (...) {
            // Failures of the lookup reach the caller as one exception type that names this
            // method.
            throw Win32::CException(kGetTableAndRow, "Unknown error getting row.");
        }
    }
    return *table;
}

bool CCompositeTableRepresentation::SetColumns(const std::vector<int>& columns) {
    CTableRepresentationBase::SetColumns(columns);
    // Connected, "all" and "the visible ones" mean the columns at once, as Connect reads them.
    if (m_connected) {
        CompleteVisibleColumns();
        m_rowBuffer.Resize(static_cast<int>(m_displayedColumns.size()));
    }
    // Also runs while not connected, since the display position of the table name depends on the
    // new columns.
    BuildColumnMaps();
    return true;
}

// Collects the distinct texts of a column from all rows of the members, including those the filter
// hides, and without translating codes.
bool CCompositeTableRepresentation::GetColumnValues(unsigned displayColumn,
                                                    std::unordered_set<std::string>& values) {
    values.clear();
    if (!m_connected || m_order.IsEmpty() || displayColumn >= m_displayedColumns.size()) return false;
    const int u = m_displayedColumns[displayColumn];
    if (u < 0 || u >= ColumnCount()) return false;
    for (unsigned t = 0; t < m_members.size(); ++t) {
        if (u == 1) {
            // The names of all members are listed, also of those whose table is not open.
            values.insert(m_info.members[t].tableName);
            continue;
        }
        const int m = m_reverseMaps[t][static_cast<std::size_t>(u)];
        const CRowSet* rows = m_members[t] ? m_members[t]->GetRowSet() : nullptr;
        if (m < 0 || !rows) continue;
        rows->ForEachRow([&](const CRow& row) { values.insert(FieldOrEmpty(row, m).GetString()); });
    }
    return true;
}

// Copies up to `maximum` keys of one member in the stored order, which does not follow the display
// direction.
unsigned CCompositeTableRepresentation::GetRowKeys(std::int64_t* keys, unsigned maximum, int tableIndex) {
    if (!m_connected || !keys || m_order.IsEmpty() || tableIndex < 0 ||
        static_cast<std::size_t>(tableIndex) >= m_members.size() ||
        !m_members[static_cast<std::size_t>(tableIndex)])
        return 0;
    unsigned count = 0;
    m_order.ForEach([&](const SRepresentationEntry& e) {
        if (count < maximum && e.tableIndex == static_cast<std::uint32_t>(tableIndex)) keys[count++] = e.key;
    });
    return count;
}

CTable& CCompositeTableRepresentation::GetTableByTableIndex(int tableIndex) {
    if (tableIndex < 0 || static_cast<std::size_t>(tableIndex) >= m_members.size())
        throw Win32::CException(kGetTableByTableIndex, "Table Index is too large");
    CTable* table = m_members[static_cast<std::size_t>(tableIndex)];
    if (!table) throw Win32::CException(kGetTableByTableIndex, "Table is not connected");
    return *table;
}

// Gives union column indexes in ascending order, found by the exact acronym.
void CCompositeTableRepresentation::GetQuoteColumns(std::vector<int>& columns) {
    columns.clear();
    for (std::size_t u = 0; u < m_info.columns.size(); ++u) {
        const std::string& a = m_info.columns[u].acronym;
        if (a == "I_BID" || a == "I_ASK" || a == "I_LAST") columns.push_back(static_cast<int>(u));
    }
}

// ---- dictionaries ----

bool CCompositeTableRepresentation::IsTranslatedColumn(int column) {
    // Dictionary number 0 marks a column without a dictionary.
    return column >= 0 && column < ColumnCount() && m_dictionaries[static_cast<std::size_t>(column)] != 0;
}

// False without a translator or for an untranslated column, and the value is then left as it was.
bool CCompositeTableRepresentation::TranslateValue(int column, CVarType& value) {
    if (!m_translator || !IsTranslatedColumn(column)) return false;
    return m_translator->Translate(static_cast<unsigned>(m_dictionaries[static_cast<std::size_t>(column)]),
                                   value);
}

bool CCompositeTableRepresentation::TranslateValueBack(int column, CVarType& value) {
    if (!m_translator || !IsTranslatedColumn(column)) return false;
    return m_translator->TranslateBack(
        static_cast<unsigned>(m_dictionaries[static_cast<std::size_t>(column)]), value);
}

}  // namespace QvDb2
