// Disk-stored tables in real Berkeley DB files, checked against the storage library's own tools.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/kernel/File.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/storage/BerkeleyStore.h"

namespace {

using QvDb2::CRow;
using QvDb2::CTable;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;
using namespace tables_test;

// The status stays -1 when the command could not be started; otherwise it is what pclose returns,
// a wait status rather than a plain exit code. Zero still means that the command succeeded.
struct SRun {
    int status = -1;
    std::string output;
};

// The command goes through the shell, so callers put paths in quotes. Error output is joined to
// the normal output, which lets a failed expectation print the tool's own message.
SRun RunTool(const std::string& command) {
    SRun run;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // Only after the output has been read to its end: closing the pipe earlier could stop a tool
    // that is still writing and so change its status.
    run.status = pclose(pipe);
    return run;
}

bool HaveTools() { return RunTool("command -v db5.3_dump db5.3_verify db5.3_load").status == 0; }

// Two lower-case digits for each byte, high half first, so 0x31 gives "31". The case matters
// because the result is compared with the dump as text.
std::string Hex(const std::vector<unsigned char>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Builds the bytes a record of these values should have: the serialized items end to end, with no
// count and no separator. A record with fewer fields is therefore just shorter.
std::vector<unsigned char> Items(const std::vector<CVarType>& values) {
    std::vector<unsigned char> bytes;
    for (const CVarType& v : values) {
        std::vector<unsigned char> item(v.GetItemSize());
        int length = 0;
        v.Serialize(item.data(), item.size(), &length);
        // The item size is only the room offered; Serialize reports how much it used, and just
        // that part belongs to the record.
        bytes.insert(bytes.end(), item.begin(), item.begin() + length);
    }
    return bytes;
}

// Each test gets a new fixture, and with it an empty folder and a data source without tables.
// Tests open their tables themselves, since opening is often what they check.
class TableStorageTest : public ::testing::Test {
protected:
    TableStorageTest() : sink(journal), source(&sink) {}

    // Columns: key (I8), name (cached for filtering), price, transaction number.
    CTable& MakeStoredTable(const char* name) {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_TXID", VT_UI4}});
        // Column 0 is the key, so 1 is I_NAME. As the only cached column it arrives as
        // values.at(0) in ForEachCachedRow.
        columns[1].filter = 1;
        CTable* table = source.CreateTable(name, dir.path().c_str(), columns.data(),
                                           static_cast<int>(columns.size()), false, false, true, true);
        return *table;
    }

    // Directory order is unspecified, so the names are sorted before tests compare them. The
    // extension keeps log files out of the list.
    std::vector<std::string> DatFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".dat") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The order of these members matters: the sink uses the journal and the source uses the sink,
    // so each is built after what it needs. Destruction runs backwards, so the source goes while
    // the folder still exists.
    TempDir dir;
    Journal journal;
    CRecordingSink sink;
    CRecordingDataSource source;
};

// The files are empty, so the names alone decide. 250 beats 100, -7 and x, which reads as 0; those
// three are reported as older. Names with another case, a longer table name, no number part or
// another extension are neither chosen nor reported.
TEST(TableFileChoice, TakesTheHighestNumberOfTheTableOnly) {
    TempDir dir;
    for (const char* name : {"ORDERS.100.dat", "ORDERS.250.dat", "ORDERS.x.dat", "orders.300.dat",
                             "ORDERSX.400.dat", "ORDERS.dat", "ORDERS.-7.dat", "ORDERS.500.txt"})
        WriteAll(dir.file(name), "");
    std::vector<std::string> older;
    EXPECT_EQ(QvDb2::ChooseTableFile(dir.path().string(), "ORDERS", &older), dir.file("ORDERS.250.dat"));
    std::sort(older.begin(), older.end());
    EXPECT_EQ(older, (std::vector<std::string>{dir.file("ORDERS.-7.dat"), dir.file("ORDERS.100.dat"),
                                               dir.file("ORDERS.x.dat")}));

    // Without a file of its own a table takes a new name numbered by the time.
    const std::string fresh = QvDb2::ChooseTableFile(dir.path().string(), "DEALS", &older);
    // The vector still held three names from the call before, so the call must empty it even when
    // it finds nothing.
    EXPECT_TRUE(older.empty());
    const std::string stem = dir.file("DEALS.");
    ASSERT_EQ(fresh.compare(0, stem.size(), stem), 0) << fresh;
    // stoll stops at the dot before the extension. The assertion above guarantees that the number
    // starts right after the stem.
    const long long n = std::stoll(fresh.substr(stem.size()));
    EXPECT_NEAR(static_cast<double>(n), static_cast<double>(std::time(nullptr)), 5.0);
}

TEST(TableFileChoice, NumbersAreReadAsStrToIntDoes) {
    // Reading stops at the first character that is not a digit, so "12ab" gives 12, and text
    // without a leading number gives 0. A number too large wraps at 32 bits: 4294967297 is 2^32 +
    // 1 and gives 1.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"250", 250}, {"x", 0}, {"", 0}, {"-12", -12}, {"+7", 7}, {"12ab", 12}, {"4294967297", 1}};
    for (const auto& c : cases) EXPECT_EQ(QvDb2::StrToIntA(c.text), c.value) << c.text;
}

TEST_F(TableStorageTest, EveryTableNameFindsItsOwnFileAgain) {
    // Side by side in one folder, the ones with dots among names that are their beginnings.
    const std::vector<std::string> names = {"ORDERS",  "ORDERS.1", "A.B",        "A",
                                            ".HIDDEN", "END.",     "Сделки.2024"};
    // Each table stores its own index as its only key, so the second loop can tell whose file it
    // was given. The file ORDERS.1.100.dat, for example, also begins with "ORDERS." but must not
    // be taken for a file of ORDERS.
    for (std::size_t i = 0; i < names.size(); ++i) {
        CTable& table = MakeStoredTable(names[i].c_str());
        ASSERT_TRUE(table.Open()) << names[i];
        ASSERT_TRUE(table.insertRow(MakeRow({CVarType(static_cast<long long>(i)), Text("x")}), true));
        // A file of an earlier day, whose number is below today's.
        const std::string earlier = dir.file(names[i] + ".100.dat");
        // The path is asked for while the table is open, and the file is renamed only after the
        // table has been closed without deleting it.
        const std::string path = table.GetFilePath();
        ASSERT_TRUE(table.Close(false));
        ASSERT_TRUE(MoveFile(path.c_str(), earlier.c_str()));
    }
    // After this the same names can be created again, and each table has to find its file from the
    // folder alone.
    source.CloseAllTables();
    for (std::size_t i = 0; i < names.size(); ++i) {
        CTable& table = MakeStoredTable(names[i].c_str());
        ASSERT_TRUE(table.Open()) << names[i];
        EXPECT_EQ(table.GetFilePath(), dir.file(names[i] + ".100.dat"));
        EXPECT_TRUE(table.loadDbData(false)) << names[i];
        std::vector<std::int64_t> keys;
        table.ForEachCachedRow(
            [&](std::int64_t key, std::uint32_t, const std::vector<CVarType>&) { keys.push_back(key); });
        EXPECT_EQ(keys, std::vector<std::int64_t>{static_cast<std::int64_t>(i)}) << names[i];
    }
    EXPECT_EQ(DatFiles().size(), names.size()) << "no table made a new file";

    // A name that could climb out of its folder is refused before any file is touched.
    CTable& refused = MakeStoredTable("X..Y");
    // A refused name makes Open throw, whereas a file that cannot be opened makes it return false.
    EXPECT_THROW(refused.Open(), Win32::CException);
    EXPECT_EQ(DatFiles().size(), names.size());
}

TEST_F(TableStorageTest, RowsSurviveTheTableAndOlderFilesGoOnceLoaded) {
    {
        CTable& table = MakeStoredTable("TRADES");
        ASSERT_TRUE(table.Open()) << ReadAll(dir.file("bdberr.log"));
        // The refusal leaves the first opening in force, as the inserts that follow show.
        EXPECT_FALSE(table.Open()) << "a second opening";
        for (long long key = 1; key <= 3; ++key)
            ASSERT_TRUE(
                table.insertRow(MakeRow({CVarType(key), Text(("n" + std::to_string(key)).c_str()),
                                         CVarType(key * 1.5), CVarType(static_cast<unsigned>(10 + key))}),
                                true));
        // A change that carries only the price keeps the name in the file and in the cache.
        ASSERT_TRUE(
            table.changeRow(MakeRow({CVarType(2LL), CVarType(), CVarType(9.25)}), nullptr, nullptr, true));
        // The rows carry transaction numbers 11, 12 and 13. With key 3 deleted, the load further
        // down finds 12 as the highest.
        ASSERT_TRUE(table.deleteRow(MakeRow({CVarType(3LL)}), true));
        source.CloseAllTables();
    }
    const std::vector<std::string> files = DatFiles();
    ASSERT_EQ(files.size(), 1u);

    // An older file of the same table stays until the newer one has been read whole.
    WriteAll(dir.file("TRADES.1.dat"), "");
    CTable& table = MakeStoredTable("TRADES");
    ASSERT_TRUE(table.Open());
    // The number in the table's own file came from the clock, far above 1, so that file is chosen
    // although TRADES.1.dat lies beside it.
    EXPECT_EQ(table.GetFilePath(), dir.file(files[0]));
    EXPECT_TRUE(std::filesystem::exists(dir.file("TRADES.1.dat")));
    EXPECT_TRUE(table.loadDbData(false));
    EXPECT_FALSE(std::filesystem::exists(dir.file("TRADES.1.dat")));
    EXPECT_EQ(table.GetRowCount(), 2u);
    EXPECT_EQ(table.GetMaxTxId(), 12u);
    // The key is given here as a plain int though it was stored as a 64-bit one: the look-up goes
    // by value, not by type.
    const CRow two = table.GetRow(CVarType(2));
    EXPECT_STREQ(two.GetField(1).GetString(), "n2");
    EXPECT_DOUBLE_EQ(two.GetField(2).GetDouble(), 9.25);
    std::vector<std::string> cached;
    table.ForEachCachedRow([&](std::int64_t key, std::uint32_t, const std::vector<CVarType>& values) {
        cached.push_back(std::to_string(key) + "=" + values.at(0).GetString());
    });
    EXPECT_EQ(cached, (std::vector<std::string>{"1=n1", "2=n2"}));

    // Clearing starts the same file anew; closing with deleteFile removes exactly that file.
    EXPECT_TRUE(table.clearRows());
    EXPECT_EQ(table.GetRowCount(), 0u);
    // False therefore does not mean that the load failed; the table is still open and can be
    // closed normally.
    EXPECT_FALSE(table.loadDbData(false)) << "an empty file reads nothing";
    WriteAll(dir.file("OTHER.5.dat"), "");
    EXPECT_TRUE(table.Close(true));
    EXPECT_EQ(DatFiles(), (std::vector<std::string>{"OTHER.5.dat"}));
}

// A read goes straight into storage kept from the read before: a record longer than it, and a short
// one after a long one, come back whole.
TEST_F(TableStorageTest, ReadsOfLongAndShortRecordsInTurnComeBackWhole) {
    CTable& table = MakeStoredTable("NEWS");
    ASSERT_TRUE(table.Open());
    const std::size_t lengths[] = {3, 700, 5, 3000, 1};
    for (std::size_t i = 0; i < std::size(lengths); ++i)
        ASSERT_TRUE(table.insertRow(
            MakeRow({CVarType(static_cast<long long>(i)), Text(std::string(lengths[i], 'a' + i).c_str()),
                     CVarType(1.5 * i), CVarType(7u)}),
            true));
    // The second pass returns from the shortest record to the first, adding one more change of
    // length. Each row repeats a letter of its own, so bytes left from another record would show
    // in the comparison.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < std::size(lengths); ++i) {
            const CRow row = table.GetRow(CVarType(static_cast<long long>(i)));
            EXPECT_EQ(row.GetField(1).GetString(), std::string(lengths[i], 'a' + i)) << i;
            EXPECT_DOUBLE_EQ(row.GetField(2).GetDouble(), 1.5 * i);
        }
}

// A load reads the records many at a time: records over many such reads, holes left by deleted rows,
// and a row larger than a read's buffer all come back.
TEST_F(TableStorageTest, ALoadOfManyRecordsFindsEveryRowThatIsLeft) {
    constexpr long long kRows = 20000;
    const std::string big(60000, 'b');
    // 778 leaves a remainder of 1 when divided by 7, so the large row is not among those deleted
    // below, while its neighbour 777 is.
    const auto name = [&](long long key) { return key == 778 ? big : "n" + std::to_string(key); };
    {
        auto columns = MakeColumns(
            VT_I8,
            {{"I_NAME", VT_BSTR}, {"I_A", VT_BSTR}, {"I_B", VT_BSTR}, {"I_C", VT_BSTR}, {"I_D", VT_BSTR}});
        CTable* table = source.CreateTable("WIDE", dir.path().c_str(), columns.data(),
                                           static_cast<int>(columns.size()), false, false, true, true);
        ASSERT_TRUE(table->Open());
        for (long long key = 0; key < kRows; ++key) {
            // Row 778 takes five texts of 60000 characters: more than one read of the load holds.
            const std::string text = name(key);
            const CVarType other = key == 778 ? Text(big.c_str()) : CVarType();
            ASSERT_TRUE(table->insertRow(
                MakeRow({CVarType(key), Text(text.c_str()), other, other, other, other}), true));
        }
        for (long long key = 0; key < kRows; key += 7)
            ASSERT_TRUE(table->deleteRow(MakeRow({CVarType(key)}), true));
        source.CloseAllTables();
    }
    auto columns = MakeColumns(
        VT_I8, {{"I_NAME", VT_BSTR}, {"I_A", VT_BSTR}, {"I_B", VT_BSTR}, {"I_C", VT_BSTR}, {"I_D", VT_BSTR}});
    CTable* table = source.CreateTable("WIDE", dir.path().c_str(), columns.data(),
                                       static_cast<int>(columns.size()), false, false, true, true);
    ASSERT_TRUE(table->Open());
    ASSERT_TRUE(table->loadDbData(false));
    std::vector<long long> keys;
    table->ForEachCachedRow(
        [&](std::int64_t key, std::uint32_t, const std::vector<CVarType>&) { keys.push_back(key); });
    // Keys 0, 7, 14 up to 19999 were deleted, which leaves 17142 of the 20000, expected in
    // ascending order.
    std::vector<long long> expected;
    for (long long key = 0; key < kRows; ++key)
        if (key % 7 != 0) expected.push_back(key);
    ASSERT_EQ(keys, expected);
    // These take the first key left, the keys around the hole at 777 with the large row among
    // them, and 19998, the last one left because 19999 is a multiple of 7.
    for (const long long key : {1LL, 776LL, 778LL, 779LL, kRows - 2}) {
        const CRow row = table->GetRow(CVarType(key));
        EXPECT_EQ(row.GetField(1).GetString(), name(key)) << "key " << key;
    }
    // Field 5 is the last of the five large texts, so this fails if only the beginning of the row
    // came back.
    EXPECT_EQ(table->GetRow(CVarType(778)).GetField(5).GetString(), big);
}

TEST_F(TableStorageTest, TheLibrarysToolsReadTheFile) {
    if (!HaveTools()) GTEST_SKIP() << "db5.3-util is not installed";
    CTable& table = MakeStoredTable("QUOTES");
    ASSERT_TRUE(table.Open());
    // The keys are out of order on purpose of the check below: record numbers follow insertion, so
    // key 7 becomes record 1 and key -2 record 2. The second row also has a long text and an empty
    // price.
    const std::vector<std::vector<CVarType>> rows = {
        {CVarType(7LL), Text("SBER"), CVarType(250.5), CVarType(3u)},
        {CVarType(-2LL), Text(std::string(2500, 'z').c_str()), CVarType(), CVarType(4u)},
    };
    for (const auto& values : rows) ASSERT_TRUE(table.insertRow(MakeRow(values), true));
    const std::string path = table.GetFilePath();
    // The tools are separate processes that read the file itself, so the table must have finished
    // with it first.
    ASSERT_TRUE(table.Close(false));

    const SRun verify = RunTool("db5.3_verify '" + path + "'");
    EXPECT_EQ(verify.status, 0) << verify.output;
    // For this type of file the dump lists the record numbers only when -k is given.
    const SRun dump = RunTool("db5.3_dump -k '" + path + "'");
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_NE(dump.output.find("type=recno"), std::string::npos);
    // Keys are record numbers as text ("1" is 31), each followed by the row's binary items.
    const std::string expected =
        " 31\n " + Hex(Items(rows[0])) + "\n 32\n " + Hex(Items(rows[1])) + "\nDATA=END";
    // The header before the records is not compared here. Because the expected text runs up to
    // DATA=END, a third record would break the match.
    EXPECT_NE(dump.output.find(expected), std::string::npos) << dump.output;

    // Read back and stored again unchanged, the records are the same bytes.
    CRecordingDataSource next(&sink);
    // No column is marked for filtering this time, so the comparison also shows that caching a
    // column makes no difference to the stored bytes.
    auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_TXID", VT_UI4}});
    CTable& read = *next.CreateTable("QUOTES", dir.path().c_str(), columns.data(),
                                     static_cast<int>(columns.size()), false, false, true, true);
    ASSERT_TRUE(read.Open());
    EXPECT_TRUE(read.loadDbData(false));
    for (const auto& values : rows)
        ASSERT_TRUE(read.changeRow(read.GetRow(values[0]), nullptr, nullptr, true));
    ASSERT_TRUE(read.Close(false));
    EXPECT_EQ(RunTool("db5.3_dump -k '" + path + "'").output, dump.output);
}

TEST_F(TableStorageTest, AFileWrittenByTheLibrarysLoaderIsRead) {
    if (!HaveTools()) GTEST_SKIP() << "db5.3-util is not installed";
    const std::string path = dir.file("IMPORT.42.dat");
    const std::string input = dir.file("input.txt");
    // The input has no key lines, so the loader numbers the records in the order it reads them.
    // The second record ends after the name, with neither price nor transaction number.
    WriteAll(input, "VERSION=3\nformat=bytevalue\ntype=recno\nHEADER=END\n " +
                        Hex(Items({CVarType(5LL), Text("a"), CVarType(1.25), CVarType(8u)})) + "\n " +
                        Hex(Items({CVarType(6LL), Text("b")})) + "\nDATA=END\n");
    const SRun load = RunTool("db5.3_load -f '" + input + "' '" + path + "'");
    ASSERT_EQ(load.status, 0) << load.output;
    std::filesystem::remove(input);

    CTable& table = MakeStoredTable("IMPORT");
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.GetFilePath(), path);
    QvDb2::SLoadReport report;
    EXPECT_TRUE(source.loadDbData(table, &report));
    EXPECT_EQ(report.rowsLoaded, 2u);
    EXPECT_DOUBLE_EQ(table.GetRow(CVarType(5)).GetField(2).GetDouble(), 1.25);
    EXPECT_EQ(table.GetRow(CVarType(6)).GetFieldCount(), 2u) << "a short record gives a short row";
    // Only the first record has a transaction number; the short one must not disturb the maximum.
    EXPECT_EQ(table.GetMaxTxId(), 8u);

    // A change of the short row writes the whole merged row back.
    ASSERT_TRUE(table.changeRow(MakeRow({CVarType(6LL), CVarType(), CVarType(2.5)}), nullptr, nullptr, true));
    // The row grows just far enough to hold the price, to three fields and not to all four
    // columns. The empty name in the change leaves "b" in place.
    const CRow six = table.GetRow(CVarType(6));
    ASSERT_EQ(six.GetFieldCount(), 3u);
    EXPECT_STREQ(six.GetField(1).GetString(), "b");
    EXPECT_DOUBLE_EQ(six.GetField(2).GetDouble(), 2.5);
}

TEST_F(TableStorageTest, ADamagedFileIsReportedAndLeavesTheTableClosed) {
    WriteAll(dir.file("BROKEN.9.dat"), std::string(8192, '\x5A'));
    CTable& table = MakeStoredTable("BROKEN");
    CRecordingRepresentation waiting(journal, "A");
    source.AddPendingRepresentation(&waiting, "BROKEN");
    // Registering the waiting representation may have left entries, and the comparisons below are
    // about what Open causes.
    journal.clear();
    EXPECT_FALSE(table.Open());
    EXPECT_FALSE(table.IsOpen());
    EXPECT_EQ(journal, Journal()) << "nobody hears of a table that did not open";
    // Changing a closed table is answered with false, not with an exception.
    EXPECT_FALSE(table.insertRow(MakeRow({CVarType(1LL)}), true));
    // The log belongs to the class and not to one table, so the test searches it for the table's
    // name instead of comparing the whole text.
    Win32::CLogFile* log = CTable::GetStorageErrorLog();
    ASSERT_NE(log, nullptr);
    EXPECT_NE(ReadAll(log->GetPath()).find("DbException BROKEN"), std::string::npos)
        << "[" << ReadAll(log->GetPath()) << "] " << log->GetPath();
    EXPECT_EQ(table.GetOpenError().rfind("DbException BROKEN: ", 0), 0u) << table.GetOpenError();

    // Still closed: its columns may change, and once the file is mended it opens for those waiting.
    const auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}});
    // The 2 counts the key column as well as I_NAME.
    EXPECT_EQ(table.SetColumns(columns.data(), 2), 2);
    std::filesystem::remove(dir.file("BROKEN.9.dat"));
    // The same table object opens now, with a new file, and the error of the failed attempt must
    // be gone. The sink hears of it before the representation that was waiting.
    EXPECT_TRUE(table.Open());
    EXPECT_EQ(table.GetOpenError(), "");
    EXPECT_EQ(journal, (Journal{"sink: table opened BROKEN", "A: opened BROKEN"}));
    // The representation is a local object and ends before the fixture's data source does, so the
    // table must drop its pointer first.
    table.RemoveRepresentation(&waiting);
}

}  // namespace
