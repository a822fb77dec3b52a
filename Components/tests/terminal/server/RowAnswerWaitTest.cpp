// The wait of a row editor for its answer: which row of which table is the echo of what it sent,
// and an error status as the refusal of a pending row only.
#include "terminal/server/RowAnswerWait.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "terminal/tables/Table.h"

namespace {

// The columns of a discount plan's range: the key, the list, the discount, a name.
std::vector<QvDb2::CColumn> PlanColumns() {
    std::vector<QvDb2::CColumn> columns;
    std::uint32_t i = 0;
    for (const auto& [acronym, type] : std::vector<std::pair<const char*, VARTYPE>>{
             {"I_RID", VT_I8}, {"I_LIST", VT_I4}, {"I_DISCOUNT", VT_R8}, {"I_NAME", VT_BSTR}})
        columns.emplace_back(i++, acronym, type, acronym, 8, acronym, 0, 0, true, 10, false, false);
    return columns;
}

QvDb2::CRow MakeRow(const std::vector<CVarType>& values) {
    QvDb2::CRow row(static_cast<int>(values.size()));
    for (unsigned i = 0; i < values.size(); ++i) row.SetField(i, values[i]);
    return row;
}

class RowAnswerWaitTest : public ::testing::Test {
protected:
    RowAnswerWaitTest()
        : plans(nullptr, "DISCOUNT_PLAN", "", -1, true, false), other(nullptr, "OTHER", "", -1, true, false) {
        const auto columns = PlanColumns();
        plans.SetColumns(columns.data(), 4);
        other.SetColumns(columns.data(), 4);
    }
    // A row as the editor sends it: texts from its controls, the key left empty.
    QvDb2::CRow Sent(const char* list, const char* discount) {
        QvDb2::CRow row(plans);
        row.SetField(1, CVarType(list));
        row.SetField(2, CVarType(discount));
        row.SetField(3, CVarType(""));
        return row;
    }

    QvDb2::CTable plans;
    QvDb2::CTable other;
    CRowAnswerWait wait;
};

TEST_F(RowAnswerWaitTest, AnInsertIsTheNextNewRowOfTheTableCarryingTheSentFields) {
    const struct {
        const char* name;
        bool otherTable;
        bool added;
        QvDb2::CRow echo;
        bool taken;
    } cases[] = {
        {"typed as the table's columns", false, true,
         MakeRow({CVarType(9LL), CVarType(7), CVarType(55.5), CVarType("x")}), true},
        {"another user's new row", false, true,
         MakeRow({CVarType(9LL), CVarType(8), CVarType(55.5), CVarType()}), false},
        {"a change, not a new row", false, false,
         MakeRow({CVarType(9LL), CVarType(7), CVarType(55.5), CVarType()}), false},
        {"the same row of another table", true, true,
         MakeRow({CVarType(9LL), CVarType(7), CVarType(55.5), CVarType()}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wait.Start("DISCOUNT_PLAN", -1, Sent("7", "55.50"));
        EXPECT_EQ(wait.TakeRow(c.otherTable ? other : plans, c.echo, c.added), c.taken);
        EXPECT_EQ(wait.IsPending(), !c.taken);
    }
}

// A transaction names no row: its answer is the row of the table it changed or added.
TEST_F(RowAnswerWaitTest, ATransactionsAnswerIsAnyRowOfTheTableCarryingTheSentFields) {
    const struct {
        const char* name;
        bool added;
        QvDb2::CRow echo;
        bool taken;
    } cases[] = {
        {"an existing row changed", false, MakeRow({CVarType(2LL), CVarType(7), CVarType(55.5), CVarType()}),
         true},
        {"a new row", true, MakeRow({CVarType(9LL), CVarType(7), CVarType(55.5), CVarType()}), true},
        {"another row changed", false, MakeRow({CVarType(2LL), CVarType(8), CVarType(55.5), CVarType()}),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wait.Start("DISCOUNT_PLAN", CRowAnswerWait::kAnyRow, Sent("7", "55.50"));
        EXPECT_EQ(wait.TakeRow(plans, c.echo, c.added), c.taken);
        EXPECT_EQ(wait.IsPending(), !c.taken);
    }
}

TEST_F(RowAnswerWaitTest, AChangeIsItsKeyAndAnErrorStatusRefusesOnlyAPendingRow) {
    EXPECT_FALSE(wait.TakeRefusal());
    wait.Start("DISCOUNT_PLAN", 4, Sent("7", "40"));
    EXPECT_FALSE(
        wait.TakeRow(plans, MakeRow({CVarType(3LL), CVarType(7), CVarType(40.0), CVarType()}), false));
    // The server's row, whatever values it took.
    EXPECT_TRUE(
        wait.TakeRow(plans, MakeRow({CVarType(4LL), CVarType(7), CVarType(45.0), CVarType()}), false));
    EXPECT_FALSE(wait.TakeRefusal());

    wait.Start("DISCOUNT_PLAN", 4, Sent("7", "150"));
    EXPECT_EQ(wait.GetKey(), 4);
    EXPECT_TRUE(wait.TakeRefusal());
    EXPECT_FALSE(
        wait.TakeRow(plans, MakeRow({CVarType(4LL), CVarType(7), CVarType(40.0), CVarType()}), false));

    wait.Start("DISCOUNT_PLAN", 4, Sent("7", "150"));
    wait.Cancel();
    EXPECT_FALSE(wait.TakeRefusal());
}

// A delete's answer is its row going: neither a change of that row nor another row going takes it.
TEST_F(RowAnswerWaitTest, ADeleteIsItsRowLeavingTheTable) {
    const QvDb2::CRow kept = MakeRow({CVarType(4LL), CVarType(7), CVarType(40.0), CVarType()});
    wait.StartDelete("DISCOUNT_PLAN", 4);
    EXPECT_FALSE(wait.TakeRow(plans, kept, false));
    EXPECT_FALSE(wait.TakeDeleted(other, kept));
    EXPECT_FALSE(wait.TakeDeleted(plans, MakeRow({CVarType(3LL), CVarType(7), CVarType(40.0), CVarType()})));
    EXPECT_TRUE(wait.IsPending());
    EXPECT_TRUE(wait.TakeDeleted(plans, kept));
    EXPECT_FALSE(wait.IsPending());

    // An insert's wait after it takes no deleted row.
    wait.Start("DISCOUNT_PLAN", -1, Sent("7", "40"));
    EXPECT_FALSE(wait.TakeDeleted(plans, kept));
    EXPECT_TRUE(wait.TakeRow(plans, kept, true));
}

}  // namespace
