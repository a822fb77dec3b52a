#pragma once
// A chart's named data source (as a rule one instrument) and its calculated data sets, one per table
// field it follows, keyed "table.field". A data set is the raw series of one field; every series
// draw that shows it as bars gets its own series calculator, which the set keeps under the draw and
// tells of every change. Beside the sets the model keeps the user's trade marks and trades, two
// reference prices, strategy marks, the spans of history already asked for and a trading-hours
// filter.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/Calc.h"
#include "terminal/foundation/GrowingArray.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CGraph;
class CGraphModel;
class CSeriesCalc;

// An order, stop-order or alert mark (kinds 0 order, 1 take-profit, 2 stop-loss, 3 alert).
struct STradeMark {
    std::uint64_t rowKey = 0;
    int kind = 0;
    TimeValue time = 0;
    double price = 0.0;
    bool buy = false;
    int condition = 0;
};

// The two data-set fields that pair up: the last price and the volume of the last trade.
constexpr const char* kLastField = "I_LAST";
constexpr const char* kLastVolumeField = "I_LASTVOLLOT";

// Widens [min, max] by a value; the first value sets both. A value that is no finite number is left out.
inline void WidenRange(double v, bool& first, double& min, double& max) {
    if (!std::isfinite(v)) return;
    if (first) {
        min = max = v;
        first = false;
    } else {
        min = std::min(min, v);
        max = std::max(max, v);
    }
}

// The points of a sorted series that cover [from, to], with one point of margin on each side.
bool FindIndexRange(TimeSeries times, TimeValue from, TimeValue to, int& start, int& count);

class CCalcFunData {
public:
    // The draw (or other owner) a series calculator is kept for.
    using Consumer = const void*;
    // In the order of their consumers; a set has a few at most.
    using SeriesCalcs = std::vector<std::pair<Consumer, std::unique_ptr<CSeriesCalc>>>;

    // The key splits at its first '.' into table and field name; without one it is all field name.
    CCalcFunData(CGraph* chart, CGraphModel* model, std::string key, std::string caption, bool skipZeros);
    ~CCalcFunData();
    CCalcFunData(const CCalcFunData&) = delete;
    CCalcFunData& operator=(const CCalcFunData&) = delete;

    const std::string& GetKey() const { return m_key; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetFieldName() const { return m_fieldName; }
    const std::string& GetTableName() const { return m_tableName; }
    bool IsLastPrice() const { return m_lastPrice; }
    CGraphModel* GetGraphModel() const { return m_model; }
    bool SkipsZeros() const { return m_skipZeros; }
    // The instrument's change in percent; -101 until the chart window sets it.
    double GetChangePercent() const { return m_changePercent; }
    void SetChangePercent(double percent) { m_changePercent = percent; }
    // Only live sets take the rows of the tables the chart window follows.
    bool IsLive() const { return m_live; }
    void SetLive(bool live) { m_live = live; }

    // A time a value, in the order of time. The times may be shared with other sets of the model
    // (the sets of one row): a view that an append to any of them may move.
    TimeSeries GetTimes() const {
        Joined();
        return {m_times->data(), m_values.size()};
    }
    const CGrowingArray<double>& GetValues() const {
        Joined();
        return m_values;
    }
    int GetTimeCount() const { return GetValueCount(); }
    int GetValueCount() const {
        Joined();
        return static_cast<int>(m_values.size());
    }
    bool IsEmpty() const { return m_values.empty() && !m_tail; }
    TimeValue GetNewestTime() const {
        if (m_tail) return m_tail->times.back();
        return m_values.empty() ? 0 : (*m_times)[m_values.size() - 1];
    }
    // Whether the set's times are stored once with the other set's.
    bool SharesTimesWith(const CCalcFunData& other) const {
        Joined();
        other.Joined();
        return m_times == other.m_times;
    }

    // The time and the value go to the end and every series calculator appends them; the index.
    int AppendValue(double value, TimeValue time);
    // In the middle: every series calculator is told.
    void InsertValue(int position, TimeValue time, double value);
    // A history block: the series calculators are not told (loading's end or Recalculate does).
    void InsertBlock(int position, const TimeValue* times, const double* values, int count);

    // A new series calculator for the consumer by the draw's graph type, computed at once.
    void Attach(Consumer consumer, int graphType, int interval, double boxSize, int reversal, int priceType,
                int groupSize, double step);
    void Detach(Consumer consumer);
    CSeriesCalc* FindSeriesCalc(Consumer consumer) const;
    CSeriesCalc* FindSeriesCalcByInterval(int interval) const;
    const SeriesCalcs& GetSeriesCalcs() const { return m_seriesCalcs; }
    void Recalculate(Consumer consumer);
    void RecalculateAll();
    // Hands every non-volume calculator the newest value again, so candles over the last price take
    // the trades' buy and sell volumes.
    void RefreshLastValue();

    // Through the consumer's calculator; the set's own values without one.
    bool GetValueRange(Consumer consumer, double& min, double& max) const;
    bool GetValueRangeIn(Consumer consumer, TimeValue from, TimeValue to, double& min, double& max) const;
    bool GetLastValue(Consumer consumer, double& value, TimeValue& time) const;
    int GetItems(Consumer consumer, const void*& first) const;
    const void* FindItemContaining(Consumer consumer, TimeValue time) const;
    const void* FindItemNear(Consumer consumer, TimeValue time) const;
    TimeValue GetNextItemTime(Consumer consumer, TimeValue time) const;
    const SVolumeBar* FindVolumeNear(Consumer consumer, TimeValue time) const;
    // True when the set holds times and all lie within [from, to].
    bool IsInside(TimeValue from, TimeValue to) const;

    // ---- indicators on a consumer's calculator ----
    bool AttachIndicator(const std::string& name, Consumer consumer, const std::string& function,
                         const IndicatorParameters& parameters, int& compatibility, int& inputPrice);
    void DetachIndicator(Consumer consumer, const std::string& name);
    bool HasIndicator(Consumer consumer, const std::string& name) const;
    bool SetIndicatorParameters(Consumer consumer, const std::string& name,
                                const IndicatorParameters& parameters, int compatibility, int& inputPrice);
    int GetIndicatorTimes(Consumer consumer, const std::string& name, CIndicatorTimes& times,
                          const SeriesOutputs*& outputs) const;
    bool GetIndicatorRange(Consumer consumer, const std::string& name, TimeValue from, TimeValue to,
                           double& min, double& max) const;
    bool GetLastIndicatorValue(Consumer consumer, const std::string& name, int line, double& value,
                               TimeValue& time) const;
    bool GetLastIndicatorValue(Consumer consumer, const std::string& name, double& value,
                               TimeValue& time) const {
        return GetLastIndicatorValue(consumer, name, 0, value, time);
    }

    // The partner set: "I_LASTVOLLOT" of an "I_LAST" set and the other way round; null when none.
    CCalcFunData* FindPartner() const;

private:
    friend class CGraphModel;
    using SharedTimes = std::shared_ptr<CGrowingArray<TimeValue>>;

    // AppendValue inlined, for the model's rows.
    [[gnu::always_inline]] inline void AppendRowValue(double value, TimeValue time);
    // The set's times are the first GetTimeCount() of the shared array; another set of the row may
    // have put this time there already.
    void AppendTime(TimeValue time) {
        CGrowingArray<TimeValue>& times = *m_times;
        const std::size_t n = m_values.size();
        if (n == times.size())
            times.push_back(time);
        else if (times[n] != time)
            OwnTimes().push_back(time);
    }
    // The times to change alone: a copy of the set's own when they are shared, else the array cut
    // to the set's count.
    CGrowingArray<TimeValue>& OwnTimes();
    // Takes the other set's times for its own; both must hold the same.
    void ShareTimes(const CCalcFunData& other) {
        Joined();
        other.Joined();
        m_times = other.m_times;
    }
    // The points stored in the set's arrays, without its tail.
    TimeSeries StoredTimes() const { return {m_times->data(), m_values.size()}; }
    // The set's newest points put aside while the model loads, from `position` on: the history's
    // next blocks, which come in the order of time before them, then go to the end of the arrays
    // instead of moving them again at every block. The set's times may be shared with no other set.
    void SetTailAside(std::size_t position);
    // Whether a block of times from `first` to `last`, in order, goes right before the tail.
    bool FitsBeforeTail(TimeValue first, TimeValue last) const {
        return (m_values.empty() || (*m_times)[m_values.size() - 1] <= first) && last < m_tail->times.front();
    }
    // Whether the set's times, in order, reach `from` (FindIndexRange's test), read with the tail
    // left aside.
    bool Reaches(TimeValue from) const { return !IsEmpty() && GetNewestTime() >= from; }
    TimeValue GetFirstTime() const {
        return !m_values.empty() ? (*m_times)[0] : m_tail ? m_tail->times.front() : 0;
    }
    // Every reader sees the set whole: the tail back at the end of the arrays.
    void Joined() const {
        if (m_tail) [[unlikely]]
            JoinTail();
    }
    void JoinTail() const;
    // InsertBlock's values alone, the times being in the array already.
    void InsertBlockValues(int position, const double* values, int count);
    // The set's range takes the values appended since it was read (a live tick leaves it alone).
    void SettleRange() const;
    // Widens the range by the values' extremes; a value that is no price is left out.
    void WidenRangeBy(const double* values, std::size_t count) const;

    // Whole bars of the consumer's interval around [from, to]: the bar of `from` to two bars past
    // the bar of `to`.
    void WidenToBars(const CSeriesCalc* calc, TimeValue& from, TimeValue& to) const;
    SeriesCalcs::const_iterator LowerBound(Consumer consumer) const;

    SharedTimes m_times;
    CGrowingArray<double> m_values;
    struct STail {
        std::vector<TimeValue> times;
        std::vector<double> values;
    };
    // The points after the arrays' while the model loads; null as a rule.
    mutable std::unique_ptr<STail> m_tail;
    std::string m_key;
    std::string m_caption;
    std::string m_fieldName;
    std::string m_tableName;
    bool m_skipZeros;
    bool m_lastPrice = false;
    mutable bool m_rangeEmpty = true;
    bool m_live = false;
    mutable double m_min = 0.0;
    mutable double m_max = 0.0;
    // The values before it are in [m_min, m_max].
    mutable std::size_t m_rangedCount = 0;
    double m_changePercent = -101.0;
    CGraphModel* m_model;
    CGraph* m_chart;
    SeriesCalcs m_seriesCalcs;
};

// One value of a live row and the data set it goes to.
struct SRowValue {
    CCalcFunData* data;
    double value;
};

class CGraphModel {
public:
    using DataSets = std::map<std::string, std::unique_ptr<CCalcFunData>>;
    using RequestTimes = std::map<std::string, TimeValue>;
    using AuxiliaryMap = std::multimap<TimeValue, int>;

    CGraphModel(CGraph* chart, std::string name, std::string source);
    ~CGraphModel();
    CGraphModel(const CGraphModel&) = delete;
    CGraphModel& operator=(const CGraphModel&) = delete;

    const std::string& GetName() const { return m_name; }
    const std::string& GetSource() const { return m_source; }
    const std::string& GetDescription() const { return m_source; }
    CGraph* GetGraph() const { return m_chart; }

    // Takes the set; false (and the set is freed) when its key is filed already, so the set the
    // draws hold stays.
    bool AddCalcFunData(std::unique_ptr<CCalcFunData> data);
    CCalcFunData* FindCalcFunData(const std::string& key) const;
    const DataSets& GetDataSets() const { return m_data; }
    // A copy of the key-to-set pairs (the sets are shared); the count.
    int GetCalcFunDataMap(std::map<std::string, CCalcFunData*>& out) const;

    // One value per key at one time. Every key must name a set whose newest time is not later than
    // the row's; otherwise nothing is stored and the result is false. "I_LAST" sets take the point
    // after the others, so candles see their volume partner's row first.
    bool AppendRow(TimeValue time, const std::vector<std::string>& keys, const std::vector<double>& values);
    // The same row for sets found already, each one of this model's (null: no such set).
    bool AppendRow(TimeValue time, std::span<const SRowValue> row);
    // A history block: values[k] runs parallel to times for keys[k]. The result is the number of
    // points, after the trading-hours filter, of the last key handled.
    int AddValues(const std::vector<TimeValue>& times, const std::vector<std::string>& keys,
                  const std::vector<std::vector<double>>& values);

    bool IsEmpty() const;
    // The span every non-empty set covers; 0 when none holds times.
    TimeValue GetCommonFirstTime() const;
    TimeValue GetCommonLastTime() const;

    // The spans of history asked for, per request key; entries only move outward.
    void NoteFirstRequestTime(TimeValue time, const std::string& key);
    // A time of 0 stands for now.
    void NoteLastRequestTime(TimeValue time, const std::string& key);
    TimeValue GetFirstRequestTime(const std::string& key) const;
    TimeValue GetLastRequestTime(const std::string& key) const;

    bool IsLoading() const { return m_loading; }
    // The end of loading recalculates every series calculator, which block inserts left alone.
    void SetLoading(bool loading);

    void SetEodPrice(double price) { m_eodPrice = price; }
    double GetEodPrice() const { return m_eodPrice; }
    void SetWadPrice(double price) { m_wadPrice = price; }
    double GetWadPrice() const { return m_wadPrice; }

    // Marks are kept in time order, equal times in the order they came.
    bool AddTradeMark(const STradeMark& mark);
    bool UpdateTradeMark(const STradeMark& mark);
    bool RemoveTradeMark(std::uint64_t rowKey);
    bool HasTradeMark(std::uint64_t rowKey) const { return FindTradeMark(rowKey) != nullptr; }
    STradeMark* FindTradeMark(std::uint64_t rowKey);
    const STradeMark* FindTradeMark(std::uint64_t rowKey) const;
    const std::vector<STradeMark>& GetTradeMarks() const { return m_tradeMarks; }

    // Trades are kept in time order; an older trade goes to its place.
    bool AddTrade(const STradeItem& trade);
    // False when no trade has the row key.
    bool RemoveTrade(std::uint64_t rowKey);
    bool AddTrades(const STradeItem* first, const STradeItem* last);
    const std::vector<STradeItem>& GetTrades() const { return m_trades; }
    void ClearTradeInfo();

    void AddAuxiliaryEntry(TimeValue time, int mark);
    void SetAuxiliaryMap(const AuxiliaryMap& map) { m_auxiliary = map; }
    void ClearAuxiliaryMap() { m_auxiliary.clear(); }
    const AuxiliaryMap& GetAuxiliaryMap() const { return m_auxiliary; }

    // Seconds after local midnight, both inclusive.
    void SetRange(int from, int to);
    void ClearRange() { m_rangeOn = false; }
    bool HasRange() const { return m_rangeOn; }
    bool GetRange(int& from, int& to) const;
    // True without a range, or when t's time of day lies in it.
    bool IsInRange(TimeValue time) const { return !m_rangeOn || IsInHours(time); }

private:
    void RefreshLastValues(bool whole);
    // Every series calculator of the sets computed again, the last prices after the rest: a candle
    // calculator's indicators read its volume bars, which its own rebuild leaves alone.
    void RecalculateSets(const std::vector<CCalcFunData*>& sets);
    // Sets that hold the same times store them once.
    void ShareEqualTimes();
    bool IsInHours(TimeValue time) const;

    std::string m_name;
    std::string m_source;
    DataSets m_data;
    CGraph* m_chart;
    RequestTimes m_firstRequests;
    RequestTimes m_lastRequests;
    bool m_loading = false;
    double m_eodPrice = 0.0;
    double m_wadPrice = 0.0;
    std::vector<STradeMark> m_tradeMarks;
    std::vector<STradeItem> m_trades;
    AuxiliaryMap m_auxiliary;
    bool m_rangeOn = false;
    int m_rangeFrom = 0;
    int m_rangeTo = 0;
};

}  // namespace QvGraph
