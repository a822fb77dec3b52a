// Turning the view with the mouse, legend clicks, and the two section planes with their curves and
// frames.
#include <algorithm>
#include <cmath>

#include "Qv3DGraph/GraphDX.h"

namespace {

// A pixel of mouse movement turns the view by 1/500 radian.
constexpr float kPixelsPerRadian = 500.0f;
// The curve is drawn as points closer together than this (scene units).
constexpr float kCurveStep = 0.001f;
constexpr float kCurvePointSize = 3.0f;
// How far m + n in HitSectionFrame may lie from 1 and still count as a hit: a ratio, not a number
// of pixels. OnLButtonDown uses the first value for m_section1 and the second for m_section2.
constexpr float kFrameTolerance1 = 0.05f;
constexpr float kFrameTolerance2 = 0.03f;

// Axis 0 gives a plane of constant x that spans y; otherwise the plane has constant y and spans x.
// The corners run round the rectangle in order, so corner i and corner (i + 1) % 4 are the ends of
// one edge. BuildSectionFrame and HitSectionFrame both rely on that order.
void FrameCorners(const Qv3dGraphDX::SSection& section, float corners[4][3]) {
    // A rectangle in the plane reaching 0.05 beyond the box on every side.
    const float c = section.Scene();
    const float across[4][2] = {{-0.2f, -0.05f}, {0.2f, -0.05f}, {0.2f, 0.35f}, {-0.2f, 0.35f}};
    for (int i = 0; i < 4; ++i) {
        corners[i][0] = section.axis == 0 ? c : across[i][0];
        corners[i][1] = section.axis == 0 ? across[i][0] : c;
        corners[i][2] = across[i][1];
    }
}

}  // namespace

void Qv3dGraphDX::RotateX(int d) {
    D3DXMATRIX r;
    D3DXMatrixRotationX(&r, static_cast<float>(d) / kPixelsPerRadian);
    D3DXMatrixMultiply(&m_view, &m_view, &r);
    // How many tick values fit along an edge depends on the view.
    BuildAxisLabels();
}

void Qv3dGraphDX::RotateY(int d) {
    D3DXMATRIX r;
    D3DXMatrixRotationY(&r, static_cast<float>(d) / kPixelsPerRadian);
    D3DXMatrixMultiply(&m_view, &m_view, &r);
    BuildAxisLabels();
}

void Qv3dGraphDX::RotateZ(int d) {
    D3DXMATRIX r;
    D3DXMatrixRotationZ(&r, static_cast<float>(d) / kPixelsPerRadian);
    D3DXMatrixMultiply(&m_view, &m_view, &r);
    BuildAxisLabels();
}

// The frame lives in the slot after the section's curve. Its colour follows the dragging flag, so
// the flag has to be set or cleared before this call. Until Rebuild has assigned the 3-D slots
// there is nothing to fill.
void Qv3dGraphDX::BuildSectionFrame(SSection& section) {
    if (m_groups3D.size() < k3DSlots) return;
    float corners[4][3];
    FrameCorners(section, corners);
    const D3DCOLOR c = ToD3D(section.dragging ? m_settings.sectionselectcolor : m_settings.sectioncolor);
    std::vector<SLitVertex> lines;
    for (int i = 0; i < 4; ++i) {
        const float* a = corners[i];
        const float* b = corners[(i + 1) % 4];
        lines.push_back(SLitVertex{a[0], a[1], a[2], 0, 0, 0, c});
        lines.push_back(SLitVertex{b[0], b[1], b[2], 0, 0, 0, c});
    }
    FillGroup(m_groups3D[section.slot + 1], lines, D3DPT_LINELIST, D3DCMP_LESSEQUAL, 2);
}

void Qv3dGraphDX::BuildSection(SSection& section) {
    if (m_groups3D.size() < k3DSlots || !m_builder) return;
    std::vector<SPointVertex> curve;
    Qv3DGraph::SSurfaceData* data = nullptr;
    m_builder->GetData(&data);
    if (CheckData(data)) {
        const std::size_t nx = data->x.size(), ny = data->y.size();
        const float c = section.Scene();
        // A grid of m_gridSize points has one step fewer. With a range of 0 to 100 and 51 points
        // the step is 2, so a plane at 37 gives 18.5, cut to index 18. CheckData has already
        // ensured a positive range and at least two points, which the division and the clamp's
        // upper bound need.
        const float n = static_cast<float>(m_gridSize - 1);
        std::vector<D3DXVECTOR3> points;
        // The row or column follows from the grid size asked for, clamped to the grid returned.
        if (section.axis == 0) {
            const float v = FromSceneX(c);
            const int k = std::clamp(static_cast<int>((v - m_xMin) / ((m_xMax - m_xMin) / n)), 0,
                                     static_cast<int>(nx) - 1);
            for (std::size_t w = 0; w < ny; ++w)
                points.push_back({c, ToSceneY(data->y[w]), ToSceneZ(data->z[k][w])});
        } else {
            const float v = FromSceneY(c);
            const int k = std::clamp(static_cast<int>((v - m_yMin) / ((m_yMax - m_yMin) / n)), 0,
                                     static_cast<int>(ny) - 1);
            for (std::size_t w = 0; w < nx; ++w)
                points.push_back({ToSceneX(data->x[w]), c, ToSceneZ(data->z[w][k])});
        }
        const D3DCOLOR colour = ToD3D(m_settings.sectioncolor);
        const auto add = [&](const D3DXVECTOR3& p) {
            curve.push_back(SPointVertex{p.x, p.y, p.z, kCurvePointSize, colour});
        };
        // Starting q at the first point makes the first distance 0, so that point is added once
        // with nothing before it.
        D3DXVECTOR3 q = points.empty() ? D3DXVECTOR3{} : points.front();
        for (const D3DXVECTOR3& p : points) {
            const D3DXVECTOR3 d{p.x - q.x, p.y - q.y, p.z - q.z};
            const float length = D3DXVec3Length(&d);
            if (length > kCurveStep) {
                // A gap of 0.0055 gives 5 steps: four points go in between, 0.0011 apart, and the
                // add(p) below supplies the end.
                const int steps = static_cast<int>(length / kCurveStep);
                for (int l = 1; l < steps; ++l) {
                    const float f = static_cast<float>(l) / static_cast<float>(steps);
                    add({q.x + d.x * f, q.y + d.y * f, q.z + d.z * f});
                }
            }
            add(p);
            q = p;
        }
    }
    if (data) m_builder->FreeData(&data);
    // With ALWAYS the curve passes the depth test even where the surface lies in front of it; the
    // frame uses LESSEQUAL and can be hidden. After a bad grid the curve is empty, and the slot is
    // still filled with it.
    FillPointGroup(m_groups3D[section.slot], curve, D3DPT_POINTLIST, D3DCMP_ALWAYS, 1);
    BuildSectionFrame(section);
    BuildAxisLabels();
}

bool Qv3dGraphDX::HitSectionFrame(const SSection& section, float tolerance, int x, int y) const {
    float corners[4][3];
    FrameCorners(section, corners);
    float e[4][2];
    for (int i = 0; i < 4; ++i) {
        float px = corners[i][0], py = corners[i][1], pz = corners[i][2];
        Project(&px, &py, &pz);
        e[i][0] = px;
        e[i][1] = py;
    }
    float sx = 0, sy = 0;
    PixelToScreen(x, y, &sx, &sy);
    // The mouse as m × Ea + n × Eb: on the edge's line through both ends when m + n = 1.
    for (int i = 0; i < 4; ++i) {
        const float* a = e[i];
        const float* b = e[(i + 1) % 4];
        // Cramer's rule for m and n. With Ea = (1, 0), Eb = (0, 1) and the mouse at (0.5, 0.5), d
        // is 1 and m = n = 0.5: a hit. At (0.4, 0.4) the sum is 0.8, a miss. d is 0 when the
        // edge's line runs through the screen origin; m and n are then not determined.
        const float d = b[1] * a[0] - b[0] * a[1];
        if (d == 0) continue;
        const float m = (b[1] * sx - b[0] * sy) / d;
        const float n = (sy * a[0] - sx * a[1]) / d;
        // Both factors must be positive to keep the hit between the two ends; the sum alone would
        // accept the edge's extension as well.
        if (m > 0 && n > 0 && std::fabs(m + n - 1) < tolerance) return true;
    }
    return false;
}

void Qv3dGraphDX::OnLButtonDown(int x, int y) {
    // Repeated presses while the button is held change nothing.
    if (m_rotating || m_section1.dragging || m_section2.dragging) return;
    if (m_legendItems.size() > 1)
        for (std::size_t i = 1; i < m_legendItems.size(); ++i)
            if (HitLabel(m_legendItems[i], x, y) && m_builder) {
                m_builder->SetMode(m_legendItems[i].id);
                m_dataChanged = true;
            }
    // m_section1 is tried first and wins where the frames overlap on screen. Returning at the
    // first hit keeps to one drag at a time, which OnMouseMove counts on when it picks the section
    // to move.
    for (auto [section, tolerance] :
         {std::pair{&m_section1, kFrameTolerance1}, std::pair{&m_section2, kFrameTolerance2}})
        if (HitSectionFrame(*section, tolerance, x, y)) {
            section->dragging = true;
            BuildSectionFrame(*section);
            m_lastLeftX = x;
            m_lastLeftY = y;
            m_sceneChanged = true;
            return;
        }
    // Anywhere else, a legend entry included, starts a rotation.
    m_lastLeftX = x;
    m_lastLeftY = y;
    m_rotating = true;
}

void Qv3dGraphDX::OnLButtonUp() {
    // OnMouseMove comes here on every move without the left button, so a redraw is asked for only
    // when something really ended. The flags must be read before they are cleared.
    if (m_rotating || m_section1.dragging || m_section2.dragging) m_sceneChanged = true;
    m_rotating = false;
    m_section1.dragging = false;
    m_section2.dragging = false;
    BuildSectionFrame(m_section1);
    BuildSectionFrame(m_section2);
}

void Qv3dGraphDX::OnRButtonDown(int x, int y) {
    if (m_rightDrag || m_rotating) return;
    m_lastRightX = x;
    m_lastRightY = y;
    m_rightDrag = true;
}

void Qv3dGraphDX::OnRButtonUp() { m_rightDrag = false; }

void Qv3dGraphDX::OnMouseMove(int x, int y, bool left, bool right) {
    if (!left) {
        // Also ends a drag whose button release was never reported. Control then goes on to the
        // right button below, while the two left-button branches return before it.
        OnLButtonUp();
    } else if (m_rotating) {
        RotateY(x - m_lastLeftX);
        RotateX(y - m_lastLeftY);
        m_lastLeftX = x;
        m_lastLeftY = y;
        m_sceneChanged = true;
        return;
    } else if (m_section1.dragging || m_section2.dragging) {
        SSection& section = m_section1.dragging ? m_section1 : m_section2;
        // A last position of 0 or less on either axis does not serve as a start: the move only
        // records the new point, and the plane follows from the next one.
        if (m_lastLeftX > 0 && m_lastLeftY > 0) {
            MoveSection(section, x, y);
        } else {
            m_lastLeftX = x;
            m_lastLeftY = y;
            m_sceneChanged = true;
        }
        return;
    }
    if (right && m_rightDrag) {
        RotateZ(x - m_lastRightX);
        m_lastRightX = x;
        m_lastRightY = y;
        m_sceneChanged = true;
    }
}

void Qv3dGraphDX::MoveSection(SSection& section, int x, int y) {
    float cx = 0, cy = 0, px = 0, py = 0;
    PixelToScreen(x, y, &cx, &cy);
    PixelToScreen(m_lastLeftX, m_lastLeftY, &px, &py);
    // The mouse's movement along the screen direction of the section's axis.
    float x0 = 0, y0 = 0, z0 = 0;
    Project(&x0, &y0, &z0);
    float x1 = section.axis == 0 ? 0.1f : 0, y1 = section.axis == 0 ? 0 : 0.1f, z1 = 0;
    Project(&x1, &y1, &z1);
    // The dot product of the mouse's movement with the projected axis piece: movement across the
    // axis on screen adds nothing, and movement against it makes h negative. h is a share of the
    // axis range, like position.
    const float h = ((x1 - x0) * (cx - px) + (y1 - y0) * (cy - py)) * 4;
    const float range = section.axis == 0 ? std::fabs(m_xMax - m_xMin) : std::fabs(m_yMax - m_yMin);
    // Small movements add up until they move the plane by a whole axis unit.
    if (std::fabs(h) * range < 1) return;
    // With a range of 50, h = 0.015 is 0.75 units and returns above, leaving the last mouse
    // position as it was. h = 0.036 is 1.8 units: from 0.40 the position becomes 0.436, or 21.8
    // units, rounded to 22 and stored as 0.44. The units count from the axis minimum. A range of 0
    // also returns before the division.
    section.position += h;
    section.position = static_cast<float>(RoundHalfUp(static_cast<double>(range * section.position))) / range;
    // Rounding can pass the end: with a range of 10.8, position 1 rounds to 11 units, which is
    // about 1.019.
    section.position = std::clamp(section.position, 0.0f, 1.0f);
    BuildSection(section);
    m_lastLeftX = x;
    m_lastLeftY = y;
    m_sceneChanged = true;
}
