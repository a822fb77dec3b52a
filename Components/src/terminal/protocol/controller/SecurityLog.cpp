/*
 * Builds binary log records in memory and appends them to a dated file. WriteIncoming and
 * WriteOutgoing put the parties and parts in order, and both pass through Write, which opens the
 * file when needed, fills the header, copies the parts and writes the record in one call. Names
 * and kind from SetParties go into the records written after it. The clock is shared by all logs
 * of the process, while the record counter belongs to one object and starts at 0.
 */
#include "terminal/protocol/controller/SecurityLog.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/kernel/File.h"
#include "platform/kernel/Time.h"
#include "terminal/protocol/comm/Message.h"

namespace QvController {
namespace {

std::atomic<CSecurityLog::Clock> g_clock{&::GetLocalTime};

void PutBigEndian(BYTE* at, DWORD value) {
    at[0] = static_cast<BYTE>(value >> 24);
    at[1] = static_cast<BYTE>(value >> 16);
    at[2] = static_cast<BYTE>(value >> 8);
    at[3] = static_cast<BYTE>(value);
}

// Copies no terminator: the field has 256 zeroed bytes and at most 255 are filled. A 300-byte name
// keeps its first 255.
void PutParty(BYTE* at, const char* party) {
    std::size_t length = std::strlen(party);
    if (length > CSecurityLog::kPartyLength) length = CSecurityLog::kPartyLength;
    std::memcpy(at, party, length);
}

}  // namespace

// Returns the previous clock so that a caller can put it back; null selects GetLocalTime again.
CSecurityLog::Clock CSecurityLog::SetClock(Clock clock) {
    return g_clock.exchange(clock ? clock : &::GetLocalTime);
}

CSecurityLog::CSecurityLog(const char* name, std::string folder)
    : m_name(name ? name : ""), m_folder(std::move(folder)) {}

CSecurityLog::~CSecurityLog() {
    if (m_file != INVALID_HANDLE_VALUE) ::CloseHandle(m_file);
}

void CSecurityLog::SetParties(const std::string& local, const std::string& remote, LONG kind) {
    m_local = local;
    m_remote = remote;
    BYTE bytes[4];
    PutBigEndian(bytes, static_cast<DWORD>(kind));
    // Keeps the kind as bytes already in file order, so Write can copy them unchanged on any host:
    // kind 1 is 00 00 00 01.
    std::memcpy(&m_kind, bytes, sizeof m_kind);
}

bool CSecurityLog::Open() {
    if (m_file != INVALID_HANDLE_VALUE) return true;
    platform::CreateDirectories(m_folder, 0700);
    SYSTEMTIME today{};
    g_clock.load()(&today);
    char file[64];
    // 5 March 2024 gives ".20240305.slg". The date is read only here, so a file once open stays in
    // use past midnight.
    std::snprintf(file, sizeof file, ".%4.4d%2.2d%2.2d.slg", today.wYear, today.wMonth, today.wDay);
    std::string path = m_folder;
    if (!path.empty() && path.back() != platform::kPathSeparator) path += platform::kPathSeparator;
    path += m_name + file;
    // OPEN_ALWAYS keeps the content of an existing file, which is why Write moves to the end
    // before writing.
    HANDLE handle = ::CreateFile(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::fchmod(platform::DescriptorOf(handle), S_IRUSR | S_IWUSR);
    // Set only after success; until then the handle stays invalid and the next write calls Open in
    // full again.
    m_file = handle;
    m_path = path;
    return true;
}

void CSecurityLog::Write(std::vector<BYTE>& buffer, const char* sender, const char* receiver, bool withKind,
                         const void* part1, std::size_t a, const void* part2, std::size_t b,
                         const void* part3, std::size_t c) {
    if (!Open()) return;
    // Zeroing the whole record supplies the name padding, the kind when withKind is false and the
    // NUL at byte 539. The buffer keeps its capacity between records.
    buffer.assign(kHeaderSize + a + b + c, 0);
    BYTE* header = buffer.data();
    PutBigEndian(header, m_counter);
    if (withKind) std::memcpy(header + 4, &m_kind, 4);
    PutParty(header + 8, sender);
    PutParty(header + 264, receiver);
    SYSTEMTIME now{};
    g_clock.load()(&now);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%4.4d.%2.2d.%2.2d %2.2d:%2.2d:%2.2d", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    std::memcpy(header + 520, stamp, 19);
    PutBigEndian(header + 540, static_cast<DWORD>(a));
    PutBigEndian(header + 544, static_cast<DWORD>(b));
    PutBigEndian(header + 548, static_cast<DWORD>(c));
    // An empty part may come with a null pointer, which memcpy must not get even for zero bytes.
    if (a) std::memcpy(header + kHeaderSize, part1, a);
    if (b) std::memcpy(header + kHeaderSize + a, part2, b);
    if (c) std::memcpy(header + kHeaderSize + a + b, part3, c);
    ++m_counter;
    ::SetFilePointer(m_file, 0, nullptr, FILE_END);
    DWORD written = 0;
    ::WriteFile(m_file, buffer.data(), static_cast<DWORD>(buffer.size()), &written, nullptr);
}

void CSecurityLog::WriteIncoming(const QvComm2::CMessage& message, const char* plain, std::size_t plainLength,
                                 const std::vector<BYTE>* signature) {
    const std::string wire = message.GetFrame();
    // A null text counts as empty, so length B is 0 and the kind stays 0.
    if (!plain) plainLength = 0;
    const std::size_t c = signature ? signature->size() : 0;
    Write(m_incoming, m_remote.c_str(), m_local.c_str(), plainLength > 0, wire.data(), wire.size(), plain,
          plainLength, c ? signature->data() : nullptr, c);
}

void CSecurityLog::WriteOutgoing(const std::string& envelope, const std::string* plain,
                                 const std::vector<BYTE>* signature) {
    const std::size_t b = plain ? plain->size() : 0;
    const std::size_t c = signature ? signature->size() : 0;
    // The kind depends on both pointers being given, not on length: an empty plain text with a
    // signature still carries it.
    Write(m_outgoing, m_local.c_str(), m_remote.c_str(), plain && signature, envelope.data(), envelope.size(),
          b ? plain->data() : nullptr, b, c ? signature->data() : nullptr, c);
}

}  // namespace QvController
