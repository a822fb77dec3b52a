/*
 * Computes the indicators of a strategy from the candle data of chart windows and stores the
 * results in the indicators, per window. SetWindowInfo records which data set a window shows;
 * after that a computation goes through Candles, which attaches the calculator to the set when
 * needed, then AttachIndicator, then a read of the results. The Calculate methods clear and refill
 * a whole line, while the Update methods add only its latest point. The calculator's own address
 * is the token for its attachments, and m_attached mirrors them, so both are compared with the set
 * before an attachment is reused.
 */
#include "terminal/strategies/IndicatorCalculator.h"

#include <algorithm>
#include <stdexcept>

#include "platform/talib/Abstract.h"
#include "terminal/charts/Calc.h"
#include "terminal/charts/GraphModel.h"

namespace {

// The candle calculator every computation attaches: candles of the window's interval; the rest are
// the engine's parameters for candles, passed as they are.
constexpr int kCandleKind = 2;
constexpr double kBoxSize = 100.0;
constexpr int kReversal = 3;
constexpr int kPriceType = 0;
constexpr int kGroupSize = 30;
constexpr double kStep = 0.1;

// The number of lines a TA-Lib function produces, or 0 for an unknown name. As line indexes start
// at 0, a count of 0 makes Update turn down every index.
unsigned OutputCount(const std::string& function) {
    const TA_FuncHandle* handle = nullptr;
    const TA_FuncInfo* info = nullptr;
    if (TA_GetFuncHandle(function.c_str(), &handle) != TA_SUCCESS ||
        TA_GetFuncInfo(handle, &info) != TA_SUCCESS)
        return 0;
    return info->nbOutput;
}

// Every value of the indicator's line, shifted; what a failure leaves stays stored.
void StoreSeries(const QvGraph::CCalcFunData& data, const void* token, const std::string& key, int interval,
                 StrategySource window, SIndicatorValuesEx& indicator) {
    QvGraph::CIndicatorTimes times;
    const SeriesOutputs* outputs = nullptr;
    const int count = data.GetIndicatorTimes(token, key, times, outputs);
    // The line index comes from the indicator and the outputs from the engine, so the index is
    // checked before it is used.
    if (count == 0 || !outputs || indicator.GetLineIndex() >= outputs->size()) return;
    const SSeriesValues* series = (*outputs)[indicator.GetLineIndex()].get();
    if (!series) return;
    // The displacement counts candles: 3 candles at an interval of 60 shift a value by 180. A
    // negative displacement shifts it back.
    const TimeValue shift = static_cast<TimeValue>(indicator.displacementOX) * interval;
    // The series and the time list may differ in length; only the pairs both have are stored.
    const int size = std::min(series->GetSize(), static_cast<int>(times.size()));
    for (int i = 0; i < size; ++i)
        indicator.AddValue(window, ShiftTime(times[i], shift),
                           CVarType(series->GetValue(i) + indicator.displacementOY));
}

}  // namespace

// A shift that would lead below 0 is dropped whole, not cut at 0: with a shift of -180, time 200
// becomes 20, but time 100 stays 100.
TimeValue ShiftTime(TimeValue time, TimeValue shift) { return time + shift < 0 ? time : time + shift; }

// Detach erases the entry it is given, which is what ends this loop. It also looks up the data set
// through m_windows, so the recorded windows must still be usable here.
CStrategyIndicatorCalculator::~CStrategyIndicatorCalculator() {
    while (!m_attached.empty()) Detach(m_attached.begin()->first);
}

void CStrategyIndicatorCalculator::SetWindowInfo(StrategySource window, const SStrategyWindowInfo& info) {
    // Another data set or interval: the candles of the old one go.
    const SStrategyWindowInfo* old = FindWindowInfo(window);
    if (old && (old->window != info.window || old->modelName != info.modelName ||
                old->dataKey != info.dataKey || old->interval != info.interval))
        Detach(window);
    // Stored only after Detach, which compares the attached set with the one the recorded window
    // shows. With the new record in place it would find another set and leave the old one
    // attached.
    m_windows[window] = info;
}

void CStrategyIndicatorCalculator::RemoveWindow(StrategySource window) {
    // Must come before the erase: without the record GetCalcData gives null, and the set would
    // keep the calculator attached.
    Detach(window);
    m_windows.erase(window);
}

const SStrategyWindowInfo* CStrategyIndicatorCalculator::FindWindowInfo(StrategySource window) const {
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : &found->second;
}

// Looked up on every call and not kept, because the chart can put another set in the old one's
// place. Null for an unknown window.
QvGraph::CCalcFunData* CStrategyIndicatorCalculator::GetCalcData(StrategySource window) const {
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    if (!info || !info->window) return nullptr;
    return info->window->GetCalcData(info->modelName, info->dataKey);
}

int CStrategyIndicatorCalculator::Interval(StrategySource window) const {
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    return info ? info->interval : 0;
}

QvGraph::CCalcFunData* CStrategyIndicatorCalculator::Candles(StrategySource window) const {
    QvGraph::CCalcFunData* data = GetCalcData(window);
    if (!data) return nullptr;
    SAttachment& attached = m_attached[window];
    // The set is asked whether it still holds the candles: a set the chart made anew in the old one's
    // place holds none.
    if (attached.data == data && attached.interval == Interval(window) && data->FindSeriesCalc(this))
        return data;
    // The list of indicators starts empty again, so AttachIndicator attaches each of them anew to
    // this set.
    attached = {data, Interval(window), {}};
    data->Attach(this, kCandleKind, attached.interval, kBoxSize, kReversal, kPriceType, kGroupSize, kStep);
    return data;
}

// The display name identifies an attachment: parameters, price type and compatibility are read
// only when that name is not attached yet. A failed attempt is not recorded, so the next call
// tries again.
bool CStrategyIndicatorCalculator::AttachIndicator(StrategySource window, QvGraph::CCalcFunData& data,
                                                   const SIndicatorValuesEx& indicator) const {
    const std::string& key = indicator.GetDisplayName();
    SAttachment& attached = m_attached[window];
    if (attached.indicators.count(key) && data.HasIndicator(this, key)) return true;
    int compatibility = indicator.settlementEmaType;
    int inputPrice = indicator.inputPriceType;
    if (!data.AttachIndicator(key, this, indicator.functionName, indicator.parameters, compatibility,
                              inputPrice))
        return false;
    attached.indicators.insert(key);
    return true;
}

void CStrategyIndicatorCalculator::Detach(StrategySource window) {
    const auto found = m_attached.find(window);
    if (found == m_attached.end()) return;
    // A copy, since the erase destroys the entry. The stored pointer may be out of date, so it is
    // compared with the window's current set before it is used.
    const SAttachment attached = found->second;
    m_attached.erase(found);
    // Only the set the calculator attached to, and only while the window still shows it.
    if (attached.data && GetCalcData(window) == attached.data) attached.data->Detach(this);
}

// Only adds values; the callers clear the window's old ones first.
void CStrategyIndicatorCalculator::Calculate(StrategySource window, QvGraph::CCalcFunData& data,
                                             SIndicatorValuesEx& indicator) const {
    // A failure ends the computation with what was stored until then.
    try {
        if (AttachIndicator(window, data, indicator))
            StoreSeries(data, this, indicator.GetDisplayName(), Interval(window), window, indicator);
    } catch (const std::exception&) {
    }
}

void CStrategyIndicatorCalculator::Update(StrategySource window, QvGraph::CCalcFunData& data,
                                          SIndicatorValuesEx& indicator) const {
    // A line the function does not have gives nothing, as in the full computation.
    if (indicator.GetLineIndex() >= OutputCount(indicator.functionName)) return;
    double value = 0.0;
    TimeValue time = 0;
    try {
        if (!AttachIndicator(window, data, indicator) ||
            !data.GetLastIndicatorValue(this, indicator.GetDisplayName(),
                                        static_cast<int>(indicator.GetLineIndex()), value, time))
            return;
    } catch (const std::exception&) {
        // Nothing has been stored yet, so the indicator keeps the values it had.
        return;
    }
    // For example, a last value of 10.5 at time 600, with displacements of 2 candles and -0.5 and
    // an interval of 60, is stored as 10.0 at time 720.
    const TimeValue shift = static_cast<TimeValue>(indicator.displacementOX) * Interval(window);
    indicator.AddValue(window, ShiftTime(time, shift), CVarType(value + indicator.displacementOY));
}

void CStrategyIndicatorCalculator::CalculateIndicator(StrategySource window,
                                                      SIndicatorValuesEx& indicator) const {
    // Cleared before the candles are looked up, so that a window without data leaves the line
    // empty and not with old values.
    indicator.ClearValues(window);
    if (QvGraph::CCalcFunData* data = Candles(window)) Calculate(window, *data, indicator);
}

void CStrategyIndicatorCalculator::UpdateIndicator(StrategySource window,
                                                   SIndicatorValuesEx& indicator) const {
    if (QvGraph::CCalcFunData* data = Candles(window)) Update(window, *data, indicator);
}

void CStrategyIndicatorCalculator::CalculateAll(StrategySource window, Indicators& indicators) const {
    for (auto& [name, indicator] : indicators) indicator.ClearValues(window);
    QvGraph::CCalcFunData* data = Candles(window);
    if (!data) return;
    // Indicators the strategy no longer has stop being computed.
    SAttachment& attached = m_attached[window];
    // With A and B attached and B and C in the strategy, A is detached here, B stays, and C is
    // attached by Calculate below. The map's keys must equal the display names, or indicators
    // still in use would be detached.
    for (auto it = attached.indicators.begin(); it != attached.indicators.end();)
        if (indicators.count(*it)) {
            ++it;
        } else {
            data->DetachIndicator(this, *it);
            it = attached.indicators.erase(it);
        }
    for (auto& [name, indicator] : indicators) Calculate(window, *data, indicator);
}

// Neither clears values nor detaches indicators the strategy has dropped; that waits for the next
// CalculateAll.
void CStrategyIndicatorCalculator::UpdateAll(StrategySource window, Indicators& indicators) const {
    QvGraph::CCalcFunData* data = Candles(window);
    if (!data) return;
    for (auto& [name, indicator] : indicators) Update(window, *data, indicator);
}

// Gives one value per interval step, both ends included: 0 to 180 at interval 60 gives four. The
// result is all or nothing, as one time without a candle empties it.
void CStrategyIndicatorCalculator::GetCandleValues(StrategySource window, int field, TimeValue from,
                                                   TimeValue to, std::vector<CVarType>& values) const {
    values.clear();
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    // The step must be positive, or the loop below would never reach its end.
    if (!info || !info->window || !info->window->GetGraph() || info->interval <= 0) return;
    QvGraph::CCalcFunData* data = Candles(window);
    if (!data) return;
    for (TimeValue t = from; t <= to; t += info->interval) {
        // The unchecked cast relies on Candles having attached this token with the candle kind.
        const auto* candle = static_cast<const QvGraph::SCandle*>(data->FindItemContaining(this, t));
        if (!candle) {
            values.clear();
            return;
        }
        switch (field) {
            case kOpen:
                values.emplace_back(candle->open);
                break;
            case kHigh:
                values.emplace_back(candle->high);
                break;
            case kLow:
                values.emplace_back(candle->low);
                break;
            // Any other field gives the close.
            default:
                values.emplace_back(candle->close);
                break;
        }
    }
}

// A result of 0 means there is no next candle or no data to ask.
TimeValue CStrategyIndicatorCalculator::GetNextCandleTime(StrategySource window, TimeValue time) const {
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    if (!info || !info->window || !info->window->GetGraph()) return 0;
    QvGraph::CCalcFunData* data = Candles(window);
    return data ? data->GetNextItemTime(this, time) : 0;
}

void CStrategyIndicatorCalculator::GetCandleTimes(StrategySource window,
                                                  std::vector<TimeValue>& times) const {
    times.clear();
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    if (!info || !info->window || !info->window->GetGraph()) return;
    QvGraph::CCalcFunData* data = Candles(window);
    if (!data) return;
    // Each time found is the start of the next search; 0 serves as the first start and as the end
    // mark.
    for (TimeValue t = data->GetNextItemTime(this, 0); t != 0; t = data->GetNextItemTime(this, t))
        times.push_back(t);
}
