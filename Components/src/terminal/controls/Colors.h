#pragma once
// Colour arithmetic of the terminal's controls and drawers, on COLORREF values (0x00BBGGRR).

#include "platform/gdi/Gdi.h"

// Each of red, green and blue moved by delta and held within 0..255; the top byte 0.
COLORREF ShiftColorBrightness(COLORREF colour, int delta);

// Each channel multiplied by the factor and held within 0..255 (the coloured button's bevel tints).
COLORREF ScaleColor(COLORREF colour, double factor);
