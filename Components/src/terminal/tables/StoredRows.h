#pragma once
// The rows of a disk-stored table: its record store, the record cache that knows every key (with the
// record number and the values of the columns that sort or filter), and the few decoded rows whose
// references are handed out. Storage failures of a row change are written to the process-wide storage
// error log and reported as false.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/tables/storage/TableStore.h"
#include "terminal/tables/values/Row.h"

namespace Win32 {
class CLogFile;
}

namespace QvDb2 {

class CStoredRows {
public:
    static constexpr std::size_t kWorkingRows = 16;

    // The table's name heads its lines in the log; its database files live in `directory`.
    CStoredRows(std::string tableName, std::string directory);
    CStoredRows(const CStoredRows&) = delete;
    CStoredRows& operator=(const CStoredRows&) = delete;

    // The columns that sort or filter are the ones the record cache holds.
    void SetColumns(const std::vector<CColumn>& columns);
    const std::vector<std::int32_t>& GetCachedColumns() const { return m_cachedColumns; }

    bool IsOpen() const { return m_store != nullptr; }
    // Opens the storage error log and the table's database file; a file that does not open is logged
    // and leaves the rows closed, with the logged text in GetOpenError.
    bool Open();
    const std::string& GetOpenError() const { return m_openError; }
    void Attach(std::unique_ptr<ITableStore> store);
    void Close(bool deleteFile);
    // Drops every record; false when closed or when the store fails.
    bool Reset();
    // Forgets the cached keys and decoded rows; the records stay.
    void Forget();
    const std::string& GetFilePath() const { return m_filePath; }
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_cache.size()); }

    bool Insert(const CRow& row);
    // Writes the non-empty fields 1.. of `change` into the stored row, unless `acceptsChange` refuses
    // the stored row as it was.
    bool Change(const CRow& change, const CRow** storedRow, CRow* oldRow,
                const std::function<bool(const CRow&)>& acceptsChange);
    bool Delete(const CRow& row);
    // A decoded row that stays valid until it changes or kWorkingRows other rows have been read; null
    // when the key is not cached or the store lacks its record. Failures throw from `where`.
    const CRow* Find(std::int64_t key, const char* where);
    // False when the key is not cached or the store lacks its record; failures throw from `where`.
    bool Read(std::int64_t key, CRow& row, const char* where);

    // Visits the non-empty records of the store in record-number order, decoded, until `visit`
    // returns false; a record that does not decode throws from `where`.
    template <class F>
    void Walk(const char* where, F&& visit) {
        std::unique_ptr<ITableCursor> cursor = m_store->OpenCursor();
        std::uint32_t recordNumber = 0;
        std::vector<unsigned char> record;
        CRow row;
        while (cursor && cursor->Next(recordNumber, record)) {
            if (record.empty()) continue;
            DecodeRecord(record, row, where);
            if (!visit(recordNumber, row)) return;
        }
    }
    // Caches every record of the store, then hands each row to `loaded`; earlier files of the table
    // are dropped once all are read. Throws as Walk does.
    template <class F>
    void Load(const char* where, F&& loaded) {
        Walk(where, [&](std::uint32_t recordNumber, const CRow& row) {
            // A second record of a key already loaded is not written by this system; the first stays.
            m_cache.try_emplace(row.GetField(0).GetInt64(), MakeCacheEntry(recordNumber, row));
            loaded(row);
            return true;
        });
        m_store->DropOlderFiles();
    }
    // Visits the record cache in key order with the key, the record number and the cached values.
    template <class F>
    void ForEachCached(F&& visit) const {
        for (const auto& [key, entry] : m_cache) visit(key, entry.recordNumber, entry.values);
    }
    std::unique_ptr<ITableCursor> OpenCursor() { return m_store->OpenCursor(); }
    // Throws from `where` when an item does not decode.
    static void DecodeRecord(const std::vector<unsigned char>& record, CRow& row, const char* where);

    // Writes the exception being handled into the log; returns the entry as "first text: message".
    std::string LogFailure() const;
    // Null until a disk-stored table opens.
    static Win32::CLogFile* GetLog();
    static void ReleaseLog();

private:
    struct SCacheEntry {
        std::uint32_t recordNumber = 0;
        std::vector<CVarType> values;
    };

    CRow& KeepWorkingRow(std::int64_t key, CRow row);
    void ForgetWorkingRow(std::int64_t key);
    SCacheEntry MakeCacheEntry(std::uint32_t recordNumber, const CRow& row) const;
    void StoreCacheValues(SCacheEntry& entry, const CRow& row) const;
    void LogEntry(const char* firstFormat, const char* messageFormat, std::int64_t key) const;

    std::string m_tableName;
    std::string m_directory;
    std::unique_ptr<ITableStore> m_store;
    std::string m_filePath;
    std::string m_openError;
    std::map<std::int64_t, SCacheEntry> m_cache;
    std::vector<std::int32_t> m_cachedColumns;
    // Most recently read first.
    std::list<std::pair<std::int64_t, CRow>> m_workingRows;
};

}  // namespace QvDb2
