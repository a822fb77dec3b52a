// Input as a user gives it, through Qt to the windows: the context menu a right button's release and
// the keys ask for, who gets it and who passes it on; the focus a click in an MDI child gives its
// view; the capture that keeps a drag going outside the window; the MDI keys that reach the loop's
// filters rather than Qt's own shortcuts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/Tab.h"
#include "platform/ui/controls/TreeView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"

namespace {

namespace input = ui_input;
using testing_support::WaitUntil;

// A window of the program that records its messages and handles those it is told to.
class InputRecorder : public platform::ui::WindowImpl {
public:
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT code;  // of a notification
    };
    std::vector<Seen> seen;
    std::set<UINT> handled;
    // The answer to NM_RCLICK from a child.
    LRESULT rightClickAnswer = 0;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        seen.push_back({message, wParam, lParam,
                        message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam)->code : 0});
        if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_RCLICK) {
            result = rightClickAnswer;
            return TRUE;
        }
        return handled.count(message) != 0;
    }
    std::vector<Seen> Of(UINT message) const {
        std::vector<Seen> of;
        for (const Seen& s : seen)
            if (s.message == message) of.push_back(s);
        return of;
    }
    size_t Count(UINT message) const { return Of(message).size(); }
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.Create(nullptr, RECT{40, 30, 440, 330}, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        ASSERT_TRUE(child.Create(top.m_hWnd, RECT{20, 20, 220, 170}, "child", WS_CHILD | WS_VISIBLE));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(child.m_hWnd); }));
    }
    void TearDown() override {
        if (top.m_hWnd) top.DestroyWindow();
    }
    InputRecorder top;
    InputRecorder child;
};

TEST_F(InputTest, ARightClickAsksTheWindowUnderItForItsMenuOnceAndAnUnhandledOneGoesToTheParent) {
    struct Case {
        const char* what;
        std::set<UINT> childHandles;
        size_t childAsked, parentAsked;
    } cases[] = {
        {"nothing handled: the child is asked, then its parent", {}, 1, 1},
        {"the child shows its menu", {WM_CONTEXTMENU}, 1, 0},
        {"the child takes the release itself", {WM_RBUTTONUP}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        child.handled = c.childHandles;
        child.seen.clear();
        top.seen.clear();
        input::RightClick(child.m_hWnd, POINT{30, 40});
        EXPECT_EQ(child.Count(WM_RBUTTONDOWN), 1u);
        EXPECT_EQ(child.Count(WM_RBUTTONUP), 1u);
        EXPECT_EQ(child.Count(WM_CONTEXTMENU), c.childAsked) << "Qt's own context menu event asks no more";
        ASSERT_EQ(top.Count(WM_CONTEXTMENU), c.parentAsked);
        POINT screen{30, 40};
        ClientToScreen(child.m_hWnd, &screen);
        for (const InputRecorder* w : {&child, &top})
            for (const InputRecorder::Seen& s : w->Of(WM_CONTEXTMENU)) {
                EXPECT_EQ(reinterpret_cast<HWND>(s.wParam), child.m_hWnd) << "the window clicked";
                EXPECT_EQ(GET_X_LPARAM(s.lParam), screen.x);
                EXPECT_EQ(GET_Y_LPARAM(s.lParam), screen.y);
            }
    }
}

TEST_F(InputTest, ShiftF10AndTheMenuKeyAskTheFocusedWindowWithoutAPoint) {
    child.handled = {WM_CONTEXTMENU, WM_KEYDOWN};
    // A window that takes keys: its widget takes the focus when it is clicked.
    platform::ui::WidgetOf(child.m_hWnd)->setFocusPolicy(Qt::ClickFocus);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        size_t asked;
    } cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier, 1},
        {Qt::Key_Menu, Qt::NoModifier, 1},
        {Qt::Key_F10, Qt::NoModifier, 0},
        {Qt::Key_F10, Qt::ShiftModifier | Qt::ControlModifier, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        // The child takes keys: a click on it gives it the focus.
        input::Click(child.m_hWnd, POINT{30, 40});
        ASSERT_TRUE(WaitUntil([&] { return GetFocus() == child.m_hWnd; }));
        child.seen.clear();
        input::Key(c.key, c.modifiers);
        ASSERT_EQ(child.Count(WM_CONTEXTMENU), c.asked);
        for (const InputRecorder::Seen& s : child.Of(WM_CONTEXTMENU)) {
            EXPECT_EQ(reinterpret_cast<HWND>(s.wParam), child.m_hWnd);
            EXPECT_EQ(s.lParam, -1);
        }
        EXPECT_EQ(top.Count(WM_CONTEXTMENU), 0u);
    }
    // F10 comes as a system key, as it does where the key opens the menu bar.
    child.seen.clear();
    input::Key(Qt::Key_F10);
    EXPECT_EQ(child.Count(WM_SYSKEYDOWN), 1u);
    EXPECT_EQ(child.Count(WM_KEYDOWN), 0u);
}

// An edit's menu is its own: Qt's edit menu opens, and the parent is not asked.
TEST_F(InputTest, AnEditShowsItsOwnMenuAndPassesNoneOn) {
    const HWND edit = CreateWindowEx(0, "Edit", "text", WS_CHILD | WS_VISIBLE, 230, 20, 120, 24, top.m_hWnd,
                                     reinterpret_cast<HMENU>(7), nullptr, nullptr);
    ASSERT_TRUE(edit);
    input::CMenuChoice look({});
    input::RightClick(edit, POINT{10, 10});
    EXPECT_TRUE(WaitUntil([&] { return look.Opened(); }));
    EXPECT_EQ(look.Shown().size(), 1u);
    EXPECT_EQ(top.Count(WM_CONTEXTMENU), 0u);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// A right click on a list, a tree or a tab tells the parent first (NM_RCLICK); the control's
// WM_CONTEXTMENU, which goes on to the parent, follows unless the parent took the click (a list or a
// tree; a tab asks for the menu whatever the parent answered).
TEST_F(InputTest, AControlTellsItsParentOfARightClickBeforeTheMenuIsAskedFor) {
    struct Case {
        const char* cls;
        DWORD style;
        LRESULT answer;
        std::vector<UINT> order;
    } cases[] = {
        {WC_LISTVIEW, LVS_REPORT, 0, {WM_NOTIFY, WM_CONTEXTMENU}}, {WC_LISTVIEW, LVS_REPORT, 1, {WM_NOTIFY}},
        {WC_TREEVIEW, 0, 0, {WM_NOTIFY, WM_CONTEXTMENU}},          {WC_TREEVIEW, 0, 1, {WM_NOTIFY}},
        {WC_TABCONTROL, 0, 1, {WM_NOTIFY, WM_CONTEXTMENU}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " answering " + std::to_string(c.answer));
        const HWND control = CreateWindowEx(0, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, 230, 20, 150, 120,
                                            top.m_hWnd, reinterpret_cast<HMENU>(830), nullptr, nullptr);
        ASSERT_TRUE(control);
        TCITEM tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>("Один");
        SendMessage(control, TCM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&tab));
        top.rightClickAnswer = c.answer;
        top.seen.clear();
        input::RightClick(control, POINT{20, 10});
        std::vector<UINT> order;
        for (const InputRecorder::Seen& s : top.seen)
            if (s.message == WM_CONTEXTMENU || (s.message == WM_NOTIFY && s.code == NM_RCLICK))
                order.push_back(s.message);
        EXPECT_EQ(order, c.order);
        DestroyWindow(control);
    }
}

// The capture keeps the mouse: the moves and the release of a drag that leaves the window still
// reach it.
TEST_F(InputTest, ADragThatLeavesTheWindowStillReachesIt) {
    class Dragger : public InputRecorder {
    public:
        BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                  LRESULT& result) override {
            if (message == WM_LBUTTONDOWN) SetCapture(window);
            if (message == WM_LBUTTONUP) ReleaseCapture();
            return InputRecorder::ProcessWindowMessage(window, message, wParam, lParam, result);
        }
    } dragger;
    ASSERT_TRUE(dragger.Create(top.m_hWnd, RECT{240, 20, 340, 120}, "dragger", WS_CHILD | WS_VISIBLE));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dragger.m_hWnd); }));
    child.seen.clear();
    // From inside the window over its sibling to the left, and out of the top-level window.
    input::Drag(dragger.m_hWnd, POINT{50, 50}, POINT{-150, 250}, 6);
    const std::vector<InputRecorder::Seen> moves = dragger.Of(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), -150);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 250);
    ASSERT_EQ(dragger.Count(WM_LBUTTONUP), 1u);
    EXPECT_EQ(GET_X_LPARAM(dragger.Of(WM_LBUTTONUP).front().lParam), -150);
    EXPECT_EQ(child.Count(WM_MOUSEMOVE), 0u) << "the window under the pointer is passed by";
    EXPECT_EQ(GetCapture(), nullptr);
    dragger.DestroyWindow();
}

// A double click comes as the system gives it: down, up, double click, up.
TEST_F(InputTest, ADoubleClickIsDownUpDoubleClickUp) {
    child.seen.clear();
    input::DoubleClick(child.m_hWnd, POINT{10, 10});
    std::vector<UINT> buttons;
    for (const InputRecorder::Seen& s : child.seen)
        if (s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP || s.message == WM_LBUTTONDBLCLK)
            buttons.push_back(s.message);
    EXPECT_EQ(buttons, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
}

// ---- MDI ----

class MdiInputTest : public ::testing::Test {
protected:
    class KeyFilter : public platform::ui::MessageFilter {
    public:
        std::vector<std::pair<UINT, WPARAM>> keys;
        BOOL PreTranslateMessage(MSG* m) override {
            if (m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN)
                keys.push_back({m->message, m->wParam});
            return FALSE;
        }
    };

    void SetUp() override {
        frame = CreateWindowEx(0, kFrameWindowClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                               450, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame);
        client = CreateWindowEx(0, kMdiClientClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 580, 420, frame, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(client);
        for (InputRecorder* f : {&first, &second}) {
            ASSERT_TRUE(f->Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 300, 250}, "child",
                                  WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD));
        }
        for (int k = 0; k < 2; ++k)
            ASSERT_TRUE(views[k].Create((k ? second : first).m_hWnd, RECT{0, 0, 250, 200}, "view",
                                        WS_CHILD | WS_VISIBLE));
        QWidget* widget = platform::ui::WidgetOf(frame);
        widget->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return widget->isActiveWindow(); }));
        platform::ui::AddMessageFilter(&filter);
    }
    void TearDown() override {
        platform::ui::RemoveMessageFilter(&filter);
        if (frame) DestroyWindow(frame);
    }
    HWND Active() const { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }

    HWND frame = nullptr;
    HWND client = nullptr;
    InputRecorder first, second;
    InputRecorder views[2];
    KeyFilter filter;
};

// A click in the view of an MDI child activates the child and gives the view the focus, so that its
// keys and the moves of the mouse without a button reach it.
TEST_F(MdiInputTest, AClickInAChildsViewActivatesTheChildAndFocusesTheView) {
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(second.m_hWnd), 0);
    ASSERT_TRUE(WaitUntil([&] { return Active() == second.m_hWnd; }));
    // The second child's tab shows it; the first's view is reached through its tab.
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first.m_hWnd), 0);
    ASSERT_TRUE(WaitUntil([&] { return Active() == first.m_hWnd; }));
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() == views[0].m_hWnd; })) << "the activated child's view";
    // The focus goes elsewhere in the frame, and a click on the view brings it back.
    SetFocus(client);
    ASSERT_TRUE(WaitUntil([&] { return GetFocus() != views[0].m_hWnd; }));
    input::Click(views[0].m_hWnd, POINT{40, 40});
    EXPECT_EQ(GetFocus(), views[0].m_hWnd);
    views[0].seen.clear();
    input::MouseMove(views[0].m_hWnd, POINT{60, 70});
    ASSERT_GE(views[0].Count(WM_MOUSEMOVE), 1u);
    input::Key(Qt::Key_Delete);
    EXPECT_EQ(views[0].Count(WM_KEYDOWN), 1u);
}

// The MDI keys and Ctrl+W (a hot key of the program) go through the loop's filters like any key:
// Qt's sub-window shortcuts take none of them.
TEST_F(MdiInputTest, TheMdiKeysAndCtrlWReachTheLoopsFiltersNotQtsShortcuts) {
    SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(first.m_hWnd), 0);
    ASSERT_TRUE(WaitUntil([&] { return Active() == first.m_hWnd && IsWindowVisible(views[0].m_hWnd); }));
    input::Click(views[0].m_hWnd, POINT{40, 40});
    ASSERT_EQ(GetFocus(), views[0].m_hWnd);
    const HWND active = Active();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        WPARAM vk;
    } cases[] = {
        {Qt::Key_W, Qt::ControlModifier, 'W'},
        {Qt::Key_F4, Qt::ControlModifier, VK_F4},
        {Qt::Key_F6, Qt::ControlModifier, VK_F6},
        {Qt::Key_Tab, Qt::ControlModifier, VK_TAB},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, VK_TAB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        filter.keys.clear();
        input::Key(c.key, c.modifiers);
        bool seen = false;
        for (const auto& [message, vk] : filter.keys) seen = seen || (message == WM_KEYDOWN && vk == c.vk);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(IsWindow(first.m_hWnd) && IsWindow(second.m_hWnd)) << "no child closed";
        EXPECT_EQ(Active(), active) << "no other child activated";
    }
}

}  // namespace
