/*
 * Reads certificates, private keys and revocation lists from DER, PEM or CMS data and turns their
 * fields into the bytes and texts that callers use. ReadCertificates tries the DER forms and then
 * PEM, and wraps what it finds in values whose shared pointers release the OpenSSL object with the
 * last copy. Pointers that OpenSSL only lends must gain a reference before they are wrapped, which
 * Share does for certificates. The accessors of Certificate give an empty result or false when it
 * holds no object. Names from either a certificate or encoded bytes pass through NameTextOf, so
 * their texts agree.
 */
#include "platform/crypto/Certificate.h"

#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/crypto/Errors.h"
#include "platform/crypto/Oid.h"
#include "platform/kernel/Error.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"

namespace platform::crypto {
namespace {

// Runs an i2d encoder twice: with null to learn the size, then to write. A null object or a failed
// measurement gives an empty vector.
template <typename T, typename Encode>
std::vector<BYTE> Der(const T* object, Encode encode) {
    if (!object) return {};
    const int size = encode(object, nullptr);
    if (size <= 0) return {};
    std::vector<BYTE> out(static_cast<std::size_t>(size));
    // The encoder advances the pointer it is given, so it gets a copy and not the vector's own.
    unsigned char* p = out.data();
    encode(object, &p);
    return out;
}

struct SKey {
    int nid;
    const char* key;
};

// The spellings are part of the name text that callers see: state is "S", not "ST", and e-mail is
// "E". An attribute missing here is written by its number.
constexpr SKey kKeys[] = {
    {NID_commonName, "CN"},
    {NID_organizationName, "O"},
    {NID_organizationalUnitName, "OU"},
    {NID_localityName, "L"},
    {NID_stateOrProvinceName, "S"},
    {NID_countryName, "C"},
    {NID_pkcs9_emailAddress, "E"},
    {NID_streetAddress, "STREET"},
    {NID_title, "T"},
    {NID_givenName, "G"},
    {NID_initials, "I"},
    {NID_surname, "SN"},
    {NID_domainComponent, "DC"},
    {NID_serialNumber, "SERIALNUMBER"},
};

std::string KeyOf(const ASN1_OBJECT* object) {
    const int nid = OBJ_obj2nid(object);
    for (const SKey& k : kKeys)
        if (k.nid == nid) return k.key;
    return "OID." + DottedOid(object);
}

// For example, a"b becomes "a""b", and an empty value becomes a pair of quotes.
std::string Quoted(const std::string& value) {
    const bool quote = value.empty() || value.find_first_of(",+=\"<>#;\r\n") != std::string::npos ||
                       value.front() == ' ' || value.back() == ' ';
    if (!quote) return value;
    std::string out = "\"";
    for (char c : value) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

std::string ValueText(const ASN1_STRING* value) {
    unsigned char* utf8 = nullptr;
    const int n = ASN1_STRING_to_UTF8(&utf8, value);
    // A negative count means that the conversion failed and there is no buffer to free; the value
    // then appears in the name as an empty quoted one.
    if (n < 0) return {};
    std::string text = platform::text::Utf8ToCp1251(std::string(reinterpret_cast<char*>(utf8), n));
    OPENSSL_free(utf8);
    return text;
}

// Walks the entries backwards, as the encoding puts the least specific part first: C=DE, O=Org,
// CN=Ann becomes "CN=Ann, O=Org, C=DE". Entries with the same set number belong to one
// multi-valued part and are joined with " + ".
std::string NameTextOf(const X509_NAME* name) {
    std::string out;
    int previousSet = -1;
    for (int i = X509_NAME_entry_count(name) - 1; i >= 0; --i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name, i);
        const int set = X509_NAME_ENTRY_set(entry);
        if (!out.empty()) out += set == previousSet ? " + " : ", ";
        previousSet = set;
        out += KeyOf(X509_NAME_ENTRY_get_object(entry)) + "=" +
               Quoted(ValueText(X509_NAME_ENTRY_get_data(entry)));
    }
    return out;
}

void AddCertificates(STACK_OF(X509) * stack, std::vector<Certificate>& certificates) {
    for (int i = 0; stack && i < sk_X509_num(stack); ++i)
        certificates.push_back(Certificate::Share(sk_X509_value(stack, i)));
}

void AddCrls(STACK_OF(X509_CRL) * stack, std::vector<Crl>* crls) {
    for (int i = 0; crls && stack && i < sk_X509_CRL_num(stack); ++i) {
        X509_CRL* crl = sk_X509_CRL_value(stack, i);
        // The list gets a reference of its own, because the caller frees the stack together with
        // the references in it.
        X509_CRL_up_ref(crl);
        crls->push_back(Crl::Adopt(crl));
    }
}

// PEM blocks of certificates and revocation lists; false when there is none.
bool ReadPem(const void* bytes, std::size_t length, std::vector<Certificate>& certificates,
             std::vector<Crl>* crls) {
    BIO* in = BIO_new_mem_buf(bytes, static_cast<int>(length));
    STACK_OF(X509_INFO)* infos = in ? PEM_X509_INFO_read_bio(in, nullptr, nullptr, nullptr) : nullptr;
    BIO_free(in);
    bool any = false;
    for (int i = 0; infos && i < sk_X509_INFO_num(infos); ++i) {
        X509_INFO* info = sk_X509_INFO_value(infos, i);
        if (info->x509) {
            // Share and not Adopt: the info keeps its own reference, which sk_X509_INFO_pop_free
            // releases below.
            certificates.push_back(Certificate::Share(info->x509));
            any = true;
        }
        if (info->crl) {
            if (crls) {
                X509_CRL_up_ref(info->crl);
                crls->push_back(Crl::Adopt(info->crl));
            }
            // A revocation list counts as found even when the caller did not ask for lists, so
            // such data is still recognised.
            any = true;
        }
    }
    sk_X509_INFO_pop_free(infos, X509_INFO_free);
    return any;
}

bool ReadDer(const void* bytes, std::size_t length, std::vector<Certificate>& certificates,
             std::vector<Crl>* crls) {
    const auto* begin = static_cast<const unsigned char*>(bytes);
    const long size = static_cast<long>(length);
    const unsigned char* p = begin;
    if (X509* x509 = d2i_X509(nullptr, &p, size)) {
        certificates.push_back(Certificate::Adopt(x509));
        return true;
    }
    // Each attempt starts again at the first byte, since a d2i function may move the pointer it is
    // given.
    p = begin;
    if (X509_CRL* crl = d2i_X509_CRL(nullptr, &p, size)) {
        if (crls) crls->push_back(Crl::Adopt(crl));
        return true;
    }
    p = begin;
    if (CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, size)) {
        // The get1 calls return new stacks with references of their own. The helpers take further
        // ones, so both stacks are released in full below.
        STACK_OF(X509)* found = CMS_get1_certs(cms);
        STACK_OF(X509_CRL)* lists = CMS_get1_crls(cms);
        const bool any = (found && sk_X509_num(found) > 0) || (lists && sk_X509_CRL_num(lists) > 0);
        AddCertificates(found, certificates);
        AddCrls(lists, crls);
        sk_X509_pop_free(found, X509_free);
        sk_X509_CRL_pop_free(lists, X509_CRL_free);
        CMS_ContentInfo_free(cms);
        // A message without certificates or lists counts as not read, and ReadCertificates goes on
        // to try PEM.
        return any;
    }
    return false;
}

}  // namespace

Certificate Certificate::Adopt(x509_st* x509) {
    Certificate c;
    // The deleter gives back the one reference taken over here; copies of the Certificate share it
    // and do not touch OpenSSL's count.
    if (x509) c.m_x509.reset(x509, X509_free);
    return c;
}

Certificate Certificate::Share(x509_st* x509) {
    // The reference must be added before Adopt, which treats the pointer as owned and will release
    // it.
    if (x509) X509_up_ref(x509);
    return Adopt(x509);
}

Certificate Certificate::FromDer(const void* bytes, std::size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    return Adopt(d2i_X509(nullptr, &p, static_cast<long>(length)));
}

x509_st* Certificate::NewReference() const {
    if (m_x509) X509_up_ref(m_x509.get());
    return m_x509.get();
}

std::vector<BYTE> Certificate::Encoded() const { return Der(m_x509.get(), i2d_X509); }

std::vector<BYTE> Certificate::Serial() const {
    return m_x509 ? IntegerContent(X509_get0_serialNumber(m_x509.get())) : std::vector<BYTE>();
}

std::vector<BYTE> Certificate::IssuerName() const {
    return m_x509 ? Der(X509_get_issuer_name(m_x509.get()), i2d_X509_NAME) : std::vector<BYTE>();
}

std::vector<BYTE> Certificate::SubjectName() const {
    return m_x509 ? Der(X509_get_subject_name(m_x509.get()), i2d_X509_NAME) : std::vector<BYTE>();
}

std::string Certificate::IssuerText() const {
    return m_x509 ? NameTextOf(X509_get_issuer_name(m_x509.get())) : std::string();
}

std::string Certificate::SubjectText() const {
    return m_x509 ? NameTextOf(X509_get_subject_name(m_x509.get())) : std::string();
}

std::string Certificate::PublicKeyAlgorithm() const {
    if (!m_x509) return {};
    ASN1_OBJECT* algorithm = nullptr;
    // The algorithm returned is still owned by the certificate, so it is not freed here.
    X509_PUBKEY_get0_param(&algorithm, nullptr, nullptr, nullptr, X509_get_X509_PUBKEY(m_x509.get()));
    return algorithm ? DottedOid(algorithm) : std::string();
}

std::string Certificate::Fingerprint() const {
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!m_x509 || !X509_digest(m_x509.get(), EVP_sha1(), hash, &size)) return {};
    std::string out;
    // Two digits and the terminating zero; the 20 bytes of a SHA-1 hash give 40 characters.
    char digits[3];
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02x", hash[i]);
        out += digits;
    }
    return out;
}

std::string Certificate::FriendlyName() const {
    int length = 0;
    const unsigned char* alias = m_x509 ? X509_alias_get0(m_x509.get(), &length) : nullptr;
    return alias && length > 0
               ? platform::text::Utf8ToCp1251(std::string(reinterpret_cast<const char*>(alias), length))
               : std::string();
}

bool Certificate::NotAfter(SYSTEMTIME& time) const {
    std::tm t{};
    if (!m_x509 || !ASN1_TIME_to_tm(X509_get0_notAfter(m_x509.get()), &t)) return false;
    // std::tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 becomes January
    // 2025. The milliseconds are set to 0.
    time = SYSTEMTIME{static_cast<WORD>(t.tm_year + 1900), static_cast<WORD>(t.tm_mon + 1),
                      static_cast<WORD>(t.tm_wday),        static_cast<WORD>(t.tm_mday),
                      static_cast<WORD>(t.tm_hour),        static_cast<WORD>(t.tm_min),
                      static_cast<WORD>(t.tm_sec),         0};
    return true;
}

bool Certificate::operator==(const Certificate& other) const {
    // Two empty certificates are equal, and an empty one differs from any other; X509_cmp is
    // reached only with two objects.
    if (!m_x509 || !other.m_x509) return m_x509 == other.m_x509;
    return X509_cmp(m_x509.get(), other.m_x509.get()) == 0;
}

PrivateKey PrivateKey::Adopt(evp_pkey_st* key) {
    PrivateKey k;
    if (key) k.m_key.reset(key, EVP_PKEY_free);
    return k;
}

PrivateKey PrivateKey::FromFile(const std::string& path) {
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return {};
    BIO* in = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in, nullptr, nullptr, nullptr) : nullptr;
    // DER is tried only after PEM has failed; d2i_AutoPrivateKey works out the key type from the
    // data itself.
    if (!key) {
        const unsigned char* p = bytes.data();
        key = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(bytes.size()));
    }
    BIO_free(in);
    // Overwrites the key material in this buffer. It has to wait until here because both the BIO
    // and the DER attempt read from the same memory.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!key) Fail(NTE_BAD_KEYSET);
    return Adopt(key);
}

bool PrivateKey::Matches(const Certificate& certificate) const {
    if (!m_key || !certificate) return false;
    const bool match = X509_check_private_key(certificate.Get(), m_key.get()) == 1;
    // A mismatch is an ordinary answer here, so the error that OpenSSL queued for it is dropped.
    ERR_clear_error();
    return match;
}

Crl Crl::Adopt(X509_crl_st* crl) {
    Crl c;
    if (crl) c.m_crl.reset(crl, X509_CRL_free);
    return c;
}

// Results are appended; what the vectors already hold stays.
bool ReadCertificates(const void* bytes, std::size_t length, std::vector<Certificate>& certificates,
                      std::vector<Crl>* crls) {
    if (!bytes || length == 0) return Fail(CRYPT_E_BAD_ENCODE);
    const bool read =
        ReadDer(bytes, length, certificates, crls) || ReadPem(bytes, length, certificates, crls);
    // Needed after success too: PEM data has failed the DER attempts first, and those leave errors
    // in the queue.
    ERR_clear_error();
    return read ? true : Fail(CRYPT_E_BAD_ENCODE);
}

std::vector<BYTE> IntegerContent(const asn1_string_st* integer) {
    std::vector<BYTE> der = Der(integer, i2d_ASN1_INTEGER);
    // Tag and length before the content; lengths above 127 take 0x80 + the count of length bytes.
    if (der.size() < 2) return {};
    // The bytes 02 01 05 have a header of 2 and the content 05; 02 81 80 starts a content of 128
    // bytes after a header of 3.
    const std::size_t header = der[1] & 0x80 ? 2 + (der[1] & 0x7F) : 2;
    return header <= der.size() ? std::vector<BYTE>(der.begin() + static_cast<long>(header), der.end())
                                : std::vector<BYTE>();
}

std::string NameText(const X509_name_st* name) { return name ? NameTextOf(name) : std::string(); }

// Unlike the overload for an X509_NAME, this one owns the parsed name and frees it. A valid name
// without entries also gives an empty text, so the result does not tell it from bytes that failed
// to parse.
std::string NameText(const std::vector<BYTE>& encodedName) {
    const unsigned char* p = encodedName.data();
    X509_NAME* name = d2i_X509_NAME(nullptr, &p, static_cast<long>(encodedName.size()));
    if (!name) {
        ERR_clear_error();
        return {};
    }
    std::string text = NameTextOf(name);
    X509_NAME_free(name);
    return text;
}

std::string HexText(const std::vector<BYTE>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (BYTE b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// An empty file is a success with no bytes. After a read error, bytes keeps the part read before
// it.
bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(platform::OsPath(path.c_str()).c_str(), "rb");
    if (!file) {
        platform::SetLastErrorFromErrno();
        return false;
    }
    BYTE chunk[16384];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // The error flag belongs to the open stream, so it has to be taken before fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) SetLastError(ERROR_READ_FAULT);
    return !failed;
}

}  // namespace platform::crypto
