/*
 * Keeps a table's rows in memory or in a disk store, and tells the attached representations when
 * rows are inserted, changed, deleted or reloaded. SetColumns comes before Open, since the columns
 * cannot change once row storage exists and Open checks the key column's type. A request such as
 * AddRow goes to the data source, while insertRow, deleteRow and their like act on the storage
 * itself. A silent change tells nobody and only sets a flag, which notifyReloaded later turns into
 * one notice. A linked index table receives inserts, clears and reload notices from its main table
 * and merges rows under keys it assigns itself.
 */
#include "terminal/tables/Table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/kernel/File.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tables/storage/DiskTableFile.h"
#include "terminal/tables/values/RowSet.h"

namespace QvDb2 {

namespace {

// Counts the live tables, raised in the constructor and lowered in the destructor; the table that
// brings it back to zero releases the storage error log they share.
volatile LONG g_tableCount = 0;

// Construction and each successful SetColumns take a fresh number, so an equal stamp means the
// same table with unchanged columns. Counting starts at 1, which leaves 0 free to mean no stamp.
std::atomic<std::uint64_t> g_nextColumnsStamp{1};

// Matched anywhere in the table name, not only at its start. A table so named refuses changes to
// rows that acceptsOrderChange does not let through.
constexpr const char* kOrdersMark = "ORDERS_";

// Only the four and eight byte integers serve as key types; a VT_I2 or VT_R8 first column makes
// Open throw for a table that keeps rows.
bool IsIntegerKeyType(VARTYPE type) {
    return type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

CVarType KeyValue(std::int64_t key) { return CVarType(static_cast<long long>(key)); }

}  // namespace

// ---- table names as file names ----

bool IsValidTableFileName(const std::string& name) {
    // Two dots in a row are refused wherever they stand, so "a..b" fails as well as "..". A single
    // dot is refused only as the whole name: "a.b" passes.
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (const char ch : name) {
        // Where char is signed, a byte such as 0xE9 is negative and would pass for a control
        // character below 0x20; the cast keeps such names valid.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
        // strchr also finds the terminating null of its list, but a null character in the name was
        // already refused by the control character check above.
        if (std::strchr("/\\:*?\"<>|", ch)) return false;
    }
    return true;
}

void CheckTableFileName(const std::string& name, const char* where) {
    if (IsValidTableFileName(name)) return;
    std::string shown;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            // An escape takes four characters and a terminator: byte 0x0A is shown as \x0A.
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", c);
            shown += code;
        } else {
            shown += ch;
        }
    }
    const std::string message = "The table name \"" + shown + "\" cannot be used as a file name";
    throw Win32::CException(where, message.c_str());
}

// ---- construction and columns ----

CTable::CTable(CDataSource* dataSource, const char* name, const char* directory, int indexKeyColumn,
               bool keepsRows, bool diskStored)
    : CNamedObject(name ? name : ""),
      m_dataSource(dataSource),
      m_columnsStamp(g_nextColumnsStamp++),
      m_storedRows(GetName(), directory ? directory : ""),
      m_isIndexTable(indexKeyColumn != -1),
      m_indexKeys(indexKeyColumn),
      m_keepsRows(keepsRows),
      m_diskStored(diskStored),
      m_keepsFinalOrders(GetName().find(kOrdersMark) != std::string::npos) {
    InterlockedIncrement(&g_tableCount);
}

// Closing comes first, while the members that representations may still ask about exist, and it
// keeps the database file. Close returns early for a table that is not open and does not unlink an
// index table, so the link is cut here as well; otherwise the partner would keep a dangling
// pointer.
CTable::~CTable() {
    try {
        Close(false);
    } catch (...) {
        // A destructor must not throw; the storage is released below in any case.
    }
    UnlinkTable();
    m_rowSet.reset();
    if (InterlockedDecrement(&g_tableCount) == 0) CStoredRows::ReleaseLog();
}

Win32::CLogFile* CTable::GetStorageErrorLog() { return CStoredRows::GetLog(); }

long CTable::GetTableCount() { return g_tableCount; }

int CTable::SetColumns(const CColumn* columns, int count) {
    // Rows already held were laid out by the present columns, so a table with storage keeps them
    // and answers 0.
    if (m_rowSet || m_storedRows.IsOpen()) return 0;
    m_columns.clear();
    m_dictionaries.clear();
    m_columnTypes.clear();
    m_realColumns.clear();
    m_acronyms.clear();
    for (int i = 0; i < count; ++i) {
        const CColumn& c = columns[i];
        m_columns.push_back(c);
        m_dictionaries.push_back(c.GetProperty(COLUMN_LINKED).GetLong());
        m_columnTypes.push_back(static_cast<VARTYPE>(c.GetProperty(COLUMN_TYPE).GetULong()));
        // Column 0 holds the key and is left out. The list goes to the change values when an index
        // table opens, so only VT_R8 columns are followed there.
        if (i > 0 && m_columnTypes.back() == VT_R8) m_realColumns.push_back(static_cast<unsigned>(i));
        // When two columns share an acronym the later one is found by it.
        m_acronyms[c.acronym] = i;
    }
    m_storedRows.SetColumns(m_columns);
    // This has to precede DecideChangePath, which reads the transaction column: a table that has
    // one may not take the plain path, because UpdateMaxTxId would be skipped.
    m_txIdColumn = GetColumnIndex("I_TXID", -1);
    DecideChangePath();
    m_columnsStamp = g_nextColumnsStamp++;
    return GetColumnCount();
}

int CTable::GetColumnIndex(const char* acronym, int defaultIndex) const {
    if (!acronym) return defaultIndex;
    const auto it = m_acronyms.find(std::string_view(acronym));
    return it == m_acronyms.end() ? defaultIndex : it->second;
}

CColumn CTable::GetColumn(unsigned index) const {
    if (index >= m_columns.size())
        throw Win32::CException("QvDb2::CTable::GetColumn", "Invalid column index.");
    return m_columns[index];
}

const CColumn& CTable::GetColumnRef(unsigned index) const {
    if (index >= m_columns.size())
        throw Win32::CException("QvDb2::CTable::GetColumnRef", "Invalid column index.");
    return m_columns[index];
}

CColumn CTable::FindColumn(const char* name) const {
    for (const CColumn& c : m_columns)
        if (name && c.name == name) return c;
    throw Win32::CException("QvDb2::CTable::FindColumn", "Column not found.");
}

bool CTable::HasSameColumns(const CColumn* columns, int count) const {
    if (count < 0 || static_cast<std::size_t>(count) != m_columns.size()) return false;
    for (int i = 0; i < count; ++i)
        if (columns[i] != m_columns[static_cast<std::size_t>(i)]) return false;
    return true;
}

// ---- storage ----

bool CTable::IsOpen() const {
    // Being open depends on the kind of table: a disk-stored one needs its store, one with rows in
    // memory needs its row set, and one that keeps no rows is open as soon as it has columns.
    if (m_diskStored) return m_storedRows.IsOpen();
    if (m_keepsRows) return m_rowSet != nullptr;
    return !m_columns.empty();
}

bool CTable::Open() {
    if (IsOpen()) return false;
    // The name of a disk-stored table becomes the name of its file.
    if (m_diskStored) CheckTableFileName(GetName(), "QvDb2::CTable::Open");
    bool result = false;
    if (m_keepsRows && (m_columnTypes.empty() || !IsIntegerKeyType(m_columnTypes[0])))
        throw Win32::CException("QvDb2::CTable::Open",
                                "Unable to store data in table with invalid key type.");
    // A database that does not open leaves the table closed: neither the data source nor any
    // representation hears of it, and the representations that wait for it go on waiting.
    if (m_diskStored && !m_storedRows.Open()) return false;
    // A disk-stored table gets a row set too, though InsertKeptRow puts none of its rows there.
    // getConstRowRef falls back on it for a key that the store does not have.
    if (m_keepsRows) {
        if (!m_rowSet) m_rowSet = std::make_unique<CRowSet>(*this);
        result = m_rowSet != nullptr;
    }
    if (m_diskStored) result = true;
    if (m_isIndexTable) {
        m_changeValues.SetColumns(m_realColumns, static_cast<unsigned>(m_columns.size()));
        m_indexKeys.SetBoardColumn(GetColumnIndex("TRADEBOARD", -1));
    }
    // The data source hears of the opening before the representations do. Those that waited for
    // this table are then moved into its own set, so that the notice below reaches them together
    // with the ones attached earlier.
    if (m_dataSource) {
        m_dataSource->RaiseTableOpened(*this);
        std::set<CTableRepresentationBase*> waiting;
        if (m_dataSource->TakePendingRepresentations(*this, waiting))
            m_representations.insert(waiting.begin(), waiting.end());
    }
    // Decided only now, because both the new row set and the representations that have just joined
    // count in it.
    DecideChangePath();
    ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableOpened(*this); });
    return result;
}

bool CTable::Close(bool deleteFile) {
    if (!IsOpen()) return false;
    // The first element is fetched anew on each pass, since OnTableClosed may remove its own
    // representation or others and so invalidate an iterator. The erase afterwards compares only
    // the pointer's value, so it does no harm when the representation has already left.
    while (!m_representations.empty()) {
        CTableRepresentationBase* first = *m_representations.begin();
        first->OnTableClosed(*this);
        // A representation that did not leave would keep this loop going for ever.
        m_representations.erase(first);
    }
    m_rowSet.reset();
    DecideChangePath();
    // Only the main table closes its partner; an index table that closes leaves the main table
    // open. The link is cut before the index table is closed and removed from the data source, so
    // no pointer to it remains here.
    if (m_linked && !m_isIndexTable) {
        CTable* index = m_linked;
        UnlinkTable();
        index->Close(false);
        if (m_dataSource) m_dataSource->RemoveTable(index);
    }
    if (m_isIndexTable) m_changeValues.Clear();
    m_storedRows.Close(deleteFile);
    return true;
}

void CTable::AttachStore(std::unique_ptr<ITableStore> store) { m_storedRows.Attach(std::move(store)); }

bool CTable::SaveToDiskTable(const char* path) {
    m_diskTableError.clear();
    // An index table may be saved without a row set of its own, but other tables need one. A
    // refusal here leaves the error text empty.
    if (m_diskStored || (!m_rowSet && !m_isIndexTable) || !path) return false;
    const int count = GetColumnCount();
    std::vector<SDiskFieldInfo> fields(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CColumn& c = m_columns[static_cast<std::size_t>(i)];
        SDiskFieldInfo& f = fields[static_cast<std::size_t>(i)];
        f.type = static_cast<std::uint16_t>(c.GetProperty(COLUMN_TYPE).GetULong());
        f.dictionary = static_cast<std::int32_t>(c.GetProperty(COLUMN_LINKED).GetULong());
        f.visible = static_cast<std::int32_t>(c.GetProperty(COLUMN_VISIBLE).GetULong());
        // At most one character less than the array's size is copied, so a longer name is cut and
        // the last byte keeps the value it got when the vector was made.
        std::strncpy(f.acronym, c.acronym.c_str(), sizeof f.acronym - 1);
        std::strncpy(f.displ, c.displ.c_str(), sizeof f.displ - 1);
        if (f.type == VT_BSTR) f.size = c.GetProperty(COLUMN_SIZE).GetULong();
    }
    if (fields.empty() || !IsIntegerKeyType(fields[0].type)) {
        m_diskTableError = "The key column of " + GetName() + " is not an integer";
        return false;
    }
    const CRowSet* rows = m_rowSet.get();
    // With a linked index table its rows are saved instead, still under this table's column
    // descriptions, and the keys in the file are then the index keys.
    if (m_linked && m_linked->m_isIndexTable) rows = m_linked->m_rowSet.get();
    // Written beside the file and moved over it once whole, so a failed save keeps the earlier file.
    const std::string target = path;
    const std::string written = target + ".new";
    CDiskTableFile file;
    bool result = file.Create(GetName().c_str(), written.c_str(), fields.data(), count, 32);
    if (result && rows) {
        CDiskRecord record(file);
        rows->ForEachRow([&](const CRow& row) {
            // The visitor has no way to end the walk, so after the first failure the remaining
            // rows are passed over and the first error text survives.
            if (!result) return;
            record.Clear();
            for (int k = 0; k < count && result; ++k) {
                const CVarType empty;
                const CVarType& value =
                    static_cast<unsigned>(k) < row.GetFieldCount() ? row.GetField(k) : empty;
                if (!record.SetField(k, value)) {
                    m_diskTableError = "Column " + std::to_string(k) + " of " + GetName() +
                                       " does not take a value of type " + std::to_string(value.GetType());
                    result = false;
                }
            }
            if (result && !file.InsertRecord(row.GetField(0).GetInt64(), record)) {
                m_diskTableError = file.GetError().empty() ? "A key is repeated" : file.GetError();
                result = false;
            }
        });
    }
    // Close stands left of the && so that it runs even after a failure: the file has to be shut
    // before it can be moved or deleted below. Its own error is reported only if nothing failed
    // earlier.
    if (!file.Close() && result) {
        m_diskTableError = file.GetError();
        result = false;
    }
    if (result && !MoveFileEx(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        m_diskTableError = "The saved table cannot replace " + target;
        result = false;
    }
    if (!result) {
        // Reached without a text when Create failed, for instance; the more exact messages set
        // above are not overwritten.
        if (m_diskTableError.empty()) m_diskTableError = file.GetError();
        DeleteFile(written.c_str());
    }
    return result;
}

// Adds the file's rows to those already in the table, without clearing it first. Rows read before
// a failing record stay, and a row that insertRow refuses is skipped without making the load fail.
bool CTable::LoadFromDiskTable(const char* path) {
    m_diskTableError.clear();
    if (m_diskStored || !m_rowSet || !path) return false;
    CDiskTableFile file;
    if (!file.Open(path)) {
        m_diskTableError = file.GetError();
        return false;
    }
    const int count = GetColumnCount();
    const CDiskRecordLayout& layout = *file.GetLayout();
    // The number of fields and their types in order must agree; names and text sizes are not
    // compared.
    bool same = layout.GetFieldCount() == count;
    for (int j = 0; same && j < count; ++j)
        same = layout.GetFields()[j].type ==
               static_cast<std::uint16_t>(
                   m_columns[static_cast<std::size_t>(j)].GetProperty(COLUMN_TYPE).GetULong());
    if (!same) {
        m_diskTableError = "The fields of " + std::string(path) + " differ from the columns of " + GetName();
        return false;
    }
    bool result = true;
    CDiskRecord record(file);
    for (const std::int64_t key : file.GetKeys()) {
        if (!file.ReadRecord(key, record)) {
            m_diskTableError = file.GetError();
            result = false;
            break;
        }
        CRow row(count);
        for (int k = 0; k < count; ++k) row.GetField(static_cast<unsigned>(k)) = record.GetField(k);
        // Inserted silently, so the representations get a single reload notice from the call after
        // the loop, also when reading broke off, while the data source hears of each row.
        if (insertRow(row, true) && m_dataSource) m_dataSource->RaiseRowAdded(*this, row);
    }
    notifyReloaded();
    return result;
}

// ---- representations and links ----

void CTable::AddRepresentation(CTableRepresentationBase* representation) {
    if (representation) m_representations.insert(representation);
    // The first representation ends the plain path and the last one to leave may restore it, so
    // both the adding and the removing decide again.
    DecideChangePath();
}

void CTable::RemoveRepresentation(CTableRepresentationBase* representation) {
    m_representations.erase(representation);
    DecideChangePath();
}

bool CTable::AddPendingRepresentation(CDataSource& dataSource, CTableRepresentationBase* representation,
                                      const char* tableName) {
    return dataSource.AddPendingRepresentation(representation, tableName);
}

bool CTable::RemovePendingRepresentation(CDataSource& dataSource, CTableRepresentationBase* representation,
                                         const char* tableName) {
    return dataSource.RemovePendingRepresentation(representation, tableName);
}

bool CTable::LinkTable(CTable* other) {
    // A table that has another partner is not taken: the link is always symmetric.
    if (m_linked || !other || other == this || (other->m_linked && other->m_linked != this)) return false;
    // Set before the partner is asked, which ends the mutual calls. With A.LinkTable(B), A points
    // to B, B.LinkTable(A) accepts because A's partner is already B, and B's call back to A
    // returns false at the first check.
    m_linked = other;
    other->LinkTable(this);
    return true;
}

bool CTable::UnlinkTable() {
    if (!m_linked) return false;
    CTable* partner = m_linked;
    // Cleared before the partner is told, so the partner's call back finds no link and stops.
    m_linked = nullptr;
    partner->UnlinkTable();
    return true;
}

// ---- row changes ----

void CTable::DecideChangePath() {
    // True when a change concerns nothing but the row set: no index, store, final order states,
    // transaction number or representation. It is a stored answer, so it must be decided again
    // after any of these inputs changes.
    m_plainChanges = m_keepsRows && m_rowSet && !m_isIndexTable && !m_diskStored && !m_keepsFinalOrders &&
                     m_txIdColumn < 0 && m_representations.empty();
}

void CTable::UpdateMaxTxId(const CRow& row) {
    if (m_txIdColumn < 0 || static_cast<unsigned>(m_txIdColumn) >= row.GetFieldCount()) return;
    const std::uint32_t tx = row.GetField(static_cast<unsigned>(m_txIdColumn)).GetULong();
    // The maximum only rises: after 5, 9 and 7 it is 9. Clearing the rows does not lower it.
    if (tx > m_maxTxId) m_maxTxId = tx;
}

// Looks at the condition of the stored row, not of the change. Without the column everything is
// accepted, but a row too short to hold it is refused. Stored conditions 12, 13 and 15 let a
// change through, while 14, for example, does not.
bool CTable::acceptsOrderChange(const CRow& row) const {
    const int column = GetColumnIndex("I_ORDER_CONDITION", -1);
    if (column < 0) return true;
    if (static_cast<unsigned>(column) >= row.GetFieldCount()) return false;
    const ULONG condition = row.GetField(static_cast<unsigned>(column)).GetULong();
    return condition == 12 || condition == 13 || condition == 15;
}

bool CTable::InsertKeptRow(const CRow& row, bool silent) {
    // Noted before the row is stored, so the number counts even if the insert is then refused, for
    // example for a repeated key.
    UpdateMaxTxId(row);
    bool result = true;
    if (m_keepsRows) {
        if (m_diskStored)
            result = m_storedRows.Insert(row);
        else
            result = m_rowSet && m_rowSet->AddRow(row);
        if (!result) return false;
        if (silent)
            m_silentChanges = true;
        else
            ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowInserted(row, *this); });
    }
    // Reached only after this table took the row, or when it keeps none. The partner's answer is
    // not passed on: the result speaks for this table alone.
    if (m_linked) m_linked->insertRow(row, silent);
    return result;
}

bool CTable::ChangeCheckedRow(const CRow& row, const CRow** storedRow, CRow* oldRow, bool silent) {
    // Rows of an index table change through InsertIndexRow, which first finds their key.
    if (m_isIndexTable) return false;
    if (!m_keepsRows) {
        // Without stored rows the change itself serves as both the new and the old row, so
        // storedRow then points to the caller's object and lives only as long as it does.
        if (storedRow) *storedRow = &row;
        if (oldRow) *oldRow = row;
        return true;
    }
    UpdateMaxTxId(row);
    const CRow* stored = nullptr;
    bool result = false;
    // Declared outside the block below because oldRow may point to it until NotifyRowChanged has
    // returned.
    CRow taken;
    if (!silent && !m_representations.empty()) {
        // The row's slot and the representations' entries are loaded side by side.
        const std::int64_t key = row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0;
        if (m_rowSet) m_rowSet->Prefetch(key);
        // The set is walked directly here, so PrepareRowChange must not add or remove a
        // representation of this table.
        for (CTableRepresentationBase* r : m_representations) r->PrepareRowChange(key, *this);
        // The slot came while the representations looked their entries up: the row is next.
        if (m_rowSet) m_rowSet->PrefetchRow(key);
        // The old row is copied for a representation only when one of them reads it.
        if (!oldRow && std::any_of(m_representations.begin(), m_representations.end(),
                                   [](const CTableRepresentationBase* r) { return r->TakesOldRow(); }))
            oldRow = &taken;
    }
    if (m_diskStored) {
        // The condition is asked about the stored row before the change is merged into it; a
        // refusal leaves the record unwritten.
        result = m_storedRows.Change(row, &stored, oldRow, [this](const CRow& current) {
            return !m_keepsFinalOrders || acceptsOrderChange(current);
        });
    } else {
        if (!m_rowSet) return false;
        if (m_keepsFinalOrders) {
            // A new row is the common case here: looked up without an exception for its absence.
            std::int64_t key = 0;
            try {
                key = row.GetField(0).GetInt64();
            } catch (...) {
                return false;
            }
            const CRow* current = m_rowSet->FindRow(key);
            if (!current) return false;
            // A final order state is never overwritten; the refusal is a failed store, so the
            // table, its representations and the consumers keep agreeing about the row.
            if (!acceptsOrderChange(*current)) return false;
        }
        CRow* changed = nullptr;
        result = m_rowSet->UpdateRow(row, &changed, oldRow);
        stored = changed;
    }
    if (result && storedRow) *storedRow = stored;
    if (result && silent) m_silentChanges = true;
    if (result && !silent && stored && !m_representations.empty()) NotifyRowChanged(*stored, row, oldRow);
    return result;
}

void CTable::NotifyRowChanged(const CRow& stored, const CRow& change, const CRow* oldRow) {
    if (m_representations.empty()) return;
    // A representation may change another row of this table while it hears of this one: that change
    // is in progress until it has been told, then this one again.
    struct SInProgress {
        // The members are initialised in order: slot binds to the member pointer, then the
        // exchange puts this change in and yields the previous one. The pointer refers to the
        // caller's row and so is valid only during the notices.
        const CRow*& slot;
        const CRow* before;
        // Runs also when a representation throws, so no pointer to a finished change is left
        // behind.
        ~SInProgress() { slot = before; }
    } inProgress{m_changeInProgress, std::exchange(m_changeInProgress, &change)};
    ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowChanged(stored, *this, oldRow); });
}

// Unlike an insert or a clear, a deletion is not passed to the linked table. A table that keeps no
// rows reports success and tells nobody.
bool CTable::deleteRow(const CRow& row, bool silent) {
    if (!m_keepsRows) return true;
    bool result = false;
    if (m_diskStored)
        result = m_storedRows.Delete(row);
    else
        result = m_rowSet && m_rowSet->DeleteRow(row);
    if (result && silent) m_silentChanges = true;
    if (result && !silent)
        ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowDeleted(row, *this); });
    return result;
}

bool CTable::clearRows() {
    bool result = false;
    if (m_keepsRows && m_rowSet) result = m_rowSet->Clear();
    if (m_isIndexTable) {
        m_changeValues.Clear();
        m_indexKeys.Clear();
        m_lastIndexKey = -1;
    }
    if (result) ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableCleared(*this); });
    // Passed on only from the main table to its index table, which does not pass it back, so the
    // calls end there.
    if (m_linked && !m_isIndexTable) m_linked->clearRows();
    if (!m_keepsRows) result = true;
    // The last assignment decides: a disk-stored table answers with the outcome of its store,
    // whatever the row set said.
    if (m_diskStored) result = m_storedRows.Reset();
    return result;
}

bool CTable::notifyReloaded() {
    const bool result = !m_representations.empty();
    // Representations can be told just which columns were written in place, but a single silent
    // insert, change or delete since the last call calls for a full reload notice.
    const bool onlyWritten = m_anyWrittenInPlace && !m_silentChanges;
    // Taken first: a representation may write again while it hears of these.
    const std::vector<bool> written = std::exchange(m_writtenInPlace, {});
    m_writtenInPlaceLow = 0;
    // Reset even when nobody listens, so a representation attached later is not told of earlier
    // changes.
    m_anyWrittenInPlace = m_silentChanges = false;
    if (result && m_keepsRows)
        ForEachRepresentation([&](CTableRepresentationBase& r) {
            if (onlyWritten)
                r.OnTableFieldsWritten(*this, written);
            else
                r.OnTableReloaded(*this);
        });
    if (m_linked && !m_isIndexTable) m_linked->notifyReloaded();
    return result;
}

const CRow& CTable::getConstRowRef(const CVarType& key) {
    if (m_diskStored && m_storedRows.IsOpen()) {
        // The reference lies in one of the sixteen working rows of the store, so it must not be
        // held while many other rows are read. A key that is not found falls through to the row
        // set below.
        if (const CRow* row = m_storedRows.Find(key.GetInt64(), "CTable::getConstRowRef")) return *row;
    }
    if (!m_rowSet) {
        // A table without rows answers as an empty row set would.
        CRowSet empty(*this);
        return empty.FindRowConst(key);
    }
    return m_rowSet->FindRowConst(key);
}

// ---- index tables ----

std::int32_t CTable::assignIndexKey(const CRow& row, bool& isNew) { return m_indexKeys.Assign(row, isNew); }

std::int32_t CTable::findIndexKey(const CRow& row) const { return m_indexKeys.Find(row); }

bool CTable::InsertIndexRow(const CRow& row, bool silent) {
    if (!m_rowSet) return false;
    bool isNew = false;
    const std::int32_t key = m_indexKeys.Assign(row, isNew);
    // Recorded before the check, so after a row that gets no key it reads -1 rather than the key
    // of the row before.
    m_lastIndexKey = key;
    if (key == -1) return false;
    CRow* current = isNew ? nullptr : m_rowSet->FindRow(key);
    // A known name whose row was deleted gets its row back as a new one.
    if (!current) return AddIndexRow(row, key, silent);
    // With listeners the slower path is taken, since they need the change under its key and
    // perhaps the old row.
    if (!silent && !m_representations.empty()) {
        ChangeHeardIndexRow(*current, row, key);
        return true;
    }
    // A feed's quotes, heard by no view: no old row or keyed copy is made, and a change that cannot
    // fail has its change values stored as they are made. The change values are taken from the stored
    // row before the merge, and the change is merged under its key uncopied.
    const CSetFields set(row);
    // When the quick merge declines, the change takes the general path, which makes the change
    // values again from the row before it is merged.
    if (!m_rowSet->UpdateRowAsTheyLie(*current, row, set,
                                      [&] { m_changeValues.MakeStored(key, row, set, *current); }))
        ChangeIndexRow(*current, row, key, nullptr);
    if (silent) m_silentChanges = true;
    return true;
}

void CTable::ChangeIndexRow(CRow& current, const CRow& row, std::int32_t key, CRow* oldRow) {
    // Found again here, so that the quick merge's set fields stay out of memory.
    const CSetFields set(row);
    // The order matters: the values are made while current still holds the old fields, and stored
    // only after the merge, so a merge that throws leaves the stored change values as they were.
    m_changeValues.Make(row, set, current);
    m_rowSet->UpdateRow(current, row, set, oldRow);
    m_changeValues.Store(key);
}

void CTable::ChangeHeardIndexRow(CRow& current, const CRow& row, std::int32_t key) {
    // The old row is copied only for a representation that reads it.
    CRow old;
    const bool takesOld = std::any_of(m_representations.begin(), m_representations.end(),
                                      [](const CTableRepresentationBase* r) { return r->TakesOldRow(); });
    ChangeIndexRow(current, row, key, takesOld ? &old : nullptr);
    // The incoming row need not carry the index key in field 0, so the representations get a copy
    // that does.
    CRow keyed = row;
    keyed.SetField(0, KeyValue(key));
    NotifyRowChanged(current, keyed, takesOld ? &old : nullptr);
}

bool CTable::AddIndexRow(const CRow& row, std::int32_t key, bool silent) {
    // Copied because the caller's row is constant and its field 0 must give way to the assigned
    // key.
    CRow copy = row;
    copy.SetField(0, KeyValue(key));
    const bool result = m_rowSet->AddRow(copy);
    if (result) {
        // A name that returns after its row was deleted starts again without change values.
        m_changeValues.Reset(key);
        if (silent)
            m_silentChanges = true;
        else
            ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowInserted(copy, *this); });
    }
    return result;
}

std::int32_t CTable::FindIndexedKey(const char* name, const char* board) const {
    return m_isIndexTable ? m_indexKeys.Find(name, board) : -1;
}

CVarType CTable::GetAuxValue(std::int64_t key, int column, CVarType* mark) const {
    if (!m_isIndexTable) {
        if (mark) *mark = CVarType();
        return CVarType();
    }
    return m_changeValues.Get(key, column, mark);
}

bool CTable::FillEmptyFields(CRow& row) {
    if (!m_isIndexTable) return false;
    const std::int32_t key = findIndexKey(row);
    if (key == -1) return false;
    try {
        const CRow& latest = getConstRowRef(CVarType(static_cast<unsigned int>(key)));
        // Fields 0 and 1 are left as they came; in a row of five fields only 2, 3 and 4 can be
        // filled, and only where they are empty.
        for (unsigned i = 2; i < row.GetFieldCount(); ++i)
            if (row.GetField(i).IsEmpty()) row.SetField(i, latest.GetField(i));
    } catch (const Win32::CException&) {
        return false;
    }
    return true;
}

// ---- lookups ----

bool CTable::UpdateColumnVisibility(unsigned column) {
    if (column >= m_columns.size()) return false;
    bool result = true;
    // The call stands before the && so that each representation hears of the change even after
    // another has answered false; the result is true only if all agree.
    ForEachRepresentation(
        [&](CTableRepresentationBase& r) { result = r.OnColumnVisibilityChanged(column, this) && result; });
    if (m_dataSource) {
        std::set<CTableRepresentationBase*> waiting;
        // Copied, not taken as in Open: these representations go on waiting for the table after
        // they are told.
        m_dataSource->CopyPendingRepresentations(*this, waiting);
        for (CTableRepresentationBase* r : waiting)
            result = r->OnColumnVisibilityChanged(column, this) && result;
    }
    return result;
}

std::uint32_t CTable::GetRowCount() const {
    // This counts the cached keys, so a store opened with records in it reports 0 until loadDbData
    // has read them.
    if (m_diskStored) return m_storedRows.GetCount();
    return m_rowSet ? m_rowSet->GetRowCount() : 0;
}

CRow CTable::GetRow(const CVarType& key) {
    constexpr const char* kWhere = "CTable::GetRow";
    if (m_diskStored) {
        if (!m_storedRows.IsOpen()) throw Win32::CException(kWhere, "");
        CRow row;
        // Read into the caller's own row without using a working row, so references handed out by
        // getConstRowRef are not displaced.
        if (!m_storedRows.Read(key.GetInt64(), row, kWhere)) throw Win32::CException(kWhere, "");
        return row;
    }
    if (!m_rowSet) throw Win32::CException(kWhere, "");
    return m_rowSet->FindRowConst(key);
}

const CVarType& CTable::GetField(std::int64_t key, unsigned column) {
    if ((!m_rowSet && !m_storedRows.IsOpen()) || !m_keepsRows)
        throw Win32::CException("QvDb2::CTable::GetField", "Table doesn`t store data");
    return getConstRowRef(KeyValue(key)).GetField(column);
}

const CVarType& CTable::GetField(std::int64_t key, const char* acronym) {
    if ((!m_rowSet && !m_storedRows.IsOpen()) || !m_keepsRows)
        throw Win32::CException("QvDb2::CTable::GetField", "Table doesn`t store data");
    const int column = GetColumnIndex(acronym, -1);
    return getConstRowRef(KeyValue(key)).GetField(static_cast<unsigned>(column));
}

bool CTable::FindRow(CRow& row, CTableFilter& filter) {
    if (m_diskStored) {
        if (!m_storedRows.IsOpen()) return false;
        bool found = false;
        try {
            // The walk reads every record from the store in record number order up to the first
            // match, so a search without a match costs a full pass.
            m_storedRows.Walk("CTable::FindRow", [&](std::uint32_t, CRow& candidate) {
                found = filter.IsMatch(candidate, nullptr);
                // Moving is possible because the walk ends with this row and does not decode into
                // it again.
                if (found) row = std::move(candidate);
                return !found;
            });
        } catch (...) {
            return false;
        }
        return found;
    }
    if (!m_rowSet) return false;
    try {
        return m_rowSet->FindRow(row, filter);
    } catch (const CQvDb2Exception&) {
        return false;
    }
}

void CTable::SelectRows(std::vector<CRow>& rows, CTableFilter& filter) const {
    if (m_rowSet) m_rowSet->SelectRows(rows, filter);
}

void CTable::GetAllRows(std::vector<CRow>& rows) const {
    if (m_rowSet) m_rowSet->GetAllRows(rows);
}

void CTable::ForEachRow(const std::function<void(const CRow&)>& visit) const {
    // Covers only rows held in memory; those of a disk-stored table are reached through
    // CDiskTableIterator.
    if (m_rowSet) m_rowSet->ForEachRow(visit);
}

bool CTable::GetDistinctValues(unsigned column, std::set<CVarType>& values) const {
    if (m_diskStored || !m_rowSet || column >= m_columnTypes.size()) return false;
    // Values are added to what the caller's set already holds; it is not emptied first.
    m_rowSet->ForEachRow([&](const CRow& row) { values.insert(row.GetField(column)); });
    return true;
}

bool CTable::GetDistinctLongValues(unsigned column, std::unordered_set<LONG>& values) const {
    if (m_diskStored || !m_rowSet || column >= m_columnTypes.size()) return false;
    m_rowSet->ForEachRow([&](const CRow& row) { values.insert(row.GetField(column).GetLong()); });
    return true;
}

std::int64_t CTable::GetNextKey() const { return m_rowSet ? m_rowSet->GetNextKey() : 0; }

// ---- requests to the data source ----

bool CTable::AddRow(const CRow& row) { return m_dataSource && m_dataSource->InsertRow(*this, row); }

bool CTable::UpdateRow(const CRow& row) { return m_dataSource && m_dataSource->UpdateRow(*this, row); }

bool CTable::DeleteRow(const CRow& row) { return m_dataSource && m_dataSource->DeleteRow(*this, row); }

bool CTable::DeleteRowByKey(std::int64_t key) {
    // One field is enough where rows are found by key, as in CStoredRows::Delete, which reads only
    // field 0.
    CRow row(1);
    row.SetField(0, KeyValue(key));
    return DeleteRow(row);
}

bool CTable::Clear() { return m_dataSource && m_dataSource->Clear(*this); }

bool CTable::loadDbData(bool force) {
    // Forcing skips the check on the kind of table, but the store must be open in either case.
    if (!force && (!m_diskStored || !m_keepsRows || m_isIndexTable)) return false;
    if (!m_storedRows.IsOpen()) return false;
    bool read = false;
    try {
        // Loading fills the key cache, without which stored records cannot be found by key, and
        // brings the highest transaction number up to date on the way.
        m_storedRows.Load("CTable::loadDbData", [&](const CRow& row) {
            read = true;
            UpdateMaxTxId(row);
        });
    } catch (...) {
        // LogFailure rethrows the exception being handled to learn its type, so it may be called
        // only inside a catch block. Keys cached before the failure stay cached.
        m_storedRows.LogFailure();
        return false;
    }
    if (read) ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableReloaded(*this); });
    return read;
}

// ---- disk-table iterator ----

CDiskTableIterator::CDiskTableIterator(CTable* table) : m_table(table) {
    constexpr const char* kWhere = "QvDb2::CDiskTableIterator::CDiskTableIterator";
    if (!table) throw Win32::CException(kWhere, "Invalid argument");
    if (!table->IsDiskBased() || !table->IsStoring())
        throw Win32::CException(kWhere, "Invalid table in argument");
    // OpenCursor uses the store without checking for it, so a closed table has to be turned away
    // first.
    if (!table->m_storedRows.IsOpen()) throw Win32::CException(kWhere, "No db");
    m_cursor = table->m_storedRows.OpenCursor();
}

bool CDiskTableIterator::Next(CRow& row) {
    if (!m_cursor) throw Win32::CException("QvDb2::CDiskTableIterator::Next", "Invalid iterator creation");
    std::uint32_t recordNumber = 0;
    std::vector<unsigned char> record;
    if (!m_cursor->Next(recordNumber, record)) return false;
    // An empty record still counts as a step: the answer is true, but row keeps what it held
    // before, so a caller that reuses the row sees the previous contents again.
    if (record.empty()) return true;
    CStoredRows::DecodeRecord(record, row, "CDiskTableIterator::Next");
    return true;
}

std::uint32_t CDiskTableIterator::GetCount() {
    if (!m_cursor) throw Win32::CException("QvDb2::CDiskTableIterator::Next", "Invalid iterator creation");
    return m_cursor->GetCount();
}

}  // namespace QvDb2
