/*
 * Maps values to pixels and back for the chart's horizontal and vertical axes, picks round values
 * to label and draws them. The horizontal axis keeps a visible range inside a full one and tells
 * the chart each time the visible range is set through SetVisibleRange; the vertical one has a
 * single range, grown by ExtendRange. Drawing computes no labels: BuildLabels or ComputeTicks must
 * have run for the current range and rectangle, and Draw paints the map they left.
 */
#include "terminal/optionchart/Axis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "terminal/foundation/DoubleCompare.h"
#include "terminal/optionchart/Graph.h"

namespace QvOptionGraph {

namespace {

// Steps of 2, 5 or 10 times a power of ten, the smallest at least the raw step.
double RoundStep(double raw) {
    // The unit is chosen so that r lies above 1 and up to 10, which is why three cases suffice.
    // Raw 3 gives unit 1, r 3 and step 5; raw 0.07 gives unit 0.01, r 7 and step 0.1. The raw step
    // must be above zero for the logarithm.
    const double unit = std::pow(10.0, std::ceil(std::log10(raw)) - 1);
    const double r = raw / unit;
    return (r > 5 ? 10 : r > 2 ? 5 : 2) * unit;
}

// Pixel offsets far outside any device stay representable.
int ToPixel(double offset) { return static_cast<int>(std::clamp(offset, -1e9, 1e9)); }  // toward zero

}  // namespace

// The format must take exactly one double. snprintf returns the length the whole text would need,
// so the length is capped at the 127 characters that fit; a failed conversion gives an empty
// string.
std::string FormatNumber(const std::string& format, double value) {
    char text[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(text, sizeof text, format.c_str(), value);
#pragma GCC diagnostic pop
    return n < 0 ? std::string() : std::string(text, std::min<size_t>(n, sizeof text - 1));
}

// ---- CXAxis ----

CXAxis::CXAxis(CGraph* chart, int tickLength, bool mirrored)
    : CGlyph(chart), m_tickLength(tickLength), m_mirrored(mirrored) {}

void CXAxis::SetRect(int left, int top, int right, int bottom) {
    CGlyph::SetRect(left, top, right, bottom);
    Recalculate();
}

void CXAxis::SetRect(const RECT& rect) {
    CGlyph::SetRect(rect);
    Recalculate();
}

void CXAxis::AddValue(float x) {
    if (!std::isfinite(x)) return;
    if (m_rangeEmpty) {
        m_visibleMax = m_visibleMin = m_fullMax = m_fullMin = x;
        m_rangeEmpty = false;
    }
    if (x > m_fullMax) {
        if (IsDoubleEqual(m_visibleMax, m_fullMax)) m_visibleMax = x;
        m_fullMax = x;
    }
    if (x < m_fullMin) m_fullMin = x;
}

// The request is cut to the full range: -10..50 within 0..100 becomes 0..50. The result is the
// chart's answer, or true for an axis without a chart.
bool CXAxis::SetVisibleRange(float min, float max) {
    m_visibleMin = std::max(min, m_fullMin);
    m_visibleMax = std::min(max, m_fullMax);
    return m_chart ? m_chart->UpdateRangesByX(m_visibleMin, m_visibleMax) : true;
}

// Cuts the visible range to the full one again and passes it to the chart, so callers change the
// full range before calling this.
void CXAxis::Recalculate() {
    if (m_rightExtension < 0) m_rightExtension = 0;
    SetVisibleRange(m_visibleMin, m_visibleMax);
}

// Worked in double, so that a pixel's value maps back to that pixel.
int CXAxis::ValueToPixel(float x) const {
    const double width = static_cast<double>(m_visibleMax) - m_visibleMin;
    // A range of zero width has no scale; every value then falls on the left edge.
    if (width == 0) return m_rect.left;
    const double scale = (m_rect.right - m_rect.left) / width;
    return m_rect.left + ToPixel((static_cast<double>(x) - m_visibleMin) * scale);
}

float CXAxis::PixelToValue(float column) const {
    // Interpolates between the columns of the two visible ends. They coincide when the range or
    // the rectangle has no width, and the visible minimum is returned rather than dividing by
    // zero.
    const double a = ValueToPixel(m_visibleMin), b = ValueToPixel(m_visibleMax);
    if (a == b) return m_visibleMin;
    const double t = (column - a) / (b - a);
    float value =
        static_cast<float>(m_visibleMax - (static_cast<double>(m_visibleMax) - m_visibleMin) * (1 - t));
    // The nearest float may lie just beside the column, and the pixel mapping truncates: a figure
    // anchored at the value would creep a pixel at every drop. Step to the float that maps back.
    const int target = static_cast<int>(column);
    // A column with a fraction has no whole pixel to map back to, so its value is returned
    // uncorrected. Otherwise at most eight neighbouring floats are tried.
    if (target != column) return value;
    for (int i = 0; i < 8 && ValueToPixel(value) != target; ++i)
        value = std::nextafter(value, ValueToPixel(value) < target ? HUGE_VALF : -HUGE_VALF);
    return value;
}

void CXAxis::GetRanges(float& visibleMin, float& visibleMax, float& fullMin, float& fullMax) const {
    visibleMin = m_visibleMin;
    visibleMax = m_visibleMax;
    fullMin = m_fullMin;
    fullMax = m_fullMax;
}

// A tenth of the visible width, so the step grows and shrinks with the zoom.
float CXAxis::ExtensionStep() const { return (m_visibleMax - m_visibleMin) * 10.0f / 100.0f; }

void CXAxis::ExtendRight() {
    const float d = ExtensionStep();
    m_rightExtension += d;
    // Compared before m_fullMax moves, and m_visibleMax is raised along with it, so a view that
    // reached the end still does. From 0..100 full and visible, the step is 10 and both end at
    // 110.
    if (IsDoubleEqual(m_fullMax, m_visibleMax)) m_visibleMax = m_fullMax + d;
    m_fullMax += d;
    Recalculate();
}

void CXAxis::ShrinkRight() {
    if (!IsDoubleEqual(m_rightExtension, 0)) {
        const float d = ExtensionStep();
        const bool reachesEnd = IsDoubleEqual(m_visibleMax, m_fullMax);
        m_rightExtension -= d;
        // Past the room that was left, the full maximum falls by that room only.
        const float newMax = m_rightExtension < 0 ? m_fullMax - d - m_rightExtension : m_fullMax - d;
        m_fullMax = newMax;
        if (reachesEnd) m_visibleMax = newMax;
        if (m_rightExtension < 0) m_rightExtension = 0;
    }
    Recalculate();
}

void CXAxis::ResetExtension() {
    // A view that ended elsewhere keeps its end, unless that now lies past the full maximum;
    // Recalculate then cuts it.
    if (IsDoubleEqual(m_visibleMax, m_fullMax)) m_visibleMax = m_fullMax - m_rightExtension;
    m_fullMax -= m_rightExtension;
    m_rightExtension = 0;
    Recalculate();
}

int CXAxis::GetHeight() const { return m_tickLength + 2 * GetCharHeight(); }

std::string CXAxis::FormatValue(double value) const { return FormatNumber(m_format, value); }

const std::map<int, SAxisLabel>& CXAxis::BuildLabels(HDC dc) {
    m_labels.clear();
    const std::string minText = FormatValue(m_visibleMin), maxText = FormatValue(m_visibleMax);
    const HGDIOBJ previous = m_style.font ? SelectObject(dc, m_style.font) : nullptr;
    // The wider text of the two visible ends, plus a gap of 5 pixels, is the room one label takes.
    const int slot = std::max(TextSize(dc, minText).cx, TextSize(dc, maxText).cx) + 5;
    if (previous) SelectObject(dc, previous);
    const int width = m_rect.right - m_rect.left;
    if (static_cast<double>(m_visibleMax) - m_visibleMin > 1e-10 && width > 0) {
        int n = width / slot;
        if (n < 2) n = 1;
        // With 400 pixels and a slot of 45, n is 8; a range of 0..100 then gives a raw step of
        // 12.5, rounded up to 20.
        const double step = RoundStep((static_cast<double>(m_visibleMax) - m_visibleMin) / n);
        // Starts at the multiple of the step at or below the visible minimum, so labels stay on
        // round values as the range moves; one that falls outside the rectangle is skipped.
        for (double v = std::floor(m_visibleMin / step) * step; v <= m_visibleMax; v += step) {
            const int c = ValueToPixel(static_cast<float>(v));
            if (c < m_rect.left || c > m_rect.right - 1) continue;
            const std::string text = FormatValue(v);
            // When the format has fewer decimals than the step needs, neighbours read alike: 1.0
            // and 1.2 are both "1" without decimals. The first one keeps the text.
            const bool repeated = std::any_of(m_labels.begin(), m_labels.end(),
                                              [&](const auto& label) { return label.second.text == text; });
            if (!repeated) m_labels[c] = SAxisLabel{static_cast<float>(v), text};
        }
    }
    // With no round value in view the visible minimum is labelled, half a slot in from the left
    // edge to leave room for its centred text.
    if (m_labels.empty()) m_labels[m_rect.left + slot / 2 + 1] = SAxisLabel{m_visibleMin, minText};
    // The columns stay and the labels change places from the ends inward: A, B, C at 10, 50, 90
    // become C, B, A. The map is ordered by column, so begin() is the leftmost.
    if (m_mirrored && !m_labels.empty()) {
        auto left = m_labels.begin();
        auto right = std::prev(m_labels.end());
        while (left->first < right->first) {
            std::swap(left->second, right->second);
            ++left;
            --right;
        }
    }
    return m_labels;
}

bool CXAxis::Draw(HDC dc) {
    const SGraphSettings& look = m_chart->GetSettings();
    const HBRUSH brush = CreateSolidBrush(look.panelColour);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    // The old brush goes back first, as GDI objects must not be deleted while selected; the pen
    // below is treated the same way.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    const HPEN pen = CreatePen(PS_SOLID, 1, look.xAxisLineColour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    DrawSegment(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.top);
    const int w = 9 * GetCharWidth();
    for (const auto& [c, label] : m_labels) {
        if (c < m_rect.left || c >= m_rect.right) continue;
        DrawSegment(dc, c, m_rect.top, c, m_rect.top + m_tickLength);
        RECT box{c - w / 2, m_rect.top + m_tickLength, c + w / 2, m_rect.bottom};
        DrawText(dc, label.text.c_str(), static_cast<int>(label.text.size()), &box, DT_CENTER);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    return true;
}

// ---- CAxis ----

CAxis::CAxis(CGraph* chart, int side, int decimals, int width, int labelSpacing, int tickLength)
    : CGlyph(chart), m_side(side), m_width(width), m_labelSpacing(labelSpacing), m_tickLength(tickLength) {
    SetDecimals(decimals);
    m_width = RequiredWidth();
}

// The ticks and value marks are not copied, so a copy needs ComputeTicks before it draws any tick.
CAxis::CAxis(const CAxis& other)
    : CGlyph(other),
      m_minimum(other.m_minimum),
      m_maximum(other.m_maximum),
      m_firstTick(other.m_firstTick),
      m_decimals(other.m_decimals),
      m_side(other.m_side),
      m_width(other.m_width),
      m_format(other.m_format),
      m_labelSpacing(other.m_labelSpacing),
      m_tickLength(other.m_tickLength),
      m_rangeEmpty(other.m_rangeEmpty) {}

CAxis& CAxis::operator=(const CAxis& other) {
    if (this == &other) return *this;
    CAxis copy(other);
    CGlyph::operator=(copy);
    m_minimum = copy.m_minimum;
    m_maximum = copy.m_maximum;
    m_firstTick = copy.m_firstTick;
    m_decimals = copy.m_decimals;
    m_side = copy.m_side;
    m_width = copy.m_width;
    m_format = copy.m_format;
    m_labelSpacing = copy.m_labelSpacing;
    m_tickLength = copy.m_tickLength;
    m_ticks.clear();
    m_rangeEmpty = copy.m_rangeEmpty;
    m_valueMarks.clear();
    return *this;
}

void CAxis::ResetRange() {
    m_minimum = m_maximum = 0;
    m_rangeEmpty = true;
}

void CAxis::ExtendRange(double low, double high) {
    // One end that is not finite discards the whole pair. The first pair is stored as given, so
    // low must not exceed high.
    if (!std::isfinite(low) || !std::isfinite(high)) return;
    if (m_rangeEmpty) {
        m_minimum = low;
        m_maximum = high;
        m_rangeEmpty = false;
        return;
    }
    m_minimum = std::min(m_minimum, low);
    m_maximum = std::max(m_maximum, high);
}

void CAxis::SetDecimals(int decimals) {
    m_decimals = decimals;
    m_format = "%." + std::to_string(decimals) + "f";
}

// Returns the pixels needed for the widest number, the tick and a margin, and sets the axis's
// decimals and format on the way, so it affects the labels too. For 0..5 a tenth of the range is
// 0.5, which gives one decimal and three characters, as in "0.5".
int CAxis::RequiredWidth() {
    const double a = std::max(std::fabs(m_maximum), std::fabs(m_minimum));
    const int digits = a > 1 ? static_cast<int>(std::trunc(std::log10(a))) + 1 : 1;
    const double s = (m_maximum - m_minimum) / 10;
    // An empty range is excluded because its tenth is zero and has no logarithm.
    int d = s < 1 && m_maximum != m_minimum ? static_cast<int>(std::trunc(std::ceil(-std::log10(s)))) : 0;
    // Without curves to match, the range alone decides.
    if (!m_valueMarks.empty()) {
        int largest = 0;
        for (const SValueMark& mark : m_valueMarks) largest = std::max(largest, mark.decimals);
        // The marks can only lower the number of decimals: if none of them has any, the axis shows
        // whole numbers.
        d = std::min(d, largest);
    }
    SetDecimals(d);
    int characters = digits + d + (m_minimum < 0 ? 1 : 0) + (d > 0 ? 1 : 0);
    // A mark's own number may be longer than the range's: 123.45 with two decimals takes 3 + 3 = 6
    // characters.
    for (const SValueMark& mark : m_valueMarks) {
        const double v = std::fabs(mark.value);
        int c = v > 1 ? static_cast<int>(std::trunc(std::log10(v))) + 1 : 1;
        if (mark.decimals > 0) c += mark.decimals + 1;
        characters = std::max(characters, c);
    }
    return GetCharWidth() * characters + m_tickLength + 3;
}

// Rows grow downward. The minimum lies 16 rows above the bottom and the maximum 14 below the top,
// which is where the 30 comes from: in a rectangle of rows 0 to 230, the values 0, 50 and 100 of
// 0..100 fall on rows 214, 114 and 14. A flat range puts every value on the minimum's row.
int CAxis::ValueToPixel(double value) const {
    const double range = m_maximum - m_minimum;
    const double scale = std::fabs(range) < 1e-8 ? 0 : (m_rect.bottom - m_rect.top - 30) / range;
    return m_rect.bottom - 16 - ToPixel((value - m_minimum) * scale);
}

double CAxis::PixelToValue(int row) const {
    const double range = m_maximum - m_minimum;
    // A flat range, or a rectangle with no height left between the margins, would divide by zero;
    // the minimum stands in.
    if (std::fabs(range) < 1e-8 || m_rect.bottom - m_rect.top - 30 == 0) return m_minimum;
    const double scale = (m_rect.bottom - m_rect.top - 30) / range;
    return m_minimum + (m_rect.bottom - 16 - row) / scale;
}

double CAxis::FractionToValue(double fraction) const {
    if (m_maximum == m_minimum && m_minimum == 0) return 0;
    return m_minimum + (m_maximum - m_minimum) * fraction;
}

double CAxis::UpperBoundWithMargin() const { return m_maximum + 0.05 * (m_maximum - m_minimum); }

const std::map<int, double>& CAxis::ComputeTicks(HDC dc) {
    if (m_chart) {
        const HFONT font = CreateFontIndirect(&m_chart->GetSettings().font);
        const HGDIOBJ previous = SelectObject(dc, font);
        // One line of the chart's font plus 5 pixels. An axis without a chart keeps the spacing it
        // was given.
        m_labelSpacing = TextSize(dc, FormatNumber(m_format, m_minimum)).cy + 5;
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    m_ticks.clear();
    const int top = m_rect.top, bottom = m_rect.bottom;
    if (m_maximum - m_minimum > 1e-10 && bottom > top) {
        int n = (bottom - top) / std::max(1, m_labelSpacing);
        if (n < 2) n = 1;
        double step = RoundStep((m_maximum - m_minimum) / n);
        const double least = std::pow(10.0, -m_decimals);
        // A step finer than the last decimal shown would print neighbours alike: without decimals,
        // 0.5 is raised to 1.
        if (least > step) step = least;
        m_firstTick = std::floor(m_minimum / step) * step;
        for (double v = m_firstTick; v <= m_maximum; v += step) {
            const int row = ValueToPixel(v);
            // The first multiple may lie below the minimum and still be kept, if it falls in the
            // margin under the minimum's row.
            if (top <= row && row <= bottom - 1) m_ticks[row] = v;
        }
        if (m_ticks.empty()) m_ticks[bottom - 1] = m_minimum;
    } else {
        // A flat range gets this single tick. Its row is just past the rectangle, so the tick line
        // is clipped, but Draw moves the text up into view.
        m_ticks[bottom] = m_minimum;
    }
    return m_ticks;
}

bool CAxis::Draw(HDC dc) {
    const SGraphSettings& look = m_chart->GetSettings();
    const RECT r = m_rect;
    const HRGN clip = CreateRectRgnIndirect(&r);
    SelectClipRgn(dc, clip);
    // SelectClipRgn works with a copy of the region, so the original can go at once.
    DeleteObject(clip);
    const COLORREF oldBack = SetBkColor(dc, look.panelColour);
    const HPEN pen = CreatePen(PS_SOLID, 1, look.valueAxisLineColour);
    const HBRUSH brush = CreateSolidBrush(look.panelColour);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    // Side 1 has its line on the right edge with ticks and text to the left of it; any other side
    // is the mirror image.
    const int x = m_side == 1 ? r.right - 1 : r.left;
    const int direction = m_side == 1 ? -1 : 1;
    DrawSegment(dc, x, r.top, x, r.bottom);
    const HFONT measure = CreateFontIndirect(&look.font);
    const HGDIOBJ current = SelectObject(dc, measure);
    const int h = TextSize(dc, "1.0").cy;
    SelectObject(dc, current);
    DeleteObject(measure);
    for (const auto& [row, value] : m_ticks) {
        DrawSegment(dc, x, row, x + direction * m_tickLength, row);
        // Keeps the whole text inside the axis: with a text height of 14 and rows 0 to 100, a tick
        // at row 2 has its text centred on row 7. The inner max keeps the upper limit from falling
        // below the lower one, which std::clamp requires, when the axis is shorter than a line.
        const int y = std::clamp(row, r.top + h / 2, std::max(r.top + h / 2, r.bottom - h / 2));
        const std::string text = FormatNumber(m_format, value);
        if (m_side == 1) {
            RECT box{r.left, y - h / 2, x - m_tickLength - 1, y + h / 2};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_RIGHT | DT_VCENTER);
        } else {
            RECT box{x + m_tickLength + 1, y - h / 2, r.right, y + h / 2};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_VCENTER);
        }
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    RECT whole{};
    m_chart->GetRect(whole);
    const HRGN chartClip = CreateRectRgnIndirect(&whole);
    // The clip is widened to the whole chart, not removed, so what is drawn next on this device
    // context stays within the chart.
    SelectClipRgn(dc, chartClip);
    DeleteObject(chartClip);
    SetBkColor(dc, oldBack);
    return true;
}

}  // namespace QvOptionGraph
