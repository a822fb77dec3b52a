// The candlestick patterns on hand-made candles: each pattern, and near misses that break one of its
// conditions. Twelve ordinary candles come first, so that "long", "short", "near" and the rest mean
// what the default candle settings make of them: a body of 1, a range of 2, shadows of 0.5.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/talib/TaLib.h"

namespace {

// Fields run open, high, low, close, and the hand-written lists below rely on that order: {100,
// 101.5, 99.5, 101} opens at 100 and closes at 101. A close above the open makes a white candle,
// one below it a black candle.
struct Candle {
    double open, high, low, close;
};

// A white candle, body from 100 to 101, with a shadow of 0.5 at each end. Nearly every expected
// mark below depends on these four numbers through the averages, so changing one moves the
// thresholds of all the tests.
constexpr Candle kOrdinary = {100.0, 101.5, 99.5, 101.0};
// The default settings average over at most ten candles, so twelve give even the first pattern
// candle a full window. They also keep the last candle at or past the look-back: one pattern
// candle sits at index 12 against a look-back of 10 for CDLDOJI, and five end at index 16 against
// 14 for CDLMATHOLD.
constexpr int kOrdinaryCount = 12;

// The library takes each price as its own array, so the candles are stored column by column. The
// four vectors grow together through Add and stay of equal length; the same index in each is one
// candle.
struct Chart {
    std::vector<double> open, high, low, close;

    // The ordinary candles go in first, so pattern candle k lands at index kOrdinaryCount + k, and
    // the last candle of the pattern is the last of the chart.
    explicit Chart(const std::vector<Candle>& pattern) {
        for (int i = 0; i < kOrdinaryCount; ++i) Add(kOrdinary);
        for (const Candle& c : pattern) Add(c);
    }
    void Add(const Candle& c) {
        open.push_back(c.open);
        high.push_back(c.high);
        low.push_back(c.low);
        close.push_back(c.close);
    }
    // An index, not a count, because the library takes an inclusive end. With a pattern of two
    // candles it is 13.
    int Last() const { return static_cast<int>(close.size()) - 1; }
};

// What one call gave back: the look-back, the index of the first candle marked, and the marks from
// there on. The -1 defaults are no valid index, so a field the library left unwritten does not
// pass for a result.
struct Marks {
    int lookback = -1;
    int beg = -1;
    std::vector<int> values;
};

// The marks of the range through the abstract interface, into an output of exactly the range's size.
Marks Mark(const char* name, const Chart& chart, int start, int end, std::optional<double> penetration) {
    // The checks here are EXPECT and not ASSERT, since a fatal assertion can only be used in a
    // function that returns void.
    Marks m;
    const TA_FuncHandle* handle;
    TA_ParamHolder* holder;
    EXPECT_EQ(TA_GetFuncHandle(name, &handle), TA_SUCCESS) << name;
    EXPECT_EQ(TA_ParamHolderAlloc(handle, &holder), TA_SUCCESS);
    // The holder keeps these pointers and reads them only at the call, so the chart must outlive
    // it. The two null pointers stand for volume and open interest, which the candlestick
    // functions do not ask for.
    EXPECT_EQ(TA_SetInputParamPricePtr(holder, 0, chart.open.data(), chart.high.data(), chart.low.data(),
                                       chart.close.data(), nullptr, nullptr),
              TA_SUCCESS);
    // Only the patterns with a penetration have an optional input 0. Left unset, the function's
    // own default applies, which is 0.5 for CDLDARKCLOUDCOVER and 0.3 for CDLEVENINGSTAR.
    if (penetration) {
        EXPECT_EQ(TA_SetOptInputParamReal(holder, 0, *penetration), TA_SUCCESS) << name;
    }
    // Both ends of the range count, hence the + 1. The filler -7 is no value a pattern yields, so
    // a slot that was counted but not written fails the comparison instead of passing for "no
    // mark", which is 0.
    std::vector<int> out(end - start + 1, -7);
    EXPECT_EQ(TA_SetOutputParamIntegerPtr(holder, 0, out.data()), TA_SUCCESS);
    // Asked after the optional input is set, because the look-back is worked out from the
    // parameters in the holder.
    EXPECT_EQ(TA_GetLookback(holder, &m.lookback), TA_SUCCESS);
    int nb = -1;
    EXPECT_EQ(TA_CallFunc(holder, start, end, &m.beg, &nb), TA_SUCCESS) << name;
    // Cuts off the slots that were not filled, so back() and size() speak of real marks only. When
    // the whole range lies inside the look-back, nb is 0 and the result is empty; the max keeps an
    // nb still at -1 from becoming a huge size.
    out.resize(std::max(nb, 0));
    m.values = out;
    TA_ParamHolderFree(holder);
    return m;
}

// One row of a table: the sign of the expected mark gives the direction, 0 means no pattern. The
// penetration stands last and has a default, so rows that want the library's own value can leave
// it out.
struct Case {
    const char* what;
    const char* function;
    std::vector<Candle> pattern;
    int expected;
    std::optional<double> penetration = std::nullopt;
};

// The mark of the last candle, computed over the whole chart and over that candle alone.
void ExpectMarks(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Chart chart(c.pattern);
        // Starting at 0 makes the function move its start up to the look-back, which is why the
        // first index is then compared with it. The averages are rolled forward from there to the
        // last candle.
        const Marks whole = Mark(c.function, chart, 0, chart.Last(), c.penetration);
        // Guards the back() below, which must not be called on an empty vector. A failure leaves
        // this helper, so the remaining rows of the table are not run.
        ASSERT_FALSE(whole.values.empty()) << c.function << ": " << c.what;
        EXPECT_EQ(whole.beg, whole.lookback) << c.function;
        EXPECT_EQ(whole.values.back(), c.expected) << c.function << ": " << c.what;
        // Here start and end are the same index, so the averages must be built from candles before
        // the start, with no rolling. A window off by one in either way of working shows up as two
        // different marks for the same candle.
        const Marks alone = Mark(c.function, chart, chart.Last(), chart.Last(), c.penetration);
        ASSERT_EQ(alone.values.size(), 1u) << c.function;
        EXPECT_EQ(alone.values[0], c.expected) << c.function << ": " << c.what << ", the last candle alone";
    }
}

// With ordinary candles before it, a long body is above 1, a doji body is at most 0.2 (a tenth of
// the range of 2), and a very short shadow is under 0.2. Long and very long shadows are measured
// against the candle's own body: in the CDLTAKURI miss the lower shadow is 0.25 and twice the body
// is 0.3.
TEST(TaLibPatterns, OneCandle) {
    // Some candles serve two functions to tell them apart: {100, 102.5, 99.95, 102} has no lower
    // shadow to speak of, so it is a belt hold, but its upper shadow of 0.5 keeps it from being a
    // closing marubozu. In the CDLRICKSHAWMAN miss the middle of the range is 100 and "near" is
    // 0.4, so a body starting at 100.5 is just too high.
    ExpectMarks({
        {"doji", "CDLDOJI", {{100, 101, 99, 100.1}}, 100},
        {"body above a tenth of the range", "CDLDOJI", {{100, 101, 99, 100.3}}, 0},
        {"dragonfly", "CDLDRAGONFLYDOJI", {{100, 100.05, 98.5, 100.05}}, 100},
        {"dragonfly with an upper shadow", "CDLDRAGONFLYDOJI", {{100, 100.55, 98.5, 100.05}}, 0},
        {"gravestone", "CDLGRAVESTONEDOJI", {{100, 101.5, 99.95, 100.05}}, 100},
        {"gravestone with a lower shadow", "CDLGRAVESTONEDOJI", {{100, 101.5, 99.5, 100.05}}, 0},
        {"long legs", "CDLLONGLEGGEDDOJI", {{100, 101, 99, 100.1}}, 100},
        {"legs no longer than the body", "CDLLONGLEGGEDDOJI", {{100, 100.15, 99.95, 100.1}}, 0},
        {"rickshaw man", "CDLRICKSHAWMAN", {{100, 101, 99, 100.1}}, 100},
        {"body away from the middle", "CDLRICKSHAWMAN", {{100.5, 101.5, 98.5, 100.6}}, 0},
        {"takuri", "CDLTAKURI", {{100, 100.05, 98, 100.05}}, 100},
        {"lower shadow under twice the body", "CDLTAKURI", {{100, 100.15, 99.75, 100.15}}, 0},
        {"white spinning top", "CDLSPINNINGTOP", {{100, 101.2, 98.8, 100.5}}, 100},
        {"black spinning top", "CDLSPINNINGTOP", {{100.5, 101.2, 98.8, 100}}, -100},
        {"upper shadow shorter than the body", "CDLSPINNINGTOP", {{100, 100.8, 98.8, 100.5}}, 0},
        {"high wave", "CDLHIGHWAVE", {{100, 101.5, 98.5, 100.3}}, 100},
        {"upper shadow under twice the body", "CDLHIGHWAVE", {{100, 100.8, 98.5, 100.3}}, 0},
        {"white long line", "CDLLONGLINE", {{100, 102.1, 99.9, 102}}, 100},
        {"black long line", "CDLLONGLINE", {{102, 102.1, 99.9, 100}}, -100},
        {"long upper shadow", "CDLLONGLINE", {{100, 102.6, 99.9, 102}}, 0},
        {"short line", "CDLSHORTLINE", {{100, 100.7, 99.8, 100.5}}, 100},
        {"body longer than the average", "CDLSHORTLINE", {{100, 101.4, 99.8, 101.2}}, 0},
        {"white marubozu", "CDLMARUBOZU", {{100, 102.05, 99.95, 102}}, 100},
        {"black marubozu", "CDLMARUBOZU", {{102, 102.05, 99.95, 100}}, -100},
        {"lower shadow", "CDLMARUBOZU", {{100, 102.05, 99.7, 102}}, 0},
        {"white closing on its high", "CDLCLOSINGMARUBOZU", {{100, 102.05, 99.5, 102}}, 100},
        {"black closing on its low", "CDLCLOSINGMARUBOZU", {{102, 102.5, 99.95, 100}}, -100},
        {"white opening on its low", "CDLCLOSINGMARUBOZU", {{100, 102.5, 99.95, 102}}, 0},
        {"white opening on its low", "CDLBELTHOLD", {{100, 102.5, 99.95, 102}}, 100},
        {"black opening on its high", "CDLBELTHOLD", {{102, 102.05, 99.5, 100}}, -100},
        {"shadows at both ends", "CDLBELTHOLD", {{100, 102.5, 99.5, 102}}, 0},
        {"body no longer than the average", "CDLBELTHOLD", {{100, 100.9, 99.95, 100.8}}, 0},
    });
}

// The first candle of each is measured against ordinary candles; the second against nine of them and the
// first.
TEST(TaLibPatterns, TwoCandles) {
    // The ordinary candle turned round, with the same range and shadows, so a reversal can start
    // from either colour without changing the averages.
    const Candle black = {101, 101.5, 99.5, 100};
    const Candle white = kOrdinary;
    // A body of 3 against an average of 1, so it counts as long. It lifts the average body for the
    // next candle only to (9 + 3) / 10 = 1.2. Its middle, which several rows turn on, is 101.5.
    const Candle longBlack = {103, 103.2, 99.8, 100};
    const Candle longWhite = {100, 103.2, 99.8, 103};
    // A mark of 80 instead of 100 means that the bodies share one end: the white body 99.5 to 101
    // covers the black one from 101 to 100, but only touches its open. "Equal" is 0.05 of an
    // average range of 2, so 0.1: a counterattack closing at 100.02 matches 100, one at 100.2 does
    // not. The dark cloud closing at 101.2 passes the default penetration, 103 - 0.5 * 3 = 101.5,
    // but not 0.7, which asks for less than 100.9.
    ExpectMarks({
        {"white engulfs black", "CDLENGULFING", {black, {99.5, 102, 99, 101.5}}, 100},
        {"black engulfs white", "CDLENGULFING", {white, {101.5, 102, 99, 99.5}}, -100},
        {"closes at the open before", "CDLENGULFING", {black, {99.5, 101.5, 99, 101}}, 80},
        {"small white in a long black",
         "CDLHARAMI",
         {{103, 103.5, 99.5, 100}, {101, 101.8, 100.8, 101.5}},
         100},
        {"small black in a long white",
         "CDLHARAMI",
         {{100, 103.5, 99.5, 103}, {102, 102.2, 101, 101.5}},
         -100},
        {"body down to the close before",
         "CDLHARAMI",
         {{103, 103.5, 99.5, 100}, {100, 101, 99.8, 100.5}},
         80},
        {"doji in a long black", "CDLHARAMICROSS", {{103, 103.5, 99.5, 100}, {101.5, 102, 101, 101.55}}, 100},
        {"small body, no doji", "CDLHARAMICROSS", {{103, 103.5, 99.5, 100}, {101, 101.8, 100.8, 101.5}}, 0},
        {"doji above a long white", "CDLDOJISTAR", {longWhite, {103.5, 104, 103.2, 103.55}}, -100},
        {"doji below a long black", "CDLDOJISTAR", {longBlack, {99.5, 99.8, 99, 99.45}}, 100},
        {"doji without a gap", "CDLDOJISTAR", {longWhite, {102.9, 103.5, 102.5, 102.95}}, 0},
        {"hammer at the low before", "CDLHAMMER", {white, {99.6, 99.8, 98, 99.8}}, 100},
        {"body above the low before", "CDLHAMMER", {white, {100.6, 100.8, 99, 100.8}}, 0},
        {"hanging man at the high before", "CDLHANGINGMAN", {white, {101.3, 101.5, 99.8, 101.5}}, -100},
        {"upper shadow", "CDLHANGINGMAN", {white, {101.3, 101.8, 99.8, 101.5}}, 0},
        {"inverted hammer gapping down", "CDLINVERTEDHAMMER", {black, {99.5, 101, 99.45, 99.7}}, 100},
        {"no gap", "CDLINVERTEDHAMMER", {black, {99.9, 101.4, 99.85, 100.1}}, 0},
        {"shooting star gapping up", "CDLSHOOTINGSTAR", {white, {101.3, 102.8, 101.25, 101.5}}, -100},
        {"lower shadow", "CDLSHOOTINGSTAR", {white, {101.3, 102.8, 101, 101.5}}, 0},
        {"piercing past the middle", "CDLPIERCING", {longBlack, {99.5, 102, 99.3, 101.8}}, 100},
        {"short of the middle", "CDLPIERCING", {longBlack, {99.5, 101.5, 99.3, 101.3}}, 0},
        {"dark cloud past the middle", "CDLDARKCLOUDCOVER", {longWhite, {103.5, 103.7, 101, 101.2}}, -100},
        {"short of a penetration of 0.7",
         "CDLDARKCLOUDCOVER",
         {longWhite, {103.5, 103.7, 101, 101.2}},
         0,
         0.7},
        {"counterattack at the close", "CDLCOUNTERATTACK", {longBlack, {97.5, 100.1, 97.3, 100.02}}, 100},
        {"closes apart", "CDLCOUNTERATTACK", {longBlack, {97.5, 100.3, 97.3, 100.2}}, 0},
        {"homing pigeon", "CDLHOMINGPIGEON", {longBlack, {102, 102.2, 100.5, 101}}, 100},
        {"white second candle", "CDLHOMINGPIGEON", {longBlack, {101, 102.2, 100.5, 102}}, 0},
        {"in neck", "CDLINNECK", {longBlack, {99, 100.2, 98.8, 100.05}}, -100},
        {"closes below the close before", "CDLINNECK", {longBlack, {99, 100.2, 98.8, 99.97}}, 0},
        {"on neck", "CDLONNECK", {longBlack, {99, 99.9, 98.8, 99.85}}, -100},
        {"closes at the close before", "CDLONNECK", {longBlack, {99, 100.2, 98.8, 100.05}}, 0},
        {"thrusting", "CDLTHRUSTING", {longBlack, {99, 101.3, 98.8, 101.2}}, -100},
        {"past the middle", "CDLTHRUSTING", {longBlack, {99, 101.8, 98.8, 101.7}}, 0},
        {"matching low", "CDLMATCHINGLOW", {{102, 102.2, 99.8, 100}, {101, 101.2, 99.9, 100.05}}, 100},
        {"closes apart", "CDLMATCHINGLOW", {{102, 102.2, 99.8, 100}, {101, 101.2, 99.9, 100.3}}, 0},
        {"kicking up", "CDLKICKING", {{103, 103.05, 99.95, 100}, {103.5, 106.55, 103.45, 106.5}}, 100},
        {"kicking down", "CDLKICKING", {{100, 103.05, 99.95, 103}, {99.5, 99.55, 96.45, 96.5}}, -100},
        {"ranges overlap", "CDLKICKING", {{103, 103.05, 99.95, 100}, {103.04, 106.05, 103, 106}}, 0},
        {"the longer black",
         "CDLKICKINGBYLENGTH",
         {{103, 103.05, 99.95, 100}, {103.5, 105.55, 103.45, 105.5}},
         -100},
        {"the longer white",
         "CDLKICKINGBYLENGTH",
         {{103, 103.05, 99.95, 100}, {103.5, 107.55, 103.45, 107.5}},
         100},
        {"separating up",
         "CDLSEPARATINGLINES",
         {{103, 103.2, 100.8, 101}, {103.02, 105.2, 102.98, 105}},
         100},
        {"opens apart", "CDLSEPARATINGLINES", {{103, 103.2, 100.8, 101}, {103.3, 105.2, 103.28, 105}}, 0},
    });
}

// The third candle usually decides, so most misses repeat the first two and change only the third.
// The default look-back reaches at most index 12 for patterns of this length, and the last candle
// stands at 14.
TEST(TaLibPatterns, ThreeCandles) {
    const Candle white = kOrdinary;
    const Candle black = {101, 101.5, 99.5, 100};
    const Candle longBlack = {103, 103.2, 99.8, 100};
    const Candle longWhite = {100, 103.2, 99.8, 103};
    // Its low of 101.8 clears the high of 101.5 of the white candle before it, so both the bodies
    // and the whole ranges leave a gap.
    const Candle gapUp = {102, 103.2, 101.8, 103};
    // The mirror of the gap up: its high of 99.2 stays under the low of 99.5 of the black candle
    // before it.
    const Candle gapDown = {99, 99.2, 97.8, 98};
    // The evening star rows show the penetration at work. The first body runs from 100 to 103, so
    // by default the third must close below 103 - 0.3 * 3 = 102.1; a close of 102.2 gives 0, but
    // with a penetration of 0.0 the limit is 103 and the same candles give -100. The abandoned
    // baby compares whole ranges: a third low of 99.5 clears the doji's high of 99.3, one of 99.2
    // does not.
    ExpectMarks({
        {"two crows", "CDL2CROWS", {longWhite, {104.5, 104.8, 103.6, 104}, {104.2, 104.4, 101, 101.5}}, -100},
        {"closes below the first",
         "CDL2CROWS",
         {longWhite, {104.5, 104.8, 103.6, 104}, {104.2, 104.4, 99.3, 99.5}},
         0},
        {"inside up",
         "CDL3INSIDE",
         {longBlack, {101, 101.8, 100.8, 101.5}, {101.6, 103.6, 101.5, 103.5}},
         100},
        {"inside down",
         "CDL3INSIDE",
         {longWhite, {102, 102.2, 101, 101.5}, {101.4, 101.5, 99.3, 99.5}},
         -100},
        {"short of the first open",
         "CDL3INSIDE",
         {longBlack, {101, 101.8, 100.8, 101.5}, {101.6, 103, 101.5, 102.8}},
         0},
        {"outside up", "CDL3OUTSIDE", {black, {99.5, 102, 99, 101.5}, {101.5, 102.8, 101.3, 102.5}}, 100},
        {"outside down", "CDL3OUTSIDE", {white, {101.5, 102, 99, 99.5}, {99.5, 99.8, 98.5, 98.8}}, -100},
        {"third closes back", "CDL3OUTSIDE", {black, {99.5, 102, 99, 101.5}, {101.5, 102, 100.8, 101}}, 0},
        {"three stars in the south",
         "CDL3STARSINSOUTH",
         {{105, 105.2, 98, 102}, {103, 103.2, 99, 101}, {100.8, 100.85, 100.15, 100.2}},
         100},
        {"third below the second's low",
         "CDL3STARSINSOUTH",
         {{105, 105.2, 98, 102}, {103, 103.2, 99, 101}, {99.5, 99.55, 98.85, 98.9}},
         0},
        {"three white soldiers",
         "CDL3WHITESOLDIERS",
         {{100, 102.1, 99.8, 102}, {101.5, 103.6, 101.3, 103.5}, {103, 105.1, 102.8, 105}},
         100},
        {"upper shadow on the third",
         "CDL3WHITESOLDIERS",
         {{100, 102.1, 99.8, 102}, {101.5, 103.6, 101.3, 103.5}, {103, 105.5, 102.8, 105}},
         0},
        {"abandoned baby at a bottom",
         "CDLABANDONEDBABY",
         {longBlack, {99, 99.3, 98.7, 99.05}, {99.6, 102.2, 99.5, 102}},
         100},
        {"abandoned baby at a top",
         "CDLABANDONEDBABY",
         {longWhite, {104, 104.3, 103.7, 104.05}, {103.4, 103.5, 100.8, 101}},
         -100},
        {"third range touches the doji",
         "CDLABANDONEDBABY",
         {longBlack, {99, 99.3, 98.7, 99.05}, {99.6, 102.2, 99.2, 102}},
         0},
        {"third far smaller",
         "CDLADVANCEBLOCK",
         {longWhite, {102, 105.3, 101.8, 105}, {104.5, 106, 104.3, 105.5}},
         -100},
        {"advance unbroken",
         "CDLADVANCEBLOCK",
         {longWhite, {102, 105.3, 101.8, 105}, {104.5, 107.1, 104.3, 107}},
         0},
        {"evening star",
         "CDLEVENINGSTAR",
         {longWhite, {103.5, 104.2, 103.3, 103.8}, {103.4, 103.5, 100.8, 101}},
         -100},
        {"short of the penetration",
         "CDLEVENINGSTAR",
         {longWhite, {103.5, 104.2, 103.3, 103.8}, {103.4, 103.5, 101.9, 102.2}},
         0},
        {"no penetration needed",
         "CDLEVENINGSTAR",
         {longWhite, {103.5, 104.2, 103.3, 103.8}, {103.4, 103.5, 101.9, 102.2}},
         -100,
         0.0},
        {"evening doji star",
         "CDLEVENINGDOJISTAR",
         {longWhite, {103.5, 104, 103.3, 103.55}, {103.4, 103.5, 100.8, 101}},
         -100},
        {"star without a doji",
         "CDLEVENINGDOJISTAR",
         {longWhite, {103.5, 104.2, 103.3, 103.8}, {103.4, 103.5, 100.8, 101}},
         0},
        {"morning star",
         "CDLMORNINGSTAR",
         {longBlack, {99.5, 99.7, 98.8, 99.2}, {99.6, 102.2, 99.5, 102}},
         100},
        {"star without a gap",
         "CDLMORNINGSTAR",
         {longBlack, {100.3, 100.5, 99.6, 100}, {99.6, 102.2, 99.5, 102}},
         0},
        {"morning doji star",
         "CDLMORNINGDOJISTAR",
         {longBlack, {99.5, 99.7, 99, 99.45}, {99.6, 102.2, 99.5, 102}},
         100},
        {"short of the penetration",
         "CDLMORNINGDOJISTAR",
         {longBlack, {99.5, 99.7, 99, 99.45}, {99.6, 100.7, 99.5, 100.5}},
         0},
        {"side by side up", "CDLGAPSIDESIDEWHITE", {white, gapUp, {102.05, 103.1, 101.9, 103}}, 100},
        {"side by side down",
         "CDLGAPSIDESIDEWHITE",
         {black, {98, 99.2, 97.8, 99}, {98.05, 99.1, 97.9, 99}},
         -100},
        {"opens apart", "CDLGAPSIDESIDEWHITE", {white, gapUp, {102.3, 103.4, 102.1, 103.3}}, 0},
        {"identical crows",
         "CDLIDENTICAL3CROWS",
         {{103, 103.2, 100.95, 101}, {101.02, 101.2, 98.95, 99}, {99.01, 99.2, 96.97, 97}},
         -100},
        {"third opens inside the body",
         "CDLIDENTICAL3CROWS",
         {{103, 103.2, 100.95, 101}, {101.02, 101.2, 98.95, 99}, {99.5, 99.7, 96.97, 97}},
         0},
        {"stalled",
         "CDLSTALLEDPATTERN",
         {longWhite, {102.8, 106.1, 102.6, 106}, {105.9, 106.5, 105.8, 106.3}},
         -100},
        {"upper shadow on the second",
         "CDLSTALLEDPATTERN",
         {longWhite, {102.8, 106.5, 102.6, 106}, {105.9, 106.5, 105.8, 106.3}},
         0},
        {"stick sandwich",
         "CDLSTICKSANDWICH",
         {{102, 102.2, 99.8, 100}, {100.5, 102.5, 100.2, 102}, {102.3, 102.5, 99.9, 100.03}},
         100},
        {"middle trades below the first close",
         "CDLSTICKSANDWICH",
         {{102, 102.2, 99.8, 100}, {100.5, 102.5, 99.9, 102}, {102.3, 102.5, 99.9, 100.03}},
         0},
        {"upside tasuki gap", "CDLTASUKIGAP", {white, gapUp, {102.8, 102.9, 101.6, 101.8}}, 100},
        {"downside tasuki gap", "CDLTASUKIGAP", {black, gapDown, {98.2, 99.4, 98.1, 99.2}}, -100},
        {"opens above the second body", "CDLTASUKIGAP", {white, gapUp, {103.1, 103.2, 101.7, 102.1}}, 0},
        {"tristar at a top",
         "CDLTRISTAR",
         {{100, 100.5, 99.5, 100.05}, {101, 101.5, 100.5, 101.05}, {100.5, 101, 100, 100.55}},
         -100},
        {"tristar at a bottom",
         "CDLTRISTAR",
         {{100, 100.5, 99.5, 100.05}, {99, 99.5, 98.5, 99.05}, {99.5, 100, 99, 99.55}},
         100},
        {"third no doji",
         "CDLTRISTAR",
         {{100, 100.5, 99.5, 100.05}, {101, 101.5, 100.5, 101.05}, {100.5, 101, 100, 100.8}},
         0},
        {"unique three river",
         "CDLUNIQUE3RIVER",
         {longBlack, {102, 102.2, 99, 101}, {99.8, 100.5, 99.5, 100.3}},
         100},
        {"no new low",
         "CDLUNIQUE3RIVER",
         {longBlack, {102, 102.2, 99.9, 101}, {99.8, 100.5, 99.5, 100.3}},
         0},
        {"upside gap two crows",
         "CDLUPSIDEGAP2CROWS",
         {longWhite, {104.5, 104.7, 103.8, 104}, {104.8, 105, 103.3, 103.5}},
         -100},
        {"closes into the first body",
         "CDLUPSIDEGAP2CROWS",
         {longWhite, {104.5, 104.7, 103.8, 104}, {104.8, 105, 102.6, 102.8}},
         0},
        {"upside gap three methods",
         "CDLXSIDEGAP3METHODS",
         {white, gapUp, {102.5, 102.6, 100.2, 100.5}},
         100},
        {"downside gap three methods",
         "CDLXSIDEGAP3METHODS",
         {black, gapDown, {98.5, 100.8, 98.4, 100.5}},
         -100},
        {"closes in the gap", "CDLXSIDEGAP3METHODS", {black, gapDown, {98.5, 99.6, 98.4, 99.5}}, 0},
    });
}

// Each pair of rows shares its opening candles and differs in one, so the mark depends on that
// candle alone. The longest look-back here is 14, for CDLMATHOLD, and five pattern candles end at
// index 16.
TEST(TaLibPatterns, FourAndFiveCandles) {
    const Candle longWhite = {100, 103.2, 99.8, 103};
    // Three rising closes, 101.5, 102.5 and 103.5, each opening inside the body before. The strike
    // must then close below the first open of 100: 99.8 does, 100.2 does not.
    const std::vector<Candle> soldiers = {
        {100, 101.6, 99.8, 101.5}, {101.2, 102.6, 101, 102.5}, {102.3, 103.6, 102.1, 103.5}};
    // Takes the candles by value and returns the longer copy, so the shared prefix stays as it was
    // and can serve both the match and the miss.
    const auto then = [](std::vector<Candle> candles, Candle last) {
        candles.push_back(last);
        return candles;
    };
    // The third candle opens under the second's close of 100 but trades back up to 100.5. The
    // fourth must cover that whole range, shadows included: a low of 98 passes under 98.8, a low
    // of 98.9 does not.
    const std::vector<Candle> marubozus = {
        {105, 105.05, 101.95, 102}, {102, 102.03, 99.97, 100}, {99.5, 100.5, 98.8, 99}};
    // The gap lies between the first close, 102, and the second open, 101.5. The fifth candle has
    // to close inside it, as 101.8 does; 101.2 stops short.
    const std::vector<Candle> breakaway = {{105, 105.2, 101.8, 102},
                                           {101.5, 101.6, 100.4, 100.5},
                                           {100.6, 101, 99.6, 99.8},
                                           {99.8, 100, 98.6, 98.8}};
    // Three black candles, each opening and closing lower than the last. The fourth row candle
    // added to it needs an upper shadow: 1.0 in the match, 0.05 in the miss.
    const std::vector<Candle> ladder = {
        {105, 105.2, 103.8, 104}, {104, 104.2, 102.8, 103}, {103, 103.2, 101.8, 102}};
    // The three small candles stay above half of the first body, 103 - 0.5 * 3 = 101.5, the
    // default penetration. Their highest high is 104.4, and the fifth candle must close above it:
    // 105 does, 104.3 does not.
    const std::vector<Candle> mat = {
        longWhite, {104.2, 104.4, 103.6, 103.8}, {103.6, 103.8, 102.4, 102.6}, {102.8, 103, 101.9, 102.1}};
    // The three small candles drift down inside the first candle's range of 99.8 to 103.2. The
    // fifth must close above the first close of 103, so 104 marks and 102.8 does not.
    const std::vector<Candle> methods = {
        longWhite, {102.8, 103, 102.2, 102.4}, {102.4, 102.6, 101.7, 101.9}, {101.9, 102.1, 101.2, 101.4}};
    ExpectMarks({
        {"three black crows",
         "CDL3BLACKCROWS",
         {{100, 103.5, 99.8, 103},
          {103.2, 103.3, 101.45, 101.5},
          {102, 102.1, 99.95, 100},
          {100.5, 100.6, 98.45, 98.5}},
         -100},
        {"no white candle before",
         "CDL3BLACKCROWS",
         {{103, 103.5, 99.8, 100},
          {103.2, 103.3, 101.45, 101.5},
          {102, 102.1, 99.95, 100},
          {100.5, 100.6, 98.45, 98.5}},
         0},
        {"three-line strike", "CDL3LINESTRIKE", then(soldiers, {103.8, 104, 99.5, 99.8}), 100},
        {"strike short of the first open", "CDL3LINESTRIKE", then(soldiers, {103.8, 104, 100, 100.2}), 0},
        {"concealing baby swallow", "CDLCONCEALBABYSWALL", then(marubozus, {101, 101.2, 98, 98.2}), 100},
        {"last low above the third", "CDLCONCEALBABYSWALL", then(marubozus, {101, 101.2, 98.9, 99.1}), 0},
        {"breakaway from below", "CDLBREAKAWAY", then(breakaway, {99, 101.9, 98.9, 101.8}), 100},
        {"closes short of the gap", "CDLBREAKAWAY", then(breakaway, {99, 101.3, 98.9, 101.2}), 0},
        {"ladder bottom", "CDLLADDERBOTTOM",
         then(then(ladder, {101.8, 102.8, 100.8, 101}), {102, 103.5, 101.9, 103.2}), 100},
        {"fourth without an upper shadow", "CDLLADDERBOTTOM",
         then(then(ladder, {101.8, 101.85, 100.8, 101}), {102, 103.5, 101.9, 103.2}), 0},
        {"mat hold", "CDLMATHOLD", then(mat, {102.3, 105.2, 102.2, 105}), 100},
        {"closes below the reaction highs", "CDLMATHOLD", then(mat, {102.3, 104.4, 102.2, 104.3}), 0},
        {"rising three methods", "CDLRISEFALL3METHODS", then(methods, {101.6, 104.2, 101.5, 104}), 100},
        {"closes below the first close", "CDLRISEFALL3METHODS", then(methods, {101.6, 103, 101.5, 102.8}), 0},
    });
}

// The pattern candle and, within three candles, the close that confirms it.
TEST(TaLibPatterns, HikkakeMarksThePatternAndItsConfirmation) {
    // The range of 98 to 102 strictly holds the next candle's 99 to 101.5, which makes that one an
    // inside bar.
    const Candle mother = {100, 102, 98, 101};
    const Candle inside = {100.5, 101.5, 99, 100.8};
    // Both its high and its low are under those of the inside bar, 101 below 101.5 and 98.5 below
    // 99. The false break downwards is marked 100, as a bullish sign.
    const Candle breakDown = {100, 101, 98.5, 99};
    // Closes at 99.5, under the inside bar's high, so it confirms nothing. Two in a row have the
    // same range and neither is strictly inside the other, so they start no new pattern.
    const Candle quiet = {99, 100, 98.7, 99.5};
    // Its close of 101.8 is above the inside bar's high of 101.5, which confirms the pattern and
    // doubles the mark to 200.
    const Candle confirm = {99.5, 102, 99.3, 101.8};
    const struct {
        const char* what;
        const char* function;
        std::vector<Candle> candles;
        // One mark for each candle of the row, in the same order. A whole series is needed here,
        // since the confirmation falls on a later candle than the pattern. In the modified form
        // the second candle must also close near its low of 98.5: 98.6 is near, 100.5 is not.
        std::vector<int> marks;
    } cases[] = {
        {"confirmed at once", "CDLHIKKAKE", {mother, inside, breakDown, confirm}, {0, 0, 100, 200}},
        {"confirmed on the third candle",
         "CDLHIKKAKE",
         {mother, inside, breakDown, quiet, quiet, confirm},
         {0, 0, 100, 0, 0, 200}},
        {"too late to confirm",
         "CDLHIKKAKE",
         {mother, inside, breakDown, quiet, quiet, quiet, confirm},
         {0, 0, 100, 0, 0, 0, 0}},
        {"upward breakout",
         "CDLHIKKAKE",
         {mother, inside, {101, 102, 99.5, 101.8}, {101.5, 101.6, 98.6, 98.8}},
         {0, 0, -100, -200}},
        {"modified, closing near its low",
         "CDLHIKKAKEMOD",
         {mother,
          {100.8, 101.5, 98.5, 98.6},
          {99, 101, 98.7, 100},
          {99.5, 100.5, 98.2, 98.5},
          {98.8, 101.5, 98.6, 101.3}},
         {0, 0, 0, 100, 200}},
        {"modified, closing away from its low",
         "CDLHIKKAKEMOD",
         {mother,
          {100.8, 101.5, 98.5, 100.5},
          {99, 101, 98.7, 100},
          {99.5, 100.5, 98.2, 98.5},
          {98.8, 101.5, 98.6, 101.3}},
         {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Chart chart(c.candles);
        // Starting at the first pattern candle, past the look-backs of 5 and 10, leaves the start
        // where it is, so m.values lines up with c.marks.
        const int first = kOrdinaryCount;
        const Marks m = Mark(c.function, chart, first, chart.Last(), std::nullopt);
        EXPECT_EQ(m.values, c.marks) << c.function << ": " << c.what;
    }
}

// "Long" is a body longer than the average of the ten before; a doji, a body of a tenth of the average
// range at most. Changing a setting changes the marks and the look-back; restoring it undoes both.
TEST(TaLibPatterns, CandleSettingsChangeWhatThePatternsSee) {
    // One candle with a body of 0.3 and a range of 2, chosen to fall between the limits tried
    // below: 0.2 at the default factor of 0.1 and 0.4 at a factor of 0.2.
    const Chart chart({{100, 101, 99, 100.3}});
    // Computes afresh on each use, so it picks up whatever setting is in force at that moment.
    const auto doji = [&] { return Mark("CDLDOJI", chart, chart.Last(), chart.Last(), std::nullopt); };
    EXPECT_EQ(doji().values, std::vector<int>{0});
    EXPECT_EQ(doji().lookback, 10);

    // The limit becomes 0.2 * 2 = 0.4, above the body of 0.3, and the look-back follows the new
    // period of 3.
    ASSERT_EQ(TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_HighLow, 3, 0.2), TA_SUCCESS);
    EXPECT_EQ(doji().values, std::vector<int>{100});
    EXPECT_EQ(doji().lookback, 3);
    // Still 12: the look-back takes the longest period among the settings the pattern uses, and
    // the body settings left at 10 outweigh the doji's 3. The other 2 are the candles before the
    // last.
    EXPECT_EQ(TA_CDLMORNINGDOJISTAR_Lookback(0.3), 12);

    // A period of 0 compares the candle with its own range.
    ASSERT_EQ(TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_HighLow, 0, 0.1), TA_SUCCESS);
    EXPECT_EQ(doji().values, std::vector<int>{0});
    ASSERT_EQ(TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_HighLow, 0, 0.2), TA_SUCCESS);
    EXPECT_EQ(doji().values, std::vector<int>{100});

    // Against the average body rather than the average range.
    ASSERT_EQ(TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_RealBody, 10, 0.5), TA_SUCCESS);
    EXPECT_EQ(doji().values, std::vector<int>{100});

    ASSERT_EQ(TA_RestoreCandleDefaultSettings(TA_BodyDoji), TA_SUCCESS);
    EXPECT_EQ(doji().values, std::vector<int>{0});
    EXPECT_EQ(doji().lookback, 10);

    // Two settings are changed together to show which pattern follows which. CDLHIKKAKEMOD has 20
    // + 5 from "near", CDLHAMMER 20 + 1 from "near" as its longest period, and CDLBREAKAWAY 15 + 4
    // from the long body.
    ASSERT_EQ(TA_SetCandleSettings(TA_Near, TA_RangeType_HighLow, 20, 0.2), TA_SUCCESS);
    ASSERT_EQ(TA_SetCandleSettings(TA_BodyLong, TA_RangeType_RealBody, 15, 1.0), TA_SUCCESS);
    EXPECT_EQ(TA_CDLHIKKAKEMOD_Lookback(), 25);
    EXPECT_EQ(TA_CDLHAMMER_Lookback(), 21);
    EXPECT_EQ(TA_CDLBREAKAWAY_Lookback(), 19);
    ASSERT_EQ(TA_RestoreCandleDefaultSettings(TA_AllCandleSettings), TA_SUCCESS);
    EXPECT_EQ(TA_CDLHIKKAKEMOD_Lookback(), 10);

    // The calls run while the array is being built, so every code is already there when the loop
    // compares them. TA_AllCandleSettings may be restored but not set, and the type 12 comes right
    // after it.
    const struct {
        const char* what;
        TA_RetCode code;
    } refused[] = {
        {"all settings at once", TA_SetCandleSettings(TA_AllCandleSettings, TA_RangeType_HighLow, 10, 0.1)},
        {"setting past the last",
         TA_SetCandleSettings(TA_CandleSettingType(12), TA_RangeType_HighLow, 10, 0.1)},
        {"unknown range type", TA_SetCandleSettings(TA_BodyDoji, TA_RangeType(3), 10, 0.1)},
        {"negative period", TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_HighLow, -1, 0.1)},
        {"period past 100000", TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_HighLow, 100001, 0.1)},
        {"restore past the last", TA_RestoreCandleDefaultSettings(TA_CandleSettingType(12))},
    };
    for (const auto& r : refused) EXPECT_EQ(r.code, TA_BAD_PARAM) << r.what;
    // The refused calls left the doji setting alone: its period is still the default 10.
    EXPECT_EQ(doji().lookback, 10);
}

// A look-back is the longest averaging period plus the earlier candles the pattern reaches: 10 + 2
// for CDLMORNINGSTAR, 10 + 3 for CDL3BLACKCROWS, 10 + 4 for CDLMATHOLD. CDLENGULFING averages
// nothing and needs only 2. A penetration out of range gives -1, and TA_REAL_DEFAULT asks for the
// default one. The numbers hold only while the candle settings are the defaults.
TEST(TaLibPatterns, LookbacksAtTheDefaultSettings) {
    const struct {
        const char* what;
        int lookback;
        int expected;
    } cases[] = {
        {"CDLDOJI", TA_CDLDOJI_Lookback(), 10},
        {"CDLENGULFING", TA_CDLENGULFING_Lookback(), 2},
        {"CDL3OUTSIDE", TA_CDL3OUTSIDE_Lookback(), 3},
        {"CDLXSIDEGAP3METHODS", TA_CDLXSIDEGAP3METHODS_Lookback(), 2},
        {"CDLHAMMER", TA_CDLHAMMER_Lookback(), 11},
        {"CDLMORNINGSTAR", TA_CDLMORNINGSTAR_Lookback(0.3), 12},
        {"CDLMORNINGSTAR with a negative penetration", TA_CDLMORNINGSTAR_Lookback(-0.1), -1},
        {"CDL3BLACKCROWS", TA_CDL3BLACKCROWS_Lookback(), 13},
        {"CDLMATHOLD", TA_CDLMATHOLD_Lookback(TA_REAL_DEFAULT), 14},
        {"CDLHIKKAKE", TA_CDLHIKKAKE_Lookback(), 5},
        {"CDLHIKKAKEMOD", TA_CDLHIKKAKEMOD_Lookback(), 10},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lookback, c.expected) << c.what;
}

TEST(TaLibPatterns, RefuseBadArguments) {
    // Thirteen candles, so 12 is the last index that may be asked for.
    const Chart chart({{100, 101, 99, 100.1}});
    int out[20], beg, nb;
    const double* o = chart.open.data();
    const double* h = chart.high.data();
    const double* l = chart.low.data();
    const double* c = chart.close.data();
    // Each call breaks one argument and keeps the others valid, so the code returned can only come
    // from that one. A negative start and an end before the start have codes of their own; null
    // arrays and a bad penetration share TA_BAD_PARAM.
    EXPECT_EQ(TA_CDLDOJI(-1, 12, o, h, l, c, &beg, &nb, out), TA_OUT_OF_RANGE_START_INDEX);
    EXPECT_EQ(TA_CDLDOJI(5, 4, o, h, l, c, &beg, &nb, out), TA_OUT_OF_RANGE_END_INDEX);
    EXPECT_EQ(TA_CDLDOJI(0, 12, nullptr, h, l, c, &beg, &nb, out), TA_BAD_PARAM);
    EXPECT_EQ(TA_CDLDOJI(0, 12, o, h, l, c, &beg, &nb, nullptr), TA_BAD_PARAM);
    // The range ends at 12, inside the look-back of 14, yet the call is refused: the parameters
    // are checked before the range is found to be too short.
    EXPECT_EQ(TA_CDLMATHOLD(0, 12, o, h, l, c, -0.5, &beg, &nb, out), TA_BAD_PARAM);
    EXPECT_EQ(TA_CDLHIKKAKEMOD(0, 12, o, h, l, nullptr, &beg, &nb, out), TA_BAD_PARAM);
    // Inside the look-back: no marks.
    EXPECT_EQ(TA_CDLDOJI(0, 9, o, h, l, c, &beg, &nb, out), TA_SUCCESS);
    EXPECT_EQ(nb, 0);
}

// Two threads flip the doji setting while others mark: each result is wholly one setting's.
TEST(TaLibPatterns, AComputationKeepsTheCandleSettingsItStartedWith) {
    std::vector<Candle> candles;
    // The bodies climb from 0 to 0.39 and start over every 40 candles, so they cross the default
    // limit of 0.2 again and again and the two settings disagree at many places.
    for (int i = 0; i < 200; ++i) candles.push_back({100, 101, 99, 100 + 0.01 * (i % 40)});
    const Chart chart(candles);
    const int last = chart.Last();
    // Uses only its own buffers and reads the chart, which no one changes any more, so the threads
    // can call it at the same time. The candle settings are the only thing they share with the
    // flipper.
    auto marks = [&] {
        std::vector<int> out(last + 1);
        int beg, nb;
        TA_CDLDOJI(0, last, chart.open.data(), chart.high.data(), chart.low.data(), chart.close.data(), &beg,
                   &nb, out.data());
        out.resize(nb);
        return out;
    };
    // Both reference results are computed before any thread starts, while the setting stands
    // still.
    const std::vector<int> strict = marks();
    // Differs from the default in range type, period and factor at once. With a period of 3
    // instead of 10 the result is also longer, 209 marks against 202 for the 212 candles, so a
    // computation that took its look-back from one setting and its averages from the other would
    // match neither.
    TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_RealBody, 3, 1.0);
    const std::vector<int> loose = marks();
    TA_RestoreCandleDefaultSettings(TA_AllCandleSettings);
    // If the two were equal, the comparison in the workers could not tell the settings apart and
    // the test would prove nothing.
    ASSERT_NE(strict, loose);

    // Both flags are atomic because they are written in one thread and read in another.
    std::atomic<bool> stop{false}, mixed{false};
    // Switches between the loose setting on even turns and the default on odd ones until told to
    // stop, with no pause, so that changes fall in the middle of computations.
    std::thread flipper([&] {
        for (int i = 0; !stop; ++i) {
            if (i % 2 == 0)
                TA_SetCandleSettings(TA_BodyDoji, TA_RangeType_RealBody, 3, 1.0);
            else
                TA_RestoreCandleDefaultSettings(TA_BodyDoji);
        }
    });
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                const std::vector<int> r = marks();
                // Either result is right, since the setting in force at the start of a call is a
                // matter of timing. The flag is only ever raised, so one bad result among the
                // thousands is not lost.
                if (r != strict && r != loose) mixed = true;
            }
        });
    }
    // The workers are joined before the flipper is stopped, so the setting keeps changing for as
    // long as they compute.
    for (auto& t : workers) t.join();
    stop = true;
    flipper.join();
    // Comes after the flipper is joined; otherwise its last turn could put the loose setting back
    // and leave it to the tests that follow.
    TA_RestoreCandleDefaultSettings(TA_AllCandleSettings);
    EXPECT_FALSE(mixed);
}

}  // namespace
