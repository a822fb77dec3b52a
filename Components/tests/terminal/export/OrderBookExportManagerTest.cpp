// The workbook export of the listed books over a monitor of the test's own and a recording sheet:
// the blocks of eight lines in list order, the emptied book, the settings file, and the export that
// stops with the connection and switches itself off when no sheet answers.
#include "terminal/export/OrderBookExportManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "common/Shell.h"
#include "terminal/export/RecordingSheet.h"
#include "terminal/tables/Table.h"

namespace {

using namespace export_test;
using namespace std::chrono_literals;

std::unique_ptr<QvDb2::CTable> MakeBookTable() {
    auto table = std::make_unique<QvDb2::CTable>(nullptr, "BOOK", "", -1, false, false);
    std::vector<QvDb2::CColumn> columns;
    const char* acronyms[] = {"I_RID", "I_NAME", "I_PRICE", "TRADEBOARD"};
    for (unsigned i = 0; i < 4; ++i)
        columns.emplace_back(i, acronyms[i], i == 0 ? VT_I8 : VT_BSTR, acronyms[i], 8, "", 0, 0, true, 10,
                             false, false);
    table->SetColumns(columns.data(), static_cast<int>(columns.size()));
    return table;
}

class CMonitor : public COrderBookMonitor {
public:
    std::vector<std::string> calls;

protected:
    const QvDb2::CTable* FindTable(const std::string& name) const override {
        return name == "BOOK" ? m_table.get() : nullptr;
    }
    void OnSubscribe(const std::string&, const std::string& board, const std::string& code, bool) override {
        calls.push_back("+" + board + "/" + code);
    }
    void OnUnsubscribe(const std::string&, const std::string& board, const std::string& code, bool) override {
        calls.push_back("-" + board + "/" + code);
    }

private:
    std::unique_ptr<QvDb2::CTable> m_table = MakeBookTable();
};

std::unique_ptr<SOrderBookQuote> Quote(std::int64_t key, double price, int volume, int side,
                                       const char* date = "16.12.2026") {
    auto quote = std::make_unique<SOrderBookQuote>();
    quote->key = key;
    quote->time = CVarType("10:00:01");
    quote->date = CVarType(date);
    quote->price = CVarType(price);
    quote->volume = CVarType(volume);
    quote->side = CVarType(side);
    return quote;
}

class OrderBookExportManagerTest : public ::testing::Test {
protected:
    OrderBookExportManagerTest() {
        folder = std::filesystem::temp_directory_path() / ("kvp-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        g_sheetTopic = "[books]TQBR";
        SKvpExportServices services;
        services.bookTable = [](const std::string& market) { return market == "TQBR" ? "BOOK" : ""; };
        services.market = [](const std::string& market, std::string& board, std::string& name) {
            board = market;
            name = "Т+ Акции";
            return market != "GONE";
        };
        services.decimals = [](const std::string&, const std::string& code) {
            return code == "SBER" ? 2 : 6;
        };
        services.log = [this](const std::string& text, bool error) {
            std::lock_guard lock(logLock);
            logged.push_back((error ? "! " : "") + text);
        };
        services.stopped = [this] { ++stopped; };
        services.today = [] { return std::string("16.12.2026"); };
        manager = std::make_unique<COrderBookExcelExportManager>(&monitor, std::move(services),
                                                                 (folder / "kvp_exports.xml").string());
        SKvpExportSettings settings;
        settings.exportOn = 1;
        settings.workbook = "books";
        settings.sheet = "TQBR";
        settings.startRow = 3;
        settings.startColumn = 2;
        settings.rowLineSpacing = 2;
        settings.markets = {{"EMPTY", {"X"}}, {"TQBR", {"SBER", "GAZP"}}};
        manager->SetSettings(settings);
    }
    ~OrderBookExportManagerTest() override {
        g_pokeDelayMs = 0;
        manager->Stop();
        manager.reset();
        sheet.Stop();
        std::filesystem::remove_all(folder);
    }
    // The last text each item got, once `item` holds `text`.
    std::map<std::string, std::string> WaitFor(const std::string& item, const std::string& text) {
        std::map<std::string, std::string> cells;
        for (int i = 0; i < 300; ++i) {
            cells.clear();
            {
                std::lock_guard lock(sheet.log.lock);
                for (const auto& [at, value] : sheet.log.writes) cells[at] = value;
            }
            if (cells[item] == text) break;
            std::this_thread::sleep_for(10ms);
        }
        return cells;
    }
    std::vector<std::string> Logged() {
        std::lock_guard lock(logLock);
        return logged;
    }

    std::filesystem::path folder;
    CMonitor monitor;
    CRecordingSheet sheet;
    std::unique_ptr<COrderBookExcelExportManager> manager;
    std::mutex logLock;
    std::vector<std::string> logged;
    std::atomic<int> stopped{0};
};

TEST_F(OrderBookExportManagerTest, EveryListedBookHasItsBlockOfEightLinesInListOrder) {
    ASSERT_TRUE(sheet.Start());
    ASSERT_TRUE(manager->Start());
    EXPECT_EQ(manager->GetSubscriptionCount(), 2) << "a market without a book table subscribes nothing";
    // GAZP changes first; its block stays the second, as listed.
    monitor.UpdateRow("BOOK", "TQBR", "GAZP", Quote(10, 150.5, 4, 1), true);
    for (int i = 0; i < 3; ++i)
        monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(i + 1, 100 + i, 10 + i, 0), true);
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(4, 104.25, 7, 1), true);
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(5, 103.5, 2, 1, "15.12.2026"), true);

    const std::string sber =
        "100.00\t101.00\t102.00\n10\t11\t12\n\t\t\n10:00:01\t10:00:01\t10:00:01\n"
        "103.50\t104.25\t\n2\t7\t\n\t\t\n15.12.2026\t10:00:01\t";
    auto cells = WaitFor("R3C5:R10C7", sber);
    EXPECT_EQ(cells["R3C5:R10C7"], sber) << "eight lines in one poke, the sell side sorted by price";
    EXPECT_EQ(cells["R3C2"], "TQBR");
    EXPECT_EQ(cells["R3C3"], "SBER");
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(cells["R" + std::to_string(3 + k) + "C4"], COrderBookExcelExportManager::kTitles[k]);
    // Block 1 starts 8 + 2 rows below block 0; no buy quotes leaves its buy lines empty.
    cells = WaitFor("R13C5:R20C5", "\n\n\n\n150.500000\n4\n\n10:00:01");
    EXPECT_EQ(cells["R13C3"], "GAZP");
    EXPECT_EQ(cells["R13C5:R20C5"], "\n\n\n\n150.500000\n4\n\n10:00:01") << "six decimals when unknown";

    // A book whose quotes all went writes an empty block as wide as the last one. They go in one
    // notice: quotes deleted one by one may each be written, every block as wide as the one before.
    monitor.ClearTable("BOOK");
    cells = WaitFor("R3C5:R10C7", "\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t");
    EXPECT_EQ(cells["R3C5:R10C7"], "\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t\n\t\t");
    EXPECT_EQ(Logged(), std::vector<std::string>{"Экспорт стаканов в Excel запущен"});
}

TEST_F(OrderBookExportManagerTest, ALostConnectionStopsTheExportAndKeepsItOnForTheNextLoad) {
    ASSERT_TRUE(manager->Start());
    monitor.calls.clear();
    manager->Stop();
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(manager->GetSubscriptionCount(), 0);
    EXPECT_EQ(monitor.calls, (std::vector<std::string>{"-TQBR/GAZP", "-TQBR/SBER"}));
    EXPECT_EQ(manager->GetSettings().exportOn, 1) << "the user's switch stays";
    EXPECT_TRUE(manager->Start()) << "the next completed load starts it again";
    EXPECT_EQ(manager->GetSubscriptionCount(), 2);

    // No sheet answers: logged, the main window told, the switch off.
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(1, 100, 1, 0), true);
    for (int i = 0; i < 300 && stopped == 0; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(stopped, 1);
    EXPECT_EQ(manager->GetSettings().exportOn, 0);
    const std::vector<std::string> logged = Logged();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "! Ошибка подключения к Excel"), logged.end());
    manager->Stop();
    EXPECT_FALSE(manager->Start()) << "switched off until the user switches it on";

    SKvpExportSettings empty = manager->GetSettings();
    empty.exportOn = 1;
    empty.markets.clear();
    manager->SetSettings(empty);
    EXPECT_FALSE(manager->Start()) << "nothing listed";
}

// A stop while the worker is inside a slow poke: the notices meanwhile do not wait for the poke, the
// stop waits for the worker without holding what the worker needs to end (else it would give up
// only after its full wait), and a start after it writes again.
TEST_F(OrderBookExportManagerTest, AStopDuringAPokeWaitsForTheWorkerWithoutHoldingItUp) {
    ASSERT_TRUE(sheet.Start());
    ASSERT_TRUE(manager->Start());
    g_pokeDelayMs = 100;
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(1, 100, 1, 0), true);
    ASSERT_FALSE(sheet.Writes(1).empty());
    auto slowest = std::chrono::steady_clock::duration::zero();
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        monitor.UpdateRow("BOOK", "TQBR", "GAZP", Quote(100 + i, 150 + i, 1, 1), true);
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_LT(slowest, 60ms) << "a notice waited for the sheet";
    const auto start = std::chrono::steady_clock::now();
    manager->Stop();
    const auto stopping = std::chrono::steady_clock::now() - start;
    EXPECT_LT(stopping, 2500ms) << "the stop gave up on a worker it held up";
    EXPECT_FALSE(manager->IsRunning());
    EXPECT_EQ(manager->GetSubscriptionCount(), 0);
    EXPECT_EQ(manager->GetQueuedCount(), 0u);
    EXPECT_EQ(stopped, 0) << "a slow sheet does not switch the export off";

    g_pokeDelayMs = 0;
    {
        std::lock_guard lock(sheet.log.lock);
        sheet.log.writes.clear();
    }
    ASSERT_TRUE(manager->Start());
    // The stop dropped the books with their last viewer: the new quote is the book.
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(2, 101, 3, 0), true);
    auto cells = WaitFor("R3C5:R10C5", "101.00\n3\n\n10:00:01\n\n\n\n");
    EXPECT_EQ(cells["R3C5:R10C5"], "101.00\n3\n\n10:00:01\n\n\n\n");
}

// Notices, settings changes, stops and starts on this thread while the worker writes, and while it
// stops itself on a sheet that went: nothing is lost or held, the worker is joined every time.
TEST_F(OrderBookExportManagerTest, StopsAndSettingsDuringNoticesWhileTheWorkerWrites) {
    ASSERT_TRUE(sheet.Start());
    const SKvpExportSettings settings = manager->GetSettings();
    std::int64_t key = 1;
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(manager->Start()) << round;
        for (int i = 0; i < 40; ++i) {
            monitor.UpdateRow("BOOK", "TQBR", i % 2 ? "SBER" : "GAZP",
                              Quote(key++, 100 + i, 1 + i, i % 3 ? 0 : 1), true);
            if (i == 20) {
                SKvpExportSettings moved = settings;
                moved.startRow = 3 + round;
                manager->SetSettings(moved);
            }
            if (i % 8 == 0) std::this_thread::sleep_for(2ms);
        }
        manager->Stop();
        EXPECT_FALSE(manager->IsRunning()) << round;
        EXPECT_EQ(manager->GetQueuedCount(), 0u) << round;
        manager->SetSettings(settings);
    }
    EXPECT_EQ(stopped, 0);

    // The sheet goes: the worker stops itself while the notices go on.
    sheet.Stop();
    ASSERT_TRUE(manager->Start());
    for (int i = 0; i < 300 && stopped == 0; ++i) {
        monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(key++, 100 + i % 7, 1, 0), true);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(stopped, 1);
    monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(key++, 99, 1, 0), true);
    EXPECT_EQ(manager->GetQueuedCount(), 0u) << "a stopped export queues nothing";
    manager->Stop();  // the main window's answer to the worker's report
    EXPECT_EQ(manager->GetSubscriptionCount(), 0);
    EXPECT_EQ(manager->GetSettings().exportOn, 0);
}

// The worker reads a book's levels while this thread adds, changes, deletes and clears its quotes:
// it never sees a quote that went, and the block ends as the book stands after its last change.
TEST_F(OrderBookExportManagerTest, ABookChangingWhileTheWorkerReadsItEndsWrittenAsItStands) {
    ASSERT_TRUE(sheet.Start());
    ASSERT_TRUE(manager->Start());
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t key = 1 + i % 20;
        if (i % 600 == 599)
            monitor.ClearTable("BOOK");
        else if (i / 20 % 2)
            monitor.DeleteRow("BOOK", key);
        else
            monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(key, 90 + i % 7, i, 0), true);
    }
    // Wider than any block before, so that its range is known.
    monitor.ClearTable("BOOK");
    std::array<std::string, 8> lines;
    for (int k = 0; k < 25; ++k) {
        monitor.UpdateRow("BOOK", "TQBR", "SBER", Quote(100 + k, 200 + k, k + 1, 0), true);
        const std::string tab = k ? "\t" : "";
        lines[0] += tab + std::to_string(200 + k) + ".00";
        lines[1] += tab + std::to_string(k + 1);
        lines[3] += tab + "10:00:01";
        for (const int empty : {2, 4, 5, 6, 7}) lines[static_cast<std::size_t>(empty)] += tab;
    }
    std::string block;
    for (const std::string& line : lines) block += (block.empty() ? "" : "\n") + line;
    const auto cells = WaitFor("R3C5:R10C29", block);
    EXPECT_EQ(cells.at("R3C5:R10C29"), block);
}

TEST(OrderBookExportItems, TheLinesHoldPricesWithTheDecimalsVolumesYieldsAndTheTimeOfToday) {
    std::vector<SOrderBookRow> rows(3);
    rows[0].price = 101.25;
    rows[0].volume = 3;
    rows[0].hasYield = true;
    rows[0].yield = 7.5;
    std::strcpy(rows[0].time, "10:00:01");
    std::strcpy(rows[0].date, "16.12.2026");
    rows[1].price = -0.5;
    rows[1].volume = 12;
    std::strcpy(rows[1].time, "=1:00:02");
    std::strcpy(rows[1].date, "16.12.2026");
    rows[2].price = 99;
    rows[2].side = 1;
    std::strcpy(rows[2].time, "09:00:00");
    std::strcpy(rows[2].date, "15.12.2026");
    SKvpExportJob job;
    COrderBookExcelExportManager::FillItemColumns(rows, 3, "16.12.2026", job);
    const struct {
        const char* text;
        std::size_t cells;
        const char* what;
    } lines[8] = {
        {"101.250\t-0.500", 2, "prices with the decimals, a negative one unguarded"},
        {"3\t12", 2, "volumes"},
        {"7.5\t", 2, "a yield, then an empty cell for none"},
        {"10:00:01\t =1:00:02", 2, "today's times, a formula-like one guarded"},
        {"99.000", 1, "the sell side's price"},
        {"0", 1, "its volume"},
        {"", 1, "no yield"},
        {"15.12.2026", 1, "another day shows its date"},
    };
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(job.lines[k].text, lines[k].text) << lines[k].what;
        EXPECT_EQ(job.lines[k].cells, lines[k].cells) << lines[k].what;
    }
    EXPECT_EQ(job.longestCell, std::strlen("15.12.2026"));
}

TEST_F(OrderBookExportManagerTest, TheSettingsFileRoundTripsAndReadsAbsentAttributesAsTheirDefaults) {
    manager->SaveSettings();
    const std::string path = manager->GetPath();
    const auto lint = testing_support::Shell("xmllint --noout '" + path + "' 2>&1");
    EXPECT_EQ(lint.status, 0) << lint.output;
    const SKvpExportSettings saved = manager->GetSettings();
    manager->SetSettings(SKvpExportSettings());
    manager->LoadSettings();
    EXPECT_EQ(manager->GetSettings(), saved);

    // Names of elements are not looked at; absent attributes take their defaults.
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
           "<KVPExport Workbook=\"b\"><m code=\"TQBR\"><i shorname=\"SBER\"/><i/></m></KVPExport>\n";
    manager->LoadSettings();
    SKvpExportSettings expected;
    expected.workbook = "b";
    expected.markets = {{"TQBR", {"SBER", ""}}};
    EXPECT_EQ(manager->GetSettings(), expected);

    std::filesystem::remove(path);
    manager->LoadSettings();
    EXPECT_EQ(manager->GetSettings(), SKvpExportSettings()) << "no file: the defaults";
}

}  // namespace
