// Axis labels, the legend and its box, and the colour scale's values.
#include <algorithm>
#include <cstdio>

#include "Qv3DGraph/GraphFixture.h"

namespace test3d {
namespace {

// Tick labels of the x axis: on the floor edge y = 0.15, font 1 (not the y tick at the corner, nor
// the y section value beyond the side edge).
std::vector<int> XTicks(const Qv3dGraphDX& g) {
    // The label texts end in a newline, where stoi stops: "14\n" gives 14.
    std::vector<int> values;
    for (const Qv3dGraphDX::SLabel& l : g.m_axisLabels)
        if (l.y == 0.15f && l.z == 0 && l.font == 1 && l.x != 0.15f && l.x != 0.2f)
            values.push_back(std::stoi(l.text));
    return values;
}

// Three entries and the title make four items, so entry i is item i + 1 and the current mode 1 is
// item 2.
TEST_F(GraphTest, LegendStandsFourteenPixelsApartWithTheCurrentEntryPlain) {
    UseLegend(3, 1);
    Qv3dGraphDX& g = Make();
    ASSERT_EQ(g.m_legendItems.size(), 4u);
    const int tops[] = {14, 28, 42, 56};
    for (int i = 0; i < 4; ++i) {
        int px = 0, py = 0;
        g.ScreenToPixel(g.m_legendItems[i].sx, g.m_legendItems[i].sy, &px, &py);
        EXPECT_EQ(px, 14) << i;
        EXPECT_EQ(py, tops[i]) << i;
    }
    const auto& items = g.m_legendItems;
    EXPECT_EQ(items[0].text, "Kinds");
    EXPECT_EQ(items[0].id, -1);
    EXPECT_EQ(items[0].colour, Qv3dGraphDX::ToD3D(0xCC0000));
    EXPECT_EQ(items[2].text, "Вид 1");
    EXPECT_EQ(items[2].font, 1);
    EXPECT_EQ(items[2].colour, Qv3dGraphDX::ToD3D(0x000000));
    for (int i : {1, 3}) {
        EXPECT_EQ(items[i].font, 2) << i;
        EXPECT_EQ(items[i].colour, Qv3dGraphDX::ToD3D(0xCC0000)) << i;
    }
    // The box from 4 pixels above and left of the title to 4 pixels beyond the widest and last text.
    const auto& box = g.m_groups2D[Qv3dGraphDX::kLegendBox];
    // Counts are in triangles: two make the rectangle. Vertices 0 and 2 are its opposite corners,
    // top left and bottom right.
    ASSERT_EQ(box.counts, (std::vector<UINT>{2}));
    void* data = nullptr;
    ASSERT_EQ(box.buffers[0]->Lock(0, 0, &data, 0), D3D_OK);
    const auto* v = static_cast<const Qv3dGraphDX::SLitVertex*>(data);
    int left = 0, top = 0, right = 0, bottom = 0;
    g.ScreenToPixel(v[0].x, v[0].y, &left, &top);
    g.ScreenToPixel(v[2].x, v[2].y, &right, &bottom);
    box.buffers[0]->Unlock();
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    // Each text is measured from an empty rectangle at its own position, so r.right and r.bottom
    // are window pixels. After the loop, last holds the bottom of the lowest entry.
    LONG widest = 0, last = 0;
    for (const auto& item : items) {
        int px = 0, py = 0;
        g.ScreenToPixel(item.sx, item.sy, &px, &py);
        RECT r{px, py, px, py};
        g.MeasureLabel(&r, item.font, item.text);
        widest = std::max(widest, r.right);
        last = r.bottom;
    }
    EXPECT_NEAR(right, widest + 4, 1);
    EXPECT_NEAR(bottom, last + 4, 1);
    // The box starts at pixel 10, so 11, 11 lies just inside its corner.
    g.Draw();
    EXPECT_TRUE(Near(11, 11, 0x969696));
}

TEST_F(GraphTest, LegendOfTwoEntriesHasNoBoxAndNoLegendHasNothing) {
    UseLegend(2, 0);
    Qv3dGraphDX& g = Make();
    EXPECT_EQ(g.m_legendItems.size(), 3u);
    EXPECT_TRUE(g.m_groups2D[Qv3dGraphDX::kLegendBox].buffers.empty());
    // Ends the first graph before the builder loses its legend; g must not be used after this.
    m_graph.reset();

    m_builder.legend = nullptr;
    Qv3dGraphDX& bare = Make();
    EXPECT_TRUE(bare.m_legendItems.empty());
    EXPECT_TRUE(bare.m_groups2D[Qv3dGraphDX::kLegendBox].buffers.empty());
    // With a legend, this point would fall in the first entry's row, which starts at 14, 28.
    // Without one, the press must not set a mode.
    bare.OnLButtonDown(20, 30);
    EXPECT_TRUE(m_builder.modesSet.empty());
}

TEST_F(GraphTest, ValuesTakeTheBuildersDecimalsAndAnyLength) {
    Qv3dGraphDX& g = Make();
    char huge[128];
    std::snprintf(huge, sizeof huge, "%.20f\n", static_cast<double>(1e30f));
    // A negative precision counts as 0. The values 2.5 and -0.25 are exact ties in binary and
    // round to the even digit, giving 2 and -0.2. The value 1e30f needs 31 digits before the
    // point, so with 20 decimals and the newline its text has 53 characters.
    struct Case {
        int precision;
        float value;
        std::string text;
    } cases[] = {{2, 1234.5f, "1234.50\n"},
                 {0, 1234.25f, "1234\n"},
                 {20, 1e30f, huge},
                 {-3, 2.5f, "2\n"},
                 {1, -0.25f, "-0.2\n"}};
    for (const Case& c : cases) {
        // Changed after the graph was made, so FormatValue has to ask the builder on each call.
        m_builder.precision = c.precision;
        EXPECT_EQ(g.FormatValue(c.value), c.text) << c.precision;
    }
    EXPECT_GT(std::string(huge).size(), 20u);
}

TEST_F(GraphTest, TickLabelsSkipTheMinimumAndKeepOffTheMaximum) {
    // The range starts at 0, which gets no label, so the first tick equals the step. A tick must
    // also stay more than a seventh of a step below the maximum: for 110 and step 14 the limit is
    // 108 and the last multiple is 98; for 10 and step 1 it is 9.857, which rules out 10.
    struct Case {
        float maximum;
        int step;
    } cases[] = {{10, 1}, {110, 14}, {100, 12}};
    for (const Case& c : cases) {
        m_builder.x1 = c.maximum;
        Qv3dGraphDX& g = Make();
        const std::vector<int> ticks = XTicks(g);
        ASSERT_FALSE(ticks.empty()) << c.maximum;
        EXPECT_EQ(ticks.front(), c.step) << c.maximum;
        for (int t : ticks) {
            EXPECT_EQ(t % c.step, 0) << t;
            EXPECT_LT(static_cast<float>(t), c.maximum - static_cast<float>(c.step) / 7) << t;
        }
        // Tests for a multiple of the step, not for the step itself, so a left-out tick would
        // still pass.
        for (std::size_t i = 1; i < ticks.size(); ++i)
            EXPECT_EQ((ticks[i] - ticks[i - 1]) % c.step, 0) << c.maximum;
        // The next case changes the range first and then makes a new graph from it.
        m_graph.reset();
    }
}

TEST_F(GraphTest, SectionValuesStandAtTheFarCornerAndTheCrossingAboveTheSurface) {
    Qv3dGraphDX& g = Make();
    // Gives the first font 1 label at that floor position, at whatever height, or null. Captions
    // use font 0 and cannot match.
    const auto find = [&](float x, float y) -> const Qv3dGraphDX::SLabel* {
        for (const auto& l : g.m_axisLabels)
            if (std::fabs(l.x - x) < 1e-6f && std::fabs(l.y - y) < 1e-6f && l.font == 1) return &l;
        return nullptr;
    };
    const auto* onX = find(0.15f, 0.2f);
    const auto* onY = find(0.2f, 0.15f);
    const auto* crossing = find(0.15f, 0.15f);
    ASSERT_TRUE(onX && onY && crossing);
    // Both sections start at the maximum, x = 100 and y = 100, so the crossing shows x + y = 200.
    // It carries the builder's two decimals, while the section values are whole numbers.
    EXPECT_EQ(onX->text, "100\n");
    EXPECT_EQ(onY->text, "100\n");
    EXPECT_EQ(crossing->text, "200.00\n");
    EXPECT_NEAR(crossing->z, 0.33f, 1e-5);
    // Four values up the vertical edge and the three captions in the heavy font.
    int up = 0, captions = 0;
    for (const auto& l : g.m_axisLabels) {
        up += l.x == 0.15f && l.y == -0.15f && l.font == 1;
        captions += l.font == 0;
    }
    EXPECT_EQ(up, 4);
    EXPECT_EQ(captions, 3);
}

TEST_F(GraphTest, ColourScaleValuesAreRightAlignedTwentyFivePixelsFromTheEdge) {
    Qv3dGraphDX& g = Make();
    ASSERT_EQ(g.m_scaleLabels.size(), 7u);
    // Screen heights run from -1 to 1, so -2 lets the first label pass. The labels must then rise
    // from the bottom up.
    float previous = -2;
    for (const auto& l : g.m_scaleLabels) {
        int px = 0, py = 0;
        g.ScreenToPixel(l.sx, l.sy, &px, &py);
        // The text's measured right edge is compared, not its start, which shifts with the width
        // of the number.
        RECT r{px, py, px, py};
        g.MeasureLabel(&r, 1, l.text);
        EXPECT_NEAR(r.right, 800 - 25, 1) << l.text;
        EXPECT_GT(l.sy, previous);
        previous = l.sy;
    }
    // 200 × 0.99 / 14 = 14.142..., cut to the builder's two decimals.
    EXPECT_EQ(g.m_scaleLabels.front().text, "14.14\n");  // value 0..200 at screen height 0.99 of 14
}

TEST_F(GraphTest, LabelsOutsideTheThreeFontsAreNeitherMeasuredNorHit) {
    Qv3dGraphDX& g = Make();
    RECT r{5, 5, 5, 5};
    EXPECT_FALSE(g.MeasureLabel(&r, 3, "12\n"));
    Qv3dGraphDX::SLabel label;
    // Screen position -1, 1 is the window's top left pixel, so 2, 2 falls on the text and 200, 2
    // lies beyond its end.
    label.sx = -1;
    label.sy = 1;
    label.text = "12\n";
    label.font = 1;
    EXPECT_TRUE(g.HitLabel(label, 2, 2));
    EXPECT_FALSE(g.HitLabel(label, 200, 2));
    // Same label and same point as the hit above; only the font differs. Valid fonts are 0 to 2,
    // so 3 is the first one outside.
    label.font = 3;
    EXPECT_FALSE(g.HitLabel(label, 2, 2));
    g.DrawLabel(0, 0, 0xFF000000, "x", 3);  // nothing, and no crash
}

}  // namespace
}  // namespace test3d
