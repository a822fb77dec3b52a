// The option calculator's template (kind 7): its reset state from the catalog's calculator tables, its
// tree as the format lays it out, and what a tree from a file can and cannot make of it.
#include "terminal/templates/OptCalcTemplate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/templates/TemplateTestSupport.h"

using Win32::CConfigNode;

namespace {

// Of OPTION_CALCOPTION's six fields four are in the reset's list: I_SHORTNAME, I_TIME and I_VOLSHT at
// its first places, I_BID at its last, past the table's end. FUTURES_CALCOPTION has two of its list.
constexpr char kCalculatorCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="calculator">
 <acronyms>
  <I_RID fieldtype="22" name="Номер"/>
  <I_NAME fieldtype="2" name="Код" visible="1"/>
  <I_TIME fieldtype="2" name="Время" visible="0"/>
  <I_SHORTNAME fieldtype="2" name="Инструмент" visible="0"/>
  <I_BID fieldtype="11" name="Спрос" visible="0"/>
  <I_VOLSHT fieldtype="11" name="Объём" visible="0"/>
  <I_LAST fieldtype="11" name="Цена" visible="0"/>
  <I_POSITION_NAME_CALCOPTION fieldtype="2" name="Позиция" visible="1"/>
 </acronyms>
 <tables>
  <OPTION_CALCOPTION type="1" name="Опционы">
   <struct><I_RID num="0"/><I_NAME num="1"/><I_TIME num="2"/><I_SHORTNAME num="3"/><I_BID num="4"/>
    <I_VOLSHT num="5"/></struct>
  </OPTION_CALCOPTION>
  <FUTURES_CALCOPTION type="1" name="Фьючерсы">
   <struct><I_RID num="0"/><I_SHORTNAME num="1"/><I_LAST num="2"/></struct>
  </FUTURES_CALCOPTION>
  <DIDEDEZ_CALCOPTION type="33" name="Моделятор">
   <struct><I_RID num="0"/><I_POSITION_NAME_CALCOPTION num="1"/><I_LAST num="2"/></struct>
  </DIDEDEZ_CALCOPTION>
 </tables>
</catalog>)";

// GoogleTest builds a new fixture for each test, so a template saved or a catalog loaded in one
// test is not seen through the members of another.
class OptCalcTemplateTest : public templates_test::TemplateStoreFixture {
protected:
    // The size leaves out the literal's closing zero byte, which is no part of the XML.
    OptCalcTemplateTest() { catalog.LoadFile(kCalculatorCatalog, sizeof kCalculatorCatalog - 1); }

    // Gives the acronyms in the order the set holds them. A table without a set gives an empty
    // list, the same as a set with no matching column, so tests that care about the set itself
    // count the sets as well.
    std::vector<std::string> Acronyms(const COptCalcTemplateData& data, const char* table, bool visibleOnly) {
        std::vector<std::string> acronyms;
        const auto found = data.GetColumnSets().find(table);
        if (found == data.GetColumnSets().end()) return acronyms;
        for (const SOptCalcColumn& column : found->second.columns)
            if (!visibleOnly || column.visible) acronyms.push_back(column.acronym);
        return acronyms;
    }
    // The path starts from TEMPLATES_TEST_DIR, so the working directory does not matter. The
    // caller checks the pointer before using the tree.
    std::unique_ptr<CConfigNode> Fixture(const char* name) {
        return CConfigNode::Load((std::string(TEMPLATES_TEST_DIR) + "/fixtures/" + name).c_str());
    }
    // The document without its white space, attributes in canonical order.
    static std::string Canonical(const std::string& path) {
        // The first pass drops blank text nodes, the second writes one fixed form. The path stands
        // between single quotes for the shell and so must not hold one itself.
        return testing_support::Shell("xmllint --noblanks '" + path + "' | xmllint --c14n -").output;
    }

    // The template data is given the address of this catalog and builds its sets again on a later
    // reset, so the catalog has to outlive it; as a fixture member it does.
    QvMeta::CCatalog catalog;
};

// The order expected below comes from swaps, not from a sort. The table starts as I_RID, I_NAME,
// I_TIME, I_SHORTNAME, I_BID, I_VOLSHT. Place 0 takes I_SHORTNAME from 3 and sends I_RID there,
// place 1 takes I_TIME from 2 and sends I_NAME there, and place 2 takes I_VOLSHT from 5 and sends
// I_NAME to the end.
TEST_F(OptCalcTemplateTest, AResetListsTheCatalogsCalculatorTablesWithTheListedColumnsFirst) {
    COptCalcTemplateData data(&catalog);
    EXPECT_EQ(data.GetName(), "Исходный");
    // The listed fields shown, those whose place the list gives first in its order; the others hidden,
    // where the swaps leave them.
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", false),
              (std::vector<std::string>{"I_SHORTNAME", "I_TIME", "I_VOLSHT", "I_RID", "I_BID", "I_NAME"}));
    // I_BID is shown because it is listed, yet it stays at place 4: its place in the list lies
    // beyond the six fields, so no swap moves it.
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", true),
              (std::vector<std::string>{"I_SHORTNAME", "I_TIME", "I_VOLSHT", "I_BID"}));
    // One swap is enough here: I_SHORTNAME goes from 1 to 0 and I_RID takes its old place. I_LAST
    // is last already.
    EXPECT_EQ(Acronyms(data, "FUTURES_CALCOPTION", false),
              (std::vector<std::string>{"I_SHORTNAME", "I_RID", "I_LAST"}));
    EXPECT_EQ(Acronyms(data, "FUTURES_CALCOPTION", true),
              (std::vector<std::string>{"I_SHORTNAME", "I_LAST"}));
    // The modulator has no list: the catalog's visibility stands.
    EXPECT_EQ(Acronyms(data, "DIDEDEZ_CALCOPTION", true),
              (std::vector<std::string>{"I_POSITION_NAME_CALCOPTION"}));
    EXPECT_EQ(data.GetColumnSets().count("PORTFOLIO_CALCOPTION"), 0u) << "the catalog has no such table";

    ASSERT_EQ(data.GetViewSettings().size(), 5u);
    // Pairs each kind with the place of its record. The two orders differ, as the quotes record
    // stands at 2, before the portfolio and the modulator, so a kind must be looked up and not
    // used as an index.
    const struct {
        int kind;
        size_t record;
    } places[] = {{kOptCalcFutures, 0},
                  {kOptCalcOptions, 1},
                  {kOptCalcPortfolio, 3},
                  {kOptCalcModulator, 4},
                  {kOptCalcQuotes, 2}};
    for (const auto& p : places) {
        EXPECT_EQ(data.GetTableSettings(p.kind), &data.GetViewSettings()[p.record]) << p.kind;
        EXPECT_EQ(data.GetTableSettings(p.kind)->kind, p.kind);
    }
    // A number that is no kind gives null on either side of the range, so a caller with a kind
    // from outside has to test the pointer.
    EXPECT_EQ(data.GetTableSettings(5), nullptr);
    EXPECT_EQ(data.GetTableSettings(-1), nullptr);
    const SOptCalcViewSettings& options = *data.GetTableSettings(kOptCalcOptions);
    EXPECT_EQ(options.subSettings[kOptCalcCall].rows.row.color, RGB(128, 255, 128));
    EXPECT_EQ(options.subSettings[kOptCalcStrike].rows.row.color, RGB(255, 255, 255));
    EXPECT_EQ(options.subSettings[kOptCalcPut].rows.row.color, RGB(255, 128, 128));
    // The tint belongs to the options record: the same call slot in the futures record is white.
    EXPECT_EQ(data.GetTableSettings(kOptCalcFutures)->subSettings[kOptCalcCall].rows.row.color,
              RGB(255, 255, 255));
    EXPECT_TRUE(options.useGrid);
    EXPECT_TRUE(options.highlights.rise.use);
    EXPECT_FALSE(options.highlights.stat.use);
    // A reset leaves one model with values of its own, not an empty list; a loaded file can
    // replace it, as the tests below show.
    ASSERT_EQ(data.GetModels().size(), 1u);
    EXPECT_EQ(data.GetModels()[0].volatility, 10);
    EXPECT_EQ(data.GetModels()[0].bid, 25);

    // Changes are undone by the next reset, which takes the store's default name.
    data.GetTableSettings(kOptCalcOptions)->bgColor = 0;
    // With the sets emptied, a count of three after the reset proves that they are built from the
    // catalog again, one for each of its three tables.
    data.GetColumnSets().clear();
    store.SetDefaultTemplateName("Default");
    data.InitTableColumns();
    EXPECT_EQ(data.GetTableSettings(kOptCalcOptions)->bgColor, RGB(255, 255, 255));
    EXPECT_EQ(data.GetColumnSets().size(), 3u);
    EXPECT_EQ(data.GetName(), "Default");
}

// Runs the two steps of the reset on a bare list. Marking leaves only C shown, since X matches
// nothing. In ordering, X would own place 0 but is not there, so A stays; C owns place 1 and
// changes places with B, which gives A, C, B, D.
TEST_F(OptCalcTemplateTest, ListedAcronymsTheTableLacksLeaveTheirPlacesToTheSwaps) {
    std::vector<SOptCalcColumn> columns{{true, "A"}, {true, "B"}, {true, "C"}, {true, "D"}};
    const std::vector<std::string> listed{"X", "C"};
    COptCalcTemplateData::MarkDefaultColumns(columns, listed);
    COptCalcTemplateData::OrderDefaultColumns(columns, listed);
    std::vector<std::string> order;
    for (const SOptCalcColumn& column : columns)
        order.push_back(column.acronym + (column.visible ? "+" : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"A", "C+", "B", "D"}));
}

// Checks single values first and the whole document after, so a value that is both read and
// written wrongly in the same way does not pass unseen.
TEST_F(OptCalcTemplateTest, AFileOfTheFormatLoadsAndIsWrittenBackAsItWas) {
    const std::unique_ptr<CConfigNode> tree = Fixture("calculator.toc");
    ASSERT_NE(tree, nullptr);
    COptCalcTemplateData data(&catalog);
    data.Load(*tree);
    const SOptCalcViewSettings& options = *data.GetTableSettings(kOptCalcOptions);
    // 15658734 is 0xEEEEEE, a light grey with 238 in each part.
    EXPECT_EQ(options.bgColor, 15658734u);
    EXPECT_FALSE(options.useGrid);
    // A COLORREF keeps red in its low byte, so 255 is pure red, and 8421631 below, 0x8080FF, is
    // RGB(255, 128, 128).
    EXPECT_EQ(options.highlights.fall.color, 255u) << "read from \"falllhighlightcolor\"";
    EXPECT_EQ(options.subSettings[kOptCalcPut].rows.row.color, 8421631u) << "from \"view_subsettings_pull\"";
    EXPECT_TRUE(options.subSettings[kOptCalcCall].rows.useEvenMark);
    EXPECT_STREQ(options.subSettings[kOptCalcCall].rows.even.font.lfFaceName, "Arial");
    EXPECT_EQ(options.subSettings[kOptCalcCall].headerFont.lfWeight, 700);
    EXPECT_TRUE(data.GetTableSettings(kOptCalcQuotes)->hide);
    // The order is the file's own; the reset's swaps have no part in it. Hidden columns keep their
    // places among the shown ones.
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", false),
              (std::vector<std::string>{"I_BID", "I_TIME", "I_NAME", "I_SHORTNAME", "I_VOLSHT", "I_RID"}));
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", true),
              (std::vector<std::string>{"I_BID", "I_NAME", "I_VOLSHT"}));
    // The reset made three sets, so loading replaces the whole collection and does not merge into
    // it.
    EXPECT_EQ(data.GetColumnSets().size(), 1u) << "only the tables the file names";
    ASSERT_EQ(data.GetModels().size(), 2u);
    EXPECT_EQ(data.GetModels()[1].name, "Тест");
    EXPECT_EQ(data.GetModels()[1].volatility, 40);

    const std::string written = dir.file("written.toc");
    // The first Save builds a tree from the data, the second writes that tree to disk.
    data.Save()->Save(written.c_str());
    ExpectWellFormedCp1251(written);
    const std::string fixture = std::string(TEMPLATES_TEST_DIR) + "/fixtures/calculator.toc";
    EXPECT_EQ(Canonical(written), Canonical(fixture));
    // If xmllint were missing or failed on both files, two empty outputs would compare equal; this
    // keeps such a run from passing.
    EXPECT_FALSE(Canonical(written).empty());
}

// Three cases are told apart: an attribute missing from an element that is there reads as zero, a
// missing settings element leaves the reset's record, and missing column sets empty the
// collection.
TEST_F(OptCalcTemplateTest, WhatAFileLeavesOutReadsAsZeroWithinAnElementAndAsTheResetWithout) {
    auto tree = CConfigNode::Create("table_view_config_data");
    CConfigNode* option = tree->AddChild("view_settings_option");
    option->SetAttributeUInt("usegrid", 1);
    option->SetAttributeUInt("optcalctype", 7);
    // 2 is a valid kind, so record 0, which a reset gives to the futures, becomes
    // kOptCalcPortfolio. The 7 above is not valid and leaves its record's kind alone.
    tree->AddChild("view_settings_future")->SetAttributeUInt("optcalctype", 2);
    // The count alone decides how many models there are. With n at 2 and only model0 given, the
    // second model exists with an empty name and zero values, not with the reset's bid of 25.
    tree->AddChild("model_settings")->SetAttributeUInt("n", 2);
    tree->FindChild("model_settings")->SetAttribute("model0", "a");
    COptCalcTemplateData data(&catalog);
    data.Load(*tree);
    EXPECT_EQ(data.GetTableSettings(kOptCalcOptions)->bgColor, 0u) << "no \"bgcolor\": black";
    EXPECT_FALSE(data.GetTableSettings(kOptCalcOptions)->highlights.rise.use);
    EXPECT_EQ(data.GetTableSettings(kOptCalcOptions)->kind, kOptCalcOptions) << "7 is no kind";
    EXPECT_EQ(data.GetTableSettings(kOptCalcOptions)->subSettings[kOptCalcCall].rows.row.color,
              RGB(128, 255, 128))
        << "an absent sub-settings element keeps the reset";
    EXPECT_EQ(data.GetViewSettings()[0].kind, kOptCalcPortfolio);
    EXPECT_EQ(data.GetTableSettings(kOptCalcQuotes)->bgColor, RGB(255, 255, 255)) << "no element: the reset";
    EXPECT_TRUE(data.GetColumnSets().empty()) << "a file without column sets keeps none";
    ASSERT_EQ(data.GetModels().size(), 2u);
    EXPECT_EQ(data.GetModels()[0].name, "a");
    EXPECT_EQ(data.GetModels()[1].name, "");
    EXPECT_EQ(data.GetModels()[1].bid, 0);
}

TEST_F(OptCalcTemplateTest, CountsAndRepeatsInAFileDoNotGrowTheTemplatePastWhatItCanHold) {
    auto tree = CConfigNode::Create("table_view_config_data");
    // A count far above kMaxModels, with no model behind it: the loader has to cut it before it
    // loops or reserves memory.
    tree->AddChild("model_settings")->SetAttributeUInt("n", 1000000000u);
    CConfigNode* sets = tree->AddChild("column_settings");
    // The same table comes twice, and each copy names one field twice, one unknown field and one
    // empty acronym. All of it must come down to a single set with six columns.
    for (int copy = 0; copy < 2; ++copy) {
        CConfigNode* table = sets->AddChild("table");
        table->SetAttribute("tablecode", "OPTION_CALCOPTION");
        for (const char* acronym : {"I_VOLSHT", "I_VOLSHT", "I_NOSUCH", ""}) {
            CConfigNode* column = table->AddChild("column");
            column->SetAttributeUInt("visible", 0);
            column->SetAttribute("acronym", acronym);
        }
    }
    CConfigNode* unknown = sets->AddChild("table");
    unknown->SetAttribute("tablecode", "NO_SUCH_TABLE");
    unknown->AddChild("column")->SetAttribute("acronym", "I_NAME");

    COptCalcTemplateData data(&catalog);
    const auto start = std::chrono::steady_clock::now();
    data.Load(*tree);
    // A wide bound, meant to catch work that grows with the count in the file and not to measure
    // speed. The steady clock is not moved by changes of the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(data.GetModels().size(), COptCalcTemplateData::kMaxModels);
    // I_VOLSHT once, hidden as listed; every other field once after it, shown.
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", false),
              (std::vector<std::string>{"I_VOLSHT", "I_RID", "I_NAME", "I_TIME", "I_SHORTNAME", "I_BID"}));
    // Six fields less the hidden I_VOLSHT. Fields the file does not name are added as shown, so a
    // field new to the catalog does not go unnoticed.
    EXPECT_EQ(Acronyms(data, "OPTION_CALCOPTION", true).size(), 5u);
    // The second copy adds no set of its own, and a table the catalog lacks gets none.
    EXPECT_EQ(data.GetColumnSets().size(), 1u);
}

TEST_F(OptCalcTemplateTest, TheStoreKeepsACalculatorTemplateUnderItsNameAsATocFile) {
    COptCalcTemplateData data(&catalog);
    data.GetTableSettings(kOptCalcPortfolio)->bgColor = RGB(1, 2, 3);
    ASSERT_TRUE(data.SaveTemplate(kTemplateOptionCalc, "Мой"));
    ExpectWellFormedCp1251(OsFile("Мой.toc"));
    // A second object, so the colour can only have come through the store.
    COptCalcTemplateData loaded(&catalog);
    ASSERT_TRUE(loaded.LoadTemplate(kTemplateOptionCalc, "Мой"));
    EXPECT_EQ(loaded.GetName(), "Мой");
    EXPECT_EQ(loaded.GetTableSettings(kOptCalcPortfolio)->bgColor, RGB(1, 2, 3));
    // No template is stored under the default name, so the load returns false, yet the object
    // still takes that name.
    EXPECT_FALSE(loaded.LoadTemplate(kTemplateOptionCalc, "Исходный"));
    EXPECT_EQ(loaded.GetName(), "Исходный");
}

}  // namespace
