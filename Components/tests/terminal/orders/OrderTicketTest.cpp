// The order ticket's decisions without a window: kinds, layouts, market rules, direction, reference
// texts and the gate of a cancel before a replace.
#include "terminal/orders/OrderTicket.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "terminal/res/orders/Resource.h"

namespace {

using namespace QvOrder;

// Finds one group's layout in the list that ChooseGroupLayouts returns. A group missing from the
// list is reported as a failure, because the 0 returned for it is also a real layout and would
// otherwise pass for one. ADD_FAILURE is used since FAIL can't stand in a function that returns a
// value.
int Choice(const SLayoutInputs& in, int group) {
    for (const auto& [g, choice] : ChooseGroupLayouts(in))
        if (g == group) return choice;
    ADD_FAILURE() << "group " << group << " missing";
    return 0;
}

// The order in which types are looked up decides the kind, not their numeric order: 12 wins over
// 5, but 1 wins over 7. A type with an empty name counts as absent, so {7 "ORDER", 1 ""} still
// gives kind 1. Names are compared whole and by case: "NEW_ORDER" and "order" both give 0. With
// ORDER_CETS the instrument decides as well, and a name ending in _TODTOM gives 11 instead of 1.
TEST(OrderTicketKind, FollowsTheFirstTransactionTypeTheMarketHas) {
    struct {
        std::map<int, std::string> catalog;
        std::string instrument;
        int kind;
    } cases[] = {
        {{}, "SBER", 0},
        {{{1, "NEW_ORDER"}}, "SBER", 0},
        {{{1, "ORDER"}}, "SBER", 1},
        {{{7, "ORDER"}, {1, ""}}, "SBER", 1},
        {{{5, "NEGDEAL"}}, "SBER", 2},
        {{{12, "AUCTION_MKT_ORDER"}, {5, "NEGDEAL"}}, "SBER", 1},
        {{{1, "FUTADDORDER"}, {7, "ORDER"}}, "RIH7", 4},
        {{{1, "ORDER_CETS"}}, "USD000UTSTOM", 1},
        {{{1, "ORDER_CETS"}}, "USD000000TOD_TODTOM", 11},
        {{{1, "EXT_REPO_NEGDEAL"}}, "X", 3},
        {{{7, "CCP_REPO_ORDER"}}, "X", 7},
        {{{7, "CCP_REPO_COMPLEX_NEGDEAL"}}, "X", 8},
        {{{1, "ORDER_GME"}}, "X", 9},
        {{{1, "ORDER_KASE"}}, "X", 10},
        {{{1, "ORDER_BEX"}}, "X", 12},
        {{{1, "order"}}, "X", 0},
    };
    for (const auto& c : cases) {
        // The map stands in for the market's list of transaction types. An unknown type must give
        // an empty string, since that is how the function learns to try the next one.
        const int kind = GetTransactionKind(
            [&](int type) {
                auto found = c.catalog.find(type);
                return found == c.catalog.end() ? std::string() : found->second;
            },
            c.instrument);
        // The message prints the first name in the map, and begin() of an empty map must not be
        // read.
        EXPECT_EQ(kind, c.kind) << c.instrument << " "
                                << (c.catalog.empty() ? "" : c.catalog.begin()->second);
    }
}

// The same kind can take different layouts through its flags. For kind 4 the kGroupValidUntil row
// appears only with both the second and the fourth value set: {4, true, false, true} gives 0,
// while clearing either one hides it.
TEST(OrderTicketLayout, ChoosesEachGroupsLayoutByKindAndFlags) {
    constexpr int off = kGroupHidden, shown = kGroupShown;
    struct {
        // Values left out at the end of a row keep their defaults. The last flag matters for kind
        // 2: set, it hides the margin and shows deal layout 2; clear, the margin takes layout 3.
        SLayoutInputs in;
        // Lists the groups a row is about; other groups may have any layout without failing the
        // row.
        std::map<int, int> expected;
    } cases[] = {
        // Kind 0: the quantity row and the buttons without " Больше...".
        {{0},
         {{kGroupQuantity, 0},
          {kGroupParameters, off},
          {kGroupMargin, off},
          {kGroupButtons, 102},
          {kGroupDestination, off},
          {kGroupComment, off}}},
        {{1},
         {{kGroupParameters, off}, {kGroupMargin, 100}, {kGroupPlannedMargin, 100}, {kGroupButtons, 100}}},
        {{1, true},
         {{kGroupParameters, 1},
          {kGroupDestination, shown},
          {kGroupRemainder, 0},
          {kGroupComment, 0},
          {kGroupMargin, 0},
          {kGroupPlannedMargin, 0},
          {kGroupIceberg, off},
          {kGroupButtons, 0}}},
        {{1, true, true, false, true}, {{kGroupParameters, 3}, {kGroupIceberg, 0}, {kGroupButtons, 10}}},
        {{1, false, false, false, false, true}, {{kGroupPlannedMargin, off}, {kGroupMargin, 100}}},
        {{2, false, false, false, false, true},
         {{kGroupMargin, off}, {kGroupRepoDeal, 2}, {kGroupParameters, 4}}},
        {{2, false, false, false, false, false}, {{kGroupMargin, 3}, {kGroupButtons, 3}}},
        {{3}, {{kGroupParameters, 5}, {kGroupRepoDeal, 4}, {kGroupDiscount, 0}, {kGroupMargin, 4}}},
        {{4, true, false, true},
         {{kGroupParameters, 10},
          {kGroupValidUntil, 0},
          {kGroupComment, 5},
          {kGroupMargin, 7},
          {kGroupButtons, 9}}},
        {{4, true, false, false},
         {{kGroupParameters, 2},
          {kGroupValidUntil, off},
          {kGroupComment, 2},
          {kGroupMargin, 2},
          {kGroupButtons, 2}}},
        {{4, false, false, true}, {{kGroupValidUntil, off}, {kGroupMargin, 100}, {kGroupButtons, 100}}},
        {{7}, {{kGroupMargin, off}, {kGroupButtons, 11}, {kGroupRepoDeal, 4}}},
        {{8}, {{kGroupSingleDiscount, shown}, {kGroupMargin, 4}, {kGroupButtons, 4}}},
        {{9, true}, {{kGroupParameters, 10}, {kGroupMargin, off}, {kGroupRemainder, 0}, {kGroupButtons, 2}}},
        {{10}, {{kGroupButtons, 101}, {kGroupDestination, off}}},
        {{10, true, false, true}, {{kGroupParameters, 2}, {kGroupValidUntil, 0}, {kGroupButtons, 2}}},
        {{11}, {{kGroupSwapRates, 50}, {kGroupMargin, 51}, {kGroupPlannedMargin, 52}, {kGroupButtons, 53}}},
        {{11, true}, {{kGroupSwapRates, 60}, {kGroupMargin, 0}, {kGroupButtons, 61}}},
        {{12}, {{kGroupBexParties, shown}, {kGroupBexOrderType, shown}, {kGroupDynamicLimits, 0}}},
        {{12, true}, {{kGroupDynamicLimits, 1}, {kGroupButtons, 103}}},
    };
    // Going through Choice means that a group left out of the result fails here even where the
    // expected layout is 0.
    for (const auto& c : cases)
        for (const auto& [group, layout] : c.expected)
            EXPECT_EQ(Choice(c.in, group), layout)
                << "kind " << c.in.kind << " E" << c.in.extended << " X" << c.in.nonExchange << " D"
                << c.in.hasDateTo << " H" << c.in.hasHidden << " L" << c.in.limit201 << " group " << group;
}

// Runs all kinds from 0 to 12, so it also covers 5 and 6, which the layout table above has no rows
// for. Most flags are held at true, the setting most likely to bring a group into view.
TEST(OrderTicketLayout, NeverShowsTheGroupsNoKindUses) {
    for (int kind = 0; kind <= 12; ++kind)
        for (bool e : {false, true})
            for (int group : {kGroupOrderType, kGroupDelivery, kGroupSettleDays, kGroupHedge})
                EXPECT_EQ(Choice({kind, e, true, true, true, false}, group), kGroupHidden)
                    << kind << " " << group;
}

// In these rows the pack button is shown for each kind in the extended ticket except 12. In the
// plain ticket it appears for 0, 2 and 3, so a kind with price mode 1 or 4 has no button there.
TEST(OrderTicketLayout, PriceModeAndPackButtonFollowTheKind) {
    struct {
        int kind, mode;
        bool packPlain, packExtended;
    } cases[] = {{0, 0, true, true},  {1, 1, false, true}, {2, 2, true, true},   {3, 0, true, true},
                 {4, 4, false, true}, {9, 1, false, true}, {11, 1, false, true}, {12, 1, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PriceModeOfKind(c.kind), c.mode) << c.kind;
        EXPECT_EQ(IsPackButtonShown(c.kind, false), c.packPlain) << c.kind;
        EXPECT_EQ(IsPackButtonShown(c.kind, true), c.packExtended) << c.kind;
    }
    // Mode 0 has no caption, and its text id of 0 is how a caller can tell.
    EXPECT_EQ(PriceModeCaption(1), IDS_ORDER_MARKET_PRICE);
    EXPECT_EQ(PriceModeCaption(2), IDS_ORDER_ADDRESSED);
    EXPECT_EQ(PriceModeCaption(4), IDS_ORDER_COUNTER);
    EXPECT_EQ(PriceModeCaption(0), 0u);
}

TEST(OrderTicketMarket, CaptionsFollowKindMarketAndSettlement) {
    // Kind 7 takes the sum caption even on PSFU with the swap flag set, so the kind is tested
    // before the swap price.
    EXPECT_EQ(PriceCaptionId(7, "PSFU", true), IDS_ORDER_SUM_CAPTION);
    EXPECT_EQ(PriceCaptionId(4, "PSFU", true), IDS_ORDER_SWAP_PRICE_CAPTION);
    EXPECT_EQ(PriceCaptionId(4, "PSFU", false), IDS_ORDER_PRICE_CAPTION);
    // The swap flag is not enough by itself: kind 1 on TQBR keeps the plain price caption.
    EXPECT_EQ(PriceCaptionId(1, "TQBR", true), IDS_ORDER_PRICE_CAPTION);
    EXPECT_TRUE(IsSwapPriceInstrument(205));
    EXPECT_FALSE(IsSwapPriceInstrument(204));
    unsigned buy = 0, sell = 0;
    DirectionCaptionIds("EQRP", buy, sell);
    EXPECT_EQ(buy, IDS_ORDER_BUY_SELL);
    EXPECT_EQ(sell, IDS_ORDER_SELL_BUY);
    // The variables still hold the EQRP captions, so the call has to write both of them for an
    // ordinary market too.
    DirectionCaptionIds("TQBR", buy, sell);
    EXPECT_EQ(buy, IDS_ORDER_BUY);
    EXPECT_EQ(sell, IDS_ORDER_SELL);
}

// A row feeds three flags to the rules and checks six answers. PSEQ shows the market-price flag at
// work: set, it enables the partner and refund fields that are otherwise disabled.
TEST(OrderTicketMarket, RulesEnableTheDealRowsByMarket) {
    struct {
        const char* market;
        bool marketPrice, quantity, todTom;
        // Enabled and shown are separate answers. On EQRP the sum is enabled but hidden, on PSFU
        // it is disabled but shown, so neither can be worked out from the other.
        bool partner, refund, term, sumEnabled, sumShown, clearPrice;
    } cases[] = {
        {"PSEQ", false, false, false, false, false, true, true, true, false},
        {"PSEQ", true, false, false, true, true, true, true, true, false},
        {"TQBR", false, false, false, true, true, true, true, true, false},
        {"CNGD", false, false, false, true, true, true, true, true, false},
        {"EQRP", false, true, false, false, false, false, true, false, true},
        {"PSRP", false, false, false, true, false, true, true, false, false},
        {"PSFU", false, true, false, true, true, true, false, true, false},
        {"CETS", false, false, true, true, true, true, true, false, false},
    };
    for (const auto& c : cases) {
        const SMarketRules r = GetMarketRules(c.market, c.marketPrice, c.quantity, c.todTom);
        EXPECT_EQ(r.partnerEnabled, c.partner) << c.market << c.marketPrice;
        EXPECT_EQ(r.refundEnabled, c.refund) << c.market << c.marketPrice;
        EXPECT_EQ(r.termEnabled, c.term) << c.market;
        EXPECT_EQ(r.sumEnabled, c.sumEnabled) << c.market;
        EXPECT_EQ(r.sumShown, c.sumShown) << c.market;
        EXPECT_EQ(r.clearPrice, c.clearPrice) << c.market;
    }
}

// The market sets the usual type, 7 for PSEQ and 1 for TQBR, and the flags move it. Type 12 needs
// the third and fourth values together: with the fourth alone PSEQ stays at 7.
TEST(OrderTicketTransaction, ChoosesTypeAndCodeByMarket) {
    struct {
        // Price mode 2 gives type 5 on PSEQ while the sixth value is clear and 7 once it is set.
        // PSRP with the same inputs as the type 5 row stays at 7, so that rule belongs to the
        // market. FEV gives 3 when its last flag is cleared and 1 when it is set or left out, so
        // the flag's default acts as set.
        STransactionInputs in;
        int type;
        // The code is the market's own except in the XBRK rows, where the second value is set and
        // the code becomes "BROK". It stays "BROK" when the type changes from 3 to 12.
        const char* code;
    } cases[] = {
        {{"PSEQ"}, 7, "PSEQ"},
        {{"PSEQ", false, true, true}, 12, "PSEQ"},
        {{"PSEQ", false, false, true}, 7, "PSEQ"},
        {{"PSEQ", false, true, false, 2, false}, 5, "PSEQ"},
        {{"PSEQ", false, true, false, 2, true}, 7, "PSEQ"},
        {{"TQBR"}, 1, "TQBR"},
        {{"PSRP", false, true, false, 2, false}, 7, "PSRP"},
        {{"XBRK", true}, 3, "BROK"},
        {{"XBRK", true, true, true}, 12, "BROK"},
        {{"PSFU"}, 1, "PSFU"},
        {{"PSFU", false, true, false, 0, false, true}, 7, "PSFU"},
        {{"FEV", false, false, false, 0, false, false, false}, 3, "FEV"},
        {{"FEV", false, false, false, 0, false, false, true}, 1, "FEV"},
        {{"FEV"}, 1, "FEV"},
    };
    for (const auto& c : cases) {
        const STransactionChoice choice = ChooseOrderTransaction(c.in);
        EXPECT_EQ(choice.type, c.type) << c.in.market << " mode " << c.in.priceMode;
        EXPECT_EQ(choice.code, c.code) << c.in.market;
    }
}

TEST(OrderTicketRow, DirectionPriceFieldAndConditionsByMarket) {
    // Conditions 3 and 4 swap their meaning on EQRP: 4 is the buy there, while 3 is the buy on
    // TQBR.
    EXPECT_FALSE(IsBuyDirection("EQRP", 3));
    EXPECT_TRUE(IsBuyDirection("EQRP", 4));
    EXPECT_TRUE(IsBuyDirection("TQBR", 3));
    EXPECT_FALSE(IsBuyDirection("TQBR", 4));
    // EXPECT_STREQ is needed because the functions return C strings, and EXPECT_EQ would compare
    // their addresses.
    EXPECT_STREQ(PriceFieldOfRow("TQBR"), "I_PRICE");
    // EQRP moves both fields: the price comes from I_VALUE, and I_PRICE holds the rate. Changing
    // one function without the other would read the same field for both.
    EXPECT_STREQ(PriceFieldOfRow("EQRP"), "I_VALUE");
    EXPECT_STREQ(RateFieldOfRow("EQRP"), "I_PRICE");
    EXPECT_STREQ(RateFieldOfRow("TQBR"), "I_REPORATE");
    for (int condition : {12, 13, 15, 20, 26}) EXPECT_TRUE(OpensForEdit(condition)) << condition;
    EXPECT_FALSE(OpensForEdit(30));
    // Opening an order for edit doesn't mean its price can change: 20 and 26 both open, yet the
    // price stays locked on TQBR. For 26 the market matters, and FEV unlocks it.
    EXPECT_FALSE(IsPriceEditable(20, "TQBR"));
    EXPECT_FALSE(IsPriceEditable(26, "TQBR"));
    EXPECT_TRUE(IsPriceEditable(26, "FEV"));
    EXPECT_TRUE(IsPriceEditable(13, "TQBR"));
}

// The comment begins after the second slash. "A/B/x/y" therefore splits into "A/B" and "x/y", with
// later slashes left in the comment, and "ABC//x" gives "ABC/" because the first slash stays with
// the reference.
TEST(OrderTicketReference, SplitsAndComposesTheBrokerReference) {
    struct {
        const char* stored;
        // When comments are not allowed, the whole text is the reference, slashes included.
        bool allowed;
        const char* reference;
        const char* comment;
    } splits[] = {{"ABC", true, "ABC", ""},
                  {"ABC//x", true, "ABC/", "x"},
                  {"A/B/x/y", true, "A/B", "x/y"},
                  {"A/B/x", false, "A/B/x", ""}};
    for (const auto& c : splits) {
        const SBrokerRefParts parts = SplitBrokerRef(c.stored, c.allowed);
        EXPECT_EQ(parts.reference, c.reference) << c.stored;
        EXPECT_EQ(parts.comment, c.comment) << c.stored;
    }
    // Composing must put the comment behind a second slash again. "ABC" has none and gets two,
    // giving "ABC//x"; "A/B" has one and gets one more. On FEV, on MSEN and for a broker order the
    // comment is dropped, and an empty comment adds no slashes.
    struct {
        const char* ref;
        const char* text;
        const char* market;
        bool broker;
        const char* composed;
    } composes[] = {{"ABC", "x", "TQBR", false, "ABC//x"}, {"A/B", "x", "TQBR", false, "A/B/x"},
                    {"ABC", "x", "FEV", false, "ABC"},     {"ABC", "x", "MSEN", false, "ABC"},
                    {"ABC", "x", "XBRK", true, "ABC"},     {"ABC", "", "TQBR", false, "ABC"}};
    for (const auto& c : composes)
        EXPECT_EQ(ComposeBrokerRef(c.ref, c.text, c.market, c.broker), c.composed) << c.ref << c.market;
}

// The limit is the narrower field width, less the composed reference, less one, plus the comment
// already inside it. With 20 and 5 that is 20 - 5 - 1 = 14, and a second field of 12 lowers it to
// 6.
TEST(OrderTicketReference, CommentLimitLeavesRoomForTheComposedReference) {
    struct {
        long long notice, extRef;
        // The composed length includes the current comment, so that part is given back: 20 - 11 -
        // 1 + 4 = 12. Without this the limit would shrink as the user types.
        size_t comment, composed;
        // A reference longer than the field would make the result negative (5 - 10 - 1 = -6), so
        // it ends at 0. If neither field has a width, the subtraction starts from kNoFieldWidth
        // itself.
        int limit;
    } cases[] = {
        {20, kNoFieldWidth, 0, 5, 14},
        {20, 12, 0, 5, 6},
        {20, kNoFieldWidth, 4, 11, 12},
        {5, kNoFieldWidth, 0, 10, 0},
        {kNoFieldWidth, kNoFieldWidth, 0, 0, static_cast<int>(kNoFieldWidth - 1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommentLengthLimit(c.notice, c.extRef, c.comment, c.composed), c.limit)
            << c.notice << " " << c.extRef << " " << c.comment << " " << c.composed;
}

// A replace sends a new order, so the gate has to stay closed until the old one can no longer
// trade; otherwise both could be filled. A row with condition 16 opens it, 13 leaves it waiting
// and 14 closes it as filled.
TEST(OrderTicketReplace, OnlyTheEndOfTheEditedOrderOpensTheSend) {
    struct SStep {
        bool exists;
        int condition;
        long long remainder, hidden;
    };
    struct {
        const char* what;
        std::vector<SStep> steps;
        bool timeout;
        CReplaceGate::EState state;
        // Quantity is the remainder less the hidden part: 7 and 2 give 5 and 2. A hidden part of 3
        // in a remainder of 3 would leave nothing to show, so it is dropped and the quantity is
        // the full 3. After a partial fill the last row counts, which gives 4 and not the earlier
        // 7.
        long long quantity, hidden;
    } cases[] = {
        {"cancelled with its remainder", {{true, 16, 7, 2}}, false, CReplaceGate::kReady, 5, 2},
        {"hidden not smaller than the remainder", {{true, 16, 3, 3}}, false, CReplaceGate::kReady, 3, 0},
        {"a partial fill on the way", {{true, 13, 7, 0}}, false, CReplaceGate::kWaiting, 0, 0},
        {"partial fill then the cancel",
         {{true, 13, 7, 0}, {true, 16, 4, 0}},
         false,
         CReplaceGate::kReady,
         4,
         0},
        {"filled before the cancel", {{true, 14, 0, 0}}, false, CReplaceGate::kFilled, 0, 0},
        {"the row went", {{false, 0, 0, 0}}, false, CReplaceGate::kGone, 0, 0},
        {"no answer", {}, true, CReplaceGate::kTimedOut, 0, 0},
        {"a late answer after the time-out", {{true, 16, 2, 0}}, true, CReplaceGate::kReady, 2, 0},
    };
    for (const auto& c : cases) {
        CReplaceGate gate;
        gate.Start();
        EXPECT_FALSE(gate.CanSend()) << c.what;
        // The time-out comes before the rows, so the last case is a real late answer. A time-out
        // is not final: condition 16 still moves the gate to ready.
        if (c.timeout) gate.OnTimeout();
        for (const SStep& s : c.steps) gate.OnRow(s.exists, s.condition, s.remainder, s.hidden);
        EXPECT_EQ(gate.GetState(), c.state) << c.what;
        EXPECT_EQ(gate.CanSend(), c.state == CReplaceGate::kReady) << c.what;
        // The amounts have meaning only for a ready gate, so the zeros in the other rows are
        // fillers and are not compared.
        if (gate.CanSend()) {
            EXPECT_EQ(gate.GetQuantity(), c.quantity) << c.what;
            EXPECT_EQ(gate.GetHidden(), c.hidden) << c.what;
        }
    }
    CReplaceGate refused;
    refused.Start();
    refused.OnRefused();
    // The same kind of row that opens a waiting or timed-out gate must not open this one, since a
    // refusal is final until the gate is started again.
    refused.OnRow(true, 16, 5, 0);
    EXPECT_FALSE(refused.CanSend()) << "a refused cancel keeps the send closed";
}

}  // namespace
