#pragma once

#include <string>

#include "QvSSLPro/QvSSLPro.h"
#include "platform/kernel/Types.h"
#include "terminal/protocol/comm/SSLBinding.h"

namespace QvSSL {

// The SSL library is missing, does not load, or lacks one of the entry points it must have.
class Load_failed {};

}  // namespace QvSSL

namespace QvComm2 {

// The binding of QvSSLPro for one run of a connection: loaded from the program folder by its full
// path, never through the library search path. Every entry point but the three password setters and
// the two of the server's identity must resolve; a library that lacks one is refused, so nothing
// calls a null entry.
class CSSLLibrary : public ISSLBinding {
public:
    // Sets the passwords that the library exports setters for, then the key file.
    CSSLLibrary(const char* keyDirectory, const char* keyPassword, const char* tokenPassword,
                const char* psePassword);
    ~CSSLLibrary() override;
    CSSLLibrary(const CSSLLibrary&) = delete;
    CSSLLibrary& operator=(const CSSLLibrary&) = delete;

    // Whether the library in the folder loads with all its entry points: SSL is available.
    static bool IsAvailable();
    // The library's full path: the folder (the program's unless one was set) and "QvSSLPro.so".
    static std::string GetPath();
    // Tests load a library from another folder; empty returns to the program's. Returns the old one.
    static std::string SetFolder(const std::string& folder);

    int Read(DWORD session, const char* input, int inputLength, char* output, int* outputLength) override;
    int HaveReadData(DWORD session) override;
    int GetLastError() override;

    HMODULE m_module = nullptr;
    decltype(&::QvSSLInit) QvSSLInit = nullptr;
    decltype(&::QvSSLGetLastError) QvSSLGetLastError = nullptr;
    decltype(&::QvSSLErrorString) QvSSLErrorString = nullptr;
    decltype(&::QvSSLOpenSSLContext) QvSSLOpenSSLContext = nullptr;
    decltype(&::QvSSLCloseSSLContext) QvSSLCloseSSLContext = nullptr;
    decltype(&::QvSSLOpenSSLSessionContext) QvSSLOpenSSLSessionContext = nullptr;
    decltype(&::QvSSLCloseSSLSessionContext) QvSSLCloseSSLSessionContext = nullptr;
    decltype(&::QvSSLHandshake) QvSSLHandshake = nullptr;
    decltype(&::QvSSLWrite) QvSSLWrite = nullptr;
    decltype(&::QvSSLRead) QvSSLRead = nullptr;
    decltype(&::QvSSLHaveReadData) QvSSLHaveReadData = nullptr;
    decltype(&::QvSSL_SetKeyPassword) QvSSL_SetKeyPassword = nullptr;
    decltype(&::QvSSL_SetTokenPassword) QvSSL_SetTokenPassword = nullptr;
    decltype(&::QvSSL_SetPSEPassword) QvSSL_SetPSEPassword = nullptr;
    decltype(&::QvSSLSetPeerName) QvSSLSetPeerName = nullptr;
    decltype(&::QvSSLGetPeerCertificate) QvSSLGetPeerCertificate = nullptr;

    // Before the handshake: the address the session connects to, for the server name it sends and
    // the library's own check of the server, when the library takes it.
    void SetPeerName(DWORD session, const std::string& host);
    // After the handshake, before anything of the user's goes out: the server's certificate is for
    // `host` (a host name or an IP address among its subjectAltName entries) and allows server
    // authentication. A library that cannot show the certificate fails the check. `why` says why not.
    bool CheckPeerCertificate(DWORD session, const std::string& host, std::string& why);

private:
    // Binds every entry point; false when a required one is missing.
    bool Bind();
};

// The registry as the SSL set-up reads it: the string value of a key in one of two hives. The
// settings layer installs the reader that holds the registry; without one no key is found.
class IRegistryReader {
public:
    enum class Hive { LocalMachine, CurrentUser };
    enum class Result { KeyMissing, ValueMissing, Found };

    virtual ~IRegistryReader() = default;
    virtual Result ReadString(Hive hive, const std::string& key, const char* name, std::string& value) = 0;
};

// The registry the security providers keep their settings in (platform/crypto/Registry.h), as QvSecMP
// keeps its key folder there: the reader the program installs.
class CProviderRegistryReader : public IRegistryReader {
public:
    Result ReadString(Hive hive, const std::string& key, const char* name, std::string& value) override;
};

// Not owned; null removes it. Returns the previous one.
IRegistryReader* SetRegistryReader(IRegistryReader* reader);

// The providers' registry installed while it lives; the previous reader comes back after.
class CProviderRegistryScope {
public:
    CProviderRegistryScope() : m_previous(SetRegistryReader(&m_reader)) {}
    ~CProviderRegistryScope() { SetRegistryReader(m_previous); }
    CProviderRegistryScope(const CProviderRegistryScope&) = delete;
    CProviderRegistryScope& operator=(const CProviderRegistryScope&) = delete;

private:
    CProviderRegistryReader m_reader;
    IRegistryReader* m_previous;
};

// The key file of a key container text ("SYSTEM:" or "USER:" and a sub-key, either case as written
// there): the "KeyDir" value of SOFTWARE\QJX\QvSecMP or of its sub-key. False when the text has no
// hive prefix or the key does not exist; a key without the value gives an empty path.
bool FindKeyDirectory(const std::string& container, std::string& keyDirectory);

// The end of the validity of the user's certificate that QvSecMP's settings of the store choice name,
// from the certificate itself: the one with the serial number (hexadecimal) in the file "CertFile",
// else among the files of the folder "CertDir". False when none is found.
bool FindQvSecMPCertificateEnd(const std::string& storeChoice, const std::string& serial,
                               SYSTEMTIME& validTo);

}  // namespace QvComm2
