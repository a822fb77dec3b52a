#pragma once
// The drawn objects and the cursor tools as the chart and its zones hold them. They take their place in
// the paint and the mouse order here; what they show comes with the mouse handling of the chart.

#include <vector>

#include "terminal/optionchart/Glyph.h"
#include "terminal/optionchart/Legend.h"

namespace QvOptionGraph {

class CSeries;
class CZone;

// An anchor of a drawn object in chart units.
struct SModelPoint {
    float x = 0;
    double value = 0;
};

struct SModelDrawStyle {
    int kind = 0;  // 0 trend line, 1 horizontal line, 2 vertical line, 3 text marker
    COLORREF colour = 0;
};

class CGraphModelDraw : public CGlyph {
public:
    // In a zone, measured on the value axis of the reference curve.
    CGraphModelDraw(CZone* zone, CGraph* chart, CSeries* series, int curveNumber,
                    const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                    const std::vector<SModelPoint>& modelPoints, bool inModelUnits);
    // Across all zones of the chart (vertical lines).
    CGraphModelDraw(CGraph* chart, const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                    const std::vector<SModelPoint>& modelPoints, bool inModelUnits);

    int GetKind() const { return m_kind; }
    CZone* GetZone() const { return m_zone; }
    CSeries* GetSeries() const { return m_series; }
    int GetCurveNumber() const { return m_curveNumber; }
    const std::vector<SModelPoint>& GetModelPoints() const { return m_modelPoints; }
    const std::vector<POINT>& GetScreenPoints() const { return m_screenPoints; }
    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool IsInModelUnits() const { return m_inModelUnits; }

    bool OnMouseDown() { return false; }
    bool OnMouseMove(const POINT&) { return false; }
    bool OnMouseUp() { return false; }
    void UpdateHover() {}

private:
    int m_kind;
    CZone* m_zone;
    CSeries* m_series;
    int m_curveNumber;
    std::vector<SModelPoint> m_modelPoints;
    std::vector<POINT> m_screenPoints;
    bool m_highlighted = false;
    bool m_inModelUnits;
};

// The cursor tools of modes 1 to 5.
// The tools answer whether a move changed what the chart paints: the X value and value boxes that the
// crosshair modes show at the mouse are painted with the chart.
class CCursorXCross : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool OnMouseMove(const POINT&) { return true; }
};
class CCursorCrosshairs : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool OnMouseMove(const POINT&) { return true; }
};
class CCursorTrend : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool OnMouseMove(const POINT&) { return false; }
    bool OnClick() { return false; }
};
class CCursorHLine : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool OnMouseMove(const POINT&) { return false; }
    bool Commit() { return false; }
};
class CCursorVLine : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool OnMouseMove(const POINT&) { return false; }
    bool Commit() { return false; }
};

}  // namespace QvOptionGraph
