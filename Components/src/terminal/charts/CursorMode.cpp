/*
 * Turns left releases into chart figures and paints the unfinished figure over the chart. The
 * tracking tools store a snapped point in OnMouseMove, which Draw and OnLButtonUp read later,
 * while the click-by-click tools ask the chart for its mouse point each time. Those tools keep a
 * small state (m_state or m_count) that OnLButtonUp advances and Draw reads to choose its preview.
 * A figure is committed only after its points are known to share a zone, and a failed check
 * restarts it from the latest click. CreateCursorMode picks the tool for a number.
 */
#include "terminal/charts/CursorMode.h"

#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"

namespace QvGraph {
namespace {

// The 1-pixel preview pen, white on a dark background and black on a light one; the previous pen is
// given back when it goes.
class CPreviewPen {
public:
    // CLR_INVALID serves as "no colour given" and selects the contrast colour. The members are
    // initialised in declaration order, so m_pen exists before it is selected for m_old.
    CPreviewPen(HDC dc, const CGraph& chart, int style = PS_SOLID, COLORREF colour = CLR_INVALID)
        : m_dc(dc),
          m_pen(CreatePen(style, 1,
                          colour == CLR_INVALID ? ContrastTextColor(chart.GetSettings().bgcolor) : colour)),
          m_old(SelectObject(dc, m_pen)) {}
    ~CPreviewPen() {
        // The old pen has to go back first, because GDI does not delete a pen that is still
        // selected in a device context.
        SelectObject(m_dc, m_old);
        DeleteObject(m_pen);
    }
    // A copy would restore and delete the same pen a second time.
    CPreviewPen(const CPreviewPen&) = delete;
    CPreviewPen& operator=(const CPreviewPen&) = delete;

private:
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_old;
};

void ToolLine(HDC dc, POINT a, POINT b) {
    MoveToEx(dc, a.x, a.y, nullptr);
    // LineTo leaves out the end pixel, so b itself is not painted.
    LineTo(dc, b.x, b.y);
}

// DSTINVERT flips the pixels already there, so the line shows on any background, but a second
// inversion of the same column wipes it out.
void InvertColumn(HDC dc, int x, const RECT& r) { PatBlt(dc, x, r.top, 1, r.bottom - r.top, DSTINVERT); }

void InvertRow(HDC dc, int y, const RECT& r) { PatBlt(dc, r.left, y, r.right - r.left, 1, DSTINVERT); }

// The bar interval the time zones step by: the first zone's first series draw's, 60 without one.
TimeValue ZoneStep(const CGraph& chart) {
    const auto& zones = chart.GetZones();
    // Both checks must come before begin() is dereferenced, since an empty collection has no first
    // element.
    if (zones.empty() || zones[0]->GetGraphDraws().empty()) return 60;
    return zones[0]->GetGraphDraws().begin()->second->GetInterval();
}

// Only the height is worked out here; x passes through. With top 20 and bottom 121 the y is 20 +
// 101 / 2 = 70.
POINT Middle(const RECT& r, int x) { return POINT{x, r.top + (r.bottom - r.top) / 2}; }

}  // namespace

void CCursorMode::SnapPoint(POINT& point) const { m_chart->SnapPoint(point); }

POINT CCursorMode::Mouse(bool snapped) const {
    POINT p = m_chart->GetMousePoint();
    if (snapped) SnapPoint(p);
    return p;
}

bool CCursorMode::SameZone(POINT a, POINT b) const {
    const int zone = m_chart->FindZoneAt(a);
    // FindZoneAt is negative outside the zones, so without the first test two outside points would
    // compare equal and count as sharing a zone. Callers rely on this when they use the index on
    // GetZones() straight after a true result.
    return zone >= 0 && zone == m_chart->FindZoneAt(b);
}

// ---- tracking tools ----

void CCursorXCross::OnMouseMove(POINT point) {
    // The parameter is a copy, so snapping changes only the stored point. Draw and the releases of
    // the derived tools use m_point without asking for the mouse again.
    SnapPoint(point);
    m_point = point;
}

bool CCursorXCross::Draw(HDC dc) {
    InvertColumn(dc, m_point.x, m_rect);
    return true;
}

bool CCursorCrosshairs::Draw(HDC dc) {
    InvertColumn(dc, m_point.x, m_rect);
    // The pixel where row and column cross is inverted twice and so keeps its original colour.
    InvertRow(dc, m_point.y, m_rect);
    return true;
}

bool CCursorVLine::OnLButtonUp() {
    // Only x matters for a vertical line, so y is taken from the middle of the rectangle. The
    // figure goes to the chart, not to one zone, and no zone lookup is needed.
    POINT p = Middle(m_rect, m_point.x);
    SnapPoint(p);
    m_chart->AddChartFigure(kFigureVLine, {p}, {}, 0);
    return true;
}

bool CCursorHLine::Draw(HDC dc) {
    InvertRow(dc, m_point.y, m_rect);
    return true;
}

bool CCursorHLine::OnLButtonUp() {
    POINT kept = m_point;
    SnapPoint(kept);
    const int zone = m_chart->FindZoneAt(kept);
    // Returning false leaves the tool unfinished, so a release outside the zones places nothing.
    if (zone < 0) return false;
    // The zone comes from the mouse, but the committed point sits at the horizontal middle. It is
    // snapped again because its x has changed.
    POINT p{m_rect.left + (m_rect.right - m_rect.left) / 2, kept.y};
    SnapPoint(p);
    m_chart->GetZones()[zone]->AddModelDraw(kFigureHLine, {p}, {}, false);
    return true;
}

bool CCursorFibZones::Draw(HDC dc) {
    InvertColumn(dc, m_point.x, m_rect);
    const CTimeAxis* axis = m_chart->GetTimeAxis();
    if (!axis) return true;
    const TimeValue t0 = axis->XToTime(static_cast<double>(m_point.x));
    const TimeValue step = ZoneStep(*m_chart);
    // The base column is already drawn. With a zero step every k would land on that same column
    // and keep inverting it.
    if (t0 <= 0 || step == 0) return true;
    for (int k = 1; k < 62; ++k) {
        // The gaps double: the offsets are 1, 3, 7, 15 steps and so on. With t0 = 6000 and step =
        // 60 the columns fall at 6060, 6180 and 6420. The bound on k keeps the shift below 62
        // bits.
        const TimeValue t = t0 + ((TimeValue{1} << k) - 1) * step;
        if (t >= axis->GetLastTime()) break;
        const int x = axis->TimeToX(t);
        // Times grow with k, so the first column past the right edge ends the loop.
        if (x > m_rect.right) break;
        InvertColumn(dc, x, m_rect);
    }
    return true;
}

bool CCursorFibZones::OnLButtonUp() {
    POINT p = Middle(m_rect, m_point.x);
    SnapPoint(p);
    m_chart->AddChartFigure(kFigureFibZones, {p}, {}, 0);
    return true;
}

// ---- two-point tools ----

bool CCursorTwoPoint::OnLButtonUp() {
    if (m_state == 0) {
        // The tools built with snapFirst false keep the raw mouse position here; the second point
        // is snapped for every two-point tool.
        m_first = Mouse(m_snapFirst);
        m_state = 1;
        return false;
    }
    const POINT second = Mouse();
    // A rejected pair does not cancel the tool: the new point becomes the first one and m_state
    // stays 1. A fan clicked at x = 80 and then x = 50 therefore waits for a point to the right of
    // 50.
    if (!SameZone(m_first, second) || !Accepts(m_first, second)) {
        m_first = second;
        return false;
    }
    // Back to 0 so that the same tool object can start another figure. m_first is still needed for
    // the zone lookup below, which the SameZone test has shown to succeed.
    m_state = 0;
    m_chart->GetZones()[m_chart->FindZoneAt(m_first)]->AddModelDraw(m_figure, Figure(m_first, second), {},
                                                                    false);
    return true;
}

bool CCursorTwoPoint::Draw(HDC dc) {
    if (m_state == 0) return true;
    const POINT mouse = Mouse();
    // Both ends need a zone, but not the same one, so the line still follows the mouse into a
    // neighbouring zone where a click would restart the figure.
    if (m_chart->FindZoneAt(mouse) < 0 || m_chart->FindZoneAt(m_first) < 0) return false;
    CPreviewPen pen(dc, *m_chart);
    Preview(dc, m_first, mouse);
    return true;
}

void CCursorTwoPoint::Preview(HDC dc, POINT first, POINT mouse) { ToolLine(dc, first, mouse); }

void CCursorRectangle::Preview(HDC dc, POINT first, POINT mouse) {
    // A hollow brush keeps the chart visible inside the outline, which is drawn with the pen Draw
    // has selected. It is a stock object, so it is put back but not deleted.
    const HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, first.x, first.y, mouse.x, mouse.y);
    SelectObject(dc, old);
}

void CCursorEllipse::Preview(HDC dc, POINT first, POINT mouse) {
    const HGDIOBJ old = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    Ellipse(dc, first.x, first.y, mouse.x, mouse.y);
    SelectObject(dc, old);
}

void CCursorPercentRuler::Preview(HDC dc, POINT first, POINT mouse) {
    // Draw allows the two points to be in different zones, so the ruler checks again and shows
    // nothing across a border.
    if (!SameZone(first, mouse)) return;
    // Two horizontals joined by a vertical halfway. From (10, 100) to (50, 40) they run from x =
    // 10 to 50 at y = 100 and y = 40, with the vertical at x = 30.
    const int m = (first.x + mouse.x) / 2;
    ToolLine(dc, first, POINT{mouse.x, first.y});
    ToolLine(dc, POINT{first.x, mouse.y}, mouse);
    ToolLine(dc, POINT{m, first.y}, POINT{m, mouse.y});
}

// ---- channel ----

bool CCursorChannel::OnLButtonUp() {
    // m_state counts the points held: 0 none, 1 the first, 2 both ends of the base line. The third
    // release supplies the parallel line's point and commits.
    if (m_state == 0) {
        m_first = Mouse(false);
        m_state = 1;
        return false;
    }
    const POINT mouse = Mouse();
    if (m_state == 1) {
        if (SameZone(m_first, mouse)) {
            m_second = mouse;
            // The ends are put in left-to-right order, and Draw depends on it when it offsets the
            // parallel line.
            if (m_second.x < m_first.x) std::swap(m_first, m_second);
            m_state = 2;
        } else {
            m_first = mouse;
        }
        return false;
    }
    if (!SameZone(m_first, mouse)) {
        // A third point in another zone drops the whole base line, not just that point.
        m_first = mouse;
        m_state = 1;
        return false;
    }
    m_state = 0;
    m_chart->GetZones()[m_chart->FindZoneAt(m_first)]->AddModelDraw(kFigureChannel,
                                                                    {m_first, m_second, mouse}, {}, false);
    return true;
}

bool CCursorChannel::Draw(HDC dc) {
    if (m_state == 0) return true;
    const POINT mouse = Mouse();
    if (m_state == 1) {
        if (m_chart->FindZoneAt(mouse) < 0 || m_chart->FindZoneAt(m_first) < 0) return false;
        CPreviewPen pen(dc, *m_chart);
        ToolLine(dc, m_first, mouse);
        return true;
    }
    {
        // The block ends this pen's life before the next one is selected, so each restores the pen
        // it really replaced.
        CPreviewPen pen(dc, *m_chart);
        ToolLine(dc, m_first, m_second);
    }
    // A base line reaching past the left or right edge turns the parallel preview into a red
    // dashed line.
    const bool beyond =
        std::min(m_first.x, m_second.x) < m_rect.left || std::max(m_first.x, m_second.x) > m_rect.right;
    CPreviewPen pen(dc, *m_chart, beyond ? PS_DASH : PS_SOLID, beyond ? RGB(255, 0, 0) : CLR_INVALID);
    // The parallel line starts at the mouse and repeats the base line's offset. For a base from
    // (10, 50) to (40, 30) and the mouse at (20, 80) it ends at (50, 60).
    ToolLine(dc, mouse, POINT{mouse.x + std::abs(m_second.x - m_first.x), mouse.y + m_second.y - m_first.y});
    return true;
}

// ---- triangle and XABCD ----

bool CCursorPoints::OnLButtonUp() {
    const POINT mouse = Mouse();
    // m_count is below m_needed on entry, as both ways out of a full set reset it. The index
    // therefore stays within the five slots for the 3- and 5-point tools.
    m_points[m_count++] = mouse;
    if (m_count < m_needed) return false;
    // Zones are compared only once the set is full, so earlier clicks are accepted wherever they
    // fall.
    for (int i = 1; i < m_needed; ++i) {
        if (SameZone(m_points[0], m_points[i])) continue;
        // As the two-point tools do: the figure starts again from the last point.
        m_points[0] = mouse;
        m_count = 1;
        return false;
    }
    m_count = 0;
    m_chart->GetZones()[m_chart->FindZoneAt(m_points[0])]->AddModelDraw(
        m_figure, {m_points, m_points + m_needed}, {}, false);
    return true;
}

bool CCursorTriangle::Draw(HDC dc) {
    if (m_count == 0) return true;
    const POINT mouse = Mouse();
    // Only the last placed point is compared with the mouse; the others are checked at the final
    // release.
    if (!SameZone(m_points[m_count - 1], mouse)) return true;
    CPreviewPen pen(dc, *m_chart);
    MoveToEx(dc, m_points[0].x, m_points[0].y, nullptr);
    // With two points placed the path runs first, second, mouse. The closing side is not
    // previewed.
    if (m_count == 2) LineTo(dc, m_points[1].x, m_points[1].y);
    LineTo(dc, mouse.x, mouse.y);
    return true;
}

bool CCursorXABCDPattern::Draw(HDC dc) {
    const POINT m = Mouse();
    Gdiplus::Graphics g(dc);
    if (m_count == 0) {
        m_labeller.DrawLetter(g, m, L"X", -12, 3);
        return true;
    }
    const POINT* p = m_points;
    if (!SameZone(p[m_count - 1], m)) return false;
    const Gdiplus::Pen pen(Gdiplus::Color(255, 0, 0, 0), 1);
    auto line = [&](POINT a, POINT b) { g.DrawLine(&pen, a.x, a.y, b.x, b.y); };
    auto ratio = [&](POINT a, POINT q, POINT s, POINT from, POINT to) {
        m_labeller.DrawRatio(g, CPatternLabeller::Ratio(a, q, s), from, to);
    };
    // Slots not yet clicked hold zeros or points of an earlier figure, so each case below may use
    // only the first m_count of these.
    const POINT x = p[0], a = p[1], b = p[2], c = p[3];
    switch (m_count) {
        case 1:
            line(x, m);
            m_labeller.DrawLetter(g, x, L"X", -12, 3);
            m_labeller.DrawLetter(g, m, L"A", -12, -18);
            break;
        case 2:
            line(x, a), line(a, m), line(m, x);
            m_labeller.DrawLetter(g, x, L"X", -12, 3);
            m_labeller.DrawLetter(g, a, L"A", -12, -18);
            m_labeller.DrawLetter(g, m, L"B", -12, 3);
            // The first three points give the ratio; the last two are the ends handed to DrawRatio
            // for placing it.
            ratio(a, x, m, x, m);
            break;
        case 3:
            line(x, a), line(a, b), line(b, x), line(b, m), line(a, m);
            m_labeller.DrawLetter(g, x, L"X", -12, 3);
            m_labeller.DrawLetter(g, a, L"A", -12, -18);
            m_labeller.DrawLetter(g, b, L"B", -12, 3);
            m_labeller.DrawLetter(g, m, L"C", -6, -18);
            ratio(a, x, b, x, b);
            ratio(b, a, m, a, m);
            break;
        // Reached with four points placed, since the fifth release resets m_count. The mouse
        // stands in for D.
        default:
            line(x, a), line(a, b), line(b, x), line(b, c), line(c, m), line(m, b), line(a, c), line(x, m);
            m_labeller.DrawLetter(g, x, L"X", -12, 3);
            m_labeller.DrawLetter(g, a, L"A", -12, -18);
            m_labeller.DrawLetter(g, b, L"B", -12, 3);
            m_labeller.DrawLetter(g, c, L"C", -6, -18);
            m_labeller.DrawLetter(g, m, L"D", -6, 3);
            ratio(a, x, b, x, b);
            ratio(b, a, c, a, c);
            ratio(a, x, m, x, m);
            ratio(a, b, m, b, m);
            break;
    }
    return true;
}

// ---- factory ----

std::unique_ptr<CCursorMode> CreateCursorMode(int number, CGraph* chart) {
    switch (number) {
        case kToolCross:
            return std::make_unique<CCursorXCross>(chart);
        case kToolCrosshairs:
            return std::make_unique<CCursorCrosshairs>(chart);
        case kToolTrend:
            return std::make_unique<CCursorTrend>(chart);
        case kToolChannel:
            return std::make_unique<CCursorChannel>(chart);
        case kToolAngleTrend:
            return std::make_unique<CCursorAngleTrend>(chart);
        case kToolVLine:
            return std::make_unique<CCursorVLine>(chart);
        case kToolHLine:
            return std::make_unique<CCursorHLine>(chart);
        case kToolFibRetracement:
            return std::make_unique<CCursorFibRetr>(chart);
        case kToolFibArcs:
            return std::make_unique<CCursorFibArcs>(chart);
        case kToolFibZones:
            return std::make_unique<CCursorFibZones>(chart);
        case kToolFibFan:
            return std::make_unique<CCursorFibFan>(chart);
        case kToolPercentRuler:
            return std::make_unique<CCursorPercentRuler>(chart);
        case kToolRectangle:
            return std::make_unique<CCursorRectangle>(chart);
        case kToolEllipse:
            return std::make_unique<CCursorEllipse>(chart);
        case kToolTriangle:
            return std::make_unique<CCursorTriangle>(chart);
        case kToolXabcd:
            return std::make_unique<CCursorXABCDPattern>(chart);
        // kToolPointer and kToolText have no case of their own and also end here, so the caller
        // gets a tool for every number.
        default:
            return std::make_unique<CCursorPointer>(chart);
    }
}

}  // namespace QvGraph
