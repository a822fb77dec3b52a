/*
 * Checks how a desktop configuration is written to XML and read back, down to single attributes,
 * defaults and damaged entries. The fixture provides a controller, since loading and saving also
 * use its settings and report problems through it. Round trips start from one richly filled view
 * record and compare it as text, with xmllint and a Python script as independent readers of the
 * file. The other tests write small hand-made files and look at what the loader keeps, skips,
 * refuses or reports.
 */
#include "terminal/app/ui/DesktopConfig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <functional>
#include <string>

#include "../TestParts.h"
#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "terminal/app/AppServices.h"
#include "terminal/res/app/Resource.h"

namespace {

using Win32::CConfigNode;

// The script is found from the source folder named in the environment, or from the current folder
// if that isn't set.
std::string Script() {
    const char* root = std::getenv("TESSAMAR_SOURCE_DIR");
    return std::string(root ? root : ".") + "/Components/tests/terminal/app/ui/config_xml.py";
}

// The command's output in CP1251, without its last line break.
std::string Command(const std::string& command) {
    // Error output is merged into the result, so a check for an empty string also fails on a mere
    // warning.
    testing_support::ShellResult result = testing_support::Shell(command + " 2>&1");
    EXPECT_EQ(result.status, 0) << command << "\n" << result.output;
    while (!result.output.empty() && result.output.back() == '\n') result.output.pop_back();
    return platform::text::Utf8ToCp1251(result.output);
}

std::string Python(const std::string& arguments) {
    return Command("python3 '" + Script() + "' " + arguments);
}

class DesktopConfigTest : public app_testing::ControllerTest {
protected:
    // The area services get plain pointers to the controller, so it has to be made first.
    void SetUp() override {
        ControllerTest::SetUp();
        MakeController();
        app::AreaServices<AppArea>::set = {controller.get(), controller.get(), nullptr, nullptr};
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that no service pointer outlives the
        // controller.
        app::AreaServices<AppArea>::set = {};
        ControllerTest::TearDown();
    }
    std::string Path(const char* name) const { return homes.Dir().file(name); }
    // A file of a root "config" with the given attributes after program_name and mainfrm, and body.
    std::string Write(const std::string& attributes, const std::string& body, const char* name = "desk.xml") {
        const std::string path = Path(name);
        testing_support::WriteAll(path,
                                  "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                                  "<config program_name=\"qvadmin\" mainfrm=\"(0:1)(1,2,3,4)(5,6)(7,8)\" " +
                                      attributes + ">" + body + "</config>");
        return path;
    }
    // Picks the log events whose caption is the configuration one and returns their texts in
    // logged order, so unrelated events don't disturb the counts.
    std::vector<std::string> ConfigReports() {
        std::vector<std::string> texts;
        for (const SLogEvent& event : Events())
            if (event.caption == controller->LoadString(IDS_CONFIG_CAPTION)) texts.push_back(event.text);
        return texts;
    }
};

// A record with filters, columns, docking, export and composite tables filled in, so that a field
// lost on the way shows up in the text made by Describe. Each call builds a new one, which the
// tests may change or move from.
CViewConfig TableView() {
    CViewConfig view;
    view.atype = 0;
    view.placement = {sizeof(WINDOWPLACEMENT), 2, 3, {-32000, -32000}, {-1, -1}, {10, 20, 610, 420}};
    view.table = "ORDERS_TQ";
    view.market = "TQBR";
    view.title = "Заявки Т+";
    view.srvtype = 1;
    view.sort = 4;
    view.order = 1;
    view.ctxmenu = 2;
    view.filtercon = true;
    view.filters[3] = {true, false, {CVarType("Иванов"), CVarType("B")}};
    view.filters[7] = {false, true, {CVarType("12.5")}};
    view.columnOrder = {5, 0, 3};
    view.columnSizes = {{0, 80}, {3, 120}};
    view.useNumColumn = true;
    view.numColumnSize = 30;
    view.viewSettings = std::make_unique<CConfigNode>("view_settings");
    view.viewSettings->SetAttributeInt("backcolor", 0xFFEEDD);
    view.exportOn = 1;
    view.workbook = "Книга1";
    view.sheet = "Лист1";
    view.rowNum = 3;
    view.columnNum = 2;
    view.dockPos.dockSide = 2;
    view.dockPos.words[0] = 59419;
    // 37.25 has an exact binary form (149 / 4), so it can be compared bit for bit after the round
    // trip.
    view.dockPos.SetPctPos(37.25f);
    view.dockPos.words[2] = 300;
    view.dockPos.words[3] = 200;
    view.dockPos.index = 1;
    view.dockPos.rect = {5, 6, 305, 206};
    view.dockPos.docking = 1;
    view.dockPos.visible = 1;
    // All 32 bits set is -1 as a signed number. The file holds it widened to 64 bits, and loading
    // must give back this same 32-bit value.
    view.dockBar = 0xFFFFFFFF;
    view.sec = "SBER";
    view.wkspid = 2;
    view.curSelected = 1;
    view.composite = 1;
    view.compositeName = "Сводная";
    view.compositeColumns.push_back(
        QvDb2::CColumn(4, "Цена", 5, "I_PRICE", 8, "Цена", 1, 0, true, 70, false, false));
    view.compositeTables = {{"ORDERS_TQ", {0, 2, 1}}, {"DEALS_TQ", {1}}};
    view.privateNode = std::make_unique<CConfigNode>("table_view_config_data");
    view.privateNode->SetAttribute("mode", "compact");
    view.timeColumn = 2;
    view.messageColumn = 5;
    return view;
}

// What the record keeps, as one text to compare.
std::string Describe(const CViewConfig& v) {
    std::string text = std::to_string(v.atype) + " " + std::to_string(v.placement.showCmd) + " " +
                       std::to_string(v.placement.rcNormalPosition.right) + " " + v.table + "|" + v.market +
                       "|" + v.title + "|" + v.sec + " " + std::to_string(v.srvtype) +
                       std::to_string(v.sort) + std::to_string(v.order) + std::to_string(v.ctxmenu) +
                       std::to_string(v.filtercon) + " f:";
    for (const auto& [column, filter] : v.filters) {
        text += std::to_string(column) + (filter.con ? "c" : "") + (filter.isNot ? "n" : "") + "{";
        // The values are a std::set, so they come out sorted, whatever their order in the file.
        for (const CVarType& value : filter.values) text += std::string(value.GetString()) + ";";
        text += "}";
    }
    text += " o:";
    for (int column : v.columnOrder) text += std::to_string(column) + ",";
    text += " s:";
    for (const auto& [column, width] : v.columnSizes)
        text += std::to_string(column) + "=" + std::to_string(width) + ",";
    text += " n:" + std::to_string(v.useNumColumn) + "/" + std::to_string(v.numColumnSize);
    // A missing node gives "none" and a node without the attribute gives "-", so the two losses
    // can be told apart.
    text += " vs:" + std::string(v.viewSettings ? v.viewSettings->GetAttribute("backcolor", "-") : "none");
    text += " x:" + std::to_string(v.exportOn) + v.workbook + "/" + v.sheet + std::to_string(v.rowNum) +
            std::to_string(v.columnNum) + std::to_string(v.exportTitle);
    text += " d:" + std::to_string(v.dockPos.dockSide) + "," + std::to_string(v.dockPos.words[0]) + "," +
            std::to_string(v.dockPos.words[1]) + "," + std::to_string(v.dockPos.words[2]) + "," +
            std::to_string(v.dockPos.words[3]) + "," + std::to_string(v.dockPos.index) + "," +
            std::to_string(v.dockPos.rect.left) + std::to_string(v.dockPos.rect.bottom) +
            std::to_string(v.dockPos.docking) + std::to_string(v.dockPos.visible) + "," +
            std::to_string(v.dockBar);
    text += " w:" + std::to_string(v.wkspid) + "/" + std::to_string(v.curSelected);
    text += " c:" + std::to_string(v.composite) + v.compositeName + "[";
    for (const QvDb2::CColumn& column : v.compositeColumns)
        text += column.name + "/" + column.acronym + "/" + std::to_string(column.width) + ";";
    for (const SCompositeSource& source : v.compositeTables) {
        text += source.name + "(";
        for (int to : source.map) text += std::to_string(to) + ",";
        text += ")";
    }
    // Only the node's name goes into the text; a test that cares about its attributes has to check
    // them separately.
    text += "] p:" + std::string(v.privateNode ? v.privateNode->GetName() : "none");
    text += " news:" + std::to_string(v.timeColumn) + "/" + std::to_string(v.messageColumn);
    // Tells only whether a layout exists. The panes are compared by describing their leaves one by
    // one.
    text += " split:" + std::string(v.split ? "yes" : "no");
    return text;
}

// Saves a full configuration, has xmllint and Python read it, lets Python write it anew and loads
// that copy. The loader is thus tried on XML that its own writer didn't produce.
TEST_F(DesktopConfigTest, ARecordComesBackWholeThroughXmllintAndPythonsXmlLibrary) {
    CDesktopConfig saved;
    // Flags 0, show command 2 (minimised), minimised corner (0,0), maximised corner (-4,-4), then
    // the normal rectangle. The file's order differs: flags and command, rectangle, maximised
    // corner, minimised corner, hence "(0:1)(0,0,1280,1000)(-4,-4)(0,0)" below.
    saved.placement = {sizeof(WINDOWPLACEMENT), 0, 2, {0, 0}, {-4, -4}, {0, 0, 1280, 1000}};
    saved.toolbar = 0;
    saved.prikaztoolbar = 1;
    saved.MBTime = 1;
    saved.tabs = 0;
    saved.unitables = 1;
    saved.chosenMarket = "TQBR";
    saved.adminView = saved.accessAdminView = 1;
    saved.children.push_back(TableView());
    CViewConfig splitFrame;
    splitFrame.atype = 7;
    splitFrame.split = std::make_unique<SSplitLayoutNode>();
    splitFrame.split->splitType = 1;
    splitFrame.split->splitPosPct = 30;
    splitFrame.split->pane1 = std::make_unique<SSplitLayoutNode>();
    splitFrame.split->pane1->leaf = std::make_unique<CViewConfig>(TableView());
    splitFrame.split->pane2 = std::make_unique<SSplitLayoutNode>();
    splitFrame.split->pane2->leaf = std::make_unique<CViewConfig>();
    // Beside the full record in the first pane, this leaf sets just a table name, so a nearly
    // default record makes the trip too.
    splitFrame.split->pane2->leaf->table = "QUOTES_TQ";
    saved.children.push_back(std::move(splitFrame));
    // The map key repeats the band's own id. One band has only the new-line flag and the other
    // only the hidden flag, so swapping the two would be noticed.
    saved.bands[59393] = {59393, 400, true, false, 0};
    saved.bands[59392] = {59392, 250, false, true, 1};
    saved.exports.push_back(std::make_unique<CConfigNode>("export"));
    saved.exports.back()->SetAttribute("table", "DEALS_TQ");
    saved.importSettings = std::make_unique<CConfigNode>("import");
    saved.importSettings->SetAttributeInt("Interval", 30);
    SDataOnDemandSettings onDemand;
    onDemand.enabled = true;
    onDemand.blocks["TQBR"] = {"TQBR", true, {"SBER", "GAZP"}};
    // The data-on-demand choice isn't set on the configuration itself: Save takes it from the
    // controller's settings.
    controller->GetSettings()->m_dataOnDemand = onDemand;

    const std::string path = Path("saved.xml");
    ASSERT_TRUE(saved.Save(path));
    EXPECT_EQ(Command("xmllint --noout '" + path + "'"), "");
    // The minimised frame comes back shown normally; a dock bar of -1 is the largest 64-bit number.
    EXPECT_EQ(Python("attribute '" + path + "' . mainfrm"), "(0:1)(0,0,1280,1000)(-4,-4)(0,0)");
    EXPECT_EQ(Python("attribute '" + path + "' child/dockplacement dockbar"), "18446744073709551615");
    // The percent position travels bit for bit as the int32 of "floattop".
    EXPECT_EQ(Python("dock '" + path + "'"), "37.250000 37.25\n0.000000 0.0\n37.250000 37.25\n0.000000 0.0");

    const std::string rewritten = Path("rewritten.xml");
    Python("rewrite '" + path + "' '" + rewritten + "'");
    // The settings are emptied first, so what is found in them after Load can only have come from
    // the file.
    controller->GetSettings()->m_dataOnDemand = {};
    CDesktopConfig loaded;
    ASSERT_TRUE(loaded.Load(rewritten));
    EXPECT_TRUE(loaded.GetLoadProblems().empty());
    EXPECT_EQ(loaded.placement.showCmd, 1u);
    EXPECT_EQ(loaded.placement.rcNormalPosition.right, 1280);
    // The test never sets statusbar, so its 1 is a default that has to hold through the file.
    EXPECT_EQ(
        std::vector<int>({loaded.toolbar, loaded.prikaztoolbar, loaded.MBTime, loaded.tabs, loaded.unitables,
                          loaded.statusbar, loaded.adminView, loaded.accessAdminView}),
        std::vector<int>({0, 1, 1, 0, 1, 1, 1, 1}));
    EXPECT_EQ(loaded.chosenMarket, "TQBR");
    ASSERT_EQ(loaded.children.size(), 2u);
    const CViewConfig expected = TableView();
    EXPECT_EQ(Describe(loaded.children[0]), Describe(expected));
    // Comparing the bits rules out even the smallest rounding, which a comparison with a tolerance
    // would let pass.
    EXPECT_EQ(std::bit_cast<DWORD>(loaded.children[0].dockPos.GetPctPos()), std::bit_cast<DWORD>(37.25f));
    ASSERT_TRUE(loaded.children[1].split);
    const SSplitLayoutNode& root = *loaded.children[1].split;
    EXPECT_EQ(root.splitType, 1u);
    EXPECT_EQ(root.splitPosPct, 30u);
    ASSERT_TRUE(root.pane1 && root.pane2 && root.pane1->leaf && root.pane2->leaf);
    EXPECT_EQ(Describe(*root.pane1->leaf), Describe(expected));
    EXPECT_EQ(root.pane2->leaf->table, "QUOTES_TQ");
    EXPECT_EQ(loaded.bands.size(), 2u);
    EXPECT_TRUE(loaded.bands[59393].newline);
    EXPECT_TRUE(loaded.bands[59392].hidden);
    EXPECT_EQ(loaded.bands[59392].index, 1u);
    ASSERT_EQ(loaded.exports.size(), 1u);
    EXPECT_STREQ(loaded.exports[0]->GetAttribute("table", ""), "DEALS_TQ");
    ASSERT_TRUE(loaded.importSettings);
    EXPECT_EQ(loaded.importSettings->GetAttributeInt("Interval", 0), 30);
    // The data-on-demand choice went to the settings, applied.
    const SDataOnDemandSettings& read = controller->GetSettings()->m_dataOnDemand;
    EXPECT_TRUE(read.enabled);
    ASSERT_EQ(read.blocks.count("TQBR"), 1u);
    EXPECT_EQ(read.blocks.at("TQBR").tickers, (std::vector<std::string>{"SBER", "GAZP"}));
    // One entry is expected for the whole test: the load applies the choice once, and the save
    // before it adds none.
    EXPECT_EQ(Only({"server0.ApplyDataOnDemandRequests"}),
              (std::vector<std::string>{"server0.ApplyDataOnDemandRequests 1"}));
}

// Saved, read and saved again, a desktop file is the same bytes, whatever its windows' split layouts.
TEST_F(DesktopConfigTest, ASavedFileReadAndSavedAgainIsTheSameBytes) {
    // Builds a pane holding a full record; the table name tells the panes apart.
    auto leaf = [](const char* table) {
        auto node = std::make_unique<SSplitLayoutNode>();
        node->leaf = std::make_unique<CViewConfig>(TableView());
        node->leaf->table = table;
        return node;
    };
    // Takes over both panes. Either may be null, which is how the one-sided and empty layouts
    // below are made.
    auto split = [](std::unique_ptr<SSplitLayoutNode> one, std::unique_ptr<SSplitLayoutNode> two) {
        auto node = std::make_unique<SSplitLayoutNode>();
        node->splitType = 1;
        node->splitPosPct = 30;
        node->pane1 = std::move(one);
        node->pane2 = std::move(two);
        return node;
    };
    // The layouts are functions because a tree of unique pointers can't be copied out of a
    // constant table; each call builds one that the frame can own. "no split" gives no node at
    // all, while "no pane" gives a node with two null panes.
    const struct {
        const char* name;
        std::function<std::unique_ptr<SSplitLayoutNode>()> layout;
    } cases[] = {
        {"no split", [] { return std::unique_ptr<SSplitLayoutNode>(); }},
        {"two panes", [&] { return split(leaf("A"), leaf("B")); }},
        {"nested", [&] { return split(split(leaf("A"), leaf("B")), split(leaf("C"), nullptr)); }},
        {"only the first pane", [&] { return split(leaf("A"), nullptr); }},
        {"only the second pane", [&] { return split(nullptr, split(leaf("B"), leaf("C"))); }},
        {"no pane", [&] { return split(nullptr, nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDesktopConfig saved;
        saved.placement = {sizeof(WINDOWPLACEMENT), 0, 1, {0, 0}, {-4, -4}, {0, 0, 1280, 1000}};
        saved.chosenMarket = "TQBR";
        saved.children.push_back(TableView());
        CViewConfig frame;
        frame.atype = 7;
        frame.split = c.layout();
        saved.children.push_back(std::move(frame));
        saved.bands[59393] = {59393, 400, true, false, 0};
        saved.exports.push_back(std::make_unique<CConfigNode>("export"));
        saved.exports.back()->SetAttribute("table", "DEALS_TQ");

        const std::string first = Path("first.xml"), second = Path("second.xml");
        ASSERT_TRUE(saved.Save(first));
        CDesktopConfig loaded;
        ASSERT_TRUE(loaded.Load(first));
        EXPECT_TRUE(loaded.GetLoadProblems().empty());
        ASSERT_TRUE(loaded.Save(second));
        // A lone pane is the delicate case. The loader drops both panes when "pane2" is absent, so
        // a first file with just "pane1" would lose it on loading, and the second file would
        // differ.
        EXPECT_EQ(testing_support::ReadAll(second), testing_support::ReadAll(first));
    }
}

// A file is accepted only with the root "config", the program name "qvadmin" and a complete frame
// placement; "(7)" in place of the last pair is enough to refuse it. Refusal is a false result,
// not an exception.
TEST_F(DesktopConfigTest, FilesOfAnotherProgramOrWithoutAFramePlacementAreRefused) {
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"<config program_name=\"qvadmin\" mainfrm=\"(0:1)(1,2,3,4)(5,6)(7,8)\"/>", true},
        {"<config mainfrm=\"(0:1)(1,2,3,4)(5,6)(7,8)\"/>", false},
        {"<config program_name=\"other\" mainfrm=\"(0:1)(1,2,3,4)(5,6)(7,8)\"/>", false},
        {"<desktop program_name=\"qvadmin\" mainfrm=\"(0:1)(1,2,3,4)(5,6)(7,8)\"/>", false},
        {"<config program_name=\"qvadmin\" mainfrm=\"(0:1)(1,2,3,4)(5,6)(7)\"/>", false},
        {"<config program_name=\"qvadmin\"/>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Path("case.xml");
        testing_support::WriteAll(path, c.text);
        CDesktopConfig config;
        EXPECT_EQ(config.Load(path), c.accepted);
    }
    CDesktopConfig config;
    // A missing or empty file throws instead of returning false, so a caller has to be ready for
    // both outcomes.
    EXPECT_THROW(config.Load(Path("missing.xml")), Win32::CException);
    testing_support::WriteAll(Path("empty.xml"), "");
    EXPECT_THROW(config.Load(Path("empty.xml")), Win32::CException);
}

// Loads a file with the two required root attributes and one bare child. Some switches default to
// 1 and others to 0, so an absent attribute can't simply be read as zero.
TEST_F(DesktopConfigTest, AbsentAttributesTakeTheirFileDefaults) {
    CDesktopConfig config;
    ASSERT_TRUE(config.Load(Write("", "<child/>")));
    EXPECT_EQ(std::vector<int>({config.statusbar, config.systime, config.tabs}), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(std::vector<int>({config.toolbar, config.toolbargraph, config.newtoolbar,
                                config.owntabletoolbar, config.unitables, config.MBTime}),
              std::vector<int>({0, 0, 0, 0, 0, 0}));
    ASSERT_EQ(config.children.size(), 1u);
    const CViewConfig& view = config.children[0];
    EXPECT_EQ(std::vector<int>({view.wkspid, view.curSelected, view.timeColumn, view.messageColumn}),
              std::vector<int>({0, 0, -1, -1}));
    EXPECT_EQ(view.rowNum, 1u);
    // The structure's length is filled in even though the child has no placement, while the show
    // command stays 0.
    EXPECT_EQ(view.placement.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(view.placement.showCmd, 0u);
}

// One file repeats a band, a data block and a filter column, because the rule differs: bands and
// blocks ignore the later entry, filters are replaced by it.
TEST_F(DesktopConfigTest, DuplicatesKeepTheFirstBandAndBlockAndTheLastFilter) {
    CDesktopConfig config;
    ASSERT_TRUE(
        config.Load(Write("",
                          "<rebar ID=\"5\" size=\"10\"/><rebar ID=\"5\" size=\"20\"/>"
                          "<DataOnDemand DataOnDemandOn=\"1\"><b Block=\"TQBR\" DataOnDemandOn=\"1\">"
                          "<t Ticker=\"SBER\"/></b><b Block=\"TQBR\"><t Ticker=\"GAZP\"/></b></DataOnDemand>"
                          "<child><filters><filter col=\"2\"><e value=\"A\"/></filter>"
                          "<any col=\"2\" not=\"1\"><e value=\"B\"/><x value=\"C\"/></any></filters></child>"
                          "<child><newscolumn/></child>")));
    EXPECT_EQ(config.bands.at(5).size, 10u);
    const SDataOnDemandSettings& read = controller->GetSettings()->m_dataOnDemand;
    EXPECT_TRUE(read.enabled);
    // The second "TQBR" block is dropped whole, not merged, so GAZP doesn't appear.
    EXPECT_EQ(read.blocks.at("TQBR").tickers, (std::vector<std::string>{"SBER"}));
    ASSERT_EQ(config.children.size(), 2u);
    // The second entry for column 2 replaces the first, so "A" is gone and B and C remain. It is
    // called "any" and one of its values "x", which shows that the element names inside "filters"
    // aren't checked.
    const SViewFilter& filter = config.children[0].filters.at(2);
    EXPECT_TRUE(filter.isNot);
    EXPECT_EQ(filter.values, (std::set<CVarType>{CVarType("B"), CVarType("C")}));
    // An empty "newscolumn" gives 0, not the -1 of its absence.
    EXPECT_EQ(config.children[1].timeColumn, 0);
}

TEST_F(DesktopConfigTest, BadEntriesAreSkippedAndReported) {
    // A table name of 64 characters is too long, as is the nine-character market name below;
    // either costs the whole child, not just the attribute.
    const std::string longTable(64, 'T');
    std::string body = "<child table=\"" + longTable + "\"/>";  // left out
    body += "<child market=\"TQBR_LONG\" title=\"x\"/>";        // left out
    body +=
        "<child table=\"ORDERS\"><order><col pos=\"1\" num=\"7\"/><col pos=\"2\" num=\"8\"/>"
        "<col pos=\"-1\" num=\"9\"/></order></child>";
    body +=
        "<child table=\"C\" composite=\"1\"><composite name=\"n\"><tables>"
        "<tab num=\"0\" name=\"A\"><map num=\"0\" to=\"3\"/><map num=\"5\" to=\"4\"/></tab>"
        "<tab num=\"9\" name=\"B\"/></tables></composite></child>";
    body += "<child table=\"D\" composite=\"2\"/>";
    std::string deep = "<tableconfig table=\"leaf\"/>";
    // Each pass wraps the layout in one more level, two passes more than the permitted depth. The
    // empty "pane2" is needed: without it the loader would ignore "pane1" and never go deep.
    for (int i = 0; i < CViewConfig::kMaxSplitDepth + 2; ++i) deep = "<pane1>" + deep + "</pane1><pane2/>";
    body += "<child table=\"E\" atype=\"7\"><split>" + deep + "</split></child>";  // left out
    body +=
        "<child table=\"F\" atype=\"7\"><split splitpospct=\"40\"><pane1><tableconfig table=\"G\"/></pane1>"
        "</split></child>";

    CDesktopConfig config;
    ASSERT_TRUE(config.Load(Write("", body)));
    // Seven children are written; the long table, the long market and the deep split are left out,
    // which leaves four.
    ASSERT_EQ(config.children.size(), 4u);
    EXPECT_EQ(config.children[0].table, "ORDERS");
    // "pos" is the index and "num" the value: positions 1 and 2 give 7 and 8, the gap at 0 is
    // filled with 0, and position -1 is skipped.
    EXPECT_EQ(config.children[0].columnOrder, (std::vector<int>{0, 7, 8}));
    const CViewConfig& composite = config.children[1];
    ASSERT_EQ(composite.compositeTables.size(), 2u);
    EXPECT_EQ(composite.compositeTables[0].name, "A");
    // Two "map" entries make a map of two places. Number 0 sets the first to 3; number 5 lies
    // outside, so the second stays 0.
    EXPECT_EQ(composite.compositeTables[0].map, (std::vector<int>{3, 0}));
    // Likewise two "tab" entries make two places, and number 9 fits neither, so the second source
    // stays unnamed.
    EXPECT_EQ(composite.compositeTables[1].name, "");
    EXPECT_EQ(config.children[2].composite, 0);
    // A split with "pane1" but no "pane2" has no panes.
    ASSERT_TRUE(config.children[3].split);
    EXPECT_EQ(config.children[3].split->splitPosPct, 40u);
    EXPECT_FALSE(config.children[3].split->pane1);

    // One problem each for the long table, the long market, position -1, map number 5, tab number
    // 9, composite 2 and the deep split. The split without "pane2" adds none.
    EXPECT_EQ(config.GetLoadProblems().size(), 7u);
    const std::vector<std::string> reports = ConfigReports();
    ASSERT_EQ(reports.size(), 7u);
    EXPECT_NE(reports[0].find("\"table\""), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find(Path("desk.xml")), std::string::npos) << reports[0];
}

TEST_F(DesktopConfigTest, TheFloatingValuesReadLastWinAndOnlySomeKindsKeepTheirPrivateSubtree) {
    CDesktopConfig config;
    ASSERT_TRUE(
        config.Load(Write("",
                          "<child atype=\"2\"><graph k=\"1\"/><dockplacement pctpos=\"55.5\" bar=\"3\"/>"
                          "</child><child atype=\"3\"><news k=\"2\"/><graph k=\"1\"/></child>")));
    ASSERT_EQ(config.children.size(), 2u);
    // The file gives 55.5 and 3, yet both read as 0. The floating values are read later into the
    // same storage, and since they are absent here their zeros overwrite what was there.
    EXPECT_EQ(config.children[0].dockPos.GetPctPos(), 0.0f);
    EXPECT_EQ(config.children[0].dockPos.GetBar(), 0u);
    ASSERT_TRUE(config.children[0].privateNode);
    // The names are looked for in a fixed order, the last found kept: "news" after "graph".
    EXPECT_STREQ(config.children[1].privateNode->GetName(), "news");

    const std::string path = Path("again.xml");
    ASSERT_TRUE(config.Save(path));
    CDesktopConfig again;
    ASSERT_TRUE(again.Load(path));
    // A view of kind 2 reads its private subtree but doesn't write it, so it is gone after one
    // save; kind 3 keeps its own.
    EXPECT_FALSE(again.children[0].privateNode);
    ASSERT_TRUE(again.children[1].privateNode);
    EXPECT_STREQ(again.children[1].privateNode->GetAttribute("k", ""), "2");
}

TEST_F(DesktopConfigTest, AFailedSaveIsReportedAndLeavesNoFile) {
    CDesktopConfig config;
    const std::string path = Path("no-such-folder/desk.xml");
    // The folder doesn't exist, so the file can't be created. Save answers with false and a
    // report, unlike Load, which throws for a missing file.
    EXPECT_FALSE(config.Save(path));
    EXPECT_EQ(controller->GetLastErrorRecord().caption, "Ошибка сохранения конфигурации");
    EXPECT_EQ(controller->GetPendingReports().size(), 1u);
}

// The record owns its layout and private node through unique pointers, so copying has to clone
// them. The leaf inside the pane is checked as well, because a clone of the top level alone would
// not be enough.
TEST(ViewConfig, CopiesOwnTheirSplitLayoutAndPrivateSubtree) {
    CViewConfig view = TableView();
    view.split = std::make_unique<SSplitLayoutNode>();
    view.split->pane1 = std::make_unique<SSplitLayoutNode>();
    view.split->pane1->leaf = std::make_unique<CViewConfig>();
    CViewConfig copy = view;
    ASSERT_TRUE(copy.split && copy.split->pane1 && copy.split->pane1->leaf && copy.privateNode);
    EXPECT_NE(copy.split.get(), view.split.get());
    EXPECT_NE(copy.split->pane1->leaf.get(), view.split->pane1->leaf.get());
    EXPECT_NE(copy.privateNode.get(), view.privateNode.get());
    // Assigning a record to itself must not free the owned trees before they are copied; the text
    // comparison then shows whether it is still whole.
    copy = copy;
    EXPECT_EQ(Describe(copy), Describe(view));
}

}  // namespace
