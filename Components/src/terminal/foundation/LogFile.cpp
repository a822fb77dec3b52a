/*
 * Keeps a text log that is split by day and by size. The constructor opens or creates the file and
 * archives it at once if it was last written on another day; after that each Write checks the day
 * and the size before it appends. StartNewFile does the move to a numbered archive, and
 * WriteHeader puts the header into each file begun anew. All times come from one replaceable
 * clock, and m_lock guards the handle and the header fields once the object is shared.
 */
#include "terminal/foundation/LogFile.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/System.h"

namespace Win32 {
namespace {

// Shared by all logs and atomic, so it can be replaced while other threads write.
std::atomic<CLogFile::Clock> g_clock{&::GetLocalTime};

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wDay == b.wDay && a.wMonth == b.wMonth && a.wYear == b.wYear;
}

std::string DateStamp(const SYSTEMTIME& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d", t.wYear, t.wMonth, t.wDay);
    return text;
}

bool Exists(const std::string& path) { return ::GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Returns the clock used until now, so a caller can put it back; null restores the system's local
// time.
CLogFile::Clock CLogFile::SetClock(Clock clock) { return g_clock.exchange(clock ? clock : &::GetLocalTime); }

void CLogFile::Now(SYSTEMTIME* time) { g_clock.load()(time); }

// Runs for the first file and for each one opened by a rotation, so the owner-only mode is set on
// all of them. An archive keeps the mode it had before its move.
HANDLE CLogFile::Open(DWORD disposition) const {
    HANDLE file = ::CreateFile(m_path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                               disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Before the first byte goes in; the last error of the open stays as it was.
    if (m_ownerOnly && file != INVALID_HANDLE_VALUE)
        ::fchmod(platform::DescriptorOf(file), S_IRUSR | S_IWUSR);
    return file;
}

CLogFile::CLogFile(const char* name, bool flush, const char* folder, int sizeLimit, const SLogHeader* header,
                   bool ownerOnly)
    : m_flush(flush), m_sizeLimit(sizeLimit), m_ownerOnly(ownerOnly) {
    if (!name) return;
    if (header) m_header = std::make_unique<SLogHeader>(*header);
    m_version = GetFileVersionString(nullptr);
    m_name = name;

    std::string dir = folder ? std::string(folder) : GetModuleDirectory(nullptr);
    if (!dir.empty() && dir.back() != platform::kPathSeparator) dir += platform::kPathSeparator;
    m_path = dir + m_name + ".log";

    m_file = Open(OPEN_ALWAYS);
    if (m_file == INVALID_HANDLE_VALUE) return;
    // OPEN_ALWAYS reports an existing file through the last error, so this has to be read before
    // another call can change it. Only a file created here gets a header; an existing one is
    // continued without a new one.
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    Now(&m_opened);
    if (created) WriteHeader();

    ::SetFilePointer(m_file, 0, nullptr, FILE_END);
    // Measured after the header, which counts as content: a new log with a header is not empty,
    // one without is.
    m_empty = ::GetFileSize(m_file, nullptr) == 0;

    FILETIME written, local;
    SYSTEMTIME writtenDay;
    if (::GetFileTime(m_file, nullptr, nullptr, &written) && ::FileTimeToLocalFileTime(&written, &local) &&
        ::FileTimeToSystemTime(&local, &writtenDay) && !SameDay(writtenDay, m_opened)) {
        // The archive is dated by the day of the last write, so yesterday's entries do not end up
        // under today's date.
        StartNewFile(writtenDay);
    }
}

// A log that stayed at zero bytes leaves no file behind.
CLogFile::~CLogFile() {
    CLock lock(m_lock);
    if (m_file == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
    if (m_empty) ::DeleteFile(m_path.c_str());
}

// The folder with its separator: "logs/app.log" gives "logs/". For a bare file name rfind returns
// npos, npos + 1 wraps to 0, and the result is empty.
std::string CLogFile::Folder() const { return m_path.substr(0, m_path.rfind(platform::kPathSeparator) + 1); }

// Finds the highest number in use for that day, 0 when there is no archive, so the caller's + 1
// starts at 1. From "app.yyyymmdd.12.log" the extension is cut first, then what follows the last
// dot, "12", is read as a number; compared as text, 9 would come after 12.
int CLogFile::NextArchiveNumber(const std::string& folder, const std::string& name, const SYSTEMTIME& date) {
    const std::string pattern = folder + name + "." + DateStamp(date) + ".*.log";
    WIN32_FIND_DATA data;
    HANDLE find = ::FindFirstFile(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int highest = 0;
    do {
        std::string file = data.cFileName;
        if (file.size() >= 40) continue;
        file = file.substr(0, file.rfind('.'));
        const auto dot = file.rfind('.');
        const std::string number = dot == std::string::npos ? file : file.substr(dot + 1);
        const int n = static_cast<int>(std::strtoul(number.c_str(), nullptr, 10));
        if (n > highest) highest = n;
    } while (::FindNextFile(find, &data));
    ::FindClose(find);
    return highest;
}

// Moves the current file to the archive of `archiveDate` and starts a new one with a header. When the
// move is impossible the entries stay where they are and the log goes on appending to the same file.
bool CLogFile::StartNewFile(const SYSTEMTIME& archiveDate) {
    const std::string folder = Folder();
    const int number = NextArchiveNumber(folder, m_name, archiveDate) + 1;
    ::CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;

    const std::string archive = folder + m_name + "." + DateStamp(archiveDate) + "." + std::to_string(number) + ".log";
    if (Exists(archive)) ::DeleteFile(archive.c_str());
    const bool moved = !Exists(archive) && ::MoveFile(m_path.c_str(), archive.c_str());

    // After a move the path is free and a new file is made. Without one the old entries are still
    // there, and CREATE_ALWAYS would wipe them.
    m_file = Open(moved ? CREATE_ALWAYS : OPEN_ALWAYS);
    if (m_file == INVALID_HANDLE_VALUE) return false;
    // Renewed even if the move failed, so a change of day is not tried again at each further
    // write.
    Now(&m_opened);
    if (moved) {
        m_empty = true;
        WriteHeader();
        m_empty = ::GetFileSize(m_file, nullptr) == 0;
    } else {
        ::SetFilePointer(m_file, 0, nullptr, FILE_END);
    }
    return true;
}

// Write calls this, directly or through StartNewFile, while it holds m_lock, so the lock must let
// the same thread enter twice.
void CLogFile::WriteHeader() {
    CLock lock(m_lock);
    if (m_file == INVALID_HANDLE_VALUE || !m_header) return;
    SYSTEMTIME now;
    Now(&now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%04d %02d:%02d:%02d", now.wDay, now.wMonth, now.wYear, now.wHour,
                  now.wMinute, now.wSecond);
    std::string text = "\n\n";
    text += stamp;
    text += "\r\nVersion - " + m_version;
    if (!m_header->connector.empty()) text += "\r\nConnector - " + m_header->connector;
    if (!m_header->login.empty()) text += "\r\nLogin - " + m_header->login;
    if (!m_header->clientCode.empty()) text += "\r\nClientCode - " + m_header->clientCode;
    DWORD written;
    ::WriteFile(m_file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CLogFile::Write(const char* prefix, const char* message, DWORD length) {
    if (!prefix && !message) return;
    CLock lock(m_lock);
    if (m_file == INVALID_HANDLE_VALUE) return;

    SYSTEMTIME now;
    // Taken under the lock, so the times of the entries follow their order in the file.
    Now(&now);
    const DWORD size = ::GetFileSize(m_file, nullptr);
    // The size is checked before the entry goes in, so a file can pass the limit by one entry:
    // with a limit of 1000, a file of 990 bytes still takes 300 more, and the next write rotates
    // it. INVALID_FILE_SIZE is the largest DWORD and would otherwise count as over the limit.
    if (!SameDay(now, m_opened) || (m_sizeLimit > 0 && size != INVALID_FILE_SIZE &&
                                    size >= static_cast<DWORD>(m_sizeLimit))) {
        // An empty file is made anew in place, so no empty archive appears.
        if (m_empty) {
            ::CloseHandle(m_file);
            ::DeleteFile(m_path.c_str());
            m_file = Open(CREATE_ALWAYS);
            if (m_file != INVALID_HANDLE_VALUE) {
                WriteHeader();
                Now(&m_opened);
            }
        } else {
            StartNewFile(m_opened);
        }
        if (m_file == INVALID_HANDLE_VALUE) return;
    }

    if (prefix)
        while (*prefix == ' ' || *prefix == '\t' || *prefix == '\r' || *prefix == '\n') ++prefix;
    char head[64];
    std::snprintf(head, sizeof head, "\r\n\r\n%02d.%02d.%04d %02d:%02d:%02d ", now.wDay, now.wMonth, now.wYear,
                  now.wHour, now.wMinute, now.wSecond);
    std::string entry = head;
    if (prefix) entry += prefix;
    entry += ' ';
    // With a length given the message may hold zero bytes and needs no terminator.
    if (message) entry.append(message, length ? length : std::char_traits<char>::length(message));

    // From here on the destructor keeps the file and a rotation archives it.
    m_empty = false;
    DWORD written;
    ::WriteFile(m_file, entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
    if (m_flush) ::FlushFileBuffers(m_file);
}

// Does nothing on a log made without a header. Null clears the login, and its line is then left
// out.
void CLogFile::SetLogin(const char* login) {
    CLock lock(m_lock);
    if (m_header) m_header->login = login ? login : "";
}

void CLogFile::SetClientCode(const char* clientCode) {
    CLock lock(m_lock);
    if (m_header) m_header->clientCode = clientCode ? clientCode : "";
}

}  // namespace Win32
