/*
 * Gives the option chart's elements their font ownership and their common way of being painted.
 * Both style records hold a font handle of their own: a copy makes a new one and the destructor
 * deletes it, so no two records share a handle. Paint is the way into an element's drawing: it
 * selects the chart look's font and the element's colours, calls the virtual Draw and puts the
 * device context back as it was. Measuring uses the chart look's font too, so sizes match what
 * Paint draws.
 */
#include "terminal/optionchart/Glyph.h"

#include <cstring>

#include "terminal/optionchart/Graph.h"

namespace QvOptionGraph {

LOGFONT DefaultLogFont() {
    LOGFONT font{};
    font.lfHeight = -9;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = kCyrillicCharset;
    // The record starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the face name
    // always ends in a zero.
    std::strncpy(font.lfFaceName, "Tahoma", LF_FACESIZE - 1);
    return font;
}

HFONT CloneFont(HFONT font) {
    LOGFONT description{};
    if (!font || !GetObject(font, sizeof description, &description)) return nullptr;
    description.lfCharSet = kCyrillicCharset;
    return CreateFontIndirect(&description);
}

void DrawSegment(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

SIZE TextSize(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

bool PointInRect(const POINT& point, const RECT& rect) {
    return rect.left <= point.x && point.x < rect.right && rect.top <= point.y && point.y < rect.bottom;
}

// ---- SGraphSettings ----

SGraphSettings::SGraphSettings() : font(DefaultLogFont()) { fontHandle = CreateFontIndirect(&font); }

// Only the description is copied; the handle is made anew from it, because each record deletes its
// own handle when it is destroyed.
SGraphSettings::SGraphSettings(const SGraphSettings& other) {
    CopyLook(other);
    fontHandle = CreateFontIndirect(&font);
}

SGraphSettings& SGraphSettings::operator=(const SGraphSettings& other) {
    if (this == &other) return *this;
    CopyLook(other);
    // The old handle goes only after CopyLook has brought in the new description, from which the
    // replacement is then made.
    if (fontHandle) DeleteObject(fontHandle);
    fontHandle = CreateFontIndirect(&font);
    return *this;
}

SGraphSettings::~SGraphSettings() {
    if (fontHandle) DeleteObject(fontHandle);
}

// Leaves fontHandle out on purpose: a copied handle would be deleted twice. Callers make a new one
// from `font` afterwards, and a field added to the look has to be added here as well.
void SGraphSettings::CopyLook(const SGraphSettings& other) {
    backgroundTop = other.backgroundTop;
    panelColour = other.panelColour;
    backgroundBottom = other.backgroundBottom;
    horizontalGridColour = other.horizontalGridColour;
    verticalGridColour = other.verticalGridColour;
    xAxisLineColour = other.xAxisLineColour;
    valueAxisLineColour = other.valueAxisLineColour;
    drawnObjectColour = other.drawnObjectColour;
    horizontalGridStyle = other.horizontalGridStyle;
    verticalGridStyle = other.verticalGridStyle;
    font = other.font;
    textColour = other.textColour;
}

// ---- SGlyphStyle ----

SGlyphStyle::SGlyphStyle() {
    const LOGFONT description = DefaultLogFont();
    font = CreateFontIndirect(&description);
}

SGlyphStyle::SGlyphStyle(const SGlyphStyle& other)
    : font(CloneFont(other.font)),
      lineColour(other.lineColour),
      lineWidth(other.lineWidth),
      penStyle(other.penStyle),
      fillColour(other.fillColour),
      text(other.text) {}

SGlyphStyle& SGlyphStyle::operator=(const SGlyphStyle& other) {
    if (this == &other) return *this;
    SetFont(other.font);
    lineColour = other.lineColour;
    lineWidth = other.lineWidth;
    penStyle = other.penStyle;
    fillColour = other.fillColour;
    text = other.text;
    return *this;
}

SGlyphStyle::~SGlyphStyle() {
    if (font) DeleteObject(font);
}

// The clone is made before the old font is deleted, so passing the record's own font works. A null
// font, or one that cannot be described, leaves the record without a font.
void SGlyphStyle::SetFont(HFONT newFont) {
    const HFONT clone = CloneFont(newFont);
    if (font) DeleteObject(font);
    font = clone;
}

// ---- CGlyph ----

CGlyph::CGlyph(CGraph* chart) : m_chart(chart) {}

void CGlyph::SetRect(int left, int top, int right, int bottom) { m_rect = RECT{left, top, right, bottom}; }

void CGlyph::SetRect(const RECT& rect) { m_rect = rect; }

bool CGlyph::Draw(HDC) { return true; }

// The style's font only decides whether there is a result; the sizes come from the chart look's
// font, created here for the measurement and deleted again.
bool CGlyph::GetCharSize(int& width, int& height) const {
    width = 0;
    height = 0;
    if (!m_style.font || !m_chart) return false;
    // Any DC measures a font alike; a memory one keeps the chart free of its window.
    const HDC dc = CreateCompatibleDC(nullptr);
    const HFONT font = CreateFontIndirect(&m_chart->GetSettings().font);
    const HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    width = metrics.tmAveCharWidth + 1;
    height = metrics.tmHeight - metrics.tmDescent;
    // A GDI object must not be deleted while it is selected, so the previous font goes back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
    return true;
}

int CGlyph::GetCharWidth() const {
    int width = 0, height = 0;
    GetCharSize(width, height);
    return width;
}

int CGlyph::GetCharHeight() const {
    int width = 0, height = 0;
    GetCharSize(width, height);
    return height;
}

// Each object is restored in the reverse order of its selection and deleted only once it is out of
// the device context. If a selection fails, Draw is skipped. The result is true in every case and
// does not tell whether anything was drawn.
bool CGlyph::Paint(HDC dc) {
    if (!m_chart) return true;
    const SGraphSettings& look = m_chart->GetSettings();
    const HGDIOBJ oldFont = SelectObject(dc, look.fontHandle);
    if (!oldFont) return true;
    // The pen is solid and 1 pixel wide whatever the style's penStyle and lineWidth say; an
    // element that wants those has to make its own pen in Draw.
    const HPEN pen = CreatePen(PS_SOLID, 1, m_style.lineColour);
    if (const HGDIOBJ oldPen = SelectObject(dc, pen)) {
        const HBRUSH brush = CreateSolidBrush(m_style.fillColour);
        if (const HGDIOBJ oldBrush = SelectObject(dc, brush)) {
            const COLORREF oldText = SetTextColor(dc, look.textColour);
            const int oldMode = SetBkMode(dc, TRANSPARENT);
            Draw(dc);
            SetBkMode(dc, oldMode);
            SetTextColor(dc, oldText);
            SelectObject(dc, oldBrush);
        }
        DeleteObject(brush);
        SelectObject(dc, oldPen);
    }
    DeleteObject(pen);
    SelectObject(dc, oldFont);
    return true;
}

}  // namespace QvOptionGraph
