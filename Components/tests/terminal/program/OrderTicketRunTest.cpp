// The order ticket in the running program against the demo market: the new-order command opens it
// for the trader's TQBR account, the last price follows the walk, another market lays it out anew,
// and a second command re-targets the open ticket. It sends: a TQBR limit buy goes once after its
// confirmation and shows in the orders table, Enter sends as well, the server's refusal of a cancel
// is shown, and a market price goes as the board's market order. An order's editor sends nothing until
// the user sends: then the board's move, or the cancel and, once echoed, the new order.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/text/Text.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ComboBox.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/orders/ui/TabEditOrder2.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/res/orders/Resource.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/protocol/controller/BaseDataSrc.h"
#include "platform/ui/controls/ListView.h"
#include "terminal/tableview/ui/TableView.h"

namespace {

using namespace std::chrono_literals;

using ticket_test::FillTicket;
using ticket_test::kNewOrderKey;
using ticket_test::OpenTicket;
using ticket_test::TicketText;
using ticket_test::TicketVisible;

// Space in the ticket turns its direction round.
constexpr UINT kToggleDirectionCommand = 33443;

bool ChooseInstrument(HWND dialog, const char* code) {
    return program_test::ChooseInComboByPrefix(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT), code);
}

// The new-order command chosen as the user chooses it, and the ticket it opens waited for.
void ChooseNewOrder(program::CProgram& program) { ticket_test::PressNewOrderKey(program); }

void GrabTicket(HWND dialog, const std::string& name) {
    if (QWidget* widget = platform::ui::WidgetOf(dialog)) program_test::Grab(widget->window(), name);
}

TEST(OrderTicketRun, TheNewOrderKeyOpensTheTicketForTheTradersAccountWithAMovingLastPrice) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CTabEdit_Order2* ticket = ticket_test::OpenTqbrTicket(program);
        ASSERT_NE(ticket, nullptr) << "the key opens the order ticket";
        const HWND dialog = ticket->GetEditorWindow();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(::IsWindowVisible(dialog));
        EXPECT_EQ(platform::ui::WindowText(dialog), "Новая заявка");

        // The demo trader, its TQBR account and broker reference, the board's instruments.
        const std::string client =
            program.GetController()->GetServerController(0)->GetAccountModel()->GetCurrentClient().fullName;
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_CLIENT), client);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_ACCOUNT), "L01-00000F00");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_BROKERREF), "TR01");
        EXPECT_GT(::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_GETCOUNT, 0, 0), 1);
        EXPECT_TRUE(ticket->IsReadyToSend());
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK)));
        EXPECT_EQ(ticket->GetTransactionKind(), 1) << "TQBR's order transaction is ORDER";
        EXPECT_EQ(ticket->GetQuotesTable(), "QUOTES_TQ");
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_MORE));
        EXPECT_FALSE(TicketVisible(dialog, IDC_TICKET_IN_SYSTEM))
            << "the destination belongs to the extended form";
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE_LABEL), "Цена:");
        GrabTicket(dialog, "order-ticket-tqbr");

        // The last price of the instrument follows the quotes.
        ASSERT_TRUE(ChooseInstrument(dialog, "WRYI"));
        ASSERT_TRUE(
            program.PumpUntil([&] { return !TicketText(dialog, IDC_TICKET_LAST_PRICE).empty(); }, 20s));
        const std::string first = TicketText(dialog, IDC_TICKET_LAST_PRICE);
        EXPECT_TRUE(
            program.PumpUntil([&] { return TicketText(dialog, IDC_TICKET_LAST_PRICE) != first; }, 120s))
            << "the walk moves the last price from " << first;
        EXPECT_NE(TicketText(dialog, IDC_TICKET_INSTRUMENT_BOX).find("лот="), std::string::npos);

        // " Больше..." extends it: the destination and the remainder come in.
        program_test::ClickButton(dialog, IDC_TICKET_MORE);
        EXPECT_TRUE(ticket->IsExtended());
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_IN_SYSTEM));
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_REMAINDER));
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_MORE), " Меньше");
        EXPECT_GT(::SendDlgItemMessage(dialog, IDC_TICKET_REMAINDER, CB_GETCOUNT, 0, 0), 0);
        RECT okExtended{};
        ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okExtended);
        GrabTicket(dialog, "order-ticket-tqbr-extended");

        // A second command re-targets the open ticket.
        ChooseNewOrder(program);
        EXPECT_EQ(OpenTicket(program), ticket);
        EXPECT_EQ(ticket->GetEditorWindow(), dialog);

        // Another board: its own layout, quotes and accounts.
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        EXPECT_EQ(ticket->GetQuotesTable(),
                  program.GetBinding(0)->GetController().MapMarketToQuotesTable("PSFU"));
        EXPECT_NE(ticket->GetQuotesTable(), "QUOTES_TQ");
        EXPECT_EQ(ticket->GetTransactionKind(), 4) << "PSFU's order transaction is FUTADDORDER";
        EXPECT_GT(::SendDlgItemMessage(dialog, IDC_EDITOR_INSTRUMENT, CB_GETCOUNT, 0, 0), 1)
            << "the futures whose quotes name their issuer";
        ASSERT_TRUE(ChooseInstrument(dialog, "BAOKM7"));
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE_LABEL), "Своп.цена:") << "settlement type 205";
        RECT okFutures{};
        ::GetWindowRect(::GetDlgItem(dialog, IDOK), &okFutures);
        EXPECT_LT(okFutures.top, okExtended.top) << "the futures layout is shorter";
        GrabTicket(dialog, "order-ticket-psfu");

        program_test::ClickButton(dialog, IDCANCEL);
        EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
    });
}

// The trade settings put the sell button on top and the sell button first in the cursor order: the
// ticket opens selling with the focus there, inside the screen's work area, and keeps its help to
// itself.
TEST(OrderTicketRun, TheTradeSettingsSwapTheDirectionButtonsAndGiveTheFirstFocus) {
    program_test::CDemoRun run;
    std::vector<std::string> opened;
    run.Peers().openDocument = [&](const std::string& target) {
        opened.push_back(target);
        return true;
    };
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CQvAdminController* admin = program.GetController();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        admin->GetSettings()->m_trade.UseUpSellDirection = true;
        admin->GetSettings()->m_trade.Controls = {{IDC_TICKET_SELL, "sell"},
                                                  {IDC_TICKET_QUANTITY, "quantity"}};
        ChooseNewOrder(program);
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        RECT buy{}, sell{};
        ::GetWindowRect(::GetDlgItem(dialog, IDC_TICKET_BUY), &buy);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_TICKET_SELL), &sell);
        EXPECT_LT(sell.top, buy.top) << "sell stands above buy";
        EXPECT_EQ(sell.left, buy.left);
        EXPECT_FALSE(ticket->IsBuy()) << "the sell button first in the order chooses selling";
        QWidget* window = platform::ui::WidgetOf(dialog)->window();
        EXPECT_EQ(window->focusWidget(), platform::ui::WidgetOf(::GetDlgItem(dialog, IDC_TICKET_SELL)));

        RECT placed{};
        ::GetWindowRect(dialog, &placed);
        const QRect work = window->screen()->availableGeometry();
        EXPECT_GE(placed.left, work.left());
        EXPECT_GE(placed.top, work.top());
        EXPECT_LE(placed.right, work.left() + work.width());

        const size_t boxes = run.boxes.size();
        ui_input::Key(Qt::Key_F1);
        program.Pump(100ms);
        EXPECT_EQ(run.boxes.size(), boxes) << "the ticket's help topic shows nothing of the manual";
        EXPECT_TRUE(opened.empty()) << "F1 asks the ticket's own topic, not the frame's manual";
        GrabTicket(dialog, "order-ticket-sell-on-top");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

SEditRowRequest OrderRow(std::int64_t key, int operation) {
    SEditRowRequest request;
    request.m_nServer = 0;
    request.m_strTable = "ORDERS_TQ";
    request.m_nRowKey = key;
    request.m_nOperation = operation;
    request.m_strMarket = "TQBR";
    return request;
}

// The item of the TQBR order's row menu in the list of orders, the list opened first unless it is;
// false, with the failure told, when the item was not there to choose.
bool ChooseOnOrder(program::CProgram& program, std::int64_t key, const std::string& item) {
    if (CTableView* orders = program_test::FindTableView(*program.GetFrame(), "ORDERS_TQ")) {
        std::string why;
        const bool chosen = program_test::ChooseOnRow(*orders, key, {item}, &why);
        EXPECT_TRUE(chosen) << item << " of the order " << key << ": " << why;
        return chosen;
    }
    return program_test::ChooseOnOrdersList(program, "TQBR", "ORDERS_TQ", key, item) != nullptr;
}

TEST(OrderTicketRun, AnOrderRowLoadsIntoTheTicketAndItsEditorOpensAsTheOrdersOwn) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CQvAdminController* admin = program.GetController();

        // A copy of the sell order 102: its instrument, price and direction.
        ASSERT_TRUE(ChooseOnOrder(program, 102, "Копировать..."));
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "CCIT");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "1322");
        EXPECT_FALSE(ticket->IsBuy()) << "4 on an equity board is a sell";
        EXPECT_TRUE(ticket->IsReadyToSend());
        program_test::ClickButton(dialog, IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));

        // An executed order cannot change: the ticket says so and goes.
        admin->ShowRowEditor(OrderRow(105, SEditRowRequest::kEdit));
        program.Pump(200ms);
        EXPECT_EQ(OpenTicket(program), nullptr);
        const std::vector<std::string> events = program_test::Events(program);
        EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const std::string& e) {
            return e == "Ошибка: Заявку в этом состоянии изменить нельзя.";
        })) << "the reason is shown and logged";

        // An active order: its editor says which order it edits, and its price and lots, the ones the
        // board's move transaction changes, are open; the rest stays the order's.
        ASSERT_TRUE(ChooseOnOrder(program, 103, "Редактировать..."));
        ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        dialog = ticket->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(dialog), "Редактирование заявки 103");
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "NFHH");
        EXPECT_TRUE(ticket->IsBuy()) << "3 on an equity board is a buy";
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "7");
        EXPECT_TRUE(ticket->IsReadyToSend());
        EXPECT_EQ(ticket->GetEditRoad(), CTabEdit_Order2::EEditRoad::kMove);
        for (int id : {IDC_TICKET_PRICE, IDC_TICKET_QUANTITY, IDOK})
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, id))) << id;
        for (int id : {IDC_EDITOR_INSTRUMENT, IDC_TICKET_SELL, IDC_TICKET_MARKET_PRICE})
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, id))) << id;
        program_test::ClickButton(dialog, IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));

        // Executing the buy order 101 answers it with a sell, and neither the buttons nor the key
        // that toggles the direction turn it round.
        SEditRowRequest execute = OrderRow(101, SEditRowRequest::kEdit);
        execute.m_nKind = 3;
        admin->ShowRowEditor(execute);
        ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        dialog = ticket->GetEditorWindow();
        EXPECT_FALSE(ticket->IsBuy());
        const size_t boxes = run.boxes.size();
        program_test::ClickButton(dialog, IDC_TICKET_BUY);
        EXPECT_TRUE(program_test::PressHotKey(kToggleDirectionCommand));
        EXPECT_FALSE(ticket->IsBuy());
        ASSERT_EQ(run.boxes.size(), boxes + 2);
        EXPECT_EQ(run.boxes.back(), "Ошибка: Недопустимая операция при исполнении заявки");
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDC_EDITOR_INSTRUMENT)));
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

TEST(OrderTicketRun, AFuturesAddOrderWithAnExpiryDateOffersValidUntilInTheExtendedForm) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        ASSERT_TRUE(program_test::ChooseMarket(program, "PSFU"));
        ChooseNewOrder(program);
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(ticket->GetTransactionKind(), 4);
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_MARKET_PRICE), "Встречная");
        EXPECT_FALSE(TicketVisible(dialog, IDC_TICKET_VALID_UNTIL));
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_MORE));
        program_test::ClickButton(dialog, IDC_TICKET_MORE);
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_VALID_UNTIL));
        EXPECT_TRUE(TicketVisible(dialog, IDC_TICKET_IN_SYSTEM));
        EXPECT_FALSE(TicketVisible(dialog, IDC_TICKET_REMAINDER)) << "kind 4 has no remainder row";
        RECT until{}, comment{}, ok{};
        ::GetWindowRect(::GetDlgItem(dialog, IDC_TICKET_VALID_UNTIL), &until);
        ::GetWindowRect(::GetDlgItem(dialog, IDC_TICKET_COMMENT), &comment);
        ::GetWindowRect(::GetDlgItem(dialog, IDOK), &ok);
        EXPECT_LT(until.bottom, comment.top) << "the comment follows the date";
        EXPECT_LT(comment.bottom, ok.top);
        GrabTicket(dialog, "order-ticket-futures-extended");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

// ---- sending ----

using program_test::Holds;
using program_test::RecordedRun;
using program_test::RequestsOf;

QvDb2::CTable& Orders(program::CProgram& program) {
    return *program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
}

// The key of the first order row of that instrument and price; -1 when none.
std::int64_t FindOrder(program::CProgram& program, const std::string& code, double price) {
    QvDb2::CTable& orders = Orders(program);
    std::vector<QvDb2::CRow> rows;
    orders.GetAllRows(rows);
    for (const QvDb2::CRow& row : rows) {
        const char* name = row.GetField(orders, "I_SECCODE").GetString();
        if (name && name == code && row.GetField(orders, "I_PRICE").GetDouble() == price)
            return row.GetField(orders, "I_RID").GetInt64();
    }
    return -1;
}

int Condition(program::CProgram& program, std::int64_t key) {
    const CVarType& value = Orders(program).GetField(key, "I_ORDER_CONDITION");
    CVarType copy = value;
    return copy.ChangeType(VT_I4) ? copy.GetLong() : -1;
}

TEST(OrderTicketSendRun, ALimitBuyIsConfirmedSentOnceAndShowsInTheOrdersTable) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        program.GetController()->GetSettings()->SetWarning("order", true);
        const HWND dialog = FillTicket(program, "ZWUW", "300.5", "3");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK))) << "the trader's account lets it send";
        if (QWidget* widget = platform::ui::WidgetOf(dialog))
            program_test::Grab(widget->window(), "ticket-send");

        // The confirmation comes; a second OK meanwhile sends nothing more.
        bool secondClick = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const HWND confirmation = program_test::OpenConfirmation(program);
            if (!confirmation || !::IsWindowVisible(confirmation)) return;
            timer.stop();
            if (::IsWindow(dialog)) ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
            secondClick = true;
            program_test::ClickButton(confirmation, IDOK);
        });
        timer.start(20);
        program_test::ClickButton(dialog, IDOK);
        EXPECT_TRUE(secondClick) << "the order was confirmed";
        EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s))
            << "the ticket closes once the order went";

        ASSERT_TRUE(program.PumpUntil([&] { return FindOrder(program, "ZWUW", 300.5) >= 0; }, 20s));
        EXPECT_EQ(Condition(program, FindOrder(program, "ZWUW", 300.5)), 13) << "below the market it rests";
        const std::vector<std::string> sent = RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 1u) << "one order for one confirmation";
        for (const char* field : {"1=ZWUW", "2=3", "3=300.5", "5=B", "6=L", "7=L01-00000F00", "8=TQBR",
                                  "10=119", "11=24", "13=2"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
        EXPECT_FALSE(Holds(sent[0], "14=")) << "the server time is set: " << sent[0];
    });
}

TEST(OrderTicketSendRun, EnterSendsAndABuyAboveTheMarketFills) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        program.GetController()->GetSettings()->SetWarning("order", false);
        const HWND dialog = FillTicket(program, "CCIT", "99999", "1");
        ASSERT_NE(dialog, nullptr);
        QWidget* quantity = platform::ui::WidgetOf(::GetDlgItem(dialog, IDC_TICKET_QUANTITY));
        ASSERT_NE(quantity, nullptr);
        quantity->setFocus();
        QTest::keyClick(quantity, Qt::Key_Return);
        EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        ASSERT_TRUE(program.PumpUntil([&] { return FindOrder(program, "CCIT", 99999) >= 0; }, 20s));
        const std::int64_t key = FindOrder(program, "CCIT", 99999);
        EXPECT_TRUE(program.PumpUntil([&] { return Condition(program, key) == 14; }, 20s))
            << "a buy above the last price trades at once";
        EXPECT_EQ(RequestsOf(recording, "ORDER").size(), 1u);

        // An empty quantity is named, and nothing goes.
        const HWND empty = FillTicket(program, "CCIT", "1000", "");
        ASSERT_NE(empty, nullptr);
        program_test::ClickButton(empty, IDOK);
        EXPECT_NE(OpenTicket(program), nullptr) << "the ticket stays open";
        program_test::ClickButton(empty, IDCANCEL);
        program.Pump(300ms);
        EXPECT_EQ(RequestsOf(recording, "ORDER").size(), 1u);
    });
}

SEditRowRequest OrderRowOfKind(std::int64_t key, int operation, int kind) {
    SEditRowRequest request;
    request.m_nServer = 0;
    request.m_strTable = "ORDERS_TQ";
    request.m_nRowKey = key;
    request.m_nOperation = operation;
    request.m_nKind = kind;
    request.m_strMarket = "TQBR";
    return request;
}

TEST(OrderTicketSendRun, ACancelGoesAsTheBoardsCancelAndTheServersRefusalIsShown) {
    // The second cancel leaves before the first one's answer, and the server has nothing left to cancel.
    RecordedRun({"--answer-delay", "700"}, [](program::CProgram& program, const std::string& recording) {
        CQvAdminController* admin = program.GetController();
        admin->GetSettings()->SetWarning("del_order", true);
        ASSERT_TRUE(ChooseOnOrder(program, 102, "Снять"));
        EXPECT_EQ(OpenTicket(program), nullptr) << "a cancel shows no form";
        ASSERT_TRUE(ChooseOnOrder(program, 102, "Снять"));
        ASSERT_TRUE(program.PumpUntil([&] { return Condition(program, 102) == 16; }, 20s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                for (const std::string& event : program_test::Events(program))
                    if (event.find("102 не активна") != std::string::npos) return true;
                return false;
            },
            20s))
            << "the refusal is shown";
        const std::vector<std::string> cancels = RequestsOf(recording, "CANCEL_ORDER");
        ASSERT_EQ(cancels.size(), 2u);
        EXPECT_TRUE(Holds(cancels[0], "1=102")) << cancels[0];
        EXPECT_TRUE(Holds(cancels[0], "3=TQBR")) << cancels[0];
    });
}

TEST(OrderTicketSendRun, AQuoteRowAndAnOrderRowPrefillTheTicketAndTabFollowsTheTradeOrder) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CQvAdminController* admin = program.GetController();
        admin->GetSettings()->m_trade.Controls = {{IDC_TICKET_QUANTITY, "quantity"},
                                                  {IDC_TICKET_PRICE, "price"}};

        // A book level: code, direction (0 a sell), price, the level's volume, order code. The ticket
        // takes the price and the user's own quantity, one lot, never the level's volume.
        SEditRowRequest quote = OrderRowOfKind(SEditRowRequest::kNoRow, SEditRowRequest::kNew, 9);
        quote.m_values = {CVarType("CCIT"), CVarType("0"), CVarType("1300"), CVarType("7"), CVarType("555")};
        admin->ShowRowEditor(quote);
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "CCIT");
        EXPECT_FALSE(ticket->IsBuy());
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "1300");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "1");
        EXPECT_EQ(ticket->GetOrderCode(), 555);

        // Tab goes from the quantity to the price, as the trade settings order them.
        QWidget* quantity = platform::ui::WidgetOf(::GetDlgItem(dialog, IDC_TICKET_QUANTITY));
        ASSERT_NE(quantity, nullptr);
        // Another top-level window of the run (a notice) can take the activation back: ask again.
        program.PumpUntil(
            [&] {
                quantity->window()->activateWindow();
                quantity->setFocus();
                return ::GetFocus() == ::GetDlgItem(dialog, IDC_TICKET_QUANTITY);
            },
            10s);
        ASSERT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDC_TICKET_QUANTITY));
        QTest::keyClick(quantity, Qt::Key_Tab);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(dialog, IDC_TICKET_PRICE));
        program_test::ClickButton(dialog, IDCANCEL);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));

        // An order row: client, code, direction code (3 a buy, at the ask), quantity, account, reference.
        SEditRowRequest order = OrderRowOfKind(SEditRowRequest::kNoRow, SEditRowRequest::kNew, 10);
        order.m_values = {CVarType("2"), CVarType("WRYI"),         CVarType("3"),
                          CVarType("4"), CVarType("L01-00000F00"), CVarType("TR01")};
        admin->ShowRowEditor(order);
        ticket = OpenTicket(program);
        ASSERT_NE(ticket, nullptr);
        dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "WRYI");
        EXPECT_TRUE(ticket->IsBuy());
        EXPECT_FALSE(TicketText(dialog, IDC_TICKET_PRICE).empty()) << "priced at the ask";
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "4");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_ACCOUNT), "L01-00000F00");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_BROKERREF), "TR01");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

// A cancel that comes while a ticket is open (the book's, the row menu's) goes, and the open
// ticket keeps the sell, the client, the price and the quantity the user typed.
TEST(OrderTicketSendRun, ACancelWhileATicketIsOpenGoesAndTheTicketKeepsWhatWasTyped) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        CQvAdminController* admin = program.GetController();
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        admin->GetSettings()->SetWarning("del_order", false);
        const HWND dialog = FillTicket(program, "WRYI", "3001", "2");
        CTabEdit_Order2* ticket = OpenTicket(program);
        ASSERT_TRUE(dialog && ticket);
        program_test::ClickButton(dialog, IDC_TICKET_SELL);
        ASSERT_FALSE(ticket->IsBuy());
        const std::string client = TicketText(dialog, IDC_EDITOR_CLIENT);

        ASSERT_TRUE(ChooseOnOrder(program, 102, "Снять"));
        ASSERT_TRUE(program.PumpUntil([&] { return Condition(program, 102) == 16; }, 20s))
            << "the cancel went";
        const std::vector<std::string> cancels = RequestsOf(recording, "CANCEL_ORDER");
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_TRUE(Holds(cancels[0], "1=102")) << cancels[0];
        ASSERT_EQ(OpenTicket(program), ticket) << "the open ticket stays";
        EXPECT_FALSE(ticket->IsBuy()) << "still a sell";
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_CLIENT), client);
        EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), "WRYI");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "3001");
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "2");
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

// F2 and the row menu's "Купить..." and "Продать..." on a quotes row open the ticket on that row's
// instrument, not on the first of the board's (AAAT).
TEST(OrderTicketSendRun, F2AndTheRowMenuOpenTheTicketOnTheSelectedRowsInstrument) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTableView* quotes = program_test::OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        const HWND list = quotes->GetList();
        // The row of the instrument; -1 when the list shows none.
        const auto rowOf = [&](const std::string& code) {
            for (int i = 0; i < ::SendMessage(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
                QvDb2::CRow values;
                std::int64_t key = -1;
                QvDb2::CTable& table = quotes->GetRepresentation()->GetTableAndRow(i, &values, &key);
                if (std::string(values.GetField(table, "I_NAME").GetString()) == code) return i;
            }
            return -1;
        };
        struct SCase {
            const char* code;
            const char* item;  // null: F2 through the main window
            bool buy;
        } cases[] = {{"KPPM", nullptr, true}, {"WRYI", "Купить...", true}, {"CCIT", "Продать...", false}};
        for (const SCase& c : cases) {
            const int row = rowOf(c.code);
            ASSERT_GE(row, 0) << c.code;
            const POINT at = program_test::ListCellPoint(list, row, 0);
            ui_input::Click(list, at);
            std::string why;
            if (c.item)
                EXPECT_TRUE(ui_input::RightClickAndChoose(list, at, {c.item}, &why)) << c.code << ": " << why;
            else
                EXPECT_TRUE(program_test::ChooseCommand(program, kNewOrderKey));
            CTabEdit_Order2* ticket = OpenTicket(program);
            ASSERT_NE(ticket, nullptr) << c.code;
            const HWND dialog = ticket->GetEditorWindow();
            EXPECT_EQ(TicketText(dialog, IDC_EDITOR_INSTRUMENT), c.code);
            EXPECT_EQ(ticket->IsBuy(), c.buy) << c.code;
            program_test::ClickButton(dialog, IDCANCEL);
            ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        }
    });
}

// ---- editing an order ----

// The editor of the TQBR order that its row menu's "Редактировать..." opens; null when none opened.
CTabEdit_Order2* EditOrder(program::CProgram& program, std::int64_t key) {
    return ChooseOnOrder(program, key, "Редактировать...") ? OpenTicket(program) : nullptr;
}

// Opening an order's editor and leaving it, by Escape or by "Отмена", sends nothing: the order rests
// as it was.
TEST(OrderTicketEditRun, AnOrdersEditorLeftWithEscapeOrCancelSendsNothing) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        for (const bool escape : {true, false}) {
            CTabEdit_Order2* ticket = EditOrder(program, 101);
            ASSERT_NE(ticket, nullptr);
            const HWND dialog = ticket->GetEditorWindow();
            EXPECT_EQ(platform::ui::WindowText(dialog), "Редактирование заявки 101");
            program_test::PumpToShowNothingComes(program);
            if (escape) {
                ui_input::Click(::GetDlgItem(dialog, IDC_TICKET_PRICE),
                                ui_input::CentreOf(::GetDlgItem(dialog, IDC_TICKET_PRICE)));
                ui_input::Key(Qt::Key_Escape);
            } else {
                program_test::ClickButton(dialog, IDCANCEL);
            }
            ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s))
                << (escape ? "Escape" : "Отмена") << " closes the editor";
        }
        program_test::PumpToShowNothingComes(program);
        for (const char* table : {"CANCEL_ORDER", "MOVE_ORDER", "ORDER"})
            EXPECT_TRUE(RequestsOf(recording, table).empty()) << table;
        EXPECT_EQ(Condition(program, 101), 12) << "the order rests as it was";
    });
}

// The board's move transaction takes the new price and the lots in one request: the order keeps its
// number and rests at the new price.
TEST(OrderTicketEditRun, AnEditSentMovesTheOrderToTheNewPrice) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        CTabEdit_Order2* ticket = EditOrder(program, 101);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_QUANTITY), "5");
        program_test::Retype(dialog, IDC_TICKET_PRICE, "3001");
        program_test::ClickButton(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return Orders(program).GetField(101, "I_PRICE").GetDouble() == 3001; }, 20s));
        EXPECT_EQ(Condition(program, 101), 12) << "a buy below the market rests";
        const std::vector<std::string> moves = RequestsOf(recording, "MOVE_ORDER");
        ASSERT_EQ(moves.size(), 1u);
        for (const char* field : {"1=101", "2=3001", "3=5"})
            EXPECT_TRUE(Holds(moves[0], field)) << field << " in " << moves[0];
        EXPECT_TRUE(RequestsOf(recording, "CANCEL_ORDER").empty());
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
    });
}

// The new-order key over an order's editor makes it a new order's ticket: what it sends then is a
// new order, never the move of the order it showed.
TEST(OrderTicketEditRun, TheNewOrderKeyOverAnOrdersEditorMakesANewOrderOfIt) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_NE(EditOrder(program, 101), nullptr);
        CTabEdit_Order2* again = ticket_test::PressNewOrderKey(program);
        ASSERT_NE(again, nullptr);
        const HWND shown = again->GetEditorWindow();
        EXPECT_EQ(platform::ui::WindowText(shown), "Новая заявка");
        EXPECT_EQ(again->GetEditRoad(), CTabEdit_Order2::EEditRoad::kNone);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(shown, IDC_EDITOR_INSTRUMENT)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(shown, IDC_TICKET_SELL)));
        ASSERT_TRUE(program_test::ChooseInComboByPrefix(::GetDlgItem(shown, IDC_EDITOR_INSTRUMENT), "ZWUW"));
        program_test::Retype(shown, IDC_TICKET_PRICE, "300.5");
        program_test::Retype(shown, IDC_TICKET_QUANTITY, "2");
        program_test::ClickButton(shown, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() == 1; }, 20s))
            << testing::PrintToString(program_test::Events(program));
        EXPECT_TRUE(Holds(RequestsOf(recording, "ORDER")[0], "1=ZWUW")) << RequestsOf(recording, "ORDER")[0];
        EXPECT_TRUE(RequestsOf(recording, "MOVE_ORDER").empty());
        EXPECT_EQ(Condition(program, 101), 12);
    });
}

// Offline the move is refused with the reason, and nothing goes: the editor stays with what was typed.
TEST(OrderTicketEditRun, AnEditThatCannotGoSaysWhyAndKeepsTheOrder) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        // Offline the list of orders is not offered: it is open before the connection goes.
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        ASSERT_NE(program_test::OpenTableView(program, 32958, "ORDERS_TQ"), nullptr);
        program.GetBinding(0)->Disconnect(false, true, true);
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 10s));
        CTabEdit_Order2* ticket = EditOrder(program, 103);
        ASSERT_NE(ticket, nullptr);
        const HWND dialog = ticket->GetEditorWindow();
        const size_t events = program_test::Events(program).size();
        program_test::Retype(dialog, IDC_TICKET_PRICE, "1900");
        program_test::ClickButton(dialog, IDOK);
        program.Pump(300ms);
        EXPECT_EQ(OpenTicket(program), ticket) << "the editor stays";
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "1900");
        const std::vector<std::string> log = program_test::Events(program);
        bool said = false;
        for (size_t i = events; i < log.size(); ++i)
            said = said || log[i].find("нет связи") != std::string::npos;
        EXPECT_TRUE(said) << testing::PrintToString(log);
        for (const char* table : {"CANCEL_ORDER", "MOVE_ORDER", "ORDER"})
            EXPECT_TRUE(RequestsOf(recording, table).empty()) << table;
        program_test::ClickButton(dialog, IDCANCEL);
    });
}

// The demo market whose catalog has no move transaction: an edit goes as the order's cancel and, once
// the server has echoed it, a new order.
void RecordedRunWithoutMove(const std::vector<std::string>& extra,
                            const std::function<void(program::CProgram&, const std::string&)>& body,
                            const std::string& refusal = {}) {
    testing_support::TempDir folder;
    // The session's refusals, and the one the test adds (the session is UTF-8).
    std::string session = testing_support::ReadAll(program_test::Scenario("demo-session.txt"));
    if (!refusal.empty()) {
        const size_t last = session.rfind("\nrefuse ");
        ASSERT_NE(last, std::string::npos);
        session.insert(session.find('\n', last + 1) + 1,
                       "refuse " + platform::text::Cp1251ToUtf8(refusal) + "\n");
    }
    testing_support::WriteAll(folder.file("session.txt"), session);
    std::string catalog = testing_support::ReadAll(program_test::Scenario("demo-catalog.xml"));
    const size_t from = catalog.find("  <MOVE_ORDER "), to = catalog.find("</MOVE_ORDER>");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    catalog.erase(from, to + std::string("</MOVE_ORDER>\n").size() - from);
    // A version of its own, so that no catalog kept from another run stands in for it.
    const size_t ver = catalog.find("ver=\"");
    ASSERT_NE(ver, std::string::npos);
    catalog.insert(catalog.find('"', ver + 5), ".1");
    const std::string file = folder.file("no-move.xml");
    testing_support::WriteAll(file, catalog);
    const std::string recording = folder.file("received.bin");
    std::vector<std::string> args = {"--catalog",  file,
                                     "--data",     program_test::Scenario("demo-market.txt"),
                                     "--scenario", folder.file("session.txt"),
                                     "--rate",     "20",
                                     "--record",   recording};
    args.insert(args.end(), extra.begin(), extra.end());
    program_test::CDemoRun run(args);
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 30s));
        body(program, recording);
    });
}

// "Отправить" sends the cancel, and the new order only once the server has echoed it, with the lots
// the order still had: the order's price changes, nothing is lost.
TEST(OrderTicketEditRun, WithoutAMoveTheCancelGoesOnSendAndTheNewOrderOnItsEcho) {
    RecordedRunWithoutMove(
        {"--answer-delay", "1500"}, [](program::CProgram& program, const std::string& recording) {
            CTabEdit_Order2* ticket = EditOrder(program, 101);
            ASSERT_NE(ticket, nullptr);
            const HWND dialog = ticket->GetEditorWindow();
            EXPECT_EQ(ticket->GetEditRoad(), CTabEdit_Order2::EEditRoad::kReplace);
            EXPECT_TRUE(ticket->IsReadyToSend());
            program_test::PumpToShowNothingComes(program);
            EXPECT_TRUE(RequestsOf(recording, "CANCEL_ORDER").empty()) << "opening sends nothing";
            program_test::Retype(dialog, IDC_TICKET_PRICE, "3001");
            program_test::ClickButton(dialog, IDOK);
            ASSERT_TRUE(
                program.PumpUntil([&] { return RequestsOf(recording, "CANCEL_ORDER").size() == 1; }, 10s));
            EXPECT_TRUE(Holds(RequestsOf(recording, "CANCEL_ORDER")[0], "1=101"));
            EXPECT_EQ(ticket->GetReplaceGate().GetState(), QvOrder::CReplaceGate::kWaiting);
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dialog, IDOK))) << "one send while the cancel is out";
            EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "nothing before the cancel's echo";

            ASSERT_TRUE(program.PumpUntil([&] { return FindOrder(program, "WRYI", 3001) >= 0; }, 20s));
            EXPECT_EQ(Condition(program, 101), 16);
            EXPECT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s));
            const std::vector<std::string> sent = RequestsOf(recording, "ORDER");
            ASSERT_EQ(sent.size(), 1u);
            for (const char* field : {"1=WRYI", "2=5", "3=3001", "5=B"})
                EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];
        });
}

// A cancel the server refuses leaves the order as it was and the editor with what was typed, and says
// so; no new order goes.
TEST(OrderTicketEditRun, ACancelTheServerRefusesLeavesTheOrderAndSaysSo) {
    RecordedRunWithoutMove(
        {},
        [](program::CProgram& program, const std::string& recording) {
            CTabEdit_Order2* ticket = EditOrder(program, 104);
            ASSERT_NE(ticket, nullptr);
            const HWND dialog = ticket->GetEditorWindow();
            program_test::Retype(dialog, IDC_TICKET_PRICE, "316.5");
            program_test::ClickButton(dialog, IDOK);
            ASSERT_TRUE(
                program.PumpUntil([&] { return program_test::Told(program, "Заявка 104 не снята"); }, 20s))
                << testing::PrintToString(program_test::Events(program));
            EXPECT_EQ(OpenTicket(program), ticket) << "the editor stays";
            EXPECT_TRUE(ticket->IsReadyToSend()) << "and may send again";
            EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "316.5");
            program_test::PumpToShowNothingComes(program);
            EXPECT_EQ(RequestsOf(recording, "CANCEL_ORDER").size(), 1u);
            EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
            EXPECT_EQ(Condition(program, 104), 12);
            program_test::ClickButton(dialog, IDCANCEL);
        },
        "CANCEL_ORDER 1=104 Заявка заблокирована биржей");
}

// A cancel the server never answers: after the wait the user is told, and no new order goes, not even
// when the cancel's echo comes later.
TEST(OrderTicketEditRun, AnUnansweredCancelTellsTheUserAfterItsWaitAndPlacesNothing) {
    RecordedRunWithoutMove(
        {"--unanswered", "CANCEL_ORDER"}, [](program::CProgram& program, const std::string& recording) {
            CTabEdit_Order2* ticket = EditOrder(program, 101);
            ASSERT_NE(ticket, nullptr);
            const HWND dialog = ticket->GetEditorWindow();
            program_test::Retype(dialog, IDC_TICKET_PRICE, "3001");
            program_test::ClickButton(dialog, IDOK);
            ASSERT_TRUE(
                program.PumpUntil([&] { return RequestsOf(recording, "CANCEL_ORDER").size() == 1; }, 10s));
            EXPECT_EQ(ticket->GetReplaceGate().GetState(), QvOrder::CReplaceGate::kWaiting);
            ASSERT_TRUE(program.PumpUntil(
                [&] { return program_test::Told(program, "Сервер не ответил на снятие заявки 101 за 60 с"); },
                90s))
                << testing::PrintToString(program_test::Events(program));
            EXPECT_NE(ticket->GetReplaceGate().GetState(), QvOrder::CReplaceGate::kWaiting);
            // The cancel's echo after the wait: the order is gone, and nothing takes its place.
            QvDb2::CTable& orders = Orders(program);
            QvDb2::CRow echo = orders.GetRow(CVarType(101LL));
            echo.TrySetField(orders, "I_ORDER_CONDITION", CVarType(16));
            program.GetBinding(0)->GetController().GetDataSource()->StoreUpdate(orders, echo);
            program_test::PumpToShowNothingComes(program);
            EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
            EXPECT_EQ(OpenTicket(program), ticket) << "the editor stays to be closed";
            program_test::ClickButton(dialog, IDCANCEL);
        });
}

// The server's echo of the edited order's cancel says it had more left than the terminal saw: the
// replacement offers what the terminal saw, never more.
TEST(OrderTicketEditRun, AReplacementOffersNoMoreThanTheRemainderSeenBeforeItsCancel) {
    RecordedRunWithoutMove(
        {"--answer-delay", "1500"}, [](program::CProgram& program, const std::string& recording) {
            CTabEdit_Order2* ticket = EditOrder(program, 101);
            ASSERT_NE(ticket, nullptr);
            program_test::ClickButton(ticket->GetEditorWindow(), IDOK);
            ASSERT_EQ(ticket->GetReplaceGate().GetState(), QvOrder::CReplaceGate::kWaiting);
            // A hostile echo ahead of the server's own: cancelled with 999 lots left of the 5.
            QvDb2::CTable& orders = Orders(program);
            QvDb2::CRow echo = orders.GetRow(CVarType(101LL));
            echo.TrySetField(orders, "I_ORDER_CONDITION", CVarType(16));
            echo.TrySetField(orders, "I_REMAINDER_SIZE", CVarType(999));
            program.GetBinding(0)->GetController().GetDataSource()->StoreUpdate(orders, echo);
            ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "ORDER").size() == 1; }, 20s));
            EXPECT_TRUE(Holds(RequestsOf(recording, "ORDER")[0], "2=5")) << RequestsOf(recording, "ORDER")[0];
        });
}

// ---- the market price ----

// The price field's placeholder, as the user sees it greyed in the empty field.
std::string Placeholder(HWND edit) {
    QWidget* widget = platform::ui::WidgetOf(edit);
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line && widget) line = widget->findChild<QLineEdit*>();
    return line ? platform::text::Utf8ToCp1251(line->placeholderText().toStdString()) : std::string();
}

// Ticked, "Рыночная цена" shows in the emptied, greyed price field and the order goes as the board's
// market order, which the demo fills; unticked, the price typed before is back as it was.
TEST(OrderTicketSendRun, AMarketPriceOrderGoesAsTheBoardsMarketOrderAndTheTypedPriceComesBack) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
        const HWND dialog = FillTicket(program, "CCIT", "1301", "1");
        ASSERT_NE(dialog, nullptr);
        const HWND price = ::GetDlgItem(dialog, IDC_TICKET_PRICE);
        const std::string typed = TicketText(dialog, IDC_TICKET_PRICE);
        EXPECT_FALSE(typed.empty());

        program_test::CheckMark(dialog, IDC_TICKET_MARKET_PRICE);
        EXPECT_FALSE(::IsWindowEnabled(price));
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), "");
        EXPECT_EQ(Placeholder(price), "Рыночная цена");
        GrabTicket(dialog, "order-ticket-market-price");
        program_test::CheckMark(dialog, IDC_TICKET_MARKET_PRICE, false);
        EXPECT_TRUE(::IsWindowEnabled(price));
        EXPECT_EQ(TicketText(dialog, IDC_TICKET_PRICE), typed) << "the typed price is back";
        EXPECT_EQ(Placeholder(price), "");

        // A layout on the way (the extended form) keeps the market price and the typed one.
        program_test::CheckMark(dialog, IDC_TICKET_MARKET_PRICE);
        program_test::ClickButton(dialog, IDC_TICKET_MORE);
        EXPECT_FALSE(::IsWindowEnabled(price));
        EXPECT_EQ(Placeholder(price), "Рыночная цена");

        const auto keys = [&] {
            std::vector<QvDb2::CRow> rows;
            Orders(program).GetAllRows(rows);
            std::set<std::int64_t> found;
            for (const QvDb2::CRow& row : rows)
                found.insert(row.GetField(Orders(program), "I_RID").GetInt64());
            return found;
        };
        const std::set<std::int64_t> before = keys();
        program_test::ClickButton(dialog, IDOK);
        ASSERT_TRUE(program.PumpUntil([&] { return OpenTicket(program) == nullptr; }, 5s))
            << testing::PrintToString(program_test::Events(program));
        const std::vector<std::string> sent = RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 1u);
        for (const char* field : {"1=CCIT", "2=1", "3=0", "5=B", "6=M"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];

        // The demo fills it at the market.
        std::int64_t placed = -1;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (const std::int64_t key : keys())
                    if (!before.count(key)) placed = key;
                return placed >= 0 && Condition(program, placed) == 14;
            },
            20s))
            << "placed " << placed;
    });
}

TEST(OrderTicketSendRun, AnOrderTheServerWantsSignedNeverGoesUnsigned) {
    RecordedRun({"--signed-orders", "ORDER,CANCEL_ORDER"},
                [](program::CProgram& program, const std::string& recording) {
                    ASSERT_TRUE(program_test::ChooseMarket(program, "TQBR"));
                    program.GetController()->GetSettings()->SetWarning("order", false);
                    const HWND dialog = FillTicket(program, "WRYI", "3000", "1");
                    ASSERT_NE(dialog, nullptr);
                    program_test::ClickButton(dialog, IDOK);
                    EXPECT_NE(OpenTicket(program), nullptr) << "the ticket stays open with its order";
                    program_test::ClickButton(dialog, IDCANCEL);
                    ASSERT_TRUE(ChooseOnOrder(program, 104, "Снять"));
                    program.Pump(500ms);
                    bool told = false;
                    for (const std::string& event : program_test::Events(program))
                        told = told || event.find("не подписано") != std::string::npos;
                    EXPECT_TRUE(told);
                    EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
                    EXPECT_TRUE(RequestsOf(recording, "CANCEL_ORDER").empty());
                    EXPECT_EQ(Condition(program, 104), 12);
                });
}

// Executing an incoming order of the FEV board updates its row; an update the server would not take
// (it wants it signed, and the demo trader signs nothing) leaves the ticket open with the reason said.
TEST(OrderTicketSendRun, AnFevExecutionThatCannotGoKeepsTheTicketOpenAndSaysWhy) {
    testing_support::TempDir folder;
    testing_support::WriteAll(folder.file("fev.xml"), R"(<?xml version="1.0" encoding="windows-1251"?>
<catalog ver="1">
 <markets><FEV name="FEV" markets_group="SHARES" rank="70"/></markets>
 <tables>
  <SECURITIES_FEV type="4" name="FEV">
   <parents><FEV/></parents>
   <struct><I_RID num="0"/><I_NAME num="1"/><I_SHORTNAME num="2"/><I_LOTSIZE num="3"/><I_MINSTEP num="4"/><I_CURRENCY num="5"/><I_FULLNAME num="6"/></struct>
  </SECURITIES_FEV>
  <ORDERS_FEV type="11" addressed="1" name="FEV">
   <parents><FEV/></parents>
   <struct><I_RID num="0"/><I_SECCODE num="1"/><I_PRICESIZE num="2"/><I_PRICE num="3"/><I_DIRECTION num="4"/><I_ORDER_CONDITION num="5"/><I_CLIENT_NAME num="6"/><I_ACCOUNT num="7"/><TRADEBOARD num="8"/><I_ORDER_CODE num="9"/></struct>
  </ORDERS_FEV>
 </tables>
</catalog>
)");
    testing_support::WriteAll(
        folder.file("fev.txt"),
        "data SECURITIES_FEV 1 1=USDR 2=USDR 3=1 4=0.01 5=RUB 6=USDR\n"
        "data USERS 40 1=2 2=FEV 3=FEV-00000F00 4=TR01V\n"
        "data ORDERS_FEV 1 1=USDR 2=5 3=92.50 4=4 5=26 6=2 7=FEV-00000F00 8=FEV 9=77\n");
    RecordedRun({"--catalog", folder.file("fev.xml"), "--data", folder.file("fev.txt"), "--server-param",
                 "QV_MARKETS=TQBR,FEV", "--signed-orders", "ORDERS_FEV"},
                [](program::CProgram& program, const std::string& recording) {
                    program.GetController()->GetSettings()->SetWarning("order", false);
                    ASSERT_NE(program_test::ChooseOnOrdersList(program, "FEV", "ORDERS_FEV", 1, "Исполнить"),
                              nullptr);
                    CTabEdit_Order2* ticket = OpenTicket(program);
                    ASSERT_NE(ticket, nullptr);
                    const HWND dialog = ticket->GetEditorWindow();
                    ASSERT_TRUE(program.PumpUntil([&] { return ticket->IsReadyToSend(); }, 10s))
                        << "the execution can be sent";
                    const size_t events = program_test::Events(program).size();
                    program_test::ClickButton(dialog, IDOK);
                    program.Pump(300ms);
                    EXPECT_EQ(OpenTicket(program), ticket) << "the ticket stays for another try";
                    EXPECT_TRUE(::IsWindow(dialog));
                    const std::vector<std::string> log = program_test::Events(program);
                    bool told = false;
                    for (size_t i = events; i < log.size(); ++i)
                        told = told || log[i].find("не подписано") != std::string::npos;
                    EXPECT_TRUE(told) << "the reason is said";
                    EXPECT_TRUE(RequestsOf(recording, "ORDERS_FEV").empty());
                    program_test::ClickButton(dialog, IDCANCEL);
                });
}

}  // namespace
