// The trust-manager bridge against our recording stand-in: binding by name, what a table request,
// a change and a deletion push (a skipping table without its key), and a request from another thread
// carried out on the GUI thread.
#include "terminal/messaging/TrustManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "terminal/app/CallbackQueue.h"
#include "terminal/foundation/Exception.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

std::string TrustCatalog() {
    return testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml");
}

class CRecord {
public:
    CRecord() : m_path(m_dir.file("calls.txt")) { setenv(Tavrimel::kRecordVariable, m_path.c_str(), 1); }
    ~CRecord() { unsetenv(Tavrimel::kRecordVariable); }
    // The lines since the last call.
    std::vector<std::string> Take() {
        std::ifstream file(m_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        std::vector<std::string> fresh(lines.begin() + static_cast<long>(std::min(m_seen, lines.size())),
                                       lines.end());
        m_seen = lines.size();
        return fresh;
    }

private:
    testing_support::TempDir m_dir;
    std::string m_path;
    size_t m_seen = 0;
};

TEST(TrustManager, EveryRequiredEntryPointIsBoundByNameAndOnlyByItsFullPath) {
    server_test::SControllerBench bench(0, TrustCatalog());
    const struct {
        const char* library;
        bool bound;
    } cases[] = {
        {TAVRIMEL_LIBRARY, true},
        {TAVRIMEL_WITHOUT_STOPS, true},
        {TAVRIMEL_WITHOUT_RELOAD, false},
        {"/no/such/folder/tavrimel.so", false},
        // A bare name is the program folder's file, which is not there: one in the working folder
        // or on the library path is never taken.
        {"tavrimel.so", false},
    };
    for (const auto& c : cases) {
        bool bound = true;
        try {
            CTrustManagerDll trust(*bench.controller, c.library);
            EXPECT_TRUE(trust.IsLoaded());
            EXPECT_FALSE(trust.IsInited());
        } catch (const Win32::CException&) {
            bound = false;
        }
        EXPECT_EQ(bound, c.bound) << c.library;
    }
    // A library without the optional forms gives 0 for them.
    CTrustManagerDll trust(*bench.controller, TAVRIMEL_WITHOUT_STOPS);
    EXPECT_EQ(trust.Activate(kTrustGroupStopLoss, STrustGroupOperation()), 0);
    EXPECT_EQ(trust.Activate(kTrustGroupTakeProfit, STrustGroupOperation()), 0);
    EXPECT_EQ(trust.Activate(7, STrustGroupOperation()), 0);
}

TEST(TrustManager, ATableIsPushedWithItsRowsThenItsChangesAndDeletionsAndASkippingTableLacksItsKey) {
    server_test::SControllerBench bench(0, TrustCatalog());
    bench.controller->Start();
    CRecord record;
    CTrustManagerDll trust(*bench.controller, TAVRIMEL_LIBRARY);
    const int clientFields = bench.controller->FindCatalogTable("CLIENTS")->GetStructure().GetFieldCount();
    const int quoteFields = bench.controller->FindCatalogTable("QUOTES_TQ")->GetStructure().GetFieldCount();
    ASSERT_EQ(bench.controller->FindCatalogTable("QUOTES_TQ")->GetType(), 1);

    EXPECT_EQ(trust.OnRequestTable("CLIENTS", 0), 1);
    EXPECT_EQ(trust.OnRequestTable("QUOTES_TQ", 0), 1);
    EXPECT_EQ(trust.OnRequestTable("NO_SUCH_TABLE", 0), 0);
    EXPECT_EQ(record.Take(),
              (std::vector<std::string>{"push CLIENTS " + std::to_string(clientFields) + " 0", "end CLIENTS",
                                        "push QUOTES_TQ " + std::to_string(quoteFields - 1) + " 0",
                                        "end QUOTES_TQ", "end NO_SUCH_TABLE"}));
    EXPECT_TRUE(trust.HasTable("CLIENTS"));
    EXPECT_FALSE(trust.HasTable("NO_SUCH_TABLE"));

    QvDb2::CTable& quotes = bench.controller->Table("QUOTES_TQ");
    const QvDb2::CRow quote = server_test::MakeRow(
        quotes, 9, {{"I_NAME", server_test::Text("WRYI")}, {"TRADEBOARD", server_test::Text("TQBR")}});
    trust.DoUpdate(quotes, quote, QvDb2::CRow(), false);
    std::vector<std::string> lines = record.Take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "push QUOTES_TQ " + std::to_string(quoteFields - 1) + " 1");
    EXPECT_EQ(lines[1].rfind(" WRYI|TQBR|", 0), 0u) << lines[1];

    // A deletion hands over the key alone; the next change carries every field again.
    QvDb2::CTable& clients = bench.controller->Table("CLIENTS");
    const QvDb2::CRow client = server_test::MakeRow(clients, 7, {{"I_LOGIN", server_test::Text("vostok")}});
    trust.OnRowDeleted(clients, client);
    trust.DoUpdate(clients, client, QvDb2::CRow(), true);
    lines = record.Take();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "push CLIENTS 1 1");
    EXPECT_EQ(lines[1], " 7");
    EXPECT_EQ(lines[2], "push CLIENTS " + std::to_string(clientFields) + " 1");
    EXPECT_NE(lines[3].find("|vostok|"), std::string::npos) << lines[3];

    // Asked from another thread, the request is carried out here, on the GUI thread, and answered.
    int answer = -1;
    std::thread library([&] { answer = trust.OnRequestTable("CLIENTS", 0); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer < 0 && std::chrono::steady_clock::now() < deadline) {
        CCustomCallbackQueue::Instance().Process();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    library.join();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(record.Take(), (std::vector<std::string>{"push CLIENTS " + std::to_string(clientFields) + " 0",
                                                       "end CLIENTS"}));
}

TEST(TrustManager, PendingOperationsAreQueuedInOrderNotReplaced) {
    server_test::SControllerBench bench(0, TrustCatalog());
    CTrustManagerDll trust(*bench.controller, TAVRIMEL_LIBRARY);
    for (int kind : {kTrustGroupOrder, kTrustGroupStopLoss}) {
        auto operation = std::make_unique<STrustGroupOperation>();
        operation->first = "TQBR";
        operation->second = "WRYI";
        trust.SetPendingOperation(kind, std::move(operation));
    }
    EXPECT_EQ(trust.GetPendingCount(), 2u);
    EXPECT_EQ(trust.RunPendingOperations(), 2);
    EXPECT_EQ(trust.GetPendingCount(), 0u);
}

}  // namespace

namespace {

// The library's thread still waits for its tables while the library is released: it gives up, so the
// release can end it, and the request left in the queue pushes nothing to the library that is gone.
TEST(TrustManager, ReleasingWhileTheLibrarysThreadWaitsForATableDoesNotHang) {
    server_test::SControllerBench bench(0, TrustCatalog());
    bench.controller->Start();
    CRecord record;
    CTrustManagerDll trust(*bench.controller, TAVRIMEL_LIBRARY);
    ASSERT_NE(trust.BindEntryPoints(2, "trader", "trader", "127.0.0.1"), 0);
    ASSERT_TRUE(trust.IsInited());
    trust.Release();
    EXPECT_FALSE(trust.IsLoaded());
    CCustomCallbackQueue::Instance().Process();
    const std::vector<std::string> lines = record.Take();
    for (const std::string& line : lines) EXPECT_EQ(line.rfind("push ", 0), std::string::npos) << line;
}

}  // namespace
