#pragma once
// Filter conditions: comparisons and text patterns that travel as condition texts ("<=" followed by a
// price, "like %" followed by a text and "%") and are turned into condition objects by table filters.

#include <memory>
#include <string>

#include "terminal/tables/values/VarType.h"

namespace QvDb2 {

class CFilterCondition {
public:
    explicit CFilterCondition(const CVarType& operand) : m_operand(operand) {}
    virtual ~CFilterCondition() = default;
    CFilterCondition(const CFilterCondition&) = delete;
    CFilterCondition& operator=(const CFilterCondition&) = delete;

    // True for the pattern kinds, which compare grouped text forms.
    virtual bool IsTextCondition() const = 0;
    virtual bool IsMatch(const CVarType& value) const = 0;
    // Converts the operand in place (CVarType::ChangeType).
    bool ChangeType(VARTYPE type) { return m_operand.ChangeType(type); }

    const CVarType& GetOperand() const { return m_operand; }

protected:
    CVarType m_operand;
};

#define QVDB2_FILTER_CONDITION(Name)                                        \
    class Name : public CFilterCondition {                                  \
    public:                                                                 \
        using CFilterCondition::CFilterCondition;                           \
        static std::unique_ptr<CFilterCondition> Create(const CVarType& o); \
        bool IsTextCondition() const override;                              \
        bool IsMatch(const CVarType& value) const override;                 \
    };

QVDB2_FILTER_CONDITION(CEqualsCondition)
QVDB2_FILTER_CONDITION(CNotEqualCondition)
QVDB2_FILTER_CONDITION(CGreaterCondition)
QVDB2_FILTER_CONDITION(CGreaterOrEqualCondition)
QVDB2_FILTER_CONDITION(CLessCondition)
QVDB2_FILTER_CONDITION(CLessOrEqualCondition)
QVDB2_FILTER_CONDITION(CStartsWithCondition)
QVDB2_FILTER_CONDITION(CNotStartWithCondition)
QVDB2_FILTER_CONDITION(CEndsWithCondition)
QVDB2_FILTER_CONDITION(CNotEndWithCondition)
QVDB2_FILTER_CONDITION(CContainsCondition)
QVDB2_FILTER_CONDITION(CNotContainCondition)

#undef QVDB2_FILTER_CONDITION

// The kinds 0 to 11, in the order of the filter popup's list.
enum EFilterConditionKind {
    FILTER_EQUALS,
    FILTER_NOT_EQUAL,
    FILTER_GREATER,
    FILTER_GREATER_OR_EQUAL,
    FILTER_LESS,
    FILTER_LESS_OR_EQUAL,
    FILTER_STARTS_WITH,
    FILTER_NOT_START_WITH,
    FILTER_ENDS_WITH,
    FILTER_NOT_END_WITH,
    FILTER_CONTAINS,
    FILTER_NOT_CONTAIN,
    FILTER_KIND_COUNT
};

// The display name of a kind, English or Russian; empty for a kind outside 0 to 11.
std::string GetFilterConditionName(int kind, bool english);
// Rewrites an operand text into the condition text of a kind; kind 0 and unknown kinds leave it.
void FormatFilterCondition(int kind, std::string& text);
// The kind that a text expresses and its operand; 0 (a plain value) when it is no condition text.
int ParseFilterCondition(std::string text, std::string& operand);
// A new condition for a text value that reads as a condition text (plain false); else null with
// plain true (equal-texts stay plain values).
std::unique_ptr<CFilterCondition> CreateFilterCondition(const CVarType& value, bool& plain);

}  // namespace QvDb2
