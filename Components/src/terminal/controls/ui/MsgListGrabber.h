#pragma once
// CMsgListGrabber<T>: a list control T whose owning view sees the list's keys, scrolling and mouse
// first. WM_KEYDOWN, WM_HSCROLL, WM_VSCROLL, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP and
// WM_MOUSEWHEEL go with their own arguments to the owner (the list's parent unless one is given);
// a non-zero answer finishes the message (result 1) and the list never sees it, a zero answer lets
// T and then the list handle it as usual.

#include "platform/ui/Window.h"

template <class T>
class CMsgListGrabber : public T {
public:
    explicit CMsgListGrabber(HWND owner = nullptr) : m_owner(owner) {}

    void SetOwner(HWND owner) { m_owner = owner; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        switch (message) {
            case WM_KEYDOWN:
            case WM_HSCROLL:
            case WM_VSCROLL:
            case WM_MOUSEMOVE:
            case WM_LBUTTONDOWN:
            case WM_LBUTTONUP:
            case WM_MOUSEWHEEL:
                if (ForwardToOwner(window, message, wParam, lParam)) {
                    result = 1;
                    return TRUE;
                }
                break;
            default:
                break;
        }
        return T::ProcessWindowMessage(window, message, wParam, lParam, result);
    }

protected:
    LRESULT ForwardToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        const HWND owner = m_owner ? m_owner : GetParent(window);
        return owner ? SendMessage(owner, message, wParam, lParam) : 0;
    }

    HWND m_owner;
};
