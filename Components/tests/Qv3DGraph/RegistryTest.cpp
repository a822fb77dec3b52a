// The registry behind the exports: graphs by name, and what each call answers.
#include "Qv3DGraph/Registry.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Window.h"
#include "terminal/foundation/Exception.h"
#include "Qv3DGraph/Builders.h"

namespace test3d {
namespace {

// Two windows and two builders let a test keep two graphs apart. Graphs are made by the tests
// themselves, under the names "A", "a" and "B", which TearDown knows.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override {
        for (HWND& w : m_windows) {
            w = CreateWindowEx(0, kPlatformWindowClass, "", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                               nullptr, nullptr);
            ASSERT_NE(w, nullptr);
        }
    }
    void TearDown() override {
        // Destroy answers 0 for a name that holds no graph, so the whole list can be tried after
        // each test. A test that creates a graph under another name must add it here, or the size
        // check below fails.
        for (const char* name : {"A", "a", "B"}) m_graphs.Destroy(name);
        EXPECT_EQ(m_graphs.Size(), 0u);
        // The graphs go before their windows, and the live object count is read last, when nothing
        // may hold a device object any longer.
        for (HWND w : m_windows) DestroyWindow(w);
        EXPECT_EQ(platform::d3d9::LiveObjects(), 0);
    }
    Qv3DGraph::CGraphRegistry m_graphs;
    HWND m_windows[2] = {};
    FunctionBuilder m_builders[2];
};

TEST_F(RegistryTest, NamesNeverCreatedOrAlreadyDestroyedAnswerZero) {
    Qv3DGraph::SGraph3DSettings settings;
    // One shape for nine calls: name in, answer out. The loops below can then put the same name to
    // each of them.
    const std::function<int(const char*)> calls[] = {
        [&](const char* n) { return m_graphs.Destroy(n); },
        [&](const char* n) { return m_graphs.ReInit(n); },
        [&](const char* n) { return m_graphs.Draw(n); },
        [&](const char* n) { return m_graphs.LButtonDown(n, 1, 1); },
        [&](const char* n) { return m_graphs.LButtonUp(n); },
        [&](const char* n) { return m_graphs.RButtonDown(n, 1, 1); },
        [&](const char* n) { return m_graphs.RButtonUp(n); },
        [&](const char* n) { return m_graphs.MouseMove(n, 1, 1, true, false); },
        [&](const char* n) { return m_graphs.SetSettings(n, &settings); },
    };
    // With "A" present the registry is not empty, so the zeros below come from the name that was
    // asked for and not from an empty list. A null name has to be answered like an unknown one.
    ASSERT_EQ(m_graphs.Create("A", m_windows[0], &m_builders[0]), 1);
    for (const auto& call : calls) {
        EXPECT_EQ(call("missing"), 0);
        EXPECT_EQ(call(nullptr), 0);
    }
    // Destroy is also the first call in the table, so the loop checks that destroying the same
    // name twice gives 1 and then 0.
    ASSERT_EQ(m_graphs.Destroy("A"), 1);
    for (const auto& call : calls) EXPECT_EQ(call("A"), 0);
}

TEST_F(RegistryTest, CreateBuildsFirstAndFailuresLeaveNothingBehind) {
    // A missing builder is answered with 0, while an unknown window throws. Callers of Create have
    // to be ready for both.
    EXPECT_EQ(m_graphs.Create("A", m_windows[0], nullptr), 0);
    EXPECT_EQ(m_graphs.Size(), 0u);
    // A window nobody knows: the device is not made, and neither is the graph.
    EXPECT_THROW(m_graphs.Create("A", reinterpret_cast<HWND>(0x7FFF0000), &m_builders[0]), Win32::CException);
    EXPECT_EQ(m_graphs.Size(), 0u);
    EXPECT_EQ(platform::d3d9::LiveObjects(), 0);

    // The name "A" is free again after the two failed attempts. The second builder is used because
    // its counters have not been touched yet.
    ASSERT_EQ(m_graphs.Create("A", m_windows[0], &m_builders[1]), 1);
    EXPECT_EQ(m_builders[1].builds, 1);
    EXPECT_EQ(m_builders[1].gridSize, 70);
    // Each grid taken from the builder was given back. The check that gets is above 0 keeps this
    // from passing merely because no grid was ever taken.
    EXPECT_EQ(m_builders[1].outstanding, 0);
    EXPECT_GT(m_builders[1].gets, 0);
}

TEST_F(RegistryTest, NameTakenKeepsItsGraphAndMakesNothing) {
    ASSERT_EQ(m_graphs.Create("A", m_windows[0], &m_builders[0]), 1);
    Qv3dGraphDX* first = m_graphs.Find("A");
    EXPECT_EQ(m_graphs.Create("A", m_windows[1], &m_builders[1]), 0);
    EXPECT_EQ(m_graphs.Find("A"), first);
    // The taken name is noticed before the second builder is asked to build anything, so a refused
    // Create costs that builder nothing.
    EXPECT_EQ(m_builders[1].builds, 0);
    EXPECT_EQ(m_graphs.Size(), 1u);
}

TEST_F(RegistryTest, GraphsOfDifferentNamesAreIndependentAndNamesAreCaseSensitive) {
    ASSERT_EQ(m_graphs.Create("A", m_windows[0], &m_builders[0]), 1);
    ASSERT_EQ(m_graphs.Create("a", m_windows[1], &m_builders[1]), 1);
    Qv3dGraphDX* upper = m_graphs.Find("A");
    Qv3dGraphDX* lower = m_graphs.Find("a");
    ASSERT_NE(upper, lower);
    m_graphs.Draw("A");
    m_graphs.Draw("a");
    Qv3DGraph::SGraph3DSettings red;
    // A COLORREF has red in its low byte, so this is 0x0000FF, while the back buffer reads red as
    // 0xFF0000. Equal background and gradient colours make the backdrop flat, so the row of the
    // pixel checked below does not matter.
    red.bgcolor = red.gradientcolor = RGB(255, 0, 0);
    EXPECT_EQ(m_graphs.SetSettings("a", &red), 1);
    m_graphs.RButtonDown("a", 100, 100);
    m_graphs.MouseMove("a", 50, 100, false, true);
    m_graphs.Draw("A");
    m_graphs.Draw("a");
    // Both graphs were drawn twice. Nothing changed for the first between its draws, so it
    // rendered once; the second got new settings and a drag in between and rendered again.
    EXPECT_EQ(upper->m_renders, 1);
    EXPECT_EQ(lower->m_renders, 2);
    EXPECT_EQ(upper->m_device->BackBuffer().pixel(1, 200) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(lower->m_device->BackBuffer().pixel(1, 200) & 0xFFFFFF, 0xFF0000u);
    EXPECT_FALSE(upper->m_rightDrag);
    EXPECT_TRUE(lower->m_rightDrag);
    EXPECT_EQ(m_graphs.Destroy("a"), 1);
    // Destroying one graph must not move the other: the pointer taken before is still the one that
    // Find gives.
    EXPECT_EQ(m_graphs.Find("A"), upper);
    EXPECT_EQ(m_graphs.Draw("A"), 1);
}

TEST_F(RegistryTest, ReInitAnswersOneEvenWhenTheResetIsRefused) {
    ASSERT_EQ(m_graphs.Create("A", m_windows[0], &m_builders[0]), 1);
    Qv3dGraphDX* g = m_graphs.Find("A");
    std::int64_t now = 5000;
    // The test's own clock replaces the graph's, so the time between two resets is exact and needs
    // no waiting.
    g->m_clock = [&] { return now; };
    g->m_lastReset = now;
    now += 3;
    // At 5003 only 3 ms have passed since 5000, so the reset is refused and m_lastReset stays. At
    // 5013 it is 13 ms, and the stamp moves. The answer is 1 both times: it says that the graph
    // was found, not that the device was reset.
    EXPECT_EQ(m_graphs.ReInit("A"), 1);
    EXPECT_EQ(g->m_lastReset, 5000);
    now += 10;
    EXPECT_EQ(m_graphs.ReInit("A"), 1);
    EXPECT_EQ(g->m_lastReset, 5013);
}

TEST(GraphSettings, DefaultsAndTheLogFontLayoutOfTheWindowsHeaders) {
    const Qv3DGraph::SGraph3DSettings s;
    // The two lists are compared by position, so a colour added to one needs its value at the same
    // place in the other.
    const COLORREF colours[] = {s.bgcolor,      s.gridcolor,          s.gradientcolor, s.fontcolor,
                                s.legendcolor,  s.legendselectcolor,  s.topcolor,      s.bottomcolor,
                                s.sectioncolor, s.sectionselectcolor, s.legendboxcolor};
    // COLORREF values read as blue, green, red: 0x0000FF is red, 0x00FF00 is green and 0xCC0000 is
    // a dark blue.
    const COLORREF expected[] = {0xFFFFFF, 0,        0xFFFFFF, 0,        0xCC0000, 0,
                                 0x0000FF, 0x00FF00, 0xFF0000, 0x0000FF, 0x969696};
    for (std::size_t i = 0; i < std::size(colours); ++i) EXPECT_EQ(colours[i], expected[i]) << i;
    EXPECT_EQ(s.ceilvalue, 40);
    EXPECT_EQ(s.font.lfHeight, -10);
    EXPECT_EQ(s.font.lfWeight, 400);
    EXPECT_EQ(s.font.lfCharSet, 204);
    EXPECT_STREQ(s.font.lfFaceName, "Tahoma");
    // The OR of the three is 0 only when each of them is 0.
    EXPECT_EQ(s.font.lfWidth | s.font.lfEscapement | s.font.lfOrientation, 0);
    // LOGFONTA as the Windows headers lay it out: five LONGs, eight BYTEs, 32 characters.
    EXPECT_EQ(offsetof(LOGFONT, lfWeight), 16u);
    // Five LONGs of four bytes give 20. With a LONG of eight bytes, as a plain long has on 64-bit
    // Linux, this and the offsets after it would move.
    EXPECT_EQ(offsetof(LOGFONT, lfItalic), 20u);
    EXPECT_EQ(offsetof(LOGFONT, lfCharSet), 23u);
    EXPECT_EQ(offsetof(LOGFONT, lfPitchAndFamily), 27u);
    EXPECT_EQ(offsetof(LOGFONT, lfFaceName), 28u);
}

}  // namespace
}  // namespace test3d
