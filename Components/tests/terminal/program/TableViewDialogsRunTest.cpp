// A demo orders view in the running program: a row dragged to a new place keeps it in the view's
// saved configuration, "Настроить..." of the columns opens the chooser and hides what is unchecked,
// and "Управление шаблонами..." opens the manager of the view's table type.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/Dialog.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/res/tableview/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace program_test;

POINT PointOfRow(const CTableView& view, int row) {
    RECT rect{};
    rect.left = LVIR_BOUNDS;
    SendMessage(view.GetList(), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// `act` runs on the modal dialog the command opens, once it shows; it must end it.
void WithModalDialog(const std::function<void(HWND)>& act) {
    auto* timer = new QTimer;
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*ticks < 500) return;
        timer->stop();
        timer->deleteLater();
        if (modal) act(platform::ui::WindowFromWidget(modal));
    });
    timer->start(20);
}

// The modal dialog `open` brings up, left by `leave` once it shows; its caption, and whether it went
// by that alone (one that stays is closed with its OK after some ten seconds, so the run goes on).
struct SLeft {
    std::string caption;
    bool went = false;
};
SLeft LeaveModalDialog(const std::function<void()>& open, const std::function<void(HWND)>& leave) {
    SLeft left;
    HWND shown = nullptr;
    int ticks = 0;
    bool forced = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        const HWND now = modal ? platform::ui::WindowFromWidget(modal) : nullptr;
        if (!shown) {
            if (!now) return;
            shown = now;
            char text[128] = {};
            GetWindowText(now, text, sizeof text);
            left.caption = text;
            leave(now);
            return;
        }
        if (now == shown && !forced && ++ticks > 500) {
            forced = true;
            program_test::ClickButton(now, IDOK);
        }
    });
    timer.start(20);
    open();
    testing_support::WaitUntil([&] { return shown && !QApplication::activeModalWidget(); }, 15000);
    left.went = shown && !forced && !QApplication::activeModalWidget();
    return left;
}

// A right click on the view's first row and the choice of `path` in the menu it opens.
void ChooseOnFirstRow(CTableView& view, const std::vector<std::string>& path) {
    std::string why;
    EXPECT_TRUE(
        ui_input::RightClickAndChoose(view.GetList(), ListCellPoint(view.GetList(), 0, 0), path, &why))
        << why;
}

TEST(TableViewDialogsRun, ARowDraggedInTheViewAndTheChoosersWorkInTheRunningProgram) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        CTableView* view = OpenTableView(program, 32958, "ORDERS_TQ", 3);
        ASSERT_NE(view, nullptr);

        // Row 0 dragged onto row 2 goes after it.
        QvDb2::CTableRepresentationBase* representation = view->GetRepresentation();
        const std::int64_t first = representation->GetRowKey(0);
        const std::int64_t third = representation->GetRowKey(2);
        LVITEM item{};
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(view->GetList(), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
        // The hand cannot hold Ctrl, which starts a row's drag, through the moves: the view is handed
        // the drag's steps.
        SDragDropData row;
        ASSERT_TRUE(view->GetRowDragData(0, -1, row));
        EXPECT_TRUE(view->OnDragOver(row, PointOfRow(*view, 2), false));
        EXPECT_TRUE(view->OnDrop(PointOfRow(*view, 2), false));
        EXPECT_EQ(representation->GetRowKey(1), third);
        EXPECT_EQ(representation->GetRowKey(2), first);
        const std::unique_ptr<Win32::CConfigNode> saved = view->CreateConfigDataNode(false);
        const Win32::CConfigNode* order = saved->FindChild("rows_order");
        ASSERT_NE(order, nullptr);
        EXPECT_GE(order->GetChildCount(), 3);

        // The chooser: the first column unchecked is hidden after "Применить".
        const int shown = representation->GetDisplayedColumnCount();
        ASSERT_GT(shown, 1);
        std::string caption;
        WithModalDialog([&](HWND dialog) {
            char text[64] = {};
            GetWindowText(dialog, text, sizeof text);
            caption = text;
            program_test::Grab(platform::ui::WidgetOf(dialog)->window(), "columns-run");
            // The first column's line clicked and its check taken off with the space bar.
            const HWND columns = GetDlgItem(dialog, IDC_COLUMNS_LIST);
            ui_input::Click(columns, ListCellPoint(columns, 0, 0));
            ui_input::Key(Qt::Key_Space);
            program_test::ClickButton(dialog, IDOK);
        });
        ChooseOnFirstRow(*view, {"Настройки столбцов", "Настроить..."});
        EXPECT_EQ(caption, "Столбцы");
        EXPECT_EQ(representation->GetDisplayedColumnCount(), shown - 1);

        caption.clear();
        WithModalDialog([&](HWND dialog) {
            char text[128] = {};
            GetWindowText(dialog, text, sizeof text);
            caption = text;
            program_test::Grab(platform::ui::WidgetOf(dialog)->window(), "manager-run");
            program_test::ClickButton(dialog, IDCANCEL);
        });
        ChooseOnFirstRow(*view, {"Настройки столбцов", "Управление шаблонами..."});
        EXPECT_EQ(caption, "Управление шаблонами столбцов для таблиц \"Заявки\"");
    });
}

// "Сводная таблица…" of the main window: the composite of the demo's orders tables opens in a view
// with the orders of every member.
TEST(TableViewDialogsRun, TheMainWindowsCompositeCommandOpensAViewOfTheChosenTables) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        mainframe::CMainFrame& frame = *program.GetFrame();
        std::vector<std::string> chosen;
        WithModalDialog([&](HWND dialog) {
            ChooseInCombo(GetDlgItem(dialog, IDC_CT_TYPE), "Заявки");
            ClickButton(dialog, IDC_CT_ADD_ALL);
            const int count = static_cast<int>(SendDlgItemMessage(dialog, IDC_CT_CHOSEN, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                char text[128] = {};
                SendDlgItemMessage(dialog, IDC_CT_CHOSEN, LB_GETTEXT, static_cast<WPARAM>(i),
                                   reinterpret_cast<LPARAM>(text));
                chosen.push_back(text);
            }
            program_test::Grab(platform::ui::WidgetOf(dialog)->window(), "composite-run");
            program_test::ClickButton(dialog, IDOK);
        });
        program_test::ChooseCommand(program, 33016);
        ASSERT_FALSE(chosen.empty()) << "the demo catalog has orders tables";
        CTableView* view = FindTableView(frame, "Заявки");
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view->GetOptions().composite, 0);
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                platform::ui::FindWindow(view->GetList())->Client()->grab();
                return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
            },
            20s));
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::WidgetOf(frame.m_hWnd)
                ->grab()
                .save(QString::fromLocal8Bit(folder) + "/composite-view.png");
    });
}

// "Обновить таблицу" asks the server for the view's table again: the controller waits for it, the
// refresh command is off until the snapshot has come, and the rows are there again after it.
TEST(TableViewDialogsRun, RefreshingAViewAsksTheServerForItsTableAgain) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& controller = program.GetBinding(0)->GetController();
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        CTableView* view = OpenTableView(program, 32959, "DEALS_TQ");
        ASSERT_NE(view, nullptr);
        const auto rows = [&] { return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0); };
        ASSERT_TRUE(program.PumpUntil([&] { return rows() >= 1 && controller.IsReady(); }, 20s));
        const LRESULT before = rows();
        ASSERT_TRUE(controller.GetAwaitedTable().empty());
        // The simulator can answer while the menu's events are still pumped: the wait is looked
        // for between events, not after the click.
        bool asked = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            asked = asked || (!controller.IsReady() && controller.GetAwaitedTable() == "DEALS_TQ");
        });
        watch.start(0);
        ChooseOnFirstRow(*view, {"Обновить таблицу"});
        EXPECT_TRUE(program.PumpUntil([&] { return asked && controller.IsReady(); }, 20s))
            << "the table is asked for and comes";
        watch.stop();
        EXPECT_TRUE(controller.GetAwaitedTable().empty());
        EXPECT_TRUE(program.PumpUntil([&] { return rows() >= before; }, 10s));
    });
}

// The look dialog of a view closes with Escape and with its "Отмена", as it does with "Ок".
TEST(TableViewDialogsRun, TheLookDialogClosesWithEscapeAndItsCancel) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        CTableView* view = OpenTableView(program, 32958, "ORDERS_TQ");
        ASSERT_NE(view, nullptr);
        const struct {
            const char* how;
            std::function<void(HWND)> leave;
        } ways[] = {
            {"Escape", [](HWND) { ui_input::Key(Qt::Key_Escape); }},
            {"Отмена", [](HWND dialog) { program_test::ClickButton(dialog, IDCANCEL); }},
            {"Ок", [](HWND dialog) { program_test::ClickButton(dialog, IDOK); }},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.how);
            const SLeft left = LeaveModalDialog(
                [&] {
                    ChooseOnFirstRow(*view, {"Настройки вида", "Настроить..."});
                },
                way.leave);
            EXPECT_EQ(left.caption, "Вид окна");
            EXPECT_TRUE(left.went);
        }
    });
}

}  // namespace
