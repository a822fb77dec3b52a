/*
 * Applies the same operations to a key index and to a std::map and compares the two, so the map
 * acts as the specification. The comparison walks the index and then looks every model key up,
 * checking count, order, numbers and values. One test mixes inserts, removals and look-ups drawn
 * from fixed seeds; the other feeds chosen key sequences, including the ends of the 64-bit range.
 * A change has to be made on both sides, or the next comparison fails.
 */
#include "terminal/tables/storage/KeyIndex.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using QvDb2::CKeyIndex;

// Key -> (number, value), as the index should hold it.
using Model = std::map<std::int64_t, std::pair<std::uint32_t, std::string>>;

// A failing ASSERT leaves only this function, or only the one callback call when it fails inside
// the lambda, so the calling test goes on. The text in when tells which comparison it was.
void ExpectSame(const CKeyIndex<std::string>& index, const Model& model, const std::string& when) {
    ASSERT_EQ(index.Size(), model.size()) << when;
    std::vector<std::int64_t> visited;
    index.ForEach([&](std::int64_t key, std::uint32_t number, const std::string& value) {
        visited.push_back(key);
        const auto it = model.find(key);
        ASSERT_NE(it, model.end()) << when << ": key " << key;
        EXPECT_EQ(number, it->second.first) << when << ": key " << key;
        EXPECT_EQ(value, it->second.second) << when << ": key " << key;
    });
    std::vector<std::int64_t> keys;
    for (const auto& [key, entry] : model) keys.push_back(key);
    // The map iterates in ascending order, so comparing the whole lists also catches a key that is
    // skipped or visited twice.
    EXPECT_EQ(visited, keys) << when << ": keys in ascending order";
    for (const auto& [key, entry] : model) {
        const std::uint32_t* number = index.FindNumber(key);
        ASSERT_NE(number, nullptr) << when << ": key " << key;
        EXPECT_EQ(*number, entry.first);
    }
}

// Runs of ascending keys (the index holds no hash until a look-up needs it), then keys out of
// order, repeated keys, look-ups with and without a hint, and removals of first, middle and last
// entries; after each step the index agrees with an ordered map.
TEST(KeyIndex, AgreesWithAnOrderedMapThroughEveryKindOfChange) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        // The standard fixes the output of mt19937, so a seed that fails gives the same sequence
        // of steps again.
        std::mt19937 random(seed);
        CKeyIndex<std::string> index;
        Model model;
        const auto insert = [&](std::int64_t key) {
            const auto number = static_cast<std::uint32_t>(random());
            const std::string value = "v" + std::to_string(key) + "/" + std::to_string(number);
            const auto [stored, isNew] = index.Insert(key, number, value);
            // try_emplace leaves an existing entry as it is, so the model keeps the first number
            // and value of a repeated key, and the index must do the same.
            const bool modelNew = model.try_emplace(key, number, value).second;
            EXPECT_EQ(isNew, modelNew) << "key " << key;
            EXPECT_EQ(*stored, model[key].second) << "a repeated key keeps its first value";
        };
        const std::string when = "seed " + std::to_string(seed);
        // Steps of 1 to 3 keep the keys strictly ascending, so none is present before its insert,
        // and leave gaps that later random keys can fill.
        for (std::int64_t key = -50; key < 200; key += 1 + static_cast<std::int64_t>(random() % 3)) {
            EXPECT_FALSE(index.Contains(key));
            insert(key);
        }
        insert(100);  // a repeated key while no hash exists yet
        ExpectSame(index, model, when + " ascending");

        // The same variable also goes into the random look-ups below, after inserts and removals,
        // so no answer may depend on how well the hint fits.
        std::uint32_t hint = 0;
        for (const auto& [key, entry] : model) {
            const std::string* value = index.Find(key, hint);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, entry.second);
        }
        EXPECT_EQ(index.Find(-1000, hint), nullptr);

        for (int step = 0; step < 3000; ++step) {
            // Gives -100 to 299, wider than the first run on both sides. The cast comes before the
            // subtraction because the generator is unsigned: 30 has to become -70, not wrap.
            const std::int64_t key = static_cast<std::int64_t>(random() % 400) - 100;
            switch (random() % 4) {
                case 0:
                case 1:
                    insert(key);
                    break;
                case 2:
                    EXPECT_EQ(index.Erase(key), model.erase(key) == 1) << "key " << key;
                    break;
                default: {
                    EXPECT_EQ(index.Contains(key), model.count(key) == 1) << "key " << key;
                    const std::string* value = random() % 2 ? index.Find(key, hint) : index.Find(key);
                    ASSERT_EQ(value != nullptr, model.count(key) == 1) << "key " << key;
                    if (value) {
                        EXPECT_EQ(*value, model[key].second);
                    }
                }
            }
            if (step % 500 == 0) ExpectSame(index, model, when + " step " + std::to_string(step));
        }
        ExpectSame(index, model, when + " at the end");
        // The last entry removed while the order holds.
        index.Insert(10000, 1, "last");
        // Random keys reach at most 299, so 10000 is new to both sides and sorts last.
        model.try_emplace(10000, 1, "last");
        ExpectSame(index, model, when + " with a last key");
        EXPECT_TRUE(index.Erase(10000));
        model.erase(10000);
        ExpectSame(index, model, when + " without it");

        index.Clear();
        model.clear();
        ExpectSame(index, model, when + " cleared");
        // Each key sorts before all those already there, yet the walk must still give 1 to 5.
        for (std::int64_t key = 5; key > 0; --key) insert(key);
        ExpectSame(index, model, when + " descending after a clear");
    }
}

// Keys close together are placed by their offset, keys far apart by the hash; every sequence that
// moves between the two, or reaches the ends of the key range, agrees with an ordered map.
TEST(KeyIndex, KeysCloseTogetherAndFarApartAgreeWithAnOrderedMap) {
    // The distance between these two is 2^64 - 1, more than a signed 64-bit difference can hold.
    constexpr std::int64_t kLowest = INT64_MIN, kHighest = INT64_MAX;
    std::vector<std::int64_t> descending, sparse, widening;
    for (std::int64_t key = 3000; key >= -3000; key -= 2) descending.push_back(key);
    for (std::int64_t key = 0; key < 500; ++key) sparse.push_back(key * 1000003);
    // Gives 0, 3, -2, 9, -4, 15 and so on: the range grows at both ends in turn.
    for (std::int64_t key = 0; key < 2000; ++key) widening.push_back(key % 2 ? key * 3 : -key);
    const std::vector<std::pair<std::string, std::vector<std::int64_t>>> cases = {
        {"the ends of the range", {kLowest, kHighest, 0, kHighest - 1, kLowest + 1}},
        {"descending", descending},
        {"sparse ascending", sparse},
        {"widening both ways", widening},
        {"close, then one far", {1, 2, 3, 4, 5, 1LL << 40, 6, 7}},
    };
    for (const auto& [name, keys] : cases) {
        CKeyIndex<std::string> index;
        Model model;
        std::uint32_t number = 0;
        for (const std::int64_t key : keys) {
            ++number;
            EXPECT_EQ(index.Insert(key, number, std::to_string(key)).second,
                      model.try_emplace(key, number, std::to_string(key)).second)
                << name << ": key " << key;
        }
        ExpectSame(index, model, name);
        EXPECT_FALSE(index.Contains(7777777)) << name;
        // Removes the first key inserted and every third after it. In the last case 1, 4 and 6 go,
        // while the far key stays among the close ones.
        for (std::size_t i = 0; i < keys.size(); i += 3) {
            EXPECT_EQ(index.Erase(keys[i]), model.erase(keys[i]) == 1) << name << ": key " << keys[i];
        }
        ExpectSame(index, model, name + " after removals");
    }
}

}  // namespace
