// The error message window: the application controller's reports that ask to be shown reach the main
// frame as command 50000, which shows the last error in its one modeless window.
#include "terminal/mainframe/ui/ErrorMessageDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/File.h"
#include "platform/kernel/MessageBox.h"
#include "platform/ui/Styles.h"
#include "platform/ui/controls/Button.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/TestParts.h"
#include "terminal/mainframe/ui/HostedFrame.h"
#include "terminal/mainframe/ui/MainFrame.h"

namespace {

using mainframe::CMainFrame;

// Works the error window through window messages and reads its text control back as a plain
// string. The first test runs the controller with a real main frame and, from a hook inside the
// loop, watches what earlier and later reports do to the window. The second makes a frame and the
// dialog directly, then checks the exact text of one entry and which message closes the window.
// Both depend on a live window handle at the moment the text is read.
std::string ErrorText(HWND window) {
    return platform::ui::WindowText(GetDlgItem(window, IDC_ERROR_MESSAGE_TEXT));
}

TEST(ErrorMessageWindow, ShowsEachReportedErrorInOneWindowOwnedByTheFrame) {
    platform::CreateDirectories(GetConfigFolder());
    platform::CreateDirectories(GetLogFolder());
    mainframe_testing::CFrameParts parts;
    mainframe_testing::CForwardingWindows windows(parts.journal);
    CQvAdminController controller(parts, windows);
    // The registration points at a local object, so it is taken back after Run, before the
    // controller goes out of scope.
    app::SetProgramController(&controller);
    // Reported before the frame exists: shown once it does.
    controller.ShowError("Первая", "Нет связи", kEventError, 0, true, false);
    // The fifth argument is what sets this report apart from the previous one: with false, its
    // caption must not turn up in the window's text.
    controller.ShowError("Скрытая", "только в журнал", kEventError, 0, false, false);

    HWND window = nullptr;
    bool visible = false;
    bool owned = false;
    std::string first;
    std::string both;
    HWND again = nullptr;
    bool reopened = false;
    // Results are copied into locals here and checked after Run, so the checks need no living
    // window or frame.
    windows.duringLoop = [&] {
        CMainFrame& frame = *parts.mainFrame;
        window = frame.GetErrorWindow();
        // Leaving early keeps the handle null, which the first assertion after Run turns into a
        // failure.
        if (!window) return;
        visible = IsWindowVisible(window);
        owned = GetWindow(window, GW_OWNER) == frame.m_hWnd;
        first = ErrorText(window);
        controller.ShowError("Вторая", "Ошибка заявки\n", kEventError, 0, true, false);
        again = frame.GetErrorWindow();
        both = ErrorText(window);
        // OK closes it and drops the list; the next error opens it afresh.
        SendMessage(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // Read before the next report, because that report opens a window again and would hide a
        // failed close.
        const bool closed = !frame.GetErrorWindow();
        controller.ShowError("Третья", "снова", kEventError, 0, true, false);
        const std::string text = frame.GetErrorWindow() ? ErrorText(frame.GetErrorWindow()) : "";
        reopened = closed && IsWindowVisible(frame.GetErrorWindow()) &&
                   text.find("Третья") != std::string::npos && text.find("Вторая") == std::string::npos;
    };
    controller.Run();
    app::SetProgramController(nullptr);

    ASSERT_TRUE(window) << "the pending report opened the window";
    EXPECT_TRUE(visible);
    EXPECT_TRUE(owned);
    EXPECT_NE(first.find(" Первая\r\nНет связи\r\n"), std::string::npos) << first;
    EXPECT_EQ(first.find("Скрытая"), std::string::npos) << "a report not to be shown stays out";
    EXPECT_EQ(again, window) << "a later error goes to the open window";
    // Position 0 shows that the later entry was appended and the first kept its place at the top.
    EXPECT_EQ(both.find(" Первая"), 0u) << both;
    EXPECT_NE(both.find(" Вторая\r\nОшибка заявки\r\n"), std::string::npos) << "one line feed, not two";
    EXPECT_LT(both.find(" Первая"), both.find(" Вторая"));
    EXPECT_TRUE(reopened);
}

// The entry: caption, text, then the record's local time and a rule under it.
TEST(ErrorMessageWindow, AnEntryEndsWithTheRecordsTimeAndARule) {
    CMainFrame frame{mainframe::SFrameServices{}};
    ASSERT_TRUE(frame.Create(RECT{0, 0, 600, 400}));
    mainframe::CErrorMessageDlg dialog;
    ASSERT_TRUE(dialog.Create(frame.m_hWnd));
    EXPECT_FALSE(IsWindowVisible(dialog.m_hWnd)) << "made hidden";
    EXPECT_EQ(platform::ui::WindowText(dialog.m_hWnd), "Сообщение");
    SLastError error;
    error.caption = "Сбой";
    // The third field is the day of the week, so 2026, 3, 0, 7, 9, 5, 4 reads as 07.03.2026
    // 09:05:04.
    error.time = SYSTEMTIME{2026, 3, 0, 7, 9, 5, 4, 0};
    dialog.AddMessage(error);
    // The error has no text, so its line is empty: two line breaks follow the caption, then come
    // the time and 56 underscores.
    EXPECT_EQ(ErrorText(dialog.m_hWnd),
              " Сбой\r\n\r\n07.03.2026 09:05:04\r\n" + std::string(56, '_') + "\r\n");
    // Escape does not close it; the close box does.
    SendMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    SendMessage(dialog.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(dialog.m_hWnd);
}

}  // namespace
