#pragma once
// A program of another user that took a loopback port first: a child process that runs as "nobody"
// (uid 65534), listens on the port, greets every connection with the given bytes and counts the bytes
// each one sends it. Only a process running as root can make one; IsUp() tells whether it is there.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace testing_support {

class CForeignListener {
public:
    static constexpr uid_t kNobody = 65534;

    // `port` 0 takes a free one.
    explicit CForeignListener(int port = 0, std::string greeting = {}) : m_greeting(std::move(greeting)) {
        if (::geteuid() != 0) return;
        int report[2];
        if (::pipe(report) != 0) return;
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(report[0]);
            ::close(report[1]);
            return;
        }
        if (child == 0) {
            ::close(report[0]);
            Serve(port, report[1]);
        }
        ::close(report[1]);
        m_child = child;
        m_report = report[0];
        std::uint32_t taken = 0;
        if (Read(&taken, sizeof taken, 5000)) m_port = static_cast<int>(taken);
    }
    ~CForeignListener() {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_report >= 0) ::close(m_report);
    }
    CForeignListener(const CForeignListener&) = delete;
    CForeignListener& operator=(const CForeignListener&) = delete;

    bool IsUp() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The bytes received on the connections that have ended, within the time; -1 when no connection
    // ended in it.
    long long ReceivedOnEnd(int milliseconds) {
        std::uint32_t count = 0;
        return Read(&count, sizeof count, milliseconds) ? static_cast<long long>(count) : -1;
    }

private:
    // The child: only system calls from here on.
    [[noreturn]] void Serve(int port, int report) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 8) != 0)
            ::_exit(1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const std::uint32_t taken = ntohs(address.sin_port);
        if (::write(report, &taken, sizeof taken) != sizeof taken) ::_exit(1);
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) continue;
            if (!m_greeting.empty()) (void)!::write(client, m_greeting.data(), m_greeting.size());
            std::uint32_t count = 0;
            char buffer[4096];
            for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;) count += static_cast<std::uint32_t>(n);
            ::close(client);
            (void)!::write(report, &count, sizeof count);
        }
    }

    bool Read(void* into, std::size_t size, int milliseconds) {
        pollfd p{m_report, POLLIN, 0};
        if (m_report < 0 || ::poll(&p, 1, milliseconds) <= 0) return false;
        return ::read(m_report, into, size) == static_cast<ssize_t>(size);
    }

    std::string m_greeting;
    pid_t m_child = -1;
    int m_report = -1;
    int m_port = 0;
};

}  // namespace testing_support
