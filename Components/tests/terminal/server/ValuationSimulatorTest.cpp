// The ruble valuation of PORTFOLIO_TQ over rows the simulator serves: the figures of the worked cases
// reached through the initial load, then again after the server changed the positions. The quote is
// the terminal's own row of QUOTES_TQBR.

#include <gtest/gtest.h>

#include "terminal/protocol/MarketSim.h"
#include "terminal/server/ValuationTestSupport.h"

namespace {

using namespace valuation_test;

TEST(ValuationWithSimulator, PortfolioValuesFollowTheServersPositions) {
    SValuationBench bench;
    testing_support::WriteAll(
        bench.folder.file("scenario.txt"),
        "data RS8 1 1=TQBR 2=6 3=5 4=134\n"
        "data SECURITIES_TQBR 1 1=SBER 2=SBER 3=10 4=0.01\n"
        "data CURRENCY 1 1=USD 2=95.5\n"
        "data PORTFOLIO_TQ 1 1=5 2=SBER 3=SBER 4=2 6=10 7=12.345 8=15 9=13 10=14 16=5 17=7\n"
        "data PORTFOLIO_TQ 2 1=5 2=USD 3=USD 4=2 5=115 6=10 7=1000.005 8=1000 9=1000 "
        "10=1000 16=600 17=400.005\n"
        "await load\n"
        "pause 1500\n"
        "change PORTFOLIO_TQ 1 1=5 2=SBER 3=SBER 4=2 6=11 7=20 8=20 9=21 10=21 16=5 17=7\n");
    protocol_test::CSimulator sim({"--catalog", server_test::FixturePath("valuation-catalog.xml"),
                                   "--scenario", bench.folder.file("scenario.txt")});
    ASSERT_NE(sim.Port(), 0);
    CSettings settings;
    server_test::PointAtSimulator(settings, sim.Port());
    bench.host.settings = &settings;

    CTestServerController& controller = *bench.controller;
    ASSERT_TRUE(controller.Connect());
    ASSERT_TRUE(controller.PumpUntil([&] { return controller.IsLoadComplete(); }));
    bench.Quote("QUOTES_TQBR", {{"I_NAME", CVarType("SBER")},
                                {"TRADEBOARD", CVarType("TQBR")},
                                {"I_LAST", CVarType(250.55)},
                                {"I_PREVCLOSE", CVarType(249.99)}});
    const auto value = [&] {
        bench.Valuation().RecalcRubPortfolio("TQBR", bench.Table("PORTFOLIO_TQ"), {1, 2});
    };
    const auto number = [&](long long key, const char* column) {
        return bench.Number("PORTFOLIO_TQ", key, column);
    };
    ASSERT_EQ(number(1, "I_OPEN_PORTFOLIO"), 10);  // the change waits out the pause
    value();
    // As in the worked cases: 10 x 249.99 to open, the rest x 250.55 in kopecks, the dollars at 95.5.
    EXPECT_EQ(number(1, "I_OPEN_PORTFOLIO_RUB"), 2499.9);
    EXPECT_EQ(number(1, "I_CURRENT_PORTFOLIO_RUB"), 3093.04);
    EXPECT_EQ(number(1, "I_TOTAL_WITH_REPO_RUB"), 3507.7);
    EXPECT_EQ(number(2, "I_CURRENT_PORTFOLIO_RUB"), 95500.48);
    EXPECT_EQ(number(2, "I_NETTO"), 95500.48);

    // The server's change of the position: the opening value is computed again.
    ASSERT_TRUE(controller.PumpUntil([&] { return number(1, "I_OPEN_PORTFOLIO") == 11; }));
    value();
    EXPECT_EQ(number(1, "I_OPEN_PORTFOLIO_RUB"), 2749.89);  // 11 x 249.99
    EXPECT_EQ(number(1, "I_CURRENT_PORTFOLIO_RUB"), 5011);  // 20 x 250.55
    EXPECT_EQ(number(1, "I_TOTAL_RUB"), 5261.55);
    // The income of the pass is against the opening value stored before it, the next one's against the new.
    EXPECT_EQ(number(1, "I_DOHODN"), 2761.65);  // 5261.55 - 2499.9
    value();
    EXPECT_EQ(number(1, "I_DOHODN"), 2511.66);  // 5261.55 - 2749.89
}

}  // namespace
