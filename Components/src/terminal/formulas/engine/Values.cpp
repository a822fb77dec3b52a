/*
 * Converts between the engine's VARIANT values and text, numbers and dates, and turns error codes
 * into messages. Text is held as BSTR but worked on as windows-1251 bytes, which Narrow places in
 * per-thread buffers and SetText turns back into a BSTR owned by the result. Dates are checked and
 * taken apart through SYSTEMTIME, while arithmetic and comparison use the continuous day scale.
 * RaiseError throws a heap-allocated exception that the catcher must delete. Results are written
 * over existing values, so a target VARIANT must be initialised before its first use.
 */
#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>

#include "terminal/formulas/engine/Engine.h"

namespace QVFP {
namespace {

struct SErrorText {
    DWORD code;
    const char* text;
};

// The texts are printf formats, so the arguments given to RaiseError or FormatError must match the
// placeholders in number and type. ERR_ARGUMENT_TYPE, for one, needs a string and then an int.
constexpr SErrorText kErrorTexts[] = {
    {ERR_SYNTAX, "Синтаксическая ошибка %s."},
    {ERR_MISSING_CHAR, "Пропущено '%c'."},
    {ERR_DATE_FORMAT, "Неправильный формат даты."},
    {ERR_OPERAND_TYPE, "Неправильный формат оператора/операнда."},
    {ERR_ARGUMENT_TYPE, "У функции %s(), неправильный формат аргумента %d."},
    {ERR_UNKNOWN_VARIABLE, "Переменная '%s' не найдена."},
    {ERR_UNKNOWN_FUNCTION, "Функция %s() не существует."},
    {ERR_TOO_FEW_ARGUMENTS, "Недостаточно аргументов в функции %s()."},
    {ERR_TOO_MANY_ARGUMENTS, "Слишком много аргументов в функции %s()."},
    {ERR_BAD_ARGUMENT_VALUE, "Значение или тип аргумента функции неправильные."},
    {ERR_SQRT_NEGATIVE, "SQRT(), аргумент не может быть отрицательным."},
    {ERR_LOG_NOT_POSITIVE, "LOG(): Zero or negative used as argument."},
    {ERR_LOG10_NOT_POSITIVE, "Нельзя использовать 0 или отрицательные числа в функции LOG10()."},
    {ERR_CTOD_RESULT, "CTOD() or CTOT() can procedure incorect result."},
    {ERR_DIVISION_BY_ZERO, "Деление на ноль запрещено."},
    {ERR_POWER_BASE, "В операциях ** или ^ ошибка в степени."},
    {ERR_MISSING_OPERAND, "Отсутствует операнд."},
    {ERR_MISSING_PARENTHESIS, "В функции %s() пропущена ')'."},
    {ERR_MISSING_EXPRESSION, "Отсутствует выражение."},
    {ERR_MISSING_OPERATOR, "Отсутствует оператор."},
};

std::string FormatErrorV(DWORD code, bool runTime, va_list args) {
    const char* format = nullptr;
    for (const auto& entry : kErrorTexts)
        if (entry.code == code) format = entry.text;
    char buffer[64];
    if (!format) {
        std::snprintf(buffer, sizeof buffer, runTime ? "Error number 0x%08X." : "Ошибка номер 0x%08X.", code);
        return buffer;
    }
    // Measuring uses up a va_list, so the first pass runs on a copy and leaves args intact for the
    // pass that writes.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string out(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The extra byte is for the terminator, which lands on the null that the string already keeps
    // after its last character.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

locale_t CLocale() {
    // Created once, on first use, and kept for the life of the process. It makes '.' the decimal
    // separator whatever locale the process has set.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

constexpr const char* kMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                   "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
// Sunday comes first because SYSTEMTIME numbers the days of the week from Sunday as 0.
constexpr const char* kWeekdays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                     "четверг",     "пятница",     "суббота"};

void AppendNumber(std::string& out, int value, int width) {
    char buffer[16];
    // The width is a minimum padded with zeros: 7 at width 2 gives "07", while a longer number is
    // written in full.
    std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out += buffer;
}

// Reads 1 to `maxDigits` digits.
bool ReadNumber(std::string_view text, std::size_t& pos, int maxDigits, int& value) {
    // Stops at the digit limit without looking at what follows, so the caller must check the next
    // character. The limit also keeps the value within int: callers ask for 4 digits at most.
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) && text[pos] >= '0' &&
           text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    return pos > start;
}

}  // namespace

std::string FormatError(bool runTime, DWORD code, ...) {
    va_list args;
    va_start(args, code);
    std::string out = FormatErrorV(code, runTime, args);
    va_end(args);
    return out;
}

void RaiseError(DWORD code, ...) {
    va_list args;
    va_start(args, code);
    std::string text = FormatErrorV(code, true, args);
    va_end(args);
    // Thrown as a pointer, so handlers must catch QvFPException* and delete it, as FromConfigNode
    // does.
    throw new QvFPException({{code, std::move(text)}});
}

void SetText(VARIANT* r, std::string_view narrow) {
    // The new text is allocated before the old one is freed, so r still holds a valid value if the
    // conversion throws.
    BSTR text = platform::AllocBstrFromCp1251(narrow);
    if (r->vt == VT_BSTR) SysFreeString(r->bstrVal);
    r->vt = VT_BSTR;
    r->bstrVal = text;
}

void CopyValue(VARIANT* r, const VARIANT* source) {
    // Copying a value onto itself must stop here, or the text branch would work with one BSTR as
    // both source and target.
    if (r == source) return;
    if (source->vt == VT_BSTR) {
        VariantCopy(r, source);
        return;
    }
    // VariantCopy releases the old content of r itself, but the plain assignment below doesn't, so
    // a text held by r has to be freed first.
    if (r->vt == VT_BSTR) SysFreeString(r->bstrVal);
    *r = *source;
}

// The view stays valid until the same thread calls Narrow again with the same buffer number, 0 to
// 3. Code that needs two texts at once must give them different numbers.
std::string_view Narrow(const VARIANT* v, int buffer) {
    thread_local std::string buffers[4];
    std::string& out = buffers[buffer];
    platform::Cp1251FromBstr(v->bstrVal, out);
    return out;
}

namespace {

// Eight characters as one vector: the counting below tests them all in a few instructions.
using SEightChars = std::uint16_t __attribute__((vector_size(16)));

// Lanes all ones where the character is a surrogate (D800 to DFFF).
SEightChars SurrogateLanes(const OLECHAR* p) {
    SEightChars chars;
    // Copying through memcpy allows any address, which the overlapping last block needs because it
    // may start off a 16-byte boundary.
    std::memcpy(&chars, p, sizeof chars);
    return reinterpret_cast<SEightChars>((chars & 0xF800) == 0xD800);
}

bool AnyLane(SEightChars lanes) {
    std::uint64_t halves[2];
    std::memcpy(halves, &lanes, sizeof halves);
    return (halves[0] | halves[1]) != 0;
}

}  // namespace

// Counts characters without converting the text: a high surrogate and the unit after it count as
// one.
std::size_t NarrowLength(const VARIANT* v) {
    const BSTR text = v->bstrVal;
    const UINT length = SysStringLen(text);
    // Most texts have no surrogate at all; eight characters at a time tell, the last eight overlapping
    // the ones before.
    bool surrogates = false;
    if (length >= 8) {
        // For a length of 19 this covers units 11 to 18 and the loop covers 0 to 15. For exactly 8
        // the loop doesn't run at all.
        SEightChars found = SurrogateLanes(text + length - 8);
        for (UINT i = 0; i + 8 < length; i += 8) found |= SurrogateLanes(text + i);
        surrogates = AnyLane(found);
    } else {
        for (UINT i = 0; i < length; ++i) surrogates |= (text[i] & 0xF800) == 0xD800;
    }
    if (!surrogates) return length;
    std::size_t count = length;
    // Stops one short of the end, so a high surrogate in last place has no partner and keeps its
    // own count.
    for (UINT i = 0; i + 1 < length; ++i)
        if (text[i] >= 0xD800 && text[i] <= 0xDBFF) {
            --count;
            ++i;
        }
    return count;
}

double ParseDouble(std::string_view text, std::size_t* used) {
    char small[64];
    std::string large;
    const char* start;
    // strtod needs a terminated string and a view has no terminator. Texts up to 63 characters are
    // copied to the stack, which avoids an allocation.
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
        start = small;
    } else {
        large.assign(text);
        start = large.c_str();
    }
    char* end = nullptr;
    const double value = strtod_l(start, &end, CLocale());
    // Stays 0 when no number could be read, which tells that case from a real zero. Leading white
    // space skipped by strtod is included in the count.
    if (used) *used = static_cast<std::size_t>(end - start);
    return value;
}

std::string FormatFixed(double value, int decimals) {
    char buffer[512];
    // Rounds the exact stored value: 2.675 with 2 decimals gives "2.67", because the nearest
    // double lies just below 2.675. The process locale has no influence.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc()) return std::string(buffer, result.ptr);
    // Beyond the buffer only for huge values with many decimals: let the C library do it.
    const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value);
    std::string out(static_cast<std::size_t>(length), '\0');
    std::snprintf(out.data(), out.size() + 1, "%.*f", decimals, value);
    return out;
}

int ToInt32(double value) {
    // Casting a double outside the int range is undefined, so such values and NaN give the
    // smallest int instead. The bounds allow for truncation toward zero: 2147483647.9 still gives
    // 2147483647.
    if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Turns a stored date into a scale where later is always larger: -1.25 gives 2 * -1 + 1.25 =
// -0.75. Values less than half a second below zero are taken as rounding noise around day zero and
// pass unchanged.
double ContinuousDays(DATE date) { return date > -kHalfSecond ? date : 2 * std::ceil(date) - date; }
// The inverse step: -0.75 has the floor -1 and gives -2 + 0.75 = -1.25. Whole days map to
// themselves.
DATE DateFromContinuous(double days) { return days > -kHalfSecond ? days : 2 * std::floor(days) - days; }

bool SplitDate(DATE date, SYSTEMTIME& fields) { return VariantTimeToSystemTime(date, &fields) != FALSE; }

bool BuildDate(int year, int month, int day, int hour, int minute, int second, DATE& date) {
    // Without this test the casts to WORD would wrap, and a month of 65537 would pass as January.
    if (year < 0 || year > 65535 || month < 0 || month > 65535 || day < 0 || day > 65535 || hour < 0 ||
        hour > 65535 || minute < 0 || minute > 65535 || second < 0 || second > 65535)
        return false;
    SYSTEMTIME fields{};
    fields.wYear = static_cast<WORD>(year);
    fields.wMonth = static_cast<WORD>(month);
    fields.wDay = static_cast<WORD>(day);
    fields.wHour = static_cast<WORD>(hour);
    fields.wMinute = static_cast<WORD>(minute);
    fields.wSecond = static_cast<WORD>(second);
    DATE built;
    if (!SystemTimeToVariantTime(&fields, &built)) return false;
    SYSTEMTIME back;
    // Reading the date back catches parts that the conversion accepted but moved to another date
    // or time. The caller's date is written only after this check.
    if (!SplitDate(built, back) || back.wYear != year || back.wMonth != month || back.wDay != day ||
        back.wHour != hour || back.wMinute != minute || back.wSecond != second)
        return false;
    date = built;
    return true;
}

// Reads day.month.year with an optional hour:minute or hour:minute:second. Returns 0 on success, 1
// when the text doesn't have this form and 2 when it does but names no valid date. The date is
// left untouched on failure.
int ParseUserDate(std::string_view text, DATE& date) {
    std::size_t pos = 0;
    auto skipBlanks = [&] {
        while (pos < text.size() && IsBlank(text[pos])) ++pos;
    };
    skipBlanks();
    int day, month, year, hour = 0, minute = 0, second = 0;
    // The order of the tests matters: each length check comes before the character it protects,
    // and pos++ steps over the separator. "1.2.2024" passes with single digits; "123.2.2024" fails
    // because the third digit stands where '.' must be.
    if (!ReadNumber(text, pos, 2, day) || pos >= text.size() || text[pos++] != '.' ||
        !ReadNumber(text, pos, 2, month) || pos >= text.size() || text[pos++] != '.')
        return 1;
    const std::size_t yearStart = pos;
    // The year needs exactly four digits, so "01.02.24" returns 1 and no century is guessed.
    if (!ReadNumber(text, pos, 4, year) || pos - yearStart != 4) return 1;
    skipBlanks();
    if (pos < text.size()) {
        if (!ReadNumber(text, pos, 2, hour) || pos >= text.size() || text[pos++] != ':' ||
            !ReadNumber(text, pos, 2, minute))
            return 1;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!ReadNumber(text, pos, 2, second)) return 1;
        }
        skipBlanks();
        // Anything left after the time makes the whole text invalid.
        if (pos < text.size()) return 1;
    }
    return BuildDate(year, month, day, hour, minute, second, date) ? 0 : 2;
}

std::string FormatUserDate(DATE date) {
    SYSTEMTIME t;
    if (!SplitDate(date, t)) return std::string();
    std::string out;
    AppendNumber(out, t.wDay, 2);
    out += '.';
    AppendNumber(out, t.wMonth, 2);
    out += '.';
    AppendNumber(out, t.wYear, 4);
    // Midnight is written as the date alone. ParseUserDate reads both forms back, with missing
    // time parts as zero.
    if (t.wHour || t.wMinute || t.wSecond) {
        out += ' ';
        AppendNumber(out, t.wHour, 2);
        out += ':';
        AppendNumber(out, t.wMinute, 2);
        out += ':';
        AppendNumber(out, t.wSecond, 2);
    }
    return out;
}

std::string FormatDate(DATE date, const char* pattern) {
    SYSTEMTIME t;
    if (!SplitDate(date, t)) return "Invalid DateTime";
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // A '%' at the very end has no letter after it and is copied as it stands.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'A':
                out += kWeekdays[t.wDayOfWeek % 7];
                break;
            case 'B':
                // Months count from 1 and the table from 0.
                out += kMonths[(t.wMonth - 1) % 12];
                break;
            case 'd':
                AppendNumber(out, t.wDay, 2);
                break;
            case 'm':
                AppendNumber(out, t.wMonth, 2);
                break;
            case 'y':
                AppendNumber(out, t.wYear % 100, 2);
                break;
            case 'Y':
                AppendNumber(out, t.wYear, 4);
                break;
            case 'H':
                AppendNumber(out, t.wHour, 2);
                break;
            case 'M':
                AppendNumber(out, t.wMinute, 2);
                break;
            case 'S':
                AppendNumber(out, t.wSecond, 2);
                break;
            default:
                // An unknown letter is written without its '%', which also makes "%%" give a
                // single '%'.
                out += *p;
                break;
        }
    }
    return out;
}

DATE Now() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // Keeps the time to whole seconds, the finest unit the date texts show.
    t.wMilliseconds = 0;
    DATE date = 0;
    SystemTimeToVariantTime(&t, &date);
    return date;
}

DATE Today() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    // With the time cleared the result is a whole number of days, so it equals a date typed
    // without a time.
    t.wHour = t.wMinute = t.wSecond = t.wMilliseconds = 0;
    DATE date = 0;
    SystemTimeToVariantTime(&t, &date);
    return date;
}

}  // namespace QVFP
