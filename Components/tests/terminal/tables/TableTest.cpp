#include "terminal/tables/Table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/Thrown.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/filters/TableFilter.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;
using testing_support::ThrownText;
using namespace tables_test;

class TableTest : public ::testing::Test {
protected:
    TableTest() : first(journal, "A"), second(journal, "B"), sink(journal), source(&sink) {}

    CTable& MakeTable(const char* name, VARTYPE keyType = VT_I4) {
        const auto columns = MakeColumns(keyType, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}});
        CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()), false,
                                           false, true, false);
        table->Open();
        journal.clear();
        return *table;
    }

    // The representations' entries (in either order, they are kept by address) before the sink's.
    void ExpectTold(const std::string& representationEvent, const std::string& sinkEvent) {
        ASSERT_EQ(journal.size(), 3u) << ::testing::PrintToString(journal);
        std::vector<std::string> told(journal.begin(), journal.begin() + 2);
        std::sort(told.begin(), told.end());
        EXPECT_EQ(told, (std::vector<std::string>{"A: " + representationEvent, "B: " + representationEvent}));
        EXPECT_EQ(journal[2], "sink: " + sinkEvent);
        journal.clear();
    }

    // The representations outlive the data source, which closes its tables last.
    Journal journal;
    CRecordingRepresentation first;
    CRecordingRepresentation second;
    CRecordingSink sink;
    CRecordingDataSource source;
};

TEST_F(TableTest, RepresentationsHearOfEveryChangeBeforeTheSink) {
    CTable& table = MakeTable("DEALS");
    table.AddRepresentation(&first);
    table.AddRepresentation(&second);
    table.AddRepresentation(&first);  // present once

    ASSERT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(1), Text("a"), CVarType(1.5)}), false, true));
    ExpectTold("inserted 1", "row added DEALS 1");

    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("b")}), false, true));
    ExpectTold("changed 1 old a", "row changed DEALS 1 b was a");
    EXPECT_DOUBLE_EQ(table.GetRow(CVarType(1)).GetField(2).GetDouble(), 1.5);

    // The sink is told the whole stored row, not the key the caller passed.
    ASSERT_TRUE(source.StoreDeletedRow(table, MakeRow({CVarType(1)}), false, true));
    ExpectTold("deleted 1", "row deleted DEALS 1 fields 3");

    ASSERT_TRUE(source.ClearTable(table));
    ExpectTold("cleared", "table cleared DEALS");

    // Silent stores keep the representations out; notify off keeps the sink out.
    ASSERT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(2), Text("c"), CVarType()}), true, true));
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(2), Text("d")}), false, false));
    ASSERT_TRUE(source.StoreDeletedRow(table, MakeRow({CVarType(2)}), true, false));
    std::vector<std::string> told(journal.begin() + 1, journal.end());
    std::sort(told.begin(), told.end());
    EXPECT_EQ(journal[0], "sink: row added DEALS 2");
    EXPECT_EQ(told, (std::vector<std::string>{"A: changed 2 old c", "B: changed 2 old c"}));
    EXPECT_EQ(table.GetRowCount(), 0u);
}

// The old row is copied when the sink hears of the change or a representation reads it, and then
// every representation gets it; otherwise they get null.
TEST_F(TableTest, TheOldRowIsMadeOnlyWhenAListenerTakesIt) {
    CTable& table = MakeTable("DEALS");
    first.takesOldRow = second.takesOldRow = false;
    table.AddRepresentation(&first);
    table.AddRepresentation(&second);
    ASSERT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(1), Text("a"), CVarType(1.5)}), true, false));
    const auto told = [this] {
        Journal sorted = journal;
        std::sort(sorted.begin(), sorted.end());
        journal.clear();
        return sorted;
    };
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("b")}), false, true));
    EXPECT_EQ(told(),
              (Journal{"A: changed 1 old a", "B: changed 1 old a", "sink: row changed DEALS 1 b was a"}));
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("c")}), false, false));
    EXPECT_EQ(told(), (Journal{"A: changed 1", "B: changed 1"}));
    second.takesOldRow = true;
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("d")}), false, false));
    EXPECT_EQ(told(), (Journal{"A: changed 1 old c", "B: changed 1 old c"}));
    EXPECT_STREQ(table.GetRow(CVarType(1)).GetField(1).GetString(), "d");
    // A sink that hears of the change but does not read the old row gets an empty one.
    second.takesOldRow = false;
    sink.takesOldRow = false;
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("e")}), false, true));
    EXPECT_EQ(told(), (Journal{"A: changed 1", "B: changed 1", "sink: row changed DEALS 1 e was -"}));
    second.takesOldRow = true;
    ASSERT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text("f")}), false, true));
    EXPECT_EQ(told(),
              (Journal{"A: changed 1 old e", "B: changed 1 old e", "sink: row changed DEALS 1 f was -"}));
}

// A table without representations changes its rows alone; one that arrives later, by being added or
// by waiting for the table to open, hears of the next change, and one that left hears of none.
TEST_F(TableTest, RepresentationsHearOfChangesFromWhenTheyArriveUntilTheyLeave) {
    const auto columns = MakeColumns(VT_I4, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}});
    CTable* table = source.CreateTable("DEALS", "", columns.data(), 3, false, false, true, false);
    ASSERT_TRUE(CTable::AddPendingRepresentation(source, &first, "DEALS"));
    table->Open();
    ASSERT_TRUE(source.StoreNewRow(*table, MakeRow({CVarType(1), Text("a"), CVarType(1.5)}), false, false));
    journal.clear();
    const auto change = [&](const char* name) {
        journal.clear();
        EXPECT_TRUE(source.StoreUpdatedRow(*table, MakeRow({CVarType(1), Text(name)}), false, true));
        Journal told = journal;
        std::sort(told.begin(), told.end());
        return told;
    };
    EXPECT_EQ(change("b"), (Journal{"A: changed 1 old a", "sink: row changed DEALS 1 b was a"}));
    table->RemoveRepresentation(&first);
    EXPECT_EQ(change("c"), (Journal{"sink: row changed DEALS 1 c was b"}));
    table->AddRepresentation(&second);
    EXPECT_EQ(change("d"), (Journal{"B: changed 1 old c", "sink: row changed DEALS 1 d was c"}));
    table->RemoveRepresentation(&second);
    EXPECT_EQ(change("e"), (Journal{"sink: row changed DEALS 1 e was d"}));
    EXPECT_STREQ(table->GetRow(CVarType(1)).GetField(1).GetString(), "e");
    EXPECT_DOUBLE_EQ(table->GetRow(CVarType(1)).GetField(2).GetDouble(), 1.5);
    // Closed, the table stores nothing until it opens again.
    table->AddRepresentation(&first);
    ASSERT_TRUE(table->Close(false));
    journal.clear();
    EXPECT_FALSE(source.StoreUpdatedRow(*table, MakeRow({CVarType(1), Text("f")}), false, true));
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
    table->Open();
    ASSERT_TRUE(source.StoreNewRow(*table, MakeRow({CVarType(1), Text("g"), CVarType(2.5)}), false, false));
    EXPECT_EQ(change("h"), (Journal{"sink: row changed DEALS 1 h was g"}));
}

TEST_F(TableTest, RefusedStoresTellNobody) {
    CTable& table = MakeTable("DEALS");
    table.AddRepresentation(&first);
    ASSERT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(1), Text("a"), CVarType()}), false, true));
    journal.clear();

    EXPECT_FALSE(source.StoreNewRow(table, MakeRow({CVarType(1), Text("again"), CVarType()}), false, true));
    EXPECT_FALSE(source.StoreUpdatedRow(table, MakeRow({CVarType(9), Text("x")}), false, true));
    EXPECT_FALSE(source.StoreDeletedRow(table, MakeRow({CVarType(9)}), false, true));
    EXPECT_FALSE(source.StoreDeletedRow(table, MakeRow({CVarType(9)}), true, false));
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
    EXPECT_STREQ(table.GetRow(CVarType(1)).GetField(1).GetString(), "a");

    // Prefer insert on a stored key ends in a change.
    EXPECT_TRUE(source.StoreRow(table, MakeRow({CVarType(1), Text("b")}), false, true));
    EXPECT_EQ(journal, (Journal{"A: changed 1 old a", "sink: row changed DEALS 1 b was a"}));
    journal.clear();
    EXPECT_TRUE(source.StoreRow(table, MakeRow({CVarType(2), Text("new"), CVarType()}), false, false));
    EXPECT_EQ(journal, (Journal{"A: inserted 2", "sink: row added DEALS 2"}));
}

TEST_F(TableTest, AKeyOnlyChangeIsStillAnnounced) {
    CTable& table = MakeTable("DEALS");
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(4), Text("a"), CVarType(2.0)}), true));
    table.AddRepresentation(&first);
    const CRow* stored = nullptr;
    CRow old;
    EXPECT_TRUE(table.changeRow(MakeRow({CVarType(4)}), &stored, &old, false));
    ASSERT_NE(stored, nullptr);
    EXPECT_STREQ(stored->GetField(1).GetString(), "a");
    EXPECT_EQ(journal, (Journal{"A: changed 4 old a"}));
}

TEST_F(TableTest, TablesThatKeepRowsTakeOnlyIntegerKeys) {
    struct Case {
        VARTYPE type;
        bool opens;
    };
    const Case cases[] = {{VT_I4, true},  {VT_UI4, true},   {VT_I8, true},   {VT_UI8, true},
                          {VT_R8, false}, {VT_BSTR, false}, {VT_DATE, false}};
    for (const Case& c : cases) {
        CTable table(nullptr, "T", "", -1, true, false);
        const auto columns = MakeColumns(c.type, {{"I_NAME", VT_BSTR}});
        table.SetColumns(columns.data(), 2);
        if (c.opens) {
            EXPECT_TRUE(table.Open()) << c.type;
            EXPECT_FALSE(table.Open()) << "a second opening";
        } else {
            EXPECT_EQ(ThrownText([&] { table.Open(); }),
                      "QvDb2::CTable::Open | Unable to store data in table with invalid key type.")
                << c.type;
            EXPECT_FALSE(table.IsOpen());
        }
    }
    // Each row's own key is checked by the row set, whatever the column says.
    CTable& table = MakeTable("DEALS", VT_I8);
    EXPECT_FALSE(table.insertRow(MakeRow({Text("5"), Text("a"), CVarType()}), true));
    EXPECT_FALSE(table.insertRow(MakeRow({CVarType(5.0), Text("a"), CVarType()}), true));
    EXPECT_EQ(table.GetNextKey(), 0);
    EXPECT_TRUE(table.insertRow(MakeRow({CVarType(7000000000LL), Text("a"), CVarType()}), true));
    EXPECT_TRUE(table.insertRow(MakeRow({CVarType(-3), Text("b"), CVarType()}), true));
    EXPECT_EQ(table.GetNextKey(), 7000000001LL);
    EXPECT_EQ(table.GetField(7000000000LL, "I_NAME").GetString(), std::string("a"));
}

TEST_F(TableTest, RefusedOrderChangesAreNotStored) {
    const auto columns = MakeColumns(VT_I4, {{"I_NAME", VT_BSTR}, {"I_ORDER_CONDITION", VT_I4}});
    CTable* table = source.CreateTable("ORDERS_FORTS", "", columns.data(), 3, false, false, true, false);
    table->Open();
    ASSERT_TRUE(table->insertRow(MakeRow({CVarType(1), Text("active"), CVarType(13)}), true));
    ASSERT_TRUE(table->insertRow(MakeRow({CVarType(2), Text("final"), CVarType(5)}), true));
    table->AddRepresentation(&first);
    journal.clear();

    EXPECT_TRUE(source.StoreUpdatedRow(*table, MakeRow({CVarType(1), Text("changed")}), false, true));
    EXPECT_EQ(journal,
              (Journal{"A: changed 1 old active", "sink: row changed ORDERS_FORTS 1 changed was active"}));
    journal.clear();

    EXPECT_FALSE(
        source.StoreUpdatedRow(*table, MakeRow({CVarType(2), Text("changed"), CVarType(13)}), false, true));
    EXPECT_TRUE(journal.empty()) << ::testing::PrintToString(journal);
    EXPECT_STREQ(table->GetRow(CVarType(2)).GetField(1).GetString(), "final");
    // An absent key in such a table is a refusal, not an exception.
    EXPECT_FALSE(source.StoreUpdatedRow(*table, MakeRow({CVarType(3), Text("x")}), false, true));

    // The rule reads the stored row's order condition; other tables take every change.
    struct Case {
        CVarType condition;
        bool accepted;
    };
    for (const Case& c : {Case{CVarType(12), true}, Case{CVarType(13u), true}, Case{CVarType(15), true},
                          Case{CVarType(14), false}, Case{CVarType(), false}})
        EXPECT_EQ(table->acceptsOrderChange(MakeRow({CVarType(1), Text(""), c.condition})), c.accepted);
    CTable& deals = MakeTable("DEALS");
    EXPECT_TRUE(deals.acceptsOrderChange(MakeRow({CVarType(1)})));
}

TEST_F(TableTest, ATableWithoutRowsOnlyPassesRowsOn) {
    const auto columns = MakeColumns(VT_I4, {{"I_NAME", VT_BSTR}});
    CTable* table = source.CreateTable("TICKER", "", columns.data(), 2, false, false, false, false);
    EXPECT_TRUE(table->IsOpen()) << "open from the moment it has columns";
    EXPECT_FALSE(table->Open());
    CTable* index = source.CreateIndexTable(*table, 1);
    table->AddRepresentation(&first);
    journal.clear();

    EXPECT_TRUE(source.StoreNewRow(*table, MakeRow({CVarType(1), Text("SBER")}), false, true));
    EXPECT_EQ(journal, (Journal{"sink: row added TICKER 1"}));
    EXPECT_EQ(index->GetRowCount(), 1u);
    const CRow* stored = nullptr;
    CRow old;
    const CRow change = MakeRow({CVarType(1), Text("GAZP")});
    EXPECT_TRUE(table->changeRow(change, &stored, &old, false));
    EXPECT_EQ(stored, &change);
    journal.clear();
    // Deleting from it reports the row that was passed in.
    EXPECT_TRUE(source.StoreDeletedRow(*table, MakeRow({CVarType(8)}), false, true));
    EXPECT_EQ(journal, (Journal{"sink: row deleted TICKER 8 fields 1"}));
    EXPECT_EQ(ThrownText([&] { table->GetField(1, 0u); }),
              "QvDb2::CTable::GetField | Table doesn`t store data");
    EXPECT_EQ(table->GetRowCount(), 0u);
}

TEST_F(TableTest, ClearingCannotBeSilencedAndReachesTheIndexTable) {
    CTable& table = MakeTable("SECURITIES");
    CTable* index = source.CreateIndexTable(table, 1);
    table.AddRepresentation(&first);
    index->AddRepresentation(&second);
    journal.clear();
    EXPECT_TRUE(table.clearRows());
    EXPECT_EQ(journal, (Journal{"A: cleared", "B: cleared"}));
    journal.clear();
    // A reload goes to the index table as well, and answers whether anyone heard it.
    EXPECT_TRUE(source.RefreshTable(table));
    EXPECT_EQ(journal, (Journal{"A: reloaded", "B: reloaded"}));
    table.RemoveRepresentation(&first);
    EXPECT_FALSE(table.notifyReloaded());
}

TEST_F(TableTest, ColumnsAreFixedOnceOpen) {
    CTable table(nullptr, "T", "", -1, true, false);
    auto columns = MakeColumns(VT_I4, {{"X", VT_BSTR}, {"X", VT_R8}, {"I_TXID", VT_UI4}});
    columns[1].sort = 1;
    EXPECT_EQ(table.SetColumns(columns.data(), 4), 4);
    EXPECT_EQ(table.GetColumnIndex("X", -1), 2);
    EXPECT_EQ(table.GetColumnIndex("x", -1), -1);
    EXPECT_EQ(table.GetColumnType(2), VT_R8);
    EXPECT_TRUE(table.HasSameColumns(columns.data(), 4));
    EXPECT_FALSE(table.HasSameColumns(columns.data(), 3));

    const auto fewer = MakeColumns(VT_I8, {{"Y", VT_BSTR}});
    EXPECT_EQ(table.SetColumns(fewer.data(), 2), 2);
    EXPECT_EQ(table.GetColumnIndex("X", -1), -1);
    ASSERT_TRUE(table.Open());
    EXPECT_EQ(table.SetColumns(columns.data(), 4), 0);
    EXPECT_EQ(table.GetColumnCount(), 2);

    EXPECT_EQ(ThrownText([&] { table.GetColumn(2); }), "QvDb2::CTable::GetColumn | Invalid column index.");
    EXPECT_EQ(ThrownText([&] { table.GetColumnRef(static_cast<unsigned>(-1)); }),
              "QvDb2::CTable::GetColumnRef | Invalid column index.");
    EXPECT_EQ(table.GetColumn(1).acronym, "Y");
    EXPECT_EQ(table.FindColumn("Y").index, 1u);
    EXPECT_EQ(ThrownText([&] { table.FindColumn("nope"); }), "QvDb2::CTable::FindColumn | Column not found.");
}

TEST_F(TableTest, TheHighestTransactionOnlyGrows) {
    const auto columns = MakeColumns(VT_I4, {{"I_TXID", VT_UI4}});
    CTable* table = source.CreateTable("T", "", columns.data(), 2, false, false, true, false);
    table->Open();
    table->insertRow(MakeRow({CVarType(1), CVarType(0xF0000000u)}), true);
    table->insertRow(MakeRow({CVarType(2), CVarType(7u)}), true);
    EXPECT_EQ(table->GetMaxTxId(), 0xF0000000u) << "compared unsigned";
    const CRow* stored = nullptr;
    table->changeRow(MakeRow({CVarType(2), CVarType(0xF0000001u)}), &stored, nullptr, true);
    EXPECT_EQ(table->GetMaxTxId(), 0xF0000001u);
    table->ResetMaxTxId();
    EXPECT_EQ(table->GetMaxTxId(), 0u);
}

TEST_F(TableTest, LinksAreSymmetricAndSingle) {
    CTable a(nullptr, "A", "", -1, true, false), b(nullptr, "B", "", -1, true, false),
        c(nullptr, "C", "", -1, true, false);
    EXPECT_FALSE(a.LinkTable(nullptr));
    EXPECT_TRUE(a.LinkTable(&b));
    EXPECT_EQ(b.GetLinkedTable(), &a);
    EXPECT_FALSE(a.LinkTable(&c));
    EXPECT_FALSE(c.LinkTable(&b)) << "b keeps its partner";
    EXPECT_EQ(b.GetLinkedTable(), &a);
    EXPECT_TRUE(b.UnlinkTable());
    EXPECT_EQ(a.GetLinkedTable(), nullptr);
    EXPECT_FALSE(a.UnlinkTable());
}

TEST_F(TableTest, LookupsReadTheRowSet) {
    CTable& table = MakeTable("DEALS");
    for (int key : {3, 1, 2})
        table.insertRow(MakeRow({CVarType(key), Text(key == 2 ? "b" : "a"), CVarType(key * 1.5)}), true);

    EXPECT_EQ(ThrownText([&] { table.GetRow(CVarType(9)); }),
              "QvDb2::CRowSet::FindRowConst | Key 9 not found in RowSet. TableName: DEALS RowsCount: 3");
    EXPECT_EQ(ThrownText([&] { table.GetField(1, "NOPE"); }),
              "QvDb2::CRow::GetField | Invalid get field index.");

    QvDb2::CTableFilter filter;
    filter.SetFilterValue(table, "I_NAME", Text("a"));
    CRow found;
    EXPECT_TRUE(table.FindRow(found, filter));
    EXPECT_EQ(found.GetField(0).GetLong(), 1) << "the lowest key first";
    std::vector<CRow> rows(1);
    table.SelectRows(rows, filter);
    ASSERT_EQ(rows.size(), 3u) << "appended";
    EXPECT_EQ(rows[2].GetField(0).GetLong(), 3);
    table.GetAllRows(rows);
    EXPECT_EQ(rows.size(), 6u);

    std::set<CVarType> names;
    EXPECT_TRUE(table.GetDistinctValues(1, names));
    EXPECT_EQ(names.size(), 2u);
    std::unordered_set<LONG> keys;
    EXPECT_TRUE(table.GetDistinctLongValues(0, keys));
    EXPECT_EQ(keys, (std::unordered_set<LONG>{1, 2, 3}));
    EXPECT_FALSE(table.GetDistinctValues(3, names));

    // Requests go to the data source and change nothing here.
    EXPECT_TRUE(table.AddRow(MakeRow({CVarType(-1), Text("n"), CVarType()})));
    EXPECT_TRUE(table.UpdateRow(MakeRow({CVarType(2), Text("m")})));
    EXPECT_TRUE(table.DeleteRowByKey(3));
    EXPECT_EQ(source.requests, (std::vector<std::string>{"2 DEALS", "3 DEALS 2", "1 DEALS 3"}));
    EXPECT_EQ(table.GetRowCount(), 3u);
}

TEST_F(TableTest, ClosingTellsTheRepresentationsAndRemovesTheIndexTable) {
    CTable& table = MakeTable("SECURITIES");
    source.CreateIndexTable(table, 1);
    table.AddRepresentation(&first);
    table.AddRepresentation(&second);
    journal.clear();
    EXPECT_TRUE(table.Close(false));
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Journal{"A: closed SECURITIES", "B: closed SECURITIES"}));
    EXPECT_EQ(source.GetTable("SECURITIES*"), nullptr);
    EXPECT_FALSE(table.Close(false));
    EXPECT_EQ(table.GetRowCount(), 0u);
}

TEST(TableFileNameTest, OnlyPlainFileNamesBecomePaths) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"ORDERS", true}, {"DEALS_2024", true}, {"Сделки", true},     {"a.b", true},
        {"", false},      {"ORDERS*", false},   {"../ORDERS", false}, {"..", false},
        {".", false},     {"a/b", false},       {"a\\b", false},      {std::string("a\0b", 3), false},
        {"a\nb", false},  {"C:x", false},       {"a?b", false},       {"a|b", false},
        {"a<b>", false},  {"\"q\"", false},     {"x..y", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QvDb2::IsValidTableFileName(c.name), c.valid) << c.name;
        const std::string thrown = ThrownText([&] { QvDb2::CheckTableFileName(c.name, "where"); });
        EXPECT_EQ(thrown == "nothing thrown", c.valid) << thrown;
    }
    EXPECT_EQ(ThrownText([] { QvDb2::CheckTableFileName(std::string("a\0b", 3), "where"); }),
              "where | The table name \"a\\x00b\" cannot be used as a file name");
}

// ---- disk-stored rows through a record store ----

class DiskTableTest : public TableTest {
protected:
    using MemoryStoreFailures = CMemoryStore::SFailures;
    CTable& MakeDiskTable(const char* name, MemoryStoreFailures* failures = nullptr);

    std::string LogText() {
        Win32::CLogFile* log = CTable::GetStorageErrorLog();
        return log ? testing_support::ReadAll(log->GetPath()) : std::string();
    }

    testing_support::TempDir dir;
    std::map<std::uint32_t, std::vector<unsigned char>> records;
};

CTable& DiskTableTest::MakeDiskTable(const char* name, MemoryStoreFailures* failures) {
    auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_TXID", VT_UI4}});
    columns[2].filter = 1;
    CTable* table = source.CreateTable(name, dir.path().c_str(), columns.data(), 4, false, false, true, true);
    table->Open();
    // The records live in memory in place of the database file that Open made.
    table->AttachStore(std::make_unique<CMemoryStore>(records, failures));
    return *table;
}

TEST_F(DiskTableTest, RowsLiveInTheStoreAndTheCacheKnowsTheirKeys) {
    CTable& table = MakeDiskTable("TRADES");
    ASSERT_NE(CTable::GetStorageErrorLog(), nullptr);
    table.AddRepresentation(&first);
    EXPECT_TRUE(source.StoreNewRow(table, MakeRow({CVarType(10LL), Text("a"), CVarType(1.0), CVarType(5u)}),
                                   false, true));
    EXPECT_TRUE(table.insertRow(MakeRow({CVarType(11LL), Text("b"), CVarType(2.0), CVarType(6u)}), true));
    EXPECT_EQ(records.size(), 2u);
    EXPECT_EQ(table.GetRowCount(), 2u);

    EXPECT_FALSE(table.insertRow(MakeRow({CVarType(10LL), Text("again"), CVarType(), CVarType()}), false));
    EXPECT_NE(LogText().find("key already exists TRADES key 10 already exists in cache"), std::string::npos)
        << LogText();

    journal.clear();
    EXPECT_TRUE(source.StoreUpdatedRow(table, MakeRow({CVarType(10LL), Text("c")}), false, true));
    EXPECT_EQ(journal, (Journal{"A: changed 10 old a", "sink: row changed TRADES 10 c was a"}));
    EXPECT_STREQ(table.GetRow(CVarType(10)).GetField(1).GetString(), "c");
    EXPECT_DOUBLE_EQ(table.GetRow(CVarType(10)).GetField(2).GetDouble(), 1.0);
    EXPECT_FALSE(table.changeRow(MakeRow({CVarType(99LL), Text("x")}), nullptr, nullptr, true));
    EXPECT_NE(LogText().find("key not found TRADES key 99 not found in cache"), std::string::npos);
    EXPECT_EQ(table.GetMaxTxId(), 6u);

    EXPECT_EQ(ThrownText([&] { table.GetRow(CVarType(99)); }), "CTable::GetRow | ");
    EXPECT_TRUE(table.deleteRow(MakeRow({CVarType(11LL)}), true));
    EXPECT_FALSE(table.deleteRow(MakeRow({CVarType(11LL)}), true));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_TRUE(table.clearRows());
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(table.GetRowCount(), 0u);
}

TEST_F(DiskTableTest, RowsReturnedByReferenceAreNeverShared) {
    CTable& table = MakeDiskTable("TRADES");
    for (long long key = 1; key <= 3; ++key)
        ASSERT_TRUE(table.insertRow(
            MakeRow({CVarType(key), Text(std::to_string(key).c_str()), CVarType(), CVarType()}), true));
    // A comparator that fetches two rows sees two rows.
    const CRow& one = table.getConstRowRef(CVarType(1));
    const CRow& two = table.getConstRowRef(CVarType(2));
    EXPECT_NE(&one, &two);
    EXPECT_STREQ(one.GetField(1).GetString(), "1");
    EXPECT_STREQ(two.GetField(1).GetString(), "2");
    EXPECT_EQ(&table.getConstRowRef(CVarType(1)), &one) << "read again, the same row";
    // A reference follows its stored row through a change.
    const CRow* stored = nullptr;
    ASSERT_TRUE(table.changeRow(MakeRow({CVarType(2LL), Text("two")}), &stored, nullptr, true));
    EXPECT_EQ(stored, &two);
    EXPECT_STREQ(two.GetField(1).GetString(), "two");
    EXPECT_STREQ(one.GetField(1).GetString(), "1");
    EXPECT_STREQ(table.GetField(2, 1u).GetString(), "two");
    EXPECT_EQ(ThrownText([&] { table.getConstRowRef(CVarType(9)); }),
              "QvDb2::CRowSet::FindRowConst | Key 9 not found in RowSet. TableName: TRADES RowsCount: 0");
}

TEST_F(DiskTableTest, StorageFailuresAreLoggedAndRefused) {
    MemoryStoreFailures failures;
    CTable& table = MakeDiskTable("TRADES", &failures);
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(1LL), Text("a"), CVarType(), CVarType()}), true));
    failures.append = true;
    EXPECT_FALSE(table.insertRow(MakeRow({CVarType(2LL), Text("b"), CVarType(), CVarType()}), true));
    EXPECT_NE(LogText().find("std::exception TRADES append refused"), std::string::npos) << LogText();
    failures.put = true;
    EXPECT_FALSE(table.changeRow(MakeRow({CVarType(1LL), Text("c")}), nullptr, nullptr, true));
    EXPECT_NE(LogText().find("Win32::CException TRADES put refused"), std::string::npos);
    failures.get = true;
    EXPECT_FALSE(table.changeRow(MakeRow({CVarType(1LL), Text("c")}), nullptr, nullptr, true));
    EXPECT_NE(LogText().find("BDB get failed TRADES BDB get with Key 1 failed"), std::string::npos);
    // A record takes the size of its row; a text too long for a stored value is refused before
    // anything is written.
    failures = MemoryStoreFailures();
    const std::string longText(3000, 'x');
    EXPECT_TRUE(
        table.insertRow(MakeRow({CVarType(3LL), Text(longText.c_str()), CVarType(), CVarType()}), true));
    EXPECT_EQ(table.GetRow(CVarType(3)).GetField(1).GetString(), longText);
    const std::string tooLong(CVarType::kMaxItemTextLength + 1, 'x');
    EXPECT_FALSE(
        table.insertRow(MakeRow({CVarType(4LL), Text(tooLong.c_str()), CVarType(), CVarType()}), true));
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(DiskTableTest, LoadingReportsHowFarItGot) {
    MemoryStoreFailures failures;
    CTable& table = MakeDiskTable("TRADES", &failures);
    for (long long key = 1; key <= 3; ++key)
        ASSERT_TRUE(
            table.insertRow(MakeRow({CVarType(key), Text("a"), CVarType(), CVarType(unsigned(key))}), true));
    table.AddRepresentation(&first);
    sink.throwOnRowAdded = true;  // does not stop the load
    journal.clear();
    QvDb2::SLoadReport report;
    EXPECT_TRUE(source.loadDbData(table, &report));
    EXPECT_EQ(report.rowsLoaded, 3u);
    EXPECT_FALSE(report.failed);
    EXPECT_EQ(journal.back(), "A: reloaded");
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                            [](const std::string& e) { return e.find("row added") != std::string::npos; }),
              3);
    EXPECT_EQ(table.GetMaxTxId(), 3u);

    failures.throwAfterRecords = 2;
    journal.clear();
    EXPECT_TRUE(source.loadDbData(table, &report));
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(report.rowsLoaded, 2u);
    EXPECT_EQ(report.error, "read failed");
    EXPECT_EQ(table.GetRowCount(), 2u) << "rows read before the failure stay";
    EXPECT_NE(LogText().find("loadDbData TRADES read failed (2 rows loaded before the failure)"),
              std::string::npos)
        << LogText();

    // A damaged record ends the load with the decoding failure.
    failures.throwAfterRecords = -1;
    records[2] = {0x08, 0x00, 0xFF};
    EXPECT_TRUE(source.loadDbData(table, &report));
    EXPECT_TRUE(report.failed);
    EXPECT_EQ(report.error, "CDataSource::loadDbData. Exception while CVarType constructing");
    EXPECT_EQ(report.rowsLoaded, 1u);

    // Memory and index tables load nothing.
    CTable& memory = MakeTable("DEALS");
    EXPECT_FALSE(source.loadDbData(memory, &report));
}

TEST_F(DiskTableTest, TheIteratorWalksRecordsInFileOrder) {
    CTable& table = MakeDiskTable("TRADES");
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(5LL), Text("first"), CVarType(), CVarType()}), true));
    ASSERT_TRUE(table.insertRow(MakeRow({CVarType(1LL), Text("second"), CVarType(), CVarType()}), true));
    records[3] = {};
    QvDb2::CDiskTableIterator it(&table);
    CRow row;
    ASSERT_TRUE(it.Next(row));
    EXPECT_STREQ(row.GetField(1).GetString(), "first");
    ASSERT_TRUE(it.Next(row));
    ASSERT_TRUE(it.Next(row));
    EXPECT_STREQ(row.GetField(1).GetString(), "second") << "an empty record leaves the row";
    EXPECT_FALSE(it.Next(row));

    // File order, not key order, decides which row a filter finds first.
    QvDb2::CTableFilter filter;
    CRow found;
    EXPECT_TRUE(table.FindRow(found, filter));
    EXPECT_EQ(found.GetField(0).GetInt64(), 5);

    CTable& memory = MakeTable("DEALS");
    EXPECT_EQ(ThrownText([] { QvDb2::CDiskTableIterator none(nullptr); }),
              "QvDb2::CDiskTableIterator::CDiskTableIterator | Invalid argument");
    EXPECT_EQ(ThrownText([&] { QvDb2::CDiskTableIterator wrong(&memory); }),
              "QvDb2::CDiskTableIterator::CDiskTableIterator | Invalid table in argument");
}

TEST(TableCountTest, TheLastTableReleasesTheStorageErrorLog) {
    testing_support::TempDir dir;
    const long before = CTable::GetTableCount();
    {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}});
        CTable disk(nullptr, "LOGGED", dir.path().c_str(), -1, true, true);
        disk.SetColumns(columns.data(), 2);
        EXPECT_EQ(CTable::GetTableCount(), before + 1);
        disk.Open();
        EXPECT_NE(CTable::GetStorageErrorLog(), nullptr);
        EXPECT_EQ(ThrownText([&] {
                      CTable bad(nullptr, "../x", dir.path().c_str(), -1, true, true);
                      bad.SetColumns(columns.data(), 2);
                      bad.Open();
                  }),
                  "QvDb2::CTable::Open | The table name \"../x\" cannot be used as a file name");
    }
    EXPECT_EQ(CTable::GetTableCount(), before);
    if (before == 0) {
        EXPECT_EQ(CTable::GetStorageErrorLog(), nullptr);
    }
}

}  // namespace
