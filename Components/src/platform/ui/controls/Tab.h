#pragma once
// The tab control class (WC_TABCONTROL) with the Windows names and numbers: a row of text tabs, one
// of them selected. A click that changes the selection reaches the parent as TCN_SELCHANGING and
// TCN_SELCHANGE; a right click as NM_RCLICK. Selecting, inserting or deleting by message notifies
// nothing. With TCS_CLOSEBUTTON a tab's close button asks the parent (TCN_CLOSE); with
// TCS_DRAGREARRANGE the user drags tabs to other places, and the parent hears the drag begin
// (TCN_BEGINITEMDRAG), end at another place (TCN_ACCEPTITEMDRAG, the tabs already moved) or back at
// its own (TCN_CANCELITEMDRAG).

#include "platform/ui/Messages.h"
#include "platform/ui/Window.h"

inline constexpr const char* WC_TABCONTROL = "SysTabControl32";

// The tabs along the bottom edge.
constexpr DWORD TCS_BOTTOM = 0x2;
// A strip's own bits, in the places of two styles this control does not have (flat buttons, fixed
// width): a close button on every tab, tabs that the user drags to another place.
constexpr DWORD TCS_CLOSEBUTTON = 0x8;
constexpr DWORD TCS_DRAGREARRANGE = 0x400;

constexpr UINT TCM_FIRST = 0x1300;
// lParam an image list (not owned) whose images the tabs of TCIF_IMAGE show; the previous list.
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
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
constexpr UINT TCIF_IMAGE = 0x2;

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
constexpr UINT TCN_CLOSE = TCN_FIRST - 15;
constexpr UINT TCN_BEGINITEMDRAG = TCN_FIRST - 21;
constexpr UINT TCN_ACCEPTITEMDRAG = TCN_FIRST - 22;
constexpr UINT TCN_CANCELITEMDRAG = TCN_FIRST - 23;

// The tab of TCN_CLOSE and TCN_BEGINITEMDRAG (`item`); the dragged tab's first and last place
// (`item`, `to`) for the end of a drag.
struct NMTCITEMS {
    NMHDR hdr;
    int item;
    int to;
};
