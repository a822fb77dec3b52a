#pragma once
// The record store of a disk-stored table: one Berkeley DB record-number database,
// {directory}/{table}.{n}.dat, in the environment of its folder. Records are appended and get their
// record number from the database; every change is a transaction of its own. The storage library's
// failures arrive as DbException.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "terminal/tables/storage/BerkeleyEnvironment.h"
#include "terminal/tables/storage/TableStore.h"

class Db;

namespace QvDb2 {

// The database file of a table in `directory`: of the files {name}.{n}.dat there the one with the
// highest n (the part after the last '.' before ".dat", read as StrToIntA reads it, so that a name with
// dots finds its files again; the first name found keeps a repeated n), else a new name with the
// current time in seconds as n. `older` receives the other files of the table.
std::string ChooseTableFile(const std::string& directory, const std::string& name,
                            std::vector<std::string>* older);

// The leading decimal integer of a text with an optional sign, 0 without digits (StrToIntA).
int StrToIntA(const char* text);

class CBerkeleyTableStore : public ITableStore {
public:
    // Opens or creates the database at `path` in the environment of its folder; throws DbException or
    // Win32::CException when that fails.
    CBerkeleyTableStore(std::string path, std::vector<std::string> olderFiles);
    ~CBerkeleyTableStore() override;

    bool Append(const std::vector<unsigned char>& record, std::uint32_t& recordNumber) override;
    bool Get(std::uint32_t recordNumber, std::vector<unsigned char>& record) override;
    bool Put(std::uint32_t recordNumber, const std::vector<unsigned char>& record) override;
    bool Erase(std::uint32_t recordNumber) override;
    std::unique_ptr<ITableCursor> OpenCursor() override;
    std::unique_ptr<ITableCursor> OpenBulkCursor() override;
    bool Reset() override;
    void Close(bool deleteFile) override;
    void DropOlderFiles() override;
    const std::string& GetPath() const { return m_path; }

private:
    void OpenDatabase();
    void RemoveFile();

    std::string m_path;
    // The file's name in its folder: the environment's log names files so, so the folder may move.
    std::string m_fileName;
    std::vector<std::string> m_olderFiles;
    std::shared_ptr<CBerkeleyEnvironment> m_environment;
    std::unique_ptr<Db> m_db;
};

}  // namespace QvDb2
