#pragma once
// What every chart element shares: the font and style record, the chart look that elements read while
// they draw, and the element base with its rectangle, chart and place on the chart's undo stack.

#include <string>

#include "platform/gdi/Gdi.h"
#include "terminal/charts/Undo.h"
#include "terminal/controls/Colors.h"
#include "terminal/controls/GDIManager.h"

namespace QvGraph {

class CGraph;

// The Cyrillic character set every chart font is made in.
constexpr BYTE kChartCharset = 204;

// The chart's default font: Tahoma, 9 pixels, normal weight, Cyrillic.
LOGFONT DefaultChartLogFont();

// An element's font and line style. The font is the record's own (deleted with it) unless a provider
// gave it: the provider keeps those.
struct SFontInfo {
    SFontInfo();
    explicit SFontInfo(IGDIController* provider);
    // The copy has no provider and a font of its own.
    SFontInfo(const SFontInfo& other);
    // Keeps its own provider; the font is made anew from the other's.
    SFontInfo& operator=(const SFontInfo& other);
    ~SFontInfo();

    // Replaces the font by one made from the given font (the caller keeps that one).
    void SetFont(HFONT font);
    // A new font of the given font's description in the Cyrillic set, from the provider when there is
    // one; null for a null font.
    HFONT CopyFont(HFONT font) const;
    HFONT GetHFont() const { return font; }
    IGDIController* GetProvider() const { return provider; }

    HFONT font = nullptr;
    IGDIController* provider = nullptr;
    COLORREF color1 = 0;
    COLORREF color2 = 0;
    COLORREF color3 = 0;
    COLORREF backcolor = 0;
    COLORREF textcolor = 0;
    int style1 = 0;
    int style2 = 0;
    int style3 = 0;
    int linewidth = 1;  // 1 to 15
    int linewidth2 = 0;
    int linewidth3 = 1;
    int transparency = 90;
    int linestyle = PS_SOLID;
    int linestyle2 = PS_SOLID;
    int linestyle3 = PS_SOLID;
    std::string styletext;

private:
    void CopyAttributes(const SFontInfo& other);
    void DeleteOwnFont();
};

// The chart look. The three fonts follow their LOGFONTs only through CreateFonts, which the
// constructor and every assignment run.
struct SGraphSettings {
    SGraphSettings();
    SGraphSettings(const SGraphSettings& other);
    SGraphSettings& operator=(const SGraphSettings& other);
    ~SGraphSettings();

    // Copies every field but the fonts, then makes the fonts anew.
    void Assign(const SGraphSettings& other);
    void CreateFonts();

    COLORREF bgcolor = RGB(255, 255, 255);
    COLORREF roundcolor = RGB(192, 192, 192);
    COLORREF gradientcolor = RGB(255, 255, 255);
    COLORREF hgridcolor = RGB(192, 192, 192);
    COLORREF vgridcolor = RGB(192, 192, 192);
    COLORREF haxiscolor = 0;
    COLORREF vaxiscolor = 0;
    int lastval = 0;  // 0 on the axes, 1 in the header, -1 not shown
    int legendshow = 2;
    LOGFONT legendfont{};
    COLORREF legendfontcolor = 0;
    HFONT hLegendFont = nullptr;
    int headershow = 2;
    LOGFONT headerfont{};
    COLORREF headerfontcolor = 0;
    HFONT hHeaderFont = nullptr;
    COLORREF graphinstrcolor = 0;  // colour of new figures
    int hgridstyle = PS_DOT;
    int vgridstyle = PS_DOT;
    LOGFONT font{};
    COLORREF fontcolor = 0;
    HFONT hFont = nullptr;

private:
    void DeleteFonts();
};

// The eight trade-mark display switches of a chart, under the names the chart window saves them by.
struct STradeInfoSettings {
    bool eod = false;
    bool wad = false;
    bool order = false;
    bool tp = false;
    bool sl = false;
    bool alert = false;
    bool deals = false;
    bool trade_edit = false;
};

// Left and top inclusive, right and bottom exclusive.
bool PointInRect(POINT point, const RECT& rect);

// Cuts a number text `digits` places after its '.', then drops trailing zeros and a bare '.';
// a text without '.' stays as it is.
std::string TrimNumberText(const std::string& text, int digits);

// Line widths run from 1 to 15; anything else draws (and is saved) as 1.
int ValidLineWidth(int width);

// Base of every chart element.
class CGlyph : public CUndoStackObject {
public:
    // Registers with the chart's undo stack; the font comes from the chart's provider (and is then
    // copied, so the element owns it).
    explicit CGlyph(CGraph* chart);
    CGlyph(const CGlyph& other);
    CGlyph& operator=(const CGlyph& other);
    ~CGlyph() override = default;

    void SaveState(SUndoStackStruct&, POINT) override {}
    void LoadState(const SUndoStackStruct&, POINT&) override {}
    void RestoreState(const SUndoStackStruct*) override {}
    void SetSelected(bool) override {}

    virtual bool Draw(HDC dc) = 0;
    virtual void SetRect(int left, int top, int right, int bottom);
    virtual void SetRect(const RECT& rect);

    // Draws with the look's main font and text colour, the element's own pen and brush and a
    // transparent text background, restoring the device context afterwards. False when a selection
    // failed and Draw was left out.
    bool DrawStyled(HDC dc);

    SFontInfo& GetFont() { return m_font; }
    const SFontInfo& GetFont() const { return m_font; }
    void SetFontInfo(const SFontInfo& font) { m_font = font; }
    void SetFont(const SFontInfo& font) { SetFontInfo(font); }
    const RECT& GetRect() const { return m_rect; }
    CGraph* GetGraph() const { return m_chart; }

    // The average character width + 1 and the height above the baseline of the look's main font;
    // false and zeros without a chart or font.
    bool MeasureChartFont(int& width, int& height) const;
    int GetCharWidth() const;
    int GetTextHeight() const;

protected:
    SFontInfo m_font;
    RECT m_rect{0, 0, 0, 0};
    CGraph* m_chart;
};

// The elements a press selects and drags (figures, indicators, trade marks), marked to recalculate
// when the chart's data or view change.
class CSelectableGlyph : public CGlyph {
public:
    using CGlyph::CGlyph;

    void SetSelected(bool selected) override { m_selected = selected; }
    bool IsSelected() const { return m_selected; }
    void SetRecalculate(bool recalculate) { m_recalculate = recalculate; }
    bool NeedsRecalculate() const { return m_recalculate; }

    // True when the press is taken.
    virtual bool OnLButtonDown() { return false; }
    virtual void OnRButton() {}
    virtual void OnLButtonUp() {}
    virtual void CancelDrag() {}

protected:
    bool m_selected = false;
    bool m_recalculate = true;
};

}  // namespace QvGraph
