#pragma once
// The rules of a strategy. A condition tests the line of one of the strategy's indicators against a
// subject (a candle price, another indicator of the strategy, or a constant) through an operator, and
// keeps per chart window whether it holds now and the candle it last held on. A filter, once it holds,
// stays so until the strategy resets it; a signal holds only while each test finds a new candle.
//
// The indicator's tested candle is the one GetValueBack(window, 1) gives, its previous candle
// GetValueBack(window, 2). A subject without a value at a candle has no value (not the number -1), and
// every comparison with it fails.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "terminal/strategies/IndicatorValues.h"
#include "terminal/strategies/StrategyWindow.h"

class CStrategy;

// Subject kinds, as the strategy file stores them.
enum ESubjectKind : int {
    kSubjectOther = 0,
    kSubjectLast = 1,
    kSubjectCandleOpen = 2,
    kSubjectCandleHigh = 3,
    kSubjectCandleLow = 4,
    kSubjectValue = 5,
};

// Operator kinds, as the strategy file stores them.
enum EOperatorKind : int {
    kOperatorLess = 0,
    kOperatorLarger = 1,
    kOperatorEqual = 2,
    kOperatorCrossUp = 3,    // falls through the subject from above
    kOperatorCrossDown = 4,  // rises through the subject from below
    kOperatorDoNothing = 5,
};

// Reactions of a condition: its "signalFlag".
enum EReaction : int { kEnterLong = 1, kEnterShort = 2, kExitLong = 4, kExitShort = 8 };

class ISubjectType {
public:
    virtual ~ISubjectType() = default;
    virtual int GetType() const = 0;
    virtual std::string GetText() const = 0;
    // One entry for each candle time from `from` to `to`; an entry without a value is empty.
    virtual void GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue step,
                           std::vector<CVarType>& out) const = 0;
    // False, and out as it was, when the subject has no value at the candle.
    virtual bool GetValue(StrategySource window, TimeValue time, CVarType& out) const = 0;
    virtual void SetOwner(const CStrategy* owner) = 0;
    virtual std::unique_ptr<ISubjectType> Clone() const = 0;
    // The price the candle source gives: 0 close, 1 open, 2 high, 3 low, 5 none.
    virtual int GetCandleField() const = 0;
};

// The value of another indicator of the owning strategy, found by its display name.
class CSubjectTypeOther : public ISubjectType {
public:
    explicit CSubjectTypeOther(std::string indicatorName = {}, const CStrategy* owner = nullptr)
        : m_name(std::move(indicatorName)), m_owner(owner) {}
    int GetType() const override { return kSubjectOther; }
    std::string GetText() const override { return m_name; }
    void GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue step,
                   std::vector<CVarType>& out) const override;
    bool GetValue(StrategySource window, TimeValue time, CVarType& out) const override;
    void SetOwner(const CStrategy* owner) override { m_owner = owner; }
    std::unique_ptr<ISubjectType> Clone() const override {
        return std::make_unique<CSubjectTypeOther>(m_name, m_owner);
    }
    int GetCandleField() const override { return 0; }

private:
    std::string m_name;
    const CStrategy* m_owner;
};

// A candle's close; the subclasses its open, high and low.
class CSubjectTypeLast : public ISubjectType {
public:
    int GetType() const override { return kSubjectLast; }
    std::string GetText() const override { return {}; }
    void GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue step,
                   std::vector<CVarType>& out) const override;
    bool GetValue(StrategySource window, TimeValue time, CVarType& out) const override;
    void SetOwner(const CStrategy* owner) override { m_owner = owner; }
    std::unique_ptr<ISubjectType> Clone() const override;
    int GetCandleField() const override { return 0; }

protected:
    const CStrategy* m_owner = nullptr;
};

class CSubjectTypeCandleOpen : public CSubjectTypeLast {
public:
    int GetType() const override { return kSubjectCandleOpen; }
    std::unique_ptr<ISubjectType> Clone() const override;
    int GetCandleField() const override { return 1; }
};

class CSubjectTypeCandleHigh : public CSubjectTypeLast {
public:
    int GetType() const override { return kSubjectCandleHigh; }
    std::unique_ptr<ISubjectType> Clone() const override;
    int GetCandleField() const override { return 2; }
};

class CSubjectTypeCandleLow : public CSubjectTypeLast {
public:
    int GetType() const override { return kSubjectCandleLow; }
    std::unique_ptr<ISubjectType> Clone() const override;
    int GetCandleField() const override { return 3; }
};

// A constant.
class CSubjectTypeValue : public ISubjectType {
public:
    explicit CSubjectTypeValue(double value = 0.0) : m_value(value) {}
    // The text as a decimal number in the C locale; 0.0 when it is none.
    explicit CSubjectTypeValue(const std::string& text);
    int GetType() const override { return kSubjectValue; }
    // Five decimals.
    std::string GetText() const override;
    void GetValues(StrategySource window, TimeValue from, TimeValue to, TimeValue step,
                   std::vector<CVarType>& out) const override;
    bool GetValue(StrategySource window, TimeValue time, CVarType& out) const override;
    void SetOwner(const CStrategy*) override {}
    std::unique_ptr<ISubjectType> Clone() const override {
        return std::make_unique<CSubjectTypeValue>(m_value);
    }
    int GetCandleField() const override { return 5; }

    double GetConstant() const { return m_value; }
    // The shortest text that reads back as the same double, as the strategy file keeps it.
    std::string GetExactText() const;

private:
    double m_value;
};

class IStrategyOperator {
public:
    virtual ~IStrategyOperator() = default;
    // The test at the indicator's tested candle, whose time goes to `time`.
    virtual bool Check(StrategySource window, const SIndicatorValuesEx* indicator,
                       const ISubjectType* subject, TimeValue& time, IStrategyEventLog* log) const = 0;
    // The same test at a given candle.
    virtual bool CheckAt(StrategySource window, const SIndicatorValuesEx* indicator,
                         const ISubjectType* subject, TimeValue time, IStrategyEventLog* log) const = 0;
    virtual int GetType() const = 0;
    virtual std::string GetText() const = 0;
};

// Null for a kind outside 0 to 5.
std::unique_ptr<ISubjectType> CreateSubject(int kind);
std::unique_ptr<IStrategyOperator> CreateOperator(int kind);
inline std::unique_ptr<IStrategyOperator> CreateStrategyOperator(int kind) { return CreateOperator(kind); }

struct SStrategyCondition {
    SStrategyCondition() = default;
    // The indicator is shared; the subject is cloned and the operator made anew from its kind.
    SStrategyCondition(const SStrategyCondition& other);
    SStrategyCondition& operator=(const SStrategyCondition& other);
    SStrategyCondition(SStrategyCondition&&) noexcept = default;
    SStrategyCondition& operator=(SStrategyCondition&&) noexcept = default;
    ~SStrategyCondition() = default;

    void SetIndicator(SIndicatorValuesEx* value) { indicator = value; }
    SIndicatorValuesEx* GetIndicator() const { return indicator; }
    void SetOperator(std::unique_ptr<IStrategyOperator> value) { op = std::move(value); }
    IStrategyOperator* GetOperator() const { return op.get(); }
    void SetSubject(std::unique_ptr<ISubjectType> value) { subject = std::move(value); }
    ISubjectType* GetSubject() const { return subject.get(); }
    // Values below -1 are ignored; -1 means not set.
    void SetVolume(int value) {
        if (value >= -1) volume = value;
    }
    int GetVolume() const { return volume; }
    bool IsFilter() const { return !isSignal; }

    // The test on the window's tested candle, or at a given candle; false without an indicator, a
    // subject or an operator, and whenever the test throws. Events 10 to 12 go to the log.
    bool Check(StrategySource window, IStrategyEventLog* log = nullptr);
    bool CheckAt(StrategySource window, TimeValue time, IStrategyEventLog* log = nullptr);
    void ResetState(StrategySource window) { state[window] = false; }
    bool GetState(StrategySource window) const;
    TimeValue GetLastFired(StrategySource window) const;

    SIndicatorValuesEx* indicator = nullptr;  // not owned: the strategy owns its indicators
    std::unique_ptr<IStrategyOperator> op;
    std::unique_ptr<ISubjectType> subject;
    int volume = -1;  // stored as "volumn"
    std::map<StrategySource, bool> state;
    std::map<StrategySource, TimeValue> lastFired;
    bool isSignal = false;  // false: a filter
    int conditionId = -1;
    int reaction = kEnterLong;  // stored as "signalFlag"
    std::string indicatorName;

private:
    bool Finish(StrategySource window, bool holds, TimeValue time, IStrategyEventLog* log);
};

// The first id from 0 up that no condition has.
int GetFreeConditionId(const std::vector<SStrategyCondition>& conditions);

// The order the editor shows conditions in: by indicator name, signals before filters, then by
// reaction 1, 2, 8, 4 (any other first).
bool ConditionOrderLess(const SStrategyCondition& a, const SStrategyCondition& b);
