/*
 * Exercises a representation that shows rows of several tables as one sorted list. BuildColumns
 * first merges the columns of the named tables into a union and maps each member's columns to it;
 * a representation made from that description then connects to the source's tables. Rows are
 * stored through the source, and the tests read back the order, the fields and the notices sent to
 * an observer. Members without a table wait for one, and tables made anew are taken up again. The
 * last test repeats random changes and compares every step with a full sort.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/foundation/Exception.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"
#include "terminal/tables/representations/RepresentationTestSupport.h"
#include "terminal/tables/values/RowSet.h"

using namespace tables_test;
using QvDb2::CColumn;
using QvDb2::CCompositeTableRepresentation;
using QvDb2::CRow;
using QvDb2::CTable;
using QvDb2::SCompositeTableInfo;

namespace {

// Describes one column of a test table apart from the key, which MakeTable puts in front. The
// displayed text also serves as the column's name.
struct SColumnSpec {
    const char* acronym;
    const char* displ;
    VARTYPE type;
    std::uint32_t size;
    std::int32_t dictionary;
    bool visible;
};

using Keys = std::vector<std::pair<std::int64_t, std::string>>;

// The representations are locals of the tests, so they are destroyed before the source and the
// observer they refer to.
class CompositeTableRepresentationTest : public ::testing::Test {
protected:
    CompositeTableRepresentationTest() : source(nullptr) {}

    // Makes and opens a table whose column 0 is a 64-bit key; the specs follow from index 1, each
    // numbered by the count of columns so far. Calling it again with a name in use replaces the
    // table by an empty one, which the tests use to play a server reconnect.
    CTable* MakeTable(const char* name, const std::vector<SColumnSpec>& specs) {
        std::vector<CColumn> columns;
        columns.emplace_back(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false);
        for (const SColumnSpec& s : specs)
            columns.emplace_back(static_cast<std::uint32_t>(columns.size()), s.displ, s.type, s.acronym,
                                 s.size, s.displ, 0, s.dictionary, s.visible, 10, false, false);
        CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()), false,
                                           true, true, false);
        table->Open();
        return table;
    }
    // "QA": price R8, name; "QB": price I4, quantity, a comment; "QC": name, a comment, a name without
    // acronym, another text.
    void MakeQuoteTables() {
        MakeTable("QA", {{"I_PRICE", "Price", VT_R8, 8, 3, false}, {"I_NAME", "Name", VT_BSTR, 12, 0, true}});
        MakeTable("QB", {{"I_PRICE", "Price", VT_I4, 20, 5, true},
                         {"I_QTY", "Qty", VT_I4, 4, 0, false},
                         {"I_NONE", "Comment", VT_BSTR, 30, 0, true}});
        MakeTable("QC", {{"I_NAME", "Name", VT_BSTR, 16, 0, false},
                         {"I_NONE", "Comment", VT_BSTR, 40, 0, false},
                         {"I_NONE", "Name", VT_BSTR, 5, 0, false},
                         {"I_NONE", "Other", VT_BSTR, 8, 0, false}});
    }
    // The caller may leave out the list of visible columns; a local list then takes it.
    SCompositeTableInfo Describe(const std::vector<std::string>& names, std::vector<int>* visible = nullptr) {
        SCompositeTableInfo info;
        info.name = "Composite";
        std::vector<int> shown;
        CCompositeTableRepresentation::BuildColumns(source, names, info, visible ? *visible : shown);
        return info;
    }
    // Tries an update first and stores a new row only if that fails, so one call serves both
    // cases. Values may be fewer than the columns: an update passes the short row on, as in a
    // change of key and price alone, while a new row is widened to the table's column count.
    void Store(const char* table, std::vector<CVarType> values) {
        CTable* t = source.GetTable(table);
        CRow row = MakeRow(values);
        if (!source.StoreUpdatedRow(*t, row, false, false)) {
            row.Resize(t->GetColumnCount());
            ASSERT_TRUE(source.StoreNewRow(*t, row, false, false));
        }
    }
    // Reads the display order as pairs of key and table name, since the same key can occur in
    // several members. The null argument asks for no copy of the row.
    static Keys Shown(CCompositeTableRepresentation& r) {
        Keys keys;
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) {
            std::int64_t key = 0;
            CTable& table = r.GetTableAndRow(d, nullptr, &key);
            keys.emplace_back(key, table.GetName());
        }
        return keys;
    }

    CRecordingDataSource source;
    CRecordingObserver observer;
};

TEST_F(CompositeTableRepresentationTest, UnionMergesColumnsByAcronymAndUnnamedOnesByText) {
    MakeQuoteTables();
    std::vector<int> visible;
    // Names are found regardless of case: "qa" gives the member "QA". "NOPE" has no table, yet it
    // stays as a member whose map holds only the key.
    const SCompositeTableInfo info = Describe({"qa", "QB", "QC", "NOPE"}, &visible);
    EXPECT_EQ(info.name, "Composite");

    // The first two columns belong to the union itself. Members that differ in type give a text
    // column, differing dictionaries give 0, the largest size is kept and one visible member makes
    // the column visible. For the price, R8 and I4 become text, sizes 8 and 20 become 20, and
    // hidden and visible become visible.
    struct Expected {
        const char* acronym;
        const char* displ;
        std::uint32_t type;
        std::uint32_t size;
        std::int32_t dictionary;
        int visible;
    } expected[] = {
        {"SOURCE_RECID", "SOURCE_RECID", VT_UI4, 0, 0, 0},
        {"TABLE_INDEX", "TABLE_INDEX", VT_BSTR, 128, 0, 0},
        {"I_PRICE", "Price", VT_BSTR, 20, 0, 1},  // R8 and I4, dictionaries 3 and 5
        {"I_NAME", "Name", VT_BSTR, 16, 0, 1},
        {"I_QTY", "Qty", VT_I4, 4, 0, 0},
        {"I_NONE", "Comment", VT_BSTR, 40, 0, 1},
        {"I_NONE", "Other", VT_BSTR, 8, 0, 0},
    };
    ASSERT_EQ(info.columns.size(), std::size(expected));
    for (std::size_t u = 0; u < info.columns.size(); ++u) {
        const CColumn& c = info.columns[u];
        SCOPED_TRACE(u);
        EXPECT_EQ(c.index, u);
        EXPECT_EQ(c.acronym, expected[u].acronym);
        EXPECT_EQ(c.displ, expected[u].displ);
        EXPECT_EQ(c.name, expected[u].displ);
        EXPECT_EQ(c.type, expected[u].type);
        EXPECT_EQ(c.size, expected[u].size);
        EXPECT_EQ(c.linked, expected[u].dictionary);
        EXPECT_EQ(c.visible, expected[u].visible);
        // The sum checks four attributes at once; none is taken from the members.
        EXPECT_EQ(c.width + c.sort + c.filter + c.viewtype, 0u);
    }
    // These are union indexes, in the order of the columns marked visible above.
    EXPECT_EQ(visible, (std::vector<int>{2, 3, 5}));

    ASSERT_EQ(info.members.size(), 4u);
    EXPECT_EQ(info.members[0].tableName, "QA");
    // Position in the map is the member's column and the number there is the union's: the price is
    // column 1 of QA and column 2 of the union.
    EXPECT_EQ(info.members[0].columnMap, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(info.members[1].columnMap, (std::vector<int>{0, 2, 4, 5}));
    // The unnamed "Name" shows in the named column of that text.
    EXPECT_EQ(info.members[2].columnMap, (std::vector<int>{0, 3, 5, 3, 6}));
    EXPECT_EQ(info.members[3].tableName, "NOPE");
    EXPECT_EQ(info.members[3].columnMap, (std::vector<int>{0}));
}

TEST_F(CompositeTableRepresentationTest, ShowsEveryMemberInOneOrderAndTellsTheObserver) {
    MakeQuoteTables();
    Store("QA", {CVarType(1LL), CVarType(10.5), Text("a")});
    Store("QB", {CVarType(1LL), CVarType(10), CVarType(7), Text("x")});
    Store("QB", {CVarType(2LL), CVarType(3), CVarType(7), Text("y")});
    Store("QC", {CVarType(5LL), Text("c"), Text("z"), Text("n"), Text("o")});
    CCompositeTableRepresentation r(source, Describe({"QA", "QB", "QC"}), &observer, nullptr);
    // Column 2 of the union is the price. The order is chosen before the connection, so the rows
    // already stored are sorted by it.
    r.SetSortOrder(2, true);
    ASSERT_TRUE(r.Connect());
    // QC has no price: its empty value sorts first; 10 and 10.5 compare as numbers.
    EXPECT_EQ(Shown(r), (Keys{{5, "QC"}, {2, "QB"}, {1, "QB"}, {1, "QA"}}));

    // From the order 5, 2, 1, 1 the first store leaves QA 1 at index 3. QB 2 then goes from index
    // 1 to the end, told with a negative number. QA 4 lands at index 2 behind QB 1, and deleting
    // QB 1 reports index 1. Each index refers to the list as it stands after the changes before
    // it.
    observer.journal.clear();
    Store("QA", {CVarType(1LL), CVarType(10.5), Text("b")});  // same sort value: its place
    Store("QB", {CVarType(2LL), CVarType(11)});               // moves
    Store("QA", {CVarType(4LL), CVarType(10.0), Text("d")});  // equals QB 1: after it by key
    source.StoreDeletedRow(*source.GetTable("QB"), MakeRow({CVarType(1LL)}), false, false);
    EXPECT_EQ(observer.journal,
              (std::vector<std::string>{"changed 3 1", "changed -2 2", "inserted 2 4", "deleted 1 1"}));
    EXPECT_EQ(Shown(r), (Keys{{5, "QC"}, {4, "QA"}, {1, "QA"}, {2, "QB"}}));

    // The same key in two members, equal sort values: table index order, reversed when descending.
    Store("QB", {CVarType(4LL), CVarType(10), CVarType(7), Text("x")});
    // The prices now fall from 11 to empty. QB 4 and QA 4 both cost 10, and a descending sort
    // reverses the tie as well, so QB comes first.
    EXPECT_TRUE(r.SortByColumn(2, false));
    EXPECT_EQ(Shown(r), (Keys{{2, "QB"}, {1, "QA"}, {4, "QB"}, {4, "QA"}, {5, "QC"}}));
    std::int64_t keys[2] = {};
    // The two keys come back against the shown order, in which 1 stands before 4.
    EXPECT_EQ(r.GetRowKeys(keys, 2, 0), 2u);
    EXPECT_EQ(keys[0], 4);
    EXPECT_EQ(keys[1], 1);

    // By table name, then key.
    EXPECT_TRUE(r.SortByColumn(1, true));
    EXPECT_EQ(Shown(r), (Keys{{1, "QA"}, {4, "QA"}, {2, "QB"}, {4, "QB"}, {5, "QC"}}));

    observer.journal.clear();
    // Clearing one member takes away its own rows only and is told as one notice, not row by row.
    source.ClearTable(*source.GetTable("QA"));
    EXPECT_EQ(Shown(r), (Keys{{2, "QB"}, {4, "QB"}, {5, "QC"}}));
    Store("QA", {CVarType(9LL), CVarType(1.0), Text("q")});
    source.RefreshTable(*source.GetTable("QA"));
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"cleared QA", "inserted 0 9", "reloaded QA"}));
}

TEST_F(CompositeTableRepresentationTest, MembersWaitForTheirTablesAndComeBackAfterAReconnect) {
    MakeQuoteTables();
    Store("QA", {CVarType(1LL), CVarType(1.0), Text("a")});
    const SCompositeTableInfo info = Describe({"QA", "QB", "LATE"});
    auto r = std::make_unique<CCompositeTableRepresentation>(source, info, &observer, nullptr);
    ASSERT_TRUE(r->Connect());
    // A second call while connected changes nothing and returns false.
    EXPECT_FALSE(r->Connect());
    // Index 2 is a valid member, but its table does not exist yet, and asking for it throws.
    EXPECT_THROW(r->GetTableByTableIndex(2), Win32::CException);
    EXPECT_EQ(Shown(*r), (Keys{{1, "QA"}}));

    // Making the table is enough for the waiting member to attach; no new Connect is needed.
    CTable* late = MakeTable("LATE", {{"I_PRICE", "Price", VT_R8, 8, 0, true}});
    Store("LATE", {CVarType(3LL), CVarType(2.0)});
    EXPECT_EQ(&r->GetTableByTableIndex(2), late);
    EXPECT_EQ(Shown(*r), (Keys{{1, "QA"}, {3, "LATE"}}));

    // A reconnect of the server closes and makes every table anew, with the rows it sends again.
    MakeQuoteTables();
    EXPECT_EQ(Shown(*r), (Keys{{3, "LATE"}}));
    Store("QA", {CVarType(2LL), CVarType(1.0), Text("a")});
    MakeTable("LATE", {{"I_PRICE", "Price", VT_R8, 8, 0, true}});
    EXPECT_EQ(Shown(*r), (Keys{{2, "QA"}}));
    // Each table made anew gives a "cleared" and then a "reloaded" notice, while the first LATE
    // gives only "reloaded" because it had nothing to clear. QC is made again too, but is no
    // member and leaves no notice.
    EXPECT_EQ(observer.journal,
              (std::vector<std::string>{"connected", "reloaded LATE", "inserted 1 3", "cleared QA",
                                        "reloaded QA", "cleared QB", "reloaded QB", "inserted 0 2",
                                        "cleared LATE", "reloaded LATE"}));

    r->Disconnect();
    EXPECT_FALSE(r->IsConnected());
    EXPECT_EQ(r->GetCachedRowCount(), 0u);
    // After a disconnect the key lookup answers -1, whereas the row and field calls below throw.
    EXPECT_EQ(r->GetRowKeyAt(0), -1);
    // Turns an exception into one comparable text of place and message. A call that does not throw
    // yields a text of its own, so the comparison fails with a readable result.
    const auto message = [&](auto&& call) {
        try {
            call();
        } catch (const Win32::CException& e) {
            return std::string(e.GetWhere()) + ": " + e.GetMessage();
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { r->GetRow(0); }), "QvDb2::CCompositeTableRepresentation::GetRow: Not connected");
    EXPECT_EQ(message([&] { r->GetBaseField(0, 2); }),
              "QvDb2::CCompositeTableRepresentation::GetBaseField: Not Connected");
    EXPECT_EQ(message([&] { r->GetTableAndRow(0, nullptr, nullptr); }),
              "QvDb2::CCompositeTableRepresentation::GetTableAndRow: Not Connected");
    // Index 0 is a member that has no table now, and 7 is beyond the three members, so the two
    // messages differ.
    EXPECT_EQ(message([&] { r->GetTableByTableIndex(0); }),
              "QvDb2::CCompositeTableRepresentation::GetTableByTableIndex: Table is not connected");
    EXPECT_EQ(message([&] { r->GetTableByTableIndex(7); }),
              "QvDb2::CCompositeTableRepresentation::GetTableByTableIndex: Table Index is too large");
    EXPECT_EQ(message([&] { r->GetTableIndex("qa"); }),
              "QvDb2::CCompositeTableRepresentation::GetTableIndex: Unknown table name");
    // Left every table and every wait list.
    MakeQuoteTables();
    MakeTable("LATE", {{"I_PRICE", "Price", VT_R8, 8, 0, true}});
    // Tables made after the disconnect must not bring rows back.
    EXPECT_EQ(r->GetCachedRowCount(), 0u);
    EXPECT_TRUE(r->Connect());
    // Destroys the representation while it is connected. The changes that follow would reach a
    // dead object if it had not left the source's lists.
    r.reset();
    Store("QA", {CVarType(8LL), CVarType(1.0), Text("a")});
    MakeQuoteTables();
}

TEST_F(CompositeTableRepresentationTest, RowsShowTheUnionColumnsOfTheirMember) {
    MakeQuoteTables();
    Store("QA", {CVarType(1LL), CVarType(2.5), Text("a")});
    Store("QC", {CVarType(1LL), Text("c"), Text("note"), Text("nm"), Text("o")});
    // A list of only -1 stands for the visible columns, an empty list for all seven, and indexes
    // outside the union, such as 99 and -3, are dropped.
    struct Case {
        std::vector<int> columns;
        std::vector<int> shown;
    } cases[] = {{{-1}, {2, 3, 5}}, {{5, 99, -3}, {5}}, {{}, {0, 1, 2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        CCompositeTableRepresentation r(source, Describe({"QA", "QB", "QC"}), nullptr, nullptr);
        r.SetColumns(c.columns);
        ASSERT_TRUE(r.Connect());
        std::vector<int> shown;
        r.GetDisplayedColumns(shown);
        EXPECT_EQ(shown, c.shown);
        // The same list given once the representation is connected (a view's column template).
        CCompositeTableRepresentation later(source, Describe({"QA", "QB", "QC"}), nullptr, nullptr);
        ASSERT_TRUE(later.Connect());
        later.SetColumns(c.columns);
        later.GetDisplayedColumns(shown);
        EXPECT_EQ(shown, c.shown) << "given after the connection";
    }
    CCompositeTableRepresentation r(source, Describe({"QA", "QB", "QC"}), nullptr, nullptr);
    // From here the display fields follow this list: field 0 is the table name, 1 the key, 2 the
    // price, 3 the "Other" text and 4 the name.
    r.SetColumns({1, 0, 2, 6, 3});
    ASSERT_TRUE(r.Connect());
    const CRow& qa = r.GetRow(0);
    EXPECT_STREQ(qa.GetField(0).GetString(), "QA");
    EXPECT_EQ(qa.GetField(1).GetInt64(), 1);
    EXPECT_EQ(qa.GetField(2).GetDouble(), 2.5);
    // QA has no column that maps to "Other", so the field is empty.
    EXPECT_TRUE(qa.GetField(3).IsEmpty());
    EXPECT_STREQ(qa.GetField(4).GetString(), "a");
    // The same address on a second call shows that the row is kept and not built again.
    EXPECT_EQ(&r.GetRow(0), &qa);
    // Two member columns show in the name column; the later one wins.
    EXPECT_STREQ(r.GetRow(1).GetField(4).GetString(), "nm");
    EXPECT_STREQ(r.GetRow(1).GetField(3).GetString(), "o");

    // GetBaseField counts union columns and not display positions. The table name column gives an
    // empty value here, and so does the price of a QC row, as QC has none.
    EXPECT_TRUE(r.GetBaseField(0, 1).IsEmpty());
    EXPECT_TRUE(r.GetBaseField(1, 2).IsEmpty());
    EXPECT_EQ(r.GetBaseField(0, "I_PRICE").GetDouble(), 2.5);
    // Two union columns carry this acronym, 5 and 6, and the first is returned.
    EXPECT_EQ(r.GetBaseAcronymIndex("I_NONE"), 5);
    EXPECT_EQ(r.GetBaseAcronymIndex("I_MISSING"), -1);
    // Only rows 0 and 1 exist, so row 2 throws.
    EXPECT_THROW(r.GetBaseField(2, 2), Win32::CException);
    EXPECT_EQ(r.GetTableCount(), 3u);
    EXPECT_EQ(r.GetTableIndex("QC"), 2u);
    CRow row;
    std::int64_t key = 0;
    EXPECT_EQ(r.GetTableAndRow(1, &row, &key).GetName(), "QC");
    // The row handed out is the member's own, the key and four columns of QC, and not the
    // displayed one.
    EXPECT_EQ(row.GetFieldCount(), 5u);

    std::unordered_set<std::string> names;
    // The column here is a display position. QB is among the names although it has no rows, so the
    // list covers the members and not just the rows shown. The next call replaces the set's
    // contents instead of adding to them.
    EXPECT_TRUE(r.GetColumnValues(0, names));
    EXPECT_EQ(names, (std::unordered_set<std::string>{"QA", "QB", "QC"}));
    EXPECT_TRUE(r.GetColumnValues(4, names));
    EXPECT_EQ(names, (std::unordered_set<std::string>{"a", "nm"}));

    // The preset number shows that the call empties the list it is given.
    std::vector<int> quotes{42};
    r.GetQuoteColumns(quotes);
    EXPECT_TRUE(quotes.empty());
}

TEST_F(CompositeTableRepresentationTest, DictionaryNumbersOfTheUnionDecideTranslation) {
    // Both tables give the code dictionary 1, which the union keeps. The bids have 2 and 4, so the
    // union's bid has none and is not translated.
    MakeTable("DA", {{"I_CODE", "Code", VT_I4, 4, 1, true}, {"I_BID", "Bid", VT_R8, 8, 2, true}});
    MakeTable("DB", {{"I_CODE", "Code", VT_I4, 4, 1, true}, {"I_BID", "Bid", VT_R8, 8, 4, true}});
    Store("DA", {CVarType(1LL), CVarType(1), CVarType(1.0)});
    Store("DB", {CVarType(1LL), CVarType(2), CVarType(2.0)});
    Store("DB", {CVarType(2LL), CVarType(3), CVarType(3.0)});
    CDictionary dictionary;
    dictionary.texts = {{1, "zeta"}, {2, "alpha"}, {3, "mid"}};
    CCompositeTableRepresentation r(source, Describe({"DA", "DB"}), nullptr, &dictionary);
    r.SetSortOrder(2, true);
    ASSERT_TRUE(r.Connect());
    // The codes sort by their texts and not by number: 2 is "alpha", 3 is "mid" and 1 is "zeta".
    EXPECT_EQ(Shown(r), (Keys{{1, "DB"}, {2, "DB"}, {1, "DA"}}));
    EXPECT_TRUE(r.IsTranslatedColumn(2));
    EXPECT_FALSE(r.IsTranslatedColumn(3));
    CVarType value(1);
    EXPECT_FALSE(r.TranslateValue(3, value));
    std::vector<int> quotes;
    r.GetQuoteColumns(quotes);
    EXPECT_EQ(quotes, (std::vector<int>{3}));
}

TEST_F(CompositeTableRepresentationTest, OrderStaysSortedThroughAnySequenceOfChanges) {
    const char* tables[] = {"M0", "M1", "M2"};
    // One way of sorting, tried with its own source and representation. Column 0 is the key and 1
    // the table name; a custom order takes the place of the column's.
    struct Case {
        int sortColumn;  // union columns: 2 price, 3 name
        bool ascending;
        bool filtered;
        bool custom;
    } cases[] = {{2, true, false, false},  {3, false, false, false}, {3, true, true, false},
                 {1, false, false, false}, {0, true, true, false},   {3, true, false, true}};
    const char* names[] = {"a", "A", "b", "B", "c"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sortColumn << " " << c.ascending << " " << c.filtered << " " << c.custom);
        CRecordingDataSource ds(nullptr);
        for (const char* name : tables) {
            std::vector<CColumn> columns{
                CColumn(0, "key", VT_I8, "I_KEY", 8, "Key", 0, 0, true, 10, false, false),
                CColumn(1, "p", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false),
                CColumn(2, "n", VT_BSTR, "I_NAME", 8, "Name", 0, 0, true, 10, false, false)};
            ds.CreateTable(name, "", columns.data(), 3, false, false, true, false)->Open();
        }
        SCompositeTableInfo info;
        std::vector<int> visible;
        CCompositeTableRepresentation::BuildColumns(ds, {"M0", "M1", "M2"}, info, visible);
        CRecordingObserver events;
        CCompositeTableRepresentation r(ds, info, &events, nullptr);
        // The filter names union column 3, the name, and passes exactly "a" or "b". Updates can
        // therefore move a row into or out of the view, not just within it.
        if (c.filtered) {
            QvDb2::CTableFilter filter;
            filter.SetFilterValueAt(3, Text("a"));
            filter.SetFilterValueAt(3, Text("b"));
            r.SetFilter(filter);
        }
        r.SetSortOrder(c.sortColumn, c.ascending);
        ASSERT_TRUE(r.Connect());
        CByPriceDescending order(1);
        if (c.custom) r.SetCustomSort(&order);
        // The tables are still empty here, so the observer can rebuild the list of keys from the
        // notices alone without missing a row.
        events.mirror = &r;
        // The fixed seed gives the same sequence in each run, so a step number in a failure can be
        // reached again.
        std::mt19937 random(11);
        for (int step = 0; step < 1500; ++step) {
            CTable& t = *ds.GetTable(tables[random() % 3]);
            // With 25 keys for three tables, the same key often occurs in several members, which
            // tests the order of ties.
            const long long key = static_cast<long long>(random() % 25);
            const int what = static_cast<int>(random() % 10);
            // The lookup throws for a key that is not stored, so the exception is turned into
            // false. The row count is asked first and spares the lookup in an empty table.
            const bool present = t.GetRowSet()->GetRowCount() && [&] {
                try {
                    t.getConstRowRef(CVarType(key));
                    return true;
                } catch (const Win32::CException&) {
                    return false;
                }
            }();
            CRow row(3);
            row.SetField(0, CVarType(key));
            // Some prices differ by less than the equality tolerance of reals.
            if (random() % 2 || !present)
                row.SetField(1, CVarType(static_cast<double>(random() % 5) +
                                         static_cast<double>(random() % 3) * 4e-9));
            // An update may leave out the price, the name or both, while a new row gets both.
            if (random() % 2 || !present) row.SetField(2, Text(names[random() % 5]));
            // An absent key is stored in six draws of ten and otherwise left alone. A present one
            // is updated in eight and deleted in two.
            if (!present && what < 6)
                ds.StoreNewRow(t, row, false, false);
            else if (present && what < 8)
                ds.StoreUpdatedRow(t, row, false, false);
            else if (present)
                ds.StoreDeletedRow(t, row, false, false);

            // A full re-sort of every member's rows by the same rules.
            std::vector<std::tuple<CVarType, std::int64_t, unsigned>> all;
            for (unsigned m = 0; m < 3; ++m) {
                ds.GetTable(tables[m])->GetRowSet()->ForEachKeyedRow([&](std::int64_t k, const CRow& stored) {
                    const std::string name = stored.GetField(2).GetString();
                    // Leaves out this one row; the walk over the member goes on.
                    if (c.filtered && name != "a" && name != "b") return;
                    // Stays empty when sorting by key, so the tie rule below decides alone. A
                    // custom order uses the negated price, which makes the highest price sort
                    // first. Other columns are one lower in the member than in the union, because
                    // the member has no table name column: price 2 becomes field 1.
                    CVarType v;
                    if (c.custom)
                        v = CVarType(-stored.GetField(1).GetDouble());
                    else if (c.sortColumn == 1)
                        v = Text(tables[m]);
                    else if (c.sortColumn > 1)
                        v = stored.GetField(static_cast<unsigned>(c.sortColumn - 1));
                    all.emplace_back(v, k, m);
                });
            }
            // Values of which neither is less count as equal, as prices within the tolerance do;
            // the key and then the member's position settle them.
            std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
                if (std::get<0>(a) < std::get<0>(b)) return true;
                if (std::get<0>(b) < std::get<0>(a)) return false;
                return std::make_pair(std::get<1>(a), std::get<2>(a)) <
                       std::make_pair(std::get<1>(b), std::get<2>(b));
            });
            // Reversing the whole list also turns the ties around, as the descending order of the
            // representation does.
            if (!c.ascending && !c.custom) std::reverse(all.begin(), all.end());
            Keys expected;
            for (const auto& [v, k, m] : all) expected.emplace_back(k, tables[m]);
            ASSERT_EQ(Shown(r), expected) << "step " << step;
            std::vector<std::int64_t> keys;
            for (const auto& [k, name] : expected) keys.push_back(k);
            // The list rebuilt from the notices must agree too. A right order with a wrong index
            // in a notice would pass the check above and fail here.
            ASSERT_EQ(events.keys, keys) << "step " << step;
        }
        EXPECT_EQ(events.wrongIndexes, 0);
        // Detaches the observer before the representation goes, as its mirror points to that same
        // object.
        r.SetEvents(nullptr);
    }
}

}  // namespace
