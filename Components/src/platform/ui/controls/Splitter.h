#pragma once
// The splitter class: two panes side by side (left and right) or, with SPS_HORIZONTAL, one above the
// other, divided by a bar the user drags. The position is the first pane's width (or height) in
// pixels. What a change of the splitter's size does to it is its extended style: without one the
// first pane keeps its size; SPS_EX_PROPORTIONAL keeps the panes' shares of the space between them;
// SPS_EX_RIGHTALIGNED keeps the second pane's size. In single-pane mode one pane fills the splitter
// and the other and the bar are hidden.

#include "platform/kernel/Types.h"

inline constexpr const char* SPLITTER_CLASS = "PlatformSplitter";

constexpr DWORD SPS_HORIZONTAL = 0x1;

// Extended styles.
constexpr DWORD SPS_EX_PROPORTIONAL = 0x1;
constexpr DWORD SPS_EX_RIGHTALIGNED = 0x4;
constexpr DWORD SPS_EX_BOTTOMALIGNED = SPS_EX_RIGHTALIGNED;

// The scale of a proportional position: 10000 puts the whole space in the first pane.
constexpr int kSplitterProportionalScale = 10000;

// Single-pane modes.
constexpr int SPS_PANE_FIRST = 0;
constexpr int SPS_PANE_SECOND = 1;
constexpr int SPS_PANE_NONE = -1;

// wParam the pane (0 first, 1 second), lParam its window, a child of the splitter; TRUE when set.
constexpr UINT SPM_SETPANE = 0x0400 + 1;  // WM_USER+1
// wParam the position, lParam TRUE to lay the panes out at once; TRUE.
constexpr UINT SPM_SETPOS = 0x0400 + 2;  // WM_USER+2
constexpr UINT SPM_GETPOS = 0x0400 + 3;  // WM_USER+3
// wParam the pane, lParam a RECT filled in the splitter's client coordinates; FALSE for a bad pane. In
// single-pane mode the shown pane has the whole client area and the hidden one an empty rectangle.
constexpr UINT SPM_GETPANERECT = 0x0400 + 4;  // WM_USER+4
// lParam the extended style; the one before.
constexpr UINT SPM_SETEXTENDEDSTYLE = 0x0400 + 5;  // WM_USER+5
constexpr UINT SPM_GETEXTENDEDSTYLE = 0x0400 + 6;  // WM_USER+6
// wParam the first pane's share of the space between the panes, 0 to kSplitterProportionalScale;
// lParam TRUE to lay the panes out at once; TRUE.
constexpr UINT SPM_SETPROPORTIONALPOS = 0x0400 + 7;  // WM_USER+7
// wParam SPS_PANE_FIRST, SPS_PANE_SECOND or SPS_PANE_NONE (as a signed number); FALSE for another.
constexpr UINT SPM_SETSINGLEPANEMODE = 0x0400 + 8;  // WM_USER+8
constexpr UINT SPM_GETSINGLEPANEMODE = 0x0400 + 9;  // WM_USER+9

// The bar between the panes, in pixels.
constexpr int kSplitterBarWidth = 4;
