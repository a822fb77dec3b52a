/*
 * Finds which local user is at the other end of a loopback TCP connection, or listens on a
 * loopback port, by searching the kernel's socket tables for the matching row and taking its uid.
 * The two lookups differ only in the condition they pass to FindSocketOwner. A caller can then
 * check the uid against a configured set of users, which a mutex guards, or turn it into readable
 * text.
 */
#include "platform/kernel/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// An IPv4 end as /proc/net/tcp writes it: the address as the 32-bit word in memory, the port in host
// order, both in upper-case hexadecimal.
std::string TcpEnd(const sockaddr_in& address) {
    char text[32];
    std::snprintf(text, sizeof text, "%08X:%04X", static_cast<unsigned>(address.sin_addr.s_addr),
                  static_cast<unsigned>(ntohs(address.sin_port)));
    return text;
}

// The same end as /proc/net/tcp6 writes an IPv4-mapped address: four 32-bit words.
std::string Tcp6End(const sockaddr_in& address) {
    char text[64];
    // The mapped prefix also goes through htonl so that it prints as it lies in memory: on a
    // little-endian machine the same end becomes "0000000000000000FFFF00000100007F:1F90".
    std::snprintf(text, sizeof text, "0000000000000000%08X%08X:%04X", static_cast<unsigned>(htonl(0xFFFF)),
                  static_cast<unsigned>(address.sin_addr.s_addr),
                  static_cast<unsigned>(ntohs(address.sin_port)));
    return text;
}

// The owner of the first socket of a table of the kernel's text form that `wanted` picks by its local
// end, remote end and state.
bool FindSocketOwner(const std::string& table,
                     const std::function<bool(const std::string& local, const std::string& remote,
                                              const std::string& state)>& wanted,
                     uid_t& uid) {
    std::ifstream file(table);
    std::string line;
    std::getline(file, line);  // the heading
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned long owner = 0;
        // The uid is the eighth column, so the seven before it are read as plain text; a row that
        // does not parse is passed over. A table that cannot be opened yields no rows and ends in
        // false, with `uid` unchanged.
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner))
            continue;
        if (wanted(local, remote, state)) {
            uid = static_cast<uid_t>(owner);
            return true;
        }
    }
    return false;
}

bool FindSocketOwner(const std::string& table, const std::string& localOfPeer,
                     const std::string& remoteOfPeer, uid_t& uid) {
    return FindSocketOwner(
        table,
        [&](const std::string& local, const std::string& remote, const std::string&) {
            return local == localOfPeer && remote == remoteOfPeer;
        },
        uid);
}

std::mutex g_trustedLock;
std::set<uid_t> g_trusted;

}  // namespace

// Needs a connected IPv4 socket. The peer's own socket has its row in the same tables with the
// ends swapped, so our remote address is searched as its local one and our local address as its
// remote one.
bool FindLoopbackPeerUid(int fd, uid_t& uid) {
    sockaddr_storage peer{}, local{};
    socklen_t peerLength = sizeof peer, localLength = sizeof local;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        peer.ss_family != AF_INET || local.ss_family != AF_INET)
        return false;
    const auto& peerAddress = reinterpret_cast<const sockaddr_in&>(peer);
    const auto& localAddress = reinterpret_cast<const sockaddr_in&>(local);
    // A peer's socket of the IPv6 family that reached us through a mapped address is in tcp6.
    return FindSocketOwner("/proc/net/tcp", TcpEnd(peerAddress), TcpEnd(localAddress), uid) ||
           FindSocketOwner("/proc/net/tcp6", Tcp6End(peerAddress), Tcp6End(localAddress), uid);
}

bool FindLoopbackListenerUid(int port, uid_t& uid) {
    char suffix[8];
    // Four digits with leading zeros as in the tables: port 80 gives ":0050".
    std::snprintf(suffix, sizeof suffix, ":%04X", static_cast<unsigned>(port) & 0xFFFF);
    // The addresses whose listener takes a connection to 127.0.0.1, as the tables write them.
    static const std::set<std::string> kLoopbackOrAny = {
        "0100007F", "00000000", "00000000000000000000000000000000", "00000000000000000000000001000000",
        "0000000000000000FFFF00000100007F"};
    const auto listening = [&](const std::string& local, const std::string&, const std::string& state) {
        constexpr const char* kListen = "0A";
        const std::size_t colon = local.find(':');
        return state == kListen && colon != std::string::npos && local.compare(colon, std::string::npos, suffix) == 0 &&
               kLoopbackOrAny.count(local.substr(0, colon)) > 0;
    };
    return FindSocketOwner("/proc/net/tcp", listening, uid) || FindSocketOwner("/proc/net/tcp6", listening, uid);
}

// Takes user names and numeric uids separated by commas and replaces the previous set as a whole,
// so an empty text clears it.
void SetTrustedLoopbackUsers(const std::string& users) {
    std::set<uid_t> trusted;
    for (std::size_t start = 0; start <= users.size();) {
        // Without a further comma the item runs to the end of the text. For "www-data, 1000" the
        // items end at 8 and 14; start then becomes 15, past the length of 14, and the loop stops.
        const std::size_t comma = std::min(users.find(',', start), users.size());
        std::string name = users.substr(start, comma - start);
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        start = comma + 1;
        if (name.empty()) continue;
        unsigned long number = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
        // Only an item that is a number to its last character is taken as a uid; "1000x" is looked
        // up as a name instead.
        if (error == std::errc() && end == name.data() + name.size()) {
            trusted.insert(static_cast<uid_t>(number));
            continue;
        }
        passwd entry{};
        passwd* found = nullptr;
        std::vector<char> buffer(16384);
        // A name the system does not know adds nothing and raises no error.
        if (::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
            trusted.insert(found->pw_uid);
    }
    // The set is built before the lock is taken, so slow name lookups do not hold up
    // IsTrustedLoopbackUser, which sees either the old set or the new one.
    std::lock_guard<std::mutex> lock(g_trustedLock);
    g_trusted = std::move(trusted);
}

bool IsTrustedLoopbackUser(uid_t uid) {
    // The process's own effective user passes without being listed.
    if (uid == ::geteuid()) return true;
    std::lock_guard<std::mutex> lock(g_trustedLock);
    return g_trusted.count(uid) > 0;
}

std::string DescribeUser(uid_t uid) {
    passwd entry{};
    passwd* found = nullptr;
    // pw_name points into this buffer, so it must live until the text is built.
    std::vector<char> buffer(16384);
    const std::string number = "uid " + std::to_string(uid);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return std::string(found->pw_name) + " (" + number + ")";
    // Reached when the uid has no account entry or the lookup fails; the number alone still
    // identifies the user.
    return number;
}

}  // namespace platform
