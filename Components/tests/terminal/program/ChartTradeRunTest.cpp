// Trading on the chart in the running program against the demo market: the chart of an instrument
// shows the trader's orders, stop-losses and take-profits of that instrument as marks with a line on
// the price series; an order placed comes in as a mark and leaves when it is cancelled.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>

#include "terminal/app/AdminController.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/chartwindow/TradeTickets.h"
#include "terminal/program/TicketTestSupport.h"

namespace {

using namespace program_test;

// The demo trader's instrument with a working order (101), a waiting stop-loss (401) and a placed
// take-profit (501).
constexpr const char* kCode = "WRYI";

CGraphWindow* OpenInstrumentChart(program::CProgram& program) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    program.GetController()->OpenChart("TQBR", kCode, 0);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            chart = FindView<CGraphWindow>(program);
            return chart && chart->m_hWnd && chart->GetGraph() && !chart->GetGraph()->GetZones().empty() &&
                   chart->GetTradeInfo() && !chart->GetTradeInfo()->GetTables().empty();
        },
        20s);
    return chart;
}

QvGraph::CGraphModel* PriceModel(CGraphWindow& chart) {
    return chart.GetGraph()->FindGraphModel(chart.GetGraphConfig().at(0).instruments.at(0).ModelName());
}

size_t DrawsOf(const QvGraph::CGraph& graph, std::uint64_t key) {
    size_t count = 0;
    for (const auto& zone : graph.GetZones())
        for (const QvGraph::CTradeInfoDraw* draw : zone->GetTradeInfoDraws())
            if (static_cast<std::uint64_t>(draw->GetIdentifier()) == key) ++count;
    return count;
}

// A buy of one lot for the client at the price, placed through the order gate; the row key of its
// mark once the server's echo made one, 0 when none came.
std::uint64_t PlaceAndAwaitMark(program::CProgram& program, QvGraph::CGraphModel& model, int client,
                                double price) {
    if (!orderbook::PlaceOrder(client, "TQBR", kCode, true, price, "%.2lf", 1, false, "", -1, 0, true,
                               nullptr))
        return 0;
    std::uint64_t placed = 0;
    program.PumpUntil(
        [&] {
            for (const QvGraph::STradeMark& mark : model.GetTradeMarks())
                if (mark.kind == QvGraph::kMarkOrder && mark.price == price) placed = mark.rowKey;
            return placed != 0;
        },
        60s);
    return placed;
}

TEST(ChartTradeRun, TheChartShowsTheTradersOrdersAndLevelsOfItsInstrument) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        const struct {
            std::uint64_t key;
            int kind;
            double price;
            bool buy;
            int condition;
        } marks[] = {{101, QvGraph::kMarkOrder, 3790, true, 12},
                     {401, QvGraph::kMarkStopLoss, 3600, false, 20},
                     {501, QvGraph::kMarkTakeProfit, 4100, false, 21}};
        for (const auto& expected : marks) {
            const QvGraph::STradeMark* mark = model->FindTradeMark(expected.key);
            ASSERT_NE(mark, nullptr) << expected.key;
            EXPECT_EQ(mark->kind, expected.kind) << expected.key;
            EXPECT_DOUBLE_EQ(mark->price, expected.price) << expected.key;
            EXPECT_EQ(mark->buy, expected.buy) << expected.key;
            EXPECT_EQ(mark->condition, expected.condition) << expected.key;
            EXPECT_EQ(DrawsOf(*chart->GetGraph(), expected.key), 1u) << "on the price, not the volume";
        }
        // Other instruments' rows stay off this chart.
        EXPECT_EQ(model->FindTradeMark(402), nullptr) << "an alert of another instrument";
        EXPECT_EQ(model->FindTradeMark(102), nullptr) << "an order of another instrument";

        // An order placed comes back from the server as a working order, drawn; cancelled, it goes.
        const int client = program.GetBinding(0)->GetCurrentClient().id;
        const std::uint64_t placed = PlaceAndAwaitMark(program, *model, client, 3700);
        ASSERT_NE(placed, 0u);
        EXPECT_TRUE(QvGraph::IsTradeMarkLive(QvGraph::kMarkOrder, model->FindTradeMark(placed)->condition));
        EXPECT_EQ(DrawsOf(*chart->GetGraph(), placed), 1u);
        ASSERT_TRUE(orderbook::delOrder("TQBR", kCode, static_cast<std::int64_t>(placed), 0, ""));
        ASSERT_TRUE(program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 60s));
        EXPECT_EQ(DrawsOf(*chart->GetGraph(), placed), 0u);
        EXPECT_NE(model->FindTradeMark(101), nullptr);
    });
}

// The trader's clients' rows are shown; with trading by client only the current client's.
TEST(ChartTradeRun, TradingByClientShowsOnlyTheCurrentClientsRows) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        const int current = program.GetBinding(0)->GetCurrentClient().id;
        // The demo's second client with an account on the board.
        const int other = current + 1;
        if (!chart->GetTradeInfo()->GetClientIds().count(static_cast<ULONG>(other)))
            GTEST_SKIP() << "the client is not the trader's";
        const std::uint64_t placed = PlaceAndAwaitMark(program, *model, other, 3650);
        ASSERT_NE(placed, 0u) << "another client of the trader";
        chart->GetTradeInfo()->SetTradeByClient(true);
        EXPECT_EQ(model->FindTradeMark(placed), nullptr);
        EXPECT_EQ(DrawsOf(*chart->GetGraph(), placed), 0u);
        EXPECT_NE(model->FindTradeMark(401), nullptr) << "the current client's stop-loss";
        chart->GetTradeInfo()->SetTradeByClient(false);
        EXPECT_NE(model->FindTradeMark(placed), nullptr);
        orderbook::delOrder("TQBR", kCode, static_cast<std::int64_t>(placed), 0, "");
        program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 30s);
    });
}

TEST(ChartTradeRun, BuyAndSellAtAPointOpenTheTicketAtThatPriceOnTheStep) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        // The price zone's scale needs prices: the minutes' history is the chart feed's, so a few
        // are put in here.
        const std::string modelName = model->GetName();
        const auto now = static_cast<TimeValue>(std::time(nullptr)) / 60 * 60;
        for (int i = 0; i < 30; ++i)
            chart->GetGraph()->AddModelValue(modelName, now - 60 * (30 - i),
                                             {{"tabTradesMin.I_LAST", 3700.0 + 10 * (i % 9)}});
        chart->RefreshChart();
        InvalidateRect(chart->m_hWnd, nullptr, FALSE);
        UpdateWindow(chart->m_hWnd);
        const QvGraph::CZone& zone = *chart->GetGraph()->GetZones().at(0);
        const SSecurityInfo instrument =
            program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode);
        ASSERT_NE(instrument.rowId, -1);
        const struct {
            UINT command;
            bool buy;
        } sides[] = {{33529, true}, {33530, false}};
        for (const auto& side : sides) {
            chart->SetContextMenuZone(0);
            // A third of the way down the price zone.
            const RECT& area = zone.GetRect();
            chart->RecordClickPrices(
                POINT{(area.left + area.right) / 2, area.top + (area.bottom - area.top) / 3});
            const double clicked = chart->GetClickPrices()[0];
            ASSERT_GT(clicked, 0);
            SendMessage(chart->m_hWnd, WM_COMMAND, side.command, 0);
            CTabEdit_Order2* ticket = ticket_test::OpenTicket(program);
            ASSERT_NE(ticket, nullptr) << side.command;
            const std::string price = ticket_test::TicketText(ticket->GetEditorWindow(), IDC_TICKET_PRICE);
            EXPECT_NEAR(std::stod(price), RoundTicketPrice(clicked, instrument.minStep, side.buy), 1e-9)
                << side.command << " at " << clicked << ": " << price;
            SendMessage(ticket->GetEditorWindow(), WM_CLOSE, 0, 0);
            program.PumpUntil([&] { return ticket_test::OpenTicket(program) == nullptr; }, 5s);
        }
    });
}

}  // namespace
