// The shared market, instrument and quote records and the equality of amounts.

#include "terminal/app/model/Records.h"

#include <gtest/gtest.h>

namespace {

using QvModel::CMarket;

// Kind 1 sets the top four bits of the id and kind 0 keeps it as given: 5 becomes 0xF0000005 or
// stays 5. The lot code is 133 only for exactly "PSFU" and "PSOP"; a longer code or one in lower
// case gets 134.
TEST(MarketRecord, CountsPiecesOnlyOnTheTwoDerivativesBoardsAndWrapsTheIdsOfBrokerMarkets) {
    const struct {
        const char* code;
        LONG kind;
        LONG id;
        LONG expectedId;
        LONG orderLot;
    } cases[] = {
        {"PSFU", 0, 5, 5, 133},  {"PSOP", 1, 5, static_cast<LONG>(0xF0000005u), 133},
        {"PSFUX", 0, 5, 5, 134}, {"psfu", 0, 5, 5, 134},
        {"", 0, 0, 0, 134},      {"TQBR", 1, 0, static_cast<LONG>(0xF0000000u), 134},
    };
    for (const auto& c : cases) {
        const CMarket market(c.code, "N", c.kind, c.id);
        EXPECT_EQ(market.id, c.expectedId) << c.code;
        EXPECT_EQ(market.orderLot, c.orderLot) << c.code;
        EXPECT_EQ(market.openType, 0);
        EXPECT_EQ(market.currentType, 0);
        EXPECT_TRUE(market.currency.empty() && market.marketsGroup.empty());
    }
    EXPECT_LT(CMarket("SPBX", "", 1, 5).id, 0) << "negative as a signed number";

    const CMarket unknown;
    // -268435457 is 0xEFFFFFFF, one below the 0xF0000000 that id 0 of kind 1 wraps to, so an
    // unknown market differs from that one too.
    EXPECT_EQ(unknown.id, -268435457);
    EXPECT_EQ(static_cast<ULONG>(unknown.id), 0xEFFFFFFFu);
    EXPECT_EQ(unknown.kind, 1);
    EXPECT_EQ(unknown.orderLot, 134);
    EXPECT_TRUE(unknown.code.empty() && unknown.name.empty());
}

// Id, open type, currency and lot code differ here and the records still compare equal, so
// equality can't tell two ids apart.
TEST(MarketRecord, IsEqualByCodeNameAndKindAlone) {
    CMarket a("TQBR", "Т+", 0, 1);
    CMarket b("TQBR", "Т+", 0, 9);
    b.openType = 3;
    b.currency = "RUB";
    b.orderLot = 133;
    EXPECT_EQ(a, b);
    EXPECT_NE(a, CMarket("TQBR", "Т+ Акции", 0, 1));
    EXPECT_NE(a, CMarket("TQBR", "Т+", 1, 1));
}

TEST(InstrumentRecord, DefaultsToAMissingInstrument) {
    const SSecurityInfo none;
    EXPECT_EQ(none.rowId, -1);
    EXPECT_EQ(none.lotSize, 0);
    EXPECT_EQ(none.minStep, 1e-6);
    EXPECT_EQ(none.delta, 0);
    EXPECT_EQ(none.primary, "N");
    const SSecurityInfo full("SBER", "SBER03", "TQBR", 10, 7, 0.01, 0.5, "RUB", "USD", "Y", "R", "E");
    EXPECT_EQ(full.name, "SBER03");
    EXPECT_EQ(full.rowId, 7);
    EXPECT_EQ(full.delta, 0.5);
    EXPECT_EQ(full.emitent, "E");
}

// The tolerance is 1e-8 times the largest of 1 and both magnitudes. At 1e9 it is 10, so a gap of 5
// passes and 11 fails; at 250.5 it is about 2.5e-6, so 0.01 fails.
TEST(DoubleEquality, AllowsOneHundredMillionthOfTheLargerAmountOrOfOne) {
    const struct {
        double a, b;
        bool equal;
    } cases[] = {
        {0, 1e-8, true},        {0, 1.1e-8, false},     {0, -1e-8, true},          {1e9, 1e9 + 5, true},
        {1e9, 1e9 + 11, false}, {-1e9, -1e9 - 9, true}, {0.5, 0.5 + 0.9e-8, true}, {250.5, 250.51, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDoubleEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
        // The swapped call checks that the order of the arguments doesn't matter.
        EXPECT_EQ(IsDoubleEqual(c.b, c.a), c.equal) << c.b << " " << c.a;
    }
}

}  // namespace
