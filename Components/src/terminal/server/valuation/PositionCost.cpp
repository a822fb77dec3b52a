// The money value of a quantity of an instrument: by the quote's settlement type 111 or 112, else by
// the valuation method of the market (1 to 19).

#include "terminal/server/valuation/ServerValuation.h"
#include "terminal/server/valuation/ValuationSupport.h"

namespace {

using valuation::IsZero;

// The rate of a currency of the CURRENCY table; 1 for a code without one or with a zero rate.
double RateOrOne(const CServerValuation& valuation, const std::string& code) {
    double rate = 0;
    return valuation.FindCurrencyRate(code, rate) && !IsZero(rate) ? rate : 1;
}

// Valuation rule codes of the securities tables' I_VALUE_BY.
constexpr LONG kRuleOwnLast = ')';
constexpr LONG kRuleReference = '*';
constexpr LONG kRuleFixedPrice = '+';

// Settlement types of the quote that value a position in the currencies of the quote.
constexpr LONG kSettleByPrice = 111;  // "o"
constexpr LONG kSettleByFace = 112;   // "p"

}  // namespace

CServerValuation::SCostRule CServerValuation::MakeCostRule(bool previousDay, LONG method, LONG lotSize,
                                                           const SQuoteInfo& quote) const {
    const double n = lotSize;
    const double L = quote.last;
    const double P = quote.prevClose;
    const double F = quote.faceValue;
    const double A = quote.accruedInterest;
    const double V = quote.average;
    const double W = quote.prevAverage;
    const double lastOrPrev = IsZero(L) ? P : L;
    const double averageOrPrev = IsZero(V) ? W : V;
    const auto times = [](double a) { return SCostRule{SCostRule::kTimes, a, 1}; };
    const auto timesTwo = [](double a, double b) { return SCostRule{SCostRule::kTimes, a, b}; };

    if (quote.settleType == kSettleByPrice || quote.settleType == kSettleByFace) {
        const double payRate = RateOrOne(*this, quote.payCurrency);
        if (quote.settleType == kSettleByPrice)
            return timesTwo(previousDay ? (IsZero(P) ? quote.open : P) : lastOrPrev, payRate);
        const double priceRate = RateOrOne(*this, quote.currency);
        return times(previousDay ? priceRate * F / 100 * P + A * payRate
                                 : F * priceRate / 100 * lastOrPrev + A * payRate);
    }

    // Methods 7 to 18 take the price in percent of the face value and add the accrued income.
    const auto bond = [&](double price) { return price * F / 100 + A; };
    switch (method) {
        case 1:
            return timesTwo(n, lastOrPrev);
        case 2:
            return timesTwo(n, L);
        case 3:
            return timesTwo(n, P);
        case 4:
            return times(lastOrPrev);
        case 5:
            return times(L);
        case 6:
            return times(P);
        case 7:
            return timesTwo(n, bond(lastOrPrev));
        case 8:
            return timesTwo(n, bond(L));
        case 9:
            return timesTwo(n, bond(P));
        case 10:
            return times(bond(lastOrPrev));
        case 11:
            return times(bond(L));
        case 12:
            return times(bond(P));
        case 13:
            return timesTwo(n, bond(averageOrPrev));
        case 14:
            return timesTwo(n, bond(V));
        case 15:
            return timesTwo(n, bond(W));
        case 16:
            return times(bond(averageOrPrev));
        case 17:
            return times(bond(V));
        case 18:
            return times(bond(W));
        case 19:
            return SCostRule{SCostRule::kByRule, 0, 1};
        default:
            return SCostRule();
    }
}

double CServerValuation::CalcPositionCost(bool previousDay, LONG method, LONG lotSize,
                                          const SQuoteInfo& quote, double quantity,
                                          const QvModel::CMarket& market, const SSecurityInfo& instrument) {
    return ApplyCostRule(MakeCostRule(previousDay, method, lotSize, quote), lotSize, quote, quantity, market,
                         instrument);
}

// Method 19: the instrument's own rule, for a market of the broker's list, in the ruble rate of the
// market's currency.
double CServerValuation::ValueByRule(LONG lotSize, const SQuoteInfo& quote, double quantity,
                                     const QvModel::CMarket& market, const SSecurityInfo& instrument) {
    if (market.kind == 0) return 0;
    const QvModel::CModel& model = GetModel();
    QvModel::SInstrumentExtra rule;
    if (!model.FindInstrumentExtra(instrument.shortName, rule)) return 0;
    double rate = 0;
    if (!model.LookupInt64(market.currency, rate)) return 0;
    const double base = lotSize * rate * quantity;
    switch (rule.valueBy) {
        case kRuleOwnLast:
            return quote.last * base;
        case kRuleFixedPrice:
            return rule.price * base;
        case kRuleReference:
            break;
        default:
            return 0;
    }
    try {
        SQuoteInfo reference;
        if (rule.board == "RTSM") {
            const SSecurityInfo target = model.GetInstrument("RTSM", rule.secCode);
            return GetQuoteFieldsByMarketCode("RTSM", target.name, reference, kQuoteBid)
                       ? reference.bid * base
                       : 0;
        }
        SSecurityInfo target = model.GetInstrument(rule.board, rule.secCode);
        if (target.rowId == -1) {
            // By short name among the board's instruments, as a board without an instruments table
            // knows them; none found is no value.
            QvModel::CInstrumentMap instruments;
            model.LoadInstruments(rule.board, instruments);
            bool found = false;
            for (const auto& [code, candidate] : instruments)
                if (candidate.shortName == rule.secCode) {
                    target = candidate;
                    found = true;
                    break;
                }
            if (!found) return 0;
        }
        return GetQuoteFieldsByMarketCode(rule.board, target.name, reference, kQuoteLast)
                   ? reference.last * base
                   : 0;
    } catch (...) {
        return 0;
    }
}

double CServerValuation::CalcInstrumentCost(bool previousDay, LONG method, double quantity,
                                            const QvModel::CMarket& market, const SSecurityInfo& instrument) {
    constexpr DWORD kCostFields = kQuoteLast | kQuotePrevClose | kQuoteFaceValue | kQuoteAccruedInterest |
                                  kQuoteAverage | kQuotePrevAverage | kQuoteCurrency | kQuotePayCurrency |
                                  kQuoteOpen;
    SQuoteInfo quote;
    if (!GetQuoteFieldsByMarketCode(market.code, instrument.name, quote, kCostFields)) return 0;
    return CalcPositionCost(previousDay, method, instrument.lotSize, quote, quantity, market, instrument);
}
