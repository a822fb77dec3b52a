/*
 * Draws one chart series with GDI in a choice of styles, and answers queries about its values and
 * whether a point hits it. A series with an interval attaches itself to the model's calculation
 * data under its key and registers that interval with the time axis; the destructor undoes both.
 * On each paint, the style and interval choose a drawing routine. The bar, candle and volume
 * routines fetch the calculated items, cut them to the visible time span, and merge those sharing
 * a pixel column once items outnumber columns. Point lists are reduced by column in separate
 * helpers.
 */
#include "terminal/charts/GraphDraw.h"

#include <algorithm>
#include <cstdlib>

#include "terminal/charts/CursorMode.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/PaintObjects.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/Colors.h"

namespace QvGraph {

namespace {

// The first of the time-ordered items not before t.
template <class T>
int FirstFrom(const T* items, int count, TimeValue t) {
    return static_cast<int>(
        std::lower_bound(items, items + count, t, [](const T& item, TimeValue v) { return item.time < v; }) -
        items);
}

// The end of the time-ordered items [first, count) not after t.
template <class T>
int EndUpTo(const T* items, int first, int count, TimeValue t) {
    // The search starts at first, so the end can never fall before it: a span holding no items
    // gives an empty range, not a reversed one.
    return static_cast<int>(
        std::upper_bound(items + first, items + count, t, [](TimeValue v, const T& item) { return v < item.time; }) -
        items);
}

// Whether the items [first, end) outnumber the time axis' pixel columns, so that they are drawn one
// per column.
bool OutnumbersColumns(const CTimeAxis& time, int first, int end) {
    // An axis with no width yet has zero columns and reports false, which leaves callers on their
    // one-by-one path.
    const int columns = time.GetRect().right - time.GetRect().left;
    return columns > 0 && end - first > columns;
}

// Calls column(from, to, x) for each run [from, to) of the items [first, end) that lands on the pixel
// column x.
template <class T, class Column>
void ForEachPixelColumn(const CTimeAxis& time, const T* items, int first, int end, Column column) {
    // Each item's x is worked out once: the value that ends one run is carried over as the x of
    // the next. With items at x 7, 7, 7, 8 the callback gets (0, 3, 7) and then (3, 4, 8). An
    // empty range makes no calls.
    int x = first < end ? time.TimeToX(items[first].time) : 0;
    for (int i = first; i < end;) {
        int j = i + 1, next = x;
        while (j < end && (next = time.TimeToX(items[j].time)) == x) ++j;
        column(i, j, x);
        i = j;
        x = next;
    }
}

// The candles [from, to) as one: the first's open and time, the last's close, the extremes between.
SCandle MergeCandles(const SCandle* candles, int from, int to) {
    // Needs from < to, since the first and last candles of the run are read unconditionally. Two
    // candles with open, high, low, close of 10, 14, 9, 12 and 12, 13, 7, 8 merge into 10, 14, 7,
    // 8, and their buy and sell volumes are summed.
    SCandle merged = candles[from];
    for (int k = from + 1; k < to; ++k) {
        merged.high = std::max(merged.high, candles[k].high);
        merged.low = std::min(merged.low, candles[k].low);
        merged.buyVolume += candles[k].buyVolume;
        merged.sellVolume += candles[k].sellVolume;
    }
    merged.close = candles[to - 1].close;
    return merged;
}

// The middle row, halfway from the upper to the lower of two rows.
int Middle(int a, int b) {
    // The arguments may come in either order, and an odd distance rounds towards the upper row:
    // rows 15 and 10 give 12.
    const int upper = std::min(a, b);
    return upper + (std::max(a, b) - upper) / 2;
}

}  // namespace

// Returns a message for the user, or nullptr when the parameters are usable. Only the two styles
// that build their items from a box or price step are checked; the others return before the
// interval test, because an interval of 0 is valid there and selects the raw drawing.
const char* GetSeriesParamsFault(const SGraphDrawParams& params) {
    if (params.style == kGraphPointAndFigure) {
        // Written as a negated comparison so that a NaN size is refused too; a plain <= 0 test
        // would let it through.
        if (!(params.boxsize > 0)) return "Размер клетки должен быть больше нуля";
        if (params.reversal < 1) return "Разворот должен быть не меньше одной клетки";
    } else if (params.style == kGraphMarketProfile) {
        if (!(params.symbolsize > 0)) return "Шаг цены профиля должен быть больше нуля";
        if (params.groupsize < 1) return "В профиле должна быть хотя бы одна свеча";
    } else {
        return nullptr;
    }
    return params.interval < 1 ? "Интервал должен быть не меньше секунды" : nullptr;
}

// Draws a connected line while leaving out moves inside a pixel column that would only repaint
// rows already covered. Returns false only for an empty list; a single point moves the pen and
// draws nothing.
bool DrawPolyline(const POINT* points, int count, HDC dc) {
    if (count <= 0) return false;
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    int column = points[0].x;
    int low = points[0].y;
    int high = points[0].y;
    bool skipped = false;
    for (int i = 1; i < count; ++i) {
        const POINT& p = points[i];
        if (p.x == column) {
            // Only a point that stretches the column's covered rows is drawn. The pen then stands
            // on that point, so no position has to be made up for later.
            if (p.y > high || p.y < low) {
                high = std::max(high, static_cast<int>(p.y));
                low = std::min(low, static_cast<int>(p.y));
                LineTo(dc, p.x, p.y);
                skipped = false;
            } else {
                skipped = true;
            }
            continue;
        }
        column = p.x;
        low = high = p.y;
        // After skipped points the pen is still at the last drawn extreme, so it is moved to the
        // true last point before leaving the column. For (5,10), (5,20), (5,15), (6,12) the 15 is
        // skipped, and the segment to column 6 starts at 15. Without the move it would start at 20
        // and slope wrongly.
        if (skipped) MoveToEx(dc, points[i - 1].x, points[i - 1].y, nullptr);
        LineTo(dc, p.x, p.y);
        skipped = false;
    }
    return true;
}

// Reduces each run of points with equal x to at most four: its first, its smallest and largest y,
// and its last. A line through what remains covers the same rows and joins the neighbouring
// columns at the same points.
void ThinToColumns(std::vector<POINT>& points) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size();) {
        std::size_t j = i + 1, low = i, high = i;
        for (; j < points.size() && points[j].x == points[i].x; ++j) {
            if (points[j].y < points[low].y) low = j;
            if (points[j].y > points[high].y) high = j;
        }
        // The picks are in rising index order, so the path keeps its direction in time, and equal
        // neighbours are written once. For y values 10, 30, 5, 20, 12 in one column the 20 is
        // dropped. Writing in place works because kept never overtakes the index being read.
        std::size_t picks[] = {i, std::min(low, high), std::max(low, high), j - 1};
        for (std::size_t k = 0; k < 4; ++k)
            if (k == 0 || picks[k] != picks[k - 1]) points[kept++] = points[picks[k]];
        i = j;
    }
    points.resize(kept);
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
    const COLORREF old = SetBkColor(dc, colour);
    // An opaque text call with no text fills the rectangle with the background colour, so no brush
    // has to be created; the previous background colour is then put back.
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

// Outline and fill come from the pen and brush selected in dc, so the caller chooses both
// beforehand.
void DrawDiamond(HDC dc, int x, int y) {
    const POINT corners[] = {{x - 5, y}, {x, y - 5}, {x + 5, y}, {x, y + 5}};
    Polygon(dc, corners, 4);
}

void DrawSelectionSquare(HDC dc, int x, int y) {
    // The null brush leaves what lies under the square visible; the outline uses the caller's pen.
    const HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, x - 4, y - 4, x + 4, y + 4);
    SelectObject(dc, old);
}

CGraphDraw::CGraphDraw(CZone* zone, CGraph* chart, CGraphModel* model, std::string key,
                       const SGraphDrawParams& params)
    : CGlyph(chart), m_zone(zone), m_model(model), m_key(std::move(key)), m_params(params) {
    m_legend = params.legendvisible;
    // A series made only for its data (the volume that comes with a price) is neither drawn, listed
    // in the legend nor counted in the axis range.
    m_hidden = params.onlycreate;
    m_font.color1 = params.color1;
    m_font.color2 = params.color2;
    m_font.color3 = params.color3;
    m_font.linewidth = ValidLineWidth(params.linewidth);
    // Series without calculated items stop here. The destructor makes the same test, so style and
    // interval must still give the same answer then, or the axis registration and the attachment
    // would be left unbalanced.
    if (!HasSeriesCalc()) return;
    if (CTimeAxis* axis = chart ? chart->GetTimeAxis() : nullptr) axis->AddBarInterval(params.interval);
    if (CCalcFunData* data = m_model ? m_model->FindCalcFunData(m_key) : nullptr)
        data->Attach(this, params.style, params.interval, params.boxsize, params.reversal, params.pricetype,
                     params.groupsize, params.symbolsize);
}

// Mirrors the constructor: the data is looked up again by key, and the interval removed is the one
// that was added. Either part is skipped when its model, data, chart or axis is absent.
CGraphDraw::~CGraphDraw() {
    if (!HasSeriesCalc()) return;
    if (CCalcFunData* data = m_model ? m_model->FindCalcFunData(m_key) : nullptr) data->Detach(this);
    if (CTimeAxis* axis = m_chart ? m_chart->GetTimeAxis() : nullptr)
        axis->RemoveBarInterval(m_params.interval);
}

bool CGraphDraw::HasSeriesCalc() const {
    // A range test on the style, so it depends on the order of the enumerators: a style placed
    // between these two ends would count as calculated.
    return m_params.interval != 0 && m_params.style >= kGraphLine && m_params.style <= kGraphMarketProfile;
}

// The data is found by key on each call instead of being kept as a pointer. The result can be
// null, and callers have to check it.
CCalcFunData* CGraphDraw::GetCalcFunData() const {
    return m_model ? m_model->FindCalcFunData(m_key) : nullptr;
}

// Returns whether the style's routine drew the series. For lines and columns a nonzero interval
// selects the calculated items and zero the raw values.
bool CGraphDraw::Draw(HDC dc) {
    if (m_hidden) return false;
    bool drawn = false;
    switch (m_params.style) {
        case kGraphPoints:
            drawn = DrawPoints(dc);
            break;
        case kGraphLine:
            drawn = m_params.interval ? DrawCloseLine(dc) : DrawLine(dc);
            break;
        case kGraphBars:
            drawn = DrawBars(dc);
            break;
        case kGraphCandles:
            drawn = DrawCandles(dc);
            break;
        case kGraphColumns:
            drawn = m_params.interval ? DrawVolumeColumns(dc) : DrawColumns(dc);
            break;
        case kGraphPointAndFigure:
            drawn = DrawPointAndFigure(dc);
            break;
        case kGraphMarketProfile:
            drawn = DrawMarketProfile(dc);
            break;
        default:
            return false;
    }
    // The additional lines belong only to a series whose field is kLastField, and they are painted
    // after it, so they lie on top.
    if (drawn && GetFieldName() == kLastField) {
        DrawEodLine(dc);
        DrawWadLine(dc);
    }
    return drawn;
}

const void* CGraphDraw::FindItemContaining(TimeValue time) const {
    const CCalcFunData* data = GetCalcFunData();
    return data ? data->FindItemContaining(this, time) : nullptr;
}

const void* CGraphDraw::FindItemNear(TimeValue time) const {
    const CCalcFunData* data = GetCalcFunData();
    return data ? data->FindItemNear(this, time) : nullptr;
}

const SVolumeBar* CGraphDraw::FindVolumeNear(TimeValue time) const {
    const CCalcFunData* data = GetCalcFunData();
    return data ? data->FindVolumeNear(this, time) : nullptr;
}

// Hands back the calculated items untyped; the caller casts them to the type its style uses,
// SCandle for lines, bars and candles and SVolumeBar for volume columns. A non-null result
// guarantees both a positive count and a time axis, so callers test only the pointer.
const void* CGraphDraw::GetBarItems(const CTimeAxis*& time, int& count) const {
    const CCalcFunData* data = GetCalcFunData();
    time = m_chart ? m_chart->GetTimeAxis() : nullptr;
    const void* first = nullptr;
    count = data ? data->GetItems(this, first) : 0;
    return count > 0 && time ? first : nullptr;
}

int CGraphDraw::ValueToY(CAxis& axis, double value) const {
    // In a normalised zone the axis is told which series the value belongs to; otherwise it gets
    // null and converts the value without regard to the series.
    return axis.ValueToY(value, m_zone->GetNorm() ? this : nullptr);
}

bool CGraphDraw::GetVisibleSpan(TimeValue& from, TimeValue& to) const {
    const CTimeAxis* axis = m_chart ? m_chart->GetTimeAxis() : nullptr;
    if (!axis) return false;
    // The left edge is rounded to the series' interval, since items are compared by their start
    // time; the right edge is used as it is. Without an axis from and to keep the caller's values.
    from = RoundTimeToPeriod(axis->GetLeftTime(), m_params.interval);
    to = axis->GetRightTime();
    return true;
}

int CGraphDraw::GetCursorX() const {
    const CTimeAxis* axis = m_chart->GetTimeAxis();
    const TimeValue t = m_chart->GetTimeAtMouse();
    // With no cursor inside the visible times, a position off the left of the chart is returned,
    // so that bars on screen do not match it.
    if (!axis || t < axis->GetLeftTime() || t > axis->GetRightTime()) return -100;
    return axis->TimeToX(t);
}

bool CGraphDraw::IsCursorToolActive() const {
    const int tool = m_chart->GetCursorMode();
    return tool == kToolCross || tool == kToolCrosshairs;
}

bool CGraphDraw::IsSelected() const { return m_chart->GetSelectedGraphDraw() == this; }

// Marks the bar under the cursor with a diamond, or a selected series with squares spaced apart.
// The caller selects the outline pen and keeps lastX between bars, starting it far off screen so
// that the first bar qualifies.
void CGraphDraw::DrawBarMarker(HDC dc, int x, int middle, int halfBar, int cursorX, int& lastX) const {
    // With bars every 10 pixels from x = 0, the squares fall at 0, 30, 60, because a gap of
    // exactly 20 is not enough.
    const bool far = std::abs(x - lastX) > 20;
    if (IsCursorToolActive() && std::abs(cursorX - x) <= halfBar) {
        const CPaintObject brush(CreateSolidBrush(ShiftColorBrightness(m_font.color1, 50)));
        const HGDIOBJ old = SelectObject(dc, brush.get());
        DrawDiamond(dc, x, middle);
        // The old brush goes back before the temporary one leaves scope, as GDI does not delete an
        // object still selected into a device context.
        SelectObject(dc, old);
    } else if (IsSelected() && far) {
        DrawSelectionSquare(dc, x, middle);
    }
    if (far) lastX = x;
}

bool CGraphDraw::DrawCloseLine(HDC dc) {
    const CTimeAxis* time = nullptr;
    int count = 0;
    const SCandle* candles = static_cast<const SCandle*>(GetBarItems(time, count));
    if (!candles) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    const CPaintObject pen(CreatePen(PS_SOLID, ValidLineWidth(m_font.linewidth), m_font.color1));
    const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
    CSelection selection(dc);
    const TimeValue start = RoundTimeToPeriod(time->GetLeftTime(), m_params.interval);
    const TimeValue right = time->GetRightTime();
    const bool selected = IsSelected();
    const bool cursorTool = IsCursorToolActive();
    std::vector<POINT> points;
    int lastX = -1000;
    int i = 0;
    TimeValue examined = 0;
    for (; i < count - 1; ++i) {
        // Keeps the last candle before the view, so the line enters from the left edge instead of
        // starting inside. With candles at 0, 60, 120, 180, 240, start 120 and right 150, candle 0
        // is passed over and 60, 120 and 180 become points.
        if (candles[i + 1].time < start) continue;
        examined = candles[i].time;
        const POINT p{time->TimeToX(candles[i].time), ValueToY(axis, candles[i].close)};
        points.push_back(p);
        DrawStrategyMarks(dc, candles[i].time, candles[i].time, {p.x, p.y - 5}, {p.x, p.y + 5});
        DrawVolumeArrows(dc, p, p, candles[i].buyVolume, candles[i].sellVolume);
        if (selected) {
            selection.Pen(black);
            if (cursorTool) {
                DrawDiamond(dc, p.x, p.y);
            } else if (std::abs(p.x - lastX) > 20) {
                DrawSelectionSquare(dc, p.x, p.y);
                lastX = p.x;
            }
        }
        // Tested after the point is added, so one candle beyond the right edge is included and the
        // line runs out of the view.
        if (candles[i].time > right) break;
    }
    // The loop looks one candle ahead and so cannot reach the last one. It is added here when the
    // loop ran to its end; a lone candle also arrives this way.
    if (i == count - 1 && examined <= right)
        points.push_back({time->TimeToX(candles[i].time), ValueToY(axis, candles[i].close)});
    // Selected only now because the loop may have left the black pen in place; the line is
    // therefore painted over the marks.
    selection.Pen(pen);
    DrawPolyline(points.data(), static_cast<int>(points.size()), dc);
    return true;
}

bool CGraphDraw::DrawBars(HDC dc) {
    const CTimeAxis* time = nullptr;
    int count = 0;
    const SCandle* candles = static_cast<const SCandle*>(GetBarItems(time, count));
    if (!candles) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    const int width = ValidLineWidth(m_font.linewidth);
    const CPaintObject rising(CreatePen(PS_SOLID, width, m_font.color1));
    const CPaintObject falling(CreatePen(PS_SOLID, width, m_font.color2));
    const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
    CSelection selection(dc);
    selection.Pen(rising);
    HGDIOBJ barPen = rising.get();
    TimeValue from = 0, to = 0;
    // The result can be ignored: GetBarItems returned items, so the time axis is there.
    GetVisibleSpan(from, to);
    const int w = time->GetBarHalfWidth(m_params.interval);
    const int cursorX = GetCursorX();
    int lastX = -1000;
    // newest: the time of the newest bar the drawn one stands for, whose strategy marks it shows too.
    const auto draw = [&](const SCandle& c, int x, TimeValue newest) {
        const int open = ValueToY(axis, c.open), close = ValueToY(axis, c.close);
        const int high = ValueToY(axis, c.high), low = ValueToY(axis, c.low);
        if (w == 0 && high == low) {
            SetPixel(dc, x, high, close < open ? m_font.color1 : m_font.color2);
            return;
        }
        // Pixel rows are compared, not prices, and a smaller row is higher on screen. A bar whose
        // open and close share a row keeps the pen of the bar before it; the first such bar uses
        // the rising one.
        if (close < open)
            barPen = rising.get();
        else if (close > open)
            barPen = falling.get();
        SelectObject(dc, barPen);
        Line(dc, x, low, x, high);
        DrawStrategyMarks(dc, c.time, newest, {x, high}, {x, low});
        DrawVolumeArrows(dc, {x, high}, {x, low}, c.buyVolume, c.sellVolume);
        // Selected again because the marks and arrows draw through the same dc and may leave
        // another pen in it.
        SelectObject(dc, barPen);
        if (w != 0) {
            Line(dc, x, open, x - w, open);
            Line(dc, x, close, x + w + 1, close);
        }
        SelectObject(dc, black.get());
        // A bar with no half-width has no ticks to centre on, so its marker goes midway between
        // high and low.
        DrawBarMarker(dc, x, w != 0 ? Middle(open, close) : Middle(high, low), w, cursorX, lastX);
    };
    const int first = FirstFrom(candles, count, from), end = EndUpTo(candles, first, count, to);
    // With 3000 visible bars on 1000 columns each column gets one merged bar, which bounds the
    // drawing work by the width of the axis and not by the length of the history.
    if (OutnumbersColumns(*time, first, end)) {
        ForEachPixelColumn(*time, candles, first, end, [&](int i, int j, int x) {
            draw(MergeCandles(candles, i, j), x, candles[j - 1].time);
        });
        return true;
    }
    for (int i = first; i < end; ++i) draw(candles[i], time->TimeToX(candles[i].time), candles[i].time);
    return true;
}

// Draws a wick from low to high, then a body over it. Unlike the bars, the colour follows the
// prices themselves, so a change too small to move a pixel row still counts as a rise or fall.
bool CGraphDraw::DrawCandles(HDC dc) {
    const CTimeAxis* time = nullptr;
    int count = 0;
    const SCandle* candles = static_cast<const SCandle*>(GetBarItems(time, count));
    if (!candles) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    const CPaintObject risingBody(CreateSolidBrush(m_font.color1));
    const CPaintObject fallingBody(CreateSolidBrush(m_font.color2));
    const CPaintObject wick(CreatePen(PS_SOLID, ValidLineWidth(m_font.linewidth), m_font.color3));
    const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
    CSelection selection(dc);
    selection.Pen(wick);
    TimeValue from = 0, to = 0;
    GetVisibleSpan(from, to);
    const int w = time->GetBarHalfWidth(m_params.interval);
    const int cursorX = GetCursorX();
    int lastX = -1000;
    const auto draw = [&](const SCandle& c, int x, TimeValue newest) {
        const int open = ValueToY(axis, c.open), close = ValueToY(axis, c.close);
        const int high = ValueToY(axis, c.high), low = ValueToY(axis, c.low);
        if (w == 0 && high == low) {
            SetPixel(dc, x, high, m_font.color3);
            return;
        }
        SelectObject(dc, wick.get());
        Line(dc, x, low, x, high);
        DrawStrategyMarks(dc, c.time, newest, {x, high}, {x, low});
        DrawVolumeArrows(dc, {x, high}, {x, low}, c.buyVolume, c.sellVolume);
        SelectObject(dc, wick.get());
        if (w != 0) {
            const HGDIOBJ old = SelectObject(dc, GetStockObject(NULL_BRUSH));
            if (c.open > c.close) {
                // GDI leaves out the right and bottom edges of a rectangle. For x 50, w 3, open
                // row 10 and close row 20 the outline covers columns 47 to 53 and rows 10 to 19,
                // and the fill below takes columns 48 to 52 and rows 11 to 18, hiding the wick
                // inside the body.
                Rectangle(dc, x - w, open, x + w + 1, close);
                const RECT inside{x - w + 1, open + 1, x + w, close - 1};
                FillRect(dc, &inside, static_cast<HBRUSH>(fallingBody.get()));
            } else if (c.open < c.close) {
                Rectangle(dc, x - w, close, x + w + 1, open);
                const RECT inside{x - w + 1, close + 1, x + w, open - 1};
                FillRect(dc, &inside, static_cast<HBRUSH>(risingBody.get()));
            } else {
                // Equal open and close leave no body, so a level stroke is drawn across the wick.
                Line(dc, x - w, open, x + w + 1, close);
            }
            SelectObject(dc, old);
        }
        SelectObject(dc, black.get());
        DrawBarMarker(dc, x, w != 0 ? Middle(open, close) : Middle(high, low), w, cursorX, lastX);
    };
    const int first = FirstFrom(candles, count, from), end = EndUpTo(candles, first, count, to);
    if (OutnumbersColumns(*time, first, end)) {
        ForEachPixelColumn(*time, candles, first, end, [&](int i, int j, int x) {
            draw(MergeCandles(candles, i, j), x, candles[j - 1].time);
        });
        return true;
    }
    TimeValue lastTime = 0;
    int x = 0;
    for (int i = first; i < end; ++i) {
        const SCandle& c = candles[i];
        // Candles sharing a time reuse the x already found. The test for the first candle is
        // needed because its time could equal the initial lastTime of 0 while x has not been
        // worked out.
        if (i == first || c.time != lastTime) x = time->TimeToX(c.time);
        lastTime = c.time;
        draw(c, x, c.time);
    }
    return true;
}

bool CGraphDraw::DrawVolumeColumns(HDC dc) {
    const CTimeAxis* time = nullptr;
    int count = 0;
    const SVolumeBar* bars = static_cast<const SVolumeBar*>(GetBarItems(time, count));
    if (!bars) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    const CPaintObject upBrush(CreateSolidBrush(m_font.color1));
    const CPaintObject downBrush(CreateSolidBrush(m_font.color2));
    const CPaintObject upPen(CreatePen(PS_SOLID, 1, ShiftColorBrightness(m_font.color1, -100)));
    const CPaintObject downPen(CreatePen(PS_SOLID, 1, ShiftColorBrightness(m_font.color2, -100)));
    const CPaintObject black(CreatePen(PS_SOLID, 1, kBlack));
    CSelection selection(dc);
    selection.Brush(upBrush);
    selection.Pen(upPen);
    const int base = ValueToY(axis, 0.0);
    const int w = time->GetBarHalfWidth(m_params.interval);
    const int cursorX = GetCursorX();
    int lastX = -1000;
    // Bars outside the view would only be clipped; each still sets the colour of the one after it.
    TimeValue from = 0, to = 0;
    GetVisibleSpan(from, to);
    const int first = FirstFrom(bars, count, from), end = EndUpTo(bars, first, count, to);
    // The bar just before the view sets the first comparison, so a colour does not change as the
    // chart is scrolled. The first bar of the whole series is compared with 0.
    std::int64_t previous = first > 0 ? bars[first - 1].volume : 0;
    const auto draw = [&](std::int64_t volume, int x) {
        const int top = ValueToY(axis, static_cast<double>(volume));
        // Colour follows the change in volume, not in price, and an equal volume counts as up.
        // After 6, the volumes 5, 8, 8, 3 come out down, up, up, down. When columns are merged,
        // the comparison is with the previous column's highest volume.
        const bool up = volume >= previous;
        previous = volume;
        const HBRUSH brush = static_cast<HBRUSH>((up ? upBrush : downBrush).get());
        SelectObject(dc, (up ? upPen : downPen).get());
        // Columns up to three pixels wide are filled without an outline, which would otherwise
        // take up nearly all of their width.
        if (w < 2) {
            const RECT r{x - w, top, x + w + 1, base};
            FillRect(dc, &r, brush);
        } else {
            SelectObject(dc, brush);
            Rectangle(dc, x - w, top, x + w + 1, base);
        }
        SelectObject(dc, black.get());
        DrawBarMarker(dc, x, top + (base - top) / 2, w, cursorX, lastX);
    };
    // A column of many bars stands as high as its highest, as their overlapping columns did.
    if (OutnumbersColumns(*time, first, end)) {
        ForEachPixelColumn(*time, bars, first, end, [&](int i, int j, int x) {
            std::int64_t highest = bars[i].volume;
            for (int k = i + 1; k < j; ++k) highest = std::max(highest, bars[k].volume);
            draw(highest, x);
        });
        return true;
    }
    for (int i = first; i < end; ++i) draw(bars[i].volume, time->TimeToX(bars[i].time));
    return true;
}

std::string CGraphDraw::GetFieldName() const {
    // Splits at the first dot only, so "a.b.c" gives "b.c"; a key without a dot is returned whole.
    const size_t point = m_key.find('.');
    return point == std::string::npos ? m_key : m_key.substr(point + 1);
}

bool CGraphDraw::GetValueRange(TimeValue from, TimeValue to, double& low, double& high) const {
    const CCalcFunData* data = GetCalcFunData();
    return data && data->GetValueRangeIn(this, from, to, low, high);
}

// Returns 0 when there is no data or no last value, so 0 means that no time is known.
TimeValue CGraphDraw::GetLastTime() const {
    const CCalcFunData* data = GetCalcFunData();
    double value = 0;
    TimeValue time = 0;
    return data && data->GetLastValue(this, value, time) ? time : 0;
}

COLORREF CGraphDraw::GetLegendColor() const {
    return m_params.style == kGraphMarketProfile ? m_params.opencolor : m_font.color1;
}

bool CGraphDraw::GetLastValueMarker(SAxisMarker& marker) const {
    const CCalcFunData* data = GetCalcFunData();
    double value = 0;
    TimeValue time = 0;
    // The marker is left untouched when there is no value to show.
    if (!data || !data->GetLastValue(this, value, time)) return false;
    marker = SAxisMarker{value, m_params.precision, m_params.color1, 0, 0};
    return true;
}

// Tests a point against the shape the series has on screen. Bars are looked up by the chart's
// mouse time and then compared with p, so p has to be the mouse position for the two to agree.
bool CGraphDraw::HitTest(POINT p) const {
    if (m_hidden || !m_chart || !m_zone) return false;
    const CTimeAxis* time = m_chart->GetTimeAxis();
    if (!time) return false;
    // A copy, so that a hit test leaves the axis' remembered range alone.
    CAxis axis = *m_zone->GetDrawerAxis(this);
    // The line of candle closes is tested on the raw points as well.
    if (m_params.style == kGraphPoints || m_params.style == kGraphLine ||
        (m_params.style == kGraphColumns && !m_params.interval))
        return HitTestRaw(p, axis);
    if (!m_params.interval) return false;
    const TimeValue t = m_chart->GetTimeAtMouse();
    const int w = time->GetBarHalfWidth(m_params.interval);
    if (m_params.style == kGraphBars || m_params.style == kGraphCandles) {
        // Bars stand centred on their start, so the left half of one lies in the time of the bar
        // before: the candle nearest in time is the one under the point.
        const SCandle* c = static_cast<const SCandle*>(FindItemNear(t));
        if (!c) return false;
        const int x = time->TimeToX(c->time);
        const int high = ValueToY(axis, c->high), low = ValueToY(axis, c->low);
        // First the box around the whole bar, from high to low and w to each side; the finer tests
        // below need only consider points inside it.
        if (p.x < x - w || p.x > x + w || p.y < high || p.y > low) return false;
        if (std::abs(p.x - x) <= 1) return true;
        const int open = ValueToY(axis, c->open), close = ValueToY(axis, c->close);
        // Beside the wick, a candle is hit only on the rows of its body. With open row 60, close
        // row 40 and low row 70, a point on row 50 hits and one on row 65 misses.
        if (m_params.style == kGraphCandles)
            return p.y >= std::min(open, close) && p.y <= std::max(open, close);
        // A bar's open tick lies to the left and its close tick to the right, each with a pixel of
        // tolerance. For x 100 and w 4, a point at column 97 on the open row hits, while one at
        // column 103 on that row misses unless the close is within a pixel of it.
        return (std::abs(p.y - open) <= 1 && p.x <= x + 1) || (std::abs(p.y - close) <= 1 && p.x >= x - 1);
    }
    if (m_params.style == kGraphColumns) {
        const SVolumeBar* bar = FindVolumeNear(t);
        if (!bar) return false;
        const int x = time->TimeToX(bar->time);
        if (p.x < x - w || p.x > x + w) return false;
        // The column reaches from its volume down to the zero line, with one extra pixel at both
        // ends so that a very low column can still be picked.
        return p.y >= ValueToY(axis, static_cast<double>(bar->volume)) - 1 && p.y <= ValueToY(axis, 0.0) + 1;
    }
    // The remaining styles, point-and-figure and market profile among them, are not hit by any
    // point.
    return false;
}

}  // namespace QvGraph
