/*
 * Tests a sorted, filtered view of one table through real table operations. The fixture stores,
 * changes and deletes rows through a recording data source; the representation follows the table
 * and reports to a recording observer, and the tests compare the shown keys and the journal of
 * events with expected ones. Sort order and filter are set before connecting, and the journal is
 * usually cleared before the steps under test. The last test runs random operations and compares
 * the result after each step with an independent full sort and with a mirror kept from the events.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/Thrown.h"
#include "platform/text/Text.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/representations/RepresentationTestSupport.h"
#include "terminal/tables/representations/TableRepresentation.h"
#include "terminal/tables/values/RowSet.h"

using namespace tables_test;
using QvDb2::CRow;
using QvDb2::CTable;
using QvDb2::CTableRepresentation;
using testing_support::ThrownText;

namespace {

// Column indexes in the tables made by MakeTable: the key column comes first, then the columns in
// the order they are listed there.
enum { KEY, NAME, PRICE, CODE };

// Holds the data source, observer and dictionary that the representations point to. The tests keep
// their representations in local variables, which are destroyed before these members.
class TableRepresentationTest : public ::testing::Test {
protected:
    TableRepresentationTest() : source(nullptr) {}

    CTable* MakeTable(const char* name = "T") {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_CODE", VT_I4}});
        // Ties the code column to dictionary 1, the number CDictionary answers to, so codes can be
        // shown, sorted and translated as texts.
        columns[CODE].linked = 1;
        CTable* table = source.CreateTable(name, "", columns.data(), static_cast<int>(columns.size()), false,
                                           true, true, false);
        table->Open();
        return table;
    }
    void Insert(CTable& table, long long key, const char* name, double price, int code = 0) {
        ASSERT_TRUE(source.StoreNewRow(
            table, MakeRow({CVarType(key), Text(name), CVarType(price), CVarType(code)}), false, false));
    }
    // An empty value leaves the stored field as it is, and the code is never set here, so a test
    // can change the name or the price alone.
    void Change(CTable& table, long long key, const CVarType& name, const CVarType& price) {
        CRow row(4);
        row.SetField(KEY, CVarType(key));
        row.SetField(NAME, name);
        row.SetField(PRICE, price);
        ASSERT_TRUE(source.StoreUpdatedRow(table, row, false, false));
    }
    void Delete(CTable& table, long long key) {
        ASSERT_TRUE(source.StoreDeletedRow(table, MakeRow({CVarType(key)}), false, false));
    }
    static std::vector<std::int64_t> Shown(QvDb2::CTableRepresentationBase& r) {
        std::vector<std::int64_t> keys;
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) keys.push_back(r.GetRowKeyAt(d));
        return keys;
    }
    // The sort order has to be set before Connect because SetSortOrder is ignored on a connected
    // representation. The table must already exist, and the journal is emptied so that tests do
    // not see the "connected" event.
    std::unique_ptr<CTableRepresentation> Connected(int sortColumn, bool ascending = true) {
        auto r = std::make_unique<CTableRepresentation>(source, "T", &observer, &dictionary);
        r->SetSortOrder(sortColumn, ascending);
        EXPECT_TRUE(r->Connect());
        observer.journal.clear();
        return r;
    }

    // Connected to "T", sorted by price, showing the rows of the names.
    std::unique_ptr<CTableRepresentation> ByPriceOfNames(std::initializer_list<const char*> names) {
        // Unlike Connected, this one passes no dictionary, does not check that the connection
        // succeeded and leaves the journal as it is; callers do both themselves.
        auto r = std::make_unique<CTableRepresentation>(source, "T", &observer, nullptr);
        QvDb2::CTableFilter filter;
        // Repeated calls for one column add alternatives: a row passes when its name is one of
        // them.
        for (const char* name : names) filter.SetFilterValueAt(NAME, Text(name));
        r->SetFilter(filter);
        r->SetSortOrder(PRICE, true);
        r->Connect();
        return r;
    }

    CRecordingDataSource source;
    CRecordingObserver observer;
    CDictionary dictionary;
};

using Keys = std::vector<std::int64_t>;

// Keys in the order the representation should show them. A null `names` means no filter, and
// `byPrice` sorts by falling price in place of the sort column.
Keys Expected(CTable& t, int sortColumn, bool ascending, bool byPrice, const std::set<std::string>* names);

TEST_F(TableRepresentationTest, DisplayIndexesReadTheOrderFromEitherEnd) {
    CTable* t = MakeTable();
    for (long long k : {5, 3, 9}) Insert(*t, k, "x", 1.0);
    auto r = Connected(KEY);
    EXPECT_EQ(r->GetRowKeyAt(0), 3);
    EXPECT_EQ(r->GetRow(0).GetField(KEY).GetInt64(), 3);

    EXPECT_TRUE(r->SortByColumn(KEY, false));
    // The second call asks for the order already in force, so it reports no change.
    EXPECT_FALSE(r->SortByColumn(KEY, false));
    EXPECT_EQ(Shown(*r), (Keys{9, 5, 3}));
    // The buffer held display index 0 of the other direction.
    EXPECT_EQ(r->GetRow(0).GetField(KEY).GetInt64(), 9);
    EXPECT_EQ(r->GetColumnSortState(KEY), -1);
    std::int64_t stored[3] = {};
    // GetRowKeys returns the stored ascending order even while the display runs descending.
    EXPECT_EQ(r->GetRowKeys(stored, 3, -1), 3u);
    EXPECT_EQ(Keys(stored, stored + 3), (Keys{3, 5, 9}));
    EXPECT_EQ(r->GetRowKeyAt(3), -1);

    // Events name display indexes of the descending order.
    Insert(*t, 4, "x", 1.0);
    // A display index is count - 1 - stored position. Key 4 lands at stored position 1 of 4 and is
    // shown at 2; key 10 is last of 5 and shown at 0; key 3 is first of 5 and leaves from 4,
    // counted before its removal.
    Insert(*t, 10, "x", 1.0);
    Delete(*t, 3);
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"inserted 2 4", "inserted 0 10", "deleted 4 3"}));
    EXPECT_EQ(Shown(*r), (Keys{10, 9, 5, 4}));
}

TEST_F(TableRepresentationTest, RowsWhoseTextsDifferOnlyInCaseAreFoundOnChangeAndDelete) {
    CTable* t = MakeTable();
    Insert(*t, 1, "b", 0);
    Insert(*t, 2, "A", 0);
    Insert(*t, 3, "a", 0);
    Insert(*t, 4, "a", 0);
    auto r = Connected(NAME);
    // "A", "a" and "a" sort as equal, so the keys 2, 3 and 4 decide among them, and "b" follows.
    EXPECT_EQ(Shown(*r), (Keys{2, 3, 4, 1}));

    // Each change starts from a text that equals its neighbours' but for the case.
    Change(*t, 3, Text("A"), CVarType());
    Change(*t, 2, Text("c"), CVarType());
    Change(*t, 4, Text("a"), CVarType(2.0));
    EXPECT_EQ(Shown(*r), (Keys{3, 4, 1, 2}));
    Delete(*t, 4);
    Delete(*t, 3);
    EXPECT_EQ(Shown(*r), (Keys{1, 2}));
    // Index -2 names no single place, and the observer answers it with a full redraw. Row 3
    // reports it although it stays second, because its text went from "a" to "A"; row 4 keeps its
    // text and is reported at its index, 1.
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed -2 3", "changed -2 2", "changed 1 4",
                                                          "deleted 1 4", "deleted 0 3"}));
}

TEST_F(TableRepresentationTest, TellsTheObserverWhereRowsEnterChangeAndLeave) {
    CTable* t = MakeTable();
    Insert(*t, 1, "a", 10);
    Insert(*t, 2, "b", 20);
    Insert(*t, 3, "c", 30);
    auto r = ByPriceOfNames({"a", "b", "c"});
    ASSERT_TRUE(r->IsConnected());

    // The cases build on each other: row 3 leaves the filter in the third and returns in the
    // fourth, so their order matters.
    struct Case {
        long long key;
        const char* name;  // null: unchanged
        double price;      // 0: unchanged
        const char* event;
    } cases[] = {
        {2, "b", 0, "changed 1 2"},       // sort value kept: its place
        {2, nullptr, 5, "changed -2 2"},  // moved to the front
        {3, "x", 0, "changed -2 3"},      // left the filter
        {3, "c", 0, "inserted 2 3"},      // passes again: an insertion at its place
        {4, nullptr, 0, ""},              // not in the table: nothing
    };
    for (const Case& c : cases) {
        observer.journal.clear();
        CRow row(4);
        row.SetField(KEY, CVarType(c.key));
        if (c.name) row.SetField(NAME, Text(c.name));
        if (c.price) row.SetField(PRICE, CVarType(c.price));
        // The result goes unchecked because the last case names a key that has no row.
        source.StoreUpdatedRow(*t, row, false, false);
        EXPECT_EQ(observer.journal,
                  c.event[0] ? std::vector<std::string>{c.event} : std::vector<std::string>{})
            << c.key << " " << c.event;
    }
    EXPECT_EQ(Shown(*r), (Keys{2, 1, 3}));

    observer.journal.clear();
    // The order is 2, 1, 3 here, so key 1 leaves from index 1. The cleared table then takes key 7
    // at index 0, and the refresh adds a single "reloaded" event.
    source.StoreDeletedRow(*t, MakeRow({CVarType(1LL)}), false, false);
    source.ClearTable(*t);
    Insert(*t, 7, "a", 1);
    source.RefreshTable(*t);
    EXPECT_EQ(observer.journal,
              (std::vector<std::string>{"deleted 1 1", "cleared T", "inserted 0 7", "reloaded T"}));
    EXPECT_EQ(Shown(*r), (Keys{7}));
}

TEST_F(TableRepresentationTest, WaitsForItsTableAndConnectsAgainAfterEveryReconnect) {
    auto r = std::make_unique<CTableRepresentation>(source, "T", &observer, nullptr);
    // Connect fails without a table but leaves the representation waiting, so creating the table
    // below connects it with no further call.
    EXPECT_FALSE(r->Connect());
    EXPECT_FALSE(r->IsConnected());
    EXPECT_EQ(r->GetDisplayedColumnCount(), 0);
    CTable* t = MakeTable();
    EXPECT_TRUE(r->IsConnected());
    Insert(*t, 1, "a", 1);
    EXPECT_EQ(r->GetCachedRowCount(), 1u);
    EXPECT_EQ(r->GetDisplayedColumnCount(), 4);
    // False here means it was already connected, not that it failed.
    EXPECT_FALSE(r->Connect());

    // A reconnect of the server makes every table anew.
    MakeTable();
    // The old table's row is gone from the count, which shows that the representation moved to the
    // new table.
    EXPECT_TRUE(r->IsConnected());
    EXPECT_EQ(r->GetCachedRowCount(), 0u);

    r->Disconnect();
    EXPECT_FALSE(r->IsConnected());
    EXPECT_EQ(r->GetCachedRowCount(), 0u);
    // While disconnected, a key lookup answers -1 where the calls that need a table or a row
    // throw.
    EXPECT_EQ(r->GetRowKeyAt(0), -1);
    EXPECT_THROW(r->GetRow(0), Win32::CException);
    EXPECT_THROW(r->GetTableAndRow(0, nullptr, nullptr), Win32::CException);
    EXPECT_THROW(r->GetBaseColumn(), Win32::CException);
    // One Disconnect drops the table but keeps the wait for the next one.
    MakeTable();
    EXPECT_TRUE(r->IsConnected());

    // Two disconnects end every tie: a new table no longer connects it.
    r->Disconnect();
    r->Disconnect();
    MakeTable();
    EXPECT_FALSE(r->IsConnected());
    // The failed first Connect leaves no trace, replacing the table gives a "disconnected" and
    // "connected" pair, and the second of two disconnects in a row is reported as well.
    EXPECT_EQ(observer.journal,
              (std::vector<std::string>{"connected", "inserted 0 1", "disconnected", "connected",
                                        "disconnected", "connected", "disconnected", "disconnected"}));
    // Destroyed while waiting and while connected: the table must not call it afterwards.
    source.RemoveTable(source.GetTable("T"));
    // Puts it back into the waiting state, so the MakeTable after the reset would reach a
    // destroyed object if the wait were not cancelled. The insert at the end asks the same of one
    // destroyed while connected.
    EXPECT_FALSE(r->Connect());
    r.reset();
    MakeTable();
    auto connected = std::make_unique<CTableRepresentation>(source, "T", nullptr, nullptr);
    ASSERT_TRUE(connected->Connect());
    connected.reset();
    Insert(*source.GetTable("T"), 1, "a", 1);
}

TEST_F(TableRepresentationTest, CompletesItsColumnsAndSortColumnAgainstTheTable) {
    CTable* t = MakeTable();
    Insert(*t, 1, "a", 1.5, 2);
    // An empty list shows the visible columns. Of {3, 99, -4, 1} the indexes outside the table are
    // dropped and the order of the rest is kept. The sort columns 12 and -1 do not exist and
    // become 0.
    struct Case {
        std::vector<int> columns;
        int sortColumn;
        std::vector<int> shown;
        int sortedBy;
    } cases[] = {
        {{}, 2, {0, 1, 2, 3}, 2},
        {{3, 99, -4, 1}, 12, {3, 1}, 0},
        {{-1}, -1, {0, 2}, 0},
    };
    auto columns = t->GetColumns();
    // With the name and the code hidden, the visible columns of "H" are 0 and 2, which the third
    // case expects.
    columns[NAME].visible = 0;
    columns[CODE].visible = 0;
    CTable* hidden = source.CreateTable("H", "", columns.data(), 4, false, false, true, false);
    hidden->Open();
    for (const Case& c : cases) {
        // The list {-1} also selects table "H"; nothing valid remains in it, so the visible
        // columns are used as for an empty list.
        QvDb2::CSimpleTableRepresentation<CTableRepresentation> r(
            source, c.columns == std::vector<int>{-1} ? "H" : "T", &c.columns, nullptr, c.sortColumn, true,
            true);
        std::vector<int> shown;
        EXPECT_EQ(r.GetDisplayedColumns(shown), static_cast<int>(c.shown.size()));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(r.GetSortOrder(nullptr), c.sortedBy);
        // "H" holds no rows, so only the cases on "T" get here; a row read by GetRow has just the
        // shown columns.
        if (r.GetCachedRowCount()) {
            EXPECT_EQ(r.GetRow(0).GetFieldCount(), c.shown.size());
        }
    }
}

// Reals that differ by less than the values' equality tolerance (1e-8) are still ordered exactly.
TEST_F(TableRepresentationTest, SortValuesCloserThanTheEqualityToleranceStillOrderTheRows) {
    CTable* t = MakeTable();
    Insert(*t, 1, "a", 1.0);
    Insert(*t, 2, "b", 1.0 + 3e-9);
    auto r = Connected(PRICE);
    Change(*t, 1, CVarType(), CVarType(1.0 + 6e-9));  // now after 2
    EXPECT_EQ(Shown(*r), (Keys{2, 1}));
    // Placed against the value 1 holds now, not the one it had.
    Insert(*t, 0, "c", 1.0 + 4.5e-9);
    EXPECT_EQ(Shown(*r), (Keys{2, 0, 1}));
    // The price falls from 1 + 3e-9 to 1 + 1e-9 and stays the lowest, so the event carries index 0
    // and not -2.
    Change(*t, 2, CVarType(), CVarType(1.0 + 1e-9));  // a tiny change that keeps the place
    EXPECT_EQ(Shown(*r), (Keys{2, 0, 1}));
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed -2 1", "inserted 1 0", "changed 0 2"}));
    EXPECT_EQ(Shown(*r), Expected(*t, PRICE, true, false, nullptr));
}

// -1 is a key like any other; only positions outside the order are refused.
TEST_F(TableRepresentationTest, KeyMinusOneIsARowAndPositionsPastTheEndFail) {
    CTable* t = MakeTable();
    Insert(*t, -1, "minus", 1);
    Insert(*t, 5, "five", 2);
    auto r = Connected(KEY);
    // GetRowKeyAt also answers -1 past the end, so its result alone does not tell this row from a
    // missing one; the count does.
    EXPECT_EQ(Shown(*r), (Keys{-1, 5}));
    CRow row;
    std::int64_t key = 0;
    EXPECT_EQ(&r->GetTableAndRow(0, &row, &key), t);
    EXPECT_EQ(key, -1);
    EXPECT_STREQ(row.GetField(NAME).GetString(), "minus");
    EXPECT_STREQ(r->GetBaseField(0, NAME).GetString(), "minus");
    EXPECT_STREQ(r->GetRow(0).GetField(NAME).GetString(), "minus");
    // With two rows, 2 is the first position past the end and 99 lies far beyond it.
    for (unsigned past : {2u, 99u}) {
        EXPECT_EQ(ThrownText([&] { r->GetTableAndRow(past, &row, &key); }),
                  "QvDb2::CTableRepresentation::GetTableAndRow | Invalid row index");
        EXPECT_EQ(ThrownText([&] { r->GetBaseField(past, NAME); }),
                  "QvDb2::CTableRepresentation::GetBaseField | Invalid row index");
        EXPECT_EQ(ThrownText([&] { r->GetBaseField(past, "I_NAME"); }),
                  "QvDb2::CTableRepresentation::GetBaseField | Invalid row index");
    }
    Change(*t, -1, Text("changed"), CVarType());
    Delete(*t, -1);
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed 0 -1", "deleted 0 -1"}));
    EXPECT_EQ(Shown(*r), (Keys{5}));
}

TEST_F(TableRepresentationTest, RowBufferFollowsInsertsAndDeletesAroundIt) {
    CTable* t = MakeTable();
    for (long long k : {10, 20, 30}) Insert(*t, k, "x", 0);
    auto r = Connected(KEY);
    // The reference from GetRow points into the representation's row buffer, which now holds key
    // 20 at display index 1.
    const CRow* buffer = &r->GetRow(1);
    EXPECT_EQ(buffer->GetField(KEY).GetInt64(), 20);
    Insert(*t, 40, "x", 0);  // after it: kept
    EXPECT_EQ(&r->GetRow(1), buffer);
    Delete(*t, 10);  // before it: now at 0
    // The buffered row moved from 1 to 0 with the deletion, so the buffer has to be found under
    // its new index.
    EXPECT_EQ(r->GetRow(0).GetField(KEY).GetInt64(), 20);
    Insert(*t, 5, "x", 0);  // before it: dropped
    // Key 5 takes index 0, where the buffer stood for key 20; a buffer kept under that index would
    // return the wrong row.
    EXPECT_EQ(r->GetRow(0).GetField(KEY).GetInt64(), 5);
    EXPECT_EQ(r->GetRow(1).GetField(KEY).GetInt64(), 20);
    // The rows are 5, 20, 30 and 40, so 4 is the first index past the end.
    EXPECT_THROW(r->GetRow(4), Win32::CException);
    try {
        r->GetRow(9);
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "QvDb2::CTableRepresentation::GetRow");
        EXPECT_STREQ(e.GetMessage(), "Row index is too large.");
    }
    CRow copy;
    std::int64_t key = 0;
    EXPECT_EQ(&r->GetTableAndRow(3, &copy, &key), t);
    EXPECT_EQ(key, 40);
    // The copy from GetTableAndRow is the whole table row with its four fields.
    EXPECT_EQ(copy.GetFieldCount(), 4u);
    EXPECT_EQ(r->GetBaseField(3, "I_KEY").GetInt64(), 40);
}

// Fields written in place reach the shown rows at the refresh; the order is made again only when a
// written column is the sort column or a filtered one, or when rows were also stored silently.
TEST_F(TableRepresentationTest, FieldsWrittenInPlaceResortAndRefilterByTheirColumnsOnly) {
    // Rows 1 to 3 pass the filter at prices 10, 20 and 30, and row 4 does not. Raising row 1 to 50
    // puts it last, and the silently stored row 5 at price 5 comes first.
    struct Case {
        const char* what;
        long long key;
        int column;
        CVarType value;
        bool silentInsert;
        Keys shown;
    } cases[] = {
        {"neither sorted nor filtered", 3, CODE, CVarType(7), false, {1, 2, 3}},
        {"the sort column", 1, PRICE, CVarType(50.0), false, {2, 3, 1}},
        {"the filtered column, into it", 4, NAME, Text("a"), false, {1, 2, 3, 4}},
        {"the filtered column, out of it", 1, NAME, Text("x"), false, {2, 3}},
        {"beside a silent insert", 3, CODE, CVarType(7), true, {5, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        CTable* t = MakeTable();
        Insert(*t, 1, "a", 10);
        Insert(*t, 2, "b", 20);
        Insert(*t, 3, "a", 30);
        Insert(*t, 4, "x", 40);
        auto r = ByPriceOfNames({"a", "b"});
        ASSERT_TRUE(r->IsConnected());
        // The written row is the one in the row buffer.
        const auto before = Shown(*r);
        const auto at = std::find(before.begin(), before.end(), c.key);
        // Reading the row loads it into the buffer, so a buffer that outlived the refresh would
        // show the old field in the last check. Row 4 is filtered out at this point and cannot be
        // loaded.
        if (at != before.end()) (void)r->GetRow(static_cast<unsigned>(at - before.begin()));
        // The row is stored without telling the representation, which has to pick it up at the
        // refresh.
        if (c.silentInsert) {
            ASSERT_TRUE(source.StoreNewRow(
                *t, MakeRow({CVarType(5LL), Text("a"), CVarType(5.0), CVarType(0)}), true, false));
        }
        CRow* row = t->FindRowToWriteInPlace(c.key);
        ASSERT_NE(row, nullptr) << c.what;
        row->GetField(static_cast<unsigned>(c.column)) = c.value;
        // The write goes straight into the stored row, so the table learns the column only from
        // this call; the refresh relies on it to decide whether to sort and filter again.
        t->NoteWrittenInPlace(static_cast<unsigned>(c.column));
        observer.journal.clear();

        source.RefreshTable(*t);
        EXPECT_EQ(observer.journal, (std::vector<std::string>{"reloaded T"})) << c.what;
        const auto shown = Shown(*r);
        EXPECT_EQ(shown, c.shown) << c.what;
        const auto now = std::find(shown.begin(), shown.end(), c.key);
        if (now != shown.end()) {
            EXPECT_EQ(r->GetRow(static_cast<unsigned>(now - shown.begin()))
                          .GetField(static_cast<unsigned>(c.column)),
                      c.value)
                << c.what;
        }
    }
}

TEST_F(TableRepresentationTest, DictionaryColumnsSortAndFilterByTheirTexts) {
    dictionary.texts = {{1, "zeta"}, {2, "alpha"}, {3, "mid"}};
    CTable* t = MakeTable();
    Insert(*t, 1, "a", 0, 1);
    Insert(*t, 2, "a", 0, 2);
    Insert(*t, 3, "a", 0, 3);
    auto r = Connected(CODE);
    // By text the codes run alpha (2), mid (3), zeta (1); by number they would give 1, 2, 3.
    EXPECT_EQ(Shown(*r), (Keys{2, 3, 1}));
    EXPECT_TRUE(r->IsTranslatedColumn(CODE));
    CVarType value(2);
    EXPECT_TRUE(r->TranslateValue(CODE, value));
    EXPECT_TRUE(r->TranslateValueBack(CODE, value));
    EXPECT_EQ(value.GetLong(), 2);

    // A changed code moves the row by its text; the row is found although its code changed.
    CRow row(4);
    row.SetField(KEY, CVarType(2LL));
    row.SetField(CODE, CVarType(1));
    source.StoreUpdatedRow(*t, row, false, false);
    // Row 2 now has code 1 and so the text "zeta", the same as row 1; the tie falls to the key and
    // puts it last.
    EXPECT_EQ(Shown(*r), (Keys{3, 1, 2}));
    Delete(*t, 2);
    EXPECT_EQ(Shown(*r), (Keys{3, 1}));

    // Plain filter values compare with the stored codes.
    EXPECT_TRUE(r->SetColumnFilter(CODE, {"1"}, false, false));
    EXPECT_EQ(Shown(*r), (Keys{1}));
    std::set<std::string> texts;
    // Preset to true so that the false expected below must have been written by the call.
    bool isNot = true, isAnd = true;
    EXPECT_TRUE(r->GetColumnFilter(CODE, texts, &isNot, &isAnd));
    EXPECT_EQ(texts, (std::set<std::string>{"1"}));
    EXPECT_FALSE(isNot);
    EXPECT_TRUE(r->IsColumnFiltered(CODE));
    // The table has no column 9, so the filter is refused.
    EXPECT_FALSE(r->SetColumnFilter(9, {"1"}, false, false));
    EXPECT_TRUE(r->ClearFilter());
    // Nothing is left to clear, so the second call reports no change.
    EXPECT_FALSE(r->ClearFilter());
    EXPECT_EQ(Shown(*r), (Keys{3, 1}));
}

TEST_F(TableRepresentationTest, CustomOrderPlacesChangesByWhatItLooksAt) {
    CTable* t = MakeTable();
    Insert(*t, 1, "a", 1);
    Insert(*t, 2, "b", 2);
    Insert(*t, 3, "c", 3);
    auto r = Connected(NAME, false);
    CByPriceDescending order(PRICE);
    EXPECT_TRUE(r->SetCustomSort(&order));
    // A custom order replaces both column and direction: the earlier descending setting is gone,
    // no sort column is reported, and sorting by a column is refused until the order is removed.
    EXPECT_TRUE(r->IsAscending());
    EXPECT_EQ(r->GetSortOrder(nullptr), -1);
    EXPECT_FALSE(r->SortByColumn(NAME, true));
    EXPECT_EQ(r->GetColumnSortState(NAME), 0);
    EXPECT_EQ(Shown(*r), (Keys{3, 2, 1}));

    // The name (the sort column) stays; only the price, which the custom order reads, changes.
    Change(*t, 1, CVarType(), CVarType(9.0));
    EXPECT_EQ(Shown(*r), (Keys{1, 3, 2}));
    Change(*t, 3, CVarType(), CVarType(2.5));
    EXPECT_EQ(Shown(*r), (Keys{1, 3, 2}));
    Insert(*t, 4, "d", 5);
    EXPECT_EQ(Shown(*r), (Keys{1, 4, 3, 2}));
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed -2 1", "changed 1 3", "inserted 1 4"}));

    EXPECT_TRUE(r->SetCustomSort(nullptr));
    // Without the custom order the name column sorts again, now ascending although it was
    // descending before.
    EXPECT_EQ(Shown(*r), (Keys{1, 2, 3, 4}));
    r->SetSortOrder(PRICE, true);  // ignored while connected
    EXPECT_EQ(r->GetSortOrder(nullptr), NAME);
}

TEST_F(TableRepresentationTest, FactoryMakesAPlainRepresentationThatWaitsForItsTable) {
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(NAME, Text("b"));
    const std::vector<int> columns{NAME, PRICE};
    // The factory returns a plain pointer that the caller owns.
    std::unique_ptr<QvDb2::CTableRepresentationBase> r(
        QvDb2::CreateTableRepresentation(source, "T", &columns, &filter, PRICE, false, true));
    ASSERT_NE(dynamic_cast<CTableRepresentation*>(r.get()), nullptr);
    EXPECT_FALSE(r->IsConnected());
    CTable* t = MakeTable();
    Insert(*t, 1, "b", 1);
    Insert(*t, 2, "a", 2);
    Insert(*t, 3, "b", 3);
    // Rows 1 and 3 are named "b"; by falling price 3 comes before 1, while row 2 is filtered out.
    EXPECT_EQ(Shown(*r), (Keys{3, 1}));
    // Field 1 counts the shown columns, which are name and price, so it is the price here.
    EXPECT_EQ(r->GetRow(0).GetField(1).GetDouble(), 3.0);
    std::unordered_set<std::string> names;
    EXPECT_TRUE(r->GetColumnValues(0, names));
    // The values include "a" although the filter hides its row, so they are gathered from the
    // table and not from the shown rows.
    EXPECT_EQ(names, (std::unordered_set<std::string>{"a", "b"}));
}

// A full re-sort of the table's rows, independent of the representation.
Keys Expected(CTable& t, int sortColumn, bool ascending, bool byPrice, const std::set<std::string>* names) {
    const bool ignoreCase = true;
    std::vector<std::pair<CVarType, std::int64_t>> rows;
    t.GetRowSet()->ForEachKeyedRow([&](std::int64_t key, const CRow& row) {
        // Names are matched with their case, although the sort below ignores it.
        if (names && !names->count(row.GetField(NAME).GetString())) return;
        CVarType v = sortColumn == 0 ? CVarType(static_cast<long long>(key))
                                     : row.GetField(static_cast<unsigned>(sortColumn));
        // The negated price turns highest first into an ascending sort: 5 and 2 become -5 and -2.
        if (byPrice) v = CVarType(-row.GetField(PRICE).GetDouble());
        if (ignoreCase && v.GetType() == VT_BSTR)
            v = Text(platform::text::ToLowerCp1251(v.GetString()).c_str());
        rows.emplace_back(v, key);
    });
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        // Two less-than tests stand in for an equality test, whose tolerance would tie prices such
        // as 1 and 1 + 4e-9.
        if (a.first < b.first) return true;
        if (b.first < a.first) return false;
        return a.second < b.second;
    });
    Keys keys;
    for (const auto& [v, k] : rows) keys.push_back(k);
    // Reversing the whole list turns the ties round as well, so equal values run by falling key in
    // a descending order, as a display read from the far end does.
    if (!ascending) std::reverse(keys.begin(), keys.end());
    return keys;
}

TEST_F(TableRepresentationTest, OrderStaysSortedThroughAnySequenceOfChanges) {
    // "B" is left out while "b" is in, so the filtered cases also show that the filter heeds case
    // where the order does not.
    const std::set<std::string> filterNames{"a", "A", "b"};
    struct Case {
        int sortColumn;
        bool ascending;
        bool filtered;
        bool custom;
    } cases[] = {
        {PRICE, true, false, false}, {NAME, false, false, false}, {NAME, true, true, false},
        {KEY, false, true, false},   {NAME, true, false, true},
    };
    const char* names[] = {"a", "A", "b", "B", "c"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.sortColumn << " " << c.ascending << " " << c.filtered << " " << c.custom);
        CRecordingDataSource ds(nullptr);
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_CODE", VT_I4}});
        CTable* t = ds.CreateTable("T", "", columns.data(), 4, false, false, true, false);
        t->Open();
        CRecordingObserver events;
        CTableRepresentation r(ds, "T", &events, nullptr);
        if (c.filtered) {
            QvDb2::CTableFilter filter;
            for (const std::string& n : filterNames) filter.SetFilterValueAt(NAME, Text(n.c_str()));
            r.SetFilter(filter);
        }
        r.SetSortOrder(c.sortColumn, c.ascending);
        ASSERT_TRUE(r.Connect());
        CByPriceDescending order(PRICE);
        if (c.custom) r.SetCustomSort(&order);
        // The table is still empty, so the mirror's empty key list matches the representation from
        // the start.
        events.mirror = &r;
        std::mt19937 random(7);
        std::set<long long> present;
        for (int step = 0; step < 1500; ++step) {
            const int what = static_cast<int>(random() % 10);
            // With 60 keys the operations keep meeting the same rows. An absent key is inserted
            // for 0 to 3 and otherwise skipped; a present one is changed for 0 to 7 and deleted
            // for 8 and 9.
            const long long key = static_cast<long long>(random() % 60);
            const CVarType name = Text(names[random() % 5]);
            // Some prices differ by less than the equality tolerance of reals.
            const CVarType price(static_cast<double>(random() % 7) +
                                 static_cast<double>(random() % 3) * 4e-9);
            if (what < 4 && !present.count(key)) {
                ds.StoreNewRow(*t, MakeRow({CVarType(key), name, price, CVarType(0)}), false, false);
                present.insert(key);
            } else if (what < 8 && present.count(key)) {
                CRow row(4);
                row.SetField(KEY, CVarType(key));
                // Each field is set half of the time, so some changes carry nothing but the key.
                if (random() % 2) row.SetField(NAME, name);
                if (random() % 2) row.SetField(PRICE, price);
                // Half of the changes come without the old row, as a silent store would pass them.
                if (random() % 2) {
                    ds.StoreUpdatedRow(*t, row, false, false);
                } else {
                    const CRow* stored = nullptr;
                    t->changeRow(row, &stored, nullptr, false);
                }
            } else if (what < 10 && present.count(key)) {
                ds.StoreDeletedRow(*t, MakeRow({CVarType(key)}), false, false);
                present.erase(key);
            }
            if (step % 500 == 499) {
                ds.ClearTable(*t);
                present.clear();
                // The observer only journals a clear, so the mirror has to be read again by hand;
                // this call does not count as a wrong index.
                events.Redraw();
            }
            ASSERT_EQ(Shown(r),
                      Expected(*t, c.sortColumn, c.ascending, c.custom, c.filtered ? &filterNames : nullptr))
                << "step " << step;
            // The mirror is built from the indexes in the events, so this catches an event that
            // names a wrong place even when the order itself is right.
            ASSERT_EQ(events.keys, Shown(r)) << "step " << step;
        }
        // A redraw after a change reported with -2 is not counted; an insert, change or delete
        // whose index does not fit the mirror is.
        EXPECT_EQ(events.wrongIndexes, 0);
        // Detaches the observer before the representation is destroyed at the end of the pass, so
        // its teardown reports nothing.
        r.SetEvents(nullptr);
    }
}

}  // namespace
