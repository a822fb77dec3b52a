// A chart's data in the running program against the demo market: a quotes row opens the default
// chart, titled by its code, board and interval, which asks for today's minutes, draws them as
// candles and grows candles from the trades the market makes; the last price and lots of those
// trades are the chart's live points and its candles are pandas' resample of them; every chart's
// minute volumes are the server's trades of those minutes, however the chart came by them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/app/AdminController.h"
#include "terminal/app/ProgramFolders.h"
#include "terminal/app/settings/Settings.h"
#include "terminal/chartwindow/TradingTimes.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/foundation/ConfigNode.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/charts/Graph.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ChartTestSupport.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/tables/Table.h"

namespace chart_data_run {

using namespace program_test;

constexpr const char* kPrice = "tabTradesMin.I_LAST";
constexpr const char* kLots = "tabTradesMin.I_LASTVOLLOT";

struct STrade {
    TimeValue time = 0;
    double price = 0.0;
    double lots = 0.0;
    bool operator==(const STrade& other) const {
        return time == other.time && price == other.price && lots == other.lots;
    }
};

// The local moment of a trade row; -1 when its date or time is no such text. A row without a date is
// today's when `undatedToday` says so, as the server counts it.
TimeValue TradeTime(QvDb2::CTable& table, const QvDb2::CRow& row, bool undatedToday = false) {
    std::tm fields{};
    std::string date = row.GetField(table, "I_DATE").GetString();
    if (date.empty() && undatedToday) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        char today[16];
        std::strftime(today, sizeof today, "%d.%m.%Y", &local);
        date = today;
    }
    const std::string text = date + " " + row.GetField(table, "I_TIME").GetString();
    if (!strptime(text.c_str(), "%d.%m.%Y %H:%M:%S", &fields)) return -1;
    fields.tm_isdst = -1;
    return static_cast<TimeValue>(std::mktime(&fields));
}

// The board's trades of one instrument as the program's table hands them on.
class CTradeRecorder : public QvController::CDataConsumer {
public:
    CTradeRecorder(CServerController& server, std::string code)
        : QvController::CDataConsumer(&server), m_code(std::move(code)) {
        AddTable("ALL_TRADES_TQ");
    }
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& row, const QvDb2::CRow&, bool) override {
        if (row.GetField(table, "I_NAME").GetString() != m_code) return;
        const TimeValue time = TradeTime(table, row);
        if (time < 0) return;
        trades.push_back({time, row.GetField(table, "I_LAST").GetDouble(),
                          row.GetField(table, "I_LASTVOLLOT").GetDouble()});
    }
    std::vector<STrade> trades;

private:
    std::string m_code;
};

// Every trade the server sent of the board with its lots, by its number, however often its row came
// (in a snapshot and as it was made).
class CTradeBook : public QvController::CDataConsumer {
public:
    struct SEntry {
        std::string code;
        TimeValue time = 0;
        std::int64_t lots = 0;
    };
    explicit CTradeBook(CServerController& server) : QvController::CDataConsumer(&server) {
        AddTable("ALL_TRADES_TQ");
    }
    void DoUpdate(QvDb2::CTable& table, const QvDb2::CRow& row, const QvDb2::CRow&, bool) override {
        const TimeValue time = TradeTime(table, row, true);
        if (time >= 0)
            trades[row.GetField(0).GetInt64()] = {
                row.GetField(table, "I_NAME").GetString(), time,
                std::llround(row.GetField(table, "I_QUANTITY").GetDouble())};
    }
    size_t CountOf(const std::string& code) const {
        return static_cast<size_t>(std::count_if(
            trades.begin(), trades.end(), [&](const auto& trade) { return trade.second.code == code; }));
    }
    // The lots of the instrument's trades by the minute they were made in.
    std::map<TimeValue, std::int64_t> MinuteVolumes(const std::string& code) const {
        std::map<TimeValue, std::int64_t> minutes;
        for (const auto& [number, trade] : trades)
            if (trade.code == code) minutes[trade.time - trade.time % 60] += trade.lots;
        return minutes;
    }
    std::map<std::int64_t, SEntry> trades;
};

// The pane's series drawn of that key; null when it draws none.
const QvGraph::CGraphDraw* DrawOf(const QvGraph::CZone& zone, const char* key) {
    for (const auto& [order, draw] : zone.GetGraphDraws())
        if (draw->GetName() == key) return draw.get();
    return nullptr;
}

// The volumes the chart's volume pane shows, by the start of their bar; empty without the pane's series.
std::map<TimeValue, std::int64_t> ShownVolumes(CGraphWindow& chart) {
    std::map<TimeValue, std::int64_t> volumes;
    const QvGraph::CGraphModel* model =
        chart.GetGraph()->FindGraphModel(chart.GetGraphConfig()[0].instruments.at(0).ModelName());
    const QvGraph::CCalcFunData* lots = model ? model->FindCalcFunData(kLots) : nullptr;
    const QvGraph::CGraphDraw* draw =
        chart.GetGraph()->GetZones().size() > 1 ? DrawOf(*chart.GetGraph()->GetZones()[1], kLots) : nullptr;
    if (!lots || !draw) return volumes;
    const void* items = nullptr;
    const int count = lots->GetItems(draw, items);
    const auto* bars = static_cast<const QvGraph::SVolumeBar*>(items);
    for (int i = 0; i < count; ++i) volumes[bars[i].time] += bars[i].volume;
    return volumes;
}

// The bars of a chart's history, each as its four points at its start: whole bars of `seconds`, one
// after another from the midnight of their day; the count of bars, 0 when they are not so.
int ConsecutiveBarsFromMidnight(const QvGraph::CCalcFunData& price, int points, int seconds) {
    if (points == 0 || points % 4 != 0) return 0;
    const TimeValue first = price.GetTimes()[0];
    if (first != GetDayStart(first)) return 0;
    for (int i = 0; i < points; ++i)
        if (price.GetTimes()[i] != first + static_cast<TimeValue>(i / 4) * seconds) return 0;
    return points / 4;
}

// The demo market moving 250 times a second, so that one instrument of its hundreds trades every
// second or two.
bool HistoryDone(CGraphWindow& chart, const QvGraph::CGraphModel& model) {
    return HistoryAnswered(chart) && !model.IsLoading();
}

TEST(ChartDataRun, AQuotesRowsChartShowsTodaysMinutesAndGrowsCandlesFromTheTrades) {
    CDemoRun run(BusyMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CServerController& server = program.GetBinding(0)->GetController();
        const TimeValue opened = std::time(nullptr);
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        std::unique_ptr<CTradeRecorder> recorder;
        const SGraphConfigInstrument& instrument = chart->GetGraphConfig()[0].instruments.at(0);
        recorder = std::make_unique<CTradeRecorder>(server, instrument.seccode);

        // The frame shows the code, the board and the interval; the saved name stays the chart's.
        const std::string title = instrument.seccode + " TQBR, 1 мин ";
        EXPECT_EQ(chart->GetFrameTitle(), title);
        char caption[256] = {};
        GetWindowText(GetParent(chart->m_hWnd), caption, sizeof caption);
        EXPECT_EQ(std::string(caption), title);
        EXPECT_EQ(chart->GetTitle(), "График");
        for (const char* table : {"QUOTES_TQ", "ALL_TRADES_TQ", "ALL_TRADES_TQ__MIN"})
            EXPECT_TRUE(chart->HasTable(table)) << table;

        QvGraph::CGraphModel* model = chart->GetGraph()->FindGraphModel(instrument.ModelName());
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(program.PumpUntil([&] { return HistoryDone(*chart, *model); }, 20s));
        // A minute bar is four points at its start: open, min, max and last. A live trade can come in
        // a minute's first second too, and is one point.
        const QvGraph::CCalcFunData& price = *model->FindCalcFunData(kPrice);
        const QvGraph::CCalcFunData& lots = *model->FindCalcFunData(kLots);
        TimeValue lastBar = 0;
        int historyPoints = 0;
        for (const auto& times = price.GetTimes();
             historyPoints + 3 < price.GetTimeCount() && times[historyPoints] % 60 == 0 &&
             times[historyPoints + 3] == times[historyPoints];
             historyPoints += 4)
            lastBar = times[historyPoints];
        // The demo market trades around the clock: today's minutes from midnight up to the one the
        // chart opened in, whatever the hour.
        EXPECT_GT(ConsecutiveBarsFromMidnight(price, historyPoints, 60), 0);
        EXPECT_GE(lastBar + 60, opened - opened % 60);
        EXPECT_LE(lastBar, std::time(nullptr));

        // Trades of the instrument for a while: the chart's points past its minutes are theirs.
        // Some of them in a minute after the history's last, which runs up to the current one.
        ASSERT_TRUE(program.PumpUntil(
            [&] { return recorder->trades.size() >= 5 && recorder->trades.back().time >= lastBar + 60; },
            120s));
        program.PumpUntil([] { return false; }, 500ms);
        // The trades compared are those of the minutes past the history's last: a trade of that minute
        // the recorder saw may be in the bar already, the history having counted it, and is no point.
        const TimeValue pastHistory = lastBar + 60;
        std::vector<STrade> live;
        for (int i = 0; i < price.GetTimeCount(); ++i)
            if (price.GetTimes()[i] >= pastHistory)
                live.push_back({price.GetTimes()[i], price.GetValues()[i], 0.0});
        std::vector<STrade> liveLots;
        for (int i = 0; i < lots.GetTimeCount(); ++i)
            if (lots.GetTimes()[i] >= pastHistory)
                liveLots.push_back({lots.GetTimes()[i], 0.0, lots.GetValues()[i]});
        std::vector<STrade> recorded;
        std::copy_if(recorder->trades.begin(), recorder->trades.end(), std::back_inserter(recorded),
                     [&](const STrade& trade) { return trade.time >= pastHistory; });
        ASSERT_GE(live.size(), recorded.size());
        ASSERT_EQ(liveLots.size(), live.size());
        for (size_t i = 0; i < live.size(); ++i) live[i].lots = liveLots[i].lots;
        // Those the recorder saw are the newest the chart took.
        const std::vector<STrade> newest(live.end() - static_cast<std::ptrdiff_t>(recorded.size()),
                                         live.end());
        EXPECT_TRUE(newest == recorded);

        testing_support::TempDir folder;
        const std::string ticks = folder.file("ticks.csv"), candles = folder.file("bars.csv");
        {
            std::ofstream file(ticks);
            file.precision(12);
            // The minute of the last bar also holds the history's points: the candles after it.
            for (const STrade& trade : live)
                if (trade.time >= lastBar + 60)
                    file << trade.time << "," << trade.price << "," << trade.lots << "\n";
        }
        ASSERT_EQ(testing_support::Shell(std::string("/usr/bin/python3 ") + SERVER_TEST_DIR +
                                         "/../charts/resample.py " + ticks + " " + candles + " UTC 60")
                      .status,
                  0);
        QvGraph::CZone& priceZone = *chart->GetGraph()->GetZones()[0];
        QvGraph::CZone& volumeZone = *chart->GetGraph()->GetZones()[1];
        const QvGraph::CGraphDraw* candleDraw = DrawOf(priceZone, kPrice);
        const QvGraph::CGraphDraw* volumeDraw = DrawOf(volumeZone, kLots);
        ASSERT_TRUE(candleDraw && volumeDraw);
        const void* candleItems = nullptr;
        const void* volumeItems = nullptr;
        const int count = price.GetItems(candleDraw, candleItems);
        ASSERT_EQ(lots.GetItems(volumeDraw, volumeItems), count);
        const auto* c = static_cast<const QvGraph::SCandle*>(candleItems);
        const auto* v = static_cast<const QvGraph::SVolumeBar*>(volumeItems);
        int first = 0;
        while (first < count && c[first].time <= lastBar) ++first;
        std::ifstream file(candles);
        std::string line;
        int i = first;
        for (; std::getline(file, line); ++i) {
            long long start = 0, volume = 0;
            double open = 0, high = 0, low = 0, close = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%lld,%lf,%lf,%lf,%lf,%lld", &start, &open, &high, &low,
                                  &close, &volume),
                      6);
            ASSERT_LT(i, count);
            EXPECT_EQ(c[i].time, start) << i;
            EXPECT_DOUBLE_EQ(c[i].open, open) << i;
            EXPECT_DOUBLE_EQ(c[i].high, high) << i;
            EXPECT_DOUBLE_EQ(c[i].low, low) << i;
            EXPECT_DOUBLE_EQ(c[i].close, close) << i;
            EXPECT_EQ(v[i].volume, volume) << i;
        }
        EXPECT_GT(i, first);
        EXPECT_EQ(i, count);
        Grab(platform::ui::WidgetOf(program.GetMainWindow()), "chart-live");
        recorder.reset();
    });
}

// While the server is away a chart changed to five minutes keeps its request, which goes out once the
// server's load has ended again, asking for bars of that period.
TEST(ChartDataRun, ARequestMadeOfflineGoesAtTheEndOfTheNextLoadForBarsOfTheChartsPeriod) {
    CDemoRun run;
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const std::string model = chart->GetGraphConfig()[0].instruments.at(0).ModelName();
        const std::string code = chart->GetGraphConfig()[0].instruments.at(0).seccode;
        ASSERT_TRUE(program.PumpUntil(
            [&] { return HistoryDone(*chart, *chart->GetGraph()->FindGraphModel(model)); }, 20s));

        SConnectionSettings& connection = program.GetController()->GetSettings()->m_servers[0].Connection;
        connection.AutoConnection = 1;
        connection.Period = 5;
        run.StopSimulator();
        ASSERT_TRUE(
            program.PumpUntil([&] { return !program.GetBinding(0)->GetController().IsLoggedIn(); }, 30s));
        EXPECT_FALSE(chart->IsActive());

        // A configuration of another period than its template's takes the template's period.
        std::unique_ptr<Win32::CConfigNode> graph = chart->GetConfiguration(false);
        Win32::CConfigNode* zones = graph->FindChild("graphconfig");
        ASSERT_NE(zones, nullptr);
        for (int z = 0; z < zones->GetChildCount(); ++z)
            if (Win32::CConfigNode* instrument = zones->GetChild(z)->FindChild("instrument"))
                instrument->SetAttributeInt("intervalPeriod", 5);
        chart->SetConfiguration(graph.get());
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 1 мин ");
        // The template's period of five minutes.
        SGraphFieldSettings fields = chart->GetTemplate().GetFieldSettings();
        fields.intervalPeriod = 5;
        chart->ApplyTemplateFieldSettings(fields);
        EXPECT_EQ(chart->GetFrameTitle(), code + " TQBR, 5 мин ");
        EXPECT_EQ(chart->GetDeferredRequestCount(), 1u) << "the minutes, asked for once for both zones";
        EXPECT_EQ(chart->GetPendingHistoryCount(), 0u);
        QvGraph::CGraphModel* waiting = chart->GetGraph()->FindGraphModel(model);
        ASSERT_NE(waiting, nullptr);
        EXPECT_FALSE(waiting->IsLoading());
        EXPECT_TRUE(waiting->IsEmpty());

        run.StartSimulatorAgain();
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        QvGraph::CGraphModel* filled = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                filled = chart->GetGraph()->FindGraphModel(model);
                return filled && HistoryDone(*chart, *filled);
            },
            20s));
        EXPECT_TRUE(chart->IsActive());
        const QvGraph::CCalcFunData& price = *filled->FindCalcFunData(kPrice);
        int points = 0;
        while (points < price.GetTimeCount() && price.GetTimes()[points] % 60 == 0) ++points;
        // Five-minute bars of the day from its midnight up to the last five minutes.
        EXPECT_GT(ConsecutiveBarsFromMidnight(price, points, 300), 0);
        ASSERT_GT(points, 0);
        EXPECT_GE(price.GetTimes()[points - 1] + 600, std::time(nullptr));
    });
}

// The end of a request leaves a view the user scrolled back where it is and keeps one at the newest
// data there.
TEST(ChartDataRun, ARequestsEndLeavesAScrolledViewAlone) {
    CDemoRun run(BusyMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const SGraphConfigInstrument& instrument = chart->GetGraphConfig()[0].instruments.at(0);
        QvGraph::CGraphModel* model = chart->GetGraph()->FindGraphModel(instrument.ModelName());
        ASSERT_NE(model, nullptr);
        CTradeRecorder recorder(program.GetBinding(0)->GetController(), instrument.seccode);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return HistoryDone(*chart, *model) && recorder.trades.size() >= 5; }, 120s));
        QvGraph::CGraph& graph = *chart->GetGraph();
        std::int64_t total = 0, width = 0, right = 0;
        graph.GetTimeAxisView(total, width, right);
        ASSERT_GE(total, 40);
        SHistoryRequest ended;
        ended.kind = 8;
        for (const std::int64_t shownRight : {total / 2, total}) {
            SCOPED_TRACE(shownRight);
            graph.SetVisibleRange(total / 4, shownRight, 0);
            std::int64_t before = 0, after = 0;
            graph.GetTimeAxisView(total, width, before);
            chart->OnHistoryEnd(ended);
            graph.GetTimeAxisView(total, width, after);
            EXPECT_EQ(after, before);
            EXPECT_EQ(width, total / 4);
        }
    });
}

// A chart saved without a trading time of its own takes up the one kept for its instrument when it is
// restored: the model keeps only points of that time of day, neither the history's nor the trades' of
// now, which lie outside it.
TEST(ChartDataRun, ARestoredChartTakesTheTradingTimeKeptForItsInstrumentAndDrawsOnlyThatTimeOfDay) {
    CDemoRun run(BusyMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        CGraphWindow* chart = OpenRowChart(program);
        ASSERT_NE(chart, nullptr);
        const SGraphConfigInstrument opened = chart->GetGraphConfig()[0].instruments.at(0);
        ASSERT_EQ(opened.usetime, 0);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return HistoryDone(*chart, *chart->GetGraph()->FindGraphModel(opened.ModelName())); },
            20s));

        // Three hours of the day that hold neither now nor the minutes the run lasts.
        std::tm local{};
        const std::time_t now = std::time(nullptr);
        localtime_r(&now, &local);
        const int second = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
        const int from = second < 43200 ? 50400 : 3600, to = from + 3 * 3600;
        CTradingTimes times;
        times.Load(GetTimeIntervalsFilePath());
        times.Store(opened.name, true, from, to);
        times.Store(opened.name + "X", true, 0, 60);
        ASSERT_TRUE(times.Save(GetTimeIntervalsFilePath()));

        std::unique_ptr<Win32::CConfigNode> graph = chart->GetConfiguration(false);
        chart->SetConfiguration(graph.get());
        ASSERT_FALSE(chart->GetGraphConfig().empty());
        for (const SGraphConfigZone& zone : chart->GetGraphConfig())
            for (const SGraphConfigInstrument& instrument : zone.instruments) {
                EXPECT_EQ(instrument.usetime, 1);
                EXPECT_EQ(instrument.timefrom, from);
                EXPECT_EQ(instrument.timeto, to);
            }
        QvGraph::CGraphModel* model = chart->GetGraph()->FindGraphModel(opened.ModelName());
        ASSERT_NE(model, nullptr);
        int rangeFrom = 0, rangeTo = 0;
        ASSERT_TRUE(model->GetRange(rangeFrom, rangeTo));
        EXPECT_EQ(rangeFrom, from);
        EXPECT_EQ(rangeTo, to);

        CTradeRecorder recorder(program.GetBinding(0)->GetController(), opened.seccode);
        ASSERT_TRUE(program.PumpUntil(
            [&] { return HistoryDone(*chart, *model) && recorder.trades.size() >= 5; }, 120s));
        program.PumpUntil([] { return false; }, 500ms);
        for (const auto& [key, data] : model->GetDataSets())
            for (const TimeValue time : data->GetTimes()) {
                const TimeValue ofDay = time - GetDayStart(time);
                EXPECT_TRUE(ofDay >= from && ofDay <= to) << key << " " << time;
            }
    });
}

// The quotes view of the board that the tables menu opens beside `other`, once it lies in front and
// shows its rows; null, with the failure told, else.
CTableView* OpenAnotherQuotesView(program::CProgram& program, const CTableView& other) {
    mainframe::CMainFrame& frame = *program.GetFrame();
    if (!ChooseCommand(program, 32993)) return nullptr;
    CTableView* view = nullptr;
    const bool shown = program.PumpUntil(
        [&] {
            view = nullptr;
            for (IChildWindowConfiguration* child : frame.GetChildWindows())
                if (auto* childFrame = dynamic_cast<mainframe::CChildFrame*>(child))
                    if (auto* quotes = dynamic_cast<CTableView*>(childFrame->GetView());
                        quotes && quotes != &other && quotes->GetOptions().table == "QUOTES_TQ*" &&
                        ::GetParent(quotes->m_hWnd) == frame.GetActiveChild())
                        view = quotes;
            if (!view) return false;
            platform::ui::FindWindow(view->GetList())->Client()->grab();
            return SendMessage(view->GetList(), LVM_GETITEMCOUNT, 0, 0) >= 1;
        },
        20s);
    if (!shown) ADD_FAILURE() << (view ? "the new quotes view shows no rows" : "no new quotes view in front");
    return shown ? view : nullptr;
}

// A double click on the first row of the quotes view: the new chart it opens once its configuration is
// in; null when none opened.
CGraphWindow* ChartOfFirstRow(program::CProgram& program, CTableView& quotes) {
    const std::vector<CGraphWindow*> before = Charts(program);
    ui_input::DoubleClick(quotes.GetList(), ListCellPoint(quotes.GetList(), 0, LastColumn(quotes)));
    CGraphWindow* chart = nullptr;
    const auto configured = [&] { return chart && chart->GetGraph() && !chart->GetGraphConfig().empty(); };
    program.PumpUntil(
        [&] {
            for (CGraphWindow* open : Charts(program))
                if (std::find(before.begin(), before.end(), open) == before.end()) chart = open;
            return configured();
        },
        10s);
    return configured() ? chart : nullptr;
}

// For the same minutes every chart shows the lots of the trades the server made in them, each trade
// counted once by its number: a chart after a round trip of its period (1, 5, 1 minutes), and a second
// chart of the instrument opened later, whose history holds the trades its subscription brings again.
// The minutes compared run from the one the market began to trade live in up to the current one.
TEST(ChartDataRun, EveryChartsMinuteVolumesAreTheServersTradesOfThoseMinutes) {
    CDemoRun run(BusyMarket());
    run.Run([&](program::CProgram& program) {
        ASSERT_TRUE(program.PumpUntil([&] { return CDemoRun::LoggedInAndLoaded(program); }, 60s));
        const TimeValue loaded = std::time(nullptr);
        CTradeBook book(program.GetBinding(0)->GetController());
        CTableView* quotes = OpenBoardQuotes(program, "TQBR");
        ASSERT_NE(quotes, nullptr);
        CGraphWindow* first = ChartOfFirstRow(program, *quotes);
        ASSERT_NE(first, nullptr);
        const std::string code = first->GetGraphConfig()[0].instruments.at(0).seccode;
        // The chart's history in, and some trades of the instrument since.
        const auto loadedAndTraded = [&](CGraphWindow& chart) {
            if (!program.PumpUntil([&] { return HistoryAnswered(chart); }, 20s)) return false;
            const size_t before = book.CountOf(code);
            return program.PumpUntil([&] { return book.CountOf(code) >= before + 3; }, 30s);
        };
        ASSERT_TRUE(loadedAndTraded(*first));
        for (const char* period : {"5 мин", "1 мин"}) {
            ASSERT_TRUE(ui_input::RightClickAndChoose(first->m_hWnd, EmptyPoint(*first), {"Период", period}));
            ASSERT_TRUE(loadedAndTraded(*first)) << period;
        }
        EXPECT_EQ(first->GetFrameTitle(), code + " TQBR, 1 мин ");

        CTableView* again = OpenAnotherQuotesView(program, *quotes);
        ASSERT_NE(again, nullptr);
        CGraphWindow* second = ChartOfFirstRow(program, *again);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetGraphConfig()[0].instruments.at(0).seccode, code);
        ASSERT_TRUE(loadedAndTraded(*second));
        // Trades of the next minute, which both charts have from the trades alone.
        const TimeValue opened = std::time(nullptr);
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                const std::map<TimeValue, std::int64_t> minutes = book.MinuteVolumes(code);
                return !minutes.empty() && minutes.rbegin()->first > opened - opened % 60;
            },
            90s));

        const TimeValue now = std::time(nullptr);
        const std::map<TimeValue, std::int64_t> traded = book.MinuteVolumes(code);
        for (CGraphWindow* chart : {first, second}) {
            SCOPED_TRACE(chart == first ? "the chart after its round trip" : "the chart opened later");
            const std::map<TimeValue, std::int64_t> shown = ShownVolumes(*chart);
            int compared = 0;
            for (TimeValue minute = loaded - loaded % 60; minute <= now; minute += 60) {
                const auto server = traded.find(minute);
                const auto drawn = shown.find(minute);
                EXPECT_EQ(drawn == shown.end() ? 0 : drawn->second,
                          server == traded.end() ? 0 : server->second)
                    << "the minute from " << minute;
                compared += server != traded.end();
            }
            EXPECT_GE(compared, 2);
        }
    });
}

}  // namespace chart_data_run
