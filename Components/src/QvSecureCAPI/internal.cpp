/*
 * Signs and verifies GOST packets for the exports, with certificates and keys taken from the
 * user's personal store. A context is opened from the own certificate and its key; signing and
 * verifying then fill a transaction's two buffers, and CopyResults hands them to the caller as a
 * separate step. The transaction's unverified flag links these steps: it is raised before a packet
 * is read and lowered when the packet verifies or new data is signed. Failures go into one
 * mutex-guarded record, from which ErrorText later builds its message.
 */
#include "QvSecureCAPI/internal.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Chain.h"
#include "platform/crypto/Errors.h"
#include "platform/gost/Packet.h"
#include "platform/gost/Signature.h"
#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

namespace {

using platform::crypto::Certificate;
using platform::crypto::Location;
using platform::crypto::StoreEntry;

constexpr std::size_t kTextLimit = 519;
// The longest "OK" text takes 3 + 519 + 1 + 519 = 1042 characters and fits with its terminator.
// The error form can reach 1057, and snprintf then ends it after 1043.
constexpr std::size_t kResultSize = 1044;
constexpr std::size_t kSignatureLimit = 8192;

// One record for the whole process: each outcome replaces the last, whatever thread or handle it
// came from. The lock covers the fields and the building of the result text.
struct SErrorRecord {
    std::mutex lock;
    LONG code = 0;
    std::string name;
    std::string detail;
    char result[kResultSize] = {};
};
SErrorRecord g_error;

std::string Cut(const std::string& text) {
    return text.size() > kTextLimit ? text.substr(0, kTextLimit) : text;
}

// The platform's table is asked first, then the crypto one; a code that neither knows gives an
// empty detail.
std::string SystemText(DWORD code) {
    std::string text;
    if (platform::LookUpErrorText(code, text) || platform::crypto::LookUpCryptoErrorText(code, text))
        return text;
    return {};
}

// The stores of the chain check: the anchors of both locations, their authorities and the personal
// store to complete the chain, and the revocation lists of all of them.
platform::crypto::ChainParams TrustOfStores(const platform::crypto::CertStore& personal) {
    platform::crypto::ChainParams params;
    // Revocation is checked for the end certificate alone, not for the authorities above it.
    params.revocation = platform::crypto::RevocationCheck::EndCertificate;
    const auto take = [&](const platform::crypto::CertStore& store, std::vector<Certificate>& into) {
        for (const StoreEntry& entry : store.Entries()) into.push_back(entry.certificate);
        params.crls.insert(params.crls.end(), store.Crls().begin(), store.Crls().end());
    };
    for (Location location : {Location::CurrentUser, Location::LocalMachine}) {
        platform::crypto::CertStore root, ca;
        root.LoadFolder(platform::crypto::StoreFolder(location, platform::crypto::kTrustStore));
        ca.LoadFolder(platform::crypto::StoreFolder(location, "CA"));
        take(root, params.anchors);
        take(ca, params.untrusted);
    }
    // Personal certificates go in as untrusted: they can fill a gap in the chain but do not become
    // anchors by lying in the user's own store.
    take(personal, params.untrusted);
    return params;
}

// The code that tells what the trust status holds against the certificate, the worst first.
DWORD TrustFailure(DWORD status) {
    if (status & CERT_TRUST_IS_REVOKED) return CRYPT_E_REVOKED;
    if (status & CERT_TRUST_IS_NOT_SIGNATURE_VALID) return TRUST_E_CERT_SIGNATURE;
    if (status & CERT_TRUST_IS_NOT_TIME_VALID) return CERT_E_EXPIRED;
    if (status & CERT_TRUST_IS_UNTRUSTED_ROOT) return CERT_E_UNTRUSTEDROOT;
    // The mask takes out the two bits that merely say revocation could not be determined. Any bit
    // still left is a fault of the chain; with none left, the missing revocation answer is itself
    // the failure.
    if (status & ~(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION))
        return CERT_E_CHAINING;
    return CRYPT_E_REVOCATION_OFFLINE;
}

bool LoadPersonalStore(platform::crypto::CertStore& store) {
    if (store.LoadFolder(platform::crypto::StoreFolder(Location::CurrentUser, platform::crypto::kOwnStore)))
        return true;
    RecordStep(214, "CertOpenStore");
    return false;
}

// RecordStep reads the code from the thread's last error, so it is set here first. The constant
// false lets callers record and return in one statement.
bool Fails(int step, const char* text, DWORD code) {
    SetLastError(code);
    RecordStep(step, text);
    return false;
}

// Both kinds of lookup try friendly names first, compared byte for byte. They part on what
// follows: Own settles for the first hit and falls back to a part of the subject, while Peer
// demands a single exact match. A null identifier is treated as empty text.
bool FindInStore(const platform::crypto::CertStore& store, const char* identifier, Lookup lookup,
                 StoreEntry& found) {
    const std::string id = identifier ? identifier : "";
    const std::vector<StoreEntry>& entries = store.Entries();
    // These point into the entries of the store, so the chosen entry is copied into `found`, which
    // may outlive the store.
    std::vector<const StoreEntry*> named, subjects;
    // A certificate without a friendly name has none to match, not an empty one.
    for (const StoreEntry& entry : entries) {
        const std::string name = entry.certificate.FriendlyName();
        if (!name.empty() && name == id) named.push_back(&entry);
    }
    if (lookup == Lookup::Own) {
        if (!named.empty()) {
            found = *named.front();
            return true;
        }
        // Both sides are raised to upper case, so "broker" finds a subject with "CN=Test Broker".
        // An empty identifier is contained in every subject and therefore takes the first entry.
        const std::string wanted = platform::text::ToUpperCp1251(id);
        for (const StoreEntry& entry : entries)
            if (platform::text::ToUpperCp1251(entry.certificate.SubjectText()).find(wanted) !=
                std::string::npos) {
                found = entry;
                return true;
            }
        return Fails(331, "CertFindCertificateInStore", CRYPT_E_NOT_FOUND);
    }
    // Subjects count just when no friendly name matched. One certificate with the friendly name
    // wins over another whose subject is the same text, and that is not an ambiguity.
    if (named.empty())
        for (const StoreEntry& entry : entries)
            if (entry.certificate.SubjectText() == id) subjects.push_back(&entry);
    const std::vector<const StoreEntry*>& matches = named.empty() ? subjects : named;
    // Taking the first of several would make the peer depend on the order of the store, so the
    // lookup is refused. No system error belongs to this case, hence the code -1.
    if (matches.size() > 1) {
        RecordError(-1, "[internal:852] read_cert_from_my", "Several certificates match the identifier");
        return false;
    }
    if (matches.empty()) return Fails(852, "read_cert_from_my", CRYPT_E_NOT_FOUND);
    found = *matches.front();
    return true;
}

}  // namespace

void ByteBuffer::Assign(const void* bytes, std::size_t length) {
    // The old block is freed before the copy, so `bytes` must not point into this buffer. The
    // length is set last: if the allocation throws, the buffer is left empty, and a length of 0
    // leaves Data() null.
    m_block.reset();
    m_length = 0;
    if (!length) return;
    m_block = std::make_unique<BYTE[]>(length);
    std::memcpy(m_block.get(), bytes, length);
    m_length = static_cast<LONG>(length);
}

void RecordError(LONG code, const std::string& name, const std::string& detail) {
    std::lock_guard<std::mutex> lock(g_error.lock);
    g_error.code = code;
    g_error.name = Cut(name);
    g_error.detail = Cut(detail);
}

void RecordStep(int step, const char* text) {
    // Read before anything else, since the formatting and the text lookup below may change the
    // thread's last error; it is put back at the end. Step 775 gives a name such as
    // "[internal:775] OpenToEncode failed".
    const DWORD code = GetLastError();
    char name[kTextLimit + 1];
    std::snprintf(name, sizeof name, "[%s:%d] %s", "internal", step, text);
    RecordError(static_cast<LONG>(code), name, SystemText(code));
    SetLastError(code);
}

LONG LastErrorCode() {
    std::lock_guard<std::mutex> lock(g_error.lock);
    return g_error.code;
}

// The record knows just the latest outcome, so its name and detail are added for 0 or for the code
// it holds; another code gets its number alone. A code of -1 prints as 0xFFFFFFFF.
const char* ErrorText(LONG code) {
    std::lock_guard<std::mutex> lock(g_error.lock);
    if (code == 0)
        std::snprintf(g_error.result, kResultSize, "OK %s %s", g_error.name.c_str(), g_error.detail.c_str());
    else if (code == g_error.code)
        std::snprintf(g_error.result, kResultSize, "Error: 0x%8.8X\n%s\n%s", static_cast<unsigned>(code),
                      g_error.name.c_str(), g_error.detail.c_str());
    else
        std::snprintf(g_error.result, kResultSize, "Error: 0x%8.8X", static_cast<unsigned>(code));
    return g_error.result;
}

// The store is read from its folder on each call, so a certificate added meanwhile is found
// without a restart.
bool FindCertificate(const char* identifier, Lookup lookup, StoreEntry& found) {
    platform::crypto::CertStore store;
    return LoadPersonalStore(store) && FindInStore(store, identifier, lookup, found);
}

std::unique_ptr<CapiContext> OpenContext(const char* identifier) {
    StoreEntry own;
    if (!FindCertificate(identifier, Lookup::Own, own)) return nullptr;
    DWORD failure = 0;
    // The key is read straight into the context, and Matches then tests that very key against the
    // certificate. A key file that cannot be read and one that belongs to another certificate both
    // end as NTE_BAD_KEYSET.
    auto context = std::make_unique<CapiContext>();
    if (!platform::gost::LoadEngine())
        failure = GetLastError();
    else if (own.keyFile.empty())
        failure = CRYPT_E_NO_KEY_PROPERTY;
    else if (!(context->key = platform::gost::ReadPrivateKey(own.keyFile, nullptr)) ||
             !context->key.Matches(own.certificate))
        failure = NTE_BAD_KEYSET;
    if (failure) {
        Fails(685, "Cryptographic context could not be acquired.", failure);
        return nullptr;
    }
    context->certificate = own.certificate;
    context->encoded = own.certificate.Encoded();
    return context;
}

bool SignPacket(CapiTransaction& t, const void* payload, LONG length, LONG* outputLength,
                LONG* signatureLength) {
    // Zeroed before the checks, so a failed call leaves no stale lengths with the caller.
    // `outputLength` is required, `signatureLength` may be null, and a null payload is accepted
    // with a length of 0.
    if (outputLength) *outputLength = 0;
    if (signatureLength) *signatureLength = 0;
    if (!outputLength || length < 0 || (!payload && length > 0)) {
        RecordError(-1, "QvSecEncryptEx", "bad arguments");
        return false;
    }
    const CapiContext& context = *t.context;
    std::vector<BYTE> signature;
    if (!platform::gost::SignDetached(context.certificate, context.key, context.hashOid.c_str(), payload,
                                      static_cast<std::size_t>(length), signature))
        return Fails(775, "OpenToEncode failed", GetLastError());
    if (signature.size() > kSignatureLimit)
        return Fails(751, "Getting cbEncodedBlob length failed", ERROR_INSUFFICIENT_BUFFER);
    const std::vector<BYTE> packet =
        platform::gost::BuildPacket(payload, static_cast<std::size_t>(length), signature);
    // Assigned after signing has succeeded; a failed call leaves the transaction's earlier results
    // in place.
    t.output.Assign(platform::crypto::Base64Encode(packet.data(), packet.size()));
    t.signature.Assign(platform::crypto::Base64Encode(signature.data(), signature.size()));
    // The output is now our own data, so a packet that failed to verify earlier in this
    // transaction no longer blocks the commit.
    t.unverified = false;
    *outputLength = t.output.Length();
    if (signatureLength) *signatureLength = t.signature.Length();
    RecordError(0, "QvSecEncryptEx");
    return true;
}

bool VerifyPacket(CapiTransaction& t, const char* text, LONG length, LONG* outputLength,
                  LONG* signatureLength) {
    // Until a packet verifies, nothing of this transaction is handed out.
    t.unverified = true;
    if (!text || length < 0) {
        RecordError(-1, "QvSecDecryptEx", "bad arguments");
        return false;
    }
    std::vector<BYTE> packet, payload, signature;
    if (!platform::crypto::Base64Decode(text, static_cast<std::size_t>(length), packet)) {
        RecordError(-1, "QvSecDecryptEx", "base64 decode failed");
        return false;
    }
    if (!platform::gost::ParsePacket(packet, payload, signature)) {
        RecordError(-1, "QvSecDecryptEx", "packet is shorter than its lengths");
        return false;
    }
    // The lengths are reported before the signature is checked, so the caller may see them even
    // when the call fails. The content stays locked, as CopyResults refuses while `unverified` is
    // set.
    t.output.Assign(payload.data(), payload.size());
    t.signature.Assign(platform::crypto::Base64Encode(signature.data(), signature.size()));
    if (outputLength) *outputLength = t.output.Length();
    if (signatureLength) *signatureLength = t.signature.Length();

    // One loaded store serves twice: to find the peer and to complete the peer's chain.
    platform::crypto::CertStore personal;
    StoreEntry peer;
    if (!LoadPersonalStore(personal) || !FindInStore(personal, t.peer, Lookup::Peer, peer)) return false;
    DWORD status = 0;
    if (!platform::crypto::GetChainStatus(peer.certificate, TrustOfStores(personal), status))
        return Fails(870, "CertGetCertificateChain", GetLastError());
    // Any bit fails the packet, so a peer whose revocation state is merely unknown is refused as
    // well.
    if (status != CERT_TRUST_NO_ERROR) return Fails(870, "CertGetCertificateChain", TrustFailure(status));
    // Checked against the certificate found in the store under the transaction's peer name, which
    // ties the payload to that peer and not just to some signer.
    if (!platform::gost::VerifyDetached(signature, payload.data(), payload.size(), peer.certificate))
        return Fails(896, "Detached Signature was NOT verified\n", GetLastError());
    t.unverified = false;
    RecordError(0, "QvSecDecryptEx");
    return true;
}

// Each length holds the buffer's size on entry and the bytes written on return. With 136 bytes of
// output and a size of 100 the call fails and the size stays 100.
bool CopyResults(CapiTransaction& t, void* output, LONG* outputLength, void* signature,
                 LONG* signatureLength) {
    if (t.unverified) {
        RecordError(-1, "QvSecCommitTransactEx", "the message was not verified");
        return false;
    }
    if (!outputLength || *outputLength < t.output.Length() || (!output && t.output.Length() > 0)) {
        RecordError(-1, "QvSecCommitTransactEx", "output buffer size is too small");
        return false;
    }
    if (t.output.Length()) std::memcpy(output, t.output.Data(), static_cast<std::size_t>(t.output.Length()));
    *outputLength = t.output.Length();
    // The signature is optional and is skipped unless both its pointers are given.
    if (signature && signatureLength) {
        // The output has been copied by now and its length replaced by the exact size. A repeated
        // call with the same output buffer still passes the check above, because that size is just
        // enough.
        if (*signatureLength < t.signature.Length()) {
            RecordError(-1, "QvSecCommitTransactEx", "sign buffer size is too small");
            return false;
        }
        if (t.signature.Length())
            std::memcpy(signature, t.signature.Data(), static_cast<std::size_t>(t.signature.Length()));
        *signatureLength = t.signature.Length();
    }
    return true;
}
