#pragma once

#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"

namespace Win32 {

// What a log's header shows besides the time and the program version; empty fields are left out.
struct SLogHeader {
    std::string login;
    std::string connector;
    std::string clientCode;
};

// The text log of one component: {folder}/{name}.log, moved to {name}.{yyyymmdd}.{n}.log at the first
// write of a new day and at the size limit. Any thread may write; entries never interleave.
class CLogFile {
public:
    // `name` none: the log stays closed and ignores every write. `folder` none: the program's folder.
    // `sizeLimit` 0: no limit. `header` none: no header at all. `ownerOnly`: every file of the log,
    // the archives too, is readable and writable by its owner alone.
    CLogFile(const char* name, bool flush, const char* folder, int sizeLimit, const SLogHeader* header,
             bool ownerOnly = false);
    virtual ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // One entry: "\r\n\r\n" date, time, the prefix (leading white space removed) and a space, then the
    // message bytes; `length` 0 means up to the message's terminating zero.
    void Write(const char* prefix, const char* message, DWORD length = 0);

    // Take effect in the next header, after the next rotation.
    void SetLogin(const char* login);
    void SetClientCode(const char* clientCode);

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    const std::string& GetPath() const { return m_path; }

    // The local-time source of every log; tests replace it to cross days without waiting.
    using Clock = void (*)(SYSTEMTIME*);
    static Clock SetClock(Clock clock);

private:
    void WriteHeader();
    bool StartNewFile(const SYSTEMTIME& archiveDate);
    std::string Folder() const;
    static int NextArchiveNumber(const std::string& folder, const std::string& name, const SYSTEMTIME& date);
    static void Now(SYSTEMTIME* time);
    HANDLE Open(DWORD disposition) const;

    HANDLE m_file = INVALID_HANDLE_VALUE;
    CCriticalSection m_lock;
    bool m_empty = true;
    bool m_flush;
    std::string m_path;
    std::string m_name;
    SYSTEMTIME m_opened{};
    int m_sizeLimit;
    bool m_ownerOnly;
    std::unique_ptr<SLogHeader> m_header;
    std::string m_version;
};

}  // namespace Win32
