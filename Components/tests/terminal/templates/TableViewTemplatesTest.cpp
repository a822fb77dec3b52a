/*
 * Follows a column template through its life: completed from the catalog when saved, cleaned and
 * completed when loaded, and turned into column indexes when applied to a representation. Saving
 * adds the fields the list lacks as hidden, while loading adds them as shown. Older files that
 * hold the columns of several tables are split into one template for each table type. The tests
 * write acronyms, and a small representation with a list of its own turns them into positions.
 */
#include "terminal/templates/TableViewTemplates.h"

#include "terminal/foundation/ConfigNode.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/templates/TemplateTestSupport.h"

using Win32::CConfigNode;

namespace {

using templates_test::Parse;

// Answers the column of an acronym as the position in its own list of columns.
class CAcronymRepresentation : public QvDb2::CTableRepresentationBase {
public:
    explicit CAcronymRepresentation(std::vector<std::string> acronyms) : m_acronyms(std::move(acronyms)) {}
    // The position of the first match; -1 is how a template learns that the table has no such
    // column.
    int GetBaseAcronymIndex(const char* acronym) override {
        for (size_t i = 0; i < m_acronyms.size(); ++i)
            if (m_acronyms[i] == acronym) return static_cast<int>(i);
        return -1;
    }
    void OnTableRowInserted(const QvDb2::CRow&, QvDb2::CTable&) override {}
    void OnTableRowChanged(const QvDb2::CRow&, QvDb2::CTable&, const QvDb2::CRow*) override {}
    void OnTableRowDeleted(const QvDb2::CRow&, QvDb2::CTable&) override {}
    void OnTableCleared(QvDb2::CTable&) override {}
    void OnTableReloaded(QvDb2::CTable&) override {}
    void OnTableOpened(QvDb2::CTable&) override {}
    void OnTableClosed(QvDb2::CTable&) override {}
    bool TranslateValue(int, CVarType&) override { return false; }
    bool IsTranslatedColumn(int) override { return false; }

private:
    std::vector<std::string> m_acronyms;
};

// Picks one half of the entries, the shown or the hidden, and keeps their order within it.
std::vector<std::string> Acronyms(const std::vector<SColumnEntry>& entries, bool visible) {
    std::vector<std::string> out;
    for (const SColumnEntry& entry : entries)
        if (entry.visible == visible) out.push_back(entry.acronym);
    return out;
}

class ColumnTemplateTest : public templates_test::TemplateStoreFixture {};

using Names = std::vector<std::string>;

TEST_F(ColumnTemplateTest, SavingCompletesTheListWithTheTypesOtherFieldsHidden) {
    int type = 11;
    bool numColumn = true;
    std::vector<SColumnEntry> shown = {{true, "I_PRICE"}, {true, "I_ORDER_CODE"}, {true, "I_GONE"}};
    // The template works on the caller's variables through these pointers: saving reads the type
    // and the flag from them and adds the missing fields to the list itself.
    CTableViewTemplateColumns columns(&type, &shown, &numColumn);
    ASSERT_TRUE(columns.SaveTemplate(kTemplateTableColumns, "orders_Мои"));
    EXPECT_EQ(Acronyms(shown, false), (Names{"I_RID", "I_QTY", "I_SECCODE"}))
        << "the fields of every orders table, in catalog order, and the caller's list has them too";

    const CConfigNode& settings =
        *store.Find(kTemplateTableColumns, "orders_Мои")->FindChild("column_settings");
    EXPECT_EQ(settings.GetAttributeUInt("type", 0), 11u);
    EXPECT_EQ(settings.GetAttributeUInt("use_num_column", 0), 1u);
    Names written;
    for (int i = 0; i < settings.GetChildCount(); ++i)
        written.push_back(std::string(settings.GetChild(i)->GetAttribute("acronym", "")) + "=" +
                          settings.GetChild(i)->GetAttribute("visible", ""));
    // The caller's order comes first and the added fields follow with 0. I_GONE was in the list as
    // shown, but it is dropped from the tree.
    EXPECT_EQ(written, (Names{"I_PRICE=1", "I_ORDER_CODE=1", "I_RID=0", "I_QTY=0", "I_SECCODE=0"}))
        << "an acronym the catalog does not know is not written";
    ExpectWellFormedCp1251(OsFile("orders_Мои.tc"));

    std::vector<std::string> names;
    store.GetColumnTemplateNames(names, 11, kTemplateTableColumns);
    // The default name leads the list although no template was saved under it.
    EXPECT_EQ(names, (Names{"Исходный", "orders_Мои"}));
}

// In the first case I_GONE and the column without an acronym fall away, and the three orders
// fields the tree does not name follow as shown. The second has no type, so fields of other
// tables, such as I_NAME, are added too. The third has no settings node, and nothing is added at
// all.
TEST_F(ColumnTemplateTest, LoadingDropsUnknownAcronymsAndShowsNewFieldsAtTheEnd) {
    struct Case {
        const char* tree;
        Names visible, hidden;
    } cases[] = {
        {R"(<table_template_columns><column_settings type="11" use_num_column="1">
              <column visible="1" acronym="I_PRICE"/><column visible="0" acronym="I_QTY"/>
              <column visible="1" acronym="I_GONE"/><column visible="1"/></column_settings></table_template_columns>)",
         {"I_PRICE", "I_RID", "I_ORDER_CODE", "I_SECCODE"},
         {"I_QTY"}},
        {R"(<table_template_columns><column_settings><column visible="1" acronym="I_BID"/>
              </column_settings></table_template_columns>)",
         {"I_BID", "I_RID", "I_SECCODE", "I_NAME", "I_ORDER_CODE", "I_PRICE", "I_QTY"},
         {}},
        {R"(<table_template_columns/>)", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tree);
        CTableViewTemplateColumns columns;
        columns.Load(*Parse(c.tree));
        EXPECT_EQ(Acronyms(columns.GetEntries(), true), c.visible);
        EXPECT_EQ(Acronyms(columns.GetEntries(), false), c.hidden);
    }
    CTableViewTemplateColumns first;
    first.Load(*Parse(cases[0].tree));
    // A hidden column keeps its place between the shown ones, so showing it again puts it back
    // where it was.
    EXPECT_EQ(first.GetEntries()[1].acronym, "I_QTY") << "the template's own order comes first";
    EXPECT_TRUE(first.GetNumColumn());
    EXPECT_EQ(first.GetTableType(), 11);
}

// I_PRICE gives 2, I_QTY is hidden, I_SECCODE gives -1 and is skipped, and I_RID gives 0. The 1 at
// the end is I_ORDER_CODE, which the tree does not name and loading added as shown.
TEST_F(ColumnTemplateTest, ApplyingGivesTheVisibleColumnsTheTableHasInTheTemplatesOrder) {
    CTableViewTemplateColumns columns;
    columns.Load(*Parse(R"(<table_template_columns><column_settings type="11" use_num_column="1">
        <column visible="1" acronym="I_PRICE"/><column visible="0" acronym="I_QTY"/><column visible="1"
        acronym="I_SECCODE"/><column visible="1" acronym="I_RID"/></column_settings></table_template_columns>)"));
    CAcronymRepresentation orders({"I_RID", "I_ORDER_CODE", "I_PRICE", "I_QTY"});
    // The 7 is a marker: a call that fills the list replaces it, and one that declines leaves it
    // in place.
    std::vector<int> indexes{7};
    bool numColumn = false;
    int type = 0;
    ASSERT_TRUE(columns.ApplyTo(orders, indexes, numColumn, type));
    EXPECT_EQ(indexes, (std::vector<int>{2, 0, 1})) << "I_QTY is hidden, I_SECCODE is not in the table";
    EXPECT_TRUE(numColumn);
    EXPECT_EQ(type, 11);

    CTableViewTemplateColumns empty;
    indexes = {7};
    EXPECT_FALSE(empty.ApplyTo(orders, indexes, numColumn, type));
    EXPECT_EQ(indexes, std::vector<int>{7});
    EXPECT_TRUE(empty.BuildFromCatalog(orders, indexes, "")) << "no table name: nothing to build";
    EXPECT_EQ(indexes, std::vector<int>{7});
    // An unknown table name is a failure, unlike the empty name above, which returns true; both
    // leave the indexes alone.
    EXPECT_FALSE(empty.BuildFromCatalog(orders, indexes, "NOWHERE"));
    ASSERT_TRUE(empty.BuildFromCatalog(orders, indexes, "ORDERS"));
    EXPECT_EQ(indexes, (std::vector<int>{1, 2})) << "the catalog's visible fields";
    EXPECT_EQ(empty.GetTableType(), 11);

    bool flag = true;
    // A failed load here clears the indexes and the flag, whereas ApplyTo on an empty template
    // kept them. A caller must not count on its old columns after this call.
    EXPECT_FALSE(columns.LoadAndApply(orders, indexes, flag, type, "absent"));
    EXPECT_TRUE(indexes.empty());
    EXPECT_FALSE(flag);
}

// A set is keyed by a table name or by a type number. ORDERS becomes type 11, and " 11tail" does
// too, as the blank before the number and the text after it are ignored. Once a number has been
// met, names are no longer taken, so SECURITIES is left out.
TEST_F(ColumnTemplateTest, OldCombinedTemplatesSplitIntoOnePerTableType) {
    WriteFile("Мой.tt", R"(<table_template_view><view_settings/><column_settings>
        <set tablecode="ORDERS" num_column="1"><c visible="1" acronym="I_PRICE"/></set>
        <set tablecode=" 11tail"><c visible="1" acronym="I_QTY"/></set>
        <set tablecode="SECURITIES"><c visible="1" acronym="I_BID"/></set>
        <set tablecode="7"><c visible="1" acronym="I_RID"/></set>
        <set tablecode="1"><c visible="1" acronym="I_NAME"/><c visible="0" acronym="I_UNKNOWN"/></set>
        </column_settings></table_template_view>)");
    // The file was put in the folder by hand, so the store has to read the folder before it can
    // find it.
    store.LoadAll();
    CTableViewTemplateColumns columns;
    std::vector<SLegacyColumnSet> sets;
    ASSERT_TRUE(columns.ReadLegacyColumnSets(sets, "Мой"));
    ASSERT_EQ(sets.size(), 3u) << "a table named after a numeric set, and type 7, are left out";
    EXPECT_EQ(sets[0].tableType, 11);
    EXPECT_TRUE(sets[0].numColumn);
    EXPECT_EQ(sets[1].tableType, 11);
    EXPECT_EQ(sets[2].tableType, 1);
    // I_UNKNOWN is still among the two entries.
    EXPECT_EQ(sets[2].entries.size(), 2u) << "no catalog check while reading";
    EXPECT_FALSE(columns.ReadLegacyColumnSets(sets, "Исходный"));

    std::vector<std::string> created;
    // Three sets give two templates, since both sets of type 11 go to the same name, made of a
    // prefix for the type and the old template's name.
    EXPECT_TRUE(columns.ConvertLegacy("Мой", created));
    EXPECT_EQ(created, (Names{"orders_Мой", "quotes_Мой"}));
    ASSERT_EQ(host.logged.size(), 1u) << "two sets of one type: the second replaces the first, and says so";
    std::vector<SColumnEntry> entries;
    bool numColumn = true;
    int type = 0;
    CTableViewTemplateColumns().LoadColumns(entries, numColumn, type, "orders_Мой");
    // The second set won: I_QTY leads and the number column is off, whereas the ORDERS set had
    // I_PRICE and num_column="1".
    EXPECT_EQ(entries.front().acronym, "I_QTY");
    EXPECT_FALSE(numColumn);
    EXPECT_EQ(type, 11);
}

TEST(ColumnEntriesTest, TheChooserStartsFromTheShownColumnsThenTheOthersHidden) {
    auto column = [](const char* acronym) {
        return QvDb2::CColumn(0, acronym, 0, acronym, 0, "", 0, 0, true, 0, false, false);
    };
    const std::vector<QvDb2::CColumn> columns{column("A"), column("B"), column("C")};
    std::vector<SColumnEntry> entries;
    BuildColumnEntries(entries, columns, {2, 0});
    // Indexes 2 and 0 give C and A in that order, then B, the one left over, comes hidden.
    EXPECT_EQ(entries, (std::vector<SColumnEntry>{{true, "C"}, {true, "A"}, {false, "B"}}));
    // An index outside the columns yields no entry and no hidden remainder either; the entries of
    // the previous call are gone.
    BuildColumnEntries(entries, columns, {-1});
    EXPECT_TRUE(entries.empty());
}

}  // namespace
