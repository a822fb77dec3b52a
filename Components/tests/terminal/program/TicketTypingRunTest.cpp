// The order ticket as a Russian trader types into it, in the running program against the demo market:
// the fields show what was typed, a comma goes out as a point, and a negative price, a fraction of a
// lot and a quantity above the ticket's maximum go nowhere unless the user says so. The ticket opens
// from the quotes by F2 on a row of a share traded in lots of 100, and its first "Расчёт" counts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "platform/ui/dialogs/MessageBox.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;
using namespace program_test;

// The ticket as F2 opens it on the row of that code in the share board's quotes, clicked first.
CTabEdit_Order2* TicketFromQuotesRow(program::CProgram& program, const std::string& code) {
    CTableView* quotes = OpenBoardQuotes(program, "TQBR");
    if (!quotes) return nullptr;
    const HWND list = quotes->GetList();
    for (int i = 0; i < ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
        QvDb2::CRow values;
        std::int64_t key = -1;
        QvDb2::CTable& table = quotes->GetRepresentation()->GetTableAndRow(i, &values, &key);
        if (std::string(values.GetField(table, "I_NAME").GetString()) != code) continue;
        ::SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
        Paint(list);
        RECT item{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        QWidget* client = platform::ui::FindWindow(list)->Client();
        QTest::mouseClick(client, Qt::LeftButton, {}, QPoint(item.left + 20, (item.top + item.bottom) / 2));
        QTest::keyClick(client, Qt::Key_F2);
        CTabEdit_Order2* ticket = nullptr;
        program.PumpUntil([&] { return (ticket = ticket_test::OpenTicket(program)) != nullptr; }, 5s);
        return ticket;
    }
    ADD_FAILURE() << "no quotes row of " << code;
    return nullptr;
}

void RetypeTicketField(HWND dialog, int id, const char* text) { Retype(::GetDlgItem(dialog, id), text); }

// Once the demo has loaded, the ticket of CCIT, a share traded in lots of 100, with no question asked
// before an order goes.
CTabEdit_Order2* OpenCcitTicket(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s)) return nullptr;
    program.GetController()->GetSettings()->SetWarning("order", false);
    return TicketFromQuotesRow(program, "CCIT");
}

// Enter, where the user's hands are: in the quantity field.
void PressEnter(HWND dialog) {
    QTest::keyClick(platform::ui::WidgetOf(::GetDlgItem(dialog, IDC_TICKET_QUANTITY)), Qt::Key_Return);
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

TEST(TicketTypingRun, WhatIsTypedIsShownAndOnlyAWholePositiveOrderGoesWithThePoint) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = OpenCcitTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        ASSERT_EQ(ticket_test::TicketText(dialog, IDC_EDITOR_INSTRUMENT), "CCIT");

        // The first "Расчёт" shown counts CCIT's lots of 100, not the lots of the ticket's first share.
        const std::string offered = ticket_test::TicketText(dialog, IDC_TICKET_PRICE);
        ASSERT_FALSE(offered.empty()) << "the ticket offers the best price";
        const std::string lots = ticket_test::TicketText(dialog, IDC_TICKET_QUANTITY);
        if (!lots.empty()) {
            EXPECT_DOUBLE_EQ(Number(ticket_test::TicketText(dialog, IDC_TICKET_ORDER_SUM)),
                             Number(offered) * Number(lots) * 100)
                << offered << " x " << lots;
        }
        RetypeTicketField(dialog, IDC_TICKET_QUANTITY, "3");
        EXPECT_DOUBLE_EQ(Number(ticket_test::TicketText(dialog, IDC_TICKET_ORDER_SUM)),
                         Number(offered) * 300);

        // "-3" into the emptied price shows as typed, and is refused by the field's name.
        RetypeTicketField(dialog, IDC_TICKET_PRICE, "-3");
        EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_PRICE), "-3");
        PressEnter(dialog);
        program.Pump(500ms);
        EXPECT_EQ(ticket_test::OpenTicket(program), ticket) << "the ticket stays open";
        EXPECT_TRUE(Told(program, "«Цена»")) << testing::PrintToString(Events(program));

        // "1,5" lots shows its mark and is no whole number of lots; a Russian decimal price goes with
        // the point.
        std::string russian = offered;
        for (char& c : russian)
            if (c == '.') c = ',';
        RetypeTicketField(dialog, IDC_TICKET_PRICE, russian.c_str());
        RetypeTicketField(dialog, IDC_TICKET_QUANTITY, "1,5");
        EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_QUANTITY), "1,5");
        PressEnter(dialog);
        program.Pump(500ms);
        EXPECT_EQ(ticket_test::OpenTicket(program), ticket);
        EXPECT_TRUE(Told(program, "не является целым числом")) << testing::PrintToString(Events(program));
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "nothing went";

        RetypeTicketField(dialog, IDC_TICKET_QUANTITY, "2");
        PressEnter(dialog);
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() == 1; }, 20s))
            << testing::PrintToString(run.boxes);
        const std::string sent = RequestsOf(recording, "ORDER")[0];
        EXPECT_TRUE(program_test::Holds(sent, "1=CCIT")) << sent;
        EXPECT_TRUE(program_test::Holds(sent, "2=2")) << sent;
        EXPECT_TRUE(program_test::Holds(sent, "3=" + offered)) << "the price with the point: " << sent;
    });
}

// A quantity above the ticket's maximum asks, and Enter alone answers "Нет": nothing goes.
TEST(TicketTypingRun, AQuantityAboveTheMaximumAsksWithNoAsTheDefault) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    std::vector<std::string> asked;
    // The question comes up as the window it is; the other boxes are answered as the demo's are.
    run.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        if (text.find("больше максимального") == std::string::npos) {
            run.boxes.push_back(caption + ": " + text);
            return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
        }
        asked.push_back(text);
        return platform::ui::ShowMessageBox(nullptr, text.c_str(), caption.c_str(), type);
    };
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = OpenCcitTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        RetypeTicketField(dialog, IDC_TICKET_QUANTITY, "2000000000");
        QTimer enter;
        QObject::connect(&enter, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                enter.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        enter.start(20);
        PressEnter(dialog);
        program.Pump(500ms);
        enter.stop();
        ASSERT_EQ(asked.size(), 1u) << testing::PrintToString(run.boxes);
        EXPECT_EQ(ticket_test::OpenTicket(program), ticket) << "the ticket stays open";
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "Enter answered no";
    });
}

}  // namespace
