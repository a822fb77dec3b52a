#pragma once
// The cursor tools of modes 1 to 5 as the chart holds them.

#include <vector>

#include "terminal/optionchart/Glyph.h"
#include "terminal/optionchart/Legend.h"
#include "terminal/optionchart/ModelDraw.h"

namespace QvOptionGraph {

// The cursors and drawing tools of modes 1 to 5. A move answers whether it changed what the tool
// shows: its lines and, in the cross modes, the value boxes the zones show at the mouse.

// A tool whose lines, one pixel wide inside its rectangle, invert the pixels under them, so that
// inverting them twice restores the picture. A chart with a window shows them on the window's overlay.
class CInvertedLines : public CGlyph {
public:
    using CGlyph::CGlyph;
    bool Draw(HDC dc) override;
    virtual std::vector<RECT> Lines() const = 0;

protected:
    RECT Column(int x) const { return RECT{x, m_rect.top, x + 1, m_rect.bottom}; }
    RECT Row(int y) const { return RECT{m_rect.left, y, m_rect.right, y + 1}; }
};

class CCursorXCross : public CInvertedLines {
public:
    using CInvertedLines::CInvertedLines;
    std::vector<RECT> Lines() const override { return {Column(m_x)}; }
    bool OnMouseMove(const POINT& m);

protected:
    int m_x = 0;
};

class CCursorCrosshairs : public CCursorXCross {
public:
    using CCursorXCross::CCursorXCross;
    std::vector<RECT> Lines() const override { return {Column(m_x), Row(m_y)}; }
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
    // From the anchor to the mouse, while anchored and both lie in zones.
    bool GetRubberLine(POINT& from, POINT& to) const;

private:
    int m_clicks = 0;
    POINT m_anchor{0, 0};
};

class CCursorHLine : public CInvertedLines {
public:
    using CInvertedLines::CInvertedLines;
    std::vector<RECT> Lines() const override { return {Row(m_y)}; }
    bool OnMouseMove(const POINT& m);
    // A horizontal line in the zone under the mouse, anchored at the middle of the plot.
    bool Commit();

private:
    int m_x = 0;
    int m_y = 0;
};

class CCursorVLine : public CInvertedLines {
public:
    using CInvertedLines::CInvertedLines;
    std::vector<RECT> Lines() const override { return {Column(m_x)}; }
    bool OnMouseMove(const POINT& m);
    // A vertical line across the chart at the mouse column.
    bool Commit();

private:
    int m_x = 0;
    int m_y = 0;
};

}  // namespace QvOptionGraph
