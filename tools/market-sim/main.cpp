// market-sim: plays the broker's trading server on a local port (see kUsage in Options.cpp).
//
// Prints "market-sim listening on ADDR:PORT" once it accepts connections (port 0 picks a free one)
// and serves every connection until SIGINT or SIGTERM.

#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Books.h"
#include "Options.h"
#include "Session.h"
#include "Tls.h"
#include "ZeredIGateway.h"
#include "terminal/foundation/Sync.h"

// Under the tests' sanitizers the simulator only serves the program they watch: it leaves out the
// leak check at its exit and keeps a short record of where each block came from, which together
// took some fifth of its time in a run test.
extern "C" int __lsan_is_turned_off() { return 1; }
extern "C" const char* __asan_default_options() { return "malloc_context_size=2"; }

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

// Listens on the first address of `host` (an address or a name) that takes the port. The backlog is
// the system's largest, so that a burst of clients connecting at once is queued rather than dropped.
int Listen(const std::string& host, int port, std::string* shown) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    const int resolved = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (resolved != 0) throw std::runtime_error("cannot resolve " + host + ": " + ::gai_strerror(resolved));
    int fd = -1;
    std::string why = "no address";
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, SOMAXCONN) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + why);

    sockaddr_storage address{};
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    char name[NI_MAXHOST] = "?", service[NI_MAXSERV] = "0";
    ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, name, sizeof name, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV);
    // Appended in place: GCC 12 takes a prefix added to a temporary for an overlapping copy.
    shown->clear();
    if (address.ss_family == AF_INET6)
        shown->append("[").append(name).append("]");
    else
        shown->append(name);
    shown->append(":").append(service);
    return fd;
}

}  // namespace

int main(int argc, char** argv) {
    market_sim::SOptions options;
    market_sim::CServerTables tables;
    std::unique_ptr<market_sim::CTlsContext> tls;
    std::unique_ptr<market_sim::CBookMarket> books;
    std::unique_ptr<market_sim::CZeredIGateway> zeredi;
    int listener = -1;
    try {
        options = market_sim::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.help) {
            std::fputs(market_sim::kUsage, stdout);
            return 0;
        }
        if (!options.catalog.empty()) tables.LoadCatalog(options.catalog);
        for (const market_sim::SStep& step : options.data) tables.Set(step.table, step.key, step.fields);
        for (const market_sim::SStep& step : options.config.scenario)
            if (step.kind == market_sim::SStep::Data) tables.Set(step.table, step.key, step.fields);
        if (options.rows > 0) tables.Generate(options.config.feedTable, options.rows);
        market_sim::CMarketWalk::FillDayPrices(tables, static_cast<std::uint32_t>(std::time(nullptr)));
        options.config.tables = &tables;
        if (options.bookDepth > 0) {
            books = std::make_unique<market_sim::CBookMarket>(tables, options.bookDepth,
                                                              static_cast<std::uint32_t>(std::time(nullptr)));
            options.config.books = books.get();
        }
        if (options.config.UsesTls())
            tls = std::make_unique<market_sim::CTlsContext>(
                options.config.tlsCertificate, options.config.tlsKey, options.config.tlsClientAuthority);
        std::string shown;
        listener = Listen(options.host, options.port, &shown);
        if (options.zerediGateway > 0)
            zeredi = std::make_unique<market_sim::CZeredIGateway>(tables, options.zerediGateway,
                                                                  options.zerediSteps);
        std::printf("market-sim listening on %s\n", shown.c_str());
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "market-sim: %s\n(market-sim --help tells the options)\n", e.what());
        return 2;
    }

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    const market_sim::SConfig& config = options.config;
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
        running.thread = std::thread([client, &config, &tls, &stop, &running] {
            market_sim::CSession session(client, config, tls.get(), stop.GetHandle());
            session.Run();
            running.done = true;
        });
    }
    stop.Set();
    for (SRunning& s : sessions) s.thread.join();
    ::close(listener);
    return 0;
}
