/*
 * Keeps a figure's anchors in axis units and derives pixels from them on painting, so a zoom or
 * scroll needs no change to the figure. Values go through the axis of one reference curve, looked
 * up afresh each time, while the X axis belongs to the chart. In the mouse path UpdateHover sets
 * the highlight, OnMouseDown turns it into a handle drag or a whole move, and Draw shows the
 * pending position. The anchors change only in OnMouseUp, so until then the figure itself is still
 * drawn at its old place.
 */
#include "terminal/optionchart/ModelDraw.h"

#include <cstdio>

#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/controls/Colors.h"
#include "terminal/foundation/DoubleCompare.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Zone.h"
#include "terminal/res/charts/Resource.h"

namespace QvOptionGraph {

namespace {

// Halves the distance rather than the sum, so two large coordinates cannot overflow; 10 and 15
// give 12.
int MiddleOf(int a, int b) { return a + (b - a) / 2; }

}  // namespace

// Zone, series and curve number are set in the initialiser list because the body already needs
// them: PixelToValue finds its axis through all three. With inModelUnits the given anchors are
// taken as they are and the pixels follow at the next paint.
CGraphModelDraw::CGraphModelDraw(CZone* zone, CGraph* chart, CSeries* series, int referenceId,
                                 const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                                 const std::vector<SModelPoint>& modelPoints, bool inModelUnits)
    : CGlyph(chart),
      m_kind(style.kind),
      m_zone(zone),
      m_series(series),
      m_curveNumber(referenceId),
      m_screenPoints(screenPoints) {
    m_style.lineColour = style.colour;
    m_style.text.clear();
    if (inModelUnits) {
        m_modelPoints = modelPoints;
        return;
    }
    // Without a zone there is no value axis, so the value is only a filler; the vertical line
    // reads nothing but x from its anchors.
    for (const POINT& p : screenPoints)
        m_modelPoints.push_back(
            SModelPoint{PixelToX(p.x), zone ? PixelToValue(p.y) : (m_rect.bottom - m_rect.top) / 2});
}

CGraphModelDraw::CGraphModelDraw(CGraph* chart, const std::vector<POINT>& screenPoints,
                                 const SModelDrawStyle& style, const std::vector<SModelPoint>& modelPoints,
                                 bool inModelUnits)
    : CGraphModelDraw(nullptr, chart, nullptr, 0, screenPoints, style, modelPoints, inModelUnits) {}

// Searching on each call instead of keeping a pointer means that a curve taken out of the zone
// yields null here, not a stale address. Series and id must both match, since one series may have
// several curves.
CGraphDraw* CGraphModelDraw::FindReferenceCurve() const {
    if (!m_zone) return nullptr;
    for (const auto& entry : m_zone->GetCurveDraws())
        if (entry.second->GetSeries() == m_series && entry.second->GetId() == m_curveNumber)
            return entry.second;
    return nullptr;
}

const CAxis* CGraphModelDraw::ReferenceAxis() const {
    const CGraphDraw* reference = FindReferenceCurve();
    return reference ? &m_zone->GetCurveAxis(reference) : nullptr;
}

// The value axis keeps 15 pixels free at its top and, but under bars, at its bottom.
double CGraphModelDraw::PixelToValue(int y) const {
    // Without the reference curve the result is 0, which cannot be told from a real value, so
    // OnMouseUp checks for the curve before it stores anything.
    const CGraphDraw* reference = FindReferenceCurve();
    if (!reference) return 0;
    const CAxis& axis = m_zone->GetCurveAxis(reference);
    const RECT& a = axis.GetRect();
    const int margin = reference->GetType() == 5 ? 0 : 15;
    // The cast makes the division floating point. For an axis from 0 to 231 with both margins the
    // divisor is 231 - 30 - 1 = 200: row 15 gives 1, row 115 gives 0.5 and row 215 gives 0. For
    // type 5 it is 215, and 0 falls on row 230.
    const double fraction =
        1 - (static_cast<double>(y) - a.top - 15) / (a.bottom - a.top - (margin + 15) - 1);
    return axis.FractionToValue(fraction);
}

float CGraphModelDraw::PixelToX(int x) const {
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    return xAxis ? xAxis->PixelToValue(static_cast<float>(x)) : 0.0f;
}

void CGraphModelDraw::BuildScreenPoints() {
    const CAxis* axis = ReferenceAxis();
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    // Without its reference curve a figure stays where it was last drawn.
    if (!axis || !xAxis) {
        // Matches the point count to the anchors without touching pixels already there; added
        // points start at 0,0. The callers choose what to draw by this count.
        m_screenPoints.resize(m_modelPoints.size());
        return;
    }
    m_screenPoints.clear();
    for (const SModelPoint& p : m_modelPoints)
        m_screenPoints.push_back(POINT{xAxis->ValueToPixel(p.x), axis->ValueToPixel(p.value)});
}

// The result is true whatever the drawing of the kind answered, so a figure that lacks its axis or
// curve does not report failure.
bool CGraphModelDraw::Draw(HDC dc) {
    switch (m_kind) {
        case 0:
            DrawTrendLine(dc);
            break;
        case 1:
            DrawHorizontalLine(dc);
            break;
        case 2:
            DrawVerticalLine(dc);
            break;
        case 3:
            DrawTextMarker(dc);
            break;
        default:
            break;
    }
    return true;
}

// Meaningful only between a press and its release, as m_downPoint keeps its last value afterwards.
POINT CGraphModelDraw::Offset() const {
    const POINT m = m_chart->GetMousePoint();
    return POINT{m.x - m_downPoint.x, m.y - m_downPoint.y};
}

void CGraphModelDraw::DrawPenLine(HDC dc, POINT a, POINT b) const {
    const HPEN pen = CreatePen(m_style.penStyle, m_style.lineWidth, m_style.lineColour);
    const HGDIOBJ old = SelectObject(dc, pen);
    DrawSegment(dc, a.x, a.y, b.x, b.y);
    // The old pen goes back first, because GDI does not delete a pen that is still selected.
    SelectObject(dc, old);
    DeleteObject(pen);
}

void CGraphModelDraw::DrawDiamonds(HDC dc) const {
    if (m_highlighted) DrawDiamondHandles(dc, m_screenPoints, m_style.lineColour);
}

bool CGraphModelDraw::DrawTrendLine(HDC dc) {
    BuildScreenPoints();
    if (m_screenPoints.empty()) return false;
    const HPEN pen = CreatePen(m_style.penStyle, m_style.lineWidth, m_style.lineColour);
    const HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, m_screenPoints.data(), static_cast<int>(m_screenPoints.size()));
    SelectObject(dc, old);
    DeleteObject(pen);
    DrawDiamonds(dc);
    if (m_screenPoints.size() != 2) return true;
    // The end not being dragged stays fixed: handle 0 pairs the mouse with point 1, handle 1 with
    // point 0.
    if (m_dragging) DrawFeedbackLine(m_chart->GetMousePoint(), m_screenPoints[1 - m_handleIndex], dc);
    if (m_moving) {
        const POINT d = Offset();
        const POINT a = m_screenPoints[0], b = m_screenPoints[1];
        DrawFeedbackLine(POINT{a.x + d.x, a.y + d.y}, POINT{b.x + d.x, b.y + d.y}, dc);
    }
    return true;
}

bool CGraphModelDraw::DrawHorizontalLine(HDC dc) {
    BuildScreenPoints();
    // Drawn before the curve is checked, so a line whose curve is gone still shows at its last
    // row, but without label, handles or feedback.
    if (m_screenPoints.size() == 1)
        DrawPenLine(dc, POINT{m_rect.left, m_screenPoints[0].y}, POINT{m_rect.right, m_screenPoints[0].y});
    const CGraphDraw* reference = FindReferenceCurve();
    if (!m_chart->GetXAxis() || !reference || m_screenPoints.size() != 1) return false;
    const POINT p = m_screenPoints[0];
    const double value = PixelToValue(p.y);
    const int decimals = reference->GetDecimals();
    // The text is formatted again only when the value or the decimals change, not on each paint.
    if (decimals != m_labelDecimals || !IsDoubleEqual(value, m_labelValue) || m_label.empty()) {
        char format[16], label[64];
        // Builds the format first: 2 decimals give "%.2f", which then prints 1.5 as "1.50".
        std::snprintf(format, sizeof(format), "%%.%df", decimals);
        std::snprintf(label, sizeof(label), format, value);
        m_label = label;
        m_labelDecimals = decimals;
        m_labelValue = value;
    }
    // Under the line, against the plot's right edge.
    RECT box{p.x, p.y, m_rect.right - 2, m_rect.bottom};
    const COLORREF oldColour = SetTextColor(dc, m_style.lineColour);
    DrawText(dc, m_label.c_str(), static_cast<int>(m_label.size()), &box, DT_RIGHT);
    SetTextColor(dc, oldColour);
    DrawDiamonds(dc);
    // Dragging the handle and moving the line look the same, since only the row matters.
    if (m_moving || m_dragging) {
        const int y = p.y + Offset().y;
        DrawFeedbackLine(POINT{m_rect.left, y}, POINT{m_rect.right, y}, dc);
    }
    return true;
}

bool CGraphModelDraw::DrawVerticalLine(HDC dc) {
    const CXAxis* xAxis = m_chart->GetXAxis();
    if (m_modelPoints.empty() || !xAxis) return false;
    // Converts through the X axis alone instead of BuildScreenPoints, which would need a reference
    // curve that a figure without a zone never has.
    m_screenPoints.clear();
    for (const SModelPoint& p : m_modelPoints)
        m_screenPoints.push_back(POINT{xAxis->ValueToPixel(p.x), (m_rect.bottom - m_rect.top) / 2});
    RECT chartRect;
    m_chart->GetRect(chartRect);
    const int x = m_screenPoints[0].x;
    if (m_screenPoints.size() == 1) DrawPenLine(dc, POINT{x, chartRect.top}, POINT{x, chartRect.bottom});
    DrawDiamonds(dc);
    if (m_moving || m_dragging) {
        const int moved = x + Offset().x;
        DrawFeedbackLine(POINT{moved, m_rect.top}, POINT{moved, m_rect.bottom}, dc);
    }
    const std::vector<CZone*>& zones = m_chart->GetZones();
    if (zones.empty() || zones[0]->GetCurveDraws().empty()) return true;
    // The X label shows only on charts whose first curve asks for it.
    if (zones[0]->GetCurveDraws().begin()->second->GetAuxFlag() == 0) return false;
    const std::string text = FormatNumber(xAxis->GetFormat(), m_modelPoints[0].x);
    if (text.empty()) return true;
    const int cx = TextSize(dc, text).cx;
    const RECT& a = xAxis->GetRect();
    // Two pixels are left on each side of the text: at x 100 with a width of 40 the box runs from
    // 78 to 122.
    RECT box{x - cx / 2 - 2, a.top, x - cx / 2 - 2 + cx + 4, a.bottom};
    const HBRUSH fill = CreateSolidBrush(m_style.lineColour);
    FillRect(dc, &box, fill);
    DeleteObject(fill);
    const COLORREF oldColour = SetTextColor(dc, ContrastTextColor(m_style.lineColour));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_BOTTOM | DT_VCENTER);
    SetTextColor(dc, oldColour);
    return true;
}

bool CGraphModelDraw::DrawTextMarker(HDC dc) {
    BuildScreenPoints();
    if (m_screenPoints.size() != 1) return true;
    if (!m_chart->GetXAxis()) return false;
    const SIZE size = TextSize(dc, m_style.text);
    const POINT p = m_screenPoints[0];
    // UpdateHover tests this rectangle, so a marker can be hit only where it was last painted. The
    // extra 10 pixels leave 5 on each side of the centred text.
    m_textRect = RECT{p.x, p.y, p.x + size.cx + 10, p.y + size.cy};
    DrawText(dc, m_style.text.c_str(), static_cast<int>(m_style.text.size()), &m_textRect, DT_CENTER);
    return true;
}

void CGraphModelDraw::DrawFeedbackLine(POINT a, POINT b, HDC dc) const {
    const COLORREF colour = ContrastTextColor(m_chart->GetSettings().backgroundTop);
    if (dc) {
        const HPEN pen = CreatePen(m_style.penStyle, m_style.lineWidth, colour);
        const HGDIOBJ old = SelectObject(dc, pen);
        DrawSegment(dc, a.x, a.y, b.x, b.y);
        SelectObject(dc, old);
        DeleteObject(pen);
    } else if (const HWND window = m_chart->GetWindow()) {
        platform::ui::DrawOverlayLine(window, a, b, colour, m_style.lineWidth, m_style.penStyle);
    }
}

bool CGraphModelDraw::UpdateHover() {
    const POINT m = m_chart->GetMousePoint();
    // The hit distance grows with the pen width. The spans tested below are the zone's width for a
    // horizontal line and the chart's height for a vertical one.
    const int tolerance = m_style.lineWidth;
    const std::vector<POINT>& s = m_screenPoints;
    if (m_kind == 0 && s.size() == 2) {
        m_highlighted = HitTestSegment(s[0].x, s[0].y, s[1].x, s[1].y, m.x, m.y, tolerance);
    } else if (m_kind == 1 && s.size() == 1 && m_zone) {
        const RECT& z = m_zone->GetRect();
        m_highlighted = HitTestSegment(z.left, s[0].y, z.right, s[0].y, m.x, m.y, tolerance);
    } else if (m_kind == 2 && s.size() == 1) {
        RECT chartRect;
        m_chart->GetRect(chartRect);
        m_highlighted = HitTestSegment(s[0].x, chartRect.top, s[0].x, chartRect.bottom, m.x, m.y, tolerance);
    } else if (m_kind == 3 && s.size() == 1) {
        m_highlighted = PointInRect(m, m_textRect);
    } else {
        return false;
    }
    return true;
}

bool CGraphModelDraw::OnMouseDown() {
    const POINT m = m_chart->GetMousePoint();
    // Handles come before the body, and only on a figure already highlighted by an earlier hover.
    // Text markers skip this and can only be moved whole.
    if (m_highlighted && m_kind != 3) {
        for (size_t i = 0; i < m_screenPoints.size(); ++i) {
            const POINT& p = m_screenPoints[i];
            // A handle reaches 5 pixels around its point: for 100,50 the box is 95 to 105 by 45 to
            // 55. The first match wins where handles overlap.
            if (!PointInRect(m, RECT{p.x - 5, p.y - 5, p.x + 5, p.y + 5})) continue;
            m_handleIndex = static_cast<int>(i);
            m_dragging = true;
            m_downPoint = m;
            if (m_kind == 0 && m_screenPoints.size() == 2)
                DrawFeedbackLine(m_screenPoints[0], m_screenPoints[1], nullptr);
            if (m_kind == 2) SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
            return true;
        }
    }
    if (!UpdateHover()) return false;
    // Uses the highlight just refreshed by UpdateHover, so a press after the mouse has left the
    // figure starts no move.
    m_moving = m_highlighted && !m_dragging;
    if (!m_moving && !m_dragging) return false;
    if (m_kind == 0 && m_screenPoints.size() == 2)
        DrawFeedbackLine(m_screenPoints[0], m_screenPoints[1], nullptr);
    // UpdateHover has answered true, which for this kind means exactly one point, so index 0
    // exists.
    if (m_kind == 2)
        DrawFeedbackLine(POINT{m_screenPoints[0].x, m_rect.top}, POINT{m_screenPoints[0].x, m_rect.bottom},
                         nullptr);
    m_downPoint = m;
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
    return true;
}

bool CGraphModelDraw::OnMouseMove(const POINT& m) {
    // Only the vertical line sends feedback from here, straight to the window; it changes no
    // anchor, and the answer is false in each case.
    if (m_kind == 2 && (m_moving || m_dragging) && !m_screenPoints.empty()) {
        const int x = m_screenPoints[0].x + m.x - m_downPoint.x;
        DrawFeedbackLine(POINT{x, m_rect.top}, POINT{x, m_rect.bottom}, nullptr);
    }
    return false;
}

bool CGraphModelDraw::OnMouseUp() {
    POINT p = m_chart->GetMousePoint();
    RECT chartRect;
    m_chart->GetRect(chartRect);
    // Puts the anchor of a horizontal line dragged by its handle in the middle column, however far
    // the mouse strayed sideways.
    if (m_kind == 1 && m_zone) p.x = MiddleOf(m_zone->GetRect().left, m_zone->GetRect().right);
    if (m_kind == 2) p.y = MiddleOf(chartRect.top, chartRect.bottom);
    bool moved = false;
    if (m_kind == 2) {
        if (m_moving || m_dragging) {
            for (size_t i = 0; i < m_screenPoints.size() && i < m_modelPoints.size(); ++i) {
                // A point at 200, pressed at 203 and released at 243, lands on 240, so the grab
                // distance is kept.
                m_screenPoints[i].x += p.x - m_downPoint.x;
                m_screenPoints[i].y = (m_rect.bottom - m_rect.top) / 2;
                m_modelPoints[i] = SModelPoint{PixelToX(m_screenPoints[i].x), 0.0};
            }
            moved = true;
        }
    } else if (FindReferenceCurve()) {
        if (m_dragging && m_handleIndex < static_cast<int>(m_modelPoints.size())) {
            m_modelPoints[m_handleIndex] = SModelPoint{PixelToX(p.x), PixelToValue(p.y)};
            m_screenPoints[m_handleIndex] = p;
            moved = true;
        }
        // Each point is shifted in pixels and then converted, which keeps the figure's shape on
        // screen. The screen points themselves are rebuilt at the next paint.
        if (m_moving) {
            const POINT d{p.x - m_downPoint.x, p.y - m_downPoint.y};
            for (size_t i = 0; i < m_screenPoints.size() && i < m_modelPoints.size(); ++i) {
                const POINT q{m_screenPoints[i].x + d.x, m_screenPoints[i].y + d.y};
                m_modelPoints[i] = SModelPoint{PixelToX(q.x), PixelToValue(q.y)};
            }
            moved = true;
        }
    }
    if (m_moving) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // Ends the gesture even when nothing could be stored. A press and release on the same spot
    // still counts as moved.
    m_moving = m_dragging = false;
    return moved;
}

}  // namespace QvOptionGraph
