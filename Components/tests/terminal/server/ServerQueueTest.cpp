// The queue between the connection thread and the GUI thread: bounded in messages, and once the
// initial load has ended, envelopes ahead of the ordinary messages, out of the batches too.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel/Sync.h"
#include "terminal/protocol/comm/Message.h"
#include "terminal/protocol/controller/CommMessage.h"
#include "terminal/server/ServerTestSupport.h"

namespace {

using namespace server_test;

// Frames in the notation | FS, ^ GS, ` US.
std::string Wire(std::string notation) {
    // Each mark is replaced in place, so the frame keeps the length of its notation: "|999^0|"
    // becomes seven bytes, with 0x1C at both ends and 0x1D before the 0. The three marks therefore
    // cannot stand as ordinary text in a test message.
    for (char& c : notation) c = c == '|' ? '\x1c' : c == '^' ? '\x1d' : c == '`' ? '\x1f' : c;
    return notation;
}

std::unique_ptr<QvController::CCommMessage> Item(const std::string& notation) {
    const std::string frame = Wire(notation);
    // The new message starts with a reference held here. The wrapper keeps its own, so the Release
    // below leaves the returned item as the holder; leaving it out would leak the message.
    auto* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    auto item = std::make_unique<QvController::CCommMessageSingleMessage>(message);
    message->Release();
    return item;
}

// Writes down the second field of every message it dispatches: the tests number their messages there.
class CQueueController : public CTestServerController {
public:
    using CTestServerController::CTestServerController;
    std::vector<std::string> dispatched;

    void DispatchMessage(QvComm2::CMessage& message) override {
        // Fields count from 0, so "|999^a|" is noted as "a". Noting it before the base class
        // handles the message records the order in which dispatching begins.
        dispatched.push_back(message.GetFieldText(1));
        CTestServerController::DispatchMessage(message);
    }
};

class ServerQueue : public ::testing::Test {
protected:
    ServerQueue() {
        SServerControllerSetup setup;
        setup.host = &host;
        setup.userDataFolder = folder.folder();
        controller = std::make_unique<CQueueController>(0, std::move(setup));
    }
    // Runs on the test's own thread, which is also the one that drains. Callers must stay within
    // the queue limit, since no other thread would make room.
    void Queue(const std::string& notation) { controller->QueueMessage(Item(notation), nullptr); }
    void EndInitialLoad() {
        Queue("|200^50`EODL|");
        controller->ProcessMessages(10000);
        // Drops the record of the end-of-load message itself, so later comparisons see only what
        // the test queues afterwards.
        controller->dispatched.clear();
        ASSERT_TRUE(controller->IsDataLoadComplete());
    }
    std::vector<std::string> DrainAll() {
        // Both queue sizes are checked because the result of ProcessNextMessage speaks only for
        // the ordinary messages and can be false while an envelope still waits. The cap of 100
        // rounds turns a queue that never empties into a failed comparison instead of a hang.
        for (int i = 0; i < 100 && (controller->GetQueueSize() || controller->GetPriorityQueueSize()); ++i)
            controller->ProcessNextMessage();
        std::vector<std::string> out;
        out.swap(controller->dispatched);
        return out;
    }

    // The order of these members matters: they are destroyed in reverse, so the controller goes
    // first, while the host it points to and its folder still exist.
    testing_support::TempDir folder;
    CTestHost host;
    std::unique_ptr<CQueueController> controller;
};

TEST_F(ServerQueue, WithTheQueueFullTheConnectionThreadWaitsUntilOneMessageIsTaken) {
    controller->SetQueueLimit(256);
    Win32::CManualResetEvent stop(false);
    std::atomic<int> queued{0};
    std::thread connection([&] {
        for (int i = 0; i < 257; ++i) {
            controller->QueueMessage(Item("|999^" + std::to_string(i) + "|"), stop.GetHandle());
            // Counts only calls that have returned, so the counter stands at 256 while the 257th
            // call is blocked.
            ++queued;
        }
    });
    while (queued < 256) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the thread time to enter the 257th call. Without the pause, 256 could be read just
    // before a call that did not wait at all.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(queued.load(), 256) << "the 257th message waits for room";
    EXPECT_EQ(controller->GetQueueSize(), 256u);

    EXPECT_TRUE(controller->ProcessNextMessage());
    // The join guarantees that the released call has finished before the sizes are read: 256 less
    // the one taken plus the one let in is 256 again.
    connection.join();
    EXPECT_EQ(queued.load(), 257);
    EXPECT_EQ(controller->GetQueueSize(), 256u);
    EXPECT_EQ(controller->dispatched, std::vector<std::string>{"0"});
}

TEST_F(ServerQueue, TheStopHandleReleasesAWaitingConnectionThread) {
    controller->SetQueueLimit(256);
    for (int i = 0; i < 256; ++i) Queue("|999^" + std::to_string(i) + "|");
    Win32::CManualResetEvent stop(false);
    std::thread connection([&] { controller->QueueMessage(Item("|999^last|"), stop.GetHandle()); });
    // The event may be set before or after the other thread begins to wait. Being manual-reset it
    // stays signalled, so either order releases the thread.
    stop.Set();
    connection.join();
    // The message is queued all the same.
    EXPECT_EQ(controller->GetQueueSize(), 257u);
}

TEST_F(ServerQueue, BeforeTheInitialLoadAnEnvelopeKeepsItsPlaceAfterwardsItGoesFirst) {
    Queue("|999^a|");
    Queue("|500^envelope 1|");
    Queue("|999^b|");
    EXPECT_EQ(controller->GetPriorityQueueSize(), 0u);
    EXPECT_EQ(DrainAll(), (std::vector<std::string>{"a", "envelope 1", "b"}));

    EndInitialLoad();
    Queue("|999^c|");
    Queue("|999^d|");
    Queue("|500^envelope 2|");
    EXPECT_EQ(controller->GetPriorityQueueSize(), 1u);
    EXPECT_EQ(DrainAll(), (std::vector<std::string>{"envelope 2", "c", "d"}));

    // A lost connection puts envelopes back in line.
    controller->DispatchCommMessage(
        *std::make_unique<QvController::CCommMessage>(QvController::CCommMessage::KindDisconnected));
    controller->dispatched.clear();
    Queue("|999^e|");
    Queue("|500^envelope 3|");
    EXPECT_EQ(DrainAll(), (std::vector<std::string>{"e", "envelope 3"}));
}

TEST_F(ServerQueue, EnvelopesOfABatchGoFirstAndOnePostedDrainWaitsForTheMainWindow) {
    EndInitialLoad();
    // Ending the load queued a message too, so the count restarts here to cover only the batch and
    // the message after it.
    host.drainRequests = 0;
    auto batch = std::make_unique<QvController::CCommMessageBatch>();
    for (const char* notation : {"|999^a|", "|500^envelope|", "|999^b|"}) {
        const std::string frame = Wire(notation);
        // The first digit of the code picks the route: 500 is added as an item of its own, while
        // the two 999 messages are placed in the batch's arena.
        if (notation[1] == '5') {
            batch->Add(Item(notation));
            continue;
        }
        QvComm2::CMessage* message = batch->GetArena().Place(frame.data(), static_cast<int>(frame.size()));
        batch->Add(*message);
        message->Release();
    }
    controller->QueueMessage(std::move(batch), nullptr);
    Queue("|999^c|");
    EXPECT_EQ(controller->GetPriorityQueueSize(), 1u);
    // Two calls to QueueMessage give one request, because nothing has been drained between them
    // and the first request is still outstanding.
    EXPECT_EQ(host.drainRequests, 1);
    EXPECT_EQ(DrainAll(), (std::vector<std::string>{"envelope", "a", "b", "c"}));
}

TEST_F(ServerQueue, TheAnswerIsFalseOnceNoOrdinaryMessageWaitsEnvelopesGoAtTheNextDrain) {
    EndInitialLoad();
    Queue("|500^envelope 1|");
    Queue("|500^envelope 2|");
    // With no ordinary message waiting, the pass ends after one envelope although its time is not
    // used up, so the second envelope needs another call.
    controller->ProcessMessages(75);
    EXPECT_EQ(controller->dispatched, std::vector<std::string>{"envelope 1"});
    EXPECT_EQ(controller->GetPriorityQueueSize(), 1u);
    controller->ProcessMessages(75);
    EXPECT_EQ(controller->dispatched, (std::vector<std::string>{"envelope 1", "envelope 2"}));
    EXPECT_FALSE(controller->ProcessNextMessage());

    Queue("|999^a|");
    Queue("|500^envelope 3|");
    Queue("|999^b|");
    controller->ClearQueue();
    EXPECT_EQ(controller->GetQueueSize(), 0u);
    EXPECT_EQ(controller->GetPriorityQueueSize(), 0u);
    EXPECT_FALSE(controller->ProcessNextMessage());
}

}  // namespace
