#pragma once
// The rich edit class "RichEdit20A": a multi-line edit whose text carries bold, colour and size by
// range and alignment, indents and spacing by paragraph, with the Windows names and numbers of the
// messages the program sends it. Pictures go into its text as images of the document: each counts as
// one character, as an embedded object does. Positions count one character per paragraph break.

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

inline constexpr const char* RICHEDIT_CLASS = "RichEdit20A";

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

struct GETTEXTLENGTHEX {
    DWORD flags;
    UINT codepage;
};
constexpr DWORD GTL_DEFAULT = 0;

struct CHARFORMATA {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;  // twips
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[32];
};
using CHARFORMAT = CHARFORMATA;

constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_SELECTION = 0x0001;

// The paragraph format's leading fields in the Windows order; the program sets no others.
struct PARAFORMAT2 {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wEffects;
    LONG dxStartIndent;  // twips; with PFM_OFFSETINDENT added to the paragraph's own
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    short cTabCount;
    LONG rgxTabs[32];
    LONG dySpaceBefore;  // twips
    LONG dySpaceAfter;
};

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;

constexpr UINT EM_GETRECT = 0x00B2;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_EXGETSEL = 0x0400 + 52;
constexpr UINT EM_EXSETSEL = 0x0400 + 55;
constexpr UINT EM_GETCHARFORMAT = 0x0400 + 58;
constexpr UINT EM_GETPARAFORMAT = 0x0400 + 61;
constexpr UINT EM_SETBKGNDCOLOR = 0x0400 + 67;
constexpr UINT EM_SETCHARFORMAT = 0x0400 + 68;
constexpr UINT EM_SETPARAFORMAT = 0x0400 + 71;
constexpr UINT EM_GETTEXTLENGTHEX = 0x0400 + 95;

namespace platform::ui {

// Puts a copy of the bitmap's picture in place of the rich edit's selection, as one character;
// false when the window is no rich edit or the bitmap holds no picture.
bool RichEditInsertBitmap(HWND richEdit, HBITMAP bitmap);

}  // namespace platform::ui
