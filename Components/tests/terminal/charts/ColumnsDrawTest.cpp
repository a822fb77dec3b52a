// Point-and-figure columns on the non-linear axis and market profiles painted into a memory bitmap.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/ChartTestSupport.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/PointFigureCalc.h"
#include "terminal/charts/ProfileCalc.h"
#include "terminal/charts/SeriesCalc.h"

using namespace QvGraph;
using charts_test::Canvas;
using charts_test::CountIn;
using charts_test::kModel;
using charts_test::kPrice;

namespace {

constexpr COLORREF kUp = RGB(0, 150, 0);
constexpr COLORREF kDown = RGB(200, 0, 0);
constexpr COLORREF kPlain = RGB(0, 0, 150);
constexpr COLORREF kOpen = RGB(0, 0, 255);
constexpr COLORREF kClose = RGB(255, 0, 0);
constexpr COLORREF kArea = RGB(255, 255, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

class ColumnsDrawTest : public testing::Test {
protected:
    void Make(int axisKind, SGraphDrawParams params, const std::vector<double>& closes, int width) {
        chart = std::make_unique<CGraph>(nullptr, nullptr, axisKind, 0, 3, nullptr);
        chart->AddZone(std::make_unique<CZone>(chart.get()), true);
        chart->AddGraphModel(kModel, "");
        CGraphModel* model = chart->FindGraphModel(kModel);
        model->AddCalcFunData(std::make_unique<CCalcFunData>(chart.get(), model, kPrice, kPrice, true));
        params.axis = 2;
        params.interval = 60;
        params.color1 = kUp;
        params.color2 = kDown;
        params.color3 = kPlain;
        ASSERT_TRUE(chart->AddGraphDraw(kModel, 0, kPrice, params));
        for (std::size_t i = 0; i < closes.size(); ++i)
            chart->AddModelValue(kModel, start + 60 * static_cast<TimeValue>(i), {{kPrice, closes[i]}});
        if (CNonLinearAxis* axis = chart->GetNonLinearAxis())
            chart->SetNonLinearVisibleRange(axis->GetCount() + 1, axis->GetCount() - 1);
        chart->SetTimeRange(start, start + 60 * static_cast<TimeValue>(closes.size()));
        canvas = std::make_unique<Canvas>(width, 300);
        for (int i = 0; i < 2; ++i) {
            canvas->Fill(kPaper);
            chart->DrawBackground(canvas->dc(), RECT{0, 0, width, 300});
        }
    }
    CGraphDraw& Draw() const { return *chart->GetZones()[0]->GetGraphDraws().begin()->second; }
    int Y(double v) const { return chart->GetZones()[0]->FindAxis(2)->ValueToY(v, nullptr); }

    const TimeValue start = 86400 * 19000 + 36000;
    std::unique_ptr<CGraph> chart;
    std::unique_ptr<Canvas> canvas;
};

SGraphDrawParams PointAndFigure() {
    SGraphDrawParams p;
    p.style = kGraphPointAndFigure;
    p.boxsize = 10;
    p.reversal = 3;
    return p;
}

SGraphDrawParams Profile(int groupSize) {
    SGraphDrawParams p;
    p.style = kGraphMarketProfile;
    p.groupsize = groupSize;
    p.symbolsize = 1;
    p.opencolor = kOpen;
    p.closecolor = kClose;
    p.valueareacolor = kArea;
    p.bordercolor = RGB(0, 0, 0);
    return p;
}

}  // namespace

TEST_F(ColumnsDrawTest, PointAndFigureColumnsAreBoxesOfCrossesAndRingsOnTheirAxis) {
    charts_test::CTimeZoneGuard zone("UTC");
    Make(kNonLinearAxis, PointAndFigure(), {100, 160, 120, 100, 150, 170, 130, 130}, 400);
    canvas->Keep("columns-xo");
    const auto& columns =
        static_cast<const RawXOCalc*>(Draw().GetCalcFunData()->FindSeriesCalc(&Draw())->GetCalc())
            ->GetColumns()
            .GetColumns();
    // Up 100-160, down 150-100, up 110-170, down 160-130 (the last close is still forming).
    ASSERT_EQ(columns.size(), 4u);
    const CNonLinearAxis& axis = *chart->GetNonLinearAxis();
    const int w = axis.GetBarHalfWidth();
    ASSERT_GE(w, 2);
    // The first box of the first column is the black start box; then crosses in the X colour.
    const int x0 = axis.IndexToX(0) + w;
    EXPECT_EQ(canvas->at(x0, (Y(100) + Y(105)) / 2 + 1), RGB(0, 0, 0));
    EXPECT_GT(CountIn(*canvas, RECT{x0 - w, Y(165), x0 + w, Y(115)}, kUp), 10);
    EXPECT_EQ(CountIn(*canvas, RECT{x0 - w, Y(165), x0 + w, Y(115)}, kDown), 0);
    // The second column falls: rings in the O colour, none of the X colour.
    const int x1 = axis.IndexToX(1) + w;
    EXPECT_GT(CountIn(*canvas, RECT{x1 - w, Y(155), x1 + w, Y(95)}, kDown), 10);
    EXPECT_EQ(CountIn(*canvas, RECT{x1 - w, Y(155), x1 + w, Y(95)}, kUp), 0);
}

TEST_F(ColumnsDrawTest, ColumnsTooSmallForTheirBoxesAreOneSolidRectangleWithoutTheStartBox) {
    charts_test::CTimeZoneGuard zone("UTC");
    // A range of 2000 over the plot's height leaves a box of 10 under 3 pixels.
    std::vector<double> closes = {100, 140, 100, 2100, 2100};
    Make(kNonLinearAxis, PointAndFigure(), closes, 400);
    canvas->Keep("columns-xo-small");
    const CNonLinearAxis& axis = *chart->GetNonLinearAxis();
    const int w = axis.GetBarHalfWidth();
    ASSERT_GE(w, 2);
    const int x = axis.IndexToX(0);
    ASSERT_LT((Y(95) - Y(145)) / 5.0, 3.0);
    // Columns 100 to 140 (five boxes), then 130 down to 100, then 110 up to 2100: the first is one
    // solid rectangle in the X colour, no start box.
    EXPECT_EQ(canvas->at(x + w, (Y(95) + Y(145)) / 2), kUp);
    EXPECT_EQ(CountIn(*canvas, RECT{x, Y(145) - 3, x + 2 * w + 1, Y(95) + 3}, RGB(0, 0, 0)), 0);
}

TEST_F(ColumnsDrawTest, AProfileElevenPixelsWideIsLettersAndTenPixelsAHistogram) {
    charts_test::CTimeZoneGuard zone("UTC");
    // Two hours of minutes stepping over six rows and back.
    std::vector<double> closes;
    for (int i = 0; i < 120; ++i) closes.push_back(100 + std::abs(i % 10 - 5));
    bool sawLetters = false, sawHistogram = false;
    for (const int group : {1, 2, 3, 5}) {
        SGraphDrawParams params = Profile(group);
        params.interval = 60;
        Make(kTimeAxis, params, closes, 600);
        const CTimeAxis& time = *chart->GetTimeAxis();
        const int pixels = time.TimeToX(start + 60 * group) - time.TimeToX(start);
        canvas->Keep("columns-profile-" + std::to_string(group));
        const int x0 = time.TimeToX(start);
        const int c = static_cast<int>(time.GetBarHalfWidthExact(60));
        // Letters: the first letter's cell in the open colour, no value-area rows. A histogram: the
        // value area's rows in its colour.
        if (pixels > 10) {
            sawLetters = true;
            EXPECT_GT(CountIn(*canvas, RECT{x0 - c, std::max(0, Y(105.5)), x0 + c + 1, Y(99.5)}, kOpen), 0)
                << group;
            EXPECT_EQ(CountIn(*canvas, RECT{x0 - c, std::max(0, Y(105.5)), x0 + c + 1, Y(99.5)}, kArea), 0)
                << group;
        } else {
            sawHistogram = true;
            EXPECT_GT(CountIn(*canvas, RECT{x0 - c, std::max(0, Y(105.5)), x0 + 2 * c + 3, Y(99.5)}, kArea),
                      0)
                << group;
        }
    }
    EXPECT_TRUE(sawLetters);
    EXPECT_TRUE(sawHistogram);
}
