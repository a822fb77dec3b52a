#include "terminal/tables/StoredRows.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>

#include <db_cxx.h>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/storage/BerkeleyStore.h"

namespace QvDb2 {

namespace {

// Created by the first disk-stored table that opens, released with the last table object.
std::unique_ptr<Win32::CLogFile> g_storageLog;

std::int64_t KeyOf(const CRow& row) { return row.GetFieldCount() > 0 ? row.GetField(0).GetInt64() : 0; }

// Into `record`, whose storage is reused.
void EncodeRecord(const CRow& row, std::vector<unsigned char>& record) {
    const unsigned count = row.GetFieldCount();
    // The record takes the row's size.
    std::size_t size = 0;
    for (unsigned i = 0; i < count; ++i) size += row.GetField(i).GetItemSize();
    record.resize(size);
    std::size_t used = 0;
    for (unsigned i = 0; i < count; ++i) {
        int length = 0;
        // Throws for a text too long for an item.
        row.GetField(i).Serialize(record.data() + used, record.size() - used, &length);
        used += static_cast<std::size_t>(length);
    }
    record.resize(used);
}

// The same type and the same bytes.
bool IsSameValue(const CVarType& a, const CVarType& b) {
    if (a.GetType() != b.GetType()) return false;
    if (!a.HasValue()) return true;
    const std::size_t size = a.GetPayloadSize();
    return size != 0 && size == b.GetPayloadSize() && std::memcmp(a.GetData(), b.GetData(), size) == 0;
}

}  // namespace

CStoredRows::CStoredRows(std::string tableName, std::string directory)
    : m_tableName(std::move(tableName)), m_directory(std::move(directory)) {}

Win32::CLogFile* CStoredRows::GetLog() { return g_storageLog.get(); }

void CStoredRows::ReleaseLog() { g_storageLog.reset(); }

void CStoredRows::SetColumns(const std::vector<CColumn>& columns) {
    m_cachedColumns.clear();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sort != 0 || columns[i].filter != 0)
            m_cachedColumns.push_back(static_cast<std::int32_t>(i));
}

// ---- the store ----

bool CStoredRows::Open() {
    if (!g_storageLog)
        g_storageLog = std::make_unique<Win32::CLogFile>("bdberr", false, m_directory.c_str(), 0, nullptr);
    m_openError.clear();
    try {
        std::vector<std::string> older;
        std::string path = ChooseTableFile(m_directory, m_tableName, &older);
        m_store = std::make_unique<CBerkeleyTableStore>(path, std::move(older));
        m_filePath = std::move(path);
        Forget();
    } catch (...) {
        m_openError = LogFailure();
    }
    return IsOpen();
}

void CStoredRows::Attach(std::unique_ptr<ITableStore> store) {
    m_store = std::move(store);
    Forget();
}

void CStoredRows::Close(bool deleteFile) {
    if (m_store) {
        try {
            m_store->Close(deleteFile);
        } catch (...) {
            LogFailure();
        }
        m_store.reset();
    }
    Forget();
}

bool CStoredRows::Reset() {
    if (!m_store) return false;
    try {
        const bool result = m_store->Reset();
        Forget();
        return result;
    } catch (...) {
        LogFailure();
        return false;
    }
}

void CStoredRows::Forget() {
    m_cache.Clear();
    for (SWorkingRow& working : m_workingRows) working = SWorkingRow();
}

// ---- rows ----

bool CStoredRows::Insert(const CRow& row) {
    if (!m_store) return false;
    const std::int64_t key = KeyOf(row);
    if (m_cache.Contains(key)) {
        LogEntry("key already exists %s", "key %" PRId64 " already exists in cache", key);
        return false;
    }
    try {
        std::uint32_t recordNumber = 0;
        EncodeRecord(row, m_record);
        if (!m_store->Append(m_record, recordNumber)) return false;
        m_cache.Insert(key, recordNumber, CachedValuesOf(row));
        return true;
    } catch (...) {
        LogFailure();
        return false;
    }
}

bool CStoredRows::Change(const CRow& change, const CRow** storedRow, CRow* oldRow,
                         const std::function<bool(const CRow&)>& acceptsChange) {
    if (!m_store) return false;
    const std::int64_t key = KeyOf(change);
    const std::uint32_t* recordNumber = m_cache.FindNumber(key);
    if (!recordNumber) {
        LogEntry("key not found %s", "key %" PRId64 " not found in cache", key);
        return false;
    }
    try {
        if (!m_store->Get(*recordNumber, m_record)) {
            LogEntry("BDB get failed %s", "BDB get with Key %" PRId64 " failed", key);
            return false;
        }
        // The spare row's storage, taken so that nothing that `acceptsChange` calls can reuse it.
        CRow working = std::move(m_spareRow);
        DecodeInPlace(m_record, working, "CTable::changeRow");
        if (oldRow) *oldRow = working;
        if (!acceptsChange(working)) return false;
        // A record shorter than the change (written by an older column list) takes the new fields.
        if (working.GetFieldCount() < change.GetFieldCount())
            working.Resize(static_cast<int>(change.GetFieldCount()));
        for (unsigned j = 1; j < change.GetFieldCount(); ++j)
            if (!change.GetField(j).IsEmpty()) working.SetField(j, change.GetField(j));
        // The whole stored row is written back: a change that carries fewer fields keeps the rest.
        EncodeRecord(working, m_record);
        // Found again: the cache may have changed while the change was asked about.
        recordNumber = m_cache.FindNumber(key);
        if (!recordNumber || !m_store->Put(*recordNumber, m_record)) return false;
        // The cache holds what the record holds; only the columns that the change carries can
        // differ from it (and reaching the cached values costs cache misses).
        if (ChangesCachedColumn(change)) StoreCacheValues(*m_cache.Find(key), working);
        // A row kept already changes in place, so references to it see the change.
        SWorkingRow* place = FindWorkingRow(key);
        *storedRow = &KeepWorkingRow(place ? *place : LeastRecentWorkingRow(), key, working);
        m_spareRow = std::move(working);
        return true;
    } catch (...) {
        LogFailure();
        return false;
    }
}

bool CStoredRows::Delete(const CRow& row) {
    if (!m_store) return false;
    const std::int64_t key = KeyOf(row);
    const std::uint32_t* recordNumber = m_cache.FindNumber(key);
    if (!recordNumber) return false;
    try {
        if (!m_store->Erase(*recordNumber)) return false;
    } catch (...) {
        LogFailure();
        return false;
    }
    m_cache.Erase(key);
    ForgetWorkingRow(key);
    return true;
}

const CRow* CStoredRows::Find(std::int64_t key, const char* where) {
    // One pass finds the row, or the place of the row read longest ago (a free place has lastUse 0).
    SWorkingRow* oldest = &m_workingRows.front();
    for (SWorkingRow& working : m_workingRows) {
        if (working.lastUse != 0 && working.key == key) {
            working.lastUse = ++m_uses;
            return &working.row;
        }
        if (working.lastUse < oldest->lastUse) oldest = &working;
    }
    if (!GetRecord(key, where)) return nullptr;
    // Decoded into the spare row, which nobody sees, then kept in the place of the oldest row, whose
    // storage becomes the spare.
    DecodeInPlace(m_record, m_spareRow, where);
    return &KeepWorkingRow(*oldest, key, m_spareRow);
}

bool CStoredRows::Read(std::int64_t key, CRow& row, const char* where) {
    if (!GetRecord(key, where)) return false;
    DecodeRecord(m_record, row, where);
    return true;
}

bool CStoredRows::GetRecord(std::int64_t key, const char* where) {
    const std::uint32_t* recordNumber = m_cache.FindNumber(key);
    if (!recordNumber) return false;
    try {
        return m_store->Get(*recordNumber, m_record);
    } catch (const Win32::CException&) {
        throw;
    } catch (const std::exception& e) {
        throw Win32::CException(where, e.what());
    } catch (...) {
        throw Win32::CException(where, "");
    }
}

void CStoredRows::DecodeRecord(const std::vector<unsigned char>& record, CRow& row, const char* where) {
    // Decoded aside, so that a record that does not decode leaves the row as it was; the row given
    // back serves the thread's next record.
    thread_local CRow aside;
    DecodeInPlace(record, aside, where);
    std::swap(row, aside);
}

void CStoredRows::DecodeInPlace(const std::vector<unsigned char>& record, CRow& row, const char* where) {
    unsigned count = 0;
    std::size_t used = 0;
    while (used < record.size()) {
        int consumed = 0;
        // A text refers to the record until it is copied into the field, whose storage may take it.
        const CVarType value =
            CVarType::Deserialize(record.data() + used, record.size() - used, &consumed, false);
        if (consumed <= 0) throw Win32::CException(where, "Exception while CVarType constructing");
        if (count == row.GetFieldCount()) row.Resize(static_cast<int>(count + 1));
        row.GetField(count++) = value;
        used += static_cast<std::size_t>(consumed);
    }
    if (count != row.GetFieldCount()) row.Resize(static_cast<int>(count));
}

CStoredRows::SWorkingRow* CStoredRows::FindWorkingRow(std::int64_t key) {
    for (SWorkingRow& working : m_workingRows)
        if (working.lastUse != 0 && working.key == key) return &working;
    return nullptr;
}

CStoredRows::SWorkingRow& CStoredRows::LeastRecentWorkingRow() {
    SWorkingRow* place = &m_workingRows.front();
    for (SWorkingRow& working : m_workingRows)
        if (working.lastUse < place->lastUse) place = &working;
    return *place;
}

CRow& CStoredRows::KeepWorkingRow(SWorkingRow& place, std::int64_t key, CRow& row) {
    place.key = key;
    place.lastUse = ++m_uses;
    std::swap(place.row, row);
    return place.row;
}

void CStoredRows::ForgetWorkingRow(std::int64_t key) {
    if (SWorkingRow* working = FindWorkingRow(key)) working->lastUse = 0;
}

void CStoredRows::StoreCacheValues(CachedValues& values, const CRow& row) const {
    values.resize(m_cachedColumns.size());
    const CVarType empty;
    for (std::size_t j = 0; j < m_cachedColumns.size(); ++j) {
        const auto column = static_cast<unsigned>(m_cachedColumns[j]);
        const CVarType& value = column < row.GetFieldCount() ? row.GetField(column) : empty;
        // Most changes leave the cached columns as they were: their texts are not copied again.
        if (!IsSameValue(values[j], value)) values[j] = value;
    }
}

bool CStoredRows::ChangesCachedColumn(const CRow& change) const {
    for (const std::int32_t column : m_cachedColumns) {
        const auto index = static_cast<unsigned>(column);
        if (index >= 1 && index < change.GetFieldCount() && !change.GetField(index).IsEmpty()) return true;
    }
    return false;
}

CStoredRows::CachedValues CStoredRows::CachedValuesOf(const CRow& row) const {
    CachedValues values;
    StoreCacheValues(values, row);
    return values;
}

// ---- the storage error log ----

void CStoredRows::LogEntry(const char* firstFormat, const char* messageFormat, std::int64_t key) const {
    if (!g_storageLog) return;
    char first[1024];
    char message[1024];
    std::snprintf(first, sizeof first, firstFormat, m_tableName.c_str());
    std::snprintf(message, sizeof message, messageFormat, key);
    g_storageLog->Write(first, message);
}

std::string CStoredRows::LogFailure() const {
    std::string first;
    std::string message;
    try {
        throw;
    } catch (const DbException& e) {
        first = "DbException " + m_tableName;
        message = e.what();
    } catch (const Win32::CException& e) {
        first = "Win32::CException " + m_tableName;
        message = e.GetMessage();
    } catch (const std::exception& e) {
        first = "std::exception " + m_tableName;
        message = e.what();
    } catch (...) {
        first = "Unknown exception " + m_tableName;
    }
    if (g_storageLog) g_storageLog->Write(first.c_str(), message.c_str());
    return first + ": " + message;
}

}  // namespace QvDb2
