// Point-and-figure columns on the non-linear axis and market profiles, as a series draw paints them.

#include <algorithm>
#include <cmath>

#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphDraw.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/charts/PaintObjects.h"
#include "terminal/charts/PointFigureCalc.h"
#include "terminal/charts/ProfileCalc.h"
#include "terminal/charts/TimeAxis.h"
#include "terminal/charts/Zone.h"

namespace QvGraph {

namespace {

// The black rounded box that marks where the chart began.
void FillStartBox(HDC dc, int left, int top, int right, int bottom) {
    // The corner ellipse is about as large as the box itself, so the rounded rectangle comes out
    // as an oval.
    const HRGN region = CreateRoundRectRgn(left, top, right, bottom, right - left - 1, bottom - top);
    FillRgn(dc, region, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DeleteObject(region);
}

void OutlineBox(HDC dc, HGDIOBJ pen, int left, int top, int right, int bottom) {
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush leaves the inside of the box as it was. Both old objects go back so that the
    // caller may delete its pen later.
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, left, top, right, bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void DrawCross(HDC dc, HGDIOBJ pen, int left, int top, int right, int bottom) {
    const HGDIOBJ old = SelectObject(dc, pen);
    Line(dc, left, top, right, bottom);
    Line(dc, left, bottom, right, top);
    SelectObject(dc, old);
}

// An ellipse arc over the box, from and to its right edge's middle row.
void DrawRing(HDC dc, HGDIOBJ pen, int left, int top, int right, int bottom) {
    const HGDIOBJ old = SelectObject(dc, pen);
    const int middle = top + (bottom - top) / 2;
    // Arc with the same start and end point draws the whole ellipse, and it fills nothing, so no
    // brush matters here.
    Arc(dc, left, top, right, bottom, right, middle, right, middle);
    SelectObject(dc, old);
}

// open + (close - open) x f per channel, each kept to its low byte; f within 0..1.
COLORREF ProfileCellColour(COLORREF open, COLORREF close, double f) {
    f = std::clamp(f, 0.0, 1.0);
    const auto channel = [&](int shift) {
        // The channels are taken as int because b - a may be negative: from 200 to 100 at f = 0.25
        // gives 175.
        const int a = (open >> shift) & 0xFF, b = (close >> shift) & 0xFF;
        return static_cast<COLORREF>(static_cast<int>(a + (b - a) * f) & 0xFF) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

}  // namespace

// Paints each column in view as a stack of crosses (rising) or rings (falling), one per box, or as
// a plain stroke when the boxes get too small. The box size must be above 0, as prices are divided
// by it.
bool CGraphDraw::DrawPointAndFigure(HDC dc) {
    const CNonLinearAxis* axis = m_chart ? m_chart->GetNonLinearAxis() : nullptr;
    const CCalcFunData* data = GetCalcFunData();
    if (!axis || !data) return false;
    const void* first = nullptr;
    const int count = data->GetItems(this, first);
    const auto* columns = static_cast<const SXOColumn*>(first);
    if (!columns || count <= 0) return false;
    CAxis& values = *m_zone->GetDrawerAxis(this);
    // Rounding down to the interval keeps a column that began shortly before the left edge, within
    // the same bar.
    const TimeValue from = RoundTimeToPeriod(axis->GetLeftTime(), m_params.interval);
    const TimeValue to = axis->GetRightTime();
    const double b = m_params.boxsize, h = b / 2;
    const int w = axis->GetBarHalfWidth();
    const int width = ValidLineWidth(m_font.linewidth);
    const CPaintObject xPen(CreatePen(PS_SOLID, width, m_font.color1));
    const CPaintObject oPen(CreatePen(PS_SOLID, width, m_font.color2));
    const CPaintObject dayPen(CreatePen(PS_SOLID, 1, m_chart->GetSettings().graphinstrcolor));
    const CPaintObject plain(CreatePen(PS_SOLID, 1, m_font.color3));
    CSelection selection(dc);
    selection.Pen(plain);
    // The index of the box around a price. Half a box is added before the cut, so small rounding
    // errors do not change the box: with size 0.5 both 10.0 and 9.9999 give 20.
    const auto box = [&](double price) { return static_cast<int>((price + h) / b); };
    // The direction of the column drawn before. A column of one box has equal start and end and no
    // direction of its own, so it takes the opposite of this.
    bool lastWasX = false;
    for (int i = 0; i < count; ++i) {
        const SXOColumn& c = columns[i];
        if (c.time < from || c.time > to) continue;
        // Columns are placed by their index in the data set, not by time, so i must count the
        // skipped ones too.
        const int x = axis->IndexToX(i);
        const int m = box(c.start), o = box(c.end), d = box(c.dayPrice);
        const int left = x + 1, right = x + 2 * w - 1;
        int upper = 0, lower = 0;
        bool marks = true;
        if (m == o) {
            const bool previousX = lastWasX;
            lastWasX = !lastWasX;
            const int y2 = ValueToY(values, c.start - h) - 1, y1 = ValueToY(values, c.end + h) + 1;
            // Half a box higher than the box's rows.
            const int q = (y2 - y1) / 2;
            upper = y1 - q;
            lower = y2 - q;
            // The order of the tests is the precedence: the start box beats the new-day box, which
            // beats the plain cross or ring. Index 0 is the first column of the data set, not the
            // first in view.
            if (i == 0)
                FillStartBox(dc, left, upper, right, lower);
            else if (c.newDay && d == m)
                OutlineBox(dc, dayPen.get(), left, upper, right, lower);
            else if (!previousX)
                DrawCross(dc, xPen.get(), left, upper, right, lower);
            else
                DrawRing(dc, oPen.get(), left, upper, right, lower);
        } else {
            const bool rising = o > m;
            lastWasX = rising;
            // Half a box is added at both ends because start and end are box centres; the span
            // then covers the outer boxes in full.
            const int yt = rising ? ValueToY(values, c.end + h) : ValueToY(values, c.start + h);
            const int yb = rising ? ValueToY(values, c.start - h) : ValueToY(values, c.end - h);
            upper = yt;
            lower = yb;
            // Both end boxes count: from box 20 to box 24 makes 5, and a span of 50 pixels gives
            // each a height of 10.
            const int n = std::abs(o - m) + 1;
            const double a = static_cast<double>(yb - yt) / n;
            const COLORREF colour = rising ? m_font.color1 : m_font.color2;
            const HGDIOBJ pen = (rising ? xPen : oPen).get();
            // Below 3 pixels per box, or with a half width of 0 or 1, crosses and rings would be
            // unreadable. The column becomes a solid stroke and gets neither strategy pins nor
            // volume arrows.
            if (w == 0 || w == 1 || a < 3) {
                marks = false;
                if (w == 0 && yb == yt) {
                    // A GDI line from a point to itself paints nothing, so a column one pixel high
                    // needs SetPixel.
                    SetPixel(dc, x, yb, colour);
                } else if (w <= 1) {
                    const HGDIOBJ old = SelectObject(dc, pen);
                    Line(dc, x + w, yb, x + w, yt);
                    SelectObject(dc, old);
                } else {
                    FillSolidRect(
                        dc, rising ? RECT{left, yt - 1, right, yb + 1} : RECT{left, yt + 1, right, yb - 1},
                        colour);
                }
            } else {
                // Boxes run from the column's start, upwards when rising and downwards when
                // falling. Each edge is cut from k * a afresh, so rounding does not add up and
                // neighbours share their edge: a = 10.4 puts the edges at 0, 10, 20 and 31.
                for (int k = 0; k < n; ++k) {
                    const int top =
                        rising ? yb - static_cast<int>((k + 1) * a) : yt + static_cast<int>(k * a);
                    const int bottom =
                        rising ? yb - static_cast<int>(k * a) : yt + static_cast<int>((k + 1) * a);
                    // The index on the same scale as d, so the box that holds the day price can be
                    // found in either direction.
                    const int boxIndex = rising ? m + k : m - k;
                    if (i == 0 && k == 0)
                        FillStartBox(dc, left, top, right, bottom);
                    else if (c.newDay && boxIndex == d)
                        OutlineBox(dc, dayPen.get(), left, top, right, bottom);
                    else if (rising)
                        DrawCross(dc, pen, left, top, right, bottom);
                    else
                        DrawRing(dc, pen, left, top, right, bottom);
                }
            }
        }
        if (!marks) continue;
        const POINT top{x + w, upper}, bottom{x + w, lower};
        // The same time twice: a column shows the marks filed under exactly its own time.
        DrawStrategyMarks(dc, c.time, c.time, top, bottom);
        DrawVolumeArrows(dc, top, bottom, c.buyVolume, c.sellVolume);
    }
    return true;
}

// Paints every profile in view in one of two forms: a grid of cells shaded by letter when there is
// room, else one bar per price row. The open and close triangles follow in both forms.
bool CGraphDraw::DrawMarketProfile(HDC dc) {
    const CTimeAxis* time = m_chart ? m_chart->GetTimeAxis() : nullptr;
    const CCalcFunData* data = GetCalcFunData();
    if (!time || !data) return false;
    const void* first = nullptr;
    const int count = data->GetItems(this, first);
    const auto* profiles = static_cast<const SMarketProfile*>(first);
    if (!profiles || count <= 0) return false;
    CAxis& axis = *m_zone->GetDrawerAxis(this);
    const int interval = m_params.interval;
    const double step = m_params.symbolsize;
    // Half the pixel height of one price step; y grows downwards, so the row of 0 minus the row of
    // step is positive. It sizes and shifts the triangles below.
    const int hr = (ValueToY(axis, 0) - ValueToY(axis, step)) / 2;
    // The exact half width places the cells, so fractions do not pile up across a wide profile;
    // the whole-pixel one places the triangles.
    const double c = time->GetBarHalfWidthExact(interval);
    const int w = time->GetBarHalfWidth(interval);
    const CPaintObject openBrush(CreateSolidBrush(m_params.opencolor));
    const CPaintObject closeBrush(CreateSolidBrush(m_params.closecolor));
    const CPaintObject areaBrush(CreateSolidBrush(m_params.valueareacolor));
    const CPaintObject border(CreatePen(PS_SOLID, 1, m_params.bordercolor));
    // The shading's source: one colour that AlphaBlend lays over the value area at half strength.
    const HDC shadeDc = CreateCompatibleDC(dc);
    // The bitmap is made from the target DC: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the colour. Its size is arbitrary, as AlphaBlend stretches a
    // single colour.
    const HBITMAP shade = CreateCompatibleBitmap(dc, 200, 200);
    const HGDIOBJ oldShade = SelectObject(shadeDc, shade);
    const RECT all{0, 0, 200, 200};
    FillRect(shadeDc, &all, areaBrush.brush());
    CSelection selection(dc);
    selection.Pen(border);
    selection.Brush(openBrush);
    const TimeValue from = RoundTimeToPeriod(time->GetLeftTime(), interval);
    const TimeValue to = time->GetRightTime();
    // The time one profile spans: a group size of 48 with bars of 1800 s gives 86400 s. The cast
    // comes first so that the product is formed in TimeValue.
    const TimeValue period = static_cast<TimeValue>(m_params.groupsize) * interval;
    int profileWidth = -1;
    bool letters = false;
    for (int n = 0; n < count; ++n) {
        const SMarketProfile& p = profiles[n];
        if (p.time < from || p.time > to) continue;
        const int x0 = time->TimeToX(p.time);
        // Measured once, at the first profile in view, and reused for the rest, so all profiles of
        // one paint take the same form.
        if (profileWidth < 0) {
            profileWidth = time->TimeToX(p.time + period) - x0;
            letters = profileWidth > 10;
        }
        // Row j is centred on its price: with base 100 and step 0.5, row 2 reaches from 101.25
        // down to 100.75. rowBottom keeps at least 2 pixels so that flat rows stay visible.
        const auto rowTop = [&](int j) { return ValueToY(axis, p.base + (j + 0.5) * step); };
        const auto rowBottom = [&](int j, int top) {
            return std::max(ValueToY(axis, p.base + (j - 0.5) * step), top + 2);
        };
        const auto cellColour = [&](int letter) {
            // The cell's share of the way from the open to the close colour: letter 3 of 12 gives
            // 0.25. A last letter of 0 would divide by zero and takes the open colour instead.
            return ProfileCellColour(m_params.opencolor, m_params.closecolor,
                                     p.lastLetter == 0 ? 0.0 : static_cast<double>(letter) / p.lastLetter);
        };
        if (letters) {
            if (m_params.drawvaluearea) {
                // A tenth of a row's height, the margin by which the shading sticks out left and
                // right of the cells.
                const int e = static_cast<int>(
                    0.1 * (ValueToY(axis, p.base - step / 2) - ValueToY(axis, p.base + step / 2)));
                const int left = x0 - static_cast<int>(c) - e;
                const int right = time->TimeToX(p.time + static_cast<TimeValue>(p.width) * interval) + e;
                const int top = ValueToY(axis, p.base + p.valueAreaHigh * step + step / 2);
                const int bottom = ValueToY(axis, p.base + p.valueAreaLow * step - step / 2);
                // Laid down before the cells, which then cover it; it shows through the gaps and
                // the margin. 128 of 255 is the constant alpha, and the format 0 ignores any alpha
                // in the bitmap.
                AlphaBlend(dc, left, top, right - left, bottom - top, shadeDc, 0, 0, 200, 200,
                           BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0});
            }
            for (int i = 0; i < p.width; ++i)
                for (int j = 0; j < p.rows; ++j) {
                    const int letter = p.At(j, i);
                    // A negative letter is an empty cell; the shading or the background stays
                    // visible there.
                    if (letter < 0) continue;
                    // Cell i is 2c wide around x0 + 2ic, and its left edge is its neighbour's
                    // right edge: with x0 = 100 and c = 4.5, cell 0 runs from 95 to 104 and cell 1
                    // from 104 to 113.
                    const int left = static_cast<int>(x0 + (2 * i - 1) * c);
                    const int right = std::max(static_cast<int>(x0 + (2 * i + 1) * c), left + 2);
                    const int top = rowTop(j), bottom = rowBottom(j, top);
                    const CPaintObject cell(CreateSolidBrush(cellColour(letter)));
                    if (m_params.drawborder) {
                        SelectObject(dc, cell.get());
                        // Rectangle leaves out its right and bottom edge, so the extra pixel puts
                        // the border on the shared edge and adjoining cells show one line, not
                        // two.
                        Rectangle(dc, left, top, right + 1, bottom + 1);
                        // The cell's brush is destroyed at the end of this pass and must not be
                        // selected in the DC by then.
                        SelectObject(dc, openBrush.get());
                    } else {
                        const RECT r{left, top, right, bottom};
                        FillRect(dc, &r, cell.brush());
                    }
                }
        } else {
            const double low = p.base + p.valueAreaLow * step, high = p.base + p.valueAreaHigh * step;
            for (int j = 0; j < p.rows; ++j) {
                const int left = static_cast<int>(x0 - c);
                // The bar's length is the row's count times the half width: 6 at c = 1.5 gives 9
                // pixels. Very short ones are widened to 2.
                const int right = std::max(static_cast<int>(p.counts[j] * c + left), left + 2);
                const int top = rowTop(j), bottom = rowBottom(j, top);
                const double price = p.base + j * step;
                const RECT r{left, top, right, bottom};
                // A thousandth of a step of slack keeps the boundary rows inside the value area
                // despite floating-point rounding.
                if (price >= low - step / 1000 && price <= high + step / 1000) {
                    FillRect(dc, &r, areaBrush.brush());
                } else {
                    // Outside the value area the row's first cell gives the colour. If that cell
                    // is empty, its negative letter is clamped to the open colour.
                    const CPaintObject cell(CreateSolidBrush(cellColour(p.At(j, 0))));
                    FillRect(dc, &r, cell.brush());
                }
            }
        }
        const double openPrice = p.base + p.openRow * step, closePrice = p.base + p.closeRow * step;
        const int ho = 2 * hr;
        int yo = ValueToY(axis, openPrice), yc = ValueToY(axis, closePrice);
        if (p.openRow == p.closeRow) {
            // With open and close in one row the triangles would cover each other, so they part by
            // a quarter row each: a row of 20 pixels puts them 10 apart.
            yo -= ho / 4;
            yc += ho / 4;
        }
        // The size is 40% of a row, held to 90% of the gap left beside the profile's bars, but at
        // least 5 pixels. A row of 30 and a gap of 20 give the smaller of 12 and 18, so 12.
        const int k = std::max(
            5, static_cast<int>(std::min(ho * 0.4, (profileWidth - m_params.groupsize * w * 2) * 0.9)));
        // The tip touches the left edge of the first cell and the body reaches into the space
        // before the profile, which is why that gap limits the size.
        FillTriangle(dc, openBrush.brush(), k, x0 - w, yo);
        FillTriangle(dc, closeBrush.brush(), k, x0 - w, yc);
    }
    // The bitmap has to leave the DC before it can be deleted, so the old one goes back first.
    SelectObject(shadeDc, oldShade);
    DeleteObject(shade);
    DeleteDC(shadeDc);
    return true;
}

}  // namespace QvGraph
