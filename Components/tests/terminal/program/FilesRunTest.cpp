// What the demo market's files give the running program: the document that awaits the trader's
// signature is downloaded after the load into the downloads folder, byte for byte as the market has
// it, and the event log says where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "common/TempDir.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

TEST(FilesRun, TheDocumentAwaitingSignatureIsDownloadedAfterTheLoad) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CServerController& server = program.GetBinding(0)->GetController();
        CFileLogController& log = server.GetFileLog();
        ASSERT_TRUE(program.PumpUntil([&] { return !log.GetAwaitingSignature().empty(); }, 30s));
        const std::string path = GetDownloadsFolder() + "901agreement-2026.pdf";
        EXPECT_EQ(log.GetAwaitingSignature()[0].localPath, path);
        EXPECT_EQ(testing_support::ReadAll(path),
                  testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/files/agreement-2026.pdf"));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_TRUE(std::count(events.begin(), events.end(),
                               "Файл: Документ \"agreement-2026.pdf\" ожидает подписи: " + path) == 1)
            << events.size();
        EXPECT_TRUE(log.GetPending().empty());
        EXPECT_EQ(server.GetPendingFileCount(), 0u);

        // The trader signs: the server keeps the status and the signature and sends the row back.
        ASSERT_TRUE(server.SetFileStatus(901, true, "U0lHTg"));
        QvDb2::CTable* files = server.GetDataSource()->FindTable("FILES_INFO");
        ASSERT_NE(files, nullptr);
        EXPECT_TRUE(
            program.PumpUntil([&] { return files->GetField(901, "I_STATUS").GetLong() == 166; }, 30s));
        EXPECT_STREQ(files->GetField(901, "I_SIGNATURE").GetString(), "U0lHTg");
    });
}

}  // namespace
