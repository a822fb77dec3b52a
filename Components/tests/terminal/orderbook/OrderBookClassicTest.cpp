// The classic order book without a window: its template's file form, damage and column moves; how
// the levels lay out in the three layouts, with the own orders, cumulative volumes, colours, gradient,
// totals and the centring scroll.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/orderbook/OrderBookClassic.h"
#include "terminal/orderbook/OrderBookClassicSettings.h"

namespace {

using Win32::CConfigNode;

std::vector<int> ClassicIds(const std::vector<SOrderBookField>& fields) {
    std::vector<int> ids;
    for (const SOrderBookField& field : fields) ids.push_back(field.id);
    return ids;
}

std::vector<int> ClassicShownIds(const COrderBookViewSettings& settings) {
    std::vector<SOrderBookField> shown;
    settings.GetVisibleFields(shown);
    return ClassicIds(shown);
}

std::unique_ptr<CConfigNode> ClassicField(int id, int orderIndex, int show) {
    auto field = std::make_unique<CConfigNode>("field");
    field->SetAttributeInt("Type", id);
    field->SetAttributeInt("OrderIndex", orderIndex);
    field->SetAttributeInt("Show", show);
    return field;
}

TEST(OrderBookClassicSettings, DefaultsSurviveTheFileAndMissingPartsKeepThem) {
    COrderBookViewSettings settings;
    settings.Load(nullptr);
    EXPECT_EQ(settings.type, 0);
    EXPECT_EQ(ClassicShownIds(settings), (std::vector<int>{16, 17, 18}));
    EXPECT_EQ(settings.buyBGClr, 8912798u);
    EXPECT_EQ(settings.sellBGClr, 10529535u);
    EXPECT_TRUE(settings.useGradient);
    EXPECT_FALSE(settings.orderBookOrder);

    // Type 2 without its columns: the horizontal layout's defaults.
    CConfigNode horizontal("orderbook");
    horizontal.SetAttributeUInt("Type", 2);
    settings.Load(&horizontal);
    EXPECT_EQ(ClassicShownIds(settings), (std::vector<int>{31, 32, 33, 34}));

    // Everything changed comes back from the element the template writes.
    settings.revers = true;
    settings.gridVLineClr = 123456;
    settings.orderBookOrder = true;
    settings.type = 1;
    ASSERT_TRUE(settings.SwapFields(0, 6));
    ASSERT_TRUE(settings.SetFieldShow(0, 0, true));
    const std::unique_ptr<CConfigNode> saved = settings.Save();
    EXPECT_STREQ(saved->GetName(), "orderbook");
    EXPECT_EQ(saved->GetChildCount(), 3) << "one group_fields per layout";
    COrderBookViewSettings loaded;
    loaded.Load(saved.get());
    EXPECT_TRUE(loaded.revers);
    EXPECT_EQ(loaded.gridVLineClr, 123456u);
    EXPECT_TRUE(loaded.orderBookOrder);
    EXPECT_EQ(loaded.type, 1);
    EXPECT_EQ(ClassicIds(loaded.GetFields()), (std::vector<int>{8, 3, 4, 5, 6, 7, 2}));
    EXPECT_EQ(ClassicShownIds(loaded), (std::vector<int>{8, 3, 2}));
    EXPECT_EQ(loaded.GetVisibleFieldId(-1), 0);
    EXPECT_EQ(loaded.GetVisibleFieldId(1), 3);
    EXPECT_EQ(loaded.GetVisibleFieldId(3), 0) << "beyond the shown ones";
}

TEST(OrderBookClassicSettings, FieldsReplaceTheirPositionsAndForeignKindsMakeTheTemplateDamaged) {
    // Three fields of the vertical layout replace its first three columns; the rest keep theirs.
    CConfigNode element("orderbook");
    element.SetAttributeUInt("Type", 1);
    CConfigNode* group = element.AddChild("group_fields");
    group->SetAttributeUInt("Type", 1);
    group->AppendChild(ClassicField(3, 0, 1));
    group->AppendChild(ClassicField(2, 1, 1));
    group->AppendChild(ClassicField(8, 2, 0));
    COrderBookViewSettings settings;
    settings.Load(&element);
    EXPECT_EQ(ClassicIds(settings.GetFields()), (std::vector<int>{3, 2, 8, 5, 6, 7, 8}));
    EXPECT_TRUE(settings.IsValid());
    EXPECT_STREQ(settings.GetField(0).caption, "Цена");

    // A vertical column among the diagonal ones: back to every default.
    CConfigNode damaged("orderbook");
    damaged.SetAttributeUInt("UseColors", 0);
    CConfigNode* diagonal = damaged.AddChild("group_fields");
    diagonal->SetAttributeUInt("Type", 0);
    diagonal->AppendChild(ClassicField(5, 0, 1));
    settings.Load(&damaged);
    EXPECT_TRUE(settings.useColors);
    EXPECT_EQ(settings.type, 0);
    EXPECT_EQ(ClassicIds(settings.GetFields()).front(), 11);

    // A swap keeps each position's order index; out of range changes nothing.
    settings.type = 1;
    ASSERT_TRUE(settings.SwapFields(0, 1));
    EXPECT_STREQ(settings.GetField(0).caption, "Цена");
    EXPECT_EQ(settings.GetField(0).orderIndex, 0);
    EXPECT_EQ(settings.GetField(1).id, 2);
    EXPECT_EQ(settings.GetField(1).orderIndex, 1);
    EXPECT_FALSE(settings.SwapFields(0, 7));
    EXPECT_FALSE(settings.SetFieldShow(7, 0, true));

    // An order index taken twice does not lose the column.
    ASSERT_TRUE(settings.SetFieldShow(6, 0, true));
    EXPECT_EQ(ClassicShownIds(settings), (std::vector<int>{3, 2, 8}));
}

// A layout the book does not have, or order indexes that do not give each column of a layout its own
// place, make the template damaged: every setting goes back to its default.
TEST(OrderBookClassicSettings, ALayoutOrOrderIndexesOutsideTheColumnsMakeTheTemplateDamaged) {
    const struct {
        const char* what;
        int type;
        std::vector<int> orderIndexes;  // of the vertical layout's first columns
    } cases[] = {
        {"a layout beyond the three", 3, {}},      {"a negative layout", -1, {}},
        {"a negative order index", 1, {-1}},       {"an order index beyond the columns", 1, {7}},
        {"an order index taken twice", 1, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CConfigNode element("orderbook");
        element.SetAttributeInt("Type", c.type);
        element.SetAttributeUInt("UseColors", 0);
        if (!c.orderIndexes.empty()) {
            CConfigNode* group = element.AddChild("group_fields");
            group->SetAttributeUInt("Type", 1);
            int id = 2;
            for (const int orderIndex : c.orderIndexes) group->AppendChild(ClassicField(id++, orderIndex, 1));
        }
        COrderBookViewSettings settings;
        settings.Load(&element);
        EXPECT_EQ(settings.type, 0);
        EXPECT_TRUE(settings.useColors);
        EXPECT_EQ(ClassicShownIds(settings), (std::vector<int>{16, 17, 18}));
    }
    // The same file with its indexes in their places is kept.
    CConfigNode good("orderbook");
    good.SetAttributeInt("Type", 1);
    good.SetAttributeUInt("UseColors", 0);
    CConfigNode* group = good.AddChild("group_fields");
    group->SetAttributeUInt("Type", 1);
    group->AppendChild(ClassicField(2, 1, 1));
    group->AppendChild(ClassicField(3, 0, 1));
    COrderBookViewSettings settings;
    settings.Load(&good);
    EXPECT_EQ(settings.type, 1);
    EXPECT_FALSE(settings.useColors);
}

SOrderBookRow ClassicLevel(int side, double price, int volume) {
    SOrderBookRow row;
    row.side = side;
    row.price = price;
    row.volume = volume;
    return row;
}

// A book of `buys` bids (100, 99, ...) and `sells` asks (101, 102, ...), laid out.
std::vector<SOrderBookRow> ClassicBook(int buys, int sells, bool revers, SOrderBookClassicShape& shape) {
    std::vector<SOrderBookRow> rows;
    for (int i = 0; i < sells; ++i) rows.push_back(ClassicLevel(1, 101 + i, 10 + i));
    for (int i = 0; i < buys; ++i) rows.push_back(ClassicLevel(0, 100 - i, 20 + i));
    ArrangeOrderBookClassicRows(rows, revers, shape);
    return rows;
}

// The prices each line shows in the column kind ("-" for none).
std::vector<std::string> ClassicLines(const std::vector<SOrderBookRow>& rows,
                                      const SOrderBookClassicShape& shape, int layout, bool revers, int id) {
    std::vector<std::string> lines;
    for (int line = 0; line < OrderBookClassicLineCount(shape, layout); ++line) {
        const int row = OrderBookClassicItemToRow(shape, layout, revers, line, id);
        lines.push_back(row < 0 ? "-"
                                : OrderBookClassicCellText(rows[static_cast<size_t>(row)], 17, "%.0lf", ""));
    }
    return lines;
}

TEST(OrderBookClassicLayout, TheThreeLayoutsPlaceTheBestPricesInTheMiddleOrOnTop) {
    SOrderBookClassicShape shape;
    std::vector<SOrderBookRow> rows = ClassicBook(4, 2, false, shape);
    EXPECT_EQ(shape.split, 4);
    EXPECT_EQ(shape.depth, 4);
    EXPECT_EQ(ClassicLines(rows, shape, 0, false, 17),
              (std::vector<std::string>{"97", "98", "99", "100", "101", "102", "-", "-"}));
    shape = SOrderBookClassicShape();
    rows = ClassicBook(4, 2, true, shape);
    EXPECT_EQ(ClassicLines(rows, shape, 0, true, 17),
              (std::vector<std::string>{"-", "-", "102", "101", "100", "99", "98", "97"}));
    EXPECT_FALSE(OrderBookClassicLineHasLevel(shape, 0, 1));
    EXPECT_TRUE(OrderBookClassicLineHasLevel(shape, 0, 7));

    // Horizontal: the i-th best bid and ask on line i; the missing bids leave their columns empty.
    shape = SOrderBookClassicShape();
    rows = ClassicBook(3, 5, false, shape);
    EXPECT_EQ(OrderBookClassicLineCount(shape, 2), 5);
    EXPECT_EQ(ClassicLines(rows, shape, 2, false, 32),
              (std::vector<std::string>{"100", "99", "98", "-", "-"}));
    EXPECT_EQ(ClassicLines(rows, shape, 2, false, 33),
              (std::vector<std::string>{"101", "102", "103", "104", "105"}));
    const int sell = OrderBookClassicItemToRow(shape, 2, false, 4, 35);
    ASSERT_GE(sell, 0);
    EXPECT_EQ(rows[static_cast<size_t>(sell)].price, 105);
    // A buy level under a sell price column and a sell level under a buy price column show nothing.
    EXPECT_EQ(OrderBookClassicCellText(ClassicLevel(0, 100, 1), 33, "%.0lf", ""), "");
    EXPECT_EQ(OrderBookClassicCellText(ClassicLevel(1, 101, 1), 32, "%.0lf", ""), "");

    // A book that loses its asks keeps its length until it is empty.
    rows = ClassicBook(3, 0, false, shape);
    EXPECT_EQ(shape.depth, 5);
    rows.clear();
    ArrangeOrderBookClassicRows(rows, false, shape);
    EXPECT_EQ(shape.depth, 0);
    EXPECT_EQ(shape.upper, 0);

    // A deeper book than the list shows scrolls to keep the best prices in the middle.
    shape = SOrderBookClassicShape();
    ClassicBook(10, 10, false, shape);
    EXPECT_EQ(OrderBookClassicTopLine(shape, 0, 8), 6);
    EXPECT_EQ(OrderBookClassicTopLine(shape, 2, 8), 0);
    EXPECT_EQ(OrderBookClassicTopLine(shape, 0, 20), -1) << "it all fits";
}

TEST(OrderBookClassicLayout, OwnOrdersAndCumulativeVolumesGoOnTheirLevels) {
    SOrderBookClassicShape shape;
    std::vector<SOrderBookRow> rows;
    rows.push_back(ClassicLevel(0, 100.5, 7));
    rows.push_back(ClassicLevel(0, 100, 3));
    rows.push_back(ClassicLevel(1, 101, 4));
    rows.push_back(ClassicLevel(1, 102, 6));
    ArrangeOrderBookClassicRows(rows, false, shape);
    MergeOrderBookClassicOwnOrders(rows, shape.split, {{100.5, 3, 11}, {100.5, 2, 12}, {99.5, 9, 13}});
    EXPECT_EQ(rows[1].ownVolume, 5);
    EXPECT_DOUBLE_EQ(rows[1].ownValue, 502.5);
    EXPECT_EQ(rows[1].ownOrders, (std::vector<std::int64_t>{11, 12}));
    EXPECT_EQ(rows[0].ownVolume, 0) << "an order at no level's price is left out";
    EXPECT_EQ(OrderBookClassicCellText(rows[1], 5, "%.1lf", ""), "5");
    EXPECT_EQ(OrderBookClassicCellText(rows[1], 6, "%.1lf", ""), "502.5");
    EXPECT_EQ(OrderBookClassicCellText(rows[1], 14, "%.1lf", ""), "5");
    EXPECT_EQ(OrderBookClassicCellText(rows[1], 20, "%.1lf", ""), "") << "a sell column on a bid";
    // From the best price outward.
    EXPECT_EQ(rows[1].cumulativeVolume, 7);
    EXPECT_EQ(rows[0].cumulativeVolume, 10);
    EXPECT_EQ(rows[2].cumulativeVolume, 4);
    EXPECT_EQ(rows[3].cumulativeVolume, 10);

    // A merge again starts from nothing.
    MergeOrderBookClassicOwnOrders(rows, shape.split, {});
    EXPECT_EQ(rows[1].ownVolume, 0);
    EXPECT_TRUE(rows[1].ownOrders.empty());

    SOrderBookClassicTotals totals;
    totals.secondFromTable = true;
    totals.second = 77;
    SumOrderBookClassicTotals(rows, totals);
    EXPECT_EQ(totals.first, 10) << "summed: the table has no bid total";
    EXPECT_EQ(totals.second, 77);
    EXPECT_EQ(OrderBookClassicStripText(0, 16, false, totals), "10");
    EXPECT_EQ(OrderBookClassicStripText(0, 18, false, totals), "77");
    EXPECT_EQ(OrderBookClassicStripText(0, 17, false, totals), "Всего");
    EXPECT_EQ(OrderBookClassicStripText(0, 17, true, totals), "")
        << "no top strip but in the vertical layout";
    EXPECT_EQ(OrderBookClassicStripText(1, 2, true, totals), "10");
    EXPECT_EQ(OrderBookClassicStripText(1, 2, false, totals), "77");
    EXPECT_EQ(OrderBookClassicStripText(1, 3, true, totals), "Всего");
}

TEST(OrderBookClassicLayout, PriceCellsFadeFromTheBestPriceAndOwnLevelsAreBold) {
    EXPECT_EQ(OrderBookClassicGradient(8912798, 8421504, 4, 0), 8912798u);
    EXPECT_EQ(OrderBookClassicGradient(8912798, 8421504, 4, 1), static_cast<COLORREF>(RGB(150, 223, 133)));

    COrderBookViewSettings settings;
    settings.buyBGClr = 8912798;
    settings.gradientClr = 8421504;
    SOrderBookClassicShape shape;
    std::vector<SOrderBookRow> rows = ClassicBook(4, 2, false, shape);
    rows[0].ownVolume = 1;  // 97, line 0
    SOrderBookClassicCellStyle style;
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 3, 17, style));
    EXPECT_EQ(style.background, 8912798u) << "the best bid";
    EXPECT_TRUE(style.bold);
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 2, 17, style));
    EXPECT_EQ(style.background, static_cast<COLORREF>(RGB(150, 223, 133)));
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 4, 17, style));
    EXPECT_EQ(style.background, settings.sellBGClr) << "the best ask";
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 3, 16, style));
    EXPECT_EQ(style.background, settings.volumeClr) << "a bid's volume";
    EXPECT_FALSE(style.bold);
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 4, 16, style));
    EXPECT_EQ(style.background, settings.stringLine) << "the buy volume column on an ask";
    ASSERT_TRUE(OrderBookClassicCellStyle(settings, shape, rows, 0, 18, style));
    EXPECT_TRUE(style.bold) << "the own order's level, whatever the column";
    EXPECT_FALSE(OrderBookClassicCellStyle(settings, shape, rows, 6, 17, style)) << "a line without a level";
    settings.useColors = false;
    EXPECT_FALSE(OrderBookClassicCellStyle(settings, shape, rows, 3, 17, style));
}

}  // namespace
