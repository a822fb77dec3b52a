#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"
#include "terminal/foundation/Thread.h"
#include "terminal/protocol/comm/InputStream.h"
#include "terminal/protocol/comm/Socket.h"

namespace Win32 {
class CLogFile;
}

namespace QvComm2 {

// A password change (FS "2000" GS text FS), alone or in a plain envelope: its text goes into no log.
bool IsPasswordChange(const char* bytes, std::size_t length);

class CFrameArena;
class CMessage;
class CSSLLibrary;

struct SLoginInfo {
    std::string host;  // a host name or an address
    WORD port = 0;
    std::string user;
    std::string password;
};

struct SSecuritySettings {
    std::string keyContainer;      // "Base": the SSL library's hive-prefixed key container
    std::string certificateLogin;  // "Private": the login text of a certificate login
    std::string publicName;        // "Public": kept, not used by the connection
    LONG useSSL = 0;               // "UseSSL"
};

// The worker thread of one server connection. A run connects (directly or through the proxy),
// sets SSL up when the security record asks for it, then reads frames until the connection ends:
// pings are answered here, the server's SSL switch runs the handshake, the login answer sets the
// logged-in state, and everything else goes to the subclass. Any thread may write.
//
// With UseSSL set nothing leaves before the handshake has completed: writes are refused, and a
// server that does not switch SSL on within the time-out, or a handshake that stalls, ends the run.
// Nor is anything taken in the clear but the switch and pings: any other message ends the run.
// A subclass waits for the run to end (JoinInDestructor) in its own destructor, before its hooks and
// the objects they reach are gone.
class CClient : public Win32::CThread {
public:
    static constexpr int kDefaultTimeout = 30000;
    static constexpr DWORD kShutdownWait = 5000;
    static constexpr std::size_t kPasswordLength = 254;
    static constexpr int kHandshakeBuffer = 16384;

    CClient();
    ~CClient() override;

    // Configuration, before startUp.
    void SetLoginInfo(const SLoginInfo& login) { m_login = login; }
    const SLoginInfo& GetLoginInfo() const { return m_login; }
    void SetSecuritySettings(const SSecuritySettings& security) { m_security = security; }
    const SSecuritySettings& GetSecuritySettings() const { return m_security; }
    // Null: connect directly.
    void SetProxy(const CProxySettings* proxy);
    // The idle time-out of the socket stream in milliseconds (0 or less: no keep-alive). It bounds
    // the wait for the server's SSL switch and each step of the handshake too.
    void SetTimeout(int milliseconds) { m_timeout = milliseconds; }
    // False, and nothing changed, when a text is longer than kPasswordLength.
    bool SetSslPasswords(const char* key, const char* token, const char* pse);
    // The traffic dump; a null name turns it off. The files are created owner-only.
    void SetDump(const char* name, const char* folder, int sizeLimit);
    bool IsDumpOn() const { return m_dump != nullptr; }
    Win32::CLogFile* GetDumpLog() const { return m_dump.get(); }

    // Set by the owner when the user agreed to crash reports; they then reach OnCrashReport.
    bool m_sendReports = false;

    // Control, on the GUI thread.
    bool startUp();
    // Waits kShutdownWait for the run to end, then lets it end on its own (false); the destructor
    // waits for it without limit.
    bool shutDown();
    bool IsRunning();
    bool IsLoggedIn();
    void GetTraffic(STrafficCounters& counters) const { counters = m_traffic; }
    // The handshake of the current run has completed: the traffic is encrypted.
    bool IsSecured() const { return m_handshakeComplete; }

    // From any thread. `length` -1: a NUL-terminated text.
    bool Write(const char* bytes, int length, bool dump);
    bool RequestCompression();
    bool RequestCompressionWithParameters();
    // Null: the login record's password. The dump shows the user only.
    virtual bool LoginWithPassword(const char* password);
    virtual bool LoginWithCertificate();

protected:
    virtual void objectThreadProc();
    // Answers a server ping; true when the answer went out.
    virtual bool OnPing(CMessage& message);
    // Every message not handled here; true when taken.
    virtual bool OnMessage(CMessage& message) = 0;
    // 0 accepted, 1 refused.
    virtual bool OnLoginResult(int result) = 0;
    // Once at the end of every run.
    virtual void OnDisconnected() = 0;
    virtual bool OnSecured() { return false; }
    virtual bool OnRecognizeLogin(const char*) { return false; }
    virtual void OnConnected() {}
    virtual void OnConnecting() {}
    virtual void OnMessageProcessed(const STrafficCounters&) {}
    // Where the next received message is placed; null: a message of its own.
    virtual CFrameArena* GetFrameArena() { return nullptr; }
    // After each message handled, when its reference is gone: `whole` when every message of the bytes
    // read so far has been handled, so the next one needs a read.
    virtual void OnFramesRead(bool whole) { (void)whole; }
    // A failure worth a crash report, when the owner set m_sendReports: the report is offered to the
    // user (the crash report dialog), never mailed from here.
    virtual void OnCrashReport(const std::string&) {}

    void ProcessMessage(CMessage& message);
    bool procHandshake(CMessage& message);

    int Run() override;

private:
    class CIdlePing;

    void Dump(const char* text);
    void DumpFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool SetUpSsl();
    void TearDownSsl();
    // `shown`: what the dump shows instead of the bytes (null: the bytes, when `dump`).
    bool WriteShown(const char* bytes, int length, bool dump, const char* shown);
    bool WriteEncrypted(const char* bytes, int length);
    bool SendRaw(const char* bytes, int length);
    int ReadHandshakeAnswer(ULONGLONG start, int timeout);
    int SslTimeout() const { return m_timeout > 0 ? m_timeout : kDefaultTimeout; }
    bool AwaitingHandshake() const { return m_security.useSSL != 0 && !m_handshakeComplete; }
    void ApplyCrashRule(const Win32::CException& e);
    void EndRun();

    CSocket m_socket;
    int m_crashDumps = 0;
    Win32::CCriticalSection m_writeLock;
    Win32::CCriticalSection m_sslLock;
    std::unique_ptr<Win32::CLogFile> m_dump;
    SLoginInfo m_login;
    SSecuritySettings m_security;
    int m_timeout = kDefaultTimeout;
    Win32::CManualResetEvent m_loggedIn{false};
    bool m_useProxy = false;
    CProxySettings m_proxy;
    STrafficCounters m_traffic;
    int m_lastPing = 0;
    std::unique_ptr<CSSLLibrary> m_sslLibrary;
    DWORD m_sslContext = 0;
    DWORD m_sslSession = 0;
    std::atomic<bool> m_handshakeComplete{false};
    // Writes go to the socket only between a successful connect and the close of the run.
    std::atomic<bool> m_connected{false};
    ULONGLONG m_connectedAt = 0;
    std::string m_keyPassword;
    std::string m_tokenPassword;
    std::string m_psePassword;
    char m_handshakeBuffer[kHandshakeBuffer];
    char m_writeBuffer[kHandshakeBuffer];
};

}  // namespace QvComm2
