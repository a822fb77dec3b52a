#include "QvDdi/dbcsession.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "platform/kernel/LoopbackPeer.h"
#include "platform/kernel/Sync.h"

namespace qvddi {
namespace {

// The thread never blocks for longer than one of these: a poll for a connection, a read.
constexpr int kAcceptPoll = 500;
constexpr int kReceiveWait = 200;
constexpr int kSendWait = 200;
// How long the thread waits before it tries a port it could not take again.
constexpr DWORD kListenRetry = 2000;

void StandardErrorSink(const char* line) {
    static const bool enabled = std::getenv("TESSAMAR_DDI_TRACE") != nullptr;
    if (enabled) std::fputs(line, stderr);
}

std::atomic<TraceSink> g_sink{StandardErrorSink};

std::string Format(const char* format, ...) {
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    return text;
}

// A time as a local-time text of 24 characters and a line feed, as ctime writes it.
std::string TimeText(std::int32_t seconds) {
    const std::time_t time = seconds;
    std::tm local{};
    char text[64];
    if (!localtime_r(&time, &local) ||
        std::strftime(text, sizeof text, "%a %b %d %H:%M:%S %Y\n", &local) == 0)
        return "?\n";
    return text;
}

std::string Command(const unsigned char* header) {
    return std::string(reinterpret_cast<const char*>(header + 8), 4);
}

}  // namespace

void SetTraceSink(TraceSink sink) { g_sink.store(sink ? sink : StandardErrorSink); }

void TraceLine(const std::string& line) { g_sink.load()(line.c_str()); }

CDbcSession::CDbcSession(const std::string& host, int port)
    : m_host(host.substr(0, 63)), m_port(port), m_body(kMaxBody) {
    m_shutDown = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!m_shutDown) throw std::runtime_error("CDbcSession: no shut-down event");
    m_serviceList = ServiceListPacket();
    m_status = StatusPacket();
    m_messageNames = {{"MESSAGE_STATUS", 0},
                      {"MESSAGE_CONNECT", 1},
                      {"MESSAGE_DISCONNECT", 2},
                      {"UU", 3},
                      {"ROSCOMMAND_OP", 4}};
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        ::CloseHandle(m_shutDown);
        throw std::runtime_error("CDbcSession: the thread did not start");
    }
}

CDbcSession::~CDbcSession() {
    Trace("_shut_down_signal.Set()\n");
    ::SetEvent(m_shutDown);
    // Every wait of the thread is bounded, so it ends within about half a second: it is never cut off.
    // Joined, not waited for: the library may be unloaded as soon as this returns, and the thread
    // must have left its code by then.
    m_thread.join();
    CloseClient();
    ::CloseHandle(m_shutDown);
    m_listener.Close();
}

bool CDbcSession::IsShutDown() const { return ::WaitForSingleObject(m_shutDown, 0) == WAIT_OBJECT_0; }

void CDbcSession::Trace(const std::string& line) const { TraceLine(line); }

void CDbcSession::Status(const char* name, const std::string& text) const {
    Trace(Format("%s: %s\n", name, text.c_str()));
}

bool CDbcSession::OpenListener() {
    if (m_listener.Create() == 0 && m_listener.Bind(m_host, m_port) == 0 && m_listener.Listen(5) == 0)
        return true;
    // Nothing stays half open: the next try starts from a new socket.
    m_listener.Close();
    return false;
}

bool CDbcSession::IsOwnUsersPeer(const CDdiSocket& client) const {
    uid_t uid = 0;
    return platform::FindLoopbackPeerUid(client.GetHandle(), uid) && uid == ::geteuid();
}

void CDbcSession::Run() {
    bool told = false;
    while (!OpenListener()) {
        uid_t holder = 0;
        if (!told && platform::FindLoopbackListenerUid(m_port, holder))
            Trace(Format("DBC on port %d: the port is held by %s\r\n", m_port,
                         platform::DescribeUser(holder).c_str()));
        else if (!told)
            Trace(Format("DBC on port %d: the port cannot be taken\r\n", m_port));
        told = true;
        if (::WaitForSingleObject(m_shutDown, kListenRetry) == WAIT_OBJECT_0) return;
    }
    m_listening = true;
    Trace(Format("DBC on port %d started.\r\n", m_port));
    SMessage message;
    while (!IsShutDown()) {
        Status("STAT_DBC_STATUS", "waiting...");
        Status("STAT_DBC_CLIENT", "...");
        bool pending = false;
        while (!pending && !IsShutDown()) {
            const int ready = m_listener.WaitReadable(kAcceptPoll);
            if (ready < 0 && ::WaitForSingleObject(m_shutDown, kAcceptPoll) == WAIT_OBJECT_0) break;
            pending = ready > 0;
        }
        if (!pending) break;
        Status("STAT_DBC_STATUS", "incoming connection...");
        std::unique_ptr<CDdiSocket> client = m_listener.Accept();
        if (!client) {
            Status("STAT_DBC_STATUS", "accept fail...");
            continue;
        }
        if (!IsOwnUsersPeer(*client)) {
            Trace(Format("[%d] a program of another user is refused\r\n", m_port));
            client->Close();
            continue;
        }
        Status("STAT_DBC_STATUS", "incoming connection...");
        client->SetKeepAlive();
        SetClient(std::move(client));
        Status("STAT_DBC_STATUS", "on-line");
        for (bool goOn = true; goOn && !IsShutDown();) {
            switch (ReceiveMessage(message)) {
                case kNothing:
                    break;
                case kRequest:
                    goOn = DispatchRequest(message);
                    break;
                case kRealtime:
                    DispatchRealtime(message);
                    break;
                default:
                    Trace(Format("[%d] connection lost\r\n", m_port));
                    goOn = false;
                    break;
            }
        }
        if (!IsShutDown()) CallHook(nullptr, 3);
        CloseClient();
        Status("STAT_DBC_STATUS", "connection lost...");
    }
}

int CDbcSession::ReceiveMessage(SMessage& message) {
    CDdiSocket& client = *m_client;
    if (m_headerFill < kHeaderSize) {
        const int got = client.Receive(m_header + m_headerFill, kHeaderSize - m_headerFill, kReceiveWait);
        if (got < 0) return kLost;
        m_headerFill += got;
        if (m_headerFill < kHeaderSize) return kNothing;
        // A length out of bounds, or a first byte of neither kind, ends the connection.
        std::int32_t total = 0;
        if (m_header[0] == kRequestMark)
            total = ReadInt32(m_header + 16);
        else if (m_header[0] == kRealtimeMark)
            total = ReadInt32(m_header + 8);
        else
            return kLost;
        if (total < kHeaderSize || total - kHeaderSize > kMaxBody) {
            Trace(Format("[%d] message length %d refused\r\n", m_port, total));
            return kLost;
        }
        m_bodyLength = total - kHeaderSize;
        m_bodyFill = 0;
    }
    if (m_bodyFill < m_bodyLength) {
        const int got = client.Receive(m_body.data() + m_bodyFill, m_bodyLength - m_bodyFill, kReceiveWait);
        if (got < 0) return kLost;
        m_bodyFill += got;
        if (m_bodyFill < m_bodyLength) return kNothing;
    }
    std::memcpy(message.header, m_header, kHeaderSize);
    message.body.assign(m_body.begin(), m_body.begin() + m_bodyLength);
    m_headerFill = m_bodyFill = m_bodyLength = 0;
    return message.header[0] == kRequestMark ? kRequest : kRealtime;
}

bool CDbcSession::DispatchRequest(SMessage& message) {
    const std::string command = Command(message.header);
    const std::int32_t value = ReadInt32(message.header + 12);
    Trace(Format("DBCQS: %4.4s %d %d\r\n", command.c_str(), value, ReadInt32(message.header + 16)));
    unsigned char* body = message.body.data();
    const int length = static_cast<int>(message.body.size());
    bool result = false;
    if (command == "0140") {
        if (length >= kStatusBody) {
            body[32] = 0;
            Status("STAT_DBC_CLIENT", ReadText(body, body + 32, 32));
            MakeStatusReply(body, std::time(nullptr));
            result = ReplyWhole(message);
        }
    } else if (command == "0300") {
        if (length >= kLoginBody) {
            const SDbcLogin login = ReadLogin(body);
            // The login's texts may hold a password: they are shown masked, here and to the terminal.
            const std::string masked = MaskedLoginText(login);
            Status("STAT_DBC_CLIENT", masked);
            CallHook(masked.c_str(), 2);
            Trace(Format("Login [%d] 0300 [status:%d, id_stat=%d] : %s\r\n", m_port, login.status,
                         static_cast<int>(login.statusId), masked.c_str()));
            MakeLoginReply(body);
            result = ReplyWhole(message);
        }
    } else if (command == "0200") {
        SDbcHistoryRequest history;
        switch (value) {
            case 1:
                if ((result = ReadDailyHistory(body, length, history)))
                    Trace(Format("%s Daily history: %s - ", history.symbol.c_str(),
                                 TimeText(history.from).c_str()) +
                          TimeText(history.to) + "\r\n");
                break;
            case 2:
            case 3:
                if (!(value == 2 ? ReadTickHistory : ReadMinuteHistory)(body, length, history)) break;
                if (history.symbol == "$TSDAYS") {
                    const Bytes days = DaysAnswer();
                    result = SendWhole(days.data(), static_cast<int>(days.size()), 0);
                } else {
                    Trace(Format(value == 2 ? "Tick history: %s - " : "Minutes history: %s - ",
                                 TimeText(history.from).c_str()) +
                          TimeText(history.to) + "\r\n");
                    result = true;
                }
                break;
            case 100000003:
                result = ReplyWhole(message);
                break;
            default:
                break;
        }
        // The session sends no history data: the request is dropped once read.
    }
    if (!result)
        Trace(Format("[%d] UNSUPPORTED: %4.4s, %lu, %d\r\n", m_port, command.c_str(),
                     static_cast<unsigned long>(static_cast<std::uint32_t>(value)),
                     ReadInt32(message.header + 16)));
    return result;
}

void CDbcSession::DispatchRealtime(const SMessage& message) {
    const unsigned char* body = message.body.data();
    const std::string text = ReadText(body, body + message.body.size(), message.body.size());
    const std::int32_t signal = ReadInt32(message.header + 4);
    switch (FindMessageName(text)) {
        case 0:
        case 1:
        case 2:
        case 3:
            SendStatus();
            Trace("DBC_H Status sent\r\n");
            break;
        case 4:
            SendServiceList();
            Trace("DBC_H Options sent\r\n");
            break;
        default:
            CallHook(text.c_str(), signal == 1 ? 0 : 1);
            SendStatus();
            Trace(Format("[%d] DBC_H callback call - signal:%d\r\n", m_port, signal));
            break;
    }
}

int CDbcSession::FindMessageName(const std::string& text) const {
    const auto found = m_messageNames.find(text);
    return found == m_messageNames.end() ? -1 : found->second;
}

bool CDbcSession::ReplyWhole(const SMessage& message) {
    Bytes reply(message.header, message.header + kHeaderSize);
    reply.insert(reply.end(), message.body.begin(), message.body.end());
    return SendWhole(reply.data(), static_cast<int>(reply.size()), 0);
}

bool CDbcSession::SendWhole(const void* bytes, int length, int wait) {
    std::lock_guard lock(m_sendLock);
    if (!m_client) return false;
    const int sent = m_client->Send(bytes, length, wait);
    if (sent == length) return true;
    // Part of a packet went: the program's stream is broken, and the session thread drops it.
    if (sent > 0) ::shutdown(m_client->GetHandle(), SHUT_RDWR);
    return false;
}

int CDbcSession::SendStamped(Bytes& packet, int wait) {
    const int length = static_cast<int>(packet.size());
    if (!m_client) return 0;
    const int sent = m_client->Send(packet.data(), length, wait);
    if (sent == length) return sent;
    if (sent > 0) ::shutdown(m_client->GetHandle(), SHUT_RDWR);
    return -1;
}

void CDbcSession::SendStatus() {
    std::lock_guard lock(m_sendLock);
    StampHeader(m_status.data(), ++m_sequence, std::time(nullptr));
    SendStamped(m_status, kSendWait);
}

void CDbcSession::SendServiceList() {
    std::lock_guard lock(m_sendLock);
    StampHeader(m_serviceList.data(), ++m_sequence, std::time(nullptr));
    SendStamped(m_serviceList, kSendWait);
}

int CDbcSession::SendPushed(Bytes (*build)(const std::string&, const SDbcUpdate&, std::uint32_t, std::time_t),
                            const std::string& symbol, const SDbcUpdate& update) {
    std::lock_guard lock(m_sendLock);
    Bytes packet = build(symbol, update, ++m_sequence, std::time(nullptr));
    return SendStamped(packet, kSendWait);
}

int CDbcSession::SendTrade(const std::string& symbol, const SDbcUpdate& update) {
    return SendPushed(&TradePacket, symbol, update);
}

int CDbcSession::SendQuote(const std::string& symbol, const SDbcUpdate& update) {
    return SendPushed(&QuotePacket, symbol, update);
}

void CDbcSession::SetClient(std::unique_ptr<CDdiSocket> client) {
    CloseClient();
    std::lock_guard lock(m_sendLock);
    m_client = std::move(client);
    m_headerFill = m_bodyFill = m_bodyLength = 0;
    m_connected = true;
}

void CDbcSession::CloseClient() {
    std::lock_guard lock(m_sendLock);
    if (!m_client) return;
    m_client->Close();
    m_client.reset();
    // The numbering starts again with the next program, unless pushes come first.
    m_sequence = 0;
    m_connected = false;
}

void CDbcSession::CallHook(const char* text, int kind) {
    // Once shut-down is signalled the hook is not called: the library may be waiting for the thread.
    if (IsShutDown()) return;
    if (const Hook hook = m_hook.load()) hook(text, kind);
}

}  // namespace qvddi
