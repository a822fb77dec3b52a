// What a series draw puts beside its series: the EOD and WAD price lines of a last-price series, the
// user's trades as arrows with their quantities, and the strategy's pins.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/PaintObjects.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/Zone.h"
#include "terminal/foundation/DoubleCompare.h"

namespace QvGraph {

// The back edge is a rows tall at x - a, written as y - a / 2 + a so that an odd size keeps its
// full height: a = 5 gives y - 2 and y + 3. The market profile's open and close marks use it.
// FillRgn takes no ownership of the region, so it is deleted here; the brush stays the caller's.
void FillTriangle(HDC dc, HBRUSH brush, int a, int x, int y) {
    const POINT corners[] = {{x - a, y - a / 2 + a}, {x, y}, {x - a, y - a / 2}};
    const HRGN region = CreatePolygonRgn(corners, 3, ALTERNATE);
    FillRgn(dc, region, brush);
    DeleteObject(region);
}

namespace {

// The badge of a reference price on the value axis, for a last-price series while its switch is on.
bool PriceMarker(const CGraphDraw& draw, bool shown, double price, SAxisMarker& marker) {
    const CGraph* chart = draw.GetGraph();
    // On false the marker keeps what the caller had in it.
    if (!shown || !chart || draw.GetFieldName() != kLastField) return false;
    marker = SAxisMarker{price, draw.GetPrecision(), chart->GetSettings().graphinstrcolor, 0, 0};
    return true;
}

}  // namespace

// The chart and the model are tested before the price is read, because PriceMarker's arguments are
// evaluated before its own checks run.
bool CGraphDraw::GetWadMarker(SAxisMarker& marker) const {
    return m_chart && m_model &&
           PriceMarker(*this, m_chart->GetTradeInfoSettings().wad, m_model->GetWadPrice(), marker);
}

bool CGraphDraw::GetEodMarker(SAxisMarker& marker) const {
    return m_chart && m_model &&
           PriceMarker(*this, m_chart->GetTradeInfoSettings().eod, m_model->GetEodPrice(), marker);
}

void CGraphDraw::DrawEodLine(HDC dc) {
    if (m_chart->GetTradeInfoSettings().eod) DrawPriceLine(dc, m_model->GetEodPrice(), true);
}

void CGraphDraw::DrawWadLine(HDC dc) {
    if (m_chart->GetTradeInfoSettings().wad) DrawPriceLine(dc, m_model->GetWadPrice(), false);
}

// Draws a dashed line from the start of today, or from the left edge if today began before the
// view, and a label under its left end. The chart, the model and the zone must be set: nothing
// here tests them.
void CGraphDraw::DrawPriceLine(HDC dc, double price, bool eod) {
    const CTimeAxis* time = m_chart->GetTimeAxis();
    const CNonLinearAxis* columns = m_chart->GetNonLinearAxis();
    // One of the two axes is enough. On the non-linear axis the line spans the whole plot, as
    // there is no time to start it from.
    if (!time && !columns) return;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    if (axis.GetId() == 3) return;
    const COLORREF colour = m_chart->GetSettings().graphinstrcolor;
    const int y = ValueToY(axis, price);
    int x1 = m_rect.left, x2 = m_rect.right;
    if (time) {
        // Today may start far right of the view; the line stays within the plot.
        x1 = std::clamp(time->TimeToX(std::max(GetDayStart(std::time(nullptr)), time->GetLeftTime())),
                        static_cast<int>(m_rect.left), static_cast<int>(m_rect.right));
        // x1 is the lower bound, so the line cannot run backwards; x1 was itself clamped to the
        // right edge, which keeps the bounds in order.
        x2 = std::clamp(time->TimeToX(time->GetRightTime()), x1, static_cast<int>(m_rect.right));
    }
    {
        const CPaintObject pen(CreatePen(PS_DASH, 1, colour));
        // Declared after the pen and so destroyed before it: the selection ends while the pen
        // still exists.
        CSelection selection(dc);
        selection.Pen(pen);
        Line(dc, x1, y, x2, y);
    }
    SLabelCache& cache = eod ? m_eodCache : m_wadCache;
    // The empty test covers the first use: a fresh cache holds precision 0 and price 0.0, which
    // would match a real price of 0 without decimals and leave the label blank.
    if (cache.precision != m_params.precision || !IsDoubleEqual(cache.price, price) || cache.text.empty()) {
        char text[64];
        if (eod) {
            std::snprintf(text, sizeof text, "%.20g", price);
            cache.text = "EOD " + TrimNumberText(text, m_params.precision);
        } else {
            char format[16];
            // The doubled percent sign survives as one, so precision 2 builds "WAD %.2f" and a
            // price of 101.5 reads "WAD 101.50". The clamp keeps the format within its 16
            // characters.
            std::snprintf(format, sizeof format, "WAD %%.%df", std::clamp(m_params.precision, 0, 20));
            std::snprintf(text, sizeof text, format, price);
            cache.text = text;
        }
        cache.precision = m_params.precision;
        cache.price = price;
    }
    SIZE letter{0, 0};
    GetTextExtentPoint32(dc, "W", 1, &letter);
    RECT label{x1, y, m_rect.right, y + letter.cy};
    // A label that would cover a reserved one is dropped while its line stays. Reserving the
    // rectangle right after makes later labels give way to this one.
    if (m_zone->IsLabelRectTaken(label)) return;
    m_zone->ReserveLabelRect(label);
    const COLORREF old = SetTextColor(dc, colour);
    DrawText(dc, cache.text.c_str(), static_cast<int>(cache.text.size()), &label,
             DT_LEFT | DT_TOP | DT_NOPREFIX);
    SetTextColor(dc, old);
}

// Everything is measured from the point in the direction d. For a buy at y = 100 the shaft starts
// at row 96, the head's base lies on row 91, its tip on row 87, and the quantity ends above row
// 85.
void CGraphDraw::DrawTradeArrow(HDC dc, POINT point, bool buy, const std::string& text) {
    const COLORREF colour = buy ? m_font.color1 : m_font.color2;
    const CPaintObject pen(CreatePen(PS_SOLID, 1, colour));
    CSelection selection(dc);
    selection.Pen(pen);
    const int x = point.x, y = point.y;
    // A buy stands above the point and points up, a sell below it pointing down.
    const int d = buy ? -1 : 1;
    // The smaller edge has to be the top: with d = -1 the far end of the shaft has the lower y.
    FillSolidRect(dc, RECT{x - 1, std::min(y + 4 * d, y + 9 * d), x + 2, std::max(y + 4 * d, y + 9 * d)},
                  colour);
    const int r = y + 9 * d;
    // Each row of the head loses a pixel on both sides, from x - 4 down to x - 1 on the left; the
    // single pixel after the loop is the tip.
    for (int step = 0; step < 4; ++step) Line(dc, x - 4 + step, r + step * d, x + 5 - step, r + step * d);
    SetPixel(dc, x, r + 4 * d, colour);
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT box =
        buy ? RECT{x - 10, y - 15 - size.cy, x + 10, y - 15} : RECT{x - 10, y + 15, x + 10, y + 15 + size.cy};
    // The box is just 20 pixels wide, so DT_NOCLIP lets a longer quantity run out evenly on both
    // sides.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
}

void CGraphDraw::DrawTradeArrows(HDC dc) {
    for (const STradeArrow& arrow : m_tradeArrows)
        DrawTradeArrow(dc, arrow.point, arrow.trade.buy, GetNumberText(arrow.trade.quantity));
}

void CGraphDraw::DrawVolumeArrows(HDC dc, POINT top, POINT bottom, std::int64_t buy, std::int64_t sell) {
    if (!m_chart->GetTradeInfoSettings().deals) return;
    if (buy != 0) DrawTradeArrow(dc, top, true, GetNumberText(static_cast<int>(buy)));
    if (sell != 0) DrawTradeArrow(dc, bottom, false, GetNumberText(static_cast<int>(sell)));
}

// Both ends of the span are included, so passing one time twice draws the marks of exactly that
// time. All marks of a span share the two anchor points, whatever their own times.
void CGraphDraw::DrawStrategyMarks(HDC dc, TimeValue from, TimeValue to, POINT top, POINT bottom) {
    if (!m_model) return;
    const auto& marks = m_model->GetAuxiliaryMap();
    for (auto it = marks.lower_bound(from); it != marks.end() && it->first <= to; ++it) {
        const int saved = SaveDC(dc);
        DrawStrategyMark(dc, top, bottom, it->second);
        RestoreDC(dc, saved);
    }
}

// Kinds 0 and 2 stand above the bar, 1 and 3 below it, and other kinds draw nothing. The two
// offsets stack the pins: with the top at row 100, kind 0 has its ring from 87 to 100 and kind 2
// from 75 to 88.
void CGraphDraw::DrawStrategyMark(HDC dc, POINT top, POINT bottom, int kind) {
    switch (kind) {
        case 0:
            DrawPin(dc, top.x, top.y - 10, 1, m_font.color3);
            break;
        case 1:
            DrawPin(dc, bottom.x, bottom.y + 10, -1, m_font.color3);
            break;
        case 2:
            DrawPin(dc, top.x, top.y - 22, 1, m_font.color2);
            break;
        case 3:
            DrawPin(dc, bottom.x, bottom.y + 22, -1, m_font.color1);
            break;
        default:
            break;
    }
}

void CGraphDraw::DrawPin(HDC dc, int x, int y, int s, COLORREF colour) {
    const POINT outline[] = {{x, y},         {x - 1, y},         {x - 1, y + 4 * s}, {x - 3, y + 4 * s},
                             {x, y + 7 * s}, {x + 3, y + 4 * s}, {x + 1, y + 4 * s}, {x + 1, y},
                             {x, y}};
    const HRGN pin = CreatePolygonRgn(outline, 9, ALTERNATE);
    const HRGN ring =
        CreateEllipticRgn(x - 6, std::min(y - 3 * s, y + 10 * s), x + 7, std::max(y - 3 * s, y + 10 * s));
    // The arrow lies inside the ellipse, so XOR leaves a disc with an arrow-shaped hole. FrameRgn
    // then strokes both edges, the ring's and the arrow's.
    CombineRgn(pin, pin, ring, RGN_XOR);
    const HBRUSH brush = CreateSolidBrush(colour);
    FrameRgn(dc, pin, brush, 2, 2);
    DeleteObject(brush);
    DeleteObject(ring);
    DeleteObject(pin);
}

// Looks for the trade by recomputing where its arrow stands, not from stored pixels. If arrows
// overlap, the first match in the model's order wins; out is written on a hit alone.
bool CGraphDraw::HitTestTrade(POINT p, STradeItem& out) const {
    if (!m_chart || !m_model || !m_zone || !m_chart->GetTradeInfoSettings().deals) return false;
    const CTimeAxis* time = m_chart->GetTimeAxis();
    if (!time) return false;
    CAxis axis = *m_zone->GetDrawerAxis(this);
    for (const STradeItem& trade : m_model->GetTrades()) {
        const SCandle* candle = static_cast<const SCandle*>(FindItemContaining(trade.time));
        if (!candle) continue;
        // The trade's time is rounded to its bar's start, since the arrow stands at the bar and
        // not at the moment of the trade.
        const int x = time->TimeToX(RoundTimeToPeriod(trade.time, m_params.interval));
        const int anchor = trade.buy ? ValueToY(axis, candle->high) - 8 : ValueToY(axis, candle->low) + 8;
        // The window covers the drawn arrow: for a buy whose high is at row 100 the anchor is 92
        // and rows 85 to 99 hit, while the arrow fills 87 to 96.
        if (std::abs(p.x - x) <= 7 && std::abs(p.y - anchor) < 8) {
            out = trade;
            return true;
        }
    }
    return false;
}

// Row key and price keep the caller's values when no trade is hit.
bool CGraphDraw::HitTradeMark(POINT point, std::int64_t& rowKey, double& price) const {
    STradeItem trade;
    if (!HitTestTrade(point, trade)) return false;
    rowKey = static_cast<std::int64_t>(trade.rowKey);
    price = trade.price;
    return true;
}

}  // namespace QvGraph
