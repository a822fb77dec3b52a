/*
 * Picks the calculator that fits a graph type and passes a data series' values and a chart's
 * questions on to it. The constructor may leave m_calc null, and the lookups then answer with
 * false, zero or a null pointer. Candle and volume calculators of one interval are tied by plain
 * pointers, set in the constructor by whichever comes second and cut in the destructor of the
 * volume side. Indicators live in the calculator and are reached by name.
 */
#include "terminal/charts/SeriesCalc.h"

#include <algorithm>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/PointFigureCalc.h"
#include "terminal/charts/ProfileCalc.h"
#include "terminal/controls/ChartFields.h"

namespace QvGraph {
namespace {

// A 0 is a missing price; volumes, sizes and an equity's profit take it as a value.
bool IsPriceSet(const CCalcFunData& data) {
    return !IsLineOnlyField(data.GetKey().c_str()) && data.GetTableName() != "tabEquity";
}

}  // namespace

// A graph type outside these branches, or parameters that fail a branch's check, leaves m_calc
// null, so code using GetCalc() has to test it.
CSeriesCalc::CSeriesCalc(CGraph* chart, CGraphModel* model, CCalcFunData* data, int graphType, int interval,
                         bool skipZeros, double boxSize, int reversal, int priceType, int groupSize,
                         double step)
    : m_graphType(graphType), m_model(model), m_data(data), m_chart(chart), m_interval(interval) {
    const std::string& field = data->GetFieldName();
    if (graphType >= kGraphLine && graphType <= kGraphCandles) {
        const bool skip = skipZeros && IsPriceSet(*data);
        if (field == kLastField)
            m_calc = std::make_unique<CandleLastCalc>(interval, model ? &model->GetTrades() : nullptr, skip);
        else
            m_calc = std::make_unique<CandleCalc>(interval, skip);
        // Covers the case where the volume calculator exists already; if it is created later, the
        // kGraphColumns branch below makes the link.
        if (field == kLastField)
            if (CSeriesCalc* volume = FindPartnerCalc()) m_calc->SetVolumeCalc(volume->GetCalc());
    } else if (graphType == kGraphPointAndFigure) {
        if (boxSize > 0 && reversal >= 1 && interval >= 1)
            m_calc = std::make_unique<RawXOCalc>(interval, SXOParams{boxSize, reversal, priceType},
                                                 model ? &model->GetTrades() : nullptr,
                                                 chart ? chart->GetNonLinearAxis() : nullptr);
    } else if (graphType == kGraphMarketProfile) {
        // The profile code divides prices by step, times by interval and its cell limit by
        // groupSize, so a zero must not get through.
        if (step > 0 && groupSize >= 1 && interval >= 1)
            m_calc = std::make_unique<RawMarketProfileCalc>(SProfileParams{interval, groupSize, step},
                                                            [chart](const char* where, const char* message) {
                                                                // The callback keeps the plain chart pointer, so the
                                                                // chart has to live as long as the calculator may
                                                                // report.
                                                                if (chart) chart->ReportFault(where, message);
                                                            });
    } else if (graphType == kGraphColumns) {
        m_calc = std::make_unique<VolumeCalc>(interval);
        // Every candle calculator of the interval that has no volume yet takes this one: the chart's
        // candles and a strategy's beside them alike.
        if (interval != 0 && field == kLastVolumeField)
            if (const CCalcFunData* partner = m_data->FindPartner())
                for (const auto& [consumer, calc] : partner->GetSeriesCalcs())
                    if (calc->GetInterval() == interval && calc->GetGraphType() != kGraphColumns &&
                        calc->GetCalc() && !calc->GetCalc()->GetVolumeCalc())
                        calc->GetCalc()->SetVolumeCalc(m_calc.get());
    }
}

// The body runs before the member m_calc is destroyed, so the candle calculators drop their
// pointer while the volume still exists. Those tied to another volume calculator are left alone.
CSeriesCalc::~CSeriesCalc() {
    // No candle calculator keeps the volume that goes.
    if (m_graphType == kGraphColumns && m_calc)
        if (const CCalcFunData* partner = m_data->FindPartner())
            for (const auto& [consumer, calc] : partner->GetSeriesCalcs())
                if (calc->GetCalc() && calc->GetCalc()->GetVolumeCalc() == m_calc.get())
                    calc->GetCalc()->ResetVolumeCalc();
}

// A partner whose own calculator is null counts as none, so the constructor can pass GetCalc() on
// without a test.
CSeriesCalc* CSeriesCalc::FindPartnerCalc() const {
    const CCalcFunData* partner = m_data->FindPartner();
    if (!partner) return nullptr;
    CSeriesCalc* calc = partner->FindSeriesCalcByInterval(m_interval);
    return calc && calc->GetCalc() ? calc : nullptr;
}

void CSeriesCalc::Recalculate() {
    if (!m_calc) return;
    m_calc->Reload(m_data->GetTimes(), m_data->GetValues());
}

// The full arrays go along as in Recalculate; first and last just tell which span has changed.
void CSeriesCalc::SetData(TimeValue first, TimeValue last) {
    if (!m_calc) return;
    m_calc->SetData(m_data->GetTimes(), m_data->GetValues(), first, last);
}

void CSeriesCalc::Insert(double value, TimeValue time) {
    if (!m_calc) return;
    m_calc->Insert(value, time);
}

// A minimum above the maximum counts as no range, and min and max then stay as the caller set
// them. Equal values are a valid range.
bool CSeriesCalc::GetValueRange(double& min, double& max) const {
    if (!m_calc || m_calc->GetMin() > m_calc->GetMax()) return false;
    min = m_calc->GetMin();
    max = m_calc->GetMax();
    return true;
}

int CSeriesCalc::GetItems(const void*& first) const {
    first = m_calc ? m_calc->GetItems() : nullptr;
    return GetCount();
}

bool CSeriesCalc::GetRange(TimeValue from, TimeValue to, double& low, double& high) const {
    return m_calc && m_calc->GetRange(from, to, &low, &high);
}

bool CSeriesCalc::GetLastValue(double& value, TimeValue& time) const {
    return m_calc && m_calc->GetLastValue(&value, &time);
}

const void* CSeriesCalc::FindItemContaining(TimeValue time) const {
    return m_calc ? m_calc->FindItemContaining(time) : nullptr;
}

TimeValue CSeriesCalc::GetNextItemTime(TimeValue time) const {
    return m_calc ? m_calc->GetNextItemTime(time) : 0;
}

const void* CSeriesCalc::FindItemNear(TimeValue time) const {
    return m_calc ? m_calc->FindItemNear(time) : nullptr;
}

const SVolumeBar* CSeriesCalc::FindVolumeNear(TimeValue time) const {
    return m_calc ? m_calc->FindVolumeNear(time) : nullptr;
}

// Without a chart the indicator is added with a null library. Without a calculator the result is
// false, and compatibility and inputPrice stay untouched.
bool CSeriesCalc::AddIndicator(const std::string& name, const std::string& function,
                               const IndicatorParameters& parameters, int& compatibility, int& inputPrice) {
    return m_calc && m_calc->AddIndicator(name, function, parameters, compatibility, inputPrice,
                                          m_chart ? m_chart->GetLibrary() : nullptr);
}

void CSeriesCalc::RemoveIndicator(const std::string& name) {
    if (m_calc) m_calc->RemoveIndicator(name);
}

bool CSeriesCalc::HasIndicator(const std::string& name) const {
    return m_calc && m_calc->FindIndicator(name);
}

bool CSeriesCalc::SetIndicatorParameters(const std::string& name, const IndicatorParameters& parameters,
                                         int compatibility, int& inputPrice) {
    CMathModelCalc* indicator = m_calc ? m_calc->FindIndicator(name) : nullptr;
    if (!indicator) return false;
    indicator->SetParameters(parameters, compatibility, inputPrice);
    return true;
}

// Needs a calculator and an index below its count, as neither is tested here. The cast to
// SVolumeBar fits the items of the columns type alone, hence the type test before a bar is read.
TimeValue CSeriesCalc::ItemTime(int index) const {
    if (const TimeValue* times = m_calc->GetItemTimes()) return times[index];
    if (const auto* bars = static_cast<const SVolumeBar*>(m_calc->GetItems());
        bars && m_graphType == kGraphColumns)
        return bars[index].time;
    return 0;
}

// Returns the number of points, taken from the first line. outputs points into the indicator's own
// lines, so it is no longer valid once the indicator is removed; with an unknown name it isn't
// set.
int CSeriesCalc::GetIndicatorTimes(const std::string& name, CIndicatorTimes& times,
                                   const SeriesOutputs*& outputs) const {
    const CMathModelCalc* indicator = m_calc ? m_calc->FindIndicator(name) : nullptr;
    if (!indicator) return 0;
    int begin = 0;
    const SeriesOutputs& lines = indicator->GetOutputs(begin);
    outputs = &lines;
    if (lines.empty() || !lines.front() || lines.front()->GetSize() == 0) return 0;
    const int n = lines.front()->GetSize();
    const int items = m_calc->GetCount();
    // Series never reach past the bars; the bar times are taken as they are where they are one block.
    const TimeValue* itemTimes = m_calc->GetItemTimes();
    // With 100 bars, begin 20 and 80 points, 20 + 80 still fits, and the times are referred to
    // from the 21st bar on without a copy.
    if (itemTimes && begin >= 0 && begin + n <= items) {
        times.Refer(itemTimes + begin, static_cast<std::size_t>(n));
        return n;
    }
    // Points past the last bar get time 0: with 100 bars, begin 95 and 10 points, the last five
    // do.
    std::vector<TimeValue>& made = times.Make(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        made[static_cast<std::size_t>(i)] = begin + i < items ? ItemTime(begin + i) : 0;
    return n;
}

bool CSeriesCalc::GetIndicatorMinMax(const std::string& name, double& min, double& max) const {
    const CMathModelCalc* indicator = m_calc ? m_calc->FindIndicator(name) : nullptr;
    return indicator && indicator->GetMinMax(min, max);
}

}  // namespace QvGraph
