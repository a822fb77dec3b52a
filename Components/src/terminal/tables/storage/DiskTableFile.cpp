/*
 * Stores fixed-length records in the pages of one file and finds them by an integer key. A layout
 * places the fields within a record, a record object holds the bytes of one record, and the table
 * file maps each key to a page and a slot. One buffer, m_page, serves whichever page is current:
 * changes are made there, mark the page dirty and reach the disk when another page is needed or
 * the file is closed. The key index is not stored, so Open reads every page to rebuild it.
 */
#include "terminal/tables/storage/DiskTableFile.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"

namespace QvDb2 {

namespace {

// The types a key field may have in an opened file, and those SetValue converts between for field
// 0.
bool IsKeyType(std::uint16_t type) {
    return type == VT_I4 || type == VT_UI4 || type == VT_I8 || type == VT_UI8;
}

void CopyText(char* destination, std::size_t capacity, const char* text) {
    // Zeroing the whole field leaves no stray bytes in the file, and copying at most capacity - 1
    // characters keeps a NUL at the end, which Open insists on for the table name.
    std::memset(destination, 0, capacity);
    if (text) std::memcpy(destination, text, strnlen(text, capacity - 1));
}

}  // namespace

// ---- raw file ----

DWORD CRawFile::Open(const char* path, DWORD access, DWORD shareMode, DWORD creation, DWORD flags,
                     SECURITY_ATTRIBUTES* security, HANDLE templateFile) {
    // The earlier file is closed first, so after a failed open the object holds no file.
    Close();
    HANDLE handle = CreateFile(path, access, shareMode, security, creation, flags, templateFile);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError();
    m_handle = handle;
    return 0;
}

DWORD CRawFile::ReadExact(void* buffer, DWORD count) {
    DWORD read = 0;
    if (const DWORD error = Read(buffer, count, &read)) return error;
    // Read treats fewer bytes than asked for as success, as at the end of a file; here that is an
    // error.
    return read < count ? ERROR_HANDLE_EOF : 0;
}

DWORD CRawFile::Read(void* buffer, DWORD count, DWORD* read) {
    DWORD got = 0;
    if (!ReadFile(m_handle, buffer, count, &got, nullptr)) return GetLastError();
    if (read) *read = got;
    return 0;
}

DWORD CRawFile::Write(const void* buffer, DWORD count, DWORD* written) {
    DWORD put = 0;
    if (!WriteFile(m_handle, buffer, count, &put, nullptr)) return GetLastError();
    if (written) *written = put;
    // The count was already handed out through `written`, so the caller can see how much of a
    // short write arrived.
    return put < count ? ERROR_DISK_FULL : 0;
}

int CRawFile::Seek(LONG distance, DWORD method) {
    // INVALID_SET_FILE_POINTER is also a valid low half of a position, 4294967295, so only the
    // last error tells them apart, and it must be cleared before the call.
    SetLastError(0);
    const DWORD result = SetFilePointer(m_handle, distance, nullptr, method);
    return result == INVALID_SET_FILE_POINTER && GetLastError() != 0 ? -1 : 0;
}

long long CRawFile::Tell() {
    SetLastError(0);
    const DWORD position = SetFilePointer(m_handle, 0, nullptr, FILE_CURRENT);
    if (position == INVALID_SET_FILE_POINTER && GetLastError() != 0) return -1;
    return position;
}

DWORD CRawFile::Flush() { return FlushFileBuffers(m_handle) ? 0 : GetLastError(); }

int CRawFile::Truncate(LONG length) {
    // The file pointer stays at the new end afterwards.
    if (Seek(length, FILE_BEGIN) != 0) return -1;
    return SetEndOfFile(m_handle) ? 0 : -1;
}

// The low 32 bits of the size. A failure gives INVALID_FILE_SIZE, which NewPage checks for.
DWORD CRawFile::GetSize() { return GetFileSize(m_handle, nullptr); }

void CRawFile::Close() {
    if (m_handle) CloseHandle(m_handle);
    m_handle = nullptr;
}

// The caller takes over the handle and must close it; Close then finds nothing to do.
HANDLE CRawFile::Detach() {
    HANDLE handle = m_handle;
    m_handle = nullptr;
    return handle;
}

// ---- layout and codec ----

std::uint64_t CDiskRecordLayout::StorageSize(std::uint16_t type, std::uint64_t size) {
    // A field holds a value as the value's payload: numbers in their width, texts with their NUL.
    return CVarType::GetPayloadSize(type, size);
}

CDiskRecordLayout::CDiskRecordLayout(const SDiskFieldInfo* fields, int count, std::int32_t reserved)
    : m_reserved(reserved), m_fieldCount(count), m_fields(fields, fields + count) {
    // Each field has a presence flag in the byte before its value, so the first value starts at 1.
    // A VT_I4 and a text of length 10 take offsets 1 and 6 and sizes 4 and 11, which makes a
    // record of 17 bytes. The sizes passed in are text lengths and become storage sizes here.
    std::uint32_t offset = 1;
    for (SDiskFieldInfo& f : m_fields) {
        f.size = static_cast<std::uint32_t>(StorageSize(f.type, f.size));
        f.offset = offset;
        offset += f.size + 1;
    }
    if (!m_fields.empty()) m_recordLength = m_fields.back().offset + m_fields.back().size;
}

bool CDiskRecordLayout::SetValue(int field, unsigned char* record, const CVarType& value) const {
    if (field < 0 || field >= m_fieldCount || !record) return false;
    const SDiskFieldInfo& f = m_fields[static_cast<std::size_t>(field)];
    unsigned char* flag = record + f.offset - 1;
    unsigned char* bytes = record + f.offset;
    const VARTYPE type = value.GetType();
    if (type == f.type) {
        if (type == VT_BSTR) {
            // A text longer than its field is cut to the field.
            const char* text = value.GetString();
            // One byte is kept for the NUL: a field of size 4 takes "EUR" from "EURUSD". The rest
            // is zeroed so that nothing of a longer earlier text remains.
            const std::size_t length = std::min<std::size_t>(std::strlen(text), f.size - 1);
            std::memcpy(bytes, text, length);
            std::memset(bytes + length, 0, f.size - length);
        } else {
            std::memcpy(bytes, value.GetData(), std::min<std::size_t>(f.size, value.GetPayloadSize()));
        }
        *flag = 1;
        return true;
    }
    if (field == 0 && IsKeyType(f.type) && IsKeyType(type)) {
        // Keys keep their value across widths: a signed value is widened with its sign.
        const std::uint64_t wide =
            type == VT_I4 || type == VT_I8 ? static_cast<std::uint64_t>(value.GetInt64()) : value.GetUInt64();
        // The bytes are laid out lowest first, and the field takes its first 4 or 8. A VT_I4 key
        // of -1 widens to eight 0xFF bytes and is still -1 in a VT_I8 field.
        unsigned char le[8];
        for (int i = 0; i < 8; ++i) le[i] = static_cast<unsigned char>(wide >> (8 * i));
        std::memcpy(bytes, le, f.size);
        *flag = 1;
        return true;
    }
    // Only the flag is cleared. The old bytes stay in the record, but ValueAt looks at the flag
    // first and never reads them.
    if (type == VT_EMPTY || type == VT_NULL) {
        *flag = 0;
        return true;
    }
    // Any other mismatch of types is refused and the record stays unchanged.
    return false;
}

bool CDiskRecordLayout::GetValue(CVarType& value, int field, const unsigned char* record) const {
    if (field < 0 || field >= m_fieldCount || !record) {
        // A bad index gives the number 0 along with false, while a field that is merely absent
        // gives an empty value along with true.
        value = CVarType(0);
        return false;
    }
    value = ValueAt(field, record);
    return true;
}

// Checks neither the index nor the pointer; callers do that first or pass field 0 of a record they
// hold.
CVarType CDiskRecordLayout::ValueAt(int field, const unsigned char* record) const {
    const SDiskFieldInfo& f = m_fields[static_cast<std::size_t>(field)];
    if (record[f.offset - 1] == 0) return CVarType();
    return CVarType(f.type, record + f.offset, f.size);
}

// ---- record ----

CDiskRecord::CDiskRecord(const CDiskTableFile& file)
    : m_data(file.GetRecordLength(), 0), m_layout(file.GetLayout()) {}

// Zero bytes include the presence flags, so every field then reads as absent.
void CDiskRecord::Clear() { std::fill(m_data.begin(), m_data.end(), 0); }

CVarType CDiskRecord::GetField(int index) const {
    // Made in place: a load reads every field of every record.
    if (m_layout && index >= 0 && index < m_layout->GetFieldCount())
        return m_layout->ValueAt(index, m_data.data());
    // Reached only without a layout, which gives an empty value, or with an index out of range,
    // for which GetValue sets 0.
    CVarType value;
    if (m_layout) m_layout->GetValue(value, index, m_data.data());
    return value;
}

bool CDiskRecord::SetField(int index, const CVarType& value) {
    return m_layout && m_layout->SetValue(index, m_data.data(), value);
}

// Field 0 is the key in every layout.
std::int64_t CDiskRecord::GetKey() const { return GetField(0).GetInt64(); }

// ---- file ----

CDiskTableFile::~CDiskTableFile() { Close(); }

// Returns false in every case, so that a caller can record the message and fail in one statement.
bool CDiskTableFile::Fail(const std::string& error) {
    m_error = "Disk table file " + m_path + ": " + error;
    return false;
}

// Gives messages of the form "opening the file failed (2: text)". The system's text may end in a
// line break, which is cut off.
bool CDiskTableFile::FailWin32(const char* what, DWORD code) {
    std::string text;
    platform::LookUpErrorText(code, text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return Fail(std::string(what) + " failed (" + std::to_string(code) + (text.empty() ? "" : ": " + text) +
                ")");
}

std::uint64_t CDiskTableFile::PageSize() const {
    // A page is one flag byte for each slot, followed by all the records: 100 records of 17 bytes
    // take 100 * 18 = 1800 bytes. The sum is done in 64 bits so that large counts do not wrap
    // before they are checked.
    return static_cast<std::uint64_t>(m_recordsPerPage) * (GetRecordLength() + 1ULL);
}

void CDiskTableFile::AllocateBuffers() {
    // The buffer keeps its size while a file is open. Close empties it, so the next file gets one
    // that suits its own layout.
    if (!m_page.empty()) return;
    m_page.assign(static_cast<std::size_t>(PageSize()), 0);
}

bool CDiskTableFile::Create(const char* tableName, const char* path, const SDiskFieldInfo* fields,
                            int fieldCount, int recordsPerPage) {
    Close();
    // Cleared before anything can fail, because Close does nothing while it is set and has to
    // release what a failed Create leaves behind.
    m_closed = false;
    m_path = path ? path : "";
    CopyText(m_tableName, sizeof m_tableName, tableName);
    m_recordsPerPage =
        recordsPerPage == 0 ? static_cast<std::int32_t>(kDefaultRecordsPerPage) : recordsPerPage;
    if (m_recordsPerPage < 0)
        return Fail("records per page " + std::to_string(recordsPerPage) + " is negative");
    if (fieldCount <= 0 || !fields) return Fail("a table needs at least its key field");
    for (int i = 0; i < fieldCount; ++i)
        if (fields[i].type == VT_BSTR && fields[i].size > CVarType::kMaxItemTextLength)
            return Fail("field " + std::to_string(i) + ": a text field of " + std::to_string(fields[i].size) +
                        " characters, more than a value holds");
    // The same sum the layout arrives at, a flag byte and the storage size for each field, taken
    // in 64 bits before a layout or buffer of that size is made.
    std::uint64_t length = 0;
    for (int i = 0; i < fieldCount; ++i)
        length += CDiskRecordLayout::StorageSize(fields[i].type, fields[i].size) + 1;
    const std::uint64_t header = kHeaderSize + 276ULL * static_cast<std::uint64_t>(fieldCount);
    if (header + static_cast<std::uint64_t>(m_recordsPerPage) * (length + 1) > kMaxFileSize)
        return Fail("a page of " + std::to_string(m_recordsPerPage) + " records does not fit a file");
    m_layout = std::make_unique<CDiskRecordLayout>(fields, fieldCount, -1);
    AllocateBuffers();
    // CREATE_ALWAYS empties a file that already exists, so all checks of the arguments come before
    // this.
    if (const DWORD error = m_file.Open(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL))
        return FailWin32("creating the file", error);

    const std::size_t descriptorBytes = 276 * static_cast<std::size_t>(fieldCount);
    std::vector<unsigned char> bytes(kHeaderSize + descriptorBytes);
    std::memcpy(bytes.data(), kMagic, 8);
    std::memcpy(bytes.data() + 8, m_tableName, 64);
    // Four 32-bit words from byte 72 to 88, after the magic and the 64-byte name. Open reads them
    // back from the same places, so the order must match there.
    const std::int32_t words[4] = {m_recordsPerPage, m_layout->GetReserved(),
                                   static_cast<std::int32_t>(m_layout->GetRecordLength()), fieldCount};
    std::memcpy(bytes.data() + 72, words, sizeof words);
    // The descriptors are written as they lie in memory, with the storage sizes and offsets the
    // layout has worked out. The memory layout of SDiskFieldInfo is therefore part of the file
    // format.
    const auto* descriptors = reinterpret_cast<const unsigned char*>(m_layout->GetFields());
    std::memcpy(bytes.data() + kHeaderSize, descriptors, descriptorBytes);
    if (const DWORD error = m_file.Write(bytes.data(), static_cast<DWORD>(bytes.size()))) {
        m_file.Close();
        return FailWin32("writing the header", error);
    }
    return true;
}

bool CDiskTableFile::CheckHeader(std::uint32_t recordsPerPage, std::uint32_t recordLength,
                                 std::int32_t fieldCount, std::vector<SDiskFieldInfo>& fields) {
    // Zero would give a page size of 0, by which Open divides, and the upper limit is tested
    // before the count is narrowed to a signed number.
    if (recordsPerPage == 0 || recordsPerPage > kMaxFileSize)
        return Fail("records per page " + std::to_string(recordsPerPage) + " is out of range");
    std::uint64_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SDiskFieldInfo& f = fields[i];
        const std::string name = "field " + std::to_string(i);
        // Records are found by their key, so the key is one of the integer types a table keys by.
        if (i == 0 && !IsKeyType(f.type))
            return Fail("the key field has type " + std::to_string(f.type) + ", not an integer type");
        if (f.type == VT_BSTR && f.size == 0) return Fail(name + ": a text field of size 0");
        // A file that ends after its header may declare any record; the longest text a value holds
        // keeps what such a file makes the reader allocate in proportion to the file.
        if (f.type == VT_BSTR && f.size - 1ULL > CVarType::kMaxItemTextLength)
            return Fail(name + ": a text field of " + std::to_string(f.size - 1ULL) +
                        " characters, more than a value holds");
        // A stored text size includes the NUL, so a size of 11 stands for length 10, and
        // StorageSize must lead back to 11. For numbers the size follows from the type alone.
        const std::uint64_t size =
            CDiskRecordLayout::StorageSize(f.type, f.type == VT_BSTR ? f.size - 1ULL : 0);
        if (f.size != size)
            return Fail(name + ": size " + std::to_string(f.size) + " does not suit type " +
                        std::to_string(f.type));
        if (f.offset != offset)
            return Fail(name + ": offset " + std::to_string(f.offset) + " where " + std::to_string(offset) +
                        " was expected");
        offset += size + 1;
        // The layout takes text lengths.
        if (f.type == VT_BSTR) --f.size;
    }
    // The running offset has stepped over a flag byte after the last field that does not exist,
    // hence the 1 taken off.
    const std::uint64_t length = offset - 1;
    if (recordLength != length)
        return Fail("record length " + std::to_string(recordLength) + " where the fields give " +
                    std::to_string(length));
    const std::uint64_t header = kHeaderSize + 276ULL * static_cast<std::uint64_t>(fieldCount);
    if (header + static_cast<std::uint64_t>(recordsPerPage) * (length + 1) > kMaxFileSize)
        return Fail("a page of " + std::to_string(recordsPerPage) + " records of " + std::to_string(length) +
                    " bytes does not fit a file");
    return true;
}

bool CDiskTableFile::Open(const char* path) {
    Close();
    // From here on Close has work to do, so the next Close or the destructor releases whatever an
    // Open that fails halfway has acquired.
    m_closed = false;
    m_error.clear();
    m_path = path ? path : "";
    if (const DWORD error = m_file.Open(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL))
        return FailWin32("opening the file", error);
    const std::uint64_t fileSize = m_file.GetSize();

    unsigned char header[kHeaderSize];
    if (fileSize < kHeaderSize || m_file.ReadExact(header, kHeaderSize) != 0)
        return Fail("the file is shorter than a header");
    if (std::memcmp(header, kMagic, 8) != 0) return Fail("not a disk table file");
    // Without a NUL within its 64 bytes the name would run on into the members after it when read
    // as text.
    if (!std::memchr(header + 8, 0, 64)) return Fail("the table name is not terminated");
    std::memcpy(m_tableName, header + 8, 64);
    std::uint32_t recordsPerPage = 0;
    std::int32_t reserved = 0;
    std::uint32_t recordLength = 0;
    std::int32_t fieldCount = 0;
    std::memcpy(&recordsPerPage, header + 72, 4);
    std::memcpy(&reserved, header + 76, 4);
    std::memcpy(&recordLength, header + 80, 4);
    std::memcpy(&fieldCount, header + 84, 4);
    if (fieldCount <= 0) return Fail("field count " + std::to_string(fieldCount) + " is out of range");
    // Compared with the file's size before the vector is made, so a damaged count cannot ask for
    // more descriptors than the file could hold.
    if (static_cast<std::uint64_t>(fieldCount) > (fileSize - kHeaderSize) / 276)
        return Fail("field count " + std::to_string(fieldCount) + " is more than the file holds");
    std::vector<SDiskFieldInfo> fields(static_cast<std::size_t>(fieldCount));
    if (m_file.ReadExact(fields.data(), static_cast<DWORD>(276ULL * fields.size())) != 0)
        return Fail("the field descriptors are cut short");
    if (!CheckHeader(recordsPerPage, recordLength, fieldCount, fields)) return false;

    m_recordsPerPage = static_cast<std::int32_t>(recordsPerPage);
    m_layout = std::make_unique<CDiskRecordLayout>(fields.data(), fieldCount, reserved);
    const std::uint64_t start = kHeaderSize + 276ULL * static_cast<std::uint64_t>(fieldCount);
    const std::uint64_t pageSize = PageSize();
    // Whole pages only; the remainder is judged after they have been read.
    const std::uint64_t pages = (fileSize - start) / pageSize;
    if (pages > 0) {
        AllocateBuffers();
        // Many pages a read; pages larger than a read's worth go straight into the page buffer.
        const std::uint64_t perRead = std::max<std::uint64_t>(1, kOpenReadBytes / pageSize);
        // With a single page a read no block is needed, and the last page read is left in m_page
        // by itself.
        std::vector<unsigned char> block(perRead > 1 ? std::min(pages, perRead) * pageSize : 0);
        unsigned char* bytes = perRead > 1 ? block.data() : m_page.data();
        for (std::uint64_t first = 0; first < pages; first += perRead) {
            // The last read may be shorter: 10 pages at 4 a read come as 4, 4 and 2. The last
            // page, number 9, is then at 9 % 4 = 1 in the block, from where it is copied to the
            // page buffer.
            const std::uint64_t count = std::min(perRead, pages - first);
            if (m_file.ReadExact(bytes, static_cast<DWORD>(count * pageSize)) != 0)
                return Fail("page " + std::to_string(first) + " cannot be read");
            for (std::uint64_t i = 0; i < count; ++i)
                if (!TakePage(bytes + i * pageSize, start + (first + i) * pageSize)) return false;
        }
        // The last page stays current, its contents in the buffer.
        if (perRead > 1) std::memcpy(m_page.data(), bytes + ((pages - 1) % perRead) * pageSize, pageSize);
        // With the last page current, InsertRecord fills its free slots before it adds a page. A
        // file without pages has no current page, and the first insert makes one.
        Attach(*m_pages[m_pageCount - 1].page);
    }
    // A page whose flags are cut short ends the file; one cut inside its records is damage.
    if ((fileSize - start) % pageSize >= static_cast<std::uint64_t>(m_recordsPerPage))
        return Fail("page " + std::to_string(m_pageCount) + " is cut short");
    return true;
}

// Registers one page and indexes its records. The bytes are only looked at and not kept: the page
// entry holds the position, the occupied count and no contents.
bool CDiskTableFile::TakePage(const unsigned char* bytes, std::uint64_t position) {
    const std::int32_t index = m_pageCount++;
    SDiskPageEntry& entry = m_pages[index];
    entry.page = std::make_unique<CDiskPage>(*this, index);
    entry.offset = static_cast<std::int32_t>(position);
    CDiskPage& page = *entry.page;
    const unsigned char* flags = bytes;
    const unsigned char* records = bytes + m_recordsPerPage;
    const std::uint32_t length = GetRecordLength();
    const int fieldCount = m_layout->GetFieldCount();
    const SDiskFieldInfo* fields = m_layout->GetFields();
    for (std::int32_t slot = 0; slot < m_recordsPerPage; ++slot) {
        const unsigned char flag = flags[slot];
        if (flag > 1)
            return Fail("page " + std::to_string(index) + " has a slot flag of " + std::to_string(flag));
        // Free slots are skipped before their fields are checked, since a deleted record leaves
        // its bytes behind.
        if (flag == 0) continue;
        const unsigned char* record = records + static_cast<std::size_t>(slot) * length;
        for (int i = 0; i < fieldCount; ++i)
            if (record[fields[i].offset - 1] > 1)
                return Fail("page " + std::to_string(index) + " slot " + std::to_string(slot) + " field " +
                            std::to_string(i) + " has a present flag of " +
                            std::to_string(record[fields[i].offset - 1]));
        ++page.m_occupied;
        // The key comes from field 0 of the record, so the key passed to InsertRecord or
        // UpdateRecord must equal that field for the record to be found again after reopening.
        m_keys.Insert(m_layout->ValueAt(0, record).GetInt64(), 0, SDiskRecordLocation{index, slot});
    }
    return true;
}

void CDiskTableFile::Attach(CDiskPage& page) {
    // Points the page into the shared buffer, whose contents must already be those of this page.
    // Only one page may be attached at a time, so the previous one goes through FlushCurrentPage
    // first.
    page.m_flags = m_page.data();
    page.m_slots = m_page.data() + m_recordsPerPage;
    m_currentPage = &page;
}

bool CDiskTableFile::WritePage(const CDiskPage& page, std::int32_t offset) {
    // The pages read ahead hold what the file holds; after a failed write nobody knows what that is.
    const bool ahead = page.m_index >= m_aheadFirst && page.m_index - m_aheadFirst < m_aheadCount;
    if (ahead) m_aheadCount = 0;
    if (m_file.Seek(offset, FILE_BEGIN) != 0)
        return Fail("moving to page " + std::to_string(page.m_index) + " failed");
    if (const DWORD error = m_file.Write(m_page.data(), static_cast<DWORD>(m_page.size())))
        return FailWin32("writing a page", error);
    if (ahead) {
        // The write succeeded, so the copy in the block is brought up to date and the block counts
        // again. ReadAhead sizes m_ahead to whole pages, so the division gives back the count that
        // was set to 0 above.
        std::memcpy(AheadPage(page.m_index), m_page.data(), m_page.size());
        m_aheadCount = static_cast<std::int32_t>(m_ahead.size() / m_page.size());
    }
    return true;
}

bool CDiskTableFile::FlushCurrentPage(bool force) {
    CDiskPage* page = m_currentPage;
    if (!page) return true;
    const auto entry = m_pages.find(page->m_index);
    if (entry == m_pages.end()) return false;
    if (page->m_dirty || force) {
        // On a failed write the page stays current and dirty, so its changes are still in the
        // buffer and a later flush tries again.
        if (!WritePage(*page, entry->second.offset)) return false;
        page->m_dirty = false;
    }
    // The buffer will hold another page next, so this page must not keep pointers into it.
    page->m_slots = nullptr;
    page->m_flags = nullptr;
    m_currentPage = nullptr;
    return true;
}

bool CDiskTableFile::NewPage() {
    // The new page is built in the shared buffer, so pending changes of the current page have to
    // be written out first.
    if (!FlushCurrentPage(false)) return false;
    const std::uint64_t offset = m_file.GetSize();
    if (offset == INVALID_FILE_SIZE || offset + PageSize() > kMaxFileSize)
        return Fail("the file has no room for another page");
    AllocateBuffers();
    std::fill(m_page.begin(), m_page.end(), 0);
    const std::int32_t index = m_pageCount;
    auto page = std::make_unique<CDiskPage>(*this, index);
    // The page is on disk at once, so the file grows by whole pages.
    if (!WritePage(*page, static_cast<std::int32_t>(offset))) return false;
    // Counted and registered only after the write, so a failure leaves no entry for a page that is
    // not on disk.
    ++m_pageCount;
    SDiskPageEntry& entry = m_pages[index];
    entry.page = std::move(page);
    entry.offset = static_cast<std::int32_t>(offset);
    Attach(*entry.page);
    return true;
}

CDiskPage* CDiskTableFile::GetPage(std::int32_t index) {
    if (m_currentPage && m_currentPage->m_index == index) return m_currentPage;
    const auto entry = m_pages.find(index);
    if (entry == m_pages.end()) return nullptr;
    // Changes of the current page are saved before the buffer is overwritten. If the read below
    // fails, no page is current.
    if (!FlushCurrentPage(false)) return nullptr;
    if (index >= m_aheadFirst && index - m_aheadFirst < m_aheadCount) {
        std::memcpy(m_page.data(), AheadPage(index), m_page.size());
        // Noted for pages served from the block too, so that the first page after it still counts
        // as in order. With 4 pages a read and a block of 1 to 4, asking for 5 next reads 5 to 8.
        m_lastPageRead = index;
    } else if (!ReadAhead(index, entry->second.offset)) {
        Fail("reading page " + std::to_string(index) + " failed");
        return nullptr;
    }
    Attach(*entry->second.page);
    return m_currentPage;
}

bool CDiskTableFile::ReadAhead(std::int32_t index, std::int32_t offset) {
    const std::uint64_t pageSize = m_page.size();
    // Is 0 when a page is larger than one read's worth; each page is then read alone, straight
    // into the page buffer.
    const std::uint64_t perRead = kOpenReadBytes / pageSize;
    // Only a reader going through the pages in order gets the pages that follow: one that jumps
    // about would read a block for each page.
    const bool inOrder = index == m_lastPageRead + 1;
    m_lastPageRead = index;
    if (m_file.Seek(offset, FILE_BEGIN) != 0) return false;
    if (!inOrder || perRead <= 1) return m_file.ReadExact(m_page.data(), static_cast<DWORD>(pageSize)) == 0;
    // The pages that follow it in the file, as far as they are pages of the file.
    std::int32_t count = 1;
    // One read covers one unbroken run of bytes, so the count stops at a missing index or at a
    // page whose offset is not directly behind the one before.
    for (auto next = m_pages.find(index + 1);
         static_cast<std::uint64_t>(count) < perRead && next != m_pages.end() &&
         next->first == index + count &&
         next->second.offset ==
             offset + static_cast<std::int64_t>(count) * static_cast<std::int64_t>(pageSize);
         ++next)
        ++count;
    // The block is about to be overwritten. If the read fails, the count of 0 keeps GetPage from
    // taking pages out of it.
    m_aheadCount = 0;
    m_ahead.resize(static_cast<std::size_t>(count) * pageSize);
    if (m_file.ReadExact(m_ahead.data(), static_cast<DWORD>(m_ahead.size())) != 0) return false;
    m_aheadFirst = index;
    m_aheadCount = count;
    std::memcpy(m_page.data(), m_ahead.data(), pageSize);
    return true;
}

unsigned char* CDiskTableFile::AheadPage(std::int32_t index) {
    return m_ahead.data() + static_cast<std::size_t>(index - m_aheadFirst) * m_page.size();
}

bool CDiskTableFile::InsertRecord(std::int64_t key, const CDiskRecord& record) {
    // The lengths must agree, because GetRecordLength() bytes are copied from the record into the
    // slot.
    if (!m_layout || !m_file.GetHandle() || record.GetLength() != GetRecordLength()) return false;
    if (m_keys.Contains(key)) return false;
    // Only the current page is searched for room; when it is full or there is none, a new page is
    // added.
    if (!m_currentPage || m_currentPage->m_occupied >= m_recordsPerPage) {
        if (!NewPage()) return false;
    }
    CDiskPage& page = *m_currentPage;
    // While nothing has been deleted, slots fill from the front and the occupied count is the next
    // free one. After slot 1 of 0 to 2 is deleted the count is 2, slot 2 is taken, and the search
    // from 0 finds slot 1.
    std::int32_t slot = page.m_occupied;
    if (page.m_flags[slot] != 0) {
        slot = 0;
        while (slot < m_recordsPerPage && page.m_flags[slot] != 0) ++slot;
        if (slot == m_recordsPerPage) return false;
    }
    page.m_flags[slot] = 1;
    ++page.m_occupied;
    std::memcpy(page.m_slots + static_cast<std::size_t>(slot) * GetRecordLength(), record.GetData(),
                GetRecordLength());
    // The record is only in the buffer now; it reaches the file with the next flush of this page.
    page.m_dirty = true;
    m_keys.Insert(key, 0, SDiskRecordLocation{page.m_index, slot});
    return true;
}

bool CDiskTableFile::ReadRecord(std::int64_t key, CDiskRecord& record) {
    if (record.GetLength() != GetRecordLength()) return false;
    // Reads mostly follow the file's order, and find their keys without a probe of the hash.
    const SDiskRecordLocation* location = m_keys.Find(key, m_readHint);
    if (!location) return false;
    // GetPage leaves m_keys alone, so the location found above stays valid across the call.
    CDiskPage* page = GetPage(location->page);
    if (!page || page->m_flags[location->slot] == 0) return false;
    std::memcpy(record.GetData(),
                page->m_slots + static_cast<std::size_t>(location->slot) * GetRecordLength(),
                GetRecordLength());
    return true;
}

bool CDiskTableFile::UpdateRecord(std::int64_t key, const CDiskRecord& record) {
    if (record.GetLength() != GetRecordLength()) return false;
    const SDiskRecordLocation* location = m_keys.Find(key);
    if (!location) return false;
    CDiskPage* page = GetPage(location->page);
    if (!page || page->m_flags[location->slot] == 0) return false;
    // Replaces the whole record, key field included, but the index keeps the old key. Field 0 must
    // therefore still hold `key`.
    std::memcpy(page->m_slots + static_cast<std::size_t>(location->slot) * GetRecordLength(),
                record.GetData(), GetRecordLength());
    page->m_dirty = true;
    return true;
}

bool CDiskTableFile::DeleteRecord(std::int64_t key) {
    const SDiskRecordLocation* location = m_keys.Find(key);
    if (!location) return false;
    CDiskPage* page = GetPage(location->page);
    if (!page || page->m_flags[location->slot] == 0) return false;
    // Only the flag is cleared and the count lowered. The slot becomes free for an insert while
    // its page is current, and the file does not shrink.
    page->m_flags[location->slot] = 0;
    --page->m_occupied;
    page->m_dirty = true;
    // Comes last, since `location` was found in this index and is used until here.
    m_keys.Erase(key);
    return true;
}

std::unique_ptr<CDiskRecord> CDiskTableFile::FetchRecord(std::int64_t key) {
    // Tested before the record is made, because its constructor takes its length from the file's
    // layout.
    if (!m_layout) return nullptr;
    auto record = std::make_unique<CDiskRecord>(*this);
    if (!ReadRecord(key, *record)) return nullptr;
    return record;
}

std::vector<std::int64_t> CDiskTableFile::GetKeys() const {
    std::vector<std::int64_t> keys;
    keys.reserve(m_keys.Size());
    m_keys.ForEach([&](std::int64_t key, std::uint32_t, const SDiskRecordLocation&) { keys.push_back(key); });
    return keys;
}

bool CDiskTableFile::Close() {
    if (m_closed) return true;
    m_closed = true;
    bool result = true;
    // The flush needs the page table and the open file, so it precedes all the clearing. Its
    // failure is returned, but everything is released all the same; the destructor drops that
    // result, so a caller who must know calls Close itself.
    if (m_file.GetHandle()) result = FlushCurrentPage(false);
    m_currentPage = nullptr;
    m_pages.clear();
    m_keys.Clear();
    m_layout.reset();
    m_page.clear();
    m_ahead.clear();
    m_aheadCount = 0;
    // Stands for no page read yet. With -1, page 0 would count as the next in order and start a
    // block read at once.
    m_lastPageRead = -2;
    m_pageCount = 0;
    m_file.Close();
    return result;
}

}  // namespace QvDb2
