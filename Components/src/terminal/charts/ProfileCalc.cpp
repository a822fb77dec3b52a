/*
 * Turns a candle series into price profiles on a row grid and keeps them current as values arrive.
 * A full pass runs from Frame, which fixes the rows, through Build, which fills a CProfileGrid
 * period by period, to Finish, which trims it into a SMarketProfile. A live value unpacks the
 * newest profile into a fresh grid, edits it and finishes it again. m_profiles, m_profileTimes and
 * the bars in m_data run in parallel, so a change to one has to reach the others.
 */
#include "terminal/charts/ProfileCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

// Division by the step leaves noise: 0.3 / 0.1 gives 2.9999999999999996, which a plain floor would
// put in row 2, while here the ceiling 3 wins. 2.5 still gives 2, and -2.5 gives -3.
int TolerantFloor(double x) {
    const double up = std::ceil(x);
    return static_cast<int>(up - x < 0.001 ? up : std::floor(x));
}

CProfileGrid::CProfileGrid(int w, int r, double b, TimeValue start)
    : width(w),
      rows(r),
      base(b),
      periodStart(start),
      letters(static_cast<std::size_t>(w) * r, -1),
      counts(r, 0) {}

// Keeps openRow, closeRow and periodStart, so Build has to set those anew for the next period.
void CProfileGrid::Reset() {
    std::fill(letters.begin(), letters.end(), -1);
    std::fill(counts.begin(), counts.end(), 0u);
}

void CProfileGrid::Add(int row, int letter) {
    // A row fills from the left without holes, so counts[row] is also the next free column;
    // LastLetter and Finish depend on that. Writing on in a full row would land in the first cell
    // of the next row.
    if (row < 0 || row >= rows || RowCount(row) >= width) return;
    letters[static_cast<std::size_t>(row) * width + counts[row]] = letter;
    ++counts[row];
}

int CProfileGrid::LastLetter(int row) const {
    return counts[row] ? letters[static_cast<std::size_t>(row) * width + counts[row] - 1] : -1;
}

// If the current candle's letter ends rows 2 and 6, rows 3 to 5 get it too. With no row ending in
// the letter nothing changes, so it has to be added before the call.
void CProfileGrid::FillGaps(int letter) {
    int low = -1, high = -1;
    for (int r = 0; r < rows; ++r)
        if (LastLetter(r) == letter) {
            if (low < 0) low = r;
            high = r;
        }
    if (low < 0) return;
    for (int r = low; r <= high; ++r)
        if (LastLetter(r) != letter) Add(r, letter);
}

SMarketProfile CProfileGrid::Finish(double step, int interval) const {
    int bottom = 0;
    while (bottom < rows && letters[static_cast<std::size_t>(bottom) * width] == -1) ++bottom;
    int top = rows - 1;
    while (top >= bottom && counts[top] == 0) --top;
    SMarketProfile p;
    p.rows = top >= bottom ? top - bottom + 1 : 0;
    for (int r = bottom; r <= top; ++r) p.width = std::max(p.width, static_cast<int>(counts[r]));
    p.letters.reserve(static_cast<std::size_t>(p.rows) * p.width);
    int lowest = -1;
    for (int r = bottom; r <= top; ++r) {
        p.counts.push_back(counts[r]);
        for (int c = 0; c < p.width; ++c) {
            const int letter = letters[static_cast<std::size_t>(r) * width + c];
            p.letters.push_back(letter);
            if (letter >= 0 && (lowest < 0 || letter < lowest)) lowest = letter;
        }
    }
    // Row numbers shift with the rows cut off below: with 4 empty ones and a step of 0.1 the base
    // rises by 0.4, and an open in row 6 becomes row 2.
    p.base = base + bottom * step;
    p.openRow = openRow - bottom;
    p.closeRow = closeRow - bottom;
    lowest = std::max(lowest, 0);
    for (int& letter : p.letters)
        if (letter >= 0) {
            letter -= lowest;
            p.lastLetter = std::max(p.lastLetter, letter);
        }
    // Letters now count from 0 and the time moves with them: letters 3 to 5 at an interval of 60
    // become 0 to 2, and the time is periodStart + 180. AddValue counts its letters from this
    // time.
    p.time = periodStart + static_cast<TimeValue>(lowest) * interval;
    if (p.rows > 0) {
        const int poc = PointOfControl(p.counts);
        ValueArea(p.counts, poc, p.valueAreaLow, p.valueAreaHigh);
    }
    return p;
}

int PointOfControl(const std::vector<unsigned>& counts) {
    const int rows = static_cast<int>(counts.size());
    if (rows == 0) return 0;
    const unsigned m = *std::max_element(counts.begin(), counts.end());
    if (std::count(counts.begin(), counts.end(), m) == 1)
        return static_cast<int>(std::find(counts.begin(), counts.end(), m) - counts.begin());
    // Ties go to the row nearest the middle, counted from either end.
    std::vector<int> distance(rows, rows);
    const int h = rows / 2;
    // Each step looks at a row and, if that is no maximum, at its mirror image; rows not picked
    // keep a distance larger than a real one. For counts 2, 5, 1, 5, 5 row 4 gets distance 2 and
    // row 1 gets 1, row 3 is passed over as the mirror of row 1, and row 1 wins.
    for (int i = 0; i <= h && i < rows; ++i) {
        if (counts[i] == m)
            distance[i] = h - i;
        else if (counts[rows - 1 - i] == m)
            distance[rows - 1 - i] = h - i;
    }
    const int nearest = *std::min_element(distance.begin(), distance.end());
    if (std::count(distance.begin(), distance.end(), nearest) == 1)
        return static_cast<int>(std::find(distance.begin(), distance.end(), nearest) - distance.begin());
    const unsigned lower = std::accumulate(counts.begin(), counts.begin() + h, 0u);
    const unsigned upper = std::accumulate(counts.begin() + h, counts.end(), 0u);
    int from = 0, to = rows;
    if (lower < upper)
        from = h;
    else if (lower > upper)
        to = h;
    for (int r = from; r < to; ++r)
        if (counts[r] == m) return r;
    return 0;
}

// Starts at the point of control and takes up to two rows per turn on the heavier side, or on both
// when they weigh the same. For counts 1, 3, 6, 4, 2 it starts with 6 of 16; above lie 6, below 4,
// so high becomes 4 and the sum 12, which is 75 % and ends it at rows 2 to 4.
void ValueArea(const std::vector<unsigned>& counts, int poc, int& low, int& high) {
    const int rows = static_cast<int>(counts.size());
    low = high = poc;
    double acc = counts.empty() ? 0 : counts[poc];
    const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
    while (total > 0 && acc / total < 0.7) {
        double up = 0, down = 0;
        int upRows = 0, downRows = 0;
        for (int r = high + 1; r < rows && upRows < 2; ++r, ++upRows) up += counts[r];
        for (int r = low - 1; r >= 0 && downRows < 2; --r, ++downRows) down += counts[r];
        if (upRows == 0 && downRows == 0) break;
        if (up == down) {
            high += upRows;
            low -= downRows;
            acc += up + down;
        } else if (up < down) {
            low -= downRows;
            acc += down;
        } else {
            high += upRows;
            acc += up;
        }
    }
}

MarketProfileCalc::MarketProfileCalc(const SProfileParams& params, const IHLOCVData* source,
                                     CalcFaultSink faults)
    : m_params(params), m_source(source), m_faults(std::move(faults)) {}

// NaN and infinities fail. The 1e9 bound leaves room for subtraction: two such prices lie less
// than 2e9 rows apart, still under the int limit of 2147483647.
bool MarketProfileCalc::InReach(double price) const {
    return std::isfinite(price) && std::fabs(price / m_params.step) < 1e9;
}

bool MarketProfileCalc::Priced(int k) const {
    return InReach(m_source->GetOpen()[k]) && InReach(m_source->GetHigh()[k]) &&
           InReach(m_source->GetLow()[k]) && InReach(m_source->GetClose()[k]);
}

// Recalculate doesn't clear m_reported, so a rebuild over the same candles doesn't repeat a
// message. Without a sink nothing is recorded.
void MarketProfileCalc::ReportLeftOut(TimeValue time, double price) {
    if (!m_faults || !m_reported.emplace(time, price).second) return;
    char text[200];
    std::snprintf(text, sizeof text, "Сделка по цене %.10g в %s далеко от остальных и в профиль не входит",
                  price, FormatLocalTime(time, "%d.%m.%Y %H:%M:%S").c_str());
    m_faults("MarketProfileCalc", text);
}

MarketProfileCalc::SFrame MarketProfileCalc::Frame() const {
    const int n = m_source->GetCount();
    const double* highs = m_source->GetHigh();
    const double* lows = m_source->GetLow();
    const double step = m_params.step;
    SFrame f;
    f.lowest = -std::numeric_limits<double>::max();
    f.highest = std::numeric_limits<double>::max();
    // Used twice: at first the bounds are the widest doubles and let each priced candle through,
    // later the narrowed ones drop the far candles. With no candle left, bottom stays at infinity
    // above top and the result is false.
    const auto extremes = [&](double& bottom, double& top) {
        bottom = std::numeric_limits<double>::infinity();
        top = -bottom;
        for (int k = 0; k < n; ++k)
            if (Priced(k) && f.Holds(lows[k], highs[k])) {
                bottom = std::min(bottom, lows[k]);
                top = std::max(top, highs[k]);
            }
        return bottom <= top;
    };
    double bottom = 0, top = 0;
    if (!extremes(bottom, top)) return f;
    // Two rows are held back for rounding the base down and for counting the top row itself. With
    // a group size of 30 MaxRows is 4194304 / 30 = 139810, so a span of 139808 steps still fits.
    if ((top - bottom) / step > MaxRows() - 2) {
        // A print far from the rest: the frame centres on the median close and leaves out what lies
        // beyond a grid's height.
        std::vector<double> closes;
        for (int k = 0; k < n; ++k)
            if (Priced(k)) closes.push_back(m_source->GetClose()[k]);
        // A few far closes hardly move a median. The list can't be empty, since the first pass
        // found a priced candle.
        const auto middle = closes.begin() + static_cast<std::ptrdiff_t>(closes.size() / 2);
        std::nth_element(closes.begin(), middle, closes.end());
        const double reach = (MaxRows() - 2) / 2 * step;
        f.lowest = *middle - reach;
        f.highest = *middle + reach;
        if (!extremes(bottom, top)) return f;
    }
    // The base is a multiple of the step: a low of 100.25 at a step of 0.1 gives 100.2. A top of
    // 100.62 then lies in row 4, and the + 1 makes 5 rows.
    f.base = TolerantFloor(bottom / step) * step;
    f.top = top;
    f.rows = TolerantFloor((top - f.base) / step) + 1;
    return f;
}

// Candles have to come in ascending time, since a new period shows by the distance from
// periodStart. One grid serves the whole run, finished at each change of period and once more
// after the loop.
void MarketProfileCalc::Build(int first, int last, const SFrame& frame, std::vector<SMarketProfile>& out,
                              bool bars) {
    const TimeValue* times = m_source->GetTimes();
    const double* opens = m_source->GetOpen();
    const double* closes = m_source->GetClose();
    const double* highs = m_source->GetHigh();
    const double* lows = m_source->GetLow();
    const TimeValue length = PeriodLength();
    const double base = frame.base;
    const int rows = frame.rows;
    CProfileGrid grid(m_params.groupSize, rows, base, 0);
    bool started = false;
    for (int k = first; k <= last; ++k) {
        if (!Priced(k) || !frame.Holds(lows[k], highs[k])) {
            ReportLeftOut(times[k], InReach(lows[k]) && frame.Holds(lows[k], lows[k]) ? highs[k] : lows[k]);
            continue;
        }
        if (!started || times[k] - grid.periodStart >= length) {
            if (started) {
                // Finish reads openRow and periodStart, so it has to run before they are set for
                // the new period.
                out.push_back(grid.Finish(m_params.step, m_params.interval));
                grid.Reset();
            }
            started = true;
            grid.openRow = Row(opens[k], base);
            grid.periodStart = RoundTimeToPeriod(times[k], length);
            if (bars) {
                m_profileTimes.push_back(times[k]);
                m_data.Append(SCandle{times[k], opens[k], opens[k], opens[k], opens[k], 0, 0});
            }
        }
        if (bars) {
            m_data.High().back() = std::max(m_data.High().back(), highs[k]);
            m_data.Low().back() = std::min(m_data.Low().back(), lows[k]);
            m_data.Close().back() = closes[k];
        }
        const int letter = static_cast<int>((times[k] - grid.periodStart) / m_params.interval);
        for (int r = std::max(Row(lows[k], base), 0); r <= std::min(Row(highs[k], base), rows - 1); ++r)
            grid.Add(r, letter);
        grid.closeRow = Row(closes[k], base);
    }
    if (started) out.push_back(grid.Finish(m_params.step, m_params.interval));
}

void MarketProfileCalc::Recalculate() {
    m_data.Clear();
    m_profiles.clear();
    m_profileTimes.clear();
    if (!m_source || m_source->GetCount() == 0) return;
    const SFrame frame = Frame();
    if (frame.rows == 0) return;
    m_min = frame.base;
    m_max = frame.top;
    Build(0, m_source->GetCount() - 1, frame, m_profiles, true);
}

void MarketProfileCalc::AddValue(double v, TimeValue t) {
    const TimeValue length = PeriodLength();
    const double step = m_params.step;
    // A value of a later period than the newest profile's starts the next profile.
    const bool starts = m_profiles.empty() ||
                        RoundTimeToPeriod(t, length) > RoundTimeToPeriod(m_profiles.back().time, length);
    bool fits = InReach(v);
    // Worked out in doubles before a grid is sized. For a profile of 10 rows, a value 3 rows under
    // the base asks for 13 rows; one above it is tested by its row index.
    if (fits && !starts) {
        const SMarketProfile& p = m_profiles.back();
        const double offset = (v - p.base) / step;
        fits = (offset < 0 ? p.rows - offset : std::max(p.rows - 1.0, offset)) < MaxRows();
    }
    if (!fits) {
        ReportLeftOut(t, v);
        return;
    }
    m_min = std::min(m_min, v);
    m_max = std::max(m_max, v);
    if (starts) {
        CProfileGrid grid(1, 1, TolerantFloor(v / step) * step, RoundTimeToPeriod(t, length));
        grid.Add(0, static_cast<int>((t - grid.periodStart) / m_params.interval));
        m_profiles.push_back(grid.Finish(step, m_params.interval));
        m_data.Append(SCandle{t, v, v, v, v, 0, 0});
        m_profileTimes.push_back(t);
        return;
    }
    SMarketProfile& p = m_profiles.back();
    const int letter = static_cast<int>((t - p.time) / m_params.interval);
    const int r = Row(v, p.base);
    // A value under the base pushes the old rows up: at r = -2 the grid gets two more rows, its
    // base becomes the value's own row, and old row 0 becomes row 2.
    const int shift = r < 0 ? -r : 0;
    const int rows = r < 0 ? p.rows - r : std::max(p.rows, r + 1);
    // The width goes back to groupSize, because Finish cut it to the fullest row and new letters
    // need room.
    CProfileGrid grid(m_params.groupSize, rows, r < 0 ? TolerantFloor(v / step) * step : p.base, p.time);
    for (int row = 0; row < p.rows; ++row)
        for (int c = 0; c < static_cast<int>(p.counts[row]); ++c) grid.Add(row + shift, p.At(row, c));
    grid.openRow = p.openRow + shift;
    grid.closeRow = r < 0 ? 0 : r;
    const int target = r < 0 ? 0 : r;
    // The last letter is compared so that a candle returning to a price isn't counted there twice.
    // FillGaps comes after, since it needs the target row to end in the letter.
    if (grid.LastLetter(target) != letter) grid.Add(target, letter);
    grid.FillGaps(letter);
    p = grid.Finish(step, m_params.interval);
    m_data.Close().back() = v;
    m_data.High().back() = std::max(m_data.High().back(), v);
    m_data.Low().back() = std::min(m_data.Low().back(), v);
}

void MarketProfileCalc::SetData(TimeSeries, ValueSeries, TimeValue from, TimeValue to) {
    const TimeValue length = PeriodLength();
    const auto contains = [&](const SMarketProfile& p, TimeValue x) {
        return x - p.time >= 0 && x - p.time < length;
    };
    const auto first =
        std::find_if(m_profiles.begin(), m_profiles.end(), [&](auto& p) { return contains(p, from); });
    const auto last =
        std::find_if(m_profiles.begin(), m_profiles.end(), [&](auto& p) { return contains(p, to); });
    const TimeValue start = first != m_profiles.end() ? first->time : from;
    const TimeValue end = last != m_profiles.end() ? last->time + length : to + 1;
    // Every profile of the span goes, those wholly inside it too: the rebuilt ones take their place.
    std::erase_if(m_profiles, [&](const SMarketProfile& p) { return p.time >= start && p.time < end; });
    if (m_source && m_source->GetCount() > 0) {
        const TimeValue* times = m_source->GetTimes();
        const int n = m_source->GetCount();
        const int a = static_cast<int>(std::lower_bound(times, times + n, start) - times);
        const int b = static_cast<int>(std::lower_bound(times, times + n, end) - times) - 1;
        // The frame is taken over the whole source though just candles a to b are built, so the
        // same far prints are left out as in Recalculate.
        const SFrame frame = a <= b ? Frame() : SFrame{};
        if (frame.rows > 0) {
            m_min = std::min(m_min, frame.base);
            m_max = std::max(m_max, frame.top);
            std::vector<SMarketProfile> built;
            // No bars here: Build would append them at the end, while these profiles may go into
            // the middle. RebuildBars makes the series anew.
            Build(a, b, frame, built, false);
            const TimeValue key = RoundTimeToPeriod(from, length);
            const auto at =
                std::find_if(m_profiles.begin(), m_profiles.end(), [&](auto& p) { return p.time > key; });
            m_profiles.insert(at, std::make_move_iterator(built.begin()),
                              std::make_move_iterator(built.end()));
        }
    }
    RebuildBars();
}

void MarketProfileCalc::RebuildBars() {
    m_data.Clear();
    m_profileTimes.clear();
    for (const SMarketProfile& p : m_profiles) {
        const double step = m_params.step;
        m_data.High().push_back(p.base + (p.rows - 1) * step);
        m_data.Low().push_back(p.base);
        m_data.Open().push_back(p.base + p.openRow * step);
        m_data.Close().push_back(p.base + p.closeRow * step);
        m_data.Times().push_back(p.time);
        m_profileTimes.push_back(p.time);
    }
}

// The bars run from the first at or after from, or the last one if there is none, through the
// first later than to. With bars at 100, 200, 300 and 400, the span 150 to 250 measures those at
// 200 and 300. Half a step at each end gives even a one-row profile some height.
bool MarketProfileCalc::GetRange(TimeValue from, TimeValue to, double* low, double* high) const {
    const int n = m_data.GetCount();
    if (m_profiles.empty() || n == 0) return false;
    const TimeValue* times = m_data.GetTimes();
    int i = static_cast<int>(std::lower_bound(times, times + n, from) - times);
    if (i == n) i = n - 1;
    int j = i;
    while (j < n - 1 && times[j] <= to) ++j;
    const double* highs = m_data.GetHigh();
    const double* lows = m_data.GetLow();
    if (high) *high = *std::max_element(highs + i, highs + j + 1) + m_params.step / 2;
    if (low) *low = *std::min_element(lows + i, lows + j + 1) - m_params.step / 2;
    return true;
}

// A time of 0 asks for the first profile. Otherwise the profile less than half a period away is
// taken as the current one, and 0 means that it is the last or that none matched.
TimeValue MarketProfileCalc::GetNextItemTime(TimeValue t) const {
    if (m_profiles.empty()) return 0;
    if (t == 0) return m_profiles.front().time;
    const TimeValue half = static_cast<TimeValue>(static_cast<unsigned long long>(PeriodLength()) / 2);
    for (std::size_t i = 0; i < m_profiles.size(); ++i)
        if (std::llabs(static_cast<long long>(m_profiles[i].time - t)) < half)
            return i + 1 < m_profiles.size() ? m_profiles[i + 1].time : 0;
    return 0;
}

// Takes the first profile at or after the start of the period, so a period without one yields a
// later profile. The result points to m_summary, which the next call overwrites, so a caller has
// to copy what it wants to keep.
const void* MarketProfileCalc::FindItemNear(TimeValue t) const {
    const TimeValue key = RoundTimeToPeriod(t, PeriodLength());
    const auto it = std::lower_bound(m_profileTimes.begin(), m_profileTimes.end(), key);
    if (it == m_profileTimes.end()) return nullptr;
    const SMarketProfile& p = m_profiles[it - m_profileTimes.begin()];
    const double step = m_params.step;
    m_summary = {};
    m_summary.time = p.time;
    m_summary.open = p.base + p.openRow * step;
    m_summary.close = p.base + p.closeRow * step;
    m_summary.high = p.base + (p.rows - 1) * step;
    m_summary.low = p.base;
    m_summary.valueAreaHigh = p.base + p.valueAreaHigh * step;
    m_summary.valueAreaLow = p.base + p.valueAreaLow * step;
    return &m_summary;
}

// The profiles read the candles through a plain pointer. m_candles is declared first, so it is
// built before them and destroyed after them.
RawMarketProfileCalc::RawMarketProfileCalc(const SProfileParams& params, CalcFaultSink faults)
    : m_candles(std::make_unique<CandleCalc>(params.interval)),
      m_profiles(std::make_unique<MarketProfileCalc>(params, m_candles->GetHLOCVData(), std::move(faults))) {}

// GetMin and GetMax aren't forwarded like the other getters, so the range is copied after each
// change.
void RawMarketProfileCalc::TakeRange() {
    m_min = m_profiles->GetMin();
    m_max = m_profiles->GetMax();
}

void RawMarketProfileCalc::AddValue(double value, TimeValue time) {
    m_candles->Append(value, time);
    m_profiles->Append(value, time);
    TakeRange();
}

// An inserted value can alter a candle in an older period, and MarketProfileCalc's own InsertValue
// does nothing, so the profiles are recalculated in full.
void RawMarketProfileCalc::InsertValue(double value, TimeValue time) {
    m_candles->Insert(value, time);
    m_profiles->Recalculate();
    TakeRange();
}

void RawMarketProfileCalc::Rebuild(TimeSeries times, ValueSeries values) {
    m_candles->Reload(times, values);
    m_profiles->Recalculate();
    TakeRange();
}

void RawMarketProfileCalc::SetData(TimeSeries times, ValueSeries values, TimeValue first, TimeValue last) {
    m_candles->Reload(times, values);
    m_profiles->SetData(times, values, first, last);
    TakeRange();
}

}  // namespace QvGraph
