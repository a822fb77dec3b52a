// The 3-D option graph's look template (kind 9): what its tree holds and how a tree loads back.
#include "terminal/options/OptionGraph3DTemplate.h"

#include <gtest/gtest.h>

#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using optgraph_test::XPath;
using Win32::CConfigNode;

TEST(OptionGraph3DTemplate, SavesTheDefaultLookAndLoadsItBack) {
    COption3DGraphTemplateData saved;
    testing_support::TempDir dir;
    const std::string path = dir.file("look.t3d");
    saved.Save()->Save(path.c_str());
    struct {
        const char* attribute;
        const char* value;
    } const expected[] = {{"bgcolor", "16777215"},   {"gradientcolor", "16777215"}, {"topcolor", "255"},
                          {"bottomcolor", "65280"},  {"fontcolor", "0"},            {"sectioncolor", "16711680"},
                          {"sectionselectcolor", "255"}, {"ceilvalue", "40"}};
    for (const auto& e : expected)
        EXPECT_EQ(XPath(path, std::string("string(/graph_3D_template_data/graph_3D_settings/@") + e.attribute + ")"),
                  e.value)
            << e.attribute;
    EXPECT_EQ(XPath(path, "count(/graph_3D_template_data/graph_3D_settings/@*)"), "8")
        << "grid and legend colours are not kept";
    EXPECT_EQ(XPath(path, "string(/graph_3D_template_data/graph_3D_settings/font/@lfFaceName)"), "Tahoma");

    COption3DGraphTemplateData loaded;
    // Three values are moved off their defaults first, so the checks below can tell what Load
    // writes from what it leaves: topcolor and the font height return to the saved ones, gridcolor
    // stays at 77.
    loaded.GetLook().topcolor = 1;
    loaded.GetLook().gridcolor = 77;
    loaded.GetLook().font.lfHeight = -20;
    loaded.Load(*CConfigNode::Load(path.c_str()));
    EXPECT_EQ(loaded.GetLook().topcolor, 255u);
    EXPECT_EQ(loaded.GetLook().gridcolor, 77u) << "a colour the template does not keep stays";
    EXPECT_EQ(loaded.GetLook().font.lfHeight, -10);
}

// Separates two kinds of absence. When the settings element is there, a missing attribute is read
// as 0, but a missing font child keeps the font; when the element itself is missing, the look is
// untouched.
TEST(OptionGraph3DTemplate, ATreeWithOnlyTheBackgroundBlacksTheRestAndNoElementChangesNothing) {
    COption3DGraphTemplateData data;
    data.SetName("mine");
    auto tree = CConfigNode::Create("graph_3D_template_data");
    tree->AddChild("graph_3D_settings")->SetAttributeUInt("bgcolor", 123);
    data.Load(*tree);
    EXPECT_EQ(data.GetLook().bgcolor, 123u);
    for (COLORREF c : {data.GetLook().gradientcolor, data.GetLook().topcolor, data.GetLook().bottomcolor,
                       data.GetLook().fontcolor, data.GetLook().sectioncolor, data.GetLook().sectionselectcolor})
        EXPECT_EQ(c, 0u);
    EXPECT_EQ(data.GetLook().ceilvalue, 0);
    EXPECT_STREQ(data.GetLook().font.lfFaceName, "Tahoma") << "no font child: the font stays";
    EXPECT_EQ(data.GetName(), "mine");

    // The background still being 123 shows that the early values survive a tree without settings.
    data.Load(*CConfigNode::Create("graph_3D_template_data"));
    EXPECT_EQ(data.GetLook().bgcolor, 123u);
    // Resetting brings back the white background, 0xFFFFFF, but leaves the template's name.
    data.ResetLook();
    EXPECT_EQ(data.GetLook().bgcolor, 0xFFFFFFu);
    EXPECT_EQ(data.GetName(), "mine");
}

}  // namespace
