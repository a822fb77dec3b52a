// A chart's graph model filled from the simulator's minute history through the history cache: its
// five-minute candles and volumes are pandas' resample of the same trades.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/TempDir.h"
#include "platform/ui/Application.h"
#include "platform/gdi/QtBridge.h"
#include "terminal/charts/Graph.h"
#include "terminal/server/HistoryTestSupport.h"

namespace {

using namespace history_test;

// These keys tie the chart together: the series, the draws, the added values and the later lookups
// must all use the same text.
constexpr const char* kModel = "TQBR SBER";
constexpr const char* kPrice = "TRADES_H.I_LAST";
constexpr const char* kLots = "TRADES_H.I_LASTVOLLOT";

// The window layer's fonts, offscreen, for the charts of the test.
struct SGuiApplication {
    SGuiApplication() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Members are built in declaration order and destroyed in reverse, so argc, name and argv must
    // stand above application, which is handed them and must not outlive them.
    int argc = 1;
    char name[32] = "terminal_server_tests";
    char* argv[2] = {name, nullptr};
    platform::ui::Application application{argc, argv};
};

// Candles of the price over volume columns of the lots, both of the interval, in two zones.
void MakeChart(QvGraph::CGraph& chart, int interval) {
    // The order of the two calls fixes the zone indexes used below: 0 holds the prices, 1 the
    // volumes.
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
    chart.AddGraphModel(kModel, "SBER");
    QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
    for (const char* key : {kPrice, kLots})
        model->AddCalcFunData(std::make_unique<QvGraph::CCalcFunData>(&chart, model, key, key, true));
    QvGraph::SGraphDrawParams candles;
    candles.style = QvGraph::kGraphCandles;
    // The interval is in seconds: 300 makes five-minute bars.
    candles.interval = interval;
    candles.axis = 2;
    // The demo test counts pixels of exactly these green and red values, so a change here must be
    // made there too.
    candles.color1 = RGB(0, 160, 0);
    candles.color2 = RGB(200, 0, 0);
    candles.color3 = RGB(0, 0, 0);
    chart.AddGraphDraw(kModel, 0, kPrice, candles);
    // Copying the candles' parameters gives the columns the same interval, so candle i and column
    // i cover the same span of time.
    QvGraph::SGraphDrawParams columns = candles;
    columns.style = QvGraph::kGraphColumns;
    chart.AddGraphDraw(kModel, 1, kLots, columns);
}

// The three vectors run in parallel: one index is one row of the history.
struct SFilled {
    std::vector<TimeValue> times;
    std::vector<double> prices, lots;
};

// Asks the history cache for the table's last price and lots (the columns of those numbers) and hands
// each block of the answer to the model as it comes, while the model is loading.
SFilled FillFromHistory(SLiveBench& live, QvGraph::CGraph& chart, SHistoryRequest request, std::int64_t last,
                        std::int64_t lots) {
    QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
    CRecorder consumer(live.controller.GetHistoryCache());
    SFilled all;
    // 99 stands for a column not yet found. Both positions live outside the callback because a
    // later block may come without a header row and must still be read by the earlier one.
    std::size_t lastAt = 99, lotsAt = 99;
    // The callback holds references to this function's locals, so the request has to end before
    // the function returns; the wait below sees to that.
    consumer.onRows = [&](const SHistoryRequest&) {
        std::vector<TimeValue> times;
        std::vector<std::vector<double>> values(2);
        for (const SHistoryRow& row : consumer.rows) {
            // A header row (time 0) names the column of each value.
            if (row.time == 0) {
                for (std::size_t i = 0; i < row.values.size(); ++i) {
                    // In a header row the values are column numbers. With last = 4 and lots = 5, a
                    // header of 4, 5 sets lastAt to 0 and lotsAt to 1.
                    if (row.values[i].GetInt64() == last) lastAt = i;
                    if (row.values[i].GetInt64() == lots) lotsAt = i;
                }
                continue;
            }
            // Skips rows that are too short for either column, and rows that come before a header,
            // since 99 is then past their end.
            if (std::max(lastAt, lotsAt) >= row.values.size()) continue;
            times.push_back(row.time);
            values[0].push_back(row.values[lastAt].GetDouble());
            values[1].push_back(static_cast<double>(row.values[lotsAt].GetInt64()));
        }
        // The recorder keeps gathering rows, so without this the next block would add the earlier
        // rows to the model a second time.
        consumer.rows.clear();
        all.times.insert(all.times.end(), times.begin(), times.end());
        all.prices.insert(all.prices.end(), values[0].begin(), values[0].end());
        all.lots.insert(all.lots.end(), values[1].begin(), values[1].end());
        // The order of the keys must match values[0] and values[1]. A block with just a header
        // adds nothing and is not passed on.
        if (!times.empty()) chart.AddModelValues(model, times, {kPrice, kLots}, values);
    };
    request.kind = 8;
    request.columnMask = 1 | 2 | 4 | 8 | 16 | 32;
    request.columns = {static_cast<int>(last), static_cast<int>(lots)};
    // Loading is switched on before the request, so that the first block already finds the model
    // in that state, and off only once the request has ended.
    model->SetLoading(true);
    const int number = consumer.RequestHistory(request);
    EXPECT_NE(number, 0);
    // The number is tested first so that a refused request, number 0, is not waited for.
    EXPECT_TRUE(number != 0 && live.Ended(consumer, number));
    model->SetLoading(false);
    return all;
}

TEST(ChartHistory, AModelFilledFromTheCachedMinuteHistoryGivesPandasCandles) {
    SGuiApplication gui;
    SLiveBench live;
    ASSERT_TRUE(live.Connect());
    ASSERT_NE(live.controller.GetHistoryCache(), nullptr);
    QvGraph::CGraph chart(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
    MakeChart(chart, 300);
    QvGraph::CGraphModel* model = chart.FindGraphModel(kModel);
    SHistoryRequest request;
    request.table = "TRADES_H";
    request.instrument = "SBER";
    request.cacheKey = "SBER";
    request.from = DaysAgo(4);
    // The end is inclusive, so one second is taken off: the range covers the days four and three
    // days ago, 2 * 1440 * 4 = 11520 trades.
    request.to = DaysAgo(2) - 1;
    const SFilled filled = FillFromHistory(live, chart, request, 4, 5);
    const std::vector<TimeValue>& allTimes = filled.times;
    const std::vector<double>& allPrices = filled.prices;
    const std::vector<double>& allLots = filled.lots;
    ASSERT_EQ(allTimes.size(), 2u * 1440u * 4u);  // a trade every 15 seconds of two whole days

    testing_support::TempDir folder;
    const std::string ticks = folder.file("ticks.csv"), bars = folder.file("bars.csv");
    {
        std::ofstream file(ticks);
        // The stream's default of six significant digits would write 1234.567 as 1234.57, an error
        // far above the 1e-6 allowed when the bars are compared.
        file.precision(10);
        for (std::size_t i = 0; i < allTimes.size(); ++i)
            file << allTimes[i] << "," << allPrices[i] << "," << allLots[i] << "\n";
    }
    // The expected bars come from a separate program, so the chart's own grouping is not checked
    // against itself. It gets the input, the output, the time zone and the interval that MakeChart
    // was given.
    const std::string command = std::string("/usr/bin/python3 ") + CHARTS_TEST_DIR + "/resample.py " + ticks +
                                " " + bars + " Europe/Moscow 300";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const QvGraph::CCalcFunData& price = *model->FindCalcFunData(kPrice);
    const QvGraph::CCalcFunData& lots = *model->FindCalcFunData(kLots);
    const void* candleItems = nullptr;
    const void* volumeItems = nullptr;
    // GetItems returns the count and sets an untyped pointer. The draw decides the item type, so
    // the casts below must match the styles from MakeChart: candles in zone 0, volume bars in zone
    // 1.
    const int count = price.GetItems(chart.GetZones()[0]->GetGraphDraws().begin()->second.get(), candleItems);
    // Equal counts let the single bound check in the loop cover both arrays.
    ASSERT_EQ(lots.GetItems(chart.GetZones()[1]->GetGraphDraws().begin()->second.get(), volumeItems), count);
    const auto* c = static_cast<const QvGraph::SCandle*>(candleItems);
    const auto* v = static_cast<const QvGraph::SVolumeBar*>(volumeItems);
    std::ifstream file(bars);
    std::string line;
    int i = 0;
    for (; std::getline(file, line); ++i) {
        long long start = 0, volume = 0;
        double open = 0, high = 0, low = 0, close = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%lld,%lf,%lf,%lf,%lf,%lld", &start, &open, &high, &low, &close,
                              &volume),
                  6);
        // Stops the test before c[i] and v[i] are read past their end, should the script produce
        // more bars than the chart.
        ASSERT_LT(i, count);
        EXPECT_EQ(c[i].time, start) << i;
        EXPECT_NEAR(c[i].open, open, 1e-6) << i;
        EXPECT_NEAR(c[i].high, high, 1e-6) << i;
        EXPECT_NEAR(c[i].low, low, 1e-6) << i;
        EXPECT_NEAR(c[i].close, close, 1e-6) << i;
        EXPECT_EQ(v[i].volume, volume) << i;
    }
    // Catches the opposite case, a bars file with fewer lines than the chart has candles.
    EXPECT_EQ(i, count);
    // A day of 86400 seconds holds 288 bars of 300 seconds.
    EXPECT_EQ(count, 2 * 288);
    // The time axis packs the two trading days.
    EXPECT_EQ(chart.GetTimeAxis()->GetSegments().size(), 2u);
}

}  // namespace

TEST(ChartHistory, TheDemoMarketsMinuteCandlesFillAChartOfCandlesOverVolumes) {
    SGuiApplication gui;
    SLiveBench live(testing_support::ReadAll(std::string(MARKET_SIM_SCENARIOS) + "/demo-catalog.xml"));
    ASSERT_TRUE(live.Connect());
    QvGraph::CGraph chart(nullptr, nullptr, QvGraph::kTimeAxis, 0, 3, nullptr);
    MakeChart(chart, 300);
    SHistoryRequest request;
    request.table = "ALL_TRADES_TQ__MIN";
    request.instrument = "WRYI";
    request.cacheKey = "WRYI";
    request.from = DaysAgo(2);
    // One whole day, up to its last second, which gives 24 * 60 = 1440 minute rows.
    request.to = DaysAgo(1) - 1;
    // The minutes' last price and volume in lots, the columns a chart of the minutes asks for.
    const SFilled filled = FillFromHistory(live, chart, request, 7, 9);
    ASSERT_EQ(filled.times.size(), 1440u) << "a bar a minute of the whole day";
    // Painted as the chart window paints, into a memory bitmap.
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 900, 500);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    for (int i = 0; i < 2; ++i) chart.DrawBackground(dc, RECT{0, 0, 900, 500});
    // A deep copy is taken because the pixels are read after the bitmap has been deleted.
    const QImage image = platform::gdi::BitmapImage(bitmap)->copy();
    // GDI does not delete a bitmap that is still selected into a device context, so the old object
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The picture is saved for viewing only when the variable names a folder; no check depends on
    // it.
    if (const char* folder = std::getenv("TESSAMAR_GRAB_DIR"))
        image.save(QDir(QString::fromLocal8Bit(folder)).filePath("chart-demo-history.png"));
    const RECT prices = chart.GetZones()[0]->GetRect(), volumes = chart.GetZones()[1]->GetRect();
    // The zones may overlap by up to nine pixels and still count as one above the other.
    EXPECT_LT(prices.bottom, volumes.top + 10);
    for (const RECT& zone : {prices, volumes}) {
        int coloured = 0;
        for (int y = zone.top; y < zone.bottom; ++y)
            for (int x = zone.left; x < zone.right; ++x) {
                // Only exact matches count, so blended edge pixels are left out; each match adds
                // one. More than 100 in each zone shows that candles and columns were both really
                // painted.
                const QColor c = image.pixelColor(x, y);
                coloured += c == QColor(0, 160, 0) || c == QColor(200, 0, 0);
            }
        EXPECT_GT(coloured, 100);
    }
    const void* first = nullptr;
    const QvGraph::CCalcFunData& price = *chart.FindGraphModel(kModel)->FindCalcFunData(kPrice);
    // Five minute rows go into each candle: 1440 / 5 = 288.
    EXPECT_EQ(price.GetItems(chart.GetZones()[0]->GetGraphDraws().begin()->second.get(), first), 288);
}
