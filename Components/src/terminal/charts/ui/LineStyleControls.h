#pragma once
// The three line columns of an indicator's line settings page: colour button, style combo ("линия",
// "точки", "гистограмма"), width edit with its spin and line-type combo. Width and line type mean
// something only for a drawn line, so they are enabled exactly while the line's style is 0.

#include "platform/ui/Window.h"

class CEditEx;

struct SLineControlIds {
    int color, style, width, lineType;
};

inline constexpr SLineControlIds kIndicatorLineControls[3] = {
    {1628, 1634, 1629, 1630},
    {1546, 1552, 1547, 1548},
    {1549, 1553, 1550, 1551},
};

// The page's rule after its initialisation and after each style change: styles are the selected
// indices of the three style combos; widthEdits the page's edits over the width fields.
void UpdateLineControls(HWND page, const int (&styles)[3], CEditEx* const (&widthEdits)[3]);
