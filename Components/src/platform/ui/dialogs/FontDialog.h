#pragma once
// The font common dialog (ChooseFont) with the Windows names and numbers: the caller's LOGFONT in and
// the chosen one out, with its effects (underline, strike-out) and colour.

#include "platform/gdi/Gdi.h"
#include "platform/ui/Window.h"

constexpr DWORD CF_SCREENFONTS = 0x1;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
constexpr DWORD CF_EFFECTS = 0x100;

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;  // read with CF_INITTOLOGFONTSTRUCT, written on OK
    int iPointSize;      // tenths of a point, written on OK
    DWORD Flags;
    COLORREF rgbColors;  // the text colour, kept as it is: the dialog offers no colour of its own
};

// Modal; TRUE when the user chose a font, FALSE on Cancel or without a LOGFONT.
BOOL ChooseFont(CHOOSEFONT* choice);
