#include "QvDdi/DdiSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace qvddi {
namespace {

// What Close drops of the peer's unread input at most: a peer that never stops sending must not hold
// the close.
constexpr int kCloseDrainBytes = 64 * 1024;

int Poll(int handle, short events, int milliseconds) {
    pollfd one{handle, events, 0};
    for (;;) {
        const int result = ::poll(&one, 1, milliseconds < 0 ? 0 : milliseconds);
        if (result >= 0 || errno != EINTR) return result;
    }
}

}  // namespace

int CDdiSocket::Fail() {
    m_error = errno;
    return -1;
}

int CDdiSocket::Create() {
    if (m_handle != -1) return 0;
    m_handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    return m_handle == -1 ? Fail() : 0;
}

int CDdiSocket::Bind(const std::string& host, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        m_error = EINVAL;
        return -1;
    }
    return ::bind(m_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ? 0 : Fail();
}

int CDdiSocket::Listen(int backlog) { return ::listen(m_handle, backlog) == 0 ? 0 : Fail(); }

int CDdiSocket::WaitReadable(int milliseconds) {
    if (m_handle == -1) return -1;
    const int result = Poll(m_handle, POLLIN, milliseconds);
    return result < 0 ? Fail() : result > 0 ? 1 : 0;
}

std::unique_ptr<CDdiSocket> CDdiSocket::Accept() {
    const int handle = ::accept4(m_handle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle == -1) {
        Fail();
        return nullptr;
    }
    auto accepted = std::make_unique<CDdiSocket>();
    accepted->m_handle = handle;
    return accepted;
}

int CDdiSocket::Receive(void* buffer, int length, int milliseconds) {
    if (m_handle == -1) return -1;
    const int ready = Poll(m_handle, POLLIN, milliseconds);
    if (ready < 0) return Fail();
    if (ready == 0) return 0;
    for (;;) {
        const ssize_t got = ::recv(m_handle, buffer, static_cast<std::size_t>(length), 0);
        if (got > 0) return static_cast<int>(got);
        if (got == 0) return -1;  // the peer closed
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        return Fail();
    }
}

int CDdiSocket::Send(const void* buffer, int length, int milliseconds) {
    if (m_handle == -1) return -1;
    const char* bytes = static_cast<const char*>(buffer);
    int sent = 0;
    while (sent < length) {
        const ssize_t wrote =
            ::send(m_handle, bytes + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<int>(wrote);
            continue;
        }
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Fail();
        const int ready = Poll(m_handle, POLLOUT, milliseconds);
        if (ready < 0) return Fail();
        if (ready == 0) break;
    }
    return sent;
}

void CDdiSocket::SetKeepAlive() {
    const int on = 1;
    ::setsockopt(m_handle, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

void CDdiSocket::Close() {
    if (m_handle == -1) return;
    ::shutdown(m_handle, SHUT_WR);
    char drained[256];
    for (int total = 0; total < kCloseDrainBytes;) {
        const ssize_t got = ::recv(m_handle, drained, sizeof drained, MSG_DONTWAIT);
        if (got <= 0) break;
        total += static_cast<int>(got);
    }
    ::close(m_handle);
    m_handle = -1;
}

}  // namespace qvddi
