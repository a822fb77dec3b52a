// The time helpers against Python's datetime and zoneinfo, in two zones, over the days around every
// daylight-saving change and year end of several years; the text parsers and their failures.

#include "terminal/foundation/TimeHelpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "common/Shell.h"

namespace {

// For each moment: t, offset, day start, week start, month start, weekday (0 Sunday), day of month,
// t rounded to 300 and 3600 seconds from its local midnight.
const char kReference[] = R"PY(
import datetime, sys, zoneinfo
zone = zoneinfo.ZoneInfo(sys.argv[1])
def midnight(d):
    return int(datetime.datetime(d.year, d.month, d.day, tzinfo=zone).timestamp())
days = []
for year in (2010, 2011, 2014, 2024, 2025):
    for month, day in ((3, 24), (10, 24), (12, 29)):
        start = datetime.date(year, month, day)
        days += [start + datetime.timedelta(n) for n in range(9)]
for d in days:
    base = midnight(d)
    for step in range(0, 24 * 3600, 1800 + 7):
        t = base + step
        local = datetime.datetime.fromtimestamp(t, zone)
        date = local.date()
        start = midnight(date)
        week = midnight(date - datetime.timedelta(local.weekday()))
        month = midnight(date.replace(day=1))
        print(t, int(local.utcoffset().total_seconds()), start, week, month, (local.weekday() + 1) % 7,
              local.day, t - (t - start) % 300, t - (t - start) % 3600)
)PY";

// Changes TZ for the whole process and puts it back at the end of the scope, so objects of this
// type may be nested but must not overlap in any other way. An empty previous stands for a TZ that
// was not set, and the destructor then removes the variable.
struct SZone {
    std::string previous;
    explicit SZone(const char* zone) {
        if (const char* tz = std::getenv("TZ")) previous = tz;
        setenv("TZ", zone, 1);
        tzset();
        // tzset makes the C library read the new TZ, but the helpers keep answers of their own.
        // Without this call, those cached under the former zone could be served in the new one.
        ClearLocalTimeCaches();
    }
    ~SZone() {
        if (previous.empty())
            unsetenv("TZ");
        else
            setenv("TZ", previous.c_str(), 1);
        tzset();
        ClearLocalTimeCaches();
    }
};

// The parameter goes to the Python script as its argument and to SZone as TZ, so it must be a zone
// name known to both.
class TimeHelpersInZone : public testing::TestWithParam<const char*> {};

TEST_P(TimeHelpersInZone, DayWeekMonthAndPeriodStartsAreTheRealLocalMidnights) {
    const std::string script = testing::TempDir() + "time_reference.py";
    {
        FILE* file = std::fopen(script.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(kReference, file);
        // Closed before Python starts, as text still in the buffer would be missing from the
        // script.
        std::fclose(file);
    }
    const testing_support::ShellResult reference =
        testing_support::Shell(std::string("python3 ") + script + " " + GetParam());
    // A missing interpreter or an unknown zone ends the test here, before there is any empty
    // output to compare.
    ASSERT_EQ(reference.status, 0);
    SZone zone(GetParam());
    std::istringstream lines(reference.output);
    long long t, offset, day, week, month, r300, r3600;
    int weekday, monthDay;
    int checked = 0;
    // The fields are read in the order the script prints them. Reading stops at a malformed line
    // just as at the end of the output, which is why the rows are counted.
    while (lines >> t >> offset >> day >> week >> month >> weekday >> monthDay >> r300 >> r3600) {
        SCOPED_TRACE(std::to_string(t) + " " + FormatLocalTime(t, "%Y-%m-%d %H:%M:%S %Z"));
        // The offset twice: the second answer comes from the cache.
        ASSERT_EQ(GetLocalTimeOffset(t), offset);
        ASSERT_EQ(GetLocalTimeOffset(t), offset);
        ASSERT_EQ(GetDayStart(t), day);
        // Weeks start on Monday although GetWeekDay counts from Sunday: for Sunday 2024-03-31 the
        // week start is Monday 25 March and the weekday is 0.
        ASSERT_EQ(GetWeekStart(t), week);
        ASSERT_EQ(GetMonthStart(t), month);
        ASSERT_EQ(RoundTimeToPeriod(t, kWeekPeriod), week);
        ASSERT_EQ(RoundTimeToPeriod(t, kMonthPeriod), month);
        // Periods are counted in elapsed seconds from the local midnight: on an ordinary day
        // 10:07:42 gives 10:05:00 for 300 and 10:00:00 for 3600.
        ASSERT_EQ(RoundTimeToPeriod(t, 300), r300);
        ASSERT_EQ(RoundTimeToPeriod(t, 3600), r3600);
        ASSERT_EQ(GetWeekDay(t), weekday);
        ASSERT_EQ(GetMonthDay(t), monthDay);
        // Going forward and back must land on the same midnight even when the day has 23 or 25
        // hours, where steps of 86400 seconds would miss it.
        ASSERT_EQ(GetPreviousDayStart(GetNextDayStart(t)), day);
        ASSERT_TRUE(IsSameDay(t, day));
        ASSERT_FALSE(IsSameDay(t, day - 1));
        ++checked;
    }
    // Five years, three spans and nine days make 135 days, each with 48 steps of 1807 seconds:
    // 6480 rows. A script that printed only part of them fails here.
    EXPECT_GT(checked, 5000);
}

// Ordinary days are read from their midnight without the library: every hour and half hour of a year
// (its two changes in Berlin) as mktime reads them, a second time from the cache.
TEST_P(TimeHelpersInZone, LocalTimesOfEveryDayAreTheLibrarys) {
    SZone zone(GetParam());
    for (int pass = 0; pass < 2; ++pass)
        for (int yearDay = 0; yearDay < 365; ++yearDay)
            for (int halfHour = 0; halfHour < 48; ++halfHour) {
                // Turns a day of the year into a date by letting mktime normalise an overlong
                // January: yearDay 59 is January 60, which becomes 1 March. Noon keeps the clock
                // changes from shifting the date.
                std::tm fields{};
                fields.tm_year = 2021 - 1900;
                fields.tm_mday = 1 + yearDay;
                fields.tm_hour = 12;
                fields.tm_isdst = -1;
                std::mktime(&fields);
                const int day = fields.tm_mday, month = fields.tm_mon + 1;
                // mktime has rewritten the fields, so they are built afresh; -1 in tm_isdst again
                // leaves the choice of summer time to the library.
                fields = std::tm{};
                fields.tm_year = 2021 - 1900;
                fields.tm_mon = month - 1;
                fields.tm_mday = day;
                fields.tm_hour = halfHour / 2;
                fields.tm_min = halfHour % 2 * 30;
                fields.tm_isdst = -1;
                const TimeValue expected = std::mktime(&fields);
                // MakeLocalTime takes the month from 1 and the full year, unlike tm. Half hour 21
                // is 10:30. For a time that a clock change skips or repeats, the expected value is
                // whatever mktime chooses.
                ASSERT_EQ(MakeLocalTime(day, month, 2021, halfHour / 2, halfHour % 2 * 30, 0), expected)
                    << day << "." << month << " " << halfHour / 2 << ":" << halfHour % 2 * 30 << " pass "
                    << pass;
            }
}

INSTANTIATE_TEST_SUITE_P(Zones, TimeHelpersInZone, testing::Values("Europe/Moscow", "Europe/Berlin"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names may not hold a slash, so the seven characters of
                             // "Europe/" are cut off and the suffix is "Moscow" or "Berlin".
                             return std::string(info.param).substr(7);
                         });

TEST(TimeHelpers, NegativeTimesAndPeriodsGiveZero) {
    EXPECT_EQ(GetDayStart(-1), 0);
    // A period of zero is answered with 0 and must not reach a division.
    EXPECT_EQ(RoundTimeToPeriod(1700000000, 0), 0);
    EXPECT_EQ(RoundTimeToPeriod(-5, 60), 0);
}

TEST(TimeHelpers, TextsAreReadAsLocalTimesAndBadTextsFail) {
    SZone zone("Europe/Berlin");
    // 2024-03-05 10:07:42 CET is 09:07:42 UTC.
    const TimeValue expected = 1709629662;
    EXPECT_EQ(MakeTimeFromStrings("05.03.2024", "10:07:42"), expected);
    EXPECT_EQ(ParseDateTimeText("2024.03.05 10:07:42"), expected);
    // This parser accepts single digits, while ParseDateString below insists on two for the day
    // and month and four for the year.
    EXPECT_EQ(MakeTimeFromStrings("5.3.2024", "10:7:42"), expected);
    // A missing or impossible field fails instead of becoming another date.
    for (const auto& [date, time] :
         std::vector<std::pair<const char*, const char*>>{{"05.03", "10:07:42"},
                                                          {"05.03.2024", "10:07"},
                                                          {"31.02.2024", "10:00:00"},
                                                          {"05.13.2024", "10:00:00"},
                                                          {"05.03.2024", "24:00:00"},
                                                          {"", ""}})
        EXPECT_EQ(MakeTimeFromStrings(date, time), -1) << date << " " << time;
    EXPECT_EQ(ParseDateTimeText("2024.03.05"), -1);
    // A null text counts as a failure like any other and is not read.
    EXPECT_EQ(MakeTimeFromStrings(nullptr, "10:00:00"), -1);

    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    EXPECT_TRUE(ParseDateString("01.02.2010", day, month, year));
    EXPECT_EQ(std::vector<int>({day, month, year}), std::vector<int>({1, 2, 2010}));
    EXPECT_TRUE(ParseDateTimeString("29.02.2024 23:59:58", day, month, year, hour, minute, second));
    EXPECT_EQ(std::vector<int>({day, month, year, hour, minute, second}),
              std::vector<int>({29, 2, 2024, 23, 59, 58}));
    for (const char* text : {"1.02.2010", "01.02.201", "01.02.20x0", "29.02.2023", "00.01.2020", ""}) {
        // No valid date holds -7, so finding it afterwards shows that the failed parse did not
        // write to day.
        day = month = year = -7;
        EXPECT_FALSE(ParseDateString(text, day, month, year)) << text;
        EXPECT_EQ(day, -7) << "untouched on failure";
    }
    for (const char* text : {"10:07", "1a:07:42", "10:60:00", "25:00:00"})
        EXPECT_FALSE(ParseTimeString(text, hour, minute, second)) << text;
    EXPECT_FALSE(ParseDateTimeString("01.02.2010", day, month, year, hour, minute, second));
}

TEST(TimeHelpers, SystemTimeRecordsConvertBothWays) {
    SZone zone("Europe/Moscow");
    // The third value is the weekday, left at 0 although 5 March 2024 was a Tuesday: the
    // conversion does not use it. The 500 milliseconds are dropped.
    SYSTEMTIME record{2024, 3, 0, 5, 10, 7, 42, 500};
    const TimeValue t = SystemTimeToTime(record);
    EXPECT_EQ(t, 1709622462);
    // The wall time takes the same fields as if they were UTC, so in Moscow it is three hours
    // ahead of the real moment.
    EXPECT_EQ(SystemTimeToWallTime(record), t + 3 * 3600);
    // Before 1970 is a valid 64-bit time; a month of 13 carries into the next year.
    EXPECT_EQ(SystemTimeToTime(SYSTEMTIME{1969, 12, 0, 31, 0, 0, 0, 0}), -97200);
    // Month 13 of 2023 is January 2024, so this is 2024-01-05 10:07:42 in Moscow, 07:07:42 UTC.
    SYSTEMTIME carried{2023, 13, 0, 5, 10, 7, 42, 0};
    EXPECT_EQ(SystemTimeToTime(carried), 1704438462);
    // Weekday 6 and 99 milliseconds are planted to show what the conversion writes: the
    // milliseconds become 0, while the weekday keeps its 6.
    SYSTEMTIME back{0, 0, 6, 0, 0, 0, 0, 99};
    ASSERT_TRUE(TimeToSystemTime(t, back));
    EXPECT_EQ(std::vector<int>({back.wYear, back.wMonth, back.wDay, back.wHour, back.wMinute, back.wSecond,
                                back.wMilliseconds, back.wDayOfWeek}),
              std::vector<int>({2024, 3, 5, 10, 7, 42, 0, 6}));
    ASSERT_TRUE(TimeToSystemTimeUtc(t, back));
    EXPECT_EQ(back.wHour, 7);
    SetDayEndTime(back);
    EXPECT_EQ(std::vector<int>({back.wHour, back.wMinute, back.wSecond, back.wMilliseconds}),
              std::vector<int>({23, 59, 59, 999}));
    SetDayStartTime(back);
    EXPECT_EQ(std::vector<int>({back.wHour, back.wMinute, back.wSecond, back.wMilliseconds}),
              std::vector<int>({0, 0, 0, 0}));
}

TEST(TimeHelpers, CurrentTimeTextsAndAnUnconvertibleMomentGivesEmptyText) {
    // The clock may tick between the calls, so the text may match the second read before or the
    // one read after.
    const std::time_t before = std::time(nullptr);
    const std::string text = FormatCurrentDateTime(3600);
    const std::time_t after = std::time(nullptr);
    EXPECT_TRUE(text == FormatLocalTime(before + 3600, "%Y.%m.%d %H:%M:%S") ||
                text == FormatLocalTime(after + 3600, "%Y.%m.%d %H:%M:%S"))
        << text;
    EXPECT_EQ(FormatCurrentDate(0).size(), 10u);
    EXPECT_EQ(FormatCurrentTime(0).size(), 8u);
    EXPECT_EQ(GetLocalDateString(), FormatCurrentDate(0));
    // The current time plus INT64_MAX does not fit in 64 bits, and with INT64_MIN the year is
    // beyond what tm can hold. Both must end in an empty text, not in some other date.
    EXPECT_EQ(FormatCurrentDateTime(INT64_MAX), "");
    EXPECT_EQ(FormatCurrentDate(INT64_MIN), "");
}

}  // namespace
