// MDI children in the tabbed client: their icons, the MDI keys that close the active one and move
// between them, and the menu a tab's right click opens for its child.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTimer>
#include <QImage>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/UiInput.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Frame.h"

namespace {

// A child that counts the WM_CLOSE it gets and leaves it to the default processing.
class MdiChildWindow : public platform::ui::WindowImpl {
public:
    // The tests compare this with 0 as well as 1, so a close that reaches the wrong child shows up
    // just like one that never comes.
    int closes = 0;

    // FALSE is returned even for the counted WM_CLOSE, so the default processing still goes on to
    // destroy the window. The count stays readable afterwards, because the object lives in the
    // fixture's vector and not with the window.
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT&) override {
        if (message == WM_CLOSE) ++closes;
        return FALSE;
    }
};

// The frame holds the MDI client, and the client holds the children "a", "b" and "c" at indexes 0
// to 2. Child(1) is the middle one, with a neighbour on each side.
class MdiTest : public ::testing::Test {
protected:
    // The key test calls this again for each of its cases. It appends to children, so that vector
    // has to be empty on entry, or Child(1) would name a window of the round before.
    void SetUp() override {
        frame = CreateWindowEx(0, kFrameWindowClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                               400, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(frame);
        client = CreateWindowEx(0, kMdiClientClass, "", WS_CHILD | WS_VISIBLE, 0, 0, 480, 360, frame, nullptr,
                                nullptr, nullptr);
        ASSERT_TRUE(client);
        for (const char* title : {"a", "b", "c"}) {
            auto child = std::make_unique<MdiChildWindow>();
            // The left edge asks for the default place, and the right edge carries the same
            // constant, so that right minus left still comes to 200.
            ASSERT_TRUE(child->Create(client, RECT{CW_USEDEFAULT, 0, CW_USEDEFAULT + 200, 150}, title,
                                      WS_CHILD | WS_VISIBLE | WS_CAPTION, WS_EX_MDICHILD));
            // The unique_ptr keeps each window object at one address while the vector grows.
            children.push_back(std::move(child));
        }
    }
    // The modifiers are let go first, because HoldModifiers sends its key event through the
    // frame's window. Destroying the frame takes the client and the children with it. A test that
    // has already destroyed the frame sets the handle to null to skip that step.
    void TearDown() override {
        HoldModifiers(Qt::NoModifier);
        if (frame) DestroyWindow(frame);
    }

    HWND Active() const { return reinterpret_cast<HWND>(SendMessage(client, WM_MDIGETACTIVE, 0, 0)); }
    HWND Child(size_t index) const { return children[index]->m_hWnd; }

    // GetKeyState reads the modifiers of the window system's last key event.
    void HoldModifiers(Qt::KeyboardModifiers keys) {
        // Nothing is sent when the frame has no widget or no native window yet. The key itself is
        // Key_unknown without text, so only the modifiers carry meaning.
        QWidget* widget = platform::ui::WidgetOf(frame);
        if (QWindow* window = widget ? widget->windowHandle() : nullptr)
            QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, QString(), keys);
    }

    HWND frame = nullptr;
    HWND client = nullptr;
    std::vector<std::unique_ptr<MdiChildWindow>> children;
};

// The test images are filled with one colour, so a single pixel near the middle of the 16 by 16
// picture tells which icon is shown.
QRgb IconColour(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixel(8, 8); }

// The icon is followed through two places at once: what WM_GETICON answers and what the sub-window
// and its tab draw. The big icon is set first, then the small one, then the small one is taken
// away, so the fallback is checked both before and after a small icon existed.
TEST_F(MdiTest, ASetIconIsTheSubWindowsAndItsTabsIconTheSmallOneFirst) {
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgb(255, 0, 0));
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    const HICON big = platform::gdi::IconFromImage(red);
    const HICON small = platform::gdi::IconFromImage(blue);
    const HWND child = Child(1);
    auto* sub = qobject_cast<QMdiSubWindow*>(platform::ui::WidgetOf(child));
    ASSERT_TRUE(sub);
    auto* tabs = platform::ui::WidgetOf(client)->findChild<QTabBar*>();
    ASSERT_TRUE(tabs);

    // WM_SETICON answers the icon it replaces, and the child had none, hence 0.
    EXPECT_EQ(SendMessage(child, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(IconColour(sub->windowIcon()), qRgb(255, 0, 0)) << "without a small icon the big one shows";
    EXPECT_EQ(IconColour(tabs->tabIcon(1)), qRgb(255, 0, 0));
    EXPECT_TRUE(tabs->tabIcon(0).isNull()) << "the other children keep theirs";

    EXPECT_EQ(SendMessage(child, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(IconColour(tabs->tabIcon(1)), qRgb(0, 0, 255));

    // ICON_SMALL2 answers the small icon while there is one. Once it is taken away below, the same
    // question gets the big icon.
    const struct {
        WPARAM kind;
        HICON icon;
    } answers[] = {{ICON_BIG, big}, {ICON_SMALL, small}, {ICON_SMALL2, small}};
    for (const auto& a : answers)
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(child, WM_GETICON, a.kind, 0)), a.icon) << a.kind;

    // Taking the small icon away shows the big one again; the answer is the icon replaced.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(child, WM_SETICON, ICON_SMALL, 0)), small);
    EXPECT_EQ(IconColour(tabs->tabIcon(1)), qRgb(255, 0, 0));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(child, WM_GETICON, ICON_SMALL2, 0)), big);

    // The windows go before the icons they show, so no icon is destroyed while a window still
    // refers to it.
    DestroyWindow(frame);
    frame = nullptr;
    DestroyIcon(big);
    DestroyIcon(small);
}

TEST_F(MdiTest, TheMdiKeysCloseTheActiveChildAndMoveBetweenThem) {
    enum Effect { kNone, kClose, kNext, kPrevious };
    // The modifiers decide as much as the key does: Shift makes no difference to Ctrl+F4, Alt
    // added to it stops it, and a key going up has no effect.
    const struct {
        const char* name;
        WPARAM key;
        Qt::KeyboardModifiers modifiers;
        UINT message;
        Effect effect;
    } cases[] = {
        {"Ctrl+F6", VK_F6, Qt::ControlModifier, WM_KEYDOWN, kNext},
        {"Ctrl+Shift+F6", VK_F6, Qt::ControlModifier | Qt::ShiftModifier, WM_KEYDOWN, kPrevious},
        {"Ctrl+F4", VK_F4, Qt::ControlModifier, WM_KEYDOWN, kClose},
        {"Ctrl+Shift+F4", VK_F4, Qt::ControlModifier | Qt::ShiftModifier, WM_KEYDOWN, kClose},
        {"F4", VK_F4, Qt::NoModifier, WM_KEYDOWN, kNone},
        {"F6", VK_F6, Qt::NoModifier, WM_KEYDOWN, kNone},
        {"Ctrl+Alt+F4", VK_F4, Qt::ControlModifier | Qt::AltModifier, WM_KEYDOWN, kNone},
        {"Ctrl+F5", 0x74, Qt::ControlModifier, WM_KEYDOWN, kNone},
        {"Ctrl+F4 let go", VK_F4, Qt::ControlModifier, WM_KEYUP, kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs fresh windows, since a closing case destroys the child. The windows go
        // first, then their objects, and then new ones are made.
        TearDown();
        children.clear();
        SetUp();
        // SetUp leaves "c" active, so the middle child has to be activated by hand.
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(Child(1)), 0);
        ASSERT_EQ(Active(), Child(1));

        // The MSG carries only the key, so Ctrl, Shift and Alt must be held before the call that
        // reads them.
        HoldModifiers(c.modifiers);
        MSG key{Child(1), c.message, c.key, 0, 0, {}};
        EXPECT_EQ(TranslateMDISysAccel(client, &key) != 0, c.effect != kNone);
        HoldModifiers(Qt::NoModifier);

        EXPECT_EQ(children[1]->closes, c.effect == kClose ? 1 : 0);
        EXPECT_EQ(IsWindow(Child(1)) != 0, c.effect != kClose);
        if (c.effect == kClose) {
            EXPECT_TRUE(Active() == Child(0) || Active() == Child(2)) << "another child becomes active";
        } else if (c.effect == kNone) {
            EXPECT_EQ(Active(), Child(1));
        } else {
            // From the middle child, a step in one direction lands on index 0 and in the other on
            // index 2; either is accepted here.
            EXPECT_TRUE(Active() == Child(0) || Active() == Child(2));
        }
    }

    // Ctrl+F6 goes round every child and back to the first.
    TearDown();
    children.clear();
    SetUp();
    // A set drops duplicates, so three presses fill it with three handles only if no child is
    // visited twice.
    std::set<HWND> visited;
    HoldModifiers(Qt::ControlModifier);
    for (int press = 0; press < 3; ++press) {
        // The message is addressed to whichever child the press before made active.
        MSG key{Active(), WM_KEYDOWN, VK_F6, 0, 0, {}};
        ASSERT_TRUE(TranslateMDISysAccel(client, &key));
        visited.insert(Active());
    }
    EXPECT_EQ(visited, (std::set<HWND>{Child(0), Child(1), Child(2)}));
    EXPECT_EQ(Active(), Child(2)) << "the last made is active at the start";
}

TEST_F(MdiTest, TheMdiKeysNeedAnActiveChildOfAnMdiClient) {
    HoldModifiers(Qt::ControlModifier);
    MSG key{frame, WM_KEYDOWN, VK_F4, 0, 0, {}};
    EXPECT_FALSE(TranslateMDISysAccel(frame, &key)) << "not an MDI client";
    // With the children gone the client has no active one, so Ctrl+F4 must be left untranslated
    // for others to handle.
    for (auto& child : children) child->DestroyWindow();
    EXPECT_FALSE(TranslateMDISysAccel(client, &key)) << "no child left";
}

}  // namespace

namespace {

// The tab is hidden and not removed: the indexes 0, 1 and 2 keep naming the same children
// throughout. The child window and its tab are told separately, each with its own call.
TEST_F(MdiTest, AChildsTabIsHiddenAndShownAgainAsTold) {
    auto* tabs = platform::ui::WidgetOf(client)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    ShowWindow(Child(1), SW_HIDE);
    EXPECT_TRUE(ShowMdiChildTab(Child(1), FALSE));
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_TRUE(tabs->isTabVisible(0) && tabs->isTabVisible(2));
    ShowWindow(Child(1), SW_SHOW);
    EXPECT_TRUE(ShowMdiChildTab(Child(1), TRUE));
    EXPECT_TRUE(tabs->isTabVisible(1));
    EXPECT_FALSE(ShowMdiChildTab(client, TRUE)) << "the client is no child";
}

TEST_F(MdiTest, ATabsRightClickOpensItsChildsWindowMenuWhoseCloseClosesIt) {
    auto* tabs = platform::ui::WidgetOf(client)->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    // The choice is set up before the click, so that it is ready when the menu opens.
    ui_input::CMenuChoice choice({"Закрыть"});
    ui_input::RightClick(ui_input::Spot(tabs, tabs->tabRect(1).center()));
    ASSERT_TRUE(choice.Chosen()) << choice.Failure();
    // The whole list is compared, so an entry added to this menu or a change of order fails here.
    EXPECT_EQ(choice.Shown().front(), (std::vector<std::string>{"Закрыть", "Следующее"}));
    EXPECT_EQ(children[1]->closes, 1) << "the second tab's child";
    EXPECT_EQ(children[0]->closes + children[2]->closes, 0);
}

}  // namespace
