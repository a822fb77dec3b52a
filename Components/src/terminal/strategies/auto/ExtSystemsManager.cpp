/*
 * Carries strategy signals to orders for a following client while its connections are up.
 * OnServerConnected settles whether the client follows or manages and makes the router; Start then
 * sets m_started, which the timers and PrepareSignal test before doing anything. A queued signal
 * goes through PrepareSignal, which may first have to cancel an older order, to ProcessSignal,
 * which holds the signal's key while the order is sent whole or in slices. Synchronisation orders
 * take a separate path through SendExplorerOrder and are followed in m_synchronizations until no
 * row or slice of them is active. OnConnectionLost closes the gate again and drops what belonged
 * to the old connection.
 */
#include "terminal/strategies/auto/ExtSystemsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "terminal/app/Model.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/LogFile.h"
#include "terminal/strategies/auto/AutoSupport.h"
#include "terminal/strategies/auto/StrategyExplorer.h"
#include "terminal/tables/Table.h"

namespace {

using autotrading::kManagerPrefix;
// Milliseconds on the clock of m_host.Now(). With a start at 10000 the deadline is 13000: a timer
// 7 tick at exactly 13000 still waits, one at 13001 drains the queue.
constexpr std::uint64_t kStartDelay = 3000;

}  // namespace

// The host is kept by reference and is still called in the destructor, so it must outlive the
// manager. The order of the board codes matters: FindBoard returns the first board that knows a
// code. The handlers do not exist until Init, which is why many methods test m_signals and
// m_extOrders for null.
CExtSystemsManager::CExtSystemsManager(IAutoTradingHost& host)
    : m_host(host),
      m_boards{"EQBR", "EQNE", "EQBS", "EQNL", "TQBR", "TQNE", "TQBS", "TQNL", "PSFU", "PSOP", "TQIF"},
      m_slicer(
          [this](const SOrderDescription& slice, std::int32_t kind) {
              // Signal slices go straight to the host. Synchronisation slices take
              // SendExplorerOrder instead, so that each one sent is noted and its strategy counts
              // as busy until the row arrives.
              if (kind != SOrderSlice::kSynchOrder)
                  return m_host.SendOrder(slice, IAutoTradingHost::kSignalOrder);
              return SendExplorerOrder(slice, IAutoTradingHost::kSynchOrder);
          },
          [this] { return m_host.Now(); }) {}

CExtSystemsManager::~CExtSystemsManager() {
    // The consumers forward rows to OnUpdate of this object, so they have to be gone before its
    // members are destroyed.
    if (m_connected) m_host.DeleteConsumers();
    // Uses m_log rather than GetLogFile, so that shutting down never opens a log merely to write
    // this line.
    if (m_log) m_log->Write("\n\nExtSystemsManager. Application stopped.", "");
}

// Both handlers keep this manager as their owner. Calling it again replaces them together with
// whatever they held, such as queued signals and locks.
void CExtSystemsManager::Init() {
    m_signals = std::make_unique<CSignalsHandler>(*this);
    m_extOrders = std::make_unique<CExtOrdersHandler>(*this);
}

void CExtSystemsManager::Log(const char* prefix, const char* format, ...) {
    va_list args;
    va_start(args, format);
    autotrading::WriteLogV(GetLogFile(), prefix, format, args);
    va_end(args);
}

// Opens the log on first use, and only once a server has declared automatic trading. A failed
// opening leaves m_log null and is tried again at the next call; callers must expect null. A log
// once open stays in use whatever the servers report later.
Win32::CLogFile* CExtSystemsManager::GetLogFile() {
    if (!m_log && m_host.IsAutoTradingServer()) m_log = m_host.OpenLog();
    return m_log.get();
}

// ---- the connections ----

void CExtSystemsManager::OnConnect() {
    // Remembered answers and key locks from before do not carry over into the new connection.
    if (m_signals) {
        m_signals->RememberedAnswers().clear();
        m_signals->UnlockAll();
    }
    // m_connected keeps a second call without a loss in between from creating the consumers twice.
    if (!m_connected) m_host.CreateConsumers(m_host.IsQvConnectorActive());
    m_connected = true;
}

void CExtSystemsManager::OnServerConnected(int index) {
    // Both terms are in seconds: the local clock plus the offset gives the order server's time at
    // this moment.
    m_serverTimeAtLoad = m_host.LocalTime() + m_host.GetServerTimeOffset();
    if (!m_host.ConnectorsEnabled()) {
        m_host.SelectFirstRouter();
        return;
    }
    if (GetLogFile()) {
        const std::string line = m_host.GetServerAddress(index) + " server connected. Client Id - " +
                                 std::to_string(m_host.GetServerClientId(index)) + ".";
        m_log->Write((std::string(kManagerPrefix) + line).c_str(), "");
    }
    const bool qv = m_host.IsQvConnectorActive();
    // With the QV connector two servers have to finish loading, and this method runs for each of
    // them. The call for the first one returns here and the call for the second goes on; without
    // that connector only server 0 counts.
    if (!m_host.IsServerLoaded(0) || (qv && !m_host.IsServerLoaded(1))) return;
    // A server that runs no automatic strategies names no follower: its connection is not ended for
    // want of one, and nothing is traded.
    if (!m_host.IsAutoTradingServer()) return;
    // The client must be known before the user type is read from it. Both -1 and 0 stand for no
    // client, and then the servers are disconnected rather than left up without trading.
    m_clientId = m_host.GetTradingClientId();
    if (m_clientId == -1 || m_clientId == 0) {
        m_host.ShowMessage("Сообщение коннектора", "Не удалось определить код клиента при подключении.", 0);
        m_host.DisconnectServers();
        return;
    }
    // User type 1 makes a follower. The timers, PrepareSignal, ProcessSignal and the portfolio
    // check at the start all do nothing for anyone else.
    m_follower = m_host.GetTMUserType(m_clientId) == 1;
    if (m_follower)
        m_host.SetFollowerConnectorOptions();
    else
        m_host.CheckSendAllDealsStrategies();
    if (!qv) m_imported = true;
    if (!m_host.MakeRouter()) {
        m_host.ShowMessage("Сообщение коннектора", "Не удалось установить коннектор для Tessamar.", 0);
        m_host.DisconnectServers();
        return;
    }
    // With the QV connector a router is enough to start. Other connectors start trading later,
    // when their synchronisation arrives through SynchronizeOnConnect.
    if (qv) {
        m_host.ShowMessage("Сообщение коннектора", "Коннектор Tessamar подключен.", 2);
        OnConnectorSynchronized();
    }
}

void CExtSystemsManager::OnConnectorSynchronized() {
    // Repeated synchronisation notices are harmless: a connection is started once, and m_started
    // falls back only in OnConnectionLost.
    if (m_started || !m_signals) return;
    Start();
}

void CExtSystemsManager::Start() {
    // Rows are imported before the order handler starts and before m_started opens the timers, so
    // both find the connection's orders and deals in place. The argument is true only with the QV
    // connector, on the first import since a connection was lost.
    m_host.ImportConnectionRows(m_host.IsQvConnectorActive() && !m_imported);
    m_imported = true;
    m_extOrders->Start();
    m_started = true;
    // Notices may have been gathered for several clients. Those of the trading client are shown,
    // and the rest are dropped with them below.
    for (const auto& [client, name] : m_notices)
        if (client == m_clientId) ShowSubscriptionNotice(name);
    m_notices.clear();
    // Once started: a synchronisation of the check sends its orders as any started trading does.
    // Boards that share a portfolio table check it once.
    std::set<std::string> checked;
    // A failing check skips the remaining boards but must not stop the start: without the two
    // statements after this block the queued signals would get no deadline and the strategies no
    // periodic check.
    try {
        if (m_follower)
            for (const char* board : {"EQBR", "TQBR", "PSFU", "BEX"})
                if (checked.insert(m_host.GetPortfolioTableName(board)).second)
                    CheckPortfolioSynchOnStart(board);
    } catch (const Win32::CException& e) {
        Log(kManagerPrefix, "CheckPortfolioSynchOnStart exception. Text: %s.", e.GetMessage());
    }
    // Taken after the checks, so the time they spend, for instance on a question to the user, does
    // not shorten the delay.
    m_startDeadline = m_host.Now() + kStartDelay;
    ArmStrategyChecks();
}

void CExtSystemsManager::ShowSubscriptionNotice(const std::string& name) {
    m_host.ShowMessage("Внимание. Новая стратегия.",
                       "Вы подписались на стратегию " + name +
                           ".\nДля того, чтобы запустить стратегию необходимо зайти в меню:\n 'Стратегии и "
                           "управление - Стратегии' \nи на строке с " +
                           name + " по правой кнопке мыши выбрать \"Запустить стратегию\"",
                       2);
}

void CExtSystemsManager::OnConnectionLost(int index, const std::string& text) {
    if (m_signals) m_signals->Reset();
    if (m_extOrders) m_extOrders->Stop();
    // Slices of a lost connection would resume stale orders after a reconnect.
    m_slicer.Clear();
    // From here until the next Start, OnTimer and PrepareSignal return without doing anything.
    m_started = false;
    m_imported = false;
    m_dealCache.clear();
    // Zero means that no deadline is set, so timer 7 does not drain the queue on account of the
    // old start.
    m_startDeadline = 0;
    // The orders of a lost connection are not awaited; the throttle stays.
    for (auto& [strategy, synchronization] : m_synchronizations) {
        // With no instruments left the strategy no longer counts as active. Its ran and started
        // fields are kept, so a quick reconnect does not get round the blocking time.
        synchronization.instruments.clear();
        synchronization.unechoed.clear();
        synchronization.orders.clear();
    }
    m_prepareDeferred = false;
    if (GetLogFile()) {
        const std::string line = text.empty() ? m_host.GetServerAddress(index) + " Connection Lost. " : text;
        m_log->Write((std::string(kManagerPrefix) + line).c_str(), "");
    }
    // Comes after the slicer was cleared, so that ends it reports by now release their keys here.
    // Timer 18 could not do it, since OnTimer returns while m_started is false.
    FinishSlices();
    if (m_connected) m_host.DeleteConsumers();
    m_connected = false;
}

// ---- tables ----

void CExtSystemsManager::OnUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow, const QvDb2::CRow& oldRow,
                                  bool changed) {
    // An exception ends the handling of this one row and is logged; it does not reach the consumer
    // that delivered the row.
    try {
        DispatchTableUpdate(table, newRow, oldRow, changed);
    } catch (const Win32::CException& e) {
        Log(kManagerPrefix, "OnUpdate exception. Text: %s.", e.GetMessage());
    } catch (...) {
        Log(kManagerPrefix, "ExtSystemsManager unknown exception.");
    }
}

void CExtSystemsManager::DispatchTableUpdate(QvDb2::CTable& table, const QvDb2::CRow& newRow,
                                             const QvDb2::CRow& oldRow, bool changed) {
    // The first four tables are matched by their full name. Portfolio tables differ by board, so
    // for them the first eleven characters decide, and a table that fits nothing is ignored.
    const std::string& name = table.GetName();
    if (name == "LOCAL_EXT_ORDERS")
        Update_ExtOrders(table, newRow, oldRow, changed);
    else if (name == "LOCAL_EXT_DEALS")
        Update_ExtDeals(table, newRow, oldRow, changed);
    else if (name == "S_STRATEGIES")
        Update_SStrategies(table, newRow, oldRow, changed);
    else if (name == "S_SIGNALS")
        Update_SSignals(table, newRow, oldRow, changed);
    else if (name.compare(0, 11, "S_PORTFOLIO") == 0)
        Update_SPortfolio(table, newRow, oldRow, changed);
}

// ---- timers ----

void CExtSystemsManager::OnTimer(unsigned id) {
    if (!m_started || !m_follower || !m_signals) return;
    switch (id) {
        case 7:
            m_signals->CheckDropTimers();
            if (m_startDeadline != 0 && m_host.Now() > m_startDeadline) {
                m_startDeadline = 0;
                // The queue size is read once, which bounds the loop even when PrepareSignal
                // leaves a waiting signal in the queue. m_started is tested on each round because
                // handling a signal can end in a lost connection.
                for (std::size_t n = m_signals->GetQueueSize(); n > 0 && m_started; --n) PrepareSignal();
            } else if (m_prepareDeferred && !IsAsking()) {
                // Cleared before the call, because PrepareSignal sets it again if a question is
                // open by then.
                m_prepareDeferred = false;
                PrepareSignal();
            }
            break;
        case 8:
            CheckDueStrategies();
            break;
        case 9:
            m_extOrders->CheckDropWaits();
            m_extOrders->SendStillLimitedOrders();
            break;
        case 18:
            m_slicer.Process();
            FinishSlices();
            break;
        default:
            break;
    }
}

void CExtSystemsManager::FinishSlices() {
    for (const SSliceEnd& end : m_slicer.TakeFinished()) {
        // Only a failed slicing gives the signal's lock back here, so that the key can take
        // another signal. After a complete one the lock stays, since the position change is still
        // to come; the synchronisation key is released in both cases.
        if (end.failed) {
            Log(kManagerPrefix, "Order slicing of %ld_%s_%lld ended; %ld lots were not sent.",
                static_cast<long>(end.key.number), end.key.text.c_str(),
                static_cast<long long>(end.key.value), static_cast<long>(end.remaining));
            if (m_signals) m_signals->Unlock(MakeSignalKey(end.key.number, end.key.text, end.key.value));
        }
        ReleaseSynchKey(end.key.number, end.key.text, end.key.value);
    }
}

void CExtSystemsManager::AddSlicedOrder(const SOrderSliceKey& key, const SOrderDescription& request,
                                        std::int32_t total, std::int32_t slice, std::int32_t interval,
                                        std::int32_t kind) {
    // A signal order counts as executed once the slicer has taken it, not when its last slice
    // goes. Ends the slicer reports at once are collected straight away instead of at the next
    // timer 18 tick.
    m_slicer.Add(key, request, total, slice, interval, kind);
    if (kind == SOrderSlice::kSignalOrder) MarkSignalExecuted(MakeSignalKey(key.number, key.text, key.value));
    FinishSlices();
}

void CExtSystemsManager::ReleaseSynchKey(long strategy, const std::string& shortName, std::int64_t client) {
    m_signalLinks.erase({static_cast<std::int32_t>(strategy), shortName, client});
}

// ---- signals ----

void CExtSystemsManager::PrepareSignal() {
    // The question's own message loop must not start another signal.
    if (IsAsking()) {
        m_prepareDeferred = true;
        return;
    }
    // Only an expired signal leads to another round; every other path returns. One pass thus
    // starts at most one signal or one cancel.
    while (m_follower && m_started && m_signals) {
        Log(kManagerPrefix, "Prepare Signal");
        CSignal* signal = m_signals->GetNextSignal();
        if (!signal) return;
        // Comparing text works because the format has fixed width and runs from year to second: on
        // the same day "09:59:59" sorts before "10:00:00". A signal expiring in this very second
        // is still taken.
        if (signal->GetExpiration() < m_host.FormatServerTime()) {
            Log(kManagerPrefix, "Prepare Signal: Signal %lld is expired.",
                static_cast<long long>(signal->GetRow().rid));
            m_signals->Get();
            continue;
        }
        // Copied, because the key is still needed after Get has taken the signal off the queue.
        const std::string key = signal->GetKey();
        // The handler's answer has the opposite sense to this class's own IsPortfolioReady: with 0
        // it is true while the key is held. The negation therefore means that the key is free and
        // the signal can go at once.
        if (!m_signals->IsPortfolioReady(key, 0)) {
            if (m_signals->Get()) ProcessSignal(key);
            return;
        }
        const SSignalRow row = signal->GetRow();
        SActiveOrder active;
        // The key is held, so an earlier order is in play. False covers no orders table, no active
        // order and an order already at the market price; in these cases nothing is cancelled and
        // the signal stays queued.
        if (!CheckForActiveOrders(signal->GetStrategyKey(), row.board, row.shortName, active)) {
            Log(kManagerPrefix, "Prepare Signal: %s is waiting for portfolio update.", key.c_str());
            return;
        }
        // One order is cancelled for one waiting signal; a second cancel of the same code is not
        // sent while its drop is awaited.
        if (m_signals->IsWaitingForDrop(active.code)) {
            Log(kManagerPrefix, "Prepare Signal: %s is already waiting for drop.", key.c_str());
            return;
        }
        // The timer goes first, so that it cannot act on an order that is being withdrawn. The
        // drop is awaited only if the cancel really went out.
        m_extOrders->CancelLimitedOrderTimer(row.strategy, row.shortName);
        if (CancelActiveOrder(*this, active, row, signal->GetStrategyKey(),
                              "Exception in CExtSystemsManager::PrepareSignal."))
            m_signals->WaitForDrop(active.code, *signal);
        return;
    }
}

void CExtSystemsManager::ProcessSignal(const std::string& key) {
    if (!m_follower || !m_signals) return;
    Log(kManagerPrefix, "Process Signal: %s", key.c_str());
    // Locked before Process runs, so that anything asking about the key meanwhile finds it held.
    // On success the lock remains; on failure, or when the signal has vanished, it is released and
    // the next queued signal gets its turn.
    m_signals->Lock(key);
    CSignal* signal = m_signals->GetSignal(key);
    if (signal && signal->Process()) return;
    m_signals->Unlock(key);
    PrepareSignal();
}

// True means that an active order stands away from the market price and should be replaced. Only
// the first row is judged, and active is filled from it even when the result is false.
bool CExtSystemsManager::CheckForActiveOrders(const std::string& strategyKey, const std::string& board,
                                              const std::string& shortName, SActiveOrder& active) {
    if (!m_host.HasOrdersTable()) {
        Log(kManagerPrefix, "CheckForActiveOrders error. Missing LOCAL_EXT_ORDERS table.");
        return false;
    }
    const std::vector<SActiveOrder> rows = m_host.GetActiveOrders(strategyKey, board, shortName);
    if (rows.empty()) {
        Log(kManagerPrefix, "Check Active Orders: count = 0");
        return false;
    }
    const SActiveOrder& first = rows.front();
    // Stays 0 off the derivatives market, where a market order is expected to carry price 0: an
    // order at 250 then counts as away from the market, one at 0 does not.
    double market = 0;
    if (QvModel::CModel::IsDerivativesMarket(board))
        market =
            GetDerivativeOrderPrice(board, shortName, first.direction == 3, ReadStrategyId(first.extRef));
    active = first;
    if (!autotrading::IsNear(first.price, market)) {
        Log(kManagerPrefix,
            "Check for Active Orders: Price != Market, count = %ld, Code = %lld, price = %.2f, market price "
            "= %.2f, "
            "status = %d",
            static_cast<long>(rows.size()), static_cast<long long>(first.code), first.price, market,
            first.condition);
        return true;
    }
    Log(kManagerPrefix,
        "Check for Active Orders: Price = Market price = %.2f, count = %ld, Code = %lld, status = %d", market,
        static_cast<long>(rows.size()), static_cast<long long>(first.code), first.condition);
    return false;
}

// Gives a price meant to fill at once: the upper limit for a buy and the lower for a sell, or for
// PSOP a margin beyond the best quote. A result of 0 means that no limits or quotes were
// available.
double CExtSystemsManager::GetDerivativeOrderPrice(const std::string& board, const std::string& shortName,
                                                   bool buy, long strategy) {
    if (board != "PSOP") {
        double upper = 0, lower = 0;
        if (!m_host.GetPriceLimits(board, shortName, upper, lower)) return 0;
        return buy ? upper : lower;
    }
    double bid = 0, offer = 0;
    if (!m_host.GetBidOffer(board, shortName, bid, offer)) return 0;
    // OptionPerc is in percent. With 5, an offer of 200 gives a buy price of 1.05 * 200 = 210, and
    // a bid of 200 a sell price of 0.95 * 200 = 190, before rounding to the step.
    const double c = m_host.GetTradeParams(strategy).OptionPerc / 100;
    double price = buy ? (1 + c) * offer : (1 - c) * bid;
    const double step = m_host.GetMinimumStep(board, shortName);
    // Without a usable step the price is left unrounded.
    if (!autotrading::IsNear(step, 0) && step > 0) price = autotrading::TruncateToStep(price, step);
    return price;
}

bool CExtSystemsManager::TakeLimitedCancelMark(const std::string& key) {
    return m_extOrders && m_extOrders->TakeCancelMark(key);
}

bool CExtSystemsManager::HasLimitedTimer(const std::string& orderKey, bool& market) {
    const SOrderDescription* timer = m_extOrders ? m_extOrders->FindTimer(orderKey) : nullptr;
    // Written in both cases, so the caller never reads an old value; without a timer it is false.
    market = timer && timer->orderType == 1;
    return timer != nullptr;
}

// The signal gets a plain pointer to this manager as its context, so signals must not outlive it.
std::shared_ptr<CSignal> CExtSystemsManager::MakeSignal(const SSignalRow& row) {
    if (QvModel::CModel::IsDerivativesMarket(row.board)) return std::make_shared<CFortsSignal>(row, this);
    if (QvModel::IsAllMarketsCode(row.board)) return std::make_shared<CAllmSignal>(row, this);
    return std::make_shared<CMicexSignal>(row, this);
}

std::string CExtSystemsManager::FindBoard(const std::string& code) {
    for (const std::string& board : m_boards) {
        SSecurityInfo info;
        if (m_host.GetInstrument(board, code, info)) return board;
    }
    return {};
}

// ---- connectors::IStrategyOrders ----

bool CExtSystemsManager::IsOwnExtOrder(const std::string& extRef, const std::string& shortName) {
    return m_sentOrders.count({extRef, shortName}) != 0;
}

void CExtSystemsManager::RegisterExtOrder(const std::string& source, const std::string& shortName) {
    m_sentOrders.insert({source, shortName});
}

void CExtSystemsManager::SetStrategyTimeout(long strategy, int seconds) {
    SetStrategyCheckDeadlineSeconds(static_cast<std::int32_t>(strategy), seconds);
}

void CExtSystemsManager::SetLimitedOrderTimer(const SOrderDescription& order, long strategy) {
    // The trade parameters are read now, so the timer follows the settings in force when the order
    // went.
    if (m_extOrders) m_extOrders->SetLimitedOrderTimer(order, m_host.GetTradeParams(strategy));
}

// The strategy order of the key went: the signal that asked for it is executed now.
void CExtSystemsManager::SetOrder(const std::string& reference, long signedLots) {
    if (m_signals) m_signals->SetOrder(reference, static_cast<std::int32_t>(signedLots));
    MarkSignalExecuted(reference);
}

void CExtSystemsManager::Lock(const std::string& reference) {
    if (m_signals) m_signals->Lock(reference);
}

void CExtSystemsManager::Unlock(const std::string& reference) {
    if (m_signals) m_signals->Unlock(reference);
    // A route lets a strategy order's key go when the order failed, was declined or went after its
    // question: a synchronisation order of the key is no longer on its way ("<id>_<code>_<client>").
    const std::size_t first = reference.find('_'), last = reference.rfind('_');
    // Cutting at the first and the last underscore keeps codes that contain one: "17_A_B_5001"
    // gives strategy 17 and code "A_B". A reference with fewer than two underscores names no such
    // key and is left alone.
    if (first == std::string::npos || last <= first) return;
    // Looked up with find, so that unlocking an ordinary signal does not create an empty
    // synchronisation entry.
    const auto found = m_synchronizations.find(std::atoi(reference.substr(0, first).c_str()));
    if (found != m_synchronizations.end())
        found->second.unechoed.erase(reference.substr(first + 1, last - first - 1));
}

void CExtSystemsManager::ResetSignalTime(const std::string& reference) {
    if (m_signals) m_signals->ExpireSignal(reference);
}

void CExtSystemsManager::ClearSignals() {
    if (m_signals) m_signals->UnlockAll();
}

// The routers ask with 0 whether the key is free (the interface's sense), and with a position change
// to count it down.
bool CExtSystemsManager::IsPortfolioReady(const std::string& key, std::int64_t order) {
    if (!m_signals) return true;
    if (order == 0) return !m_signals->IsPortfolioReady(key, 0);
    return m_signals->IsPortfolioReady(key, static_cast<std::int32_t>(order));
}

void CExtSystemsManager::CancelLimitedOrderTimerByKey(const std::string& key) {
    if (m_extOrders) m_extOrders->CancelLimitedOrderTimerByKey(key);
}

// ---- synchronisation ----

bool CExtSystemsManager::AskSynchronization(const std::string& question, bool& dontAskAgain) {
    // A counter rather than a flag, because questions can nest: IsAsking stays true until the
    // outermost has closed. The decrement on an exception matters as much, or signals would be
    // deferred for good.
    ++m_asking;
    bool yes = false;
    try {
        yes = m_host.AskSynchronization(question, dontAskAgain);
    } catch (...) {
        --m_asking;
        throw;
    }
    --m_asking;
    return yes;
}

void CExtSystemsManager::SynchronizePortfolio(std::int32_t strategy, std::int64_t client,
                                              const std::string& table) {
    CStrategyExplorer(*this, strategy, client, table).Synchronize(false);
}

// Refuses for two separate reasons, time and activity. With a block of 60 seconds and a start at
// 100000 it refuses up to 159999 and may pass from 160000; a negative block counts as 0. Only a
// true result moves the start time.
bool CExtSystemsManager::BeginSynchronization(std::int32_t strategy, int blockSeconds) {
    SSynchronization& s = m_synchronizations[strategy];
    const std::uint64_t now = m_host.Now();
    const std::uint64_t block = static_cast<std::uint64_t>(std::max(blockSeconds, 0)) * 1000;
    if (s.ran && now < s.started + block) {
        Log("\n\nStrategyExplorer. ", "Strategy %ld was synchronized less than %d seconds ago.",
            static_cast<long>(strategy), blockSeconds);
        return false;
    }
    if (IsSynchronizationActive(strategy)) {
        Log("\n\nStrategyExplorer. ",
            "Strategy %ld: the orders of its last synchronization are still active.",
            static_cast<long>(strategy));
        return false;
    }
    s.ran = true;
    s.started = now;
    // Names still unechoed need no clearing: each is also in instruments, and the activity check
    // above would have refused.
    s.instruments.clear();
    s.orders.clear();
    return true;
}

bool CExtSystemsManager::IsSynchronizationActive(std::int32_t strategy) {
    const auto found = m_synchronizations.find(strategy);
    if (found == m_synchronizations.end() || found->second.instruments.empty()) return false;
    SSynchronization& s = found->second;
    // Three stages keep a strategy busy: an order sent whose row has not come, a row still active,
    // and slices not yet sent. When none applies, the lists are emptied so that later calls return
    // early.
    if (!s.unechoed.empty()) return true;
    for (const SActiveOrder& order : m_host.GetActiveOrders("", "", ""))
        if (s.orders.count(order.code)) return true;
    for (const std::string& name : s.instruments)
        if (m_slicer.HoldsInstrument(strategy, name)) return true;
    s.instruments.clear();
    s.orders.clear();
    return false;
}

bool CExtSystemsManager::SendExplorerOrder(const SOrderDescription& request, int kind) {
    // A simple order may ask modally.
    const bool asks = kind == IAutoTradingHost::kSimpleOrder;
    if (asks) ++m_asking;
    // A route may store the order's row before the send returns.
    m_echoedWhileSending.clear();
    // While this is set, NoteOrderRow records the codes of rows arriving inside the send. The
    // record was emptied just before, so a row from an earlier send cannot be taken for this
    // order's.
    m_sending = true;
    bool sent = false;
    try {
        sent = m_host.SendOrder(request, kind);
    } catch (...) {
        m_sending = false;
        if (asks) --m_asking;
        throw;
    }
    m_sending = false;
    if (asks) --m_asking;
    // Noted only after a successful send: a refused order never gets a row and would keep the
    // strategy busy.
    if (sent && kind == IAutoTradingHost::kSynchOrder) NoteSynchOrder(request);
    return sent;
}

void CExtSystemsManager::NoteSynchOrder(const SOrderDescription& request) {
    const auto strategy = static_cast<std::int32_t>(ReadStrategyId(request.source));
    SSynchronization& s = m_synchronizations[strategy];
    s.instruments.insert(request.shortName);
    const auto echoed = m_echoedWhileSending.find({strategy, request.shortName});
    // If the row already came during the send, its code is known and followed directly. Waiting
    // for it as unechoed would wait for a row that has passed.
    if (echoed != m_echoedWhileSending.end())
        s.orders.insert(echoed->second);
    else
        s.unechoed.insert(request.shortName);
}

// The first row of a strategy's instrument after its synchronisation order went is that order's.
void CExtSystemsManager::NoteOrderRow(const std::string& extRef, const std::string& shortName,
                                      std::int64_t code) {
    const auto strategy = static_cast<std::int32_t>(ReadStrategyId(extRef));
    // Zero means that the reference names no strategy, so the row has no synchronisation to belong
    // to.
    if (strategy == 0) return;
    // emplace keeps the first code for the pair; later rows during the same send do not replace
    // it.
    if (m_sending) m_echoedWhileSending.emplace(std::make_pair(strategy, shortName), code);
    const auto found = m_synchronizations.find(strategy);
    if (found != m_synchronizations.end() && found->second.unechoed.erase(shortName))
        found->second.orders.insert(code);
}

// Unlike IsSynchronizationActive this counts any active order with the strategy's reference, those
// from signals included, but neither unsent slices nor orders whose row is still to come.
bool CExtSystemsManager::HasActiveStrategyOrders(std::int32_t strategy) {
    const std::string reference = MakeStrategyKey(strategy);
    for (const SActiveOrder& order : m_host.GetActiveOrders("", "", ""))
        if (order.extRef == reference) return true;
    return false;
}
