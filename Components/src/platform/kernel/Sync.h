#pragma once
// Kernel objects behind HANDLE: events, threads and the waits on them, thread-local storage slots
// and interlocked counters, with the Windows calls' names, arguments and results.

#include <cstdint>

#include "platform/kernel/Types.h"

namespace platform {

// Base of every object a HANDLE points to. A handle holds one reference; CloseHandle drops it.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    void AddRef();
    void Release();

    // Waitable objects answer these under the process-wide wait lock.
    virtual bool IsWaitable() const { return false; }
    virtual bool IsSignalled() const { return false; }
    // Called when a wait is satisfied by this object (an auto-reset event resets itself).
    virtual void OnWaitSatisfied() {}
    // Objects that another process changes: no notification comes, so a wait looks at them again
    // every few milliseconds.
    virtual bool IsPolled() const { return false; }
    // A wait for all objects found this one signalled but not the others, and goes on waiting.
    virtual void OnWaitNotSatisfied() {}
    // A wait takes a ticket of every object when it begins: an object that releases only the waits
    // begun before something happened (a pulsed event) tells them apart by it.
    virtual std::uint64_t WaitTicket() const { return 0; }
    virtual bool IsSignalledFor(std::uint64_t) const { return IsSignalled(); }
    virtual void OnWaitSatisfiedFor(std::uint64_t) { OnWaitSatisfied(); }

    // Adds a reference unless the last one is already gone (the object is on its way to deletion);
    // for registries that find objects by name.
    bool TryAddRef();

    // Wakes every waiter after a change of signalled state; call with the change made under WaitLock.
    static void NotifyWaiters();

private:
    int m_refs = 1;
    friend class WaitLock;
};

// The lock that guards the signalled state of all waitable objects.
class WaitLock {
public:
    WaitLock();
    ~WaitLock();
    WaitLock(const WaitLock&) = delete;
    WaitLock& operator=(const WaitLock&) = delete;
};

KernelObject* ObjectFromHandle(HANDLE h);

// The exit code of what has not ended yet.
constexpr DWORD kStillActive = 259;

// Signalled once, when what it stands for (a thread, a process) has ended, with its exit code.
class EndingObject : public KernelObject {
public:
    bool IsWaitable() const override { return true; }
    bool IsSignalled() const override { return m_ended; }
    // Call under WaitLock.
    void End(DWORD code) {
        m_exitCode = code;
        m_ended = true;
        NotifyWaiters();
    }
    bool Ended() const { return m_ended; }
    DWORD ExitCode() const { return m_exitCode; }

private:
    bool m_ended = false;
    DWORD m_exitCode = kStillActive;
};

}  // namespace platform

struct SECURITY_ATTRIBUTES;

BOOL CloseHandle(HANDLE h);

HANDLE CreateEvent(SECURITY_ATTRIBUTES* attributes, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting for the event at this moment (all of them for a manual-reset event,
// one for an auto-reset one) and leaves it not signalled; with nobody waiting nothing is released.
BOOL PulseEvent(HANDLE event);

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

using THREAD_START_ROUTINE = unsigned (*)(void*);

// Starts a thread; its handle is signalled when the routine has returned. 0 (and the last error) on
// failure, as the run-time library's _beginthreadex.
HANDLE BeginThread(THREAD_START_ROUTINE routine, void* argument, DWORD* threadId);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// Stops a thread of BeginThread for good and signals its handle with `exitCode`: on return it runs
// none of its code again. As with the Windows call it is not unwound: its stack and the locks of the
// program's own that it held stay as they were. It is stopped in the program's own code or blocked
// in a system call, so that it keeps no lock of the C library or another library (unless it was in a
// callback a library makes under its lock, or busy inside a library for over a second, when it is
// stopped where it is), and never with the lock of the kernel objects: a thread inside a kernel call
// stops on its way out, before it touches an object again.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
constexpr DWORD STILL_ACTIVE = platform::kStillActive;
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
void Sleep(DWORD milliseconds);

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
DWORD TlsAlloc();
BOOL TlsFree(DWORD index);
void* TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, void* value);

LONG InterlockedIncrement(volatile LONG* value);
LONG InterlockedDecrement(volatile LONG* value);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);
