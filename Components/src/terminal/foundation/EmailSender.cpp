#include "terminal/foundation/EmailSender.h"

#include <Poco/Exception.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/DNS.h>
#include <Poco/Net/IPAddress.h>
#include <Poco/Net/MailMessage.h>
#include <Poco/Net/MailRecipient.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/RejectCertificateHandler.h>
#include <Poco/Net/SMTPClientSession.h>
#include <Poco/Net/SSLException.h>
#include <Poco/Net/SSLManager.h>
#include <Poco/Net/SecureStreamSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/StringPartSource.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <exception>
#include <mutex>

#include "platform/text/Text.h"
#include "terminal/foundation/Base64.h"
#include "terminal/foundation/Exception.h"

namespace {

struct Settings {
    std::string host;
    WORD port = 0;
    std::string sender;
    std::string login;
    std::string password;
    bool useTls = true;
    std::string trustedCertificates;
};

std::mutex g_lock;
Settings g_settings;

constexpr int kTimeoutSeconds = 30;

// A session whose STARTTLS names the server, so that the certificate is checked against the host
// name and not only against the authorities.
class Session : public Poco::Net::SMTPClientSession {
public:
    explicit Session(const Poco::Net::StreamSocket& socket) : SMTPClientSession(socket) {}

    void StartTls(const std::string& host, Poco::Net::Context::Ptr context) {
        std::string response;
        const int status = sendCommand("STARTTLS", response);
        if (status / 100 != 2) throw Poco::Net::SMTPException("Failed to start TLS", response, status);
        socket() = Poco::Net::SecureStreamSocket::attach(socket(), host, context);
    }

    // Drops the connection without the closing exchange, which a failed server may not answer.
    // A short time-out first: closing a secure socket waits for the server's own close otherwise.
    void Abort() {
        try {
            const Poco::Timespan brief(0, 100000);
            socket().setReceiveTimeout(brief);
            socket().setSendTimeout(brief);
            socket().close();
        } catch (...) {
        }
    }

    // AUTH LOGIN answered prompt by prompt, whatever words the server's prompts hold (the library's
    // own exchange insists on "Username:").
    void LoginWithLogin(const std::string& user, const std::string& password) {
        std::string response;
        int status = sendCommand("AUTH LOGIN", response);
        if (status != 334)
            throw Poco::Net::SMTPException("Cannot authenticate using LOGIN", response, status);
        status = sendCommand(Encode(user), response);
        if (status != 334)
            throw Poco::Net::SMTPException("Login using LOGIN username failed", response, status);
        status = sendCommand(Encode(password), response);
        if (status / 100 != 2)
            throw Poco::Net::SMTPException("Login using LOGIN password failed", response, status);
    }

private:
    static std::string Encode(const std::string& text) {
        std::vector<BYTE> out;
        Win32::Base64Encode(text.data(), text.size(), out);
        return {out.begin(), out.end()};
    }
};

std::string Utf8(const std::string& cp1251) { return platform::text::Cp1251ToUtf8(cp1251); }

void SendLocked(const Settings& settings, const SEmailMessage& record) {
    using namespace Poco::Net;
    static std::once_flag sslInitialised;
    std::call_once(sslInitialised, [] { initializeSSL(); });

    Context::Ptr context = new Context(Context::CLIENT_USE, "", "", settings.trustedCertificates,
                                       Context::VERIFY_RELAXED, 9, true, "ALL:!ADH:!LOW:!EXP:!MD5:@STRENGTH");
    // The handshake itself checks the name (or address) the connection was made to, strictly, besides
    // the library's own check after it, which accepts any name that resolves to the address.
    X509_VERIFY_PARAM* verify = SSL_CTX_get0_param(context->sslContext());
    X509_VERIFY_PARAM_set_hostflags(verify, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    IPAddress literal;
    const bool isAddress = IPAddress::tryParse(settings.host, literal);
    if (!(isAddress ? X509_VERIFY_PARAM_set1_ip_asc(verify, settings.host.c_str())
                    : X509_VERIFY_PARAM_set1_host(verify, settings.host.c_str(), settings.host.size())))
        throw Poco::Net::SSLException("Cannot verify the host name " + settings.host);
    SSLManager::InvalidCertificateHandlerPtr reject = new RejectCertificateHandler(false);
    SSLManager::instance().initializeClient(nullptr, reject, context);

    MailMessage message;
    message.setSender(CEmailSender::EncodeHeader(settings.sender));
    for (const auto& address : record.recipients)
        message.addRecipient(MailRecipient(MailRecipient::PRIMARY_RECIPIENT, address));
    message.setSubject(CEmailSender::EncodeHeader(record.subject));
    message.addContent(new StringPartSource(record.body, record.contentType),
                       MailMessage::ENCODING_QUOTED_PRINTABLE);
    for (const auto& a : record.attachments)
        message.addAttachment(
            CEmailSender::EncodeHeader(a.name),
            new StringPartSource(a.content, a.mediaType.empty() ? "application/octet-stream" : a.mediaType,
                                 CEmailSender::EncodeHeader(a.fileName)),
            MailMessage::ENCODING_BASE64);

    const Poco::Timespan timeout(kTimeoutSeconds, 0);
    StreamSocket socket;
    socket.connect(SocketAddress(settings.host, settings.port), timeout);
    Session session(socket);
    // A read over TLS waits for the socket and then reads with the socket's own time-out, so each
    // gets half: an unanswering server fails within the 30 seconds.
    session.setTimeout(Poco::Timespan(kTimeoutSeconds / 2, 0));
    const std::string self = DNS::hostName();
    try {
        session.login(self);
        if (settings.useTls) session.StartTls(settings.host, context);
        // The greeting again: what the server offers changes once the session is secure.
        if (settings.useTls) session.login(self);
        if (!settings.login.empty()) session.LoginWithLogin(Utf8(settings.login), Utf8(settings.password));
        session.sendMessage(message);
    } catch (...) {
        session.Abort();
        throw;
    }
    session.close();
}

}  // namespace

void CEmailSender::Configure(const std::string& host, WORD port, const std::string& sender,
                             const std::string& login, const std::string& password, bool useTls,
                             const std::string& trustedCertificates) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_settings = {host, port, sender, login, password, useTls, trustedCertificates};
}

void CEmailSender::Send(const SEmailMessage& message) {
    std::lock_guard<std::mutex> lock(g_lock);
    try {
        SendLocked(g_settings, message);
    } catch (const Poco::Exception& e) {
        throw CEmailSenderException(platform::text::Utf8ToCp1251(e.displayText()).c_str());
    } catch (const std::exception& e) {
        throw CEmailSenderException(e.what());
    }
}

std::string CEmailSender::EncodeHeader(const std::string& cp1251) {
    bool plain = true;
    for (char c : cp1251)
        plain = plain && static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    if (plain) return cp1251;
    // 45 bytes of UTF-8 make 60 base64 characters: with "=?UTF-8?B?" and "?=" a word stays within
    // 75 characters. A word never ends inside a character.
    const std::string utf8 = Utf8(cp1251);
    std::string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        size_t end = std::min(pos + 45, utf8.size());
        while (end < utf8.size() && end > pos && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        std::vector<BYTE> text;
        Win32::Base64Encode(utf8.data() + pos, end - pos, text);
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + std::string(text.begin(), text.end()) + "?=";
        pos = end;
    }
    return out;
}
