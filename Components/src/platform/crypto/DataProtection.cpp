/*
 * Seals data with AES-256-GCM under a key kept in a file, and opens it again. ProtectData reads
 * the key, or makes it on first use, and writes one block of magic, nonce, ciphertext and tag;
 * UnprotectData takes that block apart by the same offsets and never creates a key. ReadKey and
 * MakeKey are the only ones to touch the key file, and MakeKey falls back on ReadKey when another
 * process was first. Both directions must feed the cipher the same magic as additional data, or
 * the tag does not match.
 */
#include "platform/crypto/DataProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/kernel/File.h"

namespace platform::crypto {
namespace {

constexpr BYTE kMagic[4] = {'T', 'P', 'D', '1'};
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
// What a sealed block has beyond its plain text: 4 + 12 + 16 = 32 bytes. It is also the size of a
// block that seals nothing.
constexpr size_t kOverhead = sizeof kMagic + kNonceSize + kTagSize;

// Wipes the key bytes when it goes out of scope, on failing paths too. Copying is forbidden so
// that no second copy is left about; the key is filled in place by reference.
struct Key {
    unsigned char bytes[kKeySize] = {};
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { OPENSSL_cleanse(bytes, sizeof bytes); }
};

struct CipherDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter>;

// Closes the descriptor at the end of the scope. A copy would close it twice, hence none is
// allowed.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Missing and Unusable are kept apart because only a missing key may be created. Replacing a
// damaged or unreadable one would make what was sealed under it impossible to open.
enum class KeyState { Read, Missing, Unusable };

// A read may deliver fewer bytes than asked or be interrupted by a signal, so it goes on until
// size is reached. An end of file before that is a failure.
bool ReadExactly(int fd, unsigned char* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool WriteExactly(int fd, const unsigned char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A link in the key's place is not followed: the key is only ever a file of exactly its size.
KeyState ReadKey(const std::string& osPath, Key& key, std::string& error) {
    // With O_NOFOLLOW a symbolic link in this place makes open fail with ELOOP, which counts as
    // Unusable and not as Missing.
    Descriptor fd(::open(osPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return KeyState::Missing;
        error = "Cannot open the key file: " + std::string(std::strerror(errno));
        return KeyState::Unusable;
    }
    struct stat st {};
    // The checks run on the open descriptor rather than on the path, so they concern the very file
    // that is read next.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kKeySize) ||
        !ReadExactly(fd.get(), key.bytes, kKeySize)) {
        error = "The key file is damaged";
        return KeyState::Unusable;
    }
    return KeyState::Read;
}

// The key is written whole into a private file first and only then linked into its place, so a
// process that races us sees either no key or a complete one, and the loser reads the winner's.
bool MakeKey(const std::string& osPath, Key& key, std::string& error) {
    if (RAND_bytes(key.bytes, static_cast<int>(kKeySize)) != 1) {
        error = "No random bytes for the key";
        return false;
    }
    // The temporary file lies beside the key, since a hard link cannot cross file systems.
    // mkostemp replaces the X characters in this string, and the calls below use the resulting
    // name.
    std::string temporary = osPath + ".XXXXXX";
    const int raw = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (raw < 0) {
        error = "Cannot create the key file: " + std::string(std::strerror(errno));
        return false;
    }
    Descriptor fd(raw);
    // The fsync comes before the link, so the key's bytes reach the disk before its name appears.
    const bool written = ::fchmod(fd.get(), S_IRUSR | S_IWUSR) == 0 &&
                         WriteExactly(fd.get(), key.bytes, kKeySize) && ::fsync(fd.get()) == 0;
    if (!written) {
        error = "Cannot write the key file: " + std::string(std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    // Unlike rename, link fails with EEXIST instead of replacing a file that is already there. An
    // existing key thus survives a race.
    const int linked = ::link(temporary.c_str(), osPath.c_str());
    // Saved at once, because the unlink that follows may change errno.
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked == 0) return true;
    // ReadKey overwrites the random bytes made above, so both processes go on with the same key.
    if (linkError == EEXIST) return ReadKey(osPath, key, error) == KeyState::Read;
    error = "Cannot create the key file: " + std::string(std::strerror(linkError));
    return false;
}

}  // namespace

bool ProtectData(const std::string& keyFile, std::string_view plain, std::vector<BYTE>& sealed,
                 std::string* error) {
    std::string reason;
    const std::string osPath = OsPath(keyFile.c_str());
    Key key;
    KeyState state = ReadKey(osPath, key, reason);
    // MakeKey leaves the new key in key, so the file need not be read again.
    if (state == KeyState::Missing && MakeKey(osPath, key, reason)) state = KeyState::Read;
    if (state != KeyState::Read) {
        if (error) *error = reason.empty() ? "The key is not available" : reason;
        return false;
    }

    // The block is sized at once and the parts are written in place. For 5 bytes of plain text it
    // has 37: magic at 0 to 3, nonce at 4 to 15, ciphertext at 16 to 20, tag at 21 to 36.
    std::vector<BYTE> out(kOverhead + plain.size());
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    BYTE* nonce = out.data() + sizeof kMagic;
    BYTE* body = nonce + kNonceSize;
    BYTE* tag = body + plain.size();
    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // The order matters: the nonce length is set before key and nonce are, the magic goes in as
    // additional data (null output) before the text, and the tag exists only after the final step.
    // The nonce is drawn anew for each call, as GCM loses its protection when one is repeated
    // under the same key.
    const bool ok =
        ctx && RAND_bytes(nonce, static_cast<int>(kNonceSize)) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
        EVP_EncryptUpdate(ctx.get(), body, &length, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(ctx.get(), body + length, &length) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) == 1;
    if (!ok) {
        if (error) *error = "The data cannot be sealed";
        return false;
    }
    // The caller's vector is touched only here, so a failure leaves it as it was.
    sealed = std::move(out);
    return true;
}

// NotSealed means that the bytes do not have the form of a block, which lets a caller tell data
// that was never sealed from a block that cannot be opened (Failed).
UnprotectResult UnprotectData(const std::string& keyFile, const BYTE* sealed, size_t size,
                              std::string& plain) {
    // The size is checked before the magic is compared, and it also keeps size - kOverhead below
    // from wrapping around. Exactly 32 bytes pass, as an empty text.
    if (!sealed || size < kOverhead || std::memcmp(sealed, kMagic, sizeof kMagic) != 0)
        return UnprotectResult::NotSealed;
    std::string reason;
    Key key;
    // A missing key is a failure here: a newly made one could not open a block sealed under
    // another.
    if (ReadKey(OsPath(keyFile.c_str()), key, reason) != KeyState::Read) return UnprotectResult::Failed;

    const BYTE* nonce = sealed + sizeof kMagic;
    const BYTE* body = nonce + kNonceSize;
    const size_t bodySize = size - kOverhead;
    const BYTE* tag = body + bodySize;
    std::string out(bodySize, '\0');
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    Cipher ctx(EVP_CIPHER_CTX_new());
    int length = 0;
    // Decryption writes its output before anything is proven. The expected tag is set ahead of the
    // final step, which compares it and fails if magic, nonce, ciphertext or key differ from those
    // at sealing.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize), nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes, nonce) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, kMagic, sizeof kMagic) == 1 &&
        EVP_DecryptUpdate(ctx.get(), outBytes, &length, body, static_cast<int>(bodySize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            const_cast<BYTE*>(tag)) == 1 &&
        EVP_DecryptFinal_ex(ctx.get(), outBytes + length, &length) == 1;
    if (!ok) {
        // The unproven text is wiped, and the caller's plain stays unchanged.
        OPENSSL_cleanse(out.data(), out.size());
        return UnprotectResult::Failed;
    }
    plain = std::move(out);
    return UnprotectResult::Ok;
}

}  // namespace platform::crypto
