// The alert window over the alert lists of two servers: one line an alert, the first server's first,
// the chosen alert's caption and text, the counting caption past 1000 alerts a server, and closing
// when the last alert goes.
#include "terminal/messaging/ui/AlertMessageDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "terminal/app/ProgramController.h"
#include "terminal/res/messaging/Resource.h"

namespace {

// Two alert lists stand for two servers, with an owner window for the dialog. The dialog is found
// through CAlertMessageDlg::Current() and not held here, since it can close by itself.
struct SAlertsFixture {
    SAlertsFixture() {
        ShowWindow(owner, SW_SHOW);
        // The lists' notices go through this function, here joined to the real message queue. They
        // arrive when messages are pumped, so the tests wait for their effects.
        app::SetPostMessageFunction([](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            return ::PostMessage(window, message, wParam, lParam);
        });
    }
    // The dialog goes first, while the lists it shows and the window that owns it still exist.
    ~SAlertsFixture() {
        if (CAlertMessageDlg* open = CAlertMessageDlg::Current()) open->DestroyWindow();
        app::SetPostMessageFunction(nullptr);
        DestroyWindow(owner);
    }
    // Server 0 means the first list, any other number the second. The table name is the same
    // throughout, so within a list the row key is what RemoveAlert finds an alert by.
    void Add(int server, const std::string& title, const std::string& text, LONG key) {
        SAlertInfo alert;
        alert.title = title;
        alert.text = text;
        alert.serverIndex = server;
        alert.tableName = "TRANSACTIONS";
        alert.rowKey = key;
        (server == 0 ? first : second).Add(alert);
    }
    void Show() {
        // The dialog is given a function that supplies the lists, and their order there sets the
        // order of the lines. The pointers lead into this fixture, which must therefore outlive
        // the window.
        CAlertMessageDlg::ShowAlertWindow(
            [this] {
                return std::vector<CAlertController*>{&first, &second};
            },
            owner);
    }
    static HWND Window() {
        return CAlertMessageDlg::Current() ? CAlertMessageDlg::Current()->m_hWnd : nullptr;
    }
    static HWND List() { return GetDlgItem(Window(), IDC_ALERT_LIST); }
    static int Lines() { return static_cast<int>(SendMessage(List(), LB_GETCOUNT, 0, 0)); }
    static int Selected() { return static_cast<int>(SendMessage(List(), LB_GETCURSEL, 0, 0)); }
    static std::string Item(int id) {
        char text[512] = {};
        GetDlgItemText(Window(), id, text, sizeof text);
        return text;
    }
    // Setting the selection by message sends no notification from a list box, so the LBN_SELCHANGE
    // that a user's click would cause is sent by hand.
    static void Choose(int line) {
        SendMessage(List(), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessage(Window(), WM_COMMAND, MAKEWPARAM(IDC_ALERT_LIST, LBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(List()));
    }

    CAlertController first;
    CAlertController second;
    HWND owner = CreateWindowEx(0, kPlatformWindowClass, "main", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                nullptr, nullptr);
};

TEST(AlertWindow, ListsTheAlertsOfEveryServerAndShowsTheChosenOne) {
    SAlertsFixture f;
    f.Show();
    EXPECT_FALSE(f.Window()) << "nothing opens while no alert waits";
    for (int i = 0; i < 3; ++i) f.Add(0, "Первый " + std::to_string(i), "первого " + std::to_string(i), i);
    for (int i = 0; i < 2; ++i) f.Add(1, "Второй " + std::to_string(i), "второго " + std::to_string(i), i);
    f.Show();
    ASSERT_TRUE(f.Window());
    EXPECT_TRUE(IsWindowVisible(f.Window()));
    EXPECT_EQ(GetWindow(f.Window(), GW_OWNER), f.owner);
    EXPECT_EQ(platform::ui::WindowText(f.Window()), "Внимание!");
    EXPECT_EQ(f.Lines(), 5);
    EXPECT_EQ(f.Selected(), 4) << "the last line";
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Второй 1");
    EXPECT_EQ(f.Item(IDC_ALERT_TEXT), "второго 1");
    f.Choose(3);
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Второй 0") << "the fourth line is the second server's first";
    // The window registers with both lists, so a change in either one reaches it.
    EXPECT_EQ(f.first.GetNotifyWindow(), f.Window());
    EXPECT_EQ(f.second.GetNotifyWindow(), f.Window());
    EXPECT_GT(SendMessage(f.List(), LB_GETHORIZONTALEXTENT, 0, 0), 0);

    // A second click on the pane refreshes the open window.
    f.Add(0, "Новый", "нового", 9);
    const HWND window = f.Window();
    f.Show();
    EXPECT_EQ(f.Window(), window);
    EXPECT_EQ(f.Lines(), 6);
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Второй 1");

    // The chosen alert going refreshes the texts; the last going closes the window.
    f.Choose(0);
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Первый 0");
    f.first.RemoveAlert("TRANSACTIONS", 0);
    // The removal is seen through a posted notice, hence the wait. With its alert gone, the choice
    // falls back to the last line.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return f.Lines() == 5; }));
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Второй 1");
    f.first.Clear();
    f.second.Clear();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !f.Window(); }));
}

// Past 1000 alerts of a server only its newest 1000 are listed, and the caption counts them.
TEST(AlertWindow, ListsTheNewestThousandOfAServer) {
    SAlertsFixture f;
    for (int i = 0; i < 1500; ++i) f.Add(0, "Маржинальное требование", "клиент " + std::to_string(i), i);
    f.Show();
    ASSERT_TRUE(f.Window());
    EXPECT_EQ(f.Lines(), 1000);
    char first[64] = {};
    SendMessage(f.List(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    EXPECT_STREQ(first, "клиент 500");
    EXPECT_EQ(f.Selected(), 999);
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Загружено 1000 из 1500 марж. требований.\nМаржинальное требование");
    f.Choose(0);
    EXPECT_EQ(f.Item(IDC_ALERT_TEXT), "клиент 500");
    // Cancel closes without opening anything; the alerts stay.
    SendMessage(f.Window(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // The command was sent, not posted, so the window is already gone when the call returns.
    EXPECT_FALSE(f.Window());
    EXPECT_EQ(f.first.GetCount(), 1500);

    // With exactly 1000 the caption stands alone.
    for (int i = 0; i < 500; ++i) f.first.RemoveAt(0);
    // Removing index 0 five hundred times drops the oldest alerts and leaves 1000. That is the
    // limit itself and not past it, so there is no counting line.
    f.Show();
    ASSERT_TRUE(f.Window());
    EXPECT_EQ(f.Item(IDC_ALERT_CAPTION), "Маржинальное требование");
}

}  // namespace
