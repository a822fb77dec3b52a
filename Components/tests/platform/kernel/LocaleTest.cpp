/*
 * Checks that GetLocaleInfoA gives the decimal separator of the environment's locale and returns 0
 * for requests it refuses.
 */
#include "platform/kernel/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/kernel/Error.h"

TEST(LocaleInfo, DecimalSeparatorOfTheEnvironmentLocale) {
    setenv("LC_ALL", "C", 1);
    char buffer[8] = {};
    // A null buffer of size 0 asks for the size needed: "." and its terminating zero make 2, the
    // same count a filled buffer returns.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0), 2);
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, ".");
}

TEST(LocaleInfo, RefusesSmallBuffersAndUnknownRequests) {
    char one[1] = {'x'};
    // One byte cannot hold "." and its terminator, so nothing is written and the 'x' stays.
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, one, 1), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(one[0], 'x');
    char buffer[8];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, 0x1234, buffer, sizeof buffer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(GetLocaleInfoA(0x0419, LOCALE_SDECIMAL, buffer, sizeof buffer), 0);
}
