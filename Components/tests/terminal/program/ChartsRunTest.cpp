// The running program's indicator library: made with the application controller at start, listing the
// catalogue's groups, and computing an indicator over candles of a chart made with it; and the demo
// market's working orders as trade marks of such a chart.
#include <gtest/gtest.h>

#include "terminal/app/AdminController.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Indicators.h"
#include "terminal/program/ProgramTestSupport.h"
#include "terminal/server/ServerBinding.h"
#include "terminal/server/ServerDataSource.h"

namespace {

using namespace std::chrono_literals;

// The program's own library pointer goes both to the chart and to the indicator's configuration,
// so the average checked at the end is computed by the library the controller holds. The ASSERT
// macros return from the lambda, not from the test body, and stand where the next lines would
// dereference a null pointer.
TEST(ChartsRun, TheControllerHoldsTheIndicatorLibraryTheChartsComputeWith) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CQvAdminController* controller = program.GetController();
        ASSERT_NE(controller, nullptr);
        CIndicatorLibrary* library = controller->GetIndicatorLibrary();
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->GetGroupMap().size(), 10u);
        EXPECT_EQ(library->GetGroupMap().at("Momentum Indicators").count("RSI"), 1u);
        EXPECT_TRUE(library->IsOverlayIndicator("SMA"));

        QvGraph::CGraph chart(nullptr, library, QvGraph::kTimeAxis, 0, 3, nullptr);
        chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
        chart.AddGraphModel("TQBR SBER", "SBER");
        QvGraph::CGraphModel* model = chart.FindGraphModel("TQBR SBER");
        // The name "DEALS.I_LAST" ties the steps together: the series is registered under it here,
        // drawn under it, filled under it by AddModelValue and named as the indicator's source. A
        // different spelling in one place would leave the indicator without its prices.
        model->AddCalcFunData(
            std::make_unique<QvGraph::CCalcFunData>(&chart, model, "DEALS.I_LAST", "", true));
        QvGraph::SGraphDrawParams candles;
        candles.style = QvGraph::kGraphCandles;
        candles.interval = 60;
        candles.axis = 2;
        ASSERT_TRUE(chart.AddGraphDraw("TQBR SBER", 0, "DEALS.I_LAST", candles));
        // Forty prices from 100 to 139, one at each minute from 600000 to 602340. The step equals
        // the 60-second candle interval and 600000 is a whole multiple of 60, so each candle gets
        // a single price, which is then its close.
        for (int i = 0; i < 40; ++i)
            chart.AddModelValue("TQBR SBER", 600000 + 60 * i, {{"DEALS.I_LAST", 100.0 + i}});
        QvGraph::CMathModelConfig config("SMA", "", 0, 0.0, 0, 0, library);
        QvGraph::CMathModelDraw* sma =
            chart.GetZones()[0]->AddMathModelDraw("sma", model, "DEALS.I_LAST", config);
        ASSERT_NE(sma, nullptr);
        std::vector<double> values;
        // The time is that of the last candle, 602340. The count is asserted because values[0] is
        // read next.
        ASSERT_EQ(sma->GetValuesAt(600000 + 60 * 39, values), 1);
        // The closes i = 10 to 39 average (110 + 139) / 2 = 124.5.
        EXPECT_DOUBLE_EQ(values[0], 100.0 + (10 + 39) / 2.0);  // the last 30 closes
    });
}

TEST(ChartsRun, TheDemoMarketsWorkingOrdersAreMarksThatOnlyLiveConditionsDraw) {
    program_test::CDemoRun run;
    run.Run([&](program::CProgram& program) {
        CServerControllerBinding& binding = *program.GetBinding(0);
        QvDb2::CTable* orders = nullptr;
        ASSERT_TRUE(program.PumpUntil(
            [&] {
                // The data source is asked for its table once the binding is ready, and null keeps
                // the wait going until then. The pointer is captured by reference, so the table
                // found here is the one used after the wait.
                orders = binding.IsReady()
                             ? binding.GetController().GetServerDataSource()->FindTable("ORDERS_TQ")
                             : nullptr;
                return orders && orders->GetRowCount() > 0;
            },
            30s));
        // wryi will point into this vector, so the rows must stay in place until the end of the
        // test.
        std::vector<QvDb2::CRow> rows;
        orders->GetAllRows(rows);
        const QvDb2::CRow* wryi = nullptr;
        for (const QvDb2::CRow& row : rows)
            if (row.GetField(*orders, "I_SECCODE").GetString() == std::string("WRYI")) wryi = &row;
        ASSERT_NE(wryi, nullptr);

        CIndicatorLibrary* library = program.GetController()->GetIndicatorLibrary();
        QvGraph::CGraph chart(nullptr, library, QvGraph::kTimeAxis, 0, 3, nullptr);
        chart.AddZone(std::make_unique<QvGraph::CZone>(&chart), true);
        chart.AddGraphModel("TQBR WRYI", "WRYI");
        QvGraph::CGraphModel* model = chart.FindGraphModel("TQBR WRYI");
        model->AddCalcFunData(
            std::make_unique<QvGraph::CCalcFunData>(&chart, model, "DEALS.I_LAST", "", true));
        QvGraph::SGraphDrawParams line;
        line.axis = 2;
        ASSERT_TRUE(chart.AddGraphDraw("TQBR WRYI", 0, "DEALS.I_LAST", line));
        const double price = wryi->GetField(*orders, "I_PRICE").GetDouble();
        // The prices run from price - 10 to price + 9 and reach the order's price at i = 10, time
        // 600600. That is the time given to the mark below, so the mark lies on the line and
        // inside the drawn range.
        for (int i = 0; i < 20; ++i)
            chart.AddModelValue("TQBR WRYI", 600000 + 60 * i, {{"DEALS.I_LAST", price - 10 + i}});
        const std::uint64_t key = static_cast<std::uint64_t>(wryi->GetField(0).GetInt64());
        const int condition = static_cast<int>(wryi->GetField(*orders, "I_ORDER_CONDITION").GetInt64());
        // The first label check depends on this state: with another condition an empty label would
        // prove something else.
        EXPECT_EQ(condition, 12) << "the demo market's working orders";
        model->AddTradeMark(QvGraph::STradeMark{key, QvGraph::kMarkOrder, 600000 + 600, price,
                                                wryi->GetField(*orders, "I_DIRECTION").GetInt64() == 3,
                                                condition});
        QvGraph::STradeInfoDrawParams params;
        // The 64-bit key is passed as two 32-bit halves, low half first: 0x100000002 becomes 2 and
        // 1. The halves must come from the same key as the model's mark for the drawing to belong
        // to it.
        QvGraph::CTradeInfoDraw* mark =
            chart.GetZones()[0]->AddTradeInfoDraw(nullptr, static_cast<int>(key & 0xFFFFFFFF),
                                                  static_cast<int>(key >> 32), model, "DEALS.I_LAST", params);
        QvGraph::STradeInfoSettings flags;
        // Order marks are switched on before both drawings, so the order's condition is what
        // differs between the empty label and the filled one.
        flags.order = true;
        chart.SetTradeInfoSettings(flags);
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 400, 300);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        chart.RecalcAll();
        chart.DrawBackground(dc, RECT{0, 0, 400, 300});
        // State 12 is not among the live conditions of an order: the mark is kept and not drawn.
        EXPECT_EQ(mark->GetLabel(), "");
        // This is a copy: changing its condition has no effect on the model until UpdateTradeMark
        // hands it back. The key stays the same, so the existing mark is meant to be replaced.
        QvGraph::STradeMark live = *model->FindTradeMark(key);
        live.condition = 13;
        model->UpdateTradeMark(live);
        // The label is compared after a new drawing, without another RecalcAll: a changed
        // condition has to show at the next paint.
        chart.DrawBackground(dc, RECT{0, 0, 400, 300});
        char expected[32];
        std::snprintf(expected, sizeof expected, "Ordr %.2f", price);
        EXPECT_EQ(mark->GetLabel(), expected);
        // The first bitmap goes back before the deletions, because GDI does not delete a bitmap
        // that is still selected into a device context.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    });
}

}  // namespace
