#include "terminal/protocol/comm/SSLLibrary.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/crypto/Certificate.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/kernel/Module.h"

namespace QvComm2 {
namespace {

std::mutex g_folderLock;
std::string g_folder;
std::atomic<IRegistryReader*> g_registry{nullptr};

template <typename F>
bool BindEntry(HMODULE module, F& entry, const char* name) {
    entry = reinterpret_cast<F>(::GetProcAddress(module, name));
    return entry != nullptr;
}

}  // namespace

std::string CSSLLibrary::SetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    std::string previous = g_folder;
    g_folder = folder;
    return previous;
}

std::string CSSLLibrary::GetPath() {
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(g_folderLock);
        folder = g_folder;
    }
    if (folder.empty()) {
        const std::string program = platform::ModulePath(nullptr);
        folder = program.substr(0, program.rfind(platform::kPathSeparator) + 1);
    } else if (folder.back() != platform::kPathSeparator) {
        folder += platform::kPathSeparator;
    }
    // A path with a folder is loaded as it stands: the loader searches nothing.
    return folder + "QvSSLPro.so";
}

bool CSSLLibrary::Bind() {
    bool all = BindEntry(m_module, QvSSLInit, "QvSSLInit");
    all &= BindEntry(m_module, QvSSLGetLastError, "QvSSLGetLastError");
    all &= BindEntry(m_module, QvSSLErrorString, "QvSSLErrorString");
    all &= BindEntry(m_module, QvSSLOpenSSLContext, "QvSSLOpenSSLContext");
    all &= BindEntry(m_module, QvSSLCloseSSLContext, "QvSSLCloseSSLContext");
    all &= BindEntry(m_module, QvSSLOpenSSLSessionContext, "QvSSLOpenSSLSessionContext");
    all &= BindEntry(m_module, QvSSLCloseSSLSessionContext, "QvSSLCloseSSLSessionContext");
    all &= BindEntry(m_module, QvSSLHandshake, "QvSSLHandshake");
    all &= BindEntry(m_module, QvSSLWrite, "QvSSLWrite");
    all &= BindEntry(m_module, QvSSLRead, "QvSSLRead");
    all &= BindEntry(m_module, QvSSLHaveReadData, "QvSSLHaveReadData");
    BindEntry(m_module, QvSSL_SetKeyPassword, "QvSSL_SetKeyPassword");
    BindEntry(m_module, QvSSL_SetTokenPassword, "QvSSL_SetTokenPassword");
    BindEntry(m_module, QvSSL_SetPSEPassword, "QvSSL_SetPSEPassword");
    BindEntry(m_module, QvSSLSetPeerName, "QvSSLSetPeerName");
    BindEntry(m_module, QvSSLGetPeerCertificate, "QvSSLGetPeerCertificate");
    return all;
}

CSSLLibrary::CSSLLibrary(const char* keyDirectory, const char* keyPassword, const char* tokenPassword,
                         const char* psePassword) {
    m_module = ::LoadLibrary(GetPath().c_str());
    if (!m_module) throw QvSSL::Load_failed();
    if (!Bind()) {
        ::FreeLibrary(m_module);
        throw QvSSL::Load_failed();
    }
    if (QvSSL_SetKeyPassword) QvSSL_SetKeyPassword(keyPassword ? keyPassword : "");
    if (QvSSL_SetTokenPassword) QvSSL_SetTokenPassword(tokenPassword ? tokenPassword : "");
    if (QvSSL_SetPSEPassword) QvSSL_SetPSEPassword(psePassword ? psePassword : "");
    QvSSLInit(keyDirectory ? keyDirectory : "");
}

CSSLLibrary::~CSSLLibrary() {
    if (m_module) ::FreeLibrary(m_module);
}

bool CSSLLibrary::IsAvailable() {
    try {
        CSSLLibrary probe(nullptr, nullptr, nullptr, nullptr);
        return true;
    } catch (const QvSSL::Load_failed&) {
        return false;
    }
}

int CSSLLibrary::Read(DWORD session, const char* input, int inputLength, char* output, int* outputLength) {
    return QvSSLRead(session, input, inputLength, output, outputLength);
}

int CSSLLibrary::HaveReadData(DWORD session) { return QvSSLHaveReadData(session); }

int CSSLLibrary::GetLastError() { return QvSSLGetLastError(); }

void CSSLLibrary::SetPeerName(DWORD session, const std::string& host) {
    if (QvSSLSetPeerName && !host.empty()) QvSSLSetPeerName(session, host.c_str());
}

bool CSSLLibrary::CheckPeerCertificate(DWORD session, const std::string& host, std::string& why) {
    if (!QvSSLGetPeerCertificate) {
        why = "the SSL library cannot show the server's certificate";
        return false;
    }
    std::vector<char> der(8192);
    int length = static_cast<int>(der.size());
    int result = QvSSLGetPeerCertificate(session, der.data(), &length);
    if (result != QVSSL_DONE && length > static_cast<int>(der.size())) {
        der.resize(static_cast<std::size_t>(length));
        result = QvSSLGetPeerCertificate(session, der.data(), &length);
    }
    if (result != QVSSL_DONE) {
        const char* text = QvSSLErrorString(QvSSLGetLastError());
        why = std::string("the server's certificate: ") + (text ? text : "");
        return false;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(der.data());
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(d2i_X509(nullptr, &bytes, length),
                                                                  X509_free);
    if (!certificate) {
        why = "the server's certificate cannot be read";
        return false;
    }
    if (X509_check_purpose(certificate.get(), X509_PURPOSE_SSL_SERVER, 0) != 1) {
        why = "the server's certificate is not one for server authentication";
        return false;
    }
    const std::unique_ptr<ASN1_OCTET_STRING, decltype(&ASN1_OCTET_STRING_free)> address(
        a2i_IPADDRESS(host.c_str()), ASN1_OCTET_STRING_free);
    // Only the subjectAltName counts: a common name that reads like the host proves nothing.
    const bool matches =
        address ? X509_check_ip_asc(certificate.get(), host.c_str(), 0) == 1
                : X509_check_host(certificate.get(), host.data(), host.size(),
                                  X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS | X509_CHECK_FLAG_NEVER_CHECK_SUBJECT,
                                  nullptr) == 1;
    ERR_clear_error();
    if (!matches) {
        why = "the server's certificate is not for " + host;
        return false;
    }
    return true;
}

IRegistryReader::Result CProviderRegistryReader::ReadString(Hive hive, const std::string& key,
                                                            const char* name, std::string& value) {
    const platform::crypto::Registry registry(hive == Hive::LocalMachine
                                                  ? platform::crypto::Location::LocalMachine
                                                  : platform::crypto::Location::CurrentUser);
    if (!registry.KeyExists(key)) return Result::KeyMissing;
    // The value as the key directory's 512-byte buffer holds it.
    char text[512];
    DWORD type = 0;
    DWORD size = sizeof text;
    if (!name || registry.QueryValue(key, name, &type, text, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return Result::ValueMissing;
    value.assign(text, size);
    value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
    return Result::Found;
}

IRegistryReader* SetRegistryReader(IRegistryReader* reader) { return g_registry.exchange(reader); }

namespace {

// A value of QvSecMP's settings key of a store choice ("SYSTEM:" or "USER:" and a sub-key, either
// case as written there): SOFTWARE\QJX\QvSecMP or its sub-key. False when the text has no hive
// prefix or the key does not exist; a key without the value gives an empty text.
bool FindQvSecMPValue(const std::string& container, const char* name, std::string& value) {
    value.clear();
    IRegistryReader::Hive hive;
    std::string subKey;
    if (container.rfind("SYSTEM:", 0) == 0 || container.rfind("system:", 0) == 0) {
        hive = IRegistryReader::Hive::LocalMachine;
        subKey = container.substr(7);
    } else if (container.rfind("USER:", 0) == 0 || container.rfind("user:", 0) == 0) {
        hive = IRegistryReader::Hive::CurrentUser;
        subKey = container.substr(5);
    } else {
        return false;
    }
    std::string key = "SOFTWARE\\QJX\\QvSecMP";
    if (!subKey.empty()) key += "\\" + subKey;
    IRegistryReader* registry = g_registry.load();
    if (!registry) return false;
    std::string found;
    switch (registry->ReadString(hive, key, name, found)) {
        case IRegistryReader::Result::KeyMissing:
            return false;
        case IRegistryReader::Result::ValueMissing:
            return true;
        case IRegistryReader::Result::Found:
            value = found;
            return true;
    }
    return false;
}

// A serial number's hexadecimal digits without leading zeros, in upper case.
std::string SerialDigits(const std::string& text) {
    std::string digits;
    for (const char c : text)
        if (c != ' ') digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// The certificate of the file with that serial number; false when the file holds none.
bool FindInFile(const std::string& path, const std::string& serial, platform::crypto::Certificate& found) {
    std::vector<BYTE> bytes;
    std::vector<platform::crypto::Certificate> certificates;
    if (!platform::crypto::ReadFileBytes(path, bytes) ||
        !platform::crypto::ReadCertificates(bytes.data(), bytes.size(), certificates))
        return false;
    for (const platform::crypto::Certificate& c : certificates)
        if (SerialDigits(platform::crypto::HexText(c.Serial())) == serial) {
            found = c;
            return true;
        }
    return false;
}

}  // namespace

bool FindKeyDirectory(const std::string& container, std::string& keyDirectory) {
    return FindQvSecMPValue(container, "KeyDir", keyDirectory);
}

bool FindQvSecMPCertificateEnd(const std::string& storeChoice, const std::string& serial,
                               SYSTEMTIME& validTo) {
    const std::string wanted = SerialDigits(serial);
    if (wanted.empty()) return false;
    std::string file, folder;
    platform::crypto::Certificate own;
    if (FindQvSecMPValue(storeChoice, "CertFile", file) && !file.empty() && FindInFile(file, wanted, own))
        return own.NotAfter(validTo);
    if (!FindQvSecMPValue(storeChoice, "CertDir", folder) || folder.empty()) return false;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && FindInFile(entry.path().string(), wanted, own))
            return own.NotAfter(validTo);
    return false;
}

}  // namespace QvComm2
