/*
 * Reads the system clocks and converts between calendar fields, FILETIME ticks and OLE dates.
 * Conversions meet in a count of days or seconds from 1970-01-01: DaysFromCivil and CivilFromDays
 * do the calendar arithmetic, and the FILETIME helpers shift the origin to 1601. Nothing is cached
 * here, and only the local-time calls consult the time zone. Calendar fields coming in are
 * validated before the arithmetic, which assumes a real date.
 */
#include "platform/kernel/Time.h"

#include <cmath>
#include <ctime>

#include "platform/kernel/Error.h"

namespace {

constexpr ULONGLONG kTicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDelta = 11'644'473'600;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

namespace platform {

// Counts years from 1 March, so that the leap day falls at the end of a year and month lengths
// follow one formula. For 1970-01-01: y becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4 *
// 146097 + 135080 - 719468 = 0.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down: -1 gives
    // era -1 and yoe 399, keeping yoe within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month index runs from March = 0 to February = 11, and (153 * index + 2) / 5 is the
    // number of days before that month: April, index 1, gives 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days; 719468 is the distance from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, through the same March-based years and 400-year eras.
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gone by before dividing by 365. On the last day of an era, doe
    // 146096, this is (146096 - 100 + 4 - 1) / 365 = 399; without the final term it would be year
    // 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // Indexes 10 and 11 are January and February, which belong to the next calendar year; the line
    // below adds that year back.
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace platform

using platform::CivilFromDays;
using platform::DaysFromCivil;

namespace {

// The month test must come before DaysInMonth, which would otherwise index outside its table.
// wDayOfWeek is not checked, and the conversions from SYSTEMTIME ignore it.
bool ValidSystemTime(const SYSTEMTIME& t) {
    return t.wYear >= 1 && t.wYear <= 30827 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
           t.wDay <= DaysInMonth(t.wYear, t.wMonth) && t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60 &&
           t.wMilliseconds < 1000;
}

void FillSystemTime(std::int64_t days, std::int64_t msOfDay, SYSTEMTIME& t) {
    int y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    // The remainder lies in -6 to 6 for days before 1970, and adding 11 makes it positive before
    // the second remainder. Sunday is 0: day 0 gives 4, day -1 gives 3.
    t.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    t.wHour = static_cast<WORD>(msOfDay / 3'600'000);
    t.wMinute = static_cast<WORD>(msOfDay / 60'000 % 60);
    t.wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    t.wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

void UnixToSystemTime(std::int64_t seconds, std::int64_t ms, SYSTEMTIME& t) {
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    // Rounds down for times before 1970: -1 second becomes day -1 with 86399 seconds, that is
    // 1969-12-31 23:59:59. `ms` is added afterwards and must itself be 0 to 999.
    if (rest < 0) rest += 86400, --days;
    FillSystemTime(days, rest * 1000 + ms, t);
}

// Seconds east of UTC in force at that moment, daylight saving included, so the offset depends on
// `at` and not on today's rules.
std::int64_t LocalOffsetSeconds(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    return local.tm_gmtoff;
}

}  // namespace

// Keeps the low 32 bits, so the count wraps to zero about every 49.7 days. Unsigned subtraction of
// two readings still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

// The monotonic clock does not jump when the date is set, so it suits intervals but says nothing
// about the time of day.
ULONGLONG GetTickCount64() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1'000'000;
}

void GetSystemTime(SYSTEMTIME* t) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    UnixToSystemTime(ts.tv_sec, ts.tv_nsec / 1'000'000, *t);
}

void GetLocalTime(SYSTEMTIME* t) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // The offset is added to the seconds and the sum broken down as if it were UTC, which yields
    // the local fields.
    UnixToSystemTime(ts.tv_sec + LocalOffsetSeconds(ts.tv_sec), ts.tv_nsec / 1'000'000, *t);
}

void GetSystemTimeAsFileTime(FILETIME* t) {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    *t = platform::FileTimeFromUnix(ts.tv_sec, ts.tv_nsec);
}

BOOL FileTimeToSystemTime(const FILETIME* ft, SYSTEMTIME* st) {
    const ULONGLONG ticks = platform::FileTimeToTicks(*ft);
    // Values with the top bit set are refused, which also keeps the signed arithmetic below in
    // range.
    if (ticks > 0x7FFFFFFFFFFFFFFFull) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDelta;
    // 10'000 ticks make a millisecond; anything finer is dropped.
    UnixToSystemTime(seconds, static_cast<std::int64_t>(ticks % kTicksPerSecond / 10'000), *st);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* ft) {
    // FILETIME starts in 1601; an earlier year would make the unsigned tick count wrap.
    if (!ValidSystemTime(*st) || st->wYear < 1601) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::int64_t seconds = DaysFromCivil(st->wYear, st->wMonth, st->wDay) * 86400 + st->wHour * 3600 +
                                 st->wMinute * 60 + st->wSecond;
    *ft = platform::FileTimeFromUnix(seconds, std::int64_t{st->wMilliseconds} * 1'000'000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    std::int64_t s, ns;
    platform::FileTimeToUnix(*utc, s, ns);
    *local = platform::FileTimeFromUnix(s + LocalOffsetSeconds(static_cast<std::time_t>(s)), ns);
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc) {
    std::int64_t s, ns;
    platform::FileTimeToUnix(*local, s, ns);
    *utc = platform::FileTimeFromUnix(s - LocalOffsetSeconds(static_cast<std::time_t>(s)), ns);
    return TRUE;
}

BOOL SystemTimeToVariantTime(const SYSTEMTIME* st, DATE* date) {
    if (!ValidSystemTime(*st) || st->wYear < 100) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The time of day is added away from zero on both sides: 1899-12-28 18:00 is day -2 and
    // fraction 0.75, giving -2.75.
    const std::int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1899, 12, 30);
    // The automation functions drop the milliseconds.
    const double fraction = (st->wHour * 3600 + st->wMinute * 60 + st->wSecond) / 86400.0;
    *date = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return TRUE;
}

BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* st) {
    // 100-01-01 .. 9999-12-31
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Truncation goes toward zero and the fraction loses its sign, so -2.75 splits into day -2 and
    // 0.75, or 18:00, the reverse of SystemTimeToVariantTime.
    double whole = std::trunc(date);
    double fraction = std::fabs(date - whole);
    // Round to the second, as the automation functions do.
    auto seconds = static_cast<std::int64_t>(std::llround(fraction * 86400.0));
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += date < 0 ? -1 : 1;
    }
    const std::int64_t days = static_cast<std::int64_t>(whole) + DaysFromCivil(1899, 12, 30);
    FillSystemTime(days, seconds * 1000, *st);
    return TRUE;
}

namespace platform {

ULONGLONG FileTimeToTicks(const FILETIME& t) {
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

FILETIME TicksToFileTime(ULONGLONG ticks) {
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

// `seconds` may be negative, but not before 1601. Nanoseconds are cut to whole 100 ns ticks, and 0
// seconds gives 116444736000000000 ticks.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
    const auto ticks = static_cast<ULONGLONG>((seconds + kEpochDelta)) * kTicksPerSecond +
                       static_cast<ULONGLONG>(nanoseconds / 100);
    return TicksToFileTime(ticks);
}

// The nanoseconds are never negative, even before 1970: one tick before the epoch is -1 second and
// 999999900 ns.
void FileTimeToUnix(const FILETIME& t, std::int64_t& seconds, std::int64_t& nanoseconds) {
    const ULONGLONG ticks = FileTimeToTicks(t);
    seconds = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kEpochDelta;
    nanoseconds = static_cast<std::int64_t>(ticks % kTicksPerSecond) * 100;
}

}  // namespace platform
