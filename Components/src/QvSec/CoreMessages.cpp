// The engine's messages: signed, enveloped, signed-and-enveloped, detached signatures, and the chain
// checks of every certificate they involve.
#include <algorithm>
#include <cstdio>
#include <new>

#include "QvSec/CoreEngine.h"
#include "QvSec/CryptException.h"
#include "platform/crypto/Algorithms.h"
#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

using platform::crypto::Certificate;
using platform::crypto::Message;
using platform::crypto::StoreEntry;

namespace {

// Pairs one bit of a chain's status word with the sentence ChainFailureText prints for it.
struct SStatusLine {
    DWORD bit;
    const char* text;
};

// Lines come out in table order, not bit order: the 0x10000 to 0x80000 entries stand before 0x100.
// Each text ends in its own newline because ChainFailureText joins them with no separator.
constexpr SStatusLine kStatusLines[] = {
    {0x1, "This certificate or one of the certificates in the certificate chain is not time-valid.\n"},
    {0x2, "Certificates in the chain are not properly time-nested.\n"},
    {0x4,
     "Trust for this certificate or one of the certificates in the certificate chain has been revoked.\n"},
    {0x8,
     "The certificate or one of the certificates in the certificate chain does not have a valid "
     "signature.\n"},
    {0x10, "The certificate or certificate chain is not valid in its proposed usage.\n"},
    {0x20, "The certificate or certificate chain is based on an untrusted root.\n"},
    {0x40,
     "The revocation status of the certificate or one of the certificates in the certificate chain is "
     "unknown.\n"},
    {0x80,
     "One of the certificates in the chain was issued by a certification authority that the original "
     "certificate had certified.\n"},
    {0x10000, "The certificate chain is not complete.\n"},
    {0x20000, "A CTL used to create this chain was not time-valid.\n"},
    {0x40000, "A CTL used to create this chain did not have a valid signature.\n"},
    {0x80000, "A CTL used to create this chain is not valid for this usage.\n"},
    {0x100, "CERT_TRUST_INVALID_EXTENSION.\n"},
    {0x200, "CERT_TRUST_INVALID_POLICY_CONSTRAINTS.\n"},
    {0x400, "CERT_TRUST_INVALID_BASIC_CONSTRAINTS.\n"},
    {0x800, "CERT_TRUST_INVALID_NAME_CONSTRAINTS.\n"},
    {0x1000, "CERT_TRUST_HAS_NOT_SUPPORTED_NAME_CONSTRAINT.\n"},
    {0x2000, "CERT_TRUST_HAS_NOT_DEFINED_NAME_CONSTRAINT.\n"},
    {0x4000, "CERT_TRUST_HAS_NOT_PERMITTED_NAME_CONSTRAINT.\n"},
    {0x8000, "CERT_TRUST_HAS_EXCLUDED_NAME_CONSTRAINT.\n"},
    {0x1000000, "CERT_TRUST_IS_OFFLINE_REVOCATION.\n"},
    {0x2000000, "CERT_TRUST_NO_ISSUANCE_CHAIN_POLICY.\n"},
};

// Puts the code in the thread's last error as well as in the exception, so both report the same
// value. The code must not be 0, which CCryptException would replace with the last error.
[[noreturn]] void Throw(const char* message, DWORD code) {
    SetLastError(code);
    throw CCryptException(message, code);
}

// Failures other than the provider's own become "General exception".
template <typename F>
std::vector<BYTE> Guarded(F work) {
    try {
        return work();
    } catch (const CCryptException&) {
        // Rethrown as it is, so the message and code chosen at the point of failure reach the
        // caller.
        throw;
    } catch (...) {
        // No code is given, so the exception takes whatever the thread's last error is at this
        // moment.
        throw CCryptException("General exception");
    }
}

// Fields are zero-padded and the day comes before the month: 9:05:07 on 3 February 2024 gives
// "09:05:07 03.02.2024 UTC". No time zone conversion takes place, so the value passed in must
// already be UTC.
std::string TimeText(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%2.2d:%2.2d:%2.2d %2.2d.%2.2d.%4.4d UTC", t.wHour, t.wMinute, t.wSecond,
                  t.wDay, t.wMonth, t.wYear);
    return text;
}

}  // namespace

// Builds the text from the identifier, the whole status in hex and one line for each known bit
// that is set. Status 0x21 gives "Reason code: 0x00000021", then the time-validity line and the
// untrusted-root line. A bit that the table lacks shows up in the hex value alone.
std::string ChainFailureText(const std::string& identifier, DWORD status) {
    char reason[64];
    std::snprintf(reason, sizeof reason, "Reason code: 0x%8.8X\n", status);
    std::string text = "Cert Validation failed \"" + identifier + "\".\n" + reason;
    for (const SStatusLine& line : kStatusLines)
        if (status & line.bit) text += line.text;
    return text;
}

// Collects what both kinds of signature share; SignDetached adds its own flags to the copy it
// gets. Without a provider the key is left empty, and it is the signing call that has to report
// this.
platform::crypto::SignParams CoreEngine::SigningParams() const {
    platform::crypto::SignParams params;
    params.signer = m_own.certificate;
    params.key = m_provider ? m_provider->Key() : platform::crypto::PrivateKey();
    params.hashOid = m_settings.hashOid;
    return params;
}

// The settings choose the kind of message, not the caller. With plain signing the peer is not
// looked at, so an unknown peer causes no error there.
std::vector<BYTE> CoreEngine::Encode(const void* data, std::size_t length, const std::string& peer) {
    switch (m_settings.encodingRoutine) {
        case kRoutineSign:
            return SignMessage(data, length);
        case kRoutineSignAndEncrypt:
            return SignAndEncryptMessage(data, length, peer);
        case kRoutineEncrypt:
            return EncryptMessage(data, length, peer);
        default:
            throw CCryptException("Unknown encoding routine", 1606);
    }
}

std::vector<BYTE> CoreEngine::SignMessage(const void* data, std::size_t length) {
    // The result is not read, so a refused chain has to arrive as an exception. Standing first, it
    // stops the work before the private key is used.
    ValidateChain(m_own.certificate);
    std::vector<BYTE> message;
    if (!platform::crypto::SignMessage(SigningParams(), data, length, message))
        throw CCryptException("Failed to sign message");
    return message;
}

// Makes a signature that leaves the data out; VerifyDetached has to be given the same bytes again.
// Failures other than CCryptException pass through unchanged, as this method does not use Guarded.
std::vector<BYTE> CoreEngine::SignDetached(const void* data, std::size_t length) {
    ValidateChain(m_own.certificate);
    platform::crypto::SignParams params = SigningParams();
    params.detached = true;
    params.carrySigner = true;
    std::vector<BYTE> message;
    if (!platform::crypto::SignMessage(params, data, length, message))
        throw CCryptException("Failed to sign message");
    return message;
}

// Both encrypting methods get their recipient here, so neither can encrypt to a peer whose chain
// was not checked. The cipher follows from the algorithm of the recipient's public key, and a key
// type missing from the map is an error rather than a fallback to some default.
std::pair<Certificate, CipherChoice> CoreEngine::Recipient(const std::string& peer) {
    const Certificate recipient = Find(ParseCertificateId(peer.c_str()));
    if (!recipient) Throw("Failed to find certificate of intended recipient", CRYPT_E_NOT_FOUND);
    ValidateChain(recipient);
    const auto cipher = m_cipherMap.find(recipient.PublicKeyAlgorithm());
    if (cipher == m_cipherMap.end()) Throw("Failed to find cipher for recipient", NTE_BAD_ALGID);
    return {recipient, cipher->second};
}

std::vector<BYTE> CoreEngine::EncryptMessage(const void* data, std::size_t length, const std::string& peer) {
    return Guarded([&] {
        const auto [recipient, cipher] = Recipient(peer);
        std::vector<BYTE> message;
        // The last member, the inner content type, stays empty here. SignAndEncryptMessage fills
        // it in, and DecodeMessage uses that difference to decide whether to look for a signature
        // inside.
        if (!platform::crypto::EncryptMessage({recipient, cipher.cipherOid, cipher.provider, {}}, data,
                                              length, message))
            throw CCryptException("Failed to encrypt message");
        return message;
    });
}

std::vector<BYTE> CoreEngine::SignAndEncryptMessage(const void* data, std::size_t length,
                                                    const std::string& peer) {
    return Guarded([&] {
        // Comes before the recipient lookup, so when both certificates are bad the caller hears
        // about its own one.
        ValidateChain(m_own.certificate);
        const auto [recipient, cipher] = Recipient(peer);
        // The envelope holds the SignedData itself, its content type saying so.
        std::vector<BYTE> signedMessage, inner, message;
        // Each step feeds the next, and the first failure skips the rest. ContentInfoContent takes
        // the outer wrapper off the signed message, so the envelope carries the bare content;
        // DecodeMessage puts a wrapper back before it parses it.
        if (!platform::crypto::SignMessage(SigningParams(), data, length, signedMessage) ||
            !platform::crypto::ContentInfoContent(signedMessage, inner) ||
            !platform::crypto::EncryptMessage(
                {recipient, cipher.cipherOid, cipher.provider, platform::crypto::kOidSignedData},
                inner.data(), inner.size(), message))
            throw CCryptException("Failed to sign & encrypt message");
        return message;
    });
}

// Finds the certificate of the message's first signer and notes its identity for CheckSigner. A
// message with no signer gives an empty certificate and leaves m_signerSeen as it was. Once a
// signer is present the flag is set, even if no certificate turns out to match.
Certificate CoreEngine::FindSigner(const Message& message) {
    if (message.SignerCount() < 1) return {};
    m_signerSeen = true;
    m_signer = {};
    // The message's own certificates name a signer only: they are checked with the chain and kept
    // nowhere.
    std::vector<Certificate> candidates;
    // The order decides which copy is returned when several match: the memory store first, then
    // the message's own certificates, then the collection.
    for (const StoreEntry& e : m_memoryStore->Entries()) candidates.push_back(e.certificate);
    for (const Certificate& c : message.Certificates()) candidates.push_back(c);
    if (m_collection)
        for (const auto& store : m_collection->Stores())
            for (const StoreEntry& e : store->Entries()) candidates.push_back(e.certificate);
    for (const Certificate& c : candidates)
        if (message.IsSigner(0, c)) {
            // Kept in the engine because CheckSigner compares it with the expected peer after
            // decoding has finished.
            m_signer = {SerialPart(c), IssuerPart(c)};
            return c;
        }
    // The callers throw without a code when they get an empty certificate back, so this value ends
    // up as the code of their exception.
    SetLastError(CRYPT_E_SIGNER_NOT_FOUND);
    return {};
}

// Opens a message of any supported type and returns its plain content. The chains of the
// certificates involved are checked last, and since the content is returned after that, a failed
// check withholds it.
std::vector<BYTE> CoreEngine::DecodeMessage(const std::vector<BYTE>& bytes) {
    // The engine serves many messages. Without this reset the signer of an earlier one would still
    // be there for SignerSeen and CheckSigner after an unsigned message.
    m_signerSeen = false;
    m_signer = {};
    Message message;
    if (!message.Parse(bytes.data(), bytes.size())) throw CCryptException("Failed to decode message");
    std::vector<BYTE> content;
    Certificate decryptor, signer;
    switch (message.Type()) {
        // Plain data has no signer, so m_signerSeen stays false and the caller decides whether
        // that is acceptable.
        case CMSG_DATA:
            message.Data(content);
            break;
        case CMSG_SIGNED:
            signer = FindSigner(message);
            // The null argument stands for detached data: here the signed content is inside the
            // message and comes out through the last parameter.
            if (!signer || !message.VerifySigner(0, signer, nullptr, content))
                throw CCryptException("Failed to decode message");
            break;
        case CMSG_ENVELOPED: {
            std::vector<StoreEntry> keyed;
            // The own certificate goes in first and without the key file test applied to the
            // stores, so it wins when the message names several recipients that are present here.
            if (m_own.certificate) keyed.push_back(m_own);
            if (m_collection)
                for (const auto& store : m_collection->Stores())
                    for (const StoreEntry& e : store->Entries())
                        if (!e.keyFile.empty()) keyed.push_back(e);
            const auto recipient = std::find_if(keyed.begin(), keyed.end(), [&](const StoreEntry& e) {
                return message.IsRecipient(e.certificate);
            });
            // Must come before the iterator is used below, because end() points at no entry.
            if (recipient == keyed.end()) Throw("Failed to decode message", CRYPT_E_NO_DECRYPT_CERT);
            const platform::crypto::PrivateKey key = KeyOf(*recipient);
            if (!key || !message.Decrypt(recipient->certificate, key, content))
                throw CCryptException("Failed to decode message");
            decryptor = recipient->certificate;
            // The content type inside the envelope tells a signed and encrypted message from one
            // that is just encrypted. In the second case the decrypted bytes are already the
            // result.
            if (message.InnerContentType() == platform::crypto::kOidSignedData) {
                // An inner message that does not read is an error, never the plain content.
                Message inner;
                // The signed message may come with its ContentInfo wrapper or without it. It is
                // tried as it stands first, then once more with a wrapper added, which is the form
                // SignAndEncryptMessage needs.
                const bool whole = inner.Parse(content.data(), content.size()) && inner.Type() == CMSG_SIGNED;
                if (!whole) {
                    const std::vector<BYTE> wrapped =
                        platform::crypto::ContentInfo(platform::crypto::kOidSignedData, content);
                    if (!inner.Parse(wrapped.data(), wrapped.size()) || inner.Type() != CMSG_SIGNED)
                        Throw("Failed to verify sign in enveloped message", CRYPT_E_ASN1_BADTAG);
                }
                signer = FindSigner(inner);
                std::vector<BYTE> plain;
                if (!signer || !inner.VerifySigner(0, signer, nullptr, plain))
                    throw CCryptException("Failed to verify sign in enveloped message");
                // Up to here content held the encoded signed message; now it becomes the data that
                // was signed.
                content = std::move(plain);
            }
            break;
        }
        default:
            Throw("Failed to decode message", CRYPT_E_INVALID_MSG_TYPE);
    }
    // An envelope with a signature inside has both certificates set, so both chains must pass, the
    // decryptor's first. For plain data neither is set and nothing is checked.
    if (decryptor) ValidateChain(decryptor);
    if (signer) ValidateChain(signer);
    return content;
}

// Checks a signature kept apart from its data. Exactly one signer is accepted, since FindSigner
// and VerifySigner are asked about index 0 and further signers would go unexamined.
void CoreEngine::VerifyDetached(const void* data, std::size_t length, const std::vector<BYTE>& signature) {
    m_signerSeen = false;
    m_signer = {};
    Message message;
    if (!message.Parse(signature.data(), signature.size()) || message.SignerCount() != 1)
        Throw("Invalid number of signers", 1413);
    const Certificate signer = FindSigner(message);
    const auto* bytes = static_cast<const BYTE*>(data);
    // VerifySigner takes the detached data as a vector, so the caller's buffer is copied, which
    // costs its full length in memory.
    const std::vector<BYTE> detached(bytes, bytes + length);
    std::vector<BYTE> content;
    if (!signer || !message.VerifySigner(0, signer, &detached, content))
        throw CCryptException("Signature verification failed");
    // Runs after the signature has been verified, so a chain error here means that the signature
    // itself matched.
    ValidateChain(signer);
}

// Compares the last signer found with the expected peer, ignoring case; both serial and issuer
// must agree. It is true when no signer was seen, so the demand for a signature is a separate
// test, made in SignerAccepted.
bool CoreEngine::CheckSigner(const std::string& peer) const {
    if (!m_signerSeen) return true;
    const CertificateId id = ParseCertificateId(peer.c_str());
    using platform::text::ToUpperCp1251;
    return ToUpperCp1251(id.issuer) == ToUpperCp1251(m_signer.issuer) &&
           ToUpperCp1251(id.serial) == ToUpperCp1251(m_signer.serial);
}

// Lists what the message says about itself, with no key and no check of signature or chain. It
// returns false just when the bytes do not parse; details that cannot be read are left out.
bool DescribeMessage(const std::vector<BYTE>& bytes,
                     std::vector<std::pair<std::string, std::string>>& lines) {
    lines.clear();
    Message message;
    if (!message.Parse(bytes.data(), bytes.size())) return false;
    static const char* const kTypes[] = {"Unknown", "DATA", "SIGNED", "ENCRYPTED", "SIGNED_AND_ENCRYPTED",
                                         "HASHED"};
    const DWORD type = message.Type();
    // The message type is the index into kTypes: 2 gives "SIGNED", while anything above 5 falls
    // back to entry 0, "Unknown", instead of reading past the table.
    lines.emplace_back("Type", kTypes[type <= 5 ? type : 0]);
    const std::string content = message.InnerContentType();
    // With no content type the description ends after the type line and still counts as a success.
    if (content.empty()) return true;
    lines.emplace_back("Content", platform::crypto::OidName(content));
    platform::crypto::SignerInfo signer;
    if (message.SignerCount() > 0 && message.GetSigner(0, signer)) {
        // A signer without an issuer loses both the issuer and the serial line, but its algorithms
        // are still listed.
        if (!signer.issuer.empty()) {
            lines.emplace_back("Signer Issuer", NamePart(platform::crypto::NameText(signer.issuer)));
            lines.emplace_back("Signer Serial", platform::crypto::HexText(signer.serial));
        }
        lines.emplace_back("Signer Hash", platform::crypto::OidName(signer.hashOid));
        lines.emplace_back("Signer Alg", platform::crypto::OidName(signer.signatureOid));
        // Gives one line for each signing time, so the same name can occur several times, or not
        // at all.
        for (const SYSTEMTIME& t : signer.signingTimes) lines.emplace_back("Signer Time", TimeText(t));
    }
    platform::crypto::RecipientInfo recipient;
    // Describes the first recipient alone, however many the message has.
    if (message.RecipientCount() > 0 && message.GetRecipient(0, recipient)) {
        lines.emplace_back("Recipient Issuer", NamePart(platform::crypto::NameText(recipient.issuer)));
        lines.emplace_back("Recipient Serial", platform::crypto::HexText(recipient.serial));
    }
    return true;
}
