/*
 * Checks waits on events and threads, thread-local slots and interlocked counting, using real
 * threads and short delays. Plain variables written by a thread are read after a join or a
 * successful wait on that thread, and the count that is polled while threads run is atomic. Waits
 * with a bounded timeout keep a lost signal from hanging most of these checks.
 */
#include "platform/kernel/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/kernel/Error.h"
#include "platform/kernel/Time.h"

TEST(KernelWaits, AutoResetEventReleasesOneWaitOnly) {
    // Auto-reset and signalled from the start: the first wait uses the signal up, so the second
    // finds none.
    HANDLE e = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(KernelWaits, WaitAnyReportsTheFirstSignalledAndTimesOut) {
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE b = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE both[] = {a, b};
    const auto start = GetTickCount64();
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 50), WAIT_TIMEOUT);
    // The limit is 45 and not 50 to allow for the coarseness of the tick count.
    EXPECT_GE(GetTickCount64() - start, 45u);
    std::thread setter([b] {
        Sleep(20);
        SetEvent(b);
    });
    // The event b stands at index 1 of the array, hence WAIT_OBJECT_0 + 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    // Being manual-reset, b is still signalled after the wait above. A wait for both fails all the
    // same until a is set too.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    SetEvent(a);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(a);
    CloseHandle(b);
}

TEST(KernelWaits, InvalidHandleFailsWithItsCode) {
    EXPECT_EQ(WaitForSingleObject(INVALID_HANDLE_VALUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

namespace {
// Stores the id the thread sees for itself, to be compared with the one BeginThread reported, and
// returns a value to be found again as the exit code.
unsigned ReturnSeven(void* p) {
    *static_cast<DWORD*>(p) = GetCurrentThreadId();
    return 7;
}
}  // namespace

TEST(KernelThreads, HandleIsSignalledWithTheExitCodeAndTheIdMatches) {
    DWORD seenId = 0, id = 0;
    HANDLE t = BeginThread(&ReturnSeven, &seenId, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(seenId, id);
    EXPECT_NE(id, GetCurrentThreadId());
    CloseHandle(t);
}

TEST(KernelTls, SlotsAreIndependentPerThread) {
    const DWORD slot = TlsAlloc();
    ASSERT_NE(slot, TLS_OUT_OF_INDEXES);
    int here = 1, there = 2;
    TlsSetValue(slot, &here);
    std::thread other([&] {
        // A thread that has stored nothing reads null, although the first thread has already
        // filled the same slot.
        EXPECT_EQ(TlsGetValue(slot), nullptr);
        TlsSetValue(slot, &there);
        EXPECT_EQ(TlsGetValue(slot), &there);
    });
    other.join();
    EXPECT_EQ(TlsGetValue(slot), &here);
    EXPECT_TRUE(TlsFree(slot));
    EXPECT_FALSE(TlsFree(slot));
}

TEST(KernelTls, ReusedSlotReadsNullOnEveryThread) {
    const DWORD first = TlsAlloc();
    int value = 1;
    TlsSetValue(first, &value);
    TlsFree(first);
    const DWORD again = TlsAlloc();
    // The freed index must be handed out again; with another slot, the null check below would say
    // nothing about the old value.
    EXPECT_EQ(again, first);
    EXPECT_EQ(TlsGetValue(again), nullptr);
    TlsFree(again);
}

TEST(KernelInterlocked, CountsFromManyThreads) {
    volatile LONG counter = 0;
    std::thread threads[8];
    for (auto& t : threads)
        t = std::thread([&] {
            for (int i = 0; i < 10000; ++i) InterlockedIncrement(&counter);
        });
    for (auto& t : threads) t.join();
    // Eight threads with 10,000 steps each make 80,000; a lost update would leave less.
    EXPECT_EQ(counter, 80000);
    // The call returns the value found before the exchange, so 80,000 means that it matched and 5
    // was stored.
    EXPECT_EQ(InterlockedCompareExchange(&counter, 5, 80000), 80000);
    EXPECT_EQ(counter, 5);
}

TEST(KernelWaits, APulseReleasesTheWaitsUnderWayAndLeavesTheEventNotSignalled) {
    for (const BOOL manual : {TRUE, FALSE}) {
        HANDLE e = CreateEvent(nullptr, manual, FALSE, nullptr);
        // Nobody waits: nothing is kept for a later wait.
        ASSERT_TRUE(PulseEvent(e));
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);

        constexpr int kWaiters = 3;
        std::atomic<int> released{0};
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i)
            waiters.emplace_back([&] {
                // The limit of 60 s equals the 6000 rounds of 10 ms below, so a waiter is normally
                // let out by a pulse long before it times out.
                if (WaitForSingleObject(e, 60000) == WAIT_OBJECT_0) ++released;
            });
        // A waiter that has not begun its wait yet misses a pulse: pulse until every one is out.
        int pulses = 0;
        for (int i = 0; i < 6000 && released < kWaiters; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_TRUE(PulseEvent(e));
            ++pulses;
        }
        for (std::thread& t : waiters) t.join();
        EXPECT_EQ(released, kWaiters) << manual;
        // One wait per pulse from an auto-reset event.
        if (!manual) {
            // Three waiters need at least three pulses here. A manual-reset event can let several
            // out with one pulse, so it has no such lower bound.
            EXPECT_GE(pulses, kWaiters);
        }
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << manual;
        CloseHandle(e);
    }
    EXPECT_FALSE(PulseEvent(nullptr));
}
