#pragma once
// The window calls of the application controller: the window layer implements them (app/ui), tests
// record them. GUI thread only, except PostMessage.

#include <string>

#include "platform/kernel/Types.h"

namespace app {

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Any thread.
    virtual BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual UINT RegisterWindowMessage(const char* name) = 0;
    virtual int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) = 0;

    virtual void ShowWindow(HWND window, int command) = 0;
    // Topmost and at once not topmost again, the foreground window, the keyboard focus.
    virtual void BringToFront(HWND window) = 0;
    virtual void DestroyWindow(HWND window) = 0;
    // The GUI thread's loop until the quit message; its exit code.
    virtual int RunMessageLoop() = 0;
    virtual void PostQuitMessage(int exitCode) = 0;

    // Opens a file or an address with the desktop's program for it; false when nothing took it.
    virtual bool OpenDocument(const std::string& target) = 0;
    // The text of the item with that command in menu resource `menuId`; empty when there is none.
    virtual std::string GetMenuItemText(UINT menuId, UINT command) = 0;
};

}  // namespace app
