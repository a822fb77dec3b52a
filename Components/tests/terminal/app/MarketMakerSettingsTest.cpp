// The market-maker robots' named configurations in the settings file: written whole and read back,
// the element as an outside reader sees it (xmllint), the reading rules of absent names, attributes
// and elements, and records a robot cannot work with left out and named in the event log.

#include <gtest/gtest.h>

#include <clocale>

#include "SettingsSupport.h"
#include "terminal/app/settings/MarketMakerSettings.h"

namespace {

using app_testing::SettingsTest;

// Fills the record except for its name, which the caller sets when it matters. The two switches
// differ, as do the paired sizes, positions and times, so fields swapped in writing or reading
// would show.
SMMSettings Filled() {
    SMMSettings s;
    s.spread = 0.5;
    s.spread_askbid = 37.25;
    s.do_ask = false;
    s.asksize = 3;
    s.do_bid = true;
    s.bidsize = 7;
    s.max_ask_pos = 40;
    s.max_bid_pos = 60;
    s.time_from.wHour = 9;
    s.time_from.wMinute = 30;
    s.time_from.wSecond = 5;
    s.time_to.wHour = 18;
    s.time_to.wMinute = 45;
    s.time_to.wSecond = 0;
    s.price_step = 0.03;
    s.mul = 1.25;
    s.src_market = "PSFU";
    s.src_instrument = "WRIPH7";
    s.dest_market = "TQBR";
    s.dest_instrument = "ПромУра";
    s.client_code = 2;
    s.selected_account = "L01-00000F00";
    // Holds characters that XML must escape, next to Cyrillic that has to change its encoding on
    // the way.
    s.broker_ref = "Счет <1> & \"2\"";
    s.orderref = "MM_1234567890";
    return s;
}

// Compares field by field, so a failure names the field that was lost. Of the times, only hour,
// minute and second are compared. A field added to SMMSettings has to be added here too, or its
// loss goes unseen.
void ExpectSame(const SMMSettings& a, const SMMSettings& b) {
    EXPECT_EQ(a.spread, b.spread);
    EXPECT_EQ(a.spread_askbid, b.spread_askbid);
    EXPECT_EQ(a.do_ask, b.do_ask);
    EXPECT_EQ(a.asksize, b.asksize);
    EXPECT_EQ(a.do_bid, b.do_bid);
    EXPECT_EQ(a.bidsize, b.bidsize);
    EXPECT_EQ(a.max_ask_pos, b.max_ask_pos);
    EXPECT_EQ(a.max_bid_pos, b.max_bid_pos);
    for (const auto& [x, y] : {std::pair(a.time_from, b.time_from), std::pair(a.time_to, b.time_to)}) {
        EXPECT_EQ(x.wHour, y.wHour);
        EXPECT_EQ(x.wMinute, y.wMinute);
        EXPECT_EQ(x.wSecond, y.wSecond);
    }
    EXPECT_EQ(a.price_step, b.price_step);
    EXPECT_EQ(a.mul, b.mul);
    EXPECT_EQ(a.src_market, b.src_market);
    EXPECT_EQ(a.src_instrument, b.src_instrument);
    EXPECT_EQ(a.dest_market, b.dest_market);
    EXPECT_EQ(a.dest_instrument, b.dest_instrument);
    EXPECT_EQ(a.client_code, b.client_code);
    EXPECT_EQ(a.selected_account, b.selected_account);
    EXPECT_EQ(a.broker_ref, b.broker_ref);
    EXPECT_EQ(a.orderref, b.orderref);
    EXPECT_EQ(a.name, b.name);
}

class MarketMakerSettingsTest : public SettingsTest {
protected:
    // The XPath expression's value over the saved file, in CP1251.
    std::string XPath(const std::string& expression) {
        // The expression stands in single quotes for the shell, so callers write their XPath
        // strings in double quotes. Errors are joined to the output, so that a failed run shows
        // why.
        const auto result = testing_support::Shell(
            "xmllint --xpath '" + platform::text::Cp1251ToUtf8(expression) + "' '" + ConfigPath() + "' 2>&1");
        EXPECT_EQ(result.status, 0) << result.output;
        std::string value = platform::text::Utf8ToCp1251(result.output);
        // Takes off the one line break that ends the tool's output, which is not part of the
        // value.
        if (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }
};

TEST_F(MarketMakerSettingsTest, ConfigurationsAreSavedWholeAndReadBackInNameOrder) {
    const std::string quoted = "Робот \"А\" & <Б>";
    settings.Load();
    // A reference to the settings' own map: what is put in it here is what Save writes.
    auto& configurations = settings.GetMarketMakerConfigurations();
    SMMSettings first = Filled();
    first.name = quoted;
    // The key and the record's name are set alike, since the comparison after reading looks at
    // both.
    configurations[quoted] = first;
    // Left at its defaults but for the name and do_ask. Its order reference is made afresh for a
    // new record, so reading must bring back the saved one for the comparison to hold.
    SMMSettings second;
    second.name = "Второй";
    second.do_ask = true;
    configurations["Второй"] = second;
    settings.Save();

    EXPECT_EQ(XPath("count(/QvAdmin/MarketMaker/Save)"), "2");
    // In byte order: "В" (0xC2) before "Р" (0xD0).
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[1]/@name)"), "Второй");
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[2]/@name)"), quoted);
    // The 24 are 18 single fields and three parts for each of the two times. The name is not among
    // them: it stands on Save itself.
    EXPECT_EQ(XPath("count(/QvAdmin/MarketMaker/Save[2]/attrs/@*)"), "24");
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[2]/attrs/@spread)"), "0.500000");
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[2]/attrs/@do_ask)"), "0");
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[2]/attrs/@broker_ref)"), first.broker_ref);
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[2]/attrs/@time_from_m)"), "30");

    // Reading goes through a second settings object, so the values can come only from the file.
    const auto again = Reloaded();
    const auto& read = again->GetMarketMakerConfigurations();
    ASSERT_EQ(read.size(), 2u);
    ExpectSame(read.at(quoted), first);
    ExpectSame(read.at("Второй"), second);
    // Reading back what was saved must not raise a complaint about a market-maker record.
    for (const auto& [kind, text] : host.events)
        EXPECT_EQ(text.find("маркет-мейкера"), std::string::npos) << text;
}

TEST_F(MarketMakerSettingsTest, AnEmptyMapWritesNoElementAndAFileWithoutOneKeepsTheMap) {
    settings.Load();
    settings.Save();
    EXPECT_EQ(XPath("count(/QvAdmin/MarketMaker)"), "0");

    WriteConfig("<QvAdmin/>");
    // The map already holds one entry, so that a reader which cleared it before looking for the
    // element would be noticed.
    MarketMakerConfigurations configurations{{"Есть", SMMSettings()}};
    const auto root = Win32::CConfigNode::Load(ConfigPath().c_str());
    LoadMarketMakerConfigurations(configurations, *root, nullptr);
    EXPECT_EQ(configurations.size(), 1u);
}

TEST_F(MarketMakerSettingsTest, ReadingTakesTheFileAsItComes) {
    // The elements are read in file order, and a repeated name goes on from the record already
    // read. One without a name becomes "unknown", and an element other than Save is passed over.
    WriteConfig(
        "<QvAdmin><MarketMaker>"
        "<Save><attrs spread=\"2\"/></Save>"
        "<Save name=\"Два\"><attrs spread=\"3\" asksize=\"4\" do_ask=\"2\"/></Save>"
        "<Save name=\"Два\"><attrs spread=\"5\"/></Save>"
        "<Other name=\"x\"/>"
        "<Save name=\"Пустой\"/>"
        "<Save name=\"Два\"><attrs spread=\"-1\" bidsize=\"0\"/></Save>"
        "<Save name=\"Плохой\"><attrs spread_askbid=\"101\" time_to_h=\"24\"/></Save>"
        "</MarketMaker></QvAdmin>");
    settings.Load();
    const auto& read = settings.GetMarketMakerConfigurations();
    // Three are left: "unknown", "Два" and "Пустой".
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at("unknown").spread, 2);
    EXPECT_EQ(read.at("unknown").name, "unknown");
    // The later element's attributes win, its missing ones keep the earlier values; the bad third
    // one leaves the record as it was.
    const SMMSettings& two = read.at("Два");
    EXPECT_EQ(two.spread, 5);
    // Only the first element gives asksize, so the second, which names spread alone, leaves it at
    // 4.
    EXPECT_EQ(two.asksize, 4);
    EXPECT_TRUE(two.do_ask);
    // The default. The refused third element had bidsize 0, so none of its values was taken over.
    EXPECT_EQ(two.bidsize, 20);
    // Without "attrs": the defaults, a fresh reference among them.
    const SMMSettings& empty = read.at("Пустой");
    EXPECT_EQ(empty.spread, 100);
    EXPECT_EQ(empty.price_step, 10);
    EXPECT_EQ(empty.time_to.wHour, 23);
    EXPECT_EQ(empty.orderref.rfind("MM_", 0), 0u);
    EXPECT_EQ(empty.orderref.size(), 12u);
    EXPECT_NE(empty.orderref, read.at("unknown").orderref);
    EXPECT_EQ(read.count("Плохой"), 0u);
    // One event for each refused element, in file order, with all its wrong fields in one message.
    // Hour 24 is reported under the name of the whole time, time_to.
    ASSERT_EQ(host.events.size(), 2u);
    EXPECT_EQ(
        host.events[0].second,
        "Конфигурация робота маркет-мейкера \"Два\" не загружена: неверные значения (spread, bidsize).");
    EXPECT_EQ(host.events[1].second,
              "Конфигурация робота маркет-мейкера \"Плохой\" не загружена: неверные значения (spread_askbid, "
              "time_to).");

    // do_ask="2" is written back as 1.
    settings.Save();
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save[@name=\"Два\"]/attrs/@do_ask)"), "1");
}

TEST_F(MarketMakerSettingsTest, NumbersKeepThePointInADecimalCommaLocale) {
    const char* before = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text the pointer refers
    // to.
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "ru_RU.UTF-8")) GTEST_SKIP() << "no decimal-comma locale installed";
    settings.Load();
    SMMSettings s = Filled();
    settings.GetMarketMakerConfigurations()["р"] = s;
    settings.Save();
    // Saving and reading both run under the comma locale. A writer and a reader that both used a
    // comma would agree with each other, so the file's own text is checked as well.
    const auto again = Reloaded();
    // Put back before the checks, so that a failure does not leave the comma locale to later
    // tests.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(XPath("string(/QvAdmin/MarketMaker/Save/attrs/@spread_askbid)"), "37.250000");
    EXPECT_EQ(again->GetMarketMakerConfigurations().at("р").mul, 1.25);
}

}  // namespace
