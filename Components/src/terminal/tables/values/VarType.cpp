/*
 * Implements a tagged value that holds an integer, a double, a date or a text, with its
 * conversions, ordering and binary form. Short copied texts usually sit inside the value and
 * longer ones in a heap buffer, and a value may also refer to characters it does not own; m_owned
 * tells these apart and decides what ReleaseText frees. Conversions read text by C-locale rules,
 * and formatting goes to a per-thread buffer, so a formatted result lasts only until the same
 * thread formats again. InitThreadStorage and TermThreadStorage switch that buffer between a TLS
 * slot's block and a thread_local one.
 */
#include "terminal/tables/values/VarType.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <locale.h>

#include "platform/kernel/Locale.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/Time.h"
#include "terminal/foundation/Exception.h"

namespace {

// Stands behind empty texts so that they need no allocation; m_owned stays 0 with it, which keeps
// ReleaseText from passing it to delete[].
const char kEmptyText[] = "";

// ---- thread text blocks ----

struct TextBlock {
    char text[CVarType::kTextBufferSize];
    char compare[CVarType::kTextBufferSize];
};

// TLS_OUT_OF_INDEXES means that no slot is in use, and CurrentBlock then serves the thread_local
// block.
std::atomic<DWORD> g_slot{TLS_OUT_OF_INDEXES};
// Guards g_blocks, which a thread extends when it first needs a block for the slot.
std::mutex g_blocksMutex;
// Blocks stay for the life of the process, so a thread's slot never points to freed memory.
std::vector<std::unique_ptr<TextBlock>> g_blocks;
thread_local TextBlock t_ownBlock{};

TextBlock& CurrentBlock() {
    const DWORD slot = g_slot.load(std::memory_order_acquire);
    if (slot == TLS_OUT_OF_INDEXES) return t_ownBlock;
    if (void* p = TlsGetValue(slot)) return *static_cast<TextBlock*>(p);
    auto block = std::make_unique<TextBlock>();
    TextBlock* raw = block.get();
    {
        std::lock_guard lock(g_blocksMutex);
        g_blocks.push_back(std::move(block));
    }
    // When the slot does not take the pointer, this call falls back to the thread_local block.
    if (!TlsSetValue(slot, raw)) return t_ownBlock;
    return *raw;
}

// ---- text to number, as the run-time library's strtol family reads base 10 ----

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Magnitude and sign; the magnitude saturates at the unsigned 64-bit limit.
struct ParsedInteger {
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;
};

// Stops at the first character that is not a digit and does not report it: "12abc" gives 12, and
// "abc" gives 0.
ParsedInteger ParseInteger(const char* s) {
    ParsedInteger r;
    while (IsSpace(*s)) ++s;
    if (*s == '+' || *s == '-') r.negative = *s++ == '-';
    for (; *s >= '0' && *s <= '9'; ++s) {
        const unsigned digit = static_cast<unsigned>(*s - '0');
        // Tests magnitude * 10 + digit against the limit without computing a product that could
        // wrap. With 1844674407370955161 so far, a digit 5 still fits and gives the maximum
        // exactly, while a digit 6 saturates.
        if (r.magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            r.overflow = true;
            r.magnitude = std::numeric_limits<std::uint64_t>::max();
        } else if (!r.overflow) {
            r.magnitude = r.magnitude * 10 + digit;
        }
    }
    return r;
}

std::int64_t ParseInt64(const char* s) {
    const ParsedInteger p = ParseInteger(s);
    constexpr std::uint64_t kMaxPositive = std::numeric_limits<std::int64_t>::max();
    if (p.negative) {
        if (p.magnitude > kMaxPositive + 1) return std::numeric_limits<std::int64_t>::min();
        // The subtraction is unsigned, so a magnitude of 2^63, one more than the positive range
        // holds, gives the bits of the minimum without a signed overflow.
        return static_cast<std::int64_t>(0 - p.magnitude);
    }
    return p.magnitude > kMaxPositive ? std::numeric_limits<std::int64_t>::max()
                                      : static_cast<std::int64_t>(p.magnitude);
}

// A negative text wraps as a 32-bit value: "-5" gives 4294967291. A magnitude beyond 32 bits gives
// the maximum whatever the sign.
std::uint32_t ParseUInt32(const char* s) {
    const ParsedInteger p = ParseInteger(s);
    if (p.magnitude > 0xFFFFFFFFu) return 0xFFFFFFFFu;
    const auto m = static_cast<std::uint32_t>(p.magnitude);
    return p.negative ? 0u - m : m;
}

locale_t CLocale() {
    // Made once and kept, so that parsing uses "." as the decimal point whatever locale the
    // process has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Takes no length, so the text must end with a zero byte.
double ParseWithLibrary(const char* s) { return strtod_l(s, nullptr, CLocale()); }

// strtod in the C locale, read by std::from_chars: its grammar lacks the leading white space and
// "+" (skipped here) and the hexadecimal form, and it leaves an out-of-range value unset; those go
// to the library, which gives the infinity or the denormal or zero that strtod gives.
double ParseDouble(const char* text, std::uint32_t length) {
    const char* p = text;
    const char* const end = text + length;
    while (p < end && IsSpace(*p)) ++p;
    if (p < end && *p == '+') {
        ++p;
        // With the "+" skipped, from_chars would accept the "-" as the number's own sign and read
        // "+-5" as -5; strtod reads no number there.
        if (p < end && *p == '-') return 0.0;
    }
    const char* digits = p < end && *p == '-' ? p + 1 : p;
    // from_chars would read "0x10" as 0 and stop at the "x", so the hexadecimal form is recognized
    // before it runs.
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return ParseWithLibrary(text);
    double value = 0.0;
    const auto r = std::from_chars(p, end, value);
    // Characters after the number are ignored, so "1.5abc" gives 1.5; a text with no number at all
    // ends in the 0.0 below.
    if (r.ec == std::errc()) return value;
    return r.ec == std::errc::result_out_of_range ? ParseWithLibrary(text) : 0.0;
}

// Lets the integer conversions answer a one-digit text without the parser; the result is the same
// either way.
bool IsSingleDigit(const char* text, std::uint32_t length) {
    return length == 1 && text[0] >= '0' && text[0] <= '9';
}

// ---- double to integer: toward zero, saturating, NaN reads 0 ----

template <class T>
T TruncateDouble(double d) {
    // Tested first, because a NaN fails both limit comparisons below and casting it to an integer
    // is undefined.
    if (std::isnan(d)) return 0;
    // The limits as doubles: the maximum of a 64-bit type rounds up to 2^63, which is out of range too.
    if (d <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (d >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(d);
}

std::int32_t DoubleToInt32(double d) { return TruncateDouble<std::int32_t>(d); }
std::int64_t DoubleToInt64(double d) { return TruncateDouble<std::int64_t>(d); }
// A negative double gives the bits of its signed value, as a negative integer does.
std::uint32_t DoubleToUInt32(double d) {
    // -1.5 truncates to -1 and gives 0xFFFFFFFF; a value below the signed 32-bit minimum saturates
    // first and gives 0x80000000. A NaN fails this test and is caught by the next line.
    if (d < 0) return static_cast<std::uint32_t>(DoubleToInt32(d));
    if (std::isnan(d)) return 0;
    return d >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(d);
}
std::uint64_t DoubleToUInt64(double d) {
    if (d < 0) return static_cast<std::uint64_t>(DoubleToInt64(d));
    if (std::isnan(d)) return 0;
    // The bound is 2^64 itself, since a double cannot hold the unsigned 64-bit maximum; every
    // double below it can be cast.
    return d >= 18446744073709551616.0 ? std::numeric_limits<std::uint64_t>::max()
                                       : static_cast<std::uint64_t>(d);
}

// ---- text forms ----

std::size_t FormatFixed(char* out, double value, int decimals) {
    // to_chars writes no terminator, so one byte is held back for it. If the room runs out, the
    // returned pointer is the end of that room and the terminator still lands inside the buffer.
    const auto r =
        std::to_chars(out, out + CVarType::kTextBufferSize - 1, value, std::chars_format::fixed, decimals);
    *r.ptr = '\0';
    return static_cast<std::size_t>(r.ptr - out);
}

// The last "." of a text, sought from its last character down to its second; null when none.
char* FindDecimalPoint(char* text, std::size_t length) {
    for (std::size_t i = length; i-- > 1;)
        if (text[i] == '.') return text + i;
    return nullptr;
}

// Six decimals below 1e9, one fewer per further digit of the integer part, none from 1e14 on.
int KeptDecimals(double magnitude) {
    // From nine integer digits on, integer digits and decimals add up to 15, about what a double
    // carries. 12345678901.5 has 11 integer digits, passes the first two bounds and keeps 4
    // decimals.
    static constexpr double kBounds[] = {1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    int decimals = 6;
    for (double bound : kBounds) {
        if (magnitude < bound) return decimals;
        --decimals;
    }
    return 0;
}

std::size_t FormatDouble(char* out, double value) {
    // Also catches -0.0, which would otherwise print with its sign.
    if (value == 0) {
        out[0] = '0';
        out[1] = '\0';
        return 1;
    }
    const double m = value > 0 ? value : -value;
    const int decimals = KeptDecimals(m);
    // Below 1e14 half an ulp is less than half the last kept decimal, so when the shortest text that
    // reads back as the value has no more decimals than are kept, the exact value rounds to that
    // text too: the shortest form is the cheaper one to make.
    if (m >= 1e-6 && m < 1e14) {
        const auto r =
            std::to_chars(out, out + CVarType::kTextBufferSize - 1, value, std::chars_format::fixed);
        const auto length = static_cast<std::size_t>(r.ptr - out);
        const char* point = static_cast<const char*>(std::memchr(out, '.', length));
        // A text without a point is a whole number. 0.1 returns here as "0.1", while 1.0/3 has
        // more than six decimals and goes on to FormatFixed, which gives "0.333333".
        if (!point || r.ptr - point - 1 <= decimals) {
            *r.ptr = '\0';
            return length;
        }
    }
    std::size_t length = FormatFixed(out, value, decimals);
    // Trimming stops at the point, so 2.0000001 goes from "2.000000" to "2" while the zeros of a
    // whole number such as 100 stay. A text without a point is left alone.
    if (char* point = FindDecimalPoint(out, length)) {
        char* end = out + length;
        while (end > point && (end[-1] == '0' || end[-1] == '.')) --end;
        *end = '\0';
        length = static_cast<std::size_t>(end - out);
    }
    return length;
}

char* PutDigits(char* out, unsigned value, int width) {
    // Fills from the right, so short values get leading zeros (7 in width 2 gives "07") and digits
    // beyond the width are dropped. Writes no terminator; the returned pointer is where the next
    // character goes.
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    return out + width;
}

std::size_t FormatDate(char* out, double date) {
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st)) {
        // A day number that has no calendar date still gives a text of the usual length; the
        // eleven bytes include the terminator.
        std::memcpy(out, "01.01.1970", 11);
        return 10;
    }
    char* p = PutDigits(out, st.wDay, 2);
    *p++ = '.';
    p = PutDigits(p, st.wMonth, 2);
    *p++ = '.';
    p = PutDigits(p, st.wYear, 4);
    *p = '\0';
    return 10;
}

template <class T>
std::size_t FormatInteger(char* out, T value) {
    const auto r = std::to_chars(out, out + CVarType::kTextBufferSize - 1, value);
    *r.ptr = '\0';
    return static_cast<std::size_t>(r.ptr - out);
}

// Inserts "," between groups of three digits of the integer part; never right after a leading "-".
void GroupThousands(char* text, std::size_t length, bool isDouble) {
    // Integers hold no point, so the search is left out for them.
    const char* point = isDouble ? FindDecimalPoint(text, length) : nullptr;
    const std::size_t end = point ? static_cast<std::size_t>(point - text) : length;
    const std::size_t first = text[0] == '-' ? 1 : 0;
    if (end <= first + 3) return;
    // For "-1234567.5", first is 1 and end is 8, which gives (8 - 1 - 1) / 3 = 2 commas and
    // "-1,234,567.5". The extra 1 keeps a length of exactly three, six or nine digits from getting
    // a comma in front.
    const std::size_t commas = (end - first - 1) / 3;
    // A text that would outgrow the buffer stays ungrouped; >= leaves the place of the terminator.
    if (length + commas >= CVarType::kTextBufferSize) return;
    // Move the fraction (with the terminator), then the digits from right to left.
    std::memmove(text + end + commas, text + end, length - end + 1);
    std::size_t from = end, to = end + commas, run = 0;
    while (from > first) {
        text[--to] = text[--from];
        // The second test keeps the comma from appearing before the leading digit: 123456 becomes
        // "123,456", not ",123,456".
        if (++run == 3 && from > first) {
            text[--to] = ',';
            run = 0;
        }
    }
}

struct DecimalSeparator {
    char text[4] = ".";
    bool isPoint = true;
};

const DecimalSeparator& UserDecimalSeparator() {
    // Read once, on first use, so a later change of the user's settings does not show in a running
    // process.
    static const DecimalSeparator separator = [] {
        DecimalSeparator s;
        char buffer[4] = {};
        // The returned count includes the terminator, so more than 1 means a real separator;
        // otherwise the default "." stays.
        if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 1) {
            std::memcpy(s.text, buffer, sizeof buffer);
            s.isPoint = buffer[0] == '.';
        }
        return s;
    }();
    return separator;
}

// ---- ordering ----

enum Rank { kRankEmpty, kRankNull, kRankNumber, kRankDate, kRankText, kRankOther };

// All five number types share one rank and so compare by value. Between ranks only the rank
// decides: the number 7 sorts before the text "5".
Rank RankOf(VARTYPE t) {
    switch (t) {
        case VT_EMPTY:
            return kRankEmpty;
        case VT_NULL:
            return kRankNull;
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_R8:
            return kRankNumber;
        case VT_DATE:
            return kRankDate;
        case VT_BSTR:
            return kRankText;
        default:
            return kRankOther;
    }
}

template <class T>
int Sign(T a, T b) {
    // Compares instead of subtracting, which cannot overflow. A NaN would give 0 against anything,
    // so doubles go through CompareDoubles.
    return static_cast<int>(b < a) - static_cast<int>(a < b);
}

// Doubles with every NaN after every other value, NaNs equivalent to each other.
int CompareDoubles(double a, double b) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Treating a NaN as equal to every number, while those numbers differ among themselves, would
    // break the strict weak order that sorting needs.
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return Sign(a, b);
}

int CompareSignedUnsigned(std::int64_t s, std::uint64_t u) {
    // A negative value is settled before the cast, which would turn -1 into the largest unsigned
    // number.
    return s < 0 ? -1 : Sign(static_cast<std::uint64_t>(s), u);
}

// Integers below 2^53 in magnitude are exact as doubles; larger ones need the whole and fraction split.
constexpr std::int64_t kExactInDouble = std::int64_t{1} << 53;

int CompareSignedDouble(std::int64_t i, double d) {
    if (std::isnan(d)) return -1;
    // Beyond this range the conversion can round: 9007199254740993 becomes 9007199254740992.0 and
    // would look equal to it, while the integer comparison below tells them apart.
    if (i < kExactInDouble && i > -kExactInDouble) return Sign(static_cast<double>(i), d);
    // These two bounds make sure that the truncated double fits the signed type before it is cast;
    // -2^63 itself fits and passes both.
    if (d >= 9223372036854775808.0) return -1;
    if (d < -9223372036854775808.0) return 1;
    const double whole = std::trunc(d);
    const int c = Sign(i, static_cast<std::int64_t>(whole));
    if (c != 0) return c;
    return d > whole ? -1 : (d < whole ? 1 : 0);
}

int CompareUnsignedDouble(std::uint64_t u, double d) {
    if (std::isnan(d)) return -1;
    if (u < static_cast<std::uint64_t>(kExactInDouble)) return Sign(static_cast<double>(u), d);
    if (d >= 18446744073709551616.0) return -1;
    // A negative double lies below every unsigned value and must not reach the cast to an unsigned
    // type.
    if (d < 0) return 1;
    const double whole = std::trunc(d);
    const int c = Sign(u, static_cast<std::uint64_t>(whole));
    if (c != 0) return c;
    return d > whole ? -1 : 0;
}

}  // namespace

// A number as one of three kinds for mixed comparisons.
struct CVarType::Number {
    // The kind names the one member that counts; AsNumber sets the others to 0.
    enum Kind { kSigned, kUnsigned, kReal } kind;
    std::int64_t s;
    std::uint64_t u;
    double r;
};

namespace {

using Number = CVarType::Number;

int CompareNumbers(const Number& a, const Number& b) {
    switch (a.kind) {
        case Number::kSigned:
            if (b.kind == Number::kSigned) return Sign(a.s, b.s);
            if (b.kind == Number::kUnsigned) return CompareSignedUnsigned(a.s, b.u);
            return CompareSignedDouble(a.s, b.r);
        case Number::kUnsigned:
            if (b.kind == Number::kUnsigned) return Sign(a.u, b.u);
            // The helper takes the signed operand first, so the reverse pair is asked with the
            // operands swapped and the sign turned. The same holds for the pairs with a double,
            // where a NaN on the left thus still comes out as the greater one.
            if (b.kind == Number::kSigned) return -CompareSignedUnsigned(b.s, a.u);
            return CompareUnsignedDouble(a.u, b.r);
        case Number::kReal:
            if (b.kind == Number::kReal) return CompareDoubles(a.r, b.r);
            if (b.kind == Number::kSigned) return -CompareSignedDouble(b.s, a.r);
            return -CompareUnsignedDouble(b.u, a.r);
    }
    return 0;
}

int CompareText(const char* a, const char* b) {
    // strcmp promises only the sign of its result, so it is brought to -1, 0 or 1. The order is by
    // bytes, not by the rules of a language.
    const int c = std::strcmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Writes the lowest byte first by shifting, so the stored form does not depend on the machine's
// byte order.
void PutLE(unsigned char* p, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i, v >>= 8) p[i] = static_cast<unsigned char>(v);
}

// Walks from the highest byte down, undoing PutLE; at most eight bytes fit the result.
std::uint64_t GetLE(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

}  // namespace

// ---- construction ----

CVarType::CVarType(const char* text, int length, bool copy)
    : m_ui8(0), m_type(VT_EMPTY), m_owned(0), m_length(0) {
    // A null pointer leaves VT_EMPTY, which differs from "", a text of length 0.
    if (!text) return;
    m_type = VT_BSTR;
    const std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    if (n == 0) {
        m_text = kEmptyText;
    } else if (copy) {
        SetText(text, n);
    } else {
        // Keeps the caller's pointer with m_owned at 0, so the characters must outlive this value.
        // AssignText and MoveText make a copy when such a value is passed on.
        m_text = text;
        m_length = static_cast<std::uint32_t>(n);
    }
}

CVarType::CVarType(VARTYPE type, const void* data, std::size_t size)
    : m_ui8(0), m_type(type), m_owned(0), m_length(0) {
    if (type == VT_BSTR) {
        m_text = kEmptyText;
        // The scan stops at `size`, so the data needs no terminator; null data leaves the empty
        // text.
        if (data) SetText(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), size));
    } else if (type > VT_NULL && data) {
        // No more than the eight payload bytes are taken, and a shorter item leaves the rest at
        // the zero set above.
        std::memcpy(&m_ui8, data, size < 8 ? size : 8);
    }
}

// The constructors made the tag and payload; these make the text its own.
void CVarType::CopyText(const CVarType& other) {
    // m_owned must be 0 on entry: the payload came from `other`, and SetText would otherwise free
    // storage that `other` still owns.
    const char* text = other.Text();
    m_text = kEmptyText;
    m_length = 0;
    SetText(text, other.m_length);
}

void CVarType::TakeText(CVarType& other) noexcept {
    if (other.m_owned) {
        // An inline text came with the payload.
        m_owned = other.m_owned;
        // The source becomes an empty text that owns nothing, so the buffer has one owner and is
        // freed once.
        other.m_text = kEmptyText;
        other.m_owned = 0;
        other.m_length = 0;
    } else {
        // An unowned text is copied even in a move, because its characters may go away before this
        // value does.
        CopyText(other);
    }
}

CVarType& CVarType::AssignText(const CVarType& other) {
    if (this == &other) return *this;
    if (other.m_type == VT_BSTR && m_owned && m_owned != kInline && other.m_length > 0 &&
        other.m_length <= Room()) {
        // The storage already owned takes the text: a row buffer refilled, a record decoded over
        // the row before, allocate nothing.
        char* storage = const_cast<char*>(m_text);
        // Read before m_length changes: kExactRoom carries no number, and the room of such a
        // buffer is known only from the length of its text.
        const std::size_t room = Room();
        // memmove, since an unowned `other` may refer to characters inside this very buffer.
        std::memmove(storage, other.Text(), other.m_length);
        storage[other.m_length] = '\0';
        m_type = VT_BSTR;
        m_length = other.m_length;
        // With a shorter text in the buffer, the length no longer tells its room, so a room small
        // enough for the field is now stored as a number.
        if (m_owned == kExactRoom && room < kInline) m_owned = static_cast<std::uint16_t>(room);
        return *this;
    }
    if (other.m_type == VT_BSTR && other.m_length > 0 && other.m_length <= kInlineRoom) {
        SetText(other.Text(), other.m_length);
        return *this;
    }
    ReleaseText();
    m_ui8 = other.m_ui8;
    m_type = other.m_type;
    m_owned = 0;
    m_length = 0;
    if (m_type == VT_BSTR) {
        // The payload just copied is the pointer of `other`; replacing it first means that a
        // failed allocation in SetText leaves a valid empty text here.
        m_text = kEmptyText;
        SetText(other.Text(), other.m_length);
    }
    return *this;
}

CVarType& CVarType::MoveText(CVarType& other) noexcept {
    if (this == &other) return *this;
    if (other.m_type == VT_BSTR && !other.m_owned) return AssignText(other);
    ReleaseText();
    m_ui8 = other.m_ui8;
    m_type = other.m_type;
    m_owned = other.m_owned;
    m_length = other.m_length;
    // Only a text source is emptied; a number or a date stays in the source after the move.
    if (m_type == VT_BSTR) {
        other.m_text = kEmptyText;
        other.m_owned = 0;
        other.m_length = 0;
    }
    return *this;
}

// Leaves the type, the length and the payload as they were, so after a heap text the caller must
// set a new payload before the value is read again.
void CVarType::ReleaseText() {
    if (m_owned) {
        if (m_owned != kInline) delete[] m_text;
        m_owned = 0;
    }
}

// Makes the value an owned copy of `length` bytes (the empty text for 0); the old text is released.
// `text` may be the value's own characters.
void CVarType::SetText(const char* text, std::size_t length) {
    if (length > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("CVarType text too long");
    if (length > 0 && length <= kInlineRoom) {
        // The characters are gathered in a local array first, because `text` may lie in the
        // storage that ReleaseText frees or in the inline bytes about to be overwritten. Starting
        // from zeros also clears the bytes after the text.
        char characters[sizeof m_inline] = {};
        std::memcpy(characters, text, length);
        ReleaseText();
        std::memcpy(m_inline, characters, sizeof m_inline);
        m_type = VT_BSTR;
        m_owned = kInline;
        m_length = static_cast<std::uint32_t>(length);
        return;
    }
    char* copy = nullptr;
    // Room to the allocator's granule, so that a later text a little longer fits too.
    const std::size_t room = length < kInline ? std::min<std::size_t>(length | 15, kInline - 1) : length;
    if (length > 0) {
        // While the room stays below kInline, a length of 100 or-ed with 15 gives 111: 112 bytes
        // are allocated, and AssignText can later put texts of up to 111 characters there.
        copy = new char[room + 1];
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    // Released only once the copy exists, so a failed allocation leaves the value as it was and
    // `text` may point into the old buffer.
    ReleaseText();
    m_type = VT_BSTR;
    m_text = copy ? copy : kEmptyText;
    // m_owned holds the room itself while that is below kInline; from there on kExactRoom stands
    // for a room equal to the text's length.
    m_owned = !copy ? 0 : room < kInline ? static_cast<std::uint16_t>(room) : kExactRoom;
    m_length = static_cast<std::uint32_t>(length);
}

void CVarType::Clear() {
    ReleaseText();
    m_ui8 = 0;
    m_length = 0;
    // The type is kept, so a number becomes 0 and a text becomes "". The zeroed payload wiped the
    // text's pointer, which is why it is set again.
    if (m_type == VT_BSTR) m_text = kEmptyText;
}

// ---- inspection ----

const void* CVarType::GetData() const {
    // VT_NULL alone gives a null pointer; VT_EMPTY gives the address of its payload bytes.
    if (m_type == VT_NULL) return nullptr;
    if (m_type == VT_BSTR) return Text();
    return &m_ui8;
}

std::size_t CVarType::GetPayloadSize(VARTYPE type, std::size_t textLength) {
    switch (type) {
        case VT_I4:
        case VT_UI4:
            return 4;
        case VT_R8:
        case VT_DATE:
        case VT_I8:
        case VT_UI8:
            return 8;
        case VT_BSTR:
            // The terminator counts, because Serialize stores it and Deserialize looks for it.
            return textLength + 1;
        default:
            return 0;
    }
}

// ---- conversions ----

LONG CVarType::ConvertToLong() const {
    switch (m_type) {
        case VT_BSTR:
            if (IsSingleDigit(Text(), m_length)) return Text()[0] - '0';
            {
                const std::int64_t v = ParseInt64(Text());
                if (v < std::numeric_limits<std::int32_t>::min())
                    return std::numeric_limits<std::int32_t>::min();
                if (v > std::numeric_limits<std::int32_t>::max())
                    return std::numeric_limits<std::int32_t>::max();
                return static_cast<LONG>(v);
            }
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
            // For the 64-bit types this takes the first four payload bytes and does not saturate:
            // on a little-endian machine 4294967297 gives 1, while the text "4294967297" gives
            // 2147483647.
            return m_i4;
        case VT_R8:
            return DoubleToInt32(m_r8);
        // A date also gives 0 here, although ConvertToDouble returns its day number.
        default:
            return 0;
    }
}

ULONG CVarType::GetULong() const {
    switch (m_type) {
        case VT_BSTR:
            if (IsSingleDigit(Text(), m_length)) return static_cast<ULONG>(Text()[0] - '0');
            return ParseUInt32(Text());
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
            return m_ui4;
        case VT_R8:
            return DoubleToUInt32(m_r8);
        default:
            return 0;
    }
}

std::int64_t CVarType::ConvertToInt64() const {
    switch (m_type) {
        case VT_BSTR:
            if (IsSingleDigit(Text(), m_length)) return Text()[0] - '0';
            return ParseInt64(Text());
        case VT_I4:
            return m_i4;
        case VT_UI4:
            return m_ui4;
        case VT_I8:
        case VT_UI8:
            // A VT_UI8 value above the signed maximum keeps its bits and comes out negative.
            return m_i8;
        case VT_R8:
            return DoubleToInt64(m_r8);
        default:
            return 0;
    }
}

std::uint64_t CVarType::GetUInt64() const {
    switch (m_type) {
        case VT_BSTR:
            if (IsSingleDigit(Text(), m_length)) return static_cast<std::uint64_t>(Text()[0] - '0');
            // Read by the signed parser, so "-1" gives the unsigned maximum and a text above
            // 9223372036854775807 stops at that value.
            return static_cast<std::uint64_t>(ParseInt64(Text()));
        case VT_I4:
        case VT_UI4:
            // A VT_I4 is widened without its sign: -1 gives 4294967295.
            return m_ui4;
        case VT_I8:
        case VT_UI8:
            return m_ui8;
        case VT_R8:
            return DoubleToUInt64(m_r8);
        default:
            return 0;
    }
}

double CVarType::ConvertToDouble() const {
    switch (m_type) {
        case VT_BSTR:
            return ParseDouble(Text(), m_length);
        case VT_I4:
            return m_i4;
        case VT_UI4:
            return m_ui4;
        case VT_I8:
            return static_cast<double>(m_i8);
        case VT_UI8:
            return static_cast<double>(m_ui8);
        case VT_R8:
        case VT_DATE:
            return m_r8;
        default:
            return 0.0;
    }
}

namespace {

bool TwoDigits(const char* p, unsigned& out) {
    if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
    out = static_cast<unsigned>((p[0] - '0') * 10 + (p[1] - '0'));
    return true;
}

// "dd.mm.yyyy" exactly, and a real calendar day.
bool ParseDate(const char* text, std::uint32_t length, double& date) {
    unsigned day, month, century, year;
    // The length is tested first, so that the fixed offsets after it stay inside the text.
    if (length != 10 || text[2] != '.' || text[5] != '.' || !TwoDigits(text, day) ||
        !TwoDigits(text + 3, month) || !TwoDigits(text + 6, century) || !TwoDigits(text + 8, year))
        return false;
    SYSTEMTIME st{};
    st.wDay = static_cast<WORD>(day);
    st.wMonth = static_cast<WORD>(month);
    // The year is read as two pairs: "1999" gives 19 * 100 + 99.
    st.wYear = static_cast<WORD>(century * 100 + year);
    DATE d = 0;
    // The library call refuses days such as 31.02., and `date` is then left untouched.
    if (!SystemTimeToVariantTime(&st, &d)) return false;
    date = d;
    return true;
}

}  // namespace

// Converts in place through the getters, so their truncation and saturation apply. When it returns
// false, the value is unchanged.
bool CVarType::ChangeType(VARTYPE type) {
    if (type == m_type) return true;
    switch (type) {
        case VT_EMPTY:
        case VT_NULL:
            Clear();
            // Removes the pointer to the empty text that Clear gives a former text.
            m_ui8 = 0;
            m_type = type;
            return true;
        case VT_I4: {
            const LONG v = GetLong();
            *this = CVarType(static_cast<int>(v));
            return true;
        }
        case VT_UI4: {
            const ULONG v = GetULong();
            *this = CVarType(static_cast<unsigned int>(v));
            return true;
        }
        case VT_I8: {
            const std::int64_t v = GetInt64();
            *this = CVarType(static_cast<long long>(v));
            return true;
        }
        case VT_UI8: {
            const std::uint64_t v = GetUInt64();
            *this = CVarType(static_cast<unsigned long long>(v));
            return true;
        }
        case VT_R8: {
            const double v = GetDouble();
            *this = CVarType(v);
            return true;
        }
        case VT_BSTR: {
            const char* text = GetString();
            // The text may be this value's own characters or the thread's buffer; SetText copies
            // before it releases anything, so both work.
            SetText(text, std::strlen(text));
            return true;
        }
        case VT_DATE:
            if (m_type == VT_R8) {
                // Both types hold the day number as a double, so only the tag changes. Integers
                // are refused further down.
                m_type = VT_DATE;
                return true;
            }
            if (m_type == VT_BSTR) {
                double date = 0;
                // Parsed before anything is released, so a refused text remains in place.
                if (!ParseDate(Text(), m_length, date)) return false;
                // Must come before the double is stored, which shares its bytes with the text
                // pointer and would overwrite it.
                ReleaseText();
                m_r8 = date;
                m_type = VT_DATE;
                m_length = 0;
                return true;
            }
            return false;
        default:
            return false;
    }
}

// ---- text forms ----

std::size_t CVarType::FormatInto(char* out) const {
    // Terminated at once, so a type without a number or date form gives "" and length 0.
    out[0] = '\0';
    switch (m_type) {
        case VT_I4:
            return FormatInteger(out, m_i4);
        case VT_UI4:
            return FormatInteger(out, m_ui4);
        case VT_I8:
            return FormatInteger(out, m_i8);
        case VT_UI8:
            return FormatInteger(out, m_ui8);
        case VT_R8:
            return FormatDouble(out, m_r8);
        case VT_DATE:
            return FormatDate(out, m_r8);
        default:
            return 0;
    }
}

const char* CVarType::FormatText() const {
    // A caller that needs two formatted values at the same time must copy the first one.
    char* buffer = GetTextBuffer();
    FormatInto(buffer);
    return buffer;
}

const char* CVarType::FormatNumber(int mode) const {
    switch (m_type) {
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_R8:
            break;
        default:
            return GetString();
    }
    char* buffer = GetTextBuffer();
    // Mode 1 gives a percentage without the sign (0.125 becomes "12.50"), mode 2 the plain number,
    // and any other mode groups thousands (1234567.5 becomes "1,234,567.5").
    if (mode == 1) {
        // Percent with two decimals, rounded half away from zero; + 0.0 turns -0 into 0.
        FormatFixed(buffer, std::round(GetDouble() * 100.0 * 100.0) / 100.0 + 0.0, 2);
    } else if (mode == 2) {
        FormatInto(buffer);
    } else {
        // FormatInto runs as an argument, so the buffer is filled before GroupThousands changes it
        // in place.
        GroupThousands(buffer, FormatInto(buffer), m_type == VT_R8);
    }
    return buffer;
}

const char* CVarType::GetLocaleString() const {
    const DecimalSeparator& separator = UserDecimalSeparator();
    // Of the numbers only a double prints a point, so everything else keeps its usual text.
    if (m_type != VT_R8 || separator.isPoint) return GetString();
    char* buffer = GetTextBuffer();
    const std::size_t length = FormatInto(buffer);
    char* point = FindDecimalPoint(buffer, length);
    if (!point) return buffer;
    const std::size_t width = std::strlen(separator.text);
    // The separator may be longer than one character, so the fraction moves before it is written.
    // The count includes the terminator: "1.5" moves two bytes.
    std::memmove(point + width, point + 1, static_cast<std::size_t>(buffer + length - point));
    std::memcpy(point, separator.text, width);
    return buffer;
}

// ---- comparison ----

bool CVarType::Equals(const CVarType& other) const {
    // Equality needs the same type: a VT_I4 of 5 does not equal a VT_I8 of 5, although Order ranks
    // them as equivalent.
    if (m_type != other.m_type) return false;
    switch (m_type) {
        case VT_EMPTY:
        case VT_NULL:
            return true;
        case VT_I4:
        case VT_UI4:
            return m_ui4 == other.m_ui4;
        case VT_I8:
        case VT_UI8:
            return m_ui8 == other.m_ui8;
        case VT_R8:
            return SameReal(m_r8, other.m_r8);
        case VT_DATE:
            return m_r8 == other.m_r8;
        case VT_BSTR:
            return std::strcmp(Text(), other.Text()) == 0;
        default:
            return false;
    }
}

// The strict weak order behind `<` and `>`.
int CVarType::Order(const CVarType& a, const CVarType& b) {
    const Rank ra = RankOf(a.m_type), rb = RankOf(b.m_type);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
        case kRankNumber:
            return CompareNumbers(a.AsNumber(), b.AsNumber());
        case kRankDate:
            return CompareDoubles(a.m_r8, b.m_r8);
        case kRankText:
            return CompareText(a.Text(), b.Text());
        case kRankOther:
            // Types without an order of their own compare by tag alone, so two values of one such
            // type are equivalent.
            return Sign(a.m_type, b.m_type);
        default:
            return 0;
    }
}

CVarType::Number CVarType::AsNumber() const {
    switch (m_type) {
        case VT_I4:
            return {Number::kSigned, m_i4, 0, 0};
        case VT_I8:
            return {Number::kSigned, m_i8, 0, 0};
        case VT_UI4:
            return {Number::kUnsigned, 0, m_ui4, 0};
        case VT_UI8:
            return {Number::kUnsigned, 0, m_ui8, 0};
        default:
            // Order asks only for values of kRankNumber, so what is left here is VT_R8.
            return {Number::kReal, 0, 0, m_r8};
    }
}

bool CVarType::Less(const CVarType& other) const {
    // A shortcut for equal types that spares the ranking. Each case must agree with Order, or
    // sorting would depend on the path taken.
    if (m_type == other.m_type) {
        switch (m_type) {
            case VT_I4:
                return m_i4 < other.m_i4;
            case VT_UI4:
                return m_ui4 < other.m_ui4;
            case VT_I8:
                return m_i8 < other.m_i8;
            case VT_UI8:
                return m_ui8 < other.m_ui8;
            case VT_R8:
            case VT_DATE:
                return CompareDoubles(m_r8, other.m_r8) < 0;
            case VT_BSTR:
                return std::strcmp(Text(), other.Text()) < 0;
            default:
                break;
        }
    }
    return Order(*this, other) < 0;
}

bool CVarType::operator>(const CVarType& other) const { return other < *this; }

bool CVarType::operator<=(const CVarType& other) const {
    if (m_type == other.m_type) {
        switch (m_type) {
            case VT_EMPTY:
            case VT_NULL:
                // Two empty or two null values are neither <= nor >= each other, although Equals
                // calls them equal.
                return false;
            case VT_R8:
            case VT_DATE:
                // False when either side is a NaN, whereas `<` places NaNs after all other values.
                return m_r8 <= other.m_r8;
            default:
                break;
        }
    }
    return !(other < *this);
}

// Swaps the operands, so the special cases of `<=` hold here too.
bool CVarType::operator>=(const CVarType& other) const { return other <= *this; }

// ---- binary item ----

std::size_t CVarType::GetItemSize() const { return m_type <= VT_NULL ? 2 : 6 + GetPayloadSize(); }

int CVarType::Serialize(void* destination, std::size_t capacity, int* length) const {
    // The same limit that Deserialize applies, so a text that is written can be read back.
    if (m_type == VT_BSTR && m_length > kMaxItemTextLength) {
        const std::string message = "A text of " + std::to_string(m_length) +
                                    " characters is too long for a stored value (at most 65535)";
        throw Win32::CException("CVarType::Serialize", message.c_str());
    }
    const std::size_t size = GetItemSize();
    // Checked before the first byte is written, so a value that does not fit leaves the
    // destination untouched.
    if (size > capacity)
        throw Win32::CException("CVarType::Serialize", "The stored value does not fit its record");
    auto* p = static_cast<unsigned char*>(destination);
    // Two bytes of type, four of payload size, then the payload; empty and null values end after
    // the type. A VT_I4 takes 2 + 4 + 4 = 10 bytes, and so does the text "abc" with its
    // terminator.
    PutLE(p, m_type, 2);
    if (m_type > VT_NULL) {
        const std::size_t payload = GetPayloadSize();
        PutLE(p + 2, payload, 4);
        if (m_type == VT_BSTR)
            std::memcpy(p + 6, Text(), payload);  // the characters and their terminator
        else
            PutLE(p + 6, m_ui8, static_cast<int>(payload));
    }
    if (length) *length = static_cast<int>(size);
    return static_cast<int>(size);
}

CVarType CVarType::Deserialize(const void* item, std::size_t available, int* consumed, bool copyText) {
    // Stays 0 on every refusal, which is how a caller tells bad data from a stored empty value,
    // where it becomes 2.
    if (consumed) *consumed = 0;
    const auto* p = static_cast<const unsigned char*>(item);
    if (!p || available < 2) return CVarType();
    const auto type = static_cast<VARTYPE>(GetLE(p, 2));
    if (type <= VT_NULL) {
        CVarType v;
        v.m_type = type;
        if (consumed) *consumed = 2;
        return v;
    }
    if (available < 6) return CVarType();
    const std::uint64_t stated = GetLE(p + 2, 4);
    // At least 6 bytes are available here, so the subtraction cannot wrap, as adding to an
    // untrusted size might.
    if (stated > available - 6) return CVarType();
    const auto* payload = reinterpret_cast<const char*>(p + 6);
    CVarType v;
    if (type == VT_BSTR) {
        // The terminator must lie inside the stated length.
        const std::size_t n = strnlen(payload, static_cast<std::size_t>(stated));
        // strnlen returns the stated size when it meets no terminator, so "abc" needs a stated
        // size of at least 4.
        if (n >= stated || n > kMaxItemTextLength) return CVarType();
        v = CVarType(payload, static_cast<int>(n), copyText);
    } else {
        // The size must match the type exactly: a VT_I4 that states 8 bytes is refused, not cut.
        if (stated != GetPayloadSize(type, 0)) return CVarType();
        v.m_type = type;
        v.m_ui8 = GetLE(p + 6, static_cast<int>(stated));
    }
    // Counts the whole stated size, so bytes after a text's terminator are skipped as well.
    if (consumed) *consumed = static_cast<int>(6 + stated);
    return v;
}

// ---- thread storage ----

void CVarType::InitThreadStorage() {
    if (g_slot.load() != TLS_OUT_OF_INDEXES) return;
    // If TlsAlloc fails, it returns the same value that marks "no slot", and threads go on with
    // their thread_local blocks.
    g_slot.store(TlsAlloc(), std::memory_order_release);
}

void CVarType::TermThreadStorage() {
    // The exchange takes the index out of use before it is freed and hands it to one caller only,
    // so TlsFree runs once per slot.
    const DWORD slot = g_slot.exchange(TLS_OUT_OF_INDEXES);
    if (slot == TLS_OUT_OF_INDEXES) return;
    // Clears the calling thread's entry only; the blocks themselves stay in g_blocks.
    TlsSetValue(slot, nullptr);
    TlsFree(slot);
}

char* CVarType::GetTextBuffer() { return CurrentBlock().text; }

// A separate part of the block, so a text placed here survives a later formatting into the text
// buffer.
char* CVarType::GetCompareBuffer() { return CurrentBlock().compare; }
