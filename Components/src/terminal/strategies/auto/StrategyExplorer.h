#pragma once
// The short-lived worker through which the terminal acts on the positions of one operating strategy
// of one client: it recalculates them for a new managed sum, closes a position, and brings the
// follower's portfolio back in line with the model's quotas (synchronisation). It is made for one
// command and reads the strategy tables afresh every time; its orders leave through the manager, so
// through the route and the one order gate. GUI thread only.
//
// Synchronisation of a strategy is refused while an earlier one's orders are still on their way or
// active, and within BlockSynch seconds of the last one, whoever asks.

#include <cstdint>
#include <string>
#include <vector>

#include "terminal/app/model/Records.h"
#include "terminal/app/settings/StrategyTradeParams.h"
#include "terminal/connectors/OrderDescription.h"
#include "terminal/tables/values/Row.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
class CExtSystemsManager;

// What a synchronisation row needs of the strategy portfolio: one row of the strategy and client.
struct SPortfolioPosition {
    std::string shortName;  // I_SHORTNAME: the instrument's code
    std::int32_t cp = 0;    // I_CURRENT_PORTFOLIO: pieces on stock boards, contracts on derivatives
    double cpValue = 0;     // I_CURRENT_PORTFOLIO_RUB
    double mq = 0;          // I_MODELQUOTA
    double pq = 0;          // I_POSITIONQUOTA
    double blocked = 0;     // I_BLOCKED
};

class CStrategyExplorer {
public:
    // Empty codes: the whole portfolio; else the instrument's code and its short name (empty when the
    // instrument is unknown).
    CStrategyExplorer(CExtSystemsManager& manager, std::int32_t strategy, std::int64_t client,
                      std::string portfolioTable, std::string code = {}, std::string shortName = {});
    virtual ~CStrategyExplorer() = default;
    CStrategyExplorer(const CStrategyExplorer&) = delete;
    CStrategyExplorer& operator=(const CStrategyExplorer&) = delete;

    // The strategy table, the portfolio table and LOCAL_EXT_ORDERS; false when one is missing.
    bool InitTables();
    // I_LIMITCURR, I_LIMITFREE and I_SLIPAGE_QUOTA of the strategy's row; 0 without one.
    double GetLimitCur();
    double GetLimitFree();
    double GetSlippageQuota();
    // I_TRADINGFLAG is 'v'; a missing row is logged.
    bool IsTradingActive();

    // A new managed sum: I_LIMITCURR of the row sent, then every position recalculated. False, the user
    // told, and no order sent, when a portfolio table is missing or the row does not go.
    bool ChangeLimitCur(double sum, const std::string& board, const QvDb2::CRow& strategyRow);
    // The orders that bring each position to its model quota of the new sum from the sum `before`;
    // false without the table.
    bool RecalcPortfolio(const std::string& table, double sum, double before);
    // The position of a row of the explorer's portfolio table closed; false when nothing went.
    bool ClosePortfolioPos(const QvDb2::CRow& row);
    // True when at least one synchronisation order was placed or queued.
    bool Synchronize(bool automatic);

    // Signed lots of a derivatives row: from the quota `z` to `pq + y` of the managed sum `sum`, by the
    // deposit (the quote's row must carry a step price) or by the price; 0 where nothing can be divided.
    static std::int32_t CalcDerivativesDelta(double sum, double pq, double y, double z,
                                             const SQuoteInfo& quote, double divisor, bool byDeposit,
                                             const SSecurityInfo& info, bool stepPriceKnown);
    // Signed lots of a stock row at today's portfolio value `value`.
    static std::int32_t CalcStockLots(double mq, std::int32_t cp, double price, double value, double slippage,
                                      std::int32_t lotSize);
    // The tolerance within which a held stock position counts as synchronised: |pq - mq| below the
    // quota of the lots that 0.15 % of the managed sum buys (at least one).
    static bool IsStockSynchronized(double sum, std::int32_t lotSize, double cpValue, std::int32_t cp,
                                    double pq, double mq, double* portfolioPrice = nullptr,
                                    double* deltaLots = nullptr, double* threshold = nullptr);

    std::int32_t GetStrategy() const { return m_strategy; }
    std::int64_t GetClient() const { return m_client; }

protected:
    // The rows of this strategy and client in the explorer's portfolio table, or another's, in key order.
    std::vector<SPortfolioPosition> ReadPositions(const QvDb2::CTable& table);
    // A missing instrument of a held position; true (the caller stops) for an unknown single instrument.
    bool CheckUnknownInstrument();
    void ReportMissingInstrument(std::int32_t position, const std::string& code);
    void ReportMissingQuotes(const std::string& code, std::int32_t position, bool show);
    // The free money and every held position at today's price; false (reported) for a missing quote.
    bool CalcPortfolioValue(const std::vector<SPortfolioPosition>& rows, const std::string& board,
                            std::int32_t cp, double& value);
    std::int32_t CalcStockDelta(const SPortfolioPosition& row, const std::vector<SPortfolioPosition>& rows,
                                double sum, std::int32_t lotSize, const std::string& board, double price,
                                bool& failed);
    void FillSynchOrder(SOrderDescription& d, std::int32_t lots, bool buy, const SSecurityInfo& info,
                        const SStrategyTradeParams& params, const std::string& board,
                        const std::string& code);
    // The order's quantity cut to what the follower's money allows, as a signal's calculator caps it.
    std::int32_t LimitToCap(std::int32_t lots, bool buy, const SPortfolioPosition& row,
                            const std::vector<SPortfolioPosition>& rows, double sum, const SQuoteInfo& quote,
                            const SSecurityInfo& info, const std::string& board, double price);
    // The strategy's active order on the instrument cancelled (the new one goes all the same).
    void CancelActiveOrder(const std::string& board, const std::string& code, const char* caption);
    // A plain order of the strategy for the explorer's client.
    SOrderDescription MakeOrder(const std::string& board, const std::string& code, const SSecurityInfo& info,
                                bool buy, std::int64_t lots);
    bool FindStrategyRow(QvDb2::CRow& row);
    void Log(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));

    CExtSystemsManager& m_manager;
    std::int32_t m_strategy;
    std::int64_t m_client;
    std::string m_portfolioTableName;
    std::string m_code;
    std::string m_shortName;
    QvDb2::CTable* m_portfolio = nullptr;
    QvDb2::CTable* m_strategies = nullptr;
    QvDb2::CTable* m_orders = nullptr;
    // The portfolio's value at today's prices, once a synchronisation.
    bool m_valueKnown = false;
    bool m_valueFailed = false;
    double m_value = 0;
    // The positions' values at the last price, all, the long ones and the short ones, once a run.
    bool m_valuesKnown = false;
    // While a synchronisation runs, the strategy's row as it was at its start.
    bool m_strategyKnown = false, m_strategyFound = false;
    QvDb2::CRow m_strategyRow;
    double m_total = 0, m_longValue = 0, m_shortValue = 0;
};
