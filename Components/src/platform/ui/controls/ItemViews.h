#pragma once
// Inside the window layer: what the list view and the tree view do alike with their messages.

#include "platform/ui/core/WindowObject.h"

class QAbstractScrollArea;
class QPainter;
struct NMCUSTOMDRAW;

namespace platform::ui {

// WM_SETREDRAW, and the notifications of keys (keyCode: LVN_KEYDOWN or TVN_KEYDOWN) and of the
// focus. True when the message is finished, with its result; false when the default processing
// goes on.
bool CommonControlMessage(WindowObject& window, QAbstractScrollArea& view, UINT message, WPARAM wParam,
                          UINT keyCode, LRESULT& result);

// The custom drawing of a paint: a DC over the painter with the window's font selected (also in
// `font`), and the parent's answer to CDDS_PREPAINT for the whole client area.
LRESULT BeginCustomDraw(WindowObject& window, QPainter& painter, NMCUSTOMDRAW& draw, HFONT& font);
// CDDS_POSTPAINT when the parent asked for it, and the DC freed.
void EndCustomDraw(HWND window, NMCUSTOMDRAW& draw, LRESULT answer);

}  // namespace platform::ui
