/*
 * Binds a strategy's conditions to its indicators and hands out the calculator, which is made on
 * first demand. The builder works in two steps, indicators and then conditions, because binding
 * looks each name up in the map. Afterwards pointers run both ways between the map's values and
 * the condition vector, so replacing either one means binding again.
 */
#include "terminal/strategies/Strategy.h"

#include "terminal/strategies/IndicatorCalculator.h"

CStrategy::CStrategy() = default;
CStrategy::~CStrategy() = default;

const SIndicatorValuesEx* CStrategy::FindIndicator(const std::string& displayName) const {
    const auto found = m_indicators.find(displayName);
    return found == m_indicators.end() ? nullptr : &found->second;
}

CStrategyIndicatorCalculator& CStrategy::CreateCalculator() {
    if (!m_calculator) m_calculator = std::make_unique<CStrategyIndicatorCalculator>();
    return *m_calculator;
}

void CStrategy::ReleaseCalculator() { m_calculator.reset(); }

void CStrategyBuilder::SetIndicators(const std::vector<SIndicatorValuesEx>& indicators) {
    // The conditions go first, as they point into the map emptied next.
    m_strategy.m_conditions.clear();
    m_strategy.m_indicators.clear();
    for (const SIndicatorValuesEx& indicator : indicators) {
        const auto [at, added] = m_strategy.m_indicators.try_emplace(indicator.GetDisplayName(), indicator);
        // The copy may have brought along pointers to conditions outside this strategy.
        if (added) at->second.GetConditions().clear();
    }
}

void CStrategyBuilder::SetConditions(const std::vector<SStrategyCondition>& conditions) {
    // These lists point into the vector that the assignment below overwrites.
    for (auto& [name, indicator] : m_strategy.m_indicators) indicator.GetConditions().clear();
    m_strategy.m_conditions = conditions;
    for (SStrategyCondition& condition : m_strategy.m_conditions) {
        const auto found = m_strategy.m_indicators.find(condition.indicatorName);
        condition.SetIndicator(found == m_strategy.m_indicators.end() ? nullptr : &found->second);
        if (condition.GetSubject()) condition.GetSubject()->SetOwner(&m_strategy);
    }
    // Listed after the vector is complete: its elements no longer move.
    for (SStrategyCondition& condition : m_strategy.m_conditions)
        if (condition.GetIndicator()) condition.GetIndicator()->GetConditions().push_back(&condition);
}
