/*
 * Exercises the window layer end to end: messages posted and sent across threads, timers, filters,
 * chained implementations, destruction, geometry, keys, help and painting. Most tests create a
 * window whose implementation logs the messages it gets, drive it through Win32-style calls or Qt
 * events, then compare the log with the expected order and values. Posted messages and timers need
 * the loop to run, so those tests wait with WaitUntil before they look; sent messages are checked
 * straight after the call.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/TempDir.h"
#include "common/UiSupport.h"
#include "platform/ui/core/WindowObject.h"

namespace {

using testing_support::WaitUntil;

// A window of the program that records what reaches it.
class Recorder : public platform::ui::WindowImpl {
public:
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // Taken inside the handler, so a test can prove which thread the message was handled on,
        // not just that it arrived.
        Qt::HANDLE thread;
    };
    std::vector<Seen> seen;
    // WM_USER + 7 is answered whatever this holds.
    UINT handleOnly = WM_NULL;  // when set, only this message is handled here
    bool finalCalled = false;

    // Logs the message before deciding on it, so messages that are passed on are counted too.
    // WM_USER + 7 returns twice its wParam, which lets a test see that a result travelled back
    // from this handler. FALSE hands the message on to the implementation below or to the default
    // processing.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        seen.push_back({message, wParam, lParam, QThread::currentThreadId()});
        if (message == WM_USER + 7) {
            result = static_cast<LRESULT>(wParam * 2);
            return TRUE;
        }
        // The WM_NULL test keeps an unset handleOnly from claiming a real WM_NULL message.
        return handleOnly != WM_NULL && message == handleOnly;
    }
    void OnFinalMessage(HWND) override { finalCalled = true; }

    size_t Count(UINT message) const {
        size_t n = 0;
        for (const Seen& s : seen) n += s.message == message;
        return n;
    }
};

TEST(Window, PostedMessageFromAnotherThreadArrivesOnTheGuiThread) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    const Qt::HANDLE gui = QThread::currentThreadId();
    // A copy, because m_hWnd does not outlive the window and the last check needs the old handle.
    const HWND h = window.m_hWnd;
    std::atomic<BOOL> posted{FALSE};
    std::thread worker([&] { posted = PostMessage(h, WM_USER + 600, 11, 22); });
    // Joining before the loop runs works here because PostMessage only queues and returns, without
    // waiting for the GUI thread.
    worker.join();
    EXPECT_TRUE(posted);
    ASSERT_TRUE(WaitUntil([&] { return window.Count(WM_USER + 600) == 1; }));
    for (const auto& s : window.seen)
        if (s.message == WM_USER + 600) {
            EXPECT_EQ(s.wParam, 11u);
            EXPECT_EQ(s.lParam, 22);
            EXPECT_EQ(s.thread, gui);
        }
    window.DestroyWindow();
    EXPECT_FALSE(PostMessage(h, WM_USER, 0, 0)) << "no posting to a window that is gone";
}

TEST(Window, SendMessageFromAnotherThreadRunsOnTheGuiThreadAndReturnsTheResult) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = SendMessage(window.m_hWnd, WM_USER + 7, 21, 0);
        done = true;
    });
    // The wait has to come before the join. The worker sits in SendMessage until the GUI thread
    // handles the message, so joining first would block both threads for good.
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    worker.join();
    // The handler doubles wParam: 21 gives 42.
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(window.seen.back().thread, QThread::currentThreadId());
    window.DestroyWindow();
}

TEST(Window, TimersFireByIdUntilKilled) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    EXPECT_EQ(SetTimer(window.m_hWnd, 5, 10, nullptr), 5u);
    // Periods far apart, so that a loaded machine, whose late timers fire once and do not catch up,
    // still fires the short one more often.
    EXPECT_EQ(SetTimer(window.m_hWnd, 9, 200, nullptr), 9u);
    // Counts by wParam, which carries the timer's id in WM_TIMER.
    auto fired = [&](WPARAM id) {
        size_t n = 0;
        for (const auto& s : window.seen) n += s.message == WM_TIMER && s.wParam == id;
        return n;
    };
    // By the time the 200 ms timer has fired once, the 10 ms one has had room for about twenty
    // turns, so asking for three leaves a wide margin.
    ASSERT_TRUE(WaitUntil([&] { return fired(5) >= 3 && fired(9) >= 1; }));
    EXPECT_GT(fired(5), fired(9));
    EXPECT_TRUE(KillTimer(window.m_hWnd, 5));
    // The second call finds no timer with this id any more and says so.
    EXPECT_FALSE(KillTimer(window.m_hWnd, 5));
    const size_t stopped = fired(5);
    const size_t going = fired(9);
    // Waiting for the next tick of timer 9 does two jobs: it shows that killing one timer spares
    // the other, and it gives the killed one up to 200 ms in which a stray tick would show.
    ASSERT_TRUE(WaitUntil([&] { return fired(9) > going; })) << "the other timer goes on";
    EXPECT_EQ(fired(5), stopped);
    window.DestroyWindow();
}

TEST(Window, RegisteredMessagesAreStablePerName) {
    const UINT a = RegisterWindowMessage("QvAdmin_EventLogUpdate_Message");
    const UINT b = RegisterWindowMessage("Another");
    // Registered messages start at 0xC000, above the WM_USER and WM_APP ranges, so they cannot
    // collide with a window's private numbers.
    EXPECT_GE(a, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(RegisterWindowMessage("QvAdmin_EventLogUpdate_Message"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

// Keeps one chosen message from its window by returning TRUE, and counts the calls, including
// those for messages it lets through.
class Swallow : public platform::ui::MessageFilter {
public:
    UINT message = 0;
    int calls = 0;
    BOOL PreTranslateMessage(MSG* m) override {
        ++calls;
        return m->message == message;
    }
};

TEST(Window, MessageFiltersSeePostedMessagesFirstAndCanKeepThem) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    Swallow filter;
    filter.message = WM_USER + 1;
    platform::ui::AddMessageFilter(&filter);
    PostMessage(window.m_hWnd, WM_USER + 1, 0, 0);
    PostMessage(window.m_hWnd, WM_USER + 2, 0, 0);
    // WM_USER + 2 was posted second, so its arrival means the loop is already done with WM_USER +
    // 1. Only then does a count of zero prove that the filter kept it.
    ASSERT_TRUE(WaitUntil([&] { return window.Count(WM_USER + 2) == 1; }));
    EXPECT_EQ(window.Count(WM_USER + 1), 0u);
    // A lower bound, since the loop may carry other messages past the filter as well.
    EXPECT_GE(filter.calls, 2);
    // A sent message does not go through the loop.
    SendMessage(window.m_hWnd, WM_USER + 1, 0, 0);
    EXPECT_EQ(window.Count(WM_USER + 1), 1u);
    // The filter is a local registered by its address, so it has to be taken out before the test
    // returns.
    platform::ui::RemoveMessageFilter(&filter);
    window.DestroyWindow();
}

TEST(Window, ImplementationsChainNewestFirstAndHandOnWithDefWindowProc) {
    Recorder bottom, top;
    ASSERT_TRUE(bottom.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    // The newer implementation goes in front: top now sees each message sent to the window first,
    // and bottom gets what top leaves unhandled.
    ASSERT_TRUE(top.SubclassWindow(bottom.m_hWnd));
    top.handleOnly = WM_USER + 3;
    SendMessage(bottom.m_hWnd, WM_USER + 3, 0, 0);
    SendMessage(bottom.m_hWnd, WM_USER + 4, 0, 0);
    EXPECT_EQ(top.Count(WM_USER + 3), 1u);
    EXPECT_EQ(bottom.Count(WM_USER + 3), 0u) << "handled on top";
    EXPECT_EQ(bottom.Count(WM_USER + 4), 1u) << "passed on";
    EXPECT_EQ(top.DefWindowProc(WM_USER + 7, 4, 0), 8) << "from the top straight to the one below";
    // Unsubclassing gives back the handle and leaves the window alive, so WM_USER + 3, which top
    // used to keep, now reaches bottom.
    EXPECT_EQ(top.UnsubclassWindow(), bottom.m_hWnd);
    SendMessage(bottom.m_hWnd, WM_USER + 3, 0, 0);
    EXPECT_EQ(bottom.Count(WM_USER + 3), 1u);
    bottom.DestroyWindow();
}

TEST(Window, ShowingAndHidingTellTheWindowBeforeTheChangeOnly) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP));
    std::vector<std::pair<WPARAM, bool>> told;  // shown flag, visible when told
    // Drops what creation logged, so that only the ShowWindow calls below count.
    window.seen.clear();
    for (const int command : {SW_SHOW, SW_SHOW, SW_HIDE, SW_HIDE, SW_SHOWNA}) {
        const size_t before = window.seen.size();
        // Read before the call, so each entry pairs the flag with the state the command started
        // from.
        const bool visible = IsWindowVisible(window.m_hWnd);
        ShowWindow(window.m_hWnd, command);
        for (size_t i = before; i < window.seen.size(); ++i)
            if (window.seen[i].message == WM_SHOWWINDOW) told.emplace_back(window.seen[i].wParam, visible);
    }
    // Five commands leave three entries: the repeated SW_SHOW and SW_HIDE change nothing and so
    // send nothing.
    EXPECT_EQ(told, (std::vector<std::pair<WPARAM, bool>>{{1, false}, {0, true}, {1, false}}));
    window.DestroyWindow();
}

TEST(Window, DestroyTellsParentsBeforeChildrenAndEndsWithTheFinalMessage) {
    std::vector<std::string> order;
    // The three windows share one log by reference, which is what makes their relative order
    // visible.
    struct Named : Recorder {
        Named(std::string n, std::vector<std::string>& o) : name(std::move(n)), log(o) {}
        BOOL ProcessWindowMessage(HWND h, UINT message, WPARAM w, LPARAM l, LRESULT& r) override {
            if (message == WM_DESTROY) log.push_back("destroy " + name);
            if (message == WM_NCDESTROY) log.push_back("ncdestroy " + name);
            // Still goes through Recorder, so the usual logging goes on and the destroy messages
            // stay unhandled.
            return Recorder::ProcessWindowMessage(h, message, w, l, r);
        }
        std::string name;
        std::vector<std::string>& log;
    };
    Named parent("parent", order), child("child", order), owned("owned", order);
    ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 100, 100}, "p", WS_POPUP));
    ASSERT_TRUE(child.Create(parent.m_hWnd, RECT{1, 1, 20, 20}, "c", WS_CHILD | WS_VISIBLE, 0, 5));
    // WS_POPUP with a parent handle makes an owned top-level window rather than a child, hence the
    // GW_OWNER query below.
    ASSERT_TRUE(owned.Create(parent.m_hWnd, RECT{0, 0, 20, 20}, "o", WS_POPUP));
    EXPECT_EQ(GetParent(child.m_hWnd), parent.m_hWnd);
    EXPECT_EQ(GetWindow(owned.m_hWnd, GW_OWNER), parent.m_hWnd);
    EXPECT_EQ(GetDlgItem(parent.m_hWnd, 5), child.m_hWnd);
    const HWND childHandle = child.m_hWnd;
    EXPECT_TRUE(DestroyWindow(parent.m_hWnd));
    // WM_DESTROY runs from the parent down, and WM_NCDESTROY in exactly the reverse order, so a
    // parent hears its last message after the windows that depend on it.
    const std::vector<std::string> expected{"destroy parent",  "destroy child",   "destroy owned",
                                            "ncdestroy owned", "ncdestroy child", "ncdestroy parent"};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(parent.finalCalled && child.finalCalled && owned.finalCalled);
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_FALSE(IsWindow(childHandle));
    // A living Recorder would answer 2 here; 0 means that nobody handled the message.
    EXPECT_EQ(SendMessage(childHandle, WM_USER + 7, 1, 0), 0);
}

TEST(Window, GeometryTextAndStateCalls) {
    Recorder parent, child;
    ASSERT_TRUE(parent.Create(nullptr, RECT{100, 100, 300, 250}, "Окно", WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(child.Create(parent.m_hWnd, RECT{10, 20, 60, 45}, "", WS_CHILD | WS_VISIBLE, 0, 1));
    RECT client{};
    GetClientRect(parent.m_hWnd, &client);
    // A bare popup has no frame, so the client area is the whole rectangle: 300 - 100 = 200 wide
    // and 250 - 100 = 150 high.
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 150);
    RECT r{};
    GetWindowRect(child.m_hWnd, &r);
    POINT corner{r.left, r.top};
    // GetWindowRect answers in screen coordinates; taking the corner back into the parent's client
    // area must give the position passed to Create.
    ScreenToClient(parent.m_hWnd, &corner);
    EXPECT_EQ(corner.x, 10);
    EXPECT_EQ(corner.y, 20);
    EXPECT_EQ(r.right - r.left, 50);
    // The last two numbers are a width and a height, unlike the right and bottom edges in Create's
    // RECT.
    MoveWindow(child.m_hWnd, 5, 6, 30, 40, TRUE);
    GetWindowRect(child.m_hWnd, &r);
    EXPECT_EQ(r.bottom - r.top, 40);

    char text[32] = {};
    // Text is counted in bytes of a one-byte code page, so four Cyrillic letters give 4.
    EXPECT_EQ(GetWindowText(parent.m_hWnd, text, sizeof text), 4);
    EXPECT_STREQ(text, "Окно");
    // The size includes the closing zero: a buffer of 3 holds two letters.
    EXPECT_EQ(GetWindowText(parent.m_hWnd, text, 3), 2) << "cut to the buffer";
    EXPECT_STREQ(text, "Ок");

    EXPECT_TRUE(IsWindowVisible(child.m_hWnd));
    ShowWindow(child.m_hWnd, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(child.m_hWnd));
    // EnableWindow returns whether the window was disabled before the call: FALSE the first time,
    // TRUE when it is enabled again. Each of the two changes sends one WM_ENABLE.
    EXPECT_FALSE(EnableWindow(child.m_hWnd, FALSE));
    EXPECT_FALSE(IsWindowEnabled(child.m_hWnd));
    EXPECT_TRUE(EnableWindow(child.m_hWnd, TRUE));
    EXPECT_EQ(child.Count(WM_ENABLE), 2u);
    SetWindowLongPtr(child.m_hWnd, GWLP_USERDATA, 77);
    EXPECT_EQ(GetWindowLongPtr(child.m_hWnd, GWLP_USERDATA), 77);
    parent.DestroyWindow();
}

TEST(Window, KeysArriveAsKeyDownAndCharactersInCp1251) {
    Recorder window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 50, 50}, "w", WS_POPUP | WS_VISIBLE));
    QWidget* widget = platform::ui::WidgetOf(window.m_hWnd);
    // The events go straight to the widget, so the test does not depend on the window being active
    // or having the focus.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(widget, &a);
    QKeyEvent ya(QEvent::KeyPress, 0x042F, Qt::ShiftModifier, QStringLiteral("Я"));
    QApplication::sendEvent(widget, &ya);
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(widget, &f5);
    std::vector<std::pair<UINT, WPARAM>> keys;
    for (const auto& s : window.seen)
        if (s.message == WM_KEYDOWN || s.message == WM_CHAR) keys.push_back({s.message, s.wParam});
    // The Latin letter gives a key and a character, the Cyrillic one only its character, and F5,
    // which has no text, only a key. The cast to unsigned char matters where char is signed: a
    // letter above 127 would otherwise widen to a huge WPARAM and never match.
    const std::vector<std::pair<UINT, WPARAM>> expected{{WM_KEYDOWN, 'A'},
                                                        {WM_CHAR, 'a'},
                                                        {WM_CHAR, static_cast<unsigned char>('Я')},
                                                        {WM_KEYDOWN, VK_F1 + 4}};
    EXPECT_EQ(keys, expected);
    window.DestroyWindow();
}

// Alt with a letter types no character: the child gets WM_SYSCHAR and its top-level window the
// menu's key as WM_SYSCOMMAND SC_KEYMENU.
TEST(Window, AnAltLetterIsTheTopLevelWindowsMenuKey) {
    Recorder top;
    ASSERT_TRUE(top.Create(nullptr, RECT{0, 0, 200, 100}, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    Recorder child;
    ASSERT_TRUE(child.Create(top.m_hWnd, RECT{0, 0, 50, 50}, "child", WS_CHILD | WS_VISIBLE));
    QKeyEvent alt(QEvent::KeyPress, 0x0424, Qt::AltModifier, QStringLiteral("ф"));
    QApplication::sendEvent(platform::ui::WidgetOf(child.m_hWnd), &alt);
    std::vector<std::pair<UINT, WPARAM>> childKeys;
    // WM_CHAR is collected too, so a plain character typed by mistake would fail the comparison.
    for (const auto& s : child.seen)
        if (s.message == WM_CHAR || s.message == WM_SYSCHAR) childKeys.push_back({s.message, s.wParam});
    EXPECT_EQ(childKeys,
              (std::vector<std::pair<UINT, WPARAM>>{{WM_SYSCHAR, static_cast<unsigned char>('ф')}}));
    // Asserted first, because the loop below checks nothing if the message never came.
    ASSERT_EQ(top.Count(WM_SYSCOMMAND), 1u);
    for (const auto& s : top.seen)
        if (s.message == WM_SYSCOMMAND) {
            EXPECT_EQ(s.wParam, SC_KEYMENU);
            EXPECT_EQ(s.lParam, static_cast<unsigned char>('ф'));
        }
    child.DestroyWindow();
    top.DestroyWindow();
}

// A window that answers WM_HELP and keeps which window asked.
class HelpDesk : public platform::ui::WindowImpl {
public:
    std::vector<std::pair<int, HANDLE>> asked;  // the control's id and window

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result) override {
        if (message != WM_HELP) return FALSE;
        const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
        // The HELPINFO names the window that first asked, even after the request has climbed to
        // this one.
        asked.push_back({help->iCtrlId, help->hItemHandle});
        result = TRUE;
        return TRUE;
    }
};

// F1 asks help of the focused window, which hands it on to its parent, and a top-level window to
// its owner, as the system's default processing does; Ctrl+F1 asks nothing.
TEST(Window, FOneAsksHelpOfTheFocusedWindowUpToItsDialogOrOwner) {
    HelpDesk top;
    ASSERT_TRUE(top.Create(nullptr, RECT{0, 0, 300, 200}, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    // For a child window the menu argument carries the control's id, here 31, which must come back
    // in iCtrlId.
    const HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 20, top.m_hWnd,
                                     reinterpret_cast<HMENU>(31), nullptr, nullptr);
    // Recorder leaves WM_HELP unhandled, so the request goes on to the owner; a popup created
    // without an id reports 0.
    Recorder owned;
    ASSERT_TRUE(owned.Create(top.m_hWnd, RECT{0, 0, 50, 50}, "owned", WS_POPUP | WS_VISIBLE));
    const struct {
        HWND to;
        Qt::KeyboardModifiers keys;
        std::vector<std::pair<int, HANDLE>> asked;
    } cases[] = {
        {edit, Qt::NoModifier, {{31, edit}}},
        {edit, Qt::ControlModifier, {}},
        {owned.m_hWnd, Qt::NoModifier, {{0, owned.m_hWnd}}},
    };
    for (const auto& c : cases) {
        top.asked.clear();
        QTest::keyClick(platform::ui::WidgetOf(c.to), Qt::Key_F1, c.keys);
        EXPECT_EQ(top.asked, c.asked) << c.keys;
    }
    owned.DestroyWindow();
    top.DestroyWindow();
}

TEST(Window, ShowsTheWaitCursorWhileItLives) {
    {
        // The inner block ends the object's life, and the override cursor must go with it.
        platform::ui::WaitCursor wait;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A window that paints itself through the DC.
class Painter : public platform::ui::WindowImpl {
public:
    // Painting stays between BeginPaint and EndPaint, and the brush is deleted once the fill is
    // done.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) override {
        if (message != WM_PAINT) return FALSE;
        PAINTSTRUCT ps{};
        const HDC dc = BeginPaint(window, &ps);
        const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 200));
        // Right and bottom are exclusive: the fill covers x 5 to 14 and y 5 to 9. The test
        // therefore expects the colour at (5, 5) and (14, 9) but not at (15, 10).
        RECT r{5, 5, 15, 10};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(window, &ps);
        result = 0;
        return TRUE;
    }
};

TEST(Window, PaintsThroughTheDcAndGrabsToPng) {
    Painter window;
    ASSERT_TRUE(window.Create(nullptr, RECT{0, 0, 40, 30}, "p", WS_POPUP | WS_VISIBLE));
    testing_support::TempDir dir;
    const std::string path = dir.file("window.png");
    ASSERT_TRUE(platform::ui::GrabWindowToPng(window.m_hWnd, path.c_str()));
    // The image is loaded back from disk, so the check covers the written PNG and not just the
    // painting.
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 40);
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 0, 200));
    EXPECT_EQ(QColor(image.pixel(14, 9)), QColor(0, 0, 200));
    EXPECT_NE(QColor(image.pixel(15, 10)), QColor(0, 0, 200));
    window.DestroyWindow();
}

}  // namespace
