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
    if (count == 0 || !outputs || indicator.GetLineIndex() >= outputs->size()) return;
    const SSeriesValues* series = (*outputs)[indicator.GetLineIndex()].get();
    if (!series) return;
    const TimeValue shift = static_cast<TimeValue>(indicator.displacementOX) * interval;
    const int size = std::min(series->GetSize(), static_cast<int>(times.size()));
    for (int i = 0; i < size; ++i)
        indicator.AddValue(window, ShiftTime(times[i], shift),
                           CVarType(series->GetValue(i) + indicator.displacementOY));
}

}  // namespace

TimeValue ShiftTime(TimeValue time, TimeValue shift) { return time + shift < 0 ? time : time + shift; }

// One window's data set with the candle calculator attached under the calculator's token for the
// frame's life.
class CStrategyIndicatorCalculator::CFrame {
public:
    // Without an entry or a data set the frame is closed and holds nothing.
    CFrame(const CStrategyIndicatorCalculator& owner, StrategySource window)
        : m_info(owner.FindWindowInfo(window)), m_data(owner.GetCalcData(window)), m_token(&owner) {
        if (!m_info) m_data = nullptr;
        if (m_data)
            m_data->Attach(m_token, kCandleKind, m_info->interval, kBoxSize, kReversal, kPriceType,
                           kGroupSize, kStep);
    }
    ~CFrame() {
        if (m_data) m_data->Detach(m_token);
    }
    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    bool IsOpen() const { return m_data != nullptr; }
    QvGraph::CCalcFunData* Data() const { return m_data; }
    const void* Token() const { return m_token; }
    int Interval() const { return m_info->interval; }
    IStrategyWindow* Window() const { return m_info->window; }

    // The indicator under its display name while the scope lives.
    class CModel {
    public:
        CModel(const CFrame& frame, const SIndicatorValuesEx& indicator)
            : m_frame(frame), m_key(indicator.GetDisplayName()) {
            int compatibility = indicator.settlementEmaType;
            int inputPrice = indicator.inputPriceType;
            m_attached = frame.Data()->AttachIndicator(m_key, frame.Token(), indicator.functionName,
                                                       indicator.parameters, compatibility, inputPrice);
        }
        ~CModel() {
            if (m_attached) m_frame.Data()->DetachIndicator(m_frame.Token(), m_key);
        }
        CModel(const CModel&) = delete;
        CModel& operator=(const CModel&) = delete;
        bool IsAttached() const { return m_attached; }
        const std::string& Key() const { return m_key; }

    private:
        const CFrame& m_frame;
        std::string m_key;
        bool m_attached = false;
    };

private:
    const SStrategyWindowInfo* m_info;
    QvGraph::CCalcFunData* m_data;
    const void* m_token;
};

const SStrategyWindowInfo* CStrategyIndicatorCalculator::FindWindowInfo(StrategySource window) const {
    const auto found = m_windows.find(window);
    return found == m_windows.end() ? nullptr : &found->second;
}

QvGraph::CCalcFunData* CStrategyIndicatorCalculator::GetCalcData(StrategySource window) const {
    const SStrategyWindowInfo* info = FindWindowInfo(window);
    if (!info || !info->window) return nullptr;
    return info->window->GetCalcData(info->modelName, info->dataKey);
}

void CStrategyIndicatorCalculator::Calculate(const CFrame& frame, StrategySource window,
                                             SIndicatorValuesEx& indicator) {
    // A failure ends the computation with what was stored until then; the scopes detach all the same.
    try {
        CFrame::CModel model(frame, indicator);
        if (!model.IsAttached()) return;
        StoreSeries(*frame.Data(), frame.Token(), model.Key(), frame.Interval(), window, indicator);
    } catch (const std::exception&) {
    }
}

void CStrategyIndicatorCalculator::Update(const CFrame& frame, StrategySource window,
                                          SIndicatorValuesEx& indicator) {
    // A line the function does not have gives nothing, as in the full computation.
    if (indicator.GetLineIndex() >= OutputCount(indicator.functionName)) return;
    double value = 0.0;
    TimeValue time = 0;
    try {
        CFrame::CModel model(frame, indicator);
        if (!model.IsAttached() ||
            !frame.Data()->GetLastIndicatorValue(frame.Token(), model.Key(),
                                                 static_cast<int>(indicator.GetLineIndex()), value, time))
            return;
    } catch (const std::exception&) {
        return;
    }
    const TimeValue shift = static_cast<TimeValue>(indicator.displacementOX) * frame.Interval();
    indicator.AddValue(window, ShiftTime(time, shift), CVarType(value + indicator.displacementOY));
}

void CStrategyIndicatorCalculator::CalculateIndicator(StrategySource window,
                                                      SIndicatorValuesEx& indicator) const {
    indicator.ClearValues(window);
    CFrame frame(*this, window);
    if (frame.IsOpen()) Calculate(frame, window, indicator);
}

void CStrategyIndicatorCalculator::UpdateIndicator(StrategySource window,
                                                   SIndicatorValuesEx& indicator) const {
    CFrame frame(*this, window);
    if (frame.IsOpen()) Update(frame, window, indicator);
}

// One frame serves every indicator: the candles are built once, and each indicator is attached,
// read and detached in turn, as on its own.
void CStrategyIndicatorCalculator::CalculateAll(StrategySource window, Indicators& indicators) const {
    for (auto& [name, indicator] : indicators) indicator.ClearValues(window);
    CFrame frame(*this, window);
    if (!frame.IsOpen()) return;
    for (auto& [name, indicator] : indicators) Calculate(frame, window, indicator);
}

void CStrategyIndicatorCalculator::UpdateAll(StrategySource window, Indicators& indicators) const {
    CFrame frame(*this, window);
    if (!frame.IsOpen()) return;
    for (auto& [name, indicator] : indicators) Update(frame, window, indicator);
}

void CStrategyIndicatorCalculator::GetCandleValues(StrategySource window, int field, TimeValue from,
                                                   TimeValue to, std::vector<CVarType>& values) const {
    values.clear();
    CFrame frame(*this, window);
    if (!frame.IsOpen() || !frame.Window()->GetGraph() || frame.Interval() <= 0) return;
    for (TimeValue t = from; t <= to; t += frame.Interval()) {
        const auto* candle =
            static_cast<const QvGraph::SCandle*>(frame.Data()->FindItemContaining(frame.Token(), t));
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
            default:
                values.emplace_back(candle->close);
                break;
        }
    }
}

TimeValue CStrategyIndicatorCalculator::GetNextCandleTime(StrategySource window, TimeValue time) const {
    CFrame frame(*this, window);
    if (!frame.IsOpen() || !frame.Window()->GetGraph()) return 0;
    return frame.Data()->GetNextItemTime(frame.Token(), time);
}

void CStrategyIndicatorCalculator::GetCandleTimes(StrategySource window, std::vector<TimeValue>& times) const {
    times.clear();
    CFrame frame(*this, window);
    if (!frame.IsOpen() || !frame.Window()->GetGraph()) return;
    for (TimeValue t = frame.Data()->GetNextItemTime(frame.Token(), 0); t != 0;
         t = frame.Data()->GetNextItemTime(frame.Token(), t))
        times.push_back(t);
}
