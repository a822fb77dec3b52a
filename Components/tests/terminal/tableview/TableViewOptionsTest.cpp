#include "terminal/tableview/TableViewOptions.h"

#include <gtest/gtest.h>

#include "terminal/tables/filters/TableFilter.h"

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
    QvDb2::CTableFilter filter;
    TableViewOptions options;
    options.table = "SECURITIES";
    options.filter = &filter;
    options.columns = {3, 1};
    options.sizes[3] = 80;
    options.viewSettings.rows.useEvenMark = true;
    options.compositeDefinition.tables.push_back({1, "ORDERS", {{0, 2}}});

    TableViewOptions copy(options);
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

}  // namespace
