#pragma once
// One data set joined to one series draw that shows it as bars: the calculator its graph type
// needs and the indicator computations run over its result.
// Candles of a table's last price and volume bars of the same table's traded volume link up when
// both are shown with one interval, whichever comes second making the link.

#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/Calc.h"

namespace QvGraph {

class CCalcFunData;
class CGraph;
class CGraphModel;

class CSeriesCalc {
public:
    // Graph types 2 to 4 candles, 5 volume; others get no calculator.
    CSeriesCalc(CGraph* chart, CGraphModel* model, CCalcFunData* data, int graphType, int interval,
                bool skipZeros, double boxSize, int reversal, int priceType, int groupSize, double step);
    ~CSeriesCalc();
    CSeriesCalc(const CSeriesCalc&) = delete;
    CSeriesCalc& operator=(const CSeriesCalc&) = delete;

    int GetGraphType() const { return m_graphType; }
    int GetInterval() const { return m_interval; }
    Calc* GetCalc() const { return m_calc.get(); }

    void Recalculate();
    void SetData(TimeValue first, TimeValue last);
    void Append(double value, TimeValue time) {
        if (m_calc) m_calc->Append(value, time);
    }
    void Insert(double value, TimeValue time);

    // The calculator's range; false while it holds no value.
    bool GetValueRange(double& min, double& max) const;
    int GetItems(const void*& first) const;
    int GetCount() const { return m_calc ? m_calc->GetCount() : 0; }
    bool GetRange(TimeValue from, TimeValue to, double& low, double& high) const;
    bool GetLastValue(double& value, TimeValue& time) const;
    const void* FindItemContaining(TimeValue time) const;
    TimeValue GetNextItemTime(TimeValue time) const;
    const void* FindItemNear(TimeValue time) const;
    const SVolumeBar* FindVolumeNear(TimeValue time) const;

    bool AddIndicator(const std::string& name, const std::string& function,
                      const IndicatorParameters& parameters, int& compatibility, int& inputPrice);
    void RemoveIndicator(const std::string& name);
    bool HasIndicator(const std::string& name) const;
    bool SetIndicatorParameters(const std::string& name, const IndicatorParameters& parameters,
                                int compatibility, int& inputPrice);
    // The time of every value of the indicator's first output line; their count. The times stay
    // valid until the bars change.
    int GetIndicatorTimes(const std::string& name, CIndicatorTimes& times,
                          const SeriesOutputs*& outputs) const;
    bool GetIndicatorMinMax(const std::string& name, double& min, double& max) const;

private:
    // The other side of a last-price and volume pair shown with this interval; null when none.
    CSeriesCalc* FindPartnerCalc() const;
    // Bar start times of the calculator's items.
    TimeValue ItemTime(int index) const;

    int m_graphType;
    CGraphModel* m_model;
    CCalcFunData* m_data;
    CGraph* m_chart;
    int m_interval;
    std::unique_ptr<Calc> m_calc;
};

}  // namespace QvGraph
