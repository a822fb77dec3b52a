// Trading on the chart in the running program against the demo market: the chart of an instrument
// shows the trader's orders, stop-losses and take-profits of that instrument as marks with a line on
// the price series; an order placed comes in as a mark and leaves when it is cancelled; a mark dragged,
// given a level or deleted moves or cancels its order or level at the server.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <system_error>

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
#include "terminal/server/ServerDataSource.h"
#include "terminal/tables/Table.h"
#include "terminal/chartwindow/TradeTickets.h"
#include "terminal/program/TicketTestSupport.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/tableview/ui/TableView.h"
#include "common/TempDir.h"
#include "terminal/chartwindow/ui/TradeMarkMover.h"
#include "terminal/charts/Zone.h"
#include "terminal/res/charts/LevelResource.h"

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
    // The chart the command opens, in front of one of the instrument opened before.
    const std::vector<CGraphWindow*> before = Charts(program);
    program.GetController()->OpenChart("TQBR", code.c_str(), 0);
    const auto ofCode = [&] {
        return FindViewWhere<CGraphWindow>(program, [&](CGraphWindow& chart) {
            const GraphConfig& config = chart.GetGraphConfig();
            return std::find(before.begin(), before.end(), &chart) == before.end() && !config.empty() &&
                   !config[0].instruments.empty() && config[0].instruments[0].seccode == code;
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

// The keys of the model's marks now: the demo trader's own orders lie at prices a run's may come to.
std::set<std::uint64_t> MarkKeys(const QvGraph::CGraphModel& model) {
    std::set<std::uint64_t> keys;
    for (const QvGraph::STradeMark& mark : model.GetTradeMarks()) keys.insert(mark.rowKey);
    return keys;
}

// An order of one lot for the client at the price, a buy unless told, placed through the order gate;
// the row key of its mark once the server's echo made one, 0 when none came.
std::uint64_t PlaceAndAwaitMark(program::CProgram& program, QvGraph::CGraphModel& model, int client,
                                double price, bool buy = true) {
    const std::set<std::uint64_t> known = MarkKeys(model);
    if (!orderbook::PlaceOrder(client, "TQBR", kCode, buy, price, "%.2lf", 1, false, "", -1, 0, true,
                               nullptr))
        return 0;
    // The server keeps the price as it reads it: the mark is the new one at that price on the step.
    const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
    std::uint64_t placed = 0;
    program.PumpUntil(
        [&] {
            for (const QvGraph::STradeMark& mark : model.GetTradeMarks())
                if (mark.kind == QvGraph::kMarkOrder && std::abs(mark.price - price) < step / 2 &&
                    !known.count(mark.rowKey))
                    placed = mark.rowKey;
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

// A board whose server has no orders table still shows the stop-losses and take-profits.
TEST(ChartTradeRun, WithoutAnOrdersTableTheLevelsAreStillMarks) {
    CDemoRun run(DemoMarket({"--drop-table", "ORDERS_TQ"}));
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->FindTradeMark(101), nullptr) << "no order without its table";
        EXPECT_NE(model->FindTradeMark(401), nullptr) << "the stop-loss";
        EXPECT_NE(model->FindTradeMark(501), nullptr) << "the take-profit";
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
    // After the newest minute the chart holds (its history runs up to now in the trading day): a
    // model takes no value older than its last.
    TimeValue first = static_cast<TimeValue>(std::time(nullptr)) / 60 * 60 - 60 * 30;
    if (const QvGraph::CCalcFunData* last = model->FindCalcFunData("tabTradesMin.I_LAST");
        last && last->GetTimeCount() > 0)
        first = std::max(first, last->GetTimes()[last->GetTimeCount() - 1] / 60 * 60 + 60);
    for (int i = 0; i < 30; ++i)
        chart.GetGraph()->AddModelValue(modelName, first + 60 * i,
                                        {{"tabTradesMin.I_LAST", 3700.0 + 10 * (i % 9)}});
    chart.RefreshChart();
    InvalidateRect(chart.m_hWnd, nullptr, FALSE);
    UpdateWindow(chart.m_hWnd);
    return chart.GetGraph()->GetZones().at(0).get();
}

// The chart's instrument's deal, average price and previous close: the deal a trade of the price
// model, a change of it taking its place, not joining it; a deal of another instrument stays off.
TEST(ChartTradeRun, TheDealsTheAveragePriceAndThePreviousCloseOfTheInstrumentAreOnItsChart) {
    testing_support::TempDir folder;
    const std::string rows = folder.file("trade-rows.txt");
    {
        std::ofstream out(rows);
        // The trader's WRYI position (row 301) gets its average price; a deal of 3 WRYI at 3755.
        out << "data PORTFOLIO_TQ 301 22=3741.5\n"
               "data DEALS_TQ 901 1=WRYI 2=3 3=3755 4=B 5=101 6=2 7=9001 8=WRYI 9=9901 10=TQBR 14=3\n";
    }
    CDemoRun run(DemoMarket({"--data", rows}));
    run.Run([&](program::CProgram& program) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        // Read again once the terminal holds the planned positions of the trader's other client
        // too, whose WRYI row has no average.
        chart->GetTradeInfo()->Rebuild();
        EXPECT_DOUBLE_EQ(model->GetEodPrice(), 3828) << "the quotes' previous close";
        EXPECT_DOUBLE_EQ(model->GetWadPrice(), 3741.5) << "the position's average price";
        const auto dealsOf = [&](std::uint64_t key) {
            std::vector<QvGraph::STradeItem> found;
            for (const QvGraph::STradeItem& trade : model->GetTrades())
                if (trade.rowKey == key) found.push_back(trade);
            return found;
        };
        std::vector<QvGraph::STradeItem> deal = dealsOf(901);
        ASSERT_EQ(deal.size(), 1u);
        EXPECT_DOUBLE_EQ(deal[0].price, 3755);
        EXPECT_EQ(deal[0].quantity, 3);
        EXPECT_TRUE(deal[0].buy);
        EXPECT_TRUE(dealsOf(201).empty()) << "the OZBX deal";

        // The deal's row changed twice by the feed: one trade, the last row's.
        QvDb2::CTable* deals =
            program.GetBinding(0)->GetController().GetServerDataSource()->FindTable("DEALS_TQ");
        ASSERT_NE(deals, nullptr);
        std::vector<QvDb2::CRow> all;
        deals->GetAllRows(all);
        const auto row = std::find_if(all.begin(), all.end(),
                                      [](const QvDb2::CRow& r) { return r.GetField(0).GetInt64() == 901; });
        ASSERT_NE(row, all.end());
        QvDb2::CRow changed = *row;
        for (const double price : {3756.0, 3757.5}) {
            const QvDb2::CRow before = changed;
            changed.SetField(static_cast<unsigned>(deals->GetColumnIndex("I_PRICE", -1)), CVarType(price));
            chart->GetTradeInfo()->DoUpdate(*deals, changed, before, true);
        }
        deal = dealsOf(901);
        ASSERT_EQ(deal.size(), 1u);
        EXPECT_DOUBLE_EQ(deal[0].price, 3757.5);
        // With both switches on, the two prices are lines of the price pane.
        QvGraph::STradeInfoSettings flags = chart->GetGraph()->GetTradeInfoSettings();
        flags.wad = flags.eod = true;
        chart->GetGraph()->SetTradeInfoSettings(flags);
        FillPriceZone(*chart);
        Grab(platform::ui::WidgetOf(GetParent(chart->m_hWnd)), "chart-deal-average-previous-close");
    });
}

// A right click a third of the way down the pane, off its series and marks, and `item` clicked in
// the menu it opens; the price the click was at, 0 when the item was not chosen. A live bar may come
// under the point between the look and the click and open its series' menu instead: the click is
// then given again lower down.
double ChooseInZone(CGraphWindow& chart, const QvGraph::CZone& zone, const std::string& item) {
    QvGraph::CGraph& graph = *chart.GetGraph();
    const RECT& area = zone.GetPlotRect();
    POINT at{(area.left + area.right) / 2, area.top + (area.bottom - area.top) / 3};
    std::string failure = "no menu opened";
    for (int attempt = 0; attempt < 4; ++attempt, at.y += 7) {
        for (; at.y + 1 < area.bottom; ++at.y) {
            graph.SetMousePoint(at);
            if (!graph.GetSeriesDrawUnderCursor() && !graph.GetTradeInfoItemUnderCursor()) break;
        }
        // The price of the click, as the menu opens: the command then keeps its own on the step.
        double clicked = 0;
        ui_input::CMenuChoice choice({item}, [&](QMenu&) { clicked = chart.GetClickPrices()[0]; });
        ui_input::RightClick(chart.m_hWnd, at);
        testing_support::WaitUntil([&] { return choice.Done(); }, 500);
        if (choice.Chosen()) return clicked;
        if (choice.Opened()) {
            failure = choice.Failure() + " in the menu of";
            for (const std::string& text : choice.Shown().front()) failure += " \"" + text + "\"";
        }
        if (choice.Showed("Купить...")) break;  // the pane's own menu, without the item
    }
    ADD_FAILURE() << item << ": " << failure;
    return 0;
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
            const char* item;
            bool buy;
        } sides[] = {{"Купить...", true}, {"Продать...", false}};
        for (const auto& side : sides) {
            const double clicked = ChooseInZone(*chart, *zone, side.item);
            ASSERT_GT(clicked, 0);
            CTabEdit_Order2* ticket = ticket_test::OpenTicket(program);
            ASSERT_NE(ticket, nullptr) << side.item;
            const std::string price = ticket_test::TicketText(ticket->GetEditorWindow(), IDC_TICKET_PRICE);
            EXPECT_NEAR(std::stod(price), RoundTicketPrice(clicked, instrument.minStep, side.buy), 1e-9)
                << side.item << " at " << clicked << ": " << price;
            program_test::ClickButton(ticket->GetEditorWindow(), IDCANCEL);
            ASSERT_TRUE(program.PumpUntil([&] { return ticket_test::OpenTicket(program) == nullptr; }, 5s));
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
            const char* item;
            const char* table;
            int kind;
            size_t values;
            int sign;  // -1: the alert form has none
        } forms[] = {{kCode, "Выставить стоп-лосс", "STOPLOSS_TQ", 9, 6, 1},
                     {kCode, "Выставить тейк-профит", "TAKEPROFIT_TQ", 9, 7, 1},
                     {kCode, "Выставить алерт", "STOPLOSS_TQ", 6, 5, -1},
                     {"DNKZ", "Выставить стоп-лосс", "STOPLOSS_TQ", 9, 6, 0}};
        std::map<std::string, std::pair<CGraphWindow*, const QvGraph::CZone*>> charts;
        for (const auto& form : forms) {
            auto& [chart, zone] = charts[form.code];
            if (!chart) {
                chart = OpenInstrumentChart(program, form.code);
                ASSERT_NE(chart, nullptr) << form.code;
                zone = FillPriceZone(*chart);
                ASSERT_NE(zone, nullptr) << form.code;
            }
            const double clicked = ChooseInZone(*chart, *zone, form.item);
            ASSERT_GT(clicked, 0);
            app::IRowEditor* editor = program.GetController()->GetOpenEditor();
            ASSERT_NE(editor, nullptr) << form.item;
            const SEditRowRequest& request = editor->GetEditContext();
            EXPECT_EQ(request.m_strTable, form.table) << form.item;
            EXPECT_EQ(request.m_nKind, form.kind) << form.item;
            ASSERT_EQ(request.m_values.size(), form.values) << form.item;
            EXPECT_EQ(std::string(request.m_values[0].GetString()), form.code) << form.item;
            EXPECT_DOUBLE_EQ(request.m_values[2].GetDouble(), clicked) << form.item;
            if (form.sign >= 0) {
                EXPECT_EQ(request.m_values[1].GetInt64(), form.sign) << form.code;
            }
            if (form.values == 7) {
                EXPECT_DOUBLE_EQ(request.m_values[6].GetDouble(), 10) << "the rollback";
            }
            const std::string level = ticket_test::TicketText(editor->GetEditorWindow(), IDC_STOP_LEVEL);
            // The form writes the level in the instrument's digits.
            EXPECT_NEAR(std::stod(level), clicked, 0.5) << form.item << ": " << level;
            program_test::ClickButton(editor->GetEditorWindow(), IDCANCEL);
            ASSERT_TRUE(
                program.PumpUntil([&] { return program.GetController()->GetOpenEditor() == nullptr; }, 5s));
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
        Paint(chart->m_hWnd);
        ChooseInZone(*chart, *chart->GetGraph()->GetZones().at(0), "Стакан");
        ASSERT_TRUE(program.PumpUntil([&] { return findBook() != nullptr; }, 10s));
        EXPECT_EQ(findBook()->GetBoard(), "TQBR");
    });
}

// ---- moves and cancels ----

// The recorded requests of that code and table, "2 ORDER - ..." an insert, "3 STOPLOSS_TQ 401 ..." a
// change.
std::vector<std::string> RequestsWith(const std::string& recording, const std::string& prefix) {
    std::vector<std::string> lines;
    for (const std::string& line : RowRequests(recording))
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

size_t BoxesWith(const CDemoRun& run, const std::string& text) {
    return static_cast<size_t>(std::count_if(run.boxes.begin(), run.boxes.end(), [&](const std::string& box) {
        return box.find(text) != std::string::npos;
    }));
}

bool EventWith(program::CProgram& program, const std::string& text) {
    for (const std::string& event : Events(program))
        if (event.find(text) != std::string::npos) return true;
    return false;
}

// The mark of that kind at that price other than those `passedOver`; 0 when none.
std::uint64_t MarkAt(const QvGraph::CGraphModel& model, int kind, double price,
                     const std::set<std::uint64_t>& passedOver = {}) {
    for (const QvGraph::STradeMark& mark : model.GetTradeMarks())
        if (mark.kind == kind && std::abs(mark.price - price) < 1e-6 && !passedOver.count(mark.rowKey))
            return mark.rowKey;
    return 0;
}

// The chart of the trader's instrument with a buy of the current client at the price on it as a mark;
// a null chart or a key of 0 when either did not come.
struct SChartOrder {
    CGraphWindow* chart = nullptr;
    QvGraph::CGraphModel* model = nullptr;
    std::uint64_t key = 0;
};
SChartOrder OpenChartWithOrder(program::CProgram& program, double price) {
    SChartOrder order;
    order.chart = OpenInstrumentChart(program);
    order.model = order.chart ? PriceModel(*order.chart) : nullptr;
    if (order.model)
        order.key =
            PlaceAndAwaitMark(program, *order.model, program.GetBinding(0)->GetCurrentClient().id, price);
    return order;
}

// A recorded demo run, at a new profile's settings, whose message boxes say no to what holds
// `declined`.
void RecordedChartRun(const std::function<void(CDemoRun&, program::CProgram&, const std::string&)>& body,
                      std::string* declined = nullptr) {
    testing_support::TempDir folder;
    const std::string recording = folder.file("received.bin");
    CDemoRun run(DemoMarket({"--record", recording}));
    run.Peers().messageBox = [&run, declined](const std::string& text, const std::string& caption,
                                              UINT type) {
        run.boxes.push_back(caption + ": " + text);
        if (declined && !declined->empty() && text.find(*declined) != std::string::npos) return IDNO;
        return (type & 0xF) == MB_YESNO ? IDYES : IDOK;
    };
    run.Run([&](program::CProgram& program) { body(run, program, recording); });
}

// The chart shows the marks of these kinds and lets them be dragged, as its window's settings set it.
void ShowMarks(CGraphWindow& chart, std::initializer_list<int> kinds) {
    QvGraph::STradeInfoSettings flags = chart.GetGraph()->GetTradeInfoSettings();
    flags.order = flags.tp = flags.sl = flags.alert = false;
    for (const int kind : kinds)
        (kind == QvGraph::kMarkOrder        ? flags.order
         : kind == QvGraph::kMarkTakeProfit ? flags.tp
         : kind == QvGraph::kMarkStopLoss   ? flags.sl
                                            : flags.alert) = true;
    flags.trade_edit = true;
    chart.GetGraph()->SetTradeInfoSettings(flags);
    chart.RefreshChart();
    // An offscreen window paints when it is grabbed.
    Paint(chart.m_hWnd);
}

// The price in a move's question, "Перенести заявку 118 на 3810?\n..."; NaN without one.
double QuestionPrice(const std::string& question) {
    const size_t at = question.find(" на ");
    double price = std::nan("");
    if (at != std::string::npos)
        std::from_chars(question.data() + at + 4, question.data() + question.size(), price);
    return price;
}

// The row key in a move's question, "Перенести заявку 118 на 3810?..."; 0 without one.
std::uint64_t QuestionKey(const std::string& question) {
    const size_t end = question.find(" на ");
    const size_t start = end == std::string::npos ? end : question.rfind(' ', end - 1);
    std::uint64_t key = 0;
    if (start != std::string::npos) std::from_chars(question.data() + start + 1, question.data() + end, key);
    return key;
}

// The last question of the run that holds the text; empty when none.
std::string LastBoxWith(const CDemoRun& run, const std::string& text) {
    for (auto box = run.boxes.rbegin(); box != run.boxes.rend(); ++box)
        if (box->find(text) != std::string::npos) return *box;
    return {};
}

// The mark's line dragged by `rows` rows (down when positive), from a point of it off the series, in
// the moves a hand makes; the row it was let go on, -1 when the chart shows no such line.
int DragLine(CGraphWindow& chart, std::uint64_t key, int rows) {
    const POINT from = MarkPoint(chart, static_cast<std::int64_t>(key));
    if (from.y < 0) return -1;
    ui_input::Drag(chart.m_hWnd, from, POINT{from.x, from.y + rows});
    return from.y + rows;
}

// At a new profile's settings: a click on a working order's line selects it and sends nothing, nor
// does a press the hand shakes by no more than the system's drag distance. A drag past it asks once:
// "Нет" leaves the order; "Да" cancels it and, once its echo came, places one new order of the rest
// at the price on the step nearest the one the pointer was let go at, in this order at the server.
TEST(ChartTradeRun, AnOrdersLineMovesOnlyWhenDraggedAndAskedToThePriceThePointerShows) {
    std::string declined;
    RecordedChartRun(
        [&](CDemoRun& run, program::CProgram& program, const std::string& recording) {
            CGraphWindow* chart = OpenInstrumentChart(program);
            ASSERT_NE(chart, nullptr);
            // The end of the history builds the chart again: the order goes in once it is built.
            ASSERT_TRUE(ShowTwoDays(program, *chart));
            program.Pump(200ms);
            QvGraph::CGraphModel* model = PriceModel(*chart);
            ASSERT_NE(model, nullptr);
            ShowMarks(*chart, {QvGraph::kMarkOrder});
            // The chart follows the mouse only while it has the focus: the user clicks it first, which
            // fits its price axis to what it shows.
            ASSERT_TRUE(ClickToFocus(program, *chart));
            // An order on the side of the quotes' last price where it waits the longest, dragged away
            // from that price: a buy in the lower part of the prices the pane shows, dragged down, or a
            // sell in the upper part, dragged up.
            const QvGraph::CAxis* axis = chart->GetGraph()->GetZones().at(0)->FindAxis(2);
            ASSERT_NE(axis, nullptr);
            std::vector<double> last;
            ASSERT_TRUE(
                program.GetBinding(0)->GetController().GetQuoteFields("TQBR", kCode, {"I_LAST"}, last));
            const double step =
                program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
            ASSERT_GT(step, 0);
            const bool buy = BuyWaitsLonger(*axis, last.at(0));
            const int rows = buy ? 25 : -25;
            const double price = WaitingPrice(*axis, buy, last.at(0), step, 0.4, 10);
            const std::uint64_t placed =
                PlaceAndAwaitMark(program, *model, program.GetBinding(0)->GetCurrentClient().id, price, buy);
            ASSERT_NE(placed, 0u);
            const std::string key = std::to_string(placed);
            const size_t ordersBefore = RequestsWith(recording, "2 ORDER ").size();
            const auto nothingSent = [&] {
                return RequestsWith(recording, "2 CANCEL_ORDER ").empty() &&
                       RequestsWith(recording, "2 ORDER ").size() == ordersBefore;
            };
            // The order's message may have taken the focus.
            ASSERT_TRUE(ClickToFocus(program, *chart));
            run.boxes.clear();

            // The market's trades move the price axis: the line is where the picture of now puts it.
            chart->RefreshChart();
            POINT line = MarkPoint(*chart, static_cast<std::int64_t>(placed));
            ASSERT_GE(line.y, 0);
            ui_input::Click(chart->m_hWnd, line);
            const QvGraph::CTradeInfoDraw* selected = chart->GetGraph()->GetSelectedTradeInfo();
            ASSERT_NE(selected, nullptr) << "the click selects the line";
            EXPECT_EQ(static_cast<std::uint64_t>(selected->GetIdentifier()), placed);
            const int distance = GetSystemMetrics(SM_CXDRAG);
            ui_input::Drag(chart->m_hWnd, line, POINT{line.x + distance, line.y + distance}, 4);
            program.Pump(1s);
            EXPECT_TRUE(run.boxes.empty()) << run.boxes.front();
            EXPECT_TRUE(nothingSent()) << "a click moves nothing";
            EXPECT_NE(model->FindTradeMark(placed), nullptr);

            // Dragged, and "Нет".
            declined = "Перенести заявку " + key;
            chart->RefreshChart();
            ASSERT_GE(DragLine(*chart, placed, rows), 0);
            EXPECT_EQ(BoxesWith(run, declined), 1u) << "asked at a new profile's settings";
            program.Pump(1s);
            EXPECT_TRUE(nothingSent()) << "declined";
            EXPECT_NE(model->FindTradeMark(placed), nullptr);
            declined.clear();
            run.boxes.clear();

            // Dragged, and "Да".
            std::set<std::uint64_t> earlier;
            for (const QvGraph::STradeMark& mark : model->GetTradeMarks()) earlier.insert(mark.rowKey);
            chart->RefreshChart();
            const int dropRow = DragLine(*chart, placed, rows);
            ASSERT_GE(dropRow, 0);
            const QvGraph::CZone& zone = *chart->GetGraph()->GetZones().at(0);
            const double perRow =
                (axis->GetMax() - axis->GetMin()) / (zone.GetPlotRect().bottom - zone.GetPlotRect().top);
            const std::string question = LastBoxWith(run, "Перенести заявку " + key);
            ASSERT_FALSE(question.empty());
            const double dropped = QuestionPrice(question);
            // The price the pointer showed, on the step: the rows of the step's half either side of
            // it hold the row the hand let go on.
            const int shownRow = const_cast<QvGraph::CAxis*>(axis)->ValueToY(dropped, nullptr);
            EXPECT_LE(std::abs(shownRow - dropRow), 1 + static_cast<int>(step / perRow / 2)) << question;
            EXPECT_NEAR(dropped / step, std::round(dropped / step), 1e-6) << dropped << " on the step";
            EXPECT_EQ(dropped < price, buy) << "dropped lower on the chart for a buy, higher for a sell";
            EXPECT_NE(question.find(std::string("?\n") + kCode + (buy ? " Покупка 1" : " Продажа 1")),
                      std::string::npos)
                << question;

            const bool cancelled =
                program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 30s);
            std::string told;
            for (const std::string& event : Events(program)) told += event + "\n";
            for (const std::string& box : run.boxes) told += box + "\n";
            ASSERT_TRUE(cancelled) << "the cancel came back; the events and boxes:\n" << told;
            EXPECT_EQ(run.boxes.size(), 1u) << "one question for the move:\n" << told;
            // The order the move placed, not another that the market made meanwhile: one at the
            // dropped price newer than the dragged one that was not there before the drag; or, when
            // the walk has filled it already, the one order request since, at that price.
            std::uint64_t moved = 0;
            const auto placedAgain = [&] {
                const std::vector<std::string> sent = RequestsWith(recording, "2 ORDER ");
                if (sent.size() != ordersBefore + 1) return false;
                const size_t field = sent.back().find(" 3=");
                double sentPrice = 0;
                return field != std::string::npos &&
                       std::from_chars(sent.back().data() + field + 3,
                                       sent.back().data() + sent.back().size(), sentPrice)
                               .ec == std::errc() &&
                       std::abs(sentPrice - dropped) < step / 2;
            };
            EXPECT_TRUE(program.PumpUntil(
                [&] {
                    for (const QvGraph::STradeMark& mark : model->GetTradeMarks())
                        if (mark.kind == QvGraph::kMarkOrder && mark.buy == buy && mark.rowKey > placed &&
                            !earlier.count(mark.rowKey) && std::abs(mark.price - dropped) < step / 2)
                            moved = mark.rowKey;
                    return moved != 0 || placedAgain();
                },
                30s))
                << "the new order at " << dropped;

            const std::vector<std::string> requests = RowRequests(recording);
            const auto cancel = std::find_if(requests.begin(), requests.end(), [&](const std::string& line) {
                return line.rfind("2 CANCEL_ORDER ", 0) == 0 && Holds(line, "1=" + key);
            });
            ASSERT_NE(cancel, requests.end());
            EXPECT_EQ(RequestsWith(recording, "2 CANCEL_ORDER ").size(), 1u);
            const std::vector<std::string> orders = RequestsWith(recording, "2 ORDER ");
            ASSERT_EQ(orders.size(), ordersBefore + 1) << "one new order";
            const auto again = std::find(requests.begin(), requests.end(), orders.back());
            EXPECT_LT(cancel - requests.begin(), again - requests.begin()) << "the cancel goes first";
            EXPECT_EQ(chart->GetMarkMover()->GetWaitingCount(), 0u);
        },
        &declined);
}

// A buy below the prices the pane shows lies on the foot of them, over the stop-losses there that the
// chart does not show; a right click on it opens its menu, whose "Удалить заявку" cancels it.
TEST(ChartTradeRun, ABuyBelowThePanesPricesLiesOnTheirFootAndItsRightClickOpensItsMenu) {
    RecordedChartRun([](CDemoRun&, program::CProgram& program, const std::string& recording) {
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return HistoryAnswered(*chart); }, 20s));
        program.Pump(200ms);
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        ShowMarks(*chart, {QvGraph::kMarkOrder});
        ASSERT_TRUE(ClickToFocus(program, *chart));
        const QvGraph::CAxis* axis = chart->GetGraph()->GetZones().at(0)->FindAxis(2);
        ASSERT_NE(axis, nullptr);
        const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
        ASSERT_GT(step, 0);
        const double price = std::floor(axis->GetMin() / step) * step - 40 * step;
        const std::uint64_t placed =
            PlaceAndAwaitMark(program, *model, program.GetBinding(0)->GetCurrentClient().id, price);
        ASSERT_NE(placed, 0u);
        ASSERT_TRUE(ClickToFocus(program, *chart));
        chart->RefreshChart();
        const POINT line = MarkPoint(*chart, static_cast<std::int64_t>(placed));
        ASSERT_GE(line.y, 0) << "on the pane";
        ASSERT_LT(price, axis->GetMin()) << "below what the pane shows";
        // Drawn there: the buy's colour runs along its row.
        const QvGraph::CZone& zone = *chart->GetGraph()->GetZones().at(0);
        const QImage picture = testing_support::ClientOf(chart->m_hWnd)->grab().toImage();
        COLORREF buyColour = 0;
        for (const QvGraph::CTradeInfoDraw* draw : zone.GetTradeInfoDraws())
            if (static_cast<std::uint64_t>(draw->GetIdentifier()) == placed)
                buyColour = draw->GetFont().color1;
        int coloured = 0;
        for (int x = zone.GetPlotRect().left; x < zone.GetPlotRect().right; ++x) {
            const QColor pixel = picture.pixelColor(x, line.y);
            coloured += RGB(pixel.red(), pixel.green(), pixel.blue()) == buyColour;
        }
        EXPECT_GT(coloured, (zone.GetPlotRect().right - zone.GetPlotRect().left) / 2) << "the line shows";
        std::string why;
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart->m_hWnd, line, {"Удалить заявку"}, &why)) << why;
        ASSERT_TRUE(program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 30s));
        const std::vector<std::string> cancels = RequestsWith(recording, "2 CANCEL_ORDER ");
        ASSERT_EQ(cancels.size(), 1u);
        EXPECT_TRUE(Holds(cancels[0], "1=" + std::to_string(placed))) << cancels[0];
    });
}

// The item of the mark's menu chosen by a right click on its line; false, with what went wrong, when
// it could not be. A live bar can come under the point between the look at the pane and the click,
// which then opens the series' menu: the user clicks the line again.
bool ChooseOnLine(program::CProgram& program, CGraphWindow& chart, std::uint64_t key, const std::string& item,
                  std::string& why) {
    why = "no line of " + std::to_string(key);
    // A busy machine redraws the pane between the look and the click more often: the user tries again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        POINT line{-1, -1};
        Paint(chart.m_hWnd);
        program.PumpUntil([&] { return (line = MarkPoint(chart, static_cast<std::int64_t>(key))).y >= 0; },
                          10s);
        if (line.y >= 0 && ui_input::RightClickAndChoose(chart.m_hWnd, line, {item}, &why)) return true;
        program.Pump(200ms);
    }
    return false;
}

// The mark's "Редактировать ..." item, and in the form it opens the level typed over the one it shows
// and OK: the text the form showed and the one it held when OK was clicked; `shown` stays empty when no
// form came.
struct STypedLevel {
    std::string shown, typed;
};
STypedLevel TypeLevel(program::CProgram& program, CGraphWindow& chart, std::uint64_t key,
                      const std::string& item, const std::string& level) {
    STypedLevel result;
    ui_input::CWhenShown form("Задать уровень", [&](HWND dialog) {
        const HWND edit = GetDlgItem(dialog, IDC_COMMAND_LEVEL);
        result.shown = platform::ui::WindowText(edit);
        ui_input::Click(edit, ui_input::CentreOf(edit));
        ui_input::Key(Qt::Key_End);
        for (size_t i = 0; i < result.shown.size(); ++i) ui_input::Key(Qt::Key_Backspace);
        ui_input::Type(level);
        result.typed = platform::ui::WindowText(edit);
        const HWND ok = GetDlgItem(dialog, IDOK);
        ui_input::Click(ok, ui_input::CentreOf(ok));
    });
    std::string why;
    if (!ChooseOnLine(program, chart, key, item, why)) ADD_FAILURE() << item << ": " << why;
    program.PumpUntil([&] { return form.Seen(); }, 5s);
    return result;
}

// The row's I_ORDER_CONDITION as the program holds it, for a failure's message.
std::string RowCondition(program::CProgram& program, const char* tableName, std::uint64_t key) {
    QvDb2::CTable* table = program.GetBinding(0)->GetController().GetServerDataSource()->FindTable(tableName);
    if (!table) return "(no table)";
    try {
        CVarType condition(
            table->GetRow(CVarType(static_cast<long long>(key)))
                .GetField(static_cast<unsigned>(table->GetColumnIndex("I_ORDER_CONDITION", -1))));
        return condition.ChangeType(VT_I8) ? std::to_string(condition.GetInt64()) : "(not a number)";
    } catch (const Win32::CException&) {
        return "(no row)";
    }
}

// Moves of every kind of mark dragged on its chart: the one question, then the cancel, and the new
// order or level only once the cancel came back; a refused cancel or a refused new order places
// nothing and says so.
TEST(ChartTradeRun, MovesOfOrdersAndLevelsGoOnlyOnceTheirCancelCameBack) {
    std::string declined;
    RecordedChartRun(
        [&](CDemoRun& run, program::CProgram& program, const std::string& recording) {
            const SChartOrder order = OpenChartWithOrder(program, 3730);
            ASSERT_NE(order.key, 0u);
            CGraphWindow* chart = order.chart;
            QvGraph::CGraphModel* model = order.model;
            const std::uint64_t placed = order.key;
            const std::string key = std::to_string(placed);
            ShowMarks(*chart, {QvGraph::kMarkOrder});
            ASSERT_TRUE(ClickToFocus(program, *chart));

            // Declined, nothing goes.
            declined = "Перенести заявку " + key;
            ASSERT_GE(DragLine(*chart, placed, -20), 0);
            program.Pump(500ms);
            EXPECT_EQ(BoxesWith(run, declined), 1u);
            EXPECT_TRUE(RequestsWith(recording, "2 CANCEL_ORDER ").empty()) << "nothing sent";
            EXPECT_NE(model->FindTradeMark(placed), nullptr);
            declined.clear();

            // A price the new order could not go at, typed in the level's form, cancels nothing.
            EXPECT_FALSE(
                TypeLevel(program, *chart, placed, "Редактировать заявку", "5000000000000").shown.empty());
            program.Pump(300ms);
            EXPECT_TRUE(RequestsWith(recording, "2 CANCEL_ORDER ").empty());
            EXPECT_TRUE(EventWith(program, key + ": перенос не выполнен")) << "the refusal is told";

            // The cancel comes back but the desk refuses the new order (the demo refuses WRYI at 3707,
            // typed in the level's form): the order is gone, and the refusal says why.
            const size_t refusedBefore = RequestsWith(recording, "2 ORDER ").size();
            EXPECT_FALSE(TypeLevel(program, *chart, placed, "Редактировать заявку", "3707").shown.empty());
            ASSERT_TRUE(program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 30s));
            EXPECT_TRUE(program.PumpUntil([&] { return EventWith(program, "Цена вне лимитов сессии"); }, 20s))
                << "the refusal of the new order is shown";
            const std::vector<std::string> orders = RequestsWith(recording, "2 ORDER ");
            ASSERT_EQ(orders.size(), refusedBefore + 1) << "one new order went";
            EXPECT_TRUE(Holds(orders.back(), "3=3707.00") || Holds(orders.back(), "3=3707")) << orders.back();
            program.Pump(500ms);
            EXPECT_EQ(MarkAt(*model, QvGraph::kMarkOrder, 3707), 0u) << "nothing live at the new price";
            EXPECT_EQ(chart->GetMarkMover()->GetWaitingCount(), 0u);

            // A stop-loss, an alert and a take-profit, each beyond its pane's prices on the foot of
            // them, dragged further down, away from the market: the row goes to its removed state, then
            // the new level comes as a new row. With the levels' own summaries on, the move asks once.
            for (const char* warning : {"stoploss", "takeprofit"})
                program.GetController()->GetSettings()->SetWarning(warning, true);
            const struct {
                const char* code;
                std::uint64_t key;
                int kind;
                const char* table;
            } levels[] = {{kCode, 401, QvGraph::kMarkStopLoss, "STOPLOSS_TQ"},
                          {"CCIT", 402, QvGraph::kMarkAlert, "STOPLOSS_TQ"},
                          {"NFHH", 1, QvGraph::kMarkTakeProfit, "TAKEPROFIT_TQ"}};
            for (const auto& level : levels) {
                SCOPED_TRACE(level.key);
                CGraphWindow* levelChart = OpenInstrumentChart(program, level.code);
                ASSERT_NE(levelChart, nullptr);
                QvGraph::CGraphModel* levelModel = PriceModel(*levelChart);
                ASSERT_TRUE(
                    program.PumpUntil([&] { return levelModel->FindTradeMark(level.key) != nullptr; }, 20s));
                ASSERT_TRUE(program.PumpUntil([&] { return HistoryAnswered(*levelChart); }, 20s));
                ShowMarks(*levelChart, {level.kind});
                ASSERT_TRUE(ClickToFocus(program, *levelChart));
                run.boxes.clear();
                ASSERT_GE(DragLine(*levelChart, level.key, 20), 0);
                std::string boxes;
                for (const std::string& box : run.boxes) boxes += box + "\n";
                ASSERT_EQ(BoxesWith(run, "Перенести"), 1u) << boxes;
                // The lines beyond the pane's prices lie together on the foot of them: the one the
                // press took there is one of the kind the user pointed at, as the question names it.
                const std::string question = LastBoxWith(run, "Перенести");
                const double moved = QuestionPrice(question);
                const std::uint64_t dragged = QuestionKey(question);
                ASSERT_NE(dragged, 0u) << question;
                ASSERT_EQ(levelModel->FindTradeMark(dragged)->kind, level.kind) << question;
                const bool came = program.PumpUntil(
                    [&] { return MarkAt(*levelModel, level.kind, moved, {dragged}) != 0; }, 30s);
                std::string told;
                for (const std::string& event : Events(program)) told += event + "\n";
                EXPECT_TRUE(came) << "the new level at " << moved << "; the dragged row's condition "
                                  << RowCondition(program, level.table, dragged) << ", moves waiting "
                                  << levelChart->GetMarkMover()->GetWaitingCount() << "; the events:\n"
                                  << told;
                EXPECT_EQ(run.boxes.size(), 1u) << "the move's question only:\n" << boxes;
                const std::string removal = std::string("3 ") + level.table + " " + std::to_string(dragged);
                const std::vector<std::string> removals = RequestsWith(recording, removal + " ");
                ASSERT_EQ(removals.size(), 1u);
                const std::vector<std::string> requests = RowRequests(recording);
                const auto removed = std::find(requests.begin(), requests.end(), removals[0]);
                const auto inserted = std::find_if(removed, requests.end(), [&](const std::string& line) {
                    return line.rfind(std::string("2 ") + level.table + " ", 0) == 0;
                });
                EXPECT_NE(inserted, requests.end()) << "the new level after the removal";
                EXPECT_EQ(std::count_if(removed, requests.end(),
                                        [&](const std::string& line) {
                                            return line.rfind(std::string("2 ") + level.table + " ", 0) == 0;
                                        }),
                          1)
                    << "one new level";
                EXPECT_EQ(levelChart->GetMarkMover()->GetWaitingCount(), 0u);
            }

            // A cancel the desk refuses places nothing and says so once its time is out.
            CGraphWindow* refused = OpenInstrumentChart(program, "XSCF");
            ASSERT_NE(refused, nullptr);
            ASSERT_TRUE(
                program.PumpUntil([&] { return PriceModel(*refused)->FindTradeMark(108) != nullptr; }, 20s));
            ASSERT_TRUE(program.PumpUntil([&] { return HistoryAnswered(*refused); }, 20s));
            ShowMarks(*refused, {QvGraph::kMarkOrder});
            ASSERT_TRUE(ClickToFocus(program, *refused));
            const size_t ordersBefore = RequestsWith(recording, "2 ORDER ").size();
            const size_t cancelsBefore = RequestsWith(recording, "2 CANCEL_ORDER ").size();
            ASSERT_GE(DragLine(*refused, 108, 20), 0);
            EXPECT_TRUE(refused->GetMarkMover()->IsWaiting(108));
            EXPECT_TRUE(program.PumpUntil([&] { return EventWith(program, "Заявка уже исполнена"); }, 20s))
                << "the desk's refusal is shown";
            ASSERT_TRUE(program.PumpUntil([&] { return !refused->GetMarkMover()->IsWaiting(108); },
                                          CTradeMarkMover::kCancelTimeout + 10s));
            EXPECT_TRUE(EventWith(program, "Заявка 108: сервер не подтвердил снятие"));
            program.Pump(500ms);
            EXPECT_EQ(RequestsWith(recording, "2 ORDER ").size(), ordersBefore) << "no new order";
            EXPECT_EQ(RequestsWith(recording, "2 CANCEL_ORDER ").size(), cancelsBefore + 1);
        },
        &declined);
}

// "Задать уровень..." moves the clicked mark's order to the typed level; "Удалить заявку" and
// "Удалить стоп-лосс" cancel their mark's order or level asking as a cancel asks.
TEST(ChartTradeRun, TheTradeItemMenuEditsTheLevelAndDeletesTheOrder) {
    RecordedChartRun([](CDemoRun& run, program::CProgram& program, const std::string& recording) {
        program.GetController()->GetSettings()->SetWarning("del_order", true);
        CGraphWindow* chart = OpenInstrumentChart(program);
        ASSERT_NE(chart, nullptr);
        ASSERT_TRUE(ShowTwoDays(program, *chart));
        QvGraph::CGraphModel* model = PriceModel(*chart);
        ASSERT_NE(model, nullptr);
        // The marks of orders and stop-losses drawn, as trading from the chart shows them.
        QvGraph::STradeInfoSettings flags = chart->GetGraph()->GetTradeInfoSettings();
        flags.order = flags.sl = flags.trade_edit = true;
        chart->GetGraph()->SetTradeInfoSettings(flags);
        chart->RefreshChart();
        Paint(chart->m_hWnd);
        // An order and the level it goes to at prices the pane shows, apart on it.
        const QvGraph::CAxis* axis = chart->GetGraph()->GetZones().at(0)->FindAxis(2);
        ASSERT_NE(axis, nullptr);
        const double step = program.GetBinding(0)->GetModel().GetInstrumentBySecCode("TQBR", kCode).minStep;
        ASSERT_GT(step, 0);
        // Both on the side of the last price where the pane shows more prices, a buy under it or a
        // sell over it, so that the order waits.
        std::vector<double> last;
        ASSERT_TRUE(program.GetBinding(0)->GetController().GetQuoteFields("TQBR", kCode, {"I_LAST"}, last));
        const bool buy = BuyWaitsLonger(*axis, last.at(0));
        const double first = WaitingPrice(*axis, buy, last.at(0), step, 0.3, 20),
                     level = WaitingPrice(*axis, buy, last.at(0), step, 0.6, 8);
        ASSERT_GT(std::abs(level - first), 4 * step)
            << "the order at " << first << ", the level at " << level;
        const std::uint64_t placed =
            PlaceAndAwaitMark(program, *model, program.GetBinding(0)->GetCurrentClient().id, first, buy);
        ASSERT_NE(placed, 0u);
        char typed[32];
        std::snprintf(typed, sizeof typed, "%.2f", level);

        const auto choose = [&](std::uint64_t key, const std::string& item) {
            std::string why;
            if (!ChooseOnLine(program, *chart, key, item, why)) ADD_FAILURE() << item << ": " << why;
        };
        // The demo trader's own orders may lie at the level: the moved order's mark is a new one.
        const std::set<std::uint64_t> known = MarkKeys(*model);
        const STypedLevel form = TypeLevel(program, *chart, placed, "Редактировать заявку", typed);
        ASSERT_FALSE(form.shown.empty());
        const std::string& shown = form.shown;
        const std::string& typedShown = form.typed;
        double shownLevel = 0;
        std::from_chars(shown.data(), shown.data() + shown.size(), shownLevel);
        EXPECT_NEAR(shownLevel, first, 1e-9) << shown;
        std::uint64_t moved = 0;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return (moved = MarkAt(*model, QvGraph::kMarkOrder, level, known)) != 0; }, 30s))
            << "typed " << typedShown << " for " << typed;
        // The old order's mark goes with its cancel's row, which a loaded machine may bring after the
        // new order's; the price axis settles with it before the new line is clicked.
        EXPECT_TRUE(program.PumpUntil([&] { return model->FindTradeMark(placed) == nullptr; }, 30s));
        Paint(chart->m_hWnd);

        run.boxes.clear();
        choose(moved, "Удалить заявку");
        ASSERT_TRUE(program.PumpUntil([&] { return model->FindTradeMark(moved) == nullptr; }, 30s));
        EXPECT_EQ(run.boxes.size(), 1u) << "the cancel's own question";
        const std::vector<std::string> cancels = RequestsWith(recording, "2 CANCEL_ORDER ");
        ASSERT_FALSE(cancels.empty());
        EXPECT_TRUE(Holds(cancels.back(), "1=" + std::to_string(moved))) << cancels.back();
        program.Pump(500ms);
        EXPECT_EQ(MarkAt(*model, QvGraph::kMarkOrder, level, known), 0u) << "a cancel places nothing";

        // A stop-loss's mark: its row goes to the removed state through the gate, asked as its removal
        // asks, and no new level follows.
        program.GetController()->GetSettings()->SetWarning("del_stoploss", true);
        run.boxes.clear();
        // The stop-loss's line. The lines of the stop-losses beyond the pane's prices lie together on its
        // edge: the one the chart takes there is one the user pointed at.
        const POINT line = MarkPoint(*chart, 401);
        ASSERT_GE(line.y, 0);
        choose(401, "Удалить стоп-лосс");
        std::uint64_t stop = 0;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                for (const std::string& request : RequestsWith(recording, "3 STOPLOSS_TQ "))
                    stop = std::stoull(request.substr(std::strlen("3 STOPLOSS_TQ ")));
                return stop != 0;
            },
            30s));
        const QvGraph::CTradeInfoDraw* taken = nullptr;
        for (const QvGraph::CTradeInfoDraw* draw : chart->GetGraph()->GetZones().at(0)->GetTradeInfoDraws())
            if (static_cast<std::uint64_t>(draw->GetIdentifier()) == stop) taken = draw;
        ASSERT_NE(taken, nullptr);
        EXPECT_LE(std::abs(taken->GetPosition().y - line.y), 2) << "the stop-loss pointed at";
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const QvGraph::STradeMark* mark = model->FindTradeMark(stop);
                return mark && !QvGraph::IsTradeMarkLive(mark->kind, mark->condition);
            },
            30s));
        EXPECT_EQ(run.boxes.size(), 1u) << "the removal's own question";
        EXPECT_EQ(RequestsWith(recording, "3 STOPLOSS_TQ " + std::to_string(stop) + " ").size(), 1u);
        EXPECT_TRUE(RequestsWith(recording, "2 STOPLOSS_TQ ").empty());
    });
}

// "Открыть окно стратегии" on a strategy's equity chart: the trading server's strategies, only the
// chart's strategy's row, with the strategies' row menu.
TEST(ChartTradeRun, AStrategyChartsStrategyWindowShowsTheStrategysRowOfTheStrategies) {
    CDemoRun run(
        DemoMarket({"--catalog", Scenario("views-catalog.xml"), "--data", Scenario("views-market.txt")}));
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const size_t before = Charts(program).size();
        // The key of the strategies row of strategy 101.
        ::PostMessage(program.GetMainWindow(), WM_USER + 90, 1, 0);
        ASSERT_TRUE(program.PumpUntil([&] { return Charts(program).size() > before; }, 10s));
        CGraphWindow& chart = *Charts(program).back();
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(chart.m_hWnd);
                return SeriesPoint(chart).x >= 0;
            },
            60s));
        const auto strategyViews = [&] {
            std::vector<CTableView*> views;
            for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows()) {
                const auto* frame = dynamic_cast<mainframe::CChildFrame*>(child);
                auto* view = frame ? dynamic_cast<CTableView*>(frame->GetView()) : nullptr;
                if (view && view->GetOptions().table == "S_STRATEGIES") views.push_back(view);
            }
            return views;
        };
        // The pane's menu, without a series picked, opens nothing.
        std::string why;
        const bool chosen =
            ui_input::RightClickAndChoose(chart.m_hWnd, EmptyPoint(chart), {"Открыть окно стратегии"}, &why);
        EXPECT_TRUE(chosen || why.rfind("greyed", 0) == 0) << why;
        program.Pump(200ms);
        EXPECT_TRUE(strategyViews().empty());

        // The equity picked by a click, then its own menu.
        const POINT point = SeriesPoint(chart);
        ui_input::Click(chart.m_hWnd, point);
        ASSERT_TRUE(ui_input::RightClickAndChoose(chart.m_hWnd, point, {"Открыть окно стратегии"}, &why))
            << why;
        ASSERT_TRUE(program.PumpUntil([&] { return !strategyViews().empty(); }, 10s));
        CTableView& view = *strategyViews().front();
        EXPECT_EQ(view.GetOptions().ctxMenu, 21);
        EXPECT_EQ(view.GetOptions().draw, 19);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                Paint(view.GetList());
                return SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0) == 1;
            },
            10s))
            << "the two strategies' rows, one of them the chart's";
        program.Pump(200ms);
        EXPECT_EQ(SendMessage(view.GetList(), LVM_GETITEMCOUNT, 0, 0), 1);
        Grab(platform::ui::WidgetOf(GetParent(view.m_hWnd)), "strategy-chart-strategies-table");
    });
}

}  // namespace
