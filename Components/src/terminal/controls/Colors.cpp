#include "terminal/controls/Colors.h"

#include <algorithm>
#include <cmath>

namespace {

BYTE Clamp(double v) { return static_cast<BYTE>(std::clamp(v, 0.0, 255.0)); }

}  // namespace

COLORREF ShiftColorBrightness(COLORREF c, int delta) {
    return RGB(Clamp(GetRValue(c) + delta), Clamp(GetGValue(c) + delta), Clamp(GetBValue(c) + delta));
}

COLORREF ScaleColor(COLORREF c, double factor) {
    return RGB(Clamp(std::round(GetRValue(c) * factor)), Clamp(std::round(GetGValue(c) * factor)),
               Clamp(std::round(GetBValue(c) * factor)));
}
