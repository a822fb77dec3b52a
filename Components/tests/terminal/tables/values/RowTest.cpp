/*
 * Checks that a row built for a table holds one value per column, that its fields can be reached
 * by index or by acronym, and that a column descriptor gives out its parts as numbered properties.
 * The row tests share a fixture whose five-column table is built anew for each test, so one test
 * may replace the columns without disturbing another. Calls by acronym take the table as an
 * argument: the table turns the acronym into an index, and the row holds that index against its
 * own field count. Error cases compare the thrown text, so a changed wording fails here.
 */
#include "terminal/tables/values/Row.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Thrown.h"
#include "terminal/foundation/Exception.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/RowSet.h"

namespace {

using testing_support::ThrownText;

using QvDb2::CColumn;
using QvDb2::CRow;
using QvDb2::CTable;

// The name is the index written as text, so the fixture's columns differ only in index, acronym
// and type.
CColumn Column(std::uint32_t index, const char* acronym, VARTYPE type = VT_I4) {
    return CColumn(index, std::to_string(index).c_str(), type, acronym, 8, "", 0, 0, true, 10, false, false);
}

class RowTest : public ::testing::Test {
protected:
    RowTest() : table(nullptr, "TRADES", "", -1, true, false) {
        // The tests read these columns back by position, so the order matters: I_NAME must stay at
        // 2, I_QTY at 3 and I_WIDE at 4.
        const CColumn columns[] = {Column(0, "I_KEY", VT_I8), Column(1, "I_PRICE", VT_R8),
                                   Column(2, "I_NAME", VT_BSTR), Column(3, "I_QTY"), Column(4, "I_WIDE")};
        table.SetColumns(columns, 5);
    }
    CTable table;
};

TEST_F(RowTest, RowForATableHasOneEmptyValuePerColumn) {
    CRow row(table);
    ASSERT_EQ(row.GetFieldCount(), 5u);
    for (unsigned i = 0; i < 5; ++i) EXPECT_TRUE(row.GetField(i).IsEmpty());
    // Index 5 is the first one past the five fields; reading and writing there are told apart by
    // their messages.
    EXPECT_EQ(ThrownText([&] { row.GetField(5); }), "QvDb2::CRow::GetField | Invalid get field index.");
    EXPECT_EQ(ThrownText([&] { row.SetField(5, CVarType(1)); }),
              "QvDb2::CRow::SetField | Invalid set field index.");
    // A row made from a row set takes its width from the set's table.
    QvDb2::CRowSet rows(table);
    EXPECT_EQ(CRow(rows).GetFieldCount(), 5u);
}

TEST_F(RowTest, FieldsByAcronym) {
    CRow row(table);
    // The assignment goes through the returned field into the row itself, as reading index 2 then
    // shows.
    row.GetField(table, "I_NAME") = CVarType("SBER", -1, true);
    EXPECT_STREQ(row.GetField(2).GetString(), "SBER");
    EXPECT_TRUE(row.TrySetField(table, "I_QTY", CVarType(10)));
    EXPECT_EQ(row.GetField(3).GetLong(), 10);
    EXPECT_EQ(row.GetFieldOrDefault(table, "I_QTY", CVarType(-1)).GetLong(), 10);

    EXPECT_EQ(ThrownText([&] { row.GetField(table, "I_NONE"); }),
              "QvDb2::CRow::GetField | Invalid get field acronym \"I_NONE\" (\"TRADES\")");
    EXPECT_FALSE(row.TrySetField(table, "i_qty", CVarType(11)));  // acronyms are case-sensitive
    // The refused write must leave the earlier 10 in place.
    EXPECT_EQ(row.GetField(3).GetLong(), 10);
    EXPECT_EQ(row.GetFieldOrDefault(table, "I_NONE", CVarType(-1)).GetLong(), -1);

    // A known acronym beyond a short row.
    CRow shortRow(2);
    // The table resolves I_WIDE to index 4, but the row has only fields 0 and 1, so the default 7
    // comes back just as it does for an unknown acronym.
    EXPECT_EQ(shortRow.GetFieldOrDefault(table, "I_WIDE", CVarType(7)).GetLong(), 7);
    EXPECT_NE(ThrownText([&] { shortRow.GetField(table, "I_WIDE"); }), "nothing thrown");
    // TrySetField answers false only when the acronym is unknown. A known one that lies beyond the
    // row throws, under SetField's name.
    EXPECT_EQ(ThrownText([&] { shortRow.TrySetField(table, "I_WIDE", CVarType(1)); }),
              "QvDb2::CRow::SetField | Invalid set field index.");
}

TEST_F(RowTest, ClearResizeAndCopy) {
    CRow row(3);
    row.SetField(0, CVarType(7));
    row.SetField(1, CVarType("text", -1, true));
    row.SetField(2, CVarType(2.5));
    // Taken before Clear, so the "text" still found in it afterwards shows that the two rows share
    // no values.
    CRow copy = row;
    row.Clear();
    // Clear keeps the field count and the type of each field and resets only the values: 7 becomes
    // 0 and "text" becomes "".
    ASSERT_EQ(row.GetFieldCount(), 3u);
    EXPECT_EQ(row.GetField(0).GetType(), VT_I4);
    EXPECT_EQ(row.GetField(0).GetLong(), 0);
    EXPECT_EQ(row.GetField(1).GetType(), VT_BSTR);
    EXPECT_STREQ(row.GetField(1).GetString(), "");
    EXPECT_STREQ(copy.GetField(1).GetString(), "text");

    // Growing from 3 to 5 keeps the old fields and adds empty ones behind them.
    copy.Resize(5);
    ASSERT_EQ(copy.GetFieldCount(), 5u);
    EXPECT_EQ(copy.GetField(0).GetLong(), 7);
    EXPECT_STREQ(copy.GetField(1).GetString(), "text");
    EXPECT_TRUE(copy.GetField(3).IsEmpty() && copy.GetField(4).IsEmpty());
    copy.Resize(1);
    EXPECT_EQ(copy.GetFieldCount(), 1u);
}

TEST_F(RowTest, TableColumnsAndAcronymMap) {
    EXPECT_EQ(table.GetColumnCount(), 5);
    EXPECT_EQ(table.GetColumnIndex("I_PRICE", -1), 1);
    EXPECT_EQ(table.GetColumnIndex("I_NONE", -1), -1);
    EXPECT_EQ(table.GetColumnType(2), VT_BSTR);
    EXPECT_EQ(table.GetColumnRef(4).acronym, "I_WIDE");
    EXPECT_THROW(table.GetColumnRef(5), Win32::CException);
    // A repeated acronym points at its later column; a second list replaces the first.
    const CColumn twice[] = {Column(0, "X"), Column(1, "X"), Column(2, "Y")};
    EXPECT_EQ(table.SetColumns(twice, 3), 3);
    EXPECT_EQ(table.GetColumnIndex("X", -1), 1);
    EXPECT_EQ(table.GetColumnIndex("I_PRICE", -1), -1);
}

TEST(ColumnTest, DescriptorDefaultsAndProperties) {
    CColumn c(3, "N", VT_R8, "I_PRICE", 12, nullptr, 1, 4, true, 80, true, false);
    // A null caption and an empty one both fall back to "#" followed by the name.
    EXPECT_EQ(c.displ, "#N");
    EXPECT_EQ(CColumn(3, "N", VT_R8, "A", 0, "", 0, 0, false, 0, false, false).displ, "#N");
    EXPECT_EQ(CColumn(3, "N", VT_R8, "A", 0, "Price", 0, 0, false, 0, false, false).displ, "Price");

    struct Expect {
        unsigned id;
        VARTYPE type;
        const char* text;
    };
    // Ids 1000 to 1010 are known; 999 and 1011, just outside on either side, give an empty value
    // instead of an error. Id 1001 reads "5" because that is the number of the VT_R8 tag.
    const Expect expected[] = {
        {1000, VT_UI4, "3"},  {1001, VT_UI4, "5"}, {1002, VT_BSTR, "#N"}, {1003, VT_BSTR, "I_PRICE"},
        {1004, VT_UI4, "12"}, {1005, VT_I4, "4"},  {1006, VT_I4, "1"},    {1007, VT_UI4, "80"},
        {1008, VT_I4, "1"},   {1009, VT_I4, "0"},  {1010, VT_I4, "1"},    {999, VT_EMPTY, ""},
        {1011, VT_EMPTY, ""},
    };
    for (const Expect& e : expected) {
        const CVarType v = c.GetProperty(e.id);
        EXPECT_EQ(v.GetType(), e.type) << e.id;
        EXPECT_STREQ(v.GetString(), e.text) << e.id;
    }

    // The given value is converted to the property's own type: the text "120" becomes a number
    // here, and the number 42 becomes a text below.
    c.SetProperty(1007, CVarType("120", -1, true));
    EXPECT_EQ(c.width, 120u);
    c.SetProperty(1003, CVarType(42));
    EXPECT_EQ(c.acronym, "42");
    c.SetProperty(1006, CVarType(5));
    EXPECT_EQ(c.visible, 5);  // a flag set through its property keeps the number given
    const CColumn before = c;
    c.SetProperty(999, CVarType(1));
    EXPECT_TRUE(c == before);
}

TEST(ColumnTest, EqualityIgnoresViewType) {
    const CColumn a(1, "N", VT_I4, "A", 4, "D", 0, 0, true, 10, false, true);
    CColumn b = a;
    b.viewtype = 2;
    EXPECT_TRUE(a == b);
    // Works on a fresh copy of a, so the changes tried below do not add up.
    const auto differs = [&](auto change) {
        CColumn c = a;
        change(c);
        return a != c;
    };
    EXPECT_TRUE(differs([](CColumn& c) { c.name = "M"; }));
    EXPECT_TRUE(differs([](CColumn& c) { c.displ = "E"; }));
    EXPECT_TRUE(differs([](CColumn& c) { c.filter = 0; }));
    EXPECT_TRUE(differs([](CColumn& c) { c.linked = 3; }));
}

}  // namespace
