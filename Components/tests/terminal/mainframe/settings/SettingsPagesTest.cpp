/*
 * Exercises the helpers behind the settings pages without opening a window: address items, number
 * fields, security key files and the list of sound events. The text helpers are fed tables of
 * inputs with the expected results. For the key files a fixture runs a Python script that writes a
 * file of a named kind into a temporary folder, and the readers are then run on it. The event test
 * works on a plain map.
 */
#include "terminal/mainframe/settings/SettingsPages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "terminal/foundation/FileHandle.h"

using namespace settings_pages;

TEST(SettingsPages, AnAddressItemReadsBackAsTheAddressListShowsIt) {
    const struct {
        const char* item;
        const char* address;
        int port;
        const char* description;
    } cases[] = {
        {"alpha:2900 (Main)", "alpha", 2900, "Main"},
        {"alpha:2900 (a)b)", "alpha", 2900, "a"},  // a ")" in the description cuts it
        {"10.0.0.1:abc (x)", "10.0.0.1", 0, "x"},  // a port typed as letters
        {"my host:2900 (x)", "my host", 0, "x"},   // a blank in the address leaves no port
        {"a:b:2900 (x)", "a", 0, "x"},             // an address with ":" is cut at it
        {"alpha:2900 )x(", "alpha", 2900, ""},     // ")" before "(": no description
    };
    for (const auto& c : cases) {
        const SHostAddress host = ParseHostItem(c.item);
        EXPECT_EQ(host.Addr, c.address) << c.item;
        EXPECT_EQ(host.Port, c.port) << c.item;
        EXPECT_EQ(host.Desc, c.description) << c.item;
    }
    EXPECT_EQ(FormatHostItem({"alpha", 2900, "Main"}), "alpha:2900 (Main)");
    EXPECT_TRUE(HostItemIs("10.0.0.1:2900 (main)", "10.0.0.1", "2900"));
    EXPECT_FALSE(HostItemIs("10.0.0.1:2900 (main)", "10.0.0.1", "2901"));
    EXPECT_FALSE(HostItemIs("10.0.0.10:2900 (main)", "10.0.0.1", "2900"));
    EXPECT_EQ(WithoutSpaces(" 29 00 "), "2900");
}

TEST(SettingsPages, ANumberIsTakenOnlyWhenItIsAllDigitsWithinItsRange) {
    const struct {
        const char* text;
        bool taken;
        int value;
    } cases[] = {{"1", true, 1},  {"99999", true, 99999}, {" 42 ", true, 42},       {"+7", true, 7},
                 {"0", false, 0}, {"100000", false, 0},   {"abc", false, 0},        {"12abc", false, 0},
                 {"", false, 0},  {"-5", false, 0},       {"99999999999", false, 0}};
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_EQ(ReadNumber(c.text, 1, 99999, value), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

class KeyFileTest : public testing::Test {
protected:
    // Creates a key file of the given kind and returns its path. The script is looked up under
    // TESSAMAR_SOURCE_DIR or, when that is not set, under the current folder.
    std::string Write(const std::string& kind) {
        const std::string path = m_folder.file(kind + ".key");
        const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
        const std::string script =
            std::string(root ? root : ".") + "/Components/tests/terminal/mainframe/settings/key_file.py";
        // Error output is merged in so that a failing script explains itself in the test's
        // message.
        const auto result =
            testing_support::Shell("python3 '" + script + "' '" + path + "' " + kind + " 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
        return path;
    }

    testing_support::TempDir m_folder;
};

TEST_F(KeyFileTest, GivesTheNamesOfAFileOfTheFormatAndRefusesEveryOther) {
    const struct {
        const char* kind;
        bool valid;
        const char* user;
        const char* server;
    } cases[] = {
        {"valid", true, "trader", "broker"},  {"version7", true, "trader", "broker"},
        {"emptynames", true, "", ""},         {"wrongtag", false, "kept", "kept"},
        {"zerocount", false, "kept", "kept"}, {"oversized", false, "kept", "kept"},
        {"truncated", false, "kept", "kept"},
    };
    for (const auto& c : cases) {
        // The preset shows whether the outputs were touched: a refused file must leave both names
        // as they were, while a valid file with empty names must overwrite them.
        std::string user = "kept";
        std::string server = "kept";
        EXPECT_EQ(ReadSecurityKeyFile(Write(c.kind), user, server), c.valid) << c.kind;
        EXPECT_EQ(user, c.user) << c.kind;
        EXPECT_EQ(server, c.server) << c.kind;
    }
    std::string user, server;
    EXPECT_FALSE(ReadSecurityKeyFile(m_folder.file("missing.key"), user, server));
}

TEST_F(KeyFileTest, ATagWithAVersionComparesFourLettersAndReportsTheDigit) {
    CFileHandle file;
    // The calls below read on from one another, and each Seek is relative to where the last read
    // ended, so their order matters.
    ASSERT_TRUE(file.Open(Write("version7").c_str(), GENERIC_READ, OPEN_EXISTING, FILE_SHARE_READ));
    EXPECT_TRUE(ReadKeyFileTag(file, "NNET0", nullptr));
    std::string text;
    EXPECT_TRUE(ReadKeyFileString(file, text));
    EXPECT_EQ(text, "net");
    file.Seek(4, FILE_CURRENT);
    EXPECT_FALSE(ReadKeyFileTag(file, "NNOD1", nullptr));  // without a version all five must match
    file.Seek(4 + 4 + 4, FILE_CURRENT);
    int version = 0;
    // Given a place for the version, the reader matches "NCHA" only and stores the fifth character
    // as a number, here 7 instead of the 1 asked for.
    EXPECT_TRUE(ReadKeyFileTag(file, "NCHA1", &version));
    EXPECT_EQ(version, 7);
}

TEST(SettingsPages, ResettingTheEventsPutsTheNineWithoutSoundFilesAndKeepsTheRest) {
    std::map<std::string, SAlarmSetting> events{{"other", {1, "x.wav"}}, {"new_message", {2, "m.wav"}}};
    ResetEvents(events);
    // The second call shows that a repeated reset adds no duplicates.
    ResetEvents(events);
    // Nine events plus "other"; "new_message" is one of the nine, so it keeps its value 2 and
    // loses only its sound file.
    EXPECT_EQ(events.size(), 10u);
    EXPECT_EQ(events["new_message"].Value, 2);
    // Indexing would insert a missing name, which is why the size is checked before this loop.
    for (const SSoundEvent& event : kSoundEvents) EXPECT_EQ(events[event.name].WavePath, "") << event.name;
    EXPECT_EQ(events["other"].WavePath, "x.wav");
    // Byte order: the upper-case keys come first.
    EXPECT_EQ(events.begin()->first, "MONEY_DEMAND");
}
