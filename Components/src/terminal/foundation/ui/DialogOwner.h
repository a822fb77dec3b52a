#pragma once
// The owner a dialog opened from a command takes: the window the user is in, so that the dialog
// comes up over a dialog already open; without one, the given window.

#include "platform/ui/Window.h"

inline HWND ActiveWindowOr(HWND fallback) {
    const HWND active = GetActiveWindow();
    return active ? active : fallback;
}
