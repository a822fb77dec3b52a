#pragma once
// A shown window of the program that hosts controls in tests: it records the codes of the
// notifications its children send and lets a test answer them or any other message.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "common/UiInput.h"
#include "platform/ui/Window.h"
#include "platform/ui/core/WindowObject.h"

namespace testing_support {

class Host : public platform::ui::WindowImpl {
public:
    explicit Host(int width = 400, int height = 300) {
        Create(nullptr, RECT{100, 100, 100 + width, 100 + height}, "host", WS_POPUP | WS_VISIBLE);
    }
    ~Host() override {
        if (m_hWnd) DestroyWindow();
    }

    // Every WM_NOTIFY code in arrival order; the answer of onNotify (0 without it).
    std::vector<UINT> codes;
    std::function<LRESULT(NMHDR&)> onNotify;
    // Any other message: true when it handled it and set the result.
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    // Notifications that onNotify answers with 0 go back to their control (OCM_NOTIFY), as the
    // default processing hands them back.
    bool reflect = false;

    size_t Count(UINT code) const {
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_NOTIFY) {
            auto& header = *reinterpret_cast<NMHDR*>(lParam);
            codes.push_back(header.code);
            result = onNotify ? onNotify(header) : 0;
            if (reflect && result == 0) result = DefWindowProc(message, wParam, lParam);
            return TRUE;
        }
        return onMessage && onMessage(message, wParam, lParam, result);
    }
};

// Counts the messages of one kind that reach a window it subclasses, in front of everything else.
class MessageCounter : public platform::ui::WindowImpl {
public:
    explicit MessageCounter(UINT message) : m_message(message) {}
    int seen = 0;
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
        seen += message == m_message;
        return FALSE;
    }

private:
    UINT m_message;
};

// A move of the mouse with no button down (QTest moves the cursor for those, which an offscreen
// window never hears of).
inline void Hover(QWidget* widget, QPoint p) {
    QMouseEvent move(QEvent::MouseMove, p, widget->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

inline QPoint Centre(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

}  // namespace testing_support
