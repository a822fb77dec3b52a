/*
 * Sends crash reports through a local SMTP server and checks both what arrives and which capture
 * files remain on disk. A test points the mail settings at the server, writes log and dump files
 * as a crash would leave them, and lets a reporter compose and send. The server then splits the
 * received message into numbered parts, with the body as part 0 and the attachments after it,
 * which are compared with the files. Throughout, a file may be deleted only after it has gone out,
 * so failed sends and reports without attachments must leave the captures in place.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "common/CrashFiles.h"
#include "common/SmtpServer.h"
#include "common/Shell.h"
#include "platform/kernel/Module.h"
#include "platform/kernel/Time.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/foundation/CrashReporter.h"
#include "terminal/foundation/EmailSender.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"

namespace fs = std::filesystem;
using testing_support::ReadAll;
using testing_support::Shell;
using testing_support::SmtpServer;
using testing_support::TempDir;
using testing_support::WriteAll;

namespace {

// The report the dialog composes: its own application and connection sections.
class DialogReporter : public CCrashReporter {
public:
    std::string GetApplicationInfo() override { return DescribeApplication(); }
    std::string GetConnectionInfo() override { return DescribeConnection(); }
};

class CrashReportMail : public testing_support::CrashFilesTest {
protected:
    // Holds what the server leaves for the tests, such as subject.txt and raw-subject.txt. As a
    // member of the fixture it outlives the server, which is local to each test body.
    TempDir m_dir;
};

// Gives the message of a failed Send, or an empty string when it succeeded. Any exception of
// another type passes through and fails the test.
std::string ErrorOf(CCrashReporter& reporter) {
    try {
        reporter.Send();
    } catch (const CEmailSenderException& e) {
        return e.GetMessage();
    }
    return {};
}

}  // namespace

TEST_F(CrashReportMail, ReportOfTheNewestCaptureArrivesWithSectionsAndBothFiles) {
    SmtpServer server(m_dir);
    // The settings are static: they are given to the class, not to one reporter, so they must be
    // in place before a report is sent.
    CCrashReporter::SetMailSettings(server.Settings());
    testing_support::CrashInfoProvider provider;
    SetCrashInfoProvider(&provider);
    std::string dump;
    // The dump holds every byte value once, including zero, CR and LF, so an attachment that was
    // cut at a zero or had its line ends converted would not compare equal.
    for (int b = 0; b < 256; ++b) dump += static_cast<char>(b);
    WriteAll(Beside("seh.20240101.101010.001.log"), "older log");
    WriteAll(Beside("seh.20240101.101010.001.mdmp"), "older dump");
    WriteAll(Beside("seh.20250202.090909.999.log"), "SEH c0000005 at ...\n");
    WriteAll(Beside("seh.20250202.090909.999.mdmp"), dump);

    DialogReporter reporter;
    // The last argument asks for the capture files to be attached; with false, as in a later test,
    // none are attached or deleted.
    EXPECT_TRUE(reporter.ComposeReport("Win32::CException SEH Exception", "Нажал «Купить»", true));

    ASSERT_EQ(server.Received(), 1);
    // The three parts are the body, the log and the dump. The message is split before any part or
    // the subject is read.
    ASSERT_EQ(server.Split(1), 3);
    EXPECT_EQ(ReadAll(m_dir.file("subject.txt")), "Crash Report");
    // A part is described as type, file name and description with bars between them; the body has
    // neither of the last two.
    EXPECT_EQ(server.Part(0, ".txt"), "text/plain||");
    // Mail carries text lines with whatever line ends the receiver uses: compare without CR.
    auto lines = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    const std::string body = lines(server.Part(0, ".bin"));
    const char* sections[] = {
        "\r\nApplication info:\r\nCurrent system time: ",
        "\r\nApplication start time: ",
        "\r\nWindows info:\r\n",
        "\r\nMemory and disk usage:\r\npercent of memory in use ",
        "\r\nFiles in attachment:\r\nSystem Exception Handler(SEH) file seh.20250202.090909.999.log\r\n"
        "Memory dump file(minidump) seh.20250202.090909.999.mdmp\r\n",
        "\r\nException info:\r\nWin32::CException SEH Exception",
        "\r\nComponents versions:\r\nterminal_crash_tests " TESSAMAR_VERSION_TEXT "\r\n",
        "\r\nConnection info:\r\nHost: trade.example\r\nUser: Иванов\r\n",
        "\r\nUser comment:\r\nНажал «Купить»"};
    size_t at = 0;
    for (const char* section : sections) {
        // Each search starts where the previous section was found, so the sections must come in
        // this order. A missing one leaves the position alone, and the rest are still checked.
        const size_t found = body.find(lines(section), at);
        EXPECT_NE(found, std::string::npos) << section << "\n" << body;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(server.Part(1, ".txt"), "text/plain|seh.20250202.090909.999.log|SEH");
    EXPECT_EQ(server.Part(1, ".bin"), "SEH c0000005 at ...\n");
    EXPECT_EQ(server.Part(2, ".txt"), "application/octet-stream|seh.20250202.090909.999.mdmp|MiniDump");
    EXPECT_EQ(server.Part(2, ".bin"), dump);

    // Only the files that went out are deleted.
    EXPECT_FALSE(fs::exists(Beside("seh.20250202.090909.999.log")));
    EXPECT_FALSE(fs::exists(Beside("seh.20250202.090909.999.mdmp")));
    EXPECT_TRUE(fs::exists(Beside("seh.20240101.101010.001.log")));
    EXPECT_TRUE(fs::exists(Beside("seh.20240101.101010.001.mdmp")));
}

TEST_F(CrashReportMail, RussianSubjectArrivesWholeAndAPlainMessageHasOnePart) {
    SmtpServer server(m_dir);
    const auto s = server.Settings();
    CEmailSender::Configure(s.host, s.port, s.mailbox, s.mailbox, s.password, true, s.trustedCertificates);
    SEmailMessage message;
    // Long enough to need several encoded words, since the mail standard limits one to 75
    // characters. The text is in Windows-1251 and is expected to arrive as UTF-8.
    message.subject = "Отчёт о сбое терминала: ёлки-палки, длинная тема письма, чтобы слов было несколько";
    message.recipients = {s.mailbox};
    message.body = "Текст";
    message.contentType = "text/plain; charset=windows-1251";
    try {
        CEmailSender::Send(message);
    } catch (const CEmailSenderException& e) {
        FAIL() << e.GetMessage();
    }
    ASSERT_EQ(server.Split(1), 1);
    EXPECT_EQ(ReadAll(m_dir.file("subject.txt")), platform::text::Cp1251ToUtf8(message.subject));
    // Every encoded word decodes on its own: no character is split between two words.
    const std::string raw = ReadAll(m_dir.file("raw-subject.txt"));
    size_t words = 0;
    // The opening mark is 10 characters long, so the Base64 text starts at pos + 10. Base64 has no
    // question mark, so the next "?=" is the end of the word: with pos 0 and end 50 it is 40
    // characters long.
    for (size_t pos = raw.find("=?UTF-8?B?"); pos != std::string::npos;
         pos = raw.find("=?UTF-8?B?", pos + 1)) {
        const size_t end = raw.find("?=", pos + 10);
        // The status is that of iconv, the last command in the pipe, which fails when the decoded
        // bytes stop in the middle of a character.
        const auto check = Shell("printf %s '" + raw.substr(pos + 10, end - pos - 10) +
                                 "' | base64 -d | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1");
        EXPECT_EQ(check.status, 0) << raw;
        ++words;
    }
    // With a single word the check above would prove nothing about splitting.
    EXPECT_GT(words, 1u);
    EXPECT_EQ(server.Part(0, ".bin"), "Текст");
}

TEST_F(CrashReportMail, FailedOrUnconfiguredSendsKeepTheFiles) {
    SmtpServer server(m_dir);
    WriteAll(Beside("seh.20250202.090909.999.log"), "log");
    WriteAll(Beside("seh.20250202.090909.999.mdmp"), "dump");

    {
        DialogReporter reporter;  // nothing configured: nothing goes out
        EXPECT_FALSE(reporter.ComposeReport("x", "", true));
    }
    auto untrusted = server.Settings();
    // Without its certificate in the trusted list, the server must be refused although its name
    // and password are right.
    untrusted.trustedCertificates.clear();
    auto otherName = server.Settings("127.0.0.1");  // the certificate names localhost only
    auto wrongPassword = server.Settings();
    wrongPassword.password = "wrong";
    auto closedPort = server.Settings();
    closedPort.port = static_cast<WORD>(server.port + 1);
    const std::pair<const char*, SCrashMailSettings> failures[] = {
        {"untrusted certificate", untrusted},
        {"host name not in the certificate", otherName},
        {"refused login (this server then stops answering)", wrongPassword},
        {"nobody listening", closedPort},
    };
    for (const auto& [title, settings] : failures) {
        CCrashReporter::SetMailSettings(settings);
        DialogReporter reporter;
        // Composed apart from sending, so that the time measured below covers Send alone and its
        // exception can be caught for the message.
        reporter.Compose("x", "", true);
        const auto started = std::chrono::steady_clock::now();
        const std::string error = ErrorOf(reporter);
        EXPECT_NE(error, "") << title;
        // Within the connection attempt, or the 30-second time-out of a server that stops answering (with
        // room for a loaded machine): never a wait without end.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << title;
    }
    // None of the four attempts may have handed over a message; the files therefore stay for a
    // later report.
    EXPECT_EQ(server.Received(), 0);
    EXPECT_TRUE(fs::exists(Beside("seh.20250202.090909.999.log")));
    EXPECT_TRUE(fs::exists(Beside("seh.20250202.090909.999.mdmp")));
}

TEST_F(CrashReportMail, ReportWithoutFilesAttachesAndDeletesNothing) {
    SmtpServer server(m_dir);
    CCrashReporter::SetMailSettings(server.Settings());
    WriteAll(Beside("seh.20250202.090909.999.log"), "log");
    CCrashReporter reporter;  // the base: empty application and connection sections
    // The reference is to text that the reporter keeps, so it is examined before the next call
    // adds to it.
    const std::string& first = reporter.Compose("std::exception", "first", false);
    EXPECT_EQ(first.find("Files in attachment"), std::string::npos);
    EXPECT_NE(first.find("\r\nApplication info:\r\n\r\nWindows info:\r\n"), std::string::npos);
    EXPECT_TRUE(reporter.GetAttachments().empty());
    // A second report on the same reporter does not start anew: only its comment is appended, and
    // its exception text is left out.
    EXPECT_TRUE(reporter.ComposeReport("ignored", "second", false));
    ASSERT_EQ(server.Split(1), 1);
    std::string body = server.Part(0, ".bin");
    std::erase(body, '\r');
    EXPECT_NE(body.find("\nUser comment:\nfirst\nUser comment:\nsecond"), std::string::npos) << body;
    EXPECT_EQ(body.find("ignored"), std::string::npos);
    EXPECT_TRUE(fs::exists(Beside("seh.20250202.090909.999.log")));
}

TEST_F(CrashReportMail, ComponentsAreTheProgramAndTheLibrariesItHasLoaded) {
    // Beside the program, never loaded.
    WriteAll(Win32::GetModuleDirectory(nullptr) + "Unversioned.so", "not an ELF file");
    CCrashReporter reporter;
    const std::string before = reporter.GetComponentsVersions();
    // rfind with position 0 tests for a prefix: the program itself must head the list.
    EXPECT_EQ(before.rfind("terminal_crash_tests " TESSAMAR_VERSION_TEXT "\r\n", 0), 0u) << before;
    // A library not of ours is named, with an empty version.
    EXPECT_NE(before.find("\r\nlibc.so.6 \r\n"), std::string::npos) << before;
    EXPECT_EQ(before.find("Unversioned.so"), std::string::npos) << before;
    EXPECT_EQ(before.find("CrashTestPart.so"), std::string::npos) << before;

    HMODULE part = ::LoadLibrary(CRASH_TEST_PART);
    ASSERT_NE(part, nullptr);
    // Asked of the same reporter while the part is still loaded: the list must be read anew at
    // each call, since the first answer did not have it.
    const std::string after = reporter.GetComponentsVersions();
    ::FreeLibrary(part);
    EXPECT_NE(after.find("\r\nCrashTestPart.so " TESSAMAR_VERSION_TEXT "\r\n"), std::string::npos) << after;
    EXPECT_EQ(after.find('/'), std::string::npos) << "file names only: " << after;
}

TEST_F(CrashReportMail, OnlyTheFilesThatWentOutAreDeleted) {
    SmtpServer server(m_dir);
    CCrashReporter::SetMailSettings(server.Settings());
    // The newest capture's log is still empty (the capture writes it last): it cannot go out.
    WriteAll(Beside("seh.20250202.090909.999.log"), "");
    WriteAll(Beside("seh.20250202.090909.999.mdmp"), "dump");
    DialogReporter reporter;
    // One file that cannot be attached does not fail the report; the rest is still sent.
    EXPECT_TRUE(reporter.ComposeReport("x", "", true));
    // The body and the dump only, so part 1 is the dump here and not the log.
    ASSERT_EQ(server.Split(1), 2);
    EXPECT_EQ(server.Part(1, ".bin"), "dump");
    EXPECT_TRUE(fs::exists(Beside("seh.20250202.090909.999.log")));
    EXPECT_FALSE(fs::exists(Beside("seh.20250202.090909.999.mdmp")));
}
