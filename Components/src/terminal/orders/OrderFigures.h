#pragma once
// The order ticket's figures as plain arithmetic: the money value of a quantity by valuation type,
// the order sum and the quantity a sum buys by settlement type, the discount and the most a limit-201
// client may order, the classic maximum with and without margin credit, the planned margin, the
// volume texts and the iceberg lots. The ticket gathers the values from its server's tables
// (TicketFigures.h) and shows what these give. A divisor of 0, or a quotient that is not finite,
// counts as 0: nothing here turns an infinity into a quantity.

#include <optional>
#include <string>
#include <vector>

#include "terminal/app/model/Records.h"

namespace QvOrder {

// numerator / denominator, or 0 when the denominator is 0 or the quotient is not finite.
double Quotient(double numerator, double denominator);
// Truncated toward zero; 0 for a value that is not finite.
double Truncated(double value);

// ---- valuation ----

// The money value of n of an instrument by the valuation type 1-18 (1-6 share prices, 7-18 bond
// prices in percent of face value plus accrued income; 10-12 and 16-18 value one bond whatever n
// is); 0 for any other type. Type 19, the futures rule, needs the model and is the caller's.
double CalcLotValueByType(int type, double n, const SQuoteInfo& quote);

// The order sum by the quote's settlement type: 111, 113, 115, 173 quantity x price x lot; 112
// (price in percent of face value) (face / 100 x lot x price + accrued) x quantity; others 0. Throws
// Win32::CException ("Basic max order calculation", "Не удалось определить тип рынка") for type 0.
double OrderSum(long settleType, double quantity, double price, long lotSize, double faceValue,
                double accrued);
// The lots a sum buys at the price, not yet truncated: 0 for a price of 0 or an unknown type.
double QuantityForSum(double sum, long settleType, double price, long lotSize, double faceValue,
                      double accrued);

// ---- the discount calculator (limit type 201) ----

// The discount as the server's rows give it (a fraction), in the squared form unless the client's
// margin value is 2: buy 1 - (1 - d)^2, sell (1 + d)^2 - 1.
double SquaredDiscount(double d, bool buy, bool marginValue2);

struct SDiscountInputs {
    bool buy = true;
    bool margin = false;         // the client and the margin list allow the side on margin
    bool eqOrRepoBoard = false;  // an "EQ" board or one of the REPO boards
    double holdingTotal = 0;     // Htot, in money
    double holdingCurrent = 0;   // Hcur
    double moneyTotal = 0;       // Mtot
    double moneyCurrent = 0;     // Mcur
    double buyOrders = 0;        // Bsec
    double sellOrders = 0;       // Ssec
    double buyNotMargin = 0;     // Bnm
    double totalCurrent = 0;     // TC
    double plannedMargin = 0;    // PM
    double commonSum = 0;        // CS
    double discount = 0;         // D
};
// The money the client may put into the order (A).
double DiscountAmount(const SDiscountInputs& in);
// A over the value of one lot, in whole lots; 0 for a lot value or lot size of 0.
int DiscountLots(double amount, double lotValue, long lotSize);

// ---- the classic maximum ----

struct SClassicInputs {
    bool buy = true;
    bool margin = false;         // the margin variant applies
    bool fevMarket = false;      // the market code is "FEV"
    bool fevInstrument = false;  // the instrument code is "FEV"
    double M = 0, Bmax = 0, Smax = 0;
    double MV = 0, CM = 0, CPR = 0, CP = 0, SM = 0, MM = 0;
    double SC = 0, DB = 0, BR = 0, SR = 0, L = 0;
    double LV = 0, PV = 0, LP = 0;
    double P1 = 0, P2 = 0, P3 = 0, P4 = 0;
    double buyRemainder = 0;   // Ob(I_REMAINDER_SIZE)
    double buyAccrued = 0;     // Ob(I_DOHPRO)
    double buyRubVolume = 0;   // Ob(I_REMAINDER_RUB_VOLUME)
    double sellRubVolume = 0;  // Os(I_REMAINDER_RUB_VOLUME)
    double sellAccrued = 0;    // Os(I_DOHPRO)
    double last = 0;           // I_LAST, read for a sell of "FEV" without margin credit
};
// Whether the margin variant's leverage holds: MV not 0 and CM at least 1 / (MV x 100).
bool MarginLeverageHolds(double MV, double CM);
// The maximum quantity; never negative. Empty when a sell of "FEV" needs a market price and the
// instrument has none (the ticket then says so).
std::optional<double> ClassicMaxQuantity(const SClassicInputs& in);

// ---- the planned margin ----

struct SPlannedMarginInputs {
    bool buy = true;
    double Q = 0;  // quantity
    double V = 0;  // value of one lot
    double CPR = 0, CP = 0, SM = 0, MM = 0;
    double L = 0;  // liquidity
    double N = 0;  // the client's position
};
// The margin level in percent the account would have after the order; 0 when nothing is held.
double PlannedMargin(const SPlannedMarginInputs& in);

// ---- volume texts ----

// The presets of a volume combo, "0.05M" to "10M".
const std::vector<std::string>& VolumePresets();
// "1.5M" 1500000, "250T" 250000, "7" 7; an empty text 0.
int ParseVolumeText(const std::string& text);
// The text a volume shows as: "3M", "1.5M", "0.25M".
std::string VolumeText(int volume);

// ---- iceberg lots ----

struct SIcebergLots {
    long long visible = 0;  // 1018
    long long hidden = 0;   // 1019
    long long total = 0;    // 1020
};
enum class EIcebergField { Visible, Hidden, Total };
// Keeps visible + hidden = total after the user changed one of them (the hidden and total lots only
// while that edit has the focus); true when a figure changed.
bool UpdateIcebergLots(EIcebergField changed, bool focused, SIcebergLots& lots);

}  // namespace QvOrder
