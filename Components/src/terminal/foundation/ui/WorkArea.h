#pragma once
// Where the program's popup menus open: a menu asked for at a point off every monitor is moved
// sideways into the nearest monitor's work area.

// x unchanged for a point on a monitor, or when no monitor can be read; otherwise clamped between
// the left and right edges of the nearest monitor's work area.
int AdjustPointXToWorkArea(int x, int y);
