#pragma once
// The splitter class: two panes side by side (left and right) or, with SPS_HORIZONTAL, one above the
// other, divided by a bar the user drags. The position is the first pane's width (or height) in
// pixels; it stays put when the splitter is sized, so the second pane takes the change.

#include "platform/kernel/Types.h"

inline constexpr const char* SPLITTER_CLASS = "PlatformSplitter";

constexpr DWORD SPS_HORIZONTAL = 0x1;

// wParam the pane (0 first, 1 second), lParam its window, a child of the splitter; TRUE when set.
constexpr UINT SPM_SETPANE = 0x0400 + 1;  // WM_USER+1
// wParam the position, lParam TRUE to lay the panes out at once; TRUE.
constexpr UINT SPM_SETPOS = 0x0400 + 2;  // WM_USER+2
constexpr UINT SPM_GETPOS = 0x0400 + 3;  // WM_USER+3
// wParam the pane, lParam a RECT filled in the splitter's client coordinates; FALSE for a bad pane.
constexpr UINT SPM_GETPANERECT = 0x0400 + 4;  // WM_USER+4

// The bar between the panes, in pixels.
constexpr int kSplitterBarWidth = 4;
