/*
 * Manages the fonts, pens and text settings that chart elements draw with. SFontInfo and
 * SGraphSettings own GDI fonts, so copying either one makes new fonts instead of sharing handles;
 * fonts obtained from a provider are left to that provider. CGlyph builds on both: DrawStyled
 * selects the look into a device context, runs the element's Draw and undoes the selection through
 * a scope object. The text measurements come from the chart's main font, not from the element's
 * own.
 */
#include "terminal/charts/Glyph.h"

#include <cstring>

#include "platform/ui/Window.h"
#include "terminal/charts/Graph.h"

namespace QvGraph {

LOGFONT DefaultChartLogFont() {
    LOGFONT lf{};
    std::strcpy(lf.lfFaceName, "Tahoma");
    lf.lfWeight = FW_NORMAL;
    // A negative height asks for the character height without internal leading; a positive one
    // would mean the cell height.
    lf.lfHeight = -9;
    lf.lfCharSet = kChartCharset;
    return lf;
}

// ---- SFontInfo ----

SFontInfo::SFontInfo() {
    const LOGFONT lf = DefaultChartLogFont();
    font = CreateFontIndirect(&lf);
}

// A null provider is allowed and gives a font the record owns. Unlike the default constructor,
// this one sets linewidth2 to 1.
SFontInfo::SFontInfo(IGDIController* provider_) : provider(provider_), linewidth2(1) {
    const LOGFONT lf = DefaultChartLogFont();
    font = provider ? provider->CreateFont(lf) : CreateFontIndirect(&lf);
}

SFontInfo::SFontInfo(const SFontInfo& other) {
    // The provider is still null at this point, so CopyFont makes a font that this record has to
    // delete.
    font = CopyFont(other.font);
    CopyAttributes(other);
}

SFontInfo& SFontInfo::operator=(const SFontInfo& other) {
    // Without this test self-assignment would delete the font before CopyFont could read it.
    if (this == &other) return *this;
    DeleteOwnFont();
    font = CopyFont(other.font);
    CopyAttributes(other);
    return *this;
}

SFontInfo::~SFontInfo() { DeleteOwnFont(); }

void SFontInfo::SetFont(HFONT source) {
    // The old font goes before the source is read, so the source must not be the record's own
    // font.
    DeleteOwnFont();
    font = CopyFont(source);
}

HFONT SFontInfo::CopyFont(HFONT source) const {
    LOGFONT lf{};
    // A null source or a handle that does not yield a full LOGFONT gives null, and the record is
    // then left without a font.
    if (!source || GetObject(source, sizeof lf, &lf) != sizeof lf) return nullptr;
    lf.lfCharSet = kChartCharset;
    return provider ? provider->CreateFont(lf) : CreateFontIndirect(&lf);
}

void SFontInfo::CopyAttributes(const SFontInfo& o) {
    color1 = o.color1;
    color2 = o.color2;
    color3 = o.color3;
    backcolor = o.backcolor;
    textcolor = o.textcolor;
    style1 = o.style1;
    style2 = o.style2;
    style3 = o.style3;
    linewidth = o.linewidth;
    linewidth2 = o.linewidth2;
    linewidth3 = o.linewidth3;
    transparency = o.transparency;
    linestyle = o.linestyle;
    linestyle2 = o.linestyle2;
    linestyle3 = o.linestyle3;
    styletext = o.styletext;
}

void SFontInfo::DeleteOwnFont() {
    // Only a font made without a provider is deleted. The handle is cleared in both cases so that
    // it cannot be used or freed again.
    if (font && !provider) DeleteObject(font);
    font = nullptr;
}

// ---- SGraphSettings ----

SGraphSettings::SGraphSettings() {
    // The descriptions must be filled in before CreateFonts, which builds the handles from them.
    font = DefaultChartLogFont();
    legendfont = font;
    headerfont = font;
    CreateFonts();
}

// The handles start out null through their initialisers, so the DeleteFonts inside Assign has
// nothing to free here.
SGraphSettings::SGraphSettings(const SGraphSettings& other) { Assign(other); }

SGraphSettings& SGraphSettings::operator=(const SGraphSettings& other) {
    if (this != &other) Assign(other);
    return *this;
}

SGraphSettings::~SGraphSettings() { DeleteFonts(); }

// The three HFONT handles are left out on purpose of ownership: each object deletes its own, and a
// shared handle would be deleted twice.
void SGraphSettings::Assign(const SGraphSettings& o) {
    bgcolor = o.bgcolor;
    roundcolor = o.roundcolor;
    gradientcolor = o.gradientcolor;
    hgridcolor = o.hgridcolor;
    vgridcolor = o.vgridcolor;
    haxiscolor = o.haxiscolor;
    vaxiscolor = o.vaxiscolor;
    lastval = o.lastval;
    legendshow = o.legendshow;
    legendfont = o.legendfont;
    legendfontcolor = o.legendfontcolor;
    headershow = o.headershow;
    headerfont = o.headerfont;
    headerfontcolor = o.headerfontcolor;
    graphinstrcolor = o.graphinstrcolor;
    hgridstyle = o.hgridstyle;
    vgridstyle = o.vgridstyle;
    font = o.font;
    fontcolor = o.fontcolor;
    CreateFonts();
}

void SGraphSettings::CreateFonts() {
    // The old handles are freed first, so an HFONT read from these settings earlier is no longer
    // valid after this call or an assignment.
    DeleteFonts();
    hLegendFont = CreateFontIndirect(&legendfont);
    hHeaderFont = CreateFontIndirect(&headerfont);
    hFont = CreateFontIndirect(&font);
}

void SGraphSettings::DeleteFonts() {
    for (HFONT* f : {&hLegendFont, &hHeaderFont, &hFont}) {
        if (*f) DeleteObject(*f);
        *f = nullptr;
    }
}

// ---- helpers ----

bool PointInRect(POINT p, const RECT& r) {
    // With half-open edges, a point on the border of two adjoining rectangles belongs to just one
    // of them: x = 100 is outside 0..100 and inside 100..200. An empty rectangle contains no
    // point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

std::string TrimNumberText(const std::string& text, int digits) {
    const size_t point = text.find('.');
    if (point == std::string::npos) return text;
    // Cuts without rounding, and a negative digit count works as 0. "1.2300" with 3 digits becomes
    // "1.230" and then "1.23"; "5.000" with 2 ends as "5".
    std::string result =
        text.substr(0, std::min(text.size(), point + 1 + static_cast<size_t>(std::max(digits, 0))));
    while (result.size() > point + 1 && result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
    return result;
}

int ValidLineWidth(int width) { return width >= 1 && width <= 15 ? width : 1; }

// ---- CGlyph ----

CGlyph::CGlyph(CGraph* chart) : CUndoStackObject(chart ? &chart->GetUndoStack() : nullptr), m_chart(chart) {
    // The temporary holds the provider's font, and the assignment copies it into m_font, which has
    // no provider and so owns the copy. Without a chart the default font stays.
    if (chart) m_font = SFontInfo(chart->GetFontProvider());
}

CGlyph::CGlyph(const CGlyph& other) : CUndoStackObject(other), m_rect(other.m_rect), m_chart(other.m_chart) {
    m_font = other.m_font;
}

CGlyph& CGlyph::operator=(const CGlyph& other) {
    if (this != &other) {
        // The undo-stack base is not assigned, so the target keeps its own base state while taking
        // over font, rectangle and chart.
        m_font = other.m_font;
        m_rect = other.m_rect;
        m_chart = other.m_chart;
    }
    return *this;
}

void CGlyph::SetRect(int left, int top, int right, int bottom) { m_rect = {left, top, right, bottom}; }

void CGlyph::SetRect(const RECT& rect) { m_rect = rect; }

namespace {

// What the styled draw selected, put back and freed however the element's paint ends.
class CStyledScope {
public:
    explicit CStyledScope(HDC dc) : m_dc(dc) {}
    ~CStyledScope() {
        // A flag is needed because 0 is a real previous text colour (black) and cannot mean "not
        // set".
        if (m_modeSet) {
            SetBkMode(m_dc, m_oldMode);
            SetTextColor(m_dc, m_oldText);
        }
        // The old objects go back before the pen and brush are deleted, as GDI does not delete a
        // selected object. Null members mark steps Select never reached, so a partial selection is
        // undone correctly.
        if (m_oldBrush) SelectObject(m_dc, m_oldBrush);
        if (m_oldPen) SelectObject(m_dc, m_oldPen);
        if (m_oldFont) SelectObject(m_dc, m_oldFont);
        if (m_pen) DeleteObject(m_pen);
        if (m_brush) DeleteObject(m_brush);
    }
    CStyledScope(const CStyledScope&) = delete;
    CStyledScope& operator=(const CStyledScope&) = delete;

    bool Select(HFONT font, int width, COLORREF line, COLORREF fill, COLORREF text) {
        // A null font is no failure: the device context keeps the one it has. On any false return
        // the destructor undoes what was done so far.
        if (font && !(m_oldFont = SelectObject(m_dc, font))) return false;
        m_pen = CreatePen(PS_SOLID, width, line);
        m_brush = CreateSolidBrush(fill);
        if (!(m_oldPen = SelectObject(m_dc, m_pen))) return false;
        if (!(m_oldBrush = SelectObject(m_dc, m_brush))) return false;
        m_oldText = SetTextColor(m_dc, text);
        m_oldMode = SetBkMode(m_dc, TRANSPARENT);
        m_modeSet = true;
        return true;
    }

private:
    HDC m_dc;
    HGDIOBJ m_oldFont = nullptr;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
    HPEN m_pen = nullptr;
    HBRUSH m_brush = nullptr;
    COLORREF m_oldText = 0;
    int m_oldMode = 0;
    bool m_modeSet = false;
};

}  // namespace

bool CGlyph::DrawStyled(HDC dc) {
    // The chart's font and text colour win over the element's own, which serve only an element
    // without a chart. Line width, pen and fill colours come from the element either way.
    const HFONT font = m_chart ? m_chart->GetSettings().hFont : m_font.font;
    const COLORREF text = m_chart ? m_chart->GetSettings().fontcolor : m_font.textcolor;
    CStyledScope scope(dc);
    if (!scope.Select(font, ValidLineWidth(m_font.linewidth), m_font.color1, m_font.backcolor, text))
        return false;
    // Must run while the scope is alive, since its destructor takes the pen, brush and font away
    // again.
    Draw(dc);
    return true;
}

bool CGlyph::MeasureChartFont(int& width, int& height) const {
    width = height = 0;
    // The element's own font is only tested for presence; the numbers come from the chart's font.
    if (!m_chart || !m_font.font || !m_chart->GetSettings().hFont) return false;
    const HWND window = m_chart->GetWindow();
    const HDC dc = GetDC(window);
    if (!dc) return false;
    const HGDIOBJ old = SelectObject(dc, m_chart->GetSettings().hFont);
    TEXTMETRIC tm{};
    const bool ok = GetTextMetrics(dc, &tm);
    // The previous font is restored before the window's device context is released, on the failure
    // path too, which is why the result is checked only afterwards.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    if (!ok) return false;
    width = tm.tmAveCharWidth + 1;
    // Subtracting the descent leaves the part above the baseline: a height of 14 with a descent of
    // 3 gives 11.
    height = tm.tmHeight - tm.tmDescent;
    return true;
}

int CGlyph::GetCharWidth() const {
    int w = 0, h = 0;
    // The result is ignored because a failed measurement leaves zeros, so 0 here means unknown.
    // Each call opens a device context; code that needs both sizes can get them from one
    // MeasureChartFont call.
    MeasureChartFont(w, h);
    return w;
}

int CGlyph::GetTextHeight() const {
    int w = 0, h = 0;
    MeasureChartFont(w, h);
    return h;
}

}  // namespace QvGraph
