#include "terminal/optionchart/GraphDraw.h"

#include <algorithm>

#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Series.h"
#include "terminal/optionchart/Zone.h"

namespace QvOptionGraph {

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
    auto keep = [&](const POINT& p) {
        if (thin.empty() || thin.back().x != p.x || thin.back().y != p.y) thin.push_back(p);
    };
    for (size_t begin = 0; begin < points.size();) {
        size_t end = begin + 1, low = begin, high = begin;
        for (; end < points.size() && points[end].x == points[begin].x; ++end) {
            if (points[end].y < points[low].y) low = end;
            if (points[end].y > points[high].y) high = end;
        }
        keep(points[begin]);
        keep(points[std::min(low, high)]);
        keep(points[std::max(low, high)]);
        keep(points[end - 1]);
        begin = end;
    }
    points.swap(thin);
}

}  // namespace

// Dots and circles come with the curve look; until then every line type draws its line.
bool CGraphDraw::Draw(HDC dc) {
    if (m_type == 2 || m_type == 6) DrawLine(dc);
    return true;
}

void CGraphDraw::BuildScreenPoints(std::vector<POINT>& points) const {
    points.clear();
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    if (!m_series || !xAxis || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return;
    const CCurve& curve = *m_series->GetCurve(m_curveIndex);
    const CAxis& axis = m_zone->GetCurveAxis(this);
    const std::vector<float>& xs = m_series->GetXValues();
    const std::vector<float>& values = curve.GetValues();
    const size_t n = std::min(xs.size(), values.size());
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (curve.IsGap(values[i])) continue;
        points.push_back(POINT{xAxis->ValueToPixel(xs[i]), axis.ValueToPixel(values[i])});
    }
}

bool CGraphDraw::DrawLine(HDC dc) {
    std::vector<POINT> points;
    BuildScreenPoints(points);
    if (points.empty()) return false;
    if (m_style.penStyle == PS_SOLID && m_style.lineWidth <= 1) ThinColumns(points);
    const HPEN pen = CreatePen(m_style.penStyle, m_style.lineWidth, m_style.lineColour);
    const HGDIOBJ old = SelectObject(dc, pen);
    if (points.size() > 1) {
        Polyline(dc, points.data(), static_cast<int>(points.size()));
    } else if (m_style.lineWidth <= 1) {
        SetPixel(dc, points[0].x, points[0].y, m_style.lineColour);
    } else {
        const int half = m_style.lineWidth / 2;
        Ellipse(dc, points[0].x - half, points[0].y - half, points[0].x + half, points[0].y + half);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    return true;
}

bool CGraphDraw::GetValueRange(int from, int to, float& min, float& max) const {
    if (!m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    return m_series->GetCurve(m_curveIndex)->GetRangeByTime(from, to, min, max);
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

bool CGraphDraw::FindSamplesNear(int x, std::vector<SSample>& samples) const {
    const CXAxis* xAxis = m_chart ? m_chart->GetXAxis() : nullptr;
    if (!xAxis || !m_series || m_curveIndex < 0 || m_curveIndex >= m_series->GetCurveCount()) return false;
    const std::vector<float>& xs = m_series->GetXValues();
    const std::vector<float>& values = m_series->GetCurve(m_curveIndex)->GetValues();
    const int n = static_cast<int>(std::min(xs.size(), values.size()));
    if (n == 0) return false;
    const CCurve& curve = *m_series->GetCurve(m_curveIndex);
    // Zeros are passed over here whatever the curve's flag says, and gaps too.
    auto empty = [&](int i) { return values[i] == 0.0f || curve.IsGap(values[i]); };
    auto pixel = [&](int i) { return xAxis->ValueToPixel(xs[i]); };
    auto take = [&](int i) { samples.push_back(SSample{xs[i], values[i]}); };
    const size_t start = samples.size();
    int lo = 0, hi = n - 1;
    if (x < pixel(lo) || x > pixel(hi)) return false;
    int exact = -1;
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
    while (j < n && last == x) {
        while (j < n && empty(j)) ++j;
        if (j == n) return samples.size() - start > 1;
        last = pixel(j);
        take(j);
        ++j;
    }
    return true;
}

}  // namespace QvOptionGraph
