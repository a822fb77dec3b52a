/*
 * Runs copies of a probe program as child processes and checks which of them may run side by side
 * from one installation. A test installs the probe in a folder of its own, starts copies and reads
 * the first line each prints: "running", a refusal box or a crash report. A running copy ends when
 * its release file appears, so Release has to come before the wait for its exit code. Refused and
 * crashed copies end by themselves. The lock they compete for is a file, which lets the flock tool
 * take part as well.
 */
#include "terminal/app/SingleInstanceGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UserHomes.h"
#include "common/ChildProcess.h"
#include "common/Shell.h"
#include "platform/kernel/Mutex.h"
#include "platform/text/Text.h"
#include "terminal/app/Strings.h"

using testing_support::CChildProcess;
using testing_support::Shell;

namespace {

namespace fs = std::filesystem;

// Copies of the probe program in folders of their own, started and released by the test.
class SingleInstance : public testing::Test {
protected:
    // A copy of the probe at `relative` (below the test's folder).
    std::string Install(const std::string& relative) {
        const fs::path path = m_homes.Dir().path() / relative;
        fs::create_directories(path.parent_path());
        // Throws when the target already exists, so one test can install a given relative path
        // only once.
        fs::copy_file(TESSAMAR_INSTANCE_PROBE, path);
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }

    // A copy of the program, running until Release(its process) or the end of the test.
    std::unique_ptr<CChildProcess> Start(const std::string& program, std::vector<std::string> arguments = {},
                                         int restartWait = 10000, const char* mode = "run") {
        const std::string release = m_homes.Dir().file("release" + std::to_string(m_releases.size()));
        // The probe takes its mode, release file and restart wait in milliseconds by position; the
        // arguments under test, such as "-restart", follow them.
        std::vector<std::string> args = {program, mode, release, std::to_string(restartWait)};
        args.insert(args.end(), arguments.begin(), arguments.end());
        auto child = std::make_unique<CChildProcess>(args);
        m_releases[child.get()] = release;
        return child;
    }
    // Creating the file is the signal, and the temporary stream is closed by the end of the
    // statement. A process that did not come from Start makes at() throw.
    void Release(CChildProcess& child) { std::ofstream(m_releases.at(&child)).put('\n'); }

    // Starts a copy that must run, and ends it.
    void ExpectRuns(const std::string& program, std::vector<std::string> arguments = {},
                    int milliseconds = testing_support::CChildProcess::kPatientMilliseconds) {
        auto copy = Start(program, std::move(arguments));
        // A wrong line does not end the function here, so the copy is still released and waited
        // for.
        EXPECT_EQ(copy->ReadLine(milliseconds), "running") << program;
        Release(*copy);
        EXPECT_EQ(copy->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    }

    // The lock file of the installation whose program lies at `program`.
    static std::string LockFile(const std::string& program) {
        // canonical() follows links and needs an existing file, so the program must be installed
        // before its lock file can be named.
        return platform::NamedObjectPath(
            CSingleInstanceGuard::BuildMutexName(fs::canonical(program).string()).c_str());
    }

    // The line a refused copy prints: the word "box" and two program strings. They are converted
    // from CP1251 because the child's output is compared as UTF-8.
    static std::string Refusal() {
        return platform::text::Cp1251ToUtf8("box|" + app::LoadProgramString(app::IDS_CANNOT_START) + "|" +
                                            app::LoadProgramString(app::IDS_ALREADY_RUNNING));
    }

    app_testing::CUserHomes m_homes;
    std::map<const CChildProcess*, std::string> m_releases;
};

}  // namespace

TEST_F(SingleInstance, SecondCopyOfAnInstallationIsRefusedWhateverPathLeadsToIt) {
    const std::string program = Install("a_b/probe");
    // The link resolves to the installed file, so a start through it must meet the same lock as a
    // start by the real path.
    fs::create_symlink(program, m_homes.Dir().path() / "link");
    auto first = Start(program);
    ASSERT_EQ(first->ReadLine(), "running") << first->Error();

    for (const std::string& again : {program, m_homes.Dir().file("link")}) {
        auto second = Start(again);
        EXPECT_EQ(second->ReadLine(), Refusal()) << again;
        // A refused copy exits with 0, the same code as a released one, so only the printed line
        // tells them apart.
        EXPECT_EQ(second->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    }
    // Installations whose paths would have looked alike once case and separators are folded.
    for (const std::string& other : {Install("a/b/probe"), Install("A_B/probe")}) ExpectRuns(other);
    Release(*first);
    EXPECT_EQ(first->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    ExpectRuns(program);
}

TEST_F(SingleInstance, Flock1IsAThirdContenderForTheSameLock) {
    const std::string program = Install("terminal/probe");
    const std::string lock = LockFile(program);
    auto running = Start(program);
    ASSERT_EQ(running->ReadLine(), "running");
    // With -n flock does not wait: it exits with 1 while another process holds the lock, and with
    // the status of `true`, 0, once the lock is free.
    EXPECT_EQ(Shell("flock -n '" + lock + "' true").status, 1);
    Release(*running);
    EXPECT_EQ(running->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    EXPECT_EQ(Shell("flock -n '" + lock + "' true").status, 0);

    const std::string toolRelease = m_homes.Dir().file("tool-release");
    // With -o flock closes the lock's descriptor before running the command, so the shell and its
    // sleeps do not inherit the lock and it goes when flock itself ends.
    CChildProcess tool({"flock", "-o", lock, "sh", "-c",
                        "echo locked; while [ ! -e '" + toolRelease + "' ]; do sleep 0.05; done"});
    // The line proves that the lock is held; a copy started earlier could win it.
    ASSERT_EQ(tool.ReadLine(), "locked") << tool.Error();
    auto refused = Start(program);
    EXPECT_EQ(refused->ReadLine(), Refusal());
    std::ofstream(toolRelease).put('\n');
    EXPECT_EQ(tool.Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    ExpectRuns(program);
}

TEST_F(SingleInstance, RestartWaitsForThePreviousCopyAndGivesUpAfterTheBound) {
    const std::string program = Install("terminal/probe");
    auto previous = Start(program);
    ASSERT_EQ(previous->ReadLine(), "running");
    auto restarted = Start(program, {"-restart"});
    // An empty string means that no line came within the 300 ms.
    EXPECT_EQ(restarted->ReadLine(300), "") << "waits while the previous copy runs";
    Release(*previous);
    EXPECT_EQ(restarted->ReadLine(), "running");
    EXPECT_EQ(previous->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);

    const auto start = std::chrono::steady_clock::now();
    // `restarted` now holds the installation and is not released, so this copy uses up its 400 ms.
    // The measured time also includes starting the process, so only a lower bound can be checked.
    auto impatient = Start(program, {"-restart"}, 400);
    EXPECT_EQ(impatient->ReadLine(), Refusal());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    // Only the whole argument asks for the wait.
    for (const char* argument : {"--restart", "x-restart", "/opt/-restart/file"}) {
        auto other = Start(program, {argument});
        EXPECT_EQ(other->ReadLine(), Refusal()) << argument;
    }
    Release(*restarted);
    EXPECT_EQ(restarted->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    // No previous copy: no wait. The wait asked for is ten times what the line is waited for, so a
    // copy that waited would be caught without bounding how fast a loaded machine starts one.
    constexpr int patient = testing_support::CChildProcess::kPatientMilliseconds;
    auto alone = Start(program, {"-restart"}, 10 * patient);
    EXPECT_EQ(alone->ReadLine(patient), "running");
    Release(*alone);
    EXPECT_EQ(alone->Wait(patient), 0);
}

TEST_F(SingleInstance, ExceptionFromTheControllerIsReportedAndFreesTheInstallation) {
    const std::string program = Install("terminal/probe");
    // In this mode the copy ends without a release file. Its exit code is 0 in spite of the
    // exception, and the run that follows shows that the lock did not stay behind.
    auto crashing = Start(program, {}, 10000, "throw");
    EXPECT_EQ(crashing->ReadLine(), "crash|CProbeController::Init|broken");
    EXPECT_EQ(crashing->Wait(testing_support::CChildProcess::kPatientMilliseconds), 0);
    ExpectRuns(program);
}
