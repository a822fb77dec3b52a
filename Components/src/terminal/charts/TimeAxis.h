#pragma once
// The X axes a chart shares across its zones: the time axis, which packs trading periods side by
// side, and the non-linear axis, which spaces points evenly. This holds the strip and the calls the
// chart makes; the scales, segments, labels and scrolling come with the time layer.

#include <map>
#include <string>

#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

// What both X axes share: the visible width and the empty room right of the last data.
class CMarginAxis {
public:
    virtual ~CMarginAxis() = default;
    virtual void Recalculate() {}
    std::int64_t GetViewWidth() const { return m_viewWidth; }
    std::int64_t GetRightEdge() const { return m_rightEdge; }
    std::int64_t GetRightMargin() const { return m_rightMargin; }
    void SetRightMargin(std::int64_t margin) { m_rightMargin = margin; }

protected:
    std::int64_t m_viewWidth = 0;
    std::int64_t m_rightEdge = 0;
    std::int64_t m_rightMargin = 0;
};

// The strip both axes draw under the zones.
class CXAxisStrip : public CGlyph, public CMarginAxis {
public:
    CXAxisStrip(CGraph* chart, int tickLength) : CGlyph(chart), m_tickLength(tickLength) {}
    bool Draw(HDC dc) override;
    // The strip's height: one label line and the ticks.
    virtual int GetHeight() const;
    // x of every label of this paint, with its text.
    virtual const std::map<int, std::string>& BuildLabels(HDC dc);

protected:
    int m_tickLength;
    std::map<int, std::string> m_labels;
};

class CTimeAxis : public CXAxisStrip {
public:
    using CXAxisStrip::CXAxisStrip;
    void AddTime(TimeValue) {}
    void SetIntervalType(int type) { m_intervalType = type; }
    int GetIntervalType() const { return m_intervalType; }
    void Regroup() {}
    TimeValue GetLeftTime() const { return 0; }
    TimeValue GetRightTime() const { return 0; }
    std::int64_t GetTotalSeconds() const { return 0; }
    void SetView(std::int64_t, std::int64_t) {}
    TimeValue XToTime(int) const { return 0; }

private:
    int m_intervalType = 2;
};

class CNonLinearAxis : public CXAxisStrip {
public:
    using CXAxisStrip::CXAxisStrip;
    int GetCount() const { return 0; }
    void SetView(std::int64_t, std::int64_t) {}
    void GetView(std::int64_t& width, std::int64_t& last) const {
        width = m_viewWidth;
        last = 0;
    }
    // Moves x to the slot of the nearest point.
    int SnapX(POINT&) const { return 0; }
};

}  // namespace QvGraph
