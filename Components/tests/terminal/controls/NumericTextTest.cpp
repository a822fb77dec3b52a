/*
 * Checks the text side of numeric edit fields: how many decimals a step implies, which characters
 * count as punctuation, how typed text is normalized, and how a step changes it within bounds.
 * Most checks run over tables of cases. The decimal places are compared with Python's decimal
 * module, and a final sweep steps onto two-decimal bounds from both sides.
 */
#include "terminal/controls/NumericText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Python's decimal reads the step's shortest text and counts the places of its last digit.
std::vector<int> PythonPlaces(const std::vector<std::string>& steps) {
    // Gives a Python list body such as '0.01','0.25', where the trailing comma is allowed. The
    // steps must hold no quotes, since they are placed inside a quoted shell command.
    std::string list;
    for (const std::string& s : steps) list += "'" + s + "',";
    // normalize() drops trailing zeros, so the negated exponent is the number of places: 0.25
    // gives 2 and 1e-7 gives 7. Steps of 1 or more are set to 0, which is why 2.5 expects 0 and
    // not 1.
    const std::string command =
        "python3 -c \"from decimal import Decimal\nfor s in [" + list +
        "]: print(max(0, -Decimal(s).normalize().as_tuple().exponent) if Decimal(s) < 1 else 0)\"";
    std::vector<int> places;
    // Without a working python3 the pipe yields no numbers and the result stays empty; the caller
    // takes a wrong count as the sign to skip.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        int n = 0;
        while (std::fscanf(pipe, "%d", &n) == 1) places.push_back(n);
        pclose(pipe);
    }
    return places;
}

TEST(NumericText, DecimalPlacesOfStepsAgreeWithPythonsDecimal) {
    const std::vector<std::string> steps = {"0.01", "0.25",  "0.0005", "1e-7",  "0.5",  "0.1",
                                            "0.05", "0.125", "0.0025", "0.001", "1e-5", "1e-6",
                                            "3e-6", "0.75",  "1",      "5",     "2.5",  "100"};
    const std::vector<int> expected = PythonPlaces(steps);
    // This also keeps expected[k] in range in the loop below.
    if (expected.size() != steps.size()) GTEST_SKIP() << "python3 is not at hand";
    for (size_t k = 0; k < steps.size(); ++k)
        EXPECT_EQ(GetDecimalPlaces(std::stod(steps[k])), expected[k]) << "step " << steps[k];
    EXPECT_EQ(GetDecimalPlaces(0), 0);
    EXPECT_EQ(GetDecimalPlaces(-0.01), 0) << "a negative step has no places";
}

TEST(NumericText, PunctuationIsPrintableAsciiButMinusAndUnderscore) {
    std::string punctuation;
    // The range takes in the space and the upper half of the byte values, to show that neither is
    // counted as punctuation.
    for (int c = 0x20; c < 0x100; ++c)
        if (IsPunctuation(static_cast<char>(c))) punctuation += static_cast<char>(c);
    EXPECT_EQ(punctuation, "!\"#$%&'()*+,./:;<=>?@[\\]^`{|}~");
}

TEST(NumericText, NormalizesOnlyTheNumberTheTextHolds) {
    // `decimals` is the number of places a plain number is brought to: with 2, "12" becomes
    // "12.00", and with 1, "1339.500000" loses only zeros. "1339.55" with 1 would lose a digit, so
    // it stays as typed. Where punctuation is barred the point itself goes, and "1.5" becomes "15"
    // with no decimals added.
    struct Case {
        const char* text;
        unsigned style;
        int decimals;
        const char* shown;
    } cases[] = {
        {"12", kEditNumeric, 2, "12.00"},
        {"1 339", kEditNumeric | kEditInteger, 0, "1339"},
        {"1339.500000", kEditNumeric, 1, "1339.5"},
        {"7", kEditNumeric | kEditInteger | kEditAtLeastOne, 0, "7"},
        // Nothing is cut, rounded or raised on the way: the field's reader refuses these by name.
        {"12abc", kEditNumeric, 2, "12abc"},
        {"-5", kEditNumeric | kEditNotNegative, 2, "-5"},
        {"0.3", kEditNumeric | kEditAtLeastOne, 1, "0.3"},
        {"7.9", kEditNumeric | kEditInteger, 2, "7.9"},
        {"3,7", kEditNumeric | kEditInteger, 0, "3,7"},
        {"-3", kEditNumeric | kEditInteger | kEditAtLeastOne, 0, "-3"},
        {"1339.55", kEditNumeric, 1, "1339.55"},
        {"1.005", kEditNumeric, 0, "1.005"},
        {"1e20", kEditNumeric, 2, "1e20"},
        {"a.b,c-d_e!", kEditNoPunctuation, 2, "abc-d_e"},
        {"1.5", kEditNumeric | kEditNoPunctuation, 2, "15"},
        {"", kEditNumeric, 2, ""},
        {"x y", 0, 2, "x y"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeEditText(c.text, c.style, c.decimals), c.shown) << c.text;
}

TEST(NumericText, StepsHoldAtTheBounds) {
    // The fields are the upper bound, whether there is a lower one, and the lower bound. An upper
    // bound of zero or less does not limit: 1.5 goes to 1.51 under `none`, and 5 to 5.01 under -1.
    const SEditBounds none{};
    const SEditBounds hundred{100, false, 0};
    const SEditBounds fromTen{0, true, 10};
    // A negative delta raises the value and a positive one lowers it, so 3 steps of 0.01 take 1.5
    // to 1.47. Integer fields move by 1 whatever the step: 7 with step 10 gives 8. A step down
    // past the minimum is not taken: 10.2 less 0.25 is 9.95, under 10, so 10.20 stays, while 3,
    // already below, is brought up to 10.00. Empty text counts as zero.
    struct Case {
        const char* text;
        unsigned style;
        double step;
        SEditBounds bounds;
        int delta;
        const char* result;
    } cases[] = {
        {"1.5", kEditNumeric, 0.01, none, -1, "1.51"},
        {"7", kEditNumeric | kEditInteger, 10, none, -1, "8"},
        {"99.99", kEditNumeric, 0.01, hundred, -1, "100.00"},
        {"100.00", kEditNumeric, 0.01, hundred, -1, "100.00"},
        {"150", kEditNumeric, 0.01, hundred, -1, "100.00"},
        {"150", kEditNumeric, 0.01, hundred, 1, "100.00"},
        {"5", kEditNumeric, 0.01, SEditBounds{-1, false, 0}, -1, "5.01"},
        {"10.2", kEditNumeric, 0.25, fromTen, 1, "10.20"},
        {"3", kEditNumeric, 0.25, fromTen, 1, "10.00"},
        {"0.00", kEditNumeric | kEditNotNegative, 0.01, none, 1, "0.00"},
        {"20", kEditNumeric, 5, none, -1, "25.00"},
        {"", kEditNumeric, 0.0005, none, -1, "0.0005"},
        {"1.5", kEditNumeric, 0.01, none, 3, "1.47"},
        {"1 339", kEditNumeric | kEditInteger, 1, none, -1, "1340"},
        {"12abc", kEditNumeric, 0.01, none, -1, "12abc"},  // no number to step from
        // Bounds are compared as the edit writes its values, not as binary fractions.
        {"1.1", kEditNumeric, 0.1, SEditBounds{1.2, false, 0}, -1, "1.2"},
        {"1.2", kEditNumeric, 0.1, SEditBounds{1.2, false, 0}, -1, "1.2"},
        {"0.3", kEditNumeric, 0.1, SEditBounds{0, true, 0.2}, 1, "0.2"},
        {"1.2", kEditNumeric, 0.1, SEditBounds{1.25, false, 0}, -1, "1.2"},
        {"1.1", kEditNumeric, 0.1, SEditBounds{1.1 + 0.1, false, 0}, -1, "1.2"},
    };
    // The places come from the step. A step of 5 has none, yet a field that is not an integer one
    // still shows two, as in 25.00.
    for (const Case& c : cases)
        EXPECT_EQ(StepEditText(c.text, c.style, c.step, GetDecimalPlaces(c.step), c.bounds, c.delta),
                  c.result)
            << c.text << " by " << c.delta;
}

// Every two-decimal bound is reached by a step from next to it, from either side.
TEST(NumericText, EveryTwoDecimalBoundIsReachedByAStep) {
    std::vector<std::string> missed;
    // Starting at 2 keeps the value below the bound at 0.01 or more; the sweep covers 0.02 to
    // 19.99.
    for (int cents = 2; cents < 2000; ++cents) {
        char bound[32], below[32], above[32];
        std::snprintf(bound, sizeof bound, "%.2f", cents / 100.0);
        std::snprintf(below, sizeof below, "%.2f", (cents - 1) / 100.0);
        std::snprintf(above, sizeof above, "%.2f", (cents + 1) / 100.0);
        // The bound is read back from its printed text, so it is the number that text stands for,
        // not the result of the division.
        const double value = ReadNumber(bound);
        if (StepEditText(below, kEditNumeric, 0.01, 2, SEditBounds{value, false, 0}, -1) != bound)
            missed.push_back(std::string("max ") + bound);
        if (StepEditText(above, kEditNumeric, 0.01, 2, SEditBounds{0, true, value}, 1) != bound)
            missed.push_back(std::string("min ") + bound);
    }
    // The message is built only when the expectation fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(missed.empty()) << missed.size() << " missed, the first " << missed.front();
}

}  // namespace
