#pragma once
// The colour common dialog (ChooseColor) with the Windows names and numbers, and the 48 basic
// colours that its grid shows.

#include "platform/ui/Window.h"

constexpr DWORD CC_RGBINIT = 0x1;
constexpr DWORD CC_FULLOPEN = 0x2;
constexpr DWORD CC_PREVENTFULLOPEN = 0x4;
constexpr DWORD CC_ENABLEHOOK = 0x10;
constexpr DWORD CC_SOLIDCOLOR = 0x80;
constexpr DWORD CC_ANYCOLOR = 0x100;

// The registered message that the hook gets when the user presses OK (rgbResult holds the choice);
// a non-zero answer keeps the dialog open.
inline constexpr const char* COLOROKSTRING = "commdlg_ColorOK";

using LPCCHOOKPROC = UINT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours, read and written back
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;  // gets WM_INITDIALOG (lParam the record) and COLOROKSTRING's message
    const char* lpTemplateName;
};

// Modal; TRUE when the user chose a colour (rgbResult), FALSE on Cancel.
BOOL ChooseColor(CHOOSECOLOR* choice);

namespace platform::ui {

// The basic colours of the dialog's grid, row by row (8 a row, 6 rows).
inline constexpr int kBasicColourCount = 48;
extern const COLORREF kBasicColours[kBasicColourCount];

}  // namespace platform::ui
