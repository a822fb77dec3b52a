/*
 * Queues strategy signals by key and decides when the next one may go to the owner's
 * ProcessSignal. Put stores the newest signal of a key and queues the key. WaitForDrop then holds
 * a signal back until Update_ExtOrders sees the order dropped or CheckDropTimers finds the
 * deadline passed; either way the front key leaves the queue before the owner is called.
 * Separately, Lock, SetOrder and IsPortfolioReady follow an order until the portfolio has changed
 * by the expected quantity. m_waiting and m_queued hold the same keys and must change together.
 */
#include "terminal/strategies/auto/SignalsHandler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

const char kHandlerPrefix[] = "\n\nSignalsHandler. ";
// Unlock and UnlockAll write this spelling with a space, while Lock uses the one above, so a log
// search for lock events needs both.
const char kLockHandlerPrefix[] = "\n\nSignals Handler. ";
using autotrading::RowField;

}  // namespace

bool IsActiveOrderCondition(int condition) {
    // 14 is left out because Update_ExtOrders handles it as an execution. A condition that is
    // neither listed here nor 14 is treated there as a dropped order.
    return condition == 12 || condition == 13 || condition == 15 || condition == 20;
}

void CSignalsHandler::Log(const char* prefix, const char* format, ...) {
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(m_owner.GetLogFile(), prefix, format, args);
    va_end(args);
}

void CSignalsHandler::Put(const SSignalRow& row) {
    std::shared_ptr<CSignal> signal = m_owner.MakeSignal(row);
    // A row the owner makes no signal for is ignored and leaves the queue as it was.
    if (!signal) return;
    const std::string key = signal->GetKey();
    // A newer signal replaces the stored one, but its key keeps its place: putting A, B and A
    // again leaves the queue A, B with the second A stored. Replacing also lets go of the old
    // object, so pointers from the getters should not be kept across a Put of the same key.
    m_signals[key] = std::move(signal);
    if (m_queued.insert(key).second) m_waiting.push_back(key);
    Log(kHandlerPrefix,
        "PUT signal(#%ld): %s, id = %lld, ps = %.4f, cs = %.4f;  queue size = %ld, set size = %ld",
        ++m_putCount, key.c_str(), static_cast<long long>(row.rid), row.positionSize, row.changeSize,
        static_cast<long>(m_waiting.size()), static_cast<long>(m_queued.size()));
}

CSignal* CSignalsHandler::Get() {
    if (m_waiting.empty()) {
        Log(kHandlerPrefix, "GET signal(#%ld): NULL; queue size = %ld, set size = %ld", m_getCount, 0L,
            static_cast<long>(m_queued.size()));
        return nullptr;
    }
    // The key is copied because pop_front destroys the string that front refers to.
    const std::string key = m_waiting.front();
    m_waiting.pop_front();
    m_queued.erase(key);
    // The signal stays in m_signals after its key leaves the queue, so GetSignal still finds it by
    // key.
    CSignal* signal = m_signals[key].get();
    const SSignalRow& row = signal->GetRow();
    Log(kHandlerPrefix,
        "GET signal(#%ld): %s, id = %lld, ps = %.4f, cs = %.4f; queue size = %ld, set size = %ld",
        ++m_getCount, key.c_str(), static_cast<long long>(row.rid), row.positionSize, row.changeSize,
        static_cast<long>(m_waiting.size()), static_cast<long>(m_queued.size()));
    return signal;
}

// Looks at the front without removing it, so repeated calls return the same key's signal until Get
// takes it.
CSignal* CSignalsHandler::GetNextSignal() {
    if (m_waiting.empty()) {
        Log(kHandlerPrefix, "Get Next Signal: NULL; queue size = %ld, set size = %ld", 0L,
            static_cast<long>(m_queued.size()));
        return nullptr;
    }
    CSignal* signal = m_signals[m_waiting.front()].get();
    const SSignalRow& row = signal->GetRow();
    Log(kHandlerPrefix,
        "Get Next Signal: %s; id = %lld, ps = %.4f, cs = %.4f; queue size = %ld, set size = %ld",
        m_waiting.front().c_str(), static_cast<long long>(row.rid), row.positionSize, row.changeSize,
        static_cast<long>(m_waiting.size()), static_cast<long>(m_queued.size()));
    return signal;
}

CSignal* CSignalsHandler::GetSignal(const std::string& key) {
    const auto found = m_signals.find(key);
    if (found == m_signals.end()) {
        Log(kHandlerPrefix, "Get signal(%s): NULL", key.c_str());
        return nullptr;
    }
    const SSignalRow& row = found->second->GetRow();
    Log(kHandlerPrefix, "Get signal(%s): id = %lld, ps = %.4f, cs = %.4f; queue size = %ld, set size = %ld",
        key.c_str(), static_cast<long long>(row.rid), row.positionSize, row.changeSize,
        static_cast<long>(m_waiting.size()), static_cast<long>(m_queued.size()));
    return found->second.get();
}

void CSignalsHandler::Lock(const std::string& key) {
    m_locked.insert(key);
    // The expected quantity starts at 0 until SetOrder gives it; in between, a portfolio change
    // already counts as ready.
    m_expected[key] = 0;
    Log(kHandlerPrefix, "LOCK (%s); queue size = %ld, set size = %ld", key.c_str(),
        static_cast<long>(m_waiting.size()), static_cast<long>(m_queued.size()));
}

void CSignalsHandler::Unlock(const std::string& key) {
    Log(kLockHandlerPrefix, "UNLOCK (%s).", key.c_str());
    m_locked.erase(key);
    // The entry is set to 0 rather than erased, so GetOrder still reports the key as found. After
    // UnlockAll it reports not found.
    m_expected[key] = 0;
}

void CSignalsHandler::UnlockAll() {
    Log(kLockHandlerPrefix, "Unlocked all (%ld).", static_cast<long>(m_locked.size()));
    m_locked.clear();
    m_expected.clear();
}

void CSignalsHandler::SetOrder(const std::string& key, std::int32_t quantity) {
    // Without a lock the quantity is dropped, so Lock has to come before SetOrder.
    if (!IsLocked(key)) return;
    m_expected[key] = quantity;
    Log(kHandlerPrefix, "SetOrder(%s, %ld).", key.c_str(), static_cast<long>(quantity));
}

std::int32_t CSignalsHandler::GetOrder(const std::string& key, bool& found) const {
    const auto at = m_expected.find(key);
    found = at != m_expected.end();
    return found ? at->second : 0;
}

bool CSignalsHandler::IsPortfolioReady(const std::string& key, std::int32_t change) {
    // A change of 0 only asks about the lock and leaves the expected quantity alone; true then
    // means locked, not ready.
    if (change == 0) {
        const bool locked = IsLocked(key);
        Log(kHandlerPrefix, "Is Locked (%s) = %s: queue size = %ld, set size = %ld", key.c_str(),
            locked ? "true" : "false", static_cast<long>(m_waiting.size()),
            static_cast<long>(m_queued.size()));
        return locked;
    }
    const auto at = m_expected.find(key);
    const std::int32_t expected = at == m_expected.end() ? 0 : at->second;
    bool ready = expected == 0;
    // The quantities are signed and may arrive in parts: expecting 10, a change of 4 leaves 6 and
    // is not ready, then a change of 6 reaches 0 and is. An overshoot, such as 7 against 5, leaves
    // -2 and is not ready. `at` is valid here because a missing key gives 0 and is ready already.
    if (!ready && IsLocked(key)) {
        at->second = expected - change;
        ready = at->second == 0;
    }
    // The logged order is the quantity expected before this change was taken off.
    Log(kHandlerPrefix, "Is Portfolio Ready (%s, %ld) = %s: Order = %ld", key.c_str(),
        static_cast<long>(change), ready ? "true" : "false", static_cast<long>(expected));
    return ready;
}

void CSignalsHandler::WaitForDrop(std::int64_t orderCode, const CSignal& signal) {
    const std::string key = signal.GetKey();
    const int seconds = m_owner.GetWaitForDrop(signal.GetRow().strategy);
    Log(kHandlerPrefix, "Waiting for signal %s to drop, timer = %ld sec", key.c_str(),
        static_cast<long>(seconds));
    // With no waiting time the signal is taken from the queue and handed on within this call, so
    // ProcessSignal may run before WaitForDrop returns.
    if (seconds <= 0) {
        Get();
        m_owner.ProcessSignal(key);
        return;
    }
    // The seconds are widened before the multiplication so that it cannot overflow an int. A wait
    // of 5 s begun at 20000 ends at 25000 ms; a second wait for the same order code replaces the
    // first.
    m_dropWaits[orderCode] = {key, m_owner.Now() + static_cast<std::uint64_t>(seconds) * 1000};
}

void CSignalsHandler::CheckDropTimers() {
    const std::uint64_t now = m_owner.Now();
    // The map is ordered by order code, so of several expired waits the one with the lowest code
    // ends first, whatever its deadline. A wait is still running at exactly its deadline.
    for (auto at = m_dropWaits.begin(); at != m_dropWaits.end(); ++at) {
        if (now <= at->second.deadline) continue;
        // The key is copied because erasing the wait destroys it. The wait is erased before
        // ProcessSignal, which could start a new one, and the loop ends there since its iterator
        // is gone; other expired waits are left to later calls.
        const std::string key = at->second.key;
        Log(kHandlerPrefix, "Order %lld didn't drop. Processing signal %s", static_cast<long long>(at->first),
            key.c_str());
        Get();
        m_dropWaits.erase(at);
        m_owner.ProcessSignal(key);
        return;
    }
}

void CSignalsHandler::Update_ExtOrders(const QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                       const QvDb2::CRow& oldRow, bool changed) {
    try {
        const std::string reference = RowField(table, newRow, "I_EXTREF").GetString();
        long strategy = 0;
        // Only orders whose reference is "Str" with a positive strategy number belong here. %ld
        // skips blanks, so "Str  12" is accepted too.
        if (reference.compare(0, 3, "Str") != 0 || std::sscanf(reference.c_str(), "Str%ld", &strategy) != 1 ||
            strategy <= 0)
            return;
        const int state = RowField(table, newRow, "I_ORDER_CONDITION").GetLong();
        // An update that leaves the condition as it was is no status change. An old row without
        // fields cannot be compared, so the update is handled.
        if (changed && oldRow.GetFieldCount() != 0 &&
            RowField(table, oldRow, "I_ORDER_CONDITION").GetLong() == state)
            return;
        const std::int64_t code = RowField(table, newRow, "I_ORDER_CODE").GetInt64();
        const std::int64_t rid = RowField(table, newRow, "I_RID").GetInt64();
        const std::string name = RowField(table, newRow, "I_SHORTNAME").GetString();
        // The key of the limited-order timers uses the reference as it stands, blanks included; it
        // is not the key used for signals and locks.
        const std::string orderKey = reference + name;
        // An active order returns before its row id is recorded, so its later final status is not
        // taken for a duplicate.
        if (IsActiveOrderCondition(state)) return;
        if (state == 14) {
            if (m_executedRows.count(rid)) {
                Log("SignalsHandler. ", "Status (%d) update duplicate. Processing canceled.", state);
                return;
            }
            m_executedRows.insert(rid);
            // An executed order can no longer drop, so its wait is removed. The signal stays
            // queued, and Get and ProcessSignal are not called here, because the position is about
            // to change.
            const bool waited = m_dropWaits.erase(code) != 0;
            if (waited)
                Log(kHandlerPrefix,
                    "Order %lld didn't drop. State = %d, Key = %s. Next signal will be processed after "
                    "portfolio "
                    "update.",
                    static_cast<long long>(code), state, orderKey.c_str());
            bool market = false;
            if (m_owner.HasLimitedTimer(orderKey, market)) {
                Log(kHandlerPrefix,
                    market ? "Исполнена рыночная заявка № %lld, state = %d"
                           : "Исполнена лимитированная заявка № %lld, state = %d",
                    static_cast<long long>(code), state);
                m_owner.CancelLimitedOrderTimerByKey(orderKey);
            } else if (!waited) {
                Log(kHandlerPrefix, "Исполнена рыночная заявка № %lld, state = %d",
                    static_cast<long long>(code), state);
            }
            return;
        }
        // A condition of 0 from Quik is treated as provisional: the row id is not recorded, so a
        // later status of the same row is still handled. It can end a drop wait but does not
        // unlock the key.
        const bool quikZero = state == 0 && m_owner.GetConnectorId() == "Quik";
        if (m_droppedRows.count(rid)) {
            Log("SignalsHandler. ", "Status (%d) update duplicate. Processing canceled.", state);
            return;
        }
        if (!quikZero) m_droppedRows.insert(rid);
        const auto wait = m_dropWaits.find(code);
        if (wait != m_dropWaits.end()) {
            // Copied because the erase below destroys the wait, which must be gone before
            // ProcessSignal runs.
            const std::string key = wait->second.key;
            Log(kHandlerPrefix, "Order %lld was dropped. State = %d, Key = %s", static_cast<long long>(code),
                state, key.c_str());
            Get();
            m_dropWaits.erase(wait);
            m_owner.ProcessSignal(key);
            return;
        }
        // The owner is asked for the mark first, so this happens for the Quik zero condition as
        // well. A marked cancellation stops here and leaves the lock in place.
        if (m_owner.TakeLimitedCancelMark(orderKey) || quikZero) return;
        // Rebuilds the signal key from the row: reference "Str  12", name ABC and client 345 give
        // "12_ABC_345". The padding has to go or the lock would not be found.
        std::string number = reference.substr(3);
        number.erase(0, number.find_first_not_of(' '));
        const std::string key =
            number + "_" + name + "_" + std::to_string(RowField(table, newRow, "I_CLIENT_NAME").GetInt64());
        // A change of 0 makes this a lock test. No signal was waiting for this cancellation, so
        // the lock is released rather than left waiting for a portfolio change from an order that
        // is gone.
        if (IsPortfolioReady(key, 0)) {
            Log(kHandlerPrefix, "Unknown event: order %lld was canceled. Unlocking %s. State = %d.",
                static_cast<long long>(code), key.c_str(), state);
            Unlock(key);
        }
        m_owner.CancelLimitedOrderTimerByKey(orderKey);
    } catch (const Win32::CException& e) {
        Log(kHandlerPrefix, "Update_ExtOrders exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kHandlerPrefix, "SignalsHandler unknown exception.");
    }
}

// Forgets just the handled row ids, so rows seen before are processed again. The queue, locks and
// drop waits remain.
void CSignalsHandler::Reset() {
    m_droppedRows.clear();
    m_executedRows.clear();
}

void CSignalsHandler::ExpireSignal(const std::string& key) {
    const auto found = m_signals.find(key);
    if (found == m_signals.end()) return;
    // Puts the expiration more than a day into the past. The signal is changed in place and its
    // key stays queued, so whoever takes it has to look at the expiration.
    const std::time_t then = static_cast<std::time_t>(m_owner.LocalTime() - 90061);
    std::tm local{};
    // localtime_r fills the local struct instead of the shared static one of localtime.
    localtime_r(&then, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y.%m.%d %H:%M:%S", &local);
    found->second->SetExpiration(text);
}
