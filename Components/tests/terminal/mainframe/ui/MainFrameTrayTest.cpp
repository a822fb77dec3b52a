// The frame in the tray: minimising puts its icon there (with the run's first balloon) and hides the
// window, the icon's double click and the restore command bring it back; the notification popups
// stack over the tray's corner and free their slots as they close.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "common/UiSupport.h"
#include "platform/ui/controls/Static.h"
#include "terminal/mainframe/ui/IconResources.h"
#include "platform/ui/frame/Tray.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/mainframe/ui/NotifyWindow.h"
#include "terminal/mainframe/ui/TableSourceServer.h"
#include "terminal/res/mainframe/DeskResource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/TableViewOptions.h"

namespace {

using namespace mainframe;

// The trading server's strategies: one, named "Тренд", of id 7.
class CStrategiesServer : public mainframe_testing::CTableSourceServer {
public:
    // The row holds three values for two declared columns: the leading 1 goes with the VT_I8
    // handed to MakeColumns ahead of the column list, then come the id 7 and the name. The table
    // is opened before the row is stored.
    CStrategiesServer() {
        auto columns =
            tables_test::MakeColumns(VT_I8, {{"I_STRATEGYID", VT_I8}, {"I_STRATEGYNAME", VT_BSTR}});
        QvDb2::CTable* strategies = source.CreateTable(
            "S_STRATEGIES", "", columns.data(), static_cast<int>(columns.size()), false, true, true, false);
        strategies->Open();
        source.StoreNewRow(*strategies,
                           tables_test::MakeRow({CVarType(1LL), CVarType(7LL), tables_test::Text("Тренд")}),
                           false, false);
    }
};

class MainFrameTrayTest : public testing::Test {
protected:
    // The icon is registered before the frame is created. The message box answers IDOK at once, so
    // no modal box can stop a test, and the other two services read the fixture's members on each
    // call, which is why a test may change them while the frame lives.
    void SetUp() override {
        mainframe_testing::RegisterIconResource(IDI_PALM, qRgb(0, 160, 0));
        SFrameServices services;
        services.messageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
        services.flipToTray = [this] { return flip; };
        services.tableViewServer = [this](int index) -> ITableViewServer* {
            return index == 0 ? &strategies : nullptr;
        };
        frame = std::make_unique<CMainFrame>(std::move(services));
        ASSERT_TRUE(frame->Create(RECT{0, 0, 800, 500}));
        ShowWindow(frame->m_hWnd, SW_SHOW);
    }
    // The frame goes first, while the strategies its services point to still exist. No event loop
    // runs between tests, so Qt's deferred deletions are flushed by hand, or they would stay
    // pending into the next test.
    void TearDown() override {
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hands the frame the size message directly, so its handler has finished by the time the call
    // returns and the tests can check the result without waiting.
    void Minimise() { SendMessage(frame->m_hWnd, WM_SIZE, SIZE_MINIMIZED, 0); }
    // Looks the icon up by the frame's window and icon id 0. A false result is how the tests see
    // that the icon has been taken away.
    bool Icon(platform::ui::TrayIconState& state) const {
        return platform::ui::GetTrayIconState(frame->m_hWnd, 0, state);
    }
    RECT Rect(HWND window) const {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    bool flip = true;
    // Declared before the frame, so that it is destroyed after it even if TearDown did not run:
    // the frame's table service hands out a pointer to this member.
    CStrategiesServer strategies;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTrayTest, AStrategysSignalShowsAPopupOnlyWhileTheFrameIsInTheTray) {
    // The strategy's id travels in wParam. The existing id 7 is sent first to the visible frame,
    // so the missing popup can be put down to the frame's state and not to an unknown strategy.
    SendMessage(frame->m_hWnd, kStrategySignalMessage, 7, 0);
    EXPECT_TRUE(frame->GetNotifyWindows().empty()) << "the frame is on the screen";
    Minimise();
    ASSERT_TRUE(frame->IsInTray());
    SendMessage(frame->m_hWnd, kStrategySignalMessage, 8, 0);
    EXPECT_TRUE(frame->GetNotifyWindows().empty()) << "no such strategy";
    SendMessage(frame->m_hWnd, kStrategySignalMessage, 7, 0);
    ASSERT_EQ(frame->GetNotifyWindows().size(), 1u);
    const std::string text = frame->GetNotifyWindows().begin()->second->GetText();
    // "hh:mm:ss dd.mm.yyyy", then the notice.
    ASSERT_EQ(text.size(), 20u + std::string("Получен сигнал по стратегии 'Тренд'.").size());
    // The stamp takes 19 characters and one separator, 20 in all. Counted from zero, the colons
    // stand at 2 and 5 and the dots at 11 and 14. Only the punctuation is compared, since the time
    // itself differs from run to run.
    EXPECT_EQ(text.substr(2, 1) + text.substr(5, 1) + text.substr(11, 1) + text.substr(14, 1), "::..");
    EXPECT_EQ(text.substr(20), "Получен сигнал по стратегии 'Тренд'.");
}

TEST_F(MainFrameTrayTest, MinimisingPutsTheIconWithTheRunsFirstBalloonAndRestoringTakesItAway) {
    platform::ui::TrayIconState state;
    Minimise();
    ASSERT_TRUE(frame->IsInTray());
    ASSERT_TRUE(Icon(state));
    EXPECT_EQ(state.tip, SFrameServices::FrameTitle());
    EXPECT_TRUE(state.hasIcon);
    EXPECT_EQ(state.callbackMessage, kTrayNotifyMessage);
    EXPECT_EQ(state.balloons, 1);
    EXPECT_EQ(state.balloonTitle, "Tessamar все еще работает.");
    EXPECT_EQ(state.balloonText,
              "Чтобы открыть окно программы, щелкните здесь по иконке с изображением пальмы.");
    EXPECT_FALSE(IsWindowVisible(frame->m_hWnd)) << "out of the task bar";

    // The tray's callback carries the icon id in wParam, here the same 0 that Icon looks up, and
    // the mouse message in lParam.
    SendMessage(frame->m_hWnd, kTrayNotifyMessage, 0, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(frame->IsInTray());
    EXPECT_FALSE(Icon(state));
    EXPECT_TRUE(IsWindowVisible(frame->m_hWnd));

    Minimise();
    ASSERT_TRUE(Icon(state));
    // The state was read afresh after the second minimise, so 0 means that this icon came without
    // a balloon.
    EXPECT_EQ(state.balloons, 0) << "the balloon shows once a run";
    SendMessage(frame->m_hWnd, WM_COMMAND, IDS_TRAY_RESTORE, 0);
    EXPECT_FALSE(Icon(state));
    EXPECT_TRUE(IsWindowVisible(frame->m_hWnd));

    // The frame is back on the screen here and its service reads this member at the moment of the
    // call, so the change applies to the next minimise without creating a new frame.
    flip = false;
    Minimise();
    EXPECT_FALSE(frame->IsInTray()) << "without the setting the frame stays in the task bar";
}

TEST_F(MainFrameTrayTest, PopupsStackUpwardsFromTheCornerOverlappingByTwoPixelsAndFreeTheirSlots) {
    HWND popups[3] = {};
    for (HWND& popup : popups) {
        popup = frame->ShowTrayNotification("сигнал");
        ASSERT_NE(popup, nullptr);
    }
    const RECT first = Rect(popups[0]);
    EXPECT_EQ(first.right, GetSystemMetrics(SM_CXFULLSCREEN));
    EXPECT_EQ(first.bottom, GetSystemMetrics(SM_CYFULLSCREEN));
    for (int k = 1; k < 3; ++k) {
        SCOPED_TRACE(k);
        const RECT below = Rect(popups[k - 1]);
        const RECT placed = Rect(popups[k]);
        EXPECT_EQ(placed.right, below.right);
        // The two-pixel overlap in numbers: if the popup below has its top at 600, the next one
        // ends at 602. The right edges stay in line.
        EXPECT_EQ(placed.bottom, below.top + 2);
    }
    ASSERT_EQ(frame->GetNotifyWindows().size(), 3u);

    // A right click closes the first; its slot and the corner are free again.
    SendMessage(popups[0], WM_RBUTTONUP, 0, 0);
    // The frame may drop its entry for the slot later than SendMessage returns, so the test pumps
    // until it is gone before asking for another popup.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return frame->GetNotifyWindows().count(0) == 0; }));
    EXPECT_FALSE(IsWindow(popups[0]));
    // Slots 1 and 2 are still taken, yet the new popup gets the freed slot 0 and the corner place,
    // not a fourth place on top of the stack.
    const HWND again = frame->ShowTrayNotification("ещё");
    EXPECT_EQ(frame->GetNotifyWindows().at(0)->m_hWnd, again);
    EXPECT_EQ(Rect(again).top, first.top);

    // A popup moved off the top of the screen is no ground: the next one goes to the corner.
    SendMessage(popups[2], WM_RBUTTONUP, 0, 0);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return frame->GetNotifyWindows().count(2) == 0; }));
    // SWP_NOSIZE makes the two zero sizes ignored, so the popup only moves. Slot 1 is the
    // neighbour the popup in slot 2 would stand on; with its top at -200 the next popup starts
    // from the corner, although slot 0 still has its popup there.
    SetWindowPos(popups[1], nullptr, 10, -200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    const HWND corner = frame->ShowTrayNotification("угол");
    EXPECT_EQ(frame->GetNotifyWindows().at(2)->m_hWnd, corner);
    EXPECT_EQ(Rect(corner).top, first.top);
}

// The frame a popup reports to: the view it asks for and its slot once it is gone.
class PopupOwner : public platform::ui::WindowImpl {
public:
    std::vector<std::string> views;
    std::vector<WPARAM> closed;

    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) override {
        if (message == WM_OPEN_TABLE_VIEW) {
            // The message passes a heap object by its address in wParam and the receiver takes it
            // over. Without the unique_ptr the options would leak, and a second owner would delete
            // them twice.
            std::unique_ptr<TableViewOptions> options(reinterpret_cast<TableViewOptions*>(wParam));
            views.push_back(options->table);
            return TRUE;
        }
        if (message != kNotifyWindowClosedMessage) return FALSE;
        closed.push_back(wParam);
        return TRUE;
    }
};

TEST(NotifyWindow, ShowsItsTextAndPalmClosesByTimerOrRightClickAndALeftClickOpensTheSignals) {
    mainframe_testing::RegisterIconResource(IDI_PALM, qRgb(0, 160, 0));
    PopupOwner owner;
    ASSERT_TRUE(owner.Create(nullptr, RECT{0, 0, 100, 100}, "owner", WS_OVERLAPPEDWINDOW));
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool opensSignals;
    } closings[] = {{"timer", WM_TIMER, 0, false},
                    {"right click", WM_RBUTTONUP, 0, false},
                    {"left click", WM_LBUTTONUP, 0, true}};
    // The slot number grows with each way of closing (4, 5, 6), so a late report from an earlier
    // popup could not pass for the current one.
    int slot = 4;
    for (const auto& closing : closings) {
        SCOPED_TRACE(closing.name);
        owner.views.clear();
        owner.closed.clear();
        // The popup is a local object: closing must destroy its window but leave the object alone,
        // which goes at the end of the loop's turn.
        CNotifyWindow popup(slot, owner.m_hWnd, "10:00:00 Получен сигнал");
        const HWND window = popup.Create();
        ASSERT_NE(window, nullptr);
        char text[64] = {};
        GetDlgItemText(window, IDC_NOTIFY_TEXT, text, sizeof text);
        EXPECT_STREQ(text, "10:00:00 Получен сигнал");
        EXPECT_NE(SendMessage(GetDlgItem(window, IDC_NOTIFY_ICON), STM_GETICON, 0, 0), 0);
        // The timer case sends WM_TIMER itself and so does not wait for a real interval to run
        // out.
        SendMessage(window, closing.message, closing.wParam, 0);
        EXPECT_FALSE(IsWindow(window));
        // The window is already destroyed here, but its report to the owner may still be in the
        // queue. The comparison below then demands exactly one report, with this popup's slot.
        ASSERT_TRUE(testing_support::WaitUntil([&] { return !owner.closed.empty(); }));
        EXPECT_EQ(owner.closed, std::vector<WPARAM>{static_cast<WPARAM>(slot)});
        EXPECT_EQ(owner.views,
                  closing.opensSignals ? std::vector<std::string>{"S_SIGNALS"} : std::vector<std::string>{});
        ++slot;
    }
    // The window is destroyed while the object that handles its messages is still alive.
    owner.DestroyWindow();
}

}  // namespace
