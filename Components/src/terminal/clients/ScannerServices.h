#pragma once
// What the market scanners take of the program: their values from the first server's market tables,
// scanners.xml as one of the stores Init loads and Exit saves, and the main window's timer 15 that
// evaluates them every second.

#include <ctime>
#include <functional>
#include <string>

#include "terminal/app/ControllerParts.h"
#include "terminal/app/MainFrameTimers.h"
#include "terminal/clients/MarketScanners.h"

class CServerController;

namespace clients {

// The column of the instrument's row in the market table of the scanner's kind; the data source holds
// market tables under their name followed by "*".
class CServerScannerValues : public IScannerValues {
public:
    // The first server controller, null while there is none.
    explicit CServerScannerValues(std::function<CServerController*()> server) : m_server(std::move(server)) {}
    std::optional<double> Read(const CMarketScanner& scanner) override;

private:
    std::function<CServerController*()> m_server;
};

// scanners.xml. A file that fails to load is reported and never written over at exit, so the user's
// scanners are not lost to a partial load.
class CMarketScannersStore : public app::IProgramStore {
public:
    using Report = std::function<void(const std::string& caption, const std::string& text)>;
    // An empty path: the user's configuration folder.
    CMarketScannersStore(CMarketScanners& scanners, Report report, std::string path = {});

    std::string GetName() const override { return "scanners.xml"; }
    void Load() override;
    void Save() override;
    bool LoadFailed() const { return m_loadFailed; }

private:
    std::string Path() const;

    CMarketScanners& m_scanners;
    Report m_report;
    std::string m_path;
    bool m_loadFailed = false;
};

class CMarketScannerTimer : public CMainFrameTimer {
public:
    static constexpr UINT kId = 15;
    using Clock = std::function<std::time_t()>;

    // `report` hears why a scanner was switched off; a null clock reads the system's.
    CMarketScannerTimer(CMarketScanners& scanners, IScannerValues& values,
                        std::function<void(const std::string&)> report, Clock clock = {})
        : CMainFrameTimer(kId, 1000),
          m_scanners(scanners),
          m_values(values),
          m_report(std::move(report)),
          m_clock(std::move(clock)) {}

    void OnTimer() override;

private:
    CMarketScanners& m_scanners;
    IScannerValues& m_values;
    std::function<void(const std::string&)> m_report;
    Clock m_clock;
    bool m_inTick = false;
};

}  // namespace clients
