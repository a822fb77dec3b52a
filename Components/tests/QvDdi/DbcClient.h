#pragma once
// A raw analysis-program end for the quote server's tests: it connects to the loopback port, sends
// what a test gives it byte for byte and reads whole DBC messages back with a deadline.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ddi_test {

using Bytes = std::vector<unsigned char>;

inline void Put32(Bytes& bytes, std::size_t at, std::int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * i));
}

inline std::int32_t Get32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(bytes.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(value);
}

// A request message of `body` bytes (zeros unless the test fills them).
inline Bytes Request(const char* command, std::int32_t value, std::size_t body) {
    Bytes message(20 + body, 0);
    std::memcpy(message.data(), "DBCQSHdr", 8);
    std::memcpy(message.data() + 8, command, 4);
    Put32(message, 12, value);
    Put32(message, 16, static_cast<std::int32_t>(message.size()));
    return message;
}

// A real-time message whose body is the text and its zero byte.
inline Bytes Realtime(const std::string& text, std::int32_t signal = 0) {
    Bytes message(20 + text.size() + 1, 0);
    message[0] = 0xCD;
    message[1] = 0xAB;
    Put32(message, 4, signal);
    Put32(message, 8, static_cast<std::int32_t>(message.size()));
    std::memcpy(message.data() + 20, text.data(), text.size());
    return message;
}

class CDbcClient {
public:
    explicit CDbcClient(int port) : m_fd(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~CDbcClient() { Close(); }
    CDbcClient(const CDbcClient&) = delete;
    CDbcClient& operator=(const CDbcClient&) = delete;

    void Close() {
        if (m_fd != -1) ::close(m_fd);
        m_fd = -1;
    }
    bool Send(const Bytes& bytes) const {
        return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // One whole message, or empty when none came in time; `closed` says that the server closed.
    Bytes Read(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        if (!Fill(20, deadline)) return {};
        const std::size_t total = static_cast<std::size_t>(Get32(m_buffer, m_buffer[0] == 0x44 ? 16 : 8));
        if (total < 20 || !Fill(total, deadline)) return {};
        Bytes message(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(total));
        return message;
    }

    // Whether the server closes the connection within the time (what it sent before is dropped).
    bool ClosedWithin(std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!closed && Fill(m_buffer.size() + 1, deadline)) m_buffer.clear();
        return closed;
    }

    bool connected = false;
    bool closed = false;

private:
    bool Fill(std::size_t wanted, std::chrono::steady_clock::time_point deadline) {
        while (m_buffer.size() < wanted) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd one{m_fd, POLLIN, 0};
            if (::poll(&one, 1, static_cast<int>(left.count())) <= 0) return false;
            unsigned char chunk[4096];
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0) {
                closed = true;
                return false;
            }
            m_buffer.insert(m_buffer.end(), chunk, chunk + got);
        }
        return true;
    }

    int m_fd;
    Bytes m_buffer;
};

}  // namespace ddi_test
