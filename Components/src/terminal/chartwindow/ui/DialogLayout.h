#pragma once
// Small helpers of the chart dialogs: moving controls in client coordinates and the error box of a
// dialog by resource text.

#include <string>

#include "platform/ui/Window.h"

namespace chartdlg {

// A window's rectangle in client coordinates of its parent.
RECT ChildRect(HWND control);
// Moves a control by dy pixels, and makes it taller by grow pixels.
void ShiftControl(HWND control, int dy, int grow = 0);
// A window made shorter (or taller, dy < 0) at its bottom by dy pixels.
void ShrinkWindow(HWND window, int dy);
// The text of a control.
std::string ControlText(HWND control);
// An error box over the dialog: the text by number, caption 40001, the error icon.
void ShowErrorById(HWND owner, UINT textId);

}  // namespace chartdlg
