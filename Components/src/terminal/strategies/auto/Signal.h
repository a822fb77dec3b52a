#pragma once
// One strategy signal of a follower: a row of S_SIGNALS asking to bring the follower's position in
// one instrument to the model's new share of the managed sum. The family of the row's board reads
// the follower's strategy and portfolio rows and the instrument's quote, lets its calculator size the
// order, checks the cap and sends the order, priced by the strategy's settings, whole or in slices.
// Everything it needs of the program comes through an ISignalContext (the manager). GUI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "terminal/app/model/Records.h"
#include "terminal/app/settings/StrategyTradeParams.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/strategies/auto/ExtOrdersHandler.h"
#include "terminal/strategies/auto/OrderSlicer.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
namespace Win32 {
class CLogFile;
}
class ICalculateSignal;

// What a signal takes of its S_SIGNALS row.
struct SSignalRow {
    std::int64_t rid = 0;       // I_RID
    std::int32_t strategy = 0;  // I_STRATEGYID
    std::string shortName;      // I_SHORTNAME: the instrument's code
    std::int64_t client = 0;    // I_CLIENT_NAME
    std::string board;          // TRADEBOARD
    std::string expiration;     // I_EXPIRATION, "%Y.%m.%d %H:%M:%S"
    double positionSize = 0;    // I_POSITIONSIZE
    double changeSize = 0;      // I_CHANGESIZE
    double price = 0;           // I_PRICE: the manager's price, 0 for none
};
// The row's fields; absent columns stay at their defaults.
SSignalRow ReadSignalRow(const QvDb2::CTable& table, const QvDb2::CRow& row);

std::string MakeSignalKey(long strategy, const std::string& shortName, long long client);
// "Str%ld"
std::string MakeStrategyKey(long strategy);
// The number after "Str" (blanks ignored); 0 when there is none.
long ReadStrategyId(const std::string& reference);

// What a signal needs of the manager around it. Tables are the trading server's.
class ISignalContext {
public:
    virtual ~ISignalContext() = default;
    virtual Win32::CLogFile* GetLogFile() = 0;
    virtual QvDb2::CTable* FindTradingTable(const char* name) = 0;
    // The strategy portfolio table of a board (catalog kind 34).
    virtual std::string GetPortfolioTableName(const std::string& board) = 0;
    virtual std::int64_t GetTradingClientId() = 0;
    // The board of an all-markets instrument: the first of the manager's boards that lists it.
    virtual std::string FindBoard(const std::string& code) = 0;
    virtual bool GetInstrument(const std::string& board, const std::string& code, SSecurityInfo& info) = 0;
    // The board and record of an instrument among the markets a table serves.
    virtual bool GetInstrumentOfTable(const std::string& table, const std::string& code, std::string& board,
                                      SSecurityInfo& info) = 0;
    virtual bool GetQuote(const std::string& board, const std::string& code, SQuoteInfo& quote) = 0;
    virtual SStrategyTradeParams GetTradeParams(long strategy) = 0;
    virtual std::string FormatServerTime() = 0;
    // kind 0 error, 2 information; below 0: only into the event log.
    virtual void ShowMessage(const std::string& caption, const std::string& text, int kind) = 0;
    virtual bool CheckForActiveOrders(const std::string& strategyKey, const std::string& board,
                                      const std::string& shortName, SActiveOrder& active) = 0;
    // Through the route; a Win32::CException when there is none.
    virtual void CancelOrder(const SOrderDescription& request) = 0;
    virtual double GetDerivativeOrderPrice(const std::string& board, const std::string& shortName, bool buy,
                                           long strategy) = 0;
    virtual double GetTheoreticalPrice(const std::string& board, const std::string& shortName) = 0;
    virtual void ResolveRequest(SOrderDescription& request) = 0;
    // The order of the signal as a strategy signal order of the route: true when it went (or waits
    // for the user's confirmation).
    virtual bool SendSignalOrder(const SOrderDescription& request) = 0;
    virtual void AddSlicedOrder(const SOrderSliceKey& key, const SOrderDescription& request,
                                std::int32_t total, std::int32_t slice, std::int32_t interval,
                                std::int32_t kind) = 0;
    virtual void RemoveSlicedOrder(const SOrderSliceKey& key) = 0;
    // Per strategy: 1 when the user asked not to be asked about a desynchronised portfolio again.
    virtual std::int32_t& RememberedAnswer(std::int32_t strategy) = 0;
    // The synchronisation question; true for "Да", with whether not to ask again.
    virtual bool AskSynchronization(const std::string& question, bool& dontAskAgain) = 0;
    // Brings the follower's portfolio of the signal's strategy to the model's.
    virtual void SynchronizePortfolio(std::int32_t strategy, std::int64_t client,
                                      const std::string& portfolioTable) = 0;
};

// Cancels the strategy's active order on the row's instrument through the route; a failure goes into
// the event log under `caption`, and false.
bool CancelActiveOrder(ISignalContext& context, const SActiveOrder& active, const SSignalRow& row,
                       const std::string& strategyKey, const char* caption);

// The limit price of the last price (the market price of today on BEX) with an offset in per cent,
// up for a buy and down for a sale, rounded down to the step; false without a quote.
bool SetLimitPriceFromLast(ISignalContext& context, SOrderDescription& request, const std::string& board,
                           const std::string& code, double percent);
// "Котировки по инструменту ... отсутствуют" shown and recorded.
void ShowMissingQuotes(ISignalContext& context, const std::string& code);

// One signal. The plain signal, of no board family, sends nothing and fails, so its key is let go.
class CSignal {
public:
    explicit CSignal(SSignalRow row, ISignalContext* context = nullptr);
    virtual ~CSignal() = default;
    CSignal(const CSignal&) = delete;
    CSignal& operator=(const CSignal&) = delete;

    // The strategy and portfolio tables of the signal's board; false when one is missing.
    virtual bool Init();
    // The order is larger than the follower's money allows: the user is asked whether to bring the
    // portfolio to the model's, unless the answer was remembered. True when an order went.
    virtual bool AskSynchronization(std::int32_t lots, std::int32_t allowedLots, std::int32_t maximum,
                                    bool useMargin, const SQuoteInfo& quote, const std::string& family,
                                    const std::string& capName);
    // True when an order went: the key stays locked until the portfolio follows it.
    virtual bool Process();
    // Prices the order by the strategy's settings and sends it whole or hands it to the order
    // slicer; false, with the reason logged, when nothing could go.
    bool SendOrder(std::int32_t lots, bool buy, bool useMargin, std::int32_t strategy,
                   const std::string& code, const std::string& board, const SQuoteInfo& quote,
                   double signalPrice);
    // The model left the instrument: the strategy's active order on it is cancelled.
    void CheckMQZero();

    const SSignalRow& GetRow() const { return m_row; }
    const std::string& GetKey() const { return m_key; }
    const std::string& GetStrategyKey() const { return m_strategyKey; }
    const std::string& GetExpiration() const { return m_row.expiration; }
    void SetExpiration(std::string text) { m_row.expiration = std::move(text); }
    bool IsBuy() const { return m_buy; }
    bool IsExpired();

protected:
    void Log(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // `work`, its exceptions logged under the family's prefix: false when one came.
    bool Guarded(const char* prefix, const std::function<bool()>& work);
    // Init, the instrument's record (empty when the board lists it not) and the strategy row.
    bool Begin(const char* prefix, SSecurityInfo& info, QvDb2::CRow& strategy);
    // The strategy row of the signal's strategy and client; false, logged, when there is none.
    bool FindStrategyRow(const char* prefix, QvDb2::CRow& row);
    // After a calculation: the closing rule of a paused strategy, a zero order, the cap.
    // `held` is the position in the order's unit.
    bool Decide(ICalculateSignal& calculator, const char* family, bool pausedRule, bool trading,
                std::int32_t held, double modelQuota, bool useMargin, const SQuoteInfo& quote);
    ISignalContext* m_context;
    SSignalRow m_row;
    std::string m_key;          // fixed at construction: the all-markets family moves board and client
    std::string m_strategyKey;  // "Str%ld"
    bool m_buy = true;
    std::string m_portfolioTableName;
    QvDb2::CTable* m_strategies = nullptr;
    QvDb2::CTable* m_portfolio = nullptr;
};

// Signals on the all-markets code "ALLM": the instrument's board is found, the managed sum is the
// value of the stock and futures portfolios with the free money.
class CAllmSignal : public CSignal {
public:
    using CSignal::CSignal;
    bool Init() override;
    bool Process() override;

private:
    bool Run();
    QvDb2::CTable* m_stockPortfolio = nullptr;
    QvDb2::CTable* m_futuresPortfolio = nullptr;
};

// Signals on the derivatives boards, in contracts.
class CFortsSignal : public CSignal {
public:
    using CSignal::CSignal;
    bool Process() override;

private:
    bool Run();
};

// Signals on the other boards, in lots.
class CMicexSignal : public CSignal {
public:
    using CSignal::CSignal;
    bool Process() override;
    // The value of the strategy's positions of the view's rows: all, the long ones (negative) and
    // the short and empty ones.
    void SumPortfolio(double& total, double& longValue, double& shortValue);

private:
    bool Run();
};
