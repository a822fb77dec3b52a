#pragma once
// The chart's drawing tool, by number: 0 the pointer, 1 the cross, 2 the crosshairs, 12 text placement,
// the others the figure tools. The tools come with the drawing-tools layer; until then every number
// gets the pointer, which draws nothing.

#include <memory>

#include "terminal/charts/Glyph.h"

namespace QvGraph {

constexpr int kToolPointer = 0;
constexpr int kToolCross = 1;
constexpr int kToolCrosshairs = 2;
constexpr int kToolText = 12;

class CCursorMode : public CGlyph {
public:
    explicit CCursorMode(CGraph* chart) : CGlyph(chart) {}
    virtual void OnMouseMove(POINT) {}
    // True when the tool finished its figure.
    virtual bool OnLButtonUp() { return false; }
};

std::unique_ptr<CCursorMode> CreateCursorMode(int number, CGraph* chart);

}  // namespace QvGraph
