#pragma once
// Which of an instrument's trade rows a chart's minute candles take: the minute history counts every
// trade the server held when it answered, so a row counts only when it is newer than the history, and
// once, by its number, however often it comes (a snapshot again after a subscription, a reload).

#include <cstdint>
#include <set>

class CLiveTrades {
public:
    // The minute history was asked for: the trades that come until it ends are in it.
    void HistoryAsked() { m_asking = true; }
    // The history ended; `newest` is the highest trade number the terminal holds now, which it counted.
    void HistoryEnded(std::int64_t newest);
    // True when the trade of that number is to be added to the candles now: false while the history
    // is coming, for a trade the history counted and for one added already.
    bool Take(std::int64_t number);

private:
    bool m_asking = false;
    std::int64_t m_counted = -1;
    std::set<std::int64_t> m_taken;
};
