// The trading connectors of the running program against the demo market: the own-server connector's
// router, made at the load, sends the orders of the active route as the boards' transactions of the
// order's client and account, refuses what it must, and the order confirmations ask once; the
// "Connectors" block keeps its choice and the connector's settings, the password only protected.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/ui/controls/ToolTip.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/ConnectorsManager.h"
#include "terminal/connectors/QvConnector.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/connectors/ui/QvSettingsDialog.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramConnectors.h"
#include "terminal/program/NewOrderRouter.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/OrderGate.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;
using program_test::CDemoRun;
using program_test::Holds;
using program_test::RecordedRun;
using program_test::RequestsOf;

// The order's client is whoever is current on binding 0 at the moment of the call, so that binding
// must already have its client. noConfirmation defaults to true so that no dialog holds the caller
// up; the test of the plain order's confirmation passes false to get one. The answer is
// PlaceOrder's own: true for placed, false for refused or declined.
bool Place(program::CProgram& program, const char* board, const char* code, bool buy, double price, int lots,
           const std::string& account = "", bool noConfirmation = true) {
    const int client = program.GetBinding(0)->GetCurrentClient().id;
    return orderbook::PlaceOrder(client, board, code, buy, price, "%.2lf", lots, false, account, -1, 0,
                                 noConfirmation, nullptr);
}

using program_test::Told;

// The lookup is by name in binding 0's data source. Its result is handed on unchecked, so a caller
// tests it for null before asking for rows.
QvDb2::CTable* Table(program::CProgram& program, const char* name) {
    return program.GetBinding(0)->GetController().GetServerDataSource()->FindTable(name);
}

TEST(ConnectorsRun, TheOwnServerRouterSendsOrdersAsTheBoardsTransactionsOfTheOrdersClientAndAccount) {
    // The order of the steps carries the proof: three orders go out while connected, then two are
    // refused, and only then is the recording read. A count of one per transaction therefore
    // covers the refused orders as well.
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        // Connectors are off: the first connector's router stands in all the same.
        ASSERT_TRUE(ConnectorsManager::IsRouterCreated());
        // The cast gives null both for no router and for a router of another type, so the
        // assertion after it must stop the test before the pointer is used.
        auto* router = dynamic_cast<CRouter_QV*>(ConnectorsManager::GetActiveRouter());
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->get_status(), 0) << "no second connection";
        EXPECT_EQ(router->get_login(), "");
        EXPECT_TRUE(ConnectorsManager::IsConnectorsAvailable()) << "the demo market sends EXT_CONNECTOR=1";
        EXPECT_FALSE(ConnectorsManager::IsQvConnectorActive());
        program.GetController()->GetSettings()->SetWarning("order", false);

        ASSERT_TRUE(Place(program, "TQBR", "WRYI", true, 3700, 2));
        // A priced sell on the futures board goes as "M"; the desk takes it as a limit at its price.
        ASSERT_TRUE(Place(program, "PSFU", "WRIPH7", false, 800000, 1));
        ASSERT_TRUE(Place(program, "EQRP", "RWRY", true, 12.5, 3));
        QvDb2::CTable* futures = Table(program, "ORDERS_PSFU");
        ASSERT_NE(futures, nullptr);
        // The futures order travels to the market and comes back as a table row, so it has to be
        // waited for. The wait for exactly one row is also what makes rows[0] below valid.
        ASSERT_TRUE(program.PumpUntil([&] { return futures->GetRowCount() == 1; }, 20s));
        std::vector<QvDb2::CRow> rows;
        futures->GetAllRows(rows);
        EXPECT_DOUBLE_EQ(rows[0].GetField(*futures, "I_PRICE").GetDouble(), 800000);
        EXPECT_EQ(rows[0].GetField(*futures, "I_ORDER_CONDITION").GetInt64(), 13) << "active, not filled";

        // Refused: an account the client has not, and any order while server 0 is down.
        EXPECT_FALSE(Place(program, "TQBR", "WRYI", true, 3700, 1, "NOPE"));
        EXPECT_TRUE(Told(program, "Счет NOPE не найден"));
        program.GetBinding(0)->Disconnect(false, true, true);
        // The connection must really be down before the next order is placed. An order placed
        // while it still stood could go out and add a second ORDER to the recording.
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s));
        EXPECT_FALSE(Place(program, "TQBR", "WRYI", false, 3700, 1));
        // That nothing comes cannot be awaited as a condition, so events are pumped once more
        // before the counting. Otherwise a request still on its way would be missed.
        program_test::PumpToShowNothingComes(program);

        // The name has to match whole for this count to be one: FUTADDORDER and EQRP_ORDER end in
        // the same letters, and both are in the same recording.
        const std::vector<std::string> shares = RequestsOf(recording, "ORDER");
        ASSERT_EQ(shares.size(), 1u) << "each order once, the refused ones never";
        // The first order traced: 2 lots at 3700, bought, give 2=2, 3=3700 and 5=B. Place was
        // given no account, so the one in field 7 was filled in on the way.
        for (const char* field : {"1=WRYI", "2=2", "3=3700", "5=B", "6=L", "7=L01-00000F00", "8=TQBR",
                                  "9=TR01", "10=119", "11=24", "13=2"})
            EXPECT_TRUE(Holds(shares[0], field)) << field << " in " << shares[0];
        const std::vector<std::string> derivatives = RequestsOf(recording, "FUTADDORDER");
        ASSERT_EQ(derivatives.size(), 1u);
        // The numbering belongs to the transaction: the side is field 4 here and field 5 in ORDER.
        // The account differs from the share order's too, though both calls left it empty, so it
        // follows the board.
        for (const char* field :
             {"1=WRIPH7", "2=1", "3=800000", "4=S", "5=M", "6=SPBFUT00A01", "7=PSFU", "12=2"})
            EXPECT_TRUE(Holds(derivatives[0], field)) << field << " in " << derivatives[0];
        const std::vector<std::string> repo = RequestsOf(recording, "EQRP_ORDER");
        ASSERT_EQ(repo.size(), 1u);
        // The REPO board reads the side from the other party: the buy goes as "S", without I_VALUE.
        for (const char* field : {"1=L01-00000F00", "2=S", "3=EQRP", "8=L", "11=12.5", "12=3"})
            EXPECT_TRUE(Holds(repo[0], field)) << field << " in " << repo[0];
        // The blank before the number keeps the search to field 13 itself; without it the tail of
        // a longer number, such as 113, would match as well.
        EXPECT_EQ((repo[0] + " ").find(" 13="), std::string::npos) << repo[0];
    });
}

// The bond board's own transaction reads a market order's letters its way; a market of the broker's
// own (QVMARKETS) trades by BROK's transaction of kind 3, naming its board.
TEST(ConnectorsRun, ABondBoardsAndABrokerMarketsOrdersGoAsTheirOwnTransactions) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        // This checks the ground for the second order below: the board must be known as the
        // broker's own market, or BROK_ORDER would not be the transaction to expect.
        EXPECT_NE(program.GetModel(0)->GetMarket("OTCB").kind, 0) << "a market of QVMARKETS";
        // A price of 0 is how these tests ask for a market order; the 3 lots come out as 2=3.
        ASSERT_TRUE(Place(program, "PFTS", "RU000A0", true, 0, 3));
        ASSERT_TRUE(Place(program, "OTCB", "WRYI", false, 3650, 4));
        // The result of the wait is not checked, because the counts below report a timeout better:
        // a missing transaction shows as size 0 and a repeated one as size 2.
        program.PumpUntil(
            [&] {
                return !RequestsOf(recording, "PFTSADDORDER").empty() &&
                       !RequestsOf(recording, "BROK_ORDER").empty();
            },
            20s);
        const std::vector<std::string> bonds = RequestsOf(recording, "PFTSADDORDER");
        ASSERT_EQ(bonds.size(), 1u);
        for (const char* field : {"2=3", "4=BID", "5=1", "6=L01-00000F00", "7=PFTS", "8=TR01P"})
            EXPECT_TRUE(Holds(bonds[0], field)) << field << " in " << bonds[0];
        // The zero price must arrive as a field that is there but blank, which is why only the
        // bare number and its equals sign are looked for.
        EXPECT_TRUE(Holds(bonds[0], "3=")) << "the price set empty: " << bonds[0];
        const std::vector<std::string> broker = RequestsOf(recording, "BROK_ORDER");
        ASSERT_EQ(broker.size(), 1u);
        // Traced from the call: 4 lots at 3650, sold, give 2=4, 3=3650 and 4=S. The bond board's
        // transaction has its side in field 4 as well, but spells it BID for a buy.
        for (const char* field : {"2=4", "3=3650", "4=S", "5=L", "7=OTCB", "8=TR01B"})
            EXPECT_TRUE(Holds(broker[0], field)) << field << " in " << broker[0];
    });
}

TEST(ConnectorsRun, AnOrderTheServerWantsSignedNeverGoesUnsignedAndACancelNoEditorTakesIsShown) {
    // The arguments name ORDER alone as the transaction that needs a signature. The cancel goes as
    // CANCEL_ORDER, so it is outside that demand and can pass in the same run.
    RecordedRun({"--signed-orders", "ORDER"}, [](program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        EXPECT_FALSE(Place(program, "TQBR", "WRYI", true, 3700, 2));
        EXPECT_TRUE(Told(program, "поручение не подписано"));
        orderbook::delOrder("TQBR", "WRYI", 101, 0, "");
        // The cancel is asked for after the refused order, so waiting for it first gives a wrongly
        // sent ORDER time to show up before the check that there is none.
        program.PumpUntil([&] { return !RequestsOf(recording, "CANCEL_ORDER").empty(); }, 20s);
        EXPECT_TRUE(RequestsOf(recording, "ORDER").empty());
        // A cancel is no order to sign: it goes, and is not told as failed.
        EXPECT_EQ(RequestsOf(recording, "CANCEL_ORDER").size(), 1u);
        EXPECT_FALSE(Told(program, "Не удалось открыть заявку 101"));
    });
}

TEST(ConnectorsRun, APlainOrdersConfirmationListsTheOrderAndSendsOnceOnYes) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        // The setting is on here and Place is called with noConfirmation false, the reverse of the
        // tests that trade without a question.
        program.GetController()->GetSettings()->SetWarning("order", true);
        std::string caption, text;
        // The same order is placed twice, first answered with Cancel and then with OK. The results
        // must differ, false and then true, and the single ORDER counted at the end shows that
        // only one of the two was sent.
        EXPECT_FALSE(program_test::AnsweringConfirmation(
            program, IDCANCEL, [&] { return Place(program, "TQBR", "WRYI", true, 3700, 2, "", false); }));
        EXPECT_TRUE(program_test::AnsweringConfirmation(
            program, IDOK, [&] { return Place(program, "TQBR", "WRYI", true, 3700, 2, "", false); }, &caption,
            &text));
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with". What follows the prefix in the caption is left open.
        EXPECT_EQ(caption.rfind("Предупреждение о заявке ", 0), 0u) << caption;
        // The lines "label: value" after the question's own line break, as the ticket's order has them.
        EXPECT_EQ(
            text,
            "Вы уверены, что хотите выставить заявку с параметрами:\n\nРынок: Акции Т+\nКлиент: TR01\n"
            "Счет: L01-00000F00  -  TR01\nИнструмент: WRYI\nКод: WRYI (лот = 10 шт.)\nНаправление: Покупка\n"
            "Назначение: В торговую систему\nЦена: 3700\nКоличество: 2\n"
            "Условие исполнения: В очередь\nЗапрет по разным: Нет\nИспользовать маржинальный кредит: Нет");
        program.PumpUntil([&] { return !RequestsOf(recording, "ORDER").empty(); }, 20s);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(RequestsOf(recording, "ORDER").size(), 1u) << "declined: nothing; accepted: once";
    });
}

// Each call builds an equal description, and that is what lets a second strategy order take the
// place of the first. The source "Str7" goes with the settings of strategy 7, which the tests set
// before they create an order.
SOrderDescription StrategyOrder(program::CProgram& program) {
    SOrderDescription d;
    d.requestKind = 1;
    d.clientId = program.GetBinding(0)->GetCurrentClient().id;
    d.board = "TQBR";
    d.secCode = "WRYI";
    d.direction = 1;
    d.orderType = 2;
    d.price = 3700;
    d.priceFormat = "%.2lf";
    d.quantity = 1;
    d.source = "Str7";
    return d;
}

TEST(ConnectorsRun, AStrategysConfirmationIsReplacedByTheNextDeclinesOnItsTimerAndSendsOnceOnYes) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        // This has to be set before the first order is sent: with this value send() brings up a
        // confirmation, and its true result means shown, not sent to the market.
        program.GetController()->GetSettings()->GetStrategyTradeSettings(7).AutoSignal = 3;
        // The orders come as raw pointers which the test holds until its end and gives back
        // through ReleaseOrder, including those that were replaced or declined.
        COrder* first = CreateTmSignalOrder(StrategyOrder(program));
        ASSERT_TRUE(first->send()) << "shown";
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::OpenConfirmation(program) != nullptr; }, 5s));
        // The handle is kept so that the test can later ask whether this very window is gone, and
        // not merely whether some confirmation is open.
        const HWND firstWindow = program_test::OpenConfirmation(program);
        // With TESSAMAR_GRAB_DIR set the dialog is kept there to be looked at.
        if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
            platform::ui::FindWindow(firstWindow)
                ->widget->grab()
                .toImage()
                .save(QString::fromLocal8Bit(folder) + "/order-confirmation.png");
        char body[1024] = {};
        // The buffer starts zeroed and its full size is passed, so a longer text would be cut to
        // 1023 characters and still end properly.
        GetWindowText(GetDlgItem(firstWindow, 1192), body, sizeof body);
        const std::string text = body;
        EXPECT_EQ(text.rfind("Заявка по стратегии ", 0), 0u) << text;
        EXPECT_NE(text.find("\n\nОтправить заявку в торговую систему?"), std::string::npos) << text;
        EXPECT_EQ(text.find("Клиент"), std::string::npos) << "the strategy form has no client line";

        // A second order of the key closes the first as replaced.
        COrder* second = CreateTmSignalOrder(StrategyOrder(program));
        ASSERT_TRUE(second->send());
        // Both halves are needed. An open confirmation alone could still be the first one, and a
        // closed first window alone would not show that the second order got its dialog.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return !IsWindow(firstWindow) && program_test::OpenConfirmation(program); }, 5s));
        // Its timer declines it; a late "Да" after that sends nothing.
        const HWND secondWindow = program_test::OpenConfirmation(program);
        // The timer message is sent by hand, so the test need not sit out the real delay.
        // SendMessage returns only after the dialog has handled it, so the window can be checked
        // at once.
        SendMessage(secondWindow, WM_TIMER, 1, 0);
        EXPECT_FALSE(IsWindow(secondWindow));

        COrder* third = CreateTmSignalOrder(StrategyOrder(program));
        ASSERT_TRUE(third->send());
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::OpenConfirmation(program) != nullptr; }, 5s));
        const HWND thirdWindow = program_test::OpenConfirmation(program);
        // A second click where the button still is must send nothing more.
        const HWND yes = GetDlgItem(thirdWindow, IDOK);
        ui_input::Click(yes, ui_input::CentreOf(yes));
        // The first click may already have destroyed or hidden the button, so its handle is tested
        // before it is used again.
        if (IsWindow(yes) && IsWindowVisible(yes)) ui_input::Click(yes, ui_input::CentreOf(yes));
        program.PumpUntil([&] { return !RequestsOf(recording, "ORDER").empty(); }, 20s);
        program_test::PumpToShowNothingComes(program);
        // Three orders were shown and one request is expected: the first was replaced, the second
        // declined by its timer, and the third accepted.
        EXPECT_EQ(RequestsOf(recording, "ORDER").size(), 1u) << "one order, once";
        for (COrder* order : {first, second, third}) ReleaseOrder(order);
    });
}

// A strategy's order confirmed in its dialog goes by the program's route, once, and leaves the live
// orders; so does the ticket's order on the connector road once it went.
TEST(ConnectorsRun, AConfirmedStrategyOrderGoesByTheProgramsRouteOnceAndNoOrderStaysLive) {
    RecordedRun({}, [](program::CProgram& program, const std::string&) {
        program.GetController()->GetSettings()->GetStrategyTradeSettings(7).AutoSignal = 3;
        auto router = std::make_unique<program_test::CNewOrderRouter>(program.GetBinding(0)->GetController());
        // The reference is taken before the move, because the unique_ptr is empty afterwards and
        // the test still has to read the count of sent orders.
        program_test::CNewOrderRouter& route = *router;
        program.GetRoutes()->SetRouter(std::move(router));
        // The count is taken before the order is created and compared as a difference, so orders
        // already live at this point do not disturb the result.
        const std::size_t live = GetLiveOrderCount();
        COrder* order = CreateTmSignalOrder(StrategyOrder(program));
        ASSERT_TRUE(order->send()) << "shown";
        ASSERT_TRUE(
            program.PumpUntil([&] { return program_test::OpenConfirmation(program) != nullptr; }, 5s));
        const HWND dialog = program_test::OpenConfirmation(program);
        const HWND yes = GetDlgItem(dialog, IDOK);
        ui_input::Click(yes, ui_input::CentreOf(yes));
        if (IsWindow(yes) && IsWindowVisible(yes)) ui_input::Click(yes, ui_input::CentreOf(yes));
        // The wait ends at the first sent order, so events are pumped again before the count is
        // compared; a second sending would come only after that point.
        program.PumpUntil([&] { return route.sent > 0; }, 20s);
        program_test::PumpToShowNothingComes(program);
        EXPECT_EQ(route.sent, 1) << "the program's route, once";
        EXPECT_EQ(GetLiveOrderCount(), live) << "the answered order is final";
        // The test's router is taken out while the program still runs, and only after the last use
        // of route, which must not be touched from here on.
        program.GetRoutes()->SetRouter(nullptr);
    });
}

// A market order on the derivatives board goes with the letter the ticket gives it there: the
// trading system reads "L" as the market order and "M" as the priced one.
TEST(ConnectorsRun, ADerivativesMarketOrderGoesAsTheTicketSendsIt) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        // The two orders differ only in price: 0 must give 5=L and 800000 must give 5=M. The
        // checks by index rely on the recording keeping the order of sending.
        ASSERT_TRUE(Place(program, "PSFU", "WRIPH7", true, 0, 1));
        ASSERT_TRUE(Place(program, "PSFU", "WRIPH7", true, 800000, 1));
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "FUTADDORDER").size() == 2; }, 20s));
        const std::vector<std::string> sent = RequestsOf(recording, "FUTADDORDER");
        EXPECT_TRUE(Holds(sent[0], "5=L")) << sent[0];
        EXPECT_TRUE(Holds(sent[1], "5=M")) << sent[1];
        // The ticket's own function is asked for the same board, so the letter expected on the
        // wire is tied to what the ticket would send and not just to a literal.
        const QvOrder::SOrderCodes ticket = QvOrder::MarketOrderCodes("PSFU", true, true, true, true, 0);
        EXPECT_EQ(ticket.limit, "L");
    });
}

// The caption is read afresh at each call, so it can be used inside a wait. A caption longer than
// 511 characters would come back cut.
std::string Title(program::CProgram& program) {
    char text[512] = {};
    GetWindowText(program.GetMainWindow(), text, sizeof text);
    return text;
}

// With the own-server connector chosen, a reconnect opens the second connection to the demo market
// under the connector's own login; the router's status and login follow it, the caption names it;
// when the market cuts that session alone, the router is down, the loss is said, and the first
// connection goes with it. The demo address never reaches the file.
TEST(ConnectorsRun, TheSecondConnectionCarriesTheRoutersStatusAndItsLossIsSaid) {
    // The login and the seconds are joined by a colon. The cut is bound to the connector's login,
    // so the first connection, which uses another one, is not cut by the market and can only fall
    // as a consequence.
    CDemoRun run(program_test::DemoMarket({"--drop-login", "trader_qv:4"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        const auto* qv = program.GetController()->FindQvConnectorSettings();
        ASSERT_NE(qv, nullptr);
        EXPECT_EQ(qv->host + ":" + qv->port, run.Address());
        EXPECT_EQ(qv->login, "trader_qv");
        EXPECT_FALSE(program.GetBinding(1)->GetController().IsConnected()) << "connectors are off";

        // Both values are set before the reconnect because the choice is acted on when connecting:
        // the check above shows that logging in with connectors off left the second binding
        // unconnected.
        ConnectorsSettings::ConnectorsEnabled() = true;
        ConnectorsSettings::NextConnector() = "QV";
        mainframe::CMainFrame& frame = *program.GetFrame();
        ASSERT_TRUE(program_test::ReconnectAndLoad(program));
        CServerControllerBinding& second = *program.GetBinding(1);
        // The second login is awaited separately, since the reconnect's success is not taken as
        // proof that the connector's own session is up too.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return second.GetConnectionState() == CServerController::kLoggedIn; }, 30s));
        EXPECT_TRUE(ConnectorsManager::IsQvConnectorActive());
        auto* router = dynamic_cast<CRouter_QV*>(ConnectorsManager::GetActiveRouter());
        ASSERT_NE(router, nullptr);
        // Status 2 goes with the logged-in second connection. The same call gives 0 when there is
        // none, as the first test shows, and again after the loss below.
        EXPECT_EQ(router->get_status(), 2);
        EXPECT_FALSE(router->get_login().empty());
        EXPECT_TRUE(ConnectorsManager::IsTradingReady());
        // The connector pane names the running connector beside its connected icon.
        std::string connector;
        // The running connector is found by comparing router pointers, so the expected pane text
        // comes from the connector's own display name. An empty result means that no connector
        // owns the active router.
        for (const ConnectorsManager::ConnectorInfo* info : ConnectorsManager::GetConnectors())
            if (info->GetRouter() == router) connector = info->GetDisplayName();
        ASSERT_FALSE(connector.empty());
        platform::ui::MultiPaneStatusBar& status = frame.GetStatusBar();
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return status.GetPaneText(mainframe::ID_PANE_INFO) == connector &&
                       status.GetPaneIcon(mainframe::ID_PANE_INFO) != nullptr;
            },
            5s))
            << status.GetPaneText(mainframe::ID_PANE_INFO);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                return Title(program).find("Tessamar: \"trader_qv\" @ \"" + run.Address() + "\"") !=
                       std::string::npos;
            },
            5s))
            << Title(program);

        // Four seconds after its load the market cuts the connector's session, and that one alone.
        ASSERT_TRUE(program.PumpUntil([&] { return !second.GetController().IsConnected(); }, 20s));
        // The router is questioned here, straight after the cut, because it disappears together
        // with the main connection further down. After that the pointer must not be used.
        EXPECT_EQ(router->get_status(), 0);
        EXPECT_EQ(router->get_login(), "");
        EXPECT_FALSE(ConnectorsManager::IsTradingReady());
        EXPECT_TRUE(program.PumpUntil([&] { return Told(program, "Коннектор Tessamar отключен"); }, 10s));
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsConnected(); }, 10s))
            << "the broker's connection follows the connector's";
        EXPECT_TRUE(program.PumpUntil([&] { return !ConnectorsManager::IsRouterCreated(); }, 5s))
            << "the router goes with the main connection";
        // Text and icon must both be cleared; a name left without its icon, or the icon without
        // the name, would still suggest a running connector.
        EXPECT_TRUE(program.PumpUntil(
            [&] {
                return status.GetPaneText(mainframe::ID_PANE_INFO).empty() &&
                       status.GetPaneIcon(mainframe::ID_PANE_INFO) == nullptr;
            },
            5s));
        EXPECT_TRUE(
            program.PumpUntil([&] { return Title(program).find("Tessamar: ") == std::string::npos; }, 5s))
            << Title(program);
    });
    // The file is read only after the run has returned, so it shows what the program left behind,
    // not a state halfway through.
    const std::string config = testing_support::ReadAll(GetConfigFilePath());
    EXPECT_NE(config.find("<Connectors"), std::string::npos);
    EXPECT_EQ(config.find(":" + std::to_string(run.Port())), std::string::npos);
    // The bare number covers more than the form with a colon: the record keeps host and port
    // apart, so a port could be written as a value of its own with no colon before it.
    EXPECT_EQ(config.find(std::to_string(run.Port())), std::string::npos) << config;
    EXPECT_EQ(config.find("trader_qv"), std::string::npos);
}

// The settings dialog's tip on loading the last deals: its text, width and delays.
TEST(ConnectorsRun, TheConnectorsDialogExplainsLoadingTheLastDealsInATip) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        // The finder returns a pointer to const, while the dialog works on a record it may change.
        // The dialog is closed with Cancel, as the test only wants its tip.
        auto& record = const_cast<ConnectorsSettings::ConnectorSettings_QV&>(
            *program.GetController()->FindQvConnectorSettings());
        ConnectorSettingsDlg_QV dialog(record);
        std::string text;
        // The reshow delay starts at -1 because 0 is the expected value; starting from 0, the
        // check would pass even if it had never been read.
        LRESULT width = 0, initial = 0, autoPop = 0, reshow = -1;
        // DoModal does not return while the dialog is open, so the reading is queued beforehand
        // and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            const HWND tip = dialog.GetToolTip();
            ASSERT_NE(tip, nullptr);
            char buffer[512] = {};
            // A tip finds its tool by the pair of owner window and id, and here the id is the
            // control's handle, not its number. Both must be as they were when the tool was added,
            // or no text comes back.
            TOOLINFO tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = dialog.m_hWnd;
            tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(dialog.m_hWnd, 2182));
            tool.lpszText = buffer;
            SendMessage(tip, TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&tool));
            text = buffer;
            width = SendMessage(tip, TTM_GETMAXTIPWIDTH, 0, 0);
            initial = SendMessage(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0);
            autoPop = SendMessage(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0);
            reshow = SendMessage(tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0);
            // This click ends the modal loop. The values are checked after DoModal returns, so
            // they had to be copied out of the tip while the dialog was still there.
            program_test::ClickButton(dialog.m_hWnd, IDCANCEL);
        });
        dialog.DoModal(program.GetMainWindow());
        EXPECT_EQ(text.rfind("В данном режиме программа Tessamar в момент подключения", 0), 0u) << text;
        EXPECT_EQ(width, 400);
        EXPECT_EQ(initial, 700);
        EXPECT_EQ(autoPop, 7000);
        EXPECT_EQ(reshow, 0);
    });
}

TEST(ConnectorsRun, TheConnectorsBlockKeepsTheChoiceAndTheSettingsWithThePasswordOnlyProtected) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 30s));
        auto* qv =
            dynamic_cast<const CQvConnectorSettings*>(program.GetController()->FindQvConnectorSettings());
        ASSERT_NE(qv, nullptr);
        auto& record = const_cast<CQvConnectorSettings&>(*qv);
        // The values go straight into the live record without the dialog. Save below must run
        // inside this same run, while the program still holds its settings.
        record.host = "qv.example.net";
        record.port = "3950";
        record.login = "qvtrader";
        record.password = "Sekret-Pw-42";
        record.strategyid = "7";
        ConnectorsSettings::ConnectorsEnabled() = true;
        // The choice is set through NextConnector, and it comes back as the block's "default"
        // attribute and, at the next start, from DefaultConnector().
        ConnectorsSettings::NextConnector() = "QV";
        program.GetController()->GetSettings()->Save();
    });
    const std::string config = GetConfigFilePath();
    // Exit status 0 from xmllint means the file is well-formed, so a failure in the parsing below
    // points to the content and not to broken XML.
    EXPECT_EQ(testing_support::Shell("xmllint --noout '" + config + "' 2>&1").status, 0);
    // The script prints only whether the password attribute is filled, never its value. A missing
    // block or element would raise an error, and the output would then differ from the expected
    // line.
    const auto read = testing_support::Shell(
        "python3 -c \"import sys, xml.etree.ElementTree as E; c = "
        "E.parse(sys.argv[1]).getroot().find('Connectors');"
        " q = c.find('QV'); print(c.get('enabled'), c.get('default'), q.get('host'), q.get('port'), "
        "q.get('login'),"
        " q.get('strategyid'), bool(q.get('password')))\" '" +
        config + "'");
    EXPECT_EQ(read.output, "1 QV qv.example.net 3950 qvtrader 7 True\n");
    // Together with the True above, this shows that something is stored for the password but that
    // its plain text is nowhere in the file.
    EXPECT_EQ(testing_support::ReadAll(config).find("Sekret-Pw-42"), std::string::npos);

    // The second run starts from the file the first one saved. Getting the plain password back
    // shows that the stored form can be reversed by the program, and no login is awaited because
    // the checks concern loaded settings only.
    run.Run([&](program::CProgram& program) {
        const auto* qv = program.GetController()->FindQvConnectorSettings();
        ASSERT_NE(qv, nullptr);
        EXPECT_EQ(qv->password, "Sekret-Pw-42");
        EXPECT_EQ(qv->host, "qv.example.net");
        EXPECT_TRUE(ConnectorsSettings::ConnectorsEnabled());
        EXPECT_EQ(ConnectorsSettings::DefaultConnector(), "QV");
        // The second server's record takes the connector's address and login.
        EXPECT_EQ(program.GetController()->GetSettings()->m_servers[1].Connection.User, "qvtrader");
    });
}

}  // namespace
