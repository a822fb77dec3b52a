#pragma once
// A zone's legends: the series list at the bottom of the plot, the title line, and the cursor's values
// on the time axis and on each value axis. This holds their kinds, title items and the calls the zone
// makes; their layout and texts come with the legend layer.

#include <string>
#include <utility>
#include <vector>

#include "terminal/charts/Glyph.h"

namespace QvGraph {

class CZone;

enum ELegendKind {
    kLegendTitle = 1,
    kLegendSeries = 2,
    kLegendLeftAxis = 3,
    kLegendRightAxis = 4,
    kLegendTime = 5
};

class CLegend : public CGlyph {
public:
    CLegend(int kind, CGraph* chart, CZone* zone) : CGlyph(chart), m_kind(kind), m_zone(zone) {}

    bool Draw(HDC) override { return true; }
    int GetKind() const { return m_kind; }
    // The part of the plot the legend took in its last paint.
    virtual RECT GetOccupiedRect() const {
        return RECT{m_rect.left, m_rect.bottom, m_rect.right, m_rect.bottom};
    }

    void AddItem(int kind, std::string text) { m_items.emplace_back(kind, std::move(text)); }
    void ClearItems() { m_items.clear(); }
    const std::vector<std::pair<int, std::string>>& GetItems() const { return m_items; }

    virtual bool OnMouseMove(POINT) { return false; }
    virtual bool OnLButtonDown() { return false; }
    virtual void OnRButton() {}
    virtual void OnLButtonUp() {}

protected:
    int m_kind;
    CZone* m_zone;
    std::vector<std::pair<int, std::string>> m_items;
};

}  // namespace QvGraph
