#include "terminal/optionchart/Overlays.h"

#include "terminal/controls/Colors.h"
#include "terminal/optionchart/Graph.h"

namespace QvOptionGraph {

namespace {

void InvertColumn(HDC dc, const RECT& r, int x) { PatBlt(dc, x, r.top, 1, r.bottom - r.top, DSTINVERT); }
void InvertRow(HDC dc, const RECT& r, int y) { PatBlt(dc, r.left, y, r.right - r.left, 1, DSTINVERT); }

}  // namespace

bool CCursorXCross::Draw(HDC dc) {
    InvertColumn(dc, m_rect, m_x);
    return true;
}

bool CCursorXCross::OnMouseMove(const POINT& m) {
    const bool moved = m.x != m_x;
    m_x = m.x;
    return moved;
}

bool CCursorCrosshairs::Draw(HDC dc) {
    CCursorXCross::Draw(dc);
    InvertRow(dc, m_rect, m_y);
    return true;
}

bool CCursorCrosshairs::OnMouseMove(const POINT& m) {
    const bool moved = m.y != m_y;
    m_y = m.y;
    return CCursorXCross::OnMouseMove(m) || moved;
}

bool CCursorVLine::Draw(HDC dc) {
    InvertColumn(dc, m_rect, m_x);
    return true;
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

bool CCursorHLine::Draw(HDC dc) {
    InvertRow(dc, m_rect, m_y);
    return true;
}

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
    if (zone >= 0 && zone == m_chart->FindZoneAt(m_anchor)) {
        m_clicks = 0;
        m_chart->GetZones()[zone]->AddDrawnObject(0, {m_anchor, m}, {}, false);
        return true;
    }
    m_anchor = m;
    return false;
}

bool CCursorTrend::Draw(HDC dc) {
    if (m_clicks != 1) return true;
    const POINT m = m_chart->GetMousePoint();
    if (m_chart->FindZoneAt(m_anchor) < 0 || m_chart->FindZoneAt(m) < 0) return false;
    const HPEN pen = CreatePen(PS_SOLID, 1, ContrastTextColor(m_chart->GetSettings().backgroundTop));
    const HGDIOBJ old = SelectObject(dc, pen);
    DrawSegment(dc, m_anchor.x, m_anchor.y, m.x, m.y);
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

}  // namespace QvOptionGraph
