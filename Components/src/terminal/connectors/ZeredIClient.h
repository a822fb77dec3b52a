#pragma once
// The ZeredI gateway's wire: a local program on the loopback that takes framed JSON messages. A frame
// is 0x1D, the payload's length in ASCII decimal digits, 0x1C, then the payload; every payload is one
// JSON object {"header":{...},"body":{...},"footer":{...}}. The client is a thread that holds one
// connection, cuts what it reads into messages and hands each to onMessage; Send may be called from
// any thread.
//
// The gateway is an unauthenticated peer: only the loopback address is ever used, so what answers
// there is whatever local program took the port. A connection whose peer runs as another user than
// the terminal's (and than those the settings trust) is closed at once, before anything is sent.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "terminal/foundation/Thread.h"
#include "terminal/protocol/comm/Socket.h"

namespace Win32 {
class CLogFile;
}

namespace ZeredIClient {

using Json = nlohmann::ordered_json;

constexpr char kStartMarker = 0x1D;
constexpr char kEndMarker = 0x1C;
constexpr int kGatewayPort = 5554;
// A frame announcing more is a broken stream, not a message.
constexpr std::size_t kMaxFrameLength = 16u * 1024 * 1024;

// A message the parsers refuse: not a JSON object, a listed member missing or of another type.
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "%#.17g" of the C locale whatever the process's locale: 17 significant digits, always a point.
std::string FormatPrice(double value);

class MessageFramer {
public:
    // The start marker, the decimal length and the end marker in front of the text.
    void AddFrame(std::string& text) const;
    // Appends the chunk and moves every complete frame's payload into `messages` (cleared first),
    // in arrival order. Bytes before a start marker are dropped. A frame whose length is not decimal
    // or is above kMaxFrameLength is dropped and the stream resynchronises at the next start marker;
    // each such drop is described in `dropped` when given.
    void SplitFrames(const char* chunk, std::size_t size, std::vector<std::string>& messages,
                     std::vector<std::string>* dropped = nullptr);
    void SplitFrames(const std::string& chunk, std::vector<std::string>& messages,
                     std::vector<std::string>* dropped = nullptr) {
        SplitFrames(chunk.data(), chunk.size(), messages, dropped);
    }
    // The header of a message text; true when its version is "1.0". Throws MessageError for a text
    // that is not a JSON object or whose header members have other types.
    bool ReadHeader(const std::string& text);
    int GetMsgType() const { return m_msgType; }
    const std::string& GetVersion() const { return m_version; }
    const std::string& GetMsgTime() const { return m_msgTime; }
    // Bytes held for a frame not complete yet.
    std::size_t Pending() const { return m_buffer.size() - m_read + m_long.size(); }

private:
    std::string m_buffer;
    // What of the buffer has been taken: the buffer is compacted once per chunk, not per frame.
    std::size_t m_read = 0;
    // The payload of a long frame so far, and the bytes it still lacks.
    std::string m_long;
    std::size_t m_longNeeded = 0;
    std::string m_version;
    std::string m_msgTime;
    int m_msgType = -1;
};

// The envelope: header, body and footer, each an object whose members keep their order.
class BaseMessage {
public:
    virtual ~BaseMessage() = default;
    virtual bool Write(std::string& text) = 0;
    virtual bool Read(const std::string& text) = 0;
};

class BaseMessage10 : public BaseMessage {
public:
    // The header ("Version", "MsgDateTimeSending" local time, "MsgType"), the body as filled, an
    // empty footer; compact JSON.
    bool Write(std::string& text) override;
    // Parses the text (MessageError when it is no JSON object) and hands each part on.
    bool Read(const std::string& text) override;
    virtual int GetMsgType() const { return -1; }
    Json& Body() { return m_body; }

protected:
    virtual bool ParseHeader() { return false; }
    virtual bool ParseBody() { return false; }
    virtual bool ParseFooter() { return false; }

    Json m_header = Json::object();
    Json m_body = Json::object();
    Json m_footer = Json::object();
};

// Members of the body, by kind: a missing or mistyped one throws MessageError.
std::int32_t BodyInteger(const Json& body, const char* name);
double BodyNumber(const Json& body, const char* name);
// A missing text is empty; another type throws.
std::string BodyText(const Json& body, const char* name);

class OrderParser : public BaseMessage10 {
public:
    int GetMsgType() const override { return 2; }
    std::int32_t id = 0, orderno = 0, action = 0, type = 0, state = 0, mark_order_id = 0;
    double amount = 0, price = 0;
    std::string exchange, security, dateTime;

protected:
    bool ParseBody() override;
};

class TradeParser : public BaseMessage10 {
public:
    int GetMsgType() const override { return 3; }
    std::int32_t tradeno = 0, orderno = 0, action = 0;
    double amount = 0, price = 0;
    std::string exchange, security, datetime;

protected:
    bool ParseBody() override;
};

class ErrorParser : public BaseMessage10 {
public:
    int GetMsgType() const override { return 200; }
    std::int32_t code = 0;
    std::string text;

protected:
    bool ParseBody() override;
};

class OpenPositionsParser : public BaseMessage10 {
public:
    int GetMsgType() const override { return 4; }
    std::string portfolio, exchange, security;
    double amount = 0, amountPlanned = 0, averagePrice = 0, couponValue = 0, goBuy = 0, goSell = 0, price = 0,
           profit = 0, stepPrice = 0;
    std::int32_t type = 2;

protected:
    bool ParseBody() override;
};

// One connection to the gateway per run of the thread; no second attempt.
class CClient : public Win32::CThread {
public:
    // The port is the gateway's; a test gives its own. The address is always the loopback.
    explicit CClient(int port = kGatewayPort);
    ~CClient() override;

    // Stops a running thread, then starts one; false when it cannot start.
    bool Connect();
    // Ends the connection and the thread within 2 s: the socket is shut down, then the thread joined.
    void Disconnect();
    // Any thread; one frame leaves whole before the next. `length` -1: up to the terminating zero.
    // False when the write failed (also without a connection).
    bool Send(const char* data, int length, bool log);
    // Replaces the log; a null name only deletes it.
    void OpenLog(const char* name, const std::string& folder, int sizeLimit);
    void CloseLog();
    Win32::CLogFile* GetLog() const { return m_log.get(); }
    void Log(const std::string& text);

    int Run() override;

protected:
    // True when the message was taken; a refused one is logged and skipped.
    virtual bool onMessage(const std::string& text) = 0;
    virtual void onConnect() {}
    // The connection was closed before any message because of its peer (the text says why, in CP1251);
    // onDisconnect follows.
    virtual void onRefused(const std::string& /*why*/) {}
    virtual void onStart() {}
    virtual void onDisconnect() {}

private:
    int m_port;
    QvComm2::CSocket m_socket;
    // Serialises the writes and the socket's replacement.
    std::mutex m_writeLock;
    std::atomic<bool> m_open{false};
    std::unique_ptr<Win32::CLogFile> m_log;
    std::mutex m_logLock;
};

}  // namespace ZeredIClient
