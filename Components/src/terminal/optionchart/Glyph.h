#pragma once
// What every element of the option chart shares: the chart look, an element's drawing style, and the
// element base with its rectangle and chart, painted only through Paint.

#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

namespace QvOptionGraph {

class CGraph;

// Every font of the option chart is made in the Cyrillic set.
constexpr BYTE kCyrillicCharset = 204;

// Tahoma, 9 pixels, normal weight, Cyrillic.
LOGFONT DefaultLogFont();

// A new font of the given font's description in the Cyrillic set; null for a null font.
HFONT CloneFont(HFONT font);

// A line from (x1, y1) to (x2, y2) in the selected pen.
void DrawSegment(HDC dc, int x1, int y1, int x2, int y2);

// The extent of the text in the selected font.
SIZE TextSize(HDC dc, const std::string& text);

// left <= x < right and top <= y < bottom.
bool PointInRect(const POINT& point, const RECT& rect);

// The look of an option chart. Each record owns its font handle, made from `font`: a copy makes its own.
struct SGraphSettings {
    SGraphSettings();
    SGraphSettings(const SGraphSettings& other);
    SGraphSettings& operator=(const SGraphSettings& other);
    ~SGraphSettings();

    COLORREF backgroundTop = RGB(255, 255, 255);
    COLORREF panelColour = RGB(192, 192, 192);       // fill of the axis and legend areas
    COLORREF backgroundBottom = RGB(255, 255, 255);  // equal to backgroundTop: no gradient
    COLORREF horizontalGridColour = RGB(192, 192, 192);
    COLORREF verticalGridColour = RGB(192, 192, 192);
    COLORREF xAxisLineColour = 0;
    COLORREF valueAxisLineColour = 0;
    COLORREF drawnObjectColour = 0;
    int horizontalGridStyle = PS_DOT;
    int verticalGridStyle = PS_DOT;
    LOGFONT font;
    COLORREF textColour = 0;
    HFONT fontHandle = nullptr;

private:
    void CopyLook(const SGraphSettings& other);
};

// The drawing style of one element. The font is the record's own; copies clone it.
struct SGlyphStyle {
    SGlyphStyle();
    SGlyphStyle(const SGlyphStyle& other);
    SGlyphStyle& operator=(const SGlyphStyle& other);
    ~SGlyphStyle();

    // Replaces the font by a clone of the given one (the caller keeps that one).
    void SetFont(HFONT newFont);
    HFONT GetFont() const { return font; }

    HFONT font = nullptr;
    COLORREF lineColour = 0;
    int lineWidth = 1;
    int penStyle = PS_DASH;
    COLORREF fillColour = RGB(255, 255, 255);
    std::string text;
};

class CGlyph {
public:
    explicit CGlyph(CGraph* chart);
    CGlyph(const CGlyph& other) = default;
    CGlyph& operator=(const CGlyph& other) = default;
    virtual ~CGlyph() = default;

    virtual void SetRect(int left, int top, int right, int bottom);
    virtual void SetRect(const RECT& rect);
    // The element's own drawing, with the pen, brush, font and text colour Paint selected.
    virtual bool Draw(HDC dc);

    CGraph* GetGraph() const { return m_chart; }
    SGlyphStyle& GetStyle() { return m_style; }
    const SGlyphStyle& GetStyle() const { return m_style; }
    void SetStyle(const SGlyphStyle& style) { m_style = style; }
    const RECT& GetRect() const { return m_rect; }

    // Average character width + 1 and character height less the descent of the chart look's font;
    // false with zero sizes when the style has no font.
    bool GetCharSize(int& width, int& height) const;
    int GetCharWidth() const;
    int GetCharHeight() const;

    // Selects the chart look's font, a pen of the line colour and a brush of the fill colour, then Draw.
    bool Paint(HDC dc);

protected:
    SGlyphStyle m_style;
    RECT m_rect{0, 0, 0, 0};
    CGraph* m_chart;
};

}  // namespace QvOptionGraph
