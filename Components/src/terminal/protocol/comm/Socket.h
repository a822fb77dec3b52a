#pragma once

#include <cstddef>
#include <string>

#include "platform/kernel/Types.h"

namespace QvComm2 {

// The proxy part of a server's connection settings.
struct CProxySettings {
    enum Type { None = 0, Socks4 = 1, Socks5 = 2, HttpConnect = 3 };

    int type = None;
    int port = 8080;
    int authenticate = 0;
    std::string host = "127.0.0.1";
    std::string user;
    std::string password;
};

// One blocking TCP stream socket. Results: 0 or a byte count for success, -1 for failure with the
// last error set: a Winsock number, or after Receive one of the socket's own codes below.
//
// Connecting, the proxy handshakes and ReceiveExact are bounded by the operation time-out and end
// early when the stop event (if one is set) is signalled, so a silent peer never holds the caller.
class CSocket {
public:
    enum ReceiveError {
        NoError = 0,
        NoSocket = 1,
        WaitFailed = 2,
        PeerClosed = 3,
        ReceiveFailed = 4,
        NotReadable = 5,
    };
    static constexpr DWORD kDefaultTimeout = 30000;
    // Closing reads what the peer has still sent, so the close goes out as an orderly one, but no
    // more than this much and no longer than this many milliseconds: a peer that never stops sending
    // must not hold the close.
    static constexpr std::size_t kCloseDrainBytes = 64 * 1024;
    static constexpr DWORD kCloseDrainTime = 100;

    CSocket();
    ~CSocket();
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;

    bool IsOpen() const { return m_handle != -1; }
    int Create();
    // A host name or a literal IPv4 or IPv6 address.
    int Connect(const char* host, int port);
    int Send(const void* bytes, int length, DWORD wait);
    int Receive(void* buffer, int capacity, DWORD wait);
    // The length when complete; 0 when the stop flag or the stop event ended it; -1 on failure or
    // when the operation time-out passed (error WSAETIMEDOUT).
    int ReceiveExact(void* buffer, int length, const volatile LONG* stop, DWORD wait);
    int ShutdownAndClose();
    void Close();
    int BindLocal(int port);
    int GetError() const { return m_error; }

    int ConnectViaProxy(const char* host, int port, const CProxySettings& proxy);

    void SetTimeout(DWORD milliseconds) { m_timeout = milliseconds; }
    DWORD GetTimeout() const { return m_timeout; }
    void SetStopEvent(HANDLE stopEvent) { m_stopEvent = stopEvent; }

    // Takes over a connected socket handle (one a listening socket accepted).
    void Attach(int handle);
    int GetHandle() const { return m_handle; }

private:
    int Fail(int error);
    int FailFromErrno();
    bool StopRequested() const;
    int CreateFor(int family);
    int ConnectAddress(const void* address, unsigned length);

    int Socks4(const char* host, int port, const CProxySettings& proxy);
    int Socks5(const char* host, int port, const CProxySettings& proxy);
    int HttpConnect(const char* host, int port, const CProxySettings& proxy);
    bool SendAll(const std::string& bytes);
    bool ReceiveAll(void* buffer, int length);

    int m_handle = -1;
    int m_family = 0;
    int m_error = 0;
    DWORD m_timeout = kDefaultTimeout;
    HANDLE m_stopEvent = nullptr;
};

}  // namespace QvComm2
