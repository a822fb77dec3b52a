/*
 * Stores the chart's raw series and keeps the calculators that derive bars and indicators from
 * them up to date. The model files its data sets by key and spreads incoming rows and blocks over
 * them; a set then passes single points on to its calculators, one per consumer, while whole
 * blocks lead to a full recalculation. Sets of the same row can share one time array, so a set's
 * own length is that of its values, and the array may be longer. While loading is on, block
 * recalculations wait until SetLoading(false), and a set's newest points may be put aside as a
 * tail.
 */
#include "terminal/charts/GraphModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <functional>

#include "terminal/charts/Graph.h"
#include "terminal/charts/SeriesCalc.h"

namespace QvGraph {

// Finds the points from `from` to `to`, both included, and adds neighbours so that a line can be
// drawn across the edges. With times 10, 20, 30, 40 the window 20 to 30 gives start 1 and count 3,
// the point after it included.
bool FindIndexRange(TimeSeries times, TimeValue from, TimeValue to, int& start, int& count) {
    if (times.empty()) return false;
    const auto a = std::lower_bound(times.begin(), times.end(), from);
    if (a == times.end()) return false;
    // Searching from a onwards keeps the count from going negative even when `to` lies before
    // `from`.
    const auto b = std::upper_bound(a, times.end(), to);
    start = static_cast<int>(a - times.begin());
    count = static_cast<int>(b - a);
    // A window between two points would otherwise hold none: for 22 to 28 in 10, 20, 30, 40 the
    // start moves back to 20 and the next line adds 30.
    if (count <= 1 && start > 0) {
        --start;
        ++count;
    }
    if (b != times.end()) ++count;
    return count != 0;
}

// ---- data set ----

CCalcFunData::CCalcFunData(CGraph* chart, CGraphModel* model, std::string key, std::string caption,
                           bool skipZeros)
    : m_times(std::make_shared<CGrowingArray<TimeValue>>()),
      m_key(std::move(key)),
      m_caption(std::move(caption)),
      m_skipZeros(skipZeros),
      m_model(model),
      m_chart(chart) {
    // The key is split at its first dot, so "a.b.c" gives table "a" and field "b.c". Without a dot
    // the whole key is the field and the table stays empty.
    const std::size_t point = m_key.find('.');
    if (point == std::string::npos) {
        m_fieldName = m_key;
    } else {
        m_tableName = m_key.substr(0, point);
        m_fieldName = m_key.substr(point + 1);
    }
    // Kept as a flag because AppendRow and RecalculateSets ask for it to decide the order of the
    // sets.
    m_lastPrice = m_fieldName == kLastField;
}

// The calculators were given a pointer to this set, so they go while its other members still
// exist.
CCalcFunData::~CCalcFunData() { m_seriesCalcs.clear(); }

// Last price and last volume of one table are partners of each other. The partner is looked up at
// every call, so it may be filed later than this set.
CCalcFunData* CCalcFunData::FindPartner() const {
    if (!m_model) return nullptr;
    if (m_fieldName == kLastField) return m_model->FindCalcFunData(m_tableName + "." + kLastVolumeField);
    if (m_fieldName == kLastVolumeField) return m_model->FindCalcFunData(m_tableName + "." + kLastField);
    return nullptr;
}

// The point is stored before the calculators hear of it, so one that reads the set finds it there.
// The order of time is not checked here; the model's AppendRow does that before it calls.
void CCalcFunData::AppendRowValue(double value, TimeValue time) {
    Joined();
    AppendTime(time);
    m_values.push_back(value);
    for (auto& [consumer, calc] : m_seriesCalcs) calc->Append(value, time);
}

// Returns the index of the new point.
int CCalcFunData::AppendValue(double value, TimeValue time) {
    AppendRowValue(value, time);
    return GetValueCount() - 1;
}

// Gives the set a time array that no other set holds and that is exactly as long as its values.
// Call it before changing times anywhere but at the shared end.
CGrowingArray<TimeValue>& CCalcFunData::OwnTimes() {
    Joined();
    const std::size_t n = m_values.size();
    // Other sets still read this array, so only the first n times are copied and theirs stays
    // untouched. With 5 shared times and 4 values here, the copy has 4.
    if (m_times.use_count() > 1) {
        auto own = std::make_shared<CGrowingArray<TimeValue>>();
        own->insert(own->end(), m_times->begin(), m_times->begin() + n);
        m_times = std::move(own);
    } else if (m_times->size() > n) {
        m_times->truncate(m_times->begin() + n);
    }
    return *m_times;
}

// The position must lie between 0 and the number of values. The times go first, because OwnTimes
// cuts the array to the length of the values, which must still be the old one.
void CCalcFunData::InsertValue(int position, TimeValue time, double value) {
    CGrowingArray<TimeValue>& times = OwnTimes();
    times.insert(times.begin() + position, time);
    // The ranged count stands for a prefix of the values. An insert in the middle would shift
    // unseen values across that border, so all of them are taken into the range first.
    SettleRange();
    m_values.insert(m_values.begin() + position, value);
    WidenRangeBy(&value, 1);
    m_rangedCount = m_values.size();
    for (auto& [consumer, calc] : m_seriesCalcs) calc->Insert(value, time);
}

// Inserts a block of sorted times with their values but does not tell the calculators; the caller
// has to compute them again.
void CCalcFunData::InsertBlock(int position, const TimeValue* times, const double* values, int count) {
    if (count <= 0) return;
    Joined();
    const auto n = static_cast<std::size_t>(m_values.size());
    CGrowingArray<TimeValue>& shared = *m_times;
    if (static_cast<std::size_t>(position) == n) {
        // At the end: the times another set of the row put there already are kept as they are.
        std::size_t known = 0;
        // Counts the leading times of the block that already stand behind this set's own, put
        // there by a set that shares the array.
        while (known < static_cast<std::size_t>(count) && n + known < shared.size() &&
               shared[n + known] == times[known])
            ++known;
        // If 3 of 5 times are known and the array ends there, only the last 2 are added. If the
        // array goes on with other times, the set takes its own copy and the whole block. OwnTimes
        // runs before m_times->end() is evaluated, so the iterator belongs to the new array.
        if (n + known == shared.size())
            shared.insert(shared.end(), times + known, times + count);
        else if (known < static_cast<std::size_t>(count))
            OwnTimes().insert(m_times->end(), times, times + count);
    } else {
        // In the middle the block would shift the times of every sharing set, so this one takes
        // its own array.
        CGrowingArray<TimeValue>& own = OwnTimes();
        own.insert(own.begin() + position, times, times + count);
    }
    InsertBlockValues(position, values, count);
}

// Changes the values only: the times for them must be in the array already, at the same position.
// The range is settled first, for the same reason as in InsertValue.
void CCalcFunData::InsertBlockValues(int position, const double* values, int count) {
    if (count <= 0) return;
    SettleRange();
    m_values.insert(m_values.begin() + position, values, values + count);
    WidenRangeBy(values, static_cast<std::size_t>(count));
    m_rangedCount = m_values.size();
}

// Moves the points from position on out of the arrays, so that blocks arriving before them are
// added at the end. It cuts the time array itself, so no other set may share it.
void CCalcFunData::SetTailAside(std::size_t position) {
    // The range holds every value first, the tail's with the rest.
    SettleRange();
    auto tail = std::make_unique<STail>();
    tail->times.assign(m_times->begin() + position, m_times->begin() + m_values.size());
    tail->values.assign(m_values.begin() + position, m_values.end());
    m_times->truncate(m_times->begin() + position);
    m_values.truncate(m_values.begin() + position);
    // The values that remain have all been seen by the range.
    m_rangedCount = position;
    m_tail = std::move(tail);
}

void CCalcFunData::JoinTail() const {
    // A reader's const call: the set itself is never const.
    auto& self = const_cast<CCalcFunData&>(*this);
    // The tail leaves the member first, so the set counts as joined while its arrays are being
    // changed.
    const std::unique_ptr<STail> tail = std::move(self.m_tail);
    CGrowingArray<TimeValue>& times = *self.m_times;
    // Surplus times behind the values would separate the tail's times from their values.
    if (times.size() > m_values.size()) times.truncate(times.begin() + m_values.size());
    // Must be read before the values grow. If some values were still unseen, the count stays, and
    // the tail is looked at again later, which cannot change the extremes.
    const bool ranged = m_rangedCount == m_values.size();
    times.insert(times.end(), tail->times.data(), tail->times.data() + tail->times.size());
    self.m_values.insert(m_values.end(), tail->values.data(), tail->values.data() + tail->values.size());
    // The tail's values were in the range when it was put aside.
    if (ranged) m_rangedCount = m_values.size();
}

// Appending does not touch the range; this catches up when somebody needs it and looks only at the
// values added since. With 100 values and 90 already seen, 10 are read.
void CCalcFunData::SettleRange() const {
    WidenRangeBy(m_values.data() + m_rangedCount, m_values.size() - m_rangedCount);
    m_rangedCount = m_values.size();
}

void CCalcFunData::WidenRangeBy(const double* values, std::size_t count) const {
    // The extremes first, so that the range is widened twice, not at every value: four of each kept
    // side by side in two pairs of packed lanes, without a branch a value (a comparison passes over a
    // value that is no number, in each lane as in a lone double). When an extreme is infinite or zero
    // lies between them, the values are looked at one by one: the infinities and the zeros to skip are
    // left out, and of 0 and -0 the first stands.
    using Lanes = double __attribute__((vector_size(16)));
    // The lows start at plus infinity and the highs at minus infinity, so that the first number
    // compared replaces them.
    Lanes loA = {HUGE_VAL, HUGE_VAL}, loB = loA, hiA = -loA, hiB = hiA;
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Lanes a, b;
        // The values need not lie on a 16 byte boundary, so they are copied into the lanes instead
        // of being read through a cast pointer.
        std::memcpy(&a, values + i, sizeof a);
        std::memcpy(&b, values + i + 2, sizeof b);
        loA = a < loA ? a : loA;
        loB = b < loB ? b : loB;
        hiA = a > hiA ? a : hiA;
        hiB = b > hiB ? b : hiB;
    }
    double lo0 = loA[0], lo1 = loA[1], lo2 = loB[0], lo3 = loB[1];
    double hi0 = hiA[0], hi1 = hiA[1], hi2 = hiB[0], hi3 = hiB[1];
    // The up to three values left over go into the first lane: of 10 values, two rounds take 8 and
    // this loop 2.
    for (; i < count; ++i) {
        lo0 = values[i] < lo0 ? values[i] : lo0;
        hi0 = values[i] > hi0 ? values[i] : hi0;
    }
    double low = std::min(std::min(lo0, lo1), std::min(lo2, lo3));
    double high = std::max(std::max(hi0, hi1), std::max(hi2, hi3));
    // Extremes of 3 and 9 are final. Extremes of -2 and 5 could hide a zero, so the values are
    // read again; so are those of an empty block, whose extremes are still infinite.
    if (!std::isfinite(low) || !std::isfinite(high) || (low <= 0.0 && high >= 0.0)) {
        low = HUGE_VAL;
        high = -HUGE_VAL;
        for (i = 0; i < count; ++i) {
            const double v = values[i];
            if (!std::isfinite(v) || (m_skipZeros && v == 0.0)) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // No value counted, so the range stays as it was, empty or not.
    if (low > high) return;
    WidenRange(low, m_rangeEmpty, m_min, m_max);
    WidenRange(high, m_rangeEmpty, m_min, m_max);
}

// Replaces the consumer's earlier calculator, if there is one. The new one is computed before it
// is filed, so a search for it during that calculation finds nothing.
void CCalcFunData::Attach(Consumer consumer, int graphType, int interval, double boxSize, int reversal,
                          int priceType, int groupSize, double step) {
    Detach(consumer);
    auto calc = std::make_unique<CSeriesCalc>(m_chart, m_model, this, graphType, interval, m_skipZeros,
                                              boxSize, reversal, priceType, groupSize, step);
    calc->Recalculate();
    // The place is looked up only now, as Detach may have changed the list. Every lookup relies on
    // the list being sorted by consumer.
    m_seriesCalcs.emplace(LowerBound(consumer), consumer, std::move(calc));
}

// std::less gives a total order even for unrelated pointers, where a plain comparison promises
// none.
CCalcFunData::SeriesCalcs::const_iterator CCalcFunData::LowerBound(Consumer consumer) const {
    return std::lower_bound(
        m_seriesCalcs.begin(), m_seriesCalcs.end(), consumer,
        [](const auto& entry, Consumer c) { return std::less<Consumer>()(entry.first, c); });
}

void CCalcFunData::Detach(Consumer consumer) {
    const auto found = LowerBound(consumer);
    // The lower bound can be the next consumer's entry, so the consumer itself is compared too.
    // One without a calculator is left alone.
    if (found == m_seriesCalcs.end() || found->first != consumer) return;
    // Out of the list first: the calculator's destructor looks at its partner's list, not this one.
    std::unique_ptr<CSeriesCalc> calc = std::move(m_seriesCalcs[found - m_seriesCalcs.begin()].second);
    m_seriesCalcs.erase(found);
}

// Returns null for a consumer without a calculator; the readers below then use the raw points or
// report nothing.
CSeriesCalc* CCalcFunData::FindSeriesCalc(Consumer consumer) const {
    const auto found = LowerBound(consumer);
    return found == m_seriesCalcs.end() || found->first != consumer ? nullptr : found->second.get();
}

// Walks the whole list; of several calculators with this interval, the first in consumer order is
// returned.
CSeriesCalc* CCalcFunData::FindSeriesCalcByInterval(int interval) const {
    for (const auto& [consumer, calc] : m_seriesCalcs)
        if (calc->GetInterval() == interval) return calc.get();
    return nullptr;
}

void CCalcFunData::Recalculate(Consumer consumer) {
    if (CSeriesCalc* calc = FindSeriesCalc(consumer)) calc->Recalculate();
}

void CCalcFunData::RecalculateAll() {
    for (auto& [consumer, calc] : m_seriesCalcs) calc->Recalculate();
}

// Hands each calculator the last value once more without adding a point to the set, so that the
// newest item can take in something that changed beside the prices, such as a trade. Column
// calculators are left out.
void CCalcFunData::RefreshLastValue() {
    for (auto& [consumer, calc] : m_seriesCalcs) {
        if (calc->GetGraphType() == kGraphColumns) continue;
        double value = 0;
        TimeValue time = 0;
        if (GetLastValue(consumer, value, time)) calc->Append(value, time);
    }
}

// The consumer's calculator answers for its own items; without one the raw values do. On false,
// min and max of the raw set are not written.
bool CCalcFunData::GetValueRange(Consumer consumer, double& min, double& max) const {
    if (const CSeriesCalc* calc = FindSeriesCalc(consumer)) return calc->GetValueRange(min, max);
    SettleRange();
    if (m_rangeEmpty) return false;
    min = m_min;
    max = m_max;
    return true;
}

bool CCalcFunData::IsInside(TimeValue from, TimeValue to) const {
    return !IsEmpty() && GetFirstTime() >= from && GetNewestTime() <= to;
}

// Adapts a window to whole periods for a calculator. With an interval of 60, an end that rounds to
// 240 becomes 360. Without a calculator, or with a `from` of 0, the window stays as it is.
void CCalcFunData::WidenToBars(const CSeriesCalc* calc, TimeValue& from, TimeValue& to) const {
    if (!calc || from == 0) return;
    const int interval = calc->GetInterval();
    from = RoundTimeToPeriod(from, interval);
    to = RoundTimeToPeriod(to, interval) + 2 * static_cast<TimeValue>(interval);
}

bool CCalcFunData::GetValueRangeIn(Consumer consumer, TimeValue from, TimeValue to, double& min,
                                   double& max) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    WidenToBars(calc, from, to);
    // When the window covers the whole set, the range already kept is the answer and no point has
    // to be read.
    if (IsInside(from, to)) return GetValueRange(consumer, min, max);
    if (!Reaches(from)) return false;
    if (calc) return calc->GetRange(from, to, min, max);
    int start = 0, count = 0;
    if (!FindIndexRange(GetTimes(), from, to, start, count)) return false;
    bool first = true;
    // The index range includes the neighbours outside the window, so the result also covers a line
    // that runs out of view.
    for (int i = start; i < start + count; ++i) {
        const double v = m_values[i];
        if (m_skipZeros && v == 0.0) continue;
        WidenRange(v, first, min, max);
    }
    return true;
}

// Asks the calculator first, then the tail, then the stored values, from the newest back. On
// false, neither loop has written value or time.
bool CCalcFunData::GetLastValue(Consumer consumer, double& value, TimeValue& time) const {
    if (const CSeriesCalc* calc = FindSeriesCalc(consumer); calc && calc->GetLastValue(value, time))
        return true;
    // The tail's points are the newest; read where they are, so that the tail stays aside.
    if (m_tail)
        for (auto i = m_tail->values.size(); i-- > 0;) {
            if (m_skipZeros && m_tail->values[i] == 0.0) continue;
            value = m_tail->values[i];
            time = m_tail->times[i];
            return true;
        }
    // With zeros skipped, values 5, 7, 0 give 7 and the time of the 7, not the time of the newest
    // point.
    for (auto i = m_values.size(); i-- > 0;) {
        if (m_skipZeros && m_values[i] == 0.0) continue;
        value = m_values[i];
        time = (*m_times)[i];
        return true;
    }
    return false;
}

// The items come back untyped, so the caller has to know from the graph type what they are.
// Without a calculator the count is 0 and the pointer null.
int CCalcFunData::GetItems(Consumer consumer, const void*& first) const {
    first = nullptr;
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->GetItems(first) : 0;
}

const void* CCalcFunData::FindItemContaining(Consumer consumer, TimeValue time) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->FindItemContaining(time) : nullptr;
}

const void* CCalcFunData::FindItemNear(Consumer consumer, TimeValue time) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->FindItemNear(time) : nullptr;
}

// A result of 0 stands for no calculator here.
TimeValue CCalcFunData::GetNextItemTime(Consumer consumer, TimeValue time) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->GetNextItemTime(time) : 0;
}

const SVolumeBar* CCalcFunData::FindVolumeNear(Consumer consumer, TimeValue time) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->FindVolumeNear(time) : nullptr;
}

// ---- indicators ----

bool CCalcFunData::AttachIndicator(const std::string& name, Consumer consumer, const std::string& function,
                                   const IndicatorParameters& parameters, int& compatibility,
                                   int& inputPrice) {
    // An indicator belongs to a consumer's calculator, so Attach has to come before this.
    CSeriesCalc* calc = FindSeriesCalc(consumer);
    if (!calc) return false;
    // After a change on the last price, the volume partner's calculators are computed again,
    // whether the indicator was added or not.
    const bool added = calc->AddIndicator(name, function, parameters, compatibility, inputPrice);
    if (m_fieldName == kLastField)
        if (CCalcFunData* volume = FindPartner()) volume->RecalculateAll();
    return added;
}

void CCalcFunData::DetachIndicator(Consumer consumer, const std::string& name) {
    if (CSeriesCalc* calc = FindSeriesCalc(consumer)) calc->RemoveIndicator(name);
}

bool CCalcFunData::HasIndicator(Consumer consumer, const std::string& name) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc && calc->HasIndicator(name);
}

// A consumer without a calculator gives false, and inputPrice stays untouched.
bool CCalcFunData::SetIndicatorParameters(Consumer consumer, const std::string& name,
                                          const IndicatorParameters& parameters, int compatibility,
                                          int& inputPrice) {
    CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc && calc->SetIndicatorParameters(name, parameters, compatibility, inputPrice);
}

// Without a calculator, times and outputs are left as they were, so callers start with a null
// outputs pointer and test it.
int CCalcFunData::GetIndicatorTimes(Consumer consumer, const std::string& name, CIndicatorTimes& times,
                                    const SeriesOutputs*& outputs) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    return calc ? calc->GetIndicatorTimes(name, times, outputs) : 0;
}

bool CCalcFunData::GetIndicatorRange(Consumer consumer, const std::string& name, TimeValue from, TimeValue to,
                                     double& min, double& max) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    WidenToBars(calc, from, to);
    if (!Reaches(from)) return false;
    if (!calc) return true;
    // With the whole set in the window, the extremes the calculator reports are used instead of a
    // walk over the lines.
    if (IsInside(from, to)) return calc->GetIndicatorMinMax(name, min, max);
    CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    calc->GetIndicatorTimes(name, times, outputs);
    if (!outputs || outputs->empty() || !outputs->front()) return false;
    // Both ends are left out here, unlike in FindIndexRange: for times 10, 20, 30, 40 and a window
    // of 10 to 40, s is 1 and e is 3, which leaves 20 and 30.
    const auto s = std::upper_bound(times.begin(), times.end(), from) - times.begin();
    if (s >= static_cast<std::ptrdiff_t>(times.size())) return false;
    const auto e = std::min<std::ptrdiff_t>(std::lower_bound(times.begin(), times.end(), to) - times.begin(),
                                            static_cast<std::ptrdiff_t>(outputs->front()->GetSize()));
    bool first = true;
    for (const auto& line : *outputs) {
        // An empty line is passed over, while a line of another type than integer or double ends
        // the search without a result.
        if (!line || line->GetSize() == 0) continue;
        if (line->GetType() != SSeriesValues::kInteger && line->GetType() != SSeriesValues::kDouble)
            return false;
        for (auto j = s; j < e && j < line->GetSize(); ++j) {
            double v = line->GetValue(static_cast<int>(j));
            // Rounding leftovers count as zero, so a value such as 1e-12 does not become an
            // extreme of its own.
            if (line->GetType() == SSeriesValues::kDouble && std::fabs(v) <= 1e-10) v = 0.0;
            WidenRange(v, first, min, max);
        }
    }
    return true;
}

bool CCalcFunData::GetLastIndicatorValue(Consumer consumer, const std::string& name, int line, double& value,
                                         TimeValue& time) const {
    const CSeriesCalc* calc = FindSeriesCalc(consumer);
    if (!calc) return false;
    CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    const int n = calc->GetIndicatorTimes(name, times, outputs);
    if (n == 0 || !outputs || outputs->empty()) return false;
    // A line number outside the outputs falls back to the first line.
    if (line < 0 || line >= static_cast<int>(outputs->size())) line = 0;
    // The time is written before the line is checked, so a caller must not read it as a result
    // when false comes back.
    time = times.back();
    const SSeriesValues* series = (*outputs)[line].get();
    // A line shorter than the times has no value for the newest one.
    if (!series || series->GetSize() < n) return false;
    value = series->GetValue(n - 1);
    return true;
}

// ---- graph model ----

CGraphModel::CGraphModel(CGraph* chart, std::string name, std::string source)
    : m_name(std::move(name)), m_source(std::move(source)), m_chart(chart) {}

// Detach removes the entry it is given, so begin() is read anew on each pass until the list is
// empty.
CGraphModel::~CGraphModel() {
    // Calculators first, while every set is still filed: a volume calculator unlinks its candles.
    for (auto& [key, data] : m_data) {
        while (!data->GetSeriesCalcs().empty()) data->Detach(data->GetSeriesCalcs().begin()->first);
    }
    m_data.clear();
}

bool CGraphModel::AddCalcFunData(std::unique_ptr<CCalcFunData> data) {
    if (!data) return false;
    // The key is copied first because the set is moved away in the next statement. When the key is
    // already filed, the old set stays, the new one is destroyed and the result is false.
    const std::string key = data->GetKey();
    return m_data.emplace(key, std::move(data)).second;
}

// The model keeps ownership; the pointer is good as long as the set stays filed.
CCalcFunData* CGraphModel::FindCalcFunData(const std::string& key) const {
    auto found = m_data.find(key);
    return found == m_data.end() ? nullptr : found->second.get();
}

// Fills the map with pointers that the model still owns, after clearing what was in it.
int CGraphModel::GetCalcFunDataMap(std::map<std::string, CCalcFunData*>& out) const {
    out.clear();
    for (const auto& [key, data] : m_data) out.emplace(key, data.get());
    return static_cast<int>(m_data.size());
}

bool CGraphModel::AppendRow(TimeValue time, const std::vector<std::string>& keys,
                            const std::vector<double>& values) {
    if (keys.size() != values.size()) return false;
    std::vector<SRowValue> row;
    row.reserve(keys.size());
    // An unknown key becomes a null set here, and the other overload then refuses the whole row.
    for (std::size_t i = 0; i < keys.size(); ++i) row.push_back({FindCalcFunData(keys[i]), values[i]});
    return AppendRow(time, row);
}

// The row is taken whole or not at all: every set is checked before the first value is stored. A
// time equal to a set's newest is accepted, an earlier one is not.
bool CGraphModel::AppendRow(TimeValue time, std::span<const SRowValue> row) {
    bool empty = false;
    for (const SRowValue& item : row) {
        if (!item.data) return false;
        if (item.data->IsEmpty())
            empty = true;
        else if (time < item.data->GetNewestTime())
            return false;
    }
    // The sets of a row that hold no time yet store their times once, the first set's array.
    if (empty) {
        CCalcFunData* first = nullptr;
        for (const SRowValue& item : row) {
            if (!item.data->IsEmpty()) continue;
            if (!first) {
                first = item.data;
                // For a set without values this leaves an empty array that is its own, so no times
                // of an earlier row get in front of the new one.
                first->OwnTimes();
            } else
                item.data->ShareTimes(*first);
        }
    }
    // The last prices after the rest, so that candles see their volume partner's row first.
    bool lastPrices = false;
    for (const SRowValue& item : row) {
        if (item.data->IsLastPrice())
            lastPrices = true;
        else
            item.data->AppendRowValue(item.value, time);
    }
    if (lastPrices)
        for (const SRowValue& item : row)
            if (item.data->IsLastPrice()) item.data->AppendRowValue(item.value, time);
    return true;
}

// Adds one block of times with a column of values per key and returns how many points were taken
// for the last key handled, or 0 as soon as a column has none that pass. A column may be shorter
// than the times; it then uses only the first of them.
int CGraphModel::AddValues(const std::vector<TimeValue>& blockTimes, const std::vector<std::string>& keys,
                           const std::vector<std::vector<double>>& blockValues) {
    const std::size_t total = blockTimes.size();
    if (total == 0) return 0;
    CTimeAxis* axis = m_chart ? m_chart->GetTimeAxis() : nullptr;
    std::vector<CCalcFunData*> sets(keys.size(), nullptr);
    // Unknown keys and keys without a column stay null and are passed over below.
    for (std::size_t k = 0; k < keys.size() && k < blockValues.size(); ++k) sets[k] = FindCalcFunData(keys[k]);
    // A set's tail stays aside only for blocks of its own key (see below).
    if (keys.size() != 1)
        for (CCalcFunData* data : sets)
            if (data) data->Joined();
    std::vector<char> done(keys.size(), 0);
    int result = static_cast<int>(total);
    std::size_t resultKey = 0;
    // Members of a group are handled ahead of their turn, so the highest key index decides, not
    // the latest call. If keys 0 and 2 go in together and key 1 after them, the result stays that
    // of key 2.
    const auto handled = [&](std::size_t k, std::size_t n) {
        if (k >= resultKey) {
            resultKey = k;
            result = static_cast<int>(n);
        }
    };
    // The points of the first `count` of the block that pass: the block as it came when every point
    // passes, else a copy into the buffers. Which pass depends on their times alone.
    std::vector<TimeValue> times;
    std::vector<double> values;
    const bool hours = m_rangeOn;
    // A time of -1 marks a place without a point, whatever the hours are.
    const auto passes = [&](TimeValue t) { return t != -1 && (!hours || IsInHours(t)); };
    const auto filter = [&](const double* column, std::size_t count, std::vector<double>& kept,
                            std::vector<TimeValue>* keptTimes, const TimeValue*& blockTime,
                            const double*& blockValue) {
        blockTime = blockTimes.data();
        blockValue = column;
        std::size_t n = 0;
        if (!hours)
            n = static_cast<std::size_t>(std::find(blockTime, blockTime + count, TimeValue{-1}) - blockTime);
        else
            while (n < count && passes(blockTime[n])) ++n;
        // Everything passed, so the pointers still lead to the caller's block and nothing was
        // copied.
        if (n == count) return n;
        // The prefix that passed is copied in one go and only the rest is tested point by point.
        // The pointers given back lead into the buffers and hold until the next call that uses the
        // same ones.
        kept.assign(column, column + n);
        if (keptTimes) keptTimes->assign(blockTime, blockTime + n);
        for (std::size_t j = n; j < count; ++j)
            if (passes(blockTime[j])) {
                kept.push_back(column[j]);
                if (keptTimes) keptTimes->push_back(blockTime[j]);
            }
        blockValue = kept.data();
        if (keptTimes) blockTime = keptTimes->data();
        return kept.size();
    };
    // The group members get a buffer of their own, because the first set's values may still lie in
    // the other.
    std::vector<double> memberValues;
    // The sets a block went into whole: their series calculators are computed again once every
    // key's points are in, so that none reads a partner set that has its times and not its values.
    std::vector<CCalcFunData*> changed;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        CCalcFunData* data = sets[k];
        if (!data || done[k]) continue;
        const std::size_t count = std::min(total, blockValues[k].size());
        const TimeValue* blockTime = nullptr;
        const double* blockValue = nullptr;
        const std::size_t n = filter(blockValues[k].data(), count, values, &times, blockTime, blockValue);
        // An empty column ends the whole call, so later keys are not looked at; the sets already
        // changed are still computed again below.
        if (n == 0) {
            result = 0;
            break;
        }
        const bool sorted = std::is_sorted(blockTime, blockTime + n);
        // A block that goes right before the set's tail is added at the end of its arrays.
        if (data->m_tail && !(sorted && data->FitsBeforeTail(blockTime[0], blockTime[n - 1])))
            data->JoinTail();
        const TimeSeries stored = data->StoredTimes();
        // Here p is the number of stored times not after the block's last. With 10, 20, 30 stored,
        // a block from 21 to 25 fits behind 20 and goes in whole, but one from 15 to 25 starts
        // before 20 and has to be mixed in point by point.
        const auto p = std::upper_bound(stored.begin(), stored.end(), blockTime[n - 1]) - stored.begin();
        if (!sorted || (p > 0 && blockTime[0] < stored[p - 1])) {
            for (std::size_t j = 0; j < n; ++j) {
                // The times are fetched again for each point because InsertValue may have replaced
                // the array. A point goes behind stored ones of the same time.
                const TimeSeries now = data->GetTimes();
                const int position =
                    now.empty() || now.back() <= blockTime[j]
                        ? data->GetValueCount()
                        : static_cast<int>(std::upper_bound(now.begin(), now.end(), blockTime[j]) -
                                           now.begin());
                if (axis) axis->AddTime(blockTime[j]);
                data->InsertValue(position, blockTime[j], blockValue[j]);
            }
            // InsertValue has already told the calculators, so this set does not join the changed
            // ones.
            handled(k, n);
            continue;
        }
        // The block now lies between two stored neighbours, so one position serves all of it.
        int position = stored.empty() || stored.back() <= blockTime[0]
                           ? static_cast<int>(stored.size())
                           : static_cast<int>(std::upper_bound(stored.begin(), stored.end(), blockTime[0]) -
                                              stored.begin());
        if (axis) axis->AddTimes(blockTime, static_cast<int>(n));
        // The later sets that hold the same times and take the same points (columns as long) take
        // the times this one makes: the row's times stay stored once.
        const std::size_t held = data->m_values.size();
        std::vector<std::size_t> group;
        // Counts the sets of this block that hold the array, starting with this one. A set that
        // holds an array of its own is added to the group only while both are still empty.
        long holders = 1;
        for (std::size_t f = k + 1; f < keys.size(); ++f) {
            CCalcFunData* other = sets[f];
            if (!other || done[f] || other == data || other->m_values.size() != held ||
                std::min(total, blockValues[f].size()) != count ||
                std::any_of(group.begin(), group.end(), [&](std::size_t g) { return sets[g] == other; }))
                continue;
            const bool sharing = other->m_times == data->m_times;
            if (!sharing && held != 0) continue;
            group.push_back(f);
            holders += sharing ? 1 : 0;
        }
        // The array may be changed in place only if nobody outside the group holds it. With three
        // sets sharing and only two in the block, the count of 3 exceeds 2 holders, and
        // InsertBlock keeps the third one's times intact.
        if (data->m_times.use_count() <= holders) {
            // Every set that shares the times takes the block: in where they are.
            CGrowingArray<TimeValue>& shared = *data->m_times;
            // Times without values behind this set's own would end up between the old points and
            // the block.
            if (shared.size() > held) shared.truncate(shared.begin() + held);
            // While the model loads, the history comes in blocks in the order of time, as a rule
            // before the newest points (today's, say): those are put aside once, not moved again
            // at every block. The set's own block alone, its times its own.
            if (m_loading && keys.size() == 1 && holders == 1 && group.empty() &&
                static_cast<std::size_t>(position) < held && data->m_times.use_count() == 1) {
                // With 100 points held and a block for position 40, points 40 to 99 go aside and
                // the block is added at the end. Later blocks that fit before the tail are then
                // added there too.
                data->SetTailAside(static_cast<std::size_t>(position));
                position = static_cast<int>(data->m_values.size());
            }
            shared.insert(shared.begin() + position, blockTime, blockTime + n);
            data->InsertBlockValues(position, blockValue, static_cast<int>(n));
        } else {
            data->InsertBlock(position, blockTime, blockValue, static_cast<int>(n));
        }
        // While loading, nothing is noted, because SetLoading(false) computes every set again.
        if (!m_loading) changed.push_back(data);
        handled(k, n);
        for (const std::size_t f : group) {
            CCalcFunData* other = sets[f];
            const TimeValue* memberTime = nullptr;
            const double* memberValue = nullptr;
            // Only the values are filtered again: the same times and the same length let the same
            // n points pass, so the member's values line up with the times it takes over.
            filter(blockValues[f].data(), count, memberValues, nullptr, memberTime, memberValue);
            other->ShareTimes(*data);
            other->InsertBlockValues(position, memberValue, static_cast<int>(n));
            // Keeps the outer loop from adding this column a second time.
            done[f] = 1;
            if (!m_loading) changed.push_back(other);
            handled(f, n);
        }
    }
    if (!changed.empty()) {
        // Sharing is restored before the calculators run; adding point by point may have given
        // sets arrays of their own.
        ShareEqualTimes();
        RecalculateSets(changed);
    }
    return result;
}

// Two passes, for the same reason as in AppendRow: the last prices are computed when their volume
// partners are ready.
void CGraphModel::RecalculateSets(const std::vector<CCalcFunData*>& sets) {
    for (CCalcFunData* data : sets)
        if (!data->IsLastPrice()) data->RecalculateAll();
    for (CCalcFunData* data : sets)
        if (data->IsLastPrice()) data->RecalculateAll();
}

// Compares each set that holds points with the ones before it and lets it take over the first
// equal time array. Sets that already share one of the same length are settled without comparing
// the times.
void CGraphModel::ShareEqualTimes() {
    std::vector<CCalcFunData*> sets;
    for (const auto& [key, data] : m_data)
        if (!data->IsEmpty()) sets.push_back(data.get());
    for (std::size_t i = 1; i < sets.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const TimeSeries a = sets[i]->GetTimes(), b = sets[j]->GetTimes();
            if (sets[i]->SharesTimesWith(*sets[j]) && a.size() == b.size()) break;
            if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin())) {
                sets[i]->ShareTimes(*sets[j]);
                break;
            }
        }
}

bool CGraphModel::IsEmpty() const {
    for (const auto& [key, data] : m_data)
        if (!data->IsEmpty()) return false;
    return true;
}

// Gives the time from which every filled set has points: for sets starting at 10 and 25 it is 25.
// Empty sets do not count, and 0 means that all are empty.
TimeValue CGraphModel::GetCommonFirstTime() const {
    TimeValue common = 0;
    bool any = false;
    for (const auto& [key, data] : m_data) {
        if (data->IsEmpty()) continue;
        common = any ? std::max(common, data->GetTimes().front()) : data->GetTimes().front();
        any = true;
    }
    return common;
}

// The counterpart at the end, the earliest of the newest times: for sets ending at 90 and 70 it is
// 70.
TimeValue CGraphModel::GetCommonLastTime() const {
    TimeValue common = 0;
    bool any = false;
    for (const auto& [key, data] : m_data) {
        if (data->IsEmpty()) continue;
        common = any ? std::min(common, data->GetNewestTime()) : data->GetNewestTime();
        any = true;
    }
    return common;
}

void CGraphModel::NoteFirstRequestTime(TimeValue time, const std::string& key) {
    if (time == 0) return;
    // The lookup creates a missing entry as 0, which stands for no request yet. After that only an
    // earlier time replaces it.
    TimeValue& entry = m_firstRequests[key];
    if (entry == 0 || entry > time) entry = time;
}

void CGraphModel::NoteLastRequestTime(TimeValue time, const std::string& key) {
    // A time of 0 means a request up to now, so the current time is noted.
    if (time == 0) time = static_cast<TimeValue>(std::time(nullptr));
    TimeValue& entry = m_lastRequests[key];
    if (entry == 0 || entry < time) entry = time;
}

// Returns 0 for a key without a noted request and, unlike the noting methods, creates no entry.
TimeValue CGraphModel::GetFirstRequestTime(const std::string& key) const {
    auto found = m_firstRequests.find(key);
    return found == m_firstRequests.end() ? 0 : found->second;
}

TimeValue CGraphModel::GetLastRequestTime(const std::string& key) const {
    auto found = m_lastRequests.find(key);
    return found == m_lastRequests.end() ? 0 : found->second;
}

// The work that AddValues left undone is made up for only at the change from loading to not
// loading; repeating the same state does nothing more.
void CGraphModel::SetLoading(bool loading) {
    if (m_loading && !loading) {
        ShareEqualTimes();
        std::vector<CCalcFunData*> sets;
        for (auto& [key, data] : m_data) sets.push_back(data.get());
        RecalculateSets(sets);
    }
    m_loading = loading;
}

// ---- trading information ----

// After the marks of the same time, so that marks of one time keep the order they came in: a sort
// per mark made a rebuild of many marks quadratic.
static void InsertByTime(std::vector<STradeMark>& marks, const STradeMark& mark) {
    const auto at = std::upper_bound(marks.begin(), marks.end(), mark.time,
                                     [](TimeValue t, const STradeMark& item) { return t < item.time; });
    marks.insert(at, mark);
}

bool CGraphModel::AddTradeMark(const STradeMark& mark) {
    InsertByTime(m_tradeMarks, mark);
    return true;
}

// With an unchanged time the mark is replaced where it stands and keeps its order among marks of
// that time. With a new time it is taken out and filed again, behind those already there.
bool CGraphModel::UpdateTradeMark(const STradeMark& mark) {
    STradeMark* found = FindTradeMark(mark.rowKey);
    if (!found) return false;
    if (found->time == mark.time) {
        *found = mark;
        return true;
    }
    // The marks lie side by side in the vector, so the pointer's distance from the start is the
    // index. After the erase the pointer must not be used any more.
    m_tradeMarks.erase(m_tradeMarks.begin() + (found - m_tradeMarks.data()));
    InsertByTime(m_tradeMarks, mark);
    return true;
}

bool CGraphModel::RemoveTradeMark(std::uint64_t rowKey) {
    auto found = std::find_if(m_tradeMarks.begin(), m_tradeMarks.end(),
                              [&](const STradeMark& m) { return m.rowKey == rowKey; });
    if (found == m_tradeMarks.end()) return false;
    m_tradeMarks.erase(found);
    return true;
}

// The pointer leads into the list, so it holds only until marks are added or removed.
STradeMark* CGraphModel::FindTradeMark(std::uint64_t rowKey) {
    auto found = std::find_if(m_tradeMarks.begin(), m_tradeMarks.end(),
                              [&](const STradeMark& m) { return m.rowKey == rowKey; });
    return found == m_tradeMarks.end() ? nullptr : &*found;
}

// Borrows the other overload, which changes nothing, so casting the const away has no effect on
// the model.
const STradeMark* CGraphModel::FindTradeMark(std::uint64_t rowKey) const {
    return const_cast<CGraphModel*>(this)->FindTradeMark(rowKey);
}

// Reaches only the last price sets. A whole refresh computes their calculators from the start; the
// short one only gives them their last value again.
void CGraphModel::RefreshLastValues(bool whole) {
    for (auto& [key, data] : m_data)
        if (data->GetFieldName() == kLastField) whole ? data->RecalculateAll() : data->RefreshLastValue();
}

// Keeps the trades in order of time. One that is not older than the last goes to the end, where
// refreshing the last value is enough.
bool CGraphModel::AddTrade(const STradeItem& trade) {
    if (m_trades.empty() || trade.time >= m_trades.back().time) {
        m_trades.push_back(trade);
        RefreshLastValues(false);
        return true;
    }
    // An older trade goes to its place; the candles it falls in are counted again.
    const auto at = std::upper_bound(m_trades.begin(), m_trades.end(), trade.time,
                                     [](TimeValue t, const STradeItem& item) { return t < item.time; });
    m_trades.insert(at, trade);
    RefreshLastValues(true);
    return true;
}

// The trade may lie in any candle, so a removal always leads to the whole calculation.
bool CGraphModel::RemoveTrade(std::uint64_t rowKey) {
    const auto found = std::find_if(m_trades.begin(), m_trades.end(),
                                    [&](const STradeItem& trade) { return trade.rowKey == rowKey; });
    if (found == m_trades.end()) return false;
    m_trades.erase(found);
    RefreshLastValues(true);
    return true;
}

bool CGraphModel::AddTrades(const STradeItem* first, const STradeItem* last) {
    m_trades.insert(m_trades.end(), first, last);
    // Sorting once for the lot saves a search and a recalculation per trade. The stable sort
    // leaves trades of equal time in the order they had, the ones already held before the new
    // ones.
    std::stable_sort(m_trades.begin(), m_trades.end(),
                     [](const STradeItem& a, const STradeItem& b) { return a.time < b.time; });
    RefreshLastValues(true);
    return true;
}

// Empties the marks, the trades and both prices; the auxiliary entries stay.
void CGraphModel::ClearTradeInfo() {
    m_tradeMarks.clear();
    m_trades.clear();
    m_eodPrice = 0.0;
    m_wadPrice = 0.0;
}

// One time may carry several different marks, but the same pair is kept once. Times of 0 or less
// are ignored.
void CGraphModel::AddAuxiliaryEntry(TimeValue time, int mark) {
    if (time <= 0) return;
    const auto [first, last] = m_auxiliary.equal_range(time);
    for (auto it = first; it != last; ++it)
        if (it->second == mark) return;
    // The hint puts the entry behind those of the same time, so they keep the order they came in.
    m_auxiliary.emplace_hint(last, time, mark);
}

// The limits are seconds from the start of the day. With `from` greater than `to` no time can pass
// IsInHours, so a range across midnight cannot be given this way.
void CGraphModel::SetRange(int from, int to) {
    m_rangeOn = true;
    m_rangeFrom = from;
    m_rangeTo = to;
}

// False means that no hours are set, and then from and to are left as they were.
bool CGraphModel::GetRange(int& from, int& to) const {
    if (!m_rangeOn) return false;
    from = m_rangeFrom;
    to = m_rangeTo;
    return true;
}

// Both limits are included: with 36000 and 64800, a point at exactly 10:00:00 passes and so does
// one at 18:00:00, but not one a second later.
bool CGraphModel::IsInHours(TimeValue time) const {
    const TimeValue second = time - GetDayStart(time);
    return second >= m_rangeFrom && second <= m_rangeTo;
}

}  // namespace QvGraph
