#pragma once
// What the compiler, the operator routines and the built-in functions share inside the engine.

#include <cmath>
#include <string>
#include <string_view>

#include "terminal/formulas/engine/FormulaParser.h"
#include "platform/kernel/Time.h"

namespace QVFP {

enum EErrorCode : DWORD {
    ERR_SYNTAX = 3201,
    ERR_MISSING_CHAR = 3202,
    ERR_DATE_FORMAT = 3203,
    ERR_OPERAND_TYPE = 3204,
    ERR_ARGUMENT_TYPE = 3205,
    ERR_UNKNOWN_VARIABLE = 3206,
    ERR_UNKNOWN_FUNCTION = 3207,
    ERR_TOO_FEW_ARGUMENTS = 3208,
    ERR_TOO_MANY_ARGUMENTS = 3209,
    ERR_BAD_ARGUMENT_VALUE = 3210,
    ERR_SQRT_NEGATIVE = 3211,
    ERR_LOG_NOT_POSITIVE = 3212,
    ERR_LOG10_NOT_POSITIVE = 3213,
    ERR_CTOD_RESULT = 3214,
    ERR_DIVISION_BY_ZERO = 3215,
    ERR_POWER_BASE = 3216,
    ERR_MISSING_OPERAND = 3217,
    ERR_MISSING_PARENTHESIS = 3218,
    ERR_MISSING_EXPRESSION = 3219,
    ERR_MISSING_OPERATOR = 3220,
};

// The message of a code formatted printf-style with its arguments; codes without a text get the
// compile-time or the run-time fallback. The code comes last before the arguments: va_start on a
// parameter that is promoted (a bool) is undefined.
std::string FormatError(bool runTime, DWORD code, ...);
// Ends Evaluate with one error.
[[noreturn]] void RaiseError(DWORD code, ...);

// VT_UNKNOWN marks a type known only when the program runs.
constexpr VARTYPE VT_ANY = VT_UNKNOWN;

struct SArgument {
    VARTYPE type;
    const char* defaultText;
};

struct SFunction {
    const char* name;
    Routine routine;
    VARTYPE resultType;
    std::int16_t maxArgs;  // -1: no limit
    std::int16_t minArgs;
    const SArgument* args;
};

const SFunction* GetFunctionTable(int* count);
// The first entry whose name begins with `name` (names of four characters or more) or equals it.
const SFunction* LookupFunction(std::string_view name);

struct SBinding {
    Routine routine;
    VARTYPE resultType;
    bool fits;  // false: the operand types do not fit the operator (error 3204)
};
SBinding BindOperator(int kind, VARTYPE left, VARTYPE right);
void DoNothing(VARIANT** operands, VARIANT* result);

// Result slots own their values: the old text is freed after the operands have been read.
inline void SetNumber(VARIANT* r, double value) {
    if (r->vt == VT_BSTR) SysFreeString(r->bstrVal);
    r->vt = VT_R8;
    r->dblVal = value;
}
inline void SetDate(VARIANT* r, DATE value) {
    if (r->vt == VT_BSTR) SysFreeString(r->bstrVal);
    r->vt = VT_DATE;
    r->date = value;
}
inline void SetLogical(VARIANT* r, bool value) {
    if (r->vt == VT_BSTR) SysFreeString(r->bstrVal);
    r->vt = VT_BOOL;
    r->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}
void SetText(VARIANT* r, std::string_view narrow);

// The length Narrow's text would have, without making it: a surrogate pair gives one character.
std::size_t NarrowLength(const VARIANT* v);

// 10^n for the whole n that pow gives exactly; the usual ROUND(x, 2) of every row skips the call.
inline double PowerOfTen(double n) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n >= 0 && n <= 22 && n == static_cast<int>(n)) return kPowers[static_cast<int>(n)];
    return std::pow(10.0, n);
}

// The routines of the numbers' usual operations. Evaluate runs these in its own loop instead of
// calling them, so that a row's arithmetic costs no call a step.
inline void Sum(VARIANT** o, VARIANT* r) { SetNumber(r, o[0]->dblVal + o[1]->dblVal); }
inline void Negate(VARIANT** o, VARIANT* r) { SetNumber(r, 0 - o[1]->dblVal); }
inline void Multiply(VARIANT** o, VARIANT* r) { SetNumber(r, o[0]->dblVal * o[1]->dblVal); }
inline void Divide(VARIANT** o, VARIANT* r) {
    SetNumber(r, o[1]->dblVal == 0 ? 0.0 : o[0]->dblVal / o[1]->dblVal);
}
inline void Abs(VARIANT** o, VARIANT* r) { SetNumber(r, std::fabs(o[0]->dblVal)); }
inline void Sign(VARIANT** o, VARIANT* r) {
    const double x = o[0]->dblVal;
    SetNumber(r, x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0);
}
inline void Round(VARIANT** o, VARIANT* r) {
    const double scale = PowerOfTen(o[1]->dblVal);
    SetNumber(r, std::floor(o[0]->dblVal * scale + 0.5) / scale);
}
inline void Len(VARIANT** o, VARIANT* r) { SetNumber(r, static_cast<double>(NarrowLength(o[0]))); }

// A number or a date as a count of days.
inline double DayValue(const VARIANT* v) { return v->vt == VT_DATE ? v->date : v->dblVal; }
void CopyValue(VARIANT* r, const VARIANT* source);

// The narrow text of a text value in one of four per-thread buffers, valid until that buffer is
// used again; a routine uses a different buffer for each operand.
std::string_view Narrow(const VARIANT* v, int buffer);

// White space as the C runtime's space test sees it.
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
inline std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}
inline std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The C library's text-to-double conversion, always with "." as the decimal point.
double ParseDouble(std::string_view text, std::size_t* used = nullptr);
// printf("%.*f") without the locale.
std::string FormatFixed(double value, int decimals);
// Truncation toward zero; values a 32-bit integer cannot hold give its lowest value, as the processor's
// conversion does.
int ToInt32(double value);

constexpr double kHalfSecond = 1.0 / 172800.0;
constexpr DATE kFirstDate = -657434.0;  // 1 January 100
constexpr DATE kLastDate = 2958465.0;   // 31 December 9999
double ContinuousDays(DATE date);
DATE DateFromContinuous(double days);

bool SplitDate(DATE date, SYSTEMTIME& fields);
// False for a date or time that does not exist.
bool BuildDate(int year, int month, int day, int hour, int minute, int second, DATE& date);
// The terminal's date format, "dd.MM.yyyy" with an optional time "HH:mm[:ss]": 0 when the text is a
// date, 1 when it cannot be read, 2 when it names a date or time that does not exist.
int ParseUserDate(std::string_view text, DATE& date);
// "dd.MM.yyyy", with " HH:mm:ss" when the time is not midnight.
std::string FormatUserDate(DATE date);
// A strftime-style pattern (%A %B %d %m %y %Y %H %M %S %%) with Russian month and weekday names;
// "Invalid DateTime" outside the convertible range.
std::string FormatDate(DATE date, const char* pattern);
DATE Today();
DATE Now();

}  // namespace QVFP
