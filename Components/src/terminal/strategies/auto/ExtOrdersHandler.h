#pragma once
// Watches the strategies' limit orders that have a time-out: one still active `SendAfter` seconds
// after it went is cancelled, and once the cancel is confirmed (the order's row leaves the active
// states without being executed) a replacement for the quantity the strategy still expects goes out,
// priced to execute: at the market on stock boards, at a marketable limit on derivatives boards.
// The wait for the cancel is stored and found under the cancelled order's code; it ends after the
// strategy's `WaitForDrop` seconds (0: no limit) without a replacement, so two live orders never
// stand for one key. Losing the connection ends every wait. GUI thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/app/settings/StrategyTradeParams.h"
#include "terminal/connectors/OrderDescription.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
namespace Win32 {
class CLogFile;
}

// An active LOCAL_EXT_ORDERS row as the handlers read it.
struct SActiveOrder {
    std::int64_t rid = 0;
    std::int64_t code = 0;
    int condition = 0;
    std::string extRef, shortName, board;
    int direction = 0;  // 3 buy, 4 sell
    double price = 0;
};

class IExtOrdersOwner {
public:
    virtual ~IExtOrdersOwner() = default;
    virtual Win32::CLogFile* GetLogFile() = 0;
    virtual std::uint64_t Now() = 0;
    virtual SStrategyTradeParams GetTradeParams(long strategy) = 0;
    // False without LOCAL_EXT_ORDERS.
    virtual bool HasOrdersTable() = 0;
    virtual std::vector<SActiveOrder> GetActiveOrders() = 0;
    virtual double GetTheoreticalPrice(const std::string& board, const std::string& shortName) = 0;
    virtual double GetMinimumStep(const std::string& board, const std::string& shortName) = 0;
    virtual double GetDerivativeOrderPrice(const std::string& board, const std::string& shortName, bool buy,
                                           long strategy) = 0;
    // The board, codes and client where they are unknown.
    virtual void ResolveRequest(SOrderDescription& request) = 0;
    // Through the one order gate; a Win32::CException when there is no route.
    virtual void CancelOrder(const SOrderDescription& request) = 0;
    // `signalOrder`: as a strategy signal order (options), else a simple order.
    virtual bool SendOrder(const SOrderDescription& request, bool signalOrder) = 0;
    // The signals handler's expected quantity of a key and its unlocking.
    virtual std::int32_t GetExpectedOrder(const std::string& key, bool& found) = 0;
    virtual void UnlockSignal(const std::string& key) = 0;
};

class CExtOrdersHandler {
public:
    explicit CExtOrdersHandler(IExtOrdersOwner& owner) : m_owner(owner) {}

    void Start();
    void Stop();
    bool IsStarted() const { return m_started; }

    void SetLimitedOrderTimer(const SOrderDescription& request, const SStrategyTradeParams& settings);
    void CancelLimitedOrderTimerByKey(const std::string& key);
    void CancelLimitedOrderTimer(long strategy, const std::string& shortName);
    bool TakeCancelMark(const std::string& key) { return m_cancelled.erase(key) != 0; }
    // The timer of `key`, or null.
    const SOrderDescription* FindTimer(const std::string& key) const;

    void Update_ExtOrders(const QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          bool changed);
    void CheckDropWaits();
    void SendStillLimitedOrders();
    bool IsWaitingForDrop(std::int64_t code) const { return m_dropWaits.count(code) != 0; }
    std::size_t GetTimerCount() const { return m_timers.size(); }

private:
    struct STimer {
        SOrderDescription request;
        std::uint64_t deadline = 0;
    };
    struct SDropWait {
        SOrderDescription request;
        std::uint64_t deadline = 0;  // 0: none
    };
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void WaitForDrop(std::int64_t code, const SOrderDescription& request);
    bool SendReplacementOrder(SOrderDescription request);
    std::string SignalKeyOf(SOrderDescription& request);

    IExtOrdersOwner& m_owner;
    bool m_started = false;
    std::map<std::string, STimer> m_timers;
    std::set<std::string> m_cancelled;
    std::map<std::int64_t, SDropWait> m_dropWaits;
};
