#include "platform/gost/Engine.h"

// The engine interface is the only way to OpenSSL 3's GOST keys (the GOST provider has no
// signatures), and it is deprecated there: this file alone uses it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>

#include <mutex>

#include "platform/crypto/Errors.h"
#include "platform/kernel/Error.h"

namespace platform::gost {

bool LoadEngine() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        ENGINE* engine = ENGINE_by_id("gost");
        if (engine && ENGINE_init(engine)) {
            // As a candidate for its own algorithms, never as the default of others. The functional
            // reference stays for the process: OpenSSL's clean-up at exit releases the engine.
            loaded = ENGINE_register_complete(engine) == 1;
        }
        if (engine) ENGINE_free(engine);
        ERR_clear_error();
    });
    if (!loaded) SetLastError(NTE_PROV_DLL_NOT_FOUND);
    return loaded;
}

const evp_md_st* DigestOf(const char* hashOid) {
    ASN1_OBJECT* object = hashOid ? OBJ_txt2obj(hashOid, 1) : nullptr;
    const EVP_MD* md = object ? EVP_get_digestbyobj(object) : nullptr;
    ASN1_OBJECT_free(object);
    ERR_clear_error();
    return md;
}

bool HashData(const char* hashOid, const void* data, std::size_t length, std::vector<BYTE>& digest) {
    digest.clear();
    const EVP_MD* md = DigestOf(hashOid);
    if (!md) return crypto::Fail(NTE_BAD_ALGID);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(length ? data : "", length, out, &size, md, nullptr)) return crypto::Fail(NTE_BAD_HASH);
    digest.assign(out, out + size);
    return true;
}

}  // namespace platform::gost
