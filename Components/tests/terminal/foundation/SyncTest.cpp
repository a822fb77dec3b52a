#include "terminal/foundation/Sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace Win32;

TEST(FoundationEvents, WaitsAndResetModes) {
    CManualResetEvent manual(false);
    EXPECT_FALSE(manual.Wait(0));
    manual.Set();
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));

    CAutoResetEvent automatic(true);
    EXPECT_TRUE(automatic.Wait(0));
    EXPECT_FALSE(automatic.Wait(0));
}

TEST(FoundationEvents, WaitEndsWhenAnotherThreadSets) {
    CAutoResetEvent event(false);
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(5000));
    setter.join();
}

TEST(FoundationLocks, ReentryAndExceptionsLeaveTheSectionFree) {
    CCriticalSection section;
    section.Enter();
    section.Enter();
    section.Leave();
    section.Leave();
    try {
        CLock lock(section);
        CLock again(section);
        throw std::runtime_error("inside");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> entered{false};
    std::thread other([&] {
        CLock lock(section);
        entered = true;
    });
    other.join();
    EXPECT_TRUE(entered);
}

TEST(FoundationLocks, TryEnterAndAnEarlyUnlockLeaveTheSectionOnce) {
    CCriticalSection section;
    const auto freeForAnotherThread = [&] {
        bool entered = false;
        std::thread other([&] {
            entered = section.TryEnter();
            if (entered) section.Leave();
        });
        other.join();
        return entered;
    };
    {
        CLock lock(section);
        EXPECT_FALSE(freeForAnotherThread());
        lock.Unlock();
        EXPECT_TRUE(freeForAnotherThread());
        lock.Unlock();
    }
    // The destructor did not leave a section it no longer held: another thread still gets it.
    EXPECT_TRUE(freeForAnotherThread());
}

TEST(FoundationEvents, TheWaitWithoutLimitEndsAtTheSignal) {
    CManualResetEvent started(false);
    std::thread worker([&] { started.Set(); });
    EXPECT_TRUE(started.Wait());
    worker.join();
}

TEST(FoundationEvents, APulseFreesAWaitingThreadAndKeepsNothing) {
    CAutoResetEvent event(false);
    event.Pulse();
    EXPECT_FALSE(event.Wait(0));
    std::atomic<bool> released{false};
    std::thread waiter([&] { released = event.Wait(60000); });
    for (int i = 0; i < 6000 && !released; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        event.Pulse();
    }
    waiter.join();
    EXPECT_TRUE(released);
    EXPECT_FALSE(event.Wait(0));
}
