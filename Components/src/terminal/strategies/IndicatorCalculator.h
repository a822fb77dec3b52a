#pragma once
// Computes a strategy's indicators and candle prices on the data set of each chart window the
// strategy runs on, without drawing and without changing the chart: for each computation a candle
// calculator and the indicator are attached to the data set under the calculator's own token, read
// and detached again. Values are stored per window as doubles (an integer function's too), at the
// candle time shifted by the indicator's time displacement.

#include <map>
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

    void SetWindowInfo(StrategySource window, const SStrategyWindowInfo& info) { m_windows[window] = info; }
    void RemoveWindow(StrategySource window) { m_windows.erase(window); }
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
    class CFrame;
    // One computation inside a frame opened for the window.
    static void Calculate(const CFrame& frame, StrategySource window, SIndicatorValuesEx& indicator);
    static void Update(const CFrame& frame, StrategySource window, SIndicatorValuesEx& indicator);

    std::map<StrategySource, SStrategyWindowInfo> m_windows;
};
