#include "terminal/foundation/GrowingArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Values pushed one by one keep their order and content through every growth: the heap block's,
// the move from the heap into mapped memory, and the mapped memory's remaps.
TEST(GrowingArrayTest, KeepsValuesThroughEveryGrowth) {
    CGrowingArray<std::int64_t> values;
    std::vector<std::int64_t> expected;
    const std::size_t counts[] = {
        1, 15, 16, 17, growing_array::kMappedFrom / 8 - 1, growing_array::kMappedFrom / 8 + 1, 3'000'000};
    for (const std::size_t count : counts) {
        while (values.size() < count) {
            const auto v = static_cast<std::int64_t>(values.size()) * 7 - 3;
            values.push_back(v);
            expected.push_back(v);
        }
        ASSERT_EQ(values, expected) << count << " values";
        EXPECT_GE(values.capacity(), count);
    }
}

// Values pushed after a block, a swap or a move land in room the array owns: a heap block's end is
// where the sanitizers see a write past it.
TEST(GrowingArrayTest, PushesAfterBlocksSwapsAndMovesStayInTheirRoom) {
    CGrowingArray<double> large, small;
    std::vector<double> expectLarge(growing_array::kMappedFrom / 8 * 3, 2.5), expectSmall = {1};
    large.insert(large.end(), expectLarge.data(), expectLarge.data() + expectLarge.size());
    const auto push = [](CGrowingArray<double>& values, std::vector<double>& expected, double v) {
        values.push_back(v);
        expected.push_back(v);
    };
    for (int i = 0; i < 5000; ++i) push(large, expectLarge, i);
    small.push_back(1);
    large.swap(small);
    for (int i = 0; i < 100; ++i) {
        push(large, expectSmall, -i);
        push(small, expectLarge, i);
    }
    CGrowingArray<double> moved = std::move(small);
    for (int i = 0; i < 70000; ++i) push(moved, expectLarge, i);
    EXPECT_EQ(large, expectSmall);
    EXPECT_EQ(moved, expectLarge);
}

TEST(GrowingArrayTest, InsertsBlocksAndValuesInPlace) {
    CGrowingArray<double> values;
    const std::vector<double> tail = {8, 9};
    values.insert(values.end(), tail.data(), tail.data() + tail.size());
    // A block large enough to move the array into mapped memory, in front of what it holds.
    std::vector<double> block(growing_array::kMappedFrom / 8, 1.5);
    values.insert(values.begin(), block.data(), block.data() + block.size());
    values.insert(values.begin() + 1, 2.5);
    std::vector<double> expected = block;
    expected.insert(expected.end(), tail.begin(), tail.end());
    expected.insert(expected.begin() + 1, 2.5);
    EXPECT_EQ(values, expected);
}

// The mapped memory of arrays gone is handed to the next ones with the old values still in it: each
// new array holds what it was given alone, two made at once never share a block, and one grows on
// past the block it was handed.
TEST(GrowingArrayTest, ArraysMadeAfterOthersWentHoldOnlyTheirOwnValues) {
    const std::size_t mapped = growing_array::kMappedFrom / sizeof(std::int64_t);
    {
        CGrowingArray<std::int64_t> first, second;
        for (std::size_t i = 0; i < mapped * 8; ++i) {
            first.push_back(-1);
            second.push_back(-2);
        }
    }
    CGrowingArray<std::int64_t> grown, small;
    std::vector<std::int64_t> expectGrown, expectSmall;
    for (std::size_t i = 0; i < mapped * 20; ++i) {
        grown.push_back(static_cast<std::int64_t>(i));
        expectGrown.push_back(static_cast<std::int64_t>(i));
        if (i < mapped * 2) {
            small.push_back(static_cast<std::int64_t>(i) + 7);
            expectSmall.push_back(static_cast<std::int64_t>(i) + 7);
        }
    }
    EXPECT_EQ(grown, expectGrown);
    EXPECT_EQ(small, expectSmall);
}

// Blocks make their pages ready as they go in, so the values pushed after them must still stop at
// the array's room: blocks at the end and in the middle, small and past a ready stretch, through the
// heap block, the move into mapped memory and its remaps, each followed by pushes.
TEST(GrowingArrayTest, BlocksAndPushesInTurnKeepEveryValue) {
    constexpr std::size_t kStretch = growing_array::kReadyStretch / sizeof(std::int64_t);
    struct SStep {
        std::size_t block;
        bool atEnd;
        std::size_t pushes;
    };
    const SStep steps[] = {{3, true, 5},
                           {kStretch / 2, true, 1},
                           {kStretch * 3 + 7, true, 2},
                           {1, false, kStretch},
                           {kStretch + 1, false, 3},
                           {kStretch * 9, true, kStretch * 2},
                           {kStretch / 3, false, 1}};
    CGrowingArray<std::int64_t> values;
    std::vector<std::int64_t> expected;
    std::int64_t next = 0;
    for (const SStep& step : steps) {
        std::vector<std::int64_t> block(step.block);
        for (std::int64_t& v : block) v = next++;
        const std::size_t at = step.atEnd ? expected.size() : expected.size() / 3;
        values.insert(values.begin() + at, block.data(), block.data() + block.size());
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
        for (std::size_t i = 0; i < step.pushes; ++i) {
            values.push_back(next);
            expected.push_back(next++);
        }
        ASSERT_EQ(values, expected) << step.block << " values in a block";
        EXPECT_GE(values.capacity(), values.size());
    }
}

TEST(GrowingArrayTest, CopiesHoldTheirOwnValues) {
    CGrowingArray<int> values;
    for (int i = 0; i < 40000; ++i) values.push_back(i);
    CGrowingArray<int> copy = values;
    copy[0] = -1;
    values.push_back(7);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(copy.size(), 40000u);
    copy = values;
    EXPECT_EQ(copy, std::vector<int>(values.begin(), values.end()));
}

// A move takes the mapped memory over without a copy; the array moved from is empty and usable.
TEST(GrowingArrayTest, MovesHandOverTheirMemory) {
    CGrowingArray<int> values;
    for (int i = 0; i < 40000; ++i) values.push_back(i);
    const int* memory = values.data();
    CGrowingArray<int> moved = std::move(values);
    EXPECT_EQ(moved.data(), memory);
    EXPECT_EQ(moved.size(), 40000u);
    EXPECT_TRUE(values.empty());  // NOLINT(bugprone-use-after-move): the state after a move is kept
    values.push_back(5);
    CGrowingArray<int> other;
    other.push_back(1);
    other = std::move(moved);
    EXPECT_EQ(other.data(), memory);
    EXPECT_EQ(other[39999], 39999);
    EXPECT_EQ(values, std::vector<int>{5});
}

}  // namespace
