#include "terminal/controls/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

BYTE Clamp(double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 255.0)); }

}  // namespace

COLORREF ContrastTextColor(COLORREF c) {
    const int luma = (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100;
    return luma < 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

COLORREF ShiftColorBrightness(COLORREF c, int delta) {
    return RGB(Clamp(GetRValue(c) + delta), Clamp(GetGValue(c) + delta), Clamp(GetBValue(c) + delta));
}

COLORREF ScaleColor(COLORREF c, double factor) {
    return RGB(Clamp(std::round(GetRValue(c) * factor)), Clamp(std::round(GetGValue(c) * factor)),
               Clamp(std::round(GetBValue(c) * factor)));
}

void DrawDiamondHandles(HDC dc, const std::vector<POINT>& at, COLORREF figureColour) {
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    const HBRUSH brush = CreateSolidBrush(ShiftColorBrightness(figureColour, 50));
    const HGDIOBJ oldPen = SelectObject(dc, pen);
    const HGDIOBJ oldBrush = SelectObject(dc, brush);
    for (const POINT& p : at) {
        const POINT diamond[4] = {{p.x - 5, p.y}, {p.x, p.y - 5}, {p.x + 5, p.y}, {p.x, p.y + 5}};
        Polygon(dc, diamond, 4);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}
