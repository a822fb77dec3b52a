/*
 * Checks a table representation whose cached rows stay as they are until Refresh() is called,
 * while inserts and deletes in the table are still passed to an observer. The fixture opens a
 * table "T" in a recording source; the tests connect a representation, change the table and
 * compare the cached keys or the observer's journal.
 */
#include "terminal/controls/VoidTableRepresentation.h"

#include <gtest/gtest.h>

#include <vector>

#include "terminal/tables/representations/RepresentationTestSupport.h"

using namespace tables_test;

namespace {

class VoidTableRepresentationTest : public testing::Test {
protected:
    // The table must be open before the tests store rows in it. Its integer key column is
    // described apart from the one text column.
    VoidTableRepresentationTest() : source(nullptr) {
        auto columns = MakeColumns(VT_I8, {{"I_NAME", VT_BSTR}});
        table = source.CreateTable("T", "", columns.data(), static_cast<int>(columns.size()), false, true,
                                   true, false);
        table->Open();
    }
    // A failed assertion leaves this helper alone, and the calling test runs on.
    void Insert(long long key) {
        ASSERT_TRUE(source.StoreNewRow(*table, MakeRow({CVarType(key), Text("x")}), false, false));
    }
    // A deletion is given the key by itself, without the other columns.
    void Delete(long long key) {
        ASSERT_TRUE(source.StoreDeletedRow(*table, MakeRow({CVarType(key)}), false, false));
    }
    static std::vector<std::int64_t> Shown(QvDb2::CTableRepresentationBase& r) {
        std::vector<std::int64_t> keys;
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d) keys.push_back(r.GetRowKeyAt(d));
        return keys;
    }

    CRecordingDataSource source;
    QvDb2::CTable* table = nullptr;
};

TEST_F(VoidTableRepresentationTest, RowsChangeOnlyWithTheOwnersRefresh) {
    Insert(1);
    Insert(2);
    CVoidTableRepresentation lonely(source, "T");
    ASSERT_TRUE(lonely.Connect());
    lonely.Refresh();
    EXPECT_EQ(Shown(lonely), (std::vector<std::int64_t>{1, 2}));
    Insert(3);
    Delete(1);
    EXPECT_EQ(Shown(lonely), (std::vector<std::int64_t>{1, 2})) << "events leave the list alone";
    lonely.Refresh();
    EXPECT_EQ(Shown(lonely), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(VoidTableRepresentationTest, PassesTheTablesEventsOnWithoutAPosition) {
    CRecordingObserver observer;
    CVoidTableRepresentation r(source, "T", &observer);
    ASSERT_TRUE(r.Connect());
    // Drops whatever connecting wrote, so that the journal holds just the two events below.
    observer.journal.clear();
    Insert(7);
    Delete(7);
    EXPECT_EQ(observer.journal, (std::vector<std::string>{"inserted -1 7", "deleted -1 7"}));
    // Nothing called Refresh(), so the cache is still empty after both events.
    EXPECT_EQ(r.GetCachedRowCount(), 0u);
}

}  // namespace
