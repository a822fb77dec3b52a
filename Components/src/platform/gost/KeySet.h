#pragma once
// In place of the MessagePro-S library: a set of private keys, certificates, authorities and
// revocation lists read from files and folders, and the signing contexts that sign and check the
// detached signatures of Signature.h with them. Every call answers MessagePro-S's result code, 0 for
// success; 2 to 23 are those of the certificate checks (X509_V_ERR_..., which MessagePro-S shares).
// A set belongs to its owner: nothing is kept process-wide.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/crypto/Certificate.h"
#include "platform/gost/Signature.h"

namespace platform::gost {

// Result codes beyond the certificate checks.
enum MpCode : int {
    kMpOk = 0,
    kMpCrlExpired = 12,          // X509_V_ERR_CRL_HAS_EXPIRED
    kMpCertificateRevoked = 23,  // X509_V_ERR_CERT_REVOKED
    kMpSignerNotFound = 104,     // no certificate, or more than one, has the serial number
    kMpNoKeyFolder = 106,
    kMpKeyNotRead = 107,  // the folder gave no key
    kMpSignerNotSet = 115,
    kMpEncodeFailed = 122,
    kMpDecodeFailed = 123,
    kMpUnknownMessage = 124,
    kMpNoSignatures = 127,
    kMpUnconfirmedSignatures = 128,
    kMpKeyNotForCertificate = 129,
    kMpRequiredSignerMissing = 132,
    kMpCrlNotRead = 153,
    kMpNullArgument = 159,
    kMpNotInitialised = 161,
    kMpSignatureNotConfirmed = 163,
    kMpCertificateNotRead = 166,
};

// Verification flags. Every signer's certificate is checked for its validity and for its chain to a
// loaded authority; with this bit, also against the issuer's loaded revocation list, which must be
// current (224 asks for it, 768 does not).
constexpr DWORD kVerifyRevocation = 0x80;

class KeySet {
public:
    void SetVerifyFlags(DWORD flags) { m_flags = flags; }
    DWORD VerifyFlags() const { return m_flags; }

    // Every key file of the folder (".key", ".pem", ".der"); an encrypted one asks the prompt.
    // kMpKeyNotRead when none gave a key.
    int AddPrivateKeys(const std::string& folder, const PasswordPrompt& prompt);
    // Trust anchors: one file (one or more certificates), or every certificate file of a folder.
    int AddCa(const std::string& file);
    int AddCas(const std::string& folder);
    // Signers' certificates: every certificate file of a folder (one that does not read is passed
    // over), or one file.
    int AddCertificates(const std::string& folder);
    int AddCertificate(const std::string& file);
    // A revocation list, DER or PEM.
    int AddCrl(const void* bytes, std::size_t length);
    void ClearCrls() { m_crls.clear(); }

    const std::vector<crypto::Certificate>& Certificates() const { return m_certificates; }
    const std::vector<crypto::Certificate>& Cas() const { return m_cas; }
    const std::vector<crypto::Crl>& Crls() const { return m_crls; }
    const std::vector<crypto::PrivateKey>& Keys() const { return m_keys; }

private:
    DWORD m_flags = 0;
    std::vector<crypto::PrivateKey> m_keys;
    std::vector<crypto::Certificate> m_certificates;
    std::vector<crypto::Certificate> m_cas;
    std::vector<crypto::Crl> m_crls;
};

// One signing or checking with a set, which must outlive it.
class SignContext {
public:
    explicit SignContext(const KeySet& keys) : m_keys(keys) {}

    // The signer (for signing) or the signer required (for checking), by its serial number in
    // hexadecimal (case, spaces and leading zeros aside); its certificate is checked as the set's
    // flags say.
    int AddSigner(const std::string& serial);
    // The detached signature of the data with the signer's key (GOST R 34.11-94).
    int SignBuffer(const void* data, std::size_t length, std::vector<BYTE>& signature);
    // 0 when every signature of the message is the required signer's and verifies over the data;
    // with one signature its status, with more kMpUnconfirmedSignatures unless all are 0.
    int CheckBufferSign(const std::vector<BYTE>& signature, const void* data, std::size_t length);
    // The status of the signature at `index` of the last check: 0 only for a good signature of the
    // required signer; kMpSignatureNotConfirmed when it does not verify, kMpRequiredSignerMissing
    // when another certificate made it.
    int SignatureStatus(int index) const;

private:
    const KeySet& m_keys;
    crypto::Certificate m_signer;
    std::vector<int> m_statuses;
};

// The end of the revocation list in the file as "Mar 5 10:20:30 2009 GMT" (the month's English
// abbreviation, the day, the time, the year and the zone, one space apart); empty when the file
// holds no list.
std::string CrlNextUpdateText(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace platform::gost
