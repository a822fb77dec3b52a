/*
 * Groups timed values into bars of one interval, as candles or as volume sums, and runs the
 * attached indicators over them. AddValue updates or appends the newest bar and passes older
 * values to InsertValue, while Rebuild makes the whole series in one pass. Insert and Reload wrap
 * these and recompute the indicators; after AddValue the caller does that through ComputeNewest.
 * Bars must stay sorted by start time, because lookups are binary searches. Column copies of the
 * bars are refreshed only when asked for, from the first stale index on.
 */
#include "terminal/charts/Calc.h"

#include <algorithm>
#include <cmath>

#include "terminal/charts/GraphModel.h"

namespace QvGraph {
namespace {

TimeValue BarStart(TimeValue t, int interval) { return RoundTimeToPeriod(t, interval); }

// The first second after the bar that starts at `start`; months by the calendar.
TimeValue BarEnd(TimeValue start, int interval) {
    // From the first of a month, 32 days always reach the next month and not the one after: 1
    // January leads to 2 February, whose month start ends the bar.
    if (interval == kMonthPeriod) return GetMonthStart(start + 32 * kSecondsPerDay);
    return start + interval;
}

// Items ordered by their start time: the first whose start is not below t.
template <class Items>
auto FirstFrom(const Items& items, TimeValue t) {
    // Gives the end iterator when all items start before t. The items must be sorted by time.
    return std::lower_bound(items.begin(), items.end(), t,
                            [](const auto& item, TimeValue time) { return item.time < time; });
}

// At least the number of bars the first n values make: bars are cut at every interval and at each
// local midnight. A bound, so that a series is built in one allocation; pages it leaves untouched cost
// nothing.
std::size_t BarsBound(TimeSeries times, std::size_t n, int interval) {
    // Without an interval every value falls in one bar.
    if (n == 0 || interval <= 0) return std::min<std::size_t>(n, 1);
    // The shortest month is used so that the count is not too low.
    const TimeValue shortest = interval == kMonthPeriod ? 28 * kSecondsPerDay : interval;
    const TimeValue span = std::max<TimeValue>(0, times[n - 1] - times[0]);
    // A day of hourly bars gives 24 + 1 + 3 = 28, however many values there are. The 3 covers the
    // rounded-down divisions and partial bars at the ends. The result only sizes a reserve, so a
    // larger series would still grow.
    return std::min(n, static_cast<std::size_t>(span / shortest + span / kSecondsPerDay + 3));
}

// Common form for candles kept as records and as columns, so PricedRange can serve both.
struct SPricedBar {
    TimeValue time;
    double close, low, high;
};

// The extremes of the bars from `first` (of n) whose close is set: the first starting before `to`,
// the rest up to `to` inclusive. A bar without a price, or with one that is no number, widens nothing.
template <class BarAt>
bool PricedRange(std::size_t first, std::size_t n, TimeValue to, double* low, double* high, BarAt at) {
    // A close of 0 marks a bar without a price.
    const auto priced = [](const SPricedBar& b) {
        return b.close != 0.0 && std::isfinite(b.low) && std::isfinite(b.high);
    };
    std::size_t i = first;
    while (i < n && at(i).time < to && !priced(at(i))) ++i;
    // Low and high are left untouched when no priced bar starts before `to`.
    if (i >= n || at(i).time >= to) return false;
    double lo = at(i).low, hi = at(i).high;
    for (++i; i < n; ++i) {
        const SPricedBar b = at(i);
        if (b.time > to) break;
        if (!priced(b)) continue;
        lo = std::min(lo, b.low);
        hi = std::max(hi, b.high);
    }
    *low = lo;
    *high = hi;
    return true;
}

}  // namespace

// ---- bar series ----

void CandleData::Reserve(std::size_t bars) {
    for (std::vector<double>* v : {&m_high, &m_low, &m_open, &m_close, &m_volume}) v->reserve(bars);
    m_times.reserve(bars);
}

// The six columns grow together, so one index means the same bar in each. The candle's buy and
// sell volumes are not carried over; the volume column gets 0.
void CandleData::Append(const SCandle& c) {
    m_high.push_back(c.high);
    m_low.push_back(c.low);
    m_open.push_back(c.open);
    m_close.push_back(c.close);
    m_volume.push_back(0.0);
    m_times.push_back(c.time);
}

// Only shortens; asking for more bars than there are does nothing.
void CandleData::Truncate(std::size_t bars) {
    if (bars >= m_times.size()) return;
    for (std::vector<double>* v : {&m_high, &m_low, &m_open, &m_close, &m_volume}) v->resize(bars);
    m_times.resize(bars);
}

void CandleData::Clear() {
    for (std::vector<double>* v : {&m_high, &m_low, &m_open, &m_close, &m_volume}) {
        v->clear();
        // Clearing a vector keeps its capacity, so this allocates only for one that has less than
        // 64 so far.
        if (v->capacity() < 64) v->reserve(64);
    }
    m_times.clear();
    if (m_times.capacity() < 64) m_times.reserve(64);
}

bool CandleData::GetRange(TimeValue from, TimeValue to, double* low, double* high) const {
    const std::size_t first = std::lower_bound(m_times.begin(), m_times.end(), from) - m_times.begin();
    return PricedRange(first, m_times.size(), to, low, high, [&](std::size_t i) {
        return SPricedBar{m_times[i], m_close[i], m_low[i], m_high[i]};
    });
}

// m_from is the first candle the columns do not reflect. With 100 candles and m_from at 99, the
// columns are cut to 99 and one candle is appended; with m_from at 100 nothing is copied. The
// returned reference is to the shared copy, which a later call may change.
CandleData& CCandleSeries::Synced() const {
    const std::size_t n = m_candles.size();
    if (m_from == n) return m_data;
    m_data.Truncate(m_from);
    if (m_from == 0) m_data.Reserve(n);
    for (std::size_t i = m_from; i < n; ++i) m_data.Append(m_candles[i]);
    m_from = n;
    return m_data;
}

// ---- the protocol ----

void Calc::SetData(TimeSeries times, ValueSeries values, TimeValue, TimeValue) { Reload(times, values); }

// The default has no value to give and leaves both outputs unwritten.
bool Calc::GetLastValue(double*, TimeValue*) const { return false; }

// An end of 0 means the span is not known, so the quick checks against it fail and the full
// rounding is used. The day's bounds are looked up only when the bar leaves the cached day.
void Calc::SBarSpan::Set(TimeValue barStart, int interval) {
    start = barStart;
    if (interval <= 0 || interval == kWeekPeriod || interval == kMonthPeriod) {
        end = 0;
        return;
    }
    if (barStart < dayStart || barStart >= dayEnd) {
        dayStart = GetDayStart(barStart);
        dayEnd = GetNextDayStart(barStart);
    }
    // The last bar of a day is cut at midnight: with a 5-hour interval, the bar from 20:00 ends at
    // 24:00 and not at 01:00.
    end = std::min(barStart + interval, dayEnd);
}

// On the newest bar's day the start is plain arithmetic: for 5 hours and 22:30, 81000 seconds into
// the day leave a remainder of 9000, so the bar starts at 20:00. A known end implies a positive
// interval, so the remainder does not divide by zero.
TimeValue Calc::BarStartOutside(TimeValue t, int interval, TimeValue newestStart, bool haveNewest) {
    // Inside the newest bar's day the bars step from the day's start, as RoundTimeToPeriod counts them.
    if (haveNewest && m_newestSpan.end != 0 && t >= m_newestSpan.dayStart && t < m_newestSpan.dayEnd)
        return t - (t - m_newestSpan.dayStart) % interval;
    const TimeValue start = BarStart(t, interval);
    // The newest bar may have come in through InsertValue, which does not set the span. Setting it
    // here lets the next value take the quick way.
    if (haveNewest && start == newestStart && m_newestSpan.start != newestStart)
        m_newestSpan.Set(start, interval);
    return start;
}

void Calc::ComputeIndicators(int from, int to) {
    // An empty series arrives from ComputeNewest as -1 to -1 and stops here.
    if (to < from || to < 0) return;
    for (auto& [key, indicator] : m_indicators) indicator->Calculate(*this, from, to);
}

void Calc::ComputeNewest() {
    const int count = GetCount();
    ComputeIndicators(count - 1, count - 1);
}

// A value in the past can shift the bars behind it, so indicators are recomputed over the whole
// series.
void Calc::Insert(double value, TimeValue time) {
    InsertValue(value, time);
    ComputeIndicators(0, GetCount() - 1);
}

void Calc::Reload(TimeSeries times, ValueSeries values) {
    // Empty input leaves the present bars and indicators as they are.
    if (times.empty() || values.empty()) return;
    Rebuild(times, values);
    ComputeIndicators(0, GetCount() - 1);
}

bool Calc::AddIndicator(const std::string& key, const std::string& function,
                        const IndicatorParameters& parameters, int compatibility, int inputPrice,
                        CIndicatorLibrary* library) {
    // A key already in use is refused and its indicator kept. The check comes before CreateCalc,
    // so no object is made in vain.
    if (m_indicators.count(key) || !library) return false;
    CMathModelCalc& added =
        *m_indicators.emplace(key, library->CreateCalc(function, parameters, compatibility, inputPrice))
             .first->second;
    // Covers the bars already present; later changes reach it through ComputeIndicators.
    added.CalculateAll(*this);
    return true;
}

// The map keeps ownership; the pointer holds as long as the entry does.
CMathModelCalc* Calc::FindIndicator(const std::string& key) const {
    auto found = m_indicators.find(key);
    return found == m_indicators.end() ? nullptr : found->second.get();
}

// ---- candles ----

CandleCalc::CandleCalc(int interval, bool skipZeros) : m_interval(interval), m_skipZeros(skipZeros) {
    m_tickKind = ETickKind::kCandles;
    m_candles.reserve(64);
}

// Fills m_newest with one entry per candle, at the same index. A candle does not record when its
// latest value came, so its start time is used. The list must be empty beforehand, as entries are
// only appended.
void CandleCalc::KeepNewest() {
    m_newest.reserve(m_candles.size());
    for (const SCandle& candle : m_candles) m_newest.push_back(candle.time);
}

Calc* CandleCalc::GetVolumeCalc() const { return m_volumeCalc; }

// Any other kind of Calc, or null, leaves no volume series attached.
void CandleCalc::SetVolumeCalc(Calc* calc) { m_volumeCalc = dynamic_cast<VolumeCalc*>(calc); }

// With 5-minute candles at 10:00 and 10:05, a value at 10:03 goes to InsertValue, one at 10:07
// extends the newest candle and one at 10:11 opens a candle at 10:10.
void CandleCalc::AddValue(double value, TimeValue time) {
    if (Skips(value)) return;
    const TimeValue start =
        BarStartOf(time, m_interval, m_candles.empty() ? 0 : m_candles.back().time, !m_candles.empty());
    if (!m_candles.empty() && start < m_candles.back().time) {
        InsertValue(value, time);
        return;
    }
    if (m_candles.empty() || start != m_candles.back().time) {
        SCandle candle{start, value, value, value, value, 0, 0};
        AccumulateTrades(start, candle);
        m_candles.push_back(candle);
        NewestOfNew(m_candles.size() - 1, time);
        m_series.Changed(m_candles.size() - 1);
        // The span must describe the newest candle, since BarStartOutside takes its day from it.
        m_newestSpan.Set(start, m_interval);
    } else {
        Extend(m_candles.size() - 1, value, time);
        AccumulateTrades(start, m_candles.back());
    }
    UpdateRange(value);
}

void CandleCalc::InsertValue(double value, TimeValue time) {
    if (Skips(value)) return;
    const TimeValue start = BarStart(time, m_interval);
    // Held as an index, because the insertion below invalidates iterators.
    const auto at = FirstFrom(m_candles, start) - m_candles.begin();
    if (at < static_cast<std::ptrdiff_t>(m_candles.size()) && m_candles[at].time == start) {
        Extend(at, value, time);
    } else {
        SCandle candle{start, value, value, value, value, 0, 0};
        AccumulateTrades(start, candle);
        m_candles.insert(m_candles.begin() + at, candle);
        NewestOfNew(static_cast<std::size_t>(at), time);
        // The insertion moves later candles up by one, so the column copy is stale from here on.
        m_series.Changed(static_cast<std::size_t>(at));
    }
    UpdateRange(value);
}

// Values must come in bar order: one from an earlier bar would open a candle behind the newest and
// break the sorting. With lists of unequal length, the surplus is ignored.
void CandleCalc::Rebuild(TimeSeries times, ValueSeries values) {
    m_candles.clear();
    m_newest.clear();
    m_series.Changed(0);
    const std::size_t n = std::min(times.size(), values.size());
    const std::size_t bars = BarsBound(times, n, m_interval);
    m_candles.reserve(bars);
    // The newest candle is built here and stored once it is whole; `end` bounds its span (0: not known).
    SCandle candle;
    TimeValue newest = 0, end = 0;
    bool open = false;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    const auto store = [&] {
        m_candles.push_back(candle);
        NewestOfNew(m_candles.size() - 1, newest);
    };
    const auto extend = [&](double v, TimeValue t) {
        candle.high = std::max(candle.high, v);
        candle.low = std::min(candle.low, v);
        // The close follows the latest time, not the position in the input; at equal times the
        // later entry wins.
        if (t >= newest) {
            candle.close = v;
            newest = t;
        }
    };
    const bool trades = m_tickTrades && !m_tickTrades->empty();
    for (std::size_t j = 0; j < n; ++j) {
        const double v = values[j];
        const TimeValue t = times[j];
        // Skipped values come before the extremes, so they do not reach the range either.
        if (Skips(v)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        // Most values fall in the open bar and need no rounding. For weeks and months `end` is 0,
        // so they go on to the comparison of starts below.
        if (open && t >= candle.time && t < end) {
            extend(v, t);
            continue;
        }
        const TimeValue start = MoveSpanTo(t, m_interval, candle.time, open);
        if (open && start == candle.time) {
            extend(v, t);
            continue;
        }
        if (open) store();
        candle = SCandle{start, v, v, v, v, 0, 0};
        if (trades) AccumulateTrades(start, candle);
        newest = t;
        // MoveSpanTo has moved the span to the new bar, so this is that bar's end.
        end = m_newestSpan.end;
        open = true;
    }
    // Without a single accepted value, lo and hi are still infinite and must not reach the range.
    if (open) {
        store();
        UpdateRange(lo);
        UpdateRange(hi);
    }
}

bool CandleCalc::GetRange(TimeValue from, TimeValue to, double* low, double* high) const {
    // A candle that began before `from` is left out, even if it lasts beyond it.
    const std::size_t first = FirstFrom(m_candles, from) - m_candles.begin();
    return PricedRange(first, m_candles.size(), to, low, high, [&](std::size_t i) {
        const SCandle& c = m_candles[i];
        return SPricedBar{c.time, c.close, c.low, c.high};
    });
}

// Null when the bar of that time has no candle. The pointer leads into the vector and is void once
// candles are added.
const void* CandleCalc::FindItemContaining(TimeValue time) const {
    const TimeValue start = BarStart(time, m_interval);
    const auto found = FirstFrom(m_candles, start);
    return found != m_candles.end() && found->time == start && time >= start ? &*found : nullptr;
}

// Finds the first candle less than half an interval away on either side. For 5 minutes, 10:02:00
// finds 10:00, but 10:02:30 is exactly 150 seconds from both neighbours and finds none.
const void* CandleCalc::FindItemNear(TimeValue time) const {
    const TimeValue half = m_interval / 2;
    const auto found = std::upper_bound(m_candles.begin(), m_candles.end(), time - half,
                                        [](TimeValue t, const SCandle& c) { return t < c.time; });
    return found != m_candles.end() && found->time < time + half ? &*found : nullptr;
}

TimeValue CandleCalc::GetNextItemTime(TimeValue time) const {
    // Passing 0 starts a walk and passing each result back continues it; 0 comes back at the end.
    if (time == 0) return m_candles.empty() ? 0 : m_candles.front().time;
    const auto* near = static_cast<const SCandle*>(FindItemNear(time));
    if (!near || near == &m_candles.back()) return 0;
    return (near + 1)->time;
}

void CandleLastCalc::AccumulateTrades(TimeValue start, SCandle& candle) {
    // Sums start afresh, so calling this again for the same candle does not count trades twice.
    candle.buyVolume = candle.sellVolume = 0;
    if (!m_trades || m_trades->empty()) return;
    const TimeValue end = BarEnd(start, GetInterval());
    for (auto it = FirstFrom(*m_trades, start); it != m_trades->end() && it->time < end; ++it)
        (it->buy ? candle.buyVolume : candle.sellVolume) += it->quantity;
}

// ---- volumes ----

void VolumeCalc::AddValue(double value, TimeValue time) {
    const TimeValue start =
        BarStartOf(time, m_interval, m_bars.empty() ? 0 : m_bars.back().time, !m_bars.empty());
    if (!m_bars.empty() && start < m_bars.back().time) {
        InsertValue(value, time);
        return;
    }
    // The fraction is dropped: 2.7 counts as 2.
    const auto quantity = static_cast<std::int64_t>(value);
    if (m_bars.empty() || start != m_bars.back().time) {
        m_bars.push_back({start, quantity});
        m_newestSpan.Set(start, m_interval);
    } else {
        m_bars.back().volume += quantity;
    }
    Changed(m_bars.size() - 1);
    // The range is over whole bars, so the bar's new total is passed and not the added quantity.
    Widen(m_bars.back().volume);
}

void VolumeCalc::InsertValue(double value, TimeValue time) {
    const TimeValue start = BarStart(time, m_interval);
    const auto quantity = static_cast<std::int64_t>(value);
    const auto at = FirstFrom(m_bars, start) - m_bars.begin();
    if (at < static_cast<std::ptrdiff_t>(m_bars.size()) && m_bars[at].time == start)
        m_bars[at].volume += quantity;
    else
        m_bars.insert(m_bars.begin() + at, SVolumeBar{start, quantity});
    Changed(static_cast<std::size_t>(at));
    // In both cases `at` is now the index of the affected bar, whether it was found or inserted.
    Widen(m_bars[at].volume);
}

void VolumeCalc::Rebuild(TimeSeries times, ValueSeries values) {
    m_bars.clear();
    Changed(0);
    if (m_bars.capacity() == 0) m_bars.reserve(64);
    const std::size_t n = std::min(times.size(), values.size());
    if (n == 0) return;
    m_bars.reserve(BarsBound(times, n, m_interval));
    // The newest bar is summed here and stored once it is whole; `end` bounds its span (0: not known).
    SVolumeBar bar{BarStart(times[0], m_interval), static_cast<std::int64_t>(values[0])};
    // The first value opens the bar, so its span has to be set before `end` is read and the loop
    // starts at the second value.
    m_newestSpan.Set(bar.time, m_interval);
    TimeValue end = m_newestSpan.end;
    const auto store = [&] { m_bars.push_back(bar); };
    for (std::size_t j = 1; j < n; ++j) {
        const auto quantity = static_cast<std::int64_t>(values[j]);
        const TimeValue t = times[j];
        if (t >= bar.time && t < end) {
            bar.volume += quantity;
            continue;
        }
        const TimeValue start = MoveSpanTo(t, m_interval, bar.time, true);
        if (start == bar.time) {
            bar.volume += quantity;
            continue;
        }
        // The finished bar has to be stored and added to the range before it is overwritten with
        // the new one.
        store();
        end = m_newestSpan.end;
        UpdateRange(static_cast<float>(bar.volume));
        bar = {start, quantity};
    }
    store();
    // The last bar has no successor to close it inside the loop.
    Widen(bar.volume);
}

// Drops the entries from m_volumesFrom on and converts the bars again from there: with 100 bars
// and m_volumesFrom at 99, only the last is converted. The pointer is to the member itself, so
// later calls change what it shows.
const std::vector<double>* VolumeCalc::GetVolumes() const {
    m_volumes.resize(std::min(m_volumesFrom, m_volumes.size()));
    if (m_volumesFrom == 0) m_volumes.reserve(m_bars.size());
    for (std::size_t i = m_volumes.size(); i < m_bars.size(); ++i)
        m_volumes.push_back(static_cast<double>(m_bars[i].volume));
    m_volumesFrom = m_bars.size();
    return &m_volumes;
}

// Here `to` is exclusive for all bars, unlike in PricedRange, and a volume of 0 counts. The
// outputs stay untouched when no bar qualifies.
bool VolumeCalc::GetRange(TimeValue from, TimeValue to, double* low, double* high) const {
    auto it = FirstFrom(m_bars, from);
    if (it == m_bars.end() || it->time >= to) return false;
    double lo = static_cast<double>(it->volume), hi = lo;
    for (++it; it != m_bars.end() && it->time < to; ++it) {
        lo = std::min(lo, static_cast<double>(it->volume));
        hi = std::max(hi, static_cast<double>(it->volume));
    }
    *low = lo;
    *high = hi;
    return true;
}

bool VolumeCalc::GetLastValue(double* value, TimeValue* time) const {
    if (m_bars.empty()) return false;
    *value = static_cast<double>(m_bars.back().volume);
    *time = m_bars.back().time;
    return true;
}

// Uses the same open window of half an interval on both sides as FindItemNear, and its pointer is
// likewise void once bars are added.
const SVolumeBar* VolumeCalc::FindVolumeNear(TimeValue time) const {
    const TimeValue half = m_interval / 2;
    const auto found = std::upper_bound(m_bars.begin(), m_bars.end(), time - half,
                                        [](TimeValue t, const SVolumeBar& b) { return t < b.time; });
    return found != m_bars.end() && found->time < time + half ? &*found : nullptr;
}

}  // namespace QvGraph
