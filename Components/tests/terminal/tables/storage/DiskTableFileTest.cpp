#include "terminal/tables/storage/DiskTableFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CDiskRecord;
using QvDb2::CDiskTableFile;
using QvDb2::CRow;
using QvDb2::CTable;
using QvDb2::SDiskFieldInfo;
using testing_support::ReadAll;
using testing_support::TempDir;
using testing_support::WriteAll;
using namespace tables_test;

void PutWord(std::string& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(value >> (8 * i));
}

std::string Padded(const std::string& text, std::size_t size) {
    std::string bytes = text;
    bytes.resize(size, '\0');
    return bytes;
}

std::uint32_t WordAt(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

class DiskTableFileTest : public ::testing::Test {
protected:
    DiskTableFileTest() : source(nullptr) {}

    CTable& MakeTable(const char* name, std::vector<CColumn> columns) {
        CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()), false,
                                           false, true, false);
        table->Open();
        return *table;
    }

    // Key I4, an unsigned and a signed 64-bit number, text of 10, double, date, unsigned 32-bit.
    static std::vector<CColumn> EveryType(VARTYPE keyType = VT_I4) {
        auto columns = MakeColumns(keyType, {{"I_UI8", VT_UI8},
                                             {"I_I8", VT_I8},
                                             {"I_TEXT", VT_BSTR},
                                             {"I_R8", VT_R8},
                                             {"I_DATE", VT_DATE},
                                             {"I_UI4", VT_UI4}});
        columns[3].size = 10;
        columns[3].linked = 17;
        return columns;
    }

    TempDir dir;
    CRecordingDataSource source;
};

TEST_F(DiskTableFileTest, OneKeyColumnGivesTheFileByteForByte) {
    auto columns = MakeColumns(VT_I4, {});
    columns[0].linked = 9;
    CTable& table = MakeTable("T", columns);
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(-7)}), true));
    const std::string path = dir.file("T.kwq");
    ASSERT_TRUE(table.SaveToDiskTable(path.c_str())) << table.GetDiskTableError();

    std::string expected = "KWQ#001#" + Padded("T", 64);
    PutWord(expected, 32);          // records per page
    PutWord(expected, 0xFFFFFFFF);  // reserved
    PutWord(expected, 5);           // record length: flag and four bytes
    PutWord(expected, 1);           // fields
    expected += std::string("\x03\x00\x00\x00", 4);
    PutWord(expected, 4);  // size
    PutWord(expected, 9);  // dictionary
    PutWord(expected, 1);  // visible
    PutWord(expected, 1);  // offset
    expected += Padded("", 64) + Padded("I_KEY", 64) + Padded("Key", 128);
    ASSERT_EQ(expected.size(), 88u + 276u);
    std::string page(32 + 32 * 5, '\0');
    page[0] = 1;
    page.replace(32, 5, std::string("\x01\xF9\xFF\xFF\xFF", 5));
    expected += page;
    EXPECT_EQ(ReadAll(path), expected);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
}

TEST_F(DiskTableFileTest, EveryFieldTypeSurvivesSaveAndLoad) {
    CTable& table = MakeTable("ALL", EveryType());
    for (int key = -20; key < 20; ++key) {
        ASSERT_TRUE(
            table.insertRow(MakeRow({CVarType(key), CVarType(0xFFFFFFFF00000000ULL + key),
                                     CVarType(static_cast<long long>(key) * 1000000000000LL),
                                     Text(("text " + std::to_string(key)).c_str()), CVarType(key / 4.0),
                                     CVarType(), CVarType(static_cast<unsigned>(key + 100))}),
                            true));
        table.getConstRowRef(CVarType(key));
    }
    // A date, a text that fills its field exactly and one that is cut to it.
    CRow row = table.GetRow(CVarType(0));
    CVarType date(45000.5);
    date.ChangeType(VT_DATE);
    row.SetField(5, date);
    row.SetField(3, Text("0123456789"));
    ASSERT_TRUE(table.changeRow(row, nullptr, nullptr, true));
    row = table.GetRow(CVarType(1));
    row.SetField(3, Text("0123456789 and more"));
    ASSERT_TRUE(table.changeRow(row, nullptr, nullptr, true));

    const std::string path = dir.file("ALL");
    ASSERT_TRUE(table.SaveToDiskTable(path.c_str())) << table.GetDiskTableError();
    CDiskTableFile file;
    ASSERT_TRUE(file.Open(path.c_str())) << file.GetError();
    EXPECT_EQ(file.GetLayout()->GetFields()[3].size, 11u) << "a text of 10 stores 11 bytes";
    EXPECT_EQ(file.GetRecordLength(), 1 + 4 + 1 + 8 + 1 + 8 + 1 + 11 + 1 + 8 + 1 + 8 + 1 + 4u);
    EXPECT_EQ(std::filesystem::file_size(path), 88u + 7 * 276u + 2 * 32 * (file.GetRecordLength() + 1));
    file.Close();

    CRecordingDataSource other(nullptr);
    auto columns = EveryType();
    CTable* loaded = other.CreateTable("ALL", "", columns.data(), 7, false, false, true, false);
    loaded->Open();
    ASSERT_TRUE(loaded->LoadFromDiskTable(path.c_str())) << loaded->GetDiskTableError();
    ASSERT_EQ(loaded->GetRowCount(), 40u);
    for (int key = -20; key < 20; ++key) {
        const CRow a = table.GetRow(CVarType(key));
        const CRow b = loaded->GetRow(CVarType(key));
        ASSERT_EQ(b.GetFieldCount(), 7u);
        for (unsigned i = 0; i < 7; ++i) {
            const bool cut = key == 1 && i == 3;
            if (cut) continue;
            EXPECT_EQ(a.GetField(i).GetType(), b.GetField(i).GetType()) << key << " " << i;
            EXPECT_TRUE(a.GetField(i) == b.GetField(i))
                << key << " " << i << " " << b.GetField(i).GetString();
        }
    }
    EXPECT_STREQ(loaded->GetRow(CVarType(1)).GetField(3).GetString(), "0123456789");
    EXPECT_STREQ(loaded->GetRow(CVarType(0)).GetField(3).GetString(), "0123456789");
    EXPECT_EQ(loaded->GetRow(CVarType(0)).GetField(5).GetType(), VT_DATE);
    // Read and saved again, the same bytes.
    const std::string again = dir.file("ALL.again");
    ASSERT_TRUE(loaded->SaveToDiskTable(again.c_str())) << loaded->GetDiskTableError();
    EXPECT_EQ(ReadAll(again), ReadAll(path));

    // A file whose fields differ from the columns is refused whole.
    const struct {
        const char* what;
        std::vector<CColumn> columns;
    } mismatches[] = {
        {"one column more",
         [] {
             auto c = EveryType();
             c.emplace_back(7, "x", VT_I4, "X", 4, "x", 0, 0, true, 4, false, false);
             return c;
         }()},
        {"a column of another type",
         [] {
             auto c = EveryType();
             c[4].type = VT_I8;
             return c;
         }()},
    };
    for (const auto& m : mismatches) {
        CRecordingDataSource third(nullptr);
        CTable* t = third.CreateTable("ALL", "", m.columns.data(), static_cast<int>(m.columns.size()), false,
                                      false, true, false);
        t->Open();
        EXPECT_FALSE(t->LoadFromDiskTable(path.c_str())) << m.what;
        EXPECT_EQ(t->GetRowCount(), 0u) << m.what;
        EXPECT_NE(t->GetDiskTableError(), "") << m.what;
    }
}

TEST_F(DiskTableFileTest, AnEmptyTableWithLongRecordsSavesAndLoads) {
    // A record of some 4,000 bytes, longer than the header that is all the file holds.
    auto columns = MakeColumns(VT_I4, {{"I_TEXT", VT_BSTR}});
    columns[1].size = 4000;
    CTable& empty = MakeTable("EMPTY", columns);
    const std::string path = dir.file("empty");
    ASSERT_TRUE(empty.SaveToDiskTable(path.c_str())) << empty.GetDiskTableError();
    ASSERT_EQ(std::filesystem::file_size(path), 88u + 2 * 276);
    CDiskTableFile file;
    ASSERT_TRUE(file.Open(path.c_str())) << file.GetError();
    EXPECT_EQ(file.GetRecordLength(), 1u + 4 + 1 + 4001);
    EXPECT_EQ(file.GetRecordCount(), 0u);
    // It takes rows as a new file does.
    CDiskRecord record(file);
    record.SetField(0, CVarType(5));
    record.SetField(1, Text(std::string(4000, 't').c_str()));
    ASSERT_TRUE(file.InsertRecord(record));
    ASSERT_TRUE(file.Close());

    CTable& loaded = MakeTable("LOADED", columns);
    EXPECT_TRUE(loaded.LoadFromDiskTable(path.c_str())) << loaded.GetDiskTableError();
    EXPECT_EQ(loaded.GetRow(CVarType(5)).GetField(1).GetString(), std::string(4000, 't'));
    CTable& none = MakeTable("NONE", columns);
    EXPECT_TRUE(empty.SaveToDiskTable(path.c_str()));
    EXPECT_TRUE(none.LoadFromDiskTable(path.c_str())) << none.GetDiskTableError();
    EXPECT_EQ(none.GetRowCount(), 0u);

    // A text wider than a stored value holds is refused both ways.
    columns[1].size = 70000;
    CTable& wide = MakeTable("WIDE", columns);
    EXPECT_FALSE(wide.SaveToDiskTable(path.c_str()));
    EXPECT_NE(wide.GetDiskTableError().find("more than a value holds"), std::string::npos)
        << wide.GetDiskTableError();
    std::string bytes = ReadAll(path);
    const std::uint32_t size = 70001;
    std::memcpy(bytes.data() + 88 + 276 + 4, &size, 4);
    WriteAll(path, bytes);
    EXPECT_FALSE(file.Open(path.c_str()));
    EXPECT_NE(file.GetError().find("more than a value holds"), std::string::npos) << file.GetError();
}

TEST_F(DiskTableFileTest, WideKeysKeepTheirWholeValue) {
    const long long keys[] = {-5, 0, 1LL << 33, -(1LL << 40), 0x7FFFFFFFFFFFFFFFLL};
    CTable& table = MakeTable("WIDE", EveryType(VT_I8));
    for (const long long key : keys)
        ASSERT_TRUE(table.insertRow(
            MakeRow({CVarType(key), CVarType(), CVarType(), CVarType(), CVarType(), CVarType(), CVarType()}),
            true));
    // A 4-byte key in an 8-byte key field keeps its sign.
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(-9)}), true));
    const std::string path = dir.file("WIDE");
    ASSERT_TRUE(table.SaveToDiskTable(path.c_str())) << table.GetDiskTableError();
    CDiskTableFile file;
    ASSERT_TRUE(file.Open(path.c_str()));
    EXPECT_EQ(file.GetKeys(),
              (std::vector<std::int64_t>{-(1LL << 40), -9, -5, 0, 1LL << 33, 0x7FFFFFFFFFFFFFFFLL}));
    std::unique_ptr<CDiskRecord> record = file.FetchRecord(1LL << 33);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKey(), 1LL << 33);
    EXPECT_TRUE(record->GetField(1).IsEmpty());
    EXPECT_EQ(file.FetchRecord(12345), nullptr);
}

TEST_F(DiskTableFileTest, PagesFillSlotsAndGrowTheFileByWholePages) {
    SDiskFieldInfo fields[2];
    fields[0].type = VT_I4;
    fields[1].type = VT_BSTR;
    fields[1].size = 3;
    const std::string path = dir.file("pages");
    CDiskTableFile file;
    ASSERT_TRUE(file.Create("PAGES", path.c_str(), fields, 2, 0));
    EXPECT_EQ(file.GetRecordsPerPage(), 256) << "0 asks for the default";
    file.Close();
    EXPECT_EQ(WordAt(ReadAll(path), 72), 256u);

    ASSERT_TRUE(file.Create("PAGES", path.c_str(), fields, 2, 32));
    const std::uint64_t header = 88 + 2 * 276;
    const std::uint64_t pageSize = 32 * (file.GetRecordLength() + 1);
    CDiskRecord record(file);
    for (int key = 0; key < 32; ++key) {
        record.Clear();
        ASSERT_TRUE(record.SetField(0, CVarType(key)));
        ASSERT_TRUE(record.SetField(1, Text("abcdef")));
        ASSERT_TRUE(file.InsertRecord(record));
    }
    EXPECT_FALSE(file.InsertRecord(record)) << "a key twice";
    EXPECT_EQ(std::filesystem::file_size(path), header + pageSize);
    // The 33rd record opens a second page; the first is written before its buffers are reused.
    record.SetField(0, CVarType(100));
    ASSERT_TRUE(file.InsertRecord(record));
    EXPECT_EQ(std::filesystem::file_size(path), header + 2 * pageSize);
    EXPECT_EQ(ReadAll(path).substr(header, 32), std::string(32, '\x01'));

    // A slot freed in a page of 10 records is the next one taken.
    for (int key = 101; key < 110; ++key) {
        record.SetField(0, CVarType(key));
        ASSERT_TRUE(file.InsertRecord(record));
    }
    ASSERT_TRUE(file.DeleteRecord(103));
    EXPECT_FALSE(file.DeleteRecord(103));
    record.SetField(0, CVarType(200));
    record.SetField(1, Text("new"));
    ASSERT_TRUE(file.InsertRecord(record));
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(path.c_str())) << file.GetError();
    CDiskRecord read(file);
    ASSERT_TRUE(file.ReadRecord(200, read));
    EXPECT_STREQ(read.GetField(1).GetString(), "new");
    EXPECT_FALSE(file.ReadRecord(103, read));
    ASSERT_TRUE(file.ReadRecord(7, read));
    EXPECT_STREQ(read.GetField(1).GetString(), "abc") << "cut to the field";
    EXPECT_EQ(file.GetRecordCount(), 42u);
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes[header + pageSize + 3], 1) << "slot 3 of the second page";
    EXPECT_EQ(std::string(bytes, header + pageSize + 32 + 3 * file.GetRecordLength(), 6),
              std::string("\x01\xC8\x00\x00\x00\x01", 6));
    // An update is written back at the next page switch.
    read.SetField(1, Text("upd"));
    ASSERT_TRUE(file.UpdateRecord(read));
    ASSERT_TRUE(file.ReadRecord(200, read));
    ASSERT_TRUE(file.ReadRecord(7, read));
    EXPECT_STREQ(read.GetField(1).GetString(), "upd");
}

// Files of many blocks of pages (Open and page switches read blocks of pages, not single pages):
// records read and replaced in any order agree with what was written, before and after the file is
// opened again, and damage in a later block names its page.
TEST_F(DiskTableFileTest, ManyPagesReadAndReplacedInAnyOrderKeepEveryRecord) {
    SDiskFieldInfo fields[2];
    fields[0].type = VT_I4;
    fields[1].type = VT_BSTR;
    fields[1].size = 20;
    constexpr int kRecordsPerPage = 4;
    constexpr int kRecords = 24000;  // 6000 pages of 112 bytes
    const std::string path = dir.file("many");
    std::mt19937 random(7);
    std::vector<int> keys(kRecords);
    for (int i = 0; i < kRecords; ++i) keys[static_cast<std::size_t>(i)] = i * 3 - 1000;
    std::map<int, std::string> model;
    {
        CDiskTableFile file;
        ASSERT_TRUE(file.Create("MANY", path.c_str(), fields, 2, kRecordsPerPage));
        CDiskRecord record(file);
        for (const int key : keys) {
            record.Clear();
            model[key] = "k" + std::to_string(key);
            record.SetField(0, CVarType(key));
            record.SetField(1, Text(model[key].c_str()));
            ASSERT_TRUE(file.InsertRecord(record));
        }
        ASSERT_TRUE(file.Close());
    }
    // Every key reads back, in ascending order, which is the file's.
    const auto expectAll = [&](CDiskTableFile& file, const char* when) {
        const std::vector<std::int64_t> listed = file.GetKeys();
        ASSERT_EQ(listed.size(), model.size()) << when;
        CDiskRecord record(file);
        auto expected = model.begin();
        for (const std::int64_t key : listed) {
            ASSERT_EQ(key, expected->first) << when;
            ASSERT_TRUE(file.ReadRecord(key, record)) << when << ": key " << key;
            ASSERT_STREQ(record.GetField(1).GetString(), expected->second.c_str()) << when << ": key " << key;
            ++expected;
        }
    };
    {
        CDiskTableFile file;
        ASSERT_TRUE(file.Open(path.c_str())) << file.GetError();
        expectAll(file, "opened");
        CDiskRecord record(file);
        for (int step = 0; step < 20000; ++step) {
            const int key = keys[random() % keys.size()];
            if (random() % 3 == 0) {
                model[key] = "u" + std::to_string(step);
                record.Clear();
                record.SetField(0, CVarType(key));
                record.SetField(1, Text(model[key].c_str()));
                ASSERT_TRUE(file.UpdateRecord(record));
            } else {
                ASSERT_TRUE(file.ReadRecord(key, record)) << "key " << key;
                ASSERT_STREQ(record.GetField(1).GetString(), model[key].c_str()) << "step " << step;
            }
        }
        expectAll(file, "changed");
        ASSERT_TRUE(file.Close());
    }
    CDiskTableFile file;
    ASSERT_TRUE(file.Open(path.c_str())) << file.GetError();
    expectAll(file, "opened again");
    const std::size_t pageSize = kRecordsPerPage * (1 + file.GetRecordLength());
    file.Close();

    std::string bytes = ReadAll(path);
    bytes[88 + 2 * 276 + 5000 * pageSize + 2] = 7;
    WriteAll(path, bytes);
    EXPECT_FALSE(file.Open(path.c_str()));
    EXPECT_NE(file.GetError().find("page 5000 has a slot flag of 7"), std::string::npos) << file.GetError();
}

TEST_F(DiskTableFileTest, FailedWritesAreFailures) {
    SDiskFieldInfo field;
    field.type = VT_I4;
    CDiskTableFile file;
    EXPECT_FALSE(file.Create("X", dir.file("missing/folder/x").c_str(), &field, 1, 4));
    EXPECT_NE(file.GetError().find("creating the file failed"), std::string::npos) << file.GetError();
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(file.Create("X", "/dev/full", &field, 1, 4));
        EXPECT_NE(file.GetError().find("writing the header failed"), std::string::npos) << file.GetError();
    }

    // A save that fails keeps the file saved before it.
    CTable& table = MakeTable("KEEP", MakeColumns(VT_I4, {{"I_PRICE", VT_R8}}));
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(1), CVarType(1.5)}), true));
    const std::string path = dir.file("KEEP");
    ASSERT_TRUE(table.SaveToDiskTable(path.c_str()));
    const std::string saved = ReadAll(path);
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(2), Text("not a price")}), true));
    EXPECT_FALSE(table.SaveToDiskTable(path.c_str()));
    EXPECT_EQ(table.GetDiskTableError(), "Column 1 of KEEP does not take a value of type 8");
    EXPECT_EQ(ReadAll(path), saved);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    EXPECT_FALSE(table.SaveToDiskTable(dir.file("missing/KEEP").c_str()));
}

// ---- damaged files ----

class DamagedDiskTableTest : public DiskTableFileTest {
protected:
    // Three fields, four records per page, two full pages and a third with one record.
    std::string MakeSample() {
        SDiskFieldInfo fields[3];
        fields[0].type = VT_I8;
        fields[1].type = VT_BSTR;
        fields[1].size = 6;
        fields[2].type = VT_R8;
        const std::string path = dir.file("sample");
        CDiskTableFile file;
        EXPECT_TRUE(file.Create("SAMPLE", path.c_str(), fields, 3, 4));
        CDiskRecord record(file);
        for (int key = 0; key < 9; ++key) {
            record.Clear();
            record.SetField(0, CVarType(static_cast<long long>(key)));
            record.SetField(1, Text("row"));
            record.SetField(2, CVarType(key * 0.5));
            EXPECT_TRUE(file.InsertRecord(record));
        }
        recordLength = file.GetRecordLength();
        EXPECT_TRUE(file.Close());
        return ReadAll(path);
    }

    // Opens the bytes and reads every record the file claims; the result of Open.
    bool OpenAndReadAll(const std::string& bytes, std::string* error = nullptr) {
        const std::string path = dir.file("damaged");
        WriteAll(path, bytes);
        CDiskTableFile file;
        const bool opened = file.Open(path.c_str());
        if (error) *error = file.GetError();
        if (!opened) {
            EXPECT_NE(file.GetError(), "") << "a refusal says why";
            return false;
        }
        CDiskRecord record(file);
        for (const std::int64_t key : file.GetKeys()) {
            if (!file.ReadRecord(key, record)) continue;
            for (int i = 0; i < file.GetLayout()->GetFieldCount(); ++i) record.GetField(i).GetString();
        }
        return true;
    }

    std::uint32_t recordLength = 0;
};

TEST_F(DamagedDiskTableTest, EveryHeaderWordCheckedIsRefusedWhenWrong) {
    const std::string sample = MakeSample();
    ASSERT_TRUE(OpenAndReadAll(sample));
    const std::size_t header = 88 + 3 * 276;
    // Words the reader must refuse whenever they change: magic, records per page (its pages then
    // cover slot flags with record bytes), record length, field count, and each descriptor's type,
    // size and offset. Only a number turned into a text of the same size cannot be told from the
    // original.
    std::vector<std::size_t> checked = {0, 4, 72, 80, 84};
    for (std::size_t f = 0; f < 3; ++f)
        for (const std::size_t word : {0u, 4u, 16u}) checked.push_back(88 + 276 * f + word);
    const std::uint32_t values[] = {0, 1, 0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0x10000, 3, 8, 276};
    for (std::size_t offset = 0; offset + 4 <= header; offset += 4) {
        const bool mustFail = std::find(checked.begin(), checked.end(), offset) != checked.end();
        const std::uint32_t original = WordAt(sample, offset);
        for (const std::uint32_t value : values) {
            // A descriptor's type word holds the type in its low half only.
            const bool typeWord = offset >= 88 && (offset - 88) % 276 == 0;
            if (value == original || (typeWord && (value & 0xFFFF) == (original & 0xFFFF))) continue;
            const bool sameSizeText = typeWord && offset != 88 && value == VT_BSTR;
            // A page larger than the rest of the file ends it without pages.
            const bool longPages = offset == 72 && value * (recordLength + 1ULL) > sample.size() - header;
            std::string bytes = sample;
            std::memcpy(bytes.data() + offset, &value, 4);
            std::string error;
            const bool opened = OpenAndReadAll(bytes, &error);
            if (mustFail && !sameSizeText && !longPages) {
                EXPECT_FALSE(opened) << "word at " << offset << " = " << value;
            }
        }
    }
    // The name must end inside its field.
    std::string unterminated = sample;
    unterminated.replace(8, 64, std::string(64, 'N'));
    std::string error;
    EXPECT_FALSE(OpenAndReadAll(unterminated, &error));
    EXPECT_EQ(error, "Disk table file " + dir.file("damaged") + ": the table name is not terminated");
    std::string magic = sample;
    magic[7] = '2';
    EXPECT_FALSE(OpenAndReadAll(magic, &error));
    EXPECT_EQ(error, "Disk table file " + dir.file("damaged") + ": not a disk table file");
}

TEST_F(DamagedDiskTableTest, CutFilesOpenUpToTheirLastWholePageOrAreRefused) {
    const std::string sample = MakeSample();
    const std::size_t header = 88 + 3 * 276;
    const std::size_t page = 4 * (recordLength + 1);
    ASSERT_EQ(sample.size(), header + 3 * page);
    for (std::size_t length = 0; length <= sample.size(); ++length) {
        const std::string bytes = sample.substr(0, length);
        const std::string path = dir.file("cut");
        WriteAll(path, bytes);
        CDiskTableFile file;
        const bool opened = file.Open(path.c_str());
        if (length < header) {
            EXPECT_FALSE(opened) << length;
            continue;
        }
        const std::size_t pages = (length - header) / page;
        const std::size_t within = (length - header) % page;
        // Cut inside a page's flags: the pages before it; inside its records: refused.
        if (within >= 4) {
            EXPECT_FALSE(opened) << length;
            EXPECT_NE(file.GetError().find("is cut short"), std::string::npos) << file.GetError();
            continue;
        }
        ASSERT_TRUE(opened) << length << " " << file.GetError();
        EXPECT_EQ(file.GetRecordCount(), std::min<std::size_t>(pages * 4, 9)) << length;
    }
}

TEST_F(DamagedDiskTableTest, ATableRefusesADamagedFileAndStaysAsItWas) {
    std::string bytes = MakeSample();
    bytes[80] = 99;  // record length
    const std::string path = dir.file("bad");
    WriteAll(path, bytes);
    auto columns = MakeColumns(VT_I8, {{"I_TEXT", VT_BSTR}, {"I_R8", VT_R8}});
    CTable& table = MakeTable("SAMPLE", columns);
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(1LL), Text("kept"), CVarType(1.0)}), true));
    EXPECT_FALSE(table.LoadFromDiskTable(path.c_str()));
    EXPECT_EQ(table.GetDiskTableError(), "Disk table file " + path +
                                             ": record length 99 where the fields give " +
                                             std::to_string(recordLength));
    EXPECT_EQ(table.GetRowCount(), 1u);
}

}  // namespace
