// The user's figures: hit tests and grab boxes, drags whole and by one anchor with their undo, the
// canonical corners of boxes, and how each kind draws its levels, labels and fills.
#include <gtest/gtest.h>

#include <cmath>

#include "terminal/charts/FigureTestSupport.h"

using namespace QvGraph;
using charts_test::CFigureChart;
using charts_test::kStart;

namespace {

// Python's decoding of the default mask: [k for k in range(14) if 1935 >> k & 1].
const int kDefaultMaskBits[] = {0, 1, 2, 3, 7, 8, 9, 10};

// The ratios are collected twice, by the mask and by the list of bits, and then compared with
// literal numbers. The first comparison catches a changed mask. As both sides read kFibLevels, it
// would pass with a changed table, which the literal list catches.
TEST(Figure, TheDefaultLevelMaskSelectsTheEightClassicRatios) {
    std::vector<double> ratios;
    for (int k = 0; k < 14; ++k)
        if (kDefaultFibLevels & (1 << k)) ratios.push_back(kFibLevels[k]);
    std::vector<double> expected;
    for (int k : kDefaultMaskBits) expected.push_back(kFibLevels[k]);
    EXPECT_EQ(ratios, expected);
    EXPECT_EQ(ratios, (std::vector<double>{-1.0, -0.618, -0.5, -0.382, 0.382, 0.5, 0.618, 1.0}));
}

TEST(Figure, ALineIsHitWithinItsWidthPlusFivePixels) {
    struct SCase {
        int width;
        int offset;
        bool hit;
    } cases[] = {{1, 6, true}, {1, 7, false}, {3, 8, true}, {3, 9, false}};
    for (const SCase& c : cases) {
        CFigureChart f;
        CGraphModelDraw* line = f.Raw(kFigureTrend, {{100, 150}, {200, 150}});
        line->GetFont().linewidth = c.width;
        // Before its start in x and off the line in y, by the same margin.
        EXPECT_TRUE(line->HitTest(POINT{100 - c.offset, 150 + c.offset}));
        // HitTest returns true for the misses too, because the line has both its points. Whether
        // it was hit shows in the selection alone.
        EXPECT_EQ(line->IsSelected(), c.hit) << c.width << " " << c.offset;
    }
}

// With one point of the two it needs, HitTest returns false and leaves the selection as it was.
// That differs from a miss on a complete figure, which returns true and clears the selection.
TEST(Figure, AFigureWithoutThePointsItsTestNeedsIsNeverSelected) {
    CFigureChart f;
    CGraphModelDraw* line = f.Raw(kFigureTrend, {{100, 150}});
    line->SetSelected(true);
    EXPECT_FALSE(line->HitTest(POINT{100, 150}));
    EXPECT_TRUE(line->IsSelected());
    f.chart.SetMousePoint(POINT{100, 150});
    // Cleared so that the press starts on an unselected figure, exactly on its one point, and
    // still takes nothing.
    line->SetSelected(false);
    EXPECT_FALSE(line->OnLButtonDown());
}

TEST(Figure, AnAnchorIsGrabbedOnlyInsideItsBoxAndOnlyOnASelectedFigure) {
    CFigureChart f;
    CGraphModelDraw* line = f.Raw(kFigureTrend, {{100, 150}, {200, 150}});
    // OnLButtonDown of a figure takes no position, so the chart's mouse point must be set before
    // it is called.
    auto press = [&](POINT p) {
        f.chart.SetMousePoint(p);
        return line->OnLButtonDown();
    };
    // Unselected: the press on the anchor selects the line and moves it whole.
    ASSERT_TRUE(press(POINT{104, 154}));
    EXPECT_TRUE(line->GetParameters().movingFigure);
    EXPECT_FALSE(line->GetParameters().movingAnchor);
    // The entry for a whole move is pushed at the press, before the mouse has moved.
    EXPECT_EQ(f.chart.GetUndoStack().GetEntries().size(), 1u);
    // Cancelling also takes the pushed entry back; the check for an empty undo stack after the
    // next press depends on it.
    line->CancelDrag();
    line->SetSelected(true);
    // Selected: 4 right and 4 below grabs the anchor, with no undo entry.
    ASSERT_TRUE(press(POINT{104, 154}));
    EXPECT_TRUE(line->GetParameters().movingAnchor);
    // A line counts its anchors from 0, unlike the corners of boxes, where the top left is 1.
    EXPECT_EQ(line->GetParameters().anchorIndex, 0);
    EXPECT_TRUE(f.chart.GetUndoStack().IsEmpty());
    line->CancelDrag();
    line->SetSelected(true);
    // 5 right is outside the box: a press on the line, so a whole move.
    ASSERT_TRUE(press(POINT{105, 150}));
    EXPECT_FALSE(line->GetParameters().movingAnchor);
    EXPECT_TRUE(line->GetParameters().movingFigure);
}

// The whole move stores the anchors as they were and the later anchor drag stores nothing, so one
// undo goes back past both. The steps must stay in this order for the final comparison to show it.
TEST(Figure, AWholeMoveIsUndoneExactlyAndAnAnchorDragIsNot) {
    CFigureChart f;
    CGraphModelDraw* line = f.Zone().AddModelDraw(kFigureTrend, {f.At(0.2, 0.3), f.At(0.5, 0.6)}, {}, false);
    ASSERT_NE(line, nullptr);
    f.Paint();
    const std::vector<Anchor> before = line->GetValues();
    const std::vector<POINT> points = line->GetPoints();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_GT(before[0].first, kStart);
    EXPECT_GT(before[0].second, before[1].second);  // rows down, values down

    // The middle is far from both anchors, so the press can't grab one of them.
    const POINT middle{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2};
    f.chart.OnLButtonDown(middle);
    ASSERT_TRUE(line->GetParameters().movingFigure);
    // The mouse point is set directly, without a move event, and the release applies the distance
    // from the press. 20 pixels up must give a higher value, since y grows downwards.
    f.chart.SetMousePoint(POINT{middle.x + 30, middle.y - 20});
    f.chart.OnLButtonUp();
    EXPECT_FALSE(line->GetParameters().movingFigure);
    EXPECT_NE(line->GetValues()[0].first, before[0].first);
    EXPECT_GT(line->GetValues()[0].second, before[0].second);
    ASSERT_EQ(f.chart.GetUndoStack().GetEntries().size(), 1u);

    // An anchor drag of the selected line adds nothing to undo.
    f.Paint();
    // Read again after the paint, because the whole move has shifted the line and the earlier
    // points no longer lie on it.
    const POINT anchor = line->GetPoints()[1];
    // The line is still selected from the first press. Were it not, this press would start another
    // whole move.
    f.chart.OnLButtonDown(anchor);
    ASSERT_TRUE(line->GetParameters().movingAnchor);
    f.chart.SetMousePoint(POINT{anchor.x + 10, anchor.y + 10});
    f.chart.OnLButtonUp();
    EXPECT_EQ(f.chart.GetUndoStack().GetEntries().size(), 1u);

    // The chart window's undo.
    SUndoStackElement& top = f.chart.GetUndoStack().Top();
    // The entry is applied but not popped, so the stack still holds it afterwards.
    top.object->RestoreState(top.state.get());
    // Compared for equality, not nearness: the anchors must come back from the stored state, not
    // be worked out again from pixels, which would round them.
    EXPECT_EQ(line->GetValues(), before);
    // There is no paint after the restore, so the pixel points have to come back with the state as
    // well.
    EXPECT_EQ(line->GetPoints().size(), points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(line->GetPoints()[i].x, points[i].x);
        EXPECT_EQ(line->GetPoints()[i].y, points[i].y);
    }
    EXPECT_FALSE(line->GetParameters().movingFigure);
    EXPECT_FALSE(line->GetParameters().movingAnchor);
}

// Only the right anchor, at 0.9 of the way, starts near the end of the data, yet the refusal holds
// for the whole figure: neither anchor may change, or the line would be bent.
TEST(Figure, AMoveThatTakesAnAnchorOffTheDataIsRefused) {
    CFigureChart f;
    CGraphModelDraw* line = f.Zone().AddModelDraw(kFigureTrend, {f.At(0.5, 0.3), f.At(0.9, 0.6)}, {}, false);
    f.Paint();
    const std::vector<Anchor> before = line->GetValues();
    const std::vector<POINT> p = line->GetPoints();
    const POINT middle{(p[0].x + p[1].x) / 2, (p[0].y + p[1].y) / 2};
    f.chart.OnLButtonDown(middle);
    ASSERT_TRUE(line->GetParameters().movingFigure);
    f.chart.SetMousePoint(POINT{middle.x + 300, middle.y});
    f.chart.OnLButtonUp();
    EXPECT_EQ(line->GetValues(), before);
}

TEST(Figure, ABoxDrawnFromItsLowerRightCornerIsStoredTopLeftFirstAndItsCornerDragKeepsTheOther) {
    CFigureChart f;
    const POINT topLeft = f.At(0.3, 0.3), bottomRight = f.At(0.6, 0.7);
    CGraphModelDraw* box = f.Zone().AddModelDraw(kFigureRectangle, {bottomRight, topLeft}, {}, false);
    // A copy taken before the first paint, still in the order drawn: lower right, then top left.
    // The checks below expect the paint to have swapped them, so drawn[1] is found at index 0.
    const std::vector<Anchor> drawn = box->GetValues();
    f.Paint();
    const std::vector<POINT>& p = box->GetPoints();
    EXPECT_LT(p[0].x, p[1].x);
    EXPECT_LT(p[0].y, p[1].y);
    EXPECT_EQ(box->GetValues()[0].first, drawn[1].first);
    EXPECT_EQ(box->GetValues()[0].second, drawn[1].second);
    // Copied, because p is a reference into the figure and follows its points during the drag.
    const POINT kept = p[1];
    const Anchor keptAnchor = box->GetValues()[1];

    box->SetSelected(true);
    f.chart.OnLButtonDown(p[0]);  // corner 1, the top left
    ASSERT_TRUE(box->GetParameters().movingAnchor);
    EXPECT_EQ(box->GetParameters().anchorIndex, 1);
    EXPECT_EQ(f.chart.GetUndoStack().GetEntries().size(), 1u) << "a corner drag is undoable";
    // The corner moves outwards, up and left, so it stays the top left one and the two anchors
    // aren't swapped again.
    f.chart.SetMousePoint(POINT{p[0].x - 20, p[0].y - 10});
    f.chart.OnLButtonUp();
    f.Paint();
    EXPECT_EQ(box->GetPoints()[1].x, kept.x);
    EXPECT_EQ(box->GetPoints()[1].y, kept.y);
    EXPECT_EQ(box->GetValues()[1], keptAnchor);
}

TEST(Figure, GrabbingAnEllipseCornerDragsItButLeavesItDeselected) {
    CFigureChart f;
    CGraphModelDraw* ellipse =
        f.Zone().AddModelDraw(kFigureEllipse, {f.At(0.3, 0.3), f.At(0.6, 0.7)}, {}, false);
    f.Paint();
    ellipse->SetSelected(true);
    // Drawn top left first, so the second point is the lower right corner, which is numbered 3.
    f.chart.OnLButtonDown(ellipse->GetPoints()[1]);  // corner 3
    EXPECT_TRUE(ellipse->GetParameters().movingAnchor);
    EXPECT_EQ(ellipse->GetParameters().anchorIndex, 3);
    // The drag goes on although the selection is gone, so code that follows a drag must ask
    // movingAnchor and not IsSelected.
    EXPECT_FALSE(ellipse->IsSelected());
}

TEST(Figure, AChannelRunningRightToLeftIsHitOnItsParallelLineWhereItIsDrawn) {
    CFigureChart f;
    CGraphModelDraw* channel = f.Raw(kFigureChannel, {{200, 100}, {100, 120}, {100, 200}});
    // The base line rises by -20 from its left end (100, 120) to (200, 100): the parallel line runs
    // from (100, 200) to (200, 180).
    EXPECT_TRUE(channel->HitTest(POINT{200, 180}));
    EXPECT_TRUE(channel->IsSelected());
    // At x 150 the base line is at 110 and the parallel one at 190. The point is 40 from both, so
    // the inside of a channel is a miss and clears the selection.
    EXPECT_TRUE(channel->HitTest(POINT{150, 150}));
    EXPECT_FALSE(channel->IsSelected());
}

TEST(Figure, EveryAnchorOfAChartFigureHasTheValueZeroAlsoAfterAMove) {
    CFigureChart f;
    CGraphModelDraw* line = f.chart.AddChartFigure(kFigureVLine, {f.At(0.5, 0.2)}, {}, 0);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetValues().size(), 1u);
    EXPECT_EQ(line->GetValues()[0].second, 0.0);
    f.Paint();
    const int x = line->GetPoints()[0].x;
    f.chart.OnLButtonDown(POINT{x, 100});
    ASSERT_TRUE(line->GetParameters().movingFigure);
    // The mouse also goes 20 pixels down. That part must not reach the anchor's value, which stays
    // 0 while the time moves left.
    f.chart.SetMousePoint(POINT{x - 40, 120});
    f.chart.OnLButtonUp();
    EXPECT_EQ(line->GetValues()[0].second, 0.0);
    EXPECT_LT(line->GetValues()[0].first, f.chart.GetTimeAxis()->XToTime(x));
}

TEST(Figure, CancellingTakesOneUndoEntryForEveryFigure) {
    CFigureChart f;
    std::vector<CGraphModelDraw*> figures;
    for (int i = 0; i < 3; ++i)
        figures.push_back(f.Raw(kFigureTrend, {{10, 10 + 20 * i}, {90, 10 + 20 * i}}));
    // Five entries go round three figures: two each for the first and second, one for the third.
    // Cancelling takes one per figure, 5 - 3 = 2, even though no drag was started.
    for (int i = 0; i < 5; ++i) {
        SGraphModelDrawParameters state(kFigureTrend);
        state.anchors = {{kStart + i, 100.0 + i}};
        f.chart.GetUndoStack().Push(SUndoStackElement(figures[i % 3], state, false));
    }
    ASSERT_EQ(f.chart.GetUndoStack().GetEntries().size(), 5u);
    f.chart.CancelMouseAction();
    EXPECT_EQ(f.chart.GetUndoStack().GetEntries().size(), 2u);
}

// Level r lies at 200 - 100r, with the offset cut towards zero: -0.618 gives 200 + 61 = 261 and
// 0.618 gives 200 - 61 = 139. Row 100 comes twice, as a base line and as level 1.0. An empty mask
// leaves the two base lines.
TEST(FigureDrawing, ARetracementDrawsItsBaseLinesAndTheLevelsOfItsMask) {
    struct SCase {
        int mask;
        std::vector<int> rows;
    } cases[] = {{kDefaultFibLevels, {100, 200, 300, 261, 250, 238, 162, 150, 139, 100}}, {0, {100, 200}}};
    for (const SCase& c : cases) {
        CFigureChart f;
        CGraphModelDraw* retracement = f.Raw(kFigureFibRetracement, {{100, 100}, {200, 200}});
        retracement->SetFibLevels(c.mask);
        f.Paint();
        std::vector<int> rows;
        for (const RECT& s : retracement->GetSegments()) {
            EXPECT_EQ(s.top, s.bottom);
            rows.push_back(s.top);
        }
        EXPECT_EQ(rows, c.rows) << c.mask;
    }
}

TEST(FigureDrawing, TimeZonesStepByTwiceTheSpanBeforeUntilTheLastTime) {
    CFigureChart f;
    const TimeValue t0 = kStart + 5 * 60;
    // Built from a time instead of a pixel, so the anchor is exactly five minutes after the start.
    auto* zones = new CGraphModelDraw(&f.chart, nullptr, kFigureFibZones, {}, {{t0, 0.0}}, RGB(0, 0, 0));
    f.chart.RestoreChartFigure(zones);
    f.Paint();
    // The steps count from the time of the pixel column where the anchor is drawn, which can
    // differ from t0 by rounding.
    const TimeValue t0Drawn = f.chart.GetTimeAxis()->XToTime(f.X(t0));
    std::vector<int> columns, expected{f.X(t0Drawn)};
    for (const RECT& s : zones->GetSegments()) columns.push_back(s.left);
    // The last time is kStart + 39 minutes: t0 + 31 minutes is the last line before it.
    for (TimeValue step : {60, 180, 420, 900, 1860}) expected.push_back(f.X(t0Drawn + step));
    EXPECT_EQ(columns, expected);
}

// The sign of the slope is dropped: a line going up and one going down both read 45.
TEST(FigureDrawing, TheAngleLabelGivesTheSlopeInWholeDegrees) {
    struct SCase {
        std::vector<POINT> points;
        const char* label;
    } cases[] = {{{{100, 200}, {200, 100}}, "  45 °"},
                 {{{100, 100}, {200, 100}}, "  0 °"},
                 {{{100, 100}, {200, 200}}, "  45 °"}};
    for (const SCase& c : cases) {
        CFigureChart f;
        CGraphModelDraw* angle = f.Raw(kFigureAngleTrend, c.points);
        f.Paint();
        EXPECT_EQ(angle->GetParameters().labelText, c.label);
    }
}

// The time is cut down to its bar: 14:35:40 gives 14:35 for five minutes and 14:35:30 for thirty
// seconds. A day's bar shows the date, and an interval of 0 has no label.
TEST(FigureDrawing, AVerticalLineIsLabelledWithTheStartOfItsBarInTheFormOfTheInterval) {
    charts_test::CTimeZoneGuard zone("Europe/Moscow");
    const TimeValue t = charts_test::LocalTime(2026, 12, 14, 14, 35, 40);
    struct SCase {
        int interval;
        const char* label;
    } cases[] = {{300, "14:35"}, {86400, "14.12.26"}, {30, "14:35:30"}, {0, ""}};
    for (const SCase& c : cases) EXPECT_EQ(VerticalLineLabel(t, c.interval), c.label) << c.interval;
}

// From 100 to 110 is 10 / 110, so 9.1% and not 10%. The last argument sets the decimals of the
// difference, while the percentage keeps one. A second value of 0 leaves the percentage out.
TEST(FigureDrawing, ThePercentRulerTakesThePercentageOfTheSecondValue) {
    EXPECT_EQ(PercentRulerText("SBER", 100, 110, 2), "SBER +9.1% +10.00");
    EXPECT_EQ(PercentRulerText("SBER", 110, 100, 1), "SBER -10.0% -10.0");
    EXPECT_EQ(PercentRulerText("SBER", 10, 0, 2), "SBER -10.00");
}

TEST(FigureDrawing, ThePercentRulerOverASeriesLabelsItsChange) {
    CFigureChart f;
    const TimeValue t = kStart + 10 * 60;
    CGraphModelDraw* ruler = f.Zone().AddModelDraw(
        kFigurePercentRuler, {}, {{t, 100.0}, {t + 600, 100.0}, {t + 600, 110.0}, {t, 110.0}}, true);
    ASSERT_NE(ruler, nullptr);
    f.Paint();
    const std::vector<POINT>& p = ruler->GetPoints();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].y, f.Y(100));
    EXPECT_EQ(p[2].y, f.Y(110));
    double a = 0, b = 0;
    ASSERT_TRUE(ruler->ValueOfY(p[0].y, a));
    ASSERT_TRUE(ruler->ValueOfY(p[2].y, b));
    // A pixel row covers a small span of values, so the way back from y is only close to the
    // value.
    EXPECT_NEAR(a, 100, 0.2);
    EXPECT_NEAR(b, 110, 0.2);
    f.canvas.Keep("figure-percent-ruler");
}

TEST(FigureDrawing, TheTextFigureIsHitWhereItsTextWent) {
    CFigureChart f;
    CGraphModelDraw* text = f.Raw(kFigureText, {{100, 100}});
    LOGFONT lf = DefaultChartLogFont();
    const HFONT font = CreateFontIndirect(&lf);
    text->GetFont().SetFont(font);
    // The handle is gone before the first paint, so nothing below may use it.
    DeleteObject(font);
    text->GetFont().styletext = "Hi";
    f.Paint();
    const RECT shortRect = text->GetParameters().textRect;
    text->GetFont().styletext = "Hello, a longer note";
    f.Paint();
    const RECT longRect = text->GetParameters().textRect;
    EXPECT_EQ(shortRect.left, 100);
    EXPECT_GT(longRect.right, shortRect.right + 40);
    // The right edge is exclusive: the last column inside hits, and the edge itself misses and
    // deselects.
    EXPECT_TRUE(text->HitTest(POINT{longRect.right - 1, 100}));
    EXPECT_TRUE(text->IsSelected());
    EXPECT_TRUE(text->HitTest(POINT{longRect.right, 100}));
    EXPECT_FALSE(text->IsSelected());
}

TEST(FigureDrawing, FilledFiguresBlendTheirFillAtTheTransparency) {
    CFigureChart f;
    CGraphModelDraw* box = f.Raw(kFigureRectangle, {{100, 60}, {200, 160}});
    box->GetFont().color2 = RGB(0, 0, 255);
    f.Paint();
    f.canvas.Keep("figure-fill");
    // Alpha 25 of 255 over white.
    const COLORREF inside = f.canvas.at(150, 110);
    // White's red goes down by 25, from 255 to 230. Blue is 255 in both colours and can't change.
    EXPECT_NEAR(GetRValue(inside), 230, 1);
    EXPECT_EQ(GetBValue(inside), 255);
    EXPECT_EQ(f.canvas.at(100, 110), RGB(0, 0, 0));  // the outline
    EXPECT_EQ(box->GetSegments().size(), 4u);
}

TEST(FigureDrawing, ASelectedHorizontalLineShowsItsMarkInTheMiddleOfTheZone) {
    CFigureChart f;
    CGraphModelDraw* line = f.Zone().AddModelDraw(kFigureHLine, {f.At(0.1, 0.5)}, {}, false);
    line->SetSelected(true);
    f.Paint();
    const RECT& z = f.Zone().GetRect();
    const int middle = z.left + (z.right - z.left) / 2;
    const int y = line->GetPoints()[0].y;
    // Sampled two rows above the line, so its own colour isn't taken for the mark.
    EXPECT_EQ(f.canvas.at(middle, y - 2), RGB(50, 50, 50));
    EXPECT_NE(f.canvas.at(f.At(0.1, 0.5).x, y - 2), RGB(50, 50, 50));
}

TEST(FigureDrawing, EveryKindDrawsWithItsPointsAndNothingWithTooFew) {
    for (int kind = 0; kind <= 14; ++kind) {
        if (kind == kFigureVLine || kind == kFigureFibZones || kind == kFigureText) continue;
        CFigureChart f;
        // Indexed by kind, so the skipped kinds need their entries too; without them the counts
        // after would shift.
        const size_t needed[] = {2, 3, 1, 1, 2, 1, 2, 2, 2, 1, 4, 2, 2, 3, 5};
        std::vector<POINT> points;
        for (size_t i = 0; i < needed[kind]; ++i)
            points.push_back(POINT{80 + 40 * LONG(i), 60 + 30 * LONG(i % 2)});
        f.Raw(kind, points);
        f.Paint();
        const RECT plot = f.Zone().GetPlotRect();
        EXPECT_GT(charts_test::CountIn(f.canvas, plot, RGB(0, 0, 0)), 20) << kind;
        if (kind == kFigureHLine) continue;  // its one point is all it has
        CFigureChart g;
        // One point fewer, on a fresh chart, must leave no black pixel at all, not a partial
        // figure.
        points.pop_back();
        g.Raw(kind, points);
        g.Paint();
        EXPECT_EQ(charts_test::CountIn(g.canvas, g.Zone().GetPlotRect(), RGB(0, 0, 0)), 0) << kind;
    }
}

}  // namespace

namespace {

TEST(Figure, OnPointAndFigureAnAngleLineClimbsOneBoxAColumn) {
    for (bool rising : {true, false}) {
        CGraph chart(nullptr, nullptr, kNonLinearAxis, 0, 3, nullptr);
        chart.AddZone(std::make_unique<CZone>(&chart), true);
        chart.AddGraphModel(charts_test::kModel, "");
        CGraphModel* model = chart.FindGraphModel(charts_test::kModel);
        model->AddCalcFunData(
            std::make_unique<CCalcFunData>(&chart, model, charts_test::kPrice, charts_test::kPrice, true));
        SGraphDrawParams params;
        params.style = kGraphPointAndFigure;
        params.boxsize = 10;
        params.reversal = 3;
        params.axis = 2;
        params.interval = 60;
        ASSERT_TRUE(chart.AddGraphDraw(charts_test::kModel, 0, charts_test::kPrice, params));
        const std::vector<double> closes{100, 160, 120, 100, 150, 170, 130, 130, 190, 140, 200};
        for (size_t i = 0; i < closes.size(); ++i)
            chart.AddModelValue(charts_test::kModel, charts_test::kStart + 60 * static_cast<TimeValue>(i),
                                {{charts_test::kPrice, closes[i]}});
        CNonLinearAxis& axis = *chart.GetNonLinearAxis();
        // Column 3 is used below, so there must be enough columns for it to exist.
        ASSERT_GE(axis.GetCount(), 5);
        chart.SetNonLinearVisibleRange(axis.GetCount(), axis.GetCount() - 1);
        charts_test::Canvas canvas(400, 300);
        for (int i = 0; i < 2; ++i) chart.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
        CZone& zone = *chart.GetZones()[0];
        const RECT plot = zone.GetPlotRect();
        const int x0 = axis.IndexToX(0), x1 = axis.IndexToX(3);
        const int y0 = plot.top + (plot.bottom - plot.top) / 2;
        // Placed a little off the boxes: the second point only tells up or down.
        CGraphModelDraw* angle = zone.AddModelDraw(
            kFigureAngleTrend, {POINT{x0, y0}, POINT{x1, rising ? y0 - 37 : y0 + 23}}, {}, false);
        ASSERT_NE(angle, nullptr);
        const std::vector<Anchor>& a = angle->GetValues();
        // Three columns at one box of 10 each make 30, whatever the height of the second point: 37
        // pixels up and 23 down give the same size. Nothing is painted in between, so AddModelDraw
        // itself sets the value.
        EXPECT_DOUBLE_EQ(a[1].second - a[0].second, rising ? 30.0 : -30.0);
    }
}

}  // namespace
