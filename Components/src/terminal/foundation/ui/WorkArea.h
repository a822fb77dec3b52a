#pragma once
// Where the program's windows open: a menu asked for at a point off every monitor is moved sideways
// into the nearest monitor's work area, a dialog is kept inside the work area of the monitor it stands
// on, and the main window's first place fits the primary monitor's.

#include "platform/gdi/Gdi.h"

// x unchanged for a point on a monitor, or when no monitor can be read; otherwise clamped between
// the left and right edges of the nearest monitor's work area.
int AdjustPointXToWorkArea(int x, int y);

// The window rectangle moved (never resized) into `work`: left until its right edge is inside,
// up until its bottom is; its left and top edges win over the right and bottom ones for a window
// larger than the work area.
RECT FitRectToWorkArea(RECT rect, const RECT& work);
// The window rectangle made no larger than the primary monitor's work area, then moved into it: where
// a window opens the first time, before any placement of the user's.
RECT FitRectToPrimaryWorkArea(RECT rect);
// The window moved so, into the work area of the monitor nearest its centre; left alone when no
// monitor can be read.
void KeepWindowInWorkArea(HWND window);
