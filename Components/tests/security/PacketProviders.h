#pragma once
// What the tests of the two signing providers share: one GOST PKI, the CryptoPro provider's stores
// (the user's "MY" with the trader's and the server's certificates and keys, the authority in "Root",
// its revocation list in "CA"), the MessagePro-S provider's files and registry settings, a provider
// library opened with dlopen, and the parts of a packet.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Registry.h"
#include "platform/crypto/Stores.h"
#include "platform/text/Text.h"
#include "security/GostPki.h"
#include "terminal/protocol/security/SecInterface.h"

namespace packet_test {

using namespace testing_support;
using platform::crypto::Location;

struct PacketPki {
    Issued ca;      // "O=Org/CN=Gost CA"
    Issued trader;  // serial 0A1B, friendly name "Trader key"
    Issued server;  // serial 02, friendly name "Сервер"
};

inline const PacketPki& Pki() {
    static const PacketPki pki = [] {
        PacketPki p;
        p.ca = MakeGostCertificate({"O=Org/CN=Gost CA", {0x01}, -86400, 3650L * 86400, true, 0});
        p.trader = MakeGostCertificate({"O=Org/CN=Trader", {0x0A, 0x1B}, -3600, 365L * 86400, false, 1},
                                       &p.ca, "Trader key");
        p.server = MakeGostCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &p.ca,
                                       platform::text::Cp1251ToUtf8("Сервер"));
        return p;
    }();
    return pki;
}

inline constexpr const char* kTraderName = "Trader key";
inline constexpr const char* kServerName = "Сервер";
inline constexpr const char* kTraderSerial = "0A1B";
inline constexpr const char* kServerSerial = "02";

inline std::string StoreFolder(const std::string& store) {
    return platform::crypto::StoreFolder(Location::CurrentUser, store);
}

// The certificate in the trusted PEM form (its friendly name kept), with its key beside it.
inline void PutInStore(const std::string& store, const std::string& name, const Issued& issued,
                       bool withKey) {
    const std::string folder = StoreFolder(store);
    std::filesystem::create_directories(folder);
    WriteAll(folder + name + ".pem", TrustedPem(issued.cert.get()));
    if (withKey) WriteAll(folder + name + ".key", KeyPem(issued.key.get()));
}

inline void PutCrl(const std::string& store, const std::string& name, const CrlPtr& crl) {
    const std::string folder = StoreFolder(store);
    std::filesystem::create_directories(folder);
    WriteAll(folder + name + ".crl", CrlPem(crl.get()));
}

// The CryptoPro provider's stores: both parties with their keys in "MY", the authority trusted and
// its list current.
inline void PutCapiStores() {
    const PacketPki& p = Pki();
    PutInStore("MY", "trader", p.trader, true);
    PutInStore("MY", "server", p.server, true);
    PutInStore("Root", "ca", p.ca, false);
    PutCrl("CA", "ca", MakeGostCrl(p.ca, {}));
}

// The MessagePro-S provider's files under `base` of the test's folder for one party, and its settings
// under the store choice: its key folder, its certificate file, the authority's file, the other
// party's certificate in the folder of other certificates, and a revocation list when asked.
struct MpFiles {
    std::string keyDir, certFile, certDir, caFile, crlFile;
};

inline MpFiles PutMpFiles(const UserFolders& folders, const std::string& base, const Issued& own,
                          const Issued& other, bool withCrl) {
    const PacketPki& p = Pki();
    MpFiles files;
    files.keyDir = base + "/keys";
    folders.File(files.keyDir + "/own.key", KeyPem(own.key.get()));
    files.keyDir = folders.Path(files.keyDir);
    files.certFile = folders.File(base + "/own.pem", Pem(own.cert.get()));
    folders.File(base + "/others/other.pem", Pem(other.cert.get()));
    files.certDir = folders.Path(base + "/others");
    files.caFile = folders.File(base + "/ca.pem", Pem(p.ca.cert.get()));
    if (withCrl) files.crlFile = folders.File(base + "/ca.crl", CrlPem(MakeGostCrl(p.ca, {}).get()));
    return files;
}

// The registry key of a store choice ("USER:" or "SYSTEM:" and a sub-key).
inline std::string MpKey(const std::string& sub) {
    return sub.empty() ? "SOFTWARE\\QJX\\QvSecMP" : "SOFTWARE\\QJX\\QvSecMP\\" + sub;
}

inline void SetMpValue(Location location, const std::string& key, const char* name,
                       const std::string& value) {
    platform::crypto::Registry registry(location);
    if (registry.SetValue(key, name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1)) != 0)
        throw std::runtime_error("registry not written");
}

inline void PutMpSettings(Location location, const std::string& sub, const MpFiles& files) {
    const std::string key = MpKey(sub);
    SetMpValue(location, key, "KeyDir", files.keyDir);
    SetMpValue(location, key, "CertFile", files.certFile);
    SetMpValue(location, key, "CertDir", files.certDir);
    SetMpValue(location, key, "CAFile", files.caFile);
    SetMpValue(location, key, "CRLFile", files.crlFile);
}

inline std::string Unbase64(const std::string& text) {
    std::vector<BYTE> bytes;
    platform::crypto::Base64Decode(text.data(), text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

inline std::string Base64(const std::string& bytes) {
    return platform::crypto::Base64Encode(bytes.data(), bytes.size());
}

struct Packet {
    std::string payload;
    std::string signature;
    bool valid = false;
};

// The parts of a packet's bytes, as the layout gives them.
inline Packet Parts(const std::string& bytes) {
    Packet packet;
    if (bytes.size() < 8) return packet;
    const auto length = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return static_cast<std::size_t>(v);
    };
    const std::size_t p = length(0), s = length(4);
    if (8 + p + s != bytes.size()) return packet;
    packet.payload = bytes.substr(8, p);
    packet.signature = bytes.substr(8 + p, s);
    packet.valid = true;
    return packet;
}

// A packet's bytes, for the tests to tamper with.
inline std::string PacketOf(const std::string& payload, const std::string& signature) {
    std::string bytes;
    for (std::uint32_t v :
         {static_cast<std::uint32_t>(payload.size()), static_cast<std::uint32_t>(signature.size())})
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(v >> shift);
    return bytes + payload + signature;
}

// A provider library with dlopen, kept loaded for the process.
inline void* OpenLibrary(const char* path) {
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(::dlerror());
    return library;
}

template <typename F>
F Entry(void* library, const char* name) {
    return reinterpret_cast<F>(::dlsym(library, name));
}

// The exports of kind 12, which hold those of kind 66.
// clang-format off
#define PACKET_EXPORTS(X) \
    X(QvSecSystemType) X(QvSecGetLastError) X(QvSecErrorString) X(QvSecConfigure) X(QvSecOpenContext) \
    X(QvSecCloseContext) X(QvSecBeginTransactEx) X(QvSecBeginTransact) X(QvSecEncryptEx) X(QvSecEncrypt) \
    X(QvSecDecryptEx) X(QvSecDecrypt) X(QvSecCommitTransactEx) X(QvSecCommitTransact) X(QvSecAbortTransactEx) \
    X(QvSecAbortTransact) X(QvSecReopenPublicStores) X(QvSecGetLastContextError) X(QvSecIsPublicInstalled) \
    X(QvFindCertificate) X(QvSecInstallPublic) X(QvSecInstallPublicFile) X(QvSecGetPrivateCertificate) \
    X(QvSecConfigPrivate) X(QvSecConfigPublic) X(QvSecGetCRLNextUpdate) X(QvSecXmlSign) X(QvSecXmlVerify) \
    X(QvSecXmlFree) X(PublicCheck) X(GetPublicError) X(PublicFree) X(PublicGetEncodedMsgInfo)
// clang-format on

// A provider's exports by name; those the library lacks stay null.
struct Library {
#define PACKET_MEMBER(name) decltype(&::name) name = nullptr;
    PACKET_EXPORTS(PACKET_MEMBER)
#undef PACKET_MEMBER
};

inline Library BindLibrary(const char* path) {
    Library l;
    void* module = OpenLibrary(path);
#define PACKET_BIND(name) l.name = Entry<decltype(l.name)>(module, #name);
    PACKET_EXPORTS(PACKET_BIND)
#undef PACKET_BIND
    return l;
}

// The text of the provider's last code.
inline std::string LastText(const Library& l) {
    const char* text = l.QvSecErrorString(l.QvSecGetLastError());
    return text ? text : "<null>";
}

// One context for the test, closed at its end.
struct Context {
    Context(const Library& library, const char* store, const char* own)
        : l(library), handle(library.QvSecOpenContext(store, own)) {}
    ~Context() {
        if (handle) l.QvSecCloseContext(handle);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    const Library& l;
    QVSEC_CONTEXT handle;
};

// What one "encryption" committed: the output text and the signature, or both empty after a failure.
struct Signed {
    std::string text;
    std::string signature;
};

inline Signed Encrypt(const Context& context, const std::string& payload) {
    const Library& l = context.l;
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.handle, "unused");
    LONG length = 0, signature = 0;
    if (!t || !l.QvSecEncryptEx(t, payload.data(), static_cast<LONG>(payload.size()), &length, &signature)) {
        if (t) l.QvSecAbortTransactEx(t);
        return {};
    }
    Signed out{std::string(static_cast<std::size_t>(length), '\0'),
               std::string(static_cast<std::size_t>(signature), '\0')};
    EXPECT_TRUE(l.QvSecCommitTransactEx(t, out.text.data(), &length, out.signature.data(), &signature))
        << LastText(l);
    return out;
}

struct Refusal {
    DWORD code = 0;
    std::string text;
};

// The payload of a packet verified against the peer, or "<refused>" with the code and its text. A
// refused transaction must refuse its commit, even into a buffer of the payload's size.
inline std::string Decrypt(const Context& context, const char* peer, const std::string& text,
                           Refusal* refusal = nullptr) {
    const Library& l = context.l;
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.handle, peer);
    LONG length = 0, signature = 0;
    if (!l.QvSecDecryptEx(t, text.data(), static_cast<LONG>(text.size()), &length, &signature)) {
        if (refusal) *refusal = {static_cast<DWORD>(l.QvSecGetLastError()), LastText(l)};
        std::string scratch(text.size() + 1, '\0');
        LONG room = static_cast<LONG>(Parts(Unbase64(text)).payload.size());
        EXPECT_FALSE(l.QvSecCommitTransactEx(t, scratch.data(), &room, nullptr, nullptr))
            << "what did not verify is never handed out";
        EXPECT_TRUE(l.QvSecAbortTransactEx(t));
        return "<refused>";
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    EXPECT_TRUE(l.QvSecCommitTransactEx(t, out.data(), &length, nullptr, nullptr)) << LastText(l);
    return out;
}

}  // namespace packet_test
