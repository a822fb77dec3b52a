/*
 * Drives CCustomCallbackQueue by posting small jobs and calling Process by hand, so no message
 * loop is needed. The fixture replaces the window post and the message box with functions that
 * record their arguments in globals, and it supplies a controller whose main window the tests can
 * take away. A job travels from Post, which may wake the window with a message, to Process, which
 * runs it and reports its exceptions. The tests then compare the recorded messages, the boxes, the
 * order of runs and the number of destroyed jobs.
 */
#include "terminal/app/CallbackQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "StubController.h"
#include "platform/kernel/MessageBox.h"
#include "terminal/app/ProgramController.h"
#include "terminal/foundation/Exception.h"

namespace {

// The messages and boxes of the last test, caught at the hooks the queue goes through.
std::vector<std::pair<HWND, UINT>> g_posts;
std::vector<std::string> g_boxes;

// Reports success without a real window, so a test can count the messages a batch caused.
BOOL CatchPost(HWND window, UINT message, WPARAM, LPARAM) {
    g_posts.emplace_back(window, message);
    return TRUE;
}

int CatchBox(HWND, const char* text, const char* caption, UINT) {
    // Caption and text go into one string, so a single comparison covers both and the order of the
    // boxes too.
    g_boxes.push_back(std::string(caption) + "|" + text);
    return IDOK;
}

// Runs its job, counts itself out, and destroys itself as every callback does.
class CJob : public CustomCallback {
public:
    CJob(std::function<void()> job, int& destroyed) : m_job(std::move(job)), m_destroyed(destroyed) {}
    ~CJob() override { ++m_destroyed; }
    void Run() override {
        m_job();
        // Reached only when the job returns. A job that throws leaves the object alive, and the
        // throwing test expects the queue to destroy it in that case.
        delete this;
    }

private:
    std::function<void()> m_job;
    int& m_destroyed;
};

// SetUp empties the two globals because they outlive a test; without that, one test's messages
// would be counted in the next. TearDown puts the earlier box handler back and unsets the
// controller before the fixture's members are destroyed.
class CallbackQueue : public testing::Test {
protected:
    void SetUp() override {
        g_posts.clear();
        g_boxes.clear();
        app::SetProgramController(&m_controller);
        app::SetPostMessageFunction(CatchPost);
        m_previousBox = platform::SetMessageBoxHandler(CatchBox);
    }
    void TearDown() override {
        platform::SetMessageBoxHandler(m_previousBox);
        app::SetPostMessageFunction(nullptr);
        app::SetProgramController(nullptr);
    }
    CustomCallback* Job(std::function<void()> job) { return new CJob(std::move(job), m_destroyed); }

    // A made-up handle is enough, because CatchPost only records it.
    app_testing::CStubController m_controller{reinterpret_cast<HWND>(0x1234)};
    CCustomCallbackQueue m_queue;
    platform::MessageBoxHandler m_previousBox = nullptr;
    int m_destroyed = 0;
    std::vector<int> m_ran;
};

}  // namespace

TEST_F(CallbackQueue, PostsOfOneBatchMakeOneMessageAndRunInOrder) {
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) m_queue.Post(Job([this, i] { m_ran.push_back(i); }));
    });
    // Joining first means the worker has finished with the queue and g_posts before this thread
    // reads them. The jobs themselves run here, inside Process, so m_ran needs no lock.
    worker.join();
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0], std::make_pair(m_controller.mainWindow, kCallbackQueueMessage));
    EXPECT_EQ(kCallbackQueueMessage, 1624u);
    EXPECT_TRUE(m_queue.Process());
    EXPECT_EQ(m_ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m_destroyed, 3);
    EXPECT_FALSE(m_queue.Process()) << "nothing left";
}

TEST_F(CallbackQueue, WorkPostedWhileRunningRunsInTheSameProcessAfterTheBatch) {
    m_queue.Post(Job([this] {
        m_ran.push_back(1);
        m_queue.Post(Job([this] { m_ran.push_back(3); }));
        // A modal box that pumps messages runs the queue again: that call changes nothing.
        EXPECT_FALSE(m_queue.Process());
    }));
    m_queue.Post(Job([this] { m_ran.push_back(2); }));
    EXPECT_TRUE(m_queue.Process());
    EXPECT_EQ(m_ran, (std::vector<int>{1, 2, 3}));
    // The first post makes one message and job 2 joins its batch. Job 3 is posted while the batch
    // is running, so it makes the second message, although the same Process call also runs it.
    EXPECT_EQ(g_posts.size(), 2u) << "the post inside the run began a new batch";
}

TEST_F(CallbackQueue, ThrowingCallbackIsReportedAndDestroyedAndTheRestRun) {
    m_queue.Post(Job([] { throw Win32::CException("C::M", "x"); }));
    m_queue.Post(Job([] { throw std::runtime_error("y"); }));
    m_queue.Post(Job([this] { m_ran.push_back(1); }));
    EXPECT_TRUE(m_queue.Process());
    // A CException shows its own text and place. For the std::runtime_error the box has a general
    // sentence, and its "y" does not appear.
    EXPECT_EQ(g_boxes, (std::vector<std::string>{"Ошибка|\"x\" at C::M",
                                                 "Ошибка|Error while processing custom callback"}));
    EXPECT_EQ(m_ran, std::vector<int>{1});
    EXPECT_EQ(m_destroyed, 3);

    m_queue.Post(Job([] { throw Win32::CException("C::M", "x"); }));
    // The result tells whether a callback completed, not whether there was work: the three jobs
    // above gave true thanks to the last one, while a single throwing job gives false.
    EXPECT_FALSE(m_queue.Process()) << "no callback ran to its end";
}

TEST_F(CallbackQueue, WithoutMainWindowOrWhenAskedNoMessageIsPostedAndTheWorkWaits) {
    // The second argument asks for no message. The next two posts stay silent for other reasons:
    // first the controller has no window, then there is no controller. All three jobs are still
    // queued and run when Process is called.
    m_queue.Post(Job([this] { m_ran.push_back(1); }), true);
    m_queue.Process();
    m_controller.mainWindow = nullptr;
    m_queue.Post(Job([this] { m_ran.push_back(2); }));
    app::SetProgramController(nullptr);
    m_queue.Post(Job([this] { m_ran.push_back(3); }));
    EXPECT_TRUE(g_posts.empty());
    EXPECT_EQ(m_ran, std::vector<int>{1});
    EXPECT_TRUE(m_queue.Process());
    EXPECT_EQ(m_ran, (std::vector<int>{1, 2, 3}));
}

// The frame runs the queue while it is made, before the controller knows the window: a post in
// between finds no window, and the posts after it must still wake the window.
TEST_F(CallbackQueue, APostBeforeTheWindowIsKnownDoesNotSilenceThePostsAfterIt) {
    const HWND window = m_controller.mainWindow;
    m_controller.mainWindow = nullptr;
    m_queue.Post(Job([this] { m_ran.push_back(1); }));
    EXPECT_TRUE(g_posts.empty());
    m_controller.mainWindow = window;
    m_queue.Post(Job([this] { m_ran.push_back(2); }));
    m_queue.Post(Job([this] { m_ran.push_back(3); }));
    // Job 1 found no window, job 2 sent the message and job 3 joined its batch, which makes one
    // message for three waiting jobs.
    ASSERT_EQ(g_posts.size(), 1u);
    EXPECT_EQ(g_posts[0], std::make_pair(window, kCallbackQueueMessage));
    EXPECT_TRUE(m_queue.Process());
    EXPECT_EQ(m_ran, (std::vector<int>{1, 2, 3}));

    // A post asked to be silent does not silence the next one either.
    m_queue.Post(Job([this] { m_ran.push_back(4); }), true);
    m_queue.Post(Job([this] { m_ran.push_back(5); }));
    // One message from the first part plus one for job 5, since the silent job 4 sent none.
    EXPECT_EQ(g_posts.size(), 2u);
}

TEST_F(CallbackQueue, CallbacksThatNeverRanGoWithTheQueue) {
    {
        // A queue of its own, so that its destructor runs inside the test and the count can be
        // checked afterwards.
        CCustomCallbackQueue queue;
        queue.Post(Job([this] { m_ran.push_back(1); }));
    }
    EXPECT_EQ(m_destroyed, 1);
    EXPECT_TRUE(m_ran.empty());
}
