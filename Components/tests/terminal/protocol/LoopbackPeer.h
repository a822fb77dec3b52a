/*
 * Gives a test a live TCP connection on the loopback whose far end is played by a function. The
 * listening socket opens on the caller's thread, so the port is known and clients can already
 * queue when the constructor returns. The worker thread then accepts one connection, hands its
 * descriptor to the script and closes it afterwards. The byte helpers take a plain descriptor, so
 * a script can call them directly.
 */
#pragma once
// A listening socket on 127.0.0.1 whose accepted connection a test scripts from its own thread.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>

namespace protocol_test {

// The zeroed address leaves the port at 0, so the kernel picks a free one and getsockname reads it
// back. On failure the result is -1 and `port` is not written.
inline int ListenLoopback(int* port, int family = AF_INET) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_storage address{};
    socklen_t length;
    if (family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        length = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *a;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return -1;
    }
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return fd;
}

// A port nothing listens on (bound once, then freed).
inline int FreePort() {
    int port = 0;
    const int fd = ListenLoopback(&port);
    ::close(fd);
    return port;
}

// Reads exactly `n` bytes within about two seconds; fewer when the peer stops sending.
inline std::string ReadBytes(int fd, std::size_t n) {
    std::string out;
    char c[4096];
    for (int i = 0; i < 40 && out.size() < n; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        // Asks for no more than is still missing, so bytes past `n` stay in the socket for the
        // next call.
        const ssize_t got = ::recv(fd, c, n - out.size() < sizeof c ? n - out.size() : sizeof c, 0);
        if (got <= 0) break;
        out.append(c, static_cast<std::size_t>(got));
    }
    return out;
}

inline void WriteBytes(int fd, const std::string& bytes) {
    if (!bytes.empty()) (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Accepts one connection and runs the script on it, then closes it.
class CLoopbackPeer {
public:
    explicit CLoopbackPeer(std::function<void(int)> script, int family = AF_INET) {
        m_listen = ListenLoopback(&m_port, family);
        m_thread = std::thread([this, script] {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0) return;
            script(fd);
            ::close(fd);
        });
    }
    ~CLoopbackPeer() {
        // Joins before closing because the worker polls and accepts on m_listen. With no client
        // this waits out the five-second poll.
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
    }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }
    int Port() const { return m_port; }
    bool Listening() const { return m_listen >= 0; }

private:
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

}  // namespace protocol_test
