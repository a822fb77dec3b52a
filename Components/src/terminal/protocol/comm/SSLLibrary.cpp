#include "terminal/protocol/comm/SSLLibrary.h"

#include <openssl/err.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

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

IRegistryReader* SetRegistryReader(IRegistryReader* reader) { return g_registry.exchange(reader); }

bool FindKeyDirectory(const std::string& container, std::string& keyDirectory) {
    keyDirectory.clear();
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
    std::string value;
    switch (registry->ReadString(hive, key, "KeyDir", value)) {
        case IRegistryReader::Result::KeyMissing:
            return false;
        case IRegistryReader::Result::ValueMissing:
            return true;
        case IRegistryReader::Result::Found:
            keyDirectory = value;
            return true;
    }
    return false;
}

}  // namespace QvComm2
