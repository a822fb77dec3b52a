/*
 * Drives CGraph through its public calls and checks the result in the chart's own state or in the
 * pixels DrawBackground paints into a memory Canvas. The usual path is to build a chart, move
 * zones into it, add a model with its data and draws, paint, then read rectangles, ticks or
 * colours back. Zone heights are percentages that the chart turns into pixel rows when it lays
 * itself out. Tests that depend on the date give the chart a fixed clock. Raw pointers to models,
 * marks and figures point at objects the chart, a zone or the undo stack holds, so the order of
 * removal and use matters throughout.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Bitmaps.h"
#include "platform/ui/Cursor.h"
#include "terminal/charts/Graph.h"
#include "terminal/charts/ChartTestSupport.h"
#include "terminal/res/charts/Resource.h"

using namespace QvGraph;
using charts_test::Canvas;
using charts_test::kLast;
using charts_test::kModel;
using charts_test::kVolume;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Takes calendar numbers as people write them and shifts them to the tm conventions: Utc(2027, 1,
// 1) fills tm_year with 127 and tm_mon with 0. timegm reads the fields as UTC, so the result does
// not depend on the time zone of the machine.
TimeValue Utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return static_cast<TimeValue>(timegm(&t));
}

std::vector<double> Heights(const CGraph& chart) {
    std::vector<double> heights;
    for (const auto& zone : chart.GetZones()) heights.push_back(zone->GetHeight());
    return heights;
}

// The zone keeps a pointer to the chart it is built for, so it must be added to that same chart.
// The caller owns it until AddZone or InsertZone takes it over.
std::unique_ptr<CZone> ZoneOf(CGraph& chart, double height) {
    auto zone = std::make_unique<CZone>(&chart);
    zone->SetHeight(height);
    return zone;
}

// Whether the picture of a bitmap resource lies at the top left of the canvas.
bool ShowsPicture(const Canvas& canvas, int id) {
    const HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(id));
    // The deep copy lets the picture outlive the bitmap, which is deleted on the next line.
    const QImage picture = platform::gdi::BitmapImage(bitmap)->copy();
    DeleteObject(bitmap);
    // Compares pixel by pixel over the picture's own size, so a picture drawn shifted by one
    // pixel, or painted over, counts as not shown.
    return canvas.image().copy(0, 0, picture.width(), picture.height()) == picture;
}

void ExpectHeights(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A size mismatch leaves only this helper, before the loop could index past the shorter list;
    // the calling test runs on. The tolerance of 0.005 fits expected values written to two
    // decimals, such as 71.43 for 71.4286.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.005) << i;
}

}  // namespace

TEST(Chart, InsertingAZoneRescalesTheOthers) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    chart.AddZone(ZoneOf(chart, 0), true);
    ExpectHeights(Heights(chart), {100});
    CGraph two(nullptr, nullptr, -1, 0, 3, nullptr);
    two.AddZone(ZoneOf(two, 60), false);
    two.AddZone(ZoneOf(two, 40), false);
    two.AddZone(ZoneOf(two, 0), true);
    // With rescaling on, the newcomer gets an equal share whatever height it brought, and the
    // others shrink in proportion: the third zone takes 100/3 = 33.33, and 60 and 40 keep two
    // thirds, 40 and 26.67. Zones added with false keep the height they came with.
    ExpectHeights(Heights(two), {40, 26.67, 33.33});
    two.InsertZone(0, ZoneOf(two, 0), true);
    // The fourth zone takes 100/4 = 25 and the rest keep three quarters: 40, 26.67 and 33.33
    // become 30, 20 and 25.
    ExpectHeights(Heights(two), {25, 30, 20, 25});
}

TEST(Chart, RemovingAZoneSharesItsHeight) {
    // The zones left grow in proportion: without the 30, the 50 and 20 become 50/70 = 71.43 and
    // 20/70 = 28.57. When next to nothing is left, as with 0.002 and 0.003, they share equally
    // instead of 40 to 60. Removing the last zone leaves an empty list, and an index outside the
    // list changes nothing.
    const struct {
        std::vector<double> heights;
        int removed;
        std::vector<double> left;
    } cases[] = {
        {{50, 30, 20}, 1, {71.43, 28.57}},
        {{50, 20, 30}, 2, {71.43, 28.57}},
        {{99.995, 0.002, 0.003}, 0, {50, 50}},
        {{100}, 0, {}},
        {{40, 60}, 5, {40, 60}},
        {{40, 60}, -1, {40, 60}},
    };
    for (const auto& c : cases) {
        CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
        for (double h : c.heights) chart.AddZone(ZoneOf(chart, h), false);
        chart.RemoveZone(c.removed);
        ExpectHeights(Heights(chart), c.left);
        double sum = 0;
        for (double h : Heights(chart)) sum += h;
        if (!c.left.empty()) {
            // Tighter than the height check above: the heights must add up to 100 to within
            // floating point rounding, so repeated removals cannot let the total drift.
            EXPECT_DOUBLE_EQ(sum, 100.0);
        }
    }
}

TEST(Chart, SplittersStopAtTheHeightOfEitherZone) {
    const struct {
        int delta;
        double upper;
    } cases[] = {{20, 60.0}, {500, 100.0}, {-500, 0.0}};
    for (const auto& c : cases) {
        CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
        chart.AddZone(ZoneOf(chart, 50), false);
        chart.AddZone(ZoneOf(chart, 50), false);
        Canvas canvas(300, 203);
        chart.DrawBackground(canvas.dc(), RECT{0, 0, 300, 203});  // two zones of 100 pixels
        // The zones share 203 - 3 = 200 pixels, so a move of 20 pixels is 10 percent and turns 50
        // into 60. A move of 500 would be 250 percent and stops when the lower zone reaches zero;
        // -500 stops at zero for the upper one.
        chart.MoveSplitter(0, c.delta);
        ExpectHeights(Heights(chart), {c.upper, 100 - c.upper});
        // Two zones have one splitter, number 0. The indexes 1 and -1 name none and must leave the
        // heights as they are.
        chart.MoveSplitter(1, 10);
        chart.MoveSplitter(-1, 10);
        ExpectHeights(Heights(chart), {c.upper, 100 - c.upper});
    }
}

TEST(Chart, ZonesShareTheHeightBetweenSplittersWithThreeDimensionalEdges) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    chart.AddZone(ZoneOf(chart, 60), false);
    chart.AddZone(ZoneOf(chart, 40), false);
    Canvas canvas(300, 400);
    chart.DrawBackground(canvas.dc(), RECT{0, 0, 300, 400});
    canvas.Keep("chart-zones");
    // 397 pixels for the zones: 238 and 158, truncated; the splitter below the first zone.
    const RECT upper = chart.GetZones()[0]->GetRect(), lower = chart.GetZones()[1]->GetRect();
    EXPECT_EQ(upper.top, 0);
    EXPECT_EQ(upper.bottom, 238);
    EXPECT_EQ(lower.top, 241);
    // 241 + 158 = 399: the fractions cut from both zones are not handed to the last one, so the
    // bottom pixel row of the canvas stays outside its rectangle.
    EXPECT_EQ(lower.bottom, 399);
    const RECT splitter = chart.GetSplitterRect(0);
    EXPECT_EQ(splitter.top, 238);
    EXPECT_EQ(splitter.bottom, 241);
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
    // With equal system colours the edge checks below could not tell the lit side from the shaded
    // one.
    ASSERT_NE(face, shadow);
    // The top row is light up to the last column, which belongs to the shadow on the right; the
    // bottom row is shadow over the full 300 pixels.
    EXPECT_EQ(charts_test::CountInRow(canvas, 238, face, 0, 299), 299);
    EXPECT_EQ(charts_test::CountInRow(canvas, 240, shadow), 300);
    EXPECT_EQ(canvas.at(0, 239), face);
    EXPECT_EQ(canvas.at(299, 239), shadow);
    EXPECT_EQ(canvas.at(150, 237), kWhite);
    EXPECT_EQ(canvas.at(150, 241), kWhite);
    // Rectangles exclude their bottom row: 237 is the last row of the first zone, 238 to 240
    // belong to the splitter and hit no zone, and 241 is the first row of the second.
    EXPECT_EQ(chart.FindZoneAt({10, 237}), 0);
    EXPECT_EQ(chart.FindZoneAt({10, 239}), -1);
    EXPECT_EQ(chart.FindZoneAt({10, 241}), 1);
    // No splitter lies below the last zone, so its rectangle comes back empty.
    EXPECT_EQ(chart.GetSplitterRect(1).bottom, 0);
}

TEST(Chart, AxisStripsGridsAndTheTimeAxisAtTheirPlaces) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    chart.AddZone(ZoneOf(chart, 0), true);
    chart.AddGraphModel(kModel, "");
    CGraphModel* model = chart.FindGraphModel(kModel);
    model->AddCalcFunData(std::make_unique<CCalcFunData>(&chart, model, kLast, "", true));
    SGraphDrawParams params;
    params.axis = 2;
    ASSERT_TRUE(chart.AddGraphDraw(kModel, 0, kLast, params));
    for (int t = 1; t <= 10; ++t) chart.AddModelValue(kModel, t, {{kLast, 100.0 + t * 0.34}});
    // The ten values sit at times 1 to 10 of a range of 100, which keeps the series in the left
    // part of the plot and most of each grid line uncovered.
    chart.SetTimeRange(0, 100);
    Canvas canvas(400, 300);
    chart.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
    canvas.Keep("chart-axes");
    const SGraphSettings& look = chart.GetSettings();
    const CZone& zone = *chart.GetZones()[0];
    const CAxis& axis = *const_cast<CZone&>(zone).FindAxis(2);
    const int width = chart.GetRightMargin();
    ASSERT_GT(width, 10);
    EXPECT_EQ(axis.GetRect().left, 400 - width);
    EXPECT_EQ(canvas.at(400 - width, 150), look.vaxiscolor);  // the axis line at the plot's right edge
    EXPECT_EQ(canvas.at(398, 1), look.roundcolor);
    // The time axis strip at the bottom, between the value axes, its top line in the axis colour.
    const RECT strip = chart.GetTimeAxis()->GetRect();
    EXPECT_EQ(strip.bottom, 300);
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.right, 400 - width);
    EXPECT_EQ(canvas.at(10, strip.top), look.haxiscolor);
    EXPECT_EQ(canvas.at(10, strip.bottom - 2), look.roundcolor);
    EXPECT_EQ(zone.GetRect().bottom, strip.top);  // one zone takes the whole height above the axis
    // A dotted grid line across the plot at every tick of the axis (the series' line covers a dot
    // or two where it crosses).
    ASSERT_GE(axis.GetTicks().size(), 3u);
    for (const auto& [y, value] : axis.GetTicks()) {
        // A tick on the zone's last row or below is left out, because its grid line would meet the
        // edge of the time axis strip.
        if (y >= zone.GetRect().bottom - 1) continue;
        const int dots = charts_test::CountInRow(canvas, y, look.hgridcolor, 0, 400 - width);
        // A dot is expected on every third pixel. With a margin of 60, for instance, the plot is
        // 340 wide and needs at least 112 dots, two fewer than the full count being allowed for.
        // The upper bound on the next line rules out a solid line.
        EXPECT_GT(dots + 2, (400 - width) / 3) << y;
        EXPECT_LT(dots, 400 - width) << y;
    }
}

TEST(Chart, AnEmptyChartShowsItsGradientAndTheRedHintInTheChosenLanguage) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    SGraphSettings look = chart.GetSettings();
    look.bgcolor = RGB(0, 0, 255);
    look.gradientcolor = RGB(255, 255, 0);
    chart.SetSettings(look);
    Canvas russian(800, 200), english(800, 200);
    chart.DrawBackground(russian.dc(), RECT{0, 0, 800, 200});
    chart.SetEnglishUI(true);
    chart.DrawBackground(english.dc(), RECT{0, 0, 800, 200});
    russian.Keep("chart-empty-ru");
    english.Keep("chart-empty-en");
    EXPECT_EQ(russian.at(0, 0), RGB(0, 0, 255));
    // The last row comes close to the end colour without having to reach it exactly, hence bounds
    // instead of an equality.
    const COLORREF bottom = russian.at(0, 199);
    EXPECT_GT(GetRValue(bottom), 245);
    EXPECT_LT(GetBValue(bottom), 10);
    // The hint: red text in one line across the middle, over a band of the background colour.
    const RECT band{0, 80, 800, 120};
    // Starts at 1 because each row is compared with the one above. From blue to yellow the red
    // part may only grow downwards; the rows of the hint are skipped, as its band breaks the
    // gradient.
    for (int y = 1; y < 200; ++y)
        if (y < band.top || y > band.bottom) {
            ASSERT_GE(GetRValue(russian.at(5, y)), GetRValue(russian.at(5, y - 1))) << y;
        }
    // Between blue and yellow, red and green rise together, so the gradient itself has no pure red
    // pixel and the count finds text alone.
    EXPECT_GT(charts_test::CountIn(russian, band, kRed), 100);
    EXPECT_GT(charts_test::CountIn(english, band, kRed), 100);
    EXPECT_EQ(charts_test::CountIn(russian, RECT{0, 0, 800, 70}, kRed), 0);
    EXPECT_NE(russian.image(), english.image());
    // Neither language needs more than the chart's width: the text ends in an ellipsis.
    Canvas narrow(200, 60);
    chart.DrawBackground(narrow.dc(), RECT{0, 0, 200, 60});
    EXPECT_GT(charts_test::CountIn(narrow, RECT{0, 0, 200, 60}, kRed), 20);
}

TEST(Chart, TheSeasonalPictureShowsFromTheTwentyFirstOfDecemberToTheFourteenthOfJanuaryOnWhite) {
    // The cases stand on both sides of each limit: one second before 21 December and one second
    // before 15 January, the midnights themselves, and the turn of the year, where a plain
    // comparison of month and day within one year would fail.
    const struct {
        TimeValue now;
        bool shown;
    } cases[] = {{Utc(2026, 12, 20, 23, 59, 59), false},
                 {Utc(2026, 12, 21), true},
                 {Utc(2026, 12, 31, 23, 59), true},
                 {Utc(2027, 1, 1), true},
                 {Utc(2027, 1, 14, 23, 59, 59), true},
                 {Utc(2027, 1, 15), false},
                 {Utc(2027, 7, 1), false}};
    for (const auto& c : cases) {
        CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
        // The clock refers to the loop's case, which outlives the chart declared inside the loop
        // body.
        chart.SetClock([&] { return c.now; });
        Canvas canvas(400, 300);
        chart.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
        EXPECT_EQ(ShowsPicture(canvas, IDB_CHART_FIR_TREE), c.shown) << c.now;
        if (c.shown)
            EXPECT_NE(canvas.at(20, 30), kWhite);
        else
            EXPECT_EQ(canvas.at(20, 30), kWhite);
        if (c.now == Utc(2026, 12, 21)) canvas.Keep("chart-season");
    }
    CGraph grey(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    grey.SetClock([] { return Utc(2026, 12, 25); });
    SGraphSettings look = grey.GetSettings();
    // The date is in season, so only the background can keep the picture away; a gradient ending
    // in 250 instead of 255 is already enough.
    look.gradientcolor = RGB(250, 250, 250);
    grey.SetSettings(look);
    Canvas canvas(400, 300);
    grey.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
    EXPECT_FALSE(ShowsPicture(canvas, IDB_CHART_FIR_TREE));
}

TEST(Chart, ASelectedStopLossShowsTheElk) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    // The date lies in the season, so the elk must take precedence over the fir tree, which
    // returns once the selection is gone.
    chart.SetClock([] { return Utc(2027, 1, 3); });
    chart.AddZone(ZoneOf(chart, 0), true);
    chart.AddGraphModel(kModel, "");
    STradeInfoDrawParams stop;
    stop.kind = kMarkStopLoss;
    CTradeInfoDraw* mark =
        chart.GetZones()[0]->AddTradeInfoDraw(nullptr, 1, 0, chart.FindGraphModel(kModel), kLast, stop);
    chart.SetSelectedTradeInfoDraw(mark);
    Canvas canvas(400, 300);
    chart.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
    EXPECT_TRUE(ShowsPicture(canvas, IDB_CHART_ELK));
    // The 64-bit id joins both halves given to AddTradeInfoDraw: low 1 and high 0 make 1. Removal
    // must also clear the selection, or the chart would keep pointing at a mark that has left its
    // zone.
    chart.RemoveTradeInfoDraw(std::int64_t{1});
    EXPECT_EQ(chart.GetSelectedTradeInfoDraw(), nullptr);
    chart.DrawBackground(canvas.dc(), RECT{0, 0, 400, 300});
    EXPECT_TRUE(ShowsPicture(canvas, IDB_CHART_FIR_TREE));
}

TEST(Chart, AMarkLeavesEveryZoneThatShowsItsInstrument) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    chart.AddZone(ZoneOf(chart, 0), true);
    chart.AddZone(ZoneOf(chart, 1), true);
    chart.AddGraphModel(kModel, "");
    CGraphModel* model = chart.FindGraphModel(kModel);
    // Both zones carry marks 5 and 6, so the removal below must search past the first hit and
    // still spare the neighbour.
    for (const auto& zone : chart.GetZones()) {
        zone->AddTradeInfoDraw(nullptr, 5, 0, model, kLast, STradeInfoDrawParams{});
        zone->AddTradeInfoDraw(nullptr, 6, 0, model, kLast, STradeInfoDrawParams{});
    }
    chart.RemoveTradeInfoDraw(std::int64_t{5});
    for (const auto& zone : chart.GetZones()) {
        ASSERT_EQ(zone->GetTradeInfoDraws().size(), 1u);
        EXPECT_EQ(zone->GetTradeInfoDraws()[0]->GetIdLow(), 6);
    }
}

TEST(Chart, TheIdIsAVersionFourUuidInMemoryOrder) {
    CGraph a(nullptr, nullptr, kTimeAxis, 0, 3, nullptr), b(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    // 16 bytes as two hexadecimal digits each. The version digit stands at index 14 here, not 12
    // as in the printed form, because the third field is stored with its low byte first.
    ASSERT_EQ(a.GetId().size(), 32u);
    EXPECT_EQ(a.GetId().find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_NE(a.GetId(), b.GetId());
    // Python reads the bytes as the record's memory layout (bytes_le) and must find the version and variant.
    const std::string command = "python3 -c \"import uuid; u = uuid.UUID(bytes_le=bytes.fromhex('" +
                                a.GetId() +
                                "')); print(u.version, u.variant == uuid.RFC_4122, u.bytes_le.hex())\"";
    FILE* python = popen(command.c_str(), "r");
    ASSERT_NE(python, nullptr);
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, python) != nullptr;
    pclose(python);
    // popen succeeds even without python3, since it starts a shell; the missing interpreter shows
    // only as absent output. The skip also leaves out the SetId check at the end.
    if (!read) GTEST_SKIP() << "python3 is not there";
    EXPECT_EQ(std::string(line), "4 True " + a.GetId() + "\n");
    a.SetId(nullptr);
    EXPECT_EQ(a.GetId(), "");
}

TEST(Chart, DrawsNeedAKnownModelAndZoneAndChartFiguresOnlyTwoKinds) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    chart.AddZone(ZoneOf(chart, 0), true);
    EXPECT_TRUE(chart.AddGraphModel(kModel, "TQBR"));
    EXPECT_FALSE(chart.AddGraphModel(kModel, "again"));
    EXPECT_EQ(chart.FindGraphModel(kModel)->GetDescription(), "TQBR");
    SGraphDrawParams params;
    // Zone 1 does not exist, and the next call names a model that was not added. An empty curve
    // key, by contrast, is accepted, but brings no axis with it.
    EXPECT_FALSE(chart.AddGraphDraw(kModel, 1, kLast, params));
    EXPECT_FALSE(chart.AddGraphDraw("TQBR GAZP", 0, kLast, params));
    EXPECT_TRUE(chart.AddGraphDraw(kModel, 0, "", params));
    EXPECT_TRUE(chart.GetZones()[0]->GetAxes().empty());
    EXPECT_EQ(chart.SetIntervalType(2), 0);
    EXPECT_EQ(chart.GetAxisKind(), -1);
    EXPECT_FALSE(chart.HasHiddenPoints());
    for (int type : {0, 1, 2, 4, 6, 14}) EXPECT_EQ(chart.AddChartFigure(type, {}, {}, 0), nullptr) << type;
    CGraphModelDraw* line = chart.AddChartFigure(3, {}, {}, 0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetZone(), nullptr);
    // Removal takes the figure off the chart's list without destroying it, so the pointer stays
    // good for the restore. Restoring twice must list it once, or the chart would hold two entries
    // for one object.
    chart.RemoveChartFigure(line);
    EXPECT_TRUE(chart.GetChartFigures().empty());
    chart.RestoreChartFigure(line);
    chart.RestoreChartFigure(line);
    EXPECT_EQ(chart.GetChartFigures().size(), 1u);
}

TEST(Chart, RemovingAZoneTakesTheIndicatorsBuiltOnItsSeriesAndTheModelsOnlyItShows) {
    CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
    for (int i = 0; i < 2; ++i) chart.AddZone(ZoneOf(chart, 0), true);
    for (const char* name : {kModel, "TQBR GAZP"}) {
        chart.AddGraphModel(name, "");
        chart.FindGraphModel(name)->AddCalcFunData(
            std::make_unique<CCalcFunData>(&chart, chart.FindGraphModel(name), kLast, "", true));
    }
    SGraphDrawParams params;
    chart.AddGraphDraw(kModel, 0, kLast, params);
    chart.AddGraphDraw("TQBR GAZP", 0, kLast, params);
    chart.AddGraphDraw("TQBR GAZP", 1, kLast, params);
    CZone& other = *chart.GetZones()[1];
    other.AddAxis(CAxis(&chart, &other, 2, 2, 0, 20, 5));
    CMathModelConfig config;
    config.functionName = "SMA";
    ASSERT_NE(other.AddMathModelDraw("SMA(20)", chart.FindGraphModel(kModel), kLast, config), nullptr);
    CGraphModelDraw* figure = other.AddModelDraw(1, {}, {}, false);
    ASSERT_NE(figure, nullptr);
    // Ties the figure to the curve of the indicator, not to the price, so it has to disappear
    // along with SMA(20).
    figure->Bind(chart.FindGraphModel(kModel), kLast, "SMA(20)");
    // The order counts: the average and the figure in the other zone refer to the model that
    // RemoveZoneModels takes away, so they go first. RemoveZone comes last, because afterwards
    // index 0 means the zone that is left.
    chart.RemoveZoneDependents(0);
    EXPECT_TRUE(other.GetMathModelDraws().empty());
    EXPECT_TRUE(other.GetModelDraws().empty());
    chart.RemoveZoneModels(0);
    EXPECT_EQ(chart.FindGraphModel(kModel), nullptr);
    EXPECT_NE(chart.FindGraphModel("TQBR GAZP"), nullptr);  // the other zone shows it too
    chart.RemoveZone(0);
    ExpectHeights(Heights(chart), {100});
    // One zone is left, so 3 and -1 are out of range and both calls must do nothing.
    chart.RemoveZoneDependents(3);
    chart.RemoveZoneModels(-1);
}

TEST(Chart, AFigureDeletedForUndoComesBackOrGoesWithTheChart) {
    for (bool undo : {true, false}) {
        CGraph chart(nullptr, nullptr, -1, 0, 3, nullptr);
        chart.AddZone(ZoneOf(chart, 0), true);
        chart.AddGraphModel(kModel, "");
        chart.FindGraphModel(kModel)->AddCalcFunData(
            std::make_unique<CCalcFunData>(&chart, chart.FindGraphModel(kModel), kLast, "", true));
        chart.AddGraphDraw(kModel, 0, kLast, SGraphDrawParams{});
        CZone& zone = *chart.GetZones()[0];
        CGraphModelDraw* figure = zone.AddModelDraw(1, {}, {}, false);
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->GetCurveKey(), kLast);
        EXPECT_EQ(figure->GetUndoStack(), &chart.GetUndoStack());
        // The chart window's delete: the stack owns the figure once it left its zone.
        chart.GetUndoStack().Push(SUndoStackElement(figure, charts_test::SNumberState(1), true));
        zone.RemoveModelDraw(figure);
        CGraphModelDraw* kept = chart.AddChartFigure(5, {}, {}, 0);
        chart.GetUndoStack().Push(SUndoStackElement(kept, charts_test::SNumberState(5), false));
        if (undo) {
            // Last in, first out: the chart figure's entry is on top. The reference is used only
            // before Pop, and the next entry is fetched anew. Popping must not destroy the figure,
            // which the chart still lists.
            SUndoStackElement& top = chart.GetUndoStack().Top();
            EXPECT_EQ(top.object, kept);
            chart.GetUndoStack().Pop();
            // The figure goes back into its zone before its entry is popped, so it has an owner
            // again when the stack lets go of it.
            zone.AttachModelDraw(static_cast<CGraphModelDraw*>(chart.GetUndoStack().Top().object));
            chart.GetUndoStack().Pop();
            EXPECT_EQ(zone.GetModelDraws().size(), 1u);
        }
        EXPECT_EQ(chart.GetUndoStack().GetEntries().size(), undo ? 0u : 2u);
    }  // the sanitizer sees every figure destroyed once, by its zone, the chart or the stack
}

TEST(Chart, TheTextToolShowsItsOwnCursor) {
    CGraph chart(nullptr, nullptr, kTimeAxis, 0, 3, nullptr);
    chart.SetCursorMode(kToolText);
    const HCURSOR text = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_CHART_TEXT));
    ASSERT_NE(text, nullptr);
    // Loading the same cursor resource again yields the same shared handle, which is why handles
    // can be compared here and for the arrow below.
    EXPECT_EQ(GetCursor(), text);
    EXPECT_EQ(chart.GetCursorMode(), kToolText);
    // Starts at -1 so that a call leaving the hot spot unset cannot pass for one at 0, 0.
    POINT hot{-1, -1};
    SIZE size{};
    ASSERT_TRUE(platform::ui::CursorInfo(text, &hot, &size));
    EXPECT_EQ(hot.x, 0);
    EXPECT_EQ(hot.y, 0);
    EXPECT_EQ(size.cx, 32);
    EXPECT_EQ(size.cy, 32);
    chart.SetCursorMode(kToolPointer);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}
