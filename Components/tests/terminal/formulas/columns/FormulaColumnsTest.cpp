/*
 * Checks computed table columns from end to end: formulas go into a store, a formula
 * representation shows them as extra cells behind the table's own columns, and a fetched cell is
 * calculated from its row. Calculating a cell also records its highlight under the formula's name
 * and the row's key, which is why the tests fetch a cell before they ask for its colours. The
 * static lookups of SFormulaFields reach the fixture's store through SetFormulaSettings, so a test
 * that sets it also clears it. Column dependencies, the colour rules and detached copies are
 * tested without a representation.
 */
#include "terminal/formulas/columns/FormulaFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "terminal/formulas/FormulaStoreSupport.h"
#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/representations/FormulaTableRepresentation.h"

namespace {

using formula_test::CRecordingReports;
using formula_test::MakeFormula;
using QvDb2::CRow;
using QvDb2::CTable;
using namespace tables_test;

// These are also the field numbers of the table, so the order must match MakeTable and Row.
// COLUMNS is 5, the number of real columns and the field where the first formula cell lies.
enum { KEY, PRICE, QTY, NAME, DATE, COLUMNS };

constexpr COLORREF kRed = 255, kWhite = 16777215, kGreen = 65280, kBlack = 0;

class FormulaColumnsTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared below: the sink needs the journal, the
    // source the sink and the store the reports.
    FormulaColumnsTest() : sink(journal), source(&sink), store("", &reports) {}

    CTable& MakeTable() {
        const auto columns = MakeColumns(
            VT_I4, {{"I_PRICE", VT_R8}, {"I_QTY", VT_I4}, {"I_NAME", VT_BSTR}, {"I_DATE", VT_DATE}});
        CTable* table =
            source.CreateTable("SECURITIES", "", columns.data(), COLUMNS, false, false, true, false);
        table->Open();
        return *table;
    }
    static CRow Row(int key, double price, int qty, const char* name = "x", double date = 45000) {
        // A serial day number becomes a VT_DATE to fit the I_DATE column; its fraction is the time
        // of day, so 45001.5 is noon.
        CVarType day(date);
        day.ChangeType(VT_DATE);
        return MakeRow({CVarType(key), CVarType(price), CVarType(qty), Text(name), day});
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void Store(CTable& table, const CRow& row) { ASSERT_TRUE(source.StoreRow(table, row, false, true)); }
    // The live formulas of the table, as a view hands them over.
    std::vector<QvDb2::IColumn*> Columns() {
        std::vector<QvDb2::IColumn*> columns;
        // Has to come before FindByName, which is given a table name but no store and so finds the
        // formulas through this setting.
        SetFormulaSettings(&store);
        SFormulaFields::FindByName("SECURITIES", columns);
        return columns;
    }
    // The display position of a key.
    static unsigned At(QvDb2::CTableRepresentationBase& r, std::int64_t key) {
        // Rows are searched by key, as a display position says nothing of the key. An unknown key
        // fails the test and yields 0, and the caller goes on with the first row.
        for (unsigned d = 0; d < r.GetCachedRowCount(); ++d)
            if (r.GetRowKeyAt(d) == key) return d;
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
    const CVarType& Cell(QvDb2::CTableRepresentationBase& r, std::int64_t key, int formula) {
        // Formula cells follow the real ones in the order the formulas were added: formula 0 is
        // field 5, formula 3 is field 8.
        return r.GetRow(At(r, key)).GetField(COLUMNS + formula);
    }

    Journal journal;
    CRecordingSink sink;
    CRecordingDataSource source;
    CRecordingReports reports;
    CFormulaSettings store;
};

TEST_F(FormulaColumnsTest, ColumnsAreComputedAsTheirRowsArriveChangeAndLeave) {
    auto amount = MakeFormula("Amount", "I_PRICE * I_QTY", {{"I_PRICE", 11}, {"I_QTY", 11}});
    // Over 100 red on white, else green on black, for the cell alone.
    *amount->highlight = SFormulaHighlight{1, 1, 1, 100.0};
    store.AddFormula("SECURITIES", std::move(amount));
    store.AddFormula("SECURITIES", MakeFormula("Label", "I_NAME + '!'", {{"I_NAME", 2}}, VT_BSTR));
    store.AddFormula("SECURITIES", MakeFormula("Due", "I_DATE + 1", {{"I_DATE", 16}}, VT_DATE));
    // An integer field recorded with type 9 reaches the engine as a real too.
    store.AddFormula("SECURITIES", MakeFormula("Many", "I_QTY > 2", {{"I_QTY", 9}}));

    QvDb2::CFormulaTableRepresentation r(source, "SECURITIES", nullptr, nullptr);
    // The columns are added before the table exists; Connect then returns false and MakeTable
    // completes the connection. The test of values that cannot be computed takes the other order,
    // with table and rows first.
    r.AddDynamicColumn(Columns());
    EXPECT_FALSE(r.Connect()) << "waits for its table";
    CTable& table = MakeTable();
    ASSERT_TRUE(r.IsConnected());
    Store(table, Row(1, 2.0000004, 1, "Сбер"));
    Store(table, Row(2, 50, 3, "Газ", 45001.5));

    EXPECT_DOUBLE_EQ(Cell(r, 1, 0).GetDouble(), 2.0) << "six decimals";
    EXPECT_EQ(Cell(r, 1, 1).GetType(), VT_BSTR);
    EXPECT_STREQ(Cell(r, 1, 1).GetString(), "Сбер!");
    EXPECT_EQ(Cell(r, 2, 2).GetType(), VT_DATE);
    EXPECT_DOUBLE_EQ(Cell(r, 2, 2).GetDouble(), 45002.5);
    EXPECT_EQ(Cell(r, 1, 3).GetType(), VT_R8) << "a logical result is a number";
    EXPECT_DOUBLE_EQ(Cell(r, 1, 3).GetDouble(), 0.0);
    EXPECT_DOUBLE_EQ(Cell(r, 2, 3).GetDouble(), 1.0);

    // Both rows are fetched in turn before row 2 is read, so its 50 * 3 = 150 cannot be left over
    // from whichever row was computed last.
    Cell(r, 2, 0);
    Cell(r, 1, 0);
    EXPECT_DOUBLE_EQ(Cell(r, 2, 0).GetDouble(), 150.0);
    SFormulaHighlightState cell = SFormulaFields::GetHighlight("Amount", 2);
    EXPECT_TRUE(cell.highlighted);
    EXPECT_EQ(cell.textColour, kWhite);
    EXPECT_EQ(cell.backgroundColour, kRed);
    EXPECT_FALSE(cell.wholeRow);
    cell = SFormulaFields::GetHighlight("Amount", 1);
    EXPECT_TRUE(cell.highlighted) << "the unrounded value is tested";
    EXPECT_EQ(cell.backgroundColour, kGreen);
    EXPECT_EQ(cell.textColour, kBlack);

    // A change is computed anew when the row is fetched again.
    Store(table, Row(2, 10, 3, "Газ"));
    // 10 * 3 = 30 is no longer over 100, so fetching the cell also moves its highlight from red to
    // green.
    EXPECT_DOUBLE_EQ(Cell(r, 2, 0).GetDouble(), 30.0);
    EXPECT_EQ(SFormulaFields::GetHighlight("Amount", 2).backgroundColour, kGreen);
    Store(table, Row(3, 1, 1));
    EXPECT_DOUBLE_EQ(Cell(r, 3, 0).GetDouble(), 1.0);
    EXPECT_EQ(store.GetHighlightStateCount(), 3u);

    // States go with their row and with the table's rows.
    ASSERT_TRUE(source.StoreDeletedRow(table, Row(2, 0, 0), false, true));
    EXPECT_FALSE(SFormulaFields::GetHighlight("Amount", 2).highlighted);
    EXPECT_EQ(store.GetHighlightStateCount(), 2u);
    ASSERT_TRUE(source.ClearTable(table));
    EXPECT_EQ(store.GetHighlightStateCount(), 0u);
    EXPECT_TRUE(reports.events.empty());
    // The store dies with the fixture, so the shared setting must not keep pointing at it.
    SetFormulaSettings(nullptr);
}

// A view repaints a formula cell for a change that writes a field the formula reads; a formula that
// reads the clock changes with any change, and one not bound to a table cannot tell.
TEST_F(FormulaColumnsTest, AFormulaReadsTheColumnsOfItsAcronymsOrEveryColumnWithTheClock) {
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, int>> acronyms;
        std::vector<bool> reads;  // KEY, PRICE, QTY, NAME, DATE
    } cases[] = {
        {"I_PRICE * I_QTY", {{"I_PRICE", 11}, {"I_QTY", 11}}, {false, true, true, false, false}},
        {"LEFT(I_NAME, 2)", {{"I_NAME", 2}}, {false, false, false, true, false}},
        {"I_MISSING * 2", {{"I_MISSING", 11}}, {false, false, false, false, false}},
        {"DATE() = I_DATE", {{"I_DATE", 16}}, {true, true, true, true, true}},
        {"LEN(TIME()) + LEN(I_NAME)", {{"I_NAME", 2}}, {true, true, true, true, true}},
        {"SECONDS() * I_PRICE", {{"I_PRICE", 11}}, {true, true, true, true, true}},
    };
    CTable& table = MakeTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<SFormulaFields> formula;
        try {
            formula = MakeFormula("F", c.text, c.acronyms);
        } catch (QVFP::QvFPException* e) {
            ADD_FAILURE() << e->GetErrorMessage();
            // The exception is thrown as a pointer, so the handler has to delete it.
            delete e;
            continue;
        }
        EXPECT_TRUE(formula->ReadsColumn(PRICE)) << "not bound yet";
        // Bind ties the acronyms to the table's columns. I_MISSING finds none, so after this its
        // formula reads no column, though it answered true for PRICE before.
        formula->Bind(table);
        for (int column = KEY; column < COLUMNS; ++column)
            EXPECT_EQ(formula->ReadsColumn(column), c.reads[static_cast<std::size_t>(column)]) << column;
    }
}

TEST_F(FormulaColumnsTest, AValueThatCannotBeComputedIsAnEmptyCellLoggedOncePerFormula) {
    // The root fails below a price of 10: 26 gives SQRT(16) = 4, while 4 and 1 ask for the root of
    // -6 and -9.
    auto root = MakeFormula("Root", "SQRT(I_PRICE - 10)", {{"I_PRICE", 11}});
    *root->highlight = SFormulaHighlight{2, 1, 1, 0.0};
    store.AddFormula("SECURITIES", std::move(root));
    store.AddFormula("SECURITIES", MakeFormula("Ghost", "I_BID * 2", {{"I_BID", 11}}));
    store.AddFormula("SECURITIES", MakeFormula("Twice", "I_PRICE * 2", {{"I_PRICE", 11}}));
    CTable& table = MakeTable();
    Store(table, Row(1, 26, 1));
    Store(table, Row(2, 4, 1));
    Store(table, Row(3, 1, 1));
    QvDb2::CFormulaTableRepresentation r(source, "SECURITIES", nullptr, nullptr);
    ASSERT_TRUE(r.Connect());
    r.AddDynamicColumn(Columns());

    EXPECT_DOUBLE_EQ(Cell(r, 1, 0).GetDouble(), 4.0);
    EXPECT_TRUE(SFormulaFields::GetHighlight("Root", 1).wholeRow);
    for (const std::int64_t key : {2, 3}) {
        EXPECT_TRUE(Cell(r, key, 0).IsEmpty()) << "a run-time error, not 0";
        EXPECT_TRUE(Cell(r, key, 1).IsEmpty()) << "a field the table lacks, not the sample value";
        EXPECT_DOUBLE_EQ(Cell(r, key, 2).GetDouble(), 2.0 * (key == 2 ? 4 : 1)) << "the row's other cells";
    }
    EXPECT_TRUE(Cell(r, 1, 1).IsEmpty());
    // The row that fails now loses the colours of its earlier value.
    Store(table, Row(1, 5, 1));
    // SQRT(-5) fails. This fetch computes the cell anew and thereby drops the old highlight, so it
    // has to precede the next check.
    EXPECT_TRUE(Cell(r, 1, 0).IsEmpty());
    EXPECT_FALSE(SFormulaFields::GetHighlight("Root", 1).highlighted);

    // Root has failed for all three keys by now and Ghost for every row, yet each formula is
    // reported once.
    ASSERT_EQ(reports.events.size(), 2u) << "one entry per formula";
    const std::string logged = reports.events[0].text + "\n" + reports.events[1].text;
    EXPECT_NE(logged.find("Root"), std::string::npos);
    EXPECT_NE(logged.find("I_BID"), std::string::npos);
    SetFormulaSettings(nullptr);
}

TEST(FormulaHighlightTest, ColoursFollowTheConditionAndTheRange) {
    struct SCase {
        SFormulaHighlight settings;
        double value;
        bool highlighted;
        COLORREF background;
        bool wholeRow;
    };
    // A condition that does not hold still highlights, in the false colours: 2.0000004 is not
    // equal to 2 under condition 0. Kind 0, mode 0 and condition 6 give no highlight at all; kinds
    // 2 and 7 colour the row, kind 1 the cell.
    auto simple = [](int kind, int condition, double value) {
        return SFormulaHighlight{kind, 1, condition, value};
    };
    // Mode 2 compares with the bounds 10 and 20. With bound kind 0 a value on a bound takes that
    // side's colour, with kind 1 it counts as inside; kind 2 on the left turns highlighting off,
    // even for 15.
    auto range = [](int leftKind, int rightKind) {
        SFormulaHighlight h{2, 2};
        h.leftValue = 10;
        h.rightValue = 20;
        h.leftKind = leftKind;
        h.rightKind = rightKind;
        return h;
    };
    const SFormulaHighlight defaults;
    const SCase cases[] = {
        {simple(1, 0, 2), 2.0000004, true, defaults.falseBackground, false},
        {simple(1, 0, 2), 2, true, defaults.trueBackground, false},
        {simple(2, 1, 2), 3, true, defaults.trueBackground, true},
        {simple(7, 2, 2), 2, true, defaults.trueBackground, true},
        {simple(1, 3, 2), 2, true, defaults.falseBackground, false},
        {simple(1, 4, 2), 2, true, defaults.trueBackground, false},
        {simple(1, 5, 2), 2, true, defaults.falseBackground, false},
        {simple(0, 0, 2), 2, false, 0, false},
        {simple(1, 6, 2), 2, false, 0, false},
        {SFormulaHighlight{1, 0}, 2, false, 0, false},
        {range(0, 0), 10, true, defaults.leftBackground, true},
        {range(0, 0), 15, true, defaults.insideBackground, true},
        {range(0, 0), 20, true, defaults.rightBackground, true},
        {range(1, 1), 10, true, defaults.insideBackground, true},
        {range(1, 1), 20, true, defaults.insideBackground, true},
        {range(1, 1), 9.5, true, defaults.leftBackground, true},
        {range(1, 1), 20.5, true, defaults.rightBackground, true},
        {range(2, 0), 15, false, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.settings.kind << " mode " << c.settings.mode << " value " << c.value);
        COLORREF text = 0, background = 0;
        bool wholeRow = false;
        EXPECT_EQ(c.settings.Test(c.value, text, background, wholeRow), c.highlighted);
        if (!c.highlighted) continue;
        EXPECT_EQ(background, c.background);
        EXPECT_EQ(wholeRow, c.wholeRow);
    }
}

TEST_F(FormulaColumnsTest, ACopyKeepsComputingAfterItsFormulaIsReplacedOrDeleted) {
    store.AddFormula("SECURITIES",
                     MakeFormula("Amount", "I_PRICE * I_QTY", {{"I_PRICE", 11}, {"I_QTY", 11}}));
    SetFormulaSettings(&store);
    SFormulaFields copy;
    SFormulaFields::FindForTable("SECURITIES", "Amount", copy);
    ASSERT_EQ(copy.formulaText, "I_PRICE * I_QTY");
    CTable& table = MakeTable();
    copy.AttachTable(table);
    const CRow row = Row(1, 4, 5);

    store.ReplaceFormula("SECURITIES", "Amount", MakeFormula("Amount", "I_PRICE", {{"I_PRICE", 11}}));
    // The row gives 4 * 5 = 20 with the copied text; the replacement would give 4.
    EXPECT_DOUBLE_EQ(copy.Calculate(row).GetDouble(), 20.0);
    store.DeleteFormula("SECURITIES", "Amount");
    EXPECT_DOUBLE_EQ(copy.Calculate(row).GetDouble(), 20.0);

    SFormulaFields missing;
    // Nothing is found, so missing keeps its default state, and calculating it gives an empty
    // value instead of failing.
    SFormulaFields::FindForTable("SECURITIES", "Amount", missing);
    EXPECT_TRUE(missing.formulaText.empty()) << "a deleted formula is not found";
    EXPECT_TRUE(missing.Calculate(row).IsEmpty());
    SetFormulaSettings(nullptr);
}

}  // namespace
