#include "terminal/chartwindow/LiveTrades.h"

#include <algorithm>

void CLiveTrades::HistoryEnded(std::int64_t newest) {
    m_asking = false;
    m_counted = std::max(m_counted, newest);
    m_taken.erase(m_taken.begin(), m_taken.upper_bound(m_counted));
}

bool CLiveTrades::Take(std::int64_t number) {
    if (m_asking || number <= m_counted) return false;
    return m_taken.insert(number).second;
}
