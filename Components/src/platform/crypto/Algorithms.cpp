/*
 * Answers which OpenSSL providers are loaded and which algorithms each one offers. ListAlgorithms
 * finds the provider by name, maps the class to one or two provider operations and lets Query
 * collect the entries that have an object identifier. The provider tables carry names only, so
 * OidOf derives the identifier from them. Lookups that may fail clear OpenSSL's error queue
 * afterwards, so a miss here does not show up as the error of a later call.
 */
#include "platform/crypto/Algorithms.h"

#include <openssl/core.h>
#include <openssl/core_dispatch.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/provider.h>

#include <algorithm>

namespace platform::crypto {
namespace {

constexpr const char* kDefaultProvider = "default";

std::string ProviderName(const std::string& provider) {
    return provider.empty() ? kDefaultProvider : provider;
}

struct SFind {
    std::string name;
    OSSL_PROVIDER* found = nullptr;
};

OSSL_PROVIDER* FindProvider(const std::string& provider) {
    SFind find{ProviderName(provider)};
    OSSL_PROVIDER_do_all(
        nullptr,
        [](OSSL_PROVIDER* p, void* data) {
            auto* f = static_cast<SFind*>(data);
            // The callback returns 1 even after a match, so the walk goes on; the test of found is
            // what keeps the first match.
            if (!f->found && f->name == OSSL_PROVIDER_get0_name(p)) f->found = p;
            return 1;
        },
        &find);
    return find.found;
}

bool IsDotted(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The identifier among an algorithm's names ("SHA1:SHA-1:1.3.14.3.2.26"), or empty.
std::string OidOf(const std::string& names) {
    std::string named;
    // The bound is <= because the last name has no colon after it: min turns npos into the size,
    // and start then passes it. For "SHA1:SHA-1:1.3.14.3.2.26" (24 characters) start runs 0, 5,
    // 11, 25.
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t colon = std::min(names.find(':', start), names.size());
        const std::string name = names.substr(start, colon - start);
        if (IsDotted(name)) return name;
        // A name from OpenSSL's table is only the fallback: the loop goes on, since a dotted name
        // later in the list takes precedence.
        if (named.empty()) {
            const int nid = OBJ_txt2nid(name.c_str());
            if (nid != NID_undef) {
                char text[128];
                const ASN1_OBJECT* object = OBJ_nid2obj(nid);
                // Table entries without an encoded identifier have length 0 and are passed over;
                // the final 1 asks for the dotted number instead of a name.
                if (object && OBJ_length(object) > 0 && OBJ_obj2txt(text, sizeof text, object, 1) > 0)
                    named = text;
            }
        }
        start = colon + 1;
    }
    ERR_clear_error();
    return named;
}

bool IsCbcCipher(const std::string& provider, const char* name) {
    // The property query ties the fetch to this provider, so the mode tested is that of its own
    // implementation.
    const std::string query = "provider=" + ProviderName(provider);
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, query.c_str());
    const bool cbc = cipher && EVP_CIPHER_get_mode(cipher) == EVP_CIPH_CBC_MODE;
    EVP_CIPHER_free(cipher);
    ERR_clear_error();
    return cbc;
}

void Query(OSSL_PROVIDER* p, const std::string& provider, int operation, std::vector<Algorithm>& out) {
    int noCache = 0;
    const OSSL_ALGORITHM* algorithms = OSSL_PROVIDER_query_operation(p, operation, &noCache);
    for (const OSSL_ALGORITHM* a = algorithms; a && a->algorithm_names; ++a) {
        const std::string names = a->algorithm_names;
        const std::string oid = OidOf(names);
        if (oid.empty()) continue;
        // The list is shared between calls: for KeyExchange, an identifier found under
        // OSSL_OP_ASYM_CIPHER is not added again under OSSL_OP_KEYEXCH.
        if (std::any_of(out.begin(), out.end(), [&](const Algorithm& known) { return known.oid == oid; }))
            continue;
        const std::string first = names.substr(0, names.find(':'));
        if (operation == OSSL_OP_CIPHER && !IsCbcCipher(provider, first.c_str())) continue;
        out.push_back({oid, first});
    }
    if (algorithms) OSSL_PROVIDER_unquery_operation(p, operation, algorithms);
}

}  // namespace

std::vector<std::string> ListProviders() {
    std::vector<std::string> names;
    OSSL_PROVIDER_do_all(
        nullptr,
        [](OSSL_PROVIDER* p, void* data) {
            static_cast<std::vector<std::string>*>(data)->push_back(OSSL_PROVIDER_get0_name(p));
            return 1;
        },
        &names);
    return names;
}

bool IsProviderAvailable(const std::string& provider) { return FindProvider(provider) != nullptr; }

std::vector<Algorithm> ListAlgorithms(const std::string& provider, AlgClass algClass) {
    std::vector<Algorithm> out;
    OSSL_PROVIDER* p = FindProvider(provider);
    if (!p) return out;
    switch (algClass) {
        case AlgClass::Hash:
            Query(p, provider, OSSL_OP_DIGEST, out);
            break;
        case AlgClass::DataEncrypt:
            Query(p, provider, OSSL_OP_CIPHER, out);
            break;
        case AlgClass::Signature:
            Query(p, provider, OSSL_OP_SIGNATURE, out);
            break;
        case AlgClass::KeyExchange:
            Query(p, provider, OSSL_OP_ASYM_CIPHER, out);
            Query(p, provider, OSSL_OP_KEYEXCH, out);
            break;
    }
    return out;
}

std::string OidName(const std::string& oid) {
    // The 1 accepts dotted numbers only, so a text such as "SHA1" is not looked up but returned
    // unchanged.
    ASN1_OBJECT* object = OBJ_txt2obj(oid.c_str(), 1);
    const int nid = object ? OBJ_obj2nid(object) : NID_undef;
    ASN1_OBJECT_free(object);
    ERR_clear_error();
    const char* name = nid != NID_undef ? OBJ_nid2ln(nid) : nullptr;
    return name ? name : oid;
}

}  // namespace platform::crypto
