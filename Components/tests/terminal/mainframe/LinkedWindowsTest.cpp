// Window linking on a clock of the test's own: which windows follow a source's choice, when, and how
// often.
#include "terminal/mainframe/LinkedWindows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The delivery timers as the test fires them.
class CTestTimers : public ILinkDeliveryTimers {
public:
    void Start(int colour, unsigned milliseconds, std::function<void()> fire) override {
        EXPECT_EQ(milliseconds, 1000u);
        // One callback is held for each colour, so a second start replaces the first, as
        // restarting a timer would; starts still counts both.
        running[colour] = std::move(fire);
        ++starts;
    }
    void Kill(int colour) override { running.erase(colour); }
    // One second passes: every running timer fires.
    void Elapse() {
        // A delivery may kill its own timer and so erase it from running, which would break a loop
        // over that map; hence the copy.
        const auto due = running;
        for (const auto& [colour, fire] : due) fire();
    }

    std::map<int, std::function<void()>> running;
    int starts = 0;
};

// A window that records what the manager tells it. Choose and Select play the user; the overrides
// answer the manager from plain fields that the tests can read and set.
class CTestWindow : public ILinkedWindowInterface {
public:
    explicit CTestWindow(int kind) : m_kind(kind) {}

    void SetManager(ILinkedManager* manager) override { this->manager = manager; }
    int GetLinkKind() const override { return m_kind; }
    // As the views do, an empty choice (a source that had none when the colour was given) moves
    // nothing.
    void ApplySelection(const SLinkedSelection& selection) override {
        if (!selection.code.empty()) applied.push_back(selection.code);
    }
    int GetColour() const override { return colour; }
    void ShowLinkButton() override { shown = true; }
    void HideLinkButton() override {
        shown = false;
        // Hiding the button also takes the window's colour away, so a hidden window reports that
        // it has none.
        colour = kLinkColourNone;
    }
    bool IsLinkButtonShown() const override { return shown; }
    void GetSelection(SLinkedSelection& out) override { out = selection; }

    // The user gives the window a colour on its button.
    void Choose(int chosen) {
        // The colour is set before the call because the manager learns it by asking GetColour.
        colour = chosen;
        if (chosen == kLinkColourNone)
            manager->MoveWindowToGroup(this);
        else
            manager->LinkWindow(this);
    }
    // A source's row changes.
    void Select(const char* code) {
        // Likewise the new row must be in place before LinkWindow, since the manager fetches it
        // through GetSelection.
        selection = {"TQBR", code};
        if (colour != kLinkColourNone) manager->LinkWindow(this);
    }

    ILinkedManager* manager = nullptr;
    int colour = kLinkColourNone;
    bool shown = false;
    SLinkedSelection selection;
    std::vector<std::string> applied;

private:
    int m_kind;
};

constexpr int kGreen = 1;
constexpr int kBlue = 2;

class LinkedWindowsTest : public ::testing::Test {
protected:
    CTestWindow& Add(int kind) {
        // The manager gets a raw pointer and the test a reference; both stay valid when the vector
        // grows, because each window is a separate heap object.
        windows.push_back(std::make_unique<CTestWindow>(kind));
        manager.RegisterWindow(windows.back().get());
        return *windows.back();
    }

    CTestTimers timers;
    // Built on a reference to timers, which therefore has to be declared first.
    CLinkedWindowsManager manager{timers};
    std::vector<std::unique_ptr<CTestWindow>> windows;
};

TEST_F(LinkedWindowsTest, ABurstOfChoicesReachesTheGroupOnceASecondAfterTheLast) {
    CTestWindow& quotes = Add(kLinkSource);
    CTestWindow& chart = Add(kLinkReceiver);
    CTestWindow& book = Add(kLinkReceiver);
    quotes.Choose(kGreen);
    chart.Choose(kGreen);
    book.Choose(kBlue);
    quotes.Select("SBER");
    quotes.Select("GAZP");
    // The last choice equals the first one, yet it is delivered once: the three choices share the
    // single timer of their colour.
    quotes.Select("SBER");
    EXPECT_TRUE(chart.applied.empty()) << "nothing before the second has passed";
    timers.Elapse();
    EXPECT_EQ(chart.applied, std::vector<std::string>{"SBER"});
    EXPECT_EQ(quotes.applied, std::vector<std::string>{"SBER"}) << "the source itself is told too";
    EXPECT_TRUE(book.applied.empty()) << "another colour";
    // The timer fires once for a burst and is killed, not left to repeat.
    EXPECT_TRUE(timers.running.empty());

    // The same row again changes nothing.
    const int starts = timers.starts;
    quotes.Select("SBER");
    EXPECT_EQ(timers.starts, starts);
    timers.Elapse();
    EXPECT_EQ(chart.applied.size(), 1u);
}

TEST_F(LinkedWindowsTest, AReceiverJoiningAColourTakesItsLastChoiceAtOnce) {
    CTestWindow& quotes = Add(kLinkSource);
    CTestWindow& chart = Add(kLinkReceiver);
    CTestWindow& other = Add(kLinkReceiver);
    quotes.Choose(kGreen);
    quotes.Select("LKOH");
    timers.Elapse();
    // No time passes between joining and the check: the stored choice of the colour is handed over
    // directly, without a timer.
    chart.Choose(kGreen);
    EXPECT_EQ(chart.applied, std::vector<std::string>{"LKOH"});
    other.Choose(kBlue);
    EXPECT_TRUE(other.applied.empty()) << "no source of blue has chosen anything";
}

TEST_F(LinkedWindowsTest, TheFirstLinkedSourceShowsEveryButtonAndNoneStopsAWindow) {
    CTestWindow& quotes = Add(kLinkSource);
    CTestWindow& trades = Add(kLinkSource);
    CTestWindow& chart = Add(kLinkReceiver);
    EXPECT_FALSE(manager.IsLinkingActive());
    // Until a source has a colour there is nothing to follow, so linking is inactive; this choice
    // turns it on and brings up the buttons of the other windows, receivers and sources alike.
    quotes.Choose(kGreen);
    EXPECT_TRUE(manager.IsLinkingActive());
    EXPECT_TRUE(chart.shown);
    EXPECT_TRUE(trades.shown);
    trades.Choose(kGreen);
    chart.Choose(kGreen);

    // Two sources of a colour: each one's choice reaches the other.
    trades.Select("VTBR");
    timers.Elapse();
    EXPECT_EQ(quotes.applied, std::vector<std::string>{"VTBR"});

    chart.Choose(kLinkColourNone);
    quotes.Select("MGNT");
    timers.Elapse();
    EXPECT_EQ(chart.applied, std::vector<std::string>{"VTBR"})
        << "a window of no colour neither sends nor follows";
    SLinkedSelection last;
    // The colour remembers its last choice even though the chart has left the group.
    ASSERT_TRUE(manager.GetLastSelection(kGreen, last));
    EXPECT_EQ(last.code, "MGNT");

    // Colour none of a source: its choices go nowhere.
    quotes.Choose(kLinkColourNone);
    const int starts = timers.starts;
    quotes.Select("AFLT");
    EXPECT_EQ(timers.starts, starts);
}

TEST_F(LinkedWindowsTest, AWindowThatCannotBeLinkedStaysOutAndAGoneOneIsNotTold) {
    CTestWindow& orders = Add(kLinkNone);
    EXPECT_EQ(orders.manager, &manager);
    for (int colour = 0; colour <= kLinkColourNone; ++colour) EXPECT_TRUE(manager.GetGroup(colour).empty());
    // The colour is set directly and LinkWindow called by hand, to show that the manager itself
    // refuses a window of kind kLinkNone.
    orders.colour = kGreen;
    manager.LinkWindow(&orders);
    EXPECT_TRUE(manager.GetGroup(kGreen).empty());

    CTestWindow& quotes = Add(kLinkSource);
    CTestWindow& chart = Add(kLinkReceiver);
    quotes.Choose(kGreen);
    chart.Choose(kGreen);
    quotes.Select("ROSN");
    // The chart goes while the delivery is still pending, so the timer must not reach it when it
    // fires; the source still gets the choice.
    manager.UnregisterWindow(&chart);
    timers.Elapse();
    EXPECT_TRUE(chart.applied.empty());
    EXPECT_EQ(quotes.applied, std::vector<std::string>{"ROSN"});
}

}  // namespace
