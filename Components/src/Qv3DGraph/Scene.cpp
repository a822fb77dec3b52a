// Scene construction: the builder's grid into the surface, its tick lines, the floor and wall grid,
// the envelopes projected behind the box and the background.
#include <algorithm>
#include <cmath>

#include "Qv3DGraph/GraphDX.h"

namespace {

using SLitVertex = Qv3dGraphDX::SLitVertex;

// Vertices of lines and 2-D groups: lighting is off for them, so their normals are never read.
SLitVertex Flat(float x, float y, float z, D3DCOLOR colour) { return SLitVertex{x, y, z, 0, 0, 0, colour}; }

// The box's constants are floats; where they meet doubles they are the widened floats.
constexpr double kBoxHeight = 0.3f;
// The wall behind the box, 0.06 beyond its side.
constexpr float kWall = -0.7f * 0.3f;
constexpr float kTickLift = 0.0006f;
// Slightly below height 0, so that the floor lines do not share a plane with a surface lying at
// the minimum.
constexpr float kFloor = -0.001f;
// The longest run of grid columns that BuildWallProjection tries to cover with one straight piece.
constexpr int kSpan = 40;
// The largest distance, in scene units, of an envelope from the straight piece replacing it: a
// hundredth of the box's height.
constexpr float kFlatness = 0.003f;
// Axis tick values are whole numbers ("%d"), stepped in ints.
constexpr float kLargestAxisValue = 1e9f;

}  // namespace

// The cast cuts toward zero, and only a remainder above one half adds 1: 2.6 gives 3, 2.5 gives 2.
// Negative values have no positive remainder, so -1.7 gives -1.
int Qv3dGraphDX::RoundHalfUp(double v) {
    const int whole = static_cast<int>(v);
    return v - whole > 0.5 ? whole + 1 : whole;
}

// Sets the scales that fit x and y into -0.15 to 0.15 and the values into 0 to 0.3. For x from 10
// to 70 the scale is 0.005 and the offset 0.2, so value * scale - offset takes 10 to -0.15 and 70
// to 0.15. Runs before CheckData, which reads the ranges stored here, and before scene coordinates
// are computed from a new grid.
void Qv3dGraphDX::SetRanges(float xMin, float xMax, float yMin, float yMax, float zMin, float zMax) {
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    m_zMin = zMin;
    m_zMax = zMax;
    m_scaleX = 0.3f / std::fabs(xMax - xMin);
    m_offsetX = m_scaleX * xMin + 0.15f;
    m_scaleY = 0.3f / std::fabs(yMax - yMin);
    m_offsetY = m_scaleY * yMin + 0.15f;
    // A flat surface keeps scale 1 and lies on the floor.
    m_scaleZ = std::fabs(zMax - zMin) > 1e-6f ? 0.3f / std::fabs(zMax - zMin) : 1.0f;
    m_offsetZ = zMin * m_scaleZ;
    // At least 1, because the tick loops in Rebuild advance by k times the step and would not end
    // with a step of 0.
    m_xStep = std::max(1, RoundHalfUp(static_cast<double>(xMax - xMin) / m_tickDivisor));
    m_yStep = std::max(1, RoundHalfUp(static_cast<double>(yMax - yMin) / m_tickDivisor));
}

D3DCOLOR Qv3dGraphDX::HeightColor(float height) const {
    // Heights outside the box (values outside the reported range) take the end colours.
    const int f = static_cast<int>(std::clamp(height / kBoxHeight * 255, 0.0, 255.0));
    const COLORREF top = m_settings.topcolor, bottom = m_settings.bottomcolor;
    const auto mix = [f](int t, int b) { return static_cast<DWORD>((f * t + (255 - f) * b) / 255) & 0xFF; };
    return D3DCOLOR_ARGB(0xFF, mix(GetRValue(top), GetRValue(bottom)), mix(GetGValue(top), GetGValue(bottom)),
                         mix(GetBValue(top), GetBValue(bottom)));
}

// Appends six vertices: the triangle, then the same triangle with b and c swapped and the normal
// reversed. The colours and normals passed in are ignored. Each corner is coloured by its own
// height, which is why callers can hand over vertices with colour 0.
void Qv3dGraphDX::AddTriangle(const SLitVertex& a, const SLitVertex& b, const SLitVertex& c,
                              std::vector<SLitVertex>& list) const {
    const D3DXVECTOR3 ca{c.x - a.x, c.y - a.y, c.z - a.z}, ba{b.x - a.x, b.y - a.y, b.z - a.z};
    D3DXVECTOR3 n;
    D3DXVec3Cross(&n, &ca, &ba);
    D3DXVec3Normalize(&n, &n);
    const auto lit = [this](const SLitVertex& v, const D3DXVECTOR3& normal) {
        return SLitVertex{v.x, v.y, v.z, normal.x, normal.y, normal.z, HeightColor(v.z)};
    };
    const D3DXVECTOR3 back{-n.x, -n.y, -n.z};
    // Both faces, so the surface is lit and seen from either side.
    list.push_back(lit(a, n));
    list.push_back(lit(b, n));
    list.push_back(lit(c, n));
    list.push_back(lit(a, back));
    list.push_back(lit(c, back));
    list.push_back(lit(b, back));
}

// Needs the ranges from SetRanges as well as the grid, and stops at the first fault found. The
// order matters: the null test comes before any access, and the row count is compared before the
// rows are read. After a true result, callers may index z[i][j] for every x and y index and divide
// by the x and y widths.
bool Qv3dGraphDX::CheckData(const Qv3DGraph::SSurfaceData* data) {
    const char* fault = nullptr;
    const auto finite = [](const std::vector<float>& v) {
        return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); });
    };
    if (!data) {
        fault = "the builder gave no grid";
    } else if (!std::isfinite(m_xMin) || !std::isfinite(m_xMax) || !std::isfinite(m_yMin) ||
               !std::isfinite(m_yMax) || !std::isfinite(m_zMin) || !std::isfinite(m_zMax) ||
               !(m_xMax > m_xMin) || !(m_yMax > m_yMin)) {
        fault = "the builder's x or y range has no width, or a range is not a number";
    } else if (std::max({std::fabs(m_xMin), std::fabs(m_xMax), std::fabs(m_yMin), std::fabs(m_yMax)}) >
               kLargestAxisValue) {
        fault = "the builder's x or y range lies beyond what the axis labels count";
    } else if (data->x.size() < 2 || data->y.size() < 2 || data->z.size() != data->x.size()) {
        fault = "the builder's grid has fewer than two points on an axis, or not one row per x value";
    } else if (!finite(data->x) || !finite(data->y)) {
        fault = "the builder's grid has an axis value that is not a number";
    } else {
        for (const std::vector<float>& row : data->z)
            if (row.size() != data->y.size() || !finite(row)) {
                fault =
                    "the builder's grid has a row of another length than the y values, or a value that is "
                    "not a number";
                break;
            }
    }
    if (!fault) return true;
    // One report is enough: Rebuild, BuildSection and BuildWallProjection each check the grid they
    // fetch, and the flag keeps later failures quiet while it stays set.
    if (!m_badDataReported) Report(fault);
    m_badDataReported = true;
    return false;
}

void Qv3dGraphDX::Rebuild() {
    // The old groups and fonts go first, so neither early return below leaves geometry of the
    // previous grid behind. m_dataValid becomes true only after the new grid has passed CheckData.
    ReleaseGroups();
    ReleaseFonts();
    m_sceneChanged = true;
    m_dataValid = false;
    if (!m_builder || !m_builder->IsReady()) {
        m_dataChanged = false;
        return;
    }
    float range[3][2];
    for (int axis = 0; axis < 3; ++axis) m_builder->GetRange(axis, &range[axis][0], &range[axis][1]);
    SetRanges(range[0][0], range[0][1], range[1][0], range[1][1], range[2][0], range[2][1]);

    Qv3DGraph::SSurfaceData* data = nullptr;
    m_builder->GetData(&data);
    if (!CheckData(data)) {
        // A bad grid draws nothing: no geometry, no text.
        if (data) m_builder->FreeData(&data);
        m_axisLabels.clear();
        m_scaleLabels.clear();
        m_legendItems.clear();
        m_dataChanged = false;
        return;
    }
    m_dataValid = true;
    const std::size_t nx = data->x.size(), ny = data->y.size();
    const auto& x = data->x;
    const auto& y = data->y;
    const auto& z = data->z;

    std::vector<SLitVertex> surface;
    // Two triangles per cell, six vertices each from AddTriangle: a 3 by 3 grid has 4 cells and 48
    // vertices. CheckData ensures at least two points per axis, so the unsigned subtractions
    // cannot wrap.
    surface.reserve((nx - 1) * (ny - 1) * 12);
    const auto at = [&](std::size_t i, std::size_t j) {
        return Flat(ToSceneX(x[i]), ToSceneY(y[j]), ToSceneZ(z[i][j]), 0);
    };
    for (std::size_t i = 0; i + 1 < nx; ++i)
        for (std::size_t j = 0; j + 1 < ny; ++j) {
            // The corners go round the cell, and the two triangles share the diagonal from a to c.
            // Both use the same direction, so their first normals point to the same side.
            const SLitVertex a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            AddTriangle(a, b, c, surface);
            AddTriangle(a, c, d, surface);
        }

    // Each tick segment lies just above and just below the surface, so it shows from both sides.
    std::vector<SLitVertex> ticks;
    const D3DCOLOR grid = ToD3D(m_settings.gridcolor);
    // Heights come from GetGridValue because a tick value need not fall on a grid point. The
    // callers below cut each tick line at the grid points of the other axis, so that it bends with
    // the surface.
    const auto segment = [&](float ax, float ay, float bx, float by) {
        const float px = ToSceneX(ax), py = ToSceneY(ay), qx = ToSceneX(bx), qy = ToSceneY(by);
        const float pz = ToSceneZ(m_builder->GetGridValue(ax, ay)) + kTickLift;
        const float qz = ToSceneZ(m_builder->GetGridValue(bx, by)) + kTickLift;
        ticks.push_back(Flat(px, py, pz, grid));
        ticks.push_back(Flat(qx, qy, qz, grid));
        ticks.push_back(Flat(px, py, pz - 2 * kTickLift, grid));
        ticks.push_back(Flat(qx, qy, qz - 2 * kTickLift, grid));
    };
    // Counted steps: a float stepped by addition stops moving on a large enough offset.
    for (int k = 0; m_xMin + static_cast<float>(k) * static_cast<float>(m_xStep) <= m_xMax; ++k) {
        const float t = m_xMin + static_cast<float>(k) * static_cast<float>(m_xStep);
        for (std::size_t j = 0; j + 1 < ny; ++j) segment(t, y[j], t, y[j + 1]);
    }
    for (int k = 0; m_yMin + static_cast<float>(k) * static_cast<float>(m_yStep) <= m_yMax; ++k) {
        const float t = m_yMin + static_cast<float>(k) * static_cast<float>(m_yStep);
        for (std::size_t i = 0; i + 1 < nx; ++i) segment(x[i], t, x[i + 1], t);
    }
    // x, y and z refer into the grid and must not be used after this. The vertices are already
    // copies, and the sections and wall projections below fetch and free the grid for themselves.
    m_builder->FreeData(&data);

    // The section, wall and grid builders return without doing anything while the slots are
    // missing, so this has to come before them.
    m_groups3D.assign(k3DSlots, SPrimitiveGroup{});
    FillGroup(m_groups3D[kSurface], surface, D3DPT_TRIANGLELIST, D3DCMP_LESSEQUAL, 3);
    FillGroup(m_groups3D[kTicks], ticks, D3DPT_LINELIST, D3DCMP_LESSEQUAL, 2);
    CreateFonts();
    BuildSection(m_section1);
    BuildSection(m_section2);
    BuildWallProjection(0, kWallX);
    BuildWallProjection(1, kWallY);
    BuildAxisLabels();
    BuildBackground();
    BuildLegend();
    BuildLegendBox();
    BuildColorScale();
    m_dataChanged = false;
}

// Draws three faces: the floor, the wall at x = -0.15 and the wall at y = -0.15. The upright lines
// start at kFloor to meet the floor lines. Both steps must be positive, or the walks would not
// end.
void Qv3dGraphDX::BuildGrid(int xStep, int yStep) {
    if (m_groups3D.size() < k3DSlots) return;
    std::vector<SLitVertex> lines;
    const D3DCOLOR c = ToD3D(m_settings.gridcolor);
    const auto line = [&](float ax, float ay, float az, float bx, float by, float bz) {
        lines.push_back(Flat(ax, ay, az, c));
        lines.push_back(Flat(bx, by, bz, c));
    };
    // Each walk ends with a line exactly at the maximum.
    const auto walk = [](float minimum, float maximum, int step, auto&& each) {
        // From 0 to 10 with step 3 the limit is 13, so the walk gives 0, 3, 6, 9 and then 12, cut
        // to 10. With a maximum of 9 the limit is 12 and 9 comes only once.
        for (int k = 0;
             minimum + static_cast<float>(k) * static_cast<float>(step) < maximum + static_cast<float>(step);
             ++k)
            each(std::min(minimum + static_cast<float>(k) * static_cast<float>(step), maximum));
    };
    walk(m_yMin, m_yMax, yStep,
         [&](float v) { line(-0.15f, ToSceneY(v), kFloor, 0.15f, ToSceneY(v), kFloor); });
    walk(m_xMin, m_xMax, xStep,
         [&](float v) { line(ToSceneX(v), -0.15f, kFloor, ToSceneX(v), 0.15f, kFloor); });
    walk(m_yMin, m_yMax, yStep,
         [&](float v) { line(-0.15f, ToSceneY(v), kFloor, -0.15f, ToSceneY(v), 0.3f); });
    // Six level lines at heights 0, 0.06, 0.12 and so on up to 0.3, whatever the value range is.
    for (int i = 0; i <= 5; ++i) {
        const float h = static_cast<float>(i) * 0.3f / 5;
        line(-0.15f, -0.15f, h, -0.15f, 0.15f, h);
    }
    walk(m_xMin, m_xMax, xStep,
         [&](float v) { line(ToSceneX(v), -0.15f, kFloor, ToSceneX(v), -0.15f, 0.3f); });
    for (int i = 0; i <= 5; ++i) {
        const float h = static_cast<float>(i) * 0.3f / 5;
        line(-0.15f, -0.15f, h, 0.15f, -0.15f, h);
    }
    FillGroup(m_groups3D[kGrid], lines, D3DPT_LINELIST, D3DCMP_LESSEQUAL, 2);
}

// Axis 0 looks along x and fills the wall at x = kWall; otherwise the view is along y and the wall
// is at y = kWall. Each column keeps only its lowest and highest value, and runs of columns whose
// envelopes are nearly straight are merged into one span to save triangles.
void Qv3dGraphDX::BuildWallProjection(int axis, int slot) {
    if (m_groups3D.size() < k3DSlots) return;
    std::vector<SLitVertex> bands;
    Qv3DGraph::SSurfaceData* data = nullptr;
    m_builder->GetData(&data);
    if (CheckData(data)) {
        const std::size_t nx = data->x.size(), ny = data->y.size();
        const auto& z = data->z;
        // The envelope of every column of the wall: over x for each y index, or over y for each x.
        const std::size_t n = axis == 0 ? ny : nx;
        std::vector<float> low(n), high(n);
        for (std::size_t c = 0; c < n; ++c) {
            low[c] = high[c] = axis == 0 ? z[0][c] : z[c][0];
            const std::size_t across = axis == 0 ? nx : ny;
            for (std::size_t k = 0; k < across; ++k) {
                const float v = axis == 0 ? z[k][c] : z[c][k];
                low[c] = std::min(low[c], v);
                high[c] = std::max(high[c], v);
            }
        }
        const auto point = [&](std::size_t c, float h) {
            return axis == 0 ? Flat(kWall, ToSceneY(data->y[c]), h, 0)
                             : Flat(ToSceneX(data->x[c]), kWall, h, 0);
        };
        // Compares the columns strictly between t and t + s with the straight line joining the two
        // ends. With s = 4 and end heights 0 and 0.2, the line at the first inner column is 0.05:
        // a height of 0.052 passes, 0.054 does not. With s = 1 there is no inner column and the
        // answer is true.
        const auto flat = [&](const std::vector<float>& env, int t, int s) {
            const float a = ToSceneZ(env[t]), b = ToSceneZ(env[t + s]);
            for (int k = t + 1; k < t + s; ++k) {
                const float line = (static_cast<float>(t + s - k) * a + static_cast<float>(k - t) * b) /
                                   static_cast<float>(s);
                if (std::fabs(ToSceneZ(env[k]) - line) > kFlatness) return false;
            }
            return true;
        };
        const auto addSpan = [&](int a, int b) {
            // Six heights per column, spread evenly in value space from the low to the high envelope.
            float ha[6], hb[6];
            ha[0] = ToSceneZ(low[a]);
            ha[5] = ToSceneZ(high[a]);
            hb[0] = ToSceneZ(low[b]);
            hb[5] = ToSceneZ(high[b]);
            // With low 0 and high 10 the six heights stand for the values 0, 2, 4, 6, 8 and 10,
            // which makes five strips between columns a and b.
            for (int e = 1; e <= 4; ++e) {
                ha[e] = ToSceneZ((static_cast<float>(e) * high[a] + static_cast<float>(5 - e) * low[a]) / 5);
                hb[e] = ToSceneZ((static_cast<float>(e) * high[b] + static_cast<float>(5 - e) * low[b]) / 5);
            }
            for (int e = 0; e < 5; ++e) {
                const SLitVertex p1 = point(a, ha[e]), p2 = point(a, ha[e + 1]), p3 = point(b, hb[e + 1]),
                                 p4 = point(b, hb[e]);
                AddTriangle(p1, p2, p3, bands);
                AddTriangle(p1, p3, p4, bands);
            }
        };
        if (n > 1) {
            const int count = static_cast<int>(n);
            int t = 0, s = kSpan;
            // Starts at 40 columns and halves on failure: 20, 10, 5, 2, 1. A span of 1 is accepted
            // in any case, so t moves on in the end. The next span starts on the column where the
            // last one ended, which leaves no gap between them.
            while (t < count) {
                if (s < 1) s = 1;
                // Keeps t + s on the last column, as flat and addSpan read that index. With 100
                // columns, flat envelopes give spans 0 to 40, 40 to 80 and 80 to 99; at t = 99 s
                // becomes 0 and the loop ends.
                if (t + s >= count) s = count - t - 1;
                if (s < 1) break;
                if (flat(high, t, s) && flat(low, t, s)) {
                    addSpan(t, t + s);
                    t += s;
                    s = kSpan;
                } else {
                    s /= 2;
                }
            }
        }
    }
    // A grid that failed the check still has to be given back; only a null one has nothing to
    // free. The slot is then filled with an empty list.
    if (data) m_builder->FreeData(&data);
    FillGroup(m_groups3D[slot], bands, D3DPT_TRIANGLELIST, D3DCMP_LESSEQUAL, 3);
}

void Qv3dGraphDX::BuildBackground() {
    // Only grows the list, so 2-D groups already there are kept.
    if (m_groups2D.size() < 3) m_groups2D.resize(3);
    const COLORREF top = m_settings.bgcolor, bottom = m_settings.gradientcolor;
    // The byte channels are added as ints, so 255 + 255 does not overflow before the halving; the
    // cast back to BYTE then loses nothing.
    const COLORREF middle = RGB(static_cast<BYTE>((GetRValue(top) + GetRValue(bottom)) / 2),
                                static_cast<BYTE>((GetGValue(top) + GetGValue(bottom)) / 2),
                                static_cast<BYTE>((GetBValue(top) + GetBValue(bottom)) / 2));
    const SLitVertex centre = Flat(0, 0, 1, ToD3D(middle)), topLeft = Flat(-1, 1, 1, ToD3D(top)),
                     topRight = Flat(1, 1, 1, ToD3D(top)), bottomLeft = Flat(-1, -1, 1, ToD3D(bottom)),
                     bottomRight = Flat(1, -1, 1, ToD3D(bottom));
    // Four triangles round the centre, all clockwise, which is the front side under Direct3D's
    // default culling. A new triangle has to keep that order.
    std::vector<SLitVertex> fan = {centre, bottomLeft, topLeft,     centre, topLeft,     topRight,
                                   centre, topRight,   bottomRight, centre, bottomRight, bottomLeft};
    FillGroup(m_groups2D[kBackground], fan, D3DPT_TRIANGLELIST, D3DCMP_ALWAYS, 3);
}
