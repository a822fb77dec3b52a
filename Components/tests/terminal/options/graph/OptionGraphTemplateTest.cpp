// The 2-D option graph's look template (kind 8): what its tree holds and how a tree loads back.
#include "terminal/options/OptionGraphTemplate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using optgraph_test::XPath;
using Win32::CConfigNode;

// The saved file is read by xmllint first and by the template's own Load second, so a mistake that
// Save and Load share still shows in the raw attributes.
TEST(OptionGraphTemplate, SavesTheDefaultLookAsTheFormatWritesItAndLoadsItBack) {
    COptionGraphTemplateData saved;
    testing_support::TempDir dir;
    const std::string path = dir.file("look.tog");
    saved.Save()->Save(path.c_str());

    struct {
        const char* attribute;
        const char* value;
    } const expected[] = {{"bgcolor", "16777215"},       {"roundcolor", "12632256"},
                          {"gradientcolor", "16777215"}, {"hgridcolor", "12632256"},
                          {"vgridcolor", "12632256"},    {"haxiscolor", "0"},
                          {"vaxiscolor", "0"},           {"hgridstyle", "2"},
                          {"vgridstyle", "2"},           {"fontcolor", "0"}};
    // XPath's string() gives empty text for a missing attribute, so even the entries that expect
    // "0" tell an absent attribute from a written zero.
    for (const auto& e : expected)
        EXPECT_EQ(
            XPath(path, std::string("string(/graph_template_data/graph_settings/@") + e.attribute + ")"),
            e.value)
            << e.attribute;
    EXPECT_EQ(XPath(path, "string(/graph_template_data/graph_settings/font/@lfFaceName)"), "Tahoma");
    EXPECT_EQ(XPath(path, "string(/graph_template_data/graph_settings/font/@lfHeight)"), "-9");
    EXPECT_EQ(XPath(path, "string(/graph_template_data/graph_settings/font/@lfCharSet)"), "204");
    // Ten matches the list above, so an eleventh attribute on graph_settings fails here; the
    // attributes of the font child are not counted.
    EXPECT_EQ(XPath(path, "count(/graph_template_data/graph_settings/@*)"), "10")
        << "the drawn-object value is not kept";

    // Two fields are moved off their defaults before the load, so finding the defaults afterwards
    // proves that Load overwrote them.
    COptionGraphTemplateData loaded;
    loaded.GetLook().backgroundTop = 1;
    loaded.GetLook().font.lfHeight = -20;
    loaded.Load(*CConfigNode::Load(path.c_str()));
    const SOptionGraphLook defaults;
    EXPECT_EQ(loaded.GetLook().backgroundTop, defaults.backgroundTop);
    EXPECT_EQ(loaded.GetLook().panelColour, defaults.panelColour);
    EXPECT_EQ(loaded.GetLook().horizontalGridStyle, defaults.horizontalGridStyle);
    EXPECT_EQ(loaded.GetLook().font.lfHeight, -9);
    EXPECT_STREQ(loaded.GetLook().font.lfFaceName, "Tahoma");
}

TEST(OptionGraphTemplate, AnAbsentAttributeLoadsAsZeroNotAsItsDefault) {
    auto tree = CConfigNode::Create("graph_template_data");
    // With bgcolor as the sole attribute, every other field checked below shows what Load does
    // with a missing one.
    tree->AddChild("graph_settings")->SetAttributeUInt("bgcolor", 0x123456);
    COptionGraphTemplateData data;
    data.Load(*tree);
    const SOptionGraphLook& look = data.GetLook();
    EXPECT_EQ(look.backgroundTop, 0x123456u);
    // The grid colours save as 12632256 by default, so a 0 in them can only come from the load.
    // The grid styles, 2 by default, work the same way.
    for (COLORREF colour :
         {look.panelColour, look.backgroundBottom, look.horizontalGridColour, look.verticalGridColour,
          look.xAxisLineColour, look.valueAxisLineColour, look.textColour})
        EXPECT_EQ(colour, 0u);
    EXPECT_EQ(look.horizontalGridStyle, 0);
    EXPECT_EQ(look.verticalGridStyle, 0);
    EXPECT_STREQ(look.font.lfFaceName, "Tahoma") << "without a font child the font stays";
}

TEST(OptionGraphTemplate, ATreeWithoutSettingsAndALoadedFontLeaveTheLookAndItsHandle) {
    COptionGraphTemplateData data;
    data.GetLook().backgroundTop = 0x00ABCDEF;
    const HFONT handle = data.GetLook().fontHandle;
    // This root has no graph_settings child, and Load then changes nothing, unlike a
    // graph_settings that is there but lacks attributes.
    data.Load(*CConfigNode::Create("optgraph"));
    EXPECT_EQ(data.GetLook().backgroundTop, 0x00ABCDEFu);

    auto tree = CConfigNode::Create("graph_template_data");
    CConfigNode* settings = tree->AddChild("graph_settings");
    settings->AddChild("font")->SetAttribute("lfFaceName", "Arial");
    data.Load(*tree);
    EXPECT_STREQ(data.GetLook().font.lfFaceName, "Arial");
    EXPECT_EQ(data.GetLook().fontHandle, handle) << "only an assignment makes the handle anew";

    // The copy's handle must differ from the source's, so two looks do not share one font handle
    // after an assignment.
    SOptionGraphLook copy;
    copy = data.GetLook();
    EXPECT_NE(copy.fontHandle, nullptr);
    EXPECT_NE(copy.fontHandle, handle);
    // The second load had a graph_settings without bgcolor, which set backgroundTop to 0, so the
    // reset has a real change to make.
    data.ResetLook();
    EXPECT_EQ(data.GetLook().backgroundTop, SOptionGraphLook().backgroundTop);
}

}  // namespace
