#include "terminal/tables/values/KeyMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using QvDb2::CKeyMap;

// A reserved span holds keys in any order; keys outside it (below, just above, far above so that the
// map moves to the hash) are kept as well, and erase and clear leave the others intact.
TEST(KeyMap, ReservedSpanHoldsKeysInsideAndOutsideIt) {
    struct SCase {
        std::int64_t low, high;
        std::size_t count;
    };
    const SCase cases[] = {{100, 300, 100}, {100, 1000000, 100}, {300, 100, 100}, {-50, 50, 60}};
    const std::vector<std::int64_t> keys = {300, 100, 200, 150, 50, 301, 400, 1000000, -7};
    for (const SCase& c : cases) {
        CKeyMap<int> map;
        for (int round = 0; round < 2; ++round) {
            map.clear();
            map.ReserveSpan(c.low, c.high, c.count);
            for (size_t i = 0; i < keys.size(); ++i) map[keys[i]] = static_cast<int>(i) + 1;
            EXPECT_EQ(map.size(), keys.size());
            map.erase(150);
            for (size_t i = 0; i < keys.size(); ++i) {
                const int* found = map.Find(keys[i]);
                if (keys[i] == 150) {
                    EXPECT_EQ(found, nullptr);
                } else {
                    ASSERT_NE(found, nullptr) << keys[i] << " in [" << c.low << ", " << c.high << "]";
                    EXPECT_EQ(*found, static_cast<int>(i) + 1);
                }
            }
            EXPECT_EQ(map.Find(250), nullptr);
            EXPECT_EQ(map.size(), keys.size() - 1);
        }
    }
}

}  // namespace
