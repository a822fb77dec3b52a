#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "common/FinishesWithin.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"

namespace {

// A stream that every thread writes to: the C library locks it for each write; the buffer is large
// enough that the writes seldom reach the system.
std::FILE* SharedStream() {
    static char buffer[1 << 20];
    static std::FILE* stream = [] {
        std::FILE* f = std::fopen("/dev/null", "w");
        std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
        return f;
    }();
    return stream;
}

// Long enough that a write spends its time in the C library, holding the stream's lock.
const char kBlock[64 * 1024] = {};

// What a thread does until it is stopped, between stretches of work of its own: nothing else, wait
// on an event nobody sets, read from a pipe nobody writes to, or write to the shared stream.
enum class EBody { Counts, Waits, Reads, Writes };

struct SBody {
    EBody how;
    HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    int pipe[2] = {-1, -1};
    std::atomic<bool> started{false};
    std::atomic<long> count{0};
};

unsigned RunBody(void* p) {
    auto& body = *static_cast<SBody*>(p);
    for (;;) {
        body.started = true;
        char c;
        switch (body.how) {
            case EBody::Counts:
                break;
            case EBody::Waits:
                WaitForSingleObject(body.event, INFINITE);
                break;
            case EBody::Reads:
                if (read(body.pipe[0], &c, 1) < 0) break;
                break;
            case EBody::Writes:
                std::fwrite(kBlock, 1, sizeof kBlock, SharedStream());
                break;
        }
        for (int k = 0; k < 2000; ++k) body.count.fetch_add(0, std::memory_order_relaxed);
        ++body.count;
    }
}

}  // namespace

TEST(KernelThreads, TerminatedThreadRunsNothingAgainAndKeepsNoLockOfTheKernelOrTheCLibrary) {
    const struct {
        const char* title;
        EBody how;
        int rounds;  // a stop inside the library's lock would come in nearly every round
    } cases[] = {{"busy", EBody::Counts, 1},
                 {"waiting on an event", EBody::Waits, 1},
                 {"blocked in a system call", EBody::Reads, 1},
                 {"writing to a locked stream", EBody::Writes, 20}};
    for (const auto& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            auto* body = new SBody{c.how};
            ASSERT_EQ(pipe(body->pipe), 0);
            HANDLE thread = BeginThread(&RunBody, body, nullptr);
            ASSERT_NE(thread, nullptr);
            while (!body->started) Sleep(1);

            const auto start = GetTickCount64();
            EXPECT_TRUE(TerminateThread(thread, 3)) << c.title;
            // Where it can be stopped safely, at once; not by the last resort after a second.
            EXPECT_LT(GetTickCount64() - start, 900u) << c.title;
            EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << c.title;
            DWORD code = 0;
            EXPECT_TRUE(GetExitCodeThread(thread, &code));
            EXPECT_EQ(code, 3u) << c.title;
            const long seen = body->count;
            Sleep(20);
            EXPECT_EQ(body->count, seen) << c.title;

            // The event goes; a wake-up of every waiter does not bring the stopped one back to it, and
            // the kernel objects and the stream still serve everyone else.
            CloseHandle(body->event);
            HANDLE other = CreateEvent(nullptr, TRUE, FALSE, nullptr);
            SetEvent(other);
            EXPECT_EQ(WaitForSingleObject(other, 0), WAIT_OBJECT_0) << c.title;
            CloseHandle(other);
            ASSERT_TRUE(testing_support::FinishesWithin([] { std::fwrite(kBlock, 1, 16, SharedStream()); },
                                                        std::chrono::seconds(5)))
                << c.title << ", round " << round;
            CloseHandle(thread);
            close(body->pipe[0]);
            close(body->pipe[1]);
            delete body;
        }
    }
}
