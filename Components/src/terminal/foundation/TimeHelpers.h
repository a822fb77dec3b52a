#pragma once
// Local day, week and month boundaries, candle periods, date and time texts, for times held as 64-bit
// seconds since 1970. All local results follow the system's time zone and daylight-saving rules;
// boundaries are the real local midnights, so a day is 23 or 25 hours long across a change.
//
// Two families share one implementation: the charting engine's names (GetDayStart, RoundTimeToPeriod,
// MakeTimeFromStrings...) and the chart and history helpers' text and SYSTEMTIME conversions
// (ParseDateString, SystemTimeToTime...). Any thread may call them: the caches are locked.

#include <cstdint>
#include <string>

#include "platform/kernel/Types.h"

using TimeValue = std::int64_t;

constexpr TimeValue kSecondsPerDay = 86400;
constexpr TimeValue kWeekPeriod = 604800;
// Stands for calendar months in RoundTimeToPeriod.
constexpr TimeValue kMonthPeriod = 2592000;

// ---- charting engine family ----

// Local time minus UTC in seconds at t (0: now), positive east of Greenwich; kept per local day.
TimeValue GetLocalTimeOffset(TimeValue t);
TimeValue GetTimeZoneOffset(TimeValue t);
// The offset computed again through the library, without the cache.
TimeValue ComputeLocalTimeOffset(TimeValue t);
// The UTC moment of the local midnight that starts t's day; 0 for t < 0.
TimeValue GetDayStart(TimeValue t);
// t rounded down to a multiple of the period counted from its local midnight; weeks and months go
// to their local Monday and 1st. 0 for t < 0 or period <= 0.
TimeValue RoundTimeToPeriod(TimeValue t, TimeValue period);
// The local midnight after t's day, and the one before it: 23 or 25 hours away across a change.
TimeValue GetNextDayStart(TimeValue t);
TimeValue GetPreviousDayStart(TimeValue t);
TimeValue GetWeekStart(TimeValue t);
TimeValue GetMonthStart(TimeValue t);
bool IsSameDay(TimeValue t1, TimeValue t2);
// 0 Sunday to 6 Saturday; -1 when t cannot be broken down.
int GetWeekDay(TimeValue t);
// 1 to 31; -1 when t cannot be broken down.
int GetMonthDay(TimeValue t);
// Today as "05.03.2024".
std::string GetLocalDateString();
// "05.03.2024" and "10:07:42" as a local time; -1 when a field is missing or out of range.
TimeValue MakeTimeFromStrings(const char* dateText, const char* timeText);
// "2024.03.05 10:07:42" as a local time; -1 when a field is missing or out of range.
TimeValue ParseDateTimeText(const char* text);
// Now plus the offset as local "2024.03.05 10:07:42", "05.03.2024", "10:07:42"; empty when that
// moment cannot be turned into local time.
std::string FormatCurrentDateTime(std::int64_t offset);
std::string FormatCurrentDate(std::int64_t offset);
std::string FormatCurrentTime(std::int64_t offset);
// A local time as strftime formats it; empty when it cannot be broken down.
std::string FormatLocalTime(TimeValue t, const char* format);
void SetDayStartTime(SYSTEMTIME& time);
// Forgets the cached days; for a process whose time zone changed (TZ and tzset).
void ClearLocalTimeCaches();
void SetDayEndTime(SYSTEMTIME& time);

// ---- chart and history helpers' family ----

// Fixed positions: HH:MM:SS, DD.MM.YYYY, DD.MM.YYYY HH:MM:SS. False, and the outputs untouched, when
// the text is shorter than its layout, a number position holds no digit or a number is out of range.
bool ParseTimeString(const char* text, int& hour, int& minute, int& second);
bool ParseDateString(const char* text, int& day, int& month, int& year);
bool ParseDateTimeString(const char* text, int& day, int& month, int& year, int& hour, int& minute,
                         int& second);
// The local time of a date and a time of day; -1 when they name none (no carrying) or the library
// cannot convert it.
TimeValue MakeLocalTime(int day, int month, int year, int hour, int minute, int second);
// The record as local time (months past 12 carry into the next year, as the library does); -1 when
// the library cannot convert it.
TimeValue SystemTimeToTime(const SYSTEMTIME& time);
// SystemTimeToTime plus the local offset of that moment, so that reading it as UTC gives the wall
// clock; 0 when the conversion fails.
TimeValue SystemTimeToWallTime(const SYSTEMTIME& time);
// Fill year to second, milliseconds 0, the day of the week untouched; false (record untouched) when
// the library cannot convert t.
bool TimeToSystemTime(TimeValue t, SYSTEMTIME& time);
bool TimeToSystemTimeUtc(TimeValue t, SYSTEMTIME& time);
