// Operator routines. Each is chosen at compile time from the operands' types and reads its operands
// without looking at their tags; operands whose type is known only at run time get the checked
// routines, which test the tags and raise error 3204 for a pair no typed routine takes.

#include <cmath>
#include <string>

#include "terminal/formulas/engine/Engine.h"

namespace QVFP {
namespace {

// The comparison kinds, 7 to 13, must stay consecutive and in the order of kComparisons, because
// BindOperator uses kind - KIND_EQUAL as an index into that table.
enum EKind {
    KIND_FILLER = 0,
    KIND_PLUS = 1,
    KIND_NEGATE = 2,
    KIND_MULTIPLY = 3,
    KIND_DIVIDE = 4,
    KIND_POWER = 5,
    KIND_REMAINDER = 6,
    KIND_EQUAL = 7,
    KIND_EXACT = 8,
    KIND_NOT_EQUAL = 9,
    KIND_GREATER = 10,
    KIND_GREATER_EQUAL = 11,
    KIND_LESS = 12,
    KIND_LESS_EQUAL = 13,
    KIND_NOT = 14,
    KIND_AND = 15,
    KIND_OR = 16,
    KIND_CONTAINED = 17,
};

// RaiseError leaves by throwing, so the callers go straight on to read the operand fields after a
// failed test without a return of their own.
[[noreturn]] void TypeError() { RaiseError(ERR_OPERAND_TYPE); }

// ---- arithmetic

void Concatenate(VARIANT** o, VARIANT* r) {
    std::string joined(Narrow(o[0], 0));
    joined += Narrow(o[1], 1);
    SetText(r, joined);
}
// A stored date before day zero counts its time of day away from zero, so days can't be added to
// it directly. -1.25 (06:00 of day -1) becomes -0.75 on the continuous scale, half a day more
// makes -0.25, and that is stored as -1.75, 18:00 of the same day.
void DatePlusDays(VARIANT** o, VARIANT* r) {
    SetDate(r, DateFromContinuous(ContinuousDays(o[0]->date) + o[1]->dblVal));
}
void DaysPlusDate(VARIANT** o, VARIANT* r) {
    SetDate(r, DateFromContinuous(ContinuousDays(o[1]->date) + o[0]->dblVal));
}
void Power(VARIANT** o, VARIANT* r) {
    // Written as a negated test so that a NaN base is refused along with zero and negative ones.
    // Even 0 to the power 2 raises the error.
    if (!(o[0]->dblVal > 0)) RaiseError(ERR_POWER_BASE);
    SetNumber(r, std::pow(o[0]->dblVal, o[1]->dblVal));
}
// fmod gives the result the sign of the left operand: -7 and 3 give -1, not 2.
void Remainder(VARIANT** o, VARIANT* r) { SetNumber(r, std::fmod(o[0]->dblVal, o[1]->dblVal)); }

// The unary operators take their operand from the right slot, o[1]. Any nonzero value counts as
// true, not just VARIANT_TRUE.
void Not(VARIANT** o, VARIANT* r) { SetLogical(r, o[1]->boolVal == 0); }
void And(VARIANT** o, VARIANT* r) { SetLogical(r, o[0]->boolVal != 0 && o[1]->boolVal != 0); }
void Or(VARIANT** o, VARIANT* r) { SetLogical(r, o[0]->boolVal != 0 || o[1]->boolVal != 0); }
void Contained(VARIANT** o, VARIANT* r) {
    // The two texts must use different Narrow buffers, or converting the second would overwrite
    // the view of the first. An empty left text is found in every right text.
    const std::string_view needle = Narrow(o[0], 0);
    SetLogical(r, Narrow(o[1], 1).find(needle) != std::string_view::npos);
}

// Tests text pairs first, then a date on either side, so what reaches Sum can only be two numbers.
// A date takes a number as its partner; two dates raise the type error.
void RunTimePlus(VARIANT** o, VARIANT* r) {
    const VARTYPE l = o[0]->vt, rt = o[1]->vt;
    if (l == VT_BSTR && rt == VT_BSTR) return Concatenate(o, r);
    if (l == VT_DATE) {
        if (rt != VT_R8) TypeError();
        return DatePlusDays(o, r);
    }
    if (rt == VT_DATE) {
        if (l != VT_R8) TypeError();
        return DaysPlusDate(o, r);
    }
    if (l != VT_R8 || rt != VT_R8) TypeError();
    Sum(o, r);
}

// A date is negated as its stored double and the result is a number, not a date.
void RunTimeNegate(VARIANT** o, VARIANT* r) {
    if (o[1]->vt == VT_R8)
        SetNumber(r, 0 - o[1]->dblVal);
    else if (o[1]->vt == VT_DATE)
        SetNumber(r, 0 - o[1]->date);
    else
        TypeError();
}

// The typed routine once both operands (only the right one for NOT) have the type it reads.
template <Routine R, VARTYPE T, bool LeftToo>
void Checked(VARIANT** o, VARIANT* r) {
    // Without LeftToo the left slot is never looked at, so it may hold anything.
    if (o[1]->vt != T || (LeftToo && o[0]->vt != T)) TypeError();
    R(o, r);
}

// ---- comparisons. ">=" and "<=" hold for operands that "=" finds equal.

template <int K>
bool Relate(bool greater, bool less, bool equal, bool exact) {
    // The four flags are worked out by the caller for its own type and needn't exclude each other.
    // KIND_NOT_EQUAL is the opposite of exact, not of equal, so a pair that is equal only loosely
    // satisfies both KIND_EQUAL and KIND_NOT_EQUAL.
    if constexpr (K == KIND_EQUAL) return equal;
    if constexpr (K == KIND_EXACT) return exact;
    if constexpr (K == KIND_NOT_EQUAL) return !exact;
    if constexpr (K == KIND_GREATER) return greater;
    if constexpr (K == KIND_GREATER_EQUAL) return greater || equal;
    if constexpr (K == KIND_LESS) return less;
    if constexpr (K == KIND_LESS_EQUAL) return less || equal;
    return false;
}

template <int K>
bool RelateNumbers(double l, double r) {
    // With a NaN on either side the four flags are false, so of the comparison kinds only
    // KIND_NOT_EQUAL holds.
    return Relate<K>(l > r, l < r, l == r, l == r);
}

template <int K>
bool RelateTexts(std::string_view l, std::string_view r) {
    // The order is that of the windows-1251 byte values, so it is case-sensitive: "Z" comes before
    // "a".
    const int order = l.compare(r);
    const bool exact = order == 0;
    const bool equal = exact || TrimRight(l) == TrimRight(r);
    return Relate<K>(order > 0, order < 0, equal, exact);
}

template <int K>
bool RelateDates(DATE l, DATE r) {
    // Stored dates before day zero run backwards within a day: -1.75 is later than -1.25. The
    // continuous scale puts them in time order.
    const double a = ContinuousDays(l), b = ContinuousDays(r);
    // The tolerance absorbs rounding from date arithmetic. Greater and less have no tolerance, so
    // two dates a tenth of a second apart are equal and one is still greater.
    const bool near = std::fabs(b - a) < kHalfSecond;
    return Relate<K>(a > b, a < b, near, near);
}

template <int K>
bool RelateLogicals(VARIANT_BOOL l, VARIANT_BOOL r) {
    // VARIANT_TRUE is -1, so true sorts below false.
    return Relate<K>(l > r, l < r, l == r, l == r);
}

template <int K>
void CompareNumbers(VARIANT** o, VARIANT* r) {
    SetLogical(r, RelateNumbers<K>(o[0]->dblVal, o[1]->dblVal));
}
template <int K>
void CompareTexts(VARIANT** o, VARIANT* r) {
    const std::string_view l = Narrow(o[0], 0);
    SetLogical(r, RelateTexts<K>(l, Narrow(o[1], 1)));
}
template <int K>
void CompareDates(VARIANT** o, VARIANT* r) {
    SetLogical(r, RelateDates<K>(o[0]->date, o[1]->date));
}
template <int K>
void CompareLogicals(VARIANT** o, VARIANT* r) {
    SetLogical(r, RelateLogicals<K>(o[0]->boolVal, o[1]->boolVal));
}

bool IsNumeric(VARTYPE t) { return t == VT_R8 || t == VT_DATE; }

template <int K>
void CompareAtRunTime(VARIANT** o, VARIANT* r) {
    const VARTYPE l = o[0]->vt, rt = o[1]->vt;
    // Numbers come first because they are the one type that may meet another. Past this test a
    // logical or a date needs its own type on the other side.
    if (l == VT_R8 || rt == VT_R8) {
        // A number against a date compares the day value.
        if (!IsNumeric(l) || !IsNumeric(rt)) TypeError();
        return SetLogical(r, RelateNumbers<K>(DayValue(o[0]), DayValue(o[1])));
    }
    if (l == VT_BOOL || rt == VT_BOOL) {
        if (l != rt) TypeError();
        return CompareLogicals<K>(o, r);
    }
    if (l == VT_DATE || rt == VT_DATE) {
        if (l != rt) TypeError();
        return CompareDates<K>(o, r);
    }
    if (l != VT_BSTR || rt != VT_BSTR) TypeError();
    CompareTexts<K>(o, r);
}

struct SComparison {
    Routine numbers, texts, dates, logicals, runTime;
};

template <int K>
constexpr SComparison MakeComparison() {
    return {CompareNumbers<K>, CompareTexts<K>, CompareDates<K>, CompareLogicals<K>, CompareAtRunTime<K>};
}

constexpr SComparison kComparisons[] = {
    MakeComparison<KIND_EQUAL>(),      MakeComparison<KIND_EXACT>(),         MakeComparison<KIND_NOT_EQUAL>(),
    MakeComparison<KIND_GREATER>(),    MakeComparison<KIND_GREATER_EQUAL>(), MakeComparison<KIND_LESS>(),
    MakeComparison<KIND_LESS_EQUAL>(),
};

// The false flag marks the pair as refused; DoNothing keeps the routine callable all the same.
constexpr SBinding kMismatch{DoNothing, VT_ANY, false};

// Kinds whose operands must both have one type: the typed routine, or the checked one for any.
template <Routine R, VARTYPE T, VARTYPE Result, bool LeftToo = true>
SBinding BindUniform(VARTYPE l, VARTYPE r) {
    // An operand of unknown type passes here and is left to Checked, while a known wrong type is
    // refused at once even if the other side is unknown.
    const bool leftFits = !LeftToo || l == T || l == VT_ANY;
    const bool rightFits = r == T || r == VT_ANY;
    if (!leftFits || !rightFits) return kMismatch;
    if (r == VT_ANY || (LeftToo && l == VT_ANY)) return {Checked<R, T, LeftToo>, Result, true};
    return {R, Result, true};
}

}  // namespace

void DoNothing(VARIANT**, VARIANT*) {}

// Returns the routine, the type of its result and whether the pair is accepted. The result type is
// VT_ANY where it depends on types not known yet.
SBinding BindOperator(int kind, VARTYPE l, VARTYPE r) {
    switch (kind) {
        case KIND_FILLER:
            return {DoNothing, VT_ANY, true};
        case KIND_PLUS:
            // One unknown side is enough to postpone the whole decision, so a logical plus an
            // unknown operand is refused only when RunTimePlus runs.
            if (l == VT_ANY || r == VT_ANY) return {RunTimePlus, VT_ANY, true};
            if (l == VT_R8 && r == VT_R8) return {Sum, VT_R8, true};
            if (l == VT_BSTR && r == VT_BSTR) return {Concatenate, VT_BSTR, true};
            if (l == VT_DATE && r == VT_R8) return {DatePlusDays, VT_DATE, true};
            if (l == VT_R8 && r == VT_DATE) return {DaysPlusDate, VT_DATE, true};
            return kMismatch;
        case KIND_NEGATE:
            if (r == VT_ANY) return {RunTimeNegate, VT_ANY, true};
            if (r == VT_R8) return {Negate, VT_R8, true};
            return kMismatch;
        case KIND_MULTIPLY:
            return BindUniform<Multiply, VT_R8, VT_R8>(l, r);
        case KIND_DIVIDE:
            return BindUniform<Divide, VT_R8, VT_R8>(l, r);
        case KIND_POWER:
            return BindUniform<Power, VT_R8, VT_R8>(l, r);
        case KIND_REMAINDER:
            return BindUniform<Remainder, VT_R8, VT_R8>(l, r);
        case KIND_NOT:
            return BindUniform<Not, VT_BOOL, VT_BOOL, false>(l, r);
        case KIND_AND:
            return BindUniform<And, VT_BOOL, VT_BOOL>(l, r);
        case KIND_OR:
            return BindUniform<Or, VT_BOOL, VT_BOOL>(l, r);
        case KIND_CONTAINED:
            return BindUniform<Contained, VT_BSTR, VT_BOOL>(l, r);
        default:
            break;
    }
    // Guards the table index below: a kind outside 7 to 13 would read past kComparisons.
    if (kind < KIND_EQUAL || kind > KIND_LESS_EQUAL) return kMismatch;
    const SComparison& c = kComparisons[kind - KIND_EQUAL];
    if (l == VT_ANY || r == VT_ANY) return {c.runTime, VT_BOOL, true};
    // A typed comparison reads the same field from both operands, so two different known types
    // have no routine here.
    if (l != r) return kMismatch;
    switch (l) {
        case VT_R8:
            return {c.numbers, VT_BOOL, true};
        case VT_BSTR:
            return {c.texts, VT_BOOL, true};
        case VT_DATE:
            return {c.dates, VT_BOOL, true};
        case VT_BOOL:
            return {c.logicals, VT_BOOL, true};
        default:
            return kMismatch;
    }
}

}  // namespace QVFP
