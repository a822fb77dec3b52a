#pragma once
// Certificates, private keys and revocation lists as values over OpenSSL's objects (shared, never
// changed once made), and the texts and numbers that the security providers take of them.

#include <memory>
#include <string>
#include <vector>

#include "platform/kernel/Types.h"

struct x509_st;
struct X509_crl_st;
struct evp_pkey_st;
struct asn1_string_st;
struct X509_name_st;

namespace platform::crypto {

class Certificate {
public:
    Certificate() = default;
    // Takes over the reference the caller holds.
    static Certificate Adopt(x509_st* x509);
    // Takes a reference of its own.
    static Certificate Share(x509_st* x509);
    // One DER-encoded certificate; empty when the bytes are not one.
    static Certificate FromDer(const void* bytes, std::size_t length);

    explicit operator bool() const { return m_x509 != nullptr; }
    x509_st* Get() const { return m_x509.get(); }
    // A reference of the caller's own, which it releases with X509_free.
    x509_st* NewReference() const;

    std::vector<BYTE> Encoded() const;
    // The serial number as its DER integer's content, most significant byte first (a positive number
    // whose top bit is set keeps its leading zero byte).
    std::vector<BYTE> Serial() const;
    // The DER encodings of the issuer's and the subject's names.
    std::vector<BYTE> IssuerName() const;
    std::vector<BYTE> SubjectName() const;
    // The names in X.500 form, the most specific part first (see NameText).
    std::string IssuerText() const;
    std::string SubjectText() const;
    // The object identifier of the public key's algorithm, dotted.
    std::string PublicKeyAlgorithm() const;
    // The SHA-1 hash of the encoding in lower-case hexadecimal.
    std::string Fingerprint() const;
    // The friendly name (CP1251) that a file can give its certificate, as OpenSSL's trusted form
    // carries it ("TRUSTED CERTIFICATE" written by `openssl x509 -setalias NAME -trustout`); empty
    // when it has none.
    std::string FriendlyName() const;
    // The end of the validity in UTC; false when it cannot be read.
    bool NotAfter(SYSTEMTIME& time) const;

    // The same encoding.
    bool operator==(const Certificate& other) const;

private:
    std::shared_ptr<x509_st> m_x509;
};

class PrivateKey {
public:
    PrivateKey() = default;
    static PrivateKey Adopt(evp_pkey_st* key);
    // A PEM or DER private key file without a passphrase; empty when it cannot be read.
    static PrivateKey FromFile(const std::string& path);

    explicit operator bool() const { return m_key != nullptr; }
    evp_pkey_st* Get() const { return m_key.get(); }
    // The key is the private half of the certificate's public key.
    bool Matches(const Certificate& certificate) const;

private:
    std::shared_ptr<evp_pkey_st> m_key;
};

class Crl {
public:
    Crl() = default;
    static Crl Adopt(X509_crl_st* crl);
    explicit operator bool() const { return m_crl != nullptr; }
    X509_crl_st* Get() const { return m_crl.get(); }

private:
    std::shared_ptr<X509_crl_st> m_crl;
};

// The certificates (and, when asked, the revocation lists) of data that holds one DER certificate, one
// DER revocation list, PEM blocks of either, or a PKCS#7 or CMS message that carries certificates.
// False when nothing of the kind could be read.
bool ReadCertificates(const void* bytes, std::size_t length, std::vector<Certificate>& certificates,
                      std::vector<Crl>* crls = nullptr);

// A DER-encoded name in X.500 form, as Windows writes a name with its reverse flag: the relative names
// from the most specific to the least, ", " between them and " + " inside a multi-valued one; keys
// CN, O, OU, L, S, C, E, STREET, T, G, I, SN, DC, SERIALNUMBER, others "OID." and the dotted number;
// a value that holds any of ,+=" <>#; or a line break, or begins or ends with a space, is put in
// double quotes with its quotes doubled. Values are CP1251 text. Empty for bytes that are no name.
std::string NameText(const std::vector<BYTE>& encodedName);

// The same for OpenSSL's objects: a name, and an integer's DER content (as Certificate::Serial).
std::string NameText(const X509_name_st* name);
std::vector<BYTE> IntegerContent(const asn1_string_st* integer);

// The bytes in upper-case hexadecimal, two digits each.
std::string HexText(const std::vector<BYTE>& bytes);

// The whole file; false when it cannot be read (the last error tells why).
bool ReadFileBytes(const std::string& path, std::vector<BYTE>& bytes);

}  // namespace platform::crypto
