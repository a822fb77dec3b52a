/*
 * Evaluates trading strategy conditions, each of which sets an indicator's value against a subject
 * (another indicator, a candle value or a constant) by means of an operator. Check tests the
 * candle one back from the newest and CheckAt a candle of a given time; both fetch the indicator
 * value, ask the subject for its value at the same time and pass the operator's answer to Finish.
 * Finish keeps, per window, the current state and the candle last fired on, so that a candle
 * already fired on is not reported again. CreateSubject and CreateOperator build the parts from
 * their kind numbers, and copying a condition relies on them or on Clone, since it owns its
 * operator and subject.
 */
#include "terminal/strategies/Conditions.h"

#include <charconv>
#include <climits>
#include <ctime>
#include <exception>
#include <set>

#include "terminal/strategies/IndicatorCalculator.h"
#include "terminal/strategies/Strategy.h"
#include "terminal/strategies/StrategyServices.h"

namespace {

// Resource text of the "not used" operator.
constexpr UINT kDoNothingText = 40269;

// Does nothing without a log or while logging is off, so callers pass their pointer unchecked. An
// event carries both the wall-clock time and the time of the candle it concerns.
void Log(IStrategyEventLog* log, int event, TimeValue candleTime) {
    if (log && log->IsLogging())
        log->LogStrategyEvent(event, static_cast<TimeValue>(std::time(nullptr)), 0, candleTime, {});
}

// Comparisons with a value that is not there fail, whichever way they go.
bool Less(const CVarType& a, const CVarType& b) { return !a.IsEmpty() && !b.IsEmpty() && a < b; }
bool Greater(const CVarType& a, const CVarType& b) { return !a.IsEmpty() && !b.IsEmpty() && a > b; }
// Not the negation of Greater: with an empty value on either side both answer false, so one must
// not be rewritten as the other.
bool LessOrEqual(const CVarType& a, const CVarType& b) { return !a.IsEmpty() && !b.IsEmpty() && a <= b; }
bool GreaterOrEqual(const CVarType& a, const CVarType& b) { return !a.IsEmpty() && !b.IsEmpty() && a >= b; }

// The tested candle is one back from the newest, the previous candle two.
constexpr unsigned kTestedDepth = 1;

// Shared course of the one-candle comparisons: Check and CheckAt differ in how they find the
// indicator value, and derived classes supply the test and the event logged for it.
class CSOCompare : public IStrategyOperator {
public:
    bool Check(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
               TimeValue& time, IStrategyEventLog* log) const override {
        CVarType value;
        // Without an indicator value the operator stops before logging any event of its own.
        if (!indicator->GetValueBack(window, kTestedDepth, value, time)) return false;
        return Compare(window, value, subject, time, log);
    }
    bool CheckAt(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
                 TimeValue time, IStrategyEventLog* log) const override {
        CVarType value;
        if (!indicator->GetValueAt(window, time, value)) return false;
        return Compare(window, value, subject, time, log);
    }

protected:
    virtual bool Holds(const CVarType& value, const CVarType& subject) const = 0;
    virtual int WorksEvent() const = 0;

private:
    bool Compare(StrategySource window, const CVarType& value, const ISubjectType* subject, TimeValue time,
                 IStrategyEventLog* log) const {
        // Logged before the subject is read, so a missing subject value leaves this event without
        // a following holds or fails event.
        Log(log, WorksEvent(), time);
        CVarType other;
        if (!subject->GetValue(window, time, other) || other.IsEmpty()) return false;
        const bool holds = Holds(value, other);
        Log(log, holds ? kLogOperatorHolds : kLogOperatorFails, time);
        return holds;
    }
};

// The indicator value is the left side: 10 against a subject of 12 holds, 12 against 12 does not.
class CSOLess : public CSOCompare {
public:
    int GetType() const override { return kOperatorLess; }
    std::string GetText() const override { return "Меньше"; }

protected:
    bool Holds(const CVarType& value, const CVarType& subject) const override { return Less(value, subject); }
    int WorksEvent() const override { return kLogLessOperator; }
};

class CSOLarger : public CSOCompare {
public:
    int GetType() const override { return kOperatorLarger; }
    std::string GetText() const override { return "Больше"; }

protected:
    bool Holds(const CVarType& value, const CVarType& subject) const override {
        return Greater(value, subject);
    }
    int WorksEvent() const override { return kLogLargerOperator; }
};

// Takes the log parameter but writes nothing to it, unlike the less and larger operators.
class CSOEqual : public IStrategyOperator {
public:
    bool Check(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
               TimeValue& time, IStrategyEventLog*) const override {
        CVarType value;
        return indicator->GetValueBack(window, kTestedDepth, value, time) &&
               Equal(window, value, subject, time);
    }
    bool CheckAt(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
                 TimeValue time, IStrategyEventLog*) const override {
        CVarType value;
        return indicator->GetValueAt(window, time, value) && Equal(window, value, subject, time);
    }
    int GetType() const override { return kOperatorEqual; }
    std::string GetText() const override { return "равно"; }

private:
    // Of one value type, and equal as values are (doubles within 1e-8).
    static bool Equal(StrategySource window, const CVarType& value, const ISubjectType* subject,
                      TimeValue time) {
        CVarType other;
        // The type is compared before the value, so an integer and a double do not match even when
        // their numbers agree. Two empty values do not match either.
        return subject->GetValue(window, time, other) && !other.IsEmpty() &&
               value.GetType() == other.GetType() && value == other;
    }
};

// Tests two neighbouring candles instead of one: where the indicator stood against the subject on
// the earlier candle and where it stands on the later. Derived classes decide which change of side
// counts.
class CSOCross : public IStrategyOperator {
public:
    bool Check(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
               TimeValue& time, IStrategyEventLog*) const override {
        return Cross(window, indicator, subject, kTestedDepth, time);
    }
    bool CheckAt(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
                 TimeValue time, IStrategyEventLog*) const override {
        // Turns the time into a distance from the newest candle, so that Cross can step one
        // further back to the previous candle. A negative distance means there is no such candle.
        const int depth = indicator->GetBarsFromEnd(window, time);
        if (depth < 0) return false;
        TimeValue tested = 0;
        // The time that Cross reports goes into a local and is dropped, as the caller already
        // named the candle.
        return Cross(window, indicator, subject, static_cast<unsigned>(depth), tested);
    }

protected:
    virtual bool Crosses(const CVarType& previous, const CVarType& previousSubject, const CVarType& current,
                         const CVarType& currentSubject) const = 0;

private:
    bool Cross(StrategySource window, const SIndicatorValuesEx* indicator, const ISubjectType* subject,
               unsigned depth, TimeValue& time) const {
        // A candle that is not there leaves the missing value at time 0, which the range below refuses.
        CVarType current, previous;
        TimeValue previousTime = 0;
        // The results are not checked here. A missing previous candle leaves previousTime at 0, so
        // the distance is positive, but indicator and constant subjects return nothing for a range
        // starting at 0 and the size test below fails.
        indicator->GetValueBack(window, depth, current, time);
        indicator->GetValueBack(window, depth + 1, previous, previousTime);
        const TimeValue distance = time - previousTime;
        if (distance <= 0) return false;
        std::vector<CVarType> pair;
        // With the step equal to the whole distance, the inclusive range gives exactly its two
        // ends: candles at 600 and 660 are read with step 60, and a longer gap between candles
        // still gives two values. Candle subjects ignore the step.
        subject->GetValues(window, previousTime, time, distance, pair);
        // The size test comes first because it guards the indexing: a subject without an owner or
        // data may leave the vector empty.
        return pair.size() == 2 && Crosses(previous, pair[0], current, pair[1]);
    }
};

// Holds when the indicator passes from at or above the subject to strictly below it. Against a
// constant 100, moving from 105 to 98 or from 100 to 98 holds; moving from 105 to 100 does not
// yet.
class CSOCrossUp : public CSOCross {
public:
    int GetType() const override { return kOperatorCrossUp; }
    std::string GetText() const override { return "пересекает сверху"; }

protected:
    bool Crosses(const CVarType& previous, const CVarType& previousSubject, const CVarType& current,
                 const CVarType& currentSubject) const override {
        return GreaterOrEqual(previous, previousSubject) && Less(current, currentSubject);
    }
};

// The mirror case: from at or below the subject to strictly above it. With equality accepted on
// the previous candle alone, a move 98, 100, 102 through 100 counts once, on the last step.
class CSOCrossDown : public CSOCross {
public:
    int GetType() const override { return kOperatorCrossDown; }
    std::string GetText() const override { return "пересекает снизу"; }

protected:
    bool Crosses(const CVarType& previous, const CVarType& previousSubject, const CVarType& current,
                 const CVarType& currentSubject) const override {
        return LessOrEqual(previous, previousSubject) && Greater(current, currentSubject);
    }
};

// A placeholder that fails for any input, so a condition using it does not fire.
class CSODoNothing : public IStrategyOperator {
public:
    bool Check(StrategySource, const SIndicatorValuesEx*, const ISubjectType*, TimeValue&,
               IStrategyEventLog*) const override {
        return false;
    }
    bool CheckAt(StrategySource, const SIndicatorValuesEx*, const ISubjectType*, TimeValue,
                 IStrategyEventLog*) const override {
        return false;
    }
    int GetType() const override { return kOperatorDoNothing; }
    std::string GetText() const override {
        app::IMessages* messages = StrategyServices().messages;
        std::string text = messages ? messages->LoadString(kDoNothingText) : std::string();
        // Covers both a missing message service and an empty resource text.
        return text.empty() ? "Не используется" : text;
    }
};

}  // namespace

// ---- subjects ----

void CSubjectTypeOther::GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue step,
                                  std::vector<CVarType>& out) const {
    out.clear();
    // Times of 0 or less stand for a missing candle and give an empty result, which Cross refuses
    // by its size.
    if (from <= 0 || to <= 0) return;
    // A step of 0 or less would keep the loop below from ending.
    if (step < 1) step = 1;
    for (TimeValue t = from; t <= to; t += step) {
        CVarType value;
        // The result is ignored on purpose of position: a time without a value still adds an empty
        // element, so the n-th element belongs to the n-th time. Cross relies on this to tell the
        // previous value from the current one.
        GetValue(window, t, value);
        out.push_back(std::move(value));
    }
}

bool CSubjectTypeOther::GetValue(StrategySource window, TimeValue time, CVarType& out) const {
    // The indicator is looked up by name at each call and no pointer to it is kept here, so a
    // change in the owner's indicators takes effect at the next read.
    const SIndicatorValuesEx* indicator = m_owner ? m_owner->FindIndicator(m_name) : nullptr;
    if (!indicator || !indicator->HasValues(window)) return false;
    CVarType value;
    if (!indicator->GetValueAt(window, time, value)) return false;
    // Written after the last failure point, so the caller's value stays as it was when the answer
    // is false.
    out = std::move(value);
    return true;
}

void CSubjectTypeLast::GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue,
                                 std::vector<CVarType>& out) const {
    // The candle source steps by the window's interval.
    if (const CStrategyIndicatorCalculator* calculator = m_owner ? m_owner->GetCalculator() : nullptr)
        calculator->GetCandleValues(window, GetCandleField(), from, to, out);
}

bool CSubjectTypeLast::GetValue(StrategySource window, TimeValue time, CVarType& out) const {
    const CStrategyIndicatorCalculator* calculator = m_owner ? m_owner->GetCalculator() : nullptr;
    if (!calculator) return false;
    std::vector<CVarType> values;
    // A range whose two ends are the same time asks for that one candle; an empty answer means it
    // has no value.
    calculator->GetCandleValues(window, GetCandleField(), time, time, values);
    if (values.empty()) return false;
    out = values.front();
    return true;
}

namespace {

// Carries over the owner and nothing else. A candle subject that gains fields of its own would
// lose them here. The copy points at the same strategy as the original until SetOwner is called on
// it.
template <class Subject>
std::unique_ptr<ISubjectType> CloneCandle(const CStrategy* owner) {
    auto copy = std::make_unique<Subject>();
    copy->SetOwner(owner);
    return copy;
}

}  // namespace

// Each candle subject names its own class here and below, because CloneCandle makes exactly the
// type it is given.
std::unique_ptr<ISubjectType> CSubjectTypeLast::Clone() const {
    return CloneCandle<CSubjectTypeLast>(m_owner);
}
std::unique_ptr<ISubjectType> CSubjectTypeCandleOpen::Clone() const {
    return CloneCandle<CSubjectTypeCandleOpen>(m_owner);
}
std::unique_ptr<ISubjectType> CSubjectTypeCandleHigh::Clone() const {
    return CloneCandle<CSubjectTypeCandleHigh>(m_owner);
}
std::unique_ptr<ISubjectType> CSubjectTypeCandleLow::Clone() const {
    return CloneCandle<CSubjectTypeCandleLow>(m_owner);
}

CSubjectTypeValue::CSubjectTypeValue(const std::string& text) : m_value(0.0) {
    // As atof reads it: leading blanks and a leading "+" are passed over, the longest number is taken.
    std::string_view rest(text);
    // std::from_chars accepts neither leading white space nor a plus sign, so both are removed by
    // hand.
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\n' ||
                             rest.front() == '\r' || rest.front() == '\v' || rest.front() == '\f'))
        rest.remove_prefix(1);
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    double value = 0.0;
    // Independent of the locale: the decimal separator is a point, so "12.5abc" gives 12.5 and
    // "12,5" gives 12.
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // Text without a number, or with one outside the range of double, leaves the value at 0.
    if (error == std::errc()) m_value = value;
}

std::string CSubjectTypeValue::GetText() const { return FormatFixed(m_value, 5); }

std::string CSubjectTypeValue::GetExactText() const {
    char text[64];
    // Without a precision argument this writes the shortest text that reads back as the same
    // double, so a value such as 0.1234567 survives a round trip through the constructor. No
    // terminating zero is written, hence the string built from the two pointers.
    const auto [end, error] = std::to_chars(text, text + sizeof text, m_value);
    return error == std::errc() ? std::string(text, end) : FormatFixed(m_value, 5);
}

void CSubjectTypeValue::GetValues(StrategySource, TimeValue from, TimeValue to, TimeValue step,
                                  std::vector<CVarType>& out) const {
    out.clear();
    // The reversed range must be refused before the count is taken: a negative difference cast to
    // unsigned would ask for an enormous vector.
    if (from <= 0 || to <= 0 || to < from) return;
    if (step < 1) step = 1;
    // Both ends count, as in the loop of the indicator subject: 600 to 660 with step 60 gives 60 /
    // 60 + 1 = 2 values.
    const auto count = static_cast<std::uint64_t>(to - from) / static_cast<std::uint64_t>(step) + 1;
    out.assign(count, CVarType(m_value));
}

bool CSubjectTypeValue::GetValue(StrategySource, TimeValue, CVarType& out) const {
    // The constant is the same for any window and time, so this read cannot fail for lack of data.
    out = CVarType(m_value);
    return true;
}

// The subject comes without an owner. Indicator and candle subjects answer false from GetValue
// until SetOwner is called; the constant needs none. An unknown kind gives null.
std::unique_ptr<ISubjectType> CreateSubject(int kind) {
    switch (kind) {
        case kSubjectOther:
            return std::make_unique<CSubjectTypeOther>();
        case kSubjectLast:
            return std::make_unique<CSubjectTypeLast>();
        case kSubjectCandleOpen:
            return std::make_unique<CSubjectTypeCandleOpen>();
        case kSubjectCandleHigh:
            return std::make_unique<CSubjectTypeCandleHigh>();
        case kSubjectCandleLow:
            return std::make_unique<CSubjectTypeCandleLow>();
        case kSubjectValue:
            return std::make_unique<CSubjectTypeValue>();
        default:
            return nullptr;
    }
}

// Each kind here has to match the GetType of the class it makes, because copying a condition
// recreates its operator from that number. An operator missing from this switch would be lost in
// the copy, and the copied condition would then fail every check.
std::unique_ptr<IStrategyOperator> CreateOperator(int kind) {
    switch (kind) {
        case kOperatorLess:
            return std::make_unique<CSOLess>();
        case kOperatorLarger:
            return std::make_unique<CSOLarger>();
        case kOperatorEqual:
            return std::make_unique<CSOEqual>();
        case kOperatorCrossUp:
            return std::make_unique<CSOCrossUp>();
        case kOperatorCrossDown:
            return std::make_unique<CSOCrossDown>();
        case kOperatorDoNothing:
            return std::make_unique<CSODoNothing>();
        default:
            return nullptr;
    }
}

// ---- conditions ----

SStrategyCondition::SStrategyCondition(const SStrategyCondition& other)
    : indicator(other.indicator),
      op(other.op ? CreateOperator(other.op->GetType()) : nullptr),
      subject(other.subject ? other.subject->Clone() : nullptr),
      volume(other.volume),
      state(other.state),
      lastFired(other.lastFired),
      isSignal(other.isSignal),
      conditionId(other.conditionId),
      reaction(other.reaction),
      indicatorName(other.indicatorName) {}

// Relies on the copy constructor, which clones the subject, recreates the operator and shares the
// indicator pointer. A new field has to be added to that constructor's list to be copied.
SStrategyCondition& SStrategyCondition::operator=(const SStrategyCondition& other) {
    // The temporary is moved in, so an exception while cloning leaves this condition untouched.
    // The move assignment must exist: without it this line would call itself endlessly.
    if (this != &other) *this = SStrategyCondition(other);
    return *this;
}

bool SStrategyCondition::GetState(StrategySource window) const {
    const auto found = state.find(window);
    // A window not evaluated yet counts as not holding, and asking does not create an entry for
    // it.
    return found != state.end() && found->second;
}

TimeValue SStrategyCondition::GetLastFired(StrategySource window) const {
    const auto found = lastFired.find(window);
    // 0 means that the condition has not fired in this window or failed at its last completed
    // evaluation.
    return found == lastFired.end() ? 0 : found->second;
}

// Turns the operator's answer into the condition's. Holding on candle 600 returns true and
// remembers 600; holding again on 600 returns false and clears the state; holding on 660 fires
// anew.
bool SStrategyCondition::Finish(StrategySource window, bool holds, TimeValue time, IStrategyEventLog* log) {
    if (holds) {
        const auto fired = lastFired.find(window);
        if (fired != lastFired.end() && fired->second == time) {
            // lastFired keeps its time, so further evaluations of the same candle are refused as
            // well.
            state[window] = false;
            Log(log, kLogConditionKnown, time);
            return false;
        }
    }
    state[window] = holds;
    // A failure forgets the fired candle, so if the test fails and then holds again on that same
    // candle, it fires once more.
    lastFired[window] = holds ? time : 0;
    Log(log, holds ? kLogConditionHolds : kLogConditionFails, time);
    return holds;
}

bool SStrategyCondition::Check(StrategySource window, IStrategyEventLog* log) {
    if (!subject || !indicator || !op) return false;
    // A filter that holds is latched: it answers true without being evaluated until something else
    // resets its state. Signals are evaluated at each call.
    if (IsFilter() && GetState(window)) return true;
    try {
        TimeValue time = 0;
        const bool holds = op->Check(window, indicator, subject.get(), time, log);
        // The time here is the one the operator set for the tested candle, and it is what the
        // repeat test compares.
        return Finish(window, holds, time, log);
    } catch (const std::exception&) {
        // An exception from the operator skips Finish, so the state and the last fired candle stay
        // as they were.
        return false;
    }
}

bool SStrategyCondition::CheckAt(StrategySource window, TimeValue time, IStrategyEventLog* log) {
    if (!subject || !indicator || !op) return false;
    if (IsFilter() && GetState(window)) return true;
    try {
        const bool holds = op->CheckAt(window, indicator, subject.get(), time, log);
        // Shares its record with Check: a candle fired on through one of them is known to the
        // other.
        return Finish(window, holds, time, log);
    } catch (const std::exception&) {
        return false;
    }
}

// Finds the smallest id from 0 up that no condition uses: 0, 1 and 3 give 2, and an empty list
// gives 0. Duplicate and negative ids do not disturb the search.
int GetFreeConditionId(const std::vector<SStrategyCondition>& conditions) {
    std::set<int> used;
    for (const SStrategyCondition& condition : conditions) used.insert(condition.conditionId);
    int id = 0;
    while (id < INT_MAX && used.count(id)) ++id;
    return id;
}

namespace {

// Sorting rank of a reaction, independent of the numeric values of the constants. A reaction not
// listed ranks 0, ahead of the listed ones.
int ReactionPosition(int reaction) {
    switch (reaction) {
        case kEnterLong:
            return 1;
        case kEnterShort:
            return 2;
        case kExitShort:
            return 3;
        case kExitLong:
            return 4;
        default:
            return 0;
    }
}

}  // namespace

// Orders by indicator name, then signals before filters, then reaction rank. Conditions equal in
// all three compare as equivalent, so their mutual order depends on whether the sort is stable.
bool ConditionOrderLess(const SStrategyCondition& a, const SStrategyCondition& b) {
    if (a.indicatorName != b.indicatorName) return a.indicatorName < b.indicatorName;
    if (a.isSignal != b.isSignal) return a.isSignal;
    return ReactionPosition(a.reaction) < ReactionPosition(b.reaction);
}
