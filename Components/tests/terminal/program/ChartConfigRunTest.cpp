// The chart's configuration in the running program against the demo market: a quotes row opens the
// default chart of its instrument (price over volume), whose configuration is valid XML that
// rebuilds the same chart, keeps indicators and drawings across a reload, and comes back from the
// desktop's record; the default configuration of both demo boards.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ui/ViewConfig.h"
#include "terminal/chartwindow/ui/DefaultGraphConfig.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/controls/NumericText.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"

namespace {

using namespace program_test;
using testing_support::Shell;

// Pumps the program until at least count charts are open and the last of them has its window, its
// graph and at least one zone. The last chart in the list is taken as the newest, so a caller
// passes the number it expects once its own chart is open, and gets null when too few appeared in
// ten seconds.
CGraphWindow* WaitForChart(program::CProgram& program, size_t count) {
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            const auto charts = Charts(program);
            if (charts.size() < count) return false;
            chart = charts.back();
            return chart->m_hWnd && chart->GetGraph() && !chart->GetGraph()->GetZones().empty();
        },
        10s);
    return chart;
}

// The element as a file: "xmllint --noout" on its UTF-8 text.
std::string SaveChecked(const Win32::CConfigNode& node, const testing_support::TempDir& folder,
                        const char* name) {
    // The file keeps its windows-1251 encoding; a converted copy is piped to the checker. The sed
    // step must go with iconv: without it the declaration would still name windows-1251 over text
    // that is now UTF-8.
    const std::string path = folder.file(name);
    node.Save(path.c_str());
    const auto lint =
        Shell("iconv -f cp1251 -t utf-8 " + path + " | sed 's/windows-1251/utf-8/' | xmllint --noout - 2>&1");
    // Errors were redirected into the output, so an empty output means well-formed XML. An EXPECT
    // is used, so the path is returned in either case and the later comparisons still run.
    EXPECT_EQ(lint.output, "") << name;
    return path;
}

// Python's xml.etree says whether two files hold the same tree (attribute order aside).
bool SameTree(const std::string& a, const std::string& b) {
    // Each element becomes a tuple of its tag, its sorted attributes and its children in file
    // order. Two files that list the same children in another order therefore differ, while text
    // between the tags is not compared.
    const auto result = Shell(
        "python3 -c 'import sys,xml.etree.ElementTree as E\n"
        "def c(e): return (e.tag,sorted(e.attrib.items()),[c(x) for x in e])\n"
        "print(c(E.parse(sys.argv[1]).getroot())==c(E.parse(sys.argv[2]).getroot()))' " +
        a + " " + b);
    // A file that cannot be read or parsed makes Python stop before it prints, which counts as a
    // difference here.
    return result.output == "True\n";
}

// A configuration zone holding one instrument with the given series and defaults for the rest. The
// naming case further down passes an empty list, since it needs just a zone with a name.
SGraphConfigZone Zone(std::vector<SGraphConfigParam> params) {
    SGraphConfigInstrument instrument;
    instrument.market = "TQBR";
    instrument.seccode = instrument.name = "SBER";
    instrument.params = std::move(params);
    SGraphConfigZone zone;
    zone.instruments.push_back(std::move(instrument));
    return zone;
}

// The result points into the instrument's own vector, so it holds until that vector is changed or
// the configuration is rebuilt. Null when no series has the key.
const SGraphConfigParam* FindParam(const SGraphConfigInstrument& instrument, const std::string& key) {
    for (const SGraphConfigParam& param : instrument.params)
        if (param.key == key) return &param;
    return nullptr;
}

// Takes one chart through its whole life: opened from a quotes row, changed, saved, rebuilt from
// what was saved, and opened again from the desktop's record. Each step saves to a new file, and
// neighbouring files are compared as trees. The charts stay open, so the count passed to
// WaitForChart grows from 1 to 3.
TEST(ChartConfigRun, AQuotesRowOpensTheDefaultChartThatItsConfigurationRebuilds) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // A failed ASSERT inside this lambda leaves the lambda alone; the demo run around it still
        // ends in its usual way.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        ui_input::DoubleClick(quotes->GetList(), ListCellPoint(quotes->GetList(), 0, LastColumn(*quotes)));
        CGraphWindow* chart = WaitForChart(program, 1);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraph& graph = *chart->GetGraph();
        ASSERT_EQ(graph.GetZones().size(), 2u);
        EXPECT_EQ(graph.GetZones()[0]->GetHeight(), 67.0);
        EXPECT_EQ(graph.GetZones()[1]->GetHeight(), 33.0);
        EXPECT_EQ(graph.GetZones()[0]->GetTitle(), "[0] Область");
        EXPECT_EQ(graph.GetZones()[1]->GetTitle(), "[1] Область");
        EXPECT_EQ(chart->GetTitle(), "График");
        GraphConfig& config = chart->GetGraphConfig();
        ASSERT_EQ(config.size(), 2u);
        ASSERT_EQ(config[0].instruments.size(), 1u);
        const SGraphConfigInstrument& price = config[0].instruments[0];
        // A copy, because price refers into the chart's configuration, which is rebuilt below,
        // while the code is compared once more at the end of the test.
        const std::string code = price.name;
        EXPECT_EQ(price.market, "TQBR");
        const SGraphConfigParam* last = FindParam(price, "tabTradesMin.I_LAST");
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->check);
        const SGraphConfigParam* volume = FindParam(config[1].instruments.at(0), "tabTradesMin.I_LASTVOLLOT");
        ASSERT_NE(volume, nullptr);
        EXPECT_TRUE(volume->check);
        EXPECT_EQ(volume->style, 5);
        // The configuration says what should be shown; these two checks ask the graph whether the
        // series were really drawn, each in its own zone.
        EXPECT_TRUE(graph.GetZones()[0]->HasGraphDraw("tabTradesMin.I_LAST", price.ModelName()));
        EXPECT_TRUE(graph.GetZones()[1]->HasGraphDraw("tabTradesMin.I_LASTVOLLOT", price.ModelName()));

        // An indicator on the price, a drawing with levels on the price zone, a colour of the volume zone.
        SGraphConfigMathModel sma;
        sma.key = "00112233445566778899AABBCCDDEEFF";
        // The group key ties the indicator to an instrument's model and the curve key to one
        // series of it. The model name is the market followed by the code, for example TQBR and
        // SBER give TQBRSBER.
        sma.groupkey = price.ModelName();
        sma.curvekey = "tabTradesMin.I_LAST";
        sma.config.functionName = "SMA";
        sma.config.axis = 2;
        sma.config.parameters = {CVarType(9)};
        config[0].mathmodels.push_back(sma);
        // One on a model the chart does not have stays out of the chart and of nothing else.
        SGraphConfigMathModel lost = sma;
        lost.key = "FFEEDDCCBBAA99887766554433221100";
        lost.groupkey = "TQBRNONE";
        config[0].mathmodels.push_back(lost);
        // Up to here only the configuration data has changed; this call carries it into the graph.
        // Two indicators are listed by now and one draw is expected, as TQBRNONE matches no model
        // of the chart.
        chart->RestoreConfiguration();
        EXPECT_EQ(graph.GetZones()[0]->GetMathModelDraws().size(), 1u);
        // Within today's history: the rebuilt chart moves a point at or before the day's start onto it.
        const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
        // Ten minutes back, but not before the first second of the day. At five past midnight, ten
        // minutes back would be 23:55 of the day before, so the day's start plus one second is
        // taken instead.
        const TimeValue from = std::max<TimeValue>(now - 600, GetDayStart(now) + 1);
        // The second point must lie after the first. Exactly at midnight from is now + 1, so the
        // second point becomes now + 2 rather than now.
        QvGraph::CGraphModelDraw* fib =
            graph.GetZones()[0]->AddModelDraw(6, {}, {{from, 250.0}, {std::max(now, from + 1), 260.0}}, true);
        ASSERT_NE(fib, nullptr);
        // The level count and the colour set below serve as marks: both are looked for again in
        // the rebuilt chart.
        fib->SetFibLevels(5);
        graph.GetZones()[1]->GetFont().color2 = RGB(1, 2, 3);

        // Once laid out, an axis shows the decimals its range needs (the volumes need none), whatever
        // the default configuration gave it; the rebuilt chart keeps those it was saved with.
        ASSERT_TRUE(graph.GetZones()[1]->HasAxis(2));
        // Read before saving, to be compared with the axis of the rebuilt chart. The number is not
        // written out here because it depends on the volumes of the day.
        const int volumeDecimals = graph.GetZones()[1]->FindAxis(2)->GetPrecision();
        testing_support::TempDir folder;
        // saved owns the tree and SetConfiguration receives a bare pointer to it, so it has to
        // live through that call.
        const auto saved = chart->GetConfiguration(false);
        const std::string first = SaveChecked(*saved, folder, "first.xml");
        chart->SetConfiguration(saved.get());
        // Asked from the chart again, as graph was taken before the rebuild. The zones, the
        // indicator and the drawing are likewise looked up anew instead of through the earlier
        // pointers.
        QvGraph::CGraph& rebuilt = *chart->GetGraph();
        ASSERT_EQ(rebuilt.GetZones().size(), 2u);
        EXPECT_EQ(rebuilt.GetZones()[0]->GetMathModelDraws().size(), 1u);
        ASSERT_EQ(rebuilt.GetZones()[0]->GetModelDraws().size(), 1u);
        EXPECT_EQ(rebuilt.GetZones()[0]->GetModelDraws()[0]->GetFibLevels(), 5);
        EXPECT_EQ(rebuilt.GetZones()[1]->GetFont().color2, RGB(1, 2, 3));
        ASSERT_TRUE(rebuilt.GetZones()[1]->HasAxis(2));
        EXPECT_EQ(rebuilt.GetZones()[1]->FindAxis(2)->GetPrecision(), volumeDecimals);
        const std::string second = SaveChecked(*chart->GetConfiguration(false), folder, "second.xml");
        // Equal trees mean that a save, a rebuild and another save lose nothing and add nothing.
        // On failure the plain diff is printed, in which a mere change of attribute order may show
        // as well.
        EXPECT_TRUE(SameTree(first, second)) << Shell("diff " + first + " " + second).output;

        // The desktop's record opens the same chart again.
        CViewConfig record;
        ASSERT_TRUE(chart->GetWindowDescription(record, 0));
        EXPECT_EQ(record.atype, 3);
        mainframe::SChildPlacement placement;
        placement.visible = true;
        ASSERT_NE(program.GetFrame()->OpenChartWindow(0, record.privateNode.get(), placement, false),
                  nullptr);
        // The first chart is still open, so two are waited for. The check that restored differs
        // from chart guards against having been handed the old one.
        CGraphWindow* restored = WaitForChart(program, 2);
        ASSERT_NE(restored, nullptr);
        ASSERT_NE(restored, chart);
        EXPECT_EQ(restored->GetGraph()->GetZones().size(), 2u);
        // The graph's id comes back with the record rather than being made anew for the second
        // window.
        EXPECT_EQ(restored->GetGraph()->GetId(), rebuilt.GetId());
        const std::string third = SaveChecked(*restored->GetConfiguration(false), folder, "third.xml");
        // Only the window's own handle differs.
        Shell("sed -i 's/clientwnd=\"[0-9]*\"//' " + second + " " + third);
        // The sed above edits both files in place. That is why it comes after second has been
        // compared with first, when its window handle is no longer needed.
        EXPECT_TRUE(SameTree(second, third)) << Shell("diff " + second + " " + third).output;

        // Ctrl+G on the row, clicked in its window brought forward, opens another chart of the instrument.
        ASSERT_TRUE(ClickWindowTab(quotes->m_hWnd));
        // The click puts the row under the list's selection first, so that the hot key has an
        // instrument to act on.
        ui_input::Click(quotes->GetList(), ListCellPoint(quotes->GetList(), 0, LastColumn(*quotes)));
        ASSERT_TRUE(PressHotKey(33464));
        CGraphWindow* another = WaitForChart(program, 3);
        ASSERT_NE(another, nullptr);
        ASSERT_NE(another, restored);
        ASSERT_FALSE(another->GetGraphConfig().empty());
        EXPECT_EQ(another->GetGraphConfig()[0].instruments.at(0).name, code);
    });
}

// Writes the default configuration straight into a node, without opening a chart, and checks the
// attributes as they would be saved. The expected numbers are worked out from the instrument's own
// price step, so whichever instrument comes first on the board will do.
TEST(ChartConfigRun, TheDefaultChartListsTheNumericFieldsOfBothBoards) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        for (const char* board : {"TQBR", "PSFU"}) {
            SCOPED_TRACE(board);
            std::map<std::string, SSecurityInfo> instruments;
            ASSERT_TRUE(server.LoadInstruments(board, instruments));
            ASSERT_FALSE(instruments.empty());
            const SSecurityInfo& instrument = instruments.begin()->second;
            Win32::CConfigNode graph("graph");
            WriteDefaultGraphConfig(server, instrument.shortName, board, instrument, graph, 0);
            const Win32::CConfigNode* zone0 = graph.FindChild("zone0");
            ASSERT_NE(zone0, nullptr);
            // Heights are stored as text with six decimals, hence the string comparison. The empty
            // default makes a missing attribute fail.
            EXPECT_STREQ(zone0->GetAttribute("height", ""), "67.000000");
            EXPECT_STREQ(graph.FindChild("zone1")->GetAttribute("height", ""), "33.000000");
            const Win32::CConfigNode* graphConfig = graph.FindChild("graphconfig");
            ASSERT_EQ(graphConfig->GetChildCount(), 2);
            // Both zones list the same series; what sets them apart is which one is ticked, the
            // price in the first and the volume in the second.
            for (int z = 0; z < 2; ++z) {
                const Win32::CConfigNode* entry = graphConfig->GetChild(z)->FindChild("instrument");
                ASSERT_NE(entry, nullptr);
                // This is the largest unsigned 32-bit number, the same bits as -1.
                EXPECT_STREQ(entry->GetAttribute("from", ""), "4294967295");
                EXPECT_STREQ(entry->GetAttribute("market", ""), board);
                std::map<std::string, const Win32::CConfigNode*> params;
                std::vector<COLORREF> colours;
                for (int p = 0; p < entry->GetChildCount(); ++p) {
                    // The map serves the lookups by key, while the colours are kept in the order
                    // of the entries, which is what the repeating palette depends on.
                    params[entry->GetChild(p)->GetAttribute("key", "")] = entry->GetChild(p);
                    colours.push_back(entry->GetChild(p)->GetAttributeUInt("color1", 1));
                }
                // Guards the access to index 12 below. The colours repeat after twelve entries, so
                // index 12 has the colour of index 0.
                ASSERT_GT(colours.size(), 12u);
                EXPECT_EQ(colours[0], RGB(255, 0, 0));
                EXPECT_EQ(colours[12], RGB(255, 0, 0)) << "the thirteenth is red again";
                for (const char* skipped : {"tabTradesMin.I_MIN", "tabTradesMin.I_MAX", "tabTradesMin.I_OPEN",
                                            "tabQuotes.I_NAME", "tabQuotes.I_RID", "tabTradesMin.I_PERIOD"})
                    EXPECT_EQ(params.count(skipped), 0u) << skipped;
                // These have to be assertions: operator[] on the map would insert a null pointer
                // for a missing key, and the lines below would read through it.
                ASSERT_EQ(params.count("tabTradesMin.I_LAST"), 1u);
                ASSERT_EQ(params.count("tabTradesMin.I_LASTVOLLOT"), 1u);
                const Win32::CConfigNode* last = params["tabTradesMin.I_LAST"];
                const Win32::CConfigNode* volume = params["tabTradesMin.I_LASTVOLLOT"];
                char expectedBox[32];
                // The box is twenty price steps: a step of 0.01 gives 20 * 0.01 = 0.2, written as
                // 0.200000. The check below repeats that case as a literal, so it does not rest on
                // the same formula.
                std::snprintf(expectedBox, sizeof expectedBox, "%f", 20 * instrument.minStep);
                EXPECT_STREQ(last->GetAttribute("boxsize", ""), expectedBox);
                EXPECT_EQ(last->GetAttributeInt("precision", -1), GetDecimalPlaces(instrument.minStep));
                if (instrument.minStep == 0.01) {
                    EXPECT_STREQ(last->GetAttribute("boxsize", ""), "0.200000");
                }
                // The default of -1 matters where 0 is expected: a missing attribute fails instead
                // of passing for an unticked series.
                EXPECT_EQ(last->GetAttributeInt("check", -1), z == 0 ? 1 : 0);
                EXPECT_EQ(last->GetAttributeInt("legendvisible", -1), 1);
                EXPECT_EQ(volume->GetAttributeInt("check", -1), z == 1 ? 1 : 0);
                EXPECT_EQ(volume->GetAttributeInt("legendvisible", -1), 0);
            }
        }
    });
}

// The column index of a field in a table of the server's data source.
int ColumnOf(CServerController& server, const std::string& table, const char* field) {
    // Gives -1 both when the table is absent and when it has no such column.
    const QvDb2::CTable* data = server.GetDataSource()->GetTable(table.c_str());
    return data ? data->GetColumnIndex(field, -1) : -1;
}

// The keys of the ticked series of the zone's first instrument, in configuration order. The tests
// compare whole lists, so a change in that order shows up too. A zone without instruments makes
// at() throw.
std::vector<std::string> Shown(const SGraphConfigZone& zone) {
    std::vector<std::string> keys;
    for (const SGraphConfigParam& param : zone.instruments.at(0).params)
        if (param.check) keys.push_back(param.key);
    return keys;
}

// Works on the configuration first, with createNewZoneStruct adding zones as data, and then on the
// graph, once those zones are applied. One chart serves all the parts, so each part clears or
// replaces what the one before it left.
TEST(ChartConfigRun, NewZonesShowTheSeriesOfTheirSourceTable) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        // An empty chart as "Графики…" opens it, but not asking for its first series.
        program.GetFrame()->OpenChartWindow(0, nullptr, {}, false);
        CGraphWindow* chart = nullptr;
        // WaitForChart would not do here, as it waits for a zone and this chart opens empty. A
        // window with a graph is enough.
        program.PumpUntil([&] { return (chart = FindView<CGraphWindow>(program)) && chart->GetGraph(); },
                          10s);
        ASSERT_NE(chart, nullptr);
        CServerController& server = program.GetBinding(0)->GetController();
        const std::string quotes = server.GetMarketTableName("TQBR", 1);
        const std::string minutes = server.GetMarketTableName("TQBR", 7);
        std::map<std::string, SSecurityInfo> instruments;
        ASSERT_TRUE(server.LoadInstruments("TQBR", instruments));
        ASSERT_FALSE(instruments.empty());
        const std::string code = instruments.begin()->second.name;
        // Despite the variable's name this is whichever instrument the map lists first. A row id
        // of -1 marks one that was not found.
        const SSecurityInfo sber = server.GetModel().GetInstrumentBySecCode("TQBR", code);
        ASSERT_NE(sber.rowId, -1);
        // Each case names a source table and a column, and the series that should be ticked for
        // them. Column 0 asks for no single field and brings the table's usual pair: bid and ask
        // for quotes, price and volume for minutes. Style 4 is candles and 6 is point and figure.
        const struct {
            std::string table;
            int field;
            bool pointAndFigure;
            std::vector<std::string> shown;
            int minuteStyle;
        } cases[] = {
            // The board's trades carry a last price too: both last-price series show.
            {quotes,
             ColumnOf(server, quotes, "I_LAST"),
             false,
             {"tabAllTrades.I_LAST", "tabTradesMin.I_LAST"},
             4},
            {quotes, ColumnOf(server, quotes, "I_BID"), false, {"tabQuotes.I_BID"}, 4},
            {quotes, 0, false, {"tabQuotes.I_BID", "tabQuotes.I_ASK"}, 4},
            {minutes, 0, false, {"tabTradesMin.I_LAST", "tabTradesMin.I_LASTVOLLOT"}, 4},
            {minutes, ColumnOf(server, minutes, "I_LAST"), true, {"tabTradesMin.I_LAST"}, 6},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.table + " " + std::to_string(c.field));
            // Without this the zones would pile up from case to case, and both the size of 1 and
            // the name starting with [0] would fail from the second case on.
            chart->GetGraphConfig().clear();
            chart->GetTemplate().Reset();
            SNewZoneRequest request;
            request.market = "TQBR";
            request.name = code;
            request.table = c.table;
            request.field = c.field;
            request.pointAndFigure = c.pointAndFigure;
            ASSERT_TRUE(chart->createNewZoneStruct(request));
            const GraphConfig& config = chart->GetGraphConfig();
            ASSERT_EQ(config.size(), 1u);
            EXPECT_EQ(config[0].name, "[0] Область");
            EXPECT_EQ(Shown(config[0]), c.shown);
            const SGraphConfigInstrument& instrument = config[0].instruments[0];
            // The style and precision are checked on unticked series too, so the minute price must
            // have its style even where the bid alone is shown.
            for (const SGraphConfigParam& param : instrument.params) {
                EXPECT_NE(param.key, "tabTradesMin.I_MIN");
                if (param.key == "tabTradesMin.I_LAST") {
                    EXPECT_EQ(param.style, c.minuteStyle);
                }
                if (param.key == "tabQuotes.I_LAST") {
                    EXPECT_EQ(param.precision, GetDecimalPlaces(sber.minStep));
                }
            }
        }

        // A zone numbered past the names the zones carry.
        GraphConfig& config = chart->GetGraphConfig();
        config.assign(2, SGraphConfigZone());
        config[0] = Zone({});
        config[0].name = "[1] Цена";
        config[1].name = "[7] Объём";
        // The number follows the highest one found in the names, not the count of zones: with [1]
        // and [7] present it is 7 + 1 = 8, although there are two zones.
        EXPECT_EQ(chart->MakeZoneName(), "[8] Область");

        // Price over volume: the zones built for them take 67 and 33 percent once applied.
        config.clear();
        chart->GetTemplate().Reset();
        SNewZoneRequest price;
        price.market = "TQBR";
        price.name = code;
        price.table = minutes;
        price.field = ColumnOf(server, minutes, "I_LAST");
        ASSERT_TRUE(chart->createNewZoneStruct(price));
        SNewZoneRequest volume = price;
        volume.field = ColumnOf(server, minutes, "I_LASTVOLLOT");
        ASSERT_TRUE(chart->createNewZoneStruct(volume));
        EXPECT_EQ(Shown(config[1]), std::vector<std::string>{"tabTradesMin.I_LASTVOLLOT"});
        QvGraph::CGraph& graph = *chart->GetGraph();
        // createNewZoneStruct has filled the configuration alone, so the graph gets its two zones
        // by hand, in the same order as the configuration's. The graph takes ownership of each.
        for (int z = 0; z < 2; ++z) graph.AddZone(std::make_unique<QvGraph::CZone>(&graph), true);
        for (SGraphConfigZone& zone : config) zone.instruments[0].seriesChanged = true;
        chart->ApplyGraphConfig();
        EXPECT_EQ(graph.GetZones()[0]->GetHeight(), 67.0);
        EXPECT_EQ(graph.GetZones()[1]->GetHeight(), 33.0);
        const std::string model = config[0].instruments[0].ModelName();
        EXPECT_TRUE(graph.GetZones()[0]->HasGraphDraw("tabTradesMin.I_LAST", model));
        EXPECT_TRUE(graph.GetZones()[1]->HasGraphDraw("tabTradesMin.I_LASTVOLLOT", model));

        // A template's point and figure on a time chart draws candles.
        SGraphFieldSettings fields = chart->GetTemplate().GetFieldSettings();
        fields.entries[0].graphtype = 6;
        chart->ApplyTemplateFieldSettings(fields);
        for (const SGraphConfigParam& param : config[0].instruments[0].params)
            if (param.key == "tabTradesMin.I_LAST") {
                // Type 6 from the template turns into style 4 here, whereas a zone requested as
                // point and figure keeps 6, as in the last of the cases above.
                EXPECT_EQ(param.style, 4);
            }
        EXPECT_TRUE(graph.GetZones()[0]->HasGraphDraw("tabTradesMin.I_LAST", model));

        // A template putting the price on the left axis takes the price's indicator along; one on the
        // volume, whose axis stays, stays where it is.
        SGraphConfigMathModel sma;
        sma.key = "00112233445566778899AABBCCDDEEFF";
        sma.groupkey = model;
        sma.curvekey = "tabTradesMin.I_LAST";
        sma.config.functionName = "SMA";
        sma.config.axis = 2;
        sma.config.parameters = {CVarType(9)};
        config[0].mathmodels = {sma};
        SGraphConfigMathModel onVolume = sma;
        onVolume.key = "FFEEDDCCBBAA99887766554433221100";
        onVolume.curvekey = "tabTradesMin.I_LASTVOLLOT";
        config[1].mathmodels = {onVolume};
        chart->RestoreConfiguration();
        // The indicator draws are keyed by axis, so this asks for one draw on axis 2 in each zone.
        // It fixes the starting state before the template moves the price.
        ASSERT_EQ(graph.GetZones()[0]->GetMathModelDraws().count(2), 1u);
        ASSERT_EQ(graph.GetZones()[1]->GetMathModelDraws().count(2), 1u);
        // The template's keys are bare field names, without the table prefix that the series keys
        // carry. The volume's entry is passed over and so keeps axis 2.
        for (SGraphFieldEntry& entry : fields.entries)
            if (entry.key != "I_LASTVOLLOT") entry.axistype = 1;
        fields.defaultEntry.axistype = 1;
        chart->ApplyTemplateFieldSettings(fields);
        EXPECT_EQ(graph.GetZones()[0]->GetGraphDrawAxisId("tabTradesMin.I_LAST", model), 1);
        EXPECT_EQ(config[0].mathmodels[0].config.axis, 1);
        const auto& moved = graph.GetZones()[0]->GetMathModelDraws();
        // One draw in all, now under axis 1 and with the old key: the indicator was moved, not
        // copied and not left behind on axis 2.
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(moved.begin()->first, 1);
        EXPECT_EQ(moved.begin()->second->GetKey(), sma.key);
        EXPECT_EQ(graph.GetZones()[1]->GetGraphDrawAxisId("tabTradesMin.I_LASTVOLLOT", model), 2);
        EXPECT_EQ(config[1].mathmodels[0].config.axis, 2);
        EXPECT_EQ(graph.GetZones()[1]->GetMathModelDraws().count(2), 1u);
    });
}

// Sends the chart the message a linked window sends when its selection changes, first with a code
// the market does not have and then with a real one. The chart should keep its zones, series and
// indicator and swap the instrument under them.
TEST(ChartConfigRun, ALinkedWindowsInstrumentRetargetsTheChart) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        std::map<std::string, SSecurityInfo> instruments;
        ASSERT_TRUE(server.LoadInstruments("TQBR", instruments));
        ASSERT_GE(instruments.size(), 2u);
        const std::string first = instruments.begin()->second.name;
        const std::string second = std::next(instruments.begin())->second.name;
        program.GetController()->OpenChart("TQBR", first, 0);
        CGraphWindow* chart = WaitForChart(program, 1);
        ASSERT_NE(chart, nullptr);
        GraphConfig& config = chart->GetGraphConfig();
        ASSERT_EQ(config.size(), 2u);
        SGraphConfigMathModel sma;
        sma.key = "00112233445566778899AABBCCDDEEFF";
        sma.groupkey = config[0].instruments.at(0).ModelName();
        sma.curvekey = "tabTradesMin.I_LAST";
        sma.config.functionName = "SMA";
        sma.config.parameters = {CVarType(9)};
        // The indicator is put into the configuration without RestoreConfiguration, so the draw
        // counted at the end comes from the rebuild that the new instrument causes.
        config[0].mathmodels.push_back(sma);

        // The message carries a pointer to this local object. That works because the handler is
        // called directly and has returned before the object goes out of scope.
        SLinkedSelection unknown{"TQBR", "NO_SUCH_CODE"};
        EXPECT_EQ(chart->OnFrameMessage(kLinkApplySelectionMessage, reinterpret_cast<WPARAM>(&unknown), 0),
                  1);
        EXPECT_EQ(chart->GetGraphConfig()[0].instruments.at(0).name, first)
            << "an unknown instrument changes nothing";

        SLinkedSelection other{"TQBR", second};
        // The result is 1 here as it was for the unknown code, so it does not tell whether the
        // chart changed; the configuration has to be looked at.
        EXPECT_EQ(chart->OnFrameMessage(kLinkApplySelectionMessage, reinterpret_cast<WPARAM>(&other), 0), 1);
        const GraphConfig& retargeted = chart->GetGraphConfig();
        ASSERT_EQ(retargeted.size(), 2u);
        for (const SGraphConfigZone& zone : retargeted) {
            EXPECT_EQ(zone.instruments.at(0).name, second);
            EXPECT_EQ(zone.instruments.at(0).seccode, second);
        }
        ASSERT_EQ(retargeted[0].mathmodels.size(), 1u);
        // The indicator's group key has to follow the instrument. Left at the old model it would
        // name one the chart no longer has, and the indicator would not be drawn.
        EXPECT_EQ(retargeted[0].mathmodels[0].groupkey, "TQBR" + second);
        const QvGraph::CGraph& graph = *chart->GetGraph();
        EXPECT_TRUE(graph.GetZones()[0]->HasGraphDraw("tabTradesMin.I_LAST", "TQBR" + second));
        EXPECT_EQ(graph.GetZones()[0]->GetMathModelDraws().size(), 1u);
        EXPECT_EQ(chart->GetViewType(), 2) << "no strategy state";
    });
}

}  // namespace
