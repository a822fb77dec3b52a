#pragma once
// The rows of a disk-stored table: its record store, the record cache that knows every key (with the
// record number and the values of the columns that sort or filter), and the few decoded rows whose
// references are handed out. Storage failures of a row change are written to the process-wide storage
// error log and reported as false.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "terminal/tables/storage/KeyIndex.h"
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
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_cache.Size()); }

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
        Visit(m_store->OpenCursor(), where, visit);
    }
    // Caches every record of the store, then hands each row to `loaded`, which must not change the
    // store; earlier files of the table are dropped once all are read. Throws as Walk does.
    template <class F>
    void Load(const char* where, F&& loaded) {
        Visit(m_store->OpenBulkCursor(), where, [&](std::uint32_t recordNumber, const CRow& row) {
            // A second record of a key already loaded is not written by this system; the first stays.
            m_cache.Insert(row.GetField(0).GetInt64(), recordNumber, CachedValuesOf(row));
            loaded(row);
            return true;
        });
        m_store->DropOlderFiles();
    }
    // Visits the record cache in key order with the key, the record number and the cached values.
    template <class F>
    void ForEachCached(F&& visit) const {
        m_cache.ForEach(visit);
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
    using CachedValues = std::vector<CVarType>;

    template <class F>
    static void Visit(std::unique_ptr<ITableCursor> cursor, const char* where, F&& visit) {
        std::uint32_t recordNumber = 0;
        std::vector<unsigned char> record;
        CRow row;
        while (cursor && cursor->Next(recordNumber, record)) {
            if (record.empty()) continue;
            DecodeInPlace(record, row, where);
            if (!visit(recordNumber, row)) return;
        }
    }

    struct SWorkingRow {
        std::int64_t key = 0;
        // When the row was last handed out; 0 for a free place.
        std::uint64_t lastUse = 0;
        CRow row;
    };

    // Into m_record; false when the key is not cached or the store lacks its record.
    bool GetRecord(std::int64_t key, const char* where);
    // Leaves the row in pieces when the record does not decode.
    static void DecodeInPlace(const std::vector<unsigned char>& record, CRow& row, const char* where);
    SWorkingRow* FindWorkingRow(std::int64_t key);
    SWorkingRow& LeastRecentWorkingRow();
    // Takes `row` into `place` for the key; `row` gets what the place held, so that its storage
    // serves the next read.
    CRow& KeepWorkingRow(SWorkingRow& place, std::int64_t key, CRow& row);
    void ForgetWorkingRow(std::int64_t key);
    CachedValues CachedValuesOf(const CRow& row) const;
    // Whether a change writes a field (1..) that the record cache holds.
    bool ChangesCachedColumn(const CRow& change) const;
    void StoreCacheValues(CachedValues& values, const CRow& row) const;
    void LogEntry(const char* firstFormat, const char* messageFormat, std::int64_t key) const;

    std::string m_tableName;
    std::string m_directory;
    std::unique_ptr<ITableStore> m_store;
    std::string m_filePath;
    std::string m_openError;
    // The record number of each key, and the values of its cached columns.
    CKeyIndex<CachedValues> m_cache;
    std::vector<std::int32_t> m_cachedColumns;
    // In fixed places, so that the references handed out stay where they are.
    std::array<SWorkingRow, kWorkingRows> m_workingRows;
    std::uint64_t m_uses = 0;
    // Storage kept from one read or change to the next: the record's bytes and a decoded row.
    std::vector<unsigned char> m_record;
    CRow m_spareRow;
};

}  // namespace QvDb2
