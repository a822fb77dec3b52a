// The order ticket in the running program against the ticket market (the demo with a board for each
// order transaction the ticket knows): the kind and layout of each board, the TOD/TOM swap's yield
// over the trading calendar, the broker-reference search over a list too long to show, an incoming
// order executed, and an order row's hedge and valid-until dates.
#include <gtest/gtest.h>

#include <QWidget>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/controls/DateTimePicker.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"

namespace {

using namespace std::chrono_literals;

using ticket_test::OpenTicket;
using ticket_test::TicketText;
using ticket_test::TicketVisible;

// The demo market with the ticket's boards; `extra` adds simulator options.
std::vector<std::string> TicketMarket(std::vector<std::string> extra = {}) {
    std::vector<std::string> args =
        program_test::DemoMarket({"--catalog", program_test::Scenario("ticket-catalog.xml"), "--data",
                                  program_test::Scenario("ticket-market.txt"), "--server-param",
                                  "QV_MARKETS=TQBR,PSFU,EQRP,PSRP,PTEQ,RPMO,GCRP,GCTM,GMEX,KASE,CETS,BEX"});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

LRESULT ComboCount(HWND dialog, int id) { return ::SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0); }

std::string ComboItem(HWND dialog, int id, int index) {
    char text[256] = "";
    ::SendDlgItemMessage(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index),
                         reinterpret_cast<LPARAM>(text));
    return text;
}

void SelectInstrument(HWND dialog, const char* code) {
    EXPECT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), code));
}

std::string Date(HWND dialog, int id) {
    SYSTEMTIME time{};
    if (::SendDlgItemMessage(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID)
        return "";
    char text[24];
    std::snprintf(text, sizeof text, "%02u.%02u.%04u", time.wDay, time.wMonth, time.wYear);
    return text;
}

void GrabDialog(HWND dialog, const std::string& name) {
    if (QWidget* widget = platform::ui::WidgetOf(dialog)) program_test::Grab(widget->window(), name);
}

// Opens the ticket on the board, with that instrument when one is named.
CTabEdit_Order2* TicketOn(program::CProgram& program, const char* board, const char* instrument) {
    program.GetController()->SetCurrentMarket(0, board);
    CTabEdit_Order2* ticket = ticket_test::PressNewOrderKey(program);
    if (ticket && instrument) SelectInstrument(ticket->GetEditorWindow(), instrument);
    return ticket;
}

TEST(OrderTicketBoardsRun, EachBoardLaysTheTicketOutForItsTransactionKind) {
    program_test::CDemoRun run(TicketMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const struct SCase {
            const char* board;
            const char* instrument;
            int kind;
            const char* priceCaption;
            bool route, swapRates;
            const char* grab;
        } cases[] = {
            {"EQRP", nullptr, 0, "Цена:", false, false, nullptr},
            {"TQBR", "WRYI", 1, "Цена:", false, false, nullptr},
            {"PTEQ", "PTSB", 2, "Цена:", false, false, "order-ticket-negotiated"},
            {"RPMO", "RPVL", 3, "Сумма:", false, false, nullptr},
            {"PSFU", "WRIPH7", 4, "Цена:", false, false, nullptr},
            {"GCRP", "GCVL", 7, "Сумма:", false, false, nullptr},
            {"GCTM", "GTVL", 8, "Сумма:", false, false, nullptr},
            {"GMEX", "GOLD", 9, "Цена:", true, false, nullptr},
            {"KASE", "KZTK", 10, "Цена:", false, false, nullptr},
            {"CETS", "USDRUB_TOM", 1, "Цена:", false, false, nullptr},
            {"CETS", "USDRUB_TODTOM", 11, "Цена:", false, true, "order-ticket-todtom"},
            {"BEX", "BXVL", 12, "Цена:", false, false, "order-ticket-bex"},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::string(c.board) + " " + (c.instrument ? c.instrument : ""));
            CTabEdit_Order2* ticket = TicketOn(program, c.board, c.instrument);
            ASSERT_NE(ticket, nullptr);
            const HWND dialog = ticket->GetEditorWindow();
            EXPECT_EQ(ticket->GetTransactionKind(), c.kind);
            EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE_LABEL), c.priceCaption);
            EXPECT_EQ(TicketVisible(dialog, IDC_TICKET_ROUTE), c.route) << "the route beside the instrument";
            EXPECT_EQ(TicketVisible(dialog, IDC_TICKET_YIELD), c.swapRates) << "the swap's rates";
            if (c.kind == 9) {
                EXPECT_EQ(ComboCount(dialog, IDC_TICKET_ROUTE), 2) << "routes_dict";
            }
            if (c.kind == 2) {
                EXPECT_EQ(ComboCount(dialog, IDC_TICKET_PARTNER), 2) << "the deal boards' firms";
                EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_PARTNER));
            }
            if (c.kind == 12) {
                EXPECT_EQ(ComboCount(dialog, IDC_TICKET_INITIATOR), 2) << "the BEX firms";
                EXPECT_EQ(TicketText(dialog, IDC_TICKET_LAST_PRICE + 1), "Расчетная цена");
            }
            EXPECT_TRUE(ticket->IsReadyToSend()) << "the trader has an account on the board";
            EXPECT_EQ(ComboCount(dialog, IDC_TICKET_DEPO), 2) << "RTS_DEPO";
            if (c.grab) GrabDialog(dialog, c.grab);
            program_test::ClickButton(dialog, IDCANCEL);
            ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        }
    });
}

// The days from today in the calendar's notation.
std::string DayFromToday(int days) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const std::chrono::sys_days today{std::chrono::year_month_day{
        std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
        std::chrono::day{static_cast<unsigned>(local.tm_mday)}}};
    const std::chrono::year_month_day day{today + std::chrono::days{days}};
    char text[16];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
    return text;
}

// Tomorrow and the day after are holidays and the third day a working day, whatever weekdays they
// fall on: the next trading day is 3 days away, and a swap price of 0.5 over the base rate 250 (the
// instrument's market price) yields 0.5 * 365 * 100 / (3 * 250). The rows take the keys of the demo's
// and the ticket market's CETS days, so that none of theirs (04.01.2027 a holiday) falls among these.
TEST(OrderTicketBoardsRun, TheTodTomSwapYieldsItsPriceOverTheDaysToTheNextTradingDay) {
    testing_support::TempDir folder;
    testing_support::WriteAll(folder.file("calendar.txt"),
                              "data TRADING_CALENDAR 3 1=CETS 2=" + DayFromToday(1) + " 3=210\n" +
                                  "data TRADING_CALENDAR 4 1=CETS 2=" + DayFromToday(2) + " 3=210\n" +
                                  "data TRADING_CALENDAR 101 1=CETS 2=" + DayFromToday(3) + " 3=211\n" +
                                  "data TRADING_CALENDAR 102 1=CETS 2=" + DayFromToday(4) + " 3=211\n");
    program_test::CDemoRun run(TicketMarket({"--data", folder.file("calendar.txt")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTabEdit_Order2* ticket = TicketOn(program, "CETS", "USDRUB_TODTOM");
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        ASSERT_EQ(ticket->GetTransactionKind(), 11);
        EXPECT_EQ(ticket->DaysToNextTradingDay(), 3);
        program_test::Retype(::GetDlgItem(dialog, IDC_TICKET_PRICE), "0.5");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_YIELD), "24.333333");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

// The KASE account has 1001 broker references: none is listed, and what the user types is looked
// up in the worker, in list order and whatever the case of its Cyrillic letters.
TEST(OrderTicketBoardsRun, ALongBrokerReferenceListIsSearchedAsTheUserTypes) {
    program_test::CDemoRun run(TicketMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTabEdit_Order2* ticket = TicketOn(program, "KASE", "KZTK");
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(ticket->GetBrokerRefs().size(), 1001u);
        EXPECT_EQ(ComboCount(dialog, IDC_TICKET_BROKERREF), 0) << "too many to list";
        const HWND refs = ::GetDlgItem(dialog, IDC_TICKET_BROKERREF);
        ASSERT_TRUE(program_test::DismissNotices(program));
        // Typed over what the field holds; the rest of the text once the first letter's hits have
        // dropped the list, which must not take the keys.
        auto type = [&](const std::string& text) {
            program_test::Retype(refs, text.substr(0, 1));
            EXPECT_TRUE(
                program.PumpUntil([&] { return ::SendMessage(refs, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 10s))
                << "the hits of " << text.substr(0, 1) << " drop the list";
            ui_input::Type(text.substr(1));
        };

        type("кз");
        ASSERT_TRUE(program.PumpUntil([&] { return ComboCount(dialog, IDC_TICKET_BROKERREF) == 100; }, 10s))
            << "every tenth reference holds \"Кз\"";
        EXPECT_EQ(ComboItem(dialog, IDC_TICKET_BROKERREF, 0), "KZ0010Кз");
        EXPECT_EQ(ComboItem(dialog, IDC_TICKET_BROKERREF, 99), "KZ1000Кз");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_BROKERREF), "кз") << "the typed text stays";

        type("kz");
        ASSERT_TRUE(program.PumpUntil([&] { return ComboCount(dialog, IDC_TICKET_BROKERREF) == 1000; }, 10s));
        EXPECT_EQ(ComboItem(dialog, IDC_TICKET_BROKERREF, 0), "KZ0001");
        EXPECT_EQ(ComboItem(dialog, IDC_TICKET_BROKERREF, 999), "KZ1000Кз") << "the first thousand, in order";

        // Typing on: only the last text's hits stay.
        type("KZ");
        type("KZ1001");
        ASSERT_TRUE(program.PumpUntil([&] { return ComboCount(dialog, IDC_TICKET_BROKERREF) == 1; }, 10s));
        program.Pump(500ms);
        EXPECT_EQ(ComboCount(dialog, IDC_TICKET_BROKERREF), 1);
        EXPECT_EQ(ComboItem(dialog, IDC_TICKET_BROKERREF, 0), "KZ1001");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

TEST(OrderTicketBoardsRun, AnIncomingOrderIsAnsweredAndAnOrderRowBringsItsDates) {
    program_test::CDemoRun run(TicketMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CQvAdminController* admin = program.GetController();

        // Executing the incoming sell answers it with a buy; its board and client stay open to choose.
        SEditRowRequest incoming;
        incoming.m_nServer = 0;
        incoming.m_strTable = "INORDERS_PTEQ";
        incoming.m_nRowKey = 501;
        incoming.m_nOperation = SEditRowRequest::kEdit;
        incoming.m_nKind = 3;
        incoming.m_strMarket = "PTEQ";
        admin->ShowRowEditor(incoming);
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "PTSB");
        EXPECT_TRUE(ticket->IsBuy());
        EXPECT_EQ(ticket->GetOrderCode(), 9501);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_EDITOR_MARKET)));
        program_test::ClickButton(dialog, IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));

        // A copy of the hedging order: the hedge and valid-until boxes checked with their dates.
        ASSERT_NE(program_test::ChooseOnOrdersList(program, "GMEX", "ORDERS_GMEX", 601, "Копировать..."),
                  nullptr);
        ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "GOLD");
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_TICKET_HEDGE), BST_CHECKED);
        EXPECT_EQ(Date(dialog, IDC_TICKET_HEDGE_DATE), "15.03.2027");
        EXPECT_EQ(::IsDlgButtonChecked(dialog, IDC_TICKET_VALID_UNTIL), BST_CHECKED);
        EXPECT_EQ(Date(dialog, IDC_TICKET_VALID_DATE), "20.03.2027");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

}  // namespace
