#include "terminal/tables/Table.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>

#include <db_cxx.h>

#include "platform/kernel/File.h"
#include "platform/kernel/Sync.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/storage/BerkeleyStore.h"
#include "terminal/tables/storage/DiskTableFile.h"

namespace QvDb2 {

namespace {

volatile LONG g_tableCount = 0;
// Created by the first disk-stored table that opens, released with the last table object.
std::unique_ptr<Win32::CLogFile> g_storageLog;

constexpr const char* kOrdersMark = "ORDERS_";

bool IsIntegerKeyType(VARTYPE type) {
    return type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

std::int64_t KeyOf(const CRow& row) { return row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0; }

CVarType KeyValue(std::int64_t key) { return CVarType(static_cast<long long>(key)); }

}  // namespace

// ---- table names as file names ----

bool IsValidTableFileName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return false;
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
      m_directory(directory ? directory : ""),
      m_isIndexTable(indexKeyColumn != -1),
      m_indexKeyColumn(indexKeyColumn),
      m_keepsRows(keepsRows),
      m_diskStored(diskStored),
      m_keepsFinalOrders(GetName().find(kOrdersMark) != std::string::npos) {
    InterlockedIncrement(&g_tableCount);
}

CTable::~CTable() {
    try {
        Close(false);
    } catch (...) {
        // A destructor must not throw; the storage is released below in any case.
    }
    UnlinkTable();
    m_rowSet.reset();
    m_changeValues.reset();
    m_changeMarks.reset();
    m_database.reset();
    if (InterlockedDecrement(&g_tableCount) == 0) g_storageLog.reset();
}

Win32::CLogFile* CTable::GetStorageErrorLog() { return g_storageLog.get(); }

long CTable::GetTableCount() { return g_tableCount; }

int CTable::SetColumns(const CColumn* columns, int count) {
    if (m_rowSet || m_database) return 0;
    m_columns.clear();
    m_dictionaries.clear();
    m_columnTypes.clear();
    m_acronyms.clear();
    m_cachedColumns.clear();
    for (int i = 0; i < count; ++i) {
        const CColumn& c = columns[i];
        m_columns.push_back(c);
        m_dictionaries.push_back(c.GetProperty(COLUMN_LINKED).GetLong());
        m_columnTypes.push_back(static_cast<VARTYPE>(c.GetProperty(COLUMN_TYPE).GetULong()));
        m_acronyms[c.acronym] = i;
        if (c.sort != 0 || c.filter != 0) m_cachedColumns.push_back(i);
    }
    m_txIdColumn = GetColumnIndex("I_TXID", -1);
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
    if (m_diskStored) return m_database != nullptr;
    if (m_keepsRows) return m_rowSet != nullptr;
    return !m_columns.empty();
}

bool CTable::Open() {
    if (IsOpen()) return false;
    // The name of a disk-stored table becomes the name of its file.
    if (m_diskStored) CheckTableFileName(GetName(), "QvDb2::CTable::Open");
    bool result = false;
    if (m_keepsRows) {
        if (m_columnTypes.empty() || !IsIntegerKeyType(m_columnTypes[0]))
            throw Win32::CException("QvDb2::CTable::Open",
                                    "Unable to store data in table with invalid key type.");
        if (!m_rowSet) m_rowSet = std::make_unique<CRowSet>(*this);
        result = m_rowSet != nullptr;
    }
    if (m_diskStored) {
        if (!g_storageLog)
            g_storageLog =
                std::make_unique<Win32::CLogFile>("bdberr", false, m_directory.c_str(), 0, nullptr);
        try {
            std::vector<std::string> older;
            std::string path = ChooseTableFile(m_directory, GetName(), &older);
            m_database = std::make_unique<CBerkeleyTableStore>(GetName(), path, std::move(older));
            m_filePath = std::move(path);
            m_recordCache.clear();
            m_workingRows.clear();
        } catch (...) {
            // A database that did not open leaves the table closed.
            LogStorageFailure();
        }
        result = m_database != nullptr;
    }
    if (m_isIndexTable) {
        m_changeValues = std::make_unique<CRowSet>(*this);
        m_changeMarks = std::make_unique<CRowSet>(*this);
        m_tradeBoardColumn = GetColumnIndex("TRADEBOARD", -1);
    }
    if (m_dataSource) {
        m_dataSource->RaiseTableOpened(*this);
        std::set<CTableRepresentationBase*> waiting;
        if (m_dataSource->TakePendingRepresentations(*this, waiting))
            m_representations.insert(waiting.begin(), waiting.end());
    }
    ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableOpened(*this); });
    return result;
}

bool CTable::Close(bool deleteFile) {
    if (!IsOpen()) return false;
    while (!m_representations.empty()) {
        CTableRepresentationBase* first = *m_representations.begin();
        first->OnTableClosed(*this);
        // A representation that did not leave would keep this loop going for ever.
        m_representations.erase(first);
    }
    m_rowSet.reset();
    if (m_linked && !m_isIndexTable) {
        CTable* index = m_linked;
        UnlinkTable();
        index->Close(false);
        if (m_dataSource) m_dataSource->RemoveTable(index);
    }
    if (m_isIndexTable) {
        m_changeValues.reset();
        m_changeMarks.reset();
    }
    if (m_database) {
        try {
            m_database->Close(deleteFile);
        } catch (...) {
            LogStorageFailure();
        }
        m_database.reset();
    }
    m_recordCache.clear();
    m_workingRows.clear();
    return true;
}

void CTable::AttachStore(std::unique_ptr<ITableStore> store) {
    m_database = std::move(store);
    m_recordCache.clear();
    m_workingRows.clear();
}

bool CTable::SaveToDiskTable(const char* path) {
    m_diskTableError.clear();
    if (m_diskStored || (!m_rowSet && !m_isIndexTable) || !path) return false;
    const int count = GetColumnCount();
    std::vector<SDiskFieldInfo> fields(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CColumn& c = m_columns[static_cast<std::size_t>(i)];
        SDiskFieldInfo& f = fields[static_cast<std::size_t>(i)];
        f.type = static_cast<std::uint16_t>(c.GetProperty(COLUMN_TYPE).GetULong());
        f.dictionary = static_cast<std::int32_t>(c.GetProperty(COLUMN_LINKED).GetULong());
        f.visible = static_cast<std::int32_t>(c.GetProperty(COLUMN_VISIBLE).GetULong());
        std::strncpy(f.acronym, c.acronym.c_str(), sizeof f.acronym - 1);
        std::strncpy(f.displ, c.displ.c_str(), sizeof f.displ - 1);
        if (f.type == VT_BSTR) f.size = c.GetProperty(COLUMN_SIZE).GetULong();
    }
    if (fields.empty() || !IsIntegerKeyType(fields[0].type)) {
        m_diskTableError = "The key column of " + GetName() + " is not an integer";
        return false;
    }
    const CRowSet* rows = m_rowSet.get();
    if (m_linked && m_linked->m_isIndexTable) rows = m_linked->m_rowSet.get();
    // Written beside the file and moved over it once whole, so a failed save keeps the earlier file.
    const std::string target = path;
    const std::string written = target + ".new";
    CDiskTableFile file;
    bool result = file.Create(GetName().c_str(), written.c_str(), fields.data(), count, 32);
    if (result && rows) {
        CDiskRecord record(file);
        rows->ForEachRow([&](const CRow& row) {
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
    if (!file.Close() && result) {
        m_diskTableError = file.GetError();
        result = false;
    }
    if (result && !MoveFileEx(written.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        m_diskTableError = "The saved table cannot replace " + target;
        result = false;
    }
    if (!result) {
        if (m_diskTableError.empty()) m_diskTableError = file.GetError();
        DeleteFile(written.c_str());
    }
    return result;
}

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
        if (insertRow(row, true) && m_dataSource) m_dataSource->RaiseRowAdded(*this, row);
    }
    notifyReloaded();
    return result;
}

// ---- representations and links ----

void CTable::AddRepresentation(CTableRepresentationBase* representation) {
    if (representation) m_representations.insert(representation);
}

void CTable::RemoveRepresentation(CTableRepresentationBase* representation) {
    m_representations.erase(representation);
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
    m_linked = other;
    other->LinkTable(this);
    return true;
}

bool CTable::UnlinkTable() {
    if (!m_linked) return false;
    CTable* partner = m_linked;
    m_linked = nullptr;
    partner->UnlinkTable();
    return true;
}

// ---- row changes ----

void CTable::UpdateMaxTxId(const CRow& row) {
    if (m_txIdColumn < 0 || static_cast<unsigned>(m_txIdColumn) >= row.GetFieldCount()) return;
    const std::uint32_t tx = row.GetField(static_cast<unsigned>(m_txIdColumn)).GetULong();
    if (tx > m_maxTxId) m_maxTxId = tx;
}

bool CTable::acceptsOrderChange(const CRow& row) const {
    const int column = GetColumnIndex("I_ORDER_CONDITION", -1);
    if (column < 0) return true;
    if (static_cast<unsigned>(column) >= row.GetFieldCount()) return false;
    const ULONG condition = row.GetField(static_cast<unsigned>(column)).GetULong();
    return condition == 12 || condition == 13 || condition == 15;
}

bool CTable::insertRow(const CRow& row, bool silent) {
    if (m_isIndexTable) return InsertIndexRow(row, silent);
    UpdateMaxTxId(row);
    bool result = true;
    if (m_keepsRows) {
        if (m_diskStored)
            result = DiskInsertRow(row);
        else
            result = m_rowSet && m_rowSet->AddRow(row);
        if (!result) return false;
        if (!silent)
            ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowInserted(row, *this); });
    }
    if (m_linked) m_linked->insertRow(row, silent);
    return result;
}

bool CTable::changeRow(const CRow& row, const CRow** storedRow, CRow* oldRow, bool silent) {
    if (m_isIndexTable) return false;
    if (!m_keepsRows) {
        if (storedRow) *storedRow = &row;
        if (oldRow) *oldRow = row;
        return true;
    }
    UpdateMaxTxId(row);
    const CRow* stored = nullptr;
    bool result = false;
    if (m_diskStored) {
        result = DiskChangeRow(row, &stored, oldRow);
    } else {
        if (!m_rowSet) return false;
        if (m_keepsFinalOrders) {
            const CRow* current = nullptr;
            try {
                current = &m_rowSet->FindRowConst(row.GetField(0));
            } catch (const CQvDb2Exception&) {
                return false;
            }
            // A final order state is never overwritten; the refusal is a failed store, so the
            // table, its representations and the consumers keep agreeing about the row.
            if (!acceptsOrderChange(*current)) return false;
        }
        CRow* changed = nullptr;
        result = m_rowSet->UpdateRow(row, &changed, oldRow);
        stored = changed;
    }
    if (result && storedRow) *storedRow = stored;
    if (result && !silent && stored)
        ForEachRepresentation(
            [&](CTableRepresentationBase& r) { r.OnTableRowChanged(*stored, *this, oldRow); });
    return result;
}

bool CTable::deleteRow(const CRow& row, bool silent) {
    if (!m_keepsRows) return true;
    bool result = false;
    if (m_diskStored)
        result = DiskDeleteRow(row);
    else
        result = m_rowSet && m_rowSet->DeleteRow(row);
    if (result && !silent)
        ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowDeleted(row, *this); });
    return result;
}

bool CTable::clearRows() {
    bool result = false;
    if (m_keepsRows && m_rowSet) result = m_rowSet->Clear();
    if (m_isIndexTable) {
        if (m_changeValues) m_changeValues->Clear();
        if (m_changeMarks) m_changeMarks->Clear();
        m_secondaryIndex.clear();
    }
    if (result) ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableCleared(*this); });
    if (m_linked && !m_isIndexTable) m_linked->clearRows();
    if (!m_keepsRows) result = true;
    if (m_diskStored) {
        result = false;
        if (m_database) {
            try {
                result = m_database->Reset();
                m_recordCache.clear();
                m_workingRows.clear();
            } catch (...) {
                LogStorageFailure();
                result = false;
            }
        }
    }
    return result;
}

bool CTable::notifyReloaded() {
    const bool result = !m_representations.empty();
    if (result && m_keepsRows)
        ForEachRepresentation([this](CTableRepresentationBase& r) { r.OnTableReloaded(*this); });
    if (m_linked && !m_isIndexTable) m_linked->notifyReloaded();
    return result;
}

const CRow& CTable::getConstRowRef(const CVarType& key) {
    if (m_diskStored && m_database) {
        if (const CRow* row = DiskFindRow(key.GetInt64(), "CTable::getConstRowRef")) return *row;
    }
    if (!m_rowSet) {
        // A table without rows answers as an empty row set would.
        CRowSet empty(*this);
        return empty.FindRowConst(key);
    }
    return m_rowSet->FindRowConst(key);
}

// ---- index tables ----

std::int32_t CTable::LookUpIndexKey(const CRow& row, bool acceptI4, bool assign, bool* isNew) {
    if (m_indexKeyColumn < 0 || static_cast<unsigned>(m_indexKeyColumn) >= row.GetFieldCount()) return -1;
    const CVarType& nameField = row.GetField(static_cast<unsigned>(m_indexKeyColumn));
    if (nameField.GetType() != VT_BSTR && !(acceptI4 && nameField.GetType() == VT_I4)) return -1;
    const std::string name = nameField.GetString();
    if (name.empty()) return -1;
    std::string board;
    if (m_tradeBoardColumn >= 0 && static_cast<unsigned>(m_tradeBoardColumn) < row.GetFieldCount())
        board = row.GetField(static_cast<unsigned>(m_tradeBoardColumn)).GetString();

    auto byName = m_secondaryIndex.find(name);
    if (byName == m_secondaryIndex.end()) {
        if (!assign) return -1;
        const std::int32_t key = m_nextIndexKey++;
        m_secondaryIndex[name][board] = key;
        if (isNew) *isNew = true;
        return key;
    }
    auto& boards = byName->second;
    if (board.empty() && !boards.empty()) {
        if (isNew) *isNew = false;
        return boards.begin()->second;
    }
    const auto byBoard = boards.find(board);
    if (byBoard != boards.end()) {
        if (isNew) *isNew = false;
        return byBoard->second;
    }
    if (!assign) return -1;
    const std::int32_t key = m_nextIndexKey++;
    boards[board] = key;
    if (isNew) *isNew = true;
    return key;
}

std::int32_t CTable::assignIndexKey(const CRow& row, bool& isNew) {
    return LookUpIndexKey(row, true, true, &isNew);
}

std::int32_t CTable::findIndexKey(const CRow& row) const {
    return const_cast<CTable*>(this)->LookUpIndexKey(row, false, false, nullptr);
}

void CTable::AddAuxRows(std::int64_t key) {
    CRow empty(GetColumnCount());
    if (empty.GetFieldCount() == 0) return;
    empty.SetField(0, KeyValue(key));
    // A name that returns after its row was deleted starts again without change values.
    m_changeValues->DeleteRow(empty);
    m_changeMarks->DeleteRow(empty);
    m_changeValues->AddRow(empty);
    m_changeMarks->AddRow(empty);
}

void CTable::UpdateAuxRows(std::int64_t key, const CRow& change, const CRow& oldRow) {
    try {
        CRow changes = m_changeValues->FindRowConst(KeyValue(key));
        CRow marks(GetColumnCount());
        marks.SetField(0, KeyValue(key));
        const unsigned count =
            std::min<unsigned>(change.GetFieldCount(), static_cast<unsigned>(m_columnTypes.size()));
        for (unsigned m = 1; m < count; ++m) {
            if (m_columnTypes[m] != VT_R8) continue;
            const CVarType& now = change.GetField(m);
            if (!now.HasValue()) continue;
            const CVarType* before = m < oldRow.GetFieldCount() ? &oldRow.GetField(m) : nullptr;
            if (before && before->HasValue() && now != *before) {
                changes.SetField(m, CVarType(now.GetDouble() - before->GetDouble()));
                marks.SetField(m, CVarType(1));
            } else {
                marks.SetField(m, CVarType(0));
            }
        }
        m_changeMarks->UpdateRow(marks);
        m_changeValues->UpdateRow(changes);
    } catch (...) {
        // The change itself is stored; only its change values are lost.
    }
}

bool CTable::InsertIndexRow(const CRow& row, bool silent) {
    if (!m_rowSet || !m_changeValues || !m_changeMarks) return false;
    bool isNew = false;
    const std::int32_t key = assignIndexKey(row, isNew);
    if (key == -1) return false;
    CRow copy = row;
    copy.SetField(0, KeyValue(key));
    if (!isNew) {
        CRow old(GetColumnCount());
        CRow* stored = nullptr;
        if (m_rowSet->UpdateRow(copy, &stored, &old)) {
            UpdateAuxRows(key, copy, old);
            if (!silent)
                ForEachRepresentation(
                    [&](CTableRepresentationBase& r) { r.OnTableRowChanged(*stored, *this, &old); });
            return true;
        }
        // A known name whose row was deleted gets its row back as a new one.
    }
    const bool result = m_rowSet->AddRow(copy);
    if (result) {
        AddAuxRows(key);
        if (!silent)
            ForEachRepresentation([&](CTableRepresentationBase& r) { r.OnTableRowInserted(copy, *this); });
    }
    return result;
}

std::int32_t CTable::FindIndexedKey(const char* name, const char* board) const {
    if (!m_isIndexTable || m_secondaryIndex.empty()) return -1;
    const auto byName = m_secondaryIndex.find(std::string_view(name ? name : ""));
    if (byName == m_secondaryIndex.end()) return -1;
    const std::string_view boardText = m_tradeBoardColumn >= 0 && board ? board : "";
    const auto byBoard = byName->second.find(boardText);
    return byBoard == byName->second.end() ? -1 : byBoard->second;
}

CVarType CTable::GetAuxValue(std::int64_t key, int column, CVarType* mark) const {
    if (mark) *mark = CVarType();
    if (!m_isIndexTable || column <= 0 || static_cast<std::size_t>(column) >= m_columnTypes.size() ||
        !m_changeValues || !m_changeMarks)
        return CVarType();
    switch (m_columnTypes[static_cast<unsigned>(column)]) {
        case VT_R8:
        case VT_UI4:
        case VT_I4:
        case VT_UI8:
        case VT_I8:
            break;
        default:
            return CVarType();
    }
    try {
        if (mark) *mark = m_changeMarks->FindRowConst(KeyValue(key)).GetField(static_cast<unsigned>(column));
        return m_changeValues->FindRowConst(KeyValue(key)).GetField(static_cast<unsigned>(column));
    } catch (...) {
        if (mark) *mark = CVarType();
        return CVarType();
    }
}

bool CTable::FillEmptyFields(CRow& row) {
    if (!m_isIndexTable) return false;
    const std::int32_t key = findIndexKey(row);
    if (key == -1) return false;
    try {
        const CRow& latest = getConstRowRef(CVarType(static_cast<unsigned int>(key)));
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
    ForEachRepresentation(
        [&](CTableRepresentationBase& r) { result = r.OnColumnVisibilityChanged(column, this) && result; });
    if (m_dataSource) {
        std::set<CTableRepresentationBase*> waiting;
        m_dataSource->CopyPendingRepresentations(*this, waiting);
        for (CTableRepresentationBase* r : waiting)
            result = r->OnColumnVisibilityChanged(column, this) && result;
    }
    return result;
}

std::uint32_t CTable::GetRowCount() const {
    if (m_diskStored) return static_cast<std::uint32_t>(m_recordCache.size());
    return m_rowSet ? m_rowSet->GetRowCount() : 0;
}

CRow CTable::GetRow(const CVarType& key) {
    constexpr const char* kWhere = "CTable::GetRow";
    if (m_diskStored) {
        if (!m_database) throw Win32::CException(kWhere, "");
        CRow row;
        if (!ReadRecord(key.GetInt64(), row, kWhere)) throw Win32::CException(kWhere, "");
        return row;
    }
    if (!m_rowSet) throw Win32::CException(kWhere, "");
    return m_rowSet->FindRowConst(key);
}

const CVarType& CTable::GetField(std::int64_t key, unsigned column) {
    if ((!m_rowSet && !m_database) || !m_keepsRows)
        throw Win32::CException("QvDb2::CTable::GetField", "Table doesn`t store data");
    return getConstRowRef(KeyValue(key)).GetField(column);
}

const CVarType& CTable::GetField(std::int64_t key, const char* acronym) {
    if ((!m_rowSet && !m_database) || !m_keepsRows)
        throw Win32::CException("QvDb2::CTable::GetField", "Table doesn`t store data");
    const int column = GetColumnIndex(acronym, -1);
    return getConstRowRef(KeyValue(key)).GetField(static_cast<unsigned>(column));
}

bool CTable::FindRow(CRow& row, CTableFilter& filter) {
    if (m_diskStored) {
        if (!m_database) return false;
        bool found = false;
        try {
            WalkRecords("CTable::FindRow", [&](std::uint32_t, CRow& candidate) {
                found = filter.IsMatch(candidate, nullptr);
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

bool CTable::GetDistinctValues(unsigned column, std::set<CVarType>& values) const {
    if (m_diskStored || !m_rowSet || column >= m_columnTypes.size()) return false;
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
    CRow row(1);
    row.SetField(0, KeyValue(key));
    return DeleteRow(row);
}

bool CTable::Clear() { return m_dataSource && m_dataSource->Clear(*this); }

// ---- disk-stored rows ----

std::vector<unsigned char> CTable::EncodeRecord(const CRow& row, unsigned count) {
    count = std::min(count, row.GetFieldCount());
    // The record takes the row's size.
    std::size_t size = 0;
    for (unsigned i = 0; i < count; ++i) size += row.GetField(i).GetItemSize();
    std::vector<unsigned char> record(size);
    std::size_t used = 0;
    for (unsigned i = 0; i < count; ++i) {
        int length = 0;
        // Throws for a text too long for an item.
        row.GetField(i).Serialize(record.data() + used, record.size() - used, &length);
        used += static_cast<std::size_t>(length);
    }
    record.resize(used);
    return record;
}

void CTable::ThrowUndecodable(const char* where) {
    throw Win32::CException(where, "Exception while CVarType constructing");
}

bool CTable::DecodeRecord(const std::vector<unsigned char>& record, CRow& row) {
    std::vector<CVarType> values;
    std::size_t used = 0;
    while (used < record.size()) {
        int consumed = 0;
        CVarType value = CVarType::Deserialize(record.data() + used, record.size() - used, &consumed);
        if (consumed <= 0) return false;
        values.push_back(std::move(value));
        used += static_cast<std::size_t>(consumed);
    }
    row.Resize(static_cast<int>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) row.GetField(i) = std::move(values[i]);
    return true;
}

void CTable::StoreCacheValues(SCacheEntry& entry, const CRow& row) const {
    entry.values.resize(m_cachedColumns.size());
    for (std::size_t j = 0; j < m_cachedColumns.size(); ++j) {
        const auto column = static_cast<unsigned>(m_cachedColumns[j]);
        entry.values[j] = column < row.GetFieldCount() ? row.GetField(column) : CVarType();
    }
}

CTable::SCacheEntry CTable::MakeCacheEntry(std::uint32_t recordNumber, const CRow& row) const {
    SCacheEntry entry;
    entry.recordNumber = recordNumber;
    StoreCacheValues(entry, row);
    return entry;
}

void CTable::LogStorageEntry(const char* firstFormat, const char* messageFormat, std::int64_t key) const {
    if (!g_storageLog) return;
    char first[1024];
    char message[1024];
    std::snprintf(first, sizeof first, firstFormat, GetName().c_str());
    std::snprintf(message, sizeof message, messageFormat, key);
    g_storageLog->Write(first, message);
}

void CTable::LogStorageFailure() const {
    if (!g_storageLog) return;
    try {
        throw;
    } catch (const DbException& e) {
        g_storageLog->Write(("DbException " + GetName()).c_str(), e.what());
    } catch (const Win32::CException& e) {
        g_storageLog->Write(("Win32::CException " + GetName()).c_str(), e.GetMessage());
    } catch (const std::exception& e) {
        g_storageLog->Write(("std::exception " + GetName()).c_str(), e.what());
    } catch (...) {
        g_storageLog->Write(("Unknown exception " + GetName()).c_str(), "");
    }
}

bool CTable::DiskInsertRow(const CRow& row) {
    if (!m_database) return false;
    const std::int64_t key = KeyOf(row);
    if (m_recordCache.count(key)) {
        LogStorageEntry("key already exists %s", "key %" PRId64 " already exists in cache", key);
        return false;
    }
    try {
        const std::vector<unsigned char> record = EncodeRecord(row, row.GetFieldCount());
        std::uint32_t recordNumber = 0;
        if (!m_database->Append(record, recordNumber)) return false;
        m_recordCache.emplace(key, MakeCacheEntry(recordNumber, row));
        return true;
    } catch (...) {
        LogStorageFailure();
        return false;
    }
}

CRow& CTable::KeepWorkingRow(std::int64_t key, CRow row) {
    for (auto it = m_workingRows.begin(); it != m_workingRows.end(); ++it) {
        if (it->first != key) continue;
        // Changed in place, so references to the row see the change.
        it->second = std::move(row);
        m_workingRows.splice(m_workingRows.begin(), m_workingRows, it);
        return m_workingRows.front().second;
    }
    m_workingRows.emplace_front(key, std::move(row));
    if (m_workingRows.size() > kWorkingRows) m_workingRows.pop_back();
    return m_workingRows.front().second;
}

void CTable::ForgetWorkingRow(std::int64_t key) {
    for (auto it = m_workingRows.begin(); it != m_workingRows.end(); ++it) {
        if (it->first == key) {
            m_workingRows.erase(it);
            return;
        }
    }
}

bool CTable::ReadRecord(std::int64_t key, CRow& row, const char* where) {
    const auto entry = m_recordCache.find(key);
    if (entry == m_recordCache.end()) return false;
    std::vector<unsigned char> record;
    try {
        if (!m_database->Get(entry->second.recordNumber, record)) return false;
    } catch (const Win32::CException&) {
        throw;
    } catch (const std::exception& e) {
        throw Win32::CException(where, e.what());
    } catch (...) {
        throw Win32::CException(where, "");
    }
    if (!DecodeRecord(record, row)) ThrowUndecodable(where);
    return true;
}

const CRow* CTable::DiskFindRow(std::int64_t key, const char* where) {
    for (auto it = m_workingRows.begin(); it != m_workingRows.end(); ++it) {
        if (it->first != key) continue;
        // Most recently read first; the row itself does not move, so references stay valid.
        m_workingRows.splice(m_workingRows.begin(), m_workingRows, it);
        return &m_workingRows.front().second;
    }
    CRow row;
    if (!ReadRecord(key, row, where)) return nullptr;
    return &KeepWorkingRow(key, std::move(row));
}

bool CTable::DiskChangeRow(const CRow& row, const CRow** storedRow, CRow* oldRow) {
    if (!m_database) return false;
    const std::int64_t key = KeyOf(row);
    const auto entry = m_recordCache.find(key);
    if (entry == m_recordCache.end()) {
        LogStorageEntry("key not found %s", "key %" PRId64 " not found in cache", key);
        return false;
    }
    try {
        std::vector<unsigned char> record;
        if (!m_database->Get(entry->second.recordNumber, record)) {
            LogStorageEntry("BDB get failed %s", "BDB get with Key %" PRId64 " failed", key);
            return false;
        }
        CRow working;
        if (!DecodeRecord(record, working)) ThrowUndecodable("CTable::changeRow");
        if (oldRow) *oldRow = working;
        if (m_keepsFinalOrders && !acceptsOrderChange(working)) return false;
        // A record shorter than the change (written by an older column list) takes the new fields.
        if (working.GetFieldCount() < row.GetFieldCount())
            working.Resize(static_cast<int>(row.GetFieldCount()));
        for (unsigned j = 1; j < row.GetFieldCount(); ++j)
            if (!row.GetField(j).IsEmpty()) working.SetField(j, row.GetField(j));
        // The whole stored row is written back: a change that carries fewer fields keeps the rest.
        const bool written =
            m_database->Put(entry->second.recordNumber, EncodeRecord(working, working.GetFieldCount()));
        if (!written) return false;
        // The cache holds what the record holds, the fields that the change did not carry too.
        StoreCacheValues(entry->second, working);
        *storedRow = &KeepWorkingRow(key, std::move(working));
        return true;
    } catch (...) {
        LogStorageFailure();
        return false;
    }
}

bool CTable::DiskDeleteRow(const CRow& row) {
    if (!m_database) return false;
    const std::int64_t key = KeyOf(row);
    const auto entry = m_recordCache.find(key);
    if (entry == m_recordCache.end()) return false;
    try {
        if (!m_database->Erase(entry->second.recordNumber)) return false;
    } catch (...) {
        LogStorageFailure();
        return false;
    }
    m_recordCache.erase(entry);
    ForgetWorkingRow(key);
    return true;
}

bool CTable::loadDbData(bool force) {
    if (!force && (!m_diskStored || !m_keepsRows || m_isIndexTable)) return false;
    if (!m_database) return false;
    bool read = false;
    try {
        WalkRecords("CTable::loadDbData", [&](std::uint32_t recordNumber, const CRow& row) {
            read = true;
            UpdateMaxTxId(row);
            m_recordCache.try_emplace(row.GetField(0).GetInt64(), MakeCacheEntry(recordNumber, row));
            return true;
        });
        m_database->DropOlderFiles();
    } catch (...) {
        LogStorageFailure();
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
    if (!table->m_database) throw Win32::CException(kWhere, "No db");
    m_cursor = table->m_database->OpenCursor();
}

bool CDiskTableIterator::Next(CRow& row) {
    if (!m_cursor) throw Win32::CException("QvDb2::CDiskTableIterator::Next", "Invalid iterator creation");
    std::uint32_t recordNumber = 0;
    std::vector<unsigned char> record;
    if (!m_cursor->Next(recordNumber, record)) return false;
    if (record.empty()) return true;
    if (!CTable::DecodeRecord(record, row)) CTable::ThrowUndecodable("CDiskTableIterator::Next");
    return true;
}

std::uint32_t CDiskTableIterator::GetCount() {
    if (!m_cursor) throw Win32::CException("QvDb2::CDiskTableIterator::Next", "Invalid iterator creation");
    return m_cursor->GetCount();
}

}  // namespace QvDb2
