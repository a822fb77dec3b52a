// The desks as state: windows joining, switching, moving, closing and dragging desks and tabs, and
// the records they are saved as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/mainframe/ui/Desks.h"

namespace {

using mainframe::CDesks;

HWND W(int n) { return reinterpret_cast<HWND>(static_cast<intptr_t>(n)); }
const HWND A = W(1), B = W(2), C = W(3), D = W(4);

// Desks "0", "1", "2" holding [A], [B], [C]; the first is current.
CDesks ThreeDesks() {
    CDesks desks;
    for (const char* name : {"0", "1", "2"}) desks.Add(name);
    // Add makes the new desk current, so without this the last desk, "2", would be the current
    // one.
    desks.Select(0);
    for (int k = 0; k < 3; ++k) desks.AddWindow(W(k + 1), k);
    return desks;
}

// The windows of each desk in desk order, so one comparison checks both which desk holds a window
// and its place among the tabs.
std::vector<std::vector<HWND>> Lists(const CDesks& desks) {
    std::vector<std::vector<HWND>> lists;
    for (int k = 0; k < desks.GetCount(); ++k) lists.push_back(desks.GetWindows(k));
    return lists;
}

std::vector<std::string> Names(const CDesks& desks) {
    std::vector<std::string> names;
    for (int k = 0; k < desks.GetCount(); ++k) names.push_back(desks.GetName(k));
    return names;
}

// AddWindow returns whether the window is to be shown, which is true only when it lands on the
// current desk, here desk 0.
TEST(Desks, AWindowJoinsItsDeskOrTheCurrentOneAndIsShownOnlyThere) {
    CDesks desks = ThreeDesks();
    EXPECT_TRUE(desks.AddWindow(D, -1)) << "no desk: the current one, shown";
    EXPECT_TRUE(desks.AddWindow(W(5), 7)) << "past the last desk: the current one";
    EXPECT_FALSE(desks.AddWindow(W(6), 2)) << "another desk: hidden";
    EXPECT_EQ(desks.GetWindows(0), (std::vector<HWND>{A, D, W(5)}));
    EXPECT_EQ(desks.FindDesk(W(6)), 2);
    EXPECT_EQ(desks.FindDesk(W(9)), -1);
    desks.RemoveWindow(W(6));
    EXPECT_EQ(desks.GetWindows(2), (std::vector<HWND>{C}));
}

TEST(Desks, ASwitchHidesTheOldDesksWindowsShowsTheNewOnesAndActivatesItsRememberedTab) {
    CDesks desks = ThreeDesks();
    desks.AddWindow(D, 0);
    desks.RememberTab(D);
    const mainframe::SDeskSwitch away = desks.Select(1);
    EXPECT_EQ(away.hide, (std::vector<HWND>{A, D}));
    EXPECT_EQ(away.show, (std::vector<HWND>{B}));
    // No tab was remembered on desk 1, so the switch falls back to a window that desk holds.
    EXPECT_EQ(away.activate, B);
    const mainframe::SDeskSwitch back = desks.Select(0);
    EXPECT_EQ(back.activate, D) << "the tab selected on the desk before";
    const mainframe::SDeskSwitch same = desks.Select(0);
    EXPECT_TRUE(same.hide.empty() && same.show.empty()) << "the current desk again: no switch";
    desks.Select(3);
    EXPECT_EQ(desks.GetCurrent(), 0) << "past the last desk: nothing";
}

TEST(Desks, DraggingClosingAndMovingKeepEachWindowOnExactlyOneDesk) {
    const struct {
        const char* name;
        // A plain function pointer: the lambdas below can't capture and work only on the desks
        // passed in.
        void (*change)(CDesks&);
        std::vector<std::string> names;
        std::vector<std::vector<HWND>> lists;
        // The index of the current desk afterwards. A dragged desk ends up current at its new
        // place: dragging 2 to 0 gives 0, although desk "0" has moved to 1. After a close it is
        // -1, no desk, until another is selected.
        int current;
    } cases[] = {
        {"drag desk 0 to 2", [](CDesks& d) { d.MoveDesk(0, 2); }, {"1", "2", "0"}, {{B}, {C}, {A}}, 2},
        {"drag desk 2 to 0", [](CDesks& d) { d.MoveDesk(2, 0); }, {"2", "0", "1"}, {{C}, {A}, {B}}, 0},
        {"close desk 1 of 3",
         [](CDesks& d) {
             d.Select(1);
             EXPECT_EQ(d.CloseCurrent(), std::vector<HWND>{B});
         },
         {"0", "2"},
         {{A}, {C}},
         -1},
        {"move A to desk 2",
         [](CDesks& d) { EXPECT_TRUE(d.MoveWindow(A, 2)); },
         {"0", "1", "2"},
         {{}, {B}, {C, A}},
         0},
        {"move A to its own desk",
         [](CDesks& d) {
             // With a second window the move shows: [A, D] becomes [D, A], as a moved window goes
             // to the end even on its own desk.
             d.AddWindow(D, 0);
             EXPECT_TRUE(d.MoveWindow(A, 0));
         },
         {"0", "1", "2"},
         {{D, A}, {B}, {C}},
         0},
        {"move to no desk",
         [](CDesks& d) { EXPECT_FALSE(d.MoveWindow(A, 5)); },
         {"0", "1", "2"},
         {{A}, {B}, {C}},
         0},
        {"drag tab 0 to 2",
         [](CDesks& d) {
             // AddWindow leaves the window's entry on its earlier desk, so B and C are still
             // listed on desks 1 and 2 below.
             d.AddWindow(B, 0);
             d.AddWindow(C, 0);
             // The target is the final position: [A, B, C] becomes [B, C, A].
             d.MoveTab(0, 2);
         },
         {"0", "1", "2"},
         {{B, C, A}, {B}, {C}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh desks for each case, so no change carries over into the next.
        CDesks desks = ThreeDesks();
        c.change(desks);
        EXPECT_EQ(Names(desks), c.names);
        EXPECT_EQ(Lists(desks), c.lists);
        EXPECT_EQ(desks.GetCurrent(), c.current);
    }
}

TEST(Desks, TheOnlyDeskStaysAndNamesAreSavedCutTo63Characters) {
    CDesks desks;
    desks.Add("Основной");
    desks.AddWindow(A, -1);
    EXPECT_TRUE(desks.CloseCurrent().empty());
    EXPECT_EQ(desks.GetCount(), 1);
    const std::string longName(70, 'x');
    desks.Add(longName);
    desks.RenameCurrent(longName + "y");
    const std::vector<mainframe::SDeskRecord> records = desks.Save();
    // Stops the test here on a wrong count, since the lines below index both records.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "Основной");
    EXPECT_FALSE(records[0].current);
    EXPECT_EQ(records[1].name, std::string(63, 'x'));
    EXPECT_EQ(records[1].index, 1);
    EXPECT_TRUE(records[1].current);
}

}  // namespace
