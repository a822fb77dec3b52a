// The built-in functions. Arguments arrive with the types the table declares (checked at compile
// time); arguments declared as any are looked at when the routine runs.

#include <algorithm>
#include <cmath>
#include <string>

#include "terminal/formulas/engine/Engine.h"
#include "platform/text/Text.h"

namespace QVFP {
namespace {

using platform::text::ToLowerCp1251;
using platform::text::ToUpperCp1251;

// Num, Int and Text read an operand without looking at its type tag, so they hold only for
// positions whose declared type fits. Routines with arguments declared as any test vt before they
// read such an operand.
double Num(VARIANT** o, int i) { return o[i]->dblVal; }
int Int(VARIANT** o, int i) { return ToInt32(o[i]->dblVal); }
// The second argument of Narrow is a text index. Routines that hold several texts at once pass a
// different index for each, as Between does with 0, 1 and 2; keep them distinct when adding a text
// operand.
std::string_view Text(VARIANT** o, int i) { return Narrow(o[i], i); }

// A count beyond the end needs no test, since substr stops at the end of the text. The result is a
// view into s and must not outlive it.
std::string_view Left(std::string_view s, int count) {
    return count <= 0 ? std::string_view() : s.substr(0, static_cast<std::size_t>(count));
}
std::string_view Right(std::string_view s, int count) {
    if (count <= 0) return std::string_view();
    // The min keeps the unsigned subtraction from wrapping: three bytes with a count of 5 give 3 -
    // 3 = 0, so the whole text is returned.
    return s.substr(s.size() - std::min(s.size(), static_cast<std::size_t>(count)));
}

// Texts that functions build from a count stay below this size: a count taken from a price or a
// volume would otherwise ask for gigabytes on every row.
constexpr std::size_t kMaxBuiltText = std::size_t{1} << 24;

// Takes a double so that callers can pass a product too large for an integer type. A length equal
// to the limit still passes; zero, negative lengths and NaN come back as 0.
std::size_t CheckedLength(double length) {
    if (length > static_cast<double>(kMaxBuiltText)) RaiseError(ERR_BAD_ARGUMENT_VALUE);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// ---- numbers

#define NUMBER_FUNCTION(NAME, EXPRESSION) \
    void NAME(VARIANT** o, VARIANT* r) {  \
        const double x = Num(o, 0);       \
        SetNumber(r, EXPRESSION);         \
    }

// The macro reads operand 0 into x, evaluates the expression and stores it as a number. The
// trigonometric routines work in radians, as the standard functions do.
NUMBER_FUNCTION(Atan, std::atan(x))
NUMBER_FUNCTION(Cos, std::cos(x))
NUMBER_FUNCTION(Sin, std::sin(x))
NUMBER_FUNCTION(Tan, std::tan(x))
NUMBER_FUNCTION(Exp, std::exp(x))
NUMBER_FUNCTION(Ceiling, std::ceil(x))
NUMBER_FUNCTION(Floor, std::floor(x))
// Whole numbers beyond 32 bits stay whole numbers instead of wrapping to the lowest integer.
NUMBER_FUNCTION(IntPart, std::trunc(x))
#undef NUMBER_FUNCTION

void Sqrt(VARIANT** o, VARIANT* r) {
    if (Num(o, 0) < 0) RaiseError(ERR_SQRT_NEGATIVE);
    SetNumber(r, std::sqrt(Num(o, 0)));
}
void Log(VARIANT** o, VARIANT* r) {
    // The negated comparison also catches NaN, which fails every ordering test; written as x <= 0
    // it would let NaN through. Log10 uses the same form.
    if (!(Num(o, 0) > 0)) RaiseError(ERR_LOG_NOT_POSITIVE);
    SetNumber(r, std::log(Num(o, 0)));
}
void Log10(VARIANT** o, VARIANT* r) {
    if (!(Num(o, 0) > 0)) RaiseError(ERR_LOG10_NOT_POSITIVE);
    SetNumber(r, std::log10(Num(o, 0)));
}
// The remainder takes the sign of the first operand: -7 and 3 give -1, not 2.
void Mod(VARIANT** o, VARIANT* r) { SetNumber(r, std::fmod(Num(o, 0), Num(o, 1))); }
// The constant stops at ten decimals, so the sine of this value is about 9e-11 rather than almost
// exactly zero.
void Pi(VARIANT**, VARIANT* r) { SetNumber(r, 3.1415926535); }

// ---- texts

void AllTrim(VARIANT** o, VARIANT* r) { SetText(r, TrimRight(TrimLeft(Text(o, 0)))); }
void LTrim(VARIANT** o, VARIANT* r) { SetText(r, TrimLeft(Text(o, 0))); }
void RTrim(VARIANT** o, VARIANT* r) { SetText(r, TrimRight(Text(o, 0))); }
void Lower(VARIANT** o, VARIANT* r) { SetText(r, platform::text::ToLowerCp1251(Text(o, 0))); }
void Upper(VARIANT** o, VARIANT* r) { SetText(r, platform::text::ToUpperCp1251(Text(o, 0))); }
void AnsiToOem(VARIANT** o, VARIANT* r) { SetText(r, platform::text::Cp1251ToCp866(Text(o, 0))); }
void OemToAnsi(VARIANT** o, VARIANT* r) { SetText(r, platform::text::Cp866ToCp1251(Text(o, 0))); }

void Asc(VARIANT** o, VARIANT* r) {
    const std::string_view s = Text(o, 0);
    // The byte is read as signed, so bytes from 128 up give negative codes: 0xC0 gives -64. Chr
    // reverses this, because masking -64 with 0xFF yields 0xC0 again.
    SetNumber(r, s.empty() ? 0 : static_cast<signed char>(s[0]));
}
void Chr(VARIANT** o, VARIANT* r) {
    // Keeps the low eight bits, so codes outside 0 to 255 wrap: 321 gives the same byte as 65.
    const char c = static_cast<char>(static_cast<unsigned>(Int(o, 0)) & 0xFF);
    SetText(r, std::string_view(&c, 1));
}
void Space(VARIANT** o, VARIANT* r) { SetText(r, std::string(CheckedLength(Int(o, 0)), ' ')); }
void Replicate(VARIANT** o, VARIANT* r) {
    const std::string_view s = Text(o, 0);
    const int count = Int(o, 1);
    std::string out;
    if (count >= 1) {
        // The size is worked out in double because the product could overflow an int. It counts
        // one separator per copy, one more than is written: "ab" three times reserves 9 bytes and
        // fills 8, "ab ab ab".
        out.reserve(CheckedLength((s.size() + 1.0) * count));
        for (int i = 0; i < count; ++i) {
            if (i) out += ' ';
            out += s;
        }
    }
    SetText(r, out);
}
void LeftOf(VARIANT** o, VARIANT* r) { SetText(r, Left(Text(o, 0), Int(o, 1))); }
void RightOf(VARIANT** o, VARIANT* r) { SetText(r, Right(Text(o, 0), Int(o, 1))); }

void Substr(VARIANT** o, VARIANT* r) {
    const std::string_view s = Text(o, 0);
    // Turns the position, which counts from 1, into an index; positions below 1 are taken as 1.
    // The cast to unsigned is sound only because max has already removed negative values.
    const std::size_t from = static_cast<std::size_t>(std::max(1, Int(o, 1)) - 1);
    const int length = Int(o, 2);
    if (from >= s.size())
        SetText(r, std::string_view());
    else
        SetText(r, length > 0 ? s.substr(from, static_cast<std::size_t>(length)) : s.substr(from));
}

void Stuff(VARIANT** o, VARIANT* r) {
    const std::string_view s = Text(o, 0);
    // Widened to 64 bits so that start - 1 and size - count cannot overflow for extreme arguments;
    // the clamps then bring the values back into the range of the text before they are narrowed to
    // int.
    const long long start = Int(o, 1), count = Int(o, 2);
    const long long size = static_cast<long long>(s.size());
    // Joins the bytes before start, the new text and what remains behind the removed bytes. For
    // "abcdef", start 2, count 3 and "X": Left takes 1 byte, Right takes 6 - 3 - 1 = 2, and the
    // result is "aXef".
    std::string out(Left(s, static_cast<int>(std::clamp(start - 1, 0LL, size))));
    out += Text(o, 3);
    out += Right(s, static_cast<int>(std::clamp(size - count - (start - 1), 0LL, size)));
    SetText(r, out);
}

// Each search after the first starts one byte after the previous match, so matches may overlap.
int FindOccurrence(std::string_view search, std::string_view text, int occurrence) {
    if (occurrence < 1) return 0;
    std::size_t from = 0;
    for (int n = 1;; ++n) {
        const std::size_t at = text.find(search, from);
        if (at == std::string_view::npos) return 0;
        // Positions count from 1, which leaves 0 free to mean no match. Occurrence 2 of "aa" in
        // "aaa" is found at index 1 and returned as 2.
        if (n == occurrence) return static_cast<int>(at) + 1;
        from = at + 1;
        // Reached only with an empty search text, which matches even at the very end and so moves
        // from one past it.
        if (from > text.size()) return 0;
    }
}
void At(VARIANT** o, VARIANT* r) { SetNumber(r, FindOccurrence(Text(o, 0), Text(o, 1), Int(o, 2))); }
void Atc(VARIANT** o, VARIANT* r) {
    const std::string search = ToUpperCp1251(Text(o, 0));
    // Both texts are folded to upper case first. The code page has one byte per character, so a
    // position in the folded text is also the position in the original. The folded temporary lives
    // until the statement ends, long enough for the view passed to the search.
    SetNumber(r, FindOccurrence(search, ToUpperCp1251(Text(o, 1)), Int(o, 2)));
}
void Occurs(VARIANT** o, VARIANT* r) {
    const std::string_view search = Text(o, 0), text = Text(o, 1);
    int count = 0;
    // An empty search would match at every position and advance by zero bytes, so the loop would
    // not end. Matches are counted without overlap, unlike in FindOccurrence: "aa" occurs once in
    // "aaa".
    if (!search.empty())
        for (std::size_t at = text.find(search); at != std::string_view::npos;
             at = text.find(search, at + search.size()))
            ++count;
    SetNumber(r, count);
}

void ChrTran(VARIANT** o, VARIANT* r) {
    const std::string_view text = Text(o, 0), from = Text(o, 1), to = Text(o, 2);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The first place of a byte in the from text decides, so a repeated byte there has no
        // further effect. Bytes whose place lies beyond the end of the to text are dropped: "abc"
        // with from "ab" and to "x" becomes "xc".
        const std::size_t i = from.find(c);
        if (i == std::string_view::npos)
            out += c;
        else if (i < to.size())
            out += to[i];
    }
    SetText(r, out);
}

void StrTran(VARIANT** o, VARIANT* r) {
    const std::string_view text = Text(o, 0), search = Text(o, 1), replacement = Text(o, 2);
    const int start = Int(o, 3), count = Int(o, 4);
    // The start is a byte position counted from 1, not the number of a match. When it lies outside
    // the text, which includes any start in an empty text, the text is returned unchanged.
    if (start < 1 || static_cast<std::size_t>(start) > text.size()) return SetText(r, text);
    std::size_t pos = static_cast<std::size_t>(start) - 1;
    // Everything before the start is copied first and is not searched.
    std::string out(text.substr(0, pos));
    if (search.empty()) {
        // With nothing to search for, the replacement is inserted at the start position as many
        // times as count says: "abc", "-", start 2, count 2 gives "a--bc". A negative count stands
        // for the length of the text.
        const std::size_t times = count < 0 ? text.size() : static_cast<std::size_t>(count);
        // Skips the loop for an empty replacement, where a large count would spend its time
        // appending nothing.
        if (!replacement.empty()) {
            out.reserve(CheckedLength(static_cast<double>(replacement.size()) * times + text.size()));
            for (std::size_t i = 0; i < times; ++i) out += replacement;
        }
    } else {
        // A replacement longer than the search grows the text with every match.
        const std::size_t limit = std::max(kMaxBuiltText, text.size());
        // A negative count replaces until no match is left, and a count of 0 replaces nothing. The
        // limit is at least the length of the source, so a text already above the built-text size
        // can still have matches replaced as long as it does not grow.
        for (int done = 0; count < 0 || done < count; ++done) {
            const std::size_t at = text.find(search, pos);
            if (at == std::string_view::npos) break;
            // The result's length should this match be the last one.
            if (out.size() + (at - pos) + replacement.size() + (text.size() - at - search.size()) > limit)
                RaiseError(ERR_BAD_ARGUMENT_VALUE);
            out += text.substr(pos, at - pos);
            out += replacement;
            // The search goes on behind the match in the source, not in the output, so inserted
            // text is not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends.
            pos = at + search.size();
        }
    }
    out += text.substr(pos);
    SetText(r, out);
}

// "*" is any run of bytes, "?" one byte. Backtracks only to the last "*", so it ends in
// length(pattern) * length(text) steps at most.
bool Matches(std::string_view pattern, std::string_view text) {
    // p and t walk the pattern and the text; star is the place of the last "*" seen, and resume is
    // where the text it does not yet cover begins.
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        // This test must come before the byte comparison, or a "*" standing in the text would be
        // matched literally and the wildcard lost.
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes one more byte and the pattern restarts behind it.
            // For "*ab" on "aab", the second "a" fails against "b"; resume becomes 1 and "ab" then
            // matches from there.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Once the text is used up, only "*" may be left in the pattern, as it can match nothing:
    // "ab*" fits "ab" but "ab?" does not.
    return p == pattern.size();
}
void Like(VARIANT** o, VARIANT* r) { SetLogical(r, Matches(Text(o, 0), Text(o, 1))); }

// Leaves c unset for an empty text. Callers must test the result first, as theirs do with &&, so
// that an empty text gives false without reading c.
bool FirstByte(VARIANT** o, char& c) {
    const std::string_view s = Text(o, 0);
    if (s.empty()) return false;
    c = s[0];
    return true;
}
void IsAlpha(VARIANT** o, VARIANT* r) {
    char c;
    SetLogical(r, FirstByte(o, c) && platform::text::IsAlphaCp1251(c));
}
void IsDigit(VARIANT** o, VARIANT* r) {
    char c;
    SetLogical(r, FirstByte(o, c) && c >= '0' && c <= '9');
}
void IsLower(VARIANT** o, VARIANT* r) {
    char c;
    SetLogical(r, FirstByte(o, c) && ToLowerCp1251(c) == c);
}
void IsUpper(VARIANT** o, VARIANT* r) {
    char c;
    SetLogical(r, FirstByte(o, c) && ToUpperCp1251(c) == c);
}

void Val(VARIANT** o, VARIANT* r) { SetNumber(r, ParseDouble(Text(o, 0))); }

void Str(VARIANT** o, VARIANT* r) {
    const int length = Int(o, 1);
    // Called only for its error: a huge width is refused before any padding is built. The returned
    // length is not needed.
    CheckedLength(length);
    const int decimals = std::clamp(Int(o, 2), 0, 99);
    std::string s = FormatFixed(Num(o, 0), decimals);
    const int c = static_cast<int>(s.size());
    if (c < length)
        s.insert(0, static_cast<std::size_t>(length - c), ' ');
    else if (c > length) {
        // With 123.45 and two decimals the text has six characters. Width 2 is below 6 - 2 - 1 = 3
        // and gives "*"; width 5 cuts it to "123.4"; width 4 would end in a bare point, so one
        // character fewer is kept, "123". The digits are cut, not rounded again.
        if (length < c - decimals - 1)
            s.assign(1, '*');
        else
            s.resize(static_cast<std::size_t>(std::max(0, c - decimals == length ? length - 1 : length)));
    }
    SetText(r, s);
}

// Gives the first argument of the padding functions, declared as any, a text form. Numbers are
// written without decimals, and a type not listed becomes an empty text, so the result is then
// fill alone.
std::string AsPadText(const VARIANT* v) {
    switch (v->vt) {
        case VT_R8:
            return FormatFixed(v->dblVal, 0);
        case VT_DATE:
            return FormatUserDate(v->date);
        case VT_BSTR:
            return std::string(Narrow(v, 0));
        case VT_BOOL:
            return v->boolVal == VARIANT_TRUE ? ".T." : ".F.";
        default:
            return std::string();
    }
}

std::string Copies(std::string_view fill, std::size_t count) {
    std::string out;
    out.reserve(fill.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += fill;
    return out;
}

enum EPad { PAD_LEFT, PAD_RIGHT, PAD_CENTER };

// The three padding functions share this body; Side is settled at compile time and only chooses
// where the copies of the fill go.
template <EPad Side>
void Pad(VARIANT** o, VARIANT* r) {
    std::string s = AsPadText(o[0]);
    const std::size_t length = CheckedLength(Int(o, 1));
    const std::string_view fill = Text(o, 2);
    // The number of copies is found by dividing by the fill's size, so an empty fill must be
    // refused before that. It is refused even when the text already has the full length.
    if (fill.empty()) RaiseError(ERR_BAD_ARGUMENT_VALUE);
    // A text that is too long loses its right end, whichever side is being padded.
    if (s.size() >= length) {
        s.resize(length);
        return SetText(r, s);
    }
    // Copies needed to reach the length.
    const std::size_t steps = (length - s.size() + fill.size() - 1) / fill.size();
    // The division rounds up, so the copies may overshoot by less than one fill and the excess is
    // cut. "ab" to length 7 with "xyz" needs (5 + 3 - 1) / 3 = 2 copies: "abxyzxyz" is cut to
    // "abxyzxy".
    if constexpr (Side == PAD_RIGHT) {
        s += Copies(fill, steps);
        s.resize(length);
    } else if constexpr (Side == PAD_LEFT) {
        s.insert(0, Copies(fill, steps));
        // The excess is cut at the front, in the first copy of the fill, so the text stays whole:
        // "xyzxyzab" becomes "yzxyzab".
        s.erase(0, s.size() - length);
    } else {
        // Appends and prepends in turn, appending first.
        s.insert(0, Copies(fill, steps / 2));
        // The appended half gets the odd copy, so at least one copy stands at the end and the cut
        // below falls within it, not in the text. Three missing bytes with a fill of one byte put
        // one in front and two behind.
        s += Copies(fill, steps - steps / 2);
        s.resize(length);
    }
    SetText(r, s);
}

// ---- dates

int DaysInMonth(int year, int month) {
    // month must be 1 to 12, as it indexes this table unchecked. February has 29 days in 2000 but
    // 28 in 1900.
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

void MakeDate(VARIANT** o, VARIANT* r) {
    const int year = Int(o, 0), month = Int(o, 1), day = Int(o, 2);
    // Zeros in all three places mean today; the table supplies zeros for omitted arguments, so a
    // call without arguments lands here.
    if (!year && !month && !day) return SetDate(r, Today());
    DATE date;
    if (!BuildDate(year, month, day, 0, 0, 0, date)) RaiseError(ERR_BAD_ARGUMENT_VALUE);
    SetDate(r, date);
}

void MakeDateTime(VARIANT** o, VARIANT* r) {
    int year = Int(o, 0), month = Int(o, 1), day = Int(o, 2);
    const int hour = Int(o, 3), minute = Int(o, 4), second = Int(o, 5);
    // A date of zeros with a time set means that time today: 0, 0, 0, 9, 30, 0 gives today at
    // 09:30. If the time is zero too, the result is the current moment, not midnight.
    if (!year && !month && !day) {
        if (!hour && !minute && !second) return SetDate(r, Now());
        SYSTEMTIME today;
        SplitDate(Today(), today);
        year = today.wYear, month = today.wMonth, day = today.wDay;
    }
    DATE date;
    if (!BuildDate(year, month, day, hour, minute, second, date)) RaiseError(ERR_BAD_ARGUMENT_VALUE);
    SetDate(r, date);
}

// One body serves the year, month, day, hour, minute and second functions; the member pointer
// picks the field. A date that cannot be split gives -1 instead of an error.
template <WORD SYSTEMTIME::*Field>
void DateField(VARIANT** o, VARIANT* r) {
    SYSTEMTIME t;
    SetNumber(r, SplitDate(o[0]->date, t) ? t.*Field : -1);
}

void Seconds(VARIANT**, VARIANT* r) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Seconds since local midnight, 0 to 86399, so the value drops back to 0 when the day changes.
    SetNumber(r, t.wHour * 3600 + t.wMinute * 60 + t.wSecond);
}
void Time(VARIANT**, VARIANT* r) { SetText(r, FormatDate(Now(), "%H:%M:%S")); }

#define DATE_TEXT_FUNCTION(NAME, PATTERN) \
    void NAME(VARIANT** o, VARIANT* r) { SetText(r, FormatDate(o[0]->date, PATTERN)); }
DATE_TEXT_FUNCTION(Cdow, "%A")
DATE_TEXT_FUNCTION(Cmonth, "%B")
DATE_TEXT_FUNCTION(Dmy, "%d %B %y")
DATE_TEXT_FUNCTION(Mdy, "%B %d, %y")
DATE_TEXT_FUNCTION(Dtos, "%Y%m%d")
#undef DATE_TEXT_FUNCTION

void Dtoc(VARIANT** o, VARIANT* r) {
    // Only a second argument of exactly 1 selects the year-month-day form, which sorts as text;
    // other values, including the table's 0, use the user's format.
    SetText(r, Num(o, 1) == 1 ? FormatDate(o[0]->date, "%Y%m%d") : FormatUserDate(o[0]->date));
}

void Ctod(VARIANT** o, VARIANT* r) {
    DATE date = 0;
    const int status = ParseUserDate(Text(o, 0), date);
    // Text that does not parse raises no error here: status 1 gives the date 0, which Empty
    // reports as empty, and other nonzero statuses give -1.
    SetDate(r, status == 0 ? date : status == 1 ? 0.0 : -1.0);
}

void GoMonth(VARIANT** o, VARIANT* r) {
    SYSTEMTIME t;
    if (!SplitDate(o[0]->date, t)) RaiseError(ERR_BAD_ARGUMENT_VALUE);
    // Counts months from year 0 in 64 bits, so a large shift cannot overflow. 31 January 2023 plus
    // 1 is 2023 * 12 + 0 + 1 = 24277, which splits into year 2023 and month 2; the day is then
    // limited to 28.
    const long long total = t.wYear * 12LL + (t.wMonth - 1) + Int(o, 1);
    // Rounds down for negative totals too, where plain division would round towards zero, so the
    // month stays within 1 to 12: -1 gives year -1 and month 12.
    const long long year = total >= 0 ? total / 12 : -((-total + 11) / 12);
    const int month = static_cast<int>(total - year * 12) + 1;
    DATE date;
    if (year < 100 || year > 9999 ||
        !BuildDate(static_cast<int>(year), month,
                   std::min<int>(t.wDay, DaysInMonth(static_cast<int>(year), month)), t.wHour, t.wMinute,
                   t.wSecond, date))
        RaiseError(ERR_BAD_ARGUMENT_VALUE);
    SetDate(r, date);
}

// ---- others

void Iif(VARIANT** o, VARIANT* r) { CopyValue(r, o[0]->boolVal != 0 ? o[1] : o[2]); }

// Numbers and dates count as one kind here, so a date may be compared with numeric bounds and the
// reverse.
bool IsDayValue(VARTYPE t) { return t == VT_R8 || t == VT_DATE; }

void Between(VARIANT** o, VARIANT* r) {
    const VARIANT *v = o[0], *low = o[1], *high = o[2];
    // A bound of another kind than the value has no order against it.
    auto check = [&](auto fits) {
        // The last argument is the position of the offending bound, counted from 1 as the
        // formula's writer sees it, while the operand array counts from 0.
        if (!fits(low->vt)) RaiseError(ERR_ARGUMENT_TYPE, "BETWEEN", 2);
        if (!fits(high->vt)) RaiseError(ERR_ARGUMENT_TYPE, "BETWEEN", 3);
    };
    if (IsDayValue(v->vt)) {
        check(IsDayValue);
        // The comparisons are strict, here and for the other types, so a value equal to a bound
        // gives false: 5 between 5 and 9 is false.
        return SetLogical(r, DayValue(low) < DayValue(v) && DayValue(v) < DayValue(high));
    }
    if (v->vt == VT_BSTR) {
        check([](VARTYPE t) { return t == VT_BSTR; });
        const std::string_view value = Narrow(v, 0), l = Narrow(low, 1), h = Narrow(high, 2);
        return SetLogical(r, l.compare(value) < 0 && value.compare(h) < 0);
    }
    if (v->vt == VT_BOOL) {
        check([](VARTYPE t) { return t == VT_BOOL; });
        return SetLogical(r, low->boolVal < v->boolVal && v->boolVal < high->boolVal);
    }
    // A value of another type, such as null, gives false without its bounds being checked.
    SetLogical(r, false);
}

void Empty(VARIANT** o, VARIANT* r) {
    const VARIANT* v = o[0];
    bool empty = false;
    switch (v->vt) {
        case VT_R8:
            empty = v->dblVal == 0;
            break;
        case VT_DATE:
            // A date outside the supported range counts as empty, as does the zero date.
            empty = v->date == 0 || v->date < kFirstDate || v->date > kLastDate;
            break;
        case VT_BSTR:
            // The length alone decides, so a text of spaces is not empty; SysStringLen gives 0 for
            // a null string pointer.
            empty = SysStringLen(v->bstrVal) == 0;
            break;
        case VT_BOOL:
            empty = v->boolVal == 0;
            break;
        default:
            break;
    }
    SetLogical(r, empty);
}

// Greater in the order of the first argument's type; every argument must have that type.
bool Greater(const VARIANT* a, const VARIANT* b) {
    switch (a->vt) {
        case VT_R8:
            return a->dblVal > b->dblVal;
        case VT_DATE:
            return a->date > b->date;
        case VT_BOOL:
            return a->boolVal > b->boolVal;
        default:
            return Narrow(a, 0).compare(Narrow(b, 1)) > 0;
    }
}

template <bool Maximum>
void Extreme(VARIANT** o, VARIANT* r) {
    const char* name = Maximum ? "MAX" : "MIN";
    const VARTYPE type = o[0]->vt;
    if (type != VT_R8 && type != VT_DATE && type != VT_BOOL && type != VT_BSTR)
        RaiseError(ERR_ARGUMENT_TYPE, name, 1);
    const VARIANT* best = o[0];
    // The operand array ends with a null pointer, which is how a routine with no fixed number of
    // arguments finds its last one.
    for (int i = 1; o[i]; ++i) {
        if (o[i]->vt != type) RaiseError(ERR_ARGUMENT_TYPE, name, i + 1);
        // Strict comparison keeps the earliest of equal values. Types were compared just before,
        // because Greater reads b by the type of a.
        if (Maximum ? Greater(o[i], best) : Greater(best, o[i])) best = o[i];
    }
    // Copied once, after the loop, so the result slot is not written when a later argument raises
    // an error.
    CopyValue(r, best);
}

void VarType(VARIANT** o, VARIANT* r) {
    const char* letter;
    switch (o[0]->vt) {
        case VT_R8:
            letter = "N";
            break;
        case VT_BSTR:
            letter = "C";
            break;
        case VT_DATE:
            letter = "D";
            break;
        case VT_BOOL:
            letter = "L";
            break;
        case VT_NULL:
            letter = "X";
            break;
        default:
            letter = "U";
            break;
    }
    SetText(r, letter);
}

// ---- the table

constexpr VARTYPE N = VT_R8, T = VT_BSTR, D = VT_DATE, L = VT_BOOL, X = VT_ANY;

constexpr SArgument kN[] = {{N, ""}};
constexpr SArgument kT[] = {{T, ""}};
constexpr SArgument kD[] = {{D, ""}};
// Also serves MAX and MIN, whose one entry stands for an argument list of open length (-1 in the
// table).
constexpr SArgument kX[] = {{X, ""}};
constexpr SArgument kTT[] = {{T, ""}, {T, ""}};
constexpr SArgument kTN[] = {{T, ""}, {N, ""}};
constexpr SArgument kNN[] = {{N, ""}, {N, ""}};
constexpr SArgument kDN[] = {{D, ""}, {N, ""}};
constexpr SArgument kTTT[] = {{T, ""}, {T, ""}, {T, ""}};
constexpr SArgument kXXX[] = {{X, ""}, {X, ""}, {X, ""}};
constexpr SArgument kSearch[] = {{T, ""}, {T, ""}, {N, "1"}};
// Shared by DATE, which takes the first three, and DATETIME, which takes all six. The zeros
// matter: both routines read them as a request for the current date or time.
constexpr SArgument kDate[] = {{N, "0"}, {N, "0"}, {N, "0"}, {N, "0"}, {N, "0"}, {N, "0"}};
constexpr SArgument kDtoc[] = {{D, ""}, {N, "0"}};
constexpr SArgument kIif[] = {{L, ""}, {X, ""}, {X, ""}};
constexpr SArgument kPad[] = {{X, ""}, {N, ""}, {T, " "}};
constexpr SArgument kStr[] = {{N, ""}, {N, "10"}, {N, "0"}};
// The last entry, -1, makes StrTran replace up to the last match; the one before it starts the
// search at the first byte.
constexpr SArgument kStrTran[] = {{T, ""}, {T, ""}, {T, ""}, {N, "1"}, {N, "-1"}};
constexpr SArgument kStuff[] = {{T, ""}, {N, ""}, {N, ""}, {T, ""}};
constexpr SArgument kSubstr[] = {{T, ""}, {N, "1"}, {N, "-1"}};
constexpr SArgument kTime[] = {{N, "0"}};
constexpr SArgument kVarType[] = {{X, ""}, {L, "F"}};

// Alphabetical: a written name of four characters or more finds the first entry it begins.
constexpr SFunction kFunctions[] = {
    {"ABS", Abs, N, 1, 1, kN},
    {"ALLTRIM", AllTrim, T, 1, 1, kT},
    {"ANSITOOEM", AnsiToOem, T, 1, 1, kT},
    {"ASC", Asc, N, 1, 1, kT},
    {"AT", At, N, 3, 2, kSearch},
    {"ATAN", Atan, N, 1, 1, kN},
    {"ATC", Atc, N, 3, 2, kSearch},
    {"BETWEEN", Between, L, 3, 3, kXXX},
    {"CDOW", Cdow, T, 1, 1, kD},
    {"CEILING", Ceiling, N, 1, 1, kN},
    {"CHR", Chr, T, 1, 1, kN},
    {"CHRTRAN", ChrTran, T, 3, 3, kTTT},
    {"CMONTH", Cmonth, T, 1, 1, kD},
    {"COS", Cos, N, 1, 1, kN},
    {"CTOD", Ctod, D, 1, 1, kT},
    {"CTOT", Ctod, D, 1, 1, kT},
    {"DATE", MakeDate, D, 3, 0, kDate},
    {"DATETIME", MakeDateTime, D, 6, 0, kDate},
    {"DAY", DateField<&SYSTEMTIME::wDay>, N, 1, 1, kD},
    {"DMY", Dmy, T, 1, 1, kD},
    {"DTOC", Dtoc, T, 2, 1, kDtoc},
    {"DTOS", Dtos, T, 1, 1, kD},
    {"EMPTY", Empty, L, 1, 1, kX},
    {"EXP", Exp, N, 1, 1, kN},
    {"FLOOR", Floor, N, 1, 1, kN},
    {"GOMONTH", GoMonth, D, 2, 2, kDN},
    {"HOUR", DateField<&SYSTEMTIME::wHour>, N, 1, 1, kD},
    {"IIF", Iif, X, 3, 3, kIif},
    {"INT", IntPart, N, 1, 1, kN},
    {"ISALPHA", IsAlpha, L, 1, 1, kT},
    {"ISDIGIT", IsDigit, L, 1, 1, kT},
    {"ISLOWER", IsLower, L, 1, 1, kT},
    {"ISUPPER", IsUpper, L, 1, 1, kT},
    {"LEFT", LeftOf, T, 2, 2, kTN},
    {"LEN", Len, N, 1, 1, kT},
    {"LIKE", Like, L, 2, 2, kTT},
    {"LOG", Log, N, 1, 1, kN},
    {"LOG10", Log10, N, 1, 1, kN},
    {"LOWER", Lower, T, 1, 1, kT},
    {"LTRIM", LTrim, T, 1, 1, kT},
    {"MAX", Extreme<true>, X, -1, 2, kX},
    {"MDY", Mdy, T, 1, 1, kD},
    {"MIN", Extreme<false>, X, -1, 2, kX},
    {"MINUTE", DateField<&SYSTEMTIME::wMinute>, N, 1, 1, kD},
    {"MOD", Mod, N, 2, 2, kNN},
    {"MONTH", DateField<&SYSTEMTIME::wMonth>, N, 1, 1, kD},
    {"OCCURS", Occurs, N, 2, 2, kTT},
    {"OEMTOANSI", OemToAnsi, T, 1, 1, kT},
    {"PADC", Pad<PAD_CENTER>, T, 3, 2, kPad},
    {"PADL", Pad<PAD_LEFT>, T, 3, 2, kPad},
    {"PADR", Pad<PAD_RIGHT>, T, 3, 2, kPad},
    {"PI", Pi, N, 0, 0, nullptr},
    {"REPLICATE", Replicate, T, 2, 2, kTN},
    {"RIGHT", RightOf, T, 2, 2, kTN},
    {"ROUND", Round, N, 2, 2, kNN},
    {"RTRIM", RTrim, T, 1, 1, kT},
    {"SEC", DateField<&SYSTEMTIME::wSecond>, N, 1, 1, kD},
    {"SECONDS", Seconds, N, 0, 0, nullptr},
    {"SIGN", Sign, N, 1, 1, kN},
    {"SIN", Sin, N, 1, 1, kN},
    {"SPACE", Space, T, 1, 1, kN},
    {"SQRT", Sqrt, N, 1, 1, kN},
    {"STR", Str, T, 3, 1, kStr},
    {"STRTRAN", StrTran, T, 5, 2, kStrTran},
    {"STUFF", Stuff, T, 4, 4, kStuff},
    {"SUBSTR", Substr, T, 3, 2, kSubstr},
    {"TAN", Tan, N, 1, 1, kN},
    {"TIME", Time, T, 1, 0, kTime},
    {"TRIM", RTrim, T, 1, 1, kT},
    {"UPPER", Upper, T, 1, 1, kT},
    {"VAL", Val, N, 1, 1, kT},
    {"VARTYPE", VarType, T, 2, 1, kVarType},
    {"YEAR", DateField<&SYSTEMTIME::wYear>, N, 1, 1, kD},
};
// Adding or removing an entry stops the build here until the number is changed as well.
static_assert(std::size(kFunctions) == 73);

}  // namespace

// The table is constant and lives as long as the program, so the caller must not free it. count
// may be null when the size is not wanted.
const SFunction* GetFunctionTable(int* count) {
    if (count) *count = static_cast<int>(std::size(kFunctions));
    return kFunctions;
}

const SFunction* LookupFunction(std::string_view name) {
    const std::string upper = ToUpperCp1251(name);
    for (const SFunction& f : kFunctions) {
        const std::string_view entry = f.name;
        // Names under four characters must match in full, so "LOG" cannot mean LOWER or LOG10.
        // Longer ones may be cut short: "SUBS" finds SUBSTR. The first hit wins, so DATE must stay
        // ahead of DATETIME, or "DATE" would find the latter; "DATET" reaches DATETIME.
        if (upper.size() < 4 ? entry == upper : entry.substr(0, upper.size()) == upper) return &f;
    }
    return nullptr;
}

}  // namespace QVFP
