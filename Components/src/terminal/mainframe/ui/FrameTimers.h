#pragma once
// Starting and stopping the main window's periodic jobs: the objects of the process-wide timer table
// (terminal/app/MainFrameTimers.h) with a window timer each on the main window, whose ticks the timer
// procedure hands to the object of their id. Only ids with a job class make an object; the table and
// the timers belong to the GUI thread.

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Window.h"
#include "terminal/app/MainFrameTimers.h"

namespace app {
class IServerController;
}

namespace mainframe {

// What the jobs act on; the main frame hands them its own while its timers run. A null function
// leaves its job with nothing to do (the parts that would give it work come later).
struct SMainFrameTimerServices {
    // The server controllers in list order.
    std::vector<app::IServerController*> servers;
    // A server's "Period" in seconds, the wait before reconnecting it; null: 10.
    std::function<int(int serverIndex)> reconnectPeriod;
    // The log clean-up.
    std::function<void()> deleteOldLogFiles;
    // The local time; null: the system's.
    std::function<std::time_t()> now;
    // The active trading connector's refresh, when it is the terminal's own connector.
    std::function<void()> pingConnector;
    // Post to the main window.
    std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> postToMainWindow;
    // The order import's pass, the external systems manager's tick (by timer id), the external
    // protocol's requests, the shared DDE/CSV pass.
    std::function<void()> importOrders;
    std::function<void(UINT id)> externalSystems;
    std::function<void()> externalProtocol;
    std::function<void()> csvExport;
    // The pending group operation of the trust manager: true once done or dropped; null: there is
    // no bridge, and the job ends at its first tick.
    std::function<bool(bool giveUp)> groupOperation;
};
// Null: the jobs have nothing to act on.
void SetMainFrameTimerServices(const SMainFrameTimerServices* services);

// Reconnect (3): a server seen lost and waiting (state 3) is connected again its own period later,
// and again each period while it stays connecting or waiting; the wait ends once it is connected or
// disconnected for good. Periods are clamped to 1-99999 s.
class CReconnectTimer : public CMainFrameTimer {
public:
    static constexpr UINT kId = 3;
    explicit CReconnectTimer(int period) : CMainFrameTimer(kId, period) {}
    void OnTimer() override;

private:
    std::vector<ULONGLONG> m_waitStart;  // per server; 0: not waiting
};

// Ping (13): the connector's refresh, then the first logged-in server whose connection thread has
// stopped is dropped (its "AutoConnection" decides whether it waits to reconnect); one a tick.
class CPingBrevantTimer : public CMainFrameTimer {
public:
    static constexpr UINT kId = 13;
    explicit CPingBrevantTimer(int period) : CMainFrameTimer(kId, period) {}
    void OnTimer() override;
};

// Log clean-up (14, hourly): on the tick within the first hour after local midnight (3600 s
// included).
class CLogManagerTimer : public CMainFrameTimer {
public:
    static constexpr UINT kId = 14;
    explicit CLogManagerTimer(int period) : CMainFrameTimer(kId, period) {}
    void OnTimer() override;
};

// The job of an id started with that period; null for an id without one. Ids 15, 16 and 17 always
// tick every 1000 ms.
std::shared_ptr<CMainFrameTimer> MakeMainFrameTimer(UINT id, int period);
// The job the program gives an id the frame has none of itself (the market scanners' 15); a null
// maker takes it away again. Set before the frame starts its timers.
void SetMainFrameTimerJob(UINT id, std::function<std::shared_ptr<CMainFrameTimer>()> make);

// The timer of the id runs on the window with the period: one already running with that period keeps
// its object (and its state); one with another period is replaced. An id without a job changes nothing.
void StartMainFrameTimer(HWND window, UINT id, int period);
// False when the id had no timer.
bool StopMainFrameTimer(HWND window, UINT id);
void StopAllMainFrameTimers(HWND window);

// The window timers' procedure: the tick goes to the object of its id; an id without one is ignored.
void MainFrameTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

}  // namespace mainframe
