#pragma once
// The record store behind a disk-stored table: records by record number, each the binary items of
// one row in column order.

#include <cstdint>
#include <memory>
#include <vector>

namespace QvDb2 {

// One record of a record store, read forward.
class ITableCursor {
public:
    virtual ~ITableCursor() = default;
    // The next record in record-number order; false at the end.
    virtual bool Next(std::uint32_t& recordNumber, std::vector<unsigned char>& record) = 0;
    // The number of data items at the cursor's position.
    virtual std::uint32_t GetCount() = 0;
};

// Failures of the storage itself are thrown (the storage library's exception, a standard exception
// or Win32::CException); a false result is a refusal.
class ITableStore {
public:
    virtual ~ITableStore() = default;
    virtual bool Append(const std::vector<unsigned char>& record, std::uint32_t& recordNumber) = 0;
    virtual bool Get(std::uint32_t recordNumber, std::vector<unsigned char>& record) = 0;
    virtual bool Put(std::uint32_t recordNumber, const std::vector<unsigned char>& record) = 0;
    virtual bool Erase(std::uint32_t recordNumber) = 0;
    virtual std::unique_ptr<ITableCursor> OpenCursor() = 0;
    // A cursor for reading every record once while nothing changes the store: it may fetch many
    // records at a time, so a change made during the walk need not be seen.
    virtual std::unique_ptr<ITableCursor> OpenBulkCursor() { return OpenCursor(); }
    // Drops every record: the file is deleted and made anew.
    virtual bool Reset() = 0;
    // Closes the file, deleting it on request.
    virtual void Close(bool deleteFile) = 0;
    // Called once the records have been read whole: earlier files of the table are not needed.
    virtual void DropOlderFiles() {}
};

}  // namespace QvDb2
