// QvSSLPro.so: TLS client sessions over OpenSSL, run on memory buffers that the terminal fills from
// and empties to its socket. A read and a write on one session may come from two threads at once
// (the connection thread reads while the GUI thread writes), so every session has its own lock.
// The key file and the passwords are the calling thread's: each connection sets them and opens its
// context on its own thread, and two connections starting at once never take each other's.

#include "QvSSLPro/QvSSLPro.h"

#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct SslCtxFree {
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};

struct SContext {
    std::unique_ptr<SSL_CTX, SslCtxFree> ctx;
};

struct SSession {
    std::mutex lock;
    std::unique_ptr<SSL, SslFree> ssl;
    BIO* input = nullptr;   // the server's bytes, owned by ssl
    BIO* output = nullptr;  // the bytes for the server, owned by ssl
};

std::mutex g_lock;
thread_local std::string t_keyFile;
thread_local std::string t_keyPassword;
thread_local std::string t_tokenPassword;
thread_local std::string t_psePassword;
std::map<std::uint32_t, std::shared_ptr<SContext>> g_contexts;
std::map<std::uint32_t, std::shared_ptr<SSession>> g_sessions;
std::uint32_t g_nextHandle = 1;

thread_local int t_error = QVSSL_E_NONE;
thread_local std::string t_detail;
thread_local std::string t_text;

int Fail(int code, std::string detail = {}) {
    t_error = code;
    t_detail = std::move(detail);
    return QVSSL_FAILED;
}

void Succeed() {
    t_error = QVSSL_E_NONE;
    t_detail.clear();
}

// What OpenSSL queued for this thread, oldest first.
std::string OpenSslErrors() {
    std::string text;
    while (const unsigned long e = ERR_get_error()) {
        char line[256];
        ERR_error_string_n(e, line, sizeof line);
        if (!text.empty()) text += "; ";
        text += line;
    }
    return text;
}

// Called with g_lock held.
std::uint32_t NewHandle() {
    for (;;) {
        const std::uint32_t h = g_nextHandle++;
        if (h != 0 && !g_contexts.count(h) && !g_sessions.count(h)) return h;
    }
}

std::shared_ptr<SSession> FindSession(std::uint32_t handle) {
    std::lock_guard<std::mutex> lock(g_lock);
    const auto it = g_sessions.find(handle);
    return it == g_sessions.end() ? nullptr : it->second;
}

int PasswordCallback(char* buffer, int size, int, void* password) {
    const std::string& text = *static_cast<const std::string*>(password);
    if (text.empty() || static_cast<int>(text.size()) >= size) return 0;
    std::memcpy(buffer, text.data(), text.size());
    return static_cast<int>(text.size());
}

// Moves what the session has for the server into the caller's buffer; true when more is left.
bool TakeOutput(SSession& s, char* buffer, int room, int* produced) {
    *produced = 0;
    const std::size_t pending = BIO_ctrl_pending(s.output);
    if (pending > 0 && room > 0) {
        const int n = BIO_read(s.output, buffer, room);
        if (n > 0) *produced = n;
    }
    return BIO_ctrl_pending(s.output) > 0;
}

std::string HandshakeDetail(SSL* ssl) {
    std::string detail = OpenSslErrors();
    const long verify = SSL_get_verify_result(ssl);
    if (verify != X509_V_OK) {
        if (!detail.empty()) detail += "; ";
        detail += std::string("certificate: ") + X509_verify_cert_error_string(verify);
    }
    return detail;
}

const char* CodeText(int code) {
    switch (code) {
        case QVSSL_E_NONE:
            return "no error";
        case QVSSL_E_ARGUMENT:
            return "invalid argument";
        case QVSSL_E_NOT_INITIALISED:
            return "no key file was given";
        case QVSSL_E_KEY_FILE:
            return "the key file cannot be read";
        case QVSSL_E_KEY_PASSWORD:
            return "the private key cannot be decrypted: wrong key password";
        case QVSSL_E_NO_AUTHORITY:
            return "the key file holds no certificate authority to check the server by";
        case QVSSL_E_HANDLE:
            return "unknown handle";
        case QVSSL_E_HANDSHAKE:
            return "TLS handshake failed";
        case QVSSL_E_PROTOCOL:
            return "TLS error";
        case QVSSL_E_CLOSED:
            return "the server closed the TLS session";
        case QVSSL_E_NOT_READY:
            return "the TLS handshake has not completed";
        case QVSSL_E_RESOURCES:
            return "out of memory";
        default:
            return "unknown error";
    }
}

// Builds the client context from the key file; the error code, or 0 with `out` set.
int BuildContext(const std::string& path, const std::string& password,
                 std::unique_ptr<SSL_CTX, SslCtxFree>& out) {
    std::unique_ptr<BIO, BioFree> file(BIO_new_file(path.c_str(), "rb"));
    if (!file) return Fail(QVSSL_E_KEY_FILE, path + ": " + OpenSslErrors()), QVSSL_E_KEY_FILE;
    std::string text;
    char chunk[4096];
    int n;
    while ((n = BIO_read(file.get(), chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(n));

    std::vector<std::unique_ptr<X509, X509Free>> certificates;
    {
        std::unique_ptr<BIO, BioFree> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        while (X509* x = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) certificates.emplace_back(x);
        ERR_clear_error();  // the end of the file reads as an error
    }
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    if (text.find("PRIVATE KEY-----") != std::string::npos) {
        std::unique_ptr<BIO, BioFree> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        key.reset(PEM_read_bio_PrivateKey(in.get(), nullptr, PasswordCallback,
                                          const_cast<std::string*>(&password)));
        if (!key) {
            const bool encrypted = text.find("ENCRYPTED") != std::string::npos;
            const int code = encrypted ? QVSSL_E_KEY_PASSWORD : QVSSL_E_KEY_FILE;
            Fail(code, path + ": " + OpenSslErrors());
            return code;
        }
    }

    std::unique_ptr<SSL_CTX, SslCtxFree> ctx(SSL_CTX_new(TLS_client_method()));
    if (!ctx) return Fail(QVSSL_E_RESOURCES, OpenSslErrors()), QVSSL_E_RESOURCES;
    SSL_CTX_set_min_proto_version(ctx.get(), TLS1_2_VERSION);
    SSL_CTX_set_options(ctx.get(), SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_verify(ctx.get(), SSL_VERIFY_PEER, nullptr);
    // The server's certificate must be one for server authentication, not any the authority issued.
    SSL_CTX_set_purpose(ctx.get(), X509_PURPOSE_SSL_SERVER);

    X509* own = nullptr;
    if (key)
        for (auto& c : certificates)
            if (X509_check_private_key(c.get(), key.get()) == 1) {
                own = c.get();
                break;
            }
    ERR_clear_error();
    if (key && !own) {
        Fail(QVSSL_E_KEY_FILE, path + ": no certificate of the file belongs to its private key");
        return QVSSL_E_KEY_FILE;
    }
    X509_STORE* store = SSL_CTX_get_cert_store(ctx.get());
    int authorities = 0;
    for (auto& c : certificates) {
        if (c.get() == own) continue;
        if (X509_STORE_add_cert(store, c.get()) == 1) ++authorities;
        // The same certificates complete the client's chain when the server asks for it.
        if (own) SSL_CTX_add1_chain_cert(ctx.get(), c.get());
    }
    if (authorities == 0) {
        Fail(QVSSL_E_NO_AUTHORITY, path);
        return QVSSL_E_NO_AUTHORITY;
    }
    if (own &&
        (SSL_CTX_use_certificate(ctx.get(), own) != 1 || SSL_CTX_use_PrivateKey(ctx.get(), key.get()) != 1)) {
        Fail(QVSSL_E_KEY_FILE, path + ": " + OpenSslErrors());
        return QVSSL_E_KEY_FILE;
    }
    out = std::move(ctx);
    return QVSSL_E_NONE;
}

}  // namespace

QVSSL_API int QvSSLInit(const char* keyFile) {
    t_keyFile = keyFile ? keyFile : "";
    Succeed();
    return 0;
}

QVSSL_API int QvSSLGetLastError() { return t_error; }

QVSSL_API const char* QvSSLErrorString(int code) {
    t_text = CodeText(code);
    if (code != QVSSL_E_NONE && code == t_error && !t_detail.empty()) t_text += ": " + t_detail;
    return t_text.c_str();
}

QVSSL_API int QvSSL_SetKeyPassword(const char* password) {
    t_keyPassword = password ? password : "";
    Succeed();
    return 0;
}

QVSSL_API int QvSSL_SetTokenPassword(const char* password) {
    t_tokenPassword = password ? password : "";
    Succeed();
    return 0;
}

QVSSL_API int QvSSL_SetPSEPassword(const char* password) {
    t_psePassword = password ? password : "";
    Succeed();
    return 0;
}

QVSSL_API std::uint32_t QvSSLOpenSSLContext(const char* container) {
    ERR_clear_error();
    if (!container) return Fail(QVSSL_E_ARGUMENT), 0;
    const std::string path = t_keyFile;
    const std::string password = t_keyPassword;
    if (path.empty()) return Fail(QVSSL_E_NOT_INITIALISED), 0;
    auto context = std::make_shared<SContext>();
    if (BuildContext(path, password, context->ctx) != QVSSL_E_NONE) return 0;
    std::lock_guard<std::mutex> lock(g_lock);
    const std::uint32_t handle = NewHandle();
    g_contexts[handle] = std::move(context);
    Succeed();
    return handle;
}

QVSSL_API int QvSSLCloseSSLContext(std::uint32_t context) {
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Sessions keep their own reference on the OpenSSL context.
        if (g_contexts.erase(context) == 0) return Fail(QVSSL_E_HANDLE);
    }
    // A connection closes its context last, just before its thread ends: OpenSSL's state of the thread
    // goes now rather than in the thread's exit, which may come after the program has ended.
    OPENSSL_thread_stop();
    Succeed();
    return 0;
}

QVSSL_API std::uint32_t QvSSLOpenSSLSessionContext(std::uint32_t context) {
    ERR_clear_error();
    std::lock_guard<std::mutex> lock(g_lock);
    const auto found = g_contexts.find(context);
    if (found == g_contexts.end()) return Fail(QVSSL_E_HANDLE), 0;
    auto session = std::make_shared<SSession>();
    session->ssl.reset(SSL_new(found->second->ctx.get()));
    session->input = BIO_new(BIO_s_mem());
    session->output = BIO_new(BIO_s_mem());
    if (!session->ssl || !session->input || !session->output) {
        BIO_free(session->input);
        BIO_free(session->output);
        return Fail(QVSSL_E_RESOURCES, OpenSslErrors()), 0;
    }
    // An empty input buffer means "wait for more", not the end of the stream.
    BIO_set_mem_eof_return(session->input, -1);
    SSL_set_bio(session->ssl.get(), session->input, session->output);
    SSL_set_connect_state(session->ssl.get());
    const std::uint32_t handle = NewHandle();
    g_sessions[handle] = std::move(session);
    Succeed();
    return handle;
}

QVSSL_API int QvSSLCloseSSLSessionContext(std::uint32_t session) {
    std::shared_ptr<SSession> s;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        const auto found = g_sessions.find(session);
        if (found == g_sessions.end()) return Fail(QVSSL_E_HANDLE);
        s = std::move(found->second);
        g_sessions.erase(found);
    }
    // A call still running on the session holds it until it returns.
    Succeed();
    return 0;
}

QVSSL_API int QvSSLHandshake(std::uint32_t session, char* buffer, int inputLength, int* outputLength) {
    ERR_clear_error();
    if (!outputLength || !buffer || inputLength < 0 || *outputLength < 0) return Fail(QVSSL_E_ARGUMENT);
    const int room = *outputLength;
    *outputLength = 0;
    const auto s = FindSession(session);
    if (!s) return Fail(QVSSL_E_HANDLE);
    std::lock_guard<std::mutex> lock(s->lock);
    if (inputLength > 0 && BIO_write(s->input, buffer, inputLength) != inputLength)
        return Fail(QVSSL_E_RESOURCES, OpenSslErrors());
    SSL* ssl = s->ssl.get();
    bool failed = false;
    std::string detail;
    if (!SSL_is_init_finished(ssl)) {
        const int r = SSL_do_handshake(ssl);
        if (r != 1 && SSL_get_error(ssl, r) != SSL_ERROR_WANT_READ) {
            failed = true;
            detail = HandshakeDetail(ssl);
        }
    }
    // The output goes out in every case: on a failure it is the alert that tells the server why.
    const bool more = TakeOutput(*s, buffer, room, outputLength);
    if (failed) return Fail(QVSSL_E_HANDSHAKE, detail);
    Succeed();
    if (more) return QVSSL_AGAIN;
    return SSL_is_init_finished(ssl) ? QVSSL_DONE : QVSSL_CONTINUE;
}

namespace {

// A write or a read under way: its session, held locked, and the room of the caller's output.
struct SCall {
    std::shared_ptr<SSession> session;
    std::unique_lock<std::mutex> lock;
    int room = 0;
};

// The checks a write and a read share: the arguments, the session, its completed handshake. False
// once the failure is recorded.
bool Enter(SCall& call, std::uint32_t session, const char* input, int inputLength, char* output,
           int* outputLength, int minimumRoom) {
    ERR_clear_error();
    if (!outputLength || !output || inputLength < 0 || (inputLength > 0 && !input) ||
        *outputLength < minimumRoom)
        return Fail(QVSSL_E_ARGUMENT), false;
    call.room = *outputLength;
    *outputLength = 0;
    call.session = FindSession(session);
    if (!call.session) return Fail(QVSSL_E_HANDLE), false;
    call.lock = std::unique_lock<std::mutex>(call.session->lock);
    // Nothing is ever written or read before the server has been checked.
    if (!SSL_is_init_finished(call.session->ssl.get())) return Fail(QVSSL_E_NOT_READY), false;
    return true;
}

}  // namespace

QVSSL_API int QvSSLWrite(std::uint32_t session, const char* input, int inputLength, char* output,
                         int* outputLength) {
    SCall call;
    if (!Enter(call, session, input, inputLength, output, outputLength, 0)) return QVSSL_FAILED;
    if (inputLength > 0 && SSL_write(call.session->ssl.get(), input, inputLength) != inputLength)
        return Fail(QVSSL_E_PROTOCOL, OpenSslErrors());
    TakeOutput(*call.session, output, call.room, outputLength);
    Succeed();
    return *outputLength > 0 ? QVSSL_AGAIN : QVSSL_DONE;
}

QVSSL_API int QvSSLRead(std::uint32_t session, const char* input, int inputLength, char* output,
                        int* outputLength) {
    SCall call;
    if (!Enter(call, session, input, inputLength, output, outputLength, 1)) return QVSSL_FAILED;
    SSL* ssl = call.session->ssl.get();
    if (inputLength > 0 && BIO_write(call.session->input, input, inputLength) != inputLength)
        return Fail(QVSSL_E_RESOURCES, OpenSslErrors());
    const int n = SSL_read(ssl, output, call.room);
    if (n > 0) {
        *outputLength = n;
        Succeed();
        return QVSSL_DONE;
    }
    switch (SSL_get_error(ssl, n)) {
        case SSL_ERROR_WANT_READ:
            Succeed();
            return QVSSL_NEED_INPUT;
        case SSL_ERROR_ZERO_RETURN:
            return Fail(QVSSL_E_CLOSED);
        default:
            return Fail(QVSSL_E_PROTOCOL, OpenSslErrors());
    }
}

QVSSL_API int QvSSLHaveReadData(std::uint32_t session) {
    const auto s = FindSession(session);
    if (!s) return Fail(QVSSL_E_HANDLE), 0;
    std::lock_guard<std::mutex> lock(s->lock);
    Succeed();
    return SSL_pending(s->ssl.get()) > 0 ? 1 : 0;
}

QVSSL_API int QvSSLSetPeerName(std::uint32_t session, const char* name) {
    ERR_clear_error();
    if (!name || !*name) return Fail(QVSSL_E_ARGUMENT);
    const auto s = FindSession(session);
    if (!s) return Fail(QVSSL_E_HANDLE);
    std::lock_guard<std::mutex> lock(s->lock);
    SSL* ssl = s->ssl.get();
    if (SSL_get_state(ssl) != TLS_ST_BEFORE) return Fail(QVSSL_E_ARGUMENT, "the handshake has begun");
    unsigned char address[16];
    const bool literal = inet_pton(AF_INET, name, address) == 1 || inet_pton(AF_INET6, name, address) == 1;
    bool set;
    if (literal) {
        // An address is matched against the certificate's IP entries and is never sent as a name.
        set = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name) == 1;
    } else {
        // The name is looked for in the subjectAltName only, never in the subject's common name.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT);
        set = SSL_set_tlsext_host_name(ssl, name) == 1 && SSL_set1_host(ssl, name) == 1;
    }
    if (!set) return Fail(QVSSL_E_ARGUMENT, std::string(name) + ": " + OpenSslErrors());
    Succeed();
    return QVSSL_DONE;
}

QVSSL_API int QvSSLGetPeerCertificate(std::uint32_t session, char* buffer, int* length) {
    ERR_clear_error();
    if (!length || *length < 0 || (*length > 0 && !buffer)) return Fail(QVSSL_E_ARGUMENT);
    const int room = *length;
    *length = 0;
    const auto s = FindSession(session);
    if (!s) return Fail(QVSSL_E_HANDLE);
    std::lock_guard<std::mutex> lock(s->lock);
    if (!SSL_is_init_finished(s->ssl.get())) return Fail(QVSSL_E_NOT_READY);
    X509* peer = SSL_get0_peer_certificate(s->ssl.get());
    if (!peer) return Fail(QVSSL_E_HANDSHAKE, "the server showed no certificate");
    const int size = i2d_X509(peer, nullptr);
    if (size <= 0) return Fail(QVSSL_E_RESOURCES, OpenSslErrors());
    *length = size;
    if (size > room) return Fail(QVSSL_E_ARGUMENT, "the buffer is too small for the certificate");
    unsigned char* out = reinterpret_cast<unsigned char*>(buffer);
    i2d_X509(peer, &out);
    Succeed();
    return QVSSL_DONE;
}
