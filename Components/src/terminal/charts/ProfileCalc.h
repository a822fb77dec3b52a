#pragma once
// Market profiles from a candle series: each profile period is cut into group-size candles, each
// candle a letter (its index in the period), and every price row keeps the letters of the candles
// that touched it. A profile knows its point of control's value area: the rows around the most
// visited one that hold 70 % of the letters.

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "terminal/charts/Calc.h"

namespace QvGraph {

// ceil(x) when x lies less than 0.001 below it, else floor(x): a hair below an integer is that integer.
int TolerantFloor(double x);

struct SMarketProfile {
    std::vector<int> letters;  // rows x width, row by row from the bottom; -1 empty
    std::vector<unsigned> counts;
    int width = 0;
    int rows = 0;
    int openRow = 0;
    int closeRow = 0;
    int valueAreaLow = 0;
    int valueAreaHigh = 0;
    int lastLetter = 0;
    TimeValue time = 0;  // of the first letter
    double base = 0.0;   // the price of row 0
    int At(int row, int column) const { return letters[static_cast<std::size_t>(row) * width + column]; }
};

// A profile read as a candle: open and close rows, top row and base, then the value area's prices.
struct SProfileSummary : SCandle {
    double valueAreaHigh = 0.0;
    double valueAreaLow = 0.0;
};

struct SProfileParams {
    int interval = 60;
    int groupSize = 30;
    double step = 0.1;
};

// The working form of a profile while it is built or edited.
class CProfileGrid {
public:
    CProfileGrid(int width, int rows, double base, TimeValue periodStart);
    void Reset();
    int RowCount(int row) const { return static_cast<int>(counts[row]); }
    // Nothing outside the grid or in a full row.
    void Add(int row, int letter);
    int LastLetter(int row) const;
    // The rows from the lowest to the highest whose last letter is this one get it where they lack it,
    // so that one candle covers an unbroken range.
    void FillGaps(int letter);
    SMarketProfile Finish(double step, int interval) const;

    int width, rows;
    double base;
    TimeValue periodStart;
    int openRow = 0;
    int closeRow = 0;
    std::vector<int> letters;
    std::vector<unsigned> counts;
};

// The row of the point of control and the value area over a profile's row counts.
int PointOfControl(const std::vector<unsigned>& counts);
void ValueArea(const std::vector<unsigned>& counts, int pointOfControl, int& low, int& high);

// Where a calculator tells of the prints it leaves out: the place and a message.
using CalcFaultSink = std::function<void(const char* where, const char* message)>;

class MarketProfileCalc : public Calc {
public:
    // A grid holds at most this many cells (rows times the group size): a print further from the rest
    // is left out of the profiles and told to `faults` once.
    static constexpr int kMaxGridCells = 1 << 22;

    MarketProfileCalc(const SProfileParams& params, const IHLOCVData* source, CalcFaultSink faults = {});

    // A live value, already in the source candles: edits the newest profile or starts one.
    void AddValue(double value, TimeValue time) override;
    void InsertValue(double, TimeValue) override {}
    void Rebuild(TimeSeries, ValueSeries) override {}
    void Recalculate() override;
    // After a block of values from `first` to `last` came in: the profiles over it are rebuilt.
    void SetData(TimeSeries times, ValueSeries values, TimeValue first, TimeValue last) override;
    const IHLOCVData* GetHLOCVData() const override { return &m_data; }
    const void* GetItems() const override { return m_profiles.empty() ? nullptr : m_profiles.data(); }
    int GetCount() const override { return static_cast<int>(m_profiles.size()); }
    const TimeValue* GetItemTimes() const override {
        return m_profileTimes.empty() ? nullptr : m_profileTimes.data();
    }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override;
    TimeValue GetNextItemTime(TimeValue time) const override;
    const void* FindItemNear(TimeValue time) const override;

    const std::vector<SMarketProfile>& GetProfiles() const { return m_profiles; }
    TimeValue PeriodLength() const { return static_cast<TimeValue>(m_params.groupSize) * m_params.interval; }

private:
    // The rows of all profiles: from `base` up, `rows` of them; a candle reaching outside [lowest,
    // highest] is left out.
    struct SFrame {
        double base = 0.0;
        double top = 0.0;
        int rows = 0;
        double lowest = 0.0;
        double highest = 0.0;
        bool Holds(double low, double high) const { return low >= lowest && high <= highest; }
    };

    int Row(double price, double base) const { return TolerantFloor((price - base) / m_params.step); }
    int MaxRows() const { return std::max(1, kMaxGridCells / m_params.groupSize); }
    // A price whose row number fits an int, and a candle of such prices.
    bool InReach(double price) const;
    bool Priced(int candle) const;
    // The frame that holds every candle, or, when they need more rows than a grid holds, the candles
    // within reach of the median close; rows 0 when no candle has a price.
    SFrame Frame() const;
    // The profiles of candles first..last over the frame; with `bars`, the bar series and the profile
    // times follow the candles.
    void Build(int first, int last, const SFrame& frame, std::vector<SMarketProfile>& out, bool bars);
    void RebuildBars();
    void ReportLeftOut(TimeValue time, double price);

    SProfileParams m_params;
    const IHLOCVData* m_source;
    CalcFaultSink m_faults;
    std::set<std::pair<TimeValue, double>> m_reported;
    std::vector<SMarketProfile> m_profiles;
    std::vector<TimeValue> m_profileTimes;
    CandleData m_data;
    mutable SProfileSummary m_summary;
};

// The calculator a market-profile draw gets: candles of the chart's interval and the profiles over
// them.
class RawMarketProfileCalc : public Calc {
public:
    explicit RawMarketProfileCalc(const SProfileParams& params, CalcFaultSink faults = {});

    void AddValue(double value, TimeValue time) override;
    void InsertValue(double value, TimeValue time) override;
    void Rebuild(TimeSeries times, ValueSeries values) override;
    void SetData(TimeSeries times, ValueSeries values, TimeValue first, TimeValue last) override;
    const IHLOCVData* GetHLOCVData() const override { return m_profiles->GetHLOCVData(); }
    const void* GetItems() const override { return m_profiles->GetItems(); }
    int GetCount() const override { return m_profiles->GetCount(); }
    const TimeValue* GetItemTimes() const override { return m_profiles->GetItemTimes(); }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override {
        return m_profiles->GetRange(from, to, low, high);
    }
    TimeValue GetNextItemTime(TimeValue time) const override { return m_profiles->GetNextItemTime(time); }
    const void* FindItemNear(TimeValue time) const override { return m_profiles->FindItemNear(time); }

    const MarketProfileCalc& GetProfiles() const { return *m_profiles; }

private:
    void TakeRange();

    std::unique_ptr<CandleCalc> m_candles;
    std::unique_ptr<MarketProfileCalc> m_profiles;
};

}  // namespace QvGraph
