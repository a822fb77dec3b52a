/*
 * Checks CreateProcess and the calls around it by starting real programs and looking at their exit
 * codes or at the files they write. RunToEnd serves the simple cases: it starts a command line,
 * waits for the end, fetches the exit code and closes both handles. Command lines are split by the
 * Windows quoting rules before sh reads its script, so the literals are escaped for C++, for the
 * splitting and for the shell. Text is given in CP1251 and reaches the child in UTF-8.
 */
#include "platform/kernel/Process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/Error.h"
#include "platform/text/Text.h"

using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Runs the command line to its end; its exit code, or -1 when it could not start.
long RunToEnd(std::string commandLine, const char* directory = nullptr, BOOL inherit = FALSE,
              const char* environment = nullptr) {
    STARTUPINFO startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcess takes a writable command line, which is why the string is a parameter by value
    // and passed through data().
    if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, inherit, 0,
                       const_cast<char*>(environment), directory, &startup, &info))
        return -1;
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    return static_cast<long>(code);
}

}  // namespace

TEST(KernelProcesses, CommandLineArrivesAsTheArgumentsItWasQuotedFrom) {
    TempDir dir;
    const std::string out = dir.file("args");
    const std::vector<std::vector<std::string>> cases = {
        {"plain", "two words", ""},
        {"say \"hi\"", "trailing\\", "back\\slash", "\\\"", "tab\there"},
        {"Заявка №1", "-restart"},
    };
    for (const auto& arguments : cases) {
        // After "sh -c script" the next argument becomes $0, here the output file, and the rest
        // become "$@". printf repeats its format for each one, so "plain", "two words" and ""
        // leave "plain|two words||" in the file.
        std::string line = "sh -c " + platform::QuoteCommandLineArgument("printf '%s|' \"$@\" > \"$0\"") +
                           " " + platform::QuoteCommandLineArgument(out);
        std::string expected;
        for (const std::string& a : arguments) {
            line += " " + platform::QuoteCommandLineArgument(a);
            expected += a + "|";
        }
        ASSERT_EQ(RunToEnd(line), 0) << line;
        // The child sees the arguments in UTF-8, as every program here expects them.
        std::string utf8;
        for (const std::string& a : arguments) utf8 += platform::text::Cp1251ToUtf8(a) + "|";
        EXPECT_EQ(ReadAll(out), utf8) << line;
    }
    // The run-time library's own forms: a doubled quote inside quotes, escaped quotes, bare backslashes.
    std::string line =
        "sh -c \"printf '%s|' \\\"$@\\\" > \\\"$0\\\"\" " + out + " \"a\"\"b\" c\\\\d \\\\\\\"e";
    ASSERT_EQ(RunToEnd(line), 0);
    // "a""b" gives a"b; c\\d keeps both backslashes because no quote follows them; \\\"e gives one
    // backslash and one quote before the e.
    EXPECT_EQ(ReadAll(out), "a\"b|c\\\\d|\\\"e|");
}

TEST(KernelProcesses, ExitCodeFolderEnvironmentAndHandles) {
    TempDir dir;
    EXPECT_EQ(RunToEnd("sh -c \"exit 7\""), 7);
    EXPECT_EQ(
        RunToEnd("sh -c \"test \\\"$(pwd)\\\" = \\\"" + dir.path().string() + "\\\"\"", dir.folder().c_str()),
        0);
    // The block is a row of NAME=value strings, each ended by a zero, with one more zero after the
    // last. It replaces the parent's environment, which the test for an empty HOME confirms.
    const char environment[] = "ONLY=этот\0\0";
    // The arguments are converted as the environment is, so the value to compare comes as one.
    EXPECT_EQ(RunToEnd("sh -c \"test \\\"$ONLY\\\" = \\\"$1\\\" && test -z \\\"$HOME\\\"\" sh этот", nullptr,
                       FALSE, environment),
              0);

    const int fd = ::open(dir.file("open").c_str(), O_CREAT | O_WRONLY, 0644);  // inheritable
    // Numbers 0 to 2 are the standard handles, which the child gets in either case, so only a
    // number from 3 up can show the effect of the inherit flag.
    ASSERT_GE(fd, 3);
    const std::string probe = "sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + "\"";
    EXPECT_EQ(RunToEnd(probe, nullptr, TRUE), 0);
    EXPECT_EQ(RunToEnd(probe, nullptr, FALSE), 1) << "without inheritance only the standard handles go along";
    ::close(fd);
}

TEST(KernelProcesses, MissingProgramFailsWithTheFileError) {
    char line[] = "tessamar-no-such-program -x";
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // With a program path given, that path decides what is started and the command line does not;
    // a missing file gives the same error either way.
    EXPECT_FALSE(CreateProcess("/nonexistent/program", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               nullptr, &info));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(KernelProcesses, RunningProcessIsStillActiveUntilItEnds) {
    char line[] = "sleep 0.3";
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info));
    DWORD code = 0;
    // While the process runs the call succeeds and gives STILL_ACTIVE, so success alone does not
    // mean that the process has ended.
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    // The thread handle is signalled when the process ends, so waiting on it is enough before the
    // final exit code is read.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}
