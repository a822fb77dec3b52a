/*
 * These tests drive an indexed event list, Win32::CEventController, through a small subclass that
 * holds plain ints. Adding an event reaches the subclass through OnEvent, and a change to the list
 * also posts messages to the registered windows. The fixture swaps the posting function for a
 * recorder, so made-up window handles serve and the posts can be read back from one shared vector.
 * That vector is emptied when a test begins, and a test empties it again before a change it wants
 * to look at alone.
 */
#include "terminal/app/EventController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "terminal/app/ProgramController.h"

namespace {

std::vector<std::tuple<HWND, UINT>> g_eventPosts;

// Returns TRUE, as a post that succeeded would. The two parameters are dropped, so the tests
// compare the window and the message only.
BOOL RecordEventPost(HWND window, UINT message, WPARAM, LPARAM) {
    g_eventPosts.emplace_back(window, message);
    return TRUE;
}

class CNumbers : public Win32::CEventController<int> {
public:
    using CEventController::CEventController;
    std::vector<int> told;

protected:
    void OnEvent(const int& event) override { told.push_back(event); }
};

class EventController : public ::testing::Test {
protected:
    EventController() {
        g_eventPosts.clear();
        app::SetPostMessageFunction(&RecordEventPost);
    }
    // The post function outlives the test object, so it must not keep pointing at the recorder.
    ~EventController() override { app::SetPostMessageFunction(nullptr); }

    std::vector<int> All(const CNumbers& list) {
        // The -99 shows that CopyAll replaces what the vector held: had it appended, or left the
        // vector alone for an empty list, the value would still be there.
        std::vector<int> all = {-99};
        list.CopyAll(all);
        return all;
    }
    std::vector<int> Range(const CNumbers& list, unsigned first, unsigned last) {
        std::vector<int> range = {-99};
        list.CopyRange(range, first, last);
        return range;
    }
};

TEST_F(EventController, ReadsCopiesAndRemovesByIndexWithinTheList) {
    CNumbers list;
    for (int i = 10; i < 15; ++i) EXPECT_EQ(list.Add(i), i - 10);
    EXPECT_EQ(list.told, (std::vector<int>{10, 11, 12, 13, 14}));

    int out = -1;
    EXPECT_EQ(list.GetAt(4, out), 4);
    EXPECT_EQ(out, 14);
    out = -1;
    EXPECT_EQ(list.GetAt(5, out), -1);
    EXPECT_EQ(list.GetAt(-1, out), -1);
    EXPECT_EQ(out, -1) << "untouched";

    EXPECT_EQ(Range(list, 1, 3), (std::vector<int>{11, 12, 13}));
    // A last index past the end is cut to the newest: 3 to 100 over indices 0 to 4 gives 3 and 4.
    EXPECT_EQ(Range(list, 3, 100), (std::vector<int>{13, 14}));
    EXPECT_EQ(Range(list, 5, 9), std::vector<int>{});
    EXPECT_EQ(Range(list, 2, 1), std::vector<int>{});

    list.SetNotify(reinterpret_cast<HWND>(0x77), 1200);
    EXPECT_FALSE(list.RemoveAt(5));
    EXPECT_TRUE(g_eventPosts.empty());
    EXPECT_TRUE(list.RemoveAt(1));
    EXPECT_EQ(All(list), (std::vector<int>{10, 12, 13, 14}));
    EXPECT_EQ(g_eventPosts.size(), 1u);
    list.Clear();
    EXPECT_EQ(All(list), std::vector<int>{});
    EXPECT_EQ(g_eventPosts.size(), 2u);
}

// Every change tells the notify window and each listener with its own message; a listener added
// again keeps one place, one removed is told no more, and clearing the notify window leaves them.
TEST_F(EventController, EveryChangeTellsTheNotifyWindowAndEachListener) {
    const HWND notify = reinterpret_cast<HWND>(0x10), first = reinterpret_cast<HWND>(0x20),
               second = reinterpret_cast<HWND>(0x30);
    using Posts = std::vector<std::tuple<HWND, UINT>>;
    CNumbers list;
    list.SetNotify(notify, 1100);
    list.AddListener(first, 1082);
    list.AddListener(second, 1200);
    // The second registration of the same window replaces its message, 1082 by 1083, and keeps its
    // place before the other listener.
    list.AddListener(first, 1083);
    EXPECT_TRUE(list.IsListener(first));
    const Posts all = {{notify, 1100}, {first, 1083}, {second, 1200}};
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"add", [&] { list.Add(1); }},
        {"replace", [&] { list.ReplaceAt(0, 2); }},
        {"remove", [&] { list.RemoveAt(0); }},
        {"clear", [&] { list.Clear(); }},
    };
    for (const auto& c : changes) {
        g_eventPosts.clear();
        c.make();
        EXPECT_EQ(g_eventPosts, all) << c.change;
    }
    list.RemoveListener(second);
    list.ClearNotify(notify);
    g_eventPosts.clear();
    list.Add(3);
    EXPECT_EQ(g_eventPosts, (Posts{{first, 1083}}));
    EXPECT_FALSE(list.IsListener(second));
    EXPECT_EQ(list.GetNotifyWindow(), nullptr);
}

TEST_F(EventController, ABoundedJournalKeepsCountingAndFindsNothingBelowItsOldest) {
    CNumbers journal(3);
    // Five adds to a journal of three drop indices 0 and 1, while the count goes on to 5.
    for (int i = 0; i < 5; ++i) journal.Add(i);
    EXPECT_EQ(journal.GetCount(), 5);
    EXPECT_EQ(journal.GetFirstIndex(), 2);
    int out = -1;
    EXPECT_EQ(journal.GetAt(1, out), -1);
    EXPECT_EQ(journal.GetAt(2, out), 2);
    EXPECT_EQ(All(journal), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(Range(journal, 0, 3), (std::vector<int>{2, 3}));
    EXPECT_FALSE(journal.RemoveAt(0));
    EXPECT_TRUE(journal.RemoveAt(3));
    EXPECT_EQ(All(journal), (std::vector<int>{2, 4}));
    // Removing index 3 moves the later events down by one, so 4 is now found at index 3.
    EXPECT_EQ(journal.GetAt(3, out), 3);
    EXPECT_EQ(out, 4);
}

}  // namespace
