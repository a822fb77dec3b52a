#include "terminal/protocol/comm/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Winsock.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/Exception.h"

namespace QvComm2 {
namespace {

// Waits are cut into slices so that the stop event is seen within a tenth of a second.
constexpr int kSlice = 100;
constexpr DWORD kTunnelWait = 200;
constexpr std::size_t kHttpBuffer = 1024;

bool IsIPv4(const char* host, in_addr* address) { return ::inet_pton(AF_INET, host, address) == 1; }
bool IsIPv6(const char* host, in6_addr* address) { return ::inet_pton(AF_INET6, host, address) == 1; }

void PutPort(std::string& out, int port) {
    out.push_back(static_cast<char>((port >> 8) & 0xFF));
    out.push_back(static_cast<char>(port & 0xFF));
}

std::string Base64(const std::string& text) {
    std::vector<BYTE> out;
    Win32::Base64Encode(text.data(), text.size(), out);
    return std::string(out.begin(), out.end());
}

}  // namespace

CSocket::CSocket() = default;

CSocket::~CSocket() { Close(); }

int CSocket::Fail(int error) {
    m_error = error;
    ::WSASetLastError(error);
    return -1;
}

int CSocket::FailFromErrno() { return Fail(platform::SetWinsockErrorFromErrno()); }

bool CSocket::StopRequested() const {
    return m_stopEvent && ::WaitForSingleObject(m_stopEvent, 0) == WAIT_OBJECT_0;
}

int CSocket::CreateFor(int family) {
    const int handle = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (handle == -1) return FailFromErrno();
    m_handle = handle;
    m_family = family;
    return 0;
}

int CSocket::Create() {
    if (IsOpen()) return 0;
    return CreateFor(AF_INET);
}

void CSocket::Attach(int handle) {
    Close();
    m_handle = handle;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    m_family =
        ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0 ? address.ss_family : 0;
    m_error = 0;
}

// A non-blocking connect watched in slices: bounded by the time-out, ended by the stop event.
int CSocket::ConnectAddress(const void* address, unsigned length) {
    const int flags = ::fcntl(m_handle, F_GETFL);
    ::fcntl(m_handle, F_SETFL, flags | O_NONBLOCK);
    int result = ::connect(m_handle, static_cast<const sockaddr*>(address), length);
    int error = result == 0 ? 0 : errno;
    if (result != 0 && error == EINPROGRESS) {
        const ULONGLONG start = ::GetTickCount64();
        error = ETIMEDOUT;
        while (::GetTickCount64() - start < m_timeout) {
            if (StopRequested()) {
                error = EINTR;
                break;
            }
            pollfd p{m_handle, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kSlice);
            if (ready < 0 && errno != EINTR) {
                error = errno;
                break;
            }
            if (ready > 0) {
                socklen_t size = sizeof error;
                if (::getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
                break;
            }
        }
    }
    ::fcntl(m_handle, F_SETFL, flags);
    if (error != 0) return Fail(platform::WinsockErrorFromErrno(error));
    m_error = 0;
    ::WSASetLastError(0);
    return 0;
}

int CSocket::Connect(const char* host, int port) {
    if (!IsOpen()) return Fail(WSAENOTSOCK);
    if (!host || !*host || port < 0 || port > 65535) return Fail(WSAEINVAL);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int gai = ::getaddrinfo(host, service.c_str(), &hints, &found);
    if (gai != 0) return Fail(platform::WinsockErrorFromResolver(gai));

    int result = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_family != m_family) {
            // The held socket has the other family: trade it for one that fits this address.
            ::close(m_handle);
            m_handle = -1;
            if (CreateFor(a->ai_family) != 0) break;
        }
        result = ConnectAddress(a->ai_addr, a->ai_addrlen);
        if (result == 0 || m_error == WSAEINTR) break;
        // A refused or failed attempt leaves the socket unusable for the next address.
        const int error = m_error;
        ::close(m_handle);
        m_handle = -1;
        if (CreateFor(a->ai_family) != 0) break;
        m_error = error;
        ::WSASetLastError(error);
    }
    ::freeaddrinfo(found);
    return result;
}

int CSocket::Send(const void* bytes, int length, DWORD wait) {
    if (!IsOpen()) return Fail(WSAENOTSOCK);
    const char* data = static_cast<const char*>(bytes);
    const ULONGLONG start = ::GetTickCount64();
    const int slice = wait < static_cast<DWORD>(kSlice) ? static_cast<int>(wait) : kSlice;
    int sent = 0;
    while (sent < length) {
        const ssize_t n = ::send(m_handle, data + sent, static_cast<std::size_t>(length - sent),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return FailFromErrno();
        // A peer that stops reading fills the buffers; the wait for room is bounded like a receive.
        if (StopRequested()) return Fail(WSAEINTR);
        if (::GetTickCount64() - start >= m_timeout) return Fail(WSAETIMEDOUT);
        pollfd p{m_handle, POLLOUT, 0};
        ::poll(&p, 1, slice > 0 ? slice : 1);
    }
    return length;
}

int CSocket::Receive(void* buffer, int capacity, DWORD wait) {
    m_error = NoError;
    if (!IsOpen()) {
        m_error = NoSocket;
        return -1;
    }
    // What has come already is taken without a wait: a busy feed always has some.
    ssize_t n = ::recv(m_handle, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        pollfd p{m_handle, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(wait));
        if (ready < 0) {
            platform::SetWinsockErrorFromErrno();
            m_error = WaitFailed;
            return -1;
        }
        if (ready == 0) return 0;
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) {
            m_error = NotReadable;
            return -1;
        }
        n = ::recv(m_handle, buffer, static_cast<std::size_t>(capacity), 0);
    }
    if (n > 0) return static_cast<int>(n);
    if (n == 0) {
        m_error = PeerClosed;
    } else {
        platform::SetWinsockErrorFromErrno();
        m_error = ReceiveFailed;
    }
    return -1;
}

int CSocket::ReceiveExact(void* buffer, int length, const volatile LONG* stop, DWORD wait) {
    if (!IsOpen()) return Fail(WSAENOTSOCK);
    char* data = static_cast<char*>(buffer);
    const ULONGLONG start = ::GetTickCount64();
    const DWORD slice = wait < static_cast<DWORD>(kSlice) ? wait : static_cast<DWORD>(kSlice);
    int received = 0;
    while (received < length) {
        if ((stop && *stop) || StopRequested()) return 0;
        if (::GetTickCount64() - start >= m_timeout) return Fail(WSAETIMEDOUT);
        const int n = Receive(data + received, length - received, slice);
        if (n < 0) return -1;
        received += n;
    }
    return length;
}

int CSocket::ShutdownAndClose() {
    if (!IsOpen()) return Fail(WSAENOTSOCK);
    ::shutdown(m_handle, SHUT_WR);
    char drain[256];
    std::size_t drained = 0;
    const ULONGLONG start = ::GetTickCount64();
    while (drained < kCloseDrainBytes && ::GetTickCount64() - start < kCloseDrainTime) {
        const ssize_t n = ::recv(m_handle, drain, sizeof drain, MSG_DONTWAIT);
        if (n <= 0) break;
        drained += static_cast<std::size_t>(n);
    }
    const int result = ::close(m_handle);
    m_handle = -1;
    m_family = 0;
    if (result != 0) return FailFromErrno();
    return 0;
}

void CSocket::Close() {
    if (IsOpen()) ShutdownAndClose();
}

int CSocket::BindLocal(int port) {
    if (!IsOpen()) return Fail(WSAENOTSOCK);
    char name[128] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return FailFromErrno();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found) return Fail(WSAHOST_NOT_FOUND);
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(m_handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return FailFromErrno();
    return 0;
}

// ---- proxy tunnels ----

bool CSocket::SendAll(const std::string& bytes) {
    return Send(bytes.data(), static_cast<int>(bytes.size()), kTunnelWait) == static_cast<int>(bytes.size());
}

bool CSocket::ReceiveAll(void* buffer, int length) {
    return ReceiveExact(buffer, length, nullptr, kTunnelWait) == length;
}

int CSocket::ConnectViaProxy(const char* host, int port, const CProxySettings& proxy) {
    if (proxy.type == CProxySettings::None || !host) return -1;
    if (Connect(proxy.host.c_str(), proxy.port) != 0) return -1;
    try {
        switch (proxy.type) {
            case CProxySettings::Socks4:
                return Socks4(host, port, proxy);
            case CProxySettings::Socks5:
                return Socks5(host, port, proxy);
            case CProxySettings::HttpConnect:
                return HttpConnect(host, port, proxy);
            default:
                return -1;
        }
    } catch (const Win32::CException&) {
        return -1;
    }
}

int CSocket::Socks4(const char* host, int port, const CProxySettings& proxy) {
    const std::string user = proxy.authenticate ? proxy.user : std::string();
    const std::size_t hostLength = std::strlen(host);
    if (user.size() > 255 || hostLength > 255 || user.find('\0') != std::string::npos) return -1;

    std::string request{'\x04', '\x01'};
    PutPort(request, port);
    in_addr address{};
    const bool dotted = IsIPv4(host, &address);
    if (dotted) {
        request.append(reinterpret_cast<const char*>(&address), 4);
    } else {
        // SOCKS 4a: the proxy resolves the name that follows the user id.
        request.append("\x00\x00\x00\x01", 4);
    }
    request += user;
    request.push_back('\0');
    if (!dotted) {
        request.append(host, hostLength);
        request.push_back('\0');
    }
    if (!SendAll(request)) return -1;
    unsigned char reply[8];
    if (!ReceiveAll(reply, sizeof reply)) return -1;
    return reply[1] == 90 ? 0 : -1;
}

int CSocket::Socks5(const char* host, int port, const CProxySettings& proxy) {
    const bool authenticate = proxy.authenticate != 0;
    const std::size_t hostLength = std::strlen(host);
    if (hostLength > 255) return -1;
    if (authenticate && (proxy.user.size() > 255 || proxy.password.size() > 255)) return -1;

    std::string greeting{'\x05', '\x01', authenticate ? '\x02' : '\x00'};
    unsigned char answer[2];
    if (!SendAll(greeting) || !ReceiveAll(answer, 2)) return -1;
    if (answer[1] == 0x02) {
        std::string login{'\x01'};
        login.push_back(static_cast<char>(proxy.user.size()));
        login += proxy.user;
        login.push_back(static_cast<char>(proxy.password.size()));
        login += proxy.password;
        if (!SendAll(login) || !ReceiveAll(answer, 2) || answer[1] != 0) return -1;
    } else if (answer[1] != 0x00) {
        return -1;
    }

    std::string request{'\x05', '\x01', '\x00'};
    in_addr v4{};
    in6_addr v6{};
    if (IsIPv4(host, &v4)) {
        request.push_back('\x01');
        request.append(reinterpret_cast<const char*>(&v4), 4);
    } else if (IsIPv6(host, &v6)) {
        request.push_back('\x04');
        request.append(reinterpret_cast<const char*>(&v6), 16);
    } else {
        request.push_back('\x03');
        request.push_back(static_cast<char>(hostLength));
        request.append(host, hostLength);
    }
    PutPort(request, port);
    if (!SendAll(request)) return -1;

    unsigned char reply[22 + 255];
    if (!ReceiveAll(reply, 10) || reply[0] != 5 || reply[1] != 0) return -1;
    int rest = 0;
    switch (reply[3]) {
        case 1:
            rest = 0;
            break;
        case 3:
            rest = reply[4] - 3;
            break;
        case 4:
            rest = 12;
            break;
        default:
            return -1;
    }
    if (rest > 0 && !ReceiveAll(reply + 10, rest)) return -1;
    return 0;
}

int CSocket::HttpConnect(const char* host, int port, const CProxySettings& proxy) {
    in6_addr v6{};
    // An IPv6 literal needs its brackets in the authority form.
    const bool bracketed = IsIPv6(host, &v6);
    std::string authority;
    if (bracketed) authority += '[';
    authority += host;
    if (bracketed) authority += ']';
    authority += ':';
    authority += std::to_string(port);
    std::string request = "CONNECT " + authority + " HTTP/1.1\r\nHost: " + authority + "\r\n";
    if (proxy.authenticate) {
        const std::string credentials = Base64(proxy.user + ":" + proxy.password);
        if (credentials.empty()) return -1;
        request += "Proxy-Authorization: Basic " + credentials + "\r\n";
        request += "Authorization: Basic " + credentials + "\r\n";
    }
    request += "\r\n";
    // A line break inside the host text would add lines of its own to the request.
    if (std::strpbrk(host, "\r\n")) return -1;
    if (request.size() > kHttpBuffer || !SendAll(request)) return -1;

    std::string answer;
    char c = 0;
    while (answer.size() < kHttpBuffer - 1) {
        if (!ReceiveAll(&c, 1)) throw Win32::CException("Proxy server error.", answer.c_str());
        answer.push_back(c);
        if (answer.size() >= 4 && answer.compare(answer.size() - 4, 4, "\r\n\r\n") == 0) break;
    }
    // Only a status line of 200 opens the tunnel; "200" elsewhere in the answer does not count.
    const std::size_t lineEnd = answer.find("\r\n");
    const std::string status = answer.substr(0, lineEnd);
    const bool ok = lineEnd != std::string::npos && answer.size() >= 4 &&
                    answer.compare(answer.size() - 4, 4, "\r\n\r\n") == 0 &&
                    (status.rfind("HTTP/1.0 200", 0) == 0 || status.rfind("HTTP/1.1 200", 0) == 0) &&
                    (status.size() == 12 || status[12] == ' ');
    if (!ok) throw Win32::CException("Proxy server error.", answer.c_str());
    return 0;
}

}  // namespace QvComm2
