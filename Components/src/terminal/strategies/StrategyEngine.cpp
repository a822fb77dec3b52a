// The strategy's run on its chart windows: attach and detach, history replay, the evaluation of the
// reactions and what a fired filter or signal does.

#include <ctime>
#include <exception>

#include "terminal/foundation/Exception.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/strategies/IndicatorCalculator.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyTrade.h"

namespace {

// The lists in the order the strategy evaluates them.
constexpr int kEvaluationOrder[] = {kEnterLong, kExitLong, kEnterShort, kExitShort};

bool IsUsed(const SStrategyCondition& condition) {
    return condition.GetOperator() && condition.GetOperator()->GetType() != kOperatorDoNothing;
}

// The candle time the condition's indicator tests.
TimeValue TestedTime(StrategySource window, const SStrategyCondition& condition) {
    CVarType value;
    TimeValue time = 0;
    if (condition.GetIndicator()) condition.GetIndicator()->GetValueBack(window, 1, value, time);
    return time;
}

}  // namespace

TimeValue CStrategy::Now() const { return m_clock ? m_clock() : static_cast<TimeValue>(std::time(nullptr)); }

void CStrategy::Log(StrategySource window, int event, const std::string& text) const {
    const auto found = m_windows.find(window);
    if (found != m_windows.end() && found->second.window && found->second.window->IsLogging())
        found->second.window->LogStrategyEvent(event, Now(), 0, 0, text);
}

QvGraph::CGraphModel* CStrategy::FindModel(StrategySource window) const {
    const auto found = m_windows.find(window);
    if (found == m_windows.end() || !found->second.window || !found->second.window->GetGraph())
        return nullptr;
    return found->second.window->GetGraphModel(found->second.modelName);
}

CStrategyTrade* CStrategy::FindTrade(StrategySource window) const {
    const auto found = m_trades.find(window);
    return found == m_trades.end() ? nullptr : found->second.get();
}

void CStrategy::SetAttached(StrategySource window, bool attach) {
    if (attach && !IsAttached(window))
        Attach(window);
    else if (!attach && IsAttached(window))
        Detach(window);
}

void CStrategy::DetachAll() {
    while (!m_attached.empty()) SetAttached(*m_attached.begin(), false);
}

void CStrategy::CloseBoxes() {
    for (auto& [window, trade] : m_trades) trade->CloseBoxes();
}

void CStrategy::ResetConditions(StrategySource window) {
    for (SStrategyCondition& condition : m_conditions) condition.ResetState(window);
}

void CStrategy::Attach(StrategySource window) {
    m_attached.insert(window);
    const SStrategyWindowInfo info = m_windows.count(window) ? m_windows[window] : SStrategyWindowInfo();
    if (info.window) info.window->AddStrategy(m_name);
    m_updateTimes[window] = Now();
    m_lastSignals[window] = {};
    m_paused.erase(window);
    CStrategyIndicatorCalculator& calculator = CreateCalculator();
    calculator.SetWindowInfo(window, info);
    calculator.CalculateAll(window, m_indicators);
    m_trades[window] =
        std::make_unique<CStrategyTrade>(m_name, m_settings, info.marketCode, info.securityCode, m_market);
    ResetConditions(window);
    ReplayHistory(window);
    EvaluateAll(window);
}

void CStrategy::Detach(StrategySource window) {
    m_attached.erase(window);
    if (m_calculator) {
        m_calculator->RemoveWindow(window);
        if (m_attached.empty()) ReleaseCalculator();
    }
    for (auto& [name, indicator] : m_indicators) indicator.ClearValues(window);
    // Closed first: a box of this window must not send once the strategy left it.
    m_trades.erase(window);
    m_paused.erase(window);
    m_lastSignals[window] = {};
    const auto found = m_windows.find(window);
    if (found != m_windows.end() && found->second.window) {
        IStrategyWindow* chart = found->second.window;
        const std::string model = found->second.modelName;
        m_windows.erase(found);
        chart->RemoveStrategy(m_name, model);
    }
}

void CStrategy::Recalculate(StrategySource window) {
    if (!m_calculator || !IsAttached(window)) return;
    Log(window, kLogIndicatorsStart);
    m_calculator->UpdateAll(window, m_indicators);
    Log(window, kLogConditionsStart);
    EvaluateAll(window);
}

void CStrategy::OnChartUpdate(StrategySource window) {
    if (!m_calculator || !IsAttached(window)) return;
    m_updateTimes[window] = Now();
    m_calculator->CalculateAll(window, m_indicators);
    ResetConditions(window);
    ReplayHistory(window);
    EvaluateAll(window);
}

void CStrategy::Pause(StrategySource window) {
    const TimeValue now = Now();
    m_updateTimes[window] = now;
    m_paused.insert(window);
    for (auto& [name, indicator] : m_indicators) indicator.SetCursor(window, now);
}

void CStrategy::Resume(StrategySource window) {
    if (m_calculator && IsAttached(window)) {
        m_calculator->UpdateAll(window, m_indicators);
        // The candles that came while paused are evaluated one by one, still paused: none trades.
        for (;;) {
            int moved = 0;
            for (auto& [name, indicator] : m_indicators) moved += indicator.MoveCursorNext(window) ? 1 : 0;
            EvaluateAll(window);
            if (moved == 0) break;
        }
    }
    m_paused.erase(window);
    BindTradeMarks(window);
}

void CStrategy::BindTradeMarks(StrategySource window) {
    CStrategyTrade* trade = FindTrade(window);
    const auto found = m_windows.find(window);
    if (!trade || found == m_windows.end() || !found->second.window) return;
    if (QvGraph::CGraphModel* model = found->second.window->GetGraphModel(found->second.modelName))
        trade->BindMarks(*model);
}

int CStrategy::FindSourceZone() const {
    for (const auto& [window, info] : m_windows) {
        QvGraph::CGraph* chart = info.window ? info.window->GetGraph() : nullptr;
        if (!chart) continue;
        const auto& zones = chart->GetZones();
        for (size_t z = 0; z < zones.size(); ++z)
            for (const auto& [name, draw] : zones[z]->GetGraphDraws())
                if (draw && draw->GetName() == info.dataKey && draw->GetGraphModel() &&
                    draw->GetGraphModel()->GetName() == info.modelName)
                    return static_cast<int>(z);
    }
    return -1;
}

void CStrategy::ReplayHistory(StrategySource window) {
    if (!m_calculator) return;
    const auto found = m_windows.find(window);
    const TimeValue interval = found == m_windows.end() ? 60 : found->second.interval;
    const TimeValue now = Now();
    // The candles are built once for the whole replay, not once a candle.
    std::vector<TimeValue> times;
    m_calculator->GetCandleTimes(window, times);
    for (const TimeValue t : times) {
        const TimeValue age = now - t;
        // The candle still forming, and any after it, are left to the live evaluation.
        if (age < 0 || age <= interval) break;
        EvaluateAllAt(window, t);
    }
}

void CStrategy::EvaluateAll(StrategySource window) {
    for (const int reaction : kEvaluationOrder) EvaluateReaction(window, reaction, 0);
}

void CStrategy::EvaluateAllAt(StrategySource window, TimeValue time) {
    for (const int reaction : kEvaluationOrder) EvaluateReaction(window, reaction, time);
}

void CStrategy::EvaluateReaction(StrategySource window, int reaction, TimeValue at) {
    const auto found = m_windows.find(window);
    IStrategyEventLog* log = found == m_windows.end() ? nullptr : found->second.window;
    bool allFilters = true;
    for (SStrategyCondition& condition : m_conditions) {
        if (condition.reaction != reaction || !IsUsed(condition)) continue;
        const bool fired = at ? condition.CheckAt(window, at, log) : condition.Check(window, log);
        if (fired && condition.IsFilter()) {
            m_triggerTime = at ? at : TestedTime(window, condition);
            OnFilterFired(window, condition);
        }
        if (condition.IsFilter() && !condition.GetState(window)) allFilters = false;
    }
    for (SStrategyCondition& condition : m_conditions) {
        if (condition.reaction != reaction || !IsUsed(condition) || condition.IsFilter()) continue;
        if (!condition.GetState(window) || !allFilters) continue;
        m_signalTime = at ? at : TestedTime(window, condition);
        m_triggerTime = m_signalTime;
        OnSignalFired(window, condition);
    }
}

bool CStrategy::IsHistorical(StrategySource window, const SStrategyCondition& condition) const {
    if (!condition.GetState(window)) return false;
    const auto info = m_windows.find(window);
    const TimeValue interval = info == m_windows.end() ? 60 : info->second.interval;
    const TimeValue fired = condition.GetLastFired(window);
    if (m_triggerTime - fired >= 2 * interval) return true;
    const auto updated = m_updateTimes.find(window);
    return updated != m_updateTimes.end() && updated->second >= fired + interval;
}

bool CStrategy::IsLive(StrategySource window, const SStrategyCondition& condition) const {
    return !IsHistorical(window, condition) && !IsPaused(window);
}

void CStrategy::OnFilterFired(StrategySource window, SStrategyCondition& condition) {
    if (!condition.GetIndicator() || !condition.GetIndicator()->IsFilter()) return;
    QvGraph::CGraphModel* model = FindModel(window);
    if (!model) return;
    CStrategyTrade* trade = FindTrade(window);
    if (trade)
        trade->AddSignalMark(model, condition.GetLastFired(window),
                             IsBuyReaction(condition.reaction) != m_settings.sendOrdersInOppositeWay ? 1 : 0);
    if (m_settings.showSignalInformationInDialog && !IsHistorical(window, condition) && !IsPaused(window) &&
        *ReactionText(condition.reaction) && trade && trade->GetMarket()) {
        const std::string text = std::string("Сработало условие по фильтру на ") +
                                 ReactionText(condition.reaction) + " от индикатора " +
                                 condition.indicatorName + ".";
        trade->GetMarket()->Notify(trade, m_name, "Работа стратегии", text);
    }
}

void CStrategy::OnSignalFired(StrategySource window, SStrategyCondition& condition) {
    Log(window, kLogReaction);
    if (!condition.GetIndicator() || !condition.GetIndicator()->IsSignal()) return;
    QvGraph::CGraphModel* model = FindModel(window);
    if (!model) return;
    const int type =
        m_settings.sendOrdersInOppositeWay ? OppositeReaction(condition.reaction) : condition.reaction;
    CStrategyTrade* trade = FindTrade(window);
    const bool entry = type == kEnterLong || type == kEnterShort;
    const int signalKind = type == kEnterLong ? 1 : type == kEnterShort ? 2 : 0;
    const bool live = IsLive(window, condition);
    const bool trading = IsTrading();
    if (trading) {
        // The position is asked only where it decides something: a live signal of a trading strategy.
        const bool hasPosition = trade && live && trade->HasPosition();
        const bool conflict = (entry && hasPosition) || (!entry && !hasPosition);
        if (conflict || !live) {
            if (!m_settings.isSendOrderIfPositionExisting) {
                if (live) return;
            } else if (m_settings.isSendOnlyIfOtherIndicator) {
                const bool p = live ? hasPosition : true;
                const SLastSignal& last = m_lastSignals[window];
                const bool blocked = ((entry && p) || (!entry && !p)) && last.kind == signalKind &&
                                     last.indicatorName == condition.indicatorName;
                if (blocked) return;
            }
        }
    }
    if (trade) trade->AddSignalMark(model, m_signalTime, IsBuyReaction(type) ? 3 : 2);

    bool sent = false;
    if (!trade) {
        Log(window, kLogText,
            "Стратегия не выполнила торговую операцию, потому что указатель на класс CStrategyTrade - "
            "нулевой");
    } else if (!trading) {
        Log(window, kLogText,
            "Стратегия не выполнила торговую операцию, потому что в настройках стратегии установлена опция "
            "'советник'");
    } else if (!live) {
        Log(window, kLogText,
            "Стратегия не выполнила торговую операцию, потому что считает что находится в историческом "
            "режиме");
    } else {
        Log(window, kLogOrder);
        const CStrategyTrade::EResult result = trade->Execute(condition);
        sent = CStrategyTrade::IsSent(result);
        if (!sent) Log(window, kLogText, CStrategyTrade::ResultText(result));
    }
    if (!trading || sent || !live) m_lastSignals[window] = {signalKind, condition.indicatorName};

    if (m_settings.showSignalInformationInDialog && live && trade && trade->GetMarket()) {
        const std::string text = std::string("Сработал сигнал на ") + ReactionText(type) + " от индикатора " +
                                 condition.indicatorName;
        trade->GetMarket()->Notify(trade, m_name, "Работа стратегии", text);
    }
    ResetConditions(window);
    for (SStrategyCondition& other : m_conditions)
        if (other.reaction == condition.reaction) other.lastFired[window] = m_signalTime;
    Log(window, kLogReactionEnd);
}
