/*
 * Moves points and rectangles into a monitor's work area, the part not taken by the taskbar. The
 * rectangle arithmetic sits in one function that touches no window; the others find a monitor and
 * hand it the work area.
 */
#include "terminal/foundation/ui/WorkArea.h"

#include <algorithm>

#include "platform/ui/Window.h"
#include "platform/ui/frame/Monitor.h"

int AdjustPointXToWorkArea(int x, int y) {
    const POINT point{x, y};
    if (MonitorFromPoint(point, MONITOR_DEFAULTTONULL)) return x;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR nearest = MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST);
    if (!nearest || !GetMonitorInfo(nearest, &info)) return x;
    // With a work area from 0 to 1920, x = 2500 becomes 1920.
    return std::clamp(x, static_cast<int>(info.rcWork.left), static_cast<int>(info.rcWork.right));
}

RECT FitRectToWorkArea(RECT rect, const RECT& work) {
    auto shift = [&](LONG dx, LONG dy) {
        rect.left += dx;
        rect.right += dx;
        rect.top += dy;
        rect.bottom += dy;
    };
    // The order decides which edge wins. A window from 100 to 2200 in a work area of 0 to 1920
    // first moves to -180..1920, then to 0..2100, so its left edge stays visible.
    if (rect.right > work.right) shift(work.right - rect.right, 0);
    if (rect.left < work.left) shift(work.left - rect.left, 0);
    if (rect.bottom > work.bottom) shift(0, work.bottom - rect.bottom);
    if (rect.top < work.top) shift(0, work.top - rect.top);
    return rect;
}

RECT FitRectToPrimaryWorkArea(RECT rect) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (!primary || !GetMonitorInfo(primary, &info)) return rect;
    const RECT& work = info.rcWork;
    // Shrinking comes before the move, so the result fits on both sides.
    rect.right = rect.left + std::min(rect.right - rect.left, work.right - work.left);
    rect.bottom = rect.top + std::min(rect.bottom - rect.top, work.bottom - work.top);
    return FitRectToWorkArea(rect, work);
}

void KeepWindowInWorkArea(HWND window) {
    RECT rect{};
    if (!window || !::GetWindowRect(window, &rect)) return;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromPoint(
        POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfo(monitor, &info)) return;
    const RECT fitted = FitRectToWorkArea(rect, info.rcWork);
    // A window already inside gets no needless move.
    if (fitted.left != rect.left || fitted.top != rect.top)
        ::SetWindowPos(window, nullptr, fitted.left, fitted.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
