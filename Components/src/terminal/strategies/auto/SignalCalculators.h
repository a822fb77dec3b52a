#pragma once
// The calculators that turn a strategy signal's share of the managed sum into an order for the
// follower: the lots or contracts that bring the position to the model's share, the largest order the
// follower's money allows (the cap) and the rule that gave it. A calculator keeps no state between
// signals and reads no table; its lines go to the automatic-trading log when there is one.
//
// Inputs that would divide by zero (a price, lot size, step or deposit of 0, a slippage that cancels
// the unit value) are refused before dividing, and a quotient that is not finite or does not fit a
// 32-bit count gives no order: Calculate is false and the signal is cancelled.

#include <cstdint>

namespace Win32 {
class CLogFile;
}

struct SSignalCalcInput {
    double modelPositionPart = 0;      // ps, I_POSITIONSIZE of the signal
    double modelChangePart = 0;        // cs, I_CHANGESIZE
    double dealPrice = 0;              // dp
    double positionQuota = 0;          // pq
    std::int32_t currentPosition = 0;  // cur: pieces for stocks, contracts for derivatives
    double currentPositionValue = 0;   // R
    double blocked = 0;                // B
    double managedSum = 0;             // P
    double freeMoney = 0;              // F
    double slippage = 0;               // s, a fraction
    double contractFee = 0;            // fee
    double price = 0;                  // p
    std::int32_t lotSize = 1;          // L
    double stepPrice = 0;              // sp
    double minimumStep = 0;            // ms
    bool valuationFlag = false;  // all markets: a derivatives instrument; derivatives: futures, not options
    bool useMargin = false;
    double longValue = 0;   // Lv, never positive
    double shortValue = 0;  // Sv, never positive
    double buyMargin = 0;   // Bm
    double sellMargin = 0;  // Sm
};

// The rule that gave the cap.
enum ECapKind : std::int32_t {
    kCapNone = 0,
    kCapNoMarginBuy = 1,    // "Max_NM_Buy"
    kCapNoMarginSell = 2,   // "Max_NM_Sell"
    kCapMarginBuyPos = 3,   // "Max_M_Buy_Pos"
    kCapMarginBuyNeg = 4,   // "Max_M_Buy_Neg"
    kCapMarginSellPos = 5,  // "Max_M_Sell_Pos"
    kCapMarginSellNeg = 6,  // "Max_M_Sell_Neg"
};
// The name the synchronisation question shows; "" for none.
const char* CapKindName(std::int32_t kind);

class ICalculateSignal {
public:
    virtual bool Calculate(const SSignalCalcInput& input) = 0;
    virtual ~ICalculateSignal() = default;

    std::int32_t GetOrderSize() const { return m_orderSize; }  // positive buy, negative sell
    double GetMaximumSize() const { return m_maximumSize; }
    std::int32_t GetCapKind() const { return m_capKind; }

protected:
    explicit ICalculateSignal(Win32::CLogFile* log) : m_log(log) {}
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The model's share in whole units, toward zero; false when it is not a finite 32-bit count.
    bool Truncate(double value, bool tinyPositiveUp, std::int32_t& result) const;
    bool StockModelOrder(const SSignalCalcInput& input, double unitPrice, std::int32_t lot);
    void MarginCap(std::int32_t position, std::int32_t lot, double buyRoom, double sellRoom);

    const char* m_prefix = "";
    Win32::CLogFile* m_log;
    std::int32_t m_orderSize = 0;
    double m_maximumSize = 0;
    std::int32_t m_capKind = kCapNone;
};

// Signals on the all-markets code "ALLM".
class CCalculateAllm : public ICalculateSignal {
public:
    explicit CCalculateAllm(Win32::CLogFile* log = nullptr);
    bool Calculate(const SSignalCalcInput& input) override;
};

// Signals on the derivatives boards.
class CCalculateForts : public ICalculateSignal {
public:
    explicit CCalculateForts(Win32::CLogFile* log = nullptr);
    bool Calculate(const SSignalCalcInput& input) override;
};

// Signals on every other board.
class CCalculateMicex : public ICalculateSignal {
public:
    explicit CCalculateMicex(Win32::CLogFile* log = nullptr);
    bool Calculate(const SSignalCalcInput& input) override;
};

// A paused strategy only closes: `lots` (not negative) is cut to what closes `position`; false when
// the order would open or add to a position.
bool LimitToClosingOrder(std::int32_t& lots, bool buy, std::int32_t position);
