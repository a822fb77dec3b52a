// Timers by id: each is a Qt timer of the window's widget whose WM_TIMER goes through the loop's
// filters, or to the timer's procedure when it has one.
#include <QTimer>
#include <algorithm>

#include "platform/kernel/Time.h"
#include "platform/ui/core/WindowObject.h"

using namespace platform::ui;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc) {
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
    WindowObject* w = FindWindow(window);
    if (!w) return FALSE;
    auto it = w->timers.find(id);
    if (it == w->timers.end()) return FALSE;
    delete it->second;
    w->timers.erase(it);
    return TRUE;
}
