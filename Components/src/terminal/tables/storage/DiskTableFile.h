#pragma once
// Disk-table files: the rows of one table as fixed-length records in pages of R slots, found by the
// signed 64-bit value of their first field. Little-endian throughout:
//   header  "KWQ#001#", table name (64, NUL-terminated), R, reserved, record length L, field count N,
//           N field descriptors of 276 bytes
//   pages   R slot flags (1 occupied, 0 free), then R records of L bytes
// A record holds per field a present flag byte followed by the value (4 or 8 bytes, or a text of the
// field's length plus its NUL). One page is in memory to be read and changed; the file is read in
// blocks of a few hundred KiB (Open to learn the keys, a page switch with the pages that follow). Files come
// from outside: Open checks every header word against the layout it computes and refuses a damaged or cut
// file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/File.h"
#include "platform/kernel/Types.h"
#include "terminal/tables/storage/KeyIndex.h"
#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

// One Win32 file handle; 0 when no file is open. Codes are 0 or the Win32 error of the failing call.
class CRawFile {
public:
    CRawFile() = default;
    ~CRawFile() { Close(); }
    CRawFile(const CRawFile&) = delete;
    CRawFile& operator=(const CRawFile&) = delete;

    DWORD Open(const char* path, DWORD access, DWORD shareMode, DWORD creation, DWORD flags,
               SECURITY_ATTRIBUTES* security = nullptr, HANDLE templateFile = nullptr);
    // ERROR_HANDLE_EOF when fewer bytes came than asked.
    DWORD ReadExact(void* buffer, DWORD count);
    // A short read is not an error.
    DWORD Read(void* buffer, DWORD count, DWORD* read);
    // A short write is ERROR_DISK_FULL.
    DWORD Write(const void* buffer, DWORD count, DWORD* written = nullptr);
    // 0, or -1 on failure.
    int Seek(LONG distance, DWORD method);
    // The position, or -1.
    long long Tell();
    DWORD Flush();
    int Truncate(LONG length);
    DWORD GetSize();
    void Close();
    HANDLE GetHandle() const { return m_handle; }
    void Attach(HANDLE handle) { m_handle = handle; }
    HANDLE Detach();

private:
    HANDLE m_handle = nullptr;
};

#pragma pack(push, 1)
struct SDiskFieldInfo {
    std::uint16_t type = 0;  // VARIANT tag
    std::uint16_t reserved0 = 0;
    std::uint32_t size = 0;  // text length for a text field handed to Create; storage size in the file
    std::int32_t dictionary = 0;
    std::int32_t visible = 0;
    std::uint32_t offset = 0;
    char reserved1[64] = {};
    char acronym[64] = {};
    char displ[128] = {};
};
#pragma pack(pop)
static_assert(sizeof(SDiskFieldInfo) == 276, "field descriptors are 276 bytes in the file");

struct SDiskRecordLocation {
    std::int32_t page = -1;
    std::int32_t slot = -1;
};

class CDiskRecordLayout {
public:
    // Copies the descriptors (text sizes are text lengths) and computes sizes, offsets and L.
    CDiskRecordLayout(const SDiskFieldInfo* fields, int count, std::int32_t reserved);

    std::uint32_t GetRecordLength() const { return m_recordLength; }
    int GetFieldCount() const { return m_fieldCount; }
    std::int32_t GetReserved() const { return m_reserved; }
    const SDiskFieldInfo* GetFields() const { return m_fields.data(); }

    // The field codec over `record`, a record of this layout.
    bool GetValue(CVarType& value, int field, const unsigned char* record) const;
    bool SetValue(int field, unsigned char* record, const CVarType& value) const;
    // GetValue for a field that exists.
    CVarType ValueAt(int field, const unsigned char* record) const;

    // The bytes a value of the type takes in a record (text: `size` is its length).
    static std::uint64_t StorageSize(std::uint16_t type, std::uint64_t size);

private:
    std::int32_t m_reserved;
    std::uint32_t m_recordLength = 0;
    int m_fieldCount;
    std::vector<SDiskFieldInfo> m_fields;
};

class CDiskTableFile;

class CDiskRecord {
public:
    // L zero bytes, bound to the file's layout (which must exist).
    explicit CDiskRecord(const CDiskTableFile& file);
    CDiskRecord(const CDiskRecord& other) = default;
    CDiskRecord& operator=(const CDiskRecord& other) = default;

    void Clear();
    CVarType GetField(int index) const;
    bool SetField(int index, const CVarType& value);
    std::int64_t GetKey() const;
    unsigned char* GetData() { return m_data.data(); }
    const unsigned char* GetData() const { return m_data.data(); }
    std::uint32_t GetLength() const { return static_cast<std::uint32_t>(m_data.size()); }

private:
    std::vector<unsigned char> m_data;
    const CDiskRecordLayout* m_layout;
};

class CDiskPage {
public:
    CDiskPage(CDiskTableFile& file, std::int32_t index) : m_file(&file), m_index(index) {}
    std::int32_t GetIndex() const { return m_index; }

private:
    friend class CDiskTableFile;
    CDiskTableFile* m_file;
    std::int32_t m_index;
    unsigned char* m_slots = nullptr;
    unsigned char* m_flags = nullptr;
    std::int32_t m_occupied = 0;
    bool m_dirty = false;
};

class CDiskTableFile {
public:
    static constexpr char kMagic[8] = {'K', 'W', 'Q', '#', '0', '0', '1', '#'};
    static constexpr std::uint32_t kHeaderSize = 88;
    static constexpr std::uint32_t kDefaultRecordsPerPage = 256;
    // Pages are found by 32-bit offsets.
    static constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFF;

    CDiskTableFile() = default;
    ~CDiskTableFile();
    CDiskTableFile(const CDiskTableFile&) = delete;
    CDiskTableFile& operator=(const CDiskTableFile&) = delete;

    // Replaces any file at `path`. False when the file cannot be made or its header not written, and
    // for a text field longer than a value holds (CVarType::kMaxItemTextLength).
    bool Create(const char* tableName, const char* path, const SDiskFieldInfo* fields, int fieldCount,
                int recordsPerPage);
    // False, with GetError telling why, for a file that cannot be opened, is not a disk-table file,
    // has a header that disagrees with itself, or is cut inside a page's records. A file that ends
    // after its header is an empty table: the header counts no records, so none can be missing.
    bool Open(const char* path);
    // Writes the current page; false when that write fails. Nothing is done after a failed close.
    bool Close();

    bool InsertRecord(std::int64_t key, const CDiskRecord& record);
    bool InsertRecord(const CDiskRecord& record) { return InsertRecord(record.GetKey(), record); }
    bool ReadRecord(std::int64_t key, CDiskRecord& record);
    bool UpdateRecord(std::int64_t key, const CDiskRecord& record);
    bool UpdateRecord(const CDiskRecord& record) { return UpdateRecord(record.GetKey(), record); }
    bool DeleteRecord(std::int64_t key);
    bool DeleteRecord(const CDiskRecord& record) { return DeleteRecord(record.GetKey()); }
    std::unique_ptr<CDiskRecord> FetchRecord(std::int64_t key);

    const CDiskRecordLayout* GetLayout() const { return m_layout.get(); }
    std::uint32_t GetRecordLength() const { return m_layout ? m_layout->GetRecordLength() : 0; }
    int GetRecordsPerPage() const { return m_recordsPerPage; }
    const char* GetTableName() const { return m_tableName; }
    // Keys in ascending order.
    std::vector<std::int64_t> GetKeys() const;
    std::size_t GetRecordCount() const { return m_keys.Size(); }
    // Why the last Open, Create or write failed.
    const std::string& GetError() const { return m_error; }

private:
    struct SDiskPageEntry {
        std::unique_ptr<CDiskPage> page;
        std::int32_t offset = 0;
    };

    bool Fail(const std::string& error);
    bool FailWin32(const char* what, DWORD code);
    bool CheckHeader(std::uint32_t recordsPerPage, std::uint32_t recordLength, std::int32_t fieldCount,
                     std::vector<SDiskFieldInfo>& fields);
    void AllocateBuffers();
    // Enters a page read at `position` (flags, then slots) in the page index and its keys in the key
    // index; false for a damaged page.
    bool TakePage(const unsigned char* bytes, std::uint64_t position);
    // Reads page `index` at `offset` into m_page, and when it follows the page read before it (and
    // pages are small) the pages that follow it into m_ahead; false when the read fails.
    bool ReadAhead(std::int32_t index, std::int32_t offset);
    unsigned char* AheadPage(std::int32_t index);
    void Attach(CDiskPage& page);
    bool NewPage();
    CDiskPage* GetPage(std::int32_t index);
    bool FlushCurrentPage(bool force);
    bool WritePage(const CDiskPage& page, std::int32_t offset);
    std::uint64_t PageSize() const;

    // How much of a file Open, and a page switch, read at a time.
    static constexpr std::uint64_t kOpenReadBytes = 256u << 10;

    // The page in memory as the file holds it: R slot flags, then R records, read and written whole.
    std::vector<unsigned char> m_page;
    // Copies of the pages read with the last page read in order, as the file holds them, so that
    // reading the file in order costs a read call per block instead of per page.
    std::vector<unsigned char> m_ahead;
    std::int32_t m_aheadFirst = 0;
    std::int32_t m_aheadCount = 0;
    std::int32_t m_lastPageRead = -2;
    char m_tableName[64] = {};
    std::string m_path;
    CRawFile m_file;
    std::unique_ptr<CDiskRecordLayout> m_layout;
    std::int32_t m_recordsPerPage = 0;
    std::int32_t m_pageCount = 0;
    CDiskPage* m_currentPage = nullptr;
    CKeyIndex<SDiskRecordLocation> m_keys;
    std::uint32_t m_readHint = 0;
    std::map<std::int32_t, SDiskPageEntry> m_pages;
    std::string m_error;
    bool m_closed = false;
};

}  // namespace QvDb2
