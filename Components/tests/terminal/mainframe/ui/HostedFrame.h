#pragma once
// The application controller's parts with the real main frame: its Run makes a CMainFrame, and its
// messages to the main window reach it.

#include <memory>

#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace mainframe_testing {

// Sends for real; posts and the loop stay the test's.
class CForwardingWindows : public app_testing::CTestWindows {
public:
    using CTestWindows::CTestWindows;
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        return ::SendMessage(window, message, wParam, lParam);
    }
};

class CFrameParts : public app_testing::CTestParts {
public:
    class CHostedFrame : public app_testing::CTestFrame {
    public:
        CHostedFrame(app_testing::Journal& journal, std::unique_ptr<mainframe::CMainFrame>& frame)
            : CTestFrame(journal), m_frame(frame) {}
        HWND Create(DWORD, DWORD) override {
            m_frame = std::make_unique<mainframe::CMainFrame>(mainframe::SFrameServices{});
            return m_frame->Create(RECT{100, 100, 900, 700});
        }

    private:
        std::unique_ptr<mainframe::CMainFrame>& m_frame;
    };
    std::unique_ptr<app::IMainFrame> CreateMainFrame() override {
        return std::make_unique<CHostedFrame>(journal, mainFrame);
    }
    std::unique_ptr<mainframe::CMainFrame> mainFrame;
};

}  // namespace mainframe_testing
