#pragma once
// Chain validation of a certificate against trust anchors, with the trust status bits of Windows'
// chain engine, which the providers' messages are made of. OpenSSL's verification errors are mapped
// onto them; every error of the chain adds its bits, so one status tells all that was wrong.

#include <vector>

#include "platform/crypto/Certificate.h"

constexpr DWORD CERT_TRUST_NO_ERROR = 0x0;
constexpr DWORD CERT_TRUST_IS_NOT_TIME_VALID = 0x1;
constexpr DWORD CERT_TRUST_IS_NOT_TIME_NESTED = 0x2;
constexpr DWORD CERT_TRUST_IS_REVOKED = 0x4;
constexpr DWORD CERT_TRUST_IS_NOT_SIGNATURE_VALID = 0x8;
constexpr DWORD CERT_TRUST_IS_NOT_VALID_FOR_USAGE = 0x10;
constexpr DWORD CERT_TRUST_IS_UNTRUSTED_ROOT = 0x20;
constexpr DWORD CERT_TRUST_REVOCATION_STATUS_UNKNOWN = 0x40;
constexpr DWORD CERT_TRUST_IS_CYCLIC = 0x80;
constexpr DWORD CERT_TRUST_INVALID_EXTENSION = 0x100;
constexpr DWORD CERT_TRUST_INVALID_POLICY_CONSTRAINTS = 0x200;
constexpr DWORD CERT_TRUST_INVALID_BASIC_CONSTRAINTS = 0x400;
constexpr DWORD CERT_TRUST_INVALID_NAME_CONSTRAINTS = 0x800;
constexpr DWORD CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT = 0x1000;
constexpr DWORD CERT_TRUST_HAS_NOT_DEFINED_NAME_CONSTRAINT = 0x2000;
constexpr DWORD CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT = 0x4000;
constexpr DWORD CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT = 0x8000;
constexpr DWORD CERT_TRUST_IS_PARTIAL_CHAIN = 0x10000;
constexpr DWORD CERT_TRUST_CTL_IS_NOT_TIME_VALID = 0x20000;
constexpr DWORD CERT_TRUST_CTL_IS_NOT_SIGNATURE_VALID = 0x40000;
constexpr DWORD CERT_TRUST_CTL_IS_NOT_VALID_FOR_USAGE = 0x80000;
constexpr DWORD CERT_TRUST_IS_OFFLINE_REVOCATION = 0x1000000;
constexpr DWORD CERT_TRUST_NO_ISSUANCE_CHAIN_POLICY = 0x2000000;

namespace platform::crypto {

enum class RevocationCheck {
    WholeChain,      // every certificate of the chain must have a revocation list that clears it
    EndCertificate,  // the certificate itself must; the others are checked where a list is given
    WhereListed,     // only where a list for the issuer is given
};

struct ChainParams {
    std::vector<Certificate> anchors;    // trusted as they are
    std::vector<Certificate> untrusted;  // may complete the chain
    std::vector<Crl> crls;
    RevocationCheck revocation = RevocationCheck::WhereListed;
};

// The trust status of the certificate's chain at the current time: 0 when it is valid. A revocation
// list that is given for an issuer is always used; one that has expired, is not yet valid or fails
// its signature leaves the status unknown (0x40 with 0x1000000), as a missing one where one is
// required does. False when no chain can be built at all (no certificate), with the last error set.
bool GetChainStatus(const Certificate& certificate, const ChainParams& params, DWORD& status);

// The bits of one OpenSSL verification error (X509_V_ERR_...), for the certificate at that depth of
// the chain under the revocation rule; 0 for an error that the rule ignores.
DWORD TrustBitsOf(int verifyError, int depth, RevocationCheck revocation);

}  // namespace platform::crypto
