// The tunnels against real proxies started on 127.0.0.1 for the test: dante (SOCKS 4 and 5),
// microsocks (SOCKS 5 with user and password) and tinyproxy (HTTP CONNECT with Basic authorisation).
// A proxy that cannot be started fails its test.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/LoopbackPeer.h"
#include "terminal/protocol/comm/Socket.h"

extern char** environ;

namespace {

using protocol_test::CLoopbackPeer;
using protocol_test::ReadBytes;
using protocol_test::WriteBytes;
using QvComm2::CProxySettings;
using QvComm2::CSocket;

std::string FindProgram(const std::string& name) {
    std::vector<std::string> folders = {"/usr/sbin", "/usr/bin", "/sbin", "/bin"};
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        for (std::size_t start = 0, end; start <= all.size(); start = end + 1) {
            end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            folders.insert(folders.begin(), all.substr(start, end - start));
        }
    }
    for (const std::string& folder : folders) {
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// One proxy process of this test, ended (by its own pid) when the object goes.
class CProxyProcess {
public:
    CProxyProcess(const std::string& program, std::vector<std::string> args, int port) : m_port(port) {
        const std::string path = FindProgram(program);
        if (path.empty()) {
            m_error = program + " is not installed";
            return;
        }
        args.insert(args.begin(), path);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
            m_error = "cannot start " + path;
            return;
        }
        // Ready once it accepts a connection; bounded wait.
        for (int i = 0; i < 100; ++i) {
            CSocket probe;
            probe.Create();
            probe.SetTimeout(200);
            if (probe.Connect("127.0.0.1", m_port) == 0) return;
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_error = program + " exited at start";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_error = program + " does not listen on its port";
    }
    ~CProxyProcess() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
    }
    const std::string& Error() const { return m_error; }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port;
    std::string m_error;
};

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
    const bool ok = socket.Send("\x1c" "1" "\x1d" "2" "\x1c", 5, 100) == 5 &&
                    socket.ReceiveExact(reply, 5, nullptr, 200) == 5 && std::string(reply, 5) == "\x1c" "1" "\x1d" "2" "\x1c";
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
    std::string config = "logoutput: " + dir.file("danted.log") + "\n" +
                         "internal: 127.0.0.1 port = " + std::to_string(port) + "\n"
                         "external: 127.0.0.1\n"
                         "clientmethod: none\n"
                         "socksmethod: none\n";
    if (::geteuid() == 0) config += "user.privileged: root\nuser.unprivileged: nobody\n";
    config +=
        "client pass {\n from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
        "socks pass {\n from: 127.0.0.0/8 to: 0.0.0.0/0\n command: connect\n protocol: tcp\n}\n";
    testing_support::WriteAll(dir.file("danted.conf"), config);
    CProxyProcess dante("danted", {"-f", dir.file("danted.conf"), "-p", dir.file("danted.pid"), "-N", "1"}, port);
    ASSERT_EQ(dante.Error(), "") << testing_support::ReadAll(dir.file("danted.log"));

    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks4, port, false), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "localhost"));
    // This proxy speaks no SOCKS 4a: a named target is refused, and the refusal is reported.
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks4, port, false), "localhost"));
}

TEST(RealProxies, MicrosocksChecksUserAndPassword) {
    const int port = protocol_test::FreePort();
    CProxyProcess socks("microsocks", {"-i", "127.0.0.1", "-p", std::to_string(port), "-u", "trader", "-P", "s3cret"},
                        port);
    ASSERT_EQ(socks.Error(), "");
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, true), "127.0.0.1"));
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::Socks5, port, true), "localhost"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks5, port, true, "wrong"), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::Socks5, port, false), "127.0.0.1"));
}

TEST(RealProxies, TinyproxyOpensAConnectTunnelWithBasicAuthorisation) {
    testing_support::TempDir dir;
    const int port = protocol_test::FreePort();
    testing_support::WriteAll(dir.file("tinyproxy.conf"), "Port " + std::to_string(port) +
                                                              "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                                                              "Allow 127.0.0.1\nBasicAuth trader s3cret\n"
                                                              "LogLevel Critical\n");
    CProxyProcess http("tinyproxy", {"-d", "-c", dir.file("tinyproxy.conf")}, port);
    ASSERT_EQ(http.Error(), "");
    EXPECT_TRUE(EchoThrough(Settings(CProxySettings::HttpConnect, port, true), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::HttpConnect, port, false), "127.0.0.1"));
    EXPECT_FALSE(EchoThrough(Settings(CProxySettings::HttpConnect, port, true, "wrong"), "127.0.0.1"));
}

}  // namespace
