#pragma once
// The "ScrollBar" class (a scroll bar control), its styles and messages, and SetScrollInfo /
// GetScrollInfo on such a control (SB_CTL), with the Windows names and numbers. A user's scroll
// reaches the parent as WM_HSCROLL or WM_VSCROLL (the request in the low word of wParam, the thumb
// position in the high one, the control in lParam); the position moves only when the parent sets it.

#include "platform/kernel/Types.h"

inline constexpr const char* WC_SCROLLBAR = "ScrollBar";

constexpr DWORD SBS_HORZ = 0x0;
constexpr DWORD SBS_VERT = 0x1;
// Accepted: the control fills the rectangle it is given.
constexpr DWORD SBS_TOPALIGN = 0x2;
constexpr DWORD SBS_BOTTOMALIGN = 0x4;

// The bar of SetScrollInfo and GetScrollInfo: a scroll bar control. A window's own bars (SB_HORZ,
// SB_VERT) are not kept; those of a list view are read through GetScrollInfo and GetScrollPos.
constexpr int SB_CTL = 2;

constexpr UINT SIF_RANGE = 0x1;
constexpr UINT SIF_PAGE = 0x2;
constexpr UINT SIF_POS = 0x4;
constexpr UINT SIF_DISABLENOSCROLL = 0x8;
constexpr UINT SIF_TRACKPOS = 0x10;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;  // while the thumb is dragged, where it is; else the position
};

constexpr UINT SBM_SETPOS = 0x00E0;  // wParam the position, lParam redraw: the previous position
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;       // wParam the minimum, lParam the maximum
constexpr UINT SBM_GETRANGE = 0x00E3;       // wParam, lParam: int pointers to the minimum and maximum
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;  // wParam redraw, lParam the SCROLLINFO: the position
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;  // lParam the SCROLLINFO to fill by its mask

// The position is kept within nMin .. nMax - max(nPage - 1, 0); the page within the range. The
// position after the change; 0 for a window that is not a scroll bar control.
int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw);
// Of a window's own bar, the class answers kGetWindowScrollInfoMessage (wParam SB_HORZ or SB_VERT,
// lParam the SCROLLINFO; TRUE when it filled it). A list view gives its vertical bar in rows (the top
// row, rows per page, 0 .. rows - 1) and its horizontal one in pixels (the offset, the width shown,
// 0 .. the columns' width - 1), as a report list view does.
BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info);
// The position of a bar; 0 when the window cannot tell.
int GetScrollPos(HWND window, int bar);

constexpr UINT kGetWindowScrollInfoMessage = 0x03F0;
