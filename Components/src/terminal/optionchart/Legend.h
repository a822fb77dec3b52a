#pragma once
// A zone's legends: the draggable main legend with its header links and delete boxes, and the value
// boxes the cursor shows on the X axis and on the value axes.

#include <string>
#include <utility>
#include <vector>

#include "terminal/optionchart/Glyph.h"

namespace QvOptionGraph {

class CZone;

// How the main legend tells its host window what the user clicked.
class ILegendEvents {
public:
    virtual ~ILegendEvents() = default;
    virtual void OnLegendRemoveCurve(int index) = 0;  // in entry order
    virtual void OnLegendXAxisType(int type) = 0;     // 1 price, 2 volatility, 3 time
};

// Kind 1 the zone's main legend, 2 and 3 the left and right value boxes, 4 the X value box.
class CLegend : public CGlyph {
public:
    CLegend(int kind, CGraph* chart, CZone* zone);
    CLegend(const CLegend& other);
    CLegend& operator=(const CLegend&) = delete;

    void SetEvents(ILegendEvents* events) { m_events = events; }
    ILegendEvents* GetEvents() const { return m_events; }
    void SetXAxisType(int type) { m_xAxisType = type; }
    int GetXAxisType() const { return m_xAxisType; }
    void SetShowDeleteBoxes(bool show) { m_showDeleteBoxes = show; }
    bool GetShowDeleteBoxes() const { return m_showDeleteBoxes; }
    int GetKind() const { return m_kind; }

    bool Draw(HDC dc) override;
    RECT GetBoxRect() const;
    // Moves and clips the box into the glyph rectangle as the kind places it.
    void ConstrainBox(RECT& box) const;

    bool OnMouseMove(const POINT& m);
    bool OnMouseDown();
    bool OnMouseUp();
    void ClearHover() { m_hover = false; }
    void InvertDragBox() const;

    // As the last paint left them.
    const std::vector<std::pair<COLORREF, std::string>>& GetEntries() const { return m_entries; }
    int GetBoxWidth() const { return m_boxWidth; }
    int GetBoxHeight() const { return m_boxHeight; }
    const std::vector<RECT>& GetDeleteBoxes() const { return m_deleteBoxes; }
    RECT GetLinkRect(int type) const;
    bool IsHovered() const { return m_hover; }
    bool IsDragging() const { return m_dragging; }
    const RECT& GetDragRect() const { return m_dragRect; }

private:
    void BuildEntries();
    void DrawMainLegend(HDC dc);
    void DrawXValueBox(HDC dc);
    void DrawAxisValueBox(HDC dc);
    void DrawValueBox(HDC dc);

    CZone* m_zone;
    std::vector<std::pair<COLORREF, std::string>> m_entries;
    int m_offsetX = 2;
    int m_offsetY = 2;
    int m_boxWidth = 0;
    int m_boxHeight = 0;
    RECT m_dragRect{0, 0, 0, 0};
    bool m_hover = false;
    bool m_dragging = false;
    POINT m_downPoint{0, 0};
    int m_kind;
    std::vector<RECT> m_deleteBoxes;
    RECT m_priceLink{0, 0, 0, 0};
    RECT m_volatilityLink{0, 0, 0, 0};
    RECT m_timeLink{0, 0, 0, 0};
    ILegendEvents* m_events = nullptr;
    int m_xAxisType = 0;
    bool m_showDeleteBoxes = false;
};

}  // namespace QvOptionGraph
