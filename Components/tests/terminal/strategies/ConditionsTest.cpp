// Conditions of a strategy: the six operators against indicator, constant and missing subjects, the
// per-window state with a filter's latch and a signal's once-per-candle rule, copies, ids and the
// order the editor shows them in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyTestSupport.h"

using strategies_test::CRecordingLog;
using strategies_test::Library;
using strategies_test::Window;

namespace {

// Candles 60 (previous), 120 (tested) and 180 (the newest, still forming).
constexpr TimeValue kPrevious = 60;
// Check looks at the candle just before the newest one, so with values at 60, 120 and 180 it
// judges 120 and uses 60 only for the crossing operators.
constexpr TimeValue kTested = 120;
constexpr TimeValue kNewest = 180;

// Holds one strategy with two indicators: A() is the one the condition watches, B() serves as a
// subject when a case compares two indicators. Google Test builds a new fixture for each test, so
// no latch or fired time passes from one test to the next.
class ConditionsTest : public testing::Test {
protected:
    // The records get empty parameters and take their defaults, which is where the keys "RSI (14)"
    // and "MOM (10)" come from. A(), B() and Bind depend on these exact names.
    ConditionsTest() {
        std::vector<SIndicatorValuesEx> indicators;
        for (const char* function : {"RSI", "MOM"}) {
            SIndicatorValuesEx record(function, {}, 0, 0.0, 1, 2, &Library());
            record.SetLineIndex(0);
            indicators.push_back(record);
        }
        CStrategyBuilder(strategy).SetIndicators(indicators);
    }
    SIndicatorValuesEx& A() { return strategy.GetIndicators().at("RSI (14)"); }
    SIndicatorValuesEx& B() { return strategy.GetIndicators().at("MOM (10)"); }
    // The previous and the tested value of an indicator in the window, and a newest one.
    static void Fill(SIndicatorValuesEx& record, HWND window, CVarType previous, CVarType tested) {
        // Earlier values of this window must go first, or a table row would be judged on a series
        // that still holds the candles of the row before.
        record.ClearValues(window);
        record.AddValue(window, kPrevious, previous);
        record.AddValue(window, kTested, tested);
        // Without this value 120 would be the newest candle and Check would judge 60. The 0.0 also
        // exposes a read of the wrong candle: in "less at equal values" 5 < 5 fails, while 0 < 5
        // would hold.
        record.AddValue(window, kNewest, CVarType(0.0));
    }
    // Replaces all conditions of the strategy by a single new one, with no state and no fired
    // time. The reference points into the strategy's own list, so use it only until the next Bind.
    SStrategyCondition& Bind(int op, std::unique_ptr<ISubjectType> subject, bool isSignal = true) {
        SStrategyCondition condition;
        condition.indicatorName = "RSI (14)";
        condition.isSignal = isSignal;
        condition.SetOperator(CreateOperator(op));
        condition.SetSubject(std::move(subject));
        // The condition goes through the builder because it carries only an indicator name so far;
        // the builder ties it to the strategy's record of that name. The subject may be null,
        // which one test uses.
        CStrategyBuilder(strategy).SetConditions({condition});
        return strategy.GetConditions().front();
    }

    CStrategy strategy;
    CRecordingLog log;
};

std::unique_ptr<ISubjectType> Constant(double value) { return std::make_unique<CSubjectTypeValue>(value); }
// The name need not belong to an indicator of the strategy. An unknown one, such as "CCI (14)"
// here, simply yields no value, and the condition does not hold.
std::unique_ptr<ISubjectType> Other(const char* name) { return std::make_unique<CSubjectTypeOther>(name); }

}  // namespace

// The expected codes follow the path through Check: 6 or 7 when the less or larger operator
// starts, 8 or 9 for its result, then 10 when the condition holds or 11 when it does not. With 5
// against 6, less gives 6, 8, 10. If the subject has no value, the operator stops before its
// result and only 7, 11 remain. The equal and crossing operators log nothing themselves, so just
// 10 or 11 is seen.
TEST_F(ConditionsTest, OperatorsCompareTheTestedCandleWithItsSubject) {
    const struct {
        const char* what;
        int op;
        // A factory and not a finished subject, since a unique_ptr cannot be moved out of a const
        // table and Bind takes ownership of what it gets.
        std::function<std::unique_ptr<ISubjectType>()> subject;
        CVarType previous, tested;            // the indicator
        // An empty value means that the other indicator gets no candle at that time at all, not a
        // candle with an empty value.
        CVarType otherPrevious, otherTested;  // the other indicator, when the subject is it
        bool holds;
        std::vector<int> events;
    } cases[] = {
        {"less", kOperatorLess, [] { return Constant(6); }, 0.0, 5.0, {}, {}, true, {6, 8, 10}},
        {"less at equal values",
         kOperatorLess,
         [] { return Constant(5); },
         0.0,
         5.0,
         {},
         {},
         false,
         {6, 9, 11}},
        {"less than the constant -1",
         kOperatorLess,
         [] { return Constant(-1); },
         0.0,
         -5.0,
         {},
         {},
         true,
         {6, 8, 10}},
        {"less than the constant -1.7",
         kOperatorLess,
         [] { return Constant(-1.7); },
         0.0,
         -1.0,
         {},
         {},
         false,
         {6, 9, 11}},
        {"larger than another indicator",
         kOperatorLarger,
         [] { return Other("MOM (10)"); },
         0.0,
         5.0,
         0.0,
         4.0,
         true,
         {7, 8, 10}},
        {"larger than an indicator the strategy lacks",
         kOperatorLarger,
         [] { return Other("CCI (14)"); },
         0.0,
         5.0,
         {},
         {},
         false,
         {7, 11}},
        {"larger than another indicator without a value there",
         kOperatorLarger,
         [] { return Other("MOM (10)"); },
         0.0,
         5.0,
         {},
         {},
         false,
         {7, 11}},
        {"equal within 1e-8",
         kOperatorEqual,
         [] { return Constant(1.0); },
         0.0,
         1.000000001,
         {},
         {},
         true,
         {10}},
        {"equal, 1e-7 apart",
         kOperatorEqual,
         [] { return Constant(1.0); },
         0.0,
         1.0000001,
         {},
         {},
         false,
         {11}},
        {"equal across value kinds",
         kOperatorEqual,
         [] { return Constant(5.0); },
         0.0,
         CVarType(5),
         {},
         {},
         false,
         {11}},
        {"falls through from above",
         kOperatorCrossUp,
         [] { return Other("MOM (10)"); },
         10.0,
         9.0,
         10.0,
         10.0,
         true,
         {10}},
        {"was below already",
         kOperatorCrossUp,
         [] { return Other("MOM (10)"); },
         9.5,
         9.0,
         10.0,
         10.0,
         false,
         {11}},
        {"stays on the subject",
         kOperatorCrossUp,
         [] { return Constant(10); },
         10.0,
         10.0,
         {},
         {},
         false,
         {11}},
        {"rises through from below",
         kOperatorCrossDown,
         [] { return Constant(10); },
         10.0,
         11.0,
         {},
         {},
         true,
         {10}},
        {"rises, subject missing on the previous candle",
         kOperatorCrossDown,
         [] { return Other("MOM (10)"); },
         9.0,
         11.0,
         {},
         10.0,
         false,
         {11}},
        {"not used", kOperatorDoNothing, [] { return Constant(10); }, 10.0, 11.0, {}, {}, false, {11}},
    };
    // In the crossing rows, equality on the previous candle counts as the starting side. From 10
    // against 10 to 9 against 10 kOperatorCrossUp holds; from 9.5 to 9 it does not, as the value
    // was below already. kOperatorCrossDown is the mirror image: from 10 to 11 against 10 it
    // holds. Staying at 10 crosses nothing.
    const HWND w = Window(1);
    for (const auto& c : cases) {
        Fill(A(), w, c.previous, c.tested);
        // Fill touches only A(), so the other indicator has to be emptied here for the rows that
        // expect it to lack a value.
        B().ClearValues(w);
        if (!c.otherPrevious.IsEmpty()) B().AddValue(w, kPrevious, c.otherPrevious);
        if (!c.otherTested.IsEmpty()) B().AddValue(w, kTested, c.otherTested);
        // Binding anew for each row matters: a signal holds once per candle, and all rows use
        // candle 120, so a condition reused from an earlier row would be refused.
        SStrategyCondition& condition = Bind(c.op, c.subject());
        log.events.clear();
        EXPECT_EQ(condition.Check(w, &log), c.holds) << c.what;
        EXPECT_EQ(condition.GetState(w), c.holds) << c.what;
        EXPECT_EQ(log.Codes(), c.events) << c.what;
        // The operator that is not used reads no candle.
        for (const auto& e : log.events)
            EXPECT_EQ(e.candleTime, c.op == kOperatorDoNothing ? 0 : kTested) << c.what;
        // The fired time is that of the judged candle, 120, not of the newest one, and it reads as
        // 0 for a window where the condition has never held.
        EXPECT_EQ(condition.GetLastFired(w), c.holds ? kTested : 0) << c.what;
        // The same test at the tested candle's time.
        condition.ResetState(w);
        // The fired time has to go as well as the state, because a signal that fired for candle
        // 120 does not hold for it a second time.
        condition.lastFired.clear();
        // CheckAt is given the candle's time instead of working it out from the newest candle, and
        // must reach the same answer. It runs without a log here, which is optional.
        EXPECT_EQ(condition.CheckAt(w, kTested), c.holds) << c.what;
    }
}

// Only 120 and 180 have values. The tested 11 is above 10, but with no candle before it there is
// no side to have come from, so the cross must not hold.
TEST_F(ConditionsTest, ACrossNeedsTwoCandles) {
    const HWND w = Window(1);
    SStrategyCondition& condition = Bind(kOperatorCrossDown, Constant(10));
    A().AddValue(w, kTested, CVarType(11.0));
    A().AddValue(w, kNewest, CVarType(0.0));
    EXPECT_FALSE(condition.Check(w));
    // Two candles reported at one time cross nothing either.
    EXPECT_FALSE(condition.CheckAt(w, 999));
}

// A filter latches: once it has held, Check returns true from the stored state without looking at
// values until ResetState clears it.
TEST_F(ConditionsTest, AFilterStaysTrueUntilItsStateIsReset) {
    const HWND w = Window(1);
    SStrategyCondition& filter = Bind(kOperatorLess, Constant(6), false);
    Fill(A(), w, 0.0, 5.0);
    ASSERT_TRUE(filter.Check(w, &log));
    // 7 is not below 6, so a true result after this can come only from the latch.
    Fill(A(), w, 0.0, 7.0);
    log.events.clear();
    EXPECT_TRUE(filter.Check(w, &log));
    EXPECT_TRUE(log.events.empty());  // the operator did not run
    filter.ResetState(w);
    // With the latch gone the operator runs on the present values, 7 < 6 fails, and the full trail
    // 6, 9, 11 appears in the log again.
    EXPECT_FALSE(filter.Check(w, &log));
    EXPECT_EQ(log.Codes(), (std::vector<int>{6, 9, 11}));
}

// A signal does not latch but is used up: after it fires for a candle, it cannot hold for that
// candle again in the same window. State and fired time are kept per window, so two windows with
// the same values fire separately.
TEST_F(ConditionsTest, ASignalHoldsOncePerCandleAndEachWindowOnItsOwn) {
    SStrategyCondition& signal = Bind(kOperatorLess, Constant(6));
    Fill(A(), Window(1), 0.0, 5.0);
    Fill(A(), Window(2), 0.0, 5.0);
    ASSERT_TRUE(signal.Check(Window(1), &log));
    log.events.clear();
    EXPECT_FALSE(signal.Check(Window(1), &log));
    // The operator still runs and still holds, giving 6 and 8; only then is the candle found to
    // have fired already, and 12 takes the place of 10.
    EXPECT_EQ(log.Codes(), (std::vector<int>{6, 8, 12}));
    // The refused second check also turns the stored state back to false, so GetState does not
    // keep reporting a signal that has been used up.
    EXPECT_FALSE(signal.GetState(Window(1)));
    // The other window has not fired on its candle yet.
    EXPECT_TRUE(signal.Check(Window(2)));
    // A new candle fires again.
    A().AddValue(Window(1), 240, CVarType(0.0));
    A().ClearValues(Window(1));
    // With 240 as the newest candle the judged one moves on to 180. It is later than the fired
    // time 120, so the signal may hold again, and 180 becomes the new fired time.
    for (TimeValue t : {kPrevious, kTested, kNewest, TimeValue(240)})
        A().AddValue(Window(1), t, CVarType(5.0));
    EXPECT_TRUE(signal.Check(Window(1)));
    EXPECT_EQ(signal.GetLastFired(Window(1)), kNewest);
}

TEST_F(ConditionsTest, ConditionsWithoutIndicatorSubjectOrOperatorRecordNothing) {
    // It never passes through the builder, so it has an operator and a subject but no indicator to
    // read.
    SStrategyCondition unbound;
    unbound.SetOperator(CreateOperator(kOperatorLess));
    unbound.SetSubject(Constant(1));
    EXPECT_FALSE(unbound.Check(Window(1), &log));
    SStrategyCondition& noSubject = Bind(kOperatorLess, nullptr);
    // The candles are there, which leaves the missing subject as the one reason for the check to
    // fail.
    Fill(A(), Window(1), 0.0, 0.0);
    EXPECT_FALSE(noSubject.Check(Window(1), &log));
    EXPECT_TRUE(log.events.empty());
    // Such a check leaves no entry for the window, not even a false one.
    EXPECT_TRUE(noSubject.state.empty());
}

TEST_F(ConditionsTest, ACopyOwnsItsSubjectAndOperatorAndSharesTheIndicator) {
    SStrategyCondition& first = Bind(kOperatorCrossUp, Constant(3));
    first.SetVolume(10);
    // -2 is refused and the 10 stays, whereas -1 is accepted; it is also the volume of a condition
    // on which none has been set.
    first.SetVolume(-2);
    EXPECT_EQ(first.GetVolume(), 10);
    first.SetVolume(-1);
    EXPECT_EQ(first.GetVolume(), -1);
    SStrategyCondition copy = first;
    // The indicator record belongs to the strategy, so both conditions point to the same one. The
    // subject and the operator belong to the condition and are cloned, so changing the copy's
    // constant to 4 leaves the 3 of the first alone.
    EXPECT_EQ(copy.GetIndicator(), first.GetIndicator());
    EXPECT_NE(copy.GetSubject(), first.GetSubject());
    EXPECT_NE(copy.GetOperator(), first.GetOperator());
    EXPECT_EQ(copy.GetOperator()->GetType(), kOperatorCrossUp);
    copy.SetSubject(Constant(4));
    EXPECT_EQ(static_cast<CSubjectTypeValue*>(first.GetSubject())->GetConstant(), 3.0);
    // Self-assignment must not drop the subject before it has been cloned, or the text checked
    // next would have nothing to come from.
    copy = copy;
    EXPECT_EQ(copy.GetSubject()->GetText(), "4.00000");
}

TEST(SubjectsTest, KindsTextsAndConstantRanges) {
    // Subjects and operators are both numbered 0 to 5, and a clone keeps its kind. Numbers outside
    // that range give null instead of a default object.
    for (int kind = 0; kind <= 5; ++kind) {
        ASSERT_TRUE(CreateSubject(kind)) << kind;
        EXPECT_EQ(CreateSubject(kind)->GetType(), kind);
        EXPECT_EQ(CreateSubject(kind)->Clone()->GetType(), kind);
        EXPECT_EQ(CreateOperator(kind)->GetType(), kind);
    }
    EXPECT_EQ(CreateSubject(6), nullptr);
    EXPECT_EQ(CreateSubject(-1), nullptr);
    EXPECT_EQ(CreateOperator(6), nullptr);
    EXPECT_EQ(CreateSubject(kSubjectCandleHigh)->GetCandleField(), 2);
    // The text means "crosses from above", which agrees with the behaviour in the table above:
    // despite its name, kOperatorCrossUp holds when the value falls through the subject.
    EXPECT_EQ(CreateOperator(kOperatorCrossUp)->GetText(), "пересекает сверху");
    EXPECT_EQ(CreateOperator(kOperatorDoNothing)->GetText(), "Не используется");

    // Reading a constant is lenient: leading spaces and a plus sign are accepted, and reading
    // stops at the first character that does not fit, so "  +1.5abc" is 1.5. Text without a number
    // and numbers beyond the range of a double, such as 1e400, become 0. GetText rounds to five
    // decimals, while the stored value keeps its digits.
    const struct {
        const char* text;
        double value;
        const char* shown;
    } constants[] = {{"0.1", 0.1, "0.10000"},  {"12.5", 12.5, "12.50000"}, {"  +1.5abc", 1.5, "1.50000"},
                     {"abc", 0.0, "0.00000"},  {"-1.7", -1.7, "-1.70000"}, {"0.123456", 0.123456, "0.12346"},
                     {"1e400", 0.0, "0.00000"}};
    for (const auto& c : constants) {
        // The explicit std::string picks the constructor that parses text rather than the one that
        // takes a double.
        const CSubjectTypeValue subject{std::string(c.text)};
        EXPECT_EQ(subject.GetConstant(), c.value) << c.text;
        EXPECT_EQ(subject.GetText(), c.shown) << c.text;
    }
    // GetExactText keeps what GetText rounds away, here the sixth decimal, yet adds no digits of
    // binary noise to 0.1.
    EXPECT_EQ(CSubjectTypeValue(0.123456).GetExactText(), "0.123456");
    EXPECT_EQ(CSubjectTypeValue(0.1).GetExactText(), "0.1");

    std::vector<CVarType> values;
    const CSubjectTypeValue five(5.0);
    five.GetValues(Window(1), 1000, 1120, 60, values);
    // Both ends count: 1000, 1060 and 1120 make three values. A start of 0 or an end before the
    // start gives none, and the vector is emptied first, so the three do not linger.
    EXPECT_EQ(values.size(), 3u);
    five.GetValues(Window(1), 0, 1120, 60, values);
    EXPECT_TRUE(values.empty());
    five.GetValues(Window(1), 1120, 1000, 60, values);
    EXPECT_TRUE(values.empty());
    CVarType value;
    EXPECT_FALSE(CSubjectTypeOther("SMA").GetValue(Window(1), 60, value));  // no owner
    EXPECT_FALSE(CSubjectTypeLast().GetValue(Window(1), 60, value));
    // A subject without an owner has nowhere to read from; it returns false and leaves the
    // caller's value untouched.
    EXPECT_TRUE(value.IsEmpty());
}

// Gaps are filled before the range is extended: 0, 1, 3 gives 2, and 2, 0, 1 gives 3 whatever the
// order. The id -1 occupies nothing, so -1, 5 gives 0.
TEST(ConditionIdsTest, TheFirstFreeIdFromZero) {
    const struct {
        std::vector<int> ids;
        int free;
    } cases[] = {{{0, 1, 3}, 2}, {{}, 0}, {{-1, 5}, 0}, {{2, 0, 1}, 3}};
    for (const auto& c : cases) {
        std::vector<SStrategyCondition> conditions(c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i) conditions[i].conditionId = c.ids[i];
        EXPECT_EQ(GetFreeConditionId(conditions), c.free);
    }
}

// The reactions follow a fixed order of their own, 16, 1, 2, 8, 4, and not their numeric size.
// Within one indicator the signals come first, so "Af1" follows "As4", and all of "A" comes before
// "B".
TEST(ConditionOrderTest, ByIndicatorThenSignalsThenReaction) {
    const struct {
        const char* name;
        bool isSignal;
        int reaction;
    } given[] = {{"B", true, 1},  {"A", false, 1}, {"A", true, 4}, {"A", true, 8},
                 {"A", true, 16}, {"A", true, 2},  {"A", true, 1}};
    std::vector<SStrategyCondition> conditions;
    for (const auto& g : given) {
        SStrategyCondition& c = conditions.emplace_back();
        c.indicatorName = g.name;
        c.isSignal = g.isSignal;
        c.reaction = g.reaction;
    }
    std::stable_sort(conditions.begin(), conditions.end(), ConditionOrderLess);
    std::vector<std::string> order;
    for (const auto& c : conditions)
        order.push_back(c.indicatorName + (c.isSignal ? "s" : "f") + std::to_string(c.reaction));
    EXPECT_EQ(order, (std::vector<std::string>{"As16", "As1", "As2", "As8", "As4", "Af1", "Bs1"}));
}

TEST(StrategyLogTest, LinesOfTheConditionEventsCarryBothTimes) {
    // Formats the time in the local zone, as the log does, so that the expected lines hold on a
    // machine in whatever time zone.
    const auto clock = [](TimeValue t) {
        const std::time_t value = static_cast<std::time_t>(t);
        std::tm parts{};
        localtime_r(&value, &parts);
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
        return std::string(text);
    };
    // The two times lie 20 seconds apart so that a line with them swapped, or with one used twice,
    // would not match.
    const TimeValue now = 1700000000, candle = 1699999980;
    const struct {
        int event;
        const char* text;
    } cases[] = {{6, "[Оператор меньше работает со свечой "},
                 {9, "[Оператор который работал со свечой "},
                 {12, "[Условие для свечи "}};
    for (const auto& c : cases) {
        const std::string line = FormatStrategyLogLine(c.event, now, candle);
        // rfind with position 0 can match only at the very start, which makes this a test for the
        // prefix.
        EXPECT_EQ(line.rfind("Время - " + clock(now) + " - " + c.text + clock(candle), 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 4), "] \t\n") << line;
    }
    EXPECT_NE(FormatStrategyLogLine(12, now, candle).find(" выполняется и мы это уже знаем] "),
              std::string::npos);
    // Event 5 ignores the candle time it is given, and event 0 takes its time from the fourth
    // argument. Event 13 prints the caller's text without brackets, and event 14 has no text, so
    // its line stops after the clock without a line end.
    EXPECT_EQ(FormatStrategyLogLine(5, now, candle), "Время - " + clock(now) + " - [Закончили реакцию]\t \t\n");
    EXPECT_EQ(FormatStrategyLogLine(0, now, 0, candle), "Время - " + clock(now) + " - [Пришел апдейт от  " +
                                                            clock(candle) + "] \t\n");
    EXPECT_EQ(FormatStrategyLogLine(13, now, 0, 0, "Текст"), "Время - " + clock(now) + " - Текст \t\n");
    EXPECT_EQ(FormatStrategyLogLine(14, now, candle), "Время - " + clock(now) + " - ");
}
