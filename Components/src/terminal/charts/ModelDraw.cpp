/*
 * Keeps the figures a user lays over a chart tied to the data, and handles picking and dragging
 * them with the mouse. A figure has two parallel lists, anchors in time and value and points in
 * pixels: UpdatePoints turns anchors into points, while MakeAnchorsFromPoints and SetCurve go the
 * other way. Both directions go through a binding, the axis plus the series or indicator found
 * afresh in the zone by model and key. OnLButtonDown sets the moving flags and the drag origin,
 * OnMouseMove draws a preview line, and EndDrag commits the result to both lists. A figure without
 * a zone uses the time axis alone and sits at half the chart's height.
 */
#include "terminal/charts/ModelDraw.h"

#include <cmath>
#include <cstdlib>

#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"
#include "terminal/res/charts/Resource.h"

namespace QvGraph {

// Ratios in ascending order with zero at index 5. The five below zero mirror 0.236 to 1.0; the
// three above 1.0 have no negative twin.
const double kFibLevels[14] = {-1.0,  -0.618, -0.5,  -0.382, -0.236, 0.0,   0.236,
                               0.382, 0.5,    0.618, 1.0,    1.618,  2.618, 4.236};

// Equality covers the kind, the anchors and the points, with exact comparison of the values.
// Selection, drag flags and the reference point don't count, so two states that differ in those
// alone are equal. A state of another type fails the cast and is unequal.
bool SGraphModelDrawParameters::IsEqual(const SUndoStackStruct& other) const {
    const auto* o = dynamic_cast<const SGraphModelDrawParameters*>(&other);
    if (!o || o->kind != kind || o->anchors.size() != anchors.size() || o->points.size() != points.size())
        return false;
    for (size_t i = 0; i < anchors.size(); ++i)
        if (anchors[i].first != o->anchors[i].first || anchors[i].second != o->anchors[i].second)
            return false;
    for (size_t i = 0; i < points.size(); ++i)
        if (points[i].x != o->points[i].x || points[i].y != o->points[i].y) return false;
    return true;
}

// y0 picks the half of the circle that counts: above the centre the upper half, below it the
// lower, level with it the whole circle. The band is 5 pixels either side, ends excluded. With
// centre (100, 100), radius 50 and y0 = 40, the point (100, 53) is 47 away and hits, while (100,
// 147) is turned down for lying in the lower half.
bool IsNearArc(POINT p, int y0, POINT centre, int radius) {
    if (y0 < centre.y && p.y > centre.y) return false;
    if (y0 > centre.y && p.y < centre.y) return false;
    const double d = std::hypot(static_cast<double>(p.x - centre.x), static_cast<double>(p.y - centre.y));
    return d > radius - 5 && d < radius + 5;
}

// The tolerance applies to the normalised ellipse equation, not to pixels, so the band widens with
// the figure. For half-axes 100 and 50, a point on the horizontal axis hits between about 87 and
// 112 pixels from the centre. A flat box is refused first, as its zero half-axis would be a
// divisor.
bool IsNearEllipse(POINT p, int x0, int y0, int x1, int y1) {
    const double rx = std::abs(x1 - x0) / 2.0, ry = std::abs(y1 - y0) / 2.0;
    if (rx <= 0 || ry <= 0) return false;
    const double dx = p.x - (x0 + x1) / 2.0, dy = p.y - (y0 + y1) / 2.0;
    return std::abs(1 - (dy * dy / (ry * ry) + dx * dx / (rx * rx))) < 0.25;
}

// ---- construction ----

CGraphModelDraw::CGraphModelDraw(CGraph* chart, CZone* zone, int kind, std::vector<POINT> points,
                                 std::vector<Anchor> anchors, COLORREF colour)
    : CSelectableGlyph(chart),
      m_zone(zone),
      m_params(kind),
      m_labeller(std::make_unique<CPatternLabeller>()) {
    m_font.color1 = colour;
    m_params.points = std::move(points);
    m_params.anchors = std::move(anchors);
}

// A figure inside a zone. Given anchors are kept as they are and the points stay empty until
// UpdatePoints fills them; given points are converted to anchors at once.
CGraphModelDraw::CGraphModelDraw(CZone* zone, CGraph* chart, CGraphModel* model, std::string curveKey,
                                 std::string calcFunDataKey, const std::vector<POINT>& points, int kind,
                                 COLORREF colour, const std::vector<Anchor>& anchors, bool useAnchors)
    : CGraphModelDraw(chart, zone, kind, {}, {}, colour) {
    // The model and the keys must be in place before MakeAnchorsFromPoints, which finds the bound
    // draw through them.
    m_model = model;
    m_curveKey = std::move(curveKey);
    m_calcFunDataKey = std::move(calcFunDataKey);
    if (useAnchors) {
        m_params.anchors = anchors;
    } else {
        m_params.points = points;
        MakeAnchorsFromPoints();
    }
}

CGraphModelDraw::CGraphModelDraw(CGraph* chart, const std::vector<POINT>& points, int kind, COLORREF colour,
                                 const std::vector<Anchor>& anchors, bool useAnchors)
    : CGraphModelDraw(chart, nullptr, kind, {}, {}, colour) {
    if (useAnchors)
        m_params.anchors = anchors;
    else {
        m_params.points = points;
        for (const POINT& p : points) m_params.anchors.emplace_back(TimeOfXOrLast(p.x), 0.0);
    }
    MakeChartAnchors();
}

// A figure destroyed in mid-drag must not leave the mouse captured for it.
CGraphModelDraw::~CGraphModelDraw() { FreeCursor(); }

// Changes the binding alone. Unlike SetCurve it leaves the anchors as they are, so they are read
// on the new draw's axis from then on.
void CGraphModelDraw::Bind(CGraphModel* model, std::string curveKey, std::string calcFunDataKey) {
    m_model = model;
    m_curveKey = std::move(curveKey);
    m_calcFunDataKey = std::move(calcFunDataKey);
}

// The value of such an anchor is a pixel height, not a price. The halving is done in integers: a
// height of 301 gives 150.
void CGraphModelDraw::MakeChartAnchors() {
    const double half = static_cast<double>((m_rect.bottom - m_rect.top) / 2);
    for (Anchor& a : m_params.anchors) a.second = half;
}

// Reads the anchors off the pixel points through the bound draw's axis. When an indicator-bound
// figure finds no binding, the anchors are left as they were.
void CGraphModelDraw::MakeAnchorsFromPoints() {
    std::vector<POINT>& p = m_params.points;
    SBinding binding;
    const CGraphDraw* series = m_curveKey.empty() ? nullptr : GetBoundGraphDraw();
    if (!m_curveKey.empty()) {
        // A series-bound figure needs its series: the zone's error for a missing draw goes up.
        binding.axis = m_zone->GetDrawerAxis(series);
        binding.series = m_zone->GetNorm() ? series : nullptr;
    } else if (!FindBinding(binding)) {
        return;
    }
    // The bar-based axis matters here only when the chart has no time axis, the same precedence as
    // in TimeOfX and XOfTime.
    const CNonLinearAxis* nonLinear = m_chart->GetTimeAxis() ? nullptr : m_chart->GetNonLinearAxis();
    if (series && nonLinear && p.size() >= 2) {
        // A line drawn past the last bar is cut back to it.
        const int X = nonLinear->TimeToX(nonLinear->GetLastTime());
        POINT& p0 = p[0];
        POINT& p1 = p[1];
        if (p0.x > X && p1.x <= X && p0.x != p1.x) {
            // The end past the last bar slides along the line, so the slope is kept. With p0 =
            // (120, 50), p1 = (100, 90) and X = 110, p0.y becomes 90 - 10 * 40 / 20 = 70. When
            // both ends lie past the last bar, neither branch applies.
            p0.y = static_cast<LONG>(p1.y - static_cast<double>(X - p1.x) * (p1.y - p0.y) / (p0.x - p1.x));
            p0.x = X;
        } else if (p1.x > X && p0.x <= X && p1.x != p0.x) {
            p1.y = static_cast<LONG>(p0.y - static_cast<double>(X - p0.x) * (p0.y - p1.y) / (p1.x - p0.x));
            p1.x = X;
        }
    }
    // The anchors are built after the cut, so they describe the shortened line.
    m_params.anchors.clear();
    for (const POINT& point : p)
        m_params.anchors.emplace_back(TimeOfXOrLast(point.x), ValueOfY(point.y, *binding.axis, binding));
    // On a point-and-figure chart an angle line climbs one box a column.
    if (series && m_params.kind == kFigureAngleTrend && nonLinear && p.size() >= 2) {
        // The slope comes from the column count, and the drawn height decides just the direction.
        // With a box size of 2, columns 3 and 8 and a first value of 100, a line drawn upwards
        // ends at 100 + 2 * 5 = 110. The pixel point is not touched here; it follows when
        // UpdatePoints runs.
        const int i0 = nonLinear->XToIndex(p[0].x), i1 = nonLinear->XToIndex(p[1].x);
        const double s = m_params.anchors[1].second > m_params.anchors[0].second ? 1 : -1;
        m_params.anchors[1].second = m_params.anchors[0].second + series->GetBoxSize() * s * (i1 - i0);
    }
}

// A request from another zone is ignored, since the lookup in SetCurve covers this figure's own
// zone.
void CGraphModelDraw::BindTo(CZone* zone, const CGraphDraw& draw) {
    if (zone != m_zone) return;
    SetCurve(draw.GetGraphModel(), draw.GetName());
}

// Moves the figure to another series without moving it on the screen: the points stay and the
// anchors are read again on the new series' axis. The points must therefore be current when this
// is called.
void CGraphModelDraw::SetCurve(CGraphModel* model, const std::string& curveKey) {
    const CGraphDraw* series = FindGraphDraw(model, curveKey);
    // Without that series the figure keeps what it has.
    if (!series || !m_zone) return;
    m_model = model;
    m_curveKey = curveKey;
    SBinding binding;
    binding.axis = m_zone->GetDrawerAxis(series);
    binding.series = m_zone->GetNorm() ? series : nullptr;
    m_params.anchors.clear();
    for (const POINT& point : m_params.points)
        m_params.anchors.emplace_back(TimeOfXOrLast(point.x), ValueOfY(point.y, *binding.axis, binding));
}

// A time of 0 means that the pixel has no time. The last bar stands in for it, so a new figure
// still gets a usable anchor; 0 is left when the chart has neither axis.
TimeValue CGraphModelDraw::TimeOfXOrLast(int x) const {
    if (const TimeValue t = TimeOfX(x)) return t;
    if (const CTimeAxis* axis = m_chart->GetTimeAxis()) return axis->GetLastTime();
    if (const CNonLinearAxis* axis = m_chart->GetNonLinearAxis()) return axis->GetLastTime();
    return 0;
}

// ---- binding and conversions ----

CGraphDraw* CGraphModelDraw::FindGraphDraw(const CGraphModel* model, const std::string& name) const {
    if (!m_zone) return nullptr;
    // Model and name must both match, as the name alone may occur under another model. The zone's
    // container keeps ownership of the draw.
    for (const auto& [id, draw] : m_zone->GetGraphDraws())
        if (draw->GetGraphModel() == model && draw->GetName() == name) return draw.get();
    return nullptr;
}

CMathModelDraw* CGraphModelDraw::FindMathModelDraw(const CGraphModel* model, const std::string& key) const {
    if (!m_zone) return nullptr;
    for (const auto& [id, draw] : m_zone->GetMathModelDraws())
        if (draw->GetGraphModel() == model && draw->GetKey() == key) return draw;
    return nullptr;
}

// The series key takes precedence: when it is set and its draw is gone, the search fails and does
// not turn to the indicator. The series is filled in only when the zone is normalised, whereas the
// indicator is set whenever it is the binding, so the conversions test the zone's mode for it
// themselves. Callers must check the result before using the axis, which may be null on failure.
bool CGraphModelDraw::FindBinding(SBinding& binding) const {
    binding = SBinding{};
    if (!m_zone) return false;
    if (!m_curveKey.empty()) {
        const CGraphDraw* draw = GetBoundGraphDraw();
        if (!draw) return false;
        binding.axis = m_zone->GetDrawerAxis(draw);
        if (m_zone->GetNorm()) binding.series = draw;
        return binding.axis != nullptr;
    }
    if (m_calcFunDataKey.empty()) return false;
    const CMathModelDraw* draw = GetBoundMathModelDraw();
    if (!draw) return false;
    binding.axis = m_zone->GetDrawerAxis(draw);
    binding.indicator = draw;
    return binding.axis != nullptr;
}

// Returns 0 without an axis; EndDrag takes that value as a sign that a point is off the data.
TimeValue CGraphModelDraw::TimeOfX(int x) const {
    if (const CTimeAxis* time = m_chart->GetTimeAxis()) return time->XToTime(static_cast<double>(x));
    if (const CNonLinearAxis* nonLinear = m_chart->GetNonLinearAxis()) return nonLinear->XToTime(x);
    return 0;
}

int CGraphModelDraw::XOfTime(TimeValue time) const {
    if (const CTimeAxis* axis = m_chart->GetTimeAxis()) return axis->TimeToX(time);
    if (const CNonLinearAxis* axis = m_chart->GetNonLinearAxis()) return axis->TimeToX(time);
    return 0;
}

// The fraction is 1 at the top margin and 0 at the last row above the bottom margin, because pixel
// rows grow downwards. For an axis from 100 to 301 with margins of 10, the span is 201 - 20 - 1 =
// 180, so y = 110 gives 1, y = 200 gives 0.5 and y = 290 gives 0. Rows inside the margins fall
// outside 0 to 1.
double CGraphModelDraw::ValueOfY(int y, CAxis& axis, const SBinding& binding) const {
    const RECT& r = axis.GetRect();
    const int gt = m_zone->GetTopMargin(), gb = m_zone->GetBottomMargin();
    const double f = 1 - (y - r.top - gt) / static_cast<double>((r.bottom - r.top) - (gt + gb) - 1);
    if (binding.indicator)
        return axis.IndicatorValueAtFraction(f, m_zone->GetNorm() ? binding.indicator : nullptr);
    return axis.ValueAtFraction(f, binding.series);
}

// On failure the caller's value is left unchanged.
bool CGraphModelDraw::ValueOfY(int y, double& value) const {
    SBinding binding;
    if (!FindBinding(binding)) return false;
    value = ValueOfY(y, *binding.axis, binding);
    return true;
}

// The anchors are the master here, and the points are resized to match them before anything else.
// A failed binding returns ahead of the last line, so the recalculation stays pending. Without a
// model the old pixels stay and the request counts as done.
void CGraphModelDraw::UpdatePoints() {
    std::vector<POINT>& points = m_params.points;
    points.resize(m_params.anchors.size(), POINT{0, 0});
    if (!m_params.anchors.empty() && m_model) {
        SBinding bound;
        // The bound draw may come back (a series replaced): the next paint tries again.
        if (!FindBinding(bound)) return;
        CAxis* axis = bound.axis;
        const bool hasX = m_chart->GetTimeAxis() || m_chart->GetNonLinearAxis();
        for (size_t i = 0; i < points.size(); ++i) {
            const Anchor& a = m_params.anchors[i];
            // Without a horizontal axis the old x is kept, and just the row is computed.
            if (hasX) points[i].x = XOfTime(a.first);
            points[i].y = bound.indicator ? axis->IndicatorValueToY(
                                                a.second, m_zone->GetNorm() ? bound.indicator : nullptr)
                                          : axis->ValueToY(a.second, bound.series);
        }
    }
    SetRecalculate(false);
}

// The counterpart of UpdatePoints for figures without a zone. The row comes from the present
// rectangle, not from the anchor's value, so a resized chart recentres the figure.
void CGraphModelDraw::ChartFigurePoints() {
    m_params.points.resize(m_params.anchors.size(), POINT{0, 0});
    const int h = (m_rect.bottom - m_rect.top) / 2;
    for (size_t i = 0; i < m_params.points.size(); ++i)
        m_params.points[i] = POINT{XOfTime(m_params.anchors[i].first), h};
    SetRecalculate(false);
}

// ---- undo state ----

void CGraphModelDraw::SaveState(SUndoStackStruct& state, POINT reference) {
    // The record must be of this type, as the cast is unchecked. It keeps the kind it was created
    // with, and the reference is the mouse position that goes with the state.
    auto& out = static_cast<SGraphModelDrawParameters&>(state);
    const int kind = out.kind;
    out = m_params;
    out.kind = kind;
    out.reference = reference;
}

// Selection and the recalculation flag also live in members of the glyph outside m_params, so they
// have to be copied over separately. The stored mouse position goes back to the caller.
void CGraphModelDraw::LoadState(const SUndoStackStruct& state, POINT& reference) {
    const auto& in = static_cast<const SGraphModelDrawParameters&>(state);
    m_params = in;
    m_selected = in.selected;
    m_recalculate = in.recalculate;
    reference = in.reference;
}

// Restoring shares the path of a drag's end. With the record's moving flags off, EndDrag puts the
// state back and moves nothing.
void CGraphModelDraw::RestoreState(const SUndoStackStruct* state) {
    EndDrag(static_cast<const SGraphModelDrawParameters*>(state));
}

// ---- hit test and mouse ----

POINT CGraphModelDraw::ChannelEnd(const std::vector<POINT>& p) const {
    // The channel's second line runs right from p[2], with the width and slope of the first,
    // whichever end of that one was drawn first. For p[0] = (10, 50), p[1] = (60, 30) and p[2] =
    // (20, 90), the rise is -20 and the end is (70, 70); swapping p[0] and p[1] gives the same.
    const int rise = p[0].x <= p[1].x ? p[1].y - p[0].y : p[0].y - p[1].y;
    return POINT{p[2].x + std::abs(p[1].x - p[0].x), p[2].y + rise};
}

// The outcome is the selection, not the return value. False means that the number of points
// doesn't fit the kind, and the selection is left alone; true is returned for a miss as well. Each
// count is checked before the points are indexed.
bool CGraphModelDraw::HitTest(POINT m) {
    const std::vector<POINT>& p = m_params.points;
    const int tol = m_font.linewidth;
    auto near = [&](POINT a, POINT b) { return IsNearSegment(a.x, a.y, b.x, b.y, m.x, m.y, tol); };
    auto nearStored = [&] {
        // Each rectangle here holds the two ends of a line, left/top and right/bottom, so it must
        // not be normalised like a box: a rising line would turn into a falling one.
        for (const RECT& s : m_segments)
            if (IsNearSegment(s.left, s.top, s.right, s.bottom, m.x, m.y, tol)) return true;
        return false;
    };
    auto needs = [&](size_t n) { return p.size() == n; };
    bool hit = false;
    switch (m_params.kind) {
        case kFigureTrend:
            if (!needs(2)) return false;
            hit = near(p[0], p[1]);
            break;
        case kFigureChannel:
            if (!needs(3)) return false;
            hit = near(p[0], p[1]) || near(p[2], ChannelEnd(p));
            break;
        case kFigureHLine: {
            if (!needs(1)) return false;
            const RECT& z = m_zone ? m_zone->GetRect() : m_rect;
            hit = near(POINT{z.left, p[0].y}, POINT{z.right, p[0].y});
            break;
        }
        case kFigureVLine: {
            if (!needs(1)) return false;
            const RECT& c = m_chart->GetChartRect();
            hit = near(POINT{p[0].x, c.top}, POINT{p[0].x, c.bottom});
            break;
        }
        case kFigureAngleTrend:
            if (!needs(2)) return false;
            // The horizontal leg from the first point, against which the angle is seen, can be
            // picked too.
            hit = near(p[0], p[1]) || near(p[0], POINT{p[1].x, p[0].y});
            break;
        case kFigureFibZones: {
            if (!needs(1)) return false;
            const RECT& c = m_chart->GetChartRect();
            hit = near(POINT{p[0].x, c.top}, POINT{p[0].x, c.bottom}) || nearStored();
            break;
        }
        case kFigureFibRetracement:
        case kFigureFibFan:
            if (!needs(2)) return false;
            hit = near(p[0], p[1]) || nearStored();
            break;
        case kFigureFibArcs: {
            if (!needs(2)) return false;
            hit = near(p[0], p[1]);
            // The arcs are centred on the second point and open towards the first; the base line's
            // length scales them. From (0, 0) to (30, 40) the length is 50, so a ratio of 0.5
            // gives a radius of 25.
            const int length = static_cast<int>(std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y)));
            for (double k : m_arcRatios)
                hit = hit || IsNearArc(m, p[0].y, p[1], static_cast<int>(k * length));
            break;
        }
        case kFigureText:
            if (!needs(1)) return false;
            hit = PointInRect(m, m_params.textRect);
            break;
        case kFigurePercentRuler: {
            if (!needs(4)) return false;
            // Points 0 and 2 are opposite corners in either order, hence the sorting. The top
            // edge, the bottom edge and the upright in the middle can be picked, the sides cannot.
            const int xl = std::min(p[0].x, p[2].x), xr = std::max(p[0].x, p[2].x);
            const int yt = std::min(p[0].y, p[2].y), yb = std::max(p[0].y, p[2].y);
            const int mid = (xl + xr) / 2;
            hit = near(POINT{xl, yb}, POINT{xr, yb}) || near(POINT{xl, yt}, POINT{xr, yt}) ||
                  near(POINT{mid, yb}, POINT{mid, yt});
            break;
        }
        case kFigureRectangle:
        case kFigureTriangle:
        case kFigureXabcd:
            hit = nearStored();
            break;
        case kFigureEllipse:
            if (!needs(2)) return false;
            hit = IsNearEllipse(m, p[0].x, p[0].y, p[1].x, p[1].y);
            break;
        default:
            // An unknown kind claims every point and keeps its selection.
            return true;
    }
    SetSelected(hit);
    return true;
}

void CGraphModelDraw::ConfineCursor() {
    // The mouse stays with the chart's window, never with the desktop.
    if (const HWND window = m_chart->GetWindow()) SetCapture(window);
    m_confined = true;
}

// Does nothing unless this figure took the mouse, so it can be called freely at the start of any
// action. A capture that now belongs to another window is left alone, as is the chart's own while
// the button is down.
void CGraphModelDraw::FreeCursor() {
    if (!m_confined) return;
    m_confined = false;
    const HWND window = m_chart->GetWindow();
    if (window && GetCapture() == window && !m_chart->IsButtonDown()) ReleaseCapture();
}

// The order is bottom left, top left, top right, bottom right. The index becomes anchorIndex, and
// the switch in EndDrag relies on it.
void CGraphModelDraw::GetCorners(std::vector<POINT>& corners, int x0, int y0, int x1, int y1) {
    const int l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    corners = {POINT{l, b}, POINT{l, t}, POINT{r, t}, POINT{r, b}};
}

bool CGraphModelDraw::OnLButtonDown() {
    FreeCursor();
    const POINT m = m_chart->GetMousePoint();
    SGraphModelDrawParameters record(m_params.kind);
    // The state is recorded before this press changes anything, so that undo leads back to it. It
    // is pushed at the end, once a drag that can be undone has begun.
    SaveState(record, m);
    const SUndoStackElement entry(this, record, false);
    const std::vector<POINT>& p = m_params.points;
    auto inGrab = [&](POINT c) { return PointInRect(m, RECT{c.x - 5, c.y - 5, c.x + 5, c.y + 5}); };
    const int kind = m_params.kind;
    // Anchors can be grabbed only on a figure that was selected before this press. A text figure
    // has no grabs and moves as a whole.
    if (m_params.selected && kind != kFigureText) {
        if (kind == kFigureRectangle || kind == kFigureEllipse) {
            // A box is resized by the corners of its outline, not by its two stored points. A
            // corner grab doesn't return here but runs on to the common end, which sets the drag
            // origin and pushes the undo entry.
            m_params.movingAnchor = false;
            if (p.size() >= 2) {
                std::vector<POINT> corners;
                GetCorners(corners, p[0].x, p[0].y, p[1].x, p[1].y);
                for (size_t i = 0; i < corners.size(); ++i)
                    if (inGrab(corners[i])) {
                        ConfineCursor();
                        m_params.anchorIndex = static_cast<int>(i);
                        m_params.movingAnchor = true;
                        break;
                    }
            }
        } else {
            for (size_t i = 0; i < p.size(); ++i) {
                if (!inGrab(p[i])) continue;
                ConfineCursor();
                m_params.anchorIndex = static_cast<int>(i);
                m_params.movingAnchor = true;
                if ((kind == kFigureTrend || kind == kFigureAngleTrend || kind == kFigureFibRetracement ||
                     kind == kFigureFibArcs || kind == kFigureFibFan) &&
                    p.size() >= 2)
                    DrawDragLine(p[1], p[0], nullptr);
                if (kind == kFigureChannel && p.size() == 3)
                    i == 2 ? DrawDragLine(p[2], ChannelEnd(p), nullptr) : DrawDragLine(p[0], p[1], nullptr);
                if (kind == kFigureHLine || kind == kFigureVLine || kind == kFigureFibZones)
                    m_params.dragOrigin = m;
                if (kind == kFigureVLine || kind == kFigureFibZones)
                    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
                // An anchor drag is not undoable.
                return true;
            }
        }
    }
    if (!HitTest(m)) return false;
    // A grabbed corner wins over moving the whole figure. Since HitTest also returns true for a
    // miss, the selection decides here whether the press was on the figure.
    m_params.movingFigure = m_params.selected && !m_params.movingAnchor;
    if (!m_params.movingFigure && !m_params.movingAnchor) return false;
    ConfineCursor();
    if (kind == kFigureTrend && p.size() >= 2) DrawDragLine(p[1], p[0], nullptr);
    if ((kind == kFigureVLine || kind == kFigureFibZones) && !p.empty())
        DrawDragLine(POINT{p[0].x, m_rect.top}, POINT{p[0].x, m_rect.bottom}, nullptr);
    m_params.dragOrigin = m;
    SetCursor(LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_MOVE)));
    m_chart->GetUndoStack().Push(entry);
    return true;
}

// Draws a preview line and leaves points and anchors as they are until EndDrag. The offset from
// the origin keeps the grab distance: with the first point at 200, a press at 205 and the mouse at
// 230, the line stands at 225.
bool CGraphModelDraw::OnMouseMove(POINT) {
    if ((m_params.movingFigure || m_params.movingAnchor) && !m_params.points.empty()) {
        const POINT m = m_chart->GetMousePoint();
        const int x = m_params.points[0].x + m.x - m_params.dragOrigin.x;
        DrawDragLine(POINT{x, m_rect.top}, POINT{x, m_rect.bottom}, nullptr);
    }
    return false;
}

// Without a state this ends a live drag at the mouse; with one, the state is loaded first and its
// stored mouse position replaces the present one.
void CGraphModelDraw::EndDrag(const SGraphModelDrawParameters* state) {
    POINT q = m_chart->GetMousePoint();
    if (state) LoadState(*state, q);
    const int kind = m_params.kind;
    std::vector<POINT>& p = m_params.points;
    std::vector<Anchor>& a = m_params.anchors;
    if (kind == kFigureHLine && m_zone) {
        const RECT& z = m_zone->GetRect();
        // When the anchor of a horizontal line is dragged, the mouse's x has no meaning, so the
        // middle of the zone is taken. The vertical kinds below do the same with y.
        q.x = z.left + (z.right - z.left) / 2;
    }
    if (kind == kFigureVLine || kind == kFigureFibZones) {
        const RECT& c = m_chart->GetChartRect();
        q.y = c.top + (c.bottom - c.top) / 2;
    }
    m_chart->SnapPoint(q);
    const bool dragging = m_params.movingFigure || m_params.movingAnchor;
    if (!m_zone) {
        if (dragging) {
            FreeCursor();
            const int dx = q.x - m_params.dragOrigin.x;
            const int h = (m_rect.bottom - m_rect.top) / 2;
            // With no value axis, a drag shifts the figure sideways only: the row is reset to half
            // height and the value to 0.
            for (size_t i = 0; i < p.size() && i < a.size(); ++i) {
                p[i] = POINT{p[i].x + dx, h};
                a[i] = Anchor{TimeOfX(p[i].x), 0.0};
            }
        }
    } else if (m_params.movingAnchor) {
        // The mouse is let go before the binding lookup, which can return early.
        FreeCursor();
        SBinding bound;
        if (!FindBinding(bound)) return;
        const TimeValue t = TimeOfX(q.x);
        const double v = ValueOfY(q.y, *bound.axis, bound);
        const int i = m_params.anchorIndex;
        if (kind == kFigureRectangle || kind == kFigureEllipse) {
            // With p[0] at the top left and p[1] at the bottom right, corners 1 and 3 are stored
            // points, while 0 and 2 take one coordinate from each. For a box from (10, 10) to (50,
            // 40), dragging corner 0 to (5, 45) sets p[0].x = 5 and p[1].y = 45.
            if (p.size() >= 2 && a.size() >= 2) switch (i) {
                    case 0:
                        a[0].first = t, a[1].second = v, p[0].x = q.x, p[1].y = q.y;
                        break;
                    case 1:
                        a[0] = Anchor{t, v}, p[0] = q;
                        break;
                    case 2:
                        a[0].second = v, a[1].first = t, p[0].y = q.y, p[1].x = q.x;
                        break;
                    case 3:
                        a[1] = Anchor{t, v}, p[1] = q;
                        break;
                    default:
                        break;
                }
        } else if (i >= 0 && i < static_cast<int>(p.size()) && i < static_cast<int>(a.size())) {
            // Anchor and point change together, so the two lists agree without a call to
            // UpdatePoints.
            a[i] = Anchor{t, v};
            p[i] = q;
        }
        if (kind == kFigurePercentRuler && p.size() == 4 && a.size() == 4) {
            // The ruler stays upright: the dragged corner and its opposite fix the other two. With
            // p[0] = (10, 80) and p[2] = (60, 20), p[1] becomes (60, 80) and p[3] becomes (10,
            // 20). Anchors follow the same pattern.
            if (i == 0 || i == 2) {
                p[1] = POINT{p[2].x, p[0].y}, p[3] = POINT{p[0].x, p[2].y};
                a[1] = Anchor{a[2].first, a[0].second}, a[3] = Anchor{a[0].first, a[2].second};
            } else {
                p[0] = POINT{p[3].x, p[1].y}, p[2] = POINT{p[1].x, p[3].y};
                a[0] = Anchor{a[3].first, a[1].second}, a[2] = Anchor{a[1].first, a[3].second};
            }
        }
    } else if (m_params.movingFigure) {
        FreeCursor();
        SBinding bound;
        if (!FindBinding(bound)) return;
        const int dx = q.x - m_params.dragOrigin.x, dy = q.y - m_params.dragOrigin.y;
        // The move is worked out on copies, so a refused one leaves both lists intact. One point
        // off the data refuses the whole move, which keeps the figure's shape.
        std::vector<POINT> moved = p;
        std::vector<Anchor> anchors(moved.size());
        bool refused = false;
        for (size_t i = 0; i < moved.size(); ++i) {
            moved[i] = POINT{moved[i].x + dx, moved[i].y + dy};
            anchors[i].first = TimeOfX(moved[i].x);
            anchors[i].second = ValueOfY(moved[i].y, *bound.axis, bound);
            if (anchors[i].first == 0) refused = true;
        }
        // A series-bound figure moved off the data stays where it was.
        if (!refused || bound.indicator) {
            p = std::move(moved);
            a = std::move(anchors);
        }
        // Bars sit at fixed columns on this axis, so the pixels are requested anew from the
        // anchors' times.
        if (m_chart->GetNonLinearAxis()) SetRecalculate(true);
    }
    if (kind == kFigureAngleTrend && p.size() != 2) return;
    if (m_params.movingFigure) SetCursor(LoadCursor(nullptr, IDC_ARROW));
    m_params.movingFigure = m_params.movingAnchor = false;
}

// As with HitTest, true doesn't mean a hit; the selection tells.
bool CGraphModelDraw::OnRButtonHit() {
    FreeCursor();
    return HitTest(m_chart->GetMousePoint());
}

// A drag in progress has changed neither points nor anchors, so clearing the flags is enough to
// keep the figure in place: a later EndDrag finds nothing to move.
void CGraphModelDraw::CancelDrag() {
    FreeCursor();
    m_params.movingFigure = m_params.movingAnchor = false;
    SetSelected(false);
    if (!m_chart->GetUndoStack().IsEmpty()) m_chart->GetUndoStack().Pop();
}

void CGraphModelDraw::DrawDragLine(POINT a, POINT b, HDC dc) {
    const int xl = std::min(a.x, b.x), xr = std::max(a.x, b.x);
    // Only the horizontal overshoot counts, and it is judged before the points are snapped. Such a
    // line is drawn in red at double width.
    const bool beyond = xl < m_rect.left || xr > m_rect.right;
    const int width = beyond ? 2 * m_font.linewidth : m_font.linewidth;
    const int style = beyond ? PS_DASH : m_font.linestyle;
    const COLORREF colour = beyond ? RGB(255, 0, 0) : ContrastTextColor(m_chart->GetSettings().bgcolor);
    m_chart->SnapPoint(a);
    m_chart->SnapPoint(b);
    if (!dc) {
        // Outside a paint the line goes over the window until its next paint.
        if (const HWND window = m_chart->GetWindow())
            platform::ui::DrawOverlayLine(window, a, b, colour, width, style);
        return;
    }
    const HPEN pen = CreatePen(style, width, colour);
    if (!pen) return;
    const HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
    // A pen must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace QvGraph
