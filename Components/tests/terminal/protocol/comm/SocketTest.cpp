#include "terminal/protocol/comm/Socket.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Winsock.h"
#include "terminal/foundation/Sync.h"
#include "terminal/protocol/LoopbackPeer.h"

namespace {

using protocol_test::CLoopbackPeer;
using protocol_test::ReadBytes;
using protocol_test::WriteBytes;
using QvComm2::CProxySettings;
using QvComm2::CSocket;
using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(Socket, ConnectsByAddressAndByName) {
    struct Case {
        const char* host;
        int family;
    };
    for (const Case& c : {Case{"127.0.0.1", AF_INET}, Case{"localhost", AF_INET}, Case{"::1", AF_INET6}}) {
        CLoopbackPeer peer([](int fd) { WriteBytes(fd, "hi"); }, c.family);
        if (!peer.Listening()) {
            ADD_FAILURE() << "cannot listen for " << c.host;
            continue;
        }
        CSocket socket;
        ASSERT_EQ(socket.Create(), 0);
        ASSERT_EQ(socket.Connect(c.host, peer.Port()), 0) << c.host << " " << socket.GetError();
        char buffer[8];
        EXPECT_EQ(socket.ReceiveExact(buffer, 2, nullptr, 100), 2);
        EXPECT_EQ(std::string(buffer, 2), "hi");
    }
}

TEST(Socket, ConnectFailuresCarryTheirWinsockError) {
    struct Case {
        const char* host;
        int port;
        int error;
    };
    const Case cases[] = {
        {"127.0.0.1", protocol_test::FreePort(), WSAECONNREFUSED},
        {"no-such-host.invalid", 80, WSAHOST_NOT_FOUND},
        {"", 80, WSAEINVAL},
    };
    for (const Case& c : cases) {
        CSocket socket;
        ASSERT_EQ(socket.Create(), 0);
        EXPECT_EQ(socket.Connect(c.host, c.port), -1) << c.host;
        EXPECT_EQ(socket.GetError(), c.error) << c.host;
        EXPECT_EQ(WSAGetLastError(), c.error) << c.host;
    }
    CSocket none;
    EXPECT_EQ(none.Connect("127.0.0.1", 1), -1);
    EXPECT_EQ(none.GetError(), WSAENOTSOCK);
    EXPECT_EQ(none.Send("x", 1, 100), -1);
    EXPECT_EQ(none.GetError(), WSAENOTSOCK);
    EXPECT_EQ(none.Receive(nullptr, 0, 0), -1);
    EXPECT_EQ(none.GetError(), CSocket::NoSocket);
}

TEST(Socket, ConnectToASilentListenerEndsByTimeOutOrStop) {
    // A listener that never accepts and whose queue is full lets further handshakes hang.
    int port = 0;
    const int listener = protocol_test::ListenLoopback(&port);
    ASSERT_GE(listener, 0);
    ::listen(listener, 0);
    CSocket fillers[4];
    for (CSocket& f : fillers) {
        f.Create();
        f.SetTimeout(200);
        f.Connect("127.0.0.1", port);
    }

    CSocket timed;
    timed.Create();
    timed.SetTimeout(400);
    auto start = Clock::now();
    EXPECT_EQ(timed.Connect("127.0.0.1", port), -1);
    EXPECT_EQ(timed.GetError(), WSAETIMEDOUT);
    EXPECT_LT(MillisecondsSince(start), 3000);

    Win32::CManualResetEvent stop(true);
    CSocket stopped;
    stopped.Create();
    stopped.SetStopEvent(stop.GetHandle());
    start = Clock::now();
    EXPECT_EQ(stopped.Connect("127.0.0.1", port), -1);
    EXPECT_EQ(stopped.GetError(), WSAEINTR);
    EXPECT_LT(MillisecondsSince(start), 1000);
    ::close(listener);
}

TEST(Socket, ReceiveTellsQuietFromClosed) {
    CLoopbackPeer peer([](int fd) { ReadBytes(fd, 1); });
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", peer.Port()), 0);
    char buffer[16];
    const auto start = Clock::now();
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, 100), 0);
    EXPECT_GE(MillisecondsSince(start), 90);
    EXPECT_EQ(socket.GetError(), CSocket::NoError);

    ASSERT_EQ(socket.Send("x", 1, 100), 1);  // the peer closes after one byte
    peer.Join();
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer, 1000), -1);
    EXPECT_EQ(socket.GetError(), CSocket::PeerClosed);
}

TEST(Socket, ReceiveExactEndsOnTimeOutAndOnStop) {
    CLoopbackPeer peer([](int fd) {
        WriteBytes(fd, "ab");
        ReadBytes(fd, 1);
    });
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", peer.Port()), 0);
    socket.SetTimeout(300);
    char buffer[8];
    const auto start = Clock::now();
    EXPECT_EQ(socket.ReceiveExact(buffer, 4, nullptr, 200), -1);
    EXPECT_EQ(socket.GetError(), WSAETIMEDOUT);
    EXPECT_LT(MillisecondsSince(start), 2000);

    volatile LONG stopFlag = 1;
    EXPECT_EQ(socket.ReceiveExact(buffer, 4, &stopFlag, 200), 0);
    Win32::CManualResetEvent stop(true);
    socket.SetStopEvent(stop.GetHandle());
    EXPECT_EQ(socket.ReceiveExact(buffer, 4, nullptr, 200), 0);
    socket.Send("x", 1, 100);
}

TEST(Socket, SendToAPeerThatStopsReadingEndsByTimeOut) {
    std::atomic<bool> done{false};
    // The peer holds the connection open without reading until the sender has given up.
    CLoopbackPeer idle([&](int) {
        for (int i = 0; i < 1000 && !done; ++i) ::Sleep(10);
    });
    CSocket socket;
    socket.Create();
    ASSERT_EQ(socket.Connect("127.0.0.1", idle.Port()), 0);
    socket.SetTimeout(300);
    const std::string big(64 << 20, 'x');
    EXPECT_EQ(socket.Send(big.data(), static_cast<int>(big.size()), 100), -1);
    EXPECT_EQ(socket.GetError(), WSAETIMEDOUT);
    done = true;
}

TEST(Socket, CloseDrainsABoundedAmountOfPendingInput) {
    // A peer that keeps sending always has input pending; here far more than the bound is. A second
    // descriptor of the same socket shows what the close left unread.
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const std::string chunk(4096, 'y');
    std::size_t pending = 0;
    while (::send(pair[1], chunk.data(), chunk.size(), MSG_DONTWAIT | MSG_NOSIGNAL) > 0)
        pending += chunk.size();
    ASSERT_GT(pending, 2u * CSocket::kCloseDrainBytes);
    const int watcher = ::dup(pair[0]);
    CSocket socket;
    socket.Attach(pair[0]);
    EXPECT_EQ(socket.ShutdownAndClose(), 0);
    EXPECT_FALSE(socket.IsOpen());
    int left = 0;
    ASSERT_EQ(::ioctl(watcher, FIONREAD, &left), 0);
    EXPECT_GE(pending - static_cast<std::size_t>(left), 1u);
    EXPECT_LE(pending - static_cast<std::size_t>(left), CSocket::kCloseDrainBytes);
    ::close(watcher);
    ::close(pair[1]);
}

// ---- tunnels against scripted proxies: the request bytes and the reply handling ----

struct ProxyRun {
    std::string request;
    int result;
    std::string after;  // what the target side of the tunnel delivered after it stood
};

// One exchange of a scripted proxy: read `length` bytes (0: up to a blank line), then answer.
struct Step {
    std::size_t length;
    std::string reply;
};

// The proxy runs its steps, then sends "DATA" as the target's first bytes unless it stayed silent.
ProxyRun RunProxy(int type, const char* target, int authenticate, const std::vector<Step>& steps,
                  DWORD timeout = 2000) {
    ProxyRun run;
    CLoopbackPeer proxy([&](int fd) {
        bool answered = false;
        for (const Step& step : steps) {
            if (step.length == 0) {
                while (run.request.find("\r\n\r\n") == std::string::npos) {
                    const std::string c = ReadBytes(fd, 1);
                    if (c.empty()) break;
                    run.request += c;
                }
            } else {
                run.request += ReadBytes(fd, step.length);
            }
            WriteBytes(fd, step.reply);
            answered = answered || !step.reply.empty();
        }
        if (answered) WriteBytes(fd, "DATA");
        ReadBytes(fd, 1);
    });
    CProxySettings settings;
    settings.type = type;
    settings.port = proxy.Port();
    settings.authenticate = authenticate;
    settings.user = "trader";
    settings.password = "s3cret";
    CSocket socket;
    socket.Create();
    socket.SetTimeout(timeout);
    run.result = socket.ConnectViaProxy(target, 9000, settings);
    if (run.result == 0) {
        char data[4];
        if (socket.ReceiveExact(data, 4, nullptr, 200) == 4) run.after.assign(data, 4);
    }
    socket.Send("x", 1, 100);
    proxy.Join();
    return run;
}

TEST(SocksTunnel, Socks4SendsTheAddressOrTheNameAndNeedsGrant) {
    const std::string granted("\x00\x5a\x00\x00\x00\x00\x00\x00", 8);
    const std::string rejected("\x00\x5b\x00\x00\x00\x00\x00\x00", 8);

    ProxyRun dotted = RunProxy(CProxySettings::Socks4, "10.1.2.3", 1, {{15, granted}});
    EXPECT_EQ(dotted.request, std::string("\x04\x01\x23\x28\x0a\x01\x02\x03trader\x00", 15));
    EXPECT_EQ(dotted.result, 0);
    EXPECT_EQ(dotted.after, "DATA");

    ProxyRun named = RunProxy(CProxySettings::Socks4, "broker.example", 0, {{24, rejected}});
    EXPECT_EQ(named.request, std::string("\x04\x01\x23\x28\x00\x00\x00\x01\x00"
                                         "broker.example\x00",
                                         24));
    EXPECT_EQ(named.result, -1);
}

TEST(SocksTunnel, Socks5NegotiatesAndReadsTheWholeReply) {
    const std::string noAuth("\x05\x00", 2);
    const std::string reply4("\x05\x00\x00\x01\x7f\x00\x00\x01\x23\x28", 10);
    // Address type 3 with a 20-byte name: 7 + 20 bytes in all.
    const std::string replyName = std::string("\x05\x00\x00\x03\x14", 5) + std::string(20, 'n') + "\x23\x28";
    const std::string reply6 = std::string("\x05\x00\x00\x04", 4) + std::string(16, '\0') + "\x23\x28";

    ProxyRun plain = RunProxy(CProxySettings::Socks5, "10.1.2.3", 0, {{3, noAuth}, {10, reply4}});
    EXPECT_EQ(plain.request, std::string("\x05\x01\x00\x05\x01\x00\x01\x0a\x01\x02\x03\x23\x28", 13));
    EXPECT_EQ(plain.result, 0);
    EXPECT_EQ(plain.after, "DATA");

    ProxyRun named = RunProxy(CProxySettings::Socks5, "broker.example", 0, {{3, noAuth}, {21, replyName}});
    EXPECT_EQ(named.request.substr(3), std::string("\x05\x01\x00\x03\x0e"
                                                   "broker.example\x23\x28",
                                                   21));
    EXPECT_EQ(named.result, 0);
    EXPECT_EQ(named.after, "DATA");  // the 17 bytes after the first 10 were taken as the reply

    ProxyRun six = RunProxy(CProxySettings::Socks5, "::1", 0, {{3, noAuth}, {22, reply6}});
    EXPECT_EQ(six.request.substr(3, 4), std::string("\x05\x01\x00\x04", 4));
    EXPECT_EQ(six.result, 0);
    EXPECT_EQ(six.after, "DATA");

    const std::string login = std::string("\x01\x06trader\x06s3cret", 15);
    ProxyRun authed =
        RunProxy(CProxySettings::Socks5, "10.1.2.3", 1,
                 {{3, std::string("\x05\x02", 2)}, {15, std::string("\x01\x00", 2)}, {10, reply4}});
    EXPECT_EQ(authed.request.substr(0, 18), std::string("\x05\x01\x02", 3) + login);
    EXPECT_EQ(authed.result, 0);

    const std::string methodPassword("\x05\x02", 2);
    struct Refusal {
        const char* what;
        std::vector<Step> steps;
    };
    const Refusal refusals[] = {
        {"no acceptable method", {{3, std::string("\x05\xff", 2)}}},
        {"password refused", {{3, methodPassword}, {15, std::string("\x01\x01", 2)}}},
        {"connect refused",
         {{3, methodPassword},
          {15, std::string("\x01\x00", 2)},
          {10, std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10)}}},
        {"not SOCKS 5",
         {{3, methodPassword},
          {15, std::string("\x01\x00", 2)},
          {10, std::string("\x04\x00\x00\x01\0\0\0\0\0\0", 10)}}},
    };
    for (const Refusal& r : refusals)
        EXPECT_EQ(RunProxy(CProxySettings::Socks5, "10.1.2.3", 1, r.steps).result, -1) << r.what;
}

TEST(HttpTunnel, StandsOnlyOnA200StatusLine) {
    struct Case {
        std::string answer;
        int result;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 Connection established\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nProxy-Agent: test\r\n\r\n", 0},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", -1},
        {"HTTP/1.1 403 Forbidden\r\nVia: HTTP/1.1 200\r\n\r\n", -1},
        {"HTTP/1.1 2000 Odd\r\n\r\n", -1},
        {"garbage HTTP/1.1 200\r\n\r\n", -1},
        {std::string(2000, 'x'), -1},
    };
    for (const Case& c : cases) {
        ProxyRun run = RunProxy(CProxySettings::HttpConnect, "broker.example", 0, {{0, c.answer}});
        EXPECT_EQ(run.result, c.result) << c.answer.substr(0, 40);
        if (c.result == 0) {
            EXPECT_EQ(run.after, "DATA");
        }
    }
}

TEST(HttpTunnel, SendsTheRequestWithBothAuthorisationLines) {
    ProxyRun run =
        RunProxy(CProxySettings::HttpConnect, "broker.example", 1, {{0, "HTTP/1.1 200 OK\r\n\r\n"}});
    EXPECT_EQ(run.request,
              "CONNECT broker.example:9000 HTTP/1.1\r\nHost: broker.example:9000\r\n"
              "Proxy-Authorization: Basic dHJhZGVyOnMzY3JldA==\r\n"
              "Authorization: Basic dHJhZGVyOnMzY3JldA==\r\n\r\n");
    EXPECT_EQ(run.result, 0);

    ProxyRun six = RunProxy(CProxySettings::HttpConnect, "::1", 0, {{0, "HTTP/1.1 200 OK\r\n\r\n"}});
    EXPECT_EQ(six.request.substr(0, 30), "CONNECT [::1]:9000 HTTP/1.1\r\nH");
}

TEST(ProxyTunnels, ASilentProxyEndsByTimeOut) {
    for (int type : {CProxySettings::Socks4, CProxySettings::Socks5, CProxySettings::HttpConnect}) {
        std::atomic<bool> done{false};
        // The proxy takes what comes and never answers nor closes until the client has given up, so
        // only the time-out can end the wait (a closing proxy would end it as "peer closed").
        CLoopbackPeer silent([&](int fd) {
            char sink[256];
            for (int i = 0; i < 1000 && !done; ++i) {
                (void)!::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
                ::Sleep(10);
            }
        });
        CProxySettings settings;
        settings.type = type;
        settings.port = silent.Port();
        CSocket socket;
        socket.Create();
        socket.SetTimeout(300);
        const auto start = Clock::now();
        EXPECT_EQ(socket.ConnectViaProxy("10.1.2.3", 9000, settings), -1) << type;
        EXPECT_EQ(socket.GetError(), WSAETIMEDOUT) << type;
        EXPECT_LT(MillisecondsSince(start), 4000) << type;
        done = true;
    }
    CSocket socket;
    socket.Create();
    CProxySettings none;
    EXPECT_EQ(socket.ConnectViaProxy("10.1.2.3", 1, none), -1);
}

}  // namespace
