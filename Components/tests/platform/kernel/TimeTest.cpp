/*
 * Converts calendar times to OLE dates and file times and back, and compares the results with
 * fixed values. Both directions are checked apart for OLE dates, so that two errors which cancel
 * out cannot pass.
 */
#include "platform/kernel/Time.h"

#include <gtest/gtest.h>

#include <cmath>

// Reference values computed with Python: (datetime(y, m, d, h, mi, s) - datetime(1899, 12, 30)) in days,
// with dates before the epoch written as -(whole days) - (time of day), as OLE dates are.
TEST(OleDates, MatchIndependentlyComputedValues) {
    // The third number of each time is the weekday, left at 0, and the fourth is the day.
    struct Case {
        SYSTEMTIME time;
        double date;
    } cases[] = {
        {{1899, 12, 0, 30, 0, 0, 0, 0}, 0.0},
        {{1900, 1, 0, 1, 0, 0, 0, 0}, 2.0},
        {{1899, 12, 0, 29, 6, 0, 0, 0}, -1.25},
        {{1800, 1, 0, 1, 12, 0, 0, 0}, -36522.5},
        {{2026, 12, 0, 15, 18, 30, 0, 0}, 46371.77083333333},
        {{2000, 2, 0, 29, 23, 59, 59, 0}, 36585.99998842592},
        {{9999, 12, 0, 31, 0, 0, 0, 0}, 2958465.0},
    };
    // Before the epoch the time of day is taken away from the whole days: 6:00 on 29 December 1899
    // is -1 - 0.25 = -1.25, not the plain difference of -0.75.
    for (const auto& c : cases) {
        DATE d = 0;
        ASSERT_TRUE(SystemTimeToVariantTime(&c.time, &d)) << c.time.wYear;
        EXPECT_NEAR(d, c.date, 1e-9) << c.time.wYear << "-" << c.time.wMonth << "-" << c.time.wDay;
        SYSTEMTIME back{};
        // The input is the rounded table value: 36585.99998842592 lies a hair short of 23:59:59,
        // yet the second must come out as 59.
        ASSERT_TRUE(VariantTimeToSystemTime(c.date, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
    }
}

TEST(OleDates, RefuseImpossibleDates) {
    SYSTEMTIME feb30{2023, 2, 0, 30, 0, 0, 0, 0};
    DATE d;
    EXPECT_FALSE(SystemTimeToVariantTime(&feb30, &d));
    SYSTEMTIME out;
    EXPECT_FALSE(VariantTimeToSystemTime(NAN, &out));
    // The table above gives 9999-12-31 as 2958465, so this number of days is far past it.
    EXPECT_FALSE(VariantTimeToSystemTime(1e12, &out));
}

TEST(FileTimes, RoundTripThroughSystemTimeWithWeekday) {
    SYSTEMTIME t{2026, 12, 0, 15, 5, 6, 7, 890};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 2026);
    // The weekday went in as 0, so the 2 must come from the date itself.
    EXPECT_EQ(back.wDayOfWeek, 2);  // a Tuesday
    EXPECT_EQ(back.wMilliseconds, 890);
    FILETIME local, utc;
    FileTimeToLocalFileTime(&ft, &local);
    LocalFileTimeToFileTime(&local, &utc);
    EXPECT_EQ(platform::FileTimeToTicks(utc), platform::FileTimeToTicks(ft));
}
