/*
 * Keeps the records of a table in a Berkeley DB record-number database and reads them back by
 * number or in order. ChooseTableFile picks the file, the constructor joins the environment of its
 * folder and opens the database, and Append, Put and Erase then run through InTransaction, while
 * Get and the cursors read without a transaction. Everything hangs on m_db: it is null once the
 * store is closed, and the record calls then return false and the cursor calls null. Cursors work
 * on the same handle, so they must be gone before Close or Reset.
 */
#include "terminal/tables/storage/BerkeleyStore.h"

#include <db_cxx.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>

#include "platform/kernel/File.h"

namespace QvDb2 {

namespace {

// A cursor of the database, closed with the object.
class CCursorOwner : public ITableCursor {
public:
    explicit CCursorOwner(Db& db) {
        Dbc* cursor = nullptr;
        db.cursor(nullptr, &cursor, 0);
        m_cursor = cursor;
    }
    ~CCursorOwner() override {
        // An exception that left a destructor would end the program, so a failed close is dropped
        // here.
        try {
            if (m_cursor) m_cursor->close();
        } catch (...) {
        }
    }
    std::uint32_t GetCount() override {
        db_recno_t count = 0;
        m_cursor->count(&count, 0);
        return count;
    }

protected:
    Dbc* m_cursor = nullptr;
};

class CBerkeleyCursor : public CCursorOwner {
public:
    using CCursorOwner::CCursorOwner;
    ~CBerkeleyCursor() override {
        std::free(m_key.get_data());
        std::free(m_data.get_data());
    }
    bool Next(std::uint32_t& recordNumber, std::vector<unsigned char>& record) override {
        // With DB_DBT_REALLOC the library grows these two buffers as records need, and they are
        // reused from call to call. The destructor frees them; if Next never ran they are null,
        // which free accepts.
        m_key.set_flags(DB_DBT_REALLOC);
        m_data.set_flags(DB_DBT_REALLOC);
        // The end of the database is a non-zero result, not an exception.
        if (m_cursor->get(&m_key, &m_data, DB_NEXT) != 0) return false;
        if (m_key.get_size() != sizeof(db_recno_t)) return false;
        recordNumber = *static_cast<const db_recno_t*>(m_key.get_data());
        const auto* bytes = static_cast<const unsigned char*>(m_data.get_data());
        record.assign(bytes, bytes + m_data.get_size());
        return true;
    }

private:
    Dbt m_key;
    Dbt m_data;
};

// Reads the records many at a time into one buffer: a record-number cursor otherwise searches the
// tree from its root for every record.
class CBerkeleyBulkCursor : public CCursorOwner {
public:
    explicit CBerkeleyBulkCursor(Db& db) : CCursorOwner(db), m_buffer(kBufferBytes) {}
    bool Next(std::uint32_t& recordNumber, std::vector<unsigned char>& record) override {
        db_recno_t number = 0;
        Dbt item;
        // The first call has no batch and a used-up batch yields nothing, so both fetch and then
        // ask the new batch again. Once a fetch finds no more records, m_ended keeps later calls
        // from touching the cursor.
        while (!m_batch || !m_batch->next(number, item)) {
            if (m_ended || !Fetch()) {
                m_ended = true;
                return false;
            }
        }
        recordNumber = number;
        // The item points into m_buffer, which the next Fetch overwrites, so the bytes are copied
        // out now.
        const auto* bytes = static_cast<const unsigned char*>(item.get_data());
        record.assign(bytes, bytes + item.get_size());
        return true;
    }

private:
    // A multiple of 1 KiB, as the library asks.
    static constexpr std::size_t kBufferBytes = 256u << 10;

    bool Fetch() {
        // The old iterator walks m_buffer, which is about to be refilled and perhaps moved, so it
        // goes first.
        m_batch.reset();
        for (;;) {
            m_data = Dbt(m_buffer.data(), static_cast<u_int32_t>(m_buffer.size()));
            m_data.set_ulen(static_cast<u_int32_t>(m_buffer.size()));
            m_data.set_flags(DB_DBT_USERMEM);
            Dbt key;
            try {
                if (m_cursor->get(&key, &m_data, DB_MULTIPLE_KEY | DB_NEXT) != 0) return false;
                break;
            } catch (const DbMemoryException&) {
                // A record larger than the buffer, which grows to the size asked for; the cursor
                // stays where it was.
                if (m_data.get_size() <= m_buffer.size()) throw;
                // Rounded up to whole KiB: a request for 300000 bytes gives 293 * 1024 = 300032.
                m_buffer.resize((m_data.get_size() + 1023u) / 1024u * 1024u);
            }
        }
        m_batch.emplace(m_data);
        return true;
    }

    std::vector<unsigned char> m_buffer;
    Dbt m_data;
    std::optional<DbMultipleRecnoDataIterator> m_batch;
    bool m_ended = false;
};

// The item points at the caller's variable, which must outlive it. User memory lets an append
// write the new record number into that variable.
Dbt RecordNumberItem(db_recno_t& number) {
    Dbt key(&number, sizeof number);
    key.set_ulen(sizeof number);
    key.set_flags(DB_DBT_USERMEM);
    return key;
}

}  // namespace

int StrToIntA(const char* text) {
    if (!text) return 0;
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    // Unsigned, because signed overflow is undefined: "4294967295" yields -1, and "-12abc" yields
    // -12. Blanks are not skipped, so " 5" yields 0.
    std::uint32_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<std::uint32_t>(*text - '0');
    // Overflow wraps as in 32-bit arithmetic.
    return static_cast<int>(negative ? 0U - value : value);
}

std::string ChooseTableFile(const std::string& directory, const std::string& name,
                            std::vector<std::string>* older) {
    const std::string folder = directory.empty() ? "." : directory;
    constexpr std::string_view kExtension = ".dat";
    // Sorted by number and not by text, so that 10 comes after 9 and the last entry is the file to
    // use.
    std::map<std::int64_t, std::string> numbered;
    WIN32_FIND_DATA data;
    // "*" passes over names that start with '.', as the platform hides them.
    const std::string pattern =
        folder + platform::kPathSeparator + (name.rfind('.', 0) == 0 ? ".*" : "*") + std::string(kExtension);
    HANDLE find = FindFirstFile(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // {name}.{n}.dat: the number follows the last '.', so that a name may hold dots itself.
            const std::string_view file = data.cFileName;
            // The pattern also finds the files of other tables, so extension and name are compared
            // here. A continue still moves on through FindNextFile in the loop condition.
            if (file.size() < kExtension.size() || !file.ends_with(kExtension)) continue;
            const std::string_view stem = file.substr(0, file.size() - kExtension.size());
            // For the table "A.B", "A.B.1700.dat" has the stem "A.B.1700", which splits into the
            // name "A.B" and the number 1700. "A.dat" has no dot left in its stem and is passed
            // over.
            const std::size_t dot = stem.rfind('.');
            if (dot == std::string_view::npos || stem.substr(0, dot) != name) continue;
            const std::string number(stem.substr(dot + 1));
            numbered.try_emplace(static_cast<std::int64_t>(StrToIntA(number.c_str())), data.cFileName);
        } while (FindNextFile(find, &data));
        FindClose(find);
    }
    if (older) older->clear();
    if (numbered.empty()) {
        // Cut to 32 bits, the width in which StrToIntA reads the number back. The file itself is
        // not made here; opening the store creates it.
        const auto now = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::time(nullptr)));
        return folder + platform::kPathSeparator + name + "." + std::to_string(now) + ".dat";
    }
    // Every file but the last, lowest number first. The map is not empty here, so
    // std::next(begin()) is valid.
    if (older)
        for (auto it = numbered.begin(); std::next(it) != numbered.end(); ++it)
            older->push_back(folder + platform::kPathSeparator + it->second);
    return folder + platform::kPathSeparator + numbered.rbegin()->second;
}

CBerkeleyTableStore::CBerkeleyTableStore(std::string path, std::vector<std::string> olderFiles)
    : m_path(std::move(path)), m_olderFiles(std::move(olderFiles)) {
    const std::size_t slash = m_path.rfind(platform::kPathSeparator);
    const std::string folder = slash == std::string::npos ? "." : m_path.substr(0, slash);
    // Name and environment must both be set before OpenDatabase, which opens the name relative to
    // the environment. A path without a separator belongs to the folder ".".
    m_fileName = platform::OsPath(slash == std::string::npos ? m_path.c_str() : m_path.c_str() + slash + 1);
    m_environment = CBerkeleyEnvironment::Acquire(folder);
    OpenDatabase();
}

CBerkeleyTableStore::~CBerkeleyTableStore() {
    try {
        Close(false);
    } catch (...) {
    }
}

void CBerkeleyTableStore::OpenDatabase() {
    // Held locally until the open succeeds, so a failure leaves m_db null.
    auto db = std::make_unique<Db>(&m_environment->Get(), 0);
    try {
        // The trader's orders and deals are his alone.
        db->open(nullptr, m_fileName.c_str(), nullptr, DB_RECNO, DB_CREATE | DB_AUTO_COMMIT, 0600);
    } catch (...) {
        // A handle whose open failed must still be closed.
        try {
            db->close(0);
        } catch (...) {
        }
        throw;
    }
    m_db = std::move(db);
}

bool CBerkeleyTableStore::Append(const std::vector<unsigned char>& record, std::uint32_t& recordNumber) {
    if (!m_db) return false;
    db_recno_t number = 0;
    Dbt key = RecordNumberItem(number);
    Dbt data(const_cast<unsigned char*>(record.data()), static_cast<u_int32_t>(record.size()));
    if (!InTransaction(*m_environment,
                       [&](DbTxn* txn) { return m_db->put(txn, &key, &data, DB_APPEND) == 0; }))
        return false;
    // Set only after the transaction succeeded; on failure the caller's number stays as it was.
    recordNumber = number;
    return true;
}

bool CBerkeleyTableStore::Get(std::uint32_t recordNumber, std::vector<unsigned char>& record) {
    if (!m_db) return false;
    db_recno_t number = recordNumber;
    Dbt key = RecordNumberItem(number);
    // Read straight into `record`, whose storage the caller reuses; a record longer than it is read
    // again into storage of its size.
    constexpr std::size_t kFirstCapacity = 256;
    if (record.capacity() < kFirstCapacity) record.reserve(kFirstCapacity);
    // The whole capacity is offered as room, and the record is cut to its true length at the end.
    // A 1000-byte record meeting 256 bytes of room throws, reports 1000 as its size and is read
    // again.
    record.resize(record.capacity());
    Dbt data(record.data(), 0);
    data.set_ulen(static_cast<u_int32_t>(record.size()));
    data.set_flags(DB_DBT_USERMEM);
    int result = 0;
    try {
        result = m_db->get(nullptr, &key, &data, 0);
    } catch (const DbMemoryException&) {
        record.resize(data.get_size());
        // The resize may have moved the storage, so the item needs the new address as well as the
        // new length.
        data.set_data(record.data());
        data.set_ulen(static_cast<u_int32_t>(record.size()));
        result = m_db->get(nullptr, &key, &data, 0);
    }
    // A missing or deleted record is a non-zero result, and the caller gets an empty record with
    // it.
    if (result != 0) {
        record.clear();
        return false;
    }
    record.resize(data.get_size());
    return true;
}

bool CBerkeleyTableStore::Put(std::uint32_t recordNumber, const std::vector<unsigned char>& record) {
    if (!m_db) return false;
    db_recno_t number = recordNumber;
    Dbt key = RecordNumberItem(number);
    Dbt data(const_cast<unsigned char*>(record.data()), static_cast<u_int32_t>(record.size()));
    // Without flags the put replaces the record, or creates it if the number is not in use.
    return InTransaction(*m_environment, [&](DbTxn* txn) { return m_db->put(txn, &key, &data, 0) == 0; });
}

bool CBerkeleyTableStore::Erase(std::uint32_t recordNumber) {
    if (!m_db) return false;
    db_recno_t number = recordNumber;
    Dbt key = RecordNumberItem(number);
    // The other records keep their numbers, since the database is opened without renumbering.
    return InTransaction(*m_environment, [&](DbTxn* txn) { return m_db->del(txn, &key, 0) == 0; });
}

std::unique_ptr<ITableCursor> CBerkeleyTableStore::OpenCursor() {
    if (!m_db) return nullptr;
    return std::make_unique<CBerkeleyCursor>(*m_db);
}

std::unique_ptr<ITableCursor> CBerkeleyTableStore::OpenBulkCursor() {
    if (!m_db) return nullptr;
    return std::make_unique<CBerkeleyBulkCursor>(*m_db);
}

bool CBerkeleyTableStore::Reset() {
    // If closing fails, the exception leaves from here with the file removal already tried and
    // m_db null, so the store stays closed. Otherwise an empty database is made under the same
    // name.
    Close(true);
    OpenDatabase();
    return m_db != nullptr;
}

void CBerkeleyTableStore::Close(bool deleteFile) {
    // A store already closed returns here, so Close(true) after Close(false) leaves the file in
    // place.
    if (!m_db) return;
    std::unique_ptr<Db> db = std::move(m_db);
    // The handle is gone whatever close says; the file is deleted even after a failed close.
    try {
        db->close(0);
    } catch (...) {
        if (deleteFile) RemoveFile();
        throw;
    }
    if (deleteFile) RemoveFile();
}

void CBerkeleyTableStore::RemoveFile() {
    // Through the log, so that recovery does not look for the file's pages; a file the environment
    // does not take is deleted as it is.
    try {
        m_environment->Remove(m_fileName);
    } catch (...) {
        DeleteFile(m_path.c_str());
    }
}

void CBerkeleyTableStore::DropOlderFiles() {
    // Deletion failures are not reported, and the list is emptied either way, so a second call
    // does nothing.
    for (const std::string& file : m_olderFiles) DeleteFile(file.c_str());
    m_olderFiles.clear();
}

}  // namespace QvDb2
