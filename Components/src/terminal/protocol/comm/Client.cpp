/*
 * Runs one server connection on its own thread: it connects, sets up SSL when asked, then reads
 * frames and dispatches them until a stop or an error, and cleans up. Subclasses take part through
 * the On... hooks, while other threads may write or ask for a stop. m_writeLock guards the
 * socket's state and its sends, m_sslLock the making, use for writing and closing of the SSL
 * session; where both are needed, m_writeLock is taken first. Until the handshake of an SSL
 * connection is complete, only raw handshake bytes leave.
 */
#include "terminal/protocol/comm/Client.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Winsock.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/foundation/SehHandler.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/comm/MessageReader.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/protocol/comm/SSLLibrary.h"

namespace QvComm2 {
namespace {

constexpr const char* kLoopPlace = "QvComm2::CClient::objectThreadProc";
constexpr const char* kHandshakePlace = "QvComm2::CClient::procHandshake";
constexpr const char* kStopText = "Client message loop interrupted by EventShutdown";
constexpr DWORD kSendWait = 100;
// Plain bytes encrypted per call. The result is written back to the same buffer and is longer than
// the input, so a chunk must leave room for that growth.
constexpr int kWriteChunk = 8192;
constexpr int kHandshakeRead = 2048;
// FS "100" GS "1" US: the head of a login.
constexpr char kLoginHead[] = "\034100\0351\037";

// Declared apart from the definition because GCC takes the attribute only on a declaration. It
// lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Longer text is cut to 1023 characters; vsnprintf still ends it with a zero.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Messages are given back with Release, not deleted. As the deleter of a unique_ptr this also
// happens when processing throws.
struct SReleaseMessage {
    void operator()(CMessage* message) const { message->Release(); }
};

}  // namespace

// Matches a frame that starts with FS 2000 GS, or one that starts with FS 500 GS and holds GS 2000
// GS further on. An octal escape takes at most three digits, so "\0342000" is FS followed by
// "2000". substr shortens itself to the frame, so a short frame just fails to match.
bool IsPasswordChange(const char* bytes, std::size_t length) {
    const std::string_view frame(bytes, length);
    constexpr std::string_view head = "\0342000\035";
    constexpr std::string_view envelope = "\034500\035";
    if (frame.substr(0, head.size()) == head) return true;
    return frame.substr(0, envelope.size()) == envelope &&
           frame.find("\0352000\035") != std::string_view::npos;
}

// The write operation the socket stream pings with. Before the handshake of an SSL connection the
// silence it reports is the server not switching SSL on: the run ends instead of a ping going out.
class CClient::CIdlePing : public IWriter {
public:
    explicit CIdlePing(CClient& client) : m_client(client) {}
    bool Write(const char* bytes, int length, bool dump) override {
        // Thrown from inside the stream's read, this passes through the reader and is caught in
        // objectThreadProc, which then ends the run.
        if (m_client.AwaitingHandshake())
            throw Win32::CException(kLoopPlace,
                                    "FAILED: the server did not switch SSL on within the time-out");
        return m_client.Write(bytes, length, dump);
    }

private:
    CClient& m_client;
};

CClient::CClient() = default;

CClient::~CClient() {
    // The thread uses the dump and the socket, so it must have ended before either goes away.
    JoinInDestructor();
    m_dump.reset();
    m_socket.Close();
}

void CClient::SetProxy(const CProxySettings* proxy) {
    m_useProxy = proxy != nullptr;
    m_proxy = proxy ? *proxy : CProxySettings();
}

bool CClient::SetSslPasswords(const char* key, const char* token, const char* pse) {
    // All three are checked before any is stored, so a refusal leaves the earlier passwords in
    // place. Null is stored as empty. New values take effect when the next run loads the SSL
    // library.
    for (const char* text : {key, token, pse})
        if (text && std::strlen(text) > kPasswordLength) return false;
    m_keyPassword = key ? key : "";
    m_tokenPassword = token ? token : "";
    m_psePassword = pse ? pse : "";
    return true;
}

void CClient::SetDump(const char* name, const char* folder, int sizeLimit) {
    // The old log is closed before the new one opens, and a null name just turns the dump off. The
    // log header takes the user name as it is now, so the login should be set first.
    m_dump.reset();
    if (!name) return;
    Win32::SLogHeader header;
    header.login = m_login.user;
    m_dump = std::make_unique<Win32::CLogFile>(name, false, folder, sizeLimit, &header, true);
}

void CClient::Dump(const char* text) {
    if (m_dump) m_dump->Write(text, "");
}

void CClient::DumpFormatted(const char* format, ...) {
    if (!m_dump) return;
    va_list args;
    va_start(args, format);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_dump->Write(text, "");
}

int CClient::Run() {
    objectThreadProc();
    return 0;
}

// Each way out of objectThreadProc ends here, after the socket is closed. The hook runs before the
// counters and the login event are reset.
void CClient::EndRun() {
    OnDisconnected();
    m_traffic = STrafficCounters();
    m_loggedIn.Reset();
}

void CClient::objectThreadProc() {
    // No COM here: nothing the connection calls needs it.
    OnConnecting();
    m_handshakeComplete = false;
    m_loggedIn.Reset();
    m_traffic = STrafficCounters();
    {
        // Writers test m_connected under this lock, so none can be in the middle of a send while
        // the socket is replaced.
        Win32::CLock lock(m_writeLock);
        m_connected = false;
        m_socket.Close();
        m_socket.Create();
        // Connecting, the proxy handshakes and sends end when the run is told to stop.
        m_socket.SetStopEvent(GetStopEvent().GetHandle());
    }
    Dump("\n\nConnecting...");
    const int result = m_useProxy && m_proxy.type != CProxySettings::None
                           ? m_socket.ConnectViaProxy(m_login.host.c_str(), m_login.port, m_proxy)
                           : m_socket.Connect(m_login.host.c_str(), m_login.port);
    if (result != 0) {
        DumpFormatted("\nFAILED: Connection failed: %d, WSAError:%d\n", result, ::WSAGetLastError());
        m_socket.Close();
        EndRun();
        return;
    }
    Dump("OK\n");
    m_connectedAt = ::GetTickCount64();
    // From here writes pass the connection test, but with SSL on they are still refused until the
    // handshake is complete.
    m_connected = true;

    const bool ssl = m_security.useSSL != 0;
    if (ssl && !SetUpSsl()) {
        {
            Win32::CLock lock(m_writeLock);
            m_connected = false;
            m_socket.Close();
        }
        EndRun();
        return;
    }

    // The stream and the reader hold pointers to the socket, the SSL library and the session. They
    // live inside this block so that they are gone before TearDownSsl frees what they point to.
    try {
        CIdlePing ping(*this);
        // Keep-alive off still needs a bound on the wait for the server's SSL switch.
        CTcpInputStream input(m_socket, m_dump.get(), ssl && m_timeout <= 0 ? kDefaultTimeout : m_timeout,
                              &ping);
        CMessageReader reader(input, &m_traffic, m_sslLibrary.get(), &m_sslSession);
        OnConnected();
        const HANDLE stop = GetStopEvent().GetHandle();
        for (;;) {
            // Frames already read go first; the read of the socket asks for the stop itself.
            if (!reader.HasFrame() && ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
                throw CInterruptedException(kLoopPlace, kStopText);
            std::unique_ptr<CMessage, SReleaseMessage> message(
                reader.GetMessage(stop, true, GetFrameArena()));
            ProcessMessage(*message);
            message.reset();
            // The argument is true when no further frame is waiting. If one read brings three
            // frames, the hook gets false, false, true.
            OnFramesRead(!reader.HasFrame());
            OnMessageProcessed(m_traffic);
            // A server that keeps talking in the clear does not switch SSL on either.
            if (AwaitingHandshake() &&
                ::GetTickCount64() - m_connectedAt > static_cast<ULONGLONG>(SslTimeout()))
                throw Win32::CException(kLoopPlace,
                                        "FAILED: the server did not switch SSL on within the time-out");
        }
    } catch (const CInterruptedException& e) {
        // Failures of the handshake are thrown as CInterruptedException too, so they are logged
        // here just like a requested stop.
        DumpFormatted("\n\nShutDown: %s", e.GetMessage());
    } catch (const Win32::CException& e) {
        DumpFormatted("\n\nException: %s", e.GetMessage());
    } catch (const std::exception& e) {
        // Whatever ended the loop, the subclass learns that the connection is gone.
        DumpFormatted("\n\nException: %s", e.what());
    } catch (...) {
        Dump("\n\nException: unknown");
    }

    // A writer that arrives between this and the closing of the socket finds the handshake flag
    // cleared or the library gone, and is refused.
    if (ssl) TearDownSsl();
    {
        Win32::CLock lock(m_writeLock);
        m_connected = false;
        m_socket.Close();
    }
    EndRun();
}

// Loads the library, then opens a context and a session in it. On failure everything opened so far
// is closed and the members are empty again, so the caller has only the socket to close.
bool CClient::SetUpSsl() {
    Win32::CLock lock(m_sslLock);
    std::string keyFile;
    if (!FindKeyDirectory(m_security.keyContainer, keyFile)) {
        Dump("\nBase container dir not found in registry");
        return false;
    }
    DumpFormatted("\nSsl init with path %s", keyFile.c_str());
    try {
        m_sslLibrary = std::make_unique<CSSLLibrary>(keyFile.c_str(), m_keyPassword.c_str(),
                                                     m_tokenPassword.c_str(), m_psePassword.c_str());
    } catch (...) {
        Dump("\nFAILED: QvSSLPro load failed\n");
        return false;
    }
    CSSLLibrary& library = *m_sslLibrary;
    m_sslContext = library.QvSSLOpenSSLContext(m_security.keyContainer.c_str());
    if (m_sslContext) m_sslSession = library.QvSSLOpenSSLSessionContext(m_sslContext);
    // An error code counts even when both handles were returned.
    const int error = library.QvSSLGetLastError();
    if (m_sslContext && m_sslSession && error == 0) return true;
    const char* text = library.QvSSLErrorString(error);
    DumpFormatted("\nFAILED: QvSSLPro initialization failed: Error code: %d. Error string: %s\n", error,
                  text ? text : "");
    // The session goes first, then the context it was opened from, then the library whose
    // functions close both.
    if (m_sslSession) library.QvSSLCloseSSLSessionContext(m_sslSession);
    if (m_sslContext) library.QvSSLCloseSSLContext(m_sslContext);
    m_sslSession = m_sslContext = 0;
    m_sslLibrary.reset();
    return false;
}

void CClient::TearDownSsl() {
    // Waits for an encrypted write in progress, so the session is not closed while a writer uses
    // it.
    Win32::CLock lock(m_sslLock);
    m_handshakeComplete = false;
    if (!m_sslLibrary) return;
    if (m_sslSession) m_sslLibrary->QvSSLCloseSSLSessionContext(m_sslSession);
    if (m_sslContext) m_sslLibrary->QvSSLCloseSSLContext(m_sslContext);
    m_sslSession = m_sslContext = 0;
    m_sslLibrary.reset();
}

void CClient::ProcessMessage(CMessage& message) {
    if (m_dump) {
        const std::string frame = message.GetFrame();
        m_dump->Write("\n\nIn: ", frame.data(), static_cast<DWORD>(frame.size()));
    }
    const int code = message.GetCode();
    const int sub = message.GetIntField(1);
    if (AwaitingHandshake()) {
        // Before the switch only the switch itself counts; a ping is taken but not answered, as
        // nothing leaves before the handshake. Anything else in the clear is not to be believed.
        if (code == 200 && sub == 2008) {
            procHandshake(message);
            return;
        }
        if (code == 100 && sub == 50) return;
        throw CInterruptedException(
            kLoopPlace,
            Format("\nFAILED: message %d/%d came in the clear before the SSL handshake\n", code, sub)
                .c_str());
    }
    bool handled = false;
    if (code == 100 && sub == 50) {
        handled = OnPing(message);
    } else if (code == 200 && (sub == 1 || sub == 2)) {
        // Set before the hook runs, so IsLoggedIn is already true inside OnLoginResult. The hook
        // gets 0 for sub-code 1 and 1 for sub-code 2.
        if (sub == 1) m_loggedIn.Set();
        // A refusal reaches OnMessage too: the controller reads its status text.
        handled = OnLoginResult(sub - 1) && sub == 1;
    } else if (code == 200 && sub == 2008) {
        // With SSL already up this changes nothing. With SSL off there is no session, so
        // procHandshake throws and the run ends.
        handled = procHandshake(message);
    }
    if (!handled) OnMessage(message);
}

// Answers with the same frame, changing only the first digit of its code, so 100 becomes 200. If
// the answer cannot be written the result is false and the ping goes on to OnMessage.
bool CClient::OnPing(CMessage& message) {
    std::vector<char> frame;
    message.CopyTo(frame);
    if (frame.size() < 2) return false;
    frame[1] = '2';
    if (frame.size() == 17) {
        const char digits[3] = {frame[9], frame[10], '\0'};
        const int value = std::atoi(digits);
        // A value lower than the last one means the counter has wrapped: after 59, a ping with 00
        // first sends the 100/52 request and then the answer.
        if (value < m_lastPing) {
            CRequestText time(128);
            time.Fs("100").Gs("52").Fs(nullptr);
            Write(time.GetBytes(), time.GetLength(), true);
        }
        m_lastPing = value;
    }
    return Write(frame.data(), static_cast<int>(frame.size()), true);
}

bool CClient::procHandshake(CMessage&) {
    if (!m_sslLibrary || !m_sslSession) throw CInterruptedException(kHandshakePlace, "SSL is not inited");
    // A second switch changes nothing: the session is set up once per run.
    if (m_handshakeComplete) return true;
    Dump("\nbegin handshake");
    CSSLLibrary& library = *m_sslLibrary;
    const ULONGLONG start = ::GetTickCount64();
    const int timeout = SslTimeout();
    library.SetPeerName(m_sslSession, m_login.host);
    // The client speaks first, so the first call has no server bytes to pass.
    int input = 0;
    for (;;) {
        // Holds the room in the buffer on the way in and the number of bytes to send on the way
        // out. One buffer serves both directions, so the output must be sent before the next
        // answer is read into it.
        int output = kHandshakeBuffer;
        const int result = library.QvSSLHandshake(m_sslSession, m_handshakeBuffer, input, &output);
        const int error = library.QvSSLGetLastError();
        if (error != 0) {
            // The alert the library made tells the server why; it goes out if it can.
            if (output > 0) SendRaw(m_handshakeBuffer, output);
            const char* text = library.QvSSLErrorString(error);
            throw CInterruptedException(kHandshakePlace,
                                        Format("\nHandshake failed. Error:%s\n", text ? text : "").c_str());
        }
        if (output > 0) {
            if (!SendRaw(m_handshakeBuffer, output)) {
                const std::string text = Format("\nFAILED: WRITE %d, WSAError:%d\n", -1, ::WSAGetLastError());
                Dump(text.c_str());
                throw CInterruptedException(kHandshakePlace, text.c_str());
            }
            Dump("\nhandshake. write data");
        }
        // Tested after the send, because the last step can still have bytes for the server.
        if (result == QVSSL_DONE) break;
        // The library wants another call without new input, so nothing is read from the socket.
        if (result == QVSSL_AGAIN) {
            input = 0;
            continue;
        }
        input = ReadHandshakeAnswer(start, timeout);
        Dump("\nhandshake. read data");
    }
    // The authority's signature alone would take any certificate it issued: it must be this server's.
    std::string why;
    if (!library.CheckPeerCertificate(m_sslSession, m_login.host, why))
        throw CInterruptedException(kHandshakePlace,
                                    Format("\nHandshake failed. Error:%s\n", why.c_str()).c_str());
    // Set only after the certificate check, since this flag is what lets ordinary writes out. It
    // must be set before OnSecured, or anything the hook writes would be refused.
    m_handshakeComplete = true;
    Dump("\nhandshake complete");
    return OnSecured();
}

// The server's next handshake bytes, straight from the socket: the frame reader is not involved
// until the session is up. The write lock is not held, so a wait never holds up other writers.
int CClient::ReadHandshakeAnswer(ULONGLONG start, int timeout) {
    const HANDLE stop = GetStopEvent().GetHandle();
    for (;;) {
        if (::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0)
            throw CInterruptedException(kHandshakePlace, kStopText);
        // The start is that of the whole handshake, so the limit covers all its rounds together
        // and does not begin again with each answer.
        if (::GetTickCount64() - start > static_cast<ULONGLONG>(timeout))
            throw CInterruptedException(
                kHandshakePlace,
                Format("\nHandshake failed. Error:no answer from the server within %d ms\n", timeout)
                    .c_str());
        // Each wait is short so that the stop event and the limit are looked at again; a result of
        // 0 goes round the loop.
        const int n = m_socket.Receive(m_handshakeBuffer, kHandshakeRead, 100);
        if (n > 0) return n;
        if (n < 0)
            throw CInterruptedException(kHandshakePlace,
                                        Format("\nHandshake failed. Error:read error %d, WSAError:%d\n",
                                               m_socket.GetError(), ::WSAGetLastError())
                                            .c_str());
    }
}

// Handshake bytes go out as they are, under the write lock.
bool CClient::SendRaw(const char* bytes, int length) {
    // Goes past WriteShown, which refuses to send while the handshake is open.
    Win32::CLock lock(m_writeLock);
    if (!m_connected) return false;
    m_traffic.written += length;
    return m_socket.Send(bytes, length, kSendWait) >= 0;
}

bool CClient::Write(const char* bytes, int length, bool dump) {
    return WriteShown(bytes, length, dump, nullptr);
}

// When given, `shown` goes into the dump in place of the frame. A length of -1 means that the
// bytes end with a zero; other negative lengths are refused.
bool CClient::WriteShown(const char* bytes, int length, bool dump, const char* shown) {
    if (!bytes) return false;
    if (length == -1) length = static_cast<int>(std::strlen(bytes));
    if (length < 0) return false;
    // Held over the checks, the dump and the send, so frames of different threads do not mix on
    // the wire and the dump keeps the order of sending.
    Win32::CLock lock(m_writeLock);
    if (AwaitingHandshake()) {
        Dump("\nFAILED: WRITE refused: the SSL handshake has not completed\n");
        return false;
    }
    if (!m_connected) {
        Dump("\nFAILED: WRITE refused: not connected\n");
        return false;
    }
    if (m_dump && shown) {
        m_dump->Write("\n\nOut: ", shown);
    } else if (m_dump && dump) {
        // The login head is 7 bytes long, so the length test keeps memcmp inside the frame. Logins
        // and password changes are replaced in the dump, so that passwords do not reach the log.
        if (length >= 8 && std::memcmp(bytes, kLoginHead, sizeof kLoginHead - 1) == 0)
            m_dump->Write("\n\nOut: ", Format("*%s/password*", m_login.user.c_str()).c_str());
        else if (IsPasswordChange(bytes, static_cast<std::size_t>(length)))
            m_dump->Write("\n\nOut: ", "*password change*");
        else
            m_dump->Write("\n\nOut: ", bytes, static_cast<DWORD>(length));
    }
    m_traffic.written += length;
    if (m_security.useSSL != 0) return WriteEncrypted(bytes, length);
    if (m_socket.Send(bytes, length, kSendWait) < 0) {
        DumpFormatted("\nFAILED: WRITE %d, WSAError:%d\n", -1, ::WSAGetLastError());
        return false;
    }
    return true;
}

bool CClient::WriteEncrypted(const char* bytes, int length) {
    // Taken while m_writeLock is held. Code that needs both must keep this order, or two threads
    // could block each other.
    Win32::CLock lock(m_sslLock);
    if (!m_sslLibrary || !m_sslSession) return false;
    CSSLLibrary& library = *m_sslLibrary;
    for (int offset = 0; offset < length;) {
        // For example 20000 bytes go out as chunks of 8192, 8192 and 3616.
        const int chunk = length - offset < kWriteChunk ? length - offset : kWriteChunk;
        // The library encrypts in place, so it works on a copy and the caller's bytes stay as they
        // are.
        std::memcpy(m_writeBuffer, bytes + offset, static_cast<std::size_t>(chunk));
        offset += chunk;
        int sent = -1;
        int output = kHandshakeBuffer;
        int result = library.QvSSLWrite(m_sslSession, m_writeBuffer, chunk, m_writeBuffer, &output);
        // Encrypted bytes are sent each time the library returns QVSSL_AGAIN, and it is then
        // called with no new input until it returns QVSSL_DONE. An error in a later chunk comes
        // after earlier ones have left, so a false result does not mean that nothing was sent.
        while (result == QVSSL_AGAIN) {
            sent = m_socket.Send(m_writeBuffer, output, kSendWait);
            if (sent < 0) {
                DumpFormatted("\nFAILED: WRITE %d, WSAError:%d\n", -1, ::WSAGetLastError());
                return false;
            }
            output = kHandshakeBuffer;
            result = library.QvSSLWrite(m_sslSession, m_writeBuffer, 0, m_writeBuffer, &output);
        }
        if (result != QVSSL_DONE) {
            DumpFormatted("\nFAILED: WRITE %d, SSL error:%d\n", sent, result);
            return false;
        }
    }
    return true;
}

bool CClient::RequestCompression() {
    CRequestText text(128);
    text.Fs("100").Gs("1000").Fs(nullptr);
    return Write(text.GetBytes(), text.GetLength(), true);
}

bool CClient::RequestCompressionWithParameters() {
    CRequestText text(128);
    text.Fs("100").Gs("1000").Us("2").Us("0").Us("0").Fs(nullptr);
    return Write(text.GetBytes(), text.GetLength(), true);
}

bool CClient::LoginWithPassword(const char* password) {
    CRequestText text(128);
    try {
        // A separator byte inside a value would split it into extra fields; the builder throws
        // instead and no login is sent. A null password means the stored one.
        text.Fs("100")
            .Gs("1")
            .Us(m_login.user)
            .Us(password ? password : m_login.password.c_str())
            .Fs(nullptr);
    } catch (const Win32::CException&) {
        Dump("\nFAILED: login: the user name or the password holds a separator byte\n");
        return false;
    }
    // The dump can stay on, as WriteShown recognises the login head and logs only the user name.
    return Write(text.GetBytes(), text.GetLength(), true);
}

bool CClient::LoginWithCertificate() {
    CRequestText text(128);
    try {
        text.Fs("100").Gs("1").Us(m_security.certificateLogin).Fs(nullptr);
    } catch (const Win32::CException&) {
        Dump("\nFAILED: login: the certificate login text holds a separator byte\n");
        return false;
    }
    // This frame has the same head as a password login, so it brings its own text for the dump.
    return WriteShown(text.GetBytes(), text.GetLength(), false, "*login with certificate*");
}

// Ends an earlier run before starting the next. True means that the thread was started, not that
// the server was reached; that is told through the hooks.
bool CClient::startUp() {
    shutDown();
    try {
        Start();
        return true;
    } catch (const Win32::CException& e) {
        DumpFormatted("\nException while startUp. %s in %s\n", e.GetMessage(), e.GetWhere());
        return false;
    }
}

bool CClient::shutDown() {
    try {
        if (m_dump && Win32::CThread::IsRunning()) Dump("\nSHUTDOWN: Initiated\n");
        // The event wakes the connect, the reads and the handshake wait, so the run normally ends
        // well before the wait below runs out.
        SignalStop();
        if (!Wait(kShutdownWait)) {
            // The run ends on its own; the destructor waits for it, however long it takes.
            Dump("\nSHUTDOWN: the connection did not end in time and is left to end on its own\n");
            Stop(0);
            return false;
        }
        Stop(INFINITE);
        return true;
    } catch (const Win32::CException& e) {
        DumpFormatted("\nException while shutDown. %s in %s\n", e.GetMessage(), e.GetWhere());
        ApplyCrashRule(e);
        return false;
    }
}

// A failed query is reported as not running, and it also counts towards the crash dumps.
bool CClient::IsRunning() {
    try {
        return Win32::CThread::IsRunning();
    } catch (const Win32::CWin32Exception& e) {
        DumpFormatted("\nThread %s; From %s -> CClient::IsRunning() CWin32Exception: %s", GetName().c_str(),
                      e.GetWhere(), e.GetMessage());
        ApplyCrashRule(e);
        return false;
    }
}

// Asks the event without waiting. It is set by a 200/1 answer and reset when the run ends or a new
// one begins.
bool CClient::IsLoggedIn() { return m_loggedIn.Wait(0); }

// At most three dumps in a connection's life, and at most two reports offered.
void CClient::ApplyCrashRule(const Win32::CException& e) {
    // The count is not reset between runs, so the limits hold for the life of the object.
    if (m_crashDumps >= 3) return;
    ++m_crashDumps;
    Dumps::Generate();
    // The count has already been raised: the first and second failures make a dump and offer a
    // report, the third makes only a dump, and later ones do nothing.
    if (m_sendReports && m_crashDumps < 3)
        OnCrashReport(Format("%s: %s (Dumps::Generate())", e.GetWhere(), e.GetMessage()));
}

}  // namespace QvComm2
