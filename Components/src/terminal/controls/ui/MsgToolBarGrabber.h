#pragma once
// CMsgToolBarGrabber: a tool bar whose children's notifications (its tips', its controls') reach
// the tool bar's parent first. A notification the parent answers non-zero is done (the tool bar
// answers 1); one it answers 0 gets the tool bar's own handling.

#include "platform/ui/Window.h"
#include "platform/ui/frame/ToolBar.h"

class CMsgToolBarGrabber : public platform::ui::WindowImpl {
public:
    // A tool bar window with this in front of its class.
    HWND Create(HWND parent, const RECT& rect, const char* text, DWORD style, DWORD exStyle = 0,
                UINT id = 0) {
        return WindowImpl::Create(TOOLBARCLASSNAME, parent, rect, text, style, exStyle, id);
    }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message != WM_NOTIFY) return FALSE;
        if (!SendMessage(GetParent(window), WM_NOTIFY, wParam, lParam)) return FALSE;
        result = 1;
        return TRUE;
    }
};
