#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace QvComm2 {
class CMessage;
}

namespace QvController {

// The security log: one binary record for every protocol envelope the controller sends or unwraps,
// appended to "{folder}/{name}.{yyyymmdd}.slg", the date of the log's first record. The file has no
// header; all numbers are unsigned 32-bit big-endian:
//   0 record number, 4 provider kind (0 unless the record carries plain text), 8 sender party and
//   264 receiver party (256 bytes each, NUL-terminated, at most 255 characters), 520 local time
//   "yyyy.mm.dd hh:mm:ss" and a NUL, 540/544/548 the lengths A, B, C of the three parts that follow
//   at 552: the envelope as on the wire, the plain text of an encrypted one, its signature.
// The file holds what the traffic carried in the clear, so it is readable by its owner alone.
// Failures lose the record without a report; a file that does not open is tried again next time.
class CSecurityLog {
public:
    static constexpr std::size_t kHeaderSize = 552;
    static constexpr std::size_t kPartyLength = 255;

    CSecurityLog(const char* name, std::string folder);
    ~CSecurityLog();
    CSecurityLog(const CSecurityLog&) = delete;
    CSecurityLog& operator=(const CSecurityLog&) = delete;

    // The names of the two ends and the provider kind of the open security context.
    void SetParties(const std::string& local, const std::string& remote, LONG kind);

    // A received envelope: `plain` the decrypted text (without its FS bytes) when it was encrypted.
    void WriteIncoming(const QvComm2::CMessage& message, const char* plain, std::size_t plainLength,
                       const std::vector<BYTE>* signature);
    // A sent envelope; the plain text and the signature come together or not at all.
    void WriteOutgoing(const std::string& envelope, const std::string* plain,
                       const std::vector<BYTE>* signature);
    // Opens the day's file; the writes call it when no file is open.
    bool Open();

    const std::string& GetPath() const { return m_path; }
    DWORD GetRecordCount() const { return m_counter; }

    // The local-time source; tests replace it to cross midnight.
    using Clock = void (*)(SYSTEMTIME*);
    static Clock SetClock(Clock clock);

private:
    void Write(std::vector<BYTE>& buffer, const char* sender, const char* receiver, bool withKind,
               const void* part1, std::size_t a, const void* part2, std::size_t b, const void* part3,
               std::size_t c);

    HANDLE m_file = INVALID_HANDLE_VALUE;
    DWORD m_counter = 0;
    DWORD m_kind = 0;  // network byte order
    std::string m_local = "local";
    std::string m_remote = "remote";
    std::vector<BYTE> m_incoming;
    std::vector<BYTE> m_outgoing;
    std::string m_name;
    std::string m_folder;
    std::string m_path;
};

}  // namespace QvController
