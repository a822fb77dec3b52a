// What the user of the demo market reaches from the status bar and the error reports: a click on the
// blinking alert pane opens "Внимание!" with the session's requests, OK opens the alert's table view
// (again: the open one comes forward), and a shown report lands in the error window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/frame/StatusBar.h"
#include "terminal/messaging/ui/AlertMessageDlg.h"
#include "terminal/messaging/ui/ErrorMessageDlg.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/res/messaging/Resource.h"

namespace {

using namespace std::chrono_literals;

HWND AlertWindow() { return CAlertMessageDlg::Current() ? CAlertMessageDlg::Current()->m_hWnd : nullptr; }

// A click in the middle of the status bar's alert pane.
void ClickAlertPane(mainframe::CMainFrame& frame) {
    RECT pane{};
    ASSERT_TRUE(frame.GetStatusBar().GetPaneRect(mainframe::ID_PANE_ALERT, &pane));
    ui_input::Click(frame.GetStatusBar().m_hWnd,
                    POINT{(pane.left + pane.right) / 2, (pane.top + pane.bottom) / 2});
}

int TransactionViews(mainframe::CMainFrame& frame) {
    int views = 0;
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        const auto* view = childFrame ? dynamic_cast<CTableView*>(childFrame->GetView()) : nullptr;
        views += view && view->GetOptions().table == "TRANSACTIONS";
    }
    return views;
}

// Chooses the line of the alert of that table and opens its view with OK.
bool OpenAlertOf(const char* table, program::CProgram& program) {
    const HWND window = AlertWindow();
    const HWND list = GetDlgItem(window, IDC_ALERT_LIST);
    CAlertController& alerts = program.GetBinding(0)->GetController().GetAlertList();
    const int lines = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int line = 0; line < lines; ++line) {
        SAlertInfo alert;
        if (alerts.GetAt(line, alert) < 0 || alert.tableName != table) continue;
        program_test::ClickListBoxItem(list, line);
        program_test::ClickButton(window, IDOK);
        return true;
    }
    return false;
}

TEST(AlertWindowRun, TheAlertPaneOpensTheRequestsAndOkTheirTableView) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        CServerController& server = program.GetBinding(0)->GetController();
        // Request 602 and the margin call from the load, the session's withdrawal and transfer.
        ASSERT_TRUE(program.PumpUntil([&] { return server.GetAlertList().GetCount() == 4; }, 30s));
        ClickAlertPane(frame);
        ASSERT_TRUE(AlertWindow());
        EXPECT_TRUE(IsWindowVisible(AlertWindow()));
        const HWND list = GetDlgItem(AlertWindow(), IDC_ALERT_LIST);
        EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
        program_test::Grab(platform::ui::WidgetOf(AlertWindow()), "alert-window");

        // The withdrawal's view: TRANSACTIONS of this server, its menu, drawer and sort column.
        ASSERT_TRUE(OpenAlertOf("TRANSACTIONS", program));
        EXPECT_FALSE(AlertWindow()) << "OK closes the window";
        ASSERT_TRUE(program.PumpUntil([&] { return TransactionViews(frame) == 1; }, 10s));
        const CTableView* view = program_test::FindTableView(frame, "TRANSACTIONS");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetOptions().serverIndex, 0);
        EXPECT_EQ(view->GetOptions().sort, 24);
        EXPECT_EQ(view->GetOptions().ctxMenu, 7);
        EXPECT_EQ(view->GetOptions().draw, 2);
        EXPECT_GE(server.GetAlertList().GetCount(), 3) << "the alerts stay pending";

        // The same again brings the open view forward instead of a second one.
        ClickAlertPane(frame);
        ASSERT_TRUE(AlertWindow());
        ASSERT_TRUE(OpenAlertOf("TRANSACTIONS", program));
        program.Pump(500ms);
        EXPECT_EQ(TransactionViews(frame), 1);
    });
}

// A report the running program shows (as a refused order's is) reaches the error window through the
// main window's command, with its kind's picture and today's date.
TEST(AlertWindowRun, AShownReportLandsInTheErrorWindow) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        if (HWND open = frame.GetErrorWindow()) DestroyWindow(open);
        program.GetController()->ShowError("Заявка отвергнута", "Недостаточно средств", kEventError, 0, true,
                                           true);
        const HWND window = frame.GetErrorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetWindow(window, GW_OWNER), program.GetMainWindow());
        const HWND edit = GetDlgItem(window, IDC_ERROR_MESSAGE_TEXT);
        std::string shown(static_cast<size_t>(GetWindowTextLength(edit)) + 1, '\0');
        shown.resize(static_cast<size_t>(GetWindowText(edit, shown.data(), static_cast<int>(shown.size()))));
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char today[32];
        std::strftime(today, sizeof today, "%d.%m.%Y ", &local);
        const std::size_t entry = shown.find("  Заявка отвергнута\r\nНедостаточно средств\r\n");
        ASSERT_NE(entry, std::string::npos) << shown;
        EXPECT_NE(shown.find(today, entry), std::string::npos) << shown;
        program_test::Grab(platform::ui::WidgetOf(window), "error-window-run");
    });
}

}  // namespace
