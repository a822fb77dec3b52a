// The security log read back by a reader written from its record layout: plain and encrypted
// envelopes, the parties of the security context, and the day's file.

#include "terminal/protocol/controller/SecurityLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/BaseSecurity.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/protocol/controller/ControllerTestSupport.h"

namespace {

using controller_test::Document;
using controller_test::Wire;

// The reader's lines for a log file.
std::vector<std::string> Read(const std::string& path) {
    // Error output is merged into the normal output, so a failure of the reader shows up in the
    // compared lines.
    const auto result = testing_support::Shell("python3 '" + std::string(CONTROLLER_TEST_DIR) +
                                               "/read_seclog.py' --notation '" + path + "' 2>&1");
    std::vector<std::string> lines;
    std::string line;
    for (const char c : result.output) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // Text after the last line break is kept only when the reader fails, next to its exit status.
    // An error thus appears as an extra line and breaks the comparison.
    if (result.status != 0) lines.push_back("exit " + std::to_string(result.status) + ": " + line);
    return lines;
}

// Everything of a line but its time stamp.
std::string Unstamped(const std::string& line) {
    const auto at = line.find(" at=");
    // Cuts from " at=" up to the following " A=", so "#0 kind=0 -> at=2025.03.14 23:59:59 A=7"
    // becomes "#0 kind=0 -> A=7". A line without a stamp comes back unchanged.
    return at == std::string::npos ? line : line.substr(0, at) + line.substr(line.find(" A=", at));
}

SYSTEMTIME g_now{};
// The log takes a plain function as its clock, so the time has to live in a global that the test
// moves forward.
void TestClock(SYSTEMTIME* t) { *t = g_now; }

TEST(SecurityLog, KeepsTheDaysFileAcrossMidnightAndCutsLongPartyNames) {
    testing_support::TempDir dir;
    // The third field of SYSTEMTIME is the day of the week and the fourth the day of the month:
    // this is Friday, 14 March, one second before midnight.
    g_now = {2025, 3, 5, 14, 23, 59, 59, 0};
    const auto previous = QvController::CSecurityLog::SetClock(&TestClock);
    {
        QvController::CSecurityLog log("Tessamar", dir.file("Seclog"));
        log.WriteOutgoing(Wire("|500^x|"), nullptr, nullptr);
        // The second record falls on the 15th, but the log stays in the file it opened for its
        // first record, as the path check below shows.
        g_now = {2025, 3, 6, 15, 0, 0, 1, 0};
        // The name of 300 characters is read back as 255, while the short one is kept whole.
        log.SetParties(std::string(300, 'p'), "server", 12);
        const std::string plain = "2^T";
        const std::vector<BYTE> signature = {0xAB, 0x01};
        log.WriteOutgoing(Wire("|500^y|"), &plain, &signature);
        log.WriteOutgoing(Wire("|500^z|"), &plain, nullptr);  // no signature: no provider kind
        EXPECT_EQ(log.GetPath(), dir.file("Seclog/Tessamar.20250314.slg"));
        struct stat info {};
        ASSERT_EQ(::stat(log.GetPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        // A, B and C are lengths in bytes: 7 for the envelope "|500^x|", 3 for the plain text
        // "2^T" and 2 for the signature. The kind set with the parties appears only on the record
        // that has a signature.
        EXPECT_EQ(Read(log.GetPath()),
                  (std::vector<std::string>{
                      "#0 kind=0 local->remote at=2025.03.14 23:59:59 A=7 B=0 C=0 |500^x|",
                      "#1 kind=12 " + std::string(255, 'p') +
                          "->server at=2025.03.15 00:00:01 A=7 B=3 C=2 |500^y| | "
                          "2^T | sig=ab01",
                      "#2 kind=0 " + std::string(255, 'p') +
                          "->server at=2025.03.15 00:00:01 A=7 B=3 C=0 |500^z| | 2^T",
                  }));
    }
    // A new log object of the same name numbers from 0 again, in the file of its first record's day.
    QvController::CSecurityLog next("Tessamar", dir.file("Seclog"));
    // The clock still stands on the 15th, so this object opens that day's file.
    next.WriteOutgoing(Wire("|500^w|"), nullptr, nullptr);
    EXPECT_EQ(next.GetPath(), dir.file("Seclog/Tessamar.20250315.slg"));
    EXPECT_EQ(Read(next.GetPath()).at(0).substr(0, 3), "#0 ");
    // The clock is shared by all logs, so it is put back for the tests that follow.
    QvController::CSecurityLog::SetClock(previous);
}

TEST(SecurityLog, HoldsEveryEnvelopeTheControllerUnwrapsWithThePartiesOfItsContext) {
    testing_support::TempDir dir;
    controller_test::CTestController controller(
        dir.folder(),
        Document("<acronyms><I_RID fieldtype=\"9\"/></acronyms><tables><ORDERS type=\"4\"><struct>"
                 "<I_RID num=\"0\"/></struct></ORDERS></tables>"));
    controller.mergeBuiltin = false;
    controller.Start();
    ASSERT_TRUE(controller.CreateSecurityLog("Tessamar"));
    const std::string provider = std::string(TEST_PROVIDERS) + "/QvSecTest12.dll";
    controller.OpenSecurity(provider.c_str(), "", "first", "server");
    // Opening a second context replaces the parties of the first: the record below names "trader"
    // and not "first".
    controller.OpenSecurity(provider.c_str(), "", "trader", "server");
    const auto dispatch = [&](const std::string& frame) { controller_test::Dispatch(controller, frame); };
    std::vector<BYTE> payload;
    std::vector<BYTE> signature;
    // The length 14 counts each separator as one byte. The literal is split because a hex escape
    // would otherwise swallow the digit after it.
    controller.GetSecurity()->Encrypt(
        "2\x1dORDERS\x1d"
        "5\x1e"
        "0\x1f"
        "5",
        14, payload, &signature);
    // The payload is placed between two Wire parts, not passed through Wire, so its bytes reach
    // the controller just as the provider made them.
    const std::string encrypted =
        Wire("|500^qv`t.t.qv`1^3^") + std::string(payload.begin(), payload.end()) + Wire("|");
    dispatch(encrypted);
    EXPECT_EQ(controller.Table("ORDERS").GetRowCount(), 1u) << "the decrypted row is stored";
    dispatch(Wire("|500^qv`t.t.qv`1^1^200^52^10:00:00^01.01.2025|"));  // server time: not logged
    // With the context closed, the next message is logged with kind 0 and both party names empty.
    controller.CloseSecurity();
    dispatch(Wire("|500^qv`t.t.qv`1^1^4^ORDERS|"));

    const std::vector<std::string> lines = Read(controller.GetSecurityLog()->GetPath());
    // Three frames were dispatched, but the server time leaves no record.
    ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? "" : lines[0]);
    std::string hex;
    for (const BYTE b : signature) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    // The envelope is incoming, so the peer stands on the left. A is the length of the whole
    // encrypted frame and B that of the 14 decrypted bytes.
    EXPECT_EQ(Unstamped(lines[0]), "#0 kind=12 server->trader A=" + std::to_string(encrypted.size()) +
                                       " B=14 C=" + std::to_string(signature.size()) + " " +
                                       controller_test::Notation(encrypted) +
                                       " | 2^ORDERS^5~0`5 | sig=" + hex);
    EXPECT_EQ(Unstamped(lines[1]), "#1 kind=0 -> A=28 B=0 C=0 |500^qv`t.t.qv`1^1^4^ORDERS|");
}

}  // namespace
