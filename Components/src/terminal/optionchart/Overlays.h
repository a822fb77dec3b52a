#pragma once
// The cursor tools of modes 1 to 5 as the chart holds them.

#include <vector>

#include "terminal/optionchart/Glyph.h"
#include "terminal/optionchart/Legend.h"
#include "terminal/optionchart/ModelDraw.h"

namespace QvOptionGraph {

// The cursors and drawing tools of modes 1 to 5. Their lines invert the pixels under them, so painting
// one twice restores the picture. A move answers whether it changed what the chart paints: the lines
// and, in the cross modes, the value boxes the zones show at the mouse.
class CCursorXCross : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override;
    bool OnMouseMove(const POINT& m);

protected:
    int m_x = 0;
};

class CCursorCrosshairs : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    bool Draw(HDC dc) override;
    bool OnMouseMove(const POINT& m);

private:
    int m_y = 0;
};

// Two clicks in one zone add a trend line; a second click in another zone anchors there instead.
class CCursorTrend : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override;
    bool OnMouseMove(const POINT&) { return m_clicks == 1; }
    bool OnClick();
    int GetClicks() const { return m_clicks; }

private:
    int m_clicks = 0;
    POINT m_anchor{0, 0};
};

class CCursorHLine : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override;
    bool OnMouseMove(const POINT& m);
    // A horizontal line in the zone under the mouse, anchored at the middle of the plot.
    bool Commit();

private:
    int m_x = 0;
    int m_y = 0;
};

class CCursorVLine : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override;
    bool OnMouseMove(const POINT& m);
    // A vertical line across the chart at the mouse column.
    bool Commit();

private:
    int m_x = 0;
    int m_y = 0;
};

}  // namespace QvOptionGraph
