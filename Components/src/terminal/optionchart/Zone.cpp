/*
 * Lays out, scales, paints and hit-tests one pane of the chart. The side number, 1 for left and 2
 * for right, ties a curve draw to its axis: both containers are keyed by it, and a draw whose side
 * has no axis is passed over in scaling, value marks and hit tests. The Autoscale methods set the
 * axis ranges that turn values into pixels. Draw then places the axes by their current widths and
 * records the plot rectangle, which DrawValueBoxes reads afterwards, so Draw has to come first.
 * Mouse handling depends on the chart's cursor mode.
 */
#include "terminal/optionchart/Zone.h"

#include <algorithm>
#include <cstdlib>

#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Series.h"

namespace QvOptionGraph {

namespace {

struct SSegmentHit {
    int px, py, reach;
    bool hit = false;
};

// LineDDA calls this for the points of the line; data carries the address of the caller's
// SSegmentHit. The reach is tested per direction, so the hit area around the mouse is a square.
void NearPoint(int x, int y, LPARAM data) {
    auto* test = reinterpret_cast<SSegmentHit*>(data);
    if (std::abs(x - test->px) <= test->reach && std::abs(y - test->py) <= test->reach) test->hit = true;
}

// Every axis takes the ranges that the curve draws of its side answer.
template <typename Range>
void Rescale(std::map<int, CAxis>& axes, const std::multimap<int, CGraphDraw*>& draws, Range range) {
    // The old ranges go first, since ExtendRange is called once per draw and two curves on one
    // side have to share one range. An axis whose draws all answer false stays reset.
    for (auto& entry : axes) entry.second.ResetRange();
    for (const auto& [side, draw] : draws) {
        float min = 0, max = 0;
        const auto axis = axes.find(side);
        if (axis != axes.end() && range(*draw, min, max)) axis->second.ExtendRange(min, max);
    }
}

}  // namespace

bool HitTestSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance) {
    // A tolerance of 0 still reaches 5 pixels. The local struct can be passed by address because
    // LineDDA makes its callbacks before it returns.
    SSegmentHit test{px, py, tolerance + 5};
    LineDDA(x1, y1, x2, y2, NearPoint, reinterpret_cast<LPARAM>(&test));
    return test.hit;
}

CZone::CZone(CGraph* chart)
    : CGlyph(chart),
      m_mainLegend(1, chart, this),
      m_xValueBox(4, chart, this),
      m_leftValueBox(2, chart, this),
      m_rightValueBox(3, chart, this),
      m_fallbackAxis(nullptr, 3, 0, 0, 20, 5) {}

CZone::~CZone() {
    for (const auto& entry : m_curveDraws) delete entry.second;
    for (CGraphModelDraw* object : m_drawnObjects) delete object;
}

void CZone::SetCurrentX(float x) {
    m_showCurrentX = true;
    m_currentX = x;
}

bool CZone::ResizeBy(int dy) {
    // The share grows in proportion to the pixels: a height of 200 with a share of 40 and dy = 50
    // gives 250 * 40 / 200 = 50. m_rect is not changed here, so the next call measures from the
    // same height until a new rectangle is set.
    const int h = m_rect.bottom - m_rect.top;
    // Without a pixel height there is nothing to scale by: the shares keep their sum.
    if (h > 0) m_heightPercent = (h + dy) * m_heightPercent / h;
    return true;
}

int CZone::GetAxisWidth(int side, bool recompute) {
    const auto it = m_axes.find(side);
    if (it == m_axes.end()) return 0;
    return recompute ? it->second.RequiredWidth() : it->second.GetWidth();
}

void CZone::SetAxisWidth(int side, int width) {
    const auto it = m_axes.find(side);
    if (it != m_axes.end()) it->second.SetWidth(width);
}

void CZone::AddAxis(const CAxis& axis) { m_axes.emplace(axis.GetSide(), axis); }

void CZone::PlaceCurve(CSeries* series, int curveIndex, const SGraphDrawInfo& info) {
    // Operation 1 adds, 3 removes, and 2 does both, which replaces the draw and may move it to
    // another side.
    if (info.operation == 2 || info.operation == 3) {
        for (auto it = m_curveDraws.begin(); it != m_curveDraws.end(); ++it) {
            CGraphDraw* draw = it->second;
            // Series, curve index and id must all match. Erasing invalidates the iterator, so the
            // loop has to end right after it.
            if (draw->GetSeries() == series && draw->GetCurveIndex() == curveIndex &&
                draw->GetId() == info.id) {
                delete draw;
                m_curveDraws.erase(it);
                break;
            }
        }
        // A side left without curves loses its axis, unless a replacement is about to be put
        // there. Moving the only curve from side 1 to side 2 drops axis 1 and keeps axis 2,
        // although side 2 is still empty at this moment.
        for (int side = 1; side <= 2; ++side)
            if (m_curveDraws.count(side) == 0 && (info.side != side || info.operation == 3))
                m_axes.erase(side);
    }
    if (info.operation == 1 || info.operation == 2)
        m_curveDraws.emplace(info.side, new CGraphDraw(this, m_chart, series, curveIndex, info));
}

// The map is keyed by side, so the draw is found by its address. A draw of another zone, or one
// whose side has no axis, gets the fallback axis, which is not in m_axes and so is neither
// autoscaled nor painted by the zone.
CAxis& CZone::GetCurveAxis(const CGraphDraw* draw) {
    for (const auto& [side, own] : m_curveDraws) {
        if (own != draw) continue;
        const auto axis = m_axes.find(side);
        return axis == m_axes.end() ? m_fallbackAxis : axis->second;
    }
    return m_fallbackAxis;
}

std::vector<CGraphDraw*> CZone::DrawsInOrder() const {
    std::vector<CGraphDraw*> draws;
    draws.reserve(m_curveDraws.size());
    for (const auto& entry : m_curveDraws) draws.push_back(entry.second);
    return draws;
}

CGraphModelDraw* CZone::AddDrawnObject(int kind, const std::vector<POINT>& screenPoints,
                                       const std::vector<SModelPoint>& modelPoints, bool inModelUnits) {
    // A drawn object takes its series and id from a curve draw, so a zone without curves cannot
    // hold one and the caller gets null. The multimap's first entry is a left-side curve if there
    // is one.
    if (m_curveDraws.empty()) return nullptr;
    const CGraphDraw* reference = m_curveDraws.begin()->second;
    const SModelDrawStyle style{kind, m_chart->GetSettings().drawnObjectColour};
    auto* object = new CGraphModelDraw(this, m_chart, reference->GetSeries(), reference->GetId(),
                                       screenPoints, style, modelPoints, inModelUnits);
    m_drawnObjects.push_back(object);
    return object;
}

void CZone::RemoveDrawnObject(CGraphModelDraw* object) {
    // The pointer is only compared until it is found here, so an object of another zone is left
    // alone. A found object is deleted, and the caller's pointer is dead afterwards.
    const auto it = std::find(m_drawnObjects.begin(), m_drawnObjects.end(), object);
    if (it == m_drawnObjects.end()) return;
    delete *it;
    m_drawnObjects.erase(it);
}

CGraphModelDraw* CZone::GetSelectedDrawnObject() const {
    for (CGraphModelDraw* object : m_drawnObjects)
        if (object->IsHighlighted()) return object;
    return nullptr;
}

bool CZone::AutoscaleByX(float x1, float x2) {
    Rescale(m_axes, m_curveDraws, [&](const CGraphDraw& draw, float& min, float& max) {
        return draw.GetValueRangeByX(x1, x2, min, max);
    });
    return true;
}

bool CZone::AutoscaleByTime(int t1, int t2) {
    Rescale(m_axes, m_curveDraws, [&](const CGraphDraw& draw, float& min, float& max) {
        return draw.GetValueRange(t1, t2, min, max);
    });
    return true;
}

bool CZone::UpdateValueMarks() {
    // AddValueMark is called again for each draw on every update, so the marks of the last update
    // have to go first, also on axes that no longer get one.
    for (auto& entry : m_axes) entry.second.ClearValueMarks();
    for (const auto& [side, draw] : m_curveDraws) {
        SValueMark mark;
        const auto axis = m_axes.find(side);
        if (axis != m_axes.end() && draw->GetLastValueMark(mark)) axis->second.AddValueMark(mark);
    }
    return true;
}

bool CZone::OnMouseMove(const POINT& point) {
    m_mainLegend.OnMouseMove(point);
    return false;
}

bool CZone::OnLButtonDown() {
    if (m_chart->GetCursorMode() == 0) {
        // Drawn objects come before the legend, and the earliest added one that accepts the press
        // wins.
        for (size_t i = 0; i < m_drawnObjects.size(); ++i) {
            if (!m_drawnObjects[i]->OnMouseDown()) continue;
            // The loop stops before later objects see the press, so their highlight is cleared
            // here, as is that of the chart's markers. This leaves GetSelectedDrawnObject with the
            // object just pressed rather than a later one.
            for (size_t later = i + 1; later < m_drawnObjects.size(); ++later)
                m_drawnObjects[later]->SetHighlighted(false);
            for (CGraphModelDraw* marker : m_chart->GetMarkers()) marker->SetHighlighted(false);
            return true;
        }
    }
    return m_mainLegend.OnMouseDown();
}

void CZone::OnRButtonDown() {
    if (m_chart->GetCursorMode() != 0) return;
    m_mainLegend.ClearHover();
    for (CGraphModelDraw* object : m_drawnObjects) object->UpdateHover();
}

void CZone::OnLButtonUp() {
    switch (m_chart->GetCursorMode()) {
        case 0:
            m_mainLegend.OnMouseUp();
            for (CGraphModelDraw* object : m_drawnObjects) object->OnMouseUp();
            break;
        // Mode 6 places an object of kind 3 at the mouse position, given as a screen point with no
        // model points.
        case 6:
            AddDrawnObject(3, {m_chart->GetMousePoint()}, {}, false);
            break;
        default:
            break;
    }
}

CGraphDraw* CZone::HitTestCurve(const POINT& m) {
    const CXAxis* xAxis = m_chart->GetXAxis();
    for (const auto& [side, draw] : m_curveDraws) {
        const auto found = m_axes.find(side);
        if (found == m_axes.end()) continue;
        const CAxis& axis = found->second;
        const int type = draw->GetType();
        // Only types 1 and 2, and type 5 with an auxiliary flag of 0, can be hit; other draws are
        // passed over.
        if (type != 1 && type != 2 && !(type == 5 && draw->GetAuxFlag() == 0)) continue;
        std::vector<SSample> samples;
        if (!draw->FindSamplesNear(m.x, samples)) continue;
        std::vector<POINT> points;
        for (const SSample& s : samples)
            points.push_back(POINT{xAxis->ValueToPixel(s.x), axis.ValueToPixel(s.value)});
        for (size_t i = 0; i < points.size(); ++i) {
            const POINT& p = points[i];
            // Type 2 is hit along the line between neighbouring samples, so the first sample has
            // no segment to test.
            if (type == 2 && i > 0 && HitTestSegment(points[i - 1].x, points[i - 1].y, p.x, p.y, m.x, m.y, 0))
                return draw;
            // Type 1 is hit at the points themselves, within a square of 5 pixels each way.
            if (type == 1 && std::abs(p.x - m.x) <= 5 && std::abs(p.y - m.y) <= 5) return draw;
            // Type 5 is hit along the column between the value and the zero line: with the value
            // at pixel 100 and zero at 200, a mouse at heights 96 to 204 and at most one pixel to
            // the side counts.
            if (type == 5 && std::abs(p.x - m.x) <= 1 && m.y - p.y >= -4 && axis.ValueToPixel(0) - m.y >= -4)
                return draw;
        }
    }
    return nullptr;
}

bool CZone::Draw(HDC dc) {
    const RECT z = m_rect;
    RECT p = z;
    // The plot is what the axes leave over: a zone from 0 to 500 with widths 40 and 60 has its
    // plot from 40 to 440. The widths must have been set before painting.
    if (auto left = m_axes.find(1); left != m_axes.end()) {
        const int w = left->second.GetWidth();
        left->second.SetRect(z.left, z.top, z.left + w, z.bottom);
        p.left = z.left + w;
    }
    if (auto right = m_axes.find(2); right != m_axes.end()) {
        const int w = right->second.GetWidth();
        right->second.SetRect(z.right - w, z.top, z.right, z.bottom);
        p.right = z.right - w;
    }
    // Stored before the width check, so that DrawValueBoxes also sees a plot without width and
    // paints nothing.
    m_plot = p;
    if (p.right <= p.left) return false;
    const SGraphSettings& look = m_chart->GetSettings();
    for (auto& [side, axis] : m_axes) {
        // The tick keys are pixel heights. The grid is painted ahead of the curves, so they lie on
        // top of it.
        const std::map<int, double>& ticks = axis.ComputeTicks(dc);
        const HPEN grid = CreatePen(look.horizontalGridStyle, 1, look.horizontalGridColour);
        const HGDIOBJ old = SelectObject(dc, grid);
        for (const auto& tick : ticks) DrawSegment(dc, p.left, tick.first, p.right, tick.first);
        // The old pen goes back before the deletion, because GDI does not delete a pen that is
        // still selected.
        SelectObject(dc, old);
        DeleteObject(grid);
        axis.Paint(dc);
    }
    // SelectClipRgn works with a copy of the region, so the handle stays ours and is deleted at
    // the end.
    const HRGN clip = CreateRectRgnIndirect(&p);
    SelectClipRgn(dc, clip);
    // Inside the plot's clip, so that a zero outside the range stays off the axes and the other zones.
    for (auto& [side, axis] : m_axes) {
        const HPEN zero = CreatePen(PS_SOLID, 1, 0);
        const HGDIOBJ old = SelectObject(dc, zero);
        const int y0 = axis.ValueToPixel(0);
        DrawSegment(dc, p.left, y0, p.right, y0);
        SelectObject(dc, old);
        DeleteObject(zero);
    }
    for (CGraphDraw* draw : DrawsInOrder()) {
        draw->SetRect(p);
        draw->Paint(dc);
    }
    for (CGraphModelDraw* object : m_drawnObjects) {
        object->SetRect(p);
        object->Paint(dc);
    }
    // A null region lifts the clipping, so the legend and the current-X label below are not bound
    // by the plot's clip.
    SelectClipRgn(dc, nullptr);
    m_mainLegend.SetRect(p);
    m_mainLegend.Paint(dc);
    const CXAxis* xAxis = m_chart->GetXAxis();
    if (m_showCurrentX && xAxis) {
        const int x = xAxis->ValueToPixel(m_currentX);
        const HPEN dash = CreatePen(PS_DASH, 1, 0);
        const HGDIOBJ old = SelectObject(dc, dash);
        DrawSegment(dc, x, p.top, x, p.bottom);
        SelectObject(dc, old);
        DeleteObject(dash);
        // The leading blank keeps the text off the dashed line, which is the left edge of its box.
        const std::string label = " " + FormatNumber(xAxis->GetFormat(), m_currentX);
        RECT box{x, p.top, p.right, p.bottom};
        DrawText(dc, label.c_str(), static_cast<int>(label.size()), &box, 0);
    }
    DeleteObject(clip);
    return true;
}

void CZone::DrawValueBoxes(HDC dc) {
    const RECT& p = m_plot;
    if (p.right <= p.left) return;
    const CXAxis* xAxis = m_chart->GetXAxis();
    const POINT mouse = m_chart->GetMousePoint();
    const int mode = m_chart->GetCursorMode();
    // The axis boxes need mode 2 and a mouse height within this plot, borders included, so a zone
    // the mouse is not level with paints none.
    if (p.top <= mouse.y && mouse.y <= p.bottom && mode == 2) {
        if (auto right = m_axes.find(2); right != m_axes.end()) {
            const RECT& a = right->second.GetRect();
            m_rightValueBox.SetRect(a.left, mouse.y, a.right, p.bottom);
            m_rightValueBox.Paint(dc);
        }
        if (auto left = m_axes.find(1); left != m_axes.end()) {
            const RECT& a = left->second.GetRect();
            m_leftValueBox.SetRect(a.left, mouse.y, a.right, p.bottom);
            m_leftValueBox.Paint(dc);
        }
    }
    // Only the horizontal position counts for the X box, since the X axis lies outside the plot's
    // height.
    if (p.left <= mouse.x && mouse.x <= p.right && xAxis && (mode == 1 || mode == 2)) {
        const RECT& a = xAxis->GetRect();
        m_xValueBox.SetRect(mouse.x, a.top, a.right, a.bottom);
        m_xValueBox.Paint(dc);
    }
}

void CZone::ValueBoxAreas(const POINT& m, std::vector<RECT>& areas) const {
    constexpr int kSlack = 16;  // a longer text than the last one
    const int mode = m_chart->GetCursorMode();
    if (mode == 2)
        for (const auto& [side, axis] : m_axes) {
            const CLegend& box = side == 1 ? m_leftValueBox : m_rightValueBox;
            // The area reaches one box height plus the slack both ways, which covers either side
            // of the mouse: a height of 14 gives 30, so a mouse at 100 yields 70 to 130.
            const int h = box.GetBoxHeight() + kSlack;
            areas.push_back(RECT{axis.GetRect().left, m.y - h, axis.GetRect().right, m.y + h});
        }
    const CXAxis* xAxis = m_chart->GetXAxis();
    if ((mode == 1 || mode == 2) && xAxis) {
        const int w = m_xValueBox.GetBoxWidth() + kSlack;
        areas.push_back(RECT{m.x - w, xAxis->GetRect().top, m.x + w, xAxis->GetRect().bottom});
    }
}

}  // namespace QvOptionGraph
