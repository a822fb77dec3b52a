/*
 * Checks a chart zone as the holder of draws, axes, labels and figures: its margins and label
 * places, the axes that come and go with draws, the value ranges and markers, and what is painted
 * or reported when something fails. The fixture builds a chart with one zone and a model with two
 * empty series, and the tests add draws through the chart and read the results from the zone.
 * Painting tests draw into a memory canvas and inspect single pixels. Ranges follow from
 * SetTimeRange, so series and draws are set up before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "terminal/charts/Graph.h"
#include "terminal/foundation/Exception.h"
#include "terminal/charts/ChartTestSupport.h"

using namespace QvGraph;
using charts_test::kLast;
using charts_test::kModel;
using charts_test::kVolume;

namespace {

// A chart without X axis, one zone and a model with a price and a volume series.
class ZoneTest : public testing::Test {
protected:
    // The zone is 200 by 100 pixels, so its middle is at x = 100 and margins in pixels read as
    // percentages of the height. The series start empty, and tests that need values append them.
    ZoneTest() : chart(nullptr, nullptr, -1, 0, 3, nullptr) {
        chart.AddZone(std::make_unique<CZone>(&chart), true);
        zone = chart.GetZones().front().get();
        zone->SetRect(0, 0, 200, 100);
        chart.AddGraphModel(kModel, "");
        model = chart.FindGraphModel(kModel);
        for (const char* key : {kLast, kVolume})
            model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, key, key, true));
    }

    // Axis 1 is the left one and 2 the right one. The defaults add a plain line.
    SGraphDrawParams Params(int axis, int style = kGraphLine, int operation = kDrawAdd) {
        SGraphDrawParams p;
        p.axis = axis;
        p.style = style;
        p.operation = operation;
        return p;
    }

    CGraph chart;
    // Both pointers are borrowed: the chart owns the zone and the model, so they are valid only as
    // long as it is.
    CZone* zone;
    CGraphModel* model;
};

// A figure whose paint fails as a draw missing from its zone's maps does.
class CFailingFigure : public CGraphModelDraw {
public:
    CFailingFigure(CGraph* chart, CZone* zone) : CGraphModelDraw(chart, zone, 1, {}, {}, 0) {}
    // Counts the paint before it fails, because the axis lookup throws for a null draw and nothing
    // after it would run.
    bool Draw(HDC) override {
        ++paints;
        return m_zone->GetDrawerAxis(static_cast<const CGraphDraw*>(nullptr)) != nullptr;
    }
    int paints = 0;
};

class CBoxFigure : public CGraphModelDraw {
public:
    CBoxFigure(CGraph* chart, CZone* zone) : CGraphModelDraw(chart, zone, 1, {}, {}, 0) {}
    // FillRect leaves out the right and bottom edges, so the square covers pixels 20 to 29, with
    // (25, 25) well inside. The brush is deleted on each paint so that repeated paints don't use
    // up GDI objects.
    bool Draw(HDC dc) override {
        const HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
        const RECT r{20, 20, 30, 30};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return true;
    }
};

}  // namespace

// At the starting zoom both margins are 15 of the 100 pixels, and a zoom of 2 doubles them to 30.
TEST_F(ZoneTest, MarginsFollowTheZoomAndColumnsNeedNoBottomMargin) {
    EXPECT_EQ(zone->GetTopMargin(), 15);
    EXPECT_EQ(zone->GetBottomMargin(), 15);
    chart.AddGraphDraw(kModel, 0, kVolume, Params(2, kGraphColumns));
    EXPECT_EQ(zone->GetTopMargin(), 15);
    EXPECT_EQ(zone->GetBottomMargin(), 0);
    // A hidden draw no longer counts, so the bottom margin returns. With the columns visible it
    // would stay 0 whatever the zoom.
    zone->GetGraphDraws().begin()->second->SetHidden(true);
    zone->SetValueZoom(2.0);
    EXPECT_EQ(zone->GetTopMargin(), 30);
    EXPECT_EQ(zone->GetBottomMargin(), 30);
}

// The edges count as part of a rectangle: one that starts at 10 shares the edge of the reserved
// one and is taken, while one that starts at 11 is free.
TEST_F(ZoneTest, LabelRectanglesThatTouchAreTaken) {
    zone->ReserveLabelRect(RECT{0, 0, 10, 10});
    const struct {
        RECT r;
        bool taken;
    } cases[] = {{{10, 0, 20, 10}, true},  {{0, 10, 10, 20}, true}, {{11, 0, 20, 10}, false},
                 {{0, 11, 10, 20}, false}, {{5, 5, 6, 6}, true},    {{-5, -5, -1, -1}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(zone->IsLabelRectTaken(c.r), c.taken)
            << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom;
    zone->ClearLabelRects();
    EXPECT_FALSE(zone->IsLabelRectTaken(RECT{0, 0, 10, 10}));
}

// The side of the drop decides the axis, whatever the parameters ask for: x = 101 is right of the
// middle and gives axis 2, while x = 100 still counts as left and gives 1. With both in use the
// free id is 0.
TEST_F(ZoneTest, FreeAxisIdsAndDropsEitherSideOfTheMiddle) {
    EXPECT_EQ(zone->GetFreeAxisId(), 1);
    SGraphDrawParams p = Params(1);
    ASSERT_TRUE(chart.DropGraphModel(kModel, POINT{101, 50}, kLast, p));
    EXPECT_EQ(zone->GetGraphDrawAxisId(kLast, kModel), 2);
    EXPECT_EQ(zone->GetFreeAxisId(), 1);
    p.slot = 1;
    ASSERT_TRUE(chart.DropGraphModel(kModel, POINT{100, 50}, kLast, p));
    // The drop writes the chosen axis back into the parameters.
    EXPECT_EQ(p.axis, 1);
    EXPECT_TRUE(zone->HasAxis(1));
    EXPECT_EQ(zone->GetFreeAxisId(), 0);
    // An unknown model makes the drop fail, whereas a point outside every zone does not.
    EXPECT_FALSE(chart.DropGraphModel("nothing", POINT{100, 50}, kLast, p));
    EXPECT_TRUE(chart.DropGraphModel(kModel, POINT{500, 500}, kLast, p));
}

// Each case starts from one draw on the right axis and applies a second operation. An axis goes
// with its last draw, so replacing on the left removes the right axis, and replacing on the right
// keeps it.
TEST_F(ZoneTest, ReplacingOrRemovingTheLastDrawOfAnAxis) {
    const struct {
        int operation;
        int axis;
        bool rightKept;
        bool leftThere;
    } cases[] = {
        {kDrawReplace, 2, true, false}, {kDrawReplace, 1, false, true}, {kDrawRemove, 2, false, false}};
    for (const auto& c : cases) {
        // Each case changes draws and axes, so it gets a chart of its own.
        CGraph chart2(nullptr, nullptr, -1, 0, 3, nullptr);
        chart2.AddZone(std::make_unique<CZone>(&chart2), true);
        chart2.AddGraphModel(kModel, "");
        chart2.FindGraphModel(kModel)->AddCalcFunData(std::make_unique<CCalcFunData>(&chart2, chart2.FindGraphModel(kModel), kLast, "", true));
        ASSERT_TRUE(chart2.AddGraphDraw(kModel, 0, kLast, Params(2)));
        ASSERT_TRUE(chart2.AddGraphDraw(kModel, 0, kLast, Params(c.axis, kGraphLine, c.operation)));
        CZone& z = *chart2.GetZones().front();
        EXPECT_EQ(z.HasAxis(2), c.rightKept) << c.operation << " " << c.axis;
        EXPECT_EQ(z.HasAxis(1), c.leftThere) << c.operation << " " << c.axis;
        EXPECT_EQ(z.GetGraphDraws().size(), c.operation == kDrawRemove ? 0u : 1u);
    }
}

// The switch-off on the empty paint lasts: a draw added later doesn't bring the legend back, and
// it takes an explicit call to show it again.
TEST_F(ZoneTest, AnEmptyZoneTurnsItsLegendAndTitleOffOnItsFirstPaint) {
    charts_test::Canvas canvas(200, 100);
    zone->DrawStyled(canvas.dc());
    EXPECT_FALSE(zone->GetLegendShow());
    EXPECT_FALSE(zone->GetTitleShow());
    chart.AddGraphDraw(kModel, 0, kLast, Params(1));
    zone->DrawStyled(canvas.dc());
    EXPECT_FALSE(zone->GetLegendShow());
    zone->SetLegendShow(true, true);
    zone->SetTitleShow(true);
    EXPECT_TRUE(zone->GetLegendShow());
    EXPECT_TRUE(zone->GetGraphDraws().begin()->second->GetLegendShow());
}

TEST_F(ZoneTest, TheDrawerAxisOfANullOrForeignDrawIsAnError) {
    chart.AddGraphDraw(kModel, 0, kLast, Params(2));
    const CGraphDraw* mine = zone->GetGraphDraws().begin()->second.get();
    EXPECT_EQ(zone->GetDrawerAxis(mine), zone->FindAxis(2));
    // This draw names the same zone but was never added to it, so the zone has no axis recorded
    // for it.
    CGraphDraw foreign(zone, &chart, model, kLast, Params(2));
    const struct {
        const CGraphDraw* draw;
        const char* message;
    } cases[] = {{nullptr, "pDrawer is null"}, {&foreign, "pDrawer must be always mapped tp Axis"}};
    for (const auto& c : cases) {
        try {
            zone->GetDrawerAxis(c.draw);
            // Reached only when nothing was thrown. The messages are compared letter by letter, so
            // changing their text breaks this test.
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const Win32::CException& e) {
            EXPECT_STREQ(e.GetWhere(), "CZone::GetDrawerAxis");
            EXPECT_STREQ(e.GetMessage(), c.message);
        }
    }
}

// The failing figure is attached before the box, so the green pixel shows that painting went on
// after the failure. Two paints give two calls but a single report.
TEST_F(ZoneTest, AnElementWhosePaintFailsIsLeftOutAndReportedOnceWhileTheRestIsPainted) {
    std::vector<std::string> faults;
    chart.SetFaultSink([&](const char* where, const char* message) {
        faults.push_back(std::string(where) + ": " + message);
    });
    chart.AddGraphDraw(kModel, 0, kLast, Params(1));
    auto* failing = new CFailingFigure(&chart, zone);
    // The zone takes the figure over. It stays attached after failing, which is why its count can
    // still be read at the end.
    zone->AttachModelDraw(failing);
    zone->AttachModelDraw(new CBoxFigure(&chart, zone));
    charts_test::Canvas canvas(300, 200);
    for (int paint = 0; paint < 2; ++paint) {
        // Cleared before each paint, so that the box of the first can't pass for that of the
        // second.
        canvas.Fill(RGB(255, 255, 255));
        chart.DrawBackground(canvas.dc(), RECT{0, 0, 300, 200});
        EXPECT_EQ(canvas.at(25, 25), RGB(0, 160, 0)) << paint;
    }
    EXPECT_EQ(failing->paints, 2);
    EXPECT_EQ(faults, (std::vector<std::string>{"CZone::GetDrawerAxis: pDrawer is null"}));
}

// The 5 / 4 in the step is a whole-number division and gives 1, hence the step of 2 and five lines
// over the ten values. On 8 pixels a value gets only 0.8 of a pixel.
TEST_F(ZoneTest, TheStepGridWidensItsStepOnLowPlots) {
    // Lines of step 1 over 10 to 20, snapped to the half steps: on 200 pixels one a value (the
    // lowest falls below the plot); on 40 pixels a box is 4 pixels, so the step becomes
    // 1 x (5 / 4 + 1) = 2; on 8 pixels a box is under a pixel and nothing is drawn.
    const struct {
        int height;
        int lines;
    } cases[] = {{200, 10}, {40, 5}, {8, 0}};
    for (const auto& c : cases) {
        zone->SetRect(0, 0, 100, c.height + 1);
        zone->SetValueZoom(0.0);  // no margins: the values fill the plot
        // This axis stands alone and isn't added to the zone, so its rectangle and range have to
        // be set by hand before the grid is drawn.
        CAxis axis(&chart, zone, 1, 2, 0, 20, 5);
        axis.SetRect(zone->GetRect());
        axis.UpdateSeriesRange(10, 20, nullptr);
        charts_test::Canvas canvas(100, c.height + 1);
        canvas.Fill(RGB(255, 255, 255));
        SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
        zone->DrawStepGrid(canvas.dc(), 10, 20, 1, axis);
        int lines = 0;
        // Column 50 crosses every horizontal line once, so each black pixel in it is one line.
        for (int y = 0; y <= c.height; ++y) lines += canvas.at(50, y) == RGB(0, 0, 0);
        EXPECT_EQ(lines, c.lines) << c.height;
    }
}

// The price runs from 11 to 15 over the times 1 to 5, and the span 2 to 4 covers 12 to 14. The
// hidden volume, up to 5000 on the same axis, must neither stretch the range nor add a marker.
TEST_F(ZoneTest, AxesTakeTheRangesOfTheVisibleDrawsAndTheirLastValues) {
    for (int t = 1; t <= 5; ++t) {
        model->FindCalcFunData(kLast)->AppendValue(10.0 + t, t);
        model->FindCalcFunData(kVolume)->AppendValue(1000.0 * t, t);
    }
    SGraphDrawParams last = Params(2);
    last.precision = 1;
    last.color1 = RGB(0, 0, 200);
    chart.AddGraphDraw(kModel, 0, kLast, last);
    chart.AddGraphDraw(kModel, 0, kVolume, Params(2, kGraphColumns));
    zone->GetGraphDraws().find(2)->second->SetHidden(false);
    for (auto& [id, draw] : zone->GetGraphDraws())
        if (draw->GetName() == kVolume) draw->SetHidden(true);
    chart.SetTimeRange(2, 4);
    const CAxis& axis = *zone->FindAxis(2);
    // The range takes one point past the span, so a line runs on to the window's edge.
    EXPECT_DOUBLE_EQ(axis.GetMin(), 12);
    EXPECT_DOUBLE_EQ(axis.GetMax(), 15);
    // The markers are filled by this call. The one expected holds 15, the value at time 5 and so
    // past the visible span, with the precision and first colour of its draw.
    chart.UpdateAxisLabels();
    ASSERT_EQ(axis.GetMarkers().size(), 1u);
    EXPECT_DOUBLE_EQ(axis.GetMarkers()[0].value, 15);
    EXPECT_EQ(axis.GetMarkers()[0].decimals, 1);
    EXPECT_EQ(axis.GetMarkers()[0].colour, RGB(0, 0, 200));
}

TEST_F(ZoneTest, ADrawWhoseAxisIsGoneIsSkippedAndTheOthersStillRange) {
    for (int t = 1; t <= 3; ++t) {
        model->FindCalcFunData(kLast)->AppendValue(10.0 * t, t);
        model->FindCalcFunData(kVolume)->AppendValue(5.0 * t, t);
    }
    chart.AddGraphDraw(kModel, 0, kLast, Params(1));
    chart.AddGraphDraw(kModel, 0, kVolume, Params(2));
    // Taking the axis out directly leaves the price draw in the zone with nothing to range. The
    // volume draw must still set axis 2 to its own 5 to 15.
    zone->GetAxes().erase(1);
    chart.SetTimeRange(1, 3);
    EXPECT_DOUBLE_EQ(zone->FindAxis(2)->GetMin(), 5);
    EXPECT_DOUBLE_EQ(zone->FindAxis(2)->GetMax(), 15);
}

// The pass without loading comes first and shows that the frame's colour appears nowhere else, so
// every such pixel in the second pass belongs to the hint.
TEST_F(ZoneTest, AZoneOfALoadingModelShowsTheLoadingHint) {
    chart.AddGraphDraw(kModel, 0, kLast, Params(1));
    const COLORREF frame = RGB(50, 50, 50);
    for (bool loading : {false, true}) {
        model->SetLoading(loading);
        charts_test::Canvas canvas(300, 200);
        chart.DrawBackground(canvas.dc(), RECT{0, 0, 300, 200});
        const int framePixels = charts_test::CountIn(canvas, RECT{0, 0, 300, 200}, frame);
        if (!loading) {
            EXPECT_EQ(framePixels, 0);
            continue;
        }
        canvas.Keep("zone-loading");
        EXPECT_GT(framePixels, 100);
        // The box is centred in the zone: its frame crosses the middle column above and below the text.
        int crossings = 0;
        for (int y = 0; y < 200; ++y)
            crossings += canvas.at(chart.GetZones()[0]->GetRect().right / 2, y) == frame;
        EXPECT_EQ(crossings, 2);
    }
}

TEST_F(ZoneTest, RemovingTheLastIndicatorOfAnAxisRemovesTheAxisAndTradeMarksGoWithTheZone) {
    chart.AddGraphDraw(kModel, 0, kLast, Params(1));
    // The axis is added by hand with no draw on it. The indicator becomes its only user, so
    // removing the indicator takes axis 2 away, while axis 1 stays for the price line.
    zone->AddAxis(CAxis(&chart, zone, 2, 2, 0, 20, 5));
    CMathModelConfig config;
    config.functionName = "SMA";
    CMathModelDraw* sma = zone->AddMathModelDraw("SMA(20)", model, kLast, config);
    ASSERT_NE(sma, nullptr);
    EXPECT_EQ(zone->GetDrawerAxis(sma), zone->FindAxis(2));
    // A series that the model doesn't have gives null and adds nothing.
    EXPECT_EQ(zone->AddMathModelDraw("SMA(20)", model, "DEALS.NOTHING", config), nullptr);
    // The pointer must not be used after this call.
    zone->RemoveMathModelDraw(sma);
    EXPECT_FALSE(zone->HasAxis(2));
    EXPECT_TRUE(zone->HasAxis(1));
    zone->AddTradeInfoDraw(nullptr, 7, 1, model, kLast, STradeInfoDrawParams{});
    // The key of a trade mark holds the third argument in its upper 32 bits and the second in the
    // lower ones. A key with 8 below matches nothing, and only 1 above with 7 below removes the
    // mark. The 64-bit type is needed, since shifting a 32-bit 1 by 32 is undefined.
    chart.RemoveTradeInfoDraw((std::int64_t{1} << 32) | 8);
    EXPECT_EQ(zone->GetTradeInfoDraws().size(), 1u);
    chart.RemoveTradeInfoDraw((std::int64_t{1} << 32) | 7);
    EXPECT_TRUE(zone->GetTradeInfoDraws().empty());
    zone->AddTradeInfoDraw(nullptr, 9, 0, model, kLast, STradeInfoDrawParams{});  // destroyed with the zone
}
