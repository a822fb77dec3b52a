// Trading on the chart in the running program against the demo market: the chart of an instrument
// shows the trader's orders, stop-losses and take-profits of that instrument as marks with a line on
// the price series; an order placed comes in as a mark and leaves when it is cancelled.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <string>

#include "terminal/app/AdminController.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/chartwindow/ui/TradeInfoOverlay.h"
#include "terminal/charts/Graph.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/orderbook/OrderPlacement.h"
#include "terminal/orderbook/ui/OrderBookViewEx.h"
#include "terminal/res/orders/StopResource.h"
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

// The first open view of that class in the program's child frames that matches; null when none.
template <class View, class Match>
View* FindViewWhere(program::CProgram& program, Match match) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows()) {
        const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
        auto* view = frame ? dynamic_cast<View*>(frame->GetView()) : nullptr;
        if (view && match(*view)) return view;
    }
    return nullptr;
}

CGraphWindow* OpenInstrumentChart(program::CProgram& program, const std::string& code = kCode) {
    if (!program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s)) return nullptr;
    program.GetController()->OpenChart("TQBR", code.c_str(), 0);
    const auto ofCode = [&] {
        return FindViewWhere<CGraphWindow>(program, [&](CGraphWindow& chart) {
            const GraphConfig& config = chart.GetGraphConfig();
            return !config.empty() && !config[0].instruments.empty() &&
                   config[0].instruments[0].seccode == code;
        });
    };
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            chart = ofCode();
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

// The price zone of the chart with prices on its scale: the minutes' history is the chart feed's, so
// a few are put in here. Null without the instrument's price model.
const QvGraph::CZone* FillPriceZone(CGraphWindow& chart) {
    QvGraph::CGraphModel* model = PriceModel(chart);
    if (!model) return nullptr;
    const std::string modelName = model->GetName();
    const auto now = static_cast<TimeValue>(std::time(nullptr)) / 60 * 60;
    for (int i = 0; i < 30; ++i)
        chart.GetGraph()->AddModelValue(modelName, now - 60 * (30 - i),
                                        {{"tabTradesMin.I_LAST", 3700.0 + 10 * (i % 9)}});
    chart.RefreshChart();
    InvalidateRect(chart.m_hWnd, nullptr, FALSE);
    UpdateWindow(chart.m_hWnd);
    return chart.GetGraph()->GetZones().at(0).get();
}

// The menu's point a third of the way down the first zone; the price there.
double ClickInZone(CGraphWindow& chart, const QvGraph::CZone& zone) {
    chart.SetContextMenuZone(0);
    const RECT& area = zone.GetRect();
    chart.RecordClickPrices(POINT{(area.left + area.right) / 2, area.top + (area.bottom - area.top) / 3});
    return chart.GetClickPrices()[0];
}

TEST(ChartTradeRun, BuyAndSellAtAPointOpenTheTicketAtThatPriceOnTheStep) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        const QvGraph::CZone* zone = FillPriceZone(*chart);
        ASSERT_NE(zone, nullptr);
        const SSecurityInfo instrument =
            program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode);
        ASSERT_NE(instrument.rowId, -1);
        const struct {
            UINT command;
            bool buy;
        } sides[] = {{33529, true}, {33530, false}};
        for (const auto& side : sides) {
            const double clicked = ClickInZone(*chart, *zone);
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

// The stop-loss, take-profit and alert forms open for the chart's instrument with the clicked price
// as their level, unrounded in the request; a stop-loss's side follows the sign of the position.
TEST(ChartTradeRun, LevelFormsOpenAtTheClickedPrice) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        // The demo trader is long in WRYI and short in DNKZ.
        const struct {
            const char* code;
            UINT command;
            const char* table;
            int kind;
            size_t values;
            int sign;  // -1: the alert form has none
        } forms[] = {{kCode, 32952, "STOPLOSS_TQ", 9, 6, 1},
                     {kCode, 32953, "TAKEPROFIT_TQ", 9, 7, 1},
                     {kCode, 32984, "STOPLOSS_TQ", 6, 5, -1},
                     {"DNKZ", 32952, "STOPLOSS_TQ", 9, 6, 0}};
        std::map<std::string, std::pair<CGraphWindow*, const QvGraph::CZone*>> charts;
        for (const auto& form : forms) {
            auto& [chart, zone] = charts[form.code];
            if (!chart) {
                chart = OpenInstrumentChart(program, form.code);
                ASSERT_NE(chart, nullptr) << form.code;
                zone = FillPriceZone(*chart);
                ASSERT_NE(zone, nullptr) << form.code;
            }
            const double clicked = ClickInZone(*chart, *zone);
            ASSERT_GT(clicked, 0);
            SendMessage(chart->m_hWnd, WM_COMMAND, form.command, 0);
            app::IRowEditor* editor = program.GetController()->GetOpenEditor();
            ASSERT_NE(editor, nullptr) << form.command;
            const SEditRowRequest& request = editor->GetEditContext();
            EXPECT_EQ(request.m_strTable, form.table) << form.command;
            EXPECT_EQ(request.m_nKind, form.kind) << form.command;
            ASSERT_EQ(request.m_values.size(), form.values) << form.command;
            EXPECT_EQ(std::string(request.m_values[0].GetString()), form.code) << form.command;
            EXPECT_DOUBLE_EQ(request.m_values[2].GetDouble(), clicked) << form.command;
            if (form.sign >= 0) {
                EXPECT_EQ(request.m_values[1].GetInt64(), form.sign) << form.code;
            }
            if (form.values == 7) {
                EXPECT_DOUBLE_EQ(request.m_values[6].GetDouble(), 10) << "the rollback";
            }
            const std::string level = ticket_test::TicketText(editor->GetEditorWindow(), IDC_STOP_LEVEL);
            // The form writes the level in the instrument's digits.
            EXPECT_NEAR(std::stod(level), clicked, 0.5) << form.command << ": " << level;
            SendMessage(editor->GetEditorWindow(), WM_CLOSE, 0, 0);
            program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s);
        }
    });
}

TEST(ChartTradeRun, TheOrderBookCommandOpensTheBookOfTheChartsInstrument) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        const auto findBook = [&] {
            return FindViewWhere<COrderBookViewEx>(
                program, [](COrderBookViewEx& book) { return book.GetCode() == kCode; });
        };
        ASSERT_EQ(findBook(), nullptr);
        chart->SetContextMenuZone(0);
        SendMessage(chart->m_hWnd, WM_COMMAND, 33528, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return findBook() != nullptr; }, 10s));
        EXPECT_EQ(findBook()->GetBoard(), "TQBR");
    });
}

}  // namespace
