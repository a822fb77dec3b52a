// The MDI keys at the main frame: tried after the frame's own hot keys, before the active child.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/ui/Styles.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using namespace mainframe;

// GetKeyState reads the modifiers of the window system's last key event.
void HoldKeys(HWND frame, Qt::KeyboardModifiers keys) {
    QWidget* widget = platform::ui::WidgetOf(frame);
    // Without a native window handle this does nothing, which is why the test shows the frame
    // before the first call.
    if (QWindow* window = widget ? widget->windowHandle() : nullptr)
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, QString(), keys);
}

class CPlainChild : public platform::ui::WindowImpl {
protected:
    // FALSE reports each message as not handled, so the child cannot take Ctrl+F4 itself.
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override { return FALSE; }
};

TEST(MainFrameMdiKeys, CtrlF4ClosesTheActiveChildUnlessAFrameHotKeyTakesIt) {
    const struct {
        const char* name;
        bool frameHotKey;
        bool closed;
    } cases[] = {{"MDI key", false, true}, {"the frame's hot key first", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMainFrame frame{SFrameServices{}};
        ASSERT_TRUE(frame.Create(RECT{0, 0, 800, 600}));
        ShowWindow(frame.m_hWnd, SW_SHOW);
        int ran = 0;
        if (c.frameHotKey) {
            frame.SetCommandHandler(32958, [&] { ++ran; });
            // Binds the very key that also closes an MDI child, so the order of the two lookups
            // decides the outcome.
            const ACCEL keys[] = {{FVIRTKEY | FCONTROL, static_cast<WORD>(VK_F4), 32958}};
            frame.SetAccelerators(keys, 1);
        }
        CPlainChild first;
        CPlainChild second;
        // The child created last becomes the active one, so Ctrl+F4 is aimed at second.
        for (CPlainChild* child : {&first, &second})
            ASSERT_TRUE(child->Create(frame.GetMdiClient(), RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 300, 200},
                                      "child", WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD));
        ASSERT_EQ(frame.GetActiveChild(), second.m_hWnd);

        HoldKeys(frame.m_hWnd, Qt::ControlModifier);
        // The message names F4 alone; Ctrl comes from the key event sent just before.
        MSG key{second.m_hWnd, WM_KEYDOWN, VK_F4, 0, 0, {}};
        EXPECT_TRUE(frame.PreTranslateMessage(&key));
        // The modifiers outlive this frame, so Ctrl is released before the next case.
        HoldKeys(frame.m_hWnd, Qt::NoModifier);

        // A closed child leaves first active and ran at 0; a taken hot key leaves second open and
        // active and ran at 1.
        EXPECT_EQ(IsWindow(second.m_hWnd) == FALSE, c.closed);
        EXPECT_EQ(ran, c.frameHotKey ? 1 : 0);
        EXPECT_EQ(frame.GetActiveChild(), c.closed ? first.m_hWnd : second.m_hWnd);
    }
}

}  // namespace
