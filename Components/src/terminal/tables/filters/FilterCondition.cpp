/*
 * Turns condition texts into objects that compare a value with an operand, and back into display
 * names and texts. ParseFilterCondition reads a kind and an operand text out of a string,
 * CreateFilterCondition uses the kind as an index into kKinds and calls that row's factory, and
 * the new object keeps its own operand. The comparison kinds rely on the operators of CVarType,
 * while the pattern kinds search in the text forms of both sides through a buffer of the thread.
 */
#include "terminal/tables/filters/FilterCondition.h"

#include <cstring>
#include <string_view>

namespace QvDb2 {

namespace {

// One row per kind: its two display names, the texts put around an operand, and the factory of the
// matching class.
struct KindText {
    const char* english;
    const char* russian;
    const char* prefix;
    const char* suffix;
    std::unique_ptr<CFilterCondition> (*create)(const CVarType&);
};

// Indexed directly by EFilterConditionKind, so the rows must stay in the order of the enum; a row
// out of place would name and create the wrong condition.
const KindText kKinds[FILTER_KIND_COUNT] = {
    {"equal", "равно", "", "", &CEqualsCondition::Create},
    {"not equal", "не равно", "!=", "", &CNotEqualCondition::Create},
    {"greater than", "больше", ">", "", &CGreaterCondition::Create},
    {"greater than or equal to", "больше или равно", ">=", "", &CGreaterOrEqualCondition::Create},
    {"less than", "меньше", "<", "", &CLessCondition::Create},
    {"less than or equal to", "меньше или равно", "<=", "", &CLessOrEqualCondition::Create},
    {"starts with", "начинается с", "like ", "%", &CStartsWithCondition::Create},
    {"doesn`t starts with", "не начинается с", "not like ", "%", &CNotStartWithCondition::Create},
    {"ends with", "заканчивается на", "like %", "", &CEndsWithCondition::Create},
    {"doesn`t ends with", "не заканчивается на", "not like %", "", &CNotEndWithCondition::Create},
    {"contains", "содержит", "like %", "%", &CContainsCondition::Create},
    {"doesn`t contain", "не содержит", "not like %", "%", &CNotContainCondition::Create},
};

// A text shorter than the prefix compares unequal, so no length check is needed before the call.
bool StartsWith(const std::string& t, const char* prefix) {
    return t.compare(0, std::strlen(prefix), prefix) == 0;
}

// The grouped text forms of the operand and the value, both alive at once: a number's operand text is
// moved to the thread's comparison buffer before the value's text is made.
struct TextPair {
    std::string_view operand;
    std::string_view value;
};

TextPair TextForms(const CVarType& operand, const CVarType& value) {
    const char* o = operand.FormatNumber(0);
    if (operand.GetType() != VT_BSTR) {
        char* copy = CVarType::GetCompareBuffer();
        // strncpy leaves no terminator when the text fills the buffer, hence the explicit one on
        // the next line.
        std::strncpy(copy, o, CVarType::kTextBufferSize - 1);
        copy[CVarType::kTextBufferSize - 1] = '\0';
        o = copy;
    }
    return {o, value.FormatNumber(0)};
}

// Gives the position of the operand in the value or npos. From the end, the search starts where
// the operand would just fit: "USD" in "EURUSD" starts at 6 - 3 = 3 and is found there. When the
// value is no longer than the operand it starts at 0, which avoids an unsigned underflow.
std::size_t Find(const CVarType& operand, const CVarType& value, bool fromEnd) {
    const TextPair t = TextForms(operand, value);
    const std::size_t from =
        fromEnd && t.value.size() > t.operand.size() ? t.value.size() - t.operand.size() : 0;
    return t.value.find(t.operand, from);
}

}  // namespace

// Defines the three members of one condition class; `test` is an expression over o, the operand,
// and v, the tested value.
#define QVDB2_DEFINE_CONDITION(Name, isText, test)                                                          \
    std::unique_ptr<CFilterCondition> Name::Create(const CVarType& o) { return std::make_unique<Name>(o); } \
    bool Name::IsTextCondition() const { return isText; }                                                   \
    bool Name::IsMatch(const CVarType& v) const {                                                           \
        const CVarType& o = m_operand;                                                                      \
        return test;                                                                                        \
    }

// The ordering kinds use just the less-than operator: "greater or equal" is "value not less than
// operand". Starts-with needs position 0, while the other patterns accept any position that is not
// npos.
QVDB2_DEFINE_CONDITION(CEqualsCondition, false, o == v)
QVDB2_DEFINE_CONDITION(CNotEqualCondition, false, o != v)
QVDB2_DEFINE_CONDITION(CGreaterCondition, false, o < v)
QVDB2_DEFINE_CONDITION(CGreaterOrEqualCondition, false, !(v < o))
QVDB2_DEFINE_CONDITION(CLessCondition, false, v < o)
QVDB2_DEFINE_CONDITION(CLessOrEqualCondition, false, !(o < v))
QVDB2_DEFINE_CONDITION(CStartsWithCondition, true, Find(o, v, false) == 0)
QVDB2_DEFINE_CONDITION(CNotStartWithCondition, true, Find(o, v, false) != 0)
QVDB2_DEFINE_CONDITION(CEndsWithCondition, true, Find(o, v, true) != std::string_view::npos)
QVDB2_DEFINE_CONDITION(CNotEndWithCondition, true, Find(o, v, true) == std::string_view::npos)
QVDB2_DEFINE_CONDITION(CContainsCondition, true, Find(o, v, false) != std::string_view::npos)
QVDB2_DEFINE_CONDITION(CNotContainCondition, true, Find(o, v, false) == std::string_view::npos)

#undef QVDB2_DEFINE_CONDITION

std::string GetFilterConditionName(int kind, bool english) {
    if (kind < 0 || kind >= FILTER_KIND_COUNT) return {};
    return english ? kKinds[kind].english : kKinds[kind].russian;
}

void FormatFilterCondition(int kind, std::string& text) {
    // Kind 10 with "USD" gives "like %USD%", and kind 3 with "100.5" gives ">=100.5".
    if (kind <= FILTER_EQUALS || kind >= FILTER_KIND_COUNT) return;
    text = kKinds[kind].prefix + text + kKinds[kind].suffix;
}

// The tests run from the narrower pattern to the wider one: "like %USD%" also begins with "like
// %", so contains must be tried before ends-with. The operand is left untouched when the text is
// no condition.
int ParseFilterCondition(std::string t, std::string& o) {
    const std::size_t n = t.size();
    // t[1] of a one-character text is its terminator.
    const char t0 = t[0], t1 = n > 0 ? t[1] : '\0';
    const bool endsWithPercent = n > 0 && t[n - 1] == '%';
    if (t0 == '!' && t1 == '=') {
        o = t.substr(2);
        return FILTER_NOT_EQUAL;
    }
    if (t0 == '>') {
        o = t.substr(t1 == '=' ? 2 : 1);
        return t1 == '=' ? FILTER_GREATER_OR_EQUAL : FILTER_GREATER;
    }
    if (t0 == '<') {
        o = t.substr(t1 == '=' ? 2 : 1);
        return t1 == '=' ? FILTER_LESS_OR_EQUAL : FILTER_LESS;
    }
    // The minimum length demands at least one character between the percent signs. "like %USD%"
    // has 10 characters, so 10 - 7 = 3 of them are taken from position 6.
    if (n >= 8 && StartsWith(t, "like %") && endsWithPercent) {
        o = t.substr(6, n - 7);
        return FILTER_CONTAINS;
    }
    if (n >= 12 && StartsWith(t, "not like %") && endsWithPercent) {
        o = t.substr(10, n - 11);
        return FILTER_NOT_CONTAIN;
    }
    if (n >= 7 && StartsWith(t, "like %")) {
        o = t.substr(6);
        return FILTER_ENDS_WITH;
    }
    if (n >= 11 && StartsWith(t, "not like %")) {
        o = t.substr(10);
        return FILTER_NOT_END_WITH;
    }
    if (n >= 7 && StartsWith(t, "like") && endsWithPercent) {
        const std::size_t blank = t.find(' ');
        const std::string rest = blank == std::string::npos ? t : t.substr(blank + 1);
        o = rest.substr(0, rest.size() - 1);
        return FILTER_STARTS_WITH;
    }
    // "not like EUR%" has 13 characters, so 13 - 10 = 3 of them are taken from position 9.
    if (n >= 11 && StartsWith(t, "not like") && endsWithPercent) {
        o = t.substr(9, n - 10);
        return FILTER_NOT_START_WITH;
    }
    return FILTER_EQUALS;
}

std::unique_ptr<CFilterCondition> CreateFilterCondition(const CVarType& value, bool& plain) {
    constexpr VARTYPE kLpstr = 30;
    plain = true;
    if (value.GetType() != VT_BSTR && value.GetType() != kLpstr) return nullptr;
    std::string operand;
    const int kind = ParseFilterCondition(value.GetString(), operand);
    if (kind == FILTER_EQUALS) return nullptr;
    plain = false;
    // The operand stays a text here even when it spells a number, as in ">=100.5"; the caller
    // converts it with ChangeType once the type of the tested values is known.
    return kKinds[kind].create(CVarType(operand.c_str(), -1, true));
}

}  // namespace QvDb2
