// The file log over the demo catalog's FILES_INFO: the documents awaiting a signature are asked for
// newest first and one at a time once the load is over, each id once however often the rows come
// again, and a name the server sends never leaves the downloads folder.
#include "terminal/messaging/FileLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/app/settings/Settings.h"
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
    log->OnFileReceived(3);
    EXPECT_EQ(requested.back(), "6 /downloads/6c.pdf");
    // An arrival of an id nobody asked for changes nothing.
    log->OnFileReceived(99);
    EXPECT_EQ(requested.size(), 2u);
    log->OnFileReceived(6);
    EXPECT_EQ(requested.back(), "1 /downloads/1a.pdf");
    log->OnFileReceived(1);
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

}  // namespace
