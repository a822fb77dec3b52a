#include "QvUpdater/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "QvUpdater/UpdateFixtures.h"

using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::TempDir;
using testing_support::WriteAll;
using updater_test::MakeArchive;
using updater_test::Quote;
using updater_test::Sign;

namespace {

struct SPublisher {
    TempDir keys;
    TempDir other;
    bool ready = updater_test::MakeKeyPair(keys.folder()) && updater_test::MakeKeyPair(other.folder());
    std::string Key() const { return keys.folder() + "key.pem"; }
    std::string Public() const { return keys.folder() + "pub.pem"; }
};

}  // namespace

TEST(UpdateArchive, OnlyThePublishersArchiveOfTheAnnouncedVersionPasses) {
    SPublisher publisher;
    ASSERT_TRUE(publisher.ready);
    TempDir dir;
    const std::string archive = dir.file("tessamar.zip");
    ASSERT_TRUE(MakeArchive(archive, "0.1.0.1", {{"tessamar", "new program", 0755}}));
    ASSERT_TRUE(Sign(archive, publisher.Key()));
    std::string error;
    EXPECT_TRUE(QvUpdater::CheckUpdateArchive(archive, publisher.Public(), "0.1.0.1", "0.1.0.0", error))
        << error;
    EXPECT_TRUE(QvUpdater::CheckUpdateArchive(archive, publisher.Public(), "", "0.1.0.1", error)) << error;

    struct Case {
        const char* name;
        const char* expected;
        const char* installed;
    };
    // The site announcing another version, an archive older than what is installed (a replay), and an
    // installed version that could not be read, against which no replay is told.
    for (const Case& c : {Case{"announced", "0.1.0.2", "0.1.0.0"}, Case{"downgrade", "", "0.1.0.2"},
                          Case{"installed unknown", "", ""}, Case{"installed unreadable", "0.1.0.1", "junk"}})
        EXPECT_FALSE(
            QvUpdater::CheckUpdateArchive(archive, publisher.Public(), c.expected, c.installed, error))
            << c.name;

    // Another key, no signature, one byte changed.
    EXPECT_FALSE(
        QvUpdater::CheckUpdateArchive(archive, publisher.other.folder() + "pub.pem", "", "0.1.0.0", error));
    std::string bytes = ReadAll(archive);
    const std::string signature = ReadAll(archive + ".sig");
    std::filesystem::remove(archive + ".sig");
    EXPECT_FALSE(QvUpdater::CheckUpdateArchive(archive, publisher.Public(), "", "0.1.0.0", error));
    bytes[bytes.size() / 2] ^= 1;
    WriteAll(archive, bytes);
    WriteAll(archive + ".sig", signature);
    EXPECT_FALSE(QvUpdater::CheckUpdateArchive(archive, publisher.Public(), "", "0.1.0.0", error));
    EXPECT_EQ(error, "the signature does not match the archive");

    // An archive that names no version is refused even when signed.
    ASSERT_TRUE(MakeArchive(archive, "", {{"tessamar", "x", 0755}}));
    ASSERT_TRUE(Sign(archive, publisher.Key()));
    EXPECT_FALSE(QvUpdater::CheckUpdateArchive(archive, publisher.Public(), "", "0.1.0.0", error));
}

TEST(UpdateArchive, EntriesStayInsideTheFolderTheyAreUnpackedInto) {
    TempDir dir;
    const std::string archive = dir.file("slip.zip");
    ASSERT_TRUE(MakeArchive(archive, "0.1.0.1",
                            {{"../../evil.txt", "1"},
                             {"/abs/root.txt", "2"},
                             {"C:\\win\\drive.txt", "3"},
                             {"a/../../up.txt", "4"},
                             {"..\\..\\back.txt", "5"},
                             {"bin/tessamar", "6", 0755}}));
    // A real zip, as unzip sees it.
    const auto tested = Shell("unzip -t " + Quote(archive) + " 2>&1");
    EXPECT_NE(tested.output.find("No errors detected"), std::string::npos) << tested.output;

    const std::string inside = dir.folder() + "one/two/";
    std::string error;
    ASSERT_TRUE(QvUpdater::ExtractArchive(archive, inside, error)) << error;
    EXPECT_EQ(ReadAll(inside + "evil.txt"), "1");
    EXPECT_EQ(ReadAll(inside + "abs/root.txt"), "2");
    EXPECT_EQ(ReadAll(inside + "win/drive.txt"), "3");
    EXPECT_EQ(ReadAll(inside + "a/up.txt"), "4");
    EXPECT_EQ(ReadAll(inside + "back.txt"), "5");
    EXPECT_TRUE((std::filesystem::status(inside + "bin/tessamar").permissions() &
                 std::filesystem::perms::owner_exec) != std::filesystem::perms::none);
    // Nothing above the folder.
    for (const char* outside : {"one/evil.txt", "evil.txt", "up.txt", "one/up.txt", "back.txt"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(outside))) << outside;

    const std::pair<const char*, const char*> names[] = {{"../../x", "x"}, {"/etc/passwd", "etc/passwd"},
                                                         {"C:/x", "x"},    {"a/./b", "a/b"},
                                                         {"..", ""},       {"\\\\", ""}};
    for (const auto& [stored, safe] : names) EXPECT_EQ(QvUpdater::SafeEntryName(stored), safe) << stored;
}

TEST(UpdateArchive, LinksAndOversizedArchivesAreRefusedWhole) {
    TempDir dir;
    const std::string links = dir.file("links.zip");
    ASSERT_TRUE(MakeArchive(links, "0.1.0.1", {{"readme.txt", "r"}, {"tessamar", "/etc/passwd", 0120777}}));
    std::string version, error;
    std::vector<QvUpdater::SArchiveEntry> entries;
    EXPECT_FALSE(QvUpdater::ReadArchive(links, version, entries, error));
    EXPECT_FALSE(QvUpdater::ExtractArchive(links, dir.folder() + "out/", error));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.folder() + "out/tessamar"));

    const std::string big = dir.file("big.zip");
    ASSERT_TRUE(
        MakeArchive(big, "0.1.0.1", {{"a.bin", std::string(5000, 'a')}, {"b.bin", std::string(5000, 'b')}}));
    EXPECT_TRUE(QvUpdater::ReadArchive(big, version, entries, error, 10000)) << error;
    EXPECT_EQ(version, "0.1.0.1");
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_FALSE(QvUpdater::ReadArchive(big, version, entries, error, 9999));
    EXPECT_FALSE(QvUpdater::ExtractArchive(big, dir.folder() + "capped/", error, 9999));

    // A stored name longer than any path is read whole, not past its end.
    std::string deep;
    while (deep.size() < 6000) deep += "folder/";
    deep += "file.txt";
    const std::string longNames = dir.file("long.zip");
    ASSERT_TRUE(MakeArchive(longNames, "0.1.0.1", {{deep, "x"}}));
    ASSERT_TRUE(QvUpdater::ReadArchive(longNames, version, entries, error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, deep);
    EXPECT_FALSE(QvUpdater::ExtractArchive(longNames, dir.folder() + "long/", error));
    EXPECT_NE(error.find(deep), std::string::npos) << error.substr(0, 200);

    WriteAll(dir.file("not.zip"), "PK no zip");
    EXPECT_FALSE(QvUpdater::ReadArchive(dir.file("not.zip"), version, entries, error));
}
