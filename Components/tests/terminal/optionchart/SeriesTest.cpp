/*
 * Checks how a series stores points in ascending X and how its curves answer for the smallest,
 * largest and last value. Rows go in through the series, so each curve keeps one entry per X, with
 * a gap where a row has no value. A question about an X range needs a point inside the range and
 * then also takes in the first point beyond its end. Gaps and infinite values never count, and
 * zeros are left out if the curve skips them. The last test compares the range search with a
 * simple loop over random data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "terminal/optionchart/Series.h"

namespace {

using QvOptionGraph::CCurve;
using QvOptionGraph::CSeries;

// A series of one curve over the X values with the values.
struct OneCurve {
    // Needs at least as many values as X values, because the loop runs over the X values and
    // indexes both.
    OneCurve(const std::vector<float>& xs, const std::vector<float>& values, bool skipZeros = false)
        : series(nullptr, "S", "S"), curve(new CCurve(&series, "C", "C", skipZeros)) {
        series.AddCurve(curve);
        for (size_t i = 0; i < xs.size(); ++i) series.AddValues(xs[i], {values[i]});
    }
    // Stands before the curve because the curve is built with its address. That address also means
    // the object has to stay where it was built.
    CSeries series;
    CCurve* curve;
};

TEST(Series, FindsTheXRangeWithThePointBeyondIt) {
    OneCurve c({1, 2, 3, 4, 5}, {0, 0, 0, 0, 0});
    struct Case {
        float a, b;
        bool found;
        int first, count;
    };
    // For 2 to 4 the points 2, 3 and 4 lie inside and 5 comes on top, which makes four from index
    // 1. For 2 to 5 there is nothing beyond, so the count is four again. Between 2.5 and 2.7 no
    // point lies inside, and the one beyond does not count alone.
    const Case cases[] = {
        {2, 4, true, 1, 4},  {2, 5, true, 1, 4},      {2.5f, 2.7f, false, 0, 0},
        {6, 7, false, 0, 0}, {-1, 0.5f, false, 0, 0}, {0, 10, true, 0, 5},
    };
    for (const Case& k : cases) {
        int first = -1, count = -1;
        EXPECT_EQ(c.series.FindXRange(k.a, k.b, first, count), k.found) << k.a << ".." << k.b;
        // Index and count are compared only if a range was found.
        if (k.found) {
            EXPECT_EQ(std::make_pair(first, count), std::make_pair(k.first, k.count)) << k.a << ".." << k.b;
        }
    }
    // Covering means that no point of the series lies outside the range: 1.5 to 5 leaves out the
    // point at 1.
    EXPECT_TRUE(c.series.CoversXRange(1, 5));
    EXPECT_FALSE(c.series.CoversXRange(1.5f, 5));
}

TEST(Series, RefusesAnXBelowTheLastOneOrNotFiniteAndKeepsCurvesAligned) {
    CSeries series(nullptr, "S", "S");
    series.AddCurve(new CCurve(&series, "PL_NOW", "now", false));
    series.AddCurve(new CCurve(&series, "PL_EXP", "exp", false));
    // The answer is the number of points after the call, and 0 means the row was refused.
    EXPECT_EQ(series.AddValues(2, {1, 2}), 1);
    EXPECT_EQ(series.AddValues(2, {3, 4}), 2);  // an equal X is taken
    EXPECT_EQ(series.AddValues(1, {5, 6}), 0);
    EXPECT_EQ(series.AddValues(std::nanf(""), {5, 6}), 0);
    EXPECT_EQ(series.AddValues(3, {7}), 3);  // the curve without a value gets a gap
    EXPECT_EQ(series.GetPointCount(), 3);
    // The refused rows with 5 and 6 left nothing behind in the curve.
    EXPECT_EQ(series.GetCurve(0)->GetValues(), (std::vector<float>{1, 3, 7}));
    ASSERT_EQ(series.GetCurve(1)->GetValues().size(), 3u);
    double last = 0;
    // The last entry of this curve is the gap, so the answer goes back to the 4 before it.
    ASSERT_TRUE(series.GetCurve(1)->GetLastValue(last));
    EXPECT_EQ(last, 4);
    EXPECT_EQ(series.FindCurveIndex("PL_EXP"), 1);
    // Names are compared with regard to case.
    EXPECT_EQ(series.FindCurveIndex("pl_exp"), -1);
}

TEST(Curve, AnswersRangesFromTheRunningRangeOrAScan) {
    OneCurve c({1, 2, 3, 4}, {10, 30, 20, 40});
    struct Case {
        float a, b;
        bool found;
        float min, max;
    };
    // From 1.5 to 2.5 only x = 2 with 30 lies inside, and x = 3 beyond it adds 20, hence 20 to 30.
    // The second case spans the whole curve.
    const Case cases[] = {{1.5f, 2.5f, true, 20, 30}, {0, 10, true, 10, 40}, {2.2f, 2.8f, false, 0, 0}};
    for (const Case& k : cases) {
        float min = 0, max = 0;
        EXPECT_EQ(c.curve->GetRangeByX(k.a, k.b, min, max), k.found) << k.a;
        if (k.found) {
            EXPECT_EQ(std::make_pair(min, max), std::make_pair(k.min, k.max)) << k.a;
        }
    }
    float min = 0, max = 0;
    // The points were added by X, so a question by time finds nothing.
    EXPECT_FALSE(c.curve->GetRangeByTime(0, 100, min, max));
}

TEST(Curve, ZerosGapsAndTheBaseValue) {
    float min = 0, max = 0;
    double last = 0;
    // With zeros skipped, a curve of nothing but zeros has no range and no last value.
    OneCurve zeros({1, 2, 3}, {0, 0, 0}, true);
    EXPECT_FALSE(zeros.curve->GetStoredRange(min, max));
    EXPECT_FALSE(zeros.curve->GetLastValue(last));
    EXPECT_FALSE(zeros.curve->GetRangeByX(1.5f, 2.5f, min, max));

    // The same data gives 5 or 0 as the last value, depending on whether the zero at the end
    // counts.
    OneCurve skipping({1, 2}, {5, 0}, true), keeping({1, 2}, {5, 0}, false);
    ASSERT_TRUE(skipping.curve->GetLastValue(last));
    EXPECT_EQ(last, 5);
    ASSERT_TRUE(keeping.curve->GetLastValue(last));
    EXPECT_EQ(last, 0);

    OneCurve based({1, 2, 3, 4}, {2, 7, 3, 5});
    // The base value widens each range to include it: the stored 2 to 7 becomes 0 to 7. From 2.5
    // to 3.5 the values 3 and 5 give 3 to 5, which becomes 0 to 5.
    based.curve->SetBaseValue(0);
    ASSERT_TRUE(based.curve->GetStoredRange(min, max));
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(0.0f, 7.0f));
    ASSERT_TRUE(based.curve->GetRangeByX(2.5f, 3.5f, min, max));
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(0.0f, 5.0f));

    const float inf = std::numeric_limits<float>::infinity();
    // Only 3 and 5 are usable here, with gaps at both ends and infinities between them.
    OneCurve odd({1, 2, 3, 4, 5, 6}, {std::nanf(""), 3, inf, -inf, 5, std::nanf("")});
    ASSERT_TRUE(odd.curve->GetStoredRange(min, max));
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(3.0f, 5.0f));
    ASSERT_TRUE(odd.curve->GetRangeByX(2.5f, 4.5f, min, max));  // inf, -inf, and 5 beyond the range
    EXPECT_EQ(std::make_pair(min, max), std::make_pair(5.0f, 5.0f));
    ASSERT_TRUE(odd.curve->GetLastValue(last));
    EXPECT_EQ(last, 5);
}

// The two binary searches against a plain walk over sorted X values with repeats, zeros and gaps.
TEST(Curve, RangeByXMatchesABruteScanOverRandomData) {
    // The seed is fixed so that a failing round can be repeated.
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> step(0, 2), pick(0, 9);
    std::uniform_real_distribution<float> value(-100, 100);
    for (int round = 0; round < 40; ++round) {
        const bool skipZeros = round % 2 == 0;
        std::vector<float> xs, values;
        float x = static_cast<float>(pick(random));
        for (int i = 0; i < 200; ++i) {
            // Steps of 0, 0.5 or 1 keep the X values sorted, and a step of 0 gives repeats.
            x += static_cast<float>(step(random)) * 0.5f;
            xs.push_back(x);
            // About one value in ten is a zero and one in ten is a gap.
            const int kind = pick(random);
            values.push_back(kind == 0 ? 0.0f : kind == 1 ? std::nanf("") : value(random));
        }
        OneCurve c(xs, values, skipZeros);
        for (int q = 0; q < 50; ++q) {
            // Starts lie between 2 below the first X and 2 above the last, so some ranges miss the
            // data. The width goes from 0 to 29.25, and 0 asks for a single X.
            float a = xs.front() - 2 + static_cast<float>(pick(random)) * (xs.back() - xs.front() + 4) / 9;
            float b = a + static_cast<float>(pick(random)) * 3.25f;
            bool inside = false, taken = false;
            float bmin = 0, bmax = 0;
            auto take = [&](float v) {
                if (std::isnan(v) || (skipZeros && v == 0)) return;
                bmin = taken ? std::min(bmin, v) : v;
                bmax = taken ? std::max(bmax, v) : v;
                taken = true;
            };
            for (size_t i = 0; i < xs.size(); ++i) {
                if (xs[i] >= a && xs[i] <= b) {
                    // Set even if the value is a gap: the point beyond is allowed by an X inside,
                    // not by a usable value.
                    inside = true;
                    take(values[i]);
                } else if (xs[i] > b) {
                    // Takes just the first point beyond the end and stops, also when more points
                    // share that X.
                    if (inside) take(values[i]);
                    break;
                }
            }
            float min = 0, max = 0;
            const bool found = c.curve->GetRangeByX(a, b, min, max);
            // A range with points but without a usable value counts as not found.
            ASSERT_EQ(found, taken) << round << " " << a << ".." << b;
            if (found) {
                ASSERT_EQ(std::make_pair(min, max), std::make_pair(bmin, bmax)) << a << ".." << b;
            }
        }
    }
}

}  // namespace
