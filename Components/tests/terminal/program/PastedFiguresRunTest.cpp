// Figures pasted into the order ticket with Ctrl+V, as a trader brings them from elsewhere, in the
// running program against the demo market: each keeps every character it came with, reaches the
// wire as the number it is, or is refused as it was given; none is cut at a character or rounded
// onto the step on its way. A price and a lot copied from the quotes with Ctrl+C paste as the
// numbers the table showed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/foundation/TypedNumber.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/tables/Table.h"
#include "terminal/tables/representations/TableRepresentationBase.h"
#include "terminal/tableview/ui/TableView.h"

// Named, so that the batched build keeps these helpers apart from the other run tests'.
namespace pasted_figures_run {

using namespace std::chrono_literals;
using namespace program_test;

// The row of that code in the view, or -1.
int RowOf(CTableView& view, const std::string& code) {
    const HWND list = view.GetList();
    for (int i = 0; i < ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
        QvDb2::CRow values;
        QvDb2::CTable& table = view.GetRepresentation()->GetTableAndRow(i, &values, nullptr);
        if (std::string(values.GetField(table, "I_NAME").GetString()) == code) return i;
    }
    return -1;
}

// A click on the cell, where a plain click selects it.
void ClickCell(CTableView& view, int row, int cell) {
    const HWND list = view.GetList();
    ::SendMessage(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    Paint(list);
    RECT rect{LVIR_BOUNDS, cell, 0, 0};
    ::SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    QTest::mouseClick(platform::ui::FindWindow(list)->Client(), Qt::LeftButton, {},
                      QPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
}

// The ticket of CCIT (a share of step 1 in lots of 100) as F2 opens it on its quotes row, with no
// question asked before an order goes.
CTabEdit_Order2* OpenCcitTicket(program::CProgram& program, CTableView*& quotes) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s)) return nullptr;
    program.GetController()->GetSettings()->SetWarning("order", false);
    quotes = OpenBoardQuotes(program, "TQBR");
    if (!quotes) return nullptr;
    const int row = RowOf(*quotes, "CCIT");
    if (row < 0) return nullptr;
    ClickCell(*quotes, row, 0);
    QTest::keyClick(platform::ui::FindWindow(quotes->GetList())->Client(), Qt::Key_F2);
    CTabEdit_Order2* ticket = nullptr;
    program.PumpUntil([&] { return (ticket = ticket_test::OpenTicket(program)) != nullptr; }, 5s);
    return ticket;
}

// What the clipboard holds pasted into the emptied field with Ctrl+V.
void PasteClipboard(HWND field) {
    Retype(field, "");
    ui_input::Key(Qt::Key_V, Qt::ControlModifier);
}

// The text put on the clipboard, as another program puts it, and pasted so.
void PasteText(HWND field, const QString& text) {
    Retype(field, "");
    QApplication::clipboard()->setText(text);
    ui_input::Key(Qt::Key_V, Qt::ControlModifier);
}

int CountEvents(program::CProgram& program, const std::string& part) {
    int count = 0;
    for (const std::string& event : Events(program)) count += event.find(part) != std::string::npos;
    return count;
}

void PressEnter(HWND dialog) {
    QTest::keyClick(platform::ui::WidgetOf(::GetDlgItem(dialog, IDC_TICKET_QUANTITY)), Qt::Key_Return);
}

TEST(PastedFiguresRun, APastedFigureGoesAsTheNumberItIsOrIsRefusedAsItWasGiven) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Run([&](program::CProgram& program) {
        CTableView* quotes = nullptr;
        CTabEdit_Order2* ticket = OpenCcitTicket(program, quotes);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        const HWND price = ::GetDlgItem(dialog, IDC_TICKET_PRICE);
        const HWND quantity = ::GetDlgItem(dialog, IDC_TICKET_QUANTITY);
        const std::string offered = ticket_test::TicketText(dialog, IDC_TICKET_PRICE);
        ASSERT_GE(offered.size(), 4u) << "CCIT trades above a thousand: " << offered;
        // "1 339" for 1339: the price grouped as a Russian desktop writes it.
        const std::string grouped =
            offered.substr(0, offered.size() - 3) + " " + offered.substr(offered.size() - 3);

        // Refused as given, and by the field's name; nothing goes.
        const QString group = QString::fromStdString(grouped), off = QString::fromStdString(offered + ",5");
        const struct {
            const char* what;
            QString price, quantity;
            std::string told;
        } refused[] = {
            {"a fraction of a lot", group, QStringLiteral("3,7"),
             "Значение «3,7» поля «Количество» не является целым"},
            {"letters after the lots", group, QStringLiteral("12abc"), "«12abc»"},
            {"a price off the step", off, QStringLiteral("2"),
             "Значение «" + offered + ",5» поля «Цена» не кратно шагу цены 1"},
            {"the typeset minus", QStringLiteral("\u22123"), QStringLiteral("2"),
             "«Цена» должно быть больше нуля"},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.what);
            PasteText(price, c.price);
            PasteText(quantity, c.quantity);
            EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_QUANTITY), c.quantity.toStdString())
                << "as pasted";
            const int told = CountEvents(program, c.told);
            PressEnter(dialog);
            program.Pump(500ms);
            EXPECT_EQ(ticket_test::OpenTicket(program), ticket) << "the ticket stays open";
            EXPECT_EQ(CountEvents(program, c.told), told + 1) << testing::PrintToString(Events(program));
            EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "nothing went";
        }
        EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_PRICE), "-3")
            << "the typeset minus is the minus";

        // Grouped in threes, the price is the number it shows; the sum has the instrument's decimals,
        // and lots too many for an exact sum have none.
        Paste(price, grouped);
        Paste(quantity, "99999999999999");
        EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_ORDER_SUM), "");
        Paste(quantity, "2");
        EXPECT_EQ(ticket_test::TicketText(dialog, IDC_TICKET_ORDER_SUM),
                  std::to_string(std::stoll(offered) * 200));
        PressEnter(dialog);
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() == 1; }, 20s))
            << testing::PrintToString(Events(program));
        std::string sent = RequestsOf(recording, "ORDER")[0];
        EXPECT_TRUE(Holds(sent, "1=CCIT")) << sent;
        EXPECT_TRUE(Holds(sent, "2=2")) << sent;
        EXPECT_TRUE(Holds(sent, "3=" + offered)) << sent;

        // A price and a lot copied from the quotes with Ctrl+C paste as the numbers the table showed.
        ticket = ticket_test::OpenTicket(program);
        if (!ticket) ticket = OpenCcitTicket(program, quotes);
        ASSERT_NE(ticket, nullptr);
        const HWND again = ticket->GetEditorWindow();
        const int row = RowOf(*quotes, "CCIT");
        ASSERT_GE(row, 0);
        const auto copyCell = [&](const char* acronym) {
            const int cell = ListColumnOf(*quotes, acronym);
            if (cell < 0) return false;
            ClickWindowTab(::GetParent(quotes->m_hWnd));
            ClickCell(*quotes, row, cell);
            QTest::keyClick(platform::ui::FindWindow(quotes->GetList())->Client(), Qt::Key_C,
                            Qt::ControlModifier);
            return true;
        };
        const auto shown = [&](const char* acronym) {
            QvDb2::CRow values;
            QvDb2::CTable& table = quotes->GetRepresentation()->GetTableAndRow(row, &values, nullptr);
            return values.GetField(table, acronym).GetDouble();
        };
        ASSERT_TRUE(copyCell("I_OFFER")) << "the quotes show the offer";
        const double offer = shown("I_OFFER");
        PasteClipboard(::GetDlgItem(again, IDC_TICKET_PRICE));
        EXPECT_EQ(TypedNumberOr(ticket_test::TicketText(again, IDC_TICKET_PRICE), -1), offer)
            << ticket_test::TicketText(again, IDC_TICKET_PRICE);
        if (copyCell("I_LOTSIZE")) {
            PasteClipboard(::GetDlgItem(again, IDC_TICKET_QUANTITY));
            EXPECT_EQ(TypedNumberOr(ticket_test::TicketText(again, IDC_TICKET_QUANTITY), -1),
                      shown("I_LOTSIZE"))
                << ticket_test::TicketText(again, IDC_TICKET_QUANTITY);
        }
        Paste(::GetDlgItem(again, IDC_TICKET_QUANTITY), "1");
        PressEnter(again);
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() == 2; }, 20s))
            << testing::PrintToString(Events(program));
        sent = RequestsOf(recording, "ORDER")[1];
        EXPECT_TRUE(Holds(sent, "2=1")) << sent;
        EXPECT_TRUE(Holds(sent, "3=" + std::to_string(std::llround(offer)))) << sent;
    });
}

}  // namespace pasted_figures_run
