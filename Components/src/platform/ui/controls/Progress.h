#pragma once
// The progress bar class (PROGRESS_CLASS): a bar filled to its position within its range, with the
// Windows names and numbers. It shows no text and sends no notifications.

#include "platform/ui/Messages.h"

inline constexpr const char* PROGRESS_CLASS = "msctls_progress32";

constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;

constexpr UINT PBM_SETRANGE = WM_USER + 1;    // lParam MAKELPARAM(lower, upper); the old range, packed so
constexpr UINT PBM_SETPOS = WM_USER + 2;      // the previous position
constexpr UINT PBM_DELTAPOS = WM_USER + 3;    // the previous position
constexpr UINT PBM_SETSTEP = WM_USER + 4;     // the previous step
constexpr UINT PBM_STEPIT = WM_USER + 5;      // past the upper end it starts again from the lower one
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam the lower end, lParam the upper end
constexpr UINT PBM_GETRANGE = WM_USER + 7;    // wParam TRUE: the lower end, FALSE: the upper one
constexpr UINT PBM_GETPOS = WM_USER + 8;
