#include "terminal/foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <new>
#include <stdexcept>

#include "common/FinishesWithin.h"
#include "common/TempDir.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"
#include "terminal/foundation/System.h"

using Win32::CThread;

namespace {

// Waits for its stop event, or (when stubborn) for its release event only.
class Worker : public CThread {
public:
    explicit Worker(bool stubborn = false, bool throws = false) : m_stubborn(stubborn), m_throws(throws) {}
    ~Worker() override {
        m_release.Set();
        StopInDestructor();
    }
    std::string GetName() const override { return "Worker"; }
    int Run() override {
        ++runs;
        if (m_throws) throw std::runtime_error("body failed");
        if (m_stubborn)
            m_release.Wait(INFINITE);
        else
            GetStopEvent().Wait(INFINITE);
        return 5;
    }
    void Release() { m_release.Set(); }
    std::atomic<int> runs{0};

private:
    bool m_stubborn, m_throws;
    Win32::CManualResetEvent m_release{false};
};

class Quick : public CThread {
public:
    ~Quick() override { StopInDestructor(); }
    std::string GetName() const override { return "Quick"; }
    int Run() override { return 1; }
};

// Never looks at its stop event and keeps using its own object: it counts in a member, or first
// waits on an event of its own that nobody sets.
enum class EStuck { Counts, Waits };

class Stuck : public CThread {
public:
    explicit Stuck(EStuck how) : m_how(how) {}
    ~Stuck() override { StopInDestructor(); }
    std::string GetName() const override { return "Stuck"; }
    int Run() override {
        started = true;
        if (m_how == EStuck::Waits) m_never.Wait(INFINITE);
        for (;;) m_count = m_count + 1;
    }
    std::atomic<bool> started{false};

private:
    EStuck m_how;
    volatile long m_count = 0;
    Win32::CManualResetEvent m_never{false};
};

}  // namespace

TEST(WorkerThreads, StuckBodyIsTerminatedByItsObjectsEndAndNeverTouchesItAgain) {
    for (const EStuck how : {EStuck::Counts, EStuck::Waits}) {
        const char* kind = how == EStuck::Waits ? "waits" : "counts";
        // The object lives in storage of the test's own, which stays readable after the object's end.
        auto* storage = new unsigned char[sizeof(Stuck)];
        auto* stuck = new (storage) Stuck(how);
        stuck->Start();
        while (!stuck->started) Sleep(1);
        Sleep(20);

        const auto start = GetTickCount64();
        // The end waits about a second; the upper bound leaves room for a loaded machine.
        ASSERT_TRUE(testing_support::FinishesWithin([stuck] { stuck->~Stuck(); }, std::chrono::seconds(30)))
            << "the destructor waits for the body without end";
        const auto waited = GetTickCount64() - start;
        EXPECT_GE(waited, 950u) << kind;
        EXPECT_LT(waited, 20000u) << kind;

        // Neither the count in the storage nor the event, which is gone, is touched again; a wake-up of
        // every waiter would bring a waiting body back to the gone event.
        std::memset(storage, 0xA5, sizeof(Stuck));
        Win32::CManualResetEvent other(false);
        other.Set();
        Sleep(50);
        for (size_t i = 0; i < sizeof(Stuck); ++i) ASSERT_EQ(storage[i], 0xA5) << kind << " at " << i;
        delete[] storage;
    }
    const std::string log = testing_support::ReadAll(Win32::GetModuleDirectory(nullptr) + "threads.log");
    EXPECT_NE(
        log.find("CThread::~CThread();Stuck did not end within 1000 ms of its object's end; terminated"),
        std::string::npos)
        << log;
}

TEST(WorkerThreads, StopWithoutStartReturnsAtOnce) {
    Worker w;
    w.Stop(INFINITE);
    EXPECT_TRUE(w.Wait(0));
    EXPECT_FALSE(w.IsRunning());
}

TEST(WorkerThreads, SecondStartThrowsWithTheName) {
    Worker w;
    w.Start();
    try {
        w.Start();
        FAIL() << "no exception";
    } catch (const Win32::CException& e) {
        EXPECT_STREQ(e.GetWhere(), "CThread::Start();Worker");
        EXPECT_STREQ(e.GetMessage(), "Thread already running");
    }
    EXPECT_FALSE(w.Wait(0));
    w.Stop(5000);
    EXPECT_FALSE(w.IsRunning());
}

TEST(WorkerThreads, RestartsAfterTheBodyEndedByItself) {
    Quick q;
    q.Start();
    EXPECT_TRUE(q.Wait(5000));
    q.Start();
    EXPECT_TRUE(q.Wait(5000));
}

TEST(WorkerThreads, ThrowingBodyEndsOnlyItsThread) {
    Worker w(false, true);
    w.Start();
    EXPECT_TRUE(w.Wait(5000));
    EXPECT_EQ(w.runs, 1);
}

TEST(WorkerThreads, StubbornBodyIsLeftRunningAndWaitedForBeforeANewStart) {
    Worker w(true);
    w.Start();
    const auto start = GetTickCount64();
    w.Stop(100);
    const auto waited = GetTickCount64() - start;
    EXPECT_GE(waited, 95u);
    EXPECT_LT(waited, 3000u);
    EXPECT_TRUE(w.Wait(0));  // no thread is held any more
    EXPECT_THROW(w.Start(), Win32::CException);
    w.Release();
    // Once the body has ended the object starts again.
    bool started = false;
    for (int i = 0; i < 500 && !started; ++i) {
        try {
            w.Start();
            started = true;
        } catch (const Win32::CException&) {
            Sleep(10);
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(w.Wait(5000));
    EXPECT_EQ(w.runs, 2);
}
