// The market-maker editor's decisions: the default spreads, the prices of the pair, the transaction,
// the markets offered and the bounded confirmation text.
#include "terminal/orders/MarketMakerOrder.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>

namespace {

using namespace QvOrder;

TEST(MarketMakerOrder, SpreadsAreSixStepsEachSide) {
    const auto [buy, sell] = DefaultSpreads(SpreadStep(0.01));
    EXPECT_EQ(SpreadText(buy), "-0.06");
    EXPECT_EQ(SpreadText(sell), "0.06");
    EXPECT_EQ(SpreadText(sell - buy), "0.12");
    EXPECT_EQ(SpreadStep(1e-9), 0);
}

TEST(MarketMakerOrder, PricesAroundTheBasePriceReadCommaAsPoint) {
    const SMarketMakerPrices prices = MarketMakerPrices("100,5", "-0.1", "0,2");
    EXPECT_DOUBLE_EQ(prices.buy, 100.4);
    EXPECT_DOUBLE_EQ(prices.sell, 100.7);
    // A text that is no number makes no price, never the number before the junk.
    for (const char* base : {"", "100x", "1e3", "nan"})
        EXPECT_TRUE(std::isnan(MarketMakerPrices(base, "-0.1", "0.2").buy)) << base;
}

TEST(MarketMakerOrder, TransactionAndMarkets) {
    struct {
        bool equity, broker;
        int type;
        const char* code;
    } cases[] = {{true, false, 7, "TQBR"}, {false, true, 3, "BROK"}, {false, false, 1, "TQBR"}};
    for (const auto& c : cases) {
        const SMarketMakerTransaction t = ChooseMarketMakerTransaction("TQBR", c.equity, c.broker);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.code, c.code);
    }
    EXPECT_TRUE(IsMarketMakerMarket("TQBR", false));
    EXPECT_TRUE(IsMarketMakerMarket("EQRP", false));
    EXPECT_TRUE(IsMarketMakerMarket("PSFU", true));
    EXPECT_FALSE(IsMarketMakerMarket("PFTS", false));
}

TEST(MarketMakerOrder, ConfirmationNeverRunsPastItsBuffer) {
    const std::string text = MarketMakerConfirmation("Q:", {{"Рынок:", "TQBR"}, {"Цена:", "100,5"}});
    EXPECT_EQ(text, "Q:\nРынок: TQBR\nЦена: 100,5");
    const std::string longText = MarketMakerConfirmation("Q:", {{"Примечания:", std::string(5000, 'x')}});
    EXPECT_EQ(longText.size(), kConfirmationLimit);
}

}  // namespace
