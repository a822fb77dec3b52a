/*
 * Finds the monitor for a point and reports its rectangles, using Qt's list of screens. A monitor
 * handle is simply the QScreen pointer recast, so nothing is allocated or released. Both calls
 * read the current list afresh, which is how a handle to a disconnected screen gets noticed.
 */
#include "platform/ui/frame/Monitor.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// QRect::right() is left + width - 1, while a RECT ends one past the last pixel: a screen 1920
// wide at 0 gives 1920, not 1919.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

HMONITOR Handle(QScreen* screen) { return reinterpret_cast<HMONITOR>(screen); }

// How far the point lies outside the rectangle, squared; 0 inside.
std::int64_t Distance(const QRect& r, const QPoint& p) {
    const std::int64_t dx = p.x() < r.left() ? r.left() - p.x() : p.x() > r.right() ? p.x() - r.right() : 0;
    const std::int64_t dy = p.y() < r.top() ? r.top() - p.y() : p.y() > r.bottom() ? p.y() - r.bottom() : 0;
    return dx * dx + dy * dy;
}

}  // namespace

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QPoint p(point.x, point.y);
    QScreen* nearest = nullptr;
    std::int64_t best = INT64_MAX;
    for (QScreen* screen : screens) {
        // Distance 0 means inside, so the first screen containing the point wins and the flags are
        // not consulted.
        const std::int64_t distance = Distance(screen->geometry(), p);
        if (distance == 0) return Handle(screen);
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    if (flags == MONITOR_DEFAULTTONEAREST) return Handle(nearest);
    if (flags == MONITOR_DEFAULTTOPRIMARY) return Handle(QGuiApplication::primaryScreen());
    return nullptr;
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    if (!monitor || !info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
    const QList<QScreen*> screens = QGuiApplication::screens();
    auto* screen = reinterpret_cast<QScreen*>(monitor);
    // The handle is compared with the live screens before it is dereferenced, since its QScreen
    // may have been deleted.
    if (std::find(screens.begin(), screens.end(), screen) == screens.end()) return FALSE;
    info->rcMonitor = ToRect(screen->geometry());
    info->rcWork = ToRect(screen->availableGeometry());
    info->dwFlags = screen == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}
