/*
 * Replays a candle series from its oldest candle and turns it into columns in one pass, then folds
 * in a short first column, adds the trade volumes and fills the price arrays and the axis.
 * RawXOCalc owns both the candles and the XOCalc that reads them through a plain pointer. A change
 * goes to the candles first and then through Rebuilt, which builds the columns anew instead of
 * patching them. Pointers taken from the getters must be fetched again after a rebuild, because
 * the vectors behind them are refilled.
 */
#include "terminal/charts/PointFigureCalc.h"

#include <algorithm>
#include <cstdlib>

#include "terminal/charts/TimeAxis.h"

namespace QvGraph {

XOCalc::XOCalc(const SXOParams& params, const std::vector<STradeItem>* trades, const IHLOCVData* source,
               CNonLinearAxis* axis)
    : m_params(params), m_trades(trades), m_axis(axis), m_source(source) {}

int XOCalc::BoxIndex(double price) const {
    // The cast drops the fraction, so adding half a box first rounds to the nearest box: with a
    // box of 100, 249 gives 2 and 250 gives 3. boxSize must not be zero.
    return static_cast<int>((price + m_params.boxSize / 2) / m_params.boxSize);
}

// In high-low mode this reads the side that can extend the column: the low while falling, the high
// while rising or before a direction is known.
int XOCalc::ValueOf(int i, int direction) const {
    if (m_params.priceType != kXOHighLow) return BoxIndex(m_source->GetClose()[i]);
    return BoxIndex(direction == kDown ? m_source->GetLow()[i] : m_source->GetHigh()[i]);
}

// Reads the side opposite to ValueOf, since a rising column is turned by lows. With a box of 100,
// a reversal of 3 and a column ending at 1200, a close of 900 is 3 boxes away and turns it; 950
// rounds to box 10 and does not.
bool XOCalc::Reverses(int i, int direction) const {
    const int last = BoxIndex(m_columns.back().end);
    double price = m_source->GetClose()[i];
    if (m_params.priceType == kXOHighLow)
        price = direction == kUp ? m_source->GetLow()[i] : m_source->GetHigh()[i];
    return std::abs(last - BoxIndex(price)) >= m_params.reversal;
}

void XOCalc::Recalculate() {
    m_columns.clear();
    m_columnTimes.clear();
    m_data.Clear();
    if (m_columns.capacity() == 0) m_columns.reserve(64);
    if (m_columnTimes.capacity() == 0) m_columnTimes.reserve(64);
    if (m_axis) m_axis->Clear();
    // Every rebuild starts the range anew, so a chart that lost its old extremes scales to the new.
    m_min = 1000000000.0;
    m_max = -1000000000.0;
    const int n = m_source ? m_source->GetCount() : 0;
    // Without candles the columns and the axis stay empty, and the minimum stays above the
    // maximum.
    if (n <= 0) return;
    const TimeValue* times = m_source->GetTimes();
    const bool highLow = m_params.priceType == kXOHighLow;
    const int first = BoxIndex(highLow ? m_source->GetHigh()[0] : m_source->GetClose()[0]);
    m_columns.push_back({times[0], BoxPrice(first), BoxPrice(first), 0.0, 0, 0, 0});
    int current = first, extreme = first;
    int direction = kNone;
    TimeValue dayTime = times[0];
    // The newest candle is still forming and never counts.
    for (int i = 1; i <= n - 2; ++i) {
        // Of neighbouring candles with the same time only the last counts. The bound keeps the
        // forming candle out of this comparison.
        if (i < n - 2 && times[i + 1] == times[i]) continue;
        SXOColumn& newest = m_columns.back();
        // Runs before the candle moves the column, so dayPrice is the end reached before the new
        // day. A later day in the same column overwrites it.
        if (GetDayStart(times[i]) != GetDayStart(dayTime)) {
            newest.newDay = 1;
            newest.dayPrice = newest.end;
            dayTime = times[i];
        }
        const int v = ValueOf(i, direction);
        if (v == current) continue;
        if (direction == kNone) {
            // The first move of even one box sets the direction; no reversal is needed yet.
            direction = v <= extreme ? kDown : kUp;
            newest.end = BoxPrice(v);
            current = extreme = v;
        } else if (direction == kUp) {
            if (v > extreme) {
                newest.end = BoxPrice(v);
                current = extreme = v;
            } else if (Reverses(i, kUp)) {
                UpdateRange(newest.start);
                UpdateRange(newest.end);
                // Both prices are worked out before push_back, which may reallocate and leave
                // newest dangling. The new column starts one box below the old top: a rise to 1300
                // turned by a close of 1000 gives 1200 down to 1000.
                const double start = BoxPrice(BoxIndex(newest.end) - 1);
                const double end =
                    BoxPrice(BoxIndex(highLow ? m_source->GetLow()[i] : m_source->GetClose()[i]));
                m_columns.push_back({times[i], start, end, 0.0, 0, 0, 0});
                direction = kDown;
                current = extreme = ValueOf(i, kDown);
            } else {
                // A pullback too small to turn the column moves only current; end and extreme keep
                // the top, so the column grows again only above it.
                current = v;
            }
        } else {
            if (v < extreme) {
                newest.end = BoxPrice(v);
                current = extreme = v;
            } else if (Reverses(i, kDown)) {
                UpdateRange(newest.start);
                UpdateRange(newest.end);
                // The mirror case starts one box above the old bottom: a fall to 900 turned at
                // 1200 gives 1000 up to 1200.
                const double start = BoxPrice(BoxIndex(newest.end) + 1);
                const double end =
                    BoxPrice(BoxIndex(highLow ? m_source->GetHigh()[i] : m_source->GetClose()[i]));
                m_columns.push_back({times[i], start, end, 0.0, 0, 0, 0});
                direction = kUp;
                current = extreme = ValueOf(i, kUp);
            } else {
                current = v;
            }
        }
    }
    UpdateRange(m_columns.back().start);
    UpdateRange(m_columns.back().end);
    // A first column shorter than a reversal only marks where the chart began.
    if (m_columns.size() >= 2 &&
        std::abs(BoxIndex(m_columns[0].start) - BoxIndex(m_columns[0].end)) < m_params.reversal) {
        // The second column takes over the starting price but keeps its own time.
        m_columns[1].start = m_columns[0].start;
        m_columns.erase(m_columns.begin());
    }
    // Trades are counted after the merge, so no volume is lost with the erased column.
    if (m_trades && !m_trades->empty()) {
        for (const STradeItem& trade : *m_trades) {
            if (trade.time < times[0]) continue;
            // The last column that began before the trade: a trade at a column's own time is the
            // column before's.
            auto after = std::lower_bound(m_columns.begin(), m_columns.end(), trade.time,
                                          [](const SXOColumn& c, TimeValue t) { return c.time < t; });
            // The front column also takes trades made between the first candle and its own start,
            // a gap the merge can leave.
            SXOColumn& column = after == m_columns.begin() ? m_columns.front() : *(after - 1);
            (trade.buy ? column.buyVolume : column.sellVolume) += trade.quantity;
        }
    }
    // The axis is given the columns that stay, so that a column's index is its slot.
    for (const SXOColumn& c : m_columns) {
        // A falling column starts above its end, so low and high are sorted here while open and
        // close keep the direction.
        const double low = std::min(c.start, c.end), high = std::max(c.start, c.end);
        m_data.High().push_back(high);
        m_data.Low().push_back(low);
        m_data.Open().push_back(c.start);
        m_data.Close().push_back(c.end);
        m_data.Volume().push_back(0.0);
        m_columnTimes.push_back(c.time);
        if (m_axis) m_axis->AddTime(c.time);
        UpdateRange(low);
        UpdateRange(high);
    }
}

// Selects columns by their starting time. If none starts at or after from, it returns false and
// leaves the outputs untouched; either output may be null.
bool XOCalc::GetRange(TimeValue from, TimeValue to, double* low, double* high) const {
    auto it =
        std::find_if(m_columns.begin(), m_columns.end(), [&](const SXOColumn& c) { return c.time >= from; });
    if (it == m_columns.end()) return false;
    double lo = std::min(it->start, it->end), hi = std::max(it->start, it->end);
    const double half = m_params.boxSize / 2;
    for (++it; it != m_columns.end() && it->time <= to; ++it) {
        lo = std::min(lo, std::min(it->start, it->end) - half);
        hi = std::max(hi, std::max(it->start, it->end) + half);
    }
    if (low) *low = lo;
    if (high) *high = hi;
    return true;
}

// m_candles is declared before m_columns, so it exists when its data pointer is passed on and is
// destroyed after its reader. Keep that order.
RawXOCalc::RawXOCalc(int interval, const SXOParams& params, const std::vector<STradeItem>* trades,
                     CNonLinearAxis* axis)
    : m_candles(std::make_unique<CandleLastCalc>(interval, trades)),
      m_columns(std::make_unique<XOCalc>(params, trades, m_candles->GetHLOCVData(), axis)) {}

// The range is copied because this object has its own minimum and maximum, apart from those of the
// inner XOCalc.
void RawXOCalc::Rebuilt() {
    m_columns->Recalculate();
    m_min = m_columns->GetMin();
    m_max = m_columns->GetMax();
}

void RawXOCalc::AddValue(double value, TimeValue time) {
    const int before = m_candles->GetCount();
    m_candles->Append(value, time);
    // A value that only changes the forming candle cannot alter a column, so the rebuild waits
    // until the candle count changes.
    if (m_candles->GetCount() != before) Rebuilt();
}

// An inserted value may change a completed candle without changing the count, so this rebuilds
// every time.
void RawXOCalc::InsertValue(double value, TimeValue time) {
    m_candles->Insert(value, time);
    Rebuilt();
}

void RawXOCalc::Rebuild(TimeSeries times, ValueSeries values) {
    m_candles->Reload(times, values);
    Rebuilt();
}

// Keeps the candles as they are and recounts the trades, which reach the columns only in a
// rebuild.
void RawXOCalc::Recalculate() { Rebuilt(); }

}  // namespace QvGraph
