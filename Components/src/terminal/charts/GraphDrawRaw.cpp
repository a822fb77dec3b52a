// The raw series of a data set, drawn without a series calculator: points, a line and columns, their
// cursor marker, and the hit tests that walk the raw points around the mouse's column.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/PaintObjects.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/Colors.h"

namespace QvGraph {

namespace {

// Carries the mouse pixel and the reach through LineDDA's LPARAM into the callback and brings the
// result back out.
struct SNearSearch {
    int px, py, reach;
    bool hit = false;
};

// LineDDA calls this for the pixels of the line and gives the callback no way to stop it, so the
// hit is only ever set here, never cleared. The area tested is a square around the mouse, not a
// circle.
void TestNear(int x, int y, LPARAM data) {
    auto* s = reinterpret_cast<SNearSearch*>(data);
    if (std::abs(x - s->px) <= s->reach && std::abs(y - s->py) <= s->reach) s->hit = true;
}

// The index of the point nearest to t, the later one on equal distance; -1 without points.
int NearestIndex(TimeSeries times, TimeValue t) {
    if (times.empty()) return -1;
    // lower_bound gives the first time not before t, so only that one and its predecessor can be
    // nearest. With times 10 and 20, t = 14 gives index 0 and t = 15, equally far from both, gives
    // index 1.
    const auto after = std::lower_bound(times.begin(), times.end(), t);
    if (after == times.end()) return static_cast<int>(times.size()) - 1;
    if (after == times.begin() || *after == t) return static_cast<int>(after - times.begin());
    const auto before = after - 1;
    return static_cast<int>((t - *before < *after - t ? before : after) - times.begin());
}

}  // namespace

// The reach is the tolerance plus 5, so a tolerance of 0 still hits within 5 pixels either way.
// LineDDA returns only after the last callback, which is why the search can live on the stack.
bool IsNearSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance) {
    SNearSearch search{px, py, tolerance + 5};
    LineDDA(x1, y1, x2, y2, TestNear, reinterpret_cast<LPARAM>(&search));
    return search.hit;
}

// The pointer leads to the set's own value, so use it before the set changes: an insert can shift
// the values under it.
const double* CGraphDraw::GetValueAtTime(TimeValue time) const {
    const CCalcFunData* data = GetCalcFunData();
    if (!data || data->IsEmpty()) return nullptr;
    return &data->GetValues()[NearestIndex(data->GetTimes(), time)];
}

// The time goes in as the one asked for and comes out as that of the point found. The result
// points into the cache, so the next lookup of another time overwrites it.
const double* CGraphDraw::GetCursorValue(TimeValue& time) const {
    const CCalcFunData* data = GetCalcFunData();
    if (!data || data->IsEmpty() || data->GetValues().empty()) return nullptr;
    // A found time of 0 marks the cache as empty. Otherwise a repeated question for the same time
    // is answered without a search.
    if (time != m_valueCache.asked || m_valueCache.found == 0) {
        const int i = NearestIndex(data->GetTimes(), time);
        m_valueCache = {time, data->GetTimes()[i], data->GetValues()[i]};
    }
    time = m_valueCache.found;
    return &m_valueCache.value;
}

// Each number is formatted once and then served from the map. The longest int, -2147483648, takes
// 11 characters and the terminator, so 16 are enough.
const std::string& CGraphDraw::GetNumberText(int n) const {
    auto it = m_numberTexts.find(n);
    if (it == m_numberTexts.end()) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", n);
        it = m_numberTexts.emplace(n, text).first;
    }
    return it->second;
}

// Matches the exact time only; a mark between two points is not found for either.
bool CGraphDraw::HasStrategyMarks(TimeValue time) const {
    return m_model && m_model->GetAuxiliaryMap().count(time) != 0;
}

// Turns the points in view into pixels for the draw methods. On the early return the recalculate
// flag stays set, so the next drawing tries again.
void CGraphDraw::BuildPoints(CAxis& axis) {
    const CTimeAxis* time = m_chart ? m_chart->GetTimeAxis() : nullptr;
    const CCalcFunData* data = GetCalcFunData();
    if (!time || !data) return;
    const auto& times = data->GetTimes();
    const auto& values = data->GetValues();
    const int size = static_cast<int>(std::min(times.size(), values.size()));
    const TimeValue from =
        m_params.interval ? RoundTimeToPeriod(time->GetLeftTime(), m_params.interval) : time->GetLeftTime();
    const TimeValue to = time->GetRightTime();
    int start = 0, count = 0;
    // When the whole set lies in the window no search is needed: start stays 0 and every point is
    // taken.
    if (data->IsInside(from, to))
        count = size;
    else if (!FindIndexRange(times, from, to, start, count))
        count = 0;
    // One more point on the left lets the line enter from beyond the edge; FindIndexRange has
    // already added one on the right. A start of 5 with 3 points becomes a start of 4 with 4.
    if (start > 0 && count > 0) {
        --start;
        ++count;
    }
    // The range was searched in the times alone, which may be longer than the values; this keeps
    // the loop within both arrays.
    count = std::min(count, size - start);
    m_points.clear();
    for (int i = start; i < start + count; ++i) {
        if (values[i] == 0 && data->SkipsZeros()) continue;
        const POINT p{time->TimeToX(times[i]), ValueToY(axis, values[i])};
        // Neighbours that fall on the same pixel are kept once, so a dense series does not draw
        // one pixel many times.
        if (!m_points.empty() && m_points.back().x == p.x && m_points.back().y == p.y) continue;
        m_points.push_back(p);
    }
    m_tradeArrows.clear();
    // The arrows are made for all trades of the model, those outside the window too.
    if (m_chart->GetTradeInfoSettings().deals && m_model)
        for (const STradeItem& trade : m_model->GetTrades())
            m_tradeArrows.push_back({{time->TimeToX(trade.time), ValueToY(axis, trade.price)}, trade});
    // The marker's pixel follows the view as the points do.
    m_cursorCache = {};
    m_recalculate = false;
}

// The marker's pixel is kept by time, so a repaint with the mouse at rest on a point needs no
// conversion.
void CGraphDraw::DrawCursorMarker(HDC dc, CAxis& axis) {
    if (!IsCursorToolActive()) return;
    TimeValue t = m_chart->GetTimeAtMouse();
    if (t != m_cursorCache.time) {
        const CTimeAxis* time = m_chart->GetTimeAxis();
        if (!time) return;
        // This moves t to the time of the point found, so the marker stands in that point's
        // column, not in the mouse's.
        const double* value = GetCursorValue(t);
        if (!value) {
            m_cursorCache.time = 0;
            return;
        }
        m_cursorCache = {t, time->TimeToX(t), ValueToY(axis, *value)};
    }
    if (m_cursorCache.y < 0) return;
    // The pen and brush are declared before the selection and so outlive it: a GDI object must not
    // be deleted while a device context has it selected.
    const CPaintObject pen(CreatePen(PS_SOLID, 1, kBlack));
    const CPaintObject brush(CreateSolidBrush(ShiftColorBrightness(m_font.color1, 50)));
    CSelection selection(dc);
    selection.Pen(pen);
    selection.Brush(brush);
    DrawDiamond(dc, m_cursorCache.x, m_cursorCache.y);
}

// Returns false when there is nothing to draw. The points are built before the marker, because
// BuildPoints empties the marker's cache.
bool CGraphDraw::DrawPoints(HDC dc) {
    const CCalcFunData* data = GetCalcFunData();
    if (!data || data->GetValues().empty()) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    if (m_recalculate) BuildPoints(axis);
    DrawCursorMarker(dc, axis);
    if (IsSelected()) {
        const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
        CSelection selection(dc);
        selection.Pen(black);
        for (const POINT& p : m_points) DrawSelectionSquare(dc, p.x, p.y);
    }
    // Rectangle leaves out the right and bottom edges, so a point is 2 by 2 pixels, in the pen the
    // caller has selected.
    for (const POINT& p : m_points) Rectangle(dc, p.x - 1, p.y - 1, p.x + 1, p.y + 1);
    if (m_chart->GetTradeInfoSettings().deals) DrawTradeArrows(dc);
    return true;
}

namespace {

// Squares more than 19 pixels right of the last one, the first point's and the last point's.
void DrawSpacedSquares(HDC dc, const std::vector<POINT>& points) {
    if (points.empty()) return;
    const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
    CSelection selection(dc);
    selection.Pen(black);
    int lastX = 0;
    // For columns 0, 10, 20, 30 and 45 the squares stand at 0, 20 and 45: 10 is too near to 0 and
    // 30 too near to 20.
    for (std::size_t i = 0; i < points.size(); ++i)
        if (i == 0 || points[i].x > lastX + 19) {
            DrawSelectionSquare(dc, points[i].x, points[i].y);
            lastX = points[i].x;
        }
    DrawSelectionSquare(dc, points.back().x, points.back().y);
}

}  // namespace

bool CGraphDraw::DrawLine(HDC dc) {
    const CCalcFunData* data = GetCalcFunData();
    if (!data || data->GetValues().empty()) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    if (m_recalculate) BuildPoints(axis);
    if (m_points.empty()) return false;
    if (IsSelected()) DrawSpacedSquares(dc, m_points);
    // A polyline needs two points. A single one is set as a pixel, which takes its colour directly
    // because SetPixel uses no pen.
    if (m_points.size() >= 2)
        DrawPolyline(m_points.data(), static_cast<int>(m_points.size()), dc);
    else
        SetPixel(dc, m_points[0].x, m_points[0].y, m_font.color1);
    DrawCursorMarker(dc, axis);
    if (m_chart->GetTradeInfoSettings().deals) DrawTradeArrows(dc);
    return true;
}

bool CGraphDraw::DrawColumns(HDC dc) {
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    if (m_recalculate) BuildPoints(axis);
    if (m_points.empty()) return false;
    const int base = ValueToY(axis, axis.GetPaddedLow(this));
    const CPaintObject rising(CreatePen(PS_SOLID, 1, m_font.color1));
    const CPaintObject falling(CreatePen(PS_SOLID, 1, m_font.color2));
    {
        // The block ends this selection before the squares and the marker make their own. The
        // variable selected remembers the current pen, so SelectObject is called only when the
        // colour changes.
        CSelection selection(dc);
        selection.Pen(rising);
        HGDIOBJ selected = rising.get();
        int previous = 0;
        for (const POINT& p : m_points) {
            // A higher column has the smaller row number.
            const HGDIOBJ pen = p.y < previous ? falling.get() : rising.get();
            if (pen != selected) SelectObject(dc, selected = pen);
            Line(dc, p.x, base, p.x, p.y);
            previous = p.y;
        }
    }
    if (IsSelected()) DrawSpacedSquares(dc, m_points);
    DrawCursorMarker(dc, axis);
    return true;
}

// Gathers the points that matter for a mouse in column x: the last one before it, those on it and
// the first one beyond. Zero values are passed over here whatever the set's own setting is.
bool CGraphDraw::CollectPointsAt(int x, std::vector<std::pair<TimeValue, double>>& out) const {
    out.clear();
    const CTimeAxis* time = m_chart ? m_chart->GetTimeAxis() : nullptr;
    const CCalcFunData* data = GetCalcFunData();
    if (!time || !data) return false;
    const auto& times = data->GetTimes();
    const auto& values = data->GetValues();
    const int n = static_cast<int>(std::min(times.size(), values.size()));
    if (n == 0) return false;
    const auto X = [&](int i) { return time->TimeToX(times[i]); };
    const auto take = [&](int i) { out.emplace_back(times[i], values[i]); };
    if (x < X(0) || x > X(n - 1)) return false;
    // A binary search over pixel columns, as several times can share one: column lo is never right
    // of x, nor hi left of it. With columns 10, 20, 20, 30, x = 15 ends between the first two,
    // while x = 20 is found at index 1.
    int lo = 0, hi = n - 1, found = -1;
    while (hi - lo > 1) {
        const int middle = lo + (hi - lo) / 2;
        const int xm = X(middle);
        if (xm == x) {
            found = middle;
            break;
        }
        (xm < x ? lo : hi) = middle;
    }
    if (found < 0) {
        int before = lo;
        while (before >= 0 && values[before] == 0) --before;
        int after = hi;
        while (after < n && values[after] == 0) ++after;
        if (before < 0 || after >= n) return false;
        take(before);
        take(after);
        return true;
    }
    // The search may stop at any of the points that share the column, so go back to the first of
    // them.
    int first = found;
    while (first > 0 && X(first - 1) == x) --first;
    for (int i = first - 1; i >= 0; --i)
        if (values[i] != 0) {
            take(i);
            break;
        }
    int k = first;
    while (k < n && values[k] == 0) ++k;
    if (k == n) return false;
    if (X(k) > x) return true;
    bool skipping = false;
    // Takes the points on the column and stops after the first one beyond it, so the segment
    // leaving the column is in the list too.
    for (; k < n; ++k) {
        if (values[k] == 0) {
            skipping = true;
            continue;
        }
        skipping = false;
        take(k);
        if (X(k) > x) return true;
    }
    return !skipping || out.size() > 1;
}

// Works from times and values, not from the pixels kept for drawing, so it needs no earlier paint.
bool CGraphDraw::HitTestRaw(POINT p, CAxis& axis) const {
    std::vector<std::pair<TimeValue, double>> points;
    if (!CollectPointsAt(p.x, points)) return false;
    const CTimeAxis* time = m_chart->GetTimeAxis();
    const auto pixel = [&](const std::pair<TimeValue, double>& point) {
        return POINT{time->TimeToX(point.first),
                     axis.ValueToY(point.second, m_zone->GetNorm() ? this : nullptr)};
    };
    switch (m_params.style) {
        case kGraphLine:
            // Neighbouring points form the segments; with a tolerance of 0 each is hit within 5
            // pixels.
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const POINT a = pixel(points[i]), b = pixel(points[i + 1]);
                if (IsNearSegment(a.x, a.y, b.x, b.y, p.x, p.y, 0)) return true;
            }
            return false;
        case kGraphPoints:
            // Any of them: the first is the point before the column, which a mouse just left of a
            // point would otherwise miss.
            for (const auto& point : points) {
                const POINT a = pixel(point);
                if (std::abs(a.x - p.x) <= 5 && std::abs(a.y - p.y) <= 5) return true;
            }
            return false;
        case kGraphColumns: {
            // The points before the column are passed over; the first beyond it ends the test.
            const int base = ValueToY(axis, 0.0);
            for (const auto& point : points) {
                const POINT a = pixel(point);
                if (a.x < p.x - 1) continue;
                if (a.x > p.x + 1) return false;
                // With the column's top at row 100 and the base at row 200, rows 96 to 204 hit.
                if (p.y >= a.y - 4 && p.y < base + 5) return true;
            }
            return false;
        }
        default:
            return false;
    }
}

}  // namespace QvGraph
