// The order books through the running program: a book of the demo market's share board opened at
// the server's monitor fills from the simulator's levels, moves, and goes quiet once closed.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "terminal/mainframe/ui/MainFrame.h"
#include "terminal/orderbook/OrderBookFeed.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

using namespace program_test;

class CCountingViewer : public IOrderBookViewer {
public:
    void OnOrderBookChanged(COrderBookSubscription*) override { ++changes; }
    int changes = 0;
};

// The book requests the simulator received, in order, with the separators as spaces: "122 ORDERBOOK_TQ
// 0 1 OR = 1 WRYI", "123 ORDERBOOK_TQ 1", "106 ORDERBOOK_TQ", "103 ORDERBOOK_TQ".
std::vector<std::string> BookRequests(const std::string& recording) {
    std::ifstream file(recording, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> requests;
    std::string frame;
    for (const char c : bytes + '\x1c') {
        if (c != '\x1c') {
            frame += c >= '\x1d' && c <= '\x1f' ? ' ' : c;
            continue;
        }
        for (const char* code : {"122 ", "123 ", "106 ", "103 "})
            if (frame.rfind(code, 0) == 0 && frame.find("ORDERBOOK") != std::string::npos)
                requests.push_back(frame);
        frame.clear();
    }
    return requests;
}

TEST(OrderBookRun, ViewersShareOneRequestWithdrawnAfterBothAndAReconnectSendsItAgain) {
    testing_support::TempDir folder;
    CDemoRun run(DemoMarket({"--book-depth", "3", "--record", folder.file("first.bin")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        auto* monitor =
            program.GetBinding(0)->GetController().GetOrderBookMonitor<COrderBookMonitorConsumer>();
        ASSERT_NE(monitor, nullptr);
        CCountingViewer a, b, c;
        COrderBookSubscription* book = monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "WRYI"}, &a);
        ASSERT_NE(book, nullptr);
        monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "WRYI"}, &b);
        std::vector<SOrderBookRow> rows;
        // The rows come from the history answer alone: the book does not move without --book-rate.
        ASSERT_TRUE(program.PumpUntil([&] { return book->GetRows(rows) == 6u; }, 60s)) << rows.size();
        monitor->Unsubscribe(book, &a);
        program.Pump(300ms);
        EXPECT_EQ(BookRequests(folder.file("first.bin")),
                  (std::vector<std::string>{"122 ORDERBOOK_TQ 0 1 OR = 1 WRYI", "106 ORDERBOOK_TQ"}));
        monitor->Unsubscribe(book, &b);
        ASSERT_TRUE(
            program.PumpUntil([&] { return BookRequests(folder.file("first.bin")).size() == 4u; }, 60s));
        EXPECT_EQ(BookRequests(folder.file("first.bin")),
                  (std::vector<std::string>{"122 ORDERBOOK_TQ 0 1 OR = 1 WRYI", "106 ORDERBOOK_TQ",
                                            "103 ORDERBOOK_TQ", "123 ORDERBOOK_TQ 1"}));

        // Two books of one table; the user disconnects and connects again.
        COrderBookSubscription* wryi = monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "WRYI"}, &a);
        COrderBookSubscription* ccit = monitor->Subscribe({"ORDERBOOK_TQ", "TQBR", "CCIT"}, &c);
        CServerController& controller = program.GetBinding(0)->GetController();
        ASSERT_TRUE(
            program.PumpUntil([&] { return BookRequests(folder.file("first.bin")).size() == 7u; }, 60s));
        program_test::ChooseCommandLater(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(program.PumpUntil([&] { return controller.GetConnectionState() == 0; }, 60s));
        program.Pump(300ms);
        EXPECT_EQ(BookRequests(folder.file("first.bin")).size(), 7u) << "nothing goes out while disconnected";
        program_test::ChooseCommandLater(program, mainframe::ID_FILE_CONNECT);
        ASSERT_TRUE(
            program.PumpUntil([&] { return BookRequests(folder.file("first.bin")).size() >= 10u; }, 60s));
        program.Pump(300ms);
        const std::vector<std::string> all = BookRequests(folder.file("first.bin"));
        EXPECT_EQ(std::vector<std::string>(all.begin() + 7, all.end()),
                  (std::vector<std::string>{"122 ORDERBOOK_TQ 0 3 OR = 1 CCIT", "106 ORDERBOOK_TQ",
                                            "122 ORDERBOOK_TQ 0 2 OR = 1 WRYI"}));
        monitor->Unsubscribe(wryi, &a);
        monitor->Unsubscribe(ccit, &c);
    });
}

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
