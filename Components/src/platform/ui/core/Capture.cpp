// The mouse capture: one window at a time takes the mouse (its client widget grabs it from Qt), and
// the window that loses it is told so.
#include <utility>

#include "platform/ui/core/WindowObject.h"

namespace platform::ui {
namespace {

HWND g_capture = nullptr;

void Grab(HWND window, bool grab) {
    WindowObject* w = FindWindow(window);
    QWidget* client = w ? w->Client() : nullptr;
    // Qt grabs only for shown widgets.
    if (!client || !client->isVisible()) return;
    if (grab)
        client->grabMouse();
    else
        client->releaseMouse();
}

}  // namespace
}  // namespace platform::ui

using namespace platform::ui;

HWND SetCapture(HWND window) {
    const HWND previous = GetCapture();
    if (!IsWindow(window) || previous == window) return previous;
    g_capture = window;
    if (previous) Grab(previous, false);
    Grab(window, true);
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return previous;
}

BOOL ReleaseCapture() {
    const HWND previous = std::exchange(g_capture, nullptr);
    if (previous && IsWindow(previous)) {
        Grab(previous, false);
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

HWND GetCapture() { return IsWindow(g_capture) ? g_capture : nullptr; }
