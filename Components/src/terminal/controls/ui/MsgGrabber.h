#pragma once
// CMsgGrabber<T>: a control T whose owner sees its key presses first. Every WM_KEYDOWN goes to the
// target window (the control's parent when none is given); a non-zero answer takes the key (result
// 1, the control never sees it, nor the character the key types); otherwise, and for every other
// message, T handles it. It is made or attached exactly as T is.

#include "platform/ui/Window.h"

template <class T>
class CMsgGrabber : public T {
public:
    explicit CMsgGrabber(HWND target = nullptr) : m_target(target) {}

    void SetTarget(HWND target) { m_target = target; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message == WM_KEYDOWN) {
            m_keyTaken = ForwardToTarget(window, message, wParam, lParam) != 0;
            if (m_keyTaken) {
                result = 1;
                return TRUE;
            }
        }
        if (message == WM_KEYUP) m_keyTaken = false;
        // The character of a taken key arrives after it: '-' would still change the sign of a number.
        if (message == WM_CHAR && m_keyTaken) {
            m_keyTaken = false;
            result = 0;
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
    bool m_keyTaken = false;
};

// CMsgOpGrabber<T>: a control T whose owner sees its key presses first, as CMsgGrabber's does; a
// key the owner leaves (answer 0) goes on to T, unless the key flag is set, which swallows it.
// Characters are not swallowed: a taken key's character still types.
template <class T>
class CMsgOpGrabber : public T {
public:
    explicit CMsgOpGrabber(HWND owner = nullptr) : m_owner(owner) {}

    void SetOwner(HWND owner) { m_owner = owner; }
    void SetKeyFlag(bool swallow) { m_keyFlag = swallow; }
    bool GetKeyFlag() const { return m_keyFlag; }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override {
        if (message == WM_KEYDOWN) {
            const HWND owner = m_owner ? m_owner : GetParent(window);
            if ((owner && SendMessage(owner, message, wParam, lParam) != 0) || m_keyFlag ||
                !IsWindow(window)) {
                result = 0;
                return TRUE;
            }
        }
        return T::ProcessWindowMessage(window, message, wParam, lParam, result);
    }

private:
    HWND m_owner;
    bool m_keyFlag = false;
};
