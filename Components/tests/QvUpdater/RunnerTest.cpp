/*
 * Runs the setup runner on throwaway program folders and judges it by what lies on disk afterwards
 * as much as by the outcome it reports. CProgramCopy builds the installed program and packs an
 * update for it, while CRunningTerminal plays the terminal that has to end before files may be
 * swapped. A test packs an archive, hands its path to Run in the command-line form that
 * ParseCommandLine reads, then checks file contents, leftovers and the restart. The restart
 * happens in another process, so it is seen only through a file which that process writes, and the
 * tests poll for it. The last test goes one step further out and lets the library write and start
 * the runner itself.
 */
#include "QvSetupRunner/Runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "QvUpdater/Install.h"
#include "QvUpdater/UpdateFixtures.h"
#include "platform/kernel/Mutex.h"
#include "platform/kernel/Sync.h"

using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;
using updater_test::MakeArchive;
using updater_test::Sign;
namespace fs = std::filesystem;

namespace {

// A copy of a program folder: the installed terminal (the restart probe, carrying the project's
// version record), a file of its own and the publisher's key; an update of it signed by that key.
class CProgramCopy {
public:
    CProgramCopy() {
        // A constructor cannot use the ASSERT macros, which return from the function they stand
        // in, so a failed key pair is kept in `ready` and each test asserts it first.
        ready = updater_test::MakeKeyPair(keys.folder());
        fs::create_directories(program.folder() + "lib");
        fs::copy_file(UPDATER_RESTART_PROBE, program.file("tessamar"));
        WriteAll(program.file("readme.txt"), "old readme");
        WriteAll(program.file("lib/data.txt"), "old data");
        fs::copy_file(keys.file("pub.pem"), program.file("QvUpdater.pub"));
    }
    // An update archive in the downloads, signed unless told otherwise.
    std::string Update(const std::string& version, std::vector<updater_test::SEntry> entries,
                       bool sign = true) {
        // The name matters: the runner takes the module kind from the archive's file name, and
        // tessamar.zip gives kind 4. With another name the archive would be of kind 0. An empty
        // result means that packing or signing failed, which callers assert against.
        const std::string archive = downloads.folder() + "tessamar.zip";
        if (!MakeArchive(archive, version, entries)) return {};
        if (sign && !Sign(archive, keys.file("key.pem"))) return {};
        return archive;
    }
    static std::vector<updater_test::SEntry> NewFiles() {
        // The leading "@" makes MakeArchive store the bytes of the file at that path instead of
        // the text. The new terminal is therefore the probe again and can report its own restart;
        // 0755 keeps it executable after unpacking.
        return {{"tessamar", std::string("@") + UPDATER_RESTART_PROBE, 0755},
                {"readme.txt", "new readme"},
                {"lib/data.txt", "new data"},
                {"lib/added.txt", "added"}};
    }
    bool Restarted() const {
        // The started terminal is a process of its own, so its file may appear late: 500 rounds of
        // 20 ms give it about ten seconds. The probe writes into its working directory, so the
        // file turns up here only if the runner started it in the program folder.
        for (int i = 0; i < 500 && !fs::exists(program.file("restarted.txt")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(program.file("restarted.txt"));
    }
    bool OldFilesStay() const {
        return ReadAll(program.file("readme.txt")) == "old readme" &&
               ReadAll(program.file("lib/data.txt")) == "old data" &&
               !fs::exists(program.file("lib/added.txt"));
    }
    // Nothing of the install is left in the program folder.
    bool Clean() const {
        // Looks at the top level only, for names that begin with ".update-"; rfind with position 0
        // can match nowhere but at the start.
        for (const auto& entry : fs::directory_iterator(program.path()))
            if (entry.path().filename().string().rfind(".update-", 0) == 0) return false;
        return true;
    }

    TempDir keys;
    TempDir program;
    TempDir downloads;
    bool ready = false;
};

// Holds the terminal's single-instance lock on a thread of its own, as a running terminal would.
class CRunningTerminal {
public:
    explicit CRunningTerminal(const std::string& programFile) {
        // Started in the body, not in the initializer list: m_held and m_end are declared after
        // m_thread and would not be initialised yet when the thread reads them. The constructor
        // returns only after m_held is set, so a runner created afterwards meets the lock.
        m_thread = std::thread([this, name = QvSetupRunner::InstanceLockName(programFile)] {
            // TRUE makes the calling thread the owner at once. A mutex belongs to a thread and not
            // to the process, which is why the same thread also releases it, and why the runner
            // can be kept waiting from within the same process.
            HANDLE mutex = ::CreateMutex(nullptr, TRUE, name.c_str());
            m_held = true;
            while (!m_end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::ReleaseMutex(mutex);
            ::CloseHandle(mutex);
        });
        while (!m_held) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~CRunningTerminal() { End(); }
    // May be called by a test and again by the destructor: after the first join the thread is no
    // longer joinable, so the second call does nothing more.
    void End() {
        m_end = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_held{false};
    std::atomic<bool> m_end{false};
};

}  // namespace

TEST(SetupRunner, TheCommandLineNamesTheRestartAndEachArchiveOnce) {
    // The first letter says whether to restart, Y or N, and the rest is a list of archives
    // separated by ";". A letter alone gives an empty list, and an empty line means no restart.
    const QvSetupRunner::SCommand none = QvSetupRunner::ParseCommandLine("N");
    EXPECT_FALSE(none.restart);
    EXPECT_TRUE(none.entries.empty());
    const QvSetupRunner::SCommand both = QvSetupRunner::ParseCommandLine(
        "Y/d/3/tavrimel.zip;/d/4/tessamar.zip;/d/3/tavrimel.zip;/d/1/Dalvyn.zip");
    EXPECT_TRUE(both.restart);
    // Four paths go in and three come out: the second /d/3/tavrimel.zip is dropped and the first
    // keeps its place. `kinds` runs parallel to `entries`, so it is 3, 4, 1 in the same order.
    EXPECT_EQ(both.entries,
              (std::vector<std::string>{"/d/3/tavrimel.zip", "/d/4/tessamar.zip", "/d/1/Dalvyn.zip"}));
    EXPECT_EQ(both.kinds, (std::vector<int>{3, 4, 1}));
    EXPECT_FALSE(QvSetupRunner::ParseCommandLine("").restart);
    // The archive's file name tells the kind, whatever the folders it lies in are called.
    const std::pair<const char*, int> kinds[] = {
        {"x/QVCLIENT.zip", 2},
        {"x/other.zip", 0},
        {"/home/dalvyn/updates/4/tessamar.zip", 4},
        {"/d/tessamar/3/tavrimel.zip", 3},
        {"/d/dalvyn.zip/tessamar-old.zip", 0},
        {"tessamar.zip", 4},
    };
    // The whole file name has to match. tessamar-old.zip gives 0, the value for no known module,
    // although it begins like kind 4 and lies in a folder called dalvyn.zip.
    for (const auto& [entry, kind] : kinds) EXPECT_EQ(QvSetupRunner::ClassifyModule(entry), kind) << entry;
}

TEST(SetupRunner, ReplacesTheFilesOnceTheTerminalHasEndedAndStartsItAgain) {
    CProgramCopy copy;
    ASSERT_TRUE(copy.ready);
    const std::string archive = copy.Update("0.1.0.1", CProgramCopy::NewFiles());
    ASSERT_FALSE(archive.empty());
    QvSetupRunner::SOutcome outcome;
    {
        CRunningTerminal terminal(copy.program.file("tessamar"));
        std::thread ending([&] {
            // Half a second lets Run reach its wait for the lock, so the check that follows looks
            // at the files while the runner is already at work.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            // Nothing is swapped while the terminal still runs.
            EXPECT_TRUE(copy.OldFilesStay());
            terminal.End();
        });
        QvSetupRunner::CSetupRunner runner(copy.program.folder());
        // Blocks this thread until the install is over, which is why the terminal has to be ended
        // from the other one.
        outcome = runner.Run(QvSetupRunner::ParseCommandLine("Y" + archive + ";"));
        // Joined before the block ends: destroying a thread that is still joinable terminates the
        // program, and the lambda refers to `terminal`, which goes away with the block.
        ending.join();
    }
    EXPECT_EQ(outcome.installed, 1) << testing::PrintToString(outcome.log);
    EXPECT_EQ(ReadAll(copy.program.file("readme.txt")), "new readme");
    EXPECT_EQ(ReadAll(copy.program.file("lib/data.txt")), "new data");
    EXPECT_EQ(ReadAll(copy.program.file("lib/added.txt")), "added");
    // The outcome holds what the runner believes; Restarted() then proves it by the file the new
    // process wrote.
    EXPECT_TRUE(outcome.restarted);
    EXPECT_TRUE(copy.Restarted());
    EXPECT_TRUE(copy.Clean());
    // The downloaded archive stays where it was.
    EXPECT_TRUE(fs::exists(archive));
}

TEST(SetupRunner, ARefusedArchiveLeavesTheInstalledFilesAndTheInstalledTerminalStarts) {
    struct Case {
        const char* name;
        const char* version;
        bool sign;
        bool recorded;  // the installed terminal carries its version record
    };
    // Each case spoils one condition and leaves the others in order, so a refusal can be traced to
    // it: no signature, a version below the installed one, or an installed terminal without a
    // version record.
    const Case cases[] = {
        {"unsigned", "0.1.0.1", false, true},
        {"older", "0.0.9.0", true, true},
        // Without the installed version nothing tells an older archive.
        {"installed version unknown", "0.1.0.1", true, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, or the restarted.txt of the case before would pass for a
        // restart.
        CProgramCopy copy;
        ASSERT_TRUE(copy.ready);
        if (!c.recorded) {
            fs::remove(copy.program.file("tessamar"));
            // The script carries no version record but still leaves restarted.txt like the probe,
            // so the restart can be checked in this case too.
            WriteAll(copy.program.file("tessamar"), "#!/bin/sh\necho \"$PWD\" > restarted.txt\n");
            fs::permissions(copy.program.file("tessamar"), fs::perms(0755));
        }
        const std::string archive = copy.Update(c.version, CProgramCopy::NewFiles(), c.sign);
        ASSERT_FALSE(archive.empty());
        QvSetupRunner::CSetupRunner runner(copy.program.folder());
        const QvSetupRunner::SOutcome outcome =
            runner.Run(QvSetupRunner::ParseCommandLine("Y" + archive + ";"));
        EXPECT_EQ(outcome.installed, 0) << c.name;
        EXPECT_TRUE(copy.OldFilesStay()) << c.name;
        EXPECT_TRUE(copy.Restarted()) << c.name;
        EXPECT_TRUE(copy.Clean()) << c.name;
    }
}

TEST(SetupRunner, AFailedSwapPutsEveryOldFileBack) {
    CProgramCopy copy;
    ASSERT_TRUE(copy.ready);
    // "zz" is a folder of the installed program; the update's file of that name cannot take its place,
    // after the files before it in order were swapped.
    fs::create_directories(copy.program.folder() + "zz/inner");
    auto files = CProgramCopy::NewFiles();
    // Comes last both in the list and by name, so the four other files are already in place when
    // this one fails and there is something to roll back.
    files.push_back({"zz", "a file now"});
    const std::string archive = copy.Update("0.1.0.1", files);
    ASSERT_FALSE(archive.empty());
    QvSetupRunner::CSetupRunner runner(copy.program.folder());
    const QvSetupRunner::SOutcome outcome = runner.Run(QvSetupRunner::ParseCommandLine("N" + archive));
    // rolledBack without mixed means that the undo was complete: no new file is left among the old
    // ones.
    EXPECT_TRUE(outcome.rolledBack);
    EXPECT_FALSE(outcome.mixed);
    EXPECT_EQ(outcome.installed, 0);
    EXPECT_TRUE(copy.OldFilesStay());
    EXPECT_TRUE(fs::is_directory(copy.program.folder() + "zz/inner"));
    EXPECT_EQ(fs::file_size(copy.program.file("tessamar")), fs::file_size(UPDATER_RESTART_PROBE));
    EXPECT_FALSE(fs::exists(copy.program.file("restarted.txt")));
    EXPECT_TRUE(copy.Clean());
}

TEST(SetupRunner, AFolderOfTheProgramThatIsALinkIsNotFollowed) {
    CProgramCopy copy;
    ASSERT_TRUE(copy.ready);
    // "lib" leads out of the program folder; the update writes below it.
    TempDir outside;
    WriteAll(outside.file("data.txt"), "outside data");
    // The real folder has to go first, because a link cannot be created under a name that is
    // taken.
    fs::remove_all(copy.program.folder() + "lib");
    fs::create_directory_symlink(outside.path(), copy.program.folder() + "lib");
    const std::string archive = copy.Update("0.1.0.1", CProgramCopy::NewFiles());
    ASSERT_FALSE(archive.empty());
    QvSetupRunner::CSetupRunner runner(copy.program.folder());
    const QvSetupRunner::SOutcome outcome = runner.Run(QvSetupRunner::ParseCommandLine("N" + archive));
    EXPECT_EQ(outcome.installed, 0);
    EXPECT_TRUE(outcome.rolledBack);
    EXPECT_FALSE(outcome.mixed);
    EXPECT_NE(testing::PrintToString(outcome.log).find("lib is a link"), std::string::npos)
        << testing::PrintToString(outcome.log);
    EXPECT_EQ(ReadAll(outside.file("data.txt")), "outside data");
    EXPECT_FALSE(fs::exists(outside.file("added.txt")));
    // OldFilesStay() does not fit here: lib/data.txt now leads through the link and reads "outside
    // data".
    EXPECT_EQ(ReadAll(copy.program.file("readme.txt")), "old readme");
    // is_symlink looks at the entry itself, so this fails if the runner had put a real folder in
    // place of the link.
    EXPECT_TRUE(fs::is_symlink(copy.program.folder() + "lib"));
    EXPECT_TRUE(copy.Clean());
}

TEST(SetupRunner, ATerminalThatDoesNotEndKeepsItsFilesAndIsNotStartedTwice) {
    CProgramCopy copy;
    ASSERT_TRUE(copy.ready);
    const std::string archive = copy.Update("0.1.0.1", CProgramCopy::NewFiles());
    CRunningTerminal terminal(copy.program.file("tessamar"));
    QvSetupRunner::CSetupRunner runner(copy.program.folder());
    // The lock is held until the destructor of `terminal`, after the last check, so this wait is
    // certain to run out. Keeping it short keeps the test short.
    runner.SetLockWait(300);
    const QvSetupRunner::SOutcome outcome = runner.Run(QvSetupRunner::ParseCommandLine("Y" + archive + ";"));
    EXPECT_EQ(outcome.installed, 0);
    // The command asked for a restart with "Y", but a terminal that never ended is still there, so
    // none is started.
    EXPECT_FALSE(outcome.restarted);
    EXPECT_TRUE(copy.OldFilesStay());
    EXPECT_TRUE(copy.Clean());
}

// The install step of the library: the runner written out of its image into a private folder,
// started there, installing into the program folder and removing itself.
TEST(SetupRunner, TheInstallStepStartsThePrivateRunnerWhichRemovesItself) {
    CProgramCopy copy;
    ASSERT_TRUE(copy.ready);
    TempDir user;
    QvUpdater::CUpdater updater({copy.program.folder(), user.folder() + "config/", user.folder() + "log/",
                                 user.folder() + "downloads/"});
    const int kinds[] = {4};
    const char* versions[] = {"0.1.0.0"};
    const char* urls[] = {"http://127.0.0.1:1/"};
    updater.SetModules(nullptr, 1, kinds, versions, urls);
    fs::create_directories(user.folder() + "downloads/4");
    const std::string archive = copy.Update("0.1.0.1", CProgramCopy::NewFiles());
    // Archive and signature move together into the download folder of kind 4, where the updater
    // looks for them; the module's address only fills the list, as nothing is downloaded here.
    fs::rename(archive, user.folder() + "downloads/4/tessamar.zip");
    fs::rename(archive + ".sig", user.folder() + "downloads/4/tessamar.zip.sig");

    std::string error;
    EXPECT_TRUE(QvUpdater::Install(updater, nullptr, 0, error));  // nothing pending: nothing to do
    updater.SetInstallPending(true);
    // The form that ParseCommandLine reads: the restart letter, then each archive closed by ";".
    EXPECT_EQ(QvUpdater::BuildRunnerCommand(updater), "Y" + user.folder() + "downloads/4/tessamar.zip;");
    const std::string image = ReadAll(QV_SETUP_RUNNER);
    ASSERT_FALSE(image.empty());
    // Taken before the start, so that qvsetup- folders of other runs are not mistaken for the one
    // this runner makes.
    const auto before = std::vector<fs::path>(fs::directory_iterator(fs::temp_directory_path()), {});
    ASSERT_TRUE(QvUpdater::Install(updater, reinterpret_cast<const unsigned char*>(image.data()),
                                   image.size(), error))
        << error;
    EXPECT_FALSE(updater.IsInstallPending());
    // Install only starts the runner and does not wait for it. The restart comes after the swap,
    // so once it is seen the new files can be read.
    EXPECT_TRUE(copy.Restarted());
    EXPECT_EQ(ReadAll(copy.program.file("readme.txt")), "new readme");
    // The runner's private folder goes with it.
    bool gone = false;
    // Each round assumes the folder is gone until it finds a new entry beginning with "qvsetup-",
    // for about ten seconds at most.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = true;
        for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
            if (entry.path().filename().string().rfind("qvsetup-", 0) == 0 &&
                std::find(before.begin(), before.end(), entry.path()) == before.end())
                gone = false;
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(gone);
}
