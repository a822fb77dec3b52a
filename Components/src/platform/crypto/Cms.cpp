/*
 * Builds, reads and checks PKCS#7 messages through OpenSSL's CMS functions. SignMessage and
 * EncryptMessage start a partial CMS structure, add what is particular to the call, let CMS_final
 * run the data through it and end in Encode. Message holds one parsed structure that its readers
 * share; they go through Type, SignerCount or RecipientCount first, because the CMS getters behind
 * them fit only certain message types. ContentInfoContent and ContentInfo work on the raw DER,
 * removing or adding the outer wrapper. Failures are reported through Fail with a Windows error
 * code.
 */
#include "platform/crypto/Cms.h"

#include <openssl/asn1.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <cstring>
#include <ctime>

#include "platform/crypto/Errors.h"
#include "platform/crypto/Oid.h"

namespace platform::crypto {
namespace {

// The DER form of a name, or an empty vector when the name is null or cannot be encoded. With der
// null on entry, i2d allocates the buffer itself, which is why it is released with OPENSSL_free.
std::vector<BYTE> NameDer(const X509_NAME* name) {
    unsigned char* der = nullptr;
    const int n = name ? i2d_X509_NAME(name, &der) : -1;
    std::vector<BYTE> out;
    if (n > 0) out.assign(der, der + n);
    OPENSSL_free(der);
    return out;
}

bool Encode(CMS_ContentInfo* cms, std::vector<BYTE>& message) {
    unsigned char* der = nullptr;
    const int n = i2d_CMS_ContentInfo(cms, &der);
    if (n <= 0) return Fail(CRYPT_E_BAD_ENCODE);
    message.assign(der, der + n);
    OPENSSL_free(der);
    return true;
}

// Reads until the BIO has no more. VerifySigner depends on this, because the digest filters in its
// chain hash the bytes as they are read from it.
bool ReadAll(BIO* bio, std::vector<BYTE>& out) {
    out.clear();
    unsigned char chunk[4096];
    for (;;) {
        const int n = BIO_read(bio, chunk, sizeof chunk);
        if (n > 0) {
            out.insert(out.end(), chunk, chunk + n);
            continue;
        }
        // A memory BIO at its end asks to be retried.
        return n == 0 || BIO_should_retry(bio);
    }
}

// The chain CMS_dataInit built, freed down to the caller's own BIO, which is freed as well.
void FreeChain(BIO* chain, BIO* own) {
    // Without a BIO of the caller's, as for a message that carries its own content, the whole
    // chain was made by CMS_dataInit and goes at once.
    if (!own) {
        BIO_free_all(chain);
        return;
    }
    // BIO_pop unlinks the top BIO and returns the one below it, so next has to be taken before the
    // top is freed. The loop stops at own, which is then freed exactly once.
    while (chain && chain != own) {
        BIO* next = BIO_pop(chain);
        BIO_free(chain);
        chain = next;
    }
    BIO_free(own);
}

// A hash that an engine registered, which the providers' fetch does not see.
const EVP_MD* EngineDigest(const std::string& oid) {
    // The 1 makes OBJ_txt2obj accept only the dotted form, not names. The digest returned is not a
    // new reference, so the caller must not free it.
    ASN1_OBJECT* object = OBJ_txt2obj(oid.c_str(), 1);
    const EVP_MD* md = object ? EVP_get_digestbyobj(object) : nullptr;
    ASN1_OBJECT_free(object);
    return md;
}

// SBio and SCms may hold null, as both free functions accept it. That allows the check for a
// failed creation to come after the construction.
struct SBio {
    BIO* p;
    ~SBio() { BIO_free(p); }
};

struct SCms {
    CMS_ContentInfo* p;
    ~SCms() { CMS_ContentInfo_free(p); }
};

}  // namespace

bool SignMessage(const SignParams& params, const void* data, std::size_t length, std::vector<BYTE>& message) {
    message.clear();
    if (!params.signer || !params.key) return Fail(CRYPT_E_NO_KEY_PROPERTY);
    // A fetched digest is a reference to be released, one from EngineDigest is not. Keeping
    // fetched apart from md lets EVP_MD_free below release just the former; it ignores null.
    EVP_MD* fetched = EVP_MD_fetch(nullptr, params.hashOid.c_str(), nullptr);
    const EVP_MD* md = fetched ? fetched : EngineDigest(params.hashOid);
    if (!md) return Fail(NTE_BAD_ALGID);
    // CMS_PARTIAL keeps CMS_sign from finishing the structure, so that a signer with a digest of
    // our choice can still be added. CMS_BINARY keeps the data from being translated as MIME text,
    // which would change the bytes that are signed.
    const unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP | (params.detached ? CMS_DETACHED : 0) |
                           (params.signedAttributes ? 0 : CMS_NOATTR);
    SCms cms{CMS_sign(nullptr, nullptr, nullptr, nullptr, flags)};
    // CMS_NOCERTS keeps the signer's certificate out of the message. The receiver then has to get
    // it from elsewhere to call VerifySigner.
    const bool added = cms.p && CMS_add1_signer(cms.p, params.signer.Get(), params.key.Get(), md,
                                                flags | (params.carrySigner ? 0 : CMS_NOCERTS)) != nullptr;
    EVP_MD_free(fetched);
    if (!added) return Fail(NTE_BAD_KEY);
    // BIO_new_mem_buf refuses a null buffer, so empty data is replaced by a pointer to an empty
    // literal with length 0.
    SBio in{BIO_new_mem_buf(length ? data : "", static_cast<int>(length))};
    // The data is read and hashed here and the signature made, so the signer must have been added
    // before.
    if (!in.p || !CMS_final(cms.p, in.p, nullptr, flags)) return Fail(CRYPT_E_MSG_ERROR);
    return Encode(cms.p, message);
}

bool EncryptMessage(const EncryptParams& params, const void* content, std::size_t length,
                    std::vector<BYTE>& message) {
    message.clear();
    if (!params.recipient) return Fail(CRYPT_E_NOT_FOUND);
    // The property query ties the cipher to one provider: with provider empty it is
    // "provider=default". A cipher that only some other provider offers is then not found and
    // gives NTE_BAD_ALGID.
    const std::string query =
        "provider=" + (params.provider.empty() ? std::string("default") : params.provider);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, params.cipherOid.c_str(), query.c_str());
    if (!cipher) return Fail(NTE_BAD_ALGID);
    // The stack borrows the recipient's certificate, and sk_X509_free below releases the stack
    // alone. It is freed before the result is checked, so the failing path releases it too.
    STACK_OF(X509)* recipients = sk_X509_new_null();
    if (recipients) sk_X509_push(recipients, params.recipient.Get());
    const unsigned flags = CMS_BINARY | CMS_PARTIAL;
    SCms cms{recipients ? CMS_encrypt(recipients, nullptr, cipher, flags) : nullptr};
    sk_X509_free(recipients);
    EVP_CIPHER_free(cipher);
    if (!cms.p) return Fail(NTE_BAD_KEY);
    // The type has to be set between CMS_encrypt and CMS_final, while the structure is still
    // partial. Left empty, it stays the data type that CMS_encrypt puts there.
    if (!params.innerContentType.empty()) {
        ASN1_OBJECT* type = OBJ_txt2obj(params.innerContentType.c_str(), 1);
        const bool set = type && CMS_set1_eContentType(cms.p, type);
        ASN1_OBJECT_free(type);
        if (!set) return Fail(CRYPT_E_UNKNOWN_ALGO);
    }
    SBio in{BIO_new_mem_buf(length ? content : "", static_cast<int>(length))};
    if (!in.p || !CMS_final(cms.p, in.p, nullptr, CMS_BINARY)) return Fail(CRYPT_E_MSG_ERROR);
    return Encode(cms.p, message);
}

// Walks three headers by hand and copies the bytes inside the [0] wrapper. From 30 0A 06 03 2A 03
// 04 A0 03 04 01 55 it skips the SEQUENCE header, then the identifier's header and its 3 bytes,
// then A0 03, and yields 04 01 55. The content must be another vector than the message, since it
// is assigned from the message's own bytes.
bool ContentInfoContent(const std::vector<BYTE>& message, std::vector<BYTE>& content) {
    // SEQUENCE { OBJECT IDENTIFIER, [0] EXPLICIT content }
    const unsigned char* p = message.data();
    long length = 0;
    int tag = 0, cls = 0;
    const long total = static_cast<long>(message.size());
    // ASN1_get_object moves p past the header only and sets 0x80 in its result when the header is
    // malformed or its length exceeds the space given.
    if (ASN1_get_object(&p, &length, &tag, &cls, total) & 0x80 || tag != V_ASN1_SEQUENCE)
        return Fail(CRYPT_E_ASN1_BADTAG);
    const unsigned char* end = p + length;
    if (ASN1_get_object(&p, &length, &tag, &cls, end - p) & 0x80 || tag != V_ASN1_OBJECT)
        return Fail(CRYPT_E_ASN1_BADTAG);
    // Steps over the identifier's bytes; the type is not looked at, so the caller has to know what
    // it unwraps.
    p += length;
    if (ASN1_get_object(&p, &length, &tag, &cls, end - p) & 0x80 || tag != 0 ||
        cls != V_ASN1_CONTEXT_SPECIFIC)
        return Fail(CRYPT_E_ASN1_BADTAG);
    if (p + length > end) return Fail(CRYPT_E_ASN1_BADTAG);
    content.assign(p, p + length);
    return true;
}

// Works from the inside out, since a DER header needs the length of what follows it: first the [0]
// wrapper around the content, then the SEQUENCE around identifier and wrapper. The content must
// already be a complete DER element, for it is copied as it is.
std::vector<BYTE> ContentInfo(const char* typeOid, const std::vector<BYTE>& content) {
    auto header = [](std::vector<BYTE>& out, BYTE tag, std::size_t length) {
        out.push_back(tag);
        // Lengths below 0x80 take one byte. Longer ones take a count byte and the digits, highest
        // first: 300 is 0x12C, collected as 2C 01 with n = 2 and written as 82 01 2C.
        if (length < 0x80) {
            out.push_back(static_cast<BYTE>(length));
            return;
        }
        BYTE digits[sizeof(std::size_t)];
        int n = 0;
        for (std::size_t l = length; l; l >>= 8) digits[n++] = static_cast<BYTE>(l);
        out.push_back(static_cast<BYTE>(0x80 | n));
        while (n) out.push_back(digits[--n]);
    };
    std::vector<BYTE> oid;
    ASN1_OBJECT* object = OBJ_txt2obj(typeOid, 1);
    unsigned char* der = nullptr;
    const int n = object ? i2d_ASN1_OBJECT(object, &der) : -1;
    if (n > 0) oid.assign(der, der + n);
    OPENSSL_free(der);
    ASN1_OBJECT_free(object);
    std::vector<BYTE> explicitContent;
    // 0xA0 is the constructed, context-specific tag 0 that ContentInfoContent looks for; 0x30
    // below is SEQUENCE.
    header(explicitContent, 0xA0, content.size());
    explicitContent.insert(explicitContent.end(), content.begin(), content.end());
    std::vector<BYTE> out;
    header(out, 0x30, oid.size() + explicitContent.size());
    out.insert(out.end(), oid.begin(), oid.end());
    out.insert(out.end(), explicitContent.begin(), explicitContent.end());
    return out;
}

bool Message::Parse(const void* bytes, std::size_t length) {
    // The old message is dropped first, so after a failed Parse the object is empty and Type
    // returns 0. Copies of a Message share one structure through the shared pointer, and a Parse
    // on one leaves the others with the old message.
    m_cms.reset();
    // d2i advances the pointer it is given, hence the local copy.
    const auto* p = static_cast<const unsigned char*>(bytes);
    CMS_ContentInfo* cms = length ? d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(length)) : nullptr;
    if (!cms) return Fail(CRYPT_E_ASN1_BADTAG);
    m_cms.reset(cms, CMS_ContentInfo_free);
    return true;
}

DWORD Message::Type() const {
    // An empty Message counts as type 0. The other methods rest on this: their type or count
    // checks turn it away before m_cms is used.
    if (!m_cms) return 0;
    switch (OBJ_obj2nid(CMS_get0_type(m_cms.get()))) {
        case NID_pkcs7_data:
            return CMSG_DATA;
        case NID_pkcs7_signed:
            return CMSG_SIGNED;
        case NID_pkcs7_enveloped:
            return CMSG_ENVELOPED;
        case NID_pkcs7_signedAndEnveloped:
            return CMSG_SIGNED_AND_ENVELOPED;
        case NID_pkcs7_digest:
            return CMSG_HASHED;
        default:
            return 0;
    }
}

std::string Message::InnerContentType() const {
    const DWORD type = Type();
    if (type != CMSG_SIGNED && type != CMSG_ENVELOPED && type != CMSG_HASHED) return {};
    return DottedOid(CMS_get0_eContentType(m_cms.get()));
}

bool Message::Data(std::vector<BYTE>& content) const {
    content.clear();
    if (Type() != CMSG_DATA) return Fail(CRYPT_E_UNEXPECTED_MSG_TYPE);
    ASN1_OCTET_STRING** data = CMS_get0_content(m_cms.get());
    // A data message whose content is absent still succeeds, with content left empty.
    if (data && *data)
        content.assign(ASN1_STRING_get0_data(*data),
                       ASN1_STRING_get0_data(*data) + ASN1_STRING_length(*data));
    return true;
}

int Message::SignerCount() const {
    if (Type() != CMSG_SIGNED) return 0;
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(m_cms.get());
    return signers ? sk_CMS_SignerInfo_num(signers) : 0;
}

bool Message::GetSigner(int index, SignerInfo& info) const {
    info = SignerInfo{};
    if (index < 0 || index >= SignerCount()) return Fail(CRYPT_E_NO_SIGNER);
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(m_cms.get()), index);
    ASN1_OCTET_STRING* keyId = nullptr;
    X509_NAME* issuer = nullptr;
    ASN1_INTEGER* serial = nullptr;
    // A signer is named either by issuer and serial or by a key identifier. In the latter case
    // both fields stay empty and the call still succeeds.
    if (CMS_SignerInfo_get0_signer_id(si, &keyId, &issuer, &serial) && issuer && serial) {
        info.issuer = NameDer(issuer);
        info.serial = IntegerContent(serial);
    }
    X509_ALGOR* digest = nullptr;
    X509_ALGOR* signature = nullptr;
    CMS_SignerInfo_get0_algs(si, nullptr, nullptr, &digest, &signature);
    const ASN1_OBJECT* object = nullptr;
    if (digest) {
        X509_ALGOR_get0(&object, nullptr, nullptr, digest);
        info.hashOid = DottedOid(object);
    }
    if (signature) {
        X509_ALGOR_get0(&object, nullptr, nullptr, signature);
        info.signatureOid = DottedOid(object);
    }
    // The search starts after position -1 and goes on after the last hit, so repeated signing-time
    // attributes are found in turn. Only the first value of an attribute is read, and one that is
    // no readable time is skipped without failing the call.
    for (int at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, -1); at >= 0;
         at = CMS_signed_get_attr_by_NID(si, NID_pkcs9_signingTime, at)) {
        X509_ATTRIBUTE* attribute = CMS_signed_get_attr(si, at);
        ASN1_TYPE* value = attribute ? X509_ATTRIBUTE_get0_type(attribute, 0) : nullptr;
        std::tm t{};
        if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME) ||
            !ASN1_TIME_to_tm(value->value.asn1_string, &t))
            continue;
        // A tm counts years from 1900 and months from 0, so tm_year 100 with tm_mon 0 becomes year
        // 2000, month 1. SYSTEMTIME has the day of the week before the day of the month, and its
        // last field, the milliseconds, is 0.
        info.signingTimes.push_back(SYSTEMTIME{static_cast<WORD>(t.tm_year + 1900),
                                               static_cast<WORD>(t.tm_mon + 1), static_cast<WORD>(t.tm_wday),
                                               static_cast<WORD>(t.tm_mday), static_cast<WORD>(t.tm_hour),
                                               static_cast<WORD>(t.tm_min), static_cast<WORD>(t.tm_sec), 0});
    }
    // Skipped values may have left entries in OpenSSL's error queue, which later calls on this
    // thread could take for their own.
    ERR_clear_error();
    return true;
}

bool Message::IsSigner(int index, const Certificate& certificate) const {
    if (!certificate || index < 0 || index >= SignerCount()) return false;
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(m_cms.get()), index);
    // The comparison returns 0 for a match, like memcmp. It checks identity only, not the
    // signature.
    return CMS_SignerInfo_cert_cmp(si, certificate.Get()) == 0;
}

std::vector<Certificate> Message::Certificates() const {
    std::vector<Certificate> out;
    if (Type() != CMSG_SIGNED) return out;
    STACK_OF(X509)* certificates = CMS_get1_certs(m_cms.get());
    for (int i = 0; certificates && i < sk_X509_num(certificates); ++i)
        out.push_back(Certificate::Share(sk_X509_value(certificates, i)));
    // CMS_get1_certs returns a new stack with a reference on each certificate, so both the
    // elements and the stack are released here.
    sk_X509_pop_free(certificates, X509_free);
    return out;
}

// Checks in two stages. With signed attributes, CMS_SignerInfo_verify proves the signature over
// them, and CMS_SignerInfo_verify_content then compares the digest they carry with that of the
// content. Without them, the second call checks the signature over the content's digest directly.
// Whether the certificate itself is to be trusted is not decided here.
bool Message::VerifySigner(int index, const Certificate& certificate, const std::vector<BYTE>* detached,
                           std::vector<BYTE>& content) const {
    content.clear();
    if (index < 0 || index >= SignerCount()) return Fail(CRYPT_E_NO_SIGNER);
    if (!certificate) return Fail(CRYPT_E_SIGNER_NOT_FOUND);
    CMS_SignerInfo* si = sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(m_cms.get()), index);
    // Must come before the verify calls, which take the public key from the certificate set on the
    // signer.
    CMS_SignerInfo_set1_signer_cert(si, certificate.Get());
    // The attribute count is negative when the signer has no signed attributes, and the first
    // stage is then skipped.
    if (CMS_signed_get_attr_count(si) >= 0 && CMS_SignerInfo_verify(si) <= 0) return Fail(NTE_BAD_SIGNATURE);
    ASN1_OCTET_STRING** own = CMS_get0_content(m_cms.get());
    const bool hasOwn = own && *own;
    // Detached data and content of its own exclude each other, and one of them must be there: both
    // or neither gives CRYPT_E_MSG_ERROR.
    if (detached ? hasOwn : !hasOwn) return Fail(CRYPT_E_MSG_ERROR);
    BIO* data = detached
                    ? BIO_new_mem_buf(detached->empty() ? "" : static_cast<const void*>(detached->data()),
                                      static_cast<int>(detached->size()))
                    : nullptr;
    if (detached && !data) return Fail(CRYPT_E_MSG_ERROR);
    // Puts digest filters on top of the data. ReadAll must reach the end before the content is
    // verified, otherwise the digest would cover only a part of it.
    BIO* chain = CMS_dataInit(m_cms.get(), data);
    if (!chain) {
        BIO_free(data);
        return Fail(CRYPT_E_MSG_ERROR);
    }
    const bool read = ReadAll(chain, content);
    const bool verified = read && CMS_SignerInfo_verify_content(si, chain) > 0;
    FreeChain(chain, data);
    // The content was filled before its digest was checked, so it is emptied again when the check
    // fails. The error tells a failed check (CRYPT_E_HASH_VALUE) from a failed read.
    if (!verified) {
        content.clear();
        return Fail(read ? CRYPT_E_HASH_VALUE : CRYPT_E_MSG_ERROR);
    }
    ERR_clear_error();
    return true;
}

int Message::RecipientCount() const {
    if (Type() != CMSG_ENVELOPED) return 0;
    STACK_OF(CMS_RecipientInfo)* recipients = CMS_get0_RecipientInfos(m_cms.get());
    return recipients ? sk_CMS_RecipientInfo_num(recipients) : 0;
}

bool Message::GetRecipient(int index, RecipientInfo& info) const {
    info = RecipientInfo{};
    if (index < 0 || index >= RecipientCount()) return Fail(CRYPT_E_NOT_FOUND);
    CMS_RecipientInfo* ri = sk_CMS_RecipientInfo_value(CMS_get0_RecipientInfos(m_cms.get()), index);
    ASN1_OCTET_STRING* keyId = nullptr;
    X509_NAME* issuer = nullptr;
    ASN1_INTEGER* serial = nullptr;
    // Only key-transport recipients named by issuer and serial can be described. Other kinds give
    // CRYPT_E_NOT_FOUND, though RecipientCount includes them.
    if (CMS_RecipientInfo_type(ri) != CMS_RECIPINFO_TRANS ||
        !CMS_RecipientInfo_ktri_get0_signer_id(ri, &keyId, &issuer, &serial) || !issuer || !serial)
        return Fail(CRYPT_E_NOT_FOUND);
    info.issuer = NameDer(issuer);
    info.serial = IntegerContent(serial);
    return true;
}

bool Message::IsRecipient(const Certificate& certificate) const {
    // An empty certificate ends the loop before its first pass and so is no recipient.
    for (int i = 0; certificate && i < RecipientCount(); ++i) {
        CMS_RecipientInfo* ri = sk_CMS_RecipientInfo_value(CMS_get0_RecipientInfos(m_cms.get()), i);
        if (CMS_RecipientInfo_type(ri) == CMS_RECIPINFO_TRANS &&
            CMS_RecipientInfo_ktri_cert_cmp(ri, certificate.Get()) == 0)
            return true;
    }
    return false;
}

bool Message::Decrypt(const Certificate& certificate, const PrivateKey& key,
                      std::vector<BYTE>& content) const {
    content.clear();
    if (Type() != CMSG_ENVELOPED) return Fail(CRYPT_E_UNEXPECTED_MSG_TYPE);
    if (!certificate || !key) return Fail(CRYPT_E_NO_DECRYPT_CERT);
    SBio out{BIO_new(BIO_s_mem())};
    // Given the certificate, CMS_decrypt looks for the recipient entry that matches it. A missing
    // entry and a decryption that fails both end in CRYPT_E_NO_DECRYPT_CERT.
    if (!out.p || !CMS_decrypt(m_cms.get(), key.Get(), certificate.Get(), nullptr, out.p, CMS_BINARY))
        return Fail(CRYPT_E_NO_DECRYPT_CERT);
    if (!ReadAll(out.p, content)) return Fail(CRYPT_E_MSG_ERROR);
    ERR_clear_error();
    return true;
}

}  // namespace platform::crypto
