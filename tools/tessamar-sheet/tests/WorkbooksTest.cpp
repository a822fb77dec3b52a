// The stand-in's cells and books, read back by the tools a user would open them with: openpyxl for the
// cells and their types, Python's csv for the blocks, LibreOffice for a conversion to CSV.
#include "Workbooks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Shell.h"
#include "platform/text/Text.h"

namespace {

// Pokes tab-separated blocks into CWorkbooks, saves them as xlsx files and compares what outside
// programs read from those files with the values poked. The fixture gives each test its own
// folder, and its Write saves changed books before ReadBack or LibreOffice opens them, because
// pokes reach the disk only through WriteChanged. Tests of ranges, topics and file names need no
// folder and call the parsing functions directly.
std::string Output(const std::string& command) { return testing_support::Shell(command).output; }

// Every cell of the sheet as "A1=type:value" lines (n a number, s a text), in openpyxl's order.
std::string ReadBack(const std::string& path, const std::string& sheet) {
    // Values print through %r, so a tab or a leading space inside a text shows up in the
    // comparison. Empty cells are skipped, so a cleared cell appears as a missing line.
    const std::string script =
        "import sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "for row in book[sys.argv[2]].iter_rows():\n"
        "    for cell in row:\n"
        "        if cell.value is None: continue\n"
        "        kind = 'n' if isinstance(cell.value, (int, float)) else 's'\n"
        "        print('%s=%s:%r' % (cell.coordinate, kind, cell.value))\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "sheet-readback.py";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(file) << script;
    return Output("/usr/bin/python3 " + file.string() + " '" + path + "' '" + sheet + "'");
}

class WorkbooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder,
        // which TearDown deletes whole.
        folder = std::filesystem::temp_directory_path() / ("sheet-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    // A failed save is reported but does not stop the test. The path returned is that of "quotes",
    // so a test using another book name can't rely on it.
    std::string Write(sheet::CWorkbooks& books) {
        std::string error;
        EXPECT_TRUE(books.WriteChanged(error)) << error;
        return books.BookPath("quotes");
    }
    std::filesystem::path folder;
};

TEST(SheetNames, RangesTopicsAndBookFiles) {
    // A single cell parses to equal first and last corners, and a lowercase r or c is accepted.
    // The accepted maximum, row 1048576 and column 16384, is the size of an xlsx sheet; one column
    // more fails, as do row 0 and a last row above the first.
    const struct {
        const char* item;
        bool ok;
        sheet::SRange range;
    } ranges[] = {
        {"R1C1", true, {1, 1, 1, 1}},
        {"r2c3", true, {2, 3, 2, 3}},
        {"R2C1:R3C4", true, {2, 1, 3, 4}},
        {"R1048576C16384", true, {1048576, 16384, 1048576, 16384}},
        {"R0C1", false, {}},
        {"R1C16385", false, {}},
        {"R3C1:R2C1", false, {}},
        {"R1C1:", false, {}},
        {"A1", false, {}},
        {"R1C1x", false, {}},
    };
    for (const auto& c : ranges) {
        sheet::SRange range;
        ASSERT_EQ(sheet::ParseRange(c.item, range), c.ok) << c.item;
        if (!c.ok) continue;
        EXPECT_EQ(range.firstRow, c.range.firstRow) << c.item;
        EXPECT_EQ(range.firstColumn, c.range.firstColumn) << c.item;
        EXPECT_EQ(range.lastRow, c.range.lastRow) << c.item;
        EXPECT_EQ(range.lastColumn, c.range.lastColumn) << c.item;
    }
    std::string book, name;
    EXPECT_TRUE(sheet::ParseTopic("[quotes]TQBR", book, name));
    EXPECT_EQ(book + "|" + name, "quotes|TQBR");
    // A book name becomes a file name, so one holding a path is refused. The last sheet name has
    // 34 characters, over Excel's limit of 31.
    for (const char* bad : {"quotes", "[]TQBR", "[quotes]", "[quotes]A:B", "[../x]TQBR",
                            "[q]0123456789012345678901234567890123"})
        EXPECT_FALSE(sheet::ParseTopic(bad, book, name)) << bad;
    EXPECT_EQ(sheet::BookFileName("quotes"), "quotes.xlsx");
    EXPECT_EQ(sheet::BookFileName("Quotes.XLSX"), "Quotes.xlsx");
    EXPECT_EQ(sheet::BookFileName("old.xls"), "old.xlsx");
}

TEST_F(WorkbooksTest, CellsLandWhereOpenpyxlNamesThem) {
    sheet::CWorkbooks books(folder.string());
    // These columns sit where the letters grow or roll over: 26 is Z, 27 AA, 52 AZ, 702 ZZ, 703
    // AAA, and 16384 is XFD, the last one.
    const int columns[] = {1, 26, 27, 52, 702, 703, 16384};
    for (int column : columns)
        ASSERT_TRUE(
            books.Poke("quotes", "TQBR", "R7C" + std::to_string(column), "x" + std::to_string(column)));
    const std::string read = ReadBack(Write(books), "TQBR");
    std::string expected;
    const std::string letters = Output(
        "/usr/bin/python3 -c \"from openpyxl.utils import get_column_letter as g; "
        "print(' '.join(g(c) for c in (1, 26, 27, 52, 702, 703, 16384)))\"");
    std::size_t at = 0;
    // Cuts one name per column from the space-separated list; the newline ends the last one.
    // Column 27 gives "AA7=s:'x27'".
    for (int column : columns) {
        const std::size_t space = letters.find_first_of(" \n", at);
        expected += letters.substr(at, space - at) + "7=s:'x" + std::to_string(column) + "'\n";
        at = space + 1;
    }
    EXPECT_EQ(read, expected);
}

TEST_F(WorkbooksTest, APokedRangeTakesItsCellsExactlyAndNumbersStayNumbers) {
    sheet::CWorkbooks books(folder.string());
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R1C5", "beside"));
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R4C1", "below"));
    // The NUL is appended separately because building a string from a literal stops at the first
    // NUL. Neither it nor the final newline may spill into row 4, where "below" must survive.
    ASSERT_TRUE(
        books.Poke("quotes", "TQBR", "R1C1:R3C4",
                   std::string("1\t-2.5\tGAZP\t =1+1\n") + "2\t +7\t -x\t @a\n3\t \tab\t a b\t10\n" + '\0'));
    EXPECT_EQ(books.Cell("quotes", "TQBR", 3, 4), " a b") << "a fifth cell of a row is not the range's";
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R2C1:R2C3", "z"));
    EXPECT_EQ(books.Cell("quotes", "TQBR", 2, 2), "") << "the range's cells the block leaves out are cleared";
    // In a one-cell range the tab is part of the text, not a separator. The saved cell holds the
    // tab and "ab" without the leading space, whereas " a b" keeps its space.
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R3C2", " \tab"));
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R2C4", "Лукойл"));
    EXPECT_FALSE(books.Poke("quotes", "TQBR", "A1", "no"));
    // E1 and A4 lie outside the poked range and stay. B2 and C2 are absent because "z" filled only
    // the first of three cells. The expected text is converted from CP1251 because the readback is
    // UTF-8.
    EXPECT_EQ(ReadBack(Write(books), "TQBR"),
              platform::text::Cp1251ToUtf8("A1=n:1\nB1=n:-2.5\nC1=s:'GAZP'\nD1=s:'=1+1'\nE1=s:'beside'\n"
                                           "A2=s:'z'\nD2=s:'Лукойл'\n"
                                           "A3=n:3\nB3=s:'\\tab'\nC3=s:'ab'\nD3=s:' a b'\n"
                                           "A4=s:'below'\n"));
}

TEST_F(WorkbooksTest, TheBlockTextReadsAsTheSameCellsThroughPythonCsv) {
    const std::string block = "1\tGAZP\t150.5\n2\t =1+1\t-3\n3\ta b\t7";
    sheet::CWorkbooks books(folder.string());
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R2C1:R4C3", block));
    const std::filesystem::path file = folder / "block.txt";
    std::ofstream(file) << block;
    const std::string cells = Output(
        "/usr/bin/python3 -c \"import csv,sys; [print('|'.join(r)) for r in "
        "csv.reader(open(sys.argv[1]), delimiter='\\t')]\" " +
        file.string());
    // Python's csv keeps the space in " =1+1", so Cell must return it too, although the saved book
    // shows "=1+1". The block starts at row 2, so its first line is compared with R2C1 to R2C3.
    std::string expected;
    for (int r = 2; r <= 4; ++r) {
        for (int c = 1; c <= 3; ++c) expected += (c > 1 ? "|" : "") + books.Cell("quotes", "TQBR", r, c);
        expected += "\n";
    }
    EXPECT_EQ(cells, expected);
}

TEST_F(WorkbooksTest, LibreOfficeConvertsTheBookToTheSameValues) {
    if (Output("command -v soffice").empty()) GTEST_SKIP() << "LibreOffice is not installed";
    sheet::CWorkbooks books(folder.string());
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R1C1:R2C3", "1\tGAZP\t150.5\n2\t =1+1\t-3"));
    const std::string path = Write(books);
    // HOME points into the test folder so that LibreOffice's profile is created there and removed
    // with it. If the conversion fails, no CSV exists, the text read is empty and the comparison
    // fails.
    Output("cd '" + folder.string() + "' && HOME='" + folder.string() +
           "' soffice --headless --convert-to csv --outdir '" + folder.string() + "' '" + path +
           "' >/dev/null 2>&1");
    std::ifstream csv(folder / "quotes.csv");
    const std::string text((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // A formula would have come out as 2, so "=1+1" here shows that the cell was stored as text.
    EXPECT_EQ(text, "1,GAZP,150.5\n2,=1+1,-3\n");
}

TEST_F(WorkbooksTest, OnlyChangedBooksAreWrittenAndAReaderNeverSeesHalfABook) {
    sheet::CWorkbooks books(folder.string());
    // Opening a sheet counts as a change even with no cell poked, so an empty book still gets its
    // file.
    books.Open("quotes", "TQBR");
    EXPECT_TRUE(books.HasChanges());
    Write(books);
    EXPECT_FALSE(books.HasChanges());
    EXPECT_TRUE(std::filesystem::exists(folder / "quotes.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(folder / "quotes.xlsx.partial"));
    ASSERT_TRUE(books.Poke("quotes", "TQBR", "R1C1", "5"));
    EXPECT_TRUE(books.HasChanges());
}

}  // namespace
