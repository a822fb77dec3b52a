#pragma once

#include <string>

#include "platform/kernel/Types.h"
#include "terminal/foundation/Sync.h"

namespace Win32 {

// Base of every worker thread: the derived class gives the name and the body; the body watches the
// stop event. The body runs under the crash capture scope, and nothing it throws leaves the thread.
//
// A body that does not end within the time a stop allows is left to run while its object lives: the
// stop gives up waiting, writes the fact to the "threads" log and lets the body run on, and the object
// refuses a new start until that body has ended. Its destructor gives such a body one more second and
// then terminates it (logged too), so the body never runs over the freed object and never holds up
// the program's exit.
class CThread {
public:
    CThread();
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    virtual void Start();
    virtual void Stop(DWORD milliseconds);
    virtual void SignalStop();
    virtual std::string GetName() const = 0;
    virtual int Run() = 0;

    // True when the thread has ended (at once when there is none); false when the time ran out.
    bool Wait(DWORD milliseconds);
    bool IsRunning();
    CManualResetEvent& GetStopEvent() { return m_stopEvent; }
    DWORD GetThreadId() const { return m_threadId; }

protected:
    // For derived destructors: stop before the members that the body uses are destroyed.
    void StopInDestructor();
    // For a derived destructor whose body holds locks and objects of others (a connection and its
    // controller): stop and wait for the body however long it takes, so it is never cut off while
    // holding them and never runs over the object (the "threads" log says when a second has passed).
    void JoinInDestructor();

private:
    static unsigned Entry(void* self);
    void ReleaseHandle();
    bool DetachedBodyRunning();

    // The name as GetName gave it at the last start, for texts written when the derived part of the
    // object may already be gone (the destructor's stop).
    std::string m_name;
    HANDLE m_thread = INVALID_HANDLE_VALUE;
    DWORD m_threadId = 0;
    // A body that outlived its stop; waited for before a new start and by the destructor.
    HANDLE m_detached = INVALID_HANDLE_VALUE;
    CManualResetEvent m_stopEvent{false};
};

}  // namespace Win32
