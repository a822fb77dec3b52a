#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/protocol/security/SecLibrary.h"

namespace QvController {

// The security context of one server controller: the provider library bound for its lifetime, one
// provider context for the user's key, tested once at construction by encrypting "test" to the
// server's certificate. Every Encrypt, Decrypt and Sign is one provider transaction addressed to that
// certificate. Failures throw Win32::CException carrying the provider's own error texts.
class CBaseSecurity {
public:
    // Seconds before the certificate's end within which the user is warned (31 days less a second).
    static constexpr LONG kExpiryWarning = 2678399;

    // Complete or not at all: a failure releases the context and the library before it throws.
    CBaseSecurity(const char* libraryName, const char* storeSpec, const char* privateName,
                  const char* publicName);
    virtual ~CBaseSecurity();
    CBaseSecurity(const CBaseSecurity&) = delete;
    CBaseSecurity& operator=(const CBaseSecurity&) = delete;

    // Encrypts and signs; the signature goes to `signature` when given. Refused once the
    // certificate has expired.
    void Encrypt(const void* data, LONG length, std::vector<BYTE>& output, std::vector<BYTE>* signature);
    // Decrypts and verifies; the signature found in the data goes to `signature` when given.
    void Decrypt(const void* data, LONG length, std::vector<BYTE>& output, std::vector<BYTE>* signature);
    // A detached signature of the data. Refused once the certificate has expired.
    void Sign(const void* data, LONG length, std::vector<BYTE>* signature);
    // The message of a failed step: the text, the provider's error text, the library and the code, and
    // the context's own error when the provider keeps one.
    void FormatError(const char* text, std::string& message) const;

    std::string m_libraryName;
    std::string m_storeSpec;
    std::string m_privateName;
    std::string m_publicName;
    std::unique_ptr<QvSec::CSecLibrary> m_library;
    QVSEC_CONTEXT m_context = nullptr;
    LONG m_systemType = 0;
    bool m_expiryKnown = false;
    // From construction to the certificate's end, both in UTC; meaningful only when known.
    LONG m_secondsToExpiry = 0;

private:
    [[noreturn]] void Fail(const char* place, const char* text) const;
    void RefuseWhenExpired(const char* place) const;
    void Release();

    std::time_t m_validTo = 0;
};

}  // namespace QvController
