#pragma once
// Figures the user draws on the option chart: trend, horizontal and vertical lines and text markers,
// anchored in chart units so that they follow the axes, selected, dragged by a handle and moved with
// the mouse.

#include <string>
#include <vector>

#include "terminal/optionchart/Glyph.h"

namespace QvOptionGraph {

class CAxis;
class CGraphDraw;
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
    // In a zone, measured on the value axis of the reference curve: the zone's curve draw of the series
    // whose id is referenceId.
    CGraphModelDraw(CZone* zone, CGraph* chart, CSeries* series, int referenceId,
                    const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                    const std::vector<SModelPoint>& modelPoints, bool inModelUnits);
    // Across all zones of the chart (vertical lines).
    CGraphModelDraw(CGraph* chart, const std::vector<POINT>& screenPoints, const SModelDrawStyle& style,
                    const std::vector<SModelPoint>& modelPoints, bool inModelUnits);

    bool Draw(HDC dc) override;
    void BuildScreenPoints();
    CGraphDraw* FindReferenceCurve() const;

    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }
    CZone* GetZone() const { return m_zone; }
    CSeries* GetSeries() const { return m_series; }
    int GetCurveNumber() const { return m_curveNumber; }
    const std::vector<SModelPoint>& GetModelPoints() const { return m_modelPoints; }
    const std::vector<POINT>& GetScreenPoints() const { return m_screenPoints; }
    bool IsHighlighted() const { return m_highlighted; }
    void SetHighlighted(bool highlighted) { m_highlighted = highlighted; }
    bool IsMoving() const { return m_moving; }
    bool IsDragging() const { return m_dragging; }
    int GetHandleIndex() const { return m_handleIndex; }
    const std::string& GetLabel() const { return m_label; }
    const RECT& GetTextRect() const { return m_textRect; }

    // The mouse at the chart's mouse point. UpdateHover answers false when the figure has not the
    // points of its kind and so kept its highlight.
    bool UpdateHover();
    bool OnMouseDown();
    bool OnMouseMove(const POINT& m);
    // True when the figure moved.
    bool OnMouseUp();
    // A segment of drag feedback: on the device context, or without one over the chart window until
    // its next paint.
    void DrawFeedbackLine(POINT a, POINT b, HDC dc) const;

private:
    const CAxis* ReferenceAxis() const;
    double PixelToValue(int y) const;
    float PixelToX(int x) const;
    POINT Offset() const;
    void DrawDiamonds(HDC dc) const;
    void DrawPenLine(HDC dc, POINT a, POINT b) const;
    bool DrawTrendLine(HDC dc);
    bool DrawHorizontalLine(HDC dc);
    bool DrawVerticalLine(HDC dc);
    bool DrawTextMarker(HDC dc);

    int m_kind;
    CZone* m_zone;
    CSeries* m_series;
    int m_curveNumber;
    std::vector<SModelPoint> m_modelPoints;
    std::vector<POINT> m_screenPoints;
    bool m_highlighted = false;
    bool m_moving = false;
    bool m_dragging = false;
    int m_handleIndex = 0;
    POINT m_downPoint{0, 0};
    RECT m_textRect{0, 0, 0, 0};
    int m_labelDecimals = 0;
    double m_labelValue = 0;
    std::string m_label;
};

}  // namespace QvOptionGraph
