// The market-code classifiers of the model.
#include <initializer_list>

#include "terminal/app/Model.h"

namespace {

bool IsOneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
    for (std::string_view c : codes)
        if (code == c) return true;
    return false;
}

}  // namespace

namespace QvModel {

// The auction codes come in through the call at the end, so a code added to IsAuctionMarket counts
// as equity too.
bool CModel::IsEquityMarket(std::string_view code) {
    return IsOneOf(code, {"PSEQ", "PSES", "PSNB", "PSDB", "PSNE", "PSNL", "PSNO", "PSOB", "PSOS", "PSLV",
                          "PSEO", "PSEU", "PSLI", "PSOV", "UPEQ", "UPNB", "UPNL", "UPSE", "PSQI", "PSCC",
                          "PSDE", "PSIF", "PSTC", "PTSD", "PTTD", "PTOD", "PSSD", "PSGO", "PSYO", "PTOB"}) ||
           IsAuctionMarket(code);
}

bool CModel::IsAuctionMarket(std::string_view code) { return IsOneOf(code, {"PSAU", "PAEU", "PAUS"}); }

// The prefix "PT" does not decide: PTSD, PTTD, PTOD and PTOB are equity codes and give false here.
bool CModel::IsNegotiatedMarket(std::string_view code) {
    return IsOneOf(code, {"PTEQ", "PTQI", "PTIF", "PTTC", "PTTF", "PTDE"});
}

bool CModel::IsRepoMarket(std::string_view code) {
    return IsOneOf(code, {"RPMO", "RPMA", "FBFX", "FBCB", "RPQI", "FBCU", "FBCE", "RPEO", "RPEU", "RPUA",
                          "RPUO", "RPGO"});
}

// Shares no code with IsRepoMarket or IsPsRepoMarket, so a test for all three groups must ask all
// three. Its "EQ" codes also satisfy IsEqMarket; its "GC" ones do not.
bool CModel::IsEqRepoMarket(std::string_view code) {
    return IsOneOf(code, {"EQRP", "EQWP", "EQRD", "EQRE", "EQWD", "EQWE", "GCRP", "GCOW", "GCSW", "GCOM",
                          "GCSM", "GCTM"});
}

bool CModel::IsPsRepoMarket(std::string_view code) { return IsOneOf(code, {"PSRP", "PSRD", "PSRE", "PSGC"}); }

bool CModel::IsDerivativesMarket(std::string_view code) {
    return IsOneOf(code, {"PSFU", "PSOP", "ETFU", "ETOP", "UXFU", "UXOP"});
}

// A subset of IsDerivativesMarket kept by repeating the literals, so a code added here must be
// added there as well.
bool CModel::IsEtDerivativesMarket(std::string_view code) { return IsOneOf(code, {"ETFU", "ETOP"}); }

// Overlaps IsEquityMarket: the four "UP" codes satisfy both, UQBR and UQSE only this one.
bool CModel::IsUEquityMarket(std::string_view code) {
    return IsOneOf(code, {"UQBR", "UQSE", "UPEQ", "UPNB", "UPNL", "UPSE"});
}

bool CModel::IsBexMarket(std::string_view code) { return code == "BEX"; }
bool CModel::IsKaseMarket(std::string_view code) { return code == "KASE"; }

// A code shorter than two characters is compared whole, so it never matches.
bool CModel::IsEqMarket(std::string_view code) { return code.substr(0, 2) == "EQ"; }

bool IsAllMarketsCode(std::string_view code) { return code == "ALLM"; }

}  // namespace QvModel

// substr from 0 clamps the length and cannot throw: "TQBR" gives "TQ", while "T" stays "T" and
// fails.
bool IsTqMarket(std::string_view code) { return code.substr(0, 2) == "TQ"; }
