// A book window's live export into a recording sheet: the column formats, titles and blocks of one
// snapshot, the queue the window fills, and the export switching itself off when no sheet answers.
#include "terminal/export/OrderBookExcelExport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "terminal/export/RecordingSheet.h"

namespace {

using namespace export_test;
using Writes = std::vector<std::pair<std::string, std::string>>;

const HWND kOwner = reinterpret_cast<HWND>(0x1234);

SOrderBookExportData Book(std::vector<std::vector<CVarType>> rows, int full = 1) {
    SOrderBookExportData book;
    book.full = full;
    book.columns = {{"Цена", SOrderBookExportColumn::kPrice},
                    {"Объем", SOrderBookExportColumn::kGeneral},
                    {"Время", SOrderBookExportColumn::kDateTime}};
    book.rows = std::move(rows);
    book.priceDecimals = 4;
    return book;
}

class OrderBookExcelExportTest : public ::testing::Test {
protected:
    OrderBookExcelExportTest() {
        folder = std::filesystem::temp_directory_path() / ("book-export-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        g_sheetTopic = "[books]TQBR";
        Apply(3, 2, 1);
    }
    ~OrderBookExcelExportTest() override {
        exporter.Stop(true);
        sheet.Stop();
        std::filesystem::remove_all(folder);
    }
    void Apply(unsigned row, unsigned column, unsigned titles, const std::string& workbook = "books") {
        SOrderBookExExportSettings settings;
        settings.exportOn = 1;
        settings.workbook = workbook;
        settings.sheet = "TQBR";
        settings.rowNum = row;
        settings.columnNum = column;
        settings.title = titles;
        exporter.ApplySettings(settings);
    }
    // The commands go out without waiting for the sheet: the writes are waited for.
    Writes Written(std::size_t count = 0) {
        sheet.Writes(count);
        std::lock_guard lock(sheet.log.lock);
        Writes writes = sheet.log.writes;
        sheet.log.writes.clear();
        return writes;
    }

    std::filesystem::path folder;
    CRecordingHost host;
    COrderBookExcelExport exporter{host, [] { return kOwner; }};
    CRecordingSheet sheet;
};

TEST_F(OrderBookExcelExportTest, AFullSnapshotFormatsTheColumnsWritesTheTitlesAndPokesItsRowsAsOneBlock) {
    ASSERT_TRUE(sheet.Start());
    const std::vector<std::vector<CVarType>> rows = {
        {CVarType(101.25), CVarType(10), CVarType("10:00:01")},
        {CVarType(101.5), CVarType(3), CVarType("=1+1")},
    };
    exporter.ExportBook(Book(rows));
    const Writes full = {
        {"!", "[Select(\"C2:C2\")][FORMAT.NUMBER(\"#0,####\")]"},
        {"!", "[Select(\"C3:C3\")][FORMAT.NUMBER(\"#\")]"},
        {"!", "[Select(\"C4:C4\")][FORMAT.NUMBER(\"@\")]"},
        {"!", "[Select(\"R1C1\")]"},
        {"R3C2", "Цена"},
        {"R3C3", "Объем"},
        {"R3C4", "Время"},
        // The range is exactly the rows and columns sent; a formula-like text is guarded.
        {"R4C2:R5C4", "101.25\t10\t10:00:01\n101.5\t3\t =1+1"},
    };
    EXPECT_EQ(Written(full.size()), full);

    // A later snapshot writes its rows alone, below the title row the first one left.
    exporter.ExportBook(Book({rows[1]}, 0));
    EXPECT_EQ(Written(), (Writes{{"R4C2:R4C4", "101.5\t3\t =1+1"}}));

    // Without titles the rows begin at the start row; an empty snapshot only formats.
    Apply(3, 2, 0);
    exporter.ExportBook(Book({rows[0]}, 0));
    EXPECT_EQ(Written(), (Writes{{"R3C2:R3C4", "101.25\t10\t10:00:01"}}));
    exporter.ExportBook(Book({}));
    EXPECT_EQ(Written(4).size(), 4u) << "three formats and the select";
    EXPECT_TRUE(host.Logged().empty());
}

TEST(OrderBookExcelExportFormats, ADecimalColumnGetsOneHashADecimalAndTwoWithoutDecimals) {
    const struct {
        int kind, decimals;
        const char* command;
    } cases[] = {
        {SOrderBookExportColumn::kPrice, 0, "[Select(\"C5:C5\")][FORMAT.NUMBER(\"#0,##\")]"},
        {SOrderBookExportColumn::kPrice, -3, "[Select(\"C5:C5\")][FORMAT.NUMBER(\"#0,##\")]"},
        {SOrderBookExportColumn::kPrice, 6, "[Select(\"C5:C5\")][FORMAT.NUMBER(\"#0,######\")]"},
        {SOrderBookExportColumn::kGeneral, 6, "[Select(\"C5:C5\")][FORMAT.NUMBER(\"#\")]"},
        {SOrderBookExportColumn::kDateTime, 6, "[Select(\"C5:C5\")][FORMAT.NUMBER(\"@\")]"},
        {7, 2, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COrderBookExcelExport::ColumnFormatCommand(5, c.kind, c.decimals), c.command)
            << c.kind << " " << c.decimals;
}

// Every poke stays inside the 10 000-byte buffer, its range holds exactly the lines it carries, and
// the blocks follow one another row by row.
void ExpectContiguousBlocks(const Writes& writes, int firstRow, std::size_t rows, int width) {
    int next = firstRow;
    std::size_t lines = 0;
    for (const auto& [item, text] : writes) {
        if (item == "!" || item.find(':') == std::string::npos) continue;
        EXPECT_LE(text.size() + 1, COrderBookExcelExport::kBlockBuffer) << item;
        const int inBlock = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        EXPECT_EQ(item, CComExcelExport::RangeName(next, 1, next + inBlock - 1, width)) << text.substr(0, 40);
        next += inBlock;
        lines += static_cast<std::size_t>(inBlock);
    }
    EXPECT_EQ(lines, rows);
}

TEST_F(OrderBookExcelExportTest, LongRowsAndCellsGoInBlocksThatNeverPassTheBuffer) {
    ASSERT_TRUE(sheet.Start());
    Apply(1, 1, 0);
    // Three columns: the threshold is 10 000 - 768; rows of 3 x 255 characters close a block each 12.
    const std::string longCell(300, 'x');
    std::vector<std::vector<CVarType>> rows(50, {CVarType(longCell.c_str()), CVarType(1), CVarType("a")});
    exporter.ExportBook(Book(rows, 0));
    Writes writes = Written();
    ExpectContiguousBlocks(writes, 1, rows.size(), 3);
    EXPECT_GT(writes.size(), 1u);
    EXPECT_EQ(writes.front().second.substr(0, 256), std::string(255, 'x') + "\t") << "cut to 255";
    ASSERT_EQ(host.Logged().size(), 1u) << "the cut is logged once a snapshot";

    // Forty cells or more: every row is a block of its own, its cells cut to their share.
    SOrderBookExportData wide = Book({}, 0);
    wide.rows.assign(3, std::vector<CVarType>(40, CVarType(longCell.c_str())));
    exporter.ExportBook(wide);
    writes = Written();
    ASSERT_EQ(writes.size(), 3u);
    ExpectContiguousBlocks(writes, 1, 3, 40);
    EXPECT_EQ(writes[0].second.size(), 40u * 249 + 39);
}

TEST_F(OrderBookExcelExportTest, TheWindowsQueueKeepsTheOldestAndTheSupersedeFlagDropsTheRest) {
    SOrderBookExportData source = Book({{CVarType(1.0), CVarType(1), CVarType("a")}});
    exporter.QueueBook();
    EXPECT_EQ(exporter.GetQueuedCount(), 0u) << "no source before the start";
    // No sheet: the worker is stopped before it takes anything.
    exporter.Start(source);
    exporter.Stop(true);
    EXPECT_TRUE(exporter.IsExportOn()) << "a stop with wait keeps the export on";
    for (int i = 0; i < 3; ++i) {
        source.rows[0][1] = CVarType(i);
        exporter.QueueBook();
    }
    ASSERT_EQ(exporter.GetQueuedCount(), 3u);
    SOrderBookExportData taken;
    ASSERT_TRUE(exporter.PopBook(taken));
    EXPECT_EQ(taken.rows[0][1].GetLong(), 0) << "the oldest";
    EXPECT_EQ(exporter.GetQueuedCount(), 0u);
    EXPECT_FALSE(exporter.PopBook(taken));

    SOrderBookExExportSettings off = exporter.GetSettings();
    off.exportOn = 0;
    exporter.ApplySettings(off);
    exporter.QueueBook();
    EXPECT_EQ(exporter.GetQueuedCount(), 0u) << "nothing queues while the export is off";
}

TEST_F(OrderBookExcelExportTest, TheWorkerWritesWhatTheWindowQueuesIntoTheRunningSheet) {
    ASSERT_TRUE(sheet.Start());
    SOrderBookExportData source = Book({{CVarType(2.5), CVarType(7), CVarType("b")}});
    ASSERT_TRUE(exporter.StartWorker(&source));
    exporter.QueueBook();
    const Writes writes = sheet.Writes(8);
    ASSERT_EQ(writes.size(), 8u);
    EXPECT_EQ(writes.back(), (std::pair<std::string, std::string>{"R4C2:R4C4", "2.5\t7\tb"}));
    exporter.Stop(true);
    EXPECT_FALSE(exporter.IsRunning());
}

TEST_F(OrderBookExcelExportTest, WithoutASheetTheExportLogsTheFailureAndSwitchesItselfOff) {
    exporter.ExportBook(Book({}));
    EXPECT_EQ(host.Logged(), std::vector<std::string>{"Ошибка подключения к Excel"});
    EXPECT_EQ(host.switchedOff, 1);
    EXPECT_EQ(host.lastSwitchedOff, kOwner);
    EXPECT_FALSE(exporter.IsExportOn());
    EXPECT_EQ(exporter.GetSettings().workbook, "books") << "the rest of the settings stays";
}

TEST_F(OrderBookExcelExportTest, ATopicOf259CharactersConnectsAndALongerOneIsRefused) {
    // "[" + workbook + "]TQBR": a workbook of 253 characters makes 259.
    const std::string workbook(253, 'w');
    g_sheetTopic = "[" + workbook + "]TQBR";
    ASSERT_TRUE(sheet.Start());
    Apply(1, 1, 0, workbook);
    exporter.ExportBook(Book({{CVarType(1)}}, 0));
    EXPECT_EQ(Written().size(), 1u);
    EXPECT_TRUE(host.Logged().empty());

    g_sheetTopic = "[" + workbook + "w]TQBR";
    Apply(1, 1, 0, workbook + "w");
    exporter.ExportBook(Book({{CVarType(1)}}, 0));
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(host.Logged(), std::vector<std::string>{"Ошибка подключения к Excel"});
}

}  // namespace
