#include <gtest/gtest.h>

#include <string>

#include "terminal/app/Model.h"

using QvModel::CModel;

TEST(MarketCodes, EachCodeBelongsToItsClassifiersOnly) {
    // One letter per classifier, in this order: E equity, A auction, N negotiated, R REPO, Q EQ REPO,
    // P PS REPO, D derivatives, T ET derivatives, U U-boards, B BEX, K KASE, X "EQ" prefix, Y "TQ"
    // prefix, M all markets.
    struct Case {
        const char* code;
        const char* classes;
    };
    const Case cases[] = {
        {"PSEQ", "E"}, {"PTOB", "E"},  {"PSAU", "EA"}, {"PAUS", "EA"}, {"PTEQ", "N"}, {"RPMO", "R"},
        {"RPGO", "R"}, {"EQRP", "QX"}, {"GCTM", "Q"},  {"PSRP", "P"},  {"PSFU", "D"}, {"ETOP", "DT"},
        {"UXOP", "D"}, {"UPEQ", "EU"}, {"UQBR", "U"},  {"BEX", "B"},   {"KASE", "K"}, {"EQBR", "X"},
        {"EQ", "X"},   {"TQBR", "Y"},  {"TQ", "Y"},    {"ALLM", "M"},  {"T", ""},     {"", ""},
        {"tqbr", ""},  {"psfu", ""},   {"PSFU ", ""},  {"BEXX", ""},   {"bex", ""},   {"CETS", ""},
    };
    for (const Case& c : cases) {
        std::string classes;
        if (CModel::IsEquityMarket(c.code)) classes += 'E';
        if (CModel::IsAuctionMarket(c.code)) classes += 'A';
        if (CModel::IsNegotiatedMarket(c.code)) classes += 'N';
        if (CModel::IsRepoMarket(c.code)) classes += 'R';
        if (CModel::IsEqRepoMarket(c.code)) classes += 'Q';
        if (CModel::IsPsRepoMarket(c.code)) classes += 'P';
        if (CModel::IsDerivativesMarket(c.code)) classes += 'D';
        if (CModel::IsEtDerivativesMarket(c.code)) classes += 'T';
        if (CModel::IsUEquityMarket(c.code)) classes += 'U';
        if (CModel::IsBexMarket(c.code)) classes += 'B';
        if (CModel::IsKaseMarket(c.code)) classes += 'K';
        if (CModel::IsEqMarket(c.code)) classes += 'X';
        if (IsTqMarket(c.code)) classes += 'Y';
        if (QvModel::IsAllMarketsCode(c.code)) classes += 'M';
        EXPECT_EQ(classes, c.classes) << "'" << c.code << "'";
    }
}
