#include "terminal/mainframe/ui/FrameTimers.h"

#include <map>

namespace mainframe {
namespace {

std::map<UINT, std::function<std::shared_ptr<CMainFrameTimer>()>>& ProgramJobs() {
    static std::map<UINT, std::function<std::shared_ptr<CMainFrameTimer>()>> jobs;
    return jobs;
}

}  // namespace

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
        default:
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
