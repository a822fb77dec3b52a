#pragma once
// A zone's legends: the title box (each series and indicator with its last values, and the chart
// window's own lines), the series bar along the bottom of the plot (values under the mouse), the value
// of each value axis at the mouse height and the time at the mouse. A legend rebuilds its lines from
// the zone on every paint and keeps nothing of the data.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/Glyph.h"
#include "terminal/foundation/TimeHelpers.h"

namespace QvGraph {

class CZone;

enum ELegendKind {
    kLegendTitle = 1,
    kLegendSeries = 2,
    kLegendLeftAxis = 3,
    kLegendRightAxis = 4,
    kLegendTime = 5
};

// " date: 05.03.24 time: 10:05" and the like, for a bar of interval c holding t.
std::string FormatBarTime(TimeValue t, int interval, bool multiDay, bool equity);
// The time axis label of a bar of interval c holding t.
std::string FormatTimeLabel(TimeValue t, int interval);

class CLegend : public CGlyph {
public:
    // Colour, then the value text and the label text.
    using Lines = std::multimap<COLORREF, std::pair<std::string, std::string>>;
    struct STitleItem {
        COLORREF colour = 0;
        std::string value;
        std::string label;
    };

    CLegend(int kind, CGraph* chart, CZone* zone) : CGlyph(chart), m_zone(zone), m_kind(kind) {}

    bool Draw(HDC dc) override;
    void BuildLines();
    int GetKind() const { return m_kind; }
    const Lines& GetLines() const { return m_lines; }
    // Where the box is drawn, after the last paint's size.
    RECT GetPlacedRect() const;
    RECT GetOccupiedRect() const { return GetPlacedRect(); }
    void PlaceRect(RECT& box) const;

    // One item per text.
    void AddTitleItem(COLORREF colour, const std::string& text);
    void ClearTitleItems() { m_titleItems.clear(); }
    const std::vector<STitleItem>& GetTitleItems() const { return m_titleItems; }

    // The chart's X axis spans more than a day.
    bool IsMultiDay() const;

    // Dragging the title box; the series bar ignores them.
    bool OnMouseMove(POINT point);
    bool OnLButtonDown();
    void OnLButtonUp();
    void OnRButton() { m_hover = false; }
    bool IsDragging() const { return m_dragging; }

private:
    void DrawDragFrame();

    CZone* m_zone;
    Lines m_lines;
    int m_xOffset = 2;
    int m_yOffset = 2;
    int m_width = 0;
    int m_height = 0;
    RECT m_dragRect{0, 0, 0, 0};
    bool m_dragging = false;
    bool m_hover = false;
    POINT m_anchor{0, 0};
    int m_kind;
    std::vector<STitleItem> m_titleItems;
};

}  // namespace QvGraph
