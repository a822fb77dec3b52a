#pragma once
// The account and market model. So far it holds its market-code classifiers: pure functions of a
// trading-board code, callable with or without a model object. Codes are compared whole, byte-wise
// and case-sensitively; an empty code matches nothing.

#include <string_view>

namespace QvModel {

class CModel {
public:
    // The equity boards, the auction boards among them.
    static bool IsEquityMarket(std::string_view code);
    static bool IsAuctionMarket(std::string_view code);
    static bool IsNegotiatedMarket(std::string_view code);
    static bool IsRepoMarket(std::string_view code);
    static bool IsEqRepoMarket(std::string_view code);
    static bool IsPsRepoMarket(std::string_view code);
    static bool IsDerivativesMarket(std::string_view code);
    static bool IsEtDerivativesMarket(std::string_view code);
    static bool IsUEquityMarket(std::string_view code);
    static bool IsBexMarket(std::string_view code);
    static bool IsKaseMarket(std::string_view code);
    // Codes that begin with "EQ" ("EQ" itself included).
    static bool IsEqMarket(std::string_view code);
};

// "ALLM", the pseudo-market that stands for all markets.
bool IsAllMarketsCode(std::string_view code);

}  // namespace QvModel

// Codes that begin with "TQ" ("TQ" itself included).
bool IsTqMarket(std::string_view code);
