#include "terminal/foundation/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"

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

}  // namespace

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
