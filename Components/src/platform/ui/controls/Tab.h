#pragma once
// The tab control class (WC_TABCONTROL) with the Windows names and numbers: a row of text tabs, one
// of them selected. A click that changes the selection reaches the parent as TCN_SELCHANGING and
// TCN_SELCHANGE; a right click as NM_RCLICK. Selecting, inserting or deleting by message notifies
// nothing.

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

inline constexpr const char* WC_TABCONTROL = "SysTabControl32";

// The tabs along the bottom edge.
constexpr DWORD TCS_BOTTOM = 0x2;

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;     // wParam the index, lParam a TCITEM
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;     // wParam the index, lParam a TCITEM
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;  // wParam the index; the new index, or -1
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam the index, lParam a RECT in client coordinates
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;    // -1 when none
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;    // the previous selection
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;      // lParam a TCHITTESTINFO; the index, or -1

constexpr UINT TCIF_TEXT = 0x1;

struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    char* pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

constexpr UINT TCHT_NOWHERE = 0x1;
constexpr UINT TCHT_ONITEM = 0x6;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
