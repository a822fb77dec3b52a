#pragma once
// A rule-based strategy as its file and its conditions know it: its name, its indicators by display
// name, its conditions bound to them, its trade settings and, once it runs on a chart, its indicator
// calculator. The strategy's run on charts belongs to the engine.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/strategies/Conditions.h"
#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/TradeSettings.h"

class CStrategyIndicatorCalculator;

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

private:
    friend class CStrategyBuilder;

    std::string m_name;
    Indicators m_indicators;
    Conditions m_conditions;
    SStrategyTradeSettings m_settings;
    std::unique_ptr<CStrategyIndicatorCalculator> m_calculator;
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
