// The file log over the demo catalog's FILES_INFO: the documents awaiting a signature are asked for
// newest first and one at a time once the load is over, each id once however often the rows come
// again, and a name the server sends never leaves the downloads folder.
#include "terminal/messaging/FileLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/FileNames.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using server_test::MakeRow;
using server_test::Text;
using Values = std::vector<std::pair<const char*, CVarType>>;

class FileLog : public ::testing::Test {
protected:
    FileLog()
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [this](CServerServiceFactories& factories) {
                    SFileLogServices services;
                    services.downloadsFolder = [] { return std::string("/downloads/"); };
                    services.temporaryFolder = [] { return std::string("/tmp/"); };
                    services.requestFile = [this](const SLogFile& file) {
                        requested.push_back(std::to_string(file.id) + " " + file.localPath);
                        return static_cast<LONG>(requested.size());
                    };
                    factories.Set(EServerService::FileLog, MakeFileLogFactory(services));
                }) {
        bench.host.settings = &settings;
        settings.SetWarning("fileslogcontroller", true);
        bench.controller->Start();
        log = &bench.controller->GetFileLog();
    }
    QvDb2::CRow Row(long long key, const char* name, LONG status, LONG flag = 0) {
        QvDb2::CTable& table = bench.controller->Table("FILES_INFO");
        return MakeRow(
            table, key,
            {{"I_FULLNAME", Text(name)}, {"I_FLAG", CVarType(flag)}, {"I_STATUS", CVarType(status)}});
    }
    void Insert(long long key, const char* name, LONG status, LONG flag = 0) {
        log->DoUpdate(bench.controller->Table("FILES_INFO"), Row(key, name, status, flag), QvDb2::CRow(),
                      false);
    }

    CSettings settings;
    std::vector<std::string> requested;
    server_test::SControllerBench bench;
    CFileLogController* log = nullptr;
};

TEST_F(FileLog, DocumentsAwaitingASignatureComeNewestFirstOneAtATime) {
    Insert(1, "a.pdf", 165);
    Insert(2, "b.pdf", 0);
    Insert(3, "../../evil.pdf", 165);
    Insert(4, "deleted.pdf", 165, 3);
    Insert(5, "sending.pdf", 165, 1);
    EXPECT_EQ(log->GetCount(), 3);
    EXPECT_TRUE(requested.empty());  // not before the end of the load

    log->OnDataLoadComplete();
    EXPECT_EQ(requested, std::vector<std::string>{"3 /downloads/3evil.pdf"});
    // Another one while the first is outstanding waits for it.
    Insert(6, "c.pdf", 165);
    EXPECT_EQ(requested.size(), 1u);
    log->OnFileReceived(1);
    EXPECT_EQ(requested.back(), "6 /downloads/6c.pdf");
    // An arrival for a request nobody made changes nothing.
    log->OnFileReceived(99);
    EXPECT_EQ(requested.size(), 2u);
    log->OnFileReceived(2);
    EXPECT_EQ(requested.back(), "1 /downloads/1a.pdf");
    log->OnFileReceived(3);
    EXPECT_EQ(requested.size(), 3u);
    ASSERT_EQ(log->GetAwaitingSignature().size(), 3u);
    EXPECT_EQ(log->GetAwaitingSignature()[0].localPath, "/downloads/3evil.pdf");
    EXPECT_EQ(bench.host.events.back(), "5 Файл | Документ \"a.pdf\" ожидает подписи: /downloads/1a.pdf");

    // A reconnection lists the same rows again: none is asked for again.
    log->OnDisconnected();
    EXPECT_EQ(log->GetCount(), 0);
    for (const long long key : {1, 3, 6}) Insert(key, "again.pdf", 165);
    log->OnDataLoadComplete();
    EXPECT_EQ(requested.size(), 3u);
    EXPECT_EQ(log->GetCount(), 3);
}

TEST_F(FileLog, TheSwitchAndThePreviewSettingHoldTheQueue) {
    settings.SetWarning("fileslogcontroller", false);
    Insert(1, "a.pdf", 165);
    log->OnDataLoadComplete();
    EXPECT_TRUE(requested.empty());
    settings.SetWarning("fileslogcontroller", true);
    settings.m_general.DisableFilePreview = 1;
    log->ProcessQueue();
    EXPECT_TRUE(requested.empty());
    // The user's Sign lets one request through.
    SLogFile file;
    file.id = 1;
    file.name = "a.pdf";
    file.status = 165;
    log->m_signRequested = true;
    log->RequestDownload(file, true, CFileLogController::kForSigning);
    EXPECT_EQ(requested, std::vector<std::string>{"1 /downloads/1a.pdf"});
    log->RequestDownload(file, true, CFileLogController::kForSigning);
    EXPECT_EQ(requested.size(), 1u);
}

TEST_F(FileLog, AStatusChangeKeepsTheRecordInItsPlaceAndAFlagOfThreeRemovesIt) {
    Insert(1, "a.pdf", 0);
    Insert(2, "b.pdf", 0);
    QvDb2::CTable& table = bench.controller->Table("FILES_INFO");
    log->DoUpdate(table, Row(1, "a.pdf", 165), QvDb2::CRow(), true);
    SLogFile first;
    ASSERT_EQ(log->GetAt(0, first), 0);
    EXPECT_EQ(first.id, 1);
    EXPECT_EQ(first.status, 165);
    log->DoUpdate(table, Row(1, "a.pdf", 165, 3), QvDb2::CRow(), true);
    ASSERT_EQ(log->GetCount(), 1);
    log->GetAt(0, first);
    EXPECT_EQ(first.id, 2);
}

// A download that ends without its file, or whose answers the lost connection cut off, is finished
// by its request number: the queue goes on, and a document cut off is asked for again after the next
// load.
TEST_F(FileLog, AFailedOrCutDownloadLetsTheQueueGoOn) {
    Insert(1, "a.pdf", 165);
    Insert(2, "b.pdf", 165);
    log->OnDataLoadComplete();
    ASSERT_EQ(requested, std::vector<std::string>{"2 /downloads/2b.pdf"});
    log->OnFileFailed(99);
    EXPECT_EQ(log->GetPending().size(), 1u);
    log->OnFileFailed(1);
    EXPECT_EQ(requested.back(), "1 /downloads/1a.pdf");
    ASSERT_EQ(log->GetPending().size(), 1u);
    EXPECT_EQ(log->GetPending()[0].request, 2);
    EXPECT_TRUE(log->GetAwaitingSignature().empty());

    log->OnDisconnected();
    EXPECT_TRUE(log->GetPending().empty());
    for (const long long key : {1, 2}) Insert(key, "again.pdf", 165);
    log->OnDataLoadComplete();
    EXPECT_EQ(requested.back(), "1 /downloads/1a.pdf");
    EXPECT_EQ(requested.size(), 3u);
    log->OnFileReceived(3);
    ASSERT_EQ(log->GetAwaitingSignature().size(), 1u);
    EXPECT_EQ(log->GetAwaitingSignature()[0].localPath, "/downloads/1a.pdf");
    EXPECT_TRUE(log->GetPending().empty());
}

// A server's name becomes a file name only as the file-name gate allows one.
TEST_F(FileLog, AServersNameLosesItsControlBytesAndIsCutToAValidName) {
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"a\nb\x1b[31m.pdf", "/downloads/7a_b_[31m.pdf"},
        {std::string("\x7f\x98\t.txt"), "/downloads/7___.txt"},
        {"folder\\..", "/downloads/7"},
        {std::string(1000, 'x'), "/downloads/7" + std::string(kMaxFileNameBytes - 1, 'x')},
        {std::string(300, 'ж'), "/downloads/7" + std::string((kMaxFileNameBytes - 1) / 2, 'ж')},
    };
    for (const auto& c : cases) {
        SLogFile file;
        file.id = 7;
        file.name = c.name;
        const std::string path = log->BuildDownloadPath(file);
        EXPECT_EQ(path, c.path);
        EXPECT_TRUE(IsValidFileName(path.substr(std::string("/downloads/").size())));
        EXPECT_EQ(log->BuildViewPath(file), "/tmp/" + c.path.substr(std::string("/downloads/").size()));
    }
}

// The file log hears of every download by its request number: one refused lets the queue go on with
// the next document, and the loss of the connection ends those outstanding on both sides.
TEST(FileLogDownloads, ARefusedDownloadLetsTheQueueGoOnAndTheConnectionsLossEndsTheRest) {
    CSettings settings;  // outlives the file log, whose end writes to it
    server_test::SControllerBench bench(
        0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
        [&](CServerServiceFactories& factories) {
            SFileLogServices services;
            services.downloadsFolder = [&] { return bench.folder.folder(); };
            factories.Set(EServerService::FileLog, MakeFileLogFactory(services));
        });
    settings.SetWarning("fileslogcontroller", true);
    bench.host.settings = &settings;
    bench.controller->Start();
    CServerController& controller = *bench.controller;
    CFileLogController& log = controller.GetFileLog();
    QvDb2::CTable& table = bench.controller->Table("FILES_INFO");
    for (const long long key : {901, 902})
        log.DoUpdate(table,
                     server_test::MakeRow(table, key,
                                          {{"I_FULLNAME", server_test::Text("doc.pdf")},
                                           {"I_STATUS", CVarType(165L)},
                                           {"I_QUANTITY", CVarType(3L)}}),
                     QvDb2::CRow(), false);
    log.OnDataLoadComplete();
    ASSERT_EQ(log.GetPending().size(), 1u);
    EXPECT_EQ(log.GetPending()[0].id, 902);
    ASSERT_TRUE(server_test::DispatchAnswer(
        controller, "|220^FILES`" + std::to_string(log.GetPending()[0].request) + "|"));
    ASSERT_EQ(log.GetPending().size(), 1u);
    EXPECT_EQ(log.GetPending()[0].id, 901);
    EXPECT_FALSE(std::filesystem::exists(bench.folder.file("902doc.pdf")));

    const LONG cut = log.GetPending()[0].request;
    ASSERT_TRUE(
        server_test::DispatchAnswer(controller, "|220^FILES`" + std::to_string(cut) + "^~3`1~4`Zm9v~9`901|"));
    controller.ProcessConnectionLost();
    EXPECT_EQ(controller.GetPendingFileCount(), 0u);
    EXPECT_TRUE(log.GetPending().empty());
    server_test::DispatchAnswer(controller, "|220^FILES`" + std::to_string(cut) + "|");
    EXPECT_FALSE(std::filesystem::exists(bench.folder.file("901doc.pdf")));
    EXPECT_TRUE(log.GetAwaitingSignature().empty());
}

// A viewed file goes to another program only as a document of the list, lying itself in the viewing
// folder, and only when the user agrees; a market portrait waits for its own dialog.
TEST(FileLogOpening, AViewedFileOpensInAnotherProgramOnlyAsAListedDocumentInItsFolderWhenAgreed) {
    testing_support::TempDir folder;
    std::filesystem::create_directories(folder.file("downloads"));
    std::filesystem::create_directories(folder.file("view"));
    testing_support::WriteAll(folder.file("elsewhere.pdf"), "%PDF");
    std::vector<std::string> asked, opened;
    bool answer = true;
    server_test::SControllerBench bench(
        0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
        [&](CServerServiceFactories& factories) {
            SFileLogServices services;
            services.downloadsFolder = [&] { return folder.file("downloads") + "/"; };
            services.temporaryFolder = [&] { return folder.file("view") + "/"; };
            services.requestFile = [](const SLogFile&) { return 1; };
            services.ask = [&](const std::string& question) {
                asked.push_back(question);
                return answer;
            };
            services.openDocument = [&](const std::string& path) {
                opened.push_back(path);
                return true;
            };
            factories.Set(EServerService::FileLog, MakeFileLogFactory(services));
        });
    bench.controller->Start();
    CFileLogController& log = bench.controller->GetFileLog();
    const struct {
        const char* name;
        LONG type;
        bool agree;
        bool link;  // the received file is a link to one outside the folder
        bool asks, opens;
    } cases[] = {
        {"report.PDF", 0, true, false, true, true},        {"table.xlsx", 0, false, false, true, false},
        {"run.sh", 0, true, false, false, false},          {"start.desktop", 0, true, false, false, false},
        {"invoice.pdf.exe", 0, true, false, false, false}, {"noext", 0, true, false, false, false},
        {"linked.pdf", 0, true, true, false, false},       {"portrait.pdf", 183, true, false, false, false},
    };
    LONG id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        opened.clear();
        answer = c.agree;
        SLogFile file;
        file.id = ++id;
        file.name = c.name;
        file.fileType = c.type;
        log.RequestDownload(file, false, CFileLogController::kForViewing);
        const std::string path = log.BuildViewPath(file);
        if (c.link)
            std::filesystem::create_symlink(folder.file("elsewhere.pdf"), path);
        else
            testing_support::WriteAll(path, "bytes");
        log.OnFileReceived(1);
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{path} : std::vector<std::string>{});
    }
    EXPECT_EQ(bench.host.events.back(),
              "5 Файл | Портрет рынка \"portrait.pdf\" получен: " + folder.file("view") + "/108portrait.pdf");
    // A file that is not in either folder is not opened whatever it is.
    SLogFile outside;
    outside.name = "elsewhere.pdf";
    outside.localPath = folder.file("elsewhere.pdf");
    asked.clear();
    EXPECT_FALSE(log.OpenInProgram(outside));
    EXPECT_TRUE(asked.empty());
}

}  // namespace
