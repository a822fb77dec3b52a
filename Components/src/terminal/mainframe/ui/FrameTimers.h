#pragma once
// Starting and stopping the main window's periodic jobs: the objects of the process-wide timer table
// (terminal/app/MainFrameTimers.h) with a window timer each on the main window, whose ticks the timer
// procedure hands to the object of their id. Only ids with a job class make an object; the table and
// the timers belong to the GUI thread.

#include <functional>
#include <memory>

#include "platform/ui/Window.h"
#include "terminal/app/MainFrameTimers.h"

namespace mainframe {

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
