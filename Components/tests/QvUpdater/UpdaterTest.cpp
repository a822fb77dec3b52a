/*
 * Checks the updater's state without a server or a window: the two stored settings, the comparison
 * of versions, and what it derives from its module list. Each test gives a CUpdater folders below
 * a temporary directory, puts the files it should find there and compares the getters, the return
 * values and the files written. Settings are read from update.dat when the updater is made and
 * looked up on disk again after it is destroyed, so those updaters live in blocks of their own.
 */
#include "QvUpdater/Updater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TempDir.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// Gives the folders in the order program, config, log, downloads, each with its trailing slash.
// None is created here; a test creates those it needs, and one relies on config being absent.
QvUpdater::SUpdaterFolders FoldersIn(const TempDir& dir) {
    return {dir.folder() + "program/", dir.folder() + "config/", dir.folder() + "log/",
            dir.folder() + "downloads/"};
}

}  // namespace

TEST(UpdaterState, UpdateDatHoldsTheTwoSettingsAndTheModesFollowThem) {
    struct Case {
        std::string bytes;
        bool check, install;
        QvUpdater::UpdateMode manual, automatic;
        std::string written;
    };
    // The first byte is the automatic check, the second the automatic install. A mode that
    // downloads is granted only with the second one set: under "10" a request for ManualDownload
    // yields ManualNotify, under "11" it stands. A file shorter than two bytes counts as both off,
    // so "1" is written back as "00", while bytes after the second are kept.
    const Case cases[] = {
        {"10", true, false, QvUpdater::ManualNotify, QvUpdater::AutoNotify, "10"},
        {"11", true, true, QvUpdater::ManualDownload, QvUpdater::AutoDownload, "11"},
        {"", false, false, QvUpdater::ManualNotify, QvUpdater::AutoNotify, "00"},
        {"1", false, false, QvUpdater::ManualNotify, QvUpdater::AutoNotify, "00"},
        // Only the first two bytes are the updater's.
        {"01xyz", false, true, QvUpdater::ManualDownload, QvUpdater::AutoDownload, "01xyz"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::filesystem::create_directories(dir.folder() + "config");
        WriteAll(dir.folder() + "config/update.dat", c.bytes);
        {
            QvUpdater::CUpdater updater(FoldersIn(dir));
            EXPECT_EQ(updater.GetCheckAutomatically(), c.check) << c.bytes;
            EXPECT_EQ(updater.GetInstallAutomatically(), c.install) << c.bytes;
            updater.SetMode(QvUpdater::ManualDownload);
            EXPECT_EQ(updater.GetMode(), c.manual) << c.bytes;
            updater.SetMode(QvUpdater::AutoDownload);
            EXPECT_EQ(updater.GetMode(), c.automatic) << c.bytes;
            // Critical does not depend on the settings and stands in every case.
            updater.SetMode(QvUpdater::Critical);
            EXPECT_EQ(updater.GetMode(), QvUpdater::Critical);
        }
        EXPECT_EQ(ReadAll(dir.folder() + "config/update.dat"), c.written) << c.bytes;
    }
    // Without a configuration folder yet: made at the end.
    TempDir dir;
    {
        QvUpdater::CUpdater updater(FoldersIn(dir));
        EXPECT_FALSE(updater.GetCheckAutomatically());
        updater.SetCheckAutomatically(true);
    }
    EXPECT_EQ(ReadAll(dir.folder() + "config/update.dat"), "10");
}

TEST(UpdaterState, VersionsCompareAsNumbersAndUnreadableOnesAsZero) {
    struct Case {
        const char* installed;
        const char* other;
        int order;
    };
    const Case cases[] = {
        {"2.0.1.5", "2.0.10.0", -1}, {"3.0.0.0", "2.9.9.9", 1},   {"1.2.3.4", "1.2.3.4", 0},
        {"1.2.3.4", "1.2.3.4\n", 0}, {"", "0.0.0.1", -1},         {"junk", "0.0.0.0", 0},
        {"1.2.3", "0.0.0.0", 0},     {"1.2.3.4.5", "0.0.0.0", 0}, {"-1.2.3.4", "0.0.0.0", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QvUpdater::SVersion::Parse(c.installed).Compare(QvUpdater::SVersion::Parse(c.other)),
                  c.order)
            << c.installed << " against " << c.other;
}

TEST(UpdaterState, ModulesNameTheirFilesFoldersAndAddressesAndTheLogTellsTheChecks) {
    TempDir dir;
    std::filesystem::create_directories(dir.folder() + "program");
    // The installed terminal: this test program, which carries the project's version record.
    std::filesystem::copy_file("/proc/self/exe", dir.folder() + "program/tessamar");
    QvUpdater::CUpdater updater(FoldersIn(dir));
    updater.OpenLog();
    const int kinds[] = {4, 3, 7};
    const char* versions[] = {"99.0.0.0", "1.0.0.0", "1.0.0.0"};
    const char* urls[] = {"http://u/t", "http://u/l/", ""};
    updater.SetModules(nullptr, 3, kinds, versions, urls);
    // A slash is added where one is missing; an empty address stays empty, and so does the archive
    // address made from it.
    EXPECT_EQ(updater.GetBaseUrls(), (std::vector<std::string>{"http://u/t/", "http://u/l/", ""}));
    const std::string installed = QvUpdater::GetFileVersionField(dir.folder() + "program/tessamar");
    EXPECT_EQ(installed.rfind("0.1.", 0), 0u) << installed;
    EXPECT_EQ(updater.GetInstalledVersions(), (std::vector<std::string>{installed, "", ""}));
    EXPECT_EQ(updater.GetArchiveUrls(),
              (std::vector<std::string>{"http://u/t/tessamar.zip", "http://u/l/tavrimel.zip", ""}));
    EXPECT_EQ(updater.GetDownloadFolders()[0], dir.folder() + "downloads/4/");
    EXPECT_EQ(updater.CompareVersionsWithNeed(), 4);

    std::filesystem::create_directories(dir.folder() + "downloads/4");
    WriteAll(dir.folder() + "downloads/4/version.txt", installed + "\r\nmore");
    updater.ReadSiteVersions();
    // Only the first line is taken, cut at "\n", so the "\r" stays in the string. The comparison
    // below still finds it equal to the installed version.
    EXPECT_EQ(updater.GetSiteVersions()[0], installed + "\r");
    EXPECT_EQ(updater.GetSiteVersions()[1], "");
    // Installed equal to the site: not outdated; the second module's unreadable versions are equal.
    EXPECT_EQ(updater.CompareVersionsWithSite(), 0);
    // Read while the updater is still alive, so its entries have to reach the disk as they are
    // made.
    const std::string log = ReadAll(dir.folder() + "log/QvUpdater.log");
    EXPECT_NE(log.find("\r\nVersion - "), std::string::npos);
    EXPECT_NE(
        log.find("CompareVersionsWithNeed\n\tmodule[0]:\t\tcurrent: " + installed + ",\t\t needs: 99.0.0.0"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("CompareVersionsWithSite\n\tmodule[0]:"), std::string::npos);

    // A module of another kind stops the reading of installed versions there.
    const int odd[] = {7, 4};
    updater.SetModules(nullptr, 2, odd, versions, urls);
    // The file of kind 4 is still in the program folder, yet its version stays empty because the
    // unknown kind 7 stands before it. With 4 in front, as above, it was read.
    EXPECT_EQ(updater.GetInstalledVersions(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(QvUpdater::GetModuleFileNameByKind(4), "tessamar");
    EXPECT_EQ(QvUpdater::GetModuleFileNameByKind(5), "");
}
