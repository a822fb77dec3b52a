/*
 * Runs whole table filters over rows of a five-column table and compares the outcome with strings
 * of 0 and 1, one digit per row. A filter holds an entry per column with its values and
 * conditions, an and/or flag and a not flag; the entries are then joined by all or by any. The
 * tests cover these joins, the conversion of operands to the type of each row's field, patterns on
 * grouped or translated texts, and the removal, copying and rebuilding of entries. Entries are
 * reached by column index or by acronym through the table, and an unknown acronym throws.
 */
#include "terminal/tables/filters/TableFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/Thrown.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/TableTestSupport.h"

namespace {

using QvDb2::CRow;
using QvDb2::CTable;
using QvDb2::CTableFilter;
using testing_support::ThrownText;
using namespace tables_test;

// Column indexes of the fixture's table. They must keep the order of the columns in the
// constructor and of the fields in Row, with the key first.
enum { KEY, PRICE, QTY, NAME, DIR };

class TableFilterTest : public ::testing::Test {
protected:
    TableFilterTest() : table(nullptr, "DEALS", "", -1, true, false) {
        const auto columns =
            MakeColumns(VT_I8, {{"I_PRICE", VT_R8}, {"I_QTY", VT_I4}, {"I_NAME", VT_BSTR}, {"I_DIR", VT_I4}});
        table.SetColumns(columns.data(), static_cast<int>(columns.size()));
    }

    // The key is always 1 because these tests match on the other fields. Arguments left out become
    // empty values.
    static CRow Row(const CVarType& price, const CVarType& qty, const CVarType& name = CVarType(),
                    const CVarType& dir = CVarType()) {
        return MakeRow({CVarType(1LL), price, qty, name, dir});
    }

    // Which of the rows pass, as a string of 0 and 1.
    static std::string Passing(CTableFilter& filter, const std::vector<CRow>& rows,
                               QvDb2::CTableRepresentationBase* representation = nullptr) {
        std::string result;
        for (const CRow& row : rows) result += filter.IsMatch(row, representation) ? '1' : '0';
        return result;
    }

    CTable table;
};

TEST_F(TableFilterTest, EachKindAndTheirCombinations) {
    const std::vector<CRow> qty = {Row(CVarType(), CVarType(5)),   Row(CVarType(), CVarType(7)),
                                   Row(CVarType(), CVarType(100)), Row(CVarType(), CVarType(150)),
                                   Row(CVarType(), CVarType(200)), Row(CVarType(), CVarType())};
    struct Case {
        const char* what;
        std::vector<const char*> values;
        bool isAnd;
        bool isNot;
        std::string passing;
    };
    // The quantities are 5, 7, 100, 150, 200 and empty. The empty one sorts before every number,
    // so it passes "<200" and "<=100" but not ">100". The not flag turns the joined result of the
    // entry: "<=100" passes 5, 7, 100 and empty, which leaves 150 and 200 when inverted. An
    // operand that cannot become a number passes no row, not even the empty one.
    const Case cases[] = {
        {"one plain value", {"100"}, false, false, "001000"},
        {"one plain value, inverted", {"100"}, false, true, "110111"},
        {"two plain values", {"5", "7"}, false, false, "110000"},
        {"two plain values joined by and", {"5", "7"}, true, false, "000000"},
        {"a range joined by and", {">100", "<200"}, true, false, "000100"},
        {"a range joined by or", {">100", "<200"}, false, false, "111111"},
        {"a value or a condition", {"5", ">=150"}, false, false, "100110"},
        {"not equal", {"!=7"}, false, false, "101111"},
        {"less or equal, inverted", {"<=100"}, false, true, "000110"},
        {"a plain value and a condition joined by and", {"150", ">100"}, true, false, "000100"},
        {"an operand that spells no number", {">abc"}, false, false, "000000"},
        {"a plain value that spells no number", {"abc"}, false, false, "000000"},
        {"an empty operand", {">"}, false, false, "000000"},
    };
    for (const Case& c : cases) {
        CTableFilter filter;
        for (const char* v : c.values) filter.SetFilterValueAt(QTY, Text(v));
        filter.Set_IsAndAt(QTY, c.isAnd);
        filter.Set_IsNotAt(QTY, c.isNot);
        EXPECT_EQ(Passing(filter, qty), c.passing) << c.what;
    }
}

TEST_F(TableFilterTest, ColumnsJoinByAndOrByAny) {
    const std::vector<CRow> rows = {Row(CVarType(1.0), CVarType(5)), Row(CVarType(1.0), CVarType(6)),
                                    Row(CVarType(2.0), CVarType(5)), Row(CVarType(2.0), CVarType(6))};
    CTableFilter all;
    // Without entries, a filter that joins by all passes every row, and one that joins by any
    // passes none.
    EXPECT_EQ(Passing(all, rows), "1111");
    CTableFilter any(true);
    EXPECT_EQ(Passing(any, rows), "0000");
    for (CTableFilter* filter : {&all, &any}) {
        // The operand types differ from the columns on purpose: a text against a real price and a
        // double against an integer quantity.
        filter->SetFilterValue(table, "I_PRICE", Text("1"));
        filter->SetFilterValue(table, "I_QTY", CVarType(5.0));
    }
    EXPECT_EQ(Passing(all, rows), "1000");
    EXPECT_EQ(Passing(any, rows), "1110");
    // Only the quantity is inverted, so a row now needs price 1 and a quantity other than 5, which
    // is the second row.
    all.Set_IsNot(table, "I_QTY", true);
    EXPECT_TRUE(all.Get_IsNot(table, "I_QTY"));
    EXPECT_EQ(Passing(all, rows), "0100");
    // A copy has the same criteria; assignment carries the match-any flag.
    CTableFilter copy(all);
    EXPECT_EQ(Passing(copy, rows), "0100");
    // Assignment replaces what the copy held before, including the not flag taken from the first
    // filter.
    copy = any;
    EXPECT_TRUE(copy.GetMatchAny());
    EXPECT_EQ(Passing(copy, rows), "1110");
    // A column beyond the row is the row's error.
    CTableFilter beyond;
    // The row has five fields, so index 9 makes GetField throw, and IsMatch lets the exception
    // through.
    beyond.SetFilterValueAt(9, CVarType(1));
    EXPECT_EQ(ThrownText([&] { beyond.IsMatch(rows[0], nullptr); }),
              "QvDb2::CRow::GetField | Invalid get field index.");
}

TEST_F(TableFilterTest, OperandsKeepTheirValueWhateverTheyMeet) {
    CTableFilter filter;
    // The operand must stay 100.5 after meeting an integer field. If the first row turned the
    // stored operand into an integer, the later rows 100.7 and 100.2 would be compared with a
    // limit that had lost its fraction.
    filter.SetFilterValueAt(PRICE, Text(">100.5"));
    // The column holds integers in some rows and doubles in others.
    const std::vector<CRow> rows = {
        Row(CVarType(100), CVarType()),   Row(CVarType(101), CVarType()),
        Row(CVarType(100.7), CVarType()), Row(CVarType(100.2), CVarType()),
        Row(CVarType(), CVarType()),      Row(CVarType(Text("100.6")), CVarType())};
    // A text field is compared as a text.
    EXPECT_EQ(Passing(filter, rows), "011001");
    EXPECT_EQ(Passing(filter, rows), "011001") << "a second pass sees the same operands";

    // Copies never share what a match made of their conditions.
    CTableFilter copy(filter);
    // The copy meets an integer row here; the original must still tell 100.7 from 100.2
    // afterwards.
    EXPECT_EQ(Passing(copy, {rows[0]}), "0");
    EXPECT_EQ(Passing(filter, {rows[2], rows[3]}), "10");

    // Plain values, too, are compared in a copy of the row's type.
    CTableFilter plain;
    // The integer 100 must not equal the text "100.5" through a loss of the fraction, while the
    // real 100.5 does equal it.
    plain.SetFilterValueAt(QTY, Text("100.5"));
    plain.SetFilterValueAt(QTY, Text("7"));
    const std::vector<CRow> qty = {Row(CVarType(), CVarType(100)), Row(CVarType(), CVarType(7)),
                                   Row(CVarType(), CVarType(100.5)), Row(CVarType(), CVarType(0))};
    EXPECT_EQ(Passing(plain, qty), "0110");
    // The entry keeps the texts as they were added.
    std::vector<CVarType> texts;
    // The call returns the number of values. Matching has converted copies only, so the entry
    // still hands out texts.
    EXPECT_EQ(plain.GetFilterValuesAt(QTY, texts), 2);
    EXPECT_STREQ(texts[0].GetString(), "100.5");
    EXPECT_EQ(texts[0].GetType(), VT_BSTR);
}

TEST_F(TableFilterTest, TextPatternsCompareGroupedTexts) {
    const std::vector<CRow> rows = {Row(CVarType(), CVarType(1234567), Text("abc")),
                                    Row(CVarType(), CVarType(234), Text("Abc")),
                                    Row(CVarType(), CVarType(12), Text("cab"))};
    struct Case {
        int column;
        const char* value;
        std::string passing;
    };
    // The quantities read "1,234,567", "234" and "12", so "1,2" starts only the first and "1234"
    // occurs in none. Names are case-sensitive: "Abc" ends with "bc" but neither starts with nor
    // contains "ab".
    const Case cases[] = {
        {QTY, "like %234%", "110"}, {QTY, "like %1234%", "000"},  {QTY, "like 1,2%", "100"},
        {NAME, "like ab%", "100"},  {NAME, "like %bc", "110"},    {NAME, "not like %ab%", "010"},
        {NAME, "like c%", "001"},   {NAME, "not like c%", "110"},
    };
    for (const Case& c : cases) {
        CTableFilter filter;
        filter.SetFilterValueAt(c.column, Text(c.value));
        EXPECT_EQ(Passing(filter, rows), c.passing) << c.value;
    }
}

TEST_F(TableFilterTest, TranslatedColumnsAreMatchedByTheirTexts) {
    Journal journal;
    CRecordingRepresentation view(journal, "V");
    // Only the text of code 2 starts with the pattern used below, so the second row alone passes
    // when the representation translates the column.
    view.translations[DIR] = {{1, "Купля"}, {2, "Продажа"}};
    const std::vector<CRow> rows = {Row(CVarType(), CVarType(), CVarType(), CVarType(1)),
                                    Row(CVarType(), CVarType(), CVarType(), CVarType(2))};
    CTableFilter filter;
    filter.SetFilterValueAt(DIR, Text("like Прод%"));
    EXPECT_EQ(Passing(filter, rows, &view), "01");
    EXPECT_EQ(Passing(filter, rows), "00") << "without the representation the codes are compared";
    // Plain values are compared with the stored code.
    CTableFilter plain;
    plain.SetFilterValueAt(DIR, CVarType(1));
    EXPECT_EQ(Passing(plain, rows, &view), "10");
}

TEST_F(TableFilterTest, ValuesAreRemovedAndRebuilt) {
    CTableFilter filter;
    // Keys are 64-bit: a key beyond 32 bits is removed by its own number.
    filter.SetFilterValueAt(KEY, CVarType(5000000000LL));
    // Both keys have the same low 32 bits, so a removal that narrowed the number could take the
    // wrong one or both.
    filter.SetFilterValueAt(KEY, CVarType(705032704LL));  // 5000000000 modulo 2^32
    filter.DelFilterValueAt(KEY, CVarType(5000000000LL));
    std::vector<CVarType> texts;
    ASSERT_EQ(filter.GetFilterValuesAt(KEY, texts), 1);
    EXPECT_STREQ(texts[0].GetString(), "705032704");
    // A key may also be removed by the text that spells its number.
    filter.DelFilterValueAt(KEY, Text("705032704"));
    EXPECT_EQ(filter.GetFilterValuesAt(KEY, texts), 0);
    EXPECT_TRUE(filter.HasFilter(KEY)) << "the entry stays";

    // Other columns remove by text; the same condition text is held once.
    CTableFilter names;
    names.SetFilterValueAt(NAME, Text("like %ab%"));
    names.SetFilterValueAt(NAME, Text("like %ab%"));
    names.SetFilterValueAt(NAME, Text("x"));
    // Three values were added but the repeated condition counts once. The condition and the plain
    // "x" are held in the same entry.
    EXPECT_EQ(names.GetFilterValuesAt(NAME, texts), 2);
    const CRow x = Row(CVarType(), CVarType(), Text("x"), CVarType());
    EXPECT_EQ(Passing(names, {x}), "1");
    names.DelFilterValueAt(NAME, Text("x"));
    // "x" does not contain "ab", so it passed through the plain value alone.
    EXPECT_EQ(Passing(names, {x}), "0");

    // By acronym, a value comes back out in the form it went in.
    filter.SetFilterValue(table, "I_PRICE", Text("12.5"));
    filter.DelFilterValue(table, "I_PRICE", Text("12.5"));
    EXPECT_EQ(filter.GetFilterValuesAt(PRICE, texts), 0);

    CTableFilter fresh;
    // Removing from a column without an entry creates an empty entry. IsEmpty looks at entries and
    // not at their values, so the filter counts as empty only after ClearFilterAt.
    fresh.DelFilterValueAt(QTY, CVarType(1));
    EXPECT_TRUE(fresh.HasFilter(QTY));
    EXPECT_FALSE(fresh.IsEmpty());
    fresh.ClearFilterAt(QTY);
    EXPECT_TRUE(fresh.IsEmpty());

    QvDb2::ColumnFilterMap entries;
    // The flag is set before the entries are taken out, so the rebuilt filter must receive it
    // along with the values.
    names.Set_IsAndAt(NAME, true);
    names.GetValues(entries);
    CTableFilter rebuilt;
    rebuilt.SetValues(entries);
    EXPECT_TRUE(rebuilt.Get_IsAndAt(NAME));
    EXPECT_EQ(Passing(rebuilt, {Row(CVarType(), CVarType(), Text("cab"), CVarType())}),
              Passing(names, {Row(CVarType(), CVarType(), Text("cab"), CVarType())}));
    rebuilt.ClearAll();
    EXPECT_TRUE(rebuilt.IsEmpty());
}

TEST_F(TableFilterTest, UnknownAcronymsAreRefused) {
    CTableFilter filter;
    // The first member of each pair is the method name expected in the exception's text, so it has
    // to match the call beside it.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"SetFilterValue", [&] { filter.SetFilterValue(table, "I_NOPE", CVarType(1)); }},
        {"DelFilterValue", [&] { filter.DelFilterValue(table, "I_NOPE", CVarType(1)); }},
        {"ClearFilter", [&] { filter.ClearFilter(table, "I_NOPE"); }},
        {"Set_IsNot", [&] { filter.Set_IsNot(table, "I_NOPE", true); }},
        {"Get_IsNot", [&] { filter.Get_IsNot(table, "I_NOPE"); }},
    };
    for (const auto& [name, call] : calls)
        EXPECT_EQ(ThrownText(call),
                  "QvDb2::CTableFilter::" + name + " | Invalid acronym \"I_NOPE\" (\"DEALS\")");
    // The refusal comes before an entry is made, unlike a removal by index, which leaves one
    // behind.
    EXPECT_TRUE(filter.IsEmpty());
}

}  // namespace
