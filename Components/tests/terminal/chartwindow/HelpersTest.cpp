/*
 * Checks the chart's small helpers: the text of a new GUID, the key that joins a table prefix to a
 * column name, and the gathering of column indexes by name. The last two run on a small trades
 * table made by STableFixture.
 */
#include "terminal/chartwindow/Helpers.h"

#include <gtest/gtest.h>

#include "common/Shell.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using namespace tables_test;

TEST(ChartHelpers, NewGuidTextIsAVersionFourUuidInMemoryOrder) {
    const std::string a = NewGuidText(), b = NewGuidText();
    ASSERT_EQ(a.size(), 32u);
    EXPECT_EQ(a.find_first_not_of("0123456789ABCDEF"), std::string::npos) << a;
    EXPECT_NE(a, b);
    // Read as the little-endian layout of the UUID record, the text must name a random UUID.
    const std::string script =
        "import uuid,sys; u=uuid.UUID(bytes_le=bytes.fromhex(sys.argv[1])); "
        "print(u.version, u.variant == uuid.RFC_4122)";
    // In memory order the first three groups have their bytes reversed, so the version digit 4
    // stands at index 14 of the text, not at 12 as in the printed form. Needs python3 on the path.
    EXPECT_EQ(testing_support::Shell("python3 -c '" + script + "' " + a).output, "4 True\n");
}

struct STableFixture {
    STableFixture() : sink(journal), source(&sink) {
        const auto columns = MakeColumns(VT_I4, {{"I_LAST", VT_R8}, {"I_LASTVOLLOT", VT_I4}});
        table = source.CreateTable("ALL_TRADES", "", columns.data(), static_cast<int>(columns.size()), false,
                                   false, true, false);
    }
    // Members are built in this order, and sink takes journal and source takes sink, so the order
    // must stay.
    Journal journal;
    CRecordingSink sink;
    CRecordingDataSource source;
    QvDb2::CTable* table = nullptr;
};

// The key column is 0, so the table has three columns and GetColumnCount() is the first index past
// the end.
TEST(ChartHelpers, SourceKeysNameOnlyColumnsTheTableHas) {
    STableFixture f;
    EXPECT_EQ(MakeSourceKey("tabAllTrades.", f.table, 1), "tabAllTrades.I_LAST");
    EXPECT_EQ(MakeSourceKey("tabAllTrades.", f.table, 2), "tabAllTrades.I_LASTVOLLOT");
    EXPECT_EQ(MakeSourceKey("tabAllTrades.", f.table, f.table->GetColumnCount()), "");
    EXPECT_EQ(MakeSourceKey("tabAllTrades.", f.table, -1), "");
    EXPECT_EQ(MakeSourceKey("tabAllTrades.", nullptr, 1), "");
}

// Indexes keep the order of the first request, 2 before 1, not that of the table. An unknown name
// or a null table adds nothing.
TEST(ChartHelpers, ColumnIndexesAreListedOnce) {
    STableFixture f;
    std::vector<int> columns;
    AddColumnIndexByName(columns, f.table, "I_LASTVOLLOT");
    AddColumnIndexByName(columns, f.table, "I_LAST");
    AddColumnIndexByName(columns, f.table, "I_LASTVOLLOT");
    AddColumnIndexByName(columns, f.table, "I_NONE");
    AddColumnIndexByName(columns, nullptr, "I_LAST");
    EXPECT_EQ(columns, (std::vector<int>{2, 1}));
}

}  // namespace
