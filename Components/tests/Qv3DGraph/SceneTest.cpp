// The graph's projection, render pass and scene: what goes into its vertex groups and what the frame
// shows.
#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Qv3DGraph/GraphFixture.h"

namespace test3d {
namespace {

// Expected figures from numpy, evaluating the world matrix and perspective division as written.
TEST_F(GraphTest, ProjectsScenePointsThroughTheOpeningView) {
    Qv3dGraphDX& g = Make();
    // Scene coordinates on the left, the projected point and its depth on the right. The smaller
    // the depth, the nearer the point: the raised corner at 0.292 lies in front of the origin at
    // 0.5.
    struct Case {
        float x, y, z, sx, sy, depth;
    } cases[] = {{0, 0, 0, 0.0325f, -0.4875f, 0.5f},
                 {0.15f, 0.15f, 0.3f, 0.48815688f, 0.54454256f, 0.29219786f},
                 {0, 0, 0.3f, 0.04101004f, 0.49652661f, 0.47483096f}};
    for (const Case& c : cases) {
        // Project overwrites its arguments, so it gets copies and the failure message can still
        // print the scene point.
        float x = c.x, y = c.y, z = c.z;
        g.Project(&x, &y, &z);
        EXPECT_NEAR(x, c.sx, 1e-5) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(y, c.sy, 1e-5);
        EXPECT_NEAR(z, c.depth, 1e-5);
    }
}

TEST_F(GraphTest, ConvertsPixelsAndScreenPointsBothWays) {
    Qv3dGraphDX& g = Make();
    float sx = 0, sy = 0;
    // The view is 800 by 600 pixels and screen coordinates run from -1 to 1. Pixel rows count
    // downwards while screen y grows upwards, so pixel (0, 0) is (-1, 1).
    g.PixelToScreen(400, 300, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 0);
    EXPECT_FLOAT_EQ(sy, 0);
    g.PixelToScreen(0, 0, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, -1);
    EXPECT_FLOAT_EQ(sy, 1);
    g.PixelToScreen(800, 600, &sx, &sy);
    EXPECT_FLOAT_EQ(sx, 1);
    EXPECT_FLOAT_EQ(sy, -1);
    // Pixels are cut, not rounded: 0.9999 gives 1.9999 * 400 = 799.96 and must stay 799, the last
    // column, because 800 would lie outside the view.
    struct Case {
        float sx, sy;
        int px, py;
    } cases[] = {{-0.5f, 0.5f, 200, 150},
                 {0.00124f, -0.00124f, 400, 300},
                 {-0.99999f, 0.99999f, 0, 0},
                 {0.9999f, -0.9999f, 799, 599}};
    for (const Case& c : cases) {
        int px = 0, py = 0;
        g.ScreenToPixel(c.sx, c.sy, &px, &py);
        EXPECT_EQ(px, c.px) << c.sx;
        EXPECT_EQ(py, c.py) << c.sy;
    }
}

TEST_F(GraphTest, SurfaceOfTheFullGridFitsOneBufferWithBothFaces) {
    Qv3dGraphDX& g = Make();
    const auto& surface = g.m_groups3D[Qv3dGraphDX::kSurface];
    // 70 points a side make 69 * 69 cells, each with two triangles in two faces, so 12 vertices a
    // cell and 57132 in all. That is just below the 60000 vertices at which a list is split.
    ASSERT_EQ(surface.buffers.size(), 1u);
    EXPECT_EQ(Vertices(surface), 57132u);
    EXPECT_EQ(surface.type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(surface.depthFunc, D3DCMP_LESSEQUAL);
    EXPECT_EQ(m_builder.gridSize, 70);
    EXPECT_EQ(g.m_groups3D.size(), 9u);
    EXPECT_EQ(g.m_groups2D.size(), 3u);
}

TEST_F(GraphTest, HeightColourBlendsBottomToTop) {
    Qv3dGraphDX& g = Make();
    // Heights from 0 to 0.3 run from the bottom colour, green, to the top one, red. Halfway, red
    // is 127 and green 128. Heights outside the range take the colour of the nearer end, even one
    // as large as 1e30.
    struct Case {
        float h;
        D3DCOLOR expected;
    } cases[] = {{0.0f, 0xFF00FF00},  {0.3f, 0xFFFF0000}, {0.15f, 0xFF7F8000},
                 {-0.1f, 0xFF00FF00}, {0.5f, 0xFFFF0000}, {1e30f, 0xFFFF0000}};
    for (const Case& c : cases) EXPECT_EQ(g.HeightColor(c.h), c.expected) << c.h;
}

TEST_F(GraphTest, TickStepIsAnEighthOfTheRangeRoundedHalfUp) {
    Qv3dGraphDX& g = Make();
    // An eighth of 110 is 13.75 and gives 14; an eighth of 100 is 12.5 and gives 12. The range of
    // 0.5 gives 0.0625, which would round to 0, but the step is not allowed below 1.
    struct Case {
        float minimum, maximum;
        int step;
    } cases[] = {{0, 110, 14}, {0, 100, 12}, {0, 5, 1}, {-20, 20, 5}, {0, 0.5f, 1}};
    for (const Case& c : cases) {
        g.SetRanges(c.minimum, c.maximum, 0, 1, 0, 1);
        EXPECT_EQ(g.m_xStep, c.step) << c.maximum;
    }
    // An exact half goes down, and anything above it goes up.
    EXPECT_EQ(Qv3dGraphDX::RoundHalfUp(12.5), 12);
    EXPECT_EQ(Qv3dGraphDX::RoundHalfUp(12.51), 13);
}

TEST_F(GraphTest, FlatSurfaceLiesOnTheFloorInTheBottomColour) {
    // Lowest and highest value are equal, so there is no height to scale by. The scale becomes 1
    // instead of a division by zero, and the graph is still built, unlike one whose x range has no
    // width.
    m_builder.z0 = m_builder.z1 = 5;
    m_builder.f = [](float, float) { return 5.0f; };
    Qv3dGraphDX& g = Make();
    EXPECT_FLOAT_EQ(g.m_scaleZ, 1);
    const auto& surface = g.m_groups3D[Qv3dGraphDX::kSurface];
    ASSERT_EQ(surface.buffers.size(), 1u);
    void* data = nullptr;
    // The vertices may be read only between Lock and Unlock.
    ASSERT_EQ(surface.buffers[0]->Lock(0, 0, &data, 0), D3D_OK);
    const auto* v = static_cast<const Qv3dGraphDX::SLitVertex*>(data);
    for (std::size_t i = 0; i < Vertices(surface); ++i) {
        ASSERT_FLOAT_EQ(v[i].z, 0) << i;
        ASSERT_EQ(v[i].colour, 0xFF00FF00u) << i;
    }
    surface.buffers[0]->Unlock();
}

TEST_F(GraphTest, TriangleGetsBothFacesWithOppositeNormals) {
    Qv3dGraphDX& g = Make();
    std::vector<Qv3dGraphDX::SLitVertex> list;
    // Counter-clockwise seen from +z.
    g.AddTriangle({0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0}, list);
    // The corners come in with zero normals, and AddTriangle works them out. The face given as A,
    // B, C gets the normal pointing to -z, and the copy with the turned winding gets the one
    // pointing to +z.
    ASSERT_EQ(list.size(), 6u);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(list[i].nz, -1);
    for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(list[i].nz, 1);
    EXPECT_FLOAT_EQ(list[4].x, 0);  // the copy runs A, C, B
    EXPECT_FLOAT_EQ(list[4].y, 1);
}

TEST_F(GraphTest, LongVertexListsSplitIntoBuffersFromTheBack) {
    Qv3dGraphDX& g = Make();
    std::vector<Qv3dGraphDX::SLitVertex> list(150000);
    // Each vertex carries its own index in x, so the first vertex of a buffer tells which part of
    // the list went into it.
    for (std::size_t i = 0; i < list.size(); ++i) list[i].x = static_cast<float>(i);
    Qv3dGraphDX::SPrimitiveGroup group;
    g.FillGroup(group, list, D3DPT_TRIANGLELIST, D3DCMP_LESSEQUAL, 3);
    // Counts are in triangles: 150000 vertices are 50000 triangles, split as 20000, 20000 and
    // 10000. Full buffers of 60000 vertices are cut from the end, so they start at 90000 and
    // 30000, and the remainder starts at 0.
    ASSERT_EQ(group.counts, (std::vector<UINT>{20000, 20000, 10000}));
    const float firsts[] = {90000, 30000, 0};
    for (int b = 0; b < 3; ++b) {
        void* data = nullptr;
        ASSERT_EQ(group.buffers[b]->Lock(0, 0, &data, 0), D3D_OK);
        EXPECT_FLOAT_EQ(static_cast<const Qv3dGraphDX::SLitVertex*>(data)->x, firsts[b]);
        group.buffers[b]->Unlock();
        // This group belongs to the test and not to the graph, so the test has to release its
        // buffers.
        group.buffers[b]->Release();
    }
    // FillGroup uses the list up; a caller that still needs the vertices must keep a copy.
    EXPECT_TRUE(list.empty());
}

TEST_F(GraphTest, WallEnvelopeMergesFlatStretchesIntoSpansOfForty) {
    // Ending the ranges at 69 puts the 70 grid values one unit apart, so the zig-zag changes
    // between 0 and 100 at each step.
    m_builder.x1 = m_builder.y1 = 69;
    struct Case {
        const char* name;
        std::function<float(float, float)> f;
        // The plane's 69 steps merge into spans of 40 and 29, so 2 spans and 40 triangles. The
        // zig-zag cannot merge at all: 69 spans and 1380 triangles.
        std::size_t triangles;  // both walls' share: spans × 5 bands × 2 quads' triangles × 2 faces
    } cases[] = {{"plane", [](float x, float y) { return x + y; }, 2 * 5 * 2 * 2},
                 {"zig-zag along y", [](float, float y) { return (static_cast<int>(y) % 2) * 100.0f; },
                  69 * 5 * 2 * 2}};
    for (const Case& c : cases) {
        m_builder.f = c.f;
        m_builder.z1 = 200;
        Qv3dGraphDX& g = Make();
        EXPECT_EQ(Vertices(g.m_groups3D[Qv3dGraphDX::kWallX]) / 3, c.triangles) << c.name;
        m_graph.reset();
    }
}

TEST_F(GraphTest, FirstDrawRendersAndAnUnchangedDrawOnlyPresents) {
    Qv3dGraphDX& g = Make();
    EXPECT_TRUE(g.Draw());
    EXPECT_EQ(g.m_renders, 1);
    EXPECT_EQ(g.m_device->PresentedFrames(), 1);
    // With nothing changed, Draw still answers true, but neither the render count nor the count of
    // presented frames moves.
    EXPECT_TRUE(g.Draw());
    EXPECT_EQ(g.m_renders, 1);
    EXPECT_EQ(g.m_device->PresentedFrames(), 1);
}

TEST_F(GraphTest, NewSettingsShowInTheNextDraw) {
    Qv3dGraphDX& g = Make();
    g.Draw();
    EXPECT_TRUE(Near(400, 0, 0xFFFFFF));
    Qv3DGraph::SGraph3DSettings s;
    s.bgcolor = RGB(255, 0, 0);
    s.gradientcolor = RGB(0, 0, 255);
    s.topcolor = RGB(0, 0, 0);
    s.bottomcolor = RGB(255, 255, 0);
    g.SetSettings(s);
    g.Draw();
    EXPECT_EQ(g.m_renders, 2);
    // The gradient from the top colour to the bottom one, and the colour strip at the right edge.
    EXPECT_TRUE(Near(400, 0, 0xFF0000));
    EXPECT_TRUE(Near(400, 599, 0x0000FF));
    // The strip covers the columns 780 to 799, with the bottom colour in the last row and the top
    // colour in the first. Column 770 lies left of it and shows the gradient, halfway between red
    // and blue at row 300.
    EXPECT_TRUE(Near(790, 599, 0xFFFF00, 12));
    EXPECT_TRUE(Near(790, 0, 0x000000, 12));
    EXPECT_TRUE(Near(770, 300, 0x7F007F)) << "the strip is 20 pixels wide";
}

TEST_F(GraphTest, SurfaceIsDrawnOverTheBackgroundInLitColours) {
    UseLegend(3, 1);
    m_builder.f = [](float x, float y) { return 100 + 90 * std::sin(x / 20) * std::cos(y / 30); };
    Qv3dGraphDX& g = Make();
    g.Draw();
    // With the variable set, the frame is also saved as a picture to look at. The checks do not
    // depend on it.
    if (const char* dir = std::getenv("TESSAMAR_GRAB_DIR"))
        g.m_device->BackBuffer().save(QString::fromLocal8Bit(dir) + "/surface.png");
    // The centre of the view shows the surface: neither white nor a grid line.
    int coloured = 0;
    for (int x = 380; x < 420; ++x) {
        const QRgb p = Pixel(x, 300);
        coloured += p != 0xFFFFFFu && p != 0u;
    }
    // More than 30 of the 40 pixels must be coloured, which leaves room for grid lines that cross
    // the row.
    EXPECT_GT(coloured, 30);
}

TEST_F(GraphTest, SurfaceTrianglesLeaveNoGapForTheBackgroundToShowThrough) {
    Qv3dGraphDX& g = Make();
    Qv3DGraph::SGraph3DSettings look;
    // Magenta cannot come from the surface, whose colours blend green and red without any blue. A
    // pixel of exactly this colour in the middle of the view is therefore a gap.
    look.bgcolor = look.gradientcolor = RGB(255, 0, 255);
    g.SetSettings(look);
    g.Draw();
    int background = 0;
    for (int y = 270; y < 330; ++y)
        for (int x = 370; x < 430; ++x) background += Pixel(x, y) == 0xFF00FFu;
    EXPECT_EQ(background, 0);
}

TEST_F(GraphTest, BadGridDrawsNothingAndIsNamedOnce) {
    struct Case {
        const char* name;
        // Changes the grid that the builder hands out, with a single fault in each case.
        std::function<void(Qv3DGraph::SSurfaceData&)> spoil;
    } cases[] = {
        {"short row", [](Qv3DGraph::SSurfaceData& d) { d.z[3].pop_back(); }},
        {"missing row", [](Qv3DGraph::SSurfaceData& d) { d.z.pop_back(); }},
        {"not a number", [](Qv3DGraph::SSurfaceData& d) { d.z[5][5] = std::nanf(""); }},
        {"infinite x", [](Qv3DGraph::SSurfaceData& d) { d.x[0] = INFINITY; }},
        {"one y value",
         [](Qv3DGraph::SSurfaceData& d) {
             // The rows shrink together with y, so the sizes still agree. The one thing wrong is
             // that a single y value spans no cell.
             d.y.resize(1);
             for (auto& row : d.z) row.resize(1);
         }},
    };
    for (const Case& c : cases) {
        m_builder.spoil = c.spoil;
        // The groups are built inside Make, so the capture has to start before it.
        testing::internal::CaptureStderr();
        Qv3dGraphDX& g = Make();
        g.Draw();
        // New settings make the next draw render again, even when they equal the old ones. This
        // gives the complaint a chance to be printed twice.
        g.SetSettings(g.m_settings);
        g.Draw();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(g.m_groups3D.empty()) << c.name;
        EXPECT_TRUE(g.m_axisLabels.empty()) << c.name;
        EXPECT_EQ(Pixel(400, 300), 0xFFFFFFu) << c.name;
        EXPECT_NE(said.find("Qv3DGraph: the builder's"), std::string::npos) << c.name;
        // The first and the last occurrence are the same one, so the text appears once. The check
        // above rules out that both searches found nothing.
        EXPECT_EQ(said.find("Qv3DGraph:"), said.rfind("Qv3DGraph:")) << c.name << ": " << said;
        m_graph.reset();
    }
    m_builder.spoil = nullptr;
    m_builder.x1 = m_builder.x0;
    testing::internal::CaptureStderr();
    Make();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("range has no width"), std::string::npos);
}

// Float steps added to an offset of 5e8 do not move it: the walks count their steps instead.
TEST_F(GraphTest, RangesFarFromZeroEndTheirTickWalksAndTooFarOnesAreRefused) {
    m_builder.x0 = 5e8f;
    // Floats near 5e8 are 32 apart, so this end is stored as 500000096. An eighth of the range is
    // 12, less than half that spacing, and adding 12 to 5e8 gives 5e8 again. A walk that waited
    // for its float to reach the end would not stop.
    m_builder.x1 = 5e8f + 100;
    m_builder.f = [](float, float y) { return y; };
    Qv3dGraphDX& g = Make();
    EXPECT_FALSE(g.m_groups3D.empty());
    EXPECT_FALSE(g.m_groups3D[Qv3dGraphDX::kGrid].buffers.empty());
    m_graph.reset();
    // 3e9 is above 2147483647, the largest 32-bit int, so the labels cannot count up to it. The
    // range is refused with a message and no groups are made.
    m_builder.x1 = 3e9f;
    testing::internal::CaptureStderr();
    Qv3dGraphDX& far = Make();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("beyond what the axis labels count"),
              std::string::npos);
    EXPECT_TRUE(far.m_groups3D.empty());
}

TEST_F(GraphTest, SmallerGridThanAskedIsReadInsideItsBounds) {
    m_builder.nx = m_builder.ny = 50;
    Qv3dGraphDX& g = Make();
    // The cell count follows the grid that was received, 49 by 49, and not the 70 points that were
    // asked for.
    EXPECT_EQ(Vertices(g.m_groups3D[Qv3dGraphDX::kSurface]), 49u * 49u * 12u);
    // Both sections stand at the far ends, beyond row 49 of a 70-point grid.
    EXPECT_FALSE(g.m_groups3D[3].buffers.empty());
    EXPECT_FALSE(g.m_groups3D[5].buffers.empty());
    g.Draw();
}

TEST_F(GraphTest, BuilderThatIsNotReadyGivesAnEmptyView) {
    m_builder.ready = false;
    Qv3dGraphDX& g = Make();
    // Data is not fetched from a builder that is not ready, yet Draw succeeds and shows the plain
    // background.
    EXPECT_EQ(m_builder.gets, 0);
    EXPECT_TRUE(g.Draw());
    EXPECT_EQ(Pixel(400, 300), 0xFFFFFFu);
}

// The clock is the graph's monotonic one: a wall clock set back cannot hold resets off.
TEST_F(GraphTest, ResetsCloserThanTenMillisecondsAreRefused) {
    const std::int64_t steady = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now().time_since_epoch())
                                    .count();
    // A graph made on the spot still has its own clock. It has to agree with the steady clock to
    // within a second.
    EXPECT_NEAR(static_cast<double>(Qv3dGraphDX(&m_builder).m_clock()), static_cast<double>(steady), 1000.0);
    Qv3dGraphDX& g = Make();
    struct Case {
        std::int64_t after;
        bool done;
    } cases[] = {{9, false}, {10, true}, {0, false}, {25, true}};
    for (const Case& c : cases) {
        const std::int64_t last = g.m_lastReset;
        m_now = last + c.after;
        EXPECT_EQ(g.ResetDevice(), c.done) << c.after;
        EXPECT_EQ(g.m_lastReset, c.done ? m_now : last) << c.after;
    }
}

TEST_F(GraphTest, ResetFollowsTheWindowsNewSize) {
    UseLegend(3, 1);
    Qv3dGraphDX& g = Make();
    MoveWindow(m_window, 0, 0, 1000, 700, FALSE);
    // More than 10 ms have to pass, or the reset would be refused.
    m_now += 100;
    ASSERT_TRUE(g.ResetDevice());
    g.Draw();
    EXPECT_EQ(g.m_device->BackBuffer().size(), QSize(1000, 700));
    int px = 0, py = 0;
    // Legend positions are kept in screen units, which depend on the view's size. After the reset
    // they must have been worked out anew for the item to sit at pixel (14, 14) of the larger
    // window.
    g.ScreenToPixel(g.m_legendItems[0].sx, g.m_legendItems[0].sy, &px, &py);
    EXPECT_EQ(px, 14);
    EXPECT_EQ(py, 14);
    // The strip keeps its 20 pixels, now the columns 980 to 999: 990 and 982 are inside it and 975
    // is background.
    EXPECT_TRUE(Near(990, 699, 0x00FF00, 12));
    EXPECT_TRUE(Near(982, 699, 0x00FF00, 12));
    EXPECT_TRUE(Near(975, 699, 0xFFFFFF));
}

TEST_F(GraphTest, LostDeviceMakesDrawTryResetsAtMostEveryTenMilliseconds) {
    Qv3dGraphDX& g = Make();
    ASSERT_TRUE(g.Draw());
    DestroyWindow(m_window);
    m_window = nullptr;
    // Qt deletes an object marked for later deletion only when this event is delivered. No event
    // loop runs here, so the test delivers it itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_now += 20;
    EXPECT_FALSE(g.Draw());
    EXPECT_EQ(g.m_lastReset, m_now) << "a reset was tried";
    const std::int64_t tried = m_now;
    // The failed try counts like a successful one: 5 ms after it Draw makes no new attempt, and
    // after another 5 ms it does.
    m_now += 5;
    EXPECT_FALSE(g.Draw());
    EXPECT_EQ(g.m_lastReset, tried);
    m_now += 5;
    EXPECT_FALSE(g.Draw());
    EXPECT_EQ(g.m_lastReset, m_now);
}

}  // namespace
}  // namespace test3d
