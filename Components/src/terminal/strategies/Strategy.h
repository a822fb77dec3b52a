#pragma once
// A rule-based strategy: its name, its indicators by display name, its conditions bound to them, its
// trade settings and, on each chart window it is attached to, its run there: the indicators computed
// on the window's candles, the conditions evaluated candle by candle (history replayed without
// trading), the chart marked, the strategy log written and, unless it only advises, orders sent
// through the window's trade object. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "terminal/strategies/Conditions.h"
#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/StrategyWindow.h"
#include "terminal/strategies/TradeSettings.h"

class CStrategyIndicatorCalculator;
class CStrategyTrade;
class IStrategyMarket;

// Events of the strategy log that the strategy itself writes.
enum EStrategyRunEvent : int {
    kLogUpdate = 0,
    kLogIndicatorsStart = 1,
    kLogConditionsStart = 2,
    kLogReaction = 3,
    kLogOrder = 4,
    kLogReactionEnd = 5,
    kLogText = 13,
};

class CStrategy {
public:
    using Indicators = std::map<std::string, SIndicatorValuesEx>;
    using Conditions = std::vector<SStrategyCondition>;

    CStrategy();
    ~CStrategy();
    // Conditions point into the strategy's own indicators.
    CStrategy(const CStrategy&) = delete;
    CStrategy& operator=(const CStrategy&) = delete;

    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    Indicators& GetIndicators() { return m_indicators; }
    const Indicators& GetIndicators() const { return m_indicators; }
    const SIndicatorValuesEx* FindIndicator(const std::string& displayName) const;
    Conditions& GetConditions() { return m_conditions; }
    const Conditions& GetConditions() const { return m_conditions; }
    SStrategyTradeSettings& GetSettings() { return m_settings; }
    const SStrategyTradeSettings& GetSettings() const { return m_settings; }
    const SStrategyTradeSettings& GetTradeSettings() const { return m_settings; }

    // Null until the first chart window attaches.
    CStrategyIndicatorCalculator* GetCalculator() const { return m_calculator.get(); }
    CStrategyIndicatorCalculator& CreateCalculator();
    void ReleaseCalculator();

    // ---- the run on chart windows ----
    // The chart window fills its entry before it attaches the strategy.
    std::map<StrategySource, SStrategyWindowInfo>& GetBindings() { return m_windows; }
    bool HasWindow(StrategySource window) const { return m_windows.count(window) != 0; }
    bool IsAttached(StrategySource window) const { return m_attached.count(window) != 0; }
    const std::set<StrategySource>& GetAttached() const { return m_attached; }
    void SetAttached(StrategySource window, bool attach);
    void DetachAll();
    // New data arrived: the indicators' newest values, then the conditions.
    void Recalculate(StrategySource window);
    // The chart's whole data set was (re)loaded.
    void OnChartUpdate(StrategySource window);
    void Pause(StrategySource window);
    void Resume(StrategySource window);
    bool IsPaused(StrategySource window) const { return m_paused.count(window) != 0; }
    void DisablePopup() { m_settings.showSignalInformationInDialog = false; }
    void BindTradeMarks(StrategySource window);
    // The zone of the first attached window whose chart shows the strategy's source series; -1.
    int FindSourceZone() const;
    CStrategyTrade* FindTrade(StrategySource window) const;
    // The connection of the window's server dropped: its open boxes close unsent.
    void CloseBoxes();

    // Held back, the strategy advises only, whatever its settings say.
    void SetTradingAllowed(bool allowed) { m_tradingAllowed = allowed; }
    bool IsTradingAllowed() const { return m_tradingAllowed; }
    bool IsTrading() const { return m_settings.isStrategyTrading && m_tradingAllowed; }

    // The market the trade objects send to; null: they trade nothing.
    void SetMarket(IStrategyMarket* market) { m_market = market; }
    // The clock, seconds since 1970 (a test's own instead of the system's).
    void SetClock(std::function<TimeValue()> clock) { m_clock = std::move(clock); }

private:
    friend class CStrategyBuilder;

    struct SLastSignal {
        int kind = 0;  // 1 after enter long, 2 after enter short, 0 after an exit
        std::string indicatorName;
    };

    TimeValue Now() const;
    void Attach(StrategySource window);
    void Detach(StrategySource window);
    void ResetConditions(StrategySource window);
    void ReplayHistory(StrategySource window);
    void EvaluateAll(StrategySource window);
    void EvaluateAllAt(StrategySource window, TimeValue time);
    // One reaction's conditions: `at` 0 on the tested candle, else at that candle.
    void EvaluateReaction(StrategySource window, int reaction, TimeValue at);
    bool IsHistorical(StrategySource window, const SStrategyCondition& condition) const;
    bool IsLive(StrategySource window, const SStrategyCondition& condition) const;
    void OnFilterFired(StrategySource window, SStrategyCondition& condition);
    void OnSignalFired(StrategySource window, SStrategyCondition& condition);
    QvGraph::CGraphModel* FindModel(StrategySource window) const;
    void Log(StrategySource window, int event, const std::string& text = {}) const;

    std::string m_name;
    Indicators m_indicators;
    Conditions m_conditions;
    SStrategyTradeSettings m_settings;
    std::unique_ptr<CStrategyIndicatorCalculator> m_calculator;

    std::map<StrategySource, std::unique_ptr<CStrategyTrade>> m_trades;
    std::map<StrategySource, SLastSignal> m_lastSignals;
    std::set<StrategySource> m_paused;
    std::map<StrategySource, TimeValue> m_updateTimes;
    std::set<StrategySource> m_attached;
    std::map<StrategySource, SStrategyWindowInfo> m_windows;
    TimeValue m_signalTime = 0;
    TimeValue m_triggerTime = 0;
    IStrategyMarket* m_market = nullptr;
    bool m_tradingAllowed = true;
    std::function<TimeValue()> m_clock;
};

// Fills one strategy: indicators first, then the conditions that bind to them by name.
class CStrategyBuilder {
public:
    explicit CStrategyBuilder(CStrategy& strategy) : m_strategy(strategy) {}
    // The map becomes copies keyed by display name; the first of two equal names stays.
    void SetIndicators(const std::vector<SIndicatorValuesEx>& indicators);
    // Copies; each is bound to the indicator of its name (and listed there) and its subject to the
    // strategy. A condition whose indicator the strategy does not have stays unbound.
    void SetConditions(const std::vector<SStrategyCondition>& conditions);
    void SetSettings(const SStrategySettings& settings) { m_strategy.m_settings = settings; }

private:
    CStrategy& m_strategy;
};
