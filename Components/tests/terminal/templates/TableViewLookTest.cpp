/*
 * Pins down how the look of a table view is stored: the defaults of a new record, the attribute
 * names and the values that stand in for missing ones. Most tests pass a record through a node in
 * memory; the last goes through the template store and has another XML reader open the file.
 * Loading starts from the new record's values and not from what the target held, except that a
 * parent without the settings node changes nothing.
 */
#include "terminal/templates/TableViewLook.h"

#include <cstring>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateTestSupport.h"

using Win32::CConfigNode;

namespace {

// Asks the system for the font instead of naming one, so the expected value follows the machine
// the test runs on.
LOGFONT DefaultGuiFont() {
    LOGFONT font{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    return font;
}

// Puts the attributes on a view_settings node under a root, because LoadViewSettings is given the
// parent and finds the node itself.
std::unique_ptr<CConfigNode> Parent(const char* attributes) {
    const std::string text = std::string("<view><view_settings ") + attributes + "/></view>";
    return CConfigNode::LoadFromMemory(text.data(), text.size());
}

TEST(TableViewLookTest, ANewLookHasTheDefaultColoursAndTheSystemFont) {
    const STableViewSettings look;
    const auto& h = look.highlights;
    EXPECT_TRUE(h.rise.use && h.fall.use);
    EXPECT_FALSE(h.stat.use || h.alert.use || look.rows.useEvenMark || look.useHeader || look.useGrid);
    EXPECT_EQ(h.rise.color, RGB(0, 255, 0));
    EXPECT_EQ(h.fall.color, RGB(255, 0, 0));
    for (COLORREF white : {h.stat.color, h.alert.color, look.rows.row.color, look.rows.even.color,
                           look.rows.focus.color, look.bgColor})
        EXPECT_EQ(white, RGB(255, 255, 255));
    EXPECT_EQ(look.headerColor, RGB(236, 233, 216));
    EXPECT_EQ(look.hGridColor, 0u);
    for (const LOGFONT* font :
         {&h.rise.font, &h.alert.font, &look.rows.row.font, &look.rows.focus.font, &look.headerFont})
        EXPECT_TRUE(IsSameLogFont(*font, DefaultGuiFont()));

    // A bare record has a white focus row, and only the template's Reset turns it grey; the loader
    // below uses the grey as well.
    CTableViewTemplateView reset;
    reset.GetLook().rows.focus.color = RGB(1, 2, 3);
    EXPECT_TRUE(reset.Reset());
    EXPECT_EQ(reset.GetLook().rows.focus.color, RGB(192, 192, 192))
        << "a focused row like the others is grey";
}

TEST(TableViewLookTest, ALookWrittenAndReadBackIsTheSame) {
    STableViewSettings look;
    look.highlights.fall.color = RGB(1, 2, 3);
    look.highlights.fall.fontColor = RGB(4, 5, 6);
    look.highlights.alert.use = true;
    look.rows.useEvenMark = true;
    look.rows.even.font.lfHeight = -20;
    std::strcpy(look.rows.even.font.lfFaceName, "Шрифт");
    look.useHeader = true;
    look.useGrid = true;
    look.vGridColor = RGB(9, 9, 9);
    CConfigNode parent("view");
    parent.AppendChild(SaveViewSettings(look));
    STableViewSettings read;
    // Differs from the written look on purpose: if the loader skipped this colour, the comparison
    // would fail.
    read.rows.focus.color = RGB(7, 7, 7);
    ASSERT_TRUE(LoadViewSettings(parent, read));
    EXPECT_TRUE(read == look);

    // The three l's are the format's spelling of the fall group's colours.
    const CConfigNode& node = *parent.FindChild("view_settings");
    EXPECT_EQ(node.GetAttributeUInt("falllhighlightcolor", 0), RGB(1, 2, 3));
    EXPECT_EQ(node.GetAttributeUInt("falllhighlightfontcolor", 0), RGB(4, 5, 6));
    EXPECT_FALSE(node.HasAttribute("fallhighlightcolor"));
    EXPECT_NE(node.FindChild("fallhighlightfont"), nullptr);
    // The default header colour in decimal: 236 + 233 * 256 + 216 * 65536 = 14215660.
    EXPECT_EQ(node.GetAttributeUInt("hdrcolor", 0), 14215660u);
}

TEST(TableViewLookTest, WhatANodeLacksTakesTheNewRecordsValues) {
    // Colours are decimal COLORREF values with red lowest, so 255 is red and 65280, 0x00FF00, is
    // green. An empty focusrowcolor counts as missing and gives the grey, while an explicit "0"
    // for bgcolor is a real value and gives black.
    struct Case {
        const char* attributes;
        COLORREF row, focus, background;
        bool rise;
    } cases[] = {
        {"", RGB(255, 255, 255), RGB(192, 192, 192), RGB(255, 255, 255), true},
        {"bgcolor=\"0\" userisehighlight=\"0\"", RGB(255, 255, 255), RGB(192, 192, 192), 0, false},
        {"rowcolor=\"255\" focusrowcolor=\"\"", RGB(255, 0, 0), RGB(192, 192, 192), RGB(255, 255, 255), true},
        {"focusrowcolor=\"65280\"", RGB(255, 255, 255), RGB(0, 255, 0), RGB(255, 255, 255), true},
    };
    const STableViewSettings fresh;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        STableViewSettings look;
        // These three are set to values other than the defaults, so the checks show that old
        // content does not shine through a missing attribute. That holds for the font too.
        look.highlights.rise.font.lfHeight = -30;
        look.highlights.fall.color = RGB(1, 1, 1);
        look.useGrid = true;
        ASSERT_TRUE(LoadViewSettings(*Parent(c.attributes), look));
        EXPECT_EQ(look.highlights.rise.use, c.rise);
        EXPECT_TRUE(look.highlights.fall.use);
        EXPECT_FALSE(look.useGrid) << "a missing flag is the new record's, not the old value";
        EXPECT_EQ(look.highlights.fall.color, RGB(255, 0, 0));
        EXPECT_EQ(look.rows.row.color, c.row);
        EXPECT_EQ(look.rows.focus.color, c.focus);
        EXPECT_EQ(look.bgColor, c.background);
        EXPECT_EQ(look.headerColor, RGB(236, 233, 216));
        EXPECT_TRUE(IsSameLogFont(look.highlights.rise.font, fresh.highlights.rise.font));
    }

    STableViewSettings kept;
    kept.bgColor = RGB(3, 3, 3);
    CConfigNode none("view");
    // The false return tells the caller that there was no node, as opposed to a node with no
    // attributes, which loads with defaults and returns true.
    EXPECT_FALSE(LoadViewSettings(none, kept));
    EXPECT_EQ(kept.bgColor, RGB(3, 3, 3)) << "without the node nothing changes";

    STableViewSettings twoL;
    ASSERT_TRUE(
        LoadViewSettings(*Parent("fallhighlightcolor=\"255\" falllhighlightfontcolor=\"255\""), twoL));
    EXPECT_EQ(twoL.highlights.fall.color, RGB(255, 0, 0)) << "the two-l spelling is no key";
    EXPECT_EQ(twoL.highlights.fall.fontColor, 255u);
}

class LookFileTest : public templates_test::TemplateStoreFixture {};

TEST_F(LookFileTest, ALookTemplateFileIsCp1251XmlThatOtherReadersTake) {
    CTableViewTemplateView look;
    look.GetLook().highlights.fall.color = RGB(10, 20, 30);
    std::strcpy(look.GetLook().rows.row.font.lfFaceName, "Тахома");
    ASSERT_TRUE(look.SaveTemplate(kTemplateTableView, "Вид"));
    const std::string path = OsFile("Вид.tv");
    ExpectWellFormedCp1251(path);
    // Python's own parser stands in for a foreign reader: it has to decode the declared encoding
    // and find the attributes under the same names.
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as T; n = "
        "T.parse(sys.argv[1]).getroot().find('view_settings');"
        " print(n.get('falllhighlightcolor'), n.find('rowfont').get('lfFaceName'))\" '" +
        path + "'");
    EXPECT_EQ(read.status, 0);
    // The program's text is cp1251 and Python's output is expected as UTF-8, hence the conversion.
    // The colour is printed in decimal: 10 + 20 * 256 + 30 * 65536 = 1971210.
    EXPECT_EQ(read.output, platform::text::Cp1251ToUtf8(std::to_string(RGB(10, 20, 30)) + " Тахома\n"));

    CTableViewTemplateView again;
    ASSERT_TRUE(again.LoadTemplate(kTemplateTableView, "Вид"));
    EXPECT_TRUE(again.GetLook() == look.GetLook());
}

}  // namespace
