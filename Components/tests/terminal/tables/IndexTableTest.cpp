#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using QvDb2::CRow;
using QvDb2::CTable;
using namespace tables_test;

class IndexTableTest : public ::testing::Test {
protected:
    IndexTableTest() : view(journal, "V"), sink(journal), source(&sink) {}

    // SECURITIES: key, I_NAME, [TRADEBOARD,] I_LAST (R8), I_VOLUME (I4).
    void Make(bool withBoard) {
        std::vector<std::pair<const char*, VARTYPE>> others = {{"I_NAME", VT_BSTR}};
        if (withBoard) others.push_back({"TRADEBOARD", VT_BSTR});
        others.push_back({"I_LAST", VT_R8});
        others.push_back({"I_VOLUME", VT_I4});
        const auto columns = MakeColumns(VT_I4, others);
        base = source.CreateTable("SECURITIES", "", columns.data(), static_cast<int>(columns.size()), false,
                                  false, true, false);
        base->Open();
        index = source.CreateIndexTable(*base, 1);
        last = base->GetColumnIndex("I_LAST", -1);
    }

    CRow Row(int key, const CVarType& name, const CVarType& board, const CVarType& price,
             const CVarType& volume = CVarType()) {
        if (base->GetColumnIndex("TRADEBOARD", -1) < 0) return MakeRow({CVarType(key), name, price, volume});
        return MakeRow({CVarType(key), name, board, price, volume});
    }

    bool Store(int key, const char* name, const char* board, const CVarType& price) {
        return source.StoreNewRow(*base, Row(key, Text(name), Text(board), price), false, true);
    }

    Journal journal;
    CRecordingRepresentation view;
    CRecordingSink sink;
    CRecordingDataSource source;
    CTable* base = nullptr;
    CTable* index = nullptr;
    int last = -1;
};

TEST_F(IndexTableTest, KeysAreHandedOutPerNameAndNeverAgain) {
    Make(false);
    EXPECT_EQ(index->GetName(), "SECURITIES*");
    EXPECT_TRUE(index->IsIndexTable());
    EXPECT_FALSE(base->IsIndexTable());
    EXPECT_EQ(base->GetLinkedTable(), index);
    index->AddRepresentation(&view);
    journal.clear();

    ASSERT_TRUE(Store(100, "A", "", CVarType(10.0)));
    ASSERT_TRUE(Store(101, "B", "", CVarType(20.0)));
    ASSERT_TRUE(Store(102, "A", "", CVarType(11.0)));
    // The index table announces its own keys, before the sink hears of the base table's row.
    EXPECT_EQ(journal, (Journal{"V: inserted 0", "sink: row added SECURITIES 100", "V: inserted 1",
                                "sink: row added SECURITIES 101", "V: changed 0 old A",
                                "sink: row added SECURITIES 102"}));
    EXPECT_EQ(index->GetRowCount(), 2u);
    EXPECT_DOUBLE_EQ(index->GetRow(CVarType(0)).GetField(last).GetDouble(), 11.0);
    EXPECT_EQ(index->GetRow(CVarType(0)).GetField(0).GetType(), VT_I8);
    EXPECT_EQ(index->FindIndexedKey("B", "any board"), 1) << "no board column: the board is ignored";
    EXPECT_EQ(index->FindIndexedKey("b", ""), -1);
    EXPECT_EQ(base->FindIndexedKey("A", ""), -1) << "not an index table";

    ASSERT_TRUE(index->clearRows());
    EXPECT_EQ(index->FindIndexedKey("A", ""), -1);
    ASSERT_TRUE(Store(103, "A", "", CVarType(12.0)));
    EXPECT_EQ(index->FindIndexedKey("A", ""), 2);

    // Only new rows of the base table travel: a refused duplicate or a change does not.
    EXPECT_FALSE(Store(103, "C", "", CVarType(1.0)));
    EXPECT_TRUE(source.StoreUpdatedRow(*base, Row(103, Text("D"), Text(""), CVarType(2.0)), false, true));
    EXPECT_EQ(index->FindIndexedKey("C", ""), -1);
    EXPECT_EQ(index->FindIndexedKey("D", ""), -1);
    // Clearing the base table clears its index table; deleting from it does not reach it.
    EXPECT_TRUE(source.StoreDeletedRow(*base, Row(103, CVarType(), CVarType(), CVarType()), false, true));
    EXPECT_EQ(index->GetRowCount(), 1u);
    base->clearRows();
    EXPECT_EQ(index->GetRowCount(), 0u);
}

TEST_F(IndexTableTest, BoardsSplitANameAndAnEmptyBoardJoinsTheFirst) {
    Make(true);
    ASSERT_TRUE(Store(1, "A", "Y", CVarType(1.0)));
    ASSERT_TRUE(Store(2, "A", "X", CVarType(2.0)));
    ASSERT_TRUE(Store(3, "A", "", CVarType(3.0)));
    EXPECT_EQ(index->GetRowCount(), 2u);
    EXPECT_EQ(index->FindIndexedKey("A", "Y"), 0);
    EXPECT_EQ(index->FindIndexedKey("A", "X"), 1);
    EXPECT_EQ(index->FindIndexedKey("A", "Z"), -1);
    EXPECT_DOUBLE_EQ(index->GetRow(CVarType(1)).GetField(last).GetDouble(), 3.0) << "X sorts before Y";
}

TEST_F(IndexTableTest, EveryPairKeepsItsKeyAsTheKeysGrowAndAfterAClear) {
    Make(true);
    // Pairs whose name and board run together into the same text are still two.
    ASSERT_TRUE(Store(1, "AB", "C", CVarType(1.0)));
    ASSERT_TRUE(Store(2, "A", "BC", CVarType(2.0)));
    EXPECT_EQ(index->FindIndexedKey("AB", "C"), 0);
    EXPECT_EQ(index->FindIndexedKey("A", "BC"), 1);
    EXPECT_EQ(index->FindIndexedKey("ABC", ""), -1);
    EXPECT_EQ(index->FindIndexedKey("A", "B"), -1);
    // Names and boards of up to eight bytes and longer ones, which differ only inside.
    const auto nameOf = [](int n) {
        return n % 2 ? "S" + std::to_string(n) : "SU" + std::to_string(n) + "RMFS4";
    };
    for (int round = 0; round < 2; ++round) {
        const int first = index->FindIndexedKey("AB", "C") + 2;
        constexpr int kNames = 3000;
        for (int n = 0; n < kNames; ++n) {
            const std::string name = nameOf(n);
            ASSERT_TRUE(Store(10 + 2 * n, name.c_str(), "TQBR", CVarType(1.0)));
            ASSERT_TRUE(Store(11 + 2 * n, name.c_str(), "SMALL_LOTS", CVarType(2.0)));
        }
        for (int n = 0; n < kNames; ++n) {
            const std::string name = nameOf(n);
            ASSERT_EQ(index->FindIndexedKey(name.c_str(), "TQBR"), first + 2 * n) << name;
            ASSERT_EQ(index->FindIndexedKey(name.c_str(), "SMALL_LOTS"), first + 2 * n + 1) << name;
            ASSERT_EQ(index->FindIndexedKey(name.c_str(), "SMALL_LOTZ"), -1) << name;
        }
        EXPECT_EQ(index->FindIndexedKey("S3001", "TQBR"), -1);
        EXPECT_EQ(index->FindIndexedKey("SU3000RMFS4", "TQBR"), -1);
        EXPECT_EQ(index->GetRowCount(), 2u + 2 * kNames);
        // After a clear the names come back under new keys.
        base->clearRows();
        EXPECT_EQ(index->FindIndexedKey("S1", "TQBR"), -1);
        EXPECT_EQ(index->FindIndexedKey("SU0RMFS4", "TQBR"), -1);
        ASSERT_TRUE(Store(1, "AB", "C", CVarType(1.0)));
        ASSERT_TRUE(Store(2, "A", "BC", CVarType(2.0)));
    }
}

TEST_F(IndexTableTest, ChangeValuesAndMarksFollowEachUpdate) {
    Make(false);
    const int volume = base->GetColumnIndex("I_VOLUME", -1);
    struct Step {
        CVarType price;
        double change;  // the change value after the step; NaN: none
        CVarType mark;
    };
    const double none = std::nan("");
    const Step steps[] = {
        {CVarType(), none, CVarType()},       // new row, no price yet
        {CVarType(10.0), none, CVarType(0)},  // no previous value
        {CVarType(10.5), 0.5, CVarType(1)},
        {CVarType(10.5 + 1e-10), 0.5, CVarType(0)},  // equal within the comparison's tolerance
        {CVarType(), 0.5, CVarType(0)},              // carries no price: both stay
        {CVarType(9.5), -1.0, CVarType(1)},
    };
    int key = 1;
    for (const Step& s : steps) {
        ASSERT_TRUE(
            source.StoreNewRow(*base, Row(key++, Text("A"), CVarType(), s.price, CVarType(7)), true, false));
        CVarType mark;
        const CVarType change = index->GetAuxValue(0, last, &mark);
        if (std::isnan(s.change))
            EXPECT_TRUE(change.IsEmpty()) << key;
        else
            EXPECT_NEAR(change.GetDouble(), s.change, 1e-6) << key;
        EXPECT_EQ(mark.GetType(), s.mark.GetType()) << key;
        EXPECT_EQ(mark.GetLong(), s.mark.GetLong()) << key;
    }
    // Integer columns have empty change values; text columns, column 0 and unknown keys answer empty.
    CVarType mark(5);
    EXPECT_TRUE(index->GetAuxValue(0, volume, &mark).IsEmpty());
    EXPECT_TRUE(mark.IsEmpty());
    mark = CVarType(5);
    for (int column : {0, 1, 99}) {
        EXPECT_TRUE(index->GetAuxValue(0, column, &mark).IsEmpty()) << column;
        EXPECT_TRUE(mark.IsEmpty());
    }
    EXPECT_TRUE(index->GetAuxValue(42, last, &mark).IsEmpty());
    EXPECT_TRUE(base->GetAuxValue(0, last, nullptr).IsEmpty());
}

// The change values come from the fields a change sets, on both sides of the 64th column: a real
// column the change leaves empty keeps its change value and mark.
TEST_F(IndexTableTest, ChangeValuesOfWideTablesFollowTheSetColumnsOnBothSidesOfTheSixtyFourth) {
    std::vector<std::string> acronyms;
    for (int i = 2; i < 70; ++i) acronyms.push_back("R" + std::to_string(i));
    std::vector<std::pair<const char*, VARTYPE>> others = {{"I_NAME", VT_BSTR}};
    for (const std::string& acronym : acronyms) others.push_back({acronym.c_str(), VT_R8});
    const auto columns = MakeColumns(VT_I4, others);
    base = source.CreateTable("WIDE", "", columns.data(), static_cast<int>(columns.size()), false, false,
                              true, false);
    base->Open();
    index = source.CreateIndexTable(*base, 1);
    const auto store = [&](int key, const std::vector<std::pair<int, double>>& prices) {
        std::vector<CVarType> values(columns.size());
        values[0] = CVarType(key);
        values[1] = Text("A");
        for (const auto& [column, price] : prices) values[static_cast<unsigned>(column)] = CVarType(price);
        ASSERT_TRUE(source.StoreNewRow(*base, MakeRow(values), true, false));
    };
    store(1, {{3, 1.0}, {63, 2.0}, {64, 3.0}, {69, 4.0}});
    store(2, {{3, 1.5}, {63, 2.0}, {69, 3.0}});
    store(3, {{10, 7.0}, {64, 2.5}});
    // Each column's latest change value and mark, whichever update last set it.
    const double none = std::nan("");
    const struct {
        int column;
        double change;  // NaN: none
        int mark;
    } expected[] = {{3, 0.5, 1}, {63, none, 0}, {64, -0.5, 1}, {69, -1.0, 1}, {10, none, 0}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.column);
        CVarType mark;
        const CVarType change = index->GetAuxValue(0, e.column, &mark);
        if (std::isnan(e.change))
            EXPECT_TRUE(change.IsEmpty());
        else
            EXPECT_NEAR(change.GetDouble(), e.change, 1e-9);
        ASSERT_FALSE(mark.IsEmpty());
        EXPECT_EQ(mark.GetLong(), e.mark);
    }
    EXPECT_TRUE(index->GetAuxValue(0, 20, nullptr).IsEmpty()) << "a column no change set";
}

TEST_F(IndexTableTest, ChangeValuesStayWithTheirKeyAcrossBoardsNewNamesAndAReopenedTable) {
    Make(true);
    const auto change = [&](const char* name, const char* board) {
        CVarType mark;
        const CVarType value = index->GetAuxValue(index->FindIndexedKey(name, board), last, &mark);
        return value.IsEmpty() ? std::string("none")
                               : std::to_string(value.GetDouble()) + "/" + mark.GetString();
    };
    int key = 1;
    const auto quote = [&](const char* name, const char* board, double price) {
        ASSERT_TRUE(Store(key++, name, board, CVarType(price)));
    };
    quote("A", "TQBR", 10.0);
    quote("A", "TQBR", 10.5);
    // The same name on another board is another key with change values of its own.
    quote("A", "SMAL", 20.0);
    quote("A", "SMAL", 19.0);
    EXPECT_EQ(change("A", "TQBR"), "0.500000/1");
    EXPECT_EQ(change("A", "SMAL"), "-1.000000/1");
    // Many new names later (the keys' cells grown several times) the first keys keep theirs.
    for (int n = 0; n < 300; ++n) quote(("N" + std::to_string(n)).c_str(), "TQBR", n);
    EXPECT_EQ(change("A", "TQBR"), "0.500000/1");
    EXPECT_EQ(change("N299", "TQBR"), "none");
    quote("A", "TQBR", 10.5);
    EXPECT_EQ(change("A", "TQBR"), "0.500000/0") << "an update without a change keeps the value";
    EXPECT_EQ(change("A", "SMAL"), "-1.000000/1") << "the other board's quote is not touched";

    // Reopened, the index keeps its keys but none of the rows: each starts again without changes.
    index->Close(false);
    ASSERT_TRUE(index->Open());
    EXPECT_EQ(change("A", "TQBR"), "none");
    quote("A", "SMAL", 18.0);
    EXPECT_EQ(change("A", "SMAL"), "none");
    quote("A", "SMAL", 18.25);
    EXPECT_EQ(change("A", "SMAL"), "0.250000/1");
    EXPECT_EQ(change("A", "TQBR"), "none");
}

// A change of numbers and short texts is merged as it lies, one with an owned text by the general
// merge: both keep the same change values, and a change the merge refuses keeps them as they were.
TEST_F(IndexTableTest, ChangeValuesAreTheSameHoweverTheChangeIsMergedAndStayWhenItIsRefused) {
    Make(false);
    for (const char* name : {"A", "A NAME LONGER THAN A VALUE HOLDS"}) {
        SCOPED_TRACE(name);
        const auto change = [&] {
            CVarType mark;
            const CVarType value = index->GetAuxValue(index->FindIndexedKey(name, ""), last, &mark);
            return value.IsEmpty() ? std::string("none")
                                   : std::to_string(value.GetDouble()) + "/" + mark.GetString();
        };
        ASSERT_TRUE(source.StoreNewRow(*index, Row(0, Text(name), CVarType(), CVarType(10.0)), true, false));
        ASSERT_TRUE(source.StoreNewRow(*index, Row(0, Text(name), CVarType(), CVarType(10.5)), true, false));
        EXPECT_EQ(change(), "0.500000/1");
        // One field beyond the stored row: the merge refuses the whole change.
        CRow wider = MakeRow({CVarType(0), Text(name), CVarType(12.0), CVarType(), CVarType(1)});
        EXPECT_ANY_THROW(source.StoreNewRow(*index, wider, true, false));
        EXPECT_EQ(change(), "0.500000/1");
        ASSERT_TRUE(source.StoreNewRow(*index, Row(0, Text(name), CVarType(), CVarType(10.5)), true, false));
        EXPECT_EQ(change(), "0.500000/0");
        ASSERT_TRUE(source.StoreNewRow(*index, Row(0, Text(name), CVarType(), CVarType(9.5)), true, false));
        EXPECT_EQ(change(), "-1.000000/1");
    }
}

TEST_F(IndexTableTest, UnusableNamesAreRefused) {
    Make(false);
    struct Case {
        CVarType name;
        std::int32_t key;  // -1: refused
    };
    const Case cases[] = {
        {Text(""), -1}, {CVarType(1.5), -1}, {CVarType(), -1}, {CVarType(7), 0}, {Text("7"), 0}};
    for (const Case& c : cases) {
        const CRow row = Row(1, c.name, CVarType(), CVarType());
        EXPECT_EQ(index->insertRow(row, true), c.key != -1) << c.name.GetString();
        bool isNew = false;
        EXPECT_EQ(index->assignIndexKey(row, isNew), c.key);
    }
    // An I4 name is taken when stored, but never found for a base row.
    EXPECT_EQ(index->findIndexKey(Row(1, CVarType(7), CVarType(), CVarType())), -1);
    EXPECT_EQ(index->findIndexKey(Row(1, Text("7"), CVarType(), CVarType())), 0);
    EXPECT_EQ(index->findIndexKey(Row(1, Text("8"), CVarType(), CVarType())), -1);
    const CRow* stored = nullptr;
    EXPECT_FALSE(index->changeRow(Row(0, Text("7"), CVarType(), CVarType(1.0)), &stored, nullptr, false));
}

TEST_F(IndexTableTest, ANameAndBoardThatAreNotTextsKeyByTheirTextForms) {
    Make(true);
    // Both text forms are made on one thread, one after the other: the name's must outlive the board's.
    struct Case {
        CVarType name;
        CVarType board;
        std::int32_t key;
    };
    const Case cases[] = {{CVarType(7), CVarType(1), 0},
                          {CVarType(7), CVarType(2), 1},
                          {Text("7"), Text("1"), 0},
                          {CVarType(1), CVarType(1), 2},
                          {Text("7"), CVarType(2), 1}};
    for (const Case& c : cases) {
        bool isNew = false;
        EXPECT_EQ(index->assignIndexKey(Row(1, c.name, c.board, CVarType()), isNew), c.key)
            << c.name.GetString() << "/" << c.board.GetString();
    }
    EXPECT_EQ(index->FindIndexedKey("7", "1"), 0);
    EXPECT_EQ(index->FindIndexedKey("7", "2"), 1);
    EXPECT_EQ(index->FindIndexedKey("1", "1"), 2);
    EXPECT_EQ(index->FindIndexedKey("1", "2"), -1);
}

TEST_F(IndexTableTest, ANameWhoseRowWasDeletedComesBack) {
    Make(false);
    ASSERT_TRUE(Store(1, "A", "", CVarType(10.0)));
    ASSERT_TRUE(Store(2, "A", "", CVarType(10.5)));
    index->AddRepresentation(&view);
    journal.clear();
    ASSERT_TRUE(index->deleteRow(MakeRow({CVarType(0)}), false));
    EXPECT_EQ(index->FindIndexedKey("A", ""), 0) << "the name stays known";

    ASSERT_TRUE(Store(3, "A", "", CVarType(11.0)));
    EXPECT_EQ(journal, (Journal{"V: deleted 0", "V: inserted 0", "sink: row added SECURITIES 3"}));
    EXPECT_DOUBLE_EQ(index->GetRow(CVarType(0)).GetField(last).GetDouble(), 11.0);
    CVarType mark;
    EXPECT_TRUE(index->GetAuxValue(0, last, &mark).IsEmpty()) << "a returning row starts without changes";
    ASSERT_TRUE(Store(4, "A", "", CVarType(12.0)));
    EXPECT_DOUBLE_EQ(index->GetAuxValue(0, last, &mark).GetDouble(), 1.0);
}

TEST_F(IndexTableTest, BaseRowsAreCompletedFromTheLatestRowOfTheirName) {
    Make(false);
    ASSERT_TRUE(
        source.StoreNewRow(*base, Row(1, Text("A"), CVarType(), CVarType(10.0), CVarType(7)), true, false));
    CRow partial = Row(2, Text("A"), CVarType(), CVarType(), CVarType(3));
    EXPECT_TRUE(index->FillEmptyFields(partial));
    EXPECT_EQ(partial.GetField(0).GetLong(), 2) << "fields 0 and 1 are never touched";
    EXPECT_DOUBLE_EQ(partial.GetField(last).GetDouble(), 10.0);
    EXPECT_EQ(partial.GetField(last + 1).GetLong(), 3) << "a field with a value keeps it";
    CRow unknown = Row(3, Text("Z"), CVarType(), CVarType());
    EXPECT_FALSE(index->FillEmptyFields(unknown));
    EXPECT_FALSE(base->FillEmptyFields(partial));
    // A name whose row was deleted finds nothing to complete from.
    ASSERT_TRUE(index->deleteRow(MakeRow({CVarType(0)}), true));
    EXPECT_FALSE(index->FillEmptyFields(partial));
}

}  // namespace
