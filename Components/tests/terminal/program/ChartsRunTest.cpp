// The running program's indicator library: made with the application controller at start, listing the
// catalogue's groups, and computing an indicator over candles of a chart made with it.
#include <gtest/gtest.h>

#include "terminal/app/AdminController.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/Indicators.h"
#include "terminal/program/ProgramTestSupport.h"

namespace {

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
        model->AddCalcFunData(
            std::make_unique<QvGraph::CCalcFunData>(&chart, model, "DEALS.I_LAST", "", true));
        QvGraph::SGraphDrawParams candles;
        candles.style = QvGraph::kGraphCandles;
        candles.interval = 60;
        candles.axis = 2;
        ASSERT_TRUE(chart.AddGraphDraw("TQBR SBER", 0, "DEALS.I_LAST", candles));
        for (int i = 0; i < 40; ++i)
            chart.AddModelValue("TQBR SBER", 600000 + 60 * i, {{"DEALS.I_LAST", 100.0 + i}});
        QvGraph::CMathModelConfig config("SMA", "", 0, 0.0, 0, 0, library);
        QvGraph::CMathModelDraw* sma =
            chart.GetZones()[0]->AddMathModelDraw("sma", model, "DEALS.I_LAST", config);
        ASSERT_NE(sma, nullptr);
        std::vector<double> values;
        ASSERT_EQ(sma->GetValuesAt(600000 + 60 * 39, values), 1);
        EXPECT_DOUBLE_EQ(values[0], 100.0 + (10 + 39) / 2.0);  // the last 30 closes
    });
}

}  // namespace
