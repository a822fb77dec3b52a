// The running program's desks: the strip starts with "Основной"; a new desk, named in its dialog,
// hides the first desk's views, and stepping back shows them again.
#include <gtest/gtest.h>

#include <QTimer>
#include <memory>
#include <string>

#include "platform/ui/controls/Tab.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/mainframe/DeskResource.h"

namespace {

using namespace std::chrono_literals;

std::string DeskName(HWND strip, int index) {
    char text[80] = {};
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(strip, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

TEST(DesksRun, ANewDeskNamedInItsDialogHidesTheFirstDesksViews) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        mainframe::CMainFrame& frame = *program.GetFrame();
        const HWND strip = frame.GetDeskStrip();
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(DeskName(strip, 0), "Основной");
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        auto options = std::make_unique<TableViewOptions>();
        options->table = "SECURITIES_TQBR";
        ASSERT_NE(program_test::OpenTableView(program, std::move(options), 1), nullptr);
        const HWND view = frame.GetActiveChild();
        ASSERT_NE(view, nullptr);

        // The name dialog is modal: a timer of the test answers it once it shows.
        bool answered = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND dialog = GetActiveWindow();
            if (!dialog || !GetDlgItem(dialog, IDC_DESK_NAME)) return;
            timer.stop();
            SetDlgItemText(dialog, IDC_DESK_NAME, "Второй");
            SendMessage(dialog, WM_COMMAND, IDOK, 0);
            answered = true;
        });
        timer.start(20);
        ::PostMessage(frame.m_hWnd, WM_COMMAND, ID_DESK_NEW, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return answered && frame.GetDesks().GetCount() == 2; }, 20s));
        EXPECT_EQ(DeskName(strip, 1), "Второй");
        EXPECT_EQ(SendMessage(strip, TCM_GETCURSEL, 0, 0), 1);
        EXPECT_FALSE(IsWindowVisible(view)) << "the first desk's view is hidden";

        ::SendMessage(frame.m_hWnd, WM_COMMAND, ID_DESK_PREVIOUS, 0);
        EXPECT_TRUE(IsWindowVisible(view));
        EXPECT_EQ(frame.GetActiveChild(), view);
    });
}

}  // namespace
