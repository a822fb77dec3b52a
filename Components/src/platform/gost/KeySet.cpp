#include "platform/gost/KeySet.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

#include "platform/crypto/Cms.h"
#include "platform/crypto/Stores.h"
#include "platform/gost/Engine.h"
#include "platform/kernel/File.h"
#include "platform/text/Text.h"

namespace platform::gost {
namespace {

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

bool HasEnding(const std::string& name, const char* ending) {
    const std::string lower = platform::text::ToLowerCp1251(name);
    const std::size_t n = std::char_traits<char>::length(ending);
    return lower.size() >= n && lower.compare(lower.size() - n, n, ending) == 0;
}

// The files of a folder in name order; false when it cannot be read.
bool FolderFiles(const std::string& folder, std::vector<std::string>& paths) {
    paths.clear();
    const std::string base = WithSlash(folder);
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((base + "*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return GetFileAttributes(folder.c_str()) != INVALID_FILE_ATTRIBUTES;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) paths.push_back(base + data.cFileName);
    } while (FindNextFile(find, &data));
    FindClose(find);
    std::sort(paths.begin(), paths.end());
    return true;
}

bool ReadCertificateFile(const std::string& file, std::vector<crypto::Certificate>& into) {
    std::vector<BYTE> bytes;
    std::vector<crypto::Certificate> read;
    if (!crypto::ReadFileBytes(file, bytes) || !crypto::ReadCertificates(bytes.data(), bytes.size(), read) ||
        read.empty())
        return false;
    into.insert(into.end(), read.begin(), read.end());
    return true;
}

int AddFolder(const std::string& folder, std::vector<crypto::Certificate>& into) {
    crypto::CertStore store;
    if (!store.LoadFolder(folder)) return kMpCertificateNotRead;
    for (const crypto::StoreEntry& entry : store.Entries()) into.push_back(entry.certificate);
    return kMpOk;
}

// The serial number's digits without spaces and leading zeros, in upper case; empty for a text that
// is no hexadecimal number.
std::string SerialDigits(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return digits.empty() ? digits : "0";
    return digits.substr(first);
}

std::string SerialDigits(const crypto::Certificate& certificate) {
    return SerialDigits(crypto::HexText(certificate.Serial()));
}

template <typename T, void (*Free)(T*)>
struct SOwned {
    T* p;
    ~SOwned() {
        if (p) Free(p);
    }
};

void FreeCerts(STACK_OF(X509) * s) { sk_X509_free(s); }
void FreeCrls(STACK_OF(X509_CRL) * s) { sk_X509_CRL_free(s); }

int FirstErrorIndex() {
    static const int index = X509_STORE_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Keeps the first error of the chain and stops there, as MessagePro-S reports one code.
int KeepFirstError(int ok, X509_STORE_CTX* context) {
    if (!ok) {
        auto* first = static_cast<int*>(X509_STORE_CTX_get_ex_data(context, FirstErrorIndex()));
        if (first && *first == 0) *first = X509_STORE_CTX_get_error(context);
    }
    return ok;
}

int CheckCertificate(const KeySet& keys, const crypto::Certificate& certificate) {
    SOwned<X509_STORE, X509_STORE_free> store{X509_STORE_new()};
    SOwned<STACK_OF(X509), FreeCerts> untrusted{sk_X509_new_null()};
    SOwned<STACK_OF(X509_CRL), FreeCrls> crls{sk_X509_CRL_new_null()};
    SOwned<X509_STORE_CTX, X509_STORE_CTX_free> context{X509_STORE_CTX_new()};
    if (!store.p || !untrusted.p || !crls.p || !context.p) return X509_V_ERR_OUT_OF_MEM;
    for (const crypto::Certificate& ca : keys.Cas()) X509_STORE_add_cert(store.p, ca.Get());
    for (const crypto::Certificate& c : keys.Certificates()) sk_X509_push(untrusted.p, c.Get());
    ERR_clear_error();
    if (!X509_STORE_CTX_init(context.p, store.p, certificate.Get(), untrusted.p))
        return X509_V_ERR_OUT_OF_MEM;
    if (keys.VerifyFlags() & kVerifyRevocation) {
        for (const crypto::Crl& crl : keys.Crls()) sk_X509_CRL_push(crls.p, crl.Get());
        X509_STORE_CTX_set0_crls(context.p, crls.p);
        X509_STORE_CTX_set_flags(context.p, X509_V_FLAG_CRL_CHECK);
    }
    int first = 0;
    X509_STORE_CTX_set_ex_data(context.p, FirstErrorIndex(), &first);
    X509_STORE_CTX_set_verify_cb(context.p, KeepFirstError);
    const int verified = X509_verify_cert(context.p);
    ERR_clear_error();
    if (verified == 1) return kMpOk;
    return first ? first : X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE;
}

}  // namespace

int KeySet::AddPrivateKeys(const std::string& folder, const PasswordPrompt& prompt) {
    if (!LoadEngine()) return kMpNotInitialised;
    if (folder.empty()) return kMpNoKeyFolder;
    std::vector<std::string> files;
    if (!FolderFiles(folder, files)) return kMpKeyNotRead;
    bool any = false;
    for (const std::string& file : files) {
        if (!HasEnding(file, ".key") && !HasEnding(file, ".pem") && !HasEnding(file, ".der")) continue;
        if (crypto::PrivateKey key = ReadPrivateKey(file, prompt)) {
            m_keys.push_back(key);
            any = true;
        }
    }
    return any ? kMpOk : kMpKeyNotRead;
}

int KeySet::AddCa(const std::string& file) {
    return ReadCertificateFile(file, m_cas) ? kMpOk : kMpCertificateNotRead;
}

int KeySet::AddCas(const std::string& folder) { return AddFolder(folder, m_cas); }

int KeySet::AddCertificates(const std::string& folder) { return AddFolder(folder, m_certificates); }

int KeySet::AddCertificate(const std::string& file) {
    return ReadCertificateFile(file, m_certificates) ? kMpOk : kMpCertificateNotRead;
}

int KeySet::AddCrl(const void* bytes, std::size_t length) {
    if (!bytes || length == 0) return kMpCrlNotRead;
    std::vector<crypto::Certificate> certificates;
    std::vector<crypto::Crl> crls;
    if (!crypto::ReadCertificates(bytes, length, certificates, &crls) || crls.empty()) return kMpCrlNotRead;
    m_crls.insert(m_crls.end(), crls.begin(), crls.end());
    return kMpOk;
}

int SignContext::AddSigner(const std::string& serial) {
    m_signer = {};
    const std::string wanted = SerialDigits(serial);
    if (wanted.empty()) return kMpSignerNotFound;
    crypto::Certificate found;
    for (const crypto::Certificate& c : m_keys.Certificates()) {
        if (SerialDigits(c) != wanted || c == found) continue;
        // Two authorities' certificates with one number leave the signer unknown.
        if (found) return kMpSignerNotFound;
        found = c;
    }
    if (!found) return kMpSignerNotFound;
    if (const int checked = CheckCertificate(m_keys, found)) return checked;
    m_signer = found;
    return kMpOk;
}

int SignContext::SignBuffer(const void* data, std::size_t length, std::vector<BYTE>& signature) {
    signature.clear();
    if (!data && length) return kMpNullArgument;
    if (!m_signer) return kMpSignerNotSet;
    const auto key = std::find_if(m_keys.Keys().begin(), m_keys.Keys().end(),
                                  [&](const crypto::PrivateKey& k) { return k.Matches(m_signer); });
    if (key == m_keys.Keys().end()) return kMpKeyNotForCertificate;
    return SignDetached(m_signer, *key, kOidGost94, data, length, signature) ? kMpOk : kMpEncodeFailed;
}

int SignContext::CheckBufferSign(const std::vector<BYTE>& signature, const void* data, std::size_t length) {
    m_statuses.clear();
    if (!data && length) return kMpNullArgument;
    crypto::Message message;
    if (!message.Parse(signature.data(), signature.size())) return kMpDecodeFailed;
    if (message.Type() != CMSG_SIGNED) return kMpUnknownMessage;
    if (message.SignerCount() == 0) return kMpNoSignatures;
    const auto* bytes = static_cast<const BYTE*>(data);
    const std::vector<BYTE> detached(bytes, bytes + length);
    for (int i = 0; i < message.SignerCount(); ++i) {
        std::vector<BYTE> content;
        if (!m_signer || !message.IsSigner(i, m_signer))
            m_statuses.push_back(kMpRequiredSignerMissing);
        else if (!message.VerifySigner(i, m_signer, &detached, content))
            m_statuses.push_back(kMpSignatureNotConfirmed);
        else
            m_statuses.push_back(kMpOk);
    }
    if (m_statuses.size() == 1) return m_statuses.front();
    return std::all_of(m_statuses.begin(), m_statuses.end(), [](int s) { return s == kMpOk; })
               ? kMpOk
               : kMpUnconfirmedSignatures;
}

int SignContext::SignatureStatus(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_statuses.size()) return kMpNoSignatures;
    return m_statuses[static_cast<std::size_t>(index)];
}

std::string CrlNextUpdateText(const std::string& path) {
    std::vector<BYTE> bytes;
    std::vector<crypto::Certificate> certificates;
    std::vector<crypto::Crl> crls;
    if (!crypto::ReadFileBytes(path, bytes) ||
        !crypto::ReadCertificates(bytes.data(), bytes.size(), certificates, &crls) || crls.empty())
        return {};
    const ASN1_TIME* next = X509_CRL_get0_nextUpdate(crls.front().Get());
    std::tm t{};
    if (!next || !ASN1_TIME_to_tm(next, &t)) return {};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s %d %02d:%02d:%02d %d GMT", kMonths[t.tm_mon % 12], t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec, t.tm_year + 1900);
    return text;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace platform::gost
