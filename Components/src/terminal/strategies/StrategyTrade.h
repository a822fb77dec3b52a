#pragma once
// The order side of a strategy on one chart window: turns a fired reaction into an order (side,
// quantity, price) from the trade settings, the client's position and the market's quotes, and hands
// it to the market, at once or after the user confirmed it. It also keeps the signal marks the chart
// draws for the strategy. One per attached chart window; GUI thread only.
//
// What the market is (the server's tables, the order gate, the boxes) stays behind IStrategyMarket,
// so the rules here are tested without a server.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "terminal/foundation/TimeHelpers.h"
#include "terminal/strategies/TradeSettings.h"

namespace QvGraph {
class CGraphModel;
}
struct SStrategyCondition;

// Reaction codes helpers: 1 enter long, 2 enter short, 4 exit long, 8 exit short.
int OppositeReaction(int reaction);
inline bool IsBuyReaction(int reaction) { return reaction == 1 || reaction == 8; }
// "вход в длинную позицию" and the others; empty for another code.
const char* ReactionText(int reaction);

struct SStrategyOrder {
    std::string clientName;
    std::int32_t clientId = 0;
    std::string marketCode;
    std::string securityCode;
    bool isBuy = true;
    double price = 0.0;  // 0: a market order
    std::string priceFormat = "%.6lf";
    std::int32_t quantity = 0;  // lots
    bool useMarginCredit = false;
    std::string account;
    std::string reference;  // the strategy's name, carried into the order row
};

// What the trade needs of its chart's server.
class IStrategyMarket {
public:
    virtual ~IStrategyMarket() = default;
    // False while the server is not logged in or reloads its data: nothing trades then.
    virtual bool IsReady() const = 0;
    virtual bool IsOrderWarningOn() const = 0;
    // The id of the client of exactly that login; -1 when none.
    virtual std::int32_t FindClient(const std::string& login) const = 0;
    // The position field (planned on derivatives boards, current elsewhere) of the client's rows of
    // the instrument in the board's portfolio table, in row order; false without that table.
    virtual bool GetPositions(const std::string& market, const std::string& security, std::int32_t clientId,
                              std::vector<long long>& values) const = 0;
    // Lot size (0 unknown) and price step (0 unknown) of the instrument; its name.
    virtual bool GetInstrument(const std::string& market, const std::string& security, long& lotSize,
                               double& step, std::string& name) const = 0;
    // A field of the instrument's quotes row; 0.0 without table or row.
    virtual double GetQuote(const std::string& market, const std::string& security,
                            const std::string& field) const = 0;
    // A derivative's price limits (on the options board the bid and the ask); false when unread.
    virtual bool GetDerivativeLimits(const std::string& market, const std::string& security, double& low,
                                     double& high) const = 0;
    // Whether an order carrying the reference is still active on the instrument.
    virtual bool HasActiveOrder(const std::string& market, const std::string& security,
                                const std::string& reference) const = 0;
    // Hands the order to the order gate; true when the gate took it.
    virtual bool Send(const SStrategyOrder& order) = 0;
    // Puts the order up for the user's "Да" or "Нет"; `send` runs at most once, on "Да". `owner`
    // names the boxes CloseBoxes closes.
    virtual void Confirm(const void* owner, const std::string& text, std::function<bool()> send) = 0;
    virtual bool HasOpenConfirmation(const void* owner) const = 0;
    // A notification box of the strategy.
    virtual void Notify(const void* owner, const std::string& strategyName, const std::string& caption,
                        const std::string& text) = 0;
    // The owner's boxes close unsent.
    virtual void CloseBoxes(const void* owner) = 0;
};

class CStrategyTrade {
public:
    // The reasons Execute sends nothing, as the strategy log tells them.
    enum class EResult {
        kSent,
        kConfirming,
        kNotPrepared,
        kNotReady,
        kUnknownClient,
        kBadVolume,
        kActiveOrder,
        kRefused
    };

    CStrategyTrade(std::string strategyName, const SStrategyTradeSettings& settings, std::string marketCode,
                   std::string securityCode, IStrategyMarket* market);
    ~CStrategyTrade();
    CStrategyTrade(const CStrategyTrade&) = delete;
    CStrategyTrade& operator=(const CStrategyTrade&) = delete;

    bool PrepareEnterLong(const SStrategyCondition& condition, SStrategyOrder& order) const;
    bool PrepareEnterShort(const SStrategyCondition& condition, SStrategyOrder& order) const;
    bool PrepareExitLong(const SStrategyCondition& condition, SStrategyOrder& order) const;
    bool PrepareExitShort(const SStrategyCondition& condition, SStrategyOrder& order) const;
    // Prepares the condition's order and sends it or puts it up for confirmation.
    EResult Execute(const SStrategyCondition& condition);
    // Only an order the gate took counts: one waiting for the user does not yet.
    static bool IsSent(EResult result) { return result == EResult::kSent; }
    static std::string ResultText(EResult result);

    bool HasPosition() const;
    // The client's position in lots; false without a portfolio table, row or lot size.
    bool GetPositionLots(long long& lots, bool allRows) const;
    // The price for the reaction: 0.0 for a market order.
    double GetPrice(int reaction) const;
    // The confirmation text of the order.
    std::string BuildConfirmation(const SStrategyOrder& order) const;

    void AddSignalMark(QvGraph::CGraphModel* model, TimeValue time, int kind);
    void BindMarks(QvGraph::CGraphModel& model) const;
    const std::multimap<TimeValue, int>& GetMarks() const { return m_marks; }
    // Boxes close unsent: the connection dropped or the strategy left the window.
    void CloseBoxes();
    IStrategyMarket* GetMarket() const { return m_market; }

private:
    void FillOrder(const SStrategyCondition& condition, int type, bool buy, SStrategyOrder& order) const;
    int TypeOf(const SStrategyCondition& condition) const;
    double GetLimitPrice(bool buy) const;

    std::string m_strategyName;
    SStrategyTradeSettings m_settings;
    std::string m_securityCode;
    std::string m_marketCode;
    std::multimap<TimeValue, int> m_marks;
    IStrategyMarket* m_market;  // not owned; null: nothing trades
};

// The price on the step, half a step and more up: the nearest multiple of the step (0: as it is).
double RoundToStep(double price, double step);
