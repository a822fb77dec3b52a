// The ticker-tape bridge against our recording stand-in: the day's change, one removal call for a
// choice that drops several tickers, a ticker already on the tape, and the file's round trip.
#include "terminal/messaging/TickerTape.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "terminal/server/ServerTestSupport.h"

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

TEST(TickerTape, TheChangeIsAgainstThePreviousCloseAndZeroWithoutOne) {
    const struct {
        double last, previous, change;
    } cases[] = {{110, 100, 10}, {90, 100, -10}, {5, 0, 0}, {5, 1e-9, 0}, {0, 50, -100}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(CQvTickerTapeManager::ChangePercent(c.last, c.previous), c.change)
            << c.last << " " << c.previous;
}

TEST(TickerTape, AChoiceDropsItsRemovedTickersInOneCallAndIsKeptInTheFile) {
    server_test::SControllerBench bench(
        0, testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"));
    bench.controller->Start();
    const std::string record = bench.folder.file("tape.txt");
    setenv(QvTickerTape::kRecordVariable, record.c_str(), 1);
    {
        CQvTickerTapeManager tape(*bench.controller, QVTICKERTAPE_LIBRARY,
                                  bench.folder.file("qvtickertape.xml"));
        tape.Start();
        ASSERT_TRUE(tape.IsInited());
        tape.SetChosenTickers({{"TQBR", {"CCIT", "NFHH", "WRYI"}}, {"TQOB", {"SU26"}}});
        // A ticker added brings the hidden tape up.
        EXPECT_TRUE(tape.IsTickerShown());

        const size_t before = Lines(record).size();
        tape.AddTicker("TQBR", "WRYI");
        EXPECT_EQ(Lines(record).size(), before) << "a ticker already there changes nothing";

        tape.SetChosenTickers({{"TQBR", {"NFHH", "OZBX"}}});
        const std::vector<std::string> lines = Lines(record);
        const std::vector<std::string> after(lines.begin() + static_cast<long>(before), lines.end());
        // Before the server's data has loaded nothing is pushed; the removals go at once.
        EXPECT_EQ(after, (std::vector<std::string>{"Delete TQBR:CCIT TQBR:WRYI TQOB:SU26"}));

        tape.HideTicker();
        EXPECT_FALSE(tape.IsTickerShown());
        tape.SaveSettings();
    }
    unsetenv(QvTickerTape::kRecordVariable);
    // The file keeps the choice; read again, the tape has it and the record's defaults.
    CQvTickerTapeManager again(*bench.controller, QVTICKERTAPE_LIBRARY,
                               bench.folder.file("qvtickertape.xml"));
    again.LoadSettings();
    const CQvTickerTapeManager::Tickers kept{{"TQBR", {"NFHH", "OZBX"}}};
    EXPECT_EQ(again.GetChosenTickers(), kept);
    EXPECT_EQ(again.GetSettings().layerValue, 255u);
    EXPECT_EQ(again.GetSettings().textColor, 0x0000FFFFu);
}

}  // namespace
