// Turning the view, legend clicks and dragging the section planes.
#include <cmath>
#include <cstring>

#include "Qv3DGraph/GraphFixture.h"

namespace test3d {
namespace {

void ExpectView(const Qv3dGraphDX& g, const float (&expected)[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(g.m_view.m[i][j], expected[i][j], 2e-6) << i << "," << j;
}

// A pixel on no frame and no legend: the press there starts a rotation.
constexpr int kFreeX = 30, kFreeY = 560;

// The pixel at m × Ea + n × Eb of the edge from corner a to corner b of a section's frame.
void EdgePixel(const Qv3dGraphDX& g, const Qv3dGraphDX::SSection& s, float m, float n, int* px, int* py) {
    const float c = s.Scene();
    float ax = s.axis == 0 ? c : -0.2f, ay = s.axis == 0 ? -0.2f : c, az = 0.35f;
    float bx = s.axis == 0 ? c : 0.2f, by = s.axis == 0 ? 0.2f : c, bz = 0.35f;
    g.Project(&ax, &ay, &az);
    g.Project(&bx, &by, &bz);
    const float sx = m * ax + n * bx, sy = m * ay + n * by;
    *px = static_cast<int>(std::lround((sx + 1) * 400));
    *py = static_cast<int>(std::lround((1 - sy) * 300));
}

// numpy: M0 · Ry(0.2), then · Rx(0.2), and M0 · Rz(-0.1).
TEST_F(GraphTest, LeftDragTurnsAboutYThenXByAFiveHundredthRadianPerPixel) {
    Qv3dGraphDX& g = Make();
    ASSERT_FALSE(g.HitSectionFrame(g.m_section1, 0.05f, kFreeX, kFreeY));
    ASSERT_FALSE(g.HitSectionFrame(g.m_section2, 0.03f, kFreeX, kFreeY));
    g.OnLButtonDown(kFreeX, kFreeY);
    ASSERT_TRUE(g.m_rotating);
    g.OnMouseMove(kFreeX + 100, kFreeY, true, false);
    g.OnMouseMove(kFreeX + 100, kFreeY + 100, true, false);
    ExpectView(g, {{0.441848262f, -0.099946131f, 0.891502639f},
                   {0.897039245f, 0.059360588f, -0.437937688f},
                   {-0.009151004f, 0.993216252f, 0.115883397f}});
    EXPECT_TRUE(g.m_sceneChanged);
    g.OnMouseMove(kFreeX + 300, kFreeY + 100, false, false);
    EXPECT_FALSE(g.m_rotating);
}

TEST_F(GraphTest, RightDragTurnsAboutZAndIgnoresVerticalMovement) {
    Qv3dGraphDX& g = Make();
    g.OnRButtonDown(400, 300);
    g.OnMouseMove(350, 300, false, true);
    const float turned[3][3] = {{0.262138504f, 0.053256247f, 0.9635576f},
                                {0.959063825f, -0.125199554f, -0.25399637f},
                                {0.107109345f, 0.990696796f, -0.0838968f}};
    ExpectView(g, turned);
    g.OnMouseMove(350, 420, false, true);
    ExpectView(g, turned);
    g.OnRButtonUp();
    g.OnMouseMove(200, 420, false, true);
    ExpectView(g, turned);
}

TEST_F(GraphTest, PressesWhileTurningAreIgnored) {
    Qv3dGraphDX& g = Make();
    g.OnLButtonDown(kFreeX, kFreeY);
    g.OnLButtonDown(kFreeX + 50, kFreeY - 50);
    EXPECT_EQ(g.m_lastLeftX, kFreeX);
    EXPECT_EQ(g.m_lastLeftY, kFreeY);
    g.OnRButtonDown(10, 10);
    EXPECT_FALSE(g.m_rightDrag) << "a right press during a rotation";
}

TEST_F(GraphTest, LegendPressSelectsTheKindAndAReleaseLeavesTheView) {
    UseLegend(3, 0);
    Qv3dGraphDX& g = Make();
    g.Draw();
    const D3DXMATRIX before = g.m_view;
    g.OnLButtonDown(18, 62);  // the third entry, 56 pixels from the top
    EXPECT_EQ(m_builder.modesSet, (std::vector<int>{2}));
    EXPECT_TRUE(g.m_dataChanged);
    EXPECT_TRUE(g.m_rotating);
    g.OnLButtonUp();
    EXPECT_EQ(std::memcmp(&before, &g.m_view, sizeof before), 0);
    g.Draw();
    EXPECT_EQ(g.m_legendItems[3].font, 1) << "the new kind is the current one";
    EXPECT_EQ(g.m_legendItems[1].font, 2);
}

TEST_F(GraphTest, FrameIsGrabbedWithinItsOwnTolerance) {
    Qv3dGraphDX& g = Make();
    struct Case {
        float m, n;  // m + n - 1 is the distance from the edge in these units
        bool first, second;
    } cases[] = {{0.5f, 0.5f, true, true}, {0.52f, 0.52f, true, false}, {0.535f, 0.535f, false, false}};
    for (const Case& c : cases) {
        int px = 0, py = 0;
        EdgePixel(g, g.m_section1, c.m, c.n, &px, &py);
        EXPECT_EQ(g.HitSectionFrame(g.m_section1, 0.05f, px, py), c.first) << c.m;
        EXPECT_EQ(g.HitSectionFrame(g.m_section1, 0.03f, px, py), c.second) << c.m;
    }
}

TEST_F(GraphTest, DraggedSectionMovesInWholeUnitsAndStopsAtTheEnds) {
    Qv3dGraphDX& g = Make();
    int px = 0, py = 0;
    EdgePixel(g, g.m_section1, 0.5f, 0.5f, &px, &py);
    g.OnLButtonDown(px, py);
    ASSERT_TRUE(g.m_section1.dragging);
    EXPECT_FALSE(g.m_rotating);
    // The frame shows in the selected colour while dragged.
    const auto frameColour = [&](const Qv3dGraphDX::SSection& s) {
        void* data = nullptr;
        g.m_groups3D[s.slot + 1].buffers[0]->Lock(0, 0, &data, 0);
        const D3DCOLOR c = static_cast<const Qv3dGraphDX::SLitVertex*>(data)->colour;
        g.m_groups3D[s.slot + 1].buffers[0]->Unlock();
        return c;
    };
    EXPECT_EQ(frameColour(g.m_section1), Qv3dGraphDX::ToD3D(0x0000FF));

    // Screen direction of the x axis: the mouse moves against it to bring the plane back.
    float x0 = 0, y0 = 0, z0 = 0, x1 = 0.1f, y1 = 0, z1 = 0;
    g.Project(&x0, &y0, &z0);
    g.Project(&x1, &y1, &z1);
    const float len = std::hypot(x1 - x0, y1 - y0);
    const float ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    // One pixel adds up to less than a unit: nothing moves and the press point stays.
    g.OnMouseMove(px - static_cast<int>(std::lround(ux)), py + static_cast<int>(std::lround(uy)), true,
                  false);
    EXPECT_FLOAT_EQ(g.m_section1.position, 1.0f);
    EXPECT_EQ(g.m_lastLeftX, px);
    EXPECT_EQ(g.m_lastLeftY, py);

    const int steps[] = {40, 75, 2000};
    for (int pixels : steps) {
        // Pixels run down where the screen runs up.
        const int x = px - static_cast<int>(std::lround(ux * static_cast<float>(pixels)));
        const int y = py + static_cast<int>(std::lround(uy * static_cast<float>(pixels)));
        g.OnMouseMove(x, y, true, false);
        const float units = g.m_section1.position * 100;
        EXPECT_NEAR(units, std::round(units), 1e-3) << pixels;
        EXPECT_GE(g.m_section1.position, 0.0f);
        EXPECT_LT(g.m_section1.position, 1.0f) << pixels;
    }
    EXPECT_FLOAT_EQ(g.m_section1.position, 0.0f) << "dragged past the minimum";
    // The section value on the axis follows the plane.
    bool found = false;
    for (const auto& l : g.m_axisLabels)
        found |= std::fabs(l.x - -0.15f) < 1e-6f && l.y == 0.2f && l.text == "0\n";
    EXPECT_TRUE(found);

    g.OnMouseMove(px, py, false, false);
    EXPECT_FALSE(g.m_section1.dragging);
    EXPECT_EQ(frameColour(g.m_section1), Qv3dGraphDX::ToD3D(0xFF0000));
    EXPECT_EQ(frameColour(g.m_section2), Qv3dGraphDX::ToD3D(0xFF0000));
}

TEST_F(GraphTest, RebuildKeepsTheViewAndTheSections) {
    Qv3dGraphDX& g = Make();
    g.RotateZ(100);
    g.m_section2.position = 0.25f;
    const D3DXMATRIX view = g.m_view;
    g.SetSettings(g.m_settings);
    g.Draw();
    EXPECT_EQ(std::memcmp(&view, &g.m_view, sizeof view), 0);
    EXPECT_FLOAT_EQ(g.m_section2.position, 0.25f);
}

}  // namespace
}  // namespace test3d
