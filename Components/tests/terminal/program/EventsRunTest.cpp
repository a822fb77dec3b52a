// The log panes in the running program: "Журнал событий" (Ctrl+J) shows the event log of the run,
// newest at the bottom, follows the events that come while it shows, and a double click on a row shows
// that event again in the error window; "Инфо" shows the connection, and its loss and return.
#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "platform/ui/core/WindowObject.h"
#include "terminal/messaging/ui/EventsPane.h"
#include "terminal/messaging/ui/InfoPropsView.h"
#include "terminal/program/ProgramPanes.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace std::chrono_literals;

TEST(EventsRun, TheJournalShowsTheRunsEventsAndADoubleClickShowsOneAgain) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CEventLogController& log = program.GetController()->GetEventLog();
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::kPaneCommands[mainframe::kEventsPane]));
        CEventsDockingWindow* pane = program.GetPanes()->GetEventsPane();
        ASSERT_NE(pane, nullptr);
        const HWND list = pane->GetList();
        const auto rows = [&] { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); };
        ASSERT_TRUE(program.PumpUntil([&] { return rows() == log.GetCount() - log.GetFirstIndex(); }, 10s));

        const int index = log.AddEvent(kEventWarning, "Проверка журнала\r\nвторая строка", "Журнал");
        // Other events of the run may follow it into the list.
        ASSERT_TRUE(program.PumpUntil([&] { return rows() > index - log.GetFirstIndex(); }, 10s));
        const int last = index - log.GetFirstIndex();
        EXPECT_EQ(program_test::ListCellText(list, last, 0), std::to_string(index));
        EXPECT_EQ(program_test::ListCellText(list, last, 2), "Журнал Проверка журнала  вторая строка");
        // The row's picture is its kind's (the warning's yellow sign); the tip holds the text's lines.
        SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(last), FALSE);
        EXPECT_GT(program_test::CountPixels(program_test::ListRowImage(list, last), qRgb(0xF0, 0xC0, 0x20)),
                  20);
        const std::string tip = program_test::ListRowTip(list, last);
        EXPECT_EQ(tip.rfind(std::to_string(index) + ": Warning\nПроверка журнала", 0), 0u) << tip;
        EXPECT_NE(tip.find("\nвторая строка"), std::string::npos) << tip;
        EXPECT_TRUE(SendMessage(GetParent(pane->m_hWnd), WM_GETICON, ICON_SMALL, 0)) << "the pane's icon";
        program_test::Grab(platform::ui::WidgetOf(program.GetMainWindow()), "journal-pane");

        RECT row{LVIR_BOUNDS, 0, 0, 0};
        SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(last), reinterpret_cast<LPARAM>(&row));
        QTest::mouseDClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                           QPoint((row.left + row.right) / 2, (row.top + row.bottom) / 2));
        ASSERT_TRUE(program.PumpUntil([&] { return frame.GetErrorWindow() != nullptr; }, 10s));
        EXPECT_EQ(program.GetController()->GetLastErrorRecord().eventIndex, index);
    });
}

// The value rows of the info pane: client, certificate, previous session, server, address, port,
// status.
std::vector<std::string> InfoValues(CInfoPropsView& view) {
    std::vector<std::string> values;
    for (int k = 0; k < view.GetList().GetCount(); ++k) {
        IProperty* row = view.GetList().GetProperty(k);
        if (row->GetKind() == PKIND_CATEGORY) continue;
        char text[128] = {};
        row->GetDisplayValue(text, sizeof text);
        values.push_back(text);
    }
    return values;
}

TEST(InfoRun, TheInfoPaneShowsTheConnectionItsLossAndItsReturn) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CInfoPropsView* info = program.GetPanes()->GetInfoPane();
        ASSERT_NE(info, nullptr);
        const std::string port = run.Address().substr(run.Address().find(':') + 1);
        const auto status = [&] { return InfoValues(*info).back(); };
        ASSERT_TRUE(program.PumpUntil([&] { return status() == "OK"; }, 10s));
        const std::vector<std::string> values = InfoValues(*info);
        ASSERT_EQ(values.size(), 7u);
        EXPECT_EQ(values[0], "trader");
        EXPECT_EQ(values[2], "18:42:07 14.12.2026") << "the previous session: the client's last entry";
        EXPECT_EQ(values[4], "127.0.0.1");
        EXPECT_EQ(values[5], port);

        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT));
        ASSERT_TRUE(program.PumpUntil([&] { return status() == "Off-Line"; }, 10s));
        EXPECT_EQ(InfoValues(*info)[0], "trader") << "the last connection's values stay";
        // The loss of the connection is handled before the next connect.
        program.Pump(1s);
        ASSERT_TRUE(program_test::ChooseCommand(program, mainframe::ID_FILE_CONNECT));
        EXPECT_TRUE(program.PumpUntil([&] { return status() == "OK"; }, 30s));
    });
}

}  // namespace
