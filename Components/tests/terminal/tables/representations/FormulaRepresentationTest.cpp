/*
 * Checks how table representations show, sort and filter rows when some columns are computed by
 * formulas, and how disk-stored tables restrict both. Rows are stored through a recording data
 * source into a table; a representation attached to that table by name turns them into an order of
 * keys, and the tests compare that order, the fetched fields and the journalled events with values
 * worked out by hand. Formula columns are handed over as `CProduct` objects, but the
 * representation works on clones, so call counts travel back through shared counters. Connecting
 * comes before reading rows, and a refresh must follow fields written in place.
 */
#include "terminal/tables/representations/FormulaTableRepresentation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "common/Thrown.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/DiskTableRepresentation.h"
#include "terminal/tables/representations/RepresentationTestSupport.h"
#include "terminal/tables/values/RowSet.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;
using QvDb2::IColumn;
using testing_support::ThrownText;
using namespace tables_test;

// The product of two columns named by acronym, or a constant; throws on a row whose key is `failKey`.
class CProduct : public IColumn {
public:
    // `status` is simply what `GetStatus` reports. It is nonzero in one place, where a formula
    // replaces another of the same name and has to be seen as changed.
    CProduct(std::string name, std::string a, std::string b, int status = 0)
        : m_name(std::move(name)), m_a(std::move(a)), m_b(std::move(b)), m_status(status) {}

    // Turns the two acronyms into column indexes for `Compute` and `ReadsColumn`. An acronym the
    // table lacks becomes -1, which `Compute` reads as a factor of 0. `binds` belongs to the
    // single object, so a test must look at the attached clone to see it move.
    bool Bind(CTable& table) override {
        m_ia = table.GetColumnIndex(m_a.c_str(), -1);
        m_ib = table.GetColumnIndex(m_b.c_str(), -1);
        ++binds;
        return false;
    }
    // Counts the call before anything can throw, so a failed computation is counted too. The
    // result goes into the caller's `value`, and the same reference is returned.
    CVarType& Compute(CVarType& value, const CRow& row) override {
        ++*computations;
        // A negative `failKey` means no row fails. Without the `>= 0` test, the default of -1
        // would fail a real row of key -1, and one test below stores such a row.
        if (failKey >= 0 && row.GetField(0).GetInt64() == failKey) throw std::runtime_error("formula failed");
        // The index is checked for -1 before the cast, which would otherwise turn it into a huge
        // unsigned number. A row too short to hold the column counts as 0 instead of being read
        // past its end.
        const double a = m_ia >= 0 && static_cast<unsigned>(m_ia) < row.GetFieldCount()
                             ? row.GetField(m_ia).GetDouble()
                             : 0;
        const double b = m_ib >= 0 && static_cast<unsigned>(m_ib) < row.GetFieldCount()
                             ? row.GetField(m_ib).GetDouble()
                             : 0;
        value = CVarType(a * b);
        return value;
    }
    const char* GetName() const override { return m_name.c_str(); }
    VARTYPE GetType() const override { return VT_R8; }
    bool IsShown() const override { return true; }
    int GetStatus() const override { return m_status; }
    // The copy shares `computations` and `releases` with the original because the pointers are
    // copied, not the counts. `failKey` is copied by value, so changing it on the original later
    // has no effect on the clone. `binds` starts again at 0 and so tells how often this clone was
    // bound.
    IColumn* Clone() const override {
        auto* copy = new CProduct(*this);
        copy->binds = 0;
        return copy;
    }
    // Counts into the shared counter, which lets a test holding the original see that its clone
    // was released.
    void Release() override { ++*releases; }
    // Identity is the name alone: two formulas with the same name but different operands are the
    // same column here. A null `other` is never the same.
    bool IsSame(const IColumn* other) const override {
        return other && std::strcmp(other->GetName(), GetName()) == 0;
    }
    // Meaningful after `Bind`; until then both indexes are -1 and no real column matches.
    bool ReadsColumn(int column) const override { return column == m_ia || column == m_ib; }

    int binds = 0;
    long long failKey = -1;
    std::shared_ptr<int> computations = std::make_shared<int>(0);
    std::shared_ptr<int> releases = std::make_shared<int>(0);

private:
    std::string m_name, m_a, m_b;
    int m_status;
    int m_ia = -1, m_ib = -1;
};

// Positions in the column list built by `Columns()`, so the two must keep the same order.
// `COLUMNS` is 5, which is also the index of the first formula column in the tests below.
enum { KEY, NAME, PRICE, QTY, KIND, COLUMNS };

// Each test gets a fresh source with no tables. The helpers create a table, fill it and read back
// the order a representation gives it.
class FormulaRepresentationTest : public ::testing::Test {
protected:
    FormulaRepresentationTest() : sink(journal), source(&sink) {}

    std::vector<CColumn> Columns() {
        auto columns = MakeColumns(
            VT_I4, {{"I_NAME", VT_BSTR}, {"I_PRICE", VT_R8}, {"I_QTY", VT_I4}, {"I_KIND", VT_I4}});
        columns[KIND].linked = 1;
        return columns;
    }
    CTable& MakeTable() { return MakeTableNamed("DEALS"); }
    // The table is opened at once, which also connects a representation that was waiting for that
    // name.
    CTable& MakeTableNamed(const char* name) {
        const auto columns = Columns();
        CTable* table = source.CreateTable(name, "", columns.data(), COLUMNS, false, false, true, false);
        table->Open();
        return *table;
    }
    // The name is derived from the key, so key 2 is called "n2"; the lookup by name and the
    // factory test count on it. A failed assertion here ends this helper, not the test that called
    // it.
    void Store(CTable& table, int key, double price, int qty, int kind = 1) {
        ASSERT_TRUE(source.StoreRow(table,
                                    MakeRow({CVarType(key), Text(("n" + std::to_string(key)).c_str()),
                                             CVarType(price), CVarType(qty), CVarType(kind)}),
                                    false, true));
    }
    // Lists the row keys in display order, which lets one comparison check sorting, filtering and
    // row count together.
    static std::vector<std::int64_t> Keys(QvDb2::CTableRepresentationBase& r) {
        std::vector<std::int64_t> keys;
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) keys.push_back(r.GetRowKeyAt(d));
        return keys;
    }

    // Declaration order matters: the sink is built on the journal and the source on the sink, and
    // members are constructed from top to bottom.
    Journal journal;
    CRecordingSink sink;
    CRecordingDataSource source;
    CRecordingObserver observer;
};

TEST_F(FormulaRepresentationTest, FormulaColumnsAreComputedSortedAndFilteredOn) {
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    CProduct doubled("Doubled", "I_PRICE", "I_PRICE");
    // Built before the table exists, so the formulas are handed over with nothing to bind to yet.
    QvDb2::CFormulaTableRepresentation r(source, "DEALS", &observer, nullptr);
    r.AddDynamicColumn({&amount, &doubled});
    EXPECT_FALSE(r.Connect()) << "the table does not exist yet";

    CTable& table = MakeTable();
    Store(table, 1, 10.0, 3);   // 30
    Store(table, 2, 2.0, 100);  // 200
    Store(table, 3, 5.0, 1);    // 5
    ASSERT_TRUE(r.IsConnected()) << "connected when the table was opened";
    const std::vector<CColumn>& columns = r.GetBaseColumn();
    // Five table columns plus two formulas, numbered on from the table's last index, 4.
    ASSERT_EQ(columns.size(), 7u);
    EXPECT_EQ(columns[5].index, 5u);
    EXPECT_EQ(columns[6].index, 6u);
    EXPECT_EQ(columns[5].name, "Amount");
    std::vector<IColumn*> attached;
    ASSERT_EQ(r.GetDynamicColumns(attached).size(), 2u);
    // The attached object is a clone whose count began at 0, so 1 means it was bound once although
    // it was added before the connection.
    EXPECT_EQ(static_cast<CProduct*>(attached[0])->binds, 1);

    // Sorted by the formula: display column 5 is column 5.
    ASSERT_TRUE(r.SortByColumn(5, true));
    // Amounts are 30, 200 and 5 for keys 1, 2 and 3, so ascending order is 3, 1, 2.
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{3, 1, 2}));
    EXPECT_TRUE(r.IsDynamicColumn(5));
    EXPECT_FALSE(r.IsDynamicColumn(2));
    EXPECT_DOUBLE_EQ(r.GetRow(2).GetField(5).GetDouble(), 200.0);
    // Position 2 holds key 2, whose price squared is 2.0 * 2.0 = 4.
    EXPECT_DOUBLE_EQ(r.GetRow(2).GetField(6).GetDouble(), 4.0);
    // Position 2 was the last row fetched, so asking for it again must not raise the count, while
    // position 1 raises it by one.
    const int computed = *amount.computations;
    r.GetRow(2);
    EXPECT_EQ(*amount.computations, computed) << "the fetched row is kept";
    r.GetRow(1);
    EXPECT_EQ(*amount.computations, computed + 1) << "another position is computed";
    EXPECT_DOUBLE_EQ(r.GetBaseField(0, 5).GetDouble(), 5.0);

    // A filter on the formula holds for rows that arrive later too.
    r.SetColumnFilter(5, {">= 30"}, false, false);
    // The bound is inclusive: key 1 stays with exactly 30, key 3 goes with 5.
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 2}));
    observer.journal.clear();
    Store(table, 4, 1.0, 1);   // 1: filtered out
    Store(table, 5, 4.0, 10);  // 40: between 1 and 2
    // The entry gives the position, then the key. Key 4 has amount 1 and fails the filter, so it
    // leaves no event at all.
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"inserted 1 5"}));
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 5, 2}));
    // A change that moves the formula value moves the row; one that drops below the filter leaves.
    observer.journal.clear();
    Store(table, 1, 100.0, 3);  // 300
    Store(table, 5, 1.0, 10);   // 10
    // A row that moves and a row that leaves give the same kind of entry, so the keys are compared
    // next to tell them apart: key 1 now sorts after 200 with 300, and key 5 is gone with 10.
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"changed -2 1", "changed -2 5"}));
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{2, 1}));
    std::unordered_set<std::string> values;
    ASSERT_TRUE(r.GetColumnValues(5, values));
    EXPECT_EQ(values, (std::unordered_set<std::string>{"300", "200", "5", "1", "10"}))
        << "every row, as if the column had no filter";

    // The table's rows keep their own fields only.
    EXPECT_EQ(table.GetRow(CVarType(1)).GetFieldCount(), 5u);
}

// A field written in place may move a formula value: a representation sorted or filtered by a formula
// is ordered again at the refresh, one sorted by a column nobody wrote keeps its order and shows the
// new formula value.
TEST_F(FormulaRepresentationTest, FieldsWrittenInPlaceReorderByTheFormulasThatReadThem) {
    // In each case key 3 goes from price 5 to 100 with quantity 1, so its amount goes from 5 to
    // 100. By formula it moves from first to between 30 and 200; under the filter it newly passes
    // 30; by name nothing moves.
    struct Case {
        const char* table;
        int sortColumn;
        const char* formulaFilter;  // null: none
        std::vector<std::int64_t> before, after;
    } cases[] = {
        {"BYFORMULA", 5, nullptr, {3, 1, 2}, {1, 3, 2}},
        {"FORMULAFILTER", KEY, ">= 30", {1, 2}, {1, 2, 3}},
        {"BYNAME", NAME, nullptr, {1, 2, 3}, {1, 2, 3}},
    };
    // The source outlives the loop round, so each case uses a table name of its own.
    for (const Case& c : cases) {
        CTable& table = MakeTableNamed(c.table);
        Store(table, 1, 10.0, 3);   // 30
        Store(table, 2, 2.0, 100);  // 200
        Store(table, 3, 5.0, 1);    // 5, then 100
        CProduct amount("Amount", "I_PRICE", "I_QTY");
        QvDb2::CFormulaTableRepresentation r(source, c.table, &observer, nullptr);
        r.AddDynamicColumn({&amount});
        ASSERT_TRUE(r.Connect());
        // Key order is what a new representation starts with, so that case needs no sort.
        if (c.sortColumn != KEY) {
            ASSERT_TRUE(r.SortByColumn(static_cast<unsigned>(c.sortColumn), true));
        }
        if (c.formulaFilter) r.SetColumnFilter(5, {c.formulaFilter}, false, false);
        ASSERT_EQ(Keys(r), c.before) << c.table;
        // Every row is fetched before the write, so a value kept from then would show up as a
        // stale amount in the last check of the round.
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) (void)r.GetRow(d);

        // The write bypasses `StoreRow`, so nothing is announced by itself. The field is changed
        // first, then the written column is noted, and the refresh passes it on to the
        // representations.
        CRow* row = table.FindRowToWriteInPlace(3);
        ASSERT_NE(row, nullptr);
        row->GetField(PRICE) = CVarType(100.0);
        table.NoteWrittenInPlace(PRICE);
        source.RefreshTable(table);
        const auto keys = Keys(r);
        EXPECT_EQ(keys, c.after) << c.table;
        // The position of key 3 differs between cases, so it is looked up. Its formula must read
        // 100 even where the order did not change.
        const auto at = std::find(keys.begin(), keys.end(), 3);
        ASSERT_NE(at, keys.end()) << c.table;
        EXPECT_DOUBLE_EQ(r.GetRow(static_cast<unsigned>(at - keys.begin())).GetField(5).GetDouble(), 100.0)
            << c.table;
    }
}

TEST_F(FormulaRepresentationTest, AFailingFormulaLeavesTheTableAsItWas) {
    CTable& table = MakeTable();
    // Price equals the key and quantity is 2, so the amounts are 2, 4, 6 and 8.
    for (int key = 1; key <= 4; ++key) Store(table, key, key, 2);
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    QvDb2::CFormulaTableRepresentation r(source, "DEALS", &observer, nullptr);
    ASSERT_TRUE(r.Connect());
    r.AddDynamicColumn({&amount});
    ASSERT_EQ(r.GetBaseColumn().size(), 6u);
    std::vector<IColumn*> attached;
    // The failure has to be set on the attached clone; `amount` itself is not what the
    // representation computes with.
    auto* bound = static_cast<CProduct*>(r.GetDynamicColumns(attached).at(0));
    EXPECT_EQ(bound->binds, 1);
    bound->failKey = 3;
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(5, CVarType(4.0));
    EXPECT_THROW(r.SetFilter(filter), std::runtime_error);
    EXPECT_EQ(r.GetCachedRowCount(), 0u) << "no partial order";
    // The table's rows must still have five fields and their own prices, with no trace of the
    // formula values computed before the throw.
    for (int key = 1; key <= 4; ++key) {
        const CRow row = table.GetRow(CVarType(key));
        EXPECT_EQ(row.GetFieldCount(), 5u);
        EXPECT_DOUBLE_EQ(row.GetField(PRICE).GetDouble(), key);
    }
    bound->failKey = -1;
    // The filter set by the failed call is still in force: once the formula works again, a refresh
    // alone finds key 2, the row with amount 4.
    r.Refresh();
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{2}));
}

TEST_F(FormulaRepresentationTest, ChangedAndDroppedFormulasFollowTheList) {
    CTable& table = MakeTable();
    Store(table, 1, 3.0, 3);
    Store(table, 2, 1.0, 1);
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    CProduct square("Square", "I_PRICE", "I_PRICE");
    QvDb2::CFormulaTableRepresentation r(source, "DEALS", &observer, nullptr);
    ASSERT_TRUE(r.Connect());
    r.AddDynamicColumn({&amount, &square});
    ASSERT_TRUE(r.SortByColumn(6, false));  // Square, descending
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 2}));

    // A changed formula that is the sort column resets the order to the key, ascending.
    CProduct changed("Square", "I_QTY", "I_QTY", 1);
    // The replacement has the name of the old column but other operands and status 1.
    r.AddDynamicColumn({&amount, &changed});
    // Starts as false so that the true expected below can come only from the call.
    bool ascending = false;
    EXPECT_EQ(r.GetSortOrder(&ascending), 0);
    EXPECT_TRUE(ascending);
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 2}));

    // Dropping the first formula renumbers the second and what is displayed.
    const int releasedBefore = *amount.releases;
    // Square moves from index 6 to 5 because the formulas are numbered on from the table's five
    // columns.
    r.AddDynamicColumn({&changed});
    EXPECT_EQ(*amount.releases, releasedBefore + 1) << "the clone was released";
    ASSERT_EQ(r.GetBaseColumn().size(), 6u);
    EXPECT_EQ(r.GetBaseColumn()[5].name, "Square");
    EXPECT_EQ(r.GetBaseColumn()[5].index, 5u);
    EXPECT_EQ(r.GetBaseColumnIndex(5), 5);
    EXPECT_DOUBLE_EQ(r.GetRow(0).GetField(5).GetDouble(), 9.0) << "the changed formula: qty squared";
    EXPECT_EQ(r.GetDisplayedColumnCount(), 6);

    // Formula columns come back with their descriptors after a reconnection.
    r.Disconnect();
    // Emptying the column list while disconnected makes the reconnection rebuild it: five columns
    // from the table and the formula that is still attached.
    r.SetColumns({});
    ASSERT_TRUE(r.Connect());
    ASSERT_EQ(r.GetBaseColumn().size(), 6u);
    EXPECT_EQ(r.GetBaseColumn()[5].name, "Square");
    EXPECT_DOUBLE_EQ(r.GetRow(0).GetField(5).GetDouble(), 9.0);
}

// The filter's criteria follow the formula columns: a dropped column takes its own along, and the
// columns after it keep theirs under their new numbers.
TEST_F(FormulaRepresentationTest, DroppingAFormulaColumnTakesItsFilterAlong) {
    CTable& table = MakeTable();
    Store(table, 1, 3.0, 3);  // amount 9, square 9
    Store(table, 2, 1.0, 1);  // 1, 1
    Store(table, 3, 2.0, 5);  // 10, 4
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    CProduct square("Square", "I_PRICE", "I_PRICE");
    QvDb2::CFormulaTableRepresentation r(source, "DEALS", &observer, nullptr);
    ASSERT_TRUE(r.Connect());
    r.AddDynamicColumn({&amount, &square});
    ASSERT_TRUE(r.SetColumnFilter(5, {">= 10"}, false, false));
    ASSERT_TRUE(r.SetColumnFilter(6, {">= 4"}, false, false));
    // Amounts 9, 1 and 10 leave key 3 alone, and its square of 4 just meets the second bound.
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{3}));

    // Square goes from column 6 to 5, and its ">= 4" must go with it. Left under 6, the criterion
    // would point past the last column.
    r.AddDynamicColumn({&square});
    EXPECT_EQ(r.GetBaseColumn()[5].name, "Square");
    EXPECT_FALSE(r.GetFilter().HasFilter(6));
    std::set<std::string> texts;
    ASSERT_TRUE(r.GetColumnFilter(5, texts, nullptr, nullptr));
    EXPECT_EQ(texts, (std::set<std::string>{">= 4"}));
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 3})) << "only the amount kept 1 out";

    // Later stores reach this representation and the data source's sink.
    journal.clear();
    observer.journal.clear();
    // Square 16 would pass the amount's old criterion, and the filter would reach column 6.
    EXPECT_EQ(ThrownText([&] { Store(table, 4, 4.0, 1); }), "nothing thrown");
    Store(table, 5, 1.5, 1);  // square 2.25
    // Key 4 lands at position 2, after keys 1 and 3. Key 5 fails with 2.25, so the observer hears
    // nothing of it, while the sink below records both stores.
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"inserted 2 4"}));
    EXPECT_EQ(journal, (std::vector<std::string>{"sink: row added DEALS 4", "sink: row added DEALS 5"}));
}

TEST_F(FormulaRepresentationTest, QuoteColumnsAreTheTablesBidAskAndLast) {
    // The key takes index 0, so last is 1, name 2 and bid 3. Last stands before bid here, which
    // shows that the result follows its own order and not the table's.
    auto columns = MakeColumns(VT_I4, {{"I_LAST", VT_R8}, {"I_NAME", VT_BSTR}, {"I_BID", VT_R8}});
    source.CreateTable("QUOTES", "", columns.data(), 4, false, false, true, false)->Open();
    QvDb2::CFormulaTableRepresentation r(source, "QUOTES", nullptr, nullptr);
    // The leftover 7 shows that the list is emptied even when there is no connection.
    std::vector<int> quotes{7};
    r.GetQuoteColumns(quotes);
    EXPECT_TRUE(quotes.empty()) << "not connected";
    ASSERT_TRUE(r.Connect());
    r.GetQuoteColumns(quotes);
    EXPECT_EQ(quotes, (std::vector<int>{3, 1})) << "bid, then last; there is no ask";
}

TEST_F(FormulaRepresentationTest, FormulaValuesPastTheEndOfTheOrderFail) {
    CTable& table = MakeTable();
    // A negative key must be an ordinary row; -1 is also the default `failKey` of the formula.
    Store(table, -1, 2.0, 3);
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    QvDb2::CFormulaTableRepresentation r(source, "DEALS", nullptr, nullptr);
    ASSERT_TRUE(r.Connect());
    r.AddDynamicColumn({&amount});
    EXPECT_DOUBLE_EQ(r.GetBaseField(0, 5).GetDouble(), 6.0) << "the row of key -1";
    // With a single row, position 1 is the first one past the end.
    EXPECT_EQ(ThrownText([&] { r.GetBaseField(1, 5); }),
              "QvDb2::CTableRepresentation::GetBaseField | Invalid row index");
}

// What a window asks while it hears of a changed row: which displayed columns the change can alter.
class CReachedColumns : public QvDb2::IRepresentationEvents {
public:
    // Asks during the callback, because only then is the change in progress. Column numbers are
    // joined as digits, "25" for columns 2 and 5, which is unambiguous while there are fewer than
    // ten.
    void OnRowChanged(int, const CRow&, CTable& table) override {
        std::string reached;
        for (int c = 0; c < representation->GetDisplayedColumnCount(); ++c)
            if (representation->ChangeReachesColumn(static_cast<unsigned>(c), table))
                reached += std::to_string(c);
        seen.push_back(reached);
    }
    // Has to be set before the first change arrives. The representation takes its events object in
    // the constructor, so this link can be made only afterwards.
    QvDb2::CTableRepresentationBase* representation = nullptr;
    std::vector<std::string> seen;
};

TEST_F(FormulaRepresentationTest, AChangeReachesTheColumnsItWritesAndTheFormulasReadingThem) {
    CTable& table = MakeTable();
    CTable& other = MakeTableNamed("OTHER");
    Store(table, 1, 2.0, 3);
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    CReachedColumns plainSeen, formulaSeen;
    QvDb2::CTableRepresentation plain(source, "DEALS", &plainSeen, nullptr);
    QvDb2::CFormulaTableRepresentation formulas(source, "DEALS", &formulaSeen, nullptr);
    // Both links are made before any row changes; the one store so far came before the
    // representations existed.
    plainSeen.representation = &plain;
    formulaSeen.representation = &formulas;
    ASSERT_TRUE(plain.Connect());
    ASSERT_TRUE(formulas.Connect());
    formulas.AddDynamicColumn({&amount});

    // An empty `CVarType()` stands for a field the change does not write. Writing price reaches
    // column 2 and the amount in column 5, hence "2" and "25"; writing name and quantity gives
    // "13" and "135".
    struct Case {
        CRow change;
        const char* plain;
        const char* formulas;
    } cases[] = {
        {MakeRow({CVarType(1), CVarType(), CVarType(4.0)}), "2", "25"},
        {MakeRow({CVarType(1), Text("renamed"), CVarType(), CVarType(7)}), "13", "135"},
        // Written with the value it had: still written; the amount does not read it.
        {MakeRow({CVarType(1), CVarType(), CVarType(), CVarType(), CVarType(1)}), "4", "4"},
        {MakeRow({CVarType(1), Text("again")}), "1", "1"},
    };
    for (const Case& c : cases) {
        plainSeen.seen.clear();
        formulaSeen.seen.clear();
        ASSERT_TRUE(source.StoreUpdatedRow(table, c.change, false, false));
        // One string in the list also means that the change was announced exactly once.
        EXPECT_EQ(plainSeen.seen, std::vector<std::string>{c.plain});
        EXPECT_EQ(formulaSeen.seen, std::vector<std::string>{c.formulas});
    }
    // Outside a change of its table a representation cannot tell: every column.
    EXPECT_EQ(table.GetChangeInProgress(), nullptr);
    EXPECT_TRUE(plain.ChangeReachesColumn(0, table));
    // A different table from the one shown gets the same answer as no change at all.
    EXPECT_TRUE(plain.ChangeReachesColumn(2, other));
}

TEST_F(FormulaRepresentationTest, IndexedRowsAreFoundByNameAtTheirDisplayPosition) {
    CTable& table = MakeTable();
    source.CreateIndexTable(table, NAME);
    for (int key = 1; key <= 3; ++key) Store(table, key, key, 1);
    // The representation is opened under the name with the asterisk, and it still shows the three
    // rows stored in DEALS.
    QvDb2::CFormulaTableRepresentation r(source, "DEALS*", nullptr, nullptr);
    EXPECT_EQ(r.FindIndexedRow({"n2", ""}), -1) << "not connected";
    ASSERT_TRUE(r.Connect());
    ASSERT_EQ(r.GetCachedRowCount(), 3u);
    const int position = r.FindIndexedRow({"n2", ""});
    // Stops here on -1, which the cast to unsigned below would turn into a position far out of
    // range.
    ASSERT_GE(position, 0);
    EXPECT_STREQ(r.GetRow(static_cast<unsigned>(position)).GetField(NAME).GetString(), "n2");
    // Descending by name, the order is n3, n2, n1, so the lookup has to follow the new positions.
    ASSERT_TRUE(r.SortByColumn(NAME, false));
    EXPECT_STREQ(r.GetRow(static_cast<unsigned>(r.FindIndexedRow({"n3", ""}))).GetField(NAME).GetString(),
                 "n3");
    EXPECT_EQ(r.FindIndexedRow({"none", ""}), -1);
}

// ---- disk-stored tables ----

class DiskRepresentationTest : public FormulaRepresentationTest {
protected:
    // Name may filter, price may sort, quantity may do neither.
    CTable& MakeDiskTable(bool keepsRows = true) {
        // Flags are set on the copy before the table is created from it, so the shared column list
        // of the memory tables stays as it is.
        auto columns = Columns();
        columns[NAME].filter = 1;
        columns[PRICE].sort = 1;
        CTable* table = source.CreateTable("DISK", dir.path().c_str(), columns.data(), COLUMNS, false, false,
                                           keepsRows, true);
        table->Open();
        return *table;
    }
    // Inserts straight into the table and takes the name from the caller, so that several rows can
    // share one, as the filter tests need.
    void StoreDisk(CTable& table, int key, const char* name, double price, int qty) {
        ASSERT_TRUE(table.insertRow(
            MakeRow({CVarType(key), Text(name), CVarType(price), CVarType(qty), CVarType(1)}), false));
    }
    testing_support::TempDir dir;
};

TEST_F(DiskRepresentationTest, OnlyFlaggedColumnsSortAndFilter) {
    CTable& table = MakeDiskTable();
    StoreDisk(table, 1, "b", 30.0, 7);
    StoreDisk(table, 2, "a", 10.0, 9);
    StoreDisk(table, 3, "b", 20.0, 8);
    std::unique_ptr<QvDb2::CTableRepresentationBase> r(
        QvDb2::CreateTableRepresentation(source, "DISK", nullptr, nullptr, 0, true, true));
    // The caller names no kind; the cast checks that the factory picked it from the table.
    ASSERT_NE(dynamic_cast<QvDb2::CDiskTableRepresentation*>(r.get()), nullptr) << "the factory's disk kind";
    EXPECT_EQ(Keys(*r), (std::vector<std::int64_t>{1, 2, 3}));

    // A refused sort returns false and leaves the previous order standing.
    EXPECT_FALSE(r->SortByColumn(QTY, true)) << "quantity may not sort";
    EXPECT_EQ(Keys(*r), (std::vector<std::int64_t>{1, 2, 3}));
    ASSERT_TRUE(r->SortByColumn(PRICE, true));
    // Prices 10, 20 and 30 belong to keys 2, 3 and 1.
    EXPECT_EQ(Keys(*r), (std::vector<std::int64_t>{2, 3, 1}));
    // The other direction reads the same order from the other end.
    ASSERT_TRUE(r->SortByColumn(PRICE, false));
    EXPECT_EQ(r->GetRowKeyAt(0), 1);

    // Values for a column that may not filter are dropped; the rest filters.
    QvDb2::CTableFilter filter;
    filter.SetFilterValueAt(NAME, Text("b"));
    filter.SetFilterValueAt(QTY, CVarType(7));
    // False reports that part of the filter was dropped, yet the name criterion is applied. Still
    // sorted by price descending, the two rows named "b" come as key 1 with 30, then key 3 with
    // 20.
    EXPECT_FALSE(r->SetFilter(filter));
    EXPECT_FALSE(r->GetFilter().HasFilter(QTY));
    EXPECT_EQ(Keys(*r), (std::vector<std::int64_t>{1, 3}));
    // Rows come from the file one at a time.
    EXPECT_EQ(r->GetRow(1).GetField(QTY).GetLong(), 8);
    std::unordered_set<std::string> names;
    ASSERT_TRUE(r->GetColumnValues(NAME, names));
    // "a" is listed although its row is filtered out: the column's own filter does not narrow its
    // values.
    EXPECT_EQ(names, (std::unordered_set<std::string>{"a", "b"}));

    // A formula column shown beside the stored ones.
    auto* disk = static_cast<QvDb2::CDiskTableRepresentation*>(r.get());
    CProduct amount("Amount", "I_PRICE", "I_QTY");
    disk->AddDynamicColumn({&amount});
    // Position 0 is key 1: 30 * 7 = 210.
    EXPECT_DOUBLE_EQ(r->GetRow(0).GetField(5).GetDouble(), 210.0);
    // Formula columns can be shown here but not sorted by: index 5 is looked up among the table's
    // own columns and throws, where a stored column without the flag returns false.
    EXPECT_EQ(ThrownText([&] { r->SortByColumn(5, true); }),
              "QvDb2::CTable::GetColumn | Invalid column index.");
}

// The factory's filter holds whatever kind it makes, connected at once or later.
TEST_F(DiskRepresentationTest, FactoryFiltersEveryKindItMakes) {
    CTable& disk = MakeDiskTable();
    StoreDisk(disk, 1, "b", 30.0, 7);
    StoreDisk(disk, 2, "a", 10.0, 9);
    StoreDisk(disk, 3, "b", 20.0, 8);
    CTable& memory = MakeTable();
    for (int key = 1; key <= 3; ++key) Store(memory, key, key, 1);  // named n1, n2, n3
    // One filter serves both tables: "b" matches two disk rows, "n1" and "n3" two memory rows.
    QvDb2::CTableFilter filter;
    for (const char* name : {"b", "n1", "n3"}) filter.SetFilterValueAt(NAME, Text(name));
    // A view that redraws when it hears of the connection must see the filtered rows.
    struct SView : QvDb2::IRepresentationEvents {
        void OnConnected() override { rowsWhenConnected = representation->GetCachedRowCount(); }
        QvDb2::CTableRepresentationBase* representation = nullptr;
        unsigned rowsWhenConnected = 0;
    };
    for (const char* name : {"DISK", "DEALS"}) {
        for (const bool connect : {true, false}) {
            SCOPED_TRACE(testing::Message() << name << (connect ? " connected at once" : " connected later"));
            // Declared before the representation so that it is destroyed after it, as the
            // representation is given its address.
            SView view;
            std::unique_ptr<QvDb2::CTableRepresentationBase> r(
                QvDb2::CreateTableRepresentation(source, name, nullptr, &filter, PRICE, true, connect));
            EXPECT_EQ(dynamic_cast<QvDb2::CDiskTableRepresentation*>(r.get()) != nullptr,
                      std::string(name) == "DISK");
            view.representation = r.get();
            // The view can be attached only after the factory returns, so just the later
            // connection can be observed. It must already count 2 rows inside `OnConnected`.
            if (!connect) {
                r->SetEvents(&view);
                EXPECT_TRUE(r->Connect());
                EXPECT_EQ(view.rowsWhenConnected, 2u);
            }
            EXPECT_TRUE(r->GetFilter().HasFilter(NAME));
            // Ascending by price, the disk rows are key 3 with 20 and key 1 with 30; in memory the
            // price equals the key.
            EXPECT_EQ(Keys(*r), (std::string(name) == "DISK" ? std::vector<std::int64_t>{3, 1}
                                                             : std::vector<std::int64_t>{1, 3}));
        }
    }
}

TEST_F(DiskRepresentationTest, AnUncachedSortColumnFallsBackToTheKey) {
    CTable& table = MakeDiskTable();
    // Stored with the higher key first, so the order of arrival cannot pass for key order.
    StoreDisk(table, 2, "x", 1.0, 1);
    StoreDisk(table, 1, "y", 2.0, 2);
    QvDb2::CDiskTableRepresentation r(source, "DISK", nullptr, nullptr);
    EXPECT_FALSE(r.SetFilter(QvDb2::CTableFilter())) << "not connected";
    // Accepted while there is no table to check it against; connecting finds that quantity may not
    // sort and goes back to column 0. By quantity the keys would be 2, 1, so the 1, 2 expected
    // below shows the fallback.
    r.SetSortOrder(QTY, true);
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(r.GetSortOrder(nullptr), 0);
    EXPECT_EQ(Keys(r), (std::vector<std::int64_t>{1, 2}));
}

TEST_F(DiskRepresentationTest, ATableThatKeepsNoRowsShowsNone) {
    // The false goes to `keepsRows`. Connecting to such a table still succeeds; it just has no
    // rows to show.
    MakeDiskTable(false);
    QvDb2::CDiskTableRepresentation r(source, "DISK", nullptr, nullptr);
    ASSERT_TRUE(r.Connect());
    EXPECT_EQ(r.GetCachedRowCount(), 0u);
}

}  // namespace
