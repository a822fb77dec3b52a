/*
 * Decides whether a signed order or document may go, and reads messages that carry their content
 * inside a CMS signature. Texts arrive in base64 and signatures as DER or base64; both are turned
 * into bytes before OpenSSL parses them. A signature is verified against an authorities file that
 * is read anew for each check and also supplies the certificates a signer may have left out. The
 * checks answer with a refusal text for the client, where an empty string means accepted, while
 * the message reader answers with a bool and fills its output only on success.
 */
#include "OrderDocuments.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>
#include <vector>

namespace market_sim {

namespace {

// A negative number from the table means the acronym has no field there. That case and a field the
// request does not carry both come back empty, so callers test for emptiness alone.
std::string Field(const STableInfo& info, const SFields& fields, const char* acronym) {
    const int number = info.Number({acronym});
    const auto found = number >= 0 ? fields.find(number) : fields.end();
    return found == fields.end() ? std::string() : found->second;
}

// Empty for a text that is not base64.
std::string FromBase64(const std::string& text) {
    std::string clean;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != ' ') clean += c;
    // EVP_DecodeBlock works on whole groups of four characters, so any other length is refused
    // here. An empty result therefore also stands for an empty text.
    if (clean.empty() || clean.size() % 4 != 0) return {};
    std::vector<unsigned char> out(clean.size() / 4 * 3 + 3);
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()),
                                  static_cast<int>(clean.size()));
    if (n < 0) return {};
    std::size_t size = static_cast<std::size_t>(n);
    // EVP_DecodeBlock counts padding as decoded zero bytes, so each trailing '=' takes one byte
    // off. "QQ==" decodes to 3 bytes and, less 2, leaves the single byte "A".
    for (std::size_t i = clean.size(); i > 0 && clean[i - 1] == '='; --i) --size;
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

using CmsPtr = std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)>;

CmsPtr ReadCms(const std::string& der) {
    // d2i moves the pointer it is given past what it has parsed, so it gets a local one. Bytes
    // that do not parse give a null result, which callers must test.
    const unsigned char* at = reinterpret_cast<const unsigned char*>(der.data());
    return CmsPtr(d2i_CMS_ContentInfo(nullptr, &at, static_cast<long>(der.size())), CMS_ContentInfo_free);
}

using StorePtr = std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)>;
using CertsPtr = std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)>;

// The PEM certificates of the file, trusted, and the same as the signers' certificates a message
// may lack; a null store when the file cannot be read.
StorePtr ReadAuthorities(const std::string& path, CertsPtr& certificates) {
    StorePtr store(X509_STORE_new(), X509_STORE_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "r"), BIO_free);
    if (!store || !file || !certificates) return StorePtr(nullptr, X509_STORE_free);
    while (X509* certificate = PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr)) {
        // The store takes a reference of its own, so the one from reading passes to the stack on
        // the next line and is released with it.
        X509_STORE_add_cert(store.get(), certificate);
        sk_X509_push(certificates.get(), certificate);
    }
    return store;
}

CertsPtr NoCertificates() {
    // The deleter frees the certificates together with the stack; a plain sk_X509_free would leak
    // them.
    return CertsPtr(sk_X509_new_null(),
                    [](STACK_OF(X509) * certificates) { sk_X509_pop_free(certificates, X509_free); });
}

bool Verifies(const std::string& document, const std::string& signature, const std::string& authority) {
    CmsPtr cms = ReadCms(signature);
    // DER is tried first because it is the form that needs no decoding; only bytes that do not
    // parse as CMS are read as base64.
    if (!cms) cms = ReadCms(FromBase64(signature));
    if (!cms) return false;
    CertsPtr certificates = NoCertificates();
    const StorePtr store = ReadAuthorities(authority, certificates);
    if (!store) return false;
    std::unique_ptr<BIO, decltype(&BIO_free)> content(
        BIO_new_mem_buf(document.data(), static_cast<int>(document.size())), BIO_free);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    const bool detached = CMS_is_detached(cms.get()) == 1;
    // A detached signature needs the document handed in, while an embedded one brings its own and
    // gets null. CMS_BINARY keeps OpenSSL from translating line ends, which would change the bytes
    // being checked.
    if (CMS_verify(cms.get(), certificates.get(), store.get(), detached ? content.get() : nullptr, out.get(),
                   CMS_BINARY) != 1)
        return false;
    if (detached) return true;
    // A signature that holds its document must hold this one.
    char* data = nullptr;
    // The data pointer belongs to the memory BIO, so the bytes must be used while `out` is alive.
    const long length = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(length)) == document;
}

}  // namespace

bool ReadSignedMessage(const std::string& text, const std::string& signerAuthority, std::string& content) {
    CmsPtr cms = ReadCms(FromBase64(text));
    // Only signed data with its content inside will do: a detached signature has nothing to read
    // out.
    if (!cms || OBJ_obj2nid(CMS_get0_type(cms.get())) != NID_pkcs7_signed || CMS_is_detached(cms.get()) == 1)
        return false;
    if (signerAuthority.empty()) {
        // Without an authority no signature is checked here. The inner pointer is null when the
        // message holds no content, hence the two tests.
        ASN1_OCTET_STRING** inside = CMS_get0_content(cms.get());
        if (!inside || !*inside) return false;
        content.assign(reinterpret_cast<const char*>(ASN1_STRING_get0_data(*inside)),
                       static_cast<std::size_t>(ASN1_STRING_length(*inside)));
        return true;
    }
    CertsPtr certificates = NoCertificates();
    const StorePtr store = ReadAuthorities(signerAuthority, certificates);
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), BIO_free);
    if (!store || CMS_verify(cms.get(), certificates.get(), store.get(), nullptr, out.get(), CMS_BINARY) != 1)
        return false;
    char* data = nullptr;
    const long length = BIO_get_mem_data(out.get(), &data);
    // The content is what CMS_verify wrote out, copied before its BIO goes; a failed verification
    // leaves the caller's string as it was.
    content.assign(data, static_cast<std::size_t>(length));
    return true;
}

std::string CheckOrderDocument(const std::string& transaction, const STableInfo& info, const SFields& fields,
                               const std::set<std::string>& signedOrders,
                               const std::string& signerAuthority) {
    // The order of the tests decides the reason a client sees: an unlisted transaction passes at
    // once, then come a missing field, an unreadable text and last the signature. With no
    // authority configured the signature only has to be present.
    if (!signedOrders.count(transaction)) return {};
    const std::string text = Field(info, fields, "I_ORDER_TEXT");
    const std::string signature = Field(info, fields, "I_ORDER_SIGN");
    if (text.empty() || signature.empty()) return "Поручение не подписано: заявка отклонена.";
    const std::string document = FromBase64(text);
    if (document.empty()) return "Текст поручения не прочитан: заявка отклонена.";
    if (!signerAuthority.empty() && !Verifies(document, signature, signerAuthority))
        return "Подпись поручения не прошла проверку: заявка отклонена.";
    return {};
}

std::string CheckDocumentSignature(const std::string& document, const std::string& signature,
                                   const std::string& signerAuthority) {
    if (signature.empty()) return "Документ не подписан.";
    // Unlike an order's check, this one verifies whatever the authority: an empty path opens no
    // file, so the document is refused. The document comes as its own bytes, not in base64.
    if (!Verifies(document, signature, signerAuthority)) return "Подпись документа не прошла проверку.";
    return {};
}

}  // namespace market_sim
