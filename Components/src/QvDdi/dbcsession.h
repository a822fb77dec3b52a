#pragma once
// The quote server proper: a thread of its own listens on one loopback port, takes one analysis
// program at a time (of the user who runs the terminal only), reads its DBC messages and answers
// them, and tells the library through the hook what the program asks for. The push path sends trade
// and quote packets on the same connection from the caller's thread; one send lock keeps the two
// from interleaving and holds the connection while a push sends on it.
//
// A program that misbehaves (a header of neither kind, a length out of bounds, a body too short for
// the fields read from it) loses its connection; the server waits for the next one.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "QvDdi/DbcPackets.h"
#include "QvDdi/DdiSocket.h"
#include "platform/kernel/Types.h"

namespace qvddi {

// Where trace lines go; by default to the standard error when TESSAMAR_DDI_TRACE is set, else nowhere.
using TraceSink = void (*)(const char* line);
void SetTraceSink(TraceSink sink);
void TraceLine(const std::string& line);

class CDbcSession {
public:
    // (text, kind): 0 stop sending a symbol, 1 send it, 2 a program logged in, 3 it went away.
    using Hook = void (*)(const char* text, int kind);

    // Starts the thread at once; it listens without being waited for.
    CDbcSession(const std::string& host, int port);
    // Signals the thread and waits for it; the connection is closed without a kind 3 hook call.
    ~CDbcSession();
    CDbcSession(const CDbcSession&) = delete;
    CDbcSession& operator=(const CDbcSession&) = delete;

    void SetHook(Hook hook) { m_hook.store(hook); }

    // Bytes sent, -1 when the send failed, 0 when no program is connected. The packet is stamped
    // either way.
    int SendTrade(const std::string& symbol, const SDbcUpdate& update);
    int SendQuote(const std::string& symbol, const SDbcUpdate& update);

    // Whether the listener took the port; for the caller's reports.
    bool IsListening() const { return m_listening.load(); }
    bool IsClientConnected() const { return m_connected.load(); }

private:
    enum EReceived { kNothing = 0, kRequest = 1, kRealtime = 2, kLost = -1 };
    struct SMessage {
        unsigned char header[kHeaderSize];
        Bytes body;
    };

    void Run();
    bool IsShutDown() const;
    // Binds and listens; false (nothing held) when the port cannot be taken.
    bool OpenListener();
    // Whether the accepted connection's peer runs as this user.
    bool IsOwnUsersPeer(const CDdiSocket& client) const;
    int ReceiveMessage(SMessage& message);
    bool DispatchRequest(SMessage& message);
    void DispatchRealtime(const SMessage& message);
    int FindMessageName(const std::string& text) const;
    bool ReplyWhole(const SMessage& message);
    bool SendWhole(const void* bytes, int length, int wait);
    void SendStatus();
    void SendServiceList();
    int SendStamped(Bytes& packet, int wait);
    int SendPushed(Bytes (*build)(const std::string&, const SDbcUpdate&, std::uint32_t, std::time_t),
                   const std::string& symbol, const SDbcUpdate& update);
    void SetClient(std::unique_ptr<CDdiSocket> client);
    void CloseClient();
    void CallHook(const char* text, int kind);
    void Trace(const std::string& line) const;
    void Status(const char* name, const std::string& text) const;

    // Under m_sendLock: the connection, the sequence counter and the stored packets' stamps. The
    // session thread alone changes the connection, so it reads it without the lock.
    std::mutex m_sendLock;
    std::uint32_t m_sequence = 0;
    Bytes m_serviceList;
    Bytes m_status;
    std::unique_ptr<CDdiSocket> m_client;

    std::map<std::string, int> m_messageNames;
    std::thread m_thread;
    CDdiSocket m_listener;
    std::string m_host;
    int m_port;
    HANDLE m_shutDown = nullptr;
    std::atomic<Hook> m_hook{nullptr};
    std::atomic<bool> m_listening{false};
    std::atomic<bool> m_connected{false};

    unsigned char m_header[kHeaderSize]{};
    int m_headerFill = 0;
    Bytes m_body;
    int m_bodyFill = 0;
    int m_bodyLength = 0;
};

}  // namespace qvddi
