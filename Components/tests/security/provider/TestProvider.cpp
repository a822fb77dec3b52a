// A small security provider for the tests: the provider interface with a toy cipher, built as one
// library per kind with the exports that kind has (TEST_PROVIDER_KIND 10 or 12), and once broken
// (TEST_PROVIDER_BROKEN: it says it is kind 66, lacks QvSecAbortTransactEx and exports QvSecSignEx).
//
// "Encryption" is base64 of "TP:" and the data XOR 0x5A; the signature is an 8-byte FNV-1a hash (raw
// for kind 12, base64 for kind 10's detached signatures). The only peer is "server". The store
// store choice carries the test's wishes as "key=value;...": output=separator|nul spoils the
// encryption's output and output=empty has its commit hand out nothing, open=fail refuses the context,
// validto=YYYYMMDDhhmmss is the certificate's end. Handles are kept in registries; unknown ones are refused.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "terminal/protocol/security/SecInterface.h"

#ifdef TEST_PROVIDER_BROKEN
#define TEST_PROVIDER_KIND 66
#endif

struct QvSecContextTag {
    std::map<std::string, std::string> options;
    std::string lastError;
    LONG lastErrorCode = 0;
};

struct QvSecTransactionTag {
    QVSEC_CONTEXT context;
    std::string output;
    std::string signature;
    bool handsOutNothing = false;
};

namespace {

constexpr LONG kBadArguments = 0x8138F;
constexpr LONG kNotSupported = 0x81390;
constexpr LONG kUnknownPeer = 0x81391;
constexpr LONG kOpenRefused = 0x81392;
constexpr LONG kBadMessage = 0x81393;
constexpr LONG kTooSmall = 0x81394;

std::mutex g_lock;
std::set<QVSEC_CONTEXT> g_contexts;
std::set<QVSEC_TRANSACTION> g_transactions;
std::set<char*> g_buffers;
LONG g_lastError = 0;

BOOL Fail(LONG code) {
    g_lastError = code;
    return FALSE;
}

bool Live(QVSEC_CONTEXT c) { return c && g_contexts.count(c); }
bool Live(QVSEC_TRANSACTION t) { return t && g_transactions.count(t); }

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& in) {
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(in[i]) << 16) |
                           (static_cast<unsigned char>(in[i + 1]) << 8) |
                           static_cast<unsigned char>(in[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    if (i < in.size()) {
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// False on a character outside the alphabet; whitespace is skipped.
bool Unbase64(const char* text, LONG length, std::string& out) {
    unsigned v = 0;
    int bits = 0;
    for (LONG i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
        if (c == '=') break;
        const char* at = std::strchr(kAlphabet, c);
        if (!at || !c) return false;
        v = (v << 6) | static_cast<unsigned>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((v >> bits) & 0xFF);
        }
    }
    return true;
}

std::string Hash(const std::string& data) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : data) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string Flip(std::string data) {
    for (char& c : data) c = static_cast<char>(c ^ 0x5A);
    return data;
}

[[maybe_unused]] char* Allocate(const std::string& text) {
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(p, text.c_str(), text.size() + 1);
    g_buffers.insert(p);
    return p;
}

QVSEC_CONTEXT Open(const char* store) {
    auto* c = new QvSecContextTag;
    for (std::string rest = store ? store : ""; !rest.empty();) {
        const auto semicolon = rest.find(';');
        const std::string item = rest.substr(0, semicolon);
        const auto equals = item.find('=');
        if (equals != std::string::npos) c->options[item.substr(0, equals)] = item.substr(equals + 1);
        rest = semicolon == std::string::npos ? "" : rest.substr(semicolon + 1);
    }
    if (c->options["open"] == "fail") {
        delete c;
        g_lastError = kOpenRefused;
        return nullptr;
    }
    g_contexts.insert(c);
    g_lastError = 0;
    return c;
}

BOOL Encrypt(QVSEC_TRANSACTION t, const void* data, LONG length, LONG* outputLength, LONG* signatureLength) {
    if (!Live(t) || !data || length <= 0 || !outputLength) return Fail(kBadArguments);
    const std::string plain(static_cast<const char*>(data), static_cast<std::size_t>(length));
    t->output = Base64("TP:" + Flip(plain));
    const std::string spoil = t->context->options["output"];
    if (spoil == "separator") t->output.insert(4, 1, '\x1c');
    if (spoil == "nul") t->output.insert(4, 1, '\0');
    t->handsOutNothing = spoil == "empty";
    t->signature = TEST_PROVIDER_KIND == 12 ? Hash(plain) : std::string();
    *outputLength = static_cast<LONG>(t->output.size());
    if (signatureLength) *signatureLength = static_cast<LONG>(t->signature.size());
    g_lastError = 0;
    return TRUE;
}

BOOL Decrypt(QVSEC_TRANSACTION t, const char* message, LONG length, LONG* outputLength,
             LONG* signatureLength) {
    if (!Live(t) || !message || length <= 0 || !outputLength) return Fail(kBadArguments);
    std::string decoded;
    if (!Unbase64(message, length, decoded) || decoded.compare(0, 3, "TP:") != 0) {
        t->context->lastError = "the message is not one of this provider";
        t->context->lastErrorCode = kBadMessage;
        return Fail(kBadMessage);
    }
    t->output = Flip(decoded.substr(3));
    t->signature = TEST_PROVIDER_KIND == 12 ? Hash(t->output) : std::string();
    *outputLength = static_cast<LONG>(t->output.size());
    if (signatureLength) *signatureLength = static_cast<LONG>(t->signature.size());
    g_lastError = 0;
    return TRUE;
}

BOOL Commit(QVSEC_TRANSACTION t, void* output, LONG* outputLength, void* signature, LONG* signatureLength) {
    if (!Live(t) || !output || !outputLength) return Fail(kBadArguments);
    const bool withSignature = signature && signatureLength;
    // A buffer too small keeps the transaction: the caller may try again or abort.
    if (*outputLength < static_cast<LONG>(t->output.size()) ||
        (withSignature && *signatureLength < static_cast<LONG>(t->signature.size())))
        return Fail(kTooSmall);
    if (t->handsOutNothing) t->output.clear();
    std::memcpy(output, t->output.data(), t->output.size());
    *outputLength = static_cast<LONG>(t->output.size());
    if (withSignature) {
        std::memcpy(signature, t->signature.data(), t->signature.size());
        *signatureLength = static_cast<LONG>(t->signature.size());
    }
    g_transactions.erase(t);
    delete t;
    g_lastError = 0;
    return TRUE;
}

BOOL Abort(QVSEC_TRANSACTION t) {
    if (!Live(t)) return Fail(kBadArguments);
    g_transactions.erase(t);
    delete t;
    g_lastError = 0;
    return TRUE;
}

QVSEC_TRANSACTION Begin(QVSEC_CONTEXT c, const char* peer) {
    if (!Live(c) || !peer) return Fail(kBadArguments), nullptr;
    if (std::strcmp(peer, "server") != 0) {
        c->lastError = std::string("no certificate named ") + peer;
        c->lastErrorCode = kUnknownPeer;
        return Fail(kUnknownPeer), nullptr;
    }
    auto* t = new QvSecTransactionTag{c, {}, {}, false};
    g_transactions.insert(t);
    g_lastError = 0;
    return t;
}

}  // namespace

#define LOCKED std::lock_guard<std::mutex> lock(g_lock)

QVSEC_API LONG QvSecSystemType() { return TEST_PROVIDER_KIND; }
QVSEC_API LONG QvSecGetLastError() {
    LOCKED;
    return g_lastError;
}
QVSEC_API const char* QvSecErrorString(LONG code) {
    switch (code) {
        case kBadArguments:
            return "bad arguments";
        case kNotSupported:
            return "function not supported";
        case kUnknownPeer:
            return "unknown peer certificate";
        case kOpenRefused:
            return "the key store refused to open";
        case kBadMessage:
            return "bad message";
        case kTooSmall:
            return "buffer too small";
        default:
            return nullptr;
    }
}
QVSEC_API bool QvSecConfigure(const char*, const char*) { return false; }
QVSEC_API QVSEC_CONTEXT QvSecOpenContext(const char* store, const char*) {
    LOCKED;
    return Open(store);
}
QVSEC_API BOOL QvSecCloseContext(QVSEC_CONTEXT c) {
    LOCKED;
    if (!Live(c)) return Fail(kBadArguments);
    for (auto it = g_transactions.begin(); it != g_transactions.end();)
        if ((*it)->context == c) {
            delete *it;
            it = g_transactions.erase(it);
        } else {
            ++it;
        }
    g_contexts.erase(c);
    delete c;
    return TRUE;
}
QVSEC_API QVSEC_TRANSACTION QvSecBeginTransactEx(QVSEC_CONTEXT c, const char* peer) {
    LOCKED;
    return Begin(c, peer);
}
QVSEC_API BOOL QvSecEncryptEx(QVSEC_TRANSACTION t, const void* data, LONG length, LONG* outputLength,
                              LONG* signatureLength) {
    LOCKED;
    return Encrypt(t, data, length, outputLength, signatureLength);
}
QVSEC_API BOOL QvSecDecryptEx(QVSEC_TRANSACTION t, const char* message, LONG length, LONG* outputLength,
                              LONG* signatureLength) {
    LOCKED;
    return Decrypt(t, message, length, outputLength, signatureLength);
}
QVSEC_API BOOL QvSecCommitTransactEx(QVSEC_TRANSACTION t, void* output, LONG* outputLength, void* signature,
                                     LONG* signatureLength) {
    LOCKED;
    return Commit(t, output, outputLength, signature, signatureLength);
}
#ifndef TEST_PROVIDER_BROKEN
QVSEC_API BOOL QvSecAbortTransactEx(QVSEC_TRANSACTION t) {
    LOCKED;
    return Abort(t);
}
#endif

// The short forms: the same calls without a signature; kind 12 does not support them.
QVSEC_API QVSEC_TRANSACTION QvSecBeginTransact(QVSEC_CONTEXT c, const char* peer) {
    LOCKED;
    if (TEST_PROVIDER_KIND == 12) return Fail(kNotSupported), nullptr;
    return Begin(c, peer);
}
QVSEC_API BOOL QvSecEncrypt(QVSEC_TRANSACTION t, const void* data, LONG length, LONG* outputLength) {
    LOCKED;
    if (TEST_PROVIDER_KIND == 12) return Fail(kNotSupported);
    return Encrypt(t, data, length, outputLength, nullptr);
}
QVSEC_API BOOL QvSecDecrypt(QVSEC_TRANSACTION t, const char* message, LONG length, LONG* outputLength) {
    LOCKED;
    if (TEST_PROVIDER_KIND == 12) return Fail(kNotSupported);
    return Decrypt(t, message, length, outputLength, nullptr);
}
QVSEC_API BOOL QvSecCommitTransact(QVSEC_TRANSACTION t, void* output, LONG* outputLength) {
    LOCKED;
    if (TEST_PROVIDER_KIND == 12) return Fail(kNotSupported);
    return Commit(t, output, outputLength, nullptr, nullptr);
}
QVSEC_API BOOL QvSecAbortTransact(QVSEC_TRANSACTION t) {
    LOCKED;
    if (TEST_PROVIDER_KIND == 12) return Fail(kNotSupported);
    return Abort(t);
}

#if defined(TEST_PROVIDER_BROKEN) || TEST_PROVIDER_KIND == 10
QVSEC_API BOOL QvSecSignEx(QVSEC_TRANSACTION t, const void* data, LONG length, LONG* signatureLength) {
    LOCKED;
    if (!Live(t) || !data || length <= 0 || !signatureLength) return Fail(kBadArguments);
    t->output = Base64(Hash(std::string(static_cast<const char*>(data), static_cast<std::size_t>(length))));
    t->signature.clear();
    *signatureLength = static_cast<LONG>(t->output.size());
    g_lastError = 0;
    return TRUE;
}
#endif

#if TEST_PROVIDER_KIND == 10
QVSEC_API QVSEC_CONTEXT QvSecOpenContextUnpersonal(const char* store, LONG) {
    LOCKED;
    return Open(store);
}
QVSEC_API BOOL QvSecVerifyEx(QVSEC_TRANSACTION t, const void* data, LONG length, const char* signature,
                             LONG signatureLength) {
    LOCKED;
    if (!Live(t) || !data || length <= 0 || !signature) return Fail(kBadArguments);
    const std::string expected =
        Base64(Hash(std::string(static_cast<const char*>(data), static_cast<std::size_t>(length))));
    return expected == std::string(signature, static_cast<std::size_t>(signatureLength)) ? TRUE
                                                                                         : Fail(kBadMessage);
}
#endif

#if TEST_PROVIDER_KIND == 10 || TEST_PROVIDER_KIND == 12
constexpr bool kFull = TEST_PROVIDER_KIND == 10;

QVSEC_API BOOL QvSecReopenPublicStores(QVSEC_CONTEXT c) {
    LOCKED;
    if (!kFull) return Fail(kNotSupported);
    return Live(c) ? TRUE : Fail(kBadArguments);
}
QVSEC_API const char* QvSecGetLastContextError(QVSEC_CONTEXT c, LONG* code, const char** systemText) {
    LOCKED;
    if (!kFull) return Fail(kNotSupported), nullptr;
    if (code) *code = 0;
    if (systemText) *systemText = nullptr;
    // Kind 10 names an unknown context as the core provider does.
    if (!Live(c)) return TEST_PROVIDER_KIND == 10 ? "Invalid context handle" : nullptr;
    if (c->lastError.empty()) return nullptr;
    if (code) *code = c->lastErrorCode;
    if (systemText) *systemText = "the system says so";
    return c->lastError.c_str();
}
QVSEC_API BOOL QvSecIsPublicInstalled(QVSEC_CONTEXT c, const char* certificate) {
    LOCKED;
    if (!kFull) return Fail(kNotSupported);
    return Live(c) && certificate && std::strcmp(certificate, "server") == 0;
}
QVSEC_API const void* QvFindCertificate(QVSEC_CONTEXT, const char*) {
    LOCKED;
    return Fail(kNotSupported), nullptr;
}
QVSEC_API BOOL QvSecInstallPublic(QVSEC_CONTEXT, const char*, const void*, LONG) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API BOOL QvSecGetPrivateCertificate(QVSEC_CONTEXT c, char** buffer, LONG* length) {
    LOCKED;
    if (!kFull) return Fail(kNotSupported);
    if (!Live(c) || !buffer || !length) return Fail(kBadArguments);
    *buffer = Allocate("VEVTVA==");
    *length = 8;
    return TRUE;
}
QVSEC_API BOOL QvSecConfigPrivate(char*, char*) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API BOOL QvSecConfigPublic(char*, const char*, char*) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API LONG PublicCheck(const char*, const char*, INT_PTR, const char*, LONG, INT_PTR, LONG, LONG* zero,
                           INT_PTR) {
    if (zero) *zero = 0;
    return kFull ? 1 : 0;
}
QVSEC_API const char* GetPublicError(LONG* code, const char** systemText) {
    if (code) *code = 0;
    if (systemText) *systemText = nullptr;
    return "";
}
QVSEC_API void PublicFree(char** buffer) {
    LOCKED;
    if (!buffer || !*buffer) return;
    g_buffers.erase(*buffer);
    std::free(*buffer);
    *buffer = nullptr;
}
// Describes nothing but itself: how many buffers of this provider are held besides the description.
QVSEC_API LONG PublicGetEncodedMsgInfo(const char*, LONG, char** description) {
    LOCKED;
    if (!kFull || !description) return Fail(kNotSupported), 1;
    *description = Allocate("held buffers: " + std::to_string(g_buffers.size()));
    return 0;
}
#endif

#if TEST_PROVIDER_KIND == 12
QVSEC_API BOOL QvSecInstallPublicFile(QVSEC_CONTEXT, const char*, const void*, LONG) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API SYSTEMTIME QvSecGetCRLNextUpdate(QVSEC_CONTEXT) { return SYSTEMTIME{}; }
QVSEC_API SYSTEMTIME QvSecGetCertificateValidTo(QVSEC_CONTEXT c) {
    LOCKED;
    SYSTEMTIME t{};
    if (!Live(c)) return t;
    const std::string end = c->options["validto"];
    unsigned year, month, day, hour, minute, second;
    if (std::sscanf(end.c_str(), "%4u%2u%2u%2u%2u%2u", &year, &month, &day, &hour, &minute, &second) == 6) {
        t.wYear = static_cast<WORD>(year);
        t.wMonth = static_cast<WORD>(month);
        t.wDay = static_cast<WORD>(day);
        t.wHour = static_cast<WORD>(hour);
        t.wMinute = static_cast<WORD>(minute);
        t.wSecond = static_cast<WORD>(second);
    }
    return t;
}
QVSEC_API BOOL QvSecXmlSign(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API BOOL QvSecXmlVerify(INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR, INT_PTR) {
    LOCKED;
    return Fail(kNotSupported);
}
QVSEC_API BOOL QvSecXmlFree(INT_PTR) {
    LOCKED;
    return Fail(kNotSupported);
}
#endif
