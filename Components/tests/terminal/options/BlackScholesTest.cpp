/*
 * Checks option prices, Greeks, implied volatility, rounding and day counts against a Python
 * script's output, worked figures and relations between the pricer's own results. The script
 * prints comma-separated lines whose first field is their kind; Reference returns the lines of one
 * kind, and the tests convert the remaining fields. Tests that loop over those lines also require
 * that enough of them came, so a script that cannot run makes them fail instead of passing on
 * nothing. The date tests run under a fixture that changes the process's time zone and puts the
 * former one back.
 */
#include "terminal/options/BlackScholes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using EFailure = EImpliedVolatilityFailure;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The reference script's lines of one kind, split at commas.
std::vector<std::vector<std::string>> Reference(const std::string& kind) {
    // The script runs once, on the first call; later calls split the saved text again for their
    // own kind.
    static const std::string output = [] {
        std::string text;
        FILE* pipe =
            popen((std::string("/usr/bin/python3 ") + OPTIONS_TEST_DIR + "/reference.py").c_str(), "r");
        if (!pipe) return text;
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof(buffer), pipe)) > 0;) text.append(buffer, n);
        // A failing exit status discards what was already printed, so a script that broke off
        // halfway gives no cases rather than a shortened set.
        if (pclose(pipe) != 0) text.clear();
        return text;
    }();
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::istringstream fieldsIn(line);
        for (std::string field; std::getline(fieldsIn, field, ',');) fields.push_back(field);
        // An empty line yields no fields, so emptiness is tested before the first field is read.
        if (!fields.empty() && fields[0] == kind) lines.push_back(fields);
    }
    return lines;
}

// Text that does not start with a number becomes 0 without an error.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

struct SPriceCase {
    int kind;
    // Rate and volatility are in per cent. The step is the move of the spot for delta and gamma,
    // thetaStep the one handed to theta; value and the Greeks are the expected results.
    double days, strike, spot, rate, vol, value, step, delta, gamma, vega, thetaStep, theta;
};

std::vector<SPriceCase> PriceCases() {
    std::vector<SPriceCase> cases;
    // The braces fill SPriceCase by position, so the script's columns and the struct's fields must
    // keep the same order. A price line needs fourteen fields, and the kind is the first character
    // of the second one.
    for (const auto& f : Reference("price"))
        cases.push_back({f[1][0], Number(f[2]), Number(f[3]), Number(f[4]), Number(f[5]), Number(f[6]),
                         Number(f[7]), Number(f[8]), Number(f[9]), Number(f[10]), Number(f[11]),
                         Number(f[12]), Number(f[13])});
    return cases;
}

std::string Describe(const SPriceCase& c) {
    char text[200];
    std::snprintf(text, sizeof(text), "%c days %g strike %g spot %g rate %g vol %g", c.kind, c.days, c.strike,
                  c.spot, c.rate, c.vol);
    return text;
}

TEST(BlackScholes, PricesTheWorkedAtTheMoneyAndInTheMoneyCases) {
    // The figures satisfy put-call parity. At spot 100 the call less the put is 0.8183, which is
    // 100 less the strike discounted at 10 % over 30 days; at spot 110 the difference is 10 more,
    // 10.8183.
    struct {
        double spot;
        int kind;
        double price;
    } const cases[] = {{100, kOptionCall, 3.2745},
                       {100, kOptionPut, 2.4562},
                       {110, kOptionCall, 11.0668},
                       {110, kOptionPut, 0.2485}};
    for (const auto& c : cases)
        EXPECT_NEAR(CBlackScholes::CalcOptionPrice(30, 100, c.spot, 10, 25, c.kind, false), c.price, 1e-4)
            << c.spot << " " << c.kind;
}

TEST(BlackScholes, PricesAndGreeksAgreeWithAnIndependentPricer) {
    const auto cases = PriceCases();
    ASSERT_GE(cases.size(), 300u) << "the reference script gave no cases (python3 with QuantLib and scipy)";
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c));
        // The last but one argument, false, leaves out the floor at the intrinsic value, so the
        // bare model price is compared. The tolerance grows with the spot: 1e-4 at a spot of 100.
        EXPECT_NEAR(CBlackScholes::CalcOptionPrice(c.days, c.strike, c.spot, c.rate, c.vol, c.kind, false),
                    c.value, 1e-6 * c.spot);
        // The differences carry the normal approximation's error over the step, hence the slack; its
        // second difference grows as the spread of the underlying narrows.
        const double spread = c.vol / 100 * std::sqrt(c.days * 0.002739);
        EXPECT_NEAR(
            CBlackScholes::CalcOptionDelta(c.days, c.strike, c.spot, c.rate, c.vol, c.kind, false, c.step),
            c.delta, 1e-4);
        EXPECT_NEAR(CBlackScholes::CalcOptionGamma(c.days, c.strike, c.spot, c.rate, c.vol, c.kind, false,
                                                   c.step, 2 * c.step),
                    c.gamma, 2e-4 * std::fabs(c.gamma) / spread + 2e-5 / c.spot);
        // The slack has a part in proportion to the spot and a part in proportion to vega, so
        // options with a vega near zero still have some room.
        EXPECT_NEAR(
            CBlackScholes::CalcOptionVega(c.days, c.strike, c.spot, c.rate, c.vol, c.kind, false, 0.5),
            c.vega, 1e-4 * c.spot * 0.01 + 1e-3 * std::fabs(c.vega));
        EXPECT_NEAR(CBlackScholes::CalcOptionTheta(c.days, c.strike, c.spot, c.rate, c.vol, c.kind, false,
                                                   c.thetaStep),
                    c.theta, 1e-6 * c.spot + 1e-3 * std::fabs(c.theta));
    }
}

TEST(BlackScholes, NormalCdfIsWithinTheApproximationsErrorAndSymmetric) {
    const auto cases = Reference("cdf");
    ASSERT_FALSE(cases.empty());
    for (const auto& f : cases) {
        const double x = Number(f[1]);
        EXPECT_NEAR(CBlackScholes::NormalCdf(x), Number(f[2]), 7.5e-8) << x;
        // This bound is a few rounding units near 1, far tighter than the one above. The negative
        // side therefore has to mirror the positive side, errors included, not merely approximate
        // the same curve.
        EXPECT_NEAR(CBlackScholes::NormalCdf(-x), 1 - CBlackScholes::NormalCdf(x), 1e-15) << x;
    }
}

TEST(BlackScholes, ImpliedVolatilityReturnsTheGridPointUnderTheVolatilityOfThePrice) {
    // The argument orders differ: the search takes the option's price third and the spot fifth,
    // while CalcOptionPrice takes the spot third and the volatility fifth.
    EXPECT_DOUBLE_EQ(CBlackScholes::CalcImpliedVolatility(
                         30, 100, CBlackScholes::CalcOptionPrice(30, 100, 100, 10, 25, kOptionCall, true), 10,
                         100, kOptionCall),
                     25);
    int checked = 0;
    for (const auto& c : PriceCases()) {
        // The search takes whole days. The price is computed from the same truncated count, so
        // both sides describe the same option.
        const int days = static_cast<int>(c.days);
        const auto price = [&](double v) {
            return CBlackScholes::CalcOptionPrice(days, c.strike, c.spot, c.rate, v, c.kind, true);
        };
        // Only where a tenth of a point moves the price visibly is the volatility recoverable.
        if (price(c.vol) - price(c.vol - 0.1) < 1e-9 * c.spot || price(1.1) >= price(c.vol)) continue;
        ++checked;
        const SImpliedVolatility iv =
            CBlackScholes::ImpliedVolatility(days, c.strike, price(c.vol), c.rate, c.spot, c.kind);
        EXPECT_EQ(iv.failure, EFailure::None) << Describe(c);
        // The result may lie up to a tenth below the volatility but not above it: 25.05 may come
        // back as 25.0. The 1e-9 allows for rounding at both ends.
        EXPECT_GT(iv.value, c.vol - 0.1 - 1e-9) << Describe(c);
        EXPECT_LE(iv.value, c.vol + 1e-9) << Describe(c);
    }
    // Keeps the filter above from skipping nearly every case and leaving the test with nothing to
    // show.
    EXPECT_GT(checked, 200);
}

TEST(BlackScholes, ImpliedVolatilityNamesWhyItFoundNone) {
    const double atOne = CBlackScholes::CalcOptionPrice(30, 100, 100, 10, 1, kOptionCall, true);
    const double atMost = CBlackScholes::CalcOptionPrice(30, 100, 100, 10, 301, kOptionCall, true);
    // In the two BelowIntrinsic rows the option is 20 in the money and the target is 15. The price
    // at a volatility of 1 is itself refused as BelowMinimum, so that end of the range is
    // exclusive.
    struct {
        int days;
        double strike, target, rate, spot;
        int kind;
        EFailure failure;
    } const cases[] = {
        {30, 100, 0, 10, 100, kOptionCall, EFailure::NoPrice},
        {30, 0, 3, 10, 100, kOptionCall, EFailure::NoPrice},
        {30, 100, 3, 10, 0, kOptionPut, EFailure::NoPrice},
        {0, 100, 3, 10, 100, kOptionCall, EFailure::NoPrice},  // expires today: no time value to invert
        {30, 100, kNaN, 10, 100, kOptionCall, EFailure::NoPrice},
        {30, 100, 3, kInf, 100, kOptionCall, EFailure::NoPrice},
        {30, 100, 3, 10, 100, 'x', EFailure::NoPrice},
        {30, 100, 15, 10, 120, kOptionCall, EFailure::BelowIntrinsic},
        {30, 120, 15, 10, 100, kOptionPut, EFailure::BelowIntrinsic},
        {30, 100, atOne, 10, 100, kOptionCall, EFailure::BelowMinimum},
        {30, 100, atMost * 1.0001, 10, 100, kOptionCall, EFailure::AboveMaximum},
    };
    for (const auto& c : cases) {
        const SImpliedVolatility iv =
            CBlackScholes::ImpliedVolatility(c.days, c.strike, c.target, c.rate, c.spot, c.kind);
        EXPECT_EQ(iv.failure, c.failure) << c.days << " " << c.strike << " " << c.target << " " << c.spot;
        // A failed search returns 0 as its value, so the failure field is what tells the reason.
        EXPECT_EQ(iv.value, 0);
        EXPECT_STRNE(ImpliedVolatilityFailureText(c.failure), "");
    }
    // The upper end is inclusive: the price at exactly 301 is found, while one a hundredth of a
    // per cent higher is refused above.
    EXPECT_DOUBLE_EQ(CBlackScholes::ImpliedVolatility(30, 100, atMost, 10, 100, kOptionCall).value, 301);
}

TEST(BlackScholes, DegenerateInputsGiveTheIntrinsicValue) {
    struct {
        double days, strike, spot, vol;
    } const cases[] = {{0, 100, 120, 25}, {-3, 100, 120, 25}, {30, 100, 120, 0}, {30, 100, 120, -5},
                       {30, 0, 120, 25},  {30, -1, 120, 25},  {30, 100, 0, 25},  {30, 100, -120, 25}};
    // Negative inputs enter the difference as they are: strike -1 with spot 120 gives a call of
    // 121, and spot -120 with strike 100 a put of 220. The floor is off, so the intrinsic value
    // comes from the pricer's own handling of these inputs.
    for (const auto& c : cases) {
        const double call = std::max(c.spot - c.strike, 0.0), put = std::max(c.strike - c.spot, 0.0);
        EXPECT_EQ(CBlackScholes::CalcOptionPrice(c.days, c.strike, c.spot, 10, c.vol, kOptionCall, false),
                  call);
        EXPECT_EQ(CBlackScholes::CalcOptionPrice(c.days, c.strike, c.spot, 10, c.vol, kOptionPut, false),
                  put);
        EXPECT_EQ(CBlackScholes::CalcOptionPrice(c.days, c.strike, c.spot, 10, c.vol, 'x', false), 0);
    }
    // An unknown kind gives 0 for ordinary inputs too, not just for degenerate ones.
    EXPECT_EQ(CBlackScholes::CalcOptionPrice(30, 100, 100, 10, 25, 'x', false), 0);
    // A zero rate still prices the time value.
    EXPECT_GT(CBlackScholes::CalcOptionPrice(30, 100, 100, 0, 25, kOptionCall, false), 2.5);
}

TEST(BlackScholes, TheFloorLiftsADeepInTheMoneyPutToItsIntrinsicValue) {
    // Discounting at 20 % over 180 days brings the strike of 200 down to about 181, so the model
    // price is about 81 against an intrinsic value of 100. The assertion below makes sure there is
    // something to lift.
    const double model = CBlackScholes::CalcOptionPrice(180, 200, 100, 20, 10, kOptionPut, false);
    ASSERT_LT(model, 100);
    EXPECT_EQ(CBlackScholes::CalcOptionPrice(180, 200, 100, 20, 10, kOptionPut, true), 100);
}

TEST(BlackScholes, GammaIsTheSecondDifferenceAndZeroForEqualSteps) {
    const auto price = [](double s) {
        return CBlackScholes::CalcOptionPrice(30, 100, s, 10, 25, kOptionCall, false);
    };
    // The prices are taken forward from the spot, at 100, 101 and 102, not on both sides of it.
    // With a step of 1 the second difference needs no further scaling to be gamma.
    EXPECT_NEAR(CBlackScholes::CalcOptionGamma(30, 100, 100, 10, 25, kOptionCall, false, 1, 2),
                price(102) - 2 * price(101) + price(100), 1e-12);
    // Equal steps, like the zero step for delta below, leave no difference to divide by; the
    // result is 0 rather than NaN.
    EXPECT_EQ(CBlackScholes::CalcOptionGamma(30, 100, 100, 10, 25, kOptionCall, false, 1, 1), 0);
    EXPECT_EQ(CBlackScholes::CalcOptionDelta(30, 100, 100, 10, 25, kOptionCall, false, 0), 0);
}

TEST(BlackScholes, NoInputMakesAnOperationLeaveTheFiniteNumbers) {
    // The large values overflow once multiplied and 1e-300 can underflow. The 100 pairs each
    // special value with an ordinary one.
    const double values[] = {0, -1, 1e300, -1e300, kInf, -kInf, kNaN, 1e-300, 100};
    for (double a : values)
        for (double b : values) {
            // Each special value in each argument, beside ordinary values in the others.
            const double inputs[5][5] = {{a, 100, b, 10, 25},
                                         {30, a, 100, b, 25},
                                         {30, 100, a, 10, b},
                                         {b, 100, 100, a, 25},
                                         {30, b, 100, 10, a}};
            // The columns are days, strike, spot, rate and volatility.
            for (const auto& in : inputs)
                for (int kind : {kOptionCall, kOptionPut}) {
                    // Gamma takes a and b as its two steps, so equal, zero and infinite steps
                    // occur as well. The implied volatility reads the third column as the option's
                    // price and the fifth as the spot. The products given to the last two calls
                    // may already be infinite or NaN.
                    const double results[] = {
                        CBlackScholes::CalcOptionPrice(in[0], in[1], in[2], in[3], in[4], kind, true),
                        CBlackScholes::CalcOptionPrice(in[0], in[1], in[2], in[3], in[4], kind, false),
                        CBlackScholes::CalcOptionVega(in[0], in[1], in[2], in[3], in[4], kind, true, 1),
                        CBlackScholes::CalcOptionDelta(in[0], in[1], in[2], in[3], in[4], kind, false, 1),
                        CBlackScholes::CalcOptionTheta(in[0], in[1], in[2], in[3], in[4], kind, true, 1),
                        CBlackScholes::CalcOptionGamma(in[0], in[1], in[2], in[3], in[4], kind, false, a, b),
                        CBlackScholes::CalcImpliedVolatility(30, in[1], in[2], in[3], in[4], kind),
                        CBlackScholes::RoundToDigits(in[0] * in[2], 2),
                        CBlackScholes::NormalCdf(in[0] * in[1]),
                    };
                    for (double r : results)
                        ASSERT_TRUE(std::isfinite(r)) << a << " " << b << " " << in[0] << " " << in[1] << " "
                                                      << in[2] << " " << in[3] << " " << in[4];
                }
        }
}

TEST(BlackScholes, RoundsHalvesAwayFromZeroAsDecimalDoes) {
    const auto cases = Reference("round");
    ASSERT_FALSE(cases.empty());
    for (const auto& f : cases) {
        // Not const, because RoundToDigitsInPlace writes to it. The plain rounding is checked
        // first, while the value is still unrounded.
        double value = Number(f[1]);
        const int digits = std::atoi(f[2].c_str());
        EXPECT_EQ(CBlackScholes::RoundToDigits(value, digits), Number(f[3])) << f[1] << " to " << digits;
        EXPECT_EQ(CBlackScholes::RoundToDigitsInPlace(value, digits), Number(f[3]));
        EXPECT_EQ(value, Number(f[3]));
    }
    // Past what a 64-bit count of hundredths holds the value has no digits left to round.
    EXPECT_EQ(CBlackScholes::RoundToDigits(3e17, 2), 3e17);
    // At two digits this would be -5e27 hundredths, far beyond the 64-bit limit of about 9.2e18,
    // so the value has to come back unchanged.
    EXPECT_EQ(CBlackScholes::RoundToDigits(-5e25, 2), -5e25);
    EXPECT_EQ(CBlackScholes::RoundToDigits(kNaN, 2), 0);
}

// Counts days as the calendar does, in a zone that changes its clocks.
class DaysBetweenDatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // Copied before setenv runs, since changing the environment may invalidate the pointer
        // from getenv.
        m_zone = zone ? zone : "";
        m_hadZone = zone != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        // Makes the C library read the changed TZ; TearDown needs the same call after restoring
        // it.
        tzset();
    }
    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_zone;
    // Tells an unset TZ from an empty one, so that TearDown removes the variable instead of
    // leaving it set to nothing.
    bool m_hadZone = false;
};

TEST_F(DaysBetweenDatesTest, CountsCalendarDaysAcrossClockChanges) {
    const auto cases = Reference("days");
    ASSERT_FALSE(cases.empty());
    for (const auto& f : cases)
        EXPECT_EQ(CBlackScholes::DaysBetweenDates(f[1], f[2]), std::atoi(f[3].c_str()))
            << f[1] << " - " << f[2];
    // The result is the first date less the second, so swapping the dates swaps the sign.
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("20.12.2025", "15.12.2025"), 5);
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("15.12.2025", "20.12.2025"), -5);
    // Clocks went forward on 31 March 2024, so these two days last 47 hours, and whole 24-hour
    // periods would count just one. The pair below spans the change back in October and lasts 49
    // hours.
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("1.4.2024", "30.3.2024"), 2);
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("28.10.2024", "26.10.2024"), 2);
    // A time after the date, or blanks before its numbers, leave the day as it is.
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("20.12.2025 18:45:00", " 15.12.2025"), 5);
}

TEST_F(DaysBetweenDatesTest, UnreadableDatesCountNoDays) {
    // Besides malformed text, the list has dates that do not exist. These must not roll over into
    // the next month, as 31.02.2025 would into 3 March. The result 0 is also what two equal dates
    // give, so it does not by itself signal an error.
    const char* const unreadable[] = {"",           "abc",        "12.2025",   "0.0.0",
                                      "31.02.2025", "29.02.2025", "1.13.2025", "32.01.2025"};
    for (const char* text : unreadable) {
        EXPECT_EQ(CBlackScholes::DaysBetweenDates(text, "15.12.2025"), 0) << text;
        EXPECT_EQ(CBlackScholes::DaysBetweenDates("15.12.2025", text), 0) << text;
    }
    // 2024 is a leap year, so 29 February is accepted here though it is refused for 2025 above.
    EXPECT_EQ(CBlackScholes::DaysBetweenDates("29.02.2024", "28.02.2024"), 1);
}

}  // namespace
