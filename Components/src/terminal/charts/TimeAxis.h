#pragma once
// The X axes a chart shares across its zones. The time axis groups the data's times into segments,
// one per day (or week, or month) that holds data, and lays them side by side, so nights, weekends
// and holidays take no room; positions on that packed line are axis seconds from the first
// segment's start. The non-linear axis spaces its points evenly whatever their times.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "terminal/charts/Glyph.h"
#include "terminal/foundation/GrowingArray.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

// What both X axes share: the empty room right of the last data, in the axis' units (axis seconds
// on the time axis, point slots on the non-linear one).
class CMarginAxis {
public:
    virtual ~CMarginAxis() = default;
    // Lays the axis out again.
    virtual void Recalculate() = 0;
    // The visible width in the axis' units.
    virtual std::int64_t GetViewWidth() const = 0;
    std::int64_t GetRightMargin() const { return m_rightMargin; }
    void SetRightMargin(std::int64_t margin) { m_rightMargin = margin; }

protected:
    std::int64_t m_rightMargin = 0;
};

// A tick or date label: its time and text (empty for a bare tick).
struct SAxisLabel {
    TimeValue time = 0;
    std::string text;
};

// The strip both axes draw under the zones, from their two label maps.
class CXAxisStrip : public CGlyph, public CMarginAxis {
public:
    using Labels = std::map<int, SAxisLabel>;

    CXAxisStrip(CGraph* chart, int tickLength) : CGlyph(chart), m_tickLength(tickLength) {}

    bool Draw(HDC dc) override;
    void SetRect(int left, int top, int right, int bottom) override;
    void SetRect(const RECT& rect) override;
    virtual int GetHeight() const = 0;
    // Rebuilds the labels of the visible window; the day labels go to `days` when it is given.
    virtual const Labels& BuildLabels(HDC dc, Labels* days = nullptr) = 0;
    const Labels& GetTimeLabels() const { return m_timeLabels; }
    const Labels& GetDayLabels() const { return m_dayLabels; }
    int GetTickLength() const { return m_tickLength; }

    void SetIntervalType(int type) { m_intervalType = type; }
    int GetIntervalType() const { return m_intervalType; }
    // The bar intervals of the chart's series draws; 0 is no interval.
    void AddBarInterval(int seconds);
    void RemoveBarInterval(int seconds);
    // 1 without intervals.
    int GetLargestInterval() const;

protected:
    // Width and height of the digit "0" in the axis font; zeros when it cannot be measured.
    SIZE MeasureDigit(HDC dc) const;
    // The font labels are measured and built in: the axis' own, else the chart's.
    HFONT AxisFont() const;
    // Label box width and the pinned date's offset from the left edge, in digit widths and pixels.
    virtual int LabelWidthDigits() const = 0;
    virtual int PinnedDateOffset() const = 0;

    int m_intervalType = 0;
    int m_tickLength;
    Labels m_timeLabels;
    Labels m_dayLabels;
    std::multiset<int> m_barIntervals;
    // Counts changes of the bar intervals, which move every segment's bounds.
    int m_intervalsChanges = 0;
};

// The first entry of the label steps (1 s to 12 h) that lets labels sit `spacing` pixels apart over
// `pixels` pixels showing `seconds`; 0 when none does.
int PickTimeStep(int pixels, std::int64_t seconds, int spacing);

class CTimeAxis : public CXAxisStrip {
public:
    struct SSegment {
        TimeValue firstTime = 0;
        TimeValue lastTime = 0;
        TimeValue rangeStart = 0;
        TimeValue rangeEnd = 0;   // the last segment's includes the right margin
        std::int64_t offset = 0;  // axis seconds at range start
        TimeValue dayStart = 0;   // of the time that made the segment
        TimeValue dayEnd = 0;
        // The bar bounds of first and last time as last computed, and for which intervals: the
        // layout runs on every new time and should not round every day again.
        TimeValue flooredFrom = 0, floored = 0;
        TimeValue ceiledFrom = 0, ceiled = 0;
        // The earliest end of a bar of ceiledFrom: a later time before it ceils to the same bound.
        TimeValue ceiledUntil = 0;
        int boundsVersion = -1;
    };
    using Segments = std::map<TimeValue, SSegment>;

    CTimeAxis(CGraph* chart, int tickLength) : CXAxisStrip(chart, tickLength) {}

    // Whether the time moved a segment's bar bounds or began one, so that the axis must be laid out
    // again. A live tick after the newest time of the newest day is settled here.
    bool AddTime(TimeValue time) {
        if (!m_knownDays.empty()) {
            SKnownDay& day = m_knownDays.back();
            if (time >= day.last && time < day.end) {
                day.last = time;
                return PlaceInSegment(time);
            }
        }
        return AddTimeOutside(time);
    }
    // A block of times in ascending order.
    void AddTimes(const TimeValue* times, int count);
    // Builds the segments again from every time added, for a new smallest bar interval.
    void Regroup();
    const Segments& GetSegments() const { return m_segments; }

    // Lays the axis out and hands the chart the visible time range.
    void Recalculate() override;
    // Recalculate without the chart's value ranges, for whoever collects them later.
    void Relayout();
    std::int64_t GetViewWidth() const override { return m_viewWidth; }
    // Clamps the width to [3, total] and the right edge to [width, total].
    void SetView(std::int64_t viewWidth, std::int64_t rightEdge, int ignored = 0);
    std::int64_t GetTotalSeconds() const { return m_total; }
    std::int64_t GetRightEdge() const { return m_rightEdge; }
    TimeValue GetLeftTime() const { return m_leftTime; }
    TimeValue GetRightTime() const { return m_rightTime; }
    TimeValue GetFirstTime() const;
    TimeValue GetLastTime() const;
    double GetScale() const { return m_scale; }
    int GetHeight() const override;

    // A time in a gap lands on the next segment's start; one after the data extrapolates.
    std::int64_t TimeToAxisSeconds(TimeValue time) const;
    TimeValue AxisSecondsToTime(std::int64_t seconds) const;
    int TimeToX(TimeValue time) const;
    // 0 when x lies on no segment.
    TimeValue XToTime(double x) const;
    // `count` bars of `interval` on, the gaps between segments costing nothing.
    TimeValue ShiftTime(TimeValue time, std::int64_t count, std::int64_t interval) const;
    // interval > 0.
    int GetBarHalfWidth(int interval) const;
    double GetBarHalfWidthExact(int interval) const;
    // The earliest bar start of t over the registered intervals, and the latest bar end.
    TimeValue FloorToBars(TimeValue time) const;
    TimeValue CeilToBars(TimeValue time) const;
    // As CeilToBars; `until` becomes the earliest of the bar ends.
    TimeValue CeilToBars(TimeValue time, TimeValue& until) const;

    const Labels& BuildLabels(HDC dc, Labels* days = nullptr) override;

protected:
    int LabelWidthDigits() const override { return 17; }
    int PinnedDateOffset() const override { return 2; }

private:
    // A copy of the axis starts without a remembered segment: the pointer is into the other's map.
    struct SRemembered {
        SRemembered() = default;
        SRemembered(const SRemembered&) {}
        SRemembered& operator=(const SRemembered&) {
            segment = nullptr;
            return *this;
        }
        const SSegment* segment = nullptr;
    };

    TimeValue PeriodStart(TimeValue time) const;
    // The segment of t's period, through the remembered one; null when there is none.
    const SSegment* FindSegment(TimeValue time) const;
    void BuildSegmentLabels(const SSegment& segment, int digitWidth);

    // The first and last time added on a local day (or a part of one). A segment is a day, a week
    // or a month, each made of whole days, and keeps the first and last of its times only: so these
    // are all Regroup needs, not every time.
    struct SKnownDay {
        TimeValue start = 0;  // the day's span, [start, end)
        TimeValue end = 0;
        TimeValue first = 0;
        TimeValue last = 0;
    };

    // SetView without the chart's value ranges.
    void PlaceView(std::int64_t viewWidth, std::int64_t rightEdge);
    // AddTime for a time that is not the newest of the newest day.
    bool AddTimeOutside(TimeValue time);
    // Notes [first, last], times of one local day; the day's entry is made when it has none.
    void KnowDay(TimeValue first, TimeValue last);

    Segments m_segments;
    // Whether the segment's bar bounds may have moved. A time at or after the last of the segment met
    // before, within its day, is settled in line: a live tick's.
    bool PlaceInSegment(TimeValue time) {
        auto* segment = const_cast<SSegment*>(m_remembered.segment);
        if (segment && time >= segment->lastTime && time < segment->dayEnd)
            return ExtendSegment(*segment, time);
        return PlaceInAnySegment(time);
    }
    bool PlaceInAnySegment(TimeValue time);
    // The segment's last time moved on to `time`, not before it.
    bool ExtendSegment(SSegment& segment, TimeValue time) {
        if (time == segment.lastTime) return false;
        segment.lastTime = time;
        m_changedFrom = std::min(m_changedFrom, time);
        return segment.boundsVersion != m_intervalsChanges || time >= segment.ceiledUntil;
    }

    // Ascending and apart: the days Regroup builds the segments from.
    CGrowingArray<SKnownDay> m_knownDays;
    // The earliest time that changed a segment since the last layout: the segments before the one
    // before its segment keep their places. The bar intervals' changes they were laid out for.
    TimeValue m_changedFrom = std::numeric_limits<TimeValue>::min();
    int m_laidOutChanges = -1;
    mutable SRemembered m_remembered;

    double m_scale = 1.0;  // axis seconds per pixel
    std::int64_t m_total = 0;
    std::int64_t m_viewWidth = 0;
    std::int64_t m_rightEdge = 0;
    TimeValue m_leftTime = 0;
    TimeValue m_rightTime = 0;
};

class CNonLinearAxis : public CXAxisStrip {
public:
    CNonLinearAxis(CGraph* chart, int tickLength) : CXAxisStrip(chart, tickLength) {}

    // Kept when not earlier than the last point.
    void AddTime(TimeValue time);
    void Clear() { m_times.clear(); }
    void RemoveLast(int count);
    int GetCount() const { return static_cast<int>(m_times.size()); }
    const std::vector<TimeValue>& GetTimes() const { return m_times; }
    TimeValue GetFirstTime() const { return m_times.empty() ? 0 : m_times.front(); }
    TimeValue GetLastTime() const { return m_times.empty() ? 0 : m_times.back(); }
    TimeValue GetLeftTime() const { return m_leftTime; }
    TimeValue GetRightTime() const { return m_rightTime; }
    int GetHeight() const override;

    void Recalculate() override;
    std::int64_t GetViewWidth() const override { return m_viewWidth; }
    // Shows at least five points when five exist.
    void SetView(std::int64_t viewWidth, std::int64_t lastIndex);
    void GetView(std::int64_t& viewWidth, std::int64_t& lastIndex) const {
        viewWidth = m_viewWidth;
        lastIndex = m_lastIndex;
    }
    int GetFirstVisibleIndex() const { return m_firstIndex; }

    int TimeToX(TimeValue time) const;
    int IndexToX(int index) const;
    // Point 0 counts as no point: both give 0 for it.
    TimeValue XToTime(int x) const;
    int XToIndex(int x) const;
    // Moves x to the slot of the nearest point; 1 when it moved it.
    int SnapX(POINT& point) const;
    int GetBarHalfWidth() const;

    const Labels& BuildLabels(HDC dc, Labels* days = nullptr) override;

protected:
    int LabelWidthDigits() const override { return 9; }
    int PinnedDateOffset() const override { return 0; }

private:
    // Point slots across the rectangle: the view, plus the margin while the view shows the end.
    std::int64_t Slots() const;
    // The nearest point's index for x, or -1 when x is off the rectangle.
    std::int64_t NearestIndex(int x) const;

    std::vector<TimeValue> m_times;
    std::int64_t m_viewWidth = 0;
    int m_firstIndex = 0;
    std::int64_t m_lastIndex = 0;
    int m_previousCount = 0;
    TimeValue m_leftTime = 0;
    TimeValue m_rightTime = 0;
};

}  // namespace QvGraph
