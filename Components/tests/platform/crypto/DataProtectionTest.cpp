/*
 * Seals byte strings under a key file and opens them again, through ProtectData and UnprotectData.
 * Each test works in a TempDir of its own and names key files by path, so the state shared between
 * calls is the key on disk. Seal and Open wrap the two calls; sealing under a path with no key yet
 * makes one, and opening only reads it. Three results are told apart: Ok, Failed for a sealed blob
 * that does not open, and NotSealed for bytes that do not look like a blob.
 */
#include "platform/crypto/DataProtection.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"

using platform::crypto::ProtectData;
using platform::crypto::UnprotectData;
using platform::crypto::UnprotectResult;
using testing_support::TempDir;

namespace {

// ASSERT macros need a function returning void, so a failed seal is only recorded here and the
// caller goes on with what is in the vector.
std::vector<BYTE> Seal(const std::string& key, const std::string& plain) {
    std::vector<BYTE> sealed;
    std::string error;
    EXPECT_TRUE(ProtectData(key, plain, sealed, &error)) << error;
    return sealed;
}

UnprotectResult Open(const std::string& key, const std::vector<BYTE>& sealed, std::string& plain) {
    return UnprotectData(key, sealed.data(), sealed.size(), plain);
}

}  // namespace

TEST(DataProtectionTest, RoundTripsUnderAnOwnerOnlyKeyMadeOnFirstUse) {
    TempDir dir;
    const std::string key = dir.file("user.key");
    // The length passed with "a\0b" keeps the zero byte and what follows it; a plain literal would
    // end after "a".
    const std::string texts[] = {"", "secret", "Пароль №1", std::string("a\0b", 3), std::string(5000, 'x')};
    for (const std::string& text : texts) {
        const std::vector<BYTE> sealed = Seal(key, text);
        // Old content must be replaced, which matters most for the empty text: there "stale" has
        // to become "".
        std::string plain = "stale";
        ASSERT_EQ(Open(key, sealed, plain), UnprotectResult::Ok);
        EXPECT_EQ(plain, text);
        // A blob is 32 bytes longer than its text: "secret" gives 38 bytes, the empty text 32.
        EXPECT_EQ(sealed.size(), text.size() + 32);
    }
    struct stat st {};
    ASSERT_EQ(::stat(key.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    // A fresh nonce each time: the same text never seals to the same bytes.
    EXPECT_NE(Seal(key, "secret"), Seal(key, "secret"));
}

TEST(DataProtectionTest, ChangedBlobsOtherKeysAndMissingKeysDoNotOpen) {
    TempDir dir;
    const std::string key = dir.file("user.key");
    const std::vector<BYTE> sealed = Seal(key, "secret");
    std::string plain;

    // Any byte after the marker: nonce, cipher text, tag.
    for (size_t i = 4; i < sealed.size(); ++i) {
        // The loop starts at 4 because a change in the marker itself gives NotSealed, not Failed.
        // For the 38 bytes of "secret" it tries 34 blobs, each with one bit flipped.
        std::vector<BYTE> changed = sealed;
        changed[i] ^= 0x01;
        plain.clear();
        EXPECT_EQ(Open(key, changed, plain), UnprotectResult::Failed) << i;
        EXPECT_EQ(plain, "");
    }
    // At 37 bytes the blob is still long enough to count as sealed, so the lost last byte gives
    // Failed.
    std::vector<BYTE> cut(sealed.begin(), sealed.end() - 1);
    EXPECT_EQ(Open(key, cut, plain), UnprotectResult::Failed);

    const std::string other = dir.file("other.key");
    // Called only to make a second valid key; the blob is dropped.
    Seal(other, "");
    EXPECT_EQ(Open(other, sealed, plain), UnprotectResult::Failed);

    // Opening never makes a key.
    const std::string missing = dir.file("missing.key");
    EXPECT_EQ(Open(missing, sealed, plain), UnprotectResult::Failed);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(DataProtectionTest, BytesThatAreNoBlobAreNotSealed) {
    TempDir dir;
    const std::string key = dir.file("user.key");
    // With a key in place, NotSealed below cannot come from a missing key.
    Seal(key, "");
    // "TPD1" and 27 more bytes make 31, one short of the smallest blob. The last text is long
    // enough but has another marker.
    const std::string texts[] = {"", "secret", "TPD1", "TPD1" + std::string(27, 'x'),
                                 "TPD2" + std::string(40, 'x')};
    for (const std::string& text : texts) {
        std::string plain;
        EXPECT_EQ(UnprotectData(key, reinterpret_cast<const BYTE*>(text.data()), text.size(), plain),
                  UnprotectResult::NotSealed)
            << text;
    }
    std::string plain;
    EXPECT_EQ(UnprotectData(key, nullptr, 0, plain), UnprotectResult::NotSealed);
}

TEST(DataProtectionTest, CallersStartingTogetherShareOneKey) {
    TempDir dir;
    const std::string key = dir.file("user.key");
    // Sized before the threads start, so each thread writes an element of its own and the vector
    // never moves.
    std::vector<std::vector<BYTE>> sealed(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < sealed.size(); ++i)
        threads.emplace_back([&, i] { ProtectData(key, "secret" + std::to_string(i), sealed[i]); });
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < sealed.size(); ++i) {
        std::string plain;
        // Had two threads sealed under different keys, the blobs of one would fail here, since
        // only one key is left on disk.
        ASSERT_EQ(Open(key, sealed[i], plain), UnprotectResult::Ok) << i;
        EXPECT_EQ(plain, "secret" + std::to_string(i));
    }
    // No half-made key files stay behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(DataProtectionTest, RefusesKeysThatAreLinksOrOfTheWrongSizeAndFoldersThatAreMissing) {
    TempDir dir;
    const std::string real = dir.file("real.key");
    // The link leads to a good key, so its refusal below is due to the link and not to what it
    // points at.
    Seal(real, "");
    const std::string link = dir.file("link.key");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    const std::string shortKey = dir.file("short.key");
    // Ten bytes, where a key has 32.
    testing_support::WriteAll(shortKey, "0123456789");

    for (const std::string& key : {link, shortKey, dir.file("no/such/folder/user.key")}) {
        std::vector<BYTE> sealed;
        std::string error;
        EXPECT_FALSE(ProtectData(key, "secret", sealed, &error)) << key;
        EXPECT_FALSE(error.empty()) << key;
        EXPECT_TRUE(sealed.empty()) << key;
    }
}
