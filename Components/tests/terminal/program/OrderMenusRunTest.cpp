// The orders table's row menu in the running program against the demo market: what a right click on
// an active and on a finished order offers, the cancel of the active order and the cancel of all the
// client's active orders, both through the order gate to the simulator.
#include <gtest/gtest.h>

#include <QWidget>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/core/WindowObject.h"
#include "platform/ui/frame/Menu.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerDataSource.h"

namespace order_menus_run {

using namespace program_test;

// Runs the terminal against the demo market, opens a table view, works its row menu and then looks
// for the effect in the requests recorded on the server's side, in the terminal's copy of the
// server tables, in the journal or in the open editor. The board is chosen before the command that
// opens a view, because the table expected depends on it. Nothing arrives unless the program is
// pumped, so the tests wait for a first sign of the effect and often pump a little longer before
// counting, to let a surplus request show itself. The helpers in order_menus_run for opening a
// view, searching a list and reading the journal also serve the later namespaces.
bool Has(const std::vector<std::string>& texts, const char* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The view a frame's command opens, once its list shows rows; null when none came.
CTableView* OpenByCommand(program::CProgram& program, UINT command, const char* table) {
    // The command is given before the pumping starts; the wait below finds the view it leads to,
    // so no result is checked here.
    program_test::ChooseCommandLater(program, command);
    CTableView* view = nullptr;
    // Two things must hold within 20 seconds: the view of this table exists, and its list has a
    // row. The lookup is repeated on every pass because the view may not be there on the first
    // ones.
    const bool shown = program.PumpUntil(
        [&] {
            view = FindTableView(*program.GetFrame(), table);
            if (!view) return false;
            // QWidget::grab renders the widget into a pixmap, so each pass makes the list go
            // through a paint before its rows are counted.
            platform::ui::FindWindow(view->GetList())->Client()->grab();
            return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) > 0;
        },
        20s);
    // On a timeout the view may have been found with an empty list. That counts as a failure too,
    // so a caller that gets a pointer can rely on at least one row having been there.
    return shown ? view : nullptr;
}

// "Список заявок" of the share board.
CTableView* OpenOrders(program::CProgram& program) {
    // The market comes first: if it can't be chosen, the command is not sent and the caller gets
    // null, the same answer as for a list that stayed empty.
    return ChooseMarket(program, "TQBR") ? OpenByCommand(program, 32958, "ORDERS_TQ") : nullptr;
}

// Selects the row of the order's key; false when the view does not show it.
bool SelectOrder(CTableView& view, std::int64_t key) { return SelectRowOfKey(view, key); }

// Reads the order's condition from the terminal's copy of the server table, not from the view, so
// neither sorting nor selection matters. Gives -1 when the field doesn't convert to an integer.
// The value is read afresh on each call, which is what lets the tests poll it while pumping.
int Condition(program::CProgram& program, std::int64_t key) {
    QvDb2::CTable* orders =
        program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
    CVarType value = orders->GetField(key, "I_ORDER_CONDITION");
    return value.ChangeType(VT_I4) ? value.GetLong() : -1;
}

// Matches a part of a journal line, so a caller can wait for the fixed beginning of a message and
// check the numbers after it separately. The journal is read anew on each call.
bool EventHas(program::CProgram& program, const std::string& text) {
    for (const std::string& event : Events(program))
        if (event.find(text) != std::string::npos) return true;
    return false;
}

// Compares the menus of an active and a finished order, then follows two items to their ends: the
// cancel to its recorded request, and the cancel by condition to the editor it opens.
TEST(OrderMenusRun, AnActiveOrdersMenuOffersItsCancelAndAFinishedOneDoesNot) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        // With this warning off the cancel goes out without a question to answer. The test of
        // cancelling all active orders leaves it as it is and gets exactly one question.
        program.GetController()->GetSettings()->SetWarning("del_order", false);
        CTableView* view = OpenOrders(program);
        ASSERT_NE(view, nullptr);

        // 107 is active (13), 105 executed (14).
        const std::vector<std::string> active = RowMenuOf(*view, 107);
        for (const char* item : {"Добавить заявку", "Редактировать...", "Снять", "Снять по условию",
                                 "Снять все активные заявки", "Добавить маркетмейкерскую заявку", "Стакан"})
            EXPECT_TRUE(Has(active, item)) << item;
        EXPECT_FALSE(Has(active, "Заблокировать")) << "the trader's own order";

        const std::vector<std::string> done = RowMenuOf(*view, 105);
        for (const char* item : {"Редактировать...", "Снять", "Снять по условию"})
            EXPECT_FALSE(Has(done, item)) << item;
        // An item that doesn't depend on the order being active must still be there, which shows
        // that the items above are missing from a real menu and not from an empty list.
        EXPECT_TRUE(Has(done, "Стакан"));

        ASSERT_TRUE(ChooseOnRow(*view, 107, {"Снять"}));
        ASSERT_TRUE(program.PumpUntil([&] { return !RequestsOf(recording, "CANCEL_ORDER").empty(); }, 20s));
        // The wait ends at the first cancel. The extra 300 ms give a second one time to reach the
        // recording, so that the count of one below means something.
        program.Pump(300ms);
        const std::vector<std::string> cancels = RequestsOf(recording, "CANCEL_ORDER");
        ASSERT_EQ(cancels.size(), 1u);
        // Field 1 carries the order's number and field 3 its board.
        EXPECT_TRUE(Holds(cancels[0], "1=107")) << cancels[0];
        EXPECT_TRUE(Holds(cancels[0], "3=TQBR")) << cancels[0];

        // "Снять по условию" opens the conditions' editor with the order's side, client, instrument
        // and price.
        ASSERT_TRUE(ChooseOnRow(*view, 108, {"Снять по условию"}));
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        ASSERT_NE(editor, nullptr);
        const SEditRowRequest& context = editor->GetEditContext();
        EXPECT_EQ(context.m_strTable, "DEL_ORDERS");
        EXPECT_EQ(context.m_strMarket, "TQBR");
        std::vector<std::string> values;
        // A value without a string becomes an empty one, since building a std::string from a null
        // pointer is undefined. The entry is kept, so the positions checked below don't shift.
        for (CVarType value : context.m_values) values.push_back(value.GetString() ? value.GetString() : "");
        // Stops here when the count is wrong, because the next checks index into the list. The
        // order is side, client, instrument, price, so 1 is the client and 2 the instrument.
        ASSERT_EQ(values.size(), 4u);
        EXPECT_EQ(values[1], "2") << "the client";
        EXPECT_EQ(values[2], "XSCF");
        program.GetController()->CloseRowEditors();
    });
}

// Builds the run by hand instead of through RecordedRun, because the message box handler has to be
// in place before the program starts. It answers the question with yes and keeps its text for the
// checks.
TEST(OrderMenusRun, CancellingAllActiveOrdersAsksNamingTheMarketAndSendsOneRequestPerBoard) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    std::vector<std::string> questions;
    CDemoRun recorded(DemoMarket({"--record", recording}));
    recorded.Peers().messageBox = [&](const std::string& text, const std::string& caption, UINT type) {
        (void)caption;
        questions.push_back(text);
        // The low four bits of a message box type hold its button set, the higher ones the icon
        // and other flags. A yes/no question with a question icon is 0x24; masked with 0xF it
        // gives 4, which is MB_YESNO, and is answered with yes. Other boxes get OK.
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    };
    recorded.Run([&](program::CProgram& program) {
        // A failed ASSERT returns from this lambda only, so Run still gets control back and can
        // finish.
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        CTableView* view = OpenOrders(program);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ChooseOnRow(*view, 107, {"Снять все активные заявки"}));
        ASSERT_TRUE(program.PumpUntil([&] { return !RequestsOf(recording, "DEL_ORDERS").empty(); }, 20s));
        program.Pump(300ms);
        // One question covers the whole action, however many orders it cancels.
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_NE(questions[0].find("снять все активные заявки по рынку"), std::string::npos) << questions[0];
        const std::vector<std::string> requests = RequestsOf(recording, "DEL_ORDERS");
        ASSERT_EQ(requests.size(), 1u) << "the active orders are all on TQBR";
        EXPECT_TRUE(Holds(requests[0], "1=TQBR")) << requests[0];
        // The journal counts requests, not orders: one board had active orders, so one of one was
        // sent.
        EXPECT_TRUE(program.PumpUntil([&] { return EventHas(program, "отправлено: 1 из 1"); }, 5s));
    });
}

// 113 is client 3's order waiting in the broker's system, accepted; the trader is the broker's
// operator (status 1 with a broker code).
TEST(OrderMenusRun, TheOperatorsItemsOnAClientsAcceptedOrderSetItsConditionThroughTheServer) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        CTableView* view = OpenOrders(program);
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> items = RowMenuOf(*view, 113);
        for (const char* item :
             {"Заблокировать", "Исполнить", "Отклонить", "Послать в систему", "На верхний уровень"})
            EXPECT_TRUE(Has(items, item)) << item;
        EXPECT_FALSE(Has(items, "Переслать все принятые")) << "an operator of type 4 forwards";

        // A step with an item goes through the row menu; the one with a null item sends its
        // command straight to the view. The last number is the condition the request has to carry
        // in field 3.
        const struct {
            const char* item;
            UINT command;
            int condition;
        } steps[] = {{"Заблокировать", 0, 26},
                     {"Отклонить", 0, 27},
                     {nullptr, 40306, 16},
                     {"На верхний уровень", 0, 0}};
        // The recording only grows, so the number of requests expected is the number of steps done
        // so far and the newest is the last one. After the third step there must be three, and the
        // last must hold 3=16.
        size_t sent = 0;
        for (const auto& step : steps) {
            SCOPED_TRACE(step.item ? step.item : std::to_string(step.command));
            std::string why;
            if (step.item) {
                ASSERT_TRUE(ChooseOnRow(*view, 113, {step.item}, &why)) << why;
            } else {
                // The message carries a command but no order number, so the order has to be
                // selected first.
                ASSERT_TRUE(SelectOrder(*view, 113));
                SendMessage(view->m_hWnd, WM_COMMAND, step.command, 0);
            }
            ++sent;
            ASSERT_TRUE(
                program.PumpUntil([&] { return RequestsOf(recording, "QVORDER").size() == sent; }, 20s));
            // The server's echo blocks the order; the terminal keeps a blocked order as it stands.
            if (step.condition == 26) {
                // Waits until the block is back in the terminal's table before the next step acts
                // on the same order.
                EXPECT_TRUE(program.PumpUntil([&] { return Condition(program, 113) == 26; }, 20s));
            }
            const std::vector<std::string> requests = RequestsOf(recording, "QVORDER");
            ASSERT_EQ(requests.size(), sent);
            for (const std::string& field :
                 std::vector<std::string>{"1=TQBR", "2=113", "3=" + std::to_string(step.condition)})
                EXPECT_TRUE(Holds(requests.back(), field)) << requests.back();
        }
        // The last step sets condition 0, and the journal names the order together with that
        // number.
        EXPECT_TRUE(EventHas(program, "Заявка № 113: состояние 0 отправлено"));
    });
}

// The demo with the accepted order 104 carrying no quantity, which the gate refuses to hand on.
std::string MarketWithoutQuantity(const testing_support::TempDir& folder) {
    // Works on a copy in the test's own folder; the shared scenario file is only read. The
    // replacement has the same length as the text it replaces and changes just the last digit,
    // 12=4 to 12=0.
    std::ifstream in(Scenario("demo-market.txt"));
    std::stringstream text;
    text << in.rdbuf();
    std::string market = text.str();
    const std::string from = "10=ZWUW 11=TQBR 12=4";
    if (const auto at = market.find(from); at != std::string::npos)
        market.replace(at, from.size(), "10=ZWUW 11=TQBR 12=0");
    const std::string path = folder.file("market.txt");
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before its path is handed to the program.
    std::ofstream(path) << market;
    return path;
}

// Five orders are accepted: 101, 102, 103, 104 and 113. With the quantity of 104 set to zero, four
// are forwarded and one is refused, and the journal, the new orders and the cancels must agree on
// that split.
TEST(OrderMenusRun, ForwardingHandsOnEveryAcceptedOrderOnceCancelsItsOriginalAndCountsTheOneRefused) {
    // Declared outside the run so that the market file in it outlives the program that reads it.
    testing_support::TempDir folder;
    RecordedRun({"--data", MarketWithoutQuantity(folder)}, [](program::CProgram& program,
                                                              const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("del_order", false);
        CTableView* view = OpenOrders(program);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(SelectOrder(*view, 113));
        SendMessage(view->m_hWnd, WM_COMMAND, 40314, 0);
        // Waits for the summary's wording without its numbers, so a wrong count fails at the check
        // below, with the journal printed, and not as a timeout here.
        ASSERT_TRUE(program.PumpUntil([&] { return EventHas(program, "Переслано принятых заявок"); }, 20s));
        program.Pump(500ms);
        std::string told;
        for (const std::string& event : Events(program)) told += event + "\n";
        EXPECT_TRUE(EventHas(program, "Переслано принятых заявок: 4 из 5")) << told;
        EXPECT_TRUE(EventHas(program, "Заявка № 104 не отправлена")) << "the refusal names the order";
        const std::vector<std::string> orders = RequestsOf(recording, "ORDER");
        // The count is asserted before the first order is indexed, and it also catches an order
        // forwarded twice.
        ASSERT_EQ(orders.size(), 4u) << "the accepted 101, 102, 103 and 113, each once";
        for (const std::string& order : orders) EXPECT_TRUE(Holds(order, "11=24")) << order;
        EXPECT_TRUE(Holds(orders[0], "5=B")) << orders[0];
        EXPECT_TRUE(Holds(orders[0], "6=L")) << orders[0];
        EXPECT_TRUE(Holds(orders[0], "2=5")) << orders[0];

        // Each forwarded original is cancelled; the refused 104 stays.
        ASSERT_TRUE(
            program.PumpUntil([&] { return RequestsOf(recording, "CANCEL_ORDER").size() >= 4; }, 20s));
        // The wait is satisfied by four cancels; pumping on lets a fifth arrive and spoil the
        // comparison below.
        program.Pump(300ms);
        std::vector<std::string> cancelled;
        // Collects the numbers in the order the cancels were recorded. 104 is among the candidates
        // on purpose: a cancel of the refused order would land in the list and break the equality,
        // as would a second cancel of another.
        for (const std::string& cancel : RequestsOf(recording, "CANCEL_ORDER"))
            for (const char* number : {"101", "102", "103", "104", "113"})
                if (Holds(cancel, std::string("1=") + number)) cancelled.push_back(number);
        EXPECT_EQ(cancelled, (std::vector<std::string>{"101", "102", "103", "113"}));
    });
}

}  // namespace order_menus_run

namespace portfolio_menu_run {

using namespace program_test;

// Same contract as OpenOrders: null when the board can't be chosen or the list stays empty.
CTableView* OpenPortfolio(program::CProgram& program) {
    return ChooseMarket(program, "TQBR") ? order_menus_run::OpenByCommand(program, 32903, "PORTFOLIO_TQ")
                                         : nullptr;
}

// Looks at the portfolio's row menu and its submenu, opens the ticket that closes one position,
// then closes the long ones at once and compares the orders recorded with the positions held.
TEST(PortfolioMenuRun, ClosingLongPositionsSellsEachOnceAndSaysHowManyOrdersWent) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        CTableView* view = OpenPortfolio(program);
        ASSERT_NE(view, nullptr);
        const int row = RowOfKey(*view, 301);
        ASSERT_GE(row, 0);
        // The choice is set up before the right click that brings the menu up. Its path ends at a
        // submenu, so two lists are expected: the row menu at index 0 and the closing items at
        // index 1.
        ui_input::CMenuChoice look({"Закрытие позиций"});
        ui_input::RightClick(view->GetList(), ListCellPoint(view->GetList(), row, 0));
        ASSERT_TRUE(program.PumpUntil([&] { return look.Shown().size() == 2; }, 5s)) << look.Failure();
        const std::vector<std::string>& items = look.Shown()[0];
        for (const char* item :
             {"Стакан", "Стакан Т0", "График", "Портфель по инструменту", "Пересчет RUB оценок"})
            EXPECT_TRUE(order_menus_run::Has(items, item)) << item;
        // The books and the chart show their icons; the other items none.
        for (const UINT command : {33465u, 33466u, 33464u})
            EXPECT_TRUE(view->GetRowMenu().HasIcon(command)) << command;
        EXPECT_FALSE(view->GetRowMenu().HasIcon(40002));
        const std::vector<std::string>& closing = look.Shown()[1];
        EXPECT_EQ(closing, (std::vector<std::string>{"Закрыть позицию", "Закрыть длинные позиции",
                                                     "Закрыть короткие позиции", "Закрыть все позиции"}));

        // "Закрыть позицию" opens the ticket filled to sell the position, in lots of the board.
        ASSERT_TRUE(ChooseOnRow(*view, 301, {"Закрытие позиций", "Закрыть позицию"}));
        app::IRowEditor* ticket = program.GetController()->GetOpenEditor();
        ASSERT_NE(ticket, nullptr);
        EXPECT_EQ(ticket->GetEditContext().m_nKind, 10);
        // Indexes 2 and 3 are read next, so at least four values must be there.
        ASSERT_GE(ticket->GetEditContext().m_values.size(), 4u);
        EXPECT_EQ(ticket->GetEditContext().m_values[2].GetLong(), 4) << "a sell";
        EXPECT_EQ(ticket->GetEditContext().m_values[3].GetLong(), 47) << "470 in lots of 10";
        // The ticket is closed unsent, so it adds no order to those counted below.
        program.GetController()->CloseRowEditors();

        ASSERT_TRUE(ChooseOnRow(*view, 301, {"Закрытие позиций", "Закрыть длинные позиции"}));
        ASSERT_TRUE(program.PumpUntil(
            [&] { return order_menus_run::EventHas(program, "Закрытие длинных позиций: отправлено заявок"); },
            20s));
        program.Pump(500ms);
        EXPECT_TRUE(order_menus_run::EventHas(program, "Закрытие длинных позиций: отправлено заявок 5"));
        // The trader's long positions, in lots of the board (WRYI 470 in lots of 10 ...); the short
        // DNKZ stays.
        std::vector<std::string> sold;
        for (const std::string& order : RequestsOf(recording, "ORDER")) {
            EXPECT_TRUE(Holds(order, "5=S")) << order;
            EXPECT_TRUE(Holds(order, "6=M")) << order;
            // Cuts the instrument and the quantity out of the request: from "1=" up to the blank
            // before "3=". A request holding "1=WRYI 2=47 3=" gives "1=WRYI 2=47".
            sold.push_back(order.substr(order.find("1="), order.find(" 3=") - order.find("1=")));
        }
        // The sequence counts as well as the content. A position sold twice or a sale of the short
        // one would make the lists differ; 47 is the same 470 in lots of 10 that the ticket
        // showed.
        EXPECT_EQ(sold, (std::vector<std::string>{"1=WRYI 2=47", "1=CCIT 2=3", "1=NFHH 2=2", "1=ZWUW 2=42",
                                                  "1=VWHY 2=3"}));
    });
}

}  // namespace portfolio_menu_run

namespace portfolio_menu_run {

// Here the terminal sends one request and the server does the work, so the outcome is read from
// the orders table as the server's changes come back.
TEST(PortfolioMenuRun, ClosingAllPositionsAsksTheServerOnceWhichCancelsTheOrdersAndClosesThePositions) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        CTableView* view = OpenPortfolio(program);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(ChooseOnRow(*view, 301, {"Закрытие позиций", "Закрыть все позиции"}));
        ASSERT_TRUE(
            program.PumpUntil([&] { return !RequestsOf(recording, "QV_CLOSEPOSITIONS").empty(); }, 20s));
        EXPECT_TRUE(program.PumpUntil(
            [&] { return order_menus_run::EventHas(program, "Запрос на закрытие всех позиций отправлен"); },
            5s));
        const std::vector<std::string> requests = RequestsOf(recording, "QV_CLOSEPOSITIONS");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_TRUE(Holds(requests[0], "1=2")) << requests[0];
        EXPECT_TRUE(Holds(requests[0], "2=TQBR")) << requests[0];
        // The server cancels the trader's active order 107 and sends the closing orders.
        EXPECT_TRUE(program.PumpUntil([&] { return order_menus_run::Condition(program, 107) != 13; }, 20s));
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                // The closing orders appear as new rows. The 13 below is a number of rows and has
                // nothing to do with condition 13 in the check above. A table not found counts as
                // not yet and the wait goes on.
                QvDb2::CTable* orders =
                    program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
                return orders && orders->GetRowCount() > 13;
            },
            20s));
        // Checked last, after the server's work has been seen, so that an order sent by the
        // terminal itself would have had time to be recorded.
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty()) << "the server closes them, not the terminal";
    });
}

}  // namespace portfolio_menu_run

namespace market_menus_run {

using namespace program_test;

TEST(MarketMenusRun, AQuoteRowOffersItsOrdersBookAndChartAndTheMarginRowItsClientsLatestDemand) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        // Takes the menu of the first row by position, since any quote will do; the other menus in
        // these tests are asked for by key.
        const std::vector<std::string> items = RowMenuAt(quotes->GetList(), 0);
        for (const char* text :
             {"Выставить стоп-лосс...", "Выставить тейк-профит...", "Выставить алерт...", "Стакан", "График"})
            EXPECT_TRUE(order_menus_run::Has(items, text)) << text;
        // Each of those items shows its picture: the orders bar's three, the book's and the chart's.
        for (const UINT command : {32952u, 32953u, 32984u, 33465u, 33464u})
            EXPECT_TRUE(quotes->GetRowMenu().HasIcon(command)) << command;

        CTableView* margin = order_menus_run::OpenByCommand(program, 32922, "MAIN_MARGIN");
        ASSERT_NE(margin, nullptr);
        EXPECT_TRUE(order_menus_run::Has(RowMenuOf(*margin, 1), "Отправить требование"));
        // The margin calls come once the load is over.
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // The item opens a demand, so the menu is used only after the table has one. A
                // null table just means another pass.
                QvDb2::CTable* demands =
                    program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("MONEY_DEMAND");
                return demands && demands->GetRowCount() > 0;
            },
            20s));
        ASSERT_TRUE(ChooseOnRow(*margin, 1, {"Отправить требование"}));
        // The trader's demand 801 opens in its editor, or the event log says the editor is not there.
        app::IRowEditor* editor = program.GetController()->GetOpenEditor();
        // The editor is tested for null first, then its table and row key must both match.
        const bool opened = editor && editor->GetEditContext().m_strTable == "MONEY_DEMAND" &&
                            editor->GetEditContext().m_nRowKey == 801;
        EXPECT_TRUE(opened || order_menus_run::EventHas(program, "(таблица MONEY_DEMAND)"));
        // The text after the check is evaluated only when the check fails, that is when there is a
        // first box to show; front() of an empty vector is never called.
        EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
        program.GetController()->CloseRowEditors();
    });
}

}  // namespace market_menus_run

namespace deal_menus_run {

using namespace program_test;

// A negotiated deal's row menu reports it and withdraws the report, each a row of the server's
// report table naming the deal; the share board's deals offer neither.
TEST(DealMenusRun, ANegotiatedDealIsReportedAndItsReportWithdrawnThroughTheServer) {
    // Pairs of option and value: the catalog, the data and the list of markets the server
    // announces, which must contain the boards chosen below.
    const std::vector<std::string> board = {"--catalog",      Scenario("negotiated-catalog.xml"),
                                            "--data",         Scenario("negotiated-market.txt"),
                                            "--server-param", "QV_MARKETS=TQBR,PSFU,PTEQ"};
    RecordedRun(board, [](program::CProgram& program, const std::string& recording) {
        ASSERT_TRUE(ChooseMarket(program, "TQBR"));
        CTableView* shares = order_menus_run::OpenByCommand(program, 32959, "DEALS_TQ");
        ASSERT_NE(shares, nullptr);
        // The counterpart to the checks further down: the same item must be missing on a deal of
        // the share board.
        EXPECT_FALSE(order_menus_run::Has(RowMenuOf(*shares, 201), "Создать отчет"));

        ASSERT_TRUE(ChooseMarket(program, "PTEQ"));
        // The same command as for the share board opens a different table now, because another
        // market has been chosen in between.
        CTableView* deals = order_menus_run::OpenByCommand(program, 32959, "DEALS_PTEQ");
        ASSERT_NE(deals, nullptr);
        Grab(platform::ui::WidgetOf(deals->GetList()), "negotiated-deals");
        const std::vector<std::string> items = RowMenuOf(*deals, 302);
        EXPECT_TRUE(order_menus_run::Has(items, "Создать отчет"));
        EXPECT_TRUE(order_menus_run::Has(items, "Отменить отчет"));

        ASSERT_TRUE(ChooseOnRow(*deals, 302, {"Создать отчет"}));
        // The report has to be in the recording before the withdrawal is chosen, which fixes the
        // order in which the two reach the server.
        ASSERT_TRUE(program.PumpUntil([&] { return !RequestsOf(recording, "REPORT_2").empty(); }, 20s));
        ASSERT_TRUE(ChooseOnRow(*deals, 302, {"Отменить отчет"}));
        ASSERT_TRUE(program.PumpUntil([&] { return !RequestsOf(recording, "WD_REPORT").empty(); }, 20s));
        program.Pump(300ms);
        const std::vector<std::string> reports = RequestsOf(recording, "REPORT_2");
        const std::vector<std::string> withdrawals = RequestsOf(recording, "WD_REPORT");
        ASSERT_EQ(reports.size(), 1u);
        ASSERT_EQ(withdrawals.size(), 1u);
        EXPECT_TRUE(Holds(reports[0], "1=302")) << reports[0];
        EXPECT_TRUE(Holds(withdrawals[0], "1=302")) << withdrawals[0];
        EXPECT_TRUE(order_menus_run::EventHas(program, "Отчет по сделке № 302 отправлен"));
        // The server keeps the report it got.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                // Exactly one row is expected even though a withdrawal has been sent: it goes to a
                // table of its own and doesn't remove the report.
                QvDb2::CTable* kept =
                    program.GetBinding(0)->GetController().GetServerDataSource()->GetTable("REPORT_2");
                return kept && kept->GetRowCount() == 1;
            },
            20s));
    });
}

// With the negotiated board chosen in the tool bar, "Торговля" > "РЕПО/РПС" opens the deals to settle
// today (conditions 20 and 26) and, of those, the ones with a counterparty's report.
TEST(DealMenusRun, TheNegotiatedBoardsDealsAndReportsToSettleOpenFromTheMenu) {
    const std::vector<std::string> board = {"--catalog",      Scenario("negotiated-catalog.xml"),
                                            "--data",         Scenario("negotiated-market.txt"),
                                            "--server-param", "QV_MARKETS=TQBR,PTEQ"};
    const struct {
        UINT command;
        int rows;
    } cases[] = {{33021, 2}, {33022, 1}};
    // Each command gets a fresh program, so a view opened by the first can't be taken for the view
    // of the second.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        RecordedRun(board, [&](program::CProgram& program, const std::string&) {
            ASSERT_TRUE(ChooseMarket(program, "PTEQ"));
            CTableView* view = OpenTableView(program, c.command, "DEALS_PTEQ", c.rows);
            ASSERT_NE(view, nullptr);
            program.Pump(300ms);
            // Counts again after the pause: rows that arrive late and don't belong to the
            // selection would push the number above the expected one.
            EXPECT_EQ(SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0), c.rows);
        });
    }
}

}  // namespace deal_menus_run

namespace portfolio_menu_run {

// The demo's share portfolio has a planned position and no planned value in rubles: after «Пересчет
// RUB оценок» the journal says so in Russian, and the programmer's words naming the columns are in the
// log file only.
TEST(PortfolioMenuRun, RevaluingInRublesTellsTheJournalInRussianWhichValueIsNotComputed) {
    CDemoRun run;
    run.Run([](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CTableView* view = OpenPortfolio(program);
        ASSERT_NE(view, nullptr);
        // The list having rows doesn't yet mean that this position is among them, so its key is
        // waited for separately.
        ASSERT_TRUE(program.PumpUntil([&] { return RowOfKey(*view, 301) >= 0; }, 20s));
        ASSERT_TRUE(ChooseOnRow(*view, 301, {"Пересчет RUB оценок"}));
        const std::string notice = "Оценка плановой позиции в рублях не рассчитывается";
        EXPECT_TRUE(program.PumpUntil([&] { return order_menus_run::EventHas(program, notice); }, 10s))
            << testing::PrintToString(Events(program));
        // The class and column names must not appear in any journal line, not just in the notice
        // itself.
        for (const std::string& event : Events(program)) {
            EXPECT_EQ(event.find("CServerValuation"), std::string::npos) << event;
            EXPECT_EQ(event.find("I_PLANNED_PORTFOLIO"), std::string::npos) << event;
        }
        // The folder comes as Windows-1251 text and is converted to UTF-8 before the file name is
        // appended. The name is added without a separator, so the folder has to end with one. The
        // file is read after the notice has been waited for.
        const std::string logged =
            testing_support::ReadAll(platform::text::Cp1251ToUtf8(GetLogFolder()) + "events.log");
        EXPECT_NE(logged.find("the table has I_PLANNED_PORTFOLIO but no I_PLANNED_PORTFOLIO_RUB"),
                  std::string::npos);
    });
}

}  // namespace portfolio_menu_run
