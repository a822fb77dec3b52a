/*
 * Exercises CTemplateStore against real files in the fixture's folder: entries come in through
 * LoadAll or Put and go out through Find and the name lists, and the files are checked on disk.
 * The helpers stamp trees with a "from" attribute, so a test can tell which file or which write an
 * entry came from. Failures are read from the recording host, which keeps logged and shown
 * messages apart. The last test reaches the same store through a CTemplateData object, by way of
 * the fixture's registration.
 */
#include "terminal/templates/TemplateStore.h"

#include <filesystem>

#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/Exception.h"
#include "terminal/templates/TableViewTemplates.h"
#include "terminal/templates/TemplateTestSupport.h"

using Win32::CConfigNode;
using namespace templates_test;

namespace {

constexpr char kOrderBook[] = R"(<?xml version="1.0" encoding="windows-1251"?><orderbook from="%s"/>)";

std::string OrderBook(const std::string& from) {
    std::string text = kOrderBook;
    return text.replace(text.find("%s"), 2, from);
}

// Tells a missing entry ("none") from an entry whose root has no "from" ("?"), so a failed
// comparison shows which of the two happened.
std::string From(const CConfigNode* tree) { return tree ? tree->GetAttribute("from", "?") : "none"; }

std::unique_ptr<CConfigNode> Tree(const char* root, const char* value) {
    auto tree = CConfigNode::Create(root);
    tree->SetAttribute("from", value);
    return tree;
}

class TemplateStoreTest : public TemplateStoreFixture {};

TEST_F(TemplateStoreTest, LoadsEachFileUnderTheKindOfItsExactExtension) {
    WriteFile("x.tob", OrderBook("x.tob"));
    WriteFile("x.tobex", OrderBook("x.tobex"));
    WriteFile("UP.TOB", OrderBook("UP.TOB"));
    WriteFile("a.tob.tob", OrderBook("a.tob.tob"));
    WriteFile("Мой.tv", "<table_template_view/>");
    store.LoadAll();

    EXPECT_EQ(From(store.Find(kTemplateOrderBook, "x")), "x.tob");
    EXPECT_EQ(From(store.Find(kTemplateOrderBookEx, "x")), "x.tobex");
    // Both extensions are dropped, so the name is "a" and not "a.tob".
    EXPECT_EQ(From(store.Find(kTemplateOrderBook, "a")), "a.tob.tob");
    EXPECT_EQ(store.Find(kTemplateOrderBook, "UP"), nullptr) << "an extension in other letters is no kind's";
    EXPECT_NE(store.Find(kTemplateTableView, "Мой"), nullptr) << "a Russian name comes back in CP1251";
    EXPECT_TRUE(host.logged.empty());
}

TEST_F(TemplateStoreTest, ADamagedFileIsLoggedAndTheOthersStillLoad) {
    WriteFile("broken.tv", "<table_template_view>");
    WriteFile("fine.tv", "<table_template_view/>");
    store.LoadAll();
    EXPECT_EQ(store.Find(kTemplateTableView, "broken"), nullptr);
    EXPECT_NE(store.Find(kTemplateTableView, "fine"), nullptr);
    ASSERT_EQ(host.logged.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test; the exception's
    // own text follows and is not pinned.
    EXPECT_EQ(
        host.logged[0].rfind("Не удалось открыть шаблон broken.tv. Файл повреждён.\n Текст исключения:\n", 0),
        0u)
        << host.logged[0];
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(TemplateStoreTest, AMissingFolderLoadsNothingAndSaysNothing) {
    CTemplateStore missing(dir.folder() + "none/", "Исходный", host);
    missing.LoadAll();
    std::vector<std::string> names;
    missing.GetTemplateNames(names, kTemplateGraph);
    EXPECT_EQ(names, std::vector<std::string>{"Исходный"});
    EXPECT_TRUE(host.logged.empty());
}

TEST_F(TemplateStoreTest, NamesComeInKeyOrderAfterTheDefaultName) {
    store.Put(kTemplateTableColumns, "ab", CConfigNode::Create("table_template_columns"));
    store.Put(kTemplateTableColumns, "abc", CConfigNode::Create("table_template_columns"));
    store.Put(kTemplateTableView, "ab", CConfigNode::Create("table_template_view"));
    std::vector<std::string> names;
    store.GetTemplateNames(names, kTemplateTableColumns);
    // Keys are the name plus the extension without its dot, so the third byte decides: 'c' of
    // abctc against 't' of abtc. The view template "ab" stays out because its kind differs.
    EXPECT_EQ(names, (std::vector<std::string>{"Исходный", "abc", "ab"})) << "abctc sorts before abtc";
}

TEST_F(TemplateStoreTest, ColumnTemplatesAreListedByTheirTableType) {
    for (const auto& [name, type] : {std::pair{"orders", 11}, {"quotes", 1}, {"untyped", -1}}) {
        auto tree = CConfigNode::Create("table_template_columns");
        CConfigNode& settings = *tree->AddChild("column_settings");
        if (type != -1) settings.SetAttributeUInt("type", static_cast<unsigned>(type));
        store.Put(kTemplateTableColumns, name, std::move(tree));
    }
    // No column_settings child, so this one is absent from both lists below, even the one for type
    // 0.
    store.Put(kTemplateTableColumns, "bare", CConfigNode::Create("table_template_columns"));
    std::vector<std::string> names;
    store.GetColumnTemplateNames(names, 11, kTemplateTableColumns);
    EXPECT_EQ(names, (std::vector<std::string>{"Исходный", "orders"}));
    // The same vector is passed again and "orders" is gone from the result: the call replaces the
    // contents rather than appending.
    store.GetColumnTemplateNames(names, 0, kTemplateTableColumns);
    EXPECT_EQ(names, (std::vector<std::string>{"Исходный", "untyped"}))
        << "no type reads as 0; no settings, no list";
}

TEST_F(TemplateStoreTest, PutWritesAFileThatReadsBackAndRemoveDeletesIt) {
    ASSERT_TRUE(store.Put(kTemplateGraph, "Дневной", Tree("graph_template_data", "первый")));
    ExpectWellFormedCp1251(OsFile("Дневной.tg"));

    // A second store on the same folder has to get the tree from disk, so the check does not rest
    // on the first store's memory.
    CTemplateStore again(dir.folder(), "Исходный", host);
    again.LoadAll();
    EXPECT_EQ(From(again.Find(kTemplateGraph, "Дневной")), "первый");

    ASSERT_TRUE(store.Put(kTemplateGraph, "Дневной", Tree("graph_template_data", "второй")));
    EXPECT_EQ(From(store.Find(kTemplateGraph, "Дневной")), "второй");
    store.Remove(kTemplateGraph, "Дневной");
    EXPECT_EQ(store.Find(kTemplateGraph, "Дневной"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(OsFile("Дневной.tg")));
}

TEST_F(TemplateStoreTest, RemoveDeletesTheFileOfANameWithoutEntry) {
    WriteFile("late.tc", "<table_template_columns/>");
    // The file appeared after the store was built and LoadAll was not called, so removal must work
    // from the name's path and not depend on an entry.
    store.Remove(kTemplateTableColumns, "late");
    EXPECT_FALSE(std::filesystem::exists(dir.file("late.tc")));
}

TEST_F(TemplateStoreTest, NamesThatWouldLeaveTheFolderAreRefusedEverywhere) {
    // The store sits one folder down, so "../x" would land as x.tv in the test's own folder, where
    // the check after the loop can see it.
    std::filesystem::create_directories(dir.path() / "inner");
    CTemplateStore inner(dir.folder() + "inner/", "Исходный", host);
    for (const std::string& name : {std::string("..\\x"), std::string("../x"), std::string("a/b"),
                                    std::string(".."), std::string(""), std::string(201, 'n')}) {
        SCOPED_TRACE(name);
        host.shown.clear();
        EXPECT_FALSE(inner.Put(kTemplateTableView, name, CConfigNode::Create("table_template_view")));
        EXPECT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(inner.Find(kTemplateTableView, name), nullptr);
        EXPECT_THROW(inner.GetFilePath(kTemplateTableView, name), Win32::CException);
        // Unlike GetFilePath, Remove must not throw for a refused name: an escaping exception
        // would fail the test.
        inner.Remove(kTemplateTableView, name);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.tv")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "inner"),
                            std::filesystem::directory_iterator()),
              0);
}

TEST_F(TemplateStoreTest, AFailedWriteLeavesTheEntryAndTheFileAsTheyWere) {
    ASSERT_TRUE(store.Put(kTemplateTableView, "look", Tree("table_template_view", "old")));
    const std::string before = testing_support::ReadAll(dir.file("look.tv"));
    // A tree the writer refuses before it writes anything.
    auto bad = Tree("table_template_view", "new");
    bad->AddChild("not a name");
    EXPECT_FALSE(store.Put(kTemplateTableView, "look", std::move(bad)));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].rfind("Ошибка сохранения шаблона: ", 0), 0u) << host.shown[0];
    // Memory and disk have to agree after the failure: the old tree in the entry, the same bytes
    // in the file.
    EXPECT_EQ(From(store.Find(kTemplateTableView, "look")), "old");
    EXPECT_EQ(testing_support::ReadAll(dir.file("look.tv")), before);
}

// A template object whose whole state is one string, saved as the root's "from" attribute. A tree
// without the attribute loads as an empty string, not as "own".
class Named : public CTemplateData {
public:
    std::unique_ptr<CConfigNode> Save() const override { return Tree("table_template_view", value.c_str()); }
    void Load(const CConfigNode& tree) override { value = tree.GetAttribute("from", ""); }
    std::string value = "own";
};

TEST_F(TemplateStoreTest, TemplatesLoadAndSaveByKindAndName) {
    Named look;
    look.SetName("before");
    EXPECT_FALSE(look.LoadTemplate(kTemplateTableView, "Исходный"));
    EXPECT_EQ(look.GetName(), "Исходный") << "the default name only names the object";
    look.SetName("before");
    EXPECT_FALSE(look.LoadTemplate(kTemplateTableView, "absent"));
    EXPECT_EQ(look.GetName(), "before");

    // A refused save leaves the object's name alone; the successful one below renames it.
    EXPECT_FALSE(look.SaveTemplate(kTemplateTableView, ""));
    EXPECT_EQ(look.GetName(), "before");
    look.value = "saved";
    ASSERT_TRUE(look.SaveTemplate(kTemplateTableView, "Мой вид"));
    EXPECT_EQ(look.GetName(), "Мой вид");

    // A fresh object starts with "own", so "saved" can only have come from the store.
    Named other;
    ASSERT_TRUE(other.LoadTemplate(kTemplateTableView, "Мой вид"));
    EXPECT_EQ(other.value, "saved");
    EXPECT_EQ(other.GetName(), "Мой вид");
    EXPECT_FALSE(other.LoadTemplate(kTemplateTableColumns, "Мой вид")) << "a name is a name within its kind";
}

}  // namespace
