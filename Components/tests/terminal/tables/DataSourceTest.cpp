/*
 * Drives the engine's data source through recording doubles and checks return values, thrown texts
 * and the exact order of notifications. The fixture's view and sink write into one shared journal,
 * so a comparison proves both what was heard and who heard it first. Tests clear that journal once
 * set-up has filled it, then compare it whole, which makes an extra notification fail as surely as
 * a missing one. Tables are created by the source, opened, and then changed through its Store
 * calls, which is the path that reaches the sink.
 */
#include "terminal/tables/DataSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/Thrown.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using QvDb2::CRow;
using QvDb2::CTable;
using testing_support::ThrownText;
using namespace tables_test;

class DataSourceTest : public ::testing::Test {
protected:
    DataSourceTest() : view(journal, "V"), sink(journal), source(&sink) {}

    // The integer key comes first and I_NAME second, so a default table has two columns and extra
    // = 1 gives three. With notify left false the sink writes no "table added" line, which keeps
    // creation out of the journals compared later.
    CTable* Create(const char* name, bool notify = false, bool reuse = false, int extra = 0) {
        std::vector<std::pair<const char*, VARTYPE>> others = {{"I_NAME", VT_BSTR}};
        for (int i = 0; i < extra; ++i) others.push_back({"I_EXTRA", VT_I4});
        const auto columns = MakeColumns(VT_I4, others);
        return source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()), notify, reuse,
                                  true, false);
    }

    // Declared first because view and sink are constructed from it, and source in turn from the
    // sink; members are built in this order and destroyed in reverse, so source goes before what
    // it points to.
    Journal journal;
    CRecordingRepresentation view;
    CRecordingSink sink;
    CRecordingDataSource source;
};

TEST_F(DataSourceTest, TablesAreFoundByTheirExactName) {
    CTable* deals = Create("DEALS", true);
    EXPECT_EQ(journal, (Journal{"sink: table added DEALS"}));
    EXPECT_EQ(source.GetTable("DEALS"), deals);
    EXPECT_EQ(source.FindTable("DEALS"), deals);
    EXPECT_EQ(source.GetTable("deals"), nullptr);
    // GetTable answers a missing name with null, FindTable with an exception that names the table.
    EXPECT_EQ(ThrownText([&] { source.FindTable("deals"); }),
              "QvDb2::CDataSource::FindTable | Failed to find table deals in schema");
    EXPECT_EQ(
        ThrownText([&] { source.addTable(std::make_unique<CTable>(&source, "DEALS", "", -1, true, false)); }),
        "QvDb2::CDataSource::addTable | Failed to add new table DEALS to schema");
    // The refused duplicate must not have replaced the entry: the name still leads to the first
    // object.
    EXPECT_EQ(source.GetTable("DEALS"), deals);

    // Reuse closes the table and gives it the new columns, under the same entry.
    deals->Open();
    ASSERT_TRUE(deals->insertRow(MakeRow({CVarType(1), Text("a")}), true));
    EXPECT_EQ(Create("DEALS", false, true, 1), deals);
    EXPECT_FALSE(deals->IsOpen());
    EXPECT_EQ(deals->GetColumnCount(), 3);
    EXPECT_EQ(source.GetSchema().size(), 1u);

    // Only the object that the schema holds is removed.
    CTable stranger(&source, "DEALS", "", -1, true, false);
    // The stranger bears the same name and source, so a removal that compared names alone would
    // wrongly drop the real table here.
    EXPECT_FALSE(source.RemoveTable(&stranger));
    EXPECT_TRUE(source.RemoveTable(deals));
    EXPECT_EQ(source.GetTable("DEALS"), nullptr);
    // The name is free again; a base table that closes takes its index table with it.
    CTable* again = Create("DEALS");
    EXPECT_EQ(source.GetTable("DEALS"), again);
    again->Open();
    // An index table is entered in the schema under its base's name plus an asterisk, so DEALS
    // gives DEALS*.
    CTable* index = source.CreateIndexTable(*again, 1);
    EXPECT_EQ(source.GetTable("DEALS*"), index);
    again->Close(false);
    EXPECT_EQ(source.GetTable("DEALS*"), nullptr);
    EXPECT_EQ(source.GetTable("DEALS"), again);
}

TEST_F(DataSourceTest, TheSchemaVersionIsNewWheneverATableEntersOrLeaves) {
    const std::uint64_t empty = source.GetSchemaVersion();
    CTable* deals = Create("DEALS");
    const std::uint64_t added = source.GetSchemaVersion();
    EXPECT_NE(added, empty);
    EXPECT_EQ(Create("DEALS", false, true), deals);  // reused, not added
    EXPECT_EQ(source.GetSchemaVersion(), added);
    EXPECT_TRUE(source.RemoveTable(deals));
    EXPECT_NE(source.GetSchemaVersion(), added);
    // The schema is empty again, yet its number differs from the first empty one: a number kept
    // from earlier cannot match a later state by chance.
    EXPECT_NE(source.GetSchemaVersion(), empty);
    // Another source never shows one of these numbers.
    CRecordingDataSource other(&sink);
    EXPECT_NE(other.GetSchemaVersion(), source.GetSchemaVersion());
}

TEST_F(DataSourceTest, RepresentationsWaitForTablesThatDoNotExistYet) {
    EXPECT_TRUE(CTable::AddPendingRepresentation(source, &view, "ORDERS"));
    // A second wait for the same name also succeeds but does not double the view: the opening
    // below is heard once.
    EXPECT_TRUE(source.AddPendingRepresentation(&view, "ORDERS"));
    EXPECT_FALSE(source.RemovePendingRepresentation(&view, "DEALS"));

    CTable* orders = Create("ORDERS");
    // A column's visibility reaches those still waiting.
    EXPECT_TRUE(orders->UpdateColumnVisibility(1));
    // Columns count from 0, so 2 lies past the key and I_NAME; the call fails and the view hears
    // nothing of it.
    EXPECT_FALSE(orders->UpdateColumnVisibility(2));
    EXPECT_EQ(journal, (Journal{"V: visibility 1"}));
    journal.clear();

    orders->Open();
    EXPECT_EQ(journal, (Journal{"sink: table opened ORDERS", "V: opened ORDERS"}));
    EXPECT_TRUE(orders->HasRepresentation(&view));
    QvDb2::CDataSource::RepresentationSet waiting;
    // Opening moved the view from the waiting list to the table, so nothing is left under ORDERS
    // and the copy reports false. Compare TRADES below, where the emptied entry remains and the
    // copy reports true with an empty set.
    EXPECT_FALSE(source.CopyPendingRepresentations(*orders, waiting)) << "taken, not copied";
    EXPECT_FALSE(CTable::RemovePendingRepresentation(source, &view, "ORDERS"));

    // Its rows now reach the representation, then the sink.
    journal.clear();
    ASSERT_TRUE(source.StoreNewRow(*orders, MakeRow({CVarType(1), Text("a")}), false, true));
    EXPECT_EQ(journal, (Journal{"V: inserted 1", "sink: row added ORDERS 1"}));

    // Waiting again and leaving leaves an empty place.
    EXPECT_TRUE(source.AddPendingRepresentation(&view, "TRADES"));
    EXPECT_TRUE(source.RemovePendingRepresentation(&view, "TRADES"));
    CTable* trades = Create("TRADES");
    EXPECT_TRUE(source.CopyPendingRepresentations(*trades, waiting));
    EXPECT_TRUE(waiting.empty());
}

TEST_F(DataSourceTest, TheSinkIsOptionalAndItsFailuresStayWithIt) {
    CRecordingDataSource quiet(nullptr);
    const auto columns = MakeColumns(VT_I4, {{"I_NAME", VT_BSTR}});
    CTable* table = quiet.CreateTable("DEALS", "", columns.data(), 2, true, false, true, false);
    table->Open();
    EXPECT_TRUE(quiet.StoreNewRow(*table, MakeRow({CVarType(1), Text("a")}), false, true));
    EXPECT_TRUE(quiet.StoreUpdatedRow(*table, MakeRow({CVarType(1), Text("b")}), false, true));
    // The key alone is enough to name the row to delete.
    EXPECT_TRUE(quiet.StoreDeletedRow(*table, MakeRow({CVarType(1)}), false, true));
    EXPECT_TRUE(quiet.ClearTable(*table));

    CTable* deals = Create("DEALS");
    deals->Open();
    sink.throwOnRowAdded = true;
    // The sink throws while hearing of the row, but the store still returns true and the row stays
    // in the table.
    EXPECT_TRUE(source.StoreNewRow(*deals, MakeRow({CVarType(1), Text("a")}), false, true));
    EXPECT_EQ(deals->GetRowCount(), 1u);
}

TEST_F(DataSourceTest, ASinkStoringARowWhileItHearsOfAChangeHearsTheOldRowOfEach) {
    CTable* deals = Create("DEALS");
    deals->Open();
    ASSERT_TRUE(source.StoreNewRow(*deals, MakeRow({CVarType(1), Text("a")}), false, true));
    ASSERT_TRUE(source.StoreNewRow(*deals, MakeRow({CVarType(2), Text("x")}), false, true));
    journal.clear();
    bool stored = false;
    sink.onRowChanged = [&](CTable& table, const CRow& row) {
        // The flag is set before the nested store, because that store calls this handler again;
        // without it the handler could recurse. The key test starts the nesting from row 1 only.
        if (stored || row.GetField(0).GetInt64() != 1) return;
        stored = true;
        source.StoreUpdatedRow(table, MakeRow({CVarType(2), Text("y")}), false, true);
    };
    EXPECT_TRUE(source.StoreUpdatedRow(*deals, MakeRow({CVarType(1), Text("b")}), false, true));
    EXPECT_TRUE(source.StoreUpdatedRow(*deals, MakeRow({CVarType(1), Text("c")}), false, true));
    // The nested change of row 2 is written first, since the handler runs before the sink writes
    // its own line. The outer line must still say "was a", not the "x" that the nested change left
    // as its old value.
    EXPECT_EQ(journal, (Journal{"sink: row changed DEALS 2 y was x", "sink: row changed DEALS 1 b was a",
                                "sink: row changed DEALS 1 c was b"}));

    // A change of the very row the sink holds: the old row it holds stays the one of its change.
    for (const std::string text : {"d", "a name too long to lie in the value"}) {
        journal.clear();
        stored = false;
        sink.onRowChanged = [&](CTable& table, const CRow&) {
            if (stored) return;
            stored = true;
            source.StoreUpdatedRow(table, MakeRow({CVarType(1), Text(text.c_str())}), false, true);
        };
        // Copied as a string before the update, since the row behind the reference is about to
        // change.
        const std::string before = deals->getConstRowRef(CVarType(1)).GetField(1).GetString();
        EXPECT_TRUE(source.StoreUpdatedRow(*deals, MakeRow({CVarType(1), Text("e")}), false, true));
        // On the first pass the row holds c and is updated to e, and the handler then stores d.
        // The inner line reads "d was e"; the outer one shows the row as it now stands but keeps
        // its own old value, "d was c". The long text repeats this for a string kept outside the
        // value.
        EXPECT_EQ(journal, (Journal{"sink: row changed DEALS 1 " + text + " was e",
                                    "sink: row changed DEALS 1 " + text + " was " + before}));
    }
}

TEST_F(DataSourceTest, OpeningAndClosingTheSource) {
    EXPECT_TRUE(source.Open());
    CTable* orders = Create("ORDERS");
    orders->Open();
    CTable* index = source.CreateIndexTable(*orders, 1);
    EXPECT_EQ(index->GetName(), "ORDERS*");
    EXPECT_FALSE(source.loadDbData(*index));
    orders->AddRepresentation(&view);
    journal.clear();
    EXPECT_TRUE(source.Close());
    // The index table closes along with its base but adds no line of its own.
    EXPECT_EQ(journal, (Journal{"V: closed ORDERS", "sink: source closed"}));
    EXPECT_TRUE(source.GetSchema().empty());
    EXPECT_FALSE(source.Clear(*Create("DEALS"))) << "a table that was never opened has nothing to clear";
}

TEST_F(DataSourceTest, TableNamesAreCheckedBeforeTheyBecomePaths) {
    CTable* deals = Create("DEALS");
    // With no data folder set, saving throws instead of falling back to some default place.
    EXPECT_EQ(ThrownText([&] { source.SaveTable(*deals); }),
              "QvDb2::CProperties::Get_Property | Failed to get property by Id");
    testing_support::TempDir dir;
    const std::string folder = dir.folder() + "data/";
    source.create_Property(QvDb2::PROPERTY_DATA_FOLDER, Text(folder.c_str()));

    // The disk-table file format is not part of this engine build: the folder is made, the save fails.
    EXPECT_FALSE(source.SaveTable(*deals));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(source.LoadTable(*deals));

    // Either kind of slash is refused, whatever the platform's own separator. Joined to the
    // folder, "../DEALS" would land beside data/, which is where the last check of this test
    // looks.
    for (const char* name : {"../DEALS", "a/b", "a\\b"}) {
        CTable* bad = Create(name);
        const std::string expected =
            std::string("The table name \"") + name + "\" cannot be used as a file name";
        EXPECT_EQ(ThrownText([&] { source.SaveTable(*bad); }), "QvDb2::CDataSource::SaveTable | " + expected);
        EXPECT_EQ(ThrownText([&] { source.LoadTable(*bad); }), "QvDb2::CDataSource::LoadTable | " + expected);
    }
    deals->Open();
    CTable* index = source.CreateIndexTable(*deals, 1);
    EXPECT_EQ(ThrownText([&] { source.SaveTable(*index); }),
              "QvDb2::CDataSource::SaveTable | The table name \"DEALS*\" cannot be used as a file name");
    // Saving everything serves every table and reports the refusals.
    EXPECT_FALSE(source.SaveAllTables());
    std::error_code ec;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "DEALS", ec)) << "nothing written outside the folder";
}

}  // namespace
