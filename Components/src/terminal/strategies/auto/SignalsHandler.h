#pragma once
// The follower's pending strategy signals, serialised per key ("%ld_%s_%ld": strategy, short name,
// client): the latest signal of each key with the keys waiting in arrival order (each at most once),
// the keys whose order is on its way with the quantity still expected to reach the portfolio, the
// cancelled orders whose drop must be seen before their key's next signal goes on, the order rows
// already handled and the remembered answers of the synchronisation question. GUI thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/strategies/auto/Signal.h"

namespace QvDb2 {
class CTable;
class CRow;
}  // namespace QvDb2
namespace Win32 {
class CLogFile;
}

// What the handler needs of the manager around it.
class ISignalsOwner {
public:
    virtual ~ISignalsOwner() = default;
    virtual Win32::CLogFile* GetLogFile() = 0;
    virtual std::uint64_t Now() = 0;                // monotonic ms
    virtual long long LocalTime() = 0;              // seconds since 1970
    virtual int GetWaitForDrop(long strategy) = 0;  // s
    virtual void ProcessSignal(const std::string& key) = 0;
    virtual bool TakeLimitedCancelMark(const std::string& orderKey) = 0;
    virtual void CancelLimitedOrderTimerByKey(const std::string& orderKey) = 0;
    // Whether the limited-order handler times the order of `orderKey`; `market` when it was a
    // market order.
    virtual bool HasLimitedTimer(const std::string& orderKey, bool& market) = 0;
    virtual std::string GetConnectorId() = 0;
    // The signal of a row: the family of its board.
    virtual std::shared_ptr<CSignal> MakeSignal(const SSignalRow& row) = 0;
};

class CSignalsHandler {
public:
    explicit CSignalsHandler(ISignalsOwner& owner) : m_owner(owner) {}

    // ---- the queue ----
    void Put(const SSignalRow& row);
    CSignal* GetNextSignal();
    CSignal* Get();
    CSignal* GetSignal(const std::string& key);
    std::size_t GetQueueSize() const { return m_waiting.size(); }

    // ---- the lock table ----
    void Lock(const std::string& key);
    void Unlock(const std::string& key);
    void UnlockAll();
    void SetOrder(const std::string& key, std::int32_t quantity);
    std::int32_t GetOrder(const std::string& key, bool& found) const;
    // change 0: whether the key is locked. Else counts the change down from the expected quantity.
    bool IsPortfolioReady(const std::string& key, std::int32_t change);
    bool IsLocked(const std::string& key) const { return m_locked.count(key) != 0; }

    // ---- drop waits ----
    void WaitForDrop(std::int64_t orderCode, const CSignal& signal);
    bool IsWaitingForDrop(std::int64_t orderCode) const { return m_dropWaits.count(orderCode) != 0; }
    bool ForgetOrder(std::int64_t orderCode) { return m_dropWaits.erase(orderCode) != 0; }
    // Ends the first expired drop wait: the signal goes on without the drop.
    void CheckDropTimers();

    // A status change of a LOCAL_EXT_ORDERS row (`changed` false: a new row).
    void Update_ExtOrders(const QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                          bool changed);
    void Reset();
    void ExpireSignal(const std::string& key);

    // Per strategy: the synchronisation question is no longer shown.
    std::map<std::int32_t, std::int32_t>& RememberedAnswers() { return m_answers; }

private:
    struct SDropWait {
        std::string key;
        std::uint64_t deadline = 0;
    };
    void Log(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));

    ISignalsOwner& m_owner;
    std::set<std::string> m_locked;
    std::map<std::string, std::int32_t> m_expected;
    std::map<std::string, std::shared_ptr<CSignal>> m_signals;
    std::deque<std::string> m_waiting;
    std::set<std::string> m_queued;
    std::map<std::int64_t, SDropWait> m_dropWaits;
    std::map<std::int32_t, std::int32_t> m_answers;
    std::set<std::int64_t> m_droppedRows;
    std::set<std::int64_t> m_executedRows;
    long m_putCount = 0;
    long m_getCount = 0;
};

// Whether the order condition counts as active (12, 13, 15, 20 for the handlers' status tests).
bool IsActiveOrderCondition(int condition);
