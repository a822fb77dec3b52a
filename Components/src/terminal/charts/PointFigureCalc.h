#pragma once
// Point-and-figure columns from a candle series: X columns rise by whole boxes, O columns fall, and a
// new column starts only when the price turns back by the reversal's boxes. Each column's time goes
// onto the chart's non-linear axis, which spaces the columns evenly.

#include <memory>
#include <vector>

#include "terminal/charts/Calc.h"

namespace QvGraph {

class CNonLinearAxis;

struct SXOColumn {
    TimeValue time = 0;     // of the candle that started the column
    double start = 0.0;     // the first box's price
    double end = 0.0;       // the last box's price so far
    double dayPrice = 0.0;  // the end price when a local day began while this column was the newest
    unsigned char newDay = 0;
    int buyVolume = 0;
    int sellVolume = 0;
};

// Price types of the chart dialog; only "Hi-Lo" reads highs and lows, the others all use closes.
enum EXOPriceType { kXOClose = 0, kXOHigh = 1, kXOLow = 2, kXOHighLow = 3 };

struct SXOParams {
    double boxSize = 100.0;
    int reversal = 3;
    int priceType = kXOClose;
};

// The columns of a candle series; fed only by Recalculate, which rebuilds them from the source.
class XOCalc : public Calc {
public:
    XOCalc(const SXOParams& params, const std::vector<STradeItem>* trades, const IHLOCVData* source,
           CNonLinearAxis* axis);

    void AddValue(double, TimeValue) override {}
    void InsertValue(double, TimeValue) override {}
    void Rebuild(TimeSeries, ValueSeries) override {}
    void Recalculate() override;
    const IHLOCVData* GetHLOCVData() const override { return &m_data; }
    const void* GetItems() const override { return m_columns.empty() ? nullptr : m_columns.data(); }
    int GetCount() const override { return static_cast<int>(m_columns.size()); }
    const TimeValue* GetItemTimes() const override {
        return m_columnTimes.empty() ? nullptr : m_columnTimes.data();
    }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override;

    const std::vector<SXOColumn>& GetColumns() const { return m_columns; }
    // The box of a price, halves upward; the price of a box.
    int BoxIndex(double price) const;
    double BoxPrice(int index) const { return index * m_params.boxSize; }

private:
    enum EDirection { kNone = 0, kUp = 1, kDown = 2 };
    int ValueOf(int i, int direction) const;
    bool Reverses(int i, int direction) const;

    SXOParams m_params;
    std::vector<SXOColumn> m_columns;
    std::vector<TimeValue> m_columnTimes;
    const std::vector<STradeItem>* m_trades;
    CNonLinearAxis* m_axis;
    CandleData m_data;
    const IHLOCVData* m_source;
};

// The calculator a point-and-figure draw gets: candles of the chart's interval over the last price,
// and the columns over them, rebuilt whenever a candle completes.
class RawXOCalc : public Calc {
public:
    RawXOCalc(int interval, const SXOParams& params, const std::vector<STradeItem>* trades,
              CNonLinearAxis* axis);

    void AddValue(double value, TimeValue time) override;
    void InsertValue(double value, TimeValue time) override;
    void Rebuild(TimeSeries times, ValueSeries values) override;
    void Recalculate() override;
    const IHLOCVData* GetHLOCVData() const override { return m_columns->GetHLOCVData(); }
    const void* GetItems() const override {
        return m_columns->GetCount() > 0 ? m_columns->GetItems() : nullptr;
    }
    int GetCount() const override { return m_columns->GetCount(); }
    const TimeValue* GetItemTimes() const override {
        return m_columns->GetCount() > 0 ? m_columns->GetItemTimes() : nullptr;
    }
    bool GetRange(TimeValue from, TimeValue to, double* low, double* high) const override {
        return m_columns->GetRange(from, to, low, high);
    }

    const XOCalc& GetColumns() const { return *m_columns; }
    const CandleCalc& GetCandles() const { return *m_candles; }

private:
    void Rebuilt();

    std::unique_ptr<CandleLastCalc> m_candles;
    std::unique_ptr<XOCalc> m_columns;
};

}  // namespace QvGraph
