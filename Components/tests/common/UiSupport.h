#pragma once
// Helpers of window tests: waiting on the GUI loop, and the widgets behind handles.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace testing_support {

// Runs the GUI loop until the condition holds or the time is up; the condition's last answer.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Runs the GUI loop for a while.
inline void Pump(int milliseconds) {
    WaitUntil([] { return false; }, milliseconds);
}

}  // namespace testing_support
