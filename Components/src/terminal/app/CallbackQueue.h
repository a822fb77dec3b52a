#pragma once
// The way from any thread to the GUI thread: a thread wraps its work in a CustomCallback and posts it;
// the main window runs the queue when it gets kCallbackQueueMessage (and at points of its own, among
// them while it closes), so every callback runs on the GUI thread in the order it was posted.

#include <vector>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"

// WM_USER + 600: posted to the main window when the queue has turned non-empty.
constexpr UINT kCallbackQueueMessage = 0x0400 + 600;

class CustomCallback {
public:
    // Does the work on the GUI thread and ends by destroying the callback (delete this). A Run that
    // throws must not have destroyed it: the queue then does.
    virtual void Run() = 0;
    virtual ~CustomCallback() = default;
};

class CCustomCallbackQueue {
public:
    CCustomCallbackQueue() = default;
    // Callbacks that never ran are destroyed with the queue.
    ~CCustomCallbackQueue();
    CCustomCallbackQueue(const CCustomCallbackQueue&) = delete;
    CCustomCallbackQueue& operator=(const CCustomCallbackQueue&) = delete;

    // The process's queue, made on first use (safely, whichever thread comes first).
    static CCustomCallbackQueue& Instance();

    // Any thread. Takes a callback made on the heap (null is ignored). Unless `noNotification`, the
    // first post of a batch that finds the controller's main window posts kCallbackQueueMessage to it;
    // later posts of the batch add to it silently, and a callback posted while there is no main window
    // waits for the next run of the queue or the next post that finds the window.
    void Post(CustomCallback* callback, bool noNotification = false);

    // GUI thread only. Runs batch after batch until the queue is empty, callbacks posted meanwhile
    // included. A callback that throws is reported in a message box ("\"message\" at place" for a
    // Win32::CException, "Error while processing custom callback" for anything else; caption
    // "Ошибка"), destroyed, and the next one runs. True when at least one callback ran to its end;
    // false when none did, or at once, touching nothing, when called again from inside a callback.
    bool Process();

private:
    Win32::CCriticalSection m_lock;
    std::vector<CustomCallback*> m_pending;
    bool m_notified = false;  // a message is on its way for the pending batch; under the lock
    bool m_processing = false;
};
