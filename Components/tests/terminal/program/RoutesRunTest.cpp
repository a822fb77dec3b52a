// Orders of the running program against the demo market: a REPO order on EQRP reaches the server once
// as the board's REPO transaction and comes back in the board's orders view; one the server wants
// signed does not go unsigned; the order placement hands orders to the active router, which sends
// them, and refuses the ones it must.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/connectors/Router.h"
#include "terminal/connectors/RouterOrders.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orders/RepoOrder.h"
#include "terminal/program/ProgramRoutes.h"
#include "terminal/program/NewOrderRouter.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/protocol/comm/RequestText.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/tableview/TableViewOptions.h"

namespace {

using namespace std::chrono_literals;
using program_test::Holds;
using program_test::RecordedRun;
using program_test::RequestsOf;

// The rows a view of the table shows, once it shows at least `rows`; -1 when no view opened.
int OpenView(program::CProgram& program, const char* table, int rows) {
    auto options = std::make_unique<TableViewOptions>();
    options->table = table;
    const HWND list = program_test::OpenTableView(program, std::move(options), rows, 20s);
    // With TESSAMAR_GRAB_DIR set the view is kept there to be looked at.
    if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"); folder && list)
        platform::ui::FindWindow(list)->Client()->grab().toImage().save(QString::fromLocal8Bit(folder) + "/" +
                                                                        table + ".png");
    return list ? static_cast<int>(::SendMessage(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

QvOrder::SOrderEQRPParams EqrpBuy() {
    QvOrder::SOrderEQRPParams params;
    params.account = "L01-00000F00";
    params.buy = true;
    params.board = "EQRP";
    params.securityCode = "RWRY";
    params.price = "12.5";
    params.quantity = "3";
    params.value = "1000";
    params.toTradingSystem = true;
    return params;
}

TEST(RoutesRun, AnEqrpRepoOrderGoesOnceAsTheBoardsTransactionAndShowsInItsOrdersView) {
    // The trader's account on the negotiated REPO board, which the demo gives him nowhere else.
    testing_support::TempDir folder;
    const std::string account = folder.file("psrp-account.txt");
    testing_support::WriteAll(account, "data USERS 8 1=2 2=PSRP 3=L01-00000F00 4=TR01N\n");
    RecordedRun({"--data", account}, [](program::CProgram& program, const std::string& recording) {
        CServerController& controller = program.GetBinding(0)->GetController();
        EXPECT_EQ(QvOrder::CreateRepoOrder("TQBR", controller), nullptr) << "a share board has no REPO order";

        std::unique_ptr<QvOrder::IOrder> order = QvOrder::CreateRepoOrder("EQRP", controller);
        ASSERT_NE(order, nullptr);
        const QvOrder::SOrderEQRPParams params = EqrpBuy();
        ASSERT_TRUE(order->SetParams(&params));
        std::string error;
        ASSERT_TRUE(order->Validate(error)) << error;
        EXPECT_EQ(order->GetTransactionName(), "EQRP_ORDER");
        ASSERT_TRUE(order->Send(true, nullptr));
        EXPECT_FALSE(order->Send(true, nullptr)) << "an order object goes once";

        EXPECT_EQ(OpenView(program, "ORDERS_EQRP", 1), 1)
            << "the order comes back in the board's orders view";
        const std::vector<std::string> sent = RequestsOf(recording, "EQRP_ORDER");
        ASSERT_EQ(sent.size(), 1u);
        // The buy goes with the other party's letter; a limit order, no margin, to the trading system,
        // and the catalog's default of the field the order leaves empty.
        for (const char* field : {"1=L01-00000F00", "2=S", "3=EQRP", "4=RWRY", "6=119", "7=24", "8=L", "9=O",
                                  "10= ", "11=12.5", "12=3", "13=1000"})
            EXPECT_TRUE(Holds(sent[0], field)) << field << " in " << sent[0];

        // A sell on the negotiated REPO board with margin: its own transaction, the buy's letter.
        std::unique_ptr<QvOrder::IOrder> negotiated = QvOrder::CreateRepoOrder("PSRP", controller);
        ASSERT_NE(negotiated, nullptr);
        QvOrder::SOrderEQRPParams sell = EqrpBuy();
        sell.buy = false;
        sell.board = "PSRP";
        sell.useMargin = true;
        sell.repoRate = "7.5";
        sell.firmId = "MC0001";
        ASSERT_TRUE(negotiated->SetParams(&sell));
        EXPECT_EQ(negotiated->GetTransactionName(), "PSRP_ORDER");
        ASSERT_TRUE(negotiated->Send(true, nullptr));
        ASSERT_TRUE(program.PumpUntil([&] { return RequestsOf(recording, "PSRP_ORDER").size() == 1; }, 10s));
        const std::string psrp = RequestsOf(recording, "PSRP_ORDER")[0];
        for (const char* field : {"2=B", "3=PSRP", "6=118", "8=12.5", "9=3", "10=MC0001", "13=7.5"})
            EXPECT_TRUE(Holds(psrp, field)) << field << " in " << psrp;
        EXPECT_FALSE(Holds(psrp, "13=1000")) << "the value is the equity REPO's field";
    });
}

TEST(RoutesRun, ARepoOrderTheServerWantsSignedIsRefusedWithoutItsDocument) {
    RecordedRun({"--signed-orders", "EQRP_ORDER"},
                [](program::CProgram& program, const std::string& recording) {
                    CServerController& controller = program.GetBinding(0)->GetController();
                    ASSERT_TRUE(controller.IsSignedOrderName("EQRP_ORDER"));
                    std::unique_ptr<QvOrder::IOrder> order = QvOrder::CreateRepoOrder("EQRP", controller);
                    const QvOrder::SOrderEQRPParams params = EqrpBuy();
                    order->SetParams(&params);
                    // Kept back for the pack, the row is given without a document.
                    std::unique_ptr<QvDb2::CRow> copy;
                    EXPECT_FALSE(order->Send(false, &copy));
                    ASSERT_NE(copy, nullptr);
                    EXPECT_FALSE(order->Send(true, nullptr));
                    program.Pump(500ms);
                    bool told = false;
                    for (const std::string& event : program_test::Events(program))
                        told = told || event.find("поручение не подписано") != std::string::npos;
                    EXPECT_TRUE(told);
                    EXPECT_TRUE(RequestsOf(recording, "EQRP_ORDER").empty());
                });
}

using program_test::CNewOrderRouter;

TEST(RoutesRun, TheOrderPlacementHandsItsOrdersToTheActiveRouter) {
    RecordedRun({}, [](program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("order", false);
        // The own-server connector's router, made at the load, goes first.
        program.GetRoutes()->ReleaseRouter();
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const auto place = [&](double price, int quantity, bool noConfirmation = true) {
            return orderbook::PlaceOrder(client, "TQBR", "WRYI", true, price, "%.2lf", quantity, false, "",
                                         -1, 0, noConfirmation, nullptr);
        };
        EXPECT_FALSE(place(3700, 2)) << "no router, no order";

        auto router = std::make_unique<CNewOrderRouter>(program.GetBinding(0)->GetController());
        CNewOrderRouter& route = *router;
        program.GetRoutes()->SetRouter(std::move(router));
        QvDb2::CTable* orders =
            program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("ORDERS_TQ");
        ASSERT_NE(orders, nullptr);
        const std::uint32_t before = orders->GetRowCount();
        EXPECT_TRUE(place(3700, 2));
        EXPECT_TRUE(program.PumpUntil([&] { return orders->GetRowCount() == before + 1; }, 20s));

        // Refused before anything is built.
        for (const double price : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0})
            EXPECT_FALSE(place(price, 2)) << price;
        EXPECT_FALSE(place(3700, 0));
        EXPECT_FALSE(
            orderbook::PlaceOrder(client, "PSRP", "WRYI", true, 1, "", 1, false, "", -1, 0, true, nullptr))
            << "the client has no account on the board";
        // Asked, and the user says "Нет": nothing goes.
        program.GetController()->GetSettings()->SetWarning("order", true);
        EXPECT_FALSE(
            program_test::AnsweringConfirmation(program, IDCANCEL, [&] { return place(3700, 4, false); }));

        EXPECT_TRUE(orderbook::delOrder("TQBR", "WRYI", 101, 0, ""));
        EXPECT_EQ(route.cancelled, (std::vector<std::int64_t>{101}));
        program.Pump(300ms);
        const std::vector<std::string> sent = RequestsOf(recording, "ORDER");
        ASSERT_EQ(sent.size(), 1u) << "each order once, the refused ones never";
        EXPECT_TRUE(Holds(sent[0], "2=2") && Holds(sent[0], "4=B")) << sent[0];

        program.GetRoutes()->SetRouter(nullptr);
        EXPECT_FALSE(orderbook::delOrder("TQBR", "WRYI", 101, 0, ""))
            << "a cancel without a router fails, shown";
    });
}

}  // namespace
