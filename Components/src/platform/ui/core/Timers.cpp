// Timers by id: each is a Qt timer of the window's widget whose WM_TIMER goes through the loop's
// filters, or to the timer's procedure when it has one.
#include <QTimer>
#include <algorithm>
#include <map>

#include "platform/kernel/Time.h"
#include "platform/ui/core/WindowObject.h"

using namespace platform::ui;

namespace {

// Thread timers: owned here, ids counted from a high base so they never meet a window's own ids.
UINT_PTR g_firingThreadTimer = 0;

std::map<UINT_PTR, QTimer*>& ThreadTimers() {
    static std::map<UINT_PTR, QTimer*> timers;
    return timers;
}

UINT_PTR SetThreadTimer(UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    static UINT_PTR next = 0x7FFF0000;
    auto& timers = ThreadTimers();
    if (!id || !timers.count(id)) {
        do {
            id = ++next;
        } while (timers.count(id));
    }
    QTimer*& timer = timers[id];
    if (!timer) timer = new QTimer;
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, [id, proc] {
        const UINT_PTR outer = g_firingThreadTimer;
        g_firingThreadTimer = id;
        if (proc) proc(nullptr, WM_TIMER, id, GetTickCount());
        g_firingThreadTimer = outer;
    });
    timer->start(static_cast<int>(std::max<UINT>(milliseconds, 1)));
    return id;
}

BOOL KillThreadTimer(UINT_PTR id) {
    auto& timers = ThreadTimers();
    const auto it = timers.find(id);
    if (it == timers.end()) return FALSE;
    // The tick that kills its own timer is still inside the timer's signal.
    it->second->stop();
    if (id == g_firingThreadTimer)
        it->second->deleteLater();
    else
        delete it->second;
    timers.erase(it);
    return TRUE;
}

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
    if (!window) return SetThreadTimer(id, milliseconds, proc);
    WindowObject* w = FindWindow(window);
    if (!w || !w->widget) return 0;
    QTimer*& timer = w->timers[id];
    if (!timer) timer = new QTimer(w->widget.data());
    timer->disconnect();
    QObject::connect(timer, &QTimer::timeout, [window, id, proc] {
        MSG m{window, WM_TIMER, id, reinterpret_cast<LPARAM>(proc), GetTickCount(), {0, 0}};
        DeliverLoopMessage(m);
    });
    timer->start(static_cast<int>(std::max<UINT>(milliseconds, 1)));
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    if (!window) return KillThreadTimer(id);
    WindowObject* w = FindWindow(window);
    if (!w) return FALSE;
    auto it = w->timers.find(id);
    if (it == w->timers.end()) return FALSE;
    delete it->second;
    w->timers.erase(it);
    return TRUE;
}
