// The strategy order slicer on a clock of the test's: slices by interval, a refused slice retried
// and then given up, replacement, key order, and dropping everything when the connection goes.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "terminal/strategies/auto/OrderSlicer.h"

namespace {

// Records each attempt a slicer makes to send, with the clock reading at that moment, so that
// tests can check both sizes and timing. The slicer reaches the outside through two callbacks, one
// that sends and one that tells the time. Add may send at once, Process sends what has become due,
// and TakeFinished hands over the slicings that ended.
struct SSent {
    std::int64_t quantity;
    std::int32_t kind;
    std::uint64_t at;
};

class OrderSlicerTest : public testing::Test {
protected:
    std::uint64_t now = 1000;
    std::vector<SSent> sent;
    bool accept = true;
    // An attempt is recorded before the answer is given, so refused slices count in sent too. Both
    // callbacks read members of the fixture, which are therefore declared ahead of the slicer.
    COrderSlicer slicer{[this](const SOrderDescription& d, std::int32_t kind) {
                            sent.push_back({d.quantity, kind, now});
                            EXPECT_TRUE(d.quantityFlags & STradeFigures::kLotsGiven);
                            return accept;
                        },
                        [this] { return now; }};
    const SOrderSliceKey key{5, "SBER", 77};

    // Ticks every 50 ms, the end included, and leaves now one step past it: from 1000,
    // RunUntil(4000) stops at 4050.
    void RunUntil(std::uint64_t end) {
        for (; now <= end; now += 50) slicer.Process();
    }
};

TEST_F(OrderSlicerTest, SendsEqualSlicesAtTheIntervalAndCompletes) {
    slicer.Add(key, SOrderDescription{}, 10, 4, 1000, SOrderSlice::kSignalOrder);
    RunUntil(4000);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].quantity, 4);
    EXPECT_EQ(sent[0].at, 1000u);
    EXPECT_EQ(sent[1].quantity, 4);
    // At 2000 exactly 1000 ms have passed, which is not yet enough, so the slice goes one tick
    // later.
    EXPECT_EQ(sent[1].at, 2050u);  // the first tick after the interval
    EXPECT_EQ(sent[2].quantity, 2);
    const std::vector<SSliceEnd> ended = slicer.TakeFinished();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].key, key);
    EXPECT_FALSE(ended[0].failed);
    EXPECT_FALSE(slicer.Holds(key));
    // Ends are handed over once; the first call emptied the list.
    EXPECT_TRUE(slicer.TakeFinished().empty());
}

TEST_F(OrderSlicerTest, OrderNotAboveTheSliceGoesAtOnceAndCompletes) {
    // No Process call follows: 3 lots fit into one slice of 4, so Add alone sends and finishes the
    // order.
    slicer.Add(key, SOrderDescription{}, 3, 4, 1000, SOrderSlice::kSynchOrder);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].quantity, 3);
    EXPECT_EQ(sent[0].kind, SOrderSlice::kSynchOrder);
    EXPECT_EQ(slicer.TakeFinished().size(), 1u);
}

TEST_F(OrderSlicerTest, RefusedSliceIsRetriedTwiceThenTheSlicingEndsAsFailed) {
    accept = false;
    slicer.Add(key, SOrderDescription{}, 10, 4, 1000, SOrderSlice::kSignalOrder);
    RunUntil(10000);
    ASSERT_EQ(sent.size(), 3u);
    for (const SSent& s : sent) EXPECT_EQ(s.quantity, 4);
    const std::vector<SSliceEnd> ended = slicer.TakeFinished();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].failed);
    // A refused slice is not deducted, so after three attempts at 4 lots all 10 remain.
    EXPECT_EQ(ended[0].remaining, 10);

    // A refusal followed by success carries on with the same slice.
    sent.clear();
    int calls = 0;
    COrderSlicer flaky([&](const SOrderDescription& d, std::int32_t) {
                           sent.push_back({d.quantity, 0, now});
                           // Only the first call is refused. The attempts are then 4, 4 and 2, of
                           // which the last two make up the 6 lots.
                           return ++calls != 1;
                       },
                       [this] { return now; });
    flaky.Add(key, SOrderDescription{}, 6, 4, 1000, SOrderSlice::kSignalOrder);
    for (; now <= 20000; now += 50) flaky.Process();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].quantity, 4);
    EXPECT_EQ(sent[2].quantity, 2);
    EXPECT_FALSE(flaky.TakeFinished().at(0).failed);
}

TEST_F(OrderSlicerTest, AddingAgainRestartsWithTheNewTotalAtOnce) {
    slicer.Add(key, SOrderDescription{}, 10, 4, 1000, SOrderSlice::kSignalOrder);
    now += 100;
    // The new order neither waits out the old interval nor adds to the old rest: the 6 lots left
    // are forgotten, and 2 then 1 follow.
    slicer.Add(key, SOrderDescription{}, 3, 2, 1000, SOrderSlice::kSignalOrder);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].quantity, 2);
    RunUntil(5000);
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].quantity, 1);
}

TEST_F(OrderSlicerTest, KeysDifferingInTextOrValueAreSeparateAndOtherKindsNeverSend) {
    slicer.Add({5, "SBER", 1}, SOrderDescription{}, 10, 1, 1000, 0);
    slicer.Add({5, "SBERP", 1}, SOrderDescription{}, 10, 1, 1000, 0);
    slicer.Add({5, "SBER", 2}, SOrderDescription{}, 10, 1, 1000, 0);
    // Kind 7 is held and counted like the others but sends nothing, hence four slicings and three
    // sends.
    slicer.Add({6, "", 0}, SOrderDescription{}, 10, 1, 1000, 7);
    EXPECT_EQ(slicer.GetCount(), 4u);
    EXPECT_EQ(sent.size(), 3u);
    // Keys compare by the first number, then the text, then the last number, so 9 against 0 does
    // not matter here, nor does Z against A below.
    EXPECT_TRUE(SOrderSliceKey({5, "SBER", 9}) < SOrderSliceKey({5, "SBER\xC0", 0}));  // unsigned bytes
    EXPECT_TRUE(SOrderSliceKey({4, "Z", 9}) < SOrderSliceKey({5, "A", 0}));
}

TEST_F(OrderSlicerTest, ClearDropsEverySlicingAsFailedWithWhatWasLeft) {
    slicer.Add(key, SOrderDescription{}, 10, 4, 1000, 0);
    slicer.Clear();
    now += 5000;
    slicer.Process();
    EXPECT_EQ(sent.size(), 1u);
    const std::vector<SSliceEnd> ended = slicer.TakeFinished();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_TRUE(ended[0].failed);
    // 10 lots less the 4 sent by Add; the slicing counts as failed although no slice was refused.
    EXPECT_EQ(ended[0].remaining, 6);
}

}  // namespace
