#include "platform/kernel/Sync.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/Error.h"

namespace platform {
namespace {

// One lock and one condition for every waitable object: signalled states change rarely compared
// with the work between them, and a single condition makes waits on several objects simple.
std::mutex& WaitMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& WaitCondition() {
    static std::condition_variable c;
    return c;
}

class Event final : public KernelObject {
public:
    Event(bool manual, bool signalled) : m_manual(manual), m_signalled(signalled) {}
    bool IsWaitable() const override { return true; }
    bool IsSignalled() const override { return m_signalled; }
    void OnWaitSatisfied() override {
        if (!m_manual) m_signalled = false;
    }
    void Set() {
        m_signalled = true;
        NotifyWaiters();
    }
    void Reset() { m_signalled = false; }

private:
    bool m_manual;
    bool m_signalled;
};

class Thread final : public EndingObject {
public:
    THREAD_START_ROUTINE routine = nullptr;
    void* argument = nullptr;
    DWORD id = 0;  // set by the new thread before its routine runs
};

void* ThreadEntry(void* p) {
    auto* thread = static_cast<Thread*>(p);
    {
        WaitLock lock;
        thread->id = GetCurrentThreadId();
        KernelObject::NotifyWaiters();
    }
    const DWORD code = thread->routine(thread->argument);
    {
        WaitLock lock;
        thread->End(code);
    }
    thread->Release();  // the reference the running thread held
    return nullptr;
}

}  // namespace

static thread_local int t_waitLockDepth = 0;

WaitLock::WaitLock() {
    if (t_waitLockDepth++ == 0) WaitMutex().lock();
}
WaitLock::~WaitLock() {
    if (--t_waitLockDepth == 0) WaitMutex().unlock();
}

void KernelObject::AddRef() {
    WaitLock lock;
    ++m_refs;
}

bool KernelObject::TryAddRef() {
    WaitLock lock;
    if (m_refs == 0) return false;
    ++m_refs;
    return true;
}

void KernelObject::Release() {
    bool last;
    {
        WaitLock lock;
        last = --m_refs == 0;
    }
    if (last) delete this;
}

void KernelObject::NotifyWaiters() { WaitCondition().notify_all(); }

KernelObject* ObjectFromHandle(HANDLE h) {
    if (h == nullptr || h == INVALID_HANDLE_VALUE) return nullptr;
    return static_cast<KernelObject*>(h);
}

}  // namespace platform

using platform::KernelObject;
using platform::ObjectFromHandle;
using platform::WaitLock;

BOOL CloseHandle(HANDLE h) {
    KernelObject* object = ObjectFromHandle(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Release();
    return TRUE;
}

HANDLE CreateEvent(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, const char*) {
    return new platform::Event(manualReset != FALSE, initialState != FALSE);
}

BOOL SetEvent(HANDLE h) {
    auto* event = dynamic_cast<platform::Event*>(ObjectFromHandle(h));
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WaitLock lock;
    event->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE h) {
    auto* event = dynamic_cast<platform::Event*>(ObjectFromHandle(h));
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WaitLock lock;
    event->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE h, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &h, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::vector<KernelObject*> objects(count);
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = ObjectFromHandle(handles[i]);
        if (!objects[i] || !objects[i]->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
    }
    bool polled = false;
    for (auto* o : objects) polled = polled || o->IsPolled();
    constexpr auto kPollInterval = std::chrono::milliseconds(10);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock lock(platform::WaitMutex());
    bool timedOut = milliseconds == 0;
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (auto* o : objects) all = all && o->IsSignalled();
            if (all) {
                for (auto* o : objects) o->OnWaitSatisfied();
                return WAIT_OBJECT_0;
            }
            for (auto* o : objects) o->OnWaitNotSatisfied();
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignalled()) {
                    objects[i]->OnWaitSatisfied();
                    return WAIT_OBJECT_0 + i;
                }
            }
        }
        if (timedOut) return WAIT_TIMEOUT;
        if (milliseconds == INFINITE && !polled) {
            platform::WaitCondition().wait(lock);
        } else if (milliseconds == INFINITE) {
            platform::WaitCondition().wait_for(lock, kPollInterval);
        } else {
            const auto now = std::chrono::steady_clock::now();
            const auto until = polled ? std::min(deadline, now + kPollInterval) : deadline;
            platform::WaitCondition().wait_until(lock, until);
            timedOut = std::chrono::steady_clock::now() >= deadline;
        }
    }
}

HANDLE BeginThread(THREAD_START_ROUTINE routine, void* argument, DWORD* threadId) {
    auto* thread = new platform::Thread;
    thread->routine = routine;
    thread->argument = argument;
    thread->AddRef();  // released by the thread when its routine has returned

    pthread_t id;
    const int err = pthread_create(&id, nullptr, platform::ThreadEntry, thread);
    if (err != 0) {
        SetLastError(platform::ErrorFromErrno(err));
        thread->Release();
        thread->Release();
        return nullptr;
    }
    pthread_detach(id);
    std::unique_lock lock(platform::WaitMutex());
    platform::WaitCondition().wait(lock, [thread] { return thread->id != 0; });
    if (threadId) *threadId = thread->id;
    return thread;
}

BOOL GetExitCodeThread(HANDLE h, DWORD* exitCode) {
    auto* thread = dynamic_cast<platform::Thread*>(ObjectFromHandle(h));
    if (!thread || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WaitLock lock;
    *exitCode = thread->Ended() ? thread->ExitCode() : STILL_ACTIVE;
    return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

namespace {

constexpr DWORD kTlsSlots = 128;

// A slot handed out again reads as null on every thread: each allocation gets a new generation, and
// a thread's value counts only while it was stored under the slot's current generation.
struct TlsValue {
    std::uint64_t generation = 0;
    void* value = nullptr;
};

std::mutex g_tlsMutex;
bool g_tlsUsed[kTlsSlots];
std::atomic<std::uint64_t> g_tlsGeneration[kTlsSlots];
std::atomic<std::uint64_t> g_nextGeneration{1};
thread_local TlsValue t_tls[kTlsSlots];

}  // namespace

DWORD TlsAlloc() {
    std::lock_guard lock(g_tlsMutex);
    for (DWORD i = 0; i < kTlsSlots; ++i) {
        if (!g_tlsUsed[i]) {
            g_tlsUsed[i] = true;
            g_tlsGeneration[i] = g_nextGeneration++;
            return i;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index) {
    std::lock_guard lock(g_tlsMutex);
    if (index >= kTlsSlots || !g_tlsUsed[index]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_tlsUsed[index] = false;
    g_tlsGeneration[index] = 0;
    return TRUE;
}

void* TlsGetValue(DWORD index) {
    if (index >= kTlsSlots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    const TlsValue& v = t_tls[index];
    return v.generation == g_tlsGeneration[index].load(std::memory_order_relaxed) ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD index, void* value) {
    if (index >= kTlsSlots) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    t_tls[index] = {g_tlsGeneration[index].load(std::memory_order_relaxed), value};
    return TRUE;
}

LONG InterlockedIncrement(volatile LONG* v) { return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* v) { return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(volatile LONG* t, LONG v) { return __atomic_exchange_n(t, v, __ATOMIC_SEQ_CST); }
LONG InterlockedExchangeAdd(volatile LONG* t, LONG v) { return __atomic_fetch_add(t, v, __ATOMIC_SEQ_CST); }
LONG InterlockedCompareExchange(volatile LONG* t, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(t, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
