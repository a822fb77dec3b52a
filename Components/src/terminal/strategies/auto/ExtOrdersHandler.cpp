/*
 * Takes a timed limit order from its timer to a confirmed cancel and on to a replacement. The
 * timer is stored under the reference plus the short name; once it is due, SendStillLimitedOrders
 * prices the replacement, asks for the cancel and stores the request as a wait under the order
 * code. Update_ExtOrders ends that wait when the order's row leaves the active states, and
 * CheckDropWaits ends it by time. The owner supplies the clock, rows and prices and does the
 * sending; the timers, waits and cancel marks live here.
 */
#include "terminal/strategies/auto/ExtOrdersHandler.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/SignalsHandler.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/values/Row.h"

namespace {

// A reference shorter than three characters, the empty one included, simply compares unequal.
bool IsStrategyReference(const std::string& reference) { return reference.compare(0, 3, "Str") == 0; }

}  // namespace

void CExtOrdersHandler::Log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(m_owner.GetLogFile(), "\n\nExtOrdersHandler. ", format, args);
    va_end(args);
}

void CExtOrdersHandler::Start() {
    // Without the orders table the handler stays stopped, so a later call can still start it.
    if (m_started || !m_owner.HasOrdersTable()) return;
    m_started = true;
}

// Timers and cancel marks survive a stop: a timer that ran out meanwhile is acted on in the first
// pass after the next Start.
void CExtOrdersHandler::Stop() {
    m_started = false;
    // A cancel confirmed after a reconnect must not send a replacement the user no longer expects.
    for (const auto& [code, wait] : m_dropWaits)
        Log("Connection lost: no replacement for order %lld, %s - %s.", static_cast<long long>(code),
            wait.request.source.c_str(), wait.request.shortName.c_str());
    m_dropWaits.clear();
}

void CExtOrdersHandler::SetLimitedOrderTimer(const SOrderDescription& request,
                                             const SStrategyTradeParams& settings) {
    if (!settings.TimeOut) return;
    // One timer per key: a newer order of the same strategy and instrument overwrites the request
    // and restarts the countdown.
    STimer& timer = m_timers[request.source + request.shortName];
    timer.request = request;
    // A SendAfter of 30 gives Now() + 30000. A negative one counts as 0, as the cast to unsigned
    // would turn it into a huge wait.
    timer.deadline = m_owner.Now() + static_cast<std::uint64_t>(std::max(settings.SendAfter, 0)) * 1000;
    Log("Setting limited order timer for %s - %s in %ld sec.", request.source.c_str(),
        request.shortName.c_str(), static_cast<long>(settings.SendAfter));
}

void CExtOrdersHandler::CancelLimitedOrderTimerByKey(const std::string& key) {
    const auto found = m_timers.find(key);
    if (found == m_timers.end()) return;
    Log("Canceling limited order timer for %s - %s", found->second.request.source.c_str(),
        found->second.request.shortName.c_str());
    m_timers.erase(found);
}

// Finds the timer only if MakeStrategyKey gives the same text the order carried as its source.
void CExtOrdersHandler::CancelLimitedOrderTimer(long strategy, const std::string& shortName) {
    CancelLimitedOrderTimerByKey(MakeStrategyKey(strategy) + shortName);
}

// The pointer leads into the map and dies with the timer; setting the same key again changes the
// request behind it.
const SOrderDescription* CExtOrdersHandler::FindTimer(const std::string& key) const {
    const auto found = m_timers.find(key);
    return found == m_timers.end() ? nullptr : &found->second.request;
}

void CExtOrdersHandler::SendStillLimitedOrders() {
    if (!m_started) return;
    try {
        for (const SActiveOrder& row : m_owner.GetActiveOrders()) {
            if (!IsStrategyReference(row.extRef)) continue;
            const std::string key = row.extRef + row.shortName;
            const auto found = m_timers.find(key);
            // A deadline equal to now is already due here, while a drop wait in CheckDropWaits
            // still holds at that moment.
            if (found == m_timers.end() || m_owner.Now() < found->second.deadline) continue;
            SOrderDescription request = found->second.request;
            m_owner.ResolveRequest(request);
            const std::string& board = request.board.empty() ? row.board : request.board;
            const long strategy = ReadStrategyId(row.extRef);
            const SStrategyTradeParams params = m_owner.GetTradeParams(strategy);
            if (QvModel::CModel::IsDerivativesMarket(board)) {
                if (board == "PSOP") {
                    const bool buy = row.direction == 3;
                    const double t = m_owner.GetTheoreticalPrice(board, row.shortName);
                    const double s = m_owner.GetMinimumStep(board, row.shortName);
                    const int mode = params.GetOrderType(board);
                    const double p = params.GetPricePercent(board);
                    double price = 0;
                    // With t = 100, s = 5 and p = 10, mode 0 gives 105 for a buy and 95 for a
                    // sell; mode 1 gives 0.9 * 100 + 5 = 95 for a buy and 1.1 * 100 - 5 = 105 for
                    // a sell.
                    if (mode == 0)
                        price = buy ? t + s : t - s;
                    else if (mode == 1)
                        price = buy ? (1 - p / 100) * t + s : (1 + p / 100) * t - s;
                    double current = row.price;
                    // A zero step would be a division by zero, so the prices then stay uncut.
                    // Otherwise both are cut to the same grid, or the comparison below would see
                    // differences smaller than a step.
                    if (!autotrading::IsNear(s, 0)) {
                        price = autotrading::TruncateToStep(price, s);
                        current = autotrading::TruncateToStep(current, s);
                    }
                    // Written as !(price > 0), the test also catches NaN; isfinite adds infinity.
                    if ((mode != 0 && mode != 1) || !(price > 0) || !std::isfinite(price)) {
                        // No order at price 0: the order stays and its timer ends.
                        Log("Limited order timer: no price for %s - %s (mode %d); the order stays.",
                            row.extRef.c_str(), row.shortName.c_str(), mode);
                        m_timers.erase(found);
                        continue;
                    }
                    // The order already stands at the price a replacement would get, so it is kept
                    // and its timer starts anew with the current SendAfter.
                    if (autotrading::IsNear(price, current)) {
                        found->second.deadline =
                            m_owner.Now() + static_cast<std::uint64_t>(std::max(params.SendAfter, 0)) * 1000;
                        continue;
                    }
                    request.orderType = 2;
                    request.price = price;
                } else {
                    // The request codes a buy as 1, the orders row as 3; the two codings must not
                    // be mixed.
                    request.orderType = 2;
                    request.price = m_owner.GetDerivativeOrderPrice(board, row.shortName,
                                                                    request.direction == 1, strategy);
                }
            } else {
                request.orderType = 1;
                request.price = 0;
            }
            // The text belongs to the expired order's price and would contradict the new one.
            request.priceText.clear();
            request.orderNumber = row.rid;
            request.source = row.extRef;
            request.mayConfirm = false;
            // The cancel is a copy, because the request itself lives on as the replacement;
            // SendReplacementOrder later gives that one its own kind and order number.
            SOrderDescription cancel = request;
            cancel.requestKind = 0;
            m_owner.CancelOrder(cancel);
            Log("Limited order timer: Active limited order %lld was cancelled, %s - %s.",
                static_cast<long long>(row.rid), row.extRef.c_str(), row.shortName.c_str());
            // Erased only after CancelOrder has returned: without a route it throws, the pass ends
            // in the handler below, and the timer is still there for the next pass.
            m_timers.erase(found);
            m_cancelled.insert(key);
            WaitForDrop(row.code, request);
        }
    } catch (const Win32::CException& e) {
        Log("SendStillLimitedOrders exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log("ExtOrdersHandler unknown exception.");
    }
}

void CExtOrdersHandler::WaitForDrop(std::int64_t code, const SOrderDescription& request) {
    if (!IsStrategyReference(request.source)) return;
    const int seconds = m_owner.GetTradeParams(ReadStrategyId(request.source)).WaitForDrop;
    SDropWait& wait = m_dropWaits[code];
    // A limit of 20 seconds gives Now() + 20000; zero or a negative limit stores 0, which
    // CheckDropWaits never lets run out.
    wait.request = request;
    wait.deadline = seconds > 0 ? m_owner.Now() + static_cast<std::uint64_t>(seconds) * 1000 : 0;
}

void CExtOrdersHandler::CheckDropWaits() {
    if (!m_started) return;
    const std::uint64_t now = m_owner.Now();
    for (auto at = m_dropWaits.begin(); at != m_dropWaits.end();) {
        if (at->second.deadline == 0 || now <= at->second.deadline) {
            ++at;
            continue;
        }
        // The cancel was not confirmed: the order may still stand, so nothing replaces it.
        SOrderDescription request = at->second.request;
        Log("Order %lld didn't drop in time; no replacement for %s - %s.", static_cast<long long>(at->first),
            request.source.c_str(), request.shortName.c_str());
        // The request was copied out above, since the key for the unlock is built from it after
        // the entry is gone.
        at = m_dropWaits.erase(at);
        m_owner.UnlockSignal(SignalKeyOf(request));
    }
}

void CExtOrdersHandler::Update_ExtOrders(const QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                         const QvDb2::CRow& oldRow, bool changed) {
    try {
        if (!IsStrategyReference(autotrading::RowField(table, newRow, "I_EXTREF").GetString()) || !changed)
            return;
        const int state = autotrading::RowField(table, newRow, "I_ORDER_CONDITION").GetLong();
        // An update that leaves the condition as it was is passed over; an empty old row has
        // nothing to compare with and goes on.
        if (oldRow.GetFieldCount() != 0 &&
            autotrading::RowField(table, oldRow, "I_ORDER_CONDITION").GetLong() == state)
            return;
        const std::int64_t code = autotrading::RowField(table, newRow, "I_ORDER_CODE").GetInt64();
        const auto wait = m_dropWaits.find(code);
        if (wait == m_dropWaits.end() || IsActiveOrderCondition(state)) return;
        // State 14 ends the wait without a replacement; another inactive state leads to one.
        if (state == 14) {
            Log("Stop waiting for drop, state = %d, order code = %lld", state, static_cast<long long>(code));
            m_dropWaits.erase(wait);
            return;
        }
        // Copied and erased before sending, so a further update of the same order finds no wait
        // and cannot send a second replacement.
        const SOrderDescription request = wait->second.request;
        m_dropWaits.erase(wait);
        SendReplacementOrder(request);
    } catch (const Win32::CException& e) {
        Log("Update_ExtOrders exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log("ExtOrdersHandler unknown exception.");
    }
}

// Resolves the request in place, because the key contains the client id, which may be unknown
// until then. The callers keep the completed request.
std::string CExtOrdersHandler::SignalKeyOf(SOrderDescription& request) {
    m_owner.ResolveRequest(request);
    return MakeSignalKey(ReadStrategyId(request.source), request.shortName, request.clientId);
}

bool CExtOrdersHandler::SendReplacementOrder(SOrderDescription request) {
    if (!m_started || !IsStrategyReference(request.source)) return false;
    if (ReadStrategyId(request.source) == 0) return false;
    const std::string key = SignalKeyOf(request);
    const bool options = request.board == "PSOP";
    if (!options) {
        bool found = false;
        // The expected quantity is signed: -3 becomes direction 2 with quantity 3, and 5 becomes
        // direction 1 with quantity 5. When the key is not found, the request keeps its own
        // direction and quantity, as it does on the options board.
        const std::int32_t expected = m_owner.GetExpectedOrder(key, found);
        if (found) {
            if (expected == 0) {
                Log("No need to send market order.");
                return false;
            }
            request.direction = expected > 0 ? 1 : 2;
            request.quantity = std::abs(expected);
            request.quantityFlags |= STradeFigures::kLotsGiven;
        }
    }
    request.requestKind = 1;
    // Until now the number named the order to cancel; a new order must not carry it.
    request.orderNumber = -1;
    if (m_owner.SendOrder(request, options)) {
        Log("Limited order timer: Market order sent, %s - %s Order size in lots = %lld.",
            request.source.c_str(), request.shortName.c_str(), static_cast<long long>(request.quantity));
        return true;
    }
    // No order stands for the key after a refusal, so the key is released.
    m_owner.UnlockSignal(key);
    Log("Order wasn't sent. Connector error.");
    return false;
}
