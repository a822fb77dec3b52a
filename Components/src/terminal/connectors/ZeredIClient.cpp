/*
 * Runs one loopback connection on its own thread and translates between framed UTF-8 JSON and the
 * terminal's CP1251 values. Run connects, checks who owns the peer, then feeds each chunk read to
 * a MessageFramer and passes the payloads it completes to onMessage. Message classes build
 * outgoing text with Write and fill their fields from incoming text with Read; framing is a
 * separate step before Send, which writes the bytes as given. m_writeLock guards the socket
 * between Run and the senders, m_open tells senders whether the peer has been accepted, and
 * m_logLock guards the log.
 */
#include "terminal/connectors/ZeredIClient.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <locale.h>

#include "platform/kernel/LoopbackPeer.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Winsock.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/protocol/comm/InputStream.h"

namespace ZeredIClient {

namespace {

constexpr DWORD kConnectTimeout = 5000;
constexpr DWORD kStopWait = 2000;
constexpr DWORD kWriteWait = 100;
constexpr int kReadSize = 1024;
// A frame this long, not complete yet, is gathered in its own message rather than in the buffer.
constexpr std::size_t kLongFrame = 64 * 1024;

// The C locale's numbers on this thread while it lives.
class CNumericLocale {
public:
    // uselocale changes the calling thread alone, so other threads keep their number format. If
    // newlocale fails, the object does nothing and the thread's current locale stays in force.
    CNumericLocale() : m_c(::newlocale(LC_NUMERIC_MASK, "C", nullptr)) {
        if (m_c) m_previous = ::uselocale(m_c);
    }
    // The previous locale is put back before the C one is freed, because a locale still in use
    // must not be freed.
    ~CNumericLocale() {
        if (!m_c) return;
        ::uselocale(m_previous);
        ::freelocale(m_c);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_c;
    locale_t m_previous = nullptr;
};

// Compact JSON with the members in their order; a number with a fraction keeps its 17 digits.
void WriteJson(const Json& value, std::string& out) {
    // Written by hand rather than with one dump() of the whole tree, because floats need
    // FormatPrice and keys and texts need converting to UTF-8 first. Wrapping a converted text in
    // Json and dumping it supplies the quotes and escapes. Integers, booleans and null take the
    // default branch.
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                out += Json(platform::text::Cp1251ToUtf8(it.key())).dump();
                out += ':';
                WriteJson(it.value(), out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (i) out += ',';
                WriteJson(value[i], out);
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float:
            out += FormatPrice(value.get<double>());
            break;
        case Json::value_t::string:
            // The terminal's texts are CP1251; the wire's are UTF-8.
            out += Json(platform::text::Cp1251ToUtf8(value.get_ref<const std::string&>())).dump();
            break;
        default:
            out += value.dump();
    }
}

// The gateway's messages are a few levels deep; one nested deeper is refused as it is read, before a
// copy of it (which recurses) could take the reader's stack.
constexpr int kMaxDepth = 64;

Json ParseObject(const std::string& text) {
    const Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
        if (depth > kMaxDepth) throw MessageError("nested deeper than " + std::to_string(kMaxDepth));
        return true;
    };
    // The false makes a syntax error come back as a discarded value instead of the library's own
    // exception, so callers see bad text as MessageError, the same type the depth limit throws.
    Json top = Json::parse(text, limit, false);
    if (top.is_discarded()) throw MessageError("not JSON");
    if (!top.is_object()) throw MessageError("not a JSON object");
    return top;
}

// Null both for a missing name and for a body that is no object. The pointer refers into `body`,
// so it must not outlive it or a change to its members.
const Json* Member(const Json& body, const char* name) {
    if (!body.is_object()) return nullptr;
    const auto found = body.find(name);
    return found == body.end() ? nullptr : &*found;
}

std::string Format(const char* format, int a, int b) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

std::string FormatPrice(double value) {
    CNumericLocale c;
    char text[64];
    // The '#' keeps the trailing zeros and the point: 100 gives "100.00000000000000" and 0.1 gives
    // "0.10000000000000001". Seventeen significant digits are enough to read the same double back.
    std::snprintf(text, sizeof text, "%#.17g", value);
    return text;
}

// ---- the framer ----

void MessageFramer::AddFrame(std::string& text) const {
    // The length counts the bytes of the text before the insertion, so the text must already be in
    // its wire encoding. "{}" becomes 0x1D, "2", 0x1C, "{}".
    text.insert(0, std::string(1, kStartMarker) + std::to_string(text.size()) + kEndMarker);
}

void MessageFramer::SplitFrames(const char* chunk, std::size_t size, std::vector<std::string>& messages,
                                std::vector<std::string>* dropped) {
    messages.clear();
    // A long payload is being gathered: the chunk goes to it first, and whatever is left over is
    // scanned as usual. While bytes are still lacking the call returns with no messages.
    if (m_longNeeded > 0) {
        const std::size_t take = std::min(size, m_longNeeded);
        m_long.append(chunk, take);
        m_longNeeded -= take;
        chunk += take;
        size -= take;
        if (m_longNeeded > 0) return;
        messages.push_back(std::move(m_long));
        // A moved-from string has an unspecified content; a fresh one keeps Pending() right.
        m_long = std::string();
    }
    // Taken bytes are removed only when they are the whole buffer or at least half of it, so the
    // cost of moving the remainder stays in proportion to the bytes received.
    if (m_read > 0 && m_read == m_buffer.size()) {
        m_buffer.clear();
        m_read = 0;
    } else if (m_read > 0 && m_read >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_read);
        m_read = 0;
    }
    m_buffer.append(chunk, size);
    const auto drop = [&](const std::string& why) {
        if (dropped) dropped->push_back(why);
    };
    while (m_read < m_buffer.size()) {
        const std::size_t start = m_buffer.find(kStartMarker, m_read);
        if (start == std::string::npos) {
            // Nothing here can begin a frame.
            if (m_read < m_buffer.size()) drop("bytes without a frame");
            m_read = m_buffer.size();
            break;
        }
        const std::size_t end = m_buffer.find(kEndMarker, start + 1);
        if (end == std::string::npos) {
            // A length longer than any allowed one will never end well: look for the next start.
            if (m_buffer.size() - start - 1 > 10) {
                drop("frame length without its end marker");
                // Resuming one byte after this marker, rather than further on, keeps a real start
                // marker among the following bytes from being lost. The largest allowed length has
                // 8 digits, so more than 10 bytes without an end marker cannot be a valid length.
                m_read = start + 1;
                continue;
            }
            // The length may still be on its way: the frame stays in the buffer from its start
            // marker and is scanned again with the next chunk.
            m_read = start;
            break;
        }
        std::size_t length = 0;
        // False from the outset for an empty length, when the two markers are adjacent.
        bool decimal = end > start + 1;
        for (std::size_t i = start + 1; i < end && decimal; ++i) {
            const char c = m_buffer[i];
            // The test of `length` stops the loop at the first digit after the limit is passed, so
            // a long run of digits cannot overflow. A value that passes the limit with its last
            // digit, such as 99999999, still counts as decimal and is caught by the check below.
            decimal = c >= '0' && c <= '9' && length <= kMaxFrameLength;
            if (decimal) length = length * 10 + static_cast<std::size_t>(c - '0');
        }
        if (!decimal || length > kMaxFrameLength) {
            drop(decimal || end - start - 1 > 0
                     ? "frame length " + m_buffer.substr(start + 1, end - start - 1)
                     : std::string("empty frame length"));
            m_read = start + 1;
            continue;
        }
        if (m_buffer.size() - end - 1 < length) {
            if (length >= kLongFrame) {
                // The rest of a long payload goes straight into its message as it comes.
                m_long.reserve(length);
                m_long.assign(m_buffer, end + 1, std::string::npos);
                // With a length of 100000 and 1000 payload bytes in the buffer, m_long takes the
                // 1000 and 99000 remain. The buffer held nothing beyond this frame, so marking it
                // wholly read loses nothing.
                m_longNeeded = length - m_long.size();
                m_read = m_buffer.size();
                break;
            }
            // A shorter frame waits in the buffer, and its length is parsed again on the next
            // chunk.
            m_read = start;
            break;
        }
        // For 0x1D "2" 0x1C "{}" at offset 0, `end` is 2, the payload starts at 3 and m_read
        // becomes 5. A length of 0 gives an empty message.
        messages.emplace_back(m_buffer, end + 1, length);
        m_read = end + 1 + length;
    }
}

bool MessageFramer::ReadHeader(const std::string& text) {
    // Cleared before parsing, so that a text that is refused or has no header does not leave the
    // previous message's values behind. A header without "MsgType" leaves the type at -1.
    m_version.clear();
    m_msgTime.clear();
    m_msgType = -1;
    const Json top = ParseObject(text);
    const Json* header = Member(top, "header");
    if (!header) return false;
    if (!header->is_object()) throw MessageError("\"header\" is not an object");
    m_version = BodyText(*header, "Version");
    m_msgTime = BodyText(*header, "MsgTime");
    if (Member(*header, "MsgType")) m_msgType = BodyInteger(*header, "MsgType");
    return m_version == "1.0";
}

// ---- the envelope ----

bool BaseMessage10::Write(std::string& text) {
    char sent[32] = {};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(sent, sizeof sent, "%Y.%m.%d %H:%M:%S", &local);
    m_header = Json::object();
    m_header["Version"] = "1.0";
    m_header["MsgDateTimeSending"] = sent;
    // The type comes from the derived class through the virtual call; header and footer are
    // rebuilt on each Write, so only the body carries what the caller filled in.
    m_header["MsgType"] = GetMsgType();
    m_footer = Json::object();
    Json top = Json::object();
    top["header"] = m_header;
    // A body that has been turned into something other than an object is sent as {}, so the
    // envelope keeps its shape.
    top["body"] = m_body.is_object() ? m_body : Json::object();
    top["footer"] = m_footer;
    text.clear();
    WriteJson(top, text);
    return true;
}

bool BaseMessage10::Read(const std::string& text) {
    const Json top = ParseObject(text);
    bool header = false, body = false, footer = false, all = true;
    for (auto it = top.begin(); it != top.end(); ++it) {
        if (it.key() == "header") {
            m_header = it.value();
            header = true;
            // The hook stands before `&& all` so that it runs even after an earlier part returned
            // false. The parts are handled in the order the text has them, so a hook cannot count
            // on another having run.
            all = ParseHeader() && all;
        } else if (it.key() == "body") {
            m_body = it.value();
            body = true;
            all = ParseBody() && all;
        } else if (it.key() == "footer") {
            m_footer = it.value();
            footer = true;
            all = ParseFooter() && all;
        }
    }
    // All three parts must be present and all three hooks must return true. The base hooks return
    // false, so a class that overrides ParseBody alone gets its fields filled while Read still
    // returns false.
    return header && body && footer && all;
}

std::int32_t BodyInteger(const Json& body, const char* name) {
    const Json* value = Member(body, name);
    if (!value) throw MessageError(std::string("no \"") + name + "\"");
    // Decided by how the number is written: 5 is accepted, 5.0 is a float to the parser and is
    // refused.
    if (!value->is_number_integer()) throw MessageError(std::string("\"") + name + "\" is not an integer");
    return static_cast<std::int32_t>(value->get<std::int64_t>());
}

double BodyNumber(const Json& body, const char* name) {
    const Json* value = Member(body, name);
    if (!value) throw MessageError(std::string("no \"") + name + "\"");
    // Integers pass too, so 100 reads as 100.0.
    if (!value->is_number()) throw MessageError(std::string("\"") + name + "\" is not a number");
    return value->get<double>();
}

std::string BodyText(const Json& body, const char* name) {
    const Json* value = Member(body, name);
    if (!value) return {};
    if (!value->is_string()) throw MessageError(std::string("\"") + name + "\" is not a text");
    // The reverse of the conversion in WriteJson: the fields hold CP1251 from here on.
    return platform::text::Utf8ToCp1251(value->get_ref<const std::string&>());
}

namespace {
void RequireBody(const Json& body) {
    if (!body.is_object()) throw MessageError("\"body\" is not an object");
}
}  // namespace

bool OrderParser::ParseBody() {
    // The fields are assigned one by one, so a MessageError part of the way leaves the earlier
    // ones new and the later ones as they were; a parser that threw should not have its fields
    // used. Numeric members are required, while an absent text becomes empty.
    RequireBody(m_body);
    id = BodyInteger(m_body, "id");
    orderno = BodyInteger(m_body, "orderno");
    action = BodyInteger(m_body, "action");
    amount = BodyNumber(m_body, "amount");
    price = BodyNumber(m_body, "price");
    type = BodyInteger(m_body, "type");
    state = BodyInteger(m_body, "state");
    exchange = BodyText(m_body, "exchange");
    security = BodyText(m_body, "security");
    mark_order_id = BodyInteger(m_body, "mark_order_id");
    dateTime = BodyText(m_body, "dateTime");
    return true;
}

bool TradeParser::ParseBody() {
    RequireBody(m_body);
    tradeno = BodyInteger(m_body, "tradeno");
    orderno = BodyInteger(m_body, "orderno");
    exchange = BodyText(m_body, "exchange");
    security = BodyText(m_body, "security");
    action = BodyInteger(m_body, "action");
    amount = BodyNumber(m_body, "amount");
    price = BodyNumber(m_body, "price");
    datetime = BodyText(m_body, "datetime");
    return true;
}

bool ErrorParser::ParseBody() {
    RequireBody(m_body);
    code = BodyInteger(m_body, "code");
    text = BodyText(m_body, "text");
    return true;
}

bool OpenPositionsParser::ParseBody() {
    RequireBody(m_body);
    portfolio = BodyText(m_body, "portfolio");
    exchange = BodyText(m_body, "exchange");
    security = BodyText(m_body, "security");
    amount = BodyNumber(m_body, "amount");
    // Read and not used: they need not come, but a present one must be a number.
    double* unused[] = {&amountPlanned, &goBuy,     &goSell,       &price,
                        &profit,        &stepPrice, &averagePrice, &couponValue};
    const char* names[] = {"amountPlanned", "goBuy",     "goSell",       "price",
                           "profit",        "stepPrice", "averagePrice", "couponValue"};
    for (std::size_t i = 0; i < std::size(names); ++i)
        if (Member(m_body, names[i])) *unused[i] = BodyNumber(m_body, names[i]);
    // Any value but 1 is taken as 2. An absent member leaves the field alone, which is 2 in a new
    // parser.
    if (Member(m_body, "type")) type = BodyInteger(m_body, "type") == 1 ? 1 : 2;
    return true;
}

// ---- the client ----

CClient::CClient(int port) : m_port(port) {}

CClient::~CClient() {
    // The derived part is already destroyed here, so a thread still running would no longer reach
    // its overrides of the hooks. A class whose hooks use its own members has to call Disconnect
    // in its own destructor.
    Disconnect();
    JoinInDestructor();
}

bool CClient::Connect() {
    // One thread at a time uses the socket and the stop event. True means only that the thread
    // started: the outcome of the connection comes through onConnect, or through onDisconnect when
    // it fails.
    Disconnect();
    try {
        Start();
        return true;
    } catch (const Win32::CException&) {
        return false;
    }
}

void CClient::Disconnect() {
    if (IsRunning()) Log("\nSHUTDOWN: Initiated\n");
    // The read and the connect watch the stop event in steps of 100 ms.
    Stop(kStopWait);
}

bool CClient::Send(const char* data, int length, bool log) {
    if (!data) return false;
    const std::size_t size = length < 0 ? std::strlen(data) : static_cast<std::size_t>(length);
    // A connect under way holds the lock for up to its time-out: a send then fails at once.
    if (!m_open) {
        if (log) Log("\n\nOut: " + std::string(data, size));
        Log(Format("\nFAILED: WRITE %d, WSAError:%d\n", -1, WSAENOTCONN));
        return false;
    }
    std::lock_guard<std::mutex> guard(m_writeLock);
    // Logged while the lock is held, so the outgoing texts stand in the log in the order they are
    // written to the socket.
    if (log) Log("\n\nOut: " + std::string(data, size));
    int result = -1;
    // m_open is tested again because Run may have closed the connection while this call waited for
    // the lock.
    if (m_open && m_socket.IsOpen()) result = m_socket.Send(data, static_cast<int>(size), kWriteWait);
    // A partial write counts as a failure too; the negative result is tested first, since the cast
    // would turn it into a huge size.
    if (result < 0 || static_cast<std::size_t>(result) != size) {
        Log(Format("\nFAILED: WRITE %d, WSAError:%d\n", -1, ::WSAGetLastError()));
        return false;
    }
    return true;
}

void CClient::OpenLog(const char* name, const std::string& folder, int sizeLimit) {
    std::lock_guard<std::mutex> guard(m_logLock);
    // The old log is destroyed before the new one is opened, and both happen under the lock, so a
    // Log call on another thread meets a whole log or waits.
    m_log.reset();
    if (!name) return;
    Win32::SLogHeader header;
    m_log = std::make_unique<Win32::CLogFile>(name, false, folder.c_str(), sizeLimit, &header);
}

void CClient::CloseLog() {
    std::lock_guard<std::mutex> guard(m_logLock);
    m_log.reset();
}

void CClient::Log(const std::string& text) {
    // The mutex is not recursive: Log must not be called by code that already holds m_logLock.
    std::lock_guard<std::mutex> guard(m_logLock);
    if (m_log) m_log->Write("", text.c_str(), static_cast<DWORD>(text.size()));
}

int CClient::Run() {
    onStart();
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        if (m_socket.IsOpen()) m_socket.ShutdownAndClose();
        m_socket.Create();
        m_socket.SetTimeout(kConnectTimeout);
        // Must follow Create and precede Connect, so that a stop request can end the wait for the
        // connection.
        m_socket.SetStopEvent(GetStopEvent().GetHandle());
    }
    Log("\n\nConnecting...");
    // Only this thread changes the socket's handle: the sends of others wait on the lock meanwhile.
    int connected;
    {
        std::lock_guard<std::mutex> guard(m_writeLock);
        connected = m_socket.Connect("127.0.0.1", m_port);
    }
    if (connected != 0) {
        Log(Format("\nFAILED: Connection failed: %d, WSAError:%d\n", connected, m_socket.GetError()));
        {
            std::lock_guard<std::mutex> guard(m_writeLock);
            m_socket.Close();
        }
        onDisconnect();
        return 0;
    }
    Log("OK\n");
    // Whatever took the gateway's port first answers there: only a program of the user's own, or of a
    // user the settings trust, gets the trader's orders.
    uid_t peer = 0;
    const bool known = platform::FindLoopbackPeerUid(m_socket.GetHandle(), peer);
    // An owner that cannot be found is treated like an untrusted one. The check comes before
    // m_open is set, so a Send from another thread fails until the peer has been accepted.
    if (!known || !platform::IsTrustedLoopbackUser(peer)) {
        const std::string holder = known ? "программой пользователя " + platform::DescribeUser(peer)
                                         : "программой, чей владелец не найден";
        const std::string why = "порт " + std::to_string(m_port) + " занят " + holder +
                                ": соединение с ней закрыто, заявки ей не передаются.";
        Log("\nFAILED: " + why + "\n");
        {
            std::lock_guard<std::mutex> guard(m_writeLock);
            m_socket.ShutdownAndClose();
        }
        // Called with the lock released and the socket already closed; onDisconnect follows here
        // as on the other ways out.
        onRefused(why);
        onDisconnect();
        return 0;
    }
    // Set before onConnect, so that the hook can already send.
    m_open = true;
    try {
        QvComm2::CTcpInputStream input(m_socket, nullptr, 0, nullptr);
        MessageFramer framer;
        onConnect();
        std::vector<char> chunk(kReadSize);
        std::vector<std::string> messages, dropped;
        for (;;) {
            // Looked at before each read, so a stop that came while messages were being handled
            // ends the loop; the throw leads to the common closing code below.
            if (::WaitForSingleObject(GetStopEvent().GetHandle(), 0) == WAIT_OBJECT_0)
                throw QvComm2::CInterruptedException("QvComm2::CClient::objectThreadProc",
                                                     "Client message loop interrupted by EventShutdown");
            const int read = input.Read(chunk.data(), kReadSize, GetStopEvent().GetHandle());
            // SplitFrames clears `messages` itself but only appends to `dropped`.
            dropped.clear();
            framer.SplitFrames(chunk.data(), static_cast<std::size_t>(read), messages, &dropped);
            for (const std::string& why : dropped) Log("\nDROPPED: " + why + "\n");
            // A false result skips one message, while an exception that leaves onMessage,
            // MessageError included, ends the loop and closes the connection. An override that
            // wants to survive a malformed message has to catch it itself.
            for (const std::string& message : messages)
                if (!onMessage(message)) Log("\nSKIPPED: a message that is not taken\n");
        }
    } catch (const QvComm2::CInterruptedException& e) {
        Log(std::string("\n\nShutDown: ") + e.GetMessage());
    } catch (const Win32::CException& e) {
        Log(std::string("\n\nException: ") + e.GetMessage());
    } catch (const std::exception& e) {
        // Whatever ends the reader ends the connection too, and says so: a connection nobody reads
        // would show as up while its reports went unread.
        Log(std::string("\n\nException: ") + e.what());
    } catch (...) {
        Log("\n\nException: unknown");
    }
    {
        // Under the lock, a send in progress finishes before the socket is closed, and one that
        // was waiting then finds m_open false.
        std::lock_guard<std::mutex> guard(m_writeLock);
        m_open = false;
        m_socket.ShutdownAndClose();
    }
    onDisconnect();
    return 0;
}

}  // namespace ZeredIClient
