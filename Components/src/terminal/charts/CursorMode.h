#pragma once
// The chart's drawing tool, by number: 0 the pointer, 1 the vertical cursor, 2 the crosshairs, 12 text
// placement (the pointer, with the chart window placing the text), the others the figure tools. A
// figure tool takes a point at each left release, previews the figure so far at each paint and hands
// the points to the zone (or the chart) as a figure when the last one is placed.

#include <memory>

#include "terminal/charts/Glyph.h"
#include "terminal/charts/ModelDraw.h"

namespace QvGraph {

constexpr int kToolPointer = 0;
constexpr int kToolCross = 1;
constexpr int kToolCrosshairs = 2;
constexpr int kToolTrend = 3;
constexpr int kToolChannel = 4;
constexpr int kToolAngleTrend = 5;
constexpr int kToolVLine = 6;
constexpr int kToolHLine = 7;
constexpr int kToolFibRetracement = 8;
constexpr int kToolFibArcs = 9;
constexpr int kToolFibZones = 10;
constexpr int kToolFibFan = 11;
constexpr int kToolText = 12;
constexpr int kToolPercentRuler = 13;
constexpr int kToolRectangle = 14;
constexpr int kToolEllipse = 15;
constexpr int kToolTriangle = 16;
constexpr int kToolXabcd = 17;

class CCursorMode : public CGlyph {
public:
    explicit CCursorMode(CGraph* chart) : CGlyph(chart) {}
    virtual void OnMouseMove(POINT) {}
    // True when the tool has finished: its figure is committed, or it has nothing to place.
    virtual bool OnLButtonUp() = 0;
    void SnapPoint(POINT& point) const;

protected:
    // The chart's last mouse point, snapped unless asked not to.
    POINT Mouse(bool snapped = true) const;
    // Both points lie in one zone.
    bool SameZone(POINT a, POINT b) const;
};

class CCursorPointer : public CCursorMode {
public:
    using CCursorMode::CCursorMode;
    bool Draw(HDC) override { return true; }
    bool OnLButtonUp() override { return true; }
};

// The tracking tools: lines that follow the mouse, inverted.
class CCursorXCross : public CCursorMode {
public:
    using CCursorMode::CCursorMode;
    bool Draw(HDC dc) override;
    void OnMouseMove(POINT point) override;
    bool OnLButtonUp() override { return true; }
    POINT GetPoint() const { return m_point; }

protected:
    POINT m_point{0, 0};
};

class CCursorCrosshairs : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    bool Draw(HDC dc) override;
};

class CCursorVLine : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    bool OnLButtonUp() override;
};

class CCursorHLine : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    bool Draw(HDC dc) override;
    bool OnLButtonUp() override;
};

class CCursorFibZones : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    bool Draw(HDC dc) override;
    bool OnLButtonUp() override;
};

// The two-point figure tools.
class CCursorTwoPoint : public CCursorMode {
public:
    // `figure` the kind it commits; `snapFirst` whether the first point is snapped.
    CCursorTwoPoint(CGraph* chart, int figure, bool snapFirst)
        : CCursorMode(chart), m_figure(figure), m_snapFirst(snapFirst) {}
    bool Draw(HDC dc) override;
    bool OnLButtonUp() override;
    int GetState() const { return m_state; }
    POINT GetFirst() const { return m_first; }

protected:
    virtual void Preview(HDC dc, POINT first, POINT mouse);
    // The points handed to the zone.
    virtual std::vector<POINT> Figure(POINT first, POINT second) const { return {first, second}; }
    virtual bool Accepts(POINT, POINT) const { return true; }

    int m_figure;
    bool m_snapFirst;
    int m_state = 0;
    POINT m_first{0, 0};
};

// The tools whose figure is the two points as clicked.
template <int Kind, bool SnapFirst>
class CCursorPointPair : public CCursorTwoPoint {
public:
    explicit CCursorPointPair(CGraph* chart) : CCursorTwoPoint(chart, Kind, SnapFirst) {}
};

using CCursorTrend = CCursorPointPair<kFigureTrend, true>;
using CCursorFibRetr = CCursorPointPair<kFigureFibRetracement, false>;
using CCursorFibArcs = CCursorPointPair<kFigureFibArcs, false>;

class CCursorAngleTrend : public CCursorTwoPoint {
public:
    explicit CCursorAngleTrend(CGraph* chart) : CCursorTwoPoint(chart, kFigureAngleTrend, true) {}

protected:
    std::vector<POINT> Figure(POINT a, POINT b) const override {
        return a.x < b.x ? std::vector<POINT>{a, b} : std::vector<POINT>{b, a};
    }
};

class CCursorFibFan : public CCursorTwoPoint {
public:
    explicit CCursorFibFan(CGraph* chart) : CCursorTwoPoint(chart, kFigureFibFan, false) {}

protected:
    // A fan opens to the right.
    bool Accepts(POINT first, POINT second) const override { return first.x < second.x; }
};

class CCursorPercentRuler : public CCursorTwoPoint {
public:
    explicit CCursorPercentRuler(CGraph* chart) : CCursorTwoPoint(chart, kFigurePercentRuler, false) {}

protected:
    void Preview(HDC dc, POINT first, POINT mouse) override;
    std::vector<POINT> Figure(POINT a, POINT b) const override {
        return {a, POINT{b.x, a.y}, b, POINT{a.x, b.y}};
    }
};

class CCursorRectangle : public CCursorTwoPoint {
public:
    explicit CCursorRectangle(CGraph* chart) : CCursorTwoPoint(chart, kFigureRectangle, true) {}

protected:
    void Preview(HDC dc, POINT first, POINT mouse) override;
};

class CCursorEllipse : public CCursorTwoPoint {
public:
    explicit CCursorEllipse(CGraph* chart) : CCursorTwoPoint(chart, kFigureEllipse, true) {}

protected:
    void Preview(HDC dc, POINT first, POINT mouse) override;
};

class CCursorChannel : public CCursorMode {
public:
    using CCursorMode::CCursorMode;
    bool Draw(HDC dc) override;
    bool OnLButtonUp() override;
    int GetState() const { return m_state; }
    POINT GetFirst() const { return m_first; }
    POINT GetSecond() const { return m_second; }

private:
    int m_state = 0;
    POINT m_first{0, 0};
    POINT m_second{0, 0};
};

// The tools placed by a fixed number of clicks, every point in one zone.
class CCursorPoints : public CCursorMode {
public:
    CCursorPoints(CGraph* chart, int needed, int figure)
        : CCursorMode(chart), m_needed(needed), m_figure(figure) {}
    bool OnLButtonUp() override;
    int GetCount() const { return m_count; }

protected:
    int m_count = 0;
    POINT m_points[5] = {};

private:
    const int m_needed;
    const int m_figure;
};

class CCursorTriangle : public CCursorPoints {
public:
    explicit CCursorTriangle(CGraph* chart) : CCursorPoints(chart, 3, kFigureTriangle) {}
    bool Draw(HDC dc) override;
};

class CCursorXABCDPattern : public CCursorPoints {
public:
    explicit CCursorXABCDPattern(CGraph* chart) : CCursorPoints(chart, 5, kFigureXabcd) {}
    bool Draw(HDC dc) override;

private:
    CPatternLabeller m_labeller;
};

// The pointer for any number outside the table.
std::unique_ptr<CCursorMode> CreateCursorMode(int number, CGraph* chart);

}  // namespace QvGraph
