/*
 * Checks the functions that turn chart settings into config nodes and back. Some tests write a
 * struct, read the node into a fresh one and compare; others parse a short piece of XML and look
 * at what the reader fills in for attributes that are absent or out of range. No settings file is
 * involved, as the nodes stay in memory. Day starts and the colour cycle are compared with answers
 * worked out by python3, which therefore has to be installed. The test about dates runs under a
 * fixture that switches the time zone of the whole process and puts it back afterwards.
 */
#include "terminal/chartwindow/ConfigWriters.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "common/Shell.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/strategies/IndicatorNameMap.h"

namespace {

using testing_support::Shell;

// The tests use the result without looking for null, so the text handed in has to be well-formed.
std::unique_ptr<Win32::CConfigNode> Parse(const std::string& xml) {
    return Win32::CConfigNode::LoadFromMemory(xml.data(), xml.size());
}

// Day starts in Moscow, as Python's zoneinfo gives them.
class MoscowDays : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        // Copied before setenv, which may invalidate the pointer getenv returned.
        m_oldTz = old ? old : "";
        // Keeps an unset TZ apart from an empty one, as the two are different settings and
        // TearDown has to bring back the right one.
        m_hadTz = old != nullptr;
        setenv("TZ", "Europe/Moscow", 1);
        // Makes the C library take up the new zone; local time functions need not look at TZ again
        // by themselves.
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Sets the Moscow wall clock of the given time to midnight and turns it back into seconds.
    // 1700000000 is 01:13:20 in Moscow, so 4400 seconds come off and the result is 1699995600.
    static std::time_t PythonDayStart(std::time_t time) {
        const auto result = Shell(
            "python3 -c 'import datetime,zoneinfo;z=zoneinfo.ZoneInfo(\"Europe/Moscow\");d=datetime.datetime."
            "fromtimestamp(" +
            std::to_string(time) + ",z);print(int(d.replace(hour=0,minute=0,second=0).timestamp()))'");
        // stoll stops at the newline that print adds. If the command gave no number it throws, and
        // the test fails instead of going on with a wrong day.
        return static_cast<std::time_t>(std::stoll(result.output));
    }

private:
    std::string m_oldTz;
    bool m_hadTz = false;
};

TEST(ConfigWriters, LineWidthsOutsideOneToFifteenAreSavedAsOneAndCorrected) {
    // Widths 1 and 15 are the ends of the accepted range; 0, 16 and -3 fall outside it and become
    // 1.
    const struct {
        int width;
        int saved;
    } cases[] = {{0, 1}, {1, 1}, {15, 15}, {16, 1}, {-3, 1}};
    for (const auto& c : cases) {
        QvGraph::SFontInfo style;
        style.linewidth = c.width;
        Win32::CConfigNode node("zone0");
        WriteDrawStyleConfig(node, style);
        // The default of 99 is no expected value, so a missing attribute cannot pass for a saved
        // one.
        EXPECT_EQ(node.GetAttributeUInt("linewidth", 99), static_cast<unsigned>(c.saved)) << c.width;
        // The writer corrects the caller's struct as well as the node, so after saving the two
        // agree.
        EXPECT_EQ(style.linewidth, c.saved);
        SGraphConfigParam param;
        // Starts again from the uncorrected width, because style already holds the corrected one.
        param.linewidth = c.width;
        EXPECT_EQ(WriteIndicatorParamConfig(param)->GetAttributeUInt("linewidth", 99),
                  static_cast<unsigned>(c.saved));
        EXPECT_EQ(param.linewidth, c.saved);
    }
}

TEST(ConfigWriters, DrawStyleReadsBackWithItsFontAndDefaults) {
    QvGraph::SFontInfo style;
    style.color1 = RGB(1, 2, 3);
    style.textcolor = RGB(9, 8, 7);
    style.linewidth = 4;
    style.transparency = 30;
    style.linestyle = PS_DASH;
    style.styletext = "Метка";
    Win32::CConfigNode node("graphmodel");
    WriteDrawStyleConfig(node, style);
    QvGraph::SFontInfo read;
    ReadDrawStyleConfig(node, read);
    EXPECT_EQ(read.color1, style.color1);
    EXPECT_EQ(read.textcolor, style.textcolor);
    EXPECT_EQ(read.linewidth, 4);
    EXPECT_EQ(read.transparency, 30);
    EXPECT_EQ(read.linestyle, PS_DASH);
    EXPECT_EQ(read.styletext, "Метка");
    LOGFONT font{};
    // Fetches the description of the font actually created from the read style, to compare its
    // face and height with what the writer put into the node.
    GetObject(read.GetHFont(), sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, node.GetAttribute("fontname", ""));
    EXPECT_EQ(font.lfHeight, node.GetAttributeInt("fontheight", 0));

    QvGraph::SFontInfo defaults;
    // A node without attributes: the reader has to supply the width, the transparency and the
    // colour itself.
    ReadDrawStyleConfig(Win32::CConfigNode("axis0"), defaults);
    EXPECT_EQ(defaults.linewidth, 1);
    EXPECT_EQ(defaults.transparency, 90);
    EXPECT_EQ(defaults.color1, 0u);
}

TEST(ConfigWriters, LookWithoutHeaderOrLegendFontTakesTheChartFont) {
    auto node = Parse(
        "<wndsettings bgcolor=\"255\" legendshow=\"1\"><font lfFaceName=\"Arial\" lfHeight=\"-12\"/>"
        "</wndsettings>");
    QvGraph::SGraphSettings look;
    std::string name = "kept";
    // False reports that the node carries no name, and the caller's string is then left as it was.
    EXPECT_FALSE(ReadChartWindowSettingsConfig(*node, look, name));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(look.bgcolor, 255u);
    EXPECT_EQ(look.legendshow, 1);
    EXPECT_EQ(look.headershow, 2);
    // The XML has one font, the chart's own; the header and legend fonts must come out equal to
    // it.
    for (const LOGFONT* font : {&look.font, &look.headerfont, &look.legendfont}) {
        EXPECT_STREQ(font->lfFaceName, "Arial");
        EXPECT_EQ(font->lfHeight, -12);
    }

    look.headerfontcolor = RGB(0, 0, 200);
    // An empty name is still saved as a name. Reading it back returns true and replaces "kept"
    // with the empty string, unlike the node above that had none.
    const auto saved = WriteChartWindowSettingsConfig(look, "");
    QvGraph::SGraphSettings back;
    EXPECT_TRUE(ReadChartWindowSettingsConfig(*saved, back, name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(back.headerfontcolor, look.headerfontcolor);
    EXPECT_STREQ(back.headerfont.lfFaceName, "Arial");
}

TEST(ConfigWriters, TradeInfoSwitchesComeFromTheLookWhenTheirNodeIsEmpty) {
    const auto look = Parse("<wndsettings eod=\"1\" sl=\"1\" trade_edit=\"1\"/>");
    const struct {
        const char* xml;
        // The look is used for all switches or for none. An empty node takes eod, sl and
        // trade_edit from it, while a single deals attribute is enough to make the node count by
        // itself, so those three read as false although the look has them on.
        bool eod, sl, tradeEdit, deals;
    } cases[] = {
        {"<tisettings/>", true, true, true, false},
        {"<tisettings deals=\"1\"/>", false, false, false, true},
    };
    for (const auto& c : cases) {
        const QvGraph::STradeInfoSettings flags = ReadTradeInfoSettingsConfig(*Parse(c.xml), look.get());
        EXPECT_EQ(flags.eod, c.eod) << c.xml;
        EXPECT_EQ(flags.sl, c.sl) << c.xml;
        EXPECT_EQ(flags.trade_edit, c.tradeEdit) << c.xml;
        EXPECT_EQ(flags.deals, c.deals) << c.xml;
    }
    QvGraph::STradeInfoSettings all;
    all.eod = all.wad = all.order = all.tp = all.sl = all.alert = all.deals = all.trade_edit = true;
    // The node has its own attributes here, so no look is needed and null will do.
    const QvGraph::STradeInfoSettings back =
        ReadTradeInfoSettingsConfig(*WriteTradeInfoSettingsConfig(all), nullptr);
    // These are the four switches the table above does not check.
    EXPECT_TRUE(back.wad && back.order && back.tp && back.alert);
}

TEST(ConfigWriters, IndicatorParametersKeepTheirKinds) {
    SGraphConfigMathModel entry;
    entry.key = "0123456789ABCDEF0123456789ABCDEF";
    entry.groupkey = "TQBRSBER";
    entry.curvekey = "tabTradesMin.I_LAST";
    entry.config.functionName = "BBANDS";
    entry.config.axis = 2;
    entry.config.color1 = 0xFFFFFFu;
    entry.config.displacementOY = 1.5;
    entry.config.settlementEmaType = 1;
    // One parameter of each kind. The long long 7 is saved under the same "int" attribute as the
    // plain 20, while the fraction and the text get attributes of their own.
    entry.config.parameters = {CVarType(20), CVarType(2.5), CVarType(static_cast<long long>(7)),
                               CVarType("close")};
    const auto node = WriteMathModelConfig(entry);
    ASSERT_EQ(node->GetChildCount(), 4);
    EXPECT_TRUE(node->GetChild(0)->HasAttribute("int"));
    EXPECT_TRUE(node->GetChild(1)->HasAttribute("double"));
    EXPECT_TRUE(node->GetChild(2)->HasAttribute("int"));
    EXPECT_STREQ(node->GetChild(3)->GetAttribute("text", ""), "close");

    SGraphConfigMathModel back;
    // Null stands for no translation of function names, so the reader has to work without one.
    ASSERT_TRUE(ReadMathModelConfig(*node, back, nullptr));
    EXPECT_EQ(back.key, entry.key);
    EXPECT_EQ(back.config.color1, 0xFFFFFFu);
    EXPECT_EQ(back.config.displacementOY, 1.5);
    EXPECT_EQ(back.config.settlementEmaType, 1);
    ASSERT_EQ(back.config.parameters.size(), 4u);
    EXPECT_EQ(back.config.parameters[0].GetType(), VT_I4);
    EXPECT_EQ(back.config.parameters[0].GetDouble(), 20.0);
    EXPECT_EQ(back.config.parameters[1].GetDouble(), 2.5);
    // Compared by value alone: the test does not ask for the wider integer type to survive the
    // round trip.
    EXPECT_EQ(back.config.parameters[2].GetDouble(), 7.0);
    EXPECT_STREQ(back.config.parameters[3].GetString(), "close");
}

TEST(ConfigWriters, OnlyIndicatorsWithSourceFunctionAndAxisAreRestored) {
    const CIndicatorNameMap names;
    const auto functionName = [&names](const std::string& name) { return names.GetFunctionName(name); };
    // Axis 1 and 2 are accepted, 0 and 3 are not, and a missing function name or groupkey also
    // rules the indicator out. "Aroon" shows that the name goes through the map, which gives
    // "AROON".
    const struct {
        const char* attributes;
        bool restored;
        const char* function;
    } cases[] = {
        {"groupkey=\"TQBRSBER\" curvekey=\"tabQuotes.I_LAST\" funname=\"SMA\" axis=\"1\"", true, "SMA"},
        {"groupkey=\"TQBRSBER\" curvekey=\"tabQuotes.I_LAST\" funname=\"Aroon\" axis=\"2\"", true, "AROON"},
        {"groupkey=\"TQBRSBER\" curvekey=\"tabQuotes.I_LAST\" funname=\"SMA\" axis=\"0\"", false, "SMA"},
        {"groupkey=\"TQBRSBER\" curvekey=\"tabQuotes.I_LAST\" funname=\"SMA\" axis=\"3\"", false, "SMA"},
        {"groupkey=\"TQBRSBER\" curvekey=\"tabQuotes.I_LAST\" axis=\"1\"", false, ""},
        {"curvekey=\"tabQuotes.I_LAST\" funname=\"SMA\" axis=\"1\"", false, "SMA"},
    };
    for (const auto& c : cases) {
        SGraphConfigMathModel entry;
        EXPECT_EQ(ReadMathModelConfig(*Parse(std::string("<mathmodel ") + c.attributes + "/>"), entry,
                                      functionName),
                  c.restored)
            << c.attributes;
        // The entry is filled in even when the result is false: the rejected rows with axis 0 and
        // 3 still read "SMA". A caller has to go by the return value, not by the contents.
        EXPECT_EQ(entry.config.functionName, c.function);
        // Without a key the indicator gets a new one.
        EXPECT_EQ(entry.key.size(), 32u);
    }
}

TEST(ConfigWriters, SeriesReadTheirDefaultsAndVolumeKeepsOnlyTheStylesItCanDraw) {
    SGraphConfigParam param;
    // Two styles on a volume series: style 2 is kept, startstyle 4 is replaced by 5.
    ReadIndicatorParamConfig(
        *Parse("<param key=\"tabTradesMin.I_LASTVOLLOT\" style=\"2\" startstyle=\"4\"/>"), param);
    EXPECT_EQ(param.style, 2) << "the line the user chose";
    EXPECT_EQ(param.startstyle, 5) << "candles are no volume's";
    EXPECT_EQ(param.boxsize, 100.0);
    EXPECT_EQ(param.reversal, 3);
    EXPECT_EQ(param.opencolor, 0xFFFFFFFFu);
    EXPECT_EQ(param.groupsize, 30);
    EXPECT_DOUBLE_EQ(param.symbolsize, 0.1);
    ReadIndicatorParamConfig(*Parse("<param key=\"tabQuotes.I_LAST\" style=\"2\"/>"), param);
    // param still holds the 5 from the read before, so a 2 here shows that the reader sets
    // startstyle even when the attribute is absent.
    EXPECT_EQ(param.startstyle, 2);
    ReadIndicatorParamConfig(*Parse("<param key=\"tabAllTrades.I_LASTVOLLOT\" style=\"3\"/>"), param);
    EXPECT_EQ(param.style, 5) << "bars read as columns";
}

TEST_F(MoscowDays, DatesOfTodayAreSavedAsUnsetAndMoveWithTheCalendar) {
    const std::time_t now = std::time(nullptr);
    const std::time_t today = PythonDayStart(now);
    // Asserted first, since the rest of the test counts from this day start.
    ASSERT_EQ(GetDayStart(now), today);
    // Five days back from now and then cut to midnight again, so the value is a true day start.
    const std::time_t earlier = PythonDayStart(now - 5 * 86400);

    SGraphConfigInstrument instrument;
    instrument.seccode = instrument.name = "SBER";
    instrument.market = "TQBR";
    instrument.historyDays = 3;
    // Both times lie inside today, ten minutes and an hour after midnight; neither is the day
    // start itself, so the writer has to compare days and not seconds.
    instrument.from = static_cast<int>(today + 600);
    instrument.to = static_cast<int>(today + 3600);
    const auto onToday = WriteInstrumentConfig(instrument, today);
    // 4294967295 is -1 read as unsigned, the value saved for an unset date. The default of 0 keeps
    // a missing attribute from matching.
    EXPECT_EQ(onToday->GetAttributeUInt("from", 0), 4294967295u);
    EXPECT_EQ(onToday->GetAttributeUInt("to", 0), 4294967295u);
    // A date on another day is saved as it stands.
    instrument.from = static_cast<int>(earlier);
    EXPECT_EQ(WriteInstrumentConfig(instrument, today)->GetAttributeUInt("from", 0),
              static_cast<unsigned>(earlier));

    // Saved on an earlier day, read today: the last three days ending today.
    SGraphConfigInstrument read;
    ASSERT_TRUE(ReadInstrumentConfig(*onToday, SInstrumentReadContext{today, {}, {}, {}}, read));
    // The end is the last second of today, 86399 after its midnight.
    EXPECT_EQ(read.to, today + 86399);
    // Three days that include today start two days back: read on the 15th, they are the 13th, 14th
    // and 15th. The extra hour places the time inside that day and off its edge before it is cut
    // to midnight.
    EXPECT_EQ(GetDayStart(read.from), PythonDayStart(today - 2 * 86400 + 3600));
}

TEST(ConfigWriters, InstrumentTimesAndOlderFiles) {
    SInstrumentReadContext context;
    context.tableMarket = [](const std::string& table, const std::string& code) {
        return table == "SECURITIES" && code == "GAZP" ? std::string("TQBR") : std::string();
    };
    context.tableKind = [](const std::string& table) { return table == "SECURITIES" ? 1 : 7; };
    // A bare I_LAST takes its prefix from the kind of table: kind 1 gives tabQuotes, kind 7 gives
    // tabTradesMin. Where a table is named, the missing name is filled from seccode; the last row
    // has no table and its name stays empty. A timeto equal to timefrom (600 and 600) turns into
    // 86340, which is 23:59, and an unset timefrom turns into 0.
    const struct {
        const char* xml;
        bool kept;
        const char* name;
        const char* market;
        const char* key;
        int timefrom, timeto;
    } cases[] = {
        {"<instrument seccode=\"GAZP\" table=\"SECURITIES\"><param key=\"I_LAST\"/></instrument>", true,
         "GAZP", "TQBR", "tabQuotes.I_LAST", 0, 86340},
        {"<instrument seccode=\"GAZP\" table=\"MINUTES\"><param key=\"I_LAST\"/></instrument>", false, "GAZP",
         "", "tabTradesMin.I_LAST", 0, 86340},
        {"<instrument seccode=\"S\" name=\"N\" market=\"TQBR\" timefrom=\"600\" timeto=\"600\"><param "
         "key=\"tabQuotes.I_BID\"/></instrument>",
         true, "N", "TQBR", "tabQuotes.I_BID", 600, 86340},
        {"<instrument seccode=\"S\" market=\"TQBR\" timefrom=\"4294967295\" timeto=\"3600\"><param "
         "key=\"tabQuotes.I_BID\"/></instrument>",
         true, "", "TQBR", "tabQuotes.I_BID", 0, 3600},
    };
    for (const auto& c : cases) {
        SGraphConfigInstrument instrument;
        // Without a market the instrument is refused, yet its name, parameter and times are filled
        // in and checked below all the same.
        EXPECT_EQ(ReadInstrumentConfig(*Parse(c.xml), context, instrument), c.kept) << c.xml;
        EXPECT_EQ(instrument.name, c.name) << c.xml;
        EXPECT_EQ(instrument.market, c.market) << c.xml;
        ASSERT_EQ(instrument.params.size(), 1u);
        EXPECT_EQ(instrument.params[0].key, c.key) << c.xml;
        EXPECT_EQ(instrument.timefrom, c.timefrom) << c.xml;
        EXPECT_EQ(instrument.timeto, c.timeto) << c.xml;
    }
}

// An instrument saved without a trading time of its own takes the one kept for its name, when that
// one is applied; its own stays.
TEST(ConfigWriters, AnInstrumentWithoutItsTradingTimeTakesTheOneKeptForItsName) {
    CTradingTimes times;
    times.Store("Газпром", true, 36000, 66000);
    times.Store("Лукойл", false, 39600, 43200);
    SInstrumentReadContext context;
    context.tradingTimes = &times;
    // The first row takes 36000 to 66000, that is 10:00 to 18:20. In the third row the kept time
    // is switched off, so its own 600 stands and the end is the default 86340, not 43200. The last
    // row has nothing kept for its name and gets the defaults.
    const struct {
        const char* xml;
        int usetime, timefrom, timeto;
    } cases[] = {
        {"<instrument seccode=\"GAZP\" name=\"Газпром\" market=\"TQBR\"/>", 1, 36000, 66000},
        {"<instrument seccode=\"GAZP\" name=\"Газпром\" market=\"TQBR\" usetime=\"1\" timefrom=\"600\" "
         "timeto=\"1200\"/>",
         1, 600, 1200},
        {"<instrument seccode=\"LKOH\" name=\"Лукойл\" market=\"TQBR\" timefrom=\"600\"/>", 0, 600, 86340},
        {"<instrument seccode=\"SBER\" name=\"Сбербанк\" market=\"TQBR\"/>", 0, 0, 86340},
    };
    for (const auto& c : cases) {
        SGraphConfigInstrument instrument;
        // The names are Cyrillic, so the text declares its encoding; the kept time is looked up by
        // the name that comes out of the parser.
        const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>") + c.xml;
        ASSERT_TRUE(ReadInstrumentConfig(*Parse(xml), context, instrument)) << c.xml;
        EXPECT_EQ(instrument.usetime, c.usetime) << c.xml;
        EXPECT_EQ(instrument.timefrom, c.timefrom) << c.xml;
        EXPECT_EQ(instrument.timeto, c.timeto) << c.xml;
    }
}

TEST(ConfigWriters, ChartLevelDrawingsDefaultTheirFibonacciLevels) {
    const auto node = Parse(
        "<graphmodel graphmodeltype=\"6\" curvekey=\"k\"><values time=\"100\" value=\"1.5\"/>"
        "<point time=\"200\" value=\"2.5\"/></graphmodel>");
    SGraphConfigGraphModel entry;
    ReadGraphModelConfig(*node, 1935, entry);
    // The node has no levels of its own, so the number passed in by the caller is used.
    EXPECT_EQ(entry.fiblevels, 1935);
    EXPECT_EQ(entry.graphmodeltype, 6);
    // Both child elements count as points of the drawing, "values" as well as "point", and they
    // keep their order in the file.
    ASSERT_EQ(entry.values.size(), 2u);
    EXPECT_EQ(entry.values[1].first, 200);
    EXPECT_EQ(entry.values[1].second, 2.5);
}

// The Part's rule, run as a small model: step by phase, clamp, and the phase moves on every second step.
TEST(ConfigWriters, ColourCycleFollowsTheTwelveHuesAndStartsOverRed) {
    // Each phase changes one channel by 128 twice. From red (255,0,0) green goes to 128 and then
    // 256, clamped to 255, which is yellow; next red falls to 127 and then -1, clamped to 0, which
    // is green. Six phases of two steps lead back to red after twelve. Colours are packed with red
    // in the lowest byte, the same way as RGB.
    const auto model = Shell(
        "python3 -c '\n"
        "r,g,b,p,n=255,0,0,0,0\n"
        "out=[]\n"
        "for i in range(25):\n"
        "  out.append(r|g<<8|b<<16)\n"
        "  n+=1\n"
        "  d=[(0,128,0),(-128,0,0),(0,0,128),(0,-128,0),(128,0,0),(0,0,-128)][p]\n"
        "  r,g,b=r+d[0],g+d[1],b+d[2]\n"
        "  p=(p+1)%6 if n%2==0 else p\n"
        "  r,g,b=[255 if c in (256,254) else c for c in (r,g,b)]\n"
        "  r,g,b=[0 if c in (-1,1) else c for c in (r,g,b)]\n"
        "print(\" \".join(map(str,out)))'");
    std::string produced;
    SColorCycle cycle;
    // 25 colours are two full rounds and the red that opens the third, so a drift from rounding
    // would show.
    for (int i = 0; i < 25; ++i) {
        produced += (i ? " " : "") + std::to_string(cycle.Current());
        cycle.Next();
    }
    // The model's output ends with the newline from print, so one is added here.
    EXPECT_EQ(produced + "\n", model.output);
    SColorCycle again;
    for (int i = 0; i < 12; ++i) again.Next();
    EXPECT_EQ(again.Current(), RGB(255, 0, 0));
}

}  // namespace
