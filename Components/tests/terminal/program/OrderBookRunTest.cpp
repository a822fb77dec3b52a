// The order books through the running program: a book of the demo market's share board opened at
// the server's monitor fills from the simulator's levels, moves, and goes quiet once closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

class CCountingViewer : public IOrderBookViewer {
public:
    void OnOrderBookChanged(COrderBookSubscription*) override { ++changes; }
    int changes = 0;
};

TEST(OrderBookRun, AShareBookFillsMovesAndStopsOnceClosed) {
    CDemoRun run(DemoMarket({"--book-depth", "5", "--book-rate", "50"}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerControllerBinding* binding = program.GetBinding(0);
        ASSERT_NE(binding, nullptr);
        auto* monitor = binding->GetController().GetOrderBookMonitor<COrderBookMonitorConsumer>();
        ASSERT_NE(monitor, nullptr);

        CCountingViewer first, second;
        COrderBookSubscription* book = monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "WRYI"}, &first);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "WRYI"}, &second), book);
        std::vector<SOrderBookRow> rows;
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetRows(rows) == 10u; }, 60s)) << rows.size();

        // Five bids under five asks on the step's grid, in book order once sorted.
        std::stable_sort(rows.begin(), rows.end(), OrderBookRowBefore);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i].side, i < 5 ? 0 : 1) << i;
        EXPECT_LT(rows[4].price, rows[5].price);
        for (const SOrderBookRow& row : rows) EXPECT_GT(row.volume, 0);

        const int seen = first.changes;
        ASSERT_TRUE(program.PumpUntil([&] { return first.changes > seen + 5; }, 60s));
        // The book was made for the first viewer, which is not told then; the second is told as it joins.
        EXPECT_EQ(second.changes, first.changes + 1);

        monitor->Unsubscribe(book, &first);
        monitor->Unsubscribe(book, &second);
        const int closed = second.changes;
        program.Pump(1s);
        EXPECT_EQ(second.changes, closed);
    });
}

}  // namespace
