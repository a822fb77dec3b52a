/*
 * Tracks the mouse for the cursor tools and turns their clicks into chart figures. Moves store the
 * position and report whether the picture changed; Commit and OnClick then pass pixel anchors to
 * the chart or to the zone found there.
 */
#include "terminal/optionchart/Overlays.h"

#include "terminal/controls/Colors.h"
#include "terminal/optionchart/Graph.h"

namespace QvOptionGraph {

bool CInvertedLines::Draw(HDC dc) {
    for (const RECT& r : Lines()) PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, DSTINVERT);
    return true;
}

bool CCursorXCross::OnMouseMove(const POINT& m) {
    const bool moved = m.x != m_x;
    m_x = m.x;
    return moved;
}

bool CCursorCrosshairs::OnMouseMove(const POINT& m) {
    const bool moved = m.y != m_y;
    m_y = m.y;
    // The base call must come first: after a changed row, || would skip it and leave the old
    // column.
    return CCursorXCross::OnMouseMove(m) || moved;
}

bool CCursorVLine::OnMouseMove(const POINT& m) {
    const bool moved = m.x != m_x;
    m_x = m.x;
    m_y = m.y;
    return moved;
}

bool CCursorVLine::Commit() {
    m_chart->AddMarker(2, {POINT{m_x, (m_rect.top + m_rect.bottom) / 2}}, {}, false);
    return true;
}

// The column is stored without counting as a change, because Commit needs it to find the zone.
bool CCursorHLine::OnMouseMove(const POINT& m) {
    const bool moved = m.y != m_y;
    m_x = m.x;
    m_y = m.y;
    return moved;
}

bool CCursorHLine::Commit() {
    const int zone = m_chart->FindZoneAt(POINT{m_x, m_y});
    if (zone < 0) return false;
    m_chart->GetZones()[zone]->AddDrawnObject(1, {POINT{(m_rect.left + m_rect.right) / 2, m_y}}, {}, false);
    return true;
}

bool CCursorTrend::OnClick() {
    const POINT m = m_chart->GetMousePoint();
    if (m_clicks == 0) {
        m_anchor = m;
        m_clicks = 1;
        return false;
    }
    const int zone = m_chart->FindZoneAt(m);
    // The first click is not checked against the zones, so both are compared here; testing zone >=
    // 0 keeps two clicks outside all zones from matching as -1.
    if (zone >= 0 && zone == m_chart->FindZoneAt(m_anchor)) {
        m_clicks = 0;
        m_chart->GetZones()[zone]->AddDrawnObject(0, {m_anchor, m}, {}, false);
        return true;
    }
    m_anchor = m;
    return false;
}

// Once anchored, both points are written even when the answer is false.
bool CCursorTrend::GetRubberLine(POINT& from, POINT& to) const {
    if (m_clicks != 1) return false;
    from = m_anchor;
    to = m_chart->GetMousePoint();
    return m_chart->FindZoneAt(from) >= 0 && m_chart->FindZoneAt(to) >= 0;
}

bool CCursorTrend::Draw(HDC dc) {
    if (m_clicks != 1) return true;
    POINT from, to;
    if (!GetRubberLine(from, to)) return false;
    const HPEN pen = CreatePen(PS_SOLID, 1, ContrastTextColor(m_chart->GetSettings().backgroundTop));
    const HGDIOBJ old = SelectObject(dc, pen);
    DrawSegment(dc, from.x, from.y, to.x, to.y);
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

}  // namespace QvOptionGraph
