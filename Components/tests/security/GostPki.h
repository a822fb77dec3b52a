#pragma once
// GOST test certificates for the signing providers: GOST R 34.10-2001 keys and certificates signed
// with GOST R 34.11-94 through the GOST engine that platform/gost loads, the user's and the machine's
// folders in a temporary folder, and OpenSSL's own tool with the engine.

#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/gost/Engine.h"
#include "security/Pki.h"

namespace testing_support {

// One GOST R 34.10-2001 key (CryptoPro parameter set A) per slot for the whole process.
inline Key GostKey(int slot) {
    // The engine first: OpenSSL's clean-up at exit then comes after the keys are freed, which an
    // engine's key needs.
    static const bool engine = platform::gost::LoadEngine();
    static std::mutex lock;
    static std::map<int, Key> keys;
    std::lock_guard<std::mutex> guard(lock);
    Key& key = keys[slot];
    if (key) return key;
    if (!engine) throw std::runtime_error("the GOST engine is not installed");
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(NID_id_GostR3410_2001, nullptr);
    EVP_PKEY* made = nullptr;
    if (!context || EVP_PKEY_keygen_init(context) <= 0 ||
        EVP_PKEY_CTX_ctrl_str(context, "paramset", "A") <= 0 || EVP_PKEY_keygen(context, &made) <= 0)
        throw std::runtime_error("no GOST key");
    EVP_PKEY_CTX_free(context);
    key.reset(made, EVP_PKEY_free);
    return key;
}

inline const EVP_MD* Gost94() {
    platform::gost::LoadEngine();
    return EVP_get_digestbyname("md_gost94");
}

// The CertSpec's key slot picks a GOST key; the issuer signs with GOST R 34.11-94. The friendly
// name is UTF-8.
inline Issued MakeGostCertificate(const CertSpec& spec, const Issued* issuer = nullptr,
                                  const std::string& alias = {}) {
    return MakeCertificate(spec, issuer, {GostKey(spec.keySlot), Gost94(), alias});
}

inline CrlPtr MakeGostCrl(const Issued& issuer, const std::vector<std::vector<unsigned char>>& revoked,
                          long lastUpdate = -3600, long nextUpdate = 86400) {
    return MakeCrl(issuer, revoked, lastUpdate, nextUpdate, Gost94());
}

// PKCS#8 under the passphrase (AES-256-CBC).
inline std::string EncryptedKeyPem(EVP_PKEY* key, const std::string& passphrase) {
    return PemOf([&](BIO* b) {
        PEM_write_bio_PKCS8PrivateKey(b, key, EVP_aes_256_cbc(), passphrase.data(),
                                      static_cast<int>(passphrase.size()), nullptr, nullptr);
    });
}

// `openssl` with the arguments; the status and what it printed, standard error included. Put
// "-engine gost" where the command takes it.
inline ShellResult OpenSsl(const std::string& arguments) { return Shell("openssl " + arguments + " 2>&1"); }

// The user's and the machine's configuration folders in a temporary folder for the object's life.
class UserFolders {
public:
    UserFolders() {
        Save("XDG_CONFIG_HOME", m_home);
        Save("XDG_CONFIG_DIRS", m_dirs);
        ::setenv("XDG_CONFIG_HOME", (m_dir.folder() + "user").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (m_dir.folder() + "machine").c_str(), 1);
    }
    ~UserFolders() {
        Restore("XDG_CONFIG_HOME", m_home);
        Restore("XDG_CONFIG_DIRS", m_dirs);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    // A file of the test's folder, its folders made.
    std::string File(const std::string& name, const std::string& bytes) const {
        const std::string path = m_dir.file(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteAll(path, bytes);
        return path;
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

    TempDir m_dir;
    std::pair<bool, std::string> m_home, m_dirs;
};

// The content of a detached signature's check by `openssl cms -verify` with the engine: the status
// and what it printed. The signer's certificate is given, as the message carries none.
inline ShellResult VerifyDetachedWithOpenSsl(const UserFolders& folders, const std::string& signature,
                                             const std::string& data, X509* signer, X509* ca) {
    const std::string message = folders.File("check/signature.der", signature);
    const std::string content = folders.File("check/data.bin", data);
    const std::string signerPem = folders.File("check/signer.pem", Pem(signer));
    const std::string caPem = folders.File("check/ca.pem", Pem(ca));
    return OpenSsl("cms -verify -engine gost -binary -inform DER -in '" + message + "' -content '" + content +
                   "' -certfile '" + signerPem + "' -CAfile '" + caPem + "' -out /dev/null");
}

// What `openssl cms -cmsout -print` tells of a DER message, its runs of white space made one space.
inline std::string PrintedMessage(const UserFolders& folders, const std::string& message) {
    const std::string file = folders.File("check/printed.der", message);
    const ShellResult printed = OpenSsl("cms -cmsout -print -engine gost -inform DER -in '" + file + "'");
    std::string collapsed;
    for (char c : printed.output) {
        const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (!space)
            collapsed += c;
        else if (!collapsed.empty() && collapsed.back() != ' ')
            collapsed += ' ';
    }
    return collapsed;
}

}  // namespace testing_support
