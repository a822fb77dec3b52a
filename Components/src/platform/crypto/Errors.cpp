#include "platform/crypto/Errors.h"

#include <openssl/err.h>

#include "platform/kernel/Error.h"

namespace platform::crypto {
namespace {

struct SText {
    DWORD code;
    const char* text;
};

constexpr SText kTexts[] = {
    {NTE_BAD_HASH, "Bad Hash."},
    {NTE_BAD_KEY, "Bad key."},
    {NTE_BAD_SIGNATURE, "Invalid signature."},
    {NTE_BAD_ALGID, "Invalid algorithm specified."},
    {NTE_BAD_KEYSET, "Keyset does not exist."},
    {NTE_KEYSET_NOT_DEF, "The keyset is not defined."},
    {NTE_PROV_DLL_NOT_FOUND, "Provider DLL could not be found."},
    {CRYPT_E_MSG_ERROR, "An error occurred while performing an operation on a cryptographic message."},
    {CRYPT_E_UNKNOWN_ALGO, "Unknown cryptographic algorithm."},
    {CRYPT_E_INVALID_MSG_TYPE, "Invalid cryptographic message type."},
    {CRYPT_E_HASH_VALUE, "The hash value is not correct."},
    {CRYPT_E_UNEXPECTED_MSG_TYPE, "The cryptographic message is of another type."},
    {CRYPT_E_SIGNER_NOT_FOUND, "Cannot find the original signer."},
    {CRYPT_E_BAD_ENCODE, "An error occurred during encode or decode operation."},
    {CRYPT_E_FILE_ERROR, "An error occurred while reading or writing to a file."},
    {CRYPT_E_NOT_FOUND, "Cannot find object or property."},
    {CRYPT_E_NO_KEY_PROPERTY, "The certificate has no private key."},
    {CRYPT_E_NO_DECRYPT_CERT, "Cannot find the certificate and private key for decryption."},
    {CRYPT_E_NO_SIGNER, "The signed message has no signer at that index."},
    {CRYPT_E_ASN1_BADTAG, "ASN.1 bad tag value met."},
    {CRYPT_E_REVOKED, "The certificate is revoked."},
    {CRYPT_E_REVOCATION_OFFLINE,
     "The revocation function was unable to check revocation because the revocation server was offline."},
    {TRUST_E_CERT_SIGNATURE, "The signature of the certificate cannot be verified."},
    {CERT_E_EXPIRED,
     "A required certificate is not within its validity period when verifying against the current system "
     "clock or the timestamp in the signed file."},
    {CERT_E_UNTRUSTEDROOT,
     "A certificate chain processed, but terminated in a root certificate which is not trusted by the trust "
     "provider."},
    {CERT_E_CHAINING, "A certificate chain could not be built to a trusted root authority."},
};

}  // namespace

bool Fail(DWORD code) {
    ERR_clear_error();
    SetLastError(code);
    return false;
}

bool LookUpCryptoErrorText(DWORD code, std::string& text) {
    for (const SText& t : kTexts)
        if (t.code == code) {
            text = std::string(t.text) + "\r\n";
            return true;
        }
    return false;
}

}  // namespace platform::crypto
