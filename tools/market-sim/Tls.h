#pragma once

#include <openssl/ssl.h>

#include <memory>
#include <mutex>
#include <string>

#include "platform/kernel/Types.h"
#include "terminal/protocol/comm/InputStream.h"

namespace QvComm2 {
class CSocket;
}

namespace market_sim {

// Appends every byte a session takes from its socket to a file (owner-only), so that a test can
// check what left the client, encrypted or not.
class CRecorder {
public:
    explicit CRecorder(const std::string& path);
    ~CRecorder();
    CRecorder(const CRecorder&) = delete;
    CRecorder& operator=(const CRecorder&) = delete;
    void Append(const char* bytes, int length);

private:
    int m_fd = -1;
};

// The server's TLS: its certificate and key, and the authority that client certificates must come
// from when certificate logins are to be checked. Shared by every session.
class CTlsContext {
public:
    // Throws std::runtime_error naming the file that cannot be used.
    CTlsContext(const std::string& certificate, const std::string& key, const std::string& clientAuthority);
    ~CTlsContext();
    CTlsContext(const CTlsContext&) = delete;
    CTlsContext& operator=(const CTlsContext&) = delete;
    SSL_CTX* Get() const { return m_ctx; }

private:
    SSL_CTX* m_ctx = nullptr;
};

// One TLS session on the session's socket, over memory buffers: the handshake, then a stream of the
// client's decrypted bytes (read through `raw`, which keeps the session's pings) and encrypted writes.
class CTlsSession : public QvComm2::CInputStream {
public:
    CTlsSession(const CTlsContext& context, QvComm2::CSocket& socket, QvComm2::CInputStream& raw,
                CRecorder* recorder);
    ~CTlsSession() override;
    CTlsSession(const CTlsSession&) = delete;
    CTlsSession& operator=(const CTlsSession&) = delete;

    // The server's side of the handshake; false with the reason when it fails or does not end within
    // the time.
    bool Handshake(int milliseconds, HANDLE stopEvent, std::string& error);
    int Read(char* buffer, int capacity, HANDLE stopEvent) override;
    bool Write(const char* bytes, int length);
    // The common name of the client's certificate when it presented one that checked out.
    std::string PeerCommonName();

private:
    bool Flush();

    std::mutex m_lock;
    SSL* m_ssl = nullptr;
    BIO* m_in = nullptr;
    BIO* m_out = nullptr;
    QvComm2::CSocket& m_socket;
    QvComm2::CInputStream& m_raw;
    CRecorder* m_recorder;
};

}  // namespace market_sim
