#pragma once
// The up-down class (UPDOWN_CLASS): two arrow buttons that report each step to their parent as
// UDN_DELTAPOS, with the Windows names and numbers.

#include "platform/ui/Messages.h"

inline constexpr const char* UPDOWN_CLASS = "msctls_updown32";

constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;

constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam the lower end, lParam the upper end
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // into the ints at wParam and lParam
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

// Before the position moves: a non-zero answer keeps it where it is.
constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
