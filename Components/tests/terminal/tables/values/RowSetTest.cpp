#include "terminal/tables/values/RowSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/tables/Table.h"

namespace {

using QvDb2::CColumn;
using QvDb2::CQvDb2Exception;
using QvDb2::CRow;
using QvDb2::CRowSet;
using QvDb2::CTable;

CRow MakeRow(const CVarType& key, const CVarType& a = CVarType(), const CVarType& b = CVarType()) {
    CRow row(3);
    row.SetField(0, key);
    row.SetField(1, a);
    row.SetField(2, b);
    return row;
}

// A filter of the row set's shape: passes rows whose field 1 is above a bound.
struct AboveFilter {
    long bound;
    int calls = 0;
    bool IsMatch(const CRow& row, const void* representation) {
        ++calls;
        EXPECT_EQ(representation, nullptr);
        return row.GetField(1).GetLong() > bound;
    }
};

class RowSetTest : public ::testing::Test {
protected:
    RowSetTest() : table(nullptr, "TRADEBOARD", "", -1, true, false), rows(table) {}
    CTable table;
    CRowSet rows;
};

TEST_F(RowSetTest, AddAcceptsOnlyIntegerKeysOnce) {
    struct Case {
        CVarType key;
        bool added;
    };
    const Case cases[] = {
        {CVarType("5", -1, true), false},
        {CVarType(5.0), false},
        {CVarType(), false},
        {CVarType(5), true},
        {CVarType(std::int64_t{5}), false},
        {CVarType(6u), true},
        {CVarType(std::int64_t{-7}), true},
        {CVarType(std::uint64_t{8}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows.AddRow(MakeRow(c.key, CVarType(1))), c.added) << c.key.GetString();
    EXPECT_FALSE(rows.AddRow(MakeRow(CVarType(5), CVarType(2))));
    EXPECT_EQ(rows.FindRowConst(CVarType(5)).GetField(1).GetLong(), 1);
    EXPECT_EQ(rows.GetRowCount(), 4u);
    EXPECT_FALSE(rows.AddRow(CRow()));
    // Any key type finds the row by its number.
    EXPECT_EQ(rows.FindRowConst(CVarType(8)).GetField(0).GetType(), VT_UI8);
    EXPECT_EQ(rows.FindRowConst(CVarType("-7", -1, true)).GetField(0).GetInt64(), -7);
}

TEST_F(RowSetTest, UpdateMergesNonEmptyFields) {
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(17), CVarType(1), CVarType("old", -1, true))));
    CRow* stored = nullptr;
    CRow old;
    // Only the key: nothing changes, but both outputs are filled.
    EXPECT_TRUE(rows.UpdateRow(MakeRow(CVarType(17)), &stored, &old));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetField(1).GetLong(), 1);
    EXPECT_STREQ(old.GetField(2).GetString(), "old");

    // A text key finds the row; field 0 of the stored row is never rewritten.
    EXPECT_TRUE(rows.UpdateRow(MakeRow(CVarType("17", -1, true), CVarType(), CVarType("new", -1, true)),
                               &stored, &old));
    EXPECT_EQ(stored->GetField(0).GetType(), VT_I4);
    EXPECT_EQ(stored->GetField(1).GetLong(), 1);
    EXPECT_STREQ(stored->GetField(2).GetString(), "new");
    EXPECT_STREQ(old.GetField(2).GetString(), "old");
    EXPECT_EQ(&rows.FindRowConst(CVarType(17)), stored);

    // Absent keys leave the outputs alone.
    CRow* untouched = reinterpret_cast<CRow*>(0x1);
    CRow oldUntouched(1);
    EXPECT_FALSE(rows.UpdateRow(MakeRow(CVarType(99), CVarType(5)), &untouched, &oldUntouched));
    EXPECT_EQ(untouched, reinterpret_cast<CRow*>(0x1));
    EXPECT_EQ(oldUntouched.GetFieldCount(), 1u);
}

TEST_F(RowSetTest, UpdateIsWholeOrNothing) {
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(1), CVarType(10), CVarType("keep", -1, true))));
    CRow wide(5);
    wide.SetField(0, CVarType(1));
    wide.SetField(1, CVarType(20));
    wide.SetField(2, CVarType("changed", -1, true));
    wide.SetField(4, CVarType(3));
    CRow old;
    try {
        rows.UpdateRow(wide, nullptr, &old);
        FAIL() << "a field beyond the stored row was accepted";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetMessage(), "Invalid set field index.");
    }
    const CRow& stored = rows.FindRowConst(CVarType(1));
    EXPECT_EQ(stored.GetField(1).GetLong(), 10);
    EXPECT_STREQ(stored.GetField(2).GetString(), "keep");
    EXPECT_EQ(old.GetFieldCount(), 0u);
    // Empty fields beyond the stored row are no change at all.
    wide.Resize(3);
    wide.Resize(5);
    EXPECT_TRUE(rows.UpdateRow(wide));
    EXPECT_EQ(rows.FindRowConst(CVarType(1)).GetField(1).GetLong(), 20);
}

TEST_F(RowSetTest, DeleteClearAndNextKey) {
    EXPECT_EQ(rows.GetNextKey(), 0);
    EXPECT_TRUE(rows.Clear());
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(-10))));
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(-3))));
    EXPECT_EQ(rows.GetNextKey(), -2);
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(std::int64_t{0xFFFFFFFF}))));
    EXPECT_EQ(rows.GetNextKey(), 0x100000000);
    CRow keyOnly(1);
    keyOnly.SetField(0, CVarType(-3));
    EXPECT_TRUE(rows.DeleteRow(keyOnly));
    EXPECT_FALSE(rows.DeleteRow(keyOnly));
    EXPECT_EQ(rows.GetRowCount(), 2u);
    EXPECT_TRUE(rows.Clear());
    EXPECT_EQ(rows.GetRowCount(), 0u);
}

TEST_F(RowSetTest, LookupMissThrowsTheEngineException) {
    for (int k : {1, 2, 3}) ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(k))));
    try {
        rows.FindRowConst(CVarType(1234));
        FAIL();
    } catch (const CQvDb2Exception& e) {
        EXPECT_STREQ(e.GetWhere(), "QvDb2::CRowSet::FindRowConst");
        EXPECT_STREQ(e.GetMessage(), "Key 1,234 not found in RowSet. TableName: TRADEBOARD RowsCount: 3");
    }
    try {
        rows.FindRowConst(CVarType(std::int64_t{-1234567}));
        FAIL();
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetMessage(),
                     "Key -1,234,567 not found in RowSet. TableName: TRADEBOARD RowsCount: 3");
    }
    // An empty key looks up key 0.
    EXPECT_THROW(rows.FindRowConst(CVarType()), CQvDb2Exception);
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(0))));
    EXPECT_EQ(rows.FindRowConst(CVarType()).GetField(0).GetLong(), 0);
}

TEST_F(RowSetTest, FilterAndFullWalksGoInKeyOrder) {
    AboveFilter none{100};
    CRow out(1);
    out.SetField(0, CVarType(-1));
    EXPECT_FALSE(rows.FindRow(out, none));
    for (int k : {30, -5, 10, 20}) ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(k), CVarType(k))));
    EXPECT_FALSE(rows.FindRow(out, none));
    EXPECT_EQ(out.GetField(0).GetLong(), -1);

    AboveFilter above{5};
    EXPECT_TRUE(rows.FindRow(out, above));
    EXPECT_EQ(out.GetField(0).GetLong(), 10);
    EXPECT_EQ(above.calls, 2);  // -5, then 10

    std::vector<CRow> selected(1);
    rows.SelectRows(selected, above);
    ASSERT_EQ(selected.size(), 4u);
    EXPECT_EQ(selected[1].GetField(0).GetLong(), 10);
    EXPECT_EQ(selected[3].GetField(0).GetLong(), 30);

    std::vector<CRow> all;
    rows.GetAllRows(all);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].GetField(0).GetLong(), -5);
    EXPECT_EQ(all[3].GetField(0).GetLong(), 30);
}

}  // namespace
