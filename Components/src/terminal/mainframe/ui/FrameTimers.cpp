#include "terminal/mainframe/ui/FrameTimers.h"

#include <algorithm>
#include <map>

#include "terminal/app/ServerControllers.h"
#include "terminal/foundation/TimeHelpers.h"

namespace mainframe {
namespace {

const SMainFrameTimerServices* g_services = nullptr;

// A job whose work is one call of the services (none while the services lack it).
class CServiceTimer : public CMainFrameTimer {
public:
    CServiceTimer(UINT id, int period, std::function<void(const SMainFrameTimerServices&, UINT)> tick)
        : CMainFrameTimer(id, period), m_tick(std::move(tick)) {}
    void OnTimer() override {
        if (g_services) m_tick(*g_services, GetId());
    }

private:
    std::function<void(const SMainFrameTimerServices&, UINT)> m_tick;
};

constexpr UINT kCalcPortfolioMessage = 0x0400 + 102;  // WM_USER+102

// The trust manager's group operation (10): done, or given up after 20 ticks without the library.
class CGroupOrderTimer : public CMainFrameTimer {
public:
    CGroupOrderTimer(UINT id, int period) : CMainFrameTimer(id, period) {}
    void OnTimer() override;

private:
    int m_failures = 0;
};

std::map<UINT, std::function<std::shared_ptr<CMainFrameTimer>()>>& ProgramJobs() {
    static std::map<UINT, std::function<std::shared_ptr<CMainFrameTimer>()>> jobs;
    return jobs;
}

}  // namespace

void SetMainFrameTimerServices(const SMainFrameTimerServices* services) { g_services = services; }

namespace {

HWND g_timerWindow = nullptr;

void CGroupOrderTimer::OnTimer() {
    const bool giveUp = m_failures + 1 > 20;
    if (g_services && g_services->groupOperation && !g_services->groupOperation(giveUp)) {
        ++m_failures;
        return;
    }
    // Gone after this line: nothing of the object is touched any more.
    StopMainFrameTimer(g_timerWindow, GetId());
}

int ClampedPeriod(int seconds) { return std::clamp(seconds, 1, 99999); }

}  // namespace

void CReconnectTimer::OnTimer() {
    if (!g_services) return;
    const std::vector<app::IServerController*>& servers = g_services->servers;
    m_waitStart.resize(servers.size(), 0);
    for (size_t k = 0; k < servers.size(); ++k) {
        app::IServerController* server = servers[k];
        if (!server) continue;
        ULONGLONG& waitStart = m_waitStart[k];
        int state = server->GetConnectionState();
        if (waitStart == 0) {
            if (state == 3) waitStart = GetTickCount64Safe();
            continue;
        }
        const ULONGLONG now = GetTickCount64Safe();
        const int seconds = g_services->reconnectPeriod ? g_services->reconnectPeriod(static_cast<int>(k)) : 10;
        const ULONGLONG delay = static_cast<ULONGLONG>(ClampedPeriod(seconds)) * 1000;
        if (now < waitStart || now - waitStart > delay) {
            waitStart = now;
            if (state == 3) server->Connect();
            state = server->GetConnectionState();
            if (state != 1 && state != 3) waitStart = 0;
        }
        if (state == 0 || state == 2) waitStart = 0;
    }
}

void CPingBrevantTimer::OnTimer() {
    if (!g_services) return;
    if (g_services->pingConnector) g_services->pingConnector();
    for (app::IServerController* server : g_services->servers)
        if (server && server->GetConnectionState() == 2 && !server->IsConnectionAlive()) {
            // A drop, not the user's disconnect: "AutoConnection" decides whether it waits to reconnect.
            // The connection's own report of the loss is queued by now: it is kept, so that the loss is
            // handled and told as any other.
            server->Disconnect(true, false, false);
            return;
        }
}

void CLogManagerTimer::OnTimer() {
    if (!g_services || !g_services->deleteOldLogFiles) return;
    const std::time_t now = g_services->now ? g_services->now() : std::time(nullptr);
    if (now - GetDayStart(now) <= 3600) g_services->deleteOldLogFiles();
}

void SetMainFrameTimerJob(UINT id, std::function<std::shared_ptr<CMainFrameTimer>()> make) {
    if (make)
        ProgramJobs()[id] = std::move(make);
    else
        ProgramJobs().erase(id);
}

std::shared_ptr<CMainFrameTimer> MakeMainFrameTimer(UINT id, int period) {
    (void)period;
    if (const auto job = ProgramJobs().find(id); job != ProgramJobs().end()) return job->second();
    switch (id) {
        case CPostMessageTimer::kId:
            return std::make_shared<CPostMessageTimer>();
        case CReconnectTimer::kId:
            return std::make_shared<CReconnectTimer>(period);
        case CPingBrevantTimer::kId:
            return std::make_shared<CPingBrevantTimer>(period);
        case CLogManagerTimer::kId:
            return std::make_shared<CLogManagerTimer>(period);
        case 1:
            return std::make_shared<CServiceTimer>(id, period, [](const SMainFrameTimerServices& s, UINT) {
                if (s.importOrders) s.importOrders();
            });
        case 5:
            return std::make_shared<CServiceTimer>(id, period, [](const SMainFrameTimerServices& s, UINT) {
                if (s.postToMainWindow) s.postToMainWindow(kCalcPortfolioMessage, 0, 0);
            });
        case 6:
        case 10:
            return std::make_shared<CGroupOrderTimer>(id, period);
        case 7:
        case 8:
        case 9:
        case 18:
            return std::make_shared<CServiceTimer>(id, period, [](const SMainFrameTimerServices& s, UINT own) {
                if (s.externalSystems) s.externalSystems(own);
            });
        case 11:
            return std::make_shared<CServiceTimer>(id, period, [](const SMainFrameTimerServices& s, UINT) {
                if (s.externalProtocol) s.externalProtocol();
            });
        case 16:
            return std::make_shared<CServiceTimer>(id, 1000, [](const SMainFrameTimerServices& s, UINT) {
                if (s.csvExport) s.csvExport();
            });
        default:
            // 2, 12 and anything outside 1-18 have no job; 4 stays the frame's own drain timer.
            return nullptr;
    }
}

void StartMainFrameTimer(HWND window, UINT id, int period) {
    if (CMainFrameTimer* running = FindMainFrameTimer(id)) {
        if (running->GetPeriod() == period) return;
        // Both use the window's one timer of the id: the old one goes before the new one is set.
        StopMainFrameTimer(window, id);
    }
    std::shared_ptr<CMainFrameTimer> timer = MakeMainFrameTimer(id, period);
    if (!timer) return;
    g_timerWindow = window;
    MainFrameTimers[id] = timer;
    ::SetTimer(window, id, static_cast<UINT>(timer->GetPeriod()), MainFrameTimerProc);
}

bool StopMainFrameTimer(HWND window, UINT id) {
    const auto it = MainFrameTimers.find(id);
    if (it == MainFrameTimers.end()) return false;
    ::KillTimer(window, id);
    MainFrameTimers.erase(it);
    return true;
}

void StopAllMainFrameTimers(HWND window) {
    for (const auto& [id, timer] : MainFrameTimers) ::KillTimer(window, id);
    MainFrameTimers.clear();
}

// No owner is held over the tick: a job that stops its own id is gone when OnTimer returns.
void MainFrameTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    if (CMainFrameTimer* timer = FindMainFrameTimer(static_cast<UINT>(id))) timer->OnTimer();
}

}  // namespace mainframe
