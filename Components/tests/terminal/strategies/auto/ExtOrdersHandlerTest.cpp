// The limited-order handler through the manager's timer 9 on the test's clock: a strategy limit
// order still active after SendAfter is cancelled, its replacement follows only the cancel's echo,
// an execution or a wait that runs out sends none, and a refused replacement frees the key.

#include <gtest/gtest.h>

#include <string>

#include "AutoTradingFake.h"

namespace {

using autotrading_test::CFakeHost;
using autotrading_test::MakeOrderRow;
using autotrading_test::MakeOrdersTable;
using autotrading_test::SOrderRow;

class ExtOrdersHandlerTest : public testing::TestWithParam<int> {
protected:
    ExtOrdersHandlerTest() {
        manager.Init();
        host.params[5].TimeOut = true;
        host.params[5].SendAfter = 30;
        host.params[5].WaitForDrop = GetParam();
        host.loaded[0] = host.loaded[1] = true;
        manager.OnConnect();
        manager.OnServerConnected(1);
    }
    // A limit buy of 5 lots sent for strategy 5, standing on the board.
    void SendLimitOrder(const char* board = "TQBR", const char* name = "SBER", double price = 250.5) {
        SOrderDescription d;
        d.source = "Str5";
        d.shortName = name;
        d.board = board;
        d.known = SOrderInstrument::kShortNameKnown;
        d.boardKnown = 1;
        d.clientId = 77;
        d.direction = 1;
        d.orderType = 2;
        d.price = price;
        d.quantity = 5;
        manager.Lock(key(name));
        manager.SetOrder(key(name), 5);
        manager.SetLimitedOrderTimer(d, 5);
        host.orders.push_back({900, 9001, name, board, 13, 3, "Str5", price, 77});
    }
    static std::string key(const char* name) { return std::string("5_") + name + "_77"; }
    void Tick(std::uint64_t ms) {
        for (std::uint64_t end = host.now + ms; host.now < end;) {
            host.now += 500;
            manager.OnTimer(9);
        }
    }
    void Echo(int condition) {
        const SOrderRow before = host.orders[0];
        host.orders[0].condition = condition;
        manager.OnUpdate(*table, MakeOrderRow(*table, host.orders[0]), MakeOrderRow(*table, before), true);
    }
    int Count(int kind) const {
        int n = 0;
        for (const auto& s : host.sent) n += s.kind == kind;
        return n;
    }

    CFakeHost host;
    CExtSystemsManager manager{host};
    std::unique_ptr<QvDb2::CTable> table = MakeOrdersTable();
};

TEST_P(ExtOrdersHandlerTest, TimedOutLimitOrderIsReplacedOnlyAfterItsCancelIsEchoed) {
    SendLimitOrder();
    Tick(29500);
    EXPECT_TRUE(host.sent.empty());
    Tick(500);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].kind, -1);
    EXPECT_EQ(host.sent[0].d.orderNumber, 900);
    Tick(1000);
    EXPECT_EQ(Count(2), 0);  // the order may still stand
    Echo(16);
    ASSERT_EQ(host.sent.size(), 2u);
    const SOrderDescription& replacement = host.sent[1].d;
    EXPECT_EQ(host.sent[1].kind, 2);
    EXPECT_EQ(replacement.orderType, 1);  // at the market on a stock board
    EXPECT_EQ(replacement.quantity, 5);   // what the key still expects
    EXPECT_EQ(replacement.direction, 1);
    EXPECT_EQ(replacement.source, "Str5");
    Tick(60000);
    EXPECT_EQ(host.sent.size(), 2u);
    // The cancel was the handler's own: the key stays locked for the replacement.
    EXPECT_TRUE(manager.GetSignalsHandler().IsLocked(key("SBER")));
}

TEST_P(ExtOrdersHandlerTest, ExecutionWhileWaitingSendsNoReplacement) {
    SendLimitOrder();
    Tick(30000);
    Echo(14);
    Tick(10000);
    EXPECT_EQ(Count(2), 0);
}

TEST_P(ExtOrdersHandlerTest, RefusedReplacementFreesTheKey) {
    SendLimitOrder();
    Tick(30000);
    host.acceptOrders = false;
    Echo(16);
    EXPECT_EQ(Count(2), 1);
    EXPECT_FALSE(manager.GetSignalsHandler().IsLocked(key("SBER")));
}

TEST_P(ExtOrdersHandlerTest, WaitWithoutEchoEndsWithoutReplacementAfterWaitForDrop) {
    SendLimitOrder();
    Tick(30000);
    Tick(60000);
    EXPECT_EQ(Count(2), 0);
    // A limited wait gives up and lets the key go; an unlimited one waits on.
    EXPECT_EQ(manager.GetSignalsHandler().IsLocked(key("SBER")), GetParam() == 0);
    EXPECT_EQ(manager.GetExtOrdersHandler().IsWaitingForDrop(9001), GetParam() == 0);
}

TEST_P(ExtOrdersHandlerTest, OptionsOrderAtTheRecalculatedPriceIsLeftAndReArmed) {
    host.theoretical = 10.0;
    host.step = 0.05;
    host.params[5].OptionOrderType = 0;
    SendLimitOrder("PSOP", "RI100C", 10.05);  // theoretical + one step, as mode 0 prices a buy
    Tick(30000);
    EXPECT_TRUE(host.sent.empty());
    host.theoretical = 10.5;
    Tick(30000);
    ASSERT_EQ(host.sent.size(), 1u);
    Echo(16);
    ASSERT_EQ(Count(0), 1);  // options go as signal orders
    EXPECT_EQ(host.sent[1].d.orderType, 2);
    EXPECT_NEAR(host.sent[1].d.price, 10.55, 1e-9);
}

TEST_P(ExtOrdersHandlerTest, OptionsPriceModesBeyondTheTwoAreRefused) {
    host.theoretical = 10.0;
    host.step = 0.05;
    host.params[5].OptionOrderType = 2;
    SendLimitOrder("PSOP", "RI100C", 10.05);
    Tick(60000);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(manager.GetExtOrdersHandler().GetTimerCount(), 0u);
}

TEST_P(ExtOrdersHandlerTest, ConnectionLossEndsTheWaitsSoAReconnectSendsNothing) {
    SendLimitOrder();
    Tick(30000);
    manager.OnConnectionLost(0, "");
    manager.OnConnect();
    manager.OnServerConnected(1);
    Echo(16);
    EXPECT_EQ(Count(2), 0);
}

INSTANTIATE_TEST_SUITE_P(WaitForDrop, ExtOrdersHandlerTest, testing::Values(0, 5),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Seconds" + std::to_string(info.param);
                         });

}  // namespace
