/*
 * Checks the two halves of a filter popup: the model that moves entries between the available and
 * the chosen side, and the search that fills the list when there are too many values. The model
 * tests run on one thread and follow the counts on both sides from move to move. The search
 * reports each finished pass by its generation through a callback, and the caller then takes the
 * result with that number. Both halves rest on case folding for the cp1251 code page, which is
 * checked byte by byte.
 */
#include "terminal/tableview/FilterPopupModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The number makes every value distinct, so the set holds exactly count entries, "v0" to "v4999"
// for 5000.
std::unordered_set<std::string> Values(int count, const char* prefix = "v") {
    std::unordered_set<std::string> values;
    for (int i = 0; i < count; ++i) values.insert(prefix + std::to_string(i));
    return values;
}

TEST(FilterPopupModel, FiveThousandValuesAreListedAndOneMoreShowsOnlyTheSearchHint) {
    const std::unordered_set<std::string> listed = Values(5000);
    const CFilterPopupModel all(listed, {"v1"});
    EXPECT_FALSE(all.IsSearchMode());
    EXPECT_EQ(all.GetAvailable().size(), 4999u) << "the current entry is on the chosen side";
    EXPECT_TRUE(std::is_sorted(all.GetAvailable().begin(), all.GetAvailable().end()));

    const std::unordered_set<std::string> more = Values(5001);
    CFilterPopupModel search(more, {});
    EXPECT_TRUE(search.IsSearchMode());
    ASSERT_TRUE(search.IsHintShown());
    // The only line on the available side is the hint, which is no value, so neither kind of move
    // may carry it over.
    EXPECT_EQ(search.MoveToChosen(0), CFilterPopupModel::kHint);
    EXPECT_EQ(search.MoveAllToChosen(), CFilterPopupModel::kHint);
    EXPECT_TRUE(search.GetChosen().empty());
}

TEST(FilterPopupModel, MovesStopAtTheBoundOf500AndEntriesGoBackUnlessTheHintIsShown) {
    const std::unordered_set<std::string> values = Values(600);
    CFilterPopupModel model(values, {});
    // Of 600 values 500 are moved and 100 stay. The result is kRefused although most of them did
    // move, so a caller must not read it as "nothing changed".
    EXPECT_EQ(model.MoveAllToChosen(), CFilterPopupModel::kRefused);
    EXPECT_EQ(model.GetChosenList().size(), kFilterChosenBound);
    EXPECT_EQ(model.GetAvailable().size(), 100u);
    bool refused = false;
    EXPECT_FALSE(model.AddCondition(10, "abc", refused));
    EXPECT_TRUE(refused) << "conditions count against the same bound";

    // Three entries go back, leaving 497 chosen and 103 available, which makes room for the
    // conditions that follow.
    model.MoveSelectedToAvailable({0, 1, 2});
    EXPECT_EQ(model.GetChosenList().size(), 497u);
    EXPECT_EQ(model.GetAvailable().size(), 103u);
    // Operator 10 wraps the text as "like %abc%", while operator 0 below keeps the bare value.
    // Both are appended at the end of the chosen list.
    EXPECT_TRUE(model.AddCondition(10, "abc", refused));
    EXPECT_EQ(model.GetChosenList().back(), "like %abc%");
    EXPECT_TRUE(model.AddCondition(0, "abc", refused));
    EXPECT_EQ(model.GetChosenList().back(), "abc");
    EXPECT_FALSE(model.AddCondition(0, "", refused)) << "an empty value adds nothing";

    const std::unordered_set<std::string> many = Values(5001);
    CFilterPopupModel search(many, {"x"});
    // In search mode the entry leaves the chosen side but does not replace the hint on the other.
    search.MoveToAvailable(0);
    EXPECT_TRUE(search.GetChosen().empty());
    EXPECT_TRUE(search.IsHintShown()) << "the entry waits for the next search";
}

TEST(FilterPopupModel, TodayReplacesEveryChosenEntry) {
    const std::unordered_set<std::string> values{"01.02.2026", "02.02.2026"};
    CFilterPopupModel model(values, {"01.02.2026", ">5"});
    // ">5" is a condition and not one of the values, yet it returns to the available side too. It
    // sorts last because ">" is above the digits.
    model.ChooseToday("02.02.2026");
    EXPECT_EQ(model.GetChosen(), std::set<std::string>{"02.02.2026"});
    EXPECT_EQ(model.GetAvailable(), (std::vector<std::string>{"01.02.2026", "02.02.2026", ">5"}))
        << "today stays available; the old entries came back as \"<<\" brings them";
}

// Made with: for b in range(256): bytes([b]).decode('cp1251').upper() encoded back to cp1251 when it
// is one character of the code page (the bytes that change).
const unsigned char kUpperCp1251[][2] = {
    {0x61, 0x41}, {0x62, 0x42}, {0x63, 0x43}, {0x64, 0x44}, {0x65, 0x45}, {0x66, 0x46}, {0x67, 0x47},
    {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x4A}, {0x6B, 0x4B}, {0x6C, 0x4C}, {0x6D, 0x4D}, {0x6E, 0x4E},
    {0x6F, 0x4F}, {0x70, 0x50}, {0x71, 0x51}, {0x72, 0x52}, {0x73, 0x53}, {0x74, 0x54}, {0x75, 0x55},
    {0x76, 0x56}, {0x77, 0x57}, {0x78, 0x58}, {0x79, 0x59}, {0x7A, 0x5A}, {0x83, 0x81}, {0x90, 0x80},
    {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E}, {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2},
    {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA}, {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF}, {0xE0, 0xC0},
    {0xE1, 0xC1}, {0xE2, 0xC2}, {0xE3, 0xC3}, {0xE4, 0xC4}, {0xE5, 0xC5}, {0xE6, 0xC6}, {0xE7, 0xC7},
    {0xE8, 0xC8}, {0xE9, 0xC9}, {0xEA, 0xCA}, {0xEB, 0xCB}, {0xEC, 0xCC}, {0xED, 0xCD}, {0xEE, 0xCE},
    {0xEF, 0xCF}, {0xF0, 0xD0}, {0xF1, 0xD1}, {0xF2, 0xD2}, {0xF3, 0xD3}, {0xF4, 0xD4}, {0xF5, 0xD5},
    {0xF6, 0xD6}, {0xF7, 0xD7}, {0xF8, 0xD8}, {0xF9, 0xD9}, {0xFA, 0xDA}, {0xFB, 0xDB}, {0xFC, 0xDC},
    {0xFD, 0xDD}, {0xFE, 0xDE}, {0xFF, 0xDF},
};

TEST(FilterPopupModel, TheSearchFoldsCaseAsTheCodePageDoesCyrillicIncluded) {
    std::string bytes, upper;
    // All 256 bytes are folded at once. The expected text starts as a plain copy and changes only
    // where the table has a pair, so a byte without one must come back as it was.
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
    upper = bytes;
    // The table holds unsigned bytes, so those from 0x80 up are valid indexes and do not turn
    // negative.
    for (const auto& pair : kUpperCp1251) upper[pair[0]] = static_cast<char>(pair[1]);
    EXPECT_EQ(FoldCp1251(bytes), upper);

    // The caller folds the text searched for, and the function folds the value it looks in.
    // Folding the needle once serves a whole pass over the values.
    EXPECT_TRUE(ContainsFolded("Газпром ао", FoldCp1251("зПР")));
    EXPECT_TRUE(ContainsFolded("ёлка", FoldCp1251("ЁЛ")));
    EXPECT_FALSE(ContainsFolded("Газ", FoldCp1251("Газпром")));
}

// A newer text overtakes the pass under way: only its result is taken.
TEST(FilterSearch, ANewerTextCancelsThePassAndOnlyItsResultIsTaken) {
    // Every other value starts with "Акция ", so "СБЕР" has a single match. The large number keeps
    // the first pass busy while the second text arrives.
    std::unordered_set<std::string> values = Values(200000, "Акция ");
    values.insert("Сбербанк");
    std::mutex lock;
    std::condition_variable ready;
    std::vector<unsigned> done;
    // The callback may come from another thread, so the list is guarded. The lock, the condition
    // and the list are declared before the search and outlive it.
    CFilterSearch search(values, [&](unsigned generation) {
        std::lock_guard guard(lock);
        done.push_back(generation);
        ready.notify_all();
    });
    const unsigned first = search.Search("ак");
    const unsigned second = search.Search("СБЕР");
    {
        std::unique_lock guard(lock);
        // The first pass may or may not report, so the wait is for the second generation as the
        // last one. The predicate also covers a report that came before the wait began.
        ready.wait(guard, [&] { return !done.empty() && done.back() == second; });
    }
    std::vector<std::string> matches;
    EXPECT_FALSE(search.TakeResult(first, matches));
    ASSERT_TRUE(search.TakeResult(second, matches));
    EXPECT_EQ(matches, std::vector<std::string>{"Сбербанк"});
    EXPECT_FALSE(search.TakeResult(second, matches)) << "a result is taken once";

    std::vector<std::string> capped;
    // RunPass expects a text already folded, unlike Search. The function passed in never asks it
    // to stop, so it ends at the limit, and reaching the limit still counts as success.
    ASSERT_TRUE(CFilterSearch::RunPass(
        values, FoldCp1251("акц"), [] { return false; }, capped));
    EXPECT_EQ(capped.size(), kFilterListedValues);
}

}  // namespace
