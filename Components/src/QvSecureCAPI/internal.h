#pragma once
// The CryptoPro provider: its records, its one error record, and the steps of its operations. The
// personal store "MY" is the user's store folder of that name (platform/crypto/Stores.h), the CSP's
// keys are the key files beside its certificates, and the CSP's GOST signatures come from
// platform/gost.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/Stores.h"
#include "platform/gost/Engine.h"

// A length and a heap block of exactly that many bytes.
class ByteBuffer {
public:
    void Assign(const void* bytes, std::size_t length);
    void Assign(const std::string& text) { Assign(text.data(), text.size()); }
    LONG Length() const { return m_length; }
    const BYTE* Data() const { return m_block.get(); }

private:
    LONG m_length = 0;
    std::unique_ptr<BYTE[]> m_block;
};

struct CapiContext {
    platform::crypto::PrivateKey key;  // the CSP's key of the certificate
    platform::crypto::Certificate certificate;
    std::string hashOid = platform::gost::kOidGost94;
    std::vector<BYTE> encoded;  // the certificate's encoding, kept but never put into messages
};

constexpr std::size_t kPeerSize = 260;

struct CapiTransaction {
    CapiContext* context;  // not owned
    char peer[kPeerSize];  // at most 259 characters of the identifier given
    ByteBuffer output;
    ByteBuffer signature;
    // The output came out of a packet whose signature did not verify: it is never handed out.
    bool unverified = false;
};

// The error record: a code, a name and a detail, each text cut to 519 characters.
void RecordError(LONG code, const std::string& name, const std::string& detail = {});
// A failing step: the system's last error, "[internal:N] text", the system's text for the code; the
// last error is left as it was.
void RecordStep(int step, const char* text);
LONG LastErrorCode();
// The record's text for the code, in one buffer shared by all callers until the next call.
const char* ErrorText(LONG code);

// How an identifier names a certificate of "MY": the own one by the first friendly name equal to it,
// else the first subject that contains it; the peer's only by a friendly name or a whole subject
// equal to it, and by exactly one certificate.
enum class Lookup { Own, Peer };
// The certificate (with its key file) that the identifier names; false after recording why not.
bool FindCertificate(const char* identifier, Lookup lookup, platform::crypto::StoreEntry& found);

// The context of the own certificate; null after recording why not.
std::unique_ptr<CapiContext> OpenContext(const char* identifier);

// "Encrypt": the packet of the payload with its detached signature, as base64 text in the output and
// the signature's base64 text beside it.
bool SignPacket(CapiTransaction& transaction, const void* payload, LONG length, LONG* outputLength,
                LONG* signatureLength);
// "Decrypt": the packet's payload as the output once its signature is the peer's, whose certificate
// must be trusted.
bool VerifyPacket(CapiTransaction& transaction, const char* text, LONG length, LONG* outputLength,
                  LONG* signatureLength);
// The results into the caller's buffers; false (the transaction kept) when they do not fit.
bool CopyResults(CapiTransaction& transaction, void* output, LONG* outputLength, void* signature,
                 LONG* signatureLength);
