// What the modulator reads of the texts typed into it: numbers, the strikes a list offers, position
// names that are to name their point files, and the quotes a dragged desk row stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "terminal/foundation/TypedNumber.h"
#include "terminal/tableview/OptionDesk.h"

// The modulator's cells read as every typed figure: a comma as the point, a minus only in front.
TEST(OptionDeskText, ATypedNumberReadsItsCommaAsAPointAndIsNumericWithOnePointAndALeadingMinus) {
    // Three outcomes are told apart: a number, NaN for a text that is no number, and no value at
    // all for an empty text, which is checked after the loop.
    const struct {
        const char* typed;
        double value;  // NaN: no number
    } cases[] = {
        {"1,5", 1.5}, {"1.2.3", NAN}, {"-3", -3},   {"3-", NAN}, {"--3", NAN},
        {".5", 0.5},  {"1,2,3", NAN}, {"1e5", NAN}, {" 1", 1},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = ReadTypedNumber(c.typed);
        ASSERT_TRUE(read.has_value()) << c.typed;
        // NaN is not equal even to itself, so EXPECT_EQ could never confirm it.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(*read)) << c.typed;
        else
            EXPECT_EQ(*read, c.value) << c.typed;
    }
    EXPECT_FALSE(ReadTypedNumber("").has_value()) << "an emptied cell";
}

TEST(OptionDeskText, StrikesComeOncePerValueTheHighestFirst) {
    // Equality goes by value and not by text: "100" and "100.0" are one strike, as are "95" and
    // "95.00", and the spelling given first stays. Texts such as "x" and the empty one offer no
    // strike. By text "95" would come before "105"; by value it is last.
    EXPECT_EQ(OrderStrikes({"100", "95", "100.0", "105", "x", "", "95.00", "1e2"}),
              (std::vector<std::string>{"105", "100", "95"}));
    EXPECT_TRUE(OrderStrikes({}).empty());
}

TEST(OptionDeskText, APositionNameMustNameItsPointFile) {
    // The length is checked with the ending of the point file added: 197 characters and ".pt" make
    // 200 bytes, which is allowed, and 198 make 201, which is not.
    const struct {
        std::string name;
        EFileNameFault fault;
    } cases[] = {
        {"Стрэддл", EFileNameFault::None},
        {"../x", EFileNameFault::Separator},
        {"a/b", EFileNameFault::Separator},
        {"a\\b", EFileNameFault::Separator},
        {"", EFileNameFault::Empty},
        {"..", EFileNameFault::DotName},
        {std::string(201, 'x'), EFileNameFault::TooLong},
        {std::string(198, 'x'), EFileNameFault::TooLong},  // 201 bytes with ".pt"
        {std::string(197, 'x'), EFileNameFault::None},
        {"a\tb", EFileNameFault::ControlByte},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckPositionName(c.name), c.fault) << c.name;
    // No fault has an empty description and every real fault has some text, so an empty text can
    // be read as "nothing to report".
    EXPECT_STREQ(DescribeFileNameFault(EFileNameFault::None), "");
    for (const EFileNameFault fault :
         {EFileNameFault::Empty, EFileNameFault::TooLong, EFileNameFault::Separator, EFileNameFault::DotName,
          EFileNameFault::ControlByte})
        EXPECT_STRNE(DescribeFileNameFault(fault), "");
}

TEST(OptionDeskText, ADraggedDeskRowStandsForTheQuotesOfItsKind) {
    // The calculator's table name counts only from its start, with or without the star, so a name
    // with an "X" in front is left as it is. Other names stand for themselves.
    const struct {
        const char* table;
        const char* quotes;
    } cases[] = {
        {"FUTURES_CALCOPTION*", "QUOTES_PSFU*"},        {"FUTURES_CALCOPTION", "QUOTES_PSFU*"},
        {"OPTION_CALCOPTION*", "QUOTES_PSOP"},          {"QUOTES_TQBR", "QUOTES_TQBR"},
        {"XFUTURES_CALCOPTION", "XFUTURES_CALCOPTION"},
    };
    for (const auto& c : cases) EXPECT_EQ(MapCalcTableToQuotes(c.table), c.quotes) << c.table;
}

TEST(OptionDeskText, APositionsMenuItemKeepsAtMostSeventyNineCharactersAndEachItemNamesOnePosition) {
    // The cut is at 79 characters: 80 lose one, 79 stay whole.
    EXPECT_EQ(PositionItemText(std::string(80, 'a')), std::string(79, 'a'));
    EXPECT_EQ(PositionItemText(std::string(79, 'a')), std::string(79, 'a'));
    EXPECT_EQ(PositionItemText(""), "");
    // The index is the command less 43303, so 44300 gives 997. Commands on either side of the
    // range give -1, which a caller must check before using the result as an index.
    EXPECT_EQ(tablemenus::PositionItemIndex(43303), 0);
    EXPECT_EQ(tablemenus::PositionItemIndex(44300), 997) << "the last of the routed range";
    EXPECT_EQ(tablemenus::PositionItemIndex(44301), -1) << "a 999th position has no item";
    EXPECT_EQ(tablemenus::PositionItemIndex(43300), -1);
}

TEST(OptionDeskText, AQuotesFilterStandsForTheFilteredNamesEachFilteredMarketLists) {
    // WRIPH7 is listed in both markets, so one filtered name can be chosen twice, once under each
    // of them.
    const std::vector<SQuoteMarket> markets{{"PSFU", "Фьючерсы", {"WRIPH7", "ZWREM7"}},
                                            {"TQBR", "Акции", {"GAZP", "WRIPH7"}}};
    // Each filtered market keeps those of its names that the name filter has too: ZWREM7 drops out
    // of PSFU. The market XXXX and the name NONE match nothing and leave no empty entry behind.
    EXPECT_EQ(QuotesChoiceOfFilter(markets, {"PSFU", "TQBR", "XXXX"}, {"WRIPH7", "GAZP", "NONE"}),
              (CQuotesChoice{{"PSFU", {"WRIPH7"}}, {"TQBR", {"GAZP", "WRIPH7"}}}));
    EXPECT_TRUE(QuotesChoiceOfFilter(markets, {}, {"WRIPH7"}).empty()) << "no filter, nothing chosen";
    // A market filter without names chooses nothing either, so both filters are needed.
    EXPECT_TRUE(QuotesChoiceOfFilter(markets, {"PSFU"}, {}).empty());
}
