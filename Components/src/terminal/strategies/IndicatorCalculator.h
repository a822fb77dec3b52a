#pragma once
// Computes a strategy's indicators and candle prices on the data set of each chart window the
// strategy runs on, without drawing and without changing what the chart shows: a candle calculator
// and the indicators stay attached to the data set under the calculator's own token while the window
// is, so that each new row costs what it costs the chart's own draws, and go when the window is
// removed. A data set the chart replaced (a reload) is attached anew. Values are stored per window as
// doubles (an integer function's too), at the candle time shifted by the indicator's time
// displacement.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/StrategyWindow.h"

// time + shift, or time when that would be negative.
TimeValue ShiftTime(TimeValue time, TimeValue shift);

class CStrategyIndicatorCalculator {
public:
    using Indicators = std::map<std::string, SIndicatorValuesEx>;

    // Candle prices of GetCandleValues.
    enum ECandleField : int { kClose = 0, kOpen = 1, kHigh = 2, kLow = 3 };

    CStrategyIndicatorCalculator() = default;
    // Leaves the data sets of the windows still entered.
    ~CStrategyIndicatorCalculator();
    CStrategyIndicatorCalculator(const CStrategyIndicatorCalculator&) = delete;
    CStrategyIndicatorCalculator& operator=(const CStrategyIndicatorCalculator&) = delete;

    void SetWindowInfo(StrategySource window, const SStrategyWindowInfo& info);
    // The calculator leaves the window's data set.
    void RemoveWindow(StrategySource window);
    const SStrategyWindowInfo* FindWindowInfo(StrategySource window) const;
    bool IsEmpty() const { return m_windows.empty(); }

    // Null without an entry, a window interface or a data set.
    QvGraph::CCalcFunData* GetCalcData(StrategySource window) const;

    // Every value of the window's history, the indicator's earlier values dropped first.
    void CalculateIndicator(StrategySource window, SIndicatorValuesEx& indicator) const;
    // The newest value only; older values stay.
    void UpdateIndicator(StrategySource window, SIndicatorValuesEx& indicator) const;
    void CalculateAll(StrategySource window, Indicators& indicators) const;
    void UpdateAll(StrategySource window, Indicators& indicators) const;

    // One price a candle from `from` to `to` in steps of the window's interval; empty when a candle
    // is missing on the way, or without an entry, a data set or a chart.
    void GetCandleValues(StrategySource window, int field, TimeValue from, TimeValue to,
                         std::vector<CVarType>& values) const;
    // The window's first candle after the time (0: the first of all); 0 when none.
    TimeValue GetNextCandleTime(StrategySource window, TimeValue time) const;
    // Every candle's time, oldest first, from one computation of the candles.
    void GetCandleTimes(StrategySource window, std::vector<TimeValue>& times) const;

private:
    // What the calculator keeps attached to one window's data set.
    struct SAttachment {
        QvGraph::CCalcFunData* data = nullptr;
        int interval = 0;
        std::set<std::string> indicators;  // by display name
    };

    // The window's data set with the calculator's candles on it, attached when the set is new to
    // the calculator; null without an entry, a window interface or a data set.
    QvGraph::CCalcFunData* Candles(StrategySource window) const;
    // The indicator on the calculator's candles of the set; false when it cannot be computed there.
    bool AttachIndicator(StrategySource window, QvGraph::CCalcFunData& data,
                         const SIndicatorValuesEx& indicator) const;
    void Detach(StrategySource window);
    void Calculate(StrategySource window, QvGraph::CCalcFunData& data, SIndicatorValuesEx& indicator) const;
    void Update(StrategySource window, QvGraph::CCalcFunData& data, SIndicatorValuesEx& indicator) const;
    int Interval(StrategySource window) const;

    std::map<StrategySource, SStrategyWindowInfo> m_windows;
    mutable std::map<StrategySource, SAttachment> m_attached;
};
