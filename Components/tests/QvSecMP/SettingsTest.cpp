// The provider's settings: the store choices and their keys, the values as the registry holds them,
// the checks of a record, writing in order, and the snapshot that puts a key back.

#include "QvSecMP/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "QvSecMP/Codes.h"
#include "platform/crypto/Registry.h"
#include "platform/kernel/Error.h"
#include "security/PacketProviders.h"

namespace {

using namespace packet_test;
using platform::crypto::Registry;

TEST(MpSettings, AStoreChoiceNamesTheHiveAndTheSubKey) {
    struct Case {
        const char* storeChoice;
        bool parses;
        Location location;
        const char* key;
    };
    // The prefix may be all capitals or all small letters, but not mixed, and the colon is
    // required. What follows it is appended as a sub-key, backslashes included; nothing after it
    // means the provider's own key.
    const Case cases[] = {
        {"SYSTEM:", true, Location::LocalMachine, "SOFTWARE\\QJX\\QvSecMP"},
        {"system:Desk", true, Location::LocalMachine, "SOFTWARE\\QJX\\QvSecMP\\Desk"},
        {"USER:", true, Location::CurrentUser, "SOFTWARE\\QJX\\QvSecMP"},
        {"user:a\\b", true, Location::CurrentUser, "SOFTWARE\\QJX\\QvSecMP\\a\\b"},
        {"System:", false, {}, ""},
        {"User:x", false, {}, ""},
        {"USER", false, {}, ""},
        {"", false, {}, ""},
    };
    for (const Case& c : cases) {
        MpSettingsKey key{};
        ASSERT_EQ(ParseStoreChoice(c.storeChoice, key), c.parses) << c.storeChoice;
        // A refused choice leaves no key worth comparing.
        if (!c.parses) continue;
        EXPECT_EQ(key.location, c.location) << c.storeChoice;
        EXPECT_EQ(key.key, c.key) << c.storeChoice;
    }
    MpSettings settings;
    // Reading and writing give the same code for a choice that does not parse, so callers need not
    // check it beforehand.
    EXPECT_EQ(ReadSettings("System:", settings), kMpBadStoreChoice);
    EXPECT_EQ(WriteSettings("System:", settings), kMpBadStoreChoice);
}

TEST(MpSettings, ARecordNeedsAKeyFolderAnAuthorityAndCertificates) {
    struct Case {
        const char* what;
        MpSettings settings;
        DWORD code;
    };
    // The strings stand for key folder, CA file, CA folder, revocation list, folder of lists,
    // folder of others' certificates and own certificate. The refused rows fill other fields
    // generously, to show that these do not make up for the one that is missing.
    const Case cases[] = {
        {"everything", {"k", "ca.pem", "", "", "", "", "own.pem"}, 0},
        {"only a CA folder and a folder of others", {"k", "", "cas", "", "", "others", ""}, 0},
        {"no key folder", {"", "ca.pem", "cas", "l.crl", "", "others", "own.pem"}, kMpNoKeyFolder},
        {"neither CA file nor folder", {"k", "", "", "l.crl", "x", "others", "own.pem"}, kMpNoCaCertificate},
        {"no certificates", {"k", "ca.pem", "", "", "", "", ""}, kMpNoCertificates},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidateSettings(c.settings), c.code) << c.what;
}

TEST(MpSettings, ReadsStringValuesThatFitAndLeavesTheOthers) {
    UserFolders folders;
    MpSettings settings;
    EXPECT_EQ(ReadSettings("USER:none", settings), kMpRegistryNotRead);

    Registry registry(Location::CurrentUser);
    const std::string key = MpKey("set");
    // Stores exactly the bytes given. The strings below therefore carry their zero inside an
    // explicit length: "keys" and its zero make 5.
    const auto put = [&](const char* name, DWORD type, const std::string& bytes) {
        ASSERT_EQ(registry.SetValue(key, name, type, bytes.data(), static_cast<DWORD>(bytes.size())), 0);
    };
    put("KeyDir", REG_SZ, std::string("keys\0", 5));
    put("CAFile", REG_EXPAND_SZ, std::string("%HOME%/ca.pem\0", 14));
    put("CADir", REG_BINARY, std::string("cas\0", 4));
    put("CertDir", REG_SZ, std::string(511, 'd') + '\0');
    put("CertFile", REG_SZ, std::string(512, 'f') + '\0');
    put("CRLFile", REG_SZ, "unterminated");
    // Set beforehand to tell two outcomes apart: a value of the wrong type or size empties its
    // field, while an unterminated one leaves the field as it was.
    settings.crlFile = "kept";
    // Unusable values are not errors in themselves. Key folder, CA file and certificate folder
    // were read, and that is enough for the record to pass.
    EXPECT_EQ(ReadSettings("user:set", settings), 0);
    EXPECT_EQ(settings.keyDir, "keys");
    EXPECT_EQ(settings.caFile, "%HOME%/ca.pem") << "read, not expanded";
    EXPECT_EQ(settings.caDir, "") << "another type";
    EXPECT_EQ(settings.certDir, std::string(511, 'd')) << "512 bytes with the zero fit";
    EXPECT_EQ(settings.certFile, "") << "513 do not";
    EXPECT_EQ(settings.crlFile, "kept") << "not terminated";
}

TEST(MpSettings, WritesTheSevenStringsInOrderAndChecksThem) {
    UserFolders folders;
    const MpSettings settings{"keys", "ca.pem", "cas", "", "crls", "", ""};
    // The code reports the check, not the writing. A caller that gets it must put the old values
    // back itself, for which CMpSettingsSnapshot serves.
    EXPECT_EQ(WriteSettings("USER:", settings), kMpNoCertificates) << "written, then checked";
    MpSettings read;
    // Reading fills the fields even when the record fails the check.
    EXPECT_EQ(ReadSettings("USER:", read), kMpNoCertificates);
    EXPECT_EQ(read.keyDir, "keys");
    EXPECT_EQ(read.crlDir, "crls");
    const std::string file =
        ReadAll(platform::crypto::SecurityFolder(Location::CurrentUser) + "registry.ini");
    std::vector<std::size_t> at;
    // Offsets in the file show the order. A missing name gives npos, the largest value, so an
    // empty string left out in the middle would break the sorting.
    for (const char* name : {"KeyDir=", "CertFile=", "CertDir=", "CAFile=", "CADir=", "CRLFile=", "CRLDir="})
        at.push_back(file.find(name));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.front() != std::string::npos) << file;
    // Type 1 is REG_SZ, and 6B 65 79 73 00 is "keys" with its zero.
    EXPECT_NE(file.find("KeyDir=hex(1):6B65797300"), std::string::npos) << file;
}

TEST(MpSettings, ASnapshotPutsTheKeyBackAsItWas) {
    UserFolders folders;
    Registry registry(Location::CurrentUser);
    const std::string key = MpKey("");
    // A type that WriteSettings does not use for its strings, so the snapshot has to bring back
    // type as well as data.
    ASSERT_EQ(registry.SetValue(key, "KeyDir", REG_EXPAND_SZ, "old\0", 4), 0);
    ASSERT_EQ(registry.SetValue(MpKey("other"), "KeyDir", REG_SZ, "theirs\0", 7), 0);
    CMpSettingsSnapshot snapshot;
    // Must come before the write, since the snapshot can restore just what it saw when taken.
    ASSERT_TRUE(snapshot.Take("USER:"));
    WriteSettings("USER:", {"new", "ca", "", "crl", "", "", "own"});
    snapshot.Restore();
    DWORD type = 0;
    char data[16] = {};
    DWORD size = sizeof data;
    ASSERT_EQ(registry.QueryValue(key, "KeyDir", &type, data, &size), 0);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_STREQ(data, "old");
    // The size goes in as room and comes back as length, so it is set again for the next query.
    size = sizeof data;
    // The write added this value, and the snapshot had none, so restoring has to delete it and not
    // merely write the old ones again.
    EXPECT_EQ(registry.QueryValue(key, "CAFile", &type, data, &size),
              static_cast<LONG>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(registry.KeyExists(MpKey("other"))) << "the key's sub-keys stay";

    // Here the snapshot is of an absent key, and restoring means removing what the write created.
    CMpSettingsSnapshot fresh;
    ASSERT_TRUE(fresh.Take("USER:new"));
    WriteSettings("USER:new", {"k", "ca", "", "", "", "", "own"});
    fresh.Restore();
    EXPECT_FALSE(registry.KeyExists(MpKey("new"))) << "a key that was not there goes";
}

}  // namespace
