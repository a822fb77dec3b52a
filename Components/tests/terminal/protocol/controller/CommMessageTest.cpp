/*
 * Checks the items that carry work from the connection thread to the GUI thread: a single-message
 * item shares ownership of a counted message, while event items carry just a kind or a small
 * payload.
 */
#include "terminal/protocol/controller/CommMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "terminal/protocol/StreamFakes.h"
#include "terminal/protocol/comm/Message.h"

namespace {

using QvController::CCommMessage;

TEST(CommMessage, AQueuedMessageOutlivesTheReadersReference) {
    const std::string frame = protocol_test::Wire("|201^SEC~1`a|");
    auto* message = new QvComm2::CMessage(frame.data(), static_cast<int>(frame.size()));
    std::unique_ptr<CCommMessage> item = std::make_unique<QvController::CCommMessageSingleMessage>(message);
    // One reference is the creator's from new, the other was taken by the item, so either side may
    // release first.
    EXPECT_EQ(message->GetRefCount(), 2);
    // The connection thread lets go of its reference and reads on; the GUI thread reads the item.
    std::thread reader([message] { message->Release(); });
    // Joining first makes the count below settled: 2 less the reader's release leaves 1.
    reader.join();
    // The static_cast below is unchecked, so a wrong kind has to end the test here.
    ASSERT_EQ(item->GetKind(), CCommMessage::KindSingleMessage);
    auto* single = static_cast<QvController::CCommMessageSingleMessage*>(item.get());
    EXPECT_EQ(single->GetMessage()->GetFrame(), frame);
    EXPECT_EQ(single->GetMessage()->GetRefCount(), 1);
    item.reset();  // the last reference goes with the item (the leak checker sees the rest)
}

TEST(CommMessage, EventItemsCarryTheirPayload) {
    std::unique_ptr<CCommMessage> items[] = {
        std::make_unique<QvController::CCommMessageLoginComplete>(1),
        std::make_unique<CCommMessage>(CCommMessage::KindDisconnected),
        std::make_unique<QvController::CCommMessageRecognizeLogin>("Вход"),
        std::make_unique<CCommMessage>(CCommMessage::KindSecured),
    };
    EXPECT_EQ(static_cast<QvController::CCommMessageLoginComplete*>(items[0].get())->GetResult(), 1);
    // Compared as a bare number, so renumbering the kinds fails here even if the enumerator names
    // stay.
    EXPECT_EQ(items[1]->GetKind(), 2);
    EXPECT_EQ(static_cast<QvController::CCommMessageRecognizeLogin*>(items[2].get())->GetText(), "Вход");
    EXPECT_EQ(items[3]->GetKind(), 6);
}

}  // namespace
