// The tray icon of a window: its tip, icon and balloons as the calls leave them, and the clicks that
// come back to the window as its callback message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <cstring>
#include <utility>
#include <vector>

#include "common/UiSupport.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/frame/Tray.h"

namespace {

// The window recognises its tray messages by this number, so Data and TrayOwner have to use the
// same one.
constexpr UINT kCallback = WM_USER + 700;

class TrayOwner : public platform::ui::WindowImpl {
public:
    // The wParam holds the icon's id and the lParam the mouse or balloon message, kept in order of
    // arrival.
    std::vector<std::pair<WPARAM, LPARAM>> callbacks;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) override {
        if (message != kCallback) return FALSE;
        callbacks.emplace_back(wParam, lParam);
        return TRUE;
    }
};

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(owner.Create(nullptr, RECT{0, 0, 200, 100}, "owner", WS_OVERLAPPEDWINDOW));
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::green);
        icon = platform::gdi::IconFromImage(image);
    }
    // The tray entry goes first, then the icon it shows, then the window it reports to. The result
    // of the delete is not checked, as a test may have removed the entry already.
    void TearDown() override {
        NOTIFYICONDATA data;
        data.hWnd = owner.m_hWnd;
        Shell_NotifyIcon(NIM_DELETE, &data);
        DestroyIcon(icon);
        owner.DestroyWindow();
    }

    // The fields are filled whatever the flags are, and the flags say which of them count. That is
    // how a balloon can be sent with Data(NIF_INFO) without touching the tip.
    NOTIFYICONDATA Data(UINT flags) const {
        NOTIFYICONDATA data;
        data.hWnd = owner.m_hWnd;
        data.uFlags = flags;
        data.uCallbackMessage = kCallback;
        data.hIcon = icon;
        std::strcpy(data.szTip, "Подсказка");
        return data;
    }

    TrayOwner owner;
    HICON icon = nullptr;
};

// The calls follow the life of one icon, and each is also tried at the wrong time: a change before
// the add, a second add, and a second delete.
TEST_F(TrayTest, AddsModifiesAndDeletesOneIconAWindowWithItsTipAndBalloons) {
    NOTIFYICONDATA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    platform::ui::TrayIconState state;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data)) << "no icon yet";
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data)) << "one icon a window and id";
    ASSERT_TRUE(platform::ui::GetTrayIconState(owner.m_hWnd, 0, state));
    EXPECT_EQ(state.tip, "Подсказка");
    EXPECT_TRUE(state.hasIcon);
    EXPECT_EQ(state.callbackMessage, kCallback);
    EXPECT_EQ(state.balloons, 0);

    // Only NIF_INFO is set, so the icon, the tip and the callback message stay as the add left
    // them.
    NOTIFYICONDATA balloon = Data(NIF_INFO);
    std::strcpy(balloon.szInfoTitle, "Заголовок");
    std::strcpy(balloon.szInfo, "Текст");
    balloon.uTimeout = 5000;
    balloon.dwInfoFlags = NIIF_INFO;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &balloon));
    // An empty text shows no balloon.
    balloon.szInfo[0] = 0;
    // The call succeeds although nothing is shown. The count stays at 1, and the state keeps the
    // title and text of the balloon that was shown.
    ASSERT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &balloon));
    ASSERT_TRUE(platform::ui::GetTrayIconState(owner.m_hWnd, 0, state));
    EXPECT_EQ(state.balloons, 1);
    EXPECT_EQ(state.balloonTitle, "Заголовок");
    EXPECT_EQ(state.balloonText, "Текст");
    EXPECT_EQ(state.tip, "Подсказка") << "a balloon leaves the tip";

    // The entry is found by its window and id, so the data of the add serves for the delete too.
    ASSERT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(platform::ui::GetTrayIconState(owner.m_hWnd, 0, state));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
}

TEST_F(TrayTest, ClicksOnTheIconAndItsBalloonComeToTheWindowAsItsCallbackMessage) {
    NOTIFYICONDATA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    // An id other than 0 shows that the callback really passes it on: it comes back as the wParam
    // of all four messages.
    data.uID = 3;
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    // The Qt icon object is found under the application, so the test can emit its signals itself
    // and needs no real tray to click on.
    QSystemTrayIcon* tray = qApp->findChild<QSystemTrayIcon*>();
    ASSERT_NE(tray, nullptr);
    emit tray->activated(QSystemTrayIcon::DoubleClick);
    emit tray->activated(QSystemTrayIcon::Context);
    emit tray->activated(QSystemTrayIcon::Trigger);
    emit tray->messageClicked();
    // The messages need not have arrived when emit returns, so the test waits for all four before
    // it looks at their order.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return owner.callbacks.size() == 4; }));
    EXPECT_EQ(owner.callbacks[0], (std::pair<WPARAM, LPARAM>{3, WM_LBUTTONDBLCLK}));
    EXPECT_EQ(owner.callbacks[1], (std::pair<WPARAM, LPARAM>{3, WM_RBUTTONUP}));
    EXPECT_EQ(owner.callbacks[2], (std::pair<WPARAM, LPARAM>{3, WM_LBUTTONUP}));
    EXPECT_EQ(owner.callbacks[3], (std::pair<WPARAM, LPARAM>{3, NIN_BALLOONUSERCLICK}));
    // No flags are needed to delete, because no field is being set.
    data.uFlags = 0;
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
}

}  // namespace
