#pragma once
// The monitors with the Windows names and numbers, over the screens Qt knows: a monitor's whole
// rectangle and its work area (the part the task bars and panels leave), in screen coordinates.

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"

using HMONITOR = struct HMONITOR__*;

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;

constexpr DWORD MONITORINFOF_PRIMARY = 1;

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};

// The monitor the point lies on; off every monitor, the one `flags` names (null for DEFAULTTONULL).
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
// FALSE for a monitor that is gone or a record whose cbSize is too small.
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
