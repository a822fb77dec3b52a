#pragma once
// The owner of a dialog opened where the user is working: the active window, else `fallback`.

#include "platform/ui/Window.h"

inline HWND ActiveWindowOr(HWND fallback) {
    const HWND active = GetActiveWindow();
    return active ? active : fallback;
}
