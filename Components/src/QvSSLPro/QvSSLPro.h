#pragma once
// The entry points of QvSSLPro.so, the TLS library the terminal encrypts a server connection with.
// The terminal loads it by path and binds every name below; the library defines them with these
// declarations. TLS runs over buffers: the library never touches the socket, the caller moves the
// bytes. Texts are NUL-terminated CP1251; handles are non-zero 32-bit numbers, 0 is none.
//
// Key file: QvSSLInit names a PEM file. Its certificates that belong to its private key are the
// client's own certificate and chain; every other certificate is a certificate authority that the
// server's certificate must chain to. A file without such an authority cannot open a context: the
// server is never taken unchecked.

#include <cstdint>

#define QVSSL_API extern "C" __attribute__((visibility("default")))

// Results of QvSSLHandshake, QvSSLWrite and QvSSLRead.
enum {
    QVSSL_DONE = 0,        // handshake complete / chunk written / plain bytes produced
    QVSSL_CONTINUE = 1,    // handshake: send the output, then feed the server's answer
    QVSSL_NEED_INPUT = 2,  // read: more encrypted input needed
    QVSSL_AGAIN = 3,       // output ready (write, handshake) or more to give (read): call again without input
    QVSSL_FAILED = -1,     // QvSSLGetLastError tells why
};

// Error codes of QvSSLGetLastError, kept per calling thread.
enum {
    QVSSL_E_NONE = 0,
    QVSSL_E_ARGUMENT = 1,
    QVSSL_E_NOT_INITIALISED = 2,
    QVSSL_E_KEY_FILE = 3,
    QVSSL_E_KEY_PASSWORD = 4,
    QVSSL_E_NO_AUTHORITY = 5,
    QVSSL_E_HANDLE = 6,
    QVSSL_E_HANDSHAKE = 7,
    QVSSL_E_PROTOCOL = 8,
    QVSSL_E_CLOSED = 9,
    QVSSL_E_NOT_READY = 10,
    QVSSL_E_RESOURCES = 11,
};

// The key file's path and the passwords below are kept for the calling thread: the contexts it opens
// afterwards take them, and another thread's settings never reach them.
// The key file's path; an empty text or none forgets it. Returns 0.
QVSSL_API int QvSSLInit(const char* keyFile);
QVSSL_API int QvSSLGetLastError();
// The code's text, with the details of the calling thread's last failure when the code is that one's.
// Valid until the thread's next call.
QVSSL_API const char* QvSSLErrorString(int code);
// `container` is the connection's key container text; the key file holds what the context needs.
QVSSL_API std::uint32_t QvSSLOpenSSLContext(const char* container);
QVSSL_API int QvSSLCloseSSLContext(std::uint32_t context);
// A client session of the context, before its handshake.
QVSSL_API std::uint32_t QvSSLOpenSSLSessionContext(std::uint32_t context);
QVSSL_API int QvSSLCloseSSLSessionContext(std::uint32_t session);
// `buffer` carries `inputLength` bytes of the server in and the bytes to send out; `outputLength` in:
// the buffer's room, out: the bytes to send. The output goes to the server whatever the result.
QVSSL_API int QvSSLHandshake(std::uint32_t session, char* buffer, int inputLength, int* outputLength);
// Encrypts the input; `input` and `output` may be the same buffer. QVSSL_AGAIN: send the output and
// call again with no input; QVSSL_DONE: nothing more to send.
QVSSL_API int QvSSLWrite(std::uint32_t session, const char* input, int inputLength, char* output,
                         int* outputLength);
// Takes encrypted input and gives plain bytes: QVSSL_DONE with bytes in `output`, QVSSL_NEED_INPUT.
QVSSL_API int QvSSLRead(std::uint32_t session, const char* input, int inputLength, char* output,
                        int* outputLength);
// Non-zero while decrypted bytes are held that QvSSLRead gives without more input.
QVSSL_API int QvSSLHaveReadData(std::uint32_t session);
// The private key's password, for contexts opened afterwards.
QVSSL_API int QvSSL_SetKeyPassword(const char* password);
// Kept for the contexts; no token or PSE store is used by this library.
QVSSL_API int QvSSL_SetTokenPassword(const char* password);
QVSSL_API int QvSSL_SetPSEPassword(const char* password);

// Beyond the fourteen entry points the terminal has always bound; a binding tests for them.
// The address the session connects to, before its handshake: a host name is sent as the server name
// (SNI) and the server's certificate must be for it; an IP address must be among the certificate's
// IP entries. QVSSL_DONE, or QVSSL_FAILED.
QVSSL_API int QvSSLSetPeerName(std::uint32_t session, const char* name);
// The server's certificate (DER) once the handshake has completed; `length` in: the buffer's room,
// out: the certificate's size (also when the room was too small, which fails).
QVSSL_API int QvSSLGetPeerCertificate(std::uint32_t session, char* buffer, int* length);
