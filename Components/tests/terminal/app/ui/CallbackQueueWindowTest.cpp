/*
 * Posts 1600 callbacks from eight threads and checks that the window's thread runs them, keeping
 * each poster's order. Post leads to a queue message at the main window, whose handler runs the
 * queue; each step then records its thread, its number and where it ran. One step throws, which
 * must cost neither the later steps nor its own memory. The controller, window layer and message
 * box handler are process-wide, so they are set before the first post and reset at the end.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/UiSupport.h"
#include "terminal/app/StubController.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Window.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/ProgramController.h"
#include "terminal/app/ui/WindowLayer.h"
#include "terminal/foundation/Exception.h"

namespace {

// The main window's part in the queue: it runs the queue when the queue's message arrives.
class CMainWindow : public platform::ui::WindowImpl {
public:
    int messages = 0;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != kCallbackQueueMessage) return FALSE;
        ++messages;
        CCustomCallbackQueue::Instance().Process();
        result = 0;
        return TRUE;
    }
};

struct SRun {
    int thread;
    int sequence;
    Qt::HANDLE on;
};

std::vector<SRun> g_runs;  // touched by the GUI thread alone
std::atomic<int> g_destroyed{0};
std::vector<std::string> g_boxes;

// A step deletes itself at the end of Run, but a throwing one never gets there, so the queue has
// to free it. The destructor count tells whether it did.
class CStep : public CustomCallback {
public:
    CStep(int thread, int sequence, bool throws) : m_thread(thread), m_sequence(sequence), m_throws(throws) {}
    ~CStep() override { ++g_destroyed; }
    void Run() override {
        g_runs.push_back({m_thread, m_sequence, QThread::currentThreadId()});
        if (m_throws) throw Win32::CException("CStep::Run", "step failed");
        delete this;
    }

private:
    int m_thread;
    int m_sequence;
    bool m_throws;
};

int CatchBox(HWND, const char* text, const char* caption, UINT) {
    g_boxes.push_back(std::string(caption) + "|" + text);
    return IDOK;
}

}  // namespace

TEST(CallbackQueueWindow, CallbacksPostedFromManyThreadsRunOnTheGuiThreadInTheirOrder) {
    CMainWindow window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "main", WS_POPUP));
    app_testing::CStubController controller(window.m_hWnd);
    app::SetProgramController(&controller);
    app::ui::ConnectWindowLayer();
    const platform::MessageBoxHandler previous = platform::SetMessageBoxHandler(CatchBox);

    constexpr int kThreads = 8, kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                CCustomCallbackQueue::Instance().Post(new CStep(t, i, t == 3 && i == 100));
        });
    EXPECT_TRUE(testing_support::WaitUntil([] { return g_runs.size() == kThreads * kEach; }, 20000));
    for (auto& thread : threads) thread.join();
    // After the join no more posts can come, so this second wait covers a first one that timed out
    // while threads were still posting.
    testing_support::WaitUntil([] { return g_runs.size() == kThreads * kEach; }, 20000);

    const Qt::HANDLE gui = QThread::currentThreadId();
    std::vector<int> next(kThreads, 0);
    for (const SRun& run : g_runs) {
        EXPECT_EQ(run.on, gui);
        // Threads may interleave freely, so order is checked per poster: once number 0 of thread 2
        // has run, next[2] is 1 and only number 1 may follow from that thread.
        EXPECT_EQ(run.sequence, next[run.thread]) << "thread " << run.thread;
        next[run.thread] = run.sequence + 1;
    }
    EXPECT_EQ(g_runs.size(), static_cast<size_t>(kThreads * kEach));
    EXPECT_EQ(g_destroyed, kThreads * kEach) << "the throwing one too";
    // Exactly one box is expected, from step 100 of thread 3.
    EXPECT_EQ(g_boxes, std::vector<std::string>{"Ошибка|\"step failed\" at CStep::Run"});
    EXPECT_GE(window.messages, 1);
    EXPECT_LT(window.messages, kThreads * kEach) << "one message per batch, not per callback";

    platform::SetMessageBoxHandler(previous);
    app::SetPostMessageFunction(nullptr);
    // The controller and the window are locals, so nothing global may still refer to them when the
    // test ends.
    app::SetProgramController(nullptr);
    window.DestroyWindow();
}
