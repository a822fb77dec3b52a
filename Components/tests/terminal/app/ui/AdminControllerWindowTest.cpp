/*
 * Runs the real controller and window layer around a hidden frame and checks what reaches that
 * frame and in what order. An error and a callback are handed over before Run, when no window
 * exists yet. Run then gets its frame from the parts object, and the frame's creation posts the
 * close message that ends the loop. Frame and callback both write to one shared list, which the
 * test reads after the controller has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../TestParts.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/CallbackQueue.h"
#include "terminal/app/ui/WindowLayer.h"
#include "terminal/app/ui/WindowSystem.h"

namespace {

std::vector<std::string> g_seen;

// An empty main frame over the window layer: it shows the error window's command as a note, runs
// the callback queue, and closes itself once the loop has begun.
class CEmptyFrame : public app_testing::CTestFrame, private platform::ui::WindowImpl {
public:
    using CTestFrame::CTestFrame;
    HWND Create(DWORD style, DWORD exStyle) override {
        CTestFrame::Create(style, exStyle);
        // The visible style is removed, so the test shows no window on the desktop.
        return WindowImpl::Create(nullptr, RECT{0, 0, 300, 200}, "Tessamar", style & ~WS_VISIBLE, exStyle);
    }

private:
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        result = 0;
        if (message == WM_COMMAND && wParam == kShowErrorCommand) {
            g_seen.push_back("error " + GetAdminController()->GetLastErrorRecord().caption);
            return TRUE;
        }
        if (message == kCallbackQueueMessage) {
            CCustomCallbackQueue::Instance().Process();
            return TRUE;
        }
        // The close is posted, not sent, so it is handled only once the message loop runs.
        if (message == WM_CREATE) ::PostMessage(window, WM_CLOSE, 0, 0);
        if (message == WM_CLOSE) {
            // What was posted before the window existed runs at the latest as the frame closes.
            CCustomCallbackQueue::Instance().Process();
            // Noted after the queue has run, so "close" stays last even if the callback had to
            // wait until now.
            g_seen.push_back("close");
            ::PostQuitMessage(3);
            return TRUE;
        }
        return FALSE;
    }
};

class CWindowParts : public app_testing::CTestParts {
public:
    std::unique_ptr<app::IMainFrame> CreateMainFrame() override {
        return std::make_unique<CEmptyFrame>(journal);
    }
};

class CNote : public CustomCallback {
public:
    void Run() override {
        g_seen.push_back("callback");
        delete this;
    }
};

TEST(AdminControllerWindow, RunsTheWindowLayersLoopAroundAnEmptyFrame) {
    app_testing::CUserHomes homes;
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    platform::ui::Application application(argc, argv);
    app::ui::ConnectWindowLayer();
    app::ui::CWindowLayerSystem windows(application);
    CWindowParts parts;
    {
        CQvAdminController controller(parts, windows);
        app::SetProgramController(&controller);
        controller.Init();
        controller.ShowError("До окна", "текст", kEventError, 0, true, true);
        CCustomCallbackQueue::Instance().Post(new CNote);
        EXPECT_EQ(controller.Run(), 3);
        EXPECT_EQ(controller.GetMainWindow(), nullptr);
        controller.Exit();
        // The controller is local to this block, so the program's pointer to it is cleared before
        // it is destroyed.
        app::SetProgramController(nullptr);
    }
    app::ui::DisconnectWindowLayer();
    // The callback may run on its own message or during the close, so only the first and last
    // places are fixed.
    ASSERT_GE(g_seen.size(), 3u);
    EXPECT_EQ(g_seen.front(), "error До окна");
    EXPECT_EQ(g_seen.back(), "close");
    EXPECT_NE(std::find(g_seen.begin(), g_seen.end(), "callback"), g_seen.end());
}

}  // namespace
