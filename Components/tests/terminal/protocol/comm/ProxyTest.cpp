// The tunnels against real proxies started on 127.0.0.1 for the test: dante (SOCKS 4 and 5),
// microsocks (SOCKS 5 with user and password) and tinyproxy (HTTP CONNECT with Basic authorisation).
// A proxy that cannot be started fails its test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/RealProxies.h"
#include "terminal/protocol/comm/Socket.h"

namespace {

using protocol_test::CLoopbackPeer;
using protocol_test::CProxyProcess;
using protocol_test::ReadBytes;
using protocol_test::WriteBytes;
using QvComm2::CProxySettings;
using QvComm2::CSocket;

// Through the proxy to a peer that echoes five bytes back: true when the bytes came back.
bool EchoThrough(const CProxySettings& proxy, const char* target) {
    CLoopbackPeer echo([](int fd) { WriteBytes(fd, ReadBytes(fd, 5)); });
    CSocket socket;
    socket.Create();
    socket.SetTimeout(3000);
    if (socket.ConnectViaProxy(target, echo.Port(), proxy) != 0) {
        // Let the echo peer's accept wait end.
        CSocket direct;
        direct.Create();
        direct.Connect("127.0.0.1", echo.Port());
        return false;
    }
    char reply[5] = {};
    const bool ok = socket.Send("\0341\0352\034", 5, 100) == 5 &&
                    socket.ReceiveExact(reply, 5, nullptr, 200) == 5 &&
                    std::string(reply, 5) == "\0341\0352\034";
    return ok;
}

CProxySettings Settings(int type, int port, bool authenticate, const char* password = "s3cret") {
    CProxySettings proxy;
    proxy.type = type;
    proxy.port = port;
    proxy.authenticate = authenticate ? 1 : 0;
    proxy.user = "trader";
    proxy.password = password;
    return proxy;
}

TEST(RealProxies, DanteCarriesSocks4AndSocks5) {
    testing_support::TempDir dir;
    const int port = protocol_test::FreePort();
    const auto dante = protocol_test::StartDante(dir, port);
    ASSERT_EQ(dante->Error(), "") << testing_support::ReadAll(dir.file("danted.log"));

    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks4, port, false), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "localhost"));
    // This proxy speaks no SOCKS 4a: a named target is refused, and the refusal is reported.
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks4, port, false), "localhost"));
}

TEST(RealProxies, MicrosocksChecksUserAndPassword) {
    const int port = protocol_test::FreePort();
    CProxyProcess socks(
        "microsocks", {"-i", "127.0.0.1", "-p", std::to_string(port), "-u", "trader", "-P", "s3cret"}, port);
    ASSERT_EQ(socks.Error(), "");
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, true), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, true), "localhost"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks5, port, true, "wrong"), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "127.0.0.1"));
}

TEST(RealProxies, TinyproxyOpensAConnectTunnelWithBasicAuthorisation) {
    testing_support::TempDir dir;
    const int port = protocol_test::FreePort();
    const auto http = protocol_test::StartTinyproxy(dir, port);
    ASSERT_EQ(http->Error(), "");
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::HttpConnect, port, true), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::HttpConnect, port, false), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::HttpConnect, port, true, "wrong"), "127.0.0.1"));
}

}  // namespace
