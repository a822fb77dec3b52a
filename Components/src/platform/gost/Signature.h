#pragma once
// Detached signatures as both signing providers exchange them, in place of the CSP's message calls:
// a DER PKCS#7 SignedData without the content, one signer named by the issuer and serial number of
// its certificate, no signed attributes, no certificates and no revocation lists, so that the
// receiver must already hold the signer's certificate. And the private keys they are made with.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/crypto/Certificate.h"

namespace platform::gost {

bool SignDetached(const crypto::Certificate& signer, const crypto::PrivateKey& key, const char* hashOid,
                  const void* data, std::size_t length, std::vector<BYTE>& signature);

// The signature's first signer checked against the certificate's key over the data, whatever
// certificate the signature names (as the signer's certificate is handed to CryptoAPI's check).
// False, with the last error set, for bytes that are no signed message, one that carries content
// of its own, and a signature that does not verify.
bool VerifyDetached(const std::vector<BYTE>& signature, const void* data, std::size_t length,
                    const crypto::Certificate& signer);

// Asked for the passphrase of an encrypted key file; false when none is given (the user cancelled).
using PasswordPrompt = std::function<bool(const std::string& keyFile, std::string& password)>;

// A private key file: PEM (plain or encrypted PKCS#8) or DER. The prompt is asked once, and only for
// an encrypted file; without one, or with a wrong passphrase, no key results. The passphrase is wiped
// after use. `encrypted` tells whether the file wanted one.
crypto::PrivateKey ReadPrivateKey(const std::string& path, const PasswordPrompt& prompt,
                                  bool* encrypted = nullptr);

}  // namespace platform::gost
