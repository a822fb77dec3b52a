#pragma once
// Real proxies started on 127.0.0.1 for one test: dante (SOCKS 4 and 5), microsocks (SOCKS 5 with
// user and password) and tinyproxy (HTTP CONNECT with Basic authorisation).

#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/ChildProcess.h"
#include "common/TempDir.h"
#include "terminal/protocol/comm/Socket.h"

namespace protocol_test {

// One proxy process, ready once it accepts connections on its port.
class CProxyProcess {
public:
    CProxyProcess(const std::string& program, std::vector<std::string> args, int port) {
        args.insert(args.begin(), program);
        m_process = std::make_unique<testing_support::CChildProcess>(args);
        m_error = m_process->Error();
        for (int i = 0; i < 100 && m_error.empty(); ++i) {
            QvComm2::CSocket probe;
            probe.Create();
            probe.SetTimeout(200);
            if (probe.Connect("127.0.0.1", port) == 0) return;
            if (!m_process->Running()) m_error = program + " exited at start";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_error.empty()) m_error = program + " does not listen on its port";
    }
    const std::string& Error() const { return m_error; }

private:
    std::unique_ptr<testing_support::CChildProcess> m_process;
    std::string m_error;
};

// dante without authentication on the port, passing connects from the loopback anywhere; its log,
// with a line per connect it passes, goes to danted.log in the folder.
inline std::unique_ptr<CProxyProcess> StartDante(const testing_support::TempDir& dir, int port) {
    std::string config = "logoutput: " + dir.file("danted.log") + "\n";
    config += "internal: 127.0.0.1 port = " + std::to_string(port) + "\n";
    config += R"(external: 127.0.0.1
clientmethod: none
socksmethod: none
)";
    if (::geteuid() == 0) config += "user.privileged: root\nuser.unprivileged: nobody\n";
    config += R"(client pass {
    from: 127.0.0.0/8 to: 0.0.0.0/0
}
socks pass {
    from: 127.0.0.0/8 to: 0.0.0.0/0
    command: connect
    protocol: tcp
    log: connect
}
)";
    testing_support::WriteAll(dir.file("danted.conf"), config);
    return std::make_unique<CProxyProcess>(
        "danted",
        std::vector<std::string>{"-f", dir.file("danted.conf"), "-p", dir.file("danted.pid"), "-N", "1"},
        port);
}

// tinyproxy on the port, asking for the user "trader" with the password "s3cret"; the connects it
// passes are written to tinyproxy.log in the folder.
inline std::unique_ptr<CProxyProcess> StartTinyproxy(const testing_support::TempDir& dir, int port) {
    testing_support::WriteAll(dir.file("tinyproxy.conf"),
                              "Port " + std::to_string(port) +
                                  "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                                  "Allow 127.0.0.1\nBasicAuth trader s3cret\nLogLevel Connect\nLogFile \"" +
                                  dir.file("tinyproxy.log") + "\"\n");
    return std::make_unique<CProxyProcess>(
        "tinyproxy", std::vector<std::string>{"-d", "-c", dir.file("tinyproxy.conf")}, port);
}

}  // namespace protocol_test
