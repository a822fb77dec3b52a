#include "terminal/tables/values/RowSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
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

    // Past the 64th field as before it, numbers alone or with a text.
    CRow wide(70);
    wide.SetField(0, CVarType(18));
    ASSERT_TRUE(rows.AddRow(wide));
    for (const unsigned field : {3u, 63u, 64u, 68u}) {
        CRow change(70);
        change.SetField(0, CVarType(18));
        change.SetField(field, CVarType(static_cast<int>(field)));
        if (field == 68) change.SetField(69, CVarType("last", -1, true));
        ASSERT_TRUE(rows.UpdateRow(change, &stored));
    }
    for (const unsigned field : {3u, 63u, 64u, 68u})
        EXPECT_EQ(stored->GetField(field).GetLong(), static_cast<LONG>(field)) << field;
    EXPECT_STREQ(stored->GetField(69).GetString(), "last");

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

// Thousands of adds, changes and deletes over several pages of slots, rows wider and narrower than
// the slots among them, each step against a plain map; a stored row never moves while it lives.
TEST_F(RowSetTest, RowsKeepTheirPlaceAndValuesThroughManyChanges) {
    CTable wide(nullptr, "WIDE", "", -1, true, false);
    const CColumn columns[] = {{0, "k", VT_I8, "K", 8, "", 0, 0, true, 10, false, false},
                               {1, "a", VT_I4, "A", 4, "", 0, 0, true, 10, false, false},
                               {2, "b", VT_BSTR, "B", 8, "", 0, 0, true, 10, false, false}};
    wide.SetColumns(columns, 3);
    CRowSet set(wide);
    std::map<std::int64_t, std::pair<int, std::string>> expected;
    std::map<std::int64_t, const CRow*> places;
    std::mt19937 random(13);
    for (int step = 0; step < 20000; ++step) {
        const std::int64_t key = static_cast<std::int64_t>(random() % 1500) - 500;
        const int a = static_cast<int>(random() % 1000);
        const std::string b = "t" + std::to_string(random() % 100);
        const bool present = expected.count(key) > 0;
        switch (random() % 3) {
            case 0: {
                // Every seventh row is wider than the slots, every fifth narrower.
                const int count = step % 7 == 0 ? 5 : step % 5 == 0 ? 2 : 3;
                CRow row(count);
                row.SetField(0, CVarType(static_cast<long long>(key)));
                row.SetField(1, CVarType(a));
                if (count > 2) row.SetField(2, CVarType(b.c_str(), -1, true));
                ASSERT_EQ(set.AddRow(row), !present) << step;
                if (!present) {
                    expected[key] = {a, count > 2 ? b : std::string()};
                    places[key] = &set.FindRowConst(CVarType(static_cast<long long>(key)));
                }
                break;
            }
            case 1: {
                CRow* stored = nullptr;
                const bool narrow =
                    present && set.FindRowConst(CVarType(static_cast<long long>(key))).GetFieldCount() < 3;
                CRow change = narrow ? MakeRow(CVarType(static_cast<long long>(key)), CVarType(a))
                                     : MakeRow(CVarType(static_cast<long long>(key)), CVarType(a),
                                               CVarType(b.c_str(), -1, true));
                if (narrow) change.Resize(2);
                ASSERT_EQ(set.UpdateRow(change, &stored), present) << step;
                if (present) {
                    ASSERT_EQ(stored, places[key]) << step;
                    expected[key].first = a;
                    if (!narrow) expected[key].second = b;
                }
                break;
            }
            default:
                ASSERT_EQ(set.DeleteRow(MakeRow(CVarType(static_cast<long long>(key)))), present) << step;
                expected.erase(key);
                places.erase(key);
        }
        if (step % 500 != 0 && step != 19999) continue;
        ASSERT_EQ(set.GetRowCount(), expected.size());
        auto want = expected.begin();
        set.ForEachKeyedRow([&](std::int64_t k, const CRow& row) {
            ASSERT_NE(want, expected.end());
            EXPECT_EQ(k, want->first);
            EXPECT_EQ(&row, places[k]);
            EXPECT_EQ(row.GetField(1).GetLong(), want->second.first);
            if (row.GetFieldCount() > 2) {
                EXPECT_EQ(row.GetField(2).GetString(), want->second.second);
            }
            ++want;
        });
        EXPECT_EQ(set.GetNextKey(), expected.empty() ? 0 : expected.rbegin()->first + 1);
    }
    EXPECT_TRUE(set.Clear());
    EXPECT_EQ(set.GetRowCount(), 0u);
    EXPECT_TRUE(set.AddRow(MakeRow(CVarType(1), CVarType(2))));
}

// Keys close together, spread far apart and at the bottom of the range: rows deleted and added again
// under their keys are found, keep the key order, and rows that stayed keep their place.
TEST_F(RowSetTest, RowsAddedAgainUnderTheirKeysAreFoundInKeyOrder) {
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    const struct {
        const char* name;
        std::int64_t first;
        std::int64_t step;
    } layouts[] = {{"close", -300, 1}, {"spread", -500000, 1000003}, {"lowest", lowest, 1}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        CRowSet set(table);
        const auto key = [&](int i) {
            return CVarType(static_cast<long long>(layout.first + i * layout.step));
        };
        std::map<std::int64_t, const CRow*> places;
        for (int i = 0; i < 600; ++i) {
            ASSERT_TRUE(set.AddRow(MakeRow(key(i), CVarType(i))));
            places[key(i).GetInt64()] = set.FindRow(key(i).GetInt64());
        }
        for (int i = 0; i < 600; i += 3) ASSERT_TRUE(set.DeleteRow(MakeRow(key(i))));
        for (int i = 0; i < 600; ++i) EXPECT_EQ(set.FindRow(key(i).GetInt64()) != nullptr, i % 3 != 0) << i;
        for (int i = 0; i < 600; i += 3) ASSERT_TRUE(set.AddRow(MakeRow(key(i), CVarType(-i))));
        EXPECT_FALSE(set.AddRow(MakeRow(key(3))));
        ASSERT_EQ(set.GetRowCount(), 600u);
        int i = 0;
        set.ForEachKeyedRow([&](std::int64_t k, const CRow& row) {
            EXPECT_EQ(k, key(i).GetInt64());
            EXPECT_EQ(row.GetField(1).GetLong(), i % 3 == 0 ? -i : i) << i;
            if (i % 3 != 0) {
                EXPECT_EQ(&row, places[k]) << i;
            }
            ++i;
        });
        EXPECT_EQ(i, 600);
    }
}

// Rows held while keys arrive below and above them, then one far away that changes how keys are
// looked up: each held row stays where it was, with its values, and changes by its key reach it.
TEST_F(RowSetTest, HeldRowsStayPutWhileTheKeysSpread) {
    std::map<std::int64_t, const CRow*> held;
    for (int k = 1000; k < 1100; ++k) {
        ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(k), CVarType(k))));
        held[k] = rows.FindRow(k);
    }
    const auto check = [&](int value) {
        for (const auto& [k, row] : held) {
            ASSERT_EQ(rows.FindRow(k), row) << k;
            EXPECT_EQ(row->GetField(1).GetLong(), value ? value : k) << k;
        }
    };
    for (int k = 999; k >= 0; --k) ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(k))));
    check(0);
    for (int k = 1100; k < 4000; ++k) ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(k))));
    check(0);
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(std::int64_t{1} << 50))));
    check(0);
    for (const auto& [k, row] : held) {
        CRow* stored = nullptr;
        ASSERT_TRUE(rows.UpdateRow(MakeRow(CVarType(static_cast<long long>(k)), CVarType(7)), &stored));
        EXPECT_EQ(stored, row);
    }
    check(7);
    // Slots given back once the keys spread are taken again, by keys near and far.
    for (int k = 0; k < 1000; k += 2) ASSERT_TRUE(rows.DeleteRow(MakeRow(CVarType(k))));
    const auto far = [](int k) { return CVarType(5000 + static_cast<long long>(k) * 1000003); };
    for (int k = 0; k < 1000; k += 2) ASSERT_TRUE(rows.AddRow(MakeRow(far(k), CVarType(k))));
    check(7);
    for (int k = 0; k < 1000; k += 2) {
        ASSERT_EQ(rows.FindRow(k), nullptr);
        EXPECT_EQ(rows.FindRowConst(far(k)).GetField(1).GetLong(), k);
    }
    EXPECT_EQ(rows.GetRowCount(), 4001u);
}

// A row of a number, a short and a long text changed step by step: the old row, kept between
// changes as the data source keeps it, holds the row before each change, and the row the merge of
// each, whether the change's values can be copied as they lie or not (a long text after a number
// in the change, a long text stored, one written into the row in place since the last change, an
// old row of another width).
TEST_F(RowSetTest, EveryChangeGivesTheRowBeforeAndAfterIt) {
    const std::string longText = "a text too long to lie in the value";
    const struct {
        CVarType a, b;
        const char* wantA;
        const char* wantB;
        int oldWidth;  // 3 the old row kept from the step before, 5 a row of five handed in, 0 none
        const char* inPlace = nullptr;  // written into the stored row's text before the change
    } steps[] = {
        {CVarType(5), CVarType(), "5", "ab", 3},
        {CVarType(), CVarType("cd", -1, true), "5", "cd", 3},
        {CVarType(), CVarType(), "5", longText.c_str(), 3, longText.c_str()},
        {CVarType(), CVarType("cd", -1, true), "5", "cd", 3},
        {CVarType(6), CVarType(longText.c_str(), -1, true), "6", longText.c_str(), 3},
        {CVarType(7), CVarType(), "7", longText.c_str(), 3},
        {CVarType(), CVarType("ef", -1, true), "7", "ef", 3},
        {CVarType(8), CVarType(), "8", "ef", 5},
        {CVarType(9), CVarType("gh", -1, true), "9", "gh", 0},
        {CVarType(), CVarType(longText.c_str(), -1, true), "9", longText.c_str(), 0},
        {CVarType(10), CVarType(), "10", longText.c_str(), 0},
    };
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(1), CVarType(4), CVarType("ab", -1, true))));
    std::string beforeA = "4";
    std::string beforeB = "ab";
    CRow old;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.wantA);
        if (step.oldWidth == 5) old = CRow(5);
        if (step.inPlace) {
            rows.FindRow(1)->GetField(2) = CVarType(step.inPlace, -1, true);
            beforeB = step.inPlace;
        }
        CRow* stored = nullptr;
        ASSERT_TRUE(
            rows.UpdateRow(MakeRow(CVarType(1), step.a, step.b), &stored, step.oldWidth ? &old : nullptr));
        EXPECT_STREQ(stored->GetField(1).GetString(), step.wantA);
        EXPECT_STREQ(stored->GetField(2).GetString(), step.wantB);
        if (step.oldWidth) {
            ASSERT_EQ(old.GetFieldCount(), 3u);
            EXPECT_EQ(old.GetField(0).GetLong(), 1);
            EXPECT_EQ(old.GetField(1).GetString(), beforeA);
            EXPECT_EQ(old.GetField(2).GetString(), beforeB);
        }
        beforeA = step.wantA;
        beforeB = step.wantB;
    }
    // The change may be the stored row itself, its values copied as they lie or not.
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(2), CVarType(3), CVarType("xy", -1, true))));
    for (const int key : {1, 2}) {
        const CRow& stored = rows.FindRowConst(CVarType(key));
        EXPECT_TRUE(rows.UpdateRow(stored, nullptr, &old));
        EXPECT_STREQ(stored.GetField(1).GetString(), key == 1 ? "10" : "3");
        EXPECT_STREQ(stored.GetField(2).GetString(), key == 1 ? longText.c_str() : "xy");
        EXPECT_EQ(old.GetField(2).GetString(), std::string(stored.GetField(2).GetString()));
    }
    // A change narrower than the row, into a row whose later field holds a long text.
    CRow narrow(2);
    narrow.SetField(0, CVarType(1));
    narrow.SetField(1, CVarType(11));
    ASSERT_TRUE(rows.UpdateRow(narrow, nullptr, &old));
    const CRow& stored = rows.FindRowConst(CVarType(1));
    EXPECT_STREQ(stored.GetField(1).GetString(), "11");
    EXPECT_STREQ(stored.GetField(2).GetString(), longText.c_str());
    EXPECT_STREQ(old.GetField(1).GetString(), "10");
    EXPECT_STREQ(old.GetField(2).GetString(), longText.c_str());
}

// Copies of a stored row own their fields: they outlive the row, and a row of another width put
// over a stored one leaves the set sound (the sanitizers watch the fields).
TEST_F(RowSetTest, StoredRowsCopyMoveAndTakeRowsOfOtherWidths) {
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(1), CVarType(10), CVarType("one", -1, true))));
    ASSERT_TRUE(rows.AddRow(MakeRow(CVarType(2), CVarType(20), CVarType("two", -1, true))));
    CRow* stored = nullptr;
    ASSERT_TRUE(rows.UpdateRow(MakeRow(CVarType(1)), &stored));
    CRow copy = *stored;
    CRow moved(std::move(*stored));
    EXPECT_EQ(stored->GetFieldCount(), 3u);
    CRow assigned(7);
    assigned = *stored;
    ASSERT_TRUE(rows.DeleteRow(MakeRow(CVarType(1))));
    EXPECT_STREQ(copy.GetField(2).GetString(), "one");
    EXPECT_STREQ(moved.GetField(2).GetString(), "one");
    EXPECT_EQ(assigned.GetFieldCount(), 3u);

    ASSERT_TRUE(rows.UpdateRow(MakeRow(CVarType(2)), &stored));
    CRow longer(4);
    longer.SetField(0, CVarType(2));
    longer.SetField(3, CVarType("four", -1, true));
    *stored = longer;
    EXPECT_STREQ(rows.FindRowConst(CVarType(2)).GetField(3).GetString(), "four");
    stored->Resize(2);
    EXPECT_EQ(rows.FindRowConst(CVarType(2)).GetFieldCount(), 2u);
    ASSERT_TRUE(rows.DeleteRow(MakeRow(CVarType(2))));
    EXPECT_EQ(rows.GetRowCount(), 0u);
}

// A change of numbers reaches the row's own fields whatever width the row has: in its slot,
// narrower than the slot, wider (fields of its own), and the slot's width again in fields of its
// own. The old row takes the row's width and values, and a field beyond the row throws "Invalid set
// field index." before any change.
TEST_F(RowSetTest, ChangesReachTheFieldsOfRowsOfEveryWidth) {
    const auto row = [](std::vector<int> values) {
        CRow made(static_cast<int>(values.size()));
        for (unsigned i = 0; i < values.size(); ++i) made.SetField(i, CVarType(values[i]));
        return made;
    };
    const struct {
        const char* name;
        std::vector<int> before;
        bool ownFieldsOfTheSlotsWidth;
    } cases[] = {{"in its slot", {1, 10, 11}, false},
                 {"narrower", {2, 20}, false},
                 {"wider", {3, 30, 31, 32, 33}, false},
                 {"the slot's width in fields of its own", {4, 40, 41}, true}};
    // The first row gives the slots their width, 3.
    for (const auto& c : cases) {
        if (!c.ownFieldsOfTheSlotsWidth) {
            ASSERT_TRUE(rows.AddRow(row(c.before)));
            continue;
        }
        std::vector<int> longer = c.before;
        longer.push_back(0);
        ASSERT_TRUE(rows.AddRow(row(longer)));
        *rows.FindRow(c.before[0]) = row(c.before);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int key = c.before[0];
        const unsigned width = static_cast<unsigned>(c.before.size());
        CRow old(3);
        CRow* stored = nullptr;
        ASSERT_TRUE(rows.UpdateRow(row({key, 7}), &stored, &old));
        ASSERT_EQ(stored, rows.FindRow(key));
        ASSERT_EQ(stored->GetFieldCount(), width);
        ASSERT_EQ(old.GetFieldCount(), width);
        for (unsigned i = 0; i < width; ++i) {
            EXPECT_EQ(old.GetField(i).GetLong(), c.before[i]) << i;
            EXPECT_EQ(stored->GetField(i).GetLong(), i == 1 ? 7 : c.before[i]) << i;
        }
        if (width < 3) {
            EXPECT_THROW(rows.UpdateRow(row({key, 8, 9})), Win32::CException);
            EXPECT_EQ(stored->GetField(1).GetLong(), 7);
        } else {
            ASSERT_TRUE(rows.UpdateRow(row({key, 8, 9})));
            EXPECT_EQ(stored->GetField(1).GetLong(), 8);
            EXPECT_EQ(stored->GetField(2).GetLong(), 9);
        }
    }
}

// A change is merged through the fields it sets, found by their bits below field 64 and one by one
// beyond: in a row of 70 fields, numbers and texts on both sides reach the stored row, with and
// without the old row, and the fields the change leaves empty keep their values.
TEST_F(RowSetTest, ChangesOfWideRowsReachTheirFieldsOnBothSidesOfTheSixtyFourth) {
    constexpr unsigned kWidth = 70;
    const auto wide = [](long key, const std::map<unsigned, CVarType>& values) {
        CRow made(static_cast<int>(kWidth));
        made.SetField(0, CVarType(key));
        for (const auto& [i, value] : values) made.SetField(i, value);
        return made;
    };
    const std::string longText(40, 'x');
    std::map<unsigned, CVarType> before;
    for (unsigned i = 1; i < kWidth; ++i) before[i] = CVarType(static_cast<int>(i));
    before[67] = CVarType(longText.c_str());
    const struct {
        const char* name;
        std::map<unsigned, CVarType> change;
    } cases[] = {
        {"numbers", {{2, CVarType(-2)}, {63, CVarType(-63)}, {64, CVarType(-64)}, {69, CVarType(6.9)}}},
        {"inline texts", {{1, CVarType("ab")}, {65, CVarType("cd")}}},
        {"a text of its own beyond the bits", {{3, CVarType(-3)}, {66, CVarType(longText.c_str())}}},
        {"a text of its own within them", {{5, CVarType(longText.c_str())}, {68, CVarType(-68)}}},
        {"a number over a text of its own", {{4, CVarType(-4)}, {67, CVarType(-67)}}},
    };
    long key = 1;
    for (const bool takeOld : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (takeOld ? ", with the old row" : ""));
            ASSERT_TRUE(rows.AddRow(wide(key, before)));
            CRow old(static_cast<int>(kWidth));
            CRow* stored = nullptr;
            ASSERT_TRUE(rows.UpdateRow(wide(key, c.change), &stored, takeOld ? &old : nullptr));
            ASSERT_EQ(stored, rows.FindRow(key));
            for (unsigned i = 1; i < kWidth; ++i) {
                const auto changed = c.change.find(i);
                EXPECT_EQ(stored->GetField(i), changed != c.change.end() ? changed->second : before.at(i))
                    << i;
                if (takeOld) {
                    EXPECT_EQ(old.GetField(i), before.at(i)) << i;
                }
            }
            ++key;
        }
    }
}

// A new row knows which of its fields it was given, and the merge looks at those alone: a change's
// fields reach the stored row however the change was written and passed on, at 5 and 31 fields and
// at 70, whose fields from 63 on share one mark, and a text of its own that the row was given is
// freed with it (the leak check sees the rest).
TEST_F(RowSetTest, ChangesMadeAsNewRowsReachEveryFieldTheyWereGiven) {
    const std::string ownText(40, 't');
    using Write = void (*)(CRow&, unsigned, const CVarType&);
    const struct {
        const char* name;
        Write write;
    } writes[] = {
        {"set", [](CRow& row, unsigned i, const CVarType& v) { row.SetField(i, v); }},
        {"through its reference", [](CRow& row, unsigned i, const CVarType& v) { row.GetField(i) = v; }}};
    const struct {
        const char* name;
        CRow (*pass)(CRow&, CRowSet&);
    } passes[] = {
        {"as made", [](CRow& made, CRowSet&) { return std::move(made); }},
        {"copied", [](CRow& made, CRowSet&) { return CRow(static_cast<const CRow&>(made)); }},
        {"assigned over a row of other fields",
         [](CRow& made, CRowSet&) {
             CRow other(static_cast<int>(made.GetFieldCount()));
             for (unsigned i = 0; i < other.GetFieldCount(); ++i) other.SetField(i, CVarType(-7));
             other = made;
             return other;
         }},
        {"move-assigned over a row of another width",
         [](CRow& made, CRowSet&) {
             CRow other(3);
             other.SetField(2, CVarType(-7));
             other = std::move(made);
             return other;
         }},
        {"resized wider",
         [](CRow& made, CRowSet&) {
             made.Resize(static_cast<int>(made.GetFieldCount()) + 17);
             return std::move(made);
         }},
        {"the old row of its own store",
         [](CRow& made, CRowSet& set) {
             CRow stored = made;
             stored.SetField(0, CVarType(-1));
             set.AddRow(stored);
             CRow old(static_cast<int>(made.GetFieldCount()));
             CRow key(1);
             key.SetField(0, CVarType(-1));
             set.UpdateRow(key, nullptr, &old);
             set.DeleteRow(key);
             old.SetField(0, made.GetField(0));
             return old;
         }},
    };
    const struct {
        unsigned width;
        std::vector<unsigned> fields;
    } widths[] = {{5, {1, 4}}, {31, {1, 2, 17, 30}}, {70, {1, 8, 63, 64, 69}}};
    long key = 0;
    for (const auto& w : widths) {
        CRowSet set(table);
        for (const auto& write : writes) {
            for (const auto& pass : passes) {
                for (const bool withOwnText : {false, true}) {
                    SCOPED_TRACE(std::to_string(w.width) + " fields, " + write.name + ", " + pass.name +
                                 (withOwnText ? ", with a text of its own" : ""));
                    CRow before(static_cast<int>(w.width));
                    before.SetField(0, CVarType(++key));
                    for (unsigned i = 1; i < w.width; ++i) before.SetField(i, CVarType(-1));
                    ASSERT_TRUE(set.AddRow(before));
                    CRow made(static_cast<int>(w.width));
                    write.write(made, 0, CVarType(key));
                    for (const unsigned i : w.fields)
                        write.write(made, i,
                                    withOwnText && i == w.fields.back() ? CVarType(ownText.c_str())
                                                                        : CVarType(static_cast<int>(i)));
                    const CRow change = pass.pass(made, set);
                    CRow* stored = nullptr;
                    ASSERT_TRUE(set.UpdateRow(change, &stored));
                    for (unsigned i = 1; i < w.width; ++i) {
                        const bool given = std::find(w.fields.begin(), w.fields.end(), i) != w.fields.end();
                        EXPECT_EQ(stored->GetField(i), given ? change.GetField(i) : CVarType(-1)) << i;
                    }
                    if (withOwnText) {
                        EXPECT_STREQ(stored->GetField(w.fields.back()).GetString(), ownText.c_str());
                    }
                }
            }
        }
        // A row wider than the slots owns its fields, and frees a text a change gave it.
        CRow wider(static_cast<int>(w.width) + 1);
        wider.SetField(0, CVarType(++key));
        ASSERT_TRUE(set.AddRow(wider));
        wider.SetField(w.width, CVarType(ownText.c_str()));
        ASSERT_TRUE(set.UpdateRow(wider));
        EXPECT_STREQ(set.FindRowConst(CVarType(key)).GetField(w.width).GetString(), ownText.c_str());
    }
}

}  // namespace
