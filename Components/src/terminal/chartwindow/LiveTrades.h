#pragma once
// Which of an instrument's trade rows a chart's minute candles take beside the minute history. The
// server writes a trade's row before any history answer that counts it, so the history holds every
// row that came before its end: a row counts only once the history has ended, when it is not timed
// before the history's last bar (the bars before it are whole minutes that hold it), and once, by its
// number, however often it comes (a snapshot again after a subscription, a reload).

#include <cstdint>
#include <limits>
#include <set>

#include "terminal/foundation/TimeHelpers.h"

class CLiveTrades {
public:
    // The minute history was asked for: the trades that come until it ends are in it.
    void HistoryAsked() { m_asking = true; }
    // Bars of the history came, the newest starting at `newest`.
    void HistoryBars(TimeValue newest);
    void HistoryEnded();
    // The chart's candles were dropped to be asked again (another period): the new history holds the
    // trades that came, so their numbers are kept.
    void HistoryDropped();
    // True when the trade of that number, timed at `time`, is to be added to the candles now.
    bool Take(std::int64_t number, TimeValue time);

private:
    bool m_asking = false;
    // The highest number that came while a history was asked for.
    std::int64_t m_counted = -1;
    TimeValue m_lastBar = std::numeric_limits<TimeValue>::min();
    std::set<std::int64_t> m_taken;
};
