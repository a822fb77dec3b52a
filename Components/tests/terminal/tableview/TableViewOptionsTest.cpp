/*
 * Checks the options that describe a table view: their defaults, what a copy shares with its
 * original, and how a composite definition becomes the column and member layout of a composite
 * table. For the last, two small source tables hold the same fields in opposite order, so a wrong
 * column map shows at once. The layout is built from named columns first, then turned back into a
 * definition, and finally built again as a union of the members.
 */
#include "terminal/tableview/TableViewOptions.h"

#include <gtest/gtest.h>

#include "terminal/tables/TableTestSupport.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/filters/TableFilter.h"
#include "terminal/tables/representations/CompositeTableRepresentation.h"

namespace {

TEST(TableViewOptions, StartsWithTheDefaultsAViewIsOpenedWith) {
    const TableViewOptions options;
    EXPECT_EQ(options.serverIndex, 0);
    EXPECT_TRUE(options.order);
    EXPECT_EQ(options.filter, nullptr);
    EXPECT_EQ(options.workspace, -1);
    EXPECT_EQ(options.furtherInteger, 1);
    EXPECT_EQ(options.exportExcel.rowNum, 1);
    EXPECT_EQ(options.exportExcel.columnNum, 1);
    EXPECT_TRUE(options.columns.empty());
    EXPECT_FALSE(options.DescribesView()) << "no table and no composite opens nothing";
}

TEST(TableViewOptions, ACopySharesTheFilterAndOwnsEverythingElse) {
    // A local object that the options only point to, so neither the original nor the copy may free
    // it, and it has to outlive both.
    QvDb2::CTableFilter filter;
    TableViewOptions options;
    options.table = "SECURITIES";
    options.filter = &filter;
    options.columns = {3, 1};
    options.sizes[3] = 80;
    options.viewSettings.rows.useEvenMark = true;
    options.compositeDefinition.tables.push_back({1, "ORDERS", {{0, 2}}});

    TableViewOptions copy(options);
    // Every change from here on is made to the original after the copy. The copy must still show
    // the old values, for instance the width 80 and not 10.
    options.columns.push_back(7);
    options.sizes[3] = 10;
    options.compositeDefinition.tables.clear();
    options.viewSettings.rows.useEvenMark = false;

    EXPECT_EQ(copy.filter, &filter);
    EXPECT_EQ(copy.columns, (std::vector<int>{3, 1}));
    EXPECT_EQ(copy.sizes.at(3), 80);
    ASSERT_EQ(copy.compositeDefinition.tables.size(), 1u);
    EXPECT_EQ(copy.compositeDefinition.tables[0].columns.at(0), 2);
    EXPECT_TRUE(copy.viewSettings.rows.useEvenMark);
    EXPECT_TRUE(copy.DescribesView());
}

// A source table of a key and two fields: "I_NAME" (dictionary 4) and "I_PRICE", in that order or the
// other way round.
QvDb2::CTable* MakeSource(QvDb2::CDataSource& source, const char* name, bool priceFirst) {
    std::vector<QvDb2::CColumn> columns;
    columns.emplace_back(0, "key", VT_I8, "I_RID", 8, "Key", 0, 0, false, 10, false, false);
    const QvDb2::CColumn name_(1, "name", VT_BSTR, "I_NAME", 12, "Name", 0, 4, true, 10, false, false);
    const QvDb2::CColumn price(1, "price", VT_R8, "I_PRICE", 8, "Price", 0, 0, true, 10, false, false);
    columns.push_back(priceFirst ? price : name_);
    columns.push_back(priceFirst ? name_ : price);
    // Both fields were built with index 1, and their order depends on priceFirst, so the indexes
    // are set again to match the positions.
    columns[1].index = 1;
    columns[2].index = 2;
    return source.CreateTable(name, "", columns.data(), 3, false, true, true, false);
}

// A composite that names its columns shows those, with their lengths, dictionaries and visibility, and
// each member's values where its map puts them; one that names none takes its members' union.
TEST(TableViewOptions, ACompositeShowsTheColumnsItNamesWithEachMembersMap) {
    tables_test::CRecordingDataSource source(nullptr);
    // ORDERS has the key, the name and the price in columns 0, 1 and 2; STOPS has the key, the
    // price and the name.
    MakeSource(source, "ORDERS", false);
    MakeSource(source, "STOPS", true);
    STableViewComposite composite;
    composite.name = "Монитор";
    // The fields are acronym, caption, type, size, dictionary, visibility and the field name. The
    // last is empty for all but the price, so that both cases of naming occur.
    composite.columns = {{"SOURCE_RECID", "Код записи", VT_UI4, 0, 0, false, {}},
                         {"TABLE_INDEX", "Код таблицы", VT_BSTR, 128, 0, false, {}},
                         {"I_NAME", "Инструмент", VT_BSTR, 32, 4, true, {}},
                         {"I_PRICE", "Цена", VT_R8, 0, 0, false, "PRICE_FIELD"}};
    // A map onto a column the composite lacks, or from a column past the source's, shows nothing there.
    composite.tables = {{0, "orders", {{1, 2}, {2, 3}, {5, 3}}}, {1, "STOPS", {{1, 3}, {2, 2}, {0, 7}}}};
    const QvDb2::SCompositeTableInfo info = CompositeTableInfo(source, composite);
    EXPECT_EQ(info.name, "Монитор");
    ASSERT_EQ(info.columns.size(), 4u);
    const QvDb2::CColumn& name = info.columns[2];
    EXPECT_EQ(name.index, 2u);
    EXPECT_EQ(name.acronym, "I_NAME");
    EXPECT_EQ(name.name, "I_NAME") << "the field name is the acronym unless given";
    EXPECT_EQ(name.displ, "Инструмент");
    EXPECT_EQ(name.size, 32u);
    EXPECT_EQ(name.linked, 4);
    EXPECT_TRUE(name.visible);
    EXPECT_EQ(info.columns[3].name, "PRICE_FIELD");
    EXPECT_FALSE(info.columns[3].visible);
    EXPECT_EQ(info.columns[1].size, 128u);
    ASSERT_EQ(info.members.size(), 2u);
    // The definition says "orders"; the member carries the name as the source spells it.
    EXPECT_EQ(info.members[0].tableName, "ORDERS");
    // The position is the column in the source and the value the column in the composite, with -1
    // for none. The entry for source column 5 stretches the map to six places, although ORDERS has
    // only three columns.
    EXPECT_EQ(info.members[0].columnMap, (std::vector<int>{-1, 2, 3, -1, -1, 3}));
    // The price in column 1 goes to 3 and the name in column 2 goes to 2. The key was mapped to 7,
    // which a composite of four columns does not have, so it becomes -1.
    EXPECT_EQ(info.members[1].columnMap, (std::vector<int>{-1, 3, 2}));

    // Back to the definition as a desktop keeps it, and again.
    const STableViewCompositeColumn back = CompositeColumnOf(info.columns[3]);
    EXPECT_EQ(back.acronym, "I_PRICE");
    EXPECT_EQ(back.caption, "Цена");
    EXPECT_EQ(back.field, "PRICE_FIELD");
    // The definition does not keep a column's position, so it is passed in. With it the round trip
    // must give back an equal column.
    EXPECT_EQ(CompositeColumnDescriptor(back, 3), info.columns[3]);
    // A field name equal to the acronym is stored as empty, so the definition returns to the form
    // it was given in.
    EXPECT_TRUE(CompositeColumnOf(info.columns[2]).field.empty());

    composite.columns.clear();
    const QvDb2::SCompositeTableInfo merged = CompositeTableInfo(source, composite);
    ASSERT_EQ(merged.columns.size(), 4u) << "the key, the table, the name and the price";
    // The union takes its order from ORDERS, the first member. STOPS therefore sends its key to 0,
    // its price to 3 and its name to 2, and the maps given in the definition play no part.
    EXPECT_EQ(merged.members[1].columnMap, (std::vector<int>{0, 3, 2}));
}

}  // namespace
