#include "terminal/tables/storage/ColumnDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using QvDb2::CColumn;

TEST(ColumnDescriptorTest, WrittenDescriptorsReadBackWithoutSortAndFilter) {
    CColumn column(4, "price", VT_R8, "I_PRICE", 8, "Цена", 3, 12, true, 9, true, true);
    Win32::CConfigNode node("column");
    EXPECT_TRUE(WriteColumnDescriptor(column, node));
    EXPECT_STREQ(node.GetAttribute("viewtype", ""), "3");
    EXPECT_STREQ(node.GetAttribute("displ", ""), "Цена");
    EXPECT_FALSE(node.HasAttribute("sort"));
    EXPECT_FALSE(node.HasAttribute("filter"));

    // Through a file, as the terminal keeps them.
    const char* xml =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?><column name=\"price\" index=\"4\" type=\"5\" "
        "acronym=\"I_PRICE\" size=\"8\" "
        "displ=\"Цена\" viewtype=\"3\" linked=\"12\" visible=\"1\" width=\"9\"/>";
    const auto loaded = Win32::CConfigNode::LoadFromMemory(xml, std::char_traits<char>::length(xml));
    ASSERT_NE(loaded, nullptr);
    for (const Win32::CConfigNode* source : std::vector<const Win32::CConfigNode*>{&node, loaded.get()}) {
        CColumn read(0, "", 0, "", 0, "", 0, 0, false, 0, true, true);
        EXPECT_TRUE(ReadColumnDescriptor(*source, read));
        CColumn expected = column;
        expected.sort = 0;
        expected.filter = 0;
        EXPECT_TRUE(read == expected);
        EXPECT_EQ(read.viewtype, 3);
        EXPECT_EQ(read.displ, "Цена");
    }
}

TEST(ColumnDescriptorTest, MissingKeysReadAsDefaults) {
    Win32::CConfigNode node("column");
    node.SetAttribute("visible", "7");
    CColumn read(9, "old", VT_BSTR, "I_OLD", 5, "Old", 2, 3, false, 4, true, true);
    EXPECT_TRUE(ReadColumnDescriptor(node, read));
    EXPECT_EQ(read.index, 0u);
    EXPECT_EQ(read.name, "");
    EXPECT_EQ(read.type, 0u);
    EXPECT_EQ(read.acronym, "I_NONE");
    EXPECT_EQ(read.displ, "") << "read as stored, not made up from the name";
    EXPECT_EQ(read.visible, 1);
    EXPECT_EQ(read.viewtype, 0);
    EXPECT_EQ(read.linked, 0);
    EXPECT_EQ(read.width, 0u);
    EXPECT_EQ(read.sort, 0);
    EXPECT_EQ(read.filter, 0);
}

}  // namespace
