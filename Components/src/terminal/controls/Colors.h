#pragma once
// Colour arithmetic of the terminal's controls and drawers, on COLORREF values (0x00BBGGRR).

#include <vector>

#include "platform/gdi/Gdi.h"

// Each of red, green and blue moved by delta and held within 0..255; the top byte 0.
COLORREF ShiftColorBrightness(COLORREF colour, int delta);

// White on dark colours, black on light ones, by the integer luma (30 R + 59 G + 11 B) / 100.
COLORREF ContrastTextColor(COLORREF background);

// Each channel multiplied by the factor and held within 0..255 (the coloured button's bevel tints).
COLORREF ScaleColor(COLORREF colour, double factor);

// The handles of a selected chart figure: diamonds 11 pixels across centred on the points, outlined in
// black and filled with the figure's colour lightened by 50.
void DrawDiamondHandles(HDC dc, const std::vector<POINT>& at, COLORREF figureColour);
