// A table view with the process's template store: the templates it opens with, applies by name,
// converts, and writes into its configuration element.
#include <gtest/gtest.h>

#include "ViewTestServer.h"
#include "platform/ui/controls/Host.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/tableview/ui/TableView.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateTestSupport.h"

namespace {

using Win32::CConfigNode;
using Names = std::vector<std::string>;

// The field numbers 0, 1 and 2 are the column indexes the tests expect. I_KEY isn't marked
// visible, so the default columns are {1, 2}.
constexpr char kQuotesCatalog[] = R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1" name="test">
 <markets><EQBR name="Основной режим"/></markets>
 <acronyms>
  <I_KEY fieldtype="22" name="Ключ"/>
  <I_NAME fieldtype="2" name="Наименование" visible="1"/>
  <I_PRICE fieldtype="11" name="Цена" visible="1"/>
 </acronyms>
 <tables>
  <QUOTES type="2" name="Котировки">
   <struct><I_KEY num="0"/><I_NAME num="1"/><I_PRICE num="2"/></struct><parents><EQBR/></parents>
  </QUOTES>
 </tables>
</catalog>)";

class Server : public tableview_test::CQuotesTestServer {
public:
    void ReleaseTable(const std::string&) override {}
    void LogError(const std::string& caption, const std::string& text) override {
        logged.push_back(caption + ": " + text);
    }
    Names logged;
};

class TableViewTemplatesTest : public testing::Test {
protected:
    TableViewTemplatesTest() {
        server.MakeTable("QUOTES");
        server.catalog["QUOTES"] = {2, false, {}};
        // The store is set for the whole process and not for one view. It has to be in place
        // before a test opens a view.
        SetTemplateStore(&store);
    }
    // Clears the process-wide pointer before the members are destroyed, so the next test can't
    // find a store that is gone.
    ~TableViewTemplatesTest() override { SetTemplateStore(nullptr); }

    // Opens a view without loading any state. Default or saved templates come in when the test
    // calls LoadState.
    std::unique_ptr<CTableView> Open(const std::vector<int>& columns = {}) {
        TableViewOptions options;
        options.table = "QUOTES";
        options.columns = columns;
        auto view = std::make_unique<CTableView>(options, server, host.m_hWnd);
        view->Create(host.m_hWnd, RECT{0, 0, 400, 300});
        return view;
    }
    // Saves a column template for table type 2, the type the fixture gives QUOTES. The order of
    // the entries is the order of the columns.
    void StoreColumns(const std::string& name, std::vector<SColumnEntry> entries, bool numColumn = false) {
        int type = 2;
        // The template object is given the addresses of these locals and parameters, so it has to
        // be saved before the function ends.
        CTableViewTemplateColumns columns(&type, &entries, &numColumn);
        ASSERT_TRUE(columns.SaveTemplate(kTemplateTableColumns, name));
    }
    void StoreLook(const std::string& name, COLORREF background) {
        CTableViewTemplateView look;
        look.GetLook().bgColor = background;
        ASSERT_TRUE(look.SaveTemplate(kTemplateTableView, name));
    }
    // Reads the captions from the header control itself, which shows that the columns reached the
    // window and not just the options.
    static Names Captions(const CTableView& view) {
        Names captions;
        const HWND header = reinterpret_cast<HWND>(SendMessage(view.GetList(), LVM_GETHEADER, 0, 0));
        const int count = static_cast<int>(SendMessage(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[64] = {};
            HDITEM item{};
            item.mask = HDI_TEXT;
            item.pszText = text;
            // The size includes the closing zero, so up to 63 characters of a caption are read.
            item.cchTextMax = sizeof text;
            SendMessage(header, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            captions.push_back(text);
        }
        return captions;
    }

    testing_support::TempDir dir;
    // The order of these members matters. The store is built from the folder and the template
    // host, so both are made before it and destroyed after it.
    templates_test::CRecordingHost templateHost{kQuotesCatalog};
    CTemplateStore store{dir.folder(), "Исходный", templateHost};
    Server server;
    testing_support::Host host;
};

TEST_F(TableViewTemplatesTest, AViewOpensWithTheDefaultTemplatesOfItsTableType) {
    StoreColumns("quotes_Мои", {{true, "I_PRICE"}, {true, "I_NAME"}}, true);
    StoreLook("Тёмный", RGB(10, 10, 10));
    // A default is found by the template's kind and the table type, here 2 for both kinds.
    templateHost.defaults = {{kTemplateTableColumns, 2, "quotes_Мои"}, {kTemplateTableView, 2, "Тёмный"}};
    auto view = Open();
    // Null means there is no saved element, and the view then takes the defaults of its table
    // type.
    view->LoadState(nullptr);
    // I_PRICE is field 2 and I_NAME field 1, so the template's order gives {2, 1} and not the
    // catalog's {1, 2}.
    EXPECT_EQ(view->GetOptions().columns, (std::vector<int>{2, 1}));
    EXPECT_TRUE(view->GetOptions().useNumColumn);
    EXPECT_EQ(view->GetOptions().viewSettings.bgColor, RGB(10, 10, 10));
    // The options could hold the colour without the window using it, so the list control is asked
    // as well.
    EXPECT_EQ(SendMessage(view->GetList(), LVM_GETBKCOLOR, 0, 0), static_cast<LRESULT>(RGB(10, 10, 10)));
    EXPECT_EQ(Captions(*view).size(), 3u) << "the number column and the template's two";
    EXPECT_EQ(view->GetColumnTemplateName(), "quotes_Мои");
    EXPECT_EQ(view->GetViewTemplateName(), "Тёмный");
    EXPECT_TRUE(server.logged.empty());

    // Columns given by the opener shut out the default column template but not the default look,
    // so the background is still the stored one.
    auto explicitColumns = Open({1});
    explicitColumns->LoadState(nullptr);
    EXPECT_EQ(explicitColumns->GetOptions().columns, std::vector<int>{1}) << "the opener's columns win";
    EXPECT_EQ(explicitColumns->GetOptions().viewSettings.bgColor, RGB(10, 10, 10));
}

TEST_F(TableViewTemplatesTest, ATemplateTheStoreLacksGivesTheDefaultsAndALogEntry) {
    struct Case {
        const char* name;
        // Each of the two template kinds logs once when the name is unknown. The store's built-in
        // default name also has no stored template here, but it means the defaults and logs
        // nothing.
        size_t logged;
    } cases[] = {{"Пропавший", 2}, {"Исходный", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.logged.clear();
        // The view opens with column 2 alone, so ending at {1, 2} shows that applying the template
        // really reset the columns.
        auto view = Open({2});
        view->ApplyTemplate(kTemplateTableColumns, c.name);
        view->ApplyTemplate(kTemplateTableView, c.name);
        EXPECT_EQ(view->GetOptions().columns, (std::vector<int>{1, 2})) << "the catalog's visible fields";
        EXPECT_FALSE(view->GetOptions().useNumColumn);
        EXPECT_EQ(view->GetOptions().viewSettings.rows.focus.color, RGB(192, 192, 192)) << "the reset look";
        // Builds a list of c.logged equal entries. The Server joins caption and text with ": ", so
        // the leading colon means that the caption was empty.
        EXPECT_EQ(server.logged, Names(c.logged, ": Ошибка установления шаблона таблицы"));
    }
}

TEST_F(TableViewTemplatesTest, AViewWhoseTableIsMissingReportsTheColumnTemplateItCannotPlace) {
    StoreColumns("quotes_Мои", {{true, "I_PRICE"}});
    TableViewOptions options;
    options.table = "ABSENT";
    CTableView view(options, server, host.m_hWnd);
    view.Create(host.m_hWnd, RECT{0, 0, 400, 300});
    // Drops whatever opening the view logged, so the count below covers ApplyTemplate alone.
    server.logged.clear();
    view.ApplyTemplate(kTemplateTableColumns, "quotes_Мои");
    ASSERT_EQ(server.logged.size(), 1u);
    EXPECT_NE(server.logged[0].find("Not Connected"), std::string::npos) << server.logged[0];
    // The template exists in the store, but there is no table whose fields its acronym could be
    // matched to. The columns therefore stay at the single -1.
    EXPECT_EQ(view.GetOptions().columns, std::vector<int>{-1}) << "the view keeps its columns";
}

TEST_F(TableViewTemplatesTest, AViewSavedAndRestoredHasTheSameTemplatesAndLook) {
    StoreColumns("quotes_Мои", {{true, "I_NAME"}});
    StoreLook("Тёмный", RGB(10, 10, 10));
    auto saved = Open();
    saved->ApplyTemplate(kTemplateTableColumns, "quotes_Мои");
    saved->ApplyTemplate(kTemplateTableView, "Тёмный");
    const std::unique_ptr<CConfigNode> element = saved->CreateConfigDataNode(false);
    EXPECT_EQ(std::string(element->GetAttribute("TemplateColumnsName", "")), "quotes_Мои");
    EXPECT_EQ(std::string(element->GetAttribute("TemplateViewName", "")), "Тёмный");
    EXPECT_TRUE(element->HasAttribute("clientwnd"));

    // This view is opened without columns, so what it shows after LoadState comes from the element
    // and the templates it names.
    auto restored = Open();
    restored->LoadState(element.get());
    EXPECT_EQ(restored->GetOptions().columns, saved->GetOptions().columns);
    EXPECT_TRUE(restored->GetOptions().viewSettings == saved->GetOptions().viewSettings);
    EXPECT_EQ(Captions(*restored), Captions(*saved));

    // With true the element leaves out the template names and keeps two attributes. The exact list
    // also catches an attribute added later.
    const std::unique_ptr<CConfigNode> bare = saved->CreateConfigDataNode(true);
    CConfigNode::AttributeMap attributes;
    bare->GetAttributes(attributes);
    Names keys;
    for (const auto& [key, value] : attributes) keys.push_back(key);
    EXPECT_EQ(keys, (Names{"clientwnd", "linkedw_colorgroup"}));
}

TEST_F(TableViewTemplatesTest, TheBuiltInNameOfEitherLanguageMeansTheConfiguredDefault) {
    // Changes the built-in name from the one the fixture gave the store, as if the saved element
    // came from a program in the other language.
    store.SetDefaultTemplateName("Default");
    StoreLook("Исходный", RGB(1, 1, 1));  // a template that only looks like the built-in one
    auto view = Open();
    CConfigNode element("table_view_config_data");
    element.SetAttribute("TemplateViewName", "Исходный");
    view->LoadState(&element);
    EXPECT_EQ(view->GetViewTemplateName(), "Default");
    // The stored template has the very name the element asks for. Its colour must not show up,
    // because the built-in meaning of the name wins over a stored template.
    EXPECT_NE(view->GetOptions().viewSettings.bgColor, RGB(1, 1, 1));
    EXPECT_TRUE(server.logged.empty());
}

TEST_F(TableViewTemplatesTest, AnOldCombinedTemplateIsConvertedWhenAViewNamesIt) {
    testing_support::WriteAll(dir.file("old.tt"), R"(<table_template_view><view_settings bgcolor="255"/>
        <column_settings><set tablecode="QUOTES"><c visible="1" acronym="I_PRICE"/></set></column_settings>
        </table_template_view>)");
    // The file was written after the store was made, so the store has to load again to know it.
    store.LoadAll();
    auto view = Open();
    CConfigNode element("table_view_config_data");
    // The old attribute TemplateName holds one name for both look and columns, unlike the separate
    // attributes a view writes now.
    element.SetAttribute("TemplateName", "old");
    view->LoadState(&element);
    EXPECT_EQ(view->GetViewTemplateName(), "old");
    // The look keeps the old name, while the columns are stored under it with a prefix added.
    EXPECT_EQ(view->GetColumnTemplateName(), "allTrades_old");
    // The file's 255 is a whole COLORREF with red in its lowest byte, so it is pure red and not
    // blue or white.
    EXPECT_EQ(view->GetOptions().viewSettings.bgColor, RGB(255, 0, 0));
    EXPECT_EQ(view->GetOptions().columns, std::vector<int>{2});
    EXPECT_NE(store.Find(kTemplateTableView, "old"), nullptr);
    EXPECT_NE(store.Find(kTemplateTableColumns, "allTrades_old"), nullptr);
    // Conversion moves the template: the old entry and its file are gone once the two new ones
    // exist.
    EXPECT_EQ(store.Find(kTemplateTableViewOld, "old"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("old.tt")));

    auto again = Open();
    // The element still names the old template, which no longer exists. The view must get from
    // that name to the two converted ones.
    again->LoadState(&element);
    EXPECT_EQ(again->GetColumnTemplateName(), "allTrades_old") << "converted once, found the next time";
    EXPECT_EQ(again->GetOptions().columns, std::vector<int>{2});
}

}  // namespace
