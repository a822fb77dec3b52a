/*
 * Converts times to pixels and back for the label strip of a chart, in two ways. CTimeAxis gathers
 * times into day, week or month segments; Relayout widens them to whole bars and packs them end to
 * end as axis seconds, and PlaceView derives the visible window and the scale that TimeToX and
 * XToTime read. CNonLinearAxis gives its points one slot apiece and works on indexes instead.
 * Adding times or bar intervals moves nothing by itself: Recalculate, or Relayout on the time
 * axis, has to run before positions are asked for. BuildLabels then fills the two label maps from
 * the current window, and Draw paints what they hold.
 */
#include "terminal/charts/TimeAxis.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"

namespace QvGraph {
namespace {

// Must stay ascending, since FirstStepAtLeast returns the first entry that is large enough. The
// entries divide 86400 evenly.
constexpr int kTimeSteps[] = {1,    2,    5,    10,   30,    60,    300,   600,  900,
                              1800, 3600, 5400, 7200, 10800, 14400, 21600, 43200};

int FirstStepAtLeast(std::int64_t k) {
    for (const int step : kTimeSteps)
        if (step >= k) return step;
    // Anything above 43200 has no step; BuildSegmentLabels takes the 0 as "no time labels".
    return 0;
}

// Half away from zero.
std::int64_t RoundHalfAway(double v) {
    return v > 0 ? static_cast<std::int64_t>(v + 0.5) : static_cast<std::int64_t>(v - 0.5);
}

// The bar start of t for a step of `interval` seconds (weeks and months by the calendar).
TimeValue BarStart(TimeValue t, TimeValue interval) { return RoundTimeToPeriod(t, interval); }

}  // namespace

int PickTimeStep(int pixels, std::int64_t seconds, int spacing) {
    if (spacing <= 0) return 0;
    const int n = pixels / spacing;
    if (n <= 0) return 0;
    // The +1 makes up for the truncating division, so labels never come closer than `spacing`. 600
    // pixels at 36 apart hold 16 labels; 27000 seconds give 1687 + 1 = 1688, hence 1800. An exact
    // quotient also moves up: 10800 becomes 10801 and picks 14400.
    return FirstStepAtLeast(seconds / n + 1);
}

// ---- the strip ----

void CXAxisStrip::SetRect(int left, int top, int right, int bottom) {
    CGlyph::SetRect(left, top, right, bottom);
    Recalculate();
}

// Both overloads lay out again because the scale and the visible range depend on the rectangle's
// width.
void CXAxisStrip::SetRect(const RECT& rect) {
    CGlyph::SetRect(rect);
    Recalculate();
}

void CXAxisStrip::AddBarInterval(int seconds) {
    // A multiset, as several draws may share one interval: the interval has to stay until the last
    // of them is removed.
    if (seconds != 0) m_barIntervals.insert(seconds);
    // A new count makes the bar bounds cached in the segments stale and makes the next Relayout
    // start from the first segment.
    ++m_intervalsChanges;
}

void CXAxisStrip::RemoveBarInterval(int seconds) {
    if (seconds == 0 || m_barIntervals.empty()) return;
    // Erases through the iterator to drop a single entry; erasing by value would drop the equal
    // intervals of other draws too.
    if (auto found = m_barIntervals.find(seconds); found != m_barIntervals.end()) m_barIntervals.erase(found);
    ++m_intervalsChanges;
}

// The set is sorted, so its last entry is the largest. The 1 for an empty set makes Relayout's
// half-bar lead-in 1 / 2 = 0.
int CXAxisStrip::GetLargestInterval() const { return m_barIntervals.empty() ? 1 : *m_barIntervals.rbegin(); }

HFONT CXAxisStrip::AxisFont() const {
    if (m_font.font) return m_font.font;
    return m_chart ? m_chart->GetSettings().hFont : nullptr;
}

SIZE CXAxisStrip::MeasureDigit(HDC dc) const {
    SIZE size{0, 0};
    const HFONT font = AxisFont();
    const HWND window = m_chart ? m_chart->GetWindow() : nullptr;
    // Without a device context the window's own is borrowed, and only then released below, after
    // the old font is selected back into it.
    const HDC target = dc ? dc : GetDC(window);
    if (!target) return size;
    const HGDIOBJ old = font ? SelectObject(target, font) : nullptr;
    GetTextExtentPoint32(target, "0", 1, &size);
    if (old) SelectObject(target, old);
    if (!dc) ReleaseDC(window, target);
    return size;
}

bool CXAxisStrip::Draw(HDC dc) {
    const SGraphSettings& look = m_chart->GetSettings();
    const SIZE digit = MeasureDigit(dc);
    const int w = digit.cx, h = digit.cy;
    const int L = LabelWidthDigits() * w;

    const HBRUSH brush = CreateSolidBrush(look.roundcolor);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    Rectangle(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    // The brush has to leave the device context before it is deleted; the pen is handled the same
    // way at the end, after the ticks have used it.
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    const COLORREF oldBack = SetBkColor(dc, look.roundcolor);
    const HPEN pen = CreatePen(PS_SOLID, 1, look.haxiscolor);
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    MoveToEx(dc, m_rect.left, m_rect.top, nullptr);
    LineTo(dc, m_rect.right, m_rect.top);

    const int tickBottom = m_rect.top + m_tickLength;
    for (const auto& [x, label] : m_timeLabels) {
        // The maps may hold labels outside the strip; for times these are skipped, while dates
        // left of the edge go through the pinning below.
        if (x < m_rect.left || x >= m_rect.right) continue;
        MoveToEx(dc, x, m_rect.top, nullptr);
        LineTo(dc, x, tickBottom);
        RECT box{x - L / 2, tickBottom, x + L / 2, m_rect.bottom};
        DrawText(dc, label.text.c_str(), static_cast<int>(label.text.size()), &box, DT_CENTER);
    }

    const int t2 = tickBottom + h;
    for (auto it = m_dayLabels.begin(); it != m_dayLabels.end(); ++it) {
        const int x = it->first;
        const std::string& text = it->second.text;
        // A date with room for half its box left of x is centred on it like a time.
        if (x >= m_rect.left + L / 2) {
            RECT box{x - L / 2, t2, x + L / 2, m_rect.bottom};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER);
            continue;
        }
        const auto next = std::next(it);
        // A date too near the left edge, or scrolled past it, is pinned to the edge so that the
        // leftmost day stays named. One already past the edge is dropped when the next entry is
        // within one and a half label widths, since the two would overlap: with L = 102, the next
        // must lie more than 153 pixels from the edge.
        if (x >= m_rect.left || next == m_dayLabels.end() || next->first > m_rect.left + (3 * L) / 2) {
            const int xx = std::max(x, static_cast<int>(m_rect.left) + PinnedDateOffset());
            RECT box{xx, t2, xx + L, m_rect.bottom};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, 0);
        }
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetBkColor(dc, oldBack);
    return true;
}

// ---- time axis: segments ----

TimeValue CTimeAxis::PeriodStart(TimeValue t) const {
    if (!m_barIntervals.empty()) {
        // The smallest interval decides how times are grouped: weeks or months serve as segments
        // only when no finer bars are shown. When it changes, the keys in m_segments no longer fit
        // and Regroup has to rebuild them.
        const int smallest = *m_barIntervals.begin();
        if (smallest == kWeekPeriod) return GetWeekStart(t);
        if (smallest == kMonthPeriod) return GetMonthStart(t);
    }
    return GetDayStart(t);
}

bool CTimeAxis::AddTimeOutside(TimeValue t) {
    // The day is noted before the segment is touched, so that Regroup can later rebuild from
    // m_knownDays alone.
    KnowDay(t, t);
    return PlaceInSegment(t);
}

void CTimeAxis::KnowDay(TimeValue first, TimeValue last) {
    // Days come at or near the end.
    auto at = m_knownDays.end();
    while (at != m_knownDays.begin() && at[-1].start > first) --at;
    // `at` is the first day starting after `first`, so only the entry before it can contain the
    // time.
    if (at != m_knownDays.begin() && first < at[-1].end) {
        SKnownDay& day = at[-1];
        day.first = std::min(day.first, first);
        day.last = std::max(day.last, last);
        return;
    }
    SKnownDay day{GetDayStart(first), GetNextDayStart(first), first, last};
    // A time whose local day cannot be had is a day by itself.
    if (!(day.start <= first && last < day.end)) {
        day.start = first;
        day.end = last + 1;
    }
    // Not into the next day's span, which begins after this one's end.
    if (at != m_knownDays.end()) day.end = std::min(day.end, at->start);
    // Inserting at `at` keeps the days ascending and apart, which the backward search above and
    // AddTime's look at the last entry rely on.
    m_knownDays.insert(at, day);
}

void CTimeAxis::AddTimes(const TimeValue* times, int count) {
    if (count <= 0) return;
    const TimeValue* const last = times + count;
    // A day's times all go to one segment, so its first and last time place the rest; the sets of
    // one row bring the same times in one block each, which find their days known.
    for (const TimeValue* run = times; run != last;) {
        // The binary search needs the block in ascending order.
        const TimeValue* runEnd = std::lower_bound(run, last, GetNextDayStart(*run));
        // Takes at least one time per round, so the loop still advances when the next day's start
        // is not after the time itself.
        if (runEnd == run) ++runEnd;
        KnowDay(*run, runEnd[-1]);
        PlaceInSegment(*run);
        PlaceInSegment(runEnd[-1]);
        run = runEnd;
    }
}

bool CTimeAxis::PlaceInAnySegment(TimeValue t) {
    // Points into m_segments; map nodes do not move on insertion, so the pointer holds until
    // Regroup clears the map. The shortcut covers only the day that made the segment, so other
    // days of a week or month segment go through the lookup.
    SSegment* segment = const_cast<SSegment*>(m_remembered.segment);
    if (!segment || t < segment->dayStart || t >= segment->dayEnd) {
        const TimeValue key = PeriodStart(t);
        auto found = m_segments.find(key);
        if (found == m_segments.end()) {
            SSegment fresh;
            // A provisional range of one second at offset 0; Relayout sets the real bounds and
            // offset, which is why a new segment returns true.
            fresh.firstTime = fresh.lastTime = fresh.rangeStart = t;
            fresh.rangeEnd = t + 1;
            fresh.dayStart = GetDayStart(t);
            // The local day's own end: a day of a clock change is an hour shorter or longer.
            fresh.dayEnd = GetNextDayStart(t);
            m_segments.emplace(key, fresh);
            m_remembered.segment = nullptr;
            m_changedFrom = std::min(m_changedFrom, t);
            return true;
        }
        segment = &found->second;
        m_remembered.segment = segment;
    }
    if (t < segment->firstTime) {
        segment->firstTime = t;
        m_changedFrom = std::min(m_changedFrom, t);
        return true;
    }
    // A time between the first and last known ones changes no bounds, so no layout is needed.
    if (t < segment->lastTime) return false;
    return ExtendSegment(*segment, t);
}

void CTimeAxis::Regroup() {
    m_segments.clear();
    // The minimum value is the mark for "lay out everything"; the remembered pointer is dropped
    // because its segment is gone. The caller still has to lay the axis out afterwards.
    m_changedFrom = std::numeric_limits<TimeValue>::min();
    m_remembered.segment = nullptr;
    for (const SKnownDay& day : m_knownDays) {
        PlaceInSegment(day.first);
        PlaceInSegment(day.last);
    }
}

TimeValue CTimeAxis::FloorToBars(TimeValue t) const {
    TimeValue floor = t;
    // Without intervals the time itself is the bound.
    for (const int i : m_barIntervals) floor = std::min(floor, BarStart(t, i));
    return floor;
}

TimeValue CTimeAxis::CeilToBars(TimeValue t) const {
    TimeValue until = 0;
    return CeilToBars(t, until);
}

TimeValue CTimeAxis::CeilToBars(TimeValue t, TimeValue& until) const {
    // At least one second past t, so a segment with a single time still has width.
    TimeValue ceil = t + 1;
    until = t + 1;
    bool first = true;
    for (const int i : m_barIntervals) {
        // With bars around t ending at 10:08 and 10:10, the result is 10:10 and `until` is 10:08.
        // ExtendSegment uses `until` to let ticks before 10:08 pass without a new layout.
        const TimeValue end = BarStart(t, i) + i;
        ceil = std::max(ceil, end);
        until = first ? end : std::min(until, end);
        first = false;
    }
    return ceil;
}

// The bounds as laid out, not the data's own times: the start includes the half-bar lead-in and
// the end in GetLastTime the right margin.
TimeValue CTimeAxis::GetFirstTime() const {
    return m_segments.empty() ? 0 : m_segments.begin()->second.rangeStart;
}

TimeValue CTimeAxis::GetLastTime() const {
    return m_segments.empty() ? 0 : m_segments.rbegin()->second.rangeEnd;
}

// ---- time axis: layout and view ----

void CTimeAxis::Recalculate() {
    Relayout();
    if (m_chart) m_chart->SetTimeRange(m_leftTime, m_rightTime);
}

void CTimeAxis::Relayout() {
    m_remembered.segment = nullptr;
    // From the segment before the one of the earliest change (which may have held the margin) on;
    // all of them after other bar intervals.
    auto from = m_segments.begin();
    // For a change on Wednesday among Monday to Wednesday, upper_bound gives the end and two steps
    // back give Tuesday, so Monday keeps its place. With no change at all the last two segments
    // are still redone, which picks up a new right margin.
    if (m_laidOutChanges == m_intervalsChanges && m_changedFrom != std::numeric_limits<TimeValue>::min()) {
        from = m_segments.upper_bound(m_changedFrom);
        for (int back = 0; back < 2 && from != m_segments.begin(); ++back) --from;
    }
    m_laidOutChanges = m_intervalsChanges;
    m_changedFrom = std::numeric_limits<TimeValue>::max();
    // The segment started from keeps its old offset, as nothing before it has moved.
    std::int64_t total = from == m_segments.end() ? 0 : from->second.offset;
    bool first = from == m_segments.begin();
    for (auto segment = from; segment != m_segments.end(); ++segment) {
        SSegment& s = segment->second;
        // After an interval change both bounds are rounded again; otherwise, below, only a bound
        // whose time has moved.
        if (s.boundsVersion != m_intervalsChanges) {
            s.boundsVersion = m_intervalsChanges;
            s.flooredFrom = s.firstTime;
            s.floored = FloorToBars(s.firstTime);
            s.ceiledFrom = s.lastTime;
            s.ceiled = CeilToBars(s.lastTime, s.ceiledUntil);
        }
        if (s.flooredFrom != s.firstTime) s.floored = FloorToBars(s.flooredFrom = s.firstTime);
        if (s.ceiledFrom != s.lastTime) s.ceiled = CeilToBars(s.ceiledFrom = s.lastTime, s.ceiledUntil);
        // The first segment starts half the largest bar early: 150 seconds for 300-second bars.
        s.rangeStart = s.floored - (first ? GetLargestInterval() / 2 : 0);
        // Assigned afresh from the cached bound, which removes a margin added by an earlier layout
        // before the last segment gets it again below.
        s.rangeEnd = s.ceiled;
        s.offset = total;
        total += s.rangeEnd - s.rangeStart;
        first = false;
    }
    if (!m_segments.empty()) {
        m_segments.rbegin()->second.rangeEnd += m_rightMargin;
        total += m_rightMargin;
    }
    const std::int64_t oldTotal = m_total;
    // A view that showed everything goes on showing everything.
    if (m_viewWidth >= oldTotal) m_viewWidth = total;
    if (oldTotal != 0 && oldTotal != total)
        m_rightEdge = static_cast<std::int64_t>(static_cast<double>(m_rightEdge) / oldTotal * total);
    m_total = total;
    // Decides whether the view follows the end or stays on its time. If the total grows from 1000
    // to 1100, an edge at 1000 has been scaled to 1100 and goes to the new end, while one at 500
    // has become 550 and is put back where m_rightTime now lies.
    if (m_rightEdge < oldTotal) {
        m_rightEdge = TimeToAxisSeconds(m_rightTime);
    } else {
        m_rightEdge = total;
        m_rightTime = AxisSecondsToTime(total);
    }
    // Needs the new m_total and segment offsets, since it clamps to the one and converts with the
    // other.
    PlaceView(m_viewWidth, m_rightEdge);
}

void CTimeAxis::SetView(std::int64_t w, std::int64_t r, int) {
    PlaceView(w, r);
    if (m_chart) m_chart->SetTimeRange(m_leftTime, m_rightTime);
}

void CTimeAxis::PlaceView(std::int64_t w, std::int64_t r) {
    m_rightEdge = r;
    // The floor of 3 applies even to a shorter total, which keeps the scale above zero. With a
    // total of 10000, a request for width 20000 and edge 500 gives 10000 for both.
    m_viewWidth = std::max<std::int64_t>(std::min(w, m_total), 3);
    m_rightEdge = std::max(std::min(m_rightEdge, m_total), m_viewWidth);
    m_leftTime = AxisSecondsToTime(m_rightEdge - m_viewWidth);
    m_rightTime = AxisSecondsToTime(m_rightEdge);
    const int width = m_rect.right - m_rect.left;
    // Without a width the scale falls back to 1, so TimeToX never divides by zero.
    m_scale = width > 0 ? static_cast<double>(m_viewWidth) / width : 1.0;
}

// Room for the ticks and two rows of text, times above dates.
int CTimeAxis::GetHeight() const { return 2 * MeasureDigit(nullptr).cy + m_tickLength + 3; }

// ---- time axis: conversions ----

const CTimeAxis::SSegment* CTimeAxis::FindSegment(TimeValue t) const {
    const SSegment* remembered = m_remembered.segment;
    // Conversions tend to ask for the same day repeatedly, so the last hit is tried before the
    // map; it is mutable because this runs in const methods.
    if (remembered && t >= remembered->dayStart && t < remembered->dayEnd) return remembered;
    auto found = m_segments.find(PeriodStart(t));
    if (found == m_segments.end()) return nullptr;
    m_remembered.segment = &found->second;
    return &found->second;
}

std::int64_t CTimeAxis::TimeToAxisSeconds(TimeValue t) const {
    if (const SSegment* s = FindSegment(t)) {
        // Times outside the laid-out range stick to its ends. For a segment at offset 30000
        // covering 36000 to 64800, time 37000 gives 31000, time 35000 gives 30000 and time 70000
        // gives 58800.
        const TimeValue clamped = std::max(t, s->rangeStart);
        if (clamped > s->rangeEnd) return s->offset + s->rangeEnd - s->rangeStart;
        return s->offset + clamped - s->rangeStart;
    }
    if (m_segments.empty()) return 0;
    auto next = m_segments.upper_bound(PeriodStart(t));
    if (next == m_segments.end()) {
        const SSegment& last = m_segments.rbegin()->second;
        return last.offset + t - last.rangeStart;
    }
    const SSegment& s = next->second;
    // A segment's range may begin before its own period, through bar rounding or the lead-in, so a
    // time without a segment can still lie inside the next one's range.
    return t < s.rangeStart ? s.offset : s.offset + t - s.rangeStart;
}

TimeValue CTimeAxis::AxisSecondsToTime(std::int64_t a) const {
    if (m_segments.empty()) return 0;
    const auto lastKey = m_segments.rbegin()->first;
    for (const auto& [key, s] : m_segments) {
        // Both ends count as inside, so a position shared by two segments goes to the earlier one.
        if (a < s.offset || a > s.offset + s.rangeEnd - s.rangeStart) continue;
        // Bars may carry a segment past dayEnd; such positions are held to the last second before
        // it. With offset 0, start 32400 and dayEnd 86400 the limit is 53999, which gives 86399.
        // The last segment is exempt because it carries the right margin.
        const std::int64_t dayLimit = s.offset + (s.dayEnd - s.rangeStart) - 1;
        if (a > dayLimit && key != lastKey) a = dayLimit;
        return a + s.rangeStart - s.offset;
    }
    const SSegment& last = m_segments.rbegin()->second;
    return a + last.rangeStart - last.offset;
}

int CTimeAxis::TimeToX(TimeValue t) const {
    // Seconds from the view's left edge, which lies at m_rightEdge - m_viewWidth. For edge 10000,
    // width 4000 and 800 pixels the scale is 5, so axis second 7000 falls 200 pixels in. Positions
    // outside the view give x outside the rectangle.
    const double seconds = static_cast<double>(TimeToAxisSeconds(t) + m_viewWidth - m_rightEdge);
    return static_cast<int>(seconds / m_scale) + m_rect.left;
}

TimeValue CTimeAxis::XToTime(double x) const {
    auto onSegment = [&](const SSegment& s, TimeValue& result) {
        const int x1 = TimeToX(s.rangeStart), x2 = TimeToX(s.rangeEnd);
        if (x < x1 || x > x2) return false;
        // A segment squeezed into one pixel has no width to interpolate over.
        if (x1 == x2) {
            result = s.rangeEnd;
            return true;
        }
        // Measured back from the segment's end: for pixels 100 to 300 over 4000 seconds, x = 150
        // gives a share of 0.75, so 3000 seconds before the end.
        const double share = 1.0 - (x - x1) / static_cast<double>(x2 - x1);
        result = s.rangeEnd - RoundHalfAway(share * static_cast<double>(s.rangeEnd - s.rangeStart));
        return true;
    };
    TimeValue result = 0;
    // The remembered segment is tried first only if it is wholly in view; otherwise the scan in
    // time order decides.
    if (const SSegment* s = m_remembered.segment;
        s && m_leftTime <= s->rangeStart && s->rangeEnd <= m_rightTime && onSegment(*s, result))
        return result;
    for (const auto& [key, s] : m_segments)
        if (onSegment(s, result)) return result;
    return 0;
}

TimeValue CTimeAxis::ShiftTime(TimeValue t, std::int64_t n, std::int64_t i) const {
    // Bars of a day or longer span the gaps themselves, and a lone segment has none, so plain
    // arithmetic does.
    if (m_segments.size() < 2 || i >= kSecondsPerDay) return t + n * i;
    auto segment = m_segments.find(PeriodStart(t));
    if (segment == m_segments.end()) return t + n * i;
    std::int64_t rest = n * i;
    for (;;) {
        if (t + rest <= segment->second.lastTime) return t + rest;
        // Uses up what is left of this segment and goes on from the next one's first time. Three
        // 300-second bars from 400 seconds before the last time leave 500 to count from the next
        // segment's first time; after the final segment the rest is simply added.
        const std::int64_t used = segment->second.lastTime - t;
        if (++segment == m_segments.end()) return t + rest;
        t = segment->second.firstTime;
        rest -= used;
    }
}

int CTimeAxis::GetBarHalfWidth(int interval) const {
    const std::int64_t width = m_rect.right - m_rect.left;
    // Two halves per visible bar plus some spare, at most 30 pixels. 800 pixels showing 3000
    // seconds of 60-second bars give 800 / (50 * 2 + 8) = 7. The 8 also keeps the divisor above
    // zero when less than one bar is visible.
    return static_cast<int>(std::min<std::int64_t>(30, width / ((m_viewWidth / interval) * 2 + 8)));
}

double CTimeAxis::GetBarHalfWidthExact(int interval) const {
    const double width = m_rect.right - m_rect.left;
    return std::min(30.0, width / static_cast<double>((m_viewWidth / interval) * 2 + 8));
}

// ---- time axis: labels ----

const CXAxisStrip::Labels& CTimeAxis::BuildLabels(HDC dc, Labels* days) {
    const HFONT font = AxisFont();
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // If the font cannot be selected, the labels of the previous build stay as they are.
    if (font && !old) return m_timeLabels;
    SIZE digit{0, 0};
    GetTextExtentPoint32(dc, "0", 1, &digit);
    m_timeLabels.clear();
    m_dayLabels.clear();
    const int Wd = 10 * digit.cx;
    const int xL = TimeToX(m_leftTime);
    const int xR = TimeToX(std::max<TimeValue>(0, m_rightTime - 3));
    const int n = Wd > 0 ? (xR - xL) / Wd : 0;
    // The time between dates that leaves each about ten digit widths; INT_MAX when not even one
    // fits.
    const std::int64_t gap = n > 0 ? (m_rightTime - m_leftTime - 3) / n : INT_MAX;
    // Placed so far left that the first visible date passes the spacing test.
    int lastX = xL - Wd - 10;
    TimeValue lastDay = 0;
    for (const auto& [key, s] : m_segments) {
        // Rounding or the lead-in can start the range on the evening before; the label then goes
        // to the start of the day that holds the data, so it shows the right date.
        const TimeValue d =
            GetDayStart(s.rangeStart) < GetDayStart(s.firstTime) ? GetDayStart(s.firstTime) : s.rangeStart;
        if (d > m_rightTime) break;
        if (s.rangeEnd <= m_leftTime) continue;
        const int x = TimeToX(d);
        if (d - lastDay > gap && x - lastX >= Wd) {
            m_dayLabels[x] = SAxisLabel{d, FormatLocalTime(d, "%d.%m.%y")};
            lastDay = d;
            lastX = x;
        } else {
            // The day's position is still recorded, with empty text.
            m_dayLabels[x] = SAxisLabel{d, ""};
        }
        BuildSegmentLabels(s, digit.cx);
    }
    if (days && !m_segments.empty()) *days = m_dayLabels;
    if (old) SelectObject(dc, old);
    return m_timeLabels;
}

void CTimeAxis::BuildSegmentLabels(const SSegment& s, int w) {
    // Types 0 and 1 choose the step from the room available; type 2 follows the bar interval of
    // the first draw in the first zone. Others get no time labels.
    if (m_intervalType < 0 || m_intervalType > 2) return;
    const int x1 = TimeToX(s.rangeStart), x2 = TimeToX(s.rangeEnd);
    const std::int64_t span = s.rangeEnd - s.rangeStart;
    int A = 9 * w;
    const int B = 3 * w;
    std::int64_t step = 0;
    const char* longText = "%H:%M";
    const char* shortText = ":%M";
    if (m_intervalType == 0 || m_intervalType == 1) {
        const int n = A > 0 ? (x2 - x1) / A : 0;
        if (n <= 0) return;
        step = FirstStepAtLeast(span / n + 1);
        if (step == 0) return;
        if (step >= 60) {
            A = 6 * w;
            // Labels without seconds are narrower, so the step is chosen again at six digit widths
            // and may become finer: with 6-pixel digits, 27000 seconds over 600 pixels move from
            // 3600 to 1800. It never drops below 60, as the text has no seconds to tell such
            // labels apart.
            step = std::max(60, PickTimeStep(x2 - x1, span, 6 * w));
        } else {
            longText = "%H:%M:%S";
            shortText = ":%S";
        }
    } else {
        if (!m_chart || m_chart->GetZones().empty()) return;
        const auto& draws = m_chart->GetZones().front()->GetGraphDraws();
        if (draws.empty()) return;
        const int interval = draws.begin()->second->GetParams().interval;
        if (interval <= 0) return;
        if (interval >= 60) {
            A = 6 * w;
            const int picked = PickTimeStep(x2 - x1, span, 6 * w);
            if (picked == 0) return;
            // Labels come no denser than the bars, and no denser than a minute.
            step = std::max(interval, std::max(picked, 60));
        } else {
            step = interval;
        }
    }
    const TimeValue day0 = GetDayStart(s.firstTime);
    const TimeValue bar = BarStart(s.rangeStart, step);
    // Starts on a bar boundary, but not before the day of the first data.
    TimeValue t = bar > day0 ? bar : day0;
    // Stops with that day's 24 hours, so a week or month segment is labelled on its first day
    // only.
    const TimeValue e = std::min(s.rangeEnd, day0 + kSecondsPerDay - 1);
    for (; t <= m_rightTime && t <= e; t += step) {
        if (t < m_leftTime || t < s.rangeStart) continue;
        const int x = TimeToX(t);
        // Text shrinks towards the segment's ends so that neighbours do not collide. With A = 36
        // and B = 18, the full time needs more than 18 pixels to both ends, the short form more
        // than 9, and anything closer is a bare tick.
        const char* format = x1 + A / 2 < x && x < x2 - A / 2   ? longText
                             : x1 + B / 2 < x && x < x2 - B / 2 ? shortText
                                                                : nullptr;
        m_timeLabels[x] = SAxisLabel{t, format ? FormatLocalTime(t, format) : ""};
    }
}

// ---- non-linear axis ----

void CNonLinearAxis::AddTime(TimeValue t) {
    if (m_times.empty() || t >= m_times.back()) m_times.push_back(t);
}

void CNonLinearAxis::RemoveLast(int n) {
    if (n <= 0) return;
    // The count is compared first because the unsigned subtraction would wrap when more points are
    // removed than exist.
    m_times.resize(n >= GetCount() ? 0 : m_times.size() - n);
}

int CNonLinearAxis::GetHeight() const { return m_tickLength + 2 * MeasureDigit(nullptr).cy; }

std::int64_t CNonLinearAxis::Slots() const {
    const std::int64_t margin = m_lastIndex == GetCount() - 1 ? m_rightMargin : 0;
    return m_viewWidth + margin;
}

void CNonLinearAxis::SetView(std::int64_t w, std::int64_t r) {
    const std::int64_t n = GetCount();
    if (n == 0) return;
    std::int64_t W = std::min(w, n);
    std::int64_t R = std::min(r, n - 1);
    // A narrow view is widened to five points. Of 100 points, width 2 ending at 50 becomes 46 to
    // 50, and width 2 ending at 3 becomes 0 to 4 once the clamp below has raised the end. With 8
    // points and an end of 4 there is too little room, so all are shown.
    if (W < 5) {
        const std::int64_t before = W;
        if (R > 5) {
            W = 5;
        } else if (R + 5 < n) {
            W = 5;
            R = R + before - 5;
        } else {
            W = n;
            R = n - 1;
        }
    }
    // The window may not begin before point 0.
    R = std::max(R, W - 1);
    m_viewWidth = W;
    m_lastIndex = R;
    m_firstIndex = static_cast<int>(std::max<std::int64_t>(0, R - W + 1));
    if (m_firstIndex < n) m_leftTime = m_times[m_firstIndex];
    if (R < n) m_rightTime = m_times[R];
    if (m_chart) m_chart->SetTimeRange(m_leftTime, m_rightTime);
}

void CNonLinearAxis::Recalculate() {
    const int n = GetCount();
    const int old = m_previousCount;
    // A view that ended on the last point follows new ones, and one that showed all points still
    // does. With 100 points, width 50 and last index 99, one more point moves the view to 51 to
    // 100.
    if (m_lastIndex >= old - 1) m_lastIndex = n;
    if (m_viewWidth >= old) m_viewWidth = n;
    m_previousCount = n;
    m_viewWidth = std::min<std::int64_t>(m_viewWidth, n);
    m_lastIndex = std::min<std::int64_t>(m_lastIndex, n - 1);
    SetView(m_viewWidth, m_lastIndex);
}

int CNonLinearAxis::TimeToX(TimeValue t) const {
    // A time between two points takes the later one's place; one after the last point lands a slot
    // beyond it.
    const auto i = std::lower_bound(m_times.begin(), m_times.end(), t) - m_times.begin();
    const std::int64_t D = Slots();
    const double f = D > 0 ? static_cast<double>(i - m_firstIndex) / static_cast<double>(D) : 0.0;
    return static_cast<int>((m_rect.right - m_rect.left) * f) + m_rect.left;
}

int CNonLinearAxis::IndexToX(int i) const {
    if (i >= GetCount()) return 0;
    const std::int64_t D = Slots();
    if (D <= 0) return m_rect.left;
    // Multiplied in 64 bits before dividing. For 600 pixels, 60 slots and first index 40, index 55
    // lies 150 pixels in.
    return static_cast<int>(static_cast<std::int64_t>(m_rect.right - m_rect.left) * (i - m_firstIndex) / D) +
           m_rect.left;
}

std::int64_t CNonLinearAxis::NearestIndex(int x) const {
    const int width = m_rect.right - m_rect.left;
    if (width <= 0 || x < m_rect.left || x > m_rect.right) return -1;
    // The 0.5 rounds to the nearest slot. The result may exceed the last index while the right
    // margin is in view, so callers check it against the count.
    return static_cast<std::int64_t>(static_cast<double>(Slots()) * (x - m_rect.left) / width + m_firstIndex +
                                     0.5);
}

int CNonLinearAxis::XToIndex(int x) const {
    const std::int64_t k = NearestIndex(x);
    return k > 0 && k < GetCount() ? static_cast<int>(k) : 0;
}

TimeValue CNonLinearAxis::XToTime(int x) const {
    const std::int64_t k = NearestIndex(x);
    if (k > 0 && k < GetCount()) return m_times[k];
    // In the right margin the last point's time is given, whereas XToIndex gives 0 there.
    if (k >= GetCount() && !m_times.empty()) return m_times.back();
    return 0;
}

int CNonLinearAxis::SnapX(POINT& point) const {
    const std::int64_t k = NearestIndex(point.x);
    const std::int64_t D = Slots();
    if (k <= 0 || k >= GetCount() || D <= 0) return 0;
    // Rounded, where IndexToX truncates, so the two can differ by a pixel: two slots of 500 / 60
    // pixels make 17 here and 16 there.
    point.x = static_cast<int>(static_cast<double>(k - m_firstIndex) * (m_rect.right - m_rect.left) / D +
                               m_rect.left + 0.5);
    return 1;
}

int CNonLinearAxis::GetBarHalfWidth() const {
    if (m_viewWidth == 0) return 0;
    const std::int64_t width = m_rect.right - m_rect.left;
    // The margin counts here even when the view is away from the end, so bars keep their width
    // while the view is scrolled.
    return static_cast<int>(std::min<std::int64_t>(30, width / ((m_rightMargin + m_viewWidth) * 2 + 8)));
}

const CXAxisStrip::Labels& CNonLinearAxis::BuildLabels(HDC dc, Labels* days) {
    const HFONT font = AxisFont();
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (font && !old) return m_timeLabels;
    SIZE digit{0, 0};
    GetTextExtentPoint32(dc, "0", 1, &digit);
    m_timeLabels.clear();
    m_dayLabels.clear();
    const int A = 10 * digit.cx, B = 5 * digit.cx;
    int lastDateX = 0, lastTimeX = 0;
    TimeValue lastDateTime = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const TimeValue t = m_times[i];
        // Relies on the ascending order that AddTime keeps.
        if (t > m_rightTime) break;
        if (t <= m_leftTime) continue;
        const int x = IndexToX(i);
        // The labelled day is updated only when a date is written, so a date without room at its
        // first point is tried again at later points of the same day.
        if (x - lastDateX > A && GetDayStart(t) != GetDayStart(lastDateTime)) {
            m_dayLabels[x] = SAxisLabel{t, FormatLocalTime(t, "%d.%m.%y")};
            lastDateX = x;
            lastDateTime = t;
        } else {
            m_dayLabels[x] = SAxisLabel{t, ""};
        }
        if (x - lastTimeX > B) {
            m_timeLabels[x] = SAxisLabel{t, FormatLocalTime(t, "%H:%M")};
            lastTimeX = x;
        }
    }
    if (days && !m_times.empty()) *days = m_dayLabels;
    if (old) SelectObject(dc, old);
    return m_timeLabels;
}

}  // namespace QvGraph
