/*
 * Checks who answers a tool bar's tooltip text request: its parent window or the bar itself. The
 * fixture subclasses a dialog as the parent and puts a one-button bar in it. A request sent to the
 * bar goes to the parent first; a nonzero answer ends it there, and zero leaves it to the bar. The
 * parent's counter and the text left in the request tell the two outcomes apart.
 */
#include "terminal/controls/ui/MsgToolBarGrabber.h"

#include <gtest/gtest.h>

#include <cstring>

#include "ControlsDialog.h"
#include "platform/ui/controls/ToolTip.h"

namespace {

// The tool bar's parent: answers tip requests with `answer`, counting them.
class Parent : public platform::ui::WindowImpl {
public:
    // The message is tested before lParam is read, because lParam points to an NMHDR only with
    // WM_NOTIFY.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (message != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != TTN_GETDISPINFO)
            return FALSE;
        ++seen;
        result = answer;
        return TRUE;
    }
    LRESULT answer = 0;
    int seen = 0;
};

class MsgToolBarGrabberTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        ASSERT_TRUE(parent.SubclassWindow(dialog));
        ASSERT_TRUE(bar.Create(dialog, RECT{0, 0, 200, 24}, nullptr,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE));
        TBBUTTON button{};
        button.idCommand = 33037;
        button.fsState = TBSTATE_ENABLED;
        button.iString = reinterpret_cast<INT_PTR>("Просмотр");
        SendMessage(bar.m_hWnd, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(&button));
    }
    void TearDown() override {
        parent.UnsubclassWindow();
        ControlsTest::TearDown();
    }
    // A tip request as the bar's tooltip sends it: the bar's own handling fills in the button's text.
    LRESULT Ask(NMTTDISPINFO& info) {
        // Cleared for each request, so an empty szText afterwards means that nobody filled it in.
        info = {};
        info.hdr = {bar.m_hWnd, 33037, TTN_GETDISPINFO};
        return SendMessage(bar.m_hWnd, WM_NOTIFY, 33037, reinterpret_cast<LPARAM>(&info));
    }

    Parent parent;
    CMsgToolBarGrabber bar;
};

TEST_F(MsgToolBarGrabberTest, ParentsAnswerDecidesWhetherTheToolBarHandlesANotification) {
    NMTTDISPINFO info{};
    parent.answer = 5;
    // The result is 1 although the parent answered 5: the sender gets a plain handled flag, not
    // the parent's value.
    EXPECT_EQ(Ask(info), 1);
    EXPECT_EQ(parent.seen, 1);
    EXPECT_STREQ(info.szText, "") << "the tool bar never saw it";

    parent.answer = 0;
    EXPECT_EQ(Ask(info), 0);
    EXPECT_EQ(parent.seen, 2) << "the parent sees it once";
    EXPECT_STREQ(info.lpszText, "Просмотр") << "and the tool bar handles it";
}

TEST_F(MsgToolBarGrabberTest, OtherMessagesGoStraightToTheToolBar) {
    EXPECT_EQ(SendMessage(bar.m_hWnd, TB_BUTTONCOUNT, 0, 0), 1);
    SendMessage(bar.m_hWnd, WM_COMMAND, MAKEWPARAM(5, 0), 0);
    EXPECT_EQ(parent.seen, 0);
    char name[64] = {};
    GetClassName(bar.m_hWnd, name, sizeof name);
    EXPECT_STREQ(name, TOOLBARCLASSNAME);
}

}  // namespace
