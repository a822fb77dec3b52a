// The 3-D option graph's surfaces over the modelled positions: ranges read from the position and
// the listed series, the five quantities on their three grids against QuantLib, the value at a
// point, the grid lookup at its edges, and the plain preview plane.
#include "terminal/options/Surface3DBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"
#include "common/TempDir.h"
#include "terminal/options/BlackScholes.h"
#include "terminal/options/graph/OptionGraphTestSupport.h"

namespace {

using namespace optgraph_test;

// Points per axis. Seventy points make 69 cells, hence the division by 69 wherever a test derives
// a step.
constexpr int kN = 70;

// Tables and market sources for one test. Rows must be added before Make, since the builder it
// returns has already been built from them.
struct SDesk {
    // The model of the underlying: volatility 30 and rate 7, the values the builders report back
    // through GetVolatility and GetRate.
    SDesk() { sources.models["Si"] = {30.0, 7.0}; }
    // A call at 90 and a put at 110 of SiH5, 30 days, the futures at 100.
    void Spread() {
        // After the kind come strike, opening price, quantity and days, so this is two calls
        // bought at 12 and the next row is one put sold at 9.
        tables.Option(1, "A", kOptionCall, 90, 12, 2, 30);
        tables.Option(2, "A", kOptionPut, 110, 9, -1, 30);
        sources.lasts["SiH5"] = 100;
    }
    template <class T>
    std::unique_ptr<T> Make(const char* position = "A", bool calculator = true) {
        // Starting ranges of 0.01 to 10, replaced where the position gives better ones. The lower
        // end of 0.01 keeps days and volatility above zero.
        SSurfaceRanges ranges{0.01f, 10, 0.01f, 10, 0.01f, 10, position};
        // The builder receives the address of sources, so the desk has to outlive it.
        auto builder = std::make_unique<T>(ranges, &sources, calculator);
        builder->Build(kN);
        return builder;
    }

    STables tables;
    CFakeSources sources{tables.source};
};

// Takes a full copy of the current surface and hands the builder's data back at once, so tests can
// index the result freely. The copy has to precede FreeData.
Qv3DGraph::SSurfaceData Data(Qv3DGraph::IGraph3DBuilder& builder) {
    Qv3DGraph::SSurfaceData* data = nullptr;
    builder.GetData(&data);
    Qv3DGraph::SSurfaceData copy = *data;
    builder.FreeData(&data);
    return copy;
}

std::pair<float, float> Range(Qv3DGraph::IGraph3DBuilder& builder, int axis) {
    // Starting from -1 shows whether GetRange wrote anything: the 0, 0 expected for an unknown
    // mode cannot come from here.
    float low = -1, high = -1;
    builder.GetRange(axis, &low, &high);
    return {low, high};
}

TEST(Surface3DRanges, ComeFromTheStrikesTheLongestDaysAndTheListedSeries) {
    SDesk desk;
    desk.Spread();
    auto delta = desk.Make<Delta3DBuilder>();
    const SSurfaceRanges& r = delta->GetRanges();
    // Half the lowest strike, 90 / 2 = 45, up to twice the highest, 110 x 2 = 220.
    EXPECT_FLOAT_EQ(r.priceFrom, 45);
    EXPECT_FLOAT_EQ(r.priceTo, 220);
    EXPECT_FLOAT_EQ(r.timeFrom, 0.01f);
    EXPECT_FLOAT_EQ(r.timeTo, 30);
    EXPECT_FLOAT_EQ(r.volatilityFrom, 0.01f);
    EXPECT_FLOAT_EQ(r.volatilityTo, 300);
    EXPECT_FLOAT_EQ(delta->GetVolatility(), 30);
    EXPECT_FLOAT_EQ(delta->GetRate(), 7);
    const auto grid = Data(*delta);
    // On the first surface y is the price: 220 - 45 = 175 over 69 cells, about 2.54 a step.
    EXPECT_NEAR(grid.y[1] - grid.y[0], 175.0 / 69, 1e-4);
    EXPECT_EQ(Range(*delta, 0), std::make_pair(0.01f, 30.0f));
    // Mode 2 puts time against volatility, so axis 1 now reports volatility instead of price.
    delta->SetMode(2);
    EXPECT_EQ(Range(*delta, 1), std::make_pair(0.01f, 300.0f));

    // Listed series of the underlying set the price range exactly; another underlying's do not.
    auto& listed =
        desk.tables.Get("QUOTES_PSOP*", {{"I_RID", VT_I4}, {"I_EMITENT", VT_BSTR}, {"I_STRIKE", VT_R8}});
    desk.tables.Add(listed, 1, {{"I_EMITENT", T("SiH5")}, {"I_STRIKE", CVarType(80.0)}});
    desk.tables.Add(listed, 2, {{"I_EMITENT", T("SiH5")}, {"I_STRIKE", CVarType(125.0)}});
    // If this strike were counted, the upper end would be 900 instead of 125.
    desk.tables.Add(listed, 3, {{"I_EMITENT", T("RiH5")}, {"I_STRIKE", CVarType(900.0)}});
    auto pl = desk.Make<PandL3DBuilder>();
    // Listed strikes are taken as they are, without the halving and doubling used for the
    // position's own strikes.
    EXPECT_FLOAT_EQ(pl->GetRanges().priceFrom, 80);
    EXPECT_FLOAT_EQ(pl->GetRanges().priceTo, 125);
}

TEST(Surface3DRanges, AnEmptyOrMissingPositionIsWidenedAndFlat) {
    SDesk desk;
    desk.Spread();
    // A name that matches no row and an empty name must behave alike.
    for (const char* name : {"none", ""}) {
        auto pl = desk.Make<PandL3DBuilder>(name);
        const SSurfaceRanges& r = pl->GetRanges();
        // The range needs some width, otherwise the grid step would be zero and the differences
        // would divide by it.
        EXPECT_GT(r.priceTo, r.priceFrom) << name;
        EXPECT_GT(r.timeTo, r.timeFrom) << name;
        for (int mode = 0; mode < 3; ++mode) {
            pl->SetMode(mode);
            for (const auto& row : Data(*pl).z)
                for (float z : row) ASSERT_EQ(z, 0.0f);
            EXPECT_EQ(pl->GetGridValue(r.timeFrom + 1, r.priceFrom + 1), 0.0f);
            EXPECT_FALSE(std::isnan(pl->GetValue(1, 1)));
        }
    }
    // Without the modelled-positions table the constructed ranges stand; without a calculator
    // nothing is built.
    STables empty;
    // These sources sit on tables with no rows or columns defined, unlike the desk above, whose
    // table exists but has no row for the name.
    CFakeSources bare(empty.source);
    Vega3DBuilder vega({0.01f, 10, 0.01f, 10, 0.01f, 10, "A"}, &bare, true);
    EXPECT_FLOAT_EQ(vega.GetRanges().priceTo, 10);
    EXPECT_TRUE(vega.GetPositions().empty());
    // Make still calls Build here. The builder stays unready and GetData gives an empty surface
    // rather than a null pointer.
    auto idle = desk.Make<Gamma3DBuilder>("A", false);
    EXPECT_FALSE(idle->IsReady());
    EXPECT_TRUE(Data(*idle).z.empty());
}

TEST(Surface3DRows, AFuturesRowTakesItsLastAsStrikeAndCountsOnlyOnTheGrid) {
    SDesk desk;
    desk.tables.Option(1, "A", kOptionCall, 90, 12, 1, 30);
    // The arguments after the name are opening price 95, quantity 3 and last 130.
    desk.tables.Futures(2, "A", 95, 3, 130);  // strike 0: its last 130 is the highest "strike"
    desk.sources.lasts["SiH5"] = 100;
    auto delta = desk.Make<Delta3DBuilder>();
    ASSERT_EQ(delta->GetPositions().size(), 2u);
    EXPECT_FLOAT_EQ(delta->GetPositions()[1].strike, 130);
    EXPECT_FLOAT_EQ(delta->GetPositions()[1].underlying, 100) << "each row looks its own underlying up";
    // Twice the highest strike, and the futures' 130 counts as one: 130 x 2 = 260.
    EXPECT_FLOAT_EQ(delta->GetRanges().priceTo, 260);
    const auto grid = Data(*delta);
    // An arbitrary inner point: x is about 15.2 days and y about 107.3 in price.
    const float x = grid.x[35], y = grid.y[20];
    // Delta is a finite difference, so the expected value has to use the grid's own price step as
    // its last argument.
    const float optionOnly = static_cast<float>(
        CBlackScholes::CalcOptionDelta(x, 90, y, 7, 30, kOptionCall, true, grid.y[1] - grid.y[0]));
    EXPECT_NEAR(grid.z[35][20], optionOnly + 3, 1e-4) << "the futures adds its quantity on the grid";
    EXPECT_NEAR(delta->GetValue(x, y), optionOnly, 1e-4) << "but nothing at a point";

    auto pl = desk.Make<PandL3DBuilder>();
    const auto plGrid = Data(*pl);
    const double call = CBlackScholes::CalcOptionPrice(x, 90, y, 7, 30, kOptionCall, true);
    // On the grid the futures earns its price less its opening price, times quantity. At y = 107.3
    // that is about 12.3 x 3 = 37.
    EXPECT_NEAR(plGrid.z[35][20], (call - 12) + (y - 95) * 3, 1e-3);
    // At a point the futures' price term is absent and only its opening cost remains, 95 x 3 = 285
    // subtracted.
    EXPECT_NEAR(pl->GetValue(x, y), (call - 12) - 95 * 3, 1e-3);
    // Surface 1 has volatility on x, so z[0] is taken at volatility 0.01 with the row's own 30
    // days. The futures then adds (100 - 95) x 3 = 15 at every price.
    pl->SetMode(1);
    EXPECT_NEAR(
        Data(*pl).z[0][20] -
            static_cast<float>((CBlackScholes::CalcOptionPrice(30, 90, y, 7, 0.01, kOptionCall, true) - 12)),
        (100 - 95) * 3, 1e-3)
        << "surfaces 1 and 2 take the futures at its underlying price";
}

// Every quantity on every surface at sampled grid points, against QuantLib's prices differenced
// with the builder's own steps; the rounding of the differences bounds the error.
TEST(Surface3DQuantities, MatchQuantLibOnAllThreeSurfaces) {
    SDesk desk;
    desk.Spread();
    struct SCase {
        const char* name;
        std::unique_ptr<Simple3DBuilder> builder;
        // Absolute error allowed for each quantity. Theta divides price rounding by the smallest
        // step, about 0.43 of a day, and has the widest allowance.
        double tolerance;
    };
    std::vector<SCase> cases;
    cases.push_back({"P/L", desk.Make<PandL3DBuilder>(), 2e-3});
    cases.push_back({"Delta", desk.Make<Delta3DBuilder>(), 1e-2});
    cases.push_back({"Gamma", desk.Make<Gamma3DBuilder>(), 2e-4});
    cases.push_back({"Theta", desk.Make<Theta3DBuilder>(), 5e-2});
    cases.push_back({"Vega", desk.Make<Vega3DBuilder>(), 5e-3});
    // These must equal the builder's own steps, about 2.54 in price, 0.43 in days and 4.35 in
    // volatility, because a finite difference changes with its step.
    const float priceStep = 175.0f / 69, timeStep = (30 - 0.01f) / 69, volStep = (300 - 0.01f) / 69;
    // The rows of Spread() again, as days, strike, underlying, quantity, kind and opening price.
    // Change both together.
    const SSurfacePosition rows[] = {{30, 90, 100, 2, kOptionCall, 12}, {30, 110, 100, -1, kOptionPut, 9}};
    // Grid indices, x first and then y. Index 69 is the last point of the x axis.
    const int samples[][2] = {{20, 10}, {40, 25}, {69, 40}, {55, 60}};

    // (days, spot, vol) of each sample point on each surface.
    struct SPoint {
        // A negative days or spot means "use the row's own value". No real coordinate collides
        // with it, since days start at 0.01 and prices at 45.
        double days, spot, vol;
    };
    std::vector<SPoint> points;
    // Surfaces run outside and samples inside. The checking loop recovers both from the flat
    // index, so this order must be kept.
    for (int surface = 0; surface < 3; ++surface)
        for (const auto& s : samples) {
            const double t = 0.01f + s[0] * timeStep, pi = 45 + s[0] * priceStep, vi = 0.01f + s[0] * volStep;
            const double pj = 45 + s[1] * priceStep, vj = 0.01f + s[1] * volStep;
            // For the sample {20, 10} this is about 8.7 days and a price of about 70.4.
            if (surface == 0) points.push_back({t, pj, 30});
            if (surface == 1) points.push_back({-1, pj, vi});  // the row's own days
            if (surface == 2) points.push_back({t, -1, vj});   // the row's own underlying
            (void)pi;
        }
    // Per point and row, prices at the base and the shifted inputs the finite differences need.
    const auto shifts = [&](const SPoint& p, const SSurfacePosition& row) {
        // Replaces the negative markers by the row's own days or underlying before the shifts are
        // applied.
        const double d = p.days < 0 ? row.days : p.days, s = p.spot < 0 ? row.underlying : p.spot;
        std::vector<std::string> lines;
        // The order fixes the meaning of v[0] to v[4] below: base, one price step up, two up, one
        // time step nearer expiry, one volatility step up.
        for (const auto& [dd, ds, dv] : std::vector<std::array<double, 3>>{
                 {0, 0, 0}, {0, priceStep, 0}, {0, 2 * priceStep, 0}, {-timeStep, 0, 0}, {0, 0, volStep}})
            lines.push_back(Line(row.kind, d + dd, row.strike, s + ds, 7, p.vol + dv));
        return lines;
    };
    std::vector<std::string> lines;
    // Flattens 12 points x 2 rows x 5 shifts into 120 requests, answered together in the same
    // order.
    for (const SPoint& p : points)
        for (const SSurfacePosition& row : rows)
            for (const std::string& line : shifts(p, row)) lines.push_back(line);
    const std::vector<double> q = ReferencePrices(lines);
    // The loop below indexes q by position, so a short answer has to stop the test here.
    ASSERT_EQ(q.size(), lines.size());

    for (std::size_t k = 0; k < points.size(); ++k) {
        // With four samples a surface, k = 5 gives surface 1 and sample 1.
        const int surface = static_cast<int>(k / std::size(samples));
        const auto& s = samples[k % std::size(samples)];
        // Indexed like cases: P/L, Delta, Gamma, Theta, Vega.
        double expected[5] = {};
        for (std::size_t r = 0; r < 2; ++r) {
            // Five prices belong to each row of each point. Point 3, row 1 starts at (3 x 2 + 1) x
            // 5 = 35.
            const double* v = &q[(k * 2 + r) * 5];
            const SSurfacePosition& row = rows[r];
            const double intrinsic =
                row.kind == kOptionCall
                    ? std::max(0.0, (points[k].spot < 0 ? 100 : points[k].spot) - row.strike)
                    : std::max(0.0, row.strike - (points[k].spot < 0 ? 100 : points[k].spot));
            // Only P/L lifts the price to at least its intrinsic value. The differences below work
            // on the prices as they came.
            expected[0] += (std::max(v[0], intrinsic) - row.open) * row.quantity;
            expected[1] += (v[1] - v[0]) / priceStep * row.quantity;
            // The change between two neighbouring forward Deltas, so Gamma looks one and two price
            // steps up from the point.
            expected[2] += ((v[2] - v[1]) / priceStep - (v[1] - v[0]) / priceStep) / priceStep * row.quantity;
            // v[3] has one time step less to run. If the price drops from 12.0 to 11.8 over it,
            // this is -0.2 / 0.43, about -0.46 for each unit held.
            expected[3] += -(v[0] - v[3]) / timeStep * row.quantity;
            expected[4] += (v[4] - v[0]) / volStep * row.quantity;
        }
        for (std::size_t c = 0; c < cases.size(); ++c) {
            // The builders are shared by all points, so the surface must be chosen before each
            // read.
            cases[c].builder->SetMode(surface);
            const float z = Data(*cases[c].builder).z[s[0]][s[1]];
            EXPECT_NEAR(z, expected[c], cases[c].tolerance + 1e-5 * std::fabs(expected[c]))
                << cases[c].name << " surface " << surface << " at " << s[0] << "," << s[1];
            const auto grid = Data(*cases[c].builder);
            // The position holds options only, so point and grid agree. With a futures row they
            // would differ, as the futures test shows.
            EXPECT_NEAR(cases[c].builder->GetValue(grid.x[s[0]], grid.y[s[1]]), z, 1e-3 + 1e-5 * std::fabs(z))
                << cases[c].name << ": the value at a grid point is the grid's";
        }
    }
}

TEST(Surface3DQuantities, ThetaOfALongOptionIsBelowZeroWhereItDecays) {
    SDesk desk;
    desk.tables.Option(1, "A", kOptionCall, 100, 5, 1, 60);
    desk.sources.lasts["SiH5"] = 100;
    auto theta = desk.Make<Theta3DBuilder>();
    const auto grid = Data(*theta);
    // Index of the price nearest the strike. The range is 50 to 200 with a step of about 2.17, so
    // (100 - 50) / 2.17 gives 23.
    const int atMoney = static_cast<int>(std::lround((100 - grid.y[0]) / (grid.y[1] - grid.y[0])));
    EXPECT_LT(grid.z[30][atMoney], 0);
    // Axis 2 is the height of the surface, so its lower limit must take in the negative values.
    EXPECT_LT(Range(*theta, 2).first, 0);
}

TEST(Surface3DLimits, StartFromAMillionEitherWay) {
    SDesk desk;
    desk.tables.Futures(1, "A", -20000, 1000, 50);  // P/L of (P + 20000) x 1000 exceeds a million
    auto pl = desk.Make<PandL3DBuilder>();
    // Prices start at 25, where the P/L is already 20,025,000. Nothing falls below the starting
    // value of the lower limit, so it stays at 1,000,000 while the upper one follows the data.
    EXPECT_FLOAT_EQ(Range(*pl, 2).first, 1000000);
    EXPECT_GT(Range(*pl, 2).second, 2e7);
}

// A synthetic long (a call bought, the put of its strike sold) has a Delta of 1 everywhere but for the
// prices' rounding: each surface lies flat inside a scale around 1 whose labels differ, where its
// noise once filled the height; a surface that does change keeps the grid's own limits.
TEST(Surface3DLimits, ANearlyConstantSurfaceLiesFlatOnAScaleAroundItsValue) {
    SDesk desk;
    desk.tables.Option(1, "A", kOptionCall, 100, 6, 1, 30);
    desk.tables.Option(2, "A", kOptionPut, 100, 5, -1, 30);
    desk.sources.lasts["SiH5"] = 100;
    auto delta = desk.Make<Delta3DBuilder>();
    for (int mode = 0; mode < 3; ++mode) {
        delta->SetMode(mode);
        const auto [low, high] = Range(*delta, 2);
        EXPECT_LT(low, 0.95f) << mode;
        EXPECT_GT(high, 1.05f) << mode;
        // Started from the opposite ends, so any height within the limits replaces both.
        float lowest = high, highest = low;
        for (const auto& row : Data(*delta).z)
            for (float z : row) {
                lowest = std::min(lowest, z);
                highest = std::max(highest, z);
            }
        EXPECT_NEAR(lowest, 1, 0.01) << mode;
        // The remaining noise may take up at most a twentieth of the scale's height.
        EXPECT_LT(highest - lowest, (high - low) * 0.05f) << "drawn flat, mode " << mode;
    }

    SDesk spread;
    spread.Spread();
    auto pl = spread.Make<PandL3DBuilder>();
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& row : Data(*pl).z)
        for (float z : row) {
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
        }
    // Exact equality is meant: for a surface that varies, the limits are the smallest and largest
    // grid values with no margin.
    EXPECT_EQ(Range(*pl, 2), std::make_pair(lowest, highest));
}

TEST(Surface3DModes, AnUnknownModeAnswersNothing) {
    SDesk desk;
    desk.Spread();
    auto gamma = desk.Make<Gamma3DBuilder>();
    std::string x = "x", y = "y", z;
    gamma->GetAxisNames(&x, &y, &z);
    // Mode 0 has time on x and price on y. The third name is the quantity and does not depend on
    // the mode.
    EXPECT_EQ(x + y + z, "TPGamma");
    gamma->SetMode(1);
    gamma->GetAxisNames(&x, &y, &z);
    EXPECT_EQ(x + y, "VP");
    // Modes run from 0 to 2, so 3 is the first value past the end.
    gamma->SetMode(3);
    x = y = "kept";
    gamma->GetAxisNames(&x, &y, &z);
    // The axis names are left as the caller had them, while the quantity's name is still written.
    EXPECT_EQ(x + y + z, "keptkeptGamma");
    EXPECT_TRUE(Data(*gamma).x.empty());
    EXPECT_EQ(gamma->GetValue(30, 100), 0);
    EXPECT_EQ(gamma->GetGridValue(10, 100), 0);
    EXPECT_EQ(Range(*gamma, 0), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(gamma->GetPrecision(), 5);

    std::vector<Qv3DGraph::SLegendEntry>* entries = nullptr;
    // The legend hands out the entries and takes them back through FreeEntries, so the two calls
    // belong together.
    gamma->GetLegend()->GetEntries(&entries);
    // One entry for each surface. The size is asserted because the following lines index into the
    // list.
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[1].name, "Price-Volty");
    EXPECT_EQ((*entries)[2].id, 2);
    gamma->GetLegend()->FreeEntries(&entries);
}

TEST(Surface3DPlain, IsTheTiltedPlaneOfThePreview) {
    // The base builder needs neither sources nor a calculator. Its surface is z = 20 - x - y.
    Simple3DBuilder plain({0.01f, 10, 0.01f, 10, 0.01f, 10, "simple"});
    plain.Build(kN);
    ASSERT_TRUE(plain.IsReady());
    const auto grid = Data(plain);
    // At the first corner both coordinates are 0.01, giving 20 - 0.02 = 19.98. At the last both
    // are 10, giving 0.
    EXPECT_NEAR(grid.z[0][0], 19.98, 1e-4);
    EXPECT_NEAR(grid.z[69][69], 0, 1e-4);
    EXPECT_NEAR(Range(plain, 2).second, 19.98, 1e-4);
    EXPECT_EQ(Range(plain, 2).first, 0);
    EXPECT_NEAR(plain.GetValue(2, 3), 15, 1e-5);
    EXPECT_EQ(plain.GetPrecision(), 1);
    std::string title;
    plain.GetLegend()->GetTitle(&title);
    EXPECT_EQ(title, "График");
    plain.SetMode(1);
    EXPECT_TRUE(Data(plain).z.empty()) << "only the first surface is built";
}

// The lookup on a plane is exact inside the grid; its edges borrow the corner value or give 0.
TEST(Surface3DGridValue, InterpolatesInsideAndAtTheEdges) {
    Simple3DBuilder plain({0.01f, 10, 0.01f, 10, 0.01f, 10, "simple"});
    plain.Build(kN);
    // Width of one cell, about 0.145, used to place points just outside the grid.
    const float cell = (10 - 0.01f) / 69;
    // Each case has its own edge. Half a cell before the start, x is about -0.062 and the first
    // cell is extended to give about 16.06, while one and a half cells before it gives 0.
    struct SPoint {
        float x, y, expected;
    } cases[] = {
        {3.3f, 7.1f, 20 - 3.3f - 7.1f},
        {0.01f, 0.01f, 19.98f},
        {5, 10, 5},                                          // y at the last row: c falls back to a
        {10, 2.5f, 20 - 10 - 2.5f},                          // x at the last column: b falls back to a
        {0.01f - cell / 2, 4, 20 - (0.01f - cell / 2) - 4},  // less than a cell before: still the first
        {0.01f - 1.5f * cell, 4, 0},                         // further out
        {10 + cell, 4, 0},
        {4, 10 + cell, 0},
    };
    // The tolerance covers float rounding only, since interpolation on a plane is exact.
    for (const SPoint& p : cases)
        EXPECT_NEAR(plain.GetGridValue(p.x, p.y), p.expected, 2e-3) << p.x << "," << p.y;
}

}  // namespace
