/*
 * Checks the order book template from three sides: the state of a new book, a round trip through a
 * file, and trees that lack parts or hold too much. Columns sit in arrays of fixed size, one for
 * each layout, and a tree overwrites their slots from the front. What a missing item does depends
 * on where it is missing, so the tests dirty a book before loading into it and then look at what
 * survived. Whole books are compared through the trees they save.
 */
#include "terminal/templates/OrderBookExTemplate.h"

#include <cstring>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/TemplateTestSupport.h"

using Win32::CConfigNode;

namespace {

using templates_test::Parse;

// Types of the columns slot by slot, hidden ones included, so the result has as many entries as
// the array.
template <size_t N>
std::vector<int> Types(const std::array<SOrderBookExColumn, N>& columns) {
    std::vector<int> types;
    for (const SOrderBookExColumn& column : columns) types.push_back(column.type);
    return types;
}

// Gives the slots that are shown, not the types in them: a list with type 9 shown in slot 0 yields
// 0.
template <size_t N>
std::vector<int> Shown(const std::array<SOrderBookExColumn, N>& columns) {
    std::vector<int> shown;
    for (size_t i = 0; i < N; ++i)
        if (columns[i].show) shown.push_back(static_cast<int>(i));
    return shown;
}

// Only what Save writes is compared; a field it left out could not make two books differ.
bool SameBook(const CTemplateData_OrderBookEx& a, const CTemplateData_OrderBookEx& b) {
    // Written again, two equal books give the same tree.
    std::string x, y;
    auto text = [](const CTemplateData_OrderBookEx& book, std::string& out) {
        const auto tree = book.Save();
        // The tree is walked with a stack instead of recursion, one line of text for each node.
        std::vector<const CConfigNode*> stack{tree.get()};
        while (!stack.empty()) {
            const CConfigNode* node = stack.back();
            stack.pop_back();
            CConfigNode::AttributeMap attributes;
            node->GetAttributes(attributes);
            out += node->GetName();
            for (const auto& [key, value] : attributes) out += " " + key + "=" + value;
            out += "\n";
            // The last child is pushed first, so the first is popped first and the lines come out
            // in document order.
            for (int i = node->GetChildCount() - 1; i >= 0; --i) stack.push_back(node->GetChild(i));
        }
    };
    text(a, x);
    text(b, y);
    return x == y;
}

class OrderBookExTemplateTest : public templates_test::TemplateStoreFixture {};

TEST_F(OrderBookExTemplateTest, ANewBookHasTheDefaultsAndTheDefaultName) {
    const CTemplateData_OrderBookEx book;
    EXPECT_EQ(book.GetName(), "Исходный");
    EXPECT_EQ(book.GetColors().buyPrice, RGB(128, 255, 128));
    EXPECT_EQ(book.GetColors().rowFont.lfWeight, 700);
    EXPECT_EQ(std::string(book.GetColors().sellVolumeFont.lfFaceName), "MS Shell Dlg");
    EXPECT_EQ(book.GetColors().sellVolumeFont.lfClipPrecision, 0);
    EXPECT_EQ(book.GetColors().headerFont.lfClipPrecision, 2);
    EXPECT_EQ(Shown(book.GetView().diagonal), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(Shown(book.GetView().vertical), (std::vector<int>{0, 1}));
    // Slots 1 and 12 are the gaps in this run, the hidden ones among the first sixteen.
    EXPECT_EQ(Shown(book.GetView().horizontal),
              (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 15}));
    EXPECT_TRUE(book.GetTradeParams().limitOrdersActive && book.GetTradeParams().pendingInPercent);
    const COrderBookExColumnCatalog& catalog = GetOrderBookExColumnCatalog();
    // Every layout has one slot for each entry of its catalogue, so changing the length of one
    // means changing the other.
    EXPECT_EQ(catalog.diagonal.size(), book.GetView().diagonal.size());
    EXPECT_EQ(catalog.vertical.size(), book.GetView().vertical.size());
    EXPECT_EQ(catalog.horizontal.size(), book.GetView().horizontal.size());
    EXPECT_EQ(catalog.diagonal[5].caption, "Цена");
}

TEST_F(OrderBookExTemplateTest, ABookSavedAndLoadedIsTheSame) {
    CTemplateData_OrderBookEx book;
    book.GetColors().ownOrdersColor = RGB(1, 2, 3);
    book.GetColors().useGrid = false;
    std::strcpy(book.GetColors().dealVolumeFont.lfFaceName, "Тахома");
    book.GetView().layout = 2;
    book.GetView().rowsCount = 40;
    book.GetView().vertical[0] = {9, true};
    book.GetPanels().commandPanel = true;
    book.GetPanels().fontColor = RGB(7, 8, 9);
    book.GetTradeParams().limitDeviation = 0.125;
    book.GetTradeParams().pendingDays = 3;
    book.GetTradeParams().marketCode = "ТQBR";
    ASSERT_TRUE(book.SaveTemplate(kTemplateOrderBookEx, "Мой стакан"));
    ExpectWellFormedCp1251(OsFile("Мой стакан.tobex"));

    // A second store over the same folder has to read the file, so the values cannot come from
    // what the first one holds in memory.
    CTemplateStore again(dir.folder(), "Исходный", host);
    again.LoadAll();
    // LoadTemplate is given no store and uses the one set here; the fixture's store is put back
    // once the book is read.
    SetTemplateStore(&again);
    CTemplateData_OrderBookEx read;
    ASSERT_TRUE(read.LoadTemplate(kTemplateOrderBookEx, "Мой стакан"));
    SetTemplateStore(&store);
    EXPECT_TRUE(SameBook(read, book));
    EXPECT_EQ(read.GetTradeParams().limitDeviation, 0.125);
    EXPECT_EQ(read.GetTradeParams().marketCode, "ТQBR");
    EXPECT_EQ(read.GetView().vertical[0], (SOrderBookExColumn{9, true}));
    EXPECT_EQ(std::string(read.GetColors().dealVolumeFont.lfFaceName), "Тахома");
}

// The values set first are the probes: those that survive the load were left alone, the others
// took the format's value. Fonts, whole column lists and the limit deviation stay, while flags and
// colours are replaced.
TEST_F(OrderBookExTemplateTest, WhatATreeLacksTakesTheFormatsValues) {
    CTemplateData_OrderBookEx book;
    book.GetColors().rowFont.lfHeight = -30;
    book.GetView().horizontal[0] = {5, false};
    book.GetTradeParams().limitDeviation = 2.5;
    book.Load(*Parse(R"(<orderbook><color_settings/><view_column_settings rowscount="5000">
        <fields_order_v><field type="9" show="1"/><field type="0"/><field type="1" show="1"/></fields_order_v>
        <fields_order_d><field type="15" show="1"/>)" +
                     std::string(20, ' ') + R"(</fields_order_d></view_column_settings></orderbook>)"));
    const SOrderBookExColors& colors = book.GetColors();
    EXPECT_EQ(colors.buyPrice, RGB(128, 255, 128));
    EXPECT_EQ(colors.sellPrice, RGB(255, 170, 160));
    // A missing flag is not simply false: this one and oppositePrice below read as true, the
    // others checked here as false.
    EXPECT_TRUE(colors.showLast);
    EXPECT_FALSE(colors.useGrid || colors.useGradient || colors.useOwnOrdersColor);
    EXPECT_EQ(colors.background, 0u);
    EXPECT_EQ(colors.lastPrice, 0u);
    EXPECT_EQ(colors.rowFont.lfHeight, -30) << "fonts without their elements stay";

    const SOrderBookExView& view = book.GetView();
    // The file asks for 5000 rows and gets the limit.
    EXPECT_EQ(view.rowsCount, kMaxOrderBookExRows);
    EXPECT_FALSE(view.increasingPrices || view.hideEmptyRows || view.centred);
    EXPECT_TRUE(view.oppositePrice);
    // Three fields fill slots 0 to 2 and the rest keep types 3 to 9. Type 9 is then there twice,
    // as repeats are not removed.
    EXPECT_EQ(Types(view.vertical), (std::vector<int>{9, 0, 1, 3, 4, 5, 6, 7, 8, 9}));
    // Slot 1 was shown in a new book, but its field in the tree has no show attribute, and that
    // reads as hidden.
    EXPECT_EQ(Shown(view.vertical), (std::vector<int>{0, 2}));
    // The refused field changes nothing in its slot, so its show="1" is not taken either.
    EXPECT_EQ(view.diagonal[0], (SOrderBookExColumn{0, false}))
        << "type 15 is outside the diagonal catalogue";
    EXPECT_EQ(view.horizontal[0], (SOrderBookExColumn{5, false})) << "a missing list stays";

    // A new book has limit orders active; without the trade element the flag is switched off while
    // the deviation beside it stays.
    EXPECT_FALSE(book.GetTradeParams().limitOrdersActive || book.GetTradeParams().pendingOrdersActive);
    EXPECT_EQ(book.GetTradeParams().limitDeviation, 2.5);

    // Loads over the same book again, now with fourteen fields for a list of ten slots.
    book.Load(*Parse(R"(<orderbook><view_column_settings><fields_order_v>)" +
                     [] {
                         std::string fields;
                         for (int i = 0; i < 14; ++i) fields += R"(<field type="2" show="1"/>)";
                         return fields;
                     }() +
                     R"(</fields_order_v></view_column_settings><tradeparams_settings lo_active="1">
                     <pending_order_params/></tradeparams_settings></orderbook>)"));
    EXPECT_EQ(Types(book.GetView().vertical), std::vector<int>(10, 2))
        << "children past the list are ignored";
    EXPECT_TRUE(book.GetTradeParams().limitOrdersActive);
    EXPECT_TRUE(book.GetTradeParams().pendingInPercent);
    EXPECT_EQ(book.GetTradeParams().pendingDeviation, 0.0);
}

// The panel's font and its colour outlive a reset, while the panel flags, the colours and the name
// go back to their defaults.
TEST_F(OrderBookExTemplateTest, ResetKeepsThePanelFont) {
    CTemplateData_OrderBookEx book;
    book.SetName("Мой");
    book.GetPanels().font.lfHeight = -40;
    book.GetPanels().fontColor = RGB(1, 1, 1);
    book.GetPanels().fastPanel = true;
    book.GetColors().row = RGB(2, 2, 2);
    book.Reset();
    EXPECT_EQ(book.GetPanels().font.lfHeight, -40);
    EXPECT_EQ(book.GetPanels().fontColor, RGB(1, 1, 1));
    EXPECT_FALSE(book.GetPanels().fastPanel);
    EXPECT_EQ(book.GetColors().row, RGB(255, 255, 255));
    EXPECT_EQ(book.GetName(), "Исходный");
}

}  // namespace
