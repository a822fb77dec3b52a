#pragma once
// Market scanners: each watches one numeric column of one instrument's row of a market table and
// alerts when the value has moved by more than a percentage within a number of minutes. The list is
// kept in scanners.xml; the main window's timer evaluates every scanner once a second; each scanner
// owns the alert window object that shows its alerts (its window layer part lives in ui/). All of it
// runs on the GUI thread.

#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "terminal/foundation/ConfigNode.h"

namespace clients {

// Alerts switched off for some minutes from a start; the state lives in memory only.
struct SScannerMute {
    bool muted = false;
    std::time_t start = 0;
    int minutes = 0;
    // Muted and the minutes have not run out yet.
    bool IsActive(std::time_t now) const {
        return muted && now < start + static_cast<std::time_t>(minutes) * 60;
    }
};

// The alert window of one scanner, as the scanner and its view see it.
class IScannerAlert {
public:
    virtual ~IScannerAlert() = default;
    virtual bool IsOpen() const = 0;
    virtual bool IsMuted() const = 0;
    // Shows the window without taking the focus.
    virtual void Show() = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void Unmute() = 0;
};

class CMarketScanner;

// Where a scanner reads its value: none when the table or the row is missing. Throws
// Win32::CException for a column the row does not have.
class IScannerValues {
public:
    virtual ~IScannerValues() = default;
    virtual std::optional<double> Read(const CMarketScanner& scanner) = 0;
};

class CMarketScanner {
public:
    // Without an alert window object the scanner gets one that is never open nor muted and shows
    // nothing.
    explicit CMarketScanner(std::unique_ptr<IScannerAlert> alert = nullptr);
    ~CMarketScanner();
    CMarketScanner(const CMarketScanner&) = delete;
    CMarketScanner& operator=(const CMarketScanner&) = delete;

    // The settings, named as their attributes in scanners.xml.
    std::string m_MarketCode;
    std::string m_MarketName;
    std::string m_Instrument;
    int m_Field = 0;
    std::string m_FieldName;
    double m_Delta = 0;  // percent
    int m_Period = 0;    // minutes, 1 to kMaxPeriod
    // A day: the history keeps a sample a second over the period.
    static constexpr int kMaxPeriod = 1440;
    // The catalog kind of the table read: 1 the quotes, 12 the trades.
    int m_TableType = 0;

    // One step at `now` (seconds since 1970): the history takes a sample for every second since the
    // last step, the deviation is measured against the oldest, and above the threshold the alert
    // window opens unless it is open or muted.
    void Evaluate(IScannerValues& values, std::time_t now);

    void SaveConfig(Win32::CConfigNode& node) const;
    void LoadConfig(const Win32::CConfigNode& node);

    double GetDeviation() const { return m_deviation; }
    bool IsInitialised() const { return m_initialised; }
    const std::deque<double>& GetHistory() const { return m_history; }
    IScannerAlert& GetAlert() { return *m_alert; }
    const IScannerAlert& GetAlert() const { return *m_alert; }
    // A scanner whose column or period cannot be read is no longer evaluated; the reason is said once.
    bool IsDisabled() const { return !m_disabledReason.empty(); }
    const std::string& GetDisabledReason() const { return m_disabledReason; }
    void Disable(const std::string& reason) { m_disabledReason = reason; }

    // "10:15:07. WRYI | Последняя\nОтклонение за период 1 минут составило более 0.5%".
    static std::string FormatAlert(const std::tm& local, const std::string& instrument,
                                   const std::string& field, int period, double delta);

private:
    std::unique_ptr<IScannerAlert> m_alert;
    std::deque<double> m_history;  // one sample a second, oldest first
    std::time_t m_lastEvaluation = 0;
    bool m_initialised = false;
    double m_deviation = 0;
    std::string m_disabledReason;
};

class IMarketScannersViewer {
public:
    virtual ~IMarketScannersViewer() = default;
    // Scanners were added or removed.
    virtual void OnScannersChanged() {}
    // The scanner at the index was replaced or has just been evaluated.
    virtual void OnScannerChanged(int index) { (void)index; }
};

class CMarketScanners {
public:
    // Makes the alert window object of each new scanner; null: scanners without windows.
    using AlertFactory = std::function<std::unique_ptr<IScannerAlert>()>;

    CMarketScanners() = default;
    ~CMarketScanners();
    CMarketScanners(const CMarketScanners&) = delete;
    CMarketScanners& operator=(const CMarketScanners&) = delete;

    void SetAlertFactory(AlertFactory factory) { m_alertFactory = std::move(factory); }
    // A new scanner with its alert window object, not yet in the list.
    std::unique_ptr<CMarketScanner> MakeScanner() const;

    int GetCount() const { return static_cast<int>(m_scanners.size()); }
    // Null outside the list.
    CMarketScanner* Get(int index) const;
    void Add(std::unique_ptr<CMarketScanner> scanner);
    // The scanner at a valid index is replaced; the viewers hear of the index in any case.
    void Replace(int index, std::unique_ptr<CMarketScanner> scanner);
    // An invalid index does nothing and tells nobody.
    void Remove(int index);
    void RemoveAll();

    void AddViewer(IMarketScannersViewer* viewer) { m_viewers.insert(viewer); }
    void RemoveViewer(IMarketScannersViewer* viewer) { m_viewers.erase(viewer); }

    // The timer's tick: every scanner in its own try, then its viewers. A scanner that throws is
    // disabled and `report` hears its reason once; the others go on.
    void EvaluateAll(IScannerValues& values, std::time_t now,
                     const std::function<void(const std::string&)>& report);

    // The root "scanners" with a child "scanner%d" per scanner.
    std::unique_ptr<Win32::CConfigNode> SaveConfig() const;
    // Appends a scanner for every child of the root, in file order, telling no viewer.
    void LoadConfig(const Win32::CConfigNode& root);

private:
    void ScannerChanged(int index);

    std::vector<std::unique_ptr<CMarketScanner>> m_scanners;
    std::set<IMarketScannersViewer*> m_viewers;
    AlertFactory m_alertFactory;
};

}  // namespace clients
