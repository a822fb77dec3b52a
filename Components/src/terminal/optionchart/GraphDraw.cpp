/*
 * Paints one curve of a series into its zone and answers queries about it: its value range, its
 * last value and the samples around a pixel column. Draw picks a shape by type, and the shapes get
 * their points from BuildScreenPoints, which maps samples through the chart's X axis and the
 * curve's value axis and drops the gaps. No pixel is kept between calls, so a changed axis or
 * series shows at the next paint. The chart is asked at each paint whether this curve is the
 * highlighted one, which adds black squares along it.
 */
#include "terminal/optionchart/GraphDraw.h"

#include <algorithm>

#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"

namespace QvOptionGraph {

// Zone, chart and series are kept as plain pointers and not freed here, so they have to outlive
// the draw. The side and operation of info are not stored.
CGraphDraw::CGraphDraw(CZone* zone, CGraph* chart, CSeries* series, int curveIndex,
                       const SGraphDrawInfo& info)
    : CGlyph(chart),
      m_series(series),
      m_curveIndex(curveIndex),
      m_id(info.id),
      m_type(info.type),
      m_auxFlag(info.auxFlag),
      m_name(info.name),
      m_zone(zone),
      m_decimals(info.decimals),
      m_showInLegend(info.showInLegend) {
    m_style.lineColour = info.colour;
    m_style.lineWidth = info.penWidth;
    m_style.penStyle = info.penStyle;
}

namespace {

// Runs of points in one pixel column as the first, the first lowest and highest in the order met, and
// the last: a one-pixel solid polyline through them sets exactly the pixels it sets through the run.
void ThinColumns(std::vector<POINT>& points) {
    std::vector<POINT> thin;
    thin.reserve(points.size());
    // Dropping a point equal to the last one kept lets the four calls below run unconditionally: a
    // column with a single point yields one entry, not four.
    auto keep = [&](const POINT& p) {
        if (thin.empty() || thin.back().x != p.x || thin.back().y != p.y) thin.push_back(p);
    };
    for (size_t begin = 0; begin < points.size();) {
        size_t end = begin + 1, low = begin, high = begin;
        for (; end < points.size() && points[end].x == points[begin].x; ++end) {
            if (points[end].y < points[low].y) low = end;
            if (points[end].y > points[high].y) high = end;
        }
        // A column with y values 50, 45, 40, 70, 60 keeps 50, 40, 70, 60. Taking the smaller index
        // of low and high first preserves the order in which the line met them, so the joins to
        // the neighbouring columns stay the same.
        keep(points[begin]);
        keep(points[std::min(low, high)]);
        keep(points[std::max(low, high)]);
        keep(points[end - 1]);
        begin = end;
    }
    points.swap(thin);
}

}  // namespace

// A type outside the four cases paints nothing, and the result is true even when the shape had no
// points.
bool CGraphDraw::Draw(HDC dc) {
    switch (m_type) {
        case 1:
            DrawDots(dc);
            break;
        case 2:
            DrawLine(dc);
            break;
        case 5:
            DrawBars(dc);
            break;
        case 6:
            DrawLineWithCircles(dc);
            break;
        default:
            break;
    }
    return true;
}

void CGraphDraw::BuildScreenPoints(std::vector<POINT>& points) const {
    points.clear();
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    // The list was cleared first, so a failed check leaves it empty, which the drawing methods
    // take as nothing to draw.
    if (!m_series || !xAxis || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return;
    const CCurve& curve = *m_series->GetCurve(m_curveIndex);
    const CAxis& axis = m_zone->GetCurveAxis(this);
    const std::vector<float>& xs = m_series->GetXValues();
    const std::vector<float>& values = curve.GetValues();
    // The X list and the curve's values can differ in length; only indexes present in both are
    // used.
    const size_t n = std::min(xs.size(), values.size());
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // A skipped gap leaves no break in the list, so a polyline joins the samples on either
        // side of it directly.
        if (curve.IsGap(values[i])) continue;
        points.push_back(POINT{xAxis->ValueToPixel(xs[i]), axis.ValueToPixel(values[i])});
    }
}

bool CGraphDraw::IsHighlighted() const { return m_chart && m_chart->GetHighlightedCurve() == this; }

// Black squares with the selected brush; thinned, the first point, then every point at least 20 pixels
// right of the last one marked, and the last point always.
void CGraphDraw::DrawHighlightSquares(HDC dc, const std::vector<POINT>& points, bool thinned) const {
    if (!IsHighlighted() || points.empty()) return;
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HGDIOBJ old = SelectObject(dc, pen);
    const POINT* marked = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
        const POINT& p = points[i];
        // Thinned, points at x 100, 110, 119, 120 and 135 get squares at 100 and 120, and at 135
        // because it is the last. The distance counts from the last square drawn, not from the
        // previous point.
        if (thinned && marked && p.x < marked->x + 20 && i + 1 != points.size()) continue;
        Rectangle(dc, p.x - 4, p.y - 4, p.x + 4, p.y + 4);
        marked = &p;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

bool CGraphDraw::DrawDots(HDC dc) {
    std::vector<POINT> points;
    BuildScreenPoints(points);
    if (points.empty()) return false;
    DrawDotMarks(dc, points);
    return true;
}

void CGraphDraw::DrawDotMarks(HDC dc, const std::vector<POINT>& points) const {
    DrawHighlightSquares(dc, points, false);
    // GDI leaves out the right and bottom edges, so each dot covers 2 by 2 pixels, in the pen and
    // brush already selected in the device context.
    for (const POINT& p : points) Rectangle(dc, p.x - 1, p.y - 1, p.x + 1, p.y + 1);
}

bool CGraphDraw::DrawLine(HDC dc) {
    std::vector<POINT> points;
    BuildScreenPoints(points);
    if (points.empty()) return false;
    // The squares go first so that the line lies over them, and they need the full point list,
    // before thinning.
    DrawHighlightSquares(dc, points, true);
    // Thinning is exact only for a thin solid pen: dropped points would shift the pattern of a
    // dashed pen and change the joins of a wide one.
    if (m_style.penStyle == PS_SOLID && m_style.lineWidth <= 1) ThinColumns(points);
    const HPEN pen = CreatePen(m_style.penStyle, m_style.lineWidth, m_style.lineColour);
    const HGDIOBJ old = SelectObject(dc, pen);
    if (points.size() > 1) {
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    } else if (m_style.lineWidth <= 1) {
        // A polyline needs two points, so a lone sample is set as a pixel, or as a small ellipse
        // for a wider pen.
        SetPixel(dc, points[0].x, points[0].y, m_style.lineColour);
    } else {
        const int half = m_style.lineWidth / 2;
        Ellipse(dc, points[0].x - half, points[0].y - half, points[0].x + half, points[0].y + half);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

bool CGraphDraw::DrawLineWithCircles(HDC dc) {
    if (!DrawLine(dc)) return false;
    std::vector<POINT> points;
    // DrawLine thins its own list, so the points are built afresh to give every sample its circle.
    // The squares are painted again over the line, and the circles over both.
    BuildScreenPoints(points);
    DrawHighlightSquares(dc, points, true);
    for (const POINT& p : points) Ellipse(dc, p.x - 3, p.y - 3, p.x + 3, p.y + 3);
    return true;
}

// A bar is the three pixel columns around its X from the value to the zero line, where the zone's hit
// test finds it.
bool CGraphDraw::DrawBars(HDC dc) {
    std::vector<POINT> points;
    BuildScreenPoints(points);
    if (points.empty()) return false;
    DrawHighlightSquares(dc, points, true);
    const int zero = m_zone->GetCurveAxis(this).ValueToPixel(0);
    const HBRUSH brush = CreateSolidBrush(m_style.lineColour);
    for (const POINT& p : points) {
        // FillRect leaves out the right and bottom edges, hence the + 2 and + 1. With the value at
        // y 40 and zero at y 100 the bar fills rows 40 to 100; a value of zero still shows one
        // row.
        const RECT bar{p.x - 1, std::min(p.y, zero), p.x + 2, std::max(p.y, zero) + 1};
        FillRect(dc, &bar, brush);
    }
    DeleteObject(brush);
    return true;
}

// When the series or curve index is not valid, min and max stay untouched, so they may be read
// only after a true result.
bool CGraphDraw::GetValueRange(int from, int to, float& min, float& max) const {
    if (!m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    return m_series->GetCurve(m_curveIndex)->GetRangeByTime(from, to, min, max);
}

bool CGraphDraw::GetValueRangeIn(int, int from, int to, float& min, float& max) const {
    return GetValueRange(from, to, min, max);
}

bool CGraphDraw::GetValueRangeByX(float from, float to, float& min, float& max) const {
    if (!m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    return m_series->GetCurve(m_curveIndex)->GetRangeByX(from, to, min, max);
}

bool CGraphDraw::GetLastValueMark(SValueMark& mark) const {
    if (!m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    double value = 0;
    if (!m_series->GetCurve(m_curveIndex)->GetLastValue(value)) return false;
    mark = SValueMark{value, m_decimals, m_style.lineColour};
    return true;
}

// Appends the nearest filled samples on both sides of column x, plus those in the column if the
// search lands on it. The bisection needs X values that ascend. Samples may have been appended
// before a false result, so the list counts only on true.
bool CGraphDraw::FindSamplesNear(int x, std::vector<SSample>& samples) const {
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    if (!xAxis || !m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    const std::vector<float>& xs = m_series->GetXValues();
    const std::vector<float>& values = m_series->GetCurve(m_curveIndex)->GetValues();
    const int n = static_cast<int>(std::min(xs.size(), values.size()));
    if (n == 0) return false;
    const CCurve& curve = *m_series->GetCurve(m_curveIndex);
    // Zeros are passed over only for a curve that takes them for gaps.
    auto empty = [&](int i) { return curve.IsGap(values[i]); };
    auto pixel = [&](int i) { return xAxis->ValueToPixel(xs[i]); };
    auto take = [&](int i) { samples.push_back(SSample{xs[i], values[i]}); };
    const size_t start = samples.size();
    int lo = 0, hi = n - 1;
    // Columns outside the first and last sample have no neighbour on one side.
    if (x < pixel(lo) || x > pixel(hi)) return false;
    int exact = -1;
    // With samples at pixels 10, 20 and 30, x 24 ends with lo at 20 and hi at 30, and no exact
    // hit.
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const int p = pixel(mid);
        if (p == x) {
            exact = mid;
            break;
        }
        (x < p ? hi : lo) = mid;
    }
    if (exact < 0) {
        int left = lo;
        while (empty(left)) {
            if (left == 0) return false;
            --left;
        }
        int right = hi;
        while (right < n && empty(right)) ++right;
        if (right == n) return false;
        take(left);
        take(right);
        return true;
    }
    // Several samples can share a column, and the bisection may land on any of them, so step back
    // to the last one before the column, or to index 0.
    int i = exact;
    while (i > 0 && pixel(i) == x) --i;
    int j = i;
    if (pixel(i) != x) {
        int left = i;
        while (left > 0 && empty(left)) --left;
        if (!empty(left)) take(left);
        j = i + 1;
    }
    while (j < n && empty(j)) ++j;
    if (j == n) return false;
    int last = pixel(j);
    // Takes the samples of the column and the first filled one after it. For pixels 10, 20, 20, 30
    // and x 20 all four are appended, the one at 10 by the step above.
    while (j < n && last == x) {
        while (j < n && empty(j)) ++j;
        // Only gaps remain to the right. The count starts from the size at entry because the
        // caller's list may already hold samples.
        if (j == n) return samples.size() - start > 1;
        last = pixel(j);
        take(j);
        ++j;
    }
    return true;
}

}  // namespace QvOptionGraph
