#pragma once

#include <zlib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Scenario.h"
#include "platform/kernel/Types.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/Socket.h"

namespace QvComm2 {
class CMessage;
}

namespace market_sim {

struct SConfig {
    // Name to password. Empty: every login is accepted.
    std::map<std::string, std::string> users;
    std::vector<SStep> scenario;
    // Milliseconds of client silence after which the simulator pings; a second silent period ends
    // the session. 0: no pings of its own.
    int pingInterval = 0;
    bool verbose = false;
};

// One client connection: greets, answers the login, pings and the compression request, and plays
// the scenario once the login is accepted.
class CSession : public QvComm2::IWriter {
public:
    CSession(int handle, const SConfig& config, HANDLE stopEvent);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Returns when the client leaves, the session closes itself or the stop event is set.
    void Run();

    bool Write(const char* bytes, int length, bool dump) override;

private:
    void Handle(QvComm2::CMessage& message);
    void Login(QvComm2::CMessage& message);
    void SwitchCompressionOn();
    void PlayScenario();
    bool Pause(int milliseconds);
    void Close();
    void Log(const char* direction, const std::string& frame) const;

    QvComm2::CSocket m_socket;
    const SConfig& m_config;
    HANDLE m_stopEvent;
    std::mutex m_writeLock;
    bool m_compressed = false;
    z_stream m_deflate{};
    std::atomic<bool> m_closing{false};
    bool m_loggedIn = false;
};

}  // namespace market_sim
