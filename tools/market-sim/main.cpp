// market-sim: plays the broker's trading server on a local port.
//
//   market-sim [--host ADDR] [--port N] [--user NAME:PASSWORD]... [--users FILE]
//              [--scenario FILE] [--ping-interval MS] [--verbose]
//
// Prints "market-sim listening on ADDR:PORT" once it accepts connections (port 0 picks a free one)
// and serves every connection until SIGINT or SIGTERM.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "Scenario.h"
#include "Session.h"
#include "terminal/foundation/Sync.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

void AddUser(market_sim::SConfig& config, const std::string& entry) {
    const auto colon = entry.find(':');
    if (colon == std::string::npos || colon == 0)
        throw std::runtime_error("a user is NAME:PASSWORD: " + entry);
    config.users[entry.substr(0, colon)] = entry.substr(colon + 1);
}

void LoadUsers(market_sim::SConfig& config, const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        AddUser(config, line);
    }
}

int Listen(const std::string& host, int port, int* boundPort) {
    sockaddr_storage address{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (::inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof *v6;
    } else {
        throw std::runtime_error("not an address: " + host);
    }
    const int fd = ::socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *boundPort = ntohs(address.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
    return fd;
}

int Usage(const char* error) {
    std::fprintf(stderr,
                 "market-sim: %s\nusage: market-sim [--host ADDR] [--port N] [--user NAME:PASSWORD]... "
                 "[--users FILE] [--scenario FILE] [--ping-interval MS] [--verbose]\n",
                 error);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    market_sim::SConfig config;
    std::string host = "127.0.0.1";
    int port = 0;
    int listener = -1;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--host")
                host = value();
            else if (arg == "--port")
                port = std::stoi(value());
            else if (arg == "--user")
                AddUser(config, value());
            else if (arg == "--users")
                LoadUsers(config, value());
            else if (arg == "--scenario")
                config.scenario = market_sim::LoadScenario(value());
            else if (arg == "--ping-interval")
                config.pingInterval = std::stoi(value());
            else if (arg == "--verbose")
                config.verbose = true;
            else
                throw std::runtime_error("unknown option " + arg);
        }
        int bound = 0;
        listener = Listen(host, port, &bound);
        std::printf("market-sim listening on %s:%d\n", host.c_str(), bound);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        return Usage(e.what());
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGPIPE, SIG_IGN);
    Win32::CManualResetEvent stop(false);
    struct SRunning {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    std::list<SRunning> sessions;
    while (!g_stop) {
        // Sessions that have ended are joined as the loop goes, so a long run keeps no dead threads.
        for (auto it = sessions.begin(); it != sessions.end();) {
            if (it->done) {
                it->thread.join();
                it = sessions.erase(it);
            } else {
                ++it;
            }
        }
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        SRunning& running = sessions.emplace_back();
        running.thread = std::thread([client, &config, &stop, &running] {
            market_sim::CSession session(client, config, stop.GetHandle());
            session.Run();
            running.done = true;
        });
    }
    stop.Set();
    for (SRunning& s : sessions) s.thread.join();
    ::close(listener);
    return 0;
}
