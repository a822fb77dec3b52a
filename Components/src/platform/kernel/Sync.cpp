#include "platform/kernel/Sync.h"

#include <link.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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
    std::uint64_t WaitTicket() const override { return m_pulses; }
    bool IsSignalledFor(std::uint64_t ticket) const override {
        return m_signalled || (ticket < m_pulses && (m_manual || m_pulseOwed));
    }
    void OnWaitSatisfiedFor(std::uint64_t ticket) override {
        if (m_manual) return;
        if (m_signalled)
            m_signalled = false;
        else if (ticket < m_pulses)
            m_pulseOwed = false;
    }
    void Set() {
        m_signalled = true;
        NotifyWaiters();
    }
    void Reset() { m_signalled = false; }
    // The waits begun before it hold an older ticket; an auto-reset pulse releases one of them.
    void Pulse() {
        ++m_pulses;
        m_pulseOwed = true;
        m_signalled = false;
        NotifyWaiters();
    }

private:
    bool m_manual;
    bool m_signalled;
    std::uint64_t m_pulses = 0;
    bool m_pulseOwed = false;
};

class Thread final : public EndingObject {
public:
    THREAD_START_ROUTINE routine = nullptr;
    void* argument = nullptr;
    DWORD id = 0;  // set by the new thread before its routine runs
    pthread_t native{};
    // Set by TerminateThread under the wait lock; answered by the thread itself once it runs none
    // of its code any more.
    std::atomic<bool> stopAsked{false};
    std::atomic<bool> stopAnywhere{false};
    std::atomic<bool> stopped{false};
};

// Per thread: how deep it is in holding (or waiting for) the wait lock, and a stop that came while
// it was; a thread stops only outside the lock, so the lock is never lost with it.
thread_local std::atomic<int> t_waitLockDepth{0};
thread_local std::atomic<bool> t_stopPending{false};
thread_local Thread* t_self = nullptr;

// A real-time signal that nothing else in the program uses.
int StopSignal() { return SIGRTMIN + 4; }

// The thread takes no signal and runs nothing again; only the end of the process ends it.
[[noreturn]] void StopHere() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    for (;;) sigsuspend(&all);
}

// The program's own code, where a thread holds no lock of the C library or any other library.
std::uintptr_t g_ownCodeStart = 0;
std::uintptr_t g_ownCodeEnd = 0;

bool IsSystemCall(std::uintptr_t address) {
    unsigned char code[2];
    iovec local{code, sizeof code};
    iovec remote{reinterpret_cast<void*>(address), sizeof code};
    return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == sizeof code && code[0] == 0x0F &&
           code[1] == 0x05;
}

// Where a thread can be stopped without keeping a lock of a library: in the program's own code, or
// blocked in a system call. The signal leaves a blocked call to be made again (at the call) or
// failed with EINTR (just after it); a call that had just returned, inside a locked library
// function as like as not, is neither.
bool AtStopPoint(const void* context) {
#if defined(__x86_64__)
    const greg_t* registers = static_cast<const ucontext_t*>(context)->uc_mcontext.gregs;
    const auto pc = static_cast<std::uintptr_t>(registers[REG_RIP]);
    if (pc >= g_ownCodeStart && pc < g_ownCodeEnd) return true;
    const int saved = errno;
    const bool blocked = IsSystemCall(pc) || (registers[REG_RAX] == -EINTR && IsSystemCall(pc - 2));
    errno = saved;
    return blocked;
#else
    (void)context;
    return true;
#endif
}

void OnStopSignal(int, siginfo_t*, void* context) {
    Thread* self = t_self;
    if (!self || !self->stopAsked.load()) return;
    // Elsewhere (inside malloc, say) it is asked again a moment later.
    if (!self->stopAnywhere.load() && !AtStopPoint(context)) return;
    if (t_waitLockDepth.load(std::memory_order_relaxed) > 0) {
        t_stopPending.store(true, std::memory_order_relaxed);
        self->stopped.store(true);
        return;
    }
    self->stopped.store(true);
    StopHere();
}

void InstallStopHandler() {
    static std::once_flag once;
    std::call_once(once, [] {
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void*) {
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                    if (segment.p_type != PT_LOAD || !(segment.p_flags & PF_X)) continue;
                    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
                    if (!g_ownCodeStart || start < g_ownCodeStart) g_ownCodeStart = start;
                    g_ownCodeEnd = std::max<std::uintptr_t>(g_ownCodeEnd, start + segment.p_memsz);
                }
                return 1;  // the program comes first
            },
            nullptr);
        struct sigaction action {};
        action.sa_sigaction = &OnStopSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigfillset(&action.sa_mask);
        sigaction(StopSignal(), &action, nullptr);
    });
}

void EnterWaitLockRegion() {
    t_waitLockDepth.fetch_add(1, std::memory_order_relaxed);
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// After the lock is let go.
void LeaveWaitLockRegion() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (t_waitLockDepth.fetch_sub(1, std::memory_order_relaxed) == 1 &&
        t_stopPending.load(std::memory_order_relaxed))
        StopHere();
}

// The wait lock held through a unique_lock, for the waits on the condition. After every wait the
// holder calls StopIfAsked before it looks at any object, which may be gone by then.
class WaitMutexHold {
public:
    WaitMutexHold() : m_region(), m_lock(WaitMutex()) { StopIfAsked(); }
    ~WaitMutexHold() = default;
    std::unique_lock<std::mutex>& Lock() { return m_lock; }
    void StopIfAsked() {
        if (!t_stopPending.load(std::memory_order_relaxed)) return;
        m_lock.unlock();
        StopHere();
    }

private:
    struct Region {
        Region() { EnterWaitLockRegion(); }
        ~Region() { LeaveWaitLockRegion(); }
    } m_region;
    std::unique_lock<std::mutex> m_lock;
};

void* ThreadEntry(void* p) {
    auto* thread = static_cast<Thread*>(p);
    t_self = thread;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, StopSignal());
    pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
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

WaitLock::WaitLock() {
    EnterWaitLockRegion();
    if (t_waitLockDepth.load(std::memory_order_relaxed) > 1) return;
    WaitMutex().lock();
    if (t_stopPending.load(std::memory_order_relaxed)) {
        WaitMutex().unlock();
        StopHere();
    }
}
WaitLock::~WaitLock() {
    if (t_waitLockDepth.load(std::memory_order_relaxed) == 1) WaitMutex().unlock();
    LeaveWaitLockRegion();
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

BOOL PulseEvent(HANDLE h) {
    auto* event = dynamic_cast<platform::Event*>(ObjectFromHandle(h));
    if (!event) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    WaitLock lock;
    event->Pulse();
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
    platform::WaitMutexHold hold;
    std::unique_lock<std::mutex>& lock = hold.Lock();
    std::vector<std::uint64_t> tickets(count);
    for (DWORD i = 0; i < count; ++i) tickets[i] = objects[i]->WaitTicket();
    bool timedOut = milliseconds == 0;
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (DWORD i = 0; i < count; ++i) all = all && objects[i]->IsSignalledFor(tickets[i]);
            if (all) {
                for (DWORD i = 0; i < count; ++i) objects[i]->OnWaitSatisfiedFor(tickets[i]);
                return WAIT_OBJECT_0;
            }
            for (auto* o : objects) o->OnWaitNotSatisfied();
        } else {
            for (DWORD i = 0; i < count; ++i) {
                if (objects[i]->IsSignalledFor(tickets[i])) {
                    objects[i]->OnWaitSatisfiedFor(tickets[i]);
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
        hold.StopIfAsked();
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
    platform::WaitMutexHold hold;
    thread->native = id;
    while (thread->id == 0) {
        platform::WaitCondition().wait(hold.Lock());
        hold.StopIfAsked();
    }
    if (threadId) *threadId = thread->id;
    return thread;
}

BOOL TerminateThread(HANDLE h, DWORD exitCode) {
    auto* thread = dynamic_cast<platform::Thread*>(ObjectFromHandle(h));
    if (!thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    platform::InstallStopHandler();
    if (thread->id == GetCurrentThreadId()) {
        {
            WaitLock lock;
            thread->End(exitCode);
        }
        platform::StopHere();
    }
    // Asked until it answers from its signal handler: at once in its own code or a blocking call, a
    // moment later when it was inside a library, anywhere once a second has gone by.
    const auto anywhere = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!thread->stopped.load()) {
        {
            WaitLock lock;
            // Before its end the thread exists and can take the signal.
            if (thread->Ended()) return TRUE;
            thread->stopAsked = true;
            if (std::chrono::steady_clock::now() >= anywhere) thread->stopAnywhere = true;
            if (const int err = pthread_kill(thread->native, platform::StopSignal())) {
                SetLastError(platform::ErrorFromErrno(err));
                return FALSE;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WaitLock lock;
    if (!thread->Ended()) thread->End(exitCode);
    return TRUE;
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
