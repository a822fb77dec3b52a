// The "Журнал" pane over an event log: the kept range one row an event, newest at the bottom, the
// update notice followed while the pane shows, the rows' texts, the tips and the double click.
#include "terminal/messaging/ui/EventsPane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/UiSupport.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/app/ProgramController.h"

namespace {

// An event log with the pane's window over it and a record of the events the pane asked to show. A
// small capacity lets a test fill the log with a few events.
struct SEventsFixture {
    explicit SEventsFixture(size_t capacity = CEventLogController::kDefaultCapacity) : log(capacity) {
        ShowWindow(pane, SW_SHOW);
        // Notices are truly posted, so rows appear once messages are pumped and the tests have to
        // wait for them.
        app::SetPostMessageFunction([](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
            return ::PostMessage(window, message, wParam, lParam);
        });
    }
    ~SEventsFixture() {
        app::SetPostMessageFunction(nullptr);
        DestroyWindow(pane);
    }
    int Rows() const { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }
    // The row goes in the message and the column in the item. Column 0 holds the event's index, 1
    // its time and 2 its caption and text.
    std::string Cell(int row, int column) const {
        char text[300] = {};
        LVITEM item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessage(list, LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    // Builds the notification that a list view sends on a double click and hands it to the list's
    // parent, where the pane handles it. A row of -1 stands for a click below the rows.
    void DoubleClick(int row) {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = CEventsDockingWindow::kList;
        click.hdr.code = NM_DBLCLK;
        click.iItem = row;
        SendMessage(GetParent(list), WM_NOTIFY, CEventsDockingWindow::kList,
                    reinterpret_cast<LPARAM>(&click));
    }

    CEventLogController log;
    HWND pane = CreateWindowEx(0, kPlatformWindowClass, "Журнал", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr,
                               nullptr, nullptr);
    std::vector<int> shown;
    CEventsDockingWindow window{log, [this](const SLogEvent&, int index) { shown.push_back(index); }};
    // The comma operator creates the pane's window first and then asks for its list. This needs
    // `log`, `pane` and `window` to be ready, so this member has to stay last.
    HWND list = (window.Create(pane), window.GetList());
};

TEST(EventsPane, FollowsTheLogsNoticeWhileShownAndCatchesUpWhenShownAgain) {
    SEventsFixture f;
    ASSERT_NE(f.list, nullptr);
    EXPECT_EQ(f.Rows(), 0);
    EXPECT_EQ(f.log.GetNotifyWindow(), f.window.m_hWnd);
    f.log.AddEvent(kEventInfo, "Загрузка данных завершена", "Внимание");
    f.log.AddEvent(kEventError, "строка\r\nвторая", "Ошибка.");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return f.Rows() == 2; }));
    EXPECT_EQ(f.Cell(0, 0), "0");
    EXPECT_EQ(f.Cell(0, 2), "Внимание Загрузка данных завершена");
    EXPECT_EQ(f.Cell(1, 0), "1");
    // The carriage return and the line feed each become a blank, which keeps the row on one line.
    EXPECT_EQ(f.Cell(1, 2), "Ошибка. строка  вторая");
    const std::string today = testing_support::Shell("date +%d.%m.%Y").output.substr(0, 10);
    const std::string time = f.Cell(1, 1);
    EXPECT_EQ(time.substr(0, 10), today);
    EXPECT_EQ(time.size(), std::string("17.12.2026 14:40:00.000").size()) << time;
    // The date takes 10 characters, the blank 1 and the time to the second 8, so the character at
    // index 19 is the point before the milliseconds.
    EXPECT_EQ(time[19], '.') << "the milliseconds are kept";

    ShowWindow(f.pane, SW_HIDE);
    f.log.AddEvent(kEventWarning, "третья", "Предупреждение");
    testing_support::Pump(50);
    EXPECT_EQ(f.Rows(), 2) << "a hidden pane waits";
    ShowWindow(f.pane, SW_SHOW);
    // Refresh answers true when it brought in new rows and false when the list was up to date, as
    // the second call shows.
    EXPECT_TRUE(f.window.Refresh());
    EXPECT_EQ(f.Rows(), 3);
    EXPECT_EQ(f.Cell(2, 2), "Предупреждение третья");
    EXPECT_FALSE(f.window.Refresh()) << "nothing new";
}

// A full log drops its oldest events: the rows are the kept range, their ids the events' indexes.
TEST(EventsPane, ShowsTheKeptRangeOfAFullLogByTheEventsIndexes) {
    SEventsFixture f(5);
    for (int i = 0; i < 8; ++i) f.log.AddEvent(kEventInfo, "событие " + std::to_string(i), "Tessamar");
    // Eight events in a log of five leave 3 to 7. The count alone could reach 5 before the last
    // event is shown, so the last id is awaited too.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return f.Rows() == 5 && f.Cell(4, 0) == "7"; }));
    EXPECT_EQ(f.Cell(0, 0), "3");
    EXPECT_EQ(f.Cell(0, 2), "Tessamar событие 3");
    f.log.AddEvent(kEventInfo, "событие 8", "Tessamar");
    // The count stays at 5 when one event pushes out another, so the wait looks at the id in the
    // last row.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return f.Cell(4, 0) == "8"; }));
    EXPECT_EQ(f.Rows(), 5);
    EXPECT_EQ(f.Cell(0, 2), "Tessamar событие 4") << "the rows moved with the kept range";

    f.DoubleClick(4);
    f.DoubleClick(-1);
    // Row 4 reports event 8, its index in the log and not its row number.
    EXPECT_EQ(f.shown, std::vector<int>{8}) << "below the last row nothing is shown";
}

TEST(EventsPane, TheTipHoldsTheKindAndTheWholeText) {
    SEventsFixture f;
    f.log.AddEvent(kEventWarning, "первая\r\nвторая", "Внимание");
    f.log.AddEvent(kEventSystemMessage, "от системы", "Tessamar");
    ASSERT_TRUE(testing_support::WaitUntil([&] { return f.Rows() == 2; }));
    // Unlike the row, the tip keeps the line break and leaves out the caption.
    EXPECT_EQ(f.window.InfoTip(0), "0: Warning\nпервая\r\nвторая");
    EXPECT_EQ(f.window.InfoTip(1), "1: \nот системы") << "kinds 9 and 10 have no name";
}

}  // namespace
