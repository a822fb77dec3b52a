#pragma once
// Tick counts, local and universal time in the Windows records, and conversions between SYSTEMTIME,
// FILETIME and the OLE DATE.

#include "platform/kernel/Types.h"

DWORD GetTickCount();
ULONGLONG GetTickCount64();
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, FILETIME* utc);

// OLE automation dates. Negative values count days before 1899-12-30 with a positive time of day
// (-1.25 is 1899-12-29 06:00), as the automation functions read them.
BOOL SystemTimeToVariantTime(const SYSTEMTIME* systemTime, DATE* date);
BOOL VariantTimeToSystemTime(DATE date, SYSTEMTIME* systemTime);

namespace platform {

// Days from 1970-01-01 to the civil date (proleptic Gregorian) and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d);
void CivilFromDays(std::int64_t z, int& y, unsigned& m, unsigned& d);

ULONGLONG FileTimeToTicks(const FILETIME& t);
FILETIME TicksToFileTime(ULONGLONG ticks);

// FILETIME <-> seconds and nanoseconds since the Unix epoch.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);
void FileTimeToUnix(const FILETIME& t, std::int64_t& seconds, std::int64_t& nanoseconds);

}  // namespace platform
