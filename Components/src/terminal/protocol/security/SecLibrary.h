#pragma once

#include <string>

#include "platform/kernel/Types.h"
#include "terminal/protocol/security/SecInterface.h"

// The 45 entry points the binder looks up, in its order.
// clang-format off
#define QVSEC_BINDER_ENTRIES(X) \
    X(QvSecGetCRLNextUpdate) \
    X(QvSecSystemType) \
    X(QvSecGetLastError) \
    X(QvSecErrorString) \
    X(QvSecConfigure) \
    X(QvSecOpenContext) \
    X(QvSecOpenContextOptions) \
    X(QvSecCertAndPSEPrivateKeyMatch) \
    X(QvSecCloseContext) \
    X(QvSecBeginTransactEx) \
    X(QvSecEncryptEx) \
    X(QvSecDecryptEx) \
    X(QvSecCommitTransactEx) \
    X(QvSecAbortTransactEx) \
    X(QvSecOpenContextUnpersonal) \
    X(QvSecSignEx) \
    X(QvSecVerifyEx) \
    X(QvNgInstallCertificate) \
    X(QvNgVerifyEx) \
    X(XmlRaw_CheckSign) \
    X(XmlRaw_CheckSignedDocument) \
    X(XmlRaw_CreateSign) \
    X(XmlRaw_FreeSign) \
    X(QvSecReopenPublicStores) \
    X(QvSecConfigPrivate) \
    X(QvSecConfigPublic) \
    X(QvSecXmlSign) \
    X(QvSecXmlVerify) \
    X(QvSecXmlFree) \
    X(QvSecGetLastContextError) \
    X(QvSecIsPublicInstalled) \
    X(QvSecInstallPublic) \
    X(QvSecGetPrivateCertificate) \
    X(QvSecGetPrivateCertificateBuffer) \
    X(QvSecGetCACertificateBuffer) \
    X(QvSecGetPrivateKeyBuffer) \
    X(QvSecConfigureSSL) \
    X(QvSecInstallPublicFile) \
    X(PublicGetEncodedMsgInfo) \
    X(PublicFree) \
    X(QvSecGetCertificateValidTo) \
    X(QvSecGetCertificatePublicKeyBuffer) \
    X(QvSecGetCertificateSignatureAlgorithm) \
    X(QvSecSetTokenPassword) \
    X(QvSecSetKeyPassword)
// clang-format on

namespace QvSec {

// The provider library did not load.
class Load_failed {};

// One loaded provider library and its entry points, each null when the library does not export it:
// callers test the member they are about to call. The library stays loaded while the binder lives.
// A name without a folder is looked for in the program's folder only, never on the search path.
class CSecLibrary {
public:
    explicit CSecLibrary(const char* fileName);
    ~CSecLibrary();
    CSecLibrary(const CSecLibrary&) = delete;
    CSecLibrary& operator=(const CSecLibrary&) = delete;

    // The file the binder loads for a name: the program's folder and the name, ".dll" read as ".so".
    static std::string PathOf(const char* fileName);

    HMODULE m_module = nullptr;
#define QVSEC_MEMBER(name) decltype(&::name) name = nullptr;
    QVSEC_BINDER_ENTRIES(QVSEC_MEMBER)
#undef QVSEC_MEMBER
};

// A buffer the provider allocated (its certificate, a message description): released through the
// provider's PublicFree and nothing else. Without PublicFree the buffer is left to the provider.
class CProviderBuffer {
public:
    explicit CProviderBuffer(const CSecLibrary& library) : m_library(&library) {}
    ~CProviderBuffer() { Free(); }
    CProviderBuffer(const CProviderBuffer&) = delete;
    CProviderBuffer& operator=(const CProviderBuffer&) = delete;

    // For the provider to fill; whatever was held is released first.
    char** Out() {
        Free();
        return &m_data;
    }
    LONG* Length() { return &m_length; }
    const char* Data() const { return m_data; }
    LONG Size() const { return m_data ? m_length : 0; }
    void Free();

private:
    const CSecLibrary* m_library;
    char* m_data = nullptr;
    LONG m_length = 0;
};

// The providers: the security type of a connection's settings (1 to 4) and the kind the provider
// reports (QvSecSystemType). The two are different numberings; never compare one with the other.
struct SProvider {
    int securityType;
    LONG systemType;   // 0: not known (the provider is not one of ours)
    const char* name;  // the file's name without ".so"
};
inline constexpr SProvider kProviders[] = {
    {1, 66, "qvsecure"},
    {2, 10, "QvSec"},
    {3, 12, "QvSecMP"},
    {4, 0, "qvsecow"},
};

const SProvider* FindProviderByType(int securityType);
const SProvider* FindProviderByKind(LONG systemType);
// The load name of the type's provider ("QvSec.dll"); empty for type 0 and unknown types.
std::string GetSecurityLibraryName(int securityType);
// Its file in the program's folder; empty as above.
std::string GetSecurityLibraryPath(int securityType);

}  // namespace QvSec
