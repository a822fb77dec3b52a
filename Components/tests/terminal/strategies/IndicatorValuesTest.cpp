// The indicator record of a strategy: its display names, its line, its role bits, and the values kept
// per chart window with a read cursor.

#include <gtest/gtest.h>

#include <cmath>

#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::Library;
using strategies_test::Window;

namespace {

// An empty parameter list keeps what the constructor took from the catalogue, so Make("RSI") holds
// 14. A list that is given replaces those parameters as a whole.
SIndicatorValuesEx Make(const char* function, std::vector<CVarType> parameters = {}, int ox = 0,
                        double oy = 0.0) {
    SIndicatorValuesEx record(function, {}, ox, oy, 0, 0, &Library());
    if (!parameters.empty()) record.parameters = std::move(parameters);
    return record;
}

}  // namespace

// The number format does not follow from the value: BBANDS gets 5.0 and 2.0 and shows 5 and 2.00.
// MA, SMA and BBANDS show their shifts in brackets even at zero, while MACD, RSI and OBV show
// none. The output's name is added for MACD and BBANDS, which have several lines.
TEST(IndicatorValuesTest, DisplayNamesShowParametersOverlayShiftsAndTheLineRead) {
    const struct {
        SIndicatorValuesEx record;
        unsigned line;
        const char* name;
    } cases[] = {
        {Make("MACD", {CVarType(12.0), CVarType(26.0), CVarType(9.0)}), 0, "MACD (12, 26, 9) - outMACD"},
        {Make("MACD", {CVarType(12.0), CVarType(26.0), CVarType(9.0)}), 1,
         "MACD (12, 26, 9) - outMACDSignal"},
        {Make("MA", {CVarType(30.0), CVarType(0.0)}), 0, "MA (30, 0) [0, 0.00]"},
        {Make("SMA", {CVarType(5.0)}, -2, 1.5), 0, "SMA (5) [-2, 1.50]"},
        {Make("BBANDS", {CVarType(5.0), CVarType(2.0), CVarType(2.5), CVarType(0.0)}), 2,
         "BBANDS (5, 2.00, 2.50, 0) [0, 0.00] - outRealLowerBand"},
        {Make("RSI", {CVarType(14.0)}), 0, "RSI (14)"},
        {Make("OBV"), 0, "OBV"},
    };
    for (const auto& c : cases) {
        SIndicatorValuesEx record = c.record;
        record.SetLineIndex(c.line);
        EXPECT_EQ(record.GetDisplayName(), c.name);
        EXPECT_EQ(record.GetLineIndex(), c.line);
    }
}

TEST(IndicatorValuesTest, ALineTheFunctionDoesNotHaveChangesNothing) {
    SIndicatorValuesEx unknown = Make("NOSUCH");
    unknown.SetLineIndex(0);
    EXPECT_EQ(unknown.GetDisplayName(), "");
    EXPECT_EQ(unknown.GetOutputCount(), 0u);

    SIndicatorValuesEx macd = Make("MACD");
    ASSERT_EQ(macd.GetOutputCount(), 3u);
    macd.SetLineIndex(1);
    const std::string named = macd.GetDisplayName();
    macd.SetLineIndex(3);
    EXPECT_EQ(macd.GetLineIndex(), 1u);
    EXPECT_EQ(macd.GetDisplayName(), named);
}

TEST(IndicatorValuesTest, DefaultsComeFromTheCatalogueAndSettingsAreWhatTheUserChanged) {
    SIndicatorValuesEx rsi("RSI", {}, 0, 0.0, 5, 6, &Library());
    ASSERT_EQ(rsi.parameters.size(), 1u);
    EXPECT_EQ(rsi.parameters[0].GetLong(), 14);
    EXPECT_EQ(rsi.GetSignalFlags(), 5);
    EXPECT_TRUE(rsi.IsSignal());
    EXPECT_TRUE(rsi.IsFilter());
    // The call returns the value it replaces. 6 is 4 + 2, so storing 2 drops the 4, and the filter
    // role goes with it.
    EXPECT_EQ(rsi.SetSpecialityProperty(2), 6);
    EXPECT_FALSE(rsi.IsFilter());
    EXPECT_TRUE(rsi.HasSettings());

    SIndicatorValuesEx obv = Make("OBV");
    EXPECT_FALSE(obv.HasSettings());
    // NaN is unequal to every number, 0 included, so this shift counts as changed.
    obv.displacementOY = std::nan("");
    EXPECT_TRUE(obv.HasSettings());
}

// Copying takes over the indicator's description but not its values. A new copy starts with none,
// and an assigned record keeps what it held: here it is named SMA afterwards but still has the
// value added while it was OBV.
TEST(IndicatorValuesTest, ACopyHoldsNoValues) {
    SIndicatorValuesEx record = Make("SMA");
    record.SetLineIndex(0);
    record.AddValue(Window(1), 60, CVarType(1.0));
    const SIndicatorValuesEx copy(record);
    EXPECT_FALSE(copy.HasValues(Window(1)));
    EXPECT_EQ(copy.GetDisplayName(), record.GetDisplayName());
    SIndicatorValuesEx assigned = Make("OBV");
    assigned.AddValue(Window(2), 60, CVarType(2.0));
    assigned = record;
    EXPECT_EQ(assigned.functionName, "SMA");
    EXPECT_TRUE(assigned.HasValues(Window(2)));  // its own values stay
    EXPECT_FALSE(assigned.HasValues(Window(1)));
}

// Times may arrive out of order and are kept sorted. Four calls leave three entries, because the
// second value at 180 replaces the first. The cursor can stand on an entry or past the last one,
// and it is past the last when nothing has moved it.
TEST(IndicatorValuesTest, ValuesAreKeptPerWindowAndTimeAndReadBackFromTheCursor) {
    SIndicatorValuesEx record = Make("SMA");
    const HWND w = Window(1);
    EXPECT_FALSE(record.HasValues(w));
    record.AddValue(w, 120, CVarType(2.0));
    record.AddValue(w, 60, CVarType(1.0));
    record.AddValue(w, 180, CVarType(3.0));
    record.AddValue(w, 180, CVarType(3.5));  // a second value of one time
    EXPECT_EQ(record.GetValueCount(w), 3u);
    CVarType value;
    TimeValue time = 0;
    ASSERT_TRUE(record.GetValueAt(w, 180, value));
    EXPECT_EQ(value.GetDouble(), 3.5);
    // Only an exact time matches, and 100 lies between 60 and 120. A miss still writes the result,
    // so the 3.5 read before is gone.
    EXPECT_FALSE(record.GetValueAt(w, 100, value));
    EXPECT_EQ(value.GetType(), VT_I4);
    EXPECT_EQ(value.GetLong(), -1);
    EXPECT_FALSE(record.HasValues(Window(2)));

    // The cursor is at the end: 0 back is the newest.
    const struct {
        unsigned n;
        bool found;
        TimeValue time;
        double value;
    } back[] = {{0, true, 180, 3.5}, {1, true, 120, 2.0}, {2, true, 60, 1.0}, {3, false, 0, -1}};
    // n back reads the entry n + 1 places before the cursor, so from the end 2 reaches the first
    // of the three entries and 3 runs out. That miss sets the time to 0 and the value to -1.
    for (const auto& c : back) {
        EXPECT_EQ(record.GetValueBack(w, c.n, value, time), c.found) << c.n;
        EXPECT_EQ(time, c.time) << c.n;
        EXPECT_EQ(value.GetDouble(), c.value) << c.n;
    }
    // The result is the number of entries after the one at exactly this time. 30 lies before the
    // first entry and 150 in a gap, so both give -1.
    EXPECT_EQ(record.GetBarsFromEnd(w, 180), 0);
    EXPECT_EQ(record.GetBarsFromEnd(w, 60), 2);
    EXPECT_EQ(record.GetBarsFromEnd(w, 30), -1);
    EXPECT_EQ(record.GetBarsFromEnd(w, 150), -1);

    // To the first time after 100: 0 back is the latest time not after it.
    record.SetCursor(w, 100);
    ASSERT_TRUE(record.GetValueBack(w, 0, value, time));
    EXPECT_EQ(time, 60);
    EXPECT_TRUE(record.MoveCursorNext(w));
    ASSERT_TRUE(record.GetValueBack(w, 0, value, time));
    EXPECT_EQ(time, 120);
    // The step from the last entry to the end still counts as a move; only a cursor already at the
    // end returns false.
    EXPECT_TRUE(record.MoveCursorNext(w));
    EXPECT_FALSE(record.MoveCursorNext(w));
    // Later than every time: the cursor stands on the last entry, not past it.
    record.SetCursor(w, 1000);
    ASSERT_TRUE(record.GetValueBack(w, 0, value, time));
    EXPECT_EQ(time, 120);
    record.ResetCursor(w);
    ASSERT_TRUE(record.GetValueBack(w, 0, value, time));
    EXPECT_EQ(time, 180);

    record.ClearValues(w);
    EXPECT_FALSE(record.HasValues(w));
    EXPECT_FALSE(record.GetValueBack(w, 0, value, time));
}

TEST(IndicatorValuesTest, OneEntryBeforeACursorOnItFindsNothing) {
    SIndicatorValuesEx record = Make("SMA");
    record.AddValue(Window(1), 60, CVarType(1.0));
    record.SetCursor(Window(1), 1000);
    CVarType value;
    TimeValue time = 5;
    EXPECT_FALSE(record.GetValueBack(Window(1), 0, value, time));
    EXPECT_EQ(time, 0);
    // Unknown windows get an empty entry from the cursor calls and still read nothing.
    record.ResetCursor(Window(3));
    EXPECT_FALSE(record.MoveCursorNext(Window(4)));
    EXPECT_FALSE(record.HasValues(Window(3)));
}

// displacementOX is added to the steps asked for: with a shift of 2, 0 back becomes 2 back, and 3
// back becomes 5 back, which would need a sixth entry.
TEST(IndicatorValuesTest, TheTimeDisplacementShiftsReadingBack) {
    SIndicatorValuesEx record = Make("SMA", {}, 2);
    const HWND w = Window(1);
    for (int i = 1; i <= 5; ++i) record.AddValue(w, 60 * i, CVarType(static_cast<double>(i)));
    CVarType value;
    TimeValue time = 0;
    ASSERT_TRUE(record.GetValueBack(w, 0, value, time));
    EXPECT_EQ(time, 180);  // three entries before the cursor at the end
    // No entry follows 300, and the shift is taken off: 0 - 2 = -2.
    EXPECT_EQ(record.GetBarsFromEnd(w, 300), -2);
    EXPECT_FALSE(record.GetValueBack(w, 3, value, time));
    // A negative sum of steps finds nothing.
    record.displacementOX = -1;
    EXPECT_FALSE(record.GetValueBack(w, 0, value, time));
    // 1 - 1 = 0 steps back gives the newest entry. The shift applies at reading, so the stored
    // values need not be added again.
    EXPECT_TRUE(record.GetValueBack(w, 1, value, time));
    EXPECT_EQ(time, 300);
}
