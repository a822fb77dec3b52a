// The live export of a representation into a recording sheet: a DDE server of the test's own on a
// thread of its own, which notes every poke and command and may stall.
#include "terminal/export/ComExcelExport.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "terminal/export/ExcelSell.h"
#include "terminal/export/RecordingSheet.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"

namespace {

using namespace std::chrono_literals;
using tables_test::MakeColumns;
using tables_test::MakeRow;
using tables_test::Text;
using namespace export_test;

// Fixture for the tests below: a QUOTES table of three columns, an exporter on a clock the test
// sets, and the recording sheet, not started. Add stores rows, Bind builds the representation and
// hands it over, and StartSheet and StartWorker follow where a test wants live writes.
class ComExcelExportTest : public ::testing::Test {
protected:
    ComExcelExportTest() : source(nullptr) {
        // The process id in the name gives test processes running side by side separate folders.
        folder = std::filesystem::temp_directory_path() / ("export-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        // The topic is made of the workbook and sheet set below, "quotes" and "TQBR"; change them
        // together, or the exporter looks for a sheet this server does not offer.
        g_sheetTopic = "[quotes]TQBR";
        // MakeColumns puts the key column in front, so a row takes three values: key, name and
        // last price.
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_LAST", VT_R8}});
        table = source.CreateTable("QUOTES", "", columns.data(), static_cast<int>(columns.size()), false,
                                   true, true, false);
        table->Open();
        // The clock reads the member on each call, so a test moves time by changing now and need
        // not sleep.
        exporter.SetClock([this] { return now; });
        STableViewExcelExport settings;
        settings.exportOn = 1;
        settings.workbook = "quotes";
        settings.sheet = "TQBR";
        // With titles on, row 2 holds the titles and the data starts at row 3, column 3. The cell
        // names expected below rest on these two numbers.
        settings.rowNum = 2;
        settings.columnNum = 3;
        settings.title = 1;
        exporter.ApplySettings(settings);
    }
    ~ComExcelExportTest() override {
        // The exporter stops before the sheet it writes to, and the folder goes last, once both
        // have been told to stop.
        exporter.Stop(true);
        StopSheet();
        std::filesystem::remove_all(folder);
    }
    void Add(long long key, const char* name, double last) {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with the row
        // missing.
        ASSERT_TRUE(
            source.StoreNewRow(*table, MakeRow({CVarType(key), Text(name), CVarType(last)}), false, false));
    }
    void Bind() {
        representation = std::make_unique<QvDb2::CTableRepresentation>(source, "QUOTES", nullptr, nullptr);
        representation->Connect();
        representation->Refresh();
        // The exporter gets the address of the owning pointer, so the fixture keeps ownership of
        // the representation.
        exporter.Bind(&representation);
    }
    void StartSheet() { ASSERT_TRUE(sheetServer.Start()); }
    void StopSheet() { sheetServer.Stop(); }
    // The list runs from the start of the test, not from the last call: after a full job of six
    // writes, the cells of the next job begin at index 6.
    std::vector<std::pair<std::string, std::string>> Writes(std::size_t count) {
        return sheetServer.Writes(count);
    }

    std::filesystem::path folder;
    tables_test::CRecordingDataSource source;
    QvDb2::CTable* table = nullptr;
    std::unique_ptr<QvDb2::CTableRepresentationBase> representation;
    CRecordingHost host;
    // Declared after host, which it reports to, so that it is destroyed first.
    CComExcelExport exporter{host};
    std::time_t now = 1000;
    CRecordingSheet sheetServer;
};

TEST(FormulaGuard, TextsTheSheetWouldTakeForFormulasOrSignedEntriesAreGuarded) {
    // The first character decides, except that a minus is let through when the whole text is one
    // number with a comma or a point: "-5,5" passes, "-5,5,5" and "-5 abc" do not. A plus is
    // guarded even before a number, while "5-" and "a=1" start harmlessly.
    const struct {
        const char* text;
        bool guarded;
    } cases[] = {
        {"", false},     {"abc", false},   {"5", false},   {"-5", false},    {"-5,5", false},
        {"-5.5", false}, {"=A1", true},    {"=1+1", true}, {"+7", true},     {"+1,5", true},
        {"-x", true},    {"-5 abc", true}, {"@a", true},   {"*2", true},     {"\tabc", true},
        {"\rabc", true}, {"-", true},      {"5-", false},  {"-5,5,5", true}, {"a=1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CComExcelExport::IsFormulaLikeText(c.text), c.guarded) << "[" << c.text << "]";
        EXPECT_EQ(CComExcelExport::NeedsLeadingSpace(c.text), c.guarded) << "one rule for both";
    }
    EXPECT_EQ(CComExcelExport::CellText(Text("=1+1"), true), " =1+1");
    // In a block, tabs part the cells and line breaks the rows, so those inside a text become
    // blanks.
    EXPECT_EQ(CComExcelExport::CellText(Text("a\tb\nc"), true), "a b c") << "a block keeps its cells";
    // A lone cell keeps its tab and gets the guarding blank in front. In a block the tab itself
    // turns into a blank, and no second one is added.
    EXPECT_EQ(CComExcelExport::CellText(Text("\tx"), false), " \tx");
    EXPECT_EQ(CComExcelExport::CellText(Text("\tx"), true), " x");
    EXPECT_EQ(CComExcelExport::CellText(CVarType(-2.5), true), "-2.5") << "numbers go out locale-free";
}

TEST(ExcelSell, StepsOfZeroMoveByOneAndNoBoundIsChecked) {
    const struct {
        int step;
        int row, column;
    } cases[] = {{0, 6, 6}, {3, 8, 8}, {-7, -2, -2}};
    for (const auto& c : cases) {
        CExcelSell cell(5, 5);
        cell.NextRow(c.step);
        cell.NextColumn(c.step);
        EXPECT_EQ(cell.GetRow(), c.row) << c.step;
        EXPECT_EQ(cell.GetColumn(), c.column) << c.step;
        // A step back with the same argument undoes the step forward, also for zero and negative
        // steps: 5 goes to -2 by -7 and returns to 5.
        cell.PrevRow(c.step);
        cell.PrevColumn(c.step);
        EXPECT_EQ(cell.GetRow(), 5);
        EXPECT_EQ(cell.GetColumn(), 5);
    }
}

TEST_F(ComExcelExportTest, AFullJobWritesTitlesThenExactBlocksAndARowJobItsCells) {
    Add(1, "GAZP", 150.5);
    Add(2, "=1+1", -3);
    Add(3, "a\tb", 7);
    Bind();
    exporter.SetNumberColumn(true);
    StartSheet();
    ASSERT_TRUE(exporter.StartWorker(&representation));
    exporter.QueueFullExport(false);
    const auto writes = Writes(6);
    ASSERT_EQ(writes.size(), 6u);
    const std::string titles[] = {"№", "#I_KEY", "#I_NAME", "#I_LAST"};
    // The titles go out one poke a cell, from R2C3 to R2C6: the number column, then the three
    // fields.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(writes[static_cast<std::size_t>(i)].first, CComExcelExport::CellName(2, 3 + i));
        EXPECT_FALSE(writes[static_cast<std::size_t>(i)].second.empty());
    }
    EXPECT_EQ(writes[0].second, titles[0]);
    // The recording sheet notes a command under the item "!", so the selection sent between titles
    // and data shows up in the order of writes.
    EXPECT_EQ(writes[4], std::make_pair(std::string("!"), std::string("[Select(\"R1C1\")]")));
    EXPECT_EQ(writes[5].first, "R3C3:R5C6") << "three rows of four cells, not one more";
    // The text "=1+1" gets its blank, but -3 is a number and goes without one; the tab in "a\tb"
    // must not open a fifth cell.
    EXPECT_EQ(writes[5].second, "1\t1\tGAZP\t150.5\n2\t2\t =1+1\t-3\n3\t3\ta b\t7");

    ASSERT_TRUE(
        source.StoreUpdatedRow(*table, MakeRow({CVarType(2LL), Text("+7"), CVarType(8.0)}), false, false));
    // The row index counts from 0 below the titles, so 1 is sheet row 4. Its four cells arrive as
    // single pokes at indexes 6 to 9.
    exporter.QueueRowExport(1);
    const auto changed = Writes(10);
    ASSERT_EQ(changed.size(), 10u);
    EXPECT_EQ(changed[6], std::make_pair(std::string("R4C3"), std::string("2")));
    EXPECT_EQ(changed[8], std::make_pair(std::string("R4C5"), std::string(" +7")));
    EXPECT_EQ(changed[9], std::make_pair(std::string("R4C6"), std::string("8")));
}

TEST_F(ComExcelExportTest, BlocksCloseAtThreeQuartersOfTheBufferAndTheNextStartsBelow) {
    const std::string name(180, 'x');
    for (long long key = 1; key <= 100; ++key) Add(key, name.c_str(), 1);
    Bind();
    StartSheet();
    ASSERT_TRUE(exporter.StartWorker(&representation));
    exporter.QueueFullExport(false);
    const auto writes = Writes(6);
    ASSERT_GE(writes.size(), 6u);
    // Rows of about 190 bytes: the first block closes with the row that passes 7500.
    std::size_t length = 0;
    int firstBlock = 0;
    // Adds up digits of the key, tab, name, tab, "1" and line end: 185 bytes for keys 1 to 9, then
    // 186. At 7500 that is 7431 after 40 rows and 7617 after 41, so the first block is R3C3:R43C5
    // and the next starts at R44C3.
    while (length < CComExcelExport::kBlockClose)
        length += std::to_string(++firstBlock).size() + 1 + name.size() + 1 + 1 + 1;
    EXPECT_EQ(writes[4].first, CComExcelExport::RangeName(3, 3, 3 + firstBlock - 1, 5));
    EXPECT_EQ(writes[5].first.substr(0, writes[5].first.find(':')),
              CComExcelExport::CellName(3 + firstBlock, 3));
    // The added byte leaves room for the terminating zero in the buffer.
    for (const auto& [item, text] : writes) EXPECT_LE(text.size() + 1, CComExcelExport::kBlockBuffer);
}

// No worker is started here, so nothing takes jobs from the queue and the counts show the queueing
// rules alone.
TEST_F(ComExcelExportTest, QueueRulesThrottleSpacingLimitAndReplacement) {
    for (long long key = 1; key <= 100; ++key) Add(key, "A", 1);
    Bind();
    // 100 rows x 3 columns: a throttle of 0, so every throttled request is queued.
    exporter.QueueFullExport(true);
    exporter.QueueFullExport(true);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 1u) << "a Full job replaces what is queued";
    exporter.QueueRowExport(3);
    exporter.QueueRowExport(4);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 3u);
    exporter.QueueFullExport(false);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 1u) << "the Row jobs are dropped";

    // Rows jobs 5 seconds apart at least.
    exporter.Stop(true);
    exporter.Bind(&representation);
    exporter.QueueRowsExport({{CVarType(1)}}, false);
    now += 4;
    exporter.QueueRowsExport({{CVarType(2)}}, false);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 1u);
    // This makes 6 s since the accepted request but 2 s since the dropped one, so a dropped
    // request must not restart the 5 s.
    now += 2;
    exporter.QueueRowsExport({{CVarType(3)}}, true);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 2u) << "6 s after the first";

    // 3000 x 3 gives a throttle of 6 s.
    for (long long key = 101; key <= 3000; ++key) Add(key, "A", 1);
    exporter.Bind(&representation);
    exporter.QueueFullExport(true);
    now += 5;
    // An unthrottled request goes through at once and must not move the throttle's start: the
    // throttled one 1 s later is still accepted, 6 s after the first.
    exporter.QueueFullExport(false);
    exporter.QueueRowExport(0);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 2u);
    exporter.QueueFullExport(true);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 2u) << "5 s after a throttled request of 6 s: dropped";
    now += 1;
    exporter.QueueFullExport(true);
    EXPECT_EQ(exporter.GetQueuedJobCount(), 1u);

    for (long long key = 3001; key <= 100000; ++key) Add(key, "A", 1);
    exporter.QueueFullExport(false);
    EXPECT_TRUE(host.shown.empty()) << "100 000 rows still go";
    Add(100001, "A", 1);
    // A Row job is queued first so that the refusal below can be seen to leave both it and the
    // earlier Full job in place.
    exporter.QueueRowExport(0);
    exporter.QueueFullExport(false);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], "Ошибка!|Нельзя экспортировать больше 100 000 строк");
    EXPECT_EQ(exporter.GetQueuedJobCount(), 2u) << "nothing queued, nothing dropped";
    EXPECT_TRUE(exporter.IsExportOn());
}

TEST_F(ComExcelExportTest, WithoutTheSheetTheExportLogsAndSwitchesItselfOff) {
    Add(1, "A", 1);
    Bind();
    ASSERT_TRUE(exporter.StartWorker(&representation));
    exporter.QueueFullExport(false);
    // Polls for up to 3 s and leaves as soon as the export is off, since the worker switches it
    // off on its own thread.
    for (int i = 0; i < 300 && exporter.IsExportOn(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(exporter.IsExportOn());
    EXPECT_EQ(host.switchedOff, 1);
    EXPECT_EQ(host.Logged(), std::vector<std::string>{"Ошибка подключения к Excel"});
    EXPECT_EQ(exporter.GetSettings().exportOn, 0) << "the view saves it off";
}

TEST_F(ComExcelExportTest, AStalledSheetTimesThePokeOutAndTheWorkerGoesOnInOrder) {
    Add(1, "A", 1);
    Bind();
    StartSheet();
    ASSERT_TRUE(exporter.StartWorker(&representation));
    exporter.QueueFullExport(false);
    // Three titles, the selection and one block: the full job is done before the delay is set, so
    // the stall hits the row job alone.
    ASSERT_EQ(Writes(5).size(), 5u);
    g_pokeDelayMs = 3500;
    exporter.QueueRowExport(0);
    // Gives the worker time to take the row job and get stuck in its first poke before the stop.
    std::this_thread::sleep_for(200ms);
    // A stop gives up waiting for a stalled worker; the start after it waits for it to end.
    exporter.Stop(true);
    ASSERT_TRUE(exporter.StartWorker(&representation));
    EXPECT_EQ(exporter.GetWorkerCount(), 1);
    // The start has waited for the old worker to end, so its error is already in the log and can
    // be read without polling.
    const std::vector<std::string> logged = host.Logged();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Ошибка записи в Excel: R3C3, код 0x400B");
    g_pokeDelayMs = 0;
    ASSERT_TRUE(
        source.StoreUpdatedRow(*table, MakeRow({CVarType(1LL), Text("B"), CVarType(2.0)}), false, false));
    exporter.QueueRowExport(0);
    // Nine is the five writes of the full job, the late poke and the three cells of the new row.
    const auto writes = Writes(9);
    ASSERT_GE(writes.size(), 9u);
    // The stalled poke arrives late (the sheet takes it once it goes on), then the new row's cells.
    EXPECT_EQ(writes[writes.size() - 2], std::make_pair(std::string("R3C4"), std::string("B")));
    EXPECT_EQ(writes.back(), std::make_pair(std::string("R3C5"), std::string("2")));
}

}  // namespace
