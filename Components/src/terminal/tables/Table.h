#pragma once
// A named table of a data source: its columns, its rows (in a row set, in a record store through a
// record cache, or not kept at all), the representations that must hear of every change, and the
// linked index table that keeps the latest row per name and trade board.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "terminal/foundation/TextHash.h"
#include "terminal/tables/ChangeValues.h"
#include "terminal/tables/IndexKeys.h"
#include "terminal/tables/StoredRows.h"
#include "terminal/tables/storage/TableStore.h"
#include "terminal/tables/values/Properties.h"
#include "terminal/tables/values/Row.h"
#include "terminal/tables/values/RowSet.h"

namespace Win32 {
class CLogFile;
}

namespace QvDb2 {

class CDataSource;
class CTableFilter;
class CTableRepresentationBase;

class CNamedObject {
public:
    explicit CNamedObject(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

// A table name as a file name: refused (Win32::CException from `where`) unless it is a plain
// file-name text: no separator, no "..", no control character, none of : * ? " < > |.
void CheckTableFileName(const std::string& name, const char* where);
bool IsValidTableFileName(const std::string& name);

class CTable : public CProperties, public CNamedObject {
public:
    // `indexKeyColumn` is -1 for an ordinary table. The data source owns the table.
    CTable(CDataSource* dataSource, const char* name, const char* directory, int indexKeyColumn,
           bool keepsRows, bool diskStored);
    virtual ~CTable();
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    // Replaces the columns; returns their number, or 0 without any change once the table is open.
    int SetColumns(const CColumn* columns, int count);

    // ---- storage ----
    // Creates the row set (tables that keep rows accept only integer key columns), the record store
    // of a disk-stored table and the index table's auxiliary rows, then tells the data source and
    // hands the waiting representations to the table. False when it is open already, and when the
    // record store does not open (logged; the table stays closed).
    bool Open();
    // Why the last Open of a disk-stored table failed (as written into the storage error log); empty
    // after one that succeeded.
    const std::string& GetOpenError() const { return m_storedRows.GetOpenError(); }
    // Tells the representations, releases the storage and, for a base table, closes and removes its
    // index table. False when it was not open.
    bool Close(bool deleteFile);
    bool IsOpen() const;
    bool IsStoring() const { return m_keepsRows; }
    // The in-memory rows; null for a table that keeps none or is not open.
    const CRowSet* GetRowSet() const { return m_rowSet.get(); }
    bool IsDiskBased() const { return m_diskStored; }
    // The record store of a disk-stored table in place of the database file that Open opens.
    void AttachStore(std::unique_ptr<ITableStore> store);
    // The database file of an open disk-stored table.
    const std::string& GetFilePath() const { return m_storedRows.GetFilePath(); }
    // Writes the rows of a memory table (of its index table when it has one) into a disk-table file,
    // and reads such a file into the table: false for a failed file operation, a file whose fields
    // differ from the columns, or a value that a field does not take.
    bool SaveToDiskTable(const char* path);
    bool LoadFromDiskTable(const char* path);
    // Why the last save or load of a disk-table file failed.
    const std::string& GetDiskTableError() const { return m_diskTableError; }
    // The process-wide storage error log, null until a disk-stored table opens.
    static Win32::CLogFile* GetStorageErrorLog();
    static long GetTableCount();

    // ---- representations ----
    void AddRepresentation(CTableRepresentationBase* representation);
    void RemoveRepresentation(CTableRepresentationBase* representation);
    bool HasRepresentation(CTableRepresentationBase* representation) const {
        return m_representations.count(representation) > 0;
    }
    static bool AddPendingRepresentation(CDataSource& dataSource, CTableRepresentationBase* representation,
                                         const char* tableName);
    static bool RemovePendingRepresentation(CDataSource& dataSource, CTableRepresentationBase* representation,
                                            const char* tableName);

    // ---- linked tables ----
    bool LinkTable(CTable* other);
    bool UnlinkTable();
    CTable* GetLinkedTable() const { return m_linked; }

    // ---- row changes (the data source calls these) ----
    // In line: a linked index table's rows, the quotes', reach it in one call. A table that keeps no
    // rows and no transaction numbers hands each to its linked index table straight away, as
    // InsertKeptRow would, without a frame of its own.
    bool insertRow(const CRow& row, bool silent) {
        if (m_isIndexTable) return InsertIndexRow(row, silent);
        if (!m_keepsRows && m_txIdColumn < 0 && m_linked && m_linked->m_isIndexTable) {
            m_linked->InsertIndexRow(row, silent);
            return true;
        }
        return InsertKeptRow(row, silent);
    }
    // `storedRow` receives the row as now stored (needed unless silent), `oldRow` (may be null) a
    // copy of it from before. A change that the table refuses is reported as false.
    [[gnu::always_inline]] bool changeRow(const CRow& row, const CRow** storedRow, CRow* oldRow,
                                          bool silent) {
        if (!m_plainChanges) return ChangeCheckedRow(row, storedRow, oldRow, silent);
        CRow* changed = nullptr;
        if (!m_rowSet->UpdateRow(row, &changed, oldRow)) return false;
        if (storedRow) *storedRow = changed;
        if (silent) m_silentChanges = true;
        return true;
    }
    bool deleteRow(const CRow& row, bool silent);
    // The change the table is applying while its representations hear of it (OnTableRowChanged),
    // else null: its non-empty fields 1.. are the columns it writes, the others keep their values.
    const CRow* GetChangeInProgress() const { return m_changeInProgress; }
    bool clearRows();
    // The representations catch up with what they were not told. When all of that was fields
    // written in place (NoteWrittenInPlace), each hears only which columns were written, and keeps
    // its order unless it sorts or filters by one of them; after any silent change, they rebuild.
    bool notifyReloaded();
    // Whether there is anything for notifyReloaded to tell: fields written in place, or silent changes.
    bool HasUnrefreshedChanges() const { return m_anyWrittenInPlace || m_silentChanges; }
    // The stored row with the key; throws when there is none. A row of a disk-stored table stays
    // valid until that row changes or kWorkingRows other rows of the table have been read.
    const CRow& getConstRowRef(const CVarType& key);
    // The stored row with the key of a table whose rows are in memory, without an exception for its
    // absence; null for an absent key, and for a disk-stored table, whose rows getConstRowRef reads.
    const CRow* FindKeptRow(std::int64_t key) const {
        return m_diskStored || !m_rowSet ? nullptr : m_rowSet->FindRow(key);
    }
    // The stored row of a table that keeps its rows in memory, for fields computed from it and
    // written in place: no row event and no notice to the representations (the writer refreshes
    // them). Null for a disk-stored or index table, one that guards final order states, or an
    // absent key.
    CRow* FindRowToWriteInPlace(std::int64_t key) {
        if (m_isIndexTable || !m_keepsRows || m_diskStored || m_keepsFinalOrders || !m_rowSet) return nullptr;
        return m_rowSet->FindRow(key);
    }
    // A field of the column was written into a row FindRowToWriteInPlace gave.
    void NoteWrittenInPlace(unsigned column) {
        // A pass writes the same few columns into every row: noted once, the rest is one test.
        if (column < 64 && (m_writtenInPlaceLow >> column & 1)) return;
        if (column >= m_writtenInPlace.size()) m_writtenInPlace.resize(column + 1);
        m_writtenInPlace[column] = true;
        if (column < 64) m_writtenInPlaceLow |= std::uint64_t{1} << column;
        m_anyWrittenInPlace = true;
    }
    // Whether every column of `fieldBits` (CRow::FieldBit's bits) is noted already: a writer's row
    // of known columns is then one test.
    bool AreWrittenInPlace(std::uint64_t fieldBits) const {
        return (fieldBits & (CRow::kWideFieldBit | ~m_writtenInPlaceLow)) == 0;
    }
    bool acceptsOrderChange(const CRow& row) const;

    // ---- index tables ----
    std::int32_t assignIndexKey(const CRow& row, bool& isNew);
    std::int32_t findIndexKey(const CRow& row) const;
    bool IsIndexTable() const { return m_isIndexTable; }
    std::int32_t FindIndexedKey(const char* name, const char* board) const;
    // The key of the row this index table stored last, -1 for none: what a listener to the row's
    // event may take as a hint of its key, and check.
    std::int32_t GetLastIndexKey() const { return m_lastIndexKey; }
    // The change value of an R8 or integer column, and its change mark; empty values otherwise.
    CVarType GetAuxValue(std::int64_t key, int column, CVarType* mark) const;
    // Fills the empty fields 2.. of a base table's row from the latest row of its name.
    bool FillEmptyFields(CRow& row);

    // ---- columns ----
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    // The column whose acronym is exactly `acronym` (the later one of a repeated acronym), else
    // `defaultIndex`.
    int GetColumnIndex(const char* acronym, int defaultIndex) const;
    // Throw Win32::CException for an index not below the column count.
    CColumn GetColumn(unsigned index) const;
    const CColumn& GetColumnRef(unsigned index) const;
    const std::vector<CColumn>& GetColumns() const { return m_columns; }
    // A number given anew, never twice in the process, whenever the columns are set: a column index
    // kept with it still names the same column while the stamp is the same.
    std::uint64_t GetColumnsStamp() const { return m_columnsStamp; }
    // The first column of that name; throws when there is none.
    CColumn FindColumn(const char* name) const;
    // Unchecked: callers pass valid indexes.
    VARTYPE GetColumnType(unsigned index) const { return m_columnTypes[index]; }
    std::int32_t GetColumnDictionary(unsigned index) const { return m_dictionaries[index]; }
    bool HasSameColumns(const CColumn* columns, int count) const;
    CDataSource* GetDataSource() const { return m_dataSource; }
    bool UpdateColumnVisibility(unsigned column);

    // ---- rows ----
    std::uint32_t GetRowCount() const;
    CRow GetRow(const CVarType& key);
    const CVarType& GetField(std::int64_t key, unsigned column);
    const CVarType& GetField(std::int64_t key, const char* acronym);
    bool FindRow(CRow& row, CTableFilter& filter);
    void SelectRows(std::vector<CRow>& rows, CTableFilter& filter) const;
    void GetAllRows(std::vector<CRow>& rows) const;
    // Visits the rows of a table kept in memory in place, in key order.
    void ForEachRow(const std::function<void(const CRow&)>& visit) const;
    bool GetDistinctValues(unsigned column, std::set<CVarType>& values) const;
    bool GetDistinctLongValues(unsigned column, std::unordered_set<LONG>& values) const;
    std::int64_t GetNextKey() const;
    std::uint32_t GetMaxTxId() const { return m_maxTxId; }
    void ResetMaxTxId() { m_maxTxId = 0; }

    // ---- requests to the origin of the data (the data source decides) ----
    bool AddRow(const CRow& row);
    bool UpdateRow(const CRow& row);
    bool DeleteRow(const CRow& row);
    bool DeleteRowByKey(std::int64_t key);
    bool Clear();

    // Reads every record of the store into the record cache; true when a non-empty record was read.
    bool loadDbData(bool force);
    // The columns whose values the record cache of a disk-stored table holds, in column order.
    const std::vector<std::int32_t>& GetCachedColumns() const { return m_storedRows.GetCachedColumns(); }
    // Visits the record cache in key order with the key, the record number and the cached values.
    template <class F>
    void ForEachCachedRow(F&& visit) const {
        m_storedRows.ForEachCached(visit);
    }

    // Decoded rows of a disk-stored table kept for references handed out.
    static constexpr std::size_t kWorkingRows = CStoredRows::kWorkingRows;

private:
    friend class CDataSource;
    friend class CDiskTableIterator;

    // The iterator moves on before the call, so a representation may leave the set in it.
    template <class F>
    void ForEachRepresentation(F&& f) {
        for (auto it = m_representations.begin(); it != m_representations.end();) {
            CTableRepresentationBase* r = *it++;
            f(*r);
        }
    }
    void UpdateMaxTxId(const CRow& row);
    // Called whenever one of the conditions of m_plainChanges may have changed.
    void DecideChangePath();
    bool ChangeCheckedRow(const CRow& row, const CRow** storedRow, CRow* oldRow, bool silent);
    bool InsertIndexRow(const CRow& row, bool silent);
    // InsertIndexRow's rarer ends, out of its frame: a change the quick merge refused (into `oldRow`
    // too, when given), a change a representation hears, and a new row.
    [[gnu::noinline]] void ChangeIndexRow(CRow& current, const CRow& row, std::int32_t key, CRow* oldRow);
    [[gnu::noinline]] void ChangeHeardIndexRow(CRow& current, const CRow& row, std::int32_t key);
    [[gnu::noinline]] bool AddIndexRow(const CRow& row, std::int32_t key, bool silent);
    bool InsertKeptRow(const CRow& row, bool silent);
    // Tells the representations of a change, with the change in progress meanwhile.
    void NotifyRowChanged(const CRow& stored, const CRow& change, const CRow* oldRow);

    CDataSource* m_dataSource;
    std::vector<CColumn> m_columns;
    std::vector<std::int32_t> m_dictionaries;
    std::vector<VARTYPE> m_columnTypes;
    // The R8 columns but the key's, in order: those with change values.
    std::vector<unsigned> m_realColumns;
    // Hashed: every change that arrives by name looks its columns up here.
    std::unordered_map<std::string, std::int32_t, STextHash, std::equal_to<>> m_acronyms;
    std::int32_t m_txIdColumn = -1;
    std::uint64_t m_columnsStamp;
    std::unique_ptr<CRowSet> m_rowSet;
    CStoredRows m_storedRows;
    std::set<CTableRepresentationBase*> m_representations;
    CTable* m_linked = nullptr;
    bool m_isIndexTable;
    CIndexKeys m_indexKeys;
    std::int32_t m_lastIndexKey = -1;
    CChangeValues m_changeValues;
    std::uint32_t m_maxTxId = 0;
    const CRow* m_changeInProgress = nullptr;
    // A row set in memory, and no index table, record store, final order states, transaction column
    // or representations: a change is the row set's merge alone.
    bool m_plainChanges = false;
    // What the representations have not heard of since notifyReloaded last ran: rows stored silently,
    // and the columns written in place.
    bool m_silentChanges = false;
    bool m_anyWrittenInPlace = false;
    std::vector<bool> m_writtenInPlace;
    std::uint64_t m_writtenInPlaceLow = 0;  // m_writtenInPlace's first 64 columns as bits
    bool m_keepsRows;
    bool m_diskStored;
    // An order table, named with "ORDERS_": a row in a final order state is never changed.
    bool m_keepsFinalOrders;
    std::string m_diskTableError;
};

// A forward cursor over the records of a disk-stored table.
class CDiskTableIterator {
public:
    explicit CDiskTableIterator(CTable* table);
    // The next record as a row; false at the end. A record of size 0 leaves `row` as it was.
    bool Next(CRow& row);
    std::uint32_t GetCount();

private:
    CTable* m_table;
    std::unique_ptr<ITableCursor> m_cursor;
};

}  // namespace QvDb2
