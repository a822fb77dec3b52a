#pragma once
// CMsgGrabber<T>: a control T whose owner sees its key presses first. Every WM_KEYDOWN goes to the
// target window (the control's parent when none is given); a non-zero answer takes the key (result
// 1, the control never sees it); otherwise, and for every other message, T handles it. It is made
// or attached exactly as T is.

#include "platform/ui/Window.h"

template <class T>
class CMsgGrabber : public T {
public:
    explicit CMsgGrabber(HWND target = nullptr) : m_target(target) {}

    void SetTarget(HWND target) { m_target = target; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message == WM_KEYDOWN && ForwardToTarget(window, message, wParam, lParam)) {
            result = 1;
            return TRUE;
        }
        return T::ProcessWindowMessage(window, message, wParam, lParam, result);
    }

protected:
    LRESULT ForwardToTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        const HWND target = m_target ? m_target : GetParent(window);
        return target ? SendMessage(target, message, wParam, lParam) : 0;
    }

    HWND m_target;
};
