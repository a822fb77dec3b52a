#include "platform/kernel/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <fstream>
#include <sstream>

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
    std::snprintf(text, sizeof text, "0000000000000000%08X%08X:%04X", static_cast<unsigned>(htonl(0xFFFF)),
                  static_cast<unsigned>(address.sin_addr.s_addr),
                  static_cast<unsigned>(ntohs(address.sin_port)));
    return text;
}

// The owner of the socket whose ends are these, in a table of the kernel's text form.
bool FindSocketOwner(const std::string& table, const std::string& localOfPeer,
                     const std::string& remoteOfPeer, uid_t& uid) {
    std::ifstream file(table);
    std::string line;
    std::getline(file, line);  // the heading
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        unsigned long owner = 0;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner))
            continue;
        if (local == localOfPeer && remote == remoteOfPeer) {
            uid = static_cast<uid_t>(owner);
            return true;
        }
    }
    return false;
}

}  // namespace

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

}  // namespace platform
