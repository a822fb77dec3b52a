#pragma once
// The edit in which a talking-system message is written: Tab and Shift+Tab move the focus to the
// windows its owner names, Ctrl+Enter asks the parent to send (kSendMessage), and a click silences
// the repeating new-message sound.
#include "platform/ui/Window.h"

class CSendEdit : public platform::ui::WindowImpl {
public:
    // WM_USER+100, wParam and lParam 0: the parent sends what the edit holds.
    static constexpr UINT kSendMessage = 0x0400 + 100;

    void SetNextWindow(HWND next) { m_next = next; }
    // Shift+Tab puts the caret after the last character there.
    void SetPreviousWindow(HWND previous) { m_previous = previous; }

protected:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

private:
    HWND m_next = nullptr;
    HWND m_previous = nullptr;
};
