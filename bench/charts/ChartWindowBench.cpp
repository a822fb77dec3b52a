// The chart window in the running program against the demo market, offscreen at 1600 by 900: a
// chart of one instrument takes a history answer of 10^5 one-minute bars (in the provider's blocks of
// 256 rows, each headed by its columns), beside a plain loop building the same OHLCV vectors from the
// same rows. Then it is fed 10^3, then 10^4 trades a second of its instrument, with as many rows of
// 100 other instruments of its board, stored through the server's data source as the wire's rows are
// and so reaching the chart through the server controller; each frame of 1/60 s stores its rows and
// repaints the window. Beside it a plain QPainter loop adds the same trades to vectors and paints the
// same number of candles into an image of the window's size. Frame times p50/p99 of both, and the
// chart's time for a row of another instrument (targets: p99 under 16 ms and within 1.5x of the peer,
// an off-chart row under 1 µs, the answer at 0.5 of the plain loop's speed or better). Then, with 5
// moving averages on the price and 300 bars in view, the scroll bar's thumb is dragged over the whole
// history: each step from the slider's move to the end of the window's paint, beside the plain loop
// painting the same shifted window with the same five lines (targets: p99 under 16 ms, within 1.5x).
// Last, a chart of 4 instruments switched from 1 to 5 minutes: the switch's time and the history
// requests it sends (target: one per table and instrument).

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/ChartAverages.h"
#include "common/PlainCandles.h"
#include "common/RatioReporter.h"
#include "platform/ui/Application.h"
#include "terminal/app/AdminController.h"
#include "platform/ui/core/WindowObject.h"
#include "terminal/chartwindow/PeriodSwitch.h"
#include "terminal/chartwindow/ui/GraphWindow.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/GraphModel.h"
#include "terminal/foundation/TimeHelpers.h"
#include "terminal/mainframe/ui/ChildFrame.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerController.h"
#include "terminal/server/ServerDataSource.h"
#include "terminal/server/history/HistoryProvider.h"
#include "terminal/server/history/HistoryTypes.h"
#include "terminal/tables/Table.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1600, kHeight = 900;
constexpr int kCandles = 100000;
constexpr int kOthers = 100;
constexpr int kFrames = 300;
constexpr const char* kCode = "WRYI";
constexpr const char* kTrades = "ALL_TRADES_TQ";
constexpr const char* kMinutes = "ALL_TRADES_TQ__MIN";
constexpr const char* kMinuteLast = "tabTradesMin.I_LAST";
constexpr int kIndicators = 5;
constexpr int kThumbBars = 300;
constexpr int kThumbSteps = 300;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, int percent) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() * static_cast<std::size_t>(percent) / 100];
}

struct SFigures {
    double answerMs = 0, blocksMs = 0, answerPeerMs = 0, offChartNs = 0;
    int visibleBars = 0;
    struct SRate {
        int rate = 0;
        double p50 = 0, p99 = 0, peerP50 = 0, peerP99 = 0;
    };
    std::vector<SRate> rates;
    double thumbP50 = 0, thumbP99 = 0, thumbPeerP50 = 0, thumbPeerP99 = 0;
    int thumbSteps = 0;
    double switchMs = 0;
    int switchRequests = -1, switchInstruments = 0;
} g_figures;

CGraphWindow* FindChart(program::CProgram& program) {
    for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
        if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
            if (auto* chart = dynamic_cast<CGraphWindow*>(frame->GetView()))
                if (chart->m_hWnd && chart->GetGraph() && !chart->GetGraphConfig().empty() &&
                    !chart->GetGraphConfig()[0].instruments.empty())
                    return chart;
    return nullptr;
}

// The history answer's blocks: row 0 names the bar's open, min, max, last and lots columns.
std::vector<std::vector<SHistoryRow>> AnswerBlocks(const QvDb2::CTable& minutes, TimeValue end) {
    SHistoryRow header;
    for (const char* acronym : {"I_OPEN", "I_MIN", "I_MAX", "I_LAST", "I_LASTVOLLOT"})
        header.values.emplace_back(minutes.GetColumnIndex(acronym, -1));
    std::vector<std::vector<SHistoryRow>> blocks;
    double price = 3700;
    for (int i = 0; i < kCandles; ++i) {
        if (blocks.empty() || static_cast<int>(blocks.back().size()) == kHistoryBlockRows)
            blocks.push_back({header});
        SHistoryRow row;
        row.key = i + 1;
        row.time = end - 60 * static_cast<TimeValue>(kCandles - i);
        const double open = price;
        price += (i * 7919 % 41 - 20) / 10.0;
        const double low = std::min(open, price) - 1.5, high = std::max(open, price) + 1.5;
        for (const double v : {open, low, high, price}) row.values.emplace_back(v);
        row.values.emplace_back(static_cast<long long>(1 + i % 300));
        blocks.back().push_back(std::move(row));
    }
    return blocks;
}

struct SBars {
    std::vector<TimeValue> time;
    std::vector<double> open, high, low, close, volume;
    void AddBar(TimeValue t, double o, double l, double h, double c, double v) {
        time.push_back(t);
        open.push_back(o);
        low.push_back(l);
        high.push_back(h);
        close.push_back(c);
        volume.push_back(v);
    }
    void AddTick(TimeValue t, double price, double lots) {
        const TimeValue start = t / 60 * 60;
        if (time.empty() || start != time.back()) return AddBar(start, price, price, price, price, lots);
        high.back() = std::max(high.back(), price);
        low.back() = std::min(low.back(), price);
        close.back() = price;
        volume.back() += lots;
    }
};

// The peer's reading of the answer: the same values of the same rows into plain vectors.
SBars PlainAnswer(const std::vector<std::vector<SHistoryRow>>& blocks) {
    SBars bars;
    for (const auto& block : blocks)
        for (std::size_t r = 1; r < block.size(); ++r) {
            const auto& v = block[r].values;
            bars.AddBar(block[r].time, v[0].GetDouble(), v[1].GetDouble(), v[2].GetDouble(), v[3].GetDouble(),
                        v[4].GetDouble());
        }
    return bars;
}

// A trade row as the wire's decoding leaves it in the table.
QvDb2::CRow TradeRow(QvDb2::CTable& table, long long key, const std::string& code, TimeValue time,
                     double price, long long lots) {
    QvDb2::CRow row(table);
    auto set = [&](const char* acronym, CVarType value) {
        const int column = table.GetColumnIndex(acronym, -1);
        if (column < 0) return;
        value.ChangeType(table.GetColumnType(static_cast<unsigned>(column)));
        row.SetField(static_cast<unsigned>(column), value);
    };
    row.SetField(0, CVarType(key));
    set("I_NAME", CVarType(code.c_str()));
    set("TRADEBOARD", CVarType("TQBR"));
    set("I_PRICE", CVarType(price));
    set("I_LAST", CVarType(price));
    set("I_QUANTITY", CVarType(lots));
    set("I_LASTVOLLOT", CVarType(lots));
    set("I_BUYSELL", CVarType(key % 2 ? "B" : "S"));
    set("I_TIME", CVarType(FormatLocalTime(time, "%H:%M:%S").c_str()));
    set("I_DATE", CVarType(FormatLocalTime(time, "%d.%m.%Y").c_str()));
    return row;
}

// The same averages of the plain bars' closes.
std::vector<std::vector<double>> PlainAverages(const std::vector<double>& close) {
    std::vector<std::vector<double>> lines;
    for (int i = 0; i < kIndicators; ++i) {
        const std::size_t period = 5 + 10 * static_cast<std::size_t>(i);
        std::vector<double> line(close.size());
        double sum = 0;
        for (std::size_t k = 0; k < close.size(); ++k) {
            sum += close[k];
            if (k >= period) sum -= close[k - period];
            line[k] = sum / static_cast<double>(std::min(k + 1, period));
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// The scroll bar's thumb taken by the mouse and drawn from the left end to the right one; each step
// ends with the window's paint.
void TrackThumb(CGraphWindow& chart, const SBars& plain, QImage& image) {
    std::int64_t total = 0, width = 0, right = 0;
    chart.GetGraph()->GetTimeAxisView(total, width, right);
    chart.GetGraph()->SetVisibleRange(kThumbBars * 60, total, 0);
    chart.RefreshChart();
    UpdateWindow(chart.m_hWnd);
    auto* bar = qobject_cast<QScrollBar*>(platform::ui::WidgetOf(chart.GetScrollBar()));
    if (!bar) return;
    const std::vector<std::vector<double>> lines = PlainAverages(plain.close);
    const int last = bar->maximum();
    std::vector<double> ours, peer;
    bar->setSliderDown(true);
    for (int k = 0; k < kThumbSteps; ++k) {
        const int position = bar->minimum() + static_cast<int>(static_cast<long long>(last - bar->minimum()) *
                                                               k / (kThumbSteps - 1));
        auto start = Clock::now();
        bar->setSliderPosition(position);
        UpdateWindow(chart.m_hWnd);
        ours.push_back(Ms(Clock::now() - start));
        // The bar at the window's right edge, counted from the first of the plain bars.
        const int end = std::clamp(
            static_cast<int>((static_cast<long long>(position) * static_cast<long long>(plain.time.size())) /
                             std::max(1, last)) +
                kThumbBars,
            kThumbBars, static_cast<int>(plain.time.size()));
        start = Clock::now();
        PaintPlainCandles(image, plain, kThumbBars, end, &lines);
        peer.push_back(Ms(Clock::now() - start));
    }
    bar->setSliderDown(false);
    g_figures.thumbSteps = static_cast<int>(ours.size());
    g_figures.thumbP50 = Percentile(ours, 50);
    g_figures.thumbP99 = Percentile(ours, 99);
    g_figures.thumbPeerP50 = Percentile(peer, 50);
    g_figures.thumbPeerP99 = Percentile(peer, 99);
}

// A chart of four instruments of the board, each a pane of its minute closes and volumes, switched
// from one minute to five: how long the switch takes and how many history requests it sends.
void SwitchPeriod(program::CProgram& program, const std::vector<std::string>& codes) {
    program.GetFrame()->OpenChartWindow(program.GetController()->GetCurrentServerIndex(), nullptr, {}, false);
    CGraphWindow* chart = nullptr;
    program.PumpUntil(
        [&] {
            for (IChildWindowConfiguration* child : program.GetFrame()->GetChildWindows())
                if (auto* frame = dynamic_cast<mainframe::CChildFrame*>(child))
                    if (auto* view = dynamic_cast<CGraphWindow*>(frame->GetView()))
                        if (view->m_hWnd && view->GetGraphConfig().empty()) chart = view;
            return chart != nullptr;
        },
        10s);
    if (!chart) return;
    for (const std::string& code : codes) {
        SGraphConfigZone zone;
        zone.name = "[" + std::to_string(chart->GetGraphConfig().size()) + "] Область";
        SGraphConfigInstrument instrument;
        instrument.market = "TQBR";
        instrument.seccode = instrument.name = code;
        // Today's minutes, as a chart opened from a row asks for them.
        instrument.historyDays = 1;
        instrument.opendate = 1;
        for (const char* key : {kMinuteLast, "tabTradesMin.I_LASTVOLLOT"}) {
            SGraphConfigParam param;
            param.key = param.name = key;
            param.check = true;
            param.style = 4;
            instrument.params.push_back(param);
        }
        zone.instruments.push_back(instrument);
        SendMessage(GetParent(chart->m_hWnd), mainframe::kAddChartZoneMessage,
                    reinterpret_cast<WPARAM>(&zone), 0);
    }
    program.PumpUntil(
        [&] { return chart->GetPendingHistoryCount() == 0 && chart->GetDeferredRequestCount() == 0; }, 60s);
    CHistoryProvider* provider = program.GetBinding(0)->GetController().GetHistoryProvider();
    UINT command = 0;
    for (UINT id = 33222; id <= 33232 && command == 0; ++id) {
        int type = 0, period = 0;
        if (PeriodOfCommand(id, type, period) && type == kIntervalMinutes && period == 5) command = id;
    }
    if (!provider || command == 0) return;
    const std::size_t before = provider->GetPendingCount();
    const auto start = Clock::now();
    SendMessage(chart->m_hWnd, WM_COMMAND, command, 0);
    g_figures.switchMs = Ms(Clock::now() - start);
    g_figures.switchRequests = static_cast<int>(provider->GetPendingCount() - before);
    g_figures.switchInstruments = static_cast<int>(codes.size());
}

void BM_ChartWindow(benchmark::State& state) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        if (!program.PumpUntil([&] { return program_test::CDemoRun::LoggedInAndLoaded(program); }, 120s)) {
            state.SkipWithError("the demo did not load");
            return;
        }
        CServerController& server = program.GetBinding(0)->GetController();
        CServerDataSource* source = server.GetServerDataSource();
        QvDb2::CTable* trades = source ? source->FindTable(kTrades) : nullptr;
        QvDb2::CTable* minutes = source ? source->FindTable(kMinutes) : nullptr;
        QvDb2::CTable* quotes = source ? source->FindTable("QUOTES_TQ") : nullptr;
        if (!trades || !minutes || !quotes) {
            state.SkipWithError("the demo has no trades, minutes or quotes table");
            return;
        }
        program.GetController()->OpenChart("TQBR", kCode, 0);
        CGraphWindow* chart = nullptr;
        program.PumpUntil([&] { return (chart = FindChart(program)) != nullptr; }, 30s);
        if (!chart) {
            state.SkipWithError("the chart did not open");
            return;
        }
        const std::string modelName = chart->GetGraphConfig()[0].instruments[0].ModelName();
        QvGraph::CGraphModel* model = chart->GetGraph()->FindGraphModel(modelName);
        program.PumpUntil(
            [&] {
                return chart->GetPendingHistoryCount() == 0 && chart->GetDeferredRequestCount() == 0 &&
                       model && !model->IsLoading();
            },
            30s);
        // The history's end may have built the chart again.
        model = chart->GetGraph()->FindGraphModel(modelName);
        if (!model) {
            state.SkipWithError("the chart has no model");
            return;
        }
        const HWND frame = GetParent(chart->m_hWnd);
        SetWindowPos(frame, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        RECT client{};
        GetClientRect(chart->m_hWnd, &client);
        QImage image(std::max<int>(1, client.right), std::max<int>(1, client.bottom), QImage::Format_RGB32);

        // The history answer, ending where today's bars begin.
        const TimeValue now = static_cast<TimeValue>(std::time(nullptr));
        const auto blocks = AnswerBlocks(*minutes, GetDayStart(now));
        SHistoryRequest request;
        request.kind = 8;
        request.table = kMinutes;
        request.instrument = kCode;
        request.cacheKey = modelName;
        request.number = 1 << 30;
        SBars plain;
        for (auto _ : state) {
            // As while the chart's request is out: the model loads, and the end recalculates it.
            model->SetLoading(true);
            auto start = Clock::now();
            for (const auto& block : blocks)
                chart->OnHistoryRows(
                    request,
                    SHistoryRows{kHistoryRows, static_cast<std::int32_t>(block.size()), block.data()});
            g_figures.blocksMs = Ms(Clock::now() - start);
            chart->OnHistoryEnd(request);
            g_figures.answerMs = Ms(Clock::now() - start);
            start = Clock::now();
            for (int i = 0; i < 5; ++i) plain = PlainAnswer(blocks);
            g_figures.answerPeerMs = Ms(Clock::now() - start) / 5;
            benchmark::DoNotOptimize(plain.close.data());
        }
        UpdateWindow(chart->m_hWnd);
        std::int64_t total = 0, width = 0, right = 0;
        chart->GetGraph()->GetTimeAxisView(total, width, right);
        g_figures.visibleBars = static_cast<int>(std::max<std::int64_t>(1, width / 60));

        // The other instruments: the board's quotes rows but the chart's.
        std::vector<std::string> others;
        std::vector<QvDb2::CRow> quoteRows;
        quotes->GetAllRows(quoteRows);
        for (const QvDb2::CRow& row : quoteRows) {
            std::string code = row.GetField(*quotes, "I_NAME").GetString();
            if (code != kCode && others.size() < kOthers) others.push_back(std::move(code));
        }
        while (others.size() < kOthers) others.push_back("Z" + std::to_string(others.size()));

        // The chart's own cost of a row it does not draw.
        {
            std::vector<QvDb2::CRow> rows;
            for (int i = 0; i < 1000; ++i)
                rows.push_back(
                    TradeRow(*trades, 1, others[static_cast<std::size_t>(i) % others.size()], now, 100, 1));
            const auto start = Clock::now();
            constexpr int kRounds = 100;
            for (int r = 0; r < kRounds; ++r)
                for (QvDb2::CRow& row : rows) chart->DoUpdate(*trades, row, row, false);
            g_figures.offChartNs = Ms(Clock::now() - start) * 1e6 / (kRounds * rows.size());
        }

        long long key = 50000000;
        for (const int rate : {1000, 10000}) {
            const int perFrame = rate / 60;
            std::vector<double> ours, peer;
            TimeValue simulated = now;
            double price = 3700;
            for (int f = 0; f < kFrames; ++f) {
                // A second of market time a frame, so that new minutes begin within the run.
                ++simulated;
                std::vector<QvDb2::CRow> rows;
                std::vector<std::pair<double, long long>> ticks;
                for (int i = 0; i < perFrame; ++i) {
                    price += (i * 31 % 7 - 3) * 0.5;
                    const long long lots = 1 + i % 50;
                    ticks.emplace_back(price, lots);
                    rows.push_back(TradeRow(*trades, ++key, kCode, simulated, price, lots));
                    rows.push_back(TradeRow(*trades, ++key,
                                            others[static_cast<std::size_t>(i) % others.size()], simulated,
                                            100 + i % 10, lots));
                }
                auto start = Clock::now();
                for (const QvDb2::CRow& row : rows) source->StoreRow(*trades, row, false, true);
                UpdateWindow(chart->m_hWnd);
                ours.push_back(Ms(Clock::now() - start));

                start = Clock::now();
                for (const auto& [p, lots] : ticks) plain.AddTick(simulated, p, static_cast<double>(lots));
                PaintPlainCandles(image, plain, g_figures.visibleBars);
                peer.push_back(Ms(Clock::now() - start));
            }
            g_figures.rates.push_back({rate, Percentile(ours, 50), Percentile(ours, 99), Percentile(peer, 50),
                                       Percentile(peer, 99)});
        }

        if (QvGraph::CGraphModel* prices = chart->GetGraph()->FindGraphModel(modelName); prices) {
            AddMovingAverages(*chart, modelName, kMinuteLast, kIndicators, 0x5100);
            chart->RestoreConfiguration();
            chart->RefreshChart();
            TrackThumb(*chart, plain, image);
        }
        SwitchPeriod(program, {others.begin(), others.begin() + 4});
    });
}

BENCHMARK(BM_ChartWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ui::Application app(argc, argv);
    const int result = bench_ratio::Main(argc, argv);
    const SFigures& f = g_figures;
    if (f.answerMs > 0)
        std::printf(
            "a history answer of %d minute bars: %.1f ms (its blocks %.1f, its end %.1f), the plain "
            "loop %.1f ms: %.2f of its speed (target 0.5)\n",
            kCandles, f.answerMs, f.blocksMs, f.answerMs - f.blocksMs, f.answerPeerMs,
            f.answerPeerMs / f.answerMs);
    std::printf("a row of another instrument: %.3f us in the chart (target 1 us)\n", f.offChartNs / 1000);
    for (const auto& r : f.rates)
        std::printf(
            "%5d trades/s, %d bars shown: frame p50 %.2f ms p99 %.2f ms; the plain loop p50 %.2f ms "
            "p99 %.2f ms; p99 %.2fx the peer's (targets 16 ms, 1.5x)\n",
            r.rate, f.visibleBars, r.p50, r.p99, r.peerP50, r.peerP99, r.peerP99 > 0 ? r.p99 / r.peerP99 : 0);
    if (f.thumbSteps > 0)
        std::printf(
            "the thumb dragged over %d bars, %d bars and %d averages shown: %d steps, p50 %.2f ms p99 "
            "%.2f ms; the plain loop p50 %.2f ms p99 %.2f ms; p99 %.2fx the peer's (targets 16 ms, 1.5x)\n",
            kCandles, kThumbBars, kIndicators, f.thumbSteps, f.thumbP50, f.thumbP99, f.thumbPeerP50,
            f.thumbPeerP99, f.thumbPeerP99 > 0 ? f.thumbP99 / f.thumbPeerP99 : 0);
    if (f.switchRequests >= 0)
        std::printf(
            "1 to 5 minutes on %d instruments: %.1f ms, %d history requests (target: one per table and "
            "instrument, %d)\n",
            f.switchInstruments, f.switchMs, f.switchRequests, f.switchInstruments);
    return result;
}
