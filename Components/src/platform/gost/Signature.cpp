#include "platform/gost/Signature.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstring>

#include "platform/crypto/Cms.h"
#include "platform/crypto/Errors.h"

namespace platform::gost {
namespace {

struct SPassword {
    const PasswordPrompt* prompt;
    const std::string* file;
    bool asked = false;
};

// OpenSSL's passphrase callback: the prompt once; an answer that does not fit is none.
int GivePassword(char* buffer, int size, int, void* user) {
    auto* password = static_cast<SPassword*>(user);
    if (password->asked || !password->prompt || !*password->prompt) return -1;
    password->asked = true;
    std::string text;
    const bool given = (*password->prompt)(*password->file, text);
    int length = -1;
    if (given && static_cast<int>(text.size()) < size) {
        std::memcpy(buffer, text.data(), text.size());
        length = static_cast<int>(text.size());
    }
    OPENSSL_cleanse(text.data(), text.size());
    return length;
}

bool IsEncryptedPem(const std::vector<BYTE>& bytes) {
    static constexpr char kEncrypted[] = "-----BEGIN ENCRYPTED PRIVATE KEY-----";
    static constexpr char kLegacy[] = "Proc-Type: 4,ENCRYPTED";
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.find(kEncrypted) != std::string_view::npos || text.find(kLegacy) != std::string_view::npos;
}

}  // namespace

bool SignDetached(const crypto::Certificate& signer, const crypto::PrivateKey& key, const char* hashOid,
                  const void* data, std::size_t length, std::vector<BYTE>& signature) {
    crypto::SignParams params;
    params.signer = signer;
    params.key = key;
    params.hashOid = hashOid ? hashOid : "";
    params.detached = true;
    params.carrySigner = false;
    params.signedAttributes = false;
    return crypto::SignMessage(params, data, length, signature);
}

bool VerifyDetached(const std::vector<BYTE>& signature, const void* data, std::size_t length,
                    const crypto::Certificate& signer) {
    crypto::Message message;
    if (!message.Parse(signature.data(), signature.size())) return false;
    if (message.Type() != CMSG_SIGNED) return crypto::Fail(CRYPT_E_UNEXPECTED_MSG_TYPE);
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::vector<BYTE> detached(bytes, bytes + length);
    std::vector<BYTE> content;
    return message.VerifySigner(0, signer, &detached, content);
}

crypto::PrivateKey ReadPrivateKey(const std::string& path, const PasswordPrompt& prompt, bool* encrypted) {
    if (encrypted) *encrypted = false;
    std::vector<BYTE> bytes;
    if (!crypto::ReadFileBytes(path, bytes)) return {};
    const bool wantsPassword = IsEncryptedPem(bytes);
    if (encrypted) *encrypted = wantsPassword;
    SPassword password{&prompt, &path};
    BIO* in = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in, nullptr, GivePassword, &password) : nullptr;
    BIO_free(in);
    if (!key && !wantsPassword) {
        const unsigned char* p = bytes.data();
        key = d2i_AutoPrivateKey(nullptr, &p, static_cast<long>(bytes.size()));
    }
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!key) {
        crypto::Fail(NTE_BAD_KEYSET);
        return {};
    }
    ERR_clear_error();
    return crypto::PrivateKey::Adopt(key);
}

}  // namespace platform::gost
