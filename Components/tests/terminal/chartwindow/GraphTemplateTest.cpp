/*
 * Checks that a chart template survives being saved to XML and read back, and what loading does
 * with nodes that lack some parts. CGraphTemplateData holds the look, the field settings, the
 * indicators and the trade flags; Save turns them into a config node and Load fills them from one.
 * The indicator library is handed to the data and to each built indicator, and its function names
 * and parameter counts matter when saving.
 */
#include "terminal/chartwindow/GraphTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/charts/Indicators.h"
#include "terminal/foundation/ConfigNode.h"

namespace {

std::unique_ptr<Win32::CConfigNode> ParseTemplate(const std::string& xml) {
    return Win32::CConfigNode::LoadFromMemory(xml.data(), xml.size());
}

// Through the file's text, as the template store keeps it.
std::unique_ptr<Win32::CConfigNode> Reparse(const Win32::CConfigNode& node) {
    testing_support::TempDir folder;
    node.Save(folder.file("t.tg").c_str());
    return Win32::CConfigNode::Load(folder.file("t.tg").c_str());
}

// Sets one colour, one width and one offset, each for a different line or purpose, so that mixed
// up attributes show after the round trip.
QvGraph::CMathModelConfig Indicator(CIndicatorLibrary& library, const char* function,
                                    std::vector<CVarType> parameters) {
    QvGraph::CMathModelConfig config(&library);
    config.functionName = function;
    config.parameters = std::move(parameters);
    config.color2 = RGB(10, 20, 30);
    config.linewidth3 = 3;
    config.displacementOY = 0.25;
    return config;
}

TEST(GraphTemplate, SavedAndLoadedGivesTheTemplateBack) {
    CIndicatorLibrary library;
    CGraphTemplateData data(&library);
    // The name is not part of the saved node: the loaded template's name is expected to be empty.
    data.SetName("Мой");
    data.GetGraphSettings().bgcolor = RGB(1, 2, 3);
    data.GetGraphSettings().legendshow = 1;
    std::strcpy(data.GetGraphSettings().headerfont.lfFaceName, "Arial");
    SGraphFieldSettings& fields = data.GetFieldSettings();
    fields.intervalType = 3;
    fields.histdays = 5;
    // New settings already hold I_LAST at index 0 and I_LASTVOLLOT at index 1, so the formula
    // added below becomes the third entry.
    fields.entries[1].linewidth = 4;
    fields.entries[0].boxsize = 7.0;
    fields.defaultEntry.color3 = RGB(9, 9, 9);
    // A formula's name with a blank is no element name.
    SGraphFieldEntry formula;
    formula.key = "formula:my sum";
    formula.graphtype = 2;
    fields.entries.push_back(formula);
    data.GetIndicators() = {
        Indicator(library, "SMA", {CVarType(30)}),
        Indicator(library, "BBANDS", {CVarType(20), CVarType(2.0), CVarType(2.0), CVarType(0)})};
    data.GetTradeInfoFlags().wad = true;
    data.GetTradeInfoFlags().trade_edit = true;

    CGraphTemplateData back(&library);
    // The reparsed tree belongs to a temporary that dies at the end of this statement, so Load has
    // to copy whatever the checks below read.
    back.Load(*Reparse(*data.Save()));
    EXPECT_EQ(back.GetName(), "");
    EXPECT_EQ(back.GetGraphSettings().bgcolor, RGB(1, 2, 3));
    EXPECT_EQ(back.GetGraphSettings().legendshow, 1);
    EXPECT_STREQ(back.GetGraphSettings().headerfont.lfFaceName, "Arial");
    const SGraphFieldSettings& read = back.GetFieldSettings();
    EXPECT_EQ(read.intervalType, 3);
    EXPECT_EQ(read.histdays, 5);
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_EQ(read.entries[0].key, "I_LAST");
    EXPECT_EQ(read.entries[1].linewidth, 4);
    EXPECT_EQ(read.entries[0].boxsize, 100.0);  // not part of the template
    EXPECT_EQ(read.entries[2].key, "formula:my sum");
    EXPECT_EQ(read.entries[2].graphtype, 2);
    EXPECT_EQ(read.defaultEntry.color3, RGB(9, 9, 9));
    // Compares addresses: for a key without an entry, Find returns a reference to defaultEntry
    // itself, not a copy of it.
    EXPECT_EQ(&read.Find("I_BID"), &read.defaultEntry);
    ASSERT_EQ(back.GetIndicators().size(), 2u);
    const QvGraph::CMathModelConfig& bands = back.GetIndicators()[1];
    EXPECT_EQ(bands.functionName, "BBANDS");
    EXPECT_EQ(bands.color2, RGB(10, 20, 30));
    EXPECT_EQ(bands.linewidth3, 3);
    EXPECT_EQ(bands.displacementOY, 0.25);
    ASSERT_EQ(bands.parameters.size(), 4u);
    // The type has to survive as well as the number. 2.0 must come back as VT_R8 although its
    // value is whole, and 20 as VT_I4.
    EXPECT_EQ(bands.parameters[0].GetType(), VT_I4);
    EXPECT_EQ(bands.parameters[1].GetType(), VT_R8);
    EXPECT_EQ(bands.parameters[1].GetDouble(), 2.0);
    EXPECT_TRUE(back.GetTradeInfoFlags().wad);
    EXPECT_TRUE(back.GetTradeInfoFlags().trade_edit);
    EXPECT_FALSE(back.GetTradeInfoFlags().eod);
}

// BBANDS takes four parameters in the round trip test and has two here, yet it is saved. The
// unknown function is left out, which makes two children of three indicators, and the log gets one
// message in all.
TEST(GraphTemplate, AnIndicatorWithAnotherParameterCountIsKeptAndReported) {
    CIndicatorLibrary library;
    CGraphTemplateData data(&library);
    std::vector<std::string> log;
    data.SetLog([&log](const std::string& text) { log.push_back(text); });
    data.GetIndicators() = {Indicator(library, "BBANDS", {CVarType(20), CVarType(2.0)}),
                            Indicator(library, "NO_SUCH_FUNCTION", {}),
                            Indicator(library, "SMA", {CVarType(9)})};
    const auto saved = data.Save();
    const Win32::CConfigNode* indicators = saved->FindChild("math_template_data");
    ASSERT_EQ(indicators->GetChildCount(), 2);
    EXPECT_STREQ(indicators->GetChild(0)->GetAttribute("funname", ""), "BBANDS");
    // The count written is that of the parameters the indicator holds, 2, not the number the
    // function takes.
    EXPECT_EQ(indicators->GetChild(0)->GetAttributeInt("inoptcount", 0), 2);
    EXPECT_EQ(log.size(), 1u);
}

// The loads run one after another on the same object, so the order matters: the flag and the
// period of 15 set first show what a load leaves alone when its node is absent.
TEST(GraphTemplate, LoadingOlderAndPartialNodes) {
    CIndicatorLibrary library;
    CGraphTemplateData data(&library);
    data.GetTradeInfoFlags().deals = true;
    data.GetFieldSettings().intervalPeriod = 15;
    // One font element serves both the header and the legend. The indicator announces three
    // parameters but lists two, so the third stays empty, and its name comes back in capitals.
    // Where a parameter has both an integer and a double, the integer wins: 14, not 2.5.
    data.Load(*ParseTemplate(
        "<graph_template_data><graph_settings bgcolor=\"5\"><font lfFaceName=\"Verdana\" lfHeight=\"-11\"/>"
        "</graph_settings><math_template_data>"
        "<indicator funname=\"Aroon\" inoptcount=\"3\"><IndParam integer=\"14\" double=\"2.5\"/>"
        "<IndParam double=\"1.5\"/></indicator></math_template_data></graph_template_data>"));
    const QvGraph::SGraphSettings& look = data.GetGraphSettings();
    EXPECT_EQ(look.bgcolor, 5u);
    EXPECT_STREQ(look.headerfont.lfFaceName, "Verdana");
    EXPECT_STREQ(look.legendfont.lfFaceName, "Verdana");
    // Attributes missing from the node are compared with a newly built SGraphSettings, so the test
    // keeps up if the defaults change.
    const QvGraph::SGraphSettings defaults;
    EXPECT_EQ(look.headerfontcolor, defaults.headerfontcolor);
    EXPECT_EQ(look.legendshow, defaults.legendshow);
    // No field settings: no entries, the period stays.
    EXPECT_TRUE(data.GetFieldSettings().entries.empty());
    EXPECT_EQ(data.GetFieldSettings().intervalPeriod, 15);
    EXPECT_TRUE(data.GetTradeInfoFlags().deals);
    ASSERT_EQ(data.GetIndicators().size(), 1u);
    const QvGraph::CMathModelConfig& aroon = data.GetIndicators()[0];
    EXPECT_EQ(aroon.functionName, "AROON");
    ASSERT_EQ(aroon.parameters.size(), 3u);
    EXPECT_EQ(aroon.parameters[0].GetType(), VT_I4);
    EXPECT_EQ(aroon.parameters[0].GetLong(), 14);
    EXPECT_EQ(aroon.parameters[1].GetDouble(), 1.5);
    EXPECT_TRUE(aroon.parameters[2].IsEmpty());

    data.Load(
        *ParseTemplate("<graph_template_data><graph_field_settings><I_LAST linewidth=\"7\"/><defaultfields "
                       "graphtype=\"2\"/></graph_field_settings></graph_template_data>"));
    ASSERT_EQ(data.GetFieldSettings().entries.size(), 1u);
    EXPECT_EQ(data.GetFieldSettings().entries[0].linewidth, 1);
    // The defaultfields element fills defaultEntry and is not counted among the entries, hence the
    // size of 1 above.
    EXPECT_EQ(data.GetFieldSettings().defaultEntry.graphtype, 2);
    // This time the field settings node is there but names no period, so the period becomes 0
    // instead of staying at 15.
    EXPECT_EQ(data.GetFieldSettings().intervalPeriod, 0);

    // Reset brings back the two stock entries, price with graphtype 4 and volume with 5, whereas a
    // load keeps just the entries its node lists.
    data.Reset();
    ASSERT_EQ(data.GetFieldSettings().entries.size(), 2u);
    EXPECT_EQ(data.GetFieldSettings().entries[0].graphtype, 4);
    EXPECT_EQ(data.GetFieldSettings().entries[1].key, "I_LASTVOLLOT");
    EXPECT_EQ(data.GetFieldSettings().entries[1].graphtype, 5);
    EXPECT_TRUE(data.GetIndicators().empty());
    EXPECT_FALSE(data.GetTradeInfoFlags().deals);
}

}  // namespace
