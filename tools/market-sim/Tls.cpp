/*
 * Runs the server's side of TLS with OpenSSL working on memory buffers instead of the socket.
 * Received ciphertext goes to the recorder, if there is one, and then into m_in; what OpenSSL
 * produces collects in m_out until Flush sends it. Handshake comes first and receives from the
 * socket itself, after which Read takes its bytes from m_raw. The session's lock covers the SSL
 * object and both buffers but is released while waiting for input, so a Write can go out during a
 * blocked Read.
 */
#include "Tls.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/protocol/comm/Socket.h"

namespace market_sim {
namespace {

std::string OpenSslErrors() {
    std::string text;
    // Empties the thread's error queue, so a later failure does not report these errors again.
    while (const unsigned long e = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(e, line, sizeof line);
        if (!text.empty()) text += "; ";
        text += line;
    }
    return text.empty() ? "no details" : text;
}

}  // namespace

CRecorder::CRecorder(const std::string& path)
    : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {
    if (m_fd < 0) throw std::runtime_error("cannot write " + path);
}

CRecorder::~CRecorder() {
    if (m_fd >= 0) ::close(m_fd);
}

void CRecorder::Append(const char* bytes, int length) {
    // write may take fewer bytes than asked, so the rest is tried again. A failure drops the
    // remainder silently and the session goes on.
    while (length > 0) {
        const ssize_t n = ::write(m_fd, bytes, static_cast<std::size_t>(length));
        if (n <= 0) return;
        bytes += n;
        length -= static_cast<int>(n);
    }
}

CTlsContext::CTlsContext(const std::string& certificate, const std::string& key,
                         const std::string& clientAuthority) {
    // Owned locally until the end, because the destructor does not run when a constructor throws.
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> ctx(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    if (!ctx) throw std::runtime_error("TLS: " + OpenSslErrors());
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx.get(), certificate.c_str()) != 1)
        throw std::runtime_error("cannot use the certificate " + certificate + ": " + OpenSslErrors());
    if (SSL_CTX_use_PrivateKey_file(ctx.get(), key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx.get()) != 1)
        throw std::runtime_error("cannot use the key " + key + ": " + OpenSslErrors());
    if (!clientAuthority.empty()) {
        if (SSL_CTX_load_verify_locations(ctx.get(), clientAuthority.c_str(), nullptr) != 1)
            throw std::runtime_error("cannot use the client authority " + clientAuthority + ": " +
                                     OpenSslErrors());
        // Asked for, not required: a password login over TLS needs no client certificate.
        SSL_CTX_set_client_CA_list(ctx.get(), SSL_load_client_CA_file(clientAuthority.c_str()));
        // A client may send no certificate, but one that fails verification ends the handshake.
        SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    }
    m_ctx = ctx.release();
}

CTlsContext::~CTlsContext() { SSL_CTX_free(m_ctx); }

CTlsSession::CTlsSession(const CTlsContext& context, QvComm2::CSocket& socket, QvComm2::CInputStream& raw,
                         CRecorder* recorder)
    : m_socket(socket), m_raw(raw), m_recorder(recorder) {
    m_ssl = SSL_new(context.Get());
    m_in = BIO_new(BIO_s_mem());
    m_out = BIO_new(BIO_s_mem());
    // Makes an empty input buffer mean "try again later" rather than end of file, so OpenSSL
    // reports SSL_ERROR_WANT_READ, on which Handshake and Read rely.
    BIO_set_mem_eof_return(m_in, -1);
    // The SSL object takes over both buffers, so SSL_free releases them too.
    SSL_set_bio(m_ssl, m_in, m_out);
    SSL_set_accept_state(m_ssl);
}

CTlsSession::~CTlsSession() { SSL_free(m_ssl); }

// Called with the lock held.
bool CTlsSession::Flush() {
    char chunk[16384];
    int n;
    while ((n = BIO_read(m_out, chunk, sizeof chunk)) > 0)
        if (m_socket.Send(chunk, n, 100) < 0) return false;
    return true;
}

bool CTlsSession::Handshake(int milliseconds, HANDLE stopEvent, std::string& error) {
    const ULONGLONG start = ::GetTickCount64();
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const int r = SSL_do_handshake(m_ssl);
            // Sent before the result is judged: the client may be waiting for this reply, and a
            // failed handshake can leave an alert to deliver.
            const bool sent = Flush();
            if (r == 1) return sent || (error = "the handshake's last bytes did not go out", false);
            if (SSL_get_error(m_ssl, r) != SSL_ERROR_WANT_READ) {
                error = OpenSslErrors();
                return false;
            }
        }
        char raw[16384];
        int n = 0;
        // Zero bytes means nothing has come yet, so the stop event and the time limit are checked
        // before each receive. The limit spans the whole handshake, not one wait.
        while (n == 0) {
            if (stopEvent && ::WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0)
                return error = "stopped", false;
            if (::GetTickCount64() - start > static_cast<ULONGLONG>(milliseconds))
                return error = "the client did not complete the handshake in time", false;
            n = m_socket.Receive(raw, sizeof raw, 100);
        }
        if (n < 0) return error = "the client closed the connection during the handshake", false;
        if (m_recorder) m_recorder->Append(raw, n);
        std::lock_guard<std::mutex> lock(m_lock);
        BIO_write(m_in, raw, n);
    }
}

int CTlsSession::Read(char* buffer, int capacity, HANDLE stopEvent) {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Asked before receiving, since earlier input can hold further records, even some that
            // arrived with the end of the handshake.
            const int n = SSL_read(m_ssl, buffer, capacity);
            Flush();
            if (n > 0) return n;
            const int e = SSL_get_error(m_ssl, n);
            if (e == SSL_ERROR_ZERO_RETURN)
                throw Win32::CException("CTlsSession::Read", "the client closed TLS");
            if (e != SSL_ERROR_WANT_READ)
                throw Win32::CException("CTlsSession::Read", OpenSslErrors().c_str());
        }
        char raw[16384];
        const int got = m_raw.Read(raw, sizeof raw, stopEvent);
        // Without new bytes the loop starts over, so the method returns only a positive count; a
        // closed or failed session leaves by exception.
        if (got <= 0) continue;
        if (m_recorder) m_recorder->Append(raw, got);
        std::lock_guard<std::mutex> lock(m_lock);
        BIO_write(m_in, raw, got);
    }
}

bool CTlsSession::Write(const char* bytes, int length) {
    std::lock_guard<std::mutex> lock(m_lock);
    // SSL_write is not defined for zero bytes, so an empty write only flushes.
    if (length > 0 && SSL_write(m_ssl, bytes, length) != length) return false;
    return Flush();
}

std::string CTlsSession::PeerCommonName() {
    std::lock_guard<std::mutex> lock(m_lock);
    X509* peer = SSL_get0_peer_certificate(m_ssl);
    // The verify result is also X509_V_OK when no certificate was sent, so the peer has to be
    // checked as well. The pointer is borrowed and not freed.
    if (!peer || SSL_get_verify_result(m_ssl) != X509_V_OK) return {};
    char name[256] = {};
    if (X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, name, sizeof name) <= 0)
        return {};
    return name;
}

}  // namespace market_sim
