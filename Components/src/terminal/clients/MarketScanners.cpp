/*
 * Keeps a rolling one-sample-per-second history for each scanner and raises its alert when the
 * newest value has moved far enough from the oldest. CMarketScanners owns the scanners, steps them
 * in list order on each tick and tells the viewers after each step. A failure inside a step
 * disables that scanner alone and does not stop the rest. The settings go to and from config
 * nodes, while the history, deviation and disabled reason are not saved.
 */
#include "terminal/clients/MarketScanners.h"

#include <cmath>
#include <cstdio>

#include "terminal/foundation/Exception.h"

namespace clients {
namespace {

// An alert window object for scanners that have none.
class CNoAlert : public IScannerAlert {
public:
    // Being neither open nor muted, this object lets each step above the threshold reach Show and
    // SetText, which do nothing.
    bool IsOpen() const override { return false; }
    bool IsMuted() const override { return false; }
    void Show() override {}
    void SetText(const std::string&) override {}
    void Unmute() override {}
};

}  // namespace

CMarketScanner::CMarketScanner(std::unique_ptr<IScannerAlert> alert)
    : m_alert(alert ? std::move(alert) : std::make_unique<CNoAlert>()) {}

CMarketScanner::~CMarketScanner() = default;

std::string CMarketScanner::FormatAlert(const std::tm& local, const std::string& instrument,
                                        const std::string& field, int period, double delta) {
    // The buffer bounds the text: snprintf cuts longer names at 1023 characters and still
    // terminates it. %.2d pads the time, so 9 gives "09", and %G drops trailing zeros, so 0.5
    // prints as "0.5".
    char text[1024];
    std::snprintf(
        text, sizeof text, "%.2d:%.2d:%.2d. %s | %s\nОтклонение за период %d минут составило более %G%%",
        local.tm_hour, local.tm_min, local.tm_sec, instrument.c_str(), field.c_str(), period, delta);
    return text;
}

// Settings are checked before anything is read, and the history is brought up to `now` before the
// deviation is taken from it. An exception from Read leaves the history as it was and is caught in
// EvaluateAll.
void CMarketScanner::Evaluate(IScannerValues& values, std::time_t now) {
    if (IsDisabled()) return;
    if (m_Period <= 0 || m_Period > kMaxPeriod) {
        // Only a hand-edited file gives one: there is no history to measure against, or one too long
        // to keep.
        Disable("период " + std::to_string(m_Period) + " минут");
        return;
    }
    const std::optional<double> value = values.Read(*this);
    if (!value) {
        // A missing value drops the baseline. The next value found refills the whole history, so
        // no deviation is measured across the gap.
        m_initialised = false;
        return;
    }
    const double current = *value;
    const size_t samples = static_cast<size_t>(m_Period) * 60;
    if (!m_initialised) {
        // Filling the whole window at once means the oldest sample exists from the first step. A
        // period of 1 minute with a first value of 100 gives 60 samples of 100 and a deviation of
        // 0.
        m_history.assign(samples, current);
    } else {
        // Seconds without a step are filled with the value read now.
        const std::time_t elapsed = now > m_lastEvaluation ? now - m_lastEvaluation : 0;
        // The cap avoids needless work after a long pause: 3600 elapsed seconds with a 1 minute
        // period make 60 shifts, which already replace every sample. A second step within the same
        // second, or a clock set back, shifts nothing.
        const size_t shifts = std::min<size_t>(static_cast<size_t>(elapsed), m_history.size());
        for (size_t i = 0; i < shifts; ++i) {
            m_history.pop_front();
            m_history.push_back(current);
        }
    }
    m_lastEvaluation = now;
    m_initialised = true;
    const double oldest = m_history.front();
    // The zero test avoids a division by zero. With an oldest sample of 100, both 101 and 99 give
    // 1 percent, as the direction is dropped.
    m_deviation = oldest == 0 ? 0 : std::fabs((current - oldest) / oldest) * 100;
    // Written as a negated "greater than" so that a NaN deviation also leaves here. A deviation
    // equal to the threshold raises no alert.
    if (!(m_deviation > m_Delta)) return;
    if (m_alert->IsOpen() || m_alert->IsMuted()) return;
    std::tm local{};
    localtime_r(&now, &local);
    const std::string text = FormatAlert(local, m_Instrument, m_FieldName, m_Period, m_Delta);
    m_alert->Show();
    m_alert->SetText(text);
    // After an alert GetDeviation returns 0 until the next step computes it again; while the
    // window is open or muted the measured value stays readable.
    m_deviation = 0;
}

void CMarketScanner::SaveConfig(Win32::CConfigNode& node) const {
    node.SetAttribute("m_MarketCode", m_MarketCode.c_str());
    node.SetAttribute("m_MarketName", m_MarketName.c_str());
    node.SetAttribute("m_Instrument", m_Instrument.c_str());
    node.SetAttribute("m_FieldName", m_FieldName.c_str());
    node.SetAttributeInt("m_Field", m_Field);
    node.SetAttributeInt("m_Period", m_Period);
    node.SetAttributeInt("m_TableType", m_TableType);
    char delta[64];
    // Six decimals are kept, so 0.5 is stored as "0.500000".
    std::snprintf(delta, sizeof delta, "%f", m_Delta);
    node.SetAttribute("m_Delta", delta);
}

void CMarketScanner::LoadConfig(const Win32::CConfigNode& node) {
    m_MarketCode = node.GetAttribute("m_MarketCode", "");
    m_MarketName = node.GetAttribute("m_MarketName", "");
    m_Instrument = node.GetAttribute("m_Instrument", "");
    m_FieldName = node.GetAttribute("m_FieldName", "");
    m_Field = node.GetAttributeInt("m_Field", 0);
    // A missing period becomes 0, which Evaluate rejects, so such a scanner loads normally and is
    // disabled at its first step.
    m_Period = node.GetAttributeInt("m_Period", 0);
    m_TableType = node.GetAttributeInt("m_TableType", 0);
    m_Delta = node.GetAttributeDouble("m_Delta", 0);
}

CMarketScanners::~CMarketScanners() = default;

std::unique_ptr<CMarketScanner> CMarketScanners::MakeScanner() const {
    // An empty factory passes null, which the scanner's constructor turns into a CNoAlert, so
    // m_alert is set either way.
    return std::make_unique<CMarketScanner>(m_alertFactory ? m_alertFactory() : nullptr);
}

CMarketScanner* CMarketScanners::Get(int index) const {
    return index >= 0 && index < GetCount() ? m_scanners[static_cast<size_t>(index)].get() : nullptr;
}

void CMarketScanners::Add(std::unique_ptr<CMarketScanner> scanner) {
    if (!scanner) return;
    m_scanners.push_back(std::move(scanner));
    // The loop runs over a copy of the set, so a viewer may add or remove viewers from its
    // callback without invalidating the iteration.
    for (IMarketScannersViewer* viewer : std::set(m_viewers)) viewer->OnScannersChanged();
}

void CMarketScanners::Replace(int index, std::unique_ptr<CMarketScanner> scanner) {
    if (Get(index) && scanner) m_scanners[static_cast<size_t>(index)] = std::move(scanner);
    ScannerChanged(index);
}

void CMarketScanners::Remove(int index) {
    if (!Get(index)) return;
    m_scanners.erase(m_scanners.begin() + index);
    for (IMarketScannersViewer* viewer : std::set(m_viewers)) viewer->OnScannersChanged();
}

void CMarketScanners::RemoveAll() {
    if (m_scanners.empty()) return;
    m_scanners.clear();
    for (IMarketScannersViewer* viewer : std::set(m_viewers)) viewer->OnScannersChanged();
}

void CMarketScanners::ScannerChanged(int index) {
    for (IMarketScannersViewer* viewer : std::set(m_viewers)) viewer->OnScannerChanged(index);
}

void CMarketScanners::EvaluateAll(IScannerValues& values, std::time_t now,
                                  const std::function<void(const std::string&)>& report) {
    // An alert window's modal loop may run a later tick: the list is walked by index.
    for (int index = 0; index < GetCount(); ++index) {
        CMarketScanner* scanner = Get(index);
        // Remembered before the step so that only the change to disabled is reported; on later
        // ticks Evaluate returns at once for this scanner.
        const bool wasDisabled = scanner->IsDisabled();
        try {
            scanner->Evaluate(values, now);
        } catch (const Win32::CException& e) {
            scanner->Disable(e.GetMessage());
        } catch (const std::exception& e) {
            scanner->Disable(e.what());
        }
        if (scanner->IsDisabled() && !wasDisabled && report)
            report("Сканер " + scanner->m_Instrument + " | " + scanner->m_FieldName +
                   " отключён: " + scanner->GetDisabledReason());
        // Sent for disabled scanners too, and outside the try: an exception from a viewer or from
        // `report` ends the tick instead of disabling the scanner.
        ScannerChanged(index);
    }
}

std::unique_ptr<Win32::CConfigNode> CMarketScanners::SaveConfig() const {
    auto root = Win32::CConfigNode::Create("scanners");
    for (int index = 0; index < GetCount(); ++index) {
        const std::string name = "scanner" + std::to_string(index);
        Get(index)->SaveConfig(*root->AddChild(name.c_str()));
    }
    return root;
}

void CMarketScanners::LoadConfig(const Win32::CConfigNode& root) {
    // Child names are not checked; position alone sets the order. Scanners appended before an
    // exception stay in the list, and the caller has to clear them.
    for (int i = 0; i < root.GetChildCount(); ++i) {
        std::unique_ptr<CMarketScanner> scanner = MakeScanner();
        scanner->LoadConfig(*root.GetChild(i));
        m_scanners.push_back(std::move(scanner));
    }
}

}  // namespace clients
