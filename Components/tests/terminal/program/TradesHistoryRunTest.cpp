// The all-trades history of one instrument in the running program against the demo market: the
// frame's request for it (as "История" on a quotes row sends it) asks "История сделок", and the view
// that opens shows the instrument's trades of the last hour from the server, newest first, with its
// new trades coming in on top.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/UiDialog.h"
#include "platform/ui/controls/Button.h"
#include "terminal/foundation/Exception.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/backoffice/ui/TableHistoryViewAllTrades.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "terminal/res/backoffice/Resource.h"
#include "terminal/tables/DataSource.h"
#include "terminal/tables/Table.h"

using program_test::CDemoRun;
using namespace std::chrono_literals;

namespace {

CTableHistoryViewAllTrades* FindHistoryView(mainframe::CMainFrame& frame) {
    for (IChildWindowConfiguration* child : frame.GetChildWindows()) {
        const auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child);
        if (auto* view =
                childFrame ? dynamic_cast<CTableHistoryViewAllTrades*>(childFrame->GetView()) : nullptr)
            return view;
    }
    return nullptr;
}

std::string Text(const CVarType& value) { return value.GetString(); }

}  // namespace

TEST(TradesHistoryRun, TheRequestAsksTheDialogThenShowsTheLastHoursTradesNewestFirstWithNewOnesOnTop) {
    CDemoRun run;
    // What the body throws ends it without a failure: it must reach its end.
    bool finished = false;
    run.Run([&](program::CProgram& program) {
        try {
            ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
            mainframe::CMainFrame& frame = *program.GetFrame();
            const std::string instrument = "WRYI";
            // The quotes the user picks the instrument in: the board's quotes move, and trades come.
            CTableView* quotes = program_test::OpenBoardQuotes(program, "TQBR");
            ASSERT_NE(quotes, nullptr);
            int row = -1;
            for (int i = 0; row < 0 && i < SendMessage(quotes->GetList(), LVM_GETITEMCOUNT, 0, 0); ++i) {
                QvDb2::CRow values;
                std::int64_t key = -1;
                QvDb2::CTable& shown = quotes->GetRepresentation()->GetTableAndRow(i, &values, &key);
                const int code = shown.GetColumnIndex("I_NAME", -1);
                if (code >= 0 && Text(values.GetField(static_cast<unsigned>(code))) == instrument) row = i;
            }
            ASSERT_GE(row, 0) << instrument << " among the quotes";

            // The dialog comes up modal: the last hour, then OK.
            bool asked = false;
            std::string picked;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                const HWND dialog = GetActiveWindow();
                if (!dialog || testing_support::WindowText(dialog) != "История сделок") return;
                timer.stop();
                asked = true;
                picked = testing_support::WindowText(GetDlgItem(dialog, IDC_HISTORY_INSTRUMENT));
                program_test::ClickControl(ui_input::ControlOf(dialog, IDC_HISTORY_HOURS_MODE));
                program_test::Retype(GetDlgItem(dialog, IDC_HISTORY_HOURS), "1");
                program_test::Grab(platform::ui::FindWindow(dialog)->widget, "trades-history-dialog");
                program_test::ClickButton(dialog, IDOK);
            });
            timer.start(20);
            std::string why;
            ASSERT_TRUE(ui_input::RightClickAndChoose(
                quotes->GetList(), program_test::ListCellPoint(quotes->GetList(), row, 1), {"История"}, &why))
                << why;
            EXPECT_TRUE(program.PumpUntil([&] { return asked; }, 10s));
            EXPECT_EQ(picked, instrument);

            CTableHistoryViewAllTrades* view = nullptr;
            ASSERT_TRUE(program.PumpUntil(
                [&] {
                    view = FindHistoryView(frame);
                    return view && view->GetRows().IsLoaded();
                },
                20s));
            EXPECT_EQ(view->GetInstrument(), instrument);
            EXPECT_EQ(view->GetOptions().table, "ALL_TRADES_TQ");
            EXPECT_TRUE(view->GetQuery().live);
            EXPECT_EQ(view->GetQuery().hours, 1);
            const HWND child = GetParent(view->m_hWnd);
            EXPECT_EQ(testing_support::WindowText(child), "История. Сделки Т+") << "the loading note is gone";

            // The answer: the instrument's trades of the last hour, in key order, each once.
            QvDb2::CTable* table =
                program.GetBinding(0)->GetController().GetDataSource()->GetTable("ALL_TRADES_TQ");
            ASSERT_NE(table, nullptr);
            const int name = table->GetColumnIndex("I_NAME", -1);
            const int time = table->GetColumnIndex("I_TIME", -1);
            ASSERT_FALSE(view->GetRows().All().empty()) << "the simulator answered no trade";
            std::set<long long> keys;
            long long previous = -1;
            for (const backoffice::TradeRow& row : view->GetRows().All()) {
                EXPECT_EQ(Text(row[static_cast<size_t>(name)]), instrument) << "another instrument's trade";
                EXPECT_TRUE(keys.insert(row[0].GetInt64()).second)
                    << "trade " << row[0].GetInt64() << " twice";
                EXPECT_GT(row[0].GetInt64(), previous) << "key order";
                previous = row[0].GetInt64();
                EXPECT_FALSE(Text(row[static_cast<size_t>(time)]).empty());
            }
            // A live trade of the instrument goes on top; one of another instrument of the table does not.
            QvDb2::CRow trade(table->GetColumnCount());
            for (unsigned i = 0; i < trade.GetFieldCount(); ++i)
                trade.SetField(i, view->GetRows().All().back()[i]);
            trade.SetField(0, CVarType(static_cast<std::int64_t>(previous + 1)));
            QvDb2::CRow other = trade;
            other.SetField(0, CVarType(static_cast<std::int64_t>(previous + 2)));
            other.SetField(static_cast<unsigned>(name), CVarType("CCIT"));
            const size_t before = view->GetRows().Shown().size();
            view->OnLiveRow(*table, trade);
            view->OnLiveRow(*table, other);
            EXPECT_EQ(view->GetRows().Shown().size(), before + 1);
            EXPECT_EQ(view->ShownRowOfItem(0)->size(), view->GetRows().Shown().back().size());
            const HWND list = view->GetList();
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    program_test::Paint(list);
                    return static_cast<size_t>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) ==
                           view->GetRows().Shown().size();
                },
                5s));
            EXPECT_EQ(Text(view->GetRows().All().back()[static_cast<size_t>(name)]), instrument);
            // Newest first: the list's first item is the last row.
            const backoffice::TradeRow* top = view->ShownRowOfItem(0);
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(*top, view->GetRows().Shown().back());
            char text[64] = {};
            LVITEM item{};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessage(list, LVM_GETITEMTEXT, 0, reinterpret_cast<LPARAM>(&item));
            EXPECT_EQ(std::string(text), Text((*top)[0]));
            // Oldest first: the same rows from the other end. The sort is offered by the time column's
            // header menu alone, and the view does not show that column: no user path gives it.
            SendMessage(view->m_hWnd, WM_COMMAND, 32936, 0);
            EXPECT_FALSE(view->IsNewestFirst());
            EXPECT_EQ(*view->ShownRowOfItem(0), view->GetRows().Shown().front());
            SendMessage(view->m_hWnd, WM_COMMAND, 32937, 0);
            EXPECT_TRUE(view->IsNewestFirst());
            program_test::Grab(platform::ui::FindWindow(child)->widget, "trades-history-view");

            // A right click on a row opens the row menu: the look and column templates and the desks.
            {
                ui_input::CMenuChoice look({"Перенести на рабочий стол"});
                ui_input::RightClick(list, program_test::ListCellPoint(list, 0, 0));
                ASSERT_EQ(look.Shown().size(), 2u) << look.Failure();
                EXPECT_EQ(look.Shown()[0], (std::vector<std::string>{"Настройки вида", "Настройки столбцов",
                                                                     "Перенести на рабочий стол"}));
                EXPECT_EQ(look.Shown()[1].size(), static_cast<size_t>(frame.GetDesks().GetCount()));
            }

            // "Фильтр" of the board column, a dictionary column, from its header menu: the pop-up
            // offers the market's name, and the filter keeps the board's code.
            QvDb2::CTableRepresentationBase* representation = view->GetRepresentation();
            const int board = table->GetColumnIndex("TRADEBOARD", -1);
            int shownBoard = -1;
            for (int i = 0; i < representation->GetDisplayedColumnCount(); ++i)
                if (representation->GetBaseColumnIndex(static_cast<unsigned>(i)) == board) shownBoard = i;
            ASSERT_GE(shownBoard, 0);
            ASSERT_TRUE(representation->IsTranslatedColumn(board));
            CVarType boardName("TQBR");
            ASSERT_TRUE(representation->TranslateValue(board, boardName));
            ASSERT_NE(Text(boardName), "TQBR");
            std::unordered_set<std::string> offered;
            view->SetFilterChooser([&](const std::unordered_set<std::string>& values,
                                       std::set<std::string>& chosen, bool, bool&) {
                offered = values;
                chosen = {Text(boardName)};
                return true;
            });
            QTimer picker;
            QObject::connect(&picker, &QTimer::timeout, [&] {
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!popup) return;
                picker.stop();
                for (QAction* action : popup->actions())
                    if (action->text() == QString::fromUtf16(u"Фильтр")) popup->setActiveAction(action);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            picker.start(20);
            const size_t shownBefore = view->GetRows().Shown().size();
            program_test::ClickColumnHeader(list, shownBoard + (view->GetOptions().useNumColumn ? 1 : 0));
            ASSERT_TRUE(program.PumpUntil([&] { return !offered.empty(); }, 5s));
            EXPECT_EQ(offered, std::unordered_set<std::string>{Text(boardName)});
            std::set<std::string> filtered;
            bool isNot = false, isAnd = false;
            representation->GetColumnFilter(static_cast<unsigned>(shownBoard), filtered, &isNot, &isAnd);
            EXPECT_EQ(filtered, std::set<std::string>{"TQBR"});
            // Live trades may come meanwhile; none is filtered out.
            EXPECT_GE(view->GetRows().Shown().size(), shownBefore) << "every trade is of the board";

            // The desktop records the view as the history kind and brings back no window for it: not a
            // view of the all-trades table either.
            SDesktopConfig record;
            frame.CaptureDesktop(record);
            int historyRecords = 0;
            for (const CViewConfig& entry : record.children) {
                if (entry.table != "ALL_TRADES_TQ") continue;
                EXPECT_EQ(entry.atype, 10);
                ++historyRecords;
            }
            EXPECT_EQ(historyRecords, 1);
            frame.RestoreDesktop(record);
            program.PumpUntil([&] { return program_test::FindTableView(frame, "QUOTES_TQ*") != nullptr; },
                              10s);
            EXPECT_EQ(FindHistoryView(frame), nullptr);
            EXPECT_EQ(program_test::FindTableView(frame, "ALL_TRADES_TQ"), nullptr);
            EXPECT_NE(program_test::FindTableView(frame, "QUOTES_TQ*"), nullptr);
            finished = true;
        } catch (const Win32::CException& e) {
            ADD_FAILURE() << e.GetWhere() << ": " << e.GetMessage();
        }
    });
    EXPECT_TRUE(finished);
}

// "История" of a row of the board's quotes as the tables menu opens them: the view shows the quotes
// (the rows of the family's index table), and the dialog comes up for that row's instrument.
TEST(TradesHistoryRun, HistoryOnAQuotesRowAsksForThatRowsInstrument) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* view = program_test::OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(view, nullptr);
        const HWND list = view->GetList();
        std::int64_t key = -1;
        QvDb2::CRow values;
        QvDb2::CTable& table = view->GetRepresentation()->GetTableAndRow(0, &values, &key);
        const int column = table.GetColumnIndex("I_NAME", -1);
        ASSERT_GE(column, 0);
        const std::string expected = Text(values.GetField(static_cast<unsigned>(column)));
        ASSERT_FALSE(expected.empty());

        std::string picked;
        bool asked = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND dialog = GetActiveWindow();
            if (!dialog || testing_support::WindowText(dialog) != "История сделок") return;
            timer.stop();
            asked = true;
            picked = testing_support::WindowText(GetDlgItem(dialog, IDC_HISTORY_INSTRUMENT));
            program_test::ClickButton(dialog, IDCANCEL);
        });
        timer.start(20);
        CEventLogController& log = program.GetController()->GetEventLog();
        const int events = log.GetCount();
        std::string why;
        ASSERT_TRUE(
            ui_input::RightClickAndChoose(list, program_test::ListCellPoint(list, 0, 1), {"История"}, &why))
            << why;
        EXPECT_TRUE(program.PumpUntil([&] { return asked; }, 10s));
        EXPECT_EQ(picked, expected);
        // The demo session's notices arrive when they will; an error is the command's.
        for (int i = events; i < log.GetCount(); ++i) {
            SLogEvent event;
            if (log.GetEvent(i, event) && event.kind == kEventError)
                ADD_FAILURE() << event.caption << ": " << event.text;
        }
        program_test::Grab(platform::ui::FindWindow(GetParent(view->m_hWnd))->widget, "quotes-view");
    });
}
