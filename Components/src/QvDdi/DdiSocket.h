#pragma once
// The quote server's own small TCP socket: a listener on one address and the one connection it
// accepts. Every wait is bounded by the time the caller gives, so the session's thread never blocks
// for longer than one poll.

#include <memory>
#include <string>

namespace qvddi {

class CDdiSocket {
public:
    CDdiSocket() = default;
    ~CDdiSocket() { Close(); }
    CDdiSocket(const CDdiSocket&) = delete;
    CDdiSocket& operator=(const CDdiSocket&) = delete;

    bool IsOpen() const { return m_handle != -1; }
    int GetHandle() const { return m_handle; }
    int GetError() const { return m_error; }

    // 0, also when a socket is open; -1 with the error kept.
    int Create();
    // A dotted IPv4 address only. Without address reuse: a port another listener holds stays its.
    int Bind(const std::string& host, int port);
    int Listen(int backlog);
    // 1 readable (a listener: a connection is pending), 0 time-out, -1 error.
    int WaitReadable(int milliseconds);
    // The accepted connection, or null with the error kept.
    std::unique_ptr<CDdiSocket> Accept();
    // Bytes read (> 0), 0 when nothing came within the time, -1 when the socket is closed, the peer
    // has closed the connection or the read fails.
    int Receive(void* buffer, int length, int milliseconds);
    // Bytes sent: all of them, or what went before the socket stayed unwritable for the time; -1 on
    // failure.
    int Send(const void* buffer, int length, int milliseconds);
    void SetKeepAlive();
    // Shuts the sending side, drops what the peer still sent (without waiting) and closes.
    void Close();

private:
    int Fail();

    int m_handle = -1;
    int m_error = 0;
};

}  // namespace qvddi
