// The search of a long identifier list: every identifier that holds the typed text in any letter
// case, in list order, at most a thousand, and none once the dialog stops it.
#include "terminal/extproto/IdentifierSearch.h"

#include <gtest/gtest.h>

namespace {

TEST(IdentifierSearch, MatchesHoldThePatternInAnyCaseInListOrderAndStopAtAThousand) {
    std::vector<std::string> identifiers;
    for (int i = 0; i < 3000; ++i) identifiers.push_back((i % 2 ? "xAb" : "Zz") + std::to_string(i));
    identifiers.insert(identifiers.begin() + 1, "Счёт-ЖЁЛТЫЙ");
    const std::vector<std::string> matches = extproto::MatchIdentifiers(identifiers, "AB", nullptr);
    ASSERT_EQ(matches.size(), extproto::kListedIdentifiers);
    EXPECT_EQ(matches.front(), "xAb1");
    EXPECT_EQ(matches.back(), "xAb1999");
    EXPECT_EQ(extproto::MatchIdentifiers(identifiers, "жёлт", nullptr),
              std::vector<std::string>{"Счёт-ЖЁЛТЫЙ"});
    int asked = 0;
    EXPECT_TRUE(extproto::MatchIdentifiers(identifiers, "ab", [&] { return ++asked == 3; }).empty());
    EXPECT_EQ(asked, 3);
}

}  // namespace
