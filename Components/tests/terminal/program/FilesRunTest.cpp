// What the demo market's files give the running program: the document that awaits the trader's
// signature is downloaded after the load into the downloads folder, byte for byte as the market has
// it, and the event log says where it lies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/messaging/FileLog.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;

// The first server's file log once the load is over and a document has come for signing; null, with
// the failure told, when none comes.
CFileLogController* AwaitDocument(program::CProgram& program) {
    if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s)) {
        ADD_FAILURE() << "the program logs in and loads";
        return nullptr;
    }
    CFileLogController& log = program.GetBinding(0)->GetController().GetFileLog();
    if (!program.PumpUntil([&] { return !log.GetAwaitingSignature().empty(); }, 30s)) {
        ADD_FAILURE() << "a document comes for signing";
        return nullptr;
    }
    return &log;
}

TEST(FilesRun, TheDocumentAwaitingSignatureIsDownloadedAfterTheLoad) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CFileLogController* awaiting = AwaitDocument(program);
        ASSERT_NE(awaiting, nullptr);
        CFileLogController& log = *awaiting;
        CServerController& server = program.GetBinding(0)->GetController();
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

// Answers without a file, one of them for a name with control bytes, are refused one by one, said in
// the event log under a name the downloads folder can hold, and the real document still comes.
TEST(FilesRun, DocumentsTheServerAnswersWithoutAFileAreRefusedAndTheNextOneStillComes) {
    program_test::CDemoRun run(
        program_test::DemoMarket({"--data", program_test::Scenario("hostile-files.txt")}));
    run.Run([&](program::CProgram& program) {
        CFileLogController* awaiting = AwaitDocument(program);
        ASSERT_NE(awaiting, nullptr);
        CFileLogController& log = *awaiting;
        CServerController& server = program.GetBinding(0)->GetController();
        ASSERT_EQ(log.GetAwaitingSignature().size(), 1u);
        EXPECT_EQ(log.GetAwaitingSignature()[0].id, 901);
        EXPECT_TRUE(log.GetPending().empty());
        EXPECT_EQ(server.GetPendingFileCount(), 0u);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(GetDownloadsFolder()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"901agreement-2026.pdf"});
        const std::vector<std::string> events = program_test::Events(program);
        for (const std::string name : {"902missing.pdf", "903evil__[2J.pdf"})
            EXPECT_EQ(std::count(events.begin(), events.end(),
                                 "Файл: Файл " + GetDownloadsFolder() + name +
                                     " не получен: ответ сервера без данных"),
                      1)
                << name << ::testing::PrintToString(events);
    });
}

// The trader views the document: it comes into the viewing folder, and once the trader agrees the
// desktop's program for PDF files gets its path.
TEST(FilesRun, AViewedDocumentOpensInTheDesktopsProgramWhenTheTraderAgrees) {
    program_test::CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CFileLogController& log = program.GetBinding(0)->GetController().GetFileLog();
        ASSERT_TRUE(program.PumpUntil([&] { return log.GetCount() > 0 && log.GetPending().empty(); }, 30s));
        SLogFile file;
        ASSERT_EQ(log.GetAt(0, file), 0);
        log.RequestDownload(file, false, CFileLogController::kForViewing);
        ASSERT_TRUE(program.PumpUntil([&] { return !opened.empty(); }, 30s));
        EXPECT_EQ(opened, std::vector<std::string>{log.BuildViewPath(file)});
        EXPECT_EQ(testing_support::ReadAll(opened[0]),
                  testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/files/agreement-2026.pdf"));
        EXPECT_TRUE(
            std::count(run.boxes.begin(), run.boxes.end(),
                       "Файл: Открыть файл \"agreement-2026.pdf\" в программе для файлов этого типа?") == 1);
    });
}

}  // namespace
