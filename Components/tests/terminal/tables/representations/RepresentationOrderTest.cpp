/*
 * Tests the sorted container of representation entries against a plain model. The first test sends
 * random inserts, value updates and erases to both the container and a std::map from identity to
 * number, then compares positions, entries and lookups with a freshly sorted copy. Entries order
 * by sort value and then by identity (key, table index), so two distinct identities do not tie and
 * the expected position is unique. The second test makes the comparison throw in the middle of a
 * sort and demands that the entries survive and can be sorted afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/tables/representations/RepresentationOrder.h"

namespace {

using QvDb2::CRepresentationOrder;
using QvDb2::SRepresentationEntry;

class CByValueThenIdentity : public QvDb2::IEntryOrder {
public:
    bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const override {
        if (a.sortValue < b.sortValue) return true;
        if (b.sortValue < a.sortValue) return false;
        if (a.key != b.key) return a.key < b.key;
        return a.tableIndex < b.tableIndex;
    }
};

using Identity = std::pair<std::int64_t, std::uint32_t>;

// Every fifth key sorts by a text, so that entries owning texts move through the blocks too.
CVarType ValueOf(std::int64_t key, int v) {
    // The kind of value depends on the key alone, so an identity keeps it through replacements:
    // with v = 12, key 10 gets the text "t12" and key 11 the number 12.
    if (key % 5 != 0) return CVarType(v);
    const std::string text = "t" + std::to_string(v);
    return CVarType(text.c_str(), -1, true);
}

// Many thousands of entries, so blocks split, empty and join; every step is checked against a
// plain sorted copy.
TEST(RepresentationOrderTest, PositionsAndMovesStayExactAcrossManyBlocks) {
    CByValueThenIdentity order;
    CRepresentationOrder entries(order);
    std::map<Identity, int> values;
    std::mt19937 random(3);
    const auto expected = [&] {
        std::vector<SRepresentationEntry> all;
        for (const auto& [id, v] : values) all.push_back({id.first, ValueOf(id.first, v), id.second});
        std::sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return order.IsBefore(a, b); });
        return all;
    };
    const auto check = [&](int step) {
        const auto all = expected();
        ASSERT_EQ(entries.GetCount(), all.size()) << step;
        // Steps of 1 to 7 sample the positions, which keeps a check over thousands of entries
        // cheap. The draws come from the same seeded generator as the operations, so adding or
        // removing a check alters the sequence that follows.
        for (unsigned p = 0; p < all.size(); p += 1 + static_cast<unsigned>(random() % 7)) {
            ASSERT_EQ(entries.At(p).key, all[p].key) << step << " at " << p;
            ASSERT_EQ(entries.At(p).tableIndex, all[p].tableIndex) << step;
            ASSERT_TRUE(entries.At(p).sortValue == all[p].sortValue) << step << " at " << p;
            ASSERT_EQ(entries.PositionOf(all[p].key, all[p].tableIndex), p) << step;
        }
    };
    for (int k = 0; k < 3000; ++k) {
        const Identity id{k, static_cast<std::uint32_t>(k % 3)};
        values[id] = static_cast<int>(random() % 500);
        entries.Append({id.first, ValueOf(id.first, values[id]), id.second});
    }
    entries.Sort(false);
    check(-1);
    for (int step = 0; step < 6000; ++step) {
        const Identity id{static_cast<std::int64_t>(random() % 4000),
                          static_cast<std::uint32_t>(random() % 3)};
        const int v = static_cast<int>(random() % 500);
        const bool present = values.count(id) > 0;
        const int what = static_cast<int>(random() % 3);
        // An absent identity is inserted whatever was drawn, so Update and Erase below run on
        // present ones.
        if (!present || what == 0) {
            // An identity that is present is replaced.
            const unsigned p = entries.Insert({id.first, ValueOf(id.first, v), id.second});
            values[id] = v;
            ASSERT_EQ(entries.PositionOf(id.first, id.second), p);
        } else if (what == 1) {
            CVarType value = ValueOf(id.first, v);
            const bool changed = entries.Update(id.first, id.second, &value, false);
            // The key fixes the kind of value, so the values differ exactly when their numbers do;
            // drawing the stored number again must give false.
            EXPECT_EQ(changed, values[id] != v);
            values[id] = v;
        } else {
            entries.Erase(id.first, id.second);
            values.erase(id);
            EXPECT_EQ(entries.Find(id.first, id.second), nullptr);
        }
        if (step % 97 == 0) check(step);
        // Long runs of deletes empty whole blocks.
        if (step == 3000)
            while (values.size() > 40) {
                // The map gives up its lowest identity while the container is ordered by value, so
                // the erased entries lie scattered over the order.
                const Identity gone = values.begin()->first;
                entries.Erase(gone.first, gone.second);
                values.erase(values.begin());
            }
    }
    check(6000);
    entries.EraseIf([](const SRepresentationEntry& e) { return e.tableIndex == 1; });
    for (auto it = values.begin(); it != values.end();)
        it = it->first.second == 1 ? values.erase(it) : std::next(it);
    check(6001);
}

// An order that fails part way, as a custom order does that reads a row no longer there.
class CFailingOrder : public CByValueThenIdentity {
public:
    bool IsBefore(const SRepresentationEntry& a, const SRepresentationEntry& b) const override {
        // Calls are counted only while failAfter is not negative: with 700, calls 0 to 699 pass
        // and the next one throws, as do later ones until failAfter is -1 again.
        if (failAfter >= 0 && calls++ >= failAfter) throw std::runtime_error("row gone");
        return CByValueThenIdentity::IsBefore(a, b);
    }
    mutable int calls = 0;
    int failAfter = -1;
};

TEST(RepresentationOrderTest, AFailingSortLosesNoEntry) {
    for (const bool stable : {false, true}) {
        CFailingOrder order;
        CRepresentationOrder entries(order);
        // 37k mod 101 takes 101 distinct values, so the 500 entries share them four or five at a
        // time (k = 0 and k = 101 both give 0) and the key breaks the ties.
        for (int k = 0; k < 500; ++k) entries.Append({k, CVarType((k * 37) % 101), 0});
        order.failAfter = 700;
        EXPECT_THROW(entries.Sort(stable), std::runtime_error);
        order.failAfter = -1;
        // No order is demanded right after the failure, only that each key is still held and that
        // PositionOf and At agree on it.
        ASSERT_EQ(entries.GetCount(), 500u);
        for (int k = 0; k < 500; ++k) {
            ASSERT_NE(entries.Find(k, 0), nullptr) << k;
            EXPECT_EQ(entries.At(entries.PositionOf(k, 0)).key, k);
        }
        entries.Sort(stable);
        for (unsigned p = 1; p < 500; ++p) EXPECT_FALSE(order.IsBefore(entries.At(p), entries.At(p - 1)));
    }
}

}  // namespace
