// How each kind of figure paints itself: its lines, levels, labels and fills, the marks of a selected
// figure and the feedback of a drag in progress.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <cwchar>

#include "terminal/charts/Graph.h"
#include "terminal/charts/ModelDraw.h"
#include "terminal/charts/Zone.h"
#include "terminal/controls/Colors.h"
#include "terminal/foundation/DoubleCompare.h"

namespace QvGraph {
namespace {

// Selects a pen for its life and gives the previous one back.
class CPenScope {
public:
    // A failed CreatePen leaves m_pen null and the DC as it was, so the lines that follow are
    // drawn with whatever pen is already selected. Callers that must know ask ok().
    CPenScope(HDC dc, int style, int width, COLORREF colour)
        : m_dc(dc), m_pen(CreatePen(style, width, colour)) {
        if (m_pen) m_old = SelectObject(dc, m_pen);
    }
    // The old pen goes back first, because GDI does not delete a pen that is still selected into a
    // DC.
    ~CPenScope() {
        if (!m_pen) return;
        SelectObject(m_dc, m_old);
        DeleteObject(m_pen);
    }
    // A copy would restore and delete the same pen a second time.
    CPenScope(const CPenScope&) = delete;
    CPenScope& operator=(const CPenScope&) = delete;
    bool ok() const { return m_pen != nullptr; }

private:
    HDC m_dc;
    HPEN m_pen;
    HGDIOBJ m_old = nullptr;
};

// LineTo stops one pixel short of b, so b itself is not painted.
void FigureLine(HDC dc, POINT a, POINT b) {
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

POINT Moved(POINT p, POINT d) { return POINT{p.x + d.x, p.y + d.y}; }

std::vector<Gdiplus::Point> ToPlus(const std::vector<POINT>& points) {
    std::vector<Gdiplus::Point> out;
    for (const POINT& p : points) out.push_back(Gdiplus::Point{p.x, p.y});
    return out;
}

// Writes a CP1251 text.
void FigureText(HDC dc, const std::string& text, RECT r, UINT flags) {
    // The rectangle is a by-value copy, so nothing DrawText writes into it reaches the caller. The
    // length is passed explicitly, and the text is clipped to the rectangle unless the flags say
    // otherwise.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
}

// Measures with the font currently selected into the DC, so a caller with its own font must select
// it first. The size stays 0 by 0 if the measuring fails.
SIZE FigureExtent(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The format must take exactly one double. A result longer than 63 characters is cut, not overrun.
std::string FigureFormat(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Builds a printf format in a first pass: the pattern "%%.%df" with 5 decimals becomes "%.5f",
// which FigureFormat then applies to the value. The clamp to 0..20 keeps a negative or huge
// precision out of the format and makes the result fit the 16 bytes.
std::string DecimalsFormat(const char* pattern, int decimals) {
    char format[16];
    std::snprintf(format, sizeof format, pattern, std::clamp(decimals, 0, 20));
    return format;
}

}  // namespace

std::string VerticalLineLabel(TimeValue time, int interval) {
    if (interval == 0) return {};
    const std::time_t start = static_cast<std::time_t>(RoundTimeToPeriod(time, interval));
    std::tm local{};
    if (!localtime_r(&start, &local)) return {};
    char text[32];
    // The label shows only what the interval makes meaningful: 30 gives hours, minutes and
    // seconds, 300 gives hours and minutes, and 86400 or more gives the date alone.
    const char* format = interval <= 59 ? "%H:%M:%S" : interval >= 86400 ? "%d.%m.%y" : "%H:%M";
    if (std::strftime(text, sizeof text, format, &local) == 0) return {};
    return text;
}

// The percentage is taken of b, not of a. With a = 100, b = 125 and precision 2 the text is the
// name followed by "+20.0% +25.00", as 25 * 100 / 125 = 20.
std::string PercentRulerText(const std::string& name, double a, double b, int precision) {
    std::string text = name + " ";
    // A percentage of nothing is left out.
    if (b != 0) text += FigureFormat("%+.1f", (b - a) * 100 / b) + "% ";
    // The plus flag in the pattern makes a rise carry its sign too, so both directions read alike.
    return text + FigureFormat(DecimalsFormat("%%+.%df", precision).c_str(), b - a);
}

// ---- the pattern labeller ----

CPatternLabeller::CPatternLabeller() {
    const Gdiplus::FontFamily arial(L"Arial");
    m_font = std::make_unique<Gdiplus::Font>(&arial, 10.0f, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    // GDI+ reports a font that could not be made through its status, not by an exception, so the
    // status is asked before the generic sans serif is tried in its place. m_status then tells how
    // the font finally kept turned out.
    if (m_font->GetLastStatus() != Gdiplus::Ok)
        m_font = std::make_unique<Gdiplus::Font>(Gdiplus::FontFamily::GenericSansSerif(), 10.0f,
                                                 Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    m_status = m_font->GetLastStatus();
}

// Moves the one shared label box to the point plus the offset. Its size stays 20 by 15, so the
// text passed here has to be short.
void CPatternLabeller::DrawLetter(Gdiplus::Graphics& graphics, POINT point, const wchar_t* letter, int dx,
                                  int dy) {
    m_labelBox.X = static_cast<Gdiplus::REAL>(point.x + dx);
    m_labelBox.Y = static_cast<Gdiplus::REAL>(point.y + dy);
    graphics.DrawString(letter, static_cast<int>(std::wcslen(letter)), m_font.get(), m_labelBox, &m_format,
                        &m_brush);
}

// P is the point both legs share. With rows 100 for P, 300 for Q and 200 for S the result is 100 /
// 200 = 0.5. The conversion to double before the division turns a zero leg into infinity or NaN,
// which RatioText catches, where an integer division would fault.
double CPatternLabeller::Ratio(POINT p, POINT q, POINT s) {
    return std::abs(static_cast<double>(s.y - p.y)) / std::abs(static_cast<double>(q.y - p.y));
}

std::wstring CPatternLabeller::RatioText(double ratio) {
    if (!std::isfinite(ratio)) return L"-";
    wchar_t text[32];
    std::swprintf(text, 32, L"%.4f", ratio);
    // At most nine characters are kept so that the text stays near the width of its box: 0.618
    // gives "0.6180", while 12345.6789 is cut to "12345.678".
    return std::wstring(text).substr(0, 9);
}

// Centres the 40 by 15 box on the middle of the line from P to Q by stepping back half its size.
// For (100, 50) and (200, 90) the middle is (150, 70), and the box starts at (130, 62.5).
void CPatternLabeller::DrawRatio(Gdiplus::Graphics& graphics, double ratio, POINT p, POINT q) {
    const std::wstring text = RatioText(ratio);
    m_ratioBox.X = static_cast<Gdiplus::REAL>(std::min(p.x, q.x) + std::abs(p.x - q.x) / 2 - 20);
    m_ratioBox.Y = static_cast<Gdiplus::REAL>(std::min(p.y, q.y) + std::abs(p.y - q.y) / 2) - 7.5f;
    graphics.DrawString(text.c_str(), static_cast<int>(text.size()), m_font.get(), m_ratioBox, &m_format,
                        &m_brush);
}

// The offsets are fixed: A and C get their letters above the point, X, B and D below it, whichever
// way the pattern points.
void CPatternLabeller::LabelPattern(Gdiplus::Graphics& g, POINT x, POINT a, POINT b, POINT c, POINT d) {
    DrawLetter(g, x, L"X", -12, 3);
    DrawLetter(g, a, L"A", -12, -18);
    DrawLetter(g, b, L"B", -12, 3);
    // The leg AB as a part of XA, written halfway between X and B.
    DrawRatio(g, Ratio(a, x, b), x, b);
    DrawLetter(g, c, L"C", -6, -18);
    // The leg BC as a part of AB, written halfway between A and C.
    DrawRatio(g, Ratio(b, a, c), a, c);
    DrawLetter(g, d, L"D", -6, 3);
    DrawRatio(g, Ratio(a, b, d), b, d);
    // The distance from A to D as a part of XA, written halfway between X and D.
    DrawRatio(g, Ratio(a, x, d), x, d);
}

// ---- shared pieces ----

bool CGraphModelDraw::RightEdge(int& x) const {
    // The time axis is asked first and the non-linear one only when there is none. With neither, x
    // is left untouched, so callers must test the result before they use it.
    if (const CTimeAxis* axis = m_chart->GetTimeAxis()) {
        x = axis->TimeToX(axis->GetLastTime()) - 15;
        return true;
    }
    if (const CNonLinearAxis* axis = m_chart->GetNonLinearAxis()) {
        x = axis->TimeToX(axis->GetLastTime()) - 15;
        return true;
    }
    return false;
}

void CGraphModelDraw::DrawMarks(HDC dc, const std::vector<POINT>& at) {
    // The handles belong to the selected state alone, so painters can call this without a test of
    // their own.
    if (m_params.selected) DrawDiamondHandles(dc, at, m_font.color1);
}

// The counterpart of DrawMarks for figures painted through GDI+: solid black diamonds reaching 5
// pixels from each point, whatever the figure's colour.
void CGraphModelDraw::DrawMarksPlus(Gdiplus::Graphics& graphics, const std::vector<POINT>& at) {
    if (!m_params.selected) return;
    const Gdiplus::SolidBrush black(Gdiplus::Color(255, 0, 0, 0));
    for (const POINT& p : at) {
        const Gdiplus::Point diamond[4] = {{p.x - 5, p.y}, {p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}};
        graphics.FillPolygon(&black, diamond, 4, Gdiplus::FillModeAlternate);
    }
}

namespace {

// A COLORREF carries no opacity and orders its bytes differently from a GDI+ colour, so the
// channels are taken apart and the alpha is supplied by the caller.
Gdiplus::Color PlusColour(COLORREF c, BYTE alpha) {
    return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

void CGraphModelDraw::DrawFilledPolygon(Gdiplus::Graphics& graphics, const std::vector<POINT>& corners) {
    const Gdiplus::Pen pen(PlusColour(m_font.color1, 255), static_cast<Gdiplus::REAL>(m_font.linewidth));
    // Turns a transparency in percent into an alpha: 100 gives 0, an invisible fill, and 50 gives
    // 127. It has to lie within 0 to 100 for the result to fit the byte. The outline ignores it
    // and stays opaque.
    const Gdiplus::SolidBrush fill(
        PlusColour(m_font.color2, static_cast<BYTE>((100 - m_font.transparency) * 2.55)));
    const std::vector<Gdiplus::Point> plus = ToPlus(corners);
    // The fill goes first, so the outline lies on top of it at its full width.
    graphics.FillPolygon(&fill, plus.data(), static_cast<int>(plus.size()), Gdiplus::FillModeAlternate);
    graphics.DrawPolygon(&pen, plus.data(), static_cast<int>(plus.size()));
}

void CGraphModelDraw::DrawFilledBox(Gdiplus::Graphics& graphics, POINT a, POINT b, bool ellipse) {
    const Gdiplus::Pen pen(PlusColour(m_font.color1, 255), static_cast<Gdiplus::REAL>(m_font.linewidth));
    const Gdiplus::SolidBrush fill(
        PlusColour(m_font.color2, static_cast<BYTE>((100 - m_font.transparency) * 2.55)));
    // GDI+ wants a top-left corner and a size that is not negative. Taking minimum and distance
    // lets the two corners come in any order, which happens when a dragged corner passes the
    // opposite one.
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y), w = std::abs(b.x - a.x),
              h = std::abs(b.y - a.y);
    if (ellipse) {
        graphics.FillEllipse(&fill, x, y, w, h);
        graphics.DrawEllipse(&pen, x, y, w, h);
    } else {
        graphics.FillRectangle(&fill, x, y, w, h);
        graphics.DrawRectangle(&pen, x, y, w, h);
    }
}

// Makes point 0 the top-left and point 1 the bottom-right corner, and changes the anchors in step
// so that each still describes the corner of its own index. For (200, 50) and (100, 80) the first
// swap gives (100, 80) and (200, 50), the second (100, 50) and (200, 80).
void CGraphModelDraw::PutCornersInOrder() {
    std::vector<POINT>& p = m_params.points;
    std::vector<Anchor>& a = m_params.anchors;
    if (p.size() < 2) return;
    // The points can be put in order without anchors; those are touched only when both exist.
    const bool anchors = a.size() >= 2;
    if (p[1].x < p[0].x) {
        std::swap(p[0], p[1]);
        if (anchors) std::swap(a[0], a[1]);
    }
    if (p[1].y < p[0].y) {
        // Only the rows change places here. Swapping whole points would undo the left-to-right
        // order just made.
        std::swap(p[0].y, p[1].y);
        if (anchors) std::swap(a[0].second, a[1].second);
    }
}

// ---- the kinds ----

bool CGraphModelDraw::Draw(HDC dc) {
    // The kind alone chooses the painter. For all kinds but the trend line the comma drops the
    // painter's own result, and the trend painter itself returns true, so a figure that lacks the
    // points to be painted is still reported as drawn.
    switch (m_params.kind) {
        case kFigureTrend:
            return DrawTrendLine(dc);
        case kFigureChannel:
            return DrawChannel(dc), true;
        case kFigureHLine:
            return DrawHorizontalLine(dc), true;
        case kFigureVLine:
            return DrawVerticalLine(dc), true;
        case kFigureAngleTrend:
            return DrawAngleTrend(dc), true;
        case kFigureFibZones:
            return DrawFibTimeZones(dc), true;
        case kFigureFibRetracement:
            return DrawFibRetracement(dc), true;
        case kFigureFibArcs:
            return DrawFibArcs(dc), true;
        case kFigureFibFan:
            return DrawFibFan(dc), true;
        case kFigureText:
            return DrawText(dc), true;
        case kFigurePercentRuler:
            return DrawPercentRuler(dc), true;
        case kFigureRectangle:
            return DrawRectangle(dc), true;
        case kFigureEllipse:
            return DrawEllipse(dc), true;
        case kFigureTriangle:
            return DrawTriangle(dc), true;
        case kFigureXabcd:
            return DrawXabcdPattern(dc), true;
        // An unknown kind paints nothing and counts as done.
        default:
            return true;
    }
}

// What a drag in progress shows: the mouse, and its way since the press.
namespace {

struct SDrag {
    bool anchor;
    bool whole;
    int index;
    POINT m;
    POINT d;
};

// Takes a snapshot for one paint. A press at (100, 100) with the mouse now at (130, 90) gives the
// shift (30, -10). The shift has a meaning only while one of the two drag flags is set, so every
// painter tests a flag before using it.
SDrag DragOf(const SGraphModelDrawParameters& s, POINT m) {
    return SDrag{s.movingAnchor, s.movingFigure, s.anchorIndex, m,
                 POINT{m.x - s.dragOrigin.x, m.y - s.dragOrigin.y}};
}

}  // namespace

// The stored points stay as they were during the drag; the feedback is worked out from them and
// the mouse on each paint.
void CGraphModelDraw::DrawLineDrag(HDC dc) {
    const std::vector<POINT>& p = m_params.points;
    if (p.size() < 2) return;
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    // 1 - index is the end that stays put: dragging end 0 stretches the line to point 1, and the
    // other way round.
    if (drag.anchor && (drag.index == 0 || drag.index == 1)) DrawDragLine(drag.m, p[1 - drag.index], dc);
    if (drag.whole) DrawDragLine(Moved(p[0], drag.d), Moved(p[1], drag.d), dc);
}

bool CGraphModelDraw::DrawTrendLine(HDC dc) {
    // Points are recomputed from the anchors only when something marked them stale, and this has
    // to happen before they are read below.
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.empty()) return true;
    {
        // The inner block gives the pen back before the handles and the drag line are drawn, so
        // those do not inherit its style or width.
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        MoveToEx(dc, p[0].x, p[0].y, nullptr);
        for (size_t i = 1; i < p.size(); ++i) LineTo(dc, p[i].x, p[i].y);
    }
    DrawMarks(dc, p);
    DrawLineDrag(dc);
    return true;
}

bool CGraphModelDraw::DrawChannel(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    // Points 0 and 1 are the base line and point 2 starts the parallel one. The fourth corner is
    // not stored; ChannelEnd works it out.
    if (p.size() != 3) return false;
    Gdiplus::Graphics graphics(dc);
    const Gdiplus::Pen pen(PlusColour(m_font.color1, 255), static_cast<Gdiplus::REAL>(m_font.linewidth));
    // Shared by the settled channel and by the preview of a whole drag, so both look the same.
    auto channel = [&](const std::vector<POINT>& q) {
        const POINT e = ChannelEnd(q);
        graphics.DrawLine(&pen, q[0].x, q[0].y, q[1].x, q[1].y);
        graphics.DrawLine(&pen, q[2].x, q[2].y, e.x, e.y);
        const Gdiplus::SolidBrush fill(
            PlusColour(m_font.color2, static_cast<BYTE>((100 - m_font.transparency) * 2.55)));
        const Gdiplus::Point band[4] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {e.x, e.y}, {q[2].x, q[2].y}};
        graphics.FillPolygon(&fill, band, 4, Gdiplus::FillModeAlternate);
    };
    channel(p);
    DrawMarksPlus(graphics, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    const POINT m = drag.m;
    if (drag.anchor) {
        if (drag.index == 2) {
            // The preview always runs rightwards from the mouse, so the rise is measured from the
            // base line's left end to its right end, whichever was placed first. With point 0 at
            // (300, 80) and point 1 at (100, 120) the rise is -40: 200 pixels to the right and 40
            // up.
            const int rise = p[0].x <= p[1].x ? p[1].y - p[0].y : p[0].y - p[1].y;
            graphics.DrawLine(&pen, m.x, m.y, m.x + std::abs(p[1].x - p[0].x), m.y + rise);
        } else if (drag.index == 0 || drag.index == 1) {
            const POINT o = p[1 - drag.index];
            // While an end of the base line is dragged only that line is previewed, not the
            // parallel one or the fill.
            graphics.DrawLine(&pen, m.x, m.y, o.x, o.y);
        }
    }
    if (drag.whole) channel({Moved(p[0], drag.d), Moved(p[1], drag.d), Moved(p[2], drag.d)});
    return true;
}

bool CGraphModelDraw::DrawHorizontalLine(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    // The line spans the zone's full width. A figure without a zone falls back to its own
    // rectangle.
    const RECT z = m_zone ? m_zone->GetRect() : m_rect;
    const int middle = z.left + (z.right - z.left) / 2;
    if (p.size() == 1) {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        FigureLine(dc, POINT{z.left, p[0].y}, POINT{z.right, p[0].y});
        int right = 0;
        const CGraphDraw* series = GetBoundGraphDraw();
        // A bound series wins. The indicator is looked up only when no series is found and an
        // indicator key is set.
        const CMathModelDraw* indicator =
            series || m_calcFunDataKey.empty() ? nullptr : GetBoundMathModelDraw();
        // RightEdge stands first because it fills in the right end the label needs.
        if (RightEdge(right) && (series || indicator) && !m_params.anchors.empty()) {
            const int decimals = series ? series->GetPrecision() : indicator->GetPrecision();
            const double value = m_params.anchors[0].second;
            // The text is kept between paints and formatted again only when the decimals or the
            // value differ, or when there is no text yet.
            if (decimals != m_params.labelDecimals || !IsDoubleEqual(value, m_params.labelValue) ||
                m_params.labelText.empty()) {
                m_params.labelDecimals = decimals;
                m_params.labelValue = value;
                m_params.labelText = FigureFormat(DecimalsFormat("%%.%df", decimals).c_str(), value);
            }
            // The label hangs below the line, one text row high, and ends at the right edge where
            // DT_RIGHT aligns it.
            const RECT label{p[0].x, p[0].y, right, p[0].y + FigureExtent(dc, "W").cy};
            // Labels in a zone share a list of taken places: the figure painted first keeps its
            // spot, and a later label that finds its place taken is left out while its line is
            // still drawn. Without a zone there is no label.
            if (m_zone && !m_zone->IsLabelRectTaken(label)) {
                m_zone->ReserveLabelRect(label);
                const COLORREF old = SetTextColor(dc, m_font.color1);
                FigureText(dc, m_params.labelText, label, DT_RIGHT);
                SetTextColor(dc, old);
            }
        }
    }
    // The handles sit in the middle of the zone on the line's row, not at the column where the
    // line was placed.
    std::vector<POINT> marks;
    for (const POINT& q : p) marks.push_back(POINT{middle, q.y});
    DrawMarks(dc, marks);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    // Dragging the anchor and dragging the whole line come to the same thing here: only the
    // vertical part of the mouse's way counts.
    if ((drag.anchor || drag.whole) && !p.empty())
        DrawDragLine(POINT{z.left, p[0].y + drag.d.y}, POINT{z.right, p[0].y + drag.d.y}, dc);
    return true;
}

bool CGraphModelDraw::DrawVerticalLine(HDC dc) {
    // This figure holds only times, so its points come from ChartFigurePoints and not from
    // UpdatePoints. Without an anchor there is no time to place it by.
    if (m_params.recalculate) {
        if (m_params.anchors.empty()) return false;
        ChartFigurePoints();
    }
    const std::vector<POINT>& p = m_params.points;
    const RECT& c = m_chart->GetChartRect();
    if (p.size() == 1) {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        // The line crosses the whole chart from top to bottom, not a single zone.
        FigureLine(dc, POINT{p[0].x, c.top}, POINT{p[0].x, c.bottom});
    }
    DrawMarks(dc, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    // Only the horizontal part of the mouse's way moves the line, for an anchor drag and a whole
    // drag alike.
    if ((drag.anchor || drag.whole) && !p.empty())
        DrawDragLine(POINT{p[0].x + drag.d.x, m_rect.top}, POINT{p[0].x + drag.d.x, m_rect.bottom}, dc);

    // The bar's start on the X axis, in the form the interval asks.
    RECT label = m_chart->GetTimeAxis()        ? m_chart->GetTimeAxis()->GetRect()
                 : m_chart->GetNonLinearAxis() ? m_chart->GetNonLinearAxis()->GetRect()
                                               : RECT{0, 0, 0, 0};
    const auto& zones = m_chart->GetZones();
    // The label needs the bar interval, which is taken from the first draw of the first zone.
    // Without one the line above is already painted and just the label is left out.
    if (zones.empty() || zones[0]->GetGraphDraws().empty() || p.empty() || m_params.anchors.empty())
        return true;
    const int interval = zones[0]->GetGraphDraws().begin()->second->GetInterval();
    if (interval == 0) return true;
    const std::string text = VerticalLineLabel(m_params.anchors[0].first, interval);
    if (text.empty()) return true;
    const SIZE size = FigureExtent(dc, text);
    // Centres the box on the line with 2 pixels to spare on each side: a text 40 wide at column
    // 200 gets a box from 178 to 222. Top and bottom stay those of the axis.
    label.left = p[0].x - size.cx / 2 - 2;
    label.right = label.left + size.cx + 4;
    const HBRUSH brush = CreateSolidBrush(m_font.color1);
    FillRect(dc, &label, brush);
    DeleteObject(brush);
    // The box is filled with the line's own colour, so the text colour is picked to stand out
    // against it.
    const COLORREF old = SetTextColor(dc, ContrastTextColor(m_font.color1));
    FigureText(dc, text, label, DT_BOTTOM | DT_VCENTER);
    SetTextColor(dc, old);
    return true;
}

bool CGraphModelDraw::DrawAngleTrend(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() != 2) return false;
    {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        // One stroke draws both sides of the angle: from point 1 to the vertex at point 0, then
        // level to point 1's column.
        MoveToEx(dc, p[1].x, p[1].y, nullptr);
        LineTo(dc, p[0].x, p[0].y);
        LineTo(dc, p[1].x, p[0].y);
    }
    DrawMarks(dc, p);
    int* cached = m_params.labelPoints;
    // The label is built again only when one of the four coordinates has changed since the last
    // paint, or when it is still empty.
    if (cached[0] != p[0].x || cached[1] != p[0].y || cached[2] != p[1].x || cached[3] != p[1].y ||
        m_params.labelText.empty()) {
        cached[0] = p[0].x, cached[1] = p[0].y, cached[2] = p[1].x, cached[3] = p[1].y;
        // Rows grow downwards, hence point 0 minus point 1 for a line that rises to the right. The
        // test keeps two ends in one column from dividing by zero.
        const double slope = p[1].x == p[0].x ? 0 : static_cast<double>(p[0].y - p[1].y) / (p[1].x - p[0].x);
        // The angle is that of the pixels on screen, so it changes with zoom and scale. The sign
        // is dropped and the fraction cut off: 50 up over 100 across is 26.56 degrees and reads
        // 26.
        const int angle = static_cast<int>(std::abs(std::atan(slope) * 180 / M_PI));
        char text[32];
        std::snprintf(text, sizeof text, "  %d °", angle);
        m_params.labelText = text;
    }
    const SIZE size = FigureExtent(dc, m_params.labelText);
    // The label goes to the side of the vertex the line does not take: below its row when the line
    // climbs from it, above it otherwise.
    const RECT label = p[1].y < p[0].y ? RECT{p[0].x, p[0].y, p[0].x + size.cx, p[0].y + size.cy}
                                       : RECT{p[0].x, p[0].y - size.cy, p[0].x + size.cx, p[0].y};
    FigureText(dc, m_params.labelText, label, DT_VCENTER);
    DrawLineDrag(dc);
    return true;
}

bool CGraphModelDraw::DrawFibTimeZones(HDC dc) {
    // Without this test the last time further down would be read through a null axis.
    if (!m_chart->GetTimeAxis() && !m_chart->GetNonLinearAxis()) return false;
    if (m_params.recalculate) {
        if (m_params.anchors.empty()) return false;
        ChartFigurePoints();
    }
    const std::vector<POINT>& p = m_params.points;
    const RECT& c = m_chart->GetChartRect();
    // The segments are rebuilt on each paint, so the hit test works with the lines as they now
    // stand.
    m_segments.clear();
    if (p.size() == 1) {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        // Draws and records in one step, which keeps the hit test in line with what is on screen.
        auto vertical = [&](int x) {
            FigureLine(dc, POINT{x, c.top}, POINT{x, c.bottom});
            AddSegment(POINT{x, c.top}, POINT{x, c.bottom});
        };
        vertical(p[0].x);
        const TimeValue t0 = TimeOfX(p[0].x);
        // One minute is the step when no series can tell its interval.
        TimeValue step = 60;
        const auto& zones = m_chart->GetZones();
        if (!zones.empty() && !zones[0]->GetGraphDraws().empty())
            step = zones[0]->GetGraphDraws().begin()->second->GetInterval();
        const TimeValue last = m_chart->GetTimeAxis() ? m_chart->GetTimeAxis()->GetLastTime()
                                                      : m_chart->GetNonLinearAxis()->GetLastTime();
        if (step != 0)
            for (int k = 1; k < 62; ++k) {
                // The distance from the start is 2^k - 1 steps: 1, 3, 7, 15 and so on, so each gap
                // is twice the one before. From a start of 1000 with a step of 300 the lines fall
                // on 1300, 1900 and 3100.
                const TimeValue t = t0 + ((TimeValue{1} << k) - 1) * step;
                // The times grow with k, so the first one at or past the last time on the axis
                // ends the loop.
                if (t >= last) break;
                const int x = XOfTime(t);
                if (x > m_rect.right) break;
                vertical(x);
            }
    }
    DrawMarks(dc, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    if ((drag.anchor || drag.whole) && !p.empty())
        DrawDragLine(POINT{p[0].x + drag.d.x, m_rect.top}, POINT{p[0].x + drag.d.x, m_rect.bottom}, dc);
    return true;
}

bool CGraphModelDraw::DrawFibRetracement(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() < 2) return false;
    int right = 0;
    {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        FigureLine(dc, p[0], p[1]);
        // The levels need a right end. Without an X axis just the line between the two points is
        // painted.
        if (RightEdge(right)) {
            m_segments.clear();
            // The rows of the two points are drawn whatever the level mask says. The line joining
            // the points is not among the recorded segments.
            for (const POINT& base : {p[0], p[1]}) {
                FigureLine(dc, base, POINT{right, base.y});
                AddSegment(base, POINT{right, base.y});
            }
            SBinding binding;
            const bool bound = FindBinding(binding);
            for (int k = 0; k < 14; ++k) {
                // Bit k of the mask switches level k. The default 1935 is 1024 + 512 + 256 + 128 +
                // 15, which turns on levels 0 to 3 and 7 to 10.
                if (!(m_fibLevels & (1 << k))) continue;
                // Levels are counted from point 1 back towards point 0: ratio 0 is the row of
                // point 1 and ratio 1 that of point 0. With rows 300 and 100 a ratio of 0.618
                // gives 123 + 100 = 223.
                const int y = static_cast<int>((p[0].y - p[1].y) * kFibLevels[k]) + p[1].y;
                FigureLine(dc, POINT{p[1].x, y}, POINT{right, y});
                AddSegment(POINT{p[1].x, y}, POINT{right, y});
                // One rectangle below the level serves two texts: the ratio at its left and the
                // value at its right.
                const RECT label{p[1].x, y, right, m_rect.bottom};
                FigureText(dc, FigureFormat("%.3f", kFibLevels[k]), label, 0);
                // The value is read back from the drawn pixel row through the bound axis. When the
                // bound draw is not found the ratio stands alone.
                if (bound)
                    FigureText(dc,
                               FigureFormat(DecimalsFormat("%%.%df", binding.axis->GetPrecision()).c_str(),
                                            ValueOfY(y, *binding.axis, binding)),
                               label, DT_RIGHT);
            }
        }
    }
    DrawMarks(dc, p);
    DrawLineDrag(dc);
    return true;
}

bool CGraphModelDraw::DrawFibArcs(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() < 2) return false;
    {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        FigureLine(dc, p[0], p[1]);
        // The distance between the two points in pixels is the full radius the ratios are taken
        // of. A distance of 100 gives arcs of 38, 50 and 61, fractions being cut off.
        const int length = static_cast<int>(std::hypot(double(p[1].x - p[0].x), double(p[1].y - p[0].y)));
        for (double k : m_arcRatios) {
            const int r = static_cast<int>(length * k);
            const int x1 = p[1].x, y1 = p[1].y;
            // GDI draws an arc counterclockwise from its start to its end by default. Starting at
            // the left gives the lower half and starting at the right the upper one, so the half
            // circle around point 1 faces point 0. IsNearArc accepts that same side.
            if (y1 < p[0].y)
                Arc(dc, x1 - r, y1 - r, x1 + r, y1 + r, x1 - r, y1, x1 + r, y1);
            else
                Arc(dc, x1 - r, y1 - r, x1 + r, y1 + r, x1 + r, y1, x1 - r, y1);
        }
        SelectObject(dc, oldBrush);
    }
    DrawMarks(dc, p);
    DrawLineDrag(dc);
    return true;
}

bool CGraphModelDraw::DrawFibFan(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    int right = 0;
    if (p.size() == 2 && RightEdge(right)) {
        // The row where the line through both points meets the right edge. For (100, 300), (200,
        // 250) and an edge at 500 it is 300 - 400 * 50 / 100 = 100. Multiplying before dividing
        // keeps the integer result accurate, and two points in one column take point 0's row in
        // place of a division by zero.
        const int ye =
            p[1].x == p[0].x ? p[0].y : p[0].y - (right - p[0].x) * (p[0].y - p[1].y) / (p[1].x - p[0].x);
        m_segments.clear();
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        FigureLine(dc, p[0], p[1]);
        AddSegment(p[0], p[1]);
        // The height between point 0 and that meeting row, shared out by the ratios. With 300 and
        // 100 it is 200, so the three rays leave point 0 and end on rows 176, 200 and 223.
        const int g = p[0].y - ye;
        for (double k : m_arcRatios) {
            const POINT end{right, ye + static_cast<int>(k * g)};
            FigureLine(dc, p[0], end);
            AddSegment(p[0], end);
        }
    }
    DrawMarks(dc, p);
    DrawLineDrag(dc);
    return true;
}

bool CGraphModelDraw::DrawText(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() != 1 || (!m_chart->GetTimeAxis() && !m_chart->GetNonLinearAxis())) return false;
    const HFONT font = m_font.GetHFont();
    // The font has to be in the DC before the text is measured, or the box would fit another font.
    // If it cannot be selected, nothing is drawn.
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    if (!oldFont) return false;
    const SIZE size = FigureExtent(dc, m_font.styletext);
    // The 10 extra pixels are split by the centring into about 5 on each side. The box is kept in
    // the figure's state, and its corners carry the handles.
    m_params.textRect = RECT{p[0].x, p[0].y, p[0].x + size.cx + 10, p[0].y + size.cy};
    const COLORREF old = SetTextColor(dc, m_font.textcolor);
    FigureText(dc, m_font.styletext, m_params.textRect, DT_CENTER);
    SetTextColor(dc, old);
    SelectObject(dc, oldFont);
    const RECT& r = m_params.textRect;
    DrawMarks(
        dc, {POINT{r.left, r.top}, POINT{r.right, r.top}, POINT{r.left, r.bottom}, POINT{r.right, r.bottom}});
    return true;
}

bool CGraphModelDraw::DrawPercentRuler(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    // Points 0 and 2 are opposite corners of the ruler and carry the measurement; only they are
    // used for the lines and values below.
    if (p.size() != 4 || (!m_chart->GetTimeAxis() && !m_chart->GetNonLinearAxis())) return false;
    {
        CPenScope pen(dc, m_font.linestyle, m_font.linewidth, m_font.color1);
        if (pen.ok()) {
            const int xl = std::min(p[0].x, p[2].x), xr = std::max(p[0].x, p[2].x);
            const int yt = std::min(p[0].y, p[2].y), yb = std::max(p[0].y, p[2].y);
            const int xm = (xl + xr) / 2;
            FigureLine(dc, POINT{xl, yb}, POINT{xr, yb});
            FigureLine(dc, POINT{xl, yt}, POINT{xr, yt});
            // The arrow's base lies 5 pixels short of point 2's row, on the side of point 0, so
            // the head points the way the change was measured.
            const int ya = p[2].y < p[0].y ? p[2].y + 5 : p[2].y - 5;
            FigureLine(dc, POINT{xm, p[0].y}, POINT{xm, ya});
            MoveToEx(dc, xm - 3, ya, nullptr);
            LineTo(dc, xm + 3, ya);
            LineTo(dc, xm, p[2].y);
            LineTo(dc, xm - 3, ya);
            // The first line of text starts just right of the arrow, and each visible series that
            // follows takes a row 13 pixels lower.
            RECT label{xm + 3, yt + 3, xm + 253, yt + 33};
            if (m_zone)
                for (const auto& [id, draw] : m_zone->GetGraphDraws()) {
                    if (draw->IsHidden()) continue;
                    // ValueOfY takes the axis as non-const, so it is handed a copy and the zone's
                    // own axis stays out of reach.
                    CAxis axis(*m_zone->GetDrawerAxis(draw.get()));
                    // An axis whose range is practically zero cannot tell one row's value from
                    // another's, so its series gets no line.
                    if (std::abs(axis.GetPaddedHigh(nullptr) - axis.GetPaddedLow(nullptr)) <= 1e-8) continue;
                    SBinding binding;
                    // The series goes along only in a normalised zone, as FindBinding does for the
                    // other figures.
                    binding.series = m_zone->GetNorm() ? draw.get() : nullptr;
                    const double a = ValueOfY(p[0].y, axis, binding), b = ValueOfY(p[2].y, axis, binding);
                    FigureText(dc, PercentRulerText(draw->GetDisplayName(), a, b, axis.GetPrecision()), label,
                               0);
                    label.top += 13;
                    label.bottom += 13;
                }
        }
    }
    DrawMarks(dc, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    const POINT m = drag.m;
    // The preview shows the two levels and the line between them, without arrow head or labels,
    // and takes the corners in any order.
    auto ruler = [&](POINT a, POINT b) {
        const int xl = std::min(a.x, b.x), xr = std::max(a.x, b.x);
        const int yt = std::min(a.y, b.y), yb = std::max(a.y, b.y);
        DrawDragLine(POINT{xl, yb}, POINT{xr, yb}, dc);
        DrawDragLine(POINT{xl, yt}, POINT{xr, yt}, dc);
        DrawDragLine(POINT{(xl + xr) / 2, yb}, POINT{(xl + xr) / 2, yt}, dc);
    };
    // Corners are numbered around the box, so index + 2 modulo 4 is the opposite one, which stays
    // fixed: 1 pairs with 3, and 3 with 1.
    if (drag.anchor && drag.index >= 0 && drag.index < 4) ruler(m, p[(drag.index + 2) % 4]);
    if (drag.whole) {
        const POINT d = drag.d;
        DrawDragLine(POINT{p[0].x + d.x, p[0].y + d.y}, POINT{p[2].x + d.x, p[0].y + d.y}, dc);
        DrawDragLine(POINT{p[0].x + d.x, p[2].y + d.y}, POINT{p[2].x + d.x, p[2].y + d.y}, dc);
        const int xm = ((p[0].x + d.x) + (p[2].x + d.x)) / 2;
        DrawDragLine(POINT{xm, p[0].y + d.y}, POINT{xm, p[2].y + d.y}, dc);
    }
    return true;
}

bool CGraphModelDraw::DrawRectangle(HDC dc) { return DrawBox(dc, false); }

bool CGraphModelDraw::DrawEllipse(HDC dc) { return DrawBox(dc, true); }

bool CGraphModelDraw::DrawBox(HDC dc, bool ellipse) {
    if (m_params.recalculate) UpdatePoints();
    if (m_params.points.size() < 2) return false;
    // The corners are put in order before anything uses them, so that GetCorners numbers them by
    // their true place and the index of a dragged handle names the corner the user sees.
    PutCornersInOrder();
    const std::vector<POINT>& p = m_params.points;
    Gdiplus::Graphics graphics(dc);
    DrawFilledBox(graphics, p[0], p[1], ellipse);
    std::vector<POINT> c;
    GetCorners(c, p[0].x, p[0].y, p[1].x, p[1].y);
    // Only the rectangle records its sides. An ellipse has no straight lines to record.
    if (!ellipse) {
        m_segments.clear();
        AddSegment(c[1], c[0]);  // left
        AddSegment(c[0], c[3]);  // bottom
        AddSegment(c[3], c[2]);  // right
        AddSegment(c[2], c[1]);  // top
    }
    DrawMarksPlus(graphics, c);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    // The dragged corner may cross the fixed one; DrawFilledBox sorts the two itself.
    if (drag.anchor && drag.index >= 0 && drag.index < 4)
        DrawFilledBox(graphics, drag.m, c[(drag.index + 2) % 4], ellipse);
    if (drag.whole) DrawFilledBox(graphics, Moved(p[0], drag.d), Moved(p[1], drag.d), ellipse);
    return true;
}

bool CGraphModelDraw::DrawTriangle(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() != 3) return false;
    Gdiplus::Graphics graphics(dc);
    DrawFilledPolygon(graphics, p);
    // Three segments, the last one closing the outline, so that every side can be hit.
    m_segments.clear();
    AddSegment(p[0], p[1]);
    AddSegment(p[1], p[2]);
    AddSegment(p[2], p[0]);
    DrawMarksPlus(graphics, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    const POINT m = drag.m;
    if (drag.anchor && drag.index >= 0 && drag.index < 3) {
        // The preview changes a copy, so the settled triangle keeps its points and stays visible
        // beneath.
        std::vector<POINT> moved = p;
        moved[drag.index] = m;
        DrawFilledPolygon(graphics, moved);
    }
    if (drag.whole)
        DrawFilledPolygon(graphics, {Moved(p[0], drag.d), Moved(p[1], drag.d), Moved(p[2], drag.d)});
    return true;
}

// Needs all five points, in the order X, A, B, C, D. The two filled triangles XAB and BCD meet at
// B, and the lines AC and XD are drawn over them.
void CGraphModelDraw::DrawPattern(Gdiplus::Graphics& graphics, const std::vector<POINT>& p, bool record) {
    DrawFilledPolygon(graphics, {p[0], p[1], p[2]});
    DrawFilledPolygon(graphics, {p[2], p[3], p[4]});
    const Gdiplus::Pen pen(PlusColour(m_font.color1, 255), static_cast<Gdiplus::REAL>(m_font.linewidth));
    graphics.DrawLine(&pen, p[1].x, p[1].y, p[3].x, p[3].y);
    graphics.DrawLine(&pen, p[0].x, p[0].y, p[4].x, p[4].y);
    // A preview passes false, so the recorded segments remain those of the settled figure.
    if (!record) return;
    m_segments.clear();
    // Three sides for each triangle and then the two extra lines, as pairs of point indices.
    const int order[8][2] = {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 4}, {4, 2}, {1, 3}, {0, 4}};
    for (const auto& [a, b] : order) AddSegment(p[a], p[b]);
}

bool CGraphModelDraw::DrawXabcdPattern(HDC dc) {
    if (m_params.recalculate) UpdatePoints();
    const std::vector<POINT>& p = m_params.points;
    if (p.size() != 5) return false;
    Gdiplus::Graphics graphics(dc);
    DrawPattern(graphics, p, true);
    DrawMarksPlus(graphics, p);
    const SDrag drag = DragOf(m_params, m_chart->GetMousePoint());
    const POINT m = drag.m;
    // Starts as the settled points and becomes the preview during a drag, so that the labels below
    // have one set of points to follow.
    std::vector<POINT> shown = p;
    if (drag.anchor && drag.index >= 0 && drag.index < 5) {
        shown[drag.index] = m;
        DrawPattern(graphics, shown, false);
    } else if (drag.whole) {
        for (POINT& q : shown) q = Moved(q, drag.d);
        DrawPattern(graphics, shown, false);
    }
    // The labels are drawn once, last and on top, from the previewed points. During a drag the
    // letters therefore move along, and the ratios are worked out anew on each paint.
    m_labeller->LabelPattern(graphics, shown[0], shown[1], shown[2], shown[3], shown[4]);
    return true;
}

}  // namespace QvGraph
