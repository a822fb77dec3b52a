#pragma once
// A strategy's portfolio on the strategies server brought in line with the positions the trading
// connector reports (LOCAL_EXT_PORTFOLIO): every difference becomes a deal row of S_DEALS at the last
// price, which the server books into the strategy. Closing and reducing deals go first. The tables and
// the market come through the context, so that the menus and the tests give their own.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2

class CStrategyPortfolioSynchronizer {
public:
    struct SContext {
        QvDb2::CTable* strategyPortfolio = nullptr;  // S_PORTFOLIO, or S_PORTFOLIO_PSFU for PSFU
        QvDb2::CTable* localPortfolio = nullptr;     // LOCAL_EXT_PORTFOLIO
        QvDb2::CTable* deals = nullptr;              // S_DEALS
        QvDb2::CTable* clients = nullptr;            // CLIENTS
        QvDb2::CTable* liquidity = nullptr;          // LIQUIDITY
        // The instrument's lot size; 0 when the market does not know it.
        std::function<std::int32_t(const std::string& board, const std::string& code)> lotSize;
        // The board the instrument trades on for the strategies; empty when none.
        std::function<std::string(const std::string& code)> boardOf;
        std::function<double(const std::string& board, const std::string& code)> lastPrice;
        std::string source;  // I_SOURCE: the connector's id and login
        std::function<bool(const std::string& text)> confirm;
        std::function<void(const std::string& text)> tell;
        std::function<void(const std::string& text)> log;
        std::function<std::int64_t()> now;  // seconds since 1970
    };
    struct SResult {
        int sent = 0;
        int refused = 0;  // rows the server's data source did not take
        int skipped = 0;  // instruments without a lot size
    };

    // Active and the only active strategy of its client on its board.
    virtual bool CanSynchronize(const QvDb2::CTable& strategies, const QvDb2::CRow& strategy);
    virtual ~CStrategyPortfolioSynchronizer() = default;

    // After the user's confirmation; nothing goes without both portfolios.
    SResult Synchronize(const SContext& context, const std::string& client, std::int32_t strategy,
                        const std::string& board);
    static bool IsInLiquidityList(const SContext& context, const std::string& client,
                                  const std::string& board, const std::string& code);
};
