/*
 * Builds keys, signed certificates and revocation lists in memory and turns them into DER or PEM
 * strings. MakeCertificate takes a CertSpec and returns an Issued, the certificate together with
 * its private key; that pair can be passed back as the issuer of further certificates or to
 * MakeCrl. Keys come from a table shared by the whole process unless the options bring their own.
 * The encoding functions take raw OpenSSL pointers and leave ownership with the caller.
 */
#pragma once
// Test certificates, keys and revocation lists made with OpenSSL in the test: authorities, end
// certificates with chosen serial numbers and validity, and lists that revoke chosen serials.

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

using Key = std::shared_ptr<EVP_PKEY>;
using Cert = std::shared_ptr<X509>;
using CrlPtr = std::shared_ptr<X509_CRL>;

// One RSA key per slot for the whole process: making keys is the slow part of these tests.
inline Key TestKey(int slot) {
    // The lock is held while a key is made, so two threads that ask for the same new slot get the
    // same key; the second waits for the first.
    static std::mutex lock;
    static std::map<int, Key> keys;
    std::lock_guard<std::mutex> guard(lock);
    // A new slot starts as an empty pointer. If generation fails the slot stays empty, so the next
    // call for it tries again.
    Key& key = keys[slot];
    if (!key) key.reset(EVP_RSA_gen(2048), EVP_PKEY_free);
    if (!key) throw std::runtime_error("no RSA key");
    return key;
}

struct Issued {
    Cert cert;
    Key key;
};

// The defaults give an end certificate that has been valid for an hour. Issuer and subject share
// one key when both keep the same keySlot, so give them different slots where the keys must
// differ.
struct CertSpec {
    std::string subject;  // "O=Org/CN=Test CA": the parts in the name's order
    // Unsigned bytes, most significant first: {1, 0} is serial 256.
    std::vector<unsigned char> serial{1};
    long notBefore = -3600;  // seconds from now
    long notAfter = 365L * 86400;
    bool ca = false;
    int keySlot = 0;
};

// What a certificate may be made with beyond its CertSpec.
struct MakeOptions {
    // Without an issuer this key also signs the certificate.
    Key key;                         // instead of the slot's RSA key
    const EVP_MD* digest = nullptr;  // the issuer's hash; SHA-256 when none
    std::string alias;               // the friendly name (UTF-8) that the trusted PEM form carries
};

// X509_add_ext stores a copy, so the extension is freed here; -1 appends it after those already
// present. The context carries both certificates because some values, such as "hash", are computed
// from them.
inline void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) throw std::runtime_error("bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// The caller owns the result and must free it.
inline ASN1_INTEGER* Integer(const std::vector<unsigned char>& bytes) {
    BIGNUM* bn = BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
    ASN1_INTEGER* integer = BN_to_ASN1_INTEGER(bn, nullptr);
    BN_free(bn);
    return integer;
}

// Self-signed when no issuer is given.
inline Issued MakeCertificate(const CertSpec& spec, const Issued* issuer = nullptr,
                              const MakeOptions& options = {}) {
    Issued made{Cert(X509_new(), X509_free), options.key ? options.key : TestKey(spec.keySlot)};
    X509* x = made.cert.get();
    // The encoded value 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER* serial = Integer(spec.serial);
    X509_set_serialNumber(x, serial);
    ASN1_INTEGER_free(serial);
    X509_gmtime_adj(X509_getm_notBefore(x), spec.notBefore);
    X509_gmtime_adj(X509_getm_notAfter(x), spec.notAfter);
    // The key has to be in place before the subject key identifier is added below, since "hash" is
    // taken from it.
    X509_set_pubkey(x, made.key.get());
    X509_NAME* name = X509_get_subject_name(x);
    // For "O=Org/CN=Test CA" the first pass takes "O=Org" up to the slash at 5 and goes on at 6;
    // the second finds no slash, takes the rest up to 16, and start becomes 17, which ends the
    // loop.
    for (std::size_t start = 0; start < spec.subject.size();) {
        std::size_t slash = spec.subject.find('/', start);
        if (slash == std::string::npos) slash = spec.subject.size();
        const std::string part = spec.subject.substr(start, slash - start);
        const std::size_t equals = part.find('=');
        X509_NAME_add_entry_by_txt(name, part.substr(0, equals).c_str(), MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(part.c_str() + equals + 1), -1, -1,
                                   0);
        start = slash + 1;
    }
    // A self-signed certificate is its own issuer; its subject is complete by now, so copying the
    // name here gives equal subject and issuer.
    X509* issuerCert = issuer ? issuer->cert.get() : x;
    X509_set_issuer_name(x, X509_get_subject_name(issuerCert));
    AddExtension(x, issuerCert, NID_basic_constraints, spec.ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(x, issuerCert, NID_key_usage,
                 spec.ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment");
    AddExtension(x, issuerCert, NID_subject_key_identifier, "hash");
    // The alias is auxiliary data outside the signed part: the plain DER and PEM forms do not
    // carry it.
    if (!options.alias.empty())
        X509_alias_set1(x, reinterpret_cast<const unsigned char*>(options.alias.data()),
                        static_cast<int>(options.alias.size()));
    // Signing comes last because the signature covers every field and extension set above.
    if (!X509_sign(x, issuer ? issuer->key.get() : made.key.get(),
                   options.digest ? options.digest : EVP_sha256()))
        throw std::runtime_error("certificate not signed");
    return made;
}

inline CrlPtr MakeCrl(const Issued& issuer, const std::vector<std::vector<unsigned char>>& revoked,
                      long lastUpdate = -3600, long nextUpdate = 86400,  // seconds from now
                      const EVP_MD* digest = nullptr) {                  // SHA-256 when none
    CrlPtr crl(X509_CRL_new(), X509_CRL_free);
    // The encoded value 1 means a version 2 list.
    X509_CRL_set_version(crl.get(), 1);
    X509_CRL_set_issuer_name(crl.get(), X509_get_subject_name(issuer.cert.get()));
    // One time object serves all the dates: the setters copy it, and each X509_gmtime_adj
    // overwrites it, counting from now and not from its previous value.
    ASN1_TIME* time = X509_gmtime_adj(nullptr, lastUpdate);
    X509_CRL_set1_lastUpdate(crl.get(), time);
    X509_gmtime_adj(time, nextUpdate);
    X509_CRL_set1_nextUpdate(crl.get(), time);
    for (const auto& serial : revoked) {
        X509_REVOKED* entry = X509_REVOKED_new();
        ASN1_INTEGER* number = Integer(serial);
        X509_REVOKED_set_serialNumber(entry, number);
        ASN1_INTEGER_free(number);
        X509_gmtime_adj(time, lastUpdate);
        X509_REVOKED_set_revocationDate(entry, time);
        // The list takes ownership of the entry, so it is not freed here.
        X509_CRL_add0_revoked(crl.get(), entry);
    }
    ASN1_TIME_free(time);
    // Sorting reorders the entries by serial, so it has to precede the signature that covers them.
    X509_CRL_sort(crl.get());
    X509_CRL_sign(crl.get(), issuer.key.get(), digest ? digest : EVP_sha256());
    return crl;
}

inline std::string Der(X509* cert) {
    // With a null pointer i2d_X509 allocates the buffer itself, which is why it is released with
    // OPENSSL_free after the copy.
    unsigned char* der = nullptr;
    const int n = i2d_X509(cert, &der);
    std::string out(reinterpret_cast<char*>(der), n > 0 ? n : 0);
    OPENSSL_free(der);
    return out;
}

// Runs the given writer on a memory BIO and returns the text. The data pointer refers to the BIO's
// own buffer, so it is copied before the BIO is freed.
template <typename Write>
std::string PemOf(Write write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, n > 0 ? n : 0);
    BIO_free(bio);
    return out;
}

inline std::string Pem(X509* cert) {
    return PemOf([&](BIO* b) { PEM_write_bio_X509(b, cert); });
}
// With the friendly name of the certificate, when it has one.
inline std::string TrustedPem(X509* cert) {
    return PemOf([&](BIO* b) { PEM_write_bio_X509_AUX(b, cert); });
}
// No cipher is passed, so the private key is written unencrypted.
inline std::string KeyPem(EVP_PKEY* key) {
    return PemOf([&](BIO* b) { PEM_write_bio_PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
}
inline std::string CrlPem(X509_CRL* crl) {
    return PemOf([&](BIO* b) { PEM_write_bio_X509_CRL(b, crl); });
}

}  // namespace testing_support
