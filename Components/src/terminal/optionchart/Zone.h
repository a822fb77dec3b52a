#pragma once
// One pane of the option chart: up to two value axes, the curve draws between them, the drawn objects
// the user placed, the legends and the current-X line.

#include <map>
#include <string>
#include <vector>

#include "terminal/optionchart/Axis.h"
#include "terminal/optionchart/GraphDraw.h"
#include "terminal/optionchart/Overlays.h"

namespace QvOptionGraph {

class CZone : public CGlyph {
public:
    explicit CZone(CGraph* chart);
    ~CZone() override;
    CZone(const CZone&) = delete;
    CZone& operator=(const CZone&) = delete;

    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    void SetLegend(ILegendEvents* events) { m_mainLegend.SetEvents(events); }
    void SetXAxisType(int type) { m_mainLegend.SetXAxisType(type); }
    void ShowLegendDeleteBoxes(bool show) { m_mainLegend.SetShowDeleteBoxes(show); }
    void SetCurrentX(float x);
    void ClearCurrentX() { m_showCurrentX = false; }
    bool IsCurrentXShown() const { return m_showCurrentX; }
    const CLegend& GetMainLegend() const { return m_mainLegend; }

    void SetHeightPercent(double percent) { m_heightPercent = percent; }
    double GetHeightPercent() const { return m_heightPercent; }
    // Scales the share with the pixel height; an empty rectangle leaves it as it is.
    bool ResizeBy(int dy);
    int GetAxisWidth(int side, bool recompute);
    void SetAxisWidth(int side, int width);

    std::map<int, CAxis>& GetAxes() { return m_axes; }
    const std::map<int, CAxis>& GetAxes() const { return m_axes; }
    // A copy under the axis's side, unless the side has one.
    void AddAxis(const CAxis& axis);
    // Adds, replaces or removes a curve draw as the info's operation says.
    void PlaceCurve(CSeries* series, int curveIndex, const SGraphDrawInfo& info);
    const std::multimap<int, CGraphDraw*>& GetCurveDraws() const { return m_curveDraws; }
    CAxis& GetCurveAxis(const CGraphDraw* draw);
    // The plot rectangle of the last paint.
    const RECT& GetPlotRect() const { return m_plot; }

    CGraphModelDraw* AddDrawnObject(int kind, const std::vector<POINT>& screenPoints,
                                    const std::vector<SModelPoint>& modelPoints, bool inModelUnits);
    void RemoveDrawnObject(CGraphModelDraw* object);
    const std::vector<CGraphModelDraw*>& GetDrawnObjects() const { return m_drawnObjects; }
    CGraphModelDraw* GetSelectedDrawnObject() const;

    bool AutoscaleByX(float x1, float x2);
    bool AutoscaleByTime(int t1, int t2);
    bool UpdateValueMarks();

    bool OnMouseMove(const POINT& point);
    bool OnLButtonDown();
    void OnRButtonDown();
    void OnLButtonUp();
    CGraphDraw* HitTestCurve(const POINT& point);

    bool Draw(HDC dc) override;
    // The value boxes at the mouse in cursor modes 1 and 2, over the plot of the last paint.
    void DrawValueBoxes(HDC dc);
    // Where the value boxes lie with the mouse at m, by the sizes they had at the last paint; a box
    // may stand on either side of the mouse, as it flips near the edges.
    void ValueBoxAreas(const POINT& m, std::vector<RECT>& areas) const;

    // Left side first, then right, each in the order of adding.
    std::vector<CGraphDraw*> DrawsInOrder() const;

private:
    std::map<int, CAxis> m_axes;
    std::multimap<int, CGraphDraw*> m_curveDraws;
    std::vector<CGraphModelDraw*> m_drawnObjects;
    double m_heightPercent = 0;
    CLegend m_mainLegend;
    CLegend m_xValueBox;
    CLegend m_leftValueBox;
    CLegend m_rightValueBox;
    std::string m_title;
    bool m_showCurrentX = false;
    float m_currentX = 0;
    CAxis m_fallbackAxis;
    RECT m_plot{0, 0, 0, 0};
};

// Whether the segment, enumerated as LineDDA does (the end point left out), passes within
// tolerance + 5 pixels of the point in both directions.
bool HitTestSegment(int x1, int y1, int x2, int y2, int px, int py, int tolerance);

}  // namespace QvOptionGraph
