/*
 * Paints the zone's legend with its curve names, or a small box with the value at the mouse,
 * depending on the kind, and lets the user drag the legend or click in it. Each paint rebuilds the
 * entries, measures the box, fits it into the glyph's rectangle and, for the main legend, records
 * the link and delete rectangles. The mouse methods test against what the last paint recorded, so
 * a paint has to come first. A press acts at the point of the last move, and a drag changes the
 * stored offset only when the button is released.
 */
#include "terminal/optionchart/Legend.h"

#include <algorithm>

#include "platform/ui/Window.h"
#include "terminal/optionchart/Graph.h"
#include "terminal/optionchart/Zone.h"

namespace QvOptionGraph {

namespace {

// The header links switch the chart's X axis; their texts stay as the look always had them.
constexpr const char* kLinkTexts[3] = {"Price", "Volatility", "Time"};
constexpr const char* kLinkSeparator = " | ";
constexpr const char* kTitleGap = "      ";
constexpr COLORREF kLinkColour = RGB(60, 60, 250);

// Both variants are bold; a null base starts from the default font. Each call creates a new font
// that the caller must delete.
HFONT MakeFont(HFONT base, bool underline) {
    LOGFONT font = DefaultLogFont();
    if (base) GetObject(base, sizeof(font), &font);
    font.lfWeight = FW_BOLD;
    font.lfUnderline = underline ? 1 : 0;
    return CreateFontIndirect(&font);
}

}  // namespace

CLegend::CLegend(int kind, CGraph* chart, CZone* zone) : CGlyph(chart), m_zone(zone), m_kind(kind) {}

// What this list leaves out, such as the box size and the link rectangles, is not taken from other
// here; painting the copy measures and fills them again.
CLegend::CLegend(const CLegend& other)
    : CGlyph(other),
      m_zone(other.m_zone),
      m_entries(other.m_entries),
      m_offsetX(other.m_offsetX),
      m_offsetY(other.m_offsetY),
      m_kind(other.m_kind) {}

bool CLegend::Draw(HDC dc) {
    // A zone without a title shows no legend and no value boxes either.
    if (!m_zone || !m_chart || m_zone->GetTitle().empty()) return true;
    BuildEntries();
    if (m_kind == 1)
        DrawMainLegend(dc);
    else if (m_kind == 4)
        DrawXValueBox(dc);
    else
        DrawAxisValueBox(dc);
    return true;
}

void CLegend::BuildEntries() {
    m_entries.clear();
    if (m_kind == 1) {
        for (const CGraphDraw* draw : m_zone->DrawsInOrder())
            if (draw->GetShowInLegend()) m_entries.emplace_back(draw->GetStyle().lineColour, draw->GetName());
    } else if (m_kind == 4) {
        if (const CXAxis* xAxis = m_chart->GetXAxis())
            m_entries.emplace_back(0, FormatNumber(xAxis->GetFormat(), m_chart->GetValueAtMouse()));
    } else {
        // Kind 2 looks up axis 1 and kind 3 axis 2. Without that axis, or without curves in the
        // zone, the entries stay empty and no box is painted.
        const auto found = m_zone->GetAxes().find(m_kind - 1);
        if (found == m_zone->GetAxes().end() || m_zone->GetCurveDraws().empty()) return;
        const CAxis& axis = found->second;
        const RECT& a = axis.GetRect();
        const double y = m_chart->GetMousePoint().y;
        // The scale leaves 15 pixels free at the top and bottom of the axis. For an axis from 100
        // to 331 the divisor is 200, so a mouse at y 165 gives 1 - 50 / 200 = 0.75 of the way up.
        // The double y keeps the division from being done in integers.
        const double fraction = 1 - (y - a.top - 15) / (a.bottom - a.top - 30 - 1);
        m_entries.emplace_back(0, FormatNumber(axis.GetFormat(), axis.FractionToValue(fraction)));
    }
}

// The size is that of the last paint, and the position is not yet fitted; callers pass the result
// through ConstrainBox to get the box as shown.
RECT CLegend::GetBoxRect() const {
    const int left = m_rect.left + m_offsetX, top = m_rect.top + m_offsetY;
    return RECT{left, top, left + m_boxWidth, top + m_boxHeight};
}

// Kind 1 is moved only as far as needed to fit m_rect. Kinds 2 to 4 keep just the size of the
// incoming box and take their place from m_rect, so a drag does not move them.
void CLegend::ConstrainBox(RECT& box) const {
    const RECT& g = m_rect;
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (m_kind == 2 || m_kind == 3) {
        box.left = g.left;
        box.right = g.left + w;
        // Too little room below the mouse row: the box goes above it.
        box.top = g.bottom - g.top < h ? g.top - h : g.top;
        box.bottom = box.top + h;
    } else if (m_kind == 4) {
        box.top = g.top;
        box.bottom = g.top + h;
        // With m_rect from x 400 to 430 and a box 50 wide, the 30 pixels do not suffice and the
        // box goes to 350 to 400.
        box.left = g.right - g.left < w ? g.left - w : g.left;
        box.right = box.left + w;
    }
    // Kind 4 is left out because this step would pull a box placed left of m_rect back inside.
    if (m_kind != 4) {
        if (box.right > g.right) {
            box.right = g.right;
            box.left = g.right - w;
        }
        // A box wider than m_rect keeps its left edge and is cut at the right.
        if (box.left < g.left) {
            box.left = g.left;
            box.right = std::min(g.left + w, g.right);
        }
    }
    // Kinds 2 and 3 are left out, since their box may stand above m_rect on purpose.
    if ((m_kind == 1 || m_kind == 4) && box.top < g.top) {
        box.top = g.top;
        box.bottom = g.top + h;
    }
    // A box too tall for m_rect ends up filling its full height; the legend then paints fewer
    // rows.
    if (box.bottom > g.bottom) {
        box.bottom = g.bottom;
        box.top = std::max(g.top, g.bottom - h);
    }
}

void CLegend::DrawMainLegend(HDC dc) {
    const HFONT base = m_chart->GetSettings().fontHandle;
    const HFONT bold = MakeFont(base, false), underlined = MakeFont(base, true);
    const std::string& title = m_zone->GetTitle();
    int maxWidth = 50, maxHeight = 5;
    // This joined header serves only for measuring. The pieces are painted one by one further
    // down, so both places must use the same texts in the same order.
    std::string header = title;
    if (m_xAxisType != 0)
        header = std::string(kLinkTexts[0]) + kLinkSeparator + kLinkTexts[1] + kLinkSeparator +
                 kLinkTexts[2] + kTitleGap + title;
    HGDIOBJ old = SelectObject(dc, bold);
    const SIZE headerSize = TextSize(dc, header);
    SelectObject(dc, old);
    const int headerHeight = headerSize.cy + 2;
    maxWidth = std::max<int>(maxWidth, headerSize.cx);
    for (const auto& entry : m_entries) {
        const SIZE size = TextSize(dc, entry.second);
        maxWidth = std::max<int>(maxWidth, size.cx);
        maxHeight = std::max<int>(maxHeight, size.cy);
    }
    const int deleteWidth = m_showDeleteBoxes ? maxHeight - 2 : 0;
    m_boxHeight = static_cast<int>(m_entries.size()) * maxHeight + headerHeight + 6;
    // The 15 is the length of the colour sample and the 11 the space around it. A text width of
    // 100 without delete boxes gives 126, with the sample from 108 to 123. GetBoxRect reads both
    // sizes, so they are set before it is called.
    m_boxWidth = maxWidth + deleteWidth + 15 + 11;

    RECT b = GetBoxRect();
    ConstrainBox(b);
    const HBRUSH panel = CreateSolidBrush(m_chart->GetSettings().panelColour);
    old = SelectObject(dc, panel);
    Rectangle(dc, b.left, b.top, b.right, b.bottom);
    SelectObject(dc, old);
    DeleteObject(panel);

    const RECT h{b.left + 3, b.top + 2, b.left + deleteWidth + 15 + maxWidth + 8, b.top + 2 + headerHeight};
    const COLORREF textColour = m_chart->GetSettings().textColour;
    int x = h.left;
    // Measured, then drawn where the previous piece ended.
    auto piece = [&](const std::string& text, HFONT font, COLORREF colour) {
        const HGDIOBJ oldFont = SelectObject(dc, font);
        const COLORREF oldColour = SetTextColor(dc, colour);
        RECT r{x, h.top, h.right, h.bottom};
        // The first call shrinks r to the text, the second paints into it. The returned rectangle
        // doubles as the click area of a link, and its right edge is where the next piece starts.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_END_ELLIPSIS);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_END_ELLIPSIS);
        SetTextColor(dc, oldColour);
        SelectObject(dc, oldFont);
        x = r.right;
        return r;
    };
    // Cleared at each paint, so that no link of an earlier paint stays clickable once the axis
    // type is 0.
    m_priceLink = m_volatilityLink = m_timeLink = RECT{0, 0, 0, 0};
    if (m_xAxisType != 0) {
        RECT* links[3] = {&m_priceLink, &m_volatilityLink, &m_timeLink};
        for (int i = 0; i < 3; ++i) {
            // Axis types count from 1 and the link array from 0. The current type is shown in
            // plain bold text, the other two as underlined links.
            const bool current = m_xAxisType == i + 1;
            *links[i] = piece(kLinkTexts[i], current ? bold : underlined, current ? textColour : kLinkColour);
            piece(i < 2 ? kLinkSeparator : kTitleGap, base, textColour);
        }
    }
    old = SelectObject(dc, bold);
    RECT titleRect{x, h.top, h.right, h.bottom};
    DrawText(dc, title.c_str(), static_cast<int>(title.size()), &titleRect, DT_END_ELLIPSIS);
    SelectObject(dc, old);
    // Only the two fonts made here are deleted; base belongs to the chart's settings.
    DeleteObject(bold);
    DeleteObject(underlined);

    DrawSegment(dc, b.left, b.top + headerHeight + 2, b.left + deleteWidth + 15 + maxWidth + 10,
                b.top + headerHeight + 2);

    // One box is added per painted row, from the first row on, so a box's index is also the index
    // of its entry.
    m_deleteBoxes.clear();
    const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    const HPEN black = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const int sampleWidth = maxHeight <= 3 ? 1 : maxHeight / 4;
    int y = b.top + headerHeight + 4;
    // Rows that would start below a box cut short by ConstrainBox are not painted and get no
    // delete box.
    for (size_t i = 0; i < m_entries.size() && y < b.bottom; ++i, y += maxHeight) {
        const auto& [colour, text] = m_entries[i];
        if (m_showDeleteBoxes) {
            const RECT box{b.left + 3, y + 1, b.left + 3 + deleteWidth, y + maxHeight - 1};
            const HGDIOBJ oldBrush = SelectObject(dc, white);
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
            SelectObject(dc, oldBrush);
            m_deleteBoxes.push_back(box);
            const HGDIOBJ oldPen = SelectObject(dc, black);
            DrawSegment(dc, b.left + 3, y + 1, b.left + deleteWidth + 3, y + maxHeight - 1);
            DrawSegment(dc, b.left + 3, y + maxHeight - 2, b.left + deleteWidth + 3, y);
            SelectObject(dc, oldPen);
        }
        RECT r{b.left + deleteWidth + 6, y, b.left + deleteWidth + maxWidth + 4, y + maxHeight};
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, 0);
        const HPEN sample = CreatePen(PS_SOLID, sampleWidth, colour);
        const HGDIOBJ oldPen = SelectObject(dc, sample);
        DrawSegment(dc, b.left + deleteWidth + maxWidth + 8, y + maxHeight / 2,
                    b.left + deleteWidth + maxWidth + 23, y + maxHeight / 2);
        // The pen has to leave the device context before it can be deleted, and the next row needs
        // one in its own colour.
        SelectObject(dc, oldPen);
        DeleteObject(sample);
    }
    DeleteObject(white);
    DeleteObject(black);
}

void CLegend::DrawXValueBox(HDC dc) { DrawValueBox(dc); }

void CLegend::DrawAxisValueBox(HDC dc) {
    if (!m_entries.empty()) DrawValueBox(dc);
}

void CLegend::DrawValueBox(HDC dc) {
    if (m_entries.empty()) return;
    const std::string& text = m_entries.front().second;
    const SIZE size = TextSize(dc, text);
    // The text plus 2 pixels above and below and 4 at either side, stored first because GetBoxRect
    // builds the box from these members.
    m_boxHeight = size.cy + 4;
    m_boxWidth = size.cx + 8;
    RECT b = GetBoxRect();
    ConstrainBox(b);
    const HBRUSH grey = CreateSolidBrush(RGB(240, 240, 240));
    const HGDIOBJ old = SelectObject(dc, grey);
    Rectangle(dc, b.left, b.top, b.right, b.bottom);
    SelectObject(dc, old);
    DeleteObject(grey);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &b, DT_CENTER);
}

RECT CLegend::GetLinkRect(int type) const {
    switch (type) {
        case 1:
            return m_priceLink;
        case 2:
            return m_volatilityLink;
        case 3:
            return m_timeLink;
        default:
            return RECT{0, 0, 0, 0};
    }
}

// Callers use this in pairs: once with the old m_dragRect to take the frame off, once with the new
// one to show it. Changing m_dragRect without the first call would leave a stale frame on the
// overlay.
void CLegend::InvertDragBox() const {
    if (m_chart && m_chart->GetWindow())
        platform::ui::InvertOverlayRect(m_chart->GetWindow(), m_dragRect, true);
}

bool CLegend::OnMouseMove(const POINT& m) {
    if (m_dragging) {
        InvertDragBox();
        // Offset and m_downPoint stay fixed during a drag, so the whole distance is added each
        // time. With m_rect.left 10, offset 20, a press at x 50 and the mouse at 65, the left edge
        // is 45.
        const int left = m_rect.left + m_offsetX + m.x - m_downPoint.x;
        const int top = m_rect.top + m_offsetY + m.y - m_downPoint.y;
        RECT r{left, top, left + m_boxWidth, top + m_boxHeight};
        ConstrainBox(r);
        m_dragRect = r;
        InvertDragBox();
        return false;
    }
    RECT box = GetBoxRect();
    ConstrainBox(box);
    m_hover = PointInRect(m, box);
    // The press carries no point of its own, so the last hovered one is remembered here as the
    // place of the click and the start of a drag.
    if (m_hover) m_downPoint = m;
    return false;
}

bool CLegend::OnMouseDown() {
    const HWND window = m_chart ? m_chart->GetWindow() : nullptr;
    // The capture is taken even when the press misses the legend; OnMouseUp releases it in either
    // case.
    if (window) SetCapture(window);
    if (!m_hover || m_dragging) return false;
    if (m_events) {
        // Delete boxes are tried first, then the links, and a press anywhere else in the box
        // starts a drag. The index passed on counts legend rows, so curves hidden from the legend
        // are not counted.
        for (size_t i = 0; i < m_deleteBoxes.size(); ++i)
            if (PointInRect(m_downPoint, m_deleteBoxes[i])) {
                m_events->OnLegendRemoveCurve(static_cast<int>(i));
                return true;
            }
        for (int type = 1; type <= 3; ++type)
            if (PointInRect(m_downPoint, GetLinkRect(type))) {
                m_events->OnLegendXAxisType(type);
                return true;
            }
    }
    // The offset is reset to where the fitted box really stands. Otherwise the drag would start
    // from an unfitted position and the frame could jump at the first move.
    m_dragRect = GetBoxRect();
    ConstrainBox(m_dragRect);
    m_offsetX = m_dragRect.left - m_rect.left;
    m_offsetY = m_dragRect.top - m_rect.top;
    m_dragging = true;
    InvertDragBox();
    return true;
}

bool CLegend::OnMouseUp() {
    const HWND window = m_chart ? m_chart->GetWindow() : nullptr;
    if (window) ReleaseCapture();
    const bool dropped = m_hover && m_dragging;
    if (dropped) {
        InvertDragBox();
        // Kept relative to m_rect, so the legend moves along when the rectangle does.
        m_offsetX = m_dragRect.left - m_rect.left;
        m_offsetY = m_dragRect.top - m_rect.top;
        if (window) {
            RECT chartRect;
            m_chart->GetRect(chartRect);
            // The legend was still painted at its old place during the drag, so the whole chart
            // rectangle is repainted at once.
            InvalidateRect(window, &chartRect, TRUE);
            UpdateWindow(window);
        }
    }
    // With the hover flag cleared, another press does nothing until a mouse move finds the box
    // again.
    m_hover = m_dragging = false;
    return dropped;
}

}  // namespace QvOptionGraph
