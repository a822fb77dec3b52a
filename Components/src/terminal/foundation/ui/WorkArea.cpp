#include "terminal/foundation/ui/WorkArea.h"

#include <algorithm>

#include "platform/ui/frame/Monitor.h"

int AdjustPointXToWorkArea(int x, int y) {
    const POINT point{x, y};
    if (MonitorFromPoint(point, MONITOR_DEFAULTTONULL)) return x;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR nearest = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (!nearest || !GetMonitorInfo(nearest, &info)) return x;
    return std::clamp(x, static_cast<int>(info.rcWork.left), static_cast<int>(info.rcWork.right));
}
