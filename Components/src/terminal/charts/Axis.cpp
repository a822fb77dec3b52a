/*
 * Keeps a low and high value for the axis as a whole and for each registered draw, and converts
 * values to pixel rows and back from them. Range updates widen those records, ComputeTicks turns
 * the axis range into a row-to-value map, and Draw paints that map together with the value
 * markers. Draws are known here only by their address, with key 0 standing for the axis range.
 * Methods that read a range call Settle first, so the chart can deliver its pending updates. Draw
 * does not compute ticks itself, so ComputeTicks has to run before it.
 */
#include "terminal/charts/Axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/Cursor.h"
#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/DoubleCompare.h"

namespace QvGraph {
namespace {

// The address serves only as a map key and is not followed. A null pointer gives 0, which RangeFor
// answers with the axis range.
std::uintptr_t KeyOf(const void* draw) { return reinterpret_cast<std::uintptr_t>(draw); }

// Values beyond about 1.9e21 overflow the strip; near-zero values always print.
bool IsHuge(double v) { return !IsDoubleEqual(v, 0) && std::log(std::fabs(v)) > 49; }

SIZE MeasureText(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace

// Below the IsHuge limit a value has at most 22 digits before the point, so sign, point and eight
// decimals come to 32 characters and fit the buffer. A longer format result would be cut at 50
// characters.
std::string FormatAxisValue(const char* format, double v) {
    if (IsHuge(v)) return "#INF";
    char text[51];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

CAxis::CAxis(CGraph* chart, CZone* zone, int id, int precision, int width, int labelHeight, int tickLength)
    : CGlyph(chart),
      m_id(id),
      m_width(width),
      m_labelHeight(labelHeight),
      m_tickLength(tickLength),
      m_zone(zone),
      m_resizeCursor(LoadCursor(nullptr, IDC_SIZENS)) {
    SetPrecision(precision);
    // With a range of 0 to 0 and no markers this comes to one digit plus m_tickLength plus 3.
    m_width = GetRequiredWidth();
    // The width computation set the precision from the empty range; a restored axis keeps its own.
    SetPrecision(precision);
}

// The two remembered range pointers are left out on purpose: they point into the other axis's
// maps, so the copy starts with none and looks its own records up.
CAxis::CAxis(const CAxis& other)
    : CGlyph(other),
      m_min(other.m_min),
      m_max(other.m_max),
      m_tolerance(other.m_tolerance),
      m_seriesRanges(other.m_seriesRanges),
      m_indicatorRanges(other.m_indicatorRanges),
      m_precision(other.m_precision),
      m_id(other.m_id),
      m_width(other.m_width),
      m_format(other.m_format),
      m_labelHeight(other.m_labelHeight),
      m_tickLength(other.m_tickLength),
      m_ticks(other.m_ticks),
      m_rangePending(other.m_rangePending),
      m_norm(other.m_norm),
      m_pressed(other.m_pressed),
      m_dragging(other.m_dragging),
      m_dragPoint(other.m_dragPoint),
      m_markers(other.m_markers),
      m_zone(other.m_zone),
      m_resizeCursor(other.m_resizeCursor),
      m_previousCursor(other.m_previousCursor),
      m_cursorShown(other.m_cursorShown) {}

CAxis& CAxis::operator=(const CAxis& other) {
    if (this == &other) return *this;
    CGlyph::operator=(other);
    m_min = other.m_min;
    m_max = other.m_max;
    m_tolerance = other.m_tolerance;
    m_seriesRanges = other.m_seriesRanges;
    m_indicatorRanges = other.m_indicatorRanges;
    m_precision = other.m_precision;
    m_id = other.m_id;
    m_width = other.m_width;
    m_format = other.m_format;
    m_labelHeight = other.m_labelHeight;
    m_tickLength = other.m_tickLength;
    m_ticks = other.m_ticks;
    m_rangePending = other.m_rangePending;
    m_norm = other.m_norm;
    m_pressed = other.m_pressed;
    m_dragging = other.m_dragging;
    m_dragPoint = other.m_dragPoint;
    m_markers = other.m_markers;
    m_zone = other.m_zone;
    m_resizeCursor = other.m_resizeCursor;
    m_previousCursor = other.m_previousCursor;
    m_cursorShown = other.m_cursorShown;
    // Assigning the maps above may free or reuse the nodes the old pointers referred to, so the
    // remembered lookups must be dropped here.
    m_rememberedSeriesKey = m_rememberedIndicatorKey = 0;
    m_rememberedSeries = m_rememberedIndicator = nullptr;
    return *this;
}

CAxis::~CAxis() {
    if (m_cursorShown) SetCursor(m_previousCursor);
}

// Also rebuilds the printf format the labels use: a precision of 3 gives "%.3f".
void CAxis::SetPrecision(int precision) {
    if (precision < 0 || precision > 8) precision = 2;
    m_precision = precision;
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", precision);
    m_format = format;
}

// Counts the characters of the longest label and multiplies by the width of "0". For a range of
// 1.10 to 1.15 without markers, a tenth of the range is 0.005, which asks for 3 decimals; one
// digit, the point and 3 decimals make 5 characters.
int CAxis::GetRequiredWidth() {
    Settle();
    int zeroWidth = 0;
    if (m_font.font) {
        // A null window makes GetDC return the screen's context, so measuring works without a
        // chart. The same handle must go to ReleaseDC, after the old font is selected back.
        const HWND window = m_chart ? m_chart->GetWindow() : nullptr;
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, m_font.font);
        zeroWidth = MeasureText(dc, "0").cx;
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    // Rows grow downwards, so the first tick in the map is the highest value. It can lie in the
    // padding above m_max and need one more digit, as 100 does over a maximum of 98.
    const double top = m_ticks.empty() ? 0.0 : m_ticks.begin()->second;
    const double largest = std::max(std::fabs(m_min), std::fabs(m_max));
    const double b = top > largest ? top : largest;
    const int digits = b > 1 ? static_cast<int>(std::log10(b)) + 1 : 1;
    const double r = (m_max - m_min) / 10;
    int dec = r < 1 && m_max != m_min ? static_cast<int>(std::ceil(-std::log10(r))) : 0;
    if (!m_markers.empty()) {
        int markerDecimals = 0;
        for (const SAxisMarker& m : m_markers) markerDecimals = std::max(markerDecimals, m.decimals);
        // Markers cap the decimals: if the range asks for 3 but the finest marker has 2, the
        // labels use 2.
        dec = std::min(dec, markerDecimals);
    }
    SetPrecision(dec);
    int chars = digits + dec + (m_min < 0 ? 1 : 0) + (dec > 0 ? 1 : 0);
    for (const SAxisMarker& m : m_markers) {
        // A marker may need more room than the ticks: 250.5 with 2 decimals takes 3 digits, the
        // point and 2 decimals, so 6 characters.
        const double v = std::fabs(m.value);
        int markerChars = v > 1 ? static_cast<int>(std::log10(v)) + 1 : 1;
        if (m.decimals > 0) markerChars += 1 + m.decimals;
        chars = std::max(chars, markerChars);
    }
    return chars * zeroWidth + m_tickLength + 3;
}

// ---- ranges ----

void CAxis::Settle() const {
    // The methods that add, remove, reset or update ranges do not call Settle, so using them from
    // within SettleAxes does not lead back here.
    if (m_chart) m_chart->SettleAxes();
}

double CAxis::GetMin() const {
    Settle();
    return m_min;
}

double CAxis::GetMax() const {
    Settle();
    return m_max;
}

double CAxis::GetTolerance() const {
    Settle();
    return m_tolerance;
}

const std::vector<SAxisMarker>& CAxis::GetMarkers() const {
    Settle();
    return m_markers;
}

// Must accompany each erase of a record, because the remembered pointer refers to the map node
// itself. Erasing or inserting other keys leaves that node in place, so only a matching key clears
// it.
void CAxis::Forget(std::uintptr_t key, bool series) {
    if (series && key == m_rememberedSeriesKey) {
        m_rememberedSeriesKey = 0;
        m_rememberedSeries = nullptr;
    }
    if (!series && key == m_rememberedIndicatorKey) {
        m_rememberedIndicatorKey = 0;
        m_rememberedIndicator = nullptr;
    }
}

// Registering a draw again puts its range back to pending. UpdateSeriesRange does not create
// records, so a draw that has none widens only the axis range.
void CAxis::AddSeries(const CGraphDraw* draw) { m_seriesRanges[KeyOf(draw)] = SRange{}; }

void CAxis::AddIndicator(const CMathModelDraw* draw) { m_indicatorRanges[KeyOf(draw)] = SRange{}; }

void CAxis::RemoveSeries(const CGraphDraw* draw) {
    Forget(KeyOf(draw), true);
    m_seriesRanges.erase(KeyOf(draw));
}

void CAxis::RemoveIndicator(const CMathModelDraw* draw) {
    Forget(KeyOf(draw), false);
    m_indicatorRanges.erase(KeyOf(draw));
}

// A non-zero key restarts that one record, creating it if needed. Key 0 restarts the shared axis
// range and the records of the given map only, so a series reset leaves the indicators' own ranges
// alone.
void CAxis::ResetRanges(RangeMap& ranges, std::uintptr_t key) {
    if (key != 0) {
        ranges[key] = SRange{};
        return;
    }
    // Until the next update the axis reads 0 to 0. That update replaces both ends instead of
    // widening them, otherwise 0 would stay inside the range for good.
    m_rangePending = true;
    m_min = m_max = 0.0;
    if (ranges.erase(0) != 0) Forget(0, &ranges == &m_seriesRanges);
    for (auto& [k, range] : ranges) range = SRange{};
}

void CAxis::ResetSeriesRanges(const CGraphDraw* draw) { ResetRanges(m_seriesRanges, KeyOf(draw)); }

void CAxis::ResetIndicatorRanges(const CMathModelDraw* draw) { ResetRanges(m_indicatorRanges, KeyOf(draw)); }

void CAxis::UpdateSeriesRange(double low, double high, const CGraphDraw* draw) {
    // A NaN taken as an end of the range would stay there, since each later comparison with it is
    // false.
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    bool changed = false;
    if (m_rangePending) {
        m_min = low;
        m_max = high;
        m_rangePending = false;
        changed = true;
    } else {
        // With an axis range of 100 to 120 the tolerance is 1: a high of 120.5 changes nothing,
        // while 121.5 becomes the new maximum and raises the tolerance to 1.075.
        if (low + m_tolerance < m_min) {
            m_min = low;
            changed = true;
        }
        if (high - m_tolerance > m_max) {
            m_max = high;
            changed = true;
        }
    }
    if (const std::uintptr_t key = KeyOf(draw)) {
        auto found = m_seriesRanges.find(key);
        if (found != m_seriesRanges.end()) {
            SRange& r = found->second;
            // The first update of a draw is taken whole, even where the axis range did not move.
            // The early return still recomputes the tolerance, as the axis range may have changed
            // above.
            if (r.pending) {
                r = SRange{low, high, false};
                RecomputeTolerance();
                return;
            }
            // The draw's own range is widened by the axis tolerance too, not by a twentieth of its
            // own width.
            if (low + m_tolerance < r.min) {
                r.min = low;
                changed = true;
            }
            if (high - m_tolerance > r.max) {
                r.max = high;
                RecomputeTolerance();
                return;
            }
        }
    }
    if (changed) RecomputeTolerance();
}

// One rule, widen, is applied first to the axis range and then to the draw's record. The tolerance
// plays no part in the comparison but is still recomputed, because series updates on the same axis
// depend on it.
void CAxis::UpdateIndicatorRange(double low, double high, const CMathModelDraw* draw) {
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    bool changed = false;
    auto widen = [&](double& min, double& max, bool& pending) {
        if (pending) {
            min = low;
            max = high;
            pending = false;
            changed = true;
            return;
        }
        if (low < min) {
            min = low;
            changed = true;
        }
        if (high > max) {
            max = high;
            changed = true;
        }
    };
    widen(m_min, m_max, m_rangePending);
    if (const std::uintptr_t key = KeyOf(draw)) {
        auto found = m_indicatorRanges.find(key);
        if (found != m_indicatorRanges.end())
            widen(found->second.min, found->second.max, found->second.pending);
    }
    if (changed) RecomputeTolerance();
}

// Repeated conversions for one draw skip the map search. The values are read through the
// remembered pointer, so later updates of that record are seen. An unknown key yields 0 to 0 and
// leaves the remembered record as it was.
void CAxis::RangeFor(RangeMap& ranges, std::uintptr_t key, std::uintptr_t& rememberedKey, SRange*& remembered,
                     double& low, double& high) {
    if (key == 0) {
        low = m_min;
        high = m_max;
        return;
    }
    if (key != rememberedKey || !remembered) {
        auto found = ranges.find(key);
        if (found == ranges.end()) {
            low = high = 0.0;
            return;
        }
        rememberedKey = key;
        remembered = &found->second;
    }
    low = remembered->min;
    high = remembered->max;
}

// Adds 5% of the range below it, as GetPaddedHigh does above: 100 to 120 becomes 99 and 121. The
// zone's margins are not involved.
double CAxis::GetPaddedLow(const CGraphDraw* draw) {
    Settle();
    double low = 0, high = 0;
    RangeFor(m_seriesRanges, KeyOf(draw), m_rememberedSeriesKey, m_rememberedSeries, low, high);
    return low - (high - low) * 0.05;
}

double CAxis::GetPaddedHigh(const CGraphDraw* draw) {
    Settle();
    double low = 0, high = 0;
    RangeFor(m_seriesRanges, KeyOf(draw), m_rememberedSeriesKey, m_rememberedSeries, low, high);
    return high + (high - low) * 0.05;
}

// ---- conversions ----

int CAxis::ToY(double value, double low, double high) const {
    // Spreads low to high over the height between the margins. With a rectangle from 0 to 200 and
    // margins of 10, a range of 100 to 120 gets 9 pixels a unit: 100 lands on row 189 and 110 on
    // row 99. Values outside the range are not clamped.
    if (!m_zone) return 0;
    const int top = m_zone->GetTopMargin();
    int bottom = m_zone->GetBottomMargin();
    int h = (m_rect.bottom - m_rect.top) - bottom - top;
    // The margins are larger than the rectangle, so values share one row near the middle. A height
    // of 20 with margins of 15 gives h = -10, bottom becomes 10 and the row is 9 above an edge at
    // 20.
    if (h < 0) {
        bottom += h / 2;
        h = 0;
    }
    // The limit grows with the size of the values, so a range that is only rounding noise counts
    // as flat and does not produce a huge scale. Around 1,000,000 it must be wider than 0.01.
    const double big = std::max({std::fabs(low), std::fabs(high), 1.0});
    const double f = std::fabs(high - low) > big * 1e-8 ? h / (high - low) : 0.0;
    return m_rect.bottom - static_cast<int>((value - low) * f) - bottom - 1;
}

int CAxis::ValueToY(double value, const CGraphDraw* draw) {
    Settle();
    double low = 0, high = 0;
    RangeFor(m_seriesRanges, KeyOf(draw), m_rememberedSeriesKey, m_rememberedSeries, low, high);
    return ToY(value, low, high);
}

int CAxis::IndicatorValueToY(double value, const CMathModelDraw* draw) {
    Settle();
    double low = 0, high = 0;
    RangeFor(m_indicatorRanges, KeyOf(draw), m_rememberedIndicatorKey, m_rememberedIndicator, low, high);
    return ToY(value, low, high);
}

// The zero test looks at the axis range even when the draw has its own. For a range of 100 to 120
// a fraction of 0.25 gives 105.
double CAxis::ValueAtFraction(double fraction, const CGraphDraw* draw) {
    Settle();
    if (m_min == 0.0 && m_max == 0.0) return 0.0;
    double low = 0, high = 0;
    RangeFor(m_seriesRanges, KeyOf(draw), m_rememberedSeriesKey, m_rememberedSeries, low, high);
    return low + fraction * (high - low);
}

double CAxis::IndicatorValueAtFraction(double fraction, const CMathModelDraw* draw) {
    Settle();
    if (m_min == 0.0 && m_max == 0.0) return 0.0;
    double low = 0, high = 0;
    RangeFor(m_indicatorRanges, KeyOf(draw), m_rememberedIndicatorKey, m_rememberedIndicator, low, high);
    return low + fraction * (high - low);
}

// Extends the range by what the margins cover. A height of 200 with margins of 10 leaves 180 rows;
// a range of 100 to 118 is then 0.1 a row, giving 99 and 119.
bool CAxis::GetPaddedRange(double& low, double& high) const {
    Settle();
    const int height = m_rect.bottom - m_rect.top;
    int top = m_zone ? m_zone->GetTopMargin() : 0;
    int bottom = m_zone ? m_zone->GetBottomMargin() : 0;
    double h = height - top - bottom;
    if (std::fabs(h) < 0.001) return false;
    if (h < 0) {
        // The margins a zoom that fits this height would give; the zone's own zoom stays.
        if (m_zone) m_zone->GetMarginsAtZoom((height / 2) / 15.0, top, bottom);
        h = height - top - bottom;
        if (h == 0) h = 1;
    }
    const double k = (m_max - m_min) / h;
    // Negative when h is still below zero or the maximum is below the minimum. Low and high are
    // not assigned when the result is false.
    if (k < 0) return false;
    high = m_max + top * k;
    low = m_min - bottom * k;
    return true;
}

// ---- ticks and painting ----

const std::map<int, double>& CAxis::ComputeTicks(HDC dc, double fixedStep, int precision) {
    // Picks a step of 2, 5 or 10 times a power of ten that leaves a label's height between ticks.
    // A padded range of 99 to 121 on 220 rows with labels of 20 allows 11 steps of 2, so ticks run
    // from 100 to 120; a raw step of 3 would become 5.
    Settle();
    const HFONT font = m_chart ? m_chart->GetSettings().hFont : m_font.font;
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    m_labelHeight = MeasureText(dc, FormatAxisValue(m_format.c_str(), m_min)).cy + 5;
    if (old) SelectObject(dc, old);

    double lo = 0, hi = 0;
    // Without a usable range the ticks of the previous call are kept; the map is cleared only
    // after this check.
    if (!GetPaddedRange(lo, hi)) return m_ticks;
    m_ticks.clear();
    const int height = m_rect.bottom - m_rect.top;
    // A flat range has no step to derive, so its low value is the single tick.
    if (m_max - m_min <= 1e-10 || height <= 0) {
        m_ticks[m_rect.bottom] = lo;
        return m_ticks;
    }
    const int n = std::max(1, height / std::max(1, m_labelHeight));
    const double step0 = (hi - lo) / n;
    // Scales the raw step to above 1 and up to 10. For a step near zero the logarithm is avoided
    // and m is 1, so d fails the next test and the map stays empty.
    const double m = std::fabs(step0) <= std::max(1.0, std::fabs(step0)) * 1e-8
                         ? 1.0
                         : std::pow(10.0, std::ceil(std::log10(step0)) - 1);
    const double d = step0 / m;
    if (d <= 1 || d > 10) return m_ticks;
    double step = d <= 2 ? 2 * m : d <= 5 ? 5 * m : 10 * m;
    // A step finer than the last printed decimal would give neighbouring ticks the same label:
    // with 2 decimals it is at least 0.01.
    step = std::max(step, std::pow(10.0, -m_precision));
    if (fixedStep != 0) {
        if (precision != 0) SetPrecision(precision);
        // Rounds down to a multiple of fixedStep but not below one: a step of 5 with a fixed step
        // of 2 becomes 4, and 0.5 becomes 2.
        step = std::max(fixedStep, std::floor(step / fixedStep) * fixedStep);
    }
    // A range or step that is no number, or too wide for one, would never reach its end.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(step) || step <= 0) return m_ticks;
    // The first multiple of the step at or above lo. Each tick is computed from its index, so
    // rounding errors do not add up along the strip.
    const double v0 = std::ceil(lo / step) * step;
    for (int i = 0;; ++i) {
        const double v = v0 + i * step;
        if (v > hi) break;
        const int y = m_rect.bottom - static_cast<int>((lo - v) / (lo - hi) * height);
        // Rows outside the strip are dropped; a tick exactly at lo falls on the bottom edge and is
        // dropped too. Two values on one row leave the later one.
        if (y >= m_rect.top && y <= m_rect.bottom - 1) m_ticks[y] = v;
    }
    // No multiple of the step fell inside, so the low value is labelled to keep the strip from
    // being empty.
    if (m_ticks.empty()) m_ticks[m_rect.bottom - 1] = lo;
    return m_ticks;
}

// Needs a chart, whose settings give the colours.
bool CAxis::Draw(HDC dc) {
    Settle();
    const SGraphSettings& look = m_chart->GetSettings();
    const RECT r = m_rect;
    HRGN clip = CreateRectRgnIndirect(&r);
    // SelectClipRgn works on a copy, so the region can be deleted at once.
    SelectClipRgn(dc, clip);
    DeleteObject(clip);

    const COLORREF oldBack = SetBkColor(dc, look.roundcolor);
    const HPEN pen = CreatePen(PS_SOLID, 1, look.vaxiscolor);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HBRUSH fill = CreateSolidBrush(look.roundcolor);
    const HGDIOBJ oldBrush = SelectObject(dc, fill);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);

    // Id 1 has its line on the right edge with ticks going left, id 2 on the left edge with ticks
    // going right. Other ids get lines but no text.
    const bool texts = m_id == 1 || m_id == 2;
    const int x0 = m_id == 1 ? r.right - 1 : m_id == 2 ? r.left : 0;
    const int direction = m_id == 1 ? -1 : 1;
    MoveToEx(dc, x0, r.top, nullptr);
    LineTo(dc, x0, r.bottom);

    if (!m_norm) {
        const int hl = MeasureText(dc, "1.0").cy;
        // The label centres are held half a text height inside the strip. With rows 0 to 200 and
        // text 14 high, a tick on row 3 keeps its row while its label is centred on row 7.
        const int yl = r.top + hl / 2, yh = r.bottom - hl / 2;
        auto label = [&](const std::string& text, int yy, RECT box) {
            if (!texts) return;
            box.top = yy - hl / 2;
            box.bottom = yy + hl / 2;
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box,
                     m_id == 1 ? DT_RIGHT | DT_VCENTER : DT_VCENTER);
        };
        for (const auto& [y, v] : m_ticks) {
            MoveToEx(dc, x0, y, nullptr);
            LineTo(dc, x0 + m_tickLength * direction, y);
            // clamp requires its lower bound not to exceed the upper, which yl would in a strip
            // shorter than one label.
            const int yy = std::clamp(y, yl, std::max(yl, yh));
            const RECT box = m_id == 1 ? RECT{r.left, 0, x0 - m_tickLength - 1, 0}
                                       : RECT{x0 + m_tickLength + 1, 0, r.right, 0};
            label(FormatAxisValue(m_format.c_str(), v), yy, box);
        }
        if (look.lastval == 0 && !m_markers.empty()) {
            for (SAxisMarker& marker : m_markers) {
                const HPEN markerPen = CreatePen(PS_SOLID, 1, marker.colour);
                const HBRUSH markerBrush = CreateSolidBrush(marker.colour);
                const HGDIOBJ penBefore = SelectObject(dc, markerPen);
                const HGDIOBJ brushBefore = SelectObject(dc, markerBrush);
                const COLORREF textBefore = SetTextColor(dc, ContrastTextColor(marker.colour));
                // A marker outside the visible range sits at the nearest edge. The casts are there
                // because RECT holds LONG and clamp needs one type.
                const int y = std::clamp(ValueToY(marker.value, nullptr), static_cast<int>(r.top),
                                         static_cast<int>(r.bottom));
                const int yy = std::clamp(y, yl, std::max(yl, yh));
                MoveToEx(dc, x0, y, nullptr);
                // The line slopes from the true row to the label's row when the label had to move.
                LineTo(dc, x0 + (m_tickLength + 1) * direction, yy);
                RECT box = m_id == 1 ? RECT{r.left, yy - hl / 2, x0 - m_tickLength, yy + hl / 2}
                                     : RECT{x0 + 1 + m_tickLength, yy - hl / 2, r.right, yy + hl / 2};
                FillRect(dc, &box, markerBrush);
                if (m_id == 1)
                    box.right -= 1;
                else
                    box.left += 1;
                // printf treats a negative precision as absent and would print six decimals. The
                // correction is written back to the stored marker.
                if (marker.decimals < 0) marker.decimals = 0;
                std::string text = "#INF";
                if (!IsHuge(marker.value)) {
                    char buffer[64];
                    std::snprintf(buffer, sizeof buffer, "%.*lf", marker.decimals, marker.value);
                    text = TrimNumberText(buffer, marker.decimals);
                }
                label(text, yy, box);
                SetTextColor(dc, textBefore);
                // Brush and pen must leave the context before they are deleted, as GDI does not
                // delete a selected object properly.
                SelectObject(dc, brushBefore);
                SelectObject(dc, penBefore);
                DeleteObject(markerBrush);
                DeleteObject(markerPen);
            }
        }
        const RECT chart = m_chart->GetChartRect();
        clip = CreateRectRgnIndirect(&chart);
        SelectClipRgn(dc, clip);
        DeleteObject(clip);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkColor(dc, oldBack);
    return true;
}

// ---- scale drag ----

bool CAxis::BeginDrag() {
    Settle();
    const POINT p = m_chart ? m_chart->GetMousePoint() : POINT{0, 0};
    if (!PointInRect(p, m_rect)) {
        m_pressed = false;
        return false;
    }
    m_pressed = true;
    m_dragPoint = p;
    m_dragging = true;
    // Saved only once, or a second press would store the resize cursor as the one to go back to.
    if (!m_cursorShown) {
        m_previousCursor = SetCursor(m_resizeCursor);
        m_cursorShown = true;
    }
    return true;
}

// Moving down raises the zone's zoom and moving up lowers it. A move without vertical change keeps
// the zoom but still invalidates the zone.
bool CAxis::Drag(POINT p) {
    Settle();
    if (!m_dragging || !m_zone) return false;
    double zoom = m_zone->GetValueZoom();
    if (p.y != m_dragPoint.y) {
        const int dy = p.y - m_dragPoint.y;
        // One step a move, whatever its length below 2^20 pixels.
        zoom += static_cast<int>(std::pow(std::abs(dy), 0.05)) * (dy > 0 ? 1 : -1);
        // Keeps a zoom of 0 from reaching the zone: from 1, one step up gives 0, which becomes
        // 0.001, and the next step gives -0.999.
        if (std::fabs(zoom) < 0.001) zoom = std::copysign(0.001, zoom + 1);
    }
    // Moves along with the pointer, so the next distance is measured from this call and not from
    // the press.
    m_dragPoint = p;
    m_zone->Invalidate();
    m_zone->SetValueZoom(zoom);
    return true;
}

// May be called without a drag: the cursor changes only if BeginDrag had replaced it.
void CAxis::EndDrag() {
    m_dragging = false;
    if (m_cursorShown) {
        SetCursor(m_previousCursor);
        m_cursorShown = false;
    }
}

}  // namespace QvGraph
