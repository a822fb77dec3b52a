/*
 * Decides whether a live trade is new, by its number, the newest history bar and the trades
 * already taken.
 */
#include "terminal/chartwindow/LiveTrades.h"

#include <algorithm>

void CLiveTrades::HistoryBars(TimeValue newest) { m_lastBar = std::max(m_lastBar, newest); }

void CLiveTrades::HistoryEnded() {
    m_asking = false;
    // Take refuses numbers up to m_counted anyway, so the set need not hold them.
    m_taken.erase(m_taken.begin(), m_taken.upper_bound(m_counted));
}

void CLiveTrades::HistoryDropped() {
    m_asking = false;
    m_lastBar = std::numeric_limits<TimeValue>::min();
}

bool CLiveTrades::Take(std::int64_t number, TimeValue time) {
    if (m_asking) {
        m_counted = std::max(m_counted, number);
        return false;
    }
    if (number <= m_counted || time < m_lastBar) return false;
    return m_taken.insert(number).second;
}
