#pragma once
// The calculators that turn a data set's raw values into bars: one protocol (feed by append, insert
// or rebuild; expose items, their times and a bar series; answer ranges and time queries; keep the
// indicator computations that run over the result), the candle calculators and the volume
// calculator. Bar starts follow RoundTimeToPeriod: local midnight cut into intervals, weeks from
// Monday, calendar months.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "terminal/charts/Indicators.h"
#include "terminal/foundation/GrowingArray.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class Calc;

// A data set's raw times and values as calculators read them.
using TimeSeries = std::span<const TimeValue>;
using ValueSeries = std::span<const double>;

// One trade of the user in the instrument; a buy when its direction was 3.
struct STradeItem {
    std::uint64_t rowKey = 0;
    TimeValue time = 0;
    double price = 0.0;
    int quantity = 0;
    bool buy = false;
};

struct SCandle {
    TimeValue time = 0;  // the candle start
    double open = 0.0;
    double close = 0.0;
    double high = 0.0;
    double low = 0.0;
    // The user's trades in the candle (candles over the last price only).
    std::int64_t buyVolume = 0;
    std::int64_t sellVolume = 0;
};

struct SVolumeBar {
    TimeValue time = 0;
    std::int64_t volume = 0;
};

// A bar series as six parallel vectors.
class IHLOCVData {
public:
    virtual ~IHLOCVData() = default;
    virtual const double* GetHigh() const = 0;
    virtual const double* GetLow() const = 0;
    virtual const double* GetOpen() const = 0;
    virtual const double* GetClose() const = 0;
    virtual const double* GetVolume() const = 0;
    virtual const TimeValue* GetTimes() const = 0;
    virtual int GetCount() const = 0;
    virtual std::vector<double>& High() = 0;
    virtual std::vector<double>& Low() = 0;
    virtual std::vector<double>& Open() = 0;
    virtual std::vector<double>& Close() = 0;
    virtual std::vector<double>& Volume() = 0;
    virtual std::vector<TimeValue>& Times() = 0;
    virtual void SetHigh(const std::vector<double>& v) = 0;
    virtual void SetLow(const std::vector<double>& v) = 0;
    virtual void SetOpen(const std::vector<double>& v) = 0;
    virtual void SetClose(const std::vector<double>& v) = 0;
    virtual void SetVolume(const std::vector<double>& v) = 0;
    virtual void SetTimes(const std::vector<TimeValue>& v) = 0;
};

class CandleData : public IHLOCVData {
public:
    const double* GetHigh() const override { return Front(m_high); }
    const double* GetLow() const override { return Front(m_low); }
    const double* GetOpen() const override { return Front(m_open); }
    const double* GetClose() const override { return Front(m_close); }
    const double* GetVolume() const override { return Front(m_volume); }
    const TimeValue* GetTimes() const override { return Front(m_times); }
    int GetCount() const override { return static_cast<int>(m_times.size()); }
    std::vector<double>& High() override { return m_high; }
    std::vector<double>& Low() override { return m_low; }
    std::vector<double>& Open() override { return m_open; }
    std::vector<double>& Close() override { return m_close; }
    std::vector<double>& Volume() override { return m_volume; }
    std::vector<TimeValue>& Times() override { return m_times; }
    void SetHigh(const std::vector<double>& v) override { m_high = v; }
    void SetLow(const std::vector<double>& v) override { m_low = v; }
    void SetOpen(const std::vector<double>& v) override { m_open = v; }
    void SetClose(const std::vector<double>& v) override { m_close = v; }
    void SetVolume(const std::vector<double>& v) override { m_volume = v; }
    void SetTimes(const std::vector<TimeValue>& v) override { m_times = v; }

    void Append(const SCandle& candle);
    void Reserve(std::size_t bars);
    // Keeps the first `bars` bars.
    void Truncate(std::size_t bars);
    void Clear();
    // Bars with a non-zero close: the first starting in [from, to), the rest up to `to` inclusive.
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const;

private:
    template <class T>
    static const T* Front(const std::vector<T>& v) {
        return v.empty() ? nullptr : v.data();
    }
    std::vector<double> m_high, m_low, m_open, m_close, m_volume;
    std::vector<TimeValue> m_times;
};

// A candle calculator's bar series: made from its candles when it is read, from the first candle
// changed since, so that a chart whose indicators do not read it never writes it.
class CCandleSeries final : public IHLOCVData {
public:
    explicit CCandleSeries(const CGrowingArray<SCandle>& candles) : m_candles(candles) {}
    // The candles from i on are new or changed.
    void Changed(std::size_t i) { m_from = std::min(m_from, i); }

    const double* GetHigh() const override { return Synced().GetHigh(); }
    const double* GetLow() const override { return Synced().GetLow(); }
    const double* GetOpen() const override { return Synced().GetOpen(); }
    const double* GetClose() const override { return Synced().GetClose(); }
    const double* GetVolume() const override { return Synced().GetVolume(); }
    const TimeValue* GetTimes() const override { return Synced().GetTimes(); }
    int GetCount() const override { return static_cast<int>(m_candles.size()); }
    std::vector<double>& High() override { return Synced().High(); }
    std::vector<double>& Low() override { return Synced().Low(); }
    std::vector<double>& Open() override { return Synced().Open(); }
    std::vector<double>& Close() override { return Synced().Close(); }
    std::vector<double>& Volume() override { return Synced().Volume(); }
    std::vector<TimeValue>& Times() override { return Synced().Times(); }
    // The series follows the candles alone.
    void SetHigh(const std::vector<double>&) override {}
    void SetLow(const std::vector<double>&) override {}
    void SetOpen(const std::vector<double>&) override {}
    void SetClose(const std::vector<double>&) override {}
    void SetVolume(const std::vector<double>&) override {}
    void SetTimes(const std::vector<TimeValue>&) override {}

private:
    CandleData& Synced() const;

    const CGrowingArray<SCandle>& m_candles;
    // The series holds the candles before m_from as they are.
    mutable std::size_t m_from = 0;
    mutable CandleData m_data;
};

// The calculator protocol. The holder calls Append, Insert and Reload, which run the indicator
// computations after the virtual feed.
class Calc {
public:
    using Indicators = std::map<std::string, std::unique_ptr<CMathModelCalc>>;

    Calc() = default;
    virtual ~Calc() = default;
    Calc(const Calc&) = delete;
    Calc& operator=(const Calc&) = delete;

    virtual void AddValue(double value, TimeValue time) = 0;
    virtual void InsertValue(double value, TimeValue time) = 0;
    virtual void Rebuild(TimeSeries times, ValueSeries values) = 0;
    virtual void Recalculate() {}
    virtual void SetData(TimeSeries times, ValueSeries values, TimeValue first, TimeValue last);
    virtual const IHLOCVData* GetHLOCVData() const { return nullptr; }
    virtual Calc* GetVolumeCalc() const { return nullptr; }
    virtual const std::vector<double>* GetVolumes() const { return nullptr; }
    // The first result item (an SCandle, an SVolumeBar...), null when there is none.
    virtual const void* GetItems() const = 0;
    virtual int GetCount() const = 0;
    virtual const TimeValue* GetItemTimes() const = 0;
    void UpdateRange(double x) {
        m_min = std::min(m_min, x);
        m_max = std::max(m_max, x);
    }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    virtual bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const = 0;
    virtual bool GetLastValue(double* value, TimeValue* time) const;
    virtual const void* FindItemContaining(TimeValue) const { return nullptr; }
    virtual TimeValue GetNextItemTime(TimeValue) const { return 0; }
    virtual const void* FindItemNear(TimeValue) const { return nullptr; }
    virtual const SVolumeBar* FindVolumeNear(TimeValue) const { return nullptr; }
    virtual void SetVolumeCalc(Calc*) {}
    virtual void ResetVolumeCalc() {}

    // A live value: a value inside the newest bar of candles or volumes is settled inline.
    [[gnu::always_inline]] inline void Append(double value, TimeValue time);
    void Insert(double value, TimeValue time);
    // Nothing with an empty series: the previous result stays.
    void Reload(TimeSeries times, ValueSeries values);

    // False when the key is taken; the new computation covers every bar at once.
    bool AddIndicator(const std::string& key, const std::string& function,
                      const IndicatorParameters& parameters, int compatibility, int inputPrice,
                      CIndicatorLibrary* library);
    void RemoveIndicator(const std::string& key) { m_indicators.erase(key); }
    CMathModelCalc* FindIndicator(const std::string& key) const;
    const Indicators& GetIndicators() const { return m_indicators; }

protected:
    // The span of the newest bar, so that a value inside it needs no calendar rounding; weeks and
    // months are always rounded.
    struct SBarSpan {
        TimeValue start = 0;
        TimeValue end = 0;  // 0: not known
        // The local day of the bar, kept while bars stay in it.
        TimeValue dayStart = 0;
        TimeValue dayEnd = 0;
        void Set(TimeValue barStart, int interval);
        // Moves the span on to the next bar of its day when that bar holds t, as Set would.
        bool StepTo(TimeValue t, int interval) {
            if (end == 0 || t < end) return false;
            // Past the day's last bar this is the day's end.
            const TimeValue next = std::min(end + interval, dayEnd);
            if (t >= next) return false;
            start = end;
            end = next;
            return true;
        }
    };
    // The bar start of t, through the newest bar's span or its day when t lies in it.
    TimeValue BarStartOf(TimeValue t, int interval, TimeValue newestStart, bool haveNewest) {
        if (haveNewest && m_newestSpan.end != 0 && m_newestSpan.start == newestStart &&
            t >= m_newestSpan.start && t < m_newestSpan.end)
            return newestStart;
        return BarStartOutside(t, interval, newestStart, haveNewest);
    }

    // The bar start of t, which lies outside the newest bar's span: the span moves on to t's bar (to
    // the next bar of its day without the calendar), unless the calendar puts t in the newest bar,
    // whose start it then is.
    TimeValue MoveSpanTo(TimeValue t, int interval, TimeValue newestStart, bool haveNewest) {
        if (haveNewest && m_newestSpan.StepTo(t, interval)) return m_newestSpan.start;
        const TimeValue start = BarStartOf(t, interval, newestStart, haveNewest);
        if (!haveNewest || start != newestStart) m_newestSpan.Set(start, interval);
        return start;
    }
    // BarStartOf for a time outside the newest bar.
    TimeValue BarStartOutside(TimeValue t, int interval, TimeValue newestStart, bool haveNewest);
    void ComputeIndicators(int from, int to);
    // The indicators over the newest bar.
    void ComputeNewest();

    // Whether t lies in the newest bar, which starts at newestStart, by its span.
    bool InNewestSpan(TimeValue t, TimeValue newestStart) const {
        return m_newestSpan.end != 0 && m_newestSpan.start == newestStart && t >= m_newestSpan.start &&
               t < m_newestSpan.end;
    }

    // The calculators whose live value Append settles without a virtual call.
    enum class ETickKind : unsigned char { kOther, kCandles, kVolumes };
    ETickKind m_tickKind = ETickKind::kOther;
    double m_min = 1000000000.0;
    double m_max = -1000000000.0;
    Indicators m_indicators;
    SBarSpan m_newestSpan;
};

class VolumeCalc;

// Candles from any price series. A value older than the last candle goes to its own candle, not to
// a new one at the end.
class CandleCalc : public Calc {
public:
    // skipZeros: a 0 is a missing price, not a value. A value that is no finite number is never a price.
    CandleCalc(int interval, bool skipZeros = true);

    void AddValue(double value, TimeValue time) override;
    void InsertValue(double value, TimeValue time) override;
    void Rebuild(TimeSeries times, ValueSeries values) override;
    const IHLOCVData* GetHLOCVData() const override { return &m_series; }
    Calc* GetVolumeCalc() const override;
    const void* GetItems() const override { return m_candles.empty() ? nullptr : m_candles.data(); }
    int GetCount() const override { return static_cast<int>(m_candles.size()); }
    const TimeValue* GetItemTimes() const override { return m_series.GetTimes(); }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override;
    // The candle whose span holds t, its first second included.
    const void* FindItemContaining(TimeValue time) const override;
    TimeValue GetNextItemTime(TimeValue time) const override;
    const void* FindItemNear(TimeValue time) const override;
    void SetVolumeCalc(Calc* calc) override;
    void ResetVolumeCalc() override { m_volumeCalc = nullptr; }

    const CGrowingArray<SCandle>& GetCandles() const { return m_candles; }
    int GetInterval() const { return m_interval; }

    // AddValue, a value inside the newest candle settled here.
    void AddTick(double value, TimeValue time) {
        if (m_candles.empty() || Skips(value) || !InNewestSpan(time, m_candles.back().time)) {
            CandleCalc::AddValue(value, time);
            return;
        }
        Extend(m_candles.size() - 1, value, time);
        // The user's trades in the candle counted again; without a trade that is none.
        if (m_tickTrades && m_tickTrades->empty())
            m_candles.back().buyVolume = m_candles.back().sellVolume = 0;
        else if (m_tickTrades)
            AccumulateTrades(m_candles.back().time, m_candles.back());
        UpdateRange(value);
    }

protected:
    // Fills the candle's buy and sell volumes; nothing here.
    virtual void AccumulateTrades(TimeValue, SCandle&) {}
    // The trades AccumulateTrades counts; null when it counts none.
    const std::vector<STradeItem>* m_tickTrades = nullptr;

private:
    // Extends candle i by a value of `time`; the close follows only the candle's newest value.
    void Extend(std::size_t i, double value, TimeValue time) {
        SCandle& candle = m_candles[i];
        candle.high = std::max(candle.high, value);
        candle.low = std::min(candle.low, value);
        if (time >= (m_newest.empty() ? candle.time : m_newest[i])) {
            candle.close = value;
            SetNewest(i, time);
        }
        m_series.Changed(i);
    }
    // Candle i's newest value is at `time`. The first that lies past its candle's start makes
    // m_newest, from every candle's start.
    void SetNewest(std::size_t i, TimeValue time) {
        if (m_newest.empty() && time == m_candles[i].time) return;
        if (m_newest.empty()) KeepNewest();
        m_newest[i] = time;
    }
    // Candle i, just made, with its newest value at `time`.
    void NewestOfNew(std::size_t i, TimeValue time) {
        if (!m_newest.empty()) m_newest.insert(m_newest.begin() + i, m_candles[i].time);
        SetNewest(i, time);
    }
    void KeepNewest();
    // A price's magnitude is finite, and above 0 where zeros are skipped; a NaN fails both tests.
    bool Skips(double value) const {
        const double magnitude = std::fabs(value);
        return !(magnitude > (m_skipZeros ? 0.0 : -1.0) && magnitude < HUGE_VAL);
    }

    int m_interval;
    bool m_skipZeros;
    CGrowingArray<SCandle> m_candles;
    CCandleSeries m_series{m_candles};
    // The time of each candle's newest value, parallel to the candles; empty while every candle's
    // newest value lies at its start, as in a history of bars of the candles' interval.
    CGrowingArray<TimeValue> m_newest;
    VolumeCalc* m_volumeCalc = nullptr;
};

// Candles from the last-trade price, with the user's buys and sells in each.
class CandleLastCalc : public CandleCalc {
public:
    CandleLastCalc(int interval, const std::vector<STradeItem>* trades, bool skipZeros = true)
        : CandleCalc(interval, skipZeros), m_trades(trades) {
        m_tickTrades = trades;
    }

protected:
    void AccumulateTrades(TimeValue start, SCandle& candle) override;

private:
    const std::vector<STradeItem>* m_trades;
};

// Sums of traded quantities per bar; the range always holds 0.
class VolumeCalc : public Calc {
public:
    explicit VolumeCalc(int interval) : m_interval(interval) { m_tickKind = ETickKind::kVolumes; }

    // AddValue, a value inside the newest bar added here.
    void AddTick(double value, TimeValue time) {
        if (m_bars.empty() || !InNewestSpan(time, m_bars.back().time)) {
            VolumeCalc::AddValue(value, time);
            return;
        }
        const auto quantity = static_cast<std::int64_t>(value);
        SVolumeBar& bar = m_bars.back();
        bar.volume += quantity;
        Changed(m_bars.size() - 1);
        // The range holds 0 since the first bar.
        UpdateRange(static_cast<float>(bar.volume));
    }

    void AddValue(double value, TimeValue time) override;
    void InsertValue(double value, TimeValue time) override;
    void Rebuild(TimeSeries times, ValueSeries values) override;
    const std::vector<double>* GetVolumes() const override;
    const void* GetItems() const override { return m_bars.empty() ? nullptr : m_bars.data(); }
    int GetCount() const override { return static_cast<int>(m_bars.size()); }
    // The bars carry their own times.
    const TimeValue* GetItemTimes() const override { return nullptr; }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override;
    bool GetLastValue(double* value, TimeValue* time) const override;
    const SVolumeBar* FindVolumeNear(TimeValue time) const override;

    const std::vector<SVolumeBar>& GetBars() const { return m_bars; }
    int GetInterval() const { return m_interval; }

private:
    void Widen(std::int64_t volume) {
        UpdateRange(static_cast<float>(volume));
        UpdateRange(0.0);
    }
    // The bars from i on are new or changed.
    void Changed(std::size_t i) { m_volumesFrom = std::min(m_volumesFrom, i); }

    std::vector<SVolumeBar> m_bars;
    // The bars' volumes as the indicators read them, made when read: they hold the bars before
    // m_volumesFrom as they are.
    mutable std::vector<double> m_volumes;
    mutable std::size_t m_volumesFrom = 0;
    int m_interval;
};

void Calc::Append(double value, TimeValue time) {
    switch (m_tickKind) {
        case ETickKind::kCandles:
            static_cast<CandleCalc*>(this)->AddTick(value, time);
            break;
        case ETickKind::kVolumes:
            static_cast<VolumeCalc*>(this)->AddTick(value, time);
            break;
        default:
            AddValue(value, time);
    }
    if (!m_indicators.empty()) ComputeNewest();
}

// The time of every value of an indicator's first line: the bars' own times where the values lie
// on one block of bars (nothing is copied), else times made for them.
class CIndicatorTimes {
public:
    void Refer(const TimeValue* times, std::size_t count) {
        m_times = times;
        m_count = count;
        m_made.clear();
    }
    std::vector<TimeValue>& Make(std::size_t count) {
        m_made.assign(count, 0);
        m_times = m_made.data();
        m_count = count;
        return m_made;
    }
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const TimeValue* begin() const { return m_times; }
    const TimeValue* end() const { return m_times + m_count; }
    TimeValue operator[](std::size_t i) const { return m_times[i]; }
    TimeValue front() const { return m_times[0]; }
    TimeValue back() const { return m_times[m_count - 1]; }

private:
    const TimeValue* m_times = nullptr;
    std::size_t m_count = 0;
    std::vector<TimeValue> m_made;
};

}  // namespace QvGraph
