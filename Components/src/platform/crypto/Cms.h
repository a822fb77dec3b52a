#pragma once
// PKCS#7 messages (DER) over OpenSSL's CMS: signing attached or detached, enveloping for one
// recipient, and reading any of them back. What the messages are made of keeps PKCS#7's forms:
// signers and recipients are named by issuer and serial number, SignedData and EnvelopedData keep
// their version 1 and 0.

#include <memory>
#include <string>
#include <vector>

#include "platform/crypto/Certificate.h"

struct CMS_ContentInfo_st;

// Message types with the numbers of Windows' message functions.
constexpr DWORD CMSG_DATA = 1;
constexpr DWORD CMSG_SIGNED = 2;
constexpr DWORD CMSG_ENVELOPED = 3;
constexpr DWORD CMSG_SIGNED_AND_ENVELOPED = 4;
constexpr DWORD CMSG_HASHED = 5;

namespace platform::crypto {

inline constexpr const char* kOidData = "1.2.840.113549.1.7.1";
inline constexpr const char* kOidSignedData = "1.2.840.113549.1.7.2";
inline constexpr const char* kOidSigningTime = "1.2.840.113549.1.9.5";

struct SignParams {
    Certificate signer;
    PrivateKey key;
    std::string hashOid;
    bool detached = false;     // the data stays out of the message
    bool carrySigner = false;  // the signer's certificate goes into the message
    bool signedAttributes = true;
};

// A SignedData message of the data with one signer, whose signed attributes are the content type, the
// data's digest and the signing time (now, in UTC: UTCTime up to 2049, GeneralizedTime after); without
// signed attributes the signature is made over the data's digest itself. The hash is one of OpenSSL's
// providers or, failing that, of an engine (platform/gost).
bool SignMessage(const SignParams& params, const void* data, std::size_t length, std::vector<BYTE>& message);

struct EncryptParams {
    Certificate recipient;
    std::string cipherOid;
    std::string provider;          // "" the default one
    std::string innerContentType;  // the content's type; empty: data
};

// An EnvelopedData message of the content for one recipient, its key carried under the recipient's
// public key.
bool EncryptMessage(const EncryptParams& params, const void* content, std::size_t length,
                    std::vector<BYTE>& message);

// A ContentInfo's inner content (a bare SignedData, say) and the reverse: as one message goes inside
// an envelope and comes out of it.
bool ContentInfoContent(const std::vector<BYTE>& message, std::vector<BYTE>& content);
std::vector<BYTE> ContentInfo(const char* typeOid, const std::vector<BYTE>& content);

struct SignerInfo {
    std::vector<BYTE> issuer;  // DER name; empty when the signer is named by a key identifier
    std::vector<BYTE> serial;  // as Certificate::Serial
    std::string hashOid;
    std::string signatureOid;
    std::vector<SYSTEMTIME> signingTimes;  // UTC, one for each signing-time attribute
};

struct RecipientInfo {
    std::vector<BYTE> issuer;
    std::vector<BYTE> serial;
};

// One message read from its DER encoding.
class Message {
public:
    // False when the bytes are no message.
    bool Parse(const void* bytes, std::size_t length);

    // CMSG_DATA ... CMSG_HASHED; 0 for other types.
    DWORD Type() const;
    // The type of the content inside a signed or enveloped message, dotted; empty when there is none.
    std::string InnerContentType() const;
    // The content of a data message.
    bool Data(std::vector<BYTE>& content) const;

    int SignerCount() const;
    bool GetSigner(int index, SignerInfo& info) const;
    bool IsSigner(int index, const Certificate& certificate) const;
    std::vector<Certificate> Certificates() const;
    // Checks signer `index` with the certificate over the message's content, or over the detached data
    // when given (then the message must carry none of its own); the content goes to `content`.
    bool VerifySigner(int index, const Certificate& certificate, const std::vector<BYTE>* detached,
                      std::vector<BYTE>& content) const;

    int RecipientCount() const;
    bool GetRecipient(int index, RecipientInfo& info) const;
    // The certificate is one that the message's key was carried for.
    bool IsRecipient(const Certificate& certificate) const;
    bool Decrypt(const Certificate& certificate, const PrivateKey& key, std::vector<BYTE>& content) const;

private:
    std::shared_ptr<CMS_ContentInfo_st> m_cms;
};

}  // namespace platform::crypto
