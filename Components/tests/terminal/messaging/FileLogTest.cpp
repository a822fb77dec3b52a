// The file log over the demo catalog's FILES_INFO: the documents awaiting a signature are asked for
// newest first and one at a time once the load is over, each id once however often the rows come
// again, and a name the server sends never leaves the downloads folder.
#include "terminal/messaging/FileLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/ConfigNode.h"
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
    EXPECT_EQ(requested, std::vector<std::string>{"3 /downloads/3_evil.pdf"});
    // Another one while the first is outstanding waits for it.
    Insert(6, "c.pdf", 165);
    EXPECT_EQ(requested.size(), 1u);
    log->OnFileReceived(1);
    EXPECT_EQ(requested.back(), "6 /downloads/6_c.pdf");
    // An arrival for a request nobody made changes nothing.
    log->OnFileReceived(99);
    EXPECT_EQ(requested.size(), 2u);
    log->OnFileReceived(2);
    EXPECT_EQ(requested.back(), "1 /downloads/1_a.pdf");
    log->OnFileReceived(3);
    EXPECT_EQ(requested.size(), 3u);
    ASSERT_EQ(log->GetAwaitingSignature().size(), 3u);
    EXPECT_EQ(log->GetAwaitingSignature()[0].localPath, "/downloads/3_evil.pdf");
    EXPECT_EQ(bench.host.events.back(), "5 Файл | Документ \"a.pdf\" ожидает подписи: /downloads/1_a.pdf");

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
    EXPECT_EQ(requested, std::vector<std::string>{"1 /downloads/1_a.pdf"});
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
    ASSERT_EQ(requested, std::vector<std::string>{"2 /downloads/2_b.pdf"});
    log->OnFileFailed(99);
    EXPECT_EQ(log->GetPending().size(), 1u);
    log->OnFileFailed(1);
    EXPECT_EQ(requested.back(), "1 /downloads/1_a.pdf");
    ASSERT_EQ(log->GetPending().size(), 1u);
    EXPECT_EQ(log->GetPending()[0].request, 2);
    EXPECT_TRUE(log->GetAwaitingSignature().empty());

    log->OnDisconnected();
    EXPECT_TRUE(log->GetPending().empty());
    for (const long long key : {1, 2}) Insert(key, "again.pdf", 165);
    log->OnDataLoadComplete();
    EXPECT_EQ(requested.back(), "1 /downloads/1_a.pdf");
    EXPECT_EQ(requested.size(), 3u);
    log->OnFileReceived(3);
    ASSERT_EQ(log->GetAwaitingSignature().size(), 1u);
    EXPECT_EQ(log->GetAwaitingSignature()[0].localPath, "/downloads/1_a.pdf");
    EXPECT_TRUE(log->GetPending().empty());
}

// A server's name becomes a file name only as the file-name gate allows one.
TEST_F(FileLog, AServersNameLosesItsControlBytesAndIsCutToAValidName) {
    const struct {
        std::string name;
        std::string path;
    } cases[] = {
        {"a\nb\x1b[31m.pdf", "/downloads/7_a_b_[31m.pdf"},
        {std::string("\x7f\x98\t.txt"), "/downloads/7____.txt"},
        {"folder\\..", "/downloads/7_"},
        {std::string(1000, 'x'), "/downloads/7_" + std::string(kMaxFileNameBytes - 2, 'x')},
        {std::string(300, 'ж'), "/downloads/7_" + std::string((kMaxFileNameBytes - 2) / 2, 'ж')},
        // A long name is cut before its extension, which it keeps.
        {"L01" + std::string(192, 'A') + ".pdf", "/downloads/7_L01" + std::string(191, 'A') + ".pdf"},
        {std::string(300, 'ж') + ".Pdf", "/downloads/7_" + std::string((kMaxFileNameBytes - 6) / 2, 'ж') + ".Pdf"},
        {"dir/" + std::string(250, 'b') + ".tar.xlsx",
         "/downloads/7_" + std::string(kMaxFileNameBytes - 7, 'b') + ".xlsx"},
        // What has no room for the id is no extension: the name is cut as a whole.
        {"a." + std::string(300, 'y'), "/downloads/7_a." + std::string(kMaxFileNameBytes - 4, 'y')},
    };
    for (const auto& c : cases) {
        SLogFile file;
        file.id = 7;
        file.name = c.name;
        const std::string path = log->BuildDownloadPath(file);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(CFileLogController::ChooseSigningDialog(path), CFileLogController::ChooseSigningDialog(c.name));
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
    EXPECT_FALSE(std::filesystem::exists(bench.folder.file("902_doc.pdf")));

    const LONG cut = log.GetPending()[0].request;
    ASSERT_TRUE(
        server_test::DispatchAnswer(controller, "|220^FILES`" + std::to_string(cut) + "^~3`1~4`Zm9v~9`901|"));
    controller.ProcessConnectionLost();
    EXPECT_EQ(controller.GetPendingFileCount(), 0u);
    EXPECT_TRUE(log.GetPending().empty());
    server_test::DispatchAnswer(controller, "|220^FILES`" + std::to_string(cut) + "|");
    EXPECT_FALSE(std::filesystem::exists(bench.folder.file("901_doc.pdf")));
    EXPECT_TRUE(log.GetAwaitingSignature().empty());
}

// A file log over a real downloads folder whose files come as the server's answers; the server
// lists the rows of `add`.
struct SDownloadsBench {
    explicit SDownloadsBench(std::uintmax_t limit = 0)
        : bench(0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"), {},
                [&](CServerServiceFactories& factories) {
                    SFileLogServices services;
                    services.downloadsFolder = [&] { return Folder(); };
                    services.downloadsLimit = limit;
                    services.tell = [&](const std::string& text, const std::string&) {
                        told.push_back(text);
                    };
                    factories.Set(EServerService::FileLog, MakeFileLogFactory(services));
                }) {
        settings.SetWarning("fileslogcontroller", true);
        bench.host.settings = &settings;
        bench.controller->Start();
        log = &bench.controller->GetFileLog();
    }
    void List(long long key, const std::string& name, LONG size, LONG status = 165) {
        QvDb2::CTable& table = bench.controller->Table("FILES_INFO");
        log->DoUpdate(table,
                      MakeRow(table, key,
                              {{"I_FULLNAME", Text(name.c_str())},
                               {"I_STATUS", CVarType(status)},
                               {"I_QUANTITY", CVarType(size)}}),
                      QvDb2::CRow(), false);
    }
    // The newest pending download answered with the bytes (in one block of base64), then its end.
    bool Answer(const std::string& base64) {
        if (log->GetPending().empty()) return false;
        const std::string request = std::to_string(log->GetPending().back().request);
        return server_test::DispatchAnswer(*bench.controller,
                                           "|220^FILES`" + request + "^~3`1~4`" + base64 + "~9`1|") &&
               server_test::DispatchAnswer(*bench.controller, "|220^FILES`" + request + "|");
    }
    std::string Folder() const { return bench.folder.file("downloads") + "/"; }
    std::string File(const char* name) const { return Folder() + name; }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CSettings settings;  // outlives the file log, whose end writes to it
    std::vector<std::string> told;
    server_test::SControllerBench bench;
    CFileLogController* log = nullptr;
};

// Two documents whose id and name run together alike (9 + "01agreement.pdf", 901 + "agreement.pdf")
// lie side by side, each with its own bytes; a document asked for again while its first copy is still
// there gets a name of its own, and a download whose place something took meanwhile is refused with
// what lies there untouched.
TEST(FileLogDownloads, NoDownloadTakesThePlaceOfAnotherFile) {
    SDownloadsBench b;
    b.List(901, "agreement.pdf", 3);
    b.List(9, "01agreement.pdf", 3);
    b.log->OnDataLoadComplete();
    ASSERT_TRUE(b.Answer("Zm9v"));  // "foo", for 9, the newest
    ASSERT_TRUE(b.Answer("YmFy"));  // "bar", for 901
    EXPECT_EQ(b.Files(), (std::vector<std::string>{"901_agreement.pdf", "9_01agreement.pdf"}));
    EXPECT_EQ(testing_support::ReadAll(b.File("9_01agreement.pdf")), "foo");
    EXPECT_EQ(testing_support::ReadAll(b.File("901_agreement.pdf")), "bar");

    SLogFile again;
    ASSERT_GE(b.log->GetAt(b.log->FindFirst([](const SLogFile& f) { return f.id == 901; }), again), 0);
    b.log->RequestSigning(again, false);
    ASSERT_EQ(b.log->GetPending().size(), 1u);
    EXPECT_EQ(b.log->GetPending()[0].localPath, b.File("901-2_agreement.pdf"));
    testing_support::WriteAll(b.File("901-2_agreement.pdf"), "shown");
    ASSERT_TRUE(b.Answer("YmF6"));
    EXPECT_EQ(testing_support::ReadAll(b.File("901-2_agreement.pdf")), "shown");
    EXPECT_FALSE(std::filesystem::exists(b.File("901-2_agreement.pdf.part")));
    EXPECT_EQ(b.bench.host.events.back(),
              "0 Файл | Файл " + b.File("901-2_agreement.pdf") + " не получен: файл с этим именем уже есть");
}

// A link among the downloads, leading nowhere or elsewhere, is never written through: the download
// takes a name of its own, and one whose temporary name turns into a link meanwhile is refused.
TEST(FileLogDownloads, ALinkInTheDownloadsFolderIsNeverWrittenThrough) {
    SDownloadsBench b;
    std::filesystem::create_directories(b.Folder());
    const std::string outside = b.bench.folder.file("outside.pdf");
    std::filesystem::create_symlink(outside, b.File("901_agreement.pdf.part"));
    std::filesystem::create_symlink(outside, b.File("902_agreement.pdf"));
    b.List(901, "agreement.pdf", 3);
    b.List(902, "agreement.pdf", 3);
    b.log->OnDataLoadComplete();
    ASSERT_EQ(b.log->GetPending().size(), 1u);
    EXPECT_EQ(b.log->GetPending()[0].localPath, b.File("902-2_agreement.pdf"));
    ASSERT_TRUE(b.Answer("Zm9v"));
    EXPECT_EQ(testing_support::ReadAll(b.File("902-2_agreement.pdf")), "foo");
    ASSERT_EQ(b.log->GetPending().size(), 1u);
    EXPECT_EQ(b.log->GetPending()[0].localPath, b.File("901-2_agreement.pdf"));
    std::filesystem::create_symlink(outside, b.File("901-2_agreement.pdf.part"));
    ASSERT_TRUE(b.Answer("YmFy"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(b.File("901-2_agreement.pdf"))));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_EQ(b.bench.host.events.back(),
              "0 Файл | Файл " + b.File("901-2_agreement.pdf") + " не получен: файл с этим именем уже есть");
}

// A hostile server lists documents awaiting signature one after another: those of a type no dialog
// shows are not downloaded unasked, and what the downloads folder may hold caps the rest, told in the
// event log for each file refused and to the user once.
TEST(FileLogDownloads, AServerCannotFillTheDownloadsFolder) {
    SDownloadsBench b(10);
    for (long long key = 1; key <= 6; ++key) b.List(key, "blob-" + std::to_string(key) + ".bin", 40 << 20);
    b.List(11, "doc-1.pdf", 4);
    b.List(12, "doc-2.pdf", 4);
    b.List(13, "doc-3.pdf", 4);
    b.log->OnDataLoadComplete();
    ASSERT_EQ(b.log->GetPending().size(), 1u);
    EXPECT_EQ(b.log->GetPending()[0].id, 13);
    ASSERT_TRUE(b.Answer("YWJjZA"));
    ASSERT_EQ(b.log->GetPending().size(), 1u);
    EXPECT_EQ(b.log->GetPending()[0].id, 12);
    ASSERT_TRUE(b.Answer("YWJjZA"));
    EXPECT_TRUE(b.log->GetPending().empty()) << "4 + 4 + 4 bytes are more than 10";
    EXPECT_EQ(b.Files(), (std::vector<std::string>{"12_doc-2.pdf", "13_doc-3.pdf"}));
    const std::string refusal = "Файл \"doc-1.pdf\" не загружен: папка " + b.Folder() +
                                " может держать не больше 10 байт загрузок. Удалите из нее ненужные файлы.";
    EXPECT_EQ(b.told, std::vector<std::string>{refusal});
    const auto& events = b.bench.host.events;
    EXPECT_EQ(std::count(events.begin(), events.end(), "2 Файл | " + refusal), 1);
    for (int key = 1; key <= 6; ++key)
        EXPECT_EQ(std::count(events.begin(), events.end(),
                             "5 Файл | Документ \"blob-" + std::to_string(key) +
                                 ".bin\" ожидает подписи: его загружает команда \"Подписать\" окна "
                                 "\"Обмен файлами\""),
                  1)
            << key;

    // The user's own request is held to the cap too; the user has been told already.
    SLogFile blob;
    ASSERT_EQ(b.log->GetAt(0, blob), 0);
    b.log->RequestSigning(blob, false);
    EXPECT_TRUE(b.log->GetPending().empty());
    EXPECT_EQ(b.told.size(), 1u);
    std::filesystem::remove(b.File("13_doc-3.pdf"));
    b.log->RequestSigning(blob, false);
    EXPECT_TRUE(b.log->GetPending().empty()) << "40 MB announced";
    SLogFile small;
    ASSERT_GE(b.log->GetAt(b.log->FindFirst([](const SLogFile& f) { return f.id == 11; }), small), 0);
    b.log->RequestSigning(small, false);
    EXPECT_EQ(b.log->GetPending().size(), 1u) << "room again";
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
        const std::string path = log.BuildViewPath(file);
        log.RequestDownload(file, false, CFileLogController::kForViewing);
        if (c.link)
            std::filesystem::create_symlink(folder.file("elsewhere.pdf"), path);
        else
            testing_support::WriteAll(path, "bytes");
        log.OnFileReceived(1);
        EXPECT_EQ(asked.size(), c.asks ? 1u : 0u);
        EXPECT_EQ(opened, c.opens ? std::vector<std::string>{path} : std::vector<std::string>{});
    }
    // A portrait is never handed to another program: its own reader refuses these bytes.
    EXPECT_EQ(bench.host.events.back().rfind("Файл | Портрет рынка \"portrait.pdf\" не прочитан: ", 2), 2u)
        << bench.host.events.back();
    // A file that is not in either folder is not opened whatever it is.
    SLogFile outside;
    outside.name = "elsewhere.pdf";
    outside.localPath = folder.file("elsewhere.pdf");
    asked.clear();
    EXPECT_FALSE(log.OpenInProgram(outside));
    EXPECT_TRUE(asked.empty());
}

// ---- market portraits ----

std::string Scenario(const std::string& name) { return std::string(MARKET_SIM_SCENARIOS) + "/" + name; }

// The shell's answer to a command; the exit code in `status`.
std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
    const int code = ::pclose(pipe);
    if (status) *status = code;
    return out;
}

// The demo's week portrait read by the file log's parser.
std::vector<SPatternEntry> WeekPatterns() {
    std::vector<SPatternEntry> entries;
    const auto root = Win32::CConfigNode::Load(Scenario("files/portrait-week.xml").c_str());
    if (root) CFileLogController::ParsePortraitFile(*root, entries);
    return entries;
}

class FileLogPortraits : public ::testing::Test {
protected:
    FileLogPortraits()
        : bench(0, testing_support::ReadAll(Scenario("demo-catalog.xml")), {},
                [this](CServerServiceFactories& factories) {
                    SFileLogServices services;
                    services.downloadsFolder = [this] { return folder.folder(); };
                    services.requestFile = [this](const SLogFile& file) {
                        requested.push_back(file);
                        return static_cast<LONG>(requested.size());
                    };
                    services.askPortrait = [this](std::function<std::string()> question,
                                                  std::function<void(bool)> answered) {
                        if (later) {
                            waiting.emplace_back(std::move(question), std::move(answered));
                            return;
                        }
                        asked.push_back(question());
                        answered(answer);
                    };
                    services.showPortraits = [this](std::vector<SPatternEntry> entries,
                                                    const std::string& path) {
                        shown = std::move(entries);
                        shownPath = path;
                    };
                    services.showPicture = [this](const std::string& title, const std::string& path) {
                        pictures.push_back({title, path});
                    };
                    services.tell = [this](const std::string& text, const std::string& caption) {
                        told.push_back(caption + ": " + text);
                    };
                    factories.Set(EServerService::FileLog, MakeFileLogFactory(services));
                }) {
        bench.controller->Start();
        log = &bench.controller->GetFileLog();
    }
    void Insert(long long key, const char* name, LONG type) {
        QvDb2::CTable& table = bench.controller->Table("FILES_INFO");
        log->DoUpdate(
            table,
            server_test::MakeRow(
                table, key,
                {{"I_FULLNAME", Text(name)},
                 {"I_FILETYPE", CVarType(type)},
                 {"I_STATUS", CVarType(0L)},
                 {"I_QUANTITY", CVarType(1000L)}}),
            QvDb2::CRow(), false);
    }
    // The waiting question put before the user, as its turn comes.
    void Put(std::size_t question) { asked.push_back(waiting.at(question).first()); }
    // The picture Python's base64 makes of the pattern's chart, as the reference for the written one.
    std::string Reference(const SPatternEntry& entry, const std::string& name) {
        const std::string chart = folder.file(name + ".b64"), png = folder.file(name + ".ref.png");
        testing_support::WriteAll(chart, entry.chart);
        Shell(
            "python3 -c 'import base64,sys; "
            "open(sys.argv[2],\"wb\").write(base64.b64decode(open(sys.argv[1]).read()))' " +
            chart + " " + png);
        return png;
    }

    testing_support::TempDir folder;
    std::vector<SLogFile> requested;
    std::vector<std::string> asked, told;
    bool answer = true;
    // With `later` the questions wait to be put and answered.
    bool later = false;
    std::vector<std::pair<std::function<std::string()>, std::function<void(bool)>>> waiting;
    std::vector<SPatternEntry> shown;
    std::string shownPath;
    std::vector<std::pair<std::string, std::string>> pictures;
    server_test::SControllerBench bench;
    CFileLogController* log = nullptr;
};

TEST(FileLogPortraitFile, PatternsComeInDocumentOrderWithTheirGroupsNameAndThePortraitsTimeAndPeriod) {
    const std::vector<SPatternEntry> entries = WeekPatterns();
    std::vector<std::string> titles;
    for (const SPatternEntry& entry : entries) {
        std::string title;
        CFileLogController::FormatPatternTitle(entry, title);
        titles.push_back(title);
        EXPECT_GT(entry.chart.size(), 100u);
    }
    EXPECT_EQ(titles, (std::vector<std::string>{
                          "WRYI, Голова и плечи, неделя - 15.12.2026 10:30",
                          "CCIT, Голова и плечи, неделя - 15.12.2026 10:30",
                          "AAAT, Голова и плечи, неделя - 15.12.2026 10:30",
                          "NFHH, Двойное дно, неделя - 15.12.2026 10:30",
                          "WRYI, Двойное дно, неделя - 15.12.2026 10:30",
                      }));

    // A group without "patterns", a pattern without a chart, other elements and names of another case.
    const char document[] =
        "<?xml version=\"1.0\" "
        "encoding=\"windows-1251\"?><r><period>день</period><patternGroup><patternName>A</patternName></"
        "patternGroup>"
        "<patterngroup><patternName>B</patternName><patterns><pattern/></patterns></patterngroup>"
        "<patternGroup><patternName>C</patternName><x/><patterns><pattern><instrumentName>I</instrumentName>"
        "</pattern><other/><pattern><chart>QQ==</chart></pattern></patterns><patterns><pattern/></patterns>"
        "</patternGroup></r>";
    const auto root = Win32::CConfigNode::LoadFromMemory(document, sizeof document - 1);
    std::vector<SPatternEntry> parsed(3);
    CFileLogController::ParsePortraitFile(*root, parsed);
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].patternName, "C");
    EXPECT_EQ(parsed[0].instrumentName, "I");
    EXPECT_EQ(parsed[0].chart, "");
    EXPECT_EQ(parsed[0].dateTime, "");
    EXPECT_EQ(parsed[0].period, "день");
    EXPECT_EQ(parsed[1].chart, "QQ==");
}

// After the load each portrait is offered with its own text; Yes downloads it into the downloads
// folder, and once it has come its patterns are shown. Portraits of the load are not offered.
TEST_F(FileLogPortraits, APortraitPublishedAfterTheLoadIsOfferedDownloadedAndShown) {
    Insert(1, "old.xml", 184);
    log->OnDataLoadComplete();
    EXPECT_TRUE(asked.empty());
    answer = false;
    Insert(2, "declined.xml", 184);
    answer = true;
    Insert(3, "../../week.xml", 184);
    Insert(4, "alert.xml", 183);
    Insert(5, "other.pdf", 0);
    EXPECT_EQ(asked, (std::vector<std::string>{"Вам пришел файл с портретом рынка. Открыть?",
                                               "Вам пришел файл с портретом рынка. Открыть?",
                                               "Вам пришел алерт по портрету рынка. Открыть?"}));
    ASSERT_EQ(requested.size(), 2u);
    EXPECT_EQ(requested[0].localPath, folder.folder() + "3_week.xml");
    EXPECT_EQ(requested[1].localPath, folder.folder() + "4_alert.xml");

    std::filesystem::copy_file(Scenario("files/portrait-week.xml"), requested[0].localPath);
    log->OnFileReceived(1);
    EXPECT_EQ(shownPath, requested[0].localPath);
    EXPECT_EQ(shown.size(), WeekPatterns().size());
    // Not a portrait: the user is told, nothing is shown.
    shown.clear();
    testing_support::WriteAll(requested[1].localPath, "<portrait><unclosed>");
    log->OnFileReceived(2);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(told, std::vector<std::string>{"Портрет рынка: Не удалось загрузить портрет рынка"});
}

// The questions wait for the user's other windows: the portraits published meanwhile join the one
// waiting and are named in it, and its answer downloads them all; one that comes while it is up gets
// the next question, whose answer does nothing once the connection that published it has gone.
TEST_F(FileLogPortraits, PortraitsWaitingForTheirQuestionAreAskedAboutTogether) {
    log->OnDataLoadComplete();
    later = true;
    Insert(1, "week.xml", 184);
    Insert(2, "folder/alert\n.xml", 183);
    for (int key = 3; key <= 14; ++key) Insert(key, ("p" + std::to_string(key) + ".xml").c_str(), 184);
    ASSERT_EQ(waiting.size(), 1u);
    Put(0);
    EXPECT_EQ(asked[0],
              "Вам пришли портреты рынка и алерты по ним: 14.\n\nweek.xml\nalert_.xml\np3.xml\np4.xml\np5.xml"
              "\np6.xml\np7.xml\np8.xml\np9.xml\np10.xml\nи еще 4\n\nОткрыть их?");
    Insert(15, "late.xml", 184);
    ASSERT_EQ(waiting.size(), 2u);
    EXPECT_TRUE(requested.empty()) << "nothing before the answer";
    waiting[0].second(true);
    ASSERT_EQ(requested.size(), 14u);
    EXPECT_EQ(requested[0].localPath, folder.folder() + "1_week.xml");
    EXPECT_EQ(requested[13].localPath, folder.folder() + "14_p14.xml");
    log->OnDisconnected();
    Put(1);
    EXPECT_EQ(asked[1], "Вам пришел файл с портретом рынка. Открыть?");
    waiting[1].second(true);
    EXPECT_EQ(requested.size(), 14u);
}

TEST_F(FileLogPortraits, APortraitOverTheLimitIsRefusedUnread) {
    const std::string path = folder.file("1big.xml");
    std::filesystem::copy_file(Scenario("files/portrait-week.xml"), path);
    std::filesystem::resize_file(path, CFileLogController::kMaxPortraitSize + 1);
    SLogFile file;
    file.name = "big.xml";
    file.localPath = path;
    log->ShowMarketPortraits(file);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(told.size(), 1u);
}

// Each picture is written whole beside the portrait under a name of its own, byte for byte what
// Python decodes of the chart, and handed to a viewer with its title.
TEST_F(FileLogPortraits, PicturesAreWrittenWholeBesideThePortraitUnderNamesOfTheirOwn) {
    const std::vector<SPatternEntry> entries = WeekPatterns();
    ASSERT_EQ(entries.size(), 5u);
    std::filesystem::create_directories(folder.file("a.b"));
    const std::string portrait = folder.file("a.b") + "/907portrait-week.xml";
    // A server's instrument that is no file name among them.
    SPatternEntry hostile = entries[2];
    hostile.instrumentName = "../EVIL";
    for (const SPatternEntry& entry : entries) {
        log->ShowPatternPicture(entry, portrait);
        if (&entry == &entries[2]) log->ShowPatternPicture(hostile, portrait);
    }

    const std::string stem = folder.file("a.b") + "/907portrait-week";
    std::vector<std::string> paths;
    for (const auto& [title, path] : pictures) paths.push_back(path);
    // "../EVIL" is no file name: skipped and said; the second WRYI gets its own file.
    EXPECT_EQ(paths, (std::vector<std::string>{stem + "WRYI.png", stem + "CCIT.png", stem + "AAAT.png",
                                               stem + "NFHH.png", stem + "WRYI-2.png"}));
    EXPECT_EQ(pictures[0].first, "WRYI, Голова и плечи, неделя - 15.12.2026 10:30");
    EXPECT_TRUE(std::any_of(bench.host.events.begin(), bench.host.events.end(), [](const std::string& event) {
        return event.find("\"../EVIL\"") != std::string::npos;
    }));
    EXPECT_FALSE(std::filesystem::exists(folder.file("EVIL.png")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("a.b") + "/../EVIL.png"));
    const int picked[] = {0, 1, 2, 3, 4};
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const std::string reference = Reference(entries[static_cast<size_t>(picked[i])], std::to_string(i));
        int status = -1;
        Shell("cmp -s " + reference + " " + paths[i], &status);
        EXPECT_EQ(status, 0);
        Shell("pngcheck -q " + paths[i] + " >/dev/null 2>&1", &status);
        EXPECT_EQ(status, 0);
    }

    // A portrait named without a dot, in a folder with one; a shorter picture where a longer one was
    // (its viewer closed and deleted it); a chart that is not base64 writes nothing.
    pictures.clear();
    const std::string bare = folder.file("a.b") + "/908";
    const auto bySize = [](const SPatternEntry& a, const SPatternEntry& b) {
        return a.chart.size() < b.chart.size();
    };
    SPatternEntry longer = *std::max_element(entries.begin(), entries.end(), bySize);
    SPatternEntry shorter = *std::min_element(entries.begin(), entries.end(), bySize);
    longer.instrumentName = shorter.instrumentName = "NFHH";
    log->ShowPatternPicture(longer, bare);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].second, bare + "NFHH.png");
    std::filesystem::remove(bare + "NFHH.png");
    log->ShowPatternPicture(shorter, bare);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[1].second, bare + "NFHH.png");
    int status = -1;
    Shell("cmp -s " + Reference(shorter, "shorter") + " " + bare + "NFHH.png", &status);
    EXPECT_EQ(status, 0);
    SPatternEntry broken = entries[0];
    broken.chart = "iVBOR*w0KGgo=";
    broken.instrumentName = "BROKEN";
    log->ShowPatternPicture(broken, bare);
    EXPECT_EQ(pictures.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(bare + "BROKEN.png"));
}

}  // namespace
