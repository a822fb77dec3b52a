#pragma once
// What the provider's tests share: the user's and the machine's folders in a temporary folder, a
// small PKI of test certificates laid into the stores, QvSec.so loaded with its exports, full
// transactions, and OpenSSL's own tool on files of the test.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QvSec/CoreSettings.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Stores.h"
#include "security/Pki.h"
#include "terminal/protocol/security/SecInterface.h"

namespace qvsec_test {

using platform::crypto::Location;
using testing_support::Issued;

// The 31 exports of kind 10.
// clang-format off
#define QVSEC_EXPORTS(X) \
    X(QvSecSystemType) X(QvSecGetLastError) X(QvSecErrorString) X(QvSecConfigure) X(QvSecOpenContext) \
    X(QvSecOpenContextUnpersonal) X(QvSecCloseContext) X(QvSecReopenPublicStores) X(QvSecGetLastContextError) \
    X(QvSecBeginTransactEx) X(QvSecBeginTransact) X(QvSecEncryptEx) X(QvSecEncrypt) X(QvSecDecryptEx) \
    X(QvSecDecrypt) X(QvSecSignEx) X(QvSecVerifyEx) X(QvSecCommitTransactEx) X(QvSecCommitTransact) \
    X(QvSecAbortTransactEx) X(QvSecAbortTransact) X(QvSecIsPublicInstalled) X(QvFindCertificate) \
    X(QvSecInstallPublic) X(QvSecGetPrivateCertificate) X(QvSecConfigPrivate) X(QvSecConfigPublic) \
    X(PublicCheck) X(GetPublicError) X(PublicFree) X(PublicGetEncodedMsgInfo)
// clang-format on

struct Library {
#define QVSEC_MEMBER(name) decltype(&::name) name = nullptr;
    QVSEC_EXPORTS(QVSEC_MEMBER)
#undef QVSEC_MEMBER
};

// Loaded once: the library stays loaded for the process.
inline const Library& Provider() {
    static const Library library = [] {
        Library l;
        void* module = ::dlopen(QVSEC_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!module) throw std::runtime_error(::dlerror());
#define QVSEC_BIND(name) l.name = reinterpret_cast<decltype(l.name)>(::dlsym(module, #name));
        QVSEC_EXPORTS(QVSEC_BIND)
#undef QVSEC_BIND
        return l;
    }();
    return library;
}

// The certificates of the tests, made once. Identifiers are given with each.
struct Pki {
    Issued ca;         // "O=Org/CN=Test CA", trusted
    Issued trader;     // "010AFF,Test CA": the own certificate
    Issued server;     // "02,Test CA": the peer
    Issued messenger;  // "08,Test CA": a signer in no store
    Issued otherCa;    // "O=Elsewhere/CN=Other CA", trusted nowhere
    Issued stranger;   // "05,Other CA"
    Issued expired;    // "06,Test CA", ended yesterday
    Issued revoked;    // "07,Test CA", on the authority's list
};

inline const Pki& Certificates() {
    using testing_support::CertSpec;
    using testing_support::MakeCertificate;
    static const Pki pki = [] {
        Pki p;
        p.ca = MakeCertificate({"O=Org/CN=Test CA", {0x01}, -86400, 3650L * 86400, true, 0});
        p.trader =
            MakeCertificate({"O=Org/CN=Trader", {0x01, 0x0A, 0xFF}, -3600, 365L * 86400, false, 1}, &p.ca);
        p.server = MakeCertificate({"O=Org/CN=Server", {0x02}, -3600, 365L * 86400, false, 2}, &p.ca);
        p.messenger = MakeCertificate({"O=Org/CN=Messenger", {0x08}, -3600, 365L * 86400, false, 3}, &p.ca);
        p.otherCa = MakeCertificate({"O=Elsewhere/CN=Other CA", {0x01}, -86400, 3650L * 86400, true, 3});
        p.stranger = MakeCertificate({"CN=Stranger", {0x05}, -3600, 365L * 86400, false, 1}, &p.otherCa);
        p.expired = MakeCertificate({"O=Org/CN=Expired", {0x06}, -10 * 86400, -86400, false, 1}, &p.ca);
        p.revoked = MakeCertificate({"O=Org/CN=Revoked", {0x07}, -3600, 365L * 86400, false, 2}, &p.ca);
        return p;
    }();
    return pki;
}

inline constexpr const char* kTrader = "010AFF,Test CA";
inline constexpr const char* kServer = "02,Test CA";

// The folders of the user and the machine in a temporary folder for the test's life, with the usual
// stores: the authority among the user's trust anchors, the trader with its key in "MY", the server
// among the peers.
class Environment {
public:
    Environment() {
        Save("XDG_CONFIG_HOME", m_home);
        Save("XDG_CONFIG_DIRS", m_dirs);
        ::setenv("XDG_CONFIG_HOME", (m_dir.folder() + "user").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (m_dir.folder() + "machine").c_str(), 1);
        const Pki& pki = Certificates();
        Put(Location::CurrentUser, "Root", "ca.cer", pki.ca);
        Put(Location::CurrentUser, "MY", "trader.cer", pki.trader, true);
        Put(Location::CurrentUser, "AddressBook", "server.cer", pki.server);
    }
    ~Environment() {
        Restore("XDG_CONFIG_HOME", m_home);
        Restore("XDG_CONFIG_DIRS", m_dirs);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    std::string Store(Location location, const std::string& name) const {
        return platform::crypto::StoreFolder(location, name);
    }
    // The certificate as PEM, with its key beside it when asked.
    void Put(Location location, const std::string& store, const std::string& file, const Issued& issued,
             bool withKey = false) const {
        const std::string folder = Store(location, store);
        std::filesystem::create_directories(folder);
        testing_support::WriteAll(folder + file, testing_support::Pem(issued.cert.get()));
        if (withKey)
            testing_support::WriteAll(folder + file.substr(0, file.rfind('.')) + ".key",
                                      testing_support::KeyPem(issued.key.get()));
    }
    void PutCrl(Location location, const std::string& store, const std::string& file,
                const testing_support::CrlPtr& crl) const {
        const std::string folder = Store(location, store);
        std::filesystem::create_directories(folder);
        testing_support::WriteAll(folder + file, testing_support::CrlPem(crl.get()));
    }
    void Remove(Location location, const std::string& store, const std::string& file) const {
        std::filesystem::remove(Store(location, store) + file);
    }
    // A stored record for the identifier with the routine and the revocation mode.
    void Record(Location location, const char* identifier, DWORD routine, DWORD revocation = 2) const {
        CoreSettings settings;
        settings.userLocation = location == Location::CurrentUser;
        settings.source = kSourceSystemStores;
        settings.id = ParseCertificateId(identifier);
        settings.encodingRoutine = routine;
        settings.revocationMode = revocation;
        ASSERT_EQ(WriteStoredSettings(location, settings), 0);
    }
    // A file of the test's folder.
    std::string File(const std::string& name, const std::string& bytes) const {
        testing_support::WriteAll(m_dir.file(name), bytes);
        return m_dir.file(name);
    }
    std::string Path(const std::string& name) const { return m_dir.file(name); }
    std::string Folder() const { return m_dir.folder(); }

private:
    static void Save(const char* name, std::pair<bool, std::string>& saved) {
        const char* value = std::getenv(name);
        saved = {value != nullptr, value ? value : ""};
    }
    static void Restore(const char* name, const std::pair<bool, std::string>& saved) {
        if (saved.first)
            ::setenv(name, saved.second.c_str(), 1);
        else
            ::unsetenv(name);
    }

    testing_support::TempDir m_dir;
    std::pair<bool, std::string> m_home, m_dirs;
};

// One context for the test, closed at its end.
class Context {
public:
    Context(const char* store, const char* own) : m_context(Provider().QvSecOpenContext(store, own)) {}
    explicit Context(QVSEC_CONTEXT context) : m_context(context) {}
    ~Context() {
        if (m_context) Provider().QvSecCloseContext(m_context);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    QVSEC_CONTEXT get() const { return m_context; }
    explicit operator bool() const { return m_context != nullptr; }
    // The last error's message and code, "message [code]".
    std::string Error() const {
        LONG code = 0;
        const char* text = nullptr;
        const char* message = Provider().QvSecGetLastContextError(m_context, &code, &text);
        return std::string(message ? message : "<none>") + " [" + std::to_string(code) + "]";
    }

private:
    QVSEC_CONTEXT m_context;
};

// A whole transaction: the encrypted text, or "" after a failure (aborted).
inline std::string Encrypt(const Context& context, const char* peer, const std::string& data) {
    const Library& l = Provider();
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.get(), peer);
    LONG length = 0, signature = 0;
    if (!t) return {};
    if (!l.QvSecEncryptEx(t, data.data(), static_cast<LONG>(data.size()), &length, &signature)) {
        l.QvSecAbortTransactEx(t);
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    if (!l.QvSecCommitTransactEx(t, out.data(), &length, nullptr, nullptr)) {
        l.QvSecAbortTransactEx(t);
        return {};
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The plain bytes into `plain`; false after a failure (aborted).
inline bool Decrypt(const Context& context, const char* peer, const std::string& text, std::string& plain) {
    const Library& l = Provider();
    plain.clear();
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.get(), peer);
    LONG length = 0;
    if (!t) return false;
    if (!l.QvSecDecryptEx(t, text.data(), static_cast<LONG>(text.size()), &length, nullptr)) {
        l.QvSecAbortTransactEx(t);
        return false;
    }
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    if (!l.QvSecCommitTransactEx(t, out.data(), &length, nullptr, nullptr)) {
        l.QvSecAbortTransactEx(t);
        return false;
    }
    plain = out.substr(0, static_cast<std::size_t>(length));
    return true;
}

// A detached signature's text, or "" after a failure.
inline std::string Sign(const Context& context, const std::string& data) {
    const Library& l = Provider();
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.get(), kServer);
    LONG length = 0;
    if (!t || !l.QvSecSignEx(t, data.data(), static_cast<LONG>(data.size()), &length)) {
        if (t) l.QvSecAbortTransactEx(t);
        return {};
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    l.QvSecCommitTransactEx(t, out.data(), &length, nullptr, nullptr);
    return out;
}

inline bool Verify(const Context& context, const char* peer, const std::string& data,
                   const std::string& signature) {
    const Library& l = Provider();
    QVSEC_TRANSACTION t = l.QvSecBeginTransactEx(context.get(), peer);
    const BOOL ok = l.QvSecVerifyEx(t, data.data(), static_cast<LONG>(data.size()), signature.data(),
                                    static_cast<LONG>(signature.size()));
    l.QvSecAbortTransactEx(t);
    return ok != 0;
}

inline std::string Base64(const std::string& bytes) {
    return platform::crypto::Base64Encode(bytes.data(), bytes.size());
}

inline std::string Unbase64(const std::string& text) {
    std::vector<BYTE> bytes;
    platform::crypto::Base64Decode(text.data(), text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

// `openssl` with the arguments; the status and what it printed, standard error included.
inline testing_support::ShellResult OpenSsl(const std::string& arguments) {
    return testing_support::Shell("openssl " + arguments + " 2>&1");
}

}  // namespace qvsec_test
