#include "terminal/tables/StoredRows.h"

#include <cinttypes>
#include <cstdio>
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

std::vector<unsigned char> EncodeRecord(const CRow& row) {
    const unsigned count = row.GetFieldCount();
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
    m_cache.clear();
    m_workingRows.clear();
}

// ---- rows ----

bool CStoredRows::Insert(const CRow& row) {
    if (!m_store) return false;
    const std::int64_t key = KeyOf(row);
    if (m_cache.count(key)) {
        LogEntry("key already exists %s", "key %" PRId64 " already exists in cache", key);
        return false;
    }
    try {
        std::uint32_t recordNumber = 0;
        if (!m_store->Append(EncodeRecord(row), recordNumber)) return false;
        m_cache.emplace(key, MakeCacheEntry(recordNumber, row));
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
    const auto entry = m_cache.find(key);
    if (entry == m_cache.end()) {
        LogEntry("key not found %s", "key %" PRId64 " not found in cache", key);
        return false;
    }
    try {
        std::vector<unsigned char> record;
        if (!m_store->Get(entry->second.recordNumber, record)) {
            LogEntry("BDB get failed %s", "BDB get with Key %" PRId64 " failed", key);
            return false;
        }
        CRow working;
        DecodeRecord(record, working, "CTable::changeRow");
        if (oldRow) *oldRow = working;
        if (!acceptsChange(working)) return false;
        // A record shorter than the change (written by an older column list) takes the new fields.
        if (working.GetFieldCount() < change.GetFieldCount())
            working.Resize(static_cast<int>(change.GetFieldCount()));
        for (unsigned j = 1; j < change.GetFieldCount(); ++j)
            if (!change.GetField(j).IsEmpty()) working.SetField(j, change.GetField(j));
        // The whole stored row is written back: a change that carries fewer fields keeps the rest.
        if (!m_store->Put(entry->second.recordNumber, EncodeRecord(working))) return false;
        // The cache holds what the record holds, the fields that the change did not carry too.
        StoreCacheValues(entry->second, working);
        *storedRow = &KeepWorkingRow(key, std::move(working));
        return true;
    } catch (...) {
        LogFailure();
        return false;
    }
}

bool CStoredRows::Delete(const CRow& row) {
    if (!m_store) return false;
    const std::int64_t key = KeyOf(row);
    const auto entry = m_cache.find(key);
    if (entry == m_cache.end()) return false;
    try {
        if (!m_store->Erase(entry->second.recordNumber)) return false;
    } catch (...) {
        LogFailure();
        return false;
    }
    m_cache.erase(entry);
    ForgetWorkingRow(key);
    return true;
}

const CRow* CStoredRows::Find(std::int64_t key, const char* where) {
    for (auto it = m_workingRows.begin(); it != m_workingRows.end(); ++it) {
        if (it->first != key) continue;
        // Most recently read first; the row itself does not move, so references stay valid.
        m_workingRows.splice(m_workingRows.begin(), m_workingRows, it);
        return &m_workingRows.front().second;
    }
    CRow row;
    if (!Read(key, row, where)) return nullptr;
    return &KeepWorkingRow(key, std::move(row));
}

bool CStoredRows::Read(std::int64_t key, CRow& row, const char* where) {
    const auto entry = m_cache.find(key);
    if (entry == m_cache.end()) return false;
    std::vector<unsigned char> record;
    try {
        if (!m_store->Get(entry->second.recordNumber, record)) return false;
    } catch (const Win32::CException&) {
        throw;
    } catch (const std::exception& e) {
        throw Win32::CException(where, e.what());
    } catch (...) {
        throw Win32::CException(where, "");
    }
    DecodeRecord(record, row, where);
    return true;
}

void CStoredRows::DecodeRecord(const std::vector<unsigned char>& record, CRow& row, const char* where) {
    std::vector<CVarType> values;
    std::size_t used = 0;
    while (used < record.size()) {
        int consumed = 0;
        CVarType value = CVarType::Deserialize(record.data() + used, record.size() - used, &consumed);
        if (consumed <= 0) throw Win32::CException(where, "Exception while CVarType constructing");
        values.push_back(std::move(value));
        used += static_cast<std::size_t>(consumed);
    }
    row.Resize(static_cast<int>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) row.GetField(i) = std::move(values[i]);
}

CRow& CStoredRows::KeepWorkingRow(std::int64_t key, CRow row) {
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

void CStoredRows::ForgetWorkingRow(std::int64_t key) {
    for (auto it = m_workingRows.begin(); it != m_workingRows.end(); ++it) {
        if (it->first == key) {
            m_workingRows.erase(it);
            return;
        }
    }
}

void CStoredRows::StoreCacheValues(SCacheEntry& entry, const CRow& row) const {
    entry.values.resize(m_cachedColumns.size());
    for (std::size_t j = 0; j < m_cachedColumns.size(); ++j) {
        const auto column = static_cast<unsigned>(m_cachedColumns[j]);
        entry.values[j] = column < row.GetFieldCount() ? row.GetField(column) : CVarType();
    }
}

CStoredRows::SCacheEntry CStoredRows::MakeCacheEntry(std::uint32_t recordNumber, const CRow& row) const {
    SCacheEntry entry;
    entry.recordNumber = recordNumber;
    StoreCacheValues(entry, row);
    return entry;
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
