#pragma once
// Helpers of window tests: waiting on the GUI loop, and the widgets behind handles.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>

namespace testing_support {

// Runs the GUI loop until the condition holds or the time is up; the condition's last answer.
// On the GUI thread it sleeps until an event comes, so that a wait ends on the event that meets it
// and costs no processor time meanwhile; a timer wakes it for what another thread makes true without
// an event.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 2000) {
    QElapsedTimer timer;
    timer.start();
    QCoreApplication* application = QCoreApplication::instance();
    const bool guiThread = application && QThread::currentThread() == application->thread();
    QTimer wake;
    if (guiThread) wake.start(10);
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        if (guiThread) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    return true;
}

// Runs the GUI loop for a while.
inline void Pump(int milliseconds) {
    WaitUntil([] { return false; }, milliseconds);
}

}  // namespace testing_support
